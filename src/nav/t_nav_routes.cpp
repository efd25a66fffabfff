// The Go To, cursor and route menus, the single express items, and travelling stored routes.
#include "nav/t_nav_priv.h"
#include "graphics/texts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace nav_cursor;
// ==== Go To, cursor and route menus ===========================================================

namespace nav_cursor
{
// Title records of the routes-under-cursor slots: the express items and the Go To info
// menu's lists of a route not travelled, and the Go To info menu's lists of a travelled one.
const DB_TEXT_TABLE s_aDisplayedRoutes[5] = {CUR_Route0, CUR_Route1, CUR_Route2, CUR_Route3, CUR_Route4};
// Indexed by slot like s_aDisplayedRoutes, but used just for the Go To info menu. The hot items
// keep their s_aDisplayedRoutes title even for a travelled route, so unregistering needs no
// knowledge of which route was being travelled.
const DB_TEXT_TABLE s_aTravelledRoutes[5] = {CUR_Route_Travelled0, CUR_Route_Travelled1, CUR_Route_Travelled2,
                                             CUR_Route_Travelled3, CUR_Route_Travelled4};

// Entry order is a contract: column k here, in s_aSlotConfirm and in each row of s_aSlotFunctions
// describes the same choice. The travelled list is the tail of this one from index 2 on, which is
// why registration can pass a pointer into the middle of a function row.
const DB_TEXT_TABLE s_aSlotChoices[4] = {CUR_Travel_Forward, CUR_Travel_Reverse, CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotConfirm[4] = {FALSE, FALSE, FALSE, TRUE};
const DB_TEXT_TABLE s_aSlotTravelledChoices[2] = {CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotTravelledConfirm[2] = {FALSE, TRUE};

// Expands to one row of s_aSlotFunctions in the order of s_aSlotChoices. Menu actions take no
// arguments, so each slot needs its own set of functions with the slot number built into the name.
#define NAV_SLOT_ACTIONS(n)                                                                                  \
    {                                                                                                        \
        T_NAV_vTravelForwardRoute##n, T_NAV_vTravelReverseRoute##n, T_NAV_vEditCursoredRoute##n,             \
            T_NAV_vDeleteCursoredRoute##n                                                                    \
    }
// One row per slot. The slot count of five is repeated in the title tables, in the loops over the
// slots and in the index check of the register function, so they have to change together.
MENU_ACTION_FUNCTION* const s_aSlotFunctions[5][4] = {
    NAV_SLOT_ACTIONS(0), NAV_SLOT_ACTIONS(1), NAV_SLOT_ACTIONS(2), NAV_SLOT_ACTIONS(3), NAV_SLOT_ACTIONS(4)};
#undef NAV_SLOT_ACTIONS

// Builds the database item that holds the route index of slot n: slot 3 gives I, R, T, 3. The
// arithmetic yields a digit only for a single-figure n; the slots use 0 to 4.
FOURCHARID prvSlotItem(U32 n)
{
    return FOURCHARID('I', 'R', 'T', (char)('0' + n));
}

// The routes using the cursor waypoint into the slots; the items of every slot holding one.
void prvRegisterSlots(LAYER_ID view, SPLIT_WINDOW_TYPE split)
{
    const U32 w = prvCursorWaypoint();
    // The lookup fills s_aRoutesUnderCursor as well as returning the count. The count only decides
    // whether the loop runs at all; each entry is then tested by itself, and a negative one is an
    // empty slot that gets no item.
    const U32 n = T_NAV_vGetRoutesUsingWaypoint(w, s_state.s_aRoutesUnderCursor);
    log_me("[%d]%s: %d routes using waypoint\n", __LINE__, __func__, (int)n);
    for (U32 i = 0; n > 0 && i < 5; ++i)
        if (s_state.s_aRoutesUnderCursor[i] >= 0)
            T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s_state.s_aRoutesUnderCursor[i]);
}

// While navigating; only a connected trolling-motor autopilot takes the cancel away, and a
// unit without one never publishes IPNE.
bool prvCancelOffered(void)
{
    U32 nip = 0;
    BOOLEAN b = FALSE;
    return prvU32(FCID("INIP"), &nip, true) && nip != 0 &&
           (!H_DATABASE_bFetchBoolean(FCID("IPNE"), &b, nullptr, nullptr) || !b);
}

// Takes the lock just for the read, so the result is a snapshot: the route may grow or shrink
// before the caller uses it. The menus need it only to choose which items to offer.
U32 prvCurrentRouteCount(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    return U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
}
} // namespace nav_cursor

// Builds the floating Go To menu item by item and activates it last, when the list is complete.
// Without an active cursor there is no position to go to, so both the key's handler and the
// position item are left out. The navigation items depend on INIP being non-zero, and those for
// the current route on its entry count as well.
void T_NAV_vHandleGoTo_Common(BOOLEAN bActiveCursor)
{
    // Under this name the menu task gives the Go To key the first item when no handler is set.
    (void)U_MENU_bRegisterFloatingMenu(GoTo_, bActiveCursor ? T_NAV_vHandleGoTo_GoToCursorPosition : nullptr,
                                       nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Nav_Data, nullptr, MENU_GOTO_NAV,
                                             T_NAV_vHandleGoTo_NavData, FALSE, M_BASIC);
    if (bActiveCursor)
        (void)U_MENU_bRegisterFloatingMenuActionExtItem(GoTo_, CUR_GoTo_Position, nullptr, MENU_GOTO_POS,
                                                        T_NAV_vHandleGoTo_GoToCursorPosition, FALSE, FALSE,
                                                        FALSE, nullptr, M_BASIC);
    U32 nip = 0;
    if (prvU32(FCID("INIP"), &nip, true) && nip != 0)
    {
        if (prvCancelOffered())
            (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, NAV_Cancel_Navigation, nullptr,
                                                     MENU_GOTO_CANCEL_NAV, T_NAV_vCancelNavigation, TRUE,
                                                     M_BASIC);
        const U32 count = prvCurrentRouteCount();
        if (count > 0)
        {
            (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Reset_XTE, nullptr, MENU_GOTO_RESET_XTE,
                                                     T_NAV_vResetXTE, FALSE, M_BASIC);
            // Travel starts with entry 1 as the target, so a route of two entries has nothing
            // behind the target to skip to. From three entries on there is a next one.
            if (count > 2)
                (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Skip_Next_Waypoint, nullptr,
                                                         MENU_GOTO_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint,
                                                         TRUE, M_BASIC);
        }
    }
    (void)U_MENU_ActivateFloatingMenu(GoTo_);
    // Remembered until T_NAV_vClearGoToMenu resets it.
    s_state.s_bGoToMenu = TRUE;
}

// Builds the title list of the Go To info menu. With exactly one route at the cursor waypoint its
// travel choices are listed directly and the menu carries the route's name; otherwise there is one
// title per route, up to five. s_aRoutesUnderCursor must already hold the routes of this waypoint,
// since the titles are picked by comparing its entries with CCRT.
void T_NAV_vActivateGoToMenu(U32 u32RoutesUsingWP)
{
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    // The menu task reads the list after this returns: it lives in a static.
    static DB_TEXT_TABLE titles[20];
    // The longest list is ten titles: position, five routes, nav data, cancel, reset and skip. The
    // single-route form reaches nine, so the array of twenty has room to spare.
    U32 n = 0;
    titles[n++] = CUR_GoTo_Position;
    if (u32RoutesUsingWP == 1)
    {
        titles[n++] = CUR_Forward_From_Point;
        titles[n++] = CUR_Reverse_From_Point;
        // A route already being travelled is not offered again from its beginning, but the two
        // choices that start at the cursor waypoint stay.
        if (travelled < 0 || travelled != s_state.s_aRoutesUnderCursor[0])
        {
            titles[n++] = CUR_Travel_Forward;
            titles[n++] = CUR_Travel_Reverse;
        }
    }
    else
        for (U32 i = 0; i < 5 && i < u32RoutesUsingWP; ++i)
            titles[n++] = travelled >= 0 && travelled == s_state.s_aRoutesUnderCursor[i]
                              ? s_aTravelledRoutes[i]
                              : s_aDisplayedRoutes[i];
    titles[n++] = CUR_Nav_Data;
    if (prvCancelOffered()) titles[n++] = NAV_Cancel_Navigation;
    const U32 count = prvCurrentRouteCount();
    if (count > 0)
    {
        titles[n++] = CUR_Reset_XTE;
        if (count > 2) titles[n++] = CUR_Skip_Next_Waypoint;
    }
    // The buffer starts zeroed and the copy stops two bytes short of its end, so the name is
    // terminated even when sName fills its whole array. With no valid route in slot 0 the name
    // stays blank.
    char altName[MENU_ALT_NAME_SIZE] = {};
    if (u32RoutesUsingWP == 1 && s_state.s_aRoutesUnderCursor[0] >= 0)
    {
        // The lock covers both the lookup and the copy, because the pointer refers to the stored
        // route itself. The menu is activated after the lock is released, from the local copy.
        L_MUTEX_Guard lock(RES_NAV_DATA);
        if (const ROUTE* r = T_NAV_pGetRoute((U32)s_state.s_aRoutesUnderCursor[0]))
            std::memcpy(altName, r->sName, std::min(sizeof altName - 2, sizeof r->sName));
    }
    (void)U_MENU_ActivateInfoMenu(CUR_GoTo_Menu, titles, (U8)n, u32RoutesUsingWP == 1 ? TRUE : FALSE,
                                  u32RoutesUsingWP == 1 ? altName : nullptr);
    prvClick(true);
}

void T_NAV_vClearGoToMenu(void)
{
    s_state.s_bGoToMenu = FALSE;
}

// Ties a slot to a route and gives it a hot menu item in one pane. The actions behind the item
// receive no route: they read the index back from the slot's database item when they run, so that
// item must be published for the menu to act on the right route.
void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex)
{
    if (u32Index > 4)
    {
        log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
               (int)u32RouteIndex);
        return;
    }
    // Published before the check for an existing item, so a slot whose item is already there still
    // gets the new route index.
    prvPubU32(prvSlotItem(u32Index), u32RouteIndex, D_UNKNOWN);
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
           (int)u32RouteIndex);
    // An existing item is left with the choices it was made with. A caller that needs other
    // choices, for instance after the travelled route changed, has to unregister the slot first.
    if (s_state.s_aDisplayRoutesMenu[u32Index]) return;
    // A travelled route gets two choices instead of four. Its functions start at column 2 of the
    // row, edit and then delete, in step with the shorter title and confirm lists. A negative CCRT
    // means no route is travelled.
    const bool bTravelled = travelled >= 0 && (U32)travelled == u32RouteIndex;
    (void)U_MENU_bRegisterHotActionListMenu(
        s_aDisplayedRoutes[u32Index], nullptr, (MENU_PRIORITY)(MENU_CURSORED_ROUTE_0 + u32Index),
        bTravelled ? s_aSlotTravelledChoices : s_aSlotChoices,
        bTravelled ? &s_aSlotFunctions[u32Index][2] : s_aSlotFunctions[u32Index], bTravelled ? 2 : 4, M_BASIC,
        (LAYER_ID)u32CurrentView, (SPLIT_WINDOW_TYPE)u32CurrentSplit, prvSlotItem(u32Index),
        bTravelled ? s_aSlotTravelledConfirm : s_aSlotConfirm);
    s_state.s_aDisplayRoutesMenu[u32Index] = TRUE;
}

// A negative index takes all slots, otherwise just the one given: -1 runs i from 0 to 4, 3 runs
// once, and 5 or more does nothing. Slots without an item are skipped, so repeated calls do no
// harm. The flag does not record the pane; the item is removed from the view and split passed in.
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index)
{
    for (S32 i = s32Index < 0 ? 0 : s32Index; i < 5 && (s32Index < 0 || i == s32Index); ++i)
        if (s_state.s_aDisplayRoutesMenu[i])
        {
            (void)U_MENU_bUnregisterHotMenuItem(s_aDisplayedRoutes[i], (LAYER_ID)u32CurrentView,
                                                (SPLIT_WINDOW_TYPE)u32CurrentSplit);
            s_state.s_aDisplayRoutesMenu[i] = FALSE;
        }
}

namespace nav_cursor
{
// The item of the slot holding the route goes and, while the cursor is on a waypoint (the slots
// are that waypoint's routes), comes back with the choices that fit whether it is travelled.
void prvRefreshRouteSlot(S32 s32Route)
{
    // Empty slots hold negative values too, so without this check a "no route" argument would
    // match one of them and be registered as a route.
    if (s32Route < 0) return;
    for (U32 i = 0; i < 5; ++i)
        if (s_state.s_aRoutesUnderCursor[i] == s32Route)
        {
            LAYER_ID view;
            SPLIT_WINDOW_TYPE split;
            prvCurrentPane(&view, &split);
            T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, (S32)i);
            // Checked after the removal on purpose: away from a waypoint the old item still has to
            // go, only the new one is not made.
            if (prvCursorWaypoint() == NO_WAYPOINT) return;
            log_me("[%d]%s: register route index \n", __LINE__, __func__);
            T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s32Route);
            return;
        }
}

// A route was saved: the routes using the cursor waypoint are looked up again.
void prvRebuildRouteSlots(void)
{
    // Away from a waypoint the slots have nothing to show. Otherwise all items are removed before
    // the lookup, since registering skips a slot that still has one and would leave it with its
    // old choices.
    if (prvCursorWaypoint() == NO_WAYPOINT) return;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    prvRegisterSlots(view, split);
}
} // namespace nav_cursor

// Deletes the route held by a slot. The index is read first, then all five items are removed, and
// only then is the route deleted, so no item offers the route while it goes. The slots are looked
// up again afterwards whether or not the deletion succeeded.
void T_NAV_vDeleteCursoredRoute(U32 u32Index)
{
    const FOURCHARID item = prvSlotItem(u32Index);
    U32 r = 0;
    (void)prvU32(item, &r);
    log_me("[%d]%s: %c%c%c%c route index = %d\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + u32Index),
           (int)r);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    log_me("[%d]%s: unregisterd all displayed routes\n", __LINE__, __func__);
    (void)T_NAV_bDeleteRoute(r, FALSE);
    prvRegisterSlots(view, split);
}

// Defines the edit and delete functions of slot n that s_aSlotFunctions points to. Edit reads the
// route index at the moment it is chosen and passes NAV_NONE when the slot's item has no value;
// delete passes the slot number, and the shared function does the reading.
#define NAV_SLOT_MEMBERS(n)                                                                                  \
    void T_NAV_vEditCursoredRoute##n(void)                                                                   \
    {                                                                                                        \
        (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)prvU32Or(prvSlotItem(n), NAV_NONE));       \
    }                                                                                                        \
    void T_NAV_vDeleteCursoredRoute##n(void)                                                                 \
    {                                                                                                        \
        T_NAV_vDeleteCursoredRoute(n);                                                                       \
    }
NAV_SLOT_MEMBERS(0)
NAV_SLOT_MEMBERS(1)
NAV_SLOT_MEMBERS(2)
NAV_SLOT_MEMBERS(3)
NAV_SLOT_MEMBERS(4)
#undef NAV_SLOT_MEMBERS

// ---- single items ----

void T_NAV_vUnregister_Last_Saved_Route_Menu(void)
{
    // The item is removed from every pane in the table, as the flag cleared below does not say
    // where it was shown.
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Route_Last, v.view, v.split);
    U32 last = 0;
    // If the CLRT route is also in one of the cursor slots, the slots are rebuilt. One match is
    // enough, because the rebuild covers all five, hence the break.
    if (prvCursorWaypoint() != NO_WAYPOINT && prvU32(FCID("CLRT"), &last))
        for (U32 i = 0; i < 5; ++i)
            if (prvU32Or(prvSlotItem(i), NO_WAYPOINT) == last)
            {
                const LAYER_ID view = U_VIEW_eCurrentView();
                const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
                T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
                prvRegisterSlots(view, split);
                break;
            }
    s_state.s_bLastRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Current_Traveling_Route_Menu(void)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Reverse, v.view, v.split);
    s_state.s_bCurrentActiveRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Last_Waypoint_Menu(void)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint_Last, v.view, v.split);
    s_state.s_bLastWaypointMenuCreated = FALSE;
}

namespace nav_cursor
{
// Panes that show a chart. Combined chart-and-chart views appear twice, once for each half.
// Registering and unregistering both walk this table, so a pane added here is handled by both.
const NAV_VIEW s_aCursorToWaypointPanes[15] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
} // namespace nav_cursor

// Brings the item into line with whether any waypoints exist. It acts only when the flag and that
// answer differ, so it can be called after any change to the waypoints.
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void)
{
    const bool bAny = T_NAV_bWaypointsExist();
    if (bAny && !s_state.s_bCursorToWaypointMenuCreated)
    {
        // Before the menu task publishes its mailbox nothing is sent: the item stays to be made.
        BOOLEAN bSent = FALSE;
        // The |= does not short-circuit, so all panes are asked even after one has accepted. If
        // none accepts, the flag stays FALSE and the next call tries again.
        for (const NAV_VIEW& v : s_aCursorToWaypointPanes)
            bSent |= U_MENU_bRegisterHotActionMenu(CUR_Cursor_To_Waypoint, nullptr, MENU_CURSOR_WAYPOINT,
                                                   T_NAV_vSelectWaypointToCursorTo, FALSE, M_ADVANCED, v.view,
                                                   v.split);
        s_state.s_bCursorToWaypointMenuCreated = bSent;
    }
    else if (!bAny && s_state.s_bCursorToWaypointMenuCreated)
        T_NAV_vUnregister_CursorTo_Waypoint_Menu();
}

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void)
{
    for (const NAV_VIEW& v : s_aCursorToWaypointPanes)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Cursor_To_Waypoint, v.view, v.split);
    s_state.s_bCursorToWaypointMenuCreated = FALSE;
}

BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void)
{
    return s_state.s_bCursorToWaypointMenuCreated;
}

// ==== travelling stored routes ================================================================

namespace nav_cursor
{
// The "BEGIN" waypoint the last turn-around stored: the next turn deletes it first, so turning
// a route round again and again keeps one such slot.
S16 s_s16StoredBeginSlot = -1;

// Ends the running navigation before a stored route starts. With bDropCompletion the callback is
// cleared first, so it is already gone when navigation ends. T_NAV_vTravelSavedRoute passes true
// and then reaches this a second time through T_NAV_vTravelMemoryRoute, which passes false and so
// leaves the callback of its direct callers in place.
void prvEndForTravel(bool bDropCompletion)
{
    if (bDropCompletion) T_NAV_pGetRouteTravel()->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
}

void prvRouteNote(const ROUTE* pRoute, bool bReverse)
{
    // The zero fill is what terminates the string, since sName is copied by size. That needs sName
    // to be shorter than these 24 bytes.
    char name[24] = {};
    std::memcpy(name, pRoute->sName, sizeof pRoute->sName);
    T_NAV_vSetNavUINote(bReverse ? CUR_Route_Begun_Reverse : CUR_Route_Begun, name, TRUE);
}

// Copies pRoute's header into the current route with no entries.
void prvCopyHeader(const ROUTE* pRoute)
{
    // The assignment copies the whole route, waypoints included; setting the count to 0 is what
    // empties it. pRoute must therefore not be the current route, or its own count would be lost.
    // The target goes back to entry 1, where a freshly started route begins.
    ROUTE* c = T_NAV_pGetCurrentRoute();
    *c = *pRoute;
    U_NAV_TWR_vSetRouteCount(c, 0);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->nRoutePointTarget = 1;
    t->nRoutePointUsed = 0;
}

// Starts the whole route of slot n. The index is read when the item is chosen, so it is the route
// last published for the slot.
void prvTravelSlot(U32 n, bool bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(n), NAV_NONE);
    log_me("[%d]%s: (%c%c%c%c) travel route %d %s\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + n),
           (int)r, bReverse ? "reverse" : "forward");
    T_NAV_vTravelSavedRoute(r, 0, bReverse ? TRUE : FALSE);
}

// Passes on the slot number, not the route index as prvTravelSlot does: the called function looks
// up the route itself and finds the cursor waypoint in it. The route index is read here only for
// the log.
void prvFromPointSlot(U32 n, bool bReverse)
{
    log_me("[%d]%s: (%c%c%c%c) travel route %d (partial) %s\n", __LINE__, __func__, 'I', 'R', 'T',
           (char)('0' + n), (int)prvU32Or(prvSlotItem(n), NAV_NONE), bReverse ? "reverse" : "forward");
    T_NAV_vTravelCursoredRouteFromPoint(n, bReverse ? TRUE : FALSE);
}
} // namespace nav_cursor

// Starts a stored route by index. Running navigation is ended first, even if the index then proves
// to be out of range or the route missing. The lock is held across lookup and start, because the
// route is read through a pointer into the store. CCRT is published only after a complete start,
// and the click tells the user which way it went.
void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    prvEndForTravel(true);
    bool bGood = false;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = nIndex < NAV_MAX_ROUTES ? T_NAV_pGetRoute(nIndex) : nullptr;
        bGood = r && !T_NAV_vTravelMemoryRoute(r, u32StartAt, bReverse);
    }
    if (bGood) prvPubS32(FCID("CCRT"), (S32)nIndex, D_UNKNOWN);
    prvClick(bGood);
}

void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    T_NAV_vTravelSavedRoute(nIndex, u32StartAt, bReverse);
}

// Fills the current route from pRoute and starts it, returning TRUE on failure: an empty route or
// a refused waypoint. It first collects the waypoint indices in travel order, then appends them
// one by one, and last moves the target when u32StartAt is not 0. u32StartAt is an index into the
// stored order, also when travelling in reverse.
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE* pRoute, U32 u32StartAt, BOOLEAN bReverse)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    log_me("[%d]%s: start from waypoint %d in list, s_s32MiddleWPIndex = %d, s_bReverse = %d, bReverse = %d, "
           "initial travel backwards = %d\n",
           __LINE__, __func__, (int)u32StartAt, (int)t->s32MiddleWPIndex, (int)t->bReverse, (int)bReverse,
           (int)t->bInitialTravelBackwards);
    prvEndForTravel(false);
    // The flag was left by an earlier start whose list came out shorter than s16RouteWPCount. It
    // is used up here and moves the start on by one, so it affects a single start.
    if (t->bShortenedRoute && !t->bInitialTravelBackwards)
    {
        t->bShortenedRoute = FALSE;
        log_me("[%d]%s: shortened route, increment start\n", __LINE__, __func__);
        ++u32StartAt;
    }
    // The count is capped so that the loops below stay inside the leg limit. An empty route
    // returns before anything is copied, though navigation has already been ended.
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return TRUE;
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->pCurrentRoute = pRoute;
    t->s16UnifiedRouteSave = -1;
    // True only for an index that exists in this route, so a middle point left from a longer route
    // is ignored.
    const bool bMiddle = t->s32MiddleWPIndex >= 0 && (U32)t->s32MiddleWPIndex < count;
    std::vector<U16> order;
    if (bReverse)
    {
        // A turn-around on a route joined part-way and first travelled forwards: the list stops at
        // the joining point and ends at the stored start waypoint. With five waypoints joined at
        // index 2 it is 4, 3, 2, start. Any other reverse run lists 4, 3, 2, 1, 0.
        const bool bBack = bMiddle && t->bReverse && !t->bInitialTravelBackwards;
        for (S32 i = (S32)count - 1; i >= (bBack ? t->s32MiddleWPIndex : 0); --i)
            order.push_back(pRoute->anWaypoint[i]);
        if (bBack) order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else if (bMiddle && t->bReverse && t->bInitialTravelBackwards)
    {
        // The mirror case, for a route joined part-way and first travelled backwards. With the
        // joining point at index 2 the list is 0, 1, 2, start.
        for (S32 i = 0; i <= t->s32MiddleWPIndex; ++i)
            order.push_back(pRoute->anWaypoint[i]);
        order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else
        for (U32 i = 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    BOOLEAN bRefused = FALSE;
    for (U16 w : order)
    {
        log_me("[%d]%s: add WP %d to route\n", __LINE__, __func__, (int)w);
        // The first refusal stops the filling, but the waypoints already appended stay, and the
        // note and target below are still set. The caller learns of it only through the return
        // value.
        if (!T_NAV_bWaypointToCurrentRoute(w))
        {
            bRefused = TRUE;
            break;
        }
    }
    prvRouteNote(pRoute, bReverse);
    // The list is complete here; only the target moves, so the waypoints before it remain part of
    // the route. With a start of 0 the target is not touched.
    if (u32StartAt != 0)
    {
        const U32 have = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
        if ((S32)have < t->s16RouteWPCount)
        {
            t->bShortenedRoute = TRUE;
            log_me("[%d]%s: shortened route = TRUE\n", __LINE__, __func__);
        }
        // Both forms leave one entry ahead of the first listed waypoint. With five waypoints and
        // start 1, forward gives target 2. In reverse the list is 4, 3, 2, 1, 0, where index 1 is
        // the fourth, and 5 - 1 gives target 4.
        t->nRoutePointTarget = bReverse ? (S32)(count - u32StartAt) : (S32)(u32StartAt + 1);
        log_me("[%d]%s: %d of %d waypoints, target %d\n", __LINE__, __func__, (int)have, (int)count,
               (int)t->nRoutePointTarget);
        const U32 nip = (U32)t->nRoutePointTarget;
        prvPubU32(FCID("INIP"), nip, D_UNKNOWN);
        // The check keeps the read inside the filled part of the route, which can be shorter than
        // planned after a refusal. IDWP then keeps its previous value.
        if (nip < have) prvPubU32(FCID("IDWP"), T_NAV_pGetCurrentRoute()->anWaypoint[nip], D_WAYPOINT);
        T_NAV_vRecalculate();
    }
    // Reset after the appends, so filling the route does not itself leave it marked as changed.
    // bReverse is good for one start: T_NAV_vReverseRoute sets it, and the next ordinary start
    // must list the whole route again.
    t->bCurrentRouteHasChanged = FALSE;
    t->bReverse = FALSE;
    return bRefused;
}

// Travels the slot's route starting at the cursor waypoint. If the route no longer exists or does
// not contain that waypoint, it returns before touching the running navigation.
void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(u32Index), NAV_NONE);
    const U32 w = prvCursorWaypoint();
    S32 at = -1;
    U32 count = 0;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const ROUTE* p = r < NAV_MAX_ROUTES ? T_NAV_pGetRoute(r) : nullptr;
        count = p ? std::min<U32>(U_NAV_TWR_u32RouteCount(p), NAV_MAX_ROUTE_LEGS) : 0;
        // The search ends at the first match, so a route that passes the waypoint twice is joined
        // at the earlier pass, in either direction.
        for (U32 i = 0; i < count && at < 0; ++i)
            if (p->anWaypoint[i] == w) at = (S32)i;
    }
    if (at < 0) return;
    log_me("[%d]%s: cursored waypoint is %d of %d\n", __LINE__, __func__, (int)at + 1, (int)count);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    // T_NAV_vTravelMemoryRoute reads the joining index and the expected entry count, so they are
    // set before the start. The count is one more than the stored waypoints: 6 for a route of
    // five.
    t->s32MiddleWPIndex = at;
    t->bStartedRouteInMiddle = TRUE;
    t->s16RouteWPCount = (S16)(count + 1);
    if (bReverse) t->bInitialTravelBackwards = TRUE;
    T_NAV_vTravelSavedRoute(r, (U32)at, bReverse);
}

// Turns the travelled route round, heading back to the waypoint passed last. It stores the route's
// start position as a temporary waypoint, works out the stored index of the passed waypoint from
// INIP, and restarts the route the other way. It does nothing when CCRT names no route.
void T_NAV_vReverseRoute(void)
{
    S32 travelled = -1;
    if (!prvS32(FCID("CCRT"), &travelled) || travelled < 0) return;
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    // Counted before the old BEGIN goes: deleting it takes it out of the current route too.
    const U32 total = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    if (s_s16StoredBeginSlot >= 0)
    {
        (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_s16StoredBeginSlot);
        s_s16StoredBeginSlot = -1;
    }
    const U16 slot = T_NAV_nAddWaypoint(&t->RouteStartWaypoint, TRUE);
    t->bReverse = TRUE;
    // When no slot could be had, -1 is kept in both places, so the next turn does not try to
    // delete a waypoint that was never stored.
    t->s16RouteStartWPIndex = slot == NAV_NONE ? -1 : (S16)slot;
    s_s16StoredBeginSlot = t->s16RouteStartWPIndex;
    char name[16] = {};
    std::memcpy(name, t->RouteStartWaypoint.sName, sizeof t->RouteStartWaypoint.sName);
    log_me("[%d]%s: current stop = %d, start WP index = %d, WP name = %s\n", __LINE__, __func__, (int)nip,
           (int)t->s16RouteStartWPIndex, name);
    // Still on the way to the first waypoint, so there is none behind to turn back to and
    // navigation simply ends. This also keeps the unsigned nip - 2 below from wrapping round.
    if (nip < 2)
    {
        T_NAV_vEndNavigationNow();
        T_NAV_vRestartAutoZoom();
        t->bRecalculate = FALSE;
        return;
    }
    if (t->bCurrentRouteIsInReverse)
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(total - nip), (int)total);
        // The list runs backwards here, with one entry ahead of it. For five waypoints the total
        // is 6; heading for entry 4, stored index 1, the one passed last is stored index 2, which
        // is 6 - 4.
        T_NAV_vTravelSavedRoute((U32)travelled, total - nip, FALSE);
    }
    else
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(nip - 2), (int)total);
        // Forward, stored index i sits at entry i + 1. Heading for entry 4, the waypoint passed
        // last is entry 3, stored index 2, which is 4 - 2.
        T_NAV_vTravelSavedRoute((U32)travelled, nip - 2, TRUE);
    }
}

// Starts a route that need not be in the store; with NAV_NONE as its index CCRT is not published.
// Unlike T_NAV_vTravelMemoryRoute it cuts the list at the start point instead of moving the
// target. pRoute must not be the current route, whose count is zeroed before pRoute is read.
void T_NAV_vTravelRoute(ROUTE* pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT* ptStart)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->s16UnifiedRouteSave = -1;
    if (u16RouteNdx == NAV_NONE)
        t->pCurrentRoute = nullptr;
    else
    {
        t->pCurrentRoute = T_NAV_pGetRoute(u16RouteNdx);
        prvPubS32(FCID("CCRT"), u16RouteNdx, D_UNKNOWN);
    }
    const S32 count = (S32)std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    std::vector<U16> order;
    if (bReverse)
    {
        // u16StartNdx counts from 1. In reverse, 3 gives the indices 2, 1, 0, while 0 and 1 mean
        // the whole route from its end; a value past the end is cut to the count. Forward, 3
        // starts at index 2, and 0 and 1 both start at the first waypoint.
        const S32 start = u16StartNdx < 2 ? count : u16StartNdx;
        for (S32 i = std::min(start, count) - 1; i >= 0; --i)
            order.push_back(pRoute->anWaypoint[i]);
    }
    else
        for (S32 i = u16StartNdx ? u16StartNdx - 1 : 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    // The point serves as the origin of the first leg only, and a zero in either coordinate counts
    // as no point given.
    const bool bFromPoint = ptStart && ptStart->x != 0 && ptStart->y != 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const BOOLEAN ok = i == 0 && bFromPoint ? T_NAV_bStartRouteWithWayptOrigin(order[i], ptStart)
                                                : T_NAV_bWaypointToCurrentRoute(order[i]);
        if (!ok) break;
    }
    prvRouteNote(pRoute, bReverse);
    t->bCurrentRouteHasChanged = FALSE;
}

// Travels the route in CLRT from its beginning. Without a value there, NAV_NONE is passed on,
// which names no route and ends in the failure click.
void T_NAV_vTravelForward(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, FALSE);
}

void T_NAV_vTravelReverse(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, TRUE);
}

// Defines the travel functions of slot n. The first two fill columns 0 and 1 of s_aSlotFunctions;
// the other two start at the cursor waypoint and are not part of that table.
#define NAV_SLOT_TRAVEL(n)                                                                                   \
    void T_NAV_vTravelForwardRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, false);                                                                             \
    }                                                                                                        \
    void T_NAV_vTravelReverseRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, true);                                                                              \
    }                                                                                                        \
    void T_NAV_vForwardFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, false);                                                                          \
    }                                                                                                        \
    void T_NAV_vReverseFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, true);                                                                           \
    }
NAV_SLOT_TRAVEL(0)
NAV_SLOT_TRAVEL(1)
NAV_SLOT_TRAVEL(2)
NAV_SLOT_TRAVEL(3)
NAV_SLOT_TRAVEL(4)
#undef NAV_SLOT_TRAVEL
