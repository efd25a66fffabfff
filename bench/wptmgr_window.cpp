// Entering a folder holding as many waypoints as the table leaves room for beside its
// bodies (about 2 760 of the 2 990 asked for), half of them locked, in the waypoint manager window (its body
// chain read, repeats dropped, the list sorted A to Z and the first rows shown), beside a plain std::sort of
// the same ids by name.
#include "tasks/task_table.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

static constexpr U16 ITEMS = 2990;

static void prvFail(const char* what)
{
    std::fprintf(stderr, "wptmgr_window: %s\n", what);
    std::abort();
}

static std::vector<U16>& prvIds()
{
    static std::vector<U16> ids;
    return ids;
}

static void prvFullFolder()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static char dir[] = "/tmp/lorvat-bench-wptmgr-XXXXXX";
                       if (mkdtemp(dir) == nullptr) prvFail("no temporary directory");
                       setenv("LORVAT_CWD", dir, 1);
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
                       T_NAV_vInitTracksWaypointsRoutes();
                       T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
                       const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
                       std::vector<U16> ids;
                       for (U16 i = 0; i < ITEMS; ++i)
                       {
                           WAYPOINT w = {};
                           // Half of them locked: each partition holds about half of the table.
                           w.u8StatusByte = (U8)(NAV_SLOT_WAYPOINT | (i % 2 ? NAV_STATUS_NOT_SHARED : 0));
                           w.u32DateTime = 1000u + i;
                           w.pt = {(S32)i * 10, 7};
                           // Names in no particular order.
                           std::snprintf(w.sName, sizeof w.sName, "P%05u", (unsigned)((i * 7919u) % 100000u));
                           // Linked at once: the root's bodies need slots of the table too.
                           const U16 id = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
                           if (id == NAV_NONE) break;
                           if (!T_NAV_GROUP_DATA_bAddLink(root, id))
                           {
                               (void)T_NAV_bDeleteWaypoint(id, FALSE);
                               break;
                           }
                           ids.push_back(id);
                       }
                       if (ids.size() < 2000) prvFail("too few items");
                       T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
                       prvIds() = ids;
                   });
}

static void BM_EnterAndSortFolder(benchmark::State& state)
{
    prvFullFolder();
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    for (auto _ : state)
    {
        if (!T_NAV_GROUP_bEnterGroup(root, NAV_NONE)) prvFail("not entered");
        benchmark::DoNotOptimize(wpm::s_state.s_u16ListCount);
    }
    state.counters["items"] = wpm::s_state.s_u16ListCount;
}
BENCHMARK(BM_EnterAndSortFolder)->Unit(benchmark::kMillisecond);

static void BM_PlainSortByName(benchmark::State& state)
{
    prvFullFolder();
    for (auto _ : state)
    {
        std::vector<U16> v = prvIds();
        std::sort(v.begin(), v.end(),
                  [](U16 a, U16 b) {
                      return std::strncmp(T_NAV_pGetWaypoint(a)->sName, T_NAV_pGetWaypoint(b)->sName, 12) < 0;
                  });
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["items"] = (double)prvIds().size();
}
BENCHMARK(BM_PlainSortByName)->Unit(benchmark::kMillisecond);
