// The point query: the features within a pixel radius of a position, appended to the
// instance's query items.
#include "tamrisk/kimfile_priv.h"
#include <cmath>
#include <deque>

namespace Quillon
{
namespace
{
// Holds what one item points to, its depth and attribute texts, so the pointers need neither the
// chart set nor the feature to stay alive.
struct QueryStore
{
    float depth = 0;
    std::vector<std::string> texts; // title and description of each attribute
    std::vector<TamriskQueryItemAttribute> attributes;
};
struct QueryLists
{
    std::deque<QueryStore> stores; // stable addresses for the items' pointers
    std::vector<TamriskQueryItem> items;
};

// One Hit gathers the best result over successive Nearest calls; the infinite start lets the first
// candidate win.
struct Hit
{
    double dist = INFINITY; // program metres
    double x = 0, y = 0;    // nearest point
};

// Nearest point of the segment a-b to q (all in program metres, b and a moved by shift).
void Nearest(const POINT& a, const POINT& b, double shift, double qx, double qy, Hit& hit)
{
    const double ax = a.x + shift, ay = a.y, dx = b.x + shift - ax, dy = b.y - ay;
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment, such as a lone point passed as both ends, takes t = 0, which avoids
    // dividing by zero. Clamping keeps the nearest point between the ends.
    const double t = len2 > 0 ? std::clamp(((qx - ax) * dx + (qy - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    const double x = ax + t * dx, y = ay + t * dy;
    const double d = std::hypot(qx - x, qy - y);
    if (d < hit.dist) hit = {d, x, y};
}

// Even-odd: q inside the rings moved by shift.
bool Inside(const Feature& f, double shift, double qx, double qy)
{
    // Crossings are counted over all rings together, so a point in a hole crosses outline and hole
    // and comes out as outside.
    bool in = false;
    for (const auto& ring : f.rings)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        {
            const double xi = ring[i].x + shift, yi = ring[i].y, xj = ring[j].x + shift, yj = ring[j].y;
            // The first test is true only when the edge's ends lie on different sides of qy, so yj
            // - yi is never zero in the division, and a vertex shared by two edges is not counted
            // twice.
            if ((yi > qy) != (yj > qy) && qx < xi + (qy - yi) * (xj - xi) / (yj - yi)) in = !in;
        }
    return in;
}

// Whether f lies within r of q (moved by shift), and where.
bool Test(const Feature& f, double shift, double qx, double qy, double r, Hit& hit, bool* bInside)
{
    *bInside = false;
    // Being inside counts at any radius, and hit stays unset; the caller must look at bInside
    // before using it.
    if (f.kind == Kind::Area && Inside(f, shift, qx, qy))
    {
        *bInside = true;
        return true;
    }
    for (const auto& run : f.rings)
    {
        if (run.size() == 1) Nearest(run[0], run[0], shift, qx, qy, hit);
        for (size_t i = 1; i < run.size(); ++i)
            Nearest(run[i - 1], run[i], shift, qx, qy, hit);
        // Rings are stored without a closing edge, so the one from last point to first is measured
        // here.
        if (f.kind == Kind::Area) Nearest(run.back(), run.front(), shift, qx, qy, hit);
    }
    return hit.dist <= r;
}

void Append(QueryLists& lists, const Theme& theme, const Feature& f, double lat, double lon)
{
    QueryStore s;
    s.depth = f.depth;
    for (const Attribute& a : f.attributes)
    {
        s.texts.push_back(a.title);
        s.texts.push_back(a.description);
    }
    lists.stores.push_back(std::move(s));
    QueryStore& kept = lists.stores.back();
    // Pointers are taken only once texts is full and the store is in its final place, since growth
    // could move the characters. Attribute 1 uses texts[2] and texts[3].
    for (size_t i = 0; i < f.attributes.size(); ++i)
        kept.attributes.push_back(
            {f.attributes[i].title.empty() ? nullptr : &kept.texts[2 * i][0], &kept.texts[2 * i + 1][0]});
    TamriskQueryItem it = {};
    it.resultType = (TamriskQueryResultType)f.kind;
    Icon* icon = theme.classIcon(f.cls);
    it.icon = icon != nullptr ? &icon->icon : nullptr;
    it.latitude = lat;
    it.longitude = lon;
    it.depth = (f.kind == Kind::Sounding || f.kind == Kind::Contour) ? &kept.depth : nullptr;
    it.nAttributeCount = (U32)kept.attributes.size();
    it.attributes = kept.attributes.empty() ? nullptr : kept.attributes.data();
    lists.items.push_back(it);
}
} // namespace

void ChartInfo(TamriskInstance& inst, ChartSet& set, double lat, double lon, int radius)
{
    if (inst.nPixelsPerMMM <= 0) throw FormatError("query at scale " + std::to_string(inst.nPixelsPerMMM));
    if (radius < 0) throw FormatError("query radius " + std::to_string(radius));
    // Written as negated comparisons so that NaN is refused too.
    if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180)) throw FormatError("query off the world");
    const POINT q = ToMM(lat, lon);
    // With nPixelsPerMMM at 65536 a pixel spans 16 metres, and a radius of 10 pixels becomes 160
    // metres.
    const double metresPerPixel = 1048576.0 / inst.nPixelsPerMMM, r = radius * metresPerPixel;
    // The theme drawn last gives the icons; classes it does not show at this scale are not
    // found.
    const Theme& theme = *set.themes[std::min(set.lastTheme.load(), set.themes.size() - 1)];
    Box around;
    around.extend(q.x, q.y);
    QueryLists* lists = static_cast<QueryLists*>(inst.pvEngineQuery);
    std::unique_ptr<QueryLists> fresh;
    if (lists == nullptr)
    {
        fresh = std::make_unique<QueryLists>();
        lists = fresh.get();
    }
    const size_t before = lists->items.size();
    // Appending can move the items' storage, so the instance's pointer and count are set again
    // after each query, failed or not.
    const auto publish = [&]
    {
        inst.nQueryItemCount = (U32)lists->items.size();
        inst.queryItems = lists->items.empty() ? nullptr : lists->items.data();
    };
    try
    {
        for (const auto& seg : set.segments)
        {
            // The box tests grow both boxes by r and so only rule out distant features; Test makes
            // the exact decision.
            if (!around.meetsShifted(seg->boxMM, WORLD_MM, r)) continue;
            for (const Feature& f : seg->features)
            {
                if (f.cls < theme.classes.size() && !theme.classes[f.cls].shownAt(metresPerPixel)) continue;
                // Shifts find features across the 180th meridian: for a query at longitude 179.9,
                // a point at -179.9 moved one world east lies about 22 265 metres away. The first
                // shift that hits ends the loop, so a feature is appended at most once per query.
                for (double k : Box::SHIFTS)
                {
                    Hit hit;
                    bool bInside = false;
                    if (!around.meets(f.box, k * WORLD_MM, r) ||
                        !Test(f, k * WORLD_MM, q.x, q.y, r, hit, &bInside))
                        continue;
                    // Inside an area the item keeps the queried position; otherwise it gets the
                    // feature's own position or the nearest point on its line, with the shift
                    // taken off again.
                    double flat = lat, flon = lon;
                    if (f.kind != Kind::Area && f.kind != Kind::Line && f.kind != Kind::Contour)
                    {
                        flat = f.lat;
                        flon = f.lon;
                    }
                    else if (!bInside)
                        ToDegrees(hit.x - k * WORLD_MM, hit.y, &flat, &flon);
                    Append(*lists, theme, f, flat, flon);
                    break;
                }
            }
        }
    }
    catch (...)
    {
        // Nothing half appended stays: the items before this query are kept as they were.
        lists->items.resize(before);
        publish();
        throw;
    }
    publish();
    // The instance takes ownership only after success; on a throw, fresh frees a newly made list.
    if (fresh) inst.pvEngineQuery = fresh.release();
}

// Frees the items of all queries since the last call, along with everything they point to. Calling
// it with no list is harmless, and the next ChartInfo starts a new one.
void FreeChartInfo(TamriskInstance& inst)
{
    delete static_cast<QueryLists*>(inst.pvEngineQuery);
    inst.pvEngineQuery = nullptr;
    inst.nQueryItemCount = 0;
    inst.queryItems = nullptr;
}
} // namespace Quillon
