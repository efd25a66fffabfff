// A generated chart drawn by the presentation's layer driver into a 1024 x 768 chart image:
// land (code 62), a depth area of 2 to 5 m (code 38), a coastline (code 61) and a sounding of
// 12.3 m (code 140), detailed chart detail, safety depth 3 m, INT, day, the white cartography
// palette over a background of colour-table entry 100.
#include "chart_map.h"
#include "support/golden_image.h"
#include "support/presentation_window.h"
#include "zuriderev/pl_priv.h"
#include "zuriderev/pltk.h"
#include <cstring>
#include <fstream>
#include <set>

namespace
{
using nv2::Record;
const auto ClassCode = PresentationKit_ucClassCode;

using nv2::Ring;

nv2::Layer LayerOf(uint8_t code, std::vector<nv2::Rec> features, int32_t lower = 0, int32_t upper = 0)
{
    nv2::Layer l;
    l.code = code;
    l.lowerTenths = lower;
    l.upperTenths = upper;
    l.features = std::move(features);
    return l;
}

UINT16 s_aTable[256];
} // namespace

class PresentationRender : public ChartMap
{
  protected:
    // Map 0 at zoom z on a chart image of w x h, its lower left at the map's origin.
    void ViewOn(SINT z, SINT w, SINT h)
    {
        ch2_ClearMapHeader(&map);
        ch2_ClearMapZoom(&map);
        ch2_ClearMapView(&map);
        ch2_ClearChartView(&map);
        ch2_SetMapHeader(&map, &headers[0]);
        ch2_SetAllLayersOn(&map);
        map.sVideoSize = {w, h};
        ch2_CalcMapZoom(&map, z, w, h);
        BOOLEAN centred = FALSE;
        ch2_CalcMapView(&map, {map.sMapZoom.slGCSizeX / 2, map.sMapZoom.slGCSizeY / 2}, 0, &centred);
        ch2_CalcChartView(&map);
    }
};

TEST_F(PresentationRender, LandDepthAreaCoastlineAndSounding)
{
    const U8 BOYLAT = ClassCode("BOYLAT"), LIGHTS = ClassCode("LIGHTS");
    ASSERT_NE(BOYLAT, 0);
    // The buoy's BOYSHP (can) and COLOUR (red) in the order of its class's list; the light red.
    const bool shapeFirst = nv2::Position(BOYLAT, "BOYSHP") < nv2::Position(BOYLAT, "COLOUR");
    const std::vector<uint8_t> buoyAttrs =
        shapeFirst ? std::vector<uint8_t>{2, 1, 3} : std::vector<uint8_t>{1, 3, 2};
    nv2::Layer navaids =
        LayerOf(88, {Record(40, 2, 0x4000).u8(BOYLAT).u8(0x0F).attrs(buoyAttrs).u32(430).u32(100),
                     Record(40, 2).u8(LIGHTS).u8(0x0F).attrs({1, 3}).u32(430).u32(100)});
    navaids.masks = {nv2::MaskFor(BOYLAT, {"BOYSHP", "COLOUR"}), nv2::MaskFor(LIGHTS, {"COLOUR"})};
    const U8 LNDARE = ClassCode("LNDARE"), DEPARE = ClassCode("DEPARE"), COALNE = ClassCode("COALNE"),
             SOUNDG = ClassCode("SOUNDG");
    ASSERT_NE(LNDARE, 0);
    ASSERT_NE(SOUNDG, 0);
    nv2::Chart c;
    c.coords = {Ring({{10, 10}, {200, 10}, {200, 500}, {10, 500}, {10, 10}}),
                Ring({{200, 10}, {350, 10}, {350, 500}, {200, 500}, {200, 10}}),
                Ring({{200, 10}, {200, 500}})};
    c.maps = {MetreMap({
        LayerOf(62, {Record(24).box(10, 10, 200, 500).u8(LNDARE).u8(0x0F).attrs({}).ptrs({{0}})}),
        LayerOf(38, {Record(24).box(200, 10, 350, 500).u8(DEPARE).u8(0x0F).attrs({}).ptrs({{1}})}, 20, 50),
        LayerOf(61, {Record(32).box(200, 10, 200, 500).u8(COALNE).u8(0x0F).attrs({}).ptrs({{2}})}),
        LayerOf(140, {Record(44).u8(SOUNDG).u8(0x0F).attrs({}).u16(0x007B).u32(430).u32(300)}),
        navaids,
    })};
    ASSERT_TRUE(Open(c));
    // The chart image of a detailed render.
    ViewOn(14, 1024, 768);
    // Kept beside the image: the chart is a seed of the rendering fuzz target.
    const std::vector<uint8_t> bytes = nv2::Build(c);
    std::ofstream((TestOutputDir() + "/presentation_chart.nv2").c_str(), std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());

    PresentationKit_vWhiteTable(s_aTable);
    ASSERT_TRUE(PresentationKit_bInstall(s_aTable + 148));

    const SINT W = 1024, H = 768;
    PresentationWindow w(W, H);
    w.Clear(PL_DIRECT_COLOUR(s_aTable[100]));
    PLTK_WINDOWINFO& wi = w.wi;
    PLT_CONSTDBASE& settings = w.settings;
    plt_SetLayerOnOff(wi.pltGroupOn, &map, PL_DETAILED, nullptr, nullptr);
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    std::vector<ERRORCODE> results;
    ASSERT_TRUE(OnTask(
        [&]
        {
            ERRORCODE e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 1, &flags);
            results.push_back(e);
            for (int n = 0; e == PL_SUCCESS && n < 20; ++n)
            {
                e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 0, &flags);
                results.push_back(e);
            }
        }));
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results.back(), PL_WARN_END_OF_LAYERS);
    for (size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], PL_SUCCESS) << i;

    const auto at = [&](SINT x, SINT y) { return w.at(x, y); };
    EXPECT_TRUE(w.WritePng(TestOutputDir() + "/presentation_chart.png"));
    EXPECT_EQ(at(100, 250), 0xFFF5); // land, kit 3
    EXPECT_EQ(at(280, 250), 0xB7FF); // depth area, kit 14
    EXPECT_EQ(at(450, 100), 0x1234); // open water keeps the fill
    bool inked = false;
    for (SINT y = 285; y < 315; ++y)
        for (SINT x = 415; x < 450; ++x)
            inked |= at(x, y) == 0x0000;
    EXPECT_TRUE(inked) << "the sounding";
    // The stand-in cells name their slot and cell in the nibbles of their second row: at
    // this range the buoy is cell 38 of slot 53 and its light cell 2 of slot 57.
    double range = 0;
    ASSERT_TRUE(OnTask([&] { ctk2r_GetViewRange(&map, &range); }));
    ASSERT_LE(range, 0.5);
    const auto code = [&](SINT x, SINT y)
    {
        int v = 0;
        for (SINT j = 0; j < 4; ++j)
        {
            int nibble = -1;
            for (int k = 0; k < 16; ++k)
                if (s_aTable[148 + k] == at(x + j, y)) nibble = k;
            v = v << 4 | (nibble & 15);
        }
        return v;
    };
    const PIXELPOS buoyHot = plt_pFindBitmapSlot(53)->pivots[38],
                   lightHot = plt_pFindBitmapSlot(57)->pivots[2];
    EXPECT_EQ(code(430 - buoyHot.px + 1, 100 - buoyHot.py + 1), 53 << 8 | 38);
    EXPECT_EQ(code(430 - lightHot.px + 1, 100 - lightHot.py + 1), 57 << 8 | 2);
}

namespace
{
UCHAR s_aSeen[16];
int s_nSeen;
void Seen(void*, UCHAR code)
{
    if (s_nSeen < 16) s_aSeen[s_nSeen++] = code;
}
} // namespace

// Layers the driver consumes without drawing (ids 52-55 and 76-79, switched off, beyond their
// range gate) still set the layer type; a change of primitive asks for a redraw.
TEST_F(PresentationRender, LayerGatesAndFlags)
{
    nv2::Chart c;
    c.maps = {MetreMap({LayerOf(33, {}), LayerOf(57, {}), LayerOf(113, {}), LayerOf(54, {}), LayerOf(77, {}),
                        LayerOf(61, {}), LayerOf(62, {}), LayerOf(63, {})})};
    ASSERT_TRUE(Open(c));
    struct
    {
        double range;
        std::vector<UCHAR> drawn;
    } cases[] = {
        {4.49, {33, 57, 113, 61, 62}}, {4.5, {57, 113, 61, 62}}, {8.49, {57, 113, 61, 62}}, {8.5, {61, 62}}};
    for (auto& k : cases)
    {
        View(14);
        map.sMapView.fRange = k.range;
        GR_CONTEXT gc{};
        PLTK_WINDOWINFO wi;
        POINT centre{0, 0};
        pltr_InitWL(&wi, &gc, nullptr, &centre, &centre);
        wi.LayerCodeCallback = Seen;
        const UCHAR groups[] = {0, 0xFF};
        const UCHAR layers[] = {33, 57, 113, 54, 77, 61, 62, 0};
        const UCHAR* const groupLists[] = {groups, nullptr};
        const UCHAR* const layerLists[] = {layers, nullptr};
        plt_SetLayerOnOff(wi.pltGroupOn, &map, PL_STANDARD, groupLists, layerLists);
        EXPECT_TRUE(wi.pltGroupOn[0]);
        EXPECT_FALSE(wi.pltGroupOn[1]);
        EXPECT_FALSE(ch2_IsLayerOn(&map, 63));
        PLT_CONSTDBASE settings{};
        settings.ChartDetail = PL_DETAILED;
        PL_DRAW_FLAGS flags{3, FALSE, FALSE};
        std::vector<int> redraw, type;
        s_nSeen = 0;
        ASSERT_TRUE(OnTask(
            [&]
            {
                ERRORCODE e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 1, &flags);
                while (e == PL_SUCCESS)
                {
                    redraw.push_back(flags.bRequiredRedraw);
                    type.push_back(flags.ucLayerType);
                    e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 0, &flags);
                }
                EXPECT_EQ(e, PL_WARN_END_OF_LAYERS);
                EXPECT_TRUE(flags.bRequiredRedraw);
            }));
        EXPECT_EQ(std::vector<UCHAR>(s_aSeen, s_aSeen + s_nSeen), k.drawn) << k.range;
        EXPECT_EQ(type, (std::vector<int>{1, 1, 1, 2, 1, 1, 2, 3})) << k.range;
        // The point/line/area changes between drawn layers ask for a redraw.
        EXPECT_TRUE(redraw[6]) << k.range;
        EXPECT_FALSE(redraw[3]) << k.range;
    }
    // The standard detail with empty lists turns every group and every layer off.
    GR_CONTEXT gc{};
    PLTK_WINDOWINFO wi;
    POINT centre{0, 0};
    pltr_InitWL(&wi, &gc, nullptr, &centre, &centre);
    const UCHAR* const none[] = {nullptr};
    ch2_SetAllLayersOn(&map);
    plt_SetLayerOnOff(wi.pltGroupOn, &map, PL_STANDARD, none, none);
    for (BOOL on : wi.pltGroupOn)
        EXPECT_FALSE(on);
    for (int code = 0; code < 256; ++code)
        EXPECT_FALSE(ch2_IsLayerOn(&map, code)) << code;
}

// At a view range above 0.5 the same buoy and light come from the small tables (the light of
// the group drawn apart from the buoy here, so that neither stand-in covers the other).
TEST_F(PresentationRender, SmallBuoyAndLightBeyondHalfAMile)
{
    const U8 BOYLAT = ClassCode("BOYLAT"), LIGHTS = ClassCode("LIGHTS");
    const bool shapeFirst = nv2::Position(BOYLAT, "BOYSHP") < nv2::Position(BOYLAT, "COLOUR");
    const std::vector<uint8_t> buoyAttrs =
        shapeFirst ? std::vector<uint8_t>{2, 1, 3} : std::vector<uint8_t>{1, 3, 2};
    nv2::Layer navaids =
        LayerOf(88, {Record(40, 2, 0x4000).u8(BOYLAT).u8(0x0F).attrs(buoyAttrs).u32(1000).u32(1000),
                     Record(40, 2).u8(LIGHTS).u8(0x0F).attrs({1, 3}).u32(1400).u32(1000)});
    navaids.masks = {nv2::MaskFor(BOYLAT, {"BOYSHP", "COLOUR"}), nv2::MaskFor(LIGHTS, {"COLOUR"})};
    nv2::Chart c;
    c.maps = {MetreMap({navaids})};
    ASSERT_TRUE(Open(c));
    View(17);
    double range = 0;
    ASSERT_TRUE(OnTask([&] { ctk2r_GetViewRange(&map, &range); }));
    ASSERT_GT(range, 0.5);
    PresentationKit_vWhiteTable(s_aTable);
    ASSERT_TRUE(PresentationKit_bInstall(s_aTable + 148));
    const SINT W = 512, H = 512;
    PresentationWindow w(W, H);
    w.Clear(PL_DIRECT_COLOUR(0x1234));
    PLTK_WINDOWINFO& wi = w.wi;
    PLT_CONSTDBASE& settings = w.settings;
    plt_SetLayerOnOff(wi.pltGroupOn, &map, PL_DETAILED, nullptr, nullptr);
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    ERRORCODE e = 0;
    ASSERT_TRUE(OnTask([&] { e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 1, &flags); }));
    EXPECT_EQ(e, PL_SUCCESS);
    const auto at = [&](SINT x, SINT y) { return w.at(x, y); };
    // Every place where four pixels in a row read a slot and cell.
    std::set<int> codes;
    for (SINT y = 0; y < H; ++y)
        for (SINT x = 0; x + 3 < W; ++x)
        {
            int v = 0;
            bool all = true;
            for (SINT j = 0; j < 4 && all; ++j)
            {
                int nibble = -1;
                for (int k = 0; k < 16; ++k)
                    if (s_aTable[148 + k] == at(x + j, y)) nibble = k;
                all = nibble >= 0;
                v = v << 4 | (nibble & 15);
            }
            if (all) codes.insert(v);
        }
    EXPECT_TRUE(codes.count(60 << 8 | 34));
    EXPECT_TRUE(codes.count(64 << 8 | 1));
}

// A dredged area is filled by the layer drawing, which reports it, and outlined only by the
// dredged-area pass.
TEST_F(PresentationRender, DredgedAreaFilledThenOutlined)
{
    const U8 DRGARE = ClassCode("DRGARE");
    ASSERT_NE(DRGARE, 0);
    nv2::Chart c;
    c.coords = {Ring({{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}})};
    c.maps = {MetreMap({LayerOf(
        38, {Record(24).box(100, 100, 300, 300).u8(DRGARE).u8(0x0F).attrs({}).ptrs({{0}})}, 20, 50)})};
    ASSERT_TRUE(Open(c));
    View(14);
    PresentationKit_vWhiteTable(s_aTable);
    ASSERT_TRUE(PresentationKit_bInstall(s_aTable + 148));
    // No inverse mask in this render.
    PresentationWindow w(512, 512, false);
    w.Clear(PL_DIRECT_COLOUR(0x1234));
    PLTK_WINDOWINFO& wi = w.wi;
    PLT_CONSTDBASE& settings = w.settings;
    plt_SetLayerOnOff(wi.pltGroupOn, &map, PL_DETAILED, nullptr, nullptr);
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    ERRORCODE e = 0;
    ASSERT_TRUE(OnTask([&] { e = pltr_DrawLayer(&wi, &map, nullptr, &settings, 1, &flags); }));
    EXPECT_EQ(e, PL_SUCCESS);
    EXPECT_TRUE(flags.bDrgAreaFound);
    const auto at = [&](SINT x, SINT y) { return w.at(x, y); };
    const auto edge = [&]
    {
        int n = 0;
        for (SINT y = 100; y < 300; ++y)
            n += at(100, y) == s_aTable[148];
        return n;
    };
    EXPECT_EQ(at(200, 200), 0xB7FF); // filled, kit 14
    EXPECT_EQ(edge(), 0) << "no outline from the layer drawing";
    BOOL end = FALSE;
    ASSERT_TRUE(OnTask([&] { e = pltr_DrawDrgArea(&wi, &map, &settings, 1, &end); }));
    EXPECT_EQ(e, PL_SUCCESS);
    EXPECT_GT(edge(), 20) << "the dashed outline";
    ASSERT_TRUE(OnTask([&] { e = pltr_DrawDrgArea(&wi, &map, &settings, 0, &end); }));
    EXPECT_EQ(e, PL_WARN_END_OF_LAYERS);
    EXPECT_TRUE(end);
}
