// The labels of the vector-tile chart on render items made here, as the engine hands them back:
// the line clipper, sounding and depth-label texts, the size table, the rectangle test, line
// directions, icons with and without their texts, the full rectangle table and the texts and
// styles that are left out. Expected pictures are drawn with the text calls themselves.
#include "chart/u_chart_generic_priv.h"
#include "graphics/g_buffers.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "nav/t_nav.h"
#include "system/u_convert.h"
#include <cmath>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace chart_generic;

constexpr COLOR PAPER = 0x1234, INK = 0xF800, HALO = 0xFFFF;

struct Image
{
    std::vector<U32> pixels;
    BITMAP bmp = {};
    Image(S32 w = 800, S32 h = 480) : pixels((size_t)(w + 1) / 2 * (size_t)(h + 1))
    {
        (void)G_BUFFERS_pCreateBitmap((U32)w, (U32)h, &bmp, pixels.data());
        for (S32 y = 0; y < h; ++y)
            for (S32 x = 0; x < w; ++x)
                *G_PIXEL_pcolLogical(&bmp, x, y) = PAPER;
    }
    COLOR at(S32 x, S32 y) const { return *G_PIXEL_pcolLogical(&bmp, x, y); }
    int count(COLOR c) const
    {
        int n = 0;
        for (S32 y = 0; y < bmp.pixels_high; ++y)
            for (S32 x = 0; x < bmp.pixels_wide; ++x)
                n += at(x, y) == c;
        return n;
    }
    // The first differing pixel, or "" when both are alike.
    std::string diff(const Image& o) const
    {
        for (S32 y = 0; y < bmp.pixels_high; ++y)
            for (S32 x = 0; x < bmp.pixels_wide; ++x)
                if (at(x, y) != o.at(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "";
    }
};

// A regular style of size code 2 (14 pt, 19 px lines), centred, ink without outline.
TamriskTextStyle Style(S32 family = TamriskFontFamilyType_MyriadProRegular, U8 size = 2)
{
    TamriskTextStyle s = {};
    s.fontFamily = (TamriskFontFamilyType)family;
    s.uSize = size;
    s.textColor = INK;
    s.outlineColor = HALO;
    s.textJustification = TamriskTextJustificationType_Center;
    return s;
}

// Render items with their own storage, in the instance the label phase reads.
struct Scene
{
    Image img;
    NAV_VIEW_INFO nvi = {};
    std::vector<TamriskTextStyle> styles = {Style()};
    std::vector<TamriskRenderItem> items;
    std::deque<std::vector<POINT>> points;
    std::deque<std::string> texts;
    std::deque<float> depths;
    std::deque<POINT> offsets;
    TamriskInstance inst = {};

    explicit Scene(S32 w = 800, S32 h = 480) : img(w, h) { nvi.pBitmap = &img.bmp; }

    TamriskRenderItem& add(std::vector<POINT> pts, const char* text = nullptr, const float* depth = nullptr,
                           U32 style = 0)
    {
        TamriskRenderItem it = {};
        it.uTextStyleIndex = style;
        points.push_back(std::move(pts));
        it.nPoints = (U32)points.back().size();
        it.ptLocationBitmap = points.back().data();
        if (text)
        {
            texts.push_back(text);
            it.text = &texts.back()[0];
        }
        if (depth)
        {
            depths.push_back(*depth);
            it.depth = &depths.back();
        }
        it.bRenderThisItem = TRUE;
        items.push_back(it);
        return items.back();
    }
    TamriskRenderItem& sounding(POINT p, float metres) { return add({p}, nullptr, &metres); }
    TamriskRenderItem& icon(POINT p, const ICON* pIcon, const char* text = nullptr, bool bLinked = false)
    {
        TamriskRenderItem& it = add({p}, text, nullptr, text ? 0 : TAMRISK_NO_TEXT_STYLE);
        it.icon = const_cast<ICON*>(pIcon);
        it.bLinkTextAndIcon = bLinked ? TRUE : FALSE;
        return it;
    }
    void run(UNIT_TYPE unit = U_METRES, BOOLEAN bSpot = TRUE)
    {
        inst.nTextStyleCount = (U32)styles.size();
        inst.textStyles = styles.data();
        inst.nRenderItemCount = (U32)items.size();
        inst.renderItems = items.data();
        prvDrawRenderItems(&inst, &nvi, unit, bSpot);
    }
};

const FONT_DEF* Regular14()
{
    return myriad_pro_size14_font_def_ptr;
}
const FONT_DEF* Small()
{
    return myriad_pro_bold_size9_font_def_ptr;
}
int Width(const FONT_DEF* f, const char* text)
{
    return (int)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(text));
}
// Text as the labels draw it: character codes, baseline at (x, y).
void Put(Image& img, COLOR c, int x, int y, const FONT_DEF* f, const char* text)
{
    G_TRUETYPE_vSetASCIIMode(TRUE);
    POINT a = {x, y};
    G_STRING_vPut(&img.bmp, c, &a, f, reinterpret_cast<const BYTE*>(text));
    G_TRUETYPE_vSetASCIIMode(FALSE);
}

std::string Stdout(const std::function<void()>& f)
{
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}

// A 6 x 6 icon of palette index 1.
const U8 ICON_PIXELS[18] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                            0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
const ICON TEST_ICON = {ICON_PIXELS, nullptr, 6, 6, ICON_UNPADDED_BUFFERS};
} // namespace

TEST(VectorLabels, TheLineClipperMovesEndsOntoTheImageInTwoSteps)
{
    struct CASE
    {
        POINT a, b;
        int result;
        POINT a2, b2;
    } cases[] = {
        {{-10, -10}, {810, 490}, 0, {6, 0}, {793, 480}},
        {{-100, -100}, {400, 600}, 0, {0, 40}, {400, 600}}, // by way of (-29, 0)
        {{-5, 10}, {-1, 300}, 1, {-5, 10}, {-1, 300}},      // both ends left
        {{10, 500}, {700, 481}, 1, {10, 500}, {700, 481}},  // both above
        {{0, 0}, {800, 480}, 0, {0, 0}, {800, 480}},        // the edges belong to the image
        {{400, 240}, {900, 240}, 0, {400, 240}, {800, 240}},
        // Products past 32 bits: the same intersections as in exact arithmetic.
        {{-100000, -100000}, {100000, 100000}, 0, {0, 0}, {480, 480}},
        {{-2000000000, 240}, {2000000000, 240}, 0, {0, 240}, {800, 240}},
    };
    for (const CASE& c : cases)
    {
        int x1 = c.a.x, y1 = c.a.y, x2 = c.b.x, y2 = c.b.y;
        EXPECT_EQ(c.result, s32ClipLine(&x1, &y1, &x2, &y2, 800, 480)) << c.a.x << "," << c.a.y;
        EXPECT_EQ(c.a2.x, x1) << c.a.x << "," << c.a.y;
        EXPECT_EQ(c.a2.y, y1) << c.a.x << "," << c.a.y;
        EXPECT_EQ(c.b2.x, x2) << c.a.x << "," << c.a.y;
        EXPECT_EQ(c.b2.y, y2) << c.a.x << "," << c.a.y;
    }
}

// A sounding is centred on its point: the whole part in the style's font, the decimal digit in
// the small bold font 6 pixels lower; its outline one pixel in four directions first.
TEST(VectorLabels, SoundingsReadWholeWithASmallDecimalDigit)
{
    struct CASE
    {
        float metres;
        UNIT_TYPE unit;
        const char* whole; // nullptr: nothing drawn
        const char* digit;
    } cases[] = {
        {12.46f, U_METRES, "12", "5"},  {12.96f, U_METRES, "13", ""},   {150.7f, U_METRES, "150", ""},
        {0.0f, U_METRES, nullptr, ""},  {-1.0f, U_METRES, nullptr, ""}, {12.46f, U_FEET, "40", ""},
        {0.0f, U_FEET, "0", ""},        {-1.0f, U_FEET, "-4", ""},      {12.46f, U_FATHOMS, "6", "8"},
        {200.0f, U_FATHOMS, "109", ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.metres) + " in unit " + std::to_string((int)c.unit));
        for (bool bOutline : {false, true})
        {
            Scene s;
            s.styles[0].uOutlineThickness = bOutline ? 3 : 0;
            s.sounding({400, 240}, c.metres);
            s.run(c.unit);
            Image want;
            if (c.whole)
            {
                const int wI = Width(Regular14(), c.whole), wD = *c.digit ? Width(Small(), c.digit) : 0;
                const int x0 = 400 - (wI + wD) / 2, y0 = 240 - 19 / 2;
                auto put = [&](int dx, int dy, COLOR col)
                {
                    Put(want, col, x0 + dx, y0 + dy, Regular14(), c.whole);
                    if (*c.digit) Put(want, col, x0 + dx + wI, y0 + dy - 6, Small(), c.digit);
                };
                if (bOutline)
                    for (POINT d : {POINT{-1, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{1, -1}})
                        put(d.x, d.y, HALO);
                put(0, 0, INK);
            }
            EXPECT_EQ("", s.img.diff(want)) << "outline " << bOutline;
            EXPECT_EQ(c.whole ? 1 : 0, prvLabelRectCount()) << "reserved";
        }
    }
}

// A depth label along a contour: the whole text goes to the turned depth drawing, centred on
// the segment's middle.
TEST(VectorLabels, DepthLabelsAlongContours)
{
    struct CASE
    {
        double value; // in the unit
        UNIT_TYPE unit;
        const char* text; // nullptr: left out
    } cases[] = {
        {9.9995, U_FEET, "10"},   {20.0, U_METRES, "20"},   {20.5, U_METRES, "20.5"},
        {150.7, U_METRES, "150"}, {0.0, U_METRES, nullptr}, {-2.0, U_METRES, nullptr},
        {-3.28, U_FEET, "-3"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.value);
        const float metres = (float)(c.unit == U_FEET ? c.value * 0.3048 : c.value);
        Scene s;
        s.add({{300, 200}, {500, 200}}, nullptr, &metres);
        s.run(c.unit);
        Image want;
        if (c.text)
        {
            const POINT centre = {400, 200}, half = {Width(Regular14(), c.text) / 2, 19 / 2};
            G_TRUETYPE_vSetASCIIMode(TRUE);
            vDrawRotateDepth(&want.bmp, c.text, &centre, INK, Regular14(), Small(), &half, 0.0, 0, HALO,
                             FALSE, HALO);
            G_TRUETYPE_vSetASCIIMode(FALSE);
        }
        EXPECT_EQ("", s.img.diff(want));
        EXPECT_EQ(c.text ? 2 : 0, prvLabelRectCount()) << "the two halves";
    }
}

// Family and size code give the font and line height; other codes take a fallback and say so.
TEST(VectorLabels, TheSizeTableChoosesFontAndHeight)
{
    struct CASE
    {
        S32 family;
        U8 size;
        const FONT_DEF* font;
        int height;
        const char* said;
    } cases[] = {
        {1, 1, myriad_pro_bold_size9_font_def_ptr, 12, ""},
        {0, 2, myriad_pro_size14_font_def_ptr, 19, ""},
        {1, 3, myriad_pro_bold_size16_font_def_ptr, 21, ""},
        {0, 7, myriad_pro_size26_font_def_ptr, 35, ""},
        {1, 12, myriad_pro_bold_size62_font_def_ptr, 84, ""},
        {0, 18, myriad_pro_size133_font_def_ptr, 181, ""},
        {0, 1, myriad_pro_size14_font_def_ptr, 19, "no font 1\n"},
        {0, 11, myriad_pro_size14_font_def_ptr, 19, "no font 11\n"},
        {1, 0, myriad_pro_bold_size9_font_def_ptr, 12, "no font size 0\n"},
        {1, 19, myriad_pro_bold_size9_font_def_ptr, 12, "no font size 19\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.size));
        Scene s;
        s.styles[0] = Style(c.family, c.size);
        s.add({{400, 240}}, "Ab");
        EXPECT_EQ(c.said, Stdout([&] { s.run(); }));
        Image want;
        Put(want, INK, 400 - Width(c.font, "Ab") / 2, 240 - c.height / 2, c.font, "Ab");
        EXPECT_EQ("", s.img.diff(want));
    }
}

// Point texts: rectangles that only touch are both drawn, one pixel of overlap leaves the
// later text out.
TEST(VectorLabels, TouchingTextsAreBothDrawnOverlappingOnesAreNot)
{
    const int w = Width(Regular14(), "AB");
    for (int overlap : {0, 1})
    {
        Scene s;
        s.styles[0].textJustification = TamriskTextJustificationType_Left;
        // The first text's rectangle ends at x + w, the second's begins 3 left of its x.
        s.add({{100, 240}}, "AB");
        s.add({{100 + w + 3 - overlap, 240}}, "AB");
        s.run();
        EXPECT_FALSE(s.items[0].bTextDecluttered);
        EXPECT_EQ(overlap == 1, s.items[1].bTextDecluttered == TRUE) << "overlap " << overlap;
        Image want;
        Put(want, INK, 100, 240 - 9, Regular14(), "AB");
        if (!overlap) Put(want, INK, 100 + w + 3, 240 - 9, Regular14(), "AB");
        EXPECT_EQ("", s.img.diff(want)) << "overlap " << overlap;
    }
}

// Texts along lines are turned by the segment's direction, never upside down.
TEST(VectorLabels, LineTextsNeverReadUpsideDown)
{
    struct CASE
    {
        POINT a, b;
        double drawnDegrees;
    } cases[] = {
        {{400, 240}, {300, 340}, -45}, // 135 degrees
        {{400, 190}, {400, 290}, -90}, // 90 degrees
        {{300, 240}, {500, 240}, 0},
        {{500, 300}, {300, 180}, std::atan2(120.0, 200.0) * 180 / M_PI}, // from the right: turned back
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.drawnDegrees);
        Scene s;
        s.add({c.a, c.b}, "Channel");
        s.run();
        ASSERT_FALSE(s.items[0].bTextDecluttered);
        Image want;
        const POINT centre = {(c.a.x + c.b.x) / 2, (c.a.y + c.b.y) / 2};
        const POINT half = {Width(Regular14(), "Channel") / 2, 19 / 2};
        G_TRUETYPE_vSetASCIIMode(TRUE);
        vDrawRotateText(&want.bmp, "Channel", &centre, INK, Regular14(), &half, c.drawnDegrees * M_PI / 180,
                        0, HALO, FALSE, HALO);
        G_TRUETYPE_vSetASCIIMode(FALSE);
        EXPECT_EQ("", s.img.diff(want));
    }
}

// An icon linked to its text goes with it; a lone icon is drawn whatever became of a text.
TEST(VectorLabels, ALinkedIconGoesWithItsTextALoneOneStays)
{
    Scene s;
    s.add({{200, 240}}, "Wreck");                   // takes the place first
    s.icon({200, 240}, &TEST_ICON, "Wreck", true);  // its text left out: no icon
    s.icon({200, 240}, &TEST_ICON, "Wreck", false); // its text left out, the icon drawn
    s.icon({600, 240}, &TEST_ICON, "Buoy", true);   // room: icon and text
    s.icon({400, 100}, &TEST_ICON);                 // an icon alone
    s.items[3].ptOffsetInPixel = &s.offsets.emplace_back(POINT{-3, -3});
    s.run();
    EXPECT_TRUE(s.items[1].bTextDecluttered && s.items[1].bIconDecluttered);
    EXPECT_TRUE(s.items[2].bTextDecluttered && !s.items[2].bIconDecluttered);
    EXPECT_FALSE(s.items[3].bTextDecluttered || s.items[3].bIconDecluttered);
    Image want;
    // Lone icons first (their lower-left corner at x + dx, y - height - dy), then the linked
    // icon with its text, then the other texts.
    POINT ll = {200, 240 - 6};
    G_ICON_vPut(&want.bmp, &TEST_ICON, &ll);
    ll = {400, 100 - 6};
    G_ICON_vPut(&want.bmp, &TEST_ICON, &ll);
    ll = {600 - 3, 240 - 6 + 3};
    G_ICON_vPut(&want.bmp, &TEST_ICON, &ll);
    Put(want, INK, 600 - Width(Regular14(), "Buoy") / 2, 240 - 9, Regular14(), "Buoy");
    Put(want, INK, 200 - Width(Regular14(), "Wreck") / 2, 240 - 9, Regular14(), "Wreck");
    EXPECT_EQ("", s.img.diff(want));
}

// The table holds 10 000 rectangles: later labels are still tested against them and drawn,
// but recorded no more.
TEST(VectorLabels, TheTenThousandFirstRectangleIsNotRecorded)
{
    for (int soundings : {9999, 10000})
    {
        Scene s;
        for (int i = 0; i < soundings; ++i)
            s.sounding({20, 20}, 5.0f); // reserved without a test, all in one corner
        s.add({{400, 240}}, "First");
        s.add({{402, 240}}, "Second");
        s.add({{20, 20}}, "Under");
        s.run();
        const TamriskRenderItem* first = &s.items[(size_t)soundings];
        EXPECT_FALSE(first[0].bTextDecluttered) << soundings;
        EXPECT_EQ(soundings == 10000, first[1].bTextDecluttered == FALSE)
            << soundings << ": the first recorded?";
        EXPECT_TRUE(first[2].bTextDecluttered) << "the soundings' place is taken";
        EXPECT_EQ(10000, prvLabelRectCount());
    }
}

// Texts with a byte above 127, styles of a family without a font, styles past the table and
// items without a style draw nothing.
TEST(VectorLabels, TextsAndStylesThatAreLeftOut)
{
    Scene s;
    s.styles.push_back(Style(2)); // style 1: no such family
    s.add({{100, 100}}, "Caf\xE9");
    s.add({{300, 300}, {500, 300}}, "L\xFC"
                                    "beck");
    s.add({{400, 240}}, "Family", nullptr, 1);
    const float metres = 12.5f;
    s.add({{600, 100}}, nullptr, &metres, 1); // a sounding of that style
    s.add({{200, 400}}, "Index", nullptr, 7);
    s.add({{600, 400}}, "None", nullptr, TAMRISK_NO_TEXT_STYLE);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ("no font no family 2\n", Stdout([&] { s.run(); }));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, err.find("nTextStyleCount")) << "no debugging print at each render";
    EXPECT_NE(std::string::npos, err.find("ERROR: bad text table index 7\n")) << err;
    EXPECT_TRUE(s.items[0].bTextDecluttered && s.items[1].bTextDecluttered);
    EXPECT_FALSE(s.items[2].bTextDecluttered) << "counted as no text style, not as left out";
    EXPECT_EQ(s.img.bmp.pixels_wide * s.img.bmp.pixels_high, s.img.count(PAPER));
    EXPECT_EQ(0, prvLabelRectCount());
}

// A point text's background box and its outline in the four diagonal directions.
TEST(VectorLabels, PointTextsWithBackgroundOutlineAndOffsets)
{
    Scene s;
    TamriskTextStyle& st = s.styles[0];
    st.uBackground = 1;
    st.backgroundColor = 0x07E0;
    st.uOutlineThickness = 2;
    st.textJustification = TamriskTextJustificationType_Right;
    st.horizontalOffset = -5;
    st.verticalOffset = 4;
    st.upperCase = 1;
    s.add({{400, 240}}, "Hafen");
    s.run();
    EXPECT_EQ("HAFEN", std::string(s.items[0].text)) << "upper-cased in place";
    Image want;
    const int w = Width(Regular14(), "HAFEN"), x = 400 - w - 5, y = 240 + 4 - 9;
    const POINT box = {x - 2, y - 2};
    G_BOX_vDrawFilled(&want.bmp, 0x07E0, &box, (U32)w + 4, 19 + 4);
    for (POINT d : {POINT{-2, -2}, POINT{2, 2}, POINT{-2, 2}, POINT{2, -2}})
        Put(want, HALO, x + d.x, y + d.y, Regular14(), "HAFEN");
    Put(want, INK, x, y, Regular14(), "HAFEN");
    EXPECT_EQ("", s.img.diff(want));
}
