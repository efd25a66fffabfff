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
#include "system/t_uart.h"
#include "system/u_uart.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern DevRoot* g_pRoot;
extern char** environ;

namespace
{
constexpr U8 SERVICE_CHANNEL = 2;

bool HaveProgram(const char* name)
{
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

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
        if (!HaveProgram("sx") || !HaveProgram("rx")) GTEST_SKIP() << "lrzsz not installed";
    }
    // Runs the program in dir with the line as its standard input and output. It gets a
    // socket relayed to the master, not the terminal itself: its terminal-mode calls at exit
    // would otherwise flush bytes the UART reader has not yet taken.
    // flipFirstAck: the first ACK the unit sends reaches the program damaged.
    pid_t Spawn(const std::string& dir, const std::vector<std::string>& args, bool flipFirstAck = false)
    {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
        posix_spawn_file_actions_adddup2(&fa, sv[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(sv[1]);
        m_relay = std::thread(Relay, sv[0], s_pty->Master(), flipFirstAck);
        return pid;
    }
    // Copies both ways until the program's end of the socket closes.
    static void Relay(int sock, int master, bool flipFirstAck)
    {
        char buf[4096];
        for (;;)
        {
            struct pollfd p[2] = {{sock, POLLIN, 0}, {master, POLLIN, 0}};
            if (poll(p, 2, 100) < 0 && errno != EINTR) break;
            if (p[0].revents & (POLLIN | POLLHUP))
            {
                ssize_t n = read(sock, buf, sizeof buf);
                if (n <= 0) break;
                if (!WriteAll(master, buf, (size_t)n)) break;
            }
            if (p[1].revents & POLLIN)
            {
                ssize_t n = read(master, buf, sizeof buf);
                for (ssize_t i = 0; flipFirstAck && i < n; ++i)
                    if (buf[i] == (char)XMODEM_ACK)
                    {
                        buf[i] ^= (char)0x80;
                        flipFirstAck = false;
                    }
                if (n > 0 && !WriteAll(sock, buf, (size_t)n)) break;
            }
        }
        close(sock);
    }
    static bool WriteAll(int fd, const char* p, size_t n)
    {
        while (n > 0)
        {
            ssize_t w = write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w, n -= (size_t)w;
        }
        return true;
    }
    void TearDown() override
    {
        if (m_relay.joinable()) m_relay.join();
    }
    std::thread m_relay;
    static int Wait(pid_t pid)
    {
        int st = 0;
        if (waitpid(pid, &st, 0) != pid) return -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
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
    pid_t pid = Spawn(g_pRoot->Path("tmp"), {"sx", "-k", "sx_source.bin"});
    ASSERT_GT(pid, 0);
    std::vector<U8> buf(200 * 1024);
    S32 size = (S32)buf.size();
    EXPECT_TRUE(U_XMODEM_bReceive(SERVICE_CHANNEL, buf.data(), &size, nullptr, nullptr));
    EXPECT_EQ(Wait(pid), 0);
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
    pid_t pid = Spawn(g_pRoot->Path("tmp"), {"sx", "-k", "sx_lost_ack.bin"}, true);
    ASSERT_GT(pid, 0);
    std::vector<U8> buf(64 * 1024);
    S32 size = (S32)buf.size();
    const BOOLEAN ok = U_XMODEM_bReceive(SERVICE_CHANNEL, buf.data(), &size, nullptr, nullptr);
    EXPECT_TRUE(ok);
    if (!ok) kill(pid, SIGTERM); // else it goes on resending for minutes
    EXPECT_EQ(Wait(pid), 0);
    ASSERT_EQ(size, (S32)data.size());
    EXPECT_EQ(std::string((char*)buf.data(), data.size()), data);
}

TEST_F(XmodemLrzsz, RxGetsATransmitPaddedToWholeBlocks)
{
    std::string data = Pattern(3000);
    const std::string path = g_pRoot->Path("tmp/rx_target.bin");
    // rx takes only a name in its working directory.
    pid_t pid = Spawn(g_pRoot->Path("tmp"), {"rx", "-c", "rx_target.bin"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(U_XMODEM_bTransmit(SERVICE_CHANNEL, (U8*)&data[0], (S32)data.size(), nullptr, nullptr));
    EXPECT_EQ(Wait(pid), 0);
    const std::string got = HostRoot_sReadFile(path);
    ASSERT_EQ(got.size(), 3072u);
    EXPECT_EQ(got.substr(0, 3000), data);
    EXPECT_EQ(got.substr(3000), std::string(72, (char)XMODEM_FILL));
}
} // namespace
