// The bars of the chart-instrument views (a compass tape along the top with the bearing
// needle, a cross-track bar along the bottom), the cursor information bar, the cursor symbol
// and the debug boxes. View task only; the tape's scale is the only state kept.
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "info/t_info_priv.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/model.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace
{
// Upper edge of the ticks and of the red centre line, which extend downwards from here, just under
// the 3-pixel line at 395.
constexpr S32 TAPE_BOTTOM = 399;
constexpr float SNAO_MAX = 1000.0f; // metres: the menu's limit

// The layout of both bars, with the data-box column or without.
struct BAR_LAYOUT
{
    // barX, markerLeft, markerRight, dashX and labelLeft are screen positions, while inset and
    // centre count from barX. Keep half at tapeWidth / 2 and centre at inset + half: in the second
    // row 638 / 2 = 319 and 2 + 319 = 321, which is x 480 on the screen.
    S32 barX, barWidth, tapeWidth, inset, half, centre, markerLeft, markerRight, dashX, labelLeft;
};
constexpr BAR_LAYOUT s_aLayouts[2] = {
    {0, 800, 800, 0, 400, 400, 75, 725, 398, 101},
    {159, 642, 638, 2, 319, 321, 234, 726, 478, 260},
};

// Degrees from the centre to each end of the tape, and the layout it was computed for.
S32 nCompassSpan = 0;
// -1 matches no origin, so the first call computes the span.
S32 nLastInfoBoxWidth = -1;

// Picks the largest span from 100 down to 35 degrees that divides half a tape evenly, else 34, and
// keeps it until the origin changes. A half of 400 gives 100 degrees; 319 has no divisor in that
// range and gives 34.
S32 prvCompassSpan(const BAR_LAYOUT& L, S32 origin)
{
    if (nCompassSpan == 0 || nLastInfoBoxWidth != origin)
    {
        nCompassSpan = 34;
        for (S32 d = 100; d >= 35; --d)
            if (L.half % d == 0)
            {
                nCompassSpan = d;
                break;
            }
        nLastInfoBoxWidth = origin;
    }
    return nCompassSpan;
}

// The off-course limit in metres; its default where it holds no usable distance.
bool prvOffCourseLimit(F32* pLimit)
{
    if (!H_DATABASE_bFetchFloat(FCID("SNAO"), pLimit, nullptr, nullptr)) return false;
    // Written as a negated range test so that a NaN, which fails both comparisons, is replaced as
    // well.
    if (!(*pLimit >= 0.0f && *pLimit <= SNAO_MAX))
    {
        // Logged once per whole metre value (any value beyond the S32 range as its minimum).
        const bool bWhole = std::fabs(*pLimit) < 2.0e9f;
        // The cast to S32 is made only below 2.0e9, because converting a NaN or a larger value
        // would be undefined.
        T_INFO_vLogBadSetting(FCID("SNAO"), bWhole ? (S32)(*pLimit) : INT32_MIN);
        *pLimit = MODEL_bDomesticModel() ? 91.44f : 100.0f;
    }
    return true;
}

// Takes the position before the size, while T_INFO_vDrawInfoBar wants the size first. All four are
// S32, so the compiler does not notice a swap.
void prvBar(BITMAP* b, S32 x, S32 y, S32 w, S32 h, INFO_BOX_STYLE style)
{
    T_INFO_vDrawInfoBar(b, w, h, x, y, style);
}

// A label centred on x at the baseline, not drawn when its left edge lies left of the origin.
void prvCentredLabel(BITMAP* b, const char* s, S32 x, S32 y, S32 origin)
{
    const FONT_DEF* f17 = T_INFO_pFont(17);
    POINT at = {x - T_INFO_nTextWidth(f17, s) / 2, y};
    if (at.x < origin) return;
    T_INFO_vPut(b, T_INFO_colIndex(35), &at, f17, s);
}

// Draws a tick every 5 degrees from left to right, with a number at multiples of 30 and a letter
// as well at multiples of 90. H must lie in 0 to 359, and ppd must be positive or the loop would
// not end.
void prvTape(BITMAP* b, const BAR_LAYOUT& L, S32 origin, S32 H, S32 span, S32 ppd, U32 nLang)
{
    // The clip is narrowed on a copy, so ticks and labels are cut at the tape's ends while the
    // caller's clip stays as it was.
    BITMAP tape = *b;
    tape.s32ClipLeft = std::max(tape.s32ClipLeft, L.barX + L.inset);
    tape.s32ClipRight = std::min(tape.s32ClipRight, L.barX + L.inset + L.tapeWidth - 1);
    const S32 right = L.barX + L.inset + L.tapeWidth;
    const S32 start = (H - span + 360) % 360;
    // Rounds up to the next multiple of 5, which may give 360. The wrap to 0 has to wait until
    // pixel is computed from degree - start. With H 30, span 34 and ppd 9, start is 356 and degree
    // 360, so pixel is 159 + 321 - 306 + 36 = 210, which is 30 * 9 left of the centre at 480.
    S32 degree = (start + 4) / 5 * 5;
    // The tape is laid out from its centre, which carries the heading.
    S32 pixel = L.barX + L.centre - ppd * span + ppd * (degree - start);
    if (degree >= 360) degree -= 360;
    static const DB_TEXT_TABLE s_aLetters[4] = {Direction_N, Direction_E, Direction_S, Direction_W};
    for (; pixel < right; pixel += 5 * ppd, degree = (degree + 5) % 360)
    {
        const bool b90 = degree % 90 == 0, b30 = degree % 30 == 0, b10 = degree % 10 == 0;
        // 90 is tested before 30 because each multiple of 90 is also one of 30; its tick is
        // shorter, and the letter goes below it.
        const S32 w = b90 || b30 ? 6 : 4, h = b90 ? 21 : b30 ? 45 : b10 ? 41 : 21;
        if (pixel - w / 2 >= origin) prvBar(&tape, pixel - w / 2, TAPE_BOTTOM, w, h, IBS_ALWAYS_WHITE_BAR);
        if (!b30) continue;
        char s[16];
        std::snprintf(s, sizeof s, "%03d", (int)degree);
        T_INFO_vLocal(s, sizeof s);
        prvCentredLabel(&tape, s, pixel, 453, origin);
        if (b90) prvCentredLabel(&tape, s_aLetters[degree / 90][nLang], pixel, 428, origin);
    }
}

// Scales the error so that the limit falls on the yellow markers: with limit 100 and error 50 in
// the wide layout, 325 * 50 / 100 rounds to 163 pixels right of the centre at 400. Beyond the
// limit the red icon takes a fixed place near the end of the bar.
void prvCrossTrackBoat(BITMAP* b, const BAR_LAYOUT& L, F32 limit)
{
    F32 u = 0;
    (void)H_DATABASE_bFetchFloat(FCID("IXTE"), &u, nullptr, nullptr);
    const ICON* boat = g_sInfo.bUseInvertedXTEBoatIcon ? &XTE_boat_inverted_icon : &XTE_boat_icon;
    const ICON* red = &XTE_boat_red_icon;
    // A limit of 0 divides nothing: on track is the centre, anything else is outside (as an
    // error that is no number).
    const bool outside = !(u >= -limit && u <= limit);
    S32 x = 0;
    const ICON* icon = boat;
    if (!outside)
        x = (limit > 0.0f ? (S32)std::lround((double)(L.centre - 75) * u / limit) : 0) + L.centre -
            boat->nWidth / 2;
    else
    {
        icon = red;
        // A NaN is not below 0 and so goes to the right. The clamp then pulls the icon inwards; on
        // the right its centre ends up at (2 * barWidth - 75) / 2, which is 762 for a bar of 800.
        x = u < 0 ? 0 : 800;
        x = std::clamp<S32>(x, 37 - red->nWidth / 2, (2 * L.barWidth - 75) / 2 - red->nWidth / 2);
    }
    const POINT at = {L.barX + x, (80 - icon->nHeight) / 2};
    G_ICON_vPut(b, icon, &at);
}

void prvOffCourseLabel(BITMAP* b, S32 x, S32 m, U32 nLang)
{
    const FONT_DEF* f17 = T_INFO_pFont(17);
    // This alpha outlives the call, so the caller has to set it again before drawing anything else
    // that depends on it.
    g_sInfo.u8Alpha = 0x33;
    (void)T_INFO_nDrawDigitsInfoBox(b, m, 26, x, 27, FCID("SNAO"), f17, f17, f17, DONT_FORCE,
                                    IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR, JUSTIFY_RIGHT, nLang);
}

// A column of the cursor bar: its label and the box of its value, then its separator.
void prvCursorColumn(BITMAP* b, S32 x, S32 y, S32 cw, DB_TEXT_TABLE label, FOURCHARID id, U32 nLang)
{
    const FONT_DEF *f14 = T_INFO_pFont(14), *f32 = T_INFO_pFont(32);
    T_INFO_vDrawText(b, x + 5, y + 57 - (S32)G_FONTS_u32GetCoreHeight(f14), label, f14, nLang);
    (void)T_INFO_nDrawDigitsInfoBox(b, cw, 56, x, y + 1, id, f32, f14, f32, DONT_FORCE, IBS_NONE,
                                    JUSTIFY_RIGHT, nLang);
    const POINT sep = {x - 2, y + 2};
    G_BOX_vDraw(b, T_INFO_colIndex(236), &sep, 2, 52);
}

// One line of the cursor position, centred in its column.
void prvCursorPosition(BITMAP* b, S32 x, S32 y, S32 cw, FOURCHARID id, DATA_TYPE type, U32 format, U32 nLang)
{
    // The text formatted here only supplies the width for centring; the box fetches and formats
    // the item again by its id.
    F32 value = 0;
    if (!H_DATABASE_bFetchFloat(id, &value, nullptr, nullptr)) return;
    char s[96] = {};
    U_NAV_vFormatPosition(type, value, s, (NAV_FORMAT_ENUM)format, nLang, IPS_SPACE);
    const FONT_DEF *f17 = T_INFO_pFont(17), *f14 = T_INFO_pFont(14);
    const S32 w = T_INFO_nTextWidth(f17, s);
    (void)T_INFO_nDrawDigitsInfoBox(b, w, 28, x + (cw - w) / 2, y, id, f17, f14, f17, DONT_FORCE, IBS_NONE,
                                    INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}
} // namespace

void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec)
{
    T_INFO_vSetAlpha(psWindowSpec->u32User);
    const S32 origin = (S32)T_INFO_u32XOrigin();
    const bool column = origin != 0;
    const BAR_LAYOUT& L = s_aLayouts[column ? 1 : 0];
    U32 nLang = 0;
    (void)H_DATABASE_bFetchU32(FCID("SLNG"), &nLang, nullptr, nullptr);
    nLang = T_INFO_nLanguage(nLang);

    prvBar(pBitmap, L.barX, 396, L.barWidth, 84, IBS_TAVIX_DARK_GRAY_BAR);
    T_INFO_vFill(pBitmap, 131, L.barX, 395, L.barWidth, 3);
    if (column) T_INFO_vFill(pBitmap, 239, 159, 395, 1, 85);
    const S32 span = prvCompassSpan(L, origin);
    // Whole pixels per degree: 800 / 200 = 4 without the column, 638 / 68 = 9 with it. In the
    // second case the remainder leaves a few pixels at the left end without ticks.
    const S32 ppd = L.tapeWidth / (2 * span);

    F32 heading = 0;
    // Cleared only when magnetic headings are chosen but no finite variation can be had; then both
    // the tape and the whole cross-track bar are left out. An invalid heading leaves out the tape
    // alone.
    bool bBars = true;
    if (T_INFO_bValidFloat(FCID("IHDG"), &heading) && std::isfinite(heading))
    {
        U32 units = U_DEG_TRUE;
        (void)H_DATABASE_bFetchU32(FCID("SUHD"), &units, nullptr, nullptr);
        F32 variation = 0;
        const bool magnetic = units == U_DEG_MAGNETIC;
        if (magnetic &&
            !(H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, nullptr, nullptr) && std::isfinite(variation)))
            bBars = false;
        else
        {
            // The inner fmod may still be negative, so 360 is added and the remainder taken again.
            // Heading 5 with variation 10 gives 355. For true headings variation is still 0.
            const double h = std::fmod(std::fmod((double)heading + 360.0 - variation, 360.0) + 360.0, 360.0);
            // Rounding can give 360, for instance from 359.6, and the remainder turns that into 0.
            const S32 H = (S32)std::lround(h) % 360;
            prvTape(pBitmap, L, origin, H, span, ppd, nLang);
            F32 bearing = 0;
            // The bound keeps the rounded difference within S32 and also rejects a NaN or infinite
            // bearing.
            if (T_INFO_bNavigating() && T_INFO_bValidFloat(FCID("IBRG"), &bearing) &&
                std::fabs((double)bearing - variation) < 1.0e6)
            {
                // Takes the shorter way round: bearing 10 with H 350 gives -340, then 20, so at 4
                // pixels per degree the needle stands 80 pixels right of the centre.
                S32 d = ((S32)std::lround((double)bearing - variation) - H) % 360;
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                const S32 x = L.barX + L.centre + d * ppd;
                const ICON* needle = &Bearing_needle_icon;
                const S32 left = L.barX + L.inset, right = left + L.tapeWidth;
                // The needle is drawn with the caller's clip, not the tape's, so it is left out
                // near and beyond the ends instead of being cut there.
                if (x > left + needle->nWidth && x < right - needle->nWidth)
                {
                    const POINT at = {x - needle->nWidth / 2, 398};
                    G_ICON_vPut(pBitmap, needle, &at);
                }
            }
            prvBar(pBitmap, L.barX + L.centre - 2, TAPE_BOTTOM, 4, 41, IBS_RED_BAR);
        }
    }
    if (bBars)
    {
        F32 limit = 0;
        const bool bLimit = prvOffCourseLimit(&limit);
        S32 m = 0;
        if (bLimit)
        {
            char value[T_INFO_VALUE_BYTES];
            const char* units = T_INFO_NO_TEXT;
            const FONT_DEF* f17 = T_INFO_pFont(17);
            // Measures the limit's text once; both labels use this width to centre themselves. It
            // stays 0 without a limit.
            m = T_INFO_nInfoStrings(value, &units, nullptr, 1, FCID("SNAO"), f17, f17, f17, DONT_FORCE, nLang,
                                    (S32)sizeof value, nullptr, nullptr) +
                1;
        }
        prvBar(pBitmap, L.barX, 0, L.barWidth, 81, IBS_TAVIX_DARK_GRAY_BAR);
        T_INFO_vFill(pBitmap, 131, L.barX, 78, L.barWidth, 3);
        if (column) T_INFO_vFill(pBitmap, 239, 159, 0, 1, 81);
        // Drawn before the markers and dashes, which therefore lie over the boat. Without a limit
        // 0 is passed, so any error other than 0 shows the red icon.
        if (T_INFO_bNavigating()) prvCrossTrackBoat(pBitmap, L, bLimit ? limit : 0.0f);
        const S32 redHalf = XTE_boat_red_icon.nWidth / 2;
        for (S32 y : {55, 5})
            prvBar(pBitmap, L.markerLeft, y, 4, 20, IBS_TAVIX_VELTRAMORE_YELLOW_BAR);
        prvOffCourseLabel(pBitmap, L.labelLeft - m / 2 - redHalf, m, nLang);
        g_sInfo.u8Alpha = 0;
        for (S32 y : {5, 25, 45, 65})
            prvBar(pBitmap, L.dashX, y, 4, 10, IBS_TAVIX_LIGHT_GRAY_BAR);
        for (S32 y : {55, 5})
            prvBar(pBitmap, L.markerRight, y, 4, 20, IBS_TAVIX_VELTRAMORE_YELLOW_BAR);
        prvOffCourseLabel(pBitmap, L.barX + L.barWidth - m / 2 - redHalf - 49, m, nLang);
    }
    // The labels above have changed the alpha, so the view's own value is set again before the
    // column is drawn.
    T_INFO_vSetAlpha(psWindowSpec->u32User);
    T_INFO_vDrawInfoLayer_Instrumentation_Common(
        pBitmap, psWindowSpec, T_INFO_bNavigating() ? fcidSelectionNavigation : fcidSelectionTrackChart, 5);
}

// Each early return also skips the cursor symbol, which is drawn last and so lies over the bar. Of
// pt only x is used.
void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec, POINT pt)
{
    if (!T_INFO_bFCIDNonZero(FCID("ICAC"))) return;
    const LAYER_ID view = psWindowSpec->currentLayer;
    const SPLIT_WINDOW_TYPE pane = psWindowSpec->activeWindow;
    if (T_NAV_bIsMyBirdsEyeCursorView(view, pane)) return;
    S32 hach = 0;
    (void)H_DATABASE_bFetchS32(FCID("HACH"), &hach, nullptr, nullptr);
    // The clamp keeps a stray HACH from overflowing the subtraction; y stays within -57 to 903.
    S32 y = 423 - std::clamp<S32>(hach, -480, 480);
    // With HACH 0 the bar then covers rows 337 to 394 and ends right above the compass bar's top
    // line at 395.
    if (T_NAV_bIsMyInstrumentView(view)) y -= 86;
    U32 option = DATA_BOXES_OVERLAY;
    (void)H_DATABASE_bFetchU32(FCID("SDBO"), &option, nullptr, nullptr);
    BOOLEAN bClear = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SIRO"), &bClear, nullptr, nullptr);
    // With pt.x at -2 this gives 159 beside the data-box column and 0 without it. View 23 counts
    // as having no column unless SIRO is set.
    const S32 x = option == DATA_BOXES_ON && !(view == 23 && !bClear) ? pt.x + 161 : pt.x + 2;
    if (!T_NAV_bIsMyChartCursorView(view, pane)) return;
    U32 nLang = (U32)nCurrentLanguage();
    nLang = T_INFO_nLanguage(nLang);

    const S32 iw = WhiteCursor_icon.nWidth, ih = WhiteCursor_icon.nHeight;
    const S32 room = std::max(0, 783 - x - iw);
    const S32 cw = room / 3, r = room % 3;
    // Adding the remainder r makes W equal 800 - x while room is positive. With x 159 and an icon
    // 24 wide, room is 600, cw 200 and W 641.
    const S32 W = iw + 3 * cw + 17 + r;
    T_INFO_vFill(pBitmap, 239, x, y, 1, 58);
    T_INFO_vFill(pBitmap, 239, x + 1 + W, y, 1, 58);
    T_INFO_vFill(pBitmap, 239, x + 1, y, W, 1);
    T_INFO_vDrawInfoBar(pBitmap, W, 56, x + 1, y + 1, IBS_TAVIX_DARK_GRAY_BAR);

    // The columns are placed from right to left: bearing, then distance, then position, with c
    // moving left by cw each time.
    S32 c = x + 1 + iw + 17 + 2 * cw;
    prvCursorColumn(pBitmap, c, y, cw, INFO_Bearing, FCID("ICBH"), nLang);
    c -= cw;
    prvCursorColumn(pBitmap, c, y, cw, INFO_Distance, FCID("ICBD"), nLang);
    c -= cw;
    U32 format = F_DD_MM_MMM;
    (void)T_INFO_bPositionFormat(&format);
    prvCursorPosition(pBitmap, c, y + 4, cw, FCID("ICND"), D_POSITION_LON, format, nLang);
    prvCursorPosition(pBitmap, c, y + 28, cw, FCID("ICTD"), D_POSITION_LAT, format, nLang);
    // prvCursorPosition draws no separator, so the one for the position column is added here.
    const POINT sep = {c - 2, y + 2};
    G_BOX_vDraw(pBitmap, T_INFO_colIndex(236), &sep, 2, 52);
    const POINT icon = {c - iw - 5, y + 28 - ih / 2};
    G_ICON_vPut(pBitmap, &WhiteCursor_icon, &icon);
    T_INFO_vDrawCursor(pBitmap, nLang, FALSE);
}

void T_INFO_vDrawCursor(BITMAP* pBitmap, U32 nLang, BOOLEAN bWaypointCursorEnabled)
{
    (void)nLang;
    (void)bWaypointCursorEnabled;
    S32 x = 0, y = 0;
    if (!H_DATABASE_bFetchS32(FCID("ICPX"), &x, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr))
        return;
    const bool white =
        T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && g_sInfo.ePalette == PALETTE3;
    const ICON* icon = white ? &WhiteCursor_icon : &Cursor_icon;
    POINT at = {x - icon->nWidth / 2 + 1, y - icon->nHeight / 2};
    G_ICON_vPut(pBitmap, icon, &at);
    if (U_VIEW_eCurrentView() == SI_ON_TOP_AND_2D_DI_ON_BOTTOM_VIEW_PRIORITY &&
        U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW)
    {
        // Puts a second symbol half the visible width to the left: 80 - 400 = -320 pixels with the
        // column shown, -400 without it.
        at.x += (S32)T_INFO_u32XOrigin() / 2 - 400;
        G_ICON_vPut(pBitmap, icon, &at);
    }
}

void T_INFO_vDrawInfoLayer_Debug(BITMAP* pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang)
{
    static const FOURCHARID s_aItems[6] = {FCID("DDB1"), FCID("DDB2"), FCID("DDB3"),
                                           FCID("DDB4"), FCID("DDB5"), FCID("DDB6")};
    const FONT_DEF* f14 = T_INFO_pFont(14);
    // The offsets run from -24 to -144 in steps of one box height. A missing item draws nothing
    // and leaves its place empty.
    for (S32 i = 0; i < 6; ++i)
        (void)T_INFO_nDrawDigitsInfoBox(pBitmap, 20, 24, 0, -24 * (i + 1), s_aItems[i], f14, f14, f14,
                                        DONT_FORCE, IBS_WHITE_BAR, eJustify, nLang);
}
