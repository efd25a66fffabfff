// Vocabulary of the published-data store: ids, value kinds, units, write priorities.
#pragma once
#include "lsvc/l_types.h"

// A store id of four characters, the first in the lowest byte: FOURCHARID('S','M','D','L')
// is 0x4C444D53. First letter by convention: S persisted setting, F stored entry, T a task's
// mailbox, others live or current values.
typedef U32 FOURCHARID;
#define FOURCHARID(a, b, c, d)                                                                               \
    ((U32)(U8)(a) | ((U32)(U8)(b) << 8) | ((U32)(U8)(c) << 16) | ((U32)(U8)(d) << 24))

// The same from a four-letter literal: FCID("SMDL").
constexpr FOURCHARID FCID(const char (&s)[5])
{
    return (U32)(U8)s[0] | ((U32)(U8)s[1] << 8) | ((U32)(U8)s[2] << 16) | ((U32)(U8)s[3] << 24);
}

// One stored value. In memory it is wide enough for a pointer; only the low 32 bits reach
// the settings files.
union DB_DATA_TYPE
{
    U64 u64Raw; // the whole value, for bit comparison
    U32 u32Value;
    S32 s32Value;
    F32 fValue;
    BOOLEAN bValue;
    void* pvValue;
};
static_assert(sizeof(DB_DATA_TYPE) == 8, "the store value is 64 bits in memory");

// What a value means.
enum DATA_TYPE
{
    D_UNKNOWN = 0,
    D_UNITS,
    D_POINTER,
    D_TEMPERATURE,
    D_SPEED,
    D_DISTANCE,
    D_HEADING,
    D_DEPTH,
    D_DATETIME,
    D_TIME,
    D_LONG_TIME,
    D_PRESSURE,
    D_VOLUME,
    D_PH,
    D_CONCENTRATION,
    D_VOLTAGE,
    D_CURRENT,
    D_MAILBOX,
    D_POSITION,
    D_POSITION_LAT,
    D_POSITION_LON,
    D_POSITION_LAT_MM,
    D_POSITION_LON_MM,
    D_FCID,
    D_PERCENT,
    D_SAT_DATA,
    D_WAYPOINT,
    D_ALTITUDE,
    D_FLOAT,
    D_SIGNED32,
    D_UNSIGNED32,
    D_FIXED_POINT,
    D_ELEVATION_ANGLE,
    D_TEMPERATURE_OFFSET,
    D_FREQUENCY,
    D_FREQUENCY_MHZ,
    D_FUEL_RATE,
    D_FUEL_ECON,
    NUMBER_OF_DATA_TYPES
};
static_assert(NUMBER_OF_DATA_TYPES == 38, "data kinds");

// Display units.
enum UNIT_TYPE
{
    U_NONE = 0,
    U_MPS,
    U_STAT_MILES,
    U_NAUT_MILES,
    U_KM,
    U_KNOTS,
    U_MPH,
    U_KPH,
    U_LATLON,
    U_INCH,
    U_METRES,
    U_FEET,
    U_FATHOMS,
    U_SECONDS,
    U_MINUTES,
    U_INCHESHG,
    U_MMHG,
    U_MILLIBAR,
    U_HECTOPASCALS,
    U_USGALLONS,
    U_UKGALLONS,
    U_LITRES,
    U_M3,
    U_PPMO2,
    U_MOLPERM3,
    U_VOLTS,
    U_AMPERES,
    U_MILLIAMPERES,
    U_CELSIUS,
    U_FAHRENHEIT,
    U_DEG_TRUE,
    U_DEG_MAGNETIC,
    U_NAUT_MILES_FT,
    U_NAUT_MILES_M,
    U_DEG_GEOMETRIC,
    U_PSI,
    U_KPA,
    U_USGAL_PER_HR,
    U_UKGAL_PER_HR,
    U_LITERS_PER_HR,
    U_US_MPG,
    U_UK_MPG,
    U_KM_PER_LITER,
    NUMBER_OF_UNIT_TYPES
};
static_assert(NUMBER_OF_UNIT_TYPES == 43, "unit kinds");

// Write priorities: a smaller number is a stronger writer.
enum ITEM_PRIORITY
{
    P_HIGHEST = 0,
    P_TESTMODE = 1,
    P_NORMAL = 2,
    P_SELECTED_GPS_OVERRIDE = 3,
    P_NETWORK_GPS = 4,
    P_GATEWAY_ATTACHED_GPS = 5,
    P_EXTERNAL_GPS = 6,
    P_INTERNAL_GPS = 7,
    P_REMOTE_EXTERNAL_GPS = 8,
    P_REMOTE_INTERNAL_GPS = 9,
    P_UNAUVO_GPS = 10,
    P_NMEA2K_GPS = 11,
    P_EXTERNAL_AIS = 12,
    P_EXTERNAL_AIS2 = 13,
    P_NVR = 14,
    P_DEFAULT_SETTING = 15,
    P_UNOWNED = 16
};

// How a value is shown.
enum DATA_FORMAT
{
    DF_ERROR = 0,
    DF_FLOAT,
    DF_UNSIGNED32,
    DF_SIGNED32,
    DF_VOID_POINTER,
    DF_ENUMERATED
};

// A 27-language text record: one text per language, English first.
typedef const char* const* DB_TEXT_TABLE;

// Time-out of a value that never expires.
constexpr U32 DB_NEVER_EXPIRES = 0xFFFFFFFFu;

struct DB_ATTRIBUTES
{
    DATA_TYPE DataType;
    DB_TEXT_TABLE ppcText; // name of the value, or none
    U32 u32TimeOut;        // seconds a written value stays valid; DB_NEVER_EXPIRES
};

// In an entry: what the last write did. In a subscription: the events wanted.
struct DB_CONDITION_FLAGS
{
    BOOLEAN bChanged;
    BOOLEAN bUpdated;
    BOOLEAN bInvalid;
};
