// Coordinate maths: conversions, limits, course and distance, times, sexagesimal values.
#include "position/nv.h"
#include <cmath>
#include <gtest/gtest.h>

// Pins the coordinate maths with worked numbers: degrees to whole metres and back, then course,
// distance, range and bearing from those points, with time, wind and fuel sums beside them. Most
// results come back through pointers while the return value is a status; a note such as
// NV_NOTE_LOW_SPEED passes NV_OK, an error such as NV_ERR_LON does not. Several tests also fix
// what an output holds after a refusal. Variables are reused inside a test, so the order of calls
// matters where a leftover value is checked.
TEST(CoordinateMaths, DegreesToMetresAndBack)
{
    POSITION p = {48.1173, 11.516667};
    POINT m;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&p, &m));
    EXPECT_EQ(1282080, m.x);
    EXPECT_EQ(6094667, m.y);
    POSITION back;
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&m, &back));
    EXPECT_NEAR(48.1173, back.lat, 1e-5);
    EXPECT_NEAR(11.516667, back.lon, 1e-5);

    POINT zero = {0, 0};
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&zero, &back));
    EXPECT_EQ(0.0, back.lat);
}

TEST(CoordinateMaths, LatitudeAndLongitudeLimits)
{
    POINT m = {7, 7};
    POSITION p = {80.0, 0.0};
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&p, &m));
    EXPECT_EQ(15496980, m.y);

    // Starting from 1, 1 shows what a refused call writes: the latitude is zeroed and the
    // longitude keeps its 1. One metre less in y is accepted, so 15433198 is the last good value.
    POSITION back = {1, 1};
    POINT tooFar = {0, 15433199};
    EXPECT_EQ(NV_ERR_LAT, nv_MeterToDegr(&tooFar, &back));
    EXPECT_EQ(0.0, back.lat);
    EXPECT_EQ(1.0, back.lon); // untouched
    POINT edge = {0, 15433198};
    EXPECT_EQ(NV_SUCCESS, nv_MeterToDegr(&edge, &back));

    p = {0.0, 180.0};
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&p, &m));
    EXPECT_EQ(20038297, m.x);
    // Three metres beyond the 20038297 that 180 degrees gives, about 0.00003 degrees, still yields
    // exactly 180, so the result is capped there.
    POINT east = {20038300, 0};
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&east, &back));
    EXPECT_EQ(180.0, back.lon);

    // Latitude is handled first: at 81 degrees y is zeroed and x keeps its 5. With a bad longitude
    // y has already been written, and since the call before left it at 0, a nonzero y proves this.
    m = {5, 5};
    p = {81.0, 0.0};
    EXPECT_EQ(NV_ERR_LAT, nv_DegrToMeter(&p, &m));
    EXPECT_EQ(0, m.y);
    EXPECT_EQ(5, m.x);
    p = {10.0, 181.0};
    EXPECT_EQ(NV_ERR_LON, nv_DegrToMeter(&p, &m));
    EXPECT_EQ(0, m.x);
    EXPECT_NE(0, m.y);
    EXPECT_FALSE(NV_OK(NV_ERR_LON));
    EXPECT_TRUE(NV_OK(NV_NOTE_LOW_SPEED));
}

TEST(CoordinateMaths, RouteAngles)
{
    // The pair at x 20000000 and -20000000 is 40000000 m apart going west but 76600 m across the
    // date line, hence 90 and not 270. The last two rows expect angle 0 along with a note or an
    // error.
    struct
    {
        POINT from, to;
        double angle;
        ERRORCODE status;
    } cases[] = {
        {{0, 0}, {0, 10}, 0, NV_SUCCESS},        {{0, 0}, {10, 0}, 90, NV_SUCCESS},
        {{0, 0}, {-10, 0}, 270, NV_SUCCESS},     {{0, 0}, {0, -10}, 180, NV_SUCCESS},
        {{0, 0}, {10, 10}, 45, NV_SUCCESS},      {{20000000, 0}, {-20000000, 0}, 90, NV_SUCCESS},
        {{5, 5}, {5, 5}, 0, NV_NOTE_SAME_POINT}, {{0, 15433200}, {0, 0}, 0, NV_ERR_ROUTE_POINT},
    };
    for (const auto& c : cases)
    {
        double a = -1;
        EXPECT_EQ(c.status, nv_RouteAngle(&c.from, &c.to, &a)) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(c.angle, a, 1e-6) << c.to.x << "," << c.to.y;
    }
}

TEST(CoordinateMaths, DistanceFormsAndRangeBearing)
{
    // The course is an argument, not worked out from the positions, and it selects the formula.
    // With no difference in latitude, the latitude form gives 0 although the points lie a degree
    // apart.
    POSITION a = {50.0, 0.0}, b = {50.0, 1.0};
    double d = 0;
    // 88 degrees: departure form, about cos(50) x 60 nm.
    ASSERT_EQ(NV_SUCCESS, nv_CalcDistance(&a, &b, 88.0, &d));
    EXPECT_NEAR(60.0 / std::sin(88.0 / 57.29577951308) * std::cos(50.0 / 57.29577951308), d, 1e-9);
    // 84 degrees: latitude form, here 0.
    ASSERT_EQ(NV_SUCCESS, nv_CalcDistance(&a, &b, 84.0, &d));
    EXPECT_NEAR(0.0, d, 1e-12);
    EXPECT_EQ(NV_ERR_ANGLE, nv_CalcDistance(&a, &b, 361.0, &d));

    // One degree of latitude is 60 nm due north; the third argument is taken off the bearing, and
    // 0 - 10 wraps to 350.
    POSITION pa = {0, 0}, pb = {1, 0};
    POINT ma, mb;
    nv_DegrToMeter(&pa, &ma);
    nv_DegrToMeter(&pb, &mb);
    POLAR out;
    ASSERT_EQ(NV_SUCCESS, nv_CalcRngBrg(&ma, &mb, 10.0, &out));
    EXPECT_NEAR(60.0, out.Range, 0.01);
    EXPECT_NEAR(350.0, out.Bearing, 1e-6);
    EXPECT_EQ(NV_ERR_ANGLE, nv_CalcRngBrg(&ma, &mb, 361.0, &out));
}

TEST(CoordinateMaths, TimeToGo)
{
    TIME_TO_GO t;
    double d = 10.0;
    ASSERT_EQ(NV_SUCCESS, nv_CalcTimeToGo(&d, 4.0, &t));
    EXPECT_EQ(2, t.hours);
    EXPECT_EQ(30, t.minutes);
    EXPECT_EQ(0, t.seconds);
    EXPECT_EQ(NV_NOTE_LOW_SPEED, nv_CalcTimeToGo(&d, 0.05, &t));
    EXPECT_EQ(0, t.hours);
    EXPECT_EQ(0, t.minutes);
    d = -1;
    EXPECT_EQ(NV_ERR_DISTANCE, nv_CalcTimeToGo(&d, 4.0, &t));
    // 30000 / 10 is 3000 hours: the note reports a long time, yet the hours are still filled in.
    d = 30000;
    EXPECT_EQ(NV_NOTE_FAR, nv_CalcTimeToGo(&d, 10.0, &t));
    EXPECT_EQ(3000, t.hours);
}

TEST(CoordinateMaths, SexagesimalWrapAndMiddle)
{
    double v = 0;
    // The minutes take the sign of the degrees, so -10 and 30 make -10.5 and not -9.5. 360 itself
    // is allowed, one second more is not.
    EXPECT_EQ(NV_SUCCESS, nv_SessToDecm(-10, 30, 0, &v));
    EXPECT_DOUBLE_EQ(-10.5, v);
    EXPECT_EQ(NV_ERR_ANGLE, nv_SessToDecm(360, 0, 1, &v));
    EXPECT_EQ(0.0, v);
    EXPECT_EQ(NV_SUCCESS, nv_SessToDecm(360, 0, 0, &v));

    // Wraps x into 0 to 40076599. 80153201 is two full turns plus 1; -2147483647 leaves a
    // remainder of 23423847 and so becomes 16652753.
    EXPECT_EQ(40076599, nv_AllAround(-1));
    EXPECT_EQ(0, nv_AllAround(40076600));
    EXPECT_EQ(1, nv_AllAround(80153201));
    EXPECT_EQ(40076600 - (2147483647 % 40076600), nv_AllAround(-2147483647));

    // The middle lies on the shorter arc: 170 and -170 meet at 180, where a plain average would
    // give 0.
    POSITION a = {0, 170}, b = {0, -170}, m;
    ASSERT_EQ(NV_SUCCESS, nv_MiddlePosition(&a, &b, &m));
    EXPECT_DOUBLE_EQ(180.0, m.lon);
    a.lon = 10;
    b.lon = -10;
    ASSERT_EQ(NV_SUCCESS, nv_MiddlePosition(&a, &b, &m));
    EXPECT_DOUBLE_EQ(0.0, m.lon);

    double f = 0;
    EXPECT_EQ(NV_SUCCESS, nv_DistCorrection(-49.5, &f));
    EXPECT_DOUBLE_EQ(0.6405, f);
    EXPECT_EQ(NV_ERR_LAT, nv_DistCorrection(80.1, &f));
}

TEST(CoordinateMaths, PolarAndSquare)
{
    POINT o = {0, 0}, out;
    ASSERT_EQ(NV_SUCCESS, nv_PolarToGeographic(o, 60.0, 90.0, &out));
    POSITION p;
    nv_MeterToDegr(&out, &p);
    EXPECT_NEAR(1.0, p.lon, 1e-5); // whole metres
    EXPECT_NEAR(0.0, p.lat, 1e-5);
    ASSERT_EQ(NV_SUCCESS, nv_PolarToGeographic(o, 60.0, 360.0, &out)); // due north
    nv_MeterToDegr(&out, &p);
    EXPECT_NEAR(1.0, p.lat, 1e-5);
    EXPECT_EQ(NV_ERR_DISTANCE, nv_PolarToGeographic(o, 21601.0, 0.0, &out));
    EXPECT_EQ(NV_ERR_ANGLE, nv_PolarToGeographic(o, 1.0, 361.0, &out));
    POINT bad = {20038301, 0};
    EXPECT_EQ(NV_ERR_LON, nv_PolarToGeographic(bad, 1.0, 0.0, &out));

    POINT ll, ur;
    ASSERT_EQ(NV_SUCCESS, nv_CenteredSquare(o, 60.0, &ll, &ur));
    EXPECT_EQ(-ur.x, ll.x);
    EXPECT_EQ(-ur.y, ll.y);
}

TEST(CoordinateMaths, WindAndFuel)
{
    double s, a, dir;
    // A wind of 10 from ahead adds to the own speed of 5. In the second call there is no wind, so
    // the 5 comes from the own motion and the direction equals the course, 45.
    nv_CalcAppWind(0, 10, 90, 5, &s, &a, &dir);
    EXPECT_DOUBLE_EQ(15.0, s);
    EXPECT_DOUBLE_EQ(0.0, a);
    EXPECT_DOUBLE_EQ(90.0, dir);
    nv_CalcAppWind(90, 0, 45, 5, &s, &a, &dir);
    EXPECT_DOUBLE_EQ(5.0, s);
    EXPECT_DOUBLE_EQ(45.0, dir);

    double l = -1;
    EXPECT_EQ(NV_SUCCESS, nv_DieselConsumption(100, 10, 20, &l));
    EXPECT_EQ(38.0, l);
    EXPECT_EQ(NV_NOTE_LOW_SPEED, nv_DieselConsumption(100, 0, 20, &l));
    EXPECT_EQ(NV_ERR_RATE, nv_DieselConsumption(100, 10, 0, &l));
    EXPECT_EQ(NV_ERR_DISTANCE, nv_DieselConsumption(-1, 10, 20, &l));
    EXPECT_DOUBLE_EQ(1.0, nv_FeetMeters(nv_FeetMeters(1.0, TRUE), FALSE));
}

TEST(CoordinateMaths, DegreesAndMinutes)
{
    POSITION p = {-12.5, 100.75};
    POINT m;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&p, &m));
    GEOGRAPHIC g;
    ASSERT_EQ(NV_SUCCESS, nv_MetersToGeographic(&m, &g));
    EXPECT_EQ(-12.0, g.latDeg);
    // Minutes carry the sign here too: -12.5 is -12 degrees and -30 minutes, unlike the input of
    // nv_SessToDecm.
    EXPECT_NEAR(-30.0, g.latMin, 1e-3);
    EXPECT_EQ(100.0, g.lonDeg);
    EXPECT_NEAR(45.0, g.lonMin, 1e-3);
    POINT back;
    ASSERT_EQ(NV_SUCCESS, nv_GeographicToMeters(&back, &g));
    EXPECT_NEAR(m.x, back.x, 2);
    EXPECT_NEAR(m.y, back.y, 2);
    g.latMin = 60;
    EXPECT_EQ(NV_ERR_LAT, nv_GeographicToMeters(&back, &g));
    // The bad latitude minutes are cleared first, so that the refusal can come from the longitude
    // seconds.
    g.latMin = 0;
    g.lonSec = -60;
    EXPECT_EQ(NV_ERR_LON, nv_GeographicToMeters(&back, &g));
}
