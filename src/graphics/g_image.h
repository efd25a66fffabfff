// 32-bit images with opacity and 16-bit run images.
//
// IMAGE32 pixel records are 4 bytes: red, green, blue, alpha (alpha 0 transparent, 255
// opaque); the first row of the data is the image's bottom row. A record with red 90 and
// alpha 0 is a repeat record: green + 256 x blue more columns repeat the last pixel record
// (only the unrotated drawers read repeat records; the rotated ones see a plain array).
//
// Opacity blends, with A the record's alpha, src = R >> 3, G >> 2, B >> 3 and dst the
// existing pixel's channel (A = 255 writes the packed colour):
//   shift form  (A * src + (255 - A) * dst) >> 8    G_IMAGE32_vPut, _vPutBitmap, _vPut_Half,
//                                                   _vPutCondition
//   divide form (A * src + (255 - A) * dst) / 255   G_IMAGE32_vPutOld, G_IMAGE32_PART_vPut,
//                                                   G_IMAGE32_PART_vPutNew
//
// IMAGE data are RGB565 words, bottom row first; 0xFFFF is an escape: the next word n
// repeats the row's last colour n times (0 before the row's first pixel).
#pragma once
#include "zuriderev/g_types.h"

struct tag_ICON;

typedef struct tag_IMAGE32
{
    const void* data; // pixel records
    const void* mask; // not read by the drawers
    S32 s32Width;
    S32 s32Height;
    U32 eCompression; // not read by the drawers
} IMAGE32;

typedef struct tag_IMAGE
{
    const void* data; // RGB565 words
    const void* mask;
    S32 s32Width;
    S32 s32Height;
    U32 eCompression;
} IMAGE;

// Lower-left pixel at the point, shift form. Draws nothing unless the whole image lies inside
// the clip rectangle; then writes the buffer directly.
void G_IMAGE32_vPut(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft);
void G_IMAGE32_vPutBitmap(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft);
// The same picture from an icon record, divide form, every pixel clipped on its own.
void G_IMAGE32_vPutOld(BITMAP* pDest, const struct tag_ICON* pImage32, const POINT* pptLowerLeft);
// As G_IMAGE32_vPut for the records whose data row and column lie in the chosen halves:
// u8Top 1 rows 0 .. W/2, 2 rows W/2 .. W; u8Left 1 columns 0 .. H/2, 2 columns H/2 .. H;
// any other value everything (both ends included).
void G_IMAGE32_vPut_Half(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft, U8 u8Top,
                         U8 u8Left);
// The lower-left part: the bottom (int)(fHightPercent x H) rows, of each the first
// (int)(fwidthPercent x W) columns (fractions limited to [0, 1]), divide form, clipped.
void G_IMAGE32_PART_vPutNew(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft,
                            float fwidthPercent, float fHightPercent);
// Bilinear rotated draw: the image point pptRotateCenter (from its lower-left corner) lands
// on pptAnchor, the image turned counter-clockwise by dRotateAngle radians.
void G_IMAGE32_vPutRotated(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptAnchor,
                           const POINT* pptRotateCenter, double dRotateAngle);
// The same for an icon record: box limited to 800 x 480, sums divided by 0xFF0000.
void G_IMAGE32_vPutRotatedOld(BITMAP* pDest, const struct tag_ICON* pImage32, const POINT* pptAnchor,
                              const POINT* pptRotateCenter, double dRotateAngle);
// Shift form, only the pixels inside the sector between the two angles (degrees) around
// archor; direction <= 0 mirrors the sector vertically. Not reentrant.
void G_IMAGE32_vPutCondition(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT* archor, S32 direction);
// Divide form, only on one side of the line through pptCenter at u32RotatedAngle degrees.
void G_IMAGE32_PART_vPut(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft,
                         const POINT* pptCenter, U32 u32RotatedAngle);
// A 16-bit run image, lower-left anchored, clipped per pixel; a run is cut at its row's end.
void G_IMAGE_vPut(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft);
// The same for run data from outside, u32Words words long: nothing is read past them; FALSE
// when they end before the image does (what came is drawn).
BOOLEAN G_IMAGE_bPutBounded(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, U32 u32Words);
// The lower-left part of a run image (as G_IMAGE32_PART_vPutNew); nothing below one row.
void G_IMAGE_PART_vPutNew(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, float fwidthPercent,
                          float fHightPercent);
// The lower-left part of a plain 16-bit image (every word a pixel, rows of s32Width words).
void G_IMAGE_PART_vPut(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, float fwidthPercent,
                       float fHightPercent);
