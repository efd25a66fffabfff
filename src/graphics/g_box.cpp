// Rectangles.
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_shape_walk.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct BOX
{
    PIXEL x0, y0, x1, y1;
};
} // namespace

static BOX prvBox(const POINT* pAnchor, U32 u32Width, U32 u32Height)
{
    return {pAnchor->x, pAnchor->y, pAnchor->x + (PIXEL)u32Width - 1, pAnchor->y + (PIXEL)u32Height - 1};
}

// One line through G_LINE_vDraw or, when bAlpha, G_LINE_vDrawAlpha.
static void prvLine(BITMAP* pDest, COLOR color, PIXEL xa, PIXEL ya, PIXEL xb, PIXEL yb, bool bAlpha,
                    U8 u8Alpha)
{
    POINT s = {xa, ya}, e = {xb, yb};
    if (bAlpha)
        G_LINE_vDrawAlpha(pDest, color, &s, &e, u8Alpha);
    else
        G_LINE_vDraw(pDest, color, &s, &e);
}

static void prvOutline(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 w, U32 h, bool bAlpha,
                       U8 u8Alpha)
{
    const BOX b = prvBox(pAnchor, w, h);
    prvLine(pDest, color, b.x0, b.y0, b.x0, b.y1, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x1, b.y0, b.x1, b.y1, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x0, b.y0, b.x1, b.y0, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x0, b.y1, b.x1, b.y1, bAlpha, u8Alpha);
}

// n elements from p set to colour: the first ones by stores, then what is written is doubled
// through the C library's block copy, which writes a page that is no longer in the cache faster
// than stores do (on the PC whole cache lines, without reading them first).
static void prvFillRun(COLOR* p, size_t n, size_t first, COLOR color)
{
    first = std::min(first, n);
    std::fill(p, p + first, color);
    for (size_t done = first; done < n;)
    {
        const size_t k = std::min(done, n - done);
        std::memcpy(p + done, p, k * sizeof(COLOR));
        done += k;
    }
}

static void prvFilled(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 w, U32 h, bool bAlpha, U8 u8Alpha)
{
    const BOX b = prvBox(pAnchor, w, h);
    const PIXEL L = pDest->s32ClipLeft, R = pDest->s32ClipRight, B = pDest->s32ClipBottom,
                T = pDest->s32ClipTop;
    if (b.x0 <= b.x1 && L <= R && B <= T)
    {
        // Clipped once; the rows follow their order in memory from the top row down, which a
        // page that is no longer in the cache fills about twice as fast in as the other way round.
        const PIXEL xL = std::max(b.x0, L), xR = std::min(b.x1, R), yB = std::max(b.y0, B),
                    yT = std::min(b.y1, T);
        if (xL > xR || yB > yT) return;
        COLOR* p = G_PIXEL_pcolLogical(pDest, xL, yT);
        const size_t stride = pDest->__u32PixelWidthOfBuffer, n = (size_t)(xR - xL + 1),
                     rows = (size_t)(yT - yB + 1);
        if (bAlpha && u8Alpha)
            for (size_t r = 0; r < rows; ++r)
                G_PIXEL_vBlendSpan(p + r * stride, (PIXEL)n, color, u8Alpha);
        else if (n == stride) // whole rows: one run
            prvFillRun(p, n * rows, n, color);
        else
        {
            // The first row filled, the others copies of it: a block copy a row, not a store
            // and a compare a pixel.
            prvFillRun(p, n, std::min<size_t>(n, 8), color);
            for (size_t r = 1; r < rows; ++r)
                std::memcpy(p + r * stride, p, n * sizeof(COLOR));
        }
        return;
    }
    // A width of 0 (its row runs from x0 - 1 to x0) or crossed clip bounds: line by line.
    for (PIXEL y = b.y1; y >= b.y0; --y)
        prvLine(pDest, color, b.x0, y, b.x1, y, bAlpha, u8Alpha);
}

void G_BOX_vDraw(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height)
{
    prvOutline(pDest, color, pAnchor, u32Width, u32Height, false, 0);
}

void G_BOX_vDrawFilled(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height)
{
    prvFilled(pDest, color, pAnchor, u32Width, u32Height, false, 0);
}

void G_BOX_vDrawAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                      U8 u8Alpha)
{
    prvOutline(pDest, color, pAnchor, u32Width, u32Height, true, u8Alpha);
}

void G_BOX_vDrawFilledAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                            U8 u8Alpha)
{
    prvFilled(pDest, color, pAnchor, u32Width, u32Height, true, u8Alpha);
}

static void prvRounded(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 w, U32 h, U32 r, bool bAlpha,
                       U8 u8Alpha)
{
    const BOX b = prvBox(pAnchor, w, h);
    const PIXEL rr = (PIXEL)r;
    const PIXEL cxL = b.x0 + rr, cxR = b.x1 - rr, cyB = b.y0 + rr, cyT = b.y1 - rr;
    prvLine(pDest, color, b.x1 - rr, b.y0, b.x0 + rr, b.y0, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x1 - rr, b.y1, b.x0 + rr, b.y1, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x1, b.y1 - rr, b.x1, b.y0 + rr, bAlpha, u8Alpha);
    prvLine(pDest, color, b.x0, b.y1 - rr, b.x0, b.y0 + rr, bAlpha, u8Alpha);
    auto put = [&](PIXEL x, PIXEL y)
    {
        if (bAlpha)
            G_PIXEL_vPutAlpha(pDest, x, y, color, u8Alpha);
        else
            G_PIXEL_vPut(pDest, x, y, color);
    };
    G_WALK_vOutline(r,
                    [&](S64 sa, S64 sb)
                    {
                        const PIXEL a = (PIXEL)sa, bb = (PIXEL)sb;
                        put(cxL - bb, cyT + a);
                        put(cxL - bb, cyB - a);
                        put(cxL - a, cyT + bb);
                        put(cxL - a, cyB - bb);
                        put(cxR + bb, cyT + a);
                        put(cxR + bb, cyB - a);
                        put(cxR + a, cyT + bb);
                        put(cxR + a, cyB - bb);
                    });
}

void G_BOX_vDrawRounded(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                        U32 u32Radius)
{
    prvRounded(pDest, color, pAnchor, u32Width, u32Height, u32Radius, false, 0);
}

void G_BOX_vDrawRoundedAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32Radius, U8 u8Alpha)
{
    prvRounded(pDest, color, pAnchor, u32Width, u32Height, u32Radius, true, u8Alpha);
}

// The spans of the rounded fill: full-width lines from cyB to cyT, then four centred spans
// per plotting step of the walk. span(y, half) is called with the span's left end offset
// from the centre columns (the span is cxL - half .. cxR + half).
template <typename SPAN> static void prvRoundedSpans(const BOX& b, PIXEL r, SPAN span)
{
    const PIXEL cyB = b.y0 + r, cyT = b.y1 - r;
    for (PIXEL y = cyB; y <= cyT; ++y)
        span(y, r);
    G_WALK_vRoundedFill(r,
                        [&](S64 sd, S64 se)
                        {
                            const PIXEL d = (PIXEL)sd, e = (PIXEL)se;
                            span(cyT + e, d);
                            span(cyT + d, e);
                            span(cyB - e, d);
                            span(cyB - d, e);
                        });
}

void G_BOX_vDrawRoundedFilled(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                              U32 u32Radius)
{
    const BOX b = prvBox(pAnchor, u32Width, u32Height);
    const PIXEL r = (PIXEL)u32Radius, cxL = b.x0 + r, cxR = b.x1 - r;
    prvRoundedSpans(
        b, r, [&](PIXEL y, PIXEL half) { prvLine(pDest, color, cxL - half, y, cxR + half, y, false, 0); });
}

void G_BOX_vDrawRoundedFilledAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width,
                                   U32 u32Height, U32 u32Radius, U8 u8Alpha)
{
    if (u32Height == 0) return;
    const BOX b = prvBox(pAnchor, u32Width, u32Height);
    const PIXEL r = (PIXEL)u32Radius, cxL = b.x0 + r, cxR = b.x1 - r;
    // Widest half-span per line; a line no span reaches stays at -1 and is not drawn.
    std::vector<PIXEL> widest(u32Height, -1);
    PIXEL yLow = b.y0;
    prvRoundedSpans(b, r,
                    [&](PIXEL y, PIXEL half)
                    {
                        if (y < yLow || y > b.y1) return;
                        widest[y - yLow] = std::max(widest[y - yLow], half);
                    });
    for (PIXEL y = b.y0; y <= b.y1; ++y)
        if (widest[y - yLow] >= 0)
            prvLine(pDest, color, cxL - widest[y - yLow], y, cxR + widest[y - yLow], y, true, u8Alpha);
}
