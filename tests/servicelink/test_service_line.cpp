// The PC link and the factory in-line test on their real tasks, with this test in the UART
// task's place: it puts the PC's bytes into the channel's receive queue and reads the replies
// from its transmit queue. The devices the factory test needs (Bluetooth link, i2c bus, shell
// commands) are replaced through their seams.
#include "cards/t_pcc.h"
#include "cards/u_xmodem.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/dd_cmd.h"
#include "platform/dd_factory.h"
#include "support/dev_root.h"
#include "support/key_message.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/t_nvram.h"
#include "system/state.h"
#include "cards/t_inlinetest.h"
#include "tasks/u_inlinetest.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
void Send(const std::string& bytes)
{
    for (unsigned char c : bytes)
    {
        const U16 e = c;
        while (L_QUEUE_Put(Q_RECEIVE_UART2, &e) != 0)
            TestSleepMs(1);
    }
}

// What the unit sent: until want bytes came, or nothing more came for a while.
std::string Take(size_t want, int ms = 5000)
{
    std::string out;
    int quiet = 0;
    for (int waited = 0; waited < ms && (want == 0 || out.size() < want); ++waited)
    {
        U8 b = 0;
        if (L_QUEUE_Get(Q_TRANSMIT_UART2, &b) == 0)
        {
            out.push_back((char)b);
            quiet = 0;
            continue;
        }
        if (want == 0 && ++quiet > 300) break;
        TestSleepMs(1);
    }
    return out;
}

// What the unit sent until the marker came (or the time is up).
std::string TakeUntil(const std::string& marker, int ms)
{
    std::string out;
    for (int waited = 0; waited < ms && out.find(marker) == std::string::npos; waited += 50)
        out += Take(0, 50);
    return out;
}

std::string Answer(const std::string& send, size_t want)
{
    Send(send);
    return Take(want);
}

U32 Fetch(FOURCHARID id, U32 otherwise = 0xDEAD)
{
    U32 v = otherwise;
    (void)H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
}

// ---- PC link ------------------------------------------------------------------------------------

class PcLink : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(L_TASK_Start(PCCTASK), 0);
        ASSERT_TRUE(WaitFor([] { return Fetch(FCID("TPCC"), 0) == M_PCCOM; }));
    }
    // The line goes back to the factory test's tests below.
    static void TearDownTestSuite()
    {
        if (Fetch(FCID("CCST")) == STATE_PC_CONNECT) (void)Answer("#Q\r", 6);
        EXPECT_TRUE(WaitFor([] { return Fetch(FCID("CCST")) != STATE_PC_CONNECT; }));
    }
    // The UART task's part: the channel is given to the PC link at its "#".
    void SetUp() override
    {
        (void)Take(0, 50);
        if (Fetch(FCID("CCST")) != STATE_PC_CONNECT) (void)L_SEMA_Signal(SEMA_PC_CONNECT);
        ASSERT_TRUE(WaitFor([] { return Fetch(FCID("CCST")) == STATE_PC_CONNECT; }));
    }
};

TEST_F(PcLink, CommandsAnswerAndBadOnesAreRefusedOrDropped)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("XX07"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("XX01"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("FQRS"), 0x100, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    const struct
    {
        const char* send;
        std::string reply;
    } cases[] = {
        {"#Z\r", "#NAK\n\r"},
        {"#T\r", "#1234567890\r\n"},
        {"#VX\r#T\n", "#1234567890\r\n"}, // a command without data followed by data: dropped
        {"#C\r", "#2\r\n"},
        {"#c\n", "#3,3,3\r\n"},
        {"#M\r", "#0000023F\r\n"},
        {"#S\r", "#SMDL0x0000023F\r\n"},
        {"#A\r", "#01,07\r\n"},
        {"#sSLNG0x00000003,SBAK0x0000000A\r", "#ACK\n\r#ACK\n\r"},
        {"#RSLNG\r", "#SLNG0x00000003\r\n"},
        {"#sSLNG\r", "#SLNG0x00000003\r\n"},
        {"#RXXYZ\r", "#NAK\n\r"},
        {"#RSL\r", "#NAK\n\r"},
        {"#fFZZZ0x00000001,SLNG0x00000004\r", "#NAK\n\r"},
        {"#sTPCC0x00000001\r", "#NAK\n\r"},
        {"#sSLNG0x0003\r", "#NAK\n\r"},
        {"#sSLNG0x0000000G\r", "#NAK\n\r"},
        {"#sSLNG0x00000005;SBAK0x00000001\r", "#NAK\n\r"},
        {"#fFQRS0x00000002\r", "#ACK\n\r"},
        {"#f\r", "#FQRS0x00000002\r\n"},
        {"#F\r", "#FQRS0x00000002\r\n"},
        {"#WXYZ\r#T\r", "#1234567890\r\n"}, // a wipe only for ALL, NVR or NAV
        {"#PHello\x03World\r", "#ACK\n\r"},
        {"#P\r", "#Hello\x03World\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answer(c.send, c.reply.size()), c.reply) << c.send;
    (void)Take(0, 50);
    EXPECT_EQ(Fetch(FCID("SLNG")), 3u) << "a run went on past its refused item";
    EXPECT_EQ(Fetch(FCID("TPCC")), (U32)M_PCCOM) << "the PC wrote a task's mailbox";
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SEDU"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    EXPECT_EQ(Answer("#S\r", 32), "#SEDU0x00000007,SMDL0x0000023F\r\n");

    // A data text of 600 characters: the command runs at the 512th, the rest is dropped up
    // to the next "#".
    EXPECT_EQ(Answer("#R" + std::string(600, 'A') + "\r#T\r", 19), "#NAK\n\r#1234567890\r\n");
}

TEST_F(PcLink, QuitEndsTheModeAndTheStateComesBack)
{
    EXPECT_EQ(Answer("#Q\r", 6), std::string("\x23\x41\x43\x4B\x0A\x0D"));
    EXPECT_TRUE(WaitFor([] { return Fetch(FCID("CCST")) != STATE_PC_CONNECT; }));
    BOOLEAN svpc = TRUE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SVPC"), &svpc, nullptr, nullptr));
    EXPECT_FALSE(svpc);
}

std::string FileOf(const std::string& bytes, U32 flush = 1)
{
    const std::string path = g_pRoot->Path("tmp/strip.bin");
    FILE* f = fopen(path.c_str(), "w+");
    for (size_t at = 0; at < bytes.size(); at += flush)
    {
        const std::string part = bytes.substr(at, flush);
        T_PCC_vSaveXmodemBlock((U32)part.size(), (U8*)part.data(), f);
    }
    T_PCC_vSaveXmodemBlock(0, nullptr, f);
    fclose(f);
    return HostRoot_sReadFile(path);
}

TEST_F(PcLink, TheDownloadStripsItsFillBytes)
{
    const std::string image(5000, 'i');
    const struct
    {
        const char* name;
        std::string received, kept;
    } cases[] = {
        {"XMODEM fill", image + std::string(700, '\x1A'), image},
        {"erased flash", image + std::string(300, '\xFF'), image},
        {"a whole block of fill", image + std::string(1024, '\x1A'), image + "\x1A"},
        {"no fill", image + "end", image + "end"},
        {"a short image", "ab" + std::string(100, '\x1A'), "ab"},
        {"nothing but fill", std::string(100, '\x1A'), "\x1A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileOf(c.received, 1024), c.kept) << c.name;
}

// A line on which no sender ever starts: the transfer fails once its 120 s (of this clock)
// are over.
TICKS s_now = 0;
BOOLEAN SilentPut(U8, U8, TICKS)
{
    return TRUE;
}
BOOLEAN SilentGet(U8, U16*, TICKS limit)
{
    s_now += limit + 1;
    return FALSE;
}
TICKS SilentNow(void)
{
    return s_now;
}
void SilentPause(TICKS ms)
{
    s_now += ms;
}

std::vector<COLOR> Drawn(void)
{
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    T_PCC_vDrawScreen(b, nullptr);
    const COLOR* p = reinterpret_cast<const COLOR*>(b->pBuffer);
    std::vector<COLOR> v(p, p + 800 * 480);
    G_BUFFERS_vFreeFullScreenBitmap(b);
    return v;
}

TEST_F(PcLink, AFailedDownloadLeavesNothingPreparedAndTheViewAsItWas)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), FALSE, P_NORMAL);
    const std::vector<COLOR> before = Drawn();
    static const XMODEM_PORT_IO silent = {SilentPut, SilentGet, SilentNow, SilentPause};
    U_XMODEM_vSetPortIo(&silent);
    EXPECT_EQ(Answer("#B\r", 6), "#ACK\n\r");
    EXPECT_TRUE(WaitFor([] { return g_pRoot->Exists("tmp/lorvat_update.bin"); }));
    EXPECT_EQ(Answer("#T\r", 13), "#1234567890\r\n") << "the link did not come back";
    U_XMODEM_vSetPortIo(nullptr);
    EXPECT_EQ(Drawn(), before) << "the download's banner stayed";
    EXPECT_EQ(Fetch(FCID("SSRD")), 0u);
    EXPECT_FALSE(g_pRoot->Exists("tmp/up_fname.txt"));
}

// ---- factory in-line test -------------------------------------------------------------------------

struct FAKE_LINK
{
    bool connect = true;
    std::vector<int> rssi; // readings; past the end the last one; a reading 1000: the step fails
    bool echo = true;
    size_t next = 0;
    std::string dest;
} s_link;

int FakeConnect(const char* a)
{
    s_link.dest = a;
    return s_link.connect ? 5 : -1;
}
BOOLEAN FakeRssi(const char*, S32* v, const char** why)
{
    const int r = s_link.rssi.empty() ? 0 : s_link.rssi[std::min(s_link.next++, s_link.rssi.size() - 1)];
    if (r == 1000)
    {
        *why = "Read RSSI failed";
        return FALSE;
    }
    *v = r;
    return TRUE;
}
int FakeWrite(int, const U8*, int n)
{
    return n;
}
int FakeRead(int, U8* p, int n)
{
    memcpy(p, s_link.echo ? "Hello World" : "Hello Wxrld", (size_t)n);
    return n;
}
void FakeClose(int) {}
U8 s_chip[8];
bool s_chipAnswers = true;
int FakeI2cOpen(void)
{
    return 9;
}
BOOLEAN FakeSelect(int, U8 a)
{
    return a == 0x11 && s_chipAnswers;
}
BOOLEAN FakeRegister(int, U8, U8 r)
{
    return r == 0;
}
int FakeI2cRead(int, U8* p, int n)
{
    memcpy(p, s_chip, (size_t)n);
    return n;
}
const DD_FACTORY_OPS s_fakeDevices = {FakeConnect, FakeRssi,   FakeWrite,    FakeRead,    FakeClose,
                                      FakeI2cOpen, FakeSelect, FakeRegister, FakeI2cRead, FakeClose};

const std::string RECEIVED = "Command received--processing\r\n";

// The command's two lines (or none), and whatever follows within the time.
std::string Command(const std::string& send, int ms = 3000)
{
    Send(send);
    return Take(0, ms);
}

// The answer to a command whose answer is known: waited for whole however late it comes (the
// machine may be loaded), then whatever more follows at once.
std::string Reply(const std::string& send, const std::string& want)
{
    Send(send);
    const std::string out = Take(want.size(), 5000);
    return want.empty() ? out : out + Take(0, 300);
}
#define EXPECT_REPLY(send, want) EXPECT_EQ(Reply((send), (want)), (want))

// The command's answer up to its result line, for commands that take their time.
std::string Slow(const std::string& send, int ms)
{
    Send(send);
    std::string out = TakeUntil(RECEIVED, ms);
    const size_t at = out.find(RECEIVED);
    if (at != std::string::npos && out.find("\r\n", at + RECEIVED.size()) == std::string::npos)
    {
        const std::string rest = TakeUntil("\r\n", ms);
        out += rest;
    }
    return out;
}

// The in-line test task's layer as it would be drawn now, and a screen of a status line alone.
std::vector<COLOR> Pixels(BITMAP* b)
{
    const COLOR* p = reinterpret_cast<const COLOR*>(b->pBuffer);
    std::vector<COLOR> v(p, p + 800 * 480);
    G_BUFFERS_vFreeFullScreenBitmap(b);
    return v;
}
std::vector<COLOR> TestLayer()
{
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    T_INLINETEST_vDrawTestLayer(b, nullptr);
    return Pixels(b);
}
std::vector<COLOR> StatusScreen(const char* text)
{
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    G_BMP_vSet(b, gCOLOR_pcolColorTable[35]);
    if (*text) U_INLINETEST_vDrawStatusMessage(b, text);
    return Pixels(b);
}

class InlineTest : public ::testing::Test
{
  protected:
    static std::string s_opened; // what the line said as test mode opened
    static U32 s_u32OpenedState; // and the state it left
    // Test mode once: the task starts, "?" opens it (here, the signal the UART task gives).
    static void SetUpTestSuite()
    {
        // Stand-ins for the view task and the NMEA task, whose mailboxes test mode uses.
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TNME"), M_NMEA, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        ASSERT_EQ(L_TASK_Start(INLINETESTTASK), 0);
        ASSERT_TRUE(WaitFor([] { return Fetch(FCID("TTST"), 0) == M_INLINETEST; }));
        (void)Take(0, 50);
        (void)L_SEMA_Signal(SEMA_TEST_CONNECT);
        const std::string opened = TakeUntil(" seconds\r\n", 15000);
        s_opened = opened;
        s_u32OpenedState = Fetch(FCID("CCST"));
    }
    void TearDown() override
    {
        DD_FACTORY_vSetOps(nullptr);
        DD_CMD_vSetCaptureRecorder(nullptr);
        DD_CMD_vSetRecorder(nullptr);
    }
};

TEST_F(InlineTest, CommandsAnswerTheirLineAndUnknownOnesNothing)
{
    static const char mtd[] = "\x01\x02\0U-Boot SPL\0\xFF\xFFU-Boot 2013.01 (Jan 05 2014 - 10:00:00)\0tail";
    ASSERT_TRUE(HostRoot_bWriteFile(g_pRoot->Path("dev/mtd1"), std::string(mtd, sizeof mtd - 1)));
    std::vector<std::vector<std::string>> commands;
    DD_CMD_vSetCaptureRecorder(
        [&commands](const std::vector<std::string>& argv, std::string* out)
        {
            commands.push_back(argv);
            if (argv[0] == "uname") *out = "#1 SMP PREEMPT\nsecond line";
            return argv[0] == "false" ? 3 : 0;
        });
    const struct
    {
        const char* send;
        std::string reply; // the result line without its CR LF; null-like "-" for no answer
    } cases[] = {
        {"#p\r", "No GPU"},
        {"#z\r", "-"},
        {"#iABC\r", "ABC"},
        {"#wSLNG 5\r", "#ACK"},
        {"#rSLNG\r", "5"},
        {"#rQQQQ\r", "#NAK"},
        {"#wTTST 5\r", "#NAK"},
        {"#wSL\r", "#NAK"},
        {"#wSLNG x\r", "#NAK"},
        {"#v\r", "app version 1.900"},
        {"#v-app\r", "app version 1.900"},
        {"#v-fs\r", "root_fs version #1 SMP PREEMPT"},
        {"#v-spi\r", "U-Boot 2013.01 (Jan 05 2014 - 10:00:00)\n"},
        {"#v-zz\r", "-zz"},
        {"#lls  -l   /tmp\r", "Command Completed Successfully!"},
        {"#lfalse\r", "Error in system command!"},
        {"#t4\r", "4"},
        {"#t99,1\r", "99,1"},
        {"#t16,2\r", "#NAK"},
        {"#t17\r", "#NAK"},
        {"#t17,1\r", "MMC Test Pass in Right slot"},
        {"#t8,100,0,0\r", "Paddle Wheel Test --No speed detected"},
        {"#t13,/dev/mtd1\r", "NAND Map Test Pass "}, // one file named, and there
        {"#t9,40,0,0\r", "#NAK"},
        {"#t46\r", "MFI Chip--FAIL--cant open i2c bus"},
        {"#dBoard 3\r", "Board 3"},
        {"#S\r", ""},
        {"#cX\r#p\r", "No GPU"}, // a command without data followed by data: dropped
    };
    for (const auto& c : cases)
    {
        const std::string want = c.reply == "-" ? "" : RECEIVED + c.reply + "\r\n";
        EXPECT_EQ(Reply(c.send, want), want) << c.send;
    }
    const std::vector<std::string> ls = {"ls", "-l", "/tmp"};
    EXPECT_NE(std::find(commands.begin(), commands.end(), ls), commands.end()) << "not run as its words";
}

std::string InlineTest::s_opened;
U32 InlineTest::s_u32OpenedState;

// A failure in the suite's set-up is not any test's: the opening is held by a test of its own.
TEST_F(InlineTest, TestModeOpensWithItsAcknowledgementAndTheReadyLine)
{
    EXPECT_EQ(
        s_opened.rfind(
            "#ACK\r\nShutting down Tasks\r\nAll Conflicting tasks shut down\r\nUnit Ready for Test--", 0),
        0u)
        << s_opened;
    EXPECT_EQ(s_u32OpenedState, (U32)STATE_INLINE_TEST);
}

// The chart files' checksums are checked by their command, and when the unit runs in its
// burn-in state only.
TEST_F(InlineTest, TheChartChecksumsAreCheckedByTheirCommandAndOnRunSystemOnlyInBurnIn)
{
    std::vector<std::string> runs;
    DD_CMD_vSetRecorder(
        [&runs](const std::vector<std::string>& argv)
        {
            runs.push_back(argv[0]);
            return 1; // not verified: every burn-in start checks again
        });
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), FALSE, P_TESTMODE, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    // Sent and waited for until the task has taken it (a semaphore no task of this program uses).
    auto runSystem = []
    {
        GENERIC_MESSAGE m{};
        m.Cmd = CMD_ID_RUN_SYSTEM;
        return L_MBOX_SendWaitTicks(M_INLINETEST, &m, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB, 5000) == 0;
    };
    ASSERT_TRUE(runSystem()); // in the in-line test state
    EXPECT_TRUE(runs.empty());
    ASSERT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_BURN_IN, P_TESTMODE)); // FALSE: stored
    EXPECT_TRUE(runSystem());
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE);
    EXPECT_EQ(runs, std::vector<std::string>{"md5sum"});
    EXPECT_REPLY("#m\r", RECEIVED + "\r\n");
    DD_CMD_vSetRecorder({});
    EXPECT_EQ(runs, (std::vector<std::string>{"md5sum", "md5sum"}));
}

// A test without a time limit measures once: a reading in range passes at once.
TEST_F(InlineTest, ATestWithoutATimeLimitMeasuresOnce)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), 4.6f, P_NORMAL, D_UNKNOWN, nullptr,
                                            DB_NEVER_EXPIRES);
    const std::string reply = Slow("#t8,5,3,0\r", 5000);
    H_DATABASE_vDeleteEntry(FCID("ISTW"));
    EXPECT_EQ(reply.rfind(RECEIVED + "Paddle Wheel Test Pass", 0), 0u) << reply;
}

// Clearing the user information waits for the NVRAM task's answer and then gives the message
// back: none of the blocks stays taken.
TEST_F(InlineTest, ClearingTheUserInformationGivesItsMessagesBack)
{
    ASSERT_NE(Fetch(FCID("TNVR"), 0), 0u) << "no NVRAM task to answer";
    void* probe = H_MEMORY_pvMalloc(sizeof(MSG_WRITE_PERSONALIZED));
    const MAP map = (MAP)H_MEMORY_u32MapOf(probe);
    H_MEMORY_vFree(probe);
    const ERC available = L_MEM_GetAvailable(map);
    for (int i = 0; i < 5; ++i)
        EXPECT_REPLY("#c\r", RECEIVED + "#ACK\r\n");
    EXPECT_TRUE(WaitFor([&] { return L_MEM_GetAvailable(map) >= available; }))
        << L_MEM_GetAvailable(map) << " of " << available << " blocks free";
}

TEST_F(InlineTest, TheEchoTestWaitsForItsEchoOnlySoLong)
{
    EXPECT_REPLY("#t18\r%TEST PASSED\n",
                 RECEIVED + "%TEST PASSED\nExternal NMEA Test Pass %TEST PASSED\n\r\n")
        << "the echo test";
    // No echo at all, and an echo cut short: each byte is awaited 250 ms at most.
    EXPECT_REPLY("#t18\r", RECEIVED + "%TEST PASSED\nExternal NMEA Test Fail\r\n");
    EXPECT_REPLY("#t18\r%TEST", RECEIVED + "%TEST PASSED\nExternal NMEA Test Fail%TEST\r\n");
}

TEST_F(InlineTest, TheBluetoothTestLetsTheEchoDecideAndNeverEndsTheProgram)
{
    EXPECT_EQ(Slow("#t47\r", 5000), RECEIVED + "Bluetooth Test--Fail--RSSI value: 9999\r\n") << "no adapter";
    DD_FACTORY_vSetOps(&s_fakeDevices);
    const struct
    {
        const char* name;
        bool connect;
        std::vector<int> rssi;
        bool echo;
        std::string reply;
    } cases[] = {
        {"a weak link that echoes", true, {-40}, true, "Pass--RSSI value: -40"},
        {"never negative, echoes", true, {3}, true, "Pass--RSSI value: 3"},
        {"negative at the last reading, no echo", true, std::vector<int>(99, 0), false,
         "Fail--RSSI value: -5"},
        {"the reading fails", true, {0, 1000}, true, "Fail--RSSI value: 0"},
        {"no connection", false, {-3}, true, "Fail--RSSI value: 9999"},
    };
    for (auto c : cases)
    {
        if (c.rssi.size() == 99) c.rssi.push_back(-5);
        s_link = FAKE_LINK{c.connect, c.rssi, c.echo, 0, ""};
        EXPECT_EQ(Slow("#t47,AA:BB:CC:DD:EE:FF:00:11:22:33\r", 5000),
                  RECEIVED + "Bluetooth Test--" + c.reply + "\r\n")
            << c.name;
    }
    EXPECT_EQ(s_link.dest, "AA:BB:CC:DD:EE:FF:") << "the address was not held to its 18 characters";
}

TEST_F(InlineTest, TheChipProbeChecksItsRegisters)
{
    DD_FACTORY_vSetOps(&s_fakeDevices);
    const U8 good[8] = {5, 1, 2, 0, 0, 0, 2, 0};
    memcpy(s_chip, good, 8);
    s_chipAnswers = true;
    EXPECT_REPLY("#t46\r", RECEIVED + "MFI Chip--PASS\r\n");
    const U8 bad[8] = {4, 1, 2, 1, 0, 0, 2, 1};
    memcpy(s_chip, bad, 8);
    EXPECT_REPLY("#t46\r", RECEIVED + "FAIL--error code 0x19\r\n");
    s_chipAnswers = false;
    EXPECT_EQ(Slow("#t46\r", 10000), RECEIVED + "MFI Chip--FAIL--cant read MFI chip\r\n");
}

TEST_F(InlineTest, TheKeypadPromptsComeFromTheTaskOncePerStep)
{
    ASSERT_TRUE(G_TRUETYPE_bInit()); // the screen's texts drawn, not only their blocks
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    EXPECT_REPLY("#t1,0\r", RECEIVED + "\r\nPress VIEW Key\r\n");
    const std::vector<COLOR> fresh = TestLayer();
    ASSERT_TRUE(KeyMessage_bSend(M_INLINETEST, KEY_BIT_VIEW, KEY_DOWN));
    EXPECT_EQ(Take(0, 1000), "View Key--Pressed\r\nRelease VIEW Key\r\n");
    ASSERT_TRUE(KeyMessage_bSend(M_INLINETEST, KEY_BIT_MENU, KEY_DOWN)); // not the awaited key
    EXPECT_EQ(Take(0, 1000), "Menu Key--Pressed\r\nPress VIEW Key\r\n");
    EXPECT_EQ(Take(23, 3000), "Fail--Timeout occured\r\n") << "the 2000 ms time limit";
    EXPECT_REPLY("#S\r", RECEIVED + "\r\n");
    // Started again, its screen shows none of the last run's key actions.
    EXPECT_REPLY("#t1,0\r", RECEIVED + "\r\nPress VIEW Key\r\n");
    EXPECT_TRUE(TestLayer() == fresh);
    EXPECT_REPLY("#S\r", RECEIVED + "\r\n");
}

TEST_F(InlineTest, TheBacklightTestTakesMenuOnlyAfterItsThreeSteps)
{
    EXPECT_REPLY("#t5,F\r", RECEIVED + "5\r\n");
    ASSERT_TRUE(KeyMessage_bSend(M_INLINETEST, KEY_BIT_MENU, KEY_DOWN));
    EXPECT_EQ(Take(0, 500), "") << "passed before the three levels were shown";
    TestSleepMs(1700);
    ASSERT_TRUE(KeyMessage_bSend(M_INLINETEST, KEY_BIT_MENU, KEY_DOWN));
    EXPECT_EQ(Take(0, 1000), "Pass\r\n");
    (void)Command("#S\r");
}

TEST_F(InlineTest, AColourFillsTheScreenAndARecordedPassSetsItsBit)
{
    (void)Command("#t2,2,255,0,0\r");
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    T_INLINETEST_vDrawTestLayer(b, nullptr);
    EXPECT_EQ(reinterpret_cast<const COLOR*>(b->pBuffer)[240 * 800 + 400], 0xF800);
    (void)H_DATABASE_bUpdateValueU32(FCID("STTP"), 5, P_TESTMODE);
    EXPECT_REPLY("#t31\r", RECEIVED + "#ACK\r\n");
    EXPECT_EQ(Fetch(FCID("STTP")), 0x40000005u);
    G_BUFFERS_vFreeFullScreenBitmap(b);
    // The end of a run says how it went on the screen.
    EXPECT_TRUE(TestLayer() == StatusScreen("Testing Passed"));
    EXPECT_REPLY("#t32\r", RECEIVED + "#NAK\r\n");
    EXPECT_TRUE(TestLayer() == StatusScreen("Testing Failed"));
    EXPECT_FALSE(StatusScreen("Testing Failed") == StatusScreen("")) << "no text drawn";
}
} // namespace
