/*
 * Registers a gtest environment whose SetUp readies the temporary directories and then the
 * services.
 */
#include "tasks/task_table.h"
#include "support/services_env.h"
#include "lsvc/l_utils.h"
#include "support/temp_dirs.h"
#include <gtest/gtest.h>

namespace
{
class ServicesEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        TempDirs_vSetUp();
        TASK_TABLE_vInitServices();
    }
};
} // namespace

bool ServicesEnv_bRegister(void)
{
    // gtest owns and deletes the environment; the static makes repeated calls register it only
    // once.
    static const bool s_done = (::testing::AddGlobalTestEnvironment(new ServicesEnvironment), true);
    return s_done;
}
