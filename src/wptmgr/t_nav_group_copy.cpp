// Copies across the share/lock partition: a waypoint found or added in the other partition,
// a route with its waypoints, a whole group with everything below it, and the copier that
// linking into a group calls for an item of the other partition.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>

namespace
{
// Clears the partition bit before setting it from bLocked, so the old value never leaks through;
// kind, hide and other status bits stay as they were.
U8 WithPartition(U8 u8StatusByte, bool bLocked)
{
    return (U8)((u8StatusByte & ~NAV_STATUS_NOT_SHARED) | (bLocked ? NAV_STATUS_NOT_SHARED : 0));
}
bool RouteLocked(const ROUTE* r)
{
    return (r->u32CountWord & ROUTE_NOT_SHARED) != 0;
}
// A route record of partition L with the source's hide bit, date-time and name, no points.
ROUTE EmptyCopyOf(const ROUTE& src, bool bLocked)
{
    ROUTE r;
    std::memset(&r, 0, sizeof r);
    // The mask keeps only the hide bit of the source's count word, dropping its count and
    // partition bit; the new record starts at count 0 in the requested partition.
    r.u32CountWord = (src.u32CountWord & ROUTE_HIDE) | (bLocked ? ROUTE_NOT_SHARED : 0);
    r.u32DateTime = src.u32DateTime;
    std::memcpy(r.sName, src.sName, sizeof r.sName);
    return r;
}
} // namespace

// pbAdded may be null. It reports that the search missed and is written before the add, so it is
// true even when the add returns NAV_NONE; test the returned index for success.
U16 grp_u16FindOrAdd(WAYPOINT* w, bool* pbAdded)
{
    const U16 found = T_NAV_GROUP_u16FindWaypoint(w);
    if (pbAdded) *pbAdded = found == NAV_NONE;
    return found != NAV_NONE ? found : T_NAV_nAddWaypoint(w, FALSE);
}

WAYPOINT grp_Rebuilt(const WAYPOINT& src, bool bLocked)
{
    WAYPOINT w = src;
    // A temporary waypoint becomes an ordinary one here, while a MOB stays a MOB.
    // T_NAV_GROUP_u16FindWaypoint matches only these two kinds, so a rebuilt copy can be found
    // again by a later copy.
    const U8 kind = U_NAV_TWR_u8Kind(src.u8StatusByte) == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    w.u8StatusByte = WithPartition((U8)(kind | (src.u8StatusByte & NAV_STATUS_HIDE)), bLocked);
    return w;
}

// Returns the lowest slot whose kind, partition and compared content all equal those of pWaypoint,
// else NAV_NONE. The same place stored in the other partition is no match, and a temporary
// waypoint matches nothing.
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT* pWaypoint)
{
    const U16 end = T_NAV_TWR_u16GetMaxUsedWaypoint(); // the search changes no slot
    for (U16 i = 0; i < end; ++i)
    {
        WAYPOINT* w = T_NAV_pGetWaypoint(i);
        U8 k = U_NAV_TWR_u8Kind(w->u8StatusByte);
        if ((k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB) && k == U_NAV_TWR_u8Kind(pWaypoint->u8StatusByte) &&
            U_NAV_TWR_bNotShared(w->u8StatusByte) == U_NAV_TWR_bNotShared(pWaypoint->u8StatusByte) &&
            T_NAV_bWaypointCompare(w, pWaypoint))
            return i;
    }
    return NAV_NONE;
}

// The argument plays two roles: its flags name the partition of the new route, while its points
// are still those of the source. An empty route is stored first because the points are then linked
// to its id one by one.
U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE* pEditRoute)
{
    if (!pEditRoute) return NAV_NONE;
    const bool locked = RouteLocked(pEditRoute);
    ROUTE n = EmptyCopyOf(*pEditRoute, locked);
    T_NAV_vActivateUpdateHideStatus();
    const U16 index = T_NAV_nAddRoute(&n);
    const U16 id = index == NAV_NONE ? NAV_NONE : U_NAV_TWR_u16RouteId(index);
    // A count above NAV_MAX_ROUTE_LEGS is cut, so the loop stays inside anWaypoint.
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pEditRoute), NAV_MAX_ROUTE_LEGS);
    for (U32 k = 0; k < count; ++k)
    {
        const U16 wid = pEditRoute->anWaypoint[k];
        if (!U_NAV_TWR_bIsWaypointId(wid)) continue;
        WAYPOINT w;
        T_NAV_vCopyWaypoint(wid, &w);
        // Points of the route's own partition are not carried.
        if ((U_NAV_TWR_bNotShared(w.u8StatusByte) != FALSE) == locked) continue;
        // Unlike grp_Rebuilt this keeps the kind: a temporary waypoint stays temporary, is never
        // matched by the search, and so gets a new slot.
        w.u8StatusByte = WithPartition(w.u8StatusByte, locked);
        if (!T_NAV_GROUP_DATA_bAddLink(id, grp_u16FindOrAdd(&w))) return NAV_NONE;
    }
    const ROUTE* stored = index == NAV_NONE ? nullptr : T_NAV_pGetRoute(index);
    if (!stored) return id;
    // n still has no points, as the links went into the stored record. Count and points are read
    // back from there, or the save would hand over an empty route.
    U_NAV_TWR_vSetRouteCount(&n, U_NAV_TWR_u32RouteCount(stored));
    std::memcpy(n.anWaypoint, stored->anWaypoint, sizeof n.anWaypoint);
    (void)T_NAV_bSaveRoute(index, &n, FALSE);
    return id;
}

namespace
{
// The deep copy: each source group entered once, and the copies it makes never taken for
// sources, so a loop in the source, or a copy into the source's own subtree, ends.
struct GroupCopy
{
    explicit GroupCopy(bool l) : locked(l) {}
    bool locked;
    U16 top = NAV_NONE; // the copy of the group the call was made for
    bool first = true;
    // Example: A is copied into its own child B. Entering A makes A' and links it into B; when B
    // is walked, the cell naming A' is found in copies and skipped, so the copy is not copied
    // again.
    GroupIdSet sources, copies, bodies;

    // On entry f.user is the copy's parent, for the top group the destination given by the caller.
    // It is replaced by the new copy, so Cell links into the copy while f.body follows the
    // source's bodies.
    WALK_STEP Enter(WalkFrame& f)
    {
        const bool isTop = first;
        first = false;
        GROUP_HEADER src;
        // A group linked from several places is copied only at the first one reached; later
        // encounters are skipped.
        if (!grp_bFetchHeader(nullptr, f.group, &src) || !sources.add(f.group)) return WALK_SKIP;
        GROUP_HEADER h;
        std::memset(&h, 0, sizeof h);
        h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | (src.u8StatusByte & NAV_STATUS_HIDE) |
                              (locked ? NAV_STATUS_NOT_SHARED : 0));
        h.u8Icon = src.u8Icon;
        h.u32DateTime = src.u32DateTime;
        h.u16ParentIndex = f.user;
        h.u16FirstBodyIndex = NAV_NONE;
        std::memcpy(h.sName, src.sName, sizeof h.sName);
        const U16 copy = T_NAV_GROUP_DATA_nNewGroup(&h);
        // Without a slot only this subtree is left out; the walk goes on with the next cell of the
        // parent.
        if (copy == NAV_NONE) return WALK_SKIP;
        if (!T_NAV_GROUP_DATA_bAddLink(f.user, copy))
        {
            // An unlinked copy would only be collected again: nothing is kept of it.
            T_NAV_vFreeGroupSlot(copy);
            return WALK_SKIP;
        }
        // The default role moves from the source to its copy. This waits until the link has
        // succeeded, so a copy that was just freed cannot become the default.
        if (f.group == T_NAV_GROUP_DATA_nGetDefaultGroup()) (void)T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
        (void)copies.add(copy);
        if (isTop) top = copy;
        f.user = copy;
        f.body = src.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        return U_NAV_TWR_bIsGroupId(f.body) && bodies.add(f.body) && grp_bFetchBody(nullptr, f.body, &f.data)
                   ? WALK_GO
                   : WALK_SKIP;
    }
    // Only a group not yet seen returns WALK_GO and is descended into. Waypoints and routes are
    // dealt with on the spot, and another unit's tracks are left out.
    WALK_STEP Cell(WalkFrame& f, U16& cell)
    {
        if (U_NAV_TWR_bIsWaypointId(cell))
        {
            const WAYPOINT* src = T_NAV_pGetWaypoint(cell);
            if (!grp_bIsWaypointKind(U_NAV_TWR_u8Kind(src->u8StatusByte))) return WALK_SKIP;
            WAYPOINT w = grp_Rebuilt(*src, locked);
            (void)T_NAV_GROUP_DATA_bAddLink(f.user, grp_u16FindOrAdd(&w));
        }
        else if (U_NAV_TWR_bIsGroupId(cell))
            return sources.has(cell) || copies.has(cell) ? WALK_SKIP : WALK_GO;
        else if (U_NAV_TWR_bIsRouteId(cell))
            CopyRoute(f.user, U_NAV_TWR_u16RouteIndex(cell));
        else if (U_NAV_TWR_bIsTrackIdOf(cell, T_NAV_GROUP_DATA_u16Getu7UnitID()))
            (void)T_NAV_GROUP_DATA_bAddLink(f.user, cell); // tracks are linked, never copied
        return WALK_SKIP;
    }
    U16 Next(WalkFrame& f)
    {
        // The chain is cut before the root's locked body, so copying the root takes the items of
        // its bodies up to that link only. GroupDeletion, by contrast, follows it.
        return f.data.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY ? NAV_NONE : f.data.u16NextIndex;
    }
    void Leave(WalkFrame&) {}

    // The route in partition L: an equal stored route is linked, else a new one made. Points
    // that name no waypoint are left out; a point without room leaves the route uncopied.
    void CopyRoute(U16 copy, U16 index)
    {
        const ROUTE* src = T_NAV_pGetRoute(index);
        const U32 n = U_NAV_TWR_u32RouteCount(src);
        // An oversized count is not cut here, as it is in T_NAV_GROUP_u16CopyRouteContent; the
        // whole route is skipped.
        if (U_NAV_TWR_bRouteFree(src) || n > NAV_MAX_ROUTE_LEGS) return;
        ROUTE r = EmptyCopyOf(*src, locked);
        U32 kept = 0;
        for (U32 k = 0; k < n; ++k)
        {
            const U16 wid = src->anWaypoint[k];
            if (!U_NAV_TWR_bIsWaypointId(wid)) continue;
            WAYPOINT w = grp_Rebuilt(*T_NAV_pGetWaypoint(wid), locked);
            const U16 slot = grp_u16FindOrAdd(&w);
            if (slot == NAV_NONE) return;
            // Kept points close up: with 5 points of which the third names no waypoint, slots 0 to
            // 3 are filled and the count becomes 4.
            r.anWaypoint[kept++] = slot;
        }
        U_NAV_TWR_vSetRouteCount(&r, kept);
        // The search needs the finished record, count included, and must precede the add, or it
        // could find the route just added.
        const U16 found = T_NAV_u16FindRoute(&r);
        T_NAV_vActivateUpdateHideStatus();
        if (found != NAV_NONE)
        {
            (void)T_NAV_GROUP_DATA_bAddLink(copy, U_NAV_TWR_u16RouteId(found));
            return;
        }
        const U16 added = T_NAV_nAddRoute(&r);
        if (added != NAV_NONE && T_NAV_GROUP_DATA_bAddLink(copy, U_NAV_TWR_u16RouteId(added)))
            (void)T_NAV_bSaveRoute(added, &r, FALSE);
    }
};
} // namespace

// Returns the top copy, or NAV_NONE when that one could not be made or linked. Items left out
// further down do not show in the result. The lock is taken again when
// T_NAV_GROUP_u16CopyContentForAddLink calls, so RES_NAV_DATA must be re-entrant.
U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GroupCopy c(bNotShared != FALSE);
    (void)grp_bWalkTree(FromIndexGroup, ToParentIndexGroup, c);
    return c.top;
}

// Returns the id to link: the given one when its partition already fits, a copy's id otherwise,
// NAV_NONE for a free waypoint or route or a failed copy. uToParentGroup matters for groups only,
// whose copy comes back already linked into it.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestNotShared, U16 uToParentGroup, U16 nUidLinkToAdd)
{
    const GROUP_MGR_MODE mode = T_NAV_GROUP_eGetMode();
    // In other modes the id passes through unchanged, whatever its partition.
    if (mode != MODE_BROWSE && mode != MODE_EDIT_GROUP && mode != MODE_EDIT_ROUTE && mode != MODE_PASTE)
        return nUidLinkToAdd;
    const bool locked = bDestNotShared != FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (U_NAV_TWR_bIsWaypointId(nUidLinkToAdd))
    {
        WAYPOINT w;
        T_NAV_vCopyWaypoint(nUidLinkToAdd, &w);
        if (!grp_bIsWaypointKind(U_NAV_TWR_u8Kind(w.u8StatusByte))) return NAV_NONE;
        if ((U_NAV_TWR_bNotShared(w.u8StatusByte) != FALSE) == locked) return nUidLinkToAdd;
        w.u8StatusByte = WithPartition(w.u8StatusByte, locked);
        return T_NAV_nAddWaypoint(&w, FALSE); // a new slot every time
    }
    if (U_NAV_TWR_bIsRouteId(nUidLinkToAdd))
    {
        const ROUTE* src = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(nUidLinkToAdd));
        if (U_NAV_TWR_bRouteFree(src)) return NAV_NONE;
        if (RouteLocked(src) == locked) return nUidLinkToAdd;
        // The local record pairs the destination's partition bit with the source's point ids,
        // which is the form T_NAV_GROUP_u16CopyRouteContent expects.
        ROUTE r = EmptyCopyOf(*src, locked);
        const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(src), NAV_MAX_ROUTE_LEGS);
        U_NAV_TWR_vSetRouteCount(&r, n);
        std::copy(src->anWaypoint, src->anWaypoint + n, r.anWaypoint);
        return T_NAV_GROUP_u16CopyRouteContent(&r);
    }
    if (U_NAV_TWR_bIsGroupId(nUidLinkToAdd))
    {
        GROUP_HEADER h;
        // An id without a readable header is handed back as it is, not turned into NAV_NONE as for
        // a free waypoint or route.
        if (!grp_bFetchHeader(nullptr, nUidLinkToAdd, &h) ||
            (U_NAV_TWR_bNotShared(h.u8StatusByte) != FALSE) == locked)
            return nUidLinkToAdd;
        return T_NAV_GROUP_u16CopySelectedGroupContent(nUidLinkToAdd, uToParentGroup, bDestNotShared);
    }
    return nUidLinkToAdd;
}
