// Lights and navigational aids: group records, the size rule, symbol choices and sectors.
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "zuriderev/kit_surface.h"
#include "zuriderev/pl_priv.h"
#include "zuriderev/pltk.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Checks which bitmap stands for a buoy, beacon, light or wreck, and how light sectors are
// painted. A symbol is a slot (the bitmap table) and a cell in it, chosen from class, colours,
// shape, presentation, the old-eyes toggle and the view range. Helpers build single records from a
// cleared group; tests pass them straight to the choosers or add them to a group, which has to be
// cleared before its first add. The later tests read the same choice as a packed word with a hot
// spot, and the sector test looks at pixels on a drawn surface.
#define CHART_PALETTE(name, count, ...) const UINT16 name[count] = {__VA_ARGS__};
#include "chart/chart_palettes.def"
#undef CHART_PALETTE

// Copies the first entry of a freshly cleared group, so a field not set here keeps its cleared
// value; 255 stands for an attribute that is not given. The colour loop uses iNoInList as the
// write index, so it has to start at 0 and ends as the count. Colour order is kept, because
// patterns are matched in order.
NAVAID_DATA Aid(std::initializer_list<ULONG> colours, ULONG boyshp = 255, ULONG bcnshp = 255,
                ULONG catcam = 255)
{
    NAVAID_GROUPDATA g;
    pl_ClearNavaidGroupData(&g);
    NAVAID_DATA a = g.sNavaidData[0];
    for (ULONG c : colours)
        a.ulColour[a.iNoInList++] = c;
    a.ulBoyshp = boyshp;
    a.ulBcnshp = bcnshp;
    a.ulCatcam = catcam;
    return a;
}

// Same approach for a light, with a single colour in the first place of the list. The sector is
// not part of this record; it is handed over separately when the light is added to a group.
LIGHT_DATA Light(ULONG colour, ULONG litvis = 255, double valnmr = 0)
{
    LIGHT_GROUPDATA g;
    pl_ClearLightGroupData(&g);
    LIGHT_DATA l = g.sLightData[0];
    l.ulColour[0] = colour;
    l.ulLitvis[0] = litvis;
    l.fValnmr = valnmr;
    return l;
}
} // namespace

TEST(Navaids, RedLateralCanBuoyAndItsLightBySizeRule)
{
    // The buoy has to be in the group before pl_LightStandsOnAid can answer true. The light is
    // then looked up under a buoy class, which selects the on-aid flare; the free-standing lights
    // further down pass PL_CLS_OTHER. Both symbols change table between range 0.25 and 2, and the
    // cell number changes with it.
    NAVAID_GROUPDATA aids;
    pl_ClearNavaidGroupData(&aids);
    const NAVAID_DATA buoy = Aid({3}, 2);
    ASSERT_EQ(pl_AddNavaidToGroup(&aids, PL_CLS_BOYLAT, &buoy), PL_SUCCESS);
    ASSERT_TRUE(pl_LightStandsOnAid(&aids, PL_TOGGLE_INT));
    const LIGHT_DATA red = Light(3);
    struct
    {
        double range;
        int buoySlot, buoyCell, lightSlot, lightCell;
    } cases[] = {{0.25, 53, 38, 57, 2}, {2, 60, 34, 64, 1}};
    for (auto& c : cases)
    {
        const PL_SYMBOL b = pl_NavaidSymbol(PL_CLS_BOYLAT, &buoy, PL_TOGGLE_INT, PL_TOGGLE_OFF, c.range);
        EXPECT_EQ(b.type, c.buoySlot);
        EXPECT_EQ(b.cell, c.buoyCell);
        const PL_SYMBOL l = pl_LightSymbol(PL_CLS_BOYSPP, &red, PL_TOGGLE_INT, PL_TOGGLE_OFF, c.range);
        EXPECT_EQ(l.type, c.lightSlot);
        EXPECT_EQ(l.cell, c.lightCell);
    }
}

TEST(Navaids, SizeRuleTakesTheOldEyesTableOnlyWhenBothHold)
{
    // Slots 52 and 53 number this buoy alike, slot 60 differently (62 against 58), so a cell means
    // nothing without its slot. At 0.7 with old eyes on the choice is slot 53, the table the red
    // can buoy above gets at 0.25 with old eyes off.
    const NAVAID_DATA buoy = Aid({4}, 1); // green conical, cell 62
    struct
    {
        PL_TOGGLE oldEyes;
        double range;
        int slot, cell;
    } cases[] = {{PL_TOGGLE_ON, 0.3, 52, 62}, {PL_TOGGLE_ON, 0.7, 53, 62}, {PL_TOGGLE_OFF, 0.7, 60, 58}};
    for (auto& c : cases)
    {
        const PL_SYMBOL s = pl_NavaidSymbol(PL_CLS_BOYLAT, &buoy, PL_TOGGLE_INT, c.oldEyes, c.range);
        EXPECT_EQ(s.type, c.slot) << c.range;
        EXPECT_EQ(s.cell, c.cell) << c.range;
    }
}

TEST(Navaids, BuoyAndBeaconCells)
{
    // The colour list is matched whole and in order: 2, 3, 2 on an isolated danger buoy gives cell
    // 107, while 2, 3 alone falls to 90. Where no category is given, as in the 6, 2, 6 row, the
    // pattern alone decides.
    struct
    {
        PL_CLASS cls;
        NAVAID_DATA aid;
        PL_PRESENTATION p;
        int cell;
    } cases[] = {
        {PL_CLS_BOYCAR, Aid({2, 6}, 2, 255, 1), PL_TOGGLE_INT, 46}, // north in the can block
        {PL_CLS_BOYCAR, Aid({6, 2, 6}, 6), PL_TOGGLE_INT, 89},      // pattern alone: pillar west
        {PL_CLS_BOYCAR, Aid({}, 7), PL_TOGGLE_INT, 128},            // super-buoy base
        {PL_CLS_BOYISD, Aid({2, 3, 2}, 3), PL_TOGGLE_INT, 107},     // spherical isolated danger
        {PL_CLS_BOYISD, Aid({2, 3}, 3), PL_TOGGLE_INT, 90},
        {PL_CLS_BOYSAW, Aid({3, 1}, 4), PL_TOGGLE_INT, 91},
        {PL_CLS_BOYSPP, Aid({6}, 8), PL_TOGGLE_INT, 114}, // ice buoy: spar block
        {PL_CLS_BOYSPP, Aid({6, 2}, 2), PL_TOGGLE_INT, 111},
        {PL_CLS_BOYINB, Aid({4}, 6), PL_TOGGLE_INT, 32},  // barrel installation green
        {PL_CLS_BOYINB, Aid({7}, 1), PL_TOGGLE_INT, 140}, // super-buoy block grey
        {PL_CLS_BCNLAT, Aid({3, 4, 3}), PL_TOGGLE_INT, 7},
        {PL_CLS_BCNCAR, Aid({6, 2}), PL_TOGGLE_INT, 10},
        {PL_CLS_BCNCAR, Aid({6, 2}, 255, 5, 1), PL_TOGGLE_INT, 4}, // category disagrees
        {PL_CLS_BCNSPP, Aid({}, 255, 1), PL_TOGGLE_INT, 18},       // stake
        {PL_CLS_BCNLAT, Aid({3}), PL_TOGGLE_US, 1},
        {PL_CLS_BOYLAT, Aid({4, 3, 4}), PL_TOGGLE_US, 146},
        {PL_CLS_OTHER, Aid({}), PL_TOGGLE_US, 17},
    };
    // Range and old eyes stay fixed for the whole table, so a difference in cell comes from class,
    // attributes or presentation. The slot is not checked here.
    for (auto& c : cases)
        EXPECT_EQ(pl_NavaidSymbol(c.cls, &c.aid, c.p, PL_TOGGLE_OFF, 0.25).cell, c.cell)
            << c.cls << " " << c.cell;
    // The helper has no parameter for ulMarsys, so it is set afterwards.
    NAVAID_DATA bcn = Aid({3});
    bcn.ulMarsys = 2;
    EXPECT_EQ(pl_NavaidSymbol(PL_CLS_BCNLAT, &bcn, PL_TOGGLE_US, PL_TOGGLE_OFF, 3).cell, 21);
    // A topmark is chosen by ulTopshp under its own class, yet comes from slot 60, the same table
    // as the buoys at the larger ranges.
    NAVAID_DATA top = Aid({3});
    top.ulTopshp = 1;
    const PL_SYMBOL t = pl_NavaidSymbol(PL_CLS_TOPMAR, &top, PL_TOGGLE_INT, PL_TOGGLE_OFF, 3);
    EXPECT_EQ(t.type, 60);
    EXPECT_EQ(t.cell, 153);
}

// Slot 63 holds six cells: the large old-eyes flares and the free-standing sector light land
// on cells 0 to 4 of it, never beyond.
TEST(Navaids, OldEyesNewLightsStayInsideSlot63)
{
    for (ULONG colour : {1u, 3u, 4u, 6u, 9u})
        for (double valnmr : {5.0, 20.0})
        {
            const LIGHT_DATA l = Light(colour, 255, valnmr);
            const PL_SYMBOL s = pl_LightSymbol(PL_CLS_OTHER, &l, PL_TOGGLE_INT, PL_TOGGLE_ON, 0.4);
            EXPECT_EQ(s.type, 63);
            EXPECT_LT(s.cell, 6) << colour;
        }
    const PL_SYMBOL sector = pl_SectorLightSymbol(false, PL_TOGGLE_INT, PL_TOGGLE_ON, 0.4);
    EXPECT_EQ(sector.type, 63);
    EXPECT_EQ(sector.cell, 0);
    EXPECT_EQ(pl_SectorLightSymbol(false, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.4).cell, 12);
    EXPECT_EQ(pl_SectorLightSymbol(false, PL_TOGGLE_INT, PL_TOGGLE_OFF, 4).cell, 4);
    // The same light as colour 3 with 5.0 in the loop, now with old eyes off. It moves to slot 64
    // and cell 18, a number that would lie outside the six cells of slot 63, so cells cannot be
    // carried over between the two tables.
    const LIGHT_DATA red = Light(3, 255, 5);
    const PL_SYMBOL flare = pl_LightSymbol(PL_CLS_OTHER, &red, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.4);
    EXPECT_EQ(flare.type, 64);
    EXPECT_EQ(flare.cell, 18);
}

TEST(Navaids, TheThirtyFirstAidOrLightIsRefused)
{
    NAVAID_GROUPDATA aids;
    LIGHT_GROUPDATA lights;
    pl_ClearNavaidGroupData(&aids);
    pl_ClearLightGroupData(&lights);
    const NAVAID_DATA a = Aid({3}, 2);
    const LIGHT_DATA l = Light(1);
    const SECTOR_DATA s{PL_SECTOR_NONE, PL_SECTOR_NONE, FALSE};
    for (int i = 0; i < PL_GROUP_ENTRIES; ++i)
    {
        ASSERT_EQ(pl_AddNavaidToGroup(&aids, PL_CLS_BOYLAT, &a), PL_SUCCESS);
        ASSERT_EQ(pl_AddLightToGroup(&lights, &l, &s), PL_SUCCESS);
    }
    // iIndex is the index of the last entry, not a count: 30 entries leave it at 29, and a refused
    // add must not move it.
    EXPECT_EQ(pl_AddNavaidToGroup(&aids, PL_CLS_BOYLAT, &a), 0x8122u);
    EXPECT_EQ(pl_AddLightToGroup(&lights, &l, &s), 0x8122u);
    EXPECT_EQ(aids.iIndex, 29);
    EXPECT_EQ(lights.iIndex, 29);
}

namespace
{
// Whether a pixel of kit colour k lies within 2 pixels of (x, y).
bool Near(const KitSurface& s, double x, double y, UINT16 colour)
{
    // The 5 by 5 window absorbs rounding in the drawn arcs. A false result is therefore strong:
    // none of the 25 pixels has the colour.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (s.at((SINT)std::lround(x) + dx, (SINT)std::lround(y) + dy) == colour) return true;
    return false;
}

UINT16 s_aTable[256];
} // namespace

TEST(Navaids, SectorsWithArcsLimitLinesAndTheInnerRadius)
{
    KitSurface s(300, 300);
    // Fills entries 148 to 195. The palette pointer is moved by the same 148, so drawing colour 11
    // is s_aTable[159]; the expected colours below add the same offset.
    for (int i = 0; i < 48; ++i)
        s_aTable[148 + i] = acCartographyPaletteWhiteBackground[i];
    gr_SetColorPalette(s_aTable + 148);
    gr_SetColor(&s.gc, 14);
    gr_DrawRectangle(&s.gc, 0, 0, 300, 300);
    LIGHT_GROUPDATA g;
    pl_ClearLightGroupData(&g);
    const LIGHT_DATA white = Light(1), red = Light(3), green = Light(4), obscured = Light(1, 7);
    // Sector 3 lies inside sector 1, which forces a second radius. Sector 4 has equal limits,
    // which stands for the full circle.
    const SECTOR_DATA s1{90, 180, TRUE}, s2{180, 270, TRUE}, s3{100, 120, TRUE}, s4{300, 300, TRUE};
    pl_AddLightToGroup(&g, &white, &s1);
    pl_AddLightToGroup(&g, &red, &s2);
    pl_AddLightToGroup(&g, &green, &s3);
    pl_AddLightToGroup(&g, &obscured, &s4);
    ASSERT_EQ(pl_DrawLightSectors(&s.gc, 150, 150, 0, &g), PL_SUCCESS);
    // Limits are bearings from the sea towards the light, so an arc lies on the opposite side.
    // With y growing upwards the drawing angle is 270 minus the bearing: the middle of 180 to 270
    // is 225 and lands at 45 degrees, the middle of 100 to 120 at 160.
    const double d = 3.14159265358979 / 180;
    const UINT16 yellow = s_aTable[148 + 11], redC = s_aTable[148 + 9], greenC = s_aTable[148 + 10],
                 grey = s_aTable[148 + 8];
    // Seen from the west (bearings 090-180) the white sector lies left and up of the light.
    EXPECT_TRUE(Near(s, 150 + 60 * std::cos(135 * d), 150 + 60 * std::sin(135 * d), yellow));
    EXPECT_TRUE(Near(s, 150 + 60 * std::cos(45 * d), 150 + 60 * std::sin(45 * d), redC));
    // The white arc already takes radius 60 at this angle, so the overlapping green one has to
    // move out to 90.
    EXPECT_FALSE(Near(s, 150 + 60 * std::cos(160 * d), 150 + 60 * std::sin(160 * d), greenC));
    EXPECT_TRUE(Near(s, 150 + 90 * std::cos(160 * d), 150 + 90 * std::sin(160 * d), greenC));
    // Angle 270 is 60 degrees away from the limit of sector 4, so grey here shows that its circle
    // is closed, at the inner radius of 30.
    EXPECT_TRUE(Near(s, 150 + 30 * std::cos(270 * d), 150 + 30 * std::sin(270 * d), grey));
    // A limit line runs out to 145 pixels along each limit.
    EXPECT_TRUE(Near(s, 150 + 100, 150, grey));
    // The two windows together span y 248 to 254, so a gap of up to six pixels in the line does
    // not fail the check.
    EXPECT_TRUE(Near(s, 150, 150 + 100, grey) || Near(s, 150, 150 + 102, grey));
    // Drawing must hand the context back with the standard pen and the pattern off, or whatever is
    // drawn next would inherit them.
    EXPECT_EQ(s.gc.DrTool, STD_PEN);
    EXPECT_FALSE(s.gc.ptrnattrib.status);
    std::vector<COLOR> px(300 * 300);
    // Row 0 of the surface is the bottom one, while the picture is written from the top, so rows
    // are flipped: y 299 goes to row 0.
    for (SINT y = 0; y < 300; ++y)
        for (SINT x = 0; x < 300; ++x)
            px[(size_t)(299 - y) * 300 + x] = s.at(x, y);
    EXPECT_TRUE(
        G_PNG_bWriteRgb565((TestOutputDir() + "/light_sectors.png").c_str(), px.data(), 300, 300, 300));
}

// The aid and light choices as packed words with their hot spots: a map without a view range
// gives no symbol unless the light's range is fixed; a light's sector gives the fixed sector
// symbol; an index outside the group none.
TEST(Navaids, GroupChoicesAsPackedWords)
{
    MAPCONTEXT2 none;
    ch2_ClearMapHeader(&none);
    NAVAID_GROUPDATA aids;
    LIGHT_GROUPDATA lights;
    pl_ClearNavaidGroupData(&aids);
    pl_ClearLightGroupData(&lights);
    const NAVAID_DATA buoy = Aid({3}, 2);
    const LIGHT_DATA red = Light(3);
    ASSERT_EQ(pl_AddNavaidToGroup(&aids, PL_CLS_BOYLAT, &buoy), PL_SUCCESS);
    const SECTOR_DATA plain{PL_SECTOR_NONE, PL_SECTOR_NONE, FALSE}, sector{90, 180, TRUE};
    ASSERT_EQ(pl_AddLightToGroup(&lights, &red, &plain), PL_SUCCESS);
    ASSERT_EQ(pl_AddLightToGroup(&lights, &red, &sector), PL_SUCCESS);
    // Starting at -1 makes the later 0 meaningful: the hot spot is written even when there is no
    // symbol.
    PIXELPOS hot{-1, -1};
    EXPECT_EQ(pl_ProcessNavaidBitmaps(&none, PL_CLS_BOYLAT, &buoy, &hot, PL_TOGGLE_INT, PL_TOGGLE_OFF) >> 8 &
                  0xFF,
              PL_NO_SYMBOL);
    EXPECT_EQ(hot.px, 0);
    // Range 1.5: the small on-aid red flare, slot 64 cell 1, zoom 1 and 1.
    const U32 packed =
        pl_ProcessLightBitmaps(&none, PL_CLS_BOYSPP, &red, &hot, PL_TOGGLE_INT, PL_TOGGLE_OFF, 1);
    // Slot in the low byte, cell in the next, then the two zooms: 0x01010140. The hot spot must be
    // the pivot of that very cell, or the flare would sit beside its position.
    EXPECT_EQ(packed, 64u | 1u << 8 | 1u << 16 | 1u << 24);
    EXPECT_EQ(hot.px, plt_pFindBitmapSlot(64)->pivots[1].px);
    EXPECT_EQ(hot.py, plt_pFindBitmapSlot(64)->pivots[1].py);
    struct
    {
        SINT index;
        int slot, cell;
    } const cases[] = {{0, 64, 1}, {1, 55, 53}, {2, 53, PL_NO_SYMBOL}, {-1, 53, PL_NO_SYMBOL}};
    // The status is PL_SUCCESS even for the indexes 2 and -1, so a caller has to look at ndx for
    // PL_NO_SYMBOL. b starts zeroed, which shows that slot 53 is written by the call.
    for (const auto& k : cases)
    {
        bitmapinfo_str b{};
        EXPECT_EQ(
            pl_DrawLightGroup(&none, &lights, &aids, k.index, &b, &hot, PL_TOGGLE_INT, PL_TOGGLE_OFF, 1),
            PL_SUCCESS);
        EXPECT_EQ(b.type, k.slot) << k.index;
        EXPECT_EQ(b.ndx, k.cell) << k.index;
    }
    // Index 0 is a valid aid, but this call has no argument to fix the range, so the empty map
    // still yields no symbol.
    bitmapinfo_str b{};
    EXPECT_EQ(pl_DrawNavaidGroup(&none, &aids, 0, &b, &hot, PL_TOGGLE_INT, PL_TOGGLE_OFF), PL_SUCCESS);
    EXPECT_EQ(b.ndx, PL_NO_SYMBOL);
}

// A small point of interest of a wreck sits on the fixed hot spot (10, 13); with large
// symbols on, on its table's own.
TEST(Navaids, WreckPointOfInterestHotSpot)
{
    MAPCONTEXT2 none;
    ch2_ClearMapHeader(&none);
    PIXELPOS hot;
    // The mask drops the zoom bytes and leaves slot and cell: 58 and 1 here, 61 and 1 with large
    // symbols.
    const U32 small =
        pl_ProcessWreckBitmaps(&none, PL_CLS_poiwrk, false, 0, &hot, PL_DISPMODE_DAY, PL_TOGGLE_OFF);
    EXPECT_EQ(small & 0xFFFF, 58u | 1u << 8);
    EXPECT_EQ(hot.px, 10);
    EXPECT_EQ(hot.py, 13);
    const U32 large =
        pl_ProcessWreckBitmaps(&none, PL_CLS_poiwrk, false, 0, &hot, PL_DISPMODE_DAY, PL_TOGGLE_ON);
    EXPECT_EQ(large & 0xFFFF, 61u | 1u << 8);
    EXPECT_EQ(hot.px, plt_pFindBitmapSlot(61)->pivots[1].px);
}
