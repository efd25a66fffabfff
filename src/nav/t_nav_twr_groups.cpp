// The store's waypoint partitions and group slots.
#include "nav/t_nav_twr_priv.h"
#include "graphics/texts.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "navedit/t_nav_data.h"
#include "system/language.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstdio>
#include <vector>

namespace
{
// Text of the last T_NAV_bSetGroupSlot call. T_NAV_pcGetGroupSlotError hands out this buffer
// itself, so the next call overwrites what an earlier caller was given.
char s_acGroupSlotError[64];
} // namespace
// ---- waypoint partitions --------------------------------------------------------------------

namespace
{
// Every reference to slot oldSlot names newSlot instead: route legs, the cells of the group
// bodies listed, the route being followed and the navigation task's slot items. Compaction
// moves items that others still name.
void RenumberReferences(U16 oldSlot, U16 newSlot, const std::vector<U16>& bodies)
{
    for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        ROUTE& route = s_state.s_aRoute[r];
        // Routes without legs or without a date-time count as unused and are passed over.
        if (U_NAV_TWR_u32RouteCount(&route) == 0 || route.u32DateTime == 0) continue;
        bool changed = false;
        for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(&route), NAV_MAX_ROUTE_LEGS); ++k)
            if (route.anWaypoint[k] == oldSlot)
            {
                route.anWaypoint[k] = newSlot;
                changed = true;
            }
        // Only routes that named the old slot are written, which spares flash writes for the rest.
        if (changed)
        {
            WidenRouteName(&route);
            T_NAV_NVRAM_vSaveRoute(&route, r, FALSE);
            s_state.s_RouteBackup[r] = route;
        }
    }
    for (U16 i : bodies)
    {
        if (Kind(i) != NAV_SLOT_GROUP_BODY) continue;
        GROUP_BODY body;
        // The slot array is typed as WAYPOINT, so the body is copied out and back instead of being
        // accessed through a cast pointer.
        std::memcpy(&body, &s_state.s_aWaypoint[i], sizeof body);
        bool changed = false;
        // A cell can be compared with a bare slot number because a waypoint's id is its slot
        // number, while group ids have the 0xC000 bits set. Slot 12 is 12 as a waypoint and 0xC00C
        // as a group.
        for (U16& cell : body.u16Item)
            if (cell == oldSlot)
            {
                cell = newSlot;
                changed = true;
            }
        if (changed)
        {
            std::memcpy(&s_state.s_aWaypoint[i], &body, sizeof body);
            T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[i], i, FALSE);
        }
    }
    // The route being followed is corrected in memory only; nothing is saved for it here.
    ROUTE* cur = T_NAV_pGetCurrentRoute();
    for (U32 k = 0; k < std::min<U32>(U_NAV_TWR_u32RouteCount(cur), NAV_MAX_ROUTE_LEGS); ++k)
        if (cur->anWaypoint[k] == oldSlot) cur->anWaypoint[k] = newSlot;
    // An item is rewritten only if it holds the old slot, so one that points elsewhere is left
    // alone.
    for (const char* item : {"ICWP", "CLWC", "ITWP", "IGWP"})
        if (ItemIs(item, oldSlot))
            (void)H_DATABASE_bUpdateValueU32(FOURCHARID(item[0], item[1], item[2], item[3]), newSlot,
                                             P_NORMAL);
}

// Where a shared item moves: the lowest free slot clear of the locked edge.
S32 SharedMoveTarget(void)
{
    // The search starts at slot 2 and ends two slots below the locked edge: with the edge at 100
    // it stops at 98. When nothing is locked the edge is LAST_SLOT and the second bound gives the
    // same limit.
    return LowestFree(2, std::min<S32>(s_state.s_nMinLockWaypointIndex - 2, LAST_SLOT - 2));
}

// The move; given the group bodies (compaction) the references follow the item first.
U16 MoveSlot(int n, const std::vector<U16>* pBodies)
{
    // Copies the item to its new slot, saves it, and only then deletes the old record, so an
    // interruption between the two flash writes leaves the item twice and not lost. Returns the
    // new slot, or NAV_NONE with the item still in its old slot.
    if (n < 0 || n >= SLOTS) return NAV_NONE;
    WidenSlotName(&s_state.s_aWaypoint[n]);
    NavLock lock;
    // Locked items go to the highest free slot, but not into LAST_SLOT, which is the root's locked
    // body, and not closer than two slots above the highest shared item. Shared items go to the
    // lowest free slot.
    S32 target = IsLocked((U32)n) ? HighestFree(LAST_SLOT - 1, s_state.s_nMaxShareWaypointIndex + 2)
                                  : SharedMoveTarget();
    if (target < 0) return NAV_NONE;
    WAYPOINT& w = s_state.s_aWaypoint[target];
    w = s_state.s_aWaypoint[n];
    if (w.u32DateTime == 0) w.u32DateTime = IdtmNow();
    RaiseScanLimit((U32)target);
    const U8 kind = U_NAV_TWR_u8Kind(w.u8StatusByte);
    if (IsSavedKind(kind))
    {
        T_NAV_NVRAM_vSaveWaypoint(&w, (U16)target, FALSE);
        WriteClwc((U32)target);
    }
    // Both entries follow their slots, so duplicates are judged on what is there.
    s_state.s_WaypointHashTable[target] = U_NAV_TWR_bIsGroupKind(kind) ? 0 : Crc(&w);
    s_state.s_WaypointHashTable[n] = 0;
    // In a bulk the tables are scanned afresh when it ends, as for an add.
    if (!s_state.s_bMultiWaypointAddDelete) DeclutterAddSlot((U32)target);
    // Has to come before the deletion below, while the references still name the old slot and can
    // be redirected. With a null pBodies they are not touched here.
    if (pBodies) RenumberReferences((U16)n, (U16)target, *pBodies);
    if (IsSavedKind(kind)) T_NAV_NVRAM_vDeleteWaypoint((U16)n, FALSE);
    if (kind != NAV_SLOT_FREE) T_NAV_vProcessWaypointDeletion((U32)n, FALSE);
    return (U16)target;
}

// One planned move. oldSlot is NAV_NONE in a ring entry that was never filled, and newSlot is
// NAV_NONE until the item has been placed.
struct Moved
{
    U16 oldSlot;
    U16 newSlot;
};
// The ring keeps the last 100 shared items of an upward scan, which are the ones in the highest
// slots. Reading stops before it comes full circle, so one pass moves at most 99 of them.
constexpr U32 SHARED_RING = 100;
} // namespace

// Moves a single item within its own partition. Route legs and group cells that name the old slot
// are not renumbered, as no body list is passed on.
U16 T_NAV_u16MoveWaypoint(int nOldIndex)
{
    if (nOldIndex == NAV_NONE) return NAV_NONE;
    return MoveSlot(nOldIndex, nullptr);
}

// Recounts the partition limits: the highest shared slot, the lowest locked slot and the separator
// midway between them. With FALSE it also moves locked items up and shared items down until the
// two are at least ten slots apart.
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic)
{
    s_state.s_nMaxShareWaypointIndex = s_state.s_nMinLockWaypointIndex = s_state.s_nSeperateWaypointIndex =
        -1;
    NavLock lock;
    std::vector<Moved> locked;
    // The moves take free slots and move no group slot: the bodies stay where they are.
    std::vector<U16> bodies;
    Moved ring[SHARED_RING];
    for (Moved& m : ring)
        m = {NAV_NONE, NAV_NONE};
    U32 ringWrite = 0;
    for (U16 i = 0; i < SLOTS; ++i)
    {
        U8 k = Kind(i);
        if (k == NAV_SLOT_FREE) continue;
        if (IsLocked(i))
        {
            // The scan runs upward, so the first locked slot met is the lowest one and the last
            // shared slot met is the highest.
            if (s_state.s_nMinLockWaypointIndex < 0) s_state.s_nMinLockWaypointIndex = i;
        }
        else
            s_state.s_nMaxShareWaypointIndex = i;
        if (k == NAV_SLOT_GROUP_BODY) bodies.push_back(i);
        // Group slots count towards the limits but are not listed for moving.
        if (bOnlyStatistic || k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY) continue;
        if (IsLocked(i))
            locked.push_back({i, NAV_NONE});
        else
        {
            ring[ringWrite] = {i, NAV_NONE};
            ringWrite = (ringWrite + 1) % SHARED_RING;
        }
    }
    // With nothing locked the edge is the last slot, which leaves the rest of the table to shared
    // items.
    if (s_state.s_nMinLockWaypointIndex < 0) s_state.s_nMinLockWaypointIndex = LAST_SLOT;
    if (bOnlyStatistic)
    {
        // Shared items up to slot 40 and an edge of 2999 give a separator of 1519. If the
        // partitions overlap, the separator keeps the -1 set at the start.
        if (s_state.s_nMaxShareWaypointIndex <= s_state.s_nMinLockWaypointIndex)
            s_state.s_nSeperateWaypointIndex =
                (s_state.s_nMaxShareWaypointIndex + s_state.s_nMinLockWaypointIndex) / 2;
        return;
    }

    size_t next = 0;
    // Reading starts at the write position and steps back before each use, so the shared item in
    // the highest slot comes first.
    U32 ringRead = ringWrite;
    bool early = false, movedLocked = false;
    S32 lockedLow = LAST_SLOT; // the lowest slot a locked item was moved to or left in
    // The locked edge: the lowest of those and of the items not yet taken (in slot order).
    auto lockEdge = [&]
    { return next < locked.size() ? std::min<S32>(lockedLow, locked[next].oldSlot) : lockedLow; };
    S32 sharedTop = -1; // the highest slot a shared item was moved down to
    // With the highest shared slot at 100 the loop goes on while the locked edge is 109 or lower
    // and ends at 110.
    while (s_state.s_nMinLockWaypointIndex <= s_state.s_nMaxShareWaypointIndex + 9)
    {
        if (s_state.s_nMaxShareWaypointIndex == -1) break;
        // An item above every free slot a move could give it stays: moved, it would go down
        // into the gap the moves are widening. With no such slot at all, shared items above it
        // move down first.
        const S32 highest =
            next < locked.size() ? HighestFree(LAST_SLOT - 1, s_state.s_nMaxShareWaypointIndex + 2) : -1;
        if (highest >= 0 && highest < locked[next].oldSlot)
        {
            // For example, a locked item in slot 2990 stays when the highest free slot is 2950. It
            // still counts for the edge, through lockedLow.
            locked[next].newSlot = locked[next].oldSlot;
            lockedLow = std::min<S32>(lockedLow, locked[next].oldSlot);
            ++next;
            s_state.s_nMinLockWaypointIndex = lockEdge();
            continue;
        }
        // With every locked item at the top and the gap still short, shared ones move down: a
        // partition left without room refuses its adds with the table nearly empty.
        const U16 target = next < locked.size() ? MoveSlot(locked[next].oldSlot, &bodies) : NAV_NONE;
        if (target != NAV_NONE)
        {
            locked[next].newSlot = target;
            movedLocked = true;
            lockedLow = std::min<S32>(lockedLow, target);
            ++next;
            s_state.s_nMinLockWaypointIndex = lockEdge();
            continue;
        }
        // Adding 99 modulo 100 steps back by one without the unsigned index going below 0: from 0
        // it goes to 99.
        ringRead = (ringRead + SHARED_RING - 1) % SHARED_RING;
        if (ringRead == ringWrite)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            early = true;
            break;
        }
        // Fewer than 100 shared items were found and all of them have been taken.
        if (ring[ringRead].oldSlot == NAV_NONE)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            break;
        }
        // Past the locked items only a move down widens the gap.
        if (next >= locked.size())
        {
            const S32 to = SharedMoveTarget();
            // No free slot lies below this item, so a move could not widen the gap.
            if (to < 0 || to >= ring[ringRead].oldSlot) break;
        }
        U16 moved = MoveSlot(ring[ringRead].oldSlot, &bodies);
        if (moved == NAV_NONE)
        {
            T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const_cast<char*>(__FILE__), __LINE__);
            early = true;
            break;
        }
        ring[ringRead].newSlot = moved;
        if (moved < ring[ringRead].oldSlot) sharedTop = std::max<S32>(sharedTop, moved);
        // The next lower shared item is the entry before this one. With items in 50 and 80, moving
        // 80 to 5 makes the limit 50; moving 50 to 6 next leaves only moved items, and the limit
        // becomes 6.
        Moved before = ring[(ringRead + SHARED_RING - 1) % SHARED_RING];
        s_state.s_nMaxShareWaypointIndex =
            std::max<S32>(before.oldSlot == NAV_NONE ? -1 : before.oldSlot, sharedTop);
    }
    // After an early stop the separator is left at -1, as the gap was not reached.
    if (early) return;
    if (movedLocked) s_state.s_nMinLockWaypointIndex = lockEdge();
    if (s_state.s_nMaxShareWaypointIndex <= s_state.s_nMinLockWaypointIndex)
        s_state.s_nSeperateWaypointIndex =
            (s_state.s_nMaxShareWaypointIndex + s_state.s_nMinLockWaypointIndex) / 2;
}

BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared)
{
    const S32 S = s_state.s_nSeperateWaypointIndex;
    S32 n;
    if (!s_state.s_bDisableShareLockSeperator)
    {
        // With the separator in force, shared items search upward from slot 0 and others downward
        // from the top, each stopping WAYPOINT_GAP short of the separator.
        if (!bWpNotShared)
        {
            n = LowestFree(0, S - WAYPOINT_GAP);
            if (n < 0) n = S - 5;
        }
        else
        {
            n = HighestFree(LAST_SLOT - 1, S + WAYPOINT_GAP);
            if (n < 0) n = S + 5;
        }
    }
    else if (!bWpNotShared)
    {
        n = LowestFree(0, LAST_SLOT - 2);
        if (n < 0) n = LAST_SLOT - 1;
    }
    else
    {
        n = HighestFree(LAST_SLOT - 1, 1);
        if (n < 0) n = 0;
    }
    return (n == S || n == S - WAYPOINT_GAP || n == S + WAYPOINT_GAP) ? FALSE : TRUE;
}

namespace
{
BOOLEAN MoreRoom(BOOLEAN bNotShared, S32 top)
{
    const S32 S0 = s_state.s_nSeperateWaypointIndex;
    // A partition that has reached the separator gets a compaction first, which may move the
    // separator and make room.
    if (s_state.s_nMaxShareWaypointIndex == S0 || s_state.s_nMinLockWaypointIndex == S0)
        T_NAV_TWR_vStatisticWaypointStore(FALSE);
    // Read again, because the compaction above may have changed it. If an edge still sits on it,
    // that is taken as no room.
    const S32 S = s_state.s_nSeperateWaypointIndex;
    if (S != 0 && s_state.s_nMinLockWaypointIndex != 0 &&
        (s_state.s_nMaxShareWaypointIndex == S || s_state.s_nMinLockWaypointIndex == S))
        return FALSE;
    S32 n = bNotShared ? HighestFree(top, S) : LowestFree(0, S);
    return n == S ? FALSE : TRUE;
}
} // namespace

// Starts below LAST_SLOT, which waypoints do not use because it is the root group's locked body.
BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bNotShared)
{
    return MoreRoom(bNotShared, LAST_SLOT - 1);
}
// Unlike a waypoint, a group slot may lie in LAST_SLOT, so the search for locked ones starts
// there.
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared)
{
    return MoreRoom(bNotShared, LAST_SLOT);
}
// The value is -1 when a scan has found no shared item. Slot numbers stay below 3000, so the cast
// to S16 loses nothing.
S16 T_NAV_s16GetMaxShareWaypointIndex(void)
{
    return (S16)s_state.s_nMaxShareWaypointIndex;
}
// LAST_SLOT when a scan has found no locked item.
S16 T_NAV_s16GetMinLockWaypointIndex(void)
{
    return (S16)s_state.s_nMinLockWaypointIndex;
}
S16 T_NAV_s16GetSeperateWaypointIndex(void)
{
    return (S16)s_state.s_nSeperateWaypointIndex;
}
// While set, T_NAV_nAllocGroupSlot and T_NAV_vRoomForWptOrGroup search across the table instead of
// one side of the separator. The result is TRUE whatever is passed.
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable)
{
    s_state.s_bDisableShareLockSeperator = bDisable;
    return TRUE;
}

// ---- group slots ----------------------------------------------------------------------------

namespace nav_twr
{
// The slot of a group id (0xCFFF is slot 2999) that holds a group slot, else -1.
static S32 LiveGroupSlot(U16 id)
{
    // The id is tested for NAV_NONE before its kind is looked up, as NAV_NONE is no index into the
    // table.
    U16 slot = U_NAV_TWR_u16GroupSlot(id);
    if (slot == NAV_NONE || !U_NAV_TWR_bIsGroupKind(Kind(slot))) return -1;
    return slot;
}
// Plain form only (0xC000 | slot), as the space writes and the lock test take it.
static S32 PlainGroupSlot(U16 id)
{
    // 0xCFFF has to be turned away here: masked like a plain id it would give 0x0FFF, slot 4095,
    // which is beyond the table.
    if (id == NAV_ID_ROOT_LOCKED_BODY || !U_NAV_TWR_bIsGroupId(id)) return -1;
    return id & 0x3FFF;
}
// Bounded by the space's own count as well as by SLOTS. The kind is not examined, so callers that
// need a group slot test it themselves.
WAYPOINT* SpaceSlot(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData || !pData->pWaypoint || n >= pData->u16WaypointCount || n >= SLOTS) return nullptr;
    return &pData->pWaypoint[n];
}
ROUTE* SpaceRouteAt(NAV_DATA_SPACE* pData, U32 n)
{
    if (!pData || !pData->pRoute || n >= NAV_MAX_ROUTES || n > pData->u16RouteCount) return nullptr;
    return &pData->pRoute[n];
}
static void GroupNote(const char* what)
{
    std::snprintf(s_acGroupSlotError, sizeof s_acGroupSlotError, "Set Group Slot ERR: %s", what);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acGroupSlotError, 2);
}
} // namespace nav_twr

// Reserves a free slot on the wanted side of the separator and returns its group id, or NAV_NONE
// when there is none. Nothing is written to flash until T_NAV_bSetGroupSlot fills the slot.
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared)
{
    S32 slot = -1;
    if (!s_state.s_bDisableShareLockSeperator)
    {
        S32 S = s_state.s_nSeperateWaypointIndex;
        // An edge lying on the separator means that side is used up, so the store is compacted
        // before the search. If an edge still lies on it afterwards, the call gives up.
        if (s_state.s_nMaxShareWaypointIndex == S || S == s_state.s_nMinLockWaypointIndex)
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
        S = s_state.s_nSeperateWaypointIndex;
        if (S != 0 && s_state.s_nMinLockWaypointIndex != 0 &&
            (s_state.s_nMaxShareWaypointIndex == S || s_state.s_nMinLockWaypointIndex == S))
            return NAV_NONE;
        slot = bNotShared ? HighestFree(LAST_SLOT, S + 1) : LowestFree(0, S - 1);
    }
    else
    {
        slot = bNotShared ? HighestFree(LAST_SLOT, 0) : LowestFree(0, LAST_SLOT);
        if (slot == 0 || slot >= LAST_SLOT) slot = -1;
    }
    if (slot < 0) return NAV_NONE;
    std::memset(&s_state.s_aWaypoint[slot], 0, sizeof(WAYPOINT));
    // The reserved kind keeps the next search from handing out the same slot before its header or
    // body has been written.
    s_state.s_aWaypoint[slot].u8StatusByte = NAV_SLOT_GROUP_RESERVED;
    s_state.s_WaypointHashTable[slot] = 0;
    if (!bNotShared)
    {
        // The scan limit covers the new slot itself.
        RaiseScanLimit((U32)slot);
        s_state.s_nMaxShareWaypointIndex = std::max(s_state.s_nMaxShareWaypointIndex, slot);
    }
    else if (!(s_state.s_nMinLockWaypointIndex != 0 && s_state.s_nMinLockWaypointIndex < slot))
        s_state.s_nMinLockWaypointIndex = slot;
    if (!s_state.s_bDisableShareLockSeperator)
    {
        // The separator follows the new limits: a highest shared slot of 11 and a locked edge of
        // 2989 put it at 1500. While either value is still 0 it takes the highest shared slot
        // instead.
        if (s_state.s_nSeperateWaypointIndex == 0 || s_state.s_nMinLockWaypointIndex == 0)
            s_state.s_nSeperateWaypointIndex = s_state.s_nMaxShareWaypointIndex;
        else
            s_state.s_nSeperateWaypointIndex =
                (s_state.s_nMinLockWaypointIndex + s_state.s_nMaxShareWaypointIndex) / 2;
    }
    return U_NAV_TWR_u16GroupId((U16)slot);
}

// With a space it takes the lowest free slot and ignores bNotShared. The loop runs to SLOTS
// without looking at u16WaypointCount, so pWaypoint must hold that many records.
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE* pData, BOOLEAN bNotShared)
{
    if (!pData) return T_NAV_nAllocGroupSlot(bNotShared);
    if (!pData->pWaypoint) return NAV_NONE;
    for (U16 i = 0; i < SLOTS; ++i)
        if (U_NAV_TWR_u8Kind(pData->pWaypoint[i].u8StatusByte) == NAV_SLOT_FREE)
        {
            std::memset(&pData->pWaypoint[i], 0, sizeof(WAYPOINT));
            pData->pWaypoint[i].u8StatusByte = NAV_SLOT_GROUP_RESERVED;
            return U_NAV_TWR_u16GroupId(i);
        }
    // The collection can free slots, but this call still returns NAV_NONE; only a later call can
    // make use of them.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
    return NAV_NONE;
}

// An id that does not lead to a live group slot is ignored, so freeing the same id again does
// nothing.
void T_NAV_vFreeGroupSlot(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    if (slot < 0) return;
    std::memset(&s_state.s_aWaypoint[slot], 0, sizeof(WAYPOINT));
    s_state.s_WaypointHashTable[slot] = 0;
    // s_nMaxUsedWaypointIndex is one past the last used slot: freeing slot 35 lowers it from 36 to
    // 35. It drops by one slot only, even if the slots below are free too.
    if (s_state.s_nMaxUsedWaypointIndex == slot + 1) s_state.s_nMaxUsedWaypointIndex = slot;
    T_NAV_vUpdateCurrentRouteArray((U16)slot);
    T_NAV_NVRAM_vDeleteWaypoint((U16)slot, TRUE);
}

// In a space only plain ids are freed; 0xCFFF is ignored there, while the live store resolves it
// to slot 2999.
void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (!pData)
    {
        T_NAV_vFreeGroupSlot(id);
        return;
    }
    S32 slot = PlainGroupSlot(id);
    WAYPOINT* w = slot < 0 ? nullptr : SpaceSlot(pData, (U32)slot);
    if (w && U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) std::memset(w, 0, sizeof *w);
}

// Returns a pointer into the store, not a copy. It shows whatever the slot holds later, so it
// should not be kept across a free or a delete.
GROUP_SLOT* T_NAV_pGetGroupSlot(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    return slot < 0 ? nullptr : (GROUP_SLOT*)&s_state.s_aWaypoint[slot];
}

// Reading resolves 0xCFFF in a space as well, unlike the writing and freeing functions, which take
// plain ids only.
GROUP_SLOT* T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (!pData) return T_NAV_pGetGroupSlot(id);
    U16 slot = U_NAV_TWR_u16GroupSlot(id);
    WAYPOINT* w = slot == NAV_NONE ? nullptr : SpaceSlot(pData, slot);
    if (!w || !U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) return nullptr;
    return (GROUP_SLOT*)w;
}

// Checks the id, the kind and the link before it writes to memory and flash. The waypoint hash
// entry is not touched, so a caller that puts a group over a waypoint clears it, as
// T_NAV_vConvertAndSaveItem does.
BOOLEAN T_NAV_bSetGroupSlot(U16 id, GROUP_SLOT* p)
{
    NavLock lock;
    // Resets the text of an earlier call. Refusals without a note of their own leave just this
    // prefix.
    std::snprintf(s_acGroupSlotError, sizeof s_acGroupSlotError, "Set Group Slot ERR: ");
    U16 slot = id == NAV_ID_ROOT_LOCKED_BODY ? LAST_SLOT : (U16)(id & 0x3FFF);
    if (id != NAV_ID_ROOT_LOCKED_BODY && ((id & 0xC000) != NAV_ID_GROUP || (id & 0x0FFF) > LAST_SLOT))
    {
        GroupNote("SLOT INDEX INVALID !!!");
        return FALSE;
    }
    // Catches ids with bits between the type and the low twelve: 0xD001 passes the test above with
    // a low part of 1, but its slot is 0x1001, or 4097.
    if (slot > LAST_SLOT) return FALSE;
    WAYPOINT rec;
    std::memcpy(&rec, p, sizeof rec);
    U8 kind = U_NAV_TWR_u8Kind(rec.u8StatusByte);
    if (kind != NAV_SLOT_GROUP_HEADER && kind != NAV_SLOT_GROUP_BODY) return FALSE;
    U16 link;
    std::memcpy(&link, (const U8*)&rec + 2, sizeof link);
    // A slot that names itself as its link would trap a walk along the chain.
    if (link == U_NAV_TWR_u16GroupId(slot))
    {
        GroupNote("SLOT LINK ITSELF !!!");
        return FALSE;
    }
    s_state.s_aWaypoint[slot] = rec;
    T_NAV_NVRAM_vSaveWaypoint(&s_state.s_aWaypoint[slot], slot, FALSE);
    return TRUE;
}

// Writes to the space's memory only, with no flash write and no test for a self link. Without a
// space it behaves as T_NAV_bSetGroupSlot.
BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE* pData, U16 id, GROUP_SLOT* p)
{
    if (!pData) return T_NAV_bSetGroupSlot(id, p);
    S32 slot = PlainGroupSlot(id);
    WAYPOINT* w = slot < 0 ? nullptr : SpaceSlot(pData, (U32)slot);
    // The status byte is the first byte of the record. It is read before anything is tested, so p
    // must not be null.
    U8 kind = U_NAV_TWR_u8Kind(((const U8*)p)[0]);
    if (!w || (kind != NAV_SLOT_GROUP_HEADER && kind != NAV_SLOT_GROUP_BODY)) return FALSE;
    std::memcpy(w, p, sizeof *w);
    return TRUE;
}

const char* T_NAV_pcGetGroupSlotError(void)
{
    return s_acGroupSlotError;
}

namespace nav_twr
{
static bool IsRoot(const WAYPOINT& w)
{
    // A search passes every slot: only a header is copied, and the language is asked only for
    // a top-level one.
    if (U_NAV_TWR_u8Kind(w.u8StatusByte) != NAV_SLOT_GROUP_HEADER) return false;
    GROUP_HEADER h;
    std::memcpy(&h, &w, sizeof h);
    // A root is a header without a parent whose name is the Home text of the current language, so
    // the answer depends on the language set at the time of the search.
    return h.u16ParentIndex == NAV_NONE &&
           U_WSTRING_s32w_strncmp(h.sName, Home[nCurrentLanguage()], sizeof h.sName) == 0;
}
// Returns the lowest matching slot, or -1 for a null array or no match. count is the space's own
// and is capped at SLOTS.
S32 FindRoot(const WAYPOINT* slots, U32 count)
{
    if (!slots) return -1;
    for (U32 i = 0; i < count && i < SLOTS; ++i)
        if (IsRoot(slots[i])) return (S32)i;
    return -1;
}
} // namespace nav_twr

// A null space gives null here; it does not fall back to the live store as T_NAV_pGetGroupSlotEX
// does.
GROUP_SLOT* T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE* pData)
{
    if (!pData) return nullptr;
    S32 i = FindRoot(pData->pWaypoint, pData->u16WaypointCount);
    return i < 0 ? nullptr : (GROUP_SLOT*)&pData->pWaypoint[i];
}

U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE* pData)
{
    if (!pData) return NAV_NONE;
    S32 i = FindRoot(pData->pWaypoint, pData->u16WaypointCount);
    return i < 0 ? NAV_NONE : U_NAV_TWR_u16GroupId((U16)i);
}

// Tells whether the item behind an id is kept out of sharing; a null pData means the live store.
// Ids that are neither waypoint, group nor route, such as tracks, answer FALSE, and so does an
// item the space does not hold.
BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE* pData, U16 id)
{
    if (U_NAV_TWR_bIsWaypointId(id) || PlainGroupSlot(id) >= 0)
    {
        // One mask serves both types: a waypoint id of 12 stays 12, and the group id 0xC00C
        // becomes 12.
        U16 slot = (U16)(id & 0x3FFF);
        const WAYPOINT* w = pData ? SpaceSlot(pData, slot) : &s_state.s_aWaypoint[slot];
        return w && U_NAV_TWR_bNotShared(w->u8StatusByte);
    }
    if (U_NAV_TWR_bIsRouteId(id))
    {
        const ROUTE* r = pData ? SpaceRouteAt(pData, U_NAV_TWR_u16RouteIndex(id))
                               : &s_state.s_aRoute[U_NAV_TWR_u16RouteIndex(id)];
        return r && (r->u32CountWord & ROUTE_NOT_SHARED) != 0;
    }
    return FALSE;
}

BOOLEAN T_NAV_bIsNotSharedLink(U16 id)
{
    return T_NAV_bIsNotSharedLinkEX(nullptr, id);
}

// Compares what the header says about the group and not its members or links, so two groups with
// different contents can be equal here.
BOOLEAN T_NAV_bGroupCompare(GROUP_HEADER* a, GROUP_HEADER* b)
{
    return a->u8StatusByte == b->u8StatusByte && a->u8Icon == b->u8Icon && a->u16Depth == b->u16Depth &&
           a->u32DateTime == b->u32DateTime &&
           U_WSTRING_s32w_strncmp(a->sName, b->sName, sizeof a->sName) == 0;
}

namespace nav_twr
{
// Legs are compared as slot numbers, so the result has meaning only when both routes refer to the
// same waypoint table. For a route from another space T_NAV_bFindRouteInGroup uses
// T_NAV_bCompareRoutesEX.
bool RouteContentEqual(const ROUTE& a, const ROUTE& b)
{
    U32 n = U_NAV_TWR_u32RouteCount(&a);
    if (n != U_NAV_TWR_u32RouteCount(&b) ||
        (a.u32CountWord & ROUTE_NOT_SHARED) != (b.u32CountWord & ROUTE_NOT_SHARED) ||
        a.u32DateTime != b.u32DateTime)
        return false;
    for (U32 k = 0; k < std::min<U32>(n, NAV_MAX_ROUTE_LEGS); ++k)
        if (a.anWaypoint[k] != b.anWaypoint[k]) return false;
    return U_WSTRING_s32w_strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

// Content equality of two members of the live store (same type), as the duplicate checks use.
static bool SameContent(U16 member, U16 item)
{
    if (U_NAV_TWR_bIsWaypointId(member) && U_NAV_TWR_bIsWaypointId(item))
        return T_NAV_bWaypointCompare(&s_state.s_aWaypoint[member], &s_state.s_aWaypoint[item]) != FALSE;
    if (U_NAV_TWR_bIsGroupId(member) && U_NAV_TWR_bIsGroupId(item))
        return T_NAV_bGroupCompare((GROUP_HEADER*)&s_state.s_aWaypoint[member & 0x3FFF],
                                   (GROUP_HEADER*)&s_state.s_aWaypoint[item & 0x3FFF]) != FALSE;
    if (U_NAV_TWR_bIsRouteId(member) && U_NAV_TWR_bIsRouteId(item))
        return RouteContentEqual(s_state.s_aRoute[U_NAV_TWR_u16RouteIndex(member)],
                                 s_state.s_aRoute[U_NAV_TWR_u16RouteIndex(item)]);
    // A track id also carries a unit, and only tracks of this unit have their headers here. The
    // low six bits are the track index.
    U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    if (U_NAV_TWR_bIsTrackIdOf(member, unit) && U_NAV_TWR_bIsTrackIdOf(item, unit))
        return T_NAV_DATA_bTrackHeaderCompare(T_NAV_pGetTrackHeader(member & 0x3F),
                                              T_NAV_pGetTrackHeader(item & 0x3F)) != FALSE;
    // Ids of different types are never the same content.
    return false;
}

// Walks a group's members from body id `first`; visit returns true to stop with success.
// FALSE on a broken chain. bFollowRootLocked: 0xCFFF continues into slot 2999.
template <class Visit> static bool WalkMembers(U16 first, bool bFollowRootLocked, Visit visit, bool* pFound)
{
    *pFound = false;
    U16 body = first;
    // The guard ends a chain that loops through several bodies after SLOTS steps. Such a walk
    // returns true with *pFound false, so callers have to look at both.
    for (U32 guard = 0; body != NAV_NONE && guard < SLOTS; ++guard)
    {
        if (body == NAV_ID_ROOT_LOCKED_BODY && !bFollowRootLocked) return true;
        S32 slot = LiveGroupSlot(body);
        if (slot < 0) return false;
        GROUP_BODY b;
        // The visitor gets cells from a copy, so changes it makes to the store do not disturb the
        // loop.
        std::memcpy(&b, &s_state.s_aWaypoint[slot], sizeof b);
        for (U16 cell : b.u16Item)
            if (cell != NAV_NONE && visit(cell))
            {
                *pFound = true;
                return true;
            }
        if (b.u16NextIndex == body) return false;
        body = b.u16NextIndex;
    }
    return true;
}
static const GROUP_HEADER* LiveHeader(U16 id)
{
    S32 slot = LiveGroupSlot(id);
    return slot < 0 ? nullptr : (const GROUP_HEADER*)&s_state.s_aWaypoint[slot];
}
} // namespace nav_twr

BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 indexGroup, U16 nUidLinkToAdd)
{
    const GROUP_HEADER* h = LiveHeader(indexGroup);
    if (!h) return FALSE;
    // The root keeps its locked members in a chain of their own starting at 0xCFFF, so an item
    // that is not shared is looked for there and not in the shared chain.
    U16 first = h->u16FirstBodyIndex;
    if (indexGroup == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(nUidLinkToAdd))
        first = NAV_ID_ROOT_LOCKED_BODY;
    bool found = false;
    U16 body = first;
    // Stops at 0xCFFF after the start, so shared and locked members of the root stay apart.
    for (U32 guard = 0; body != NAV_NONE && guard < SLOTS; ++guard)
    {
        S32 slot = LiveGroupSlot(body);
        // A broken chain is reported as no match.
        if (slot < 0) return FALSE;
        GROUP_BODY b;
        std::memcpy(&b, &s_state.s_aWaypoint[slot], sizeof b);
        for (U16 cell : b.u16Item)
            if (cell != NAV_NONE && SameContent(cell, nUidLinkToAdd)) found = true;
        if (found) return TRUE;
        if (b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY || b.u16NextIndex == body) break;
        body = b.u16NextIndex;
    }
    return FALSE;
}

// Looks at the last leg only, so it answers whether adding the waypoint would put the same content
// twice in a row. A match earlier in the route does not count.
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 indexRoute, U16 nUidLinkToAdd)
{
    U16 r = U_NAV_TWR_u16RouteIndex(indexRoute);
    if (r == NAV_NONE) return FALSE;
    ROUTE& route = s_state.s_aRoute[r];
    WidenRouteName(&route);
    U32 n = U_NAV_TWR_u32RouteCount(&route);
    // An empty route has no last leg, and n - 1 would wrap to a huge index.
    if (n == 0 || n > NAV_MAX_ROUTE_LEGS) return FALSE;
    U16 last = route.anWaypoint[n - 1];
    if (!U_NAV_TWR_bIsWaypointId(last) || !U_NAV_TWR_bIsWaypointId(nUidLinkToAdd)) return FALSE;
    return T_NAV_bWaypointCompare(&s_state.s_aWaypoint[last], &s_state.s_aWaypoint[nUidLinkToAdd]);
}

// Returns the id of the first member of live group index whose content matches, or NAV_NONE.
// pDataInMMC must be of the type compareStyle names: a GROUP_HEADER, WAYPOINT, ROUTE or whole
// TRACK.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE compareStyle, void* pDataInMMC, U16 index)
{
    const GROUP_HEADER* h = LiveHeader(index);
    if (!h) return NAV_NONE;
    U16 answer = NAV_NONE;
    U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    auto visit = [&](U16 cell)
    {
        bool eq = false;
        switch (compareStyle)
        {
        case FIND_GROUPHEADER_IN_GROUP:
            eq = U_NAV_TWR_bIsGroupId(cell) &&
                 T_NAV_bGroupCompare((GROUP_HEADER*)&s_state.s_aWaypoint[cell & 0x3FFF],
                                     (GROUP_HEADER*)pDataInMMC);
            break;
        case FIND_WAYPOINT_IN_GROUP:
            if (U_NAV_TWR_bIsWaypointId(cell))
            {
                WidenSlotName(&s_state.s_aWaypoint[cell]);
                eq = T_NAV_bWaypointCompare(&s_state.s_aWaypoint[cell], (WAYPOINT*)pDataInMMC);
            }
            break;
        case FIND_ROUTE_IN_GROUP:
            eq =
                U_NAV_TWR_bIsRouteId(cell) &&
                RouteContentEqual(s_state.s_aRoute[U_NAV_TWR_u16RouteIndex(cell)], *(const ROUTE*)pDataInMMC);
            break;
        case FIND_TRACK_IN_GROUP:
            eq = U_NAV_TWR_bIsTrackIdOf(cell, unit) &&
                 T_NAV_DATA_bTrackHeaderCompare(T_NAV_pGetTrackHeader(cell & 0x3F),
                                                &((TRACK*)pDataInMMC)->sHeader);
            break;
        }
        // The walk reports only that something was found, so the matching id is kept here for the
        // return value.
        if (eq) answer = cell;
        return eq;
    };
    bool found = false;
    if (!WalkMembers(h->u16FirstBodyIndex, true, visit, &found) || !found) return NAV_NONE;
    return answer;
}

// The group and its routes are looked up in the live store. pData goes only to the comparison,
// together with the route it is given for.
BOOLEAN T_NAV_bFindRouteInGroup(ROUTE* pDataInMMC, NAV_DATA_SPACE* pData, U16 index)
{
    const GROUP_HEADER* h = LiveHeader(index);
    if (!h) return FALSE;
    auto visit = [&](U16 cell)
    {
        return U_NAV_TWR_bIsRouteId(cell) &&
               T_NAV_bCompareRoutesEX(&s_state.s_aRoute[U_NAV_TWR_u16RouteIndex(cell)], pDataInMMC, pData) !=
                   FALSE;
    };
    bool found = false;
    return WalkMembers(h->u16FirstBodyIndex, true, visit, &found) && found ? TRUE : FALSE;
}
