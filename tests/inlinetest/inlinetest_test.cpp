// The factory in-line test routines: value checks, the keypad-test state machine, the card,
// storage, backlight and chart-file checks, and the stored test limits with a stand-in for
// the NVRAM task.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/dd_cmd.h"
#include "platform/dd_sd.h"
#include "support/dev_root.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "tasks/h_inlinetest.h"
#include "lsvc/h_memory.h"
#include "system/t_nvram.h"
#include "tasks/u_inlinetest.h"
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Runs the factory in-line test routines against values in the store, files under a host root, a
// command recorder and a thread that answers for the NVRAM task. The root is created by the
// program's global test environment before the first test and deleted after the last, so tests use
// this pointer without owning it. They share one store, and their order matters: the first checks
// need readings that nobody has written yet, and the empty-block test must run before NvramDouble
// publishes its mailbox. The limits tests feed raw record bytes through that double and look at
// the converted structure and at what was written back.
extern DevRoot* g_pRoot;

namespace
{
// id4 must hold at least four characters. They go through U8 so that a character above 127 is not
// sign-extended into the other bytes of the id.
void PutFloat(const char* id4, F32 v)
{
    const FOURCHARID id = FOURCHARID((U8)id4[0], (U8)id4[1], (U8)id4[2], (U8)id4[3]);
    (void)H_DATABASE_bUpdateEverythingFloat(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

TEST(InlineTest, ValueChecksCompareTheRoundedReading)
{
    U32 shown = 0;
    // Nothing has written these items yet, and a missing reading must be PENDING rather than FAIL.
    EXPECT_EQ(H_INLINETEST_eTestSpeed(&shown, 3, 5), PENDING) << "no reading yet";
    EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&shown, 14, 11), PENDING);
    EXPECT_EQ(H_INLINETEST_eAccessoryPort(&shown), PENDING);
    // The rounded value is judged, not the raw one: 5.6 becomes 6 and fails the limit of 5, and
    // 10.6 becomes 11 and passes the minimum of 11, while 10.4 becomes 10 and fails. The speed and
    // temperature checks take minimum then maximum, the battery check maximum then minimum. The
    // rounded value is reported on a failure too.
    const struct
    {
        const char* id;
        F32 value;
        TEST_RESULT (*check)(U32*);
        TEST_RESULT result;
        U32 shown;
    } cases[] = {
        {"ISTW", 4.6f, [](U32* p) { return H_INLINETEST_eTestSpeed(p, 3, 5); }, PASS, 5},
        {"ISTW", 5.6f, [](U32* p) { return H_INLINETEST_eTestSpeed(p, 3, 5); }, FAIL, 6},
        {"ITMS", 20.2f, [](U32* p) { return H_INLINETEST_eTestSpeedWaterTemperatue(p, 15, 25); }, PASS, 20},
        {"ITMT", 30.0f, [](U32* p) { return H_INLINETEST_eTestTransducerWaterTemperatue(p, 15, 25); }, FAIL,
         30},
        {"IVLT", 10.6f, [](U32* p) { return H_INLINETEST_eBatteryVoltage(p, 14, 11); }, PASS, 11},
        {"IVLT", 10.4f, [](U32* p) { return H_INLINETEST_eBatteryVoltage(p, 14, 11); }, FAIL, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
        PutFloat(c.id, c.value);
        // Cleared for each case, so a check that reports no value cannot pass with the one from
        // the case before.
        shown = 0;
        EXPECT_EQ(c.check(&shown), c.result);
        EXPECT_EQ(shown, c.shown);
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("AC01"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    // The pointer for the shown value is optional here: the check must give its result with null.
    EXPECT_EQ(H_INLINETEST_eAccessoryPort(nullptr), FAIL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("AC01"), TRUE, P_NORMAL);
    EXPECT_EQ(H_INLINETEST_eAccessoryPort(nullptr), PASS);
    // No NMEA data: the satellite is not tracked.
    EXPECT_EQ(H_INLINETEST_eTestGPS(&shown, 50, 30, 7), FAIL);
}

// Builds the message that the keypad test takes. Keys other than the cursor pad have no direction
// and leave it at CURSOR_ILLEGAL.
MSG_KEY_CHANGE Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_ILLEGAL)
{
    MSG_KEY_CHANGE m = {};
    m.Header.Cmd = CMD_ID_KEY_CHANGE;
    m.key = key;
    m.state = state;
    m.cursor = cursor;
    return m;
}

TEST(InlineTest, KeypadTestWalksTheKeysAndAWrongKeyCancelsAHalfPress)
{
    // The state and the two texts belong to the caller and are handed in with every key, so the
    // whole progress of the test can be read here after each feed.
    TESTING_KEY state = TESTING_KEY_VIEW_DOWN;
    char last[INLINETEST_KEY_ACTION_SIZE] = {}, prev[INLINETEST_KEY_ACTION_SIZE] = {};
    auto feed = [&](MSG_KEY_CHANGE m) { H_INLINETEST_vHandleKeypadTest(&m, &state, last, prev); };

    feed(Key(KEY_BIT_VIEW, KEY_DOWN));
    EXPECT_EQ(state, TESTING_KEY_VIEW_UP);
    EXPECT_STREQ(last, "View Key--Pressed");
    // View has been pressed but not released. Menu now takes the state back to waiting for the
    // View press, and the texts move on all the same: the old last text becomes the previous one.
    feed(Key(KEY_BIT_MENU, KEY_DOWN));
    EXPECT_EQ(state, TESTING_KEY_VIEW_DOWN) << "a wrong key must cancel the half-done press";
    EXPECT_STREQ(last, "Menu Key--Pressed");
    EXPECT_STREQ(prev, "View Key--Pressed");

    // The keys must come in this order, each with a press and a release; after these nine the test
    // goes on to the cursor pad.
    const U32 order[9] = {KEY_BIT_VIEW, KEY_BIT_MENU, KEY_BIT_EXIT,     KEY_BIT_POWER,  KEY_BIT_GOTO,
                          KEY_BIT_MARK, KEY_BIT_INFO, KEY_BIT_ZOOM_OUT, KEY_BIT_ZOOM_IN};
    for (U32 k : order)
    {
        feed(Key(k, KEY_DOWN));
        feed(Key(k, KEY_UP));
    }
    EXPECT_EQ(state, TESTING_KEY_CURSOR_NORTH_DOWN);
    feed(Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH));
    EXPECT_EQ(state, TESTING_KEY_CURSOR_NORTH_DOWN) << "the pad in the wrong direction";
    for (CURSOR_POSITION c : {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_WEST})
    {
        feed(Key(KEY_BIT_CURSOR, KEY_DOWN, c));
        // A release of the pad carries CURSOR_UP instead of its direction, so the routine has to
        // know from its state which direction was pressed.
        feed(Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_UP));
    }
    EXPECT_EQ(state, TESTING_KEY_ALL_PASSED);
    EXPECT_STREQ(last, "Cursor Key--Released");
    EXPECT_STREQ(prev, "Cursor West Key--Pressed");
    // This press only restarts the test: Info is not the first key in the order, so the state is
    // waiting for View again.
    feed(Key(KEY_BIT_INFO, KEY_DOWN));
    EXPECT_EQ(state, TESTING_KEY_VIEW_DOWN) << "a finished test starts again";
}

TEST(InlineTest, BacklightCyclesAndStorageFilesAreChecked)
{
    std::vector<U32> levels;
    for (int i = 0; i < 4; ++i)
    {
        (void)H_INLINETEST_eTestBackLight();
        levels.push_back(StoreFetchU32(FCID("SBAK")));
    }
    // Each call moves SBAK one level on, and after 10 the fourth call starts again at 3.
    EXPECT_EQ(levels, (std::vector<U32>{3, 6, 10, 3}));

    g_pRoot->Write("usr/lorvat/present.bin", "x");
    // The routine is given the path as on the unit, while the file itself was written under the
    // host root.
    const std::string present = "/usr/lorvat/present.bin";
    // With the flag FALSE one existing file is enough, with TRUE both must exist. A null name
    // counts as a missing file, so two nulls fail even with FALSE.
    const struct
    {
        const char* a;
        const char* b;
        BOOLEAN both;
        TEST_RESULT result;
    } cases[] = {
        {present.c_str(), "/usr/lorvat/absent.bin", FALSE, PASS},
        {present.c_str(), "/usr/lorvat/absent.bin", TRUE, FAIL},
        {present.c_str(), present.c_str(), TRUE, PASS},
        {nullptr, present.c_str(), TRUE, FAIL},
        {nullptr, nullptr, FALSE, FAIL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(H_INLINETEST_eCheckNand(c.a, c.b, c.both), c.result)
            << (c.a ? c.a : "null") << " " << c.both;
}

TEST(InlineTest, ChartChecksumsRunMd5sumWithTheNameAsOneArgument)
{
    std::vector<std::vector<std::string>> runs;
    int status = 1;
    // The recorder receives the argument list of each command, and what it returns is taken as the
    // exit status, so status decides whether a checksum run succeeds.
    DD_CMD_vSetRecorder(
        [&](const std::vector<std::string>& argv)
        {
            runs.push_back(argv);
            return status;
        });
    // The blank and the semicolon would split this name if it went through a shell; it must arrive
    // as a single argument.
    const char* name = "/usr/lorvat/maps list; rm -rf x.md5";
    EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums(name));
    status = 0;
    // A failed run is not remembered, so the second call runs md5sum again. Its success is kept in
    // SNMV, and the third call then answers without a run, which leaves two runs in total.
    EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums(name));
    EXPECT_EQ(StoreFetchU32(FCID("SNMV")), (U32)TRUE);
    EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums(name)) << "verified once";
    // Taken off before the ASSERT lines, which leave the test at once on failure: the recorder
    // refers to local variables and must not outlive them.
    DD_CMD_vSetRecorder({});
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].size(), 3u);
    EXPECT_EQ(runs[0][0], "md5sum");
    EXPECT_EQ(runs[0][1], "-c");
    EXPECT_EQ(runs[0][2], g_pRoot->Path("usr/lorvat/maps list; rm -rf x.md5"));
}

// Counts names beginning with "test". A directory that cannot be opened also gives 0, so the
// caller first makes sure that it exists.
int CountTestFiles(const std::string& dir)
{
    int n = 0;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
            n += strncmp(e->d_name, "test", 4) == 0;
        closedir(d);
    }
    return n;
}

TEST(InlineTest, CardTestWritesReadsBackAndRemovesItsFile)
{
    DD_SD_vInit();
    EXPECT_EQ(H_INLINETEST_eTestMMC(1), PENDING) << "no card in slot 1";
    // A directory under the host root stands for the card's partition, and creating it is what
    // makes slot 0 occupied.
    ASSERT_EQ(mkdir(g_pRoot->Path("dev/mmcblk0p1").c_str(), 0755), 0);
    EXPECT_EQ(H_INLINETEST_eTestMMC(0), PASS);
    EXPECT_EQ(H_INLINETEST_eTestMMCCardPresent(0), 1);
    EXPECT_EQ(CountTestFiles(g_pRoot->Path("dev/mmcblk0p1")), 0) << "the test file was left on the card";
    DD_SD_vUmount(0);
}

// The NVRAM task's side of the sonar data block.
class NvramDouble
{
  public:
    // Takes a record as raw bytes. A shorter one leaves the rest of the block zero, a longer one
    // is cut at the block size. The thread starts last, when the block, the mailbox and the TNVR
    // entry are ready.
    explicit NvramDouble(const std::vector<U8>& stored)
    {
        memcpy(&m_block, stored.data(), stored.size() < sizeof m_block ? stored.size() : sizeof m_block);
        (void)L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        m_thread = std::thread(
            [this]
            {
                while (!m_stop)
                {
                    GENERIC_MESSAGE* g = L_MBOX_Receive(M_NVRAM);
                    if (!g)
                    {
                        // Receive returns null when no message is waiting. The short sleep keeps
                        // the loop from spinning and lets it look at m_stop again.
                        TestSleepMs(1);
                        continue;
                    }
                    auto* m = reinterpret_cast<MSG_READ_SONAR_DATA*>(g);
                    // The message carries a pointer to the requester's own block, so a read copies
                    // into that block and a write copies out of it.
                    if (g->Cmd == CMD_ID_READ_SONAR_DATA) *m->pSonarData = m_block;
                    if (g->Cmd == CMD_ID_WRITE_SONAR_DATA)
                    {
                        m_block = *m->pSonarData;
                        // Counted after the block is copied, so a test that has seen the count can
                        // go on to read the stored bytes.
                        ++m_writes;
                    }
                    m->bSuccess = TRUE;
                    H_MEMORY_vDumpMail(g);
                }
            });
    }
    // The thread uses the members, so it must have ended before they are destroyed. It sees the
    // flag after at most one message or one sleep.
    ~NvramDouble()
    {
        m_stop = true;
        m_thread.join();
    }
    int writes() const { return m_writes; }
    const U8* bytes() const { return reinterpret_cast<const U8*>(&m_block); }

  private:
    SONAR_DATA_BLOCK m_block = {};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_writes{0};
    std::thread m_thread;
};

// Stores the value with its lowest byte first: 30 becomes 30, 0, 0, 0. The vector must already
// reach to at + 3.
void Put32(std::vector<U8>& b, size_t at, U32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (U8)(v >> (8 * i));
}
// Copies the bits of the float unchanged into an integer, so that it is stored in the same byte
// order.
void PutF(std::vector<U8>& b, size_t at, F32 f)
{
    U32 u;
    memcpy(&u, &f, 4);
    Put32(b, at, u);
}

// Runs before the double publishes TNVR (test order of this file).
TEST(InlineTestLimits, WithoutTheNvramTaskAnEmptyBlockIsAVersionOneRecordOfNothing)
{
    V3_TEST_PARAMETERS p;
    // Filled with a pattern so that a field the loader did not write shows up as neither 0 nor an
    // expected value.
    memset(&p, 0xAA, sizeof p);
    U_INLINETEST_vLoadTestParametersUserTest(&p);
    // The version is held times ten: even the empty record comes back as version 3.0, that is 30.
    EXPECT_EQ(p.u32Version_X10, 30u);
    EXPECT_EQ(p.u8NumberMMC_Slots, 1);
    EXPECT_EQ(p.u8NumberSonarBeams, 0);
    EXPECT_EQ(p.s16MaxSpeed, 0);
    EXPECT_EQ(StoreFetchU32(FCID("STTP")), INLINETEST_TEST_PASSED_MASK);
}

TEST(InlineTestLimits, RecordsOfEachVersion)
{
    // Version 3: returned as stored, nothing written back.
    {
        std::vector<U8> v3(508, 0);
        Put32(v3, 0, 30);
        v3[4] = 25;    // s16MaxSpeed
        v3[40] = 0xC8; // beam 0 frequency 200
        // Each double lives in its own block, so its thread has ended before the next one takes
        // messages from the same mailbox.
        NvramDouble nvram(v3);
        V3_TEST_PARAMETERS p;
        U_INLINETEST_vLoadTestParametersUserTest(&p);
        EXPECT_EQ(p.u32Version_X10, 30u);
        EXPECT_EQ(p.s16MaxSpeed, 25);
        EXPECT_EQ(p.aBeamData[0].s16TransmitFrequency, 200);
        // A record that is already version 3 needs no conversion, so the stored block must not be
        // written again.
        EXPECT_EQ(nvram.writes(), 0);
    }
    // Version 1 with five beams: its first 16-bit words (5, 0) must not pass for a version.
    {
        std::vector<U8> v1(508, 0);
        Put32(v1, 0, 5);
        for (U32 k = 0; k < 5; ++k)
            Put32(v1, 12 + 4 * k, 50 + k);
        Put32(v1, 52, 120); // beam 0 max depth
        // The old records hold limits as floats and the new one as 16-bit integers. The fraction
        // is cut off, not rounded: 1.9 becomes 1 and 30.7 becomes 30. 1e9 does not fit and ends at
        // 32767.
        PutF(v1, 252, 1.9f);
        PutF(v1, 256, 30.7f);
        PutF(v1, 276, 10.5f);
        PutF(v1, 280, 1e9f); // out of range: clamped
        NvramDouble nvram(v1);
        V3_TEST_PARAMETERS p;
        U_INLINETEST_vLoadTestParametersUserTest(&p);
        EXPECT_EQ(p.u32Version_X10, 30u);
        EXPECT_EQ(p.u8NumberSonarBeams, 5);
        EXPECT_EQ(p.aBeamData[4].s16TransmitFrequency, 54);
        EXPECT_EQ(p.aBeamData[0].s16MaxDepth, 120);
        EXPECT_EQ(p.s16MinSpeed, 1);
        EXPECT_EQ(p.s16MaxSpeed, 30);
        EXPECT_EQ(p.s16MinVoltage, 10);
        EXPECT_EQ(p.s16MaxVoltage, 32767);
        // This record set no receiver limits, and the converted one must hold 0 there.
        EXPECT_EQ(p.s16MaxCNOvalue, 0);
        ASSERT_EQ(nvram.writes(), 1);
        EXPECT_EQ(nvram.bytes()[0], 30) << "the converted record was not stored back";
        EXPECT_EQ(nvram.bytes()[26], 1);
    }
    // Version 2: eight beams and the receiver and bandwidth bytes.
    {
        std::vector<U8> v2(508, 0);
        // The first word is again the number of beams, not a version. Frequencies are four bytes
        // each from byte 12, which puts beam 7 at byte 40.
        Put32(v2, 0, 8);
        Put32(v2, 12 + 4 * 7, 77); // beam 7 frequency
        PutF(v2, 396 + 8, 4.0f);   // transducer temperature min
        // These three limits are single bytes in the old record and are widened to 16 bits in the
        // new one.
        v2[448] = 50;
        v2[449] = 30;
        v2[450] = 7;
        PutF(v2, 464, 2.5f);
        PutF(v2, 468, 35.9f);
        // One bandwidth byte is set, and beam 3 is the one checked for it.
        v2[472] = 12;
        NvramDouble nvram(v2);
        V3_TEST_PARAMETERS p;
        U_INLINETEST_vLoadTestParametersUserTest(&p);
        EXPECT_EQ(p.u8NumberSonarBeams, 8);
        EXPECT_EQ(p.aBeamData[7].s16TransmitFrequency, 77);
        EXPECT_EQ(p.aBeamData[3].s16Bandwidth, 12);
        EXPECT_EQ(p.s16MinTransducerTemp, 4);
        EXPECT_EQ(p.s16MaxCNOvalue, 50);
        EXPECT_EQ(p.s16MinCNOvalue, 30);
        EXPECT_EQ(p.s16SatelliteNo, 7);
        EXPECT_EQ(p.s16MinPaddleWheelTemp, 2);
        EXPECT_EQ(p.s16MaxPaddleWheelTemp, 35);
        EXPECT_EQ(nvram.writes(), 1);
    }
}
} // namespace

namespace
{
TEST(InlineTestScreen, SonarLinesStackDownTheScreenAndTheKeyScreenDraws)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    // The page starts at 0x0000, so the row counts below find only what the draw calls painted,
    // provided that the background colour is a different one.
    G_BMP_vSet(b, 0x0000);
    U_INLINETEST_vDrawSonarData(b, "Beam 1: 200 kHz", 1);
    U_INLINETEST_vDrawSonarData(b, "Beam 2: 83 kHz", 2);
    const COLOR bg = gCOLOR_pcolColorTable[35];
    // y counts from the bottom of the page while the buffer holds the top row first, hence 479 -
    // y. bgOnRow turns its row round once more, so row 10 from the top is read from buffer row 10.
    auto at = [b](S32 x, S32 y)
    { return reinterpret_cast<const COLOR*>(b->pBuffer)[x + b->__u32PixelWidthOfBuffer * (479 - y)]; };
    // Background pixels on a row of the screen (y counted from the top).
    auto bgOnRow = [&](S32 fromTop)
    {
        int n = 0;
        for (S32 x = 0; x < 800; ++x)
            n += at(x, 479 - fromTop) == bg;
        return n;
    };
    EXPECT_GT(bgOnRow(10), 0) << "line 1 is not at the top";
    EXPECT_EQ(bgOnRow(40), 0) << "line 1 is taller than a line";
    EXPECT_GT(bgOnRow(70), 0) << "line 2 is not an eighth of the screen lower";
    EXPECT_LT(bgOnRow(10), 400) << "the block is wider than its text";
    // The key and status screens have no pixel checks; they are drawn to show that the calls work
    // on a full page and to appear in the picture below.
    U_INLINETEST_vDrawKeyMessage(b, "Press the View key", "View Key--Pressed", "Menu Key--Released");
    U_INLINETEST_vDrawStatusMessage(b, "SD card: PASS");
    // The picture is written only when the variable names a directory, and its result is ignored,
    // so the test does not depend on it.
    if (const char* out = getenv("LORVAT_TEST_PNG_DIR"))
        (void)G_PNG_bWriteBitmap((std::string(out) + "/inline_screen.png").c_str(), b);
    G_BUFFERS_vFreeFullScreenBitmap(b);
}
} // namespace
