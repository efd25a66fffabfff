// XMODEM against the lrzsz programs on the service channel: the UART task on a host root,
// dev/ttyO3 a pseudo-terminal whose master side is the peer program's standard input and
// output. Skipped only where lrzsz is not installed.
#include "cards/u_xmodem.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/host_root.h"
#include "support/pty.h"
#include "support/task_runner.h"
#include "support/xmodem_peer.h"
#include "system/t_uart.h"
#include "system/u_uart.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
constexpr U8 SERVICE_CHANNEL = 2;

class XmodemLrzsz : public ::testing::Test
{
  protected:
    static std::unique_ptr<Pty> s_pty;
    static void SetUpTestSuite()
    {
        s_pty.reset(new Pty(g_pRoot->Path("dev/ttyO3")));
        ASSERT_EQ(L_TASK_Start(UARTTASK), 0);
        ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_UART_INIT) == UARTTASK; }));
        (void)L_SEMA_Signal(SEMA_TIMER_UART_INIT);
        RunAsTask(PCCTASK, [] { EXPECT_TRUE(U_UART_bAllocateChannel(SERVICE_CHANNEL)); });
        ASSERT_TRUE(WaitFor([] { return T_UART_bChannelIsOwned(SERVICE_CHANNEL); }));
    }
    void SetUp() override
    {
        if (!XmodemPeer::bHave("sx") || !XmodemPeer::bHave("rx")) GTEST_SKIP() << "lrzsz not installed";
    }
    // The program in dir with the line as its standard input and output.
    std::unique_ptr<XmodemPeer> Spawn(const std::string& dir, const std::vector<std::string>& args,
                                      bool flipFirstAck = false)
    {
        return std::unique_ptr<XmodemPeer>(new XmodemPeer(s_pty->Master(), dir, args, flipFirstAck));
    }
};
std::unique_ptr<Pty> XmodemLrzsz::s_pty;

std::string Pattern(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back((char)((i * 131 + i / 977) % 256));
    return s;
}

TEST_F(XmodemLrzsz, ReceivesWhatSxSends)
{
    const std::string data = Pattern(100 * 1024);
    const std::string path = g_pRoot->Path("tmp/sx_source.bin");
    ASSERT_TRUE(HostRoot_bWriteFile(path, data));
    auto peer = Spawn(g_pRoot->Path("tmp"), {"sx", "-k", "sx_source.bin"});
    ASSERT_TRUE(peer->started());
    std::vector<U8> buf(200 * 1024);
    S32 size = (S32)buf.size();
    EXPECT_TRUE(U_XMODEM_bReceive(SERVICE_CHANNEL, buf.data(), &size, nullptr, nullptr));
    EXPECT_EQ(peer->wait(), 0);
    ASSERT_GE(size, (S32)data.size());
    EXPECT_LT(size, (S32)data.size() + 1024);
    EXPECT_EQ(std::string((char*)buf.data(), data.size()), data);
    for (S32 i = (S32)data.size(); i < size; ++i)
        ASSERT_EQ(buf[(size_t)i], XMODEM_FILL) << i;
}

// sx waits for a lost ACK longer than one header wait: the receiver's NAK after the silence
// brings the block again, which is acknowledged and not stored twice.
TEST_F(XmodemLrzsz, ReceivesWhatSxSendsWhenTheFirstAckIsLost)
{
    const std::string data = Pattern(5 * 1024);
    ASSERT_TRUE(HostRoot_bWriteFile(g_pRoot->Path("tmp/sx_lost_ack.bin"), data));
    auto peer = Spawn(g_pRoot->Path("tmp"), {"sx", "-k", "sx_lost_ack.bin"}, true);
    ASSERT_TRUE(peer->started());
    std::vector<U8> buf(64 * 1024);
    S32 size = (S32)buf.size();
    const BOOLEAN ok = U_XMODEM_bReceive(SERVICE_CHANNEL, buf.data(), &size, nullptr, nullptr);
    EXPECT_TRUE(ok);
    if (!ok) peer->kill(); // else it goes on resending for minutes
    EXPECT_EQ(peer->wait(), 0);
    ASSERT_EQ(size, (S32)data.size());
    EXPECT_EQ(std::string((char*)buf.data(), data.size()), data);
}

TEST_F(XmodemLrzsz, RxGetsATransmitPaddedToWholeBlocks)
{
    std::string data = Pattern(3000);
    const std::string path = g_pRoot->Path("tmp/rx_target.bin");
    // rx takes only a name in its working directory.
    auto peer = Spawn(g_pRoot->Path("tmp"), {"rx", "-c", "rx_target.bin"});
    ASSERT_TRUE(peer->started());
    EXPECT_TRUE(U_XMODEM_bTransmit(SERVICE_CHANNEL, (U8*)&data[0], (S32)data.size(), nullptr, nullptr));
    EXPECT_EQ(peer->wait(), 0);
    const std::string got = HostRoot_sReadFile(path);
    ASSERT_EQ(got.size(), 3072u);
    EXPECT_EQ(got.substr(0, 3000), data);
    EXPECT_EQ(got.substr(3000), std::string(72, (char)XMODEM_FILL));
}
} // namespace
