// The presentation library's shared pieces: window record and switches, drawing helpers,
// depth conversion, rotation of vector data, spot soundings and the symbol slots.
#include "zuriderev/kit_surface.h"
#include "zuriderev/pl_defs.h"
#include "zuriderev/pltk.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace
{
// Tests the shared drawing pieces one by one: a call runs on a small in-memory surface or record,
// and its pixels, fields or numbers are compared with values worked out in the test. Window
// bundles a surface with the view records that the rotation and sounding calls read. Expected text
// pictures come from Printed, which uses plain font calls in place of the code under test. Fonts,
// chart switches and symbol slot tables belong to the process and not to a window, so tests
// register, install or restore them themselves.
FONT s_aFonts[6];
SINT(*const s_apfnFonts[6])
(FONT*) = {fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,       fnt_INIT_Zuriderev09x15,
           fnt_INIT_Zuriderev12x17_OldEy, fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};

void RegisterFonts(void)
{
    for (SINT i = 0; i < 6; ++i)
    {
        ASSERT_EQ(s_apfnFonts[i](&s_aFonts[i]), 0);
        ASSERT_EQ(gr_AddFont(&s_aFonts[i], i), GR_SUCCESS);
    }
}

// A window over a kit surface, view centre (100, 50) landing on pixel (60, 40).
struct Window : KitSurface
{
    // wi keeps the addresses of gc, rot and both points, so a copied Window would still point into
    // the one it came from.
    PLTK_WINDOWINFO wi;
    GP_ROTCONTEXT rot;
    POINT centreRel{100, 50}, centrePixel{60, 40};
    Window(SINT w = 120, SINT h = 80) : KitSurface(w, h)
    {
        gr_ResetRotationContext(&rot);
        pltr_InitWL(&wi, &gc, &rot, &centreRel, &centrePixel);
    }
};
} // namespace

TEST(PresentationWindow, InitClearsAllAndStoresTheViewRecords)
{
    PLTK_WINDOWINFO wi;
    // Filled with 0xA5 so that a field the init call skips stays non-zero and fails the FALSE and
    // nullptr checks below.
    std::memset(&wi, 0xA5, sizeof wi);
    GR_CONTEXT gc{};
    GP_ROTCONTEXT rot{};
    POINT a{}, b{};
    EXPECT_EQ(pltr_InitWL(&wi, &gc, &rot, &a, &b), PL_SUCCESS);
    for (BOOL on : wi.pltGroupOn)
        EXPECT_FALSE(on);
    EXPECT_EQ(plur_GetChartAreaGC(&wi), &gc);
    EXPECT_EQ(wi.plReOeData.pChRotContext, &rot);
    EXPECT_EQ(wi.plReOeData.pPolyFillDescr, nullptr);
    EXPECT_EQ(wi.ptrCenterRel, &a);
    EXPECT_EQ(wi.ptrCenterPixel, &b);
    EXPECT_EQ(wi.pCheckpointFunction, nullptr);
    EXPECT_EQ(wi.LayerCodeCallback, nullptr);
    EXPECT_EQ(pl_SetDryingLinesOn(&wi), &wi);
    EXPECT_TRUE(wi.pltGroupOn[4]);
}

TEST(PresentationWindow, Switches)
{
    EXPECT_TRUE(pl_AreCreekBedsOn());
    EXPECT_FALSE(pl_IsNatureOfSeabedOn());
    pl_CreekBedsOn(FALSE);
    pl_NatureOfSeabedOn(TRUE);
    EXPECT_FALSE(pl_AreCreekBedsOn());
    EXPECT_TRUE(pl_IsNatureOfSeabedOn());
    // The switches take no window and so outlive this test; the start values are put back for
    // whatever runs next.
    pl_CreekBedsOn(TRUE);
    pl_NatureOfSeabedOn(FALSE);
}

TEST(PresentationDepth, ConvertsByTheUnitTable)
{
    // The value is given in from and turned into chartUnit. Fractions are cut towards zero: -15 m
    // is -49.2 ft and gives -49, 3 m is 1.64 fathoms and gives 1. Ten fathoms give 59 ft and not
    // 60, which matches a step through whole metres: 18.288 becomes 18, and 18 m is 59.05 ft. A
    // refused unit must leave the value at 12.
    struct
    {
        SINT value;
        UCHAR chartUnit;
        PL_DEPTHUNIT from;
        ERRORCODE status;
        SINT want;
    } cases[] = {
        {-15, PL_CHART_UNIT_FEET, PL_METERS, PL_SUCCESS, -49},
        {10, PL_CHART_UNIT_FEET, PL_FATHOMS, PL_SUCCESS, 59},
        {3, PL_CHART_UNIT_METRES, PL_METERS, PL_SUCCESS, 3},
        {30, PL_CHART_UNIT_FEET, PL_FEET, PL_SUCCESS, 30},
        {3, PL_CHART_UNIT_FATHOMS, PL_METERS, PL_SUCCESS, 1},
        {10, PL_CHART_UNIT_METRES, PL_FEET, PL_SUCCESS, 3},
        {10, PL_CHART_UNIT_METRES, PL_FATHOMS, PL_SUCCESS, 18},
        {12, 5, PL_FEET, PL_ERR_DEPTH_UNIT, 12},
        {12, 0, PL_METERS, PL_ERR_DEPTH_UNIT, 12},
        {12, PL_CHART_UNIT_METRES, END_PL_DEPTHUNIT, PL_ERR_DEPTH_UNIT, 12},
        {12, PL_CHART_UNIT_METRES, BEGIN_PL_DEPTHUNIT, PL_ERR_DEPTH_UNIT, 12},
    };
    for (auto& c : cases)
    {
        SINT v = c.value;
        EXPECT_EQ(pl_ConvertDepthValue(&v, c.chartUnit, c.from), c.status)
            << c.value << " " << (int)c.chartUnit;
        EXPECT_EQ(v, c.want) << c.value << " " << (int)c.chartUnit << " " << c.from;
    }
}

TEST(PresentationHelpers, PatternIsOnOnlyForARealPatternChoice)
{
    // Index 99 means no pattern, with table 5 as with table 0, and so does the pair 0, 0. A single
    // zero does not: 0, 3 and 1, 0 both switch it on.
    struct
    {
        PTTRNTYPE table;
        PTTRNTABLENDX index;
        BOOL on;
    } cases[] = {{0, 0, FALSE}, {0, 3, TRUE}, {1, 0, TRUE}, {5, 99, FALSE}, {0, 99, FALSE}};
    KitSurface s(8, 8);
    for (auto& c : cases)
    {
        EXPECT_EQ(plu_PrepareWLForDrawing(&s.gc, GR_MODE_XOR, 1, 7, c.table, c.index), PL_SUCCESS);
        EXPECT_EQ(s.gc.ptrnattrib.status, c.on) << (int)c.table << " " << (int)c.index;
        EXPECT_EQ(s.gc.mode, GR_MODE_XOR);
    }
}

TEST(PresentationHelpers, WidthChoosesTheToolAndResetRestoresThePen)
{
    KitSurface s(8, 8);
    EXPECT_EQ(plu_PrepareWLForDrawing(&s.gc, 0, 3, PL_DIRECT_COLOUR(0x1234), 0, 0), PL_SUCCESS);
    EXPECT_EQ(s.gc.DrTool, BRUSH);
    EXPECT_EQ(s.gc.PixelSize, 3);
    EXPECT_EQ(gr_GetColor(&s.gc) & 0xFFFF, 0x1234u);
    EXPECT_EQ(plu_ResetWL(&s.gc), PL_SUCCESS);
    EXPECT_EQ(s.gc.DrTool, STD_PEN);
    EXPECT_EQ(s.gc.PixelSize, 1);
    EXPECT_FALSE(s.gc.ptrnattrib.status);
    // A width of 0 is the graphics library's error and is handed on.
    EXPECT_EQ(plu_PrepareWLForDrawing(&s.gc, 0, 0, 1, 0, 0), GR_ERR_PIXEL_SIZE);
    const LINE_DATA line{9, 0, 0, 0};
    EXPECT_EQ(plr_PrepareWLForDrawingLines(&line, &s.gc), GR_ERR_PIXEL_SIZE);
}

TEST(PresentationHelpers, LineBufferDrawsEachSegmentAndEndsThePattern)
{
    KitSurface s(16, 16);
    const LINE_DATA line{4, 0, 1, 0};
    ASSERT_EQ(plr_PrepareWLForDrawingLines(&line, &s.gc), PL_SUCCESS);
    // The first number counts the coordinates after it, not the points: 6 means (1, 1), (10, 1)
    // and (10, 8).
    const SINT buffer[] = {6, 1, 1, 10, 1, 10, 8};
    EXPECT_EQ(plur_DrawLineBuffer(&s.gc, buffer), PL_SUCCESS);
    // Each segment leaves out its end pixel: the first covers x 1 to 9, the corner (10, 1) belongs
    // to the second, and the last point (10, 8) stays blank.
    KIT_PIXELS want = KitRect(1, 1, 9, 1) + KitRect(10, 1, 10, 7);
    EXPECT_EQ(s.drawn(), want);

    KitSurface one(16, 16);
    // Switched on by hand: a single point has no segment to draw, yet the call must still end the
    // pattern.
    one.gc.ptrnattrib.status = TRUE;
    const SINT single[] = {2, 5, 5};
    EXPECT_EQ(plur_DrawLineBuffer(&one.gc, single), PL_SUCCESS);
    EXPECT_TRUE(one.drawn().empty());
    EXPECT_FALSE(one.gc.ptrnattrib.status);
}

TEST(PresentationRotation, PointsMoveAroundTheCentrePixel)
{
    Window w;
    // Ten to the right of the view centre, so 60 + 10 = 70 at normal scale and 60 + 2 * 10 = 80
    // for large symbols. At 90 degrees the offset (10, 0) becomes (0, 10), which gives (60, 50).
    const SINT p[2] = {110, 50};
    SINT out[2];
    EXPECT_EQ(plr_RotatePointOnChartArea(&w.wi, p, TRUE, FALSE, out), PL_SUCCESS);
    EXPECT_EQ(out[0], 70);
    EXPECT_EQ(out[1], 40);
    // Large symbols draw the chart at twice the scale around the centre.
    EXPECT_EQ(plr_RotatePointOnChartArea(&w.wi, p, TRUE, TRUE, out), PL_SUCCESS);
    EXPECT_EQ(out[0], 80);
    EXPECT_EQ(out[1], 40);
    gr_SetRotationAngle(&w.rot, 90);
    EXPECT_EQ(plr_RotatePointOnChartArea(&w.wi, p, TRUE, FALSE, out), PL_SUCCESS);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(plr_RotatePointOnChartArea(&w.wi, p, FALSE, FALSE, out), PL_SUCCESS);
    EXPECT_EQ(out[0], 70);
}

// Buffers and points are turned by one test: any angle that is not 0 turns both.
TEST(PresentationRotation, BuffersTurnWheneverPointsDo)
{
    // 0.9 would vanish if the angle were cut to whole degrees. At 100 pixels from the centre it
    // shifts y by about 1.6 pixels, enough for the comparison with 40 below.
    for (double degrees : {0.0, 0.9, -1.2, 90.0})
    {
        Window w;
        gr_SetRotationAngle(&w.rot, degrees);
        const SINT p[2] = {200, 50};
        SINT single[2];
        ASSERT_EQ(plr_RotatePointOnChartArea(&w.wi, p, TRUE, FALSE, single), PL_SUCCESS);
        // Turned in place. The second entry is the view centre, which must land on (60, 40) at
        // each angle; a wrong pivot would move it.
        PIXELPOS buffer[2] = {{200, 50}, {100, 50}};
        ASSERT_EQ(plr_RotateVectorialData(&w.wi, &w.rot, buffer, 2, TRUE, FALSE), PL_SUCCESS);
        EXPECT_EQ(buffer[0].px, single[0]) << degrees;
        EXPECT_EQ(buffer[0].py, single[1]) << degrees;
        EXPECT_EQ(buffer[0].py != 40, degrees != 0.0) << degrees;
        EXPECT_EQ(buffer[1].px, 60);
        EXPECT_EQ(buffer[1].py, 40);
    }
    Window w;
    gr_SetRotationAngle(&w.rot, 30);
    PIXELPOS untouched{5, 5};
    EXPECT_EQ(plr_RotateVectorialData(&w.wi, &w.rot, &untouched, 0, TRUE, FALSE), PL_SUCCESS);
    EXPECT_EQ(untouched.px, 5);
    PIXELPOS unturned{200, 50};
    // Turning is off and large is on: 60 + 2 * 100 = 260. That lies outside the 120-pixel-wide
    // surface, so the result is not clipped.
    EXPECT_EQ(plr_RotateVectorialData(&w.wi, &w.rot, &unturned, 1, FALSE, TRUE), PL_SUCCESS);
    EXPECT_EQ(unturned.px, 260);
    EXPECT_EQ(unturned.py, 40);
}

TEST(PresentationSoundings, Conversion)
{
    struct
    {
        double value;
        // 0 is metres, 1 feet and 2 fathoms: 10 fathoms are 18.288 m, cut to 18 and 2. Codes
        // outside these, such as 7 and -1, leave the value as it is.
        int from, to;
        // tenths can hold a digit that is not meant for printing: 31.7 returns 7 with the
        // no-tenths flag set, so the flag has to be looked at first.
        SINT whole, tenths;
        UCHAR flags;
    } cases[] = {
        {12.34, 0, 0, 12, 3, 0},
        {12.04, 0, 0, 12, 0, PL_SOUNDING_NO_TENTHS},
        {31.7, 0, 0, 31, 7, PL_SOUNDING_NO_TENTHS},
        {5.5, 0, 1, 18, 0, PL_SOUNDING_NO_TENTHS},
        {-1.2, 0, 0, 1, 2, PL_SOUNDING_DRYING},
        {10, 2, 0, 18, 2, 0},
        {100, 1, 1, 100, 0, PL_SOUNDING_NO_TENTHS},
        {17, 2, 2, 17, 0, PL_SOUNDING_NO_TENTHS},
        // A corrupt record: whatever the double, the result is defined.
        {1e300, 0, 0, 4294967, 2, PL_SOUNDING_NO_TENTHS},
        {-1e300, 0, 0, 4294967, 2, PL_SOUNDING_NO_TENTHS | PL_SOUNDING_DRYING},
        {std::nan(""), 0, 0, 0, 0, PL_SOUNDING_NO_TENTHS},
        {3.3, 7, -1, 3, 3, 0},
    };
    for (auto& c : cases)
    {
        SINT whole = -9, tenths = -9;
        UCHAR flags = 0xFF;
        EXPECT_EQ(ConvertSpotSoundings(c.value, c.from, c.to, &whole, &tenths, &flags), PL_SUCCESS);
        EXPECT_EQ(whole, c.whole) << c.value;
        EXPECT_EQ(tenths, c.tenths) << c.value;
        EXPECT_EQ(flags, c.flags) << c.value;
    }
    EXPECT_EQ(pl_SoundingUnitOfChartUnit(PL_CHART_UNIT_FATHOMS), 2);
    EXPECT_EQ(pl_SoundingUnitOfDepthUnit(PL_FEET), 1);
}

namespace
{
// What printing `text` in font slot `font` with its lower left at (x, y) draws.
KIT_PIXELS Printed(SINT font, SINT x, SINT y, const char* text)
{
    KitSurface s(120, 80);
    gr_SetColor(&s.gc, 0);
    gr_SetFontType(&s.gc, font);
    gr_SetAbsPenPos(&s.gc, x, y);
    gr_PrintString(&s.gc, text);
    return s.drawn();
}
} // namespace

TEST(PresentationSoundings, PrintingCentresTheWholeAndPlacesTheTenthsDigit)
{
    RegisterFonts();
    struct
    {
        BOOL drying;
        SINT whole, tenths;
        PL_TOGGLE oldEyes;
        SINT font, small;
    } cases[] = {
        {FALSE, 12, 3, PL_TOGGLE_OFF, 1, 0},
        {FALSE, 12, -1, PL_TOGGLE_OFF, 1, 0},
        {TRUE, 1, 2, PL_TOGGLE_OFF, 1, 0},
        {FALSE, 18, 2, PL_TOGGLE_ON, 4, 3},
    };
    for (auto& c : cases)
    {
        Window w;
        gr_SetColor(&w.gc, 0);
        PrintSpotSoundings(&w.wi, 50, 40, c.drying, c.whole, c.tenths, c.oldEyes);
        const std::string text = std::to_string(c.whole);
        const SINT W = gr_GetFontWidth(c.font), H = gr_GetFontHeight(c.font), D = gr_GetFontDescender(c.font);
        const SINT len = (SINT)text.size();
        // The tenths digit counts as one full width W although it prints in the smaller font. With
        // W = 6, "12" and a digit start at 50 - (12 + 6) / 2 = 41, and "12" alone starts at 44.
        const SINT x0 = 50 - (W * len + (c.tenths >= 0 ? W : 0)) / 2, y0 = 40 - (H - D) / 2;
        KIT_PIXELS want = Printed(c.font, x0, y0, text.c_str());
        if (c.drying) want = want + Printed(c.font, x0, y0 - 1, "_");
        if (c.tenths >= 0)
            want = want + Printed(c.small, x0 + W * len, y0 - 2, std::to_string(c.tenths).c_str());
        EXPECT_EQ(w.drawn(), want) << c.whole << "." << c.tenths;
        // Two empty sets would compare equal, so this makes sure something was printed.
        EXPECT_FALSE(w.drawn().empty());
    }
}

TEST(PresentationSlots, TableHoldsTheTwentyThreeSlots)
{
    std::map<int, int> bitmaps, patterns;
    for (const PLTK_SLOT& s : plt_aSlots)
    {
        (s.bBitmap ? bitmaps : patterns)[s.slot] = s.count;
        // Rows are rounded up to whole bytes, and a bitmap needs four times the bytes of a
        // pattern: 9 pixels take 2 bytes in a pattern row and 8 in a bitmap row.
        if (s.bBitmap)
            EXPECT_EQ((s.width + 7) / 8 * 4 * s.height, s.bytes) << s.name;
        else
            EXPECT_EQ((s.width + 7) / 8 * s.height, s.bytes) << s.name;
    }
    // A repeated slot number would overwrite its entry and lower the size. The sizes are checked
    // first because operator[] adds missing keys, which is also why absent slots are tested with
    // count.
    EXPECT_EQ(bitmaps.size(), 18u);
    EXPECT_EQ(patterns.size(), 5u);
    EXPECT_EQ(bitmaps[53], 179);
    EXPECT_EQ(bitmaps[52], 179);
    EXPECT_EQ(bitmaps[60], 156);
    EXPECT_EQ(bitmaps[63], 6);
    EXPECT_EQ(bitmaps.count(54), 0u);
    EXPECT_EQ(patterns.count(2), 0u);
    EXPECT_EQ(patterns[5], 34);
}

TEST(PresentationSlots, InstallRegistersEverySlotAndTheSwitchedTables)
{
    ASSERT_EQ(plt_InstallPatternsAndBitmaps(), PL_SUCCESS);
    for (const PLTK_SLOT& s : plt_aSlots)
    {
        if (s.bBitmap)
        {
            const GR_BITMAPINFO& b = BitmapInfo[s.slot];
            EXPECT_EQ(b.ptr, s.table) << s.name;
            EXPECT_EQ(b.count, s.count) << s.name;
            EXPECT_EQ(b.pw, s.width);
            EXPECT_EQ(b.ph, s.height);
            EXPECT_EQ(b.bytes, s.bytes);
        }
        else
        {
            const GR_PATTERNINFO& p = PatternInfo[s.slot];
            EXPECT_EQ(p.ptr, s.table) << s.name;
            EXPECT_EQ(p.bytes, s.bytes);
            // Slot in the second row, index in the third.
            const SINT row = s.bytes / s.height;
            // Looks at the last cell, where a wrong cell size shows. For slot 5 with 34 cells it
            // starts at 33 * bytes; one row further stands 5, two rows further 33.
            EXPECT_EQ(s.table[(size_t)(s.count - 1) * s.bytes + row], s.slot) << s.name;
            EXPECT_EQ(s.table[(size_t)(s.count - 1) * s.bytes + 2 * row], s.count - 1) << s.name;
        }
    }
    EXPECT_EQ(Pivot_Table_Point, Pivot_Table_Point_PLTK);
    EXPECT_EQ(OE_Icon_Table_Navaids, plt_pFindBitmapSlot(52)->table);
    EXPECT_EQ(OE_Pivot_Table_Point, plt_pFindBitmapSlot(50)->pivots);
    EXPECT_EQ(OE_Icon_Table_TrackRoute, plt_pFindBitmapSlot(62)->table);
    EXPECT_EQ(plt_pFindBitmapSlot(54), nullptr);
}

// A printed stand-in tells its slot and cell: the kit surface's palette maps colour k back.
TEST(PresentationSlots, PrintedStandInNamesItsSlotAndCell)
{
    ASSERT_EQ(plt_InstallPatternsAndBitmaps(), PL_SUCCESS);
    for (auto [slot, cell] : {std::pair<int, int>{53, 38}, {57, 2}, {60, 34}, {64, 1}, {52, 178}})
    {
        KitSurface s(80, 80);
        gr_SetAbsPenPos(&s.gc, 10, 10);
        ASSERT_EQ(gr_PrintBitmapWithType(&s.gc, (BMAPTYPE)slot, (BMAPTABLENDX)cell), GR_SUCCESS);
        // Memory row 1 is drawn one row above the pen.
        int code = 0;
        // Four pixels hold four hex digits, the slot in the high byte and the cell in the low one.
        // Slot 53 is 0x35 and cell 38 is 0x26, so colours 3, 5, 2, 6 give 0x3526. The subtraction
        // needs the kit colours to be consecutive numbers.
        for (int j = 1; j <= 4; ++j)
            code = code << 4 | (s.at(10 + j, 11) - KitColour(0));
        EXPECT_EQ(code, slot << 8 | cell);
        EXPECT_EQ(s.at(10, 10), KitColour(9));
    }
}
