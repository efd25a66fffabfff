// UTM conversions of the lake grids: known points, zone choice, bands, round trips.
#include "fishing/latlong_utmconversion.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
// The sign of the zone picks the hemisphere: -33 reads a northing of 6000000 as south of the
// equator. An easting of 500000 lies on the central meridian, 6 * zone - 183, so zone 15 gives -93
// and zone 33 gives 15.
TEST(Utm, KnownPointsBothHemispheres)
{
    double lat = 0, lon = 0;
    ConvertUTMtoLatLonDouble(500000, 5000000, &lat, &lon, 15);
    EXPECT_NEAR(lat, 45.15348, 1e-5);
    EXPECT_NEAR(lon, -93.0, 1e-9);
    ConvertUTMtoLatLonDouble(500000, 6000000, &lat, &lon, -33);
    EXPECT_NEAR(lat, -36.14472, 1e-5);
    EXPECT_NEAR(lon, 15.0, 1e-9);

    // The point form converts in place: x goes in as easting and comes out as longitude, y goes
    // from northing to latitude.
    Dbl_Point p = {500000, 5000000};
    ConvertUTMtoLatLon(&p, 15);
    EXPECT_NEAR(p.y, 45.15348, 1e-5);
    EXPECT_NEAR(p.x, -93.0, 1e-9);
}

TEST(Utm, ForwardUsesTheZonePassedIn)
{
    double x = 0, y = 0;
    // Longitude -100 is 7 degrees west of zone 15's meridian, far outside the zone, so the easting
    // turns negative. Zone 14 is centred on -99, and the same point lies just west of 500000.
    ConvertLatLontoUtmDouble(45.0, -100.0, 15, &x, &y);
    EXPECT_NEAR(x, -51706, 1.0);
    ConvertLatLontoUtmDouble(45.0, -100.0, 14, &x, &y);
    EXPECT_GT(x, 400000);
    EXPECT_LT(x, 500000);
    // A southern point gets the false northing by its latitude.
    ConvertLatLontoUtmDouble(-36.14472, 15.0, -33, &x, &y);
    EXPECT_NEAR(x, 500000, 1e-6);
    EXPECT_NEAR(y, 6000000, 1.0);
}

TEST(Utm, ZoneZeroWritesNothingEitherWay)
{
    // The start values act as sentinels: they must still be there after both calls.
    double a = 7, b = 8;
    ConvertLatLontoUtmDouble(45, -93, 0, &a, &b);
    ConvertUTMtoLatLonDouble(500000, 5000000, &a, &b, 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    Dbl_Point p = {1, 2};
    ConvertUTMtoLatLon(&p, 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
}

TEST(Utm, BandsAndTrueZones)
{
    const struct
    {
        double lat;
        char band;
    } bands[] = {{84.0, 'X'}, {84.0001, 'Z'}, {-80.0, 'C'}, {-80.0001, 'Z'}, {72.0, 'X'},
                 {71.9, 'W'}, {0.0, 'N'},     {-0.1, 'M'},  {45.0, 'T'},     {NAN, 'Z'}};
    for (const auto& b : bands)
        EXPECT_EQ(UTMLetterDesignator(b.lat), b.band) << b.lat;

    // Zones that break the six-degree rule: 60 N 5 E would be zone 31 but belongs to 32V, while 64
    // N is back in 31. Longitude 267 wraps to -93.
    const struct
    {
        double lat, lon;
        const char* zone;
    } zones[] = {{60, 5, "32V"},  {75, 10, "33X"},  {75, 5, "31X"},   {75, 25, "35X"},
                 {75, 40, "37X"}, {45, -93, "15T"}, {45, 267, "15T"}, {-36, 15, "33H"},
                 {64, 5, "31W"},  {84, 10, "32X"}}; // the Svalbard zones end below 84 N
    for (const auto& z : zones)
    {
        char actual[4] = {};
        double n, e;
        // The zone argument, 15 here, does not affect the zone text, which names the zone the
        // point truly lies in. Four chars hold two digits, the band letter and the terminator.
        EXPECT_EQ(LLtoUTM(ELLIPSOID_WGS84, z.lat, z.lon, &n, &e, 15, actual), 0);
        EXPECT_STREQ(actual, z.zone) << z.lat << " " << z.lon;
    }
    double n = 1, e = 2;
    EXPECT_EQ(LLtoUTM(24, 45, -93, &n, &e, 15, nullptr), -1);
    EXPECT_EQ(LLtoUTM(-1, 45, -93, &n, &e, 15, nullptr), -1);
    EXPECT_EQ(n, 1);
}

TEST(Utm, RoundTripsOnEveryEllipsoid)
{
    for (int id = 1; id <= 23; ++id)
        for (double lat : {-60.0, -10.5, 0.5, 30.0, 47.25, 70.0})
            for (double dlon : {-2.9, 0.0, 1.7})
            {
                // The zone stays positive for southern latitudes too, so the way back needs the
                // hemisphere as its own argument, lat >= 0.
                const int zone = 15;
                const double lon = -93.0 + dlon;
                double n, e, lat2, lon2;
                ASSERT_EQ(LLtoUTM(id, lat, lon, &n, &e, zone, nullptr), 0);
                UTMtoLL(id, n, e, zone, lat >= 0, &lat2, &lon2);
                EXPECT_NEAR(lat2, lat, 1e-6) << ellipsoid[id].ellipsoidName;
                EXPECT_NEAR(lon2, lon, 1e-6) << ellipsoid[id].ellipsoidName;
            }
}

TEST(Utm, WebMercatorPixels)
{
    double lat = 0, lon = 0;
    PixelXYToLatLongd(128, 127, 256, &lat, &lon); // row 127 from the south is y' = 128
    EXPECT_NEAR(lat, 0.0, 1e-9);
    EXPECT_NEAR(lon, 0.0, 1e-9);
    PixelXYToLatLongd(-50, 255, 256, &lat, &lon); // clipped to the world's corner
    EXPECT_NEAR(lon, -180.0, 1e-9);
    EXPECT_NEAR(lat, 85.0511, 1e-3);
    // Column 300 is clipped to 255 and row -10 to 0, which is y' = 255 counted from the north.
    PixelXYToLatLongd(300, -10, 256, &lat, &lon);
    EXPECT_NEAR(lat, 90.0 - 360.0 / M_PI * atan(exp(2.0 * M_PI * (255.0 / 256 - 0.5))), 1e-12);
    EXPECT_LT(lat, -84.9);
    EXPECT_NEAR(lon, 360.0 * (255.0 / 256 - 0.5), 1e-9);
    lat = 3;
    PixelXYToLatLongd(1, 1, 0, &lat, &lon);
    EXPECT_EQ(lat, 3);
}
} // namespace
