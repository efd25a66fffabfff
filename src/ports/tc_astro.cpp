// Sun, moon and time: Julian days and sidereal time, low-precision sun and topocentric moon
// positions with their risings and settings, and the principal moon phases from one sine per
// quarter corrected by a stored table.
#include "ports/gp_tc.h"
#include <cmath>
#include <cstdint>

namespace
{
// Computes when the sun or moon crosses an altitude and when the principal moon phases fall, and
// converts between calendar dates, UNIX seconds and Julian days. An event search turns UNIX
// seconds into a Julian day and steps a base through time in 4-hour strides. From each base a
// secant iteration samples the body's altitude, which is built from sidereal time and a
// low-precision position. Moon phases take a separate, integer path: a quarter index k gives an
// approximate time in seconds since 2000, and a table entry for the same k corrects it. The calls
// keep no state between them; results go out through pointers, with a status as the return value.
constexpr double DEG_RAD = 0.01745329251994;
constexpr double RAD_DEG = 57.2957795130823;
constexpr double RAD_HOURS = 3.819718634;
constexpr double HOURS_RAD = 0.2617993878132;
constexpr double HALF_PI = 1.5707963267945;
constexpr double PI_ = 3.141592653589;
constexpr double THREE_HALF_PI = 4.7123889803834995;
constexpr double TWO_PI = 6.283185307178;
constexpr double PER_CENTURY = 2.7378507871321012e-05; // 1 / 36525

// Julian days begin at noon, so the midnight that starts 1 January 1970 ends in .5, while J2000 is
// a noon and a whole number.
constexpr double UNIX_JD = 2440587.5;
constexpr double J2000 = 2451545.0;
constexpr double HORIZON = -0.83;                    // degrees: refraction and the sun's semi-diameter
constexpr double SECANT_START = 0.002;               // days
constexpr double CONVERGED = 0.00017361111111111112; // 15 s in days
constexpr double FAR = 0.5;                          // days from the base
constexpr int SECANT_STEPS = 12;
constexpr int OUTER_STEPS = 200; // 4-hour steps: 33 days
constexpr double FAILED = -1e10;

constexpr S32 MOON_EPOCH = 483638;    // the new moon of 6 January 2000, before correction
constexpr S32 QUARTER = 637861;       // a quarter of the mean synodic month
constexpr S32 EPOCH_1970 = 946684800; // 2000-01-01 in UNIX seconds
constexpr S32 FIRST_DATE = 949363200; // 2000-02-01

double prvFraction(double x)
{
    // Truncation keeps the sign, so -0.25 stays -0.25 rather than becoming 0.75; tc_lst relies on
    // this and adds 24 hours to a negative result.
    return x - std::trunc(x);
}

// The secant iteration toward an altitude from a base b: TRUE with *t at convergence.
bool prvSecant(double b, double target, double lat, double longitude, SINT body, double* t)
{
    double a1 = 0, a2 = 0;
    (void)tc_body_altitude(b, lat, longitude, body, &a1);
    (void)tc_body_altitude(b + SECANT_START, lat, longitude, body, &a2);
    // Dividing by the 0.002-day spacing is multiplying by 500, which makes the rate degrees per
    // day.
    double rate = (a2 - a1) * 500.0;
    double x = b + SECANT_START, at = a2;
    for (int i = 0; i < SECANT_STEPS; ++i)
    {
        // A flat altitude curve has no next step, and the division below needs a rate other than
        // zero.
        if (rate == 0) return false;
        const double dt = -(at - target) / rate;
        // Convergence is judged by the size of the next step, under 15 seconds, and not by the
        // altitude left over. The step is not applied: x is the last point whose altitude was
        // computed. Past this test dt cannot be zero, so the new rate can be divided by it.
        if (std::fabs(dt) < CONVERGED)
        {
            *t = x;
            return true;
        }
        x += dt;
        // A step can run far off where the curve is nearly flat. Giving up half a day from the
        // base leaves the caller to try another base; *t is then unchanged.
        if (std::fabs(x - b) > FAR) return false;
        double next = 0;
        (void)tc_body_altitude(x, lat, longitude, body, &next);
        rate = (next - at) / dt;
        at = next;
    }
    return false;
}

// Tells a rising from a setting by comparing the altitude with that of 5 seconds earlier; equal
// altitudes count as not rising.
BOOL prvRising(double t, double lat, double longitude, SINT body)
{
    double before = 0, now = 0;
    (void)tc_body_altitude(t - 5.0 / 86400.0, lat, longitude, body, &before);
    (void)tc_body_altitude(t, lat, longitude, body, &now);
    return before < now ? TRUE : FALSE;
}

// Wraps the Julian-day search for callers with UNIX seconds and degrees. Dividing the longitude by
// 15 gives hours, and because tc_lst subtracts it, west is positive. The search works on a local
// copy, so *t keeps its value when nothing is found.
ERRORCODE prvEvent(TC_TIME* t, FLOAT lat, FLOAT lon, SINT direction, BOOL* pRising, SINT body)
{
    double jd = UNIX_JD + *t / 86400.0;
    const ERRORCODE st = tc_find_next_body_event(&jd, lat, lon / 15.0, pRising, direction, body);
    if (st != TC_SUCCESS) return st;
    *t = (TC_TIME)((jd - UNIX_JD) * 86400.0);
    return TC_SUCCESS;
}

// Phase time of quarter k (0 .. TC_MOON_QUARTERS - 1).
S32 prvPhase(S32 k)
{
    // k indexes the correction table directly, so callers must keep it within 0 ..
    // TC_MOON_QUARTERS - 1.
    return moon_approximated_phase(k) + moon_phase_correction[k];
}

// A UNIX moment the phase table's unsigned seconds since 2000 can hold.
bool prvIn2000Seconds(TC_TIME t)
{
    // The lower bound is tested first so that the difference is not negative when it is compared
    // with the unsigned limit.
    return t >= EPOCH_1970 && t - EPOCH_1970 <= (TC_TIME)UINT32_MAX;
}

constexpr S32 SECS_A_DAY = 86400;
constexpr SINT LAST_YEAR = 2069; // DDMMYY: 70 .. 99 are 1970 .. 1999

// Days from 1970-01-01 to the first day of a month (month 1 .. 12, any year from 1970).
S64 prvDaysBefore(SINT year, SINT month)
{
    static const SINT s_before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const S64 y = year - 1;
    // Counts the leap years up to the year before, less the 477 up to 1969. For 2000: 499 - 19 + 4
    // - 477 = 7, so 1 January 2000 is day 30 * 365 + 7 = 10957, which times 86400 is EPOCH_1970.
    const S64 leaps = y / 4 - y / 100 + y / 400 - (1969 / 4 - 1969 / 100 + 1969 / 400);
    S64 days = (S64)(year - 1970) * 365 + leaps + s_before[month - 1];
    // The year's own leap day counts only from March on; the leap count above stops at the
    // previous year.
    if (month > 2 && ut_yearisleap(year)) ++days;
    return days;
}

// Quarters before t counted from the epoch, -1 before it.
S32 prvQuarterOf(ULONG t)
{
    return t < (ULONG)MOON_EPOCH ? -1 : (S32)((t - (ULONG)MOON_EPOCH) / (ULONG)QUARTER);
}
} // namespace

// Turns a local DDMMYY date and HHMMSS time into UNIX seconds; offset is local time minus UTC in
// seconds, hence subtracted. A moment before 1970 is still stored in *pSecs but reported as
// UT_NO_SUCH.
SINT tc_date2time(SLONG offset, UT_DATE date, UT_TIME time, TC_TIME* pSecs)
{
    const SINT yy = (SINT)(date % 100), month = (SINT)(date / 100 % 100), day = (SINT)(date / 10000);
    const SINT year = yy <= 69 ? 2000 + yy : 1900 + yy;
    const SINT minute = (SINT)(time / 100 % 100), second = (SINT)(time % 100);
    if (month < 1 || month > 12 || day < 1 || minute > 59 || second > 59) return UT_NO_SUCH;
    // The month's length is the distance between two first days, which brings in leap years:
    // February 2024 gives 60 - 31 = 29. December has to measure to January of the next year.
    const SINT length = (SINT)(prvDaysBefore(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1) -
                               prvDaysBefore(year, month));
    if (day > length) return UT_NO_SUCH;
    const TC_TIME secs = (prvDaysBefore(year, month) + day - 1) * SECS_A_DAY +
                         (TC_TIME)(time / 10000) * 3600 + minute * 60 + second - offset;
    *pSecs = secs;
    return secs < 0 ? UT_NO_SUCH : UT_OK;
}

SINT tc_time2date(TC_TIME secs, UT_DATE* pDate, UT_TIME* pTime, SLONG offset)
{
    const TC_TIME at = secs + offset;
    // Two-digit years cover 1970 to 2069 only, so the local moment must lie from 1970 up to, but
    // not including, 1 January 2070. The test follows the offset because it is the local year that
    // gets written.
    if (at < 0 || at >= prvDaysBefore(LAST_YEAR + 1, 1) * SECS_A_DAY) return UT_NEGATIVE;
    struct tm t = {};
    (void)ut_calcsUTCdate((SINT)(at / SECS_A_DAY), &t);
    (void)ut_calcstime((SINT)(at % SECS_A_DAY), &t);
    // tm_year counts from 1900: 2024 arrives as 124 and becomes 24, while 1999 stays 99.
    const SINT yy = t.tm_year > 99 ? t.tm_year - 100 : t.tm_year;
    *pDate = (UT_DATE)(t.tm_mday * 10000 + (t.tm_mon + 1) * 100 + yy);
    *pTime = (UT_TIME)(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
    return UT_OK;
}

// The inverse of tc_time_t2julian; the cast drops a fraction of a second.
ERRORCODE tc_julian2time_t(double jd, TC_TIME* t)
{
    *t = (TC_TIME)((jd - UNIX_JD) * 86400.0);
    return TC_SUCCESS;
}

ERRORCODE tc_time_t2julian(TC_TIME t, double* jd)
{
    *jd = UNIX_JD + (double)t * 1.1574074074074073e-05;
    return TC_SUCCESS;
}

// Zero counts as positive, so the result is never 0.
SINT tc_sign(double x)
{
    return x < 0 ? -1 : 1;
}

// Returns the angle of the point (x, y) from 0 up to a full turn, taking x first, unlike atan2.
// The origin gives 0.
double tc_atan_circ(double x, double y)
{
    if (x == 0)
    {
        if (y > 0) return HALF_PI;
        if (y < 0) return THREE_HALF_PI;
        return 0;
    }
    double a = std::atan(y / x);
    // atan covers only the right half plane. For (-1, 1) it gives -pi/4, and adding pi makes
    // 3pi/4; for (1, -1) the -pi/4 stays negative and the next line makes it 7pi/4.
    if (x < 0) a += PI_;
    if (a < 0) a += TWO_PI;
    return a;
}

// Altitude in degrees from declination and latitude in degrees and an hour angle in hours.
ERRORCODE tc_altit(double dec, double ha, double lat, double* alt)
{
    const double d = dec * DEG_RAD, h = ha * HOURS_RAD, l = lat * DEG_RAD;
    *alt = std::asin(std::sin(d) * std::sin(l) + std::cos(d) * std::cos(l) * std::cos(h)) * RAD_DEG;
    return TC_SUCCESS;
}

ERRORCODE tc_lst(double jd, double longitude, double* lst)
{
    const double whole = std::floor(jd);
    // Finds the midnight at or before jd, since the sidereal polynomial holds for 0h UT. A day
    // fraction of .2 belongs to the midnight at whole - 0.5, giving ut = 0.7; a fraction of .7 to
    // whole + 0.5, giving ut = 0.2.
    const double J0 = jd - whole < 0.5 ? whole - 0.5 : whole + 0.5;
    const double ut = jd - J0;
    const double T = (J0 - J2000) * PER_CENTURY;
    const double G =
        prvFraction((24110.54841 + 8640184.812866 * T + 0.093104 * T * T - 6.2e-6 * T * T * T) / 86400.0);
    // Sidereal time runs faster than solar time by the factor 1.0027379093. All terms are
    // fractions of a day, and the longitude in hours is subtracted, so it counts positive to the
    // west.
    const double S = prvFraction(G + 1.0027379093 * ut - longitude / 24.0);
    *lst = 24.0 * S;
    if (*lst < 0) *lst += 24.0;
    return TC_SUCCESS;
}

// Gives right ascension in hours and declination in degrees. The angles grow without being reduced
// to one turn, which the periodic sines and cosines allow.
ERRORCODE tc_lpsun(double jd, double* ra, double* dec)
{
    const double n = jd - J2000;
    const double g = (357.528 + 0.9856003 * n) * DEG_RAD;
    const double lambda = (280.46 + 0.9856474 * n + 1.915 * std::sin(g) + 0.02 * std::sin(2 * g)) * DEG_RAD;
    const double epsilon = (23.439 - 4e-7 * n) * DEG_RAD;
    const double x = std::cos(lambda), y = std::cos(epsilon) * std::sin(lambda),
                 z = std::sin(epsilon) * std::sin(lambda);
    *ra = tc_atan_circ(x, y) * RAD_HOURS;
    *dec = std::asin(z) * RAD_DEG;
    return TC_SUCCESS;
}

// Gives the moon as seen from the observer's place, not from the earth's centre; this is why it
// needs the latitude in degrees and the local sidereal time in hours.
ERRORCODE tc_lpmoon(double jd, double lat, double lst, double* ra, double* dec)
{
    const double T = (jd - J2000) * PER_CENTURY;
    auto s = [](double deg) { return std::sin(deg * DEG_RAD); };
    auto c = [](double deg) { return std::cos(deg * DEG_RAD); };
    const double lambda =
        (218.32 + 481267.883 * T + 6.29 * s(134.9 + 477198.85 * T) - 1.27 * s(259.2 - 413335.38 * T) +
         0.66 * s(235.7 + 890534.23 * T) + 0.21 * s(269.9 + 954397.7 * T) - 0.19 * s(357.5 + 35999.05 * T) -
         0.11 * s(186.6 + 966404.05 * T)) *
        DEG_RAD;
    const double beta = (5.13 * s(93.3 + 483202.03 * T) + 0.28 * s(228.2 + 960400.87 * T) -
                         0.28 * s(318.3 + 6003.18 * T) - 0.17 * s(217.6 - 407332.2 * T)) *
                        DEG_RAD;
    const double parallax = (0.9508 + 0.0518 * c(134.9 + 477198.85 * T) + 0.0095 * c(259.2 - 413335.38 * T) +
                             0.0078 * c(235.7 + 890534.23 * T) + 0.0028 * c(269.9 + 954397.7 * T)) *
                            DEG_RAD;
    // Distance in earth radii: the mean parallax of 0.9508 degrees gives about 60.3.
    const double r = 1.0 / std::sin(parallax);
    const double l = std::cos(beta) * std::cos(lambda);
    // Turns ecliptic into equatorial axes with a fixed obliquity; 0.9175 and 0.3978 are its cosine
    // and sine.
    const double m = 0.9175 * std::cos(beta) * std::sin(lambda) - 0.3978 * std::sin(beta);
    const double n = 0.3978 * std::cos(beta) * std::sin(lambda) + 0.9175 * std::sin(beta);
    const double phi = lat * DEG_RAD, theta = lst * HOURS_RAD;
    // Subtracts the observer's place on a sphere of radius 1, with the sidereal time as its right
    // ascension. The vector must then be scaled to length 1 again, or asin(z) would not give the
    // declination.
    double x = r * l - std::cos(phi) * std::cos(theta);
    double y = r * m - std::cos(phi) * std::sin(theta);
    double z = r * n - std::sin(phi);
    const double norm = std::sqrt(x * x + y * y + z * z);
    x /= norm;
    y /= norm;
    z /= norm;
    *ra = tc_atan_circ(x, y) * RAD_HOURS;
    *dec = std::asin(z) * RAD_DEG;
    return TC_SUCCESS;
}

ERRORCODE tc_body_altitude(double jd, double lat, double longitude, SINT body, double* alt)
{
    double lst = 0, ra = 0, dec = 0;
    (void)tc_lst(jd, longitude, &lst);
    // Body 1 is the sun and every other value the moon. The sidereal time has to be computed
    // first, as the moon's position depends on it.
    if (body == 1)
        (void)tc_lpsun(jd, &ra, &dec);
    else
        (void)tc_lpmoon(jd, lat, lst, &ra, &dec);
    const double H = (lst - ra) * HOURS_RAD, d = dec * DEG_RAD, l = lat * DEG_RAD;
    *alt = std::asin(std::cos(d) * std::cos(l) * std::cos(H) + std::sin(l) * std::sin(d)) * RAD_DEG;
    return TC_SUCCESS;
}

ERRORCODE tc_find_next_body_event(double* jd, double lat, double longitude, BOOL* pRising, SINT direction,
                                  SINT body)
{
    if (direction != 1 && direction != -1) return TC_ERR_SEARCH;
    // Starting one minute along the search direction lets a caller pass in the event just found
    // and get the following one.
    const double jd0 = *jd + direction / 1440.0;
    *jd = jd0;
    double a0 = 0;
    (void)tc_body_altitude(jd0, lat, longitude, body, &a0);
    bool below = a0 < HORIZON;
    // Forward, a body below the horizon must rise next; backward, a body below must last have set,
    // so the expected kind flips. The loop accepts only a crossing whose rising flag equals this
    // value.
    if (direction == -1) below = !below;
    double b = jd0;
    for (int step = 0; step < OUTER_STEPS; ++step)
    {
        double t = 0;
        const bool bConverged = prvSecant(b, HORIZON, lat, longitude, body, &t);
        // The base moves on whether or not the secant converged, so a day without a crossing, as
        // near the poles, is simply stepped over.
        b += direction / 6.0;
        if (!bConverged)
        {
            *jd = FAILED;
            continue;
        }
        *jd = t;
        const BOOL rising = prvRising(t, lat, longitude, body);
        // The secant may land on a crossing on the wrong side of the start; such a hit is dropped
        // and the search goes on from the next base.
        const bool after = direction == 1 ? t > jd0 : t < jd0;
        if (t >= 0 && after && (rising != FALSE) == below)
        {
            *pRising = rising;
            return TC_SUCCESS;
        }
    }
    *jd = FAILED;
    return TC_ERR_SEARCH;
}

ERRORCODE tc_next_sun_event(TC_TIME* t, FLOAT lat, FLOAT lon, SINT direction, BOOL* pRising)
{
    return prvEvent(t, lat, lon, direction, pRising, 1);
}

ERRORCODE tc_next_moon_event(TC_TIME* t, FLOAT lat, FLOAT lon, SINT direction, BOOL* pRising)
{
    return prvEvent(t, lat, lon, direction, pRising, 2);
}

// Makes one secant attempt from the guess for a freely chosen altitude in degrees, such as -6 for
// civil twilight. The crossing found can lie before or after the guess, up to half a day away;
// longitude is in hours.
ERRORCODE tc_jd_sun_alt(double alt, double jdGuess, double lat, double longitude, BOOL* pRising, SINT body,
                        double* jd)
{
    double t = 0;
    if (!prvSecant(jdGuess, alt, lat, longitude, body, &t))
    {
        *jd = FAILED;
        return TC_ERR_CROSSING;
    }
    *jd = t;
    *pRising = prvRising(t, lat, longitude, body);
    return TC_SUCCESS;
}

ERRORCODE tc_flmoon(SINT n, SINT kind, double* jd)
{
    // Kinds 0 to 3 are new moon, first quarter, full moon and last quarter, so k counts lunations
    // in quarter steps: n = 10 with kind 2 gives 10.5. With k = 0 the series starts at the new
    // moon of 1 January 1900.
    const double k = n + kind / 4.0;
    const double T = k * 0.0008085054776246109;
    const double T2 = T * T, T3 = T2 * T;
    auto s = [](double deg) { return std::sin(deg * DEG_RAD); };
    double J = 2415020.75933 + 29.53058868 * k + 0.0001178 * T2 - 1.55e-7 * T3 +
               0.00033 * s(166.56 + 132.87 * T - 0.009173 * T2);
    const double M = 359.2242 + 29.10535608 * k - 3.33e-5 * T2 - 3.47e-6 * T3;
    const double Mp = 306.0253 + 385.81691806 * k + 0.0107306 * T2 + 1.236e-5 * T3;
    const double F = 21.2964 + 390.67050646 * k - 0.0016528 * T2 - 2.39e-6 * T3;
    if (kind == 0 || kind == 2)
        J += (0.1734 - 0.000393 * T) * s(M) + 0.0021 * s(2 * M) - 0.4068 * s(Mp) + 0.0161 * s(2 * Mp) -
             0.0004 * s(3 * Mp) + 0.0104 * s(2 * F) - 0.0051 * s(M + Mp) - 0.0074 * s(M - Mp) +
             0.0004 * s(2 * F + M) - 0.0004 * s(2 * F - M) - 0.0006 * s(2 * F + Mp) + 0.0010 * s(2 * F - Mp) +
             0.0005 * s(M + 2 * Mp);
    else
    {
        J += (0.1721 - 0.0004 * T) * s(M) + 0.0021 * s(2 * M) - 0.6280 * s(Mp) + 0.0089 * s(2 * Mp) -
             0.0004 * s(3 * Mp) + 0.0079 * s(2 * F) - 0.0119 * s(M + Mp) - 0.0047 * s(M - Mp) +
             0.0003 * s(2 * F + M) - 0.0004 * s(2 * F - M) - 0.0006 * s(2 * F + Mp) + 0.0021 * s(2 * F - Mp) +
             0.0003 * s(M + 2 * Mp) + 0.0004 * s(M - 2 * Mp) - 0.0003 * s(2 * M + Mp);
        const double w = 0.0028 - 0.0004 * std::cos(M * DEG_RAD) + 0.0003 * std::cos(Mp * DEG_RAD);
        // The two quarters share their periodic terms and differ in the sign of this extra shift:
        // later for the first quarter, earlier for the last.
        J += kind == 1 ? w : -w;
    }
    *jd = J;
    return TC_SUCCESS;
}

// ---- principal moon phases ------------------------------------------------------------------

S32 moon_approximated_phase(SINT k)
{
    // The integer steps and the rounding matter: the correction table is added to exactly this
    // result, so a change here shifts the final phase times. The wave is rounded before the factor
    // 24, so it moves the time in steps of 24 seconds.
    const fixed angle = fixed_add(36694, fixed_multiply_int(17559, k));
    const S32 wave = round_fixed_to_int(fixed_multiply(0x7466C8B, fixed_positive_sin(angle)));
    return MOON_EPOCH + QUARTER * k - 24 * wave;
}

ERRORCODE next_moon_phase(ULONG t2000, ULONG* pTime, SINT* pKind)
{
    S32 k = prvQuarterOf(t2000);
    // The quarter index comes from the mean month, and the true phase may lie on either side of
    // it, so the scan starts one quarter early. For t2000 = 2000000 the index is 2 and the scan
    // starts at 1.
    k = k < 0 ? 0 : (k != 0 ? k - 1 : 0);
    for (; k < TC_MOON_QUARTERS; ++k)
    {
        const S32 T = prvPhase(k);
        if (T >= 0 && (ULONG)T > t2000)
        {
            *pTime = (ULONG)T;
            *pKind = k % 4;
            return TC_SUCCESS;
        }
    }
    return TC_WARN_DATE_RANGE;
}

ERRORCODE previous_moon_phase(ULONG t2000, ULONG* pTime, SINT* pKind)
{
    const S32 q = prvQuarterOf(t2000);
    // Starts two quarters late and walks down to the first phase strictly before t, for the same
    // reason as the early start in next_moon_phase.
    S32 k = q < 0 ? 2 : q + 2;
    if (k > TC_MOON_QUARTERS - 1)
    {
        // Beyond the last phase the one before t may lie past the table.
        if ((S64)t2000 > prvPhase(TC_MOON_QUARTERS - 1)) return TC_WARN_DATE_RANGE;
        k = TC_MOON_QUARTERS - 1;
    }
    for (; k >= 0; --k)
    {
        const S32 T = prvPhase(k);
        if (T >= 0 && (ULONG)T < t2000)
        {
            *pTime = (ULONG)T;
            *pKind = k % 4;
            return TC_SUCCESS;
        }
    }
    return TC_WARN_DATE_RANGE;
}

ERRORCODE moon_phase_fraction(ULONG t2000, fixed* pFraction)
{
    S32 k = prvQuarterOf(t2000) - 2;
    // Times less than two mean quarters after MOON_EPOCH, that is below 1759360 seconds, have no
    // starting phase two quarters back.
    if (k < 0) return TC_WARN_DATE_RANGE;
    S32 P = prvPhase(k);
    for (;;)
    {
        if (k >= TC_MOON_QUARTERS) return TC_WARN_DATE_RANGE;
        const S32 T = prvPhase(k);
        // On the first pass T equals P, as both come from the same k, so the pair is not yet an
        // interval. Later passes hold consecutive phases, with P belonging to k - 1.
        if ((ULONG)T >= t2000 && T != P)
        {
            // Whole quarters up to P plus the elapsed share of the current one: halfway between
            // phases 5 and 6 this is 5.5. The whole part keeps counting from quarter 0 and is not
            // reduced to one lunation.
            const fixed quarters =
                fixed_add(int_to_fixed(k - 1), fixed_long_ratio(t2000 - (ULONG)P, (U32)(T - P)));
            *pFraction = fixed_scale(quarters, 4);
            return TC_SUCCESS;
        }
        P = T;
        ++k;
    }
}

ERRORCODE TC_next_moon_phase(TC_TIME t, TC_TIME* pTime, SINT* pKind)
{
    if (!prvIn2000Seconds(t)) return TC_WARN_DATE_RANGE;
    ULONG when = 0;
    const ERRORCODE st = next_moon_phase((ULONG)(t - EPOCH_1970), &when, pKind);
    // Moves the result back to UNIX seconds; *pTime is left alone when the table has no answer.
    if (st == TC_SUCCESS) *pTime = (TC_TIME)when + EPOCH_1970;
    return st;
}

ERRORCODE TC_previous_moon_phase(TC_TIME t, TC_TIME* pTime, SINT* pKind)
{
    if (!prvIn2000Seconds(t)) return TC_WARN_DATE_RANGE;
    ULONG when = 0;
    const ERRORCODE st = previous_moon_phase((ULONG)(t - EPOCH_1970), &when, pKind);
    if (st == TC_SUCCESS) *pTime = (TC_TIME)when + EPOCH_1970;
    return st;
}

ERRORCODE TC_moon_phase_fraction(TC_TIME t, fixed* pFraction)
{
    if (!prvIn2000Seconds(t)) return TC_WARN_DATE_RANGE;
    return moon_phase_fraction((ULONG)(t - EPOCH_1970), pFraction);
}

// Takes and returns local time through pWhen: offset is subtracted on the way in and added on the
// way out. *pKind is written only on success.
ERRORCODE tc_GetNextPrevMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind, SINT direction)
{
    if (direction != 1 && direction != -1) return TC_ERR_SEARCH;
    UT_DATE date = 0;
    UT_TIME time = 0;
    (void)ut_getdate(*pWhen, &date);
    (void)ut_gettime(*pWhen, &time);
    TC_TIME midnight = 0, t = 0;
    // This midnight ignores the offset and serves only to check the local calendar date against 1
    // February 2000.
    if (tc_date2time(0, date, 0, &midnight) != UT_OK) return TC_ERR_DATE;
    if (midnight < FIRST_DATE) return TC_WARN_DATE_RANGE;
    if (tc_date2time(offset, date, time, &t) != UT_OK) return TC_ERR_DATE;
    TC_TIME phase = 0;
    SINT kind = 0;
    const ERRORCODE st =
        direction == 1 ? TC_next_moon_phase(t, &phase, &kind) : TC_previous_moon_phase(t, &phase, &kind);
    if (st != TC_SUCCESS) return st;
    UT_DATE pd = 0;
    UT_TIME pt = 0;
    if (tc_time2date(phase, &pd, &pt, offset) != UT_OK) return TC_ERR_DATE;
    if (ut_mkdatetime(pWhen, pd, pt) != UT_OK) return TC_ERR_DATE;
    *pKind = kind;
    return TC_SUCCESS;
}

ERRORCODE tc_GetPrevMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind)
{
    return tc_GetNextPrevMoonPhase(offset, pWhen, pKind, -1);
}

ERRORCODE tc_GetNextMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind)
{
    return tc_GetNextPrevMoonPhase(offset, pWhen, pKind, 1);
}
