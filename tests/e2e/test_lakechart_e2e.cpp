// Layered lake-chart cards in the whole program on a host root: slot 0 holds lake Alpha (its 2D
// base, priority 1, and an AER sub-layer, 5), slot 1 Alpha again (2D of the same group lake id,
// and BT, 3). The navigation task builds the layer list on the chart task's rescan, the set-up
// opens a layer, the chart view shows it, the card change with a fix opens the nearest lake's
// aerial layer, and the base list picks a layer.
#include "fixtures/lakecard_gen.h"
#include "fixtures/nv2_gen.h"
#include "position/nv.h"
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
using namespace lakecard;

constexpr int STARTED_MS = 20000;
constexpr COLOR SOUTH565 = 0xFC01, MIDDLE565 = 0xFFFF, NORTH565 = 0x1218;

// A lake at 45 N 93 W whose tiles hold three bands from the south: orange (palette entry
// 0xFF, 0x80, 0x08), white, blue.
Chart Bands(void)
{
    Chart c;
    Tile& t = c.tile;
    memcpy(t.palette[1], SOUTH_RGB, 3);
    const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    memcpy(t.palette[2], white, 3);
    memcpy(t.palette[3], NORTH_RGB, 3);
    for (int r = 0; r < 256; ++r)
        for (int x = 0; x < 256; ++x)
            t.at(x, r) = r < 64 ? 1 : r < 128 ? 2 : 3;
    return c;
}

Meta Alpha(const std::string& type, int32_t priority, const std::string& version = "V15")
{
    Meta m;
    m.type = type;
    m.priority = priority;
    m.version = version;
    m.layerId = "ALPHA-" + type;
    m.descriptor = "Alpha " + type;
    return m;
}

// The internal chart set's world map over the lake's region: the chart task chooses its views.
void WorldChart(const HostRoot& root)
{
    const POSITION pos = {45.0, -93.0};
    POINT mm;
    (void)nv_DegrToMeter(&pos, &mm);
    nv2::Map m;
    const int32_t half = 1 << 19;
    m.left = mm.x - half, m.right = mm.x + half, m.bottom = mm.y - half, m.top = mm.y + half;
    m.resolutionX = m.resolutionY = 65536;
    nv2::Layer l;
    l.code = 61;
    m.layers = {l};
    nv2::Chart c;
    c.maps = {m};
    Write(root.dataDir() + "/VUVEDAVA/CHARTS/world.nv2", nv2::Build(c));
}

// A boat lying 33 m north of 45 N 93 W (45 00.018 N), once a second.
std::string AtAlpha(int second)
{
    return GpsLine_sFix(second, "4500.0180", 'N', "09300.0000", 'W', 0.0);
}

class LakeChartProgram : public ::testing::Test
{
  protected:
    HostRoot root;

    bool get(const std::string& id, long value, int ms = 5000) { return HostRoot_bGet(root, id, value, ms); }
    static void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // The cards put in until the navigation task (which subscribes just after its start line)
    // has answered the rescan with the whole list.
    void insertCards(const std::string& answer)
    {
        const size_t before = root.output().size();
        bool bBuilt = false;
        for (int i = 0; i < 40 && !bBuilt; ++i)
        {
            ASSERT_TRUE(root.control("set CSD1 0"));
            ASSERT_TRUE(root.control("set CSD0 0"));
            ASSERT_TRUE(root.control("set CSD1 1"));
            ASSERT_TRUE(root.control("set CSD0 1"));
            for (int t = 0; t < 10 && !bBuilt; ++t)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                bBuilt = root.output().find(answer, before) != std::string::npos;
            }
        }
        ASSERT_TRUE(bBuilt) << root.output();
    }
};

TEST_F(LakeChartProgram, TwoCardsOfOneLakeBecomeItsLayersAndTheSetUpOpensThem)
{
    const Chart chart = Bands();
    WriteLayer(root.path("mnt/mmc0/Alpha"), Alpha("2D", 1), false, chart);
    WriteLayer(root.path("mnt/mmc0/Alpha/AER"), Alpha("AER", 5), false, chart);
    WriteLayer(root.path("mnt/mmc1/Alpha"), Alpha("2D", 1, "V20"), true, chart);
    WriteLayer(root.path("mnt/mmc1/Alpha/BT"), Alpha("BT", 3), true, chart);
    WorldChart(root);
    GpsLine gps(root, AtAlpha);
    // A new unit, through its disclaimer and quick set-up.
    ASSERT_TRUE(HostRoot_bStartNewUnit(root, {"set SNCS 8", "set SDBO 0"})) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID", STARTED_MS)) << root.output();

    // The rescan's answer: slot 1's BT between slot 0's 2D and AER, slot 1's 2D a duplicate.
    insertCards("number of entries = 3, number of lakes = 1");
    const std::string out = root.output();
    auto line = [&out](const std::string& start)
    {
        const size_t at = out.rfind(start);
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_NE(std::string::npos, line("record 0: Alpha 2D /mnt/mmc0/Alpha/ ").find(" 0AA ")) << out;
    EXPECT_NE(std::string::npos, line("record 1: Alpha BT /mnt/mmc1/Alpha/BT/ ").find(" 1AA ")) << out;
    EXPECT_NE(std::string::npos, line("record 2: Alpha AER /mnt/mmc0/Alpha/AER/ ").find(" 0AB ")) << out;
    EXPECT_NE(std::string::npos, out.find("duplicate ALPHA-2D /mnt/mmc0/Alpha/ version 2.0"));

    // Without a fix the set-up opens the base layer 0: the lake chart, one zoom step more.
    EXPECT_TRUE(get("IPCS", 1)) << root.output();
    EXPECT_TRUE(get("SNCS", 9)) << root.output();
    EXPECT_TRUE(get("CLMB", 0)) << root.output();
    // No overlay (-1): asked for by its line, as a missing answer also reads -1.
    EXPECT_TRUE(root.control("get CLMO") && root.waitForLog("control: CLMO = -1", 5000)) << root.output();

    // The fix brings the chart view: the boat's column shows the bands from the south up,
    // orange, white, blue, in the tile palette's colours.
    gps.start();
    ASSERT_TRUE(get("IPFI", 1, 40000)) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    std::vector<COLOR> page;
    bool bBands = false;
    for (int i = 0; i < 100 && !bBands; ++i)
    {
        page = ScreenPicture_vTake(root, "lakechart_chart_view");
        int orange = 0;
        for (int y = 0; y < 480; ++y)
            orange += ScreenPicture_colAt(page, 300, y) == SOUTH565;
        bBands = orange > 20;
        if (!bBands) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(bBands) << root.output();
    // Upwards in x = 300 an orange run is followed by white (a flipped image: by blue).
    int transitions = 0;
    for (int y = 1; y < 480; ++y)
    {
        const COLOR below = ScreenPicture_colAt(page, 300, y - 1), here = ScreenPicture_colAt(page, 300, y);
        if (below != SOUTH565 || here == SOUTH565) continue;
        EXPECT_EQ(MIDDLE565, here) << "above the orange band at y " << y;
        ++transitions;
    }
    EXPECT_GE(transitions, 1);
    EXPECT_EQ(NORTH565, ScreenPicture_colAt(page, 300, 240)) << "the boat lies in a cell's northern half";

    // The cards again, now with the fix at Alpha: its aerial layer is the base, its chart the
    // overlay.
    insertCards("number of entries = 3, number of lakes = 1");
    EXPECT_TRUE(get("CLMB", 2, 10000)) << root.output();
    EXPECT_TRUE(get("CLMO", 0, 10000)) << root.output();

    // The JQ Chart tab's Base Layer (its second item) opens the base list beside the menu: the
    // one lake's layers 2D, BT and AER, the cursor on the base. Up and a pick: BT, record 1.
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_MENU); // the chart view's express menu
    tap(keys, DKEY_MENU); // the main menu, on its Setup tab
    tap(keys, DKEY_CURSOR_LEFT);
    tap(keys, DKEY_CURSOR_DOWN);
    tap(keys, DKEY_CURSOR_DOWN);
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("T_CHART_SELECT_vSetupMenuBase; s_u32MaxLayersOnScreen = 3", 5000))
        << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The layer box, 176 wide against the right edge (798), its top at 438 - 54 for the
    // menu's second row; the cursor frame's lower edge on row 2 (AER), then on row 1 (BT).
    constexpr COLOR HIGHLIGHT = 0xFDC4; // colour entry 241
    const int x = 700, top = 384;
    page = ScreenPicture_vTake(root, "lakechart_base_list");
    EXPECT_EQ(HIGHLIGHT, ScreenPicture_colAt(page, x, top - 3 * 40 + 2));
    tap(keys, DKEY_CURSOR_UP);
    tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(get("CLMB", 1)) << root.output();
    page = ScreenPicture_vTake(root, "lakechart_base_list_picked");
    EXPECT_EQ(HIGHLIGHT, ScreenPicture_colAt(page, x, top - 2 * 40 + 2));
    EXPECT_NE(HIGHLIGHT, ScreenPicture_colAt(page, x, top - 3 * 40 + 2));
}
} // namespace
