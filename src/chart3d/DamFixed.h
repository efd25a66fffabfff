// damFixed: metres times 8, made from a float rounded half up; polyline resampling.
#pragma once
#include "chart3d/DamTypes.h"
#include <cstdint>

// 0 for 0.0, else ((int)(f x 16) + 1) >> 1 with f first rounded to single precision. Values
// from a card beyond the range (about 134 000 km) saturate, and a NaN gives 0, so a damaged
// file cannot make the conversion undefined.
inline damFixed DamFixed_FromFloat(double d)
{
    const float f = (float)d;
    if (f == 0.0f || f != f) return 0;
    const float x = f * 16.0f;
    if (x >= 2147483520.0f) return INT32_MAX >> 1;
    if (x <= -2147483520.0f) return INT32_MIN >> 1;
    return ((int32_t)x + 1) >> 1;
}

inline float DamFixed_ToFloat(damFixed v)
{
    return (float)v / 8.0f;
}
