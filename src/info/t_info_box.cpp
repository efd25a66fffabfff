// One data box: the sixteen background styles, the box of a live value with its digits,
// units and title, the title table, measuring, the small text functions and the tests of
// slot settings. Draws on the caller's thread (the view task inside layer callbacks).
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/u_wstring.h"
#include "info/t_info_priv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include <algorithm>
#include <iterator>
#include <cstring>

namespace
{
// Draws single data boxes and measures how wide they would be. A box is built in a fixed sequence:
// format and fonts are settled, T_INFO_nInfoStrings supplies the value and unit texts with their
// widths, the background bar is painted, and digits, units and title go on top. The bar has to
// come first because it covers the same area. Blended fills take their strength from
// g_sInfo.u8Alpha. The per-thread bar count lets prvColumn find out whether a slot painted a
// background.
constexpr U32 WHITE = 35;
// Bars painted on this thread (T_INFO_u32BarsDrawn).
thread_local U32 s_u32BarsDrawn = 0;

// Titles by live item; the second text is the numbered form (setting SFEF).
struct BOX_TITLE
{
    FOURCHARID live;
    DB_TEXT_TABLE pTitle;
    DB_TEXT_TABLE pNumbered;
};
// An item without a row gets no title, as happens with MOBX, MOBY and MOBT in the man-overboard
// banner. A null second text keeps the first title even with SFEF set.
const BOX_TITLE s_aTitles[] = {
    {FCID("IETA"), INFO_Title_ETA, nullptr},
    {FCID("IETF"), INFO_Title_ETA, nullptr},
    {FCID("IHDC"), INFO_Title_Heading, nullptr},
    {FCID("ISPD"), INFO_Title_Speed, nullptr},
    {FCID("IXTE"), INFO_Title_XTE, nullptr},
    {FCID("IDTF"), INFO_Title_DTG, nullptr},
    {FCID("IDTG"), INFO_Title_DTG, nullptr},
    {FCID("ITTF"), INFO_Title_TTG, nullptr},
    {FCID("ITTG"), INFO_Title_TTG, nullptr},
    {FCID("IHDG"), INFO_Title_COG, nullptr},
    {FCID("ICMG"), INFO_Title_CMG, nullptr},
    {FCID("ISMG"), INFO_Title_SMG, nullptr},
    {FCID("IVMG"), INFO_Title_VMG, nullptr},
    {FCID("ISOG"), INFO_Title_SOG, nullptr},
    {FCID("IBRG"), INFO_Title_Bearing, nullptr},
    {FCID("IPTH"), INFO_Title_Pitch, nullptr},
    {FCID("ISTW"), INFO_Title_STW, nullptr},
    {FCID("ITRK"), INFO_Title_TRK, nullptr},
    {FCID("IROL"), INFO_Title_Roll, nullptr},
    {FCID("ITMO"), INFO_Title_Time, nullptr},
    {FCID("IDEP"), INFO_Title_Depth, nullptr},
    {FCID("ITMP"), INFO_Title_Temp, INFO_Title_Temp_1},
    {FCID("ITMT"), INFO_Title_Temp, INFO_Title_Temp_1},
    {FCID("IRTP"), INFO_Title_R_Temp, INFO_Title_Temp_3},
    {FCID("IDER"), INFO_Title_R_Depth, nullptr},
    {FCID("ITMS"), INFO_Title_Aux_Temp, INFO_Title_Temp_2},
    {FCID("IRTS"), INFO_Title_R_A_Temp, INFO_Title_Temp_4},
    {FCID("IBAT"), INFO_Title_Battery, nullptr},
    {FCID("IVLT"), INFO_Title_VLT, nullptr},
    {FCID("IDST"), INFO_Title_DIST, nullptr},
    {FCID("ITAW"), INFO_Title_Timer, nullptr},
};

// Items whose small-font title ends at x 156.
bool prvTitleEndsRight(FOURCHARID id)
{
    static const FOURCHARID s_a[] = {FCID("IDTG"), FCID("IXTE"), FCID("IDST"), FCID("ITTG"),
                                     FCID("ISMG"), FCID("ICMG"), FCID("ITRK"), FCID("ITTF"),
                                     FCID("IDTF"), FCID("IETA"), FCID("IETF")};
    return std::find(std::begin(s_a), std::end(s_a), id) != std::end(s_a);
}

// A filled or outlined rounded box; the radius shrinks to fit a small box.
void prvRounded(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFilled, bool bAlpha)
{
    // Insets can use up a box, as when prvGreyBorder takes 6 off a height of 6. Returning here
    // also keeps a negative size from turning into a huge unsigned one in the casts below.
    if (w <= 0 || h <= 0) return;
    // Half the shorter side is the largest radius that fits: a box of 158 by 12 asked for radius
    // 10 gets 6, and a side of 1 gives 0, which takes the square-cornered path.
    r = std::min<U32>(r, (U32)std::min(w, h) / 2);
    const POINT at = {x, y};
    const COLOR c = T_INFO_colIndex(colour);
    if (r == 0)
    {
        if (!bFilled)
            G_BOX_vDraw(b, c, &at, (U32)w, (U32)h);
        else if (bAlpha)
            G_BOX_vDrawFilledAlpha(b, c, &at, (U32)w, (U32)h, g_sInfo.u8Alpha);
        else
            G_BOX_vDrawFilled(b, c, &at, (U32)w, (U32)h);
        return;
    }
    if (!bFilled)
        G_BOX_vDrawRounded(b, c, &at, (U32)w, (U32)h, r);
    else if (bAlpha)
        G_BOX_vDrawRoundedFilledAlpha(b, c, &at, (U32)w, (U32)h, r, g_sInfo.u8Alpha);
    else
        G_BOX_vDrawRoundedFilled(b, c, &at, (U32)w, (U32)h, r);
}

// Three nested outlines, each one pixel further in, make the border, and the fill takes what is
// left. A box of 100 by 50 gets outlines of 100 by 50, 98 by 48 and 96 by 46 and a fill of 94 by
// 44. bAlpha blends only the fill; the outlines stay solid.
void prvGreyBorder(BITMAP* b, S32 x, S32 y, S32 w, S32 h, bool bAlpha)
{
    prvRounded(b, 130, x, y, w, h, 5, false, false);
    prvRounded(b, 130, x + 1, y + 1, w - 2, h - 2, 3, false, false);
    prvRounded(b, 130, x + 2, y + 2, w - 4, h - 4, 3, false, false);
    prvRounded(b, 128, x + 3, y + 3, w - 6, h - 6, 3, true, bAlpha);
}

void prvFillAlpha(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) return;
    const POINT at = {x, y};
    G_BOX_vDrawFilledAlpha(b, T_INFO_colIndex(colour), &at, (U32)w, (U32)h, g_sInfo.u8Alpha);
}

DIGITS_FORMAT prvFormat(DIGITS_FORMAT eForce)
{
    if (eForce != DONT_FORCE) return eForce;
    // The result of the fetch is ignored, so the preset stands when SFMT yields nothing.
    U32 v = SMALL_TENTHS;
    (void)H_DATABASE_bFetchU32(FCID("SFMT"), &v, nullptr, nullptr);
    return (DIGITS_FORMAT)v;
}

// Entry nLang of a text table at a point already resolved.
void prvDrawTable(BITMAP* b, S32 x, S32 y, DB_TEXT_TABLE t, const FONT_DEF* f, U32 nLang, U32 colour)
{
    if (!t) return;
    POINT at = {x, y};
    T_INFO_vPut(b, T_INFO_colIndex(colour), &at, f, t[T_INFO_nLanguage(nLang)]);
}
} // namespace

void T_INFO_vDrawInfoBar(BITMAP* pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle)
{
    S32 x = nXPosition, y = nYPosition, w = nBoxWidth, h = nHeight;
    T_INFO_vResolve(pBitmap, &x, &y);
    // Below the top edge the bar grows by one pixel above and one below, so boxes 94 high and 96
    // apart meet without a gap: y 97 covers rows 96 to 191 and y 193 starts at 192. At y 0 there
    // is no row above to grow into.
    if (y > 0)
    {
        y -= 1;
        h += 2;
    }
    struct STYLE_ROW
    {
        INFO_BOX_STYLE style;
        enum : U8
        {
            BORDER,
            ROUNDED,
            FILL
        } kind;
        U32 colour;  // colour-table entry (the border's is fixed)
        bool bAlpha; // blended with the semi-transparent alpha
    };
    // A style needs a row here to get a background; without one the digits are drawn straight onto
    // what is already in the bitmap.
    static const STYLE_ROW s_aStyles[] = {
        {IBS_GRAY_ROUNDED_BORDER, STYLE_ROW::BORDER, 128, false},
        {IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER, STYLE_ROW::BORDER, 128, true},
        {IBS_ALWAYS_BLACK_ROUNDED_BAR, STYLE_ROW::ROUNDED, 32, false},
        {IBS_DK_GRAY_ROUNDED_BAR, STYLE_ROW::ROUNDED, 130, false},
        {IBS_LT_GRAY_ROUNDED_BAR, STYLE_ROW::ROUNDED, 129, false},
        {IBS_WHITE_ROUNDED_BAR, STYLE_ROW::ROUNDED, 128, false},
        {IBS_BLACK_BAR, STYLE_ROW::FILL, 131, false},
        {IBS_RED_BAR, STYLE_ROW::FILL, 132, false},
        {IBS_WHITE_BAR, STYLE_ROW::FILL, 128, false},
        {IBS_ALWAYS_WHITE_BAR, STYLE_ROW::FILL, 35, false},
        {IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR, STYLE_ROW::FILL, 238, true},
        {IBS_TAVIX_LIGHT_GRAY_BAR, STYLE_ROW::FILL, 236, false},
        {IBS_TAVIX_DARK_GRAY_BAR, STYLE_ROW::FILL, 238, false},
        {IBS_TAVIX_VELTRAMORE_YELLOW_BAR, STYLE_ROW::FILL, 241, false},
    };
    // IBS_NONE, IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND and values outside the table: nothing.
    for (const STYLE_ROW& r : s_aStyles)
    {
        if (r.style != eBoxStyle) continue;
        // Styles that draw nothing must leave the count alone, since prvColumn takes an unchanged
        // count to mean that the cell still needs its background.
        ++s_u32BarsDrawn;
        if (r.kind == STYLE_ROW::BORDER)
            prvGreyBorder(pBitmap, x, y, w, h, r.bAlpha);
        else if (r.kind == STYLE_ROW::ROUNDED)
            prvRounded(pBitmap, r.colour, x, y, w, h, 10, true, r.bAlpha);
        else if (r.bAlpha)
            prvFillAlpha(pBitmap, r.colour, x, y, w, h);
        else
            T_INFO_vFill(pBitmap, r.colour, x, y, w, h);
    }
}

// Only a difference between two readings on the same thread has a meaning; the count runs on from
// box to box and is not reset.
U32 T_INFO_u32BarsDrawn(void)
{
    return s_u32BarsDrawn;
}

// Returns the width the box takes, or 0 when no text could be made and the item cannot be fetched
// either. prvDrawSlot reads a result above 0 as "a box is there", so a box whose digits are
// blinked off must still return its width.
S32 T_INFO_nDrawDigitsInfoBox(BITMAP* pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                              const FONT_DEF* pTenthsFont, DIGITS_FORMAT eForceFormat,
                              INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang)
{
    const DIGITS_FORMAT format = prvFormat(eForceFormat);
    const FONT_DEF *f44 = T_INFO_pFont(44), *f62 = T_INFO_pFont(62), *f14 = T_INFO_pFont(14);
    // Equal fonts for whole part and tenths are the signal, further down, to draw the value in one
    // piece, so making them equal is enough to carry out this format.
    if (format == LARGE_TENTHS) pTenthsFont = pValueFont;
    if (fcid == FCID("ITAW"))
    {
        // The fonts are compared before pValueFont is replaced, otherwise a shared font could no
        // longer be recognised: 62 with 62 becomes 44 with 44, while 62 with 32 becomes 44 with
        // 32.
        if (pTenthsFont == pValueFont) pTenthsFont = f44;
        pValueFont = f44;
    }
    char value[T_INFO_VALUE_BYTES];
    const char* units = T_INFO_NO_TEXT;
    BOOLEAN bValid = FALSE;
    S32 vw = 0, uw = 0;
    if (!T_INFO_nInfoStrings(value, &units, &bValid, nMinWidth, fcid, pValueFont, pUnitsFont, pTenthsFont,
                             format, nLang, (S32)sizeof value, &vw, &uw) &&
        !H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr))
        return 0;
    // A value too wide for a column box of 158 is laid out again in the 44 font. The strings are
    // rebuilt as well, because vw and uw must belong to the fonts that are drawn with.
    if (vw > 158 && pValueFont == f62)
    {
        if (pTenthsFont == pValueFont) pTenthsFont = f44;
        pValueFont = f44;
        (void)T_INFO_nInfoStrings(value, &units, &bValid, nMinWidth, fcid, pValueFont, pUnitsFont,
                                  pTenthsFont, format, nLang, (S32)sizeof value, &vw, &uw);
    }
    S32 W = 0;
    if ((fcid == FCID("IXTE") || fcid == FCID("IVMG")) && T_INFO_bFCIDNonZero(FCID("SNCM")) &&
        T_INFO_bFCIDNonZero(FCID("CCNC")))
    {
        // Continuous navigation past the route's end: no cross-track error or closing speed.
        std::strcpy(value, "---");
        T_INFO_vLocal(value, sizeof value);
        units = T_INFO_NO_TEXT;
        uw = 0;
        // The dashes replace a text that was already measured, so the old width no longer applies.
        // The 4 in the next line is uw + 4 with no units.
        vw = T_INFO_nTextWidth(pValueFont, value);
        W = std::max({nMinWidth, vw, (S32)4});
    }
    else
        W = std::max({nMinWidth, vw, uw + 4});

    S32 x = nXPosition, y = nYPosition;
    T_INFO_vResolve(pBitmap, &x, &y);
    T_INFO_vDrawInfoBar(pBitmap, W, nHeight, x, y, eBoxStyle);
    // An item that is not valid flashes: in the dark phase only the bar is shown, and the width is
    // returned as usual so that the layout does not move.
    if (!bValid && !T_INFO_bBlinkState()) return W;

    const S32 h = (S32)G_FONTS_u32GetCoreHeight(pUnitsFont);
    S32 vx = 0;
    bool bSuspended = true, bTick = false;
    // Places the digits and chooses between units hung at the lower right (bSuspended) and units
    // following the digits. With x 0, W 158, vw 80 and uw 30, the digits start at 44 for
    // INSTRUMENTATION_JUSTIFY_LEFT, 78 for the variant without a tick, 4 for JUSTIFY_LEFT, 42 for
    // JUSTIFY_RIGHT and 76 in the default case.
    switch (eJustification)
    {
    case INSTRUMENTATION_JUSTIFY_LEFT:
        vx = uw != 0 ? x + W - (uw + vw + 4) : x + W - vw;
        break;
    case INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK:
        vx = x + W - vw;
        break;
    case JUSTIFY_LEFT:
        vx = x + 4;
        bSuspended = false;
        break;
    case JUSTIFY_RIGHT:
        vx = uw != 0 ? x + W - (uw + vw + 6) : x + W - vw;
        bSuspended = false;
        break;
    default:
        vx = x + W - vw - 2;
        bTick = true;
        break;
    }
    POINT at = {vx, y + 4};
    const COLOR white = T_INFO_colIndex(WHITE);
    // The tenths are split off only when they have a font of their own. The search has to work on
    // localised text, hence the U_WSTRING function instead of strchr.
    char* dot = pTenthsFont != pValueFont ? U_WSTRING_pw_strchr(value, '.') : nullptr;
    if (!dot)
        T_INFO_vPut(pBitmap, white, &at, pValueFont, value);
    else
    {
        // The zeroed buffer has two spare bytes, so the copied whole part is terminated for
        // one-byte and two-byte characters alike. The tenths are then drawn from the point itself,
        // continuing where T_INFO_vPut left "at".
        char integer[T_INFO_VALUE_BYTES + 2] = {};
        std::memcpy(integer, value, (size_t)(dot - value));
        T_INFO_vPut(pBitmap, white, &at, pValueFont, integer);
        T_INFO_vPut(pBitmap, white, &at, pTenthsFont, dot);
    }
    if (uw != 0)
    {
        if (bSuspended)
        {
            // Hung units are always drawn in the 14 font, so they are measured again here instead
            // of using uw. With y 1, height 94 and a core height of 12 they sit at row 90.
            const S32 width = T_INFO_nTextWidth(f14, units);
            const S32 ux = x + W - width - (fcid == FCID("STLD") ? 1 : 2);
            const S32 baseline = y + nHeight - h + 7;
            POINT u = {ux, baseline};
            T_INFO_vPut(pBitmap, white, &u, f14, units);
            // Two adjacent lines form a rule two pixels wide just left of the units. Narrow boxes
            // go without it; a column box, at 158, just qualifies.
            if (bTick && W > 157)
                for (S32 dx : {4, 5})
                {
                    POINT a = {ux - dx, baseline}, e = {ux - dx, baseline + 15};
                    G_LINE_vDraw(pBitmap, T_INFO_colIndex(236), &a, &e);
                }
        }
        else
        {
            POINT u = {at.x + 2, y + 4};
            T_INFO_vPut(pBitmap, white, &u, f14, units);
        }
    }
    // The title sits at the lower left when the units hang at the right, and 98 pixels in when the
    // digits themselves may start at the left edge.
    POINT title = {bSuspended ? x + 4 : x + 98, y + nHeight - h - 2};
    T_INFO_vDrawInfoBoxTitle(pBitmap, &title, fcid, bSuspended ? T_INFO_pFont(17) : pUnitsFont, nLang);
    return W;
}

// Passing the value font for the tenths as well means the value is never split at its point,
// whatever SFMT says.
S32 T_INFO_nDrawInfoBox(BITMAP* pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                        FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                        INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang)
{
    return T_INFO_nDrawDigitsInfoBox(pBitmap, nMinWidth, nHeight, nXPosition, nYPosition, fcid, pValueFont,
                                     pUnitsFont, pValueFont, DONT_FORCE, eBoxStyle, eJustification, nLang);
}

// The caller's point is only read; the shifts are made on copies. Without a title row for the item
// nothing is drawn.
void T_INFO_vDrawInfoBoxTitle(BITMAP* pBitmap, POINT* ppt, FOURCHARID fcid, const FONT_DEF* pUnitsFont,
                              U32 nLang)
{
    const BOX_TITLE* t = nullptr;
    for (const BOX_TITLE& row : s_aTitles)
        if (row.live == fcid) t = &row;
    if (!t) return;
    BOOLEAN bNumbered = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SFEF"), &bNumbered, nullptr, nullptr);
    DB_TEXT_TABLE text = bNumbered && t->pNumbered ? t->pNumbered : t->pTitle;
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF* f14 = T_INFO_pFont(14);
    const FONT_DEF* font = wide ? f14 : pUnitsFont;
    S32 x = ppt->x, y = ppt->y;
    // This branch is reached for Unicode languages, which force the 14 font, and for callers that
    // pass that font themselves.
    if (font == f14)
    {
        if (!wide && fcid == FCID("ISPD")) text = INFO_Title_SOG;
        const char* s = text[T_INFO_nLanguage(nLang)];
        // The right-aligned titles ignore ppt->x: a title 40 wide starts at 116 wherever the box
        // is, which suits boxes standing at x 0.
        x = prvTitleEndsRight(fcid) ? 156 - T_INFO_nTextWidth(font, s) : x + 2;
        y += 1;
    }
    T_INFO_vResolve(pBitmap, &x, &y);
    prvDrawTable(pBitmap, x, y + 5, text, font, nLang, WHITE);
}

S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF* pValueFont,
                                 const FONT_DEF* pUnitsFont, const FONT_DEF* pTenthsFont,
                                 DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle, U32 nLang)
{
    char value[T_INFO_VALUE_BYTES];
    const char* units = T_INFO_NO_TEXT;
    BOOLEAN bValid = FALSE;
    const S32 w =
        T_INFO_nInfoStrings(value, &units, &bValid, nMinWidth, fcid, pValueFont, pUnitsFont, pTenthsFont,
                            prvFormat(eForceFormat), nLang, (S32)sizeof value, nullptr, nullptr);
    // The item itself decides here: if it cannot be fetched the width is 0, even when a text was
    // produced above.
    if (!H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr)) return 0;
    const bool border =
        eBoxStyle == IBS_GRAY_ROUNDED_BORDER || eBoxStyle == IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER;
    // Bordered styles need 13 extra pixels, the others 1: a text of 150 with a minimum of 158
    // gives 163 with a border and 158 without.
    return std::max(nMinWidth, w + (border ? 13 : 1));
}

S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF* pValueFont,
                           const FONT_DEF* pUnitsFont, INFO_BOX_STYLE eBoxStyle, U32 nLang)
{
    return T_INFO_nMeasureDigitsInfoBox(nMinWidth, fcid, pValueFont, pUnitsFont, pValueFont, DONT_FORCE,
                                        eBoxStyle, nLang);
}

void T_INFO_vDrawText(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                      const FONT_DEF* pFont, U32 nLang)
{
    T_INFO_vResolve(pBitmap, &nXPosition, &nYPosition);
    prvDrawTable(pBitmap, nXPosition, nYPosition, pString, pFont, nLang, WHITE);
}

void T_INFO_vDrawInfoTitleText(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                               const FONT_DEF* pFont, U32 nLang)
{
    T_INFO_vResolve(pBitmap, &nXPosition, &nYPosition);
    prvDrawTable(pBitmap, nXPosition, nYPosition + 5, pString, pFont, nLang, WHITE);
}

void T_INFO_vDrawTextRight(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                           const FONT_DEF* pFont, U32 nLang)
{
    // The table is indexed for measuring before prvDrawTable makes its own null test, so the test
    // is needed here too.
    if (!pString) return;
    T_INFO_vResolve(pBitmap, &nXPosition, &nYPosition);
    const S32 w = T_INFO_nTextWidth(pFont, pString[T_INFO_nLanguage(nLang)]);
    // nXPosition is the right end of the text. A text of 120 ending at 300 starts at 180; one
    // wider than the space available is held at x 0 and runs past the right end instead.
    prvDrawTable(pBitmap, std::max(0, nXPosition - w), nYPosition, pString, pFont, nLang, 131);
}

BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 v = 0;
    // An item without a valid value counts as zero, so callers need not test validity separately.
    return T_INFO_bValidU32(fcid, &v) && v != 0 ? TRUE : FALSE;
}

BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcid)
{
    DB_DATA_TYPE choice{};
    DATA_TYPE type = D_UNKNOWN;
    return T_INFO_bSlotChoice(fcid, &choice, &type) ? TRUE : FALSE;
}

BOOLEAN T_INFO_bFCIDIsValidBoxSelection(int nBox)
{
    // The range test guards the index into the five-slot lists; the list then depends on whether a
    // route is being navigated.
    if (nBox < 0 || nBox > 4) return FALSE;
    return T_INFO_bFCIDIsValidSelection(T_INFO_bNavigating() ? fcidSelectionNavigation[nBox]
                                                             : fcidSelectionSonar[nBox]);
}
