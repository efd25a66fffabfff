// Lists opened from menus in the whole program: while the list is up, nothing of the menu that
// led to it shows beside the list (the express menu behind "Cursor To", the Go To menu behind
// its point list); EXIT from the list brings that menu back as it was. And the chart view's
// express menu on a new unit while a Go To runs: Down moves its highlight one row at a time.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr int BOOT_MS = 20000;
// A row of a list's header band above its title's letters.
constexpr int BAND_Y = 475;

// A boat going north from 45 30' N by the minutes of latitude a second at the speed in knots.
std::string North(int second, double minutesPerSecond, double knots)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "45%07.4f", 30.0 + second * minutesPerSecond);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', knots);
}

// 1/1000 minute a second, so that marks made seconds apart differ.
std::string Northward(int second)
{
    return North(second, 0.0011, 4.0);
}

// Waypoint files holding a mark (a 36-byte record of kind 1).
int Marks(const HostRoot& root)
{
    int n = 0;
    const std::string dir = root.dataDir() + "/wpts/";
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string bytes = HostRoot_sReadFile(dir + e->d_name);
            n += bytes.size() == 36 && (bytes[8] & 0x3F) == 1;
        }
        closedir(d);
    }
    return n;
}

// A box of screen pixels in logical coordinates (y up), bounds included.
struct Box
{
    int x0 = 800, y0 = 480, x1 = -1, y1 = -1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where two pictures differ in the upper 180 rows, where the menus stand (the boat, its marks
// and its track, which move, stay near the middle).
Box Differences(const std::vector<COLOR>& a, const std::vector<COLOR>& b)
{
    Box r;
    for (int y = 300; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            if (ScreenPicture_colAt(a, x, y) != ScreenPicture_colAt(b, x, y))
                r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    return r;
}

// The pixels of the menu's box that the page shows as in the picture of the menu.
int MenuPixelsShown(const std::vector<COLOR>& page, const std::vector<COLOR>& menu, const Box& where)
{
    int n = 0;
    for (int y = where.y0; y <= where.y1; ++y)
        for (int x = where.x0; x <= where.x1; ++x)
            n += ScreenPicture_colAt(page, x, y) == ScreenPicture_colAt(menu, x, y);
    return n;
}

// A unit on a host root fed by a receiver, its keys and pictures; each test starts it.
class MenuKeys : public ::testing::Test
{
  protected:
    explicit MenuKeys(GpsLine::FIX fix) : gps(root, std::move(fix)) {}
    HostRoot root;
    GpsLine gps;
    std::unique_ptr<KeyFifo> keys;

    void openKeys()
    {
        keys = std::make_unique<KeyFifo>(root.root());
        ASSERT_TRUE(keys->ok());
    }
    // Asked for before it has registered (with the first fix), the view task falls back from
    // the chart view: it must still be shown a second on.
    void showChartView()
    {
        bool bShown = false;
        for (int i = 0; i < 20 && !bShown; ++i)
        {
            ASSERT_TRUE(root.control("set CVEW 39"));
            bShown = HostRoot_bGet(root, "CVEW", 39, 3000);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            bShown = bShown && HostRoot_lGet(root, "CVEW") == 39;
        }
        ASSERT_TRUE(bShown) << root.output();
    }
    void TearDown() override
    {
        root.signal(SIGTERM);
        (void)root.waitExit(10000);
    }
    void tap(DKEY_ID key, int afterMs = 600)
    {
        ASSERT_TRUE(keys->tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    }
    // Pictures until one passes (a minute at most: pictures are slow on a loaded machine).
    template <class F> std::vector<COLOR> await(const std::string& name, F ok)
    {
        std::vector<COLOR> page;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do
            page = ScreenPicture_vTake(root, name);
        while (!(!page.empty() && ok(page)) && std::chrono::steady_clock::now() < end);
        return page;
    }
    long menu() { return HostRoot_lGet(root, "CMNU"); }
};

class MenuLists : public MenuKeys
{
  protected:
    MenuLists() : MenuKeys(Northward) {}

    // Advanced mode (for "Cursor To Waypoint"), no data boxes, the chart view, two marks.
    void SetUp() override
    {
        gps.start();
        HostStart how;
        how.extraSeeds = {"set SDBO 0", "set SUSR 2"};
        ASSERT_TRUE(root.start({}, how));
        ASSERT_TRUE(root.waitForLog("startup: system running", BOOT_MS)) << root.output();
        openKeys();
        // Mark is refused until the fix has come (the chart view exists from then on) and where
        // a mark stands. The second mark files "Cursor To Waypoint" (the first, in slot 0,
        // leaves the last-waypoint item unchanged).
        for (int i = 0; i < 20 && Marks(root) < 2; ++i)
            tap(DKEY_MARK, 3000);
        ASSERT_EQ(2, Marks(root)) << root.output();
        showChartView();
    }

    // With the menu of kind shown in menuPage (the chart alone in chartPage), a Right opens a
    // list whose header band (entry 239) covers (bandX, BAND_Y): nothing of the menu may show
    // outside the list's box, and EXIT from the list shows the menu again.
    void listHidesItsMenu(const std::string& name, long kind, const std::vector<COLOR>& chartPage,
                          const std::vector<COLOR>& menuPage, int bandX)
    {
        const Box menuBox = Differences(chartPage, menuPage);
        ASSERT_GT(menuBox.x1, menuBox.x0) << "no menu drawn";
        const int area = (menuBox.x1 - menuBox.x0 + 1) * (menuBox.y1 - menuBox.y0 + 1);
        const COLOR band = ScreenPicture_colStandard(239);
        tap(DKEY_CURSOR_RIGHT, 1000);
        std::vector<COLOR> page = await(name + "_list", [&](const std::vector<COLOR>& p)
                                        { return ScreenPicture_colAt(p, bandX, BAND_Y) == band; });
        ASSERT_EQ(band, ScreenPicture_colAt(page, bandX, BAND_Y)) << root.output();
        // The list's box: its header band's run through bandX with the outline columns beside it, from y 185
        // (two entries: no scroll tab, no detail box) up.
        Box list;
        list.y0 = 185;
        list.y1 = 479;
        list.x0 = list.x1 = bandX;
        while (list.x0 > 0 && ScreenPicture_colAt(page, list.x0 - 1, BAND_Y) == band)
            --list.x0;
        while (list.x1 < 799 && ScreenPicture_colAt(page, list.x1 + 1, BAND_Y) == band)
            ++list.x1;
        list.x0 -= 2; // the band's inner outline and the box's own
        list.x1 += 1;
        // Taken again until the menu's message has been dealt with: the list is up at once.
        auto strays = [&](const std::vector<COLOR>& p)
        {
            int n = 0;
            for (int y = menuBox.y0; y <= menuBox.y1; ++y)
                for (int x = menuBox.x0; x <= menuBox.x1; ++x)
                    n += !list.holds(x, y) &&
                         ScreenPicture_colAt(p, x, y) != ScreenPicture_colAt(chartPage, x, y);
            return n;
        };
        page = await(name + "_list", [&](const std::vector<COLOR>& p) { return strays(p) == 0; });
        EXPECT_EQ(0, strays(page)) << "menu pixels beside the list (" << list.x0 << ".." << list.x1 << ")";
        EXPECT_EQ(kind, menu());

        tap(DKEY_EXIT, 1000);
        page = await(name + "_back", [&](const std::vector<COLOR>& p)
                     { return MenuPixelsShown(p, menuPage, menuBox) > area * 9 / 10; });
        EXPECT_GT(MenuPixelsShown(page, menuPage, menuBox), area * 9 / 10) << "the menu is back";
        EXPECT_EQ(kind, menu());
    }
};

TEST_F(MenuLists, CursorToAndTheGoToPointListHideTheMenuThatOpenedThemUntilExit)
{
    const std::vector<COLOR> chart = ScreenPicture_vTake(root, "menu_lists_chart");
    ASSERT_FALSE(chart.empty());

    // The express menu, "Cursor To Waypoint" first (Right is taken 500 ms after it opens).
    for (int i = 0; i < 20 && menu() != EXPRESS_MENU; ++i)
    {
        if (menu() != NO_MENU) tap(DKEY_EXIT);
        tap(DKEY_MENU, 800);
    }
    ASSERT_EQ(EXPRESS_MENU, menu()) << root.output();
    std::vector<COLOR> shown = await("menu_lists_express", [&](const std::vector<COLOR>& p)
                                     { return Differences(chart, p).x1 >= 0; });
    listHidesItsMenu("menu_lists_cursor_to", EXPRESS_MENU, chart, shown, 300);
    tap(DKEY_EXIT, 1000);
    ASSERT_TRUE(HostRoot_bGet(root, "CMNU", NO_MENU)) << root.output();

    // The Go To menu, "Nav Data" first (no active cursor), and its point list.
    const std::vector<COLOR> chartAgain = await("menu_lists_chart_again", [&](const std::vector<COLOR>& p)
                                                { return Differences(chart, p).x1 < 0; });
    ASSERT_LT(Differences(chart, chartAgain).x1, 0) << "the express menu is gone";
    for (int i = 0; i < 20 && menu() != FLOATING_MENU; ++i)
        tap(DKEY_GOTO, 1000);
    ASSERT_EQ(FLOATING_MENU, menu()) << root.output();
    shown = await("menu_lists_goto",
                  [&](const std::vector<COLOR>& p) { return Differences(chartAgain, p).x1 >= 0; });
    listHidesItsMenu("menu_lists_goto", FLOATING_MENU, chartAgain, shown, 400);
}

// The express menu's rows are 54 high from the top edge, the first one's lower edge at y 425;
// the menu is centred and at least 378 wide, so x 300 and x 400 lie inside it whatever the
// data-box setting.
constexpr int ROW_H = 54, FIRST_ROW_BOTTOM = 425, MAX_ROWS = 7;

// The row whose lower edge carries the focus frame's gold, -1 when none does.
int FocusRow(const std::vector<COLOR>& page)
{
    const COLOR gold = ScreenPicture_colStandard(241);
    for (int k = 0; k < MAX_ROWS; ++k)
        if (ScreenPicture_colAt(page, 400, FIRST_ROW_BOTTOM - ROW_H * k) == gold) return k;
    return -1;
}

// The rows the menu shows: the body's fill (entry 237) in each.
int Rows(const std::vector<COLOR>& page)
{
    const COLOR body = ScreenPicture_colStandard(237);
    int n = 0;
    while (n < MAX_ROWS && ScreenPicture_colAt(page, 300, FIRST_ROW_BOTTOM - ROW_H * n + 20) == body)
        ++n;
    return n;
}

class ExpressMenu : public MenuKeys
{
  protected:
    // About 36 knots: a mark made at the start is soon beyond the arrival circle, and a Go To
    // to it runs on while the boat moves away.
    ExpressMenu() : MenuKeys([](int second) { return North(second, 0.01, 36.0); }) {}

    void SetUp() override
    {
        gps.start();
        ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
        openKeys();
        showChartView();
    }
    // A note banner takes the next key for its 5 s: presses come once it has gone.
    static void waitOutNote() { std::this_thread::sleep_for(std::chrono::milliseconds(6000)); }
    // MENU until the express menu is open (a press may still find a banner up).
    void openExpressMenu()
    {
        for (int i = 0; i < 10 && menu() != EXPRESS_MENU; ++i)
        {
            if (menu() != NO_MENU) tap(DKEY_EXIT, 800);
            tap(DKEY_MENU, 800);
        }
        ASSERT_EQ(EXPRESS_MENU, menu()) << root.output();
    }
    // Down until the highlight is on row want of n, each move seen drawn.
    std::vector<COLOR> focus(std::vector<COLOR> page, int want, int n)
    {
        for (int i = 0; i < n && FocusRow(page) != want; ++i)
        {
            const int next = (FocusRow(page) + 1) % n;
            tap(DKEY_CURSOR_DOWN, 800);
            page = await("express_focus", [&](const std::vector<COLOR>& p) { return FocusRow(p) == next; });
        }
        return page;
    }
};

// The Go To by keys: Go To, "Nav Data" (the Go To menu's only item with the cursor off) and
// the mark below the point list's Sort By row. In the basic user level the express menu then
// holds four rows ("Cancel Navigation", the two current-track items, the mark), so four Downs
// end where they began, each one drawn a row further down, the last back on the first. In the
// Custom mode "Cursor To Waypoint" comes second; its list refuses the zoom keys, and EXIT from
// it brings the whole menu back with its highlight, under which zooming works again.
TEST_F(ExpressMenu, DownMovesTheHighlightWhileAGoToRunsAndExitFromCursorToBringsTheMenuBack)
{
    for (int i = 0; i < 10 && Marks(root) < 1; ++i)
        tap(DKEY_MARK, 3000);
    ASSERT_EQ(1, Marks(root)) << root.output();
    waitOutNote();
    for (int i = 0; i < 5 && menu() != FLOATING_MENU; ++i)
        tap(DKEY_GOTO, 1000);
    ASSERT_EQ(FLOATING_MENU, menu()) << root.output();
    tap(DKEY_CURSOR_RIGHT, 1000);
    const COLOR band = ScreenPicture_colStandard(239);
    auto listUp = [&](const std::vector<COLOR>& p) { return ScreenPicture_colAt(p, 300, BAND_Y) == band; };
    ASSERT_TRUE(listUp(await("express_goto_list", listUp))) << root.output();
    tap(DKEY_CURSOR_DOWN, 800);
    tap(DKEY_CURSOR_RIGHT, 800);
    ASSERT_TRUE(HostRoot_bGet(root, "INIP", 1, 5000)) << root.output();
    waitOutNote();

    openExpressMenu();
    std::vector<COLOR> page = await("express_goto_menu", [](const std::vector<COLOR>& p)
                                    { return Rows(p) == 4 && FocusRow(p) >= 0; });
    ASSERT_EQ(4, Rows(page));
    int row = FocusRow(page);
    ASSERT_GE(row, 0);
    for (int i = 1; i <= 4; ++i)
    {
        tap(DKEY_CURSOR_DOWN, 800);
        const int want = (row + 1) % 4;
        page = await("express_goto_down" + std::to_string(i),
                     [&](const std::vector<COLOR>& p) { return FocusRow(p) == want; });
        ASSERT_EQ(want, FocusRow(page)) << "Down " << i << "\n" << root.output();
        row = want;
    }
    EXPECT_EQ(1, HostRoot_lGet(root, "INIP")) << "the Go To still runs";

    tap(DKEY_EXIT, 800);
    ASSERT_TRUE(HostRoot_bGet(root, "CMNU", NO_MENU)) << root.output();
    ASSERT_TRUE(root.control("set CUSR 2"));
    ASSERT_TRUE(root.waitForLog("control: set CUSR = 2")) << root.output();
    openExpressMenu();
    page =
        await("express_custom", [](const std::vector<COLOR>& p) { return Rows(p) == 5 && FocusRow(p) >= 0; });
    ASSERT_EQ(5, Rows(page));
    page = focus(page, 1, 5);
    ASSERT_EQ(1, FocusRow(page));
    const std::vector<COLOR> menuPage = page;

    tap(DKEY_CURSOR_RIGHT, 1000);
    ASSERT_TRUE(listUp(await("express_cursor_to_list", listUp))) << root.output();
    const long scale = HostRoot_lGet(root, "SNCS");
    tap(DKEY_ZOOM_IN, 1500);
    EXPECT_EQ(scale, HostRoot_lGet(root, "SNCS")) << "the list refuses the zoom keys";

    // Every pixel of the five rows as before the list, the highlight on "Cursor To Waypoint".
    tap(DKEY_EXIT, 1000);
    Box rows;
    rows.x0 = 250;
    rows.x1 = 549;
    rows.y0 = FIRST_ROW_BOTTOM - ROW_H * 4;
    rows.y1 = 479;
    const int area = (rows.x1 - rows.x0 + 1) * (rows.y1 - rows.y0 + 1);
    page = await("express_cursor_to_back",
                 [&](const std::vector<COLOR>& p) { return MenuPixelsShown(p, menuPage, rows) == area; });
    EXPECT_EQ(area, MenuPixelsShown(page, menuPage, rows)) << "the menu is back whole";
    EXPECT_EQ(1, FocusRow(page));
    EXPECT_EQ(EXPRESS_MENU, menu());

    // Zooming keeps working under the open menu.
    tap(DKEY_ZOOM_IN, 1500);
    EXPECT_TRUE(HostRoot_bGet(root, "SNCS", scale - 1)) << root.output();
    EXPECT_EQ(EXPRESS_MENU, menu());
}
} // namespace
