// Generator of the tide engine's read-only tables (src/ports/gen/tc_tables_fixed.cpp,
// tc_tables_node.cpp and tc_tables_node_fine.cpp, one file a section below, committed and
// checked against this program's output by the tide tests):
// - the five tables of the 16.16 library, each entry its rule rounded to the nearest integer;
// - the seventeen node-factor and nodal-argument tables of the lunar node cycle, from the
//   formulas of Schureman's Manual of Harmonic Analysis and Prediction of Tides (Special
//   Publication 98), sampled every 2^21 s (13 tables of 769) or 2^19 s (4 of 3073) from
//   2000-01-01 00:00 UT.
//
// Constants: obliquity of the ecliptic w = 23.452 degrees and inclination of the lunar orbit
// i = 5.145 degrees (Schureman's); longitude of the moon's node N and of the lunar perigee p
// from the mean elements of Meeus, Astronomical Algorithms (2nd ed.), chapter 47, with
// T in Julian centuries from J2000.0 (universal time taken for dynamical time: the minute's
// difference moves N by 1e-4 degrees).
//
// Derived quantities: I from cos I = cos i cos w - sin i sin w cos N; nu and xi from Napier's
// analogies, tan(a) = cos((w - i)/2) / cos((w + i)/2) tan(N/2), tan(b) = sin((w - i)/2) /
// sin((w + i)/2) tan(N/2), nu = (a - N/2) - (b - N/2), xi = -(a - N/2) - (b - N/2);
// tan nu' = sin 2I sin nu / (sin 2I cos nu + 0.3347); tan 2nu'' = sin^2 I sin 2nu /
// (sin^2 I cos 2nu + 0.0727); P = p - xi; tan Q = (5 cos I - 1) / (7 cos I + 1) tan P and
// Qu = P - Q; 1/Qa = (0.25 + 1.5 cos I cos 2P / cos^2(I/2) + 2.25 cos^2 I / cos^4(I/2))^1/2;
// 1/Ra = (1 - 12 tan^2(I/2) cos 2P + 36 tan^4(I/2))^1/2, tan R = sin 2P / (1 / (6 tan^2(I/2))
// - cos 2P). Node factors: (73) (2/3 - sin^2 I) / 0.5021, (75) sin I cos^2(I/2) / 0.3800,
// (76) sin 2I / 0.7214, (77) sin I sin^2(I/2) / 0.0164, (78) cos^4(I/2) / 0.9154, (79) sin^2 I
// / 0.1565, (149) cos^6(I/2) / 0.8758, (206) f(O1) / Qa, (215) f(M2) / Ra, (227) (0.8965
// sin^2 2I + 0.6001 sin 2I cos nu + 0.1006)^1/2, (235) (19.0444 sin^4 I + 2.7702 sin^2 I
// cos 2nu + 0.0981)^1/2.
//
// Angles are stored in turns so that neighbouring entries never differ by a wrap: xi, nu and
// 2nu'' as signed values, -nu' as 1 - nu', the M1 argument -nu - Qu and the L2 argument
// 2xi - 2nu - R as 1 plus the value.
//   tidegen FIXED.cpp NODE.cpp NODE_FINE.cpp
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const double PI = 3.14159265358979323846;
const double D2R = PI / 180.0;

struct Node
{
    double f73, f75, f76, f77, f78, f79, f149, f227, f235, xi, nu, minusNu1, nu2, f206, f215, m1, l2;
};

// The angle reduced to (-pi, pi].
double Reduce(double a)
{
    a = std::fmod(a, 2 * PI);
    if (a > PI) a -= 2 * PI;
    if (a <= -PI) a += 2 * PI;
    return a;
}

Node Compute(double seconds)
{
    const double T = (2451544.5 + seconds / 86400.0 - 2451545.0) / 36525.0;
    const double Ndeg = 125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000.0;
    const double pdeg =
        83.3532465 + 4069.0137287 * T - 0.0103200 * T * T - T * T * T / 80053.0 + T * T * T * T / 18999000.0;
    const double w = 23.452 * D2R, i = 5.145 * D2R;
    const double N = Reduce(Ndeg * D2R), p = Reduce(pdeg * D2R);
    const double I = std::acos(std::cos(i) * std::cos(w) - std::sin(i) * std::sin(w) * std::cos(N));
    const double a =
        std::atan2(std::cos((w - i) / 2) * std::sin(N / 2), std::cos((w + i) / 2) * std::cos(N / 2)) - N / 2;
    const double b =
        std::atan2(std::sin((w - i) / 2) * std::sin(N / 2), std::sin((w + i) / 2) * std::cos(N / 2)) - N / 2;
    const double nu = Reduce(a - b), xi = Reduce(-(a + b));
    const double s2I = std::sin(2 * I), sI = std::sin(I), cI = std::cos(I);
    const double ch = std::cos(I / 2), sh = std::sin(I / 2), th2 = (sh / ch) * (sh / ch);
    const double nu1 = std::atan2(s2I * std::sin(nu), s2I * std::cos(nu) + 0.3347);
    const double nu2 = std::atan2(sI * sI * std::sin(2 * nu), sI * sI * std::cos(2 * nu) + 0.0727);
    const double P = Reduce(p - xi);
    const double Q = std::atan2((5 * cI - 1) * std::sin(P), (7 * cI + 1) * std::cos(P));
    const double Qu = Reduce(P - Q);
    const double invQa =
        std::sqrt(0.25 + 1.5 * cI * std::cos(2 * P) / (ch * ch) + 2.25 * cI * cI / (ch * ch * ch * ch));
    const double invRa = std::sqrt(1 - 12 * th2 * std::cos(2 * P) + 36 * th2 * th2);
    const double R = std::atan2(std::sin(2 * P), 1 / (6 * th2) - std::cos(2 * P));
    Node n;
    n.f73 = (2.0 / 3.0 - sI * sI) / 0.5021;
    n.f75 = sI * ch * ch / 0.3800;
    n.f76 = s2I / 0.7214;
    n.f77 = sI * sh * sh / 0.0164;
    n.f78 = ch * ch * ch * ch / 0.9154;
    n.f79 = sI * sI / 0.1565;
    n.f149 = std::pow(ch, 6) / 0.8758;
    n.f227 = std::sqrt(0.8965 * s2I * s2I + 0.6001 * s2I * std::cos(nu) + 0.1006);
    n.f235 = std::sqrt(19.0444 * std::pow(sI, 4) + 2.7702 * sI * sI * std::cos(2 * nu) + 0.0981);
    n.f206 = n.f75 * invQa;
    n.f215 = n.f78 * invRa;
    const double turn = 2 * PI;
    n.xi = xi / turn;
    n.nu = nu / turn;
    n.minusNu1 = 1.0 - nu1 / turn;
    n.nu2 = nu2 / turn;
    n.m1 = 1.0 + Reduce(-nu - Qu) / turn;
    n.l2 = 1.0 + Reduce(2 * xi - 2 * nu - R) / turn;
    return n;
}

long Fixed(double v)
{
    return std::lround(v * 65536.0);
}

struct Out
{
    std::string s;
    explicit Out(const char* what)
    {
        line("// Generated by tools/gen/tidegen.cpp (see there for the rules and constants); do not edit.");
        line(std::string("// ") + what);
        line("// clang-format off");
        line("#include \"ports/tc_engine.h\"");
        line("");
    }
    void line(const std::string& l) { s += l + "\n"; }
    template <class F> void table(const char* type, const char* name, int n, F entry)
    {
        s += std::string("const ") + type + " " + name + "[" + std::to_string(n) + "] = {";
        for (int k = 0; k < n; ++k)
        {
            if (k % 10 == 0) s += "\n    ";
            s += std::to_string(entry(k));
            s += k + 1 < n ? (k % 10 == 9 ? "," : ", ") : ",";
        }
        s += "\n};\n";
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: tidegen FIXED.cpp NODE.cpp NODE_FINE.cpp\n");
        return 1;
    }
    Out o("The tables of the 16.16 library.");
    Out node("The node factors and arguments sampled every 2^21 s.");
    Out fine("The node factors and arguments sampled every 2^19 s.");
    o.table("U32", "sqrt_array", 257, [](int k) { return Fixed(std::sqrt(k / 64.0)); });
    o.table("U32", "sqrt_scale", 9, [](int k) { return 1L << k; });
    o.table("U32", "distance_array", 130,
            [](int k) { return Fixed(std::sqrt(1.0 + (k / 128.0) * (k / 128.0))); });
    o.table("S32", "sin_array", 513, [](int k) { return Fixed(std::sin(2 * PI * k / 512.0)); });
    o.table("U16", "atan_array", 130, [](int k) { return Fixed(std::atan(k / 128.0) / (2 * PI)); });
    std::vector<Node> small, large;
    for (int k = 0; k < 769; ++k)
        small.push_back(Compute(std::ldexp((double)k, 21)));
    for (int k = 0; k < 3073; ++k)
        large.push_back(Compute(std::ldexp((double)k, 19)));
    // The engine interpolates with x (T[i+1] - T[i]) in 32 bits, x below 2^21 or 2^19.
    bool bSteep = false;
    auto check = [&](const std::vector<Node>& v, double Node::*field, long limit)
    {
        for (size_t k = 0; k + 1 < v.size(); ++k)
            if (std::labs(Fixed(v[k + 1].*field) - Fixed(v[k].*field)) >= limit) bSteep = true;
    };
#define SMALL(name, field)                                                                                   \
    check(small, &Node::field, 1024);                                                                        \
    node.table("S32", name, 769, [&](int k) { return Fixed(small[k].field); })
#define LARGE(name, field)                                                                                   \
    check(large, &Node::field, 4096);                                                                        \
    fine.table("S32", name, 3073, [&](int k) { return Fixed(large[k].field); })
    SMALL("f73_table", f73);
    SMALL("f75_table", f75);
    SMALL("f76_table", f76);
    SMALL("f77_table", f77);
    SMALL("f78_table", f78);
    SMALL("f79_table", f79);
    SMALL("f149_table", f149);
    SMALL("f227_table", f227);
    SMALL("f235_table", f235);
    SMALL("xi_table", xi);
    SMALL("ni_table", nu);
    SMALL("minus_ni_1_table", minusNu1);
    SMALL("ni_2_table", nu2);
    LARGE("f206_table", f206);
    LARGE("f215_table", f215);
    LARGE("minus_ni_q_table", m1);
    LARGE("xi_ni_r_table", l2);
    if (bSteep)
    {
        std::fprintf(stderr, "tidegen: a table changes too fast for the engine's interpolation\n");
        return 1;
    }
    const Out* outs[3] = {&o, &node, &fine};
    for (int i = 0; i < 3; ++i)
    {
        const std::string& text = outs[i]->s;
        FILE* f = std::fopen(argv[1 + i], "w");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        {
            std::fprintf(stderr, "tidegen: cannot write %s\n", argv[1 + i]);
            return 1;
        }
    }
    return 0;
}
