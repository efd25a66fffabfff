// The constituent table walked row by row, the equilibrium arguments at the epoch, the node
// tables (their first entries, and the committed tables as their generators write them),
// the node data of an instant and the sums, tie rules and speed ratios.
#include "ports/tc_engine.h"
#include "tide_station.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// The speeds in degrees per hour of the rows (0 for the placeholders), as published.
const double kSpeeds[TC_CONSTITUENTS] = {
    28.9841043,  30.0000000,  15.0410686,  13.9430356,  0.0410686,   0.0821373,   0.5443747,   1.0158957,
    1.0980331,   15.0000000,  13.3986609,  14.9589313,  28.4397295,  28.5125832,  30.0821373,  29.5284789,
    27.8953548,  27.9682085,  29.9589333,  57.9682085,  58.9841043,  87.9682085,  15.5854434,  14.4966939,
    43.4761564,  86.9523128,  115.9364170, 16.1391017,  12.8542862,  30.0410667,  60.0000000,  90.0000000,
    29.4556253,  13.4715146,  44.0251728,  42.9271398,  57.4238337,  31.0158958,  12.9271398,  14.5695476,
    14.9178647,  15.0821354,  15.1232060,  15.5125897,  16.0569644,  43.9430357,  45.0410687,  59.0662416,
    86.4079380,  88.0503458,  88.9841042,  27.4238337,  30.6265120,  29.0662415,  42.9271398,  87.4238337,
    14.0251728,  28.9019669,  27.3416965,  89.0662416,  30.5443748,  60.0821373,  58.4397295,  14.4966939,
    0.4715210,   0,           14.4145566,  16.6834764,  0,           0,           0,           73.0092772,
    75.0410686,  101.9933813, 144.9205211, 15.9748271,  27.4238337,  26.8794590,  26.9523127,  27.4966874,
    31.0980331,  27.8039339,  28.5947204,  29.1483788,  29.3734880,  30.7086494,  42.3827651,  57.4966875,
    56.9523127,  58.5125831,  56.8794591,  59.5284789,  71.3668693,  71.9112441,  74.0251728,  74.1073103,
    72.9271397,  71.9933815,  72.4649025,  85.3920422,  85.8635632,  88.5125832,  87.4966875,  85.9364170,
    86.4807918,  100.3509736, 100.9046319, 101.9112440, 103.0092771, 116.4079381, 116.9523128, 117.9682085,
    114.8476676, 115.3920423, 117.4966875, 115.4648960, 116.4807917, 117.0344501, 118.0503458, 129.8887363,
    130.4331108, 130.9774856, 131.9933814, 144.3761465, 145.3920423, 145.9364170, 146.4807917, 146.9523128,
    160.9774856, 174.3761465, 174.9205213, 175.4648960, 175.9364171,
};

std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs a generator into a scratch folder and compares each output with its committed file;
// LORVAT_UPDATE_TABLES=1 rewrites the committed files instead (review the change like code).
void CheckGenerated(const std::string& generator, const std::vector<std::string>& committed)
{
    const std::string dir = ::testing::TempDir() + "tidegen";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + generator + "'";
    std::vector<std::string> outputs;
    for (size_t i = 0; i < committed.size(); ++i)
    {
        outputs.push_back(dir + "/out" + std::to_string(i));
        cmd += " '" + outputs.back() + "'";
    }
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    const bool bUpdate = getenv("LORVAT_UPDATE_TABLES") != nullptr;
    for (size_t i = 0; i < committed.size(); ++i)
    {
        const std::string path = std::string(LORVAT_SOURCE_DIR) + "/" + committed[i];
        const std::string want = Slurp(outputs[i]);
        ASSERT_FALSE(want.empty());
        if (bUpdate)
            std::ofstream(path, std::ios::binary) << want;
        else
            EXPECT_TRUE(Slurp(path) == want) << committed[i] << " differs from " << generator << "'s output";
    }
}

// An in-memory station of one constituent.
struct One
{
    tide_component c;
    PRIMARY_TIDE_DATA s;
    One(int row, U16 amplitude, fixed phase) : c{phase, amplitude, (U16)row}, s{0, 1, &c, 0, 0} {}
};
} // namespace

TEST(TideConstituents, EveryRowHoldsItsSpeedShiftAndSlots)
{
    for (int row = 0; row < TC_CONSTITUENTS; ++row)
    {
        const CONSTITUENT& c = constituent_table[row];
        EXPECT_LE(c.shift, 17u) << row;
        EXPECT_LT(c.period, 1u << 30) << row;
        EXPECT_LE(c.node_slot, 36u) << row;
        EXPECT_LE(c.arg_slot, 41u) << row;
        EXPECT_LT(c.v0, 0x10000u) << row;
        const bool bPlaceholder = row == 65 || row == 68 || row == 69 || row == 70;
        if (bPlaceholder)
        {
            EXPECT_EQ(c.period, 1u);
            EXPECT_EQ(c.shift + c.node_slot + c.v0 + c.arg_slot, 0u);
            continue;
        }
        const double speed = 360.0 * 3600.0 * std::ldexp(1.0, (int)c.shift) / c.period;
        EXPECT_NEAR(speed, kSpeeds[row], 2e-7 * kSpeeds[row] + 1e-7) << row;
    }
    const CONSTITUENT& m2 = constituent_table[0];
    EXPECT_EQ(m2.period, 183149217u);
    EXPECT_EQ(m2.shift, 12u);
    EXPECT_EQ(m2.node_slot, 6u);
    EXPECT_EQ(m2.v0, 0x610Fu);
    EXPECT_EQ(m2.arg_slot, 13u);
}

// V0 from the mean longitudes of the moon s, the sun h and the lunar perigee p at 2000-01-01
// 00:00 UT (the mean sun's hour angle 180 degrees).
TEST(TideConstituents, EquilibriumArgumentsAreThoseOfTheEpoch)
{
    const double T = -0.5 / 36525;
    const double s = 218.3164477 + 481267.88123421 * T, h = 280.46646 + 36000.76983 * T;
    const double p = 83.3532465 + 4069.0137287 * T;
    struct
    {
        int row;
        double degrees;
    } rows[] = {{0, 360 - 2 * s + 2 * h}, {2, 90 + h}, {3, 270 - 2 * s + h}, {4, h}, {5, 2 * h}, {6, s - p}};
    for (const auto& r : rows)
    {
        const double want = std::fmod(r.degrees + 720, 360) / 360 * 65536;
        double diff = constituent_table[r.row].v0 - want;
        diff -= 65536 * std::round(diff / 65536);
        EXPECT_LE(std::fabs(diff), 2.0) << r.row;
    }
    EXPECT_NEAR(constituent_table[0].v0 * 360.0 / 65536, 136.49, 0.01);
}

TEST(TideNodeTables, FirstEntriesAreThoseOfTheEpoch)
{
    struct
    {
        const S32* table;
        S32 first, tolerance;
    } entries[] = {
        {f73_table, 70395, 16},
        {f75_table, 59495, 16},
        {f76_table, 60547, 16},
        {f78_table, 66959, 16},
        {f79_table, 53293, 16},
        {f149_table, 67682, 16},
        {f227_table, 61833, 16},
        {xi_table, 2005, 16},
        {ni_table, 2163, 16},
        {minus_ni_1_table, 64096, 16},
        {ni_2_table, 2760, 16},
        {f206_table, 64325, 16},
        {minus_ni_q_table, 60542, 16},
        {xi_ni_r_table, 64166, 16},
        // By the standard's formulas (77, 235, 215) the OO1 and K2 factors stand 0.1 % below
        // the published first entries and the L2 factor 0.02 % above.
        {f215_table, 78481, 20},
        {f77_table, 46970, 80},
        {f235_table, 56045, 90},
    };
    for (const auto& e : entries)
        EXPECT_NEAR(e.table[0], e.first, e.tolerance) << e.first;
    // Each table in its slot.
    const S32 slots[] = {1, 3, 4, 5, 6, 7, 8, 11, 12, 37, 38, 40, 42};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(coefficient_table[i].slot, slots[i]);
    EXPECT_EQ(coefficient_large_table[0].table, f206_table);
    EXPECT_EQ(coefficient_large_table[3].slot, 41);
}

TEST(TideNodeTables, CommittedTablesAreTheGeneratorsOutput)
{
    CheckGenerated(LORVAT_TIDEGEN, {"src/ports/gen/tc_tables_fixed.cpp", "src/ports/gen/tc_tables_node.cpp",
                                    "src/ports/gen/tc_tables_node_fine.cpp"});
    CheckGenerated(LORVAT_MOONGEN, {"src/ports/gen/tc_moon.cpp", "tests/tides/moon_phases.txt"});
}

TEST(TideNodeData, SamplesInterpolateWithHalvesAwayFromZero)
{
    global_tide_data g;
    ASSERT_EQ(compute_global_tide_data(&g, 5u << 21), TC_SUCCESS);
    EXPECT_EQ(g.slot[1], f73_table[5]);
    EXPECT_EQ(g.slot[9], f206_table[20]);
    EXPECT_EQ(g.slot[0], 0x10000);
    // Half way between two entries an odd difference rounds away from zero.
    for (int i = 0; i + 1 < TC_NODE_SMALL; ++i)
    {
        const S32 d = f73_table[i + 1] - f73_table[i];
        if (d % 2 == 0) continue;
        ASSERT_EQ(compute_global_tide_data(&g, ((U32)i << 21) + (1u << 20)), TC_SUCCESS);
        EXPECT_EQ(g.slot[1], f73_table[i] + (d > 0 ? (d + 1) / 2 : (d - 1) / 2)) << i;
    }
    EXPECT_EQ(compute_global_tide_data(&g, TC_NODE_END - 1), TC_SUCCESS);
    EXPECT_NEAR(g.slot[1], f73_table[TC_NODE_SMALL - 1], 1);
}

namespace
{
void prvComputeWithout(global_tide_data* g, U32 t)
{
    const tc::NodeScope none(nullptr);
    (void)compute_global_tide_data(g, t);
}
} // namespace

TEST(TideNodeData, TimesPastTheTablesAreRefusedWithNeutralValues)
{
    global_tide_data g;
    EXPECT_EQ(compute_global_tide_data(&g, TC_NODE_END), TC_WARN_DATE_RANGE);
    for (int k = 0; k <= 36; ++k)
        EXPECT_EQ(g.slot[k], 0x10000) << k;
    for (int k = 0; k < 42; ++k)
        EXPECT_EQ(g.slot[TC_ARGUMENTS + k] & 0xFFFF, 0) << k;
    // A station's meridian that takes the node time below the epoch wraps past the end.
    One east(0, 1000, 0);
    east.s.meridian_offset = 3600;
    local_tide_data local;
    EXPECT_EQ(compute_local_tide_data(&east.s, &local, 1800), TC_WARN_DATE_RANGE);
    EXPECT_EQ(compute_local_tide_data(&east.s, &local, 3600), TC_SUCCESS);
}

// A store in scope gives the data the tables give: again for a time asked before, after another
// time took its slot, and not at all for a time past the tables; out of scope nothing is kept.
TEST(TideNodeData, AStoreGivesWhatTheTablesGive)
{
    const U32 base = 789004800;
    auto slot = [](U32 t) { return (t * 2654435761u) >> (32 - tc::NodeStore::BITS); };
    U32 rival = base + 1;
    while (slot(rival) != slot(base))
        ++rival;
    const U32 times[] = {base, base + 3600, base, rival, base, rival, 0, TC_NODE_END - 1};
    auto store = std::make_unique<tc::NodeStore>();
    {
        const tc::NodeScope scope(store.get());
        for (U32 t : times)
        {
            global_tide_data want, got, scratch;
            prvComputeWithout(&want, t);
            ASSERT_EQ(compute_global_tide_data(&got, t), TC_SUCCESS);
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << t;
            ERRORCODE st = TC_WARN_DATE_RANGE;
            const global_tide_data* kept = node_data_at(&scratch, t, &st);
            EXPECT_EQ(st, TC_SUCCESS);
            EXPECT_NE(kept, &scratch) << t;
            EXPECT_EQ(std::memcmp(&want, kept, sizeof want), 0) << t;
        }
        global_tide_data past, scratch;
        ERRORCODE st = TC_SUCCESS;
        EXPECT_EQ(node_data_at(&scratch, TC_NODE_END, &st), &scratch);
        EXPECT_EQ(st, TC_WARN_DATE_RANGE);
        EXPECT_EQ(compute_global_tide_data(&past, TC_NODE_END), TC_WARN_DATE_RANGE);
        EXPECT_EQ(std::memcmp(&past, &scratch, sizeof past), 0);
    }
    global_tide_data scratch;
    EXPECT_EQ(node_data_at(&scratch, base, nullptr), &scratch);
}

TEST(TideNodeData, CompoundSlotsCombineTheBasicOnes)
{
    global_tide_data g;
    ASSERT_EQ(compute_global_tide_data(&g, 123456789), TC_SUCCESS);
    const fixed* s = g.slot;
    const fixed* u = g.slot + TC_ARGUMENTS;
    EXPECT_EQ(s[2], fixed_multiply(65007, s[7]));
    EXPECT_EQ(s[13], fixed_square(s[3]));
    EXPECT_EQ(s[33], fixed_square(s[24]));
    EXPECT_EQ(s[36], fixed_multiply(s[29], s[24]));
    EXPECT_EQ(s[23], fixed_multiply(s[19], fixed_square(s[11])));
    const fixed xi = s[37], nu = s[38];
    EXPECT_EQ(u[13] & 0xFFFF, (2 * xi - 2 * nu) & 0xFFFF); // M2: 2 xi - 2 nu
    EXPECT_EQ(u[8] & 0xFFFF, (2 * xi - nu) & 0xFFFF);      // O1
    EXPECT_EQ(u[4], s[40]);                                // K1: -nu'
    EXPECT_EQ(u[6] & 0xFFFF, -s[42] & 0xFFFF);             // K2: -2 nu''
    EXPECT_EQ(u[41], fixed_add(0x10000, fixed_subtract(u[19], u[11])));
}

TEST(TideSums, AtTheEpochEachArgumentIsV0PlusUMinusG)
{
    TestStation st = Station37();
    local_tide_data local;
    ASSERT_EQ(compute_local_tide_data(&st.tide, &local, 0), TC_SUCCESS);
    global_tide_data g;
    ASSERT_EQ(compute_global_tide_data(&g, 0), TC_SUCCESS);
    for (S32 k = 0; k < st.tide.count; ++k)
    {
        const tide_component& c = st.components[k];
        const CONSTITUENT& row = constituent_table[c.index];
        const fixed want = g.slot[TC_ARGUMENTS + row.arg_slot] + (fixed)row.v0 - c.phase;
        EXPECT_EQ(compute_angle(c.index, local.term[k].phase, 0) & 0xFFFF, want & 0xFFFF) << k;
        EXPECT_EQ(local.term[k].amplitude, fixed_multiply_int(g.slot[row.node_slot], c.amplitude));
    }
    // S2 has V0 0, factor 1.0 and u 0: at whole days its argument is -g.
    One s2(1, 1000, 0x4000);
    ASSERT_EQ(compute_local_tide_data(&s2.s, &local, 0), TC_SUCCESS);
    for (U32 day : {1u, 17u, 9000u})
        EXPECT_EQ(compute_angle(1, local.term[0].phase, day * 86400) & 0xFFFF, 0xC000) << day;
    s2.c.phase = 0;
    EXPECT_EQ(compute_primary_tide(&s2.s, 86400 * 3), 1000);
    EXPECT_EQ(period_fraction(86400, constituent_table[1].period, 12), 0);
    // The fraction is (t 2^shift mod P) / P: the remainder doubled shift times.
    for (int row = 0; row < TC_CONSTITUENTS; ++row)
        for (U32 t : {1u, 999999u, 1234567891u, TC_NODE_END - 1})
        {
            const CONSTITUENT& c = constituent_table[row];
            U32 r = t % c.period;
            for (U32 i = 0; i < c.shift; ++i)
                r = 2 * r >= c.period ? 2 * r - c.period : 2 * r;
            ASSERT_EQ(period_fraction(t, c.period, c.shift), fixed_long_ratio(r, c.period))
                << row << " " << t;
        }
    // Without constituents the mean alone.
    PRIMARY_TIDE_DATA empty = {-123, 0, nullptr, 0, 0};
    EXPECT_EQ(compute_primary_tide(&empty, 5000000), -123);
}

// The sums form each component's angle themselves: it must be compute_angle's, rounding
// included, for every row over times spread across the tables and beyond.
TEST(TideSums, EachTermTakesTheAngleOfItsRow)
{
    for (int row = 0; row < TC_CONSTITUENTS; ++row)
    {
        One one(row, 1, 0);
        local_tide_data local{}, derivative{};
        local.term[0] = {FIXED_ONE, 0x1234};
        derivative.term[0] = {FIXED_ONE / 3, 0x1234};
        U32 t = 0x9E3779B9u * (U32)(row + 1);
        for (int i = 0; i < 400; ++i, t = t * 1664525u + 1013904223u)
        {
            const U32 at = i == 0 ? 0u : i == 1 ? 0xFFFFFFFFu : i == 2 ? TC_NODE_END - 1 : t;
            const fixed angle = compute_angle(row, 0x1234, at);
            fixed sum = 0, slope = 0;
            sum_with_derivative(&one.s, &local, &derivative, at, &sum, &slope);
            ASSERT_EQ(sum, fixed_multiply(FIXED_ONE, fixed_positive_cos(angle))) << row << " " << at;
            ASSERT_EQ(slope, fixed_multiply(FIXED_ONE / 3, fixed_positive_sin(angle))) << row << " " << at;
            ASSERT_EQ(sum_variable_components(&one.s, &local, at), sum) << row << " " << at;
            ASSERT_EQ(compute_primary_derivative(&one.s, &derivative, at), slope) << row << " " << at;
        }
    }
}

// The one-pass set-up of a probe gives the working set and sums of the three passes it joins.
TEST(TideSums, OnePassSetUpIsTheThreePasses)
{
    TestStation st = Station37();
    fixed ratios[BP_MAX_CONSTITUENTS];
    compute_component_ratios(&st.tide, search_min_period(&st.tide), ratios);
    for (U32 t : {0u, 3600u, 789004800u, TC_NODE_END - 1})
    {
        global_tide_data g;
        ASSERT_EQ(compute_global_tide_data(&g, t), TC_SUCCESS);
        local_tide_data local, derivative, oneLocal, oneDerivative;
        set_tide_data(&st.tide, &g, &local);
        set_derivative_terms(&st.tide, &local, ratios, &derivative);
        fixed sum = 0, slope = 0, oneSum = 0, oneSlope = 0;
        sum_with_derivative(&st.tide, &local, &derivative, t + 900, &sum, &slope);
        set_terms_and_sum(&st.tide, &g, ratios, t + 900, &oneLocal, &oneDerivative, &oneSum, &oneSlope);
        EXPECT_EQ(oneSum, sum) << t;
        EXPECT_EQ(oneSlope, slope) << t;
        for (S32 k = 0; k < st.tide.count; ++k)
        {
            EXPECT_EQ(oneLocal.term[k].amplitude, local.term[k].amplitude) << k;
            EXPECT_EQ(oneLocal.term[k].phase, local.term[k].phase) << k;
            EXPECT_EQ(oneDerivative.term[k].amplitude, derivative.term[k].amplitude) << k;
            EXPECT_EQ(oneDerivative.term[k].phase, derivative.term[k].phase) << k;
        }
    }
}

TEST(TideSums, FastestRowsAndTheirTies)
{
    // Rows 51 and 76 are the same constituent: the later wins in a station, b in a pair.
    EXPECT_EQ(min_period_index(51, 76), 76);
    EXPECT_EQ(min_period_index(76, 51), 51);
    EXPECT_EQ(min_period_index(0, 19), 19); // M4 is faster than M2
    EXPECT_EQ(min_period_index(132, 0), 132);
    TestStation pair(0, 0, {{51, {100, 0}}, {76, {100, 0}}});
    EXPECT_EQ(search_min_period(&pair.tide), 76);
    TestStation st = Station37();
    EXPECT_EQ(search_min_period(&st.tide), 26); // M8
    fixed ratios[BP_MAX_CONSTITUENTS];
    compute_component_ratios(&st.tide, 26, ratios);
    for (S32 k = 0; k < st.tide.count; ++k)
    {
        const double want = kSpeeds[st.components[k].index] / kSpeeds[26] * 65536;
        EXPECT_NEAR(ratios[k], want, 1.0) << k;
        EXPECT_LE(ratios[k], 0x10000);
    }
    EXPECT_EQ(ratios[26], 0x10000);
    // One speed for all: every ratio 1.0.
    compute_component_ratios(&pair.tide, search_min_period(&pair.tide), ratios);
    EXPECT_EQ(ratios[0], 0x10000);
    EXPECT_EQ(ratios[1], 0x10000);
}
