// The whole program on a host root: the fishing-spot task loads the lake kept in the data
// directory at start, and a fishing-spot card put into slot 0 is taken by the card task
// (CSD0) and its lakes paired with their folders by the navigation task.
#include "fishing/latlong_utmconversion.h"
#include "fishing/sfs.h"
#include "fixtures/lakecard_gen.h"
#include "fixtures/nv2_gen.h"
#include "lake_fixture.h"
#include "position/nv.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace
{
constexpr int STARTED_MS = 20000;
// A lake load and the lists' rebuild wait for the tasks that start last: under load that takes
// much longer than the start itself.
constexpr int LOADED_MS = 90000;

TEST(FishingProgram, TheKeptLakeLoadsAtStartAndACardsLakesArePaired)
{
    HostRoot root;
    // The lake kept on the unit: its cells, grid, species and summary.
    const std::string kept = root.dataDir() + "/pqresult/kept";
    const LakeBytes dec = LakeDec({{0, LakeCell(12)}, {70000, LakeCell(30)}});
    LakeWrite(kept + "/kept.dec", dec);
    LakeWrite(kept + "/grid.txt", LakeGrid(300, 300, 500000, 5000000, 5, 15));
    LakeWrite(kept + "/fish.xml", LakeXml({"0,40,0,15,0,15,0,15,99,0,0,15"}));
    LakeBytes info(144, 0);
    info[0] = 300 & 0xFF, info[1] = 300 >> 8, info[4] = 300 & 0xFF, info[5] = 300 >> 8;
    info[8] = (unsigned char)(dec.size() / 16);
    std::memcpy(&info[12], "Kept Lake", 9);
    info[140] = 30;
    LakeWrite(kept + "/lakeinfo.txt", info);
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    EXPECT_TRUE(root.waitForLog("Lake Kept Lake was loaded, total points 3, max depth 30", LOADED_MS))
        << root.output();

    // A fishing-spot card in slot 0, its list naming one lake in folder "lake_a".
    ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", LOADED_MS)) << root.output();
    const std::string card = root.path("dev/mmcblk0p1");
    LakeWrite(card + "/lakes/lake_a/grid.txt", LakeGrid(4, 4, 500000, 5000000, 5, 15));
    double lat = 0, lon = 0;
    Sfs_vUTMtoLatLon(500000, 5000000, &lat, &lon, 15);
    char line[128];
    snprintf(line, sizeof line, "Card Lake| %.9f | %.9f | 0 | 0 | 0 | 0 | 0 | 0\n", lon, lat);
    LakeWrite(card + "/lakes/lakelist.txt", std::string(line));
    EXPECT_TRUE(root.waitForLog("CSD0 to TRUE", LOADED_MS)) << root.output();
    EXPECT_TRUE(root.waitForLog("number of mismatches 0", LOADED_MS)) << root.output();
}

// A lake-chart card in slot 0 (lake Alpha at 45 N 93 W, the chart source), a fishing-spot card
// in slot 1 whose 20 ft lake of 8 x 8 cells of 5 m lies round the boat, 33 m north of Alpha's
// point. The fishing-spot menu is opened as a user opens it: Info, "Pellandorix", the lake.
class FishingMenuProgram : public ::testing::Test
{
  protected:
    static constexpr double BOAT_LAT = 45.0003, BOAT_LON = -93.0; // the fix 4500.0180 N
    HostRoot root;
    long xll = 0, yll = 0; // the grid's lower-left corner (UTM zone 15)
    std::string card1() const { return root.path("mnt/mmc1"); }

    void SetUp() override
    {
        lakecard::Chart chart;
        for (int r = 0; r < 256; ++r)
            for (int x = 0; x < 256; ++x)
                chart.tile.at(x, r) = 2;
        const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
        memcpy(chart.tile.palette[2], white, 3);
        lakecard::Meta m;
        m.type = "2D", m.priority = 1, m.version = "V15", m.layerId = "ALPHA-2D", m.descriptor = "Alpha 2D";
        lakecard::WriteLayer(root.path("mnt/mmc0/Alpha"), m, false, chart);
        // The internal world map over the region: the chart task chooses its views.
        const POSITION pos = {45.0, -93.0};
        POINT mm;
        (void)nv_DegrToMeter(&pos, &mm);
        nv2::Map w;
        const int32_t half = 1 << 19;
        w.left = mm.x - half, w.right = mm.x + half, w.bottom = mm.y - half, w.top = mm.y + half;
        w.resolutionX = w.resolutionY = 65536;
        nv2::Layer l;
        l.code = 61;
        w.layers = {l};
        nv2::Chart c;
        c.maps = {w};
        lakecard::Write(root.dataDir() + "/VUVEDAVA/CHARTS/world.nv2", nv2::Build(c));

        // Depths 0 to 20 ft in the first (northern) rows, one cell of each shape, as the task's
        // own tests; the boat at the grid's centre.
        double e = 0, n = 0;
        ConvertLatLontoUtmDouble(BOAT_LAT, BOAT_LON, 15, &e, &n);
        xll = (long)(e - 20), yll = (long)(n - 20);
        std::vector<std::pair<U32, CSfsData>> cells;
        for (U32 i = 0; i < 21; ++i)
            cells.push_back({i, LakeCell((int)i, 1 + i % 5, 1 + i % 4, 1 + i % 3, 1)});
        const std::string dir = card1() + "/lakes/test_lake";
        LakeWrite(dir + "/data.pq", LakePq(LakeDec(cells), 8, 8));
        LakeWrite(dir + "/grid.txt", LakeGrid(8, 8, (double)xll, (double)yll, 5, 15));
        LakeWrite(dir + "/fish.xml",
                  std::string("<fish><species name=\"largemouth BASS\"><season name=\"Spring\">"
                              "<time_of_day name=\"None\"><condition name=\"none\">"
                              "<str name=\"a\">10,12,0,15,0,15,0,15,99,0,0,15</str></condition>"
                              "</time_of_day></season></species></fish>"));
        double lat = 0, lon = 0;
        Sfs_vUTMtoLatLon(e - 20, n - 20, &lat, &lon, 15);
        char line[128];
        snprintf(line, sizeof line, "Test Lake| %.9f | %.9f | 0 | 0 | 0 | 0 | 0 | 0\n", lon, lat);
        LakeWrite(card1() + "/lakes/lakelist.txt", std::string(line));
    }
    bool get(const std::string& id, long value, int ms = 5000) { return HostRoot_bGet(root, id, value, ms); }
    static void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    void taps(KeyFifo& keys, std::initializer_list<DKEY_ID> list)
    {
        for (DKEY_ID k : list)
            tap(keys, k);
    }
    // A line containing text written after the output's first `from` characters.
    bool logAfter(size_t from, const std::string& text, int ms = 10000)
    {
        for (int t = 0; t < ms; t += 100)
        {
            if (root.output().find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Info, then the Chart Info menu's one entry, "Pellandorix"; Info again while the info
    // menu has not come (the chart view may not have the keys yet).
    void pellandorix(KeyFifo& keys)
    {
        bool bUp = false;
        for (int i = 0; i < 5 && !bUp; ++i)
        {
            const size_t from = root.output().size();
            tap(keys, DKEY_INFO);
            bUp = logAfter(from, "T_MENU: menu 9", 3000);
        }
        ASSERT_TRUE(bUp) << root.output();
        tap(keys, DKEY_CURSOR_RIGHT);
    }
    static int differing(const std::vector<COLOR>& a, const std::vector<COLOR>& b, int x0, int y0, int x1,
                         int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += ScreenPicture_colAt(a, x, y) != ScreenPicture_colAt(b, x, y);
        return n;
    }
    // The cards put in until the navigation task has answered the chart task's rescan.
    void insertCards()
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
                const std::string out = root.output();
                bBuilt =
                    out.find("number of entries = 1, number of lakes = 1", before) != std::string::npos &&
                    out.find("number of mismatches", before) != std::string::npos;
            }
        }
        ASSERT_TRUE(bBuilt) << root.output();
    }
    // The screen pixel of a UTM position of the grid's zone in a chart drawn at ppm pixels per
    // 2^20 m, the boat in the pane's centre.
    static POINT screenOf(double east, double north, S32 ppm)
    {
        double lat = 0, lon = 0;
        ConvertUTMtoLatLonDouble(east, north, &lat, &lon, 15);
        const POSITION at = {lat, lon}, boat = {BOAT_LAT, BOAT_LON};
        POINT mm, b;
        (void)nv_DegrToMeter(&at, &mm);
        (void)nv_DegrToMeter(&boat, &b);
        const double k = ppm / 1048576.0;
        return {(S32)std::lround(400 + (mm.x - b.x) * k), (S32)std::lround(240 + (mm.y - b.y) * k)};
    }
    static int magenta(const std::vector<COLOR>& page)
    {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                n += ScreenPicture_colAt(page, x, y) == 0xF81F;
        return n;
    }
};

TEST_F(FishingMenuProgram, InfoOpensTheLakesMenuAndAPresetSearchMarksTheChart)
{
    GpsLine gps(root,
                [](int second) { return GpsLine_sFix(second, "4500.0180", 'N', "09300.0000", 'W', 0.0); });
    // A new unit, through its disclaimer and quick set-up. Depths in feet (this model's own
    // default is metres), as the presets' values below are.
    ASSERT_TRUE(HostRoot_bStartNewUnit(root, {"set SNCS 8", "set SDBO 0", "set SUDP 11"})) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID", STARTED_MS)) << root.output();
    // The card task's own reading of the empty slots comes first.
    ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", STARTED_MS)) << root.output();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    insertCards();
    ASSERT_TRUE(get("CSD0", 1) && get("CSD1", 1));
    ASSERT_TRUE(get("IPCS", 1)) << "the lake chart is the source";
    gps.start();
    ASSERT_TRUE(get("IPFI", 1, 40000)) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());

    size_t before = root.output().size();
    pellandorix(keys);
    ScreenPicture_vTake(root, "fishing_lake_list");
    taps(keys, {DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT});
    ASSERT_TRUE(logAfter(before, "SetupPellandorixMenu: register NAV_PELLANDORIX_LAYER")) << root.output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ScreenPicture_vTake(root, "fishing_menu");

    // Advanced, Preset Searches, Deep, Feeding Shelves: its criteria, 45 ft cut to the lake's 20.
    taps(keys, {DKEY_CURSOR_LEFT, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN,
                DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN});
    ScreenPicture_vTake(root, "fishing_presets");
    tap(keys, DKEY_CURSOR_RIGHT);
    for (const auto& [id, value] : {std::pair<const char*, long>{"CS13", 16},
                                    {"CS14", 20},
                                    {"CS39", 3},
                                    {"CS31", 1},
                                    {"CS38", 1},
                                    {"CS32", 8}})
        EXPECT_TRUE(get(id, value)) << id;
    const std::vector<COLOR> shelves = ScreenPicture_vTake(root, "fishing_feeding_shelves");

    // Execute Search: nothing lies within 50 m of a ledge.
    before = root.output().size();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(logAfter(before, "T_PELLANDORIX_vExecAdvancedSearch: here")) << root.output().substr(before);
    const std::vector<COLOR> shown = ScreenPicture_vTake(root, "fishing_no_results");
    // The message over the menu goes after its 4 s; the menu stays.
    EXPECT_GT(differing(shown, shelves, 170, 185, 560, 295), 1000) << "the message is shown";
    std::vector<COLOR> page;
    for (int i = 0; i < 50 && (page.empty() || differing(page, shelves, 170, 185, 560, 295) > 0); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        page = ScreenPicture_vTake(root, "fishing_no_results_gone");
    }
    EXPECT_EQ(0, differing(page, shelves, 0, 0, 800, 480)) << "the message is gone, the menu is as before";
    // Without the ledges and the slopes the five cells of 16 to 20 ft match: the menu closes,
    // the images are made again and show the matches.
    for (const char* line : {"set CS31 0", "set CS15 0", "set CS16 0", "set CS17 0"})
        ASSERT_TRUE(root.control(line));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    before = root.output().size();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(logAfter(before, "CloseMenu: unregister NAV_PELLANDORIX_LAYER"))
        << root.output().substr(before);
    int squares = 0;
    for (int i = 0; i < 150 && squares == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        page = ScreenPicture_vTake(root, "fishing_matches");
        squares = magenta(page);
    }
    EXPECT_GT(squares, 0) << "the matches' squares in the chart image" << root.output().substr(before);
    // The five cells of 16 to 20 ft are columns 0 to 4 of the third row from the north, 5 to
    // 10 m north of the boat. Each square covers its cell from half the cell's size below and
    // left of its lower-left corner: magenta just inside the row's south edge and the first
    // column's west edge, none half a cell beyond either.
    S32 ppm = 0;
    {
        const size_t from = root.output().size();
        ASSERT_TRUE(root.control("get ICPM"));
        ASSERT_TRUE(logAfter(from, "control: ICPM = ")) << root.output().substr(from);
        const std::string out = root.output();
        ppm = (S32)std::atol(out.c_str() + out.find("control: ICPM = ", from) + 16);
    }
    ASSERT_GT(ppm, 0);
    const double cell = 5 * ppm / 1048576.0 * 1.41; // pixels of 5 m at 45 N
    const POINT south = screenOf(xll + 12.5, yll + 25, ppm), west = screenOf(xll, yll + 27.5, ppm);
    EXPECT_EQ(0xF81F, ScreenPicture_colAt(page, south.x, south.y + 4)) << "inside the row's south edge";
    EXPECT_NE(0xF81F, ScreenPicture_colAt(page, south.x, (int)(south.y - cell / 2 - 4)))
        << "south of the row";
    EXPECT_EQ(0xF81F, ScreenPicture_colAt(page, west.x + 4, west.y)) << "inside the first column";
    EXPECT_NE(0xF81F, ScreenPicture_colAt(page, (int)(west.x - cell / 2 - 4), west.y)) << "west of it";

    // Info again: the loaded lake is on the card, its menu opens at once. Clear Criteria.
    before = root.output().size();
    pellandorix(keys);
    ASSERT_TRUE(logAfter(before, "lake Test Lake previously loaded at index 0"))
        << root.output().substr(before);
    // From the tab row down to the fourth item.
    taps(keys, {DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT});
    ScreenPicture_vTake(root, "fishing_criteria_cleared");
    EXPECT_TRUE(get("CS08", 1)) << "Entire Lake";
    EXPECT_TRUE(get("CS07", 1)) << "Display Results";
    EXPECT_TRUE(get("CS37", 1)) << "Spot on Spots";

    // A second fishing-spot card while the menu is open closes it; the lake keeps its name.
    const std::vector<COLOR> open = ScreenPicture_vTake(root, "fishing_before_second_card");
    LakeWrite(root.path("mnt/mmc0/lakes/lakelist.txt"),
              std::string("Other Lake| -93 | 46 | 0 | 0 | 0 | 0 | 0 | 0\n"));
    ASSERT_TRUE(root.control("set CSD0 0"));
    ASSERT_TRUE(root.control("set CSD0 1"));
    for (int i = 0; i < 50 && differing(page, open, 80, 0, 720, 40) == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        page = ScreenPicture_vTake(root, "fishing_second_card");
    }
    EXPECT_GT(differing(page, open, 80, 0, 720, 40), 1000) << "the menu closed";
    before = root.output().size();
    pellandorix(keys);
    EXPECT_TRUE(logAfter(before, "lake Test Lake previously loaded")) << root.output().substr(before);
    page = ScreenPicture_vTake(root, "fishing_reopened");
    for (int i = 0; i < 50 && differing(page, open, 80, 0, 720, 40) > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        page = ScreenPicture_vTake(root, "fishing_reopened");
    }
    EXPECT_EQ(0, differing(page, open, 80, 0, 720, 40)) << "\"Pellandorix: Test Lake\" again";
}
} // namespace
