// The chart task's background render and the placing of a cached image into a pane, each
// beside the work it wraps in the same run: the render tick (view choice, slot, layer lists,
// the layer drawing, publishing) beside pltr_DrawLayer of the same layers into the same kind
// of image; the pane placed from the cache beside a plain copy of the same 800 x 480 pixels.
// Wall time; the render runs on the chart task's thread as in the process.
#include "tasks/task_table.h"
#include "chart/t_chart_priv.h"
#include "fixtures/nv2_gen.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include "support/presentation_window.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace
{
// Builds one synthetic chart in a temporary root directory and times four paths over it, at one
// position and one scale. prvInit, which each benchmark calls first, writes the bytes from
// prvChart to a file, fills the database with the boat's state and has the chart code load the
// file. The render benchmark empties the image cache before every tick, while the two pane
// benchmarks run one tick beforehand and then time only the use of its image. Chart loading and
// drawing go through RunAsTask(CHARTTASK); the image lookup and the pane copies run on the calling
// thread.
constexpr S32 X = 32768, Y = 32768, SCALE = 12;

void prvPut(FOURCHARID id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// A band of width w from x0 across the map.
std::vector<uint8_t> prvBand(uint16_t x0, uint16_t w)
{
    // The sum is cut to 16 bits, so x0 + w must stay within 65535. The farthest band here ends at
    // 32400 + 120 * 7 + 120 = 33360.
    const uint16_t x1 = (uint16_t)(x0 + w);
    // Five points for four corners: the first is repeated to close the ring.
    return nv2::Ring({{x0, 0}, {x1, 0}, {x1, 65535}, {x0, 65535}, {x0, 0}});
}

// Land on the west, eight depth bands, their coastline and 400 soundings, 1 m a unit.
std::vector<uint8_t> prvChart(void)
{
    const U8 LNDARE = PresentationKit_ucClassCode("LNDARE"), DEPARE = PresentationKit_ucClassCode("DEPARE"),
             SOUNDG = PresentationKit_ucClassCode("SOUNDG");
    nv2::Chart c;
    nv2::Layer land, coast, soundings;
    land.code = 62;
    // Features refer to rings by their index in c.coords, so the order of the pushes matters: the
    // land ring must be entry 0, and the depth bands follow as entries 1 to 8.
    c.coords.push_back(prvBand(0, 32400));
    land.features = {nv2::Record(24).box(0, 0, 32400, 65535).u8(LNDARE).u8(0x0F).attrs({}).ptrs({{0}})};
    nv2::Map m;
    m.right = m.top = 65536;
    // The resolution equals the map's extent, so one step of a stored coordinate is one map unit.
    m.resolutionX = m.resolutionY = 65536;
    m.layers = {land};
    for (uint32_t i = 0; i < 8; ++i)
    {
        nv2::Layer depth;
        depth.code = 38;
        // Each band spans 20 tenths and starts where the last one ends, in depth as in x. For i =
        // 3 that is 60 to 80 tenths from x = 32760 to 32880, the band in which the position X =
        // 32768 lies.
        depth.lowerTenths = (int32_t)(20 * i);
        depth.upperTenths = (int32_t)(20 * i + 20);
        // The ring goes in before the feature is built, because the feature takes size() - 1 as
        // the index of its own ring.
        c.coords.push_back(prvBand((uint16_t)(32400 + 120 * i), 120));
        depth.features = {nv2::Record(24)
                              .box(32400 + 120 * i, 0, 32520 + 120 * i, 65535)
                              .u8(DEPARE)
                              .u8(0x0F)
                              .attrs({})
                              .ptrs({{(uint32_t)c.coords.size() - 1}})};
        m.layers.push_back(depth);
    }
    coast.code = 61;
    // The coastline adds no ring of its own: it points to entry 0, the land's ring. Its box has no
    // width, as it covers only the shore edge at x = 32400.
    coast.features = {nv2::Record(32)
                          .box(32400, 0, 32400, 65535)
                          .u8(PresentationKit_ucClassCode("COALNE"))
                          .u8(0x0F)
                          .attrs({})
                          .ptrs({{0}})};
    soundings.code = 140;
    // The multiplications come before the remainders, so x runs from 32450 to 33349 and y from
    // 32400 to 33199, within the depth bands. Neither 37 and 900 nor 53 and 800 share a factor, so
    // no x or y repeats in 400 steps. For i = 25, 925 % 900 = 25 and 1325 % 800 = 525 give (32475,
    // 32925).
    for (uint32_t i = 0; i < 400; ++i)
        soundings.features.push_back(nv2::Record(44)
                                         .u8(SOUNDG)
                                         .u8(0x0F)
                                         .attrs({})
                                         .u16(0x007B)
                                         .u32(32450 + i * 37 % 900)
                                         .u32(32400 + i * 53 % 800));
    m.layers.push_back(coast);
    m.layers.push_back(soundings);
    c.maps = {m};
    return nv2::Build(c);
}

// Sets up the process once, however many benchmarks run and whichever of them comes first. The
// order counts: root directory and chart file, then services and database, then the stored values,
// and last the chart task's own start, which works from all of these.
void prvInit(void)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // mkdtemp writes the final name over the X characters, so this has to be a
                       // writable array and not a string literal.
                       char dir[] = "/tmp/lorvat-bench-chart-task-XXXXXX";
                       if (!mkdtemp(dir)) abort();
                       // Static, because the exit handler is a plain function pointer and can
                       // capture nothing. It is constructed before the handler is registered, so
                       // it is destroyed only after the handler has run.
                       static std::string s_root;
                       s_root = dir;
                       const std::string& root = s_root;
                       std::atexit([] { std::filesystem::remove_all(s_root); });
                       // setenv copies its strings, so the local array may go out of scope. Both
                       // variables are set before the reload, which would otherwise come too early
                       // to see them.
                       setenv("LORVAT_ROOT", dir, 1);
                       setenv("LORVAT_CWD", (root + "/usr/lorvat").c_str(), 1);
                       DD_ROOT_vReload();
                       std::filesystem::create_directories(root + "/usr/lorvat");
                       std::filesystem::create_directories(root + "/mnt/mmc0/VUVEDAVA/CHARTS");
                       const std::vector<uint8_t> bytes = prvChart();
                       // The stream is a temporary: it is flushed and closed at the end of this
                       // statement, so the file is complete before the chart task loads it.
                       std::ofstream(root + "/mnt/mmc0/VUVEDAVA/CHARTS/BENCH.NV2", std::ios::binary)
                           .write((const char*)bytes.data(), (std::streamsize)bytes.size());
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       U_CONVERT_vInitialiseConversionUtility();
                       U_CHART_CACHE_vInit();
                       (void)PresentationKit_bInstall(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
                       (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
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
                       prvPut(FCID("SNCS"), SCALE);
                       prvPut(FCID("CVEW"), CHART_VIEW_PRIORITY);
                       // The semaphore handlers are called directly, one after the other, so the
                       // charts are loaded and the mailbox handled before any benchmark asks for a
                       // redraw.
                       RunAsTask(CHARTTASK,
                                 []
                                 {
                                     T_CHART_vInit();
                                     T_CHART_vReloadCharts(0);
                                     T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                                     T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                                 });
                   });
}

void BM_RenderTick(benchmark::State& state)
{
    prvInit();
    RunAsTask(CHARTTASK,
              [&]
              {
                  for (auto _ : state)
                  {
                      // Without the reset, later ticks could find the image of the first one still
                      // in the cache and have nothing to draw. The reset is part of the measured
                      // time.
                      chart_task::prvResetImageCache();
                      T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW);
                  }
              });
    POINT p = {X, Y}, rel;
    BOOLEAN bCovered = FALSE;
    char path[8] = "";
    const CHART_IMAGE* pImage =
        T_CHART_pGetChartImage(&p, 0, SCALE, &rel, &bCovered, FALSE, path, 0, CHART_TYPE_MAIN, FALSE);
    // Looks up the image left by the last tick, for the same position and scale, so that a run
    // that drew nothing reports an error and not a very short time.
    if (!pImage || !pImage->bRenderComplete) state.SkipWithError("no complete image");
}
BENCHMARK(BM_RenderTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same layers drawn alone: the view chosen once, then pltr_DrawLayer to the end into an
// image over the presentation's own window record.
void BM_DrawLayersAlone(benchmark::State& state)
{
    prvInit();
    PresentationWindow w(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, false);
    static MAPCONTEXT2 s_map;
    RunAsTask(CHARTTASK,
              [&]
              {
                  // Everything up to the loop is preparation and is not timed. The map context
                  // must be initialised before the view is chosen into it, and the resource
                  // context is fetched by the device id that the chosen view left in its header.
                  T_CHART_vInitializeMapContext(&s_map, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
                  POINT p = {X, Y};
                  if (T_CHART_eChooseView(CHART_FILETYPE_NV2, SCALE, &p, &s_map, &w.centre, 6, nullptr,
                                          nullptr, FALSE) != CH2_SUCCESS)
                      abort();
                  // Set after the view is chosen, since that call is also handed w.centre; the
                  // drawing is to be centred on the middle of the image.
                  w.centre = {T_CHART_IMAGE_WIDTH / 2, T_CHART_IMAGE_HEIGHT / 2};
                  POINT rel;
                  T_CHART_vConvertMMtoRelPixel(&s_map, &p, &rel);
                  // The window record keeps the address of rel, which therefore has to live until
                  // the last draw.
                  w.wi.ptrCenterRel = &rel;
                  w.settings.PresentationType = PL_TOGGLE_US;
                  RESOURCECONTEXT2* pRes = nullptr;
                  (void)T_CHART_bGetResourceContext(&pRes, s_map.sMapHeader.iChartDeviceId);
                  for (auto _ : state)
                  {
                      // Clearing and layer selection are timed too, so each pass starts from a
                      // blank image.
                      w.Clear(PL_DIRECT_COLOUR(0xFFFF));
                      plt_SetLayerOnOff(w.wi.pltGroupOn, &s_map, PL_DETAILED, nullptr, nullptr);
                      PL_DRAW_FLAGS flags{3, FALSE, FALSE};
                      // The first call of a pass passes 1 and the following ones 0, which continue
                      // the drawing begun by it. Any result other than PL_SUCCESS ends the pass.
                      ERRORCODE e = pltr_DrawLayer(&w.wi, &s_map, pRes, &w.settings, 1, &flags);
                      while (e == PL_SUCCESS)
                          e = pltr_DrawLayer(&w.wi, &s_map, pRes, &w.settings, 0, &flags);
                  }
              });
}
BENCHMARK(BM_DrawLayersAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// An 800 x 480 pane placed from the cached image (the lookup, its lock, the copy).
void BM_PlacePane(benchmark::State& state)
{
    prvInit();
    // Makes sure there is an image to place even when this benchmark is run by itself.
    RunAsTask(CHARTTASK, [] { T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW); });
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    NAV_VIEW_INFO nvi{};
    for (auto _ : state)
    {
        // The record is filled anew in each pass, so nothing a call may leave in it carries over
        // to the next.
        nvi.pBitmap = page;
        nvi.ptCenterMM = nvi.ptOffsetCenterMM = {X, Y};
        // The middle of the 800 x 480 pane.
        nvi.CenterOffset = {400, 240};
        nvi.nWindowWidth = 800;
        nvi.nWindowHeight = 480;
        nvi.nChartScale = SCALE;
        nvi.nChartRotation = 0;
        BOOLEAN bOverzoom, bCovered, bComplete;
        if (!T_CHART_bRenderingAvailable(&nvi, 0, 0, &bOverzoom, &bCovered, &bComplete, FALSE, 0))
            state.SkipWithError("nothing placed");
        benchmark::DoNotOptimize(page->pBuffer);
    }
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_PlacePane)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same 800 x 480 pixels copied out of the image with the bitmap copy alone.
void BM_PlainCopyOfThePane(benchmark::State& state)
{
    prvInit();
    RunAsTask(CHARTTASK, [] { T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW); });
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    // A bitmap header over the chart code's own image pixels, so the source memory is not a
    // private copy.
    BITMAP* image = G_BUFFERS_pCreateBitmap(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, nullptr,
                                            (const U32*)T_CHART_vpAlloc());
    // The copied part starts at (112, 144), which puts its middle at (112 + 400, 144 + 240) =
    // (512, 384) in the image.
    const POINT dest = {0, 0}, src = {112, 144};
    for (auto _ : state)
    {
        G_BMP_vPlaceLogicalOnLogical(page, &dest, image, &src, 800, 480);
        benchmark::DoNotOptimize(page->pBuffer);
    }
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_PlainCopyOfThePane)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
