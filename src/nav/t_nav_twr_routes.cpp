// The store's routes and route partitions.
#include "nav/t_nav_twr_priv.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "wptmgr/t_nav_group_data.h"
#include <vector>

namespace
{
// Slot between the shared routes, filled from 0 up, and the locked ones, filled from the last slot
// down; neither search in T_NAV_u16FindAvailableRoute goes past it. While it is -1 it equals no
// slot number, so both searches run over the whole table.
S16 s_nSeperateRouteIndex = -1;
// Slots of waypoints that T_NAV_bProcessRouteWaypoints has replaced by copies. The list outlives
// the call, because another route may still use the original; ProcessReplacedWaypoints decides
// later, when the routes have been rewritten.
constexpr U32 CHECK_WPT_DELETE_MAX = 500;
U16 s_nCheckWptDelete[CHECK_WPT_DELETE_MAX];
U32 s_nCheckWptDelCount = 0;
} // namespace
// ---- routes ---------------------------------------------------------------------------------

namespace nav_twr
{
bool RouteNotShared(const ROUTE* p)
{
    return (p->u32CountWord & ROUTE_NOT_SHARED) != 0;
}
U32 Legs(const ROUTE* p)
{
    return std::min<U32>(U_NAV_TWR_u32RouteCount(p), NAV_MAX_ROUTE_LEGS);
}
// Stores a route into slot n: a route with legs or a date-time is written and copied; an
// empty one frees the slot and its file goes with it.
void StoreRoute(U32 n, const ROUTE* p, BOOLEAN bOverridePointOfSale)
{
    // The slot is filled first because the save reads from the slot, and the backup is then copied
    // from it. T_NAV_pGetOldRoute therefore answers with the route as last stored, even after the
    // live slot has been edited through T_NAV_pGetRoute.
    s_state.s_aRoute[n] = *p;
    if (!U_NAV_TWR_bRouteFree(p))
    {
        T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[n], (U16)n, bOverridePointOfSale);
        s_state.s_RouteBackup[n] = s_state.s_aRoute[n];
    }
    else
    {
        T_NAV_NVRAM_vDeleteRoute((U16)n, bOverridePointOfSale);
        // The backup is cleared along with the file, otherwise T_NAV_pGetOldRoute would still
        // return a route whose slot is free.
        std::memset(&s_state.s_RouteBackup[n], 0, sizeof(ROUTE));
    }
}
} // namespace nav_twr

// Stores the route in a free slot of its own partition, chosen by its share flag, and returns that
// slot or NAV_NONE when there is none. Slot, file and backup are written under one lock, so the
// slot found cannot be taken in between by another call that locks.
U16 T_NAV_u16RouteAdd(ROUTE* p)
{
    NavLock lock;
    U16 slot = T_NAV_u16FindAvailableRoute(RouteNotShared(p));
    if (slot == NAV_NONE) return NAV_NONE;
    // The date is filled in on a copy, so the caller's route keeps its 0 and the dated version is
    // found only in the slot.
    ROUTE r = *p;
    // An existing date is kept. IdtmNow can itself give 0, which is why the test for a free route
    // comes after this line and not before it.
    if (r.u32DateTime == 0) r.u32DateTime = IdtmNow();
    // A route with neither legs nor a date-time would leave its slot free: nothing is stored.
    if (U_NAV_TWR_bRouteFree(&r)) return NAV_NONE;
    s_state.s_aRoute[slot] = r;
    T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[slot], slot, FALSE);
    s_state.s_RouteBackup[slot] = s_state.s_aRoute[slot];
    return slot;
}

// Adds the route and makes it the last saved one by writing its slot to CLRT, the item
// T_NAV_bDeleteRoute compares against. The lock taken by T_NAV_u16RouteAdd is already released
// when the database is written.
U16 T_NAV_nAddRoute(ROUTE* p)
{
    U16 slot = T_NAV_u16RouteAdd(p);
    if (slot != NAV_NONE)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("CLRT"), slot, P_NORMAL);
        log_me("[%d]%s: CLRT updated to %d\n", __LINE__, "T_NAV_nAddRoute", slot);
    }
    return slot;
}

// Overwrites whatever slot n holds. Saving an empty route counts as success too, since StoreRoute
// then frees the slot; FALSE means only that n is out of range.
BOOLEAN T_NAV_bSaveRoute(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_ROUTES) return FALSE;
    NavLock lock;
    StoreRoute(n, p, bOverridePointOfSale);
    return TRUE;
}

void T_NAV_vRouteStore(U32 n, ROUTE* p, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway)
{
    (void)bFromGateway;
    if (n < NAV_MAX_ROUTES) StoreRoute(n, p, bOverridePointOfSale);
}

// Hands out the live slot, not a copy, so changes made through the pointer are seen by the whole
// store but reach neither the file nor the backup until the route is stored. The name may be
// rewritten in place by this call.
ROUTE* T_NAV_pGetRoute(U32 n)
{
    if (n >= NAV_MAX_ROUTES) return nullptr;
    WidenRouteName(&s_state.s_aRoute[n]);
    return &s_state.s_aRoute[n];
}

// Gives a snapshot taken under the lock, for callers that must not hold a pointer into the table.
// With n out of range *p is left as it was, so the caller has to preset it.
void T_NAV_vCopyRoute(U32 n, ROUTE* p)
{
    if (n >= NAV_MAX_ROUTES) return;
    NavLock lock;
    *p = s_state.s_aRoute[n];
}

BOOLEAN T_NAV_bDeleteRoute(U32 n, BOOLEAN bOverridePointOfSale)
{
    if (n >= NAV_MAX_ROUTES) return FALSE;
    {
        // The inner block ends the lock before the CLRT check, so the menu call below runs without
        // RES_NAV_DATA held.
        NavLock lock;
        if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[n])) return FALSE;
        T_NAV_NVRAM_vDeleteRoute((U16)n, bOverridePointOfSale);
        std::memset(&s_state.s_RouteBackup[n], 0, sizeof(ROUTE));
        std::memset(&s_state.s_aRoute[n], 0, sizeof(ROUTE));
        // The deleted route may have been the one that set a partition limit, so the limits are
        // counted again. TRUE keeps this to counting: no route is moved while one is being
        // deleted.
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    if (ItemIs("CLRT", n)) T_NAV_vUnregister_Last_Saved_Route_Menu();
    return TRUE;
}

// Fills the caller's array with the used slots in name order; it needs room for NAV_MAX_ROUTES
// entries, as no size is passed. Routes that have a date but no legs are listed too.
void T_NAV_vGetRoutes(U32* pnCount, U16* pu16Indexes)
{
    NavLock lock;
    U32 count = 0;
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (!U_NAV_TWR_bRouteFree(&s_state.s_aRoute[i])) pu16Indexes[count++] = i;
    // The array starts in slot order and the sort is stable, so routes of equal name stay in slot
    // order and the list does not jump between calls.
    std::stable_sort(pu16Indexes, pu16Indexes + count,
                     [](U16 a, U16 b)
                     { return NameOrder(s_state.s_aRoute[a].sName, s_state.s_aRoute[b].sName, 20) < 0; });
    *pnCount = count;
}

// Gives one past the highest slot whose route has legs: with legs in slots 0 and 4 the result is
// 5, and with none it is 0. A route with only a date is not counted, though its slot is in use.
U16 T_NAV_TWR_u16GetMaxUsedRoute(void)
{
    for (S32 i = NAV_MAX_ROUTES - 1; i >= 0; --i)
        if (U_NAV_TWR_u32RouteCount(&s_state.s_aRoute[i]) != 0) return (U16)(i + 1);
    return 0;
}

// Steps the caller's index before using it, so a scan starts with -1 and calls until FALSE. Free
// slots are delivered as well; the caller has to skip them.
BOOLEAN T_NAV_bScanRoutes(S32* pnIndex, ROUTE** ppRoute)
{
    *pnIndex += 1;
    if (*pnIndex < 0 || *pnIndex >= NAV_MAX_ROUTES) return FALSE;
    *ppRoute = &s_state.s_aRoute[*pnIndex];
    return TRUE;
}

BOOLEAN T_NAV_bCompareRoutes(ROUTE* a, ROUTE* b)
{
    return RouteContentEqual(*a, *b) ? TRUE : FALSE;
}

// Compares b with a from a's second leg on: a with legs 90, 5, 7 matches b with legs 5, 7 when the
// names agree. Only b's count steers the loop; a's own count and both dates are left out.
BOOLEAN T_NAV_bCompareRoutes1(ROUTE* a, ROUTE* b)
{
    U32 k = Legs(b);
    // The loop reads a's leg i + 1, so a b with the full number of legs would lead one past the
    // end of a's array.
    if (k + 1 > NAV_MAX_ROUTE_LEGS) return FALSE;
    for (U32 i = 0; i < k; ++i)
        if (a->anWaypoint[i + 1] != b->anWaypoint[i]) return FALSE;
    return U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) == 0;
}

// Compares a route of the store (a) with one of a data space (b). The same waypoint can sit in
// different slots on the two sides, so legs are matched by the waypoints' bytes and not by slot
// number.
BOOLEAN T_NAV_bCompareRoutesEX(ROUTE* a, ROUTE* b, NAV_DATA_SPACE* pData)
{
    if (!pData) return T_NAV_bCompareRoutes(a, b);
    if (U_NAV_TWR_u32RouteCount(a) != U_NAV_TWR_u32RouteCount(b) || a->u32DateTime != b->u32DateTime ||
        U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) != 0)
        return FALSE;
    for (U32 i = 0; i < Legs(a); ++i)
    {
        U16 la = a->anWaypoint[i], lb = b->anWaypoint[i];
        const WAYPOINT* wa = la < SLOTS ? T_NAV_pGetWaypoint(la) : nullptr;
        const WAYPOINT* wb = SpaceSlot(pData, lb);
        // Two empty legs count as equal. This has to come before the pointer test, which treats a
        // missing waypoint on either side as a difference.
        if (la == NAV_NONE && lb == NAV_NONE) continue;
        if (!wa || !wb || std::memcmp(wa, wb, sizeof *wa) != 0) return FALSE;
    }
    return TRUE;
}

U16 T_NAV_u16FindRoute(ROUTE* p)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (T_NAV_bCompareRoutes(&s_state.s_aRoute[i], p)) return i;
    return NAV_NONE;
}

// Matches count and slot numbers only, ignoring name and date. For a p without legs the comparison
// covers zero bytes and succeeds, so the lowest slot without legs is returned, free or not.
U16 T_NAV_u16FindRouteByPts(ROUTE* p)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        if (U_NAV_TWR_u32RouteCount(&s_state.s_aRoute[i]) != U_NAV_TWR_u32RouteCount(p)) continue;
        if (std::memcmp(s_state.s_aRoute[i].anWaypoint, p->anWaypoint, Legs(p) * sizeof(U16)) == 0) return i;
    }
    return NAV_NONE;
}

U16 T_NAV_u16FindRouteEx(ROUTE* p, NAV_DATA_SPACE* pData)
{
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (T_NAV_bCompareRoutesEX(&s_state.s_aRoute[i], p, pData)) return i;
    return NAV_NONE;
}

BOOLEAN T_NAV_bWaypointUsedInRoute(U32 n, ROUTE* p)
{
    for (U32 i = 0; i < Legs(p); ++i)
        if (p->anWaypoint[i] == n) return TRUE;
    return FALSE;
}

BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U32 n)
{
    for (ROUTE& r : s_state.s_aRoute)
        if (T_NAV_bWaypointUsedInRoute(n, &r)) return TRUE;
    return FALSE;
}

// Fills routeList, which needs five cells, with the routes through waypoint n, newest first and -1
// in unused cells. The result is the number of cells filled: six matching routes still give 5.
U32 T_NAV_vGetRoutesUsingWaypoint(U32 n, S32* routeList)
{
    for (int i = 0; i < 5; ++i)
        routeList[i] = -1;
    U32 found = 0;
    auto dt = [](S32 r) { return s_state.s_aRoute[r].u32DateTime; };
    for (S32 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        if (U_NAV_TWR_u32RouteCount(&s_state.s_aRoute[r]) == 0 ||
            !T_NAV_bWaypointUsedInRoute(n, &s_state.s_aRoute[r]))
            continue;
        ++found;
        if (routeList[0] < 0)
        {
            routeList[0] = r;
            continue;
        }
        // A route no newer than the fourth cannot enter the sorted part. With dates 50, 40, 30,
        // 20, 10 in the cells, a route dated 15 stops here and replaces the 10 in the last cell.
        if (routeList[3] >= 0 && dt(r) <= dt(routeList[3]))
        {
            // The last cell keeps the newest of the routes behind the first four.
            if (routeList[4] < 0 || dt(r) > dt(routeList[4])) routeList[4] = r;
            continue;
        }
        int at = 0;
        // Passing over equal dates keeps the lower slot ahead of a later one with the same date.
        while (at < 4 && routeList[at] >= 0 && dt(routeList[at]) >= dt(r))
            ++at;
        // Shifting runs from the end so no cell is overwritten before it is copied. The old fifth
        // falls out and the old fourth takes its place, which is right as it is at least as new.
        for (int k = 4; k > at; --k)
            routeList[k] = routeList[k - 1];
        routeList[at] = r;
    }
    return std::min<U32>(found, 5);
}

namespace
{
// Finds the newest route, by date-time, whose first leg is waypoint n, or -1. Hidden routes and
// routes without legs are passed over, and of equal dates the lowest slot wins because only a
// strictly newer one replaces the best so far.
S32 LastRouteStartingAt(U32 n)
{
    if (n >= SLOTS) return -1;
    WidenSlotName(&s_state.s_aWaypoint[n]);
    S32 best = -1;
    for (S32 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        const ROUTE& route = s_state.s_aRoute[r];
        if ((route.u32CountWord & ROUTE_HIDE) || U_NAV_TWR_u32RouteCount(&route) == 0 ||
            route.anWaypoint[0] != n)
            continue;
        if (best < 0 || route.u32DateTime > s_state.s_aRoute[best].u32DateTime) best = r;
    }
    return best;
}
} // namespace

// Copies the name of the route found by LastRouteStartingAt. The caller's buffer must hold a full
// name field in the wide languages and 20 bytes otherwise; it is not touched when the result is
// FALSE.
BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U32 n, char* returnString)
{
    S32 r = LastRouteStartingAt(n);
    if (r < 0) return FALSE;
    if (IsWide())
        U_WSTRING_vw_strncpy(returnString, s_state.s_aRoute[r].sName, sizeof s_state.s_aRoute[r].sName,
                             FALSE);
    else
        std::strncpy(returnString, s_state.s_aRoute[r].sName, 20);
    return TRUE;
}

S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(S32 n)
{
    return n < 0 ? -1 : LastRouteStartingAt((U32)n);
}

// Copies nothing: the backup is already taken each time a route is stored, and taking it here
// would overwrite the last stored state with the edited one. The result says only whether n is a
// route slot.
BOOLEAN T_NAV_bStoreOldRoute(U32 n)
{
    return n < NAV_MAX_ROUTES ? TRUE : FALSE;
}

ROUTE* T_NAV_pGetOldRoute(U32 n)
{
    return n < NAV_MAX_ROUTES ? &s_state.s_RouteBackup[n] : nullptr;
}

// Tells whether the current route's temporary waypoints still match the waypoints of p. FALSE
// means that a difference was found; routes that cannot be compared give TRUE.
BOOLEAN T_NAV_bCheckCurrentRoute(ROUTE* p)
{
    const ROUTE* cur = T_NAV_pGetCurrentRoute();
    U32 c = Legs(cur);
    // The current route carries one leg more in front, so its leg i belongs to leg i - 1 of p: a
    // current route of 4 legs is compared only with a p of 3.
    if (c == 0 || U_NAV_TWR_u32RouteCount(p) != c - 1) return TRUE;
    for (U32 i = 1; i < c; ++i)
    {
        U16 s = cur->anWaypoint[i], t = p->anWaypoint[i - 1];
        if (s >= SLOTS || Kind(s) != NAV_SLOT_TEMPORARY) continue;
        WAYPOINT w = s_state.s_aWaypoint[s];
        // The kind is changed on a local copy, so that being temporary does not itself count as a
        // difference. All other bytes, including the remaining status bits, must agree.
        w.u8StatusByte = U_NAV_TWR_u8WithKind(w.u8StatusByte, NAV_SLOT_WAYPOINT);
        if (t >= SLOTS || std::memcmp(&w, &s_state.s_aWaypoint[t], sizeof w) != 0) return FALSE;
    }
    return TRUE;
}

// ---- route partitions -----------------------------------------------------------------------

U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared)
{
    auto isFree = [](S32 i) { return U_NAV_TWR_bRouteFree(&s_state.s_aRoute[i]); };
    S32 slot = -1;
    // Without a separator the whole table is open to both: shared routes take the lowest free slot
    // and the others the highest, and the partition limits are left alone.
    if (s_state.s_bDisableShareLockSeperator)
    {
        for (S32 i = 0; i < NAV_MAX_ROUTES && slot < 0; ++i)
        {
            S32 c = bNotShared ? NAV_MAX_ROUTES - 1 - i : i;
            if (isFree(c)) slot = c;
        }
        return slot < 0 ? NAV_NONE : (U16)slot;
    }
    // With the separator at 24, shared routes may use slots 0 to 23 and locked ones 25 to the
    // last. The end slot of each side is tried outside the loop, so it stays usable wherever the
    // separator lies.
    const S32 S = s_nSeperateRouteIndex;
    if (!bNotShared)
    {
        if (isFree(0))
            slot = 0;
        else
            for (S32 c = 1; c < NAV_MAX_ROUTES && c != S; ++c)
                if (isFree(c))
                {
                    slot = c;
                    break;
                }
        if (slot < 0) return NAV_NONE;
        // The limit moves as soon as a slot is found, before the caller has stored anything, so
        // this function is not a plain query. The limits only widen here;
        // T_NAV_vStatisticRouteStore counts them afresh from the table.
        s_state.s_nMaxShareRouteIndex = (S16)std::max<S32>(s_state.s_nMaxShareRouteIndex, slot);
    }
    else
    {
        if (isFree(NAV_MAX_ROUTES - 1))
            slot = NAV_MAX_ROUTES - 1;
        else
            for (S32 c = NAV_MAX_ROUTES - 2; c >= 0 && c != S; --c)
                if (isFree(c))
                {
                    slot = c;
                    break;
                }
        if (slot < 0) return NAV_NONE;
        s_state.s_nMinLockRouteIndex = (S16)std::min<S32>(s_state.s_nMinLockRouteIndex, slot);
    }
    // The separator goes midway between the limits, rounded down: shared up to 3 and locked from
    // 46 gives 49 / 2 = 24. Limits that meet or cross leave it where it was.
    if (s_state.s_nMinLockRouteIndex > s_state.s_nMaxShareRouteIndex)
        s_nSeperateRouteIndex = (S16)((s_state.s_nMinLockRouteIndex + s_state.s_nMaxShareRouteIndex) / 2);
    return (U16)slot;
}

S16 T_NAV_s16GetMaxShareRouteIndex(void)
{
    return s_state.s_nMaxShareRouteIndex;
}
S16 T_NAV_s16GetMinLockRouteIndex(void)
{
    return s_state.s_nMinLockRouteIndex;
}
S16 T_NAV_s16GetSeperateRouteIndex(void)
{
    return s_nSeperateRouteIndex;
}

namespace
{
bool ListedForDelete(U16 slot)
{
    return std::find(s_nCheckWptDelete, s_nCheckWptDelete + s_nCheckWptDelCount, slot) !=
           s_nCheckWptDelete + s_nCheckWptDelCount;
}
// Deletes the listed waypoints that no route uses any more and empties the list.
void ProcessReplacedWaypoints(void)
{
    for (U32 i = 0; i < s_nCheckWptDelCount; ++i)
    {
        U16 w = s_nCheckWptDelete[i];
        // A waypoint that some saved route still uses stays in the store. It leaves the list all
        // the same, as the whole list is emptied at the end.
        if (w >= SLOTS || T_NAV_bWaypointUsedInSavedRoute(w)) continue;
        T_NAV_NVRAM_vDeleteWaypoint(w, FALSE);
        std::memset(&s_state.s_aWaypoint[w], 0, sizeof(WAYPOINT));
        s_state.s_WaypointHashTable[w] = 0;
        // Called once slot and hash are cleared, so the current route is brought up to date
        // against a store in which the waypoint is gone.
        T_NAV_vUpdateCurrentRouteArray(w);
    }
    s_nCheckWptDelCount = 0;
}
} // namespace

// Makes a route's waypoints agree with the route's own share state: each leg of the other state is
// replaced by a copy carrying the right flag. The result goes to nNewIndex, or back to the same
// slot when that is NAV_NONE. The originals are only listed here, not deleted.
BOOLEAN T_NAV_bProcessRouteWaypoints(U16 nOldIndex, U16 nNewIndex)
{
    if (nOldIndex >= NAV_MAX_ROUTES) return FALSE;
    WidenRouteName(&s_state.s_aRoute[nOldIndex]);
    // All leg changes go into this copy. The table keeps the old route until every waypoint copy
    // exists, which is what lets the failure path simply return.
    ROUTE r = s_state.s_aRoute[nOldIndex];
    const bool locked = RouteNotShared(&r);
    bool changed = false;
    U16 copies[NAV_MAX_ROUTE_LEGS];
    U32 nCopies = 0;
    U16 replaced[NAV_MAX_ROUTE_LEGS];
    U32 count = U_NAV_TWR_u32RouteCount(&r);
    // The raw count is checked rather than cut to the limit, so a route whose count is out of
    // range keeps its legs unchanged.
    if (count >= 1 && count <= NAV_MAX_ROUTE_LEGS)
        for (U32 k = 0; k < count; ++k)
        {
            U16 leg = r.anWaypoint[k];
            if (!U_NAV_TWR_bIsWaypointId(leg)) continue;
            WidenSlotName(&s_state.s_aWaypoint[leg]);
            if (IsLocked(leg) == locked) continue;
            WAYPOINT copy = s_state.s_aWaypoint[leg];
            // Only the hide bit is carried over. The kind becomes a plain waypoint whatever it
            // was, and the share flag comes from the route, so the copy passes the test above on a
            // later run.
            copy.u8StatusByte =
                (U8)(NAV_SLOT_WAYPOINT | (s_state.s_aWaypoint[leg].u8StatusByte & NAV_STATUS_HIDE) |
                     (locked ? NAV_STATUS_NOT_SHARED : 0));
            U16 slot = T_NAV_u16WaypointAdd(&copy, FALSE, FALSE);
            if (slot == NAV_NONE)
            {
                // No room for a copy: the route stays as it was, without the copies made.
                for (U32 i = 0; i < nCopies; ++i)
                    (void)T_NAV_bDeleteWaypoint(copies[i], FALSE);
                return FALSE;
            }
            copies[nCopies] = slot;
            replaced[nCopies++] = leg;
            r.anWaypoint[k] = slot;
            changed = true;
        }
    // The originals are listed only now, after the last copy has succeeded; a run that fails
    // halfway leaves the list as it was.
    for (U32 i = 0; i < nCopies; ++i)
    {
        if (ListedForDelete(replaced[i])) continue;
        // A full list is worked off first, so no replaced waypoint is forgotten.
        if (s_nCheckWptDelCount == CHECK_WPT_DELETE_MAX) ProcessReplacedWaypoints();
        s_nCheckWptDelete[s_nCheckWptDelCount++] = replaced[i];
    }
    // An in-place run that replaced nothing ends here, which spares a file write for each route
    // that was already consistent.
    if (nNewIndex == NAV_NONE && !changed) return TRUE;
    NavLock lock;
    U16 slot = nNewIndex == NAV_NONE ? nOldIndex : nNewIndex;
    if (slot >= NAV_MAX_ROUTES) return FALSE;
    s_state.s_aRoute[slot] = r;
    if (!U_NAV_TWR_bRouteFree(&r))
    {
        T_NAV_NVRAM_vSaveRoute(&s_state.s_aRoute[slot], slot, FALSE);
        s_state.s_RouteBackup[slot] = s_state.s_aRoute[slot];
    }
    return TRUE;
}

// Moves a route towards its own end of the table: a locked one to the highest free slot above the
// shared limit, a shared one to the lowest free slot below the locked limit. Returns the new slot,
// or NAV_NONE with the route still in its old place. The limits are left for the caller to adjust.
U16 T_NAV_u16MoveRoute(U16 nOldIndex)
{
    if (nOldIndex >= NAV_MAX_ROUTES) return NAV_NONE;
    WidenRouteName(&s_state.s_aRoute[nOldIndex]);
    // Held across the whole move. T_NAV_bProcessRouteWaypoints takes RES_NAV_DATA again inside it,
    // so this relies on the same task being able to nest the lock.
    NavLock lock;
    S32 target = -1;
    if (RouteNotShared(&s_state.s_aRoute[nOldIndex]))
    {
        for (S32 c = NAV_MAX_ROUTES - 1; c >= s_state.s_nMaxShareRouteIndex + 1 && c >= 0; --c)
            if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[c]))
            {
                target = c;
                break;
            }
    }
    else if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[0]))
        target = 0;
    else
        for (S32 c = 1; c <= std::min<S32>(s_state.s_nMinLockRouteIndex - 1, NAV_MAX_ROUTES - 1); ++c)
            if (U_NAV_TWR_bRouteFree(&s_state.s_aRoute[c]))
            {
                target = c;
                break;
            }
    if (target < 0 || target == nOldIndex) return NAV_NONE;
    // The new slot is written before the old one is cleared, so when no room is left for the
    // waypoint copies the route is not lost.
    if (!T_NAV_bProcessRouteWaypoints(nOldIndex, (U16)target)) return NAV_NONE;
    T_NAV_NVRAM_vDeleteRoute(nOldIndex, FALSE);
    std::memset(&s_state.s_RouteBackup[nOldIndex], 0, sizeof(ROUTE));
    std::memset(&s_state.s_aRoute[nOldIndex], 0, sizeof(ROUTE));
    return (U16)target;
}

// Counts the route partitions afresh. With bOnlyStatistic FALSE it also moves routes until the
// locked ones lie above the shared ones, then gives routes waypoints of their own share state and
// deletes the originals no longer used.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic)
{
    s_state.s_nMaxShareRouteIndex = s_state.s_nMinLockRouteIndex = s_nSeperateRouteIndex = -1;
    constexpr U32 RING = 12;
    std::vector<U16> locked;
    U16 ring[RING];
    std::fill(ring, ring + RING, NAV_NONE);
    U32 ringWrite = 0;
    if (!bOnlyStatistic) s_nCheckWptDelCount = 0;
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        const ROUTE& r = s_state.s_aRoute[i];
        U32 n = U_NAV_TWR_u32RouteCount(&r);
        // A route counts as used with a valid number of legs, or with none but a date. One with a
        // count beyond the limit is passed over and affects neither limit.
        if (!((n >= 1 && n <= NAV_MAX_ROUTE_LEGS) || (n == 0 && r.u32DateTime != 0))) continue;
        if (RouteNotShared(&r))
        {
            // Slots are visited upwards, so the first locked route found gives the lower limit,
            // while for shared routes the last one found stands as the upper limit.
            if (s_state.s_nMinLockRouteIndex < 0) s_state.s_nMinLockRouteIndex = (S16)i;
            locked.push_back(i);
        }
        else
        {
            s_state.s_nMaxShareRouteIndex = (S16)i;
            // The ring keeps the slots of the last 12 shared routes, the highest ones, since these
            // are the first that must move down when the partitions overlap.
            ring[ringWrite] = i;
            ringWrite = (ringWrite + 1) % RING;
        }
    }
    if (s_state.s_nMinLockRouteIndex < 0) s_state.s_nMinLockRouteIndex = NAV_MAX_ROUTES - 1;
    if (!bOnlyStatistic)
    {
        size_t next = 0;
        U32 ringRead = ringWrite;
        bool lastOk = false, movedLocked = false;
        U16 lastTarget = NAV_NONE;
        // Runs until at least two slots lie between the partitions: with the highest shared route
        // in 10, a lowest locked one in 12 still goes on and one in 13 ends it.
        while (s_state.s_nMinLockRouteIndex <= s_state.s_nMaxShareRouteIndex + 2)
        {
            if (s_state.s_nMaxShareRouteIndex == -1 || next >= locked.size()) break;
            if (s_state.s_nMinLockRouteIndex > 50 || s_state.s_nMaxShareRouteIndex > 50)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                break;
            }
            // The lowest locked route is tried first because it sets the limit; once it has moved
            // up, the next one in the list becomes the lowest.
            U16 t = T_NAV_u16MoveRoute(locked[next]);
            if (t != NAV_NONE)
            {
                lastOk = movedLocked = true;
                lastTarget = t;
                ++next;
                if (next < locked.size()) s_state.s_nMinLockRouteIndex = (S16)locked[next];
                continue;
            }
            lastOk = false;
            // Reached when the locked route found no place: the highest shared route is to move
            // down instead. Adding RING - 1 steps back one cell without the unsigned index going
            // below 0.
            ringRead = (ringRead + RING - 1) % RING;
            if (ringRead == 0)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                return;
            }
            if (ring[ringRead] == NAV_NONE)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                break;
            }
            U16 m = T_NAV_u16MoveRoute(ring[ringRead]);
            if (m == NAV_NONE)
            {
                T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
                return;
            }
            lastOk = true;
            lastTarget = m;
            U16 before = ring[(ringRead + RING - 1) % RING];
            s_state.s_nMaxShareRouteIndex = before == NAV_NONE ? -1 : (S16)before;
        }
        if (lastOk && movedLocked) s_state.s_nMinLockRouteIndex = (S16)lastTarget;
        // NAV_NONE leaves each route in its slot and only exchanges waypoints. A route for which
        // there is no room for copies stays as it was, and the pass goes on with the next.
        for (S32 slot = std::max<S32>(s_state.s_nMaxShareRouteIndex, 0); slot < NAV_MAX_ROUTES; ++slot)
            (void)T_NAV_bProcessRouteWaypoints((U16)slot, NAV_NONE);
        // Done after the pass over the routes, because one waypoint may serve several routes and
        // can go only when the last of them has its copy.
        ProcessReplacedWaypoints();
    }
    // Shared up to 9 and locked from 40 gives 49 / 2 = 24. If the partitions still overlap the
    // separator stays at -1, and T_NAV_u16FindAvailableRoute then searches the table without a
    // border.
    if (s_state.s_nMaxShareRouteIndex <= s_state.s_nMinLockRouteIndex)
        s_nSeperateRouteIndex = (S16)((s_state.s_nMaxShareRouteIndex + s_state.s_nMinLockRouteIndex) / 2);
}
