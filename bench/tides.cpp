// A year of tide heights at 10-minute steps (52 560 values) for a station of 37 constituents:
// the engine's array call in 16.16 arithmetic beside the plain harmonic sum in double.
#include "support/tide_reference.h"
#include "tides/tide_station.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr S32 VALUES = 52560;
constexpr S32 STEP = 600;

void BM_TidesEngineYear(benchmark::State& state)
{
    const TestStation st = Station37(-18000);
    std::vector<S32> heights(VALUES);
    for (auto _ : state)
    {
        compute_primary_tide_array(&st.tide, EPOCH_2025, STEP, VALUES, heights.data());
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetItemsProcessed(state.iterations() * VALUES);
}
BENCHMARK(BM_TidesEngineYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TidesPlainSumYear(benchmark::State& state)
{
    const TestStation st = Station37(-18000);
    std::vector<double> heights(VALUES);
    for (auto _ : state)
    {
        for (S32 i = 0; i < VALUES; ++i)
            heights[i] = TideRef_dValue(st.reference, EPOCH_2025 + (U32)(i * STEP));
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetItemsProcessed(state.iterations() * VALUES);
}
BENCHMARK(BM_TidesPlainSumYear)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
