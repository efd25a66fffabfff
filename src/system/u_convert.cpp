// Unit conversion tables, filled once by Main before the tasks start and read on any thread
// by whatever shows a value.
#include "system/u_convert.h"
#include <mutex>

namespace
{
// For the four units named in prvIsFuel the multiplier works the other way round: the base value
// is v / fMultiplier, and fOffset is not used.
struct CONVERT_FACTOR
{
    float fMultiplier; // v in the unit = v * fMultiplier + fOffset in the base unit
    float fOffset;
};
struct FACTOR_ROW
{
    UNIT_TYPE unit;
    CONVERT_FACTOR factor;
};

// Units without a row (lat/lon, inch, seconds, minutes, ppm, mol, magnetic degrees) are
// never converted.
constexpr FACTOR_ROW s_factorRows[] = {
    {U_NONE, {1.0f, 0.0f}},
    {U_MPS, {1.0f, 0.0f}},
    {U_STAT_MILES, {1609.34717f, 0.0f}},
    {U_NAUT_MILES, {1852.0f, 0.0f}},
    {U_KM, {1000.0f, 0.0f}},
    {U_KNOTS, {0.5144456f, 0.0f}},
    {U_MPH, {0.44704f, 0.0f}},
    {U_KPH, {0.27777779f, 0.0f}},
    {U_METRES, {1.0f, 0.0f}},
    {U_FEET, {0.3048f, 0.0f}},
    {U_FATHOMS, {1.82880366f, 0.0f}},
    {U_INCHESHG, {33.8638992f, 0.0f}},
    {U_MMHG, {1.33322f, 0.0f}},
    {U_MILLIBAR, {1.0f, 0.0f}},
    {U_HECTOPASCALS, {1.0f, 0.0f}},
    {U_USGALLONS, {0.00378541183f, 0.0f}},
    {U_UKGALLONS, {0.00454609189f, 0.0f}},
    {U_LITRES, {0.001f, 0.0f}},
    {U_M3, {1.0f, 0.0f}},
    {U_VOLTS, {1.0f, 0.0f}},
    {U_AMPERES, {1.0f, 0.0f}},
    {U_MILLIAMPERES, {0.001f, 0.0f}},
    {U_CELSIUS, {1.0f, 0.0f}},
    {U_FAHRENHEIT, {0.55555558f, -17.7777786f}},
    {U_DEG_TRUE, {1.0f, 0.0f}},
    {U_NAUT_MILES_FT, {1852.0f, 0.0f}},
    {U_NAUT_MILES_M, {1852.0f, 0.0f}},
    {U_DEG_GEOMETRIC, {1.0f, 0.0f}},
    {U_PSI, {68.9475708f, 0.0f}},
    {U_KPA, {10.0f, 0.0f}},
    // The fuel units hold the number of units in one base unit.
    {U_USGAL_PER_HR, {0.264172882f, 0.0f}},
    {U_UKGAL_PER_HR, {0.219968796f, 0.0f}},
    {U_LITERS_PER_HR, {1.0f, 0.0f}},
    {U_US_MPG, {2.35214591f, 0.0f}},
    {U_UK_MPG, {2.82480931f, 0.0f}},
    {U_KM_PER_LITER, {1.0f, 0.0f}},
};

// The unit in which values of a kind are stored. Each unit named below has factor 1 and offset 0,
// so it is also the base unit of its quantity.
struct INTERNAL_ROW
{
    DATA_TYPE kind;
    UNIT_TYPE unit;
};
constexpr INTERNAL_ROW s_internalRows[] = {
    {D_TEMPERATURE, U_CELSIUS},
    {D_SPEED, U_MPS},
    {D_DISTANCE, U_METRES},
    {D_HEADING, U_DEG_TRUE},
    {D_DEPTH, U_METRES},
    {D_PRESSURE, U_HECTOPASCALS},
    {D_VOLUME, U_M3},
    {D_VOLTAGE, U_VOLTS},
    {D_CURRENT, U_AMPERES},
    {D_ALTITUDE, U_METRES},
    {D_ELEVATION_ANGLE, U_DEG_GEOMETRIC},
    {D_FUEL_RATE, U_LITERS_PER_HR},
    {D_FUEL_ECON, U_KM_PER_LITER},
};
} // namespace

// A unit without a row keeps multiplier 0 and must not be a conversion target, because prvFromBase
// divides by it.
static CONVERT_FACTOR s_ConvertFactors[NUMBER_OF_UNIT_TYPES];
static UNIT_TYPE s_InternalUnits[NUMBER_OF_DATA_TYPES];
static std::once_flag s_onceInit;

void U_CONVERT_vInitialiseConversionUtility(void)
{
    // The conversions call this too, so the tables are filled before their first use; threads
    // arriving during the fill wait for it to finish.
    std::call_once(s_onceInit,
                   []
                   {
                       for (const FACTOR_ROW& r : s_factorRows)
                           s_ConvertFactors[r.unit] = r.factor;
                       for (const INTERNAL_ROW& r : s_internalRows)
                           s_InternalUnits[r.kind] = r.unit;
                   });
}

// U_LITERS_PER_HR and U_KM_PER_LITER need no mention: with factor 1, multiplying and dividing give
// the same result.
static bool prvIsFuel(UNIT_TYPE u)
{
    return u == U_USGAL_PER_HR || u == U_UKGAL_PER_HR || u == U_US_MPG || u == U_UK_MPG;
}

static bool prvUnitOk(UNIT_TYPE u)
{
    // The unsigned cast turns a negative value into a large one, so a single comparison rejects
    // both ends.
    return (U32)u < NUMBER_OF_UNIT_TYPES;
}

// 212 U_FAHRENHEIT gives 212 * 0.5556 - 17.7778, about 100 Celsius; 10 U_USGAL_PER_HR gives 10 /
// 0.26417, about 37.85 litres per hour.
static double prvToBase(double v, UNIT_TYPE u)
{
    const CONVERT_FACTOR& f = s_ConvertFactors[u];
    if (prvIsFuel(u)) return v / (double)f.fMultiplier;
    return v * (double)f.fMultiplier + (double)f.fOffset;
}

// The exact reverse of prvToBase, so the offset comes off before the division: 100 Celsius gives
// (100 + 17.7778) / 0.5556, about 212.
static double prvFromBase(double b, UNIT_TYPE u)
{
    const CONVERT_FACTOR& f = s_ConvertFactors[u];
    if (prvIsFuel(u)) return b * (double)f.fMultiplier;
    return (b - (double)f.fOffset) / (double)f.fMultiplier;
}

double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To)
{
    U_CONVERT_vInitialiseConversionUtility();
    if (!prvUnitOk(From) || !prvUnitOk(To)) return dValue;
    // Goes through the base unit: 1 U_KM becomes 1000 metres, then 1000 / 1852, about 0.54
    // U_NAUT_MILES. Nothing checks that both units measure the same quantity; the caller must see
    // to that.
    return prvFromBase(prvToBase(dValue, From), To);
}

static UNIT_TYPE prvInternal(DATA_TYPE t)
{
    U_CONVERT_vInitialiseConversionUtility();
    // A kind out of range yields U_NONE, whose factor 1 makes the value count as already being in
    // base units.
    return (U32)t < NUMBER_OF_DATA_TYPES ? s_InternalUnits[t] : U_NONE;
}

double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits)
{
    UNIT_TYPE in = prvInternal(DataType);
    return ToUnits == in ? dValue : dGenericConvert(dValue, in, ToUnits);
}

double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits)
{
    UNIT_TYPE in = prvInternal(DataType);
    // Equal units return the value untouched, free of rounding. Otherwise 6 U_FEET of D_DEPTH are
    // stored as 6 * 0.3048, about 1.829 metres.
    return FromUnits == in ? dValue : dGenericConvert(dValue, FromUnits, in);
}
