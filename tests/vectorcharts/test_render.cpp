// The built-in vector-tile chart rendered through the adapter's dispatch, on sets the generator
// writes into the data directory ("/usr/lorvat/"): the theme chosen by the settings, the
// engine's background and areas, the soundings and labels drawn over them, and a set that
// fails the check.
#include "chart/u_chart_generic.h"
#include "chart/u_chart_generic_priv.h"
#include "fixtures/kim_gen.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include "zuriderev/gp_gl.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using kimgen::Pos;
constexpr S32 SCALE17 = 32768; // pixels per 2^20 m: 32 m a pixel

FOURCHARID Id(const char* id)
{
    return FOURCHARID(id[0], id[1], id[2], id[3]);
}
void PutU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
void PutB(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

struct ChartImage
{
    std::vector<U32> pixels = std::vector<U32>(1024 * 768 / 2);
    BITMAP bmp = {};
    ChartImage()
    {
        (void)G_BUFFERS_pCreateBitmap(1024, 768, &bmp, pixels.data());
        fill(0x1234);
    }
    void fill(COLOR c)
    {
        for (S32 y = 0; y < 768; ++y)
            for (S32 x = 0; x < 1024; ++x)
                *G_PIXEL_pcolLogical(&bmp, x, y) = c;
    }
    COLOR at(POINT p) const { return *G_PIXEL_pcolLogical(&bmp, p.x, p.y); }
    bool allAre(COLOR c) const
    {
        for (S32 y = 0; y < 768; ++y)
            for (S32 x = 0; x < 1024; ++x)
                if (*G_PIXEL_pcolLogical(&bmp, x, y) != c) return false;
        return true;
    }
};

class VectorRender : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CONVERT_vInitialiseConversionUtility();
        U_CHART_GENERIC_u32InitTamriskLibrary(); // a set of an earlier test is closed
        TempDirs_vClearData();
        for (const char* id : {"SCTS", "SCYS", "SPAL", "SUDP"})
            H_DATABASE_vDeleteEntry(Id(id));
        PutB("SCSS", TRUE);
        PutU32("SUDP", U_METRES);
    }
    void TearDown() override { U_CHART_GENERIC_u32InitTamriskLibrary(); }

    static void Install(const kimgen::Set& set)
    {
        ASSERT_TRUE(kimgen::Write(set, TempDirs_sData()));
        U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
        ASSERT_TRUE(U_CHART_GENERIC_bIsChartTamrisk());
    }
    NAV_VIEW_INFO View(ChartImage& img, Pos centre = kimgen::SAMPLE_CENTRE)
    {
        NAV_VIEW_INFO nvi = {};
        nvi.pBitmap = &img.bmp;
        const POSITION pos = {centre.lat, centre.lon};
        (void)nv_DegrToMeter(&pos, &nvi.ptCenterMM);
        nvi.CenterOffset = {512, 384};
        nvi.nPixelsPerMMM = SCALE17;
        (void)gr_ResetRotationContext(&nvi.RotContext);
        return nvi;
    }
    ERRORCODE Render(ChartImage& img)
    {
        NAV_VIEW_INFO nvi = View(img);
        return U_CHART_GENERIC_vRenderChart(&nvi, FALSE);
    }
    POINT PixelOf(Pos p)
    {
        ChartImage img;
        const NAV_VIEW_INFO nvi = View(img);
        const POSITION pos = {p.lat, p.lon};
        POINT mm;
        (void)nv_DegrToMeter(&pos, &mm);
        mm.x -= nvi.ptCenterMM.x;
        mm.y -= nvi.ptCenterMM.y;
        GP_ROTCONTEXT rot = nvi.RotContext;
        POINT offset = nvi.CenterOffset;
        U_NAV_vConvertMMToPixel(&mm, &rot, &offset, nvi.nPixelsPerMMM);
        return mm;
    }
    // The pixel the engine hands back for the sounding of this depth in the sample's view.
    POINT SoundingPixel(float metres)
    {
        TamriskInstance inst = {};
        inst.kimFile = KimFile_Open("/usr/lorvat/jqbmus.kim");
        ChartImage img;
        const NAV_VIEW_INFO nvi = View(img);
        inst.ptCenterMM = nvi.ptCenterMM;
        inst.CenterOffset = nvi.CenterOffset;
        inst.nPixelsPerMMM = nvi.nPixelsPerMMM;
        inst.RotContext = nvi.RotContext;
        inst.Bitmap = {1024, 768, nullptr};
        inst.bSpotSoundingVisible = TRUE;
        POINT p = {-1, -1};
        if (KimFile_FindBoundaries(&inst) && KimFile_DrawPolygonsAndLines(&inst, &img.bmp))
            for (U32 i = 0; i < inst.nRenderItemCount; ++i)
                if (inst.renderItems[i].depth && *inst.renderItems[i].depth == metres)
                    p = inst.renderItems[i].ptLocationBitmap[0];
        KimFile_FreeLists(&inst);
        KimFile_Close(inst.kimFile);
        return p;
    }
};
} // namespace

// Large icons, small text and the night palette; the other palettes are day.
TEST_F(VectorRender, TheSettingsNameTheTheme)
{
    kimgen::Set set = kimgen::Sample();
    const std::vector<std::string> names = kimgen::ThemeNames();
    for (size_t i = 0; i < set.themes.size(); ++i)
        set.themes[i].background = (uint16_t)(0x0100 + i); // tells the theme drawn
    Install(set);
    struct CASE
    {
        int largeIcons, largeText, palette; // -1: not in the store
        const char* theme;
    } cases[] = {
        {1, 0, 3, "Large-Icons_Small-Text_Night"},  {1, 0, 1, "Large-Icons_Small-Text_Day"},
        {1, 0, 2, "Large-Icons_Small-Text_Day"},    {1, 0, 4, "Large-Icons_Small-Text_Day"},
        {0, 1, 3, "Small-Icons_Large-Text_Night"},  {1, 1, 0, "Large-Icons_Large-Text_Day"},
        {-1, -1, -1, "Small-Icons_Small-Text_Day"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.theme);
        for (const char* id : {"SCYS", "SCTS", "SPAL"})
            H_DATABASE_vDeleteEntry(Id(id));
        if (c.largeIcons >= 0) PutB("SCYS", (BOOLEAN)c.largeIcons);
        if (c.largeText >= 0) PutB("SCTS", (BOOLEAN)c.largeText);
        if (c.palette >= 0) PutU32("SPAL", (U32)c.palette);
        ChartImage img;
        ASSERT_EQ(0x80000000u, Render(img));
        size_t want = 0;
        while (want < names.size() && names[want] != c.theme)
            ++want;
        EXPECT_EQ(0x0100 + want, img.at(PixelOf({54.06, 10.12}))) << "an empty pixel";
    }
}

// The sample: the sea where nothing lies, the land's colour inside it, and the 12.46 m
// sounding as "12" in the spot style with a small "5" 6 pixels lower, on its one-pixel halo.
TEST_F(VectorRender, TheSampleDrawsItsAreasAndSoundings)
{
    Install(kimgen::Sample());
    ChartImage img;
    ASSERT_EQ(0x80000000u, Render(img));
    EXPECT_EQ(kimgen::SEA_DAY, img.at(PixelOf({54.06, 10.12})));
    EXPECT_EQ(kimgen::LAND_DAY, img.at(PixelOf({54.0, 9.93})));
    EXPECT_EQ(kimgen::SEA_DAY, img.at(PixelOf({54.015, 9.93}))) << "the lake";
    EXPECT_EQ(kimgen::SHALLOW_DAY, img.at(PixelOf({53.97, 10.04})));
    EXPECT_TRUE(GoldenMatches(&img.bmp, "tests/vectorcharts/ref", "vector_sample_day"));

    // The sounding's patch drawn again on the sea: spot style, size code 2 (regular 14, 19 px).
    const POINT p = SoundingPixel(12.46f);
    ASSERT_GE(p.x, 0);
    const FONT_DEF* f = myriad_pro_size14_font_def_ptr;
    const FONT_DEF* small = myriad_pro_bold_size9_font_def_ptr;
    const int wI = (int)G_STRING_u32GetWidth(f, (const BYTE*)"12");
    const int wD = (int)G_STRING_u32GetWidth(small, (const BYTE*)"5");
    const int x0 = p.x - (wI + wD) / 2, y0 = p.y - 19 / 2;
    ChartImage want;
    want.fill(kimgen::SEA_DAY);
    G_TRUETYPE_vSetASCIIMode(TRUE);
    for (const POINT d : {POINT{-1, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{1, -1}, POINT{0, 0}})
    {
        const COLOR c = d.x == 0 ? 0x0000 : 0xFFFF;
        POINT a = {x0 + d.x, y0 + d.y};
        G_STRING_vPut(&want.bmp, c, &a, f, (const BYTE*)"12");
        a = {x0 + d.x + wI, y0 + d.y - 6};
        G_STRING_vPut(&want.bmp, c, &a, small, (const BYTE*)"5");
    }
    G_TRUETYPE_vSetASCIIMode(FALSE);
    int ink = 0;
    for (int y = y0 - 10; y < y0 + 24; ++y)
        for (int x = x0 - 3; x < x0 + wI + wD + 3; ++x)
        {
            ASSERT_EQ(want.at({x, y}), img.at({x, y})) << "at " << x << ", " << y;
            ink += img.at({x, y}) == 0x0000;
        }
    EXPECT_GT(ink, 20);
    // Below the whole part's baseline only the small digit has ink.
    int lowInk = 0;
    for (int y = y0 - 6; y < y0; ++y)
        for (int x = x0 + wI; x < x0 + wI + wD + 1; ++x)
            lowInk += img.at({x, y}) == 0x0000;
    EXPECT_GT(lowInk, 0);
}

// Without segment 2 the set fails the check: the render draws nothing and answers 0.
TEST_F(VectorRender, ASetThatFailsTheCheckDrawsNothing)
{
    Install(kimgen::Sample());
    std::filesystem::remove(TempDirs_sData() + "/jqbmus.k02");
    EXPECT_FALSE(U_CHART_GENERIC_bHasTamriskData());
    ChartImage img;
    EXPECT_EQ(0u, Render(img));
    EXPECT_TRUE(img.allAre(0x1234));
}

// Opening the built-in set zooms the chart in one step, up to scale 9, so that the first
// picture of the new set is drawn at once.
TEST_F(VectorRender, OpeningTheSetStepsTheScaleInUpToNine)
{
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
    for (S32 scale : {0, 5, 8, 9, 14})
    {
        (void)H_DATABASE_bUpdateEverythingS32(Id("SNCS"), scale, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
        S32 now = -1;
        BOOLEAN valid = FALSE;
        ASSERT_TRUE(H_DATABASE_bFetchS32(Id("SNCS"), &now, &valid, nullptr));
        EXPECT_EQ(scale <= 8 ? scale + 1 : scale, now) << scale;
    }
}
