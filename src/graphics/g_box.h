// Rectangles: outlined, filled, rounded, opaque or blended by destination weighting.
// A box is its lower-left corner (x0, y0), a width and a height: columns x0 .. x0 + w - 1,
// lines y0 .. y0 + h - 1. Clipping is that of the line and pixel calls.
#pragma once
#include "zuriderev/g_types.h"

// Left, right, bottom and top edges, in that order.
void G_BOX_vDraw(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height);
// Every pixel of the box written once; height 0 draws nothing.
void G_BOX_vDrawFilled(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height);
// The outline blended; each corner pixel belongs to two edges and is blended twice.
void G_BOX_vDrawAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                      U8 u8Alpha);
// The filled box, each pixel blended once.
void G_BOX_vDrawFilledAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                            U8 u8Alpha);
// Rounded outline and fill; the callers pass 1 <= r, 2r <= w and 2r <= h.
void G_BOX_vDrawRounded(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                        U32 u32Radius);
// 12 x 12 at (0, 0) with radius 2 covers lines 0 and 11 from x 1 to 10 and lines 1 to 10 fully.
void G_BOX_vDrawRoundedFilled(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                              U32 u32Radius);
// The rounded outline blended; a corner point reached twice is blended twice.
void G_BOX_vDrawRoundedAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32Radius, U8 u8Alpha);
// The pixels of the rounded fill, each blended exactly once (one line per y, over the widest
// span the opaque fill gives that line), whatever the radius.
void G_BOX_vDrawRoundedFilledAlpha(BITMAP* pDest, COLOR color, const POINT* pAnchor, U32 u32Width,
                                   U32 u32Height, U32 u32Radius, U8 u8Alpha);
