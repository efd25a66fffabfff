// UI strings over the TrueType engine.
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "graphics/u_unicode.h"
#include "graphics/texts.h"
#include <algorithm>

// Splits a UI string into a localised waypoint symbol name and the remaining text, then has the
// TrueType engine draw or measure the two in turn. Drawing and width calls share the same split,
// so a measured width follows the same pieces as the drawn text. The outlined form is built from
// five plain draws. This table is indexed first by symbol number, then by language, so its order
// must match the numbers stored in the strings.
const char* const* const s_ChineseWaypoint[WAYPOINT_SYMBOL_COUNT] = {Wypt_Airport,
                                                                     Wypt_Anchor,
                                                                     Wypt_Base_Marine_Culture,
                                                                     Wypt_Beverage,
                                                                     Wypt_Boat_Ramp,
                                                                     Wypt_Buoy,
                                                                     Wypt_Camp,
                                                                     Wypt_Circle,
                                                                     Wypt_Danger,
                                                                     Wypt_Diamond,
                                                                     Wypt_Drilling_Platform,
                                                                     Wypt_Duck,
                                                                     Wypt_Fish,
                                                                     Wypt_Flag,
                                                                     Wypt_Gas,
                                                                     Wypt_Home,
                                                                     Wypt_Hydrologic_Station,
                                                                     Wypt_Medical,
                                                                     Wypt_Moor,
                                                                     Wypt_Pattern,
                                                                     Wypt_Phone,
                                                                     Wypt_Pier,
                                                                     Wypt_Restaurant,
                                                                     Wypt_Rocks,
                                                                     Wypt_Shower,
                                                                     Wypt_Slip,
                                                                     Wypt_Timber,
                                                                     Wypt_Water,
                                                                     Wypt_Weeds,
                                                                     Wypt_Wreck};

namespace
{
// Wide text is read high byte first, so this byte and the symbol byte after it form one UTF-16
// unit, counted as one character.
constexpr U8 WAYPOINT_PREFIX = 0xFD;

// The pieces a UI string is drawn in: the symbol name (or none) and the rest (or none).
struct Pieces
{
    const char* pcSymbol;
    const char* pcRest;
    // Taken once in s_split and passed on with the pieces, so a language change between two engine
    // calls cannot make them read the text differently.
    BOOLEAN bWide;     // the form both are in
    BOOLEAN bPrefixed; // the first character is the prefix (its symbol shown, or none)
};

// The rest points into pString and the symbol into the name tables: nothing is copied, so the
// pieces are good only as long as the string is.
Pieces s_split(const BYTE* pString)
{
    const char* pc = reinterpret_cast<const char*>(pString);
    if (pString == nullptr) return {nullptr, nullptr, FALSE, FALSE};
    if (!U_WSTRING_bIsUnicodeLanguage()) return {nullptr, pc, FALSE, FALSE};
    U16 u16Len = static_cast<U16>(U_WSTRING_u32w_strlen(pc, TRUE));
    if (u16Len == 0) return {nullptr, nullptr, TRUE, FALSE};
    if (pString[0] != WAYPOINT_PREFIX) return {nullptr, pc, TRUE, FALSE};
    // Byte 0xD0 gives (208 + 48) % 256 = 0, the first table entry, and 0xED gives 29, the last.
    // Byte 0 gives 48, which has no symbol: the prefix then shows nothing and only the rest is
    // drawn.
    int k = (pString[1] + 48) % 256;
    // The text form follows the language a moment later (menu task): until then an 8-bit
    // language's entry would be read as UTF-16 past its end, so English UTF-16 stands in.
    int nLang = U_WSTRING_nCurrentLanguage();
    if (nLang < LANGUAGE_JAPANESE) nLang = LANGUAGE_ENGLISH_UNICODE;
    const char* pcSymbol = k < WAYPOINT_SYMBOL_COUNT ? s_ChineseWaypoint[k][nLang] : nullptr;
    // The prefix takes two bytes, so a rest exists only beyond them and only if its first unit is
    // not the zero terminator.
    BOOLEAN bRest = u16Len > 2 && (pString[2] != 0 || pString[3] != 0);
    return {pcSymbol, bRest ? pc + 2 : nullptr, TRUE, TRUE};
}
} // namespace

// Drawing the symbol moves the anchor's x to its end, which is where the rest then starts. If that
// end lies right of the clip rectangle, the engine leaves the rest out.
void G_STRING_vPut(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont, const BYTE* pString)
{
    Pieces p = s_split(pString);
    if (p.pcSymbol != nullptr) G_TRUETYPE_M_vPutAs(pDest, p.pcSymbol, pAnchor, colorFont, pFont, p.bWide);
    if (p.pcRest != nullptr) G_TRUETYPE_M_vPutAs(pDest, p.pcRest, pAnchor, colorFont, pFont, p.bWide);
}

void G_STRING_vPutWithOutline(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                              const BYTE* pString, COLOR colorOutline)
{
    static const POINT s_aOffsets[4] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    if (pAnchor == nullptr) return;
    for (const POINT& o : s_aOffsets)
    {
        // A fresh copy for each pass, since G_STRING_vPut moves the anchor it is given.
        POINT pt = {pAnchor->x + o.x, pAnchor->y + o.y};
        G_STRING_vPut(pDest, colorOutline, &pt, pFont, pString);
    }
    // Drawn last so that the text covers the outline where they overlap; only this pass moves the
    // caller's anchor.
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, pString);
}

U32 G_STRING_u32GetWidth(const FONT_DEF* pFont, const BYTE* pString)
{
    // The pieces are laid out separately, as in drawing, so no kerning is applied between the
    // symbol and the rest.
    Pieces p = s_split(pString);
    U32 u32Width = 0;
    if (p.pcSymbol != nullptr) u32Width += G_TRUETYPE_M_u32GetWidthAs(p.pcSymbol, pFont, p.bWide);
    if (p.pcRest != nullptr) u32Width += G_TRUETYPE_M_u32GetWidthAs(p.pcRest, pFont, p.bWide);
    return u32Width;
}

// Example with a symbol 40 wide, a rest whose prefixes measure 0, 9, 18, and u32Chars 3: the
// rest's widths go to entries 1 to 3, 40 is added to each, and the result is 0, 40, 49, 58.
void G_STRING_vGetPrefixWidths(const FONT_DEF* pFont, const BYTE* pString, U32 u32Chars, U32* pu32Widths)
{
    if (pu32Widths == nullptr) return;
    Pieces p = s_split(pString);
    if (!p.bPrefixed)
    {
        // The text's own prefixes (none at all for a NULL or empty string).
        if (p.pcRest != nullptr)
            G_TRUETYPE_M_vGetPrefixWidthsAs(p.pcRest, u32Chars, pFont, p.bWide, pu32Widths);
        else
            std::fill_n(pu32Widths, u32Chars + 1, 0u);
        return;
    }
    // The prefix and k - 1 more characters show the symbol's name (if it has one) and, from two
    // characters on, the rest's first k - 1 characters.
    const U32 u32Symbol = p.pcSymbol != nullptr ? G_TRUETYPE_M_u32GetWidthAs(p.pcSymbol, pFont, p.bWide) : 0;
    pu32Widths[0] = 0;
    // Without this return, u32Chars - 1 below would wrap round to the largest U32.
    if (u32Chars == 0) return;
    if (p.pcRest != nullptr)
        G_TRUETYPE_M_vGetPrefixWidthsAs(p.pcRest, u32Chars - 1, pFont, p.bWide, pu32Widths + 1);
    else
        std::fill_n(pu32Widths + 1, u32Chars, 0u);
    for (U32 k = 1; k <= u32Chars; k++)
        pu32Widths[k] += u32Symbol;
}

U32 G_STRING_u32GetHeight(const FONT_DEF* pFont)
{
    return G_FONTS_u32GetHeight(pFont);
}
