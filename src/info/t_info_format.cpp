// Value formatting: local time and date by the time settings, distances and depths in the
// chosen units with the small-distance units, and the value and units texts of any store item
// by its data type. No state: every call works in its own buffers, so any thread may call.
#include "graphics/g_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info_priv.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Turns stored values into display text in two stages: a value is first printed as 8-bit text in a
// local buffer, then prvFinish puts it into the language's text form in the caller's buffer. Texts
// that already have that form, such as times, positions and waypoint names, go through
// prvCopyLocal instead. The distance and depth rules sit in shared helpers, so the single
// formatters and T_INFO_nInfoStrings print alike. T_INFO_vGetData wraps T_INFO_nInfoStrings and
// copies the units text out. A distance helper may change the unit it is given, so the units text
// must be looked up after the formatting.
constexpr U32 TIME_BYTES = 32; // the callers' time and date buffers
// Limits of SLTZ in minutes, since the value is multiplied by 60 to get seconds: 11 hours behind
// to 14 hours ahead.
constexpr S32 SLTZ_MIN = -660, SLTZ_MAX = 840;

// The setting's value, or FALSE when it is missing.
bool prvSetting(const char (&id)[5], S32* pValue)
{
    // No validity flag is asked for, so a setting that exists but is marked invalid still counts
    // as found.
    return H_DATABASE_bFetchS32(FCID(id), pValue, nullptr, nullptr) != FALSE;
}

// Copies an 8-bit text into a value buffer, cut to fit, and puts it in the language's form.
void prvFinish(char* sValue, const char* sNarrow)
{
    // One byte is held back for the closing 0; strnlen also keeps the read inside that bound.
    const size_t n = strnlen(sNarrow, T_INFO_VALUE_BYTES - 1);
    std::memcpy(sValue, sNarrow, n);
    sValue[n] = 0;
    T_INFO_vLocal(sValue, T_INFO_VALUE_BYTES);
}

// Copies a text already in the language's form into a value buffer, cut to whole characters
// and ended.
void prvCopyLocal(char* sValue, const char* sLocal)
{
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // Two bytes are held back because both are cleared below, which ends the text in either form.
    // In the wide form an odd count is made even, so no character is split.
    U32 n = std::min<U32>(U_WSTRING_u32w_strlen(sLocal, FALSE), T_INFO_VALUE_BYTES - 2);
    if (wide) n &= ~1u;
    std::memcpy(sValue, sLocal, n);
    sValue[n] = sValue[n + 1] = 0;
}

// A short distance x (>= 0, in *punits) in its small unit: feet or metres, with its format;
// FALSE when x is not short for its unit.
bool prvSmallDistance(double* x, UNIT_TYPE* punits, const char** pFormat)
{
    // The value is scaled before the unit's new name is used by the caller: 0.05 nautical miles
    // becomes 303.8 and prints as "304" feet, or 92.6 and prints as "93" metres. The last test
    // covers statute miles, where 0.05 becomes 264 feet.
    if (*punits == U_NAUT_MILES_FT && *x < 0.1)
        *punits = U_FEET, *x *= 6076.1, *pFormat = "%.0f";
    else if (*punits == U_NAUT_MILES_M && *x < 0.1)
        *punits = U_METRES, *x *= 1852.0, *pFormat = "%.0f";
    else if (*punits == U_KM && *x < 1.0)
        *punits = U_METRES, *x *= 1000.0, *pFormat = "%.2f";
    else if (*punits != U_NAUT_MILES_FT && *punits != U_NAUT_MILES_M && *punits != U_KM && *x < 0.1)
        *punits = U_FEET, *x *= 5280.0, *pFormat = "%.0f";
    else
        return false;
    return true;
}

// The distance rules on a value already in *punits (its sign dropped) into an 8-bit text.
void prvDistanceText(double x, UNIT_TYPE* punits, char* s, size_t size)
{
    x = std::fabs(x);
    // The limits lie half a step below 100 and 10, so rounding cannot add a digit: 99.96 prints as
    // "100" and not "100.0", 9.996 as "10.0" and not "10.00". A short distance replaces this
    // format in the next step.
    const char* format = x >= 99.95 ? "%.0f" : x >= 9.995 ? "%.1f" : "%.2f";
    (void)prvSmallDistance(&x, punits, &format);
    std::snprintf(s, size, format, x);
}

void prvDepthText(double v, UNIT_TYPE units, bool bNoTenths, char* s, size_t size)
{
    // Tenths end at 99.95 because a higher value would round up to "100.0". Units other than these
    // three print whole numbers whatever bNoTenths says.
    const bool tenths =
        (units == U_METRES || units == U_FEET || units == U_FATHOMS) && !bNoTenths && v < 99.95;
    std::snprintf(s, size, tenths ? "%.1f" : "%.0f", v);
}

// Heading in degrees as shown: magnetic from IMGV (FALSE when it is missing).
bool prvShownHeading(double h, UNIT_TYPE units, double* pShown)
{
    // Adding 360 before the variation is taken off keeps the sum positive for fmod: heading 5 with
    // variation 10 gives 355. From 359.5 on the result becomes 0, since printing without decimals
    // would otherwise show 360.
    if (units == U_DEG_MAGNETIC)
    {
        F32 variation = 0;
        if (!H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, nullptr, nullptr)) return false;
        h = std::fmod(h + 360.0 - (double)variation, 360.0);
    }
    *pShown = h >= 359.5 ? 0.0 : h;
    return true;
}

const char* prvUnits(UNIT_TYPE u, U32 nLang)
{
    return H_DATABASE_pcUnitsString(u, nLang);
}

// A waypoint name cut before the first character whose right edge passes nMinWidth pixels.
void prvCutToWidth(char* s, S32 nMinWidth, const FONT_DEF* pFont)
{
    // A negative width leaves no room at all; two 0 bytes make the text empty in both forms.
    if (nMinWidth < 0)
    {
        s[0] = s[1] = 0;
        return;
    }
    const U32 unit = U_WSTRING_bIsUnicodeLanguage() ? 2 : 1;
    const U32 len = U_WSTRING_u32w_strlen(s, FALSE);
    char prefix[T_INFO_VALUE_BYTES + 2];
    // Each round measures the whole prefix, not single characters, and grows it by one character.
    // The second bound keeps the copy and its two closing bytes inside prefix.
    for (U32 n = unit; n <= len && n < T_INFO_VALUE_BYTES; n += unit)
    {
        std::memcpy(prefix, s, n);
        prefix[n] = prefix[n + 1] = 0;
        if (T_INFO_nTextWidth(pFont, prefix) > nMinWidth)
        {
            // Character n is the first that passes the width, so the text ends at its first byte;
            // a wide character needs both of its bytes cleared.
            s[n - unit] = 0;
            if (unit == 2) s[n - 1] = 0;
            return;
        }
    }
}
} // namespace

void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime,
                             char* sDate, BOOLEAN* pbBlinkStateOn, BOOLEAN bForceUnicode)
{
    // Set before the test for a zero time, so the caller gets the blink phase even when both texts
    // come back empty.
    if (pbBlinkStateOn) *pbBlinkStateOn = T_INFO_bBlinkState();
    auto empty = [](char* s)
    {
        if (s) s[0] = s[1] = 0;
    };
    // Zero stands for "no time" and gives empty texts, unlike a time that cannot be converted,
    // which gives "---".
    if (nTime == 0)
    {
        empty(sTime);
        empty(sDate);
        return;
    }
    S32 zone = 0, dst = 0;
    bool bInRange = true;
    // Both settings must exist, or no offset is applied at all. A zone outside its limits counts
    // as 0, but the daylight hour is still added. Zone -300 with SDST set gives -18000 + 3600 =
    // -14400 seconds.
    if (prvSetting("SLTZ", &zone) && prvSetting("SDST", &dst))
    {
        if (zone < SLTZ_MIN || zone > SLTZ_MAX)
        {
            T_INFO_vLogBadSetting(FCID("SLTZ"), zone);
            zone = 0;
        }
        // An overflowing sum leaves a wrapped value in nTime, so bInRange must keep it from being
        // converted.
        bInRange = !__builtin_add_overflow(nTime, (time_t)zone * 60 + (dst ? 3600 : 0), &nTime);
    }
    // The offsets come only from the settings: the fields are those of UTC.
    struct tm t;
    // gmtime_r returns null when the year does not fit its field. t is then not filled, so both
    // branches below test bFields before they read it.
    const bool bFields = bInRange && gmtime_r(&nTime, &t) != nullptr;
    const bool wide = bForceUnicode && U_WSTRING_bIsUnicodeLanguage();
    const U32 nLang = T_INFO_nLanguage((U32)nCurrentLanguage());
    S32 format = 0;
    if (sTime)
    {
        bool bWideDone = false;
        // SITF 4 means the 24-hour clock; everything else prints 12 hours, and a value other than
        // 3 is logged as well.
        if (!prvSetting("SITF", &format) || !bFields)
            std::snprintf(sTime, TIME_BYTES, "---");
        else if (format == 4)
        {
            if (bIncludeSeconds)
                std::snprintf(sTime, TIME_BYTES, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
            else
                std::snprintf(sTime, TIME_BYTES, "%02d:%02d", t.tm_hour, t.tm_min);
        }
        else
        {
            if (format != 3) T_INFO_vLogBadSetting(FCID("SITF"), format);
            // Midnight and noon both show as 12: hour 0 gives 12, hour 12 stays 12 and hour 13
            // gives 1.
            const int h12 = t.tm_hour == 0 ? 12 : t.tm_hour > 12 ? t.tm_hour - 12 : t.tm_hour;
            if (wide)
            {
                // The language's own AM and PM follow the wide digits.
                if (bIncludeSeconds)
                    std::snprintf(sTime, TIME_BYTES, "%d:%02d:%02d ", h12, t.tm_min, t.tm_sec);
                else
                    std::snprintf(sTime, TIME_BYTES, "%d:%02d", h12, t.tm_min);
                // The digits are widened before AM or PM is added, because the am and pm tables
                // already hold text in the wide form.
                U_WSTRING_vReplaceNarrowWithWide(sTime, TIME_BYTES);
                if (bIncludeAMPM)
                {
                    // The room is counted in bytes, less two for the end: "12:59:59 " takes 18
                    // bytes when wide, which leaves 12 for the suffix.
                    const U32 used = U_WSTRING_u32w_strlen(sTime, TRUE);
                    const U32 room = TIME_BYTES - 2 - used;
                    U_WSTRING_vw_strncat(sTime, (t.tm_hour < 12 ? am : pm)[nLang], std::min<U32>(20, room),
                                         TRUE);
                    // Ends the text even when the suffix has filled all the room.
                    sTime[TIME_BYTES - 2] = sTime[TIME_BYTES - 1] = 0;
                }
                bWideDone = true;
            }
            else
            {
                const char* ampm = !bIncludeAMPM ? "" : t.tm_hour < 12 ? " AM" : " PM";
                if (bIncludeSeconds)
                    std::snprintf(sTime, TIME_BYTES, "%d:%02d:%02d%s", h12, t.tm_min, t.tm_sec, ampm);
                else
                    std::snprintf(sTime, TIME_BYTES, "%d:%02d%s", h12, t.tm_min, ampm);
            }
        }
        // The 12-hour wide branch has already converted its text; a second pass would take the
        // wide bytes for 8-bit characters.
        if (bForceUnicode && !bWideDone) U_WSTRING_vReplaceNarrowWithWide(sTime, TIME_BYTES);
    }
    if (sDate)
    {
        if (!prvSetting("SIDF", &format) || !bFields)
            std::snprintf(sDate, TIME_BYTES, "---");
        else
        {
            // Two digits in every year, also outside 2000 to 2099.
            const int y = ((t.tm_year - 100) % 100 + 100) % 100, m = t.tm_mon + 1, d = t.tm_mday;
            // The last day of 1999 has tm_year 99, so y is (-1 + 100) % 100 = 99, and the three
            // forms give 31.12.99, 99.12.31 and 12/31/99.
            if (format == 1)
                std::snprintf(sDate, TIME_BYTES, "%02d.%02d.%02d", d, m, y);
            else if (format == 2)
                std::snprintf(sDate, TIME_BYTES, "%02d.%02d.%02d", y, m, d);
            else
            {
                // Format 0 is the month-first form; an unknown value is logged and printed the
                // same way.
                if (format != 0) T_INFO_vLogBadSetting(FCID("SIDF"), format);
                std::snprintf(sDate, TIME_BYTES, "%02d/%02d/%02d", m, d, y);
            }
        }
        if (bForceUnicode) U_WSTRING_vReplaceNarrowWithWide(sDate, TIME_BYTES);
    }
}

void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn)
{
    T_INFO_vFormatTimeAscii(nTime, bIncludeSeconds, bIncludeAMPM, sTime, sDate, pbBlinkStateOn, TRUE);
}

void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue)
{
    // The unit goes in as the chosen one and may come back as feet or metres, so the caller must
    // take its units text from *punits after this call. sValue must hold T_INFO_VALUE_BYTES.
    char s[64];
    prvDistanceText(dConvertFromInternal(dDistance, D_DISTANCE, *punits), punits, s, sizeof s);
    prvFinish(sValue, s);
}

UNIT_TYPE T_INFO_eFormatOverlayDistance(double dDistance, UNIT_TYPE eSetting, char* sNarrow, size_t size)
{
    // The three nautical settings differ only in the small unit they fall back to; the long form
    // is plain nautical miles for all of them.
    const bool nautical =
        eSetting == U_NAUT_MILES || eSetting == U_NAUT_MILES_FT || eSetting == U_NAUT_MILES_M;
    const UNIT_TYPE shown = nautical ? U_NAUT_MILES : eSetting == U_KM ? U_KM : U_STAT_MILES;
    const double v = dConvertFromInternal(dDistance, D_DISTANCE, shown);
    // Near the destination "0.0" tells nothing: feet or metres, as every other distance text.
    UNIT_TYPE small = !nautical ? shown : eSetting == U_NAUT_MILES_M ? U_NAUT_MILES_M : U_NAUT_MILES_FT;
    double x = std::fabs(v);
    const char* format = "%0.1f";
    // On success small has become feet or metres and x is scaled to it. With U_NAUT_MILES and 0.05
    // nautical miles the text is "304" and the return value U_FEET.
    if (prvSmallDistance(&x, &small, &format))
    {
        std::snprintf(sNarrow, size, format, x);
        return small;
    }
    // Prints v and not x, so a distance that is not short keeps its sign.
    std::snprintf(sNarrow, size, "%0.1f", v);
    return shown;
}

void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char* sValue, BOOLEAN bNoTenths)
{
    char s[64];
    prvDepthText(dConvertFromInternal(dDistance, D_DEPTH, units), units, bNoTenths != FALSE, s, sizeof s);
    prvFinish(sValue, s);
}

BOOLEAN T_INFO_pSplitTenths(char* pSource, char* pInteger, char** ppTenths, BOOLEAN bKeepDecimal)
{
    // Nothing is written when an output pointer is missing. Otherwise pInteger gets a full copy
    // first, so it needs room for all of pSource and its end, not only for the integer part.
    if (!pInteger || !ppTenths) return FALSE;
    const U32 len = U_WSTRING_u32w_strlen(pSource, FALSE);
    std::memcpy(pInteger, pSource, len);
    pInteger[len] = 0;
    if (U_WSTRING_bIsUnicodeLanguage()) pInteger[len + 1] = 0;
    *ppTenths = nullptr;
    // *ppTenths points into pSource and lives only as long as that buffer. "12.3" gives ".3"
    // there, and "12." or "12" in pInteger depending on bKeepDecimal. With no dot, pInteger keeps
    // the whole text and the result is FALSE.
    char* dot = U_WSTRING_pw_strchr(pSource, '.');
    if (!dot) return FALSE;
    *ppTenths = dot;
    const U32 unit = U_WSTRING_bIsUnicodeLanguage() ? 2 : 1;
    const U32 cut = (U32)(dot - pSource) + (bKeepDecimal ? unit : 0);
    pInteger[cut] = 0;
    if (unit == 2) pInteger[cut + 1] = 0;
    return TRUE;
}

S32 T_INFO_nInfoStrings(char* sValue, const char** psUnits, BOOLEAN* pbDataValid, S32 nMinWidth,
                        FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                        const FONT_DEF* pTenthsFont, DIGITS_FORMAT eDigitsFormat, U32 nLang,
                        S32 nValueStringSize, S32* pnValueWidth, S32* pnUnitsWidth)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    BOOLEAN bValid = FALSE;
    // A missing item returns 0 and leaves every output untouched, so the caller must prepare its
    // buffers or test for the item first.
    if (!H_DATABASE_bFetch(fcid, &v, &bValid, &a)) return 0;
    nLang = T_INFO_nLanguage(nLang);
    const bool noTenths = eDigitsFormat == NO_TENTHS;
    char narrow[64] = "";
    // Cleared at the start, so a case that writes nothing into it still yields an empty text.
    char local[96] = {}; // a text already in the language's form
    bool bLocal = false;
    const char* units = T_INFO_NO_TEXT;
    // Read for every data type, but only the cases that hold a float use it; the others take the
    // integer members of v.
    const double f = (double)v.fValue;
    switch (a.DataType)
    {
    case D_UNKNOWN:
        std::snprintf(narrow, sizeof narrow, "%u", (unsigned)v.u32Value);
        break;
    case D_TEMPERATURE:
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_TEMPERATURE);
        const double t = dConvertFromInternal(f, D_TEMPERATURE, u);
        // The limit has no lower counterpart, so temperatures below zero keep their tenths unless
        // NO_TENTHS is asked for.
        std::snprintf(narrow, sizeof narrow, t >= 99.95 || noTenths ? "%.0f" : "%.1f", t);
        units = prvUnits(u, nLang);
        break;
    }
    case D_SPEED:
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_SPEED);
        const double s = dConvertFromInternal(f, D_SPEED, u);
        // The test uses the size without the sign, so -9.96 prints as "-10" just as 9.96 prints as
        // "10".
        std::snprintf(narrow, sizeof narrow, std::fabs(s) >= 9.95 || noTenths ? "%.0f" : "%.1f", s);
        units = prvUnits(u, nLang);
        break;
    }
    case D_DISTANCE:
    {
        UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DISTANCE);
        // This call may turn u into feet or metres, so prvUnits has to come after it.
        // eDigitsFormat has no effect on distances.
        prvDistanceText(dConvertFromInternal(f, D_DISTANCE, u), &u, narrow, sizeof narrow);
        units = prvUnits(u, nLang);
        break;
    }
    case D_HEADING:
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_HEADING);
        double h = 0;
        // Without a variation there is no magnetic heading to show; the dashes then stand without
        // units.
        if (!prvShownHeading(f, u, &h))
            std::snprintf(narrow, sizeof narrow, "---");
        else
        {
            std::snprintf(narrow, sizeof narrow, "%03.0f", h);
            units = prvUnits(u, nLang);
        }
        break;
    }
    case D_DEPTH:
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
        prvDepthText(dConvertFromInternal(f, D_DEPTH, u), u, noTenths, narrow, sizeof narrow);
        units = prvUnits(u, nLang);
        break;
    }
    case D_DATETIME:
        // Only the time of day is wanted, hence the null date. local is larger than the TIME_BYTES
        // the formatter writes.
        T_INFO_vFormatTime((time_t)v.u32Value, FALSE, FALSE, local, nullptr, nullptr);
        bLocal = true;
        break;
    case D_TIME:
        // From one hour on the text is hours and minutes, below it minutes and seconds: 5400 gives
        // "1:30", 330 gives "5:30".
        if (v.s32Value < 0)
            std::snprintf(narrow, sizeof narrow, "---");
        else if (v.s32Value >= 3600)
            std::snprintf(narrow, sizeof narrow, "%d:%02d", (int)(v.s32Value / 3600),
                          (int)(v.s32Value / 60 % 60));
        else
            std::snprintf(narrow, sizeof narrow, "%d:%02d", (int)(v.s32Value / 60), (int)(v.s32Value % 60));
        break;
    case D_LONG_TIME:
        if (v.s32Value < 0)
            std::snprintf(narrow, sizeof narrow, "---");
        else
            std::snprintf(narrow, sizeof narrow, "%02d:%02d:%02d", (int)(v.s32Value / 3600),
                          (int)(v.s32Value / 60 % 60), (int)(v.s32Value % 60));
        break;
    case D_PRESSURE:
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_PRESSURE);
        const double p = dConvertFromInternal(f, D_PRESSURE, u);
        // Tenths appear for inches of mercury only; the other pressure units print whole numbers.
        std::snprintf(narrow, sizeof narrow, u == U_INCHESHG && !noTenths ? "%.1f" : "%.0f", p);
        units = prvUnits(u, nLang);
        break;
    }
    case D_VOLTAGE:
        std::snprintf(narrow, sizeof narrow, noTenths ? "%.0f" : "%.1f", f);
        units = V[nLang];
        break;
    case D_POSITION_LAT:
    case D_POSITION_LON:
    {
        U32 format = 0;
        if (!T_INFO_bPositionFormat(&format))
            std::snprintf(narrow, sizeof narrow, "---");
        else
        {
            U_NAV_vFormatPosition(a.DataType, f, local, (NAV_FORMAT_ENUM)format, nLang, IPS_SPACE);
            bLocal = true;
        }
        break;
    }
    case D_PERCENT:
        std::snprintf(narrow, sizeof narrow, "%u", (unsigned)v.u32Value);
        units = Percent[nLang];
        break;
    case D_WAYPOINT:
    {
        const S32 limit = std::min<S32>(nValueStringSize, (S32)T_INFO_VALUE_BYTES);
        // With a limit of 0 or less the name is not fetched, and the cleared buffer stands as an
        // empty name.
        if (limit > 0) T_NAV_vCopyWaypointName(v.u32Value, local, (U32)limit);
        prvCutToWidth(local, nMinWidth, pValueFont);
        bLocal = true;
        break;
    }
    case D_FLOAT:
        std::snprintf(narrow, sizeof narrow, "%.2f", f);
        break;
    case D_SIGNED32:
        std::snprintf(narrow, sizeof narrow, "%d", (int)v.s32Value);
        break;
    case D_FIXED_POINT:
        // The lower 16 bits are the fraction: 98304 / 65536 prints as "1.50".
        std::snprintf(narrow, sizeof narrow, "%.2f", (double)v.s32Value / 65536.0);
        break;
    case D_ELEVATION_ANGLE:
        std::snprintf(narrow, sizeof narrow, "%d", (int)v.s32Value);
        units = prvUnits(U_DEG_GEOMETRIC, nLang);
        break;
    default:
        std::snprintf(narrow, sizeof narrow, "%08x", (unsigned)v.u32Value);
        break;
    }
    // Only this heading hides an invalid value. Other items print what is stored, and the caller
    // learns of it through pbDataValid. Clearing bLocal makes the dashes in narrow the text that
    // is used.
    if (fcid == FCID("IHDC") && !bValid)
    {
        std::snprintf(narrow, sizeof narrow, "---");
        bLocal = false;
    }
    if (bLocal)
        prvCopyLocal(sValue, local);
    else
        prvFinish(sValue, narrow);
    // The units lookups may give null; the empty text keeps the width measurement and the caller
    // supplied with a string.
    if (!units) units = T_INFO_NO_TEXT;
    *psUnits = units;
    if (pbDataValid) *pbDataValid = bValid;

    S32 vw = 0;
    char* dot = U_WSTRING_pw_strchr(sValue, '.');
    // With small tenths the width is the integer part in the value font, one digit in the tenths
    // font (a '4' stands for any digit) and 8 pixels for the point and gaps.
    if (eDigitsFormat == SMALL_TENTHS && pTenthsFont != pValueFont && dot)
    {
        char integer[T_INFO_VALUE_BYTES + 2] = {};
        std::memcpy(integer, sValue, (size_t)(dot - sValue));
        vw = T_INFO_nTextWidth(pValueFont, integer) + (S32)G_FONTS_u32GetWidth(pTenthsFont, '4') + 8;
    }
    else
        vw = T_INFO_nTextWidth(pValueFont, sValue);
    const S32 uw = T_INFO_nTextWidth(pUnitsFont, units);
    if (pnValueWidth) *pnValueWidth = vw;
    if (pnUnitsWidth) *pnUnitsWidth = uw;
    return vw + uw;
}

void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits,
                     const FONT_DEF* pValueFont, const FONT_DEF* pUnitFont, U32 nLang)
{
    constexpr U32 UNITS_BYTES = 20;
    const char* units = nullptr;
    // Fetching with null outputs only tests that the item exists. It is needed because
    // T_INFO_nInfoStrings would return without setting the validity flag or the units.
    if (!H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr))
    {
        if (pbDataValid) *pbDataValid = FALSE;
        psValue[0] = psValue[1] = 0;
        // Two blanks in the language's form, so that a wide reader finds its end.
        std::snprintf(psUnits, UNITS_BYTES, "  ");
        T_INFO_vLocal(psUnits, UNITS_BYTES);
        return;
    }
    psValue[0] = psValue[1] = 0;
    (void)T_INFO_nInfoStrings(psValue, &units, pbDataValid, 1, fcid, pValueFont, pUnitFont, pValueFont,
                              DONT_FORCE, nLang, 4, nullptr, nullptr);
    // The units come back as a pointer to a text owned elsewhere, so they are copied. psUnits must
    // hold 20 bytes, and its last two are always cleared.
    U_WSTRING_vw_strncpy(psUnits, units ? units : T_INFO_NO_TEXT, UNITS_BYTES - 2, FALSE);
    psUnits[UNITS_BYTES - 2] = psUnits[UNITS_BYTES - 1] = 0;
}
