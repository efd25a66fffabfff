// One host root and the services for the card photo tests.
#include "support/dev_root.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class CardEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
    }
    void TearDown() override
    {
        delete g_pRoot;
        g_pRoot = nullptr;
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new CardEnv);
} // namespace
