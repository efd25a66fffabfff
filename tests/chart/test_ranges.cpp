// Ranges, distances, grid steps and view-box tests on a map context.
#include "chart_map.h"
#include <cmath>

namespace
{
constexpr S32 NM = 1852; // about a nautical mile of easting at the equator

// Everything but the two corners stays zero, so this context only suits functions that work from
// the view box alone.
MAPCONTEXT2 ViewBox(S32 l, S32 b, S32 r, S32 t)
{
    MAPCONTEXT2 m = {};
    m.sMapView.sPointLeftBottom = {l, b};
    m.sMapView.sPointRightTop = {r, t};
    return m;
}
} // namespace

TEST(ChartRanges, ViewRangeSnapsToFractionsThenWholeMiles)
{
    MAPCONTEXT2 m = {};
    ch2_ClearMapHeader(&m);
    double r = -1;
    EXPECT_EQ(ctk2r_GetViewRange(&m, &r), CH2_ERR_NO_MAP);
    // Map id 0 already counts as a map. This one assignment turns CH2_ERR_NO_MAP into success.
    m.sMapHeader.iMapId = 0;
    const struct
    {
        // Do not expect the nearest power of two: 0.7 gives 1 although 0.5 lies closer, while 0.09
        // goes down to 1/16. From 1 up the result is a whole mile, as 3.4 gives 3.
        double range, want;
    } cases[] = {{0.27, 0.25},         {0.2, 0.25},      {0.7, 1}, {3.4, 3},
                 {1.0 / 32, 1.0 / 32}, {0.09, 1.0 / 16}, {1.05, 1}};
    for (const auto& k : cases)
    {
        m.sMapView.fRange = k.range;
        EXPECT_EQ(ctk2r_GetViewRange(&m, &r), CH2_SUCCESS);
        EXPECT_DOUBLE_EQ(r, k.want) << k.range;
    }
}

TEST(ChartRanges, GridStepsRoundingAndRatios)
{
    const struct
    {
        double range, step;
    } steps[] = {{1.5, 0.5}, {0, 0.1}, {0.1, 0.1}, {3, 1}, {100, 20}, {130, 60}, {1e9, 2400}, {-5, 2}};
    // The step comes back with float precision widened to double, so the expected value takes the
    // same detour; a plain 0.1 would not compare equal. Zero, huge and negative ranges still give
    // a positive step.
    for (const auto& k : steps)
        EXPECT_DOUBLE_EQ(ch2_RoundGridStep(k.range), (double)(float)k.step) << k.range;
    double v = -1;
    // 1.26 is 12.6 steps of 0.1, which rounds to 13 steps or 1.3.
    EXPECT_EQ(ch2_RoundToMileFrac(1.26, 0.1, &v), CH2_SUCCESS);
    EXPECT_DOUBLE_EQ(v, (double)(float)1.3);
    EXPECT_EQ(ch2_RoundToMileFrac(1.26, 0, &v), CH2_ERR_ROUND_FRACTION);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(ch2_RoundRange(5, &v), CH2_SUCCESS);
    EXPECT_DOUBLE_EQ(v, 8);
    // The sign of the divisor is dropped, so 3 and -4 give 0.75. A zero divisor gives an error and
    // also overwrites the result with 0.
    EXPECT_EQ(ch2_CalcRatio(3, -4, &v), CH2_SUCCESS);
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_EQ(ch2_CalcRatio(3, 0, &v), CH2_ERR_NO_RESOLUTION);
    EXPECT_EQ(v, 0.0);
}

TEST(ChartRanges, AutoRangeForTwoPoints)
{
    double r = -1;
    // 10 nautical miles east-west: half 5, so 8; half the surface doubles it once more.
    const POINT a = {0, 0}, b = {10 * 1855, 0};
    EXPECT_EQ(ch2_AutoRange(a, b, 0.125, 512, &r), CH2_SUCCESS);
    EXPECT_DOUBLE_EQ(r, 8);
    EXPECT_EQ(ch2_AutoRange(a, b, 0.125, 256, &r), CH2_SUCCESS);
    EXPECT_DOUBLE_EQ(r, 16);
    // With no distance to fit, the smallest range passed in comes back, under a warning instead of
    // success.
    EXPECT_EQ(ch2_AutoRange(a, a, 0.125, 512, &r), CH2_WARN_POINTS_COINCIDE);
    EXPECT_DOUBLE_EQ(r, 0.125);
    EXPECT_EQ(ch2_AutoRange(a, {0, 15433199}, 0.125, 512, &r), 0x2001u); // beyond the degrees band
    // A size of 0 or less could never show the points: the doubling stops all the same.
    EXPECT_EQ(ch2_AutoRange(a, b, 0.125, -512, &r), CH2_SUCCESS);
    // Success here goes with a huge range, so the status alone does not tell that the points fit.
    EXPECT_GT(r, 1e299);
}

TEST(ChartRanges, LinearDistanceInNauticalMiles)
{
    double d = -1;
    MAPCONTEXT2 m = {};
    EXPECT_EQ(ch2_LinearDistance(&m, {0, 0}, {NM, 0}, 1, &d), CH2_SUCCESS);
    EXPECT_NEAR(d, 1.0, 0.01);
    // Distance has no direction: ten miles to the south come out as plus 10.
    EXPECT_EQ(ch2_LinearDistance(&m, {0, 0}, {0, -10 * NM}, 1, &d), CH2_SUCCESS);
    EXPECT_NEAR(d, 10.0, 0.1);
    // Absolute pixels of a map of one metre a unit: the same mile.
    m.sMapHeader.slRightInMercatorMeters = m.sMapHeader.slTopInMercatorMeters = 65536;
    // 65536 << 14 pixels over 65536 metres make 16384 pixels a metre, so NM << 14 pixels are 1852
    // metres again.
    m.sMapHeader.slResolutionX = m.sMapHeader.slResolutionY = 65536 << 14;
    EXPECT_EQ(ch2_LinearDistance(&m, {0, 0}, {NM << 14, 0}, 0, &d), CH2_SUCCESS);
    EXPECT_NEAR(d, 1.0, 0.01);
}

TEST(ChartRanges, PointsSegmentsAndLinesAgainstTheView)
{
    const MAPCONTEXT2 m = ViewBox(0, 0, 100, 100);
    BOOLEAN b = FALSE;
    const POINT in = {50, 50}, edge = {5, 50};
    ch2_IsPointInsideView(&m, &in, 10, &b);
    EXPECT_TRUE(b);
    // The margin shrinks the box on its inside: x = 5 is within the view but less than 10 from its
    // left side.
    ch2_IsPointInsideView(&m, &edge, 10, &b);
    EXPECT_FALSE(b);
    const POINT left = {-5, 50}, right = {150, 60}, l2 = {-1, 0};
    ch2_IsSegmentOutsideView(&m, &left, &right, 0, &b);
    EXPECT_FALSE(b); // one end left, the other right
    ch2_IsSegmentOutsideView(&m, &left, &l2, 0, &b);
    EXPECT_TRUE(b);
    POINT p1 = {-1, -1}, p2 = {-1, -1};
    // Slope and intercept give y = x, which leaves the box exactly at two corners. The -1 presets
    // show that both points are really written.
    ch2_ViewIntersection(&m, 1.0, 0.0, &p1, &p2);
    EXPECT_EQ(p1.x, 0);
    EXPECT_EQ(p1.y, 0);
    EXPECT_EQ(p2.x, 100);
    EXPECT_EQ(p2.y, 100);
    // Steeper than the left/right test: the bottom and top edges only.
    p1 = p2 = {-1, -1};
    ch2_ViewIntersection(&m, 10000.0, -500000.0, &p1, &p2);
    EXPECT_EQ(p1.x, 50);
    EXPECT_EQ(p1.y, 0);
    EXPECT_EQ(p2.x, 50);
    EXPECT_EQ(p2.y, 100);
}

TEST_F(ChartMap, ZoomForARangeAndTheDrawingSize)
{
    nv2::Chart c;
    c.maps = {MetreMap({})};
    ASSERT_TRUE(Open(c));
    View(14);
    SINT zoom = -1;
    EXPECT_EQ(ch2_CalcScale(&map, map.sMapView.fRange, &zoom), CH2_SUCCESS);
    EXPECT_EQ(zoom, 14);
    // Each doubling of the range adds one zoom step: 64 is 2^6, so 14 becomes 20. Dividing by 2^16
    // gives -2, and the zoom is stored even when a warning comes back.
    EXPECT_EQ(ch2_CalcScale(&map, map.sMapView.fRange * 64, &zoom), CH2_SUCCESS);
    EXPECT_EQ(zoom, 20);
    EXPECT_EQ(ch2_CalcScale(&map, map.sMapView.fRange * 128, &zoom), CH2_WARN_ZOOM_LIMIT); // above 20
    EXPECT_EQ(zoom, 21);
    EXPECT_EQ(ch2_CalcScale(&map, map.sMapView.fRange / 65536, &zoom), CH2_WARN_NEGATIVE_ZOOM);
    EXPECT_EQ(zoom, -2);
    // The height of 100 is raised to 512 before the shift by zoom 14, while the width of 800 is
    // kept.
    ch2_SetScreenSize(&map, 800, 100);
    EXPECT_EQ(map.sMapZoom.slGCSizeX, 800 << 14);
    EXPECT_EQ(map.sMapZoom.slGCSizeY, 512 << 14);
}
