// The almanac. The solar terms are the low-precision solar coordinates of the astronomical
// almanac; rise and set are taken at a solar altitude of -0.8316667 degrees and civil twilight
// at -6 degrees; the moon is a mean synodic month from a reference new moon.
#include "info/astro/astro_info.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "info/astro/g_time.h"

namespace
{
// Works out sunrise, sunset, civil twilight and moon phase for one place and two successive days.
// bCalculateAlmanac takes the date, derives tomorrow's, then runs the same solar calculation for
// each; the moon is done for today only. Times travel as decimal hours and become clock fields in
// prvStore, which sets a validity bit for each one that converts. Solar angles are in radians
// while latitude and longitude stay in degrees. The ecliptic longitude step leaves the mean
// longitude in a member that the next steps read, so the order of calls matters.
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
constexpr double MEAN_LONGITUDE_EPOCH = 4.894967873435816;   // 280.461 degrees
constexpr double MEAN_LONGITUDE_RATE = 0.017202792393721557; // 0.9856474 degrees a day
constexpr double MEAN_ANOMALY_EPOCH = 6.240040768070287;     // 357.528 degrees
constexpr double MEAN_ANOMALY_RATE = 0.017201970343643867;   // 0.9856003 degrees a day
constexpr double CENTRE_1 = 0.03342305517569141;             // 1.915 degrees
constexpr double CENTRE_2 = 0.00034906585039886593;          // 0.020 degrees
constexpr double OBLIQUITY_DEG = 23.439;
constexpr double OBLIQUITY_RATE_DEG = 4e-7;
constexpr double HORIZON = 0.014515321612419507;       // refraction and the sun's half disc
constexpr double CIVIL_TWILIGHT = 0.10471975511965978; // 6 degrees
constexpr double SATURATION = 0.99999;
constexpr double HOURS_PER_RADIAN = 3.819718634205488; // 12 / pi
constexpr double LONGITUDE_TO_HOURS = 0.06666666666666667;
constexpr double DEG_TO_RAD = 0.017453292519943295;
constexpr double REFERENCE_NEW_MOON = 5.097659999970347; // days after J2000.0
constexpr double MONTHS_PER_DAY = 0.03386319198397918;
// The same month as in MONTHS_PER_DAY: 2551442.88 / 86400 is 29.53 days, and 1 / 29.53 is 0.03386.
// Change both together.
constexpr double SYNODIC_SECONDS = 2551442.8775903997;

bool prvLeap(U32 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

U32 prvMonthLength(U32 y, U32 m)
{
    static const U32 s_au32Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && prvLeap(y)) return 29;
    return (m >= 1 && m <= 12) ? s_au32Days[m - 1] : 31;
}

// The saturating half-day hour angle at the altitude the correction c stands for.
double prvHourAngle(double lat, double declin, double c)
{
    // tan(lat) is negative in the south, so c changes sign with it and lengthens the day in both
    // hemispheres. At latitude 60 and declination 23.44 degrees, x with the sunrise correction is
    // about 0.78 and the half-day about 9.4 hours.
    if (lat < 0) c = -c;
    const double x = tan(declin + c) * tan(lat * DEG_TO_RAD);
    // Above the limit the sun does not set, and pi stands for a half-day of 12 hours. Below -1 it
    // does not rise: asin gives not-a-number, which bCalculateAlmanc catches with isfinite.
    if (x > SATURATION) return PI;
    return asin(x) + PI / 2;
}
} // namespace

// The zeroing depends on the class having no virtual functions and no member that owns something.
CAstroInfo::CAstroInfo(double lat, double lon)
{
    // Every field is a number or a bool: zero them all, then set the few that differ.
    memset(static_cast<void*>(this), 0, sizeof *this);
    m_dLatitude = lat;
    m_dLongitude = lon;
    m_eQuadrum = AstroQuadrumNewMoon;
    m_u32ValidityFlags = ASTRO_VALID_CONSTRUCTED;
}

bool CAstroInfo::bCalculateAlmanac(U32 u32Year, U32 u32Month, U32 u32Day, double dTimeZone)
{
    m_dTimezone = dTimeZone;
    m_u32Year = u32Year;
    m_u32Month = u32Month;
    m_u32Day = u32Day;
    m_u32ValidityFlags |= ASTRO_VALID_DATE;
    // Must run before bCalculateAlmanacTomorrow, which reads the date set here. Today goes first,
    // so the mean longitude and anomaly left behind are tomorrow's.
    vSetTomorrowDate();
    const bool bToday = bCalculateAlmanacToday();
    bCalculateAlmanacTomorrow();
    return bToday;
}

void CAstroInfo::vSetTomorrowDate()
{
    m_u32YearTomorrow = m_u32Year;
    m_u32MonthTomorrow = m_u32Month;
    m_u32DayTomorrow = m_u32Day + 1;
    // 28 February 2024 gives the 29th; 31 December 2023 gives 1 January 2024.
    if (m_u32DayTomorrow > prvMonthLength(m_u32Year, m_u32Month))
    {
        m_u32DayTomorrow = 1;
        if (++m_u32MonthTomorrow > 12)
        {
            m_u32MonthTomorrow = 1;
            ++m_u32YearTomorrow;
        }
    }
    m_u32ValidityFlags |= ASTRO_VALID_TOMORROW;
}

void CAstroInfo::prvStore(double dTime, bool bTomorrow, U32& h, U32& m, U32& s, U32 u32Bit)
{
    const bool bOk = bTomorrow
                         ? bConvertHoursAndMinutesFromDouble(dTime, m_u32YearTomorrow, m_u32MonthTomorrow,
                                                             m_u32DayTomorrow, h, m, s)
                         : bConvertHoursAndMinutesFromDouble(dTime, m_u32Year, m_u32Month, m_u32Day, h, m, s);
    // On failure the conversion has left the three fields at 0 and the bit is not added.
    if (bOk) m_u32ValidityFlags |= u32Bit;
}

bool CAstroInfo::bCalculateAlmanacToday()
{
    double d, rise, set, am, pm;
    const bool bSun = bCalculateAlmanc(false, d, rise, set, am, pm);
    prvStore(rise, false, m_u32SunriseHours, m_u32SunriseMinutes, m_u32SunriseSeconds, ASTRO_VALID_SUNRISE);
    prvStore(set, false, m_u32SunsetHours, m_u32SunsetMinutes, m_u32SunsetSeconds, ASTRO_VALID_SUNSET);
    prvStore(am, false, m_u32MorningTwilightHours, m_u32MorningTwilightMinutes, m_u32MorningTwilightSeconds,
             ASTRO_VALID_MORNING_TWILIGHT);
    prvStore(pm, false, m_u32EveningTwilightHours, m_u32EveningTwilightMinutes, m_u32EveningTwilightSeconds,
             ASTRO_VALID_EVENING_TWILIGHT);
    // Runs even without a sunrise, since d depends on the date alone.
    vCalculateMoonPhase(d);
    m_u32MoonriseHours = m_u32MoonriseMinutes = m_u32MoonriseSeconds = 0;
    m_u32MoonsetHours = m_u32MoonsetMinutes = m_u32MoonsetSeconds = 0;
    return bSun;
}

bool CAstroInfo::bCalculateAlmanacTomorrow()
{
    double d, rise, set, am, pm;
    const bool bSun = bCalculateAlmanc(true, d, rise, set, am, pm);
    prvStore(rise, true, m_u32SunriseTomorrowHours, m_u32SunriseTomorrowMinutes, m_u32SunriseTomorrowSeconds,
             ASTRO_VALID_SUNRISE_TOMORROW);
    prvStore(set, true, m_u32SunsetTomorrowHours, m_u32SunsetTomorrowMinutes, m_u32SunsetTomorrowSeconds,
             ASTRO_VALID_SUNSET_TOMORROW);
    return bSun;
}

bool CAstroInfo::bCalculateAlmanc(bool bTomorrow, double& dDaysInJ2000, double& dRiseTime, double& dSetTime,
                                  double& dTwilightAm, double& dTwilightPm)
{
    const double d = bTomorrow
                         ? dConvertDaysToJ2000(m_u32YearTomorrow, m_u32MonthTomorrow, m_u32DayTomorrow, 12.0)
                         : dConvertDaysToJ2000(m_u32Year, m_u32Month, m_u32Day, 12.0);
    dDaysInJ2000 = d;
    const double lambda = dGetSunEclipticLongitude(d);
    const double obliquity = (OBLIQUITY_DEG - OBLIQUITY_RATE_DEG * d) * DEG_TO_RAD;
    const double alpha = atan2(cos(obliquity) * sin(lambda), cos(lambda));
    const double delta = asin(sin(obliquity) * sin(lambda));
    const double L = m_dMeanLongitude;
    // The sun's lag in turns. atan2 yields alpha from -pi to pi while L runs from 0 to 2 pi, so
    // the branches line the two up. In degrees, L 280.5 and alpha -78.7 give 1 - 359.2 / 360 =
    // 0.0022, or noon about 3.2 minutes later.
    const double equation = L < PI ? 1.0 - (L - alpha + TWO_PI) / TWO_PI : 1.0 - (L - alpha) / TWO_PI;
    // With zone 0 this is noon in UTC, which is how bConvertHoursAndMinutesFromDouble reads it.
    // Longitude counts positive to the east: 90 degrees west makes noon 12 + 6 = 18, before the
    // equation.
    const double noon = m_dTimezone + 12.0 - m_dLongitude * LONGITUDE_TO_HOURS + 24.0 * equation;
    const double ha = dHourAngle(m_dLatitude, delta);
    const double hb = dTwilightHourAngle(m_dLatitude, delta);
    const double halfDay = ha * HOURS_PER_RADIAN;
    const double twilight = (hb - ha) * HOURS_PER_RADIAN;
    dRiseTime = noon - halfDay;
    dSetTime = noon + halfDay;
    dTwilightAm = dRiseTime - twilight;
    dTwilightPm = dSetTime + twilight;
    // At 90 degrees west a half-day of 7 hours puts sunset at 25, stored as 1. The twilights were
    // taken before this and may lie outside 0 to 24; timegm carries such hours.
    if (dRiseTime > 24.0) dRiseTime -= 24.0;
    if (dSetTime > 24.0) dSetTime -= 24.0;
    // Without a sunrise (polar night) the arcsine has no value: nothing to report.
    return std::isfinite(dRiseTime) && std::isfinite(dSetTime);
}

void CAstroInfo::vCalculateMoonPhase(double dDaysInJ2000)
{
    // p is the share of the month since new moon; the phase then runs from -1 at new through 0 at
    // full towards 1. For example, p 0.25 gives phase -0.5, angle -90 degrees, 50 percent lit and
    // waxing.
    double p = fmod((dDaysInJ2000 - REFERENCE_NEW_MOON) * MONTHS_PER_DAY, 1.0);
    if (p < 0) p += 1.0; // dates before the reference new moon
    m_dMoonPhase = (p - 0.5) * 2.0;
    m_dMoonPhaseAngle = m_dMoonPhase * 180.0;
    m_dMoonPercentIlluminated = 50.0 + 50.0 * cos(m_dMoonPhaseAngle * DEG_TO_RAD);
    m_bMoonWaxing = m_dMoonPhaseAngle < 0;
    m_u32ValidityFlags |= ASTRO_VALID_PHASE;

    // Only the stretches between the main phases are set here; the four main phases come from the
    // event loop below, on the day they fall.
    if (m_bMoonWaxing)
        m_eQuadrum =
            m_dMoonPercentIlluminated > 50.0 ? AstroQuadrumWaxingGibbous : AstroQuadrumWaxingCrescent;
    else
        m_eQuadrum =
            m_dMoonPercentIlluminated > 50.0 ? AstroQuadrumWaningGibbous : AstroQuadrumWaningCrescent;

    GTIME base;
    if (!GTIME_bMakeDate(&base, (int)m_u32Year, (int)m_u32Month, (int)m_u32Day, TRUE)) return;
    struct Event
    {
        double f;
        U32 *pYear, *pMonth, *pDay;
        U32 u32Bit;
        AstroQuadrum eQuadrum;
    };
    // f is the distance to each event in months; the phase spans 2 units, hence the halving. At
    // phase 0.5: new moon 0.25, first quarter -0.5, full moon -0.25, last quarter 0.
    const Event events[4] = {
        {(1.0 - m_dMoonPhase) / 2, &m_u32NextNewMoon_u32Year, &m_u32NextNewMoon_u32Month,
         &m_u32NextNewMoon_u32Day, ASTRO_VALID_NEW_MOON, AstroQuadrumNewMoon},
        {(-0.5 - m_dMoonPhase) / 2, &m_u32NextFirstQuarterMoon_u32Year, &m_u32NextFirstQuarterMoon_u32Month,
         &m_u32NextFirstQuarterMoon_u32Day, ASTRO_VALID_FIRST_QUARTER, AstroQuadrumFirstQuarter},
        {-m_dMoonPhase / 2, &m_u32NextFullMoon_u32Year, &m_u32NextFullMoon_u32Month,
         &m_u32NextFullMoon_u32Day, ASTRO_VALID_FULL_MOON, AstroQuadrumFullMoon},
        {(0.5 - m_dMoonPhase) / 2, &m_u32NextLastQuarterMoon_u32Year, &m_u32NextLastQuarterMoon_u32Month,
         &m_u32NextLastQuarterMoon_u32Day, ASTRO_VALID_LAST_QUARTER, AstroQuadrumThirdQuarter},
    };
    bool bReplaced = false;
    for (const Event& e : events)
    {
        // A negative f is an event already passed, so its next turn is a month later: -0.25
        // becomes 0.75, about 22 days.
        const double f = e.f < 0 ? e.f + 1.0 : e.f;
        const time_t t = (time_t)base.tv_sec + (time_t)trunc(f * SYNODIC_SECONDS);
        struct tm when;
        if (!gmtime_r(&t, &when)) continue;
        *e.pYear = (U32)(when.tm_year + 1900);
        *e.pMonth = (U32)(when.tm_mon + 1);
        *e.pDay = (U32)when.tm_mday;
        m_u32ValidityFlags |= e.u32Bit;
        // The year need not be compared, as f never exceeds one month. Events lie about 7.4 days
        // apart, so at most one falls on today.
        if (!bReplaced && *e.pMonth == m_u32Month && *e.pDay == m_u32Day)
        {
            m_eQuadrum = e.eQuadrum;
            bReplaced = true;
        }
    }
}

// Integer division does the calendar work, so the terms must stay long. 1 January 2000 at 12 gives
// 734000 - 3500 + 30 + 1 = 730531, and 0.5 for the hour makes it day 0. Every fourth year counts
// as leap, which holds from March 1900 to February 2100.
double CAstroInfo::dConvertDaysToJ2000(U32 u32Year, U32 u32Month, U32 u32Day, double dHour)
{
    const long y = (long)u32Year, m = (long)u32Month, day = (long)u32Day;
    const long n = 367 * y - 7 * (y + (m + 9) / 12) / 4 + 275 * m / 9 + day;
    return (double)n - 730531.5 + dHour / 24.0;
}

double CAstroInfo::dGetSunEclipticLongitude(double date)
{
    m_dMeanLongitude = dAngleInRange(MEAN_LONGITUDE_EPOCH + MEAN_LONGITUDE_RATE * date);
    m_dMeanAnomaly = dAngleInRange(MEAN_ANOMALY_EPOCH + MEAN_ANOMALY_RATE * date);
    const double g = m_dMeanAnomaly;
    return dAngleInRange(m_dMeanLongitude + CENTRE_1 * sin(g) + CENTRE_2 * sin(2 * g));
}

// trunc rounds towards zero, so a negative x, as for dates well before 2000, leaves a negative
// remainder and needs a turn added: -pi/2 becomes 3 pi/2.
double CAstroInfo::dAngleInRange(double x)
{
    const double turns = x / TWO_PI;
    double r = TWO_PI * (turns - trunc(turns));
    if (r < 0) r += TWO_PI;
    return r;
}

double CAstroInfo::dHourAngle(double lat, double declin)
{
    return prvHourAngle(lat, declin, HORIZON);
}

double CAstroInfo::dTwilightHourAngle(double lat, double declin)
{
    return prvHourAngle(lat, declin, CIVIL_TWILIGHT);
}

bool CAstroInfo::bConvertHoursAndMinutesFromDouble(double dTime, U32 u32Year, U32 u32Month, U32 u32Day,
                                                   U32& u32Hours, U32& u32Minutes, U32& u32Seconds)
{
    u32Hours = u32Minutes = u32Seconds = 0;
    // A value outside a few days is no time of this date (and not-a-number converts to
    // nothing defined).
    if (!std::isfinite(dTime) || fabs(dTime) > 240.0) return false;
    // 5.34375 gives 5 hours, then 0.34375 * 60 = 20.625 for 20 minutes and 0.625 * 60 = 37.5 for
    // 37 seconds. A negative time splits into negative parts: -1.5 is -1 hour and -30 minutes,
    // which timegm turns into 22:30 the day before.
    const double whole = trunc(dTime);
    const double frac = dTime - whole;
    const int minutes = (int)trunc(frac * 60.0);
    const int seconds = (int)trunc((frac * 60.0 - minutes) * 60.0);
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = (int)u32Year - 1900;
    t.tm_mon = (int)u32Month - 1;
    t.tm_mday = (int)u32Day;
    t.tm_hour = (int)whole;
    t.tm_min = minutes;
    t.tm_sec = seconds;
    // The fields are read as UTC and localtime_r applies the process's time zone for that date, so
    // summer time follows the day in question.
    const time_t s = timegm(&t);
    if (s == (time_t)-1) return false;
    struct tm local;
    if (!localtime_r(&s, &local)) return false;
    u32Hours = (U32)local.tm_hour;
    u32Minutes = (U32)local.tm_min;
    u32Seconds = (U32)local.tm_sec;
    return true;
}

// Prints the stored fields as they are and calculates nothing; fields not yet filled show 0.
void CAstroInfo::vPrint()
{
    printf("--------------------------------------------------\n");
    printf("Latitude %f Longitude %f Timezone %f\n", m_dLatitude, m_dLongitude, m_dTimezone);
    printf("Date %u-%u-%u Tomorrow %u-%u-%u\n", m_u32Year, m_u32Month, m_u32Day, m_u32YearTomorrow,
           m_u32MonthTomorrow, m_u32DayTomorrow);
    printf("Sunrise %02u:%02u:%02u Sunset %02u:%02u:%02u\n", m_u32SunriseHours, m_u32SunriseMinutes,
           m_u32SunriseSeconds, m_u32SunsetHours, m_u32SunsetMinutes, m_u32SunsetSeconds);
    printf("Sunrise tomorrow %02u:%02u:%02u Sunset tomorrow %02u:%02u:%02u\n", m_u32SunriseTomorrowHours,
           m_u32SunriseTomorrowMinutes, m_u32SunriseTomorrowSeconds, m_u32SunsetTomorrowHours,
           m_u32SunsetTomorrowMinutes, m_u32SunsetTomorrowSeconds);
    printf("Moonrise %02u:%02u:%02u Moonset %02u:%02u:%02u\n", m_u32MoonriseHours, m_u32MoonriseMinutes,
           m_u32MoonriseSeconds, m_u32MoonsetHours, m_u32MoonsetMinutes, m_u32MoonsetSeconds);
    printf("Morning twilight %02u:%02u:%02u Evening twilight %02u:%02u:%02u\n", m_u32MorningTwilightHours,
           m_u32MorningTwilightMinutes, m_u32MorningTwilightSeconds, m_u32EveningTwilightHours,
           m_u32EveningTwilightMinutes, m_u32EveningTwilightSeconds);
    printf("Next new moon %u-%u-%u\n", m_u32NextNewMoon_u32Year, m_u32NextNewMoon_u32Month,
           m_u32NextNewMoon_u32Day);
    printf("Next first quarter %u-%u-%u\n", m_u32NextFirstQuarterMoon_u32Year,
           m_u32NextFirstQuarterMoon_u32Month, m_u32NextFirstQuarterMoon_u32Day);
    printf("Next full moon %u-%u-%u\n", m_u32NextFullMoon_u32Year, m_u32NextFullMoon_u32Month,
           m_u32NextFullMoon_u32Day);
    printf("Next last quarter %u-%u-%u\n", m_u32NextLastQuarterMoon_u32Year,
           m_u32NextLastQuarterMoon_u32Month, m_u32NextLastQuarterMoon_u32Day);
    printf("Moon phase %f angle %f illuminated %f waxing %d quadrum %u\n", m_dMoonPhase, m_dMoonPhaseAngle,
           m_dMoonPercentIlluminated, (int)m_bMoonWaxing, (U32)m_eQuadrum);
    printf("Validity 0x%x Mean longitude %f Mean anomaly %f\n", m_u32ValidityFlags, m_dMeanLongitude,
           m_dMeanAnomaly);
}
