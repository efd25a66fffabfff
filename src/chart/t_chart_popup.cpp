// The popup chart window: the small chart the waypoint manager shows inside its window,
// centred on the selected item, with the selected items drawn on it. The chart view's drawing
// in a reduced form (no cursor, vessel offset, auto zoom, data boxes or corner texts), with the
// main pane's state and the shared saved picture but a saved view of its own. While it shows,
// the chart task renders only its image.
#include "chart/t_chart_priv.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "system/h_database.h"

using namespace chart_task;

namespace
{
// Each draw builds a fresh view, drops the saved picture if the layer, width or view no longer
// matches it, and then either restores a finished picture or asks the image cache for a new one.
// Where the cache does not cover the pane, a fast outline or the saved picture fills in. The
// result and its view are saved together, and the selected items go on last. Switching the popup
// off invalidates both main panes, because they share the saved picture.
NAV_VIEW_INFO s_PopupNVI; // the view of the last popup drawn
// No real width equals -1, so the first draw starts without a saved picture.
S32 s_nWindowWidth = -1;
PANE_MARKS s_Marks = {FALSE, FALSE};
BOOLEAN s_bChartTaskSleeping = FALSE;
MAPCONTEXT2 s_FastMapContext;

void prvFill(BITMAP* pPane, const WINDOW_LOCATION& w)
{
    const POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    // Clip bounds are inclusive, hence the + 1: left 10 and right 109 give 100 pixels.
    G_BOX_vDrawFilled(pPane, gCOLOR_pcolColorTable[100], &at, (U32)(w.s32ClipRight + 1 - w.s32ClipLeft),
                      (U32)(w.s32ClipTop + 1 - w.s32ClipBottom));
}
} // namespace

void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable)
{
    s_state.s_bHasChartInPopupWindow = bEnable ? TRUE : FALSE;
    if (bEnable) return;
    s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    s_state.s_bInvalidateChartImages = TRUE;
}

void T_CHART_vDrawChartInPopupWindow(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec,
                                     POINT* pChartCenterPosition, U16* pTwrItemsToShow)
{
    if (!s_state.s_bHasChartInPopupWindow) return;
    s_state.s_ChartInPopupWindowCenterMM = *pChartCenterPosition;
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    BITMAP pane;
    prvPaneBitmap(pBitmap, w, &pane);
    S32 scale = 0, lat = 0, lon = 0;
    float heading = 0.0f;
    BOOLEAN bValid = FALSE;
    const bool bScale = H_DATABASE_bFetchS32(FCID("INCN"), &scale, &bValid, nullptr) && bValid;
    // Without a scale or position the window is only filled; the saved state and s_PopupNVI stay
    // as they were.
    if (!bScale || !T_CHART_bCheckErrorConditions(&lat, &lon, &heading))
    {
        prvFill(&pane, w);
        return;
    }
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &pane;
    nvi.ptBoatMM = {lon, lat};
    nvi.fBoatHeading = heading;
    nvi.ptCenterMM = *pChartCenterPosition;
    nvi.fHeading = heading;
    nvi.nChartScale = scale;
    POINT mapOffset = {0, 0};
    // The sum is taken in 64 bits and wrapped at the date line: x 20 038 000 with an offset of 1
    // 000 becomes -20 037 600. ptCenterMM keeps the unshifted centre.
    nvi.ptOffsetCenterMM = prvMapOffset(&mapOffset) ? prvWrapCentre((S64)nvi.ptCenterMM.x + mapOffset.x,
                                                                    (S64)nvi.ptCenterMM.y + mapOffset.y)
                                                    : nvi.ptCenterMM;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    S32 rotation = T_CHART_s32GetChartOrientationAngle(FALSE);
    if (rotation >= 360) rotation -= 360;
    nvi.nChartRotation = rotation;
    if (rotation != 0) (void)gr_SetRotationAngle(&nvi.RotContext, rotation);
    const S32 width = w.s32ClipRight + 1 - w.s32ClipLeft, height = w.s32ClipTop + 1 - w.s32ClipBottom;
    CHART_BITMAP_STATE& state = s_state.s_stateMain;
    prvPaneContext(&nvi.GrContext, pBitmap, w.s32ClipLeft, w.s32ClipBottom, width, height);
    if (width != s_nWindowWidth)
    {
        s_nWindowWidth = width;
        state.eSavedBitmapState = SBS_NONE;
    }
    nvi.nWindowWidth = width;
    nvi.nWindowHeight = height;
    nvi.CenterOffset = {w.s32ClipLeft + width / 2, w.s32ClipBottom + height / 2};
    nvi.nPixelsPerMMM = prvNominalPixelsPerMMM(scale);
    s_state.s_nBorderPixelsLeft = s_state.s_nBorderPixelsRight = width / 2;
    s_state.s_nBorderPixelsBottom = s_state.s_nBorderPixelsTop = height / 2;

    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    // The invalidate flag is consumed here. Otherwise a surviving saved view hands its centre and
    // rotation to the new one, so small moves are measured from the picture's own centre and
    // cannot add up unnoticed.
    if (eLayer != s_state.s_eView || state.bInvalidateSavedBitmap)
    {
        s_state.s_eView = eLayer;
        state.bInvalidateSavedBitmap = FALSE;
        state.eSavedBitmapState = SBS_NONE;
    }
    else if (state.eSavedBitmapState != SBS_NONE && !prvSavedViewSurvives(s_PopupNVI, &nvi))
        state.eSavedBitmapState = SBS_NONE;

    const RENDERING_STATE e = state.eSavedBitmapState;
    // Only finished states take this short cut; an outline in progress must go on below.
    if (!state.bBitmapUpdateAvailable &&
        (e == SBS_FAST_COMPLETE || e == SBS_PARTIAL_PLUS_FAST_COMPLETE || e == SBS_COMPLETE))
    {
        prvRestoreSaved(pBitmap, w, s_PopupNVI, &nvi);
        T_NAV_vDrawChartTwrSelected(&nvi, pTwrItemsToShow);
        return;
    }
    // Cleared before the cache is asked, so an update announced after this point still counts at
    // the next draw.
    state.bBitmapUpdateAvailable = FALSE;
    BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bComplete = FALSE;
    const BOOLEAN bPlaced = T_CHART_bRenderingAvailable(&nvi, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom,
                                                        &bCovered, &bComplete, FALSE, 0);
    const FAST_MAP_PANE fast = {&s_FastMapContext, &s_bChartTaskSleeping, FALSE,      FALSE,
                                w.s32ClipLeft,     w.s32ClipBottom,       (U32)width, (U32)height};
    PICTURE_CHOICE choice = {false, false, false};
    if (bPlaced && bCovered)
        choice = prvCoveringChoice(bOverzoom, bComplete, fast, &state, &s_Marks);
    else if (bPlaced)
    {
        // Any chart source: the outline is drawn over the part of an image.
        if (e == SBS_NONE || e == SBS_FAST_COMPLETE || e == SBS_PARTIAL_PLUS_FAST_COMPLETE)
        {
            // A finished outline is started again over the newly placed part; an outline in
            // progress or a complete picture is restored instead.
            state.eSavedBitmapState = SBS_PARTIAL_PLUS_FAST_IN_PROGRESS;
            choice.bFastMap = true;
        }
        else
            choice.bRestore = true;
    }
    else if (e == SBS_NONE)
    {
        prvFill(&pane, w);
        state.eSavedBitmapState = SBS_FAST_IN_PROGRESS;
        choice.bFastMap = true;
    }
    else
        choice.bRestore = true;
    // The state may have changed above, so e passes on the one before the choice.
    prvFinishPicture(&nvi, pBitmap, w, s_PopupNVI, fast, &state, &s_Marks, e, choice, eLayer, height);
    prvPublishPixelsPerMMM(nvi.nPixelsPerMMM);
    // Saved before the selected items are drawn, or a later restore would bring back an old
    // selection.
    prvSavePane(pBitmap, w);
    s_PopupNVI = nvi;
    T_NAV_vDrawChartTwrSelected(&nvi, pTwrItemsToShow);
}
