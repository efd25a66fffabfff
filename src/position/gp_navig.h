// Coordinate maths of positions: Mercator metres (sphere of 6 378 388 m, x east, y north)
// and degrees. Status words: success when any of the top four bits is set (0x80000000);
// 0x2001 latitude out of range, 0x2002 longitude out of range. No state; any thread.
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"

typedef U32 NV_STATUS;

typedef struct tag_position
{
    double lat; // degrees, north positive
    double lon; // degrees, east positive
} POSITION;

// Degrees, minutes and seconds of latitude, then of longitude; each part with its sign.
typedef struct tag_geographic
{
    double latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
} GEOGRAPHIC;

// 0x2001: |lat| > 80 (y = 0, x untouched); 0x2002: |lon| > 180 (x = 0, y written).
NV_STATUS nv_DegrToMeter(const POSITION* pIn, POINT* pOut);
// 0x2001: y outside +-15 433 198 (lat = 0, lon untouched); 0x2002: x outside +-20 038 300.
NV_STATUS nv_MeterToDegr(const POINT* pIn, POSITION* pOut);
// Status of nv_MeterToDegr; out untouched on error.
NV_STATUS nv_MetersToGeographic(const POINT* pIn, GEOGRAPHIC* pOut);
// 0x2001 / 0x2002 for minutes or seconds of 60 or more; else the status of nv_DegrToMeter.
NV_STATUS nv_GeographicToMeters(POINT* pOut, const GEOGRAPHIC* pIn);
// An easting wrapped into 0 .. 40 076 600: nv_AllAround(-1) = 40 076 599.
S32 nv_AllAround(S32 x);
// The grid's correction along a parallel at the latitude rounded to whole degrees;
// 0x2001 with factor 0 above 80 degrees.
NV_STATUS nv_DistCorrection(double latitude, double* pFactor);
// Course in degrees (0 .. below 360) from one Mercator point to the other, the shorter way
// across the 180 degree meridian; 0x10002007 for one point twice, 0x2003 outside the
// Mercator band (angle 0 for both).
NV_STATUS nv_RouteAngle(const POINT* pFrom, const POINT* pTo, double* pAngle);
// Constant-course distance in nautical miles along the course; 0x2001, 0x2002, 0x2005
// (course beyond 360) with distance 0.
NV_STATUS nv_CalcDistance(const POSITION* pFrom, const POSITION* pTo, double course, double* pDistance);
// Direction 1: feet (fathoms) to metres; any other: metres to feet (fathoms).
double nv_FeetMeters(double value, int direction);
double nv_FathomsMeters(double value, int direction);
