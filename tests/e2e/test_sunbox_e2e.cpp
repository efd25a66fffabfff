// The sunrise/sunset data box in the whole program on a host root: a receiver on the internal
// line reports a boat off Portland on 15 June 2024, the top slot of the column is set to the
// box, and the chart view shows the sun and the day's two times in it. The picture is kept for
// a person to look at.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/screen_picture.h"
#include "system/datadict.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
// The top box of the column: its lower-left corner.
constexpr int BOX_X = 0, BOX_Y = 385;
// The stand-in sun's yellow, at the centre of the icon (40 x 40 at x + 4, vertically centred).
constexpr COLOR SUN = 0xFE80;
constexpr int SUN_X = BOX_X + 4 + 19, SUN_Y = BOX_Y + 27 + 40 - 1 - 19;

// A boat moving north at about 2 m/s (the track log, which the test waits on, grows).
std::string Fix(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "%02d%07.4f", 45, 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

// White (text) pixels right of the sun in the rows of a time whose lower-left is at dy.
int TimeText(const std::vector<COLOR>& page, int dy)
{
    int n = 0;
    for (int y = BOX_Y + dy; y < BOX_Y + dy + 30; ++y)
        for (int x = BOX_X + 50; x <= BOX_X + 155; ++x)
            n += ScreenPicture_colAt(page, x, y) == 0xFFFF;
    return n;
}
} // namespace

TEST(SunBoxE2e, ABsunSlotShowsTheSunAndTheDaysTimes)
{
    HostRoot root;
    GpsLine gps(root, Fix);
    gps.start();
    HostStart how;
    how.extraSeeds = {"set SDBO 2"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    // The box's choice is published with the first fix.
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&] { return HostRoot_lFileSize(root.dataDir() + "/cr_track/track.2") >= 10 + 6; }, 40000))
        << root.output();
    const std::string slot = "set SIS1 " + std::to_string(FCID("BSUN"));
    ASSERT_TRUE(root.control(slot));
    ASSERT_TRUE(root.waitForLog("control: " + slot.substr(0, 8) + " = " + std::to_string(FCID("BSUN"))))
        << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    ASSERT_TRUE(root.waitForLog("control: set CVEW = 39")) << root.output();

    const std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "sun_box_chart_view", SUN_X, SUN_Y, SUN);
    ASSERT_EQ(SUN, ScreenPicture_colAt(page, SUN_X, SUN_Y)) << root.output();
    EXPECT_EQ(ScreenPicture_colStandard(236), ScreenPicture_colAt(page, 100, BOX_Y + 48)) << "separator";
    EXPECT_GT(TimeText(page, 54), 100) << "sunrise";
    EXPECT_GT(TimeText(page, 4), 100) << "sunset";

    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
