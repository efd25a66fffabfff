// Icons: read-only constants, 4-bit pictures through the 16-entry icon palette (optionally
// nibble run-length coded) or 32-bit RGBA pictures drawn as images.
//
// In the 4-bit kinds a pixel is an index 0-15, the first data row is the icon's top row, and
// pixels are handed on in icon-local coordinates (x from the left, y from the bottom row).
// Kinds and their data (pBitmap / pMask):
//   0 ICON_PADDED_BITMAPS       BITMAP header of 4-bit pixels, eight to a little-endian word,
//                               first pixel in the top nibble, rows padded to 8 pixels /
//                               null or a header of the same layout, nibble 0xF transparent
//   1 ICON_UNPADDED_BUFFERS     two pixels a byte, high first, rows unpadded / null or the
//                               same layout, 0xF transparent
//   2 ICON_TRANSPARENT_COLOR    as 1 / first byte the transparent index (null: nothing drawn)
//   3 ICON_RLE_BUFFERS          one nibble stream (u_rle_nibble.h) / null or a stream of
//                               mask nibbles, 15 transparent
//   4 ICON_RLE_TRANSPARENT_COLOR one nibble stream / first byte the transparent index
//   5 ICON_PNG_IMAGE32          IMAGE32 records (g_image.h)
#pragma once
#include "graphics/g_image.h"
#include "zuriderev/g_types.h"

typedef enum : int
{
    ICON_PADDED_BITMAPS = 0,
    ICON_UNPADDED_BUFFERS = 1,
    ICON_TRANSPARENT_COLOR = 2,
    ICON_RLE_BUFFERS = 3,
    ICON_RLE_TRANSPARENT_COLOR = 4,
    ICON_PNG_IMAGE32 = 5,
} ICON_COMPRESSION;

typedef struct tag_ICON
{
    const void* pBitmap;
    const void* pMask;
    S32 nWidth;
    S32 nHeight;
    ICON_COMPRESSION eCompression;
} ICON;

// A fixed underlying type: callers may pass any value, which then means no turn.
typedef enum : int
{
    G_ICON_ROTATE_0 = 0,
    G_ICON_ROTATE_90 = 1, // a quarter turn clockwise (y up)
    G_ICON_ROTATE_180 = 2,
    G_ICON_ROTATE_270 = 3,
} G_ICON_ROTATION;

// Places one icon-local pixel (nX, nY) relative to the anchor.
typedef void G_ICON_PUT_PIXEL_FUNCTION(BITMAP* pDest, const POINT* pptAnchor, S32 nX, S32 nY, COLOR color,
                                       void* vpOther);
// (ax + x, ay + y), (ax + y, ay - x), (ax - x, ay - y), (ax - y, ay + x); clipped per pixel.
G_ICON_PUT_PIXEL_FUNCTION G_ICON_vRot0PutPixel;
G_ICON_PUT_PIXEL_FUNCTION G_ICON_vRot90PutPixel;
G_ICON_PUT_PIXEL_FUNCTION G_ICON_vRot180PutPixel;
G_ICON_PUT_PIXEL_FUNCTION G_ICON_vRot270PutPixel;

// The icon with its lower-left pixel on the point (kind 5 through G_IMAGE32_vPutOld).
void G_ICON_vPut(BITMAP* pDest, const ICON* pIcon, const POINT* pptLowerLeft);
// A 4-bit icon turned in quarter turns about the anchor (a value outside 1-3 means none);
// kind 5 draws nothing.
void G_ICON_vPutRotated(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor, G_ICON_ROTATION eRotation);
// Kind 5: free rotation about pptRotateCenter (G_IMAGE32_vPutRotatedOld). Other kinds: the
// angle rounded to quarter turns, clockwise about the anchor (0.7 rad none, 0.8 a quarter).
void G_ICON_vPutRotatedAngle(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor,
                             const POINT* pptRotateCenter, double dRotateAngle);
// Decodes a 4-bit icon and calls pPutPixel for every visible pixel with its palette colour;
// a null icon or kind 5 draws nothing.
void G_ICON_vDecompressAndPutIndirect(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION* pPutPixel, void* vpOther);
// nWidth / nHeight; 0 for a null icon.
U32 G_ICON_u32GetWidth(const ICON* pIcon);
U32 G_ICON_u32GetHeight(const ICON* pIcon);
// Keeps the pointer (not a copy) as the 16-entry icon palette; the platform set-up points it
// at colour-table entry 80.
void G_ICON_vSetIconPalette(const COLOR* pcolorTable);
