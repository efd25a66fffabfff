// Fixed-point arithmetic of the tide and moon-phase engines: signed 16.16 numbers (0x10000 is
// 1.0), angles as 16.16 turns (0x10000 a full turn, only the low 16 bits reach a sine), with
// rounding to the nearest value and halves away from zero unless a function says otherwise.
// Sums, differences and integer products wrap in 32 bits; nothing saturates or reports overflow.
// Plain functions without state: safe on any thread.
//
// Outside the domains (a zero divisor, a negative root, a ratio above 1.0 for the table
// functions) the results are unspecified but nothing is read outside the tables.
#pragma once
#include "zuriderev/gp_types.h"

typedef S32 fixed;

constexpr fixed FIXED_ONE = 0x10000;

// The five tables, each entry its rule rounded to the nearest integer (tools/gen/tidegen.cpp):
//   sqrt_array[k]     65536 sqrt(k / 64), k = 0 .. 256
//   sqrt_scale[k]     2^k, k = 0 .. 8
//   distance_array[k] 65536 sqrt(1 + (k / 128)^2), k = 0 .. 129
//   sin_array[k]      65536 sin(2 pi k / 512), k = 0 .. 512
//   atan_array[k]     65536 atan(k / 128) / (2 pi), k = 0 .. 129 (turns)
extern const U32 sqrt_array[257];
extern const U32 sqrt_scale[9];
extern const U32 distance_array[130];
extern const S32 sin_array[513];
extern const U16 atan_array[130];

inline fixed int_to_fixed(S32 a)
{
    return (fixed)((U32)a << 16);
}
// 0x8000 gives 1, -0x8000 gives -1, 0x7FFF gives 0.
S32 round_fixed_to_int(fixed a);
fixed fixed_minus(fixed a);
fixed unsigned_change_sign(fixed a);
// Inline: the sums of every search call these for each component.
inline fixed fixed_add(fixed a, fixed b)
{
    return (fixed)((U32)a + (U32)b);
}
inline fixed fixed_subtract(fixed a, fixed b)
{
    return (fixed)((U32)a - (U32)b);
}
inline fixed fixed_multiply_int(fixed a, S32 b)
{
    return (fixed)((U32)a * (U32)b);
}
// a / b for an unsigned b > 0, rounded (halves away from zero).
fixed fixed_scale(fixed a, U32 b);
// True when both are negative or both are not (zero counts as positive).
BOOL fixed_same_sign(fixed a, fixed b);
BOOL int_same_sign(S32 a, S32 b);
// Product of the magnitudes' high bytes and cross terms (the low bytes' product dropped).
inline fixed fixed_multiply(fixed a, fixed b)
{
    // Sign and magnitude by masks (all ones for a negative value), without a branch.
    const U32 sa = 0u - ((U32)a >> 31), sb = 0u - ((U32)b >> 31);
    const U32 ma = ((U32)a ^ sa) - sa, mb = ((U32)b ^ sb) - sb;
    const U32 ah = ma >> 8, al = ma & 0xFF, bh = mb >> 8, bl = mb & 0xFF;
    const U32 m = ah * bh + ((ah * bl + al * bh + 128) >> 8);
    const U32 s = sa ^ sb;
    return (fixed)((m ^ s) - s);
}
fixed fixed_square(fixed a);
// a 65536 / b rounded half up, for 0 <= a <= b; a = b gives 0x10000.
fixed fixed_long_ratio(U32 a, U32 b);
fixed fixed_divide(fixed a, fixed b);
// Table root refined by one Newton step; a >= 0.
fixed fixed_square_root(fixed a);
// sqrt(1 + r^2) for 0 <= r <= 1.0.
fixed fixed_distance(fixed r);
// Table sine and cosine of an angle in turns, -1.0 .. 1.0.
namespace tc_fixed_detail
{
// lower + f (upper - lower) / 2^7, the fraction's product rounded half away from zero.
[[gnu::always_inline]] inline S32 SineStep(S32 lower, S32 upper, S32 f)
{
    const S32 d = (upper - lower) * f;
    const U32 s = 0u - ((U32)d >> 31);
    const U32 rounded = ((((U32)d ^ s) - s) + (1u << 6)) >> 7;
    return (S32)((U32)lower + ((rounded ^ s) - s));
}
} // namespace tc_fixed_detail
// Inline as the products above: every component of every probe takes one of each (forced, as
// the optimiser leaves them out of line with the sanitizers' checks).
[[gnu::always_inline]] inline fixed fixed_positive_sin(fixed a)
{
    const int k = (int)(((U32)a >> 7) & 0x1FF);
    return tc_fixed_detail::SineStep(sin_array[k], sin_array[k + 1], a & 0x7F);
}
[[gnu::always_inline]] inline fixed fixed_positive_cos(fixed a)
{
    const U32 c = ((U32)a << 16) + (1u << 30);
    const int k = (int)(c >> 23);
    return tc_fixed_detail::SineStep(sin_array[k], sin_array[k + 1], (S32)((c >> 16) & 0x7F));
}
// atan(r) in turns for 0 <= r <= 1.0.
fixed fixed_reduced_atan(fixed r);
// Angle of (x, y) in turns 0 .. 0xFFFF from the positive x axis towards the positive y axis,
// and the magnitude sqrt(x^2 + y^2).
void cartesian_to_polar(fixed x, fixed y, fixed* pAngle, fixed* pMagnitude);
