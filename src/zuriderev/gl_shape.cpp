// Rectangles, arcs on the 200-step tables, the undulated line and 4-bit bitmaps.
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

const DOUBLE gl_cos[200] = {
#define GL_ARC_STEP(c, s) c,
#include "zuriderev/gl_arc.def"
#undef GL_ARC_STEP
};
const DOUBLE gl_sin[200] = {
#define GL_ARC_STEP(c, s) s,
#include "zuriderev/gl_arc.def"
#undef GL_ARC_STEP
};

// ---- Rectangles ----

void gf_DrawRectangle(GR_CONTEXT* gc, SINT x, SINT row, SINT wm1, SINT hm1)
{
    for (SINT r = row; r <= row + hm1; ++r)
        gf_HorLine(gc, x, r, wm1 + 1);
}

ERRORCODE gr_DrawRectangle(GR_CONTEXT* gc, SINT x, SINT y, SINT w, SINT h)
{
    if (w == 0 || h == 0) return GR_SUCCESS;
    const S64 H = gc->pixdim.ph;
    const S64 xa = x, xb = (S64)x + w + (w > 0 ? -1 : 1);
    const S64 ra = H - 1 - y - h + (h > 0 ? 1 : -1), rb = H - 1 - y;
    S64 l = std::min(xa, xb), r = std::max(xa, xb), t = std::min(ra, rb), b = std::max(ra, rb);
    if (gf_bClipEmpty(gc) || r < gc->cliporig.px || l > gc->cliplim.px || b < gc->cliporig.py ||
        t > gc->cliplim.py)
        return GR_WARN_CLIPPED;
    l = std::max<S64>(l, gc->cliporig.px), r = std::min<S64>(r, gc->cliplim.px);
    t = std::max<S64>(t, gc->cliporig.py), b = std::min<S64>(b, gc->cliplim.py);
    gf_DrawRectangle(gc, (SINT)l, (SINT)t, (SINT)(r - l), (SINT)(b - t));
    return GR_SUCCESS;
}

// ---- Arcs ----

static SINT prvArcIndex(DOUBLE angle, DOUBLE offset)
{
    const DOUBLE K = 31.830989161357202; // 200 steps a turn
    const DOUBLE n = angle < 0 ? 1 : 0;
    const DOUBLE t = std::trunc(angle * K + offset - n);
    // Beyond any sensible angle the step is meaningless; keep the cast defined.
    if (!(std::fabs(t) < 2e9)) return 0;
    SINT i = (SINT)((S64)t % 200);
    return i < 0 ? i + 200 : i;
}

ERRORCODE gr_DrawArc(GR_CONTEXT* gc, SINT dx, SINT dy, DOUBLE start, DOUBLE end, SINT r)
{
    if (r < 1) return GR_SUCCESS;
    gf_ResetPattern(gc);
    const SINT s = prvArcIndex(start, 0.5), e = prvArcIndex(end, 1.5);
    const SINT cx = gc->cp.px + dx, crow = gc->cp.py - dy;
    auto point = [&](SINT i) {
        return PIXELPOS{cx + (SINT)std::lround(gl_cos[i] * r), crow - (SINT)std::lround(gl_sin[i] * r)};
    };
    PIXELPOS prev = point(s);
    ERRORCODE result = GR_SUCCESS;
    for (SINT i = (s + 1) % 200; i != e; i = (i + 1) % 200)
    {
        const PIXELPOS p = point(i);
        gc->cp = prev;
        result = gf_DrawAbsLine(gc, p.px, p.py);
        if (GP_bIsError(result)) return result;
        prev = p;
    }
    gc->cp = prev;
    if (!gf_bInClip(gc, prev.px, prev.py)) return GR_WARN_CLIPPED;
    gf_PutPixel(gc, prev.px, prev.py);
    return result;
}

// ---- Undulated line ----

// Quarter-circle points of radius 2 and the direction quantisation of the wave.
static constexpr SINT s_aWaveX[4] = {0, 1, 2, 2}, s_aWaveY[4] = {2, 2, 1, 0};
static const SINT s_aS1[4] = {0, 1, 1, 2}, s_aS2[4] = {2, 2, 2, 1};

struct WAVE_RING
{
    PIXELPOS p[12];
};

// The 12 points of the circle, clockwise on the screen from the top, quadrant by quadrant
// from the table (points two quadrants share are taken once).
static constexpr WAVE_RING prvWaveRing()
{
    WAVE_RING r{};
    int n = 0;
    for (int i = 0; i < 4; ++i)
        r.p[n++] = {s_aWaveX[i], -s_aWaveY[i]};
    for (int i = 1; i < 4; ++i)
        r.p[n++] = {s_aWaveX[3 - i], s_aWaveY[3 - i]};
    for (int i = 1; i < 4; ++i)
        r.p[n++] = {-s_aWaveX[i], s_aWaveY[i]};
    for (int i = 1; i < 3; ++i)
        r.p[n++] = {-s_aWaveX[3 - i], -s_aWaveY[3 - i]};
    return r;
}
static constexpr WAVE_RING s_waveRing = prvWaveRing();

static void prvWaveDot(GR_CONTEXT* gc, SINT x, SINT r)
{
    if (gf_bInClip(gc, x, r)) gf_PutPixel(gc, x, r);
}

// The step from M toward P2 that puts the half-circle's centre: quantised to the ring.
static PIXELPOS gf_FindArc(SINT mx, SINT mr, SINT x2, SINT r2)
{
    // In 64 bits: the ends of a corrupt chart's line can be the whole coordinate range apart.
    const S64 dx = (S64)x2 - mx, dr = (S64)r2 - mr;
    const S64 ax = std::llabs(dx), ar = std::llabs(dr);
    const S64 big = std::max(ax, ar), small = std::min(ax, ar);
    const S64 k = big ? 3 * small / big : 0;
    PIXELPOS v = ax > ar ? PIXELPOS{s_aS2[k], s_aS1[k]} : PIXELPOS{s_aS1[k], s_aS2[k]};
    if (dx < 0) v.px = -v.px;
    if (dr < 0) v.py = -v.py;
    return v;
}

// Half of the ring about M + v, from M to M + 2v, turning one way or the other by side.
static void gf_DrawArc(GR_CONTEXT* gc, SINT mx, SINT mr, PIXELPOS v, SINT side)
{
    const SINT cx = mx + v.px, cr = mr + v.py;
    SINT i = 0;
    while (i < 12 && !(s_waveRing.p[i].px == -v.px && s_waveRing.p[i].py == -v.py))
        ++i;
    if (i == 12) return;
    const SINT step = side ? -1 : 1;
    for (SINT n = 0; n <= 6; ++n, i = (i + step + 12) % 12)
        prvWaveDot(gc, cx + s_waveRing.p[i].px, cr + s_waveRing.p[i].py);
}

namespace
{
// A half-circle's dots lie within this many pixels of its marker.
constexpr S64 WAVE_REACH = 4;
// Markers every 4 steps are found in closed form; otherwise the phase is walked, but from at
// most this many steps before the clip (a corrupt chart's lines can be billions long).
constexpr S64 WAVE_LEAD_IN = 1 << 16;

} // namespace

ERRORCODE gf_DrawUndulatedLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2)
{
    (void)gr_SetPatternStatus(gc, FALSE);
    ERRORCODE result = GR_SUCCESS;
    if (x1 == x2 && r1 == r2)
    {
        gc->cp = {x1, r1};
        if (!gf_bInClip(gc, x1, r1))
            result = GR_WARN_CLIPPED;
        else if (gc->DrTool == BRUSH && gc->PixelSize > 1)
            gf_PutBrushPixel(gc, x1, r1, 0, 0);
        else
            gf_PutPixel(gc, x1, r1);
        (void)gr_SetPatternStatus(gc, TRUE);
        return result;
    }
    const S64 adx = std::llabs((S64)x2 - x1), adr = std::llabs((S64)r2 - r1);
    const bool xMajor = adx >= adr;
    // From the end with the smaller major coordinate.
    const bool fromP1 = xMajor ? x1 <= x2 : r1 <= r2;
    const SINT ax = fromP1 ? x1 : x2, ar = fromP1 ? r1 : r2, bx = fromP1 ? x2 : x1, br = fromP1 ? r2 : r1;
    const bool byCount = adx == adr || (xMajor ? adr : adx) <= 20;
    const S64 major = std::max(adx, adr), minor = std::min(adx, adr);
    const SINT sx = bx > ax ? 1 : (bx < ax ? -1 : 0), sr = br > ar ? 1 : (br < ar ? -1 : 0);
    // Only markers within reach of the clip are drawn, and the walk ends past the last one.
    const S64 cl = gc->cliporig.px - WAVE_REACH, cr = gc->cliplim.px + WAVE_REACH;
    const S64 ct = gc->cliporig.py - WAVE_REACH, cb = gc->cliplim.py + WAVE_REACH;
    auto near = [&](SINT x, SINT r) { return x >= cl && x <= cr && r >= ct && r <= cb; };
    S64 first, last;
    gf_WalkStepsNearClip(gc, ax, ar, bx, br, WAVE_REACH, &first, &last);
    SINT side = 0;
    auto half = [&](SINT mx, SINT mr)
    {
        if (near(mx, mr)) gf_DrawArc(gc, mx, mr, gf_FindArc(mx, mr, x2, r2), side);
        side ^= 1;
    };
    if (fromP1) half(x1, r1);
    if (first > last)
    {
        (void)gr_SetPatternStatus(gc, TRUE);
        return result;
    }
    // The walk's state after i steps, in closed form.
    auto minorSteps = [&](S64 i) { return gf_WalkMinorSteps(major, minor, i); };
    auto at = [&](S64 i, SINT* x, SINT* r)
    {
        const S64 k = minorSteps(i);
        *x = (SINT)(ax + (S64)sx * (xMajor ? i : k));
        *r = (SINT)(ar + (S64)sr * (xMajor ? k : i));
    };
    // Markers fall every 4 steps when counted, and also by distance when every 4 steps move
    // across at least once and no 3 move across each time (1/4 <= slope <= 2/3).
    const bool everyFour = byCount || (4 * minor >= major && 3 * minor <= 2 * major);
    S64 from = 0; // steps already taken
    if (first > 1)
    {
        if (everyFour)
        {
            from = first - 1;
            side ^= (SINT)((from / 4) & 1);
        }
        else
            from = std::max<S64>(0, first - 1 - WAVE_LEAD_IN);
    }
    SINT x = ax, r = ar, px = ax, pr = ar;
    at(from, &x, &r);
    if (everyFour)
        at(from / 4 * 4, &px, &pr);
    else
        px = x, pr = r;
    S64 d = (S64)((__int128)2 * minor * (from + 1) - major - (__int128)2 * major * minorSteps(from));
    for (S64 i = from + 1; i <= last; ++i)
    {
        if (d >= 0)
        {
            (xMajor ? r : x) += xMajor ? sr : sx;
            d += 2 * (minor - major);
        }
        else
            d += 2 * minor;
        (xMajor ? x : r) += xMajor ? sx : sr;
        bool marker;
        if (byCount)
            marker = i % 4 == 0;
        else
            marker = (S64)(x - px) * (x - px) + (S64)(r - pr) * (r - pr) > 16;
        if (!marker) continue;
        px = x, pr = r;
        if (!(x == x2 && r == r2)) half(x, r);
    }
    (void)gr_SetPatternStatus(gc, TRUE);
    return result;
}

// ---- Bitmaps ----

// The selected table's bitmap n, or null when the slot holds no such bitmap.
static const UCHAR* prvBitmap(GR_CONTEXT* gc, BMAPTABLENDX n)
{
    const GR_BITMAPINFO& bi = BitmapInfo[gc->bmpattrib.type];
    if (!bi.ptr || n >= bi.count) return nullptr;
    gc->bmpattrib.index = n;
    gc->bmpattrib.ptr = bi.ptr + (size_t)n * (size_t)bi.bytes;
    return gc->bmpattrib.ptr;
}

static inline SINT prvNibble(const UCHAR* row, SINT j)
{
    return (j & 1) ? row[j >> 1] & 15 : row[j >> 1] >> 4;
}

// Writes bitmap value v at (x, row); false when outside the clip.
static bool prvBitmapDot(GR_CONTEXT* gc, SINT x, SINT row, SINT v)
{
    if (!gf_bInClip(gc, x, row)) return false;
    gc->colour = gl_pucPalette[v];
    gf_PutPixel(gc, x, row);
    return true;
}

// Every drawn pixel of bitmap n: place(j, i, v) for column j, row i (from the bottom) and
// value v, false when that fell outside the clip. The colour is restored, the pen stays.
template <class PLACE> static ERRORCODE prvEachBitmapPixel(GR_CONTEXT* gc, BMAPTABLENDX n, PLACE place)
{
    const UCHAR* p = prvBitmap(gc, n);
    if (!p) return GR_WARN_CLIPPED;
    const GR_BITMAPINFO& bi = BitmapInfo[gc->bmpattrib.type];
    const GL_COLOUR saved = gc->colour;
    ERRORCODE result = GR_SUCCESS;
    for (SINT i = 0; i < bi.ph; ++i)
    {
        const UCHAR* row = p + (size_t)i * (size_t)bi.rowbytes;
        for (SINT j = 0; j < bi.pw; ++j)
        {
            const SINT v = prvNibble(row, j);
            if (gc->transpflag && (GL_COLOUR)v == gc->bmpattrib.transpcolour) continue;
            if (!place(j, i, v)) result = GR_WARN_CLIPPED;
        }
    }
    gc->colour = saved;
    return result;
}

ERRORCODE gf_PrintFastBitmap(GR_CONTEXT* gc, BMAPTABLENDX n)
{
    const SINT X = gc->cp.px, Y = gc->cp.py;
    return prvEachBitmapPixel(
        gc, n, [gc, X, Y](SINT j, SINT i, SINT v) { return prvBitmapDot(gc, X + j, Y - i, v); });
}

ERRORCODE gf_PrintBitmap(GR_CONTEXT* gc, BMAPTABLENDX n)
{
    const SINT zx = gc->bmpattrib.zx, zy = gc->bmpattrib.zy, X = gc->cp.px, Y = gc->cp.py;
    // Screen steps of the bitmap's own right and up.
    static const PIXELPOS s_aRight[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const PIXELPOS s_aUp[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const SINT dir = gc->bmpattrib.bmpdir & 3;
    const PIXELPOS rt = s_aRight[dir], up = s_aUp[dir];
    return prvEachBitmapPixel(gc, n,
                              [&](SINT j, SINT i, SINT v)
                              {
                                  bool inside = true;
                                  for (SINT m = 0; m < zy; ++m)
                                      for (SINT k = 0; k < zx; ++k)
                                      {
                                          const SINT a = j * zx + k, b = i * zy + m;
                                          inside &= prvBitmapDot(gc, X + a * rt.px + b * up.px,
                                                                 Y + a * rt.py + b * up.py, v);
                                      }
                                  return inside;
                              });
}

ERRORCODE gr_PrintBitmapWithType(GR_CONTEXT* gc, BMAPTYPE slot, BMAPTABLENDX n)
{
    gc->bmpattrib.type = slot;
    gc->bmpattrib.index = 0;
    const BITMAPATTRIB& b = gc->bmpattrib;
    if (b.bmpdir == 0 && b.zx == 1 && b.zy == 1) return gf_PrintFastBitmap(gc, n);
    return gf_PrintBitmap(gc, n);
}
