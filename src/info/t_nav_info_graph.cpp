// The 24-hour tide or current graph of the information dialog: 460 x 180 pixels on the shared
// buffer, one local day of the station at 15-minute steps, redrawn for a day step or a
// palette change. Always under RES_NAV_INFO; nothing allocated.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "ports/gp_tc.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The 96 drawn intervals are 4 pixels wide, and 68 + 96 * 4 = 452 gives X1. A change to the step,
// SHOWN or either edge must keep that sum, because the curves, the verticals and the marker in
// prvNowX all rely on it.
constexpr int SAMPLES = 100, SHOWN = 97; // 25 hours at 15 minutes; 00:00 to 24:00 drawn
constexpr S32 X0 = 68, X1 = 452;
// T_NAV_INFO_bDrawGraph fills one of the two arrays, chosen by bGraphIsTideStation, and the
// matching draw function reads it in the same call. Both are static, so they depend on the caller
// holding RES_NAV_INFO.
TIDE Tides[SAMPLES];
CURRENT Currents[SAMPLES];

COLOR prvColour(U32 n)
{
    return gCOLOR_pcolColorTable[n];
}

void prvLine(BITMAP* b, COLOR c, S32 x0, S32 y0, S32 x1, S32 y1)
{
    POINT a{x0, y0}, e{x1, y1};
    G_LINE_vDraw(b, c, &a, &e);
}

// An 8-bit text in the current form drawn so that it ends at x (placed by its width in the
// dialog font), in the axis font.
void prvLabelEndingAt(BITMAP* b, S32 x, S32 y, const char* s8, const char* unit)
{
    char text[96];
    nav_info::Widen(s8, text, sizeof text);
    // The limit is what is left of the 96 bytes after the text so far and two terminator bytes.
    // The unit is appended as it stands, so the caller must pass it in the current text form.
    if (unit) U_WSTRING_vw_strncat(text, unit, sizeof text - nav_info::Length(text) - 2, FALSE);
    POINT at{x - (S32)nav_info::Width(text), y};
    G_STRING_vPut(b, prvColour(128), &at, nav_info::Font14(), (const BYTE*)text);
}

void prvTimeLabels(BITMAP* b, S32 y)
{
    U32 format = 3;
    BOOLEAN v = FALSE;
    // A failed fetch and a value flagged as not valid both fall back to 3, which selects the
    // 12-hour labels. Any other value selects the 24-hour ones.
    if (!H_DATABASE_bFetchU32(FCID("SITF"), &format, &v, nullptr) || !v) format = 3;
    static const char* const s_a12[5] = {"12AM", "6AM", "12PM", "6PM", "12AM"};
    static const char* const s_a24[5] = {"0:00", "6:00", "12:00", "18:00", "0:00"};
    const char* const* labels = format == 3 ? s_a12 : s_a24;
    const S32 centres[3] = {164, 260, 356};
    for (int i = 0; i < 5; ++i)
    {
        char text[32];
        nav_info::Widen(labels[i], text, sizeof text);
        const S32 w = (S32)nav_info::Width(text);
        // The middle three labels are centred on their verticals at 164, 260 and 356: a 30-pixel
        // label for 164 starts at 149. The outer two would spill past the plot if centred, so the
        // first starts at X0 and the last ends at 454.
        S32 x = i == 0 ? X0 : i == 4 ? 454 - w : centres[i - 1] - w / 2;
        POINT at{x, y};
        G_STRING_vPut(b, prvColour(128), &at, nav_info::Font14(), (const BYTE*)text);
    }
}

void prvVerticals(BITMAP* b, S32 y0, S32 y1)
{
    // A spacing of 96 pixels is 24 steps of 15 minutes, so the five lines at 68, 164, 260, 356 and
    // 452 stand at six-hour intervals.
    for (S32 x = X0; x <= X1; x += 96)
        prvLine(b, prvColour(131), x, y0, x, y1);
}

// Day arrows: small triangles either side of the title.
void prvArrows(BITMAP* b, S32 titleWidth)
{
    // Both arrows keep 5 pixels from a title centred on 230. A title 100 wide covers 180 to 280,
    // so the left icon ends at 175 and the right one starts at 285.
    POINT left{(S32)(NAV_INFO_GRAPH_WIDTH - titleWidth) / 2 - 5 - previous_arrow_icon.nWidth, 152};
    POINT right{235 + titleWidth / 2, 152};
    G_ICON_vPut(b, &previous_arrow_icon, &left);
    G_ICON_vPut(b, &next_arrow_icon, &right);
}

// Maps the moment's local time of day to a pixel column: 450 seconds are 2 pixels, and 34 * 2 is
// X0. Noon is 43200 / 450 = 96, so 2 * (96 + 34) = 260, the middle vertical.
S32 prvNowX(S32 offset, TC_TIME date)
{
    S64 t = ((S64)offset + date) % 86400;
    // The remainder takes the sign of the dividend in C++, so a moment before 1970 comes out
    // negative and needs one day added to land inside the plot.
    if (t < 0) t += 86400;
    return 2 * ((S32)t / 450 + 34);
}

// Draws heights with y growing with the value: nMin lies at y 26 and nMax at y 146, so the label
// of the lower limit goes to the smaller y.
bool prvTide(BITMAP* b, S32 offset)
{
    const UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_DEPTH);
    char unitText[16];
    std::snprintf(unitText, 5, "%s", H_DATABASE_pcUnitsString(unit, 0));
    char unitUi[16];
    nav_info::Widen(unitText, unitUi, sizeof unitUi);
    double hi = -1000.0, lo = 1000.0;
    double h[SHOWN];
    for (int i = 0; i < SHOWN; ++i)
    {
        double v = dConvertFromInternal(Tides[i].Intensity, D_DEPTH, unit);
        // The test is written as a negated range so that a NaN, which fails both comparisons, is
        // replaced by 0 as well.
        if (!(v >= -100.0 && v <= 100.0)) v = 0.0;
        h[i] = v;
        hi = v > hi ? v : hi;
        lo = v < lo ? v : lo;
    }
    // Adding or subtracting a half before rounding moves the limits outward to whole units, so no
    // sample falls outside the plot: a high of 3.2 gives 4 and a low of -0.4 gives -1.
    long nMax = std::lrint(hi + 0.5), nMin = std::lrint(lo - 0.5);
    // The two clamps pull zero into the range. The zero line below depends on nMin not being
    // positive.
    if (nMax < 0) nMax = 0;
    if (nMin > 0) nMin = 0;
    // A flat day (every sample 0 or replaced) would scale by zero: keep a span of one unit.
    if (nMax - nMin < 1) nMax = nMin + 1;
    char num[24];
    std::snprintf(num, sizeof num, "%1ld ", nMin);
    prvLabelEndingAt(b, X0, 26, num, unitUi);
    std::snprintf(num, sizeof num, "%1ld ", nMax);
    prvLabelEndingAt(b, X0, 130, num, unitUi);
    prvLine(b, prvColour(131), X0, 26, X1, 26);
    prvLine(b, prvColour(131), X0, 146, X1, 146);
    // With limits -1 and 4 the zero line is at 26 + 120 / 5 = 50. When nMin is 0 the bottom axis
    // already marks zero, and the extra line goes to half height, 86.
    const S32 zero = nMin < 0 ? 26 + (S32)((-nMin * 120) / (nMax - nMin)) : 86;
    prvLine(b, prvColour(131), X0, zero, X1, zero);
    prvVerticals(b, 26, 146);
    prvTimeLabels(b, 2);
    for (int i = 1; i < SHOWN; ++i)
    {
        // With limits -1 and 4 a height of 1.5 gives 2.5 * 120 / 5 = 60, so y is 86. The divisor
        // cannot be zero because the span was forced to at least one unit.
        const S32 y0 = 26 + (S32)std::lrint((h[i - 1] - nMin) * 120 / (double)(nMax - nMin));
        const S32 y1 = 26 + (S32)std::lrint((h[i] - nMin) * 120 / (double)(nMax - nMin));
        prvLine(b, prvColour(128), X0 + 4 * (i - 1), y0, X0 + 4 * i, y1);
    }
    const S32 x = prvNowX(offset, s_navinfo.s_Info.nGraphDate);
    prvLine(b, prvColour(241), x, 27, x, 145);
    return true;
}

// Draws two plots over the same hours: speed between y 82 and 142, and direction between y 1 and
// 61.
bool prvCurrent(BITMAP* b, S32 offset)
{
    const UNIT_TYPE speed = H_DATABASE_CurrentUnits(D_SPEED), heading = H_DATABASE_CurrentUnits(D_HEADING);
    const char* speedText = H_DATABASE_pcUnitsString(speed, s_navinfo.s_Info.nLang);
    const char* headingText = H_DATABASE_pcUnitsString(heading, s_navinfo.s_Info.nLang);
    double sp[SHOWN], dir[SHOWN];
    double hi = -1000.0;
    for (int i = 0; i < SHOWN; ++i)
    {
        double s = dConvertFromInternal(Currents[i].Intensity, D_SPEED, speed);
        double d = Currents[i].Direction;
        // Speed and direction are rejected as a pair. The resulting 0 and 0 also meet the
        // slack-water test further down, so a bad sample holds the previous direction instead of
        // jumping to north.
        if (!(s >= 0.0 && s <= 100.0 && d >= 0.0 && d <= 360.0)) s = 0.0, d = 0.0;
        sp[i] = s, dir[i] = d;
        hi = s > hi ? s : hi;
    }
    long nMax = std::lrint(hi + 0.5);
    // A still day would scale by zero: keep a span of one unit.
    if (nMax < 1) nMax = 1;
    char num[24];
    prvLabelEndingAt(b, X0, 82, "0 ", speedText);
    std::snprintf(num, sizeof num, "%1ld ", nMax);
    prvLabelEndingAt(b, X0, 126, num, speedText);
    prvLine(b, prvColour(131), X0, 82, X1, 82);
    prvLine(b, prvColour(131), X0, 142, X1, 142);
    prvVerticals(b, 82, 142);
    prvTimeLabels(b, 64);
    for (int i = 1; i < SHOWN; ++i)
    {
        const S32 y0 = 82 + (S32)std::lrint(sp[i - 1] * 60 / nMax),
                  y1 = 82 + (S32)std::lrint(sp[i] * 60 / nMax);
        prvLine(b, prvColour(128), X0 + 4 * (i - 1), y0, X0 + 4 * i, y1);
    }
    prvLabelEndingAt(b, X0, 1, "0 ", headingText);
    prvLabelEndingAt(b, X0, 45, "359 ", headingText);
    prvLine(b, prvColour(131), X0, 1, X1, 1);
    prvLine(b, prvColour(131), X0, 61, X1, 61);
    prvVerticals(b, 1, 61);
    F32 variation = 0.0f;
    BOOLEAN v = FALSE;
    // Without a usable variation the magnetic setting plots the directions unchanged.
    if (!H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, &v, nullptr) || !v) variation = 0.0f;
    S32 prev = 1;
    for (int i = 0; i < SHOWN; ++i)
    {
        // The adjustment is made on a copy, since the slack-water test must still see the
        // unadjusted 0 in dir[i].
        double d = dir[i];
        // Adding 360 first keeps the remainder from going negative: direction 10 with variation 15
        // gives 355, not -5.
        if (heading == U_DEG_MAGNETIC) d = std::fmod(d + 360.0 - variation, 360.0);
        // Slack water without a direction keeps the previous height.
        const S32 y = (sp[i] < 0.2 && dir[i] == 0.0 && i > 0) ? prev : 1 + (S32)std::lrint(d / 6);
        // A full circle covers 60 pixels, 6 degrees to the pixel, so 90 degrees lies at y 16. A
        // turn through north, 350 to 10, shows as a steep line from y 59 to y 3.
        if (i > 0) prvLine(b, prvColour(128), X0 + 4 * (i - 1), prev, X0 + 4 * i, y);
        prev = y;
    }
    const S32 x = prvNowX(offset, s_navinfo.s_Info.nGraphDate);
    prvLine(b, prvColour(241), x, 83, x, 141);
    prvLine(b, prvColour(241), x, 2, x, 60);
    return true;
}
} // namespace

BOOLEAN T_NAV_INFO_bDrawGraph(void)
{
    BITMAP* b = s_navinfo.s_Info.pGraphBitmap;
    BPTABLE* pTable = s_navinfo.s_Info.pBluePagesTable;
    if (!b || !pTable) return FALSE;
    const S32 offset = pTable->HarmonicInfoTable.LocalTimeOffset;
    UT_DATE date = 0;
    UT_TIME time = 0;
    (void)tc_time2date(s_navinfo.s_Info.nGraphDate, &date, &time, offset);
    // The samples must start at the station's local midnight, so the moment is first turned into a
    // local date with the table's offset and then rebuilt with time zero.
    UT_DATETIME midnight;
    (void)ut_mkdatetime(&midnight, date, 0);
    const ERRORCODE e =
        s_navinfo.s_Info.bGraphIsTideStation
            ? tc_GetTidesByPortCode(pTable, s_navinfo.s_Info.nSiteCode, midnight, 25, 5, Tides)
            : tc_GetCurrentsByPortCode(pTable, s_navinfo.s_Info.nSiteCode, midnight, 25, 5, Currents);
    // The bitmap is cleared after this check, so a failed prediction leaves the earlier pixels in
    // place.
    if (e != TC_SUCCESS) return FALSE;
    G_BMP_vSet(b, prvColour(237));
    char sDate[64];
    T_INFO_vFormatTime(s_navinfo.s_Info.nGraphDate, FALSE, FALSE, nullptr, sDate, nullptr);
    const S32 w = (S32)nav_info::Width(sDate);
    POINT at{((S32)NAV_INFO_GRAPH_WIDTH - w) / 2, 156};
    G_STRING_vPut(b, prvColour(241), &at, nav_info::Font(), (const BYTE*)sDate);
    prvArrows(b, w);
    return (s_navinfo.s_Info.bGraphIsTideStation ? prvTide(b, offset) : prvCurrent(b, offset)) ? TRUE : FALSE;
}

// Takes RES_NAV_INFO itself, as T_NAV_INFO_bDrawGraph expects it to be held.
void T_NAV_INFO_vRedrawGraph(void)
{
    L_MUTEX_Guard lock(RES_NAV_INFO);
    if (!s_navinfo.s_Info.bActive || !s_navinfo.s_Info.bGraphPresent) return;
    s_navinfo.s_Info.bRetrievingData = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // A failed redraw clears bGraphPresent, and later calls then return at the check above until
    // something sets the flag again.
    s_navinfo.s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
    s_navinfo.s_Info.bRetrievingData = FALSE;
}
