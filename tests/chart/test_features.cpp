// Layers, features and their geometry on generated charts: the layer chain with spatial
// boxes, units and depth layers, feature records of every type with their filters, the
// coordinate decoding at zoom-out and over-zoom, and walks that never end on bad files.
#include "chart_map.h"
#include "fixtures/nv2_examples.h"
#include "fixtures/nv2_samples.h"
#include <cstring>

namespace
{
using nv2::Block;
using nv2::Layer;
using nv2::Ptr;
using nv2::Record;

constexpr U8 DEPARE = 41, SOUNDG = 136, WRECKS = 159;

Layer LayerOf(uint8_t code, std::vector<nv2::Rec> features, uint16_t unitBits = 0)
{
    Layer l;
    l.code = code;
    l.unitBits = unitBits;
    l.features = std::move(features);
    return l;
}

// A one-area record (type 24) over box (x1, y1)-(x2, y2) with the given block pointers.
nv2::Rec Area(std::vector<Ptr> ptrs, uint32_t x2 = 100, uint8_t zoom = 0x0F)
{
    return Record(24).box(0, 0, x2, 100).u8(DEPARE).u8(zoom).attrs({}).ptrs(ptrs);
}

// A point (type 40) at metres x, y.
nv2::Rec Point(int32_t x, int32_t y, uint8_t cls = WRECKS, bool valid = true)
{
    return Record(40, 4, 0, valid).u8(cls).u8(0x0F).attrs({}).u32((uint32_t)x).u32((uint32_t)y);
}

// All features of the first layer whose code is on, read with the flags.
struct Walk
{
    std::vector<FEATURECONTEXT2> features;
    ERRORCODE end = 0;
};

class ChartFeatures : public ChartMap
{
  protected:
    Walk Features(SINT flags)
    {
        Walk w;
        EXPECT_TRUE(OnTask(
            [&]
            {
                LAYERCONTEXT2 layer = {};
                FEATURECONTEXT2 f = {};
                if (ch2_GetLayer(&map, &layer, 1) != CH2_SUCCESS) return;
                for (int n = 0; n < 1000; ++n)
                {
                    w.end = ch2_GetFeature(&map, &layer, &f, flags);
                    if (w.end != CH2_SUCCESS) return;
                    w.features.push_back(f);
                }
            }));
        return w;
    }

    // Points of the first feature's geometry, one list per call, with the statuses and states.
    struct Calls
    {
        std::vector<std::vector<POINT>> points;
        std::vector<ERRORCODE> st;
        std::vector<int> state;
    };
    Calls Geometry(bool bridge = false)
    {
        Calls c;
        EXPECT_TRUE(OnTask(
            [&]
            {
                LAYERCONTEXT2 layer = {};
                FEATURECONTEXT2 f = {};
                VECTORCONTEXT2 v = {};
                MAPDATA2 d;
                ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_SUCCESS);
                ASSERT_EQ(ch2_GetFeature(&map, &layer, &f, 0), CH2_SUCCESS);
                for (int n = 0; n < 20 && layer.usCurrentState != LAYERSTATE_ENDOF_RECORD2; ++n)
                {
                    const ERRORCODE st = bridge ? ch2_GetVectorForBridge(&map, &layer, &f, &v, &d)
                                                : ch2_GetVector(&map, &layer, &f, &v, &d);
                    std::vector<POINT> pts;
                    for (int i = 0; i + 1 < d.iCount; i += 2)
                        pts.push_back({d.iBuf[i], d.iBuf[i + 1]});
                    c.points.push_back(pts);
                    c.st.push_back(st);
                    c.state.push_back(layer.usCurrentState);
                }
            }));
        return c;
    }

    // One block's points at zoom z (view origin 0).
    Calls OneBlock(std::vector<uint8_t> block, SINT z = 14)
    {
        nv2::Chart c;
        c.coords = {block};
        c.maps = {MetreMap({LayerOf(38, {Area({{0}})})})};
        EXPECT_TRUE(Open(c));
        View(z);
        return Geometry();
    }
};

std::vector<std::pair<int, int>> Pairs(const std::vector<POINT>& p)
{
    std::vector<std::pair<int, int>> v;
    for (const POINT& q : p)
        v.push_back({q.x, q.y});
    return v;
}
} // namespace

TEST_F(ChartFeatures, DepthLayersUnitsAndTheDepthList)
{
    nv2::Chart c;
    Layer fathoms = LayerOf(38, {}, 2);
    fathoms.lowerTenths = 100;
    Layer feet = LayerOf(38, {}, 1);
    feet.lowerTenths = 100;
    Layer metres = LayerOf(38, {});
    metres.lowerTenths = 50;
    c.maps = {MetreMap({fathoms, feet, LayerOf(37, {}), metres, LayerOf(140, {}, 1), LayerOf(20, {}, 1)}),
              MetreMap({})};
    ASSERT_TRUE(Open(c));
    View(14);
    struct SEEN
    {
        U8 code, unit;
        U16 depthNumber;
    };
    std::vector<SEEN> seen;
    ERRORCODE end = 0, count = 0, emptyLayer = 0, emptyCount = 0;
    ASSERT_TRUE(OnTask(
        [&]
        {
            LAYERCONTEXT2 layer = {};
            for (ERRORCODE st = ch2_GetLayer(&map, &layer, 1); st == CH2_SUCCESS;
                 st = ch2_GetLayer(&map, &layer, 0))
            {
                seen.push_back({layer.sLayerInformation.ucLayerCode, layer.ucUnitOfMeasure,
                                layer.iCurrentDepthLayerNumber});
                end = ch2_GetLayer(&map, &layer, 0) == CH2_SUCCESS ? 0 : 1;
                if (end) break;
                seen.push_back({layer.sLayerInformation.ucLayerCode, layer.ucUnitOfMeasure,
                                layer.iCurrentDepthLayerNumber});
            }
            count = ch2_CountLayers(&map);
            View(14, {0, 0}, 1);
            emptyLayer = ch2_GetLayer(&map, &layer, 1);
            emptyCount = ch2_CountLayers(&map);
        }));
    ASSERT_EQ(seen.size(), 6u);
    const SEEN want[] = {{38, 4, 1}, {38, 3, 2}, {37, 2, 0}, {38, 2, 1}, {140, 3, 0}, {20, 0, 0}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(seen[i].code, want[i].code) << i;
        EXPECT_EQ(seen[i].unit, want[i].unit) << i;
        EXPECT_EQ(seen[i].depthNumber, want[i].depthNumber) << i;
    }
    EXPECT_EQ(count, CH2_SUCCESS);
    EXPECT_EQ(emptyLayer, CH2_WARN_END_OF_LAYERS);
    EXPECT_EQ(emptyCount, CH2_WARN_END_OF_LAYERS);
    View(14);
    ASSERT_TRUE(OnTask([&] { ch2_CountLayers(&map); }));
    EXPECT_EQ(map.usNumberOfLayers, 6);
    // Newest first: 5.0 m, 100 ft = 30.48 m, 100 fathoms = 182.8 m, in tenths.
    EXPECT_EQ(map.slDepthValuesList[0], 50);
    EXPECT_EQ(map.slDepthValuesList[1], 30);
    EXPECT_EQ(map.slDepthValuesList[2], 182);
    EXPECT_EQ(map.slDepthValuesList[3], 0x7FFFFFFE);
}

TEST_F(ChartFeatures, SpatialBoxesOfTheLayerChain)
{
    nv2::Chart c;
    // The view covers metres 0..512: a box west of it is jumped, one overlapping it is not.
    // A record of another type is read as a layer and passed over.
    Layer stray;
    stray.raw = true;
    stray.record = Record(12).u8(99).u16(0).u32(0).u32(0).u32(0).u32(0);
    c.maps = {MetreMap({nv2::ChainBox(-5000, 0, -4000, 100, 2), LayerOf(20, {}),
                        nv2::ChainBox(-10, 0, 10, 10, 2), LayerOf(24, {}), stray, LayerOf(28, {})})};
    ASSERT_TRUE(Open(c));
    View(14);
    std::vector<int> codes;
    ASSERT_TRUE(OnTask(
        [&]
        {
            LAYERCONTEXT2 layer = {};
            for (ERRORCODE st = ch2_GetLayer(&map, &layer, 1); st == CH2_SUCCESS;
                 st = ch2_GetLayer(&map, &layer, 0))
                codes.push_back(layer.sLayerInformation.ucLayerCode);
        }));
    EXPECT_EQ(codes, (std::vector<int>{24, 28}));
}

TEST_F(ChartFeatures, LayerFlagsAndValueWords)
{
    ch2_SetAllLayersOff(&map);
    ch2_SetLayerOn(&map, 255);
    EXPECT_EQ(map.ulLayerOnOffFlags[7], 0x80000000u);
    EXPECT_TRUE(ch2_IsLayerOn(&map, 255));
    EXPECT_FALSE(ch2_IsLayerOn(&map, 254));
    ch2_SetLayerOn(&map, 37);
    EXPECT_EQ(map.ulLayerOnOffFlags[1], 1u << 5);
    ch2_SetLayerOff(&map, 255);
    MAPCONTEXT2 other = {};
    ch2_SetAllLayersOn(&other);
    ch2_CopyLayerOnOffFlags(&other, &map);
    EXPECT_EQ(memcmp(other.ulLayerOnOffFlags, map.ulLayerOnOffFlags, sizeof map.ulLayerOnOffFlags), 0);
    EXPECT_EQ(ch2_GetLayerIDFromLayerCode(38), 36);
    EXPECT_EQ(ch2_GetLayerTypeFromLayerCode(38), 2);

    std::vector<nv2::ValueWordExample> words = nv2::kValueWords;
    words.push_back({0x0000, 0});
    words.push_back({0x7FFF, -1});
    for (const auto& w : words)
        EXPECT_NEAR(ch2_DecodeValueWord(w.word), w.value, 1e-9) << std::hex << w.word;
}

TEST_F(ChartFeatures, PointRecordsOfEveryType)
{
    nv2::Chart c;
    const std::vector<uint8_t> attrs = {1, 2, 3, 4};
    std::vector<nv2::Rec> f = {
        Point(10, 20), Point(11, 21, WRECKS, false), // deleted: never delivered
        Record(44).u8(SOUNDG).u8(0x0F).attrs(attrs).u16(0x4005).u32(30).u32(40),
        // Mixed classes around base (100, 100): (101, 102) class 5, (103, 104) class 6.
        Record(41)
            .u32(100)
            .u32(100)
            .u16(10)
            .u16(10)
            .u8(0x0F)
            .u8(5)
            .attrs({})
            .u16(1)
            .u16(2)
            .u8(6)
            .attrs({9})
            .u16(3)
            .u16(4),
        Record(42)
            .u32(200)
            .u32(200)
            .u16(10)
            .u16(10)
            .u8(7)
            .u8(0x0F)
            .attrs({})
            .u16(1)
            .u16(1)
            .attrs({})
            .u16(2)
            .u16(2),
        Record(45, 2)
            .u32(300)
            .u32(300)
            .u16(10)
            .u16(10)
            .u8(SOUNDG)
            .u8(0x0F)
            .attrs({8, 8})
            .u16(0x4001)
            .u16(0)
            .u16(0)
            .u16(0x4002)
            .u16(5)
            .u16(5),
        Record(54, 1).u8(WRECKS).attrs({}).u8(1).u32(0x11223344).u8(2).u32(5),
        Record(12).u32(0), // an unknown type is passed over
    };
    c.maps = {MetreMap({LayerOf(176, f)})};
    ASSERT_TRUE(Open(c));
    View(14);
    const Walk w = Features(0);
    EXPECT_EQ(w.end, CH2_WARN_END_OF_FEATURES);
    struct WANT
    {
        U16 type;
        U8 cls;
        S32 x, y;
        double value;
    } const want[] = {{40, WRECKS, 10, 20, 0},   {44, SOUNDG, 30, 40, 5},   {41, 5, 101, 102, 0},
                      {41, 6, 103, 104, 0},      {42, 7, 201, 201, 0},      {42, 7, 202, 202, 0},
                      {45, SOUNDG, 300, 300, 1}, {45, SOUNDG, 305, 305, 2}, {54, WRECKS, 0, 0, 0}};
    ASSERT_EQ(w.features.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < w.features.size(); ++i)
    {
        const FEATURECONTEXT2& g = w.features[i];
        EXPECT_EQ(g.usRecordTypeOfFeature, want[i].type) << i;
        EXPECT_EQ(g.sFeatureRecordInfo.ucS57Type, want[i].cls) << i;
        if (want[i].type == 54) continue;
        EXPECT_EQ(g.sFeatureRecordInfo.lLongitudeCoordinates, want[i].x) << i;
        EXPECT_EQ(g.sFeatureRecordInfo.lLatitudeCoordinates, want[i].y) << i;
        EXPECT_EQ(g.sFeatureRecordInfo.lxViewCoordinates, want[i].x) << i; // one metre a pixel
        if (want[i].type == 44 || want[i].type == 45)
        {
            EXPECT_DOUBLE_EQ(g.sFeatureRecordInfo.fValue, want[i].value) << i;
        }
    }
    // Elements of a multi-element record remain until its last one is delivered.
    EXPECT_FALSE(w.features[6].bIsFeatureRecord);
    EXPECT_TRUE(w.features[7].bIsFeatureRecord);
    // The address behind the attributes of a single point.
    EXPECT_EQ(w.features[1].usLengthOfAttributeData, 4);
    EXPECT_EQ(w.features[1].ulVectorOrRelationDataAddress, w.features[1].ulAddressOfStartOfAttributes + 4);
    EXPECT_EQ(w.features[6].usLengthOfAttributeData, 2); // shared by the soundings

    // Relation entries of the last feature.
    RELATIONBUFFER2 rel = {};
    ERRORCODE st = 0, notRelation = 0;
    ASSERT_TRUE(OnTask(
        [&]
        {
            st = ch2_GetRelationData(iChart, &w.features[8], &rel, 1);
            notRelation = ch2_GetRelationData(iChart, &w.features[0], &rel, 1);
        }));
    EXPECT_EQ(st, CH2_SUCCESS);
    EXPECT_EQ(notRelation, CH2_ERR_NOT_RELATION);
}

TEST_F(ChartFeatures, RelationBufferFillsAtOneHundredTwentyEight)
{
    nv2::Rec r = Record(54, 2).u8(WRECKS).attrs({});
    for (int i = 0; i < 130; ++i)
        r.u8(i).u32(1000 + i);
    nv2::Chart c;
    c.maps = {MetreMap({LayerOf(176, {r})})};
    ASSERT_TRUE(Open(c));
    View(14);
    const Walk w = Features(0);
    ASSERT_EQ(w.features.size(), 1u);
    RELATIONBUFFER2 rel = {};
    ERRORCODE first = 0, second = 0;
    int firstCount = 0;
    ASSERT_TRUE(OnTask(
        [&]
        {
            first = ch2_GetRelationData(iChart, &w.features[0], &rel, 1);
            firstCount = rel.iCount;
            second = ch2_GetRelationData(iChart, &w.features[0], &rel, 0);
        }));
    EXPECT_EQ(first, CH2_WARN_BUFFER_FULL);
    EXPECT_EQ(firstCount, 128);
    EXPECT_EQ(second, CH2_SUCCESS);
    ASSERT_EQ(rel.iCount, 2);
    EXPECT_EQ(rel.sEntry[1].ucCode, 129);
    EXPECT_EQ(rel.sEntry[1].ulValue, 1129u);
}

TEST_F(ChartFeatures, ViewAndZoomFilters)
{
    nv2::Chart c;
    c.coords = {Block(0, 0, {0x00})};
    std::vector<nv2::Rec> f = {
        // Lines of types 32 and 34: inside, outside east of the 512-pixel view.
        Record(32).box(10, 10, 20, 20).u8(1).u8(0x0F).attrs({}).ptrs({{0}}),
        Record(32).box(600, 10, 700, 20).u8(2).u8(0x0F).attrs({}).ptrs({{0}}),
        // Type 26: zoom range 2..5 excludes the chart zoom level 0: no element at all.
        Record(26)
            .box(0, 0, 10, 10)
            .u8(3)
            .u8(0x25)
            .attrs({})
            .ptrs({{0}})
            .count(0)
            .attrs({})
            .ptrs({{0}})
            .count(0),
        // Type 25: the second element's zoom excludes it.
        Record(25)
            .box(0, 0, 10, 10)
            .u8(4)
            .u8(0x0F)
            .attrs({})
            .ptrs({{0}})
            .count(0)
            .u8(0x25)
            .attrs({})
            .ptrs({{0}})
            .count(0),
        // A short spatial box east of the view: the record inside it is jumped.
        Record(19).box(1000, 0, 1100, 10).later(2),
        Point(1050, 5, 5),
        // Points: one in view, one outside.
        Point(100, 100, 6),
        Point(-100, 100, 7),
        // Mixed: three points, the second east of the view ends the record.
        Record(42)
            .u32(500)
            .u32(10)
            .u16(100)
            .u16(10)
            .u8(8)
            .u8(0x0F)
            .attrs({})
            .u16(1)
            .u16(0)
            .attrs({})
            .u16(50)
            .u16(0)
            .attrs({})
            .u16(2)
            .u16(0),
        // Wholly inside: every point, the last one too.
        Record(45)
            .u32(10)
            .u32(10)
            .u16(20)
            .u16(20)
            .u8(9)
            .u8(0x0F)
            .attrs({})
            .u16(0x4001)
            .u16(0)
            .u16(0)
            .u16(0x4001)
            .u16(20)
            .u16(20),
    };
    c.maps = {MetreMap({LayerOf(24, f)})};
    ASSERT_TRUE(Open(c));
    View(14);
    const Walk filtered = Features(3);
    std::vector<int> cls;
    for (const FEATURECONTEXT2& g : filtered.features)
        cls.push_back(g.sFeatureRecordInfo.ucS57Type);
    EXPECT_EQ(cls, (std::vector<int>{1, 4, 6, 8, 9, 9}));
    const Walk all = Features(0);
    EXPECT_EQ(all.features.size(), 14u); // the box is not followed: its point comes too
}

TEST_F(ChartFeatures, TheExampleBlockAtScalesZeroAndOne)
{
    const std::vector<uint8_t>& block = nv2::kExampleBlock;
    const Calls s0 = OneBlock(block, 14);
    ASSERT_EQ(s0.points.size(), 1u);
    EXPECT_EQ(Pairs(s0.points[0]), (std::vector<std::pair<int, int>>{{16, 16}, {17, 17}, {18, 18}}));
    EXPECT_EQ(s0.st[0], CH2_SUCCESS);
    EXPECT_EQ(s0.state[0], LAYERSTATE_ENDOF_RECORD2);
    ChartFiles_vReset();
    const Calls s1 = OneBlock(block, 15);
    ASSERT_EQ(s1.points.size(), 1u);
    EXPECT_EQ(Pairs(s1.points[0]), (std::vector<std::pair<int, int>>{{8, 8}, {9, 9}}));
}

TEST_F(ChartFeatures, StepCodes)
{
    std::vector<nv2::StepExample> cases = nv2::kStepExamples;
    cases.push_back({{0x88, 0x34, 0x12, 0x10, 0x00}, 0x1234 - 1000, 16 - 1000});
    for (const auto& k : cases)
    {
        ChartFiles_vReset();
        std::vector<uint8_t> codes = k.codes;
        codes.push_back(0x00);
        const Calls c = OneBlock(Block(1000, 1000, codes));
        ASSERT_EQ(c.points.size(), 1u);
        ASSERT_EQ(c.points[0].size(), 2u);
        EXPECT_EQ(c.points[0][1].x - c.points[0][0].x, k.dx) << (int)k.codes[0];
        EXPECT_EQ(c.points[0][1].y - c.points[0][0].y, k.dy) << (int)k.codes[0];
    }
}

TEST_F(ChartFeatures, OverZoomAndBeyondTheTables)
{
    // Scale -2: every step is four pixels, the zero step still a point.
    const Calls over = OneBlock(Block(1, 1, {0x11, 0x89, 0x00, 0x00, 0x00}), 12);
    ASSERT_EQ(over.points.size(), 1u);
    EXPECT_EQ(Pairs(over.points[0]), (std::vector<std::pair<int, int>>{{4, 4}, {8, 8}, {8, 8}}));
    // Zoom 21 is the map's largest (scale 7): beyond the tables, no geometry but success.
    ChartFiles_vReset();
    const Calls beyond = OneBlock(Block(1, 1, {0x11, 0x00}), 21);
    EXPECT_EQ(map.sChartView.iScaling, 7);
    ASSERT_EQ(beyond.points.size(), 1u);
    EXPECT_TRUE(beyond.points[0].empty());
    EXPECT_EQ(beyond.st[0], CH2_SUCCESS);
    EXPECT_EQ(beyond.state[0], LAYERSTATE_ENDOF_RECORD2);
}

TEST_F(ChartFeatures, FullBuffersPartsAndEmptyGeometry)
{
    // 100 points: 64, then a second buffer starting with the 64th again.
    std::vector<uint8_t> codes(99, 0x10);
    codes.push_back(0x00);
    const Calls big = OneBlock(Block(0, 0, codes));
    ASSERT_EQ(big.points.size(), 2u);
    EXPECT_EQ(big.points[0].size(), 64u);
    EXPECT_EQ(big.st[0], CH2_WARN_BUFFER_FULL);
    EXPECT_EQ(big.state[0], LAYERSTATE_BUFFER_FULL2);
    ASSERT_EQ(big.points[1].size(), 37u);
    EXPECT_EQ(big.points[1][0].x, 63);
    EXPECT_EQ(big.points[1].back().x, 99);

    // Three blocks: the second continues the part, the third (bit 31) starts a new one.
    ChartFiles_vReset();
    nv2::Chart c;
    c.coords = {Block(0, 0, {0x11, 0x00}), Block(1, 1, {0x11, 0x00}), Block(50, 50, {0x10, 0x00}),
                Block(7, 7, {0x00})};
    c.maps = {MetreMap(
        {LayerOf(38, {Area({{0}, {1, 0x40000000}, {2, 0x80000000}}),
                      Record(25).box(0, 0, 10, 10).u8(1).u8(0x0F).attrs({}).ptrs({}).ptrs({{3}})})})};
    ASSERT_TRUE(Open(c));
    View(14);
    const Calls parts = Geometry();
    ASSERT_EQ(parts.st.size(), 3u);
    EXPECT_EQ(parts.st[0], CH2_WARN_PART_CONTINUES);
    EXPECT_EQ(parts.state[0], LAYERSTATE_BUFFER_RETURNED2);
    EXPECT_EQ(parts.st[1], CH2_SUCCESS);
    EXPECT_EQ(parts.state[1], LAYERSTATE_BUFFER_RETURNED2);
    EXPECT_EQ(parts.st[2], CH2_SUCCESS);
    EXPECT_EQ(parts.state[2], LAYERSTATE_ENDOF_RECORD2);
    EXPECT_EQ(Pairs(parts.points[2]), (std::vector<std::pair<int, int>>{{50, 50}, {51, 50}}));

    // Count 0, and the second pointer list of an area element.
    std::vector<ERRORCODE> st;
    std::vector<int> state, points;
    ASSERT_TRUE(OnTask(
        [&]
        {
            LAYERCONTEXT2 layer = {};
            FEATURECONTEXT2 f = {};
            VECTORCONTEXT2 v = {};
            MAPDATA2 d;
            ch2_GetLayer(&map, &layer, 1);
            ch2_GetFeature(&map, &layer, &f, 0);
            ch2_GetFeature(&map, &layer, &f, 0);
            st.push_back(ch2_GetVector(&map, &layer, &f, &v, &d));
            state.push_back(layer.usCurrentState);
            points.push_back(d.iCount);
            layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
            st.push_back(ch2_GetVectorForBridge(&map, &layer, &f, &v, &d));
            state.push_back(layer.usCurrentState);
            points.push_back(d.iCount);
        }));
    EXPECT_EQ(st, (std::vector<ERRORCODE>{CH2_SUCCESS, CH2_SUCCESS}));
    EXPECT_EQ(state, (std::vector<int>{LAYERSTATE_ENDOF_RECORD2, LAYERSTATE_ENDOF_RECORD2}));
    EXPECT_EQ(points, (std::vector<int>{0, 2}));

    // The second pointer starts a new part: the first block ends with success in state 6.
    ChartFiles_vReset();
    nv2::Chart two;
    two.coords = {Block(0, 0, {0x11, 0x00}), Block(9, 9, {0x11, 0x00})};
    two.maps = {MetreMap({LayerOf(38, {Area({{0}, {1, 0x80000000}})})})};
    ASSERT_TRUE(Open(two));
    View(14);
    const Calls rings = Geometry();
    EXPECT_EQ(rings.st, (std::vector<ERRORCODE>{CH2_SUCCESS, CH2_SUCCESS}));
    EXPECT_EQ(rings.state, (std::vector<int>{LAYERSTATE_BUFFER_RETURNED2, LAYERSTATE_ENDOF_RECORD2}));
    EXPECT_EQ(Pairs(rings.points[1]), (std::vector<std::pair<int, int>>{{9, 9}, {10, 10}}));
}

TEST_F(ChartFeatures, LoopsInChainsAndListsFailLikeAFailedRead)
{
    // A chain box outside the view whose end is itself; a feature-list box likewise.
    nv2::Chart chain;
    chain.maps = {MetreMap({nv2::ChainBox(-5000, 0, -4000, 100, 0), LayerOf(20, {})})};
    ASSERT_TRUE(Open(chain));
    View(14);
    LAYERCONTEXT2 layer = {};
    EXPECT_FALSE(OnTask([&] { ch2_GetLayer(&map, &layer, 1); }));

    ChartFiles_vReset();
    nv2::Chart list;
    list.maps = {MetreMap({LayerOf(20, {Record(19).box(1000, 0, 1100, 10).later(0), Point(1, 1)})})};
    ASSERT_TRUE(Open(list));
    View(14);
    EXPECT_FALSE(OnTask(
        [&]
        {
            FEATURECONTEXT2 f = {};
            ch2_GetLayer(&map, &layer, 1);
            ch2_GetFeature(&map, &layer, &f, 3);
        }));
    // Without the view filter the box is not followed and the point comes.
    const Walk w = Features(0);
    EXPECT_EQ(w.features.size(), 1u);
    FEATURECONTEXT2 f = {};
    LAYERCONTEXT2 none = {};
    EXPECT_EQ(ch2_GetFeature(&map, &none, &f, 0), CH2_ERR_NO_LAYER);

    // A layer record whose length leads back to itself, walked as the plotter walks the chain,
    // with a fresh layer context for each layer: the walk still ends in a failed read.
    ChartFiles_vReset();
    nv2::Chart loop;
    loop.maps = {MetreMap({LayerOf(20, {}), LayerOf(20, {})})};
    std::vector<uint8_t> bytes = nv2::Build(loop);
    ASSERT_TRUE(OpenBytes(bytes));
    const U32 a = headers[0].ulAddrOfTheFirstMapLayerRec;
    ASSERT_LT(a + 6, bytes.size());
    ASSERT_EQ((bytes[a] >> 6) & 3, 2) << "a layer record with a four-byte length";
    const U32 back = (U32)-6; // the header word and the length itself
    for (int i = 0; i < 4; ++i)
        bytes[a + 2 + i] = (uint8_t)(back >> (8 * i));
    ChartFiles_vReset();
    ASSERT_TRUE(OpenBytes(bytes));
    View(14);
    int layers = 0;
    EXPECT_FALSE(OnTask(
        [&]
        {
            for (int first = 1; layers < 100000; first = 0, ++layers)
            {
                LAYERCONTEXT2 fresh = {};
                if (ch2_GetLayer(&map, &fresh, first) != CH2_SUCCESS) return;
            }
        }))
        << layers << " layers";
}

TEST_F(ChartFeatures, TheSampleChartOfEveryRecordType)
{
    ASSERT_TRUE(Open(nv2::FeatureChart()));
    View(14);
    std::vector<int> perLayer;
    int vectorCalls = 0;
    ASSERT_TRUE(OnTask(
        [&]
        {
            LAYERCONTEXT2 layer = {};
            FEATURECONTEXT2 f = {};
            for (ERRORCODE st = ch2_GetLayer(&map, &layer, 1); st == CH2_SUCCESS;
                 st = ch2_GetLayer(&map, &layer, 0))
            {
                int n = 0;
                while (ch2_GetFeature(&map, &layer, &f, 3) == CH2_SUCCESS)
                {
                    ++n;
                    VECTORCONTEXT2 v = {};
                    MAPDATA2 d;
                    while (f.usRecordTypeOfFeature < 40 && layer.usCurrentState != LAYERSTATE_ENDOF_RECORD2)
                    {
                        ch2_GetVector(&map, &layer, &f, &v, &d);
                        ++vectorCalls;
                    }
                }
                perLayer.push_back(n);
            }
        }));
    // The chain box jumps the plain layer; the zoom filter drops one area element, the long
    // box of the area list lies in the view, the deleted area never comes.
    EXPECT_EQ(perLayer, (std::vector<int>{3, 4, 9}));
    EXPECT_GT(vectorCalls, 6);
}
