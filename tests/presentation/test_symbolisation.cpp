// Default tables and symbolisation rules of the area, line and point drawing.
#include "zuriderev/pl_priv.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Checks, without drawing anything, which fills, borders, strokes and symbol cells the rule
// functions choose. Area cases work on one record in a fixed order: pl_AreaDefaults fills it for a
// layer code, a rule call such as pl_ListFills may change its fills, and pl_FinishAreaData settles
// the draw style and the border colour for the display mode. Fills turns such a record into
// triples of colour, pattern table and pattern index that can be compared whole. Line rules write
// a LINE_LAYER_DATA, and most point rules return a symbol slot and cell.
struct FILLV
{
    WL_COLOR c;
    int t, i;
    bool operator==(const FILLV& o) const { return c == o.c && t == o.t && i == o.i; }
};
std::vector<FILLV> Fills(const AREA_LAYER_DATA& a)
{
    std::vector<FILLV> v;
    for (int k = 0; k < a.NumOfAreas; ++k)
        v.push_back({a.AreaData[k].AreaColor, a.AreaData[k].AreaPttrnType, a.AreaData[k].AreaPttrnNdx});
    return v;
}
// gtest prints failed comparisons with this. It is found by argument-dependent lookup, so it must
// stay in the namespace of FILLV.
std::ostream& operator<<(std::ostream& o, const FILLV& f)
{
    return o << "(" << f.c << "," << f.t << "," << f.i << ")";
}
} // namespace

TEST(SymbolTables, CountsOfTheDefaultRows)
{
    int areas = 0, lines = 0, points = 0, rules = 0;
    // Layer ids run in steps of 4, and a code is the id plus 2 for the area, 1 for the line and 0
    // for the point: id 36 gives area code 38 and line code 37. The highest, 252 + 2, still fits a
    // UCHAR.
    for (int id = 0; id < 256; id += 4)
    {
        areas += pl_AreaDefaultStyle((UCHAR)(id + 2)) != PL_AREA_NOTHING;
        lines += pl_LineLayerDrawn((UCHAR)(id + 1));
        points += pl_PointDefaultCell((UCHAR)id) != PL_NO_SYMBOL;
        rules += pl_PointLayerHasRule((UCHAR)id);
    }
    EXPECT_EQ(areas, 34);
    EXPECT_EQ(lines, 39);
    EXPECT_EQ(points, 16);
    EXPECT_EQ(rules, 13);
    EXPECT_EQ(pl_AreaDefaultStyle(90), PL_AREA_NOTHING); // id 88
    EXPECT_FALSE(pl_LineLayerDrawn(141));                // soundings
    EXPECT_EQ(plt_GetAreaLayerColor(62), 3u);
    EXPECT_EQ(pl_PointDefaultCell(96), 32);
    EXPECT_EQ(pl_PointDefaultCell(64), PL_NO_SYMBOL); // landmarks have their own rule
}

TEST(AreaRule, DepthColouringAgainstTheSafetyContour)
{
    const SLONG X = PL_DEPTH_UNDEFINED;
    struct
    {
        // Limits are in tenths of the chart unit, the safety contour in whole units of from. In
        // the rows with chart unit 3 (feet), 3 m is cut to 9 ft or 90 tenths: an area from 60 to
        // 120 crosses the contour and gets 14, while one starting at 90 stays unfilled.
        SLONG L, U;
        UCHAR unit, safety;
        PL_DEPTHUNIT from;
        // An area wholly between 0 and the contour gets 6, and one that ends at 0 gets 2. A lower
        // limit of 0 gives 6 although the upper limit 50 passes the contour at 30. An undefined
        // limit on either side also gives 6, so a missing depth does not leave the area unfilled.
        int colour; // -1: not filled
    } cases[] = {
        {0, 50, 2, 3, PL_METERS, 6},
        {20, 50, 2, 3, PL_METERS, 14},
        {20, 30, 2, 3, PL_METERS, 14}, // the upper limit on the safety contour is at least it
        {50, 100, 2, 3, PL_METERS, -1},
        {-10, 0, 2, 3, PL_METERS, 2},
        {20, 50, 2, 0, PL_METERS, -1},
        {60, 120, 3, 3, PL_METERS, 14},
        {90, 120, 3, 3, PL_METERS, -1},
        {X, 50, 2, 3, PL_METERS, 6},
        {20, X, 2, 3, PL_METERS, 6},
        {10, 20, 2, 3, PL_METERS, 6},
        {PL_DEPTH_UNDEFINED_LOW, 50, 2, 3, PL_METERS, 6},
    };
    for (auto& c : cases)
    {
        AREA_DRAW_INFO info{38, c.L, c.U, c.unit, c.safety, c.from, PL_DISPMODE_DAY, PL_TOGGLE_ON, nullptr};
        AREA_LAYER_DATA a;
        pl_AreaDefaults(38, &a);
        ASSERT_EQ(pl_DepthColouring(&info, &a), PL_SUCCESS);
        const std::vector<FILLV> want =
            c.colour < 0 ? std::vector<FILLV>{} : std::vector<FILLV>{{(WL_COLOR)c.colour, 1, 99}};
        EXPECT_EQ(Fills(a), want) << c.L << " " << c.U;
    }
    AREA_DRAW_INFO bad{38, 10, 50, 7, 3, PL_METERS, PL_DISPMODE_DAY, PL_TOGGLE_ON, nullptr};
    AREA_LAYER_DATA a;
    pl_AreaDefaults(38, &a);
    EXPECT_EQ(pl_DepthColouring(&bad, &a), PL_ERR_DEPTH_UNIT);
}

TEST(AreaRule, ListFillsInListOrderAndAtMostTen)
{
    AREA_LAYER_DATA a;
    pl_AreaDefaults(118, &a);
    const UCHAR restrn[] = {7, 1};
    pl_ListFills(&a, PL_LIST_RESTRN, restrn, 2);
    pl_FinishAreaData(&a, PL_DISPMODE_DAY);
    EXPECT_EQ(Fills(a), (std::vector<FILLV>{{9, 5, 5}, {13, 5, 3}}));
    EXPECT_EQ(a.DrawStyle, PL_AREA_FILL_AND_BORDER);
    EXPECT_EQ(a.BorderData[0].LineColor, 9u);

    // Code 14 starts with a fill of its own and each list call appends behind it, so the order of
    // the calls is the order of the fills.
    pl_AreaDefaults(14, &a);
    const UCHAR one[] = {1};
    pl_ListFills(&a, PL_LIST_RESTRN, one, 1);
    pl_ListFills(&a, PL_LIST_CATACH, one, 1);
    EXPECT_EQ(Fills(a), (std::vector<FILLV>{{13, 5, 0}, {13, 5, 3}, {13, 5, 0}}));

    // Two full lists on a default fill would ask for 31 fills; the record keeps ten.
    const UCHAR many[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // One default fill plus 15 and 15 makes the 31. The default and nine RESTRN fills use up the
    // ten places, so the CATACH call adds none and the last fill is still {13, 5, 3}.
    pl_AreaDefaults(14, &a);
    pl_ListFills(&a, PL_LIST_RESTRN, many, 20);
    pl_ListFills(&a, PL_LIST_CATACH, many, 20);
    EXPECT_EQ(a.NumOfAreas, PL_MAX_FILLS);
    EXPECT_EQ(Fills(a).back(), (FILLV{13, 5, 3}));
    // Only the first 15 values of a list count.
    pl_AreaDefaults(82, &a);
    // Emptied by hand so that only fills added by the list count. The 3 sits at index 15, the
    // sixteenth place, and the zeros before it add nothing.
    a.NumOfAreas = 0;
    UCHAR late[16] = {};
    late[15] = 3;
    pl_ListFills(&a, PL_LIST_CATMPA, late, 16);
    EXPECT_EQ(a.NumOfAreas, 0);
}

TEST(AreaRule, NightTurnsABlackFirstBorderWhite)
{
    struct
    {
        UCHAR code;
        PL_DISPLAYMODE mode;
        // A border of colour 0 becomes 15 at night, while code 130 keeps its 13.
        WL_COLOR want;
    } cases[] = {{50, PL_DISPMODE_NIGHT, 15}, {50, PL_DISPMODE_DAY, 0}, {130, PL_DISPMODE_NIGHT, 13}};
    for (auto& c : cases)
    {
        AREA_LAYER_DATA a;
        pl_AreaDefaults(c.code, &a);
        pl_FinishAreaData(&a, c.mode);
        EXPECT_EQ(a.BorderData[0].LineColor, c.want) << (int)c.code;
        EXPECT_EQ(a.DrawStyle, PL_AREA_BORDER_ONLY);
    }
}

TEST(AreaRule, SeabedAreasFollowTheTwoSwitches)
{
    struct
    {
        bool present;
        UCHAR v;
        // Values 1 and 4 follow the nature switch: 1 vanishes without it although creek is on, and
        // 4 is filled with creek off. Values 6 and 98 follow the creek switch in the same way.
        // Value 3 has no fill and leaves a border while both are on. Without the attribute the
        // border is drawn even with both switches off.
        BOOL creek, nature;
        SINT style;
        // The middle of three stacked fills, the one that changes with the value; it is read only
        // for the filled rows.
        WL_COLOR second;
    } cases[] = {
        {true, 1, TRUE, TRUE, PL_AREA_FILL_ONLY, 10},
        {true, 1, TRUE, FALSE, PL_AREA_NOTHING, 0},
        {true, 4, FALSE, TRUE, PL_AREA_FILL_ONLY, 11},
        {true, 9, TRUE, TRUE, PL_AREA_FILL_ONLY, PL_DIRECT_COLOUR(0x8400)},
        {true, 6, TRUE, FALSE, PL_AREA_FILL_ONLY, 9},
        {true, 98, FALSE, TRUE, PL_AREA_NOTHING, 0},
        {true, 3, TRUE, TRUE, PL_AREA_BORDER_ONLY, 0},
        {true, 3, FALSE, FALSE, PL_AREA_NOTHING, 0},
        {false, 0, FALSE, FALSE, PL_AREA_BORDER_ONLY, 0},
    };
    for (auto& c : cases)
    {
        AREA_LAYER_DATA a;
        pl_AreaDefaults(86, &a);
        pl_SeabedAreaRule(&a, c.present, c.v, c.creek, c.nature);
        pl_FinishAreaData(&a, PL_DISPMODE_DAY);
        EXPECT_EQ(a.DrawStyle, c.style) << (int)c.v << " " << c.creek << c.nature;
        if (c.style == PL_AREA_FILL_ONLY)
        {
            EXPECT_EQ(Fills(a), (std::vector<FILLV>{{11, 1, 9}, {c.second, 1, 10}, {15, 1, 11}}));
        }
    }
}

TEST(AreaRule, LandRegionsAndVegetation)
{
    AREA_LAYER_DATA a;
    const UCHAR pair[] = {12, 2};
    pl_AreaDefaults(62, &a);
    pl_LandRegionRule(&a, pair, 2, -1);
    EXPECT_EQ(Fills(a).size(), 3u);
    EXPECT_EQ(Fills(a)[0], (FILLV{PL_DIRECT_COLOUR(0x07FF), 1, 99}));
    const UCHAR nine[] = {9};
    // For value 9 the fills depend on a vegetation value, passed as the last argument; the calls
    // for other values pass -1. 75 puts a pattern in the third fill, while 3 leaves just the plain
    // land fill {3, 1, 99}.
    EXPECT_TRUE(pl_LandRegionNeedsVegetation(nine, 1));
    pl_AreaDefaults(62, &a);
    pl_LandRegionRule(&a, nine, 1, 75);
    EXPECT_EQ(Fills(a)[2], (FILLV{PL_DIRECT_COLOUR(0xAD02), 5, 25}));
    pl_AreaDefaults(62, &a);
    pl_LandRegionRule(&a, nine, 1, 3);
    EXPECT_EQ(Fills(a), (std::vector<FILLV>{{3, 1, 99}}));
    const UCHAR eleven[] = {11};
    pl_AreaDefaults(62, &a);
    // Value 11 takes the land fill away, so the finish step settles on a border alone.
    pl_LandRegionRule(&a, eleven, 1, -1);
    pl_FinishAreaData(&a, PL_DISPMODE_DAY);
    EXPECT_EQ(a.DrawStyle, PL_AREA_BORDER_ONLY);
    EXPECT_EQ(a.BorderData[0].PixelSize, 5);

    const UCHAR veg[] = {20, 4};
    pl_AreaDefaults(166, &a);
    pl_VegetationRule(&a, veg, 2);
    EXPECT_EQ(Fills(a)[1], (FILLV{PL_DIRECT_COLOUR(0x4E80), 5, 26}));
    // Two values above gave a pattern as second fill; these three leave one plain fill and no
    // pattern.
    const UCHAR three[] = {1, 2, 4};
    pl_AreaDefaults(166, &a);
    pl_VegetationRule(&a, three, 3);
    EXPECT_EQ(Fills(a), (std::vector<FILLV>{{PL_DIRECT_COLOUR(0x9F20), 1, 99}}));
}

namespace
{
LINE_DRAW_INFO Info(UCHAR contour, PL_DEPTHUNIT unit, PL_DISPLAYMODE mode = PL_DISPMODE_DAY)
{
    return {37, AP_NONE, contour, unit, mode};
}
} // namespace

TEST(LineRule, DepthContoursAgainstTheContourLimit)
{
    struct
    {
        bool read;
        double valdco;
        // A contour on the limit is drawn, one above it is not. The limit is cut to whole chart
        // units and the contour is rounded: 30 ft is 9.14 m and becomes 9, so 9.4 is drawn and
        // 9.5, which rounds to 10, is not. 255 means no limit, so even NaN is drawn there, but an
        // unread value is not.
        UCHAR limit;
        PL_DEPTHUNIT unit;
        bool drawn;
    } cases[] = {
        {true, 10, 10, PL_METERS, true},
        {true, 10, 9, PL_METERS, false},
        {true, 10, 255, PL_METERS, true},
        {false, 10, 255, PL_METERS, false},
        {true, 9.4, 30, PL_FEET, true},
        {true, 9.5, 30, PL_FEET, false},
        {true, 1e300, 10, PL_METERS, false},
        {true, std::nan(""), 10, PL_METERS, false},
        {true, std::nan(""), 255, PL_METERS, true},
    };
    for (auto& c : cases)
    {
        LINE_LAYER_DATA l;
        const LINE_DRAW_INFO info = Info(c.limit, c.unit);
        ASSERT_EQ(pl_DepthContourRule(c.read, c.valdco, PL_CHART_UNIT_METRES, &info, &l), PL_SUCCESS);
        EXPECT_EQ(l.NumOfLines, c.drawn ? 1 : 0) << c.valdco << " " << (int)c.limit;
        if (c.drawn)
        {
            EXPECT_EQ(l.LineData[0].LineColor, 8u);
        }
    }
    LINE_LAYER_DATA l;
    const LINE_DRAW_INFO night = Info(255, PL_METERS, PL_DISPMODE_NIGHT);
    pl_DepthContourRule(true, 5, PL_CHART_UNIT_METRES, &night, &l);
    EXPECT_EQ(l.LineData[0].LineColor, 15u);
    const LINE_DRAW_INFO info = Info(10, PL_METERS);
    EXPECT_EQ(pl_DepthContourRule(true, 5, 9, &info, &l), PL_ERR_DEPTH_UNIT);
}

TEST(LineRule, RoadsRiversTracksAndNightCoastline)
{
    LINE_LAYER_DATA l;
    // The wide stroke is listed first, so a narrower one drawn over it leaves (4 - 2) / 2 = 1
    // pixel of colour 4 on either side. With 10 in place of 9, or without a category, there is a
    // single stroke.
    pl_RoadRule(true, 1, 9, &l);
    ASSERT_EQ(l.NumOfLines, 2);
    EXPECT_EQ(l.LineData[0].LineColor, 4u);
    EXPECT_EQ(l.LineData[0].PixelSize, 4);
    EXPECT_EQ(l.LineData[1].LineColor, 15u);
    EXPECT_EQ(l.LineData[1].PixelSize, 2);
    pl_RoadRule(true, 1, 10, &l);
    ASSERT_EQ(l.NumOfLines, 1);
    EXPECT_EQ(l.LineData[0].LineColor, 4u);
    EXPECT_EQ(l.LineData[0].PixelSize, 2);
    pl_RoadRule(false, 0, 3, &l);
    EXPECT_EQ(l.NumOfLines, 1);

    pl_RiverRule(false, &l);
    EXPECT_EQ(l.NumOfLines, 0);
    pl_RiverRule(true, &l);
    ASSERT_EQ(l.NumOfLines, 1);
    EXPECT_EQ(l.LineData[0].LineColor, 12u);
    EXPECT_EQ(l.LineData[0].LineType, 4);

    pl_RecommendedTrackRule(true, 1, PL_DISPMODE_DAY, &l);
    EXPECT_EQ(l.LineData[0].LineType, 0);
    pl_RecommendedTrackRule(false, 0, PL_DISPMODE_NIGHT, &l);
    EXPECT_EQ(l.LineData[0].LineType, 1);
    EXPECT_EQ(l.LineData[0].LineColor, 15u);

    pl_LineDefaults(61, PL_DISPMODE_NIGHT, &l);
    EXPECT_EQ(l.LineData[0].LineColor, 15u);
    pl_LineDefaults(61, PL_DISPMODE_DAY, &l);
    EXPECT_EQ(l.LineData[0].LineColor, 0u);
    // l still holds the coastline from the call before, so this shows that a layer without a line
    // resets the count.
    pl_LineDefaults(141, PL_DISPMODE_DAY, &l);
    EXPECT_EQ(l.NumOfLines, 0);
}

TEST(PointRule, WrecksAndRocksBySizeRule)
{
    struct
    {
        bool wreck;
        UCHAR v;
        PL_DISPLAYMODE mode;
        PL_TOGGLE oldEyes;
        // Ranges up to 0.5 select the larger symbol and old eyes goes one size up, so the same
        // wreck moves through slots 56, 58 and 61. Cells belong to their slot: that wreck is cell
        // 11 in slot 56 but 12 in slot 58.
        double range;
        int slot, cell;
    } cases[] = {
        {true, 2, PL_DISPMODE_NIGHT, PL_TOGGLE_OFF, 0.4, 58, 12},
        {true, 2, PL_DISPMODE_NIGHT, PL_TOGGLE_OFF, 0.6, 56, 11},
        {true, 2, PL_DISPMODE_NIGHT, PL_TOGGLE_ON, 0.6, 58, 12},
        {true, 2, PL_DISPMODE_NIGHT, PL_TOGGLE_ON, 0.4, 61, 12},
        {true, 5, PL_DISPMODE_DAY, PL_TOGGLE_OFF, 2, 56, 7},
        {true, 9, PL_DISPMODE_DAY, PL_TOGGLE_OFF, 0.5, 58, 6},
        {false, 5, PL_DISPMODE_NIGHT, PL_TOGGLE_OFF, 1, 56, 10},
        {false, 3, PL_DISPMODE_DAY, PL_TOGGLE_OFF, 0.2, 58, 3},
        {false, 7, PL_DISPMODE_DAY, PL_TOGGLE_OFF, 3, 56, 1},
    };
    for (auto& c : cases)
    {
        const PL_SYMBOL s = c.wreck ? pl_WreckSymbol(true, c.v, c.mode, c.oldEyes, c.range)
                                    : pl_RockSymbol(true, c.v, c.mode, c.oldEyes, c.range);
        EXPECT_EQ(s.type, c.slot) << (int)c.v << " " << c.range;
        EXPECT_EQ(s.cell, c.cell) << (int)c.v << " " << c.range;
    }
}

TEST(PointRule, CallingInPointsPortServicesAndSeabedLetters)
{
    // The results fit steps of 22.5 degrees. Type 3 counts from cell 1: 22.5 is step 1 and gives
    // 2, 359 is step 15 and gives 16. Type 4 counts from 17 with eight cells, so opposite bearings
    // share one: 190 is step 8 and wraps to 17, 179 is step 7 and gives 24.
    EXPECT_EQ(pl_CallingInCell(true, 3, true, 22.5), 2);
    EXPECT_EQ(pl_CallingInCell(true, 3, true, 359), 16);
    EXPECT_EQ(pl_CallingInCell(true, 4, true, 190), 17);
    EXPECT_EQ(pl_CallingInCell(true, 4, true, 179), 24);
    // A bearing must be at least 0 and less than 360, or there is no symbol; a missing bearing
    // falls back to cell 1.
    EXPECT_EQ(pl_CallingInCell(true, 3, true, -5), PL_NO_SYMBOL);
    EXPECT_EQ(pl_CallingInCell(true, 3, true, 360), PL_NO_SYMBOL);
    EXPECT_EQ(pl_CallingInCell(true, 3, false, 0), 1);
    EXPECT_EQ(pl_CallingInCell(true, 1, true, 90), 0);

    EXPECT_EQ(pl_PortServiceCell(4), 27);
    EXPECT_EQ(pl_PortServiceCell(1), 14);
    EXPECT_EQ(pl_PortServiceCell(53), 8);
    EXPECT_EQ(pl_PortServiceCell(54), PL_NO_SYMBOL);
    EXPECT_EQ(pl_PortServiceCell(0), PL_NO_SYMBOL);

    EXPECT_STREQ(pl_SeabedText(4), "S");
    EXPECT_STREQ(pl_SeabedText(18), "R");
    // A value without a letter gives a null pointer, so the result has to be tested before it is
    // printed.
    EXPECT_EQ(pl_SeabedText(10), nullptr);
    EXPECT_TRUE(pl_bLarge(PL_TOGGLE_OFF, 0.5));
    EXPECT_FALSE(pl_bLarge(PL_TOGGLE_OFF, 0.51));
}

TEST(ChartDetail, RulesByLayerCodeAndClass)
{
    struct
    {
        UCHAR code;
        PL_CLASS cls;
        PL_DETAIL_KIND kind;
        // Read the kind first: 0 is a real group for code 140 but has no meaning where the kind is
        // ALWAYS or NEVER. For RESTRN and VALSOU the number is the fallback, 13 or 20, which the
        // attribute can change to 14 or 1 as checked further down.
        int group;
    } cases[] = {
        {10, PL_CLS_ADMARE, PL_DETAIL_GROUP, 18},  {9, PL_CLS_OTHER, PL_DETAIL_GROUP, 20},
        {14, PL_CLS_ACHARE, PL_DETAIL_RESTRN, 13}, {13, PL_CLS_OTHER, PL_DETAIL_GROUP, 13},
        {137, PL_CLS_OTHER, PL_DETAIL_ALWAYS, 0},  {26, PL_CLS_CBLSUB, PL_DETAIL_GROUP, 20},
        {25, PL_CLS_OTHER, PL_DETAIL_GROUP, 6},    {34, PL_CLS_PYLONS, PL_DETAIL_GROUP, 6},
        {37, PL_CLS_DEPCNT, PL_DETAIL_VALDCO, 4},  {38, PL_CLS_OTHER, PL_DETAIL_ALWAYS, 0},
        {61, PL_CLS_COALNE, PL_DETAIL_GROUP, 5},   {113, PL_CLS_OTHER, PL_DETAIL_NEVER, 0},
        {140, PL_CLS_OTHER, PL_DETAIL_GROUP, 0},   {149, PL_CLS_FAIRWY, PL_DETAIL_GROUP, 3},
        {150, PL_CLS_RCRTCL, PL_DETAIL_GROUP, 10}, {148, PL_CLS_OTHER, PL_DETAIL_GROUP, 9},
        {174, PL_CLS_RIVERS, PL_DETAIL_GROUP, 2},  {176, PL_CLS_WRECKS, PL_DETAIL_VALSOU, 20},
        {106, PL_CLS_PONTON, PL_DETAIL_ALWAYS, 0}, {64, PL_CLS_OTHER, PL_DETAIL_GROUP, 20},
    };
    for (auto& c : cases)
    {
        const PL_DETAIL_RULE r = pl_ChartDetailRule(c.code, c.cls);
        EXPECT_EQ(r.kind, c.kind) << (int)c.code;
        EXPECT_EQ(r.group, c.group) << (int)c.code;
    }
    const UCHAR restrn[] = {7, 1};
    EXPECT_EQ(pl_DetailGroupOfRestrn(true, restrn, 2), 14);
    EXPECT_EQ(pl_DetailGroupOfRestrn(true, restrn, 1), 13);
    EXPECT_EQ(pl_DetailGroupOfRestrn(false, restrn, 2), 13);
    EXPECT_EQ(pl_DetailOfValdco(false, true, 0).kind, PL_DETAIL_NEVER);
    // Zero is the special contour: it belongs to group 4, while 5 is shown whatever the groups.
    EXPECT_EQ(pl_DetailOfValdco(true, true, 0).group, 4);
    EXPECT_EQ(pl_DetailOfValdco(true, true, 5).kind, PL_DETAIL_ALWAYS);
    // The limit 50 itself still gives group 1; 50.5 or a missing depth gives 20.
    EXPECT_EQ(pl_DetailGroupOfValsou(true, 50), 1);
    EXPECT_EQ(pl_DetailGroupOfValsou(true, 50.5), 20);
    EXPECT_EQ(pl_DetailGroupOfValsou(false, 1), 20);
}

TEST(PointRule, LayerRulesByPresentationAndClass)
{
    struct
    {
        // The initialisers already call the rules, so a row holds a result and no input; failures
        // are therefore reported by row index.
        PL_SYMBOL got;
        // PL_NO_SYMBOL can come with a valid slot, as in the second row, so the cell is what tells
        // whether to draw. The last three rows show the slot following size: range 0.3 gives 53,
        // range 3 gives 60, and 0.3 with old eyes on gives 52.
        int slot, cell;
    } cases[] = {
        {pl_ControlPointSymbol(PL_TOGGLE_INT, PL_CLS_CTRPNT, true, 2, PL_TOGGLE_OFF), 55, 31},
        {pl_ControlPointSymbol(PL_TOGGLE_INT, PL_CLS_CTRPNT, true, 5, PL_TOGGLE_OFF), 55, PL_NO_SYMBOL},
        {pl_ControlPointSymbol(PL_TOGGLE_US, PL_CLS_CTRPNT, false, 0, PL_TOGGLE_OFF), 55, PL_NO_SYMBOL},
        {pl_AirportSymbol(PL_TOGGLE_INT, PL_CLS_PYLONS, PL_TOGGLE_ON), 50, 17},
        {pl_FishingSymbol(PL_TOGGLE_US, PL_CLS_MARCUL, PL_TOGGLE_OFF), 55, 16},
        {pl_StationSymbol(PL_TOGGLE_INT, PL_CLS_SISTAW, PL_TOGGLE_OFF), 55, 38},
        {pl_StationSymbol(PL_TOGGLE_US, PL_CLS_CGUSTA, PL_TOGGLE_OFF), 55, 38},
        {pl_ShorelineSymbol(PL_CLS_SLCONS, true, 12, PL_TOGGLE_OFF), 55, 34},
        {pl_ShorelineSymbol(PL_CLS_SLCONS, true, 3, PL_TOGGLE_OFF), 55, PL_NO_SYMBOL},
        {pl_ObstructionSymbol(PL_DISPMODE_NIGHT, PL_TOGGLE_OFF, 0.4), 58, 9},
        {pl_ObstructionSymbol(PL_DISPMODE_DAY, PL_TOGGLE_OFF, 0.6), 56, 0},
        {pl_LandmarkSymbol(PL_TOGGLE_INT, PL_CLS_LNDMRK, 0, 1, 0, 0, PL_TOGGLE_OFF), 53, 152},
        {pl_LandmarkSymbol(PL_TOGGLE_INT, PL_CLS_LNDMRK, 30, 17, 0, 0, PL_TOGGLE_OFF), 55, 46},
        {pl_LandmarkSymbol(PL_TOGGLE_INT, PL_CLS_BUISGL, 35, 0, 0, 0, PL_TOGGLE_OFF), 55, 43},
        {pl_LandmarkSymbol(PL_TOGGLE_INT, PL_CLS_SILTNK, 0, 0, 0, 3, PL_TOGGLE_OFF), 55, 47},
        {pl_LandmarkSymbol(PL_TOGGLE_US, PL_CLS_BUISGL, 20, 0, 0, 0, PL_TOGGLE_OFF), 55, 21},
        {pl_PortSymbol(PL_TOGGLE_INT, PL_CLS_MORFAC, 7, 6, 4, PL_TOGGLE_OFF, 0.3), 53, 32},
        {pl_PortSymbol(PL_TOGGLE_INT, PL_CLS_MORFAC, 7, 2, 9, PL_TOGGLE_OFF, 3), 60, 134},
        {pl_PortSymbol(PL_TOGGLE_INT, PL_CLS_MORFAC, 7, 7, 8, PL_TOGGLE_ON, 0.3), 52, 139},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].got.type, cases[i].slot) << i;
        EXPECT_EQ(cases[i].got.cell, cases[i].cell) << i;
    }
    const char* text = "x";
    EXPECT_EQ(pl_SeabedPointSymbol(PL_CLS_SBDARE, true, 4, PL_TOGGLE_OFF, &text).cell, PL_NO_SYMBOL);
    EXPECT_STREQ(text, "S");
    // Value 10 has no letter and must overwrite the "S" with null, or the text of the previous
    // point would remain.
    pl_SeabedPointSymbol(PL_CLS_SBDARE, true, 10, PL_TOGGLE_OFF, &text);
    EXPECT_EQ(text, nullptr);
    pl_SeabedPointSymbol(PL_CLS_WEDKLP, false, 0, PL_TOGGLE_OFF, &text);
    EXPECT_STREQ(text, "Wd");
    const double rad = 3.14159265358979 / 180;
    // The second argument is in degrees, the third in radians, and the cell follows their
    // difference: 40 - 40 gives cell 0, 130 - 40 gives 4. The added 1e-9 leaves both differences
    // just under the round figure, and the cells must not change for it.
    EXPECT_EQ(pl_PhotoCell(true, 40, 40 * rad + 1e-9), 0);
    EXPECT_EQ(pl_PhotoCell(true, 130, 40 * rad + 1e-9), 4);
    EXPECT_EQ(pl_PhotoCell(false, 130, 0), 0);
    EXPECT_EQ(pl_PhotoCell(true, std::nan(""), 0), 0);
}

TEST(PointRule, AnnotationsSymbolTextAndPlacement)
{
    EXPECT_EQ(pl_AnnotationSymbol(PL_CLS_annota, 208, 1, PL_TOGGLE_OFF).cell, 40);
    EXPECT_EQ(pl_AnnotationSymbol(PL_CLS_annota, 208, 4, PL_TOGGLE_OFF).cell, PL_NO_SYMBOL);
    EXPECT_EQ(pl_AnnotationSymbol(PL_CLS_annota, 207, 1, PL_TOGGLE_OFF).cell, PL_NO_SYMBOL);
    EXPECT_EQ(pl_AnnotationSymbol(PL_CLS_OTHER, 0, 0, PL_TOGGLE_ON).type, 50);
    // Without OBJNAM there is no text id, so no text: the resource table is not consulted.
    char text[8] = "stale";
    EXPECT_EQ(pl_ResourceText(false, 0, nullptr, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(pl_ResourceText(true, 42, nullptr, text, sizeof text), 0);
    EXPECT_EQ(pl_AnnotationTextColour(10, PL_DISPMODE_NIGHT), 15u);
    EXPECT_EQ(pl_AnnotationTextColour(40, PL_DISPMODE_DAY), 15u);
    EXPECT_EQ(pl_AnnotationTextColour(6, PL_DISPMODE_NIGHT), 0u);
    struct
    {
        int j;
        SINT x, y;
    } cases[] = {{0, 100, 89}, {4, 85, 94}, {8, 70, 100}, {10, 85, 98}, {12, 100, 100}};
    for (auto& c : cases)
    {
        SINT x = 100, y = 100;
        // Moves the position in place. Five characters of width 6 make 30 pixels: j 8 takes all 30
        // from x, j 4 and 10 take half, and j 0 and 12 take none. In y, j 0 takes off the 11 and j
        // 10 the 2.
        pl_JustifyText(c.j, 5, 6, 11, 2, &x, &y);
        EXPECT_EQ(x, c.x) << c.j;
        EXPECT_EQ(y, c.y) << c.j;
    }
}
