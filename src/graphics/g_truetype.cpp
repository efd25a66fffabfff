// The TrueType engine on FreeType's cache subsystem.
//
// Faces: row 0 bold, row 1 regular (the two Latin faces), row 2 the wide face used for all
// text of the wide-text languages. The wide face is loaded on every model: a domestic model
// whose stored language set is the Asian one runs in English UTF-16 and needs it.
// 8-bit text is in the system's 8-bit font code; a byte becomes a Unicode value through the
// code page of the selected font set and is looked up in the face's Unicode character map.
#include "graphics/g_truetype.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H
#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "graphics/font_files.h"
#include "graphics/g_image.h"
#include "graphics/u_unicode.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"

struct FontFaceDescriptor
{
    const U8* pData;  // the TrueType file
    FT_Long nSize;    // its byte count
    FT_Face face;     // opened on first request, then kept
    int nUnicodeCmap; // index of the face's Unicode character map, -1 until opened
};

struct FontInfo
{
    FTC_ScalerRec scaler;
    FTC_ImageTypeRec imageType;
};

const FONT_DEF MyriadPro_Bold_JQcoding = {
    {reinterpret_cast<const CHAR_DESC* const*>(lorvat_ttf_bold)}, 0, 0, 0, LORVAT_TTF_BOLD_SIZE, 0};
const FONT_DEF MyriadPro_Regular_JQcoding = {
    {reinterpret_cast<const CHAR_DESC* const*>(lorvat_ttf_regular)}, 0, 0, 0, LORVAT_TTF_REGULAR_SIZE, 0};
const FONT_DEF ARIALUNI = {
    {reinterpret_cast<const CHAR_DESC* const*>(lorvat_ttf_wide)}, 0, 0, 0, LORVAT_TTF_WIDE_SIZE, 0};

FONT_DEF myriad_pro_fonts[2][TTF_SIZE_COUNT];
FONT_DEF arialuni_fonts[1][TTF_SIZE_COUNT];

namespace
{
constexpr int FACE_BOLD = 0;
constexpr int FACE_REGULAR = 1;
constexpr int FACE_WIDE = 2;
constexpr int FACE_COUNT = 3;
constexpr int FIXED_COLUMNS = 256;
constexpr U32 WIDE_SIZE_LIMIT = 130;
constexpr FT_ULong IDEOGRAPHIC_SPACE = 0x3000;
// Cache limits: every face stays open (faces = rows); sizes and bytes suit the few sizes a
// screen uses, including the large digit sizes.
constexpr FT_UInt CACHE_MAX_FACES = FACE_COUNT;
constexpr FT_UInt CACHE_MAX_SIZES = 8;
constexpr FT_ULong CACHE_MAX_BYTES = 0x40000;

constexpr S32 s_s32PixelSize(S32 n)
{
    return n * 60 / 44;
}

FontFaceDescriptor s_FontFaceDesciptor[FACE_COUNT];
FontInfo s_FontInfo[FACE_COUNT][TTF_SIZE_COUNT];
S32 s_s32FixedWidths[FACE_COUNT][FIXED_COLUMNS];

// FreeType's memory: zero-filled blocks. Some cache-manager fields are left unset by the
// library itself, and on reused heap memory they made the cache evict every node, so every
// glyph was rendered again. The count of blocks handed out shows cache misses to tests.
std::atomic<U32> s_u32FtAllocations{0};

void* s_pvFtAlloc(FT_Memory, long size)
{
    s_u32FtAllocations++;
    return std::calloc(1, static_cast<size_t>(size));
}

void s_vFtFree(FT_Memory, void* block)
{
    std::free(block);
}

void* s_pvFtRealloc(FT_Memory, long cur_size, long new_size, void* block)
{
    s_u32FtAllocations++;
    U8* p = static_cast<U8*>(std::realloc(block, static_cast<size_t>(new_size)));
    if (p != nullptr && new_size > cur_size)
        std::memset(p + cur_size, 0, static_cast<size_t>(new_size - cur_size));
    return p;
}

FT_MemoryRec_ s_ftMemory = {nullptr, s_pvFtAlloc, s_vFtFree, s_pvFtRealloc};

FT_Error s_errNewLibrary(FT_Library* pLibrary)
{
    FT_Error err = FT_New_Library(&s_ftMemory, pLibrary);
    if (err != 0) return err;
    FT_Add_Default_Modules(*pLibrary);
    FT_Set_Default_Properties(*pLibrary);
    return 0;
}

FT_Library s_FontLibrary;
FTC_Manager s_ftc_Manager;
FTC_SBitCache s_sbits_cache;
FTC_CMapCache s_cmap_cache;
std::atomic<bool> s_bReady{false}; // set once, at the end of a good set-up

// The font set is written under the lock and read once per call; ASCII mode is the calling
// thread's own.
std::atomic<int> s_nCharmap{0};
thread_local BOOLEAN s_bASCII = FALSE;

// How one call reads its text, taken once at its start.
struct TextMode
{
    BOOLEAN bWide;
    BOOLEAN bASCII;
    int nCharmap;
};

TextMode s_mode(void)
{
    return {U_WSTRING_bIsUnicodeLanguage(), s_bASCII, s_nCharmap.load()};
}

int s_nFaceRow(FTC_FaceID id)
{
    for (int r = 0; r < FACE_COUNT; r++)
        if (id == &s_FontFaceDesciptor[r]) return r;
    return -1;
}

// Makes the size of a face and size current on its face (kerning is scaled by it).
BOOLEAN s_bActivate(const FontInfo* pInfo)
{
    FT_Size size;
    FTC_ScalerRec scaler = pInfo->scaler;
    return FTC_Manager_LookupSize(s_ftc_Manager, &scaler, &size) == 0;
}

// One glyph bitmap, from the cache or, when too large for it, rendered directly.
struct Glyph
{
    int width, rows, top, pitch;
    const U8* buffer;
};

// One glyph bitmap; *pNode is the cache node that holds it, given a reference (release it
// with FTC_Node_Unref), or null for a glyph rendered directly (good until the next one).
BOOLEAN s_bGlyph(const FontInfo* pInfo, FT_UInt gi, Glyph* g, FTC_Node* pNode)
{
    FTC_SBit sbit = nullptr;
    FTC_ImageTypeRec type = pInfo->imageType;
    *pNode = nullptr;
    if (FTC_SBitCache_Lookup(s_sbits_cache, &type, gi, &sbit, pNode) != 0 || sbit == nullptr) return FALSE;
    if (sbit->buffer != nullptr || sbit->width != 255)
    {
        *g = {sbit->width, sbit->height, sbit->top, sbit->pitch, sbit->buffer};
        return TRUE;
    }
    FTC_Node_Unref(*pNode, s_ftc_Manager);
    *pNode = nullptr;
    // The small-bitmap cache keeps glyphs up to 127 pixels: render larger ones here.
    FT_Size size;
    FTC_ScalerRec scaler = pInfo->scaler;
    if (FTC_Manager_LookupSize(s_ftc_Manager, &scaler, &size) != 0 ||
        FT_Load_Glyph(size->face, gi, FT_LOAD_RENDER) != 0 ||
        size->face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return FALSE;
    const FT_GlyphSlot slot = size->face->glyph;
    *g = {static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows), slot->bitmap_top,
          slot->bitmap.pitch, slot->bitmap.buffer};
    return TRUE;
}

// Eight pixels of 16 bits side by side (the compilers' vector extension): one vector register,
// each lane computed as the 16-bit scalar is.
typedef U16 U16x8 __attribute__((vector_size(16)));
typedef U8 U8x8 __attribute__((vector_size(8)));

// x / 255 for 0 <= x < 65535, exactly, without a division; T is U16 or U16x8.
template <typename T> inline T s_tDiv255(T x)
{
    return static_cast<T>(static_cast<T>(x + 1 + (x >> 8)) >> 8);
}

// RGB565 blend by coverage a: (a x text + (255 - a) x old) / 255 per channel, which keeps the
// old pixel at 0 and gives the text colour at 255. Every step fits 16 bits (at most 255 x 63),
// so eight pixels blend at a time in the lanes of a U16x8.
template <typename T> inline T s_tBlend(T old, U16 r, U16 g, U16 b, T a)
{
    const T na = static_cast<T>(255 - a);
    const T oR = static_cast<T>(old >> 11), oG = static_cast<T>((old >> 5) & 0x3F),
            oB = static_cast<T>(old & 0x1F);
    const T nR = s_tDiv255(static_cast<T>(a * r + na * oR)), nG = s_tDiv255(static_cast<T>(a * g + na * oG)),
            nB = s_tDiv255(static_cast<T>(a * b + na * oB));
    return static_cast<T>((nR << 11) | (nG << 5) | nB);
}

inline U16 s_u16Blend(U16 old, U16 r, U16 g, U16 b, U16 a)
{
    return s_tBlend<U16>(old, r, g, b, a);
}

// The same blend on a pixel held as three 16-bit lanes of a U64 (red, green, blue from bit 0, 16
// and 32), for pixels blended several times in a row: every lane's sums stay below 2^16, so no
// carry crosses into the next lane and each lane gets exactly what s_u16Blend gives.
constexpr U64 LANE_ONES = 0x0000000100010001ull, LANE_BYTES = 0x000000FF00FF00FFull;

inline U64 s_u64Lanes(U16 c)
{
    return static_cast<U64>(c >> 11) | static_cast<U64>((c >> 5) & 0x3F) << 16 |
           static_cast<U64>(c & 0x1F) << 32;
}

inline U16 s_u16FromLanes(U64 v)
{
    return static_cast<U16>((v & 0x1F) << 11 | ((v >> 16) & 0x3F) << 5 | ((v >> 32) & 0x1F));
}

inline U64 s_u64BlendLanes(U64 v, U64 colourLanes, U32 a)
{
    U64 t = a * colourLanes + (255 - a) * v;
    t += LANE_ONES + ((t >> 8) & LANE_BYTES);
    return (t >> 8) & LANE_BYTES;
}

// A glyph row is blended RUN pixels at a time: a run with no coverage keeps its pixels and a
// fully covered one takes the text colour, as the blend gives them, without blending.
constexpr S32 RUN = 8;

// Blends one run of pixels by its coverages into out, as one vector.
inline void s_vBlendRun(U16* out, const U16* old, const U8* cov, U16 r, U16 g, U16 b)
{
    static_assert(sizeof(U16x8) == RUN * sizeof(U16) && sizeof(U8x8) == RUN, "a run is one vector");
    U8x8 c8;
    U16x8 o;
    std::memcpy(&c8, cov, sizeof c8);
    std::memcpy(&o, old, sizeof o);
    const U16x8 v = s_tBlend<U16x8>(o, r, g, b, __builtin_convertvector(c8, U16x8));
    std::memcpy(out, &v, sizeof v);
}

// s_au8Keep[k] keeps the coverages of a run from its k-th on.
constexpr U8 s_au8Keep[RUN][RUN] = {{255, 255, 255, 255, 255, 255, 255, 255},
                                    {0, 255, 255, 255, 255, 255, 255, 255},
                                    {0, 0, 255, 255, 255, 255, 255, 255},
                                    {0, 0, 0, 255, 255, 255, 255, 255},
                                    {0, 0, 0, 0, 255, 255, 255, 255},
                                    {0, 0, 0, 0, 0, 255, 255, 255},
                                    {0, 0, 0, 0, 0, 0, 255, 255},
                                    {0, 0, 0, 0, 0, 0, 0, 255}};

// One run of a glyph row; its first skip pixels are left as they are (coverage 0).
inline void s_vPutRun(U16* dst, const U8* cov, S32 skip, COLOR color, U16 r, U16 g, U16 b)
{
    U64 u64Cov, u64Keep;
    std::memcpy(&u64Cov, cov, RUN);
    std::memcpy(&u64Keep, s_au8Keep[skip], RUN);
    u64Cov &= u64Keep; // the run's bytes in memory order, whatever the byte order
    if (u64Cov == 0) return;
    if (u64Cov == ~(U64)0)
    {
        std::fill_n(dst, RUN, color);
        return;
    }
    U8 au8Cov[RUN];
    std::memcpy(au8Cov, &u64Cov, RUN);
    U16 au16Out[RUN];
    s_vBlendRun(au16Out, dst, au8Cov, r, g, b);
    std::memcpy(dst, au16Out, sizeof au16Out);
}

// One glyph row of n pixels. A row of a run or more ends with the run of its last pixels,
// those already blended masked out; a shorter one is blended pixel by pixel.
void s_vBlendRow(U16* dst, const U8* cov, S32 n, COLOR color)
{
    const U16 r = (U16)(color >> 11), g = (U16)((color >> 5) & 0x3F), b = (U16)(color & 0x1F);
    if (n < RUN)
    {
        for (S32 c = 0; c < n; c++)
            if (cov[c] != 0) dst[c] = cov[c] == 255 ? color : s_u16Blend(dst[c], r, g, b, cov[c]);
        return;
    }
    S32 c = 0;
    for (; c + RUN <= n; c += RUN)
        s_vPutRun(dst + c, cov + c, 0, color, r, g, b);
    if (c < n) s_vPutRun(dst + n - RUN, cov + n - RUN, c - (n - RUN), color, r, g, b);
}

// Writes one glyph with its lowest row at logical y0 and its left column at x.
void s_vBlit(BITMAP* pBmp, const Glyph& g, S32 x, S32 y0, COLOR color)
{
    S32 cols = std::min<S32>(g.width, pBmp->pixels_wide - x);
    U16* pPixels = reinterpret_cast<U16*>(pBmp->pBuffer);
    const S32 c0 = std::max<S32>(0, -x);
    for (S32 i = 0; i < g.rows && cols > c0; i++)
    {
        const U8* src = g.buffer + (g.rows - 1 - i) * g.pitch;
        U16* dst = pPixels + pBmp->__u32PixelWidthOfBuffer * (pBmp->pixels_high_full_screen - 1 - (y0 + i));
        s_vBlendRow(dst + x + c0, src + c0, cols - c0, color);
    }
}

// Glyph index of one character, and the face and size it comes from: those of the font for
// 8-bit text; for wide text the wide face at the font's size, whatever face the font names (a
// glyph index is only good in its own face), and for letters the wide face lacks the font's
// Latin face (the regular one for a wide-face font).
FT_UInt s_giLookup(FT_ULong ch, const TextMode& m, int nRow, U32 n, const FontInfo** ppInfo, FT_Face* pFace)
{
    const U32 u32Size = std::min<U32>(n, TTF_SIZE_161);
    if (m.bWide)
    {
        FT_Face wideFace = s_FontFaceDesciptor[FACE_WIDE].face;
        FT_UInt gi = wideFace != nullptr ? FT_Get_Char_Index(wideFace, ch) : 0;
        const int nFace = gi != 0 ? FACE_WIDE : nRow == FACE_BOLD ? FACE_BOLD : FACE_REGULAR;
        *ppInfo = &s_FontInfo[nFace][u32Size];
        *pFace = s_FontFaceDesciptor[nFace].face;
        if (gi != 0) return gi;
        return *pFace != nullptr ? FT_Get_Char_Index(*pFace, ch) : 0;
    }
    FT_ULong uni = m.bASCII ? ch : U_UNICODE_u16FromCode(static_cast<U8>(ch), m.nCharmap);
    int nCmap = nRow >= 0 ? s_FontFaceDesciptor[nRow].nUnicodeCmap : -1;
    if (uni == 0 || nCmap < 0) return 0;
    FT_UInt gi =
        FTC_CMapCache_Lookup(s_cmap_cache, (*ppInfo)->scaler.face_id, nCmap, static_cast<FT_UInt32>(uni));
    if (gi != 0 || nRow != FACE_WIDE) return gi;
    TextMode wide = m; // 8-bit text in a wide-face font: its Latin letters as above
    wide.bWide = TRUE;
    return s_giLookup(uni, wide, nRow, n, ppInfo, pFace);
}

// Where laid-out glyphs go: nowhere (measuring), a bitmap, or a label image.
struct GlyphSink
{
    virtual ~GlyphSink() = default;
    // FALSE ends the text before this glyph.
    virtual BOOLEAN bPut(const Glyph& g, S32 s32Pen) = 0;
};

// Baseline at logical line s32BaseY; a glyph reaching above the bitmap or below 0 ends the text.
struct BitmapSink : GlyphSink
{
    BITMAP* pBmp;
    S32 s32BaseY;
    COLOR color;
    BitmapSink(BITMAP* p, S32 y, COLOR c) : pBmp(p), s32BaseY(y), color(c) {}
    BOOLEAN bPut(const Glyph& g, S32 s32Pen) override
    {
        S32 y0 = s32BaseY + g.top - g.rows;
        if (y0 + g.rows >= pBmp->pixels_high || y0 < 0) return FALSE;
        if (g.buffer != nullptr) s_vBlit(pBmp, g, s32Pen, y0, color);
        return TRUE;
    }
};

// Texts laid out whole, kept for the next calls with the same text, font and mode: a text is
// usually measured and then drawn, a name with an outline is drawn five times, and a screen
// draws most of its texts again in the next frame, which then asks FreeType for none of their
// glyphs. A text's slot is chosen by its bytes and font; a text laid out there takes the place
// of the one before. The glyphs' cache nodes hold a reference while kept, so no lookup can
// flush their bitmaps. Texts longer than a memo, and texts with a glyph rendered outside the
// cache, are not kept. Under RES_TRUETYPE_FONT.
constexpr U32 MEMO_BYTES = 64;
constexpr U32 MEMO_SLOTS = 16;
struct LayoutMemo
{
    bool bValid;
    const FontInfo* pInfo;
    U32 u32Height;
    TextMode m;
    U32 u32Len;
    char acText[MEMO_BYTES];
    U32 u32Glyphs;
    Glyph aGlyph[MEMO_BYTES];
    S32 as32Pen[MEMO_BYTES]; // each glyph's pen, from the text's start
    FTC_Node aNode[MEMO_BYTES];
    S32 s32End; // the pen after the text, from its start
};
LayoutMemo s_aMemo[MEMO_SLOTS];

LayoutMemo& s_memoSlot(const char* pText, U32 u32Len, const FONT_DEF* pFont)
{
    U32 u32Hash = 2166136261u ^ pFont->u32Height; // FNV-1a
    for (U32 i = 0; i < std::min(u32Len, MEMO_BYTES); i++)
        u32Hash = (u32Hash ^ static_cast<U8>(pText[i])) * 16777619u;
    u32Hash ^= static_cast<U32>(reinterpret_cast<uintptr_t>(pFont->pFontInfo) >> 4);
    return s_aMemo[(u32Hash ^ (u32Hash >> 16)) % MEMO_SLOTS];
}

void s_vForgetMemo(LayoutMemo& memo)
{
    for (U32 k = 0; k < memo.u32Glyphs; k++)
        FTC_Node_Unref(memo.aNode[k], s_ftc_Manager);
    memo.u32Glyphs = 0;
    memo.bValid = false;
}

bool s_bMemoHolds(const LayoutMemo& memo, const char* pText, U32 u32Len, const FONT_DEF* pFont,
                  const TextMode& m)
{
    return memo.bValid && memo.pInfo == pFont->pFontInfo && memo.u32Height == pFont->u32Height &&
           memo.m.bWide == m.bWide && memo.m.bASCII == m.bASCII && memo.m.nCharmap == m.nCharmap &&
           memo.u32Len == u32Len && std::memcmp(memo.acText, pText, u32Len) == 0;
}

// Lays out u32Len bytes of a text from pen x s32Pen, giving each glyph to pSink (when one is
// given). Returns the pen x after the text, or where the sink ended it. With pu32Widths (and
// no sink), pu32Widths[k] gets the width of the first k characters, k = 0 .. the text's
// characters, as measuring the text ended there gives it. Such a layout is not kept: the memo
// holds no widths between characters.
S32 s_s32Layout(const char* pText, U32 u32Len, const FONT_DEF* pFont, const TextMode& m, GlyphSink* pSink,
                S32 s32Pen, U32* pu32Widths = nullptr)
{
    static LayoutMemo s_unkept; // stays empty: a layout with pens keeps nothing in it
    LayoutMemo& memo = pu32Widths != nullptr ? s_unkept : s_memoSlot(pText, u32Len, pFont);
    if (pu32Widths == nullptr && s_bMemoHolds(memo, pText, u32Len, pFont, m))
    {
        for (U32 k = 0; k < memo.u32Glyphs; k++)
            if (pSink != nullptr && !pSink->bPut(memo.aGlyph[k], s32Pen + memo.as32Pen[k]))
                return s32Pen + memo.as32Pen[k];
        return s32Pen + memo.s32End;
    }
    s_vForgetMemo(memo);
    bool bKeep = pu32Widths == nullptr && u32Len <= MEMO_BYTES;
    const S32 s32Start = s32Pen;
    const FontInfo* pInfo = pFont->pFontInfo;
    FTC_ScalerRec scaler = pInfo->scaler;
    FT_Size size;
    if (FTC_Manager_LookupSize(s_ftc_Manager, &scaler, &size) != 0) return s32Pen;
    FT_Face face = size->face;
    const int nRow = s_nFaceRow(scaler.face_id);
    const U32 n = pFont->u32Height;
    const U32 u32Step = m.bWide ? 2 : 1;
    FT_UInt prev = 0;
    FT_Face prevFace = nullptr;
    unsigned uSizedRows = 1u << nRow; // faces whose size for this text is current
    // A measure that keeps nothing needs only each glyph's width: a character met again in the
    // same text takes its glyph and face from its first time instead of asking the character
    // maps and the glyph cache again (a long word repeats its letters).
    const bool bSeen = pSink == nullptr && !bKeep;
    struct Seen
    {
        FT_ULong ch1; // the character + 1; 0: empty
        FT_UInt gi;
        const FontInfo* pInfo;
        FT_Face face;
        unsigned uRow;
        int width;
    };
    constexpr U32 SEEN_SLOTS = 64;
    Seen aSeen[SEEN_SLOTS];
    if (bSeen) std::memset(aSeen, 0, sizeof aSeen);
    U32 i = 0;
    for (; i + u32Step <= u32Len; i += u32Step)
    {
        if (pu32Widths != nullptr)
            pu32Widths[i / u32Step] = static_cast<U32>(std::max<S32>(0, s32Pen - s32Start));
        FT_ULong ch = m.bWide ? (static_cast<U8>(pText[i]) << 8) | static_cast<U8>(pText[i + 1])
                              : static_cast<U8>(pText[i]);
        if (ch == 0x20 || (m.bWide && ch == IDEOGRAPHIC_SPACE))
        {
            s32Pen += n / 2;
            prev = 0;
            continue;
        }
        const FontInfo* pGlyphInfo = pInfo;
        FT_Face glyphFace = face;
        Seen* pSeen = bSeen ? &aSeen[ch % SEEN_SLOTS] : nullptr;
        const bool bHit = pSeen != nullptr && pSeen->ch1 == ch + 1;
        FT_UInt gi = bHit ? pSeen->gi : s_giLookup(ch, m, nRow, n, &pGlyphInfo, &glyphFace);
        if (bHit) pGlyphInfo = pSeen->pInfo, glyphFace = pSeen->face;
        if (gi == 0)
        {
            prev = 0;
            continue;
        }
        FT_Vector delta;
        // Kerning is scaled by the face's current size: the font's own was made current
        // above, another face's is made current at its first glyph.
        const unsigned uRow = bHit ? pSeen->uRow : 1u << s_nFaceRow(pGlyphInfo->scaler.face_id);
        if ((uSizedRows & uRow) == 0 && s_bActivate(pGlyphInfo)) uSizedRows |= uRow;
        if (prev != 0 && prevFace == glyphFace &&
            FT_Get_Kerning(glyphFace, prev, gi, FT_KERNING_UNFITTED, &delta) == 0)
            s32Pen += static_cast<S32>(delta.x >> 6);
        Glyph g;
        FTC_Node node = nullptr;
        if (bHit)
            s32Pen += pSeen->width + n / 64 + 1;
        else if (s_bGlyph(pGlyphInfo, gi, &g, &node))
        {
            if (pSeen != nullptr) *pSeen = {ch + 1, gi, pGlyphInfo, glyphFace, uRow, g.width};
            if (node == nullptr) bKeep = false;
            if (bKeep)
            {
                const U32 k = memo.u32Glyphs++;
                memo.aGlyph[k] = g;
                memo.as32Pen[k] = s32Pen - s32Start;
                memo.aNode[k] = node;
            }
            else if (node != nullptr)
                FTC_Node_Unref(node, s_ftc_Manager);
            if (pSink != nullptr && !pSink->bPut(g, s32Pen))
            {
                s_vForgetMemo(memo);
                return s32Pen;
            }
            s32Pen += g.width + n / 64 + 1;
        }
        prevFace = glyphFace;
        prev = gi;
    }
    if (pu32Widths != nullptr)
        pu32Widths[i / u32Step] = static_cast<U32>(std::max<S32>(0, s32Pen - s32Start));
    if (!bKeep)
    {
        s_vForgetMemo(memo);
        return s32Pen;
    }
    memo.bValid = true;
    memo.pInfo = pInfo;
    memo.u32Height = n;
    memo.m = m;
    memo.u32Len = u32Len;
    std::memcpy(memo.acText, pText, u32Len);
    memo.s32End = s32Pen - s32Start;
    return s32Pen;
}

BOOLEAN s_bUsable(const char* pText, const FONT_DEF* pFont)
{
    return s_bReady && pText != nullptr && pFont != nullptr && pFont->pFontInfo != nullptr;
}

// Byte length of a text in the form the call takes it (the wide-text flag may have changed
// since, so it is not asked again).
U32 s_u32Length(const char* pText, const TextMode& m)
{
    return m.bWide ? U_WSTRING_u32w_strlen(pText, TRUE) : static_cast<U32>(std::strlen(pText));
}

U32 s_u32Width(const char* pText, const FONT_DEF* pFont, const TextMode& m)
{
    if (!s_bUsable(pText, pFont)) return 0;
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    return static_cast<U32>(
        std::max<S32>(0, s_s32Layout(pText, s_u32Length(pText, m), pFont, m, nullptr, 0)));
}

void s_vPut(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR color, const FONT_DEF* pFont,
            const TextMode& m, BOOLEAN bMove)
{
    if (pBmp == nullptr || pAnchor == nullptr || !s_bUsable(pText, pFont)) return;
    if (pAnchor->x < pBmp->s32ClipLeft || pAnchor->x > pBmp->s32ClipRight) return;
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    const U32 u32Len = s_u32Length(pText, m);
    S32 s32Width = s_s32Layout(pText, u32Len, pFont, m, nullptr, 0);
    if (pAnchor->x + s32Width == 0 || pAnchor->x >= pBmp->pixels_wide) return;
    BitmapSink sink(pBmp, pAnchor->y, color);
    S32 s32Pen = s_s32Layout(pText, u32Len, pFont, m, &sink, pAnchor->x);
    if (bMove) pAnchor->x = s32Pen;
}

// A run's glyphs as a kept mask takes them: each covered pixel from the run's anchor (baseline
// on line 0) in drawing order, and the lines and columns its glyphs span.
struct MaskSample
{
    S32 x, y;
    U8 a;
};

struct CollectSink : GlyphSink
{
    std::vector<MaskSample> samples;
    // Columns of the glyphs with pixels, lines of every glyph (each line check ends a text);
    // empty while lo > hi.
    S32 xLo = INT32_MAX, xHi = INT32_MIN, yLo = INT32_MAX, yHi = INT32_MIN;
    BOOLEAN bPut(const Glyph& g, S32 s32Pen) override
    {
        const S32 y0 = g.top - g.rows;
        yLo = std::min(yLo, y0), yHi = std::max(yHi, g.top);
        if (g.buffer == nullptr) return TRUE;
        xLo = std::min(xLo, s32Pen), xHi = std::max(xHi, s32Pen + g.width);
        for (S32 i = 0; i < g.rows; i++)
            for (S32 c = 0; c < g.width; c++)
            {
                const U8 a = g.buffer[(g.rows - 1 - i) * g.pitch + c];
                if (a != 0) samples.push_back({s32Pen + c, y0 + i, a});
            }
        return TRUE;
    }
};

// One blend a pass makes at a pixel of a mask, in the order the plain calls make them.
struct MaskBlend
{
    S32 x, y;
    U32 u32Order;
    U8 u8Pass, a;
};

// Rotated labels are drawn into a 32-bit image (records red, green, blue, opacity; rows
// from the bottom) that the image layer turns onto the bitmap.
struct LabelImage
{
    U8* pu8Records;
    S32 s32Width, s32Height;
    // The records written so far: columns xLo .. xHi, lines yLo .. yHi (none while xLo > xHi).
    mutable S32 xLo = INT32_MAX, xHi = INT32_MIN, yLo = INT32_MAX, yHi = INT32_MIN;
    // The records the turning can read, columns wxLo .. wxHi, lines wyLo .. wyHi (inside the
    // image): writes elsewhere would never be seen and are left out.
    S32 wxLo = 0, wxHi = -1, wyLo = 0, wyHi = -1;

    // Writes one record of colour r, g, b (8 bits each) at coverage a > 0, or blends it over a
    // record already painted (outline, background), so that anti-aliased edges never punch
    // holes into what lies beneath.
    static void vBlend(U8* p, U32 r, U32 g, U32 b, U32 a)
    {
        if (p[3] == 0 || a == 255)
        {
            p[0] = static_cast<U8>(r), p[1] = static_cast<U8>(g), p[2] = static_cast<U8>(b),
            p[3] = static_cast<U8>(a);
            return;
        }
        p[0] = static_cast<U8>((a * r + (255 - a) * p[0]) / 255);
        p[1] = static_cast<U8>((a * g + (255 - a) * p[1]) / 255);
        p[2] = static_cast<U8>((a * b + (255 - a) * p[2]) / 255);
        p[3] = static_cast<U8>(std::max<U32>(a, p[3]));
    }

    // Writes columns x0 .. x1 of lines y0 .. y1 (inside the window) opaque in c.
    void vFill(S32 x0, S32 y0, S32 x1, S32 y1, COLOR c) const
    {
        x0 = std::max(x0, wxLo), y0 = std::max(y0, wyLo);
        x1 = std::min(x1, wxHi), y1 = std::min(y1, wyHi);
        if (x0 > x1 || y0 > y1) return;
        xLo = std::min(xLo, x0), xHi = std::max(xHi, x1), yLo = std::min(yLo, y0), yHi = std::max(yHi, y1);
        const U8 au8Record[4] = {static_cast<U8>((c >> 11) << 3), static_cast<U8>(((c >> 5) & 0x3F) << 2),
                                 static_cast<U8>((c & 0x1F) << 3), 255};
        U8* pLine = pu8Records + 4 * (static_cast<size_t>(y0) * s32Width + x0);
        for (S32 x = x0; x <= x1; x++)
            std::memcpy(pLine + 4 * (x - x0), au8Record, 4);
        for (S32 y = y0 + 1; y <= y1; y++)
            std::memcpy(pLine + 4 * static_cast<size_t>(s32Width) * (y - y0), pLine,
                        4 * static_cast<size_t>(x1 - x0 + 1));
    }
};

// Whether the next eight of n bytes from p are there and all 0: uncovered pixels skipped a
// run at a time.
inline bool s_bZeroRun(const U8* p, S32 n)
{
    if (n < 8) return false;
    U64 u64Run;
    std::memcpy(&u64Run, p, sizeof u64Run);
    return u64Run == 0;
}

// Glyphs into a label image, baseline on image row s32Base; with an outline every covered
// pixel first paints its four diagonal neighbours. A glyph whose top bearing, raised by the
// baseline's offset above row 32, reaches the bitmap's height drops the rest of the text.
struct LabelSink : GlyphSink
{
    const LabelImage& img;
    const BITMAP* pBmp;
    S32 s32Base;
    COLOR color;
    BOOLEAN bOutline;
    COLOR outline;
    LabelSink(const LabelImage& i, const BITMAP* p, S32 base, COLOR c, BOOLEAN bO, COLOR o)
        : img(i), pBmp(p), s32Base(base), color(c), bOutline(bO), outline(o)
    {
    }
    BOOLEAN bPut(const Glyph& g, S32 s32Pen) override
    {
        if (g.top + (s32Base - 32) >= pBmp->pixels_high) return FALSE;
        if (g.buffer == nullptr) return TRUE;
        const S32 y0 = s32Base + g.top - g.rows;
        const LabelImage& image = img; // members read once, not for every pixel
        // Neither the glyph nor its outline, one record round it, reaches the window.
        if (s32Pen + g.width < image.wxLo || s32Pen - 1 > image.wxHi || y0 + g.rows < image.wyLo ||
            y0 - 1 > image.wyHi)
            return TRUE;
        if (bOutline) vOutline(g, s32Pen, y0);
        // Only the part inside the window is written: clipped once, and the written box grown
        // once a line instead of at every pixel.
        const S32 c0 = std::max<S32>(0, image.wxLo - s32Pen),
                  c1 = std::min<S32>(g.width, image.wxHi + 1 - s32Pen);
        const S32 i0 = std::max<S32>(0, image.wyLo - y0), i1 = std::min<S32>(g.rows, image.wyHi + 1 - y0);
        if (c0 >= c1 || i0 >= i1) return TRUE;
        const U32 r = (color >> 11) << 3, gr = ((color >> 5) & 0x3F) << 2, b = (color & 0x1F) << 3;
        for (S32 i = i0; i < i1; i++)
        {
            const U8* src = g.buffer + (g.rows - 1 - i) * g.pitch;
            U8* line = image.pu8Records + 4 * (static_cast<size_t>(y0 + i) * image.s32Width);
            S32 lo = c1, hi = -1;
            for (S32 c = c0; c < c1;)
            {
                if (s_bZeroRun(src + c, c1 - c))
                {
                    c += 8;
                    continue;
                }
                for (const S32 e = std::min(c + 8, c1); c < e; c++)
                {
                    const U32 a = src[c];
                    if (a == 0) continue;
                    lo = std::min(lo, c), hi = c;
                    LabelImage::vBlend(line + 4 * static_cast<size_t>(s32Pen + c), r, gr, b, a);
                }
            }
            if (lo > hi) continue;
            image.xLo = std::min(image.xLo, s32Pen + lo), image.xHi = std::max(image.xHi, s32Pen + hi);
            image.yLo = std::min(image.yLo, y0 + i), image.yHi = std::max(image.yHi, y0 + i);
        }
        return TRUE;
    }

    // Every covered pixel's four diagonal neighbours opaque in the outline colour, before the
    // glyph itself. Each such record is written once, in runs along the lines: a record
    // written opaque again would come out the same.
    void vOutline(const Glyph& g, S32 s32Pen, S32 y0) const
    {
        const S32 w = g.width + 2, h = g.rows + 2; // the glyph's box grown by one all round
        static std::vector<U8> s_au8Marks;         // under RES_TRUETYPE_FONT
        s_au8Marks.assign(static_cast<size_t>(w) * h, 0);
        for (S32 i = 0; i < g.rows; i++)
        {
            const U8* src = g.buffer + (g.rows - 1 - i) * g.pitch;
            for (S32 c = 0; c < g.width;)
            {
                if (s_bZeroRun(src + c, g.width - c))
                {
                    c += 8;
                    continue;
                }
                for (const S32 e = std::min(c + 8, g.width); c < e; c++)
                    if (src[c] != 0)
                    {
                        U8* pMark = &s_au8Marks[static_cast<size_t>(i) * w + c]; // (c - 1, i - 1)
                        pMark[0] = pMark[2] = pMark[2 * w] = pMark[2 * w + 2] = 1;
                    }
            }
        }
        for (S32 i = 0; i < h; i++)
        {
            const U8* pLine = &s_au8Marks[static_cast<size_t>(i) * w];
            for (S32 c = 0; c < w;)
            {
                if (s_bZeroRun(pLine + c, w - c))
                {
                    c += 8;
                    continue;
                }
                if (pLine[c] == 0)
                {
                    c++;
                    continue;
                }
                const S32 c0 = c;
                while (c < w && pLine[c] != 0)
                    c++;
                img.vFill(s32Pen + c0 - 1, y0 + i - 1, s32Pen + c - 2, y0 + i - 1, outline);
            }
        }
    }
};

// One rotated label: the text (a depth label: its integer part, then the digits after the
// first "." in the decimal font, 6 rows lower, without the point), pen from s32Pen0 on
// baseline row s32Base of an image of width 32 + the text's width. The image is N + 34 rows
// high, or more where the face's tall glyphs (up to the pixel size above the baseline) need it.
struct LabelStyle
{
    S32 s32Pen0, s32Base;
    BOOLEAN bFontCodeOnly; // character map of the font code, whatever the ASCII mode
    int nOutline;
    COLOR outline;
    BOOLEAN bBack;
    COLOR back;
    const FONT_DEF* pDecimal; // depth labels
};

// The bitmap's clip narrowed to the whole label image's turned box (the same sums as the
// turning's), so that no pixel outside that box is touched; FALSE when nothing is left.
bool s_bTurnClip(const BITMAP* pBmp, const LabelImage& img, const POINT* pptAnchor, const POINT& center,
                 double dAngle, BITMAP* pClipped)
{
    const double c = std::cos(dAngle), s = std::sin(dAngle);
    const S64 ax = pptAnchor->x, ay = pptAnchor->y, cx = center.x, cy = center.y;
    double xMin = 1e18, xMax = -1e18, yMin = 1e18, yMax = -1e18;
    for (S32 px : {0, img.s32Width})
        for (S32 py : {0, img.s32Height})
        {
            const double x = ax + c * (px - cx) - s * (py - cy), y = ay + s * (px - cx) + c * (py - cy);
            xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y),
            yMax = std::max(yMax, y);
        }
    BITMAP& clipped = *pClipped;
    clipped = *pBmp;
    const S64 bx0 = std::clamp<S64>((S64)xMin - 1, 0, pBmp->pixels_wide),
              bx1 = std::clamp<S64>((S64)xMax + 2, 0, pBmp->pixels_wide);
    const S64 by0 = std::clamp<S64>((S64)yMin - 1, 0, pBmp->pixels_high),
              by1 = std::clamp<S64>((S64)yMax + 2, 0, pBmp->pixels_high);
    clipped.s32ClipLeft = std::max<S64>(pBmp->s32ClipLeft, bx0);
    clipped.s32ClipRight = std::min<S64>(pBmp->s32ClipRight, bx1 - 1);
    clipped.s32ClipBottom = std::max<S64>(pBmp->s32ClipBottom, by0);
    clipped.s32ClipTop = std::min<S64>(pBmp->s32ClipTop, by1 - 1);
    return clipped.s32ClipLeft <= clipped.s32ClipRight && clipped.s32ClipBottom <= clipped.s32ClipTop;
}

// The window of records the turning onto the clip reads: each pixel of the clip takes the two
// columns and lines about where it turns back to (16.16 fixed point, as the turning works it
// out), which the clip's four corners bound.
void s_vReadWindow(const BITMAP& clipped, const POINT* pptAnchor, const POINT& center, double dAngle,
                   LabelImage* pImg)
{
    const S64 S = std::clamp<S64>((S64)(std::sin(dAngle) * 65536), -65536, 65536),
              C = std::clamp<S64>((S64)(std::cos(dAngle) * 65536), -65536, 65536);
    const S64 ax = pptAnchor->x, ay = pptAnchor->y;
    S64 x0 = INT64_MAX, x1 = INT64_MIN, y0 = INT64_MAX, y1 = INT64_MIN;
    for (S64 x : {(S64)clipped.s32ClipLeft, (S64)clipped.s32ClipRight})
        for (S64 y : {(S64)clipped.s32ClipBottom, (S64)clipped.s32ClipTop})
        {
            const S64 sx = (S64)center.x * 65536 + C * (x - ax) + S * (y - ay);
            const S64 sy = (S64)center.y * 65536 - S * (x - ax) + C * (y - ay);
            x0 = std::min(x0, sx >> 16), x1 = std::max(x1, (sx >> 16) + 1);
            y0 = std::min(y0, sy >> 16), y1 = std::max(y1, (sy >> 16) + 1);
        }
    pImg->wxLo = (S32)std::clamp<S64>(x0, 0, pImg->s32Width);
    pImg->wxHi = (S32)std::clamp<S64>(x1, -1, pImg->s32Width - 1);
    pImg->wyLo = (S32)std::clamp<S64>(y0, 0, pImg->s32Height);
    pImg->wyHi = (S32)std::clamp<S64>(y1, -1, pImg->s32Height - 1);
}

// Turns a label image onto the clipped bitmap as G_IMAGE32_vPutRotated turns it, through only
// the records written and a margin of two transparent ones: transparent records add nothing
// to a pixel, and the margin keeps every pixel the written ones reach inside the smaller
// image's turned box.
void s_vTurnLabel(BITMAP* pClipped, const LabelImage& img, const POINT* pptAnchor, const POINT& center,
                  double dAngle)
{
    if (img.xLo > img.xHi) return; // nothing written: nothing to draw
    const S32 ox = img.xLo - 2, oy = img.yLo - 2, w = img.xHi - img.xLo + 5, h = img.yHi - img.yLo + 5;
    std::vector<U8> records(static_cast<size_t>(w) * h * 4, 0);
    for (S32 y = img.yLo; y <= img.yHi; y++)
        std::memcpy(&records[(static_cast<size_t>(y - oy) * w + (img.xLo - ox)) * 4],
                    img.pu8Records + (static_cast<size_t>(y) * img.s32Width + img.xLo) * 4,
                    static_cast<size_t>(img.xHi - img.xLo + 1) * 4);
    const IMAGE32 part = {records.data(), nullptr, w, h, 0};
    const POINT partCenter = {center.x - ox, center.y - oy};
    G_IMAGE32_vPutRotated(pClipped, &part, pptAnchor, &partCenter, dAngle);
}

void s_vDrawLabel(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR color, const FONT_DEF* pFont,
                  const LabelStyle& st, const POINT* pptCenter, double dAngle)
{
    if (pBmp == nullptr || pptAnchor == nullptr || pptCenter == nullptr || !s_bUsable(pText, pFont) ||
        (st.pDecimal != nullptr && st.pDecimal->pFontInfo == nullptr))
        return;
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    for (const FONT_DEF* p : {pFont, st.pDecimal})
        if (p != nullptr && !s_bActivate(p->pFontInfo)) return;
    TextMode m = s_mode();
    m.bWide = FALSE; // rotated labels are 8-bit text
    if (st.bFontCodeOnly) m.bASCII = FALSE;
    const U32 u32Len = static_cast<U32>(std::strlen(pText));
    const char* pcPoint = st.pDecimal != nullptr ? std::strchr(pText, '.') : nullptr;
    const U32 u32Int = pcPoint != nullptr ? static_cast<U32>(pcPoint - pText) : u32Len;
    const char* pcDec = pcPoint != nullptr ? pcPoint + 1 : pText + u32Len;
    S32 s32Width = s_s32Layout(pText, u32Int, pFont, m, nullptr, 0);
    if (pcPoint != nullptr)
        s32Width += s_s32Layout(pcDec, static_cast<U32>(std::strlen(pcDec)), st.pDecimal, m, nullptr, 0);
    s32Width = std::max<S32>(0, s32Width);

    const S32 n = static_cast<S32>(pFont->u32Height);
    LabelImage img = {nullptr, 32 + s32Width, std::max(n + 34, st.s32Base + s_s32PixelSize(n) + 2)};
    const U64 u64Bytes = static_cast<U64>(img.s32Width) * static_cast<U64>(img.s32Height) * 4;
    // A label larger than the largest block is skipped: the allocator would end the program.
    if (u64Bytes > H_MEMORY_u32LargestBlock())
    {
        log_me("TRUETYPE: rotated label of %llu bytes skipped, larger than any block",
               static_cast<unsigned long long>(u64Bytes));
        return;
    }
    const U32 u32Bytes = static_cast<U32>(u64Bytes);
    img.pu8Records = static_cast<U8*>(H_MEMORY_pvMallocNoWait(u32Bytes));
    if (img.pu8Records == nullptr)
    {
        log_me("TRUETYPE: no memory for a rotated label of %u bytes", u32Bytes);
        return;
    }
    std::memset(img.pu8Records, 0, u32Bytes);
    const POINT center = {pptCenter->x, pptCenter->y + 32};
    BITMAP clipped;
    if (s_bTurnClip(pBmp, img, pptAnchor, center, dAngle, &clipped))
        s_vReadWindow(clipped, pptAnchor, center, dAngle, &img);
    if (st.bBack) img.vFill(0, 32, s32Width + 3, n + 33, st.back);

    LabelSink sink(img, pBmp, st.s32Base, color, st.nOutline > 0, st.outline);
    S32 s32Pen = s_s32Layout(pText, u32Int, pFont, m, &sink, st.s32Pen0);
    if (pcPoint != nullptr)
    {
        LabelSink decimals(img, pBmp, st.s32Base - 6, color, st.nOutline > 0, st.outline);
        (void)s_s32Layout(pcDec, static_cast<U32>(std::strlen(pcDec)), st.pDecimal, m, &decimals, s32Pen);
    }
    s_vTurnLabel(&clipped, img, pptAnchor, center, dAngle);
    H_MEMORY_vFree(img.pu8Records);
}

const FONT_DEF* s_pFontBySize(U32 u32Size, U32 u32FontStyle, BOOLEAN bWide)
{
    if (u32Size < 1 || u32Size > TTF_SIZE_161) return nullptr;
    if (bWide) return &arialuni_fonts[0][u32Size];
    return &myriad_pro_fonts[u32FontStyle == TTF_STYLE_REGULAR ? 1 : 0][u32Size];
}

// Fixed-pitch numbers: digits, "/" and "-" advance by the fixed width of their size and
// style, the first "." by half the fixed width of the smaller size that the rest then uses.
S32 s_s32LayoutFixed(BITMAP* pBmp, const char* pText, const POINT* pAnchor, COLOR color, U32 u32Height,
                     U32 u32FontStyle)
{
    TextMode m = s_mode();
    int nRow = m.bWide ? FACE_WIDE : (u32FontStyle == TTF_STYLE_REGULAR ? FACE_REGULAR : FACE_BOLD);
    U32 u32Size = u32Height;
    S32 s32Pen = pAnchor != nullptr ? pAnchor->x : 0;
    BOOLEAN bPoint = FALSE;
    for (const char* p = pText; *p != 0; p++)
    {
        char acOne[4] = {};
        if (m.bWide)
            acOne[1] = *p;
        else
            acOne[0] = *p;
        const FONT_DEF* pFont = s_pFontBySize(u32Size, u32FontStyle, m.bWide);
        if (pBmp != nullptr && pFont != nullptr)
        {
            POINT pt = {s32Pen, pAnchor->y};
            s_vPut(pBmp, acOne, &pt, color, pFont, m, FALSE);
        }
        auto fixed = [&](U32 n) { return n < FIXED_COLUMNS ? s_s32FixedWidths[nRow][n] : 0; };
        if ((*p >= '0' && *p <= '9') || *p == '/' || *p == '-')
            s32Pen += fixed(u32Size);
        else if (*p == '.' && !bPoint)
        {
            bPoint = TRUE;
            u32Size = u32Height * 7 / 10; // floor(N x 0.7), exact where the double is not (90)
            s32Pen += fixed(u32Size) / 2;
        }
        else if (pFont != nullptr)
            s32Pen += static_cast<S32>(s_u32Width(acOne, pFont, m));
    }
    return s32Pen - (pAnchor != nullptr ? pAnchor->x : 0);
}

void s_vFillSizes(int nFace, FONT_DEF* pRow)
{
    for (int n = 0; n < TTF_SIZE_COUNT; n++)
    {
        FontInfo& fi = s_FontInfo[nFace][n];
        FTC_FaceID id = &s_FontFaceDesciptor[nFace];
        FT_UInt px = static_cast<FT_UInt>(s_s32PixelSize(n));
        fi.scaler = {id, px, px, 1, 0, 0};
        fi.imageType = {id, px, px, FT_LOAD_RENDER};
        pRow[n] = {};
        pRow[n].pFontInfo = &fi;
        pRow[n].u32Height = static_cast<U32>(n);
    }
}

void s_vSetMetrics(FONT_DEF* pRow)
{
    for (int n = 0; n < TTF_SIZE_COUNT; n++)
    {
        FTC_ScalerRec scaler = pRow[n].pFontInfo->scaler;
        FT_Size size;
        if (FTC_Manager_LookupSize(s_ftc_Manager, &scaler, &size) != 0) continue;
        pRow[n].u32Ascender = static_cast<U32>(size->metrics.height / 64);
        pRow[n].u32Descender = static_cast<U32>(-(size->metrics.descender / 64));
        pRow[n].u32MaxWidth = static_cast<U32>(size->metrics.max_advance / 64);
    }
}

// Row nRow of the fixed digit widths: the width of "0" in face nFace (bold or regular).
void s_vSetFixedWidths(int nRow, int nFace)
{
    const TextMode m = {FALSE, FALSE, 0};
    for (int n = 0; n < FIXED_COLUMNS; n++)
    {
        const FONT_DEF* pFont = s_pFontBySize(static_cast<U32>(n), static_cast<U32>(nFace), FALSE);
        s_s32FixedWidths[nRow][n] = pFont ? static_cast<S32>(s_u32Width("0", pFont, m)) : 0;
    }
}
} // namespace

FT_Error G_TRUETYPE_FaceRequester(FTC_FaceID face_id, FT_Library library, FT_Pointer request_data,
                                  FT_Face* aface)
{
    (void)request_data;
    int nRow = s_nFaceRow(face_id);
    if (nRow < 0)
    {
        log_me("Unknown face id: %p", face_id);
        return 1;
    }
    FontFaceDescriptor& d = s_FontFaceDesciptor[nRow];
    if (d.face == nullptr)
    {
        FT_Error err = FT_New_Memory_Face(library, d.pData, d.nSize, 0, &d.face);
        if (err != 0)
        {
            d.face = nullptr;
            return err;
        }
        for (int c = 0; c < d.face->num_charmaps; c++)
            if (d.face->charmaps[c]->encoding == FT_ENCODING_UNICODE)
            {
                d.nUnicodeCmap = c;
                break;
            }
    }
    *aface = d.face;
    return FT_Select_Charmap(d.face, FT_ENCODING_UNICODE);
}

BOOLEAN G_TRUETYPE_bInit(void)
{
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    if (s_bReady) return TRUE;
    const FONT_DEF* apFiles[FACE_COUNT] = {&MyriadPro_Bold_JQcoding, &MyriadPro_Regular_JQcoding, &ARIALUNI};
    for (int r = 0; r < FACE_COUNT; r++)
        s_FontFaceDesciptor[r] = {apFiles[r]->pu8TTFdata, static_cast<FT_Long>(apFiles[r]->u32MaxWidth),
                                  nullptr, -1};
    s_vFillSizes(FACE_BOLD, myriad_pro_fonts[0]);
    s_vFillSizes(FACE_REGULAR, myriad_pro_fonts[1]);
    s_vFillSizes(FACE_WIDE, arialuni_fonts[0]);

    if (s_errNewLibrary(&s_FontLibrary) != 0 ||
        FTC_Manager_New(s_FontLibrary, CACHE_MAX_FACES, CACHE_MAX_SIZES, CACHE_MAX_BYTES,
                        G_TRUETYPE_FaceRequester, nullptr, &s_ftc_Manager) != 0 ||
        FTC_SBitCache_New(s_ftc_Manager, &s_sbits_cache) != 0 ||
        FTC_CMapCache_New(s_ftc_Manager, &s_cmap_cache) != 0)
    {
        log_me("TRUETYPE: FreeType set-up failed");
        return FALSE;
    }
    s_vSetMetrics(myriad_pro_fonts[0]);
    s_vSetMetrics(myriad_pro_fonts[1]);
    s_vSetMetrics(arialuni_fonts[0]);
    s_bReady = true;
    s_vSetFixedWidths(FACE_BOLD, FACE_BOLD);
    s_vSetFixedWidths(FACE_REGULAR, FACE_REGULAR);
    // The wide-text row: the pitch of style 2, the bold face's digits.
    s_vSetFixedWidths(FACE_WIDE, FACE_BOLD);
    return TRUE;
}

namespace
{
// Copies a run's n colours. Runs are a few pixels long: copies of fixed sizes stay inline where
// a library copy would cost more than the run (a last block of four overlaps the one before).
inline void s_vCopyRun(U16* pDst, const U16* pSrc, U32 n)
{
    if (n >= 4)
    {
        U32 k = 0;
        for (; k + 4 <= n; k += 4)
            std::memcpy(pDst + k, pSrc + k, 8);
        if (k < n) std::memcpy(pDst + n - 4, pSrc + n - 4, 8);
        return;
    }
    if (n & 2) std::memcpy(pDst, pSrc, 4);
    if (n & 1) pDst[n - 1] = pSrc[n - 1];
}

// What a mask pixel's n blends (from pu8Blend) make of an old colour.
inline U16 s_u16BlendMaskPixel(U16 old, U32 n, const U8* pu8Blend, const U64* pu64Colour)
{
    U64 v = s_u64Lanes(old);
    for (U32 k = 0; k < n; k++, pu8Blend += 2)
        v = s_u64BlendLanes(v, pu64Colour[pu8Blend[0]], pu8Blend[1]);
    return s_u16FromLanes(v);
}

// The mask's pixels of K blends each from px on (K 0: all the rest, of any count); px and
// pu8Blend move past them.
template <U32 K>
void s_vBlendMaskPixels(U16* pAnchorPixel, ptrdiff_t stride, G_TRUETYPE_MASK::PIXEL_BLEND*& px,
                        const G_TRUETYPE_MASK::PIXEL_BLEND* pEnd, const U8*& pu8Blend, const U64* pu64Colour)
{
    for (; px < pEnd && (K == 0 || px->u16Blends == K); px++)
    {
        U16* pDst = pAnchorPixel + px->x - stride * px->y;
        const U32 n = K ? K : px->u16Blends;
        if (*pDst != px->old)
        {
            px->old = *pDst;
            px->color = s_u16BlendMaskPixel(px->old, n, pu8Blend, pu64Colour);
        }
        *pDst = px->color;
        pu8Blend += 2 * n;
    }
}
} // namespace

BOOLEAN G_TRUETYPE_bComposeMask(G_TRUETYPE_MASK* pMask, const G_TRUETYPE_MASK_RUN* pRuns, U32 u32Runs,
                                const G_TRUETYPE_MASK_PASS* pPasses, U32 u32Passes, BOOLEAN bWide)
{
    if (pMask == nullptr) return FALSE;
    *pMask = G_TRUETYPE_MASK{};
    if (pRuns == nullptr || pPasses == nullptr || u32Runs == 0 || u32Runs > G_TRUETYPE_MASK_RUNS ||
        u32Passes == 0 || u32Passes > G_TRUETYPE_MASK_PASSES)
        return FALSE;
    for (U32 r = 0; r < u32Runs; r++)
        if (!s_bUsable(pRuns[r].pText, pRuns[r].pFont)) return FALSE;
    TextMode m = s_mode();
    m.bWide = bWide;
    // Each run laid out once, its coverage copied while its glyphs are held.
    CollectSink aRun[G_TRUETYPE_MASK_RUNS];
    S32 as32Width[G_TRUETYPE_MASK_RUNS] = {};
    {
        L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
        for (U32 r = 0; r < u32Runs; r++)
        {
            const char* pText = pRuns[r].pText;
            const U32 u32Len = s_u32Length(pText, m);
            as32Width[r] = s_s32Layout(pText, u32Len, pRuns[r].pFont, m, nullptr, 0);
            (void)s_s32Layout(pText, u32Len, pRuns[r].pFont, m, &aRun[r], 0);
        }
    }
    std::vector<MaskBlend> blends;
    S32 xLo = INT32_MAX, xHi = INT32_MIN, yLo = INT32_MAX, yHi = INT32_MIN;
    for (U32 p = 0; p < u32Passes; p++)
        for (U32 r = 0; r < u32Runs; r++)
        {
            const S32 dx = pPasses[p].ptOffset.x + pRuns[r].ptOffset.x;
            const S32 dy = pPasses[p].ptOffset.y + pRuns[r].ptOffset.y;
            pMask->aDraw[pMask->u32Draws++] = {dx, as32Width[r]};
            const CollectSink& k = aRun[r];
            if (k.xLo <= k.xHi) xLo = std::min(xLo, dx + k.xLo), xHi = std::max(xHi, dx + k.xHi);
            if (k.yLo <= k.yHi) yLo = std::min(yLo, dy + k.yLo), yHi = std::max(yHi, dy + k.yHi);
            for (const MaskSample& q : k.samples)
                blends.push_back(
                    {dx + q.x, dy + q.y, static_cast<U32>(blends.size()), static_cast<U8>(p), q.a});
        }
    // No glyphs: an empty box at the anchor.
    if (xLo > xHi) xLo = xHi = 0;
    if (yLo > yHi) yLo = yHi = 0;
    constexpr S32 s32Reach = 32767; // coordinates are kept in 16 bits
    if (std::max({std::abs(xLo), std::abs(xHi), std::abs(yLo), std::abs(yHi)}) > s32Reach)
    {
        *pMask = G_TRUETYPE_MASK{};
        return FALSE;
    }
    pMask->xLo = xLo, pMask->xHi = xHi, pMask->yLo = yLo, pMask->yHi = yHi;
    for (U32 p = 0; p < u32Passes; p++)
        pMask->aColor[p] = pPasses[p].color;
    // Top line first, as memory runs; at each pixel the blends in their order.
    std::sort(blends.begin(), blends.end(),
              [](const MaskBlend& a, const MaskBlend& b)
              {
                  if (a.y != b.y) return a.y > b.y;
                  if (a.x != b.x) return a.x < b.x;
                  return a.u32Order < b.u32Order;
              });
    auto channels = [&](U8 u8Pass, U16* r, U16* g, U16* b)
    {
        const COLOR c = pMask->aColor[u8Pass];
        *r = static_cast<U16>(c >> 11), *g = static_cast<U16>((c >> 5) & 0x3F),
        *b = static_cast<U16>(c & 0x1F);
    };
    // Each pixel once: a colour where a pass covers it fully, else its blends in order.
    std::vector<G_TRUETYPE_MASK::PIXEL_BLEND> pixels;
    std::vector<U32> au32First; // each pixel's first blend in blends
    for (size_t i = 0; i < blends.size();)
    {
        size_t j = i;
        while (j < blends.size() && blends[j].x == blends[i].x && blends[j].y == blends[i].y)
            j++;
        // Full coverage gives the pass's colour whatever lay beneath: start from the last one.
        size_t k0 = i;
        bool bSolid = false;
        for (size_t k = i; k < j; k++)
            if (blends[k].a == 255) k0 = k, bSolid = true;
        G_TRUETYPE_MASK::PIXEL_BLEND px = {static_cast<S16>(blends[i].x), static_cast<S16>(blends[i].y), 0, 0,
                                           0};
        if (bSolid)
        {
            U16 v = pMask->aColor[blends[k0].u8Pass];
            for (size_t k = k0 + 1; k < j; k++)
            {
                U16 r, g, b;
                channels(blends[k].u8Pass, &r, &g, &b);
                v = s_u16Blend(v, r, g, b, blends[k].a);
            }
            px.color = v;
        }
        else
            px.u16Blends = static_cast<U16>(j - i);
        pixels.push_back(px);
        au32First.push_back(static_cast<U32>(i));
        i = j;
    }
    // Pixels of as many blends side by side: their drawing loops then never guess wrong. Each
    // pixel is written once, so the order of pixels does not matter.
    std::vector<U32> order(pixels.size());
    for (U32 i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](U32 a, U32 b) { return pixels[a].u16Blends < pixels[b].u16Blends; });
    U64 au64Colour[G_TRUETYPE_MASK_PASSES];
    for (U32 p = 0; p < G_TRUETYPE_MASK_PASSES; p++)
        au64Colour[p] = s_u64Lanes(pMask->aColor[p]);
    for (U32 i : order)
    {
        // Covered pixels come first, line by line from the left: neighbours join one run.
        if (pixels[i].u16Blends == 0)
        {
            G_TRUETYPE_MASK::SOLID_RUN* pRun = pMask->runs.empty() ? nullptr : &pMask->runs.back();
            if (pRun && pRun->y == pixels[i].y && pRun->x + pRun->n == pixels[i].x)
                pRun->n++;
            else
                pMask->runs.push_back({pixels[i].x, pixels[i].y, 1});
            pMask->solid.push_back(pixels[i].color);
            continue;
        }
        const size_t first = pMask->au8Blends.size();
        for (U32 k = 0; k < pixels[i].u16Blends; k++)
            pMask->au8Blends.insert(pMask->au8Blends.end(),
                                    {blends[au32First[i] + k].u8Pass, blends[au32First[i] + k].a});
        // A blended pixel starts out knowing what it makes of black.
        if (pixels[i].u16Blends != 0)
            pixels[i].color =
                s_u16BlendMaskPixel(0, pixels[i].u16Blends, &pMask->au8Blends[first], au64Colour);
        pMask->pixels.push_back(pixels[i]);
    }
    pMask->pixels.shrink_to_fit(); // kept for long: without the slack of their growing
    pMask->runs.shrink_to_fit();
    pMask->solid.shrink_to_fit();
    pMask->au8Blends.shrink_to_fit();
    pMask->bWide = m.bWide;
    pMask->bASCII = m.bASCII;
    pMask->nCharmap = m.nCharmap;
    return TRUE;
}

void G_TRUETYPE_vPrefetchMask(const BITMAP* pBmp, const G_TRUETYPE_MASK* pMask, const POINT* pAnchor)
{
    if (pBmp == nullptr || pBmp->pBuffer == nullptr || pMask == nullptr || pAnchor == nullptr) return;
    const ptrdiff_t stride = pBmp->__u32PixelWidthOfBuffer;
    // Addresses only: a prefetch never faults, so lines off the bitmap do no harm.
    const uintptr_t uAnchor = reinterpret_cast<uintptr_t>(pBmp->pBuffer) +
                              2 * (stride * (pBmp->pixels_high_full_screen - 1 - pAnchor->y) + pAnchor->x);
    for (S32 y = pMask->yHi - 1; y >= pMask->yLo; y--)
    {
        const uintptr_t uLine = uAnchor - 2 * stride * y;
        for (uintptr_t u = uLine + 2 * pMask->xLo; u < uLine + 2 * pMask->xHi; u += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(u), 1);
        __builtin_prefetch(reinterpret_cast<const void*>(uLine + 2 * pMask->xHi - 1), 1);
    }
}

BOOLEAN G_TRUETYPE_bPutMask(BITMAP* pBmp, G_TRUETYPE_MASK* pMask, const POINT* pAnchor)
{
    if (pBmp == nullptr || pBmp->pBuffer == nullptr || pMask == nullptr || pAnchor == nullptr ||
        pMask->u32Draws == 0)
        return FALSE;
    // The glyphs of 8-bit text follow the ASCII mode and, out of it, the character map.
    const TextMode m = s_mode();
    if (!pMask->bWide && (m.bASCII != pMask->bASCII || (!m.bASCII && m.nCharmap != pMask->nCharmap)))
        return FALSE;
    const S32 ax = pAnchor->x, ay = pAnchor->y;
    // Each plain call draws (its anchor inside the clip columns and the bitmap, the text not
    // ending at column 0) ...
    for (U32 d = 0; d < pMask->u32Draws; d++)
    {
        const S32 x = ax + pMask->aDraw[d].dx;
        if (x < pBmp->s32ClipLeft || x > pBmp->s32ClipRight || x >= pBmp->pixels_wide ||
            x + pMask->aDraw[d].width == 0)
            return FALSE;
    }
    // ... and draws every glyph whole.
    if ((!pMask->pixels.empty() || !pMask->runs.empty()) &&
        (ax + pMask->xLo < 0 || ax + pMask->xHi > pBmp->pixels_wide || ay + pMask->yLo < 0 ||
         ay + pMask->yHi >= pBmp->pixels_high))
        return FALSE;
    U16* pAnchorPixel =
        reinterpret_cast<U16*>(pBmp->pBuffer) +
        static_cast<ptrdiff_t>(pBmp->__u32PixelWidthOfBuffer) * (pBmp->pixels_high_full_screen - 1 - ay) + ax;
    const ptrdiff_t stride = pBmp->__u32PixelWidthOfBuffer;
    U64 au64Colour[G_TRUETYPE_MASK_PASSES];
    for (U32 p = 0; p < G_TRUETYPE_MASK_PASSES; p++)
        au64Colour[p] = s_u64Lanes(pMask->aColor[p]);
    const COLOR* pcolSolid = pMask->solid.data();
    for (const G_TRUETYPE_MASK::SOLID_RUN& run : pMask->runs)
    {
        s_vCopyRun(pAnchorPixel + run.x - stride * run.y, pcolSolid, run.n);
        pcolSolid += run.n;
    }
    G_TRUETYPE_MASK::PIXEL_BLEND* px = pMask->pixels.data();
    const G_TRUETYPE_MASK::PIXEL_BLEND* const pEnd = px + pMask->pixels.size();
    const U8* pu8Blend = pMask->au8Blends.data();
    s_vBlendMaskPixels<1>(pAnchorPixel, stride, px, pEnd, pu8Blend, au64Colour);
    s_vBlendMaskPixels<2>(pAnchorPixel, stride, px, pEnd, pu8Blend, au64Colour);
    s_vBlendMaskPixels<3>(pAnchorPixel, stride, px, pEnd, pu8Blend, au64Colour);
    s_vBlendMaskPixels<4>(pAnchorPixel, stride, px, pEnd, pu8Blend, au64Colour);
    s_vBlendMaskPixels<0>(pAnchorPixel, stride, px, pEnd, pu8Blend, au64Colour);
    return TRUE;
}

U32 G_TRUETYPE_u32MaskBytes(const G_TRUETYPE_MASK* pMask)
{
    if (pMask == nullptr) return 0;
    return static_cast<U32>(sizeof *pMask + pMask->pixels.capacity() * sizeof pMask->pixels[0] +
                            pMask->runs.capacity() * sizeof pMask->runs[0] +
                            pMask->solid.capacity() * sizeof pMask->solid[0] + pMask->au8Blends.capacity());
}

void G_TRUETYPE_vBlendCoverage(COLOR* pDst, const U8* pu8Coverage, S32 s32Count, COLOR color)
{
    if (pDst != nullptr && pu8Coverage != nullptr && s32Count > 0)
        s_vBlendRow(pDst, pu8Coverage, s32Count, color);
}

U32 G_TRUETYPE_u32FreeTypeAllocations(void)
{
    return s_u32FtAllocations.load();
}

void G_TRUETYPE_vSelectFontSet(int nSelectSet)
{
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    s_nCharmap = nSelectSet == 1 || nSelectSet == 2 ? nSelectSet : 0;
}

void G_TRUETYPE_vSetASCIIMode(BOOLEAN bASCII)
{
    s_bASCII = bASCII;
}

U32 G_TRUETYPE_M_u32GetWidth(const char* pText, const FONT_DEF* pFontPtr)
{
    return s_u32Width(pText, pFontPtr, s_mode());
}

void G_TRUETYPE_M_vPut(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                       const FONT_DEF* pFontPtr)
{
    s_vPut(pBmp, pText, pAnchor, colorText, pFontPtr, s_mode(), TRUE);
}

U32 G_TRUETYPE_M_u32GetWidthAs(const char* pText, const FONT_DEF* pFontPtr, BOOLEAN bWide)
{
    TextMode m = s_mode();
    m.bWide = bWide;
    return s_u32Width(pText, pFontPtr, m);
}

void G_TRUETYPE_M_vPutAs(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                         const FONT_DEF* pFontPtr, BOOLEAN bWide)
{
    TextMode m = s_mode();
    m.bWide = bWide;
    s_vPut(pBmp, pText, pAnchor, colorText, pFontPtr, m, TRUE);
}

void G_TRUETYPE_M_vGetPrefixWidthsAs(const char* pText, U32 u32Chars, const FONT_DEF* pFontPtr, BOOLEAN bWide,
                                     U32* pu32Widths)
{
    if (pu32Widths == nullptr) return;
    std::fill_n(pu32Widths, u32Chars + 1, 0u);
    TextMode m = s_mode();
    m.bWide = bWide;
    if (!s_bUsable(pText, pFontPtr)) return;
    L_MUTEX_Guard lock(RES_TRUETYPE_FONT);
    const U32 u32Step = bWide ? 2 : 1;
    const U32 u32Have = s_u32Length(pText, m) / u32Step;
    const U32 n = std::min(u32Chars, u32Have);
    (void)s_s32Layout(pText, n * u32Step, pFontPtr, m, nullptr, 0, pu32Widths);
    // Ended past its end, the text is the whole text.
    std::fill(pu32Widths + n + 1, pu32Widths + u32Chars + 1, pu32Widths[n]);
}

const FONT_DEF* G_TRUETYPE_pFontBySize(U32 u32Size, U32 u32FontStyle)
{
    return s_pFontBySize(u32Size, u32FontStyle, U_WSTRING_bIsUnicodeLanguage());
}

U32 G_TRUETYPE_u32GetWidth(const char* pText, U32 u32Size, U32 u32FontStyle)
{
    TextMode m = s_mode();
    return s_u32Width(pText, s_pFontBySize(u32Size, u32FontStyle, m.bWide), m);
}

void G_TRUETYPE_vPut(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText, U32 u32Height,
                     U32 u32FontStyle)
{
    TextMode m = s_mode();
    if (m.bWide && u32Height > WIDE_SIZE_LIMIT && u32Height <= TTF_SIZE_161) u32Height = WIDE_SIZE_LIMIT;
    s_vPut(pBmp, pText, pAnchor, colorText, s_pFontBySize(u32Height, u32FontStyle, m.bWide), m, FALSE);
}

void G_TRUETYPE_vPutNumWidthFixed(BITMAP* pBmp, const char* pText, POINT* pAnchor, COLOR colorText,
                                  U32 u32Height, U32 u32FontStyle)
{
    if (pBmp != nullptr && pText != nullptr && pAnchor != nullptr)
        (void)s_s32LayoutFixed(pBmp, pText, pAnchor, colorText, u32Height, u32FontStyle);
}

U32 G_TRUETYPE_u32GetWidthNumWidthFixed(const char* pText, U32 u32Height, U32 u32FontStyle)
{
    return pText != nullptr
               ? static_cast<U32>(s_s32LayoutFixed(nullptr, pText, nullptr, 0, u32Height, u32FontStyle))
               : 0;
}

void G_TRUETYPE_M_vPutRotated(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                              const FONT_DEF* pFontPtr, const POINT* pptRotateCenter, double dRotateAngle)
{
    LabelStyle st = {0, 32, TRUE, 0, 0, FALSE, 0, nullptr};
    s_vDrawLabel(pBmp, pText, pptAnchor, colorText, pFontPtr, st, pptRotateCenter, dRotateAngle);
}

void G_TRUETYPE_vPutRotated(BITMAP* pBmp, const char* pText, const POINT* pptAnchor,
                            const POINT* pptRotateCenter, double dRotateAngle, COLOR colorText, U32 u32Height,
                            U32 u32FontStyle)
{
    G_TRUETYPE_M_vPutRotated(pBmp, pText, pptAnchor, colorText,
                             G_TRUETYPE_pFontBySize(u32Height, u32FontStyle), pptRotateCenter, dRotateAngle);
}

void vDrawRotateText(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                     const FONT_DEF* pFontPtr, const POINT* pptRotateCenter, double dRotateAngle,
                     int s32OutLineThickness, COLOR cOutLineColor, BOOLEAN bHasBackGround,
                     COLOR cBackGroundColor)
{
    LabelStyle st = {2,      34, FALSE, s32OutLineThickness, cOutLineColor, bHasBackGround, cBackGroundColor,
                     nullptr};
    s_vDrawLabel(pBmp, pText, pptAnchor, colorText, pFontPtr, st, pptRotateCenter, dRotateAngle);
}

void vDrawRotateDepth(BITMAP* pBmp, const char* pText, const POINT* pptAnchor, COLOR colorText,
                      const FONT_DEF* pFontPtr, const FONT_DEF* pDecimalFontPtr, const POINT* pptRotateCenter,
                      double dRotateAngle, int s32OutLineThickness, COLOR cOutLineColor,
                      BOOLEAN bHasBackGround, COLOR cBackGroundColor)
{
    if (pDecimalFontPtr == nullptr) return;
    LabelStyle st = {
        2, 34, FALSE, s32OutLineThickness, cOutLineColor, bHasBackGround, cBackGroundColor, pDecimalFontPtr};
    s_vDrawLabel(pBmp, pText, pptAnchor, colorText, pFontPtr, st, pptRotateCenter, dRotateAngle);
}
