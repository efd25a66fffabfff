// The case-blind card path lookup on a host root in memory: a card file named as it is
// written, the same in other letter cases, a file the card does not have (the chart set's and
// the update's missing names) and one under a folder the card does not have.
#include "bench_root.h"
#include "platform/dd_path.h"
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace
{
void prvLayOut(void)
{
    static const bool s_done = []
    {
        const std::string root = BenchRoot_sLayOut();
        const std::string charts = root + "/mnt/mmc0/VUVEDAVA/CHARTS";
        if (system(("mkdir -p " + charts).c_str()) != 0) abort();
        // A card folder of a few dozen charts.
        for (int i = 0; i < 40; ++i)
            std::ofstream(charts + "/CHART" + std::to_string(i) + ".NV2") << "x";
        return true;
    }();
    (void)s_done;
}

void BM_Resolve(benchmark::State& state, const char* pcPath)
{
    prvLayOut();
    for (auto _ : state)
        benchmark::DoNotOptimize(DD_PATH_sResolve(pcPath));
}
BENCHMARK_CAPTURE(BM_Resolve, exact, "/mnt/mmc0/VUVEDAVA/CHARTS/CHART7.NV2");
BENCHMARK_CAPTURE(BM_Resolve, other_case, "/mnt/mmc0/vuvedava/charts/chart7.nv2");
BENCHMARK_CAPTURE(BM_Resolve, missing_file, "/mnt/mmc0/VUVEDAVA/CHARTS/MISSING.NV2");
BENCHMARK_CAPTURE(BM_Resolve, missing_folder, "/mnt/mmc0/VUVEDAVA/LAKES/GRID.TXT");
} // namespace
