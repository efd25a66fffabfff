// The TrueType text engine: embedded faces opened from memory by FreeType, one cache manager
// with a small-bitmap and a character-map cache, and the size tables every FONT_DEF points
// into. Measures and draws UI strings (8-bit, or big-endian UTF-16 in the wide-text
// languages) onto RGB565 bitmaps. Callers on any thread; RES_TRUETYPE_FONT serialises every
// use of FreeType.
//
// Layout rule, the same for measuring and drawing: a space (and the ideographic space in
// wide text) advances N/2 and breaks kerning; a glyph adds the pair kerning with the glyph
// before it, then its bitmap width + N/64 + 1. Left bearings are ignored.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include "graphics/g_fonts.h"
#include <vector>

// Nominal sizes N = 0..161 (pixel size N x 60 / 44); TTF_SIZE_COUNT is every table's length.
enum TTF_SIZE_TYPE
{
    TTF_SIZE_0,
    TTF_SIZE_1,
    TTF_SIZE_2,
    TTF_SIZE_3,
    TTF_SIZE_4,
    TTF_SIZE_5,
    TTF_SIZE_6,
    TTF_SIZE_7,
    TTF_SIZE_8,
    TTF_SIZE_9,
    TTF_SIZE_10,
    TTF_SIZE_11,
    TTF_SIZE_12,
    TTF_SIZE_13,
    TTF_SIZE_14,
    TTF_SIZE_15,
    TTF_SIZE_16,
    TTF_SIZE_17,
    TTF_SIZE_18,
    TTF_SIZE_19,
    TTF_SIZE_20,
    TTF_SIZE_21,
    TTF_SIZE_22,
    TTF_SIZE_23,
    TTF_SIZE_24,
    TTF_SIZE_25,
    TTF_SIZE_26,
    TTF_SIZE_27,
    TTF_SIZE_28,
    TTF_SIZE_29,
    TTF_SIZE_30,
    TTF_SIZE_31,
    TTF_SIZE_32,
    TTF_SIZE_33,
    TTF_SIZE_34,
    TTF_SIZE_35,
    TTF_SIZE_36,
    TTF_SIZE_37,
    TTF_SIZE_38,
    TTF_SIZE_39,
    TTF_SIZE_40,
    TTF_SIZE_41,
    TTF_SIZE_42,
    TTF_SIZE_43,
    TTF_SIZE_44,
    TTF_SIZE_45,
    TTF_SIZE_46,
    TTF_SIZE_47,
    TTF_SIZE_48,
    TTF_SIZE_49,
    TTF_SIZE_50,
    TTF_SIZE_51,
    TTF_SIZE_52,
    TTF_SIZE_53,
    TTF_SIZE_54,
    TTF_SIZE_55,
    TTF_SIZE_56,
    TTF_SIZE_57,
    TTF_SIZE_58,
    TTF_SIZE_59,
    TTF_SIZE_60,
    TTF_SIZE_61,
    TTF_SIZE_62,
    TTF_SIZE_63,
    TTF_SIZE_64,
    TTF_SIZE_65,
    TTF_SIZE_66,
    TTF_SIZE_67,
    TTF_SIZE_68,
    TTF_SIZE_69,
    TTF_SIZE_70,
    TTF_SIZE_71,
    TTF_SIZE_72,
    TTF_SIZE_73,
    TTF_SIZE_74,
    TTF_SIZE_75,
    TTF_SIZE_76,
    TTF_SIZE_77,
    TTF_SIZE_78,
    TTF_SIZE_79,
    TTF_SIZE_80,
    TTF_SIZE_81,
    TTF_SIZE_82,
    TTF_SIZE_83,
    TTF_SIZE_84,
    TTF_SIZE_85,
    TTF_SIZE_86,
    TTF_SIZE_87,
    TTF_SIZE_88,
    TTF_SIZE_89,
    TTF_SIZE_90,
    TTF_SIZE_91,
    TTF_SIZE_92,
    TTF_SIZE_93,
    TTF_SIZE_94,
    TTF_SIZE_95,
    TTF_SIZE_96,
    TTF_SIZE_97,
    TTF_SIZE_98,
    TTF_SIZE_99,
    TTF_SIZE_100,
    TTF_SIZE_101,
    TTF_SIZE_102,
    TTF_SIZE_103,
    TTF_SIZE_104,
    TTF_SIZE_105,
    TTF_SIZE_106,
    TTF_SIZE_107,
    TTF_SIZE_108,
    TTF_SIZE_109,
    TTF_SIZE_110,
    TTF_SIZE_111,
    TTF_SIZE_112,
    TTF_SIZE_113,
    TTF_SIZE_114,
    TTF_SIZE_115,
    TTF_SIZE_116,
    TTF_SIZE_117,
    TTF_SIZE_118,
    TTF_SIZE_119,
    TTF_SIZE_120,
    TTF_SIZE_121,
    TTF_SIZE_122,
    TTF_SIZE_123,
    TTF_SIZE_124,
    TTF_SIZE_125,
    TTF_SIZE_126,
    TTF_SIZE_127,
    TTF_SIZE_128,
    TTF_SIZE_129,
    TTF_SIZE_130,
    TTF_SIZE_131,
    TTF_SIZE_132,
    TTF_SIZE_133,
    TTF_SIZE_134,
    TTF_SIZE_135,
    TTF_SIZE_136,
    TTF_SIZE_137,
    TTF_SIZE_138,
    TTF_SIZE_139,
    TTF_SIZE_140,
    TTF_SIZE_141,
    TTF_SIZE_142,
    TTF_SIZE_143,
    TTF_SIZE_144,
    TTF_SIZE_145,
    TTF_SIZE_146,
    TTF_SIZE_147,
    TTF_SIZE_148,
    TTF_SIZE_149,
    TTF_SIZE_150,
    TTF_SIZE_151,
    TTF_SIZE_152,
    TTF_SIZE_153,
    TTF_SIZE_154,
    TTF_SIZE_155,
    TTF_SIZE_156,
    TTF_SIZE_157,
    TTF_SIZE_158,
    TTF_SIZE_159,
    TTF_SIZE_160,
    TTF_SIZE_161,
    TTF_SIZE_COUNT
};
static_assert(TTF_SIZE_COUNT == 162, "size tables");

enum
{
    TTF_STYLE_BOLD = 0,
    TTF_STYLE_REGULAR = 1
};

// Size tables: [style][N], row 0 bold, row 1 regular; the wide face has one row.
extern FONT_DEF myriad_pro_fonts[2][TTF_SIZE_COUNT];
extern FONT_DEF arialuni_fonts[1][TTF_SIZE_COUNT];
// The font files (union: the bytes; u32MaxWidth: the byte count).
extern const FONT_DEF MyriadPro_Bold_JQcoding;
extern const FONT_DEF MyriadPro_Regular_JQcoding;
extern const FONT_DEF ARIALUNI;

// Builds the tables and the caches and measures the fixed digit widths. TRUE when every
// FreeType set-up call succeeded; after FALSE, text measures 0 and draws nothing. Called once
// by the start-up task before any text is drawn.
BOOLEAN G_TRUETYPE_bInit(void);

// The cache manager's face loader: face_id must be one of the three face rows (else "Unknown
// face id: %p" is logged and 1 returned); the face is opened from memory once and kept.
FT_Error G_TRUETYPE_FaceRequester(FTC_FaceID face_id, FT_Library library, FT_Pointer request_data,
                                  FT_Face* aface);

// The blend text is drawn with: s32Count pixels from pDst on, each by its 8-bit coverage,
// every channel (a x colour + (255 - a) x old) / 255 rounded down (0 keeps the pixel, 255
// gives the colour).
void G_TRUETYPE_vBlendCoverage(COLOR* pDst, const U8* pu8Coverage, S32 s32Count, COLOR color);

// Blocks FreeType has asked for so far: a glyph drawn again from the caches asks for none.
U32 G_TRUETYPE_u32FreeTypeAllocations(void);

// The character map of 8-bit text: 1 (Croatian, Russian, Bulgarian) or 2, anything else 0.
void G_TRUETYPE_vSelectFontSet(int nSelectSet);
// ASCII mode: 8-bit texts of the calling thread are plain character codes looked up in the
// bold face. Per thread, so text drawn meanwhile by other tasks keeps its character map.
void G_TRUETYPE_vSetASCIIMode(BOOLEAN bASCII);

// Pixel width of a UI string; 0 for a NULL font or text, a size that cannot be looked up or
// an empty text.
U32 G_TRUETYPE_M_u32GetWidth(const char* pText, const FONT_DEF* pFontPtr);
// Draws with the baseline at the anchor and moves the anchor's x to the pen after the text.
// Nothing when the anchor's x is outside the clip columns. Glyph columns are cut at the
// bitmap's right edge; a glyph that would reach above the bitmap or below 0 ends the text.
void G_TRUETYPE_M_vPut(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                       const FONT_DEF* pFontPtr);
// The same with the text form given by the caller (TRUE: UTF-16), for callers that have
// looked at the wide-text flag already and must not see it change half-way.
U32 G_TRUETYPE_M_u32GetWidthAs(const char* pText, const FONT_DEF* pFontPtr, BOOLEAN bWide);
void G_TRUETYPE_M_vPutAs(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                         const FONT_DEF* pFontPtr, BOOLEAN bWide);
// The widths of a text's first 0, 1, .. u32Chars characters in one layout: pu32Widths[k] (u32Chars
// + 1 entries) is what G_TRUETYPE_M_u32GetWidthAs gives for the text ended after k characters,
// the whole text's width where k is past its end. For callers that look for where a text fits.
void G_TRUETYPE_M_vGetPrefixWidthsAs(const char* pText, U32 u32Chars, const FONT_DEF* pFontPtr, BOOLEAN bWide,
                                     U32* pu32Widths);
// The same in the font chosen by size (1..161) and style (1 regular, else bold; the wide
// face in wide-text mode); the anchor is not moved, and wide text above 130 is drawn at 130.
U32 G_TRUETYPE_u32GetWidth(const char* pText, U32 u32Size, U32 u32FontStyle);
void G_TRUETYPE_vPut(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText, U32 u32Height,
                     U32 u32FontStyle);
// An 8-bit number with fixed-pitch digits, "/" and "-"; after the first "." the rest is set
// at size N x 0.7. The anchor is not moved.
void G_TRUETYPE_vPutNumWidthFixed(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                                  U32 u32Height, U32 u32FontStyle);
U32 G_TRUETYPE_u32GetWidthNumWidthFixed(const char* pText, U32 u32Height, U32 u32FontStyle);

// Rotated 8-bit labels, drawn through a temporary 32-bit image of width 32 + the text's
// width and height N + 34 (more where tall glyphs need it) that is turned by dRotateAngle radians
// (counter-clockwise) about the image point (centre x, centre y + 32) and placed with that point on the
// anchor. Plain text: pen from 0, baseline on image row 32, glyphs always by the font code.
void G_TRUETYPE_M_vPutRotated(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                              const FONT_DEF* pFontPtr, const POINT* pptRotateCenter, double dRotateAngle);
void G_TRUETYPE_vPutRotated(BITMAP* pBmp, const char* pText, const POINT* pptAnchor,
                            const POINT* pptRotateCenter, double dRotateAngle, COLOR colorText, U32 u32Height,
                            U32 u32FontStyle);
// Labels along chart lines: pen from 2, baseline on row 34, an optional one-pixel outline
// (s32OutLineThickness above 0) and an optional background behind the text.
void vDrawRotateText(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                     const FONT_DEF* pFontPtr, const POINT* pptRotateCenter, double dRotateAngle,
                     int s32OutLineThickness, COLOR cOutLineColor, BOOLEAN bHasBackGround,
                     COLOR cBackGroundColor);
// Depth soundings: as vDrawRotateText, the digits after the first "." in the decimal font
// and 6 pixels lower, the point itself not drawn.
void vDrawRotateDepth(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                      const FONT_DEF* pFontPtr, const FONT_DEF* pDecimalFontPtr, const POINT* pptRotateCenter,
                      double dRotateAngle, int s32OutLineThickness, COLOR cOutLineColor,
                      BOOLEAN bHasBackGround, COLOR cBackGroundColor);

// The font a size-and-style choice gives now, or NULL.
const FONT_DEF* G_TRUETYPE_pFontBySize(U32 u32Size, U32 u32FontStyle);

// ---- kept texts ----------------------------------------------------------------------------
// A text drawn in passes (an outline drawn four times, then the text over it), each pass one or
// two runs of text side by side, composed once into a kept mask: for every pixel the passes
// touch, the blends they make there in their order. A pixel that a pass covers fully takes that
// pass's colour whatever lay beneath, so the mask keeps the one colour the blends after it give;
// elsewhere it keeps the blends. Drawn, the mask lays nothing out and touches each pixel once,
// and gives exactly the pixels of the plain calls (G_TRUETYPE_M_vPutAs) made pass by pass, run by
// run at the pass's and run's offsets from the anchor, in the text form it was composed in.
constexpr U32 G_TRUETYPE_MASK_RUNS = 2;
constexpr U32 G_TRUETYPE_MASK_PASSES = 5;

struct G_TRUETYPE_MASK_RUN
{
    const char* pText;     // in the form bWide of the composition gives
    const FONT_DEF* pFont; // its font
    POINT ptOffset;        // its anchor from the mask's, in pixels
};

struct G_TRUETYPE_MASK_PASS
{
    POINT ptOffset; // every run moved by this much
    COLOR color;
};

struct G_TRUETYPE_MASK
{
    struct PIXEL_BLEND
    {
        S16 x, y;      // from the anchor, logical (y up)
        COLOR color;   // what the blends last gave
        U16 u16Blends; // this many blends of the old pixel, taken in turn from au8Blends
        COLOR old;     // the old pixel they last blended: a background drawn on again gives the same
    };
    std::vector<PIXEL_BLEND> pixels; // the blended ones; the fully covered ones are in runs:
    struct SOLID_RUN
    {
        S16 x, y; // its first pixel, from the anchor
        U16 n;    // pixels side by side along the line, their colours taken in turn from solid
    };
    std::vector<SOLID_RUN> runs;
    std::vector<COLOR> solid;
    std::vector<U8> au8Blends; // pairs: pass, coverage (1 .. 254)
    COLOR aColor[G_TRUETYPE_MASK_PASSES];
    // Each plain call, for the tests that decide whether it would have been drawn whole.
    struct DRAW
    {
        S32 dx;    // its anchor's x from the mask's
        S32 width; // its text's width
    } aDraw[G_TRUETYPE_MASK_PASSES * G_TRUETYPE_MASK_RUNS];
    U32 u32Draws;
    // The glyphs' boxes over every call, from the anchor: columns xLo .. xHi - 1, lines yLo ..
    // yHi - 1 (a glyph without pixels counts with its lines).
    S32 xLo, xHi, yLo, yHi;
    // The text form it was laid out in.
    BOOLEAN bWide, bASCII;
    int nCharmap;
};

// Composes the passes of the runs (in order: pass by pass, each pass run by run) into *pMask.
// FALSE, leaving *pMask empty, when the engine is not set up, a run has no text or font, a
// count is 0 or above its limit, or the text reaches past 32 767 pixels from the anchor. Any
// thread; takes RES_TRUETYPE_FONT.
BOOLEAN G_TRUETYPE_bComposeMask(G_TRUETYPE_MASK* pMask, const G_TRUETYPE_MASK_RUN* pRuns, U32 u32Runs,
                                const G_TRUETYPE_MASK_PASS* pPasses, U32 u32Passes, BOOLEAN bWide);
// Draws a composed mask at the anchor. FALSE, drawing nothing, where the plain calls would not
// all be drawn whole (an anchor outside the clip columns, a glyph cut by an edge or ending the
// text) or the calling thread's text form is not the mask's: the caller then makes the calls
// itself. Each blended pixel keeps the old colour it last met and what its blends made of it,
// and gives that again without blending. Takes no lock: the mask holds no glyph of the engine's;
// one thread at a time draws a mask.
BOOLEAN G_TRUETYPE_bPutMask(BITMAP* pBmp, G_TRUETYPE_MASK* pMask, const POINT* pAnchor);
// Asks the memory for the bitmap lines a mask drawn at this anchor will write, so that a caller
// drawing many masks can ask for the next one's while it draws this one. Draws nothing.
void G_TRUETYPE_vPrefetchMask(const BITMAP* pBmp, const G_TRUETYPE_MASK* pMask, const POINT* pAnchor);
// The bytes a mask holds, for callers that keep them within a budget.
U32 G_TRUETYPE_u32MaskBytes(const G_TRUETYPE_MASK* pMask);
