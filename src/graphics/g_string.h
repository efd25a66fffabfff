// Whole UI strings on a bitmap, plain or outlined. In the wide-text languages a name that
// begins with the bytes 0xFD, b shows the localised name of waypoint symbol (b + 48) mod 256
// (0..29) in place of the prefix, then the rest of the name.
#pragma once
#include "graphics/g_fonts.h"

// Draws with the baseline at the anchor and moves the anchor's x to the end of the text.
// A NULL string or font draws nothing.
void G_STRING_vPut(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                   const BYTE* pString);
// The same with a one-pixel outline in colorOutline (four shifted passes first).
void G_STRING_vPutWithOutline(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                              const BYTE* pString, COLOR colorOutline);
// Pixel width as G_STRING_vPut lays it out; 0 for a NULL or empty string.
U32 G_STRING_u32GetWidth(const FONT_DEF* pFont, const BYTE* pString);
// The widths of a string's first 0, 1, .. u32Chars characters (bytes in 8-bit text, units in
// UTF-16) in one layout: pu32Widths[k] (u32Chars + 1 entries) is what G_STRING_u32GetWidth gives
// for a copy of the string ended after k characters.
void G_STRING_vGetPrefixWidths(const FONT_DEF* pFont, const BYTE* pString, U32 u32Chars, U32* pu32Widths);
// The line height of G_FONTS_u32GetHeight.
U32 G_STRING_u32GetHeight(const FONT_DEF* pFont);

// Localised waypoint-symbol names, by symbol number.
constexpr int WAYPOINT_SYMBOL_COUNT = 30;
extern const char* const* const s_ChineseWaypoint[WAYPOINT_SYMBOL_COUNT];
