// Datum shifts, the datum in use, and magnetic variation by date.
#include "position/datum.h"
#include "position/magvar.h"
#include "system/h_database.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(Datum, IdentityAndCustom)
{
    for (DATUM_PLANE dp : {DATUM_WGS_84, DATUM_Ghana, DATUM_Montjong_Lowe, DATUM_Sierra_Leone_1960})
    {
        double lat, lon;
        WGS84_2_Datum(12.345, -180.0, &lat, &lon, dp);
        EXPECT_EQ(12.345, lat);
        EXPECT_EQ(-180.0, lon);
    }
    double lat, lon;
    WGS84_2_Datum(12.345, -180.0, &lat, &lon, DATUM_Custom_Datum);
    EXPECT_DOUBLE_EQ(12.345, lat);
    EXPECT_DOUBLE_EQ(180.0, lon);
}

TEST(Datum, EuropeanMeanThereAndBack)
{
    double lat, lon;
    WGS84_2_Datum(50.0, 0.0, &lat, &lon, DATUM_European_1950_mean);
    EXPECT_NEAR(50.00091, lat, 5e-6);
    EXPECT_NEAR(0.00137, lon, 5e-6);
    double wlat, wlon;
    Datum_2_WGS84(DATUM_European_1950_mean, lat, lon, &wlat, &wlon);
    // A centimetre is about 9e-8 degrees of latitude.
    EXPECT_NEAR(50.0, wlat, 9e-8);
    EXPECT_NEAR(0.0, wlon, 1.4e-7);
}

TEST(Datum, TablesInOrder)
{
    for (U32 i = 0; i < DATUM_TABLE_COUNT; ++i)
        EXPECT_EQ((int)i, (int)GeodeticDatum[i].datum);
    EXPECT_EQ(NO_MORE_DATUMS, GeodeticDatum[DATUM_TABLE_COUNT].datum);
    for (int i = 0; i < _NO_MORE_ELLIPSOIDS; ++i)
    {
        EXPECT_EQ(i, (int)EllipsoidParam[i].Id);
        EXPECT_GT(EllipsoidParam[i].ellipsoidSpec.EquatorialRadius, 6377000.0);
    }
    // da of every datum follows from its ellipsoid's radius.
    for (U32 i = 1; i < DATUM_TABLE_COUNT; ++i)
    {
        const GEODETIC_DATUM& d = GeodeticDatum[i];
        EXPECT_NEAR(6378137.0 - EllipsoidParam[d.ellipsoid].ellipsoidSpec.EquatorialRadius, d.deltas.da, 0.5)
            << i;
    }
}

TEST(Datum, SettingOutsideTableIsRefused)
{
    H_DATABASE_vInit();
    EXPECT_EQ(DATUM_WGS_84, datum_eCurrentDatum()); // none set
    H_DATABASE_bUpdateValueU32(FCID("SDTM"), 63, 2);
    EXPECT_EQ(DATUM_WGS_84, datum_eCurrentDatum());
    H_DATABASE_bUpdateValueU32(FCID("SDTM"), DATUM_Tokyo_Mean, 2);
    EXPECT_EQ(DATUM_Tokyo_Mean, datum_eCurrentDatum());
    H_DATABASE_bUpdateValueU32(FCID("SDTM"), DATUM_Custom_Datum, 2);
    EXPECT_EQ(DATUM_Tokyo_Mean, datum_eCurrentDatum());
    H_DATABASE_bUpdateValueU32(FCID("SDTM"), 0xFFFFFFFFu, 2);
    EXPECT_EQ(DATUM_Tokyo_Mean, datum_eCurrentDatum());
    H_DATABASE_bUpdateValueU32(FCID("SDTM"), DATUM_WGS_84, 2);
    EXPECT_EQ(DATUM_WGS_84, datum_eCurrentDatum());
}

namespace
{
U32 AtYear(double year)
{
    return (U32)std::llround((year - 1970.0) * 31556925.9747);
}
} // namespace

// The model's published test values at sea level, at its epoch and half-way through its five
// years (where the secular variation counts 2.5 times).
TEST(MagneticVariation, PublishedTestValues)
{
    const struct
    {
        double year, lat, lon, declination;
    } cases[] = {
        {2015.0, 80, 0, -3.85}, {2015.0, 0, 120, 0.57}, {2015.0, -80, 240, 69.81},
        {2017.5, 80, 0, -2.75}, {2017.5, 0, 120, 0.32}, {2017.5, -80, 240, 69.58},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.declination, dMagneticVariation(0, c.lat, c.lon, AtYear(c.year)), 0.01)
            << c.year << " " << c.lat << " " << c.lon;
}

TEST(MagneticVariation, ModelByDate)
{
    const double lat = 50, lon = -30;
    double at2015 = dMagneticVariation(0, lat, lon, AtYear(2015.0));
    double at2014 = dMagneticVariation(0, lat, lon, AtYear(2014.0));
    EXPECT_NEAR(at2015, at2014, 1e-7); // the epoch in whole seconds
    EXPECT_EQ(at2014, dMagneticVariation(0, lat, lon, 0));
    // Within 2015-2020 the field moves with the 2015 secular variation.
    EXPECT_NE(at2015, dMagneticVariation(0, lat, lon, AtYear(2017.5)));
    // Each later model from its epoch: the field just before an epoch (end of the older
    // model) and at it (the newer model) are close but not the same numbers.
    for (double epoch : {2020.0, 2025.0})
    {
        double before = dMagneticVariation(0, lat, lon, AtYear(epoch) - 60);
        double at = dMagneticVariation(0, lat, lon, AtYear(epoch) + 1);
        EXPECT_NEAR(before, at, 0.5) << epoch;
        EXPECT_NE(before, at) << epoch;
    }
    double at2030 = dMagneticVariation(0, lat, lon, AtYear(2030.0));
    double at2031 = dMagneticVariation(0, lat, lon, AtYear(2031.0));
    EXPECT_NEAR(at2030, at2031, 1e-7);
    EXPECT_EQ(at2031, dMagneticVariation(0, lat, lon, 0xFFFFFFFFu));
    EXPECT_NE(at2030, dMagneticVariation(0, lat, lon, AtYear(2027.5)));
}

TEST(MagneticVariation, PolesAreFinite)
{
    for (double lat : {90.0, -90.0})
        for (double year : {2016.0, 2022.0, 2027.0})
            EXPECT_TRUE(std::isfinite(dMagneticVariation(0, lat, 0, AtYear(year)))) << lat << " " << year;
}
