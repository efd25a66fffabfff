// AIS: VDM sentences decoded into a pool per second (single-sentence position reports of 150
// ships, so the pool fills and then every sentence merges), and one closest-approach pass
// over a full pool of 150 moving targets.
#include "tasks/task_table.h"
#include "lsvc/l_utils.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
// The sentence builder of the tests, compiled in here (benchmarks link only the core).
#include "support/ais_sentence.cpp"

// Times two AIS steps: decoding sentence text into a pool of the benchmark's own, and the
// collision pass over the program's shared pool. Both benchmarks call prvInit first, which sets
// the services up once however often a benchmark is rerun, and both take their traffic from
// prvSentences. The second also puts own position, speed and heading into the store before its
// timed loop.
static void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       U_CONVERT_vInitialiseConversionUtility();
                   });
}

// 7919 and 150 have no common factor, so i * 7919 % 150 takes 150 different values and no ship
// number repeats: i = 1 gives 211000119, i = 2 gives 211000088.
static std::vector<std::string> prvSentences()
{
    std::vector<std::string> v;
    for (long i = 0; i < 150; ++i)
        v.push_back(AisType1(211000000 + i * 7919 % 150, 50.0 + i * 0.001, 1.0 + i * 0.002, 5.0 + i % 20,
                             (double)(i * 37 % 360), (int)(i * 37 % 360), (int)(i % 100) - 50,
                             (int)(i % 60)));
    return v;
}

static void BM_AisDecodeIntoPool(benchmark::State& state)
{
    prvInit();
    const std::vector<std::string> sentences = prvSentences();
    std::unique_ptr<AISPOOL> pool(new AISPOOL);
    (void)ais_InitStruct(pool.get());
    std::string buf;
    UT_TIMEOFS now = 1000;
    size_t i = 0;
    for (auto _ : state)
    {
        // The decoder gets a writable pointer, so it works on a fresh copy and the sentence list
        // stays as built. The copy is inside the measured time.
        buf = sentences[i++ % sentences.size()];
        unsigned total, number;
        benchmark::DoNotOptimize(ais_DecodeVDM(pool.get(), total, number, buf.data(), &now));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_AisDecodeIntoPool);

static void BM_AisClosestApproachPass(benchmark::State& state)
{
    prvInit();
    (void)ais_InitStruct(T_NMEA_pAisPool());
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1000, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    for (std::string& s : prvSentences())
        (void)T_NMEA_u32AisDecodeSentence(s.data());
    // The same numbers as sentence 50, 50.0 + 50 * 0.001 and 1.0 + 50 * 0.002, so own ship lies
    // among the targets.
    const POSITION own{50.05, 1.1};
    POINT pt{};
    (void)nv_DegrToMeter(&own, &pt);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, 2, D_POSITION_LAT, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, 2, D_POSITION_LON, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), (F32)dConvertToInternal(8.0, D_SPEED, U_KNOTS), 2,
                                            D_SPEED, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, 2, D_HEADING, nullptr, DB_NEVER_EXPIRES);
    for (auto _ : state)
        T_NMEA_vAisCalculateCollisionValue();
    // The target count is read back from the pool, so the rate follows the ships really held.
    state.SetItemsProcessed(state.iterations() * T_NMEA_u32GetAisNumOfTargets());
    state.SetLabel("targets");
}
BENCHMARK(BM_AisClosestApproachPass);
