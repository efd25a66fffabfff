#include "wptmgr/t_nav_group_data.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "nav/t_nav_twr.h"
#include "graphics/u_wstring.h"
#include "system/language.h"
#include "system/texts.h"
#include "system/version.h"
#include "system/h_memory.h"
#include <cstring>
#include <algorithm>
#include <vector>

namespace
{
U16 s_IdRootGroup = NAV_NONE;
U16 s_DefaultGroupID = NAV_NONE;
U16 s_u7UnitID = 0;

constexpr U32 CHECK_BUFFER_SIZE = 3100; // marks: 3000 slots, 50 routes, 50 tracks
constexpr U32 ROUTE_MARKS = 3000, TRACK_MARKS = 3050;

// A group slot (kind 16, 17 or 63) of a space named by a group id or 0xCFFF.
WAYPOINT* SpaceGroupSlot(NAV_DATA_SPACE* pData, U16 id)
{
    U16 slot = U_NAV_TWR_u16GroupSlot(id);
    if (slot == NAV_NONE || !pData->pWaypoint || slot >= pData->u16WaypointCount) return nullptr;
    WAYPOINT* w = &pData->pWaypoint[slot];
    return U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(w->u8StatusByte)) ? w : nullptr;
}

ROUTE* SpaceRoute(NAV_DATA_SPACE* pData, U16 index)
{
    if (!pData->pRoute || index >= NAV_MAX_ROUTES || index > pData->u16RouteCount) return nullptr;
    return &pData->pRoute[index];
}

// Marks everything the group reaches. Each group is walked once, so a loop of groups ends.
void MarkGroup(NAV_DATA_SPACE* pData, U16 rootId, U8* marks)
{
    std::vector<U16> pending(1, rootId);
    while (!pending.empty())
    {
        U16 id = pending.back();
        pending.pop_back();
        WAYPOINT* head = SpaceGroupSlot(pData, id);
        if (!head || U_NAV_TWR_u8Kind(head->u8StatusByte) != NAV_SLOT_GROUP_HEADER) continue;
        U16 slot = U_NAV_TWR_u16GroupSlot(id);
        if (marks[slot] && id != rootId) continue;
        marks[slot] = 1;
        GROUP_HEADER gh;
        std::memcpy(&gh, head, sizeof gh);
        U16 bodyId = gh.u16FirstBodyIndex;
        U32 bodies = 0;
        while (U_NAV_TWR_bIsGroupId(bodyId) && bodies++ < NAV_MAX_WAYPOINT_SLOTS)
        {
            WAYPOINT* b = SpaceGroupSlot(pData, bodyId);
            if (!b) break;
            marks[U_NAV_TWR_u16GroupSlot(bodyId)] = 1;
            GROUP_BODY body;
            std::memcpy(&body, b, sizeof body);
            if (body.u16NextIndex == bodyId) break;
            for (U16 cell : body.u16Item)
            {
                if (U_NAV_TWR_bIsGroupId(cell))
                    pending.push_back(cell);
                else if (U_NAV_TWR_bIsWaypointId(cell))
                    marks[cell] = 1;
                else if (U_NAV_TWR_bIsRouteId(cell))
                {
                    U16 r = U_NAV_TWR_u16RouteIndex(cell);
                    ROUTE* route = SpaceRoute(pData, r);
                    if (!route) continue;
                    marks[ROUTE_MARKS + r] = 1;
                    U32 legs = U_NAV_TWR_u32RouteCount(route);
                    for (U32 k = 0; k < legs && k < NAV_MAX_ROUTE_LEGS; ++k)
                        if (route->anWaypoint[k] < NAV_MAX_WAYPOINT_SLOTS) marks[route->anWaypoint[k]] = 1;
                }
                else if (U_NAV_TWR_bIsTrackIdOf(cell, s_u7UnitID))
                    marks[TRACK_MARKS + (cell & 0x3F)] = 1;
            }
            bodyId = body.u16NextIndex;
        }
    }
}
} // namespace

U16 T_NAV_GROUP_DATA_nGetRootGroup(void)
{
    return s_IdRootGroup;
}

U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void)
{
    return s_u7UnitID;
}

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

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* pData, U16 groupID)
{
    if (!pData)
    {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
        return;
    }
    if (!pData->pWaypoint || groupID != s_IdRootGroup) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Without its root group the space's tree reaches nothing; collecting it then would
    // empty the whole space.
    WAYPOINT* root = SpaceGroupSlot(pData, groupID);
    U8* marks = nullptr;
    if (!root || U_NAV_TWR_u8Kind(root->u8StatusByte) != NAV_SLOT_GROUP_HEADER)
        log_me("NAVGRP: the space has no root group 0x%04X, nothing collected", groupID);
    else if ((marks = (U8*)H_MEMORY_pvMalloc(CHECK_BUFFER_SIZE)) != nullptr)
    {
        std::memset(marks, 0, CHECK_BUFFER_SIZE);
        MarkGroup(pData, groupID, marks);
        U32 slots = pData->u16WaypointCount < NAV_MAX_WAYPOINT_SLOTS ? pData->u16WaypointCount
                                                                     : NAV_MAX_WAYPOINT_SLOTS;
        for (U32 i = 0; i < slots; ++i)
            if (!marks[i] && pData->pWaypoint[i].u8StatusByte != 0)
                std::memset(&pData->pWaypoint[i], 0, sizeof(WAYPOINT));
        if (pData->pRoute)
            for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
            {
                ROUTE* route = SpaceRoute(pData, r);
                if (route && !marks[ROUTE_MARKS + r] && !U_NAV_TWR_bRouteFree(route))
                    std::memset(route, 0, sizeof(ROUTE));
            }
        if (pData->pTrackHeader)
            for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
                if (!marks[TRACK_MARKS + t] && pData->pTrackHeader[t].u16Count != 0)
                    T_NAV_vDeleteTrackEX(pData, t, FALSE);
        H_MEMORY_vFree(marks);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

namespace
{
struct Lock
{
    Lock() { (void)L_MUTEX_LockWait(RES_NAV_DATA); }
    ~Lock() { (void)L_MUTEX_Unlock(RES_NAV_DATA); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

GROUP_BODY EmptyBody(bool locked, U16 next)
{
    GROUP_BODY b;
    std::memset(&b, 0, sizeof b);
    b.u8StatusByte = (U8)(NAV_SLOT_GROUP_BODY | (locked ? NAV_STATUS_NOT_SHARED : 0));
    b.u16NextIndex = next;
    for (U16& c : b.u16Item)
        c = NAV_NONE;
    return b;
}
bool Store(U16 id, const GROUP_BODY& b)
{
    return T_NAV_bSetGroupSlot(id, (GROUP_SLOT*)&b) != FALSE;
}
bool StoreHeader(U16 id, const GROUP_HEADER& h)
{
    return T_NAV_bSetGroupSlot(id, (GROUP_SLOT*)&h) != FALSE;
}
bool FetchBody(U16 id, GROUP_BODY* b)
{
    GROUP_SLOT* s = T_NAV_pGetGroupSlot(id);
    if (!s || U_NAV_TWR_u8Kind(s->body.u8StatusByte) != NAV_SLOT_GROUP_BODY) return false;
    std::memcpy(b, s, sizeof *b);
    return true;
}
bool FetchHeader(U16 id, GROUP_HEADER* h)
{
    GROUP_SLOT* s = T_NAV_pGetGroupSlot(id);
    if (!s || U_NAV_TWR_u8Kind(s->header.u8StatusByte) != NAV_SLOT_GROUP_HEADER) return false;
    std::memcpy(h, s, sizeof *h);
    return true;
}
void SetDefault(U16 id)
{
    s_DefaultGroupID = id;
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), id, P_NORMAL);
}
} // namespace

U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void)
{
    return s_DefaultGroupID;
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(char* pFileName, U32 nLine)
{
    (void)pFileName;
    (void)nLine;
}

BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup)
{
    Lock lock;
    GROUP_HEADER h;
    if (!U_NAV_TWR_bIsGroupId(indexGroup) || !FetchHeader(indexGroup, &h)) return TRUE;
    U16 shared = T_NAV_nAllocGroupSlot(FALSE);
    if (shared == NAV_NONE) return FALSE;
    GROUP_BODY body = EmptyBody(false, NAV_NONE);
    h.u16FirstBodyIndex = shared;
    (void)StoreHeader(indexGroup, h);
    U16 locked = T_NAV_nAllocGroupSlot(TRUE);
    if (locked == NAV_NONE) return FALSE;
    body.u16NextIndex = NAV_ID_ROOT_LOCKED_BODY;
    (void)Store(shared, body);
    (void)Store(locked, EmptyBody(true, NAV_NONE));
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void)
{
    {
        Lock lock;
        GROUP_HEADER h;
        std::memset(&h, 0, sizeof h);
        h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
        h.u8Icon = HOME1_ICON;
        h.u16ParentIndex = NAV_NONE;
        h.u16FirstBodyIndex = NAV_NONE;
        char name[sizeof h.sName + 2] = {};
        U_WSTRING_vw_strncpy(name, Home[nCurrentLanguage()], sizeof h.sName, FALSE);
        std::memcpy(h.sName, name, sizeof h.sName);
        U16 id = T_NAV_nAllocGroupSlot(FALSE);
        if (id == NAV_NONE) return FALSE;
        (void)StoreHeader(id, h);
        s_IdRootGroup = id;
        SetDefault(id);
    }
    return T_NAV_GROUP_DATA_bAddShareLockBody(s_IdRootGroup);
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16* pLinksToAdd, U16 nLinksToAdd)
{
    if (nLinksToAdd == 0 || !U_NAV_TWR_bIsGroupId(indexGroup) || !pLinksToAdd) return FALSE;
    Lock lock;
    GROUP_HEADER h;
    if (!FetchHeader(indexGroup, &h)) return FALSE;
    const bool root = indexGroup == s_IdRootGroup;
    U16 first =
        (root && T_NAV_bIsNotSharedLink(pLinksToAdd[0])) ? NAV_ID_ROOT_LOCKED_BODY : h.u16FirstBodyIndex;
    // Scan: drop ids already linked, note where the first empty cell is.
    U16 fill = NAV_NONE, body = first, lastBody = NAV_NONE;
    std::vector<U16> visited;
    GROUP_BODY b;
    while (body != NAV_NONE && FetchBody(body, &b))
    {
        visited.push_back(body);
        lastBody = body;
        for (U16 cell : b.u16Item)
        {
            if (cell == NAV_NONE)
            {
                if (fill == NAV_NONE) fill = body;
                continue;
            }
            for (U16 k = 0; k < nLinksToAdd; ++k)
                if (pLinksToAdd[k] == cell) pLinksToAdd[k] = NAV_NONE;
        }
        U16 next = b.u16NextIndex;
        if (next == NAV_NONE || next == NAV_ID_ROOT_LOCKED_BODY) break;
        if (std::find(visited.begin(), visited.end(), next) != visited.end()) break; // a loop: cut here
        body = next;
    }
    U16 k = 0;
    auto nextEntry = [&]()
    {
        while (k < nLinksToAdd && pLinksToAdd[k] == NAV_NONE)
            ++k;
        return k < nLinksToAdd;
    };
    if (!nextEntry()) return TRUE;
    // Fill the empty cells from the first body that has one.
    body = fill;
    while (body != NAV_NONE && FetchBody(body, &b))
    {
        bool changed = false;
        for (U16& cell : b.u16Item)
            if (cell == NAV_NONE && nextEntry())
            {
                cell = pLinksToAdd[k++];
                changed = true;
            }
        if (changed) (void)Store(body, b);
        if (!nextEntry()) return TRUE;
        if (b.u16NextIndex == NAV_NONE || b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY || body == lastBody)
            break;
        body = b.u16NextIndex;
    }
    // Append bodies after the last one (or as the group's first).
    U16 prev = lastBody;
    while (nextEntry())
    {
        bool locked;
        if (prev == NAV_NONE)
            locked = U_NAV_TWR_bNotShared(h.u8StatusByte);
        else if (prev == NAV_ID_ROOT_LOCKED_BODY)
            locked = true;
        else
        {
            GROUP_BODY pb;
            if (!FetchBody(prev, &pb)) return FALSE;
            locked = U_NAV_TWR_bNotShared(pb.u8StatusByte);
        }
        U16 id = T_NAV_nAllocGroupSlot(locked);
        if (id == NAV_NONE) return FALSE;
        GROUP_BODY nb = EmptyBody(locked, (root && !locked) ? NAV_ID_ROOT_LOCKED_BODY : NAV_NONE);
        for (U16& cell : nb.u16Item)
            if (nextEntry()) cell = pLinksToAdd[k++];
        if (prev == NAV_NONE)
        {
            h.u16FirstBodyIndex = id;
            (void)StoreHeader(indexGroup, h);
        }
        else
        {
            GROUP_BODY pb;
            if (!FetchBody(prev, &pb)) return FALSE;
            pb.u16NextIndex = id;
            (void)Store(prev, pb);
        }
        (void)Store(id, nb);
        prev = id;
    }
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd)
{
    if (!U_NAV_TWR_bIsGroupId(indexGroup)) return FALSE;
    if (indexLinkToAdd == s_IdRootGroup || T_NAV_bHasSameContentLinkInTargetGroup(indexGroup, indexLinkToAdd))
        return FALSE;
    Lock lock;
    GROUP_HEADER h;
    if (!FetchHeader(indexGroup, &h)) return FALSE;
    const bool root = indexGroup == s_IdRootGroup;
    const bool locked = T_NAV_bIsNotSharedLink(indexLinkToAdd) != FALSE;
    // Outside the root an item must share the group's state; copies come with the manager.
    if (!root && !U_NAV_TWR_bIsTrackIdOf(indexLinkToAdd, s_u7UnitID) &&
        locked != U_NAV_TWR_bNotShared(h.u8StatusByte))
        return TRUE;
    if (root && !locked && h.u16FirstBodyIndex == NAV_ID_ROOT_LOCKED_BODY)
    {
        U16 id = T_NAV_nAllocGroupSlot(FALSE);
        if (id == NAV_NONE) return FALSE;
        (void)Store(id, EmptyBody(false, NAV_ID_ROOT_LOCKED_BODY));
        h.u16FirstBodyIndex = id;
        (void)StoreHeader(indexGroup, h);
    }
    // Already linked?
    U16 body = (root && locked) ? NAV_ID_ROOT_LOCKED_BODY : h.u16FirstBodyIndex;
    GROUP_BODY b;
    for (U32 guard = 0; body != NAV_NONE && guard < NAV_MAX_WAYPOINT_SLOTS && FetchBody(body, &b); ++guard)
    {
        for (U16 cell : b.u16Item)
            if (cell == indexLinkToAdd) return FALSE;
        if (b.u16NextIndex == body || b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY) break;
        body = b.u16NextIndex;
    }
    U16 one = indexLinkToAdd;
    BOOLEAN ok = T_NAV_GROUP_DATA_bAddLinks(indexGroup, &one, 1);
    if (ok && U_NAV_TWR_bIsGroupId(indexLinkToAdd) && FetchHeader(indexLinkToAdd, &h))
    {
        h.u16ParentIndex = indexGroup;
        (void)StoreHeader(indexLinkToAdd, h);
    }
    return ok;
}

void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void)
{
    Lock lock;
    U16* list = (U16*)H_MEMORY_pvMalloc(CHECK_BUFFER_SIZE * sizeof(U16));
    if (!list)
    {
        log_me("NAVGRP: no memory to link the items into the root");
        return;
    }
    auto add = [&](U16 n)
    {
        if (n) (void)T_NAV_GROUP_DATA_bAddLinks(s_IdRootGroup, list, n);
    };
    auto isWaypoint = [](U16 i)
    {
        U8 k = U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(i)->u8StatusByte);
        return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_TEMPORARY || k == NAV_SLOT_MOB;
    };
    U16 n = 0;
    for (S32 i = 0; i <= T_NAV_s16GetMaxShareWaypointIndex(); ++i)
        if (isWaypoint((U16)i) && !U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint((U16)i)->u8StatusByte))
            list[n++] = (U16)i;
    add(n);
    n = 0;
    for (S32 i = std::max<S32>(T_NAV_s16GetMinLockWaypointIndex(), 0); i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        if (isWaypoint((U16)i) && U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint((U16)i)->u8StatusByte))
            list[n++] = (U16)i;
    add(n);
    auto routeUsed = [](U16 r)
    {
        ROUTE* p = T_NAV_pGetRoute(r);
        U32 c = U_NAV_TWR_u32RouteCount(p);
        return (c >= 1 && c <= 49) || p->u32DateTime != 0;
    };
    n = 0;
    for (S32 r = 0; r <= T_NAV_s16GetMaxShareRouteIndex(); ++r)
        if (routeUsed((U16)r) && !(T_NAV_pGetRoute((U16)r)->u32CountWord & ROUTE_NOT_SHARED))
            list[n++] = U_NAV_TWR_u16RouteId((U16)r);
    add(n);
    n = 0;
    for (S32 r = std::max<S32>(T_NAV_s16GetMinLockRouteIndex(), 0); r < NAV_MAX_ROUTES; ++r)
        if (routeUsed((U16)r) && (T_NAV_pGetRoute((U16)r)->u32CountWord & ROUTE_NOT_SHARED))
            list[n++] = U_NAV_TWR_u16RouteId((U16)r);
    add(n);
    n = 0;
    for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
        if (T_NAV_pGetTrackHeader(t)->u16Count != 0) list[n++] = U_NAV_TWR_u16TrackId(t, s_u7UnitID);
    add(n);
    H_MEMORY_vFree(list);
}

void T_NAV_GROUP_DATA_vInitGroups(void)
{
    T_NAV_GROUP_DATA_vSettleUnitID();
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID("CGRP"), &v, nullptr, nullptr))
        (void)H_DATABASE_bUpdateValueU32(FCID("CGRP"), 1, P_NORMAL);
    s_IdRootGroup = NAV_NONE;
    if (!VERSION_bIsUpgradingToGroupedWaypointManagement())
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS && s_IdRootGroup == NAV_NONE; ++i)
        {
            const WAYPOINT* w = T_NAV_pGetWaypoint(i);
            GROUP_HEADER h;
            std::memcpy(&h, w, sizeof h);
            if (U_NAV_TWR_u8Kind(h.u8StatusByte) == NAV_SLOT_GROUP_HEADER && h.u16ParentIndex == NAV_NONE)
                s_IdRootGroup = U_NAV_TWR_u16GroupId(i);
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
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
            if (U_NAV_TWR_bIsGroupKind(U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(i)->u8StatusByte)))
                T_NAV_vDeleteGpWpSlot(i);
        T_NAV_TWR_vStatisticWaypointStore(FALSE);
        T_NAV_TWR_vStatisticRouteStore(FALSE);
        if (T_NAV_GROUP_DATA_bBuildRootGroup()) T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
    }
    U32 sndg = NAV_NONE;
    if (H_DATABASE_bFetchU32(FCID("SNDG"), &sndg, nullptr, nullptr) && sndg <= 0xFFFF &&
        T_NAV_pGetGroupSlot((U16)sndg) != nullptr)
        s_DefaultGroupID = (U16)sndg;
    else
        SetDefault(s_IdRootGroup);
}

// ---- the live garbage collection ------------------------------------------------------------

namespace
{
U8* s_pCheckBuffer = nullptr; // marks while a live pass runs (null otherwise)
bool s_bForceBreakLink = false;
std::vector<U16> s_u16GroupHeaderArray, s_u16GroupBodyArray;

U8 SlotKind(U16 slot)
{
    return U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(slot)->u8StatusByte);
}
bool Visited(const std::vector<U16>& list, U16 id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}
// The next body may be entered: a body slot not met before in this pass.
bool UniqueBody(U16 id)
{
    GROUP_SLOT* g = T_NAV_pGetGroupSlot(id);
    if (!g || U_NAV_TWR_u8Kind(g->body.u8StatusByte) != NAV_SLOT_GROUP_BODY ||
        Visited(s_u16GroupBodyArray, id))
        return false;
    s_u16GroupBodyArray.push_back(id);
    return true;
}

// One group of the pass: marks what it reaches and drops the links that name nothing.
void WalkGroup(U16 groupID)
{
    GROUP_HEADER h;
    if (!FetchHeader(groupID, &h)) return;
    Lock lock;
    s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(groupID)] = 1;
    const U16 unit = s_u7UnitID;
    U16 body = h.u16FirstBodyIndex;
    GROUP_BODY b;
    while (body != NAV_NONE && FetchBody(body, &b))
    {
        s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(body)] = 1;
        if (b.u16NextIndex == body) break;
        bool changed = false;
        for (U16& cell : b.u16Item)
        {
            if (U_NAV_TWR_bIsGroupId(cell))
            {
                U16 slot = cell & 0x3FFF;
                if (SlotKind(slot) == NAV_SLOT_GROUP_HEADER && !Visited(s_u16GroupHeaderArray, cell))
                {
                    s_u16GroupHeaderArray.push_back(cell);
                    WalkGroup(cell);
                }
                else
                {
                    cell = NAV_NONE;
                    changed = true;
                }
            }
            else if (U_NAV_TWR_bIsWaypointId(cell))
            {
                const WAYPOINT* w = T_NAV_pGetWaypoint(cell);
                if (U_NAV_TWR_u8Kind(w->u8StatusByte) == NAV_SLOT_FREE || w->u32DateTime == 0)
                {
                    cell = NAV_NONE;
                    changed = true;
                }
                else
                    s_pCheckBuffer[cell] = 1;
            }
            else if (U_NAV_TWR_bIsRouteId(cell))
            {
                U16 r = U_NAV_TWR_u16RouteIndex(cell);
                const ROUTE* route = T_NAV_pGetRoute(r);
                U32 n = U_NAV_TWR_u32RouteCount(route);
                if (U_NAV_TWR_bRouteFree(route) || n > NAV_MAX_ROUTE_LEGS || route->u32DateTime == 0)
                {
                    cell = NAV_NONE;
                    changed = true;
                    continue;
                }
                s_pCheckBuffer[ROUTE_MARKS + r] = 1;
                for (U32 k = 0; k < n; ++k)
                {
                    U16 leg = route->anWaypoint[k];
                    if (leg >= NAV_MAX_WAYPOINT_SLOTS) continue;
                    U8 kind = SlotKind(leg);
                    if (kind == NAV_SLOT_FREE || U_NAV_TWR_bIsGroupKind(kind))
                    {
                        cell = NAV_NONE;
                        changed = true;
                        break;
                    }
                    s_pCheckBuffer[leg] = 1;
                }
            }
            else if (U_NAV_TWR_bIsTrackIdOf(cell, unit))
                s_pCheckBuffer[TRACK_MARKS + (cell & 0x3F)] = 1;
        }
        if (changed) (void)Store(body, b);
        U16 next = b.u16NextIndex;
        if (next == NAV_NONE) break;
        if (!UniqueBody(next))
        {
            // A shared or broken chain is cut here (in memory) and the pass runs again.
            T_NAV_pGetGroupSlot(body)->body.u16NextIndex = NAV_NONE;
            s_bForceBreakLink = true;
            break;
        }
        body = next;
    }
}

// Rewrites the links of one group's chain from `first`: one link to origin, none to dup.
void MergeInChain(U16 first, bool bStopAtRootLocked, U16 origin, U16 dup)
{
    bool found = false;
    U16 body = first;
    GROUP_BODY b;
    for (U32 guard = 0; body != NAV_NONE && guard < NAV_MAX_WAYPOINT_SLOTS && FetchBody(body, &b); ++guard)
    {
        bool changed = false;
        for (U16& cell : b.u16Item)
        {
            if (cell != origin && cell != dup) continue;
            U16 want = found ? NAV_NONE : origin;
            found = true;
            if (cell != want)
            {
                cell = want;
                changed = true;
            }
        }
        if (changed) (void)Store(body, b);
        if (b.u16NextIndex == body || (bStopAtRootLocked && b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY)) break;
        body = b.u16NextIndex;
    }
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID)
{
    Lock lock;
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
        for (S32 r = std::max(lo, 0); r <= hi; ++r)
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
    if (groupID != s_IdRootGroup) return;
    Lock lock;
    s_pCheckBuffer = (U8*)H_MEMORY_pvMalloc(CHECK_BUFFER_SIZE);
    if (!s_pCheckBuffer)
    {
        log_me("NAVGRP: no memory for the collection, nothing collected");
        return;
    }
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    std::memset(s_pCheckBuffer, 0, CHECK_BUFFER_SIZE);
    s_pCheckBuffer[U_NAV_TWR_u16GroupSlot(groupID)] = 1;
    s_u16GroupHeaderArray.assign(1, groupID);
    s_u16GroupBodyArray.assign(1, groupID);
    s_bForceBreakLink = false;
    WalkGroup(groupID);

    // Identical items of one partition become one, screened by the slot CRC-16 first.
    const U16* hash = T_NAV_TWR_pu16GetWaypointsHash();
    auto same = [&](U16 i, U16 j)
    {
        U8 k = SlotKind(j);
        return hash[j] == hash[i] && k != NAV_SLOT_FREE && !U_NAV_TWR_bIsGroupKind(k) &&
               std::memcmp(T_NAV_pGetWaypoint(i), T_NAV_pGetWaypoint(j), sizeof(WAYPOINT)) == 0;
    };
    auto candidate = [&](U16 i)
    {
        return hash[i] != 0 && s_pCheckBuffer[i] && !U_NAV_TWR_bIsGroupKind(SlotKind(i)) &&
               SlotKind(i) != NAV_SLOT_FREE;
    };
    const S32 ms = T_NAV_s16GetMaxShareWaypointIndex(), ml = T_NAV_s16GetMinLockWaypointIndex();
    for (S32 i = 0; i <= ms && i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        if (candidate((U16)i))
            for (S32 j = i + 1; j <= ms && j < NAV_MAX_WAYPOINT_SLOTS; ++j)
                if (same((U16)i, (U16)j))
                    (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, TRUE, i, j);
    for (S32 i = NAV_MAX_WAYPOINT_SLOTS - 2; ml >= 0 && i >= ml; --i)
        if (candidate((U16)i))
            for (S32 j = i - 1; j >= ml; --j)
                if (same((U16)i, (U16)j))
                    (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, TRUE, i, j);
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
        U8 k = SlotKind(i);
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
