// The control seam of a host root: lines reach the handler registered for their command, and
// a line that no command takes, or that its handler refuses, is answered as unknown. Every
// answer replaces the answer file, numbered from 1 in the run.
#include "lsvc/l_types.h"
#include "platform/dd_control.h"
#include "support/dev_root.h"
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

extern DevRoot* g_pRoot;

namespace
{
BOOLEAN prvPing(const char* line)
{
    if (strcmp(line, "ping") != 0) return FALSE;
    DD_CONTROL_vAnswer("pong");
    return TRUE;
}

TEST(Control, SeedAndFifoLinesGoToTheirCommandAndTheRestAreUnknown)
{
    DD_CONTROL_vRegister("ping", prvPing);
    g_pRoot->Write("tmp/lorvat/seed", "ping\nping twice\nnothing here");
    DD_CONTROL_vStart();
    // The seed is applied before the start returns: its last answer is the third.
    EXPECT_EQ(g_pRoot->Read("tmp/lorvat/answer"), "3 unknown line \"nothing here\"\n");

    const struct
    {
        const char* line;
        const char* answer;
    } cases[] = {{"ping twice\n", "4 unknown line \"ping twice\"\n"}, {"ping\n", "5 pong\n"}};
    const int fd = open(g_pRoot->Path("tmp/lorvat/control").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    for (const auto& c : cases)
    {
        ASSERT_EQ(write(fd, c.line, strlen(c.line)), (ssize_t)strlen(c.line));
        EXPECT_TRUE(WaitFor([&] { return g_pRoot->Read("tmp/lorvat/answer") == c.answer; })) << c.line;
    }
    close(fd);
}
} // namespace
