// The coprocessor reset goes through the command runner, with the data directory's script.
#include "lsvc/l_utils.h"
#include "platform/dd_cmd.h"
#include "platform/h_coproc.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Coproc, ResetScriptComesFromTheDataDirectory)
{
    std::vector<std::vector<std::string>> runs;
    DD_CMD_vSetRecorder(
        [&](const std::vector<std::string>& argv)
        {
            runs.push_back(argv);
            return -1; // could not be started: logged, nothing else happens
        });
    H_COPROC_vRefresh();
    DD_CMD_vSetRecorder(nullptr);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{std::string(L_UTILS_cpGetPathnamePtr()) +
                                                 "/sbin/cortexMx-reset.sh"}));
    EXPECT_EQ(H_COPROC_s32Transfer(nullptr, 0, COPROC_READ), -1);
    EXPECT_FALSE(H_COPROC_bCoprocessorReady());
}
