// The waypoint store started afresh in the test's data directory, and slot tables written as
// rows: a header, a body or a waypoint at a slot. Put writes rows into the running store (with
// their files); Load writes only the files and starts the store on them, as a restart does.
#pragma once
#include "graphics/u_wstring.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "support/file_bytes.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

constexpr U16 ROOT = 0xC000;
constexpr U16 LOCKED_BODY = NAV_ID_ROOT_LOCKED_BODY;
constexpr U8 LOCK = NAV_STATUS_NOT_SHARED;
constexpr U8 HIDE = NAV_STATUS_HIDE;

inline U16 G(U16 slot)
{
    return U_NAV_TWR_u16GroupId(slot);
}
inline U16 R(U16 index)
{
    return U_NAV_TWR_u16RouteId(index);
}

// One slot of a table.
struct Row
{
    U16 slot;
    WAYPOINT rec;
};

inline Row Header(U16 slot, U16 parent, U16 first, const char* name = "G", U8 flags = 0)
{
    GROUP_HEADER h = {};
    h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | flags);
    h.u8Icon = 2;
    h.u32DateTime = 50u + slot;
    h.u16ParentIndex = parent;
    h.u16FirstBodyIndex = first;
    std::strncpy(h.sName, name, sizeof h.sName - 1);
    Row r = {slot, {}};
    std::memcpy(&r.rec, &h, sizeof h);
    return r;
}
inline Row Body(U16 slot, U16 next, std::vector<U16> cells, U8 flags = 0)
{
    GROUP_BODY b = {};
    b.u8StatusByte = (U8)(NAV_SLOT_GROUP_BODY | flags);
    b.u16NextIndex = next;
    for (size_t i = 0; i < NAV_GROUP_BODY_ITEMS; ++i)
        b.u16Item[i] = i < cells.size() ? cells[i] : NAV_NONE;
    Row r = {slot, {}};
    std::memcpy(&r.rec, &b, sizeof b);
    return r;
}
inline WAYPOINT Wpt(U8 flags = 0, const char* name = "W", S32 x = 0, U32 dt = 100,
                    U8 kind = NAV_SLOT_WAYPOINT)
{
    WAYPOINT w = {};
    w.u8StatusByte = (U8)(kind | flags);
    w.u8Icon = 3;
    w.u32DateTime = dt;
    w.pt = {x, 7};
    std::strncpy(w.sName, name, sizeof w.sName - 1);
    return w;
}
inline Row Point(U16 slot, U8 flags = 0, const char* name = "W", U32 dt = 100, U8 kind = NAV_SLOT_WAYPOINT)
{
    return {slot, Wpt(flags, name, slot, dt, kind)};
}
inline ROUTE Route(std::vector<U16> legs, bool locked = false, U32 dt = 500, const char* name = "R")
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, (U32)legs.size());
    if (locked) r.u32CountWord |= ROUTE_NOT_SHARED;
    r.u32DateTime = dt;
    std::strncpy(r.sName, name, sizeof r.sName - 1);
    for (size_t i = 0; i < legs.size() && i < NAV_MAX_ROUTE_LEGS; ++i)
        r.anWaypoint[i] = legs[i];
    return r;
}

inline U8 Kind(U16 slot)
{
    return U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(slot)->u8StatusByte);
}
inline const GROUP_HEADER& Head(U16 id)
{
    return T_NAV_pGetGroupSlot(id)->header;
}
inline const GROUP_BODY& Cells(U16 id)
{
    return T_NAV_pGetGroupSlot(id)->body;
}
inline bool FileExists(const char* dir, U32 n)
{
    return FileBytes_lSize(std::string(L_UTILS_cpGetPathnamePtr()) + "/" + dir + "/" + std::to_string(n)) >=
           0;
}
inline U32 ItemU32(const char* id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
// Every item id of a group's chain from `first`, through 0xCFFF when asked.
inline std::vector<U16> Links(U16 first, bool bThroughLocked = true)
{
    std::vector<U16> ids;
    for (U16 body = first, n = 0; body != NAV_NONE && n < 3000; ++n)
    {
        if (body == LOCKED_BODY && !bThroughLocked) break;
        const GROUP_SLOT* s = T_NAV_pGetGroupSlot(body);
        if (!s) break;
        for (U16 c : s->body.u16Item)
            if (c != NAV_NONE) ids.push_back(c);
        body = s->body.u16NextIndex;
    }
    return ids;
}
inline std::vector<U16> LinksOf(U16 group)
{
    return Links(Head(group).u16FirstBodyIndex, group == ROOT);
}

// One press of a key (its first event) handed to the manager as the navigation task hands it.
inline BOOLEAN PressKey(U32 key, CURSOR_POSITION c = (CURSOR_POSITION)0)
{
    MSG_KEY_CHANGE m{};
    m.key = key;
    m.state = KEY_DOWN;
    m.count = 1;
    m.cursor = c;
    return T_NAV_GROUP_bHandleKeys(&m);
}

class GroupTable : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
        (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, 2);
        U_WSTRING_vUpdateCurrentLanguage();
        T_NAV_NVRAM_vErase();
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        T_NAV_TWR_bDisableShareLockSeperator(FALSE);
        T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
        T_NAV_GROUP_vSetMode(MODE_BROWSE);
        T_NAV_vInitTracksWaypointsRoutes();
    }
    void TearDown() override { T_NAV_GROUP_vSetMode(MODE_BROWSE); }

    // Rows into the running store, each with its file; then the hashes and partition edges.
    static void Put(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
        {
            *T_NAV_pGetWaypoint(r.slot) = r.rec;
            T_NAV_NVRAM_vSaveWaypoint(&r.rec, r.slot, FALSE);
        }
        Settle();
    }
    static void Settle()
    {
        T_NAV_TWR_vHashWaypoints();
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    // Only the files, then the store's start (the group start-up with it).
    static void Load(const std::vector<Row>& rows, const std::vector<std::pair<U16, ROUTE>>& routes = {})
    {
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        for (const Row& r : rows)
            T_NAV_NVRAM_vSaveWaypoint(&r.rec, r.slot, FALSE);
        for (const auto& r : routes)
            T_NAV_NVRAM_vSaveRoute(&r.second, r.first, FALSE);
        T_NAV_vInitTracksWaypointsRoutes();
    }
    static void SaveRoute(U16 index, const ROUTE& r)
    {
        ROUTE copy = r;
        ASSERT_TRUE(T_NAV_bSaveRoute(index, &copy, FALSE));
        Settle();
    }
    // A waypoint added by the store (its own slot), linked nowhere.
    static U16 Add(WAYPOINT w) { return T_NAV_u16WaypointAdd(&w, TRUE, FALSE); }
    static void Collect()
    {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    }
};
