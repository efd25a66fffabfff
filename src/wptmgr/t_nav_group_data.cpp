#include "wptmgr/t_nav_group_data.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "nav/t_nav_twr.h"
#include "system/h_memory.h"
#include <cstring>
#include <vector>

namespace
{
U16 s_IdRootGroup = NAV_NONE;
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
    if (!pData || !pData->pWaypoint || groupID != s_IdRootGroup) return;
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
