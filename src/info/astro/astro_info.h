// The almanac: sunrise, sunset and civil twilight for a position and date and the next day,
// the moon's phase, quarter and the dates of its next four phases. Plain numerics: no tasks,
// locks or store access. Angles are radians inside, the position degrees (north and east
// positive), times of day decimal hours.
#pragma once
#include "lsvc/l_types.h"

enum AstroQuadrum : U32
{
    AstroQuadrumNewMoon = 1,
    AstroQuadrumWaxingCrescent = 2,
    AstroQuadrumFirstQuarter = 3,
    AstroQuadrumWaxingGibbous = 4,
    AstroQuadrumFullMoon = 5,
    AstroQuadrumWaningGibbous = 6,
    AstroQuadrumThirdQuarter = 7,
    AstroQuadrumWaningCrescent = 8,
};

// Validity bits of m_u32ValidityFlags; a bit is only ever added.
constexpr U32 ASTRO_VALID_CONSTRUCTED = 0x1;
constexpr U32 ASTRO_VALID_DATE = 0x2;
constexpr U32 ASTRO_VALID_TOMORROW = 0x4;
constexpr U32 ASTRO_VALID_SUNRISE = 0x8;
constexpr U32 ASTRO_VALID_SUNSET = 0x10;
constexpr U32 ASTRO_VALID_SUNRISE_TOMORROW = 0x20;
constexpr U32 ASTRO_VALID_SUNSET_TOMORROW = 0x40;
constexpr U32 ASTRO_VALID_MORNING_TWILIGHT = 0x200;
constexpr U32 ASTRO_VALID_EVENING_TWILIGHT = 0x400;
constexpr U32 ASTRO_VALID_NEW_MOON = 0x800;
constexpr U32 ASTRO_VALID_FIRST_QUARTER = 0x1000;
constexpr U32 ASTRO_VALID_FULL_MOON = 0x2000;
constexpr U32 ASTRO_VALID_LAST_QUARTER = 0x4000;
constexpr U32 ASTRO_VALID_PHASE = 0x8000;

class CAstroInfo
{
  public:
    CAstroInfo(double lat, double lon);

    // Computes everything for the date (month 1 to 12) with dTimeZone hours added to every
    // time. FALSE when today's sunrise or sunset does not exist (polar night): those times
    // stay 0 with their bits clear.
    bool bCalculateAlmanac(U32 u32Year, U32 u32Month, U32 u32Day, double dTimeZone);
    void vSetTomorrowDate();
    bool bCalculateAlmanacToday();
    bool bCalculateAlmanacTomorrow();
    // The sun for today's date or tomorrow's; FALSE when the rise or set has no value.
    bool bCalculateAlmanc(bool bTomorrow, double& dDaysInJ2000, double& dRiseTime, double& dSetTime,
                          double& dTwilightAm, double& dTwilightPm);
    void vCalculateMoonPhase(double dDaysInJ2000);

    double dConvertDaysToJ2000(U32 u32Year, U32 u32Month, U32 u32Day, double dHour);
    double dGetSunEclipticLongitude(double date);
    double dAngleInRange(double x);
    double dHourAngle(double lat, double declin);
    double dTwilightHourAngle(double lat, double declin);
    // Decimal hours on the date into a normalised time of day; FALSE (zeros) when the value
    // is not finite or the calendar conversion fails.
    bool bConvertHoursAndMinutesFromDouble(double dTime, U32 u32Year, U32 u32Month, U32 u32Day, U32& u32Hours,
                                           U32& u32Minutes, U32& u32Seconds);
    // Every field with a label on standard output (debugging aid).
    void vPrint();

    double m_dLatitude, m_dLongitude;
    double m_dTimezone;
    U32 m_u32Year, m_u32Month, m_u32Day;
    U32 m_u32YearTomorrow, m_u32MonthTomorrow, m_u32DayTomorrow;
    U32 m_u32SunriseHours, m_u32SunriseMinutes, m_u32SunriseSeconds;
    U32 m_u32SunsetHours, m_u32SunsetMinutes, m_u32SunsetSeconds;
    U32 m_u32SunriseTomorrowHours, m_u32SunriseTomorrowMinutes, m_u32SunriseTomorrowSeconds;
    U32 m_u32SunsetTomorrowHours, m_u32SunsetTomorrowMinutes, m_u32SunsetTomorrowSeconds;
    U32 m_u32MoonriseHours, m_u32MoonriseMinutes, m_u32MoonriseSeconds, m_u32MoonsetHours,
        m_u32MoonsetMinutes, m_u32MoonsetSeconds;
    U32 m_u32MorningTwilightHours, m_u32MorningTwilightMinutes, m_u32MorningTwilightSeconds;
    U32 m_u32EveningTwilightHours, m_u32EveningTwilightMinutes, m_u32EveningTwilightSeconds;
    U32 m_u32NextNewMoon_u32Year, m_u32NextNewMoon_u32Month, m_u32NextNewMoon_u32Day;
    U32 m_u32NextFirstQuarterMoon_u32Year, m_u32NextFirstQuarterMoon_u32Month,
        m_u32NextFirstQuarterMoon_u32Day;
    U32 m_u32NextFullMoon_u32Year, m_u32NextFullMoon_u32Month, m_u32NextFullMoon_u32Day;
    U32 m_u32NextLastQuarterMoon_u32Year, m_u32NextLastQuarterMoon_u32Month, m_u32NextLastQuarterMoon_u32Day;
    double m_dMoonPhase;
    double m_dMoonPhaseAngle;
    double m_dMoonPercentIlluminated;
    bool m_bMoonWaxing;
    AstroQuadrum m_eQuadrum;
    U32 m_u32ValidityFlags;
    double m_dMeanLongitude, m_dMeanAnomaly;

  private:
    // Stores one time through the conversion, adding its bit when it has a value.
    void prvStore(double dTime, bool bTomorrow, U32& h, U32& m, U32& s, U32 u32Bit);
};

// One cached instance for the last position asked for (view task only, no lock).
// Today's and tomorrow's times; FALSE without today's sunrise or sunset.
BOOLEAN ASTRO_bGetSunriseSunsetTimes(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                     double dTimeZone, U32* u32RiseHr, U32* u32RiseMin, U32* u32SetHr,
                                     U32* u32SetMin, U32* u32NextRiseHr, U32* u32NextRiseMin);
// The moon reads the cached instance as the last sunrise query left it; only a first call
// (no instance yet) computes, for the position and date given.
BOOLEAN ASTRO_bGetMoonPhaseDates(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                 double dTimeZone, U32* u32NewMonth, U32* u32NewDay, U32* u32FullMonth,
                                 U32* u32FullDay, U32* u32FirstMonth, U32* u32FirstDay, U32* u32ThirdMonth,
                                 U32* u32ThirdDay);
// The next principal phase after the cached quarter (an AstroQuadrum value) and its date.
BOOLEAN ASTRO_bGetNextMoonPhase(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                double dTimeZone, U32* u32MoonPhase, U32* u32NextMonth, U32* u32NextDay);
// The cached tomorrow's date; FALSE without an instance.
BOOLEAN ASTRO_bGetDateTomorrow(U32* u32Day, U32* u32Month, U32* u32Year);
// Test seam: drops the cached instance.
void ASTRO_vReset(void);
