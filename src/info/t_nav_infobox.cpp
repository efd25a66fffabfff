// The navigation data boxes' renderers and the bird's-eye view's information layer, drawn on
// the view task's thread; the navigation task publishes them as data-box choices (store items).
#include "info/t_nav_infobox.h"
#include "graphics/color.h"
#include "graphics/g_fonts.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "graphics/g_icons.h"
#include "info/astro/astro_info.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cstring>

namespace
{
constexpr U32 TEXT_COLOUR = 35;
constexpr U32 SEPARATOR_COLOUR = 236;
constexpr U32 TEXT_BYTES = 64;
constexpr S32 POSITION_ROOM = NAV_INFOBOX_WIDTH - 6; // a position line's width inside the box

const FONT_DEF* prvFont(int size)
{
    return G_TRUETYPE_pFontBySize((U32)size, TTF_STYLE_BOLD);
}

// Text in the language's form: ASCII built here is widened in the 16-bit languages.
struct BOX_TEXT
{
    char s[TEXT_BYTES] = {};
    BOX_TEXT() = default;
    // p is 8-bit (bWiden) or already in the language's form, which in the 16-bit languages
    // is 2-byte units ended by two 0 bytes.
    explicit BOX_TEXT(const char* p, bool bWiden = true)
    {
        if (!p) return;
        const bool bWide = !bWiden && U_WSTRING_bIsUnicodeLanguage();
        // Cut to the box's text room, whole characters (the rest of a longer text is not shown).
        const size_t room = sizeof s - (bWide ? 2 : 1);
        const size_t n = std::min<size_t>(bWide ? U_WSTRING_u32w_strlen(p, FALSE) : std::strlen(p), room);
        std::memcpy(s, p, bWide ? n & ~(size_t)1 : n);
        if (bWiden && U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(s, sizeof s);
    }
};

S32 prvWidth(const BOX_TEXT& t, const FONT_DEF* f)
{
    return (S32)G_STRING_u32GetWidth(f, (const BYTE*)t.s);
}

S32 prvHeight(const FONT_DEF* f)
{
    return (S32)G_STRING_u32GetHeight(f);
}

void prvPut(BITMAP* b, const BOX_TEXT& t, const FONT_DEF* f, S32 x, S32 y)
{
    POINT at{x, y};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[TEXT_COLOUR], &at, f, (const BYTE*)t.s);
}

// A text wider than the box starts at its left edge: a text begun left of the bitmap is not
// drawn at all, and the column's boxes stand at its left edge.
void prvCentred(BITMAP* b, const BOX_TEXT& t, const FONT_DEF* f, const POINT& p, S32 dy)
{
    prvPut(b, t, f, p.x + std::max<S32>(0, (NAV_INFOBOX_WIDTH - prvWidth(t, f)) / 2), p.y + dy);
}

void prvRightAligned(BITMAP* b, const BOX_TEXT& t, const FONT_DEF* f, const POINT& p, S32 dy)
{
    prvPut(b, t, f, p.x + 156 - prvWidth(t, f), p.y + dy);
}

void prvBox(BITMAP* b, const POINT& p)
{
    T_INFO_vDrawInfoBar(b, NAV_INFOBOX_WIDTH, NAV_INFOBOX_HEIGHT, p.x, p.y,
                        IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR);
}

void prvBar(BITMAP* b, S32 x, S32 y, U32 w, U32 h)
{
    const POINT at{x, y};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[SEPARATOR_COLOUR], &at, w, h);
}

// The two one-pixel lines across the box at dy and dy + 1.
void prvSeparator(BITMAP* b, const POINT& p, S32 dy)
{
    prvBar(b, p.x + 4, p.y + dy, 152, 2);
}

bool prvNavigating(void)
{
    return T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE;
}

// A value's sub-box as the data boxes draw it: title, value and units, no background.
void prvSubBox(BITMAP* b, S32 w, S32 h, S32 x, S32 y, FOURCHARID id, int valueSize, U32 nLang)
{
    (void)T_INFO_nDrawInfoBox(b, w, h, x, y, id, prvFont(valueSize), prvFont(14), IBS_NONE, JUSTIFY_LEFT,
                              nLang);
}

// The destination (bFinal FALSE) or the route's last waypoint; 0xFFFF while not navigating.
U32 prvBoxWaypoint(bool bFinal)
{
    if (!prvNavigating()) return 0xFFFF;
    if (!bFinal)
    {
        U32 w = 0xFFFF;
        return H_DATABASE_bFetchU32(FCID("IDWP"), &w, nullptr, nullptr) ? w : 0xFFFF;
    }
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const ROUTE* r = T_NAV_pGetCurrentRoute();
    const U32 n = r ? U_NAV_TWR_u32RouteCount(r) : 0;
    return n > 0 && n <= NAV_MAX_ROUTE_LEGS ? r->anWaypoint[n - 1] : 0xFFFF;
}

BOX_TEXT prvWaypointName(U32 w)
{
    BOX_TEXT t;
    if (w >= NAV_MAX_WAYPOINT_SLOTS) return BOX_TEXT("---");
    T_NAV_vCopyWaypointName(w, t.s, 8);
    return t;
}

void prvIcon(BITMAP* b, U8 u8Icon, const POINT& p, S32 dyCentre)
{
    const ICON* icon = u8Icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[u8Icon] : nullptr;
    if (!icon) return;
    const POINT at{p.x + 2, p.y + dyCentre - (S32)G_ICON_u32GetHeight(icon) / 2};
    G_ICON_vPut(b, icon, &at);
}

// The inputs of a three-row box: the destination (bFinal FALSE) or the route's last waypoint
// while navigating, else "---" and the plain waypoint icon. The label follows the language
// setting, not the box's language.
void prvThreeRows(BITMAP* b, POINT* ppt, U32 nLang, DB_TEXT_TABLE pLabel, bool bFinal, FOURCHARID top,
                  FOURCHARID bottom)
{
    const U32 w = prvBoxWaypoint(bFinal);
    BOX_TEXT name = prvWaypointName(w);
    int lang = nCurrentLanguage();
    if (lang < 0 || lang >= 27) lang = 0;
    BOX_TEXT label(pLabel[lang], false);
    IBRF_vRender3RowWaypointInfoBox955(b, ppt, nLang, (BYTE*)label.s, (BYTE*)name.s, top, bottom,
                                       w < NAV_MAX_WAYPOINT_SLOTS ? T_NAV_u8GetWaypointIcon(w) : 0);
}

// The place and UTC date the sun and moon boxes compute for; false unless all three of
// ILTD, ILND and IDTM can be read.
struct ALMANAC_DAY
{
    double dLat = 0, dLon = 0;
    struct tm date = {};
};

bool prvAlmanacDay(ALMANAC_DAY* pDay)
{
    F32 lat = 0, lon = 0;
    U32 now = 0;
    if (!H_DATABASE_bFetchFloat(FCID("ILTD"), &lat, nullptr, nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("ILND"), &lon, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("IDTM"), &now, nullptr, nullptr))
        return false;
    pDay->dLat = lat;
    pDay->dLon = lon;
    const time_t t = (time_t)now;
    // The process keeps UTC, so the UTC calendar calls give what localtime and mktime would,
    // without looking at the zone file at each redraw.
    return gmtime_r(&t, &pDay->date) != nullptr;
}
} // namespace

void IBRF_vRenderPositionInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    if (!H_DATABASE_bFetch(FCID("ILTD"), nullptr, nullptr, nullptr)) return;
    prvBox(pBitmap, *ppt);
    F32 lat = 0, lon = 0;
    BOOLEAN bValid = FALSE;
    // An invalid position blinks.
    if (!H_DATABASE_bFetchFloat(FCID("ILTD"), &lat, &bValid, nullptr) || (!bValid && !T_INFO_bBlinkState()))
        return;
    (void)H_DATABASE_bFetchFloat(FCID("ILND"), &lon, nullptr, nullptr);
    U32 format = F_DD_MM_MMM;
    (void)H_DATABASE_bFetchU32(FCID("SIPF"), &format, nullptr, nullptr);
    if (!U_NAV_bIsPositionFormat(format)) format = F_DD_MM_MMM;
    char text[80];
    U_NAV_vFormatPosition(D_POSITION_LAT, lat, text, (NAV_FORMAT_ENUM)format, nLang, IPS_SPACE);
    const BOX_TEXT latitude(text, false);
    U_NAV_vFormatPosition(D_POSITION_LON, lon, text, (NAV_FORMAT_ENUM)format, nLang, IPS_SPACE);
    const BOX_TEXT longitude(text, false);
    // A longitude of three degree digits, or seconds, passes the box's edge at 16 points: a
    // smaller size keeps both lines inside the box, clear of the column's edge.
    const FONT_DEF* f = prvFont(16);
    for (int size = 15; size >= 10 && std::max(prvWidth(latitude, f), prvWidth(longitude, f)) > POSITION_ROOM;
         --size)
        f = prvFont(size);
    prvCentred(pBitmap, latitude, f, *ppt, 55);
    prvCentred(pBitmap, longitude, f, *ppt, 47 - prvHeight(f));
}

void IBRF_vRenderTimeDateInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32)
{
    U32 now = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &now, &bValid, nullptr) || !bValid) return;
    char time[32], date[32];
    T_INFO_vFormatTime((time_t)now, TRUE, TRUE, time, date, nullptr);
    prvBox(pBitmap, *ppt);
    prvBar(pBitmap, ppt->x + 18, ppt->y + 46, 120, 2);
    const FONT_DEF* f = prvFont(17);
    prvCentred(pBitmap, BOX_TEXT(time, false), f, *ppt, 63);
    prvCentred(pBitmap, BOX_TEXT(date, false), f, *ppt, 15);
}

void IBRF_vRenderTimeOnlyInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    U32 now = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &now, &bValid, nullptr) || !bValid) return;
    char time[32];
    T_INFO_vFormatTime((time_t)now, FALSE, FALSE, time, nullptr, nullptr);
    prvBox(pBitmap, *ppt);
    prvCentred(pBitmap, BOX_TEXT(time, false), prvFont(44), *ppt, 4);
    const FONT_DEF* f = prvFont(17);
    prvPut(pBitmap, BOX_TEXT(NAV_Box_Time_Label[nLang < 27 ? nLang : 0], false), f, ppt->x + 5,
           ppt->y + 97 - (S32)G_FONTS_u32GetCoreHeight(f));
}

void IBRF_vAddAmPm(char* pUnitString, struct tm* pLocalTime)
{
    std::memset(pUnitString, 0, AMPM_BYTES);
    U32 format = F_24HOUR;
    if (!H_DATABASE_bFetchU32(FCID("SITF"), &format, nullptr, nullptr) || format == F_24HOUR) return;
    const bool bMorning = pLocalTime->tm_hour <= 11;
    if (!U_WSTRING_bIsUnicodeLanguage())
    {
        std::memcpy(pUnitString, bMorning ? "AM" : "PM", 3);
        return;
    }
    int lang = nCurrentLanguage();
    if (lang < 0 || lang >= 27) lang = 0;
    const char* p = (bMorning ? am : pm)[lang];
    // Whole 2-byte characters only, the last two bytes kept for the terminator.
    size_t n = 0;
    while (p && n + 2 <= AMPM_BYTES - 2 && (p[n] || p[n + 1]))
        n += 2;
    if (n) std::memcpy(pUnitString, p, n);
}

void IBRF_vRenderSunriseSunsetInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32)
{
    ALMANAC_DAY day;
    U32 riseHr, riseMin, setHr, setMin, nextHr, nextMin;
    if (!prvAlmanacDay(&day) ||
        !ASTRO_bGetSunriseSunsetTimes(day.dLat, day.dLon, (U32)day.date.tm_year + 1900,
                                      (U32)day.date.tm_mon + 1, (U32)day.date.tm_mday, 0.0, &riseHr, &riseMin,
                                      &setHr, &setMin, &nextHr, &nextMin))
        return;
    const POINT& p = *ppt;
    prvBox(pBitmap, p);
    const S32 wIcon = (S32)G_ICON_u32GetWidth(&JQ_Sunrise_Sunset_Icon);
    prvBar(pBitmap, p.x + wIcon + 8, p.y + 48, (U32)(155 - wIcon - 8 + 1), 2);
    const POINT at{p.x + 4,
                   p.y + (NAV_INFOBOX_HEIGHT - (S32)G_ICON_u32GetHeight(&JQ_Sunrise_Sunset_Icon)) / 2};
    G_ICON_vPut(pBitmap, &JQ_Sunrise_Sunset_Icon, &at);

    // Shown in local time: the suffix follows the zone and daylight saving when both are set.
    S32 zone = 0, dst = 0;
    const bool bShift = H_DATABASE_bFetchS32(FCID("SLTZ"), &zone, nullptr, nullptr) &&
                        H_DATABASE_bFetchS32(FCID("SDST"), &dst, nullptr, nullptr);
    const FONT_DEF* fTime = prvFont(26);
    const FONT_DEF* fSuffix = prvFont(16);
    const struct
    {
        U32 h, m;
        S32 dy;
    } rows[2] = {{riseHr, riseMin, 54}, {setHr, setMin, 4}};
    for (const auto& r : rows)
    {
        struct tm t = day.date;
        t.tm_sec = 0;
        t.tm_hour = (int)r.h;
        t.tm_min = (int)r.m;
        t.tm_isdst = 0;
        const time_t when = timegm(&t);
        char text[32];
        T_INFO_vFormatTime(when, FALSE, FALSE, text, nullptr, nullptr);
        time_t local = when;
        if (bShift) local += (time_t)zone * 60 + (dst ? 3600 : 0);
        struct tm lt;
        char suffix[AMPM_BYTES];
        std::memset(suffix, 0, sizeof suffix);
        if (gmtime_r(&local, &lt)) IBRF_vAddAmPm(suffix, &lt);
        const BOX_TEXT time(text, false), unit(suffix, false);
        const S32 wUnit = prvWidth(unit, fSuffix);
        const S32 x = p.x + 155 - wUnit - prvWidth(time, fTime);
        prvPut(pBitmap, time, fTime, x, p.y + r.dy);
        prvPut(pBitmap, unit, fSuffix, p.x + 155 - wUnit, p.y + r.dy);
    }
}

void IBRF_vRenderMoonPhaseInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32)
{
    ALMANAC_DAY day;
    U32 u[6];
    // The sunrise query computes the almanac the moon dates are then read from.
    if (!prvAlmanacDay(&day) ||
        !ASTRO_bGetSunriseSunsetTimes(day.dLat, day.dLon, (U32)day.date.tm_year + 1900,
                                      (U32)day.date.tm_mon + 1, (U32)day.date.tm_mday, 0.0, &u[0], &u[1],
                                      &u[2], &u[3], &u[4], &u[5]))
        return;
    const POINT& p = *ppt;
    prvBox(pBitmap, p);
    prvSeparator(pBitmap, p, 46);
    prvBar(pBitmap, p.x + 78, p.y + 2, 2, 89);
    U32 newM = 0, newD = 0, fullM = 0, fullD = 0, firstM = 0, firstD = 0, thirdM = 0, thirdD = 0;
    (void)ASTRO_bGetMoonPhaseDates(day.dLat, day.dLon, (U32)day.date.tm_year + 1900, (U32)day.date.tm_mon + 1,
                                   (U32)day.date.tm_mday, 0.0, &newM, &newD, &fullM, &fullD, &firstM, &firstD,
                                   &thirdM, &thirdD);
    const struct
    {
        const ICON* pIcon;
        U32 month, day;
    } cells[4] = {{&JQ_Moon_New_Icon, newM, newD},
                  {&JQ_Moon_First_Quarter_Icon, firstM, firstD},
                  {&JQ_Moon_Full_Icon, fullM, fullD},
                  {&JQ_Moon_Last_Quarter_Icon, thirdM, thirdD}};
    const FONT_DEF* f = prvFont(16);
    for (S32 cell = 0; cell < 4; ++cell)
    {
        const S32 x = p.x + (cell % 2) * 79;
        const bool bUpper = cell < 2;
        const ICON* icon = cells[cell].pIcon;
        const POINT at{x + (79 - (S32)G_ICON_u32GetWidth(icon)) / 2,
                       p.y + (bUpper ? 91 : 43) - (S32)G_ICON_u32GetHeight(icon)};
        G_ICON_vPut(pBitmap, icon, &at);
        // Month first, whatever the date format.
        char text[16];
        std::snprintf(text, sizeof text, "%02u/%02u", cells[cell].month % 100, cells[cell].day % 100);
        const BOX_TEXT date(text);
        const S32 w = prvWidth(date, f);
        prvPut(pBitmap, date, f, w < 79 ? x + (79 - w) / 2 : x, p.y + (bUpper ? 51 : 2));
    }
}

void T_NAV_INFOBOX_vRenderDualInfoBox2(BITMAP* pBitmap, POINT* ppt, U32 nLang, FOURCHARID fcidUpper,
                                       FOURCHARID fcidLower)
{
    if (!prvNavigating()) return;
    const POINT& p = *ppt;
    prvBox(pBitmap, p);
    prvSeparator(pBitmap, p, 48);
    prvSubBox(pBitmap, NAV_INFOBOX_WIDTH, 44, p.x, p.y + 50, fcidUpper, 26, nLang);
    prvSubBox(pBitmap, NAV_INFOBOX_WIDTH, 49, p.x, p.y - 1, fcidLower, 26, nLang);
}

void IBRF_vRender3RowWaypointInfoBox955(BITMAP* pBitmap, POINT* ppt, U32 nLang, BYTE* pMiddleRowLabelText,
                                        BYTE* pWaypointName, FOURCHARID TopFcid, FOURCHARID BottomFcid,
                                        U8 u8Icon)
{
    const POINT& p = *ppt;
    prvBox(pBitmap, p);
    prvBar(pBitmap, p.x + 2, p.y + 62, 154, 2);
    prvBar(pBitmap, p.x + 2, p.y + 30, 154, 2);
    prvSubBox(pBitmap, NAV_INFOBOX_WIDTH, 30, p.x + 2, p.y + 64, TopFcid, 26, nLang);
    prvIcon(pBitmap, u8Icon, p, 47);
    if (pMiddleRowLabelText)
    {
        const FONT_DEF* f = prvFont(9);
        prvRightAligned(pBitmap, BOX_TEXT((const char*)pMiddleRowLabelText, false), f, p, 64 - prvHeight(f));
    }
    if (pWaypointName)
        prvRightAligned(pBitmap, BOX_TEXT((const char*)pWaypointName, false), prvFont(14), p, 36);
    prvSubBox(pBitmap, NAV_INFOBOX_WIDTH, 31, p.x + 2, p.y - 1, BottomFcid, 26, nLang);
}

void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    T_NAV_INFOBOX_vRenderDualInfoBox2(pBitmap, ppt, nLang, FCID("IXTE"), FCID("IDTG"));
}

void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    T_NAV_INFOBOX_vRenderDualInfoBox2(pBitmap, ppt, nLang, FCID("ITTG"), FCID("ISPD"));
}

void IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    T_NAV_INFOBOX_vRenderDualInfoBox2(pBitmap, ppt, nLang, FCID("ICMG"), FCID("ISMG"));
}

void IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    T_NAV_INFOBOX_vRenderDualInfoBox2(pBitmap, ppt, nLang, FCID("ITRK"), FCID("ICMG"));
}

void IBRF_vRenderWayPointOverTimeToGoInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION eDirection, U32 nLang)
{
    prvBox(pBitmap, *ppt);
    const FONT_DEF* f = prvFont(14);
    prvRightAligned(pBitmap, prvWaypointName(prvBoxWaypoint(false)), f, *ppt, 98 - prvHeight(f));
    // Always the plain waypoint icon, not the destination's own.
    prvIcon(pBitmap, 0, *ppt, 71);
    prvSeparator(pBitmap, *ppt, 48);
    prvSubBox(pBitmap, 156, 49, ppt->x, ppt->y - 1, FCID("ITTG"), 32, nLang);
    if (eDirection == VIBD_RIGHT) ppt->x += NAV_INFOBOX_WIDTH;
}

void IBRF_vRenderDistanceToGoOverTimeToGoInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    prvThreeRows(pBitmap, ppt, nLang, NAV_Box_Next, false, FCID("ITTG"), FCID("IDTG"));
}

void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION,
                                                             U32 nLang)
{
    prvThreeRows(pBitmap, ppt, nLang, NAV_Box_Next, false, FCID("IETA"), FCID("IDTG"));
}

void IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION, U32 nLang)
{
    prvThreeRows(pBitmap, ppt, nLang, NAV_Box_End, true, FCID("ITTF"), FCID("IDTF"));
}

void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION,
                                                                  U32 nLang)
{
    prvThreeRows(pBitmap, ppt, nLang, NAV_Box_End, true, FCID("IETF"), FCID("IDTF"));
}

void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP* pBitmap,
                                                                 WINDOW_SPECIFICATION* psWindowSpec)
{
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
}
