// The built-in base map in the whole program on a bare host root as scripts/simroot.sh lays it
// out: the set and the stand-in internal world chart the build made.
// One receiver moves the boat from place to place; the chart view round it shows the sea where
// the sea is and the land where the land is (Puget Sound kept as a golden picture), with no
// card and, on a new unit, with a chart card of somewhere else in slot 0, whose chart shows
// only where its map reaches; the bird's-eye view draws the base map in perspective.
#include "../../tools/gen/basemap.h"
#include "fixtures/coast_card.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/presentation_window.h"
#include "support/screen_picture.h"
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr int W = 800, H = 480, BOAT_X = 400, BOAT_Y = 240;
constexpr U32 QUICK_BAR = 238; // the quick set-up's title bar (colour entry)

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
    // A receiver at the place `at` points to, on the unit's internal line (made before the start).
    std::unique_ptr<GpsLine> gps;
    void makeGps()
    {
        gps = std::make_unique<GpsLine>(root,
                                        [this](int s)
                                        {
                                            const Place* p = at;
                                            return GpsLine_sFix(s, p->lat, p->ns, p->lon, p->ew, 0.0);
                                        });
    }
    // The receiver on and the chart view shown (it exists from the first fix on).
    void showChart()
    {
        gps->start();
        ASSERT_TRUE(get("IPFI", "1", 40000)) << root.output();
        ASSERT_TRUE(root.control("set CVEW 39"));
        ASSERT_TRUE(get("CVEW", "39")) << root.output();
    }
    // A new unit as a person meets it, without seeds: the shop demonstration's countdown on the
    // chart disclaimer, which a key ends in normal running, then the first-boot quick set-up,
    // which EXIT closes.
    void startNewUnit()
    {
        makeGps();
        HostStart how;
        how.seedNormalRunning = how.skipDisclaimer = how.skipStartTimer = false;
        ASSERT_TRUE(root.start({}, how));
        ASSERT_TRUE(get("CVEW", "3", 60000)) << root.output();
        KeyFifo keys(root.root());
        ASSERT_TRUE(keys.ok());
        ASSERT_TRUE(HostRoot_bWaitFor(
            [&] { return keys.tap(DKEY_ZOOM_IN) && root.waitForLog("startup: system running", 1000); },
            30000))
            << root.output();
        const COLOR bar = ScreenPicture_colStandard(QUICK_BAR);
        ASSERT_EQ(
            ScreenPicture_colAt(ScreenPicture_vWaitFor(root, "basemap_quick_setup", 400, 460, bar), 400, 460),
            bar)
            << root.output();
        ASSERT_TRUE(HostRoot_bWaitFor(
            [&]
            {
                return keys.tap(DKEY_EXIT) &&
                       ScreenPicture_colAt(ScreenPicture_vTake(root, "basemap_quick_setup_closed"), 400,
                                           460) != bar;
            },
            20000));
    }
    // The coast card of the chart view's test round mid into slot 0 of the running unit.
    void insertCoastCard(const POINT& mid)
    {
        const std::string charts = root.path("dev/mmcblk0p1/VUVEDAVA/CHARTS");
        std::filesystem::create_directories(charts);
        const std::vector<uint8_t> card = coastcard::Build(
            mid.x, mid.y, PresentationKit_ucClassCode("LNDARE"), PresentationKit_ucClassCode("COALNE"));
        ASSERT_TRUE(HostRoot_bWriteFile(charts + "/COAST.NV2", std::string(card.begin(), card.end())));
        ASSERT_TRUE(root.waitForLog("CBMI to 0, CSD0 to TRUE", 20000)) << root.output();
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
    makeGps();
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SNCS 17"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_NO_FATAL_FAILURE(showChart());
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

namespace
{
// "ddmm.mmmm" (or "dddmm.mmmm" with three degree digits) of an angle's size.
std::string NmeaAngle(double deg, int digits)
{
    deg = std::fabs(deg);
    int d = (int)deg;
    double m = std::round((deg - d) * 60 * 10000) / 10000;
    if (m >= 60) ++d, m -= 60;
    char s[32];
    std::snprintf(s, sizeof s, "%0*d%07.4f", digits, d, m);
    return s;
}

// A place given in Mercator metres, its fields kept with it.
struct MercatorPlace
{
    std::string lat, lon;
    Place place;
    MercatorPlace(const char* name, POINT mm, int level)
    {
        POSITION deg;
        (void)nv_MeterToDegr(&mm, &deg);
        lat = NmeaAngle(deg.lat, 2);
        lon = NmeaAngle(deg.lon, 3);
        place = {name,    lat.c_str(), deg.lat < 0 ? 'S' : 'N', lon.c_str(), deg.lon < 0 ? 'W' : 'E', deg.lat,
                 deg.lon, level};
    }
};

// A chart card in slot 0 (the coast card of the chart view's test: a map of 2 097 km a side
// round 0 deg 30' N 0 deg 36' E, land over its west half, sea east of the coast) and the base
// map: where the card's map does not reach, the base map shows as it does without a card; a
// view across the map's edge shows the card's chart on its side and the base map on the other.
TEST_F(BaseMapProgram, ACardChartShowsWhereItsMapReachesAndTheBaseMapEverywhereElse)
{
    const POSITION boatDeg = {0.5, 0.5};
    POINT b;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&boatDeg, &b));
    const POINT mid = {b.x + 6400, b.y};
    const int32_t top = mid.y + coastcard::kSide / 2;
    // 2 km inside the map's north edge, 500 km east of the coast: the card's sea south of the
    // edge, Nigeria north of it.
    const MercatorPlace edge("card_edge", {mid.x + 500000, top - 2000}, 17);
    ASSERT_NO_FATAL_FAILURE(startNewUnit());
    ASSERT_TRUE(root.control("set SDBO 0")); // no data boxes, as in the picture kept
    ASSERT_NO_FATAL_FAILURE(insertCoastCard(mid));
    ASSERT_NO_FATAL_FAILURE(showChart());
    using basemap::LAND_DAY;
    using basemap::WATER_DAY;

    // Puget Sound, far from the card: the very picture of the base map without a card.
    go(PUGET, [&] { return km(PUGET, 1) == WATER_DAY && km(PUGET, 7.5) == LAND_DAY; });
    EXPECT_EQ(km(PUGET, 1), WATER_DAY) << root.output();
    EXPECT_EQ(km(PUGET, 7.5), LAND_DAY);
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), W, H, W, "tests/e2e/ref", "basemap_puget_sound"));

    // Across the card's north edge (32 m a pixel at level 17, 62 pixels above the boat).
    const COLOR cardSea = ScreenPicture_colStandard(100);
    auto at32 = [&](int dx, int dy) { return ScreenPicture_colAt(page, BOAT_X + dx / 32, BOAT_Y + dy / 32); };
    go(edge.place, [&] { return at32(5000, -1000) == cardSea && at32(5000, 5000) == LAND_DAY; });
    for (const int dx : {-10000, 5000, 10000})
    {
        EXPECT_EQ(at32(dx, -1000), cardSea) << dx << " m east, 1 km south: the card's sea";
        EXPECT_EQ(at32(dx, -5000), cardSea) << dx;
        EXPECT_EQ(at32(dx, 3000), LAND_DAY) << dx << " m east, 3 km north: the base map's land";
        EXPECT_EQ(at32(dx, 5000), LAND_DAY) << dx;
    }
    // The card map's border (colour entry 24, dashed) along the edge, 2 km north of the boat.
    int border = 0;
    for (int y = BOAT_Y + 2000 / 32 - 2; y <= BOAT_Y + 2000 / 32 + 2; ++y)
        for (int x = 0; x < W; ++x)
            border += ScreenPicture_colAt(page, x, y) == ScreenPicture_colStandard(24);
    EXPECT_GT(border, W / 4) << "the map border on the edge";
}

// The chart choice beside the card, on its map's west edge in the card's land with the base
// map's land (Guinea) west of it: Auto shows the card's chart and the base map beyond its
// edge; Chart only the card's chart, the pane empty beyond the edge; Internal only the internal
// charts, whose stand-ins have no content: neither the card's land and map border nor the base
// map. Each choice's picture must stay, as the pictures drawn while the charts reload do not.
TEST_F(BaseMapProgram, TheChartChoiceSaysWhetherTheCardsChartAndTheBaseMapShow)
{
    const POSITION boatDeg = {0.5, 0.5};
    POINT b;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&boatDeg, &b));
    const POINT mid = {b.x + 6400, b.y};
    // 2 km inside the map's west edge, 850 km north of its middle (8 deg 14' N 8 deg 51' W).
    const MercatorPlace edge("card_west_edge", {mid.x - coastcard::kSide / 2 + 2000, mid.y + 850000}, 17);
    ASSERT_NO_FATAL_FAILURE(startNewUnit());
    ASSERT_TRUE(root.control("set SDBO 0")); // no data boxes
    ASSERT_NO_FATAL_FAILURE(insertCoastCard(mid));
    at = &edge.place;
    ASSERT_NO_FATAL_FAILURE(showChart());
    ASSERT_TRUE(root.control("set SNCS 17"));
    using basemap::LAND_DAY;
    using basemap::WATER_DAY;
    const COLOR empty = ScreenPicture_colStandard(100), border = ScreenPicture_colStandard(24);
    const COLOR cardLand = 0xFFF5, grid = 0x4C95;
    auto at32 = [&](int dx, int dy) { return ScreenPicture_colAt(page, BOAT_X + dx / 32, BOAT_Y + dy / 32); };
    // Pixels of the card map's border (dashed) in the columns x0 .. x1.
    auto borders = [&](int x0, int x1)
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y < H; ++y)
                n += ScreenPicture_colAt(page, x, y) == border;
        return n;
    };
    const int edgeX = BOAT_X - 2000 / 32; // 2 km west of the boat
    struct CHOICE
    {
        const char* name;
        int select; // SCSL
        bool card, baseMap;
    } choices[] = {
        {"auto", 0, true, true},
        {"chart", 2, true, false},
        {"internal", 1, false, false},
        {"auto_again", 0, true, true},
    };
    for (const CHOICE& c : choices)
    {
        ASSERT_TRUE(root.control("set SCSL " + std::to_string(c.select)));
        auto shows = [&]
        {
            for (const int dy : {-5000, 3000, 5000})
                if (at32(3000, dy) != (c.card ? cardLand : empty) ||
                    at32(-5000, dy) != (c.baseMap ? LAND_DAY : empty))
                    return false;
            if (c.card ? borders(edgeX - 2, edgeX + 2) <= H / 4 : borders(0, W - 1) > 0) return false;
            if (!c.baseMap && count(LAND_DAY) + count(WATER_DAY) > 0) return false;
            // Neither the card's land anywhere nor the grid of charts still loading.
            return c.card || count(cardLand) + count(grid) == 0;
        };
        // Ten pictures in a row, two seconds and more.
        int run = 0;
        for (int i = 0; i < 150 && run < 10; ++i)
        {
            page = ScreenPicture_vTake(root, std::string("basemap_choice_") + c.name);
            run = !page.empty() && shows() ? run + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(run, 10) << c.name << " (SCSL " << c.select << ")\n" << root.output();
    }
}
} // namespace

namespace
{
// The bird's-eye view (it comes with card charts) where only the base map serves, far from the
// card's chart: Puget Sound's water ahead between the shores of Bainbridge Island and Seattle,
// drawn in perspective under the sky band.
TEST_F(BaseMapProgram, TheBirdsEyeViewShowsTheBaseMapsLandAndWater)
{
    makeGps();
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SNBS 19"}; // 8 km behind the boat, 12 km ahead at the sky
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", STARTED_MS)) << root.output();
    ASSERT_NO_FATAL_FAILURE(insertCoastCard({0, 0}));
    ASSERT_NO_FATAL_FAILURE(showChart());
    ASSERT_TRUE(root.control("set CVEW 43"));
    ASSERT_TRUE(get("CVEW", "43")) << root.output();
    using basemap::LAND_DAY;
    using basemap::WATER_DAY;
    // The ground: the rows below the sky band (row 375 up), away from the boat's symbol.
    auto ground = [&](COLOR c)
    {
        int n = 0;
        for (int y = 0; y < 375; y += 2)
            for (int x = 0; x < W; x += 2)
                n += ScreenPicture_colAt(page, x, y) == c;
        return n;
    };
    const int quarter = W / 2 * 375 / 2 / 4;
    const COLOR SKY = 0x3B51;
    EXPECT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "basemap_birds_eye");
            return ScreenPicture_colAt(page, 400, 450) == SKY && ground(WATER_DAY) > quarter &&
                   ground(LAND_DAY) > quarter / 4;
        },
        20000))
        << ground(WATER_DAY) << " water, " << ground(LAND_DAY) << " land\n"
        << root.output();
    EXPECT_EQ(ScreenPicture_colAt(page, 400, 300), WATER_DAY) << "the Sound ahead";
    // The compass above the horizon: heading 0, ticks every 5 degrees, labels every 15; the one
    // of 030 at the right edge is drawn whole inside the pane (the top 95 rows, all sky).
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), W, 95, W, "tests/e2e/ref", "basemap_birds_eye_compass"));
}
} // namespace
