// Build-time generator of the sonar tables whose values are only partly fixed
// (data/sonar/sonar_tables.txt): the matched-filter weights, the dynamic 1200 kHz clip tables
// and the built-in depth-sample track. Every generated row is checked against the bounds and
// shapes it must keep; a row that does not is an error and the build stops.
//   sonargen TABLES.txt OUT.cpp
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "sonargen: %s\n", what.c_str());
    std::exit(1);
}

struct Input
{
    std::map<int, std::vector<int>> head, tail; // weight rows
    std::vector<int> leFirst, leLast, ueFirst, ueLast;
    int leEndLastRow = 74;
    struct Row
    {
        std::string lat, lon, dpt; // as written: six and two decimals
    };
    std::map<int, Row> track;
    std::vector<int> eastRows;
    int deeperRow = -1;
    double deeperStep = 0;
};

std::vector<int> Ints(std::istream& in)
{
    std::vector<int> v;
    int x;
    while (in >> x)
        v.push_back(x);
    return v;
}

Input Read(const char* path)
{
    std::ifstream f(path);
    if (!f) Fail(std::string("cannot read ") + path);
    Input in;
    std::string line;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) Fail("no colon: " + line);
        std::istringstream key(line.substr(0, colon));
        std::istringstream rest(line.substr(colon + 1));
        std::string word;
        key >> word;
        int n = -1;
        key >> n;
        if (word == "weights")
            in.head[n] = Ints(rest);
        else if (word == "tail")
            in.tail[n] = Ints(rest);
        else if (word == "le_first")
            in.leFirst = Ints(rest);
        else if (word == "le_last")
            in.leLast = Ints(rest);
        else if (word == "ue_first")
            in.ueFirst = Ints(rest);
        else if (word == "ue_last")
            in.ueLast = Ints(rest);
        else if (word == "le_end_last_row")
            rest >> in.leEndLastRow;
        else if (word == "track")
        {
            Input::Row r;
            rest >> r.lat >> r.lon >> r.dpt;
            in.track[n] = r;
        }
        else if (word == "track_east_rows")
            in.eastRows = Ints(rest);
        else if (word == "track_deeper_step")
            rest >> in.deeperRow >> in.deeperStep;
        else
            Fail("unknown line: " + line);
    }
    if (in.leFirst.size() != 31 || in.leLast.size() != 31 || in.ueFirst.size() != 31 ||
        in.ueLast.size() != 31)
        Fail("a clip row list is not 31 long");
    return in;
}

// ---- matched-filter weights -----------------------------------------------------------------
// A row for a pulse of d samples: its largest weight first, then a ramp that falls to 0 over
// about d samples, a small negative weight at position d for short pulses, sum about 128.
std::vector<int> WeightRow(const Input& in, int d)
{
    std::vector<int> w(64, 0);
    std::vector<bool> fixed(64, false);
    auto it = in.head.find(d);
    if (it != in.head.end())
        for (size_t j = 0; j < it->second.size(); ++j)
            w[j] = it->second[j], fixed[j] = true;
    it = in.tail.find(d);
    if (it != in.tail.end())
        for (size_t j = 0; j < it->second.size(); ++j)
        {
            const size_t p = 64 - it->second.size() + j;
            w[p] = it->second[j], fixed[p] = true;
        }
    if (d < 2) return w;
    const int m = std::min(d - 1, 63);
    auto ramp = [&](int j) { return j == 0 ? 2.0 : 1.0 - double(j - 1) / (d - 1); };
    // The ramp's height B such that the whole row adds up to 128.
    double fixedSum = 0, shape = 0;
    for (int j = 0; j <= m; ++j)
        if (fixed[j])
            fixedSum += w[j];
        else
            shape += ramp(j);
    const int neg = d <= 20 && !fixed[d] ? d : -1;
    const double B = shape > 0 ? std::max(0.0, (128.0 - fixedSum) / (shape - (neg > 0 ? 0.25 : 0.0))) : 0;
    for (int j = 0; j <= m; ++j)
        if (!fixed[j]) w[j] = (int)std::lround(B * ramp(j));
    if (neg > 0) w[neg] = -std::max(1, (int)std::lround(B / 4));
    for (int j = m + 1; j < 64; ++j)
        if (!fixed[j] && j != neg) w[j] = 0;
    // Rounding leaves the sum a little off 128: even it out from the far end of the ramp.
    for (int guard = 0; guard < 64; ++guard)
    {
        int sum = 0;
        for (int v : w)
            sum += v;
        if (sum >= 126 && sum <= 130) break;
        bool moved = false;
        for (int j = m; j >= 1 && !moved; --j)
        {
            if (fixed[j]) continue;
            if (sum > 130 && w[j] > 1)
                --w[j], moved = true;
            else if (sum < 126 && w[j] > 0 && w[j] + 1 <= w[j - 1])
                ++w[j], moved = true;
        }
        if (!moved) break;
    }
    return w;
}

void CheckWeights(const Input& in, const std::vector<std::vector<int>>& rows)
{
    for (int d = 1; d <= 127; ++d)
    {
        const auto& w = rows[d - 1];
        int sum = 0;
        for (int j = 0; j < 64; ++j)
        {
            sum += w[j];
            if (w[j] > w[0]) Fail("weights row " + std::to_string(d) + ": not largest first");
            if (w[j] < -128 || w[j] > 127) Fail("weights row " + std::to_string(d) + ": out of range");
        }
        if (sum < 113 || sum > 143) Fail("weights row " + std::to_string(d) + ": sum " + std::to_string(sum));
        if (d >= 5 && d <= 20 && !in.head.count(d) && w[d] >= 0)
            Fail("weights row " + std::to_string(d) + ": no negative weight at its length");
    }
}

// ---- dynamic clip tables ------------------------------------------------------------------
// Lower clip: from the first to the last value in steps of 1, sparser toward the end, the last
// value reached at level e (74, earlier in the last rows).
std::vector<std::vector<int>> LowerClips(const Input& in)
{
    std::vector<std::vector<int>> t(31, std::vector<int>(75));
    for (int r = 0; r < 31; ++r)
    {
        const int D = in.leFirst[r] - in.leLast[r];
        double e = r <= 20 ? 74.0 : 74.0 - (74.0 - in.leEndLastRow) * (r - 20) / 10.0;
        e = std::round(e);
        if (e < 2.0 * D) Fail("lower clip row " + std::to_string(r) + " cannot fall in steps of 1");
        for (int l = 0; l < 75; ++l)
        {
            const double x = l < e ? 1.0 - l / e : 0.0;
            t[r][l] = in.leLast[r] + (int)std::ceil(D * x * x - 1e-9);
        }
    }
    return t;
}

// Upper clip: the first value held for levels 0 to 18 in rows 0 to 20 and one level fewer in
// each later row, the even rows from 22 then stepping down by 1 once; then 2 per level down
// to 100, and 1 per level below.
std::vector<std::vector<int>> UpperClips(const Input& in)
{
    std::vector<std::vector<int>> t(31, std::vector<int>(75));
    for (int r = 0; r < 31; ++r)
    {
        const int hold = r <= 20 ? 18 : 18 - (r - 20);
        int v = in.ueFirst[r];
        for (int l = 0; l < 75; ++l)
        {
            if (l > hold)
            {
                if (l == hold + 1 && r >= 22 && r % 2 == 0)
                    v -= 1;
                else
                    v -= v > 100 ? 2 : 1;
            }
            t[r][l] = v;
        }
        if (t[r][74] != in.ueLast[r])
            Fail("upper clip row " + std::to_string(r) + " ends at " + std::to_string(t[r][74]));
    }
    return t;
}

// ---- depth-sample track -------------------------------------------------------------------
constexpr int kRows = 1216;
constexpr double kMetresPerDegree = 111320.0;

struct Sample
{
    long lat, lon; // micro-degrees
    long dpt;      // hundredths
};

double StepMetres(const Sample& a, const Sample& b)
{
    const double lat = a.lat * 1e-6 * M_PI / 180.0;
    const double dn = (b.lat - a.lat) * 1e-6 * kMetresPerDegree;
    const double de = (b.lon - a.lon) * 1e-6 * kMetresPerDegree * std::cos(lat);
    return std::sqrt(dn * dn + de * de);
}

long Mirror(long v, long lo, long hi)
{
    if (v < lo) v = 2 * lo - v;
    if (v > hi) v = 2 * hi - v;
    return std::min(hi, std::max(lo, v));
}

long Micro(const std::string& s)
{
    return std::lround(std::stod(s) * 1e6);
}
long Hundredths(const std::string& s)
{
    return std::lround(std::stod(s) * 100);
}

std::vector<Sample> Track(const Input& in)
{
    std::map<int, Sample> fix;
    for (const auto& [row, r] : in.track)
        fix[row] = Sample{Micro(r.lat), Micro(r.lon), Hundredths(r.dpt)};
    if (!fix.count(0) || !fix.count(kRows - 1)) Fail("the track needs its first and last row");
    long minLat = 1L << 40, maxLat = -minLat, minLon = minLat, maxLon = -minLat, minD = minLat,
         maxD = -minLat;
    for (const auto& [row, s] : fix)
    {
        minLat = std::min(minLat, s.lat), maxLat = std::max(maxLat, s.lat);
        minLon = std::min(minLon, s.lon), maxLon = std::max(maxLon, s.lon);
        minD = std::min(minD, s.dpt), maxD = std::max(maxD, s.dpt);
    }
    // The easternmost longitude holds for a few rows, going north.
    const int east0 = in.eastRows.empty() ? -1 : in.eastRows.front();
    for (size_t k = 1; k < in.eastRows.size(); ++k)
    {
        Sample s = fix.at(east0);
        s.lat += 20 * (long)k;
        fix[in.eastRows[k]] = s;
    }
    // Depth anchors: the fixed rows and the largest step deeper.
    std::map<int, long> depth;
    for (const auto& [row, s] : fix)
        depth[row] = s.dpt;
    if (in.deeperRow > 0)
    {
        depth[in.deeperRow] = 1500;
        depth[in.deeperRow + 1] = 1500 + std::lround(in.deeperStep * 100);
    }

    // Between fixed rows the boat runs loops over the straight leg (a prolate cycloid): the
    // loop speed is kept above the speed along the leg, so no step is short, and the loops lie
    // on the side of the leg towards the middle of the area.
    const double midLat = (minLat + maxLat) / 2.0, midLon = (minLon + maxLon) / 2.0;
    std::vector<Sample> t(kRows);
    for (auto it = fix.begin(); std::next(it) != fix.end(); ++it)
    {
        const auto& [ia, a] = *it;
        const auto& [ib, b] = *std::next(it);
        const int n = ib - ia;
        const double cosLat = std::cos(a.lat * 1e-6 * M_PI / 180.0);
        const double mPerLat = kMetresPerDegree * 1e-6, mPerLon = kMetresPerDegree * 1e-6 * cosLat;
        double te = (b.lon - a.lon) * mPerLon, tn = (b.lat - a.lat) * mPerLat; // metres
        const double S = std::hypot(te, tn);
        if (S > 0)
            te /= S, tn /= S;
        else
            te = 1, tn = 0;
        double ne = -tn, nn = te;
        const double ce = (midLon - (a.lon + b.lon) / 2.0) * mPerLon,
                     cn = (midLat - (a.lat + b.lat) / 2.0) * mPerLat;
        if (ne * ce + nn * cn < 0) ne = -ne, nn = -nn;
        const double vb = S / n;      // metres per row along the leg
        const double loop = vb + 2.6; // metres per row round the loop
        const double cycles = std::max(1.0, std::round(loop * n / (2 * M_PI * 9.0)));
        const double w = 2 * M_PI * cycles / n; // radians per row
        const double R = loop / w;
        for (int i = ia; i <= ib; ++i)
        {
            if (fix.count(i))
            {
                t[i] = fix.at(i);
                continue;
            }
            const double th = w * (i - ia);
            const double along = vb * (i - ia) + R * (std::cos(th) - 1.0);
            const double side = R * std::sin(th) * (std::sin(th) >= 0 ? 1.0 : -0.25);
            Sample s;
            s.lat = std::lround(a.lat + (along * tn + side * nn) / mPerLat);
            s.lon = std::lround(a.lon + (along * te + side * ne) / mPerLon);
            // Strictly inside the bounds that the fixed rows set: a loop that would leave the
            // area is mirrored back at its edge, which keeps the lengths of its steps.
            s.lat = Mirror(s.lat, minLat + 3, maxLat - 3);
            s.lon = Mirror(s.lon, minLon + 3, maxLon - 3);
            t[i] = s;
        }
    }
    for (auto it = depth.begin(); std::next(it) != depth.end(); ++it)
    {
        const auto& [ia, a] = *it;
        const auto& [ib, b] = *std::next(it);
        const int n = ib - ia;
        const double cycles = std::max(1.0, std::round(n / 60.0));
        const double amp = std::min(150.0, 4.0 * n);
        for (int i = ia; i <= ib; ++i)
        {
            const double u = double(i - ia) / n;
            long d =
                std::lround(a + (b - a) * u + amp * std::sin(M_PI * u) * std::sin(2 * M_PI * cycles * u));
            if (!depth.count(i)) d = std::min(maxD - 5, std::max(minD + 5, d));
            t[i].dpt = depth.count(i) ? depth.at(i) : d;
        }
    }
    // The shapes the track must keep.
    bool bad = false;
    for (int i = 1; i < kRows; ++i)
    {
        const double m = StepMetres(t[i - 1], t[i]);
        if (m < 0.5 || m > 14.0) std::fprintf(stderr, "short %d %.2f\n", i, m), bad = true;
        const long dd = t[i].dpt - t[i - 1].dpt;
        const bool planted = (i == in.deeperRow + 1) || (i == 671);
        if (!planted && std::labs(dd) >= 300) Fail("track depth step " + std::to_string(i));
    }
    if (bad) Fail("track steps outside 0.5 to 14 m");
    for (int i = 0; i < kRows; ++i)
    {
        const bool edge = fix.count(i);
        if (!edge && (t[i].lat <= minLat || t[i].lat >= maxLat || t[i].lon <= minLon || t[i].lon >= maxLon ||
                      t[i].dpt <= minD || t[i].dpt >= maxD))
            Fail("track row " + std::to_string(i) + " touches a bound");
    }
    return t;
}

void Emit(std::ofstream& out, const char* decl, const std::vector<std::vector<int>>& t)
{
    out << decl << " = {\n";
    for (const auto& row : t)
    {
        out << "    {";
        for (size_t j = 0; j < row.size(); ++j)
            out << (j ? ", " : "") << row[j];
        out << "},\n";
    }
    out << "};\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) Fail("usage: sonargen TABLES.txt OUT.cpp");
    const Input in = Read(argv[1]);
    std::vector<std::vector<int>> weights;
    for (int d = 1; d <= 127; ++d)
        weights.push_back(WeightRow(in, d));
    CheckWeights(in, weights);
    const auto le = LowerClips(in);
    const auto ue = UpperClips(in);
    const auto track = Track(in);

    std::ofstream out(argv[2]);
    out << "// Generated by tools/gen/sonargen.cpp from data/sonar/sonar_tables.txt. Do not edit.\n"
           "#include \"lsvc/l_types.h\"\n\n";
    Emit(out, "extern const S8 as8FilterWeights[127][64];\nconst S8 as8FilterWeights[127][64]", weights);
    Emit(out,
         "extern const U8 g_au8Sonar1200KhzDynamicLE[31][75];\nconst U8 g_au8Sonar1200KhzDynamicLE[31][75]",
         le);
    Emit(out,
         "extern const U8 g_au8Sonar1200KhzDynamicUE[31][75];\nconst U8 g_au8Sonar1200KhzDynamicUE[31][75]",
         ue);
    out << "extern const double g_adTestDataTrack[1216][3];\nconst double g_adTestDataTrack[1216][3] = {\n";
    char buf[96];
    for (const auto& s : track)
    {
        std::snprintf(buf, sizeof buf, "    {%ld.%06ld, %ld.%06ld, %ld.%02ld},\n", s.lat / 1000000,
                      s.lat % 1000000, s.lon / 1000000, s.lon % 1000000, s.dpt / 100, s.dpt % 100);
        out << buf;
    }
    out << "};\n";
    return out ? 0 : 1;
}
