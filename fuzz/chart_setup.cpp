// Any bytes as a chart on the card in slot 0, beside a good chart of the card: the chart task
// sets the charts up and renders one image at a point of one of them. A damaged file may be refused
// (with a log line naming it) or drawn as far as it reads; the good chart must stay set up and
// render whole.
//
// Input: a view byte, then the chart file. An even view byte renders the view at the file's
// maps, an odd one the view at the good chart (which the file's maps may claim): the good view
// fills its land over the whole view and was four fifths of the two views' time.
#include "chart/t_chart_priv.h"
#include "fixtures/nv2_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "support/presentation_window.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
constexpr size_t MAX_BYTES = 64 * 1024;
constexpr S32 GOOD_X = 1032768, GOOD_Y = 1032768; // inside the good chart's map
constexpr S32 FUZZ_X = 32668, FUZZ_Y = 32768;     // where the seeds' maps lie
constexpr S32 SCALE = 12;
std::string s_sCharts;

// Land over the whole of a square map at (1 000 000, 1 000 000).
std::vector<uint8_t> prvGoodChart(void)
{
    nv2::Chart c;
    c.coords = {nv2::Ring({{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}, {0, 0}})};
    nv2::Map m;
    m.left = m.bottom = 1000000;
    m.right = m.top = 1065536;
    m.resolutionX = m.resolutionY = 65536;
    nv2::Layer land;
    land.code = 62;
    land.features = {nv2::Record(24)
                         .box(0, 0, 65535, 65535)
                         .u8(PresentationKit_ucClassCode("LNDARE"))
                         .u8(0x0F)
                         .attrs({})
                         .ptrs({{0}})};
    m.layers = {land};
    c.maps = {m};
    return nv2::Build(c);
}

// A view of the point rendered as the chart task renders one (its view choice, the detailed
// render, the map borders and the port-services symbols). The view is the cache's 1024 x 768,
// so that the same features are read, but only its middle 100 x 60 is drawn: clearing and
// filling the full image was most of each run.
void prvRender(S32 x, S32 y)
{
    constexpr S32 W = 100, H = 60;
    static U32 s_aPixels[W / 2 * H];
    static BITMAP s_bmp;
    static MAPCONTEXT2 s_map;
    (void)G_BUFFERS_pCreateBitmap(W, H, &s_bmp, s_aPixels);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &s_bmp;
    (void)gr_InitGC(&nvi.GrContext, W, H, (VSCREENPTR)s_aPixels);
    (void)gr_SetPatternStatus(&nvi.GrContext, FALSE);
    (void)gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
    (void)gr_SetBitmapDirection(&nvi.GrContext, 0);
    (void)gr_SetTranspAttr(&nvi.GrContext, 0, 15);
    (void)gr_ResetRotationContext(&nvi.RotContext);
    nvi.CenterOffset = {W / 2, H / 2};
    nvi.nWindowWidth = W;
    nvi.nWindowHeight = H;
    nvi.nChartScale = SCALE;
    nvi.ptBoatMM = nvi.ptCenterMM = nvi.ptOffsetCenterMM = {x, y};
    T_CHART_vInitializeMapContext(&s_map, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
    if (T_CHART_eChooseView(CHART_FILETYPE_NV2, SCALE, &nvi.ptOffsetCenterMM, &s_map, &nvi.ptCenterRel, 24,
                            nullptr, nullptr, FALSE) != CH2_SUCCESS)
        return;
    nvi.nPixelsPerMMM = chart_task::prvPixelsPerMMM(&s_map);
    RESOURCECONTEXT2* pRes = nullptr;
    if (!T_CHART_bGetResourceContext(&pRes, s_map.sMapHeader.iChartDeviceId)) return;
    chart_task::s_state.s_pNVI = &nvi; // the layer callbacks draw the grid into it
    if (T_CHART_eRenderDetailedMap(&s_map, pRes, &nvi, CHART_TYPE_MAIN) == CH2_SUCCESS)
    {
        T_CHART_vRenderMapBorders(&nvi, chart_task::s_state.s_MapDirectory);
        (void)T_CHART_eRenderBluePageInfo(&nvi);
    }
    chart_task::s_state.s_pNVI = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    (void)PresentationKit_bInstall(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
    (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    s_sCharts = root + "/mnt/mmc0/VUVEDAVA/CHARTS/";
    std::filesystem::create_directories(s_sCharts);
    const std::vector<uint8_t> good = prvGoodChart();
    FuzzRoot_vWrite(s_sCharts + "GOOD.NV2", good.data(), good.size());
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SPAL"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 0.0f, 7, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SCOR"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), 12, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    RunAsTask(CHARTTASK, T_CHART_vInit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > MAX_BYTES) return 0;
    const bool bGoodView = data[0] % 2 != 0;
    FuzzRoot_vWrite(s_sCharts + "FUZZ.NV2", data + 1, size - 1);
    RunAsTask(CHARTTASK,
              [bGoodView]
              {
                  T_CHART_vReloadCharts(0);
                  T_CHART_vHandleSemaphore(SEMA_MBOX_CHART);
                  if (bGoodView)
                      prvRender(GOOD_X, GOOD_Y);
                  else
                      prvRender(FUZZ_X, FUZZ_Y);
              });
    // The good chart stays set up whatever the other file holds: open, with its texts' context
    // and a best level for its map.
    bool bGood = false;
    for (SINT id = 0; id < 2 && !bGood; ++id)
    {
        char name[256] = "";
        if (U_CHART_CACHE_eGetChartFileType(id) != CHART_FILETYPE_NV2) continue;
        (void)U_CHART_CACHE_bGetChartFilename(id, name);
        RESOURCECONTEXT2* pRes = nullptr;
        bGood = strcmp(name, "GOOD.NV2") == 0 && T_CHART_bGetResourceContext(&pRes, id) &&
                chart_task::s_state.s_nBestChartScale[id];
    }
    if (!T_CHART_bChartsAreLoaded() || !bGood) abort();
    return 0;
}
