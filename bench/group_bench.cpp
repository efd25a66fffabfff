// The group tree's live collection over a nearly full table: 300 groups under the root, half
// of them locked, holding as many waypoints of their partitions as the store takes (2 987 slots in
// use with the headers and bodies), and 50 shared routes of 10 points; every item is linked, so a pass
// repairs and deletes nothing. Beside it the plain
// reference: one read of every slot and every route.
#include "tasks/task_table.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group_data.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// The route table keeps a free index between its partitions: 48 routes fill it.
static constexpr U16 GROUPS = 300, ROUTES = 48;

static void prvFail(const char* what)
{
    std::fprintf(stderr, "group_bench: %s\n", what);
    std::abort();
}

static void prvFullTree()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            static char dir[] = "/tmp/lorvat-bench-groups-XXXXXX";
            if (mkdtemp(dir) == nullptr) prvFail("no temporary directory");
            setenv("LORVAT_CWD", dir, 1);
            opt_nolog = TRUE;
            TASK_TABLE_vInitServices();
            H_DATABASE_vInit();
            (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
            T_NAV_vInitTracksWaypointsRoutes();
            T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
            std::vector<U16> groups;
            for (U16 g = 0; g < GROUPS; ++g)
            {
                GROUP_HEADER h = {};
                h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | (g % 2 ? NAV_STATUS_NOT_SHARED : 0));
                h.u32DateTime = 1 + g;
                h.u16ParentIndex = T_NAV_GROUP_DATA_nGetRootGroup();
                h.u16FirstBodyIndex = NAV_NONE;
                std::snprintf(h.sName, sizeof h.sName, "G%u", (unsigned)g);
                const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
                if (id == NAV_NONE || !T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id))
                    prvFail("no group");
                groups.push_back(id);
            }
            // Waypoints and routes alternate between the partitions, the waypoints
            // round the groups of theirs; the routes are linked before the table fills.
            std::vector<U16> points[2]; // by partition
            auto addPoints = [&](U32 from, U32 to)
            {
                for (U32 i = from; i < to; ++i)
                {
                    WAYPOINT w = {};
                    w.u8StatusByte = (U8)(NAV_SLOT_WAYPOINT | (i % 2 ? NAV_STATUS_NOT_SHARED : 0));
                    w.u32DateTime = 1000 + i;
                    w.pt = {(S32)(i % 60) * 400, (S32)(i / 60) * 400};
                    std::snprintf(w.sName, sizeof w.sName, "W%u", (unsigned)i);
                    const U16 slot = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
                    if (slot == NAV_NONE) return; // the store keeps its gap between the partitions
                    if (!T_NAV_GROUP_DATA_bAddLink(groups[i % GROUPS], slot)) prvFail("no link");
                    points[i % 2].push_back(slot);
                }
            };
            addPoints(0, 1000);
            for (U16 r = 0; r < ROUTES; ++r)
            {
                ROUTE route = {};
                U_NAV_TWR_vSetRouteCount(&route, 10);
                if (r % 2) route.u32CountWord |= ROUTE_NOT_SHARED;
                route.u32DateTime = 5000 + r;
                const std::vector<U16>& from = points[r % 2];
                for (U16 k = 0; k < 10; ++k)
                    route.anWaypoint[k] = from[(r * 10 + k) % from.size()];
                const U16 index = T_NAV_u16RouteAdd(&route);
                if (index == NAV_NONE ||
                    !T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(index)))
                    prvFail("no route");
            }
            addPoints(1000, NAV_MAX_WAYPOINT_SLOTS);
            T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
            T_NAV_TWR_vStatisticWaypointStore(TRUE);
            T_NAV_TWR_vStatisticRouteStore(TRUE);
        });
}

static void BM_LiveCollectionOfAFullTree(benchmark::State& state)
{
    prvFullTree();
    for (auto _ : state)
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    state.counters["waypoints"] = T_NAV_TWR_nGetWaypointCount();
    state.counters["slots"] = T_NAV_TWR_nGetWaypointCount() + T_NAV_TWR_nGetGroupTotalCount();
}
BENCHMARK(BM_LiveCollectionOfAFullTree)->Unit(benchmark::kMillisecond);

// The floor: every slot and route read once.
static void BM_ReadEverySlotAndRoute(benchmark::State& state)
{
    prvFullTree();
    for (auto _ : state)
    {
        U32 sum = 0;
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        {
            const WAYPOINT* w = T_NAV_pGetWaypoint(i);
            sum += w->u8StatusByte + w->u32DateTime;
        }
        for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
        {
            const ROUTE* p = T_NAV_pGetRoute(r);
            for (U32 k = 0; k < U_NAV_TWR_u32RouteCount(p); ++k)
                sum += p->anWaypoint[k];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEverySlotAndRoute)->Unit(benchmark::kMillisecond);
