// The chart kit's string, number-format, date and time helpers.
#include "zuriderev/gp_util.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>

// Runs the kit's string, number-format and time helpers mostly over tables of inputs and expected
// results, including where they differ from their C library counterparts. Times pass between three
// forms: seconds since 1970, struct tm, and decimal-packed numbers with the date as ddmmyy and the
// time as hhmmss, so 10170 is 1 January 1970. Outputs are often preset to a value no correct
// result has, which exposes a missing write.
TEST(KitSprintf, Cases)
{
    struct
    {
        const char* fmt;
        double value;
        // Halves round away from zero, so 2.25 gives 2.3 where C's printf gives 2.2. Zero padding
        // goes in front of the sign (00-1.5), and text after the conversion is dropped.
        const char* want;
    } cases[] = {
        {"% 3.1f", 2.25, "2.3"},
        {"% 3.1f", 0.04, "0.0"},
        {"% 3.1f", -0.04, "-0.0"},
        {"% 3.1f", 7, "7.0"},
        {"% 3.1f", 999.95, "1000.0"},
        {"% 4.2f", 1.5, "1.50"},
        {"% 4.2f", -1.5, "-1.50"},
        {"% 4.2f", 0.5, "0.50"},
        {"%06.1f", -1.5, "00-1.5"},
        {"% 6.1f", -1.5, "  -1.5"},
        {"d=% 3.1fm", 12.34, "d=12.3"},
        {"% 1.0f", 0.5, "1"},
        {"% 1.0f", 99999999.6, "100000000"},
        {"% 1.1f", 0.05, "0.1"},
        {"% 9.3f", 1.25, "    1.250"},
    };
    for (auto& c : cases)
    {
        char out[64];
        // Filled so that the terminating NUL has to come from ut_sprintf itself.
        std::memset(out, 'x', sizeof out);
        const SINT n = ut_sprintf(out, c.fmt, c.value);
        EXPECT_STREQ(out, c.want) << c.fmt << " " << c.value;
        EXPECT_EQ(n, (SINT)std::strlen(c.want)) << c.fmt << " " << c.value;
    }
}

TEST(KitSprintf, Refusals)
{
    struct
    {
        const char* fmt;
        double value;
        // Text ahead of the conversion is already copied when the refusal comes.
        const char* prefix;
    } cases[] = {
        {"no conversion", 1, "no conversion"},
        {"v=% 3,1f", 1, "v="},
        {"% 3.xf", 1, ""},
        {"% 3.1f", std::numeric_limits<double>::infinity(), ""},
        {"% 3.1f", std::nan(""), ""},
        {"%", 1, ""},
        {"% ", 1, ""},
    };
    for (auto& c : cases)
    {
        char out[64];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(ut_sprintf(out, c.fmt, c.value), 0) << c.fmt;
        const size_t n = std::strlen(c.prefix);
        // Built with an explicit length, because a refused call leaves no NUL to stop at.
        EXPECT_EQ(std::string(out, n), c.prefix) << c.fmt;
        EXPECT_EQ(out[n], 'x') << "left unterminated: " << c.fmt;
    }
}

TEST(KitStrings, Itoa)
{
    char buf[40];
    // Written as a difference because 2147483648 does not fit an int; the value has no positive
    // counterpart to convert.
    EXPECT_STREQ(ut_itoa(-2147483647 - 1, buf, 10), "-2147483648");
    // Base 10 alone shows a sign here; bases 16 and 2 print the 32-bit two's complement pattern.
    EXPECT_STREQ(ut_itoa(-1, buf, 16), "ffffffff");
    EXPECT_STREQ(ut_itoa(0, buf, 10), "0");
    EXPECT_STREQ(ut_itoa(5, buf, 2), "101");
    EXPECT_STREQ(ut_itoa(-2, buf, 2), "11111111111111111111111111111110");
    std::strcpy(buf, "keep");
    // An unsupported base returns null and leaves the buffer as it was.
    EXPECT_EQ(ut_itoa(8, buf, 8), nullptr);
    EXPECT_STREQ(buf, "keep");
}

TEST(KitStrings, CompareCopyAppend)
{
    // As a signed byte \xE9 is -23 and sorts before 'e'; the standard strcmp compares unsigned and
    // would put it after.
    EXPECT_LT(ut_strcmp("\xE9t\xE9", "ete"), 0) << "bytes compare signed";
    EXPECT_EQ(ut_strcmp("abc", "abc"), 0);
    EXPECT_EQ(ut_stricmp("ABC", "abd"), -1);
    EXPECT_EQ(ut_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_NE(ut_strnicmp("ABCx", "abcy", 4), 0);
    EXPECT_EQ(ut_strnicmp("a", "b", 0), 0);

    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    ut_strncpy(buf, "sextet", 3);
    // Unlike the standard strncpy a NUL is added, so a count of 3 writes 4 bytes; the fifth must
    // still be 'x'.
    EXPECT_EQ(std::string(buf, 5), std::string("sex\0x", 5)) << "three characters and a NUL";
    std::memset(buf, 'x', sizeof buf);
    ut_strncpy(buf, "sextet", 0);
    // A count of 0 writes nothing, not even the NUL.
    EXPECT_EQ(buf[0], 'x');
    ut_strcpy(buf, "ab");
    ut_strcat(buf, "cd");
    ut_strncat(buf, "efgh", 2);
    // A negative count appends nothing.
    ut_strncat(buf, "zz", -1);
    EXPECT_STREQ(buf, "abcdef");
    EXPECT_EQ(ut_strlen(buf), 6);
}

TEST(KitTime, Gmtime)
{
    struct
    {
        UT_TIME_T secs;
        // As in struct tm, years count from 1900 and mon and yday from 0: 29 February 2000 is 100,
        // 1, 29 with yday 31 + 28 = 59.
        int year, mon, mday, hour, min, sec, yday;
    } cases[] = {
        {0, 70, 0, 1, 0, 0, 0, 0},
        {951782400, 100, 1, 29, 0, 0, 0, 59},
        {2147483647, 138, 0, 19, 3, 14, 7, 18},
        {1798761599, 126, 11, 31, 23, 59, 59, 364},
    };
    for (auto& c : cases)
    {
        struct tm t = {};
        ASSERT_EQ(ut_gmtime(c.secs, &t), 0);
        EXPECT_EQ(t.tm_year, c.year) << c.secs;
        EXPECT_EQ(t.tm_mon, c.mon) << c.secs;
        EXPECT_EQ(t.tm_mday, c.mday) << c.secs;
        EXPECT_EQ(t.tm_hour, c.hour) << c.secs;
        EXPECT_EQ(t.tm_min, c.min) << c.secs;
        EXPECT_EQ(t.tm_sec, c.sec) << c.secs;
        EXPECT_EQ(t.tm_yday, c.yday) << c.secs;
        UT_TIME_T back = -1;
        // Converts back, so both directions must agree.
        EXPECT_EQ(ut_tm2gmt(&back, &t), 0);
        EXPECT_EQ(back, c.secs);
    }
    struct tm t = {};
    EXPECT_EQ(ut_gmtime(-1, &t), UT_NEGATIVE);
    SINT year = 0;
    EXPECT_EQ(ut_yearofuttimet(951782400, &year), 0);
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(ut_yearofuttimet(-5, &year), UT_NEGATIVE);
    t = {};
    t.tm_year = 126, t.tm_mon = 1, t.tm_mday = 31;
    UT_TIME_T s;
    // Refused, where the standard mktime would carry the surplus days into March.
    EXPECT_EQ(ut_tm2gmt(&s, &t), UT_NO_SUCH) << "31 February";
    t.tm_year = 60, t.tm_mon = 0, t.tm_mday = 1;
    EXPECT_EQ(ut_tm2gmt(&s, &t), UT_NO_SUCH) << "before 1970";
}

TEST(KitTime, PackedDatesAndTimes)
{
    UT_DATE d = 1;
    UT_TIME t = 1;
    EXPECT_EQ(ut_time2date(0, &d, &t, 0), 0);
    EXPECT_EQ(d, 10170u);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(ut_time2date(1798761599, &d, &t, 0), 0);
    EXPECT_EQ(d, 311226u);
    EXPECT_EQ(t, 235959u);
    EXPECT_EQ(ut_time2date(1798761599, &d, &t, 1), 0) << "the offset is added";
    // One second past 23:59:59 on 31 December 2026 rolls over to 1 January 2027.
    EXPECT_EQ(d, 10127u);
    EXPECT_EQ(ut_time2date(0, &d, &t, -1), UT_NEGATIVE);

    struct
    {
        // Subtracted here, the reverse of ut_time2date: 01:30:05 is 5405 s, and an offset of -3600
        // makes it 9005.
        SLONG offset;
        UT_DATE date;
        UT_TIME time;
        SINT status;
        UT_TIME_T secs;
    } cases[] = {
        {0, 290200, 0, 0, 951782400},        {0, 300299, 0, UT_NO_SUCH, 0},
        {3600, 10170, 0, UT_NO_SUCH, -3600}, {0, 10170, 250000, 0, 90000}, // hours above 23 add their seconds
        {-3600, 10170, 13005, 0, 9005},
    };
    for (auto& c : cases)
    {
        UT_TIME_T s = -7;
        EXPECT_EQ(ut_date2time(c.offset, c.date, c.time, &s), c.status) << c.date;
        // A refused call's output is checked just in the row with -3600, where the negative result
        // is still stored.
        if (c.status == 0 || c.secs < 0)
        {
            EXPECT_EQ(s, c.secs) << c.date;
        }
    }
}

TEST(KitTime, Validity)
{
    struct
    {
        ULONG v;
        // 0 means valid and 1 invalid, the return values of the two functions; -1 skips that check
        // for the row.
        SINT date, time;
    } cases[] = {
        {290201, 1, -1}, {290200, 0, -1}, {311299, 0, -1}, {311300, 1, -1}, {10001, 1, -1},
        {310470, 1, -1}, {235959, -1, 0}, {240000, -1, 1}, {126000, -1, 1}, {125960, -1, 1},
    };
    for (auto& c : cases)
    {
        if (c.date >= 0)
        {
            EXPECT_EQ(ut_dateisvalid(c.v), c.date) << c.v;
        }
        if (c.time >= 0)
        {
            EXPECT_EQ(ut_timeisvalid(c.v), c.time) << c.v;
        }
    }
    UT_DATETIME dt = {1, 2};
    EXPECT_EQ(ut_mkdatetime(&dt, 290201, 120000), 1);
    // A bad date leaves the earlier contents in place.
    EXPECT_EQ(dt.Date, 1u);
    EXPECT_EQ(ut_mkdatetime(&dt, 101226, 130509), 0);
    UT_TIME tt;
    ULONG v;
    ut_gettime(dt, &tt);
    EXPECT_EQ(tt, 130509u);
    ut_getmin(tt, &v);
    EXPECT_EQ(v, 5u);
    ut_getmonth(dt.Date, &v);
    EXPECT_EQ(v, 12u);
    // Two-digit years split at 70: 69 becomes 2069 and 70 becomes 1970.
    ut_getcompleteyear(10169, &v);
    EXPECT_EQ(v, 2069u);
    ut_getcompleteyear(10170, &v);
    EXPECT_EQ(v, 1970u);
    EXPECT_EQ(ut_yearisleap(2000), 1);
    EXPECT_EQ(ut_yearisleap(1900), 0);
}

TEST(KitTime, Offsets)
{
    EXPECT_EQ(ut_secstotimeofs(3661), 10101);
    EXPECT_EQ(ut_secstotimeofs(-3661), -10101);
    // 10000 hours no longer fit the four hour digits, so the result is 0; one second less is
    // 9999:59:59.
    EXPECT_EQ(ut_secstotimeofs(36000000), 0);
    EXPECT_EQ(ut_secstotimeofs(35999999), 99995959);
    EXPECT_EQ(ut_timeofstosecs(10101), 3661);
    EXPECT_EQ(ut_timeofstosecs(-10101), -3661);
    // Seconds of 60 are refused with 0 as well.
    EXPECT_EQ(ut_timeofstosecs(99995960), 0);
    // Offsets do not wrap at a day.
    EXPECT_EQ(ut_addtimeofs(235959, 1), 240000);
    // -3600 s + 30 s = -3570 s, which is 59:30 with the sign in front.
    EXPECT_EQ(ut_addtimeofs(-10000, 30), -5930);
    EXPECT_EQ(ut_addtimeofs(99995959, 1), 0);
}

TEST(KitTime, LeapYearsOnOneThreadDoNotDisturbAnother)
{
    // 29 February 2000 and 1 March 2001 computed at once, many times over.
    bool ok = true;
    std::thread a(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                struct tm t = {};
                ut_gmtime(951782400, &t);
                ok &= t.tm_mon == 1 && t.tm_mday == 29;
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        struct tm t = {};
        // The year 2001 has a 28-day February and 2000 a 29-day one, so a month length shared
        // between calls could shift either date.
        ut_gmtime(983404800, &t);
        ok &= t.tm_mon == 2 && t.tm_mday == 1;
    }
    // Needed before ok is read, and because destroying a joinable std::thread ends the program.
    a.join();
    EXPECT_TRUE(ok);
}
