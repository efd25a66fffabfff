// 16.16 fixed-point maths.
#include "graphics/u_fixed_point.h"
#include <array>
#include <cmath>

typedef unsigned __int128 U128;
typedef __int128 S128;

static const S64 s_s64Deg90 = 0x5A0000, s_s64Deg180 = 0xB40000, s_s64Deg360 = 0x1680000;

const FIXED_POINT* U_FIXED_POINT_pfpnSinLookupTable(void)
{
    // Built once, on the first call. Entry i is the sine of i/16 degree in 16.16; prvSin reads up
    // to index 1440 (90 degrees).
    static const std::array<FIXED_POINT, FIXED_POINT_SIN_ENTRIES> fpnSinLookupTable = []
    {
        std::array<FIXED_POINT, FIXED_POINT_SIN_ENTRIES> t{};
        for (int i = 0; i < FIXED_POINT_SIN_ENTRIES; ++i)
            t[i] = (FIXED_POINT)std::lround(std::sin(i / 16.0 * M_PI / 180.0) * 65536.0);
        return t;
    }();
    return fpnSinLookupTable.data();
}

// The sine of an angle that may lie outside 32 bits (the cosine adds 90 degrees).
static FIXED_POINT prvSin(S64 s64Angle)
{
    bool bNegative = s64Angle < 0;
    S64 a = bNegative ? -s64Angle : s64Angle;
    // Sine is odd, so the sign is kept apart and the angle folded into 0..90 degrees. An exact 360
    // becomes 180 below, then 0, and still gives 0.
    while (a > s_s64Deg360)
        a -= s_s64Deg360; // exactly 360 is not reduced
    if (a >= s_s64Deg180)
    {
        a -= s_s64Deg180;
        bNegative = !bNegative;
    }
    if (a > s_s64Deg90) a = s_s64Deg180 - a;
    // One table step is 0x1000 (1/16 degree); adding half a step rounds to the nearest entry.
    const FIXED_POINT v = U_FIXED_POINT_pfpnSinLookupTable()[(a + 0x800) >> 12];
    return bNegative ? -v : v;
}

FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle)
{
    return prvSin(fpnAngle);
}

FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle)
{
    // Widened before adding, since the sum can exceed 32 bits.
    return prvSin((S64)fpnAngle + s_s64Deg90);
}

// Exact floor of the square root.
static U128 prvIsqrt(U128 n)
{
    // The floating-point root is only an estimate; the loops correct it either way.
    U128 r = (U128)std::sqrt((long double)n);
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnA)
{
    if (fpnA < 1) return 0;
    // The root of a 16.16 value needs a factor of 256, so the low 8 bits are zero: 2.0 is 131072,
    // root 362, result 92672 (about 1.41406).
    return (FIXED_POINT)(prvIsqrt((U128)fpnA) * 256);
}

FIXED_POINT U_FIXED_POINT_fpnVectorLength(VECTOR_3D* pv3)
{
    const S64 x = pv3->x, y = pv3->y, z = pv3->z;
    const U128 len = prvIsqrt((U128)(x * x) + (U128)(y * y) + (U128)(z * z));
    return len > 0x7FFFFFFF ? 0x7FFFFFFF : (FIXED_POINT)len; // longer than 32767.99 saturates
}

// A 64-bit product shifted right by 16, rounding toward minus infinity.
static S64 prvMul(S64 a, S64 b)
{
    return (a * b) >> 16;
}

void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D* pv3Result, VECTOR_3D* pv3L, VECTOR_3D* pv3R)
{
    // Copied first, so the result may be one of the inputs.
    const VECTOR_3D L = *pv3L, R = *pv3R;
    const S64 x = prvMul(R.z, L.y) - prvMul(R.y, L.z);
    const S64 y = prvMul(R.x, L.z) - prvMul(R.z, L.x);
    const S64 z = prvMul(L.x, R.y) - prvMul(R.x, L.y);
    // Components can need about 47 bits, so their squares would overflow 64.
    const S128 len = (S128)prvIsqrt((U128)((S128)x * x) + (U128)((S128)y * y) + (U128)((S128)z * z));
    // Zero only when all three components are zero, as for parallel inputs; the result is then the
    // zero vector.
    if (len == 0)
    {
        pv3Result->x = (FIXED_POINT)x, pv3Result->y = (FIXED_POINT)y, pv3Result->z = (FIXED_POINT)z;
        return;
    }
    pv3Result->x = (FIXED_POINT)((S128)x * 65536 / len);
    pv3Result->y = (FIXED_POINT)((S128)y * 65536 / len);
    pv3Result->z = (FIXED_POINT)((S128)z * 65536 / len);
}
