// The value formatters: distances with their small units, depths, headings, the clock and the
// date by the time settings, durations, the split at the decimal point, and settings outside
// their values.
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_info_priv.h"
#include "info_env.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <atomic>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
// Both the calls under test and the widths measured beside them take their faces from here, so the
// two sides compare the same bold font.
const FONT_DEF* Font(U32 n)
{
    return G_TRUETYPE_pFontBySize(n, TTF_STYLE_BOLD);
}

// The value text and units of a store item as a data box shows them.
std::pair<std::string, std::string> Texts(FOURCHARID id, DIGITS_FORMAT format = LARGE_TENTHS)
{
    char value[T_INFO_VALUE_BYTES] = {};
    const char* units = nullptr;
    BOOLEAN bValid = FALSE;
    // A zero return means the store has no such item and becomes "(missing)". An item that exists
    // but has nothing to show comes back as "---", so the two cases stay apart.
    if (!T_INFO_nInfoStrings(value, &units, &bValid, 1, id, Font(62), Font(17), Font(62), format, 0,
                             (S32)sizeof value, nullptr, nullptr))
        return {"(missing)", ""};
    // The units pointer may still be null after the call, and building a std::string from null is
    // undefined, so null becomes the empty text.
    return {value, units ? units : ""};
}

// timegm reads the fields as UTC, so the expected texts do not depend on the time zone of the
// machine running the tests.
time_t At(int year, int month, int day, int hour, int minute)
{
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0: March 2026 is stored as 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
}

struct DistanceCase
{
    double shown; // in the unit below, before the formatter converts back
    UNIT_TYPE unit;
    const char* text;
    UNIT_TYPE printed;
};

TEST(InfoFormat, DistancesTakeTheirDecimalsAndSmallUnits)
{
    // The rows sit on the edges where the form changes. 0.0995 nautical miles is 604.6 ft and
    // prints 605 in feet, while 0.1 stays in miles. 9.99 keeps two decimals, 9.995 already rounds
    // to 10.0 with one, and 99.95 rounds to 100 with none. A negative distance prints without its
    // sign.
    const DistanceCase cases[] = {
        {0.0995, U_NAUT_MILES_FT, "605", U_FEET},
        {0.1, U_NAUT_MILES_FT, "0.10", U_NAUT_MILES_FT},
        {0.05, U_NAUT_MILES_M, "93", U_METRES},
        {0.5, U_KM, "500.00", U_METRES},
        {0.04, U_STAT_MILES, "211", U_FEET},
        {99.95, U_KM, "100", U_KM},
        {9.995, U_KM, "10.0", U_KM},
        {9.99, U_KM, "9.99", U_KM},
        {-3.2, U_KM, "3.20", U_KM},
        {250.0, U_NAUT_MILES_M, "250", U_NAUT_MILES_M},
    };
    for (const DistanceCase& c : cases)
    {
        // The unit is both input and output, so each case works on its own copy and the table
        // keeps the unit that was asked for.
        UNIT_TYPE u = c.unit;
        char s[T_INFO_VALUE_BYTES];
        T_INFO_vFormatDistance(dConvertToInternal(c.shown, D_DISTANCE, c.unit), &u, s);
        EXPECT_STREQ(s, c.text) << c.shown;
        EXPECT_EQ(u, c.printed) << c.shown;
    }
}

// The chart overlay's distance to go keeps its tenths of a mile or kilometre, and near the
// destination turns to feet or metres as the other distance texts do, not "0.0".
TEST(InfoFormat, TheOverlayDistanceTakesTheSmallUnitsNearTheDestination)
{
    // A tenth of a nautical mile is 185.2 m, so 185.3 m is just far enough for miles and 92.6 m is
    // not. From there on one decimal is kept: 4333.7 / 1852 = 2.34 prints 2.3. The setting goes in
    // by value and the unit to print is the return value; the nautical settings with feet or
    // metres both come back as plain U_NAUT_MILES.
    struct
    {
        double metres;
        UNIT_TYPE setting;
        const char* text;
        UNIT_TYPE printed;
    } const cases[] = {
        {92.6, U_NAUT_MILES_FT, "304", U_FEET}, // 0.05 nm
        {92.6, U_NAUT_MILES_M, "93", U_METRES},
        {92.6, U_NAUT_MILES, "304", U_FEET},           // a nautical setting no menu offers
        {0.0, U_NAUT_MILES_FT, "0", U_FEET},           // arrived
        {185.3, U_NAUT_MILES_FT, "0.1", U_NAUT_MILES}, // 0.1 nm and more: miles
        {4333.7, U_NAUT_MILES_M, "2.3", U_NAUT_MILES},
        {500.0, U_KM, "500.00", U_METRES},
        {1000.0, U_KM, "1.0", U_KM},
        {64.37, U_STAT_MILES, "211", U_FEET}, // 0.04 statute miles
        {64.37, U_NONE, "211", U_FEET},       // no setting: statute miles
        {20000.0, U_STAT_MILES, "12.4", U_STAT_MILES},
    };
    for (const auto& c : cases)
    {
        char s[64];
        EXPECT_EQ(c.printed, T_INFO_eFormatOverlayDistance(c.metres, c.setting, s, sizeof s))
            << c.metres << " " << c.setting;
        EXPECT_STREQ(c.text, s) << c.metres << " " << c.setting;
    }
}

TEST(InfoFormat, DepthsHeadingsAndDurationsByTheirDataType)
{
    char s[T_INFO_VALUE_BYTES];
    // The last argument drops the tenths: 12.34 ft gives 12.3 with FALSE and 12 with TRUE. The 120
    // m case below shows that a large depth loses them even with FALSE.
    T_INFO_vFormatDepth(dConvertToInternal(12.34, D_DEPTH, U_FEET), U_FEET, s, FALSE);
    EXPECT_STREQ(s, "12.3");
    T_INFO_vFormatDepth(dConvertToInternal(12.34, D_DEPTH, U_FEET), U_FEET, s, TRUE);
    EXPECT_STREQ(s, "12");
    T_INFO_vFormatDepth(120.0, U_METRES, s, FALSE);
    EXPECT_STREQ(s, "120");

    InfoEnv_U32(FCID("SUHD"), U_DEG_TRUE, D_UNITS);
    // 359.6 rounds to 360, which must be shown as 000, since a compass reading runs from 000 to
    // 359.
    InfoEnv_Float(FCID("XHDG"), 359.6f, D_HEADING);
    EXPECT_EQ(Texts(FCID("XHDG")), std::make_pair(std::string("000"), std::string(Degrees_T[0])));
    InfoEnv_U32(FCID("SUHD"), U_DEG_MAGNETIC, D_UNITS);
    // A magnetic heading needs the variation in IMGV. With that item gone the text is dashes
    // without units, not the true heading under a magnetic label.
    H_DATABASE_vDeleteEntry(FCID("IMGV"));
    EXPECT_EQ(Texts(FCID("XHDG")), std::make_pair(std::string("---"), std::string()))
        << "magnetic without a variation";
    // The variation is subtracted from the true heading: 359.6 - 10 = 349.6, shown as 350.
    InfoEnv_Float(FCID("IMGV"), 10.0f, D_HEADING);
    EXPECT_EQ(Texts(FCID("XHDG")).first, "350");
    // Puts back true headings and removes the variation, so that later tests do not inherit them
    // from the shared store.
    InfoEnv_U32(FCID("SUHD"), U_DEG_TRUE, D_UNITS);
    H_DATABASE_vDeleteEntry(FCID("IMGV"));

    // Seconds in, and the form changes at one hour: 3599 is minutes and seconds, 3600 is hours and
    // minutes. A negative duration has no text of its own and gives dashes.
    const std::pair<S32, const char*> durations[] = {
        {3599, "59:59"}, {3600, "1:00"}, {5, "0:05"}, {-1, "---"}};
    for (const auto& d : durations)
    {
        (void)H_DATABASE_bUpdateEverythingS32(FCID("XTAW"), d.first, P_NORMAL, D_TIME, nullptr,
                                              DB_NEVER_EXPIRES);
        EXPECT_EQ(Texts(FCID("XTAW")).first, d.second) << d.first;
    }
    InfoEnv_Float(FCID("XVLT"), 12.34f, D_VOLTAGE);
    EXPECT_EQ(Texts(FCID("XVLT")), std::make_pair(std::string("12.3"), std::string("V")));
    // The digits format passed by the caller decides on the tenths of a voltage, so the same
    // stored 12.34 now gives 12.
    EXPECT_EQ(Texts(FCID("XVLT"), NO_TENTHS).first, "12");
    EXPECT_EQ(Texts(FCID("XNON")).first, "(missing)");
}

TEST(InfoFormat, TheClockAndTheDateFollowTheTimeSettings)
{
    // A zero offset with SDST present keeps the clock on the UTC times that At builds; SITF 3
    // selects the 12-hour clock.
    InfoEnv_U32(FCID("SLTZ"), 0, D_UNKNOWN);
    InfoEnv_U32(FCID("SDST"), 0, D_UNKNOWN);
    InfoEnv_U32(FCID("SITF"), 3, D_UNKNOWN);
    // Midnight and noon are the edges of the 12-hour clock: hour 0 must print as 12 AM and hour 12
    // as 12 PM, not as 0 or AM.
    const std::pair<int, const char*> hours[] = {
        {0, "12:05 AM"}, {12, "12:05 PM"}, {13, "1:05 PM"}, {11, "11:05 AM"}};
    char t[32], d[32];
    for (const auto& h : hours)
    {
        T_INFO_vFormatTimeAscii(At(2026, 3, 7, h.first, 5), FALSE, TRUE, t, nullptr, nullptr, FALSE);
        EXPECT_STREQ(t, h.second) << h.first;
    }
    // Only the third argument differs from the calls above: FALSE leaves out AM and PM.
    T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5), FALSE, FALSE, t, nullptr, nullptr, FALSE);
    EXPECT_STREQ(t, "1:05") << "the data boxes' form";
    InfoEnv_U32(FCID("SITF"), 4, D_UNKNOWN);
    // The second argument adds the seconds. The third is TRUE as well, but the 24-hour clock has
    // no AM or PM to add.
    T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5) + 9, TRUE, TRUE, t, nullptr, nullptr, FALSE);
    EXPECT_STREQ(t, "13:05:09");
    // The same day in the three orders of SIDF: month first, day first, year first. 7 March keeps
    // day and month distinguishable.
    const std::pair<U32, const char*> dates[] = {{0, "03/07/26"}, {1, "07.03.26"}, {2, "26.03.07"}};
    for (const auto& f : dates)
    {
        InfoEnv_U32(FCID("SIDF"), f.first, D_UNKNOWN);
        T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5), FALSE, TRUE, nullptr, d, nullptr, FALSE);
        EXPECT_STREQ(d, f.second) << f.first;
    }
    // Local time: SLTZ minutes and one hour more with SDST, both needed.
    InfoEnv_U32(FCID("SLTZ"), (U32)-300, D_UNKNOWN);
    // 13:05 less 300 minutes is 08:05, and the SDST hour makes it 09:05.
    InfoEnv_U32(FCID("SDST"), 1, D_UNKNOWN);
    T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5), FALSE, TRUE, t, d, nullptr, FALSE);
    EXPECT_STREQ(t, "09:05");
    // SLTZ still holds -300 here, so the 13:05 below shows that a missing SDST switches off the
    // whole offset and not just its extra hour.
    H_DATABASE_vDeleteEntry(FCID("SDST"));
    T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5), FALSE, TRUE, t, d, nullptr, FALSE);
    EXPECT_STREQ(t, "13:05") << "without SDST no offset";
    // No time: empty texts, not 12:00 AM.
    strcpy(t, "x");
    // Both buffers are filled first, so a formatter that returned without writing would leave "x"
    // and fail the checks.
    strcpy(d, "x");
    T_INFO_vFormatTimeAscii(0, FALSE, TRUE, t, d, nullptr, FALSE);
    EXPECT_STREQ(t, "");
    EXPECT_STREQ(d, "");
    // A wide-text language: the digits widened, then the language's own PM.
    InfoEnv_U32(FCID("SITF"), 3, D_UNKNOWN);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 22, P_NORMAL);
    // Writing SLNG alone is not enough here: the current language is refreshed from it before the
    // text is formatted, and again after it is set back below.
    U_WSTRING_vUpdateCurrentLanguage();
    T_INFO_vFormatTime(At(2026, 3, 7, 13, 5), FALSE, TRUE, t, nullptr, nullptr);
    char expect[32] = {};
    U_WSTRING_vNarrow2Unicode(expect, "1:05", sizeof expect);
    U_WSTRING_vw_strncat(expect, pm[22], 20, TRUE);
    // Compares bytes because a widened digit contains a zero byte, at which a string compare would
    // stop. The two extra bytes take in the terminator.
    EXPECT_EQ(0, std::memcmp(t, expect, U_WSTRING_u32w_strlen(expect, TRUE) + 2));
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_NORMAL);
    U_WSTRING_vUpdateCurrentLanguage();
}

// Values outside a setting's menu give its default and never a table index past its end.
TEST(InfoFormat, TimeSettingsOutsideTheirValuesFallBack)
{
    InfoEnv_U32(FCID("SLTZ"), 5000, D_UNKNOWN);
    // SDST is present on purpose: without it the offset would be ignored anyway, and the test
    // would not show that 5000 minutes is refused for its size.
    InfoEnv_U32(FCID("SDST"), 0, D_UNKNOWN);
    InfoEnv_U32(FCID("SITF"), 77, D_UNKNOWN);
    InfoEnv_U32(FCID("SIDF"), 9, D_UNKNOWN);
    char t[32], d[32];
    T_INFO_vFormatTimeAscii(At(2026, 3, 7, 13, 5), FALSE, TRUE, t, d, nullptr, FALSE);
    EXPECT_STREQ(t, "1:05 PM") << "no offset, the 12-hour clock";
    EXPECT_STREQ(d, "03/07/26");
    // Times far outside the calendar.
    T_INFO_vFormatTimeAscii((time_t)0x7FFFFFFFFFFFFFFF, TRUE, TRUE, t, d, nullptr, TRUE);
    // These two calls have no expected text; they pass by returning, for the largest time and for
    // one second before 1970.
    T_INFO_vFormatTimeAscii((time_t)-1, TRUE, TRUE, t, d, nullptr, TRUE);
    InfoEnv_U32(FCID("SLTZ"), 0, D_UNKNOWN);
}

TEST(InfoFormat, ANumberSplitsAtItsDecimalPoint)
{
    char source[] = "12.3", integer[8];
    char* tenths = nullptr;
    EXPECT_TRUE(T_INFO_pSplitTenths(source, integer, &tenths, FALSE));
    EXPECT_STREQ(integer, "12");
    EXPECT_STREQ(tenths, ".3");
    // The same source is split a second time, so the first split must have left it whole. TRUE
    // keeps the decimal point with the integer part.
    EXPECT_TRUE(T_INFO_pSplitTenths(source, integer, &tenths, TRUE));
    EXPECT_STREQ(integer, "12.");
    char whole[] = "605";
    // Without a point the result is FALSE and the tenths pointer is cleared, but the integer
    // buffer still receives the whole number, so a caller can draw it either way.
    EXPECT_FALSE(T_INFO_pSplitTenths(whole, integer, &tenths, FALSE));
    EXPECT_EQ(tenths, nullptr);
    EXPECT_STREQ(integer, "605");
    EXPECT_FALSE(T_INFO_pSplitTenths(source, nullptr, &tenths, FALSE));
    EXPECT_FALSE(T_INFO_pSplitTenths(source, integer, nullptr, FALSE));

    // Small tenths are measured as the whole part, one digit of the tenths font and 8.
    InfoEnv_Float(FCID("XVLT"), 12.3f, D_VOLTAGE);
    char value[T_INFO_VALUE_BYTES];
    const char* units = nullptr;
    S32 vw = 0, uw = 0;
    (void)T_INFO_nInfoStrings(value, &units, nullptr, 1, FCID("XVLT"), Font(62), Font(17), Font(32),
                              SMALL_TENTHS, 0, (S32)sizeof value, &vw, &uw);
    // The tenths digit is measured as a '4' although the value ends in 3, so the width does not
    // change with the digit shown.
    EXPECT_EQ(vw, (S32)(G_TRUETYPE_M_u32GetWidth("12", Font(62)) + G_FONTS_u32GetWidth(Font(32), '4') + 8));
    EXPECT_EQ(uw, (S32)G_TRUETYPE_M_u32GetWidth("V", Font(17)));
}

// The formatters keep nothing between calls: threads formatting at once each get their own text.
TEST(InfoFormat, ThreadsFormattingAtOnceGetTheirOwnTexts)
{
    std::atomic<int> wrong{0};
    // The workers count mismatches in an atomic instead of reporting each one, and the total is
    // checked once they have all ended.
    auto worker = [&wrong](double metres, const char* expect, UNIT_TYPE unit)
    {
        for (int i = 0; i < 3000; ++i)
        {
            // Set anew in each pass: the 500 m worker gets U_METRES back, and the next call would
            // otherwise start from metres instead of kilometres.
            UNIT_TYPE u = U_KM;
            char s[T_INFO_VALUE_BYTES];
            T_INFO_vFormatDistance(metres, &u, s);
            if (std::strcmp(s, expect) != 0 || u != unit) ++wrong;
        }
    };
    // The three distances need different decimals and units, so a buffer or unit shared between
    // calls would show up as another thread's text.
    std::thread a(worker, 500.0, "500.00", U_METRES), b(worker, 9995.0, "10.0", U_KM),
        c(worker, 123456.0, "123", U_KM);
    // All threads must have ended before the count is read and before it goes out of scope, since
    // they hold a reference to it.
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong, 0);
}
} // namespace
