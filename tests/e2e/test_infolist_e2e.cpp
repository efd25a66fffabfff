// The chart information list over the built-in base map in the whole program on a host root: a
// receiver puts the boat on land (Seattle), Info lists the point's position, and the land it
// lies in, which has no name and no icon, adds no second copy of the same position.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;

// Asks ok() until it holds or the seconds pass (ok() may itself wait on the program).
template <class F> bool Eventually(F ok, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ok())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Rows of colour c in column x between y0 and y1 (logical coordinates, y up).
int RowsOf(const std::vector<COLOR>& page, COLOR c, int x, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += ScreenPicture_colAt(page, x, y) == c;
    return n;
}

TEST(InfoListE2e, ThePositionOnUnnamedLandIsListedOnce)
{
    HostRoot root;
    GpsLine gps(root, [](int s) { return GpsLine_sFix(s, "4736.0000", 'N', "12218.0000", 'W', 0.0); });
    gps.start();
    ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output(); // as a new unit
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The chart view comes with the first fix.
    ASSERT_TRUE(Eventually(
        [&]
        {
            (void)root.control("set CVEW 39");
            return HostRoot_lGet(root, "CVEW") == 39 && HostRoot_lGet(root, "ILAT") > 0;
        },
        60))
        << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // The chart is drawn once before Info asks it (the query needs the scale drawn last). Until
    // the fix has settled the view task may still turn to the snapshot view: the chart view is
    // chosen again whenever it is not the one shown.
    ASSERT_TRUE(Eventually(
        [&]
        {
            if (HostRoot_lGet(root, "CVEW") != 39) (void)root.control("set CVEW 39");
            return HostRoot_lGet(root, "CVEW") == 39 && HostRoot_lGet(root, "ICPM") > 0;
        },
        60))
        << root.output();
    ASSERT_TRUE(keys.tap(DKEY_INFO));
    ASSERT_TRUE(root.waitForLog("vector-tile features,", 60000)) << root.output();
    // The dialog's grey body beside the entries (left of the right-aligned texts, right of
    // the icon): one entry of two rows, 32 pixels each, and the frame's margins.
    const COLOR grey = ScreenPicture_colStandard(237);
    // The same picture twice: the redraw after the list was filled.
    int rows = 0, before = -1;
    ASSERT_TRUE(Eventually(
        [&]
        {
            before = rows;
            rows = RowsOf(ScreenPicture_vTake(root, "infolist_e2e_land"), grey, 260, 0, 479);
            return rows > 0 && rows == before;
        },
        60))
        << root.output();
    EXPECT_LT(rows, 3 * 32) << "a second position entry";
    EXPECT_GE(rows, 2 * 32);
}
} // namespace
