// Seconds-and-nanoseconds time values, with the calls that read and set the system clock.
#pragma once
#include <cstdint>
#include "lsvc/l_types.h"

// The layout of a POSIX timespec on the unit: two signed 32-bit parts.
struct GTIME
{
    int32_t tv_sec;
    int32_t tv_nsec;
};

extern const GTIME gGTIME_tZero;     // {0, 0}
extern const GTIME gGTIME_tInfinite; // {2147483647, 999999999}

// Milliseconds into a value (truncating, so a negative count gives two negative parts).
BOOLEAN GTIME_bInitTime(GTIME* pTime, int nMilliseconds);
BOOLEAN GTIME_bMakeTime(GTIME* pTime, int nHours, int nMinutes, int nSeconds, int nMilliseconds);
// 00:00:00 of the date, as UTC (bFromUTC) or local time; FALSE and *pTime unchanged when the
// calendar conversion fails.
BOOLEAN GTIME_bMakeDate(GTIME* pTime, int nYear, int nMonth, int nDay, BOOLEAN bFromUTC);
// The real-time clock into *pTime.
BOOLEAN GTIME_bGetTime(GTIME* pTime);
// Set the system clock from an NTP server, or to *pTime (UTC); through the command runner,
// as argument vectors. TRUE when the command exits 0.
BOOLEAN GTIME_bSetTimeWithNtpServer(const char* pNtpServer);
BOOLEAN GTIME_bSetTime(GTIME* pTime);
// 1 when A is later than B, -1 when earlier, 0 when equal.
int GTIME_nCompareTime(GTIME* pTimeA, GTIME* pTimeB);
BOOLEAN GTIME_bAddTime(GTIME* pTimeA, GTIME* pTimeB, GTIME* pTimeSum);
// A - B with both parts of one sign.
BOOLEAN GTIME_bSubTime(GTIME* pTimeA, GTIME* pTimeB, GTIME* pTimeDiff);
BOOLEAN GTIME_bAbsTime(GTIME* pTime);
