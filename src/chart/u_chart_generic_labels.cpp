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
        strncpy(ac, pText, 99);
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

// The whole part and the decimal digit of a sounding centred on its point; nothing when the
// depth has no text.
void vDrawSpotSoundingAtPoint(int startX, int startY, int s32Offset, NAV_VIEW_INFO* pNVI,
                              double dValueInMeter, UNIT_TYPE eTargetUnit, const TamriskTextStyle& s,
                              const TamriskQuillonTextStyle& f)
{
    (void)s32Offset;
    char acInt[100], acDec[2];
    if (!prvInside(pNVI->pBitmap, startX, startY) ||
        !prvSoundingText(dValueInMeter, eTargetUnit, acInt, acDec))
        return;
    const FONT_DEF* pSmall = prvSmallFont();
    const int wI = prvWidth(f.font, acInt), wD = acDec[0] ? prvWidth(pSmall, acDec) : 0;
    const int x0 = startX - (wI + wD) / 2, y0 = startY - f.s32FontHeight / 2;
    BITMAP* pBitmap = pNVI->pBitmap;
    auto put = [&](int dx, int dy, COLOR color)
    {
        prvPut(pBitmap, color, x0 + dx, y0 + dy, f.font, acInt);
        if (acDec[0]) prvPut(pBitmap, color, x0 + dx + wI, y0 + dy - DECIMAL_DROP, pSmall, acDec);
    };
    // One pixel of outline, whatever the thickness.
    if (s.uOutlineThickness != 0)
        for (const POINT d : {POINT{-1, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{1, -1}})
            put(d.x, d.y, s.outlineColor);
    put(0, 0, s.textColor);
}

void vAddSpotSoundingBoundary(int startX, int startY, double dValueInMeter, UNIT_TYPE eTargetUnit,
                              const TamriskQuillonTextStyle& f)
{
    char acInt[100], acDec[2];
    if (!prvSoundingText(dValueInMeter, eTargetUnit, acInt, acDec)) return;
    const int wI = prvWidth(f.font, acInt), wD = acDec[0] ? prvWidth(prvSmallFont(), acDec) : 0;
    const int xMin = startX - (wI + wD) / 2, yMin = startY - f.s32FontHeight / 2;
    vAddLabelPosition(xMin, xMin + wI + wD, yMin, yMin + f.s32FontHeight);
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
            vAddSpotSoundingBoundary(p(it, 0).x, p(it, 0).y, *it.depth, eUnit, fs(it));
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

    void drawSoundings()
    {
        for (U32 i = 0; i < t.nRenderItemCount; ++i)
        {
            TamriskRenderItem& it = t.renderItems[i];
            if (!it.bRenderThisItem || !sounding(it) || style(it) != STYLE_OK || it.bItemRendered) continue;
            it.bItemRendered = TRUE;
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
    const int w = prvWidth(f.font, pText);
    const POINT a = prvPointAnchor(s, f, startX, startY, w);
    BITMAP* pBitmap = pNVI->pBitmap;
    if (s.uBackground)
    {
        const POINT lowerLeft = {a.x - 2, a.y - 2};
        G_BOX_vDrawFilled(pBitmap, s.backgroundColor, &lowerLeft, (U32)(w + 4), (U32)(f.s32FontHeight + 4));
    }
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
    LABEL_PHASE phase = {t, pNVI, eDepthUnit, {}};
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
