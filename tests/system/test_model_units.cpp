#include "system/h_database.h"
#include "system/model.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>

namespace
{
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
    EXPECT_FALSE(MODEL_bInternationalModel1());
    EXPECT_TRUE(MODEL_bInternationalModel2());
    EXPECT_FALSE(MODEL_bDomesticModel());
}

TEST_F(Model, UnknownIdAndTexts)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 999, P_NORMAL);
    EXPECT_TRUE(MODEL_bDomesticModel());
    EXPECT_FALSE(MODEL_bIsColor());
    EXPECT_FALSE(MODEL_bInternationalModel1());
    EXPECT_STREQ(MODEL_pcFetchModelText((MODEL_TYPE)999), "     ");
    EXPECT_STREQ(MODEL_pcFetchModelText((MODEL_TYPE)0), "     ");
    // The table's first row answers like any other row.
    const char* name = MODEL_pcFetchModelText(MODEL_TAVIX7_GPS);
    EXPECT_EQ(MODEL_s32FindModel(name), 575);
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
    H_DATABASE_vCheckForValidUnits(FCID("SUDP"), valid, 2, U_FEET);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_DEPTH), U_FEET);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_MAILBOX), U_NONE);
}

TEST(Convert, TableCases)
{
    U_CONVERT_vInitialiseConversionUtility();
    const struct
    {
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
} // namespace
