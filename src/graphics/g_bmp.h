// Whole-surface fills and block copies between bitmaps. The copies move whole rows and do
// no clipping: the caller keeps every row inside both buffers. Only the transparent copy
// works pixel by pixel and is clipped.
#pragma once
#include "zuriderev/g_types.h"

// Every pixel of the buffer, padding rows included; the clip is ignored.
void G_BMP_vSet(const BITMAP* pDest, const COLOR color);
// For each memory row r < source pixels_high_full_screen: u32Length pixels from source
// element pixSource + r * source stride to destination element pixDestination + r * its
// stride. (photo, page, 0, 0, 800) copies a whole screen.
void G_BMP_vCopyRegion(BITMAP* pbitmapSource, BITMAP* pbitmapDestination, PIXEL pixSource,
                       PIXEL pixDestination, U32 u32Length);
// Copies the u32Width x u32Height block with lower-left corner pLogicalSrc onto the block
// with lower-left corner pLogicalDest, row by row.
void G_BMP_vPlaceLogicalOnLogical(const BITMAP* pDestBitmap, const POINT* pLogicalDest,
                                  const BITMAP* pSrcBitmap, const POINT* pLogicalSrc, U32 u32Width,
                                  U32 u32Height);
// No transparent colour for G_BMP_vCopyPhysicalToLogical.
#define G_BMP_NO_TRANSPARENCY 0xFFFE
// Copies a block given by its left column and top memory row in the source to the block
// with lower-left corner pLogicalDest, keeping its orientation, clipped per pixel; source
// pixels equal to colorTransparency are skipped unless it is G_BMP_NO_TRANSPARENCY.
void G_BMP_vCopyPhysicalToLogical(const BITMAP* pDestBitmap, const POINT* pLogicalDest,
                                  const BITMAP* pSrcBitmap, const POINT* pSrc, U32 u32Width, U32 u32Height,
                                  const COLOR colorTransparency);
