// A brand-new unit on a root laid out by scripts/simroot.sh, with no seeds and the chart
// disclaimer on, driven as its first owner drives it: keys through the key FIFO, a GPS
// receiver on the internal line, pictures of the shown page, store items through the control
// FIFO, and a power cycle on the same root.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 60000;
// Views by number, as the control FIFO reads them.
constexpr long CHART_VIEW = 39, NO_INFO_CHART_VIEW = 48, SNAPSHOT_VIEW = 155, PILOT_BOOK_VIEW = 49;
constexpr long QUICK_SETUP_MENU = 1;

COLOR Color(U32 index)
{
    return ScreenPicture_colStandard(index);
}
COLOR At(const std::vector<COLOR>& page, int x, int y)
{
    return ScreenPicture_colAt(page, x, y);
}

// A receiver with a fix off the Istrian coast, every second.
std::string Fix(int second)
{
    return GpsLine_sFix(second, "4510.0000", 'N', "01330.0000", 'E', 0.0);
}

class NewUnit : public ::testing::Test
{
  protected:
    HostRoot root;

    // Nothing seeded, nothing skipped: the unit's own start timer and disclaimer.
    bool startNew(const std::vector<std::string>& args = {})
    {
        HostStart how;
        how.seedNormalRunning = false;
        how.skipDisclaimer = false;
        how.skipStartTimer = false;
        return root.start(args, how);
    }
    void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Takes pictures until ok() holds for one (a minute at most); the last picture.
    template <class F> std::vector<COLOR> waitPicture(const std::string& name, F ok)
    {
        std::vector<COLOR> page;
        for (int i = 0; i < 600; ++i)
        {
            page = ScreenPicture_vTake(root, name);
            if (ok(page)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return page;
    }
    // The disclaimer (counting down to the shop demonstration on a new unit) and the key
    // that acknowledges it.
    void throughTheDisclaimer(KeyFifo& keys)
    {
        ASSERT_TRUE(HostRoot_bGet(root, "CVEW", 3, STARTED_MS)) << root.output();
        std::vector<COLOR> page = waitPicture("new_unit_disclaimer", [](const std::vector<COLOR>& p)
                                              { return At(p, 15, 240) == Color(76); });
        ASSERT_EQ(At(page, 15, 240), Color(76)) << root.output();
        tap(keys, DKEY_EXIT);
        ASSERT_TRUE(root.waitForLog("startup: system running", 20000)) << root.output();
    }
    // Started without the seeds and past the disclaimer; Quick Setup is left with EXIT.
    void startPastQuickSetup()
    {
        HostStart how;
        how.seedNormalRunning = false;
        ASSERT_TRUE(root.start({}, how));
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
        KeyFifo keys(root.root());
        ASSERT_TRUE(keys.ok());
        ASSERT_TRUE(HostRoot_bGet(root, "CMNU", QUICK_SETUP_MENU, 20000)) << root.output();
        tap(keys, DKEY_EXIT);
        ASSERT_TRUE(HostRoot_bGet(root, "SQCD", 1)) << root.output();
    }
    static bool quickSetupShown(const std::vector<COLOR>& p)
    {
        // Its title bar at the top and the notification along the bottom, where the
        // snapshot view has its title and its black area.
        return At(p, 580, 470) == Color(238) && At(p, 780, 10) == Color(237);
    }
    // The power menu's first row, selected, at the top right.
    static bool powerMenuShown(const std::vector<COLOR>& p) { return At(p, 780, 440) == Color(241); }
};

TEST_F(NewUnit, QuickSetupEndsWithExitOpensThePowerMenuAndThePowerCycleKeepsItDoneAndTheView)
{
    GpsLine gps(root, Fix);
    gps.start();
    ASSERT_TRUE(startNew());
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    throughTheDisclaimer(keys);

    // The first-boot quick set-up comes up over the view.
    ASSERT_TRUE(HostRoot_bGet(root, "CMNU", QUICK_SETUP_MENU, 20000)) << root.output();
    std::vector<COLOR> page = waitPicture("new_unit_quick_setup", quickSetupShown);
    ASSERT_TRUE(quickSetupShown(page)) << root.output();
    // Beside its title bar (the window is 418 wide, centred: x 190 to 609) no title of the view
    // under it shows: the strip to the screen's right edge is of one colour.
    int letters = 0;
    for (int y = 441; y < 480; ++y)
        for (int x = 615; x < 800; ++x)
            letters += At(page, x, y) != At(page, 799, 479);
    EXPECT_EQ(letters, 0) << "a stray title beside the quick set-up";
    EXPECT_EQ(HostRoot_lGet(root, "SQCD"), 0);
    EXPECT_EQ(HostRoot_lGet(root, "SRDF"), 1);

    // Exit leaves it, and the unit records it as done.
    tap(keys, DKEY_EXIT);
    EXPECT_TRUE(HostRoot_bGet(root, "SQCD", 1)) << root.output();
    EXPECT_TRUE(HostRoot_bGet(root, "SRDF", 0));
    EXPECT_TRUE(HostRoot_bGet(root, "CMNU", 0));
    const std::vector<COLOR> snapshot = waitPicture(
        "new_unit_after_quick_setup", [](const std::vector<COLOR>& p) { return !quickSetupShown(p); });
    EXPECT_FALSE(quickSetupShown(snapshot));

    // A short Power press opens the power menu; a second one closes it.
    tap(keys, DKEY_POWER);
    page = waitPicture("new_unit_power_menu", powerMenuShown);
    EXPECT_TRUE(powerMenuShown(page)) << root.output();
    tap(keys, DKEY_POWER);
    page = waitPicture("new_unit_power_menu_closed",
                       [](const std::vector<COLOR>& p) { return !powerMenuShown(p); });
    EXPECT_FALSE(powerMenuShown(page));

    // With the fix the chart views come; VIEW steps to the chart without data boxes.
    long view = -1;
    for (int i = 0; i < 60 && view != NO_INFO_CHART_VIEW; ++i)
    {
        tap(keys, DKEY_VIEW);
        view = HostRoot_lGet(root, "CVEW");
        if (view == SNAPSHOT_VIEW) std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ASSERT_EQ(view, NO_INFO_CHART_VIEW) << root.output();
    page = waitPicture("new_unit_chart", [&snapshot](const std::vector<COLOR>& p)
                       { return At(p, 135, 240) != At(snapshot, 135, 240); });
    EXPECT_NE(At(page, 135, 240), At(snapshot, 135, 240)) << "the chart, not the snapshot view";

    ASSERT_TRUE(root.control("shutdown"));
    ASSERT_EQ(root.waitExit(20000), 10) << root.output();

    // Powered on again: the disclaimer, no quick set-up, and the chart view of the power-off
    // once the chart views are there.
    ASSERT_TRUE(startNew());
    KeyFifo again(root.root());
    ASSERT_TRUE(again.ok());
    throughTheDisclaimer(again);
    EXPECT_TRUE(HostRoot_bGet(root, "CVEW", NO_INFO_CHART_VIEW, STARTED_MS)) << root.output();
    EXPECT_EQ(HostRoot_lGet(root, "SQCD"), 1);
    EXPECT_EQ(HostRoot_lGet(root, "CMNU"), 0) << "no quick set-up";
    page = waitPicture("new_unit_restarted_chart", [&snapshot](const std::vector<COLOR>& p)
                       { return At(p, 135, 240) != At(snapshot, 135, 240); });
    EXPECT_NE(At(page, 135, 240), At(snapshot, 135, 240));
    EXPECT_FALSE(quickSetupShown(page));
    ASSERT_TRUE(root.control("shutdown"));
    EXPECT_EQ(root.waitExit(20000), 10);
}

// A new unit restores its factory defaults at the first start, and they keep the chart and
// pilot-book view switched off: it is skipped until the owner switches it on.
TEST_F(NewUnit, ThePilotBookViewIsOffUntilSwitchedOnAndThenShowsTheCard)
{
    GpsLine gps(root, Fix);
    gps.start();
    const std::string pb = root.path("dev/mmcblk2p1/VUVEDAVA/CHARTS/PB");
    for (size_t i = 1; i <= pb.size(); ++i)
        if (i == pb.size() || pb[i] == '/') (void)mkdir(pb.substr(0, i).c_str(), 0777);
    ASSERT_TRUE(
        HostRoot_bWriteFile(pb + "/INDEX.PBP", "<H1>Costa Verde</H1><P>Approaches and harbours.</P>"));
    ASSERT_NO_FATAL_FAILURE(startPastQuickSetup());
    ASSERT_TRUE(root.waitForLog("CSD1 to TRUE", STARTED_MS)) << root.output();
    // The card is announced again until the navigation task, which adds the view, has heard it.
    bool bPilotBook = false;
    for (int i = 0; i < 5 && !bPilotBook; ++i)
    {
        ASSERT_TRUE(root.control("set CSD1 0"));
        ASSERT_TRUE(root.control("set CSD1 1"));
        bPilotBook = HostRoot_bGet(root, "IPPB", 1, 5000);
    }
    ASSERT_TRUE(bPilotBook) << root.output();

    EXPECT_EQ(HostRoot_lGet(root, "SVCH"), 0);
    ASSERT_TRUE(root.control("set CVEW 49"));
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CVEW") != PILOT_BOOK_VIEW; }, 5000));

    ASSERT_TRUE(root.control("set SVCH 1"));
    bool bShown = false;
    for (int i = 0; i < 10 && !bShown; ++i)
    {
        ASSERT_TRUE(root.control("set CVEW 49"));
        bShown = HostRoot_bGet(root, "CVEW", PILOT_BOOK_VIEW, 1500);
    }
    ASSERT_TRUE(bShown) << root.output();
    // The page's background fills the right pane.
    const std::vector<COLOR> page = waitPicture("new_unit_pilot_book", [](const std::vector<COLOR>& p)
                                                { return At(p, 600, 300) == Color(238); });
    EXPECT_EQ(At(page, 600, 300), Color(238)) << root.output();
}

// With the digital readouts switched on, the chart view of a new unit shows its default column:
// the time and the position boxes (slots 3 and 4) come from their renderers, with the column's
// edge beside them and the fix's position in white. When the fix ends the time box goes, and
// its cell keeps the column's background: the chart does not show through the column.
TEST_F(NewUnit, DigitalReadoutsOnShowTheDefaultColumnWhoseTimeBoxLeavesItsBackgroundWithTheFix)
{
    std::atomic<bool> bFix{true};
    GpsLine gps(root, [&](int s) { return bFix ? Fix(s) : std::string(); });
    gps.start();
    ASSERT_NO_FATAL_FAILURE(startPastQuickSetup());
    EXPECT_EQ(HostRoot_lGet(root, "SDBO"), 1) << "a new unit's readouts are the overlay";
    ASSERT_TRUE(root.control("set SDBO 2"));
    auto white = [](const std::vector<COLOR>& p, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 3; x <= 154; ++x)
                n += At(p, x, y) == 0xFFFF;
        return n;
    };
    // The chart view is asked for again until it stays: it is there once the fix has come.
    std::vector<COLOR> page;
    for (int i = 0; i < 120; ++i)
    {
        if (HostRoot_lGet(root, "CVEW") != CHART_VIEW)
        {
            ASSERT_TRUE(root.control("set CVEW 39"));
        }
        page = ScreenPicture_vTake(root, "new_unit_column");
        if (HostRoot_lGet(root, "CVEW") == CHART_VIEW && white(page, 100, 185) > 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_EQ(HostRoot_lGet(root, "CVEW"), CHART_VIEW) << root.output();
    EXPECT_EQ(At(page, 159, 240), Color(239)) << "the time box's edge";
    EXPECT_EQ(At(page, 159, 140), Color(239)) << "the position box's edge";
    EXPECT_GT(white(page, 100, 185), 200) << "the position";
    EXPECT_GT(white(page, 195, 280), 100) << "the time";

    // The receiver falls silent: the time is no longer valid and its box is withdrawn.
    bFix = false;
    for (int i = 0; i < 120 && white(page, 195, 280) > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        page = ScreenPicture_vTake(root, "new_unit_column_without_fix");
    }
    ASSERT_EQ(white(page, 195, 280), 0) << root.output();
    for (const int x : {5, 80, 150})
        EXPECT_EQ(At(page, x, 240), Color(238)) << x << ": the column's background where the time was";
    EXPECT_EQ(At(page, 159, 240), Color(239)) << "the time box's edge";
}
} // namespace
