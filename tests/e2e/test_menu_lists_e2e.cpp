// Lists opened from menus in the whole program: while the list is up, nothing of the menu that
// led to it shows beside the list (the express menu behind "Cursor To", the Go To menu behind
// its point list); EXIT from the list brings that menu back as it was.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int BOOT_MS = 20000;
// A row of a list's header band above its title's letters.
constexpr int BAND_Y = 475;

// A boat going north 1/1000 minute a second, so that marks made seconds apart differ.
std::string Northward(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "45%07.4f", 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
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

class MenuLists : public ::testing::Test
{
  protected:
    HostRoot root;
    GpsLine gps{root, Northward};
    std::unique_ptr<KeyFifo> keys;

    // Advanced mode (for "Cursor To Waypoint"), no data boxes, the chart view, two marks.
    void SetUp() override
    {
        gps.start();
        HostStart how;
        how.extraSeeds = {"set SDBO 0", "set SUSR 2"};
        ASSERT_TRUE(root.start({}, how));
        ASSERT_TRUE(root.waitForLog("startup: system running", BOOT_MS)) << root.output();
        keys = std::make_unique<KeyFifo>(root.root());
        ASSERT_TRUE(keys->ok());
        // Mark is refused until the fix has come (the chart view exists from then on) and where
        // a mark stands. The second mark files "Cursor To Waypoint" (the first, in slot 0,
        // leaves the last-waypoint item unchanged).
        for (int i = 0; i < 20 && Marks(root) < 2; ++i)
            tap(DKEY_MARK, 3000);
        ASSERT_EQ(2, Marks(root)) << root.output();
        // Asked for before it has registered, the view task falls back from it: it must still
        // be shown a second on.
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
} // namespace
