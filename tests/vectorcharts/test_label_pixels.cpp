// The labels of a busy vector-tile chart, pixel for pixel against pictures kept with the tests:
// soundings over areas, lines and each other (also cut by the image's edges), depth labels and
// channel names turned along their lines with outline and background, point texts with wide
// outlines and backgrounds, linked and lone icons; each view drawn twice in a row, so the second
// draws from whatever the first kept, and the views in turn change unit, theme, turn and the
// language's text form between them. And a kept mask of an outlined text against its plain
// draws on a background of noise, inside the image and at its edges and clip columns.
#include "chart/u_chart_generic_priv.h"
#include "fixtures/kim_gen.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "nav/t_nav.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include "tamrisk/kimfile.h"
#include "zuriderev/gp_gl.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using kimgen::Pos;
constexpr S32 WIDTH = 480, HEIGHT = 320;
constexpr S32 SCALE17 = 32768; // 32 m a pixel

// A repeatable spread in [0, 1).
double Spread(int i, int k)
{
    const double v = std::sin(i * 91.345 + k * 47.853 + 0.5) * 24634.6345;
    return v - std::floor(v);
}

// Depths whose texts differ in kind: a small digit, none after rounding, three digits, none at
// all, whole numbers and the edges of the decimal rule.
const float SPECIAL_DEPTHS[] = {12.46f, 12.96f, 150.7f, 0.0f,  -1.0f, 99.95f, 100.04f, 7.0f,
                                0.04f,  0.05f,  9.99f,  10.0f, 5.55f, 42.1f,  1.0f,    61.3f};

kimgen::Set BusySet()
{
    kimgen::Set s = kimgen::Sample();
    for (kimgen::Theme& t : s.themes)
    {
        const bool night = t.name.find("Night") != std::string::npos;
        const bool large = t.name.find("Large-Text") != std::string::npos;
        t.styles[1].outline = 1; // depth labels with a halo
        t.styles[1].outlineColour = night ? 0x0000 : 0xFFFF;
        t.styles[3].background = 1; // channel names on a box
        t.styles[3].backgroundColour = night ? 0x2104 : 0xFFE0;
        t.styles[0].outline = large ? 2 : 1; // places: a two-pixel outline in large text
        t.styles[0].background = night ? 1 : 0;
        t.styles[0].backgroundColour = 0x39E7;
    }
    s.segments.assign(3, kimgen::Segment{});
    // About twice the view round the sample's centre.
    const auto at = [](double u, double v) { return Pos{53.96 + 0.08 * u, 9.86 + 0.28 * v}; };
    for (int i = 0; i < 14; ++i)
    {
        const Pos c = at(Spread(i, 1), Spread(i, 2));
        const double r = 0.004 + 0.01 * Spread(i, 3);
        std::vector<Pos> ring;
        for (int k = 0; k < 24; ++k)
        {
            const double a = 2 * M_PI * k / 24, w = r * (0.7 + 0.3 * std::sin(5 * a + i));
            ring.push_back({c.lat + w * std::sin(a) * 0.6, c.lon + w * std::cos(a) * 1.7});
        }
        s.segments[0].features.push_back(kimgen::Area(i % 2 ? kimgen::LAND : kimgen::SHALLOW, {ring}));
    }
    const float contourDepths[] = {5.0f, 10.5f, 20.0f, 2.25f, 7.5f, 150.0f, 33.3f, 0.9f, 3.0f};
    for (int i = 0; i < 30; ++i)
    {
        std::vector<Pos> pts;
        double u = Spread(i, 4), v = Spread(i, 5);
        for (int k = 0; k < 10; ++k)
        {
            pts.push_back(at(u, v));
            u = std::fmod(u + 0.09 * (Spread(i, k + 20) - 0.5) + 1.0, 1.0);
            v = std::fmod(v + 0.04 * (Spread(k + 20, i) - 0.5) + 1.0, 1.0);
        }
        if (i == 0) pts = {at(0.3, 0.45), at(0.7, 0.45)};   // straight up
        if (i == 1) pts = {at(0.6, 0.52), at(0.3, 0.58)};   // up and to the left
        if (i == 2) pts = {at(0.5, 0.3), at(0.55, 0.7)};    // channels, gently up
        if (i == 5) pts = {at(0.58, 0.42), at(0.47, 0.52)}; // and steeply down
        s.segments[1].features.push_back(
            i % 3 == 2 ? kimgen::Line(kimgen::CHANNEL, pts, i % 2 ? "Rinne" : "Kanal Ost")
                       : kimgen::Contour(kimgen::DEPTH_CONTOUR, pts, contourDepths[i % 9]));
    }
    for (int i = 0; i < 260; ++i)
    {
        // Half on tenths of a metre, so that texts repeat; the rest anywhere.
        float d = (float)(60 * Spread(i, 8));
        if (i % 2) d = std::round(d * 10) / 10;
        if (i < (int)(sizeof SPECIAL_DEPTHS / sizeof SPECIAL_DEPTHS[0])) d = SPECIAL_DEPTHS[i];
        // None in a band across the middle, where the channels' names go.
        const double u = Spread(i, 6), v = Spread(i, 7);
        if (u > 0.45 && u < 0.6 && v > 0.25 && v < 0.75) continue;
        s.segments[2].features.push_back(kimgen::Sounding(kimgen::SPOT, at(u, v), d));
    }
    for (int i = 0; i < 90; ++i)
    {
        const Pos p = at(Spread(i, 9), Spread(i, 10));
        s.segments[2].features.push_back(i % 3 == 0 ? kimgen::Point(kimgen::PLACE, p, i % 2 ? "Ort" : "Hafen")
                                         : i % 3 == 1 ? kimgen::IconAt(kimgen::BUOY, p, "B", true)
                                                      : kimgen::IconAt(kimgen::WRECK, p));
    }
    return s;
}

KimFileH BusyFile()
{
    static KimFileH s_h = nullptr;
    if (s_h == nullptr)
    {
        char dir[] = "/tmp/lorvat-label-pixels-XXXXXX";
        if (mkdtemp(dir) == nullptr || !kimgen::Write(BusySet(), dir)) return nullptr;
        s_h = KimFile_Open((std::string(dir) + "/jqbmus.kim").c_str());
        std::filesystem::remove_all(dir);
    }
    return s_h;
}

void SetLanguage(U32 u32Lang)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Lang, P_HIGHEST);
    U_WSTRING_vUpdateCurrentLanguage();
}

struct VIEW
{
    const char* golden;
    const char* theme;
    double degrees;
    UNIT_TYPE unit;
    bool bWide; // a language of wide text (Japanese)
};

// The engine's render and the labels over it, into a fresh image.
void Render(const VIEW& v, std::vector<U32>& pixels, BITMAP& bmp)
{
    pixels.assign((size_t)WIDTH / 2 * HEIGHT, 0);
    (void)G_BUFFERS_pCreateBitmap(WIDTH, HEIGHT, &bmp, pixels.data());
    TamriskInstance inst = {};
    inst.kimFile = BusyFile();
    ASSERT_NE(nullptr, inst.kimFile);
    const POSITION centre = {kimgen::SAMPLE_CENTRE.lat, kimgen::SAMPLE_CENTRE.lon};
    (void)nv_DegrToMeter(&centre, &inst.ptCenterMM);
    inst.CenterOffset = {WIDTH / 2, HEIGHT / 2};
    inst.nPixelsPerMMM = SCALE17;
    (void)gr_ResetRotationContext(&inst.RotContext);
    (void)gr_SetRotationAngle(&inst.RotContext, v.degrees);
    inst.Bitmap = {WIDTH, HEIGHT, nullptr};
    inst.bSpotSoundingVisible = TRUE;
    char acTheme[128];
    snprintf(acTheme, sizeof acTheme, "%s", v.theme);
    inst.themeName = acTheme;
    NAV_VIEW_INFO nvi = {};
    nvi.pBitmap = &bmp;
    ASSERT_TRUE(KimFile_FindBoundaries(&inst));
    ASSERT_TRUE(KimFile_DrawPolygonsAndLines(&inst, &bmp));
    chart_generic::prvDrawRenderItems(&inst, &nvi, v.unit, TRUE);
    KimFile_FreeLists(&inst);
}
} // namespace

TEST(VectorLabelPixels, BusyChartsDrawAsTheKeptPictures)
{
    U_CONVERT_vInitialiseConversionUtility();
    const VIEW views[] = {
        {"labels_busy_day", "Small-Icons_Small-Text_Day", 0, U_METRES, false},
        {"labels_busy_night_feet", "Large-Icons_Large-Text_Night", 30, U_FEET, false},
        {"labels_busy_fathoms", "Small-Icons_Large-Text_Day", -75, U_FATHOMS, false},
        {"labels_busy_wide", "Small-Icons_Small-Text_Day", 0, U_METRES, true},
        {"labels_busy_day", "Small-Icons_Small-Text_Day", 0, U_METRES, false},
    };
    for (const VIEW& v : views)
    {
        SCOPED_TRACE(std::string(v.golden) + (v.bWide ? ", wide text" : ""));
        SetLanguage(v.bWide ? 22 : 0);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass ? "drawn again" : "drawn first");
            std::vector<U32> pixels;
            BITMAP bmp = {};
            Render(v, pixels, bmp);
            EXPECT_TRUE(GoldenMatches(&bmp, "tests/vectorcharts/ref", v.golden));
        }
    }
    SetLanguage(0);
}

// Every pixel of a background of noise is blended differently: a mask drawn over it must give
// what the plain draws give, pass by pass and run by run, or refuse and leave it to them.
TEST(VectorLabelPixels, AKeptMaskDrawsAsItsPlainDrawsOrRefuses)
{
    constexpr S32 W = 120, H = 48;
    struct CASE
    {
        const char* name;
        const char *text, *digit; // digit NULL for one run
        const FONT_DEF *font, *small;
        int outline; // offset of the outline passes, 0 for none
        BOOLEAN bWide;
        POINT anchor;
        bool bMask; // the mask stands for the draws here
    };
    const FONT_DEF* regular14 = myriad_pro_size14_font_def_ptr;
    const FONT_DEF* bold9 = myriad_pro_bold_size9_font_def_ptr;
    const FONT_DEF* bold16 = myriad_pro_bold_size16_font_def_ptr;
    const CASE cases[] = {
        {"sounding", "12", "5", regular14, bold9, 1, FALSE, {30, 20}, true},
        {"no outline", "47", nullptr, regular14, nullptr, 0, FALSE, {30, 20}, true},
        {"wide outline", "HAFEN", nullptr, bold16, nullptr, 2, FALSE, {10, 20}, true},
        {"kerned pairs", "AVAWA", nullptr, bold16, nullptr, 1, FALSE, {10, 20}, true},
        {"wide text",
         "\0"
         "3\0"
         "8\0",
         "\0"
         "2\0",
         arialuni_size14_font_def_ptr,
         arialuni_size9_font_def_ptr,
         1,
         TRUE,
         {30, 20},
         true},
        {"left edge", "12", "5", regular14, bold9, 1, FALSE, {0, 20}, false},
        {"right edge", "12", "5", regular14, bold9, 1, FALSE, {W - 14, 20}, false},
        {"bottom edge", "12", "5", regular14, bold9, 1, FALSE, {30, 2}, false},
        {"top edge", "12", "5", regular14, bold9, 1, FALSE, {30, H - 12}, false},
        {"past the right", "12", "5", regular14, bold9, 1, FALSE, {W + 3, 20}, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<U32> plainPixels((size_t)W / 2 * H), maskPixels;
        BITMAP plain = {}, masked = {};
        (void)G_BUFFERS_pCreateBitmap(W, H, &plain, plainPixels.data());
        for (S32 y = 0; y < H; ++y)
            for (S32 x = 0; x < W; ++x)
                *G_PIXEL_pcolLogical(&plain, x, y) = (COLOR)(65536 * Spread(x, y));
        maskPixels = plainPixels;
        (void)G_BUFFERS_pCreateBitmap(W, H, &masked, maskPixels.data());
        const int o = c.outline;
        std::vector<G_TRUETYPE_MASK_PASS> passes;
        if (o)
            for (const POINT d : {POINT{-o, -o}, POINT{o, o}, POINT{-o, o}, POINT{o, -o}})
                passes.push_back({d, 0xFFFF});
        passes.push_back({{0, 0}, 0x0841});
        G_TRUETYPE_vSetASCIIMode(TRUE);
        const int w = (int)G_TRUETYPE_M_u32GetWidthAs(c.text, c.font, c.bWide);
        const bool bDigit = c.digit != nullptr;
        const G_TRUETYPE_MASK_RUN runs[2] = {{c.text, c.font, {0, 0}}, {c.digit, c.small, {w, -6}}};
        auto drawPlain = [&](BITMAP* pBmp)
        {
            for (const G_TRUETYPE_MASK_PASS& p : passes)
                for (int r = 0; r < (bDigit ? 2 : 1); ++r)
                {
                    POINT a = {c.anchor.x + p.ptOffset.x + runs[r].ptOffset.x,
                               c.anchor.y + p.ptOffset.y + runs[r].ptOffset.y};
                    G_TRUETYPE_M_vPutAs(pBmp, runs[r].pText, &a, p.color, runs[r].pFont, c.bWide);
                }
        };
        drawPlain(&plain);
        G_TRUETYPE_MASK mask;
        ASSERT_TRUE(
            G_TRUETYPE_bComposeMask(&mask, runs, bDigit ? 2 : 1, passes.data(), (U32)passes.size(), c.bWide));
        const bool bDrawn = G_TRUETYPE_bPutMask(&masked, &mask, &c.anchor);
        EXPECT_EQ(c.bMask, bDrawn);
        if (!bDrawn) drawPlain(&masked);
        G_TRUETYPE_vSetASCIIMode(FALSE);
        int changed = 0;
        for (S32 y = 0; y < H; ++y)
            for (S32 x = 0; x < W; ++x)
            {
                const COLOR want = *G_PIXEL_pcolLogical(&plain, x, y),
                            got = *G_PIXEL_pcolLogical(&masked, x, y);
                ASSERT_EQ(want, got) << "at (" << x << ", " << y << ")";
                changed += want != (COLOR)(65536 * Spread(x, y));
            }
        if (c.bMask)
        {
            EXPECT_GT(changed, 40) << "the text was drawn";
        }
    }
    // Composed in one ASCII mode, refused in the other (its glyphs came from another map).
    G_TRUETYPE_vSetASCIIMode(TRUE);
    const G_TRUETYPE_MASK_RUN run = {"12", regular14, {0, 0}};
    const G_TRUETYPE_MASK_PASS pass = {{0, 0}, 0};
    G_TRUETYPE_MASK mask;
    ASSERT_TRUE(G_TRUETYPE_bComposeMask(&mask, &run, 1, &pass, 1, FALSE));
    G_TRUETYPE_vSetASCIIMode(FALSE);
    std::vector<U32> pixels((size_t)W / 2 * H);
    BITMAP bmp = {};
    (void)G_BUFFERS_pCreateBitmap(W, H, &bmp, pixels.data());
    const POINT anchor = {30, 20};
    EXPECT_FALSE(G_TRUETYPE_bPutMask(&bmp, &mask, &anchor));
}
