// The chart layer's drawing of a full 800 x 480 pane beside a plain copy of the same page in the
// same run, and the bird's-eye (highway) view of the same chart and level beside the chart
// layer's whole draw: the composed pane (the cached image placed, the grid, the scale bar, the navigation
// overlay of an empty store) and the layer's whole draw (with its store items, borders, corner
// text and the saved picture kept); and the fast outline of the coast card at level 17 (its
// 2 000-vertex coastline), whose target is one 100 ms slice. Wall time, on the view task.
#include "tasks/task_table.h"
#include "chart/t_chart_priv.h"
#include "fixtures/coast_card.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "lsvc/dd_root.h"
#include "support/presentation_window.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace
{
constexpr S32 CX = 4000000, CY = 4000000; // the map's middle
constexpr S32 X = CX - 20000, Y = CY;     // the boat on the land, 20 km west of the coast
constexpr S32 SCALE = 17;

void prvPut(FOURCHARID id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void prvInit(void)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       char dir[] = "/tmp/lorvat-bench-chart-view-XXXXXX";
                       if (!mkdtemp(dir)) abort();
                       static std::string s_root;
                       s_root = dir;
                       std::atexit([] { std::filesystem::remove_all(s_root); });
                       setenv("LORVAT_ROOT", dir, 1);
                       setenv("LORVAT_CWD", (s_root + "/usr/lorvat").c_str(), 1);
                       DD_ROOT_vReload();
                       std::filesystem::create_directories(s_root + "/usr/lorvat");
                       std::filesystem::create_directories(s_root + "/mnt/mmc0/VUVEDAVA/CHARTS");
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       U_CONVERT_vInitialiseConversionUtility();
                       (void)G_TRUETYPE_bInit();
                       U_CHART_CACHE_vInit();
                       (void)PresentationKit_bInstall(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
                       const std::vector<uint8_t> bytes =
                           coastcard::Build(CX, CY, PresentationKit_ucClassCode("LNDARE"),
                                            PresentationKit_ucClassCode("COALNE"));
                       std::ofstream(s_root + "/mnt/mmc0/VUVEDAVA/CHARTS/COAST.NV2", std::ios::binary)
                           .write((const char*)bytes.data(), (std::streamsize)bytes.size());
                       (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
                       T_NAV_vInitTracksWaypointsRoutes();
                       (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL,
                                                             D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
                       (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN,
                                                                 nullptr, DB_NEVER_EXPIRES);
                       prvPut(FCID("IPFI"), 1);
                       prvPut(FCID("ILAT"), Y);
                       prvPut(FCID("ILON"), X);
                       (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 0.0f, 7, D_UNKNOWN, nullptr,
                                                               DB_NEVER_EXPIRES);
                       prvPut(FCID("SCOR"), 0);
                       prvPut(FCID("SVOS"), 0);
                       prvPut(FCID("SDBO"), 0);
                       prvPut(FCID("SNCS"), SCALE);
                       prvPut(FCID("SNBS"), SCALE);
                       prvPut(FCID("CVEW"), CHART_VIEW_PRIORITY);
                       RunAsTask(CHARTTASK,
                                 []
                                 {
                                     T_CHART_vInit();
                                     T_CHART_vReloadCharts(0);
                                     T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                                     T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                                     T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW);
                                 });
                   });
}

WINDOW_SPECIFICATION prvFullPane(void)
{
    WINDOW_SPECIFICATION s{};
    s.currentLayer = CHART_VIEW_PRIORITY;
    s.activeWindow = s.drawWindowType = SPLIT_FULL_WINDOW;
    s.drawWindow = {0, 479, 799, 0};
    return s;
}

// The pane composed of its parts: the cached image placed, the grid, the scale bar and the
// navigation overlay, as the chart layer composes a pane that is not the saved picture.
void BM_ComposedPane(benchmark::State& state)
{
    prvInit();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    RunAsTask(
        VIEWTASK,
        [&]
        {
            for (auto _ : state)
            {
                BITMAP pane = *page;
                NAV_VIEW_INFO nvi{};
                nvi.pBitmap = &pane;
                nvi.ptBoatMM = nvi.ptCenterMM = nvi.ptOffsetCenterMM = {X, Y};
                nvi.CenterOffset = {400, 240};
                nvi.nWindowWidth = 800;
                nvi.nWindowHeight = 480;
                nvi.nChartScale = SCALE;
                (void)gr_ResetRotationContext(&nvi.RotContext);
                chart_task::prvPaneContext(&nvi.GrContext, page, 0, 0, 800, 480);
                BOOLEAN bOverzoom, bCovered, bComplete;
                if (!T_CHART_bRenderingAvailable(&nvi, 0, 0, &bOverzoom, &bCovered, &bComplete, FALSE, 0))
                    state.SkipWithError("nothing placed");
                T_CHART_vRenderLatLonLines(&nvi, TRUE);
                chart_task::prvPlacedScaleBar(&nvi, CHART_VIEW_PRIORITY, 0, 799, 0, 480);
                T_NAV_vDrawChartOverlay(&nvi, TRUE, FALSE);
                benchmark::DoNotOptimize(page->pBuffer);
            }
        });
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_ComposedPane)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The chart layer's whole draw of the same pane when it cannot reuse its saved picture: the
// composed pane and its store items, map borders, corner text and the saved picture kept.
void BM_ChartLayerDraw(benchmark::State& state)
{
    prvInit();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    WINDOW_SPECIFICATION s = prvFullPane();
    RunAsTask(VIEWTASK,
              [&]
              {
                  for (auto _ : state)
                  {
                      chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
                      T_CHART_vDrawChartView(page, &s);
                      benchmark::DoNotOptimize(page->pBuffer);
                  }
              });
    if (chart_task::s_state.s_stateMain.eSavedBitmapState != SBS_COMPLETE)
        state.SkipWithError("no cached image was placed");
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_ChartLayerDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bird's-eye pane of the same chart and level redrawn as the chart layer's is (its saved
// picture invalidated each time): the chart under the overlay kept from the last draw of the
// unchanged scene, the overlay, sky and compass. Argument moved 1: the boat moves on 1 m before
// every draw (256 m, then back), so the picture is drawn afresh each time: from what the view
// kept of its reading while the map context stays (projected, filled, the grid, the land lines
// and aids), read again from the chart when the context moves with the boat; moved 2: as moved 1
// with the charts' content count raised before every draw, so every draw reads the chart.
// Counter `reads`: the share of draws that read the chart.
void BM_HighwayViewDraw(benchmark::State& state)
{
    prvInit();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    WINDOW_SPECIFICATION s = prvFullPane();
    s.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    const bool bMoved = state.range(0) != 0, bRead = state.range(0) == 2;
    S32 step = 0;
    const U32 before = chart_task::prvPerspectiveReadings();
    RunAsTask(VIEWTASK,
              [&]
              {
                  for (auto _ : state)
                  {
                      if (bMoved) prvPut(FCID("ILON"), X + (step = (step + 1) % 256));
                      if (bRead) ++chart_task::s_state.s_u32ChartContentChanges;
                      chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
                      T_CHART_vDrawHighwayView(page, &s);
                      benchmark::DoNotOptimize(page->pBuffer);
                  }
              });
    state.counters["reads"] =
        benchmark::Counter((double)(chart_task::prvPerspectiveReadings() - before) /
                           (double)std::max<benchmark::IterationCount>(state.iterations(), 1));
    prvPut(FCID("ILON"), X);
    // The boat on the land: the pane below the sky is land (kit colour 26).
    const COLOR land = gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + 26];
    if (((const COLOR*)page->pBuffer)[(size_t)(479 - 200) * page->__u32PixelWidthOfBuffer + 400] != land)
        state.SkipWithError("no land in the highway view");
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_HighwayViewDraw)
    ->ArgName("moved")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same page's pixels copied whole, once.
void BM_PlainCopyOfThePage(benchmark::State& state)
{
    prvInit();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    BITMAP* copy = G_BUFFERS_pCreateFullScreenBitmap();
    for (auto _ : state)
    {
        G_BMP_vCopyRegion(page, copy, 0, 0, 800);
        benchmark::DoNotOptimize(copy->pBuffer);
    }
    G_BUFFERS_vFreeFullScreenBitmap(copy);
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_PlainCopyOfThePage)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The fast outline of the coast card from a fresh start to its end (the view chosen before).
void BM_FastOutline(benchmark::State& state)
{
    prvInit();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    RunAsTask(VIEWTASK,
              [&]
              {
                  static MAPCONTEXT2 map;
                  BITMAP pane = *page;
                  NAV_VIEW_INFO nvi{};
                  nvi.pBitmap = &pane;
                  nvi.nChartScale = SCALE;
                  nvi.ptCenterMM = nvi.ptOffsetCenterMM = {CX, CY};
                  nvi.CenterOffset = {400, 240};
                  (void)gr_ResetRotationContext(&nvi.RotContext);
                  chart_task::prvPaneContext(&nvi.GrContext, page, 0, 0, 800, 480);
                  T_CHART_vInitializeMapContext(&map, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
                  if (T_CHART_eChooseView(CHART_FILETYPE_NV2, SCALE, &nvi.ptOffsetCenterMM, &map,
                                          &nvi.ptCenterRel, 6, nullptr, nullptr, FALSE) != CH2_SUCCESS)
                      state.SkipWithError("no view");
                  for (auto _ : state)
                      if (T_CHART_eRenderFastMap(&map, &nvi, FALSE) != CH2_SUCCESS)
                          state.SkipWithError("the outline took more than one slice");
              });
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_FastOutline)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
