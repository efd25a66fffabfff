// The British Admiralty standard-port curve in double, for the tide tests and benchmarks
// (header only): the 20 constituents of the simplified harmonic method from M2, S2, K1 and O1
// by the ratio and offset tables, node factors and arguments as the plain harmonic sum takes
// them, and the shallow-water terms f4 A^2 cos(2 phi + F4) and f6 A^3 cos(3 phi + F6) on the
// semidiurnal part's amplitude A (metres) and phase phi. Times are seconds since 2000 on the
// standard port's clock.
#pragma once
#include "ports/tc_methods.h"
#include "support/tide_reference.h"

struct BaRefPort
{
    double mean = 0;                       // Z0 plus the month's seasonal change, millimetres
    double amplitude[4] = {0, 0, 0, 0};    // M2, S2, K1, O1, millimetres
    double phase[4] = {0, 0, 0, 0};        // degrees
    double f4 = 0, F4 = 0, f6 = 0, F6 = 0; // per metre and per square metre; degrees
    int32_t meridian = 0;                  // seconds
};

// The semidiurnal and diurnal groups as plain stations.
inline void BaRef_vGroups(const BaRefPort& p, TideRefStation* semidiurnal, TideRefStation* diurnal)
{
    *semidiurnal = TideRefStation{};
    *diurnal = TideRefStation{};
    semidiurnal->meridian = diurnal->meridian = p.meridian;
    diurnal->mean = p.mean;
    auto add = [&](TideRefStation* s, const BA_ELEMENT* rows, int n)
    {
        for (int i = 0; i < n; ++i)
            s->terms.push_back({rows[i].row, p.amplitude[rows[i].source] * rows[i].ratio / 65536.0,
                                p.phase[rows[i].source] + rows[i].offset * 360.0 / 65536.0});
    };
    add(semidiurnal, ba_m2_elements, BA_M2_ELEMENTS);
    add(semidiurnal, ba_s2_elements, BA_S2_ELEMENTS);
    add(diurnal, ba_simple_elements, BA_SIMPLE_ELEMENTS);
}

// The curve of a port, its groups built once; the height at t in millimetres.
struct BaRefCurve
{
    BaRefPort port;
    TideRefStation semidiurnal, diurnal;
    explicit BaRefCurve(const BaRefPort& p) : port(p) { BaRef_vGroups(p, &semidiurnal, &diurnal); }
    double operator()(uint32_t t) const
    {
        const tideref::Node n = tideref::Compute(t - (uint32_t)port.meridian);
        double C = 0, S = 0;
        for (const TideRefTerm& term : semidiurnal.terms)
        {
            double angle = 0, speed = 0;
            tideref::Argument(n, term, t, &angle, &speed);
            const double a = n.f[constituent_table[term.row].node_slot] * term.amplitude;
            C += a * std::cos(tideref::TWO_PI * angle);
            S += a * std::sin(tideref::TWO_PI * angle);
        }
        const double A = std::hypot(C, S) / 1000.0, phi = std::atan2(-S, C);
        const double deg = tideref::TWO_PI / 360.0;
        const double W4 = port.f4 * 1000.0 * A * A * std::cos(2 * phi + port.F4 * deg);
        const double W6 = port.f6 * 1000.0 * A * A * A * std::cos(3 * phi + port.F6 * deg);
        return C + TideRef_dValue(diurnal, t) + W4 + W6;
    }
};
