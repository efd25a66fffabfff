// The waypoint store when it is nearly full: adding, finding and deleting one waypoint, the
// full declutter rescan a scale change costs, and the whole-table questions each add or delete
// asks: the highest default-name number, whether any waypoint is left, and the root search of a
// table without a root.
#include "tasks/task_table.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>

static void prvFullStore()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static char dir[] = "/tmp/lorvat-bench-navstore-XXXXXX";
                       if (mkdtemp(dir) == nullptr) std::abort();
                       setenv("LORVAT_CWD", dir, 1);
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
                       (void)H_DATABASE_bUpdateValueU32(FCID("SNCS"), 18, 2);
                       (void)H_DATABASE_bUpdateValueU32(FCID("SNCL"), 18, 2);
                       T_NAV_vInitTracksWaypointsRoutes();
                       // Temporary waypoints fill both partitions without files.
                       T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
                       for (U32 i = 0;; ++i)
                       {
                           WAYPOINT w = {};
                           w.u8StatusByte = (U8)(NAV_SLOT_TEMPORARY | (i % 2 ? NAV_STATUS_NOT_SHARED : 0));
                           w.u32DateTime = 1;
                           w.pt = {(S32)(i % 60) * 400, (S32)(i / 60) * 400};
                           std::snprintf(w.sName, sizeof w.sName, "WP%03u", i % 1000);
                           if (T_NAV_u16WaypointAdd(&w, TRUE, FALSE) == NAV_NONE &&
                               T_NAV_u16WaypointAdd(&w, TRUE, FALSE) == NAV_NONE)
                               break;
                       }
                       // Room for the benchmark's own waypoint.
                       (void)T_NAV_bDeleteTemporaryWaypoint(2);
                   });
}

static void BM_AddFindDeleteInAFullStore(benchmark::State& state)
{
    prvFullStore();
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_TEMPORARY;
    w.u32DateTime = 1;
    w.pt = {12345, 6789};
    for (auto _ : state)
    {
        U16 slot = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
        benchmark::DoNotOptimize(T_NAV_nFindNearbyWaypoint(w.pt, 50, 50, 0));
        benchmark::DoNotOptimize(T_NAV_bDeleteTemporaryWaypoint(slot));
    }
}
BENCHMARK(BM_AddFindDeleteInAFullStore);

static void BM_DeclutterRescanOfAFullStore(benchmark::State& state)
{
    prvFullStore();
    for (auto _ : state)
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
}
BENCHMARK(BM_DeclutterRescanOfAFullStore)->Unit(benchmark::kMillisecond);

static void BM_DefaultNameCounterOfAFullStore(benchmark::State& state)
{
    prvFullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(T_NAV_s32GetMaxWayPointCounter());
}
BENCHMARK(BM_DefaultNameCounterOfAFullStore);

// Asked after every deletion: a store with waypoints answers at its first one, an empty one
// after all 3000 slots.
static void BM_WaypointsExistInAFullStore(benchmark::State& state)
{
    prvFullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(T_NAV_bWaypointsExist());
}
BENCHMARK(BM_WaypointsExistInAFullStore);

// The root search over a data space of 3000 waypoints and no root, as a card image without
// groups gives it.
static void BM_RootSearchOfASpaceWithoutARoot(benchmark::State& state)
{
    prvFullStore();
    static WAYPOINT slots[NAV_MAX_WAYPOINT_SLOTS];
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        slots[i] = *T_NAV_pGetWaypoint(i);
        const U8 kind = U_NAV_TWR_u8Kind(slots[i].u8StatusByte);
        if (kind == NAV_SLOT_GROUP_HEADER || kind == NAV_SLOT_GROUP_BODY) slots[i] = WAYPOINT{};
    }
    NAV_DATA_SPACE space = {};
    space.pWaypoint = slots;
    space.u16WaypointCount = NAV_MAX_WAYPOINT_SLOTS;
    for (auto _ : state)
        benchmark::DoNotOptimize(T_NAV_vGetRootGroupIDEx(&space));
}
BENCHMARK(BM_RootSearchOfASpaceWithoutARoot);

// The same rescan when the store keeps one slot in thirty of the full store's (the last one
// near the top of the table, so that the scan limit stays): the slots between take no part.
// Last, as it thins the full store out for good.
static void BM_DeclutterRescanOfASparseStore(benchmark::State& state)
{
    prvFullStore();
    for (U16 i = 0; i < 2990; ++i)
        if (i % 30 != 0) (void)T_NAV_bDeleteTemporaryWaypoint(i);
    for (auto _ : state)
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
}
BENCHMARK(BM_DeclutterRescanOfASparseStore)->Unit(benchmark::kMicrosecond);
