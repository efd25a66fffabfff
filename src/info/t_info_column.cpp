// The data boxes of a view: the boxed column along the left edge, the outlined overlay texts
// of chart and sonar views, the destination and man-overboard banners, and the answers to
// where the usable picture starts. View task, inside layer callbacks; the origin and band
// queries from any thread.
#include "chart/u_chart_generic.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_string.h"
#include "graphics/u_wstring.h"
#include "info/t_info_priv.h"
#include "info/t_nav_infobox.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/language.h"
#include "tasks/t_speed.h"
#include "graphics/texts.h"
#include "wptmgr/t_nav_group.h"
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Decides which data boxes a view shows and where, and draws them. The layer entry points end in
// T_INFO_vDrawInfoLayer_Instrumentation_Common or, for a few sonar views, go straight to the
// overlay. There the SDBO setting chooses between the column, the outlined texts and neither,
// while diagnostic views get the column regardless. The cursor follows, and while navigating a
// banner is added at the top. Slot settings name either a live item, drawn by
// T_INFO_nDrawDigitsInfoBox, or a renderer function. The origin and width queries read the same
// settings, so they must change together with the drawing.
constexpr S32 COLUMN_WIDTH = 160;
constexpr S32 BOX_WIDTH = 158, BOX_HEIGHT = 94;
// Slot 0 is at the bottom and slot 4 at the top. The pitch of 96 is the box height plus two rows,
// which the bars and dividers fill.
constexpr S32 BOX_Y[5] = {385, 289, 193, 97, 1};
constexpr U32 COLUMN_BACKGROUND = 238; // colour entry

bool prvIn(S32 v, std::initializer_list<S32> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

bool prvDiagnosticView(S32 v)
{
    return v >= DIAGNOSTIC_SELF_TEST && v <= DIAGNOSTIC_ACCESSORY_CATALOG;
}

bool prvSonarOverlayView(S32 v)
{
    return prvIn(v, {21, 23, 27, 28, 29, 31, 32, 37, 38, 51, 52, 53, 54, 58, 68, 69, 70, 73});
}

bool prvChartOverlayView(S32 v)
{
    return prvIn(v, {39, 40, 41, 43, 44, 45, 46, 47, 49, 50, 56, 57, 71, 74, 160});
}

// The first group has the background whenever the column is shown; the second needs it only while
// the T_NAV_GROUP window is up.
bool prvColumnBackgroundView(S32 v)
{
    if (prvIn(v, {23, 37, 38, 54})) return true;
    return prvIn(v, {39, 40, 43, 45, 46, 56, 71, 74}) && T_NAV_GROUP_bIsWPMWindowUp();
}

// SDBO, its default (overlay) when it holds a value outside the option table.
U32 prvOption(void)
{
    U32 v = DATA_BOXES_OVERLAY;
    if (!H_DATABASE_bFetchU32(FCID("SDBO"), &v, nullptr, nullptr)) return DATA_BOXES_OVERLAY;
    if (v > DATA_BOXES_ON)
    {
        T_INFO_vLogBadSetting(FCID("SDBO"), (S32)v);
        return DATA_BOXES_OVERLAY;
    }
    return v;
}

// While navigating, one common list replaces the list of the view, whichever view that is.
const FOURCHARID* prvSlots(const FOURCHARID* standard)
{
    return T_INFO_bNavigating() ? fcidSelectionNavigation : standard;
}

// The tenths of these live values are drawn in the 32 font.
bool prvSmallTenths(FOURCHARID live)
{
    static const FOURCHARID s_a[] = {FCID("ISOG"), FCID("ISPD"), FCID("ISTW"), FCID("ITMP"),
                                     FCID("ITMS"), FCID("IVLT"), FCID("IVMG"), FCID("IDEP"),
                                     FCID("IRTP"), FCID("IRTS"), FCID("ITMT")};
    return std::find(std::begin(s_a), std::end(s_a), live) != std::end(s_a);
}

// A slot's setting may name any item, and other pointer items hold data (the framebuffer, the
// position, a chart's name): only the box renderers are called.
bool prvIsBoxRenderer(NAV_INFOBOX_RENDERER* pfn)
{
    // A new renderer has to be added here as well, otherwise prvDrawSlot refuses it and the slot
    // is treated as empty.
    static NAV_INFOBOX_RENDERER* const s_a[] = {
        IBRF_vRenderTripLogInfoBox,
        IBRF_vRenderPositionInfoBox,
        IBRF_vRenderTimeDateInfoBox,
        IBRF_vRenderTimeOnlyInfoBox,
        IBRF_vRenderSunriseSunsetInfoBox,
        IBRF_vRenderMoonPhaseInfoBox,
        IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox,
        IBRF_vRenderTimeToGoOverSpeedInfoBox,
        IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox,
        IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox,
        IBRF_vRenderWayPointOverTimeToGoInfoBox,
        IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
        IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox,
        IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox,
        IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
    };
    return std::find(std::begin(s_a), std::end(s_a), pfn) != std::end(s_a);
}

// Draws slot i's box at its corner; TRUE when a box is there.
bool prvDrawSlot(BITMAP* b, FOURCHARID slot, S32 y, INFO_BOX_STYLE style, U32 nLang)
{
    DB_DATA_TYPE choice{};
    DATA_TYPE type = D_UNKNOWN;
    if (!T_INFO_bSlotChoice(slot, &choice, &type)) return false;
    if (type == D_FCID)
    {
        const FONT_DEF* f62 = T_INFO_pFont(62);
        const FOURCHARID live = choice.u32Value;
        // Passing 62 for both fonts keeps the value in one piece; for the listed items the 32 font
        // makes the drawing code split it at the point.
        return T_INFO_nDrawDigitsInfoBox(b, BOX_WIDTH, BOX_HEIGHT, 0, y, live, f62, T_INFO_pFont(17),
                                         prvSmallTenths(live) ? T_INFO_pFont(32) : f62, DONT_FORCE, style,
                                         INSTRUMENTATION_JUSTIFY_RIGHT, nLang) > 0;
    }
    if (type != D_POINTER) return false;
    auto* pfn = reinterpret_cast<NAV_INFOBOX_RENDERER*>(choice.pvValue);
    // A null renderer counts as a box that is there although nothing is painted, so it still gets
    // its dividers, and prvColumn fills the cell because the bar count did not change.
    if (!pfn) return true;
    if (!prvIsBoxRenderer(pfn)) return false;
    POINT corner = {0, y};
    pfn(b, &corner, VIBD_DOWN, nLang);
    return true;
}

// Works in two passes: boxes and missing backgrounds first, then the dividers, which depend on
// which neighbouring slots turned out to hold a box.
void prvColumn(BITMAP* b, const FOURCHARID* slots, S32 n, S32 view, U32 nLang)
{
    const bool bShown = T_INFO_u32XOrigin() == (U32)COLUMN_WIDTH;
    const bool bBackground = bShown && prvColumnBackgroundView(view);
    if (bBackground) T_INFO_vFill(b, COLUMN_BACKGROUND, 0, 0, COLUMN_WIDTH, 480);
    const INFO_BOX_STYLE style = view == SONAR_PPI_DISPLAY_VIEW_PRIORITY
                                     ? IBS_TAVIX_DARK_GRAY_BAR
                                     : IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR;
    bool present[5] = {};
    // present and BOX_Y have five entries, so a larger count from the caller is cut down here.
    n = std::min<S32>(n, 5);
    for (S32 i = 0; i < n; ++i)
    {
        const U32 bars = T_INFO_u32BarsDrawn();
        present[i] = prvDrawSlot(b, slots[i], BOX_Y[i], style, nLang);
        // The column is drawn whole: a cell left without a box (an empty slot, a missing value,
        // a renderer that withdrew its box, as the time does when the fix ends) keeps the
        // column's background rather than letting the chart under it through.
        if (bShown && !bBackground && T_INFO_u32BarsDrawn() == bars)
            T_INFO_vFill(b, COLUMN_BACKGROUND, 0, BOX_Y[i] - 1, COLUMN_WIDTH, BOX_HEIGHT + 2);
    }
    for (S32 i = 0; i < n; ++i)
    {
        const S32 y = BOX_Y[i];
        // The divider lies across the seam to the slot below: for slot 1, rows 383 and 384, the
        // last of its own bar and the first of slot 0. Between two boxes it is inset to x 4
        // through 155; where a box meets an empty cell a full-width edge in another colour is
        // drawn; two empty cells get nothing.
        if (i > 0 && present[i] && present[i - 1])
            T_INFO_vFill(b, 236, 4, y + 94, 152, 2);
        else if (i > 0 && present[i] != present[i - 1])
            T_INFO_vFill(b, 239, 0, y + 94, 158, 2);
        // Closes the box at the right and brings it from 158 to the full column width of 160.
        if (present[i]) T_INFO_vFill(b, 239, 158, y - 1, 2, 96);
    }
}

// Paints a strip 48 high from x0 to the right edge of an 800-pixel screen, divided into icon,
// position and elapsed time. nLang indexes a text table directly below, so it must already have
// been through T_INFO_nLanguage.
void prvManOverboardBanner(BITMAP* b, S32 x0, U32 nLang)
{
    T_INFO_vFill(b, 238, x0, 0, 800 - x0, 48);
    T_INFO_vFill(b, 239, x0, 0, 1, 48);
    T_INFO_vFill(b, 239, x0, 47, 800 - x0, 1);
    T_INFO_vFill(b, 36, x0 + 46, 2, 2, 43);
    T_INFO_vFill(b, 36, x0 + 356, 2, 2, 43);
    const FONT_DEF *f14 = T_INFO_pFont(14), *f17 = T_INFO_pFont(17);
    T_INFO_vDrawText(b, x0 + 50, 28, INFO_MOB_At, f14, nLang);
    // The label's width moves the left side of both position boxes and shortens them by the same
    // amount, so their right end stays at x0 + 352, just short of the divider at x0 + 356.
    // IBS_NONE leaves the strip's own background visible.
    const S32 w = T_INFO_nTextWidth(f17, INFO_MOB_At[nLang]);
    (void)T_INFO_nDrawDigitsInfoBox(b, 304 - w, 24, x0 + w + 48, 24, FCID("MOBX"), f17, f17, f17, DONT_FORCE,
                                    IBS_NONE, JUSTIFY_RIGHT, nLang);
    (void)T_INFO_nDrawDigitsInfoBox(b, 304 - w, 24, x0 + w + 48, 0, FCID("MOBY"), f17, f17, f17, DONT_FORCE,
                                    IBS_NONE, JUSTIFY_RIGHT, nLang);
    T_INFO_vDrawText(b, x0 + 360, 28, INFO_Elapsed_Time, f14, nLang);
    const FONT_DEF* f32 = T_INFO_pFont(32);
    (void)T_INFO_nDrawDigitsInfoBox(b, b->pixels_wide - x0 - 366, 48, x0 + 360, 2, FCID("MOBT"), f32,
                                    T_INFO_pFont(21), f32, DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT, nLang);
    // The preset is outside the waypoint slots, so a failed fetch leads to icon number 0 instead
    // of an index beyond the table.
    U32 w8 = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("IDWP"), &w8, nullptr, nullptr);
    const U8 icon = w8 < NAV_MAX_WAYPOINT_SLOTS ? T_NAV_u8GetWaypointIcon(w8) : 0;
    if (const ICON* p = icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[icon] : nullptr)
    {
        const POINT at = {x0 + 4, (48 - p->nHeight) / 2};
        G_ICON_vPut(b, p, &at);
    }
}

// A number "%0.1f" split at its '.' as the digits format says: whole part, tenths, unit.
// An 8-bit number text: the digits after its point by the digits format.
void prvOverlayDigits(BITMAP* b, POINT* at, const char* number, const FONT_DEF* pWhole,
                      const FONT_DEF* pSmall, const char* pUnit, COLOR text, COLOR outline)
{
    U32 format = SMALL_TENTHS;
    (void)H_DATABASE_bFetchU32(FCID("SFMT"), &format, nullptr, nullptr);
    char s[64];
    std::snprintf(s, sizeof s, "%s", number);
    char* dot = std::strchr(s, '.');
    char tenths[64] = "";
    if (dot)
    {
        // The tenths are copied out, point included, before the point is overwritten to end the
        // whole part.
        std::snprintf(tenths, sizeof tenths, "%s", dot);
        *dot = 0;
    }
    // Localising comes after the split because strchr above works on one-byte text.
    T_INFO_vLocal(s, sizeof s);
    T_INFO_vLocal(tenths, sizeof tenths);
    // Any format other than these two leaves ft null and drops the tenths without rounding: "12.9"
    // shows as 12. Otherwise 12 and .9 are drawn one after the other, each call continuing at the
    // point the previous one left.
    const FONT_DEF* ft = format == LARGE_TENTHS ? pWhole : format == SMALL_TENTHS ? pSmall : nullptr;
    G_STRING_vPutWithOutline(b, text, at, pWhole, reinterpret_cast<const BYTE*>(s), outline);
    if (ft && tenths[0])
        G_STRING_vPutWithOutline(b, text, at, ft, reinterpret_cast<const BYTE*>(tenths), outline);
    G_STRING_vPutWithOutline(b, text, at, T_INFO_pFont(21), reinterpret_cast<const BYTE*>(pUnit), outline);
}

void prvOverlayNumber(BITMAP* b, POINT* at, double value, const FONT_DEF* pWhole, const FONT_DEF* pSmall,
                      const char* pUnit, COLOR text, COLOR outline)
{
    char s[64];
    std::snprintf(s, sizeof s, "%0.1f", value);
    prvOverlayDigits(b, at, s, pWhole, pSmall, pUnit, text, outline);
}

void prvOverlayText(BITMAP* b, POINT* at, const char* s, const FONT_DEF* f, COLOR text, COLOR outline)
{
    G_STRING_vPutWithOutline(b, text, at, f, reinterpret_cast<const BYTE*>(s), outline);
}

// What the overlay texts of a view are drawn with; FALSE with the data boxes off.
struct OVERLAY_PEN
{
    U32 nLang;
    COLOR text, outline;
};
// The pen is filled in only on success, so callers must return on false before using it.
bool prvOverlayPen(LAYER_ID eView, OVERLAY_PEN* pPen)
{
    if (prvOption() == DATA_BOXES_OFF) return false;
    pPen->nLang = T_INFO_nLanguage((U32)nCurrentLanguage());
    U32 outline = 0;
    pPen->text = (COLOR)T_INFO_u32GetDataBoxOverlayColor(eView, &outline);
    pPen->outline = (COLOR)outline;
    return true;
}

// The live item an alias choice names, FALSE when it is none or the live value is not valid.
bool prvAliasValue(FOURCHARID choice, FOURCHARID* pLive, F32* pValue)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    // Two steps have to succeed: the choice must hold an item id, not some other type, and the
    // item it names must have a valid value. pLive is already written when only the second fails.
    if (!H_DATABASE_bFetch(choice, &v, nullptr, &a) || a.DataType != D_FCID) return false;
    *pLive = v.u32Value;
    return T_INFO_bValidFloat(*pLive, pValue);
}

// Speed in the speed units: kts, kph or mph.
void prvOverlaySpeed(BITMAP* b, POINT* at, F32 speed, U32 nLang, COLOR text, COLOR outline)
{
    // A missing setting or one that is neither knots nor km/h ends up as mph, for the number and
    // the label alike.
    U32 u = U_MPH;
    (void)H_DATABASE_bFetchU32(FCID("SUSP"), &u, nullptr, nullptr);
    const UNIT_TYPE unit = u == U_KNOTS ? U_KNOTS : u == U_KPH ? U_KPH : U_MPH;
    DB_TEXT_TABLE label = unit == U_KNOTS ? kts_LC : unit == U_KPH ? kph_LC : mph_LC;
    prvOverlayNumber(b, at, dConvertFromInternal(speed, D_SPEED, unit), T_INFO_pFont(44), T_INFO_pFont(32),
                     label[nLang], text, outline);
}
} // namespace

// Gives 160 or 0. Outside the diagnostic views the column must be switched on; views up to 6 and
// 155 to 159 have no shifted origin; and at least one slot must hold a valid choice.
U32 T_INFO_u32XOrigin(void)
{
    const S32 v = T_INFO_nCurrentView();
    if (!prvDiagnosticView(v) && prvOption() != DATA_BOXES_ON) return 0;
    if (v <= 6 || (v >= 155 && v <= 159)) return 0;
    for (S32 i = 0; i < 5; ++i)
        if (T_INFO_bFCIDIsValidSelection(prvSlots(fcidSelectionTrackChart)[i])) return COLUMN_WIDTH;
    return 0;
}

S32 T_INFO_nBoxWidth_Common(S32 nMinY, S32 nMaxY, const FOURCHARID* fcidSelection)
{
    struct BAND
    {
        S32 minLimit, maxAbove;
    };
    // The limits are each box's top plus 97 and minus 4, bottom box first: 385 gives 482 and 381.
    // A change to BOX_Y has to be repeated here.
    static const BAND s_aBands[5] = {{482, 381}, {386, 285}, {290, 189}, {194, 93}, {98, -3}};
    for (S32 i = 0; i < 5; ++i)
    {
        // Limits fall from row to row, so a band starting below this box is also below those still
        // to come. For rows 200 to 280, slots 0 and 1 are skipped as lying lower, slot 2 is
        // tested, and if it is empty slot 3 ends the search because 200 is above 194.
        if (nMinY > s_aBands[i].minLimit) return 0;
        if (nMaxY <= s_aBands[i].maxAbove) continue;
        DB_DATA_TYPE choice{};
        DATA_TYPE type = D_UNKNOWN;
        if (!T_INFO_bSlotChoice(fcidSelection[i], &choice, &type)) continue;
        // A renderer counts as soon as it is chosen; a live item counts only if it can be fetched.
        // The result is 162, two pixels clear of the column.
        if (type == D_POINTER ||
            (type == D_FCID && H_DATABASE_bFetch(choice.u32Value, nullptr, nullptr, nullptr)))
            return COLUMN_WIDTH + 2;
    }
    return 0;
}

S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY)
{
    return T_INFO_nBoxWidth_Common(nMinY, nMaxY, prvSlots(fcidSelectionTrackChart));
}

S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY)
{
    return T_INFO_nBoxWidth_Common(nMinY, nMaxY, prvSlots(fcidSelectionSonar));
}

void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    // The window's value has to be set before drawing, because the blended bars take their alpha
    // from shared state and not from a parameter.
    T_INFO_vSetAlpha(psWindowSpec->u32User);
    T_INFO_vDrawInfoLayer_Instrumentation_Common(pBitmap, psWindowSpec, prvSlots(fcidSelectionTrackChart), 5);
}

void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    T_INFO_vSetAlpha(psWindowSpec->u32User);
    BOOLEAN bClear = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SIRO"), &bClear, nullptr, nullptr);
    const S32 v = T_INFO_nCurrentView();
    // With SIRO clear these views show the overlay whatever else SDBO allows, short of off, and
    // get neither column nor banner.
    if (!bClear && prvIn(v, {23, 37, 38}))
    {
        T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 0});
        T_INFO_vDrawSonarDataBoxOverlay(pBitmap, (LAYER_ID)v);
        return;
    }
    T_INFO_vDrawInfoLayer_Instrumentation_Common(pBitmap, psWindowSpec, prvSlots(fcidSelectionSonar), 5);
}

void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 0});
}

// The order is back to front: overlay texts or column, then the cursor, then the banner while
// navigating.
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec,
                                                  const FOURCHARID* fcidSelection, S32 number_of_infoboxes)
{
    const S32 v = T_INFO_nCurrentView();
    const U32 option = prvOption();
    const U32 nLang = T_INFO_nLanguage((U32)nCurrentLanguage());
    bool bColumn = true;
    if (!prvDiagnosticView(v))
    {
        if (option == DATA_BOXES_OVERLAY)
        {
            if (prvSonarOverlayView(v))
                T_INFO_vDrawSonarDataBoxOverlay(pBitmap, (LAYER_ID)v);
            else if (prvChartOverlayView(v))
                T_INFO_vDrawChartDataBoxOverlay_Chartplotter(pBitmap, (LAYER_ID)v);
        }
        // Diagnostic views skip this block, so bColumn stays true for them and the setting has no
        // effect.
        bColumn = option == DATA_BOXES_ON;
    }
    if (bColumn) prvColumn(pBitmap, fcidSelection, number_of_infoboxes, v, nLang);
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 0});
    if (!T_INFO_bNavigating()) return;
    DB_DATA_TYPE choice{};
    DATA_TYPE type = D_UNKNOWN;
    // The banner occupies only the top 48 rows, so only slot 4, the top box, can be in its way. If
    // that slot is empty the banner starts at x 0 even with the column shown.
    const S32 x0 = option == DATA_BOXES_ON && T_INFO_bSlotChoice(fcidSelectionNavigation[4], &choice, &type)
                       ? COLUMN_WIDTH
                       : 0;
    if (T_NAV_bIsMOBInProgress())
        prvManOverboardBanner(pBitmap, x0, nLang);
    else
    {
        POINT at = {x0, 0};
        T_INFO_vDrawInfoLayer_WaypointIndicatorBar(pBitmap, &at);
    }
}

void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP* pBitmap, POINT* ppt)
{
    if (prvOption() != DATA_BOXES_ON) return;
    const bool instrument = T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE;
    const S32 x = ppt->x, y = ppt->y + (instrument ? 81 : 0);
    U32 w = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("IDWP"), &w, nullptr, nullptr);
    char name[32] = {};
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // The buffer starts zeroed and is longer than the 26 bytes allowed, which leaves room for the
    // terminator of a full-length name.
    if (w < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(w, name, wide ? 26 : 13);
    const U8 iconNumber = w < NAV_MAX_WAYPOINT_SLOTS ? T_NAV_u8GetWaypointIcon(w) : 0;
    const ICON* icon = iconNumber < NAV_ICON_COUNT ? g_NAV_Icons_Large[iconNumber] : nullptr;
    const S32 ih = icon ? icon->nHeight : 0, iw = icon ? icon->nWidth : 0;
    const FONT_DEF* f17 = T_INFO_pFont(17);
    // The bar is at least 47 high and grows with the icon and the name: a 32 by 32 icon with a
    // name 100 wide gives 47 by 161, and an icon 50 high gives 53.
    const S32 H = std::max(ih + 3, (S32)47), W = iw + 29 + T_INFO_nTextWidth(f17, name);
    const POINT outer = {x, y}, inner = {x + 1, y + 1};
    G_BOX_vDraw(pBitmap, T_INFO_colIndex(32), &outer, (U32)W, (U32)H);
    G_BOX_vDraw(pBitmap, T_INFO_colIndex(32), &inner, (U32)(W - 2), (U32)(H - 2));
    T_INFO_vFill(pBitmap, 238, x + 2, y + 2, W - 4, H - 4);
    if (icon)
    {
        const POINT at = {x + 5, y + (H - ih) / 2};
        G_ICON_vPut(pBitmap, icon, &at);
    }
    POINT at = {x + iw + 10, (H - 23) / 2 + 2 + (instrument ? 81 : 0)};
    T_INFO_vPut(pBitmap, T_INFO_colIndex(35), &at, f17, name);
    // This works out as H - 3 in both cases: 44 for the minimum height of 47, and 50 for an icon
    // 50 high.
    const S32 e = ih + 3 > 46 ? ih : 44;
    // These fills go over the outlines drawn above, so they must come last: the left and top sides
    // take the background colour, and lines in other colours are set near the bottom and right.
    T_INFO_vFill(pBitmap, 238, x, y, 2, e + 1);
    T_INFO_vFill(pBitmap, 238, x, y, W, 2);
    T_INFO_vFill(pBitmap, 236, x, y + e, W, 1);
    T_INFO_vFill(pBitmap, 239, x + W - 3, y, 1, H - 3);
}

// Returns the text colour and, if the pointer is not null, stores the outline colour. Normally the
// text is entry 32 with outline 35; an inverted view swaps the two.
U32 T_INFO_u32GetDataBoxOverlayColor(LAYER_ID eView, U32* pu32ColorOutline)
{
    const S32 v = eView;
    // The presets describe the normal case, so settings that cannot be read do not invert the
    // colours.
    U32 sspl = 0, sssc = 2, sdsc = 2;
    const bool bSspl = H_DATABASE_bFetchU32(FCID("SSPL"), &sspl, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SSSC"), &sssc, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SDSC"), &sdsc, nullptr, nullptr);
    bool inverted = v == 160;
    // Palette numbers 8 to 22 invert these views, with 18 as the exception.
    if (prvIn(v, {21, 25, 28, 30, 31, 32, 35, 38, 51, 68, 69, 70, 73}) && bSspl && sspl >= 8 && sspl <= 22 &&
        sspl != 18)
        inverted = true;
    if (prvIn(v, {23, 37, 53, 54}) && sssc != 2) inverted = true;
    if (prvIn(v, {27, 52}) && sdsc != 2) inverted = true;
    if (pu32ColorOutline) *pu32ColorOutline = T_INFO_colIndex(inverted ? 32 : 35);
    U32 palette = PALETTE1;
    // For these chart views another palette combined with source mode 0 or 4 overrides the choice
    // above. The outline is then entry 35, and the text colour is returned as a value, not looked
    // up by index.
    if (prvIn(v, {39, 40, 41, 43, 45, 46, 47, 55, 56}) &&
        H_DATABASE_bFetchU32(FCID("SPAL"), &palette, nullptr, nullptr) && palette != PALETTE1)
    {
        const U_CHART_GENERIC_CHART_SOURCE_MODE m = U_CHART_GENERIC_eGetChartSourceMode();
        if ((S32)m == 0 || (S32)m == 4)
        {
            if (pu32ColorOutline) *pu32ColorOutline = T_INFO_colIndex(35);
            return 0x94B2;
        }
    }
    return T_INFO_colIndex(inverted ? 35 : 32);
}

// Draws up to four lines: time, distance to go, heading and speed. The point moves down 47 only
// after a line was drawn, so missing values leave no gap; with all present the lines start at 11,
// 58, 105 and 152, or 86 lower on an instrument view.
void T_INFO_vDrawChartDataBoxOverlay_Chartplotter(BITMAP* pBitmap, LAYER_ID eView)
{
    OVERLAY_PEN pen;
    if (!prvOverlayPen(eView, &pen)) return;
    const U32 nLang = pen.nLang;
    const COLOR text = pen.text, outline = pen.outline;
    const FONT_DEF *f44 = T_INFO_pFont(44), *f32 = T_INFO_pFont(32), *f21 = T_INFO_pFont(21);
    POINT at = {10, 11 + (T_NAV_bIsMyInstrumentView(eView) ? 86 : 0)};
    auto nextLine = [&at]
    {
        at.x = 10;
        at.y += 47;
    };
    U32 now = 0;
    if (T_INFO_bValidU32(FCID("IDTM"), &now))
    {
        char s[32];
        T_INFO_vFormatTime((time_t)now, FALSE, FALSE, s, nullptr, nullptr);
        prvOverlayText(pBitmap, &at, s, f44, text, outline);
        nextLine();
    }
    F32 value = 0;
    if (T_INFO_bNavigating() && T_INFO_bValidFloat(FCID("IDTG"), &value))
    {
        char s[64];
        const UNIT_TYPE shown =
            T_INFO_eFormatOverlayDistance(value, H_DATABASE_CurrentUnits(D_DISTANCE), s, sizeof s);
        // The label follows the unit the formatter reports back, which need not be the unit that
        // was asked for.
        DB_TEXT_TABLE label = shown == U_NAUT_MILES ? nm
                              : shown == U_KM       ? km
                              : shown == U_FEET     ? ft
                              : shown == U_METRES   ? m
                                                    : sm;
        prvOverlayDigits(pBitmap, &at, s, f44, f32, label[nLang], text, outline);
        nextLine();
    }
    FOURCHARID live = 0;
    if (prvAliasValue(FCID("BHDG"), &live, &value))
    {
        U32 units = U_DEG_TRUE;
        (void)H_DATABASE_bFetchU32(FCID("SUHD"), &units, nullptr, nullptr);
        char s[64];
        DB_TEXT_TABLE label = Degrees_T;
        if (units != U_DEG_MAGNETIC)
            std::snprintf(s, sizeof s, "%0.0f", dConvertFromInternal(value, D_HEADING, U_DEG_TRUE));
        else
        {
            label = Degrees_M;
            F32 variation = 0;
            if (H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, nullptr, nullptr))
            {
                // Adding 360 keeps the dividend positive when the variation exceeds the heading: 5
                // less 10 gives 355. From 359.5 upwards the format would round to "360", so 0 is
                // printed instead.
                const double h = std::fmod((double)value + 360.0 - (double)variation, 360.0);
                std::snprintf(s, sizeof s, "%0.0f", h >= 359.5 ? 0.0 : h);
            }
            else
                std::snprintf(s, sizeof s, "---");
        }
        T_INFO_vLocal(s, sizeof s);
        prvOverlayText(pBitmap, &at, s, f44, text, outline);
        prvOverlayText(pBitmap, &at, label[nLang], f21, text, outline);
        nextLine();
    }
    if (prvAliasValue(FCID("BSOG"), &live, &value))
        prvOverlaySpeed(pBitmap, &at, value, nLang, text, outline);
}

// Draws time, temperature, speed and depth from the top down, leaving out what has no valid value.
// With all four present and no chirp label they start at 12, 51, 102 and 153.
void T_INFO_vDrawSonarDataBoxOverlay(BITMAP* pBitmap, LAYER_ID eView)
{
    OVERLAY_PEN pen;
    if (!prvOverlayPen(eView, &pen)) return;
    const U32 nLang = pen.nLang;
    const COLOR text = pen.text, outline = pen.outline;
    const FONT_DEF *f62 = T_INFO_pFont(62), *f44 = T_INFO_pFont(44), *f32 = T_INFO_pFont(32);
    POINT at = {10, 12};
    // The chirp label uses the top of the picture, so the texts are moved down to clear it.
    if (g_sInfo.bChirpLabelOn)
    {
        const FONT_DEF* f17 = T_INFO_pFont(17);
        at.y += (S32)G_FONTS_u32GetHeight(f17) - (S32)G_FONTS_u32GetAscenderHeight(f17) + 4;
    }
    // Despite its name this moves down the screen, since y grows downwards, and returns to the
    // left margin that drawing has moved away from. The smaller step of 39 belongs to the time,
    // which is in a smaller font than the rows after it.
    auto up = [&at](S32 dy)
    {
        at.x = 10;
        at.y += dy;
    };
    U32 now = 0;
    const S32 v = eView;
    // Views 35, 37 and 38 go without the time, as do chart overlay views while navigating.
    if (T_INFO_bValidU32(FCID("IDTM"), &now) && !(T_INFO_bNavigating() && prvChartOverlayView(v)) &&
        !prvIn(v, {35, 37, 38}))
    {
        char s[32];
        T_INFO_vFormatTime((time_t)now, FALSE, FALSE, s, nullptr, nullptr);
        prvOverlayText(pBitmap, &at, s, f32, text, outline);
        up(39);
    }
    FOURCHARID live = 0;
    F32 value = 0;
    if (prvAliasValue(FCID("BTMP"), &live, &value))
    {
        U32 u = U_CELSIUS;
        (void)H_DATABASE_bFetchU32(FCID("SUTE"), &u, nullptr, nullptr);
        const UNIT_TYPE unit = u == U_FAHRENHEIT ? U_FAHRENHEIT : U_CELSIUS;
        DB_TEXT_TABLE label = unit == U_FAHRENHEIT ? Degrees_F : Degrees_C;
        prvOverlayNumber(pBitmap, &at, dConvertFromInternal(value, D_TEMPERATURE, unit), f44, f32,
                         label[nLang], text, outline);
        up(51);
    }
    if (prvAliasValue(FCID("BSPD"), &live, &value))
    {
        prvOverlaySpeed(pBitmap, &at, value, nLang, text, outline);
        up(51);
    }
    if (prvAliasValue(FCID("BDEP"), &live, &value))
    {
        U32 u = U_METRES;
        (void)H_DATABASE_bFetchU32(FCID("SUDP"), &u, nullptr, nullptr);
        // Feet and fathoms are taken as set; any other value is shown in metres, with number and
        // label chosen from the same unit.
        const UNIT_TYPE unit = u == U_FEET ? U_FEET : u == U_FATHOMS ? U_FATHOMS : U_METRES;
        DB_TEXT_TABLE label = unit == U_FEET ? ft : unit == U_FATHOMS ? fthm : m;
        prvOverlayNumber(pBitmap, &at, dConvertFromInternal(value, D_DEPTH, unit), f62, f32, label[nLang],
                         text, outline);
    }
}
