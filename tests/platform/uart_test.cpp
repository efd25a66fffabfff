// Serial driver on pseudo-terminals linked under the host root.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "platform/dd_uart.h"
#include "support/dev_root.h"
#include "support/pty.h"
#include "system/h_uart.h"
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

extern DevRoot* g_pRoot;

namespace
{
std::string Drain(U8 port, size_t n)
{
    std::string got;
    WaitFor(
        [&]
        {
            while (DD_UART_bRxCharAvail(port))
                got.push_back((char)DD_UART_u8Getch(port));
            return got.size() >= n;
        });
    return got;
}

speed_t SpeedOf(const Pty& pty)
{
    int fd = open(pty.Slave().c_str(), O_RDWR | O_NOCTTY);
    struct termios t;
    tcgetattr(fd, &t);
    close(fd);
    return cfgetospeed(&t);
}

TEST(Uart, SetupRatesAndTransmitterMode)
{
    Pty pty(g_pRoot->Path("dev/ttyO1"));
    EXPECT_EQ(H_UART_u32Setup(1, 38400, FALSE), 260u);
    EXPECT_EQ(SpeedOf(pty), (speed_t)B38400);
    DD_UART_vSendByte(1, 'x'); // transmitter still off
    EXPECT_EQ(pty.Read(1, 100), "");
    H_UART_vSetMode(1, UART_FULL_DUPLEX);
    H_UART_vPutChar(1, 'A');
    EXPECT_EQ(pty.Read(1), "A");
    EXPECT_TRUE(WaitFor([] { return DD_UART_bTxComplete(1); }));

    // A rate outside the table is refused and the old one stays.
    EXPECT_FALSE(DD_UART_bChangeBaudRate(1, 14400));
    EXPECT_EQ(H_UART_u32SetBaudRate(1, 14400), 0u);
    EXPECT_EQ(H_UART_u32Setup(1, 5, FALSE), 0u); // no division by a zero rate
    EXPECT_EQ(SpeedOf(pty), (speed_t)B38400);
    EXPECT_EQ(H_UART_u32SetBaudRate(1, 4800), 2083u);
    EXPECT_EQ(SpeedOf(pty), (speed_t)B4800);
    H_UART_vShutdown(1);
    EXPECT_EQ(H_UART_u32SetBaudRate(1, 9600), 0u); // closed
}

TEST(Uart, RingHoldsBackWhenFullAndLosesNothing)
{
    Pty pty(g_pRoot->Path("dev/ttyO4"));
    H_UART_u32Setup(0, 4800, FALSE);
    std::string sent;
    for (int i = 0; i < 600; ++i)
        sent.push_back((char)(i * 7 + 255)); // includes 255
    pty.Write(sent);
    // Let the reader fill the ring while nobody consumes.
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_RECEIVE_RDY_UART0) == -lsSEMA_DONE; }));
    TestSleepMs(50);
    // The reader of a full ring blocks: it does not wake over and over to look for room.
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    TestSleepMs(300);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 300);
    std::string got = Drain(0, sent.size());
    EXPECT_EQ(got, sent);
    EXPECT_FALSE(DD_UART_bRxCharAvail(0));
    EXPECT_EQ(DD_UART_u8Getch(0), 255); // empty
    H_UART_vShutdown(0);
}

TEST(Uart, BlockReadsTakeTheRingAcrossItsWrapAndLetTheReaderGoOn)
{
    Pty pty(g_pRoot->Path("dev/ttyO4"));
    U8 buf[256];
    EXPECT_EQ(H_UART_u32FetchRxBlock(0, buf, sizeof buf), 0u); // closed
    H_UART_u32Setup(0, 4800, FALSE);
    std::string sent;
    for (int i = 0; i < 700; ++i)
        sent.push_back((char)(i * 13 + 1));
    pty.Write(sent);
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_RECEIVE_RDY_UART0) == -lsSEMA_DONE; }));
    TestSleepMs(50); // the ring full, the reader waiting for room
    // Blocks of 97 meet the ring's end at ever other places; the reader refills behind them.
    std::string got;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const U32 n = H_UART_u32FetchRxBlock(0, buf, 97);
            EXPECT_LE(n, 97u);
            got.append(reinterpret_cast<const char*>(buf), n);
            return got.size() >= sent.size();
        }));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(H_UART_u32FetchRxBlock(0, buf, sizeof buf), 0u);
    EXPECT_EQ(H_UART_u32FetchRxBlock(3, buf, sizeof buf), 0u);
    H_UART_vShutdown(0);
}

TEST(Uart, ClosingJoinsTheReaderBeforeTheDescriptorIsReused)
{
    Pty pty(g_pRoot->Path("dev/ttyO3"));
    H_UART_u32Setup(2, 38400, FALSE);
    H_UART_vShutdown(2); // reader blocked in its wait
    // Whatever now gets the old descriptor number must never reach the ring.
    g_pRoot->Write("usr/lorvat/other", std::string(64, 'z'));
    int fd = open(g_pRoot->Path("usr/lorvat/other").c_str(), O_RDONLY);
    TestSleepMs(20);
    EXPECT_FALSE(DD_UART_bRxCharAvail(2));
    EXPECT_EQ(DD_UART_u8Getch(2), 255);
    close(fd);
    EXPECT_EQ(DD_UART_u32FetchTxCount(2), 0u);
    EXPECT_TRUE(DD_UART_bTxComplete(2));
    DD_UART_vSendByte(2, 'q'); // dropped
    EXPECT_EQ(pty.Read(1, 50), "");
}

TEST(Uart, DescriptorZeroIsAnOpenPort)
{
    Pty pty(g_pRoot->Path("dev/ttyO3"));
    int saved = dup(0);
    close(0);
    H_UART_u32Setup(2, 9600, FALSE); // the port gets descriptor 0
    H_UART_vSetMode(2, UART_FULL_DUPLEX);
    pty.Write("ok");
    std::string got = Drain(2, 2);
    DD_UART_vSendByte(2, '!');
    std::string out = pty.Read(1);
    H_UART_vShutdown(2);
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(got, "ok");
    EXPECT_EQ(out, "!");
}

// A line made after its port was set up (a feeder started later), and made anew (a feeder
// restarted): the port's receive semaphore wakes its consumer, whose next receive opens the line
// at the rate last asked for, also one asked for while the port was closed.
TEST(Uart, ALineMadeLaterOrMadeAnewIsOpenedAtTheNextReceive)
{
    ASSERT_FALSE(g_pRoot->Exists("dev/ttyO3"));
    EXPECT_EQ(H_UART_u32Setup(2, 38400, FALSE), 0u);
    EXPECT_EQ(H_UART_u32SetBaudRate(2, 9600), 0u); // closed
    U8 buf[256];
    for (const char* text : {"$GPRMC\r\n", "!AIVDM\r\n"})
    {
        (void)L_SEMA_SetPending(SEMA_RECEIVE_RDY_UART2);
        Pty pty(g_pRoot->Path("dev/ttyO3"));
        EXPECT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_RECEIVE_RDY_UART2) == -lsSEMA_DONE; }))
            << text;
        EXPECT_EQ(H_UART_u32FetchRxBlock(2, buf, sizeof buf), 0u); // opens it
        EXPECT_EQ(SpeedOf(pty), (speed_t)B9600) << text;
        pty.Write(text);
        std::string got;
        WaitFor(
            [&]
            {
                got.append(reinterpret_cast<const char*>(buf), H_UART_u32FetchRxBlock(2, buf, sizeof buf));
                return got.size() >= strlen(text);
            });
        EXPECT_EQ(got, text);
    } // the feeder goes: its side hangs up and the link goes with it
    H_UART_vShutdown(2);
}

TEST(Uart, MissingDeviceLeavesThePortClosed)
{
    EXPECT_EQ(H_UART_u32Setup(0, 4800, FALSE), 0u); // no dev/ttyO4 now
    EXPECT_FALSE(DD_UART_bRxCharAvail(0));
    EXPECT_TRUE(DD_UART_bTxComplete(0));
    EXPECT_EQ(H_UART_u32Setup(3, 4800, FALSE), 0u);
}
} // namespace
