// The labels of the built-in vector-tile chart: the render items the engine hands back after
// drawing the areas and lines (spot soundings, depth labels along contours, texts at points
// and along lines, icons) are placed against a table of occupied rectangles and drawn with
// the TrueType text calls. Soundings are reserved first and always drawn; texts are placed
// first come, first placed, so the engine's item order is the label priority.
#include "chart/u_chart_generic_priv.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "nav/t_nav.h"
#include "system/u_convert.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

namespace chart_generic
{
namespace
{
constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;

// A style's size code: the point size and the line height the labels are laid out with.
struct SIZE_ROW
{
    U8 u8Code;
    U8 u8Point;
    U8 u8Height;
};
// Code 1 exists in the bold family only.
constexpr SIZE_ROW SIZE_TABLE[] = {
    {1, 9, 12},   {2, 14, 19},  {3, 16, 21},   {4, 17, 23},    {5, 19, 25},
    {6, 21, 28},  {7, 26, 35},  {8, 32, 43},   {9, 38, 51},    {10, 44, 60},
    {12, 62, 84}, {14, 71, 96}, {16, 76, 103}, {17, 100, 136}, {18, 133, 181},
};
constexpr SIZE_ROW REGULAR_FALLBACK = {2, 14, 19}, BOLD_FALLBACK = {1, 9, 12};
constexpr U32 SMALL_FONT_POINT = 9; // the decimal digit of depths, bold
constexpr int DECIMAL_DROP = 6;     // the decimal digit sits this much lower

constexpr S32 LABEL_RECT_COUNT = 10000;
TamriskLabelRect labelRectArray[LABEL_RECT_COUNT];
S32 s32CurrentLabelOnScreen = 0;

// ---- fonts -------------------------------------------------------------------------------------

TamriskQuillonTextStyle prvFontRow(const TamriskTextStyle& s)
{
    TamriskQuillonTextStyle row = {nullptr, 0};
    const bool bBold = s.fontFamily == TamriskFontFamilyType_MyriadProBold;
    if (!bBold && s.fontFamily != TamriskFontFamilyType_MyriadProRegular)
    {
        printf("no font no family %d\n", (int)s.fontFamily);
        return row; // its items count as having no text style
    }
    const SIZE_ROW* pSize = nullptr;
    for (const SIZE_ROW& r : SIZE_TABLE)
        if (r.u8Code == s.uSize && (bBold || r.u8Code != 1)) pSize = &r;
    if (!pSize)
    {
        printf(bBold ? "no font size %d\n" : "no font %d\n", (int)s.uSize);
        pSize = bBold ? &BOLD_FALLBACK : &REGULAR_FALLBACK;
    }
    // The wide face in the Unicode languages, for both families.
    row.font = G_TRUETYPE_pFontBySize(pSize->u8Point, bBold ? TTF_STYLE_BOLD : TTF_STYLE_REGULAR);
    row.s32FontHeight = pSize->u8Height;
    return row;
}

const FONT_DEF* prvSmallFont(void)
{
    return G_TRUETYPE_pFontBySize(SMALL_FONT_POINT, TTF_STYLE_BOLD);
}

// The text as the UI draws it: at most 99 bytes, widened in the Unicode languages. The 8-bit
// text is copied as 8-bit: a wide copy would read it in pairs of bytes past its terminator.
struct UI_TEXT
{
    char ac[200];
    explicit UI_TEXT(const char* pText)
    {
        memset(ac, 0, sizeof ac);
        memcpy(ac, pText, strnlen(pText, 99));
        U_WSTRING_vReplaceNarrowWithWide(ac, sizeof ac);
    }
    const BYTE* bytes() const { return reinterpret_cast<const BYTE*>(ac); }
};

int prvWidth(const FONT_DEF* pFont, const char* pText)
{
    const UI_TEXT t(pText);
    return (int)G_STRING_u32GetWidth(pFont, t.bytes());
}

void prvPut(BITMAP* pBitmap, COLOR color, int x, int y, const FONT_DEF* pFont, const char* pText)
{
    const UI_TEXT t(pText);
    POINT anchor = {x, y};
    G_STRING_vPut(pBitmap, color, &anchor, pFont, t.bytes());
}

bool prvHasTopBit(const char* pText)
{
    for (const char* p = pText; *p; ++p)
        if ((unsigned char)*p & 0x80) return true;
    return false;
}

void prvUpperCase(const TamriskTextStyle& s, char* pText)
{
    if (!s.upperCase) return;
    for (char* p = pText; *p; ++p)
        *p = (char)toupper((unsigned char)*p);
}

bool prvInside(const BITMAP* pBitmap, int x, int y)
{
    return x >= 0 && x <= pBitmap->pixels_wide && y >= 0 && y <= pBitmap->pixels_high;
}

// ---- texts drawn again ---------------------------------------------------------------------------
// The labels of one view come back at every render, and soundings repeat their few depth texts:
// a text's look is kept, by its text, fonts, colours and outline, with the widths of its parts
// and its outline and text composed into one mask (one blend a pixel where five draws blended
// up to ten times). At most LOOK_COUNT looks and LOOK_BYTES of masks are kept; the look drawn
// least recently is given up first, but none drawn in the render under way, so that a render
// of more texts than that draws the rest the plain way instead of each giving up the next.
// Emptied when the language changes. Chart task only, under RES_CHART_GENERIC.
constexpr size_t LOOK_COUNT = 512;
constexpr U32 LOOK_BYTES = 2u << 20;
constexpr size_t LOOK_TEXT = 16; // longer texts are not kept

struct LOOK_KEY
{
    const FONT_DEF* pFont;  // the text's font
    const FONT_DEF* pSmall; // the digit's, or NULL without one
    char acText[LOOK_TEXT]; // the (whole) text, 8-bit
    char acDecimal[2];      // a sounding's decimal digit, or empty
    COLOR text, outline;    // outline 0 without one
    U8 u8Outline;           // the outline's offset in pixels, 0 for none
    U8 u8Zero;              // no padding: keys compare and hash by their bytes
    bool operator==(const LOOK_KEY& o) const { return memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(LOOK_KEY) == 2 * sizeof(void*) + LOOK_TEXT + 8, "a key without padding");
struct LOOK_KEY_HASH
{
    size_t operator()(const LOOK_KEY& k) const
    {
        size_t h = 14695981039346656037ull; // FNV-1a over the key's bytes
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&k);
        for (size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return h;
    }
};

struct LOOK
{
    LOOK_KEY key;
    int w, wDecimal; // widths of the text and of the digit (0 without one)
    bool bComposed;  // the mask was tried: mask holds it, or nothing where composing failed
    G_TRUETYPE_MASK mask;
    U32 u32Bytes;  // what mask holds
    U32 u32Render; // the render that drew it last
};

// Depths drawn before, to their look without formatting them again: one slot per depth value,
// unit and style (by the value's bits), good while no look has been given up since it was set.
constexpr size_t DEPTH_MEMOS = 1024;
struct DEPTH_MEMO
{
    U64 u64Depth; // the depth's bits
    UNIT_TYPE eUnit;
    const FONT_DEF* pFont;
    COLOR text, outline;
    U8 u8Outline;
    U32 u32GivenUp; // the count of looks given up when it was set
    std::list<LOOK>::iterator look;
    bool bSet;
};

struct LOOKS
{
    std::list<LOOK> order; // the most recently drawn first
    std::unordered_map<LOOK_KEY, std::list<LOOK>::iterator, LOOK_KEY_HASH> index;
    U32 u32Bytes = 0;
    U32 u32Render = 0;
    U32 u32GivenUp = 0;    // looks given up so far: the depth memos before it are void
    BOOLEAN bWide = FALSE; // the text form and the language the looks were made in
    int nLanguage = -1;
    std::vector<DEPTH_MEMO> depths = std::vector<DEPTH_MEMO>(DEPTH_MEMOS);

    // Marks a look the most recently drawn, drawn in this render.
    LOOK* touch(std::list<LOOK>::iterator it)
    {
        order.splice(order.begin(), order, it);
        it->u32Render = u32Render;
        return &*it;
    }
    void clear()
    {
        order.clear();
        index.clear();
        u32GivenUp++;
        u32Bytes = 0;
    }
    // Gives up looks not drawn in this render until u32Looks more looks and u32Need more bytes
    // fit; FALSE when they do not.
    bool makeRoom(size_t u32Looks, U32 u32Need)
    {
        while (!order.empty() && (order.size() + u32Looks > LOOK_COUNT || u32Bytes + u32Need > LOOK_BYTES))
        {
            const LOOK& last = order.back();
            if (last.u32Render == u32Render) return false;
            u32Bytes -= last.u32Bytes;
            index.erase(last.key);
            order.pop_back();
            u32GivenUp++;
        }
        return order.size() + u32Looks <= LOOK_COUNT && u32Bytes + u32Need <= LOOK_BYTES;
    }
};
LOOKS s_looks;

// A key filled with zeros, so that its bytes compare and hash alike; FALSE for a text too long.
bool prvLookKey(LOOK_KEY* pKey, const char* pText, const char* pDecimal, const FONT_DEF* pFont,
                const FONT_DEF* pSmall, COLOR text, COLOR outline, int s32Outline)
{
    memset(pKey, 0, sizeof *pKey);
    const size_t n = strlen(pText);
    // Empty or non-ASCII texts take other roads through the string calls: not kept.
    if (n == 0 || n >= LOOK_TEXT || prvHasTopBit(pText) || prvHasTopBit(pDecimal) || s32Outline < 0 ||
        s32Outline > 255)
        return false;
    memcpy(pKey->acText, pText, n);
    pKey->acDecimal[0] = pDecimal[0];
    pKey->pFont = pFont;
    pKey->pSmall = pDecimal[0] ? pSmall : nullptr;
    pKey->text = text;
    pKey->outline = s32Outline ? outline : 0;
    pKey->u8Outline = (U8)s32Outline;
    return true;
}

// The look of a text, its widths measured when it is new; NULL where it is not kept (the cache
// holds only looks of this render): the caller measures and draws the plain way.
LOOK* prvLook(const LOOK_KEY& key)
{
    const auto found = s_looks.index.find(key);
    if (found != s_looks.index.end()) return s_looks.touch(found->second);
    if (!s_looks.makeRoom(1, 0)) return nullptr;
    s_looks.order.emplace_front();
    LOOK& look = s_looks.order.front();
    look.key = key;
    look.w = prvWidth(key.pFont, key.acText);
    look.wDecimal = key.acDecimal[0] ? prvWidth(key.pSmall, key.acDecimal) : 0;
    look.bComposed = false;
    look.u32Bytes = 0;
    look.u32Render = s_looks.u32Render;
    s_looks.index.emplace(key, s_looks.order.begin());
    return &look;
}

// Draws a look with its baseline anchor at (x, y): the outline in four directions, then the
// text, each the whole text and then the digit at (w, -DECIMAL_DROP). The mask is composed at
// its first drawing. FALSE, drawing nothing, where no mask stands for those draws (near an edge
// of the image, or no room): the caller makes them.
bool prvPutLook(LOOK* pLook, BITMAP* pBitmap, int x, int y)
{
    if (!pLook->bComposed)
    {
        pLook->bComposed = true;
        const LOOK_KEY& k = pLook->key;
        const UI_TEXT text(k.acText), digit(k.acDecimal);
        const G_TRUETYPE_MASK_RUN runs[2] = {{text.ac, k.pFont, {0, 0}},
                                             {digit.ac, k.pSmall, {pLook->w, -DECIMAL_DROP}}};
        const int o = k.u8Outline;
        G_TRUETYPE_MASK_PASS passes[G_TRUETYPE_MASK_PASSES];
        U32 n = 0;
        if (o)
            for (const POINT d : {POINT{-o, -o}, POINT{o, o}, POINT{-o, o}, POINT{o, -o}})
                passes[n++] = {d, k.outline};
        passes[n++] = {{0, 0}, k.text};
        G_TRUETYPE_MASK mask;
        if (G_TRUETYPE_bComposeMask(&mask, runs, k.acDecimal[0] ? 2 : 1, passes, n, s_looks.bWide))
        {
            const U32 u32Bytes = G_TRUETYPE_u32MaskBytes(&mask);
            if (s_looks.makeRoom(0, u32Bytes))
            {
                pLook->mask = std::move(mask);
                pLook->u32Bytes = u32Bytes;
                s_looks.u32Bytes += u32Bytes;
            }
        }
    }
    const POINT anchor = {x, y};
    return pLook->u32Bytes != 0 && G_TRUETYPE_bPutMask(pBitmap, &pLook->mask, &anchor);
}

// ---- depth texts -------------------------------------------------------------------------------

double prvInUnit(double dMetres, UNIT_TYPE eUnit)
{
    return eUnit == U_FEET || eUnit == U_FATHOMS ? dConvertFromInternal(dMetres, D_DEPTH, eUnit) : dMetres;
}

// A sounding: the whole part and the decimal digit (empty without one); FALSE for no text.
bool prvSoundingText(double dMetres, UNIT_TYPE eUnit, char (&acInt)[100], char (&acDec)[2])
{
    const double v = prvInUnit(dMetres, eUnit);
    acInt[0] = acDec[0] = acDec[1] = 0;
    if (eUnit == U_FEET || v > 100)
    {
        snprintf(acInt, sizeof acInt, "%d", (int)floor(v));
        return true;
    }
    if (dMetres <= 0) return false;
    snprintf(acInt, sizeof acInt, "%.1f", v);
    char* pDot = static_cast<char*>(memchr(acInt, '.', strnlen(acInt, 99)));
    if (pDot)
    {
        if (pDot[1] != '0') acDec[0] = pDot[1];
        *pDot = 0;
    }
    return true;
}

// A depth label along a contour, whole ("10.5" stays, "10.0" reads "10"); FALSE for none.
bool prvDepthLabelText(double dMetres, UNIT_TYPE eUnit, char (&acText)[100])
{
    double v = prvInUnit(dMetres, eUnit);
    if (eUnit == U_FEET) v += 0.001; // 9.9995 ft reads 10
    acText[0] = 0;
    if (eUnit == U_FEET || v > 100)
    {
        snprintf(acText, sizeof acText, "%d", (int)v);
        return true;
    }
    if (dMetres <= 0) return false;
    snprintf(acText, sizeof acText, "%.1f", v);
    const size_t n = strnlen(acText, 99);
    for (size_t i = 0; i + 1 < n; ++i)
        if (acText[i] == '.' && acText[i + 1] == '0')
        {
            acText[i] = 0;
            break;
        }
    return true;
}

// ---- the rectangle table -----------------------------------------------------------------------

bool bRectangleIntesect(int aXMin, int aXMax, int aYMin, int aYMax, int bXMin, int bXMax, int bYMin,
                        int bYMax)
{
    // Rectangles that only touch do not meet.
    return aXMin < bXMax && bXMin < aXMax && aYMin < bYMax && bYMin < aYMax;
}

bool bCheckLabelPositionInvalid(int xMin, int xMax, int yMin, int yMax)
{
    for (S32 i = 0; i < s32CurrentLabelOnScreen; ++i)
    {
        const TamriskLabelRect& r = labelRectArray[i];
        if (bRectangleIntesect(xMin, xMax, yMin, yMax, r.s32XMin, r.s32XMax, r.s32YMin, r.s32YMax))
            return true;
    }
    return false;
}

void vAddLabelPosition(int xMin, int xMax, int yMin, int yMax)
{
    if (s32CurrentLabelOnScreen >= LABEL_RECT_COUNT) return; // full: tested against, not added to
    labelRectArray[s32CurrentLabelOnScreen++] = {xMin, xMax, yMin, yMax};
}

void vResetLabelFilter(void)
{
    s32CurrentLabelOnScreen = 0;
}

// ---- geometry ----------------------------------------------------------------------------------

// The direction (degrees, never upside down) and the centre of a label along p0 to p1, moved
// by the style's vertical offset across the line; FALSE when the segment misses the image.
bool prvLineLabel(const POINT& p0, const POINT& p1, const BITMAP* pBitmap, int s32VerticalOffset,
                  double* pdDegrees, POINT* pCentre)
{
    int x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    if (s32ClipLine(&x0, &y0, &x1, &y1, pBitmap->pixels_wide, pBitmap->pixels_high) != 0) return false;
    double a = atan2((double)y1 - y0, (double)x1 - x0) / DEG;
    if (a >= 90) a -= 180;
    if (a < -90) a += 180;
    *pdDegrees = a;
    const int mx = (int)(((S64)p0.x + p1.x) / 2), my = (int)(((S64)p0.y + p1.y) / 2);
    pCentre->x = (int)(mx + cos((a + 90) * DEG) * s32VerticalOffset);
    pCentre->y = (int)(my + sin((a + 90) * DEG) * s32VerticalOffset);
    return true;
}

// Tests the two halves of a turned label box (half sizes hw, hh) and records them when both
// are free.
bool prvPlaceTurnedBox(const POINT& c, double dDegrees, int hw, int hh)
{
    const double co = cos(dDegrees * DEG), si = sin(dDegrees * DEG);
    const int cx[4] = {-hw, hw, -hw, hw}, cy[4] = {-hh, -hh, hh, hh};
    POINT r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = {(int)(cx[i] * co - cy[i] * si) + c.x, (int)(cx[i] * si + cy[i] * co) + c.y};
    const POINT top = {(r[0].x + r[1].x) / 2, (r[0].y + r[1].y) / 2};
    const POINT bottom = {(r[2].x + r[3].x) / 2, (r[2].y + r[3].y) / 2};
    struct BOX
    {
        int xMin, xMax, yMin, yMax;
    };
    auto box = [&](const POINT& a, const POINT& b)
    {
        BOX o = {a.x, a.x, a.y, a.y};
        for (const POINT& p : {b, top, bottom})
        {
            o.xMin = std::min(o.xMin, p.x), o.xMax = std::max(o.xMax, p.x);
            o.yMin = std::min(o.yMin, p.y), o.yMax = std::max(o.yMax, p.y);
        }
        return o;
    };
    const BOX left = box(r[0], r[2]), right = box(r[1], r[3]);
    if (bCheckLabelPositionInvalid(right.xMin, right.xMax, right.yMin, right.yMax) ||
        bCheckLabelPositionInvalid(left.xMin, left.xMax, left.yMin, left.yMax))
        return false;
    vAddLabelPosition(left.xMin, left.xMax, left.yMin, left.yMax);
    vAddLabelPosition(right.xMin, right.xMax, right.yMin, right.yMax);
    return true;
}

// The baseline anchor of a point text of width w (justified, offset, centred on its height).
POINT prvPointAnchor(const TamriskTextStyle& s, const TamriskQuillonTextStyle& f, int x, int y, int w)
{
    int xj = x - w / 2;
    if (s.textJustification == TamriskTextJustificationType_Left) xj = x;
    if (s.textJustification == TamriskTextJustificationType_Right) xj = x - w;
    return {xj + s.horizontalOffset, y + s.verticalOffset - f.s32FontHeight / 2};
}

// ---- tests of single labels (record their rectangles when they fit) -------------------------------

bool bDrawTextAtPoint(int startX, int startY, NAV_VIEW_INFO* pNVI, char* pText, const TamriskTextStyle& s,
                      const TamriskQuillonTextStyle& f)
{
    if (!prvInside(pNVI->pBitmap, startX, startY) || prvHasTopBit(pText)) return false;
    prvUpperCase(s, pText);
    const int w = prvWidth(f.font, pText);
    const POINT a = prvPointAnchor(s, f, startX, startY, w);
    if (bCheckLabelPositionInvalid(a.x - 3, a.x + w, a.y - 3, a.y + f.s32FontHeight)) return false;
    vAddLabelPosition(a.x - 3, a.x + w, a.y - 3, a.y + f.s32FontHeight);
    return true;
}

bool bDrawTextFollowLine(int startX, int startY, int endX, int endY, BITMAP* pBitmap, char* pText,
                         const TamriskTextStyle& s, const TamriskQuillonTextStyle& f)
{
    double a;
    POINT c;
    if (!prvLineLabel({startX, startY}, {endX, endY}, pBitmap, s.verticalOffset, &a, &c)) return false;
    if (prvHasTopBit(pText)) return false;
    prvUpperCase(s, pText);
    const int w = prvWidth(f.font, pText);
    return prvPlaceTurnedBox(c, a, w / 2 + 2, f.s32FontHeight / 2 + 2);
}

bool bDrawDepthFollowLine(int startX, int startY, int endX, int endY, BITMAP* pBitmap, double dValueInMeter,
                          UNIT_TYPE eTargetUnit, const TamriskTextStyle& s, const TamriskQuillonTextStyle& f)
{
    double a;
    POINT c;
    char acText[100];
    if (!prvLineLabel({startX, startY}, {endX, endY}, pBitmap, s.verticalOffset, &a, &c)) return false;
    if (!prvDepthLabelText(dValueInMeter, eTargetUnit, acText)) return false;
    const int w = prvWidth(f.font, acText);
    return prvPlaceTurnedBox(c, a, w / 2, f.s32FontHeight / 2);
}

// ---- drawing -----------------------------------------------------------------------------------

void vDrawDepthFollowLine(int startX, int startY, int endX, int endY, BITMAP* pBitmap, double dValueInMeter,
                          UNIT_TYPE eTargetUnit, const TamriskTextStyle& s, const TamriskQuillonTextStyle& f)
{
    double a;
    POINT c;
    char acText[100];
    if (!prvLineLabel({startX, startY}, {endX, endY}, pBitmap, s.verticalOffset, &a, &c)) return;
    if (!prvDepthLabelText(dValueInMeter, eTargetUnit, acText)) return;
    const POINT half = {prvWidth(f.font, acText) / 2, f.s32FontHeight / 2};
    vDrawRotateDepth(pBitmap, acText, &c, s.textColor, f.font, prvSmallFont(), &half, a * DEG,
                     s.uOutlineThickness, s.outlineColor, s.uBackground ? TRUE : FALSE, s.backgroundColor);
}

// A sounding's texts, the widths of its whole part and decimal digit, and its kept look (NULL
// where none is kept); FALSE when the depth has no text.
struct SOUNDING
{
    char acInt[100], acDec[2];
    int wI, wD;
    LOOK* pLook;
};

bool prvSounding(double dValueInMeter, UNIT_TYPE eTargetUnit, const TamriskTextStyle& s,
                 const TamriskQuillonTextStyle& f, SOUNDING* p)
{
    // One pixel of outline, whatever the thickness.
    const U8 u8Outline = s.uOutlineThickness != 0 ? 1 : 0;
    const COLOR outline = u8Outline ? s.outlineColor : 0;
    U64 u64Depth;
    memcpy(&u64Depth, &dValueInMeter, sizeof u64Depth);
    DEPTH_MEMO& m =
        s_looks.depths[(u64Depth ^ (u64Depth >> 29) ^ (U64)eTargetUnit * 0x9E3779B9u) % DEPTH_MEMOS];
    if (m.bSet && m.u32GivenUp == s_looks.u32GivenUp && m.u64Depth == u64Depth && m.eUnit == eTargetUnit &&
        m.pFont == f.font && m.text == s.textColor && m.outline == outline && m.u8Outline == u8Outline)
    {
        p->pLook = s_looks.touch(m.look);
        memcpy(p->acInt, p->pLook->key.acText, sizeof p->pLook->key.acText);
        memcpy(p->acDec, p->pLook->key.acDecimal, sizeof p->acDec);
        p->wI = p->pLook->w;
        p->wD = p->pLook->wDecimal;
        return true;
    }
    if (!prvSoundingText(dValueInMeter, eTargetUnit, p->acInt, p->acDec)) return false;
    const FONT_DEF* pSmall = prvSmallFont();
    LOOK_KEY key;
    p->pLook = prvLookKey(&key, p->acInt, p->acDec, f.font, pSmall, s.textColor, s.outlineColor, u8Outline)
                   ? prvLook(key)
                   : nullptr;
    p->wI = p->pLook ? p->pLook->w : prvWidth(f.font, p->acInt);
    p->wD = p->pLook ? p->pLook->wDecimal : p->acDec[0] ? prvWidth(pSmall, p->acDec) : 0;
    if (p->pLook)
        m = {u64Depth,
             eTargetUnit,
             f.font,
             s.textColor,
             outline,
             u8Outline,
             s_looks.u32GivenUp,
             s_looks.index.find(p->pLook->key)->second,
             true};
    return true;
}

// A sounding's whole part and decimal digit with the whole part's baseline anchor at (x0, y0),
// the outline one pixel in four directions first (whatever the thickness): from its kept look
// where one stands for it, else text by text.
void prvPutSounding(BITMAP* pBitmap, int x0, int y0, const char* pcInt, const char* pcDec, int wI,
                    const TamriskTextStyle& s, const TamriskQuillonTextStyle& f, LOOK* pLook)
{
    if (pLook && prvPutLook(pLook, pBitmap, x0, y0)) return;
    const FONT_DEF* pSmall = prvSmallFont();
    auto put = [&](int dx, int dy, COLOR color)
    {
        prvPut(pBitmap, color, x0 + dx, y0 + dy, f.font, pcInt);
        if (pcDec[0]) prvPut(pBitmap, color, x0 + dx + wI, y0 + dy - DECIMAL_DROP, pSmall, pcDec);
    };
    if (s.uOutlineThickness != 0)
        for (const POINT d : {POINT{-1, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{1, -1}})
            put(d.x, d.y, s.outlineColor);
    put(0, 0, s.textColor);
}

// The whole part and the decimal digit of a sounding centred on its point; nothing when the
// depth has no text.
void vDrawSpotSoundingAtPoint(int startX, int startY, int s32Offset, NAV_VIEW_INFO* pNVI,
                              double dValueInMeter, UNIT_TYPE eTargetUnit, const TamriskTextStyle& s,
                              const TamriskQuillonTextStyle& f)
{
    (void)s32Offset;
    SOUNDING snd;
    if (!prvInside(pNVI->pBitmap, startX, startY) || !prvSounding(dValueInMeter, eTargetUnit, s, f, &snd))
        return;
    prvPutSounding(pNVI->pBitmap, startX - (snd.wI + snd.wD) / 2, startY - f.s32FontHeight / 2, snd.acInt,
                   snd.acDec, snd.wI, s, f, snd.pLook);
}

// Records a sounding's box; its kept look (NULL without one) goes back for its drawing.
LOOK* vAddSpotSoundingBoundary(int startX, int startY, double dValueInMeter, UNIT_TYPE eTargetUnit,
                               const TamriskTextStyle& s, const TamriskQuillonTextStyle& f)
{
    SOUNDING snd;
    if (!prvSounding(dValueInMeter, eTargetUnit, s, f, &snd)) return nullptr;
    const int xMin = startX - (snd.wI + snd.wD) / 2, yMin = startY - f.s32FontHeight / 2;
    vAddLabelPosition(xMin, xMin + snd.wI + snd.wD, yMin, yMin + f.s32FontHeight);
    return snd.pLook;
}

void vDrawIconAtPoint(int startX, int startY, const POINT* ptOffsetInPixel, NAV_VIEW_INFO* pNVI,
                      const ICON* pIcon)
{
    if (!pIcon || !prvInside(pNVI->pBitmap, startX, startY)) return;
    const POINT d = ptOffsetInPixel ? *ptOffsetInPixel : POINT{0, 0};
    const POINT lowerLeft = {startX + d.x, startY - pIcon->nHeight - d.y};
    G_ICON_vPut(pNVI->pBitmap, pIcon, &lowerLeft);
}

// ---- the passes ----------------------------------------------------------------------------------

enum STYLE_CHECK
{
    STYLE_NONE, // no text style (also a style whose family has no font)
    STYLE_BAD,  // an index past the table
    STYLE_OK
};

struct LABEL_PHASE
{
    TamriskInstance& t;
    NAV_VIEW_INFO* pNVI;
    UNIT_TYPE eUnit;
    std::vector<TamriskQuillonTextStyle> fonts;
    std::vector<LOOK*> soundingLooks; // by item: the look its reservation found, for its drawing

    STYLE_CHECK style(const TamriskRenderItem& it) const
    {
        if (it.uTextStyleIndex == TAMRISK_NO_TEXT_STYLE) return STYLE_NONE;
        if (it.uTextStyleIndex >= t.nTextStyleCount) return STYLE_BAD;
        return fonts[it.uTextStyleIndex].font ? STYLE_OK : STYLE_NONE;
    }
    // A bad index is told on standard error; FALSE unless the style is usable.
    bool usable(const TamriskRenderItem& it) const
    {
        const STYLE_CHECK c = style(it);
        if (c == STYLE_BAD) fprintf(stderr, "ERROR: bad text table index %d\n", (int)it.uTextStyleIndex);
        return c == STYLE_OK;
    }
    static bool sounding(const TamriskRenderItem& it) { return it.depth && it.nPoints == 1; }
    static bool depthLabel(const TamriskRenderItem& it) { return it.depth && it.nPoints >= 2; }
    const TamriskTextStyle& ts(const TamriskRenderItem& it) const { return t.textStyles[it.uTextStyleIndex]; }
    const TamriskQuillonTextStyle& fs(const TamriskRenderItem& it) const { return fonts[it.uTextStyleIndex]; }
    const POINT& p(const TamriskRenderItem& it, int i) const { return it.ptLocationBitmap[i]; }

    void reserveSoundings()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            const TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || style(it) != STYLE_OK || !sounding(it)) continue;
            if (!prvInside(pNVI->pBitmap, p(it, 0).x, p(it, 0).y)) continue;
            soundingLooks[i] =
                vAddSpotSoundingBoundary(p(it, 0).x, p(it, 0).y, *it.depth, eUnit, ts(it), fs(it));
        }
    }

    void testTexts()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            TamriskRenderItem& it = t.renderItems[i];
            it.bTextDecluttered = it.bIconDecluttered = it.bItemRendered = FALSE;
            if (!it.bRenderThisItem || style(it) == STYLE_NONE || sounding(it)) continue;
            if (!usable(it)) continue;
            bool bPlaced = true;
            if (depthLabel(it))
                bPlaced = bDrawDepthFollowLine(p(it, 0).x, p(it, 0).y, p(it, 1).x, p(it, 1).y, pNVI->pBitmap,
                                               *it.depth, eUnit, ts(it), fs(it));
            else if (it.text && it.nPoints < 2)
                bPlaced = bDrawTextAtPoint(p(it, 0).x, p(it, 0).y, pNVI, it.text, ts(it), fs(it));
            else if (it.text)
                bPlaced = bDrawTextFollowLine(p(it, 0).x, p(it, 0).y, p(it, 1).x, p(it, 1).y, pNVI->pBitmap,
                                              it.text, ts(it), fs(it));
            if (!bPlaced) it.bTextDecluttered = TRUE;
            // The icon is not drawn without its text.
            if (it.bLinkTextAndIcon && it.bTextDecluttered) it.bIconDecluttered = it.bItemRendered = TRUE;
        }
    }

    // Asks for the bitmap lines of the sounding of item i: they lie far apart in memory, so the
    // next sounding's are asked for while one is drawn.
    void prefetchSounding(U32 i) const
    {
        const LOOK* pLook = soundingLooks[i];
        if (!pLook || !pLook->u32Bytes) return;
        const TamriskRenderItem& it = t.renderItems[i];
        const POINT a = {p(it, 0).x - (pLook->w + pLook->wDecimal) / 2,
                         p(it, 0).y - fs(it).s32FontHeight / 2};
        G_TRUETYPE_vPrefetchMask(pNVI->pBitmap, &pLook->mask, &a);
    }

    void drawSoundings()
    {
        U32 next = 0; // the next item after the one drawn with a look
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || !sounding(it) || style(it) != STYLE_OK || it.bItemRendered) continue;
            it.bItemRendered = TRUE;
            for (next = std::max(next, i + 1); next < t.nRenderItemCount && !soundingLooks[next];)
                ++next;
            if (next < t.nRenderItemCount) prefetchSounding(next);
            // A look found while reserving holds the texts and widths: no second formatting.
            if (LOOK* pLook = soundingLooks[i])
                prvPutSounding(pNVI->pBitmap, p(it, 0).x - (pLook->w + pLook->wDecimal) / 2,
                               p(it, 0).y - fs(it).s32FontHeight / 2, pLook->key.acText, pLook->key.acDecimal,
                               pLook->w, ts(it), fs(it), pLook);
            else
                vDrawSpotSoundingAtPoint(p(it, 0).x, p(it, 0).y, 0, pNVI, *it.depth, eUnit, ts(it), fs(it));
        }
    }

    void drawLoneIcons()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            const TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || !it.icon || it.bIconDecluttered || it.bItemRendered ||
                it.bLinkTextAndIcon)
                continue;
            vDrawIconAtPoint(p(it, 0).x, p(it, 0).y, it.ptOffsetInPixel, pNVI, it.icon);
        }
    }

    void drawText(TamriskRenderItem& it)
    {
        if (!it.text) return;
        if (it.nPoints < 2)
            vDrawTextAtPoint(p(it, 0).x, p(it, 0).y, pNVI, it.text, ts(it), fs(it));
        else
            vDrawTextFollowLine(p(it, 0).x, p(it, 0).y, p(it, 1).x, p(it, 1).y, pNVI->pBitmap, it.text,
                                ts(it), fs(it));
    }

    void drawLinked()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || !it.bLinkTextAndIcon || it.bIconDecluttered || it.bItemRendered ||
                it.bTextDecluttered)
                continue;
            it.bItemRendered = TRUE;
            if (it.icon) vDrawIconAtPoint(p(it, 0).x, p(it, 0).y, it.ptOffsetInPixel, pNVI, it.icon);
            if (style(it) != STYLE_NONE && usable(it)) drawText(it);
        }
    }

    void drawRest()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || it.bTextDecluttered || it.bItemRendered) continue;
            it.bItemRendered = TRUE;
            if (style(it) == STYLE_NONE || !usable(it)) continue;
            if (depthLabel(it))
                vDrawDepthFollowLine(p(it, 0).x, p(it, 0).y, p(it, 1).x, p(it, 1).y, pNVI->pBitmap, *it.depth,
                                     eUnit, ts(it), fs(it));
            else
                drawText(it); // a hidden sounding only with a text of its own, at its point
        }
    }
};
} // namespace

// ---- the line clipper --------------------------------------------------------------------------

int s32GetSide(int x, int y, int xmin, int xmax, int ymin, int ymax)
{
    int code = x < xmin ? 1 : x > xmax ? 2 : 0;
    code |= y < ymin ? 4 : y > ymax ? 8 : 0;
    return code;
}

int s32ClipLine(int* pStartX, int* pStartY, int* pEndX, int* pEndY, int s32MaxBoundaryX, int s32MaxBoundaryY)
{
    int c1 = s32GetSide(*pStartX, *pStartY, 0, s32MaxBoundaryX, 0, s32MaxBoundaryY);
    int c2 = s32GetSide(*pEndX, *pEndY, 0, s32MaxBoundaryX, 0, s32MaxBoundaryY);
    for (int step = 0; step < 2; ++step)
    {
        if ((c1 | c2) == 0) return 0;
        if ((c1 & c2) != 0) return 1;
        // 64-bit products: far ends of a zoomed-in view overflow 32 bits. The moved point lies
        // between the ends, so it fits an int again.
        const S64 x1 = *pStartX, y1 = *pStartY, x2 = *pEndX, y2 = *pEndY;
        const int code = c1 ? c1 : c2;
        S64 x, y;
        if (code & 8)
            x = x1 + (x2 - x1) * (s32MaxBoundaryY - y1) / (y2 - y1), y = s32MaxBoundaryY;
        else if (code & 4)
            x = x1 + (x2 - x1) * (0 - y1) / (y2 - y1), y = 0;
        else if (code & 2)
            y = y1 + (y2 - y1) * (s32MaxBoundaryX - x1) / (x2 - x1), x = s32MaxBoundaryX;
        else
            y = y1 + (y2 - y1) * (0 - x1) / (x2 - x1), x = 0;
        int* px = c1 ? pStartX : pEndX;
        int* py = c1 ? pStartY : pEndY;
        *px = (int)x, *py = (int)y;
        (c1 ? c1 : c2) = s32GetSide(*px, *py, 0, s32MaxBoundaryX, 0, s32MaxBoundaryY);
    }
    return 0;
}

// ---- drawing of single labels ------------------------------------------------------------------

void vDrawTextAtPoint(int startX, int startY, NAV_VIEW_INFO* pNVI, char* pText,
                      const TamriskTextStyle& eTextStyle, const TamriskQuillonTextStyle& eFontStyle)
{
    const TamriskTextStyle& s = eTextStyle;
    const TamriskQuillonTextStyle& f = eFontStyle;
    if (!prvInside(pNVI->pBitmap, startX, startY)) return;
    prvUpperCase(s, pText);
    LOOK_KEY key;
    LOOK* pLook =
        prvLookKey(&key, pText, "", f.font, nullptr, s.textColor, s.outlineColor, s.uOutlineThickness)
            ? prvLook(key)
            : nullptr;
    const int w = pLook ? pLook->w : prvWidth(f.font, pText);
    const POINT a = prvPointAnchor(s, f, startX, startY, w);
    BITMAP* pBitmap = pNVI->pBitmap;
    if (s.uBackground)
    {
        const POINT lowerLeft = {a.x - 2, a.y - 2};
        G_BOX_vDrawFilled(pBitmap, s.backgroundColor, &lowerLeft, (U32)(w + 4), (U32)(f.s32FontHeight + 4));
    }
    if (pLook && prvPutLook(pLook, pBitmap, a.x, a.y)) return;
    if (s.uOutlineThickness > 0)
    {
        const int o = s.uOutlineThickness;
        for (const POINT d : {POINT{-o, -o}, POINT{o, o}, POINT{-o, o}, POINT{o, -o}})
            prvPut(pBitmap, s.outlineColor, a.x + d.x, a.y + d.y, f.font, pText);
    }
    prvPut(pBitmap, s.textColor, a.x, a.y, f.font, pText);
}

void vDrawTextFollowLine(int startX, int startY, int endX, int endY, BITMAP* pBitmap, char* pText,
                         const TamriskTextStyle& eTextStyle, const TamriskQuillonTextStyle& eFontStyle)
{
    const TamriskTextStyle& s = eTextStyle;
    double a;
    POINT c;
    if (!prvLineLabel({startX, startY}, {endX, endY}, pBitmap, s.verticalOffset, &a, &c)) return;
    prvUpperCase(s, pText);
    const POINT half = {prvWidth(eFontStyle.font, pText) / 2, eFontStyle.s32FontHeight / 2};
    vDrawRotateText(pBitmap, pText, &c, s.textColor, eFontStyle.font, &half, a * DEG, s.uOutlineThickness,
                    s.outlineColor, s.uBackground ? TRUE : FALSE, s.backgroundColor);
}

// ---- the label phase ---------------------------------------------------------------------------

void prvDrawRenderItems(TamriskInstance* pInstance, NAV_VIEW_INFO* pNVI, UNIT_TYPE eDepthUnit,
                        BOOLEAN bSpotSoundings)
{
    TamriskInstance& t = *pInstance;
    vResetLabelFilter();
    G_TRUETYPE_vSetASCIIMode(TRUE);
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    const int nLanguage = U_WSTRING_nCurrentLanguage();
    if (bWide != s_looks.bWide || nLanguage != s_looks.nLanguage) s_looks.clear();
    s_looks.bWide = bWide;
    s_looks.nLanguage = nLanguage;
    s_looks.u32Render++;
    LABEL_PHASE phase = {t, pNVI, eDepthUnit, {}, std::vector<LOOK*>(t.nRenderItemCount, nullptr)};
    phase.fonts.reserve(t.nTextStyleCount);
    for (U32 i = 0; i < t.nTextStyleCount; ++i)
        phase.fonts.push_back(prvFontRow(t.textStyles[i]));
    if (bSpotSoundings) phase.reserveSoundings();
    phase.testTexts();
    if (bSpotSoundings) phase.drawSoundings();
    phase.drawLoneIcons();
    phase.drawLinked();
    phase.drawRest();
    G_TRUETYPE_vSetASCIIMode(FALSE);
}

S32 prvLabelRectCount(void)
{
    return s32CurrentLabelOnScreen;
}
} // namespace chart_generic
