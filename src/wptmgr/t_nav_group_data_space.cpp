// Links in a data space (an image of another store, built for an export), and the merge of
// an image's shared groups and unlinked items into the live store.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "lsvc/h_memory.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <cstring>

namespace
{
// The live store's waypoint for an image slot: an equal one, or a new copy; 0xFFFF when the
// store has no room.
U16 LiveWaypoint(const WAYPOINT& img)
{
    WAYPOINT w;
    T_NAV_GROUP_DATA_vCopyImageWaypoint(&img, &w);
    const U16 found = T_NAV_GROUP_u16FindWaypoint(&w);
    return found != NAV_NONE ? found : T_NAV_nAddWaypoint(&w, FALSE);
}

// An image slot of kind 1 or 3.
const WAYPOINT* ImagePoint(NAV_DATA_SPACE* pData, U16 id)
{
    if (!U_NAV_TWR_bIsWaypointId(id)) return nullptr;
    const WAYPOINT* w = T_NAV_pGetWaypointEX(pData, id);
    const U8 k = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : (U8)NAV_SLOT_FREE;
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB ? w : nullptr;
}

// A new live route like image route `img` (flags, date-time, name) linked into `parent`,
// its points mapped to live waypoints as they are appended (the count is what was appended).
// FALSE when the store ran out of room.
bool MergeRoute(NAV_DATA_SPACE* pData, const ROUTE& img, U16 parent)
{
    ROUTE r;
    std::memset(&r, 0, sizeof r);
    r.u32CountWord = img.u32CountWord & (ROUTE_HIDE | ROUTE_NOT_SHARED);
    r.u32DateTime = img.u32DateTime;
    std::memcpy(r.sName, img.sName, sizeof r.sName);
    const U16 index = T_NAV_nAddRoute(&r);
    if (index == NAV_NONE) return false;
    const U16 id = U_NAV_TWR_u16RouteId(index);
    if (!T_NAV_GROUP_DATA_bAddLink(parent, id)) return true;
    const U32 n = U_NAV_TWR_u32RouteCount(&img);
    for (U32 i = 0; i < n && i < NAV_MAX_ROUTE_LEGS; ++i)
    {
        const WAYPOINT* w = ImagePoint(pData, img.anWaypoint[i]);
        if (!w) continue;
        const U16 live = LiveWaypoint(*w);
        if (live == NAV_NONE) return false;
        (void)T_NAV_GROUP_DATA_bAddLink(id, live);
    }
    (void)T_NAV_bSaveRoute(index, T_NAV_pGetRoute(index), FALSE);
    return true;
}
} // namespace

void T_NAV_GROUP_DATA_vCopyImageWaypoint(const WAYPOINT* pImage, WAYPOINT* pNew)
{
    const WAYPOINT& img = *pImage;
    WAYPOINT& w = *pNew;
    std::memset(&w, 0, sizeof w);
    const U8 kind = U_NAV_TWR_u8Kind(img.u8StatusByte) == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    w.u8StatusByte = (U8)(kind | (img.u8StatusByte & (NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED)));
    w.u8Icon = img.u8Icon;
    w.u16Depth = img.u16Depth;
    w.u32DateTime = img.u32DateTime;
    w.pt = img.pt;
    std::memcpy(w.sName, img.sName, sizeof w.sName);
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToAdd)
{
    if (pData == nullptr)
    {
        (void)T_NAV_GROUP_DATA_bAddLink(indexGroup, indexLinkToAdd);
        return TRUE;
    }
    if (!U_NAV_TWR_bIsGroupId(indexGroup))
        return U_NAV_TWR_bIsRouteId(indexGroup)
                   ? T_NAV_GROUP_DATA_bRouteAddLinkEX(pData, indexGroup, indexLinkToAdd)
                   : FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    GROUP_HEADER h;
    if (!grp_bFetchHeader(pData, indexGroup, &h)) return FALSE;
    const bool root = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup();
    const U16 start = root && T_NAV_bIsNotSharedLinkEX(pData, indexLinkToAdd) ? NAV_ID_ROOT_LOCKED_BODY
                                                                              : h.u16FirstBodyIndex;
    g_GroupBodyVisited.clear();
    if (start != NAV_NONE) (void)g_GroupBodyVisited.add(start);
    U16 body = start, emptyBody = NAV_NONE;
    int emptyCell = -1;
    bool current = false; // the walk ended at a body it has
    bool endedAtLockedLink = false;
    GROUP_BODY b;
    while (body != NAV_NONE && grp_bFetchBody(pData, body, &b))
    {
        current = true;
        for (int i = 0; i < NAV_GROUP_BODY_ITEMS; ++i)
        {
            if (b.u16Item[i] == indexLinkToAdd) return FALSE;
            if (b.u16Item[i] == NAV_NONE && emptyBody == NAV_NONE)
            {
                emptyBody = body;
                emptyCell = i;
            }
        }
        if (b.u16NextIndex == NAV_NONE || b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY)
        {
            endedAtLockedLink = b.u16NextIndex == NAV_ID_ROOT_LOCKED_BODY;
            break;
        }
        if (!T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(pData, b.u16NextIndex))
        {
            b.u16NextIndex = NAV_NONE; // the chain is cut here
            (void)grp_bStoreBody(pData, body, b);
            break;
        }
        body = b.u16NextIndex;
        current = false;
    }
    if (emptyBody != NAV_NONE)
    {
        if (!grp_bFetchBody(pData, emptyBody, &b)) return FALSE;
        b.u16Item[emptyCell] = indexLinkToAdd;
        return grp_bStoreBody(pData, emptyBody, b) ? TRUE : FALSE;
    }
    const bool locked = endedAtLockedLink || (current ? U_NAV_TWR_bNotShared(b.u8StatusByte)
                                                      : U_NAV_TWR_bNotShared(h.u8StatusByte));
    const U16 id = T_NAV_nAllocGroupSlotEX(pData, locked ? TRUE : FALSE);
    if (id == NAV_NONE) return FALSE;
    if (!current)
    {
        // A group without bodies gets its first; a chain broken on the way takes nothing.
        if (start != h.u16FirstBodyIndex || body != h.u16FirstBodyIndex)
        {
            T_NAV_vFreeGroupSlotEX(pData, id);
            return FALSE;
        }
        h.u16FirstBodyIndex = id;
        (void)grp_bStoreHeader(pData, indexGroup, h);
    }
    else
    {
        b.u16NextIndex = id;
        (void)grp_bStoreBody(pData, body, b);
    }
    GROUP_BODY nb = grp_EmptyBody(locked, root && !locked ? NAV_ID_ROOT_LOCKED_BODY : NAV_NONE);
    nb.u16Item[0] = indexLinkToAdd;
    return grp_bStoreBody(pData, id, nb) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE* pDataForMerge,
                                                     GROUP_HEADER* pGroupHeader, U16 u16ParentIndex)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    return T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(pDataForMerge, pGroupHeader, u16ParentIndex);
}

BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE* pData, GROUP_HEADER* pGroupHeader,
                                                       U16 parent)
{
    if (!pGroupHeader || U_NAV_TWR_bNotShared(pGroupHeader->u8StatusByte)) return TRUE;
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    GroupIdSet seen; // a body chain that loops ends the walk
    for (U16 body = pGroupHeader->u16FirstBodyIndex; body != NAV_NONE && seen.add(body);)
    {
        GROUP_BODY b;
        if (!grp_bFetchBody(pData, body, &b)) return TRUE;
        for (U16 cell : b.u16Item)
        {
            if (U_NAV_TWR_bIsWaypointId(cell))
            {
                const WAYPOINT* w = ImagePoint(pData, cell);
                if (!w || U_NAV_TWR_bNotShared(w->u8StatusByte)) continue;
                if (T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, (void*)w, parent) != NAV_NONE) continue;
                const U16 live = LiveWaypoint(*w);
                if (live == NAV_NONE) return FALSE;
                (void)T_NAV_GROUP_DATA_bAddLink(parent, live);
            }
            else if (U_NAV_TWR_bIsGroupId(cell))
            {
                GROUP_HEADER* img = (GROUP_HEADER*)T_NAV_pGetGroupSlotEX(pData, cell);
                if (!img || U_NAV_TWR_bNotShared(img->u8StatusByte)) continue;
                const U8 k = U_NAV_TWR_u8Kind(img->u8StatusByte);
                if (k != NAV_SLOT_GROUP_HEADER && k != NAV_SLOT_GROUP_BODY) continue;
                U16 live = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, img, parent);
                if (live == NAV_NONE)
                {
                    GROUP_HEADER h;
                    std::memset(&h, 0, sizeof h);
                    h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER |
                                          (img->u8StatusByte & (NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED)));
                    h.u8Icon = img->u8Icon;
                    h.u32DateTime = img->u32DateTime;
                    std::memcpy(h.sName, img->sName, sizeof h.sName);
                    h.u16ParentIndex = parent;
                    h.u16FirstBodyIndex = NAV_NONE;
                    live = T_NAV_nAllocGroupSlot(U_NAV_TWR_bNotShared(h.u8StatusByte));
                    if (live == NAV_NONE || !T_NAV_bSetGroupSlot(live, (GROUP_SLOT*)&h)) return FALSE;
                    (void)T_NAV_GROUP_DATA_bAddLink(parent, live);
                }
                if (k == NAV_SLOT_GROUP_HEADER &&
                    !T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(pData, img, live))
                    return FALSE;
            }
            else if (U_NAV_TWR_bIsRouteId(cell))
            {
                const ROUTE* r = T_NAV_pGetRouteEX(pData, U_NAV_TWR_u16RouteIndex(cell));
                if (!r || (r->u32CountWord & ROUTE_NOT_SHARED) || r->u32DateTime == 0 ||
                    U_NAV_TWR_u32RouteCount(r) > NAV_MAX_ROUTE_LEGS ||
                    T_NAV_bFindRouteInGroup((ROUTE*)r, pData, parent))
                    continue;
                if (!MergeRoute(pData, *r, parent)) return FALSE;
            }
            else if (U_NAV_TWR_bIsTrackId(cell) && (cell & NAV_ID_UNIT_MASK) != unit)
                (void)T_NAV_GROUP_DATA_bAddLink(parent, cell);
        }
        body = b.u16NextIndex;
    }
    return TRUE;
}

namespace
{
// Reference counts of the scan: slots 0..2999, routes, tracks.
U8* s_pCheckBuffer = nullptr;
U8* s_pWaypointCount = nullptr;
U8* s_pRouteCount = nullptr;
U8* s_pTrackCount = nullptr;

void Count(U8* p)
{
    if (*p < 0xFF) ++*p;
}

void CountGroup(NAV_DATA_SPACE* pData, U16 groupID, GroupIdSet& seen)
{
    const U16 slot = U_NAV_TWR_u16GroupSlot(groupID);
    GROUP_HEADER h;
    if (slot == NAV_NONE || !seen.add(groupID) || !grp_bFetchHeader(pData, groupID, &h)) return;
    Count(&s_pWaypointCount[slot]);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    GroupIdSet bodies;
    for (U16 body = h.u16FirstBodyIndex; body != NAV_NONE && bodies.add(body);)
    {
        GROUP_BODY b;
        if (!grp_bFetchBody(pData, body, &b)) break;
        Count(&s_pWaypointCount[U_NAV_TWR_u16GroupSlot(body)]);
        for (U16 cell : b.u16Item)
        {
            if (U_NAV_TWR_bIsGroupId(cell))
                CountGroup(pData, cell, seen);
            else if (U_NAV_TWR_bIsWaypointId(cell))
                Count(&s_pWaypointCount[cell]);
            else if (U_NAV_TWR_bIsRouteId(cell))
            {
                const ROUTE* r = T_NAV_pGetRouteEX(pData, U_NAV_TWR_u16RouteIndex(cell));
                if (!r) continue;
                Count(&s_pRouteCount[U_NAV_TWR_u16RouteIndex(cell)]);
                const U32 n = U_NAV_TWR_u32RouteCount(r);
                for (U32 i = 0; n <= NAV_MAX_ROUTE_LEGS && i < n; ++i)
                    if (U_NAV_TWR_bIsWaypointId(r->anWaypoint[i])) Count(&s_pWaypointCount[r->anWaypoint[i]]);
            }
            else if (U_NAV_TWR_bIsTrackIdOf(cell, unit))
                Count(&s_pTrackCount[cell & 0x3F]);
        }
        if (b.u16NextIndex == body) break;
        body = b.u16NextIndex;
    }
}
} // namespace

void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE* pDataForAdd)
{
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    if (groupID == NAV_NONE || groupID != root || pDataForAdd == nullptr) return;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    constexpr U32 TABLE = NAV_MAX_WAYPOINT_SLOTS + NAV_MAX_ROUTES + NAV_MAX_TRACKS;
    s_pCheckBuffer = (U8*)H_MEMORY_pvMalloc(TABLE);
    if (!s_pCheckBuffer) return;
    std::memset(s_pCheckBuffer, 0, TABLE);
    s_pWaypointCount = s_pCheckBuffer;
    s_pRouteCount = s_pCheckBuffer + NAV_MAX_WAYPOINT_SLOTS;
    s_pTrackCount = s_pRouteCount + NAV_MAX_ROUTES;
    GroupIdSet seen;
    CountGroup(pDataForAdd, groupID, seen);
    bool room = true;
    for (U16 i = 0; room && i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        const WAYPOINT* w = ImagePoint(pDataForAdd, i);
        if (!w || s_pWaypointCount[i] != 0) continue;
        WAYPOINT copy;
        T_NAV_GROUP_DATA_vCopyImageWaypoint(w, &copy);
        const U16 live = T_NAV_nAddWaypoint(&copy, FALSE);
        if (live == NAV_NONE)
            room = false;
        else
            (void)T_NAV_GROUP_DATA_bAddLink(root, live);
    }
    // Routes with their points mapped to live waypoints as the merge maps them.
    for (U16 i = 0; room && i < NAV_MAX_ROUTES; ++i)
    {
        const ROUTE* r = T_NAV_pGetRouteEX(pDataForAdd, i);
        const U32 n = r ? U_NAV_TWR_u32RouteCount(r) : 0;
        if (!r || s_pRouteCount[i] != 0 || n == 0 || n > NAV_MAX_ROUTE_LEGS || r->u32DateTime == 0) continue;
        room = MergeRoute(pDataForAdd, *r, root);
    }
    H_MEMORY_vFree(s_pCheckBuffer);
    s_pCheckBuffer = s_pWaypointCount = s_pRouteCount = s_pTrackCount = nullptr;
}
