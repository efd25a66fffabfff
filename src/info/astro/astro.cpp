// The almanac's function interface: one cached instance for the last position asked for.
// Only the sunrise query computes; the moon queries read what it left, so the boxes (which
// ask for sunrise first) see one position and date.
#include "info/astro/astro_info.h"

namespace
{
// Answers sunrise, moon phase and date questions from a single CAstroInfo shared by all the
// functions. A sunrise query recalculates it on each call and replaces it when the position
// changes. A moon query calculates only when there is no instance; otherwise its position, date
// and zone arguments are ignored and it reports the last calculation. No lock guards the pointer,
// so calls have to come one at a time.
CAstroInfo* s_pAstroInfo = nullptr;

CAstroInfo* prvInstance(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day, double dTimeZone)
{
    if (!s_pAstroInfo)
    {
        s_pAstroInfo = new CAstroInfo(dLat, dLon);
        // The result can be dropped because the moon data does not depend on there being a
        // sunrise.
        s_pAstroInfo->bCalculateAlmanac(u32Year, u32Month, u32Day, dTimeZone);
    }
    return s_pAstroInfo;
}
} // namespace

BOOLEAN ASTRO_bGetSunriseSunsetTimes(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                     double dTimeZone, U32* u32RiseHr, U32* u32RiseMin, U32* u32SetHr,
                                     U32* u32SetMin, U32* u32NextRiseHr, U32* u32NextRiseMin)
{
    // The position is set when the object is built, so a change gets a new one; a new date or zone
    // is just recalculated. The comparison is exact, so the smallest difference rebuilds.
    if (s_pAstroInfo && (s_pAstroInfo->m_dLatitude != dLat || s_pAstroInfo->m_dLongitude != dLon))
    {
        delete s_pAstroInfo;
        s_pAstroInfo = nullptr;
    }
    if (!s_pAstroInfo) s_pAstroInfo = new CAstroInfo(dLat, dLon);
    CAstroInfo& a = *s_pAstroInfo;
    // bOk speaks for today only. The outputs are written either way, and a time that could not be
    // converted comes back as 0:00.
    const bool bOk = a.bCalculateAlmanac(u32Year, u32Month, u32Day, dTimeZone);
    *u32RiseHr = a.m_u32SunriseHours;
    *u32RiseMin = a.m_u32SunriseMinutes;
    *u32SetHr = a.m_u32SunsetHours;
    *u32SetMin = a.m_u32SunsetMinutes;
    *u32NextRiseHr = a.m_u32SunriseTomorrowHours;
    *u32NextRiseMin = a.m_u32SunriseTomorrowMinutes;
    return bOk ? TRUE : FALSE;
}

BOOLEAN ASTRO_bGetMoonPhaseDates(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                 double dTimeZone, U32* u32NewMonth, U32* u32NewDay, U32* u32FullMonth,
                                 U32* u32FullDay, U32* u32FirstMonth, U32* u32FirstDay, U32* u32ThirdMonth,
                                 U32* u32ThirdDay)
{
    const CAstroInfo& a = *prvInstance(dLat, dLon, u32Year, u32Month, u32Day, dTimeZone);
    *u32NewMonth = a.m_u32NextNewMoon_u32Month;
    *u32NewDay = a.m_u32NextNewMoon_u32Day;
    *u32FullMonth = a.m_u32NextFullMoon_u32Month;
    *u32FullDay = a.m_u32NextFullMoon_u32Day;
    *u32FirstMonth = a.m_u32NextFirstQuarterMoon_u32Month;
    *u32FirstDay = a.m_u32NextFirstQuarterMoon_u32Day;
    *u32ThirdMonth = a.m_u32NextLastQuarterMoon_u32Month;
    *u32ThirdDay = a.m_u32NextLastQuarterMoon_u32Day;
    return TRUE;
}

BOOLEAN ASTRO_bGetNextMoonPhase(double dLat, double dLon, U32 u32Year, U32 u32Month, U32 u32Day,
                                double dTimeZone, U32* u32MoonPhase, U32* u32NextMonth, U32* u32NextDay)
{
    const CAstroInfo& a = *prvInstance(dLat, dLon, u32Year, u32Month, u32Day, dTimeZone);
    // A phase and the crescent or gibbous stretch after it share a branch, so on the day of the
    // full moon the answer is already the third quarter.
    switch (a.m_eQuadrum)
    {
    case AstroQuadrumNewMoon:
    case AstroQuadrumWaxingCrescent:
        *u32MoonPhase = AstroQuadrumFirstQuarter;
        *u32NextMonth = a.m_u32NextFirstQuarterMoon_u32Month;
        *u32NextDay = a.m_u32NextFirstQuarterMoon_u32Day;
        break;
    case AstroQuadrumFirstQuarter:
    case AstroQuadrumWaxingGibbous:
        *u32MoonPhase = AstroQuadrumFullMoon;
        *u32NextMonth = a.m_u32NextFullMoon_u32Month;
        *u32NextDay = a.m_u32NextFullMoon_u32Day;
        break;
    case AstroQuadrumFullMoon:
    case AstroQuadrumWaningGibbous:
        *u32MoonPhase = AstroQuadrumThirdQuarter;
        *u32NextMonth = a.m_u32NextLastQuarterMoon_u32Month;
        *u32NextDay = a.m_u32NextLastQuarterMoon_u32Day;
        break;
    case AstroQuadrumThirdQuarter:
    case AstroQuadrumWaningCrescent:
        *u32MoonPhase = AstroQuadrumNewMoon;
        *u32NextMonth = a.m_u32NextNewMoon_u32Month;
        *u32NextDay = a.m_u32NextNewMoon_u32Day;
        break;
    }
    return TRUE;
}

BOOLEAN ASTRO_bGetDateTomorrow(U32* u32Day, U32* u32Month, U32* u32Year)
{
    // Needs an earlier query; without one the outputs stay untouched. The date follows the last
    // calculation, not the clock.
    if (!s_pAstroInfo) return FALSE;
    *u32Day = s_pAstroInfo->m_u32DayTomorrow;
    *u32Month = s_pAstroInfo->m_u32MonthTomorrow;
    *u32Year = s_pAstroInfo->m_u32YearTomorrow;
    return TRUE;
}

void ASTRO_vReset(void)
{
    delete s_pAstroInfo;
    s_pAstroInfo = nullptr;
}
