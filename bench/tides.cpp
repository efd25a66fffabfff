// A year of tide heights at 10-minute steps (52 560 values) for a station of 37 constituents:
// the engine's array call in 16.16 arithmetic beside the plain harmonic sum in double. And a
// year of days: the tide card's NOAA station and British Admiralty port asked day by day
// through the interface (each day's search, merging and minute rounding), beside the plain sum
// and the plain curve evaluated every minute of the same year and scanned for their extremes;
// and a year of days of the card's rotary and reversing current stations.
#include "chart/u_chart_cache.h"
#include "fixtures/bp_gen.h"
#include "support/ba_reference.h"
#include "support/tide_reference.h"
#include "tides/tide_station.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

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

namespace
{
constexpr UT_DATE YEAR_START = 10125; // 1 January 2025
constexpr int YEAR_DAYS = 365;
constexpr U32 YEAR_ENGINE = 789004800; // 2025-01-01 in engine seconds
constexpr U32 MINUTES = 365 * 1440;

BPTABLE& prvCard()
{
    static BPTABLE s_table;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       U_CHART_CACHE_vInit();
                       char name[] = "/tmp/lorvat-bench-tides-XXXXXX";
                       const int fd = mkstemp(name);
                       const std::vector<uint8_t> bytes = bpgen::Build(bpgen::TideCard());
                       if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) abort();
                       close(fd);
                       const S32 id =
                           (S32)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_BP2);
                       unlink(name);
                       bp_ResetBPTable(&s_table);
                       bp_SetBluePagesStatus(&s_table, 3, 0);
                       if (bp_ReadBPTableAddr(&s_table, id) != BP_SUCCESS) abort();
                   });
    return s_table;
}

// A year of days of a station through the interface: tides, or currents with bCurrent.
void prvDays(benchmark::State& state, SINT code, bool bCurrent = false)
{
    BPTABLE& t = prvCard();
    for (auto _ : state)
    {
        UT_TIME_T m = 0;
        (void)ut_date2time(0, YEAR_START, 0, &m);
        for (int d = 0; d < YEAR_DAYS; ++d, m += 86400)
        {
            UT_DATE date = 0;
            UT_TIME unused = 0;
            (void)ut_time2date(m, &date, &unused, 0);
            tag_tides day;
            tag_currents currents;
            const ERRORCODE st = bCurrent ? tc_DailyCurrentsByPortCode(&t, code, date, &currents)
                                          : tc_DailyTidesByPortCode(&t, code, date, &day);
            if (st != TC_SUCCESS) abort();
            benchmark::DoNotOptimize(bCurrent ? currents.Curr[0].Time : day.Tide[0].Time);
        }
    }
    state.SetItemsProcessed(state.iterations() * YEAR_DAYS);
}

// Counts the local extremes of a value function sampled every minute of the year.
template <class F> void prvScan(benchmark::State& state, F value)
{
    for (auto _ : state)
    {
        int extremes = 0;
        double a = value(YEAR_ENGINE), b = value(YEAR_ENGINE + 60);
        for (U32 i = 2; i < MINUTES; ++i)
        {
            const double c = value(YEAR_ENGINE + 60 * i);
            extremes += (b > a && b >= c) || (b < a && b <= c);
            a = b;
            b = c;
        }
        benchmark::DoNotOptimize(extremes);
    }
    state.SetItemsProcessed(state.iterations() * YEAR_DAYS);
}

void BM_TidesNoaaDaysYear(benchmark::State& state)
{
    prvDays(state, bpgen::TC_ALPHA);
}
BENCHMARK(BM_TidesNoaaDaysYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TidesNoaaPlainScanYear(benchmark::State& state)
{
    TideRefStation alpha;
    alpha.mean = 2000;
    int k = 0;
    for (const bpgen::Constituent& c : bpgen::TideCard_Alpha())
        alpha.terms.push_back({k++, c.amplitude * 1000.0, c.phase});
    prvScan(state, [&](U32 t) { return TideRef_dValue(alpha, t); });
}
BENCHMARK(BM_TidesNoaaPlainScanYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TidesBaDaysYear(benchmark::State& state)
{
    prvDays(state, bpgen::TC_BRAVO);
}
BENCHMARK(BM_TidesBaDaysYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rotary current Outer Bank and the reversing Narrows: each day's events are extreme
// searches of the speed (a rotary one merging near extremes and typing each by the next).
void BM_TidesRotaryDaysYear(benchmark::State& state)
{
    prvDays(state, bpgen::TC_OUTER_BANK, true);
}
BENCHMARK(BM_TidesRotaryDaysYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TidesCurrentDaysYear(benchmark::State& state)
{
    prvDays(state, bpgen::TC_NARROWS, true);
}
BENCHMARK(BM_TidesCurrentDaysYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TidesBaPlainScanYear(benchmark::State& state)
{
    const bpgen::BaSimple b = bpgen::TideCard_Bravo();
    BaRefPort p;
    p.mean = b.z0 * 1000.0;
    for (int c = 0; c < 4; ++c)
    {
        p.amplitude[c] = b.amplitude[c] * 1000.0;
        p.phase[c] = b.phase[c];
    }
    p.F4 = b.shallow[0];
    p.f4 = b.shallow[1];
    p.F6 = b.shallow[2];
    p.f6 = b.shallow[3];
    const BaRefCurve curve(p);
    prvScan(state, curve);
}
BENCHMARK(BM_TidesBaPlainScanYear)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
