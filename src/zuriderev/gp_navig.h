// Positions of the chart reader and the coordinate maths it converts them with. The maths
// belong to the program's navigation side, which hands them over once, before any chart
// conversion (the chart block cache does so at its initialisation); a call before that is
// a fault of the program: it is logged and the process aborts.
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp_types.h"

// Mercator metres {x, y} (zuriderev/g_types.h); only pointers to it are needed here.
typedef struct tag_POINT POINT;

typedef struct tag_position
{
    double lat; // degrees, north positive
    double lon; // degrees, east positive
} POSITION;

// Degrees, minutes and seconds of both coordinates; every part carries its coordinate's sign.
typedef struct tag_geographic
{
    double latDeg, latMin, latSec;
    double lonDeg, lonMin, lonSec;
} GEOGRAPHIC;

// The coordinate maths the reader uses, under their own names (position/nv.h says what each
// does).
struct ZR_GEODESY
{
    ERRORCODE (*nv_DegrToMeter)(const POSITION* in, POINT* out);
    ERRORCODE (*nv_MeterToDegr)(const POINT* in, POSITION* out);
    ERRORCODE (*nv_MetersToGeographic)(const POINT* in, GEOGRAPHIC* out);
    ERRORCODE (*nv_GeographicToMeters)(POINT* out, const GEOGRAPHIC* in);
    S32 (*nv_AllAround)(S32 x);
    ERRORCODE (*nv_RouteAngle)(const POINT* from, const POINT* to, double* angle);
    ERRORCODE (*nv_CalcDistance)(const POSITION* from, const POSITION* to, double course, double* distance);
    ERRORCODE (*nv_DistCorrection)(double latitude, double* factor);
    double (*nv_FeetMeters)(double value, BOOLEAN bDirection);
    double (*nv_FathomsMeters)(double value, BOOLEAN bDirection);
};

// Takes the program's table (kept, not copied: it must outlive every conversion).
void zr_RegisterGeodesy(const ZR_GEODESY* pGeodesy);
// The table handed over.
const ZR_GEODESY& zr_Geodesy(void);
