// The chart information dialog in the whole program on a fresh host root, tried as a new user
// would: a receiver reports a fix, the chart view (39) is shown, Info opens "Chart Info" with
// the boat's position lines, Exit closes it again. Keys go through the key FIFO, the screen is
// read from the framebuffer file.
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

std::string Fix(int second)
{
    return GpsLine_sFix(second, "4736.0000", 'N', "12224.0000", 'W', 0.0);
}

TEST(NavInfoE2e, InfoOpensChartInfoWithThePositionAndExitClosesIt)
{
    HostRoot root;
    GpsLine gps(root, Fix);
    gps.start();
    HostStart how;
    how.extraSeeds = {"set SDBO 0"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    bool bShown = false;
    for (int i = 0; i < 60 && !bShown; ++i)
    {
        ASSERT_TRUE(root.control("set CVEW 39"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(root.control("get CVEW"));
        bShown = root.waitForLog("control: CVEW = 39", 300);
    }
    ASSERT_TRUE(bShown) << root.output();
    // The fix has reached the navigation task once the boat's position is published.
    bool bFix = false;
    for (int i = 0; i < 100 && !bFix; ++i)
    {
        ASSERT_TRUE(root.control("get ILAT"));
        bFix = root.waitForLog("control: ILAT = ", 200) &&
               root.output().find("control: ILAT = -") == std::string::npos;
    }
    ASSERT_TRUE(bFix) << root.output();
    const std::vector<COLOR> before = ScreenPicture_vTake(root, "navinfo_e2e_before");
    ASSERT_FALSE(before.empty());

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto tap = [&](DKEY_ID k)
    {
        ASSERT_TRUE(keys.tap(k));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    };
    tap(DKEY_INFO);
    ASSERT_TRUE(root.waitForLog("nav info: dialog opened", 5000)) << root.output();
    ASSERT_TRUE(root.waitForLog("nav info: fill at", 5000)) << root.output();
    // The box: white text on the dialog's grey in the middle of the screen, the title bar above.
    const COLOR grey = ScreenPicture_colStandard(237), white = 0xFFFF;
    std::vector<COLOR> page;
    bool bBox = false;
    for (int i = 0; i < 50 && !bBox; ++i)
    {
        page = ScreenPicture_vTake(root, "navinfo_e2e_open");
        bBox = ScreenPicture_nCount(page, grey, 200, 150, 600, 330) > 5000;
        if (!bBox) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(bBox) << root.output();
    EXPECT_EQ(0, ScreenPicture_nCount(before, grey, 200, 150, 600, 330));
    EXPECT_GT(ScreenPicture_nCount(page, white, 300, 230, 600, 300), 300) << "the position lines";

    tap(DKEY_EXIT);
    bool bGone = false;
    for (int i = 0; i < 50 && !bGone; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        page = ScreenPicture_vTake(root, "navinfo_e2e_closed");
        bGone = ScreenPicture_nCount(page, grey, 200, 150, 600, 330) == 0;
    }
    EXPECT_TRUE(bGone) << root.output();
}
} // namespace
