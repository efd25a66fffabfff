// Drawing surfaces and the scalar types every drawing call takes.
//
// Coordinates are logical: x = 0 at the left edge growing right, y = 0 at the bottom edge
// growing up. The buffer holds 16-bit RGB565 pixels in memory rows from the top of the
// surface downwards, so logical (x, y) is the 16-bit element
//     x + __u32PixelWidthOfBuffer * (pixels_high_full_screen - 1 - y)
// and a physical (raw) point (x, r) is element x + r * __u32PixelWidthOfBuffer.
// A point is drawable when s32ClipLeft <= x <= s32ClipRight and
// s32ClipBottom <= y <= s32ClipTop: all four bounds are inclusive, and s32ClipTop is the
// largest drawable y.
#pragma once
#include "lsvc/l_types.h"

typedef S32 PIXEL;   // signed coordinate
typedef U16 COLOR;   // RGB565 as stored: bits 15-11 red, 10-5 green, 4-0 blue
typedef U16 PATTERN; // line dash mask, bit 15 is the first pixel

typedef struct tag_POINT
{
    PIXEL x; // column, 0 at the left
    PIXEL y; // line, 0 at the bottom
} POINT;

typedef struct tag_BITMAP
{
    U32* pBuffer;        // first pixel (top memory row); 32-bit aligned when allocated here
    S32 pixels_wide;     // drawable width
    S32 pixels_high;     // drawable height
    PIXEL s32ClipLeft;   // leftmost writable column
    PIXEL s32ClipTop;    // highest writable logical line
    PIXEL s32ClipRight;  // rightmost writable column
    PIXEL s32ClipBottom; // lowest writable logical line
    S32 pixels_wide_full_screen;
    S32 pixels_high_full_screen; // every logical-to-memory row conversion uses this
    // Clip of the whole surface; a pane narrows the four fields above and keeps these.
    PIXEL s32ClipLeft_full_screen;
    PIXEL s32ClipTop_full_screen;
    PIXEL s32ClipRight_full_screen;
    PIXEL s32ClipBottom_full_screen;
    U32 __u32PixelWidthOfBuffer;  // row stride in pixels
    U32 __u32PixelHeightOfBuffer; // rows in the buffer
} BITMAP;

// The display geometry; only the full-screen creators and the page layer use it.
#define G_SCREEN_WIDTH 800
#define G_SCREEN_HEIGHT 480
