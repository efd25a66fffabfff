// The coprocessor reset goes through the command runner, with the data directory's script.
#include "lsvc/l_utils.h"
#include "lsvc/dd_cmd.h"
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

// The runner's captured form: the command's standard output, cut at the limit; its status.
TEST(CommandRunner, CapturesWhatACommandWritesUpToTheLimit)
{
    std::string out;
    EXPECT_EQ(DD_CMD_nRunCapture({"printf", "%s\\n", "one two"}, &out, 100), 0);
    EXPECT_EQ(out, "one two\n");
    EXPECT_EQ(DD_CMD_nRunCapture({"printf", "%s", "abcdefgh"}, &out, 3), 0);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(DD_CMD_nRunCapture({"false"}, &out, 10), 1);
    EXPECT_EQ(DD_CMD_nRunCapture({"no-such-program-here"}, &out, 10), -1);
    EXPECT_EQ(out, "");
}
