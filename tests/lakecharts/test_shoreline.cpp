// The shoreline of a live-mapping card: loading (zoom file, grids, symbol depths, hemisphere),
// the cells of a box, and the shore points of a tile with the band beside the shore and along
// the tile edges, written only where the output has room.
#include "chart/u_mapgenerator.h"
#include "chart/u_shorelineextractor.h"
#include "chart/u_tzwslwrapper.h"
#include "fishing/latlong_utmconversion.h"
#include "lakechart/chart.h"
#include "support.h"
#include "support/services_env.h"
#include <cmath>

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

const std::string T = "mnt/mmc0/Tarnwold/";

// Thirteen grids: 12 (id 20) of 200 m cells, 11 (id 40) of 400 m, 10 (id 80) of 800 m; the
// others never read.
std::vector<Grid> Grids(void)
{
    std::vector<Grid> g(13);
    for (int i = 0; i < 10; ++i)
        g[(size_t)i].id = 100 + i;
    g[10].id = 80, g[10].cell = 800, g[10].cols = g[10].rows = 3;
    g[11].id = 40, g[11].cell = 400, g[11].cols = g[11].rows = 5;
    g[12].id = 20;
    return g;
}

// Palette 1 a shore symbol (code 5, no depths), 2 the water colour, 0 unknown.
Tile ShoreTile(bool bWater)
{
    Tile t;
    const uint8_t shore[3] = {5, 128, 254}, water[3] = {0x00, 0x80, 0xFB};
    memcpy(t.palette[1], shore, 3);
    memcpy(t.palette[2], water, 3);
    for (int r = 0; r < 256; ++r)
        for (int x = 0; x < 256; ++x)
            t.at(x, r) = x == 128 ? 1 : bWater ? 2 : 0;
    return t;
}

// Symbols -2 to 9; code 5 has no depths, the others 1 and 2.
Bytes Symbols(int16_t minsym = -2, int16_t maxsym = 9, int pairs = 12)
{
    Bytes b;
    b.push_back((uint8_t)minsym), b.push_back((uint8_t)(minsym >> 8));
    b.push_back((uint8_t)maxsym), b.push_back((uint8_t)(maxsym >> 8));
    for (int i = 0; i < pairs; ++i)
    {
        const int16_t d = minsym + i == 5 ? 0 : 1;
        b.push_back((uint8_t)d), b.push_back(0), b.push_back((uint8_t)(2 * d)), b.push_back(0);
    }
    return b;
}

// A card whose grid `zoom` holds the tile at cell 55 (grid 20), 12 (40) or 4 (80), the middle.
void Card(int zoom, const Tile& tile, int32_t hemisphere = 1, int trailer = 0,
          const std::string& slot = "mnt/mmc0")
{
    const std::string dir = slot + "/Tarnwold/";
    std::filesystem::remove_all(Root(slot));
    SetupFile s;
    s.trailer = trailer;
    s.hemisphere = hemisphere;
    Write(Root(dir + "setup.bin"), SetupBin(s));
    Write(Root(dir + "ABgrddef.bin"), GridDefBin(Grids()));
    Write(Root(dir + "ABsymls2.bin"), Symbols());
    WriteText(Root(dir + "qz" + std::to_string(zoom) + "A.bin"), "");
    const Grid g = Grids()[zoom == 20 ? 12 : zoom == 40 ? 11 : 10];
    const int32_t cell = zoom == 20 ? 55 : zoom == 40 ? 12 : 4;
    Write(Root(dir + "AB" + std::to_string(zoom) + "X.bin"),
          ExtentsBin({{g.minX, g.minY, g.minX + g.cell * g.cols, g.minY + g.cell * g.rows}}));
    Write(Root(dir + "AB" + std::to_string(zoom) + "A.bin"), TileFileBin({{cell, CompressTile(tile)}}, 2));
}

struct BOXDEG
{
    double latMin, latMax, lonMin, lonMax;
};
// A box of UTM zone 15 in degrees (the northern hemisphere unless told).
BOXDEG Box(double e0, double n0, double e1, double n1, int north = 1)
{
    double a = 0, b = 0, c = 0, d = 0;
    UTMtoLL(23, n0, e0, 15, north, &a, &b);
    UTMtoLL(23, n1, e1, 15, north, &c, &d);
    return {std::min(a, c), std::max(a, c), std::min(b, d), std::max(b, d)};
}

struct POINTS
{
    explicit POINTS(size_t n = 5000) : lat(n, 99), lon(n, 99), depth(n, 99), bt(n, 99) {}
    std::vector<double> lat, lon;
    std::vector<float> depth, bt;
    S32 Get(S32 at, S32 size)
    {
        return U_SHORELINEEXTRACTOR_s32GetSL(lat.data(), lon.data(), depth.data(), bt.data(), at, size);
    }
};

class Shoreline : public LakeCards
{
};

// The zoom file chooses the grid: the shore lies in the middle column of its grid's middle cell.
TEST_F(Shoreline, TheZoomFileChoosesTheGridAndTheShoreIsTheTilesMiddleColumn)
{
    struct CASE
    {
        int zoom;
        double cellWest, cell;
    } cases[] = {{20, 500000, 200}, {40, 499800, 400}, {80, 499800, 800}};
    for (const CASE& c : cases)
    {
        Card(c.zoom, ShoreTile(true));
        ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/")) << c.zoom;
        EXPECT_TRUE(U_SHORELINEEXTRACTOR_bNilvardaSLAviable());
        const double e = c.cellWest + c.cell / 2, n = 4983000;
        const BOXDEG b = Box(e - 10, n - 10, e + 10, n + 10);
        ASSERT_TRUE(U_SHORELINEEXTRACTOR_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax)) << c.zoom;
        POINTS p;
        const S32 n0 = p.Get(0, 5000);
        ASSERT_GT(n0, 0) << c.zoom;
        // Every point on the shore column, within the box, depth 0 and hardness -1.
        for (S32 i = 0; i < n0; ++i)
        {
            double pn = 0, pe = 0;
            ASSERT_EQ(0, LLtoUTM(23, p.lat[(size_t)i], p.lon[(size_t)i], &pn, &pe, 15, nullptr, 1));
            EXPECT_NEAR(e + 0.5 * c.cell / 256, pe, 0.3) << c.zoom;
            EXPECT_GE(p.lat[(size_t)i], b.latMin);
            EXPECT_LE(p.lat[(size_t)i], b.latMax);
        }
        EXPECT_EQ(0.0f, p.depth[0]);
        EXPECT_EQ(-1.0f, p.bt[0]);
        EXPECT_EQ(99.0, p.lat[(size_t)n0]) << "nothing past the points";
    }
}

// Unknown pixels beside the shore and along the tile's edges count as shore: a band of
// low = 1 pixel (zoom 20) beside the shore column, low + 1 = 2 pixels in from each edge.
TEST_F(Shoreline, UnknownPixelsBesideTheShoreAndAtTheEdgesAreShore)
{
    Card(20, ShoreTile(false));
    ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"));
    const BOXDEG b = Box(499990, 4982990, 500210, 4983210); // cell 55 and a margin
    ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax));
    POINTS p;
    // 256 shore, 2 x 256 beside it, 4 x 256 in the edge columns, 2 x 2 x 249 in the edge rows.
    EXPECT_EQ(256 + 512 + 1024 + 996, p.Get(0, 5000));
}

// The band reaches `low` pixels (1, 2, 3 at zoom 20, 40, 80) every way from a shore pixel, up to
// the tile's edge and across the tile's 64-pixel column groups, and no further. A tile of water
// holding three shore pixels (at a corner, beside column 64, in the edge row), each amid unknown
// pixels one wider than the band; those the edges' own band would take are water.
Tile BandTile(int low)
{
    Tile t = ShoreTile(true);
    for (int r = 0; r < 256; ++r)
        t.at(128, r) = 2;
    const int shore[3][2] = {{0, 0}, {63, 30}, {192, 255}}; // column, row from the south
    for (const auto& c : shore)
    {
        for (int r = std::max(0, c[1] - low - 1); r <= std::min(255, c[1] + low + 1); ++r)
            for (int x = std::max(0, c[0] - low - 1); x <= std::min(255, c[0] + low + 1); ++x)
            {
                const bool bBand = std::abs(r - c[1]) <= low && std::abs(x - c[0]) <= low;
                const bool bEdge = std::min({r, x, 255 - r, 255 - x}) <= low;
                t.at(x, r) = bBand || !bEdge ? 0 : 2;
            }
        t.at(c[0], c[1]) = 1;
    }
    return t;
}

TEST_F(Shoreline, TheBandReachesItsWidthEveryWayFromAShorePixel)
{
    struct CASE
    {
        int zoom;
        double cellWest, cellSouth, cell;
        int low;
    } cases[] = {{20, 500000, 4983000, 200, 1}, {40, 499800, 4982800, 400, 2}, {80, 499800, 4982800, 800, 3}};
    for (const CASE& c : cases)
    {
        Card(c.zoom, BandTile(c.low));
        ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/")) << c.zoom;
        const BOXDEG b =
            Box(c.cellWest - 10, c.cellSouth - 10, c.cellWest + c.cell + 10, c.cellSouth + c.cell + 10);
        ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax)) << c.zoom;
        POINTS p;
        // The three shore pixels; the corner's quarter, the full square, the edge row's half.
        const int w = 2 * c.low + 1, h = c.low + 1;
        EXPECT_EQ(3 + (h * h - 1) + (w * w - 1) + (w * h - 1), p.Get(0, 5000)) << c.zoom;
    }
}

// A box over part of a tile gives exactly the points of the whole tile that lie in it, in the
// same order: the band and the edges come out the same wherever the box cuts the tile (only the
// rows and columns the box can reach are classified and tested).
TEST_F(Shoreline, APartOfATileGivesTheWholeTilesPointsWithinIt)
{
    struct CASE
    {
        int zoom;
        double cellWest, cellSouth, cell;
        int low;
    } cases[] = {{20, 500000, 4983000, 200, 1}, {40, 499800, 4982800, 400, 2}, {80, 499800, 4982800, 800, 3}};
    // In pixels of the tile: west column, south row, east, north (rows from the south).
    const double parts[][4] = {
        {0, 0, 6, 6},             // the corner's shore pixel and both edges' bands
        {58, 24, 70, 37},         // the shore pixel beside column 64
        {185, 247, 200, 256},     // the shore pixel in the north edge row
        {0, 120, 256, 123},       // a strip across the west and east edges
        {100, -5, 103, 261},      // a strip across the south and north edges
        {-40, 2.3, 1.7, 4.6},     // a box mostly outside the tile, cut mid-pixel
        {128.5, 0, 128.6, 256},   // less than a pixel wide
        {131.2, 100, 132.8, 110}, // columns east of the shore column, within its band's reach
        {123.2, 100, 125.8, 110}, // and west of it
        {3.2, 100, 4.8, 110},     // columns in from the west edge, not its edge column
        {120, 1.2, 140, 2.8},     // rows of the south edge's band, not its edge row
        {120, 253.2, 140, 254.8}  // and of the north edge's
    };
    // Between the parts the reader reads a tile all shore on the other card, so that what a
    // part leaves unclassified is not this tile's.
    Tile allShore = ShoreTile(false);
    for (int r = 0; r < 256; ++r)
        for (int x = 0; x < 256; ++x)
            allShore.at(x, r) = 1;
    std::vector<S32> found(std::size(parts));
    for (const CASE& c : cases)
    {
        Card(c.zoom, allShore, 1, 0, "mnt/mmc1");
        const BOXDEG all =
            Box(c.cellWest - 10, c.cellSouth - 10, c.cellWest + c.cell + 10, c.cellSouth + c.cell + 10);
        // Three shore pixels amid water; a shore column amid unknown pixels.
        for (const Tile& tile : {BandTile(c.low), ShoreTile(false)})
        {
            Card(c.zoom, tile);
            ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/")) << c.zoom;
            ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(all.latMin, all.latMax, all.lonMin, all.lonMax));
            // Room for every pixel: the output stops at its room.
            POINTS whole(65536);
            const S32 nWhole = whole.Get(0, 65536);
            ASSERT_GT(nWhole, 0);
            const double m = c.cell / 256;
            for (size_t k = 0; k < std::size(parts); ++k)
            {
                const double* q = parts[k];
                const BOXDEG b = Box(c.cellWest + q[0] * m, c.cellSouth + q[1] * m, c.cellWest + q[2] * m,
                                     c.cellSouth + q[3] * m);
                std::vector<double> lat, lon;
                for (S32 i = 0; i < nWhole; ++i)
                {
                    const double a = whole.lat[(size_t)i], o = whole.lon[(size_t)i];
                    if (a >= b.latMin && a <= b.latMax && o >= b.lonMin && o <= b.lonMax)
                        lat.push_back(a), lon.push_back(o);
                }
                ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc1/"));
                ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(all.latMin, all.latMax, all.lonMin, all.lonMax));
                POINTS other(65536);
                ASSERT_GT(other.Get(0, 65536), 0);
                ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"));
                ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax));
                POINTS p(65536);
                const S32 n = p.Get(0, 65536);
                ASSERT_EQ((S32)lat.size(), n) << c.zoom << " part " << k;
                found[k] += n;
                for (S32 i = 0; i < n; ++i)
                {
                    EXPECT_EQ(lat[(size_t)i], p.lat[(size_t)i]) << c.zoom << " part " << k << " point " << i;
                    EXPECT_EQ(lon[(size_t)i], p.lon[(size_t)i]) << c.zoom << " part " << k << " point " << i;
                }
            }
        }
    }
    for (size_t k = 0; k < found.size(); ++k)
        EXPECT_GT(found[k], 0) << "part " << k << " holds points of a tile at one zoom at least";
}

TEST_F(Shoreline, TheOutputEndsAtItsRoom)
{
    Card(20, ShoreTile(true));
    ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"));
    const BOXDEG b = Box(499990, 4982990, 500210, 4983210);
    struct CASE
    {
        S32 at, size, n;
    } cases[] = {{5, 15, 10}, {20, 20, 0}, {30, 25, 0}};
    for (const CASE& c : cases)
    {
        ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax));
        POINTS p;
        EXPECT_EQ(c.n, p.Get(c.at, c.size)) << c.at << " " << c.size;
        EXPECT_EQ(99.0, p.lat[(size_t)c.at + (size_t)c.n]) << "nothing written past the room";
        if (c.at > 0)
        {
            EXPECT_EQ(99.0, p.lat[(size_t)c.at - 1]);
        }
    }
}

TEST_F(Shoreline, BoxesGiveTheirCellsWithinTheGridAndAtMostSixtyFour)
{
    Card(20, ShoreTile(true));
    ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"));
    struct CASE
    {
        const char* what;
        BOXDEG box;
        BOOLEAN bCells;
    } cases[] = {
        {"inside one cell", Box(500010, 4983010, 500020, 4983020), TRUE},
        {"8 x 8 cells", Box(499010, 4982010, 500590, 4983590), TRUE},
        {"the whole grid of 100 cells", Box(498900, 4981900, 501100, 4984100), FALSE},
        {"outside the grid", Box(510000, 4990000, 510100, 4990100), FALSE},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.bCells, U_SHORELINEEXTRACTOR_bPrepareSLTiling(c.box.latMin, c.box.latMax, c.box.lonMin,
                                                                  c.box.lonMax))
            << c.what;
    // The cell of the tile: read; another cell: none.
    EXPECT_GT(U_TZWSLWRAPPER_s32GetTzwTile(55), 0);
    EXPECT_EQ(0, U_TZWSLWRAPPER_s32GetTzwTile(54));
    EXPECT_EQ(0, U_TZWSLWRAPPER_s32GetTzwTile(1000));
}

// A 24-byte setup.bin is the northern hemisphere; a trailer of 4 bytes holding 0 the southern.
TEST_F(Shoreline, TheSetupsTrailerGivesTheHemisphere)
{
    struct CASE
    {
        int trailer;
        int32_t hemisphere;
        bool bSouth;
    } cases[] = {{0, 0, false}, {4, 0, true}, {4, 1, false}};
    for (const CASE& c : cases)
    {
        Card(20, ShoreTile(true), c.hemisphere, c.trailer);
        ASSERT_TRUE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"));
        const BOXDEG b = Box(499990, 4982990, 500210, 4983210, c.bSouth ? 0 : 1);
        ASSERT_TRUE(U_TZWSLWRAPPER_bPrepareSLTiling(b.latMin, b.latMax, b.lonMin, b.lonMax)) << c.trailer;
        POINTS p;
        ASSERT_GT(p.Get(0, 5000), 0) << c.trailer;
        EXPECT_EQ(c.bSouth, p.lat[0] < 0) << c.trailer << " " << c.hemisphere;
    }
}

TEST_F(Shoreline, ACardWithoutItsFilesOrWithTooManySymbolsIsNotLoaded)
{
    struct CASE
    {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"no zoom file", [] { std::filesystem::remove(Root(T + "qz20A.bin")); }},
        {"a short setup.bin", [] { WriteText(Root(T + "setup.bin"), "short"); }},
        {"no grid 12", [] { Write(Root(T + "ABgrddef.bin"), GridDefBin(std::vector<Grid>(5))); }},
        {"4097 symbols", [] { Write(Root(T + "ABsymls2.bin"), Symbols(0, 4096, 4097)); }},
        {"fewer pairs than announced", [] { Write(Root(T + "ABsymls2.bin"), Symbols(-2, 9, 11)); }},
        {"no symbol file", [] { std::filesystem::remove(Root(T + "ABsymls2.bin")); }},
    };
    for (const CASE& c : cases)
    {
        Card(20, ShoreTile(true));
        c.damage();
        EXPECT_FALSE(U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/")) << c.what;
        EXPECT_FALSE(U_SHORELINEEXTRACTOR_bNilvardaSLAviable()) << c.what;
        EXPECT_FALSE(U_SHORELINEEXTRACTOR_bPrepareSLTiling(45, 45.1, -93, -92.9)) << c.what;
    }
    // The map generator's items.
    EXPECT_TRUE(U_MAPGENERATOR_bSetQzrUpdated());
    BOOLEAN b = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CALL"), &b, nullptr, nullptr) && b);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CACD"), &b, nullptr, nullptr) && b);
}
} // namespace
