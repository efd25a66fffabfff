// The group tree's links: one item or a list into a group, out of it or replaced, and the
// waypoints of routes (appended, rebuilt point by point, taken out), live and in data spaces.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>

namespace
{
bool IsRoot(U16 group)
{
    return group == T_NAV_GROUP_DATA_nGetRootGroup();
}
// A body chain stops at NAV_NONE or just before the root's locked body. Counting the second as an
// end keeps a walk of the root's shared part from running on into its locked part.
bool Ends(U16 next)
{
    return next == NAV_NONE || next == NAV_ID_ROOT_LOCKED_BODY;
}
// A linked group names the group that linked it last as its parent.
void SetParent(U16 item, U16 group)
{
    GROUP_HEADER h;
    // Waypoints, routes and other ids that are no group carry no parent and are passed over, and
    // the root never gets one. A header that can't be read leaves the parent as it was, without
    // telling the caller.
    if (!U_NAV_TWR_bIsGroupId(item) || IsRoot(item) || !grp_bFetchHeader(nullptr, item, &h)) return;
    h.u16ParentIndex = group;
    (void)grp_bStoreHeader(nullptr, item, h);
}
// Appends body `id` (stored first) after `prev`, or as the group's first body.
bool AppendBody(U16 group, GROUP_HEADER& h, U16 prev, U16 id, const GROUP_BODY& nb)
{
    // The new body is stored before anything points to it, so a failure here leaves the chain as
    // it was. When a later step fails, the body is stored but not linked, and the callers free its
    // slot.
    if (!grp_bStoreBody(nullptr, id, nb)) return false;
    if (prev == NAV_NONE)
    {
        // `h` is the caller's own header, so after this the caller also sees the new first body
        // without fetching the header again.
        h.u16FirstBodyIndex = id;
        return grp_bStoreHeader(nullptr, group, h);
    }
    GROUP_BODY pb;
    if (!grp_bFetchBody(nullptr, prev, &pb)) return false;
    pb.u16NextIndex = id;
    return grp_bStoreBody(nullptr, prev, pb);
}
// The partition of a body appended after `prev` (none: the group's first body).
bool AppendedLocked(const GROUP_HEADER& h, U16 prev)
{
    // With no body before it, the new one takes the partition of the group's header; otherwise it
    // follows the body before it. A previous body that can't be read counts as shared.
    if (prev == NAV_NONE) return U_NAV_TWR_bNotShared(h.u8StatusByte);
    if (prev == NAV_ID_ROOT_LOCKED_BODY) return true;
    GROUP_BODY pb;
    return grp_bFetchBody(nullptr, prev, &pb) && U_NAV_TWR_bNotShared(pb.u8StatusByte);
}
} // namespace

// ---- group links ------------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd)
{
    if (!U_NAV_TWR_bIsGroupId(indexGroup))
    {
        // A route's points are waypoints (a reserved group slot is none).
        if (U_NAV_TWR_bIsRouteId(indexGroup) && U_NAV_TWR_bIsWaypointId(indexLinkToAdd) &&
            grp_bIsWaypointKind(grp_u8SlotKind(nullptr, indexLinkToAdd)))
            return T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, indexLinkToAdd);
        return FALSE;
    }
    // The root can't be linked into a group, and an item whose equal is in the target already is
    // refused here, before any slot is taken or copy made.
    if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(indexLinkToAdd) || IsRoot(indexLinkToAdd) ||
        T_NAV_bHasSameContentLinkInTargetGroup(indexGroup, indexLinkToAdd))
        return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return FALSE;
    const bool root = IsRoot(indexGroup);
    U16 item = indexLinkToAdd;
    U16 start = h.u16FirstBodyIndex;
    // Not shared items of the root live in the part that begins at this fixed body, so the search
    // skips the shared bodies altogether.
    if (root && T_NAV_bIsNotSharedLink(item))
        start = NAV_ID_ROOT_LOCKED_BODY;
    else if (root && start == NAV_ID_ROOT_LOCKED_BODY)
    {
        // The root's first shared body, ahead of its locked part.
        const U16 id = T_NAV_nAllocGroupSlot(FALSE);
        if (id == NAV_NONE) return FALSE;
        // The new body is stored with its next link already on the locked body, before the header
        // names it. The chain then reads header, `id`, 0xCFFF, and the search below finds the
        // empty cells of `id`.
        if (!grp_bStoreBody(nullptr, id, grp_EmptyBody(false, NAV_ID_ROOT_LOCKED_BODY)))
        {
            T_NAV_vFreeGroupSlot(id);
            return FALSE;
        }
        h.u16FirstBodyIndex = start = id;
        if (!grp_bStoreHeader(nullptr, indexGroup, h)) return FALSE;
    }
    else if (!root && !U_NAV_TWR_bIsTrackId(item))
    {
        const bool locked = U_NAV_TWR_bNotShared(h.u8StatusByte);
        // A group other than the root takes items of its own partition only. The answer is either
        // the item itself or the id of a copy, and that id is what gets linked further down.
        // Tracks skip this step.
        const U16 answer = T_NAV_GROUP_u16CopyContentForAddLink(locked, indexGroup, item);
        // A group copy is made and linked by the copier; no copy at all is a refusal.
        if (answer == NAV_NONE) return FALSE;
        if (U_NAV_TWR_bIsGroupId(item) && answer != item) return TRUE;
        // The `!= FALSE` turns the BOOLEAN into a bool, so that the two sides compare as yes or no
        // whatever non-zero value the call returns.
        if ((T_NAV_bIsNotSharedLink(answer) != FALSE) != locked) return FALSE;
        item = answer;
        // The header is read again after the copier has run, so that the search and a possible
        // append work from the group's present first body.
        if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return FALSE;
        start = h.u16FirstBodyIndex;
    }

    // Search: the item not linked yet, the first empty cell, and where the part ends.
    g_GroupBodyVisited.clear();
    // The start goes into the visited set by hand, since the uniqueness check in the loop is asked
    // only about next links. Without it a chain leading back to its first body would not be
    // noticed there.
    if (start != NAV_NONE) (void)g_GroupBodyVisited.add(start);
    U16 body = start, last = NAV_NONE, emptyBody = NAV_NONE;
    int emptyCell = -1;
    bool endsWell = true;
    GROUP_BODY b;
    while (body != NAV_NONE)
    {
        if (!grp_bFetchBody(nullptr, body, &b))
        {
            endsWell = false;
            break;
        }
        // Set before the link checks, so that `last` also names the body whose next link turns out
        // to be bad.
        last = body;
        if (b.u16NextIndex == body)
        {
            endsWell = false; // a body linking itself
            break;
        }
        for (int i = 0; i < NAV_GROUP_BODY_ITEMS; ++i)
        {
            // The whole part is searched before anything is written. If body 1 has an empty cell
            // and body 2 already holds the item, the call returns FALSE at body 2 and the cell in
            // body 1 stays empty.
            if (b.u16Item[i] == item) return FALSE;
            if (b.u16Item[i] == NAV_NONE && emptyBody == NAV_NONE)
            {
                emptyBody = body;
                emptyCell = i;
            }
        }
        if (Ends(b.u16NextIndex)) break;
        if (!T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(nullptr, b.u16NextIndex))
        {
            endsWell = false;
            break;
        }
        body = b.u16NextIndex;
    }
    if (emptyBody != NAV_NONE)
    {
        // `b` holds the last body walked by now, not the one with the empty cell, so that one is
        // fetched again before its cell is set.
        if (!grp_bFetchBody(nullptr, emptyBody, &b)) return FALSE;
        b.u16Item[emptyCell] = item;
        if (!grp_bStoreBody(nullptr, emptyBody, b)) return FALSE;
        SetParent(item, indexGroup);
        return TRUE;
    }
    // A damaged chain may still take an item into an empty cell found on the way, but it isn't
    // lengthened: appending would overwrite the next link of a body whose successor is in doubt.
    if (!endsWell) return FALSE;
    // A new body at the end of the part.
    const bool locked = AppendedLocked(h, last);
    const U16 id = T_NAV_nAllocGroupSlot(locked);
    if (id == NAV_NONE) return FALSE;
    // A shared body at the end of the root's shared part has to lead on to the locked body. Where
    // `last` pointed to 0xCFFF, the chain becomes `last`, `id`, 0xCFFF; with NAV_NONE here the
    // locked part would drop out of the chain.
    GROUP_BODY nb = grp_EmptyBody(locked, root && !locked ? NAV_ID_ROOT_LOCKED_BODY : NAV_NONE);
    nb.u16Item[0] = item;
    if (!AppendBody(indexGroup, h, last, id, nb))
    {
        T_NAV_vFreeGroupSlot(id);
        return FALSE;
    }
    SetParent(item, indexGroup);
    return TRUE;
}

// The caller's array is used as work space: ids found in the group already are overwritten with
// NAV_NONE. The ids go in as given, with no copy into the group's partition and no change of a
// linked group's parent. TRUE also comes back when everything was linked before.
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16* pLinksToAdd, U16 nLinksToAdd)
{
    if (nLinksToAdd == 0 || !pLinksToAdd) return FALSE;
    if (!U_NAV_TWR_bIsGroupId(indexGroup))
    {
        if (!U_NAV_TWR_bIsRouteId(indexGroup)) return FALSE;
        // The first refused point ends the call with FALSE; points added before it stay in the
        // route.
        for (U16 k = 0; k < nLinksToAdd; ++k)
            if (!T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, pLinksToAdd[k])) return FALSE;
        return TRUE;
    }
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return FALSE;
    const bool root = IsRoot(indexGroup);
    // The first id alone decides which part of the root is used, and the whole list goes there.
    U16 start =
        root && T_NAV_bIsNotSharedLink(pLinksToAdd[0]) ? NAV_ID_ROOT_LOCKED_BODY : h.u16FirstBodyIndex;
    // A root without shared bodies gets its first one ahead of 0xCFFF, not shared ids in its
    // locked part.
    if (root && start == h.u16FirstBodyIndex && start == NAV_ID_ROOT_LOCKED_BODY) start = NAV_NONE;

    // Scan: ids linked already leave the list; a chain met twice is cut (in memory) there.
    g_GroupBodyVisited.clear();
    if (start != NAV_NONE) (void)g_GroupBodyVisited.add(start);
    U16 fill = NAV_NONE;
    GROUP_BODY b;
    for (U16 body = start; body != NAV_NONE && grp_bFetchBody(nullptr, body, &b);)
    {
        for (U16 cell : b.u16Item)
        {
            if (cell == NAV_NONE)
            {
                if (fill == NAV_NONE) fill = body;
                continue;
            }
            // With the list A, B, C and a cell holding B, the list becomes A, NAV_NONE, C. Every
            // occurrence of B is struck out, and `left` steps over the holes later.
            std::replace(pLinksToAdd, pLinksToAdd + nLinksToAdd, cell, NAV_NONE);
        }
        if (Ends(b.u16NextIndex)) break;
        if (!T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(nullptr, b.u16NextIndex))
        {
            T_NAV_pGetGroupSlot(body)->body.u16NextIndex = NAV_NONE;
            break;
        }
        body = b.u16NextIndex;
    }
    U16 k = 0;
    // Moves `k` to the next id still to be linked and tells whether there is one. It has to be
    // called before each read of `pLinksToAdd[k]`, since `k` may stand on a struck out id or past
    // the end.
    auto left = [&]()
    {
        while (k < nLinksToAdd && pLinksToAdd[k] == NAV_NONE)
            ++k;
        return k < nLinksToAdd;
    };
    if (!left()) return TRUE;

    // Fill the empty cells from the first body that has one, to the end of the part.
    U16 last = NAV_NONE;
    // Bodies before `fill` are full, so the walk can begin there. This loop doesn't use the
    // visited set; `guard` bounds it instead, should the links run in a circle.
    for (U16 body = fill != NAV_NONE ? fill : start, guard = 0;
         body != NAV_NONE && guard < NAV_MAX_WAYPOINT_SLOTS; ++guard)
    {
        if (!grp_bFetchBody(nullptr, body, &b)) return FALSE;
        bool changed = false;
        for (U16& cell : b.u16Item)
            if (cell == NAV_NONE && left())
            {
                cell = pLinksToAdd[k++];
                changed = true;
            }
        // Only bodies that took an id are written. If a store fails, the bodies stored before it
        // keep their new links.
        if (changed && !grp_bStoreBody(nullptr, body, b)) return FALSE;
        if (!left()) return TRUE;
        // Remembered for the append below. If the part has no body at all, `last` stays NAV_NONE
        // and the first new body goes into the header.
        last = body;
        if (Ends(b.u16NextIndex)) break;
        body = b.u16NextIndex;
    }
    // Bodies appended one after another, each of the partition of the one before.
    while (left())
    {
        const bool locked = AppendedLocked(h, last);
        const U16 id = T_NAV_nAllocGroupSlot(locked);
        if (id == NAV_NONE) return FALSE;
        GROUP_BODY nb = grp_EmptyBody(locked, root && !locked ? NAV_ID_ROOT_LOCKED_BODY : NAV_NONE);
        // Cells beyond the end of the list keep what the empty body came with. If one id more is
        // left than a body has cells, the loop runs twice and the second body gets a single id.
        for (U16& cell : nb.u16Item)
            if (left()) cell = pLinksToAdd[k++];
        if (!AppendBody(indexGroup, h, last, id, nb))
        {
            T_NAV_vFreeGroupSlot(id);
            return FALSE;
        }
        // The next body hangs on this one and takes its partition from it. A failure in a later
        // round leaves the bodies appended so far linked.
        last = id;
    }
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove)
{
    if (!U_NAV_TWR_bIsGroupId(indexGroup))
        return U_NAV_TWR_bIsRouteId(indexGroup)
                   ? T_NAV_GROUP_DATA_bRouteRemoveLink(indexGroup, indexLinkToRemove)
                   : FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return FALSE;
    // Only the part that fits the item's partition is searched: in the root a not shared item is
    // looked for from the locked body on, another one from the first body up to the locked part.
    const U16 start = IsRoot(indexGroup) && T_NAV_bIsNotSharedLink(indexLinkToRemove)
                          ? NAV_ID_ROOT_LOCKED_BODY
                          : h.u16FirstBodyIndex;
    g_GroupBodyVisited.clear();
    if (start != NAV_NONE) (void)g_GroupBodyVisited.add(start);
    U16 prev = NAV_NONE;
    GROUP_BODY b;
    for (U16 body = start; body != NAV_NONE;)
    {
        // The live slot is kept beside the copy `b` for the two cases that change memory without
        // storing: a link to a group that is gone, and a chain cut at a repeated body.
        GROUP_SLOT* live = T_NAV_pGetGroupSlot(body);
        if (!grp_bFetchBody(nullptr, body, &b)) return FALSE;
        U16* cell = std::find(b.u16Item, b.u16Item + NAV_GROUP_BODY_ITEMS, indexLinkToRemove);
        if (cell != b.u16Item + NAV_GROUP_BODY_ITEMS)
        {
            *cell = NAV_NONE;
            const bool gone = (U_NAV_TWR_bIsGroupId(indexLinkToRemove) ||
                               indexLinkToRemove == T_NAV_GROUP_DATA_nGetDefaultGroup()) &&
                              !T_NAV_pGetGroupSlot(indexLinkToRemove);
            if (gone)
                live->body = b; // a link to a group that is no more: dropped in memory only
            else
            {
                const bool empty = std::all_of(b.u16Item, b.u16Item + NAV_GROUP_BODY_ITEMS,
                                               [](U16 c) { return c == NAV_NONE; });
                // Two bodies stay even when empty: the root's locked body, which is reached by its
                // fixed id, and the shared body directly ahead of it. They are stored with empty
                // cells, which a later add can fill.
                if (empty && body != NAV_ID_ROOT_LOCKED_BODY && b.u16NextIndex != NAV_ID_ROOT_LOCKED_BODY)
                {
                    // The emptied body leaves its chain, then its slot is freed.
                    bool linked;
                    // In a chain A, B, C with B emptied, A gets C as its next. If A itself is
                    // emptied there is no previous body, and the header takes B as the first one.
                    if (prev == NAV_NONE)
                    {
                        h.u16FirstBodyIndex = b.u16NextIndex;
                        linked = grp_bStoreHeader(nullptr, indexGroup, h);
                    }
                    else
                    {
                        GROUP_BODY pb;
                        linked = grp_bFetchBody(nullptr, prev, &pb);
                        pb.u16NextIndex = b.u16NextIndex;
                        linked = linked && grp_bStoreBody(nullptr, prev, pb);
                    }
                    // The slot is freed only once the chain is stored without it. After a failed
                    // store the body keeps its slot, as the stored chain may still lead to it.
                    if (!linked) return FALSE;
                    T_NAV_vFreeGroupSlot(body);
                    return TRUE;
                }
                return grp_bStoreBody(nullptr, body, b) ? TRUE : FALSE;
            }
        }
        if (Ends(b.u16NextIndex)) return FALSE;
        if (!T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(nullptr, b.u16NextIndex))
        {
            live->body.u16NextIndex = NAV_NONE;
            return FALSE;
        }
        // `prev` trails one body behind the walk, as the bodies link forward only and unlinking
        // needs the one before.
        prev = body;
        body = b.u16NextIndex;
    }
    return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16 indexGroup, U16* pLinksToRemove, U16 nLinksToRemove)
{
    (void)indexGroup;
    (void)pLinksToRemove;
    (void)nLinksToRemove;
    return FALSE;
}

// Swaps the id in the first cell that holds it, in the live data when `pData` is null, otherwise
// in that data space. The new id is written as given: partition, duplicates and the parent of a
// linked group are not looked at here.
BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToRemove,
                                        U16 indexLinkToAdd)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(pData, indexGroup, &h)) return FALSE;
    GroupIdSet seen; // the chain through 0xCFFF, each body once
    GROUP_BODY b;
    // Unlike the live add and remove, this walk doesn't stop ahead of the root's locked body, so
    // one pass covers both parts. It ends at an id without a group slot, a body seen before or one
    // that can't be read.
    for (U16 body = h.u16FirstBodyIndex;
         U_NAV_TWR_u16GroupSlot(body) != NAV_NONE && seen.add(body) && grp_bFetchBody(pData, body, &b);
         body = b.u16NextIndex)
    {
        U16* cell = std::find(b.u16Item, b.u16Item + NAV_GROUP_BODY_ITEMS, indexLinkToRemove);
        if (cell == b.u16Item + NAV_GROUP_BODY_ITEMS) continue;
        *cell = indexLinkToAdd;
        return grp_bStoreBody(pData, body, b) ? TRUE : FALSE;
    }
    return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd)
{
    return T_NAV_GROUP_DATA_bReplaceLinkEX(nullptr, indexGroup, indexLinkToRemove, indexLinkToAdd);
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToRemove)
{
    if (!pData) return T_NAV_GROUP_DATA_bRemoveLink(indexGroup, indexLinkToRemove);
    if (!U_NAV_TWR_bIsGroupId(indexGroup))
        return U_NAV_TWR_bIsRouteId(indexGroup)
                   ? T_NAV_GROUP_DATA_bRouteRemoveLinkEX(pData, indexGroup, indexLinkToRemove)
                   : FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(pData, indexGroup, &h)) return FALSE;
    GroupIdSet seen;
    U16 prev = NAV_NONE;
    GROUP_BODY b;
    // `prev` must take the old `body` before `body` moves on; the comma keeps that order, also
    // after `continue`.
    for (U16 body = h.u16FirstBodyIndex;
         U_NAV_TWR_u16GroupSlot(body) != NAV_NONE && seen.add(body) && grp_bFetchBody(pData, body, &b);
         prev = body, body = b.u16NextIndex)
    {
        U16* cell = std::find(b.u16Item, b.u16Item + NAV_GROUP_BODY_ITEMS, indexLinkToRemove);
        if (cell == b.u16Item + NAV_GROUP_BODY_ITEMS) continue;
        *cell = NAV_NONE;
        // While other items remain, the body is stored with the one cell cleared. Otherwise it
        // isn't stored at all: the header or the previous body is pointed past it and its slot in
        // the space is freed.
        if (!std::all_of(b.u16Item, b.u16Item + NAV_GROUP_BODY_ITEMS, [](U16 c) { return c == NAV_NONE; }))
            return grp_bStoreBody(pData, body, b) ? TRUE : FALSE;
        GROUP_BODY pb;
        if (prev == NAV_NONE)
        {
            h.u16FirstBodyIndex = b.u16NextIndex;
            (void)grp_bStoreHeader(pData, indexGroup, h);
        }
        else if (grp_bFetchBody(pData, prev, &pb))
        {
            pb.u16NextIndex = b.u16NextIndex;
            (void)grp_bStoreBody(pData, prev, pb);
        }
        T_NAV_vFreeGroupSlotEX(pData, grp_u16SpaceId(pData, body));
        return TRUE;
    }
    return FALSE;
}

// ---- route links ------------------------------------------------------------------------------

namespace
{
bool RouteLocked(const ROUTE* r)
{
    return (r->u32CountWord & ROUTE_NOT_SHARED) != 0;
}
// The slot of the waypoint to put into the route: itself, or a copy of it in the route's
// partition (0xFFFF when no slot is free for the copy).
U16 InRoutePartition(const ROUTE* r, U16 wp)
{
    WAYPOINT w;
    std::memcpy(&w, T_NAV_pGetWaypoint(wp), sizeof w);
    // A waypoint already in the route's partition is used as it is, and no slot is taken.
    // Otherwise only the not shared bit of the local copy changes to match the route, and the copy
    // is added as a new waypoint with an id of its own.
    if ((U_NAV_TWR_bNotShared(w.u8StatusByte) != FALSE) == RouteLocked(r)) return wp;
    w.u8StatusByte =
        (U8)((w.u8StatusByte & ~NAV_STATUS_NOT_SHARED) | (RouteLocked(r) ? NAV_STATUS_NOT_SHARED : 0));
    return T_NAV_nAddWaypoint(&w, FALSE);
}
// Compares what the waypoints hold, not their ids, because a copy made for the other partition has
// a different id from its source. An id that is no waypoint equals nothing.
bool PointsEqual(U16 a, U16 b)
{
    return U_NAV_TWR_bIsWaypointId(a) && U_NAV_TWR_bIsWaypointId(b) &&
           T_NAV_bWaypointCompare(T_NAV_pGetWaypoint(a), T_NAV_pGetWaypoint(b));
}
// Refusal of a point of the other partition whose equal is in the route already.
bool EqualAcrossPartitions(U16 route, U16 wp)
{
    const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(route));
    return r && (T_NAV_bIsNotSharedLink(wp) != FALSE) != RouteLocked(r) &&
           T_NAV_bHasSameContentLinkInTargetRoute(route, wp);
}
// A copy of the live route a route id names; FALSE when it names none.
bool CopyOfRoute(U16 indexRoute, U16* pIndex, ROUTE* r)
{
    *pIndex = U_NAV_TWR_u16RouteIndex(indexRoute);
    // Callers change the copy and hand it over to be saved, so an edit given up halfway leaves the
    // live route untouched.
    const ROUTE* live = T_NAV_pGetRoute(*pIndex);
    if (!live) return false;
    *r = *live;
    return true;
}
// Takes the first point equal to wp out of the route; FALSE when it holds none.
bool TakeOut(ROUTE* r, U16 wp)
{
    // The count is held to the size of the array, so a larger stored count can't lead the search
    // past its end.
    const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);
    U16* end = r->anWaypoint + n;
    U16* at = std::find(r->anWaypoint, end, wp);
    if (n == 0 || at == end) return false;
    // The later points move up by one. From 5, 7, 9 taking out 7 gives 5, 9, 9; the last leg is
    // then set to 0 and the count goes from 3 to 2.
    std::copy(at + 1, end, at);
    // The freed leg is 0, as past the count of a route from a card.
    *(end - 1) = 0;
    U_NAV_TWR_vSetRouteCount(r, n - 1);
    return true;
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd)
{
    if (!U_NAV_TWR_bIsRouteId(indexRoute) || !U_NAV_TWR_bIsWaypointId(indexWaypointToAdd)) return FALSE;
    if (EqualAcrossPartitions(indexRoute, indexWaypointToAdd)) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U16 index;
    ROUTE r;
    if (!CopyOfRoute(indexRoute, &index, &r)) return FALSE;
    const U32 n = U_NAV_TWR_u32RouteCount(&r);
    // A full route is refused before the waypoint is looked at, so that no slot is spent on a copy
    // that has no place to go.
    if (n >= NAV_MAX_ROUTE_LEGS) return FALSE;
    const U16 wp = InRoutePartition(&r, indexWaypointToAdd);
    if (wp == NAV_NONE)
    {
        log_me("NAVGRP: no slot for the copy of waypoint %u in route %u", indexWaypointToAdd, index);
        return FALSE;
    }
    if (n > 0 && PointsEqual(r.anWaypoint[n - 1], wp)) return FALSE; // no two equal points in a row
    r.anWaypoint[n] = wp;
    U_NAV_TWR_vSetRouteCount(&r, n + 1);
    return T_NAV_bSaveRoute(index, &r, FALSE);
}

// Called once per point while a route is rebuilt. The caller carries the state from call to call:
// `*pIndex` is the next leg to write and `*pLastIndex` the point written last. `nCount` is only
// tested for zero, which means that there is no point before this one to compare with.
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32* pIndex,
                                             U16* pLastIndex)
{
    if (!U_NAV_TWR_bIsWaypointId(indexWaypointToAdd))
    {
        static char s_acCannotAdd[] = "CANNOT ADD this data!";
        T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acCannotAdd, 2);
        return FALSE;
    }
    if (!U_NAV_TWR_bIsRouteId(indexRoute) || !pIndex || !pLastIndex || *pIndex >= NAV_MAX_ROUTE_LEGS)
        return FALSE;
    if (EqualAcrossPartitions(indexRoute, indexWaypointToAdd)) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U16 index;
    ROUTE r;
    if (!CopyOfRoute(indexRoute, &index, &r)) return FALSE;
    const U16 wp = InRoutePartition(&r, indexWaypointToAdd);
    if (wp == NAV_NONE) return FALSE;
    if (nCount != 0 && PointsEqual(*pLastIndex, wp))
    {
        // The repeated point is left out: the route is one point shorter (stored so).
        const U32 n = U_NAV_TWR_u32RouteCount(&r);
        // If a route of 4 points repeats its second as the third, the count drops to 3 and
        // `*pIndex` stays at 2, so the next point takes the place of the one left out.
        if (n != 0) U_NAV_TWR_vSetRouteCount(&r, n - 1);
        T_NAV_vRouteStore(index, &r, TRUE, FALSE);
        return FALSE;
    }
    // Only the leg is written; the route's count isn't raised here, so it has to cover the new
    // points already.
    r.anWaypoint[(*pIndex)++] = wp;
    *pLastIndex = wp;
    T_NAV_vRouteStore(index, &r, TRUE, FALSE);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE* pData, U16 indexRoute, U16 indexWaypointToAdd)
{
    if (!pData) return T_NAV_GROUP_DATA_bRouteAddLink(indexRoute, indexWaypointToAdd);
    if (!U_NAV_TWR_bIsRouteId(indexRoute)) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    // This is the space's own route, not a copy. Changes take effect at once, and no save follows.
    ROUTE* r = T_NAV_pGetRouteEX(pData, U_NAV_TWR_u16RouteIndex(indexRoute));
    if (!r) return FALSE;
    const U16 wp = U_NAV_TWR_bIsWaypointId(indexWaypointToAdd) ? indexWaypointToAdd : NAV_NONE;
    const U32 n = U_NAV_TWR_u32RouteCount(r);
    U16* end = r->anWaypoint + std::min<U32>(n, NAV_MAX_ROUTE_LEGS);
    // Here an id found anywhere in the route is refused, while the live version refuses only a
    // point equal to the one before it. The comparison is by id, and no copy is made for the other
    // partition.
    if (n >= NAV_MAX_ROUTE_LEGS || std::find(r->anWaypoint, end, wp) != end) return FALSE;
    r->anWaypoint[n] = wp;
    U_NAV_TWR_vSetRouteCount(r, n + 1);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove)
{
    if (!U_NAV_TWR_bIsRouteId(indexRoute)) return FALSE;
    U16 index;
    ROUTE r;
    {
        // The inner block ends the lock once the copy is read and shortened; the save then works
        // from that copy with this guard released.
        L_MUTEX_Guard lock(RES_NAV_DATA);
        if (!CopyOfRoute(indexRoute, &index, &r) || !TakeOut(&r, indexWaypointToRemove)) return FALSE;
    }
    return T_NAV_bSaveRoute(index, &r, FALSE);
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE* pData, U16 indexRoute, U16 indexWaypointToRemove)
{
    if (!pData) return T_NAV_GROUP_DATA_bRouteRemoveLink(indexRoute, indexWaypointToRemove);
    if (!U_NAV_TWR_bIsRouteId(indexRoute)) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    ROUTE* r = T_NAV_pGetRouteEX(pData, U_NAV_TWR_u16RouteIndex(indexRoute));
    // The point is taken out of the space's route in place, with no save. FALSE means that the
    // space has no such route or the route doesn't hold the point.
    return r && TakeOut(r, indexWaypointToRemove) ? TRUE : FALSE;
}
