// The chart drawing that runs inside other drawing: the layer callbacks of the detailed render
// (aerial photos, the fill of unfilled areas, the latitude/longitude grid, the publishing of a
// partly rendered image), the port-services symbols and the grid. Only the publishing callback
// is built yet; the others hand over to their successors as the chain does, drawing nothing.
#include "chart/t_chart_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "system/h_database.h"

using namespace chart_task;

namespace
{
constexpr UCHAR LAYER_CODE_LAND_LINES = 61, LAYER_CODE_LAND_AREAS = 62, LAYER_CODE_DEPTH_AREAS = 38;

bool prvIsAreaLayer(UCHAR ucLayerCode)
{
    return ch2_GetLayerTypeFromLayerCode(ucLayerCode) == 2;
}

void prvHandOver(void* pChartWinInfo, PL_LAYERCODE_CALLBACK pfnNext, UCHAR ucLayerCode)
{
    static_cast<PLTK_WINDOWINFO*>(pChartWinInfo)->LayerCodeCallback = pfnNext;
    if (pfnNext) pfnNext(pChartWinInfo, ucLayerCode);
}
} // namespace

void T_CHART_vLayerCodeCallbackHidden(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (prvIsAreaLayer(ucLayerCode) || ucLayerCode == LAYER_CODE_LAND_LINES) return;
    bool bChartView = false;
    {
        L_MUTEX_Guard lock(RES_CHART_IMAGES);
        if (s_pChartImage && s_pNVI)
        {
            s_pChartImage->nChartScale = s_pNVI->nChartScale;
            bChartView = s_pChartImage->bChartView == TRUE;
        }
    }
    if (bChartView)
    {
        s_stateMain.bBitmapUpdateAvailable = TRUE;
        s_stateLeft.bBitmapUpdateAvailable = TRUE;
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    static_cast<PLTK_WINDOWINFO*>(pChartWinInfo)->LayerCodeCallback = nullptr;
}

void T_CHART_vLayerCodeCallbackLatLonLines(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (prvIsAreaLayer(ucLayerCode)) return;
    BOOLEAN bGrid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SCLG"), &bGrid, nullptr, nullptr) && bGrid && s_pNVI)
        T_CHART_vRenderLatLonLines(s_pNVI, TRUE);
    prvHandOver(pChartWinInfo, T_CHART_vLayerCodeCallbackHidden, ucLayerCode);
}

void T_CHART_vLayerCodeCallbackFillUnfilledAreas(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (ucLayerCode == LAYER_CODE_DEPTH_AREAS || ucLayerCode == LAYER_CODE_LAND_AREAS) return;
    prvHandOver(pChartWinInfo, T_CHART_vLayerCodeCallbackLatLonLines, ucLayerCode);
}

void T_CHART_vLayerCodeCallbackDrawAerialPhotos(void* pChartWinInfo, UCHAR ucLayerCode)
{
    const bool bLand = s_eOverlayStyle == ORVANE_OVERLAY_LAND;
    if (bLand ? ucLayerCode == LAYER_CODE_LAND_AREAS : prvIsAreaLayer(ucLayerCode)) return;
    prvHandOver(pChartWinInfo,
                bLand ? T_CHART_vLayerCodeCallbackFillUnfilledAreas : T_CHART_vLayerCodeCallbackLatLonLines,
                ucLayerCode);
}

ERRORCODE T_CHART_eRenderBluePageInfo(NAV_VIEW_INFO* pNVI)
{
    (void)pNVI;
    return CH2_SUCCESS;
}

void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO* pNVI, BOOLEAN bHasCartography)
{
    (void)pNVI, (void)bHasCartography;
}
