// The built-in depth-sample track.
#include "sonar/testdata.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(SonarTestData, ServesTheRowsInALoop)
{
    // Before the table is filled everything is 0 and the index stays.
    EXPECT_EQ(GetTestDataCount(), 0);
    // These reads need the unfilled table, so this test must run before any other that calls
    // vInitTestData.
    EXPECT_EQ(GetDpt(), 0.0);
    EXPECT_EQ(GetLat(), 0.0);
    vInitTestData();
    // The count is the index of the last row, not the number of rows: there are 1216.
    EXPECT_EQ(GetTestDataCount(), 1215);
    // Reading a position does not advance the track; only GetDpt moves on to the next row.
    EXPECT_EQ(GetLat(), 57.825268);
    EXPECT_EQ(GetLat(), 57.825268);
    EXPECT_EQ(GetLong(), 11.623562);
    EXPECT_EQ(GetDpt(), 19.06);
    EXPECT_EQ(GetLat(), 57.825267);
    // Row 0 has been read, so 1214 more steps from row 1 lead to row 1215, the last.
    for (int i = 1; i < 1215; ++i)
        GetDpt();
    EXPECT_EQ(GetLat(), 57.824998);
    EXPECT_EQ(GetDpt(), 20.58); // the 1216th
    EXPECT_EQ(GetDpt(), 19.06); // and round again
    vInitTestData();            // restarts at row 0
    EXPECT_EQ(GetLat(), 57.825268);
}

TEST(SonarTestData, OneContinuousTrackWithinItsBounds)
{
    vInitTestData();
    struct Fixed
    {
        int row;
        double lat, lon, dpt;
    } fixed[] = {{39, 57.825120, 11.622705, 20.27},   {267, 57.825672, 11.625493, 18.33},
                 {366, 57.824382, 11.623515, 25.45},  {371, 57.824338, 11.623657, 25.29},
                 {457, 57.826168, 11.624662, 16.75},  {670, 57.825011, 11.624427, 18.57},
                 {671, 57.825030, 11.624423, 14.47},  {919, 57.825403, 11.624395, 7.69},
                 {1213, 57.825038, 11.623085, 20.37}, {1214, 57.825023, 11.623093, 20.37}};
    double lat[1216], lon[1216], dpt[1216];
    for (int i = 0; i < 1216; ++i)
    {
        // The depth must be read last, since it advances the row.
        lat[i] = GetLat(), lon[i] = GetLong(), dpt[i] = GetDpt();
        // Six decimals of degrees, two of depth.
        EXPECT_NEAR(lat[i] * 1e6, std::round(lat[i] * 1e6), 1e-3) << i;
        EXPECT_NEAR(dpt[i] * 100, std::round(dpt[i] * 100), 1e-6) << i;
    }
    for (const Fixed& f : fixed)
    {
        EXPECT_EQ(lat[f.row], f.lat) << f.row;
        EXPECT_EQ(lon[f.row], f.lon) << f.row;
        EXPECT_EQ(dpt[f.row], f.dpt) << f.row;
    }
    EXPECT_EQ(lon[268], 11.625493);
    EXPECT_EQ(lon[269], 11.625493);
    double maxDeeper = 0, maxShallower = 0;
    for (int i = 0; i < 1216; ++i)
    {
        // The bounds are reached by rows of the list above, such as 371 and 457 for the latitude,
        // so they are exact.
        EXPECT_GE(lat[i], 57.824338);
        EXPECT_LE(lat[i], 57.826168);
        EXPECT_GE(lon[i], 11.622705);
        EXPECT_LE(lon[i], 11.625493);
        EXPECT_GE(dpt[i], 7.69);
        EXPECT_LE(dpt[i], 25.45);
        if (i == 0) continue;
        // A degree of latitude is taken as 111320 m. A degree of longitude shrinks with the
        // cosine, to about 59300 m here.
        const double dn = (lat[i] - lat[i - 1]) * 111320.0;
        const double de = (lon[i] - lon[i - 1]) * 111320.0 * std::cos(lat[i] * M_PI / 180.0);
        const double m = std::hypot(dn, de);
        // The lower limit rules out repeated positions, the upper one jumps in the track.
        EXPECT_GE(m, 0.5) << i;
        EXPECT_LE(m, 14.0) << i;
        maxDeeper = std::max(maxDeeper, dpt[i] - dpt[i - 1]);
        maxShallower = std::max(maxShallower, dpt[i - 1] - dpt[i]);
    }
    // The largest rise is the one from row 670 to 671, 18.57 - 14.47 = 4.10; the tolerance covers
    // the rounding of the subtraction.
    EXPECT_NEAR(maxShallower, 4.10, 1e-9);
    EXPECT_NEAR(maxDeeper, 3.31, 1e-9);
}
