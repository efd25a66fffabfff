#include "lsvc/l_utils.h"
#include "support/temp_dirs.h"
#include <gtest/gtest.h>

namespace
{
// The services exist once per test program, as in the process; files go to a temporary
// data directory.
class ServicesEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        TempDirs_vSetUp();
        L_UTILS_vInitServices();
    }
};
const ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);
} // namespace
