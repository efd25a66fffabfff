// Sun, moon and time: the moon-phase table against the phases its generator computed, the
// walks to the next and previous phase and their ends, sidereal time, and risings and
// settings, with the bounded search in polar day.
#include "ports/gp_tc.h"
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// One row of the table: the phase's running number, its kind (0 new, 1 first quarter, 2 full, 3
// last quarter) and its time in seconds from 1 January 2000, 0h UTC.
struct Phase
{
    S32 k, kind;
    long t;
};

// Reads only the first three columns of each row. A file that cannot be opened gives an empty
// vector, so callers must check the size before they index into it.
std::vector<Phase> Phases()
{
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/tests/tides/moon_phases.txt");
    std::vector<Phase> out;
    std::string line;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Phase p;
        s >> p.k >> p.kind >> p.t;
        out.push_back(p);
    }
    return out;
}

// UNIX seconds of a UTC date and time.
TC_TIME Unix(UT_DATE date, UT_TIME time)
{
    // Dates are DDMMYY and times HHMMSS: 210620 with 34300 is 21 June 2020, 03:43:00. A failed
    // conversion is reported but does not stop the test, since the fatal assertions need a
    // function returning void.
    TC_TIME t = 0;
    EXPECT_EQ(tc_date2time(0, date, time, &t), UT_OK);
    return t;
}
} // namespace

TEST(TideMoon, ThePhasesAreTheEphemerisPhases)
{
    // The approximation for phase 0: 5 days 18:54:38 into 2000, that is 6 January. The correction
    // table brings it to the true time.
    EXPECT_EQ(moon_approximated_phase(0), 500078);
    const std::vector<Phase> phases = Phases();
    ASSERT_EQ(phases.size(), (size_t)TC_MOON_QUARTERS);
    S32 worst = 0;
    for (const Phase& p : phases)
    {
        ASSERT_EQ(p.kind, p.k % 4);
        // The walks below must return this sum to the second; only its distance from the
        // generator's time has a tolerance.
        const S32 T = moon_approximated_phase(p.k) + moon_phase_correction[p.k];
        worst = std::max(worst, (S32)std::labs(T - p.t));
        ULONG when = 0;
        SINT kind = -1;
        // From a minute before a phase the next is that phase; from the phase itself the one after.
        ASSERT_EQ(next_moon_phase((ULONG)T - 60, &when, &kind), TC_SUCCESS) << p.k;
        ASSERT_EQ(when, (ULONG)T);
        ASSERT_EQ(kind, p.k % 4);
        // The last phase has no successor in the table, and the first below no predecessor.
        if (p.k + 1 < TC_MOON_QUARTERS)
        {
            ASSERT_EQ(next_moon_phase((ULONG)T, &when, &kind), TC_SUCCESS);
            ASSERT_GT(when, (ULONG)T);
            ASSERT_EQ(kind, (p.k + 1) % 4);
        }
        if (p.k > 0)
        {
            ASSERT_EQ(previous_moon_phase((ULONG)T, &when, &kind), TC_SUCCESS);
            ASSERT_LT(when, (ULONG)T);
            // One kind back without a negative remainder: for k = 4, 7 % 4 = 3, the last quarter.
            ASSERT_EQ(kind, (p.k + 3) % 4);
        }
    }
    EXPECT_LE(worst, 60);
}

TEST(TideMoon, TimesOutsideTheTableAreRefused)
{
    // The time of the table's last phase, worked out as the walks do it, so the limits below hold
    // to the second.
    const S32 last =
        moon_approximated_phase(TC_MOON_QUARTERS - 1) + moon_phase_correction[TC_MOON_QUARTERS - 1];
    ULONG when = 0;
    SINT kind = 0;
    // Next means strictly later, so the last phase itself already has none. Backwards the table
    // serves that same second but refuses the one after it, although a phase lies behind it.
    EXPECT_EQ(next_moon_phase((ULONG)last, &when, &kind), TC_WARN_DATE_RANGE);
    EXPECT_EQ(previous_moon_phase((ULONG)last + 1, &when, &kind), TC_WARN_DATE_RANGE);
    EXPECT_EQ(previous_moon_phase((ULONG)last, &when, &kind), TC_SUCCESS);
    EXPECT_EQ(previous_moon_phase(1000, &when, &kind), TC_WARN_DATE_RANGE); // before the first
    // Forwards, times before the first phase are served: second 0 finds phase 0, a new moon.
    EXPECT_EQ(next_moon_phase(0, &when, &kind), TC_SUCCESS);
    EXPECT_EQ(kind, 0);
    fixed age = 0;
    // 1275722 s is later than phase 0 at about 500000 s, yet the age is still refused this early.
    EXPECT_EQ(moon_phase_fraction(2 * 637861, &age), TC_WARN_DATE_RANGE);
    EXPECT_EQ(moon_phase_fraction((ULONG)last + 10, &age), TC_WARN_DATE_RANGE);
    // At full moon 12 lunations on the age is one half.
    const std::vector<Phase> phases = Phases();
    // The age is 16.16 fixed point in lunations: phase 50 is 12 * 4 + 2, hence 12.5.
    ASSERT_EQ(moon_phase_fraction((ULONG)phases[50].t, &age), TC_SUCCESS);
    EXPECT_NEAR(age / 65536.0, 12.5, 1e-4);
    // This variant takes UNIX seconds, so the seconds up to 2000 are added. Half a quarter further
    // on is 0.25 / 2 = 0.125 lunation more, 12.625.
    ASSERT_EQ(TC_moon_phase_fraction((TC_TIME)phases[50].t + 946684800 + 637861 / 2, &age), TC_SUCCESS);
    EXPECT_NEAR(age / 65536.0, 12.625, 0.03); // quarters differ in length
}

TEST(TideMoon, LocalPhasesOfADate)
{
    // The full moon of 25 January 2024 (17:54 UTC) seen from UTC+2.
    UT_DATETIME when = {200124, 120000};
    SINT kind = -1;
    // The search overwrites the date and time with those of the phase, on the same local clock:
    // 17:54 UTC becomes 19:54.
    ASSERT_EQ(tc_GetNextMoonPhase(7200, &when, &kind), TC_SUCCESS);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(when.Date, 250124u);
    EXPECT_NEAR((double)when.Time, 195400, 100); // within a minute
    UT_DATETIME back = {250124, 200000};
    ASSERT_EQ(tc_GetPrevMoonPhase(7200, &back, &kind), TC_SUCCESS);
    EXPECT_EQ(back.Date, 250124u);
    // Both directions must find the same second, not merely the same minute.
    EXPECT_EQ(back.Time, when.Time);
    TC_TIME unix = 0;
    ASSERT_EQ(TC_previous_moon_phase(Unix(250124, 180000), &unix, &kind), TC_SUCCESS);
    EXPECT_NEAR((double)unix, (double)Unix(250124, 175400), 60);
    // The last second of January 2000 is refused and the first of February served. That date is
    // written 10200, because a leading zero would make the literal octal.
    UT_DATETIME early = {310100, 235959};
    EXPECT_EQ(tc_GetNextMoonPhase(0, &early, &kind), TC_WARN_DATE_RANGE);
    UT_DATETIME first = {10200, 0};
    EXPECT_EQ(tc_GetNextMoonPhase(0, &first, &kind), TC_SUCCESS);
    // A direction of 0 is an error of the call, kept apart from a date out of range.
    EXPECT_EQ(tc_GetNextPrevMoonPhase(0, &first, &kind, 0), TC_ERR_SEARCH);
    double jd = 0;
    ASSERT_EQ(tc_flmoon(1237, 0, &jd), TC_SUCCESS); // the new moon of 6 January 2000, 18:14 UTC
    // Julian days begin at noon: 6 January 12:00 is 2451550, and 6 h 14 min more is 0.26.
    EXPECT_NEAR(jd, 2451550.26, 0.01);
    ASSERT_EQ(tc_flmoon(1237, 2, &jd), TC_SUCCESS);
    EXPECT_NEAR(jd, 2451564.70, 0.01);
}

TEST(TideTime, SiderealTimeRunsOnAcrossEitherHalfOfTheDay)
{
    // Whole numbers are noons and halves are midnights, so both places where a day's fraction
    // starts again are crossed.
    for (double day : {2451544.0, 2451544.5, 2460000.0, 2460000.5})
    {
        double before = 0, after = 0;
        ASSERT_EQ(tc_lst(day - 1e-7, 0, &before), TC_SUCCESS);
        ASSERT_EQ(tc_lst(day + 1e-7, 0, &after), TC_SUCCESS);
        // The two moments are about 17 ms apart, some 5e-6 h of sidereal time; a wrong day at the
        // boundary would show far above 1e-4.
        EXPECT_NEAR(after - before, 0, 1e-4) << day;
    }
    double lst = 0;
    ASSERT_EQ(tc_lst(2451545.0, 0, &lst), TC_SUCCESS); // J2000: 18.697 h
    EXPECT_NEAR(lst, 18.6974, 0.001);
    // Longitude is in hours, positive to the west, and is subtracted: 18.6974 - 6 = 12.6974.
    ASSERT_EQ(tc_lst(2451545.0, 6, &lst), TC_SUCCESS); // 90 degrees west
    EXPECT_NEAR(lst, 12.6974, 0.001);
    TC_TIME t = 0;
    double jd = 0;
    tc_time_t2julian(86400, &jd);
    EXPECT_DOUBLE_EQ(jd, 2440588.5);
    tc_julian2time_t(2451544.5, &t);
    EXPECT_EQ(t, 946684800);
    // The x argument comes first and angles run from 0 to 2 pi. The expected value is pi cut to 12
    // decimals; the full pi differs by about 8e-13, too much for this comparison.
    EXPECT_DOUBLE_EQ(tc_atan_circ(-1, 0), 3.141592653589);
    EXPECT_DOUBLE_EQ(tc_atan_circ(0, -1), 4.7123889803834995);
    EXPECT_EQ(tc_sign(-0.1), -1);
    // Zero counts as positive, so the sign is never 0.
    EXPECT_EQ(tc_sign(0), 1);
}

TEST(TideTime, SunriseAndSunsetOfAnAlmanac)
{
    // London (51.48 N, 0): 21 June 2020 rise 03:43, set 20:21 UTC; 21 December 08:04, 15:53.
    struct
    {
        UT_DATE date;
        UT_TIME rise, set;
    } days[] = {{210620, 34300, 202100}, {211220, 80400, 155300}};
    for (const auto& d : days)
    {
        TC_TIME t = Unix(d.date, 0);
        BOOL rising = FALSE;
        ASSERT_EQ(tc_next_sun_event(&t, 51.48, 0, 1, &rising), TC_SUCCESS);
        EXPECT_TRUE(rising);
        EXPECT_NEAR((double)t, (double)Unix(d.date, d.rise), 120);
        // Goes on from the sunrise just stored in t, so an event must not be found again from its
        // own time.
        ASSERT_EQ(tc_next_sun_event(&t, 51.48, 0, 1, &rising), TC_SUCCESS);
        EXPECT_FALSE(rising);
        EXPECT_NEAR((double)t, (double)Unix(d.date, d.set), 120);
        // Backwards from noon the rising.
        TC_TIME noon = Unix(d.date, 120000);
        ASSERT_EQ(tc_next_sun_event(&noon, 51.48, 0, -1, &rising), TC_SUCCESS);
        EXPECT_TRUE(rising);
        EXPECT_NEAR((double)noon, (double)Unix(d.date, d.rise), 120);
        // The crossing near a guess is the same event.
        double jd = 0, event = 0;
        tc_time_t2julian(Unix(d.date, d.rise) - 600, &jd);
        ASSERT_EQ(tc_jd_sun_alt(-0.83, jd, 51.48, 0, &rising, 1, &event), TC_SUCCESS);
        // 2440587.5 is the Julian day of the UNIX epoch; the factor turns days into seconds.
        EXPECT_NEAR((event - 2440587.5) * 86400, (double)Unix(d.date, d.rise), 120);
    }
    TC_TIME t = Unix(210620, 0);
    BOOL rising = FALSE;
    // Directions are 1 and -1 here; 2 is refused instead of being taken as forwards.
    EXPECT_EQ(tc_next_sun_event(&t, 51.48, 0, 2, &rising), TC_ERR_SEARCH);
    // The moon rises and sets too.
    t = Unix(210620, 0);
    ASSERT_EQ(tc_next_moon_event(&t, 51.48, 0, 1, &rising), TC_SUCCESS);
    EXPECT_LT(t - Unix(210620, 0), 2 * 86400);
}

TEST(TideTime, PolarDayEndsTheSearchAfterItsSteps)
{
    TC_TIME t = Unix(150620, 0);
    const TC_TIME start = t;
    BOOL rising = FALSE;
    EXPECT_EQ(tc_next_sun_event(&t, 80, 0, 1, &rising), TC_ERR_SEARCH);
    // A failed search leaves the caller's time as it was.
    EXPECT_EQ(t, start);
    double jd = 2459015.5;
    EXPECT_EQ(tc_find_next_body_event(&jd, 80, 0, &rising, 1, 1), TC_ERR_SEARCH);
    // The Julian day version differs: on failure it overwrites its argument with -1e10, so the
    // starting day is lost.
    EXPECT_EQ(jd, -1e10);
    // In mid-August the sun sets again at 80 N.
    t = Unix(250820, 0);
    EXPECT_EQ(tc_next_sun_event(&t, 80, 0, 1, &rising), TC_SUCCESS);
    double guess = 0, event = 0;
    tc_time_t2julian(Unix(150620, 0), &guess);
    // With no crossing near the guess the status is its own, not that of a search that ran out of
    // steps.
    EXPECT_EQ(tc_jd_sun_alt(-0.83, guess, 80, 0, &rising, 1, &event), TC_ERR_CROSSING);
    EXPECT_EQ(event, -1e10);
}

TEST(TideMoon, PhasesPastTheThirtyTwoBitSecondsAreTheTables)
{
    // Every phase from 2038 on, asked for from an hour before in local time UTC+1: its date
    // and time as the generator wrote them (UTC), an hour later.
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/tests/tides/moon_phases.txt");
    std::string line;
    int checked = 0;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int k = 0, kind = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        long t = 0;
        char c = 0;
        // The single character takes up the separators inside the date and the time.
        s >> k >> kind >> t >> year >> c >> month >> c >> day >> hour >> c >> minute >> c >> second;
        if (year < 2038 || year > 2050 || (year == 2050 && month == 12)) continue;
        // Packs DDMMYY: 5 March 2041 becomes 50341.
        const UT_DATE date = (UT_DATE)(day * 10000 + month * 100 + year % 100);
        const TC_TIME local = Unix(date, (UT_TIME)(hour * 10000 + minute * 100 + second)) + 3600;
        UT_DATE askDate = 0;
        UT_TIME askTime = 0;
        // The hour of the zone is already in local, so the conversion uses offset 0; another
        // offset here would count it twice.
        ASSERT_EQ(tc_time2date(local - 3600, &askDate, &askTime, 0), UT_OK);
        UT_DATETIME when = {askDate, askTime};
        SINT got = -1;
        ASSERT_EQ(tc_GetNextMoonPhase(3600, &when, &got), TC_SUCCESS) << line;
        EXPECT_EQ(got, kind) << line;
        UT_DATE wantDate = 0;
        UT_TIME wantTime = 0;
        ASSERT_EQ(tc_time2date(local, &wantDate, &wantTime, 0), UT_OK);
        EXPECT_EQ(when.Date, wantDate) << line;
        EXPECT_EQ(when.Time, wantTime) << line;
        ++checked;
    }
    // Nearly 13 years of about 49.5 phases are some 639 rows; the bound keeps an absent or short
    // file from passing unnoticed.
    EXPECT_GT(checked, 600);
}

TEST(TideTime, SixtyFourBitSecondsAgreeWithTheKitsWithinItsRange)
{
    // Dates either side of 19 January 2038 03:14:07 and the kit's refusals.
    struct Case
    {
        // The offset is subtracted to reach UTC: 29 February 2000 12:00 at 3600 is 11:00 UTC.
        // Two-digit years from 70 are 19xx, those up to 69 are 20xx.
        UT_DATE date;
        UT_TIME time;
        SLONG offset;
        SINT status;
        TC_TIME secs;
    };
    const Case cases[] = {
        {10170, 0, 0, UT_OK, 0},
        {290200, 120000, 3600, UT_OK, 951822000},
        {190138, 31407, 0, UT_OK, 2147483647},
        {190138, 31408, 0, UT_OK, 2147483648},
        {10140, 250000, -3600, UT_OK, 2209082400}, // hours past 23 add their seconds
        {301150, 235959, 0, UT_OK, 2553465599},
        {311269, 235959, 0, UT_OK, 3155759999},
        {300200, 0, 0, UT_NO_SUCH, 0},
        {10170, 6000, 0, UT_NO_SUCH, 0},
        {10170, 0, 1, UT_NO_SUCH, 0},
    };
    for (const Case& c : cases)
    {
        TC_TIME secs = -1;
        ASSERT_EQ(tc_date2time(c.offset, c.date, c.time, &secs), c.status) << c.date << " " << c.time;
        if (c.status != UT_OK) continue;
        EXPECT_EQ(secs, c.secs) << c.date << " " << c.time;
        UT_TIME_T kit = 0;
        // The kit is asked only while the result fits in 32 signed bits.
        if (secs <= INT32_MAX)
        {
            EXPECT_EQ(ut_date2time(c.offset, c.date, c.time, &kit), UT_OK);
            EXPECT_EQ(kit, secs);
        }
        UT_DATE d = 0;
        UT_TIME h = 0;
        ASSERT_EQ(tc_time2date(secs, &d, &h, c.offset), UT_OK);
        // Hour 25 comes back as 01:00 of the next day, so only ordinary times can be compared.
        if (c.time <= 235959)
        {
            EXPECT_EQ(d, c.date);
            EXPECT_EQ(h, c.time);
        }
    }
    UT_DATE d = 0;
    UT_TIME h = 0;
    EXPECT_EQ(tc_time2date(-1, &d, &h, 0), UT_NEGATIVE);
    EXPECT_EQ(tc_time2date(3155760000, &d, &h, 0), UT_NEGATIVE); // 2070: no DDMMYY for it
    // The kit's own conversion agrees day by day over its range.
    for (TC_TIME t = 0; t < INT32_MAX - 86400; t += 86400 * 37 + 3671)
    {
        // Each step is 37 days and 01:01:11, so hours, minutes and seconds vary along with the
        // date.
        UT_DATE a = 0, b = 0;
        UT_TIME x = 0, y = 0;
        ASSERT_EQ(ut_time2date((UT_TIME_T)t, &a, &x, 0), UT_OK);
        ASSERT_EQ(tc_time2date(t, &b, &y, 0), UT_OK);
        ASSERT_EQ(a, b) << t;
        ASSERT_EQ(x, y) << t;
        TC_TIME back = 0;
        ASSERT_EQ(tc_date2time(0, b, y, &back), UT_OK);
        ASSERT_EQ(back, t);
    }
}

TEST(SunMoon, DaysPastTheThirtyTwoBitSecondsAreServed)
{
    // Sunrise and sunset drift by a minute or two from one year's date to the next.
    for (UT_DATE date : {150626u, 150640u, 150650u, 200138u})
    {
        UT_TIMEOFS rise = -1, set = -1, rise26 = -1, set26 = -1;
        ASSERT_EQ(tc_GetSunriseSunset(3600, date, 50, 0, &rise, &set), TC_SUCCESS) << date;
        // Puts year 26 in place of the date's own: 200138 becomes 200126.
        ASSERT_EQ(tc_GetSunriseSunset(3600, date / 100 * 100 + 26, 50, 0, &rise26, &set26), TC_SUCCESS);
        // Compared in seconds, as HHMMSS values do not subtract: 35959 and 40000 are one second
        // apart but differ by 41.
        EXPECT_NEAR(ut_timeofstosecs(rise), ut_timeofstosecs(rise26), 180) << date;
        EXPECT_NEAR(ut_timeofstosecs(set), ut_timeofstosecs(set26), 180) << date;
        UT_TIMEOFS moonrise = -1, moonset = -1;
        const ERRORCODE st = tc_GetMoonriseMoonset(3600, date, 50, 0, &moonrise, &moonset);
        // The moon rises and sets later from day to day, so a date may lack one of the two; those
        // warnings count as served.
        EXPECT_TRUE(st == TC_SUCCESS || st == TC_WARN_MOONRISE_DAY || st == TC_WARN_MOONSET_DAY) << date;
    }
}
