// Fixed-point arithmetic of the tide engines: the roundings are part of the results (tide
// tables computed elsewhere with this arithmetic must agree to the unit), so every operation
// follows its integer recipe literally; magnitudes are worked on as unsigned 32-bit values.
#include "ports/tc_fixed.h"

namespace
{
// The sign and magnitude work is done with masks (all ones for a negative value) rather than
// branches: the sums of every search run through it for each component.
U32 prvSignMask(S32 a)
{
    return 0u - ((U32)a >> 31);
}

U32 prvMagnitude(fixed a)
{
    const U32 m = prvSignMask(a);
    return ((U32)a ^ m) - m;
}

// The magnitude negated where the mask is all ones.
fixed prvSigned(U32 magnitude, U32 mask)
{
    return (fixed)((magnitude ^ mask) - mask);
}

// The two tables indexed by a ratio 0 .. 1.0 in steps of 1/128.
fixed prvRatioTable(fixed r, S32 (*entry)(int))
{
    const U32 v = r < 0 ? 0u : (r > FIXED_ONE ? (U32)FIXED_ONE : (U32)r);
    const int k = (int)(v >> 9);
    const S32 f = (S32)(v & 0x1FF);
    const S32 lower = entry(k);
    return lower + (((f * (entry(k + 1) - lower)) + 256) >> 9);
}

S32 prvDistance(int k)
{
    return (S32)distance_array[k];
}

S32 prvAtan(int k)
{
    return (S32)atan_array[k];
}

// The square root of 0x10000 <= a < 0x40000 from sqrt_array.
U32 prvRootTable(U32 a)
{
    const U32 k = a >> 10;
    return sqrt_array[k] + (((a & 0x3FF) * (sqrt_array[k + 1] - sqrt_array[k]) + 512) >> 10);
}
} // namespace

S32 round_fixed_to_int(fixed a)
{
    return prvSigned((prvMagnitude(a) + 0x8000u) >> 16, prvSignMask(a));
}

fixed fixed_minus(fixed a)
{
    return (fixed)(0u - (U32)a);
}

fixed unsigned_change_sign(fixed a)
{
    return fixed_minus(a);
}

fixed fixed_scale(fixed a, U32 b)
{
    if (b == 0) return 0;
    if (a >= 0) return (fixed)(((U64)(U32)a + b / 2) / b);
    return (fixed)(0u - (U32)(((U64)(b / 2) + prvMagnitude(a)) / b));
}

BOOL fixed_same_sign(fixed a, fixed b)
{
    return (a < 0) == (b < 0) ? TRUE : FALSE;
}

BOOL int_same_sign(S32 a, S32 b)
{
    return (a < 0) == (b < 0) ? TRUE : FALSE;
}

fixed fixed_square(fixed a)
{
    const U32 m = prvMagnitude(a);
    const U32 h = m >> 8, l = m & 0xFF;
    return (fixed)(h * h + ((h * l + 64) >> 7));
}

fixed fixed_long_ratio(U32 a, U32 b)
{
    if (b == 0) return 0;
    if (a <= b)
    {
        // Within the domain the restoring division's 16 bits are the quotient of a 2^16 / b
        // and its last step the remainder's rounding: one division gives both.
        const U64 n = (U64)a << 16;
        const U32 q = (U32)(n / b), rem = (U32)(n % b);
        return (fixed)(q + ((U64)rem * 2 >= b ? 1u : 0u));
    }
    U64 r = a;
    U32 q = 0;
    for (int i = 0; i < 16; ++i)
    {
        r <<= 1;
        q <<= 1;
        if (r >= b)
        {
            r -= b;
            q |= 1;
        }
    }
    if ((r << 1) >= b) q += 1;
    return (fixed)q;
}

fixed fixed_divide(fixed a, fixed b)
{
    const U32 ma = prvMagnitude(a), mb = prvMagnitude(b);
    if (mb == 0) return 0;
    const U32 m = ((ma / mb) << 16) + (U32)fixed_long_ratio(ma % mb, mb);
    return prvSigned(m, prvSignMask(a ^ b));
}

fixed fixed_square_root(fixed a)
{
    if (a <= 0) return 0;
    U32 v = (U32)a;
    if (v < 0x40000)
    {
        int i = 0;
        while (v <= 0x3FFF)
        {
            v *= 16;
            i += 2;
        }
        if (v < 0x10000)
        {
            v *= 4;
            i += 1;
        }
        const U32 r = prvRootTable(v);
        if (i == 0) return (fixed)r;
        return (fixed)((r + (1u << i) / 2) >> i);
    }
    U32 b = v;
    int i = 0;
    while (b > 0xFFFFF)
    {
        b = (b + 8) >> 4;
        i += 2;
    }
    while (b >= 0x40000)
    {
        b = (b + 2) >> 2;
        i += 1;
    }
    const fixed c = (fixed)(sqrt_scale[i] * prvRootTable(b));
    const fixed s = fixed_add(c, fixed_divide(a, c));
    return s >= 0 ? (fixed)(((U32)s + 1) >> 1) : -(fixed)((1u - (U32)s) >> 1);
}

fixed fixed_distance(fixed r)
{
    return prvRatioTable(r, prvDistance);
}

fixed fixed_reduced_atan(fixed r)
{
    return prvRatioTable(r, prvAtan);
}

void cartesian_to_polar(fixed x, fixed y, fixed* pAngle, fixed* pMagnitude)
{
    const U32 X = prvMagnitude(x), Y = prvMagnitude(y);
    fixed r = 0, angle = 0;
    U32 M = 0;
    if (Y < X)
    {
        r = fixed_divide((fixed)Y, (fixed)X);
        angle = fixed_reduced_atan(r);
        M = X;
    }
    else if (Y == 0)
    {
        *pAngle = 0;
        *pMagnitude = 0;
        return;
    }
    else
    {
        r = fixed_divide((fixed)X, (fixed)Y);
        angle = 0x4000 - fixed_reduced_atan(r);
        M = Y;
    }
    if (x < 0) angle = 0x8000 - angle;
    if (y < 0 && angle != 0) angle = 0x10000 - angle;
    *pAngle = angle;
    *pMagnitude = fixed_multiply((fixed)M, fixed_distance(r));
}
