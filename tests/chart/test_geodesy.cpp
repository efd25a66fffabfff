// The coordinate maths the map views rely on: the metre/degree conversions at their limits,
// the easting wrap across the 180 degree meridian and the grid's latitude factor.
#include "position/nv.h"
#include <gtest/gtest.h>

// Feeds fixed positions through the conversions and compares status and output, where 0x80000000
// marks an accepted input and 0x2001 a refused latitude or northing.
TEST(ChartGeodesy, ConversionsAtTheirLimits)
{
    POINT m = {};
    POSITION d = {80.0, 180.0};
    EXPECT_EQ(nv_DegrToMeter(&d, &m), 0x80000000u);
    EXPECT_EQ(m.y, 15496980);
    EXPECT_EQ(m.x, 20038297);
    d = {80.1, 10.0};
    EXPECT_EQ(nv_DegrToMeter(&d, &m), 0x2001u);
    // The call before left 15496980 here, so 0 shows that a refusal overwrites the northing.
    EXPECT_EQ(m.y, 0);
    m = {20038300, 0};
    EXPECT_EQ(nv_MeterToDegr(&m, &d), 0x80000000u);
    EXPECT_EQ(d.lon, 180.0);
    EXPECT_EQ(d.lat, 0.0);
    // The way back stops earlier: this northing is refused although 80 degrees gave 15496980
    // above.
    m = {0, 15433199};
    EXPECT_EQ(nv_MeterToDegr(&m, &d), 0x2001u);
    d = {48.1173, 11.516667};
    EXPECT_EQ(nv_DegrToMeter(&d, &m), 0x80000000u);
    EXPECT_EQ(m.x, 1282080);
    EXPECT_EQ(m.y, 6094667);
    POSITION back;
    EXPECT_EQ(nv_MeterToDegr(&m, &back), 0x80000000u);
    EXPECT_NEAR(back.lat, d.lat, 1e-5);
    EXPECT_NEAR(back.lon, d.lon, 1e-5);
}

TEST(ChartGeodesy, WrapAndGridFactor)
{
    struct CASE
    {
        // Results stay within 0 to 40076599 even beyond one turn: -40076601 + 2 * 40076600 =
        // 40076599.
        S32 x, wrapped;
    } const cases[] = {{-1, 40076599},       {40076600, 0}, {0, 0},
                       {40076599, 40076599}, {80153200, 0}, {-40076601, 40076599}};
    for (const CASE& k : cases)
        EXPECT_EQ(nv_AllAround(k.x), k.wrapped) << k.x;
    double f = -1;
    EXPECT_EQ(nv_DistCorrection(-47.6, &f), 0x80000000u);
    EXPECT_EQ(f, 0.6669);
    EXPECT_EQ(nv_DistCorrection(80.5, &f), 0x2001u);
    // A refusal replaces the earlier 0.6669 with zero.
    EXPECT_EQ(f, 0.0);
}
