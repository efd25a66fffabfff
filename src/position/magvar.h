// Magnetic variation from the built-in spherical-harmonic field models. Any task; the
// working arrays belong to one call.
#pragma once
#include "lsvc/l_types.h"

// Declination in degrees, east positive, at altitude alt (km; callers pass 0), geodetic
// latitude and longitude (degrees), at u32time seconds since 1970-01-01 00:00 UTC.
// Before the first model's epoch the field of that epoch is used; from each model's epoch
// that model for five years; after the last model's five years the field at their end.
double dMagneticVariation(double alt, double lat, double lon, U32 u32time);
