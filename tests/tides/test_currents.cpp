// NOAA currents and rotary currents against the plain sum, the hydraulic rule, the order of
// slack and strongest current within one step, and the flood and ebb sides of a rotary
// current.
#include "ports/tc_methods.h"
#include "tide_station.h"
#include <functional>
#include <string>
#include <utility>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A reversing current of 1.6 units of M2 with its companions, in thousandths.
TestStation Stream(S16 mean = 100)
{
    return TestStation(mean, 3600,
                       {{0, {1600, 0x1234}},
                        {1, {420, 0x2345}},
                        {12, {300, 0x3456}},
                        {2, {180, 0x4567}},
                        {3, {120, 0x5678}},
                        {14, {110, 0x6789}},
                        {19, {90, 0x789A}},
                        {36, {40, 0x89AB}},
                        {11, {60, 0x9ABC}},
                        {20, {30, 0xABCD}}});
}

// The zeros (slacks) of the plain sum in [t0, t1) to the second.
std::vector<std::pair<U32, bool>> Slacks(const TideRefStation& st, U32 t0, U32 t1)
{
    std::vector<std::pair<U32, bool>> out;
    double before = TideRef_dValue(st, t0);
    for (U32 t = t0 + 1; t < t1; ++t)
    {
        const double v = TideRef_dValue(st, t);
        if ((before >= 0) != (v >= 0)) out.push_back({t, before > 0});
        before = v;
    }
    return out;
}

struct Rotary
{
    TestStation first, second;
    ROTARY_CURRENT_DATA r;
    Rotary(U16 reference)
        : first(200, 0, {{0, {1400, 0x1000}}, {1, {300, 0x2000}}, {2, {150, 0x3000}}, {12, {200, 0x5000}}}),
          second(-100, 0, {{0, {700, 0x5000}}, {1, {200, 0x7000}}, {2, {120, 0x9000}}, {12, {90, 0xA000}}})
    {
        r = {&first.current, &second.current, reference, 3000, 13800};
    }
};
} // namespace

TEST(TideCurrents, HydraulicSumsAreSignedSquares)
{
    PRIMARY_CURRENT_DATA h = {};
    tide_component c = {0, 0, 65}; // a placeholder row: constant argument
    h.count = 1;
    h.components = &c;
    h.hydraulic = 1;
    local_tide_data local;
    local.term[0] = {-0x40000, 0}; // -4.0 x cos 0
    EXPECT_EQ(round_fixed_to_int(evaluate_primary_current(&h, nullptr, &local, 12345)), -200);
    local.term[0] = {0x90000, 0}; // 9.0: 10 (3.0 x 10.0)
    EXPECT_EQ(round_fixed_to_int(evaluate_primary_current(&h, nullptr, &local, 0)), 300);
    h.mean_level = 5;
    EXPECT_EQ(round_fixed_to_int(evaluate_primary_current(&h, nullptr, &local, 0)), 350);
    h.hydraulic = 0;
    EXPECT_EQ(round_fixed_to_int(evaluate_primary_current(&h, nullptr, &local, 0)), 14);
}

TEST(TideCurrents, SpeedsAndEventsFollowThePlainSum)
{
    const TestStation st = Stream();
    for (U32 t0 : {EPOCH_2000, EPOCH_2025, EPOCH_2049})
    {
        std::vector<S32> speeds(480);
        compute_primary_current_array(&st.current, t0, 360, 480, speeds.data());
        for (U32 i = 0; i < 480; i += 7)
            ASSERT_NEAR(speeds[i], TideRef_dValue(st.reference, t0 + 360 * i), 5) << t0 << " " << i;
        EXPECT_EQ(compute_primary_current(&st.current, t0 + 360 * 5), speeds[5]);
        // Events over 30 hours: each slack at a zero of the plain sum, each strongest current
        // at an extreme of it.
        const U32 t1 = t0 + 30 * 3600;
        const auto slacks = Slacks(st.reference, t0, t1);
        const auto extremes = TideRef_vExtremes(st.reference, t0, t1);
        fixed ratios[BP_MAX_CONSTITUENTS];
        int nSlacks = 0, nStrongest = 0;
        for (U32 t = t0;;)
        {
            tide_extreme e;
            next_primary_current(&e, &st.current, t, ratios);
            if (e.type == TC_NO_CURRENT_EVENT || e.time >= t1 - 3600) break;
            double best = 1e9;
            if (e.type == TC_SLACK_BEFORE_FLOOD || e.type == TC_SLACK_BEFORE_EBB)
            {
                ++nSlacks;
                for (const auto& s : slacks)
                    if (s.second == (e.type == TC_SLACK_BEFORE_EBB))
                        best = std::min(best, std::fabs((double)s.first - e.time));
            }
            else
            {
                ++nStrongest;
                for (const auto& x : extremes)
                    if (x.bHigh == (e.type == TC_MAX_FLOOD))
                        best = std::min(best, std::fabs((double)x.time - e.time));
            }
            EXPECT_LE(best, 60) << "type " << e.type << " at " << e.time;
            t = e.time + 60;
        }
        EXPECT_GE(nSlacks, 4);
        EXPECT_GE(nStrongest, 4);
    }
}

// A current that is flood for only an hour around its maximum: each hourly step that holds
// a slack holds the maximum too, and the slacks are the events.
TEST(TideCurrents, ASlackBeatsAStrongestCurrentInTheSameHour)
{
    const TestStation st(-966, 0, {{1, {1000, 0}}}); // S2: the maximum at whole days, flood 15 degrees
    const U32 D = 10 * 86400;
    fixed ratios[BP_MAX_CONSTITUENTS];
    tide_extreme e;
    next_primary_current(&e, &st.current, D - 2400, ratios);
    EXPECT_EQ(e.type, TC_SLACK_BEFORE_FLOOD);
    EXPECT_NEAR((double)e.time, D - 1800, 60);
    next_primary_current(&e, &st.current, e.time + 60, ratios);
    EXPECT_EQ(e.type, TC_SLACK_BEFORE_EBB);
    EXPECT_NEAR((double)e.time, D + 1800, 60);
    // Strongest currents of the harmonic record, as the tide search finds them.
    extreme_entry x;
    search_next_current_extreme(&x, &st.current, D + 60, ratios);
    EXPECT_EQ(x.type, TC_MAX_EBB);
    EXPECT_EQ(x.value, -1966);
    search_previous_current_extreme(&x, &st.current, D + 60, ratios);
    EXPECT_EQ(x.type, TC_MAX_FLOOD);
    EXPECT_EQ(x.value, 34);
}

TEST(TideRotary, SpeedsAndDirectionsFollowThePlainSum)
{
    for (U16 reference : {(U16)0, (U16)3000})
    {
        Rotary rot(reference);
        std::vector<current_data> flow(240);
        compute_primary_rotary_array(&rot.r, EPOCH_2025, 600, 240, flow.data());
        for (U32 i = 0; i < 240; ++i)
        {
            double speed = 0, direction = 0;
            TideRef_vRotary(rot.first.reference, rot.second.reference, reference / 60.0, EPOCH_2025 + 600 * i,
                            &speed, &direction);
            ASSERT_NEAR(flow[i].speed, speed, 5) << i;
            if (speed < 100) continue;
            double diff = flow[i].direction / 60.0 - direction;
            diff -= 360 * std::round(diff / 360);
            ASSERT_LE(std::fabs(diff), 1.0) << i;
            ASSERT_GE(flow[i].direction, 0);
            ASSERT_LT(flow[i].direction, 21600);
        }
        current_data one;
        compute_primary_rotary(&one, &rot.r, EPOCH_2025 + 600 * 7);
        EXPECT_EQ(one.speed, flow[7].speed);
        EXPECT_EQ(one.direction, flow[7].direction);
    }
}

TEST(TideRotary, EventsAreTheStrongestAndWeakestOfTheSpeed)
{
    Rotary rot(0);
    fixed ratios[2 * BP_MAX_CONSTITUENTS];
    int n = 0;
    for (U32 t = EPOCH_2025; n < 6; ++n)
    {
        rotary_extreme e;
        next_primary_rotary(&e, &rot.r, t, ratios);
        ASSERT_NE(e.type, TC_NO_CURRENT_EVENT);
        ASSERT_GT(e.time, t);
        // The plain speed is largest (smallest) there within half an hour either side.
        double at = 0, direction = 0;
        TideRef_vRotary(rot.first.reference, rot.second.reference, 0, e.time, &at, &direction);
        for (S32 d = -1800; d <= 1800; d += 60)
        {
            double s = 0;
            TideRef_vRotary(rot.first.reference, rot.second.reference, 0, e.time + d, &s, &direction);
            if (e.type <= TC_MAX_EBB)
                EXPECT_LE(s, at + 5) << e.time << " " << d;
            else
                EXPECT_GE(s, at - 5) << e.time << " " << d;
        }
        EXPECT_NEAR(e.speed, at, 5);
        extreme_entry back;
        search_previous_rotary_extreme(&back, &rot.r, e.time + 60, ratios);
        EXPECT_NEAR((double)back.primary_time, (double)e.time, 2);
        EXPECT_EQ(back.type, e.type);
        t = e.time;
    }
}

namespace
{
// The day's list from each event's time + 1 hour, against the merging searches themselves.
void prvDayIsTheSearchesOwn(const Rotary& rot, const std::string& what)
{
    fixed ratios[2 * BP_MAX_CONSTITUENTS];
    constexpr TC_TIME EPOCH_2000 = 946684800;
    CURRENT day[TC_DAY_CURRENTS];
    ASSERT_EQ(TC_next_primary_rotaries(&rot.r, EPOCH_2000 + EPOCH_2025, day, TC_DAY_CURRENTS, ratios), TC_SUCCESS);
    U32 from = EPOCH_2025;
    for (const CURRENT& c : day)
    {
        rotary_extreme e;
        next_primary_rotary(&e, &rot.r, from, ratios);
        EXPECT_EQ(c.Type, e.type) << what << " " << e.time;
        EXPECT_EQ(c.Time, EPOCH_2000 + e.time) << what;
        EXPECT_EQ(c.Intensity, e.speed * 0.001) << what << " " << e.time;
        EXPECT_EQ(c.Direction, e.speed < 100 ? 0 : e.direction) << what << " " << e.time;
        from = e.time + 3600;
    }
}
} // namespace

TEST(TideRotary, ADayIsTheSearchesOwnAfterAnotherStationWasAskedInTheSameRecord)
{
    // The same record holding other components, asked for the same day.
    Rotary rot(0);
    prvDayIsTheSearchesOwn(rot, "first");
    std::vector<tide_component>& first = rot.first.components;
    std::swap(first[0].amplitude, first[1].amplitude);
    first[2].phase += 0x2000;
    prvDayIsTheSearchesOwn(rot, "second");
}

TEST(TideRotary, ADayAfterTheSameStationOrOneValueChanged)
{
    // The results of a day are kept for the next day of a station with the same values: each
    // value a search reads, changed in the same record, makes the next day its own again.
    Rotary rot(0);
    std::vector<tide_component>& first = rot.first.components;
    std::vector<tide_component>& second = rot.second.components;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the same values", [] {}},
        {"a component's row", [&] { first[3].index = 3; }},
        {"a component's phase", [&] { second[0].phase += 0x1000; }},
        {"a component's amplitude", [&] { second[1].amplitude = 900; }},
        {"the mean", [&] { rot.second.current.mean_level = 300; }},
        {"the meridian", [&] { rot.first.current.meridian_offset = rot.second.current.meridian_offset = 3600; }},
        {"the reference direction", [&] { rot.r.reference_direction = 5400; }},
        {"the ebb direction", [&] { rot.r.ebb_direction = 3000 + 10800 / 2; }},
        {"one component fewer", [&] { rot.first.current.count = 3; }},
    };
    prvDayIsTheSearchesOwn(rot, "first");
    for (const auto& c : changes)
    {
        c.second();
        prvDayIsTheSearchesOwn(rot, c.first);
    }
}

TEST(TideRotary, FloodAndEbbSidesOfTheBisector)
{
    Rotary rot(0);
    rot.r.flood_direction = 0;
    rot.r.ebb_direction = 10800; // the bisector through 90 and 270 degrees
    fixed ratios[2 * BP_MAX_CONSTITUENTS];
    struct
    {
        S32 direction, type;
    } maxima[] = {{5400, TC_MAX_FLOOD}, {16200, TC_MAX_FLOOD}, {5401, TC_MAX_EBB},   {10800, TC_MAX_EBB},
                  {16199, TC_MAX_EBB},  {0, TC_MAX_FLOOD},     {21599, TC_MAX_FLOOD}};
    for (const auto& m : maxima)
    {
        const rotary_extreme e = {TC_MAX_FLOOD, EPOCH_2025, m.direction, 1000};
        EXPECT_EQ(identify_rotary_event(&e, &rot.r, ratios), m.type) << m.direction;
    }
    EXPECT_EQ(identify_rotary(TC_MAX_FLOOD), TC_FLOOD_PHASE);
    EXPECT_EQ(identify_rotary(TC_SLACK_BEFORE_EBB), TC_FLOOD_PHASE);
    EXPECT_EQ(identify_rotary(TC_MAX_EBB), TC_EBB_PHASE);
    EXPECT_EQ(identify_rotary(TC_SLACK_BEFORE_FLOOD), TC_EBB_PHASE);
    EXPECT_EQ(identify_rotary(8), TC_NO_CURRENT_EVENT);
    // A speed that rounds to 0 has no direction.
    PRIMARY_CURRENT_DATA still = {};
    ROTARY_CURRENT_DATA calm = {&still, &still, 5000, 0, 10800};
    current_data flow = {1, 1};
    compute_primary_rotary(&flow, &calm, EPOCH_2025);
    EXPECT_EQ(flow.speed, 0);
    EXPECT_EQ(flow.direction, 0);
    extreme_entry none;
    search_next_rotary_extreme(&none, &calm, EPOCH_2025, ratios);
    EXPECT_TRUE(is_null_rotary_extreme(&none));
}
