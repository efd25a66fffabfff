// The navigation keys: zoom, Go To, Info, Mark and the cursor pad.
#include "nav/t_nav_priv.h"
#include "chart/u_chart_generic.h"
#include "graphics/texts.h"
#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "system/h_keyboard.h"
#include "system/h_tick.h"
#include "wptmgr/t_nav_group.h"

using namespace nav_cursor;
// ==== the navigation keys =====================================================================

namespace nav_cursor
{
// Inclusive limit for a Mark press: a release after 1499 ms still sets a mark, one after 1500 ms
// does nothing.
constexpr U32 MARK_LONGEST_MS = 1499;
// Counted from the release of the cursor pad. A new press within this time stops the timer, so
// SEMA_CURSOR_STOP follows only a real pause in the movement.
constexpr TICKS SNAP_DELAY_MS = 600;
// The scale item the zoom keys step in the current pane, and whether a zoom in also writes
// its zoom-control items (K?MC for SNCS, K?LC for SNCL).
FOURCHARID prvScaleItem(FOURCHARID* pZoom, FOURCHARID* pStep, FOURCHARID* pTime)
{
    const LAYER_ID view = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
    *pZoom = *pStep = *pTime = 0;
    // Tested before the split, so a bird's-eye pane returns with the three ids still 0, which
    // makes prvZoomRelease skip the zoom-control writes.
    if (T_NAV_bIsMyBirdsEyeCursorView(view, split)) return FCID("SNBS");
    if (split == SPLIT_LEFT_WINDOW &&
        (view == CHART_PLUS_CHART_VIEW_PRIORITY || view == CHART_PLUS_CHART_ICE_VIEW_PRIORITY ||
         view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY))
    {
        *pZoom = FCID("KZLC");
        *pStep = FCID("KSLC");
        *pTime = FCID("KTLC");
        return FCID("SNCL");
    }
    *pZoom = FCID("KZMC");
    *pStep = FCID("KSMC");
    *pTime = FCID("KTMC");
    return FCID("SNCS");
}

// Shared end of an accepted zoom step. Clearing the press time means that another release does
// nothing until a new press records a time.
void prvFinishZoom(void)
{
    U32 nip = 0;
    if (prvU32(FCID("INIP"), &nip) && nip != 0) prvPubB(FCID("IARO"), TRUE);
    prvClick(true);
    s_state.s_u32ZoomKeyDownTime = 0;
}

void prvZoomRelease(bool bIn)
{
    prvPubB(FCID("KZHD"), FALSE);
    // Zero stands for no press waiting, so a release without its press changes no scale; KZHD has
    // been set to FALSE by then all the same.
    if (s_state.s_u32ZoomKeyDownTime == 0) return;
    FOURCHARID zoom, step, time;
    const FOURCHARID item = prvScaleItem(&zoom, &step, &time);
    S32 scale = 0;
    const bool bRead = prvS32(item, &scale);
    // The limits apply to the scale before the step. Zooming in from 9 gives 8, the lowest the key
    // can reach, or 9 from 10 when the Tarnwolden check holds. Zooming out from 24 gives 25, and
    // at 25 it is refused.
    const S32 lowest = U_CHART_GENERIC_bIsChartTarnwolden() ? 10 : 9;
    if (bIn && bRead && scale >= lowest)
    {
        prvPubS32(item, scale - 1, D_UNKNOWN);
        if (zoom)
        {
            prvPubS32(zoom, 1, D_UNKNOWN);
            prvPubF(step, 0.0, D_UNKNOWN);
            prvPubS32(time, 0, D_UNKNOWN);
        }
        prvFinishZoom();
    }
    else if (!bIn && bRead && scale <= 24)
    {
        prvPubS32(item, scale + 1, D_UNKNOWN);
        prvFinishZoom();
    }
    else
    {
        // Reached at either limit and also when the scale item can't be read, so the initial 0 in
        // scale is never stepped.
        prvClick(false);
        s_state.s_u32ZoomKeyDownTime = 0;
    }
}

void prvGoToKey(void)
{
    // With the menu open, a second Go To press picks the cursor position, and none of the checks
    // further down are run.
    if (s_state.s_bGoToMenu)
    {
        if (prvCursorActive())
        {
            T_NAV_vHandleGoTo_GoToCursorPosition();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    prvClick(true);
    POINT boat{}, cursor{};
    if (T_NAV_bIsMOBInProgress())
    {
        T_NAV_vSetNavUINoteWithTimeout(NAV_MOB_In_Progress, nullptr, 2, FALSE);
        prvClick(false);
        return;
    }
    // The position is fetched only as a test: boat isn't used afterwards, but without a fix no Go
    // To may start.
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    BOOLEAN bActive = FALSE;
    // Outside the chart cursor views, or when ICAC can't be read, Go To runs without the cursor
    // and returns before the redraw at the end.
    if (!T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ||
        !H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr))
    {
        T_NAV_vHandleGoTo_Common(FALSE);
        return;
    }
    if (!bActive)
        T_NAV_vHandleGoTo_Common(FALSE);
    else if (prvCursor(&cursor))
    {
        const U32 w = prvCursorWaypoint();
        // NO_WAYPOINT gives 0 without a lookup. A waypoint used by at least one route opens the
        // menu; a count of 0 goes straight on with the cursor.
        const U32 n = w != NO_WAYPOINT ? T_NAV_vGetRoutesUsingWaypoint(w, s_state.s_aRoutesUnderCursor) : 0;
        if (n > 0)
            T_NAV_vActivateGoToMenu(n);
        else
            T_NAV_vHandleGoTo_Common(TRUE);
    }
    else
    {
        prvClick(false);
        return;
    }
    prvRedraw();
}

void prvInfoKey(void)
{
    if (s_state.s_Snapshot.pSnapshotThumbnailPreview)
    {
        static const DB_TEXT_TABLE s_aItems[2] = {CUR_Chart_Info, CUR_View_Snapshot};
        (void)U_MENU_ActivateInfoMenu(CUR_Waypoint_Info, s_aItems, 2, FALSE, nullptr);
        prvClick(true);
        return;
    }
    T_NAV_vHandleInfo();
}
} // namespace nav_cursor

// Offers the message to one owner at a time: the track memory warning, the dialogs, the snapshot
// preview, then the navigation keys. Changing the order changes which of two things on screen gets
// the key.
void T_NAV_vHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (T_NAV_bTrackMemoryWarningShown())
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
        T_NAV_vTrackMemoryWarningDismissed();
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
        return;
    }
    // A queued confirmation box holds the keys while it is shown, then the dialogs.
    if (T_NAV_CONF_bHandleKeys(pMsg) || T_NAV_EDIT_bHandleKeys(pMsg) || T_NAV_GROUP_bHandleKeys(pMsg) ||
        T_NAV_INFO_bHandleKeys(pMsg))
        return;
    if (s_state.s_pSnapshotPreview)
    {
        if (pMsg->key == KEY_BIT_EXIT)
        {
            T_NAV_vUnRegisterSnapshotPreviewLayer();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        // The snap timer may still be running; with this flag off, T_NAV_vHandleCursorStop returns
        // without moving the cursor.
        s_state.s_bChartSnapEnable = FALSE;
        const LAYER_ID view = U_VIEW_eCurrentView();
        if (view == BIRDS_EYE_VIEW_PRIORITY || view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
            view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
            (view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY &&
             U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW))
            prvPubF(FCID("ICHD"), 0.0, D_HEADING);
        if (prvCursorActive())
        {
            T_NAV_vMakeCursorInactive();
            prvClick(true);
        }
        else
            prvClick(false);
        break;
    }
    case KEY_BIT_CURSOR:
        log_me("Get cursor message %d\n", (int)H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
        if (pMsg->state == KEY_DOWN)
        {
            if (s_state.s_clkChartSnap) (void)L_TIMER_Stop(s_state.s_clkChartSnap);
            T_NAV_vHandleCursor(pMsg->cursor, (S32)pMsg->count, pMsg->state);
            s_state.s_bCursorMoveKeyDown = TRUE;
        }
        else if (s_state.s_bCursorMoveKeyDown)
        {
            s_state.s_bCursorMoveKeyDown = FALSE;
            s_state.s_bChartSnapEnable = TRUE;
            // Copied by value, because T_NAV_vHandleCursorStop uses the message after this call
            // has returned.
            s_state.s_lastCursorKeyChange = *pMsg;
            if (!s_state.s_clkChartSnap) s_state.s_clkChartSnap = L_TIMER_Allocate();
            if (s_state.s_clkChartSnap)
                (void)L_TIMER_Start(s_state.s_clkChartSnap, SNAP_DELAY_MS, 0, SEMA_CURSOR_STOP);
        }
        break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
        if (pMsg->state == KEY_DOWN)
            s_state.s_u32ZoomKeyDownTime = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
        else
            prvZoomRelease(pMsg->key == KEY_BIT_ZOOM_IN);
        break;
    case KEY_BIT_MARK:
        // The call on the press restarts the measurement and its result is dropped; the call on
        // the release gives the time the key was held.
        if (pMsg->state == KEY_DOWN)
            (void)L_TIMER_GetElapsed(&s_state.s_MarkKeyDownStartTimer);
        else if (pMsg->state == KEY_UP &&
                 L_TIMER_GetElapsed(&s_state.s_MarkKeyDownStartTimer) <= MARK_LONGEST_MS)
        {
            prvClick(true);
            T_NAV_vHandleMarkKey();
        }
        break;
    case KEY_BIT_GOTO:
        prvGoToKey();
        break;
    case KEY_BIT_INFO:
        prvInfoKey();
        break;
    default:
        prvClick(false);
        break;
    }
}

// Replays the saved pad release through T_NAV_vHandleCursor. The flag is cleared first, so each
// release is replayed at most once, and not at all after Exit.
void T_NAV_vHandleCursorStop(void)
{
    if (!s_state.s_bChartSnapEnable) return;
    s_state.s_bChartSnapEnable = FALSE;
    T_NAV_vHandleCursor(s_state.s_lastCursorKeyChange.cursor, (S32)s_state.s_lastCursorKeyChange.count,
                        s_state.s_lastCursorKeyChange.state);
}
