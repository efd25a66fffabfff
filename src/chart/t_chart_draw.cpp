// The 2D chart layer's drawing. A stand-in until the chart view is built: it lays the pane on
// the boat (or the active cursor), places the best cached chart image into it (colour-table
// entry 100 where there is none), and draws the navigation overlay; no fast outline, scale
// bar, borders or grid.
#include "chart/t_chart_priv.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "system/h_database.h"

using namespace chart_task;

namespace
{
bool prvFetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}
} // namespace

void T_CHART_vDrawChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    BITMAP pane = *pBitmap;
    pane.s32ClipLeft = w.s32ClipLeft, pane.s32ClipRight = w.s32ClipRight;
    pane.s32ClipTop = w.s32ClipTop, pane.s32ClipBottom = w.s32ClipBottom;
    const POINT corner = {w.s32ClipLeft, w.s32ClipBottom};
    const U32 width = (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
              height = (U32)(w.s32ClipTop - w.s32ClipBottom + 1);

    static NAV_VIEW_INFO nvi; // one pane at a time, on the view task's thread
    nvi = NAV_VIEW_INFO{};
    nvi.pBitmap = &pane;
    (void)gr_InitGC(&nvi.GrContext, (SINT)pBitmap->__u32PixelWidthOfBuffer, pBitmap->pixels_high_full_screen,
                    (VSCREENPTR)pBitmap->pBuffer);
    (void)gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, (SINT)width, (SINT)height);
    S32 lat = 0, lon = 0;
    (void)prvFetchS32(FCID("ILAT"), &lat);
    (void)prvFetchS32(FCID("ILON"), &lon);
    nvi.ptBoatMM = {lon, lat};
    F32 heading = 0;
    (void)H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr);
    nvi.fBoatHeading = heading;
    BOOLEAN bCursor = FALSE, valid = FALSE;
    nvi.bCursorActive = H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, &valid, nullptr) && valid && bCursor;
    nvi.ptCenterMM = nvi.ptBoatMM;
    S32 clat = 0, clon = 0;
    if (nvi.bCursorActive && prvFetchS32(FCID("ICLT"), &clat) && prvFetchS32(FCID("ICLN"), &clon))
        nvi.ptCenterMM = {clon, clat};
    S32 north = 0, east = 0;
    nvi.ptOffsetCenterMM = nvi.ptCenterMM;
    if (prvFetchS32(FCID("SCOT"), &north) && prvFetchS32(FCID("SCON"), &east) && (north != 0 || east != 0))
        nvi.ptOffsetCenterMM = prvWrapCentre((S64)nvi.ptCenterMM.x + east, (S64)nvi.ptCenterMM.y + north);
    const bool left = psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW;
    S32 scale = 17;
    if (!prvFetchS32(left ? FCID("SNCL") : FCID("SNCS"), &scale)) scale = 17;
    nvi.nChartScale = scale < 8 ? 8 : scale > 25 ? 25 : scale;
    nvi.nPixelsPerMMM = (S32)(1u << (32 - nvi.nChartScale));
    BOOLEAN bOldEyes = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCOE"), &bOldEyes, nullptr, nullptr);
    nvi.bOldEyes = bOldEyes;
    S32 rotation = T_CHART_s32GetChartOrientationAngle(nvi.bCursorActive);
    rotation = (rotation % 360 + 360) % 360;
    nvi.nChartRotation = rotation;
    nvi.fHeading = (float)rotation;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_SetRotationAngle(&nvi.RotContext, nvi.nChartRotation);
    nvi.CenterOffset = {(w.s32ClipLeft + w.s32ClipRight + 1) / 2, (w.s32ClipBottom + w.s32ClipTop + 1) / 2};
    nvi.nWindowWidth = w.s32ClipRight + 1 - w.s32ClipLeft;
    nvi.nWindowHeight = pBitmap->pixels_high_full_screen;
    nvi.nEyeOffsetMM = 1 << (nvi.nChartScale - 6);
    // The pane's margins around its centre, which a cached image must cover.
    s_nBorderPixelsLeft = nvi.CenterOffset.x - w.s32ClipLeft;
    s_nBorderPixelsRight = w.s32ClipRight + 1 - nvi.CenterOffset.x;
    s_nBorderPixelsBottom = nvi.CenterOffset.y;
    s_nBorderPixelsTop = pBitmap->pixels_high_full_screen - nvi.CenterOffset.y;
    BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bComplete = FALSE;
    if (!T_CHART_bRenderingAvailable(&nvi, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom, &bCovered, &bComplete,
                                     nvi.bCursorActive, left ? 1 : 0))
        G_BOX_vDrawFilled(&pane, gCOLOR_pcolColorTable[100], &corner, width, height);
    T_NAV_vDrawChartOverlay(&nvi, TRUE, left);
    (void)H_DATABASE_bUpdateValueS32(FCID("ICPM"), nvi.nPixelsPerMMM, 2);
}

void T_CHART_vRenderMapBorders(NAV_VIEW_INFO* pNVI, MAPDIRECTORY2** pMapDirectory)
{
    (void)pNVI, (void)pMapDirectory;
}
