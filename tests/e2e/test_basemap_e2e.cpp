// The built-in base map in the whole program on a bare host root as scripts/simroot.sh lays it
// out: the set and the stand-in internal world chart the build made, no chart card.
// One receiver moves the boat from place to place; the chart view round it shows the sea where
// the sea is and the land where the land is (Puget Sound kept as a golden picture).
#include "../../tools/gen/basemap.h"
#include "support/golden_image.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/screen_picture.h"
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr int W = 800, H = 480, BOAT_X = 400, BOAT_Y = 240;

struct Place
{
    const char* name;
    const char* lat;
    char ns;
    const char* lon;
    char ew;
    double latDeg, lonDeg;
    int level; // SNCS: 2^(level - 12) m a pixel at the equator
};
const Place PUGET = {"puget_sound", "4737.2000", 'N', "12226.4000", 'W', 47.62, -122.44, 17};
const Place ZERO = {"zero_zero", "0000.0000", 'N', "00000.0000", 'E', 0.0, 0.0, 17};
const Place LONDON = {"london", "5130.0000", 'N', "00007.2000", 'W', 51.50, -0.12, 17};
const Place DATE_LINE = {"date_line", "6530.0000", 'N', "17954.0000", 'W', 65.5, -179.9, 21};

class BaseMapProgram : public ::testing::Test
{
  protected:
    HostRoot root;
    std::atomic<const Place*> at{&PUGET};
    std::vector<COLOR> page;

    // TRUE once the control FIFO reports the item at the value (asked every 150 ms or so).
    bool get(const std::string& id, const std::string& value, int ms = 5000)
    {
        const std::string want = "control: " + id + " = " + value;
        return HostRoot_bWaitFor([&] { return root.control("get " + id) && root.waitForLog(want, 150); }, ms);
    }
    // The pixel about km east and north of the boat at the place's scale.
    COLOR km(const Place& p, double east, double north = 0) const
    {
        const double px = 1000 / std::cos(p.latDeg * M_PI / 180) / std::ldexp(1.0, p.level - 12);
        return ScreenPicture_colAt(page, (int)std::lround(BOAT_X + east * px),
                                   (int)std::lround(BOAT_Y + north * px));
    }
    // Moves the boat and waits (about 20 s at most) until the screen shows what ok wants.
    void go(const Place& p, const std::function<bool()>& ok)
    {
        ASSERT_TRUE(root.control("set SNCS " + std::to_string(p.level)));
        at = &p;
        for (int i = 0; i < 100; ++i)
        {
            page = ScreenPicture_vTake(root, std::string("basemap_") + p.name);
            if (!page.empty() && ok()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    int count(COLOR c) const
    {
        int n = 0;
        for (int y = 0; y < H; y += 2)
            for (int x = 0; x < W; x += 2)
                n += ScreenPicture_colAt(page, x, y) == c;
        return n;
    }
};

TEST_F(BaseMapProgram, TheChartViewShowsRealCoastsWhereverTheBoatIs)
{
    GpsLine gps(root,
                [this](int s)
                {
                    const Place* p = at;
                    return GpsLine_sFix(s, p->lat, p->ns, p->lon, p->ew, 0.0);
                });
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SNCS 17"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    gps.start();
    ASSERT_TRUE(get("IPFI", "1", 40000)) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    ASSERT_TRUE(get("CVEW", "39")) << root.output();
    using basemap::LAND_DAY;
    using basemap::WATER_DAY;

    // Puget Sound, 17 km across: water round the boat, Bainbridge Island's shore 4.9 km west and
    // Seattle's 6.4 km east.
    go(PUGET, [&] { return km(PUGET, 1) == WATER_DAY && km(PUGET, 7.5) == LAND_DAY; });
    EXPECT_EQ(km(PUGET, 0, 0.4), WATER_DAY) << root.output();
    EXPECT_EQ(km(PUGET, -3), WATER_DAY);
    EXPECT_EQ(km(PUGET, 3), WATER_DAY);
    EXPECT_EQ(km(PUGET, -5.5), LAND_DAY); // Bainbridge Island
    EXPECT_EQ(km(PUGET, 7.5), LAND_DAY);  // Seattle
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), W, H, W, "tests/e2e/ref", "basemap_puget_sound"));

    // 0 N 0 E: nothing but water (and the overlay) in the pane.
    go(ZERO, [&] { return count(LAND_DAY) == 0 && km(ZERO, 0, 0.4) == WATER_DAY; });
    EXPECT_EQ(count(LAND_DAY), 0);
    EXPECT_GT(count(WATER_DAY), W * H / 4 * 9 / 10);

    // London: land under the boat.
    go(LONDON, [&] { return km(LONDON, 0, 0.3) == LAND_DAY; });
    EXPECT_EQ(km(LONDON, 0, 0.3), LAND_DAY);

    // 65.5 N 179.9 W, 163 km across: Chukotka's land either side of the date line (0.1 degree
    // west of the boat), and no band along it.
    const double lineKm = -0.1 * 111.32 * std::cos(65.5 * M_PI / 180);
    go(DATE_LINE,
       [&] { return km(DATE_LINE, lineKm - 5) == LAND_DAY && km(DATE_LINE, lineKm + 5) == LAND_DAY; });
    for (const double kmNorth : {10.0, 50.0}) // north of the boat and its course line
        for (const double side : {-5.0, 5.0})
            EXPECT_EQ(km(DATE_LINE, lineKm + side, kmNorth), LAND_DAY) << kmNorth << " " << side;
    const int line = BOAT_X - (int)std::lround(0.1 * 111323.87 / 512);
    int differ = 0;
    for (int y = 0; y < H; ++y)
        differ += ScreenPicture_colAt(page, line - 2, y) != ScreenPicture_colAt(page, line + 2, y);
    EXPECT_LE(differ, 6); // only where the coast crosses
}
} // namespace
