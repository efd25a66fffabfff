// The waypoint manager in the whole program on a host root, tried as a new user would: a mark,
// "Waypoints, Routes, Tracks" from the Nav tab, the mark's "Delete", "All Instances" and Yes,
// two Exits, MENU again, and with "Select After Mark" on a Mark shows the icon picker; New Route
// from the options menu filled with the mark; as a new unit, the mark exported to a card and the
// list's focus shown once the export's note has gone. Four waypoints of a card in mixed case are
// listed A to Z whatever their case, and "Sort Z to A" on the sort-by bar turns it round.
#include "../../tools/gen/basemap.h"
#include "e2e/cards_program.h"
#include "navedit/card_items.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
std::string Fix(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "%02d%07.4f", 45, 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

class Receiver : public GpsLine
{
  public:
    explicit Receiver(const HostRoot& root) : GpsLine(root, Fix) {}
};

template <class F> bool WaitFor(F ok, int ms)
{
    for (int t = 0; t < ms; t += 100)
    {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ok();
}

// The waypoint files of kind 1 (records after an 8-byte header).
std::vector<std::string> Marks(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string bytes = HostRoot_sReadFile(dir + "/" + e->d_name);
            if (e->d_name[0] != '.' && bytes.size() == 36 && (bytes[8] & 0x3F) == 1)
                files.push_back(e->d_name);
        }
        closedir(d);
    }
    return files;
}
// The program on a host root with a receiver, its key FIFO and the control seam.
class WaypointManagerE2e : public ::testing::Test
{
  protected:
    HostRoot root;
    Receiver gps{root};
    std::unique_ptr<KeyFifo> keys;
    std::string wpts;
    int tabsToNav = 1; // Rights from the tab the main menu opens on to the Nav tab

    void SetUp() override
    {
        gps.start();
        HostStart how;
        how.extraSeeds = {"set SDBO 0", "set SUSR 2"};
        ASSERT_TRUE(root.start({}, how));
        ASSERT_TRUE(root.waitForLog("startup: system running", 20000)) << root.output();
        ASSERT_TRUE(root.control("set CVEW 39"));
        keys = std::make_unique<KeyFifo>(root.root());
        ASSERT_TRUE(keys->ok());
        wpts = root.dataDir() + "/wpts";
    }
    void TearDown() override
    {
        root.signal(SIGTERM);
        (void)root.waitExit(10000);
    }
    void tap(DKEY_ID key, int afterMs = 500)
    {
        ASSERT_TRUE(keys->press(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(keys->release(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    }
    long get(const std::string& id)
    {
        const std::string key = "control: " + id + " = ";
        const size_t before = root.output().size();
        if (!root.control("get " + id)) return -1L;
        for (int i = 0; i < 100; ++i)
        {
            const std::string out = root.output();
            const size_t at = out.find(key, before);
            if (at != std::string::npos) return std::atol(out.c_str() + at + key.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1L;
    }
    // A mark at the fix, then "Waypoints, Routes, Tracks": the main menu's Nav tab, two rows down.
    void MarkAndOpen()
    {
        for (int i = 0; i < 10 && Marks(wpts).empty(); ++i)
            tap(DKEY_MARK, 3000);
        ASSERT_EQ(1u, Marks(wpts).size()) << root.output();
        for (int i = 0; i < 20 && get("CMNU") != MAIN_MENU; ++i)
        {
            tap(DKEY_MENU, 800);
            if (get("CMNU") == EXPRESS_MENU) tap(DKEY_MENU, 800);
        }
        ASSERT_EQ(MAIN_MENU, get("CMNU")) << root.output();
        for (int i = 0; i < tabsToNav; ++i)
            tap(DKEY_CURSOR_RIGHT, 800);
        tap(DKEY_CURSOR_DOWN);
        tap(DKEY_CURSOR_DOWN, 800);
        tap(DKEY_CURSOR_RIGHT, 800);
        ASSERT_TRUE(root.waitForLog("waypoint manager: window opened")) << root.output();
    }
};
} // namespace

TEST_F(WaypointManagerE2e, TheMarkLeavesThroughAllInstancesAndAMarkThenShowsThePicker)
{
    ASSERT_NO_FATAL_FAILURE(MarkAndOpen());
    const COLOR panel = ScreenPicture_colStandard(238), hi = ScreenPicture_colStandard(236);
    std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "wptmgr_window", 2, 240, panel);
    EXPECT_EQ(panel, ScreenPicture_colAt(page, 2, 240)) << root.output();
    EXPECT_EQ(hi, ScreenPicture_colAt(page, 20, 340)) << "the first row is highlighted";
    // Beside the list the chart preview fills its half with the built-in base map round the
    // boat, on land (the page below does not show through).
    const COLOR chart = basemap::LAND_DAY;
    page = ScreenPicture_vWaitFor(root, "wptmgr_window", 780, 20, chart);
    EXPECT_EQ(chart, ScreenPicture_colAt(page, 780, 20)) << "the preview's chart";
    EXPECT_EQ(chart, ScreenPicture_colAt(page, 420, 460));
    // The preview beside the list is centred on the highlighted mark: its black name label
    // stands right of the middle of the right half.
    int label = 0;
    for (int x = 612; x < 680; ++x)
        for (int y = 232; y <= 248; ++y)
            label += ScreenPicture_colAt(page, x, y) == 0;
    EXPECT_GT(label, 20) << "the mark's name in the preview";

    // East on the mark, "Delete" (second entry), East, "All Instances", East, Yes (Right).
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_CURSOR_DOWN);
    (void)ScreenPicture_vTake(root, "wptmgr_delete_menu");
    tap(DKEY_CURSOR_RIGHT, 1000);
    // Yes only once the question covers the empty part of the list.
    EXPECT_TRUE(WaitFor(
        [&] {
            return ScreenPicture_colAt(ScreenPicture_vTake(root, "wptmgr_delete_question"), 250, 230) !=
                   panel;
        },
        30000));
    tap(DKEY_CURSOR_RIGHT, 1000);
    EXPECT_TRUE(WaitFor([&] { return Marks(wpts).empty(); }, 30000)) << root.output();
    // The list is drawn again without the row before the Exits go in.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "wptmgr_after_delete");
            return !page.empty() && ScreenPicture_colAt(page, 20, 340) != hi;
        },
        30000))
        << "no row is left";

    // Two Exits close the window; MENU then opens the menu.
    tap(DKEY_EXIT);
    tap(DKEY_EXIT, 800);
    EXPECT_TRUE(root.waitForLog("waypoint manager: window closed")) << root.output();
    tap(DKEY_MENU, 800);
    EXPECT_NE(NO_MENU, get("CMNU"));
    tap(DKEY_EXIT, 800);
    ASSERT_TRUE(root.control("set CVEW 39"));
    // Where the window was, the chart view shows again.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "wptmgr_closed");
            return !page.empty() && ScreenPicture_colAt(page, 2, 240) != panel &&
                   ScreenPicture_colAt(page, 200, 400) != panel;
        },
        5000))
        << root.output();

    // With "Select After Mark" on, a Mark opens the picker first.
    ASSERT_TRUE(root.control("set STOS 1"));
    tap(DKEY_MARK, 1500);
    EXPECT_TRUE(root.waitForLog("OpenPicker: in here")) << root.output();
    page = ScreenPicture_vTake(root, "wptmgr_icon_picker");
    EXPECT_EQ(panel, ScreenPicture_colAt(page, 200, 145)) << "the picker in the middle";
}

// New Route from the options menu: the route is stored with no points and the mark picked in
// the list becomes its first point; the options bar's "Save" keeps it.
TEST_F(WaypointManagerE2e, NewRouteIsStoredEmptyThenTakesThePickedMark)
{
    ASSERT_NO_FATAL_FAILURE(MarkAndOpen());
    const std::string route = root.dataDir() + "/routes/0";
    auto legs = [&]
    {
        const std::string bytes = HostRoot_sReadFile(route);
        return bytes.size() == 136 ? (long)(std::uint8_t)bytes[8] : -1L;
    };
    tap(DKEY_CURSOR_UP);    // the options bar
    tap(DKEY_CURSOR_RIGHT); // its menu: ">New"
    tap(DKEY_CURSOR_RIGHT); // "New Group", "New Waypoint", "New Route"
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_DOWN);
    tap(DKEY_CURSOR_RIGHT, 800);
    (void)ScreenPicture_vTake(root, "wptmgr_new_route");
    tap(DKEY_CURSOR_DOWN);        // from the name to Visibility
    tap(DKEY_CURSOR_DOWN);        // Save
    tap(DKEY_CURSOR_RIGHT, 1000); // saved: the route leads the list, highlighted
    EXPECT_TRUE(WaitFor([&] { return legs() == 0; }, 10000)) << root.output();
    (void)ScreenPicture_vTake(root, "wptmgr_new_route_saved");

    tap(DKEY_CURSOR_DOWN);        // the mark
    tap(DKEY_CURSOR_RIGHT, 1000); // added to the route
    EXPECT_TRUE(WaitFor([&] { return legs() == 1; }, 10000)) << root.output();
    tap(DKEY_EXIT);               // the options bar: "Save RT001"
    tap(DKEY_CURSOR_RIGHT, 1000); // browsing again
    tap(DKEY_EXIT);
    tap(DKEY_EXIT, 800);
    EXPECT_TRUE(root.waitForLog("waypoint manager: window closed")) << root.output();
    EXPECT_EQ(1, legs()) << "the collection at the close kept it";
}

// "Select Multiple and . . ." then "Delete": the mark chosen in the list, Done on the options
// bar and Yes to the question take it from the store.
TEST_F(WaypointManagerE2e, SelectMultipleAndDeleteTakesTheChosenMarkAfterYes)
{
    ASSERT_NO_FATAL_FAILURE(MarkAndOpen());
    const COLOR panel = ScreenPicture_colStandard(238);
    tap(DKEY_CURSOR_UP);         // the options bar
    tap(DKEY_CURSOR_RIGHT);      // its menu: ">New"
    tap(DKEY_CURSOR_DOWN);       // "Select Multiple and . . ."
    tap(DKEY_CURSOR_RIGHT);      // ">Delete"
    tap(DKEY_CURSOR_RIGHT, 800); // choosing: the first row, the mark, highlighted
    tap(DKEY_CURSOR_RIGHT, 800); // chosen
    (void)ScreenPicture_vTake(root, "wptmgr_multi_delete_chosen");
    tap(DKEY_EXIT);               // the options bar: "Done"
    tap(DKEY_CURSOR_RIGHT, 1000); // "Delete selected items?"
    EXPECT_TRUE(WaitFor(
        [&] {
            return ScreenPicture_colAt(ScreenPicture_vTake(root, "wptmgr_multi_delete_question"), 250, 230) !=
                   panel;
        },
        30000));
    ASSERT_EQ(1u, Marks(wpts).size()) << "nothing goes before the answer";
    tap(DKEY_CURSOR_RIGHT, 1000); // Yes
    EXPECT_TRUE(WaitFor([&] { return Marks(wpts).empty(); }, 30000)) << root.output();
}

namespace
{
// Card waypoints of 3, 5, 7 and 11 letters, shortest first: a row's text width tells which
// one it shows.
const char* const TREES[] = {"ash", "Birch", "cypress", "Douglas fir"};

// The list of the manager window (x origin 0 without data boxes): the name of each row that
// shows text, told by the width of its text among those rows.
std::vector<std::string> Rows(const std::vector<COLOR>& page)
{
    const COLOR panel = ScreenPicture_colStandard(238), hi = ScreenPicture_colStandard(236),
                frame = ScreenPicture_colStandard(32);
    std::vector<int> right;
    for (int row = 0; row < 6; ++row)
    {
        const int bottom = 372 - (row + 1) * 48;
        int last = 0;
        for (int y = bottom + 3; y < bottom + 44; ++y)
            for (int x = 8; x < 392; ++x)
            {
                const COLOR c = ScreenPicture_colAt(page, x, y);
                if (c != panel && c != hi && c != frame) last = std::max(last, x);
            }
        if (last) right.push_back(last);
    }
    std::vector<int> widths = right;
    std::sort(widths.begin(), widths.end());
    std::vector<std::string> names;
    for (int r : right)
    {
        const size_t rank = (size_t)(std::find(widths.begin(), widths.end(), r) - widths.begin());
        names.push_back(right.size() == 4 ? TREES[rank] : "?" + std::to_string(r));
    }
    return names;
}

class WaypointManagerSortE2e : public CardsProgram
{
  protected:
    std::unique_ptr<KeyFifo> keys;
    void press(DKEY_ID key, int afterMs = 600)
    {
        ASSERT_TRUE(keys->tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    }
    // Pictures until the list differs from `other` (a minute at most: pictures are slow on a
    // loaded machine).
    std::vector<std::string> awaitRows(const std::string& name, const std::vector<std::string>& other)
    {
        std::vector<std::string> rows;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do
            rows = Rows(ScreenPicture_vTake(root, name));
        while ((rows == other || rows.size() != 4) && std::chrono::steady_clock::now() < end);
        return rows;
    }
};
} // namespace

// The card's waypoints come into Home; with a fix the manager opens on them, listed by their
// letters whatever their case; North twice reaches the sort-by bar, East takes "Z to A".
TEST_F(WaypointManagerSortE2e, ZToAListsMixedCaseNamesBackwardsWhateverTheirCase)
{
    GpsLine gps(root, Fix);
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SUSR 2"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", STARTED_MS)) << root.output();
    // Not navigating yet: the card's data is offered at once.
    ASSERT_TRUE(root.control("set INIP 0"));
    ASSERT_TRUE(root.waitForLog("control: set INIP = 0"));
    sleep(3);
    keys = std::make_unique<KeyFifo>(root.root());
    ASSERT_TRUE(keys->ok());
    std::string kwr;
    for (U16 i : {3, 0, 1, 2})
        kwr += SlotItem((U16)(4 + i), CardWaypoint(4 + i, TREES[i]));
    insert({{"LORVAT/DATA.KWR", kwr}}, 1);
    ASSERT_TRUE(dialogShown("wptmgr_sort_import_question")) << root.output();
    press(DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("Loaded 0 tracks, 4 waypoints and 0 routes.", 20000)) << root.output();
    remove(1);

    gps.start();
    ASSERT_TRUE(get("IPFI", 1, 40000)) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    // "Waypoints, Routes, Tracks": the main menu's Nav tab, two rows down. The import's note
    // may take the first press.
    for (int i = 0; i < 20 && HostRoot_lGet(root, "CMNU") != MAIN_MENU; ++i)
    {
        press(DKEY_MENU, 800);
        if (HostRoot_lGet(root, "CMNU") == EXPRESS_MENU) press(DKEY_MENU, 800);
    }
    ASSERT_EQ(MAIN_MENU, HostRoot_lGet(root, "CMNU")) << root.output();
    press(DKEY_CURSOR_RIGHT, 800);
    press(DKEY_CURSOR_DOWN);
    press(DKEY_CURSOR_DOWN, 800);
    press(DKEY_CURSOR_RIGHT, 800);
    ASSERT_TRUE(root.waitForLog("waypoint manager: window opened")) << root.output();

    const std::vector<std::string> aToZ = {"ash", "Birch", "cypress", "Douglas fir"};
    EXPECT_EQ(aToZ, awaitRows("wptmgr_sort_a_to_z", {}));
    press(DKEY_CURSOR_UP); // the options bar
    press(DKEY_CURSOR_UP); // the sort-by bar
    press(DKEY_CURSOR_RIGHT, 800);
    EXPECT_EQ((std::vector<std::string>{"Douglas fir", "cypress", "Birch", "ash"}),
              awaitRows("wptmgr_sort_z_to_a", aToZ));
}

// The same started as a new unit starts, nothing seeded.
class WaypointManagerNewUnitE2e : public WaypointManagerE2e
{
  protected:
    void SetUp() override
    {
        gps.start();
        ASSERT_TRUE(HostRoot_bStartNewUnit(root, {"set SDBO 0", "set SUSR 2"})) << root.output();
        ASSERT_TRUE(root.control("set CVEW 39"));
        keys = std::make_unique<KeyFifo>(root.root());
        ASSERT_TRUE(keys->ok());
        wpts = root.dataDir() + "/wpts";
        tabsToNav = 3; // a new unit's main menu opens on its Setup tab
    }
};

// With a card in slot 0: "Select Multiple and . . .", "Export", the mark chosen and Done send it
// to the card; once the export's note has gone the list shows its focus (a lit row), and Right
// opens the menu of that row.
TEST_F(WaypointManagerNewUnitE2e, AfterTheExportNoteTheListShowsItsFocusAndTheNextKeyActsOnIt)
{
    ASSERT_EQ(mkdir(root.path("dev/mmcblk0p1").c_str(), 0777), 0);
    ASSERT_TRUE(HostRoot_bGet(root, "CSD0", 1, 30000)) << root.output();
    ASSERT_NO_FATAL_FAILURE(MarkAndOpen());
    const COLOR hi = ScreenPicture_colStandard(236), gold = ScreenPicture_colStandard(241);
    tap(DKEY_CURSOR_UP);         // the options bar
    tap(DKEY_CURSOR_RIGHT);      // its menu: ">New"
    tap(DKEY_CURSOR_DOWN);       // "Select Multiple and . . ."
    tap(DKEY_CURSOR_RIGHT);      // ">Delete"
    tap(DKEY_CURSOR_DOWN);       // "Export"
    tap(DKEY_CURSOR_RIGHT, 800); // choosing: the mark's row lit
    tap(DKEY_CURSOR_RIGHT, 800); // chosen
    tap(DKEY_EXIT);              // the options bar: "Done"
    tap(DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("export to /mnt/mmc0/LORVAT done", 30000)) << root.output();
    // The note over the top of the window, then its end.
    EXPECT_TRUE(WaitFor(
        [&]
        { return ScreenPicture_colAt(ScreenPicture_vTake(root, "wptmgr_export_note"), 400, 470) == gold; },
        30000));
    std::vector<COLOR> page;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "wptmgr_export_note_gone");
            return !page.empty() && ScreenPicture_colAt(page, 400, 470) != gold;
        },
        30000))
        << root.output();
    EXPECT_EQ(hi, ScreenPicture_colAt(page, 20, 340)) << "the mark's row is lit";
    // Right on it: the waypoint's menu, its first entry ("Edit") lit beside the list.
    tap(DKEY_CURSOR_RIGHT, 800);
    page = ScreenPicture_vWaitFor(root, "wptmgr_export_then_right", 364, 370, hi);
    EXPECT_EQ(hi, ScreenPicture_colAt(page, 364, 370)) << root.output();
}
