// NOAA tide heights and extremes against the plain harmonic sum, and the search's edges.
#include "tide_station.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr U32 HOURS_48 = 48 * 3600;

// The engine's extremes from t0 to t1, each searched from just after the last.
std::vector<extreme_entry> EngineExtremes(const PRIMARY_TIDE_DATA* station, U32 t0, U32 t1)
{
    std::vector<extreme_entry> out;
    fixed ratios[BP_MAX_CONSTITUENTS];
    for (U32 t = t0;;)
    {
        extreme_entry e;
        search_next_tide_extreme(&e, station, t, ratios);
        if (e.type == TC_NO_TIDE_EXTREME || e.primary_time >= t1) break;
        out.push_back(e);
        t = e.primary_time + 60;
    }
    return out;
}

// Counts the calls of a zero search's functions.
struct Counting
{
    int setups = 0, evaluations = 0;
};
void CountSetup(const void*, void* aux, void*, U32)
{
    ++static_cast<Counting*>(aux)->setups;
}
fixed CountEvaluate(const void*, void* aux, void*, U32)
{
    ++static_cast<Counting*>(aux)->evaluations;
    return 0;
}
} // namespace

class TideEpochs : public ::testing::TestWithParam<U32>
{
};

TEST_P(TideEpochs, HeightsFollowThePlainSum)
{
    const TestStation st = Station37(-18000);
    const U32 t0 = GetParam();
    std::vector<S32> heights(480);
    compute_primary_tide_array(&st.tide, t0, 360, 480, heights.data());
    double worst = 0;
    for (U32 i = 0; i < 480; ++i)
        worst = std::max(worst, std::fabs(heights[i] - TideRef_dValue(st.reference, t0 + 360 * i)));
    EXPECT_LE(worst, 5.0);
    EXPECT_EQ(compute_primary_tide(&st.tide, t0 + 3600), heights[10]);
    // Backwards the same heights, to the rounding of the node data's time.
    std::vector<S32> back(480);
    compute_primary_tide_array(&st.tide, t0 + 360 * 479, -360, 480, back.data());
    for (U32 i = 0; i < 480; ++i)
        EXPECT_NEAR(back[479 - i], heights[i], 1) << i;
}

TEST_P(TideEpochs, ExtremesFollowThePlainSumScannedBySeconds)
{
    const TestStation st = Station37(-18000);
    const U32 t0 = GetParam();
    const std::vector<TideRefExtreme> want = TideRef_vExtremes(st.reference, t0, t0 + HOURS_48);
    const std::vector<extreme_entry> got = EngineExtremes(&st.tide, t0, t0 + HOURS_48);
    ASSERT_GE(want.size(), 6u);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(got[i].type, want[i].bHigh ? TC_HIGH_WATER : TC_LOW_WATER) << i;
        EXPECT_NEAR((double)got[i].primary_time, (double)want[i].time, 60) << i;
        EXPECT_NEAR(got[i].value, want[i].value, 5) << i;
    }
    // The previous extreme before each one found after it.
    fixed ratios[BP_MAX_CONSTITUENTS];
    for (size_t i = 1; i < want.size(); ++i)
    {
        extreme_entry e;
        search_previous_tide_extreme(&e, &st.tide, got[i].primary_time - 60, ratios);
        EXPECT_EQ(e.type, got[i - 1].type) << i;
        EXPECT_NEAR((double)e.primary_time, (double)want[i - 1].time, 60) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Years, TideEpochs, ::testing::Values(EPOCH_2000, EPOCH_2025, EPOCH_2049));

TEST(TideSearch, StartsTooCloseToTheEndsOfTimeFindNothing)
{
    const TestStation st = Station37();
    fixed ratios[BP_MAX_CONSTITUENTS];
    tide_extreme r;
    next_primary_tide(&r, &st.tide, 0u - 144000, ratios);
    EXPECT_EQ(r.type, TC_NO_TIDE_EXTREME);
    EXPECT_EQ(r.time, 0u - 144000);
    previous_primary_tide(&r, &st.tide, 143999, ratios);
    EXPECT_EQ(r.type, TC_NO_TIDE_EXTREME);
    EXPECT_EQ(r.time, 143999u);
    // A flat station has no extreme within 40 hours.
    PRIMARY_TIDE_DATA flat = {500, 0, nullptr, 0, 0};
    next_primary_tide(&r, &flat, EPOCH_2000, ratios);
    EXPECT_EQ(r.type, TC_NO_TIDE_EXTREME);
    EXPECT_GE(r.time, EPOCH_2000 + 144000);
    extreme_entry e;
    search_previous_tide_extreme(&e, &flat, EPOCH_2000, ratios);
    EXPECT_TRUE(is_null_tide_extreme(&e));
}

TEST(TideSearch, ABracketOfAMinuteEvaluatesNothing)
{
    Counting n;
    local_tide_data work;
    U32 nodal = 1000;
    // vs 1.0, ve -3.0: the zero a quarter of the way, 15 s into the 60.
    EXPECT_EQ(
        search_zero(nullptr, &n, &work, &nodal, 1000, 1060, 0x10000, -0x30000, CountSetup, CountEvaluate),
        1015u);
    EXPECT_EQ(n.setups + n.evaluations, 0);
    // A longer bracket evaluates, and recomputes the working set once it lies 30 minutes off.
    nodal = 0;
    EXPECT_EQ(
        search_zero(nullptr, &n, &work, &nodal, 100000, 110800, 0x10000, -0x10000, CountSetup, CountEvaluate),
        105400u); // the evaluation answers 0 at the first probe
    EXPECT_EQ(n.setups, 1);
    EXPECT_EQ(n.evaluations, 1);
    EXPECT_EQ(nodal, 105400u);
}

// S2 alone with g 0 is high at every whole day: its derivative there is exactly 0.
TEST(TideSearch, ZeroDerivativesAtTheStartOrAtAProbe)
{
    const TestStation s2(0, 0, {{1, {1000, 0}}});
    const U32 D = 10 * 86400;
    fixed ratios[BP_MAX_CONSTITUENTS];
    tide_extreme r;
    // At the high water itself the search moves on and finds the low water 6 hours later.
    next_primary_tide(&r, &s2.tide, D, ratios);
    EXPECT_EQ(r.type, TC_LOW_WATER);
    EXPECT_NEAR((double)r.time, D + 21600, 2);
    // Three hours before the low water the first probe lands on it exactly.
    next_primary_tide(&r, &s2.tide, D + 10800, ratios);
    EXPECT_EQ(r.type, TC_LOW_WATER);
    EXPECT_EQ(r.time, D + 21600);
    previous_primary_tide(&r, &s2.tide, D + 21600 + 10800, ratios);
    EXPECT_EQ(r.type, TC_LOW_WATER);
    EXPECT_EQ(r.time, D + 21600);
    previous_primary_tide(&r, &s2.tide, D + 21600, ratios);
    EXPECT_EQ(r.type, TC_HIGH_WATER);
    EXPECT_NEAR((double)r.time, D, 2);
}
