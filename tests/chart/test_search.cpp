// The chart object search on generated charts: the ten nearest points with further rounds,
// line and area searches, point in polygon with holes, searches by unique id, outcodes.
#include "chart_map.h"
#include <cstring>

namespace
{
using nv2::Block;
using nv2::Ptr;
using nv2::Record;

constexpr U8 WRECKS = 159, SOUNDG = 136, DEPARE = 41, DEPCNT = 42;

// The id is stored lowest byte first, so 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Id(uint32_t v)
{
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

// A wreck (type 40) at metres x, y with a unique id.
nv2::Rec Wreck(int32_t x, int32_t y, uint32_t id = 1)
{
    // The casts keep the bit pattern of negative coordinates, which the unsigned writer would
    // otherwise take as a changed type.
    return Record(40).u8(WRECKS).u8(0x0F).attrs(Id(id)).u32((uint32_t)x).u32((uint32_t)y);
}

// Both classes get a mask because the tests mix wrecks and soundings in one layer.
nv2::Layer PointLayer(std::vector<nv2::Rec> f)
{
    nv2::Layer l;
    l.code = 176;
    l.masks = {nv2::MaskOf(WRECKS, {0}), nv2::MaskOf(SOUNDG, {0})};
    l.features = std::move(f);
    return l;
}

nv2::Layer AreaLayer(std::vector<nv2::Rec> f)
{
    nv2::Layer l;
    l.code = 38;
    l.masks = {nv2::MaskOf(DEPARE, {0})};
    l.features = std::move(f);
    return l;
}

// The box is taken as given and not worked out from the rings. The caller must keep both in step,
// as a search may go by the box first.
nv2::Rec AreaOf(std::vector<Ptr> p, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t id = 1)
{
    return Record(24).box(x1, y1, x2, y2).u8(DEPARE).u8(0x0F).attrs(Id(id)).ptrs(p);
}

// A closed square ring from (x, y) with side s (s below 128).
std::vector<uint8_t> Square(uint16_t x, uint16_t y, int s)
{
    // Each side is one step with signed byte offsets, which is why s must stay below 128: for s =
    // 100 the way back is stored as 0x9C. The four steps add up to zero and close the ring.
    const uint8_t p = (uint8_t)s, n = (uint8_t)-s;
    return Block(x, y, {0x89, p, 0, 0x89, 0, p, 0x89, n, 0, 0x89, 0, n, 0x00});
}

// The search context lasts from one hit to the next. Criteria() must fill it before Find() starts
// a search, and it can be read afterwards, as the distance table is.
class ChartSearch : public ChartMap
{
  protected:
    SEARCHCONTEXT2 search = {};

    void Criteria(S32 x, S32 y, U16 valFlag = 2, double maxDistance = 0)
    {
        // Clearing everything also drops the distances of an earlier search. A maximum distance of
        // 0 sets no limit.
        memset(&search, 0, sizeof search);
        search.sCriteria.lLongitudeCoordinates = x;
        search.sCriteria.lLatitudeCoordinates = y;
        search.sCriteria.usVALFLAG = valFlag;
        search.sCriteria.fMaxDistance = maxDistance;
    }
    enum Kind
    {
        POINTS,
        LINES,
        AREAS
    };
    // Hits handed out until the search ends: their x (points) or class and the end status.
    struct Hits
    {
        std::vector<FEATURECONTEXT2> f;
        ERRORCODE end = 0;
    };
    Hits Find(Kind kind, SINT mode = 0, int most = 30)
    {
        // The bound on the number of hits stops a search that would not end. In that case the end
        // status stays 0 instead of holding a warning.
        Hits h;
        EXPECT_TRUE(OnTask(
            [&]
            {
                FEATURECONTEXT2 f = {};
                for (int i = 0; i < most; ++i)
                {
                    // Only the first call starts the search; the later ones continue from what the
                    // context holds.
                    const SINT bNew = i == 0;
                    const ERRORCODE st = kind == POINTS ? ch2_FindPoint(&map, 0, &f, &search, bNew, 1, 1)
                                         : kind == LINES
                                             ? ch2_FindLine(&map, 0, &f, &search, bNew, 1, 1, mode)
                                             : ch2_FindArea(&map, 0, &f, &search, bNew, 1, 1, mode);
                    if (st != CH2_SUCCESS)
                    {
                        h.end = st;
                        return;
                    }
                    h.f.push_back(f);
                }
            }));
        return h;
    }
    static std::vector<int> Xs(const Hits& h)
    {
        std::vector<int> v;
        for (const FEATURECONTEXT2& f : h.f)
            v.push_back(f.sFeatureRecordInfo.lLongitudeCoordinates);
        return v;
    }
};
} // namespace

TEST_F(ChartSearch, ElevenPointsInTwoRounds)
{
    std::vector<nv2::Rec> f;
    // The first record written has x = 110 and the last x = 10, so the file's order cannot pass
    // for the order by distance.
    for (int i = 10; i >= 0; --i) // soundings, stored farthest first
        f.push_back(
            Record(44).u8(SOUNDG).u8(0x0F).attrs({}).u16(0x4000 | i).u32((uint32_t)(10 + 10 * i)).u32(100));
    nv2::Chart c;
    c.maps = {MetreMap({PointLayer(f)})};
    ASSERT_TRUE(Open(c));
    View(14);
    Criteria(0, 100);
    const Hits h = Find(POINTS);
    EXPECT_EQ(h.end, CH2_WARN_END_OF_FEATURES);
    // Ten hits, 10 to 100, fill the first round. The one at 110 needs a second round that goes on
    // behind those already handed out.
    EXPECT_EQ(Xs(h), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(search.iSameDistNum, 10);
    // A next hit of a search never started.
    SEARCHCONTEXT2 fresh = {};
    FEATURECONTEXT2 out = {};
    ERRORCODE st = 0;
    ASSERT_TRUE(OnTask([&] { st = ch2_FindPoint(&map, 0, &out, &fresh, 0, 1, 1); }));
    EXPECT_EQ(st, CH2_ERR_SEARCH_NOT_STARTED);
}

TEST_F(ChartSearch, EqualDistancesLimitAndValueFlag)
{
    nv2::Chart c;
    c.maps = {MetreMap({PointLayer(
        {Wreck(300, 100, 1),
         Record(40).u8(SOUNDG).u8(0x0F).attrs(Id(2)).u32(300).u32(100), // the same spot
         Wreck(250, 300, 3),
         Record(45).u32(0).u32(100).u16(10).u16(10).u8(SOUNDG).u8(0x0F).attrs({}).u16(0x4001).u16(0).u16(
             1)})})};
    ASSERT_TRUE(Open(c));
    View(14);
    // Equal distances: in the order found.
    Criteria(250, 100, 0);
    Hits h = Find(POINTS);
    // Four objects are stored, but the type 45 sounding is left out under value flag 0.
    ASSERT_EQ(h.f.size(), 3u);
    EXPECT_EQ(h.f[0].sFeatureRecordInfo.ucS57Type, WRECKS);
    EXPECT_EQ(h.f[1].sFeatureRecordInfo.ucS57Type, SOUNDG);
    EXPECT_EQ(h.f[2].sFeatureRecordInfo.lLatitudeCoordinates, 300);
    // The limit itself is inside it; just below it nothing is.
    double d = 0;
    MAPCONTEXT2 none = {};
    // The limit comes from the library's own distance function, so it can equal the stored
    // distance to the last bit. The factor 1 - 1e-12 then puts it just below.
    ch2_LinearDistance(&none, {300, 100}, {250, 100}, 1, &d);
    Criteria(250, 100, 0, d);
    EXPECT_EQ(Find(POINTS).f.size(), 2u);
    Criteria(250, 100, 0, d * (1 - 1e-12));
    EXPECT_EQ(Find(POINTS).f.size(), 0u);
    // Value flag 1: only the sounding of type 45.
    Criteria(250, 100, 1);
    h = Find(POINTS);
    ASSERT_EQ(h.f.size(), 1u);
    EXPECT_EQ(h.f[0].usRecordTypeOfFeature, 45);
}

TEST_F(ChartSearch, AreasWithHolesEdgesOnTheHorizontalAndBoxMode)
{
    nv2::Chart c;
    c.coords = {Square(0, 0, 100), Square(40, 40, 20),
                // A notched ring: (0,0) (60,0) (60,40) (40,40) (40,20) (20,20) (20,40) (0,40).
                Block(0, 0, {0x89, 60,           0, 0x89, 0, 40, 0x89, (uint8_t)-20, 0, 0x89, 0, (uint8_t)-20,
                             0x89, (uint8_t)-20, 0, 0x89, 0, 20, 0x89, (uint8_t)-20, 0, 0x89, 0, (uint8_t)-40,
                             0x00}),
                Square(200, 200, 50), Square(120, 120, 10)};
    c.maps = {
        MetreMap({AreaLayer({AreaOf({{0}, {1, 0x80000000}}, 0, 0, 100, 100, 7)})}),
        MetreMap({AreaLayer({AreaOf({{2}}, 0, 0, 60, 40, 8)})}),
        MetreMap({AreaLayer({AreaOf({{3}}, 200, 200, 250, 250, 9), AreaOf({{4}}, 120, 120, 130, 130, 10)})})};
    ASSERT_TRUE(Open(c));
    View(14);
    const struct
    {
        // The hole runs from 40 to 60 in both directions. (50, 50) falls into it, (20, 20) lies
        // between the rings, and (150, 20) is outside the box.
        S32 x, y;
        size_t hits;
    } holes[] = {{50, 50, 0}, {20, 20, 1}, {150, 20, 0}};
    for (const auto& k : holes)
    {
        Criteria(k.x, k.y);
        EXPECT_EQ(Find(AREAS).f.size(), k.hits) << k.x << "," << k.y;
    }
    View(14, {0, 0}, 1);
    Criteria(50, 20);
    EXPECT_EQ(Find(AREAS).f.size(), 1u); // the notch's floor on y = 20 does not count
    // The notch is open between x = 20 and x = 40. A horizontal ray from (30, 30) crosses two
    // sides whichever way it runs, an even number, so the point is outside.
    Criteria(30, 30);
    EXPECT_EQ(Find(AREAS).f.size(), 0u); // inside the notch
    // Mode 1: the first area listed ends the search, though the second is nearer.
    View(14, {0, 0}, 2);
    Criteria(0, 0);
    const Hits h = Find(AREAS, 1);
    ASSERT_EQ(h.f.size(), 1u);
    EXPECT_EQ(h.end, CH2_WARN_END_OF_FEATURES);
    // The left side of the box, 200, identifies the first area listed; the other one starts at
    // 120.
    EXPECT_EQ(h.f[0].iLowerLeftLonInPixels, 200);
}

TEST_F(ChartSearch, LinesByTheirSegmentsOrVertices)
{
    nv2::Chart c;
    c.coords = {Block(10, 10, {0x89, 10, 10, 0x00})}; // (10,10) to (20,20)
    nv2::Layer l;
    l.code = 37;
    l.features = {Record(32).box(10, 10, 20, 20).u8(DEPCNT).u8(0x0F).attrs({}).ptrs({{0}})};
    c.maps = {MetreMap({l})};
    ASSERT_TRUE(Open(c));
    View(14);
    // Inside the box: the foot of the perpendicular.
    Criteria(18, 12);
    Hits h = Find(LINES, 0);
    ASSERT_EQ(h.f.size(), 1u);
    EXPECT_NEAR(search.fDistanceTable[0], 4.2426, 1e-3); // to (15, 15)
    // Just outside the box: never in mode 0, the nearest vertex in mode 1.
    Criteria(22, 22);
    EXPECT_EQ(Find(LINES, 0).f.size(), 0u);
    h = Find(LINES, 1);
    ASSERT_EQ(h.f.size(), 1u);
    EXPECT_NEAR(search.fDistanceTable[0], 2.8284, 1e-3);
}

TEST_F(ChartSearch, ByUniqueIds)
{
    nv2::Chart c;
    c.maps = {MetreMap({PointLayer({Wreck(100, 100, 11), Wreck(30000, 30000, 12)})}),
              MetreMap({PointLayer({Wreck(200, 200, 13)})})};
    ASSERT_TRUE(Open(c));
    MAPCONTEXT2 m = {};
    FEATURECONTEXT2 f = {};
    ERRORCODE st = 0, inArea = 0, outArea = 0, missing = 0, several = 0;
    S32 foundX = 0, foundMap = -1;
    SEARCHIDRESULT2 result = {};
    // Only 12 is in the chart. Ids without a match are passed over, and one hit is enough for
    // success.
    const U32 ids[3] = {99, 12, 98};
    ASSERT_TRUE(OnTask(
        [&]
        {
            st = ch2_FindPointByID(iChart, &dir, 13, &m, &f);
            // The same context and feature serve the following calls, so these values are copied
            // out before the next search can overwrite them.
            foundMap = m.sMapHeader.iMapId;
            inArea = ch2_FindPointByIDInArea(iChart, 0, 0, 1000, 1000, &dir, 11, &m, &f);
            foundX = f.sFeatureRecordInfo.lLongitudeCoordinates;
            // Id 12 is in the chart, but at (30000, 30000), so the area up to 1000 rules it out.
            outArea = ch2_FindPointByIDInArea(iChart, 0, 0, 1000, 1000, &dir, 12, &m, &f);
            missing = ch2_FindPointByID(iChart, &dir, 14, &m, &f);
            several =
                ch2_FindPointByMultipeIDsInArea(iChart, 20000, 20000, 40000, 40000, &dir, ids, 3, &result);
        }));
    EXPECT_EQ(st, CH2_SUCCESS);
    EXPECT_EQ(inArea, CH2_SUCCESS);
    EXPECT_EQ(foundMap, 1);
    EXPECT_EQ(foundX, 100);
    EXPECT_EQ(outArea, CH2_WARN_ID_NOT_FOUND);
    EXPECT_EQ(missing, CH2_WARN_ID_NOT_FOUND);
    EXPECT_EQ(several, CH2_SUCCESS);
    EXPECT_EQ(result.ulCount, 1u);
    EXPECT_EQ(result.sFeature[0].sFeatureRecordInfo.lLongitudeCoordinates, 30000);

    // Nine held at the call and two ids found: only the tenth place is filled.
    SEARCHIDRESULT2 full = {};
    // The count is read as well as written: new hits go behind the entries it already covers.
    full.ulCount = 9;
    const U32 both[2] = {11, 11};
    ASSERT_TRUE(OnTask(
        [&] { several = ch2_FindPointByMultipeIDsInArea(iChart, 0, 0, 1000, 1000, &dir, both, 2, &full); }));
    EXPECT_EQ(several, CH2_SUCCESS);
    EXPECT_EQ(full.ulCount, 10u);
    EXPECT_EQ(full.sFeature[9].sFeatureRecordInfo.lLongitudeCoordinates, 100);
}

TEST(ChartOutcodes, PointsAndBoxes)
{
    const struct
    {
        // The codes add up from 1 above, 2 below, 4 right and 8 left, so (11, 11) gives 5. Points
        // on the border count as inside, as (0, 10) does.
        S32 x, y;
        SINT code;
    } pts[] = {{5, 5, 0}, {0, 10, 0}, {5, 11, 1}, {5, -1, 2}, {11, 5, 4}, {-1, 5, 8}, {11, 11, 5}};
    for (const auto& k : pts)
        EXPECT_EQ(ch2_CheckPointAgainstRect(k.x, k.y, 0, 0, 10, 10), k.code) << k.x << "," << k.y;
    // A rectangle across the 180 degree meridian.
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(20000000, 5, 19000000, 0, -19000000, 10), 0);
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(0, 5, 19000000, 0, -19000000, 10), 8);
    // A box wholly inside gives 2, one that overlaps the edge gives 1, and one apart gives 0.
    EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(1, 1, 2, 2, 0, 0, 10, 10), 2);
    EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(-5, 1, 5, 2, 0, 0, 10, 10), 1);
    EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(20, 1, 30, 2, 0, 0, 10, 10), 0);
}
