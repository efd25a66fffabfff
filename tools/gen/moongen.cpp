// Generator of the moon-phase corrections (src/ports/gen/tc_moon.cpp) and of the phase times
// they are made from (tests/tides/moon_phases.txt), both committed and checked against this
// program's output by the tide tests.
//
// For each quarter k = 0 .. 2523 counted from the new moon of 6 January 2000 the true time of
// the phase is computed with the method of Meeus, Astronomical Algorithms (2nd ed.),
// chapter 49 (mean phase, the periodic terms of each kind, the quarters' W term and the 14
// planetary arguments; a few seconds from the full lunar theory), in dynamical time, and
// brought to UTC by Delta T = TT - UTC = 32.184 s + (TAI - UTC), the leap seconds counted to
// 2017 and none after. The correction is that UTC time, in seconds since 2000-01-01 00:00
// rounded to the nearest second, minus the engine's moon_approximated_phase(k).
//   moongen TABLE.cpp PHASES.txt
#include "ports/gp_tc.h"
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
const double D2R = 3.14159265358979323846 / 180.0;

double Sin(double deg)
{
    return std::sin(deg * D2R);
}

double Cos(double deg)
{
    return std::cos(deg * D2R);
}

// JDE of the phase of lunation number n (0: the new moon of 6 January 2000) and kind 0 .. 3.
double PhaseJde(int n, int kind)
{
    const double k = n + kind / 4.0;
    const double T = k / 1236.85, T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;
    const double M = 2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3;
    const double Mp = 201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4;
    const double F = 160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4;
    const double O = 124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3;
    double c = 0;
    if (kind == 0 || kind == 2)
    {
        const bool bNew = kind == 0;
        c = (bNew ? -0.40720 : -0.40614) * Sin(Mp) + (bNew ? 0.17241 : 0.17302) * E * Sin(M) +
            (bNew ? 0.01608 : 0.01614) * Sin(2 * Mp) + (bNew ? 0.01039 : 0.01043) * Sin(2 * F) +
            (bNew ? 0.00739 : 0.00734) * E * Sin(Mp - M) + (bNew ? -0.00514 : -0.00515) * E * Sin(Mp + M) +
            (bNew ? 0.00208 : 0.00209) * E * E * Sin(2 * M) - 0.00111 * Sin(Mp - 2 * F) -
            0.00057 * Sin(Mp + 2 * F) + 0.00056 * E * Sin(2 * Mp + M) - 0.00042 * Sin(3 * Mp) +
            0.00042 * E * Sin(M + 2 * F) + 0.00038 * E * Sin(M - 2 * F) - 0.00024 * E * Sin(2 * Mp - M) -
            0.00017 * Sin(O) - 0.00007 * Sin(Mp + 2 * M) + 0.00004 * Sin(2 * Mp - 2 * F) +
            0.00004 * Sin(3 * M) + 0.00003 * Sin(Mp + M - 2 * F) + 0.00003 * Sin(2 * Mp + 2 * F) -
            0.00003 * Sin(Mp + M + 2 * F) + 0.00003 * Sin(Mp - M + 2 * F) - 0.00002 * Sin(Mp - M - 2 * F) -
            0.00002 * Sin(3 * Mp + M) + 0.00002 * Sin(4 * Mp);
    }
    else
    {
        c = -0.62801 * Sin(Mp) + 0.17172 * E * Sin(M) - 0.01183 * E * Sin(Mp + M) + 0.00862 * Sin(2 * Mp) +
            0.00804 * Sin(2 * F) + 0.00454 * E * Sin(Mp - M) + 0.00204 * E * E * Sin(2 * M) -
            0.00180 * Sin(Mp - 2 * F) - 0.00070 * Sin(Mp + 2 * F) - 0.00040 * Sin(3 * Mp) -
            0.00034 * E * Sin(2 * Mp - M) + 0.00032 * E * Sin(M + 2 * F) + 0.00032 * E * Sin(M - 2 * F) -
            0.00028 * E * E * Sin(Mp + 2 * M) + 0.00027 * E * Sin(2 * Mp + M) - 0.00017 * Sin(O) -
            0.00005 * Sin(Mp - M - 2 * F) + 0.00004 * Sin(2 * Mp + 2 * F) - 0.00004 * Sin(Mp + M + 2 * F) +
            0.00004 * Sin(Mp - 2 * M) + 0.00003 * Sin(Mp + M - 2 * F) + 0.00003 * Sin(3 * M) +
            0.00002 * Sin(2 * Mp - 2 * F) + 0.00002 * Sin(Mp - M + 2 * F) - 0.00002 * Sin(3 * Mp + M);
        const double W = 0.00306 - 0.00038 * E * Cos(M) + 0.00026 * Cos(Mp) - 0.00002 * Cos(Mp - M) +
                         0.00002 * Cos(Mp + M) + 0.00002 * Cos(2 * F);
        c += kind == 1 ? W : -W;
    }
    const double A[14] = {299.77 + 0.107408 * k - 0.009173 * T2,
                          251.88 + 0.016321 * k,
                          251.83 + 26.651886 * k,
                          349.42 + 36.412478 * k,
                          84.66 + 18.206239 * k,
                          141.74 + 53.303771 * k,
                          207.14 + 2.453732 * k,
                          154.84 + 7.306860 * k,
                          34.52 + 27.261239 * k,
                          207.19 + 0.121824 * k,
                          291.34 + 1.844379 * k,
                          161.72 + 24.198154 * k,
                          239.56 + 25.513099 * k,
                          331.55 + 3.592518 * k};
    const double coef[14] = {325, 165, 164, 126, 110, 62, 60, 56, 47, 42, 40, 37, 35, 23};
    double planets = 0;
    for (int i = 0; i < 14; ++i)
        planets += coef[i] * 1e-6 * Sin(A[i]);
    return jde + c + planets;
}

// TAI - UTC in seconds at a UTC Julian day (the leap seconds of 1999 to 2017).
double TaiMinusUtc(double jd)
{
    const struct
    {
        double jd;
        double seconds;
    } steps[] = {{2453736.5, 33}, {2454832.5, 34}, {2456109.5, 35}, {2457204.5, 36}, {2457754.5, 37}};
    double s = 32;
    for (const auto& step : steps)
        if (jd >= step.jd) s = step.seconds;
    return s;
}

// The phase in UTC seconds since 2000-01-01 00:00.
long PhaseSeconds(int quarter)
{
    const double jde = PhaseJde(quarter / 4, quarter % 4);
    double jd = jde - (32.184 + TaiMinusUtc(jde)) / 86400.0;
    jd = jde - (32.184 + TaiMinusUtc(jd)) / 86400.0;
    return std::lround((jd - 2451544.5) * 86400.0);
}

bool Write(const char* path, const std::string& s)
{
    FILE* f = std::fopen(path, "w");
    return f && std::fwrite(s.data(), 1, s.size(), f) == s.size() && std::fclose(f) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: moongen TABLE.cpp PHASES.txt\n");
        return 1;
    }
    std::string table = "// Generated by tools/gen/moongen.cpp (see there for the ephemeris); do not edit.\n"
                        "// clang-format off\n#include \"ports/gp_tc.h\"\n\n"
                        "const S16 moon_phase_correction[TC_MOON_QUARTERS] = {";
    std::string phases =
        "# Principal moon phases from tools/gen/moongen.cpp: quarter, kind (0 new, 1 first\n"
        "# quarter, 2 full, 3 last quarter), UTC seconds since 2000-01-01 00:00, UTC date.\n";
    for (int k = 0; k < TC_MOON_QUARTERS; ++k)
    {
        const long t = PhaseSeconds(k);
        const long c = t - moon_approximated_phase(k);
        if (c < -32768 || c > 32767)
        {
            std::fprintf(stderr, "moongen: the correction of quarter %d (%ld s) exceeds 16 bits\n", k, c);
            return 1;
        }
        if (k % 10 == 0) table += "\n    ";
        table += std::to_string(c) + (k % 10 == 9 || k + 1 == TC_MOON_QUARTERS ? "," : ", ");
        const time_t unix = (time_t)(t + 946684800L);
        struct tm tm;
        gmtime_r(&unix, &tm);
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %ld %04d-%02d-%02d %02d:%02d:%02d\n", k, k % 4, t,
                      tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        phases += line;
    }
    table += "\n};\n";
    if (!Write(argv[1], table) || !Write(argv[2], phases))
    {
        std::fprintf(stderr, "moongen: cannot write the outputs\n");
        return 1;
    }
    return 0;
}
