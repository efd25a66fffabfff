// Coordinate maths: Mercator metres and degrees, constant-course angle and distance, range
// and bearing, times to go, sexagesimal values, units, positions at a range and bearing,
// squares around a point and apparent wind. No state; any task may call any of them.
//
// Every status-returning call gives an ERRORCODE that counts as a success when any of its
// four top bits is set (NV_OK(status)); results come back through the pointers.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "zuriderev/gp_gl.h"
#include "zuriderev/gp_navig.h" // POSITION, GEOGRAPHIC

// Statuses.
constexpr ERRORCODE NV_SUCCESS = 0x80000000u;
constexpr ERRORCODE NV_NOTE_LOW_SPEED = 0x10002001u;  // speed under its threshold, result 0
constexpr ERRORCODE NV_NOTE_FAR = 0x10002002u;        // distance beyond 21 600 nm
constexpr ERRORCODE NV_NOTE_SAME_POINT = 0x10002007u; // both points equal, angle 0
constexpr ERRORCODE NV_ERR_LAT = 0x2001u;             // latitude (or its minutes/seconds) out of range
constexpr ERRORCODE NV_ERR_LON = 0x2002u;             // longitude (or its minutes/seconds) out of range
constexpr ERRORCODE NV_ERR_ROUTE_POINT = 0x2003u;     // a course-angle point out of range
constexpr ERRORCODE NV_ERR_DISTANCE = 0x2004u;        // distance negative or beyond 21 600 nm
constexpr ERRORCODE NV_ERR_ANGLE = 0x2005u;           // angle beyond 360, or a bad sexagesimal value
constexpr ERRORCODE NV_ERR_RATE = 0x2006u;            // consumption rate under its threshold
inline bool NV_OK(ERRORCODE e)
{
    return (e & 0xF0000000u) != 0;
}

// Model constants.
constexpr double NV_EARTH_RADIUS = 6378388.0;
constexpr S32 NV_HALF_WORLD_MM = 20038300; // x limit and half circumference
constexpr S32 NV_WORLD_MM = 40076600;      // full circumference
constexpr S32 NV_Y_LIMIT_MM = 15433198;    // |y| that still converts back (79.9 degrees)
constexpr S32 NV_Y_ROUTE_LIMIT_MM = 15433199;
constexpr double NV_MAX_DISTANCE_NM = 21600.0;
constexpr double NV_EPSILON = 2.220446049250313e-16;

typedef struct tag_polar
{
    double Range;   // nautical miles
    double Bearing; // degrees
} POLAR;

typedef struct tag_time_to_go
{
    S32 hours;
    S8 minutes;
    S8 seconds;
} TIME_TO_GO;

// Distance correction along a parallel, one entry per whole degree 0..80.
extern const double KlatTable[81];

// Degrees to metres: NV_SUCCESS; NV_ERR_LAT (y = 0, x untouched); NV_ERR_LON (x = 0, y written).
// (48.1173, 11.516667) gives (1 282 080, 6 094 667); 80 degrees gives y 15 496 980.
ERRORCODE nv_DegrToMeter(const POSITION* in, POINT* out);
// Metres to degrees: NV_SUCCESS; NV_ERR_LAT (lat = 0, lon untouched) beyond |y| 15 433 198;
// NV_ERR_LON (lon = 0, lat written) beyond |x| 20 038 300.
ERRORCODE nv_MeterToDegr(const POINT* in, POSITION* out);
// Mean of two positions, the short way across 180 degrees; NV_ERR_LAT / NV_ERR_LON leave
// middle untouched.
ERRORCODE nv_MiddlePosition(const POSITION* a, const POSITION* b, POSITION* middle);
ERRORCODE nv_MiddleMMPosition(const POINT* a, const POINT* b, POINT* middle);
ERRORCODE nv_MetersToGeographic(const POINT* in, GEOGRAPHIC* out);
ERRORCODE nv_GeographicToMeters(POINT* out, const GEOGRAPHIC* in);
// x wrapped into 0 .. 40 076 600.
S32 nv_AllAround(S32 x);

// Constant-course course from one point to another, 0 to below 360 degrees.
ERRORCODE nv_RouteAngle(const POINT* from, const POINT* to, double* angle);
ERRORCODE nv_GeoRouteAngle(const POSITION* from, const POSITION* to, double* angle);
// Constant-course distance in nautical miles for a known course.
ERRORCODE nv_CalcDistance(const POSITION* from, const POSITION* to, double course, double* distance);
// Range (nm) and bearing less variation (degrees).
ERRORCODE nv_CalcRngBrg(const POINT* from, const POINT* to, double variation, POLAR* out);
// Time for a distance (nm) at a speed (knots); NV_NOTE_LOW_SPEED under 0.1 knots.
ERRORCODE nv_CalcTimeToGo(const double* distance, double speed, TIME_TO_GO* out);
// The point at a range (nm) and bearing (degrees) from origin, by mid-latitude sailing.
ERRORCODE nv_PolarToGeographic(POINT origin, double range, double bearing, POINT* out);
// The square of half side (nm) around centre, in degrees of both axes.
ERRORCODE nv_CenteredSquare(POINT centre, double halfSide, POINT* lowerLeft, POINT* upperRight);

double nv_RoundTo360(double angle); // 0 to below 360
double nv_Coangle(double angle);    // -180 to 180
double nv_MagHead(double trueHeading, double variation);
double nv_TrueHead(double magHeading, double variation);
// Degrees, minutes, seconds to decimal degrees; (-10, 30, 0) gives -10.5.
ERRORCODE nv_SessToDecm(S32 degrees, S32 minutes, S32 seconds, double* out);
ERRORCODE nv_DistCorrection(double latitude, double* factor);
ERRORCODE nv_ExpOfTwo(S32 value, S32* exponent);

// Units: direction TRUE converts the first-named unit's inverse (feet to metres, ...).
double nv_FeetMeters(double value, BOOLEAN bDirection);
double nv_FathomsMeters(double value, BOOLEAN bDirection);
double nv_NMilesKilometers(double value, BOOLEAN bDirection);
double nv_NMilesTMiles(double value, BOOLEAN bDirection);
double nv_LitersGallons(double value, BOOLEAN bDirection);

// Composes wind and boat velocity into the apparent wind; always NV_SUCCESS.
ERRORCODE nv_CalcAppWind(double windAngle, double windSpeed, double heading, double boatSpeed,
                         double* appSpeed, double* appAngle, double* appDirection);
ERRORCODE nv_DieselConsumption(double distance, double speed, double rate, double* litres);
