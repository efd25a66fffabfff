// The 16.16 library: its five tables against their rules, the roundings that results depend
// on, and the root, table functions and polar conversion against double arithmetic.
#include "ports/tc_fixed.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
const double PI = 3.14159265358979323846;

// Dividing by 65536 is exact, since a double holds any 32-bit value and the divisor is a power of
// two: 0x18000 gives 1.5.
double F(fixed v)
{
    return v / 65536.0;
}
} // namespace

TEST(TideFixed, TablesFollowTheirRules)
{
    // Index k stands for the argument k / 64, so the table spans 0 to 4 and its last entry is
    // 131072, that is 2.0.
    for (int k = 0; k <= 256; ++k)
        ASSERT_EQ(sqrt_array[k], (U32)std::lround(65536 * std::sqrt(k / 64.0))) << k;
    for (int k = 0; k <= 8; ++k)
        ASSERT_EQ(sqrt_scale[k], 1u << k);
    // The index is a ratio in steps of 1/128. The loop runs one entry past the ratio 1.0, which is
    // at k = 128.
    for (int k = 0; k <= 129; ++k)
    {
        ASSERT_EQ(distance_array[k], (U32)std::lround(65536 * std::sqrt(1 + (k / 128.0) * (k / 128.0)))) << k;
        // Angles are in turns, 65536 to the full circle, so the ratio 1.0 gives an eighth of a
        // turn, 8192.
        ASSERT_EQ(atan_array[k], (U16)std::lround(65536 * std::atan(k / 128.0) / (2 * PI))) << k;
    }
    for (int k = 0; k <= 512; ++k)
        ASSERT_EQ(sin_array[k], (S32)std::lround(65536 * std::sin(2 * PI * k / 512))) << k;
    EXPECT_EQ(atan_array[128], 8192);
    EXPECT_EQ(distance_array[128], 92682u);
}

TEST(TideFixed, RoundingsAreExact)
{
    // Halves round away from zero on both sides: 1.5 gives 2 and -1.5 gives -2, while one unit
    // short of a half gives 0.
    struct
    {
        fixed in;
        S32 out;
    } rounds[] = {{0x8000, 1},  {-0x8000, -1},  {0x7FFF, 0}, {-0x7FFF, 0},
                  {0x18000, 2}, {-0x18000, -2}, {0, 0}};
    for (const auto& r : rounds)
        EXPECT_EQ(round_fixed_to_int(r.in), r.out) << r.in;
    EXPECT_EQ(fixed_multiply(0x18000, 0x18000), 0x24000);
    EXPECT_EQ(fixed_multiply(-0x18000, 0x18000), -0x24000);
    EXPECT_EQ(fixed_multiply(0, -5), 0);
    // A factor of 1.0 must return the other operand unchanged, up to the largest value.
    for (fixed x : {1, -1, 0x12345, -0x7654321, 0x7FFFFFFF})
        EXPECT_EQ(fixed_multiply(0x10000, x), x) << x;
    // The low bytes' product is dropped.
    EXPECT_EQ(fixed_multiply(0xFF, 0xFF), 0);
    EXPECT_EQ(fixed_square(0x18000), 0x24000);
    EXPECT_EQ(fixed_long_ratio(1, 2), 0x8000);
    EXPECT_EQ(fixed_long_ratio(1, 3), 21845);
    EXPECT_EQ(fixed_long_ratio(2, 3), 43691); // half up
    // The quotient lies under half a unit below 1.0, so rounding carries it to 0x10000 although
    // the numerator is the smaller.
    EXPECT_EQ(fixed_long_ratio((1u << 29) - 1, 1u << 29), 0x10000);
    EXPECT_EQ(fixed_long_ratio(7, 7), 0x10000);
    EXPECT_EQ(fixed_divide(0x30000, 0x20000), 0x18000);
    EXPECT_EQ(fixed_divide(-0x30000, 0x20000), -0x18000);
    EXPECT_EQ(fixed_divide(0x10000, 0x30000), 21845);
    // The second argument is a divisor and halves go away from zero: 5 / 2 = 2.5 gives 3.
    EXPECT_EQ(fixed_scale(5, 2), 3);
    EXPECT_EQ(fixed_scale(-5, 2), -3);
    EXPECT_EQ(fixed_scale(-4, 2), -2);
    EXPECT_EQ(fixed_add(0x7FFFFFFF, 1), (fixed)0x80000000u); // wraps
    EXPECT_EQ(fixed_multiply_int(0x10000, -3), -0x30000);
    // Zero counts as positive.
    EXPECT_TRUE(fixed_same_sign(0, 5));
    EXPECT_FALSE(fixed_same_sign(0, -5));
    EXPECT_TRUE(int_same_sign(-1, -9));
}

// The ratio as its recipe states it: 16 steps of restoring division, then one for rounding.
TEST(TideFixed, RatiosAreThoseOfTheRestoringDivision)
{
    U64 seed = 12345;
    auto next = [&seed]
    { return (U32)((seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 34); };
    for (int i = 0; i < 20000; ++i)
    {
        // Keeping b below 2^30 lets the doubled remainder fit in 32 bits. Every seventh pair has a
        // equal to b, where each step yields a 1 bit: q reaches 0xFFFF and the rounding step makes
        // it 0x10000.
        const U32 b = 1 + next() % ((1u << 30) - 1), a = i % 7 == 0 ? b : next() % b;
        U32 r = a, q = 0;
        for (int k = 0; k < 16; ++k)
        {
            r <<= 1;
            q <<= 1;
            if (r >= b)
            {
                r -= b;
                q |= 1;
            }
        }
        // The remainder is doubled once more to see whether it is at least half of b. For 2/3 the
        // 16 steps leave 43690 with two thirds over, which rounds to 43691.
        if (r << 1 >= b) ++q;
        ASSERT_EQ(fixed_long_ratio(a, b), (fixed)q) << a << "/" << b;
    }
}

TEST(TideFixed, RootsAreTheTableRootsRefined)
{
    EXPECT_EQ(fixed_square_root(0x40000), 0x20000);
    EXPECT_EQ(fixed_square_root(0x10000), 0x10000);
    EXPECT_EQ(fixed_square_root(0x4000), 0x8000);
    EXPECT_EQ(fixed_square_root(0), 0);
    for (fixed a : {1, 7, 0x100, 0x3FFF, 0x9000, 0x3FFFF, 0x40001, 0x123456, 0x1000000, 0x7FFFFFFF})
    {
        // The relative part of the tolerance governs large roots, the two units small ones such as
        // that of 1, which is 256 units.
        const double want = std::sqrt(F(a));
        EXPECT_NEAR(F(fixed_square_root(a)), want, 2e-4 * want + 2.0 / 65536) << a;
    }
}

TEST(TideFixed, SinesAndCosinesFollowTheTable)
{
    EXPECT_EQ(fixed_positive_sin(0x4000), 0x10000);
    EXPECT_EQ(fixed_positive_cos(0), 0x10000);
    // One and a half turns must give the same as half a turn, so whole turns drop out.
    EXPECT_EQ(fixed_positive_sin(0x18000), fixed_positive_sin(0x8000));
    EXPECT_EQ(fixed_positive_sin(0x8000), 0);
    EXPECT_EQ(fixed_positive_cos(0x8000), -0x10000);
    // Two turns each way, negative angles included. Table entries lie 128 units apart, so a step
    // of 0x123 lands mostly between them.
    for (fixed a = -0x20000; a < 0x20000; a += 0x123)
    {
        EXPECT_NEAR(F(fixed_positive_sin(a)), std::sin(2 * PI * F(a)), 5e-5) << a;
        EXPECT_NEAR(F(fixed_positive_cos(a)), std::cos(2 * PI * F(a)), 5e-5) << a;
    }
}

TEST(TideFixed, PolarAnglesRunFromTheXAxisTowardsY)
{
    struct
    {
        fixed x, y, angle, magnitude;
    } cases[] = {
        {0, 0, 0, 0},
        {0x10000, 0, 0, 0x10000},
        {0, 0x10000, 0x4000, 0x10000},
        {-0x10000, 0, 0x8000, 0x10000},
        {0, -0x10000, 0xC000, 0x10000},
        {0x10000, 0x10000, 0x2000, 92682},
    };
    for (const auto& c : cases)
    {
        // Starting from -1 shows that both outputs are written even where the expected value is 0,
        // as at the origin.
        fixed angle = -1, magnitude = -1;
        cartesian_to_polar(c.x, c.y, &angle, &magnitude);
        EXPECT_EQ(angle, c.angle) << c.x << "," << c.y;
        EXPECT_EQ(magnitude, c.magnitude) << c.x << "," << c.y;
    }
    // Steps of 7 from 1 miss the axes and the wrap at 360, where a plain difference of angles
    // would fail.
    for (double deg = 1; deg < 360; deg += 7)
    {
        const fixed x = (fixed)std::lround(30000 * std::cos(deg * PI / 180)),
                    y = (fixed)std::lround(30000 * std::sin(deg * PI / 180));
        fixed angle = 0, magnitude = 0;
        // Scaling by 16 after rounding keeps the direction of the rounded point, and the magnitude
        // is divided by 16 again below.
        cartesian_to_polar(x * 16, y * 16, &angle, &magnitude);
        EXPECT_NEAR(angle * 360.0 / 65536, deg, 0.01) << deg;
        EXPECT_NEAR(magnitude / 16.0, 30000, 3) << deg;
    }
    // Both functions take the smaller side over the larger: for 0.5 the distance is sqrt(1 +
    // 0.25), and the arctangent comes in turns, hence the factor 2 * PI.
    EXPECT_NEAR(F(fixed_distance(0x8000)), std::sqrt(1.25), 2e-5);
    EXPECT_NEAR(F(fixed_reduced_atan(0x8000)) * 2 * PI, std::atan(0.5), 2e-5);
}
