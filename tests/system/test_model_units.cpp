/*
 * Checks how the stored settings steer the model queries and the display units, and how numbers
 * convert between units. The Model tests write settings into the shared database, then ask the
 * MODEL and H_DATABASE functions what follows from them, so the order of writes and checks within
 * a test matters. The Convert tests use no settings; they set up the conversion utility first and
 * then compare results with tables of expected numbers.
 */
#include "system/h_database.h"
#include "system/model.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>

namespace
{
// The database is shared by the whole process, so it is initialised both before and after each
// test. Otherwise a model or unit written by one test would change the defaults that the next one
// expects.
class Model : public ::testing::Test
{
  protected:
    void SetUp() override { H_DATABASE_vInit(); }
    void TearDown() override { H_DATABASE_vInit(); }
};

TEST_F(Model, DefaultModelWhenAbsent)
{
    EXPECT_TRUE(MODEL_bInternationalModel1());
    EXPECT_TRUE(MODEL_bIsColor());
    EXPECT_FALSE(MODEL_bDomesticModel());
    EXPECT_FALSE(MODEL_bIceModel());
    EXPECT_FALSE(MODEL_bSupportsCartography());
}

TEST_F(Model, InternationalModeSelector)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SIMT"), 2, P_NORMAL);
    // The model id is still 575 here; SIMT = 2 alone moves the answer from the first international
    // query to the second.
    EXPECT_FALSE(MODEL_bInternationalModel1());
    EXPECT_TRUE(MODEL_bInternationalModel2());
    EXPECT_FALSE(MODEL_bDomesticModel());
}

TEST_F(Model, UnknownIdAndTexts)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 999, P_NORMAL);
    // A stored id that is not known counts as a domestic model without colour, unlike an absent
    // one, which gives the international colour default.
    EXPECT_TRUE(MODEL_bDomesticModel());
    EXPECT_FALSE(MODEL_bIsColor());
    EXPECT_FALSE(MODEL_bInternationalModel1());
    EXPECT_STREQ(MODEL_pcFetchModelText((MODEL_TYPE)999), "     ");
    EXPECT_STREQ(MODEL_pcFetchModelText((MODEL_TYPE)0), "     ");
    // The table's first row answers like any other row.
    const char* name = MODEL_pcFetchModelText(MODEL_TAVIX7_GPS);
    EXPECT_EQ(MODEL_s32FindModel(name), 575);
    // Failure is -1 and not 0, and a null name gives the same answer as an unmatched one.
    EXPECT_EQ(MODEL_s32FindModel("no such unit"), -1);
    EXPECT_EQ(MODEL_s32FindModel(nullptr), -1);
    EXPECT_TRUE(MODEL_bRegisterModel(MODEL_TAVIX7_GPS_OEM));
    EXPECT_FALSE(MODEL_bRegisterModel((MODEL_TYPE)999));
}

TEST_F(Model, ValidUnitsCheckedOnDomesticModelsOnly)
{
    const UNIT_TYPE valid[] = {U_FEET, U_METRES};
    (void)H_DATABASE_bUpdateValueU32(FCID("SUDP"), U_FATHOMS, P_NORMAL);
    H_DATABASE_vCheckForValidUnits(FCID("SUDP"), valid, 2, U_FEET);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_DEPTH), U_FATHOMS); // 575 is international
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 999, P_NORMAL);
    // Same call as before, but 999 counts as domestic: fathoms is not among the two listed units,
    // so the last argument, feet, replaces it.
    H_DATABASE_vCheckForValidUnits(FCID("SUDP"), valid, 2, U_FEET);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_DEPTH), U_FEET);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_MAILBOX), U_NONE);
    // A units setting that names no unit (a damaged settings file) shows no unit rather than
    // ending the program at the next unit text.
    (void)H_DATABASE_bUpdateValueU32(FCID("SUDP"), 1000, P_NORMAL);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_DEPTH), U_NONE);
}

TEST(Convert, TableCases)
{
    // Must come before the table, because its initialisers already run the conversions.
    U_CONVERT_vInitialiseConversionUtility();
    const struct
    {
        // The tolerance is absolute and set per row; 0 demands an exact result, as for the mailbox
        // value that passes through unchanged.
        double got, want, tol;
    } cases[] = {
        {dConvertFromInternal(1852, D_DISTANCE, U_NAUT_MILES), 1.0, 1e-9},
        {dConvertToInternal(10, D_SPEED, U_KNOTS), 5.144456, 1e-6},
        {dConvertToInternal(212, D_TEMPERATURE, U_FAHRENHEIT), 100.0, 1e-4},
        {dConvertFromInternal(0, D_TEMPERATURE, U_FAHRENHEIT), 32.0, 1e-4},
        {dConvertFromInternal(42.5, D_MAILBOX, U_NONE), 42.5, 0},
        {dConvertFromInternal(1, D_FUEL_RATE, U_USGAL_PER_HR), 0.264172882, 1e-7},
        {dConvertToInternal(1, D_FUEL_RATE, U_USGAL_PER_HR), 1 / 0.264172882, 1e-5},
        {dGenericConvert(1, U_KPA, U_MILLIBAR), 10.0, 1e-6},
        {dConvertFromInternal(10, D_DEPTH, U_FEET), 10 / 0.3048, 1e-5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.got, c.want, c.tol);
}
// Every filled row of the factor table, read back through a conversion into U_NONE (1, 0):
// v in the unit is v * multiplier + offset in the base unit; the fuel units hold the number of
// units in one base unit.
TEST(Convert, EveryFactorRow)
{
    const struct
    {
        UNIT_TYPE u;
        float fMultiplier, fOffset;
        bool bPerBase;
    } rows[] = {
        {U_NONE, 1, 0, false},
        {U_MPS, 1, 0, false},
        {U_STAT_MILES, 1609.34717f, 0, false},
        {U_NAUT_MILES, 1852, 0, false},
        {U_KM, 1000, 0, false},
        {U_KNOTS, 0.5144456f, 0, false},
        {U_MPH, 0.44704f, 0, false},
        {U_KPH, 0.27777779f, 0, false},
        {U_METRES, 1, 0, false},
        {U_FEET, 0.3048f, 0, false},
        {U_FATHOMS, 1.82880366f, 0, false},
        {U_INCHESHG, 33.8638992f, 0, false},
        {U_MMHG, 1.33322f, 0, false},
        {U_MILLIBAR, 1, 0, false},
        {U_HECTOPASCALS, 1, 0, false},
        {U_USGALLONS, 0.00378541183f, 0, false},
        {U_UKGALLONS, 0.00454609189f, 0, false},
        {U_LITRES, 0.001f, 0, false},
        {U_M3, 1, 0, false},
        {U_VOLTS, 1, 0, false},
        {U_AMPERES, 1, 0, false},
        {U_MILLIAMPERES, 0.001f, 0, false},
        {U_CELSIUS, 1, 0, false},
        {U_FAHRENHEIT, 0.55555558f, -17.7777786f, false},
        {U_DEG_TRUE, 1, 0, false},
        {U_NAUT_MILES_FT, 1852, 0, false},
        {U_NAUT_MILES_M, 1852, 0, false},
        {U_DEG_GEOMETRIC, 1, 0, false},
        {U_PSI, 68.9475708f, 0, false},
        {U_KPA, 10, 0, false},
        {U_USGAL_PER_HR, 0.264172882f, 0, true},
        {U_UKGAL_PER_HR, 0.219968796f, 0, true},
        {U_LITERS_PER_HR, 1, 0, false},
        {U_US_MPG, 2.35214591f, 0, true},
        {U_UK_MPG, 2.82480931f, 0, true},
        {U_KM_PER_LITER, 1, 0, false},
    };
    U_CONVERT_vInitialiseConversionUtility();
    for (const auto& r : rows)
    {
        // Widening the floats before the arithmetic keeps their rounding in the expected value.
        // Fahrenheit gives 0.55555558 - 17.7777786, about -17.2222; US gallons per hour gives 1 /
        // 0.264172882, about 3.7854.
        double want = r.bPerBase ? 1 / (double)r.fMultiplier : (double)r.fMultiplier + (double)r.fOffset;
        EXPECT_DOUBLE_EQ(dGenericConvert(1, r.u, U_NONE), want) << r.u;
        // The way back must undo both steps: for Fahrenheit, (-17.2222 + 17.7778) / 0.5556 returns
        // to 1.
        EXPECT_DOUBLE_EQ(dGenericConvert(want, U_NONE, r.u), 1.0) << r.u;
    }
}
} // namespace
