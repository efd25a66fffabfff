// Slot tables as flash may hold them after damage: the group tree's start-up (root found and
// collected, or the tree rebuilt), the live collection, the collection of a data space, the
// integrity check and the membership queries. A table without a root must keep every
// waypoint, route and track through the rebuild, linked into the new root.
// Input: byte 0 = routes (bits 0-2), tracks (bits 3-4) and what follows the start-up (bits
// 5-6: 0 or 3 the queries and the visible-group pass, 1 the live collection, 2 the integrity
// check and collection of a data space); each route a 1-byte index and 128 bytes; each track
// a 1-byte index; then slots of a 2-byte index (little-endian, mod 3000) and 28 bytes each.
#include "fuzz/support/fuzz_services.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string s_root;

void RemoveRoot(void)
{
    T_NAV_NVRAM_vErase();
    rmdir(s_root.c_str());
}

// The live slot table, one array of slots: the target's own passes read it without asking the
// store (and the language) for each slot.
WAYPOINT* Live(void)
{
    return T_NAV_pGetWaypoint(0);
}

bool IsWaypointKind(U8 k)
{
    return (U8)(k - NAV_SLOT_WAYPOINT) <= NAV_SLOT_MOB - NAV_SLOT_WAYPOINT; // kinds 1 to 3
}

struct Counts
{
    int waypoints = 0, routes = 0, tracks = 0;
    // Fewer of any kind. (The store's compaction may turn a slot of an unknown kind into a
    // waypoint: more is not a loss.)
    bool operator<(const Counts& o) const
    {
        return waypoints < o.waypoints || routes < o.routes || tracks < o.tracks;
    }
};
// Every id the root's chain links, through 0xCFFF into its locked part (a byte an id, kept
// for the next input).
const std::vector<U8>& RootLinks(U16 root)
{
    static std::vector<U8> linked(0x10000);
    std::memset(linked.data(), 0, linked.size());
    const GROUP_SLOT* h = T_NAV_pGetGroupSlot(root);
    U16 body = h ? h->header.u16FirstBodyIndex : NAV_NONE;
    for (U32 n = 0; body != NAV_NONE && n < NAV_MAX_WAYPOINT_SLOTS; ++n)
    {
        const GROUP_SLOT* b = T_NAV_pGetGroupSlot(body);
        if (!b) break;
        for (U16 c : b->body.u16Item)
            linked[c] = 1;
        body = b->body.u16NextIndex;
    }
    return linked;
}
// The live table after a rebuild: no item fewer than before, and where the root had room for
// its bodies, every one linked into it.
void CheckRebuild(const Counts& before, U16 root, bool room)
{
    const bool links = root != NAV_NONE && room;
    static const std::vector<U8> none;
    const std::vector<U8>& linked = links ? RootLinks(root) : none;
    Counts after;
    const WAYPOINT* live = Live();
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        if (IsWaypointKind(U_NAV_TWR_u8Kind(live[i].u8StatusByte)))
        {
            ++after.waypoints;
            if (links && !linked[i]) std::abort();
        }
    for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        const ROUTE* p = T_NAV_pGetRoute(r);
        after.routes += !U_NAV_TWR_bRouteFree(p);
        const U32 n = U_NAV_TWR_u32RouteCount(p);
        if (links && ((n >= 1 && n <= 49) || p->u32DateTime != 0) && !linked[U_NAV_TWR_u16RouteId(r)])
            std::abort();
    }
    for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
        if (T_NAV_pGetTrackHeader(t)->u16Count != 0)
        {
            ++after.tracks;
            if (links && !linked[U_NAV_TWR_u16TrackId(t, T_NAV_GROUP_DATA_u16Getu7UnitID())]) std::abort();
        }
    if (after < before) std::abort(); // the rebuild lost an item
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The data directory in memory where the machine has it; the state of the shop
    // demonstration keeps the store from writing, removing and syncing a record file for each
    // slot an input stores or frees (the slots take the same records).
    char shm[] = "/dev/shm/lorvat-fuzz-group-tree-XXXXXX", tmp[] = "/tmp/lorvat-fuzz-group-tree-XXXXXX";
    const char* dir = mkdtemp(shm);
    if (dir == nullptr) dir = mkdtemp(tmp);
    if (dir == nullptr) std::abort();
    s_root = dir;
    setenv("LORVAT_CWD", dir, 1); // before the data directory is first asked for
    opt_nolog = TRUE;
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, 2);
    T_NAV_vInitTracksWaypointsRoutes();
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 100000) return 0;
    static std::vector<WAYPOINT> s_table(NAV_MAX_WAYPOINT_SLOTS);
    static std::vector<ROUTE> s_routes(NAV_MAX_ROUTES);
    static std::vector<TRACK_HEADER> s_tracks(NAV_MAX_TRACKS);
    std::memset(s_table.data(), 0, s_table.size() * sizeof(WAYPOINT));
    std::memset(s_routes.data(), 0, s_routes.size() * sizeof(ROUTE));
    std::memset(s_tracks.data(), 0, s_tracks.size() * sizeof(TRACK_HEADER));
    const int nRoutes = data[0] & 7, nTracks = (data[0] >> 3) & 3;
    size_t at = 1;
    for (int r = 0; r < nRoutes && at + 129 <= size; ++r, at += 129)
    {
        ROUTE& route = s_routes[data[at] % NAV_MAX_ROUTES];
        std::memcpy(&route, data + at + 1, sizeof route);
        // As the store's loader leaves it: at most 50 points.
        if (U_NAV_TWR_u32RouteCount(&route) > NAV_MAX_ROUTE_LEGS)
            U_NAV_TWR_vSetRouteCount(&route, NAV_MAX_ROUTE_LEGS);
    }
    for (int t = 0; t < nTracks && at < size; ++t, ++at)
    {
        TRACK_HEADER& h = s_tracks[data[at] % NAV_MAX_TRACKS];
        h.u16Count = 1;
        h.u32DateTime = 1 + t;
        std::snprintf(h.sName, sizeof h.sName, "T%d", t);
    }
    // The slots the input writes, each once: the others stay free.
    static std::vector<U16> s_written;
    static std::vector<U8> s_isWritten(NAV_MAX_WAYPOINT_SLOTS);
    s_written.clear();
    for (; at + 30 <= size; at += 30)
    {
        const U16 slot = (U16)((data[at] | data[at + 1] << 8) % NAV_MAX_WAYPOINT_SLOTS);
        std::memcpy(&s_table[slot], data + at + 2, sizeof(WAYPOINT));
        if (!s_isWritten[slot]) s_written.push_back(slot);
        s_isWritten[slot] = 1;
    }
    // The table as the loader leaves it, and what the start-up will find in it: a root, and the
    // items a rebuild must keep (one pass over the written slots for all three).
    bool rebuild = true;
    Counts before;
    for (U16 slot : s_written)
    {
        s_isWritten[slot] = 0;
        WAYPOINT& w = s_table[slot];
        const U8 kind = U_NAV_TWR_u8Kind(w.u8StatusByte);
        if (kind == NAV_SLOT_FREE)
            std::memset(&w, 0, sizeof w);
        else if (IsWaypointKind(kind))
            ++before.waypoints;
        else if (kind == NAV_SLOT_GROUP_HEADER && rebuild)
        {
            GROUP_HEADER h;
            std::memcpy(&h, &w, sizeof h);
            rebuild = h.u16ParentIndex != NAV_NONE;
        }
    }
    for (const ROUTE& r : s_routes)
        before.routes += !U_NAV_TWR_bRouteFree(&r);
    for (const TRACK_HEADER& h : s_tracks)
        before.tracks += h.u16Count != 0;

    // The table as the store's start leaves it, then the group start-up, with the declutter
    // scans suspended around both as the store's start has them. The start-up's adds (a
    // rebuild's waypoint copies) go as a bulk: each would compare its slot with every slot for
    // the chart's declutter tables, which the navigation task fills afresh after the start;
    // the same comparisons run in the collections' rescans below.
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    {
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        std::memcpy(Live(), s_table.data(), s_table.size() * sizeof(WAYPOINT));
        for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
            *T_NAV_pGetRoute(r) = s_routes[r];
        for (U16 t = 0; t < NAV_MAX_TRACKS; ++t)
            *T_NAV_pGetTrackHeader(t) = s_tracks[t];
        T_NAV_TWR_vHashWaypoints();
    }
    T_NAV_GROUP_DATA_vInitGroups();
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE); // rescans only where the collection resumed them
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    // Room for the root's bodies: every item linked, none left out.
    const bool room = before.waypoints + (before.waypoints + 100) / 12 + 20 < NAV_MAX_WAYPOINT_SLOTS;
    if (rebuild) CheckRebuild(before, root, room);

    // One follow-up an input: each passes over every slot again, and none needs another's.
    switch (((data[0] >> 5) & 3) % 3)
    {
    case 0: // the queries on two ids the input names, then the visible-group pass
        for (size_t k = 1; k + 1 < size && k < 5; k += 2)
        {
            const U16 id = (U16)(data[k] | data[k + 1] << 8);
            (void)T_NAV_GROUP_DATA_bIsInAnyGroup(id);
            (void)T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(id);
            (void)T_NAV_GROUP_DATA_bIsValidGroupNavData(id);
        }
        T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        break;
    case 1:
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
        break;
    default: // the input's table as a data space
    {
        T_NAV_vInitializeNavDataBuffer();
        NAV_DATA_SPACE* space = T_NAV_nGetSelectNavDataSpace();
        if (space && space->pWaypoint && space->pRoute && space->pTrackHeader)
        {
            std::memcpy(space->pWaypoint, s_table.data(), s_table.size() * sizeof(WAYPOINT));
            std::memcpy(space->pRoute, s_routes.data(), s_routes.size() * sizeof(ROUTE));
            std::memcpy(space->pTrackHeader, s_tracks.data(), s_tracks.size() * sizeof(TRACK_HEADER));
            (void)T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(space, T_NAV_vGetRootGroupIDEx(space));
            T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(space, root);
        }
        T_NAV_vFreeNavDataBuffer();
        break;
    }
    }
    return 0;
}
