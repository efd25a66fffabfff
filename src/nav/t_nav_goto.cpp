// Go-to and route following: the current route and its legs, the end of a navigation, and man
// overboard.
#include "nav/t_nav_priv.h"
#include "graphics/texts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "position/nv.h"
#include "system/state.h"
#include "ui/t_menu.h"
#include "ui/t_messagebox.h"
#include "ui/t_view.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_navig.h"
#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
// Set by T_NAV_vSaveChangedRouteAndEndNav and read by T_NAV_vEndNavigationNow, there only while
// s16UnifiedRouteSave holds an index. TRUE means that the stored route of that index goes, with
// its temporary waypoints, when the navigation ends.
BOOLEAN s_bUnifiedTempRoute = FALSE;

// The waypoint's name for a note parameter (a wide name in the wide languages).
void prvWaypointName(U32 n, char* s, U32 size)
{
    std::memset(s, 0, size);
    // The limit is two less than the buffer, 30 for the 32 bytes in prvNote, so the last two
    // zeroed bytes remain as the end of a wide name too. size must be at least 2, or the unsigned
    // subtraction wraps. A number outside the slots gives an empty name.
    if (n < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(n, s, size - 2);
}

void prvNote(DB_TEXT_TABLE t, U32 nWaypoint)
{
    char name[32];
    prvWaypointName(nWaypoint, name, sizeof name);
    T_NAV_vSetNavUINote(t, name, TRUE);
}

// A text of the current language into a record name field of nBytes (ended when it fits).
void prvName(char* dst, U32 nBytes, DB_TEXT_TABLE t)
{
    std::memset(dst, 0, nBytes);
    U_WSTRING_vw_strncpy(dst, t[nCurrentLanguage()], nBytes - 1, FALSE);
}
} // namespace
// ==== go-to and route following ===============================================================

namespace
{
void prvResetOutline(void)
{
    // Point 0 of the outline is the origin, so the first point to steer for is 1. The old points
    // stay in the array; a used count of 0 is what makes it empty.
    s_state.s_Travel.nRoutePointTarget = 1;
    s_state.s_Travel.nRoutePointUsed = 0;
}

void prvAppendOutline(const POINT& p)
{
    // A full outline drops further points without telling the caller.
    if (s_state.s_Travel.nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS)
        s_state.s_Travel.ptRoutePoint[s_state.s_Travel.nRoutePointUsed++] = p;
}

} // namespace

namespace nav_task
{
void prvClearRoute(void)
{
    s_state.s_CurrentRoute = ROUTE{};
    // The count word has to be set after the record is replaced, because that assignment
    // overwrites it.
    s_state.s_CurrentRoute.u32CountWord = ROUTE_NOT_SHARED;
}

} // namespace nav_task

namespace
{
// Publishes the leg ending at entry i of the current route (origin entry i - 1).
void prvPublishLeg(U32 i)
{
    prvPubU32(FCID("INIP"), i);
    // Entry 0 has no entry before it: with i at 0 just the index goes out and anWaypoint[i - 1] is
    // not read. For larger i the caller makes sure that i is below the route's count.
    if (i == 0) return;
    const U16 origin = s_state.s_CurrentRoute.anWaypoint[i - 1], dest = s_state.s_CurrentRoute.anWaypoint[i];
    prvPubU32(FCID("IOWP"), origin, D_WAYPOINT);
    prvPubU32(FCID("IDWP"), dest, D_WAYPOINT);
    POINT a{}, b{};
    if (prvWaypoint(origin, &a) && prvWaypoint(dest, &b)) prvPubF(FCID("ITRK"), prvBearing(a, b), D_HEADING);
}

// The outline again from the route's entries (after entries moved).
void prvRebuildOutline(U32 nip)
{
    // Boat positions that T_NAV_vResetXTE or prvPassEntry put into the outline are lost here; only
    // the positions of the route's own waypoints come back.
    prvResetOutline();
    for (U32 i = 0; i < prvCount(); ++i)
    {
        POINT p{};
        if (prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i], &p)) prvAppendOutline(p);
    }
    s_state.s_Travel.nRoutePointTarget = (S32)std::max<U32>(nip, 1);
}

// Closes the gap: with A B C D and i = 1, two entries move down, the freed last one becomes 0 and
// the count 3, leaving A C D. The published leg and the outline are not touched, so a caller has
// to bring them into line.
void prvRemoveEntry(U32 i)
{
    const U32 n = prvCount();
    if (i >= n) return;
    std::memmove(&s_state.s_CurrentRoute.anWaypoint[i], &s_state.s_CurrentRoute.anWaypoint[i + 1],
                 (n - i - 1) * sizeof(U16));
    s_state.s_CurrentRoute.anWaypoint[n - 1] = 0;
    U_NAV_TWR_vSetRouteCount(&s_state.s_CurrentRoute, n - 1);
}

void prvClearCursorWaypointIf(U16 n)
{
    // A deleted slot can be given to another waypoint, so the cursor must not go on naming it.
    U32 cwp = NONE32;
    if (prvU32(FCID("ICWP"), &cwp) && cwp == n) T_NAV_vUpdateCursorWaypoint(NONE32);
}

// Ends the navigation at the end of a route: a multi-leg route asks whether to save it
// (outside the shop demonstration), a go-to ends at once.
void prvFinishRoute(void)
{
    U32 state = 0;
    // The count includes the start entry, so 2 is a single leg and 3 the first route worth asking
    // about. With the question open the navigation goes on: it is the two answer callbacks that
    // end it. When CCST cannot be read there is no question.
    if (prvCount() > 2 && prvU32(FCID("CCST"), &state) && state != STATE_POINT_OF_SALE)
    {
        static const char* const* s_pSave = NAV_Save_Current_Route;
        T_MESSAGEBOX_vSetupConfMessageWithTitle(s_pSave[nCurrentLanguage()], T_NAV_vEndNavigationOnly,
                                                T_NAV_vSaveRouteAndEndNavigation, TRUE, 0);
    }
    else
        T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
}

// Leaves out destination entry i: the leg runs from the boat to the next entry.
// (A deleted waypoint has left the route already: the store took it out.)
void prvPassEntry(U32 i, U16 dest)
{
    // With A B C D and i = 1, taking out B leaves A C D, so the same index now names C and INIP
    // needs no change. The comparison with dest keeps C from being removed as well when B has
    // already gone.
    if (i < prvCount() && s_state.s_CurrentRoute.anWaypoint[i] == dest) prvRemoveEntry(i);
    prvPubU32(FCID("IDWP"), s_state.s_CurrentRoute.anWaypoint[i], D_WAYPOINT);
    // This takes the destination from entry i of the route, so the passed entry must be out by
    // now, or the course would still lead to it.
    T_NAV_vRecalculate();
    // The boat's position replaces the passed point: an outline O A B C with target 1 becomes O,
    // boat, B, C with target 2, and the drawn way bends at the boat towards B.
    if (s_state.s_Travel.nRoutePointTarget != (S32)NAV_MAX_ROUTE_LEGS &&
        s_state.s_Travel.nRoutePointTarget >= 0)
        s_state.s_Travel.ptRoutePoint[s_state.s_Travel.nRoutePointTarget++] =
            s_state.s_Travel.ptRecalculateOrigin;
}

void prvDeletePartialStart(void)
{
    if (s_state.s_Travel.s16RouteStartWPIndex >= 0)
        (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_state.s_Travel.s16RouteStartWPIndex);
    // Goes back to -1 whether or not the waypoint could be deleted, because
    // T_NAV_bStartRouteWithWayptOrigin records a new start only when it finds -1.
    s_state.s_Travel.s16RouteStartWPIndex = -1;
}
} // namespace

// Gives out the live record, not a copy, and takes no lock. A change made through the pointer acts
// on the navigation at once.
ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_state.s_CurrentRoute;
}

NAV_ROUTE_OUTLINE* T_NAV_pGetRouteOutline(void)
{
    return &s_state.s_Travel;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    // Several functions here hold RES_NAV_DATA and call others that take it again, as this one
    // does with T_NAV_vEndNavigationNow. The mutex must therefore let its holder lock it more than
    // once.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 n = std::min<U32>(prvCount(), NAV_MAX_ROUTE_LEGS);
    U32 hit = 0;
    // The search begins at 1: the origin entry is left alone, which also frees 0 to mean "not
    // found". Of a waypoint that is in the route twice, one call takes out just the first entry.
    for (U32 i = 1; i < n && hit == 0; ++i)
        if (s_state.s_CurrentRoute.anWaypoint[i] == uCheckWptIndex) hit = i;
    if (hit == 0) return;
    prvRemoveEntry(hit);
    U32 nip = 0;
    if (!prvU32(FCID("INIP"), &nip) || nip == 0) return;
    // The leg stays on the same waypoints: entries after the removed one moved down; a
    // removed destination counts as skipped.
    if (hit < nip) --nip;
    if (nip >= prvCount())
    {
        T_NAV_vEndNavigationNow();
        return;
    }
    if (nip == 0) nip = 1;
    prvPublishLeg(nip);
    prvRebuildOutline(nip);
}

// A stored route counts as active as soon as one of its waypoints is in the current route; neither
// the order nor the other entries are compared. An unknown or empty route gives FALSE.
BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId)
{
    ROUTE* r = T_NAV_pGetRoute(u32RteId);
    if (!r || U_NAV_TWR_u32RouteCount(r) == 0) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(r) && i < NAV_MAX_ROUTE_LEGS; ++i)
        if (T_NAV_bWaypointUsedInRoute(r->anWaypoint[i], &s_state.s_CurrentRoute)) return TRUE;
    return FALSE;
}

// Builds a route of two entries, the origin and nIndex, and publishes its only leg;
// T_NAV_bWaypointToCurrentRoute appends the rest. ptOrigin is read without a check, so it must not
// be null. Without a slot for the origin it returns FALSE before the route's entries or count
// change.
BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT* ptOrigin)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    prvPubB(FCID("IAZR"), !prvBoolOr(FCID("SARS"), FALSE));
    U32 now = 0;
    s_state.s_CurrentRoute.u32DateTime = prvValidU32(FCID("IDTM"), &now) ? now : 0;

    // A waypoint already stored at this position serves as the origin, so a new temporary slot is
    // used up only when there is none.
    U16 origin = T_NAV_nFindWaypointAtPosition(*ptOrigin, TRUE);
    if (origin == NONE16)
    {
        WAYPOINT wp{};
        wp.u8StatusByte = NAV_SLOT_TEMPORARY;
        wp.u16Depth = prvDepthCentimetres();
        wp.pt = *ptOrigin;
        prvName(wp.sName, 12, NAV_START);
        origin = T_NAV_nAddWaypoint(&wp, TRUE);
    }
    // The start is recorded only while none is held, so that a later start does not replace the
    // first before prvDeletePartialStart has dealt with it. If no slot was found the index stays
    // -1 and the next attempt records its own.
    if (s_state.s_Travel.s16RouteStartWPIndex == -1)
    {
        s_state.s_Travel.RouteStartWaypoint = WAYPOINT{};
        s_state.s_Travel.RouteStartWaypoint.u8StatusByte = NAV_SLOT_TEMPORARY;
        s_state.s_Travel.RouteStartWaypoint.pt = *ptOrigin;
        s_state.s_Travel.RouteStartWaypoint.u16Depth = prvDepthCentimetres();
        s_state.s_Travel.RouteStartWaypoint.u8Icon = FLAG_ICON;
        prvName(s_state.s_Travel.RouteStartWaypoint.sName, 12, NAV_BEGIN);
        s_state.s_Travel.s16RouteStartWPIndex = origin == NONE16 ? -1 : (S16)origin;
    }
    if (origin == NONE16)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        return FALSE;
    }
    prvNote(NAV_Navigation_Started, nIndex);

    POINT originPt = *ptOrigin, dest{};
    (void)prvWaypoint(origin, &originPt);
    (void)prvWaypoint(nIndex, &dest);
    prvResetOutline();
    s_state.s_CurrentRoute.anWaypoint[0] = origin;
    s_state.s_CurrentRoute.anWaypoint[1] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(&s_state.s_CurrentRoute, 2);
    prvAppendOutline(originPt);
    prvAppendOutline(dest);

    // The entries and the count are in place before the index goes out, so a reader of INIP finds
    // entry 1 filled.
    prvPubU32(FCID("INIP"), 1);
    prvPubB(FCID("IARO"), FALSE);
    prvPubB(FCID("IARA"), TRUE);
    prvPubU32(FCID("IOWP"), origin, D_WAYPOINT);
    s_state.s_ptOWT = originPt;
    s_state.s_u32TimeOWT = s_state.s_u32NavStartTime = s_state.s_CurrentRoute.u32DateTime;
    s_state.s_fDistTraveled = -1.0f;
    prvPubU32(FCID("IDWP"), nIndex, D_WAYPOINT);
    prvPubF(FCID("ITRK"), prvBearing(*ptOrigin, dest), D_HEADING);
    s_state.s_Travel.bCurrentRouteHasChanged = FALSE;
    if (!s_state.s_bTrackEnable) prvTrackHotItems(false);
    (void)U_MENU_bRegisterHotActionMenu(NAV_Cancel_Navigation, nullptr, MENU_CANCEL_NAV,
                                        T_NAV_vCancelNavigation, TRUE, M_BASIC, USED_BY_ALL,
                                        SPLIT_FULL_WINDOW);
    return TRUE;
}

BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex)
{
    POINT boat{};
    // The start entry is the boat's own position, so without one the go-to is refused before
    // anything has changed.
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        return FALSE;
    }
    return T_NAV_bStartRouteWithWayptOrigin(nIndex, &boat);
}

// Starts a navigation when the route is empty, otherwise appends to its end; the leg being
// travelled does not change. TRUE means that the waypoint is the route's last entry, newly added
// or already there.
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (nIndex == NONE32 || !prvWaypoint(nIndex, nullptr)) return FALSE;
    const U32 n = prvCount();
    if (n == 0) return T_NAV_bStartCurrentRouteWithWaypt(nIndex);
    if (n == 2)
        prvHotActionInNavViews(NAV_Save_Current_Route, MENU_SAVE_CROUTE, T_NAV_vSaveCurrentRoute, TRUE);
    // Only the last entry is compared: after A B C a second C adds nothing, while B is accepted
    // and gives A B C B, so a route may come back to a waypoint.
    if (s_state.s_CurrentRoute.anWaypoint[n - 1] == nIndex)
    {
        prvNote(NAV_Already_In_Route, nIndex);
        return TRUE;
    }
    if (n >= NAV_MAX_ROUTE_LEGS)
    {
        T_NAV_vSetNavUIError(NAV_Route_Full);
        return FALSE;
    }
    s_state.s_CurrentRoute.anWaypoint[n] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(&s_state.s_CurrentRoute, n + 1);
    POINT p{};
    if (prvWaypoint(nIndex, &p)) prvAppendOutline(p);
    prvNote(NAV_Added_To_Route, nIndex);
    // T_NAV_vSaveChangedRouteAndEndNav asks about saving only when this is set.
    s_state.s_Travel.bCurrentRouteHasChanged = TRUE;
    return TRUE;
}

void T_NAV_vUpdateCurrentRoute(ROUTE* pRoute)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 n = prvCount();
    // The edited route comes without the start entry. For a current route S A B C it must have
    // exactly three entries, which go to places 1 to 3; with another count nothing is changed.
    if (!pRoute || n != U_NAV_TWR_u32RouteCount(pRoute) + 1) return;
    // The old entries are read from a copy, since clearing a waypoint may shift the live ones
    // while the loop walks them. The start entry is put back from it as well.
    const ROUTE old = s_state.s_CurrentRoute;
    for (U32 i = 1; i < n; ++i)
        (void)T_NAV_bClearTemporaryWaypoint(old.anWaypoint[i]);
    // Clearing may have taken entries out: the edited route's legs follow the start entry.
    s_state.s_CurrentRoute.u32DateTime = pRoute->u32DateTime;
    s_state.s_CurrentRoute.anWaypoint[0] = old.anWaypoint[0];
    for (U32 i = 1; i < n; ++i)
        s_state.s_CurrentRoute.anWaypoint[i] = pRoute->anWaypoint[i - 1];
    U_NAV_TWR_vSetRouteCount(&s_state.s_CurrentRoute, n);
}

void T_NAV_vDeleteRouteMenuInXPressMenu(ROUTE* pRoute)
{
    if (pRoute && T_NAV_bCompareRoutes1(&s_state.s_CurrentRoute, pRoute)) T_NAV_vEndNavigationNow();
}

void T_NAV_vGoToWaypoint(U32 nIndex)
{
    prvClick(T_NAV_bWaypointToCurrentRoute(nIndex));
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vGoToCursorWaypoint(void)
{
    // With no cursor waypoint NONE32 goes on to T_NAV_bWaypointToCurrentRoute, which refuses it
    // and leaves the route as it is.
    T_NAV_vGoToWaypoint(prvU32Or(FCID("ICWP"), NONE32));
    prvClick(TRUE);
}

void T_NAV_vGoToLastWaypoint(void)
{
    T_NAV_vGoToWaypoint(prvU32Or(FCID("CLWC"), NONE32));
    prvClick(TRUE);
}

// NONE32 asks for a temporary waypoint at the cursor position, which then becomes the cursor
// waypoint and is treated like a stored one. Without a cursor position or a free slot the route
// stays unchanged.
void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick)
{
    if (nCursorWaypoint == NONE32)
    {
        S32 lat = 0, lon = 0;
        if (!prvS32(FCID("ICLT"), &lat) || !prvS32(FCID("ICLN"), &lon))
        {
            if (bSignalKeyClick) prvClick(FALSE);
            return;
        }
        WAYPOINT wp{};
        wp.u8StatusByte = NAV_SLOT_TEMPORARY;
        // A POINT takes the longitude first, although the latitude is read first above.
        wp.pt = POINT{lon, lat};
        const U16 n = T_NAV_nAddWaypoint(&wp, FALSE);
        if (n == NONE16)
        {
            T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
            if (bSignalKeyClick) prvClick(FALSE);
            return;
        }
        T_NAV_vUpdateCursorWaypoint(n);
        nCursorWaypoint = n;
    }
    const BOOLEAN ok = T_NAV_bWaypointToCurrentRoute(nCursorWaypoint);
    if (bSignalKeyClick) prvClick(ok);
}

void T_NAV_vGoToWaypointInMenu(void)
{
    const U32 n = prvU32Or(FCID("ICWP"), NONE32);
    // Checked before the menus go, so an index without a waypoint leaves the menu open.
    if (n == NONE32 || !prvWaypoint(n, nullptr)) return;
    T_MENU_vRemoveMenus();
    T_NAV_vHandleGoTo_Waypoint(n, TRUE);
}

void T_NAV_vHandleGoTo_GoToCursorPosition(void)
{
    L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
    U_MENU_vClearMenus();
    const U32 n = prvU32Or(FCID("ICWP"), NONE32);
    // An index whose waypoint does not exist is turned into NONE32, so the go-to makes a temporary
    // waypoint at the cursor instead of being refused.
    T_NAV_vHandleGoTo_Waypoint(prvWaypoint(n, nullptr) ? n : NONE32, TRUE);
}

// Called by the point chooser that T_NAV_vHandleGoTo_NavData opens, once a point has been picked.
// A waypoint is added to the current route, while a route starts a travel of its own; a null
// selection ends in the bad click.
void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX* ptSelectedIndex)
{
    const U32 type = ptSelectedIndex ? T_NAV_u32PointType(ptSelectedIndex) : NONE32;
    if (type == TWR_POINT_TYPE_WPT)
        prvClick(T_NAV_bWaypointToCurrentRoute(T_NAV_u16PointIndex(ptSelectedIndex)));
    else if (type == TWR_POINT_TYPE_ROUTE) // from its start; the travel gives its own click
        T_NAV_vTravelSavedRoute(T_NAV_u16PointIndex(ptSelectedIndex), 0,
                                T_NAV_u32PointRouteEnd(ptSelectedIndex) != 2);
    else
        prvClick(false);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vHandleGoTo_NavData(void)
{
    // A go-to now would append its waypoint to the man-overboard route, so it is refused until
    // that navigation has ended.
    if (s_state.s_u16MOBWaypoint != NONE16)
    {
        T_NAV_vSetNavUINoteWithTimeout(NAV_MOB_In_Progress, nullptr, 2, FALSE);
        prvClick(false);
        return;
    }
    if (!T_NAV_bWaypointsExist())
    {
        T_NAV_vSetNavUIError(NAV_No_Saved_Waypoints);
        prvClick(false);
        return;
    }
    const bool bOpened = T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vGoToPoint, nullptr,
                                                         NAV_Select_Point_To_Go_To[nCurrentLanguage()], TRUE,
                                                         TRUE, TRUE) != FALSE;
    prvClick(bOpened);
}

// Moves on to the next leg, or finishes the route at its last entry. With four entries, arriving
// at entry 1 or 2 moves on, and arriving at entry 3 finishes. On the way pComplete runs at once;
// at the end it is kept until T_NAV_vEndNavigationNow runs it, which may be after the user's
// answer.
void T_NAV_vOnArrival(NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i >= 1 && i + 1 < prvCount())
    {
        prvPubU32(FCID("INIP"), i + 1);
        ++s_state.s_Travel.nRoutePointTarget;
        prvPubU32(FCID("IOWP"), s_state.s_CurrentRoute.anWaypoint[i], D_WAYPOINT);
        POINT boat{};
        // The leg's start position and time are those of the boat as it arrives, while the course
        // published below runs from waypoint to waypoint.
        if (prvBoat(&boat)) s_state.s_ptOWT = boat;
        s_state.s_u32TimeOWT = prvU32Or(FCID("IDTM"), 0);
        prvPubU32(FCID("IDWP"), s_state.s_CurrentRoute.anWaypoint[i + 1], D_WAYPOINT);
        POINT a{}, b{};
        if (prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i], &a) &&
            prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i + 1], &b))
            prvPubF(FCID("ITRK"), prvBearing(a, b), D_HEADING);
        if (pComplete) pComplete();
        prvPubB(FCID("IARO"), FALSE);
    }
    else
    {
        // Has to be stored first: a go-to ends inside prvFinishRoute, and the callback is run from
        // there.
        s_state.s_Travel.pEndNavigationComplete = pComplete;
        prvFinishRoute();
    }
    s_state.s_Travel.bRecalculate = FALSE;
    s_state.s_Travel.bStartedRouteInMiddle = FALSE;
}

void T_NAV_vSkipCurrentRouteWaypoint(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i < 1) return;
    if (prvCount() == i + 1)
    {
        // A callback left from an earlier stop or arrival must not run because the user skipped
        // the last waypoint.
        s_state.s_Travel.pEndNavigationComplete = nullptr;
        prvFinishRoute();
        s_state.s_Travel.bRecalculate = FALSE;
        return;
    }
    // Read before the deletion, which may take the entry out and move the next waypoint into its
    // place; prvPassEntry needs the old number to tell the two cases apart.
    const U16 dest = s_state.s_CurrentRoute.anWaypoint[i];
    if (T_NAV_bDeleteTemporaryWaypoint(dest)) prvClearCursorWaypointIf(dest);
    prvPassEntry(i, dest);
}

void T_NAV_vSkipNextWaypoint(void)
{
    if (prvU32Or(FCID("INIP"), 0) == 0)
    {
        prvClick(FALSE);
        return;
    }
    T_MENU_vRemoveMenus();
    T_NAV_vSkipCurrentRouteWaypoint();
    prvClick(TRUE);
}

// On the way this passes the destination without deleting its waypoint, unlike
// T_NAV_vSkipCurrentRouteWaypoint. NAV_NONE as the route index means that there is no stored route
// to turn round on, and at the last entry nothing happens then.
void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx)
{
    ROUTE* pRoute = nullptr;
    bool bReverse = false;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const U32 i = prvU32Or(FCID("INIP"), 0);
        if (i < 1) return;
        if (prvCount() != i + 1)
        {
            prvPassEntry(i, s_state.s_CurrentRoute.anWaypoint[i]);
            return;
        }
        pRoute = u16RteNdx == NAV_NONE ? nullptr : T_NAV_pGetRoute(u16RteNdx);
        bReverse = s_state.s_Travel.bCurrentRouteIsInReverse != FALSE;
    }
    // At the last entry the boat turns round: the stored route again, the other way, from the
    // boat and past the end it has reached.
    POINT boat{};
    if (!pRoute || U_NAV_TWR_u32RouteCount(pRoute) < 2 || !prvBoat(&boat)) return;
    const U16 count = (U16)std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    // A stored route of five entries that was travelled forwards starts again with 4 and TRUE, one
    // travelled in reverse with 2 and FALSE. The lock has been released by now; the route pointer
    // and the direction were fetched under it.
    T_NAV_vTravelRoute(pRoute, u16RteNdx, bReverse ? 2 : (U16)(count - 1), bReverse ? FALSE : TRUE, &boat);
}

// Lets the current leg begin at the boat: keeps its position as the new origin and publishes the
// course from there to the destination. Without a navigation or a boat position nothing changes.
// It takes no lock itself; the callers in this file hold RES_NAV_DATA.
void T_NAV_vRecalculate(void)
{
    const U32 i = prvU32Or(FCID("INIP"), 0);
    POINT boat{}, dest{};
    if (i == 0 || !prvBoat(&boat)) return;
    s_state.s_Travel.ptRecalculateOrigin = boat;
    s_state.s_Travel.bRecalculate = TRUE;
    if (i < prvCount() && prvWaypoint(s_state.s_CurrentRoute.anWaypoint[i], &dest))
        prvPubF(FCID("ITRK"), prvBearing(boat, dest), D_HEADING);
}

void T_NAV_vResetXTE(void)
{
    T_MENU_vRemoveMenus();
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        T_NAV_vRecalculate();
        // Inserts the boat before the target, where prvPassEntry overwrites: O A B with target 1
        // becomes O, boat, A, B with target 2, still A. The insertion needs a free place, so a
        // full outline stays as it is. With the target equal to the used count no point moves and
        // the boat is appended.
        if (s_state.s_Travel.nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS &&
            s_state.s_Travel.nRoutePointTarget >= 0 &&
            s_state.s_Travel.nRoutePointTarget <= s_state.s_Travel.nRoutePointUsed)
        {
            std::memmove(&s_state.s_Travel.ptRoutePoint[s_state.s_Travel.nRoutePointTarget + 1],
                         &s_state.s_Travel.ptRoutePoint[s_state.s_Travel.nRoutePointTarget],
                         (size_t)(s_state.s_Travel.nRoutePointUsed - s_state.s_Travel.nRoutePointTarget) *
                             sizeof(POINT));
            s_state.s_Travel.ptRoutePoint[s_state.s_Travel.nRoutePointTarget] =
                s_state.s_Travel.ptRecalculateOrigin;
            ++s_state.s_Travel.nRoutePointUsed;
            ++s_state.s_Travel.nRoutePointTarget;
        }
    }
    prvClick(TRUE);
}

// Ends the navigation without asking and can be called when none is running. The order matters:
// the published state goes first, then the temporary waypoints, then the completion callback, and
// the route record after that.
void T_NAV_vEndNavigationNow(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    static const char* const* s_pSave = NAV_Save_Current_Route;
    // An open question about saving goes too, since both its answers would end a navigation that
    // is already over.
    T_MESSAGEBOX_vRemoveAllMatching(s_pSave[nCurrentLanguage()]);
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    // The old index is kept to decide on the clean-up below. Publishing 0 before waypoints are
    // deleted makes T_NAV_vUpdateCurrentRouteArray stop after removing the entry, so it neither
    // publishes a new leg nor ends the navigation again.
    prvPubU32(FCID("INIP"), 0);
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    // Reset before the refresh below, so that the route no longer counts as travelled when its
    // item is built again.
    prvPubS32(FCID("CCRT"), -1);
    // Its item under the cursor offers again what a route not being travelled offers.
    if (travelled >= 0) nav_cursor::prvRefreshRouteSlot(travelled);
    if (nip != 0)
    {
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
        if (s_state.s_u16MOBWaypoint == NONE16) prvHotRemoveFromNavViews(NAV_Save_Current_Route);
        if (s_state.s_bTrackEnable) prvTrackHotItems(true);
        // The store takes each deleted waypoint out of the route: walk a copy.
        const ROUTE route = s_state.s_CurrentRoute;
        for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(&route) && i < NAV_MAX_ROUTE_LEGS; ++i)
        {
            const U16 w = route.anWaypoint[i];
            // The man-overboard waypoint stays although the navigation to it ends. For the others
            // the return value tells whether the slot was really deleted; only then must the
            // cursor, ITWP and IGWP stop naming it.
            if (w == s_state.s_u16MOBWaypoint || !T_NAV_bDeleteTemporaryWaypoint(w)) continue;
            prvClearCursorWaypointIf(w);
            if (prvU32Or(FCID("ITWP"), NONE32) == w) prvPubU32(FCID("ITWP"), NONE32, D_WAYPOINT);
            if (prvU32Or(FCID("IGWP"), NONE32) == w) prvPubU32(FCID("IGWP"), NONE32, D_WAYPOINT);
        }
        prvResetOutline();
    }
    if (s_state.s_Travel.pEndNavigationComplete)
    {
        NAV_ALARM_COMPLETE fn = s_state.s_Travel.pEndNavigationComplete;
        // Cleared before the call, so that a callback which itself ends the navigation does not
        // run a second time.
        s_state.s_Travel.pEndNavigationComplete = nullptr;
        fn();
        s_state.s_Travel.s32MiddleWPIndex = -1;
        s_state.s_Travel.bShortenedRoute = FALSE;
        s_state.s_Travel.bInitialTravelBackwards = FALSE;
        prvDeletePartialStart();
    }
    // The callback above still finds the route record, because it is cleared only here. For the
    // same reason a callback must not set up a new current route: this would wipe it.
    prvClearRoute();
    s_state.s_Travel.bCurrentRouteIsInReverse = FALSE;
    s_state.s_Travel.bCurrentRouteHasChanged = FALSE;
    prvPubB(FCID("CCNC"), FALSE);
    if (s_state.s_Travel.s16UnifiedRouteSave >= 0)
    {
        if (s_bUnifiedTempRoute)
        {
            if (ROUTE* r = T_NAV_pGetRoute((U32)s_state.s_Travel.s16UnifiedRouteSave))
                for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(r) && i < NAV_MAX_ROUTE_LEGS; ++i)
                    (void)T_NAV_bDeleteTemporaryWaypoint(r->anWaypoint[i]);
            (void)T_NAV_bDeleteRoute((U32)s_state.s_Travel.s16UnifiedRouteSave, TRUE);
        }
        s_state.s_Travel.s16UnifiedRouteSave = -1;
    }
}

void T_NAV_vEndNavigationOnly(void)
{
    T_NAV_vEndNavigationNow();
    prvClick(TRUE);
}

void T_NAV_vSaveRouteAndEndNavigation(void)
{
    // Saving must come first: it makes the waypoints permanent, and ending deletes the temporary
    // ones and clears the route. The navigation ends even when there was no room to save.
    T_NAV_vSaveCurrentRoute();
    T_NAV_vEndNavigationNow();
    prvClick(TRUE);
}

void T_NAV_vCancelNavigation(void)
{
    if (prvU32Or(FCID("CMNU"), 0) != 2) T_MENU_vRemoveMenus();
    if (prvCount() <= 2)
    {
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
    }
    else
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        s_state.s_Travel.pEndNavigationComplete = nullptr;
        prvFinishRoute();
    }
    s_state.s_Travel.bRecalculate = FALSE;
    s_state.s_Travel.bShortenedRoute = FALSE;
    s_state.s_Travel.bInitialTravelBackwards = FALSE;
    s_state.s_Travel.s32MiddleWPIndex = -1;
    prvDeletePartialStart();
    prvClick(TRUE);
}

void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    // Stored before either branch, because T_NAV_vEndNavigationNow takes it from here. With a
    // question it waits for the answer; a single leg is not asked about even when bStopNavConfirm
    // is set.
    s_state.s_Travel.pEndNavigationComplete = pComplete;
    if (bStopNavConfirm && prvCount() > 2)
        prvFinishRoute();
    else
    {
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
    }
}

void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_ALARM_COMPLETE pComplete, U16 u16SaveIndex,
                                      BOOLEAN bTempRoute)
{
    s_bUnifiedTempRoute = bTempRoute;
    // Both values must be set before the stop, which may reach T_NAV_vEndNavigationNow at once and
    // use them there. NONE16 becomes -1, the mark for no stored route.
    s_state.s_Travel.s16UnifiedRouteSave = u16SaveIndex == NONE16 ? -1 : (S16)u16SaveIndex;
    T_NAV_vStopNavigating(bConfirm && s_state.s_Travel.bCurrentRouteHasChanged, pComplete);
}

// Stores the current route without its start entry: S A B C is saved as A B C with a count of 3.
// With s16UnifiedRouteSave set the result replaces that stored route under the current name and
// time; otherwise it gets a default name.
void T_NAV_vSaveCurrentRoute(void)
{
    if (prvCount() == 0)
    {
        prvClick(TRUE);
        return;
    }
    L_MUTEX_Guard lock(RES_NAV_DATA);
    ROUTE r{};
    const U32 n = prvCount();
    for (U32 i = 1; i < n; ++i)
    {
        r.anWaypoint[i - 1] = s_state.s_CurrentRoute.anWaypoint[i];
        // A permanent waypoint is passed over by the deletion in T_NAV_vEndNavigationNow; without
        // this the saved route would lose its temporary waypoints as soon as the navigation ends.
        T_NAV_vMakeWaypointPermanent(s_state.s_CurrentRoute.anWaypoint[i]);
    }
    U_NAV_TWR_vSetRouteCount(&r, n - 1);
    if (s_state.s_Travel.s16UnifiedRouteSave < 0)
    {
        const char* name = T_NAV_GROUP_pGetDefaultRouteName();
        if (!name)
        {
            T_NAV_vSetNavUIError(NAV_Out_Of_Route_Memory);
            prvClick(FALSE);
            return;
        }
        U_WSTRING_vAscii2Unicode(r.sName, name, sizeof r.sName, FALSE);
        std::memcpy(s_state.s_CurrentRoute.sName, r.sName, sizeof r.sName);
    }
    else
    {
        std::memcpy(r.sName, s_state.s_CurrentRoute.sName, sizeof r.sName);
        r.u32DateTime = s_state.s_CurrentRoute.u32DateTime;
    }
    // The new route is added before the old one is deleted, so a replacement also needs a free
    // place for a moment.
    const U16 index = T_NAV_nAddRoute(&r);
    s_state.s_bUpdateHideStatus = TRUE;
    if (index == NONE16)
    {
        // The stored route a unified save would replace stays when the new one has no room.
        T_NAV_vSetNavUIError(NAV_Out_Of_Route_Memory);
        prvClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(),
                                    index < NAV_MAX_ROUTES ? U_NAV_TWR_u16RouteId(index) : NONE16);
    char name[24] = {};
    // The zeroed buffer ends the name even when it fills its field, as long as that field is
    // shorter than 24 bytes.
    std::memcpy(name, r.sName, sizeof r.sName);
    T_NAV_vSetNavUINote(NAV_Route_Saved, name, TRUE);
    prvClick(TRUE);
    if (s_state.s_Travel.s16UnifiedRouteSave >= 0)
    {
        (void)T_NAV_bDeleteRoute((U32)s_state.s_Travel.s16UnifiedRouteSave, FALSE);
        // Back to -1, so that the end of navigation which may follow does not handle the replaced
        // route again.
        s_state.s_Travel.s16UnifiedRouteSave = -1;
    }
}

// ==== man overboard ===========================================================================

void T_NAV_vStartMOBNavigation(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U32 now = 0;
    s_state.s_CurrentRoute.u32DateTime = prvValidU32(FCID("IDTM"), &now) ? now : 0;
    POINT p{};
    const bool bStored = prvWaypoint(s_state.s_u16MOBWaypoint, &p);
    prvResetOutline();
    s_state.s_CurrentRoute.anWaypoint[0] = s_state.s_u16MOBWaypoint;
    s_state.s_CurrentRoute.anWaypoint[1] = s_state.s_u16MOBWaypoint;
    U_NAV_TWR_vSetRouteCount(&s_state.s_CurrentRoute, 2);
    prvAppendOutline(p);
    prvAppendOutline(p);
    prvPubU32(FCID("INIP"), 1);
    prvPubU32(FCID("IOWP"), s_state.s_u16MOBWaypoint, D_WAYPOINT);
    if (bStored) s_state.s_ptOWT = p;
    s_state.s_u32TimeOWT = s_state.s_u32NavStartTime = s_state.s_CurrentRoute.u32DateTime;
    s_state.s_fDistTraveled = -1.0f;
    prvPubU32(FCID("IDWP"), s_state.s_u16MOBWaypoint, D_WAYPOINT);
    prvPubF(FCID("ITRK"), 0.0, D_HEADING);
    if (!s_state.s_bTrackEnable) prvTrackHotItems(false);
    (void)U_MENU_bRegisterHotActionMenu(NAV_Cancel_MOB_Navigation, nullptr, MENU_CANCEL_NAV, T_NAV_vCancelMOB,
                                        TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
}

namespace
{
void prvPublishMOBPosition(const POINT& p)
{
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    // MOBX carries the latitude and MOBY the longitude, the other way round from the x and y of a
    // POINT.
    prvPubF(FCID("MOBX"), deg.lat, D_POSITION_LAT);
    prvPubF(FCID("MOBY"), deg.lon, D_POSITION_LON);
}

// The target waypoint becomes the man-overboard point; a grid goes, else a good click.
void prvTargetMOB(U16 slot)
{
    prvPubU32(FCID("ITWP"), slot, D_WAYPOINT);
    // The same item a target set from the cursor offers, so that its removal takes this one.
    prvHotActionInNavViews(CUR_Remove_Target, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget, FALSE);
    U32 grid = NONE32;
    if (prvU32(FCID("IGWP"), &grid) && grid != NONE32)
        T_NAV_vRemoveGridNow();
    else
        prvClick(TRUE);
}

} // namespace

namespace nav_task
{
// The man-overboard point at the boat, named "MOB" and the local month, day, hour and minute.
void prvMOBRequest(void)
{
    // A second request while one is running is ignored, so the first position stands.
    if (s_state.s_u16MOBWaypoint != NONE16) return;
    POINT boat{};
    if (!prvBoat(&boat)) return;
    // Locked by hand, not with a guard, because the lock is released before the notes and the view
    // change. Each way out below this line has to unlock it.
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_EDIT_vResetState(); // an open edit dialog goes; it takes no lock
    s_state.s_Travel.pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();

    WAYPOINT wp{};
    wp.u8StatusByte = NAV_SLOT_MOB;
    wp.u8Icon = MOB_ICON;
    wp.pt = boat;
    wp.u16Depth = prvDepthCentimetres();
    prvName(wp.sName, sizeof wp.sName, NAV_MOB);
    U32 now = 0;
    if (prvValidU32(FCID("IDTM"), &now) && now != 0)
    {
        wp.u32DateTime = now;
        S32 tz = -300;
        (void)prvS32(FCID("SLTZ"), &tz);
        // The zone is in minutes and counts as -300 when the setting cannot be read. 10:00 UTC
        // then gives 05:00, or 06:00 with SDST set. The offset is already in the value, so
        // gmtime_r must split it; localtime_r would apply a zone again.
        const time_t local = (time_t)now + tz * 60 + (prvBoolOr(FCID("SDST"), FALSE) ? 3600 : 0);
        struct tm t;
        gmtime_r(&local, &t);
        char stamp[48];
        if (U_WSTRING_bIsUnicodeLanguage())
        {
            snprintf(stamp, sizeof stamp, "%02d", t.tm_min);
            U_WSTRING_vAscii2UnicodeCat(wp.sName, stamp,
                                        sizeof wp.sName - U_WSTRING_u32w_strlen(wp.sName, FALSE) - 2);
        }
        else
        {
            // 7 March, 14:05 gives 03071405; tm_mon counts from 0, hence the + 1. In a 12-byte
            // field "MOB" and these eight digits take 11 bytes and leave one for the end. After a
            // longer word the copy below cuts off the last digits.
            snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
            const size_t used = strnlen(wp.sName, sizeof wp.sName);
            std::memcpy(wp.sName + used, stamp, std::min(strlen(stamp), sizeof wp.sName - 1 - used));
        }
    }
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    const U16 slot = T_NAV_u16WaypointAdd(&wp, FALSE, FALSE);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    // Comes before the slot check, so the position is published even when the waypoint store is
    // full.
    prvPublishMOBPosition(boat);
    if (slot >= NAV_MAX_WAYPOINT_SLOTS)
    {
        // No room: no leg to a slot that does not exist.
        L_MUTEX_Unlock(RES_NAV_DATA);
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        prvClick(FALSE);
        return;
    }
    // T_NAV_vStartMOBNavigation takes its waypoint from here, so this must be set before that
    // call, but after the old navigation has ended.
    s_state.s_u16MOBWaypoint = slot;
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), slot);
    prvTargetMOB(slot);
    s_state.s_bUpdateHideStatus = TRUE;
    T_NAV_vStartMOBNavigation();
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    T_NAV_vSetNavUINote(NAV_MOB_Navigation_Started, nullptr, FALSE);
}
} // namespace nav_task

// Starts the same navigation towards a waypoint that is already stored. Unlike prvMOBRequest it
// does not refuse while one is running, but ends that one and takes over.
void T_NAV_vInitiateMOB(U16 u16MOBIndex)
{
    POINT p{};
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        s_state.s_Travel.pEndNavigationComplete = nullptr;
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
        s_state.s_u16MOBWaypoint = u16MOBIndex;
        prvTargetMOB(u16MOBIndex);
        if (prvWaypoint(u16MOBIndex, &p)) prvPublishMOBPosition(p);
        T_NAV_vStartMOBNavigation();
        const WAYPOINT* w = T_NAV_pGetWaypoint(u16MOBIndex);
        // The start has just set the time to now. A point stored at 1000 and started at 1600 moves
        // it back to 1000, so the time counts from when the point was marked.
        if (w && w->u32DateTime < s_state.s_u32TimeOWT)
        {
            s_state.s_u32TimeOWT = s_state.s_u32NavStartTime = w->u32DateTime;
            s_state.s_fDistTraveled = -1.0f;
        }
    }
    T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    T_NAV_vSetNavUINote(NAV_MOB_Navigation_Started, nullptr, FALSE);
}

void T_NAV_vStopMOB(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_state.s_Travel.pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    T_NAV_vRemoveTargetNow();
    // Cleared last: while it is set, T_NAV_vEndNavigationNow keeps this waypoint from being
    // deleted with the route.
    s_state.s_u16MOBWaypoint = NONE16;
}

void T_NAV_vCancelMOB(void)
{
    if (prvU32Or(FCID("INIP"), 0) != 0)
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    // With INIP already 0, T_NAV_vEndNavigationNow skips its clean-up for an ordinary navigation,
    // whose cancel item has another text than the one removed above.
    prvPubU32(FCID("INIP"), 0);
    T_NAV_vStopMOB();
    prvClick(TRUE);
}

BOOLEAN T_NAV_bIsMOBInProgress(void)
{
    return s_state.s_u16MOBWaypoint != NONE16;
}

// Gives NONE16 when no man-overboard navigation is in progress, so a caller has to check before
// using it as a slot.
U16 T_NAV_u16GetMOBWaypoint(void)
{
    return s_state.s_u16MOBWaypoint;
}

BOOLEAN T_NAV_bDoesMyViewShowMOBandWaypoint(LAYER_ID eView)
{
    // UNKNOWN_VIEW stands for the view now on screen. The answer is TRUE except for the four views
    // listed, so a new view counts as showing both unless it is added here.
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView != DIAGNOSTIC_SELF_TEST && eView != DIAGNOSTIC_ACCESSORY_CATALOG &&
           eView != ACCESSORY_01_VIEW_PRIORITY && eView != DIAGNOSTIC_GPS_CARTOGRAPHY;
}
