// The chart kit's string, number-format, date and time helpers. Plain functions without
// shared state: each date computation keeps its month lengths to itself, so any thread may
// call them. They differ from the standard functions of similar names as noted.
#pragma once
#include "zuriderev/gp_types.h"
#include <ctime>

// DDMMYY: 10 December 2026 is 101226.
typedef ULONG UT_DATE;
// HHMMSS: 13:05:09 is 130509.
typedef ULONG UT_TIME;
// Signed HHMMSS with up to four hour digits (-99 995 959 .. 99 995 959); each part carries the sign.
typedef SLONG UT_TIMEOFS;
// Seconds since 1970-01-01 00:00:00 UTC; 0 .. 2 147 483 647 valid.
typedef SLONG UT_TIME_T;
typedef struct ut_datetime_tag
{
    UT_DATE Date;
    UT_TIME Time;
} UT_DATETIME;

// Date statuses.
#define UT_OK 0
#define UT_INVALID 1   // invalid date or time
#define UT_UNSETTLED 2 // the search of ut_tm2gmt did not settle
#define UT_NO_SUCH 3   // the time does not exist, or a conversion gives a negative count
#define UT_NEGATIVE 4  // a negative seconds count was given

// ---- Strings (8-bit; the caller provides room and terminated sources) ----
char* ut_strcpy(char* dst, const char* src);
char* ut_strcat(char* dst, const char* src);
// At most n characters, then always a NUL (up to n + 1 bytes); never pads; nothing for n <= 0.
char* ut_strncpy(char* dst, const char* src, SINT n);
// Appends at most n characters and a NUL; nothing for n <= 0.
char* ut_strncat(char* dst, const char* src, SINT n);
SINT ut_strlen(const char* s);
// Difference of the first differing bytes taken as signed 8-bit values (0xE9 sorts before 'A').
SINT ut_strcmp(const char* a, const char* b);
// As ut_strcmp with ASCII A-Z folded to a-z on both sides.
SINT ut_stricmp(const char* a, const char* b);
// As ut_stricmp over at most n characters; 0 for n < 1.
SINT ut_strnicmp(const char* a, const char* b, SINT n);
// Base 10 ("-" and the magnitude for a negative value), 2 or 16 (the 32 bits unsigned, lower
// case); returns buf, or NULL writing nothing for any other base.
char* ut_itoa(SINT value, char* buf, SINT base);
// One fixed-point conversion "%PW.D" (padding byte P, width W - '0', D decimals) of value,
// after the characters of fmt before the "%"; whatever follows D is ignored. Returns the
// characters written (NUL not counted), or 0 for a format without a conversion, a malformed
// conversion or an infinite or not-a-number value (dst then unterminated).
// Example: "% 3.1f" of 999.95 gives "1000.0".
SINT ut_sprintf(char* dst, const char* fmt, DOUBLE value);

// ---- Dates and times ----
SINT ut_gmtime(UT_TIME_T secs, struct tm* tm);
SINT ut_tm2gmt(UT_TIME_T* pSecs, const struct tm* tm);
SINT ut_time2date(UT_TIME_T secs, UT_DATE* pDate, UT_TIME* pTime, SLONG offset);
SINT ut_date2time(SLONG offset, UT_DATE date, UT_TIME time, UT_TIME_T* pSecs);
SINT ut_calcsUTCdate(SINT days, struct tm* tm);
SINT ut_calcsdate(SINT year, SINT yday, struct tm* tm);
SINT ut_calcstime(SINT secs, struct tm* tm);
SINT ut_yearofuttimet(UT_TIME_T secs, SINT* pYear);
SINT ut_yearisleap(SINT year);
SINT ut_dateisvalid(UT_DATE date);
SINT ut_timeisvalid(UT_TIME time);
SINT ut_mkdatetime(UT_DATETIME* pDateTime, UT_DATE date, UT_TIME time);
UT_TIMEOFS ut_secstotimeofs(SINT secs);
SINT ut_timeofstosecs(UT_TIMEOFS t);
UT_TIMEOFS ut_addtimeofs(UT_TIMEOFS a, UT_TIMEOFS b);
SINT ut_gettime(UT_DATETIME dt, UT_TIME* p);
SINT ut_getdate(UT_DATETIME dt, UT_DATE* p);
SINT ut_gethour(UT_TIME t, ULONG* p);
SINT ut_getmin(UT_TIME t, ULONG* p);
SINT ut_getsec(UT_TIME t, ULONG* p);
SINT ut_getday(UT_DATE d, ULONG* p);
SINT ut_getmonth(UT_DATE d, ULONG* p);
SINT ut_getyear(UT_DATE d, ULONG* p);
SINT ut_getcompleteyear(UT_DATE d, ULONG* p);
