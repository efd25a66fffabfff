// Circular arcs: the part of a circle outline of radius R from the start angle
// counter-clockwise to the end angle (degrees, from the positive x axis, y up).
#pragma once
#include "zuriderev/g_types.h"

// How much of an octant [45k, 45k + 45) an arc covers.
typedef enum
{
    NO_PART = 0,
    STARTS_HERE = 1,
    ENTIRELY_FILLED = 2,
    ENDS_HERE = 3,
    ALL_HERE = 4,
    STARTS_ENDS_HERE = 5,
} ARC_CONDITIONS;

// A negative angle or a radius of 0 draws nothing; angles of 360 or more are reduced by 360.
// From 30 to 20 it draws the whole circle but the part of octant 0 between the two limits.
void G_ARC_vDraw(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Radius, float fStartAngle,
                 float fEndAngle);
