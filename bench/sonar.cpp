// One 4000-sample ping through the sonar chain: demultiplexing, noise, average, filters,
// resampling to the screen height, matched filter and categorising.
#include "tasks/task_table.h"
#include "lsvc/l_utils.h"
#include "sonar/s_demultiplex.h"
#include "sonar/s_filter.h"
#include "sonar/s_fresamp.h"
#include "sonar/s_grayscale.h"
#include "sonar/s_matchedfilter.h"
#include "sonar/s_noise.h"
#include <benchmark/benchmark.h>
#include <vector>

// Pushes one synthetic frame through the sonar steps again and again, each step reading what an
// earlier one wrote: frame to rx, avg, work, shown and finally colours. The noise level measured
// on rx steers the filter that turns avg into work. Buffers and the averaging state are set up
// once, outside the loop, so avg and prev carry over from ping to ping.
static void BM_SonarPing4000(benchmark::State& state)
{
    TASK_TABLE_vInitServices();
    const U32 n = 4000, noiseCount = 16;
    // Room behind the header for three sets of 16 noise and 4000 echo samples, 12,048 bytes in
    // all.
    std::vector<U8> frame(S_COPROC_DATA_OFFSET + 3 * (noiseCount + n));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (U8)(i * 37);
    std::vector<U8> noise(noiseCount), rx(n), prev(n), avg(n), work(n), shown(480);
    GRAYSCALE_TABLE table{};
    S_GRAYSCALE_vCreateGrayScaleTableContrast(table.acColor, nullptr, 32, 20, 200, 20);
    std::vector<COLOR> colours(shown.size());
    S_FILTER_vInitExponentialAverageData();
    for (auto _ : state)
    {
        TX_SEQUENCE tx;
        U8* start;
        // Supplies the start pointer that the next call extracts the samples from, so it has to
        // run first.
        S_DEMULTIPLEX_bExtractTxSequence(frame.data(), (U32)frame.size(), &tx, &start);
        S_DEMULTIPLEX_vGetExtractRxData(start, (U32)frame.size(), 1, noiseCount, n, noise.data(), rx.data());
        PING_DESCRIPTOR ping{};
        ping.u32NumberOfSamples = n, ping.pu8RawSonarData = rx.data(), ping.u32SamplePeriodMicroSeconds = 26;
        const U8 level = S_NOISE_u8Measure(&ping, nullptr);
        S_FILTER_vGetExponentialAverageData(n, 0, rx.data(), avg.data(), 4);
        S_FILTER_vFilterAndNoiseRemoval(n, avg.data(), work.data(), prev.data(), TRUE, level);
        S_FRESAMPLE_vFastResample(work.data(), n, n, shown.data(), (U32)shown.size());
        // Source and destination are the same buffer, so the filter works in place on the 480
        // resampled values.
        S_MATCHEDFILTER_vFilter(shown.data(), shown.data(), (U32)shown.size(), 50000, 20, 10);
        S_GRAYSCALE_vCategorize(shown.data(), colours.data(), nullptr, (U32)shown.size(), &table, 0, 0);
        benchmark::DoNotOptimize(colours.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SonarPing4000);
