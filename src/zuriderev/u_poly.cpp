// Pipelined polygon clipping.
#include "zuriderev/u_poly.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_util.h"
#include <algorithm>
#include <utility>

// Intersection with the vertical boundary X of the segment from (xp, yp) to (x, y). The
// differences are taken in 64 bits too: far-off vertices span more than 32 bits. The
// segment strictly crosses X, so the result lies between y and yp.
static S32 prvAtX(S64 X, S64 x, S64 y, S64 xp, S64 yp)
{
    return (S32)(y + (X - x) * (yp - y) / (xp - x));
}
// Intersection with the horizontal boundary Y.
static S32 prvAtY(S64 Y, S64 x, S64 y, S64 xp, S64 yp)
{
    return (S32)(x + (Y - y) * (xp - x) / (yp - y));
}

static bool prvCrosses(S32 prev, S32 now, S32 bound)
{
    return (prev < bound && now > bound) || (prev > bound && now < bound);
}

static void prvAppend(POLY_CLIP_CONTEXT* c, S32 x, S32 y)
{
    VERTEX_LIST& vl = c->vlResult;
    if (vl.count > 0 && vl.point[vl.count - 1].x == x && vl.point[vl.count - 1].y == y) return;
    if (vl.count >= VERTEX_LIST_MAX)
    {
        c->bOverflow = TRUE;
        return;
    }
    vl.point[vl.count++] = {x, y};
}

// Each stage: the crossing point first, then the new point when inside (in closing mode the
// new point moved onto the boundary when outside); the new point becomes the previous one.
static void prvBottom(POLY_CLIP_CONTEXT* c, S32 x, S32 y, bool bLast)
{
    if (prvCrosses(c->nYPrevBottom, y, c->nBottom))
        prvAppend(c, prvAtY(c->nBottom, x, y, c->nXPrevBottom, c->nYPrevBottom), c->nBottom);
    if (y >= c->nBottom)
        prvAppend(c, x, y);
    else if (bLast)
        prvAppend(c, x, c->nBottom);
    c->nXPrevBottom = x, c->nYPrevBottom = y;
}

static void prvTop(POLY_CLIP_CONTEXT* c, S32 x, S32 y, bool bLast)
{
    if (prvCrosses(c->nYPrevTop, y, c->nTop))
        prvBottom(c, prvAtY(c->nTop, x, y, c->nXPrevTop, c->nYPrevTop), c->nTop, false);
    if (y <= c->nTop)
        prvBottom(c, x, y, bLast);
    else if (bLast)
        prvBottom(c, x, c->nTop, true);
    c->nXPrevTop = x, c->nYPrevTop = y;
}

static void prvRight(POLY_CLIP_CONTEXT* c, S32 x, S32 y, bool bLast)
{
    if (prvCrosses(c->nXPrevRight, x, c->nRight))
        prvTop(c, c->nRight, prvAtX(c->nRight, x, y, c->nXPrevRight, c->nYPrevRight), false);
    if (x <= c->nRight)
        prvTop(c, x, y, bLast);
    else if (bLast)
        prvTop(c, c->nRight, y, true);
    c->nXPrevRight = x, c->nYPrevRight = y;
}

static void prvLeft(POLY_CLIP_CONTEXT* c, S32 x, S32 y, bool bLast)
{
    if (prvCrosses(c->nXPrevLeft, x, c->nLeft))
        prvRight(c, c->nLeft, prvAtX(c->nLeft, x, y, c->nXPrevLeft, c->nYPrevLeft), false);
    if (x >= c->nLeft)
        prvRight(c, x, y, bLast);
    else if (bLast)
        prvRight(c, c->nLeft, y, true);
    c->nXPrevLeft = x, c->nYPrevLeft = y;
}

void U_POLY_vClipRight(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY)
{
    prvRight(pContext, nX, nY, false);
}

void U_POLY_vClipBottom(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY)
{
    prvBottom(pContext, nX, nY, false);
}

void U_POLY_vLastClipRight(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY)
{
    prvRight(pContext, nX, nY, true);
}

// Runs the whole ring through the pipeline; false when nothing usable is left. at(i) gives
// vertex i as an x, y pair.
template <class VERTEX>
static bool prvClipRing(POLY_CLIP_CONTEXT* c, S32 nLeft, S32 nRight, S32 nTop, S32 nBottom, VERTEX at, SINT n)
{
    c->vlResult.count = 0;
    c->bOverflow = FALSE;
    if (n < 1) return false;
    c->nLeft = nLeft, c->nRight = nRight, c->nTop = nTop, c->nBottom = nBottom;
    const S32 x0 = at(0).first, y0 = at(0).second;
    const S32 cx = std::min(std::max(x0, nLeft), nRight);
    c->nXPrevLeft = x0, c->nYPrevLeft = y0;
    c->nXPrevRight = std::max(x0, nLeft), c->nYPrevRight = y0;
    c->nXPrevTop = cx, c->nYPrevTop = y0;
    c->nXPrevBottom = cx, c->nYPrevBottom = std::min(y0, nTop);
    prvAppend(c, cx, std::min(std::max(y0, nBottom), nTop));
    for (SINT i = 1; i + 1 < n; ++i)
        prvLeft(c, at(i).first, at(i).second, false);
    if (n > 1) prvLeft(c, at(n - 1).first, at(n - 1).second, true);
    if (c->bOverflow)
    {
        log_me("U_POLY: clipped ring of %d vertices exceeds %d, dropped", (int)n, VERTEX_LIST_MAX);
        return false;
    }
    return c->vlResult.count >= 2;
}

SINT U_POLY_nClip(SINT nLeft, SINT nRight, SINT nTop, SINT nBottom, SINT* pzzVertices,
                  const SINT izzNoVertices)
{
    POLY_CLIP_CONTEXT ctx;
    auto at = [pzzVertices](SINT i) { return std::make_pair(pzzVertices[2 * i], pzzVertices[2 * i + 1]); };
    if (!prvClipRing(&ctx, nLeft, nRight, nTop, nBottom, at, izzNoVertices)) return 0;
    DD_UTIL_FastMemcpyProxy(pzzVertices, ctx.vlResult.point, (size_t)ctx.vlResult.count * 2 * sizeof(SINT));
    return ctx.vlResult.count;
}

ERRORCODE U_POLY_eClipSegment(GL_POLYFILL_PTR pzzPolyFill, PIXELPOS* pzzVertices, const SINT izzNoVertices)
{
    const GL_BOUNDINGBOX& box = pzzPolyFill->polyctx.scrbox;
    POLY_CLIP_CONTEXT ctx;
    auto at = [pzzVertices](SINT i) { return std::make_pair(pzzVertices[i].px, pzzVertices[i].py); };
    if (!prvClipRing(&ctx, box.xmin, box.xmax, box.ymax, box.ymin, at, izzNoVertices)) return GR_SUCCESS;
    PIXELPOS run[VERTEX_LIST_MAX];
    for (S32 i = 0; i < ctx.vlResult.count; ++i)
        run[i] = {ctx.vlResult.point[i].x, ctx.vlResult.point[i].y};
    return gr_PolyFillAddVertices(pzzPolyFill, run, ctx.vlResult.count);
}
