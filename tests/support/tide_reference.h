// The plain harmonic sum in double, for the tide tests and benchmarks (header only, so that
// the benchmarks need no test library): mean + sum of
// f H cos(V0 + speed t + u - g) per constituent, with V0, the speed (2^shift / P turns a
// second), f and u read straight from the constituent and node tables and interpolated
// linearly, none of the engine's arithmetic. Times are engine seconds since 2000-01-01
// 00:00 on the station's clock; node data at that time minus the meridian.
#pragma once
#include "ports/tc_engine.h"
#include <algorithm>
#include <cmath>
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

struct TideRefExtreme
{
    bool bHigh; // a maximum
    uint32_t time;
    double value;
};

namespace tideref
{
constexpr double TWO_PI = 6.283185307179586;

// Node data of an instant: f of each node-factor slot, u (turns) of each argument slot.
struct Node
{
    double f[43];
    double u[42];
};

inline double Sample(const int32_t* table, uint32_t t, int bits)
{
    const uint32_t i = t >> bits;
    const double x = (double)(t & ((1u << bits) - 1)) / (double)(1u << bits);
    return (table[i] + x * (table[i + 1] - table[i])) / 65536.0;
}

inline Node Compute(uint32_t t)
{
    Node n = {};
    double* f = n.f;
    double* u = n.u;
    const uint32_t c = t < TC_NODE_END ? t : TC_NODE_END - 1;
    f[0] = 1;
    f[1] = Sample(f73_table, c, 21);
    f[3] = Sample(f75_table, c, 21);
    f[4] = Sample(f76_table, c, 21);
    f[5] = Sample(f77_table, c, 21);
    f[6] = Sample(f78_table, c, 21);
    f[7] = Sample(f79_table, c, 21);
    f[8] = Sample(f149_table, c, 21);
    f[11] = Sample(f227_table, c, 21);
    f[12] = Sample(f235_table, c, 21);
    f[9] = Sample(f206_table, c, 19);
    f[10] = Sample(f215_table, c, 19);
    const double xi = Sample(xi_table, c, 21), nu = Sample(ni_table, c, 21);
    const double nu1 = Sample(minus_ni_1_table, c, 21), nu2 = Sample(ni_2_table, c, 21);
    const double m1 = Sample(minus_ni_q_table, c, 19), l2 = Sample(xi_ni_r_table, c, 19);
    f[2] = 0.99193 * f[7]; // Mf
    // Compound node factors: products of the O1, M2, L2, K1 and K2 factors.
    const double O1 = f[3], M2 = f[6], L2 = f[10], K1 = f[11], K2 = f[12];
    f[13] = O1 * O1;
    f[24] = M2 * M2;
    f[33] = f[24] * f[24];
    f[14] = O1 * M2;
    f[15] = f[14] * M2;
    f[16] = f[14] * K2;
    f[17] = f[15] * M2;
    f[18] = M2 * L2;
    f[19] = M2 * K1;
    f[20] = M2 * K2;
    f[21] = f[20] * K2;
    f[22] = f[18] * K2;
    f[25] = f[24] * L2;
    f[26] = f[24] * K1;
    f[27] = f[24] * K2;
    f[29] = f[24] * M2;
    f[30] = f[29] * L2;
    f[31] = f[29] * K1;
    f[32] = f[29] * K2;
    f[34] = f[33] * L2;
    f[35] = f[33] * K1;
    f[36] = f[29] * f[24];
    f[23] = f[19] * K1 * K1;
    f[28] = f[20] * f[20];
    // Arguments in turns: u of M2 (2xi - 2nu), O1 (2xi - nu), K1 (-nu'), K2 (-2nu''), L2, M1
    // and their sums for compound constituents.
    u[0] = 0;
    u[1] = -2 * xi;
    u[2] = -nu;
    u[3] = m1;
    u[4] = nu1;
    u[5] = nu2;
    u[6] = -nu2;
    u[7] = l2;
    u[8] = 2 * xi - nu;
    u[9] = -u[8];
    const int sums[][3] = {{10, 2, 2},   {11, 6, 6},   {12, 1, 2},  {13, 8, 2},   {14, 13, 4},  {15, 13, 6},
                           {16, 15, 6},  {17, 8, 8},   {18, 13, 8}, {19, 13, 13}, {20, 18, 6},  {21, 13, 7},
                           {22, 19, 4},  {23, 15, 13}, {24, 7, 15}, {25, 19, 8},  {26, 19, 13}, {27, 19, 7},
                           {28, 26, 4},  {29, 19, 15}, {30, 26, 8}, {31, 19, 19}, {32, 26, 14}, {33, 26, 7},
                           {34, 31, 13}, {35, 31, 7}};
    for (const auto& s : sums)
        u[s[0]] = u[s[1]] + u[s[2]];
    u[36] = -u[13];
    u[37] = u[36] + u[6];
    u[38] = u[14] + 2 * u[4];
    u[39] = u[13] + xi - nu;
    u[40] = u[19] - u[4];
    u[41] = u[19] - u[11];
    return n;
}

// Argument in turns and speed in turns a second.
inline void Argument(const Node& n, const TideRefTerm& term, uint32_t t, double* pAngle, double* pSpeed)
{
    const CONSTITUENT& c = constituent_table[term.row];
    const double speed = std::ldexp(1.0, (int)c.shift) / (double)c.period;
    *pAngle = c.v0 / 65536.0 + std::fmod(speed * t, 1.0) + n.u[c.arg_slot] - term.phase / 360.0;
    *pSpeed = speed;
}
} // namespace tideref

// The value at t, and its time derivative (units a second).
inline double TideRef_dValue(const TideRefStation& station, uint32_t t)
{
    const tideref::Node n = tideref::Compute(t - (uint32_t)station.meridian);
    double sum = station.mean;
    for (const TideRefTerm& term : station.terms)
    {
        double angle = 0, speed = 0;
        tideref::Argument(n, term, t, &angle, &speed);
        sum +=
            n.f[constituent_table[term.row].node_slot] * term.amplitude * std::cos(tideref::TWO_PI * angle);
    }
    return sum;
}

inline double TideRef_dRate(const TideRefStation& station, uint32_t t)
{
    const tideref::Node n = tideref::Compute(t - (uint32_t)station.meridian);
    double sum = 0;
    for (const TideRefTerm& term : station.terms)
    {
        double angle = 0, speed = 0;
        tideref::Argument(n, term, t, &angle, &speed);
        sum -= n.f[constituent_table[term.row].node_slot] * term.amplitude * tideref::TWO_PI * speed *
               std::sin(tideref::TWO_PI * angle);
    }
    return sum;
}

// The extremes in [t0, t1): sign changes of the rate on a 60-s grid, each then found to the
// second by a 1-s scan of the value around it.
inline std::vector<TideRefExtreme> TideRef_vExtremes(const TideRefStation& station, uint32_t t0, uint32_t t1)
{
    std::vector<TideRefExtreme> out;
    double before = TideRef_dRate(station, t0);
    for (uint32_t t = t0 + 60; t < t1; t += 60)
    {
        const double rate = TideRef_dRate(station, t);
        if ((before > 0) != (rate > 0))
        {
            const bool bHigh = before > 0;
            TideRefExtreme e = {bHigh, t - 120, TideRef_dValue(station, t - 120)};
            for (uint32_t s = t - 120; s <= t + 60; ++s)
            {
                const double v = TideRef_dValue(station, s);
                if (bHigh ? v > e.value : v < e.value) e = {bHigh, s, v};
            }
            out.push_back(e);
        }
        before = rate;
    }
    return out;
}

// Speed (thousandths) and direction (degrees 0 .. 360) of a rotary current from its two
// axes: the first along the reference direction, the second 90 degrees clockwise of it.
inline void TideRef_vRotary(const TideRefStation& first, const TideRefStation& second, double reference,
                            uint32_t t, double* pSpeed, double* pDirection)
{
    const double a = TideRef_dValue(first, t), b = TideRef_dValue(second, t);
    *pSpeed = std::hypot(a, b);
    double d = reference + std::atan2(b, a) * 360.0 / tideref::TWO_PI;
    d = std::fmod(d + 720.0, 360.0);
    *pDirection = d;
}

// The extremes of any value function in [t0, t1): local extremes of a 60-s grid, each found to
// the second by a 1-s scan around it.
template <class F> std::vector<TideRefExtreme> TideRef_vExtremesOf(F value, uint32_t t0, uint32_t t1)
{
    std::vector<TideRefExtreme> out;
    double a = value(t0), b = value(t0 + 60);
    for (uint32_t t = t0 + 120; t < t1; t += 60)
    {
        const double c = value(t);
        const bool bHigh = b > a && b >= c, bLow = b < a && b <= c;
        if (bHigh || bLow)
        {
            TideRefExtreme e = {bHigh, t - 120, value(t - 120)};
            for (uint32_t s = t - 120; s <= t; ++s)
            {
                const double v = value(s);
                if (bHigh ? v > e.value : v < e.value) e = {bHigh, s, v};
            }
            out.push_back(e);
        }
        a = b;
        b = c;
    }
    return out;
}

// A secondary tide station as the plain sum of its reference, corrected. A reference extreme
// moves by the low-water difference plus the fraction v of the span to the high-water one and
// scales in the same way, v being 0 at the least and 1 at the greatest value of the window of
// twelve extremes and 0.5 at 0. The window of extreme c weighs the ten from c - 5 to c + 4
// fully, c - 6 by 1 - g and c + 5 by g, g going from 1 at extreme c - 1 to 0 at c. Heights
// take each extreme's own window at its time (g = 0); times the window they were placed in:
// that of the first extreme at or after t (at t) for it and the five either side, else that
// of the extreme six before (at its time).
struct TideRefCorrections
{
    double hwTime, lwTime;   // seconds
    double hwRatio, lwRatio; // ratios
    double hwDiff, lwDiff;   // millimetres
};

namespace tideref
{
struct Window
{
    double m, M;
    double v(double x) const
    {
        return x >= M ? 1.0 : x <= m ? 0.0 : x < 0 ? 0.5 + x / (2 * -m) : 0.5 + x / (2 * M);
    }
};

inline Window Around(const std::vector<TideRefExtreme>& r, size_t c, double g)
{
    Window w = {r[c - 5].value, r[c - 5].value};
    for (size_t k = c - 5; k <= c + 4; ++k)
    {
        w.m = std::min(w.m, r[k].value);
        w.M = std::max(w.M, r[k].value);
    }
    const double oldest = r[c - 6].value, newest = r[c + 5].value;
    if (oldest > w.M) w.M = oldest + g * (w.M - oldest);
    if (oldest < w.m) w.m = oldest + g * (w.m - oldest);
    if (newest > w.M) w.M += g * (newest - w.M);
    if (newest < w.m) w.m += g * (newest - w.m);
    return w;
}
} // namespace tideref

// The secondary events from engine time t (the reference's extremes must reach 12 beyond).
inline std::vector<TideRefExtreme> TideRef_vSecondary(const std::vector<TideRefExtreme>& r,
                                                      const TideRefCorrections& c, uint32_t t)
{
    std::vector<TideRefExtreme> out;
    size_t c0 = 6;
    while (c0 + 6 < r.size() && r[c0].time < t)
        ++c0;
    if (c0 + 6 >= r.size() + 6 || c0 < 6) return out;
    const double g =
        std::clamp((double)(r[c0].time - (double)t) / (r[c0].time - (double)r[c0 - 1].time), 0.0, 1.0);
    const tideref::Window fill = tideref::Around(r, c0, g);
    double last = -1e18;
    for (size_t i = c0 >= 11 ? c0 - 5 : 6; i + 5 < r.size(); ++i)
    {
        const tideref::Window placed = i <= c0 + 5 ? fill : tideref::Around(r, i - 6, 0);
        const tideref::Window own = tideref::Around(r, i, 0);
        const double x = r[i].value, vt = placed.v(x), vh = own.v(x);
        const double time = r[i].time + c.lwTime + vt * (c.hwTime - c.lwTime);
        if (time < t || time < last + 10800) continue;
        last = time;
        const double ratio = c.lwRatio + vh * (c.hwRatio - c.lwRatio);
        out.push_back(
            {r[i].bHigh, (uint32_t)std::lround(time), ratio * x + c.lwDiff + vh * (c.hwDiff - c.lwDiff)});
    }
    return out;
}
