// NOAA results on the tide card: event times rounded to the minute and off the day, the shift
// between the user's zone and the station's meridian, batches and types of series, currents'
// directions, and the secondary stations' window: its weights, time mapping, corrections and
// skipped events.
#include "tide_card.h"
#include <climits>

namespace
{
constexpr UT_DATE MARCH_2025 = 10325;
constexpr S32 DAY = 86400;

// A window of a secondary tide station with the given extremes (primary = secondary times).
struct TestWindow
{
    SECONDARY_TIDE_DATA station = {};
    extremes_window w;
    TestWindow(const S32 (&values)[TC_WINDOW], U32 start, U32 spacing)
    {
        station.hw_height_ratio = 0x14000; // 1.25
        station.lw_height_ratio = 0xC000;  // 0.75
        station.hw_height_diff = 300;
        station.lw_height_diff = -100;
        init_tide_window(&w, &station);
        for (int i = 0; i < TC_WINDOW; ++i)
            w.entry[i] = {start + spacing * i, start + spacing * i,
                          values[i] > 0 ? TC_HIGH_WATER : TC_LOW_WATER, values[i], 0};
        w.current = 6;
        w.previous = 5;
    }
};
} // namespace

TEST_F(TideCardTest, EventTimesRoundToTheMinuteAndOffTheDayAreEmpty)
{
    ASSERT_EQ(Query([&] { return LoadNoaa(bpgen::TC_ALPHA, false); }), TC_SUCCESS);
    const TC_TIME midnight = TideCard_Unix(150325, 0);
    struct Case
    {
        S32 local; // seconds after the midnight of 15 March
        int k;     // the event's place in the day's search
        UT_TIMEOFS want;
        bool bOnDay;
    };
    const Case cases[] = {
        {8 * 3600 + 15 * 60 + 30, 1, 81500, true},
        {8 * 3600 + 15 * 60 + 31, 1, 81600, true},
        {23 * 3600 + 59 * 60 + 40, 3, 0, false}, // 00:00 of the next day
        {23 * 3600 + 59 * 60 + 29, 3, 235900, true},
    };
    for (const Case& c : cases)
    {
        // The zone that puts the day search's k-th event at the local time (the search's own
        // probes move the event by seconds as the zone moves its start).
        S32 zone = 0;
        TIDE events[5];
        for (int i = 0; i < 20; ++i)
        {
            g.PrimaryTide.local_offset_diff = zone;
            (void)TC_next_primary_tides(&g.PrimaryTide, midnight - 900, events, 5,
                                        table.HarmonicInfoTable.Buffer.Fixed);
            if (events[c.k].Time == midnight + c.local) break;
            zone += midnight + c.local - events[c.k].Time;
        }
        ASSERT_EQ(events[c.k].Time, midnight + c.local) << c.local;
        table.HarmonicInfoTable.LocalTimeOffset = zone;
        tag_tides day;
        ASSERT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_ALPHA, 150325, &day); }),
                  TC_SUCCESS);
        EXPECT_EQ(day.Tide[c.k].Time, c.want) << c.local;
        EXPECT_EQ(day.Tide[c.k].Type, c.bOnDay ? events[c.k].Type : (UCHAR)NOTIDE) << c.local;
        EXPECT_NEAR(day.Tide[c.k].Intensity, events[c.k].Intensity, 1e-9);
    }
}

TEST_F(TideCardTest, ZonesFarFromTheMeridianShiftTheSameMoments)
{
    // Alpha (meridian 0) shown 9 hours east, Kilo (UTC-10) shown in UTC and Bravo 10 hours east:
    // shifts of 32 400, 36 000 and 72 000 s.
    struct Case
    {
        SINT code;
        S32 zone, reference; // the zone asked and one of shift 0
    };
    const Case cases[] = {{bpgen::TC_ALPHA, 32400, 0},
                          {bpgen::TC_KILO, 0, -36000},
                          {bpgen::TC_KILO, 36000, -36000},
                          {bpgen::TC_BRAVO, 36000, 0}};
    for (const Case& c : cases)
    {
        // UTC seconds of the highs and lows of four local days, within the UTC span both cover.
        const TC_TIME from = TideCard_Unix(100325, 0) - std::min(c.zone, c.reference) + 3600;
        const TC_TIME to = TideCard_Unix(140325, 0) - std::max(c.zone, c.reference) - 3600;
        auto events = [&](S32 zone)
        {
            table.HarmonicInfoTable.LocalTimeOffset = zone;
            std::vector<TC_TIME> out;
            for (UT_DATE date : {100325, 110325, 120325, 130325})
            {
                tag_tides day;
                EXPECT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, c.code, date, &day); }),
                          TC_SUCCESS);
                for (const TIDE& t : day.Tide)
                {
                    const TC_TIME utc = TideCard_Unix(date, 0) + ut_timeofstosecs(t.Time) - zone;
                    if (t.Type != NOTIDE && utc >= from && utc < to) out.push_back(utc);
                }
            }
            return out;
        };
        const std::vector<TC_TIME> shifted = events(c.zone), plain = events(c.reference);
        ASSERT_GE(plain.size(), 6u);
        ASSERT_EQ(shifted.size(), plain.size()) << c.code << " " << c.zone;
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_NEAR(shifted[i], plain[i], 60)
                << c.code << " " << c.zone << " " << i; // searches start apart
    }
}

TEST_F(TideCardTest, SeriesRunInBatchesAndTypeByTheNextValue)
{
    ASSERT_EQ(Query([&] { return LoadNoaa(bpgen::TC_ALPHA, false); }), TC_SUCCESS);
    HARMONICINFOTABLE& h = table.HarmonicInfoTable;
    const TC_TIME t = TideCard_Unix(MARCH_2025, 0);
    std::vector<TIDE> out(300);
    ASSERT_EQ(
        TC_compute_primary_tide_array(&g.PrimaryTide, t, 600, 300, out.data(), h.Buffer.Sint, h.Buffer.Fixed),
        TC_SUCCESS);
    std::vector<S32> heights(300);
    compute_primary_tide_array(&g.PrimaryTide, (U32)(t - TIDECARD_EPOCH), 600, 300, heights.data());
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ(out[i].Time, t + 600 * i);
        EXPECT_NEAR(out[i].Intensity, heights[i] * 0.001, 1e-12) << i;
        if (i > 0)
        {
            EXPECT_EQ(out[i].Type, heights[i] > heights[i - 1] ? RISING : FALLING) << i;
        }
    }
    EXPECT_EQ(out[0].Type, out[1].Type);
    // A single value before a low water falls, before a high water rises.
    tide_extreme next;
    next_primary_tide(&next, &g.PrimaryTide, (U32)(t - TIDECARD_EPOCH), h.Buffer.Fixed);
    for (int k = 0; k < 2; ++k)
    {
        TIDE one;
        const TC_TIME before = (TC_TIME)next.time + TIDECARD_EPOCH - 600;
        ASSERT_EQ(
            TC_compute_primary_tide_array(&g.PrimaryTide, before, 0, 1, &one, h.Buffer.Sint, h.Buffer.Fixed),
            TC_SUCCESS);
        EXPECT_EQ(one.Type, next.type == TC_LOW_WATER ? FALLING : RISING);
        next_primary_tide(&next, &g.PrimaryTide, next.time + 3600, h.Buffer.Fixed);
    }
}

TEST_F(TideCardTest, CurrentsTypeBySignAndDropDirectionsOfSlowWater)
{
    // Speeds of a station without constituents: its mean alone.
    struct Case
    {
        S16 mean;
        UCHAR type;
        double intensity, direction;
    };
    const Case cases[] = {{-50, EBB_CURRENT, -0.05, 0},
                          {-150, EBB_CURRENT, -0.15, 13500},
                          {99, FLOOD_CURRENT, 0.099, 0},
                          {100, FLOOD_CURRENT, 0.1, 2700}};
    for (const Case& c : cases)
    {
        PRIMARY_CURRENT_DATA s = {};
        s.mean_level = c.mean;
        s.flood_direction = 2700;
        s.ebb_direction = 13500;
        CURRENT out;
        S32 raw = 0;
        ASSERT_EQ(TC_compute_primary_current_array(&s, TideCard_Unix(MARCH_2025, 0), 0, 1, &out, &raw),
                  TC_SUCCESS);
        EXPECT_EQ(out.Type, c.type) << c.mean;
        EXPECT_NEAR(out.Intensity, c.intensity, 1e-12);
        EXPECT_EQ(out.Direction, c.direction);
        EXPECT_EQ(raw, std::abs(c.mean)); // the raw array keeps magnitudes
    }
    // A rotary kind of bits 4 alone is not one a series can take.
    ASSERT_EQ(Query([&] { return LoadNoaa(bpgen::TC_NARROWS, true); }), TC_SUCCESS);
    CURRENT series[4];
    EXPECT_EQ(tc_NOAACurrents(&g, 0, 0x0004, MARCH_2025, 0, 1, 5, series), TC_ERR_SEARCH);
    EXPECT_EQ(tc_NOAACurrents(&g, 0, 0x0000, MARCH_2025, 0, 1, 5, series), TC_SUCCESS);
}

TEST_F(TideCardTest, CurrentDaysAlternateSlacksAndStrongestStreams)
{
    for (SINT code : {bpgen::TC_NARROWS, bpgen::TC_NARROWS_BEND, bpgen::TC_OUTER_BANK})
    {
        tag_currents day;
        ASSERT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, code, MARCH_2025, &day); }),
                  TC_SUCCESS)
            << code;
        int events = 0;
        for (const CURRENT& e : day.Curr)
        {
            if (e.Type == NOCURR) continue;
            ++events;
            EXPECT_LE(e.Type, SLACK_BEFORE_EBB) << code;
            EXPECT_GE(e.Time, 0);
            EXPECT_LT(e.Time, 240000);
            if (e.Type == MAX_FLOOD || e.Type == MAX_EBB)
            {
                EXPECT_GT(e.Intensity, 0.1) << code;
                EXPECT_GT(e.Direction, 0) << code;
            }
            else if (code != bpgen::TC_OUTER_BANK)
            {
                EXPECT_LT(e.Intensity, 0.1) << code;
            }
        }
        EXPECT_GE(events, 6) << code;
    }
    // Narrows' slacks lie where the plain sum changes sign, its maxima at its greatest speeds.
    TideRefStation narrows;
    narrows.mean = 50;
    const double amp[4] = {1500, 400, 250, 200}, phase[4] = {10, 40, 70, 100};
    for (int k = 0; k < 4; ++k)
        narrows.terms.push_back({k, std::trunc((double)(float)(amp[k] / 1000) * 1000), phase[k]});
    narrows.terms.push_back({12, 300, 350});
    tag_currents day;
    ASSERT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS, MARCH_2025, &day); }),
              TC_SUCCESS);
    const U32 m = (U32)(TideCard_Unix(MARCH_2025, 0) - TIDECARD_EPOCH);
    for (const CURRENT& e : day.Curr)
    {
        if (e.Type == NOCURR) continue;
        const U32 t = m + (U32)ut_timeofstosecs(e.Time);
        if (e.Type == SLACK_BEFORE_FLOOD || e.Type == SLACK_BEFORE_EBB)
            EXPECT_LT(TideRef_dValue(narrows, t - 60) * TideRef_dValue(narrows, t + 60), 0) << e.Time;
        else
            EXPECT_NEAR(std::fabs(TideRef_dValue(narrows, t)) * 0.001, e.Intensity, 0.005) << e.Time;
    }
}

TEST_F(TideCardTest, RotarySeriesFollowThePlainComponents)
{
    TideRefStation first, second;
    const double a1[4] = {1100, 300, 100, 80}, p1[4] = {20, 60, 90, 120};
    const double a2[4] = {600, 200, 50, 40}, p2[4] = {110, 150, 180, 210};
    first.mean = 20;
    second.mean = -10;
    for (int k = 0; k < 4; ++k)
    {
        first.terms.push_back({k, std::trunc((double)(float)(a1[k] / 1000) * 1000), p1[k]});
        second.terms.push_back({k, std::trunc((double)(float)(a2[k] / 1000) * 1000), p2[k]});
    }
    CURRENT series[100];
    ASSERT_EQ(
        Query(
            [&] {
                return tc_GetCurrentsByPortCode(&table, bpgen::TC_OUTER_BANK, {MARCH_2025, 0}, 25, 5, series);
            }),
        TC_SUCCESS);
    const U32 m = (U32)(TideCard_Unix(MARCH_2025, 0) - TIDECARD_EPOCH);
    for (int i = 0; i < 100; ++i)
    {
        double speed = 0, direction = 0;
        TideRef_vRotary(first, second, 0, m + 900 * i, &speed, &direction);
        EXPECT_NEAR(series[i].Intensity, speed * 0.001, 0.006) << i;
        if (series[i].Intensity >= 0.1)
        {
            const double d = std::fabs(std::fmod(series[i].Direction - direction + 540.0, 360.0) - 180.0);
            EXPECT_LT(d, 1.0) << i;
        }
    }
}

TEST(TideWindow, WeightsMapTimesAndCorrectValues)
{
    const S32 values[TC_WINDOW] = {-900,  2900, -1000, 3000, -1100, 3100,
                                   -1200, 3200, -1300, 3300, -1400, 3400};
    // Halfway between the previous and current entries: the oldest and newest by halves.
    TestWindow tw(values, 100000, 21600);
    update_extremes(&tw.w, 100000 + 21600 * 5 + 10800);
    EXPECT_EQ(tw.w.maximum, 3350); // the middle ten's 3300, the newest 3400 by half
    EXPECT_EQ(tw.w.minimum, -1400);
    // A value of 0 takes the mean of the two ratios and differences.
    EXPECT_EQ(tide_value_fraction(&tw.w, 0), 0x8000);
    EXPECT_EQ(secondary_tide_height(&tw.w, 0), 100);
    EXPECT_EQ(tide_value_fraction(&tw.w, 3350), FIXED_ONE);
    EXPECT_EQ(secondary_tide_height(&tw.w, 3350), 4188 + 400 - 100); // the full high-water corrections
    EXPECT_EQ(secondary_tide_height(&tw.w, -1400), -1050 - 100);     // the full low-water ones
    // Equal secondary times: g 0.5, and the previous primary time less 1.
    TestWindow equal(values, 100000, 21600);
    equal.w.entry[6].secondary_time = equal.w.entry[5].secondary_time;
    update_extremes(&equal.w, 0);
    EXPECT_EQ(equal.w.maximum, 3350);
    EXPECT_EQ(secondary_to_primary(&equal.w, 200000), equal.w.entry[5].primary_time - 1);
    // A bracket wider than 12 h 52 min maps without overflow.
    TestWindow wide(values, 1000000, 50000);
    wide.w.entry[6].secondary_time += 2000;
    const U32 s1 = wide.w.entry[5].secondary_time;
    EXPECT_EQ(secondary_to_primary(&wide.w, s1 + 49000), wide.w.entry[5].primary_time + 47115);
}

TEST(TideWindow, RotaryDirectionsNeedBracketingExtremes)
{
    SECONDARY_CURRENT_DATA s = {};
    s.flood_direction = 1800;
    s.ebb_direction = 12600;
    extremes_window w;
    init_rotary_window(&w, &s);
    for (int i = 0; i < TC_WINDOW; ++i)
        w.entry[i] = {1000u * i, 1000u * i, i % 2 ? TC_MAX_FLOOD : TC_MAX_EBB, 500, i % 2 ? 2000 : 12000};
    w.current = 6;
    w.previous = 5;
    const S32 mid = secondary_rotary_direction(&w, 7000);
    EXPECT_GE(mid, 0);
    EXPECT_LT(mid, 21600);
    EXPECT_NE(mid, 10800);
    w.entry[5].type = TC_NO_CURRENT_EVENT; // no previous extreme
    EXPECT_EQ(secondary_rotary_direction(&w, 7000), 10800);
    w.entry[5].type = TC_MAX_FLOOD;
    w.entry[6].type = TC_SLACK_BEFORE_EBB; // a slack looks at the entry after it
    w.entry[7].type = TC_NO_CURRENT_EVENT;
    EXPECT_EQ(secondary_rotary_direction(&w, 7000), 10800);
    w.entry[6].type = TC_NO_CURRENT_EVENT;
    EXPECT_EQ(secondary_rotary_direction(&w, 7000), 10800);
}

TEST_F(TideCardTest, SecondaryEventsCloserThanThreeHoursAreSkipped)
{
    ASSERT_EQ(Query([&] { return LoadNoaa(bpgen::TC_ALPHA_CREEK, false); }), TC_SUCCESS);
    // Highs two hours earlier and lows two hours later: a low and the next high close up.
    g.SecondaryTide.hw_time_diff = -7200;
    g.SecondaryTide.lw_time_diff = 7200;
    const U32 t = (U32)(TideCard_Unix(MARCH_2025, 0) - TIDECARD_EPOCH);
    secondary_event events[30];
    next_secondary_tides(&g.SecondaryTide, t, events, 30, table.HarmonicInfoTable.Buffer.Fixed);
    std::vector<extreme_entry> primary;
    for (U32 at = t - 3 * 3600; primary.size() < 40;)
    {
        extreme_entry e;
        search_next_tide_extreme(&e, &g.PrimaryTide, at, table.HarmonicInfoTable.Buffer.Fixed);
        primary.push_back(e);
        at = e.primary_time + 60;
    }
    for (int i = 1; i < 30; ++i)
        EXPECT_GE(events[i].time - events[i - 1].time, 10800u) << i;
    // Fewer events than the reference has over the same span.
    size_t within = 0;
    for (const extreme_entry& e : primary)
        within += e.primary_time >= t && e.primary_time <= events[29].time;
    EXPECT_LT(29u, within);
}
