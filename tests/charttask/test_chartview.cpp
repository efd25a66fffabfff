// The 2D chart layer drawn as the view task draws it, beside the chart task: the fast outline of
// an empty cache and its wake-up, the cached image with the scale bar, the saved picture and
// when it is reused, data boxes, map offset across the date line and at the latitude limit,
// the grid, the outline in slices and its read failure, the vessel offset, the popup chart.
#include "graphics/g_bmp.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_utils.h"
#include "support.h"
#include "ui/t_view.h"
#include <cmath>
#include <cstring>

namespace
{
constexpr WINDOW_LOCATION FULL = {0, 479, 799, 0};

COLOR Entry(U32 n)
{
    return gCOLOR_pcolColorTable[n];
}
COLOR Kit(U32 k)
{
    return gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + k];
}

class ChartLayerRun : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        PutU32("SVOS", 0);
        PutU32("SDBO", 0);
        PutU32("SUDS", U_KM);
    }

    // One call of the chart layer on the view task's thread.
    static void Draw(PAGE& page, LAYER_ID layer = CHART_VIEW_PRIORITY, WINDOW_LOCATION w = FULL,
                     SPLIT_WINDOW_TYPE pane = SPLIT_FULL_WINDOW, SPLIT_WINDOW_TYPE active = SPLIT_FULL_WINDOW)
    {
        WINDOW_SPECIFICATION s{};
        s.currentLayer = layer;
        s.activeWindow = active;
        s.drawWindowType = pane;
        s.drawWindow = w;
        RunAsTask(VIEWTASK, [&] { T_CHART_vDrawChartView(page.pBitmap, &s); });
    }
    // The popup chart into a window of the page.
    static void DrawPopup(PAGE& page, WINDOW_LOCATION w, POINT centre)
    {
        WINDOW_SPECIFICATION s{};
        s.currentLayer = CHART_VIEW_PRIORITY;
        s.activeWindow = s.drawWindowType = SPLIT_FULL_WINDOW;
        s.drawWindow = w;
        U16 items[1] = {0xFFFF};
        RunAsTask(VIEWTASK, [&] { T_CHART_vDrawChartInPopupWindow(page.pBitmap, &s, &centre, items); });
    }
    // The wake-up messages waiting in the chart task's mailbox (taken out).
    static int WakeUps(void)
    {
        int n = 0;
        OnChart(
            [&]
            {
                while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART))
                {
                    n += m->Cmd == CMD_ID_CHART_WAKE_UP;
                    H_MEMORY_vDumpMail(m);
                }
            });
        return n;
    }
    static int Count(const PAGE& page, COLOR c, S32 x0 = 0, S32 y0 = 0, S32 x1 = 799, S32 y1 = 479)
    {
        int n = 0;
        for (S32 y = y0; y <= y1; ++y)
            for (S32 x = x0; x <= x1; ++x)
                n += page.at(x, y) == c;
        return n;
    }
    static void Clear(PAGE& page, COLOR c) { G_BMP_vSet(page.pBitmap, c); }
    static void Forget(void)
    {
        chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
        chart_task::s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
        OnChart([] { chart_task::prvResetImageCache(); });
    }
};

// A chart card in slot 0 whose only map holds the given layers (one map unit a metre, its
// lower left at x0, y0) and a coordinate block per ring.
void OneMapCard(int32_t x0, int32_t y0, std::vector<nv2::Layer> layers,
                std::vector<std::vector<uint8_t>> coords)
{
    nv2::Chart c;
    c.coords = std::move(coords);
    c.maps = {SquareMap(x0, y0, std::move(layers))};
    c.languages = {{"EN", false, {{10, 11, {{10, "Land"}}}}}};
    CardChart("EDGE.NV2", nv2::Build(c));
    PutB("CSD0", TRUE);
}

// A coastline feature along the ring of block b.
nv2::Rec Coast(uint32_t b, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    return nv2::Record(32)
        .box(x1, y1, x2, y2)
        .u8(PresentationKit_ucClassCode("COALNE"))
        .u8(0x0F)
        .attrs({})
        .ptrs({{b}});
}

TEST_F(ChartLayerRun, AnEmptyCacheShowsTheFastOutlineThenTheCachedImageWithBarAndGrid)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    (void)WakeUps();
    (void)Signalled(SEMA_CHART_SLEEP);
    (void)Signalled(SEMA_CHART_AWAKE);
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("chart_view_fast_outline.png"));
    // The coastline 100 m east of the boat in kit colour 0; the land not filled yet.
    EXPECT_EQ(Kit(0), page.at(500, 100));
    EXPECT_EQ(Entry(100), page.at(200, 100));
    EXPECT_TRUE(Signalled(SEMA_CHART_SLEEP)) << "the chart task was paused";
    EXPECT_TRUE(Signalled(SEMA_CHART_AWAKE)) << "and resumed when the outline was done";
    EXPECT_EQ(1, WakeUps());
    // Nothing moved: the same picture again, no second wake-up.
    PAGE again;
    Draw(again);
    EXPECT_EQ(Kit(0), again.at(500, 100));
    EXPECT_EQ(0, WakeUps());
    EXPECT_FALSE(Signalled(SEMA_CHART_SLEEP));

    // The render publishes its image: the next draw places it, with the bar and the grid.
    PutB("SCLG", TRUE);
    ChartMail();
    Tick();
    PAGE cached;
    Draw(cached);
    EXPECT_TRUE(cached.Png("chart_view_cached.png"));
    EXPECT_EQ(0xFFF5, cached.at(200, 100)) << "land (kit colour 3)";
    EXPECT_EQ(Entry(104), cached.at(2, 240)) << "the scale bar";
    EXPECT_EQ(Entry(105), cached.at(3, 240));
    int gridRows = 0;
    for (S32 y = 0; y < 480; ++y)
        gridRows += cached.at(650, y) == Kit(18) && cached.at(700, y) == Kit(18);
    EXPECT_GE(gridRows, 1) << "a latitude line of the grid (15\" at level 12)";
    const CHART_IMAGE* pImage = Cached({BOAT_X, BOAT_Y}, 12);
    ASSERT_NE(nullptr, pImage);
    EXPECT_EQ(pImage->nPixelsPerMMM, GetS32("ICPM")) << "the image's pixels per 2^20 m";
}

// Both panes of a chart-plus-chart view keep their picture until a render brings a new image:
// then the left pane too takes it in place of its fast outline.
TEST_F(ChartLayerRun, ARenderedImageReachesTheLeftPaneOfTheSplitView)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    PutS32("SNCL", 12);
    PutS32("CVEW", CHART_PLUS_CHART_VIEW_PRIORITY);
    RunSystem();
    (void)WakeUps();
    constexpr WINDOW_LOCATION LEFT = {0, 479, 399, 0};
    auto left = [&](PAGE& page)
    { Draw(page, CHART_PLUS_CHART_VIEW_PRIORITY, LEFT, SPLIT_LEFT_WINDOW, SPLIT_LEFT_WINDOW); };
    PAGE outline, again;
    left(outline);
    left(again);
    EXPECT_TRUE(outline.Png("chart_view_left_outline.png"));
    EXPECT_EQ(Entry(100), again.at(60, 100)) << "the land not filled yet";
    Tick();
    PAGE cached;
    left(cached);
    EXPECT_TRUE(cached.Png("chart_view_left_cached.png"));
    EXPECT_EQ(0xFFF5, cached.at(60, 100)) << "land from the rendered image";
}

// The cached images are dropped when the view becomes another of the four chart views (a
// marked pixel is overwritten by the new render), and kept between other views with a chart.
TEST_F(ChartLayerRun, ImagesAreDroppedOnlyWhenTheViewBecomesAnotherChartView)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    struct CASE
    {
        const char* what;
        LAYER_ID from, to;
        bool bDropped;
    } cases[] = {
        {"to the ice chart-plus-chart view", CHART_VIEW_PRIORITY, CHART_PLUS_CHART_ICE_VIEW_PRIORITY, true},
        {"between views of a chart beside other data", CHART_BIG_DIGITS_VIEW_PRIORITY,
         CHART_INSTRUMENT_VIEW_PRIORITY, false},
    };
    constexpr COLOR MARK = 0x1234;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutS32("CVEW", c.from);
        Tick();
        CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12);
        ASSERT_NE(nullptr, p);
        COLOR* pPixel = (COLOR*)p->pBitmap->pBuffer;
        *pPixel = MARK;
        PutS32("CVEW", c.to);
        Tick();
        ASSERT_NE(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
        EXPECT_EQ(c.bDropped, *pPixel != MARK);
    }
}

// The saved picture serves while the view moves less than half a pixel, turns less than 5
// degrees and keeps its level; the cache is emptied between the two draws, so a draw that
// does not reuse it shows the fast outline instead of the land.
TEST_F(ChartLayerRun, TheSavedPictureIsReusedOnlyForSmallChanges)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 16);
    RunSystem();
    PutU32("SCOR", 1); // head-up: the rotation follows the heading
    struct CASE
    {
        const char* what;
        F32 heading;
        S32 dx; // metres east; -1 the most within half a pixel, -2 a metre more
        S32 scale;
        bool bReused;
    } cases[] = {
        {"turned 4 degrees", 4.0f, 0, 16, true},        {"turned 5 degrees", 5.0f, 0, 16, false},
        {"turned back 4 degrees", 356.0f, 0, 16, true}, {"moved less than half a pixel", 0.0f, -1, 16, true},
        {"moved half a pixel", 0.0f, -2, 16, false},    {"the next level", 0.0f, 0, 17, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        Forget();
        PutF("IHDG", 0.0f, 7);
        Boat(BOAT_X, BOAT_Y, 16);
        PutU32("SCOR", 1);
        ChartMail();
        Tick();
        PAGE first;
        Draw(first);
        ASSERT_EQ(0xFFF5, first.at(100, 240)) << "land from the cached image";
        const CHART_IMAGE* pImage = Cached({BOAT_X, BOAT_Y}, 16);
        ASSERT_NE(nullptr, pImage);
        // The most whole metres strictly within half a pixel.
        const S32 ppm = pImage->nPixelsPerMMM, within = ((S32(1) << 19) + ppm - 1) / ppm - 1;
        ASSERT_GE(within, 1);
        OnChart([] { chart_task::prvResetImageCache(); });
        PutF("IHDG", c.heading, 7);
        PutS32("ILON", BOAT_X + (c.dx == -1 ? within : c.dx == -2 ? within + 1 : c.dx), 7);
        PutS32("SNCS", c.scale);
        PAGE second;
        Draw(second);
        EXPECT_EQ(c.bReused, second.at(100, 240) == 0xFFF5);
    }
}

// The column right of the data boxes: the pane's centre between it and the right edge, the
// scale bar past a box beside it (the third box's rows hold the bar's).
TEST_F(ChartLayerRun, DataBoxesMoveThePaneCentreAndTheScaleBar)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    Tick();
    // A box's choice: an item the store has (a pointer the box draws).
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("ZBOX"), nullptr, P_NORMAL, D_POINTER, nullptr,
                                                  DB_NEVER_EXPIRES);
    struct CASE
    {
        U32 sdbo;
        const char* slot; // the one box in use
        S32 centre, bar;
    } cases[] = {
        {0, nullptr, 400, 2},
        {2, "SIS3", 160 + (800 - 160) / 2, 2 + 162},
        {2, "SIS1", 160 + (800 - 160) / 2, 2}, // the column is there, its box above the bar
        {2, nullptr, 400, 2},                  // no box in use: no column
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "SDBO " << c.sdbo << " " << (c.slot ? c.slot : "no box"));
        PutU32("SDBO", c.sdbo);
        for (const char* slot : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5"})
            (void)H_DATABASE_bUpdateEverythingU32(Id(slot),
                                                  c.slot && strcmp(slot, c.slot) == 0 ? FCID("ZBOX") : 0,
                                                  P_NORMAL, D_FCID, nullptr, DB_NEVER_EXPIRES);
        ChartMail();
        Forget();
        Tick();
        PAGE page;
        Draw(page);
        EXPECT_EQ(800 - c.centre, chart_task::s_state.s_nBorderPixelsRight);
        EXPECT_EQ(c.centre - (c.centre == 400 ? 0 : 160), chart_task::s_state.s_nBorderPixelsLeft);
        EXPECT_EQ(Entry(104), page.at(c.bar, 240)) << "the bar";
        if (c.bar != 2)
        {
            EXPECT_TRUE(page.Png("chart_view_data_boxes.png"));
        }
    }
}

// The cursor view: the pane is centred on the active cursor, turned to its held heading, and
// publishes the centre's pixel (where the cursor's symbol goes); no vessel offset applies.
TEST_F(ChartLayerRun, TheCursorViewCentresOnTheCursorAndPublishesItsPixel)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    PutB("ICAC", TRUE);
    PutS32("ICLT", BOAT_Y);
    PutS32("ICLN", BOAT_X + 150); // 50 m east of the coastline
    PutF("ICHH", 0.0f);
    PutF("OSXS", 30.0f);
    Tick();
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("chart_view_cursor.png"));
    EXPECT_EQ(400, GetS32("ICPX"));
    EXPECT_EQ(240, GetS32("ICPY"));
    EXPECT_EQ(Kit(0), page.at(350, 100)) << "the coastline 50 m west of the centre";
    F32 offset = -1.0f;
    (void)H_DATABASE_bFetchFloat(FCID("OSXS"), &offset, nullptr, nullptr);
    EXPECT_EQ(0.0f, offset) << "no vessel offset in the cursor view";
}

// Level 17 at the equator in kilometres: 2 km are L = 62 pixels, the lower end 31 below the
// middle row 240 (y0 209); in nautical miles 1 nm is 58 pixels. The bar on the right mirrors it.
TEST_F(ChartLayerRun, TheScaleBarsLengthAndPlace)
{
    struct CASE
    {
        bool bRight;
        U32 unit;
        S32 x, L, y0;
    } cases[] = {
        {false, U_KM, 2, 62, 209},
        {true, U_KM, 797, 62, 209},
        {false, U_NAUT_MILES_M, 2, 58, 211},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.bRight ? "right" : "left") << " unit " << c.unit);
        PutU32("SUDS", c.unit);
        const COLOR black = 0x0000;
        COLOR_vSetColorTableSection(128, 1, &black); // the shadow shows on white
        PAGE page;
        Clear(page, 0xFFFF);
        BITMAP pane = *page.pBitmap;
        NAV_VIEW_INFO nvi{};
        nvi.pBitmap = &pane;
        nvi.nChartScale = 17;
        nvi.nPixelsPerMMM = 1 << 15;
        nvi.ptCenterMM = {0, 0};
        if (c.bRight)
            T_CHART_vRenderChartScaleOnRight(&nvi, c.x, 240, myriad_pro_bold_size14_font_def_ptr);
        else
            T_CHART_vRenderChartScale(&nvi, c.x, 240, myriad_pro_bold_size14_font_def_ptr);
        const S32 inner = c.bRight ? c.x - 1 : c.x + 1, tick = c.bRight ? c.x - 3 : c.x + 3;
        for (S32 y = c.y0 + 1; y <= c.y0 + c.L - 3; ++y)
        {
            ASSERT_EQ(Entry(104), page.at(c.x, y)) << y;
            ASSERT_EQ(Entry(105), page.at(inner, y)) << y;
        }
        EXPECT_EQ(Entry(104), page.at(tick, c.y0));
        EXPECT_EQ(Entry(105), page.at(tick, c.y0 + 1));
        EXPECT_EQ(Entry(105), page.at(tick, c.y0 + c.L - 2));
        EXPECT_EQ(Entry(104), page.at(tick, c.y0 + c.L - 1));
        EXPECT_NE(0xFFFF, page.at(c.x, c.y0 + c.L)) << "the shadow one row above";
        EXPECT_EQ(0xFFFF, page.at(c.x, c.y0 + c.L + 2));
        EXPECT_EQ(0xFFFF, page.at(c.x, c.y0 - 3));
    }
}

// The kit colour 0 pixels of a small block around a point (an outline passing near it).
template <class PAGE> int OutlineNear(const PAGE& page, S32 x, S32 y)
{
    int n = 0;
    for (S32 j = y - 2; j <= y + 2; ++j)
        for (S32 i = x - 2; i <= x + 2; ++i)
            n += page.at(i, j) == Kit(0);
    return n;
}

// East of 180 by the offset: the centre wraps to the far west, 200 m west of the coastline.
TEST_F(ChartLayerRun, TheMapOffsetWrapsAtTheDateLine)
{
    OneMapCard(-20038300, 0, {LayerOf(61, {Coast(0, 300, 0, 300, 65535)})},
               {nv2::Ring({{300, 0}, {300, 65535}})});
    PutS32("SCON", 200);
    PutS32("SCOT", 0);
    Boat(20038200, 32768, 12);
    RunSystem();
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("chart_view_offset_dateline.png"));
    EXPECT_GT(OutlineNear(page, 600, 100), 0) << "the map found at the wrapped centre";
}

// North beyond the limit: the centre stays at 15 433 198, the map's top, 101 m north of its
// coastline.
TEST_F(ChartLayerRun, TheMapOffsetStopsAtTheLatitudeLimit)
{
    OneMapCard(0, 15433198 - 65536, {LayerOf(61, {Coast(0, 0, 65435, 65535, 65435)})},
               {nv2::Ring({{0, 65435}, {65535, 65435}})});
    PutS32("SCON", 0);
    PutS32("SCOT", 5000);
    Boat(32768, 15433148, 12);
    RunSystem();
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("chart_view_offset_limit.png"));
    // Near 80 degrees the map shows fewer pixels a metre: the coastline at the published scale.
    const S32 row = 240 - (S32)std::lround(101.0 * GetS32("ICPM") / 1048576.0);
    EXPECT_GT(OutlineNear(page, 100, row), 0) << "the map found at the clamped centre, row " << row;
    EXPECT_EQ(Entry(24), page.at(100, 240)) << "the map's top border at the centre";
}

TEST_F(ChartLayerRun, TheGridAloneWhereNoChartServes)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 7);
    RunSystem();
    PAGE page;
    Draw(page);
    EXPECT_TRUE(page.Png("chart_view_level7.png"));
    EXPECT_EQ(0, Count(page, Kit(0), 450, 0, 799, 200)) << "no outline (the coastline would be at x 500)";
    EXPECT_EQ(0, WakeUps());
    EXPECT_EQ(S32(1) << 25, GetS32("ICPM"));
    // And beyond the charts at level 12: the grid, and the chart task is not kept paused.
    Forget();
    (void)Signalled(SEMA_CHART_AWAKE);
    Boat(5000000, 5000000, 12);
    PAGE far;
    Draw(far);
    EXPECT_EQ(0, Count(far, Kit(0), 0, 0, 799, 200));
    EXPECT_GT(Count(far, Kit(17)) + Count(far, Kit(18)) + Count(far, Kit(16)), 400) << "grid lines";
}

// The outline of a large chart in slices of 100 ms (the clock moved on by another thread) is the
// picture of one walk; turned away from the chart views the walk stops at its next check.
TEST_F(ChartLayerRun, AnOutlineInSlicesIsTheOutlineOfOneWalk)
{
    std::vector<nv2::Rec> coast;
    std::vector<std::vector<uint8_t>> coords;
    for (uint32_t i = 0; i < 300; ++i)
    {
        std::vector<std::pair<uint16_t, uint16_t>> pts;
        for (uint16_t k = 0; k < 100; ++k)
            pts.push_back(
                {(uint16_t)(32000 + (i % 20) * 40 + k * 7), (uint16_t)(32300 + (i / 20) * 40 + (k % 9) * 4)});
        coords.push_back(nv2::Ring(pts));
        coast.push_back(Coast(i, 32000, 32300, 33500, 32900));
    }
    OneMapCard(0, 0, {LayerOf(61, coast)}, coords);
    Boat(32500, 32600, 12);
    RunSystem();
    struct RUN
    {
        PAGE page;
        int slices = 0;
    };
    auto walk = [](RUN& r)
    {
        RunAsTask(VIEWTASK,
                  [&]
                  {
                      static MAPCONTEXT2 map;
                      BITMAP* pPage = r.page.pBitmap;
                      G_BMP_vSet(pPage, 0xFFFF);
                      NAV_VIEW_INFO nvi{};
                      BITMAP pane = *pPage;
                      nvi.pBitmap = &pane;
                      nvi.nChartScale = 12;
                      nvi.ptCenterMM = nvi.ptOffsetCenterMM = {32500, 32600};
                      nvi.CenterOffset = {400, 240};
                      (void)gr_ResetRotationContext(&nvi.RotContext);
                      chart_task::prvPaneContext(&nvi.GrContext, pPage, 0, 0, 800, 480);
                      T_CHART_vInitializeMapContext(&map, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
                      ASSERT_EQ(CH2_SUCCESS,
                                T_CHART_eChooseView(CHART_FILETYPE_NV2, 12, &nvi.ptOffsetCenterMM, &map,
                                                    &nvi.ptCenterRel, 6, nullptr, nullptr, FALSE));
                      ERRORCODE st = T_CHART_eRenderFastMap(&map, &nvi, FALSE);
                      for (r.slices = 1; st == T_CHART_ERR_ABORTED && r.slices < 10000; ++r.slices)
                          st = T_CHART_eRenderFastMap(&map, &nvi, TRUE);
                      EXPECT_EQ(CH2_SUCCESS, st);
                  });
    };
    L_CLOCK_vTestFreeze(TRUE);
    RUN whole;
    walk(whole);
    EXPECT_EQ(1, whole.slices) << "no time passes on the frozen clock";
    std::atomic<bool> stop{false};
    std::thread clock(
        [&]
        {
            while (!stop)
            {
                L_CLOCK_vTestAdvance(150);
                std::this_thread::yield();
            }
        });
    RUN sliced;
    walk(sliced);
    stop = true;
    clock.join();
    L_CLOCK_vTestFreeze(FALSE);
    EXPECT_GE(sliced.slices, 2);
    EXPECT_TRUE(sliced.page.Png("chart_view_sliced_outline.png"));
    EXPECT_EQ(0, memcmp(whole.page.pBitmap->pBuffer, sliced.page.pBitmap->pBuffer, 800 * 480 * sizeof(COLOR)))
        << "the same picture after " << sliced.slices << " slices";
    EXPECT_GT(Count(sliced.page, Kit(0)), 1000);

    // Turned away from the chart views: the first check (before the 64th vector) ends it.
    PutS32("CVEW", NORMAL_VIEW_PRIORITIES);
    T_VIEW_vMarkViewChanged();
    RunAsTask(VIEWTASK,
              [&]
              {
                  static MAPCONTEXT2 map;
                  PAGE page;
                  BITMAP pane = *page.pBitmap;
                  NAV_VIEW_INFO nvi{};
                  nvi.pBitmap = &pane;
                  nvi.nChartScale = 12;
                  nvi.ptCenterMM = nvi.ptOffsetCenterMM = {32500, 32600};
                  nvi.CenterOffset = {400, 240};
                  (void)gr_ResetRotationContext(&nvi.RotContext);
                  chart_task::prvPaneContext(&nvi.GrContext, page.pBitmap, 0, 0, 800, 480);
                  T_CHART_vInitializeMapContext(&map, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
                  ASSERT_EQ(CH2_SUCCESS,
                            T_CHART_eChooseView(CHART_FILETYPE_NV2, 12, &nvi.ptOffsetCenterMM, &map,
                                                &nvi.ptCenterRel, 6, nullptr, nullptr, FALSE));
                  EXPECT_EQ(T_CHART_ERR_ABORTED, T_CHART_eRenderFastMap(&map, &nvi, FALSE));
              });
}

// An outline whose chart went away under it (a read fails) shows the grid alone with "No Chart",
// resumes the chart task and counts as drawn.
TEST_F(ChartLayerRun, AnOutlineWhoseReadFailsGivesTheGridAloneAndResumesTheChartTask)
{
    std::vector<nv2::Rec> coast;
    std::vector<std::vector<uint8_t>> coords;
    for (uint32_t i = 0; i < 200; ++i)
    {
        std::vector<std::pair<uint16_t, uint16_t>> pts;
        for (uint16_t k = 0; k < 60; ++k)
            pts.push_back({(uint16_t)(32000 + k * 10), (uint16_t)(32400 + i * 3)});
        coords.push_back(nv2::Ring(pts));
        coast.push_back(Coast(i, 32000, 32400, 32600, 32700));
    }
    OneMapCard(0, 0, {LayerOf(61, coast)}, coords);
    Boat(32300, 32550, 12);
    RunSystem();
    // The card is cut short behind the chart's records: its coordinates are gone.
    const std::filesystem::path file = HostPath("mnt/mmc0/VUVEDAVA/CHARTS/EDGE.NV2");
    ASSERT_GT(std::filesystem::file_size(file), 40000u);
    std::filesystem::resize_file(file, 20000);
    (void)Signalled(SEMA_CHART_AWAKE);
    PAGE page;
    const std::string log = Logged([&] { Draw(page); });
    EXPECT_NE(std::string::npos, log.find("the fast outline's chart read failed")) << log;
    EXPECT_TRUE(page.Png("chart_view_outline_failed.png"));
    EXPECT_EQ(0, Count(page, Kit(0), 100, 0, 700, 200)) << "the outline begun is wiped";
    EXPECT_TRUE(Signalled(SEMA_CHART_AWAKE));
    EXPECT_EQ(0, WakeUps());
    EXPECT_EQ(SBS_COMPLETE, chart_task::s_state.s_stateMain.eSavedBitmapState);
}

TEST_F(ChartLayerRun, TheVesselOffsetFollowsTheSpeedAndHoldsItsDirection)
{
    PutU32("SVOS", 1);
    PutF("SNOS", 4.2f);
    struct CASE
    {
        F32 speed;
        bool bApplied; // an offset is applied now
        F32 heading;
        S32 rotation;
        float x, y;
    } cases[] = {
        {5.0f, false, 0.0f, 0, 0.0f, 160.0f},   {4.0f, true, 0.0f, 0, 0.0f, 160.0f}, // 0.45 mph below: stays
        {4.0f, false, 0.0f, 0, 0.0f, 0.0f},     {3.7f, true, 0.0f, 0, 0.0f, 0.0f},   // 1.1 mph below: drops
        {5.0f, false, 90.0f, 0, 266.0f, 0.0f},  {5.0f, false, 45.0f, 0, 160.0f, 160.0f},
        {5.0f, false, 90.0f, 90, 0.0f, 160.0f}, // head-up: ahead is up on the screen
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.speed << " m/s, applied " << c.bApplied << ", heading " << c.heading);
        PutF("ISOG", c.speed, 7);
        PutF("OSXS", c.bApplied ? 50.0f : 0.0f);
        PutF("OSYS", c.bApplied ? 50.0f : 0.0f);
        NAV_VIEW_INFO nvi{};
        nvi.nWindowWidth = 800;
        nvi.nWindowHeight = 480;
        nvi.fBoatHeading = c.heading;
        nvi.nChartRotation = c.rotation;
        float x = -1.0f, y = -1.0f;
        ASSERT_TRUE(T_CHART_bGetVesselOffsetPixelDistance(&nvi, &x, &y, FALSE));
        // On the screen, then back onto north-east metres.
        const double r = c.rotation * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(c.x, x * std::cos(r) - y * std::sin(r), 0.5);
        EXPECT_NEAR(c.y, x * std::sin(r) + y * std::cos(r), 0.5);
    }
    PutU32("SVOS", 0);
    NAV_VIEW_INFO nvi{};
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    float x = 0, y = 0;
    EXPECT_FALSE(T_CHART_bGetVesselOffsetPixelDistance(&nvi, &x, &y, FALSE));

    // The direction: held while the heading wanders by less than 15 degrees, the heading after
    // 9 999 calls that held another, nothing in course-up.
    struct HOLD
    {
        F32 held, previous;
        S32 count;
        F32 heading;
        float angle;
        S32 countAfter;
    } holds[] = {
        {10.0f, 12.0f, 0, 20.0f, 10.0f, 1},    {10.0f, 12.0f, 0, 26.0f, 26.0f, 0},
        {10.0f, 40.0f, 0, 20.0f, 20.0f, 0},    {-380.0f, 20.0f, 5, 20.0f, 20.0f, 0},
        {10.0f, 11.0f, 9999, 11.0f, 11.0f, 0}, {11.0f, 11.0f, 9999, 11.5f, 11.0f, 10000},
    };
    for (const HOLD& h : holds)
    {
        SCOPED_TRACE(testing::Message()
                     << "held " << h.held << " heading " << h.heading << " count " << h.count);
        PutF("OMLC", h.held);
        PutF("OMPC", h.previous);
        PutS32("OMCC", h.count);
        float angle = -1.0f;
        EXPECT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, h.heading, FALSE, &angle));
        EXPECT_EQ(h.angle, angle);
        EXPECT_EQ(h.countAfter, GetS32("OMCC"));
    }
    float angle = -1.0f;
    EXPECT_FALSE(T_CHART_bGetVesselOffsetAngle(TRUE, 30.0f, FALSE, &angle));
    EXPECT_EQ(-1.0f, angle);
}

// The popup chart: while its menu (13) shows the chart pane stays empty; another menu ends popup
// mode and the chart pane is drawn afresh; switching it off drops the saved pictures and the
// cache. The popup keeps to its own window's columns.
TEST_F(ChartLayerRun, ThePopupChartAndTheChartPaneBeneathIt)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    Tick();
    PAGE page;
    Draw(page);
    ASSERT_EQ(0xFFF5, page.at(100, 240));
    T_CHART_vEnableChartInPopupWindow(TRUE);
    PutU32("CMNU", 13);
    PutS32("INCN", 12);
    Clear(page, 0x1234);
    Draw(page);
    EXPECT_EQ(Entry(100), page.at(100, 240)) << "filled only";
    EXPECT_EQ(Entry(100), page.at(400, 240)) << "no boat";
    // The popup's image is rendered on the chart task's tick, centred where it was drawn.
    // The popup's image comes from the cache (or the chart task's tick, centred where it was drawn):
    // 150 m east of the boat, the coastline 50 m west of its centre.
    const WINDOW_LOCATION popup = {100, 379, 299, 180};
    const POINT centre = {BOAT_X + 150, BOAT_Y};
    DrawPopup(page, popup, centre);
    Tick();
    PAGE fresh;
    Clear(fresh, 0x1234);
    DrawPopup(fresh, popup, centre);
    DrawPopup(fresh, popup, centre);
    EXPECT_TRUE(fresh.Png("chart_view_popup.png"));
    EXPECT_EQ(0xFFF5, fresh.at(120, 280)) << "land inside the window";
    EXPECT_EQ(Entry(100), fresh.at(250, 280)) << "water east of the coastline";
    EXPECT_EQ(0x1234, fresh.at(99, 280)) << "the page around it untouched";
    EXPECT_EQ(0x1234, fresh.at(300, 280));
    EXPECT_EQ(0x1234, fresh.at(200, 179));
    EXPECT_EQ(0x1234, fresh.at(200, 380));
    // Another menu ends popup mode here, and the pane does not take the shared saved picture
    // (the popup's columns) as its own: the land of the chart pane at x 250.
    PutU32("CMNU", 5);
    Draw(page);
    EXPECT_FALSE(chart_task::s_state.s_bHasChartInPopupWindow);
    EXPECT_EQ(0xFFF5, page.at(250, 240));
    // Switched off: both pictures and the cached images go.
    T_CHART_vEnableChartInPopupWindow(TRUE);
    T_CHART_vEnableChartInPopupWindow(FALSE);
    EXPECT_TRUE(chart_task::s_state.s_stateMain.bInvalidateSavedBitmap);
    EXPECT_TRUE(chart_task::s_state.s_stateLeft.bInvalidateSavedBitmap);
    ChartMail();
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
    // Below level 8 the popup shows the grid alone.
    T_CHART_vEnableChartInPopupWindow(TRUE);
    PutS32("INCN", 7);
    PAGE grid;
    DrawPopup(grid, popup, {BOAT_X, BOAT_Y});
    EXPECT_EQ(0, Count(grid, 0xFFF5, 100, 180, 299, 379)) << "no chart";
    EXPECT_GT(Count(grid, Entry(100), 100, 180, 299, 379), 30000);
}
} // namespace
