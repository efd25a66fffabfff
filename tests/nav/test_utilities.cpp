// Navigation utilities: fixed-point maths, clipping, projections, position text, headings.
#include "nav/u_nav.h"
#include "system/language.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

// Angles are whole degrees and results are 16.16 fixed point, so 65536 is 1.0 and sin 30 is 32768.
// Angles outside one turn are reduced first: 1110 is three turns plus 30.
TEST(NavUtilities, SineCosineAndLog)
{
    struct
    {
        S32 angle, sin;
    } sines[] = {{30, 32768},   {-30, -32768}, {390, 32768},  {210, -32768}, {90, 65536},
                 {270, -65536}, {300, -56756}, {1110, 32768}, {0, 0},        {180, 0}};
    for (const auto& c : sines)
        EXPECT_EQ(c.sin, U_NAV_nIntSin(c.angle)) << c.angle;
    EXPECT_EQ(65536, U_NAV_nIntCos(0));
    EXPECT_EQ(-65536, U_NAV_nIntCos(180));
    // 0x7FFFFFFF leaves 127 degrees after whole turns; the negative angle must give the same size
    // with the opposite sign.
    EXPECT_EQ(U_NAV_nIntSin(0x7FFFFFFF), -U_NAV_nIntSin(-0x7FFFFFFF));
    (void)U_NAV_nIntCos(0x7FFFFFFF); // no overflow
    EXPECT_EQ(0, U_NAV_nIntLog2(1));
    // The logarithm is rounded down and taken of the magnitude: -3 counts as 3, which lies between
    // 2 and 4.
    EXPECT_EQ(1, U_NAV_nIntLog2(-3));
    EXPECT_EQ(16, U_NAV_nIntLog2(65536));
    // The magnitude 2^31 does not fit an S32, yet the result has to be 31.
    EXPECT_EQ(31, U_NAV_nIntLog2((S32)0x80000000u));
}

TEST(NavUtilities, IntersectionAndDistance)
{
    // Starts non-zero so that the 0 expected after the parallel case must have been written by a
    // call.
    S32 cross = 1;
    // The result is a 16.16 fraction of the way along a segment: the lines meet at (5, 0),
    // halfway, hence 32768. Parallel lines give 0x7FFFFFFF and a cross value of 0.
    EXPECT_EQ(32768, U_NAV_s32LineSegmentIntersection({0, 0}, {10, 0}, {5, -1}, {5, 1}, &cross));
    EXPECT_EQ(0x7FFFFFFF, U_NAV_s32LineSegmentIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}, &cross));
    EXPECT_EQ(0, cross);
    // Far-apart points: products beyond 64 bits are not wrapped.
    POINT a = {-2000000000, -2000000000}, b = {2000000000, 2000000000};
    // Each coordinate difference is 4000000000, already too large for an S32, and the two products
    // of 1.6e19 add up to 3.2e19. The diagonals still meet halfway.
    EXPECT_EQ(32768, U_NAV_s32LineSegmentIntersection(a, b, {-2000000000, 2000000000},
                                                      {2000000000, -2000000000}, nullptr));

    // The point is an offset from the origin, and a distance equal to the limit counts as within
    // it: 3, 4 gives exactly 5.
    EXPECT_TRUE(U_NAV_bDistanceLessThanOrEqual({3, 4}, 5));
    EXPECT_FALSE(U_NAV_bDistanceLessThanOrEqual({3, 4}, 4));
    EXPECT_FALSE(U_NAV_bDistanceLessThanOrEqual({6, 0}, 5));
    EXPECT_TRUE(U_NAV_bDistanceLessThanOrEqual({300000, 400000}, 500000));
    EXPECT_FALSE(U_NAV_bDistanceLessThanOrEqual({300000, 400000}, 490000));
    // The distance is 2^31, one more than the limit, and cannot be had by negating the S32.
    EXPECT_FALSE(U_NAV_bDistanceLessThanOrEqual({(S32)0x80000000u, 0}, 0x7FFFFFFF));
}

TEST(NavUtilities, SquareClipSaysWhetherAnythingIsInside)
{
    POINT p0 = {-200, 50}, p1 = {200, 50};
    EXPECT_TRUE(U_NAV_vClipLineToBox(&p0, &p1, -100, 100));
    EXPECT_EQ(-100, p0.x);
    // The upper border is exclusive: the box covers -100 to 99, so the right end stops at 99 while
    // the left end stops on -100.
    EXPECT_EQ(99, p1.x);
    EXPECT_EQ(50, p0.y);

    POINT q0 = {10, 20}, q1 = {30, 40}; // wholly inside: unchanged
    EXPECT_TRUE(U_NAV_vClipLineToBox(&q0, &q1, -100, 100));
    EXPECT_EQ(10, q0.x);
    EXPECT_EQ(40, q1.y);

    struct
    {
        // Each pair lies wholly beyond at least one border, so no part of it can be inside.
        POINT a, b;
    } outside[] = {
        {{-300, 150}, {300, 150}}, // above, horizontal
        {{150, -300}, {150, 300}}, // right, vertical
        {{120, 300}, {300, 120}},  // past the corner, diagonal
        {{-500, -500}, {-200, -150}},
    };
    // Taken by value, as the clip moves both ends even when it returns FALSE.
    for (auto c : outside)
    {
        EXPECT_FALSE(U_NAV_vClipLineToBox(&c.a, &c.b, -100, 100)) << c.a.x << "," << c.a.y;
        EXPECT_GE(c.a.x, -100); // still ends on the border
        EXPECT_LE(c.b.y, 100);
    }
}

TEST(NavUtilities, ProjectionsAndRotation)
{
    POINT centre = {400, 240};
    POINT p = {100, -50};
    // A scale of 1048576 (2^20) is one pixel per metre. x becomes 400 + 100 * 2 and y becomes 240
    // - 50 * 2, so y is added without being turned over.
    U_NAV_vConvertMMToPixelNoRotation(&p, &centre, 1048576 * 2); // 2 pixels per metre
    EXPECT_EQ(600, p.x);
    EXPECT_EQ(140, p.y);

    GP_ROTCONTEXT quarter{}; // 90 degrees
    // The sine and cosine are scaled by 1024 here, not by 65536 as in U_NAV_nIntSin.
    quarter.IntCosAngle = 0;
    quarter.IntSinAngle = 1024;
    POINT r;
    POINT in = {100, 0};
    U_NAV_vRotatePoint(&quarter, &in, &r);
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(100, r.y);

    POINT eye = {0, -1000};
    // At y -1000, with 1000 as the last argument, the point has no depth to divide by; the result
    // is (0, 0).
    U_NAV_vConvertMMToHighwayViewPixel(&eye, 0, nullptr, &centre, 1048576, 1000);
    EXPECT_EQ(0, eye.x);
    EXPECT_EQ(0, eye.y);
    POINT atCentre = {0, 0};
    U_NAV_vConvertMMToHighwayViewPixel(&atCentre, 0, nullptr, &centre, 1048576, 1000);
    EXPECT_EQ(400, atCentre.x);
    EXPECT_EQ(240 - 500, atCentre.y);
}

TEST(NavUtilities, HighwayClip)
{
    POINT a = {0, 0}, b = {0, 2000};
    EXPECT_TRUE(U_NAV_bClipLineToHighwayView(&a, &b, nullptr, 1000));
    EXPECT_EQ(0, a.y);
    EXPECT_EQ(2000, b.y);
    POINT c = {0, -3000}, d = {0, 0}; // starts behind the eye
    EXPECT_TRUE(U_NAV_bClipLineToHighwayView(&c, &d, nullptr, 1000));
    // The end behind the eye is moved forward to y -500 or beyond, so what is left can be
    // projected.
    EXPECT_GE(c.y, -500);
    POINT e = {5000, 0}, f = {6000, 100}; // far to the side
    EXPECT_FALSE(U_NAV_bClipLineToHighwayView(&e, &f, nullptr, 1000));
    // A rejected line keeps its first end, where the square clip would move it to the border.
    EXPECT_EQ(5000, e.x);
    // Parallel to the near edge and in front of it: nothing to draw.
    POINT g = {-1000, -900}, h = {1000, -900};
    // Both ends share one y, so a cut at the near edge would divide by a zero y difference.
    EXPECT_FALSE(U_NAV_bClipLineToHighwayView(&g, &h, nullptr, 1000));
}

TEST(NavUtilities, ScalingTable)
{
    EXPECT_EQ(1019, U_NAV_u16ScalingMMPerKm(0));
    EXPECT_EQ(1019, U_NAV_u16ScalingMMPerKm(-65536));
    EXPECT_EQ(5820, U_NAV_u16ScalingMMPerKm(15433198));
    // The lowest S32 has no positive counterpart, but still has to give a value from the table.
    EXPECT_EQ(7129, U_NAV_u16ScalingMMPerKm((S32)0x80000000u));
}

namespace
{
std::string Format(DATA_TYPE t, double v, NAV_FORMAT_ENUM f, INFO_POSITION_SPACING s,
                   U32 lang = LANGUAGE_ENGLISH)
{
    char buf[80];
    // The non-zero fill shows a missing terminator: stray U characters would follow the text.
    std::memset(buf, 0x55, sizeof buf);
    U_NAV_vFormatPosition(t, v, buf, f, lang, s);
    return std::string(buf);
}
} // namespace

TEST(NavUtilities, PositionText)
{
    // The literal is split after \xBA because the digits that follow would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ("N 45\xBA"
              "30.000'",
              Format(D_POSITION_LAT, 45.5, F_DD_MM_MMM, IPS_SPACE));
    // 0.999999 degrees is 59.99994 minutes, which rounds to 60.000 and must carry into the
    // degrees. Longitudes have three degree digits.
    EXPECT_EQ("W001\xBA"
              "00.000'",
              Format(D_POSITION_LON, -0.999999, F_DD_MM_MMM, IPS_NO_SPACE));
    EXPECT_EQ("S 12.50000\xBA", Format(D_POSITION_LAT, -12.5, F_DD_DDDDD, IPS_SPACE));
    // The carry runs through two places: 29.999994 minutes is 29 minutes and 59.99964 seconds,
    // which becomes 30'00".
    EXPECT_EQ("E010\xBA"
              "30'00\"",
              Format(D_POSITION_LON, 10.4999999, F_DD_MM_SS, IPS_NO_SPACE));

    // Wide text: UTF-16 letter, space and number with the mark as 0x00BA.
    char wide[80] = {};
    U_NAV_vFormatPosition(D_POSITION_LAT, 1.0, wide, F_DD_MM_MMM, LANGUAGE_JAPANESE, IPS_SPACE);
    // Each character is two bytes, high byte first. Only the text up to the decimal point is
    // compared.
    const char expect[] = {0, 'N', 0, ' ', 0, '0', 0, '1', 0, (char)0xBA, 0, '0', 0, '0', 0, '.'};
    EXPECT_EQ(0, std::memcmp(expect, wide, sizeof expect));

    struct
    {
        // A wrong letter fails but still stores the 12.0 it read. A number without a degree mark
        // is accepted as 0.0, and seconds are read even in the minutes format: 10 + 30/60 +
        // 36/3600 is 10.51.
        const char* text;
        double value;
        BOOLEAN ok;
    } parses[] = {
        {"S 12\xBA"
         "30'",
         -12.5, TRUE},
        {"X 12\xBA", 12.0, FALSE},
        {"N 10\xBA"
         "30'36\"",
         10.51, TRUE},
        {"N 7", 0.0, TRUE},
    };
    for (const auto& c : parses)
    {
        // No case expects -99, so a value left unwritten would show.
        double v = -99;
        char buf[40];
        std::strcpy(buf, c.text);
        EXPECT_EQ(c.ok, U_NAV_bParsePosition(D_POSITION_LAT, buf, &v, F_DD_MM_MMM, LANGUAGE_ENGLISH))
            << c.text;
        EXPECT_NEAR(c.value, v, 1e-9) << c.text;
    }
    // The parser wants the space after the letter, so text formatted with IPS_NO_SPACE cannot be
    // read back.
    char noSpace[] = "S12\xBA";
    double v = 0;
    EXPECT_FALSE(U_NAV_bParsePosition(D_POSITION_LAT, noSpace, &v, F_DD_MM_MMM, LANGUAGE_ENGLISH));
    EXPECT_TRUE(U_NAV_bParsePosition(D_POSITION_LAT, wide, &v, F_DD_MM_MMM, LANGUAGE_JAPANESE));
    EXPECT_NEAR(1.0, v, 1e-9);
}

TEST(NavUtilities, Headings)
{
    EXPECT_EQ(20, U_NAV_nHeadingDiff(10, 350));
    EXPECT_EQ(-20, U_NAV_nHeadingDiff(350, 10));
    // The difference is the first heading minus the second, brought into the range above -180 up
    // to 180: 10 - 350 is -340, so 20. Opposite headings give +180 in either order.
    EXPECT_EQ(180, U_NAV_nHeadingDiff(180, 0));
    EXPECT_EQ(180, U_NAV_nHeadingDiff(0, 180));
    // Sums are brought back into one turn: 370 becomes 10, and -10 becomes 350.
    EXPECT_EQ(10, U_NAV_nHeadingSum(350, 20));
    EXPECT_EQ(350, U_NAV_nHeadingSum(10, -20));
}
