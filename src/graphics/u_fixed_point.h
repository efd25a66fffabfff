// 16.16 fixed-point trigonometry and vector helpers. Angles are degrees in 16.16
// (0x5A0000 = 90). Reentrant.
#pragma once
#include "lsvc/l_types.h"

typedef S32 FIXED_POINT; // 65536 = 1.0

typedef struct tag_POINT_3D
{
    FIXED_POINT x, y, z;
} VECTOR_3D;

#define FIXED_POINT_ONE 0x10000
#define FIXED_POINT_SIN_ENTRIES 1441

// Entry i = sin(i / 16 degrees) x 65536 rounded, 0 to 90 degrees.
const FIXED_POINT* U_FIXED_POINT_pfpnSinLookupTable(void);
// Sine to the nearest 1/16 degree: 30 degrees gives 32768, 400 degrees 42126.
FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle);
// Sine of the angle + 90 degrees: 135 degrees gives -46341.
FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle);
// 0 below 1 (raw); else floor(sqrt(raw)) x 256, the root rounded down to 1/256: 2.0 gives 92672.
FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnA);
// floor(sqrt(x^2 + y^2 + z^2)), exact; a length beyond the format saturates at 0x7FFFFFFF.
FIXED_POINT U_FIXED_POINT_fpnVectorLength(VECTOR_3D* pv3);
// pv3L x pv3R normalised to length 1.0 (a zero product stays zero).
void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D* pv3Result, VECTOR_3D* pv3L, VECTOR_3D* pv3R);
