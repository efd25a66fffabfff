// The chart kit's six bitmap fonts and their printing.
#include "graphics/g_png.h"
#include "kit_surface.h"
#include "support/golden_image.h"
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

// Checks the six bitmap fonts in two stages: first the records and glyph tables their init
// functions deliver, then what printing with them puts on an in-memory surface. The .def list is
// expanded here into one extern table size per font, which s_aRecords pairs with the expected
// metrics. RegisterFonts fills s_aFonts and hands them to the kit, and TextSurface calls it on
// construction, before it selects a slot. The printing tests mostly compare sets of touched pixels
// and the pen position afterwards. Scene and FontSheet also write PNG pictures.
#define FNT_FONT(name, w, h, d, set) extern const UINT32 fnt_u32TableSize_##name;
#include "zuriderev/fnt_fonts.def"
#undef FNT_FONT

namespace
{
// The expected values of one font. The numbers hang together: row is the width in whole bytes and
// block is one width byte plus h rows, so 9x15 gives row 2 and block 1 + 15 * 2 = 31.
struct RECORD
{
    SINT (*init)(FONT*);
    const char* descr;
    SINT w, h, block, row, descender;
    UINT32 size;
    // Counts the codes whose offset differs from the blank block's; the remaining codes share that
    // block.
    SINT ownGlyphs;
};
// As the start-up registers them, slot by slot.
const RECORD s_aRecords[6] = {
    {fnt_INIT_Zuriderev06x09, "Zuriderev06x09", 6, 9, 10, 1, 2, fnt_u32TableSize_Zuriderev06x09, 15},
    {fnt_INIT_Zuriderev06x11, "Zuriderev06x11", 6, 11, 12, 1, 2, fnt_u32TableSize_Zuriderev06x11, 178},
    {fnt_INIT_Zuriderev09x15, "Zuriderev09x15", 9, 15, 31, 2, 3, fnt_u32TableSize_Zuriderev09x15, 178},
    {fnt_INIT_Zuriderev12x17_OldEy, "Zuriderev12x17_OldEy", 12, 17, 35, 2, 4,
     fnt_u32TableSize_Zuriderev12x17_OldEy, 15},
    {fnt_INIT_Zuriderev12x21_OldEy, "Zuriderev12x21_OldEy", 12, 21, 43, 2, 4,
     fnt_u32TableSize_Zuriderev12x21_OldEy, 178},
    {fnt_INIT_Zuriderev18x29_OldEy, "Zuriderev18x29_OldEy", 18, 29, 88, 3, 6,
     fnt_u32TableSize_Zuriderev18x29_OldEy, 178},
};

// At file scope, so the addresses given to gr_AddFont stay valid after RegisterFonts returns.
FONT s_aFonts[6];

// Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves just this function,
// so a TextSurface constructor calling it still runs on.
void RegisterFonts(void)
{
    for (SINT i = 0; i < 6; ++i)
    {
        ASSERT_EQ(s_aRecords[i].init(&s_aFonts[i]), 0);
        // The index becomes the slot number that gr_SetFontType and the gr_GetFont... calls take.
        // Tests build several surfaces, so adding to an occupied slot must succeed too.
        ASSERT_EQ(gr_AddFont(&s_aFonts[i], i), GR_SUCCESS);
    }
}

// Reads one entry of the offset table at the head of TablePtr: four bytes, lowest first. Going
// byte by byte makes the result independent of the host's byte order and alignment; 04 04 00 00
// gives 1028.
UINT32 Offset(const FONT& f, int code)
{
    const UCHAR* e = f.TablePtr + 4 * code;
    // The top byte is widened to unsigned before the shift, since entry 256 holds FF there and
    // would not fit a signed int.
    return e[0] | e[1] << 8 | e[2] << 16 | (UINT32)e[3] << 24;
}

// A surface with the fonts registered and slot `slot` selected.
struct TextSurface : KitSurface
{
    TextSurface(SINT w, SINT h, SINT slot) : KitSurface(w, h)
    {
        RegisterFonts();
        gr_SetFontType(&gc, slot);
        // Must be the colour ink() looks for.
        gr_SetColor(&gc, 5);
    }
    // Keeps the touched pixels that ended in colour 5. An opaque cell's background counts in
    // drawn() but drops out here, leaving the glyph's shape.
    KIT_PIXELS ink() const
    {
        KIT_PIXELS s;
        for (auto& p : drawn())
            if (at(p.first, p.second) == KitColour(5)) s.insert(p);
        return s;
    }
};

// Returns a moved copy; y grows upwards on the surface, so a negative dy moves the shape down.
KIT_PIXELS Shift(const KIT_PIXELS& a, SINT dx, SINT dy)
{
    KIT_PIXELS s;
    for (auto& p : a)
        s.insert({p.first + dx, p.second + dy});
    return s;
}
} // namespace

TEST(KitFonts, RecordsAndGlyphTables)
{
    for (const RECORD& r : s_aRecords)
    {
        FONT f;
        ASSERT_EQ(r.init(&f), 0);
        // The 20-byte field keeps 19 characters and its NUL.
        EXPECT_EQ(std::string((const char*)f.FontDescr), std::string(r.descr).substr(0, 19));
        EXPECT_EQ(f.PixWidth, r.w);
        EXPECT_EQ(f.PixHeight, r.h);
        EXPECT_EQ(f.BlockSize, r.block) << r.descr;
        EXPECT_EQ(f.RowSize, r.row);
        EXPECT_EQ(f.Descender, r.descender);
        EXPECT_EQ(f.FirstChar, 0);
        EXPECT_EQ(f.LastChar, 255);
        // One entry past LastChar ends the table with all ones instead of an offset.
        EXPECT_EQ(Offset(f, 256), 0xFFFFFFFFu);
        // The blank block comes first and serves every code without a glyph, the space too.
        const UINT32 blank = 256 * 4 + 4;
        // 1028, directly behind the 257 four-byte entries.
        EXPECT_EQ(Offset(f, ' '), blank);
        // Starts at 1 because byte 0 of a block is the advance width, which the blank has as well.
        for (SINT k = 1; k < r.block; ++k)
            EXPECT_EQ(f.TablePtr[blank + k], 0) << r.descr;
        std::set<UINT32> blocks;
        SINT own = 0;
        // Starting at the blank's offset forces the first real glyph to lie behind it.
        UINT32 last = blank;
        for (int c = 0; c < 256; ++c)
        {
            const UINT32 o = Offset(f, c);
            blocks.insert(o);
            EXPECT_EQ((o - blank) % r.block, 0u);
            EXPECT_LE(o + r.block, r.size);
            EXPECT_EQ(f.TablePtr[o], r.w) << "every glyph advances a full cell";
            if (o == blank) continue;
            ++own;
            // Strictly greater, so two codes cannot share a glyph block other than the blank.
            EXPECT_GT(o, last) << "blocks in ascending code order";
            last = o;
        }
        EXPECT_EQ(own, r.ownGlyphs) << r.descr;
        EXPECT_EQ(blocks.size(), (size_t)r.ownGlyphs + 1) << r.descr;
        // Slot 0, for example: 1028 + (15 + 1) * 10 = 1188 bytes, with no gap or tail.
        EXPECT_EQ(r.size, blank + blocks.size() * r.block);
    }
    EXPECT_EQ(fnt_INIT_Zuriderev06x09(nullptr), 1);
    // The getters below take a slot number, not a FONT, so the fonts must be registered first.
    RegisterFonts();
    EXPECT_EQ(gr_GetFontWidth(4), 12);
    EXPECT_EQ(gr_GetFontHeight(5), 29);
    EXPECT_EQ(gr_GetFontDescender(2), 3);
}

TEST(KitText, BlankCellsAndDigits)
{
    TextSurface s(40, 20, 0);
    gr_SetAbsPenPos(&s.gc, 2, 3);
    EXPECT_EQ(gr_PrintString(&s.gc, "A"), GR_SUCCESS);
    // The pen marks the cell's lower left pixel and KitRect's corners are inclusive: 6 by 9 pixels
    // from (2, 3) end at (7, 11).
    EXPECT_EQ(s.drawn(), KitRect(2, 3, 7, 11)) << "'A' has no glyph in slot 0: a cell of kit colour 0";
    EXPECT_EQ(s.at(2, 3), KitColour(0));
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 8);
    gr_SetTranspAttr(&s.gc, 1, 15);
    gr_PrintString(&s.gc, " A");
    // drawn() still holds the first cell. The two new cells span x 8 to 19, so painting them would
    // enlarge the set.
    EXPECT_EQ(s.drawn(), KitRect(2, 3, 7, 11)) << "transparent: blank cells draw nothing";
    gr_GetLogicPosition(&s.gc, &p);
    // Blank cells still advance the pen: 8 + 2 * 6 = 20.
    EXPECT_EQ(p.px, 20);
    gr_PrintString(&s.gc, "7");
    // Checked first, because the loop below would pass on an empty set.
    EXPECT_FALSE(s.ink().empty()) << "digits print";
    for (auto& q : s.ink())
        EXPECT_TRUE(q.first >= 20 && q.first <= 25 && q.second >= 3 && q.second <= 11);
}

TEST(KitText, ZoomDirectionsAndPrintingDirection)
{
    TextSurface plain(60, 40, 1);
    gr_SetTranspAttr(&plain.gc, 1, 15);
    // With the pen at the origin, g holds the glyph's pixels relative to its own cell and serves
    // as the model for the later comparisons.
    gr_SetAbsPenPos(&plain.gc, 0, 0);
    gr_PrintString(&plain.gc, "8");
    const KIT_PIXELS g = plain.ink();
    ASSERT_FALSE(g.empty());

    TextSurface z(60, 40, 1);
    gr_SetTranspAttr(&z.gc, 1, 15);
    gr_SetFontZoom(&z.gc, 2, 3);
    gr_SetAbsPenPos(&z.gc, 10, 5);
    gr_PrintString(&z.gc, "8");
    KIT_PIXELS want;
    // Each glyph pixel grows into a block 2 wide and 3 high: (1, 2) covers x 12 to 13 and y 11 to
    // 13.
    for (auto& q : g)
        want = want + KitRect(10 + 2 * q.first, 5 + 3 * q.second, 11 + 2 * q.first, 7 + 3 * q.second);
    EXPECT_EQ(z.ink(), want);
    PIXELPOS p;
    gr_GetLogicPosition(&z.gc, &p);
    // The advance is zoomed as well: 10 + 6 * 2.
    EXPECT_EQ(p.px, 22);

    // Printing direction 180: the last character in the starting cell, the pen two cells left.
    TextSurface b(60, 40, 1);
    gr_SetTranspAttr(&b.gc, 1, 15);
    TextSurface ref(60, 40, 1);
    gr_SetTranspAttr(&ref.gc, 1, 15);
    gr_SetPrintingDirection(&b.gc, 180);
    gr_SetAbsPenPos(&b.gc, 30, 10);
    gr_PrintString(&b.gc, "4X");
    // One cell left of b's start, so the X lands in the cell at 30 in both.
    gr_SetAbsPenPos(&ref.gc, 24, 10);
    gr_PrintString(&ref.gc, "4X");
    EXPECT_EQ(b.ink(), ref.ink()) << "reads left to right";
    gr_GetLogicPosition(&b.gc, &p);
    EXPECT_EQ(p.px, 18);
    EXPECT_EQ(p.py, 10);

    // Glyphs turned a quarter turn counter-clockwise, the text going up: a whole cell lies
    // left of the pen column and above the pen row.
    TextSurface d(60, 40, 1);
    gr_SetFontDirection(&d.gc, 2);
    gr_SetAbsPenPos(&d.gc, 30, 10);
    gr_PrintString(&d.gc, "8");
    // The surface is opaque here, so drawn() shows the whole turned cell: 11 wide and 6 high.
    EXPECT_EQ(d.drawn(), KitRect(20, 10, 30, 15));
    gr_GetLogicPosition(&d.gc, &p);
    EXPECT_EQ(p.px, 30);
    EXPECT_EQ(p.py, 16);
    KIT_PIXELS turned;
    // The glyph's upward direction becomes left and its rightward direction becomes up: (1, 2)
    // goes to (28, 11).
    for (auto& q : g)
        turned.insert({30 - q.second, 10 + q.first});
    EXPECT_EQ(d.ink(), turned);

    TextSurface down(60, 40, 1);
    gr_SetFontDirection(&down.gc, 1);
    gr_SetTranspAttr(&down.gc, 1, 15);
    gr_SetAbsPenPos(&down.gc, 0, 25);
    gr_PrintString(&down.gc, "88");
    // The second character starts one cell height lower, at 25 - 11 = 14.
    EXPECT_EQ(down.ink(), Shift(g, 0, 25) + Shift(g, 0, 14)) << "upright glyphs stepping down a cell";
}

// The expected step ends where a ray at the given angle leaves a box reaching 6 to either side and
// 11 up and down. At 45 degrees the width limits it, giving (6, 6); at 80 the height does, and 11
// / tan 80 = 1.94 rounds to 2.
TEST(KitText, PenStepsAlongPrintingDirections)
{
    struct
    {
        SINT a, dx, dy;
    } cases[] = {
        {0, 6, 0},    {45, 6, 6},    {80, 2, 11},   {90, 0, 11},  {135, -6, 6},
        {180, -6, 0}, {225, -6, -6}, {270, 0, -11}, {315, 6, -6}, {100, -2, 11},
    };
    for (auto& c : cases)
    {
        // 99 matches no expected step, so an output left unwritten shows up.
        SINT dx = 99, dy = 99;
        gf_ComputeNewCurPosInHorMode(c.a, 6, 11, 1, 1, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.a;
        EXPECT_EQ(dy, c.dy) << c.a;
    }
}

TEST(KitText, Measures)
{
    TextSurface s(10, 10, 1);
    PIXELDIM d;
    EXPECT_EQ(gr_StringPixelDim(&s.gc, "123", &d), GR_SUCCESS);
    EXPECT_EQ(d.pw, 18);
    EXPECT_EQ(d.ph, 11);
    EXPECT_EQ(gr_StringPixelDim(&s.gc, "", &d), GR_SUCCESS);
    EXPECT_EQ(d.pw, 0);
    gr_SetFontZoom(&s.gc, 2, 2);
    // Zoom counts in the length: 2 characters * 6 * 2 = 24.
    EXPECT_EQ(gr_GetPStrLen(&s.gc, "ab", 's'), 24);
    // For 'L' the leading byte is the count, so 3 of the 6 letters are measured: 3 * 12 = 36. The
    // octal escape ends after three digits, whereas a hex escape would swallow the letters too.
    EXPECT_EQ(gr_GetPStrLen(&s.gc, "\003abcdef", 'L'), 36);
    EXPECT_EQ(gr_GetPStrLen(&s.gc, "\000abc", 'l'), 0);
    EXPECT_EQ(gr_GetPStrLen(&s.gc, "ab", 'x'), -1);
    gr_SetPrintingDirection(&s.gc, 10);
    // Printing can step along slanted directions, but measuring refuses this one.
    EXPECT_EQ(gr_StringPixelDim(&s.gc, "123", &d), GR_ERR_DIRECTION);
}

TEST(KitText, ClippedCharactersGoOn)
{
    TextSurface s(40, 20, 1);
    // Leaves columns 0 to 8. The first M spans 4 to 9 and is cut; the second starts at 10, wholly
    // outside, yet still moves the pen to 16.
    gr_SetClipArea(&s.gc, 0, 0, 9, 20);
    gr_SetAbsPenPos(&s.gc, 4, 2);
    EXPECT_EQ(gr_PrintString(&s.gc, "MM"), GR_WARN_CLIPPED);
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 16);
    for (auto& q : s.drawn())
        EXPECT_LE(q.first, 8);
}

// The fast printing (zoom 1, no turn) against the general one, pixel by pixel and character
// by character, with the clip cutting glyph cells on every side, opaque and transparent, in
// the replace and XOR modes, over a background that shows what a mode does.
TEST(KitText, FastPrintingDrawsWhatTheGeneralPrintingDraws)
{
    struct
    {
        SINT x, y, w, h;
    } clips[] = {
        {0, 0, 80, 40},  // the whole surface
        {9, 0, 80, 40},  // through the first glyphs' columns
        {0, 0, 30, 40},  // through a later glyph's columns
        {0, 12, 80, 9},  // through every glyph's rows, top and bottom
        {0, 0, 80, 5},   // the descender rows alone
        {60, 30, 10, 5}, // beside the text: nothing drawn
        {14, 16, 1, 1},  // one pixel
    };
    // Mixes descenders, a blank cell and a code above 127; the hex escape stops at j, which is no
    // hex digit.
    const char text[] = "Mg \xC4j_";
    // Cell widths of 9 and 18 leave partly used bytes in rows of 2 and 3 bytes.
    for (SINT slot : {2, 5})
        for (auto& c : clips)
            for (SINT transparent : {0, 1})
                for (UCHAR mode : {GR_MODE_REPLACE, GR_MODE_XOR})
                {
                    TextSurface fast(80, 40, slot), general(80, 40, slot);
                    std::vector<ERRORCODE> fastCodes, generalCodes;
                    for (TextSurface* s : {&fast, &general})
                    {
                        gr_SetColor(&s->gc, 9);
                        (void)gr_DrawRectangle(&s->gc, 0, 0, 80, 20);
                        // The backdrop is painted before clip and mode are set, so it is the same
                        // in each combination and also present outside the clip.
                        gr_SetColor(&s->gc, 5);
                        (void)gr_SetClipArea(&s->gc, c.x, c.y, c.w, c.h);
                        gr_SetTranspAttr(&s->gc, transparent, 15);
                        gr_SetGMode(&s->gc, mode);
                        // In slot 5 the text runs to 3 + 6 * 18 = 111, past the surface's right
                        // edge at 80, so the surface itself cuts it as well.
                        gr_SetAbsPenPos(&s->gc, 3, 8);
                        // Characters go in one at a time so that each return code is compared; the
                        // cast keeps \xC4 from turning negative where char is signed.
                        for (const char* p = text; *p; ++p)
                            (s == &fast ? fastCodes : generalCodes)
                                .push_back(s == &fast ? gf_PrintFastChar(&s->gc, (UCHAR)*p)
                                                      : gf_PrintChar(&s->gc, (UCHAR)*p));
                    }
                    const std::string what = "slot " + std::to_string(slot) + " clip " + std::to_string(c.x) +
                                             "," + std::to_string(c.y) + " transparent " +
                                             std::to_string(transparent) + " mode " + std::to_string(mode);
                    // Compares the whole memory, so a stray write outside the clip fails too.
                    EXPECT_EQ(fast.mem, general.mem) << what;
                    EXPECT_EQ(fastCodes, generalCodes) << what;
                    EXPECT_EQ(fast.gc.cp.px, general.gc.cp.px) << what;
                    EXPECT_EQ(fast.gc.colour, general.gc.colour) << what;
                }
}

TEST(KitText, Scene)
{
    // A chart-like picture of every kit primitive, for a person to look at.
    TextSurface s(240, 120, 2);
    static GL_POLYFILL pf;
    static SINT mask[8 * 120];
    gr_PolyFillInit(&pf, 240, 120, mask);
    gr_PolyFillStart(&pf, nullptr, TRUE);
    const PIXELPOS land[] = {{0, 0}, {90, 0}, {120, 40}, {80, 70}, {30, 60}, {0, 90}, {0, 0}};
    gr_PolyFillAddVertices(&pf, land, 7);
    gr_PolyFillProcess(&pf, nullptr);
    // Colours with the top bit set carry an RGB565 value in the low 16 bits, unlike the small
    // indexes used in the tests above.
    gr_PolyFillDraw(&pf, &s.gc, (SINT)(0x80000000u | 0xE71C), nullptr);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0x001F));
    gr_SetAbsPenPos(&s.gc, 130, 20);
    gr_DrawArc(&s.gc, 40, 40, 0.3, 2.5, 30);
    s.lineStyle(GR_PATTERN_CROSS_LINE);
    gr_SetAbsPenPos(&s.gc, 10, 110);
    gr_DrawAbsLine(&s.gc, 110, 95);
    s.lineStyle(GR_PATTERN_WAVE_LINE);
    gr_SetAbsPenPos(&s.gc, 130, 110);
    gr_DrawAbsLine(&s.gc, 230, 80);
    // Settings stay in the graphics context, so the line pattern has to be off before the brush
    // line, and the pen is restored after it.
    gr_SetPatternStatus(&s.gc, FALSE);
    gr_SetDrawingTool(&s.gc, BRUSH);
    gr_SetPixelSize(&s.gc, 2);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0xF800));
    gr_SetAbsPenPos(&s.gc, 100, 10);
    gr_DrawAbsLine(&s.gc, 230, 60);
    gr_SetDrawingTool(&s.gc, STD_PEN);
    static const UCHAR buoy[4 * 4] = {0x0F, 0xF0, 0, 0, 0xF9, 0x9F, 0, 0, 0xF9, 0x9F, 0, 0, 0x0F, 0xF0, 0, 0};
    gr_InitBitmap(&s.gc, buoy, 51, 4, 4, 16, 1);
    gr_SetTranspAttr(&s.gc, 1, 0);
    gr_SetBitmapZoom(&s.gc, 3, 3);
    gr_SetAbsPenPos(&s.gc, 200, 40);
    gr_PrintBitmapWithType(&s.gc, 51, 0);
    // Everything but the text is the kit's own arithmetic: compared exactly.
    std::vector<COLOR> shapes(240 * 120);
    // Rows are flipped: the surface's y 0 is at the bottom, while the picture starts at the top,
    // so y 119 goes to row 0.
    for (SINT y = 0; y < 120; ++y)
        for (SINT x = 0; x < 240; ++x)
            shapes[(size_t)(119 - y) * 240 + x] = s.at(x, y);
    // Taken before text is printed, so the reference picture does not depend on the fonts.
    EXPECT_TRUE(GoldenMatchesPixels(shapes.data(), 240, 120, 240, "tests/zuriderev/ref", "kit_shapes"));
    gr_SetColor(&s.gc, (SINT)0x80000000u);
    gr_SetTranspAttr(&s.gc, 1, 15);
    gr_SetAbsPenPos(&s.gc, 20, 30);
    EXPECT_EQ(gr_PrintString(&s.gc, "Kit 12.5m"), GR_SUCCESS);
    gr_SetFontType(&s.gc, 0);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0xFFE0));
    gr_SetAbsPenPos(&s.gc, 190, 8);
    gr_PrintString(&s.gc, "+3.7-");
    std::vector<COLOR> px(240 * 120);
    for (SINT y = 0; y < 120; ++y)
        for (SINT x = 0; x < 240; ++x)
            px[(size_t)(119 - y) * 240 + x] = s.at(x, y);
    // The finished picture is not compared; just the writing has to succeed.
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/kit_scene.png").c_str(), px.data(), 240, 120, 240));
}

TEST(KitText, FontSheet)
{
    // Every font's text or sounding set, one line a slot, for a person to look at.
    TextSurface s(420, 150, 0);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0xFFFF));
    gr_SetTranspAttr(&s.gc, 1, 15);
    SINT y = 150;
    for (SINT slot = 0; slot < 6; ++slot)
    {
        // Steps down by the slot's own height plus a gap of 2. Slot 0 starts at 150 - 11 = 139 and
        // slot 5 ends up at 36, so the six lines fit.
        y -= gr_GetFontHeight(slot) + 2;
        gr_SetFontType(&s.gc, slot);
        gr_SetAbsPenPos(&s.gc, 2, y);
        // These two slots have 15 glyphs of their own, and letters would come out blank.
        const bool sounding = slot == 0 || slot == 3;
        // The longest line is 21 characters of 18 pixels from x 2, ending at 380 of 420, so no
        // clipping warning replaces GR_SUCCESS.
        EXPECT_EQ(
            gr_PrintString(&s.gc, sounding ? "12.5 +0.3 -7\x7F" : "Quay 12.5m \xC4\xE9\xF8\xDF \x18\x19 Ab"),
            GR_SUCCESS);
    }
    std::vector<COLOR> px(420 * 150);
    for (SINT yy = 0; yy < 150; ++yy)
        for (SINT x = 0; x < 420; ++x)
            px[(size_t)(149 - yy) * 420 + x] = s.at(x, yy);
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/kit_fonts.png").c_str(), px.data(), 420, 150, 420));
}
