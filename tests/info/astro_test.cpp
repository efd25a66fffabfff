// The almanac and the time values: calendar rules, sun times against known days, the polar
// cases, the moon, the cached instance, and the clock commands as argument vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "info/astro/astro_info.h"
#include "info/astro/g_time.h"
#include "lsvc/dd_cmd.h"

namespace
{
class Astro : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The unit's process runs in UTC; the read-back of converted times relies on it.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void SetUp() override { ASTRO_vReset(); }
    void TearDown() override { ASTRO_vReset(); }
};

int prvMinutes(U32 h, U32 m)
{
    return (int)(h * 60 + m);
}

// Minutes from a to b forward around the clock.
int prvForward(int a, int b)
{
    return ((b - a) % 1440 + 1440) % 1440;
}
} // namespace

TEST_F(Astro, TomorrowFollowsTheGregorianCalendar)
{
    struct Case
    {
        U32 y, m, d, ty, tm, td;
    };
    const Case cases[] = {
        {2026, 12, 31, 2027, 1, 1}, {2024, 2, 28, 2024, 2, 29}, {2100, 2, 28, 2100, 3, 1},
        {2000, 2, 28, 2000, 2, 29}, {2023, 2, 28, 2023, 3, 1},  {2024, 2, 29, 2024, 3, 1},
        {2024, 4, 30, 2024, 5, 1},  {2024, 7, 31, 2024, 8, 1},  {2024, 6, 14, 2024, 6, 15},
    };
    for (const Case& c : cases)
    {
        CAstroInfo a(10, 10);
        a.bCalculateAlmanac(c.y, c.m, c.d, 0);
        EXPECT_EQ(a.m_u32YearTomorrow, c.ty) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(a.m_u32MonthTomorrow, c.tm) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(a.m_u32DayTomorrow, c.td) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_TRUE(a.m_u32ValidityFlags & ASTRO_VALID_TOMORROW);
    }
}

TEST_F(Astro, ConstructionAndDayNumber)
{
    CAstroInfo a(51.5, -0.1);
    EXPECT_EQ(a.m_u32ValidityFlags, ASTRO_VALID_CONSTRUCTED);
    EXPECT_EQ(a.m_eQuadrum, AstroQuadrumNewMoon);
    EXPECT_EQ(a.m_u32SunriseHours, 0u);
    EXPECT_DOUBLE_EQ(a.dConvertDaysToJ2000(2000, 1, 1, 12), 0.0);
    EXPECT_DOUBLE_EQ(a.dConvertDaysToJ2000(2000, 1, 1, 0), -0.5);
    EXPECT_DOUBLE_EQ(a.dConvertDaysToJ2000(2024, 3, 1, 12) - a.dConvertDaysToJ2000(2024, 2, 28, 12), 2.0);
    EXPECT_GE(a.dAngleInRange(-0.1), 0.0);
    EXPECT_LT(a.dAngleInRange(-1e-17), 2 * M_PI + 1e-12);
    EXPECT_NEAR(a.dAngleInRange(7 * M_PI), M_PI, 1e-9);
}

// Known days (times in UTC, to within the low-precision terms' few minutes).
TEST_F(Astro, SunTimesOfKnownDays)
{
    struct Case
    {
        double lat, lon;
        U32 y, m, d;
        int rise, set; // minutes of the day
    };
    const Case cases[] = {
        {51.5, -0.13, 2024, 6, 21, 3 * 60 + 43, 20 * 60 + 21},    // London, midsummer
        {51.5, -0.13, 2024, 12, 21, 8 * 60 + 4, 15 * 60 + 54},    // London, midwinter
        {-33.87, 151.21, 2024, 12, 21, 18 * 60 + 41, 9 * 60 + 5}, // Sydney (UTC: set past midnight)
    };
    for (const Case& c : cases)
    {
        CAstroInfo a(c.lat, c.lon);
        EXPECT_TRUE(a.bCalculateAlmanac(c.y, c.m, c.d, 0));
        EXPECT_LE(abs(prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes) - c.rise), 5) << c.lat;
        EXPECT_LE(abs(prvMinutes(a.m_u32SunsetHours, a.m_u32SunsetMinutes) - c.set), 5) << c.lat;
        // Civil twilight brackets the day.
        EXPECT_GT(prvForward(prvMinutes(a.m_u32MorningTwilightHours, a.m_u32MorningTwilightMinutes),
                             prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes)),
                  10);
        EXPECT_GT(prvForward(prvMinutes(a.m_u32SunsetHours, a.m_u32SunsetMinutes),
                             prvMinutes(a.m_u32EveningTwilightHours, a.m_u32EveningTwilightMinutes)),
                  10);
        EXPECT_EQ(a.m_u32ValidityFlags & 0x7ff, 0x67fu); // all but the never-set 0x80, 0x100
    }
    // The time zone moves every time by its hours.
    CAstroInfo a(51.5, -0.13);
    a.bCalculateAlmanac(2024, 6, 21, 2);
    EXPECT_LE(abs(prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes) - (5 * 60 + 43)), 3);
}

// The ephemeris table the tide tests use (tests/tides/sun_moon.txt: 8 latitudes x 24 dates,
// local zones), within the low-precision terms' error: the noon declination serves the whole
// day, which costs most at high latitudes.
TEST_F(Astro, SunTimesFollowTheEphemerisTable)
{
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/tests/tides/sun_moon.txt");
    ASSERT_TRUE(f.good());
    std::string line;
    int days = 0, worst = 0;
    while (std::getline(f, line))
    {
        std::istringstream in(line);
        std::string kind, date, rise, set;
        double lat = 0, lon = 0;
        long zone = 0;
        if (!(in >> kind >> lat >> lon >> zone >> date >> rise >> set) || kind != "day") continue;
        if (rise == "-" || set == "-") continue;
        ++days;
        const U32 dd = (U32)std::stoi(date.substr(0, 2)), mm = (U32)std::stoi(date.substr(2, 2)),
                  yy = 2000 + (U32)std::stoi(date.substr(4, 2));
        CAstroInfo a(lat, lon);
        ASSERT_TRUE(a.bCalculateAlmanac(yy, mm, dd, zone / 3600.0)) << line;
        const auto minutes = [](const std::string& hhmmss)
        { return std::stoi(hhmmss.substr(0, 2)) * 60 + std::stoi(hhmmss.substr(2, 2)); };
        const auto apart = [](int x, int y) { return std::min(prvForward(x, y), prvForward(y, x)); };
        // The horizon correction acts through the latitude only, so even the equator is a few
        // minutes short of its day.
        const int tol = fabs(lat) >= 55 ? 8 : 5;
        const int dr = apart(prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes), minutes(rise));
        const int ds = apart(prvMinutes(a.m_u32SunsetHours, a.m_u32SunsetMinutes), minutes(set));
        EXPECT_LE(dr, tol) << line;
        EXPECT_LE(ds, tol) << line;
        worst = std::max(worst, std::max(dr, ds));
    }
    EXPECT_GE(days, 180);
    RecordProperty("worst_minutes", worst);
}

TEST_F(Astro, MidnightSunRisesAndSetsTwelveHoursFromNoon)
{
    CAstroInfo a(80, 0);
    EXPECT_TRUE(a.bCalculateAlmanac(2024, 6, 21, 0));
    const int rise = prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes);
    // Noon is 12:01-12:02 that day; noon - 12 h and noon + 12 h both wrap onto 00:01-00:02.
    EXPECT_LE(rise, 3);
    EXPECT_EQ(a.m_u32SunsetHours, a.m_u32SunriseHours);
    EXPECT_EQ(a.m_u32SunsetMinutes, a.m_u32SunriseMinutes);
    EXPECT_EQ(a.m_u32MorningTwilightHours, a.m_u32SunriseHours);
    EXPECT_EQ(a.m_u32MorningTwilightMinutes, a.m_u32SunriseMinutes);
    EXPECT_EQ(a.m_u32EveningTwilightHours, a.m_u32SunsetHours);
    EXPECT_EQ(a.m_u32EveningTwilightMinutes, a.m_u32SunsetMinutes);
}

TEST_F(Astro, WesternLongitudeMovesNoonAndKeepsTheDaySymmetric)
{
    // 3 November: the sun is about 16.4 minutes ahead of the mean sun.
    CAstroInfo a(0, -90);
    a.bCalculateAlmanac(2024, 11, 3, 0);
    const int rise = prvMinutes(a.m_u32SunriseHours, a.m_u32SunriseMinutes);
    const int set = prvMinutes(a.m_u32SunsetHours, a.m_u32SunsetMinutes);
    const int noon = (rise + prvForward(rise, set) / 2) % 1440;
    EXPECT_LE(abs(noon - (18 * 60 - 16)), 2) << rise << " " << set;
}

// Polar night: no rise or set, so no time and no bit, and the query answers FALSE.
TEST_F(Astro, PolarNightReportsNoTimes)
{
    CAstroInfo a(80, 0);
    EXPECT_FALSE(a.bCalculateAlmanac(2024, 12, 21, 0));
    EXPECT_FALSE(a.m_u32ValidityFlags &
                 (ASTRO_VALID_SUNRISE | ASTRO_VALID_SUNSET | ASTRO_VALID_SUNRISE_TOMORROW));
    EXPECT_EQ(a.m_u32SunriseHours + a.m_u32SunriseMinutes + a.m_u32SunsetHours + a.m_u32SunsetMinutes, 0u);
    EXPECT_TRUE(a.m_u32ValidityFlags & ASTRO_VALID_PHASE); // the moon is still computed
    U32 v[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(
        ASTRO_bGetSunriseSunsetTimes(80, 0, 2024, 12, 21, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    for (U32 x : v)
        EXPECT_EQ(x, 0u);
    // The southern summer is the northern night's mirror: the sun stays up.
    EXPECT_TRUE(
        ASTRO_bGetSunriseSunsetTimes(-80, 0, 2024, 12, 21, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_FALSE(std::isnan(a.dHourAngle(-80, -0.4)));
    U32 h = 7, m = 7, s = 7;
    EXPECT_FALSE(a.bConvertHoursAndMinutesFromDouble(NAN, 2024, 1, 1, h, m, s));
    EXPECT_EQ(h + m + s, 0u);
}

TEST_F(Astro, ConversionNormalisesOntoTheDay)
{
    CAstroInfo a(0, 0);
    U32 h, m, s;
    ASSERT_TRUE(a.bConvertHoursAndMinutesFromDouble(25.5, 2024, 12, 31, h, m, s));
    EXPECT_EQ(prvMinutes(h, m), 90);
    ASSERT_TRUE(a.bConvertHoursAndMinutesFromDouble(-0.25, 2024, 1, 1, h, m, s));
    EXPECT_EQ(prvMinutes(h, m), 23 * 60 + 45);
    ASSERT_TRUE(a.bConvertHoursAndMinutesFromDouble(6.2525, 2024, 1, 1, h, m, s));
    EXPECT_EQ(h, 6u);
    EXPECT_EQ(m, 15u);
    EXPECT_EQ(s, 9u);
}

TEST_F(Astro, FullMoonDay)
{
    // Full moon 25 January 2024, 17:54 UTC.
    CAstroInfo a(45, 10);
    a.bCalculateAlmanac(2024, 1, 25, 0);
    EXPECT_EQ(a.m_eQuadrum, AstroQuadrumFullMoon);
    EXPECT_GT(a.m_dMoonPercentIlluminated, 98.0);
    EXPECT_EQ(a.m_u32NextFullMoon_u32Month, 1u);
    EXPECT_EQ(a.m_u32NextFullMoon_u32Day, 25u);
    // The quarters follow within a synodic month, in order: last quarter, new, first quarter.
    // The mean month puts the last quarter (2 February, 23:18 UTC) a day early.
    EXPECT_EQ(a.m_u32NextLastQuarterMoon_u32Month * 100 + a.m_u32NextLastQuarterMoon_u32Day, 201u);
    EXPECT_EQ(a.m_u32NextNewMoon_u32Month * 100 + a.m_u32NextNewMoon_u32Day, 209u);
    EXPECT_EQ(a.m_u32NextFirstQuarterMoon_u32Month * 100 + a.m_u32NextFirstQuarterMoon_u32Day, 216u);
    EXPECT_EQ(a.m_u32NextFullMoon_u32Year, 2024u);
    // Ten days later: waning, less than half lit.
    a.bCalculateAlmanac(2024, 2, 4, 0);
    EXPECT_EQ(a.m_eQuadrum, AstroQuadrumWaningCrescent);
    EXPECT_FALSE(a.m_bMoonWaxing);
    // Before the reference new moon of 2000 the phase stays in its range.
    a.bCalculateAlmanac(1999, 12, 22, 0); // full moon 22 December 1999
    EXPECT_GE(a.m_dMoonPhase, -1.0);
    EXPECT_LT(a.m_dMoonPhase, 1.0);
    EXPECT_GT(a.m_dMoonPercentIlluminated, 95.0);
}

TEST_F(Astro, CachedInstance)
{
    U32 d[8], e[8];
    // A first moon call computes for its date; a second with another date changes nothing.
    ASSERT_TRUE(ASTRO_bGetMoonPhaseDates(45, 10, 2024, 1, 25, 0, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5],
                                         &d[6], &d[7]));
    EXPECT_EQ(d[2] * 100 + d[3], 125u); // full
    ASSERT_TRUE(ASTRO_bGetMoonPhaseDates(-20, 50, 2024, 7, 1, 0, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5],
                                         &e[6], &e[7]));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d[i], e[i]);
    U32 phase = 0, month = 0, day = 0;
    ASSERT_TRUE(ASTRO_bGetNextMoonPhase(0, 0, 2030, 1, 1, 0, &phase, &month, &day));
    EXPECT_EQ(phase, (U32)AstroQuadrumThirdQuarter);
    EXPECT_EQ(month * 100 + day, 201u);
    U32 ty, tm, td;
    ASSERT_TRUE(ASTRO_bGetDateTomorrow(&td, &tm, &ty));
    EXPECT_EQ(ty * 10000 + tm * 100 + td, 20240126u);

    // A sunrise query recomputes: for a new position by replacing, for a new date in place.
    U32 r[6];
    ASTRO_bGetSunriseSunsetTimes(51.5, -0.13, 2024, 6, 21, 0, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
    EXPECT_LE(abs(prvMinutes(r[0], r[1]) - (3 * 60 + 43)), 3);
    EXPECT_LE(abs(prvMinutes(r[4], r[5]) - (3 * 60 + 43)), 3); // tomorrow
    ASTRO_bGetMoonPhaseDates(0, 0, 1990, 1, 1, 0, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7]);
    EXPECT_EQ(e[0] * 100 + e[1], 705u); // new moon 5 July 2024, from the sunrise query's date
    ASTRO_bGetSunriseSunsetTimes(51.5, -0.13, 2024, 12, 21, 0, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
    EXPECT_LE(abs(prvMinutes(r[0], r[1]) - (8 * 60 + 4)), 3);
    ASSERT_TRUE(ASTRO_bGetDateTomorrow(&td, &tm, &ty));
    EXPECT_EQ(tm * 100 + td, 1222u);
    ASTRO_vReset();
    EXPECT_FALSE(ASTRO_bGetDateTomorrow(&td, &tm, &ty));
}

TEST(GTime, Arithmetic)
{
    GTIME t;
    GTIME_bInitTime(&t, 1500);
    EXPECT_EQ(t.tv_sec, 1);
    EXPECT_EQ(t.tv_nsec, 500000000);
    GTIME_bInitTime(&t, -1500);
    EXPECT_EQ(t.tv_sec, -1);
    EXPECT_EQ(t.tv_nsec, -500000000);
    GTIME_bMakeTime(&t, 1, 2, 3, 4005);
    EXPECT_EQ(t.tv_sec, 3600 + 120 + 3 + 4);
    EXPECT_EQ(t.tv_nsec, 5000000);

    struct Case
    {
        GTIME a, b, sum, diff;
    };
    const Case cases[] = {
        {{1, 0}, {2, 500000000}, {3, 500000000}, {-1, -500000000}},
        {{0, 600000000}, {0, 400000000}, {1, 0}, {0, 200000000}},
        {{2, 100000000}, {1, 900000000}, {4, 0}, {0, 200000000}},
        {{5, 0}, {5, 0}, {10, 0}, {0, 0}},
    };
    for (Case c : cases)
    {
        GTIME r;
        GTIME_bAddTime(&c.a, &c.b, &r);
        EXPECT_EQ(r.tv_sec, c.sum.tv_sec);
        EXPECT_EQ(r.tv_nsec, c.sum.tv_nsec);
        GTIME_bSubTime(&c.a, &c.b, &r);
        EXPECT_EQ(r.tv_sec, c.diff.tv_sec);
        EXPECT_EQ(r.tv_nsec, c.diff.tv_nsec);
    }
    GTIME a{1, 5}, b{1, 6};
    EXPECT_EQ(GTIME_nCompareTime(&a, &b), -1);
    EXPECT_EQ(GTIME_nCompareTime(&b, &a), 1);
    EXPECT_EQ(GTIME_nCompareTime(&a, &a), 0);
    GTIME n{-1, -500000000};
    GTIME_bAbsTime(&n);
    EXPECT_EQ(n.tv_sec, 1);
    EXPECT_EQ(n.tv_nsec, 500000000);
    GTIME inf = gGTIME_tInfinite, zero = gGTIME_tZero;
    EXPECT_EQ(GTIME_nCompareTime(&inf, &zero), 1);
}

TEST(GTime, DatesAndClockCommands)
{
    GTIME t{7, 7};
    ASSERT_TRUE(GTIME_bMakeDate(&t, 2000, 1, 1, TRUE));
    EXPECT_EQ(t.tv_sec, 946684800);
    EXPECT_EQ(t.tv_nsec, 0);
    ASSERT_TRUE(GTIME_bGetTime(&t));
    EXPECT_GT(t.tv_sec, 946684800);

    std::vector<std::vector<std::string>> calls;
    int status = 0;
    DD_CMD_vSetRecorder(
        [&](const std::vector<std::string>& argv)
        {
            calls.push_back(argv);
            return status;
        });
    // A server name stays one argument whatever it holds.
    EXPECT_TRUE(GTIME_bSetTimeWithNtpServer("pool.example; rm -rf /"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"sudo", "ntpdate", "-s", "-u", "pool.example; rm -rf /"}));
    EXPECT_FALSE(GTIME_bSetTimeWithNtpServer("-o")); // never an option
    EXPECT_EQ(calls.size(), 1u);
    GTIME zero = gGTIME_tZero;
    EXPECT_TRUE(GTIME_bSetTime(&zero));
    EXPECT_EQ(calls.back(),
              (std::vector<std::string>{"sudo", "date", "-u", "-s", "Thu Jan  1 00:00:00 1970"}));
    status = 1;
    EXPECT_FALSE(GTIME_bSetTime(&zero));
    EXPECT_FALSE(GTIME_bSetTimeWithNtpServer("pool.example"));
    DD_CMD_vSetRecorder(nullptr);
}
