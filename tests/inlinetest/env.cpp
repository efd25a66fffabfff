// One host root (laid out by scripts/simroot.sh, so its card slots work as on the unit) and
// the services for the in-line test program.
#include "support/dev_root.h"
#include "system/h_database.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class InlineTestEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
    }
    void TearDown() override
    {
        delete g_pRoot;
        g_pRoot = nullptr;
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new InlineTestEnv);
} // namespace
