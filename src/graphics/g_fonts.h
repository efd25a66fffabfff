// Fonts and single characters: the font record every text call takes, the line heights per
// script, and one-character drawing. Metric calls return 0 for a NULL font.
#pragma once
#include "zuriderev/g_types.h"

typedef U8 BYTE;

// One glyph of a bitmap font (no drawing path reads it: every font in use is TrueType).
struct CHAR_DESC
{
    const BYTE* pBuffer; // the glyph's pixels
    U32 u32Width;        // its width in pixels
};

struct FontInfo; // a TrueType face and size (graphics/g_truetype.cpp)

typedef struct tag_FONT_DEF
{
    union
    {
        const CHAR_DESC* const* ppCharDesc; // bitmap font: glyphs by character
        const FontInfo* pFontInfo;          // TrueType size: its face and size
        const U8* pu8TTFdata;               // font file: the TrueType bytes
    };
    U32 u32Height;           // nominal size N (pixel size N x 60 / 44)
    U32 u32Ascender;         // line spacing in whole pixels (not the ascent)
    U32 u32Descender;        // depth below the baseline in pixels
    U32 u32MaxWidth;         // widest advance in pixels; in a font file, its byte length
    U32 u32InterCharSpacing; // extra gap of a bitmap font; 0 in every TrueType size
} FONT_DEF;

// Draws one 8-bit character with its baseline at the anchor and moves the anchor's x past
// it. A NULL bitmap, anchor or font draws nothing.
void G_FONTS_vPut(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont, BYTE ucCharacter);
// Pixel width of one character.
U32 G_FONTS_u32GetWidth(const FONT_DEF* pFont, BYTE ucCharacter);
// Line height: N x 60 / 44 in the 8-bit languages, N x 30 / 19 in the wide-text languages.
U32 G_FONTS_u32GetHeight(const FONT_DEF* pFont);
// N x 60 / 44 in every language.
U32 G_FONTS_u32GetCoreHeight(const FONT_DEF* pFont);
// u32Ascender minus the line height (unsigned difference).
U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF* pFont);
U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF* pFont);
U32 G_FONTS_u32GetMaxWidth(const FONT_DEF* pFont);
U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF* pFont);
