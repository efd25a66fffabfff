// Every key road the README names, driven by keys on a new unit as its first owner drives it:
// the roads share one unit (started unseeded, through its disclaimer and quick set-up, with a
// receiver reporting a boat on the internal line), each checks what the screen and the store
// show and leaves the unit on the chart view with no menu open. The start-up menu's keys get a
// unit of their own.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr long CHART_VIEW = 39, CHART_CHART_VIEW = 45;

COLOR Color(U32 index)
{
    return ScreenPicture_colStandard(index);
}
COLOR At(const std::vector<COLOR>& page, int x, int y)
{
    return ScreenPicture_colAt(page, x, y);
}
void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A boat going north at about 2 m/s.
std::string Fix(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "45%07.4f", 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

class KeyRoads : public ::testing::Test
{
  protected:
    static HostRoot* s_pRoot;
    static GpsLine* s_pGps;
    static KeyFifo* s_pKeys;
    static bool s_bStarted;

    static void SetUpTestSuite()
    {
        s_pRoot = new HostRoot();
        s_pGps = new GpsLine(*s_pRoot, Fix);
        s_pGps->start();
        s_bStarted = HostRoot_bStartNewUnit(*s_pRoot);
        if (s_bStarted) s_pKeys = new KeyFifo(s_pRoot->root());
        // The chart views come with the first fix; its first track point shows it arrived.
        s_bStarted =
            s_bStarted && s_pKeys->ok() &&
            HostRoot_bWaitFor(
                [] { return HostRoot_lFileSize(s_pRoot->dataDir() + "/cr_track/track.2") >= 16; }, 40000);
    }
    static void TearDownTestSuite()
    {
        delete s_pKeys;
        s_pKeys = nullptr;
        delete s_pGps;
        s_pGps = nullptr;
        delete s_pRoot;
        s_pRoot = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << "the new unit did not start\n" << s_pRoot->output();
        ASSERT_NO_FATAL_FAILURE(home());
    }

    HostRoot& root() { return *s_pRoot; }
    long get(const char* id) { return HostRoot_lGet(*s_pRoot, id); }
    bool is(const char* id, long value, int ms = 5000) { return HostRoot_bGet(*s_pRoot, id, value, ms); }
    // A press and its release; then the time a person leaves before the next key (in a menu
    // Left and Right are not taken for 500 ms after Up or Down).
    void tap(DKEY_ID key, int afterMs = 700)
    {
        ASSERT_TRUE(s_pKeys->tap(key));
        Pause(afterMs);
    }
    void hold(DKEY_ID key, int ms, int afterMs = 700)
    {
        ASSERT_TRUE(s_pKeys->press(key));
        Pause(ms);
        ASSERT_TRUE(s_pKeys->release(key));
        Pause(afterMs);
    }
    // True once the output holds text after its first from bytes (5 s at most).
    bool logged(const std::string& text, size_t from)
    {
        for (int i = 0; i < 50; ++i)
        {
            if (root().output().find(text, from) != std::string::npos) return true;
            Pause(100);
        }
        return false;
    }
    std::vector<COLOR> picture(const std::string& name) { return ScreenPicture_vTake(*s_pRoot, name); }
    // Takes pictures until one passes ok (15 s at most); the last one.
    template <class F> std::vector<COLOR> await(const std::string& name, F ok)
    {
        std::vector<COLOR> page;
        for (int i = 0; i < 150; ++i)
        {
            page = picture(name);
            if (!page.empty() && ok(page)) break;
            Pause(100);
        }
        return page;
    }
    // An alarm banner or a note across the top of the screen (its fill, entry 241).
    static bool banner(const std::vector<COLOR>& p)
    {
        return At(p, 5, 465) == Color(241) && At(p, 795, 465) == Color(241);
    }
    // No banner, no menu, the chart view: a banner is left to time out or acknowledged, a
    // menu closed with EXIT (EXIT with neither would step the view).
    void home()
    {
        for (int i = 0; i < 20; ++i)
        {
            if (banner(picture("key_roads_home")))
            {
                Pause(1000);
                if (banner(picture("key_roads_home"))) tap(DKEY_EXIT, 1000);
                continue;
            }
            if (get("CMNU") == NO_MENU) break;
            tap(DKEY_EXIT, 1000);
        }
        ASSERT_EQ(NO_MENU, get("CMNU")) << root().output();
        // A view that is not there gives way to another at once: the chart view holds.
        bool bChart = false;
        for (int i = 0; i < 30 && !bChart; ++i)
        {
            ASSERT_TRUE(root().control("set CVEW 39"));
            Pause(500);
            bChart = get("CVEW") == CHART_VIEW;
        }
        ASSERT_TRUE(bChart) << root().output();
    }
    // MENU until the main menu is open (the express menu first where the view has one).
    void openMainMenu()
    {
        for (int i = 0; i < 3 && get("CMNU") != MAIN_MENU; ++i)
            tap(DKEY_MENU, 1000);
        ASSERT_EQ(MAIN_MENU, get("CMNU")) << root().output();
    }
    // The left edge of the highlighted tab's frame on the tab strip, -1 when none shows.
    static int tabFrame(const std::vector<COLOR>& p)
    {
        for (int x = 0; x < 800; ++x)
            if (At(p, x, 441) == Color(241)) return x;
        return -1;
    }
};
HostRoot* KeyRoads::s_pRoot = nullptr;
GpsLine* KeyRoads::s_pGps = nullptr;
KeyFifo* KeyRoads::s_pKeys = nullptr;
bool KeyRoads::s_bStarted = false;

// VIEW held 1.3 s opens the view-select menu, which stays open when VIEW comes back, over the
// view it was opened on. Right enters "Chart", Down twice and Right choose the chart/chart
// combination, which is shown. Held again and left with EXIT, the menu closes on that view.
TEST_F(KeyRoads, HoldingViewOpensTheViewSelectMenuWhichChoosesAViewAndExitCloses)
{
    hold(DKEY_VIEW, 1300);
    EXPECT_TRUE(is("CMNU", EXPRESS_MENU)) << root().output();
    EXPECT_EQ(CHART_VIEW, get("CVEW")) << "the release stepped the view";
    // "Views" with "Chart" highlighted and "System" below: the window at the top, centred.
    std::vector<COLOR> page =
        await("key_roads_view_select", [](const std::vector<COLOR>& p)
              { return ScreenPicture_nCount(p, Color(241), 190, 380, 610, 445) > 300; });
    EXPECT_GT(ScreenPicture_nCount(page, Color(241), 190, 380, 610, 445), 300) << "no highlighted row";
    EXPECT_EQ(CHART_VIEW, get("CVEW"));

    tap(DKEY_CURSOR_RIGHT, 1000);
    ASSERT_TRUE(is("CMNU", EXPRESS_SUB_MENU)) << root().output();
    (void)picture("key_roads_view_select_chart");
    tap(DKEY_CURSOR_DOWN, 400);
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_RIGHT, 1000);
    EXPECT_TRUE(is("CVEW", CHART_CHART_VIEW)) << root().output();
    EXPECT_TRUE(is("CMNU", NO_MENU));
    // Two charts side by side: the split line down the middle.
    page = await("key_roads_chart_chart",
                 [](const std::vector<COLOR>& p) { return At(p, 400, 100) == 0 && At(p, 400, 380) == 0; });
    EXPECT_EQ(0, At(page, 400, 100));
    EXPECT_EQ(0, At(page, 400, 380));

    hold(DKEY_VIEW, 1300);
    ASSERT_TRUE(is("CMNU", EXPRESS_MENU)) << root().output();
    tap(DKEY_EXIT, 1000);
    EXPECT_TRUE(is("CMNU", NO_MENU)) << root().output();
    EXPECT_EQ(CHART_CHART_VIEW, get("CVEW")) << "EXIT stepped the view";
    page = await("key_roads_view_select_closed", [](const std::vector<COLOR>& p)
                 { return ScreenPicture_nCount(p, Color(241), 190, 380, 610, 445) == 0; });
    EXPECT_EQ(0, ScreenPicture_nCount(page, Color(241), 190, 380, 610, 445));
}

// MENU on the chart/chart combination opens its express menu with "Active Pane" highlighted;
// Left makes the left pane active, which the picture shows undimmed while the right one dims;
// EXIT closes the menu.
TEST_F(KeyRoads, MenuOpensTheExpressMenuWhoseActivePaneLeftChangesAndExitCloses)
{
    ASSERT_TRUE(root().control("set CVEW 45"));
    ASSERT_TRUE(is("CVEW", CHART_CHART_VIEW));
    ASSERT_TRUE(root().control("set CVAS 3")); // the right pane active
    ASSERT_TRUE(is("CVAS", 3));
    tap(DKEY_MENU, 1000);
    ASSERT_TRUE(is("CMNU", EXPRESS_MENU)) << root().output();
    // Water in each pane, away from the menu, the boat's track and the readouts.
    const std::vector<COLOR> before = await("key_roads_express", [](const std::vector<COLOR>& p)
                                            { return At(p, 350, 150) != At(p, 750, 150); });
    ASSERT_NE(At(before, 350, 150), At(before, 750, 150)) << "one pane dimmed";
    tap(DKEY_CURSOR_LEFT, 1000);
    EXPECT_TRUE(is("CVAS", 2)) << root().output();
    const std::vector<COLOR> after = await("key_roads_express_left", [&](const std::vector<COLOR>& p)
                                           { return At(p, 350, 150) == At(before, 750, 150); });
    EXPECT_EQ(At(before, 750, 150), At(after, 350, 150)) << "the left pane is not shown active";
    EXPECT_EQ(At(before, 350, 150), At(after, 750, 150));
    tap(DKEY_EXIT, 1000);
    EXPECT_TRUE(is("CMNU", NO_MENU)) << root().output();
    EXPECT_EQ(CHART_CHART_VIEW, get("CVEW"));
}

// In the main menu Right and Left step the highlighted tab along the tab strip, and EXIT on
// the strip closes the menu.
TEST_F(KeyRoads, RightAndLeftStepTheMainMenuTabsAndExitCloses)
{
    ASSERT_NO_FATAL_FAILURE(openMainMenu());
    const std::vector<COLOR> first =
        await("key_roads_main_menu", [](const std::vector<COLOR>& p) { return tabFrame(p) >= 0; });
    const int x0 = tabFrame(first);
    ASSERT_GE(x0, 0) << "no highlighted tab";
    tap(DKEY_CURSOR_RIGHT);
    const std::vector<COLOR> next = await("key_roads_main_menu_right", [x0](const std::vector<COLOR>& p)
                                          { return tabFrame(p) >= 0 && tabFrame(p) != x0; });
    EXPECT_NE(x0, tabFrame(next)) << "Right kept the tab";
    tap(DKEY_CURSOR_LEFT);
    const std::vector<COLOR> back =
        await("key_roads_main_menu_left", [x0](const std::vector<COLOR>& p) { return tabFrame(p) == x0; });
    EXPECT_EQ(x0, tabFrame(back)) << "Left did not come back";
    EXPECT_EQ(MAIN_MENU, get("CMNU"));
    tap(DKEY_EXIT, 1000);
    EXPECT_TRUE(is("CMNU", NO_MENU)) << root().output();
    EXPECT_EQ(CHART_VIEW, get("CVEW"));
}

// A short Power opens the power menu on "Light"; Left dims the backlight a step and Right
// brightens it again, Down moves to "Night Mode", Power goes back to the first row and a second
// Power closes the menu.
TEST_F(KeyRoads, PowerOpensThePowerMenuWhoseRowsChooseAndChangeAndPowerCloses)
{
    auto shown = [](const std::vector<COLOR>& p) { return At(p, 780, 440) == Color(241); };
    auto second = [](const std::vector<COLOR>& p) { return At(p, 780, 380) == Color(241); };
    const long light = get("SBAK");
    ASSERT_GT(light, 0);
    tap(DKEY_POWER, 1000);
    std::vector<COLOR> page = await("key_roads_power_menu", shown);
    ASSERT_TRUE(shown(page)) << root().output();
    const std::string brightness =
        HostRoot_sReadFile(root().path("sys/class/backlight/pwm-backlight/brightness"));
    tap(DKEY_CURSOR_LEFT);
    EXPECT_TRUE(is("SBAK", light - 1)) << root().output();
    EXPECT_NE(brightness, HostRoot_sReadFile(root().path("sys/class/backlight/pwm-backlight/brightness")));
    tap(DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(is("SBAK", light));
    tap(DKEY_CURSOR_DOWN);
    page = await("key_roads_power_menu_night", second);
    EXPECT_TRUE(second(page) && !shown(page)) << "Down kept the first row";
    tap(DKEY_POWER);
    page = await("key_roads_power_menu_back", shown);
    EXPECT_TRUE(shown(page) && !second(page));
    tap(DKEY_POWER, 1000);
    page = await("key_roads_power_menu_closed", [&](const std::vector<COLOR>& p) { return !shown(p); });
    EXPECT_FALSE(shown(page)) << root().output();
    EXPECT_EQ(light, get("SBAK"));
}

// MARK stores a waypoint at the boat and says so on a note across the top.
TEST_F(KeyRoads, MarkStoresAWaypointAndSaysSo)
{
    const int before = HostRoot_nMarks(root());
    tap(DKEY_MARK, 300);
    const std::vector<COLOR> page = await("key_roads_mark", banner);
    EXPECT_TRUE(banner(page)) << "no note of the new waypoint";
    for (int i = 0; i < 50 && HostRoot_nMarks(root()) == before; ++i)
        Pause(100);
    EXPECT_EQ(before + 1, HostRoot_nMarks(root())) << root().output();
}

// Go To opens its menu; Right on "Nav Data" shows the list of waypoints under its header band,
// Down and Right on the stored mark start the navigation to it and close the menu. Go To then
// offers "Cancel Navigation" first: Right and Right on the confirmation end the navigation.
TEST_F(KeyRoads, GoToOpensItsListWhoseWaypointStartsTheNavigation)
{
    if (HostRoot_nMarks(root()) == 0)
    {
        tap(DKEY_MARK, 300);
        ASSERT_NO_FATAL_FAILURE(home());
    }
    ASSERT_GT(HostRoot_nMarks(root()), 0);
    tap(DKEY_GOTO, 1000);
    ASSERT_TRUE(is("CMNU", FLOATING_MENU)) << root().output();
    hold(DKEY_CURSOR_RIGHT, 300, 1200); // as a person holds it: the list is up before it comes back
    const COLOR band = Color(239);
    std::vector<COLOR> page =
        await("key_roads_goto_list", [&](const std::vector<COLOR>& p) { return At(p, 400, 470) == band; });
    EXPECT_EQ(band, At(page, 400, 470)) << "no waypoint list\n" << root().output();
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_RIGHT, 1000);
    EXPECT_TRUE(is("INIP", 1)) << root().output();
    EXPECT_TRUE(is("CMNU", NO_MENU));
    ASSERT_NO_FATAL_FAILURE(home());

    tap(DKEY_GOTO, 1000);
    ASSERT_TRUE(is("CMNU", FLOATING_MENU)) << root().output();
    tap(DKEY_CURSOR_RIGHT, 1200);
    tap(DKEY_CURSOR_RIGHT, 1200);
    EXPECT_TRUE(is("INIP", 0)) << root().output();
}

// INFO opens "Chart Info" with the boat's position in a grey box; EXIT closes it.
TEST_F(KeyRoads, InfoOpensChartInfoAndExitClosesIt)
{
    const size_t before = root().output().size();
    tap(DKEY_INFO, 500);
    EXPECT_TRUE(logged("nav info: dialog opened", before)) << root().output();
    const COLOR grey = Color(237), white = 0xFFFF;
    std::vector<COLOR> page = await("key_roads_info", [&](const std::vector<COLOR>& p)
                                    { return ScreenPicture_nCount(p, grey, 200, 150, 600, 330) > 5000; });
    EXPECT_GT(ScreenPicture_nCount(page, grey, 200, 150, 600, 330), 5000) << "no box";
    EXPECT_GT(ScreenPicture_nCount(page, white, 300, 230, 600, 300), 300) << "no position lines";
    tap(DKEY_EXIT, 1000);
    page = await("key_roads_info_closed", [&](const std::vector<COLOR>& p)
                 { return ScreenPicture_nCount(p, grey, 200, 150, 600, 330) == 0; });
    EXPECT_EQ(0, ScreenPicture_nCount(page, grey, 200, 150, 600, 330));
    EXPECT_EQ(CHART_VIEW, get("CVEW")) << "EXIT stepped the view";
}

// "Waypoints, Routes, Tracks" in the main menu's Nav tab opens the waypoint manager; Up reaches
// its options bar, Right opens the options ("New" highlighted), EXIT closes them and a second
// EXIT the window.
TEST_F(KeyRoads, TheWaypointManagersOptionsOpenFromItsBarAndExitLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openMainMenu());
    // The Nav tab is the first of the strip: its frame starts at the menu's edge, not after
    // the strip's band.
    bool bNav = false;
    for (int i = 0; i < 8 && !bNav; ++i)
    {
        const std::vector<COLOR> p =
            await("key_roads_tabs", [](const std::vector<COLOR>& q) { return tabFrame(q) >= 2; });
        bNav = tabFrame(p) >= 2 && At(p, tabFrame(p) - 2, 441) != Color(239);
        if (!bNav) tap(DKEY_CURSOR_RIGHT);
    }
    ASSERT_TRUE(bNav) << root().output();
    const size_t before = root().output().size();
    tap(DKEY_CURSOR_DOWN, 400);
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_RIGHT, 1200);
    ASSERT_TRUE(logged("waypoint manager: window opened", before)) << root().output();
    const COLOR lit = Color(236);
    auto bar = [&](const std::vector<COLOR>& p) { return At(p, 20, 25) == lit; };
    auto options = [&](const std::vector<COLOR>& p) { return At(p, 500, 368) == lit; };
    tap(DKEY_CURSOR_UP);
    std::vector<COLOR> page = await("key_roads_wptmgr_bar", bar);
    EXPECT_TRUE(bar(page)) << "the options bar is not highlighted";
    tap(DKEY_CURSOR_RIGHT, 1000);
    page = await("key_roads_wptmgr_options", options);
    EXPECT_TRUE(options(page)) << "no options";
    EXPECT_EQ(Color(238), At(page, 500, 340)) << "the second option's row";
    tap(DKEY_EXIT, 1000);
    page = await("key_roads_wptmgr_options_closed", [&](const std::vector<COLOR>& p) { return !options(p); });
    EXPECT_FALSE(options(page));
    EXPECT_TRUE(bar(page));
    tap(DKEY_EXIT, 1000);
    EXPECT_TRUE(logged("waypoint manager: window closed", before)) << root().output();
    EXPECT_TRUE(is("CMNU", NO_MENU));
}

// The start-up menu of a new unit (started without the disclaimer): MENU on the splash, then
// Right held 2 s on "Simulator" starts the simulator; the quick set-up that comes up while
// Right is still held gets none of that press, and its language stays English.
TEST(KeyRoadsStartup, RightHeldOnTheStartupMenuStartsTheSimulatorAndLeavesTheQuickSetupAlone)
{
    HostRoot root;
    HostStart how;
    how.seedNormalRunning = false;
    how.skipStartTimer = false;
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(HostRoot_bGet(root, "CVEW", 1, 60000)) << root.output(); // the splash
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(keys.tap(DKEY_MENU));
    ASSERT_TRUE(HostRoot_bGet(root, "CVEW", 2, 5000)) << root.output(); // the start-up menu
    (void)ScreenPicture_vTake(root, "key_roads_startup_menu");
    ASSERT_TRUE(keys.press(DKEY_CURSOR_RIGHT));
    Pause(2000);
    ASSERT_TRUE(keys.release(DKEY_CURSOR_RIGHT));
    EXPECT_TRUE(HostRoot_bGet(root, "CCST", 4)) << root.output(); // the simulator
    EXPECT_TRUE(HostRoot_bGet(root, "CMNU", QUICK_SETUP_MENU)) << root.output();
    (void)ScreenPicture_vTake(root, "key_roads_startup_quick_setup");
    EXPECT_EQ(0, HostRoot_lGet(root, "SLNG")) << "the held Right stepped the quick set-up's language";
}
} // namespace
