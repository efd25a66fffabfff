// Bitmap-font text of the chart kit.
//
// Glyph table (little-endian): 256 32-bit offsets from the table start, entry i for code
// (FirstChar + i) mod 256; the word 0xFFFFFFFF; glyph blocks of BlockSize bytes: the advance
// width, then PixHeight rows of RowSize bytes, bottom row first, the least significant bit of
// a row's first byte its leftmost pixel. Codes may share a block; the first block is blank.
//
// The pen is the lower-left pixel of the character cell (the lowest descender row).
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct GLYPH
{
    const UCHAR* rows; // bottom row first
    SINT w;            // min(advance, PixWidth)
    SINT advance;      // the advance byte
};
} // namespace

static GLYPH prvGlyph(const FONT* f, UCHAR code)
{
    const UCHAR* e = f->TablePtr + 4 * ((code - f->FirstChar) & 0xFF);
    const UINT32 off = (UINT32)e[0] | (UINT32)e[1] << 8 | (UINT32)e[2] << 16 | (UINT32)e[3] << 24;
    const UCHAR* block = f->TablePtr + off;
    return {block + 1, std::min<SINT>(block[0], f->PixWidth), block[0]};
}

static inline bool prvBit(const FONT* f, const GLYPH& g, SINT i, SINT j)
{
    return (g.rows[(size_t)j * f->RowSize + (i >> 3)] >> (i & 7)) & 1;
}

// One glyph pixel at (x, row): the colour for a 1 bit, palette entry 0 for a 0 bit unless
// transparent; false when outside the clip.
static bool prvGlyphDot(GR_CONTEXT* gc, SINT x, SINT row, bool on, GL_COLOUR fg)
{
    if (!on && gc->transpflag) return true;
    if (!gf_bInClip(gc, x, row)) return false;
    gc->colour = on ? fg : gl_pucPalette[0];
    gf_PutPixel(gc, x, row);
    return true;
}

// Columns from..to (inclusive) of the 64 from base, as bits.
static inline uint64_t prvColumns(SINT from, SINT to, SINT base)
{
    from = std::max(from - base, (SINT)0);
    to = std::min(to - base, (SINT)63);
    return from > to ? 0 : (~0ull >> (63 - to)) & (~0ull << from);
}

// The 64 columns of a glyph row from base (a multiple of 64), the leftmost in bit 0.
static inline uint64_t prvRowWord(const UCHAR* row, SINT rowSize, SINT base)
{
    const SINT byte = base >> 3, n = std::min<SINT>(rowSize - byte, 8);
    const UCHAR* r = row + byte;
    // The kit's fonts are at most 16 pixels wide: one or two bytes a row, without a loop.
    if (n == 2) return (uint64_t)r[0] | (uint64_t)r[1] << 8;
    if (n == 1) return r[0];
    uint64_t w = 0;
    for (SINT k = 0; k < n; ++k)
        w |= (uint64_t)r[k] << (8 * k);
    return w;
}

// The glyph's cell is clipped once; each row is then drawn from its bits, 64 columns at a
// time, without a test for each pixel.
ERRORCODE gf_PrintFastChar(GR_CONTEXT* gc, UCHAR code)
{
    const FONT* f = gc->fntattrib.Fptr;
    if (!f) return GR_ERR_FONT_SLOT;
    const GLYPH g = prvGlyph(f, code);
    const GL_COLOUR fg = gc->colour, bg = gl_pucPalette[0];
    const bool transparent = gc->transpflag != 0;
    const bool replace = gc->mode == GR_MODE_REPLACE;
    const SINT X = gc->cp.px, Y = gc->cp.py;
    // Glyph columns a..b and rows j0..j1 (row Y - j) lie in the clip.
    const SINT a = std::max(gc->cliporig.px - X, (SINT)0), b = std::min(gc->cliplim.px - X, g.w - 1);
    const SINT j0 = std::max(Y - gc->cliplim.py, (SINT)0), j1 = std::min(Y - gc->cliporig.py, f->PixHeight - 1);
    ERRORCODE result = GR_SUCCESS;
    for (SINT base = 0; base < g.w; base += 64)
    {
        const uint64_t cell = prvColumns(0, g.w - 1, base), cols = prvColumns(a, b, base);
        for (SINT j = 0; j < f->PixHeight; ++j)
        {
            const SINT row = Y - j;
            const uint64_t in = j >= j0 && j <= j1 ? cols : 0;
            const uint64_t on = prvRowWord(g.rows + (size_t)j * f->RowSize, f->RowSize, base) & cell;
            // A pixel the clip kept out: a 1 bit, or any of the cell when opaque.
            if ((transparent ? on : cell) & ~in) result = GR_WARN_CLIPPED;
            uint64_t m = transparent ? on & in : in;
            if (!m) continue;
            if (replace)
            {
                // A replacing pixel's half of its buffer word set in place: no call and no
                // branch a pixel, where the checked build traced each one's tests.
                U32* const line = (U32*)gc->vsptr + (size_t)row * (size_t)gc->scrdim.rowsize;
                const U32 f16 = fg & 0xFFFFu, d16 = (fg ^ bg) & 0xFFFFu;
                for (; m; m &= m - 1)
                {
                    const int i = __builtin_ctzll(m);
                    const SINT x = X + base + i;
                    const U32 c = f16 ^ (d16 & ((U32)((on >> i) & 1) - 1u));
                    const unsigned shift = (unsigned)(x & 1) * 16;
                    U32& w = line[x >> 1];
                    w = (w & ~(0xFFFFu << shift)) | (c << shift);
                }
                continue;
            }
            for (; m; m &= m - 1)
            {
                const int i = __builtin_ctzll(m);
                gc->colour = (on >> i) & 1 ? fg : bg;
                gf_PutPixel(gc, X + base + i, row);
            }
        }
    }
    gc->colour = fg;
    gc->cp.px += g.w;
    return result;
}

void gf_ComputeNewCurPosInHorMode(SINT degrees, SINT glyphWidth, SINT cellHeight, SINT zx, SINT zy, SINT* dx,
                                  SINT* dy)
{
    const DOUBLE a = degrees, G = (DOUBLE)glyphWidth * zx, H = (DOUBLE)cellHeight * zy;
    const DOUBLE toRad = 0.017453292519944003, toDeg = 57.29577951308;
    auto R = [](DOUBLE v) { return (SINT)std::trunc(v + 0.5); };
    auto tanDeg = [&](DOUBLE d) { return std::tan(d * toRad); };
    const DOUBLE t = tanDeg(a);
    const DOUBLE diagHG = G > 0 ? std::atan(H / G) * toDeg : 90,
                 diagGH = H > 0 ? std::atan(G / H) * toDeg : 90;
    if (a >= 0 && a < 90)
    {
        if (a >= diagHG)
            *dy = (SINT)H, *dx = R(H / t);
        else
            *dx = (SINT)G, *dy = R(G * t);
    }
    else if (a == 90)
        *dx = 0, *dy = (SINT)H;
    else if (a > 90 && a < 180)
    {
        if (a < 90 + diagGH)
            *dy = (SINT)H, *dx = -R(tanDeg(a - 90) * H);
        else
            *dx = -(SINT)G, *dy = R(-G * tanDeg(a - 180));
    }
    else if (a >= 180 && a < 270)
    {
        if (a >= 180 + diagHG)
            *dy = -(SINT)H, *dx = -R(H / t);
        else
            *dx = -(SINT)G, *dy = -R(G * t);
    }
    else if (a == 270)
        *dx = 0, *dy = -(SINT)H;
    else
    {
        if (a < 270 + diagGH)
            *dy = -(SINT)H, *dx = R(tanDeg(90 - a) * -H);
        else
            *dx = (SINT)G, *dy = -R(tanDeg(180 - a) * G);
    }
}

ERRORCODE gf_PrintChar(GR_CONTEXT* gc, UCHAR code)
{
    const FONT* f = gc->fntattrib.Fptr;
    if (!f) return GR_ERR_FONT_SLOT;
    const GLYPH g = prvGlyph(f, code);
    const SINT zx = gc->fntattrib.zx, zy = gc->fntattrib.zy, dir = gc->fntattrib.fntdir;
    const GL_COLOUR fg = gc->colour;
    const SINT X = gc->cp.px, Y = gc->cp.py;
    const SINT s = dir == 2 ? -1 : 1;
    ERRORCODE result = GR_SUCCESS;
    for (SINT j = 0; j < f->PixHeight; ++j)
        for (SINT i = 0; i < g.w; ++i)
        {
            const bool on = prvBit(f, g, i, j);
            for (SINT k = 0; k < zy; ++k)
                for (SINT n = 0; n < zx; ++n)
                {
                    SINT x, row;
                    if (dir == 2 || dir == 3)
                        x = X + s * (j * zy + k), row = Y + s * (i * zx + n);
                    else
                        x = X + i * zx + n, row = Y - j * zy - k;
                    if (!prvGlyphDot(gc, x, row, on, fg)) result = GR_WARN_CLIPPED;
                }
        }
    gc->colour = fg;
    SINT dx = 0, dy = 0;
    if (dir == 1)
        dy = -(zy * f->PixHeight);
    else if (dir == 2)
        dy = zx * g.w;
    else if (dir == 3)
        dy = -(zx * g.w);
    else if (gc->PrintDir == 0)
        dx = zx * g.w;
    else
        gf_ComputeNewCurPosInHorMode(gc->PrintDir, g.w, f->PixHeight, zx, zy, &dx, &dy);
    gc->cp.px += dx;
    gc->cp.py -= dy;
    return result;
}

ERRORCODE gr_PrintString(GR_CONTEXT* gc, const char* s)
{
    const FONTATTRIB& fa = gc->fntattrib;
    const SINT n = (SINT)std::strlen(s);
    ERRORCODE result = GR_SUCCESS;
    const bool fast = fa.fntdir == 0 && fa.zx == 1 && fa.zy == 1 && gc->PrintDir == 0;
    // A pen stepping leftward prints from the last character, so the text still reads left to right.
    const bool backward = !fast && fa.fntdir == 0 && gc->PrintDir >= 90 && gc->PrintDir <= 269;
    for (SINT k = 0; k < n; ++k)
    {
        const UCHAR code = (UCHAR)s[backward ? n - 1 - k : k];
        result = fast ? gf_PrintFastChar(gc, code) : gf_PrintChar(gc, code);
        if (GP_bIsError(result)) return result;
    }
    return result;
}

// Sum of zx x advance over the codes from s (count of them, or to the NUL when count < 0).
static SINT prvWidth(const FONT* f, SINT zx, const UCHAR* s, SINT count)
{
    SINT w = 0;
    for (SINT i = 0; count < 0 ? s[i] != 0 : i < count; ++i)
        w += zx * prvGlyph(f, s[i]).advance;
    return w;
}

ERRORCODE gr_StringPixelDim(GR_CONTEXT* gc, const char* s, PIXELDIM* out)
{
    const FONT* f = gc->fntattrib.Fptr;
    if (gc->fntattrib.fntdir != 0 || gc->PrintDir != 0) return GR_ERR_DIRECTION;
    if (!f) return GR_ERR_FONT_SLOT;
    out->pw = prvWidth(f, gc->fntattrib.zx, (const UCHAR*)s, -1);
    out->ph = gc->fntattrib.zy * f->PixHeight;
    return GR_SUCCESS;
}

SINT gf_GetPStrLen(GR_CONTEXT* gc, const FONT* font, const char* s, char mode)
{
    const UCHAR* u = (const UCHAR*)s;
    if (!font) return -1;
    if (mode == 's' || mode == 'S') return prvWidth(font, gc->fntattrib.zx, u, -1);
    if (mode == 'l' || mode == 'L') return prvWidth(font, gc->fntattrib.zx, u + 1, u[0]);
    return -1;
}

SINT gr_GetPStrLen(GR_CONTEXT* gc, const char* s, char mode)
{
    return gf_GetPStrLen(gc, gc->fntattrib.Fptr, s, mode);
}
