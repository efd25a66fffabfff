// Time values: plain arithmetic on the two parts; the clock commands go through the one
// command runner as argument vectors, so a server name can never become shell text.
#include "info/astro/g_time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "lsvc/l_utils.h"
#include "lsvc/dd_cmd.h"

// Builds, compares, adds and subtracts times held as whole seconds plus nanoseconds, and moves
// them to and from the system clock. Both parts share one sign, so minus 1.5 seconds is {-1,
// -500000000}, and comparing, subtracting and taking the absolute value rely on that.
const GTIME gGTIME_tZero = {0, 0};
const GTIME gGTIME_tInfinite = {2147483647, 999999999};

namespace
{
constexpr int32_t NS_PER_S = 1000000000;
}

BOOLEAN GTIME_bInitTime(GTIME* pTime, int nMilliseconds)
{
    // Division and remainder both truncate towards zero: 2500 gives {2, 500000000} and -1500 gives
    // {-1, -500000000}.
    pTime->tv_sec = nMilliseconds / 1000;
    pTime->tv_nsec = (nMilliseconds % 1000) * 1000000;
    return TRUE;
}

BOOLEAN GTIME_bMakeTime(GTIME* pTime, int nHours, int nMinutes, int nSeconds, int nMilliseconds)
{
    // Whole seconds inside the milliseconds are carried here: 1 h, 2 min, 3 s and 1500 ms give
    // 3724 s, leaving 500000000 ns for the other part.
    pTime->tv_sec = nSeconds + 60 * nMinutes + 3600 * nHours + nMilliseconds / 1000;
    pTime->tv_nsec = (nMilliseconds % 1000) * 1000000;
    return TRUE;
}

BOOLEAN GTIME_bMakeDate(GTIME* pTime, int nYear, int nMonth, int nDay, BOOLEAN bFromUTC)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. A day
    // past the end of its month rolls into the next one and is not refused.
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    const time_t s = bFromUTC ? timegm(&t) : mktime(&t);
    if (s == (time_t)-1) return FALSE;
    pTime->tv_sec = (int32_t)s;
    pTime->tv_nsec = 0;
    return TRUE;
}

BOOLEAN GTIME_bGetTime(GTIME* pTime)
{
    struct timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return FALSE;
    pTime->tv_sec = (int32_t)ts.tv_sec;
    pTime->tv_nsec = (int32_t)ts.tv_nsec;
    return TRUE;
}

BOOLEAN GTIME_bSetTimeWithNtpServer(const char* pNtpServer)
{
    // A leading '-' would make ntpdate read the name as an option.
    if (!pNtpServer || !*pNtpServer || *pNtpServer == '-')
    {
        log_me("GTIME: refused NTP server name");
        return FALSE;
    }
    log_me("%s", (std::string("sudo ntpdate -s -u ") + pNtpServer).c_str());
    const int status = DD_CMD_nRun({"sudo", "ntpdate", "-s", "-u", pNtpServer});
    log_me("Return value = %d", status);
    return status == 0;
}

BOOLEAN GTIME_bSetTime(GTIME* pTime)
{
    const time_t s = pTime->tv_sec;
    struct tm t;
    char text[32];
    if (!gmtime_r(&s, &t) || !asctime_r(&t, text))
    {
        log_me("Is sudo setup to work with 'date'?");
        return FALSE;
    }
    // asctime_r ends its text with a newline, which must not reach date. The text is UTC, matching
    // -u, and carries whole seconds only.
    text[strcspn(text, "\n")] = '\0';
    const int status = DD_CMD_nRun({"sudo", "date", "-u", "-s", text});
    if (status == 0) return TRUE;
    log_me("Is sudo setup to work with 'date'?");
    return FALSE;
}

int GTIME_nCompareTime(GTIME* pTimeA, GTIME* pTimeB)
{
    // Nanoseconds decide only between equal seconds.
    if (pTimeA->tv_sec != pTimeB->tv_sec) return pTimeA->tv_sec > pTimeB->tv_sec ? 1 : -1;
    if (pTimeA->tv_nsec != pTimeB->tv_nsec) return pTimeA->tv_nsec > pTimeB->tv_nsec ? 1 : -1;
    return 0;
}

BOOLEAN GTIME_bAddTime(GTIME* pTimeA, GTIME* pTimeB, GTIME* pTimeSum)
{
    int32_t sec = pTimeA->tv_sec + pTimeB->tv_sec;
    int32_t nsec = pTimeA->tv_nsec + pTimeB->tv_nsec;
    // 1.7 s plus 2.6 s first gives 3 s and 1300000000 ns, then {4, 300000000}.
    if (nsec >= NS_PER_S)
    {
        nsec -= NS_PER_S;
        ++sec;
    }
    pTimeSum->tv_sec = sec;
    pTimeSum->tv_nsec = nsec;
    return TRUE;
}

BOOLEAN GTIME_bSubTime(GTIME* pTimeA, GTIME* pTimeB, GTIME* pTimeDiff)
{
    // The order of the operands decides which way to borrow: 5.2 - 3.7 goes from {2, -500000000}
    // to {1, 500000000}, while 3.7 - 5.2 goes from {-2, 500000000} to {-1, -500000000}.
    const bool bEarlier = GTIME_nCompareTime(pTimeA, pTimeB) < 0;
    int32_t sec = pTimeA->tv_sec - pTimeB->tv_sec;
    int32_t nsec = pTimeA->tv_nsec - pTimeB->tv_nsec;
    if (!bEarlier && nsec < 0)
    {
        nsec += NS_PER_S;
        --sec;
    }
    else if (bEarlier && nsec > 0)
    {
        nsec -= NS_PER_S;
        ++sec;
    }
    pTimeDiff->tv_sec = sec;
    pTimeDiff->tv_nsec = nsec;
    return TRUE;
}

BOOLEAN GTIME_bAbsTime(GTIME* pTime)
{
    // Negating each part separately is right because a negative value has no positive part.
    if (pTime->tv_sec < 0) pTime->tv_sec = -pTime->tv_sec;
    if (pTime->tv_nsec < 0) pTime->tv_nsec = -pTime->tv_nsec;
    return TRUE;
}
