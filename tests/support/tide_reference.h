// The plain harmonic sum in double, for the tide tests and benchmarks: mean + sum of
// f H cos(V0 + speed t + u - g) per constituent, with V0, the speed (2^shift / P turns a
// second), f and u read straight from the constituent and node tables and interpolated
// linearly, none of the engine's arithmetic. Times are engine seconds since 2000-01-01
// 00:00 on the station's clock; node data at that time minus the meridian.
#pragma once
#include <cstdint>
#include <vector>

struct TideRefTerm
{
    int row;          // of the constituent table
    double amplitude; // H: millimetres, or thousandths of the speed unit
    double phase;     // g: degrees
};

struct TideRefStation
{
    double mean = 0;      // millimetres (thousandths)
    int32_t meridian = 0; // seconds to add to UTC for the station's clock
    std::vector<TideRefTerm> terms;
};

// The value at t, and its time derivative (units a second).
double TideRef_dValue(const TideRefStation& station, uint32_t t);
double TideRef_dRate(const TideRefStation& station, uint32_t t);

struct TideRefExtreme
{
    bool bHigh; // a maximum
    uint32_t time;
    double value;
};

// The extremes in [t0, t1): sign changes of the rate on a 60-s grid, each then found to the
// second by a 1-s scan of the value around it.
std::vector<TideRefExtreme> TideRef_vExtremes(const TideRefStation& station, uint32_t t0, uint32_t t1);

// Speed (thousandths) and direction (degrees 0 .. 360) of a rotary current from its two
// axes: the first along the reference direction, the second 90 degrees clockwise of it.
void TideRef_vRotary(const TideRefStation& first, const TideRefStation& second, double reference, uint32_t t,
                     double* pSpeed, double* pDirection);
