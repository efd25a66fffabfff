// One-pixel lines, thick lines, blended and patterned lines. Both end points are drawn.
// Vertical and horizontal lines are clipped once per run; other lines pixel by pixel.
#pragma once
#include "zuriderev/g_types.h"

// A line in the current clip rectangle. Other than vertical and horizontal lines use the
// symmetric double-step walk from both ends; (0,0)-(10,3) draws, in order, (0,0) (10,3)
// (1,0) (2,1) (9,3) (8,2) (3,1) (4,1) (7,2) (6,2) (5,2).
void G_LINE_vDraw(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd);
// The pixels of a general line in drawing order (both ends first, then pairs from each end
// towards the middle), without clipping; G_LINE_vDraw plots them through G_PIXEL_vPut.
typedef void G_LINE_PLOT_FUNCTION(PIXEL nX, PIXEL nY, void* vpOther);
void G_LINE_vWalk(const POINT* pStart, const POINT* pEnd, G_LINE_PLOT_FUNCTION* pPlot, void* vpOther);
// As G_LINE_vDraw; vertical and horizontal lines are blended by destination weighting,
// any other line is drawn opaque.
void G_LINE_vDrawAlpha(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, U8 u8Alpha);
// Parallel one-pixel copies around the centre line, shifted across the line's minor axis;
// thickness 0 draws nothing.
void G_LINE_vDrawThick(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, U8 thickness);
// A dashed vertical or horizontal line in the full-screen clip (other lines draw nothing);
// bit 15 of the pattern is the start point's pixel. Writes the clamped end coordinates back.
void G_LINE_vDrawPatterned(BITMAP* pDest, COLOR color, POINT* pStart, POINT* pEnd, PATTERN pattern);
