// The UART task end to end: bytes on pseudo-terminals linked as the three ports, client
// tasks capturing channels, receive and transmit queues.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/pty.h"
#include "support/task_runner.h"
#include "system/t_uart.h"
#include "system/u_uart.h"
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

extern DevRoot* g_pRoot;

namespace
{
constexpr TASK kTaskA = NMEATASK, kTaskB = PCCTASK;

class UartTask : public ::testing::Test
{
  protected:
    static std::unique_ptr<Pty> s_pty[3];
    static void SetUpTestSuite()
    {
        const char* names[3] = {"dev/ttyO4", "dev/ttyO1", "dev/ttyO3"};
        for (int i = 0; i < 3; ++i)
            s_pty[i].reset(new Pty(g_pRoot->Path(names[i])));
        ASSERT_EQ(L_TASK_Start(UARTTASK), 0);
        // End the 800 ms start period now rather than waiting for its timer.
        ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_UART_INIT) == UARTTASK; }));
        (void)L_SEMA_Signal(SEMA_TIMER_UART_INIT);
    }

    // Reads n bytes of a channel's receive queue (16-bit elements).
    static std::string Received(U8 ch, size_t n)
    {
        std::string got;
        U16 e;
        while (got.size() < n && L_QUEUE_GetWaitTicks(T_UART_nGetQueue(ch, FALSE), &e, 5000) == 0)
        {
            EXPECT_EQ(e >> 8, 0);
            got.push_back((char)(e & 0xFF));
        }
        return got;
    }
    static speed_t Speed(U8 ch)
    {
        struct termios t;
        int fd = open(s_pty[ch]->Slave().c_str(), O_RDWR | O_NOCTTY);
        tcgetattr(fd, &t);
        close(fd);
        return cfgetospeed(&t);
    }
};
std::unique_ptr<Pty> UartTask::s_pty[3];

TEST_F(UartTask, OwnedChannelReceivesEveryByteInOrder)
{
    RunAsTask(kTaskA, [] { EXPECT_TRUE(U_UART_bAllocateChannel(0)); });
    ASSERT_TRUE(WaitFor([] { return T_UART_bChannelIsOwned(0); }));
    std::string sent;
    for (int i = 0; i < 300; ++i)
        sent.push_back((char)(i % 251));
    s_pty[0]->Write(sent);
    EXPECT_EQ(Received(0, 300), sent);
    RunAsTask(kTaskA, [] { EXPECT_TRUE(U_UART_bReleaseChannel(0, FALSE)); });
    ASSERT_TRUE(WaitFor([] { return !T_UART_bChannelIsOwned(0); }));
}

TEST_F(UartTask, TriggerCharacterAtLineStartGivesTheChannel)
{
    RunAsTask(kTaskA, [] { EXPECT_TRUE(U_UART_bRegisterForChannel(2, '$', SEMA_SWITCH_UART_INT)); });
    RunAsTask(kTaskB, [] { EXPECT_TRUE(U_UART_bRegisterForChannel(2, '#', SEMA_SWITCH_UART_EXT)); });
    // The partial first line is dropped; a trigger inside a line does not fire.
    s_pty[2]->Write("#partial\r\nab#cd$ef\r\n");
    s_pty[2]->Write("#PC,1\r\n$GPRMC\r\n");
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_SWITCH_UART_EXT, 5000), 0);
    EXPECT_TRUE(T_UART_bChannelIsOwned(2));
    EXPECT_EQ(Received(2, 15), "#PC,1\r\n$GPRMC\r\n");
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_SWITCH_UART_INT), -lsSEMA_PENDING);
    RunAsTask(kTaskB, [] { U_UART_bReleaseChannel(2, FALSE); });
    ASSERT_TRUE(WaitFor([] { return !T_UART_bChannelIsOwned(2); }));
}

TEST_F(UartTask, APortNobodyDrainsNeverStopsTheTask)
{
    // Channel 0's far side reads nothing: far more output than the line buffers.
    const std::string block(100000, 'N');
    std::atomic<bool> sent{false};
    std::thread sender(
        [&]
        {
            RunAsTask(kTaskA, [&]
                      { EXPECT_TRUE(U_UART_bTransmitData(0, (const U8*)block.data(), (int)block.size())); });
            sent = true;
        });
    ASSERT_TRUE(WaitFor([&] { return sent.load(); }));
    // The task still serves another channel's capture.
    RunAsTask(kTaskB, [] { EXPECT_TRUE(U_UART_bAllocateChannel(1)); });
    EXPECT_TRUE(WaitFor([] { return T_UART_bChannelIsOwned(1); }));
    // What the line took arrives in order; the rest was dropped.
    std::string got;
    for (std::string more; !(more = s_pty[0]->Read(block.size(), 300)).empty();)
        got += more;
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), block.size());
    EXPECT_EQ(got, std::string(got.size(), 'N'));
    sender.join();
    RunAsTask(kTaskB, [] { U_UART_bReleaseChannel(1, FALSE); });
    ASSERT_TRUE(WaitFor([] { return !T_UART_bChannelIsOwned(1); }));
    // And once drained the line takes output again.
    RunAsTask(kTaskA, [] { U_UART_bTransmitData(0, (const U8*)"$OK\r\n", 5); });
    EXPECT_EQ(s_pty[0]->Read(5), "$OK\r\n");
}

TEST_F(UartTask, CaptureRulesAndRelease)
{
    // A second capture without force is refused: the first owner's release still frees it.
    RunAsTask(kTaskA, [] { U_UART_bAllocateChannel(1); });
    ASSERT_TRUE(WaitFor([] { return T_UART_bChannelIsOwned(1); }));
    RunAsTask(kTaskB, [] { U_UART_bAllocateChannel(1); });
    RunAsTask(kTaskA, [] { U_UART_bReleaseChannel(1, FALSE); });
    ASSERT_TRUE(WaitFor([] { return !T_UART_bChannelIsOwned(1); }));

    // Taken by force: the old owner can neither release it nor change its rate.
    RunAsTask(kTaskA, [] { U_UART_bAllocateChannel(1); });
    ASSERT_TRUE(WaitFor([] { return T_UART_bChannelIsOwned(1); }));
    RunAsTask(kTaskB, [] { U_UART_bRegisterForChannel(1, 0, -1); });
    RunAsTask(kTaskA,
              []
              {
                  U_UART_bReleaseChannel(1, FALSE);
                  U_UART_bChangeBaudRate(1, 19200);
              });
    RunAsTask(kTaskB, [] { U_UART_bChangeBaudRate(1, 9600); });
    ASSERT_TRUE(WaitFor([] { return Speed(1) == B9600; }));
    EXPECT_TRUE(T_UART_bChannelIsOwned(1));

    // Release with 4800 forced: not the channel's own 38400.
    RunAsTask(kTaskB, [] { U_UART_bReleaseChannel(1, TRUE); });
    ASSERT_TRUE(WaitFor([] { return !T_UART_bChannelIsOwned(1); }));
    EXPECT_EQ(Speed(1), (speed_t)B4800);

    EXPECT_FALSE(U_UART_bAllocateChannel(3));
    EXPECT_FALSE(U_UART_bTransmitData(3, (const U8*)"x", 1));
}

TEST_F(UartTask, TransmissionLargerThanTheQueueComesOutWhole)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data.push_back((char)('A' + i % 26));
    EXPECT_TRUE(U_UART_bTransmitData(0, (const U8*)data.data(), (int)data.size()));
    EXPECT_EQ(s_pty[0]->Read(data.size()), data);
}
} // namespace
