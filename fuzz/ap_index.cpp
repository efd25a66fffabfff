// Any bytes as the aerial-photo index of a chart card beside its chart: every query walks it
// (the view and all-photo walks in whole series, the chart information), then the chart's photo
// layer runs on the view of the chart image rendered at the start (its search, widened or
// narrowed, the names and areas of the photos it finds, their decoding). A damaged index is
// refused (a log line); no walk may loop. The rest of a render reads nothing of the index: the
// chart is rendered whole, with its photo layer, once.
//
// Input: a job byte, then the index. The job (the byte modulo 4): 0 the best-photo walks of the
// views, 2 the other walks and the chart information, 1 and 3 the photo layer (the walks were
// a third of a run, the photo layer a fifth).
#include "chart/t_chart_priv.h"
#include "chart3d/t_chart_3d.h"
#include "fixtures/nv2_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "graphics/color.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "support/presentation_window.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "zuriderev/gp_apchart.h"
#include <cstdlib>
#include <filesystem>

namespace
{
constexpr size_t MAX_BYTES = 64 * 1024;
constexpr S32 X = 32668, Y = 32768; // on the land of the chart
constexpr int MAX_CALLS = 2000;     // calls of one series: far more than a 64 KB index can page
// The chart kit's layer code of depth areas: in the land overlay the photos are drawn at it,
// and the fill of unfilled areas that follows them leaves it.
constexpr UCHAR DEPTH_AREAS = 38;
std::string s_sCharts;

void prvPutU32(const char (&id)[5], U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID(id), v, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// Land over the west half of a square map at the origin, its coastline.
std::vector<uint8_t> prvChart(void)
{
    nv2::Chart c;
    c.coords = {nv2::Ring({{0, 0}, {32768, 0}, {32768, 65535}, {0, 65535}, {0, 0}}),
                nv2::Ring({{32768, 0}, {32768, 65535}})};
    nv2::Map m;
    m.right = m.top = 65536;
    m.resolutionX = m.resolutionY = 65536;
    nv2::Layer land, coast;
    land.code = 62;
    land.features = {nv2::Record(24)
                         .box(0, 0, 32768, 65535)
                         .u8(PresentationKit_ucClassCode("LNDARE"))
                         .u8(0x0F)
                         .attrs({})
                         .ptrs({{0}})};
    coast.code = 61;
    coast.features = {nv2::Record(32)
                          .box(32768, 0, 32768, 65535)
                          .u8(PresentationKit_ucClassCode("COALNE"))
                          .u8(0x0F)
                          .attrs({})
                          .ptrs({{1}})};
    m.layers = {land, coast};
    c.maps = {m};
    return nv2::Build(c);
}

// A whole series of one query; its calls are bounded, a series that does not end is a hang.
template <class Q> void prvSeries(Q query)
{
    AP_SECTIONCONTEXT sect = {0, 0};
    AP_TOPDOWN_INFO_PHOTOS photos;
    ERRORCODE st = AP_WARN_TABLE_FULL;
    int calls = 0;
    for (BOOLEAN bFirst = TRUE; st == AP_WARN_TABLE_FULL; bFirst = FALSE)
    {
        if (++calls > MAX_CALLS) abort();
        st = query(bFirst, &sect, &photos);
        if (photos.iNoOfPhotos > AP_MAX_PHOTOS) abort();
    }
}

// The best photos of a view (bBest) or the other walks: every photo of a view, the handles and
// the chart information.
void prvQueries(SINT id, bool bBest)
{
    const AP_CHARTCONFIG cfg = {id, {0, 0}};
    const SINT x1 = -20000000, y1 = -15000000, x2 = 20000000, y2 = 15000000;
    if (bBest)
    {
        for (double fRange : {0.5, 1000.0})
        {
            (void)U_CHART_CACHE_nArmed(
                [&]
                {
                    prvSeries(
                        [&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p) {
                            return ap_GetBestTopdownPhotosInfoInViewInDevice(id, &cfg, b, fRange, x1, y1, x2,
                                                                             y2, s, p);
                        });
                });
            (void)U_CHART_CACHE_nArmed(
                [&]
                {
                    prvSeries(
                        [&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p) {
                            return ap_GetBestTopdownPhotosInfoInView(id, &cfg, b, fRange, 0, 0, 1000, 1000, s,
                                                                     p);
                        });
                });
        }
        return;
    }
    (void)U_CHART_CACHE_nArmed(
        [&]
        {
            prvSeries([&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p)
                      { return ap_GetTopdownPhotosInfoInViewInDevice(id, &cfg, b, x1, y1, x2, y2, s, p); });
        });
    (void)U_CHART_CACHE_nArmed(
        [&]
        {
            prvSeries(
                [&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p)
                { return ap_GetTopdownPhotosInfoInView(id, &cfg, b, 19800000, 0, 19900000, 1000, s, p); });
        });
    for (UINT16 usMax : {(UINT16)5, (UINT16)100})
    {
        (void)U_CHART_CACHE_nArmed(
            [&]
            {
                prvSeries([&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p)
                          { return ap_GetTopDownHandlesInDevice(id, &cfg, usMax, b, s, p); });
            });
        (void)U_CHART_CACHE_nArmed(
            [&]
            {
                prvSeries([&](BOOLEAN b, AP_SECTIONCONTEXT* s, AP_TOPDOWN_INFO_PHOTOS* p)
                          { return ap_GetAllTopDownHandles(id, &cfg, usMax, b, s, p); });
            });
    }
    AP_CHARTINFO info;
    (void)U_CHART_CACHE_nArmed([&] { (void)ap_ChartInfo(id, &info); });
}

// The chart image of the view at the chart's land, when it is complete.
const CHART_IMAGE* prvImage(void)
{
    POINT p = {X, Y}, rel;
    BOOLEAN bCovered = FALSE;
    char path[8] = "";
    const CHART_IMAGE* pImage =
        T_CHART_pGetChartImage(&p, 0, 12, &rel, &bCovered, FALSE, path, 0, CHART_TYPE_MAIN, FALSE);
    return pImage && pImage->bRenderComplete ? pImage : nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    opt_nolog = TRUE;
    FuzzServicesOnce();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    (void)PresentationKit_bInstall(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
    T_CHART_3D_vInitImageToolkit();
    (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    s_sCharts = root + "/mnt/mmc0/VUVEDAVA/CHARTS/";
    std::filesystem::create_directories(s_sCharts + "TOPDOWN");
    const std::vector<uint8_t> chart = prvChart();
    FuzzRoot_vWrite(s_sCharts + "ISLAND.NV2", chart.data(), chart.size());
    // Pictures of the seeds' names that do not decode: their rectangles are worked out, then
    // they are left out.
    const uint8_t notJpeg[] = {0xFF, 0xD8, 0xFF, 0x00};
    for (const char* name : {"P0.JPG", "P1.JPG", "P2.JPG", "P3.JPG", "P10.JPG", "P11.JPG"})
        FuzzRoot_vWrite(s_sCharts + "TOPDOWN/" + name, notJpeg, sizeof notJpeg);
    prvPutU32("CCST", STATE_NORMAL_RUN);
    prvPutU32("SPAL", 0);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    prvPutU32("IPFI", 1);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), Y, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), X, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 0.0f, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    prvPutU32("SCOR", 0);
    prvPutU32("SPCO", 1);
    prvPutU32("SPOT", 60);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), 12, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    RunAsTask(CHARTTASK, T_CHART_vInit);
    chart_task::s_state.s_eOverlayStyle = ORVANE_OVERLAY_LAND; // as the start takes it from SPCO
    // The chart image whose view the photo layer takes for every input.
    RunAsTask(CHARTTASK,
              []
              {
                  T_CHART_vReloadCharts(0);
                  T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                  T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                  T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW);
              });
    if (!prvImage() || !chart_task::s_state.s_pNVI || chart_task::s_state.s_pChartImage != prvImage())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > MAX_BYTES) return 0;
    const unsigned job = data[0] % 4;
    FuzzRoot_vWrite(s_sCharts + "ISLAND.AP", data + 1, size - 1);
    RunAsTask(CHARTTASK,
              [job]
              {
                  T_CHART_vReloadCharts(0);
                  T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                  T_CHART_vHandleSemaphore(SEMA_MBOX_CHART); // the reload's own notifications
                  if (job % 2 != 0)
                  {
                      PLTK_WINDOWINFO wi{};
                      T_CHART_vLayerCodeCallbackDrawAerialPhotos(&wi, DEPTH_AREAS);
                      return;
                  }
                  SINT ap = -1;
                  for (SINT id = 0; id < 2; ++id)
                      if (U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_AP) ap = id;
                  // The set-up refuses a file too short for its mark.
                  if (ap >= 0) prvQueries(ap, job == 0);
              });
    return 0;
}
