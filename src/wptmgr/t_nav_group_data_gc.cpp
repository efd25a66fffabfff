// The group tree's garbage collection: the live pass (repair, duplicate merge, deletion of what
// no group reaches), the pass over a data space, and the integrity check of a space.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "lsvc/h_memory.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr U32 CHECK_BUFFER_SIZE = 3100; // marks: 3000 slots, 50 routes, 50 tracks
constexpr U32 ROUTE_MARKS = 3000, TRACK_MARKS = 3050;

U8* s_pCheckBuffer = nullptr; // marks while a live pass runs (null otherwise)
bool s_bForceBreakLink = false;

// One pass's walk: marks what the tree reaches and drops the links that repeat, loop or name
// nothing; a chain met twice is cut in memory and the pass runs again.
struct LiveMarks
{
    WALK_STEP Enter(WalkFrame& f)
    {
        GROUP_HEADER h;
        if (!grp_bFetchHeader(nullptr, f.group, &h)) return WALK_SKIP;
        s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(f.group)] = 1;
        f.body = h.u16FirstBodyIndex;
        // The first body is recorded too: a chain leading back to it is cut behind its last
        // body, not behind the first, which would lose every later body with its items.
        if (U_NAV_TWR_u16GroupSlot(f.body) != NAV_NONE) (void)g_GroupBodyVisited.add(f.body);
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        if (!grp_bFetchBody(nullptr, f.body, &f.data)) return WALK_SKIP;
        s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(f.body)] = 1;
        return f.data.u16NextIndex == f.body ? WALK_SKIP : WALK_GO; // a body linking itself ends
    }
    WALK_STEP Cell(WalkFrame& f, U16& cell)
    {
        bool drop = false;
        WALK_STEP step = WALK_SKIP;
        if (U_NAV_TWR_bIsGroupId(cell))
        {
            if (grp_u8SlotKind(nullptr, cell & 0x3FFF) == NAV_SLOT_GROUP_HEADER &&
                g_GroupHeaderVisited.add(cell))
                step = WALK_GO;
            else
                drop = true; // a repeated link, a loop, or no group
        }
        else if (U_NAV_TWR_bIsWaypointId(cell))
        {
            const WAYPOINT* w = T_NAV_pGetWaypoint(cell);
            drop = U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_FREE || w->u32DateTime == 0;
            if (!drop) s_pCheckBuffer[cell] = 1;
        }
        else if (U_NAV_TWR_bIsRouteId(cell))
            drop = !MarkRoute(U_NAV_TWR_u16RouteIndex(cell));
        else if (U_NAV_TWR_bIsTrackIdOf(cell, T_NAV_GROUP_DATA_u16Getu7UnitID()))
            s_pCheckBuffer[TRACK_MARKS + (cell & 0x3F)] = 1;
        if (drop)
        {
            cell = NAV_NONE;
            f.changed = true;
        }
        return step;
    }
    U16 Next(WalkFrame& f)
    {
        if (f.changed) (void)grp_bStoreBody(nullptr, f.body, f.data);
        const U16 next = f.data.u16NextIndex;
        if (next == NAV_NONE) return NAV_NONE;
        if (!T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(nullptr, next))
        {
            T_NAV_pGetGroupSlot(f.body)->body.u16NextIndex = NAV_NONE;
            s_bForceBreakLink = true;
            return NAV_NONE;
        }
        return next;
    }
    void Leave(WalkFrame&) {}

    // FALSE when the link is to be dropped: no route, over 50 points or undated, or a point
    // in a free or group slot (the route itself stays marked then).
    static bool MarkRoute(U16 r)
    {
        const ROUTE* route = T_NAV_pGetRoute(r);
        const U32 n = U_NAV_TWR_u32RouteCount(route);
        if (U_NAV_TWR_bRouteFree(route) || n > NAV_MAX_ROUTE_LEGS || route->u32DateTime == 0) return false;
        s_pCheckBuffer[ROUTE_MARKS + r] = 1;
        for (U32 k = 0; k < n; ++k)
        {
            const U16 leg = route->anWaypoint[k];
            if (leg >= NAV_MAX_WAYPOINT_SLOTS) continue;
            const U8 kind = grp_u8SlotKind(nullptr, leg);
            if (kind == NAV_SLOT_FREE || U_NAV_TWR_bIsGroupKind(kind)) return false;
            s_pCheckBuffer[leg] = 1;
        }
        return true;
    }
};

void WalkGroup(U16 groupID)
{
    LiveMarks m;
    (void)grp_bWalkTree(groupID, 0, m);
}

// Rewrites the links of one group's chain from `first`: one link to origin, none to dup.
void MergeInChain(U16 first, bool bStopAtRootLocked, U16 origin, U16 dup)
{
    bool found = false;
    GroupIdSet seen;
    GROUP_BODY b;
    for (U16 body = first;
         U_NAV_TWR_u16GroupSlot(body) != NAV_NONE && seen.add(body) && grp_bFetchBody(nullptr, body, &b);
         body = b.u16NextIndex)
    {
        bool changed = false;
        for (U16& cell : b.u16Item)
        {
            if (cell != origin && cell != dup) continue;
            const U16 want = found ? NAV_NONE : origin;
            found = true;
            if (cell != want)
            {
                cell = want;
                changed = true;
            }
        }
        if (changed) (void)grp_bStoreBody(nullptr, body, b);
        if (bStopAtRootLocked && b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY) break;
    }
}

U8 SlotKind(U16 slot)
{
    return grp_u8SlotKind(nullptr, slot);
}

// One partition's merge of identical waypoints: the slots from `first` to `last` in steps of
// `step` (+1 or -1), each candidate compared with the slots after it in that order, as a pass
// over every later slot for each candidate would. Only slots of one CRC can be identical, so
// each candidate meets only the later slots of its own CRC, found in the slots sorted by it.
// A merge frees the duplicate and changes no other CRC: the order made first holds throughout.
template <class Candidate, class Same, class Merge>
void MergeDuplicates(S32 first, S32 last, S32 step, const U16* hash, Candidate candidate, Same same,
                     Merge merge)
{
    const S32 count = step > 0 ? last - first + 1 : first - last + 1;
    if (count <= 0) return;
    auto slotOf = [first, step](U32 rank) { return (U16)(first + (S32)rank * step); };
    std::vector<U32> order; // CRC << 16 | the slot's place in the pass; CRC 0 is no item
    std::vector<S32> at((size_t)count, -1);
    for (U32 rank = 0; rank < (U32)count; ++rank)
        if (const U16 h = hash[slotOf(rank)]) order.push_back((U32)h << 16 | rank);
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < order.size(); ++k)
        at[order[k] & 0xFFFF] = (S32)k;
    for (U32 rank = 0; rank < (U32)count; ++rank)
    {
        const U16 i = slotOf(rank);
        if (at[rank] < 0 || !candidate(i)) continue;
        const U32 h = order[(size_t)at[rank]] >> 16;
        for (size_t k = (size_t)at[rank] + 1; k < order.size() && order[k] >> 16 == h; ++k)
        {
            const U16 j = slotOf(order[k] & 0xFFFF);
            if (same(i, j)) merge(i, j);
        }
    }
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const S32 ms = T_NAV_s16GetMaxShareWaypointIndex(), ml = T_NAV_s16GetMinLockWaypointIndex();
    if (!bNotShared)
    {
        if (ms > 3000) return FALSE;
        for (S32 i = 0; i <= ms; ++i)
            if (SlotKind((U16)i) == NAV_SLOT_GROUP_HEADER)
                MergeInChain(T_NAV_pGetGroupSlot(U_NAV_TWR_u16GroupId((U16)i))->header.u16FirstBodyIndex,
                             true, originID, duplicateID);
    }
    else
    {
        if (ml > 3000 || ml < 0) return FALSE;
        MergeInChain(NAV_ID_ROOT_LOCKED_BODY, false, originID, duplicateID);
        for (S32 i = NAV_MAX_WAYPOINT_SLOTS - 2; i >= ml; --i)
            if (SlotKind((U16)i) == NAV_SLOT_GROUP_HEADER)
                MergeInChain(T_NAV_pGetGroupSlot(U_NAV_TWR_u16GroupId((U16)i))->header.u16FirstBodyIndex,
                             false, originID, duplicateID);
    }
    if (bItemType)
    {
        S32 lo = bNotShared ? T_NAV_s16GetMinLockRouteIndex() : 0;
        S32 hi = bNotShared ? NAV_MAX_ROUTES - 1 : T_NAV_s16GetMaxShareRouteIndex();
        if (hi > 50 || lo > 50) return FALSE;
        for (S32 r = std::max(lo, 0); r <= hi && r < NAV_MAX_ROUTES; ++r)
        {
            ROUTE route = *T_NAV_pGetRoute((U16)r);
            bool changed = false;
            for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(&route), NAV_MAX_ROUTE_LEGS); ++k)
                if (route.anWaypoint[k] == duplicateID)
                {
                    route.anWaypoint[k] = originID;
                    changed = true;
                }
            if (changed) (void)T_NAV_bSaveRoute((U16)r, &route, FALSE);
        }
        (void)T_NAV_bDeleteWaypoint(duplicateID, FALSE);
    }
    else
        (void)T_NAV_bDeleteRoute(U_NAV_TWR_u16RouteIndex(duplicateID), FALSE);
    return FALSE;
}

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID)
{
    if (groupID == NAV_NONE) return;
    if (s_pCheckBuffer)
    {
        WalkGroup(groupID); // a step of the running pass
        return;
    }
    if (groupID != T_NAV_GROUP_DATA_nGetRootGroup()) return;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_pCheckBuffer = (U8*)H_MEMORY_pvMalloc(CHECK_BUFFER_SIZE);
    if (!s_pCheckBuffer)
    {
        log_me("NAVGRP: no memory for the collection, nothing collected");
        return;
    }
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    std::memset(s_pCheckBuffer, 0, CHECK_BUFFER_SIZE);
    s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(groupID)] = 1;
    g_GroupHeaderVisited.clear();
    (void)g_GroupHeaderVisited.add(groupID);
    g_GroupBodyVisited.clear();
    (void)g_GroupBodyVisited.add(groupID);
    s_bForceBreakLink = false;
    WalkGroup(groupID);

    // The passes below read kinds of every slot: from the array where that widens no name.
    WAYPOINT* const table = T_NAV_pGetWaypointsIfNarrow();
    auto kindOf = [table](U16 i) { return table ? U_NAV_TWR_u8Kind(table[i].u8StatusByte) : SlotKind(i); };
    // Identical items of one partition become one, screened by the slot CRC-16 first.
    const U16* hash = T_NAV_TWR_pu16GetWaypointsHash();
    auto same = [&](U16 i, U16 j)
    {
        if (hash[j] != hash[i]) return false;
        const U8 k = kindOf(j);
        return k != NAV_SLOT_FREE && !U_NAV_TWR_bIsGroupKind(k) &&
               std::memcmp(T_NAV_pGetWaypoint(i), T_NAV_pGetWaypoint(j), sizeof(WAYPOINT)) == 0;
    };
    auto candidate = [&](U16 i)
    {
        return hash[i] != 0 && s_pCheckBuffer[i] && !U_NAV_TWR_bIsGroupKind(kindOf(i)) &&
               kindOf(i) != NAV_SLOT_FREE;
    };
    const S32 ms = T_NAV_s16GetMaxShareWaypointIndex(), ml = T_NAV_s16GetMinLockWaypointIndex();
    MergeDuplicates(0, std::min<S32>(ms, NAV_MAX_WAYPOINT_SLOTS - 1), 1, hash, candidate, same,
                    [](U16 i, U16 j) { (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, TRUE, i, j); });
    if (ml >= 0)
        MergeDuplicates(NAV_MAX_WAYPOINT_SLOTS - 2, ml, -1, hash, candidate, same,
                        [](U16 i, U16 j) { (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, TRUE, i, j); });
    auto routeExists = [](S32 r) { return !U_NAV_TWR_bRouteFree(T_NAV_pGetRoute((U16)r)); };
    auto routeSame = [](S32 a, S32 b)
    { return std::memcmp(T_NAV_pGetRoute((U16)a), T_NAV_pGetRoute((U16)b), sizeof(ROUTE)) == 0; };
    const S32 rms = T_NAV_s16GetMaxShareRouteIndex(), rml = T_NAV_s16GetMinLockRouteIndex();
    for (S32 i = 0; i <= rms && i < NAV_MAX_ROUTES; ++i)
        if (s_pCheckBuffer[ROUTE_MARKS + i] && routeExists(i))
            for (S32 j = i + 1; j <= rms && j < NAV_MAX_ROUTES; ++j)
                if (routeExists(j) && routeSame(i, j))
                    (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(
                        FALSE, FALSE, U_NAV_TWR_u16RouteId((U16)i), U_NAV_TWR_u16RouteId((U16)j));
    for (S32 i = NAV_MAX_ROUTES - 1; rml >= 0 && i >= rml; --i)
        if (s_pCheckBuffer[ROUTE_MARKS + i] && routeExists(i))
            for (S32 j = i - 1; j >= rml; --j)
                if (routeExists(j) && routeSame(i, j))
                    (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(
                        TRUE, FALSE, U_NAV_TWR_u16RouteId((U16)i), U_NAV_TWR_u16RouteId((U16)j));

    // What no group reaches goes; temporary waypoints stay.
    bool deleted = false;
    for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
        if (!s_pCheckBuffer[ROUTE_MARKS + r] && routeExists(r))
            deleted = T_NAV_bDeleteRoute(r, FALSE) || deleted;
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        const U8 k = kindOf(i);
        if (s_pCheckBuffer[i] || k == NAV_SLOT_FREE || k == NAV_SLOT_TEMPORARY) continue;
        // A group slot goes with its file, so no orphaned header is read back as a root.
        if (U_NAV_TWR_bIsGroupKind(k))
            T_NAV_vFreeGroupSlot(U_NAV_TWR_u16GroupId(i));
        else
            (void)T_NAV_bDeleteWaypoint(i, FALSE);
        deleted = true;
    }
    for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
        if (!s_pCheckBuffer[TRACK_MARKS + t] && T_NAV_pGetTrackHeader(t)->u16Count != 0)
        {
            T_NAV_vDeleteTrack(t, FALSE);
            deleted = true;
        }
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
    if (deleted) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
    H_MEMORY_vFree(s_pCheckBuffer);
    s_pCheckBuffer = nullptr;
    if (s_bForceBreakLink) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
}

// ---- the pass over a data space ---------------------------------------------------------------

namespace
{
// Marks everything the space's tree reaches from the root, each group once (a loop of groups
// ends). 0xCFFF is a chain link like any body id: behind it lies the root's locked part.
void MarkGroup(NAV_DATA_SPACE* pData, U16 rootId, U8* marks)
{
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    std::vector<U16> pending(1, rootId);
    // Groups walked already, apart from the marks (a waypoint id may mark a group's slot): a
    // group that links itself or the root is walked once.
    std::vector<bool> walked(NAV_MAX_WAYPOINT_SLOTS, false);
    while (!pending.empty())
    {
        const U16 id = pending.back();
        pending.pop_back();
        GROUP_HEADER gh;
        if (!grp_bFetchHeader(pData, id, &gh)) continue;
        const U16 slot = U_NAV_TWR_u16GroupSlot(id);
        if (walked[slot]) continue;
        walked[slot] = true;
        marks[slot] = 1;
        U16 bodyId = gh.u16FirstBodyIndex;
        GROUP_BODY body;
        for (U32 bodies = 0; U_NAV_TWR_u16GroupSlot(bodyId) != NAV_NONE && bodies < NAV_MAX_WAYPOINT_SLOTS &&
                             grp_bFetchBody(pData, bodyId, &body);
             ++bodies, bodyId = body.u16NextIndex)
        {
            marks[U_NAV_TWR_u16GroupSlot(bodyId)] = 1;
            if (body.u16NextIndex == bodyId) break;
            for (U16 cell : body.u16Item)
            {
                if (U_NAV_TWR_bIsGroupId(cell))
                    pending.push_back(cell);
                else if (U_NAV_TWR_bIsWaypointId(cell))
                    marks[cell] = 1;
                else if (U_NAV_TWR_bIsRouteId(cell))
                {
                    const U16 r = U_NAV_TWR_u16RouteIndex(cell);
                    const ROUTE* route = T_NAV_pGetRouteEX(pData, r);
                    if (!route) continue;
                    marks[ROUTE_MARKS + r] = 1;
                    const U32 legs = std::min<U32>(U_NAV_TWR_u32RouteCount(route), NAV_MAX_ROUTE_LEGS);
                    for (U32 k = 0; k < legs; ++k)
                        if (route->anWaypoint[k] < NAV_MAX_WAYPOINT_SLOTS) marks[route->anWaypoint[k]] = 1;
                }
                else if (U_NAV_TWR_bIsTrackIdOf(cell, unit))
                    marks[TRACK_MARKS + (cell & 0x3F)] = 1;
            }
        }
    }
}
} // namespace

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* pData, U16 groupID)
{
    if (!pData)
    {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
        return;
    }
    if (!pData->pWaypoint || groupID != T_NAV_GROUP_DATA_nGetRootGroup()) return;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    // Without its root group the space's tree reaches nothing; collecting it then would
    // empty the whole space.
    GROUP_HEADER root;
    if (!grp_bFetchHeader(pData, groupID, &root))
    {
        log_me("NAVGRP: the space has no root group 0x%04X, nothing collected", groupID);
        return;
    }
    U8* marks = (U8*)H_MEMORY_pvMalloc(CHECK_BUFFER_SIZE);
    if (!marks) return;
    std::memset(marks, 0, CHECK_BUFFER_SIZE);
    MarkGroup(pData, groupID, marks);
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        const WAYPOINT* w = T_NAV_pGetWaypointEX(pData, i);
        if (w && !marks[i] && w->u8StatusByte != 0) (void)T_NAV_bDeleteWaypointEX(pData, i, FALSE);
    }
    for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        const ROUTE* route = T_NAV_pGetRouteEX(pData, r);
        if (route && !marks[ROUTE_MARKS + r] && !U_NAV_TWR_bRouteFree(route))
            (void)T_NAV_bDeleteRouteEX(pData, r, FALSE);
    }
    for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
    {
        const TRACK_HEADER* track = T_NAV_pGetTrackHeaderEX(pData, t);
        if (track && !marks[TRACK_MARKS + t] && track->u16Count != 0) T_NAV_vDeleteTrackEX(pData, t, FALSE);
    }
    H_MEMORY_vFree(marks);
}

// ---- integrity check --------------------------------------------------------------------------

namespace
{
// Ends at the first defect (ok false).
struct Integrity
{
    NAV_DATA_SPACE* pData;
    bool ok = true;

    WALK_STEP Defect()
    {
        ok = false;
        return WALK_STOP;
    }
    bool IsWaypoint(U16 n) { return grp_bIsWaypointKind(grp_u8SlotKind(pData, n)); }
    WALK_STEP Enter(WalkFrame& f)
    {
        GROUP_HEADER h;
        if (!grp_bFetchHeader(pData, f.group, &h)) return Defect();
        f.body = h.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        if (!ok) return WALK_STOP; // a chain met twice
        if (!grp_bFetchBody(pData, f.body, &f.data)) return WALK_SKIP;
        return f.data.u16NextIndex == f.body ? Defect() : WALK_GO;
    }
    WALK_STEP Cell(WalkFrame&, U16& cell)
    {
        if (!ok) return WALK_STOP;
        if (U_NAV_TWR_bIsWaypointId(cell)) return IsWaypoint(cell) ? WALK_SKIP : Defect();
        if (U_NAV_TWR_bIsGroupId(cell))
        {
            GROUP_HEADER h;
            return grp_bFetchHeader(pData, cell, &h) && g_GroupHeaderVisited.add(cell) ? WALK_GO : Defect();
        }
        if (!U_NAV_TWR_bIsRouteId(cell)) return WALK_SKIP;
        const ROUTE* r = T_NAV_pGetRouteEX(pData, U_NAV_TWR_u16RouteIndex(cell));
        if (!r || U_NAV_TWR_u32RouteCount(r) > NAV_MAX_ROUTE_LEGS || r->u32DateTime == 0) return Defect();
        for (U32 k = 0; k < U_NAV_TWR_u32RouteCount(r); ++k)
            if (!IsWaypoint(r->anWaypoint[k])) return Defect();
        return WALK_SKIP;
    }
    U16 Next(WalkFrame& f)
    {
        const U16 next = f.data.u16NextIndex;
        if (next != NAV_NONE && !T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(pData, next))
        {
            ok = false;
            return NAV_NONE;
        }
        return next;
    }
    void Leave(WalkFrame&) {}
};
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE* pData, U16 groupID)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U16 root = pData ? T_NAV_vGetRootGroupIDEx(pData) : T_NAV_GROUP_DATA_nGetRootGroup();
    if (groupID == root)
    {
        if (root == NAV_NONE) return TRUE;
        g_GroupHeaderVisited.clear();
        (void)g_GroupHeaderVisited.add(root);
        g_GroupBodyVisited.clear();
        (void)g_GroupBodyVisited.add(root);
    }
    else if (groupID == NAV_NONE)
        return FALSE;
    Integrity check{pData};
    (void)grp_bWalkTree(groupID, 0, check);
    return check.ok ? TRUE : FALSE;
}
