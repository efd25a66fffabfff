// Lines.
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Clamps a run [a, b] on the fixed coordinate's axis into [lo, hi]; false when both ends lie
// on the same side outside it.
static bool prvClampRun(PIXEL& a, PIXEL& b, PIXEL lo, PIXEL hi)
{
    // This test has to come before the clamp: a run wholly outside, say 20..30 against 0..10,
    // would otherwise collapse onto the edge and draw one false pixel at 10. std::clamp also needs
    // lo <= hi, so the clip bounds must be in order.
    if ((a < lo && b < lo) || (a > hi && b > hi)) return false;
    a = std::clamp(a, lo, hi);
    b = std::clamp(b, lo, hi);
    // Callers count b - a + 1 pixels from the smaller end, so the run must leave here ascending
    // whichever way the line was given.
    if (a > b) std::swap(a, b);
    return true;
}

// The memory row step between logical lines y and y + 1 is minus the stride.
static void line_FastVertical(BITMAP* pDest, COLOR color, PIXEL x, PIXEL y0, PIXEL y1, bool bAlpha,
                              U8 u8Alpha)
{
    if (x < pDest->s32ClipLeft || x > pDest->s32ClipRight) return;
    if (!prvClampRun(y0, y1, pDest->s32ClipBottom, pDest->s32ClipTop)) return;
    const ptrdiff_t stride = pDest->__u32PixelWidthOfBuffer;
    COLOR* p = G_PIXEL_pcolLogical(pDest, x, y1); // top pixel, then down the memory rows
    for (PIXEL n = y1 - y0 + 1; n > 0; --n, p += stride)
        *p = bAlpha ? G_PIXEL_colorBlend(color, *p, u8Alpha) : color;
}

static void line_FastHorizontal(BITMAP* pDest, COLOR color, PIXEL x0, PIXEL x1, PIXEL y, bool bAlpha,
                                U8 u8Alpha)
{
    if (y < pDest->s32ClipBottom || y > pDest->s32ClipTop) return;
    if (!prvClampRun(x0, x1, pDest->s32ClipLeft, pDest->s32ClipRight)) return;
    COLOR* p = G_PIXEL_pcolLogical(pDest, x0, y);
    const PIXEL n = x1 - x0 + 1;
    // With alpha 0 the plain fill gives the same result as G_PIXEL_vBlendSpan, which treats 0 as
    // opaque.
    if (bAlpha && u8Alpha)
        G_PIXEL_vBlendSpan(p, n, color, u8Alpha);
    else
        std::fill(p, p + n, color);
}

// Symmetric double-step line (Wu and Rokne): both ends walk towards the middle, two pixels
// per end per step, one of four patterns chosen for both ends.
void G_LINE_vWalk(const POINT* pStart, const POINT* pEnd, G_LINE_PLOT_FUNCTION* pPlot, void* vpOther)
{
    const PIXEL ddx = pEnd->x - pStart->x, ddy = pEnd->y - pStart->y;
    PIXEL dx = std::abs(ddx), dy = std::abs(ddy);
    // The minor direction per major step, +1 when both differences have the same sign. Exchanging
    // the ends flips both signs and exchanging the axes swaps them, so the value stays right
    // through the swaps below.
    const PIXEL step = ((ddx >= 0) == (ddy >= 0)) ? 1 : -1;
    const bool bYMajor = dy > dx;
    // Major/minor coordinates of the near end (smaller major) and the far end.
    PIXEL a0 = pStart->x, b0 = pStart->y, a1 = pEnd->x, b1 = pEnd->y;
    // From here on a is the longer axis and dx its length; plot turns the pair back before calling
    // pPlot.
    if (bYMajor)
    {
        std::swap(a0, b0);
        std::swap(a1, b1);
        std::swap(dx, dy);
    }
    // The walk adds to a0 and subtracts from a1, so the near end must have the smaller major
    // coordinate. A line and its reverse therefore plot the same pixels in the same order.
    if (a0 > a1)
    {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    auto plot = [&](PIXEL a, PIXEL b)
    {
        if (bYMajor)
            pPlot(b, a, vpOther);
        else
            pPlot(a, b, vpOther);
    };
    plot(a0, b0);
    if (dx == 0) return; // one pixel, written once
    plot(a1, b1);

    // The dx - 1 pixels between the ends are taken four per step, with 0 to 3 left over. For
    // (0,0)-(10,3) that is 9 pixels: two steps and one left. The early return for dx 0 keeps a
    // negative count out of here.
    const PIXEL xend = (dx - 1) / 4, pixelsLeft = (dx - 1) % 4;
    const PIXEL incr2 = 4 * dy - 2 * dx;
    PIXEL c, incr1, D;
    // Negative means a slope below one half, where two major steps rise by 0 or 1 (patterns 1 to
    // 3). Otherwise they rise by 1 or 2 (patterns 2 to 4). For (0,0)-(10,3) incr2 is -8, c 6,
    // incr1 12 and D starts at 2.
    if (incr2 < 0)
    {
        c = 2 * dy;
        incr1 = 2 * c;
        D = incr1 - dx;
    }
    else
    {
        c = 2 * (dy - dx);
        incr1 = 2 * c;
        D = incr1 + dx;
    }
    // Minor offsets of the first and second new pixel of each pattern (1-based index).
    static const PIXEL s_first[5] = {0, 0, 0, 1, 1}, s_second[5] = {0, 0, 1, 1, 2};
    // Patterns are 1 flat-flat, 2 flat-up, 3 up-flat and 4 up-up. With the values above D runs 2,
    // -6, 6, which selects patterns 2, 1 and then 3 for the leftover pixel (5,2).
    auto pattern = [&]() -> int
    {
        if (incr2 < 0) return D < 0 ? 1 : (D < c ? 2 : 3);
        return D > 0 ? 4 : (D < c ? 2 : 3);
    };
    for (PIXEL i = 0; i < xend; ++i)
    {
        const int pat = pattern();
        plot(a0 + 1, b0 + s_first[pat] * step);
        plot(a0 + 2, b0 + s_second[pat] * step);
        plot(a1 - 1, b1 - s_first[pat] * step);
        plot(a1 - 2, b1 - s_second[pat] * step);
        a0 += 2;
        b0 += s_second[pat] * step;
        a1 -= 2;
        b1 -= s_second[pat] * step;
        D += (pat == 1 || pat == 4) ? incr1 : incr2;
    }
    if (pixelsLeft == 0) return;
    const int pat = pattern();
    plot(a0 + 1, b0 + s_first[pat] * step);
    if (pixelsLeft > 1) plot(a0 + 2, b0 + s_second[pat] * step);
    if (pixelsLeft > 2)
    {
        // The third leftover pixel sits next to the far end and needs its own choice. At slope
        // exactly one half D equals c and it stays level with that end: (0,0)-(4,2) gives rows 0,
        // 1, 1, 2, 2, where stepping back would put three pixels in row 1.
        const bool bBack = pat == 4 || (pat == 3 && (incr2 < 0 || D > c));
        plot(a1 - 1, bBack ? b1 - step : b1);
    }
}

namespace
{
struct LINE_TARGET
{
    BITMAP* pDest;
    COLOR color;
};
} // namespace

// vpOther is the LINE_TARGET on line_Draw's stack, valid only while the walk runs.
static void prvPlotClipped(PIXEL nX, PIXEL nY, void* vpOther)
{
    const LINE_TARGET* t = static_cast<const LINE_TARGET*>(vpOther);
    G_PIXEL_vPut(t->pDest, nX, nY, t->color);
}

// Every pixel through the per-pixel clip.
static void line_Draw(BITMAP* pDest, COLOR color, const POINT* pStart, const POINT* pEnd)
{
    LINE_TARGET t = {pDest, color};
    G_LINE_vWalk(pStart, pEnd, prvPlotClipped, &t);
}

// A single point meets the vertical test first and becomes a run of one pixel.
static void prvDraw(BITMAP* pDest, COLOR color, const POINT* pStart, const POINT* pEnd, bool bAlpha,
                    U8 u8Alpha)
{
    if (pStart->x == pEnd->x)
        line_FastVertical(pDest, color, pStart->x, pStart->y, pEnd->y, bAlpha, u8Alpha);
    else if (pStart->y == pEnd->y)
        line_FastHorizontal(pDest, color, pStart->x, pEnd->x, pStart->y, bAlpha, u8Alpha);
    else
        line_Draw(pDest, color, pStart, pEnd);
}

void G_LINE_vDraw(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd)
{
    prvDraw(pDest, color, pStart, pEnd, false, 0);
}

void G_LINE_vDrawAlpha(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, U8 u8Alpha)
{
    prvDraw(pDest, color, pStart, pEnd, true, u8Alpha);
}

void G_LINE_vDrawThick(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, U8 thickness)
{
    if (thickness == 0) return;
    // Working on copies leaves the caller's end points unchanged.
    POINT s = *pStart, e = *pEnd;
    G_LINE_vDraw(pDest, color, &s, &e);
    const PIXEL dx = pEnd->x - pStart->x, dy = pEnd->y - pStart->y;
    if (thickness == 1 || (dx == 0 && dy == 0)) return;
    const double len = std::sqrt((double)dx * dx + (double)dy * dy);
    const bool bShiftX = std::abs(dy) > std::abs(dx);
    // Copies are shifted along an axis, not at right angles to the line, so a slanted line needs
    // more of them for the same width. Thickness 3 on (0,0)-(10,10) gives 3 x 14.14 / 10, cut to
    // 4, so k runs -2 to 1. The divisor is the longer difference, nonzero because a single point
    // has already returned.
    const int n = (int)(thickness * len / (bShiftX ? std::abs(dy) : std::abs(dx)));
    const int kLo = (n % 2 == 0) ? -(n / 2) : -((n - 1) / 2);
    const int kHi = (n % 2 == 0) ? n / 2 - 1 : (n - 1) / 2;
    for (int k = kLo; k <= kHi; ++k)
    {
        if (k == 0) continue;
        s = *pStart;
        e = *pEnd;
        (bShiftX ? s.x : s.y) += k;
        (bShiftX ? e.x : e.y) += k;
        G_LINE_vDraw(pDest, color, &s, &e);
    }
}

// Walks the run from a to b (either direction) at fixed coordinate f, writing where the
// pattern's mask bit is set. pcolAt gives the element of (run, fixed).
template <typename ADDRESS>
static void prvPutPatterned(PIXEL a, PIXEL b, COLOR color, PATTERN pattern, ADDRESS pcolAt)
{
    // A single point is written whatever the pattern, even when its mask bit is clear.
    if (a == b)
    {
        *pcolAt(a) = color;
        return;
    }
    // Doubling the 16 bits lets one 32-bit mask walk two periods before it wraps: 0xFF00 becomes
    // 0xFF00FF00, eight pixels on and eight off.
    const U32 u32Pattern = (U32)pattern * 0x10001u;
    U32 u32Mask = 0x80000000u;
    const PIXEL dir = b > a ? 1 : -1;
    // The end test follows the write so that b itself is included in either direction.
    for (PIXEL i = a;; i += dir)
    {
        if (u32Pattern & u32Mask) *pcolAt(i) = color;
        u32Mask = (u32Mask >> 1) ? (u32Mask >> 1) : 0x80000000u;
        if (i == b) break;
    }
}

static void line_PutPatternedVertical(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, PATTERN pattern)
{
    const PIXEL x = pStart->x;
    if (x < pDest->s32ClipLeft_full_screen || x > pDest->s32ClipRight_full_screen) return;
    const PIXEL lo = pDest->s32ClipBottom_full_screen, hi = pDest->s32ClipTop_full_screen;
    const bool bOutside = (pStart->y < lo && pEnd->y < lo) || (pStart->y > hi && pEnd->y > hi);
    // The clamped ends are stored before the bOutside return, so the caller's points change even
    // when nothing is drawn; only the x test above leaves them alone. The pattern starts afresh at
    // the clamped start, not at the original one.
    pStart->y = std::clamp(pStart->y, lo, hi);
    pEnd->y = std::clamp(pEnd->y, lo, hi);
    if (bOutside) return;
    prvPutPatterned(pStart->y, pEnd->y, color, pattern,
                    [&](PIXEL y) { return G_PIXEL_pcolLogical(pDest, x, y); });
}

// Works as the vertical case with the axes exchanged; a line given right to left has its first
// pattern bit at the right end.
static void line_PutPatternedHorizontal(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd,
                                        PATTERN pattern)
{
    const PIXEL y = pStart->y;
    if (y < pDest->s32ClipBottom_full_screen || y > pDest->s32ClipTop_full_screen) return;
    const PIXEL lo = pDest->s32ClipLeft_full_screen, hi = pDest->s32ClipRight_full_screen;
    const bool bOutside = (pStart->x < lo && pEnd->x < lo) || (pStart->x > hi && pEnd->x > hi);
    pStart->x = std::clamp(pStart->x, lo, hi);
    pEnd->x = std::clamp(pEnd->x, lo, hi);
    if (bOutside) return;
    prvPutPatterned(pStart->x, pEnd->x, color, pattern,
                    [&](PIXEL x) { return G_PIXEL_pcolLogical(pDest, x, y); });
}

void G_LINE_vDrawPatterned(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, PATTERN pattern)
{
    if (pStart->x == pEnd->x)
        line_PutPatternedVertical(pDest, color, pStart, pEnd, pattern);
    else if (pStart->y == pEnd->y)
        line_PutPatternedHorizontal(pDest, color, pStart, pEnd, pattern);
}
