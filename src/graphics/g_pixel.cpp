// Single pixels.
#include "graphics/g_pixel.h"

void G_PIXEL_vPut(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color)
{
    if (G_PIXEL_bInClip(pDest, nX, nY)) *G_PIXEL_pcolLogical(pDest, nX, nY) = color;
}

void G_PIXEL_vPutAlpha(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color, U8 u8Alpha)
{
    if (!G_PIXEL_bInClip(pDest, nX, nY)) return;
    COLOR* p = G_PIXEL_pcolLogical(pDest, nX, nY);
    *p = G_PIXEL_colorBlend(color, *p, u8Alpha);
}

void G_PIXEL_vPutDirect(const BITMAP* pDest, const PIXEL nX, const PIXEL nY, const COLOR color)
{
    *G_PIXEL_pcolPhysical(pDest, nX, nY) = color;
}

COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP* pSrc, const PIXEL nX, const PIXEL nY)
{
    return *G_PIXEL_pcolPhysical(pSrc, nX, nY);
}
