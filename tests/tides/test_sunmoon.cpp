// Sun and moon days of the interface against the table tools/sunmoon_table.py made with PyEphem
// (tests/tides/sun_moon.txt): 8 latitudes x 24 dates within 2 minutes for the sun and 5 for the
// moon, days whose moonrise or moonset or both fall on another day, polar day, and moon phases.
#include "ports/gp_tc.h"
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace
{
struct Row
{
    std::string kind;
    double lat, lon;
    SLONG zone;
    UT_DATE date;
    std::string rise, set, moonriseDate, moonrise, moonsetDate, moonset;
};

std::vector<Row> Table()
{
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/tests/tides/sun_moon.txt");
    std::vector<Row> out;
    std::string line;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Row r;
        s >> r.kind >> r.lat >> r.lon >> r.zone >> r.date >> r.rise >> r.set >> r.moonriseDate >>
            r.moonrise >> r.moonsetDate >> r.moonset;
        out.push_back(r);
    }
    return out;
}

// Seconds between two local times of day, across midnight the short way.
S32 Apart(UT_TIMEOFS a, const std::string& b)
{
    const S32 d = std::abs(ut_timeofstosecs(a) - ut_timeofstosecs(std::stoi(b)));
    return std::min(d, 86400 - d);
}
} // namespace

TEST(SunMoon, SunDaysFollowTheEphemeris)
{
    const std::vector<Row> rows = Table();
    size_t days = 0;
    for (const Row& r : rows)
    {
        if (r.kind != "day") continue;
        ++days;
        UT_TIMEOFS rise = -1, set = -1;
        // Longitudes are counted positive to the west.
        const ERRORCODE st = tc_GetSunriseSunset(r.zone, r.date, r.lat, -r.lon, &rise, &set);
        const ERRORCODE want = r.rise != "-" && r.set != "-" ? TC_SUCCESS
                               : r.set != "-"                ? TC_WARN_NO_SUNRISE
                               : r.rise != "-"               ? TC_WARN_NO_SUNSET
                                                             : TC_WARN_NO_SUN_EVENT;
        EXPECT_EQ(st, want) << r.lat << " " << r.date;
        if (r.rise != "-")
        {
            EXPECT_LE(Apart(rise, r.rise), 120) << r.lat << " " << r.date << " rise " << rise;
        }
        if (r.set != "-")
        {
            EXPECT_LE(Apart(set, r.set), 120) << r.lat << " " << r.date << " set " << set;
        }
    }
    EXPECT_EQ(days, 8u * 24u);
}

TEST(SunMoon, MoonDaysFollowTheEphemerisAndTellOtherDays)
{
    const std::vector<Row> rows = Table();
    std::set<ERRORCODE> seen;
    for (const Row& r : rows)
    {
        UT_TIMEOFS rise = -1, set = -1;
        const ERRORCODE st = tc_GetMoonriseMoonset(r.zone, r.date, r.lat, -r.lon, &rise, &set);
        ULONG day = 0, riseDay = 0, setDay = 0;
        (void)ut_getday(r.date, &day);
        (void)ut_getday(std::stoul(r.moonriseDate), &riseDay);
        (void)ut_getday(std::stoul(r.moonsetDate), &setDay);
        const ERRORCODE want = riseDay != day && setDay != day ? TC_WARN_MOON_DAYS
                               : riseDay != day                ? TC_WARN_MOONRISE_DAY
                               : setDay != day                 ? TC_WARN_MOONSET_DAY
                                                               : TC_SUCCESS;
        // At 63 N the moon meets the horizon at a shallow angle: its minutes spread wider.
        const S32 allowed = r.kind == "day" ? 300 : 600;
        // An event within the minutes allowed of midnight may fall on either day.
        const bool bEdge = Apart(0, r.moonrise) <= allowed || Apart(0, r.moonset) <= allowed;
        if (!bEdge)
        {
            EXPECT_EQ(st, want) << r.kind << " " << r.lat << " " << r.date;
        }
        seen.insert(st);
        EXPECT_LE(Apart(rise, r.moonrise), allowed)
            << r.kind << " " << r.lat << " " << r.date << " rise " << rise;
        EXPECT_LE(Apart(set, r.moonset), allowed)
            << r.kind << " " << r.lat << " " << r.date << " set " << set;
    }
    for (ERRORCODE st : {TC_SUCCESS, TC_WARN_MOONRISE_DAY, TC_WARN_MOONSET_DAY, TC_WARN_MOON_DAYS})
        EXPECT_TRUE(seen.count(st)) << std::hex << st;
}

TEST(SunMoon, PolarDaysAndMoonPhases)
{
    UT_TIMEOFS rise = -1, set = -1;
    EXPECT_EQ(tc_GetSunriseSunset(0, 150625, 80, 0, &rise, &set), TC_WARN_NO_SUN_EVENT);  // midnight sun
    EXPECT_EQ(tc_GetSunriseSunset(0, 150625, -80, 0, &rise, &set), TC_WARN_NO_SUN_EVENT); // polar night
    EXPECT_EQ(tc_GetSunriseSunset(0, 320125, 50, 0, &rise, &set), TC_ERR_DATE);
    // The full moon of 14 March 2025 06:55 UTC: the phase before a moment.
    phase kind = -1;
    EXPECT_EQ(tc_GetMoonPhase(0, {140325, 70000}, &kind), TC_SUCCESS);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(tc_GetMoonPhase(0, {140325, 60000}, &kind), TC_SUCCESS);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(tc_GetMoonPhase(0, {310100, 0}, &kind), TC_WARN_DATE_RANGE);
}
