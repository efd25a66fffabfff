// The waypoint manager's operations on the store: paste, share, lock, hide and show in bulk,
// the deletes of instances and groups, the default-group check, the refreshes and the header
// saves of the route and group edit windows.
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_view.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>

using namespace wpm;

namespace
{
// A group whose header cannot be fetched counts as shared, so a damaged or freed id gives false
// here and not an error.
bool GroupLocked(U16 g)
{
    GROUP_HEADER h;
    return grp_bFetchHeader(nullptr, g, &h) && U_NAV_TWR_bNotShared(h.u8StatusByte);
}
// The route's slot, or null for an index past the table or an empty slot.
ROUTE* StoredRoute(U16 id)
{
    // The index is compared with the table size before the slot is asked for, so T_NAV_pGetRoute
    // never gets an index past the end from here.
    const U16 index = U_NAV_TWR_u16RouteIndex(id);
    ROUTE* r = index < NAV_MAX_ROUTES ? T_NAV_pGetRoute(index) : nullptr;
    return r && !U_NAV_TWR_bRouteFree(r) ? r : nullptr;
}
// The pointer is not tested, so callers pass only a route that StoredRoute has already found.
bool RouteLocked(const ROUTE* r)
{
    return (r->u32CountWord & ROUTE_NOT_SHARED) != 0;
}
// The partition of a paste or edit target: a group's, a route's (shared when empty).
bool TargetLocked(U16 t)
{
    // An id that is neither a group nor a stored route also comes out as shared.
    if (U_NAV_TWR_bIsGroupId(t)) return GroupLocked(t);
    const ROUTE* r = StoredRoute(t);
    return r && RouteLocked(r);
}
const WAYPOINT* StoredWaypoint(U16 id)
{
    // The id range alone is not enough: the slot's status byte must also hold a waypoint kind,
    // otherwise the id counts as having no waypoint and the caller gets null.
    if (!U_NAV_TWR_bIsWaypointId(id)) return nullptr;
    const WAYPOINT* w = T_NAV_pGetWaypoint(id);
    return w && grp_bIsWaypointKind(U_NAV_TWR_u8Kind(w->u8StatusByte)) ? w : nullptr;
}

// A route of partition bLocked made of r's hide bit, count, date-time, name and points, each
// point found or added in that partition. FALSE when the store is full.
bool RouteInPartition(const ROUTE& src, bool bLocked, ROUTE* pOut, bool* pbNew)
{
    // The record is built from zero, so fields of the source that are not copied below stay zero
    // and cannot make two otherwise equal routes differ.
    ROUTE n;
    std::memset(&n, 0, sizeof n);
    n.u32CountWord = (src.u32CountWord & (ROUTE_HIDE | ROUTE_COUNT_MASK)) | (bLocked ? ROUTE_NOT_SHARED : 0);
    n.u32DateTime = src.u32DateTime;
    std::memcpy(n.sName, src.sName, sizeof n.sName);
    // Cells that get no point below keep 0xFFFF.
    std::memset(n.anWaypoint, 0xFF, sizeof n.anWaypoint);
    const U32 count = U_NAV_TWR_u32RouteCount(&src);
    // A count word above the leg limit skips the loop, so it never drives a read of the point
    // array; the record then carries no points.
    if (count <= NAV_MAX_ROUTE_LEGS)
    {
        U32 k = 0;
        for (U32 i = 0; i < count; ++i)
        {
            // k moves only when a point is placed, so gaps close up: source points A, missing, B
            // end as A in cell 0 and B in cell 1.
            const WAYPOINT* w = StoredWaypoint(src.anWaypoint[i]);
            if (!w) continue;
            WAYPOINT copy = grp_Rebuilt(*w, bLocked);
            bool added = false;
            const U16 slot = grp_u16FindOrAdd(&copy, &added);
            // On a full store *pOut is left unwritten, but points added for earlier cells stay in
            // the store, and *pbNew already says so if there were such points.
            if (slot == NAV_NONE) return false;
            if (added) *pbNew = true;
            n.anWaypoint[k++] = slot;
        }
    }
    *pOut = n;
    return true;
}

// Ends the busy state that the paste started. The paths of the paste that leave after StartBusy
// come through here, and a new early exit must do the same. The selection is emptied before the
// target folder is entered.
void EndPaste(U16 target)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_u16SelectedCount = 0;
    s_state.s_u16HighlightIndex = 0;
    s_state.s_InputState = STATE_ITEM_LIST;
    if (U_NAV_TWR_bIsRouteId(target))
        (void)T_NAV_GROUP_bEnterRoute(target, NAV_NONE);
    else
        (void)T_NAV_GROUP_bEnterGroup(target, NAV_NONE);
    T_NAV_vStopBusy();
}

// The parent chain of a group, from the group itself upwards (a damaged loop ends it).
bool IsSelfOrAncestor(U16 candidate, U16 group)
{
    // Walks upwards by parent index. With G3 inside G2 inside G1, asking for G1 from G3 visits G3,
    // G2 and G1 and gives true, while asking for G3 from G1 visits G1 and what lies above it and
    // gives false. An unreadable header ends the walk with false.
    GroupIdSet seen;
    for (U16 g = group; U_NAV_TWR_bIsGroupId(g) && seen.add(g);)
    {
        if (g == candidate) return true;
        GROUP_HEADER h;
        if (!grp_bFetchHeader(nullptr, g, &h)) break;
        g = h.u16ParentIndex;
    }
    return false;
}
} // namespace

// ---- paste ----------------------------------------------------------------------------------

void T_NAV_GROUP_vPasteSelectedItems(void)
{
    // A copy only adds links in the target. A move adds the link and then drops the one in the old
    // parent, and where the partitions differ it links a counterpart in the target's partition
    // instead of the item itself.
    const U16 T = s_state.s_u16CurrentGroupID;
    const bool toRoute = U_NAV_TWR_bIsRouteId(T);
    if (!toRoute && !U_NAV_TWR_bIsGroupId(T)) return;
    // Read once, before links change: the moved items are compared with this one partition.
    const bool P = TargetLocked(T);
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    StartBusy();
    // Copies stay links to the same stored item, so no partition is changed here. Groups are
    // refused, with one note however many are selected, and that note takes the place of the
    // total.
    if (!s_state.s_bCutSelectedItems)
    {
        bool metGroup = false;
        int n = 0;
        for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        {
            const U16 id = s_state.s_u16SelectedIDs[i];
            // An entry is skipped when its id or its parent is NAV_NONE; the move loop below
            // applies the same test.
            if (id == NAV_NONE || s_state.s_u16SelectedIDParents[i] == NAV_NONE) continue;
            if (U_NAV_TWR_bIsGroupId(id))
            {
                if (!metGroup) Note(WPM_All_items_except_groups, nullptr, 2);
                metGroup = true;
                continue;
            }
            if (toRoute && !U_NAV_TWR_bIsWaypointId(id)) continue;
            // Only links that were really added are counted: five selected waypoints with one
            // refused give a total of 4.
            if (T_NAV_GROUP_DATA_bAddLink(T, id)) ++n;
        }
        if (!metGroup) Note(WPM_Total_items_copied, std::to_string(n).c_str(), 2);
        EndPaste(T);
        return;
    }
    // A move into the folder itself or below one of the chosen folders would make a loop.
    if (s_state.s_GroupMgrMode == MODE_PASTE || s_state.s_GroupMgrMode == MODE_MULTI_SELECT)
        for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
        {
            const U16 id = s_state.s_u16SelectedIDs[i];
            if (id == NAV_NONE) continue;
            // Three cases stop the move: the item is the parent folder itself, the item is the
            // target as picked from that parent, or a chosen group is the target or lies above it.
            // The check runs over the whole selection before the first link changes, so one bad
            // item leaves the others where they were too.
            const bool loop = id == s_state.s_u16ParentGroupID ||
                              (id == T && s_state.s_u16SelectedIDParents[i] == s_state.s_u16ParentGroupID) ||
                              (U_NAV_TWR_bIsGroupId(id) && !toRoute && IsSelfOrAncestor(id, T));
            if (loop)
            {
                Note(WPM_Items_cannot_be_moved, nullptr, 2);
                EndPaste(T);
                return;
            }
        }
    bool newData = false;
    int moved = 0;
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
    {
        const U16 id = s_state.s_u16SelectedIDs[i], parent = s_state.s_u16SelectedIDParents[i];
        if (id == NAV_NONE || parent == NAV_NONE) continue;
        if (toRoute && !U_NAV_TWR_bIsWaypointId(id)) continue;
        // The id itself is linked unless a branch below replaces it with a counterpart, or with
        // NAV_NONE when none could be made.
        U16 link = id;
        if (const WAYPOINT* w = StoredWaypoint(id))
        {
            // The root takes items of either partition as they are, so a move there never rebuilds
            // anything.
            if (U_NAV_TWR_bNotShared(w->u8StatusByte) != (BOOLEAN)P && T != root)
            {
                WAYPOINT copy = grp_Rebuilt(*w, P);
                bool added = false;
                // With a full store this is NAV_NONE, and the test before the link step then
                // leaves the original in its old parent.
                link = grp_u16FindOrAdd(&copy, &added);
                newData = newData || added;
            }
        }
        else if (U_NAV_TWR_bIsRouteId(id))
        {
            const ROUTE* r = StoredRoute(id);
            if (r && RouteLocked(r) != P && T != root)
            {
                // The route is copied with only the partition bit changed, to look for an equal
                // one already stored there. Only when none is found is a new one added.
                ROUTE copy = *r;
                copy.u32CountWord = (copy.u32CountWord & ~ROUTE_NOT_SHARED) | (P ? ROUTE_NOT_SHARED : 0);
                const U16 found = T_NAV_u16FindRoute(&copy);
                T_NAV_vActivateUpdateHideStatus();
                if (found != NAV_NONE)
                    link = U_NAV_TWR_u16RouteId(found);
                else
                {
                    const U16 index = T_NAV_nAddRoute(&copy);
                    // Cleared before the result is tested, so a refused add skips the link step
                    // and the route stays in its old parent.
                    link = NAV_NONE;
                    if (index != NAV_NONE)
                    {
                        ROUTE* made = T_NAV_pGetRoute(index);
                        ROUTE edit = *made;
                        // The new route still names points of the old partition. They are replaced
                        // in a local copy, which is then saved in one call; a point that finds no
                        // room keeps its old slot.
                        const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(&edit), NAV_MAX_ROUTE_LEGS);
                        for (U32 k = 0; k < count; ++k)
                            if (const WAYPOINT* p = StoredWaypoint(edit.anWaypoint[k]))
                                if (U_NAV_TWR_bNotShared(p->u8StatusByte) != (BOOLEAN)P)
                                {
                                    WAYPOINT c = grp_Rebuilt(*p, P);
                                    const U16 slot = grp_u16FindOrAdd(&c);
                                    if (slot != NAV_NONE) edit.anWaypoint[k] = slot;
                                }
                        (void)T_NAV_bSaveRoute(index, &edit, FALSE);
                        newData = true;
                        link = U_NAV_TWR_u16RouteId(index);
                    }
                }
            }
        }
        else if (U_NAV_TWR_bIsGroupId(id))
        {
            if (GroupLocked(id) != P && T != root)
            {
                // The copy routine links its result under T itself, so only the old link is
                // dropped here and the loop goes on without the common link step.
                if (T_NAV_GROUP_u16CopySelectedGroupContent(id, T, P) != NAV_NONE)
                {
                    (void)T_NAV_GROUP_DATA_bRemoveLink(parent, id);
                    ++moved;
                    newData = true;
                }
                continue;
            }
        }
        if (link == NAV_NONE) continue;
        // The new link comes first: if the target refuses it, the item keeps its place in the old
        // parent and is not counted. The old parent holds id and not link, so id is what gets
        // removed from it.
        if (T_NAV_GROUP_DATA_bAddLink(T, link))
        {
            (void)T_NAV_GROUP_DATA_bRemoveLink(parent, id);
            ++moved;
        }
    }
    Note(WPM_Total_items_moved, std::to_string(moved).c_str(), 2);
    // The collection runs after the loop, when the new items are linked, and only when the move
    // put something new into the store.
    if (newData) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    EndPaste(T);
}

// ---- share, lock, hide, show ----------------------------------------------------------------

S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared)
{
    // Returns 1 when the item was changed or nothing was done, and -1 when the copy could not be
    // made or linked. Callers test for a negative result, so 1 does not prove that a change took
    // place.
    const bool D = bDestNotShared != FALSE;
    if (U_NAV_TWR_bIsGroupId(uId))
    {
        GROUP_HEADER h;
        if (!grp_bFetchHeader(nullptr, uId, &h) || (bool)U_NAV_TWR_bNotShared(h.u8StatusByte) == D) return 1;
        // The copy is linked before the original goes: a refused copy changes nothing.
        if (T_NAV_GROUP_u16CopySelectedGroupContent(uId, uParentGpIndex, D) == NAV_NONE) return -1;
        (void)T_NAV_GROUP_DATA_bRemoveLink(uParentGpIndex, uId);
        return 1;
    }
    if (const WAYPOINT* w = StoredWaypoint(uId))
    {
        if ((bool)U_NAV_TWR_bNotShared(w->u8StatusByte) == D) return 1;
        WAYPOINT copy = grp_Rebuilt(*w, D);
        const U16 slot = grp_u16FindOrAdd(&copy);
        if (slot == NAV_NONE) return -1;
        // Linked before the original is unlinked, so a refused link leaves the original waypoint
        // in its group.
        if (!T_NAV_GROUP_DATA_bAddLink(uParentGpIndex, slot)) return -1;
        (void)T_NAV_GROUP_DATA_bRemoveLink(uParentGpIndex, uId);
        // Asked only after the link here is gone, since that link would otherwise count. The
        // waypoint is deleted only if no other group still holds it.
        if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId)) (void)T_NAV_bDeleteWaypoint(uId, FALSE);
        return 1;
    }
    if (U_NAV_TWR_bIsRouteId(uId))
    {
        const ROUTE* r = StoredRoute(uId);
        if (!r || RouteLocked(r) == D) return 1;
        // The wanted route is built in a local record first; the store's route table is not
        // changed until an equal route has been looked for.
        ROUTE rec;
        bool isNew = false;
        if (!RouteInPartition(*r, D, &rec, &isNew)) return -1;
        // The copy keeps only the points it could place.
        const U16 found = T_NAV_u16FindRoute(&rec);
        T_NAV_vActivateUpdateHideStatus();
        U16 index = found;
        bool made = false;
        // A match at index 50 or above is not linked: the call returns 1 and the original stays as
        // it was. Matches at 0 to 49 go on.
        if (found != NAV_NONE && found > 49) return 1;
        if (found == NAV_NONE)
        {
            index = T_NAV_nAddRoute(&rec);
            if (index == NAV_NONE) return -1;
            // Tells a route added here from one that was already stored. Only the added one may be
            // deleted again when the link is refused, and only it is saved at the end.
            made = true;
        }
        const U16 replacement = U_NAV_TWR_u16RouteId(index);
        if (!T_NAV_GROUP_DATA_bAddLink(uParentGpIndex, replacement))
        {
            if (made) (void)T_NAV_bDeleteRoute(index, FALSE);
            return -1;
        }
        (void)T_NAV_GROUP_DATA_bRemoveLink(uParentGpIndex, uId);
        if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId))
            (void)T_NAV_bDeleteRoute(U_NAV_TWR_u16RouteIndex(uId), FALSE);
        if (made) (void)T_NAV_bSaveRoute(index, &rec, FALSE);
        return 1;
    }
    return 1;
}

namespace
{
void FullStoreNote(void)
{
    Note(WPM_Out_of_memory, nullptr, 5);
    T_VIEW_vRequestExpeditedViewUpdate();
}

// Stops at the first item that reports -1. Items changed before it stay changed, and the
// collection and the return to the root run in either case; the note about the full store comes
// last.
void ShareOrLockSelection(bool D)
{
    StartBusy();
    bool full = false;
    for (U16 i = 0; i < s_state.s_u16SelectedCount && !full; ++i)
    {
        const U16 id = s_state.s_u16SelectedIDs[i], parent = s_state.s_u16SelectedIDParents[i];
        if (id == NAV_NONE || parent == NAV_NONE) continue;
        full = T_NAV_GROUP_s32HandleShareLockSelectedItem(id, parent, D) < 0;
    }
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    s_state.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vSwitchToBrowseMode();
    (void)T_NAV_GROUP_bEnterGroup(root, NAV_NONE);
    s_state.s_u16SelectedCount = 0;
    T_NAV_vStopBusy();
    if (full) FullStoreNote();
}

bool IsOwnTrackId(U16 id)
{
    // The low six bits are taken as the track's index: they can give 0 to 63, so the index is also
    // held against the table size.
    return U_NAV_TWR_bIsTrackIdOf(id, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (id & 0x3F) < NAV_MAX_TRACKS;
}
} // namespace

void T_NAV_GROUP_vShareSelectedItems(void)
{
    ShareOrLockSelection(false);
}

void T_NAV_GROUP_vNoShareSelectedItems(void)
{
    ShareOrLockSelection(true);
}

S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, U32 changeMode)
{
    // Works on the items directly in this group; a subgroup is handed on as one item. An
    // unreadable header gives 1, the same as success, and -1 means that a share or lock failed.
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, indexGroup, &h)) return 1;
    // Remembers the bodies already walked, so a chain that leads back to one of them ends the
    // loop.
    GroupIdSet seen;
    for (U16 b = h.u16FirstBodyIndex; b != NAV_NONE && seen.add(b);)
    {
        GROUP_BODY body;
        if (!grp_bFetchBody(nullptr, b, &body)) break;
        // The cells are taken aside: the changes below relink this very chain.
        const GROUP_BODY cells = body;
        // A replacement linked further down this chain can be met again. Its partition matches by
        // then, so the share or lock call returns 1 and changes nothing.
        for (U16 id : cells.u16Item)
        {
            const WAYPOINT* w = StoredWaypoint(id);
            // A waypoint of this kind is left out of all four changes, and the walk goes on with
            // the next cell.
            if (w && U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_MOB)
            {
                Bad();
                continue;
            }
            const bool item = w || U_NAV_TWR_bIsGroupId(id) || StoredRoute(id) || IsOwnTrackId(id);
            if (!item) continue;
            switch (changeMode)
            {
            case CHANGE_ITEM_TO_SHARE:
            case CHANGE_ITEM_TO_LOCK:
                s_state.s_pItemWait();
                // The first failure ends the whole walk; items handled before it keep their new
                // partition.
                if (T_NAV_GROUP_s32HandleShareLockSelectedItem(id, indexGroup,
                                                               changeMode == CHANGE_ITEM_TO_LOCK) < 0)
                    return -1;
                break;
            case CHANGE_ITEM_TO_HIDE:
                T_NAV_GROUP_vHideOneItem(id);
                break;
            case CHANGE_ITEM_TO_SHOW:
                T_NAV_GROUP_vShowOneItem(id);
                break;
            default:
                break;
            }
        }
        // The body may have been freed by the relinking: its next link is read afresh.
        GROUP_BODY now;
        // If the body can no longer be fetched, the next index from the copy taken earlier carries
        // the walk on.
        b = grp_bFetchBody(nullptr, b, &now) ? now.u16NextIndex : cells.u16NextIndex;
    }
    return 1;
}

namespace
{
// Nothing is relinked by this function itself, so unlike the share and lock path it neither runs
// the collection nor enters the root again.
void HideOrShowAll(U32 mode)
{
    StartBusy();
    (void)T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), mode);
    T_NAV_vStopBusy();
    T_NAV_GROUP_vSwitchToBrowseMode();
}

// The multi-waypoint flag and the separator switch are each set and put back within this function,
// so an early return added in between would leave them on. A failed walk does not return early
// either: its result is kept and reported after the busy state ends.
void ShareOrLockAll(U32 mode)
{
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    StartBusy();
    (void)T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    const S32 r = T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), mode);
    (void)T_NAV_TWR_bDisableShareLockSeperator(FALSE);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    T_NAV_vStopBusy();
    if (r < 0) FullStoreNote();
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    // Counted a second time because the collection just before can free slots that the first count
    // included.
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    s_state.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vSwitchToBrowseMode();
    (void)T_NAV_GROUP_bEnterGroup(root, NAV_NONE);
}
} // namespace

void T_NAV_GROUP_vSelectAllAndHide(U32)
{
    HideOrShowAll(CHANGE_ITEM_TO_HIDE);
}

void T_NAV_GROUP_vSelectAllAndShow(U32)
{
    HideOrShowAll(CHANGE_ITEM_TO_SHOW);
}

void T_NAV_GROUP_vSelectAllAndLock(U32)
{
    ShareOrLockAll(CHANGE_ITEM_TO_LOCK);
}

void T_NAV_GROUP_vSelectAllAndShare(U32)
{
    ShareOrLockAll(CHANGE_ITEM_TO_SHARE);
}

// Both ask first: the navigation task's confirmations hold the actions.
void T_NAV_GROUP_vSelectAllAndDelete(U32)
{
    T_NAV_vDeleteAllNavData();
}

void T_NAV_GROUP_vSelectAllAndExport(U32)
{
    T_NAV_vExportAllNavData();
}

// ---- deletes --------------------------------------------------------------------------------

namespace
{
// Drops every link to item in group g and below, and the item from each route linked there.
void DeleteInstances(U16 g, U16 item, GroupIdSet& groups)
{
    // The set is shared by the whole recursion, so a group linked from several places, or from
    // below itself, is worked through once.
    if (!groups.add(g)) return;
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, g, &h)) return;
    GroupIdSet bodies;
    for (U16 b = h.u16FirstBodyIndex; b != NAV_NONE && bodies.add(b);)
    {
        GROUP_BODY body;
        if (!grp_bFetchBody(nullptr, b, &body)) break;
        bool restart = false;
        for (U16 cell : body.u16Item)
        {
            if (cell == item)
            {
                // The removal can free this body: the scan starts again from the first one,
                // unless nothing was removed (the next cell is looked at then).
                if (T_NAV_GROUP_DATA_bRemoveLink(g, item))
                {
                    restart = true;
                    break;
                }
            }
            else if (U_NAV_TWR_bIsGroupId(cell))
                DeleteInstances(cell, item, groups);
            else if (const ROUTE* r = StoredRoute(cell))
            {
                // A removal moves the next point into this position: the same position is
                // looked at again; a failed one is stepped past.
                for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);)
                {
                    // Removing X from A, X, X, B: position 1 is removed and gives A, X, B,
                    // position 1 is removed again and gives A, B, then k steps past B and the loop
                    // ends. The count is read afresh in the loop condition on each pass.
                    if (r->anWaypoint[k] == item && T_NAV_GROUP_DATA_bRouteRemoveLink(cell, item))
                    {
                        // Fetched again because the removal may have left no stored route under
                        // this id; null then ends the loop before the condition reads r.
                        r = StoredRoute(cell);
                        if (!r) break;
                        continue;
                    }
                    ++k;
                }
            }
        }
        // The first body index can have changed, so the header is read again. The body set must be
        // cleared too, or the first body would count as seen and end the loop. Each restart
        // follows a removed link, so the restarts come to an end, and subgroups already done
        // return at once.
        if (restart)
        {
            if (!grp_bFetchHeader(nullptr, g, &h)) return;
            bodies.clear();
            b = h.u16FirstBodyIndex;
            continue;
        }
        b = body.u16NextIndex;
    }
}

void ReEnterCurrent(void)
{
    ReEnter(NAV_NONE);
}
} // namespace

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupID, U16 itemID)
{
    // Groups are not accepted as the item; they are deleted by T_NAV_GROUP_vDeleteGroup.
    if (!U_NAV_TWR_bIsGroupId(groupID) || U_NAV_TWR_bIsGroupId(itemID)) return;
    // Held for the whole walk and released when the function returns, so the hide status call
    // below still runs under it.
    L_MUTEX_Guard hold(RES_NAV_DATA);
    GroupIdSet groups;
    DeleteInstances(groupID, itemID, groups);
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteAllInstancesTrack(U32)
{
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), HighlightedId());
    ReEnterCurrent();
}

void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void)
{
    const U16 id = HighlightedId();
    if (!U_NAV_TWR_bIsRouteId(id)) return;
    // Tested before any link is dropped, so a refused delete leaves the route in all its groups.
    if (T_NAV_bIsRouteActive(U_NAV_TWR_u16RouteIndex(id)))
    {
        NoteUntimed(WPM_Route_in_use);
        Bad();
        return;
    }
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, id);
    // Must follow the removal: the collection works on what is no longer linked, and the list is
    // entered again only after it.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    ReEnterCurrent();
}

void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void)
{
    const U16 id = HighlightedId();
    if (!U_NAV_TWR_bIsWaypointId(id)) return;
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, id);
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    ReEnterCurrent();
}

namespace
{
void ResetDefaultToRoot(void)
{
    Note(WPM_Default_group_reset, nullptr, 2);
    (void)T_NAV_GROUP_DATA_bSetDefaultGroup(T_NAV_GROUP_DATA_nGetRootGroup());
}
} // namespace

void T_NAV_GROUP_vRefreshData(void)
{
    const U16 d = EnterDefault();
    RebuildPath(d);
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
        .text(WPM_Default_Group)
        .narrow(": ")
        .narrow(ItemName(d));
    s_state.s_u16HighlightIndex = NAV_NONE;
    ShowListFocus();
}

void T_NAV_GROUP_vUpdateDefaultGroup(void)
{
    // Climbs from the default group to the top of its parent chain. With G3 as default inside G2,
    // and G2 cut off from its parent, the climb ends at G2, which is not the root, and the default
    // is reset. An unreadable header or a repeated id ends the climb as well.
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    U16 g = T_NAV_GROUP_DATA_nGetDefaultGroup();
    GroupIdSet seen;
    for (;;)
    {
        GROUP_HEADER h;
        if (!seen.add(g) || !grp_bFetchHeader(nullptr, g, &h) || h.u16ParentIndex == NAV_NONE) break;
        g = h.u16ParentIndex;
    }
    if (g == root) return;
    ResetDefaultToRoot();
    RebuildPath(root);
    T_NAV_GROUP_vRefreshData();
}

void T_NAV_GROUP_vDeleteGroup(void)
{
    const U16 id = HighlightedId();
    GROUP_HEADER h;
    if (!U_NAV_TWR_bIsGroupId(id) || !grp_bFetchHeader(nullptr, id, &h)) return;
    const U16 d = T_NAV_GROUP_DATA_nGetDefaultGroup();
    GROUP_SLOT* dh = T_NAV_pGetGroupSlot(d);
    if (d == id || (dh && T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &dh->header, id) != NAV_NONE))
    {
        ResetDefaultToRoot();
        T_NAV_GROUP_vSwitchToBrowseMode();
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(s_state.s_u16CurrentGroupID, id);
    if (GROUP_SLOT* s = T_NAV_pGetGroupSlot(id))
        if (U_NAV_TWR_u8Kind(s->header.u8StatusByte) == NAV_SLOT_GROUP_HEADER)
        {
            // Only in the table: the collection frees the slot and its file.
            s->header.u16ParentIndex = NAV_NONE;
            // Needs the parent cleared first: the climb from a default group that lies below the
            // deleted one then stops at this slot and not at the root, which is what causes the
            // reset.
            T_NAV_GROUP_vUpdateDefaultGroup();
        }
    // Runs after the link and the parent are gone, so that the group no longer hangs from the root
    // when the scan starts there.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    ReEnterCurrent();
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vReturnToBrowseState(void)
{
    if (s_state.s_GroupMgrMode == MODE_SEARCH) T_NAV_GROUP_vExitSearch();
    s_state.s_u16SelectedCount = 0;
    s_state.s_u16HighlightIndex = 0;
    T_NAV_GROUP_vSwitchToBrowseMode();
    // In sleep the selection and the mode are reset as well, but the state stays asleep and the
    // list is not entered again.
    if (s_state.s_InputState == STATE_SLEEP) return;
    s_state.s_InputState = STATE_ITEM_LIST;
    ReEnterCurrent();
}

void T_NAV_GROUP_vRefreshDirectory(void)
{
    if (s_state.s_GroupMgrMode == MODE_SEARCH) T_NAV_GROUP_vExitSearch();
    // A bar or its menu was in use when a card import changed the list: nothing picked before
    // stays, and the list takes the focus from its first row.
    const bool bBarInUse =
        s_state.s_InputState == STATE_OPTIONS_MENU || s_state.s_InputState == STATE_SORTBY_MENU;
    // bBarInUse is worked out above because this line overwrites the state it depends on. Sleep is
    // kept.
    if (s_state.s_InputState != STATE_SLEEP) s_state.s_InputState = STATE_ITEM_LIST;
    const U16 c = s_state.s_u16CurrentGroupID;
    GROUP_HEADER h;
    // The open folder can be a route or a group, and each is looked up in its own way; if it no
    // longer exists, the default group is entered instead.
    const bool gone = U_NAV_TWR_bIsRouteId(c) ? !StoredRoute(c) : !grp_bFetchHeader(nullptr, c, &h);
    if (gone)
    {
        RebuildPath(EnterDefault());
        if (s_state.s_InputState != STATE_ITEM_LIST) s_state.s_u16HighlightIndex = NAV_NONE;
    }
    else
    {
        ReEnter(HighlightedId());
        if (bBarInUse && T_NAV_DATA_vGetMMCLoading()) s_state.s_u16HighlightIndex = NAV_NONE;
    }
    ShowListFocus();
    Redraw();
}

// ---- header saves ---------------------------------------------------------------------------

namespace
{
// A name whose last character is a blank is not saved (an empty one is).
bool NameEndsInBlank(const char* s, size_t n)
{
    // At most 22 bytes are copied into a zeroed buffer of 24, so two zero bytes remain at the end.
    // That ends the text in the 8-bit form and in the wide form alike, even if the source field
    // has no terminator.
    char buf[24] = {};
    std::memcpy(buf, s, std::min(n, sizeof buf - 2));
    // In either form: the edit windows hand over 8-bit names, stored ones may be wide.
    const std::string name = Narrow(buf);
    // "Home " is refused, while "Home" and an empty name pass.
    return !name.empty() && name.back() == ' ';
}

void SaveBarText(const char* name, size_t n)
{
    char buf[24] = {};
    std::memcpy(buf, name, std::min(n, sizeof buf - 2));
    UiText(s_state.s_strLowSelectionBarText, sizeof s_state.s_strLowSelectionBarText)
        .text(Save)
        .narrow(" ")
        .ui(buf);
}
} // namespace

// NAV_NONE as nIndex makes a new route; any other value is a route id, not a table index, and is
// converted before the save.
void T_NAV_GROUP_vSaveRouteHeader(void* pData, U16 nIndex)
{
    if (!pData) return;
    const ROUTE& R = *static_cast<const ROUTE*>(pData);
    // A refused name drops the whole edit: nothing is written, and the list is shown again from
    // the store.
    if (NameEndsInBlank(R.sName, sizeof R.sName))
    {
        s_state.s_InputState = STATE_ITEM_LIST;
        T_NAV_GROUP_vRefreshDirectory();
        s_state.s_bNewRouteCreated = FALSE;
        return;
    }
    if (nIndex == NAV_NONE)
    {
        s_state.s_bNewRouteCreated = FALSE;
        ROUTE n;
        std::memset(&n, 0, sizeof n);
        n.u32CountWord = R.u32CountWord;
        n.u32DateTime = R.u32DateTime;
        std::memcpy(n.sName, R.sName, sizeof n.sName);
        std::memcpy(n.anWaypoint, R.anWaypoint, sizeof n.anWaypoint);
        T_NAV_vActivateUpdateHideStatus();
        const U16 index = T_NAV_nAddRoute(&n);
        // With no free slot the function leaves before anything is linked, and the new-route flag
        // has already been cleared.
        if (index == NAV_NONE) return;
        const U16 id = U_NAV_TWR_u16RouteId(index);
        (void)T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, id);
        s_state.s_u16NewAddedItemParentGroupID = s_state.s_u16CurrentGroupID;
        s_state.s_u16RouteIndexBackupForDelete = id;
        ReEnter(id);
        UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
            .text(WPM_Select_items_and_save);
        SaveBarText(R.sName, sizeof R.sName);
        s_state.s_u16CurrentEditGroupID = id;
        s_state.s_InputState = STATE_ITEM_LIST;
        // A new route goes on into edit mode so that points can be picked for it, whereas saving
        // an existing one ends in browse mode.
        s_state.s_GroupMgrMode = MODE_EDIT_ROUTE;
        return;
    }
    const ROUTE* stored = StoredRoute(nIndex);
    if (!stored) return;
    const U16 index = U_NAV_TWR_u16RouteIndex(nIndex);
    // Starts from the stored record, so fields that are not taken over from the window keep their
    // stored values.
    ROUTE copy = *stored;
    std::memcpy(copy.sName, R.sName, sizeof copy.sName);
    U16 id = nIndex;
    if (RouteLocked(stored) == RouteLocked(&R))
    {
        // The partition bit stays as stored; only the hide bit and the count come from the window,
        // together with the points.
        copy.u32CountWord =
            (copy.u32CountWord & ROUTE_NOT_SHARED) | (R.u32CountWord & (ROUTE_HIDE | ROUTE_COUNT_MASK));
        std::memcpy(copy.anWaypoint, R.anWaypoint, sizeof copy.anWaypoint);
        (void)T_NAV_bSaveRoute(index, &copy, FALSE);
    }
    else
    {
        // A changed partition is not written into the slot. A route is made from the window's data
        // and takes the old one's place in the current folder.
        ROUTE src = R;
        const U16 made = T_NAV_GROUP_u16CopyRouteContent(&src);
        // Only a route at index 0 to 49 is taken; otherwise the old link and the old id stay in
        // use.
        if (U_NAV_TWR_bIsRouteId(made) && U_NAV_TWR_u16RouteIndex(made) <= 49)
        {
            // The old link goes only once the new one is in place, so the folder does not lose the
            // route to a refused link.
            if (T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, made))
                (void)T_NAV_GROUP_DATA_bRemoveLink(s_state.s_u16CurrentGroupID, nIndex);
            id = made;
        }
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    }
    s_state.s_RouteBackupForEdit = R;
    s_state.s_u16RouteIndexBackupForEdit = id;
    ReEnter(id);
    UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText).text(WPM_Edit_Route);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    s_state.s_u16CurrentEditGroupID = id;
}

void T_NAV_GROUP_vSaveGroupHeader(void* pData, U16 nIndex)
{
    if (!pData) return;
    const GROUP_HEADER& H = *static_cast<const GROUP_HEADER*>(pData);
    if (NameEndsInBlank(H.sName, sizeof H.sName))
    {
        s_state.s_InputState = STATE_ITEM_LIST;
        T_NAV_GROUP_vRefreshDirectory();
        s_state.s_bNewGroupCreated = FALSE;
        s_state.s_u32GroupEditUndoListCount = 0;
        return;
    }
    if (nIndex == NAV_NONE)
    {
        s_state.s_bNewGroupCreated = FALSE;
        GROUP_HEADER n;
        std::memset(&n, 0, sizeof n);
        // Only the hide and partition bits are taken from the window; the kind is set here, so
        // other bits in the handed-over byte cannot turn the slot into something else.
        n.u8StatusByte =
            (U8)(NAV_SLOT_GROUP_HEADER | (H.u8StatusByte & (NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED)));
        n.u8Icon = H.u8Icon;
        n.u32DateTime = H.u32DateTime;
        n.u16ParentIndex = s_state.s_u16CurrentGroupID;
        n.u16FirstBodyIndex = NAV_NONE;
        std::memcpy(n.sName, H.sName, sizeof n.sName);
        const U16 id = T_NAV_GROUP_DATA_nNewGroup(&n);
        // Leaves before linking when no group could be made; the current folder is then unchanged.
        if (id == NAV_NONE) return;
        (void)T_NAV_GROUP_DATA_bAddLink(s_state.s_u16CurrentGroupID, id);
        ReEnter(id);
        UiText(s_state.s_strInstructionText, sizeof s_state.s_strInstructionText)
            .text(WPM_Select_items_and_save);
        SaveBarText(H.sName, sizeof H.sName);
        s_state.s_u16CurrentEditGroupID = id;
        s_state.s_u32GroupEditUndoListCount = 0;
        s_state.s_GroupMgrMode = MODE_EDIT_GROUP;
        s_state.s_InputState = STATE_ITEM_LIST;
        s_state.s_u16GroupIndexBackupForDelete = id;
        T_NAV_vActivateUpdateHideStatus();
        return;
    }
    GROUP_HEADER stored;
    if (!grp_bFetchHeader(nullptr, nIndex, &stored)) return;
    std::memcpy(stored.sName, H.sName, sizeof stored.sName);
    // Only the hide bit is replaced. The partition bit must stay as stored, because the comparison
    // below uses it to see whether the window asked for the other partition.
    stored.u8StatusByte = (U8)((stored.u8StatusByte & ~NAV_STATUS_HIDE) | (H.u8StatusByte & NAV_STATUS_HIDE));
    U16 id = nIndex;
    if (U_NAV_TWR_bNotShared(stored.u8StatusByte) == U_NAV_TWR_bNotShared(H.u8StatusByte))
    {
        (void)T_NAV_GROUP_DATA_bModifyGroup(nIndex, &stored);
        ReEnter(nIndex);
    }
    else
    {
        // Changing the partition copies the whole group under its stored parent, and the old one
        // is unlinked only if the copy was made. Otherwise id goes on naming the old group.
        const U16 made = T_NAV_GROUP_u16CopySelectedGroupContent(nIndex, stored.u16ParentIndex,
                                                                 U_NAV_TWR_bNotShared(H.u8StatusByte));
        if (made != NAV_NONE)
        {
            (void)T_NAV_GROUP_DATA_bRemoveLink(s_state.s_u16CurrentGroupID, nIndex);
            id = made;
        }
        ReEnter(made);
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_u16CurrentEditGroupID = id;
    s_state.s_u32GroupEditUndoListCount = 0;
    s_state.s_InputState = STATE_ITEM_LIST;
    T_NAV_vActivateUpdateHideStatus();
}

// The root never counts as locked, whatever its own header says, in line with the paste, which
// leaves partitions alone there.
bool wpm::TargetIsLocked(void)
{
    return s_state.s_u16CurrentGroupID != T_NAV_GROUP_DATA_nGetRootGroup() &&
           TargetLocked(s_state.s_u16CurrentGroupID);
}
