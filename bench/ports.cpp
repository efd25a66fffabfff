// Port-services queries over a file of 20 000 sites: the five nearest sites by constant-course
// distance and by the planar measure, and a two-letter name prefix, beside a plain loop that
// computes the constant-course distance of every site from positions held in memory.
#include "chart/u_chart_cache.h"
#include "fixtures/bp_gen.h"
#include "ports/gp_bluep.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>
#include <random>
#include <unistd.h>

namespace
{
// Runs port queries against one generated file of random sites and compares them with a bare
// distance loop over the same sites. The first benchmark to ask for the shared Bench builds it:
// sites are generated, written to a temporary file, opened through the chart cache and attached to
// the table. Later calls get the same object back. The two nearest-site queries and the loop start
// from one point inside the area and count every site as an item, so their rates compare directly.
constexpr int SITES = 20000;
constexpr S32 X0 = 900000, Y0 = 4200000, X1 = 1800000, Y1 = 5600000; // the western Mediterranean

// The table reads its sites from the file; positions holds the same coordinates in the same order
// for the loop that does without the file.
struct Bench
{
    BPTABLE table;
    std::vector<POINT> positions;
};

Bench& prvBench()
{
    static Bench s_bench;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       U_CHART_CACHE_vInit();
                       bpgen::Data d;
                       d.languages = {{1, "English", {"Services"}}};
                       d.modes = {{1, 4, {{1, {0, 0}}}}};
                       d.groups = {{1, 1, 0}};
                       d.items = {{1, 1, 1}};
                       // A fixed seed gives the same sites on every run of a build, so figures
                       // from different runs stay comparable.
                       std::mt19937 rnd(7);
                       for (int i = 0; i < SITES; ++i)
                       {
                           bpgen::Site s;
                           // Names look like "Qx 17". There are 676 letter pairs for 20,000 sites,
                           // so about 30 sites share a pair, and the number keeps each name
                           // unique.
                           s.name = std::string(1, (char)('A' + rnd() % 26)) + (char)('a' + rnd() % 26) +
                                    " " + std::to_string(i);
                           s.x = X0 + (S32)(rnd() % (X1 - X0));
                           s.y = Y0 + (S32)(rnd() % (Y1 - Y0));
                           // Every seventh site, counting from 0, is a K_POI: 2,858 of them
                           // against 17,142 ports.
                           s.kind = i % 7 == 0 ? bpgen::K_POI : bpgen::K_PORT;
                           d.sites.push_back(s);
                           s_bench.positions.push_back({s.x, s.y});
                       }
                       char name[] = "/tmp/lorvat-bench-ports-XXXXXX";
                       const int fd = mkstemp(name);
                       const std::vector<uint8_t> bytes = bpgen::Build(d);
                       // A short write aborts as well, since timings over a truncated file would
                       // mean nothing.
                       if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) abort();
                       close(fd);
                       const S32 id =
                           (S32)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_BP2);
                       // On POSIX an open file stays readable after its name is gone, so nothing
                       // is left in /tmp even if a benchmark aborts.
                       unlink(name);
                       BPTABLE* t = &s_bench.table;
                       // The table is reset before anything is set on it, and the language and
                       // site filters follow once the file's table has been read.
                       bp_ResetBPTable(t);
                       bp_SetBluePagesStatus(t, 3, 0);
                       if (bp_ReadBPTableAddr(t, id) != BP_SUCCESS) abort();
                       bp_SetLanguage(t, 1);
                       if (bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, nullptr) != BP_SUCCESS) abort();
                   });
    return s_bench;
}

void BM_PortsClosestFive(benchmark::State& state)
{
    Bench& b = prvBench();
    // Six slots for five results: codes are read from list[1] on, so element 0 is extra. The
    // prefix query likewise has 51 slots for 50.
    S32 list[6];
    for (auto _ : state)
    {
        if (bp_GetClosestPortCodes(&b.table, 1200000, 4900000, list, 5) != BP_SUCCESS) abort();
        benchmark::DoNotOptimize(list[1]);
    }
    state.SetItemsProcessed(state.iterations() * SITES);
}
BENCHMARK(BM_PortsClosestFive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PortsSmartClosestFive(benchmark::State& state)
{
    Bench& b = prvBench();
    S32 list[6];
    for (auto _ : state)
    {
        if (bp_SmartGetClosestPortCodes(&b.table, 1200000, 4900000, list, 5) != BP_SUCCESS) abort();
        benchmark::DoNotOptimize(list[1]);
    }
    state.SetItemsProcessed(state.iterations() * SITES);
}
BENCHMARK(BM_PortsSmartClosestFive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PortsTwoLetterPrefix(benchmark::State& state)
{
    Bench& b = prvBench();
    S32 list[51];
    BP_NAMERANGE range;
    for (auto _ : state)
    {
        const ERRORCODE st = bp_GetPortCodesByName(&b.table, "ma", 0, &range, 1, list, 50);
        // A full list is a valid outcome, as a prefix may match more sites than the 50 asked for;
        // any other status stops the run.
        if (st != BP_SUCCESS && st != BP_WARN_LIST_FULL) abort();
        benchmark::DoNotOptimize(list[1]);
    }
}
BENCHMARK(BM_PortsTwoLetterPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: every site's constant-course distance from positions in memory.
void BM_PortsDistanceLoop(benchmark::State& state)
{
    Bench& b = prvBench();
    const POINT from = {1200000, 4900000};
    for (auto _ : state)
    {
        // One running minimum is all the loop keeps, with no list of five and no site records
        // read, so it shows the cost of the distance arithmetic by itself.
        double best = 1e9;
        for (const POINT& p : b.positions)
        {
            double d = 0;
            bp_LinearDistance(&from, &p, &d);
            best = std::min(best, d);
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * SITES);
}
BENCHMARK(BM_PortsDistanceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
