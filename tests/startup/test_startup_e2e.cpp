// The unit's own start on a host root, driven as a person drives it: the splash, the start
// timer, the start-up menu and the chart disclaimer, keys through the key FIFO, pictures of
// the shown page, store items read through the control FIFO.
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <csignal>
#include <cstdio>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 30000;
// The stand-in start-up picture: its lower band, and the first-boot countdown's line.
constexpr COLOR SPLASH_LOWER = 0x11CC;

class Startup : public ::testing::Test
{
  protected:
    HostRoot root;

    // The unit as a person meets it: the settings of a normal running unit, nothing skipped.
    bool startOwn(const std::vector<std::string>& args = {}, bool bSeeded = true)
    {
        HostStart how;
        how.seedNormalRunning = bSeeded;
        how.skipDisclaimer = false;
        how.skipStartTimer = false;
        return root.start(args, how);
    }
    void control(const std::string& line, const std::string& expectLog)
    {
        ASSERT_TRUE(root.control(line)) << line;
        ASSERT_TRUE(root.waitForLog(expectLog, 10000)) << line << "\n" << root.output();
    }
    // Asks for the item until the log shows the value (a minute at most: a loaded machine
    // delays every task).
    bool waitItem(const std::string& id, unsigned value)
    {
        const std::string want = "control: " + id + " = " + std::to_string(value);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do
        {
            // Until the program has made its control FIFO the line cannot be written.
            if (!root.control("get " + id)) usleep(200000);
            if (root.waitForLog(want, 200)) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        usleep(200000);
    }
    long logMillis(const std::string& text) { return root.logMillis(text); }
    static COLOR color(U32 index) { return ScreenPicture_colStandard(index); }
};

TEST_F(Startup, TasksStartInOrderThenTheDisclaimerWaitsForAKey)
{
    ASSERT_TRUE(startOwn());
    // The hint comes with the first frame after the model and language are known.
    std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "startup_splash", 400, 100, SPLASH_LOWER);
    ASSERT_EQ(ScreenPicture_colAt(page, 400, 100), SPLASH_LOWER) << root.output();
    page = ScreenPicture_vWaitFor(root, "startup_splash", 5, 30, color(199));
    EXPECT_EQ(ScreenPicture_colAt(page, 5, 30), color(199)) << "the MENU hint";
    EXPECT_EQ(ScreenPicture_colAt(page, 400, 100), SPLASH_LOWER);
    ASSERT_TRUE(root.waitForLog("T_MENU_vMain: LWP ID", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_TONE_vMain: LWP ID", STARTED_MS)) << root.output();
    const std::string out = root.output();
    EXPECT_NE(out.substr(0, out.find('\n')).find("TAVIX7_GPS_b start"), std::string::npos) << out;
    size_t last = 0;
    for (const char* task :
         {"T_UART_vMain", "T_STARTUP_vMain", "T_DISPLAY_vMain", "T_VIEW_vMain", "T_ADC_vMain",
          "T_VIEWKEY_vMain", "T_NVRAM_vMain", "T_KEYBOARD_vMain", "T_MENU_vMain", "T_TONE_vMain"})
    {
        const size_t at = out.find(std::string(task) + ": LWP ID");
        ASSERT_NE(at, std::string::npos) << task;
        EXPECT_GT(at, last) << task << " out of order\n" << out;
        last = at;
    }
    control("get CCST", "control: CCST = 1");

    // The start timer runs out: the disclaimer comes, and the system waits for it.
    ASSERT_TRUE(waitItem("CVEW", 3)) << root.output();
    EXPECT_GE(logMillis("control: CVEW = 3") - logMillis("T_STARTUP_vMain: LWP ID"), 7900);
    page = ScreenPicture_vWaitFor(root, "startup_disclaimer", 15, 240, color(76));
    EXPECT_EQ(ScreenPicture_colAt(page, 15, 240), color(76));

    control("get CCST", "control: CCST = 1");
    EXPECT_EQ(root.output().find("startup: system running"), std::string::npos);

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_EXIT);
    ASSERT_TRUE(root.waitForLog("startup: system running", 10000)) << root.output();
    EXPECT_TRUE(waitItem("CCST", 3));
}

TEST_F(Startup, WithoutDisclaimerTheStartTimerRunsTheSystem)
{
    ASSERT_TRUE(startOwn({"nodisclaimer"}));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    EXPECT_GE(logMillis("startup: system running") - logMillis("T_STARTUP_vMain: LWP ID"), 7900);
    EXPECT_TRUE(waitItem("CCST", 3));
}

TEST_F(Startup, MenuChoosesTheStateWithinItsLinesAndSystemStatusPagesWithView)
{
    ASSERT_TRUE(startOwn({"nodisclaimer"}));
    (void)ScreenPicture_vWaitFor(root, "startup_splash_menu", 400, 100, SPLASH_LOWER);
    ASSERT_TRUE(root.waitForLog("T_MENU_vMain: LWP ID", STARTED_MS)) << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_MENU);
    // Lines at y 247, 193, 139; the selected one is framed in colour 241.
    auto selected = [this](const std::vector<COLOR>& p)
    {
        int line = -1;
        for (int i = 0; i < 3; ++i)
            if (ScreenPicture_colAt(p, 266, 247 - 54 * i + 27) == color(241)) line = line < 0 ? i : 9;
        return line;
    };
    std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "startup_menu", 10, 10, color(77));
    ASSERT_EQ(ScreenPicture_colAt(page, 10, 10), color(77)) << root.output();
    EXPECT_EQ(selected(page), 1) << "no transducer: Simulator";
    struct Step
    {
        DKEY_ID key;
        int line;
    } steps[] = {{DKEY_CURSOR_UP, 0},   {DKEY_CURSOR_UP, 0},   {DKEY_CURSOR_DOWN, 1},
                 {DKEY_CURSOR_DOWN, 2}, {DKEY_CURSOR_DOWN, 2}, {DKEY_CURSOR_LEFT, 2}};
    for (const Step& s : steps)
    {
        tap(keys, s.key);
        for (int i = 0; i < 50 && selected(page = ScreenPicture_vTake(root, "startup_menu_step")) != s.line;
             ++i)
            usleep(50000);
        EXPECT_EQ(selected(page), s.line) << "after key " << s.key;
    }
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("startup: system running", 10000)) << root.output();
    EXPECT_TRUE(waitItem("CCST", 7));
    EXPECT_TRUE(waitItem("CVEW", 151));
    // Right of the data-box column, which the status pages show.
    page = ScreenPicture_vWaitFor(root, "startup_system_status", 300, 460, color(238));
    EXPECT_EQ(ScreenPicture_colAt(page, 300, 460), color(238)) << "the title bar";
    EXPECT_EQ(ScreenPicture_colAt(page, 400, 200), color(237)) << "the panel";
    // Without a position fix VIEW skips the GPS page.
    tap(keys, DKEY_VIEW);
    EXPECT_TRUE(waitItem("CVEW", 153));
    page = ScreenPicture_vWaitFor(root, "startup_accessory_test", 300, 200, color(237));
    EXPECT_EQ(ScreenPicture_colAt(page, 300, 200), color(237));
    tap(keys, DKEY_VIEW);
    EXPECT_TRUE(waitItem("CVEW", 151));
    tap(keys, DKEY_EXIT);
    EXPECT_TRUE(waitItem("CVEW", 153));
}

TEST_F(Startup, ShopUnitCountsDownOnTheDisclaimerAndAKeyChoosesNormalRunning)
{
    ASSERT_TRUE(startOwn({}, false));
    ASSERT_TRUE(waitItem("CVEW", 3)) << root.output();
    // The countdown line sits at the top of the disclaimer.
    std::vector<COLOR> page;
    for (int i = 0; i < 100; ++i)
    {
        page = ScreenPicture_vTake(root, "startup_demo_countdown");
        if (ScreenPicture_colAt(page, 15, 240) == color(76)) break;
        usleep(50000);
    }
    EXPECT_EQ(ScreenPicture_colAt(page, 15, 240), color(76));
    control("get CCST", "control: CCST = 1");
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_ZOOM_IN);
    ASSERT_TRUE(root.waitForLog("startup: system running", 10000)) << root.output();
    EXPECT_TRUE(waitItem("CCST", 3));
}

// Every mailbox of the run-system table gets one message, also those whose task never runs:
// with the late tasks left out, their boxes still hold it in the table dump.
TEST_F(Startup, RunSystemReachesEveryMailboxOfItsTable)
{
    HostStart how;
    how.mergeStderr = true;
    ASSERT_TRUE(root.start(
        {"task_rem", "27,66,68,19,10,24,64,9,29,13,38,39,16,32,20,21,26,22,25,12,11,30,63,17,71"}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    usleep(200000);
    root.signal(SIGINT);
    EXPECT_EQ(root.waitExit(10000), 2);
    std::map<std::string, int> held;
    std::istringstream lines(root.output().substr(root.output().find("mbox information")));
    std::string current;
    for (std::string l; std::getline(lines, l) && l.find("memory block information") == std::string::npos;)
    {
        const size_t sema = l.find(": sema #");
        if (sema != std::string::npos)
        {
            const size_t start = l.rfind(' ', sema) + 1;
            current = l.substr(start, sema - start);
        }
        else if (l.find("msg #") != std::string::npos)
            ++held[current];
    }
    for (const char* box :
         {"M_INLINETEST", "M_TONE",         "M_INFO",       "M_ACCESSORY", "M_SPEED",      "M_MMC",
          "M_CHART",      "M_CHART3D",      "M_HTML",       "M_NAV",       "M_CHART_INFO", "M_NMEA",
          "M_ALARM",      "M_PCCOM",        "M_WTEMP",      "M_BATTERY",   "M_PING",       "M_PROCESS",
          "M_HISTORY",    "M_SYSTIME_EDIT", "M_MESSAGEBOX", "M_BT_REMOTE"})
        EXPECT_EQ(held[box], 1) << box;
}
} // namespace

namespace
{
// Holding VIEW opens the select-view menu built from the views registered at that moment.
TEST_F(Startup, HeldViewListsTheRegisteredViewsAndAnEntrySwitchesToIt)
{
    constexpr COLOR MENU_ROW_SELECTED = 0xFDC4; // colour entry 241
    HostStart how;
    how.extraSeeds = {"set SVNA 1", "set SVCB 1", "set SVHI 1"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    // Views 39 and 46 are there; 43 has its item but no view, so it is not listed between them.
    control("layer 39 0", "control: layer 39 over 0");
    control("layer 46 0", "control: layer 46 over 0");
    // The view shown at start may not be registered yet when the view task first draws, which
    // then falls back to the first background view: the menu is opened over a view chosen
    // here, never while the view task may still be choosing one.
    control("set CVEW 39", "control: set CVEW = 39");
    ASSERT_TRUE(waitItem("CVEW", 39)) << root.output();
    constexpr COLOR VIEW_39 = 0x2A69; // the stand-in view's own colour
    ASSERT_EQ(
        ScreenPicture_colAt(ScreenPicture_vWaitFor(root, "select_view_before", 400, 300, VIEW_39), 400, 300),
        VIEW_39);
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto open = [&](const std::string& name)
    {
        ASSERT_TRUE(keys.press(DKEY_VIEW));
        std::vector<COLOR> page =
            ScreenPicture_vWaitFor(root, name, 196, 410, MENU_ROW_SELECTED); // the focus frame
        ASSERT_EQ(ScreenPicture_colAt(page, 196, 410), MENU_ROW_SELECTED) << root.output();
        ASSERT_TRUE(keys.release(DKEY_VIEW));
        tap(keys, DKEY_CURSOR_RIGHT); // into "Chart"
        usleep(700000);               // Left and Right wait half a second after Up and Down
    };
    open("select_view_open");
    (void)ScreenPicture_vTake(root, "select_view_chart");
    tap(keys, DKEY_CURSOR_DOWN);
    usleep(700000);
    tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(waitItem("CVEW", 46)) << root.output();
    open("select_view_open_again");
    tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(waitItem("CVEW", 39)) << root.output();
}
} // namespace
