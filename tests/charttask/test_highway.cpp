// The bird's-eye (highway) view drawn as the view task draws its pane, beside the chart task:
// its geometry with and without data boxes, land, lakes and grid in perspective, the sky, the
// saved picture and when it is reused, 3D tile outlines, the visible part of grid lines, a
// chart read that fails under the view, and the overlay of 3D frames.
#include "chart3d/t_chart_3d.h"
#include "graphics/g_bmp.h"
#include "info/t_info.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "support.h"
#include <cmath>
#include <cstring>

namespace
{
constexpr WINDOW_LOCATION FULL = {0, 479, 799, 0};
constexpr COLOR SKY = 0x3B51;

COLOR Entry(U32 n)
{
    return gCOLOR_pcolColorTable[n];
}
COLOR Kit(U32 k)
{
    return gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + k];
}

// The boat in the middle of a square map at the origin (one unit a metre).
constexpr S32 MID = 32768;

// A chart with land from 50 m behind to 512 m ahead of the boat (2 km either side), a lake of
// `lake` metres around the boat when not 0, and `padding` unused rings before the land's, so
// that the land's coordinates lie far into the file. With a map unit of `unit` metres, every
// length but the unit's is `unit` times as long.
std::vector<uint8_t> HighwayChart(int lake = 0, int padding = 0, bool bNavaids = false, int unit = 1,
                                  bool bLandPoint = false)
{
    nv2::Chart c;
    for (int i = 0; i < padding; ++i)
    {
        std::vector<std::pair<uint16_t, uint16_t>> pts;
        for (uint16_t k = 0; k < 60; ++k)
            pts.push_back({(uint16_t)(1000 + k * 10), (uint16_t)(1000 + i * 3)});
        c.coords.push_back(nv2::Ring(pts));
    }
    const uint32_t land = (uint32_t)c.coords.size();
    const uint16_t x0 = MID - 2000, x1 = MID + 2000, y0 = MID - 50, y1 = MID + 512;
    c.coords.push_back(nv2::Ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}));
    const U8 LNDARE = PresentationKit_ucClassCode("LNDARE"), LAKARE = PresentationKit_ucClassCode("LAKARE");
    std::vector<nv2::Layer> layers = {
        LayerOf(62, {nv2::Record(24).box(x0, y0, x1, y1).u8(LNDARE).u8(0x0F).attrs({}).ptrs({{land}})})};
    if (padding)
    {
        // The land's edge as a coastline too: a line layer whose coordinates lie far in.
        const U8 COALNE = PresentationKit_ucClassCode("COALNE");
        layers.push_back(
            LayerOf(61, {nv2::Record(32).box(x0, y0, x1, y1).u8(COALNE).u8(0x0F).attrs({}).ptrs({{land}})}));
    }
    if (lake)
    {
        const uint16_t a = (uint16_t)(MID - lake), b = (uint16_t)(MID + lake);
        c.coords.push_back(nv2::Ring({{a, a}, {b, a}, {b, b}, {a, b}, {a, a}}));
        layers.push_back(
            LayerOf(58, {nv2::Record(24).box(a, a, b, b).u8(LAKARE).u8(0x0F).attrs({}).ptrs({{land + 1}})}));
    }
    if (bNavaids)
    {
        // 150 m ahead: a red lateral buoy 60 m west, a lateral beacon without colour 60 m east.
        const U8 BOYLAT = PresentationKit_ucClassCode("BOYLAT"),
                 BCNLAT = PresentationKit_ucClassCode("BCNLAT");
        const bool shapeFirst = nv2::Position(BOYLAT, "BOYSHP") < nv2::Position(BOYLAT, "COLOUR");
        nv2::Layer aids = LayerOf(
            88, {nv2::Record(40, 2)
                     .u8(BOYLAT)
                     .u8(0x0F)
                     .attrs(shapeFirst ? std::vector<uint8_t>{2, 1, 3} : std::vector<uint8_t>{1, 3, 2})
                     .u32(MID - 60)
                     .u32(MID + 150),
                 nv2::Record(40, 2).u8(BCNLAT).u8(0x0F).attrs({}).u32(MID + 60).u32(MID + 150)});
        aids.masks = {nv2::MaskFor(BOYLAT, {"BOYSHP", "COLOUR"})};
        layers.push_back(aids);
    }
    if (bLandPoint)
    {
        // A point of the land-points layer 300 m ahead.
        const U8 BCNLAT = PresentationKit_ucClassCode("BCNLAT");
        layers.push_back(
            LayerOf(60, {nv2::Record(40, 2).u8(BCNLAT).u8(0x0F).attrs({}).u32(MID).u32(MID + 300)}));
    }
    c.maps = {SquareMap(0, 0, std::move(layers))};
    c.maps[0].right = c.maps[0].top = 65536 * unit;
    c.languages = {{"EN", false, {{10, 11, {{10, "Land"}}}}}};
    return nv2::Build(c);
}

// A case of the kept reading: what is set before the first draw, what changes before the second.
struct KEPT_CASE
{
    const char* what;
    std::function<void()> first, change;
    bool bRead;
};

class HighwayRun : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        PutU32("SDBO", 0);
        PutU32("SUDS", U_KM);
        PutU32("SCMB", 0);
        PutU32("SCSN", 1);
    }
    // The boat at the middle of the map, heading north, the bird's-eye view at level 14.
    static void Scene(const std::vector<uint8_t>& chart, S32 level = 14)
    {
        CardChart("HIGHWAY.NV2", chart);
        PutB("CSD0", TRUE);
        Boat(MID, MID, 12);
        PutS32("SNBS", level);
        PutS32("CVEW", BIRDS_EYE_VIEW_PRIORITY);
        RunSystem();
    }
    // One frame of the bird's-eye pane through its registered draw function.
    static void Draw(PAGE& page, LAYER_ID layer = BIRDS_EYE_VIEW_PRIORITY, WINDOW_LOCATION w = FULL,
                     BOOLEAN bExpedited = FALSE)
    {
        WINDOW_SPECIFICATION s{};
        s.currentLayer = layer;
        s.activeWindow = s.drawWindowType = SPLIT_FULL_WINDOW;
        s.drawWindow = w;
        s.bExpedited = bExpedited;
        RunAsTask(VIEWTASK, [&] { T_CHART_3D_vDrawOrvane(page.pBitmap, &s); });
    }
    // Each case drawn with the boat at (x, y) after `first`, then again after `change`: whether
    // the second draw read the chart, and that its pixels are those of the scene read afresh.
    static void ExpectKeptReading(const std::vector<KEPT_CASE>& cases, S32 x, S32 y)
    {
        for (const KEPT_CASE& c : cases)
        {
            SCOPED_TRACE(c.what);
            PutS32("ILAT", y, 7);
            PutS32("ILON", x, 7);
            PutF("IHDC", 0.0f);
            PutS32("SNBS", 14);
            PutU32("SCSN", 1);
            chart_task::s_state.s_bInvalidateChartImages = FALSE;
            ++chart_task::s_state.s_u32ChartContentChanges;
            c.first();
            PAGE first;
            Draw(first);
            c.change();
            const U32 before = chart_task::prvPerspectiveReadings();
            PAGE second;
            Draw(second);
            EXPECT_EQ(c.bRead, chart_task::prvPerspectiveReadings() != before);
            chart_task::s_state.s_bInvalidateChartImages = FALSE;
            ++chart_task::s_state.s_u32ChartContentChanges;
            PAGE fresh;
            Draw(fresh);
            EXPECT_EQ(0, memcmp(second.pBitmap->pBuffer, fresh.pBitmap->pBuffer,
                                sizeof(COLOR) * second.pBitmap->__u32PixelWidthOfBuffer * 480));
        }
        chart_task::s_state.s_bInvalidateChartImages = FALSE;
    }
    // A perspective view at level 14 turned to a heading, centred on (0, 0), over a page.
    static NAV_VIEW_INFO View(PAGE& page, double heading = 0.0)
    {
        NAV_VIEW_INFO nvi{};
        nvi.pBitmap = page.pBitmap;
        nvi.nChartScale = 14;
        (void)gr_ResetRotationContext(&nvi.RotContext);
        (void)gr_SetRotationAngle(&nvi.RotContext, heading);
        chart_task::prvPaneContext(&nvi.GrContext, page.pBitmap, 0, 0, 800, 480);
        T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
        return nvi;
    }
};

TEST_F(HighwayRun, TheBirdsEyePaneShowsLandAheadUnderTheSkyAndPublishesItsGeometry)
{
    Scene(HighwayChart());
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_view.png"));
    EXPECT_EQ(400, GetS32("IBCX"));
    EXPECT_EQ(551, GetS32("IBCY"));
    EXPECT_EQ(256, GetS32("IBEO"));
    EXPECT_EQ(3670016, GetS32("IBPM"));
    EXPECT_EQ(799, GetS32("IBCR"));
    EXPECT_EQ(0xFFF5, page.at(400, 200)) << "land 70 m ahead (kit colour 26)";
    EXPECT_EQ(Kit(26), page.at(400, 200));
    EXPECT_EQ(SKY, page.at(10, 400));
    EXPECT_EQ(Kit(26), page.at(10, 10)) << "the land reaches the pane's edges";
    EXPECT_EQ(Kit(26), page.at(790, 370)) << "and up to the sky";
    BOOLEAN b3D = TRUE, valid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("IBP3"), &b3D, &valid, nullptr));
    EXPECT_FALSE(b3D);
}

TEST_F(HighwayRun, DataBoxesMoveTheCentreAndGiveFactorEleven)
{
    Scene(HighwayChart());
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("ZBOX"), nullptr, P_NORMAL, D_POINTER, nullptr,
                                                  DB_NEVER_EXPIRES);
    PutU32("SDBO", 2);
    (void)H_DATABASE_bUpdateEverythingU32(Id("SIS1"), FCID("ZBOX"), P_NORMAL, D_FCID, nullptr,
                                          DB_NEVER_EXPIRES);
    ASSERT_EQ(160u, T_INFO_u32XOrigin());
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_view_data_boxes.png"));
    EXPECT_EQ(496, GetS32("IBCX"));
    EXPECT_EQ(455, GetS32("IBCY"));
    EXPECT_EQ(11 << 18, GetS32("IBPM"));
    // Another perspective pane: the middle of the part right of the column.
    NAV_VIEW_INFO nvi{};
    nvi.nChartScale = 14;
    T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
    EXPECT_EQ(160 + (799 - 160) / 2, nvi.CenterOffset.x);
    // The boat stands on row 103 in both layouts.
    POINT boat = {0, 0};
    U_NAV_vConvertMMToHighwayViewPixel(&boat, 0, nullptr, &nvi.CenterOffset, nvi.nPixelsPerMMM,
                                       nvi.nEyeOffsetMM);
    EXPECT_EQ(103, boat.y);
}

// Level 8 is the first to show the chart; below it the grid alone.
TEST_F(HighwayRun, TheChartShowsFromLevelEight)
{
    Scene(HighwayChart(), 8);
    PAGE chart;
    Draw(chart);
    EXPECT_EQ(Kit(26), chart.at(400, 200)) << "land at level 8";
    PutS32("SNBS", 7);
    PAGE grid;
    Draw(grid);
    EXPECT_EQ(Entry(96), grid.at(400, 200)) << "the grid alone at level 7";
}

// A point of a point layer is one pixel in the lines' colour (kit 27) on the land ahead.
TEST_F(HighwayRun, APointFeatureIsOnePixelWhereItLies)
{
    Scene(HighwayChart(0, 0, false, 1, true));
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_land_point.png"));
    ASSERT_NE(Kit(27), Kit(26));
    std::vector<std::pair<S32, S32>> at; // ahead of the boat's symbol, clear of the grid
    for (S32 y = 150; y < 370; ++y)
        for (S32 x = 300; x <= 500; ++x)
            if (page.at(x, y) != Kit(26)) at.push_back({x, y});
    ASSERT_GE(at.size(), 1u) << "the point is drawn";
    EXPECT_LE(at.size(), 2u);
    for (auto [x, y] : at)
    {
        EXPECT_EQ(Kit(27), page.at(x, y));
        EXPECT_NEAR(400, x, 1) << "straight ahead";
    }
}

// The grid alone around a centre 300 m south and 100 m west of a grid crossing: the parallel
// crosses the view as a row ahead, the meridian runs up towards the horizon right of the centre.
TEST_F(HighwayRun, TheGridAloneShowsTheParallelAheadAndTheMeridianBeside)
{
    PAGE page;
    G_BMP_vSet(page.pBitmap, 0);
    NAV_VIEW_INFO nvi = View(page);
    const double s = chart_task::prvGridStep(14, false);
    const POSITION crossing = {10 * s, 10 * s};
    POINT mm;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&crossing, &mm));
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = {mm.x - 100, mm.y - 300};
    RunAsTask(VIEWTASK, [&] { T_CHART_vRenderPerspectiveLatLonLines(&nvi); });
    EXPECT_TRUE(page.Png("highway_grid_alone.png"));
    auto grid = [&](S32 x, S32 y)
    {
        const COLOR c = page.at(x, y);
        return c == Kit(16) || c == Kit(17) || c == Kit(18);
    };
    int parallels = 0, meridianRows = 0;
    for (S32 y = 0; y < 375; ++y)
    {
        int left = 0, right = 0;
        for (S32 x = 0; x < 800; ++x)
            (x < 400 ? left : right) += grid(x, y);
        parallels += left > 100 && right > 100;
        meridianRows += left == 0 && right > 0 && right < 10;
    }
    EXPECT_GE(parallels, 1) << "the parallel 300 m ahead";
    EXPECT_GE(meridianRows, 50) << "the meridian 100 m east, right of the centre only";
}

TEST(HighwayGeometry, EyeOffsetAndScaleByLevel)
{
    struct CASE
    {
        S32 level, eye, ppm;
    } cases[] = {
        {14, 256, 14 << 18}, {8, 4, 14 << 24},         {25, 1 << 19, 14 << 7},
        {6, 1, 14 << 26},    {5, 0, (S32)(14u << 27)}, // eye shift 255
        {0, 0, 0},                                     // shifts of 32
        {38, 0, 0},                                    // scale shift 250
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(c.eye, T_CHART_nCalculateHighwayEyeOffsetMM(c.level));
        EXPECT_EQ(c.ppm, T_CHART_nCalculateHighwayPixelsPerMMM(c.level));
    }
    // Level 14: a point 256 m ahead lies 224 pixels below the centre row, the boat 448.
    NAV_VIEW_INFO nvi{};
    nvi.nChartScale = 14;
    T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
    for (auto [ahead, below] : {std::pair<S32, S32>{256, 224}, {0, 448}})
    {
        POINT p = {0, ahead};
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, nullptr, &nvi.CenterOffset, nvi.nPixelsPerMMM,
                                           nvi.nEyeOffsetMM);
        EXPECT_EQ(551 - below, p.y) << ahead;
        EXPECT_EQ(400, p.x);
    }
}

TEST_F(HighwayRun, TheSkyLeavesItsGapAroundTheCentre)
{
    PAGE page;
    NAV_VIEW_INFO nvi = View(page);
    G_BMP_vSet(page.pBitmap, 0);
    T_CHART_vDrawHighwaySky(page.pBitmap);
    EXPECT_TRUE(page.Png("highway_sky.png"));
    const S32 halves[10] = {328, 308, 288, 269, 245, 218, 188, 154, 172, 36};
    const S32 c = nvi.CenterOffset.x;
    for (S32 row = 375; row <= 384; ++row)
    {
        SCOPED_TRACE(row);
        const S32 d = halves[row - 375];
        EXPECT_EQ(SKY, page.at(0, row));
        EXPECT_EQ(SKY, page.at(c - d - 1, row));
        EXPECT_EQ(0, page.at(c - d, row));
        EXPECT_EQ(0, page.at(c + d - 2, row));
        EXPECT_EQ(SKY, page.at(c + d - 1, row));
        EXPECT_EQ(SKY, page.at(799, row));
    }
    EXPECT_EQ(0, page.Count(SKY, 0, 0, 799, 374));
    EXPECT_EQ(800 * 95, page.Count(SKY, 0, 385, 799, 479));
}

// The saved picture serves an unchanged scene: a heading within 0.0001 degrees reuses it, and
// so does a redraw the chart layer asks for; a moved centre, a map offset, changed charts,
// colours or aids setting, or a saved picture another pane wrote, do not (the charts taken away
// show which picture was drawn).
TEST_F(HighwayRun, TheSavedPictureServesOnlyAnUnchangedScene)
{
    Scene(HighwayChart());
    struct CASE
    {
        const char* what;
        std::function<void()> change;
        bool bReused;
        LAYER_ID first;
    } cases[] = {
        {"nothing changed", [] {}, true, BIRDS_EYE_VIEW_PRIORITY},
        {"heading 0.00005", [] { PutF("IHDC", 0.00005f); }, true, BIRDS_EYE_VIEW_PRIORITY},
        {"heading 0.01", [] { PutF("IHDC", 0.01f); }, false, BIRDS_EYE_VIEW_PRIORITY},
        {"centre 1 m east", [] { PutS32("ILON", MID + 1, 7); }, false, BIRDS_EYE_VIEW_PRIORITY},
        {"map offset", [] { PutS32("SCON", 3); }, false, BIRDS_EYE_VIEW_PRIORITY},
        {"another view", [] {}, false, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY},
        // A redraw the chart layer asks for keeps the chart of an unchanged scene.
        {"units changed", [] { PutU32("SUDS", U_NAUT_MILES); }, true, BIRDS_EYE_VIEW_PRIORITY},
        {"chart images reset", [] { T_CHART_vReRenderAll(); }, false, BIRDS_EYE_VIEW_PRIORITY},
        {"charts reloaded", [] { ++chart_task::s_state.s_u32ChartContentChanges; }, false,
         BIRDS_EYE_VIEW_PRIORITY},
        {"land colour", [] { gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + 26] ^= 0x0841; }, false,
         BIRDS_EYE_VIEW_PRIORITY},
        {"aids off", [] { PutU32("SCSN", 0); }, false, BIRDS_EYE_VIEW_PRIORITY},
        {"the saved picture taken by another pane",
         []
         {
             PAGE other;
             RunAsTask(VIEWTASK, [&] { chart_task::prvSavePane(other.pBitmap, FULL); });
         },
         false, BIRDS_EYE_VIEW_PRIORITY},
    };
    const COLOR land = Kit(26);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + 26] = land;
        PutF("IHDC", 0.0f);
        PutS32("ILON", MID, 7);
        PutS32("SCOT", 0);
        PutS32("SCON", 0);
        PutU32("SUDS", U_KM);
        PutU32("SCSN", 1);
        chart_task::s_state.s_bInvalidateChartImages = FALSE;
        chart_task::s_state.s_bChartsAvailable = TRUE;
        ++chart_task::s_state.s_u32ChartContentChanges; // the charts back, as a reload counts them
        PAGE first;
        Draw(first, c.first);
        ASSERT_EQ(Kit(26), first.at(400, 200));
        c.change();
        chart_task::s_state.s_bChartsAvailable = FALSE; // a fresh picture has the grid alone
        PAGE second;
        Draw(second);
        EXPECT_EQ(c.bReused, second.at(400, 200) == Kit(26));
    }
    chart_task::s_state.s_bInvalidateChartImages = FALSE;
    chart_task::s_state.s_bChartsAvailable = TRUE;
}

// What the view read of its map context (land, lake, coastline) is kept: a move inside the
// context's origin unit (2 m here) or a turn draws it again without reading the chart, with the
// pixels a fresh reading gives; a move that shifts the context, another level, changed charts,
// the aids setting or a pending image reset read afresh.
TEST_F(HighwayRun, TheKeptReadingServesAMoveAndIsDroppedWhenItsChartOrContextChanges)
{
    constexpr S32 UNIT = 2, BOAT = MID * UNIT;
    Scene(HighwayChart(30, 1, true, UNIT));
    ExpectKeptReading(
        {
            {"moved 1 m", [] {}, [] { PutS32("ILON", BOAT + 1, 7); }, false},
            {"moved 1 m and turned", [] {}, [] { PutS32("ILAT", BOAT + 1, 7), PutF("IHDC", 20.0f); }, false},
            {"moved into the next unit", [] {}, [] { PutS32("ILON", BOAT + UNIT, 7); }, true},
            {"level 15", [] {}, [] { PutS32("SNBS", 15); }, true},
            {"charts reloaded", [] {}, [] { ++chart_task::s_state.s_u32ChartContentChanges; }, true},
            {"aids off", [] {}, [] { PutU32("SCSN", 0); }, true},
            {"chart images reset", [] {}, [] { T_CHART_vReRenderAll(); }, true},
        },
        BOAT, BOAT);
}

// A moving boat's pictures drawn from the kept reading are not copied into the saved picture;
// the scene drawn a second time is, and the third draw restores it.
TEST_F(HighwayRun, APictureDrawnFromTheKeptReadingIsSavedWhenItsSceneComesAgain)
{
    constexpr S32 UNIT = 2, BOAT = MID * UNIT;
    Scene(HighwayChart(30, 1, true, UNIT));
    PutS32("ILAT", BOAT, 7);
    PutS32("ILON", BOAT, 7);
    PAGE fresh;
    Draw(fresh);
    PutS32("ILON", BOAT + 1, 7);
    const U32 readings = chart_task::prvPerspectiveReadings(), saves = chart_task::prvSavedPaneWrites();
    PAGE pages[3];
    U32 after[3];
    for (int i = 0; i < 3; ++i)
    {
        chart_task::s_state.s_bChartsAvailable =
            i < 2 ? TRUE : FALSE; // the charts taken away show the saved picture
        Draw(pages[i]);
        after[i] = chart_task::prvSavedPaneWrites() - saves;
    }
    chart_task::s_state.s_bChartsAvailable = TRUE;
    EXPECT_EQ(readings, chart_task::prvPerspectiveReadings());
    EXPECT_EQ(0u, after[0]) << "moved: drawn from the kept reading, not saved";
    EXPECT_EQ(1u, after[1]) << "the same scene again: saved";
    EXPECT_EQ(1u, after[2]) << "and then restored";
    const size_t bytes = sizeof(COLOR) * fresh.pBitmap->__u32PixelWidthOfBuffer * 480;
    EXPECT_EQ(0, memcmp(pages[0].pBitmap->pBuffer, pages[2].pBitmap->pBuffer, bytes));
}

// Aids out of sight when the chart was read are kept too: turned to face them, the view draws
// their symbols without reading.
TEST_F(HighwayRun, TheKeptReadingHoldsTheAidsOutOfSight)
{
    Scene(HighwayChart(30, 1, true));
    ExpectKeptReading(
        {{"turned to face the aids", [] { PutF("IHDC", 180.0f); }, [] { PutF("IHDC", 0.0f); }, false}}, MID,
        MID);
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_kept_aids.png"));
    int marks = 0; // the buoy: neither land nor grid, 150 m ahead and 60 m west
    for (S32 y = 254; y <= 284; ++y)
        for (S32 x = 253; x <= 283; ++x)
        {
            const COLOR c = page.at(x, y);
            marks += c != Kit(26) && c != Kit(16) && c != Kit(17) && c != Kit(18);
        }
    EXPECT_GT(marks, 10);
}

TEST_F(HighwayRun, AnExpeditedRedrawSkipsTheChartAndIsNotKept)
{
    Scene(HighwayChart());
    PAGE fast;
    Draw(fast, BIRDS_EYE_VIEW_PRIORITY, FULL, TRUE);
    EXPECT_EQ(Entry(96), fast.at(400, 200));
    EXPECT_EQ(SKY, fast.at(10, 400));
    PAGE full;
    Draw(full);
    EXPECT_EQ(Kit(26), full.at(400, 200));
}

TEST_F(HighwayRun, ALakeAroundTheBoatIsClippedAndFilled)
{
    Scene(HighwayChart(20000));
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_lake.png"));
    EXPECT_EQ(Kit(25), page.at(400, 200)) << "the lake over the land";
    EXPECT_EQ(Kit(25), page.at(400, 360)) << "and beyond it";
    EXPECT_EQ(Kit(25), page.at(20, 300));
}

// Navigation aids shown ("Navaids on Bird's Eye View"): a buoy's symbol at its projected point;
// an aid whose attributes give no symbol draws nothing.
TEST_F(HighwayRun, NavaidsShowTheirSymbolsWhereTheyHaveOne)
{
    const std::vector<uint8_t> chart = HighwayChart(20000, 0, true);
    // Kept beside the pictures: the chart is a seed of the perspective fuzz target.
    std::ofstream((TestOutputDir() + "/highway_chart.nv2").c_str(), std::ios::binary)
        .write((const char*)chart.data(), (std::streamsize)chart.size());
    Scene(HighwayChart(0, 0, true));
    // What is neither land nor grid in a box around a point.
    auto marks = [](const PAGE& page, S32 cx, S32 cy)
    {
        int n = 0;
        for (S32 y = cy - 15; y <= cy + 15; ++y)
            for (S32 x = cx - 15; x <= cx + 15; ++x)
            {
                const COLOR c = page.at(x, y);
                n += c != Kit(26) && c != Kit(16) && c != Kit(17) && c != Kit(18);
            }
        return n;
    };
    // 150 m ahead, 60 m aside: 132 pixels from the centre, row 551 - 282.
    for (U32 shown : {1u, 0u})
    {
        SCOPED_TRACE(shown);
        PutU32("SCSN", shown);
        PutS32("ILON", MID + (S32)shown, 7); // a new scene
        PAGE page;
        Draw(page);
        if (shown)
        {
            EXPECT_TRUE(page.Png("highway_navaids.png"));
        }
        EXPECT_EQ(shown != 0, marks(page, 400 - 132, 269) > 10) << "the buoy";
        EXPECT_EQ(0, marks(page, 400 + 132, 269)) << "the beacon without a symbol";
    }
}

TEST_F(HighwayRun, TileOutlinesAreCutToTheWedgeAndNotDrawnBehindTheEye)
{
    PAGE page;
    NAV_VIEW_INFO nvi = View(page);
    nvi.ptOffsetCenterMM = {MID, MID};
    struct CASE
    {
        const char* what;
        BOX_BOUNDS tile;
        bool bDrawn;
    } cases[] = {
        // South, west, north, east: across the wedge's left edge 600 m ahead.
        {"across the left edge", {MID + 400, MID - 800, MID + 800, MID - 100}, true},
        {"wholly behind the eye", {MID - 2000, MID - 300, MID - 1000, MID + 300}, false},
        {"beyond 4e", {MID + 1200, MID - 100, MID + 1400, MID + 100}, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        G_BMP_vSet(page.pBitmap, 0);
        T_CHART_vDrawHighwayTileOutlines(&nvi, &c.tile, 1);
        EXPECT_EQ(0xC5F7, Entry(179)) << "custom colour 4 of the white palette";
        EXPECT_EQ(c.bDrawn, page.Count(0xC5F7) > 20);
        if (c.bDrawn)
        {
            EXPECT_TRUE(page.Png("highway_tile.png"));
        }
    }
    PutU32("SPAL", 2);
    T_CHART_vSetOrvaneHighwayViewCustomColor(4);
    EXPECT_EQ(0xFFF5, Entry(179));
}

TEST(HighwayGeometry, TheVisiblePartOfGridLines)
{
    GP_ROTCONTEXT north, east;
    (void)gr_ResetRotationContext(&north);
    (void)gr_ResetRotationContext(&east);
    (void)gr_SetRotationAngle(&east, 90.0);
    const S32 e = 256;
    struct CASE
    {
        const char* what;
        bool bX; // a line y = v, else x = v
        GP_ROTCONTEXT* rot;
        S32 v;
        bool bVisible;
        S32 lo, hi;
    } cases[] = {
        // Heading north: the sine is 0, so the near half-plane bounds no x (a zero coefficient).
        {"across the centre", true, &north, 0, true, -128, 128},
        {"2e ahead", true, &north, 512, true, -384, 384},
        {"just inside the disc", true, &north, 1000, true, -220, 220},
        {"beyond 4e", true, &north, 1025, false, 0, 0},
        {"behind the near cut", true, &north, -200, false, 0, 0}, // excluded whole by a zero coefficient
        {"along the heading", false, &north, 0, true, -128, 1024},
        {"off to the side", false, &north, 300, true, 344, 979},
        {"past the wedge's side", false, &north, 600, false, 0, 0},
        // Heading east: the cosine is 0 (no bound from the near half-plane in y).
        {"east, across", false, &east, 0, true, -128, 128},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        S32 lo = 0, hi = 0;
        const BOOLEAN b = c.bX ? T_CHART_bPerspectiveLimitsX(c.v, &lo, &hi, c.rot, e)
                               : T_CHART_bPerspectiveLimitsY(c.v, &lo, &hi, c.rot, e);
        EXPECT_EQ(c.bVisible, b == TRUE);
        if (c.bVisible)
        {
            EXPECT_EQ(c.lo, lo);
            EXPECT_EQ(c.hi, hi);
        }
    }
}

// A chart read failing under the view: the sky, overlay and compass are still drawn, the failure
// is logged and the picture is not kept, so the next redraw draws the chart again.
TEST_F(HighwayRun, AFailedReadKeepsNoPictureAndTheNextRedrawDrawsTheChart)
{
    const std::vector<uint8_t> chart = HighwayChart(0, 200);
    ASSERT_GT(chart.size(), 40000u);
    Scene(chart);
    const std::filesystem::path file = HostPath("mnt/mmc0/VUVEDAVA/CHARTS/HIGHWAY.NV2");
    std::filesystem::resize_file(file, 20000);
    PAGE page;
    const std::string log = Logged([&] { Draw(page); });
    EXPECT_TRUE(page.Png("highway_read_failed.png"));
    EXPECT_NE(std::string::npos, log.find("perspective view: a chart read failed")) << log;
    EXPECT_EQ(SKY, page.at(10, 400));
    EXPECT_NE(Kit(26), page.at(400, 200));
    HostFile("mnt/mmc0/VUVEDAVA/CHARTS/HIGHWAY.NV2", chart);
    PAGE again;
    Draw(again);
    EXPECT_EQ(Kit(26), again.at(400, 200)) << "drawn afresh, not the failed picture";
}

// The aids' work area is given back however the lines pass ends, a failed read too: twenty
// failing passes leave the blocks of its size free.
TEST_F(HighwayRun, TheNavaidWorkAreaIsFreedWhenAReadFails)
{
    Scene(HighwayChart(0, 200, true));
    std::filesystem::resize_file(HostPath("mnt/mmc0/VUVEDAVA/CHARTS/HIGHWAY.NV2"), 20000);
    PAGE page;
    NAV_VIEW_INFO nvi = View(page);
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = {MID, MID};
    static MAPCONTEXT2 map;
    std::vector<ERRORCODE> results;
    (void)Logged(
        [&]
        {
            RunAsTask(VIEWTASK,
                      [&]
                      {
                          T_CHART_vInitializeMapContext(&map, 2048, 1536);
                          ASSERT_EQ(CH2_SUCCESS,
                                    T_CHART_eChooseView(CHART_FILETYPE_NV2, 12, &nvi.ptOffsetCenterMM, &map,
                                                        &nvi.ptCenterRel, 8, nullptr, nullptr, FALSE));
                          for (int i = 0; i < 20; ++i)
                              results.push_back(
                                  T_CHART_eRenderPerspectiveLandLineAndNavaids(&map, &nvi, TRUE, TRUE));
                      });
        });
    ASSERT_EQ(20u, results.size());
    for (ERRORCODE e : results)
        EXPECT_EQ(T_CHART_ERR_ABORTED, e);
    std::vector<void*> blocks;
    for (int i = 0; i < 15; ++i)
        blocks.push_back(H_MEMORY_pvMallocNoWait(9168));
    for (void* b : blocks)
    {
        EXPECT_NE(nullptr, b);
        H_MEMORY_vFree(b);
    }
}

TEST_F(HighwayRun, TheFrameOverlayColoursTheGridFromTheCustomPalette)
{
    Scene(HighwayChart());
    PAGE page;
    G_BMP_vSet(page.pBitmap, 0);
    NAV_VIEW_INFO nvi = View(page);
    nvi.bOrvaneRender = TRUE;
    nvi.nHorizonMM = 4096;
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = nvi.ptBoatMM = {MID, MID};
    for (U32 palette : {0u, 2u})
    {
        PutU32("SPAL", palette);
        RunAsTask(VIEWTASK, [&] { T_CHART_vDrawOrvaneHighwayViewOverlay(&nvi, BIRDS_EYE_VIEW_PRIORITY); });
        // The grid's last line is an ordinary one (custom entry 2).
        EXPECT_EQ(palette == 2 ? 0xDEBA : 0x0000, T_CHART_3D_colColor());
        EXPECT_EQ(SKY, page.at(10, 400));
    }
    EXPECT_TRUE(page.Png("highway_frame_overlay.png"));
}
} // namespace

namespace
{
class HighwayCursor : public HighwayRun
{
};

// The active cursor centres its own bird's-eye view, turned to its held heading (ICHD).
TEST_F(HighwayCursor, TheCursorCentresItsViewWithItsHeading)
{
    Scene(HighwayChart());
    PutB("ICAC", TRUE);
    PutS32("ICLT", MID + 3000);
    PutS32("ICLN", MID);
    PAGE noHeading;
    Draw(noHeading);
    EXPECT_EQ(Kit(26), noHeading.at(400, 200)) << "without ICHD the boat stays the centre";
    PutF("ICHD", 180.0f);
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("highway_cursor.png"));
    // 3 km north of the boat looking south: the land lies 2.5 km ahead, past the view.
    EXPECT_EQ(Entry(96), page.at(400, 200));
}

// Below level 8 the grid takes level 8's step (its table starts there).
TEST_F(HighwayCursor, TheGridBelowLevelEightTakesLevelEightsStep)
{
    EXPECT_EQ(chart_task::prvGridStep(8, false), chart_task::prvGridStep(3, false));
    EXPECT_EQ(chart_task::prvGridStep(25, false), chart_task::prvGridStep(31, false));
    PAGE page;
    for (S32 level : {3, 7})
    {
        G_BMP_vSet(page.pBitmap, 0);
        NAV_VIEW_INFO nvi = View(page);
        nvi.nChartScale = level;
        T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
        nvi.ptCenterMM = {MID, MID};
        T_CHART_vRenderPerspectiveLatLonLines(&nvi);
    }
}
} // namespace
