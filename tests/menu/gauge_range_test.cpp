// The engine-data gauges' default ranges: the row of a datum in a unit, and no range for a
// unit the datum has no row in.
#include "ui/viewselectmenu.h"
#include <gtest/gtest.h>

namespace
{
TEST(GaugeRange, EachDatumHasItsRangeInEachOfItsUnitsAndNoneInOthers)
{
    struct Case
    {
        DATA_ID id;
        UNIT_TYPE unit;
        bool found;
        S32 minV, maxV;
    };
    const Case cases[] = {
        {DID_AVG_SOG, U_KPH, true, 0, 200},          {DID_APPARENT_WIND, U_MPH, true, 0, 120},
        {DID_TRUE_WIND, U_MPH, true, 0, 60}, // not the apparent wind's row
        {DID_TRUE_WIND, U_KNOTS, true, 0, 60},       {DID_SEA_TEMP, U_FAHRENHEIT, true, 30, 110},
        {DID_AIR_TEMP, U_CELSIUS, true, -30, 50},    {DID_ENGINE_TEMP_1, U_FAHRENHEIT, true, 50, 250},
        {DID_BARO_PRESSURE, U_KPA, true, 950, 1050}, {DID_BOOST_PRESSURE_1, U_PSI, true, 0, 40},
        {DID_OIL_PRESSURE_0, U_KPA, true, 0, 500},   {DID_FUEL_RATE_0, U_USGALLONS, true, 0, 20},
        {DID_FUEL_RATE_1, U_LITRES, true, 0, 80},    {DID_FUEL_RATE_1, U_USGALLONS, false, 0, 0},
        {DID_FUEL_RATE_2, U_LITRES, false, 0, 0},    {DID_FUEL_RATE_2, U_USGALLONS, true, 0, 20},
        {DID_SEA_TEMP, U_KNOTS, false, 0, 0},        {NUMBER_OF_DATA_IDS, U_KPH, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        S32 lo = 12345, hi = 12345;
        EXPECT_EQ(bGetRange(c.id, c.unit, &lo, &hi) == TRUE, c.found) << c.id << " " << c.unit;
        EXPECT_EQ(lo, c.found ? c.minV : 12345) << c.id << " " << c.unit;
        EXPECT_EQ(hi, c.found ? c.maxV : 12345) << c.id << " " << c.unit;
    }
}
} // namespace
