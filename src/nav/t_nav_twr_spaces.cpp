// The store's data spaces and the card-import buffer.
#include "nav/t_nav_twr_priv.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_utils.h"
#include "system/language.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
// ---- data spaces and the card-import buffer -------------------------------------------------

namespace
{
// The one data space kept here. The structure itself lasts, but its tables are on the heap and are
// null until T_NAV_vInitializeNavDataBuffer has succeeded.
NAV_DATA_SPACE s_SelectNavDataSpace = {};
WAYPOINT* s_pImportWaypoints = nullptr;
ROUTE* s_pImportRoutes = nullptr;
TRACK_HEADER* s_pImportTracks = nullptr;
// Also the slot the next waypoint or group from the card is written to; its owner moves it on
// through T_NAV_TWR_vSetMaxUsedWaypointIndexMMC.
S32 s_nMaxUsedWaypointIndexMMC = 0;

// Returns a table of zero bytes, in which every entry reads as free, or null without memory. No
// constructor runs, so T must be plain data.
template <class T> T* Zeroed(U32 count)
{
    T* p = (T*)H_MEMORY_pvMalloc(count * sizeof(T));
    if (p) std::memset(p, 0, count * sizeof(T));
    return p;
}
// Takes the pointer by reference and sets it to null, so releasing twice does nothing and the null
// tests elsewhere hold.
template <class T> void Release(T*& p)
{
    if (p) H_MEMORY_vFree(p);
    p = nullptr;
}

// The language rules of a name added to a space: only a name still in 8-bit form is
// widened, and never past its field.
void SpaceName(char* name, U32 size)
{
    const int lang = nCurrentLanguage();
    if (lang == 22)
        U_WSTRING_vReplaceNarrowWithWide(name, size);
    else if (lang >= 23 && lang <= 25)
    {
        // The bytes go through U8 because a signed char of 0xFD would spread its sign over the
        // upper byte. A name starting with "AB" gives 0x4142 and is widened; the 0xFD 0xFF written
        // in front gives 0xFDFF, so a second pass leaves it alone.
        U16 first = (U16)(((U8)name[0] << 8) | (U8)name[1]);
        if (first < 0xFDD0 || first > 0xFDFF)
        {
            // The widened text is written over its own source, so the narrow name is set aside
            // first. The two extra zero bytes end it even when it fills the field.
            char copy[sizeof(WAYPOINT::sName) + 2] = {};
            std::memcpy(copy, name, std::min<U32>(size, sizeof(WAYPOINT::sName)));
            std::memset(name, 0, size);
            name[0] = (char)0xFD;
            name[1] = (char)0xFF;
            // Two bytes of the field are already taken by the mark, which leaves size - 2 for the
            // text.
            U_WSTRING_vAscii2Unicode(name + 2, copy, size - 2, TRUE);
        }
    }
    // The name always ends in a 16-bit zero inside its field; a name that filled the field loses
    // its last two bytes.
    name[size - 2] = name[size - 1] = 0;
}
} // namespace

void T_NAV_vInitializeNavDataBuffer(void)
{
    NAV_DATA_SPACE& s = s_SelectNavDataSpace;
    // Releasing the old tables first lets the function be called again without leaking. Pointers
    // into the earlier tables are invalid afterwards.
    T_NAV_vFreeNavDataBuffer();
    s.pTrackHeader = Zeroed<TRACK_HEADER>(NAV_MAX_TRACKS);
    s.pWaypoint = Zeroed<WAYPOINT>(SLOTS);
    s.pRoute = Zeroed<ROUTE>(NAV_MAX_ROUTES);
    // All three tables or none: a partly built space is taken down again, so no caller meets one
    // with waypoints but no routes.
    if (!s.pTrackHeader || !s.pWaypoint || !s.pRoute)
    {
        log_me("NAVSPACE: no memory for the data space");
        T_NAV_vFreeNavDataBuffer();
        return;
    }
    // The counts are set last, so a count above 0 means its table exists.
    s.u16WaypointCount = SLOTS;
    s.u16RouteCount = NAV_MAX_ROUTES;
    s.u16TrackCount = NAV_MAX_TRACKS;
}

void T_NAV_vFreeNavDataBuffer(void)
{
    NAV_DATA_SPACE& s = s_SelectNavDataSpace;
    Release(s.pTrackHeader);
    Release(s.pWaypoint);
    Release(s.pRoute);
    s.u16WaypointCount = s.u16RouteCount = s.u16TrackCount = 0;
}

NAV_DATA_SPACE* T_NAV_nGetSelectNavDataSpace(void)
{
    return &s_SelectNavDataSpace;
}

void T_NAV_vInitializeImportingBuffer(void)
{
    // Starts each import from empty tables and write position 0. If one allocation fails all three
    // are released, and the waypoint and route adds then answer NAV_NONE.
    T_NAV_vFreeImportingBuffer();
    s_pImportTracks = Zeroed<TRACK_HEADER>(NAV_MAX_TRACKS);
    s_pImportWaypoints = Zeroed<WAYPOINT>(SLOTS);
    s_pImportRoutes = Zeroed<ROUTE>(NAV_MAX_ROUTES);
    if (!s_pImportTracks || !s_pImportWaypoints || !s_pImportRoutes)
    {
        log_me("NAVSPACE: no memory for the import buffer");
        T_NAV_vFreeImportingBuffer();
    }
}

void T_NAV_vFreeImportingBuffer(void)
{
    s_nMaxUsedWaypointIndexMMC = 0;
    Release(s_pImportTracks);
    Release(s_pImportWaypoints);
    Release(s_pImportRoutes);
}

void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 n)
{
    // Taken as given, without a range check; T_NAV_u16WaypointAddFromMMC refuses a position
    // outside the table when it comes to write.
    s_nMaxUsedWaypointIndexMMC = n;
}
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void)
{
    return s_nMaxUsedWaypointIndexMMC;
}

WAYPOINT* T_NAV_pGetWaypointEX(NAV_DATA_SPACE* pData, U32 n)
{
    // Throughout the EX calls a null space stands for the live store, so the same caller code
    // serves both.
    if (!pData) return T_NAV_pGetWaypoint(n);
    return SpaceSlot(pData, n);
}

U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport)
{
    if (!pData) return T_NAV_u16WaypointAdd(p, bImport, FALSE);
    // Only the waypoint kinds are accepted; a group slot is turned away with NAV_NONE, as is a
    // space without tables.
    if (!IsWaypointKind(U_NAV_TWR_u8Kind(p->u8StatusByte)) || !pData->pWaypoint) return NAV_NONE;
    for (U16 i = 0; i < SLOTS; ++i)
        if (U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte) == NAV_SLOT_FREE)
        {
            WAYPOINT& w = pData->pWaypoint[i];
            w = *p;
            // An imported name is kept byte for byte; only names added locally are brought into
            // the wide form.
            if (!bImport && IsWide()) SpaceName(w.sName, sizeof w.sName);
            return i;
        }
    // The scan runs only when the table is full. The call still answers NAV_NONE, so a slot it may
    // free serves the next add.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    return NAV_NONE;
}

U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddEX(pData, p, bImport);
}

BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale)
{
    if (!pData) return T_NAV_bDeleteWaypoint(n, bOverridePointOfSale);
    WAYPOINT* w = SpaceSlot(pData, n);
    if (w && U_NAV_TWR_u8Kind(w->u8StatusByte) != NAV_SLOT_FREE) std::memset(w, 0, sizeof *w);
    return FALSE;
}

BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE* pData)
{
    if (!pData) return T_NAV_bWaypointsExist();
    if (!pData->pWaypoint) return FALSE;
    // Group slots do not count, so a space that holds nothing but groups is reported as having no
    // waypoints.
    for (U16 i = 0; i < SLOTS; ++i)
        if (IsWaypointKind(U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte))) return TRUE;
    return FALSE;
}

U16 T_NAV_TWR_u16FindWaypointEX(NAV_DATA_SPACE* pData, WAYPOINT* p)
{
    if (!pData) return T_NAV_GROUP_u16FindWaypoint(p);
    // Temporary waypoints are left out of the search, so a match is a saved waypoint or a MOB. The
    // lowest matching slot is returned.
    for (U16 i = 0; i < pData->u16WaypointCount && i < SLOTS && pData->pWaypoint; ++i)
        if (IsSavedKind(U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte)) &&
            T_NAV_bWaypointCompare(&pData->pWaypoint[i], p))
            return i;
    return NAV_NONE;
}

WAYPOINT* T_NAV_pGetWaypointFromMMC(U32 n)
{
    return (n < SLOTS && s_pImportWaypoints) ? &s_pImportWaypoints[n] : nullptr;
}

WAYPOINT* T_NAV_pGetWaypointDataSpaceOnMMC(void)
{
    return s_pImportWaypoints;
}

U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    (void)bImport;
    if (!s_pImportWaypoints || s_nMaxUsedWaypointIndexMMC < 0 || s_nMaxUsedWaypointIndexMMC >= SLOTS)
        return NAV_NONE;
    // The position is not advanced, so the caller must raise it after each add or the next one
    // overwrites this slot. The group calls below write through the same position.
    s_pImportWaypoints[s_nMaxUsedWaypointIndexMMC] = *p;
    return (U16)s_nMaxUsedWaypointIndexMMC;
}
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}
U16 T_NAV_u16GroupAddFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}
U16 T_NAV_nAddGroupFromMMC(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAddFromMMC(p, bImport);
}

U16 T_NAV_u16ReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport)
{
    (void)bImport;
    U8 k = U_NAV_TWR_u8Kind(p->u8StatusByte);
    if ((k != NAV_SLOT_GROUP_HEADER && k != NAV_SLOT_GROUP_BODY) || !s_pImportWaypoints) return NAV_NONE;
    // The root goes to slot 0 and the write position to at least 1, so the next add cannot
    // overwrite it; a position already at 5 stays there. The returned 0 is the slot, not a
    // failure.
    s_pImportWaypoints[0] = *p;
    s_nMaxUsedWaypointIndexMMC = std::max<S32>(s_nMaxUsedWaypointIndexMMC, 1);
    return 0;
}
U16 T_NAV_nReplaceRootGroup(WAYPOINT* p, BOOLEAN bImport)
{
    return T_NAV_u16ReplaceRootGroup(p, bImport);
}

GROUP_SLOT* T_NAV_pGetGroupSlotFromMMC(U16 id)
{
    if (!s_pImportWaypoints) return nullptr;
    const U16 slot = U_NAV_TWR_u16GroupSlot(id); // 0xCFFF: the root's locked body, slot 2999
    // The slot is viewed as a group only when its kind says so, since waypoints and groups share
    // one table and the cast below checks nothing. The range is tested first because id may name a
    // slot past the table.
    if (slot >= SLOTS || !U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(s_pImportWaypoints[slot].u8StatusByte)))
        return nullptr;
    return (GROUP_SLOT*)&s_pImportWaypoints[slot];
}

GROUP_HEADER* T_NAV_pGetRootSlotFromMMC(void)
{
    // The root is looked for in the whole table instead of being taken from slot 0.
    S32 i = FindRoot(s_pImportWaypoints, SLOTS);
    return i < 0 ? nullptr : (GROUP_HEADER*)&s_pImportWaypoints[i];
}

ROUTE* T_NAV_pGetRouteEX(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData) return T_NAV_pGetRoute(n);
    return SpaceRouteAt(pData, n);
}

BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN b)
{
    if (!pData) return T_NAV_bDeleteRoute(n, b);
    ROUTE* r = SpaceRouteAt(pData, n);
    if (!r || U_NAV_TWR_bRouteFree(r)) return FALSE;
    // Clears the entry in memory only; no file, backup or partition limit belongs to a data space.
    // TRUE means that a used route was removed.
    std::memset(r, 0, sizeof *r);
    return TRUE;
}

U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared)
{
    if (!pData) return T_NAV_u16FindAvailableRoute(bNotShared);
    if (!pData->pRoute) return NAV_NONE;
    // A full table is given one garbage collection and searched a second time, after which
    // NAV_NONE is final. A space has no partitions, so bNotShared matters only for the live store.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
            if (U_NAV_TWR_bRouteFree(&pData->pRoute[i])) return i;
        if (pass == 0)
            T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    }
    return NAV_NONE;
}

U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE* pData, ROUTE* p)
{
    if (!pData) return T_NAV_u16RouteAdd(p);
    U16 slot = T_NAV_u16FindAvailableRouteEX(pData, RouteNotShared(p));
    if (slot == NAV_NONE) return NAV_NONE;
    // The table needs no null test here: a space without one has already been answered with
    // NAV_NONE by the search. Unlike in T_NAV_u16RouteAdd, a missing date is not filled in.
    ROUTE& r = pData->pRoute[slot];
    r = *p;
    if (IsWide())
    {
        // Only a name still in 8-bit form is widened, within its field.
        U_WSTRING_vReplaceNarrowWithWide(r.sName, sizeof r.sName);
        r.sName[sizeof r.sName - 2] = r.sName[sizeof r.sName - 1] = 0;
    }
    return slot;
}

U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE* pData, ROUTE* p)
{
    // Only the live store's add updates CLRT; a route added to a data space does not become the
    // last saved route.
    if (!pData) return T_NAV_nAddRoute(p);
    return T_NAV_u16RouteAddEX(pData, p);
}

void T_NAV_vRouteStoreEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b)
{
    // The result of a failed add can be passed straight in and is ignored. In a data space storing
    // is a plain copy, so this call and T_NAV_vSaveRouteEX differ only for the live store.
    if (n == NAV_NONE) return;
    if (!pData)
        T_NAV_vRouteStore(n, p, b, FALSE);
    else if (ROUTE* r = SpaceRouteAt(pData, n))
        *r = *p;
}

void T_NAV_vSaveRouteEX(NAV_DATA_SPACE* pData, U32 n, ROUTE* p, BOOLEAN b)
{
    if (n == NAV_NONE) return;
    if (!pData)
        (void)T_NAV_bSaveRoute(n, p, b);
    else if (ROUTE* r = SpaceRouteAt(pData, n))
        *r = *p;
}

ROUTE* T_NAV_pGetRouteFromMMC(U32 n)
{
    return (n < NAV_MAX_ROUTES && s_pImportRoutes) ? &s_pImportRoutes[n] : nullptr;
}

U16 T_NAV_u16FindAvailableRouteFromMMC(void)
{
    // The null test sits in the loop condition, so without an import buffer the loop does not
    // start and the answer is NAV_NONE.
    for (U16 i = 0; s_pImportRoutes && i < NAV_MAX_ROUTES; ++i)
        if (U_NAV_TWR_bRouteFree(&s_pImportRoutes[i])) return i;
    return NAV_NONE;
}

void T_NAV_vSaveRouteFromMMC(U32 n, ROUTE* p, BOOLEAN b)
{
    (void)b;
    if (n < NAV_MAX_ROUTES && s_pImportRoutes) s_pImportRoutes[n] = *p;
}

TRACK_HEADER* T_NAV_pGetTrackHeaderFromMMC(U32 n)
{
    return (n < NAV_MAX_TRACKS && s_pImportTracks) ? &s_pImportTracks[n] : nullptr;
}

U16 T_NAV_nAddTrackFromMMC(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale)
{
    (void)sName;
    (void)bOverridePointOfSale;
    NavLock lock;
    // A header with no points marks a free cell, so a track whose count is 0 would leave its cell
    // free for the next add.
    for (U16 i = 0; s_pImportTracks && i < NAV_MAX_TRACKS; ++i)
        if (s_pImportTracks[i].u16Count == 0)
        {
            // The date is written into the caller's track, which keeps it after the call. Only the
            // header is stored; the points stay with the caller.
            pTrack->sHeader.u32DateTime = u32DateTime;
            s_pImportTracks[i] = pTrack->sHeader;
            return i;
        }
    return NAV_NONE;
}
