// The built-in base map ("jqbmus" in /usr/lorvat/) made from the world's land outlines in
// TopoJSON (data/natural-earth/): reading a topology's land polygons, cutting them into the
// pieces and segments the vector-tile engine draws, and the set's themes. basemapgen.cpp
// writes the set at build time; the tests run the same steps.
//
// A topology: "arcs" are lists of positions; with a "transform" (a quantized topology) they
// are integers, the first absolute and each later one a difference from the one before, and
// longitude = x * scale[0] + translate[0], latitude = y * scale[1] + translate[1]. A polygon
// is a list of rings (outline first, then holes), a ring a list of arc indices: i takes arc i,
// ~i (that is -1 - i) arc i reversed; consecutive arcs share their end and start point.
//
// A ring that crosses the date line steps by more than 180 degrees there. Its longitudes are
// unwrapped (moved by 360 after each step), so it runs on past +-180, and the polygon is
// moved by whole turns until its outline's middle lies on the map (its holes beside it); the
// pieces past an edge of the map are cut off and drawn a turn to the other side. A ring that goes once round
// a pole (Antarctica) does not close after unwrapping: it is closed along the map's bottom (or top) edge.
// Edges along the date line (where the data cut an island in two) and those closing edges are no coast: they
// bound the land areas but are not drawn as coastline.
#pragma once
#include "fixtures/kim_gen.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace basemap
{
struct Error : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Pt
{
    double lon, lat; // degrees; longitudes of an unwrapped ring may lie past +-180
};
inline bool operator==(const Pt& a, const Pt& b)
{
    return a.lon == b.lon && a.lat == b.lat;
}

// A ring without its closing point; coast[i] tells whether the edge from point i to the next
// (the last to the first) is coast.
struct Ring
{
    std::vector<Pt> pts;
    std::vector<bool> coast;
};
using Polygon = std::vector<Ring>; // outline, then holes

// The map the pieces are cut to: the program's Mercator world, which ends at 80 degrees.
constexpr double MAP_WEST = -180, MAP_EAST = 180, MAP_SOUTH = -80, MAP_NORTH = 80;

namespace detail
{
constexpr double PI = 3.14159265358979323846;

inline bool OnDateLine(double lon)
{
    return std::fabs(std::fabs(std::remainder(lon, 360.0)) - 180.0) < 1e-9;
}

// Joins a ring's arcs, then unwraps and closes it as the header says.
inline Ring MakeRing(const nlohmann::json& indices, const std::vector<std::vector<Pt>>& arcs,
                     const std::string& what)
{
    std::vector<Pt> raw;
    for (const nlohmann::json& j : indices)
    {
        if (!j.is_number_integer()) throw Error(what + ": an arc index is not an integer");
        const int64_t i = j.get<int64_t>();
        const int64_t a = i >= 0 ? i : ~i;
        if (a >= (int64_t)arcs.size()) throw Error(what + ": arc " + std::to_string(i) + " does not exist");
        std::vector<Pt> arc = arcs[(size_t)a];
        if (i < 0) std::reverse(arc.begin(), arc.end());
        if (!raw.empty())
        {
            if (!(arc.front() == raw.back()))
                throw Error(what + ": arc " + std::to_string(i) + " does not start where the ring is");
            raw.pop_back(); // the shared point once
        }
        raw.insert(raw.end(), arc.begin(), arc.end());
    }
    if (raw.empty() || !(raw.front() == raw.back())) throw Error(what + ": does not close");
    if (raw.size() < 4) return {}; // an islet the quantization made a point or a line: no area
    std::vector<Pt> un = raw;
    double turn = 0;
    for (size_t i = 1; i < raw.size(); ++i)
    {
        const double step = raw[i].lon - raw[i - 1].lon;
        if (step > 180)
            turn -= 360;
        else if (step < -180)
            turn += 360;
        un[i].lon = raw[i].lon + turn;
    }
    Ring r;
    if (turn == 0)
    {
        un.pop_back();
        r.pts = un;
        r.coast.assign(un.size(), true);
    }
    else
    {
        if (std::fabs(turn) != 360) throw Error(what + ": winds round a pole more than once");
        double sum = 0;
        for (const Pt& p : raw)
            sum += p.lat;
        const double pole = sum < 0 ? -90.0 : 90.0;
        r.pts = un; // the last point is the first, a turn away
        r.coast.assign(un.size() - 1, true);
        r.pts.push_back({un.back().lon, pole});
        r.pts.push_back({un.front().lon, pole});
        r.coast.insert(r.coast.end(), 3, false); // down to the edge, along it, back up
    }
    for (size_t i = 0; i < r.pts.size(); ++i)
        if (OnDateLine(r.pts[i].lon) && OnDateLine(r.pts[(i + 1) % r.pts.size()].lon)) r.coast[i] = false;
    return r;
}

// The middle of a ring's longitudes.
inline double Middle(const Ring& r)
{
    double west = r.pts[0].lon, east = west;
    for (const Pt& p : r.pts)
    {
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
    }
    return (west + east) / 2;
}

// The polygon moved by whole turns: its outline's middle onto the map, each hole beside it
// (a hole unwraps from a point of its own, so it may lie a turn away from the outline).
inline void Place(Polygon& poly)
{
    const double middle = Middle(poly[0]), move = -360.0 * std::round(middle / 360.0);
    for (Ring& r : poly)
    {
        const double d = move + 360.0 * std::round((middle - Middle(r)) / 360.0);
        for (Pt& p : r.pts)
            p.lon += d;
    }
}
} // namespace detail

// The land polygons of a topology's object "land" (a GeometryCollection, Polygon or
// MultiPolygon). A ring that quantization made a point or a line is left out (an outline so
// with its holes). Throws Error naming what is wrong: not JSON, not a topology, a position off
// the world, an arc index out of range, arcs that do not meet, a ring that does not close.
inline std::vector<Polygon> ReadLand(const std::string& text)
{
    using nlohmann::json;
    std::vector<Polygon> polys;
    try
    {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("type") || doc.at("type") != "Topology")
            throw Error("not a TopoJSON topology");
        const bool quantized = doc.contains("transform");
        double sx = 1, sy = 1, tx = 0, ty = 0;
        if (quantized)
        {
            const json& t = doc.at("transform");
            sx = t.at("scale").at(0).get<double>();
            sy = t.at("scale").at(1).get<double>();
            tx = t.at("translate").at(0).get<double>();
            ty = t.at("translate").at(1).get<double>();
        }
        std::vector<std::vector<Pt>> arcs;
        for (const json& a : doc.at("arcs"))
        {
            const std::string what = "arc " + std::to_string(arcs.size());
            std::vector<Pt> pts;
            int64_t x = 0, y = 0;
            for (const json& p : a)
            {
                if (!p.is_array() || p.size() < 2) throw Error(what + ": a position is not a pair");
                Pt pt;
                if (quantized)
                {
                    if (!p[0].is_number_integer() || !p[1].is_number_integer())
                        throw Error(what + ": a quantized position is not an integer pair");
                    x += p[0].get<int64_t>();
                    y += p[1].get<int64_t>();
                    pt = {(double)x * sx + tx, (double)y * sy + ty};
                }
                else
                    pt = {p[0].get<double>(), p[1].get<double>()};
                // The edge of the world exactly, where the transform's rounding leaves it a hair off.
                if (std::fabs(std::fabs(pt.lon) - 180) < 1e-9) pt.lon = std::copysign(180.0, pt.lon);
                if (!(std::fabs(pt.lon) <= 180) || !(std::fabs(pt.lat) <= 90))
                    throw Error(what + ": a position off the world");
                pts.push_back(pt);
            }
            if (pts.size() < 2) throw Error(what + ": fewer than two positions");
            arcs.push_back(std::move(pts));
        }
        size_t count = 0;
        const auto polygon = [&](const json& rings)
        {
            Polygon poly;
            for (size_t i = 0; i < rings.size(); ++i)
            {
                Ring r = detail::MakeRing(rings.at(i), arcs,
                                          "polygon " + std::to_string(count) + " ring " + std::to_string(i));
                if (r.pts.empty() && poly.empty()) break; // no outline: its holes go with it
                if (!r.pts.empty()) poly.push_back(std::move(r));
            }
            ++count;
            if (poly.empty()) return;
            detail::Place(poly);
            polys.push_back(std::move(poly));
        };
        std::function<void(const json&)> take = [&](const json& g)
        {
            const std::string type = g.at("type").get<std::string>();
            if (type == "GeometryCollection")
                for (const json& c : g.at("geometries"))
                    take(c);
            else if (type == "Polygon")
                polygon(g.at("arcs"));
            else if (type == "MultiPolygon")
                for (const json& p : g.at("arcs"))
                    polygon(p);
            else
                throw Error("a " + type + " among the land (only polygons are read)");
        };
        take(doc.at("objects").at("land"));
    }
    catch (const json::exception& e)
    {
        throw Error(std::string("not a land topology: ") + e.what());
    }
    return polys;
}

// Natural Earth's 10m land holds "Null Island", a square of about 1 km at 0 N 0 E that is no
// land: polygons lying wholly within 0.01 degree of that point are left out. Returns how many.
inline size_t LeaveOutNullIsland(std::vector<Polygon>& polys)
{
    const auto near = [](const Polygon& p)
    {
        for (const Ring& r : p)
            for (const Pt& q : r.pts)
                if (std::fabs(q.lon) > 0.01 || std::fabs(q.lat) > 0.01) return false;
        return true;
    };
    const size_t before = polys.size();
    polys.erase(std::remove_if(polys.begin(), polys.end(), near), polys.end());
    return before - polys.size();
}

// ---- cutting ----

struct Box
{
    double west, south, east, north;
};

// What lies in one box: land areas (each the clipped rings of one polygon, filled even-odd)
// and coastlines.
struct Cut
{
    std::vector<std::vector<std::vector<Pt>>> areas;
    std::vector<std::vector<Pt>> lines;
    size_t points() const
    {
        size_t n = 0;
        for (const auto& a : areas)
            for (const auto& r : a)
                n += r.size();
        for (const auto& l : lines)
            n += l.size();
        return n;
    }
    bool empty() const { return areas.empty() && lines.empty(); }
};

namespace detail
{
// Cuts run along lines of constant longitude and latitude; between two points an edge is
// straight on the map (Mercator), so a cut point's latitude is interpolated there.
inline double MercY(double lat)
{
    lat = std::clamp(lat, -89.999999, 89.999999);
    return std::log(std::tan(PI / 4 + lat * PI / 360));
}
inline double MercLat(double y)
{
    return (2 * std::atan(std::exp(y)) - PI / 2) * 180 / PI;
}
// The point where a-b meets longitude x (a and b on either side).
inline Pt AtLon(const Pt& a, const Pt& b, double x)
{
    if (a.lat == b.lat) return {x, a.lat};
    const double t = (x - a.lon) / (b.lon - a.lon);
    return {x, MercLat(MercY(a.lat) + t * (MercY(b.lat) - MercY(a.lat)))};
}
// The point where a-b meets latitude y.
inline Pt AtLat(const Pt& a, const Pt& b, double y)
{
    if (a.lon == b.lon) return {a.lon, y};
    const double ya = MercY(a.lat), t = (MercY(y) - ya) / (MercY(b.lat) - ya);
    return {a.lon + t * (b.lon - a.lon), y};
}

// One side of a box: whether a point lies inside, and where an edge crosses the side.
struct Side
{
    int axis;     // 0 longitude, 1 latitude
    double value; // the side's longitude or latitude
    bool low;     // inside is at or above the value
    bool in(const Pt& p) const
    {
        const double v = axis == 0 ? p.lon : p.lat;
        return low ? v >= value : v <= value;
    }
    Pt cross(const Pt& a, const Pt& b) const { return axis == 0 ? AtLon(a, b, value) : AtLat(a, b, value); }
};
inline std::vector<Side> Sides(const Box& b)
{
    return {{0, b.west, true}, {0, b.east, false}, {1, b.south, true}, {1, b.north, false}};
}

// Twice the signed area (square degrees).
inline double Area2(const std::vector<Pt>& r)
{
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        a += (r[j].lon - r[i].lon) * (r[j].lat + r[i].lat);
    return a;
}

// The ring clipped to the box, side by side (Sutherland-Hodgman). Where the ring leaves and
// enters the box again the output runs along the side: even-odd filling of the result gives
// the ring's inside within the box exactly. Empty when nothing of it (with area) is left.
inline std::vector<Pt> ClipRing(std::vector<Pt> ring, const Box& b)
{
    for (const Side& s : Sides(b))
    {
        if (ring.empty()) break;
        std::vector<Pt> out;
        out.reserve(ring.size() + 4);
        for (size_t i = 0; i < ring.size(); ++i)
        {
            const Pt& p = ring[i];
            const Pt& q = ring[(i + 1) % ring.size()];
            const bool pin = s.in(p), qin = s.in(q);
            if (pin) out.push_back(p);
            if (pin != qin) out.push_back(s.cross(p, q));
        }
        ring.swap(out);
    }
    std::vector<Pt> clean;
    for (const Pt& p : ring)
        if (clean.empty() || !(clean.back() == p)) clean.push_back(p);
    while (clean.size() > 1 && clean.front() == clean.back())
        clean.pop_back();
    if (clean.size() < 3 || std::fabs(Area2(clean)) < 1e-13) clean.clear();
    return clean;
}

// The parts of a line inside the box (Liang-Barsky per edge, on the map). A part that ends on
// a side ends on it exactly, so that the parts in neighbouring boxes meet.
inline void ClipLine(const std::vector<Pt>& line, const Box& b, std::vector<std::vector<Pt>>& out)
{
    std::vector<Pt> run;
    const auto flush = [&]
    {
        if (run.size() >= 2) out.push_back(run);
        run.clear();
    };
    const double y0 = MercY(b.south), y1 = MercY(b.north);
    for (size_t i = 1; i < line.size(); ++i)
    {
        const Pt &a = line[i - 1], &c = line[i];
        const double ay = MercY(a.lat), dx = c.lon - a.lon, dy = MercY(c.lat) - ay;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.lon - b.west, b.east - a.lon, ay - y0, y1 - ay};
        double t0 = 0, t1 = 1;
        int k0 = -1, k1 = -1; // the sides that cut the edge's start and end, if any
        bool bIn = true;
        for (int k = 0; k < 4 && bIn; ++k)
        {
            if (p[k] == 0)
            {
                bIn = q[k] >= 0;
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0 && t > t0)
            {
                t0 = t;
                k0 = k;
            }
            else if (p[k] > 0 && t < t1)
            {
                t1 = t;
                k1 = k;
            }
            bIn = t0 <= t1;
        }
        if (!bIn)
        {
            flush();
            continue;
        }
        const auto on = [&](int k)
        {
            switch (k)
            {
            case 0:
                return AtLon(a, c, b.west);
            case 1:
                return AtLon(a, c, b.east);
            case 2:
                return AtLat(a, c, b.south);
            default:
                return AtLat(a, c, b.north);
            }
        };
        const Pt s = k0 < 0 ? a : on(k0), e = k1 < 0 ? c : on(k1);
        if (!run.empty() && !(run.back() == s)) flush();
        if (run.empty()) run.push_back(s);
        if (!(e == run.back())) run.push_back(e);
    }
    flush();
}

inline Box Bounds(const std::vector<Pt>& pts)
{
    Box b = {pts[0].lon, pts[0].lat, pts[0].lon, pts[0].lat};
    for (const Pt& p : pts)
    {
        b.west = std::min(b.west, p.lon);
        b.east = std::max(b.east, p.lon);
        b.south = std::min(b.south, p.lat);
        b.north = std::max(b.north, p.lat);
    }
    return b;
}
inline bool Within(const Box& a, const Box& b)
{
    return a.west >= b.west && a.east <= b.east && a.south >= b.south && a.north <= b.north;
}
inline bool Apart(const Box& a, const Box& b)
{
    return a.east < b.west || a.west > b.east || a.north < b.south || a.south > b.north;
}

// The coast of a ring as lines: its runs of coast edges.
inline std::vector<std::vector<Pt>> CoastRuns(const Ring& r)
{
    const size_t n = r.pts.size();
    size_t start = 0;
    while (start < n && r.coast[start])
        ++start;
    if (start == n)
    {
        std::vector<Pt> all = r.pts;
        all.push_back(r.pts[0]);
        return {all};
    }
    std::vector<std::vector<Pt>> runs;
    std::vector<Pt> run;
    for (size_t k = 1; k <= n; ++k)
    {
        const size_t i = (start + k) % n; // edge i, from point i to the next
        if (r.coast[i])
        {
            if (run.empty()) run.push_back(r.pts[i]);
            run.push_back(r.pts[(i + 1) % n]);
        }
        else if (!run.empty())
        {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(run);
    return runs;
}

inline std::vector<Pt> Moved(const std::vector<Pt>& pts, double dlon)
{
    std::vector<Pt> out = pts;
    for (Pt& p : out)
        p.lon += dlon;
    return out;
}
} // namespace detail

// Everything of the cut that lies in the box.
inline Cut CutTo(const Cut& in, const Box& b)
{
    Cut out;
    for (const auto& area : in.areas)
    {
        std::vector<std::vector<Pt>> rings;
        for (const auto& r : area)
        {
            const Box rb = detail::Bounds(r);
            if (detail::Apart(rb, b)) continue;
            std::vector<Pt> c = detail::Within(rb, b) ? r : detail::ClipRing(r, b);
            if (!c.empty()) rings.push_back(std::move(c));
        }
        if (!rings.empty()) out.areas.push_back(std::move(rings));
    }
    for (const auto& l : in.lines)
    {
        const Box lb = detail::Bounds(l);
        if (detail::Within(lb, b))
            out.lines.push_back(l);
        else if (!detail::Apart(lb, b))
            detail::ClipLine(l, b, out.lines);
    }
    return out;
}

// The land on the map: every polygon's areas and coastlines, each copy a turn west or east
// that reaches the map cut off at the map's edges.
inline Cut OnTheMap(const std::vector<Polygon>& polys)
{
    const Box map = {MAP_WEST, MAP_SOUTH, MAP_EAST, MAP_NORTH};
    Cut out;
    for (const Polygon& poly : polys)
    {
        double west = poly[0].pts[0].lon, east = west;
        for (const Pt& p : poly[0].pts)
        {
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
        }
        for (const double turn : {0.0, -360.0, 360.0})
        {
            if (east + turn <= MAP_WEST || west + turn >= MAP_EAST) continue;
            Cut one;
            std::vector<std::vector<Pt>> rings;
            for (const Ring& r : poly)
            {
                rings.push_back(detail::Moved(r.pts, turn));
                for (const auto& run : detail::CoastRuns(r))
                    one.lines.push_back(detail::Moved(run, turn));
            }
            one.areas.push_back(std::move(rings));
            Cut c = CutTo(one, map);
            out.areas.insert(out.areas.end(), c.areas.begin(), c.areas.end());
            out.lines.insert(out.lines.end(), c.lines.begin(), c.lines.end());
        }
    }
    return out;
}

// The cut split into quarters, and those again, until a box holds at most maxPoints points
// or depth quarterings were made; the boxes in the order found, empty ones left out.
inline void Quarter(const Cut& in, const Box& b, size_t maxPoints, int depth, std::vector<Cut>& out)
{
    if (in.points() <= maxPoints || depth == 0)
    {
        out.push_back(in);
        return;
    }
    const double lon = (b.west + b.east) / 2, lat = (b.south + b.north) / 2;
    for (const Box& q : {Box{b.west, b.south, lon, lat}, Box{lon, b.south, b.east, lat},
                         Box{b.west, lat, lon, b.north}, Box{lon, lat, b.east, b.north}})
    {
        const Cut c = CutTo(in, q);
        if (!c.empty()) Quarter(c, q, maxPoints, depth - 1, out);
    }
}

// ---- the set ----

// Feature classes: land areas and coastlines of each scale.
enum Class : uint8_t
{
    LAND_110M = 0,
    LAND_50M = 1,
    LAND_10M = 2,
    COAST_110M = 3,
    COAST_50M = 4,
    COAST_10M = 5,
    CLASS_COUNT = 6
};

// Colours (RGB565): water is the themes' background.
constexpr uint16_t WATER_DAY = 0xA6BE, LAND_DAY = 0xF738,
                   COAST_DAY = 0x6AC6; // (165 215 240) (240 228 192) (104 88 48)
constexpr uint16_t WATER_NIGHT = 0x0005, LAND_NIGHT = 0x3A02,
                   COAST_NIGHT = 0x9488; // (0 0 40) (56 64 16) (144 144 64)

// The program metres a pixel spans at a band limit (kimgen::Band): 2^(2k + 1).
inline double BandLimit(uint8_t code)
{
    return std::ldexp(1.0, 2 * code + 1);
}
// What an image at a band's coarsest scale level may meet (MostPointsInView).
constexpr size_t MOST_VIEW_POINTS = 30000;

// How one scale of outlines becomes segments: the scale band its classes are drawn in
// (kimgen::Band codes), the boxes of its segments and the most points a feature box holds.
struct Level
{
    const char* name;
    Class land, coast;
    uint8_t fromCode, belowCode;
    double segmentLon, segmentLat; // degrees
    size_t maxPoints;
};
// 110m from 8192 m a pixel, 50m from 2048, 10m below that (down to the closest scale).
inline std::vector<Level> Levels()
{
    return {{"110m", LAND_110M, COAST_110M, 6, 0, 360, 160, 4000},
            {"50m", LAND_50M, COAST_50M, 5, 6, 60, 40, 3000},
            {"10m", LAND_10M, COAST_10M, 0, 5, 40, 32, 2000}};
}

// The eight themes: day and night colours; large text draws the coast 2 pixels wide.
inline std::vector<kimgen::Theme> Themes()
{
    std::vector<kimgen::Theme> out;
    for (const std::string& name : kimgen::ThemeNames())
    {
        const bool night = name.find("Night") != std::string::npos;
        const bool large = name.find("Large-Text") != std::string::npos;
        kimgen::Theme t;
        t.name = name;
        t.background = night ? WATER_NIGHT : WATER_DAY;
        t.classes.resize(CLASS_COUNT);
        for (const Level& l : Levels())
        {
            const uint8_t band = kimgen::Band(l.fromCode, l.belowCode);
            t.classes[l.land] = {(uint8_t)(kimgen::FILL | band),
                                 night ? LAND_NIGHT : LAND_DAY,
                                 0,
                                 0,
                                 kimgen::NONE,
                                 kimgen::NONE};
            t.classes[l.coast] = {(uint8_t)(kimgen::STROKE | band),
                                  0,
                                  night ? COAST_NIGHT : COAST_DAY,
                                  (uint8_t)(large ? 2 : 1),
                                  kimgen::NONE,
                                  kimgen::NONE};
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The segments of one scale: one per segment box that holds land, its features the pieces
// of the quartered box.
inline std::vector<kimgen::Segment> Segments(const std::vector<Polygon>& polys, const Level& level)
{
    const Cut map = OnTheMap(polys);
    std::vector<kimgen::Segment> out;
    const auto pos = [](const std::vector<Pt>& pts)
    {
        std::vector<kimgen::Pos> v;
        v.reserve(pts.size());
        for (const Pt& p : pts)
            v.push_back({p.lat, p.lon});
        return v;
    };
    for (double south = MAP_SOUTH; south < MAP_NORTH - 1e-9; south += level.segmentLat)
        for (double west = MAP_WEST; west < MAP_EAST - 1e-9; west += level.segmentLon)
        {
            const Box b = {west, south, std::min(west + level.segmentLon, MAP_EAST),
                           std::min(south + level.segmentLat, MAP_NORTH)};
            const Cut in = CutTo(map, b);
            if (in.empty()) continue;
            std::vector<Cut> boxes;
            Quarter(in, b, level.maxPoints, 8, boxes);
            kimgen::Segment seg;
            for (const Cut& c : boxes)
            {
                for (const auto& area : c.areas)
                {
                    std::vector<std::vector<kimgen::Pos>> rings;
                    for (const auto& r : area)
                        rings.push_back(pos(r));
                    seg.features.push_back(kimgen::Area(level.land, std::move(rings)));
                }
                for (const auto& l : c.lines)
                    seg.features.push_back(kimgen::Line(level.coast, pos(l)));
            }
            out.push_back(std::move(seg));
        }
    return out;
}

// The most points of one scale's features a render meets: the features whose box comes
// within 16 pixels of a chart image (1024 x 768 pixels of metresPerPixel program metres, on a
// sphere of the program's radius), over views centred a quarter image apart.
inline size_t MostPointsInView(const std::vector<kimgen::Segment>& segs, double metresPerPixel)
{
    constexpr double R = 6378388.0, HALF_WORLD = detail::PI * R, PER_DEG = detail::PI * R / 180;
    const double margin = 16 * metresPerPixel, w = 1024 * metresPerPixel + 2 * margin,
                 h = 768 * metresPerPixel + 2 * margin;
    struct Item
    {
        double x0, y0, x1, y1;
        size_t n;
    };
    std::vector<Item> items;
    for (const kimgen::Segment& seg : segs)
        for (const kimgen::Feature& f : seg.features)
        {
            Item it = {INFINITY, INFINITY, -INFINITY, -INFINITY, 0};
            for (const auto& r : f.rings)
                for (const kimgen::Pos& p : r)
                {
                    const double x = p.lon * PER_DEG, y = R * detail::MercY(std::clamp(p.lat, -80.0, 80.0));
                    it = {std::min(it.x0, x), std::min(it.y0, y), std::max(it.x1, x), std::max(it.y1, y),
                          it.n + 1};
                }
            items.push_back(it);
        }
    const double top = R * detail::MercY(80.0);
    size_t most = 0;
    for (double cy = -top; cy <= top; cy += h / 4)
        for (double cx = -HALF_WORLD; cx < HALF_WORLD; cx += w / 4)
        {
            size_t n = 0;
            for (const Item& it : items)
                for (const double shift : {0.0, -2 * HALF_WORLD, 2 * HALF_WORLD})
                    if (it.x0 + shift <= cx + w / 2 && it.x1 + shift >= cx - w / 2 && it.y0 <= cy + h / 2 &&
                        it.y1 >= cy - h / 2)
                    {
                        n += it.n;
                        break;
                    }
            most = std::max(most, n);
        }
    return most;
}

// The whole set from the land of each scale, in Levels() order. Throws Error past 99 segments.
inline kimgen::Set MakeSet(const std::vector<std::vector<Polygon>>& land)
{
    kimgen::Set s;
    s.part = 590702;
    s.minor = 1;
    s.build1000 = 4100;
    s.buildText = "Natural Earth 4.1.0";
    s.themes = Themes();
    const std::vector<Level> levels = Levels();
    for (size_t i = 0; i < levels.size() && i < land.size(); ++i)
    {
        std::vector<kimgen::Segment> segs = Segments(land[i], levels[i]);
        s.segments.insert(s.segments.end(), segs.begin(), segs.end());
    }
    if (s.segments.size() > 99) throw Error(std::to_string(s.segments.size()) + " segments, more than 99");
    return s;
}
} // namespace basemap
