// The group tree's model and its slots: the root, default and unit ids, the slot helpers and
// visited sets of the walks, the membership and validity queries, the group slots (root, new,
// modify, delete) and the start-up with the unit-id rewrite. Links are in
// t_nav_group_data_links.cpp, the garbage collection in t_nav_group_data_gc.cpp.
#include "wptmgr/t_nav_group_data.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/version.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>

namespace
{
U16 s_IdRootGroup = NAV_NONE;
U16 s_DefaultGroupID = NAV_NONE;
U16 s_u7UnitID = 0;

// Step budgets of the two reachability queries (only used under RES_NAV_DATA).
U32 s_u32InfiniteLoopDetectCnt = 0;
U32 s_u32InfiniteLoopDetectCntVisible = 0;
constexpr U32 STEP_BUDGET = 99999;

void SetRootAndDefault(U16 id)
{
    s_IdRootGroup = id;
    s_DefaultGroupID = id;
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), id, P_NORMAL);
}
void SetDefault(U16 id)
{
    s_DefaultGroupID = id;
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), id, P_NORMAL);
}
} // namespace

GroupIdSet g_GroupHeaderVisited;
GroupIdSet g_GroupBodyVisited;

// ---- slot helpers -----------------------------------------------------------------------------

bool grp_bFetchHeader(NAV_DATA_SPACE* pData, U16 id, GROUP_HEADER* pHeader)
{
    GROUP_SLOT* s = T_NAV_pGetGroupSlotEX(pData, id);
    if (!s || U_NAV_TWR_u8Kind(s->header.u8StatusByte) != NAV_SLOT_GROUP_HEADER) return false;
    std::memcpy(pHeader, s, sizeof *pHeader);
    return true;
}

bool grp_bFetchBody(NAV_DATA_SPACE* pData, U16 id, GROUP_BODY* pBody)
{
    GROUP_SLOT* s = T_NAV_pGetGroupSlotEX(pData, id);
    if (!s || U_NAV_TWR_u8Kind(s->body.u8StatusByte) != NAV_SLOT_GROUP_BODY) return false;
    std::memcpy(pBody, s, sizeof *pBody);
    return true;
}

U16 grp_u16SpaceId(NAV_DATA_SPACE* pData, U16 id)
{
    return pData && id == NAV_ID_ROOT_LOCKED_BODY ? U_NAV_TWR_u16GroupId(NAV_MAX_WAYPOINT_SLOTS - 1) : id;
}

bool grp_bStoreHeader(NAV_DATA_SPACE* pData, U16 id, const GROUP_HEADER& h)
{
    GROUP_SLOT s;
    std::memcpy(&s, &h, sizeof h);
    return T_NAV_bSetGroupSlotEX(pData, grp_u16SpaceId(pData, id), &s) != FALSE;
}

bool grp_bStoreBody(NAV_DATA_SPACE* pData, U16 id, const GROUP_BODY& b)
{
    GROUP_SLOT s;
    std::memcpy(&s, &b, sizeof b);
    return T_NAV_bSetGroupSlotEX(pData, grp_u16SpaceId(pData, id), &s) != FALSE;
}

GROUP_BODY grp_EmptyBody(bool bLocked, U16 next)
{
    GROUP_BODY b;
    std::memset(&b, 0, sizeof b);
    b.u8StatusByte = (U8)(NAV_SLOT_GROUP_BODY | (bLocked ? NAV_STATUS_NOT_SHARED : 0));
    b.u16NextIndex = next;
    for (U16& c : b.u16Item)
        c = NAV_NONE;
    return b;
}

U8 grp_u8SlotKind(NAV_DATA_SPACE* pData, U16 n)
{
    const WAYPOINT* w = T_NAV_pGetWaypointEX(pData, n);
    return w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : (U8)NAV_SLOT_FREE;
}

bool grp_bIsWaypointKind(U8 u8Kind)
{
    // Kinds 1 to 3 in one comparison: the start-up and the collections ask it of every slot.
    static_assert(NAV_SLOT_TEMPORARY == NAV_SLOT_WAYPOINT + 1 && NAV_SLOT_MOB == NAV_SLOT_WAYPOINT + 2);
    return (U8)(u8Kind - NAV_SLOT_WAYPOINT) <= NAV_SLOT_MOB - NAV_SLOT_WAYPOINT;
}

// ---- the model --------------------------------------------------------------------------------

U16 T_NAV_GROUP_DATA_nGetRootGroup(void)
{
    return s_IdRootGroup;
}

U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void)
{
    return s_IdRootGroup;
}

U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void)
{
    return s_DefaultGroupID;
}

BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID)
{
    if (!U_NAV_TWR_bIsGroupId(groupID) || !T_NAV_pGetGroupSlot(groupID)) return FALSE;
    SetDefault(groupID);
    return TRUE;
}

U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void)
{
    return s_u7UnitID;
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(char* pFileName, U32 nLine)
{
    (void)pFileName;
    (void)nLine;
}

U32 T_NAV_GROUP_DATA_nGetGroupChildList(U16 indexGroup, U16 startChild, U16* pChildList, U32 lenList)
{
    (void)indexGroup;
    (void)startChild;
    (void)pChildList;
    (void)lenList;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    return 0;
}

BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE* pData, U16 groupBody)
{
    if (groupBody == NAV_NONE) return TRUE;
    if (groupBody != NAV_ID_ROOT_LOCKED_BODY && !U_NAV_TWR_bIsGroupId(groupBody)) return FALSE;
    GROUP_SLOT* s = T_NAV_pGetGroupSlotEX(pData, groupBody);
    if (!s) return pData && groupBody == NAV_ID_ROOT_LOCKED_BODY ? TRUE : FALSE;
    if (U_NAV_TWR_u8Kind(s->body.u8StatusByte) != NAV_SLOT_GROUP_BODY) return FALSE;
    return g_GroupBodyVisited.add(groupBody) ? TRUE : FALSE;
}

// ---- membership and validity ------------------------------------------------------------------

namespace
{
// A walk of the live tree on a step budget, raised for every group entered, body fetched and
// cell looked at; past 99 999 the walk stops. Each group is entered once (a loop or a
// repeated link ends there); the budget bounds a chain of bodies that loops.
struct BudgetedWalk
{
    explicit BudgetedWalk(U32* b) : budget(b) {}
    U32* budget;
    GroupIdSet seen;

    bool Spend() { return ++*budget <= STEP_BUDGET; }
    // The group's header, once; hidden ones too unless bSkipHidden.
    WALK_STEP EnterOnce(WalkFrame& f, bool bSkipHidden)
    {
        if (!Spend()) return WALK_STOP;
        GROUP_HEADER h;
        if (!grp_bFetchHeader(nullptr, f.group, &h) || !seen.add(f.group)) return WALK_SKIP;
        if (bSkipHidden && U_NAV_TWR_bHidden(h.u8StatusByte)) return WALK_SKIP;
        f.body = h.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        if (!Spend()) return WALK_STOP;
        return grp_bFetchBody(nullptr, f.body, &f.data) ? WALK_GO : WALK_SKIP;
    }
    void Leave(WalkFrame&) {}
};

// The reachability walk.
struct Membership : BudgetedWalk
{
    Membership(U16 i, U32* b, bool v) : BudgetedWalk(b), item(i), visibleOnly(v) {}
    U16 item;
    bool visibleOnly;
    bool found = false;

    WALK_STEP Enter(WalkFrame& f) { return EnterOnce(f, visibleOnly); }
    WALK_STEP Cell(WalkFrame&, U16& cell)
    {
        if (!Spend()) return WALK_STOP;
        if (cell == item)
        {
            found = true;
            return WALK_STOP;
        }
        if (U_NAV_TWR_bIsGroupId(cell)) return WALK_GO;
        if (!U_NAV_TWR_bIsRouteId(cell) || (!visibleOnly && !U_NAV_TWR_bIsWaypointId(item))) return WALK_SKIP;
        const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(cell));
        if (!r || (visibleOnly && (r->u32CountWord & ROUTE_HIDE))) return WALK_SKIP;
        const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);
        for (U32 k = 0; k < n; ++k)
        {
            if (!Spend()) return WALK_STOP;
            if (r->anWaypoint[k] == item)
            {
                found = true;
                return WALK_STOP;
            }
        }
        return WALK_SKIP;
    }
    U16 Next(WalkFrame& f) { return f.data.u16NextIndex; }
};

BOOLEAN Reachable(U16 group, U16 item, U32* budget, bool visibleOnly)
{
    if (!budget) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    Membership m(item, budget, visibleOnly);
    (void)grp_bWalkTree(group, 0, m);
    return m.found ? TRUE : FALSE;
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 uidGroup, U16 uidItemToCheck, U32* pu32InfiniteLoopDetectCnt)
{
    return Reachable(uidGroup, uidItemToCheck, pu32InfiniteLoopDetectCnt, false);
}

BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 uidGroup, U16 uidItemToCheck, U32* pu32InfiniteLoopDetectCnt)
{
    return Reachable(uidGroup, uidItemToCheck, pu32InfiniteLoopDetectCnt, true);
}

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint)
{
    if (s_IdRootGroup == NAV_NONE) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_u32InfiniteLoopDetectCnt = 0;
    return T_NAV_GROUP_DATA_bIsInGroup(s_IdRootGroup, indexWaypoint, &s_u32InfiniteLoopDetectCnt);
}

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint)
{
    if (s_IdRootGroup == NAV_NONE) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_u32InfiniteLoopDetectCntVisible = 0;
    return T_NAV_GROUP_DATA_bIsInVisibleGroup(s_IdRootGroup, indexWaypoint,
                                              &s_u32InfiniteLoopDetectCntVisible);
}

BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 nItemUid)
{
    if (U_NAV_TWR_bIsGroupId(nItemUid))
    {
        U8 k = grp_u8SlotKind(nullptr, nItemUid & 0x3FFF);
        return k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY;
    }
    if (U_NAV_TWR_bIsWaypointId(nItemUid))
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(nItemUid);
        return grp_bIsWaypointKind(U_NAV_TWR_u8Kind(w->u8StatusByte)) && w->u32DateTime != 0;
    }
    if (U_NAV_TWR_bIsRouteId(nItemUid))
    {
        const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(nItemUid));
        return r && U_NAV_TWR_u32RouteCount(r) <= NAV_MAX_ROUTE_LEGS && r->u32DateTime != 0;
    }
    if (U_NAV_TWR_bIsTrackIdOf(nItemUid, s_u7UnitID))
    {
        const TRACK_HEADER* t = T_NAV_pGetTrackHeader(nItemUid & 0x3F);
        return t && t->u32DateTime != 0 && !U_WSTRING_bIsStringNull(t->sName);
    }
    return U_NAV_TWR_bIsTrackId(nItemUid); // another unit's track: this store cannot tell
}

// ---- group slots ------------------------------------------------------------------------------

namespace
{
// The header of a new root: shared, icon 1, no parent, no body, named "Home" in the language
// of the moment.
GROUP_HEADER RootHeader(void)
{
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    h.u8Icon = HOME1_ICON;
    h.u16ParentIndex = NAV_NONE;
    h.u16FirstBodyIndex = NAV_NONE;
    char name[sizeof h.sName + 2] = {};
    U_WSTRING_vw_strncpy(name, Home[nCurrentLanguage()], sizeof h.sName, FALSE);
    std::memcpy(h.sName, name, sizeof h.sName);
    return h;
}

// The share/lock pair behind header h (slot `id`): both body slots are reserved before
// anything is stored, the bodies stored before the header names them. Without a slot, the
// reserved ones are given back and nothing is stored.
bool StoreWithShareLockPair(U16 id, GROUP_HEADER h)
{
    const U16 shared = T_NAV_nAllocGroupSlot(FALSE);
    const U16 locked = shared == NAV_NONE ? NAV_NONE : T_NAV_nAllocGroupSlot(TRUE);
    // 0xCFFF reaches slot 2999 only: a locked body elsewhere would be lost to the tree.
    bool ok = locked != NAV_NONE && U_NAV_TWR_u16GroupSlot(locked) == NAV_MAX_WAYPOINT_SLOTS - 1;
    if (ok)
    {
        h.u16FirstBodyIndex = shared;
        ok = grp_bStoreBody(nullptr, shared, grp_EmptyBody(false, NAV_ID_ROOT_LOCKED_BODY)) &&
             grp_bStoreBody(nullptr, NAV_ID_ROOT_LOCKED_BODY, grp_EmptyBody(true, NAV_NONE)) &&
             grp_bStoreHeader(nullptr, id, h);
    }
    else if (locked != NAV_NONE)
        log_me("NAVGRP: slot 2999 is taken, no locked body for group 0x%04X", id);
    if (!ok)
    {
        // Free ignores a slot that was not reserved.
        T_NAV_vFreeGroupSlot(locked);
        T_NAV_vFreeGroupSlot(shared);
    }
    return ok;
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!U_NAV_TWR_bIsGroupId(indexGroup) || !grp_bFetchHeader(nullptr, indexGroup, &h)) return TRUE;
    return StoreWithShareLockPair(indexGroup, h) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U16 id = T_NAV_nAllocGroupSlot(FALSE);
    if (id == NAV_NONE) return FALSE;
    if (!StoreWithShareLockPair(id, RootHeader()))
    {
        T_NAV_vFreeGroupSlot(id);
        log_me("NAVGRP: no slots for the root group");
        return FALSE;
    }
    SetRootAndDefault(id);
    return TRUE;
}

U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE* pData, GROUP_HEADER* pNewGroup)
{
    if (!pNewGroup) return NAV_NONE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U16 id = T_NAV_nAllocGroupSlotEX(pData, U_NAV_TWR_bNotShared(pNewGroup->u8StatusByte));
    if (id == NAV_NONE) return NAV_NONE;
    if (!grp_bStoreHeader(pData, id, *pNewGroup))
    {
        T_NAV_vFreeGroupSlotEX(pData, id);
        return NAV_NONE;
    }
    return id;
}

U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER* pNewGroup)
{
    return T_NAV_GROUP_DATA_nNewGroupEX(nullptr, pNewGroup);
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE* pData, U16 indexGroup, GROUP_HEADER* pGroup)
{
    return pGroup && grp_bStoreHeader(pData, indexGroup, *pGroup) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, GROUP_HEADER* pGroup)
{
    return T_NAV_GROUP_DATA_bModifyGroupEX(nullptr, indexGroup, pGroup);
}

namespace
{
// Frees each header of the subtree after its children, each group once; a chain of bodies is
// followed through 0xCFFF and each body once.
struct GroupDeletion
{
    explicit GroupDeletion(NAV_DATA_SPACE* p) : pData(p) {}
    NAV_DATA_SPACE* pData;
    GroupIdSet groups, bodies;

    WALK_STEP Enter(WalkFrame& f)
    {
        GROUP_HEADER h;
        if (!grp_bFetchHeader(pData, f.group, &h) || !groups.add(f.group)) return WALK_SKIP;
        f.body = h.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        return (U_NAV_TWR_u16GroupSlot(f.body) != NAV_NONE && bodies.add(f.body) &&
                grp_bFetchBody(pData, f.body, &f.data))
                   ? WALK_GO
                   : WALK_SKIP;
    }
    WALK_STEP Cell(WalkFrame&, U16& cell) { return U_NAV_TWR_bIsGroupId(cell) ? WALK_GO : WALK_SKIP; }
    U16 Next(WalkFrame& f) { return f.data.u16NextIndex; }
    void Leave(WalkFrame& f) { T_NAV_vFreeGroupSlotEX(pData, f.group); }
};
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE* pData, U16 indexGroup)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(pData, indexGroup, &h)) return FALSE;
    GroupDeletion d(pData);
    (void)grp_bWalkTree(indexGroup, 0, d);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup)
{
    return T_NAV_GROUP_DATA_bDeleteGroupEX(nullptr, indexGroup);
}

// ---- start-up ---------------------------------------------------------------------------------

void T_NAV_GROUP_DATA_vSettleUnitID(void)
{
    U32 suid = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("SUID"), &suid, &bValid, nullptr) && bValid && suid <= 0x07C0)
    {
        s_u7UnitID = (U16)suid;
        return;
    }
    U32 model = 0, serial = 0;
    if (!H_DATABASE_bFetchU32(FCID("SMDL"), &model, nullptr, nullptr)) model = 0;
    if (!H_DATABASE_bFetchU32(FCID("SENU"), &serial, nullptr, nullptr)) serial = 0;
    U64 value = ((U64)model << 32) | serial;
    s_u7UnitID = (U16)((value % 31 + 1) << 6);
    (void)H_DATABASE_bUpdateValueU32(FCID("SUID"), s_u7UnitID, P_NORMAL);
}

namespace
{
// Batches of one bulk add: a full table takes 13 of them, and no memory block is needed (the
// tree must not stay empty for want of one, or the next collection deletes every item).
constexpr U16 LINK_BATCH = 240;

// Bulk-adds every index of [first, last] that `take` accepts, as `id` of it, into the root.
template <class Take, class Id> void LinkRange(S32 first, S32 last, Take take, Id id)
{
    U16 batch[LINK_BATCH];
    U16 n = 0;
    for (S32 i = std::max<S32>(first, 0); i <= last; ++i)
    {
        if (!take((U16)i)) continue;
        batch[n++] = id((U16)i);
        if (n == LINK_BATCH)
        {
            (void)T_NAV_GROUP_DATA_bAddLinks(s_IdRootGroup, batch, n);
            n = 0;
        }
    }
    if (n) (void)T_NAV_GROUP_DATA_bAddLinks(s_IdRootGroup, batch, n);
}

// fn(i, slot) for each slot in order until it returns true: from the array directly where the
// language widens no name on access (a start-up passes every slot several times).
template <class FN> void EachSlot(WAYPOINT* table, FN fn)
{
    if (table)
    {
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
            if (fn(i, table[i])) return;
    }
    else
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
            if (fn(i, *T_NAV_pGetWaypoint(i))) return;
}

// Settles the default group: SNDG when it names a group slot, else the root (written back).
void SettleDefaultGroup(void)
{
    U32 sndg = NAV_NONE;
    if (H_DATABASE_bFetchU32(FCID("SNDG"), &sndg, nullptr, nullptr) && sndg <= 0xFFFF &&
        T_NAV_pGetGroupSlot((U16)sndg) != nullptr)
        s_DefaultGroupID = (U16)sndg;
    else
        SetDefault(s_IdRootGroup);
}
} // namespace

void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    // Only status bytes are read: the array directly where no name is widened on access. The
    // walk reads each slot as it reaches it: a body's slot may need the store's compaction,
    // which moves waypoints.
    WAYPOINT* const table = T_NAV_pGetWaypointsIfNarrow();
    auto waypoint = [table](bool locked)
    {
        return [locked, table](U16 i)
        {
            const U8 s = (table ? &table[i] : T_NAV_pGetWaypoint(i))->u8StatusByte;
            return grp_bIsWaypointKind(U_NAV_TWR_u8Kind(s)) && (U_NAV_TWR_bNotShared(s) != FALSE) == locked;
        };
    };
    auto route = [](bool locked)
    {
        return [locked](U16 r)
        {
            const ROUTE* p = T_NAV_pGetRoute(r);
            const U32 c = U_NAV_TWR_u32RouteCount(p);
            return ((c >= 1 && c <= 49) || p->u32DateTime != 0) &&
                   ((p->u32CountWord & ROUTE_NOT_SHARED) != 0) == locked;
        };
    };
    // The whole tables: the partition edges lag behind the store's adds.
    auto same = [](U16 i) { return i; };
    LinkRange(0, NAV_MAX_WAYPOINT_SLOTS - 1, waypoint(false), same);
    LinkRange(0, NAV_MAX_WAYPOINT_SLOTS - 1, waypoint(true), same);
    LinkRange(0, NAV_MAX_ROUTES - 1, route(false), U_NAV_TWR_u16RouteId);
    LinkRange(0, NAV_MAX_ROUTES - 1, route(true), U_NAV_TWR_u16RouteId);
    LinkRange(
        0, NAV_MAX_TRACKS - 1, [](U16 t) { return T_NAV_pGetTrackHeader(t)->u16Count != 0; },
        [](U16 t) { return U_NAV_TWR_u16TrackId(t, s_u7UnitID); });
}

void T_NAV_GROUP_DATA_vInitGroups(void)
{
    T_NAV_GROUP_DATA_vSettleUnitID();
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID("CGRP"), &v, nullptr, nullptr))
        (void)H_DATABASE_bUpdateValueU32(FCID("CGRP"), 1, P_NORMAL);
    s_IdRootGroup = NAV_NONE;
    WAYPOINT* const table = T_NAV_pGetWaypointsIfNarrow();
    // The root search lists the group slots it passes: without a root, which takes the whole
    // pass, the rebuild clears them.
    std::vector<U16> groupSlots;
    bool listed = false;
    if (!VERSION_bIsUpgradingToGroupedWaypointManagement())
    {
        EachSlot(table,
                 [&groupSlots](U16 i, const WAYPOINT& w)
                 {
                     const U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
                     if (!U_NAV_TWR_bIsGroupKind(k)) return false;
                     groupSlots.push_back(i);
                     if (k != NAV_SLOT_GROUP_HEADER) return false;
                     GROUP_HEADER h;
                     std::memcpy(&h, &w, sizeof h);
                     if (h.u16ParentIndex == NAV_NONE) s_IdRootGroup = U_NAV_TWR_u16GroupId(i);
                     return s_IdRootGroup != NAV_NONE;
                 });
        listed = true;
    }
    if (s_IdRootGroup != NAV_NONE)
    {
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(s_IdRootGroup);
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    else
    {
        log_me("NAVGRP: no root group, the tree is rebuilt with every item in \"Home\"");
        if (!listed)
            EachSlot(table,
                     [&groupSlots](U16 i, const WAYPOINT& w)
                     {
                         if (U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w.u8StatusByte))) groupSlots.push_back(i);
                         return false;
                     });
        for (U16 i : groupSlots)
            T_NAV_vDeleteGpWpSlot(i);
        T_NAV_TWR_vStatisticWaypointStore(FALSE);
        T_NAV_TWR_vStatisticRouteStore(FALSE);
        if (T_NAV_GROUP_DATA_bBuildRootGroup()) T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
    }
    SettleDefaultGroup();
}

// ---- unit id ----------------------------------------------------------------------------------

namespace
{
// Bodies rewritten by the unit-id walk, stored only once the whole walk has ended.
std::vector<std::pair<U16, GROUP_BODY>> s_RewrittenBodies;

struct UnitIdRewrite : BudgetedWalk
{
    UnitIdRewrite(U16 bits, U32* b) : BudgetedWalk(b), newBits(bits) {}
    U16 newBits;

    WALK_STEP Enter(WalkFrame& f) { return EnterOnce(f, false); }
    WALK_STEP Cell(WalkFrame& f, U16& cell)
    {
        if (!Spend()) return WALK_STOP;
        if (U_NAV_TWR_bIsTrackIdOf(cell, s_u7UnitID))
        {
            cell = U_NAV_TWR_u16TrackId(cell & 0x3F, newBits);
            f.changed = true;
        }
        return U_NAV_TWR_bIsGroupId(cell) ? WALK_GO : WALK_SKIP;
    }
    U16 Next(WalkFrame& f)
    {
        if (f.changed) s_RewrittenBodies.emplace_back(f.body, f.data);
        return f.data.u16NextIndex;
    }
};
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32* pu32InfiniteLoopDetectCnt)
{
    if (!pu32InfiniteLoopDetectCnt) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, uidGroup, &h)) return FALSE;
    UnitIdRewrite w(u7UnitID, pu32InfiniteLoopDetectCnt);
    return grp_bWalkTree(uidGroup, 0, w) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID)
{
    if (s_IdRootGroup == NAV_NONE || u7UnitID == 0 || (u7UnitID & ~0x07C0) != 0) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_RewrittenBodies.clear();
    U32 budget = 0;
    if (!T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(s_IdRootGroup, u7UnitID, &budget))
    {
        s_RewrittenBodies.clear();
        log_me("NAVGRP: unit id 0x%04X not taken, the tree could not be walked", u7UnitID);
        return FALSE;
    }
    // The bodies first: a restart with the new SUID then finds every track it links.
    for (const auto& b : s_RewrittenBodies)
        (void)grp_bStoreBody(nullptr, b.first, b.second);
    s_RewrittenBodies.clear();
    s_u7UnitID = u7UnitID;
    (void)H_DATABASE_bUpdateValueU32(FCID("SUID"), u7UnitID, P_NORMAL);
    return TRUE;
}

// ---- reload -----------------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bCreateRootGroupForLoading(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U16 id = T_NAV_nAllocGroupSlot(FALSE);
    if (id == NAV_NONE) return FALSE;
    if (!grp_bStoreHeader(nullptr, id, RootHeader()))
    {
        T_NAV_vFreeGroupSlot(id);
        return FALSE;
    }
    SetRootAndDefault(id);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bLoadRootGroup(void)
{
    // The loaded root is slot 0's header; the plain index 0 would name waypoint 0, and a
    // collection from it would delete every item.
    const U16 id = U_NAV_TWR_u16GroupId(0);
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(nullptr, id, &h) || h.u16ParentIndex != NAV_NONE) return FALSE;
    SetRootAndDefault(id);
    return TRUE;
}

void T_NAV_GROUP_DATA_vReloadGroups(void)
{
    (void)T_NAV_GROUP_DATA_bCreateRootGroupForLoading();
    (void)T_NAV_GROUP_DATA_bLoadRootGroup();
    if (s_IdRootGroup != NAV_NONE) T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
    SettleDefaultGroup();
}
