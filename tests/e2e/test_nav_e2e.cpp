// The navigation task in the whole program on a host root: a receiver on the internal line
// reports a boat moving north, the current track grows in its log file, a short Mark stores a
// waypoint and holding GoTo stores a man-overboard point, each in its own waypoint file.
#include "support/ais_sentence.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/pty.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <memory>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <cstring>
#include <dirent.h>

namespace
{
constexpr int STARTED_MS = 20000;

// RMC and GGA of a boat 1/1000 minute further north each second (about 2 m/s).
std::string Fix(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "%02d%07.4f", 45, 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// The record file of a directory whose record starts with the status byte kind (names are
// slot numbers; other files are skipped).
std::string RecordOfKind(const std::string& dir, int kind)
{
    std::string found;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string path = dir + "/" + e->d_name;
            if (e->d_name[0] == '.' || std::strchr(e->d_name, '.')) continue;
            const std::string bytes = HostRoot_sReadFile(path);
            if (bytes.size() == 36 && (bytes[8] & 0x3F) == kind) found = path;
        }
        closedir(d);
    }
    return found;
}

template <class F> bool WaitFor(F ok, int ms)
{
    for (int t = 0; t < ms; t += 100)
    {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ok();
}

// Feeds the fixes of a boat moving north on the internal receiver's line until it goes.
class Receiver : public GpsLine
{
  public:
    explicit Receiver(const HostRoot& root) : GpsLine(root, Fix) {}
};

// Starts the unit with the seed lines while the receiver feeds it, waits for its first track
// point and shows the chart view (it exists from the first fix on; the unit starts on another).
// The chart view with the boat on it; the settings seeded, or, on a new unit (no seeds, through
// the disclaimer and the quick set-up), set once it runs.
::testing::AssertionResult StartInChartView(HostRoot& root, const std::vector<std::string>& seeds,
                                            bool bNewUnit = false)
{
    HostStart how;
    how.extraSeeds = seeds;
    if (bNewUnit ? !HostRoot_bStartNewUnit(root, seeds) : !root.start({}, how))
        return ::testing::AssertionFailure() << "not started\n" << root.output();
    if (!root.waitForLog("startup: system running", STARTED_MS) ||
        !WaitFor([&] { return FileSize(root.dataDir() + "/cr_track/track.2") >= 10 + 6; }, 40000) ||
        !root.control("set CVEW 39") || !root.waitForLog("control: set CVEW = 39"))
        return ::testing::AssertionFailure() << root.output();
    return ::testing::AssertionSuccess();
}

// Takes pictures until one passes the test (15 s at most); the last one is left in page.
template <class F> bool AwaitPicture(HostRoot& root, const std::string& name, F ok, std::vector<COLOR>& page)
{
    return WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, name);
            return !page.empty() && ok(page);
        },
        15000);
}

// Takes pictures until at least min pixels within 8 pixels of the pane's centre (400, 240),
// where the boat sits, pass the test, and the water away from it (200, 260) passes its own (a
// pane whose charts are still loading is black); the last picture.
template <class F, class W>
std::vector<COLOR> AwaitBoatPixels(HostRoot& root, const std::string& name, F pixel, int min, W water)
{
    auto count = [&](const std::vector<COLOR>& page)
    {
        int n = 0;
        for (int y = 232; y <= 248; ++y)
            for (int x = 392; x <= 408; ++x)
                n += !page.empty() && pixel(ScreenPicture_colAt(page, x, y));
        return n;
    };
    std::vector<COLOR> page;
    EXPECT_TRUE(AwaitPicture(
        root, name,
        [&](const std::vector<COLOR>& p)
        { return count(p) >= min && water(ScreenPicture_colAt(p, 200, 260)); },
        page))
        << count(page) << " boat pixels\n"
        << root.output();
    return page;
}

TEST(NavE2e, TrackLogGrowsAndHoldingGoToStoresTheManOverboardPoint)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();

    // A 10-byte base, then one 6-byte record per point.
    const std::string log = root.dataDir() + "/cr_track/track.2";
    EXPECT_TRUE(WaitFor([&] { return FileSize(log) >= 10 + 2 * 6; }, 40000)) << root.output();
    const long size = FileSize(log);
    EXPECT_EQ(0, (size - 10) % 6) << size;

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // A short Mark stores a waypoint at the boat under the first default name.
    ASSERT_TRUE(keys.tap(DKEY_MARK));
    // The waypoint file of the first record of the kind, once one is written.
    auto awaitRecord = [&](int kind)
    {
        std::string file;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                file = RecordOfKind(root.dataDir() + "/wpts", kind);
                return !file.empty();
            },
            10000))
            << root.output();
        return file;
    };
    const std::string mark = awaitRecord(1);
    EXPECT_NE(std::string::npos, HostRoot_sReadFile(mark).find("WP001")) << root.output();
    ASSERT_TRUE(keys.press(DKEY_GOTO));
    const std::string wpt = awaitRecord(3);
    ASSERT_TRUE(keys.release(DKEY_GOTO));
    const std::string bytes = HostRoot_sReadFile(wpt);
    ASSERT_EQ(36u, bytes.size());
    EXPECT_EQ(30, bytes[9]); // the man-overboard icon
}
} // namespace

namespace
{
// Once the receiver has a fix the chart view is there and the boat sits at its centre.
TEST(NavE2e, AFixPutsTheBoatAtTheCentreOfTheChartView)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SDBO 0"})); // no data-box column
    const COLOR sea = ScreenPicture_colStandard(100);
    // The boat symbol's black outline within 8 pixels of the pane's centre (400, 240).
    const std::vector<COLOR> page = AwaitBoatPixels(
        root, "nav_chart_view_boat", [](COLOR c) { return c == 0; }, 20, [&](COLOR c) { return c == sea; });
    // Open sea away from the boat, off the grid that a view without charts shows (a latitude
    // line runs through the boat at 45 deg 30') and below the "No Chart" box at the upper right.
    for (const auto& at : {std::make_pair(20, 20), std::make_pair(780, 440), std::make_pair(200, 260)})
        EXPECT_EQ(sea, ScreenPicture_colAt(page, at.first, at.second)) << at.first << "," << at.second;
}
} // namespace

namespace
{
// In the chart view Zoom In steps the chart scale one finer, and the setting survives a restart.
TEST(NavE2e, ZoomInInTheChartViewStepsTheScaleAndItIsKept)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SNCS 17"}));
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto scale = [&] { return (int)HostRoot_lGet(root, "SNCS"); };
    // The keys follow the view change: tap until the task has them, once per change seen.
    int value = 17;
    for (int i = 0; i < 15 && value == 17; ++i)
    {
        ASSERT_TRUE(keys.tap(DKEY_ZOOM_IN));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int k = 0; k < 4 && value == 17; ++k)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            value = scale();
        }
    }
    EXPECT_EQ(16, value) << root.output();
    ASSERT_TRUE(root.control("shutdown"));
    EXPECT_EQ(10, root.waitExit());
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.control("get SNCS"));
    EXPECT_TRUE(root.waitForLog("control: SNCS = 16")) << root.output();
}
} // namespace

namespace
{
// An AIS receiver alone on the external line (ttyO3), beside the internal receiver's fixes:
// for a minute it is never taken for a GPS receiver (no receiver queries, set-up frames or
// rate sentences reach it), its targets are decoded and drawn, and on a new unit (the factory
// limits) the one 0.4 nautical miles ahead is drawn as alarmed.
TEST(NavE2e, AisReceiverAloneOnItsLineGetsNoReceiverFramesAndItsCloseTargetIsAlarmed)
{
    HostRoot root;
    Receiver gps(root);
    Pty ais(root.path("dev/ttyO3"));
    gps.start();
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SAIS 1"}; // no data-box column; AIS reception on
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    // The boat starts at 45 30.0 N 122 40.0 W heading north at 4 knots: one stationary target
    // 0.4 nautical miles ahead, one 0.8 to the east.
    const std::string targets =
        AisLine(AisType1(244000001, 45.5 + 0.4 / 60, -122.0 - 40.0 / 60, 0.0, 0.0)) +
        AisLine(AisType1(244000002, 45.5, -122.0 - 40.0 / 60 + 0.8 / 60 / 0.70091, 0.0, 0.0));
    // The run's one rate set-up of the external line comes before anything was heard there.
    for (int i = 0; i < 20 && root.output().find("NMEA: port 6 carries AIS") == std::string::npos; ++i)
    {
        ais.Write(targets);
        (void)ais.Read(65536, 500);
    }
    ASSERT_NE(std::string::npos, root.output().find("NMEA: port 6 carries AIS")) << root.output();
    (void)ais.Read(65536, 500);
    std::string heard;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    {
        ais.Write(targets);
        heard += ais.Read(4096, 1000);
    }
    EXPECT_EQ(std::string::npos, heard.find("$PUBX")) << heard;
    EXPECT_EQ(std::string::npos, heard.find("$PSRF")) << heard;
    EXPECT_EQ(std::string::npos, heard.find("\xB5\x62")) << "UBX frames";
    EXPECT_EQ(std::string::npos, root.output().find("plain NMEA talker")) << root.output();

    ASSERT_TRUE(root.control("set CVEW 39"));
    ASSERT_TRUE(root.waitForLog("control: set CVEW = 39")) << root.output();
    // Unknown ships: pink when normal, red when alarmed (within a step of each channel).
    auto count = [](const std::vector<COLOR>& page, int r5, int g6, int b5)
    {
        return (int)std::count_if(page.begin(), page.end(),
                                  [&](COLOR c)
                                  {
                                      return std::abs((c >> 11) - r5) <= 1 &&
                                             std::abs(((c >> 5) & 63) - g6) <= 2 &&
                                             std::abs((c & 31) - b5) <= 1;
                                  });
    };
    auto pink = [&](const std::vector<COLOR>& page) { return count(page, 31, 32, 31); };
    auto red = [&](const std::vector<COLOR>& page) { return count(page, 31, 0, 0); };
    std::vector<COLOR> page;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            ais.Write(targets);
            page = ScreenPicture_vTake(root, "nav_chart_view_ais_targets");
            return pink(page) >= 20 && red(page) >= 20;
        },
        10000))
        << "normal " << pink(page) << ", alarmed " << red(page) << "\n"
        << root.output();
}
} // namespace

namespace
{
// With the data boxes on, the chart view has the column along its left edge: the course and
// the voltage in their boxes, the sea right of it.
TEST(NavE2e, WithDataBoxesOnTheChartViewShowsTheColumn)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SDBO 2"}));
    const COLOR box = ScreenPicture_colStandard(238), edge = ScreenPicture_colStandard(239);
    const std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "nav_chart_view_column", 158, 430, edge);
    EXPECT_EQ(ScreenPicture_colAt(page, 158, 430), edge) << "the edge of the course box";
    EXPECT_EQ(ScreenPicture_colAt(page, 157, 400), box) << "the course box";
    EXPECT_EQ(ScreenPicture_colAt(page, 157, 300), box) << "the voltage box";
    EXPECT_EQ(ScreenPicture_colAt(page, 300, 100), ScreenPicture_colStandard(100)) << "the sea";
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
} // namespace

namespace
{
// The edit dialogs as a new user finds them, in advanced mode with two marks made while the
// boat moves north: the express menu's "Cursor To Waypoint" opens the waypoint list (layer
// 304, titled "Cursor To"); Right on its Sort By row orders it by time (SNWS 1); Down and Right
// move the cursor onto the newer mark and the list goes. From the main menu's Nav tab, "Saved
// Tracks Defaults" and the current track's "Appearance" draw their dialogs.
TEST(NavE2e, CursorToWaypointAndTheTrackDialogsOpenFromTheMenus)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SDBO 0", "set SUSR 2"}));
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto tap = [&](DKEY_ID key, int afterMs = 400)
    {
        ASSERT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + afterMs));
    };
    auto get = [&](const std::string& id) { return HostRoot_lGet(root, id); };
    // Two marks, some metres apart (a mark where one stands is refused).
    auto countMarks = [&] { return HostRoot_nMarks(root); };
    for (int i = 0; i < 8 && countMarks() < 2; ++i)
        tap(DKEY_MARK, 4000);
    // The newer mark's position, from the waypoint files (record after an 8-byte header).
    long newestY = 0;
    U32 newestTime = 0;
    int marks = 0;
    if (DIR* d = opendir((root.dataDir() + "/wpts").c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string bytes = HostRoot_sReadFile(root.dataDir() + "/wpts/" + e->d_name);
            if (e->d_name[0] == '.' || bytes.size() != 36 || (bytes[8] & 0x3F) != 1) continue;
            ++marks;
            U32 t = 0;
            S32 y = 0;
            std::memcpy(&t, bytes.data() + 12, 4);
            std::memcpy(&y, bytes.data() + 20, 4);
            if (t >= newestTime) newestTime = t, newestY = y;
        }
        closedir(d);
    }
    ASSERT_EQ(2, marks) << root.output();

    // MENU opens the express menu once the view's items are filed: "Cursor To Waypoint" first.
    for (int i = 0; i < 20 && get("CMNU") != EXPRESS_MENU; ++i)
    {
        if (get("CMNU") != NO_MENU) tap(DKEY_EXIT);
        tap(DKEY_MENU, 800);
    }
    ASSERT_EQ(EXPRESS_MENU, get("CMNU")) << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    tap(DKEY_CURSOR_RIGHT);
    // The list: its header band (entry 239) and the Sort By row's gold frame, centred.
    const COLOR band = ScreenPicture_colStandard(239), gold = ScreenPicture_colStandard(241);
    std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "navedit_cursor_to_waypoint", 220, 470, band);
    EXPECT_EQ(band, ScreenPicture_colAt(page, 220, 470)) << root.output();
    EXPECT_EQ(gold, ScreenPicture_colAt(page, 300, 387));
    tap(DKEY_CURSOR_RIGHT);
    EXPECT_EQ(1, get("SNWS"));
    tap(DKEY_CURSOR_DOWN, 700);
    (void)ScreenPicture_vTake(root, "navedit_cursor_to_waypoint_by_time");
    tap(DKEY_CURSOR_RIGHT, 1000);
    EXPECT_EQ(newestY, get("ICLT"));
    EXPECT_EQ(1, get("ICAC"));
    page = ScreenPicture_vTake(root, "navedit_cursor_moved");
    EXPECT_NE(band, ScreenPicture_colAt(page, 220, 470)) << "the list is gone";

    // The main menu: EXIT, then MENU twice (the express menu, then the main one) on its first
    // tab; Right to the Nav tab, Down to "Saved Tracks Defaults".
    tap(DKEY_EXIT, 800);
    for (int i = 0; i < 20 && get("CMNU") != MAIN_MENU; ++i)
    {
        tap(DKEY_MENU, 800);
        if (get("CMNU") == EXPRESS_MENU) tap(DKEY_MENU, 800);
    }
    ASSERT_EQ(MAIN_MENU, get("CMNU")) << root.output();
    tap(DKEY_CURSOR_RIGHT, 800);
    for (int i = 0; i < 4; ++i)
        tap(DKEY_CURSOR_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    tap(DKEY_CURSOR_RIGHT);
    // The defaults dialog: its black frame at its left edge, three rows down to y 186.
    const COLOR black = ScreenPicture_colStandard(32);
    page = ScreenPicture_vWaitFor(root, "navedit_saved_tracks_defaults", 195, 250, black);
    EXPECT_EQ(black, ScreenPicture_colAt(page, 195, 250)) << root.output();
    EXPECT_EQ(band, ScreenPicture_colAt(page, 300, 380)) << "the title bar";
    // EXIT closes it unchanged; Up to "Current Track", its list, "Appearance".
    tap(DKEY_EXIT, 800);
    for (int i = 0; i < 3; ++i)
        tap(DKEY_CURSOR_UP);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    tap(DKEY_CURSOR_RIGHT, 800);
    for (int i = 0; i < 2; ++i)
        tap(DKEY_CURSOR_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    tap(DKEY_CURSOR_RIGHT);
    // The current-track dialog: four rows, its frame down to y 132.
    page = ScreenPicture_vWaitFor(root, "navedit_current_track_appearance", 195, 140, black);
    EXPECT_EQ(black, ScreenPicture_colAt(page, 195, 140)) << root.output();
    EXPECT_EQ(band, ScreenPicture_colAt(page, 300, 380));
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
} // namespace

namespace
{
// In Night Mode (the black background) the boat symbol is drawn in the light line colour, so
// it stands out from the dark night chart around it.
TEST(NavE2e, InNightModeTheBoatStandsOutFromTheChart)
{
    HostRoot root;
    Receiver gps(root);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SDBO 0", "set SPAL 3"}, true)); // as a new unit
    // Light pixels (each channel at least three quarters up) within 8 pixels of the centre.
    (void)AwaitBoatPixels(
        root, "nav_chart_view_boat_night",
        [](COLOR c) { return (c >> 11) >= 24 && ((c >> 5) & 63) >= 48 && (c & 31) >= 24; }, 60,
        [](COLOR c) { return c != 0; });
}
} // namespace

namespace
{
// Keys as a person presses them, with a pause after each.
struct Presser
{
    KeyFifo& keys;
    void tap(DKEY_ID key, int afterMs = 600)
    {
        EXPECT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    }
    void hold(DKEY_ID key, int ms, int afterMs = 600)
    {
        EXPECT_TRUE(keys.press(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        EXPECT_TRUE(keys.release(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    }
};

// A unit in its chart view with the receiver feeding it and the keypad ready.
struct ChartUnit
{
    HostRoot root;
    Receiver gps{root};
    std::unique_ptr<KeyFifo> fifo;
    std::unique_ptr<Presser> keys;
    ::testing::AssertionResult start(const std::vector<std::string>& seeds, bool bNewUnit = false)
    {
        gps.start();
        const ::testing::AssertionResult started = StartInChartView(root, seeds, bNewUnit);
        if (!started) return started;
        fifo = std::make_unique<KeyFifo>(root.root());
        keys = std::make_unique<Presser>(Presser{*fifo});
        return fifo->ok() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no key FIFO";
    }
    // Two marks stored, an orderly shutdown and a new start, running again (the keypad is
    // given back: a test opens its own).
    ::testing::AssertionResult restartWithMarks();
};

::testing::AssertionResult ChartUnit::restartWithMarks()
{
    for (int i = 0; i < 8 && HostRoot_nMarks(root) < 2; ++i)
        keys->tap(DKEY_MARK, 4000);
    if (HostRoot_nMarks(root) != 2) return ::testing::AssertionFailure() << "no two marks\n" << root.output();
    keys.reset();
    fifo.reset();
    if (!root.control("shutdown") || root.waitExit(20000) != 10)
        return ::testing::AssertionFailure() << "no orderly shutdown\n" << root.output();
    if (!root.start() || !root.waitForLog("startup: system running", STARTED_MS))
        return ::testing::AssertionFailure() << "not started again\n" << root.output();
    return ::testing::AssertionSuccess();
}

// True when an alarm banner (its fill, colour entry 241) is on the screen now.
bool Banner(HostRoot& root, const std::string& name)
{
    const COLOR fill = ScreenPicture_colStandard(241);
    const std::vector<COLOR> page = ScreenPicture_vTake(root, name);
    return std::count(page.begin(), page.end(), fill) >= 100;
}

// Waits until no alarm banner is on the screen: a banner takes every key.
bool AwaitNoBanner(HostRoot& root)
{
    const COLOR fill = ScreenPicture_colStandard(241);
    std::vector<COLOR> page;
    return AwaitPicture(
        root, "nav_no_banner",
        [&](const std::vector<COLOR>& p) { return std::count(p.begin(), p.end(), fill) < 100; }, page);
}

// The times the output holds text.
int LogCount(HostRoot& root, const std::string& text)
{
    const std::string out = root.output();
    int n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++n;
    return n;
}

// Moves the cursor off the boat and goes to it with Go To, "GoTo Position"; true once the unit
// navigates.
bool GoToTheCursor(HostRoot& root, Presser& p)
{
    for (int i = 0; i < 5 && HostRoot_lGet(root, "INIP") != 1; ++i)
    {
        if (HostRoot_lGet(root, "CMNU") != NO_MENU) p.tap(DKEY_EXIT, 800);
        p.hold(DKEY_CURSOR_RIGHT, 600);
        p.tap(DKEY_GOTO, 1000);
        p.tap(DKEY_CURSOR_RIGHT, 1000);
    }
    return HostRoot_bGet(root, "INIP", 1);
}

// Opens the Go To menu. A banner that comes up just after the last one went (an alarm of the
// new navigation) takes the press to acknowledge it: then the press is repeated.
bool OpenGoToMenu(HostRoot& root, Presser& p)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!AwaitNoBanner(root)) return false;
        p.tap(DKEY_GOTO, 600);
        if (HostRoot_bGet(root, "CMNU", FLOATING_MENU, 4000)) return true;
    }
    return false;
}

// The position column of the cursor bar (the bar's first column after the cursor icon, with
// the data boxes off), as its pixels.
std::vector<COLOR> CursorPositionColumn(const std::vector<COLOR>& page)
{
    std::vector<COLOR> column;
    for (int y = 425; y < 479; ++y)
        for (int x = 45; x < 297; ++x)
            column.push_back(ScreenPicture_colAt(page, x, y));
    return column;
}

// A new unit's cursor bar shows the cursor's position in the format chosen for positions:
// degrees and minutes first (the default), then degrees and then seconds once each is set.
TEST(NavE2e, TheCursorBarShowsThePositionInTheFormatSet)
{
    ChartUnit unit;
    ASSERT_TRUE(unit.start({"set SDBO 0"}, true)); // as a new unit
    HostRoot& root = unit.root;
    EXPECT_EQ(6, HostRoot_lGet(root, "SIPF"));
    unit.keys->hold(DKEY_CURSOR_RIGHT, 600);
    ASSERT_TRUE(HostRoot_bGet(root, "ICAC", 1)) << root.output();
    std::vector<std::vector<COLOR>> seen;
    for (int format : {6, 5, 7})
    {
        SCOPED_TRACE(format);
        ASSERT_TRUE(root.control("set SIPF " + std::to_string(format)));
        ASSERT_TRUE(root.waitForLog("control: set SIPF = " + std::to_string(format)));
        // The bar is drawn anew at the next refresh: wait for a column of the bar's fill with
        // a text in it unlike the other formats' texts.
        const COLOR fill = ScreenPicture_colStandard(238);
        std::vector<COLOR> page, column;
        const bool drawn = WaitFor(
            [&]
            {
                page = ScreenPicture_vTake(root, "nav_cursor_bar_format_" + std::to_string(format));
                column = CursorPositionColumn(page);
                const size_t text =
                    (size_t)std::count_if(column.begin(), column.end(), [&](COLOR c) { return c != fill; });
                return !page.empty() && text > 200 && text < column.size() / 2 &&
                       std::find(seen.begin(), seen.end(), column) == seen.end();
            },
            15000);
        EXPECT_TRUE(drawn) << "the position column looks as in another format";
        seen.push_back(column);
    }
    EXPECT_EQ(root.output().find("setting SIPF"), std::string::npos) << root.output();
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}

// A unit without a trolling-motor autopilot (nothing publishes IPNE) offers "Cancel
// Navigation" in the Go To menu, below "GoTo Position": Right on it, then Yes on the
// confirmation, ends the navigation.
TEST(NavE2e, TheGoToMenuOffersCancelNavigationWithoutAnAutopilot)
{
    ChartUnit unit;
    ASSERT_TRUE(unit.start({"set SDBO 0"}, true)); // as a new unit
    HostRoot& root = unit.root;
    Presser& p = *unit.keys;
    ASSERT_TRUE(GoToTheCursor(root, p)) << root.output();
    ASSERT_TRUE(OpenGoToMenu(root, p)) << root.output();
    // "GoTo Position" first, "Cancel Navigation" below it.
    p.tap(DKEY_CURSOR_DOWN, 800);
    (void)ScreenPicture_vTake(root, "nav_goto_menu_navigating");
    p.tap(DKEY_CURSOR_RIGHT, 1200);
    (void)ScreenPicture_vTake(root, "nav_goto_cancel_confirm");
    p.tap(DKEY_CURSOR_RIGHT, 1200);
    EXPECT_TRUE(HostRoot_bGet(root, "INIP", 0)) << root.output();
}
} // namespace

namespace
{
// Mark marks on its release. When an alarm banner comes up while Mark is held (a drift alarm:
// a 1 m circle round a boat doing 2 m/s), the banner takes every key, presses only, from then
// on: the release of that press reaches nobody and no waypoint is stored. The banner stays
// until the next key, which acknowledges it, and a Mark after that marks.
TEST(NavE2e, AMarkHeldWhileAnAlarmBannerComesUpMarksNothingAndTheNextKeyAcknowledgesIt)
{
    ChartUnit unit;
    ASSERT_TRUE(unit.start({"set SDBO 0"}));
    HostRoot& root = unit.root;
    KeyFifo& keys = *unit.fifo;
    auto banner = [&] { return Banner(root, "nav_mark_under_banner"); };
    bool caught = false;
    for (int attempt = 0; attempt < 6 && !caught; ++attempt)
    {
        ASSERT_TRUE(root.control("set CNDA 0"));
        ASSERT_TRUE(AwaitNoBanner(root)) << root.output();
        const int before = HostRoot_nMarks(root);
        const auto pressed = std::chrono::steady_clock::now();
        ASSERT_TRUE(keys.press(DKEY_MARK));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(root.control("set CNDA 1065353216")); // 1.0 m
        bool up = false;
        while (!up && std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(1200))
            up = banner();
        ASSERT_TRUE(keys.release(DKEY_MARK));
        if (!up)
        {
            // Too slow this time: the press marked normally; take the banner away and try again.
            (void)WaitFor(banner, 5000);
            unit.keys->tap(DKEY_EXIT, 800);
            continue;
        }
        caught = true;
        // A mark would be stored within this time (a released Mark stores it at once).
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        EXPECT_EQ(before, HostRoot_nMarks(root)) << root.output();
        EXPECT_TRUE(banner()) << "the banner went without a key";
        const std::string acknowledged = "alarm: key 0x8 acknowledges alarm";
        const int acknowledgedBefore = LogCount(root, acknowledged);
        unit.keys->tap(DKEY_EXIT, 800);
        EXPECT_TRUE(WaitFor([&] { return LogCount(root, acknowledged) == acknowledgedBefore + 1; }, 5000))
            << root.output();
        ASSERT_TRUE(root.control("set CNDA 0"));
        ASSERT_TRUE(AwaitNoBanner(root)) << root.output();
        unit.keys->tap(DKEY_MARK, 800);
        EXPECT_TRUE(WaitFor([&] { return HostRoot_nMarks(root) == before + 1; }, 5000)) << root.output();
    }
    EXPECT_TRUE(caught) << "the banner never came within the hold";
}
} // namespace

namespace
{
// On a unit restarted after an orderly shutdown with marks stored, Go To opens its menu and
// Right on "Nav Data" opens the waypoint list; the release of that Right stays with the menu
// (whose press it was) and changes nothing in the list (its sort order stays).
TEST(NavE2e, AfterARestartWithMarksGoToAndRightOpenTheWaypointList)
{
    ChartUnit unit;
    ASSERT_TRUE(unit.start({"set SDBO 0"}));
    HostRoot& root = unit.root;
    ASSERT_TRUE(unit.restartWithMarks());
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    Presser p{keys};
    const long sort = HostRoot_lGet(root, "SNWS");
    // Go To until the navigation task has the key (from the first fix on).
    for (int i = 0; i < 20 && HostRoot_lGet(root, "CMNU") != FLOATING_MENU; ++i)
        p.tap(DKEY_GOTO, 1000);
    ASSERT_EQ(FLOATING_MENU, HostRoot_lGet(root, "CMNU")) << root.output();
    // Held as a person holds it: the list is up before the key comes back.
    p.hold(DKEY_CURSOR_RIGHT, 300, 1200);
    // The list: its header band (entry 239) at the top.
    const COLOR band = ScreenPicture_colStandard(239);
    const std::vector<COLOR> page =
        ScreenPicture_vWaitFor(root, "nav_goto_list_after_restart", 400, 470, band);
    EXPECT_EQ(band, ScreenPicture_colAt(page, 400, 470)) << root.output();
    EXPECT_EQ(sort, HostRoot_lGet(root, "SNWS"));
}
} // namespace

namespace
{
// A boat going north at about 2 m/s until it anchors (its track brings the chart view up), then
// lying where it was until the feed moves it: its offset north in metres from there.
std::atomic<bool> s_bAnchored{false};
std::atomic<int> s_anchorSecond{0}, s_northMetres{0};
std::string AnchoringBoat(int second)
{
    if (!s_bAnchored) s_anchorSecond = second;
    char lat[32];
    std::snprintf(lat, sizeof lat, "45%07.4f", 30.0 + s_anchorSecond * 0.0011 + s_northMetres / 1852.0);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

// The Alarms tab of the main menu with its row of "Drift Alarm" highlighted: MENU twice (the
// express menu, then the main menu on its first tab), then Down to the fifth row.
void ToTheDriftAlarm(HostRoot& root, Presser& p)
{
    if (HostRoot_lGet(root, "CMNU") != NO_MENU) p.tap(DKEY_EXIT, 800);
    p.tap(DKEY_MENU, 1000);
    p.tap(DKEY_MENU, 1000);
    for (int i = 0; i < 5; ++i)
        p.tap(DKEY_CURSOR_DOWN, 700);
}

long BuzzerBytes(HostRoot& root)
{
    return HostRoot_lFileSize(root.path("dev/buzzer0"));
}

// On a new unit, a Go To, its off-course alarm dismissed, Cancel Navigation, then Alarms > Drift Alarm >
// Right (10 m): the boat carried 95 m away raises the drift alarm, banner and tone. Then Right again (20 m,
// the anchor moves to the boat) and Left back to 10 m: each new circle raises its alarm once the boat leaves
// it.
TEST(NavE2e, TheDriftAlarmSoundsAfterADismissedOffCourseAlarmAndCancelledNavigation)
{
    s_bAnchored = false;
    s_northMetres = 0;
    HostRoot root;
    GpsLine gps(root, AnchoringBoat);
    gps.start();
    ASSERT_TRUE(StartInChartView(root, {"set SDBO 0"}, true));
    s_bAnchored = true;
    KeyFifo fifo(root.root());
    ASSERT_TRUE(fifo.ok());
    Presser p{fifo};
    ASSERT_TRUE(root.control("set CUSR 2"));              // the Alarms tab is an advanced one
    ASSERT_TRUE(root.control("set SNAO 1092616192"));     // off course beyond 10 m
    ASSERT_TRUE(GoToTheCursor(root, p)) << root.output(); // east of the boat
    ASSERT_TRUE(AwaitNoBanner(root)) << root.output();
    s_northMetres = 150;
    ASSERT_TRUE(WaitFor([&] { return Banner(root, "nav_drift_off_course"); }, 15000)) << root.output();
    p.tap(DKEY_EXIT, 1000);
    ASSERT_TRUE(OpenGoToMenu(root, p)) << root.output();
    p.tap(DKEY_CURSOR_DOWN, 800); // "Cancel Navigation"
    p.tap(DKEY_CURSOR_RIGHT, 1200);
    p.tap(DKEY_CURSOR_RIGHT, 1200); // Yes
    ASSERT_TRUE(HostRoot_bGet(root, "INIP", 0)) << root.output();

    struct STEP
    {
        DKEY_ID key;
        long cnda; // the float's bits
        const char* picture;
    };
    static const STEP s_aSteps[] = {{DKEY_CURSOR_RIGHT, 1092616192, "nav_drift_10m"},
                                    {DKEY_CURSOR_RIGHT, 1101004800, "nav_drift_20m"},
                                    {DKEY_CURSOR_LEFT, 1092616192, "nav_drift_back_to_10m"}};
    for (const STEP& step : s_aSteps)
    {
        ToTheDriftAlarm(root, p);
        p.tap(step.key, 1000);
        ASSERT_TRUE(HostRoot_bGet(root, "CNDA", step.cnda)) << step.picture << "\n" << root.output();
        p.tap(DKEY_EXIT, 800);
        p.tap(DKEY_EXIT, 800);
        ASSERT_TRUE(AwaitNoBanner(root)) << step.picture << "\n" << root.output();
        const long buzzer = BuzzerBytes(root);
        s_northMetres += 95;
        EXPECT_TRUE(WaitFor([&] { return Banner(root, step.picture); }, 15000)) << step.picture << "\n"
                                                                                << root.output();
        EXPECT_TRUE(WaitFor([&] { return BuzzerBytes(root) > buzzer; }, 5000)) << step.picture;
        p.tap(DKEY_EXIT, 1000); // acknowledged: the next circle starts afresh
    }
}
} // namespace

namespace
{
// On a unit restarted with marks stored and AIS on, a new vessel coming close every 700 ms
// keeps raising alarm banners, which take the keys. Every Go To press still comes somewhere: it
// opens the Go To menu, or the alarm task says what it did with it (acknowledged the banner on
// the screen, or refused it with the bad click because the banner was not drawn yet); none is
// lost without a trace.
TEST(NavE2e, AfterARestartEveryGoToPressOpensItsMenuOrTheAlarmTaskAccountsForIt)
{
    ChartUnit unit;
    Pty ais(unit.root.path("dev/ttyO3"));
    ASSERT_TRUE(unit.start({"set SDBO 0", "set SAIS 1"}));
    HostRoot& root = unit.root;
    ASSERT_TRUE(unit.restartWithMarks());
    std::atomic<bool> stop{false};
    std::thread vessels(
        [&]
        {
            // Stationary, 0.4 nautical miles ahead of the boat going north: each one alarmed.
            for (long mmsi = 244000100; !stop; ++mmsi)
            {
                ais.Write(AisLine(AisType1(mmsi, 45.5 + 0.4 / 60, -122.0 - 40.0 / 60, 0.0, 0.0)));
                (void)ais.Read(65536, 700);
            }
        });
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    Presser p{keys};
    // The Go To key is the navigation task's from the first fix on; then the vessels' banners.
    ASSERT_TRUE(root.waitForLog("NMEA: port 6 carries AIS", 30000)) << root.output();
    ASSERT_TRUE(WaitFor([&] { return Banner(root, "nav_restart_banner"); }, 30000)) << root.output();
    int presses = 0;
    for (int i = 0; i < 12; ++i)
    {
        for (int n = 0; n < 10 && HostRoot_lGet(root, "CMNU") != NO_MENU; ++n)
            p.tap(DKEY_EXIT, 800);
        if (HostRoot_lGet(root, "CMNU") != NO_MENU) continue;
        const int before = LogCount(root, "T_MENU: menu 10") + LogCount(root, "alarm: key 0x100 ");
        p.tap(DKEY_GOTO, 1500);
        ++presses;
        EXPECT_TRUE(WaitFor(
            [&]
            { return LogCount(root, "T_MENU: menu 10") + LogCount(root, "alarm: key 0x100 ") == before + 1; },
            3000))
            << "Go To press " << presses << " went nowhere\n"
            << root.output();
    }
    stop = true;
    vessels.join();
    EXPECT_GE(presses, 6);
    EXPECT_GT(LogCount(root, "alarm: key"), 0) << "no banner took a key: the run showed nothing";
}
} // namespace
