// Single-object symbol queries of generated chart objects against what the layer drawing
// draws, the traffic points' channel texts and the timber rule of foul ground.
#include "chart_map.h"
#include "support/golden_image.h"
#include "support/presentation_window.h"
#include "zuriderev/pl_priv.h"
#include <cstring>
#include <fstream>
#include <set>

namespace
{
using nv2::Record;
const auto ClassCode = PresentationKit_ucClassCode;

nv2::Layer LayerOf(uint8_t code, std::vector<nv2::Rec> features, std::vector<nv2::Mask> masks)
{
    nv2::Layer l;
    l.code = code;
    l.features = std::move(features);
    l.masks = std::move(masks);
    return l;
}

// Texts 100 on of the chart's one language.
const char* const s_apTexts[] = {"VHF 16", "SUBMERGED TIMBER", "flooded timber", "timber", "FLOODED TIMBER"};

nv2::Chart WithTexts(std::vector<nv2::Layer> layers, std::vector<std::vector<uint8_t>> coords = {})
{
    nv2::Chart c;
    nv2::Language en{"EN", false, {}};
    nv2::TextRecord r{100, 120, {}};
    for (uint16_t i = 0; i < std::size(s_apTexts); ++i)
        r.texts.push_back({(uint16_t)(100 + i), s_apTexts[i]});
    en.records = {r};
    c.languages = {en};
    c.coords = std::move(coords);
    c.maps = {MetreMap(std::move(layers))};
    return c;
}

// The red lateral can buoy with its red light at (430, 100), a red light standing alone at
// (300, 300), a one-way calling-in point at (200, 200) heading 22.5 with channel text 100.
nv2::Chart AidsAndTraffic()
{
    const U8 BOYLAT = ClassCode("BOYLAT"), LIGHTS = ClassCode("LIGHTS"), RDOCAL = ClassCode("RDOCAL");
    const bool shapeFirst = nv2::Position(BOYLAT, "BOYSHP") < nv2::Position(BOYLAT, "COLOUR");
    const std::vector<uint8_t> buoyAttrs =
        shapeFirst ? std::vector<uint8_t>{2, 1, 3} : std::vector<uint8_t>{1, 3, 2};
    EXPECT_LT(nv2::Position(RDOCAL, "ORIENT"), nv2::Position(RDOCAL, "TRAFIC"));
    EXPECT_LT(nv2::Position(RDOCAL, "TRAFIC"), nv2::Position(RDOCAL, "COMCHA"));
    return WithTexts({
        LayerOf(88,
                {Record(40, 2, 0x4000).u8(BOYLAT).u8(0x0F).attrs(buoyAttrs).u32(430).u32(100),
                 Record(40, 2).u8(LIGHTS).u8(0x0F).attrs({1, 3}).u32(430).u32(100),
                 Record(40, 2).u8(LIGHTS).u8(0x0F).attrs({1, 3}).u32(300).u32(300)},
                {nv2::MaskFor(BOYLAT, {"BOYSHP", "COLOUR"}), nv2::MaskFor(LIGHTS, {"COLOUR"})}),
        LayerOf(148, {Record(40, 2).u8(RDOCAL).u8(0x0F).attrs({0xCA, 0x08, 3, 100, 0}).u32(200).u32(200)},
                {nv2::MaskFor(RDOCAL, {"ORIENT", "TRAFIC", "COMCHA"})}),
    });
}

UINT16 s_aTable[256];

// Kit colours in the white cartography palette over an entry-100 background.
void Palette()
{
    PresentationKit_vWhiteTable(s_aTable);
    ASSERT_TRUE(PresentationKit_bInstall(s_aTable + 148));
}

struct QUERIED
{
    UCHAR code;
    POINT_SYMBOL_DATA data;
};
} // namespace

class PresentationObjects : public ChartMap
{
  protected:
    RESOURCECONTEXT2 texts = {};

    // The chart open at zoom 14 (a view range of at most half a mile), its texts in English.
    void OpenAt14(const nv2::Chart& c)
    {
        ASSERT_TRUE(Open(c));
        View(14);
        texts.iChartDeviceId = iChart;
        ERRORCODE st = 0;
        SINT count = 0;
        ASSERT_TRUE(OnTask(
            [&]
            {
                st = ch2_LoadLanguageDirectory(iChart, &texts, &count);
                if (st == CH2_SUCCESS) st = ch2_SetLanguage("EN", &texts);
                if (st == CH2_SUCCESS) st = ch2_LoadTextResourceTable(&texts);
            }));
        ASSERT_EQ(st, CH2_SUCCESS);
    }

    // Every object of every layer through the single-object query, the groups kept across a
    // layer as the drawing keeps them.
    std::vector<QUERIED> QueryAll(PresentationWindow& w)
    {
        std::vector<QUERIED> out;
        EXPECT_TRUE(OnTask(
            [&]
            {
                LAYERCONTEXT2 layer{};
                for (int first = 1; ch2_GetLayer(&map, &layer, first) == CH2_SUCCESS; first = 0)
                {
                    NAVAID_GROUPDATA aids;
                    LIGHT_GROUPDATA lights;
                    pl_ClearNavaidGroupData(&aids);
                    pl_ClearLightGroupData(&lights);
                    FEATURECONTEXT2 object{};
                    ERRORCODE e;
                    const UCHAR code = layer.sLayerInformation.ucLayerCode;
                    while (pl_NextObject(&map, &layer, &object, &e))
                    {
                        QUERIED q{code, {}};
                        EXPECT_EQ(plr_GetPointData(&w.wi, &w.settings, code, &map, &texts, &layer, &object,
                                                   &q.data, &aids, &lights),
                                  PL_SUCCESS);
                        out.push_back(q);
                    }
                }
            }));
        return out;
    }
};

TEST_F(PresentationObjects, QueriesGiveTheSymbolsTheDrawingDraws)
{
    Palette();
    OpenAt14(AidsAndTraffic());
    // Kept beside the image: the chart is a seed of the rendering fuzz target.
    const std::vector<uint8_t> bytes = nv2::Build(AidsAndTraffic());
    std::ofstream((TestOutputDir() + "/presentation_objects.nv2").c_str(), std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    PresentationWindow w(512, 512);
    const std::vector<QUERIED> got = QueryAll(w);
    struct
    {
        UCHAR code;
        int slot, cell;
        const char* text;
    } const want[] = {
        {88, 53, 38, ""},       // the can buoy, large
        {88, 57, 2, ""},        // its light stands on it
        {88, 64, 18, ""},       // a red flare standing alone
        {148, 59, 2, "VHF 16"}, // one-way at 22.5 degrees, with its channel
    };
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i)
    {
        const POINT_SYMBOL_DATA& d = got[i].data;
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(d.sBitmapInfo.type, want[i].slot) << i;
        EXPECT_EQ(d.sBitmapInfo.ndx, want[i].cell) << i;
        EXPECT_EQ(d.sBitmapInfo.zx, 1);
        EXPECT_EQ(d.sBitmapInfo.zy, 1);
        EXPECT_STREQ(d.cText, want[i].text) << i;
        const PIXELPOS hot = plt_pFindBitmapSlot(d.sBitmapInfo.type)->pivots[d.sBitmapInfo.ndx];
        EXPECT_EQ(d.sHotSpot.px, hot.px);
        EXPECT_EQ(d.sHotSpot.py, hot.py);
    }

    // The drawing puts each of those cells on its object, and the channel text in colour 0
    // right of the calling-in point.
    w.Clear(PL_DIRECT_COLOUR(0x1234));
    plt_SetLayerOnOff(w.wi.pltGroupOn, &map, PL_DETAILED, nullptr, nullptr);
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    ERRORCODE e = 0;
    ASSERT_TRUE(OnTask(
        [&]
        {
            for (int first = 1;
                 (e = pltr_DrawLayer(&w.wi, &map, &texts, &w.settings, first, &flags)) == PL_SUCCESS;
                 first = 0)
            {
            }
        }));
    EXPECT_EQ(e, PL_WARN_END_OF_LAYERS);
    EXPECT_TRUE(w.WritePng(TestOutputDir() + "/presentation_objects.png"));
    const auto code = [&](SINT x, SINT y)
    {
        int v = 0;
        for (SINT j = 0; j < 4; ++j)
        {
            int nibble = -1;
            for (int k = 0; k < 16; ++k)
                if (s_aTable[148 + k] == w.at(x + j, y)) nibble = k;
            v = v << 4 | (nibble & 15);
        }
        return v;
    };
    const SINT at[][2] = {{430, 100}, {430, 100}, {300, 300}, {200, 200}};
    for (size_t i = 1; i < got.size(); ++i) // the buoy lies under its light
    {
        const POINT_SYMBOL_DATA& d = got[i].data;
        EXPECT_EQ(code(at[i][0] - d.sHotSpot.px + 1, at[i][1] - d.sHotSpot.py + 1),
                  d.sBitmapInfo.type << 8 | d.sBitmapInfo.ndx)
            << i;
    }
    int inked = 0;
    for (SINT y = 185; y < 215; ++y)
        for (SINT x = 216; x < 260; ++x)
            inked += w.at(x, y) == s_aTable[148];
    EXPECT_GT(inked, 20) << "the channel text";
}

// The object-information variant draws small symbols whatever the settings say, and leaves the
// settings so; the choice is otherwise the drawing's.
TEST_F(PresentationObjects, ObjectInformationForcesSmallSymbols)
{
    Palette();
    OpenAt14(AidsAndTraffic());
    PresentationWindow w(512, 512);
    w.settings.OldEyesOn = PL_TOGGLE_ON;
    struct
    {
        BOOL objectInfo;
        int slot;
        PL_TOGGLE after;
    } const cases[] = {{FALSE, 52, PL_TOGGLE_ON}, {TRUE, 53, PL_TOGGLE_OFF}};
    for (const auto& k : cases)
    {
        w.settings.OldEyesOn = PL_TOGGLE_ON;
        bitmapinfo_str sym{};
        PIXELPOS hot{-1, -1};
        char text[PL_TEXT_ROOM];
        ERRORCODE e = 0;
        ASSERT_TRUE(OnTask(
            [&]
            {
                LAYERCONTEXT2 layer{};
                ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_SUCCESS);
                FEATURECONTEXT2 object{};
                ASSERT_TRUE(pl_NextObject(&map, &layer, &object, &e));
                // No group records: the buoy is a group of its own.
                e = plr_ProcessPointLayer(&w.wi, &w.settings, k.objectInfo, &map, &texts, &layer, &object,
                                          &sym, &hot, text, nullptr, nullptr);
            }));
        EXPECT_EQ(e, PL_SUCCESS);
        EXPECT_EQ(sym.type, k.slot) << k.objectInfo;
        EXPECT_EQ(sym.ndx, 38);
        EXPECT_EQ(w.settings.OldEyesOn, k.after);
        EXPECT_EQ(hot.px, plt_pFindBitmapSlot(sym.type)->pivots[38].px);
        EXPECT_STREQ(text, "");
    }
}

// Foul ground of timber takes its pattern by the information text, a text reference resolved
// through the chart's texts; without the texts, or with another text, it keeps its outline.
TEST_F(PresentationObjects, TimberByTheInformationText)
{
    const U8 OBSTRN = ClassCode("OBSTRN");
    ASSERT_LT(nv2::Position(OBSTRN, "CATOBS"), nv2::Position(OBSTRN, "INFORM"));
    struct
    {
        uint8_t catobs;
        uint16_t text;
        bool withTexts;
        int fills, index;
    } const cases[] = {
        {6, 101, true, 1, 2}, // SUBMERGED TIMBER
        {6, 102, true, 1, 1}, // flooded timber
        {6, 104, true, 1, 1}, // FLOODED TIMBER
        {6, 103, true, 0, 0}, // timber
        {6, 101, false, 0, 0}, {5, 101, true, 0, 0},
    };
    std::vector<nv2::Rec> objects;
    for (const auto& k : cases)
        objects.push_back(Record(24)
                              .box(100, 100, 200, 200)
                              .u8(OBSTRN)
                              .u8(0x0F)
                              .attrs({k.catobs, (uint8_t)k.text, (uint8_t)(k.text >> 8)})
                              .ptrs({{0}}));
    const nv2::Chart chart =
        WithTexts({LayerOf(94, objects, {nv2::MaskFor(OBSTRN, {"CATOBS", "INFORM"})})},
                  {nv2::Block(100, 100, {0x88, 200, 0, 100, 0, 0x88, 200, 0, 200, 0, 0x00})});
    OpenAt14(chart);
    const std::vector<uint8_t> bytes = nv2::Build(chart);
    std::ofstream((TestOutputDir() + "/presentation_timber.nv2").c_str(), std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    std::vector<AREA_LAYER_DATA> got;
    ASSERT_TRUE(OnTask(
        [&]
        {
            LAYERCONTEXT2 layer{};
            ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_SUCCESS);
            FEATURECONTEXT2 object{};
            ERRORCODE e;
            for (size_t i = 0; pl_NextObject(&map, &layer, &object, &e); ++i)
            {
                AREA_DRAW_INFO info{94,
                                    PL_DEPTH_UNDEFINED,
                                    PL_DEPTH_UNDEFINED,
                                    2,
                                    3,
                                    PL_METERS,
                                    PL_DISPMODE_DAY,
                                    PL_TOGGLE_ON,
                                    i < std::size(cases) && cases[i].withTexts ? &texts : nullptr};
                AREA_LAYER_DATA a;
                ASSERT_EQ(pl_ProcessAreaData(&map, &object, &info, &a), PL_SUCCESS);
                got.push_back(a);
            }
        }));
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
    {
        const AREA_LAYER_DATA& a = got[i];
        ASSERT_EQ(a.NumOfLines, 1) << i;
        EXPECT_EQ(a.BorderData[0].LineColor, 0u);
        EXPECT_EQ(a.BorderData[0].LineType, 2);
        ASSERT_EQ(a.NumOfAreas, cases[i].fills) << i;
        EXPECT_EQ(a.DrawStyle, cases[i].fills ? PL_AREA_FILL_AND_BORDER : PL_AREA_BORDER_ONLY) << i;
        if (!cases[i].fills) continue;
        EXPECT_EQ(a.AreaData[0].AreaColor, 0u);
        EXPECT_EQ(a.AreaData[0].AreaPttrnType, 3);
        EXPECT_EQ(a.AreaData[0].AreaPttrnNdx, cases[i].index) << i;
    }
}
