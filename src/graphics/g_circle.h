// Circles of a given diameter D around a centre; the pixel radius is D >> 1, so an odd
// diameter 2k + 1 and an even one 2k both cover 2k + 1 pixels across. A diameter of 0 draws
// the centre pixel only.
#pragma once
#include "zuriderev/g_types.h"

// Outline; an x beyond pixels_wide - 1 or a y beyond pixels_high - 1 is pinned to that edge,
// so the part of a circle past the right or top edge is drawn along it.
void G_CIRCLE_vDraw(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter);
// Outline without pinning.
void G_CIRCLE_vDrawWithNoBound(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter);
// Filled circle.
void G_CIRCLE_vDrawFilled(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter);
