// Thirty days of each tide station of the tide card against the plain references: the day's
// high and low waters of the NOAA harmonic station and its secondaries by the plain sum
// scanned at 1 s, and of the British Admiralty standard port and its secondary by the plain
// curve; every event of the day found, within the times and heights allowed. The same in 2025,
// across the end of the 32-bit seconds (19 January 2038), in 2040 and in the tables' last
// month.
#include "tide_card.h"
#include <functional>

namespace
{
constexpr int DAYS = 30;
constexpr S32 DAY = 86400;

struct Expected
{
    bool bHigh;
    TC_TIME time; // caller time
    double value; // metres
};

// The day's events against the expected ones: each expected event further than the time
// allowed from midnight is found at most that far away, with the height within its bound;
// and every event reported is one of them.
void CompareDay(UT_DATE date, const tag_tides& day, const std::vector<Expected>& want, double seconds,
                double metres)
{
    const TC_TIME m = TideCard_Unix(date, 0);
    std::vector<bool> used(TC_DAY_TIDES, false);
    for (const Expected& e : want)
    {
        if (e.time < m + seconds || e.time >= m + DAY - seconds) continue;
        bool bFound = false;
        for (int i = 0; i < TC_DAY_TIDES; ++i)
        {
            const TIDE& t = day.Tide[i];
            if (used[i] || t.Type != (e.bHigh ? HIGH_TIDE : LOW_TIDE)) continue;
            const TC_TIME at = m + ut_timeofstosecs(t.Time);
            if (std::abs(at - e.time) > seconds) continue;
            EXPECT_NEAR(t.Intensity, e.value, metres) << date << " at " << t.Time;
            used[i] = bFound = true;
            break;
        }
        EXPECT_TRUE(bFound) << date << ": no event near " << ut_secstotimeofs(e.time - m) << " ("
                            << (e.bHigh ? "high" : "low") << ")";
    }
    for (int i = 0; i < TC_DAY_TIDES; ++i)
    {
        const TIDE& t = day.Tide[i];
        if (t.Type == NOTIDE || used[i]) continue;
        const TC_TIME at = m + ut_timeofstosecs(t.Time);
        EXPECT_TRUE(at < m + seconds || at >= m + DAY - seconds) << date << ": extra event at " << t.Time;
    }
}

// Expected events of the 30 days from caller time t0, by a reference in engine time.
std::vector<Expected> FromReference(const std::vector<TideRefExtreme>& events, double scale)
{
    std::vector<Expected> out;
    for (const TideRefExtreme& e : events)
        out.push_back({e.bHigh, (TC_TIME)e.time + TIDECARD_EPOCH, e.value * scale});
    return out;
}

class TideReferences : public TideCardTest, public ::testing::WithParamInterface<UT_DATE>
{
  protected:
    const UT_DATE FIRST_DAY = GetParam();
    // Each of the 30 days of a station against its expected events.
    void Days(SINT code, const std::function<std::vector<Expected>(UT_DATE)>& want, double seconds,
              double metres)
    {
        TC_TIME m = TideCard_Unix(FIRST_DAY, 0);
        for (int d = 0; d < DAYS; ++d, m += DAY)
        {
            const UT_DATE date = TideCard_Date(m);
            tag_tides day;
            ASSERT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, code, date, &day); }), TC_SUCCESS)
                << code << " " << date;
            SCOPED_TRACE(::testing::Message() << "station " << code);
            CompareDay(date, day, want(date), seconds, metres);
        }
    }
    static U32 Engine(UT_DATE date) { return (U32)(TideCard_Unix(date, 0) - TIDECARD_EPOCH); }
};

class NoaaReferences : public TideReferences
{
};
class BaReferences : public TideReferences
{
};

int Month(UT_DATE date)
{
    ULONG m = 0;
    (void)ut_getmonth(date, &m);
    return (int)m;
}
} // namespace

TEST_P(NoaaReferences, NoaaHarmonicStationAndItsSecondariesFollowThePlainSum)
{
    const TideRefStation alpha = TideCard_AlphaReference();
    const U32 t0 = Engine(FIRST_DAY) - 5 * DAY, t1 = Engine(FIRST_DAY) + (DAYS + 5) * DAY;
    const std::vector<TideRefExtreme> reference = TideRef_vExtremes(alpha, t0, t1);
    const std::vector<Expected> primary = FromReference(reference, 0.001);
    Days(
        bpgen::TC_ALPHA, [&](UT_DATE) { return primary; }, 60, 0.005);
    // All six corrections: the window's interpolation between high- and low-water ones.
    const TideRefCorrections creek = {25 * 60, 10 * 60, 1.1, 0.9, 150, -50};
    Days(
        bpgen::TC_ALPHA_CREEK,
        [&](UT_DATE date)
        {
            // The day's window is filled at its start: midnight less 900 s and the larger difference.
            return FromReference(TideRef_vSecondary(reference, creek, Engine(date) - 900 - 1500), 0.001);
        },
        60, 0.005);
    // High-water corrections only: the reference's highs corrected, its lows not given.
    std::vector<Expected> highs;
    for (const TideRefExtreme& e : reference)
        if (e.bHigh)
            highs.push_back({true, (TC_TIME)e.time + 1800 + TIDECARD_EPOCH, 1.2 * e.value * 0.001 + 0.1});
    Days(
        bpgen::TC_ALPHA_POINT, [&](UT_DATE) { return highs; }, 60, 0.006);
    tag_tides day;
    ASSERT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_ALPHA_POINT, FIRST_DAY, &day); }),
              TC_SUCCESS);
    int lows = 0;
    for (const TIDE& t : day.Tide)
        lows += t.Type == LOW_TIDE;
    EXPECT_EQ(lows, 0);
}

TEST_P(BaReferences, BritishAdmiraltyPortAndItsSecondaryFollowThePlainCurve)
{
    // A day's events by the curve of its month (the seasonal change of the date asked).
    auto standard = [](UT_DATE date)
    {
        const BaRefCurve curve(TideCard_BravoReference(Month(date)));
        const U32 m = Engine(date);
        return FromReference(TideRef_vExtremesOf(curve, m - 3 * 3600, m + 27 * 3600), 0.001);
    };
    Days(bpgen::TC_BRAVO, standard, 90, 0.005);

    // The secondary: its times by the differences interpolated over the standard port's time
    // of day, heights on the MHWS-MHWN and MLWN-MLWS lines, the seasonal changes exchanged.
    const bpgen::BaSimple bravo = bpgen::TideCard_Bravo();
    auto secondary = [&](UT_DATE date)
    {
        std::vector<Expected> out;
        const TC_TIME m = TideCard_Unix(date, 0);
        for (const Expected& e : standard(date))
        {
            const double f = (double)(((e.time - m) % 43200 + 43200) % 43200); // references 0000, 0600
            const double d0 = (e.bHigh ? 10 : 15) * 60.0, d1 = (e.bHigh ? 30 : 25) * 60.0;
            const double diff =
                f <= 21600 ? d0 + f / 21600 * (d1 - d0) : d1 + (f - 21600) / 21600 * (d0 - d1);
            const double hi = e.bHigh ? 5.0 : 1.8, lo = e.bHigh ? 3.9 : 0.6;
            const double dhi = e.bHigh ? 0.3 : 0.1, dlo = e.bHigh ? 0.2 : 0.0;
            const double h = e.value + dlo + (e.value - lo) * (dhi - dlo) / (hi - lo) -
                             bravo.seasonal[Month(date) - 1] + 0.02;
            out.push_back({e.bHigh, e.time + (TC_TIME)diff, h});
        }
        return out;
    };
    Days(bpgen::TC_BRAVO_QUAY, secondary, 90, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Years, NoaaReferences,
                         ::testing::Values(10325,   // 1 March 2025
                                           50138,   // 5 January 2038, past 19 January
                                           10340,   // 1 March 2040
                                           11050)); // 1 October 2050, to the tables' last month
// Windows without an event in a day's last quarter hour, which a day's search does not reach.
INSTANTIATE_TEST_SUITE_P(Years, BaReferences,
                         ::testing::Values(10325,   // 1 March 2025
                                           221237,  // 22 December 2037, to 20 January 2038
                                           10540,   // 1 May 2040
                                           31050)); // 3 October 2050
