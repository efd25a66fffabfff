// Single pixels.
#include "graphics/g_pixel.h"
#include <algorithm>
#include <cstring>

void G_PIXEL_vPut(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color)
{
    if (G_PIXEL_bInClip(pDest, nX, nY)) *G_PIXEL_pcolLogical(pDest, nX, nY) = color;
}

void G_PIXEL_vPutAlpha(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color, U8 u8Alpha)
{
    // The clip test comes first because the pixel is read as well as written.
    if (!G_PIXEL_bInClip(pDest, nX, nY)) return;
    COLOR* p = G_PIXEL_pcolLogical(pDest, nX, nY);
    *p = G_PIXEL_colorBlend(color, *p, u8Alpha);
}

// There is no clip test here, so the caller must pass coordinates inside the buffer.
void G_PIXEL_vPutDirect(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color)
{
    *G_PIXEL_pcolPhysical(pDest, nX, nY) = color;
}

COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP* pSrc, const PIXEL nX, const PIXEL nY)
{
    return *G_PIXEL_pcolPhysical(pSrc, nX, nY);
}

// The alpha weights the existing pixel and 256 - alpha the new colour, so larger values show less
// of the colour. Nothing is clipped, and n of zero or less writes nothing.
void G_PIXEL_vBlendSpan(COLOR* p, PIXEL n, COLOR color, U8 u8Alpha)
{
    if (u8Alpha == 0)
    {
        std::fill(p, p + std::max<PIXEL>(n, 0), color);
        return;
    }
    // At most 31 x 255 + 31 x 255 (63 for green) before the shift.
    const U16 a = u8Alpha, s = (U16)(256 - a);
    // The colour's share is the same for the whole span and is computed once. Red 31 over red 0 at
    // alpha 128 gives 31 x 128 >> 8 = 15.
    const U16 r = (U16)((color >> 11) * s), g = (U16)(((color >> 5) & 0x3F) * s),
              b = (U16)((color & 0x1F) * s);
    // Eight pixels at a time in the lanes of one vector, each lane as the scalar below: every
    // sum fits 16 bits.
    typedef U16 U16x8 __attribute__((vector_size(16)));
    PIXEL i = 0;
    for (; i + 8 <= n; i += 8)
    {
        U16x8 d;
        // Copying through memcpy lets the span start at any pixel, without the vector's 16-byte
        // alignment.
        std::memcpy(&d, p + i, sizeof d);
        const U16x8 nr = (U16x8)(r + (d >> 11) * a) >> 8;
        const U16x8 ng = (U16x8)(g + ((d >> 5) & 0x3F) * a) >> 8;
        const U16x8 nb = (U16x8)(b + (d & 0x1F) * a) >> 8;
        const U16x8 out = (nr << 11) | (ng << 5) | nb;
        std::memcpy(p + i, &out, sizeof out);
    }
    // Handles the last 0 to 7 pixels: a span of 19 takes two vectors and three single steps.
    for (; i < n; ++i)
    {
        const U16 d = p[i];
        const U16 nr = (U16)((U16)(r + (U16)(d >> 11) * a) >> 8);
        const U16 ng = (U16)((U16)(g + (U16)((d >> 5) & 0x3F) * a) >> 8);
        const U16 nb = (U16)((U16)(b + (U16)(d & 0x1F) * a) >> 8);
        p[i] = (COLOR)((nr << 11) | (ng << 5) | nb);
    }
}
