// Single-pixel writes and reads, and the destination-weighted blend shared by the pixel,
// line and box calls.
//
// Destination weighting: u8Alpha is the weight of the pixel already in the buffer. 0 is a
// plain write; otherwise each RGB565 channel becomes (src * (256 - a) + dst * a) >> 8.
// (Images and text use opacity instead: see g_image.h.)
#pragma once
#include "zuriderev/g_types.h"

// Element of logical (x, y): x + stride * (pixels_high_full_screen - 1 - y).
static inline COLOR* G_PIXEL_pcolLogical(const BITMAP* pBitmap, PIXEL nX, PIXEL nY)
{
    return reinterpret_cast<COLOR*>(pBitmap->pBuffer) + nX +
           (ptrdiff_t)pBitmap->__u32PixelWidthOfBuffer * (pBitmap->pixels_high_full_screen - 1 - nY);
}
// Element of physical (x, row r), r counted from the top memory row.
static inline COLOR* G_PIXEL_pcolPhysical(const BITMAP* pBitmap, PIXEL nX, PIXEL nRow)
{
    return reinterpret_cast<COLOR*>(pBitmap->pBuffer) + nX +
           (ptrdiff_t)pBitmap->__u32PixelWidthOfBuffer * nRow;
}
static inline bool G_PIXEL_bInClip(const BITMAP* pBitmap, PIXEL nX, PIXEL nY)
{
    return nX >= pBitmap->s32ClipLeft && nX <= pBitmap->s32ClipRight && nY >= pBitmap->s32ClipBottom &&
           nY <= pBitmap->s32ClipTop;
}
static inline COLOR G_COLOR_colorPack(U32 r, U32 g, U32 b)
{
    return (COLOR)((r << 11) | (g << 5) | b);
}
// The destination-weighted blend of one pixel (u8Alpha 0 gives the colour itself).
static inline COLOR G_PIXEL_colorBlend(COLOR colorSrc, COLOR colorDst, U8 u8Alpha)
{
    if (u8Alpha == 0) return colorSrc;
    U32 a = u8Alpha, s = 256 - a;
    U32 r = (((colorSrc >> 11) & 0x1F) * s + ((colorDst >> 11) & 0x1F) * a) >> 8;
    U32 g = (((colorSrc >> 5) & 0x3F) * s + ((colorDst >> 5) & 0x3F) * a) >> 8;
    U32 b = ((colorSrc & 0x1F) * s + (colorDst & 0x1F) * a) >> 8;
    return G_COLOR_colorPack(r, g, b);
}

// Each of the n pixels from p on blended as G_PIXEL_colorBlend blends it. The colour's share
// is taken once and every step fits 16 bits, so the compiler runs several pixels at a time.
void G_PIXEL_vBlendSpan(COLOR* p, PIXEL n, COLOR color, U8 u8Alpha);

// Writes logical (nX, nY) when it lies inside the clip rectangle.
void G_PIXEL_vPut(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color);
// The same, blended by destination weighting.
void G_PIXEL_vPutAlpha(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color, U8 u8Alpha);
// Writes physical (nX, row nY); no clip test.
void G_PIXEL_vPutDirect(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color);
// Reads physical (nX, row nY); no clip test.
COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP* pSrc, const PIXEL nX, const PIXEL nY);
