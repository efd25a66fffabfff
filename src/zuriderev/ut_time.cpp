// The chart kit's date and time arithmetic: seconds since 1970 (UTC), broken-down times,
// DDMMYY dates, HHMMSS times and signed HHMMSS offsets.
#include "zuriderev/gp_util.h"
#include <cstdint>

// A day count and two limits that belong together: 99995959 as an HHMMSS offset is 9999 h 59 min
// 59 s, which is 9999 * 3600 + 3599 = 35999999 seconds.
#define UT_SECS_A_DAY 86400
#define UT_TIMEOFS_MAX 99995959
#define UT_TIMEOFS_SECS_MAX 35999999

SINT ut_yearisleap(SINT year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

namespace
{
// Month lengths of one year, private to the computation that needs them.
struct MONTH_DAYS
{
    SINT days[13]; // 1 .. 12
    explicit MONTH_DAYS(bool leap) : days{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}
    {
        days[2] = leap ? 29 : 28;
    }
};
} // namespace

// tm_mon and tm_mday of day yday of the year.
static void prvMonthWalk(SINT yday, bool leap, struct tm* tm)
{
    // The day is zero-based and should lie inside the year. Day 59 of a common year loses 31 and
    // 28 and ends at month 3 with 0 left, so tm_mon is 2 and tm_mday is 1. The bound of 12 keeps
    // the index inside the table.
    const MONTH_DAYS md(leap);
    SINT m = 1;
    while (m < 12 && yday >= md.days[m])
        yday -= md.days[m++];
    tm->tm_mon = m - 1;
    tm->tm_mday = yday + 1;
}

SINT ut_calcsUTCdate(SINT days, struct tm* tm)
{
    // Whole years are taken off until the rest fits in the current one, so 365 days give 1971 with
    // tm_yday 0. The count must not be negative, which ut_gmtime ensures before it calls.
    SINT year = 1970;
    for (;;)
    {
        const SINT len = ut_yearisleap(year) ? 366 : 365;
        if (days < len) break;
        days -= len;
        ++year;
    }
    tm->tm_yday = days;
    prvMonthWalk(days, ut_yearisleap(year) != 0, tm);
    tm->tm_year = year - 1900;
    return UT_OK;
}

// The year counts from 1900, as tm_year does, hence the 1900 added for the leap test.
SINT ut_calcsdate(SINT year, SINT yday, struct tm* tm)
{
    prvMonthWalk(yday, ut_yearisleap(1900 + year) != 0, tm);
    tm->tm_yday = yday;
    tm->tm_year = year;
    return UT_OK;
}

SINT ut_calcstime(SINT secs, struct tm* tm)
{
    // Hours are not wrapped at 24: 90000 seconds give 25:00:00.
    tm->tm_hour = secs / 3600;
    tm->tm_min = (secs % 3600) / 60;
    tm->tm_sec = secs % 60;
    return UT_OK;
}

SINT ut_gmtime(UT_TIME_T secs, struct tm* tm)
{
    // A negative time is refused before tm is touched. On success tm_wday and tm_isdst are still
    // not written, so callers here start from a zeroed struct.
    if (secs < 0) return UT_NEGATIVE;
    (void)ut_calcsUTCdate(secs / UT_SECS_A_DAY, tm);
    tm->tm_hour = (secs % UT_SECS_A_DAY) / 3600;
    tm->tm_min = (secs % 3600) / 60;
    tm->tm_sec = secs % 60;
    return UT_OK;
}

// <0, 0, >0 as a is before, equal to, after b (year, month, day, hour, minute, second).
static SINT prvCompareTm(const struct tm& a, const struct tm& b)
{
    // The most significant field comes first, so the first difference decides. tm_yday and tm_wday
    // stay out because a caller's struct need not have them filled.
    const SINT ka[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const SINT kb[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    for (int i = 0; i < 6; ++i)
        if (ka[i] != kb[i]) return ka[i] < kb[i] ? -1 : 1;
    return 0;
}

SINT ut_tm2gmt(UT_TIME_T* pSecs, const struct tm* tm)
{
    // Bit by bit from 2^30: keep each bit whose trial is not later than the wanted time.
    *pSecs = 0;
    SLONG bit = 1 << 30, trial = bit;
    for (int i = 0; i < 31; ++i)
    {
        struct tm t = {};
        (void)ut_gmtime(trial, &t);
        // This works because ut_gmtime grows with its argument. The 31 trials cover bits 30 to 0,
        // so the result ends as the latest second not after the wanted time, at most 2^31 - 1.
        if (prvCompareTm(t, *tm) <= 0) *pSecs = trial;
        bit >>= 1;
        trial = *pSecs + bit;
    }
    if (*pSecs < 0) return UT_NEGATIVE;
    struct tm back = {};
    (void)ut_gmtime(*pSecs, &back);
    // A time that does not exist shows up here. 31 February makes the search stop at the last
    // second of February, which differs from the request, and a date before 1970 stops at 0.
    return prvCompareTm(back, *tm) == 0 ? UT_OK : UT_NO_SUCH;
}

SINT ut_time2date(UT_TIME_T secs, UT_DATE* pDate, UT_TIME* pTime, SLONG offset)
{
    // The sum is made in 64 bits so that a large offset cannot overflow. Results past INT32_MAX
    // also return UT_NEGATIVE.
    const S64 at = (S64)secs + offset;
    if (at < 0 || at > INT32_MAX) return UT_NEGATIVE;
    struct tm t = {};
    const SINT e = ut_gmtime((UT_TIME_T)at, &t);
    if (e != UT_OK) return e;
    // The century is dropped: 951782400 with offset 0 is 29 February 2000, tm_year 100, and gives
    // date 290200 and time 0.
    const SINT yy = t.tm_year > 99 ? t.tm_year - 100 : t.tm_year;
    *pDate = (UT_DATE)(t.tm_mday * 10000 + (t.tm_mon + 1) * 100 + yy);
    *pTime = (UT_TIME)(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
    return UT_OK;
}

SINT ut_date2time(SLONG offset, UT_DATE date, UT_TIME time, UT_TIME_T* pSecs)
{
    const SINT yy = (SINT)(date % 100);
    struct tm t = {};
    // Two-digit years 00 to 69 mean 2000 to 2069 and 70 to 99 mean 1970 to 1999. tm_hour stays 0,
    // as the hours are added after the search: 010170 with 240000 and offset 0 gives 86400.
    t.tm_year = yy <= 69 ? yy + 100 : yy;
    t.tm_mon = (SINT)(date / 100 % 100) - 1;
    t.tm_mday = (SINT)(date / 10000);
    t.tm_min = (SINT)(time / 100 % 100);
    t.tm_sec = (SINT)(time % 100);
    const SINT e = ut_tm2gmt(pSecs, &t);
    if (e != UT_OK) return e;
    // Hours above 23 simply add their seconds.
    const S64 secs = (S64)*pSecs + (S64)(time / 10000) * 3600 - offset;
    *pSecs = (UT_TIME_T)(secs < INT32_MIN ? INT32_MIN : (secs > INT32_MAX ? INT32_MAX : secs));
    // The clamped value is stored even when the status is UT_NO_SUCH, so callers must check the
    // status.
    return (secs < 0 || secs > INT32_MAX) ? UT_NO_SUCH : UT_OK;
}

SINT ut_yearofuttimet(UT_TIME_T secs, SINT* pYear)
{
    struct tm t = {};
    const SINT e = ut_gmtime(secs, &t);
    if (e != UT_OK) return e;
    *pYear = t.tm_year + 1900;
    return UT_OK;
}

SINT ut_dateisvalid(UT_DATE date)
{
    if (date > 311299) return UT_INVALID;
    const ULONG day = date / 10000, month = date / 100 % 100, yy = date % 100;
    // The month must be checked before it indexes the table below.
    if (month == 0 || month > 12 || day == 0) return UT_INVALID;
    // Division by 4 is enough for these years, since 00 stands for 2000, a leap year.
    const MONTH_DAYS md(yy % 4 == 0);
    return day > (ULONG)md.days[month] ? UT_INVALID : UT_OK;
}

SINT ut_timeisvalid(UT_TIME time)
{
    // The first test bounds the hour only. 126000 passes it and fails on its 60 minutes.
    return (time > 235959 || time / 100 % 100 > 59 || time % 100 > 59) ? UT_INVALID : UT_OK;
}

SINT ut_mkdatetime(UT_DATETIME* pDateTime, UT_DATE date, UT_TIME time)
{
    // Both parts are checked first, so a refused pair leaves *pDateTime as it was.
    if (ut_timeisvalid(time) != UT_OK || ut_dateisvalid(date) != UT_OK) return UT_INVALID;
    pDateTime->Date = date;
    pDateTime->Time = time;
    return UT_OK;
}

UT_TIMEOFS ut_secstotimeofs(SINT secs)
{
    // Out of range gives 0, which looks the same as a true zero offset.
    if (secs < -UT_TIMEOFS_SECS_MAX || secs > UT_TIMEOFS_SECS_MAX) return 0;
    // Division truncates toward zero, so each part carries the sign: -5400 gives -1, -30 and 0,
    // joined as -13000.
    const SINT h = secs / 3600, m = (secs - 3600 * h) / 60, s = secs - 3600 * h - 60 * m;
    return h * 10000 + m * 100 + s;
}

static bool prvOfsInRange(S64 t)
{
    return t >= -UT_TIMEOFS_MAX && t <= UT_TIMEOFS_MAX;
}

SINT ut_timeofstosecs(UT_TIMEOFS t)
{
    if (!prvOfsInRange(t)) return 0;
    // The parts keep the sign here too, so -13000 goes back to -5400.
    return (t / 10000) * 3600 + ((t % 10000) / 100) * 60 + t % 100;
}

UT_TIMEOFS ut_addtimeofs(UT_TIMEOFS a, UT_TIMEOFS b)
{
    if (!prvOfsInRange(a) || !prvOfsInRange(b)) return 0;
    // Adding in seconds carries the minutes properly: 3000 and 4500 are 1800 s and 2700 s,
    // together 11500, where the plain sum would be 7500.
    const S64 sum = (S64)ut_timeofstosecs(a) + ut_timeofstosecs(b);
    if (!prvOfsInRange(sum)) return 0;
    return ut_secstotimeofs((SINT)sum);
}

SINT ut_gettime(UT_DATETIME dt, UT_TIME* p)
{
    *p = dt.Time;
    return UT_OK;
}

SINT ut_getdate(UT_DATETIME dt, UT_DATE* p)
{
    *p = dt.Date;
    return UT_OK;
}

SINT ut_gethour(UT_TIME t, ULONG* p)
{
    *p = t / 10000;
    return UT_OK;
}

SINT ut_getmin(UT_TIME t, ULONG* p)
{
    *p = t % 10000 / 100;
    return UT_OK;
}

SINT ut_getsec(UT_TIME t, ULONG* p)
{
    *p = t % 100;
    return UT_OK;
}

SINT ut_getday(UT_DATE d, ULONG* p)
{
    *p = d / 10000;
    return UT_OK;
}

SINT ut_getmonth(UT_DATE d, ULONG* p)
{
    *p = d % 10000 / 100;
    return UT_OK;
}

SINT ut_getyear(UT_DATE d, ULONG* p)
{
    *p = d % 100;
    return UT_OK;
}

SINT ut_getcompleteyear(UT_DATE d, ULONG* p)
{
    const ULONG yy = d % 100;
    *p = yy > 69 ? 1900 + yy : 2000 + yy;
    return UT_OK;
}
