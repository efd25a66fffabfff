// The first byte picks the view, the rest is any bytes as a chart file, drawn in perspective as
// the highway view draws it: every map chosen at level - 2 into a 2048 x 1536 context, then its
// land and lakes, the grid, and its land lines, points and navigation aids, at a plain level
// (first byte % 3 == 0), at a fine level (sixteenths of a metre: 1) or turned (2). Nothing may
// read or write outside the page, the filler or the records; a read that fails ends the routine
// with 0x8100 (its log line is off here), and the sky is still drawn over the page afterwards.
#include "chart/t_chart_priv.h"
#include "fuzz/support/chart_input.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "zuriderev/pl_defs.h"
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
constexpr int MAX_MAPS = 4;
constexpr COLOR SKY = 0x3B51;
UINT16 s_aPalette[64];
BITMAP* s_pPage = nullptr;

COLOR At(S32 x, S32 y)
{
    return ((const COLOR*)s_pPage->pBuffer)[(size_t)(479 - y) * s_pPage->__u32PixelWidthOfBuffer + x];
}

void Perspective(MAPCONTEXT2* pMap, const MAPHEADER2& header, S32 level, double heading)
{
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = s_pPage;
    nvi.nChartScale = level;
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    const S64 cx = ((S64)header.slLeftInMercatorMeters + header.slRightInMercatorMeters) / 2;
    const S64 cy = ((S64)header.slBottomInMercatorMeters + header.slTopInMercatorMeters) / 2;
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = nvi.ptBoatMM = chart_task::prvWrapCentre(cx, cy);
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_SetRotationAngle(&nvi.RotContext, heading);
    chart_task::prvPaneContext(&nvi.GrContext, s_pPage, 0, 0, 800, 480);
    T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
    T_CHART_vInitializeMapContext(pMap, 2048, 1536);
    (void)ch2_SetMapHeader(pMap, &header);
    if (ch2_CalcMapZoom(pMap, level - 2, 2048, 1536) == CH2_ERR_NO_RESOLUTION) return;
    BOOLEAN centred = FALSE;
    (void)ch2_CalcMapView(pMap, {pMap->sMapZoom.slGCSizeX / 2, pMap->sMapZoom.slGCSizeY / 2}, 0, &centred);
    (void)ch2_CalcChartView(pMap);
    // The view's middle as the perspective's centre.
    POINT absolute, mm;
    if (!GP_bIsError(ch2_AbsolutePixels(pMap, {1024, 768}, &absolute)) &&
        !GP_bIsError(ch2_PixelToMeter(pMap, absolute, &mm)))
        nvi.ptCenterMM = nvi.ptOffsetCenterMM = mm;
    // Black, as G_BMP_vSet(s_pPage, 0) makes it: memset is many times quicker in this build.
    std::memset(s_pPage->pBuffer, 0,
                (size_t)s_pPage->__u32PixelHeightOfBuffer * s_pPage->__u32PixelWidthOfBuffer * 2);
    const ERRORCODE land = T_CHART_eRenderPerspectiveLand(pMap, &nvi);
    T_CHART_vRenderPerspectiveLatLonLines(&nvi);
    const ERRORCODE lines = T_CHART_eRenderPerspectiveLandLineAndNavaids(pMap, &nvi, TRUE, TRUE);
    (void)land, (void)lines;
    // Whatever the routines met, the view goes on to its sky.
    T_CHART_vDrawHighwaySky(s_pPage);
    if (At(10, 400) != SKY) abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    opt_nolog = TRUE;
    FuzzChart_vInitOnce();
    for (int i = 0; i < 64; ++i)
        s_aPalette[i] = (UINT16)(0x0841 * i);
    gr_SetColorPalette(s_aPalette);
    plt_InstallPatternsAndBitmaps();
    s_pPage = G_BUFFERS_pCreateFullScreenBitmap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // One view an input: the three views of a map read the same records.
    static const std::pair<S32, double> s_views[] = {{14, 0.0}, {22, 0.0}, {16, 117.0}};
    const auto [level, heading] = s_views[data[0] % 3];
    FuzzChart_vRun(
        data + 1, size - 1,
        [level = level, heading = heading](SINT id)
        {
            MAPHEADER2 headers[MAX_MAPS] = {};
            MAPDIRECTORY2 dir = {0, MAX_MAPS, headers};
            ch2_ClearMapDirectory(&dir);
            const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
            (void)ch2_LoadMapDirectory(&cfg, &dir, nullptr);
            static MAPCONTEXT2 map;
            for (SINT i = 0; i < dir.iNumOfMaps && i < MAX_MAPS; ++i)
                Perspective(&map, headers[i], level, heading);
        });
    return 0;
}
