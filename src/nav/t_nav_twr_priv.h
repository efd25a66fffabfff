// What the waypoint, route and track store's files share and nobody else sees: the slot store's
// state and its small helpers.
#pragma once
#include "nav/t_nav_twr.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_types.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/u_crc16.h"
#include "zuriderev/gp_navig.h"
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace nav_twr
{
struct NavLock
{
    NavLock() { (void)L_MUTEX_LockWait(RES_NAV_DATA); }
    ~NavLock() { (void)L_MUTEX_Unlock(RES_NAV_DATA); }
    NavLock(const NavLock&) = delete;
    NavLock& operator=(const NavLock&) = delete;
};

constexpr U16 SLOTS = NAV_MAX_WAYPOINT_SLOTS;
constexpr U16 LAST_SLOT = SLOTS - 1;
constexpr S32 WAYPOINT_GAP = 6;
constexpr S32 WORLD_MM = 40076600, HALF_WORLD_WRAP = 20038301;
// The store's shared state (defined once, in t_nav_twr.cpp), guarded by RES_NAV_DATA. The
// store's calls write it on whichever task makes them: the navigation task (its start-up scan
// too), the menu task's actions, the edit dialogs, the waypoint manager and the card and PC-link
// transfers.
struct NAV_TWR_STATE
{
    // The saved tracks' headers.
    TRACK_HEADER s_asTrackHeader[NAV_MAX_TRACKS] = {};

    // The waypoint slots (waypoints and group slots), each slot's CRC-16 and the scan limit:
    // one past the highest slot ever used.
    WAYPOINT s_aWaypoint[SLOTS] = {};
    U16 s_WaypointHashTable[SLOTS] = {};
    S32 s_nMaxUsedWaypointIndex = 0;
    // A batch of adds or deletes is running: the declutter rescan waits for its end.
    BOOLEAN s_bMultiWaypointAddDelete = FALSE;
    // A new waypoint also becomes the last waypoint (CLWC) on every model.
    S32 s_bTemporarilyEnableCLWCUpdateForAllModels = 0;

    // The routes, and the routes as last stored (T_NAV_pGetOldRoute).
    ROUTE s_aRoute[NAV_MAX_ROUTES] = {};
    ROUTE s_RouteBackup[NAV_MAX_ROUTES] = {};

    // The share and lock partitions of the waypoint slots: shared up to the first index, locked
    // from the second, the separator between; the separator's upkeep can be switched off.
    S32 s_nMaxShareWaypointIndex = -1;
    S32 s_nMinLockWaypointIndex = LAST_SLOT;
    S32 s_nSeperateWaypointIndex = -1;
    BOOLEAN s_bDisableShareLockSeperator = FALSE;

    // The share and lock partitions of the routes.
    S16 s_nMaxShareRouteIndex = -1;
    S16 s_nMinLockRouteIndex = NAV_MAX_ROUTES - 1;
};
extern NAV_TWR_STATE s_state;
inline U8 Kind(U32 n)
{
    return U_NAV_TWR_u8Kind(s_state.s_aWaypoint[n].u8StatusByte);
}
// Kinds 1 to 3: one comparison, as whole-table passes ask it of every slot.
static_assert(NAV_SLOT_TEMPORARY == NAV_SLOT_WAYPOINT + 1 && NAV_SLOT_MOB == NAV_SLOT_WAYPOINT + 2);
inline bool IsWaypointKind(U8 k)
{
    return (U8)(k - NAV_SLOT_WAYPOINT) <= NAV_SLOT_MOB - NAV_SLOT_WAYPOINT;
}
inline bool IsSavedKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB;
}
inline bool IsLocked(U32 n)
{
    return U_NAV_TWR_bNotShared(s_state.s_aWaypoint[n].u8StatusByte);
}
inline bool IsWide()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}
// Name order; in the wide languages the UTF-16 names are compared as such.
inline int NameOrder(const char* a, const char* b, U32 len)
{
    if (IsWide()) return U_WSTRING_s32w_strncmp(a, b, len);
    return std::strncmp(a, b, len);
}
// Names of kinds other than 0 and 17 are widened in place, bounded to their 12 bytes.
inline void WidenSlotName(WAYPOINT* w)
{
    U8 k = U_NAV_TWR_u8Kind(w->u8StatusByte);
    if (k != NAV_SLOT_FREE && k != NAV_SLOT_GROUP_BODY)
        U_WSTRING_vReplaceNarrowWithWide(w->sName, sizeof w->sName);
}
inline void WidenRouteName(ROUTE* r)
{
    U_WSTRING_vReplaceNarrowWithWide(r->sName, sizeof r->sName);
}

inline U16 Crc(const WAYPOINT* p)
{
    U16 crc = 0;
    U_CRC16_vCrc16(&crc, (const U8*)p, sizeof *p, TRUE);
    return crc;
}
inline void RefreshHash(U32 n)
{
    s_state.s_WaypointHashTable[n] = Crc(&s_state.s_aWaypoint[n]);
}

inline bool FetchU32(const char* id4, U32* v)
{
    FOURCHARID id = FOURCHARID(id4[0], id4[1], id4[2], id4[3]);
    return H_DATABASE_bFetchU32(id, v, nullptr, nullptr) != FALSE;
}
inline bool ItemIs(const char* id4, U32 n)
{
    U32 v = 0;
    return FetchU32(id4, &v) && v == n;
}
// The creation time of a new item: the fix's date-time, or the system clock (set from the
// fixes) while the fix's time has lapsed, as in a gap in the fixes; the collection drops an
// item dated 0. 0 while no fix has given a time.
inline U32 IdtmNow(void)
{
    U32 v = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &v, &valid, nullptr)) return 0;
    return valid ? v : (U32)L_CLOCK_tCalendarTime();
}
inline S32 FetchSwid(void)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr)) return 0;
    return v;
}
inline void WriteSwid(S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), v, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
}
inline void WriteClwc(U32 slot)
{
    if (s_state.s_bTemporarilyEnableCLWCUpdateForAllModels)
        (void)H_DATABASE_bUpdateValueU32(FCID("CLWC"), slot, P_NORMAL);
}

inline S64 WrapDx(S64 dx)
{
    if (dx >= HALF_WORLD_WRAP) return dx - WORLD_MM;
    if (dx <= -HALF_WORLD_WRAP) return dx + WORLD_MM;
    return dx;
}

void RaiseScanLimit(U32 n);
// The boat in Mercator metres; FALSE (and zero) when either item is missing.
bool BoatPoint(POINT* pt);
// Nautical miles from the boat (at boatPos / boat) to pt; -1 when it cannot be computed.
double DistanceNM(const POINT& boat, const POSITION& boatPos, const POINT& pt);

// Group slots (t_nav_twr_groups.cpp).
WAYPOINT* SpaceSlot(NAV_DATA_SPACE* pData, U32 n);
ROUTE* SpaceRouteAt(NAV_DATA_SPACE* pData, U32 n);
S32 FindRoot(const WAYPOINT* slots, U32 count);
bool RouteContentEqual(const ROUTE& a, const ROUTE& b);

// Routes (t_nav_twr_routes.cpp).
bool RouteNotShared(const ROUTE* p);
U32 Legs(const ROUTE* p);
// Stores a route into slot n: a route with legs or a date-time is written and copied; an
// empty one frees the slot and its file goes with it.
void StoreRoute(U32 n, const ROUTE* p, BOOLEAN bOverridePointOfSale);

// Declutter tables (t_nav_twr_lists.cpp).
void DeclutterRescan(bool right, bool left); // the panes' tables afresh
void DeclutterRescanBoth(void);
void DeclutterAddSlot(U32 n);

// Room for a shared item from slot lo up to hi (inclusive): the lowest free slot, else -1.
inline S32 LowestFree(S32 lo, S32 hi)
{
    for (S32 i = std::max(lo, 0); i <= hi && i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}
inline S32 HighestFree(S32 hi, S32 lo)
{
    for (S32 i = std::min<S32>(hi, LAST_SLOT); i >= lo && i >= 0; --i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}
} // namespace nav_twr

// The module's files use these names as their own.
using namespace nav_twr;
