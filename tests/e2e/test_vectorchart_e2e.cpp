// The built-in vector-tile chart in the whole program on a host root: a generated set (version
// 4, part 590702, minor 3, build 1234, three segments) in the data directory in place of the
// build's base map. The set-up opens it, the chart view shows its land and sea round a boat on
// its coast, and a card carrying minor 4 offers the update, which the keys accept: the card's
// four files are copied with their progress and the installed set is the card's.
#include "fixtures/kim_gen.h"
#include "fixtures/nv2_gen.h"
#include "position/nv.h"
#include "support/host_root.h"
#include "support/gps_line.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;

// An internal chart over the boat's region, 2^20 m square: the chart task chooses its views
// from its maps, also for the vector-tile chart.
void ViewsChart(const HostRoot& root)
{
    const POSITION boat = {54.0, 9.985};
    POINT centre;
    (void)nv_DegrToMeter(&boat, &centre);
    nv2::Chart chart;
    chart.maps.resize(1);
    nv2::Map& map = chart.maps.front();
    map.layers.resize(1);
    map.layers.front().code = 61;
    map.resolutionX = map.resolutionY = 65536;
    map.left = centre.x - (1 << 19);
    map.right = centre.x + (1 << 19);
    map.bottom = centre.y - (1 << 19);
    map.top = centre.y + (1 << 19);
    std::filesystem::create_directories(root.dataDir() + "/VUVEDAVA/CHARTS");
    ASSERT_TRUE(nv2::Write(root.dataDir() + "/VUVEDAVA/CHARTS/world.nv2", nv2::Build(chart)));
}

// The minor version in a main file's header (bytes 12 to 15), -1 without the file.
long MinorOf(const std::string& file)
{
    const std::string b = HostRoot_sReadFile(file);
    if (b.size() < 16) return -1;
    return (long)((unsigned char)b[12] | (unsigned char)b[13] << 8 | (unsigned char)b[14] << 16 |
                  (unsigned long)(unsigned char)b[15] << 24);
}

class VectorChartProgram : public ::testing::Test
{
  protected:
    HostRoot root;

    // TRUE once the control FIFO reports the item at the value (asked every 150 ms or so).
    bool get(const std::string& id, const std::string& value, int ms = 5000)
    {
        const std::string want = "control: " + id + " = " + value;
        return HostRoot_bWaitFor([&] { return root.control("get " + id) && root.waitForLog(want, 150); }, ms);
    }
    // A key tapped, then half a second for what it does.
    void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key)) << key;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
};

TEST_F(VectorChartProgram, TheBuiltInSetOpensDrawsAndIsUpdatedFromACard)
{
    // The generated set in place of the build's base map.
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(root.dataDir()))
        if (e.path().filename().string().rfind("jqbmus.k", 0) == 0) fs::remove(e.path());
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), root.dataDir()));
    ViewsChart(root);
    // A boat lying on the sample's coast, at 54 N 9.985 E.
    GpsLine gps(root, [](int s) { return GpsLine_sFix(s, "5400.0000", 'N', "00959.1000", 'E', 0.0); });
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SCSS 1", "set SNCS 8"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    EXPECT_TRUE(get("IPCS", "4")) << root.output();

    // The chart view round the boat (8 pixels a metre): the sample's land west of its coast, the
    // sea east of it.
    gps.start();
    ASSERT_TRUE(get("IPFI", "1", 40000)) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    std::vector<COLOR> page;
    int sea = 0, land = 0;
    for (int i = 0; i < 100 && (sea < 1000 || land < 1000); ++i)
    {
        page = ScreenPicture_vTake(root, "vectorchart_chart_view");
        sea = land = 0;
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 800; x += 4)
            {
                const COLOR c = ScreenPicture_colAt(page, x, y);
                sea += c == kimgen::SEA_DAY;
                land += c == kimgen::LAND_DAY;
            }
        if (sea < 1000 || land < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(sea, 1000) << root.output();
    EXPECT_GE(land, 1000);
    EXPECT_EQ(kimgen::LAND_DAY, ScreenPicture_colAt(page, 100, 240));
    EXPECT_EQ(kimgen::SEA_DAY, ScreenPicture_colAt(page, 700, 240));

    // A card with minor 4: offered on its insertion; Right, then Left at the abort question.
    kimgen::Set card = kimgen::Sample();
    card.minor = 4;
    fs::create_directories(root.path("mnt/mmc0"));
    ASSERT_TRUE(kimgen::Write(card, root.path("mnt/mmc0")));
    ASSERT_TRUE(root.control("set CSD0 1"));
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    bool bAsked = false;
    for (int i = 0; i < 20 && !bAsked; ++i)
    {
        tap(keys, DKEY_CURSOR_RIGHT);
        bAsked = get("IBMU", "1", 500);
    }
    ASSERT_TRUE(bAsked) << root.output();
    (void)ScreenPicture_vTake(root, "vectorchart_update_question");
    tap(keys, DKEY_CURSOR_LEFT);
    ASSERT_TRUE(root.waitForLog("update 100%", 20000)) << root.output();
    const std::string out = root.output();
    size_t at = out.find("update 0%");
    for (const char* step : {"update 25%", "update 50%", "update 75%", "update 100%"})
    {
        at = out.find(step, at);
        EXPECT_NE(std::string::npos, at) << step;
    }
    for (const char* file : {"jqbmus.kim", "jqbmus.k01", "jqbmus.k02", "jqbmus.k03"})
        EXPECT_NE(std::string::npos, out.find(std::string("out file /usr/lorvat/jqbmus.new/") + file))
            << file;
    // The chart task marks the update done; the finished dialog then closes (0 again).
    EXPECT_TRUE(get("IBMU", "3", 2000) || get("IBMU", "0", 5000)) << root.output();
    EXPECT_EQ(4, MinorOf(root.dataDir() + "/jqbmus.kim"));
    EXPECT_FALSE(fs::exists(root.dataDir() + "/jqbmus.new"));
}
} // namespace
