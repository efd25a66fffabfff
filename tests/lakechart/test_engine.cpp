// The lake-chart engine on generated lake-chart directories under the test's host root: its
// heap, instances and their re-pointing, renders (placement, orientation, rotation, grid choice,
// abort, missing memory and data), the palette, the card name, the nearest scale, object texts,
// metric data and UTM with a hemisphere.
#include "fishing/latlong_utmconversion.h"
#include "fixtures/lakecard_gen.h"
#include "lakechart/chart.h"
#include "lakechart/chart_priv.h"
#include "lakechart/tzw_tiles.h"
#include "support/services_env.h"
#include "support/temp_dirs.h"
#include <cmath>
#include <cstring>
#include <tuple>
#include <gtest/gtest.h>
#include <vector>

// Drives the lake-chart engine through its public calls and, further down, its UTM conversion and
// tile-file readers directly. Generated cards are written under the host root, while the engine is
// given the same paths without that root. The engine works on one heap at a time, so the fixture
// hands it over before each engine test and takes it back after; instances, palettes and tile
// buffers depend on it. An engine test then creates an instance from a path, renders into the
// shared image and reads pixels back through the instance's palette. The environment is registered
// during static initialisation, before a test runs.
static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

// Gives the host path for writing or removing card files. Engine calls take the same path with a
// leading slash and no root: Root("mnt/mmc0/Alpha") is "/mnt/mmc0/Alpha/" to ClCreateInstance.
std::string Root(const std::string& rel)
{
    return TempDirs_sRoot() + "/" + rel;
}

// The standard lake at 45 N 93 W lies in the middle of the standard grid (UTM zone 15).
constexpr double LAT = 45.0, LON = -93.0;
// Three scale rungs: 200, 400 and 800 m cells (0.78125, 1.5625 and 3.125 m per pixel).
std::vector<Grid> Rungs(void)
{
    // The first grid keeps the generator's defaults, the 200 m cells. A tile is 256 pixels wide,
    // so 200 / 256 = 0.78125 m per pixel.
    Grid a, b, c;
    b.id = 40, b.cell = 400, b.cols = b.rows = 5;
    c.id = 80, c.cell = 800, c.cols = c.rows = 3;
    return {a, b, c};
}

// Owns the memory the engine borrows. The vectors live as long as the test object, so the heap
// outlasts the instances a test creates in it.
class LakeEngine : public ::testing::Test
{
  protected:
    // The 8 bytes on top leave room for the engine to move its start up to an 8-byte boundary.
    std::vector<U8> heap = std::vector<U8>(5505024 + 8);
    std::vector<U8> image = std::vector<U8>(1024 * 768);
    ClBitmap bitmap = {1024, 768, nullptr};

    void SetUp() override
    {
        ASSERT_TRUE(ClSetHeap(heap.data(), (U32)heap.size()));
        bitmap.pData = image.data();
    }
    // Expects the heap released here to start at heap.data(), so a test that swaps the heap has to
    // set one with that start again before it ends.
    void TearDown() override
    {
        void* p = nullptr;
        EXPECT_EQ(1, ClReleaseHeap(&p));
        EXPECT_EQ(heap.data(), p);
    }
    // A view centred on the standard lake. Fields not set here stay zero; tests change single
    // fields afterwards.
    static ClRenderChartParams View(double scale, int rotation = 0)
    {
        ClRenderChartParams p = {};
        p.dblLatitude = LAT;
        p.dblLongitude = LON;
        p.dblScale = scale;
        p.iHeadingRotation = rotation;
        return p;
    }
    // Reads one palette index, not a colour. Rows count from the south, so a larger row lies
    // further north in an unrotated view.
    U8 At(int x, int rowFromSouth) const { return image[(size_t)rowFromSouth * 1024 + (size_t)x]; }
};

TEST_F(LakeEngine, TheHeapIsSetOnceAndHandsOutEightByteUnitsUntilFull)
{
    EXPECT_FALSE(ClSetHeap(heap.data(), (U32)heap.size())) << "a heap is set";
    void* pTaken = nullptr;
    // The fixture's heap has to go first, since a second set is refused while one is in place.
    ClReleaseHeap(&pTaken);
    U8 small[40];
    EXPECT_FALSE(ClSetHeap(small, 15));
    ASSERT_TRUE(ClSetHeap(small + 1, 39)); // 32 usable bytes from the first 8-byte boundary: 4 units
    // Each 8-byte request uses two of the four units, 16 bytes in all, so the second one exhausts
    // the heap and even a single byte fails after it.
    void* a = ClMalloc(8);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 8);
    EXPECT_NE(nullptr, ClMalloc(8));
    EXPECT_EQ(nullptr, ClMalloc(1)) << "two blocks of two units each";
    ClFree(a);
    EXPECT_NE(nullptr, ClMalloc(8)) << "a freed block serves again";
    ClReleaseHeap(&pTaken);
    // Release returns the address that was passed in, not the aligned one the blocks started from.
    EXPECT_EQ(small + 1, pTaken);
    EXPECT_EQ(nullptr, ClMalloc(8)) << "no heap";
    // Puts the fixture's heap back, which TearDown expects to release.
    ASSERT_TRUE(ClSetHeap(heap.data(), (U32)heap.size()));
}

// Covers the two ways an instance fails to open, then the re-pointing of a live one. A failed
// re-point is not a return to the old card: the handle is dead afterwards, and later calls must
// cope with it.
TEST_F(LakeEngine, AnInstanceOpensOnlyAReadableDirectoryAndAFailedRepointFreesIt)
{
    EXPECT_EQ(nullptr, ClCreateInstance("/mnt/mmc0/Nothing/"));
    Chart c;
    WriteChart(Root("mnt/mmc0/Alpha"), c);
    // The directory exists here, but its setup.bin is too short to read, which fails the creation
    // just as a missing directory does.
    WriteText(Root("mnt/mmc0/Broken/Tarnwold/setup.bin"), "short");
    EXPECT_EQ(nullptr, ClCreateInstance("/mnt/mmc0/Broken/"));
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/alpha/"); // the card ignores letter case
    ASSERT_NE(nullptr, h);
    ClPalette* pPalette = nullptr;
    EXPECT_EQ(0, ClGetChartPalette(h, &pPalette));
    ASSERT_NE(nullptr, pPalette);
    EXPECT_EQ(1, pPalette->nColorCount) << "the no-data colour only";

    WriteChart(Root("mnt/mmc1/Beta"), c);
    // The handle stays the same across a successful re-point; the render below shows that it is
    // usable on the new card.
    EXPECT_TRUE(ClCreatePath(h, "/mnt/mmc1/Beta/"));
    const ClRenderChartParams p = View(0.78125);
    EXPECT_EQ(CL_RENDER_OK, ClRenderChart(h, &p, &bitmap, nullptr, nullptr));
    EXPECT_FALSE(ClCreatePath(h, "/mnt/mmc1/Gone/"));
    // The call still returns 0 for the dead handle, so the pointer it sets to null is what tells a
    // caller that there is no palette.
    EXPECT_EQ(0, ClGetChartPalette(h, &pPalette));
    EXPECT_EQ(nullptr, pPalette) << "the instance is gone";
    EXPECT_EQ(CL_RENDER_NO_IMAGE, ClRenderChart(h, &p, &bitmap, nullptr, nullptr));
    ClDestroyInstance(h); // ignored: no instance any more
    ClDestroyInstance(nullptr);
}

// The standard tile's south half is orange, its north half blue: the image's row 0 is the south.
TEST_F(LakeEngine, ARenderCopiesTilePixelsSouthRowFirstTurnedAboutTheCentre)
{
    Chart c;
    c.grids = Rungs();
    WriteChart(Root("mnt/mmc0/Alpha"), c);
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/Alpha/");
    ASSERT_NE(nullptr, h);
    ClPalette* pal = nullptr;
    // Fetched once, before the first render. The renders add their tile colours to this same
    // palette, so the pointer is read again after each of them.
    ClGetChartPalette(h, &pal);
    // The centre's UTM position and where the tile halves meet, in image rows.
    double n = 0, e = 0;
    // The northing, about 4982950, comes from the engine's own conversion, with the zone fixed at
    // 15 and the northern hemisphere.
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, LAT, LON, &n, &e, 15, nullptr, 1));
    struct CASE
    {
        // The grid is chosen by ratio, not by difference: for 2.5 the 800 m grid is off by 3.125 /
        // 2.5 = 1.25 and the 400 m grid by 2.5 / 1.5625 = 1.6.
        double scale;
        int rotation;
        double cell; // of the grid chosen
    } cases[] = {{0.78125, 0, 200}, {1.0, 0, 200}, {2.5, 0, 800}, {1.5625, 180, 400}};
    for (const CASE& k : cases)
    {
        ClRenderChartParams p = View(k.scale, k.rotation);
        ASSERT_EQ(CL_RENDER_OK, ClRenderChart(h, &p, &bitmap, nullptr, nullptr)) << k.scale;
        // Uses the chosen grid's resolution and not the asked scale, because tile pixels are
        // copied one to one. Asking for 2.5 draws at 3.125 m per pixel.
        const double mpp = k.cell / 256;
        // The boundary between the halves of the cell under the centre.
        const double cellSouth = 4982000 + std::floor((n - 4982000) / k.cell) * k.cell;
        // For 800 m cells: floor(950 / 800) = 1 puts the cell's south edge at 4982800 and its
        // middle at 4983200, about 250 m or 80 rows north of the centre.
        const double middle = cellSouth + k.cell / 2;
        const double rowsNorth = (middle - n) / mpp; // image rows from the centre to the boundary
        // At 180 degrees north points down the rows, so the offset from centre row 384 changes
        // sign.
        const int flip = k.rotation == 180 ? -1 : 1;
        // Three rows to either side of the boundary keep rounding from landing a sample in the
        // wrong half.
        const int below = (int)std::lround(384 + flip * (rowsNorth - 3)),
                  above = (int)std::lround(384 + flip * (rowsNorth + 3));
        // Both rows must lie inside the image before At indexes it.
        ASSERT_GE(std::min(below, above), 0);
        ASSERT_LT(std::max(below, above), 768);
        const ClColor& s = pal->colors[At(512, below)];
        const ClColor& u = pal->colors[At(512, above)];
        EXPECT_EQ(SOUTH_RGB[0], s.ucRed) << k.scale << " rot " << k.rotation;
        EXPECT_EQ(SOUTH_RGB[2], s.ucBlue);
        EXPECT_EQ(NORTH_RGB[2], u.ucBlue) << k.scale << " rot " << k.rotation;
    }
    // Four renders of the same two tile colours leave three entries, so a colour already present
    // is not added again.
    EXPECT_EQ(3, pal->nColorCount) << "the no-data colour and the two of the tiles";
    ClRenderChartParams last;
    ASSERT_TRUE(ClGetLastRender(&last, nullptr, nullptr));
    // The 180-degree case is the last in the table, so its parameters are the ones reported.
    EXPECT_EQ(180, last.iHeadingRotation);
    ClDestroyInstance(h);
}

// A tile whose colour changes at every pixel along its rows: at one image pixel a tile pixel,
// each pixel of the view keeps its own tile pixel's colour, the next column the next colour.
TEST_F(LakeEngine, EachTilePixelKeepsItsOwnColourAlongARow)
{
    Chart c;
    const uint8_t rgb[8][3] = {{250, 10, 10},  {10, 250, 10},  {10, 10, 250}, {250, 250, 10},
                               {250, 10, 250}, {10, 250, 250}, {130, 60, 20}, {20, 60, 130}};
    // The colours go to tile entries 1 to 8, matching the pixel values 1 to 8 written below.
    for (int k = 0; k < 8; ++k)
        memcpy(c.tile.palette[k + 1], rgb[k], 3);
    // Diagonal stripes: the value rises by one per column and per row. As 256 is a multiple of 8,
    // the sequence runs on unbroken across a tile edge, so the checked columns may span two cells.
    for (int r = 0; r < 256; ++r)
        for (int x = 0; x < 256; ++x)
            c.tile.at(x, r) = (uint8_t)(1 + (x + r) % 8);
    WriteChart(Root("mnt/mmc0/Stripes"), c);
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/Stripes/");
    ASSERT_NE(nullptr, h);
    ClRenderChartParams p = View(0.78125);
    ASSERT_EQ(CL_RENDER_OK, ClRenderChart(h, &p, &bitmap, nullptr, nullptr));
    ClPalette* pal = nullptr;
    ClGetChartPalette(h, &pal);
    ASSERT_NE(nullptr, pal);
    // Maps a pixel back to its place in rgb by comparing colours, since the engine's palette
    // indices need not be the tile's. Gives -1 for a colour that is not in the list.
    auto colour = [&](int x, int row)
    {
        const ClColor& col = pal->colors[At(x, row)];
        for (int k = 0; k < 8; ++k)
            if (col.ucRed == rgb[k][0] && col.ucGreen == rgb[k][1] && col.ucBlue == rgb[k][2]) return k;
        return -1;
    };
    for (int row : {384, 385})
        for (int x = 480; x < 544; ++x)
        {
            // Checked first because -1 would pass the next comparison whenever the neighbour is
            // colour 0: (-1 + 1) % 8 is 0.
            ASSERT_GE(colour(x, row), 0) << x;
            EXPECT_EQ((colour(x, row) + 1) % 8, colour(x + 1, row)) << x << " row " << row;
        }
    EXPECT_EQ((colour(500, 384) + 1) % 8, colour(500, 385)) << "the next row starts one colour on";
    ClDestroyInstance(h);
}

// The ratio is the larger scale over the smaller. For 1.1 it is 1.41 to 0.78125 and 1.42 to
// 1.5625, so the finer grid wins; for 1.2 it is 1.54 against 1.30 and the coarser one does. Scales
// beyond either end get the end grid, and without an instance the asked scale comes back
// unchanged.
TEST_F(LakeEngine, TheNearestScaleIsTheGridOfTheSmallestRatio)
{
    Chart c;
    c.grids = Rungs();
    WriteChart(Root("mnt/mmc0/Alpha"), c);
    EXPECT_EQ(2.0, ClAdjustToClosestScale(2.0)) << "no instance";
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/Alpha/");
    ASSERT_NE(nullptr, h);
    for (auto [asked, nearest] : std::vector<std::pair<double, double>>{
             {0.1, 0.78125}, {1.1, 0.78125}, {1.2, 1.5625}, {2.5, 3.125}, {400.0, 3.125}})
        EXPECT_EQ(nearest, ClAdjustToClosestScale(asked)) << asked;
    ClDestroyInstance(h);
    EXPECT_EQ(2.0, ClAdjustToClosestScale(2.0));
}

// Goes through the render results other than success. The instance survives an aborted render and
// is used again for the next one.
TEST_F(LakeEngine, RendersStopBetweenTilesAndReportMissingMemoryAndData)
{
    Chart c;
    WriteChart(Root("mnt/mmc0/Alpha"), c);
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/Alpha/");
    ASSERT_NE(nullptr, h);
    ClRenderChartParams p = View(0.78125);
    // 800 x 600 m of 200 m cells: 5 x 4 cells or so, asked between tiles.
    static int s_calls;
    s_calls = 0;
    // Captures nothing and counts in the static. A true return asks for the stop, and the count of
    // exactly 3 afterwards shows that the render did not ask again.
    auto abortAtThird = [](ClInstanceHandle, void*) -> CL_BOOL { return ++s_calls == 3; };
    EXPECT_EQ(CL_RENDER_ABORTED, ClRenderChart(h, &p, &bitmap, abortAtThird, nullptr));
    EXPECT_EQ(3, s_calls);
    s_calls = 0;
    // Counts like the other callback but is never true, so the render runs to its end.
    auto never = [](ClInstanceHandle, void*) -> CL_BOOL { return ++s_calls < 0; };
    EXPECT_EQ(CL_RENDER_OK, ClRenderChart(h, &p, &bitmap, never, nullptr));
    // The view measures 4 by 3 cells, so at least 12 are touched; lying across cell edges it
    // touches up to 5 by 4. The upper bound leaves some room above that.
    EXPECT_GE(s_calls, 12);
    EXPECT_LE(s_calls, 30);

    p.dblLatitude = 46.0; // 111 km north of the grid
    EXPECT_EQ(CL_RENDER_NO_IMAGE, ClRenderChart(h, &p, &bitmap, nullptr, nullptr));
    p = View(0.78125);
    p.dblScale = 0.0;
    EXPECT_EQ(CL_RENDER_NO_IMAGE, ClRenderChart(h, &p, &bitmap, nullptr, nullptr));

    // A card without the tiles of the view: nothing but the no-data entry 0.
    std::filesystem::remove(Root("mnt/mmc0/Alpha/Tarnwold/AB20A.bin"));
    WriteChart(Root("mnt/mmc1/Bare"), c);
    std::filesystem::remove(Root("mnt/mmc1/Bare/Tarnwold/AB20A.bin"));
    ClInstanceHandle bare = ClCreateInstance("/mnt/mmc1/Bare/");
    ASSERT_NE(nullptr, bare);
    p = View(0.78125);
    EXPECT_EQ(CL_RENDER_NO_IMAGE, ClRenderChart(bare, &p, &bitmap, nullptr, nullptr));
    // The image is written even when there is nothing to show: its centre holds the no-data index.
    EXPECT_EQ(0, At(512, 384));
    ClDestroyInstance(bare);
    ClDestroyInstance(h);

    // A heap that holds the instance but not the tile buffers.
    void* pTaken = nullptr;
    ClReleaseHeap(&pTaken);
    // Starts at the same address, so TearDown's check still holds. The 256 x 256 pixels of one
    // tile already fill 65536 bytes, the whole of this heap, so the instance fits but a tile
    // beside it does not.
    ASSERT_TRUE(ClSetHeap(heap.data(), 64 * 1024));
    WriteChart(Root("mnt/mmc0/Small"), c);
    ClInstanceHandle tight = ClCreateInstance("/mnt/mmc0/Small/");
    ASSERT_NE(nullptr, tight);
    EXPECT_EQ(CL_RENDER_NO_MEMORY, ClRenderChart(tight, &p, &bitmap, nullptr, nullptr));
    ClDestroyInstance(tight);
}

// A trailer of 0 leaves the defaults, northern and not metric; 4 supplies the hemisphere; 5 adds
// the metric flag. Each case is read twice, by the setup reader and through an instance.
TEST_F(LakeEngine, SetupTrailersGiveTheHemisphereAndTheMetricFlag)
{
    struct CASE
    {
        int trailer;
        int32_t hemisphere;
        bool metric;
        S32 wantHemisphere;
        BOOLEAN wantMetric;
    } cases[] = {
        {0, 0, false, 1, FALSE}, {4, 0, false, 0, FALSE}, {5, 1, true, 1, TRUE}, {5, 0, false, 0, FALSE}};
    for (const CASE& k : cases)
    {
        Chart c;
        c.setup.trailer = k.trailer;
        c.setup.hemisphere = k.hemisphere;
        c.setup.metric = k.metric;
        c.setup.cardName = "Northern Lks";
        WriteChart(Root("mnt/mmc0"), c);
        SETUPDATA s;
        // Neither -7 nor 2 is an expected result, so a match proves that the reader wrote both
        // outputs, even for a card without a trailer.
        S32 hemisphere = -7;
        BOOLEAN metric = 2;
        // Takes the Tarnwold directory itself, without a closing slash, whereas ClCreateInstance
        // takes the directory above it with one.
        ASSERT_TRUE(TZW_bReadSetup("/mnt/mmc0/Tarnwold", &s, &hemisphere, &metric)) << k.trailer;
        EXPECT_EQ(k.wantHemisphere, hemisphere) << k.trailer;
        EXPECT_EQ(k.wantMetric, metric) << k.trailer;
        ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/");
        ASSERT_NE(nullptr, h);
        // Takes no handle: it answers for the instance that is open, and says FALSE once that is
        // destroyed.
        EXPECT_EQ(k.wantMetric, IsPlotrafixMetric()) << k.trailer;
        ClDestroyInstance(h);
    }
    EXPECT_FALSE(IsPlotrafixMetric()) << "no instance";
    // A zone no place has is refused.
    for (int32_t zone : {0, 61, -5})
    {
        // UTM zones run from 1 to 60, so 0 and 61 are the nearest values outside.
        Chart c;
        c.setup.zone = zone;
        WriteChart(Root("mnt/mmc1"), c);
        EXPECT_EQ(nullptr, ClCreateInstance("/mnt/mmc1/")) << zone;
    }
    char name[14];
    ASSERT_TRUE(ClChartCardName("/mnt/mmc0/", name, sizeof name));
    EXPECT_STREQ("Northern Lks", name) << "all 12 characters";
    // The size includes the terminator: 6 bytes hold 5 characters, and the name is cut, not
    // refused.
    ASSERT_TRUE(ClChartCardName("/mnt/mmc0/", name, 6));
    EXPECT_STREQ("North", name);
    std::filesystem::remove_all(Root("mnt/mmc1"));
    EXPECT_FALSE(ClChartCardName("/mnt/mmc1/", name, sizeof name)) << "no card";
}

// Two entries lie about 55 m from the centre and one about 1.1 km, against a limit of 100 m. Lines
// without a leading position, the 2000-character one among them, are skipped without ending the
// listing.
TEST_F(LakeEngine, ObjectTextsAreListedWithinTheDistance)
{
    Chart c;
    WriteChart(Root("mnt/mmc0/Alpha"), c);
    // 0.001 degrees of latitude is 111 m.
    WriteText(Root("mnt/mmc0/Alpha/Tarnwold/ABtexts.txt"), "45.0005 -93.0 Boat ramp\tConcrete\n"
                                                           "45.0100 -93.0 Far island\n"
                                                           "not a line\n"
                                                           "44.9995 -93.0001 Fishing pier\r\n" +
                                                               std::string(2000, 'x') + "\n");
    ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/Alpha/");
    ASSERT_NE(nullptr, h);
    ClEnumTextHandle e = nullptr;
    ASSERT_TRUE(ClBeginEnumObjectsText(h, LAT, LON, 100.0, 1.0, &e));
    char buf[16];
    ASSERT_TRUE(ClEnumNextObjectText(e, buf, sizeof buf));
    // Fifteen characters and the terminator fill the 16 bytes. The rest of a cut text is dropped:
    // the next call moves on to the next entry.
    EXPECT_STREQ("Boat ramp\tConcr", buf) << "cut to the buffer";
    ASSERT_TRUE(ClEnumNextObjectText(e, buf, sizeof buf));
    // The carriage return before the line feed is not part of the text.
    EXPECT_STREQ("Fishing pier", buf);
    EXPECT_FALSE(ClEnumNextObjectText(e, buf, sizeof buf));
    ClEndEnumObjectsText(e);
    ClDestroyInstance(h);
    WriteChart(Root("mnt/mmc0/Bare"), c);
    h = ClCreateInstance("/mnt/mmc0/Bare/");
    EXPECT_FALSE(ClBeginEnumObjectsText(h, LAT, LON, 100.0, 1.0, &e)) << "no text file";
    // A failed begin also clears the handle, which still held the value of the listing ended
    // above.
    EXPECT_EQ(nullptr, e);
    ClDestroyInstance(h);
    EXPECT_EQ(nullptr,
              ClTZWPilotInit(nullptr, LAT, LON, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The last argument of LLtoUTM selects where northings start: with 1 at the equator, with 0 at
// 10000000 m south of it. It follows the card and not the sign of the latitude, so a card may hold
// places across the equator without a jump in northing.
TEST(LakeUtm, NorthingsCountFromTheCardsHemisphere)
{
    double north = 0, n = 0, e = 0, lat = 0, lon = 0;
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, 10.0, -93.0, &north, &e, 15, nullptr, 1));
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, -10.0, -93.0, &n, &e, 15, nullptr, 0));
    EXPECT_NEAR(10000000.0 - north, n, 1e-6);
    // The way back needs the same hemisphere value, or the northing would be read against the
    // wrong origin.
    UTMtoLL(ELLIPSOID_WGS84, n, e, 15, 0, &lat, &lon);
    EXPECT_NEAR(-10.0, lat, 1e-7);
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, -10.0, -93.0, &n, &e, 15, nullptr, 1));
    EXPECT_NEAR(-north, n, 1e-6) << "a northern card counts from the equator";
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, 10.0, -93.0, &n, &e, 15, nullptr, 0));
    EXPECT_NEAR(10000000.0 + north, n, 1e-6);
    ASSERT_EQ(0, LLtoUTM(ELLIPSOID_WGS84, 45.0, -93.0, &n, &e, 15, nullptr, 1));
    // Zone 15 has its central meridian at 15 * 6 - 183 = -93 degrees, where the easting is 500000
    // by definition.
    EXPECT_NEAR(500000.0, e, 1e-6);
    EXPECT_EQ(-1, LLtoUTM(99, 45.0, -93.0, &n, &e, 15, nullptr, 1));
    // Values from card files that are no place: refused, nothing written.
    n = e = 7;
    // A latitude that is not a number, an absurd longitude, a latitude past the pole and the
    // smallest int as the zone. The last is written as a subtraction because 2147483648 does not
    // fit an int literal.
    for (auto [lat, lon, zone] : std::vector<std::tuple<double, double, int>>{
             {NAN, -93.0, 15}, {45.0, 1e15, 15}, {91.0, -93.0, 15}, {45.0, -93.0, -2147483647 - 1}})
        EXPECT_EQ(-1, LLtoUTM(ELLIPSOID_WGS84, lat, lon, &n, &e, zone, nullptr, 1))
            << lat << " " << lon << " " << zone;
    // The value set before the loop is still there after all four refusals.
    EXPECT_EQ(7.0, n);
}

// The tile files' counts and offsets: what does not fit is absent, never read past.
TEST(LakeTiles, OversizedAndInconsistentItemsAreAbsent)
{
    // Reads a good card first, then replaces single files of it. The grid and extents read from
    // the good card stay in use while the tile file changes, so a lookup that fails does so
    // because of the tile file.
    Chart c;
    WriteChart(TempDirs_sRoot() + "/mnt/mmc0/T", c);
    const std::string dir = "/mnt/mmc0/T/Tarnwold";
    GRIDDEF grids[TZW_MAX_GRIDS];
    ASSERT_EQ(1, TZW_s32ReadGridDefs(dir.c_str(), 'A', 'B', grids));
    MNMXCORL ext[TZW_MAX_EXTENTS];
    ASSERT_EQ(1, TZW_s32ReadExtents(dir.c_str(), 'A', 'B', 20, ext));
    std::vector<U8> buf(TZW_TILE_COMPRESSED_MAX), temp(TZW_TILE_COMPRESSED_MAX), tile(TZW_TILE_BYTES);
    // Returns the compressed length, which the decoder needs, and 0 when the cell is absent.
    const S32 n = TZW_s32FindTile(dir.c_str(), 'A', 'B', &grids[0], ext, 1, 55, buf.data());
    ASSERT_GT(n, 0);
    ASSERT_TRUE(TZW_bDecodeTile(buf.data(), n, temp.data(), tile.data()));
    // The pixels start at TZW_TILE_PIXELS in the decoded tile; this is row 200, column 3, in the
    // tile's second half.
    EXPECT_EQ(2, tile[TZW_TILE_PIXELS + 200 * 256 + 3]);
    EXPECT_FALSE(TZW_bDecodeTile(buf.data(), n - 1, temp.data(), tile.data())) << "cut short";

    const std::string t = TempDirs_sRoot() + dir + "/";
    const Bytes small = CompressTile(HalvesTile());
    struct CASE
    {
        const char* what;
        Bytes file;
        // Whether cell 55 is to be found. In the last case the file holds cell 60 alone, so 55
        // comes before the first entry of the index.
        bool bFound;
    } cases[] = {
        {"a closing block", TileFileBin({{55, small}}, 2, true), true},
        {"no index level", TileFileBin({{54, small}, {55, small}}, 0), true},
        {"a tile longer than the room", TileFileBin({{55, Bytes(67639, 1)}}, 2), false},
        {"a cell below the index", TileFileBin({{60, small}}, 2), false},
    };
    for (const CASE& k : cases)
    {
        Write(t + "AB20A.bin", k.file);
        EXPECT_EQ(k.bFound, TZW_s32FindTile(dir.c_str(), 'A', 'B', &grids[0], ext, 1, 55, buf.data()) > 0)
            << k.what;
    }
    // An index of 100 levels, one at an offset past the data, a record longer than the file.
    Bytes bad = TileFileBin({{55, small}}, 2);
    // Overwrites four bytes, low byte first, at a distance from the file's end: patch(12, 100)
    // stores 64 00 00 00 (hex) from size - 12 on.
    auto patch = [&bad](long fromEnd, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bad[bad.size() - (size_t)fromEnd + (size_t)i] = (uint8_t)(v >> (8 * i));
    };
    // An unpatched copy, restored before each further change so that every file has a single
    // defect.
    const Bytes good = bad;
    patch(12, 100);
    Write(t + "AB20A.bin", bad);
    EXPECT_EQ(0, TZW_s32FindTile(dir.c_str(), 'A', 'B', &grids[0], ext, 1, 55, buf.data()));
    bad = good;
    patch(8, 0x7FFFFFF0u);
    Write(t + "AB20A.bin", bad);
    EXPECT_EQ(0, TZW_s32FindTile(dir.c_str(), 'A', 'B', &grids[0], ext, 1, 55, buf.data()));
    bad = good;
    bad[4] = 0xFF, bad[5] = 0xFF, bad[6] = 0x00; // the record's length: 65 535
    Write(t + "AB20A.bin", bad);
    EXPECT_EQ(0, TZW_s32FindTile(dir.c_str(), 'A', 'B', &grids[0], ext, 1, 55, buf.data()));

    // Nineteen grids, a grid of no cells.
    std::vector<Grid> many(19);
    Write(t + "ABgrddef.bin", GridDefBin(many));
    // Too many grids fail the whole read, unlike surplus extents, which are dropped while the
    // first twenty are kept.
    EXPECT_EQ(-1, TZW_s32ReadGridDefs(dir.c_str(), 'A', 'B', grids));
    Grid none;
    none.cols = 0;
    Write(t + "ABgrddef.bin", GridDefBin({none}));
    EXPECT_EQ(-1, TZW_s32ReadGridDefs(dir.c_str(), 'A', 'B', grids));
    // Extents past the twentieth are not read.
    Write(t + "AB20X.bin", ExtentsBin(std::vector<Box>(25, Box{0, 0, 1, 1})));
    EXPECT_EQ(20, TZW_s32ReadExtents(dir.c_str(), 'A', 'B', 20, ext));
}
} // namespace
