/*
 * Converts positions between degrees and a whole-metre Mercator-style grid, and works out courses
 * and distances. The two degree-and-metre conversions are the core; the degree-minute-second forms
 * wrap them and hand on their status. Grid x runs half a circumference either side of longitude 0,
 * so course and distance code has to allow for the jump at the date line. The functions keep no
 * state, and those that can fail report it through a status, with success having the top bit set.
 */
#include "position/gp_navig.h"
#include <cmath>

namespace
{
constexpr NV_STATUS NV_OK = 0x80000000u;
constexpr NV_STATUS NV_BAD_LAT = 0x2001u;
constexpr NV_STATUS NV_BAD_LON = 0x2002u;
constexpr double R = 6378388.0;
constexpr double DEG = 57.29577951308; // degrees per radian
constexpr double HALF_PI = 1.570796327;
constexpr double K = 1.0067642927; // latitude correction
// One degree of arc on a circle of radius R, R x pi / 180; the next constant is its reciprocal.
constexpr double M_PER_DEG_LON = 111323.8715697006;
constexpr double DEG_PER_M_LON = 8.982799339438115e-6;
// Half of CIRCUMFERENCE. nv_RouteAngle depends on that relation to choose the shorter way round,
// so the two must change together.
constexpr S32 X_LIMIT = 20038300;
constexpr S32 Y_LIMIT = 15433198;
constexpr S32 CIRCUMFERENCE = 40076600;

// Per whole degree of latitude 0..80.
constexpr double s_adKlatTable[81] = {
    1.0015, 1.0013, 1.0008, 0.9999, 0.9988, 0.9974, 0.9957, 0.9936, 0.9913, 0.9886, 0.9857, 0.9824,
    0.9789, 0.9750, 0.9709, 0.9664, 0.9617, 0.9567, 0.9513, 0.9457, 0.9398, 0.9336, 0.9271, 0.9204,
    0.9133, 0.9060, 0.8984, 0.8905, 0.8824, 0.8739, 0.8653, 0.8563, 0.8471, 0.8376, 0.8279, 0.8179,
    0.8077, 0.7973, 0.7866, 0.7756, 0.7644, 0.7530, 0.7414, 0.7295, 0.7174, 0.7051, 0.6926, 0.6799,
    0.6669, 0.6538, 0.6405, 0.6269, 0.6132, 0.5993, 0.5852, 0.5710, 0.5565, 0.5420, 0.5272, 0.5123,
    0.4972, 0.4820, 0.4666, 0.4511, 0.4355, 0.4197, 0.4038, 0.3878, 0.3716, 0.3554, 0.3390, 0.3226,
    0.3060, 0.2894, 0.2726, 0.2558, 0.2389, 0.2220, 0.2049, 0.1878, 0.1707,
};
static_assert(sizeof s_adKlatTable / sizeof s_adKlatTable[0] == 81, "one factor per degree 0..80");
} // namespace

NV_STATUS nv_DegrToMeter(const POSITION* pIn, POINT* pOut)
{
    // Latitude is handled first: if it is refused, y is set to 0 and x keeps its old value. If
    // only the longitude is refused, y is already valid.
    if (std::fabs(pIn->lat) > 80.0)
    {
        pOut->y = 0;
        return NV_BAD_LAT;
    }
    pOut->y = (S32)std::nearbyint(
        R * std::log(std::tan((std::atan(std::tan(pIn->lat / DEG) / K) + HALF_PI) * 0.5)));
    if (std::fabs(pIn->lon) > 180.0)
    {
        pOut->x = 0;
        return NV_BAD_LON;
    }
    double x = std::nearbyint(pIn->lon * M_PER_DEG_LON);
    if (x > X_LIMIT) x = X_LIMIT;
    if (x < -X_LIMIT) x = -X_LIMIT;
    pOut->x = (S32)x;
    return NV_OK;
}

NV_STATUS nv_MeterToDegr(const POINT* pIn, POSITION* pOut)
{
    if (pIn->y < -Y_LIMIT || pIn->y > Y_LIMIT)
    {
        pOut->lat = 0.0;
        return NV_BAD_LAT;
    }
    // Zero is answered directly because HALF_PI is rounded: the formula would give about
    // -0.00000001 degrees for the equator.
    pOut->lat =
        pIn->y == 0
            ? 0.0
            : std::atan(std::tan(2.0 * std::atan(std::exp(pIn->y * 1.5677942451917318e-7)) - HALF_PI) * K) *
                  DEG;
    if (pIn->x < -X_LIMIT || pIn->x > X_LIMIT)
    {
        pOut->lon = 0.0;
        return NV_BAD_LON;
    }
    double lon = pIn->x * DEG_PER_M_LON;
    // The limit 20038300 converts to about 180.00003 degrees, which nv_DegrToMeter would refuse
    // without this clamp.
    if (lon > 180.0) lon = 180.0;
    if (lon < -180.0) lon = -180.0;
    pOut->lon = lon;
    return NV_OK;
}

NV_STATUS nv_MetersToGeographic(const POINT* pIn, GEOGRAPHIC* pOut)
{
    POSITION p;
    const NV_STATUS st = nv_MeterToDegr(pIn, &p);
    // Error codes such as 0x2001 have a zero top digit, success has 8. On an error pOut is left
    // untouched.
    if ((st & 0xF0000000u) == 0) return st;
    auto split = [](double v, double* pDeg, double* pMin, double* pSec)
    {
        double whole;
        // modf cuts towards zero, so degrees and minutes share the sign: -33.75 becomes -33 and
        // -45. Seconds are 0 because the minutes keep their fraction.
        double min = std::modf(v, &whole) * 60.0;
        if (min >= 60.0)
        {
            min = 0.0;
            whole += 1.0;
        }
        else if (min <= -60.0)
        {
            min = 0.0;
            whole -= 1.0;
        }
        *pDeg = whole;
        *pMin = min;
        *pSec = 0.0;
    };
    split(p.lat, &pOut->latDeg, &pOut->latMin, &pOut->latSec);
    split(p.lon, &pOut->lonDeg, &pOut->lonMin, &pOut->lonSec);
    return st;
}

NV_STATUS nv_GeographicToMeters(POINT* pOut, const GEOGRAPHIC* pIn)
{
    if (std::fabs(pIn->latMin) >= 60.0 || std::fabs(pIn->latSec) >= 60.0) return NV_BAD_LAT;
    if (std::fabs(pIn->lonMin) >= 60.0 || std::fabs(pIn->lonSec) >= 60.0) return NV_BAD_LON;
    // The parts are simply added, so a southern or western position needs the minus sign on each
    // part: -33 and -45 give -33.75, but -33 and 45 give -32.25.
    const POSITION p = {pIn->latDeg + pIn->latMin * (1.0 / 60.0) + pIn->latSec * (1.0 / 3600.0),
                        pIn->lonDeg + pIn->lonMin * (1.0 / 60.0) + pIn->lonSec * (1.0 / 3600.0)};
    return nv_DegrToMeter(&p, pOut);
}

S32 nv_AllAround(S32 x)
{
    // Widened to 64 bits because the smallest S32 has no positive counterpart. 40076605 comes out
    // as 5, and -100 as 40076500.
    S64 m = x < 0 ? -(S64)x : (S64)x;
    if (m > CIRCUMFERENCE - 1) m = m <= 2 * (S64)CIRCUMFERENCE - 1 ? m - CIRCUMFERENCE : m % CIRCUMFERENCE;
    return (S32)(x >= 0 ? m : CIRCUMFERENCE - m);
}

NV_STATUS nv_DistCorrection(double latitude, double* pFactor)
{
    const double a = std::fabs(latitude);
    // Written as a negation so that a NaN is refused too, before it could become a table index.
    // Accepted values round to the nearest degree: 59.5 uses entry 60, 0.4972.
    if (!(a <= 80.0))
    {
        *pFactor = 0.0;
        return NV_BAD_LAT;
    }
    *pFactor = s_adKlatTable[(int)std::floor(a + 0.5)];
    return NV_OK;
}

NV_STATUS nv_RouteAngle(const POINT* pFrom, const POINT* pTo, double* pAngle)
{
    constexpr double EPS = 2.220446049250313e-16;
    *pAngle = 0.0;
    if (pFrom->y < -(Y_LIMIT + 1) || pFrom->y > Y_LIMIT + 1 || pTo->y < -(Y_LIMIT + 1) ||
        pTo->y > Y_LIMIT + 1 || pFrom->x < -X_LIMIT || pFrom->x > X_LIMIT || pTo->x < -X_LIMIT ||
        pTo->x > X_LIMIT)
        return 0x2003u;
    double dx = (double)pTo->x - (double)pFrom->x;
    // Takes the shorter way across the date line: from x 20000000 to -20000000, dx is -40000000
    // and becomes 76600, a short step east.
    if (std::fabs(dx) > X_LIMIT) dx = dx < 0 ? CIRCUMFERENCE + dx : dx - CIRCUMFERENCE;
    const double dy = (double)pTo->y - (double)pFrom->y;
    if (std::fabs(dy) < EPS)
    {
        // Identical points have no course; the angle stays 0 and this separate status tells the
        // caller.
        if (std::fabs(dx) < EPS) return 0x10002007u;
        *pAngle = dx > EPS ? 90.0 : 270.0;
        return NV_OK;
    }
    double a = std::atan(dx / dy);
    // atan covers only -90 to 90 degrees, so the sign of dy picks the half: dx 1000, dy -1000
    // gives -45 + 180 = 135, and dx -1000, dy 1000 gives -45 + 360 = 315.
    if (dy < 0)
        a += 3.141592654;
    else if (a < EPS)
        a += 6.283185308;
    double deg = std::fmod(a * DEG, 360.0);
    if (deg < 0) deg += 360.0;
    *pAngle = deg;
    return NV_OK;
}

NV_STATUS nv_CalcDistance(const POSITION* pFrom, const POSITION* pTo, double course, double* pDistance)
{
    *pDistance = 0.0;
    if (std::fabs(pFrom->lat) > 80.0 || std::fabs(pTo->lat) > 80.0) return NV_BAD_LAT;
    if (std::fabs(pFrom->lon) > 180.0 || std::fabs(pTo->lon) > 180.0) return NV_BAD_LON;
    if (std::fabs(course) > 360.0) return 0x2005u;
    // Within 5 degrees of east or west the cosine is too close to zero to divide by, so the
    // longitude difference is used there. Elsewhere, 1 degree of latitude on course 60 gives 60 /
    // 0.5 = 120 nautical miles. The course must really lead from pFrom to pTo, as just one of the
    // two differences is used.
    if (std::fabs(std::fabs(std::fabs(course) - 180.0) - 90.0) > 5.0)
    {
        *pDistance = std::fabs((pTo->lat - pFrom->lat) * 60.0 / std::cos(course / DEG));
        return NV_OK;
    }
    auto reduce = [](double lon)
    {
        const double r = std::fmod(lon, 360.0);
        return r < 0 ? r + 360.0 : r;
    };
    double dlon = std::fmod(reduce(pTo->lon) - reduce(pFrom->lon), 360.0);
    // Keeps the shorter way round: from 1 to -1 the reduced difference is 359 - 1 = 358, which
    // becomes -2. The last factor below is the cosine of the mean latitude, so 1 degree due east
    // at latitude 60 is 30 miles.
    if (dlon > 180.0)
        dlon -= 360.0;
    else if (dlon < -180.0)
        dlon += 360.0;
    *pDistance = std::fabs(dlon * 60.0 / std::sin(course / DEG) *
                           std::cos((pFrom->lat + pTo->lat) * 0.008726646259972002));
    return NV_OK;
}

double nv_FeetMeters(double value, int direction)
{
    // Direction 1 turns feet into metres, 10 into 3.048; any other value goes the opposite way.
    return direction == 1 ? value * 0.3048000000012192 : value * 3.280839895;
}

double nv_FathomsMeters(double value, int direction)
{
    return direction == 1 ? value * 1.8280867578532185 : value * 0.54701999;
}
