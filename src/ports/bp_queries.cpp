// Port services: site queries: the nearest sites (constant-course distance, or a planar
// measure), the nearest sites offering a service, sites in an area, sites whose names begin
// with a text, and the secondary sites of a main port.
#include "ports/bp_priv.h"
#include "position/nv.h"
#include "zuriderev/gp_util.h"
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace
{
// Free slots of Nearest start at this distance and place() takes only strictly smaller ones, so a
// site at 10800 miles or more is never listed.
constexpr double NEAREST_START_NM = 10800.0;
// Squared because prvPlanar returns a squared distance; the two must be in the same unit to be
// compared.
constexpr double NEAREST_START_PLANAR = 1606133867560000.0; // 40 076 600 squared
// Longest text prvSearchNames accepts. The name buffers have one byte more for the closing zero.
constexpr S32 MAX_NAME = 50;

// The geographic index gives coordinates and a site position, and the site table turns that
// position into a code, so the distance, service and area queries need both.
bool prvHasSitesAndGeo(const BPTABLE* pTable)
{
    return bp::present(pTable->SiteDataTab) && bp::present(pTable->GeoIndTab);
}
bool prvHasSitesAndNames(const BPTABLE* pTable)
{
    return bp::present(pTable->SiteDataTab) && bp::present(pTable->NameIndTab);
}

// The best max sites so far, nearest first.
struct Nearest
{
    // Kept in ascending order over the first max entries, so dist[max - 1] is the limit a new site
    // has to beat.
    double dist[BP_MAX_NEAREST];
    S32 code[BP_MAX_NEAREST];
    // count grows with each insertion and can pass max, because an insertion into a full list
    // drops the last entry; result() cuts it back to max.
    S32 max, count = 0;

    // A max of zero or less becomes 0: place() then returns -1 for each site and result() reports
    // that none qualifies. A max above BP_MAX_NEAREST is cut to the array size.
    Nearest(S32 n, double start) : max(std::clamp<S32>(n, 0, BP_MAX_NEAREST))
    {
        std::fill(dist, dist + BP_MAX_NEAREST, start);
        std::fill(code, code + BP_MAX_NEAREST, 0);
    }
    // First entry strictly farther than d, or -1.
    S32 place(double d) const
    {
        // A tie goes behind the entry already there. With distances 5, 8, 10800, a site at 6 gets
        // place 1, another at 8 gets place 2, and one at 10800 gets -1.
        for (S32 i = 0; i < max; ++i)
            if (dist[i] > d) return i;
        return -1;
    }
    void insert(S32 at, double d, S32 c)
    {
        // Moves entries from the back so that none is overwritten before it is copied; the last
        // one falls out. Inserting 6 at place 1 of 5, 8, 10800 leaves 5, 6, 8. The place must come
        // from place() for the same d, or the order is lost.
        for (S32 i = max - 1; i > at; --i)
        {
            dist[i] = dist[i - 1];
            code[i] = code[i - 1];
        }
        dist[at] = d;
        code[at] = c;
        ++count;
    }
    ERRORCODE result(S32* list) const
    {
        // The list is not written in this case, so the zero count the callers stored beforehand
        // stands.
        if (count == 0) return BP_WARN_NONE_QUALIFIES;
        // Entry 0 holds the count and the codes follow from entry 1, so the caller's list needs
        // one entry more than the sites it asks for.
        list[0] = std::min(count, max);
        for (S32 i = 0; i < list[0]; ++i)
            list[1 + i] = code[i];
        return BP_SUCCESS;
    }
};

// Returns the square of the distance without taking the root: the order of sites is the same, but
// the value can only be compared with other squares.
double prvPlanar(S32 x, S32 y, S32 sx, S32 sy)
{
    // Widened first, as the difference of two S32 values may not fit in 32 bits.
    S64 dx = (S64)x - sx;
    const S64 dy = (S64)y - sy;
    // For points on opposite sides of x = 0 more than half a world apart, the short way runs over
    // the far edge of the map. In a world 40 wide, x = 18 and sx = -17 give 35, which is over 20,
    // so dx becomes 5. The lost sign does not matter once squared.
    if (((x < 0) != (sx < 0)) && std::llabs(dx) > NV_HALF_WORLD_MM) dx = NV_WORLD_MM - std::llabs(dx);
    // Each factor is converted before multiplying, since the square of a full S32 difference can
    // overflow S64.
    return (double)dx * (double)dx + (double)dy * (double)dy;
}

// The distance measure of a query: constant course (nautical miles) or planar.
ERRORCODE prvMeasure(bool bPlanar, S32 x, S32 y, S32 sx, S32 sy, double* pD)
{
    // Planar results cannot fail and are squares, while the other branch gives miles and may
    // return an error, so one query must keep to one measure.
    if (bPlanar)
    {
        *pD = prvPlanar(x, y, sx, sy);
        return BP_SUCCESS;
    }
    const POINT a = {x, y}, b = {sx, sy};
    return bp_LinearDistance(&a, &b, pD);
}

// One geographic record read at once: x, y, site position.
struct GeoRecord
{
    S32 x, y;
    U32 position;
};
// Fetches the 12 bytes with a single block read, where the field readers would take three;
// prvClosest does this for each record of the index.
GeoRecord prvGeoRecord(S32 chart, U32 at)
{
    U8 b[12];
    CHART_CONTEXT c = {chart, at};
    ch_ReadBlock(&c, sizeof b, b);
    // Builds a little-endian word, widening each byte before the shift so that a top byte of 0x80
    // or more does not run into an int's sign bit. The bytes FE FF FF FF give 0xFFFFFFFE, which
    // becomes -2 as a coordinate.
    auto le = [&](int i)
    { return (U32)b[i] | (U32)b[i + 1] << 8 | (U32)b[i + 2] << 16 | (U32)b[i + 3] << 24; };
    return GeoRecord{(S32)le(0), (S32)le(4), le(8)};
}

// Mercator northings between which a site can still be nearer than worst miles: a
// constant-course distance is never below 60 times the difference of latitude in degrees.
// Sites outside the convertible range are never passed over (their error must show).
struct Band
{
    // These limits let each northing through; a side stays this way until update() can compute a
    // real bound for it.
    S32 low = INT32_MIN, high = INT32_MAX;
    // No distance is negative, so the first update always computes the band.
    double worst = -1;

    void update(S32 x, S32 y, double miles)
    {
        // The worst kept distance changes only when a site is inserted, so most calls can end
        // here. Only miles is compared: x and y must stay the same for the life of a band.
        if (miles == worst) return;
        worst = miles;
        // Opened again before the conversions, so that one that fails leaves its side unbounded
        // instead of keeping the bound of an earlier distance.
        low = INT32_MIN;
        high = INT32_MAX;
        POSITION here;
        const POINT p = {x, y};
        if (!NV_OK(nv_MeterToDegr(&p, &here))) return;
        // Sixty miles make one degree; the factor and the small addend widen the band so that
        // rounding cannot shut out a site that belongs in it. 120 miles give 2.002001 degrees.
        const double degrees = miles / 60.0 * 1.001 + 1e-6;
        POSITION south = {here.lat - degrees, 0.0}, north = {here.lat + degrees, 0.0};
        POINT s, n;
        // The northing depends on latitude alone, so longitude 0 will do. Past 79 degrees the side
        // stays open, and the 2 units subtracted allow for rounding to whole coordinates. With the
        // starting 10800 miles both sides stay open, so nothing is passed over until the list is
        // full.
        if (south.lat > -79.0 && NV_OK(nv_DegrToMeter(&south, &s))) low = s.y - 2;
        if (north.lat < 79.0 && NV_OK(nv_DegrToMeter(&north, &n))) high = n.y + 2;
    }
    bool outside(S32 y) const { return std::abs((S64)y) <= NV_Y_LIMIT_MM && (y < low || y > high); }
};

// Scans the whole geographic index and puts each site through the kind filter, the latitude band,
// the distance and last the type filter, so the later lookups are made only for sites that could
// still enter the list.
ERRORCODE prvClosest(BPTABLE* pTable, S32 x, S32 y, S32* list, S32 max, bool bPlanar)
{
    // Set before any return, so a warning or an error leaves the caller with an empty list; the
    // codes are written only after a complete scan.
    list[0] = 0;
    if (!prvHasSitesAndGeo(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             const S32 chart = pTable->ChartId;
                             const INFOTABLE& geo = pTable->GeoIndTab;
                             Nearest best(max, bPlanar ? NEAREST_START_PLANAR : NEAREST_START_NM);
                             Band band;
                             for (S32 i = 1; i <= geo.nrecords; ++i)
                             {
                                 const GeoRecord g = prvGeoRecord(chart, bp::record(geo, i));
                                 S32 code = 0;
                                 SITE_QUALIFIER kind = VOID_QUALIFIER;
                                 ERRORCODE st = bp::eSiteAt(pTable, g.position, &code, &kind);
                                 if (BP_bError(st)) return st;
                                 if (!bp::kindPasses(pTable, kind)) continue;
                                 // A site certainly beyond the farthest kept one would not be placed.
                                 if (!bPlanar && best.max > 0)
                                 {
                                     band.update(x, y, best.dist[best.max - 1]);
                                     if (band.outside(g.y)) continue;
                                 }
                                 double d = 0.0;
                                 st = prvMeasure(bPlanar, x, y, g.x, g.y, &d);
                                 if (BP_bError(st)) return st;
                                 // The place stays valid until the insertion below because nothing
                                 // else changes the list in between.
                                 const S32 place = best.place(d);
                                 if (place < 0) continue;
                                 S32 passes = 0;
                                 st = bp_SelectSiteByType(pTable, code, &passes);
                                 if (BP_bError(st)) return st;
                                 if (passes) best.insert(place, d, code);
                             }
                             return best.result(list);
                         });
}

// Differs from prvClosest in its order: the service test comes first, then the distance, and the
// kind is read only for a site that would get a place.
ERRORCODE prvByService(BPTABLE* pTable, S32 x, S32 y, S32 kind, S32 id, S32* list, S32 max, bool bPlanar)
{
    list[0] = 0;
    if (!prvHasSitesAndGeo(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             const S32 chart = pTable->ChartId;
                             const INFOTABLE& geo = pTable->GeoIndTab;
                             Nearest best(max, bPlanar ? NEAREST_START_PLANAR : NEAREST_START_NM);
                             for (S32 i = 1; i <= geo.nrecords; ++i)
                             {
                                 const U32 at = bp::record(geo, i);
                                 S32 code = 0;
                                 // A geographic record holds x at offset 0, y at 4 and the site
                                 // position at 8.
                                 ERRORCODE st = bp::eCodeOfPosition(pTable, bp::u32(chart, at + 8), &code);
                                 // Any result but success ends the query here, since the code is
                                 // used at once to compute a record address.
                                 if (!BP_bSuccess(st)) return st;
                                 const U32 rec = bp::record(pTable->SiteDataTab, code);
                                 S32 found = 0;
                                 st = bp::eOffersService(pTable, rec, kind, id, &found);
                                 if (BP_bError(st)) return st;
                                 if (!found) continue;
                                 double d = 0.0;
                                 st = prvMeasure(bPlanar, x, y, bp::s32(chart, at), bp::s32(chart, at + 4),
                                                 &d);
                                 if (BP_bError(st)) return st;
                                 const S32 place = best.place(d);
                                 if (place < 0) continue;
                                 SITE_QUALIFIER siteKind = VOID_QUALIFIER;
                                 st = bp::eKindAt(pTable, rec, &siteKind);
                                 if (BP_bError(st)) return st;
                                 if (bp::kindPasses(pTable, siteKind)) best.insert(place, d, code);
                             }
                             return best.result(list);
                         });
}

// One name-index record address: record k (1-based) of the name index.
U32 prvNameRecord(const BPTABLE* pTable, S32 k)
{
    return bp::record(pTable->NameIndTab, k);
}
// The inverse of prvNameRecord, but counted from 0 where that one counts from 1. With the table at
// 1000 and records of 12 bytes, address 1036 gives (1036 - 1000 - 12) / 12 = 2, and
// prvNameRecord(3) leads back to 1036. The address must not lie before the first record, or the
// unsigned subtraction wraps.
S32 prvNameIndex(const BPTABLE* pTable, U32 address) // 0-based
{
    const INFOTABLE& t = pTable->NameIndTab;
    return (S32)((address - t.BeginOfTabAddr - bp::HEADER) / (U32)t.recordsize);
}

// Compares the text with the first n bytes of a record's name (ASCII case folded), reading
// the name only as far as the name index goes.
S32 prvCompareName(const BPTABLE* pTable, const char* text, S32 n, U32 nameRec, char* pName)
{
    // The first word of a name record is the offset of its text from the start of the table. The
    // text is left in pName, so the caller can also compare it byte for byte.
    const INFOTABLE& t = pTable->NameIndTab;
    (void)bp::eCopyText(pTable->ChartId, t, t.BeginOfTabAddr + bp::u32(pTable->ChartId, nameRec), pName,
                        MAX_NAME + 1);
    return ut_strnicmp(text, pName, n);
}

struct NameSearch
{
    const char* text;
    // Length of the text; 0 means no text, and each name in the range then matches.
    S32 n;
    // With 1 the search looks at a single record per call, whether or not it passes the filters.
    S32 mode;
    bool bForward;
    U32 firstPassing = 0; // address of the first passing record
};

// The search behind the name queries over the name range [L, U).
ERRORCODE prvSearchNames(BPTABLE* pTable, NameSearch& s, BP_NAMERANGE* pRange, S32* list, S32 max)
{
    const INFOTABLE& t = pTable->NameIndTab;
    const U32 rs = (U32)t.recordsize;
    // The address range is half open: end is one record past the last.
    const U32 first = t.BeginOfTabAddr + bp::HEADER;
    const U32 end = first + (U32)t.nrecords * rs;
    if (s.n > MAX_NAME) return BP_WARN_NO_NAME;
    // The range as record numbers; bad addresses are clamped into the index.
    U32 lower = std::clamp(pRange->Lower, first, end), upper = std::clamp(pRange->Upper, first, end);
    // Must come before the divisions by rs below, and before end - rs, which would fall below the
    // index if it were empty.
    if (rs == 0 || t.nrecords == 0) return BP_WARN_NO_NAME;
    // Rounds down to the start of a record. With first = 1012 and rs = 12, the address 1030
    // becomes 1012 + 18 / 12 * 12 = 1024.
    lower = first + (lower - first) / rs * rs;
    upper = first + (upper - first) / rs * rs;
    char name[MAX_NAME + 1];
    U32 at;
    if (s.n == 0)
        at = s.bForward ? lower : std::min(upper, end - rs);
    else
    {
        // Signed, so that high can become -1 when the range is empty and the loop is then skipped.
        // The halving relies on the names being in case-folded order, and it stops at any match,
        // not necessarily the first.
        S32 low = (S32)((lower - first) / rs), high = (S32)((upper - first) / rs) - 1, hit = -1;
        while (low <= high)
        {
            const S32 middle = (low + high + 1) / 2;
            const S32 c = prvCompareName(pTable, s.text, s.n, first + (U32)middle * rs, name);
            if (c > 0)
                low = middle + 1;
            else if (c < 0)
                high = middle - 1;
            else
            {
                hit = middle;
                break;
            }
        }
        if (hit < 0) return BP_WARN_NO_NAME;
        at = first + (U32)hit * rs;
        char hitName[MAX_NAME + 1];
        (void)prvCompareName(pTable, s.text, s.n, at, hitName);
        // Step back over names written byte for byte alike in their first n bytes.
        while (at > lower)
        {
            (void)prvCompareName(pTable, s.text, s.n, at - rs, name);
            if (strncmp(name, hitName, (size_t)s.n) != 0) break;
            at -= rs;
        }
    }
    const S32 chart = pTable->ChartId;
    S32 count = 0;
    ERRORCODE full = BP_SUCCESS;
    for (;;)
    {
        // Forward, upper is excluded. Backward, the test against end also stops an address that
        // has wrapped below zero.
        if (s.bForward ? at >= upper : (at < lower || at >= end)) break;
        // Matching names lie together, so the first one that differs ends the walk. The address is
        // not moved past it, and the range handed back points at that record.
        if (s.n > 0 && prvCompareName(pTable, s.text, s.n, at, name) != 0) break;
        S32 code = 0;
        SITE_QUALIFIER kind = VOID_QUALIFIER;
        ERRORCODE st = bp::eSiteAt(pTable, bp::u32(chart, at + 8), &code, &kind);
        if (BP_bError(st)) return st;
        bool passes = bp::kindPasses(pTable, kind);
        // The main-port lookup is made only when the type filter is on. A site is primary when the
        // lookup warns that it has no main port; that warning is not an error and so gets past the
        // check below.
        if (passes && pTable->SiteType != ALL_SITES)
        {
            S32 main = 0;
            st = bp_GetMainPort(pTable, code, &main);
            if (BP_bError(st)) return st;
            passes =
                pTable->SiteType == PRIMARY_SITES ? st == BP_WARN_NO_MAIN_PORT : st != BP_WARN_NO_MAIN_PORT;
        }
        if (passes)
        {
            if (count == 0) s.firstPassing = at;
            // A backward walk meets the sites in reverse, so it fills the list from its far end to
            // keep index order. With max = 5 and two sites found, they land in entries 5 and 4 and
            // are moved down to 2 and 1 after the loop.
            if (s.bForward)
                list[1 + count] = code;
            else
                list[max - count] = code;
            ++count;
        }
        const U32 next = s.bForward ? at + rs : at - rs;
        // Reported as soon as the list is full, even if no further name would match; the next call
        // finds that out from the stored address.
        if (count >= max)
        {
            full = BP_WARN_LIST_FULL;
            at = next;
            break;
        }
        if (s.mode == 1)
        {
            at = next;
            break;
        }
        if (!s.bForward && at == first)
        {
            at = first - rs; // below the index: the walk has ended
            break;
        }
        at = next;
    }
    if (s.bForward)
    {
        list[0] = count;
        // A later call with the same range continues here.
        pRange->Lower = at;
    }
    else
    {
        for (S32 i = 0; i < count; ++i)
            list[1 + i] = list[max - count + 1 + i];
        list[0] = count;
        pRange->Upper = at;
    }
    if (full != BP_SUCCESS) return full;
    // Filtered means that no record in the walk passed; a text that matches no name has already
    // returned BP_WARN_NO_NAME.
    return count > 0 ? BP_SUCCESS : BP_WARN_FILTERED;
}

BP_NAMERANGE prvWholeNames(const BPTABLE* pTable)
{
    const INFOTABLE& t = pTable->NameIndTab;
    const U32 first = t.BeginOfTabAddr + bp::HEADER;
    return BP_NAMERANGE{first, first + (U32)t.nrecords * (U32)t.recordsize};
}
} // namespace

// The course is worked out from the map points and the distance from the same points in degrees
// along that course. Codes from the navigation calls are passed on unchanged, and the distance is
// already 0 when an early check fails.
ERRORCODE bp_LinearDistance(const POINT* pA, const POINT* pB, double* pDistance)
{
    *pDistance = 0.0;
    if (pA == nullptr || pB == nullptr) return BP_ERR_NO_POSITION;
    double course = 0.0;
    ERRORCODE st = nv_RouteAngle(pA, pB, &course);
    if (!NV_OK(st)) return st;
    POSITION a, b;
    st = nv_MeterToDegr(pA, &a);
    if (!NV_OK(st)) return st;
    st = nv_MeterToDegr(pB, &b);
    if (!NV_OK(st)) return st;
    return nv_CalcDistance(&a, &b, course, pDistance);
}

// The list needs room for the count plus max codes; at most BP_MAX_NEAREST codes are returned,
// whatever max says.
ERRORCODE bp_GetClosestPortCodes(BPTABLE* pTable, S32 x, S32 y, S32* list, S32 max)
{
    return prvClosest(pTable, x, y, list, max, false);
}

// Ranks by distance on the map. The Mercator scale grows with latitude, doubling by 60 degrees, so
// the order can differ from that of bp_GetClosestPortCodes.
ERRORCODE bp_SmartGetClosestPortCodes(BPTABLE* pTable, S32 x, S32 y, S32* list, S32 max)
{
    return prvClosest(pTable, x, y, list, max, true);
}

ERRORCODE bp_GetPortCodesByService(BPTABLE* pTable, S32 x, S32 y, S32 kind, S32 id, S32* list, S32 max)
{
    return prvByService(pTable, x, y, kind, id, list, max, false);
}

ERRORCODE bp_SmartGetPortCodesByService(BPTABLE* pTable, S32 x, S32 y, S32 kind, S32 id, S32* list, S32 max)
{
    return prvByService(pTable, x, y, kind, id, list, max, true);
}

// Answers only whether a site of the selected kind offers the service: it stops at the first one
// and measures no distance.
ERRORCODE bp_CheckSitesForService(BPTABLE* pTable, S32 kind, S32 id)
{
    if (!prvHasSitesAndGeo(pTable)) return BP_WARN_NO_SITE_TABLE;
    const ERRORCODE presence = bp_ChartPresence(pTable, pTable->ChartId);
    if (!BP_bSuccess(presence)) return presence;
    const S32 chart = pTable->ChartId;
    const INFOTABLE& geo = pTable->GeoIndTab;
    for (S32 i = 1; i <= geo.nrecords; ++i)
    {
        S32 code = 0;
        ERRORCODE st = bp::eCodeOfPosition(pTable, bp::u32(chart, bp::record(geo, i) + 8), &code);
        if (!BP_bSuccess(st)) return st;
        const U32 rec = bp::record(pTable->SiteDataTab, code);
        SITE_QUALIFIER kindOfSite = VOID_QUALIFIER;
        st = bp::eKindAt(pTable, rec, &kindOfSite);
        if (BP_bError(st)) return st;
        if (!bp::kindPasses(pTable, kindOfSite)) continue;
        S32 found = 0;
        st = bp::eOffersService(pTable, rec, kind, id, &found);
        if (BP_bError(st)) return st;
        if (found) return BP_SUCCESS;
    }
    return BP_WARN_NONE_QUALIFIES;
}

// Works in two steps: a fresh call finds the run of records within the x limits and stores it in
// pRange, then each call walks that run and tests y. Calls that continue take x from the stored
// run but still read y1 and y2 from the area.
ERRORCODE bp_GetPortCodesByArea(BPTABLE* pTable, BP_AREA* pArea, S32 fresh, BP_AREARANGE* pRange, S32* list,
                                S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndGeo(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(
        pTable,
        [&]
        {
            const S32 chart = pTable->ChartId;
            const INFOTABLE& geo = pTable->GeoIndTab;
            const U32 rs = (U32)geo.recordsize;
            if (geo.nrecords == 0) return BP_WARN_NO_X_RANGE;
            if (fresh)
            {
                const bool bFold = pArea->x1 > pArea->x2;
                if (bFold)
                {
                    pArea->x1 = nv_AllAround(pArea->x1);
                    pArea->x2 = nv_AllAround(pArea->x2);
                }
                auto xAt = [&](S32 k)
                {
                    const S32 x = bp::s32(chart, bp::record(geo, k + 1));
                    return bFold ? nv_AllAround(x) : x;
                };
                // Here k counts from 0, while bp::record counts from 1. The search stops at any
                // record between x1 and x2, so its neighbours must be looked at as well.
                S32 low = 0, high = geo.nrecords - 1, hit = -1;
                while (low <= high)
                {
                    const S32 middle = (low + high + 1) / 2;
                    const S32 x = xAt(middle);
                    if (x > pArea->x2)
                        high = middle - 1;
                    else if (x < pArea->x1)
                        low = middle + 1;
                    else
                    {
                        hit = middle;
                        break;
                    }
                }
                if (hit < 0) return BP_WARN_NO_X_RANGE;
                // Widens the hit to both sides. Since a counts from 0, record(geo, a) is the one
                // before it and record(geo, b + 2) the one after b: with a = 4 the loop tests the
                // fourth record, which has index 3.
                S32 a = hit, b = hit;
                while (a > 0 && bp::s32(chart, bp::record(geo, a)) >= pArea->x1)
                    --a;
                while (b + 1 < geo.nrecords && bp::s32(chart, bp::record(geo, b + 2)) <= pArea->x2)
                    ++b;
                // Both ends are addresses of records that belong to the run; Last is included.
                pRange->First = bp::record(geo, a + 1);
                pRange->Last = bp::record(geo, b + 1);
            }
            const U32 first = geo.BeginOfTabAddr + bp::HEADER;
            const U32 last = bp::record(geo, geo.nrecords);
            // The range comes back from the caller on later calls, so it is held within the index
            // again here.
            for (U32 at = pRange->First; at >= first && at <= pRange->Last && at <= last; at += rs)
            {
                // An address that is not at the start of a record would read fields from the wrong
                // offsets, so the walk ends.
                if ((at - first) % rs != 0) break;
                const S32 y = bp::s32(chart, at + 4);
                if (y < pArea->y1 || y > pArea->y2) continue;
                S32 code = 0;
                SITE_QUALIFIER kind = VOID_QUALIFIER;
                ERRORCODE st = bp::eSiteAt(pTable, bp::u32(chart, at + 8), &code, &kind);
                if (BP_bError(st)) return st;
                if (!bp::kindPasses(pTable, kind)) continue;
                S32 passes = 0;
                st = bp_SelectSiteByType(pTable, code, &passes);
                if (BP_bError(st)) return st;
                if (!passes) continue;
                // Entry 0 is the running count as well as the index, so after an error it still
                // tells how many codes were stored.
                list[++list[0]] = code;
                // Full is reported only while records remain in the run. If the last free entry is
                // filled by the last record, the loop ends below and the result is plain success.
                if (list[0] >= max && at + rs <= pRange->Last)
                {
                    pRange->First = at + rs;
                    return BP_WARN_LIST_FULL;
                }
                if (list[0] >= max) break;
            }
            // Places the range behind its end, so another continuing call finds nothing and
            // returns BP_WARN_NO_AREA_SITE.
            pRange->First = pRange->Last + rs;
            return list[0] > 0 ? BP_SUCCESS : BP_WARN_NO_AREA_SITE;
        });
}

ERRORCODE bp_GetPortCodesByName(BPTABLE* pTable, const char* name, S32 mode, BP_NAMERANGE* pRange, S32 fresh,
                                S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             // Without fresh, the search resumes from the Lower that the previous
                             // call left in the range.
                             if (fresh) *pRange = prvWholeNames(pTable);
                             NameSearch s = {name, ut_strlen(name), mode, true};
                             return prvSearchNames(pTable, s, pRange, list, max);
                         });
}

ERRORCODE bp_GetSiteCodesByName(BPTABLE* pTable, const char* name, S32 mode, WALKINFOTABLE* pWalk, S32 page,
                                S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    // Without a walk of its own the caller uses the one in the table, and then shares its position
    // with each other caller that does the same.
    WALKINFOTABLE* w = pWalk ? pWalk : &pTable->WalkNameInd;
    return bp::bracketed(
        pTable,
        [&]
        {
            const BP_NAMERANGE whole = prvWholeNames(pTable);
            const U32 rs = (U32)pTable->NameIndTab.recordsize;
            BP_NAMERANGE range = whole;
            NameSearch s = {name, ut_strlen(name), mode, true};
            ERRORCODE st = BP_SUCCESS;
            // Page 0 is the first page and 1 the last, both starting from a reset walk; 2 goes on
            // forward from NextIdx and 3 backward from PrevIdx.
            if (page == 0 || page == 1)
            {
                w->PrevIdx = w->LastIdx;
                w->NextIdx = w->FirstIdx;
                s.bForward = page == 0;
            }
            else if (page == 2)
            {
                st = bp_SetNamePrevIdx(pTable, w->NextIdx, w);
                if (BP_bError(st)) return st;
                // The walk counts records from 0 and prvNameRecord from 1, hence the added 1.
                range.Lower = prvNameRecord(pTable, w->NextIdx + 1);
            }
            else if (page == 3)
            {
                st = bp_SetNameNextIdx(pTable, w->PrevIdx, w);
                if (BP_bError(st)) return st;
                range.Upper = prvNameRecord(pTable, w->PrevIdx + 1);
                s.bForward = false;
            }
            // Only an error of the search is returned. Its warnings, such as a full list or no
            // matching name, are dropped, so the caller has to look at list[0].
            const ERRORCODE found = prvSearchNames(pTable, s, &range, list, max);
            if (BP_bError(found)) return found;
            if (s.bForward)
            {
                const U32 stop = range.Lower;
                // A walk that reached the end starts over at the first index; the address one past
                // the last record would give an index outside the table.
                w->NextIdx = stop >= whole.Upper ? w->FirstIdx : prvNameIndex(pTable, stop);
                st = bp_SetNameNextIdx(pTable, w->NextIdx - 1, w);
                if (BP_bError(st)) return st;
                // firstPassing is set only when a site was stored. On an empty page it is still 0,
                // which prvNameIndex cannot convert, so the next index takes its place.
                if (page == 0)
                    st = bp_SetNamePrevIdx(
                        pTable, list[0] > 0 ? prvNameIndex(pTable, s.firstPassing) : w->NextIdx, w);
            }
            else
            {
                const U32 stop = range.Upper;
                // The backward counterpart: an address before the first record, or past the last,
                // turns to the last index.
                w->PrevIdx =
                    stop < whole.Lower || stop >= whole.Upper ? w->LastIdx : prvNameIndex(pTable, stop);
                st = bp_SetNamePrevIdx(pTable, w->PrevIdx + 1, w);
                if (BP_bError(st)) return st;
                // An empty last page has no sites between its two ends, so both are put at the
                // same index.
                if (page == 1 && list[0] == 0)
                {
                    w->NextIdx = w->PrevIdx;
                    st = bp_SetNameNextIdx(pTable, w->NextIdx, w);
                }
            }
            (void)rs;
            return st;
        });
}

// Walks the name index, so the secondary ports come out in name order, and keeps each site whose
// main port is mainCode.
ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(BPTABLE* pTable, S32 mainCode, BP_NAMERANGE* pRange,
                                                 S32 fresh, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             if (fresh) *pRange = prvWholeNames(pTable);
                             const BP_NAMERANGE whole = prvWholeNames(pTable);
                             const U32 rs = (U32)pTable->NameIndTab.recordsize;
                             const S32 chart = pTable->ChartId;
                             U32 at = std::max(pRange->Lower, whole.Lower);
                             // Must stay ahead of the division that aligns the address to a
                             // record.
                             if (rs == 0) return BP_WARN_NONE_QUALIFIES;
                             at = whole.Lower + (at - whole.Lower) / rs * rs;
                             for (; at < std::min(pRange->Upper, whole.Upper); at += rs)
                             {
                                 // A record with zero in its second word is passed over before any
                                 // site lookup.
                                 if (bp::u32(chart, at + 4) == 0) continue;
                                 S32 code = 0;
                                 SITE_QUALIFIER kind = VOID_QUALIFIER;
                                 ERRORCODE st = bp::eSiteAt(pTable, bp::u32(chart, at + 8), &code, &kind);
                                 if (BP_bError(st)) return st;
                                 if (!bp::kindPasses(pTable, kind)) continue;
                                 S32 main = 0;
                                 st = bp_GetMainPort(pTable, code, &main);
                                 if (BP_bError(st)) return st;
                                 // The status is tested first, because main is only meaningful
                                 // when the site has a main port.
                                 if (st == BP_WARN_NO_MAIN_PORT || main != mainCode) continue;
                                 list[++list[0]] = code;
                                 // Unlike the area query, this reports a full list even when the
                                 // last record filled it; the next call then returns an empty list
                                 // with BP_WARN_NONE_QUALIFIES.
                                 if (list[0] >= max)
                                 {
                                     pRange->Lower = at + rs;
                                     return BP_WARN_LIST_FULL;
                                 }
                             }
                             // Leaves the range used up, so a continuing call ends at once.
                             pRange->Lower = at;
                             return list[0] > 0 ? BP_SUCCESS : BP_WARN_NONE_QUALIFIES;
                         });
}
