// Pixels, runs and lines: solid, patterned, brush and cross lines, the line clipper and the
// fast line. Buffer words hold two pixels, the even one in the low half.
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

static inline U32* prvWord(const GR_CONTEXT* gc, SINT x, SINT row)
{
    return (U32*)gc->vsptr + (size_t)row * (size_t)gc->scrdim.rowsize + (size_t)(x >> 1);
}

static inline U32 prvApply(U32 p, U32 c, UCHAR mode)
{
    switch (mode)
    {
    case GR_MODE_REPLACE:
        return c;
    case GR_MODE_AND:
        return p & c;
    case GR_MODE_OR:
        return p | c;
    case GR_MODE_XOR:
        return p ^ c;
    default:
        return p;
    }
}

// A colour that changes nothing in this mode.
static inline bool prvNoEffect(const GR_CONTEXT* gc)
{
    return (gc->colour & 0xFFFF) == 0 && (gc->mode == GR_MODE_OR || gc->mode == GR_MODE_XOR);
}

void gf_SetBit(SINT* word, SINT offset, GL_COLOUR colour, UCHAR mode)
{
    if (offset < 0 || offset >= 32) return;
    U32 w = (U32)*word;
    const U32 old = (w >> offset) & 0xFFFFu;
    const U32 nv = prvApply(old, colour & 0xFFFFu, mode) & 0xFFFFu;
    w = (w & ~(0xFFFFu << offset)) | (nv << offset);
    *word = (SINT)w;
}

void gf_PutPixel(GR_CONTEXT* gc, SINT x, SINT row)
{
    gf_SetBit((SINT*)prvWord(gc, x, row), (x & 1) * 16, gc->colour, gc->mode);
}

UINT16 gf_GetPixel(GR_CONTEXT* gc, SINT x, SINT row)
{
    return (UINT16)(*prvWord(gc, x, row) >> ((x & 1) * 16));
}

// Columns a .. b (a <= b) of a row: masked halves at the ends, whole words between.
static void prvRun(GR_CONTEXT* gc, SINT row, SINT a, SINT b)
{
    if (prvNoEffect(gc)) return;
    SINT x = a;
    if (x & 1)
    {
        gf_PutPixel(gc, x, row);
        ++x;
    }
    const U32 cc = (gc->colour & 0xFFFFu) * 0x10001u;
    U32* const w = prvWord(gc, x, row);
    const SINT n = b > x ? (b - x + 1) / 2 : 0;
    // One plain loop a mode, on locals: the buffer's stores cannot change them, so the loops
    // vectorise.
    switch (gc->mode)
    {
    case GR_MODE_REPLACE:
        // The run's words doubled by copies of those set before: a handful of copies a row,
        // where a checked build paid a traced comparison for every word.
        if (n > 0) w[0] = cc;
        for (SINT k = 1; k < n; k *= 2)
            memcpy(w + k, w, (size_t)(k < n - k ? k : n - k) * sizeof *w);
        break;
    case GR_MODE_AND:
        for (SINT i = 0; i < n; ++i)
            w[i] &= cc;
        break;
    case GR_MODE_OR:
        for (SINT i = 0; i < n; ++i)
            w[i] |= cc;
        break;
    case GR_MODE_XOR:
        for (SINT i = 0; i < n; ++i)
            w[i] ^= cc;
        break;
    default:
        break;
    }
    if (x + 2 * n == b) gf_PutPixel(gc, b, row);
}

// The pixels a run of length covers from x: x .. x + length - 1, or x + length + 1 .. x.
static bool prvSpan(SINT x, SINT length, SINT* a, SINT* b)
{
    if (length == 0) return false;
    if (length > 0)
        *a = x, *b = x + length - 1;
    else
        *a = x + length + 1, *b = x;
    return true;
}

void gf_HorLine(GR_CONTEXT* gc, SINT x, SINT row, SINT length)
{
    SINT a, b;
    if (prvSpan(x, length, &a, &b)) prvRun(gc, row, a, b);
}

void gf_VertLine(GR_CONTEXT* gc, SINT x, SINT row, SINT length)
{
    SINT a, b;
    if (!prvSpan(row, length, &a, &b) || prvNoEffect(gc)) return;
    for (SINT r = a; r <= b; ++r)
        gf_PutPixel(gc, x, r);
}

static inline SINT prvMod(SINT v, SINT m)
{
    const SINT r = v % m;
    return r < 0 ? r + m : r;
}

void gf_HorLineWithPattern(GR_CONTEXT* gc, SINT x, SINT row, SINT length)
{
    const GR_PATTERNINFO& pi = PatternInfo[gc->ptrnattrib.type];
    const UCHAR* p = gc->ptrnattrib.ptr;
    if (!p || pi.pw <= 0 || pi.ph <= 0) // no pattern installed: a plain run
    {
        gf_HorLine(gc, x, row, length);
        return;
    }
    SINT a, b;
    if (!prvSpan(x, length, &a, &b)) return;
    // Anchored to the surface: logical y = 0 takes the pattern's last row.
    const SINT y = gc->pixdim.ph - 1 - row;
    const UCHAR* prow = p + (size_t)(pi.ph - 1 - prvMod(y, pi.ph)) * (size_t)((pi.pw + 7) / 8);
    for (SINT c = a; c <= b; ++c)
    {
        const SINT pc = prvMod(c, pi.pw);
        if ((prow[pc >> 3] >> (pc & 7)) & 1) gf_PutPixel(gc, c, row);
    }
}

// ---- Line pattern ----

void gf_ResetPattern(GR_CONTEXT* gc)
{
    PATTERNATTRIB& p = gc->ptrnattrib;
    p.curbyte = p.curbit = 0;
    p.zxcounter = p.zycounter = 0;
}

SINT gf_CheckPattern(GR_CONTEXT* gc)
{
    PATTERNATTRIB& p = gc->ptrnattrib;
    const SINT bytes = PatternInfo[p.type].bytes;
    if (!p.status || !p.ptr || bytes <= 0) return 1;
    const SINT zx = p.zx ? p.zx : 1;
    p.zxcounter = (ZOOMFACTOR)((p.zxcounter + 1) % zx);
    if (p.zxcounter == 0)
    {
        p.curbit = (UCHAR)((p.curbit + 1) & 7);
        if (p.curbit == 0 && ++p.curbyte >= bytes) p.curbyte = 0;
    }
    return (p.ptr[p.curbyte] >> p.curbit) & 1;
}

// ---- Walks ----

static S64 prvFloorDiv(__int128 a, __int128 b)
{
    const __int128 q = a / b;
    return (S64)((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

S64 gf_WalkMinorSteps(S64 major, S64 minor, S64 i)
{
    // The decision 2 minor - major, raised by 2 minor a step and lowered by 2 major a minor step.
    return prvFloorDiv((__int128)2 * minor * i + major, (__int128)2 * major);
}

void gf_WalkStepsNearClip(const GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, S64 reach, S64* first,
                          S64* last)
{
    const S64 dx = (S64)x2 - x1, dy = (S64)r2 - r1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const S64 major = std::max(std::llabs(dx), std::llabs(dy)), minor = std::min(std::llabs(dx), std::llabs(dy));
    *first = 1, *last = 0;
    if (gf_bClipEmpty(gc)) return;
    const S64 cl = gc->cliporig.px - reach, cr = gc->cliplim.px + reach;
    const S64 ct = gc->cliporig.py - reach, cb = gc->cliplim.py + reach;
    const S64 M = xMajor ? x1 : r1, m = xMajor ? r1 : x1, dM = xMajor ? dx : dy, dm = xMajor ? dy : dx;
    const S64 lo = xMajor ? cl : ct, hi = xMajor ? cr : cb, mlo = xMajor ? ct : cl, mhi = xMajor ? cb : cr;
    S64 a = 0, b = major;
    // Along the major axis one pixel a step.
    a = std::max(a, dM >= 0 ? lo - M : M - hi);
    b = std::min(b, dM >= 0 ? hi - M : M - lo);
    if (minor == 0)
    {
        if (m < mlo || m > mhi) return;
    }
    else
    {
        // Minor steps kLo .. kHi taken keep the pixel in [mlo, mhi]; k(i) >= kLo from
        // i = ceil((2 major kLo - major) / 2 minor), k(i) <= kHi before ceil of the same at kHi + 1.
        const S64 kLo = dm > 0 ? mlo - m : m - mhi, kHi = dm > 0 ? mhi - m : m - mlo;
        a = std::max(a, prvFloorDiv((__int128)2 * major * kLo - major, (__int128)2 * minor) - 1);
        b = std::min(b, prvFloorDiv((__int128)2 * major * (kHi + 1) - major, (__int128)2 * minor) + 1);
    }
    *first = a, *last = b;
}

// Bresenham from (x1, r1) toward (x2, r2) along the major axis: the start when drawStart,
// every position before the end, never the end. plot(x, row, sx, sy) gets the step that
// led there (the direction of travel at the start). Only steps from .. to are walked.
template <class PLOT>
static void prvWalk(SINT x1, SINT r1, SINT x2, SINT r2, bool drawStart, PLOT plot, S64 from = 0,
                    S64 to = INT64_MAX)
{
    const S64 dx = (S64)x2 - x1, dy = (S64)r2 - r1;
    const SINT sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const S64 ax = std::llabs(dx), ay = std::llabs(dy);
    const bool xMajor = ax >= ay;
    const S64 major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    SINT x = x1, r = r1;
    if (drawStart && from <= 0) plot(x, r, sx, sy);
    S64 d = 2 * minor - major;
    if (from > 1)
    {
        // Straight to the step before from.
        const S64 k = gf_WalkMinorSteps(major, minor, from - 1);
        x = (SINT)(x1 + sx * (xMajor ? from - 1 : k));
        r = (SINT)(r1 + sy * (xMajor ? k : from - 1));
        d = (S64)((__int128)2 * minor * from - major - (__int128)2 * major * k);
    }
    for (S64 i = std::max<S64>(from, 1); i < major && i <= to; ++i)
    {
        SINT stx = 0, sty = 0;
        if (d >= 0)
        {
            (xMajor ? sty : stx) = xMajor ? sy : sx;
            d += 2 * (minor - major);
        }
        else
            d += 2 * minor;
        (xMajor ? stx : sty) = xMajor ? sx : sy;
        x += stx, r += sty;
        plot(x, r, stx, sty);
    }
}

static bool prvShort(SINT x1, SINT r1, SINT x2, SINT r2)
{
    return std::llabs((S64)x2 - x1) <= 1 && std::llabs((S64)r2 - r1) <= 1;
}

// ---- Clipping ----

enum
{
    OUT_TOP = 1,
    OUT_BOTTOM = 2,
    OUT_LEFT = 4,
    OUT_RIGHT = 8
};

static int prvOutcode(const GR_CONTEXT* gc, SINT x, SINT r)
{
    int c = 0;
    if (r < gc->cliporig.py)
        c |= OUT_TOP;
    else if (r > gc->cliplim.py)
        c |= OUT_BOTTOM;
    if (x < gc->cliporig.px)
        c |= OUT_LEFT;
    else if (x > gc->cliplim.px)
        c |= OUT_RIGHT;
    return c;
}

static SINT prvClamp(SINT v, SINT lo, SINT hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Crossings of the segment with the clip border, in the order top, bottom, left, right;
// only those on the segment and within the border's span count. Returns how many (at most 2).
static int prvCrossings(const GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, PIXELPOS out[2])
{
    const DOUBLE dx = (DOUBLE)x2 - x1, dy = (DOUBLE)r2 - r1;
    const SINT L = gc->cliporig.px, T = gc->cliporig.py, R = gc->cliplim.px, B = gc->cliplim.py;
    const SINT rlo = std::min(r1, r2), rhi = std::max(r1, r2), xlo = std::min(x1, x2), xhi = std::max(x1, x2);
    int n = 0;
    for (int side = 0; side < 4 && n < 2; ++side)
    {
        PIXELPOS p;
        if (side < 2)
        {
            const SINT row = side == 0 ? T : B;
            if (dy == 0 || row < rlo || row > rhi) continue;
            const DOUBLE x = x1 + dx / dy * ((DOUBLE)row - r1);
            if (x < L || x >= (DOUBLE)R + 1) continue;
            p = {(SINT)std::trunc(x), row};
        }
        else
        {
            const SINT col = side == 2 ? L : R;
            if (dx == 0 || col < xlo || col > xhi) continue;
            const DOUBLE r = r1 + dy / dx * ((DOUBLE)col - x1);
            if (r < T || r >= (DOUBLE)B + 1) continue;
            p = {col, (SINT)std::trunc(r)};
        }
        if (p.px < L || p.px > R || p.py < T || p.py > B) continue;
        out[n++] = p;
    }
    return n;
}

ERRORCODE gf_ClipLine(GR_CONTEXT* gc, SINT* x1, SINT* r1, SINT* x2, SINT* r2, BOOL* clipped, BOOL* startMoved)
{
    *clipped = *startMoved = FALSE;
    const int c1 = prvOutcode(gc, *x1, *r1), c2 = prvOutcode(gc, *x2, *r2);
    if ((c1 | c2) == 0) return GR_SUCCESS;
    if ((c1 & c2) || gf_bClipEmpty(gc)) return GR_WARN_CLIPPED;
    const SINT L = gc->cliporig.px, T = gc->cliporig.py, R = gc->cliplim.px, B = gc->cliplim.py;
    if (*x1 == *x2 || *r1 == *r2)
    {
        // Along one axis: clamp to the border directly.
        const bool vertical = *x1 == *x2;
        SINT* s = vertical ? r1 : x1;
        SINT* e = vertical ? r2 : x2;
        const SINT lo = vertical ? T : L, hi = vertical ? B : R;
        if (c1 && !c2)
        {
            // From the pixel next to the given end toward the border, which is drawn as the end.
            const SINT step = *s < *e ? -1 : 1;
            const SINT ns = *e + step;
            if (ns < lo || ns > hi) return GR_WARN_CLIPPED; // nothing before the given end is visible
            *e = prvClamp(*s, lo, hi);
            *s = ns;
        }
        else if (!c1 && c2)
            *e = prvClamp(*e, lo, hi);
        else
        {
            *s = prvClamp(*s, lo, hi);
            *e = prvClamp(*e, lo, hi);
        }
        *clipped = TRUE;
        return GR_SUCCESS;
    }
    PIXELPOS cr[2];
    const int n = prvCrossings(gc, *x1, *r1, *x2, *r2, cr);
    if (!c1)
    {
        if (n < 1) return GR_WARN_CLIPPED;
        *x2 = cr[0].px, *r2 = cr[0].py;
        *clipped = TRUE;
    }
    else if (!c2)
    {
        if (n < 1) return GR_WARN_CLIPPED;
        // Turned round: from the given end (not drawn) to the start's crossing (drawn).
        *x1 = *x2, *r1 = *r2;
        *x2 = cr[0].px, *r2 = cr[0].py;
        *clipped = *startMoved = TRUE;
    }
    else
    {
        if (n < 2) return GR_WARN_CLIPPED;
        *x1 = cr[0].px, *r1 = cr[0].py;
        *x2 = cr[1].px, *r2 = cr[1].py;
        *clipped = TRUE;
    }
    return GR_SUCCESS;
}

// ---- Solid, patterned and brush lines ----

ERRORCODE gf_DrawSolidLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT clip)
{
    gc->cp = {x2, r2};
    if (prvShort(x1, r1, x2, r2))
    {
        if (!gf_bInClip(gc, x1, r1)) return GR_WARN_CLIPPED;
        gf_PutPixel(gc, x1, r1);
        return GR_SUCCESS;
    }
    BOOL clipped = FALSE, moved = FALSE;
    const ERRORCODE e = clip ? gf_ClipLine(gc, &x1, &r1, &x2, &r2, &clipped, &moved) : GR_SUCCESS;
    if (e != GR_SUCCESS) return e;
    if (!moved && x1 == x2)
        gf_VertLine(gc, x1, r1, r2 - r1);
    else if (!moved && r1 == r2)
        gf_HorLine(gc, x1, r1, x2 - x1);
    else
        prvWalk(x1, r1, x2, r2, !moved, [gc](SINT x, SINT r, SINT, SINT) { gf_PutPixel(gc, x, r); });
    if (clipped) gf_PutPixel(gc, x2, r2);
    return GR_SUCCESS;
}

ERRORCODE gf_DrawPttrnLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT clip)
{
    const PATTERNATTRIB& p = gc->ptrnattrib;
    if (p.status && p.type == 0 && p.index == GR_PATTERN_WAVE_LINE)
        return gf_DrawUndulatedLine(gc, x1, r1, x2, r2);
    if (p.status && p.type == 0 && p.index == GR_PATTERN_CROSS_LINE)
        return gf_DrawCrossLine(gc, x1, r1, x2, r2, 1);
    gc->cp = {x2, r2};
    if (prvShort(x1, r1, x2, r2))
    {
        if (!gf_CheckPattern(gc) || !gf_bInClip(gc, x1, r1)) return GR_WARN_CLIPPED;
        gf_PutPixel(gc, x1, r1);
        return GR_SUCCESS;
    }
    BOOL clipped = FALSE, moved = FALSE;
    const ERRORCODE e = clip ? gf_ClipLine(gc, &x1, &r1, &x2, &r2, &clipped, &moved) : GR_SUCCESS;
    if (e != GR_SUCCESS) return e;
    prvWalk(x1, r1, x2, r2, !moved,
            [gc](SINT x, SINT r, SINT, SINT)
            {
                if (gf_CheckPattern(gc)) gf_PutPixel(gc, x, r);
            });
    if (clipped) gf_PutPixel(gc, x2, r2);
    return GR_SUCCESS;
}

// Writes one brush pixel when it is in the clip area; counts what was written.
static void prvBrushDot(GR_CONTEXT* gc, SINT x, SINT r, SINT* drawn)
{
    if (!gf_bInClip(gc, x, r)) return;
    gf_PutPixel(gc, x, r);
    ++*drawn;
}

static void prvBrushRow(GR_CONTEXT* gc, SINT row, SINT a, SINT b, SINT* drawn)
{
    for (SINT x = a; x <= b; ++x)
        prvBrushDot(gc, x, row, drawn);
}

static void prvBrushCol(GR_CONTEXT* gc, SINT col, SINT a, SINT b, SINT* drawn)
{
    for (SINT r = a; r <= b; ++r)
        prvBrushDot(gc, col, r, drawn);
}

// The brush at (x, row) after the step (sx, sy): the whole square at the pen, elsewhere only
// the pixels entering the square.
static SINT prvBrush(GR_CONTEXT* gc, SINT x, SINT row, SINT sx, SINT sy)
{
    const SINT r = gc->PixelSize - 1;
    SINT drawn = 0;
    if (x == gc->cp.px && row == gc->cp.py)
    {
        for (SINT k = row - r; k <= row + r; ++k)
            prvBrushRow(gc, k, x - r, x + r, &drawn);
    }
    else if (sx && sy)
    {
        // The new column whole, and the new row without the corner the column holds.
        prvBrushCol(gc, x + sx * r, row - r, row + r, &drawn);
        if (sx > 0)
            prvBrushRow(gc, row + sy * r, x - r, x + r - 1, &drawn);
        else
            prvBrushRow(gc, row + sy * r, x - r + 1, x + r, &drawn);
    }
    else if (sx)
        prvBrushCol(gc, x + sx * r, row - r, row + r, &drawn);
    else if (sy)
        prvBrushRow(gc, row + sy * r, x - r, x + r, &drawn);
    return drawn;
}

void gf_PutBrushPixel(GR_CONTEXT* gc, SINT x, SINT row, SINT sx, SINT sy)
{
    (void)prvBrush(gc, x, row, sx, sy);
}

ERRORCODE gf_DrawBrushLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2)
{
    if (x1 == x2 && r1 == r2) return GR_SUCCESS;
    gc->cp = {x1, r1};
    SINT drawn = 0;
    // Squares that miss the clip draw nothing, and a damaged chart's line can be billions long.
    S64 first, last;
    gf_WalkStepsNearClip(gc, x1, r1, x2, r2, gc->PixelSize - 1, &first, &last);
    if (first <= last)
        prvWalk(
            x1, r1, x2, r2, true,
            [gc, &drawn](SINT x, SINT r, SINT sx, SINT sy) { drawn += prvBrush(gc, x, r, sx, sy); }, first, last);
    gc->cp = {x2, r2};
    return drawn ? GR_SUCCESS : GR_WARN_CLIPPED;
}

static bool prvBrushActive(const GR_CONTEXT* gc)
{
    return gc->DrTool == BRUSH && gc->PixelSize > 1;
}

ERRORCODE gf_DrawAbsLine(GR_CONTEXT* gc, SINT x, SINT row)
{
    const SINT x1 = gc->cp.px, r1 = gc->cp.py;
    if (gc->ptrnattrib.status) return gf_DrawPttrnLine(gc, x1, r1, x, row, 1);
    if (prvBrushActive(gc)) return gf_DrawBrushLine(gc, x1, r1, x, row);
    return gf_DrawSolidLine(gc, x1, r1, x, row, 1);
}

ERRORCODE gf_DrawRelLine(GR_CONTEXT* gc, SINT dx, SINT drow)
{
    return gf_DrawAbsLine(gc, gc->cp.px + dx, gc->cp.py + drow);
}

ERRORCODE gr_DrawAbsLine(GR_CONTEXT* gc, SINT x, SINT y)
{
    return gf_DrawAbsLine(gc, x, gc->pixdim.ph - 1 - y);
}

ERRORCODE gr_DrawRelLine(GR_CONTEXT* gc, SINT dx, SINT dy)
{
    return gf_DrawRelLine(gc, dx, -dy);
}

ERRORCODE gr_ClipAndDrawAbsLine(GR_CONTEXT* gc, SINT x, SINT y, SINT clip)
{
    const SINT x1 = gc->cp.px, r1 = gc->cp.py, row = gc->pixdim.ph - 1 - y;
    if (gc->ptrnattrib.status) return gf_DrawPttrnLine(gc, x1, r1, x, row, clip);
    if (prvBrushActive(gc)) return gf_DrawBrushLine(gc, x1, r1, x, row);
    return gf_DrawSolidLine(gc, x1, r1, x, row, clip);
}

ERRORCODE gr_SetPixel(GR_CONTEXT* gc, SINT x, SINT y)
{
    const SINT row = gc->pixdim.ph - 1 - y;
    gc->cp = {x, row};
    if (!gf_bInClip(gc, x, row)) return GR_WARN_CLIPPED;
    if (gc->ptrnattrib.status && !gf_CheckPattern(gc)) return GR_SUCCESS;
    if (prvBrushActive(gc))
        gf_PutBrushPixel(gc, x, row, 0, 0);
    else
        gf_PutPixel(gc, x, row);
    return GR_SUCCESS;
}

// ---- Fast line ----

ERRORCODE gr_SmartDrawLine(GR_CONTEXT* gc, SINT clip, SINT x1, SINT y1, SINT x2, SINT y2)
{
    const SINT H = gc->pixdim.ph;
    SINT r1 = H - 1 - y1, r2 = H - 1 - y2;
    if (clip == 1)
    {
        const SINT L = gc->cliporig.px, T = gc->cliporig.py, R = gc->cliplim.px, B = gc->cliplim.py;
        auto code = [&](SINT x, SINT r)
        { return (r > B ? 1 : 0) | (r < T ? 2 : 0) | (x > R ? 4 : 0) | (x < L ? 8 : 0); };
        // Truncation can leave a point a pixel outside; a few rounds always settle a line
        // that meets the area.
        for (int round = 0;; ++round)
        {
            const int c1 = code(x1, r1), c2 = code(x2, r2);
            if (!(c1 | c2)) break;
            if ((c1 & c2) || round >= 8) return GR_WARN_CLIPPED;
            const int c = c1 ? c1 : c2;
            const DOUBLE dx = (DOUBLE)x2 - x1, dr = (DOUBLE)r2 - r1;
            DOUBLE nx, nr;
            if (c & 1)
                nr = B, nx = x1 + dx * (B - (DOUBLE)r1) / dr;
            else if (c & 2)
                nr = T, nx = x1 + dx * (T - (DOUBLE)r1) / dr;
            else if (c & 4)
                nx = R, nr = r1 + dr * (R - (DOUBLE)x1) / dx;
            else
                nx = L, nr = r1 + dr * (L - (DOUBLE)x1) / dx;
            if (c == c1)
                x1 = (SINT)std::trunc(nx), r1 = (SINT)std::trunc(nr);
            else
                x2 = (SINT)std::trunc(nx), r2 = (SINT)std::trunc(nr);
        }
    }
    if (x1 == x2)
    {
        gf_VertLine(gc, x1, r1, r2 - r1);
        return GR_SUCCESS;
    }
    if (r1 == r2)
    {
        gf_HorLine(gc, x1, r1, x2 - x1);
        return GR_SUCCESS;
    }
    const S64 ax = std::llabs((S64)x2 - x1), ar = std::llabs((S64)r2 - r1);
    // x-major from the smaller x, row-major from the smaller row downward.
    if ((ax >= ar && x1 > x2) || (ax < ar && r1 > r2)) std::swap(x1, x2), std::swap(r1, r2);
    U32* w = prvWord(gc, x1, r1);
    SINT shift = (x1 & 1) * 16, x = x1;
    const SINT rowsize = gc->scrdim.rowsize;
    const SINT sx = x2 > x1 ? 1 : -1, sr = r2 > r1 ? 1 : -1;
    const S64 major = std::max(ax, ar), minor = std::min(ax, ar);
    // One pixel step along x: the other half of the word, or the next word.
    auto stepX = [&]()
    {
        if (sx > 0)
        {
            if (shift) ++w;
            shift ^= 16;
        }
        else
        {
            if (!shift) --w;
            shift ^= 16;
        }
        x += sx;
    };
    S64 d = 2 * minor - major;
    for (S64 i = 0; i < major; ++i)
    {
        gf_SetBit((SINT*)w, shift, gc->colour, gc->mode);
        if (d >= 0)
        {
            if (ax >= ar)
                w += sr * rowsize;
            else
                stepX();
            d += 2 * (minor - major);
        }
        else
            d += 2 * minor;
        if (ax >= ar)
            stepX();
        else
            w += sr * rowsize;
    }
    (void)x;
    return GR_SUCCESS;
}

// ---- Cross line ----

ERRORCODE gf_DrawCrossLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT gap)
{
    (void)gr_SetPatternStatus(gc, FALSE);
    const S64 dx = (S64)x2 - x1, dr = (S64)r2 - r1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dr);
    const S64 major = xMajor ? std::llabs(dx) : std::llabs(dr);
    const SINT smj = (xMajor ? dx : dr) >= 0 ? 1 : -1;
    const S64 minorDiff = xMajor ? dr : dx;
    const S64 step = major ? minorDiff * 65536 / major : 0; // minor change per major step, 16.16
    const SINT M0 = xMajor ? x1 : r1;
    const S64 m0 = (S64)(xMajor ? r1 : x1) * 65536 + 32768;
    bool outside = false;
    auto dot = [&](SINT M, SINT m)
    {
        const SINT x = xMajor ? M : m, r = xMajor ? m : M;
        if (!gf_bInClip(gc, x, r))
        {
            outside = true;
            return;
        }
        gf_PutPixel(gc, x, r);
    };
    // Only the steps within reach of the clip are walked: a corrupt chart's line can be billions
    // of pixels long. Every step left out draws outside the clip, as do all three-step runs.
    S64 first = 0, last = major;
    if (gf_bClipEmpty(gc))
        first = 1, last = 0;
    else
    {
        const S64 reach = 2; // the cross bars' offsets from the line
        const S64 lo = (xMajor ? gc->cliporig.px : gc->cliporig.py) - reach;
        const S64 hi = (xMajor ? gc->cliplim.px : gc->cliplim.py) + reach;
        const S64 mlo = (xMajor ? gc->cliporig.py : gc->cliporig.px) - reach;
        const S64 mhi = (xMajor ? gc->cliplim.py : gc->cliplim.px) + reach;
        first = std::max<S64>(first, smj > 0 ? lo - M0 : M0 - hi);
        last = std::min<S64>(last, smj > 0 ? hi - M0 : M0 - lo);
        // The minor coordinate floor((m0 + step i) / 65536) within [mlo, mhi], widened a step.
        const S64 vlo = mlo * 65536 - m0, vhi = (mhi + 1) * 65536 - 1 - m0;
        if (step == 0)
        {
            if (vlo > 0 || vhi < 0) first = 1, last = 0;
        }
        else
        {
            const S64 a = prvFloorDiv(step > 0 ? vlo : vhi, step), b = prvFloorDiv(step > 0 ? vhi : vlo, step);
            first = std::max(first, a - 1), last = std::min(last, b + 1);
        }
        if (first < 3) first = 0;
        if (major - last < 3) last = major;
    }
    if (first > 0 || last < major) outside = true;
    for (S64 i = first; i <= last; ++i)
    {
        const SINT M = M0 + (SINT)(smj * i);
        const S64 mf = m0 + step * i;
        const SINT m = (SINT)(mf >> 16);
        const S64 pos = i % 7;
        if (pos == 0)
        {
            // Across the line: minor offset k, major offset against the minor advance.
            for (SINT k = -2; k <= 2; ++k)
                dot(M - (SINT)(k * step * smj / 65536), m + k);
        }
        else if (!(gap && (pos == 3 || pos == 4)))
            dot(M, m);
    }
    (void)gr_SetPatternStatus(gc, TRUE);
    return outside ? GR_WARN_CLIPPED : GR_SUCCESS;
}
