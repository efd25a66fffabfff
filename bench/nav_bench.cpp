// Hot paths of navigation: degrees to metres and back, variation, the track ring.
#include "nav/u_nav.h"
#include "position/magvar.h"
#include "position/nv.h"
#include <benchmark/benchmark.h>
#include <memory>

static void BM_DegreesToMetresAndBack(benchmark::State& state)
{
    POSITION p = {48.1173, 11.516667}, back;
    POINT m;
    for (auto _ : state)
    {
        nv_DegrToMeter(&p, &m);
        nv_MeterToDegr(&m, &back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_DegreesToMetresAndBack);

static void BM_MagneticVariation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dMagneticVariation(0, 50.0, -30.0, 1767225600u));
}
BENCHMARK(BM_MagneticVariation);

// Filling a whole ring (every step fits one entry), then scanning it.
static void BM_TrackRingFillAndScan(benchmark::State& state)
{
    std::unique_ptr<TRACK> t(new TRACK());
    for (auto _ : state)
    {
        t->sHeader = {};
        for (S32 i = 0; i < NAV_TRACK_MAX_POINTS + 1000; ++i)
            U_NAV_vAddTrackPoint(t.get(), {i * 7, i % 100}, 0, FALSE);
        U16 it = 0, depth;
        POINT p;
        while (U_NAV_eScanTrack(t.get(), &it, &p, &depth) != TRACKPOINT_INVALID)
            benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * (NAV_TRACK_MAX_POINTS + 1000));
}
BENCHMARK(BM_TrackRingFillAndScan);
