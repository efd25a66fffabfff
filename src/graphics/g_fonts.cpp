// Font metrics per script and one-character text.
#include "graphics/g_fonts.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"

namespace
{
// The character as a UI string of the current form: (c, 0) or the unit (0, c) and 0x0000.
// Returns the form.
BOOLEAN s_bOneChar(char acBuf[4], BYTE ucCharacter)
{
    // The form is read once and handed back, so the text call interprets the bytes in the same
    // form in which they were laid out.
    BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    acBuf[0] = acBuf[1] = acBuf[2] = acBuf[3] = 0;
    // For 0x41 the buffer is 00 41 00 00 in the wide form and 41 00 00 00 in the 8-bit form; the
    // zeros set above end the string.
    acBuf[bWide ? 1 : 0] = static_cast<char>(ucCharacter);
    return bWide;
}
} // namespace

void G_FONTS_vPut(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont, BYTE ucCharacter)
{
    if (pDest == nullptr || pAnchor == nullptr || pFont == nullptr) return;
    char acBuf[4];
    BOOLEAN bWide = s_bOneChar(acBuf, ucCharacter);
    G_TRUETYPE_M_vPutAs(pDest, acBuf, pAnchor, colorFont, pFont, bWide);
}

U32 G_FONTS_u32GetWidth(const FONT_DEF* pFont, BYTE ucCharacter)
{
    if (pFont == nullptr) return 0;
    char acBuf[4];
    BOOLEAN bWide = s_bOneChar(acBuf, ucCharacter);
    return G_TRUETYPE_M_u32GetWidthAs(acBuf, pFont, bWide);
}

U32 G_FONTS_u32GetHeight(const FONT_DEF* pFont)
{
    if (pFont == nullptr) return 0;
    // Multiplying before dividing keeps the fraction until the end: N = 44 gives 60 in the 8-bit
    // form and 1320 / 19 = 69 in the wide form.
    return U_WSTRING_bIsUnicodeLanguage() ? pFont->u32Height * 30 / 19 : pFont->u32Height * 60 / 44;
}

U32 G_FONTS_u32GetCoreHeight(const FONT_DEF* pFont)
{
    return pFont != nullptr ? pFont->u32Height * 60 / 44 : 0;
}

U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF* pFont)
{
    // The result follows the language through the line height: with N = 44 and a spacing of 70 it
    // is 10 in the 8-bit form and 1 in the wide form.
    return pFont != nullptr ? pFont->u32Ascender - G_FONTS_u32GetHeight(pFont) : 0;
}

U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF* pFont)
{
    return pFont != nullptr ? pFont->u32Descender : 0;
}

U32 G_FONTS_u32GetMaxWidth(const FONT_DEF* pFont)
{
    return pFont != nullptr ? pFont->u32MaxWidth : 0;
}

U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF* pFont)
{
    return pFont != nullptr ? pFont->u32InterCharSpacing : 0;
}
