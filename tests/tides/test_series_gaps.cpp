// Tide series read back against the moments of the same times, and the stations whose records
// cannot give heights.
#include "tide_card.h"

namespace
{
constexpr UT_DATE MARCH_2025 = 10325; // 1 March 2025
} // namespace

// A day's series (every 15 minutes to 22:45) holds the heights that a query of each moment gives:
// the working set a series keeps is renewed as the series moves on.
TEST_F(TideCardTest, ASeriesHoldsTheHeightsOfItsMoments)
{
    for (SINT code :
         {bpgen::TC_ALPHA, bpgen::TC_ALPHA_CREEK, bpgen::TC_KILO, bpgen::TC_BRAVO, bpgen::TC_BRAVO_QUAY})
    {
        TIDE series[92];
        ASSERT_EQ(Query(
                      [&] {
                          return tc_GetTidesByPortCode(&table, code, {MARCH_2025, 0}, 23, 5, series);
                      }),
                  TC_SUCCESS)
            << code;
        for (int i = 0; i < 92; ++i)
        {
            TIDE one{};
            const UT_DATETIME at = {MARCH_2025, (UT_TIME)ut_secstotimeofs(900 * i)};
            ASSERT_EQ(Query([&] { return tc_GetTideByPortCode(&table, code, at, &one); }), TC_SUCCESS)
                << code << " " << i;
            EXPECT_EQ(series[i].Time, one.Time) << code << " " << i;
            // The series steps its working set every half hour, a moment computes its own: a few mm.
            EXPECT_NEAR(series[i].Intensity, one.Intensity, 0.008) << code << " at " << at.Time;
        }
    }
}

// A secondary with its high-water corrections only has its highs (the day's events) and no
// heights: a moment or a series is refused and leaves the array as it was.
TEST_F(TideCardTest, ASecondaryWithoutItsLowWaterCorrectionsGivesNoHeights)
{
    TIDE series[20];
    for (TIDE& t : series)
        t = {99, -1, -1};
    EXPECT_EQ(
        Query(
            [&] {
                return tc_GetTidesByPortCode(&table, bpgen::TC_ALPHA_POINT, {MARCH_2025, 0}, 5, 5, series);
            }),
        TC_WARN_NO_DATA);
    EXPECT_EQ(
        Query(
            [&] {
                return tc_GetTideByPortCode(&table, bpgen::TC_ALPHA_POINT, {MARCH_2025, 120000}, series);
            }),
        TC_WARN_NO_DATA);
    for (const TIDE& t : series)
        EXPECT_EQ(t.Type, 99);
    tag_tides day;
    EXPECT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_ALPHA_POINT, MARCH_2025, &day); }),
              TC_SUCCESS);
}
// A secondary current's day: each slack comes its own time difference after the reference's
// event of the same kind, each strongest flood and ebb at most its own (Narrows Bend: slack before
// flood -10, flood +15, slack before ebb +5, ebb +20 minutes) and, weaker than the strongest of the
// days around, nearer the mean of the slacks' (-2.5) by the share of the strongest it reaches.
TEST_F(TideCardTest, ASecondaryCurrentsEventsTakeTheirOwnTimeDifferences)
{
    auto seconds = [](TC_TIME hhmmss)
    { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; };
    const int minutes[4] = {15, 20, -10,
                            5}; // by kind: MAX_FLOOD, MAX_EBB, SLACK_BEFORE_FLOOD, SLACK_BEFORE_EBB
    for (UT_DATE date : {MARCH_2025, (UT_DATE)10425})
    {
        tag_currents reference{}, bend{};
        ASSERT_EQ(
            Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS, date, &reference); }),
            TC_SUCCESS);
        ASSERT_EQ(
            Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS_BEND, date, &bend); }),
            TC_SUCCESS);
        int events = 0;
        for (int i = 0; i < TC_DAY_CURRENTS; ++i)
        {
            const CURRENT &r = reference.Curr[i], &b = bend.Curr[i];
            if (b.Type > SLACK_BEFORE_EBB) continue;
            ++events;
            ASSERT_EQ(r.Type, b.Type) << date << " event " << i;
            const int shift = seconds(b.Time) - seconds(r.Time), want = 60 * minutes[b.Type];
            if (b.Type >= SLACK_BEFORE_FLOOD)
                EXPECT_NEAR(shift, want, 90) << date << " slack " << i;
            else
            {
                EXPECT_LE(shift, want + 90) << date << " event " << i << " of kind " << (int)b.Type;
                EXPECT_GE(shift, want / 3) << date << " event " << i << " of kind " << (int)b.Type;
            }
        }
        EXPECT_GE(events, 7) << date;
    }
}
