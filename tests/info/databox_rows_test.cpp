// What the rows of the navigation data boxes show: the sunrise and sunset times and the
// separators between the rows, drawn into the page as the column draws them.
#include "graphics/color.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "info/astro/astro_info.h"
#include "info/t_info.h"
#include "info/t_nav_infobox.h"
#include "info_env.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include <gtest/gtest.h>

namespace
{
const POINT CELL{100, 100};

// The columns x0 .. x1 of the band of rows y0 .. y1 that hold a pixel of colour c.
std::pair<int, int> Span(const BITMAP* b, int x0, int x1, int y0, int y1, COLOR c)
{
    int lo = 9999, hi = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (InfoEnv_At(b, x, y) == c) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

class DataBoxRows : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InfoEnv_ClearSlots();
        gCOLOR_pcolColorTable[35] = 0xFFFF;
        ASTRO_vReset();
        // London, 21 December 2024 10:00 UTC; the 24-hour clock, no zone.
        InfoEnv_Float(FCID("ILTD"), 51.5f, D_POSITION_LAT);
        InfoEnv_Float(FCID("ILND"), -0.13f, D_POSITION_LON);
        InfoEnv_U32(FCID("IDTM"), 1734775200u, D_DATETIME);
        InfoEnv_U32(FCID("SITF"), 4, D_UNKNOWN);
        H_DATABASE_vDeleteEntry(FCID("SLTZ"));
    }
    void TearDown() override
    {
        H_DATABASE_vDeleteEntry(FCID("IDTM"));
        ASTRO_vReset();
    }
};

// Each time (with its AM or PM on the 12-hour clock) ends at the box's right edge and is as wide
// as a four-digit time in its font.
TEST_F(DataBoxRows, TheSunriseAndSunsetRowsShowTheirTimesAtTheRightEdge)
{
    const FONT_DEF* f = G_TRUETYPE_pFontBySize(26, TTF_STYLE_BOLD);
    const FONT_DEF* small = G_TRUETYPE_pFontBySize(16, TTF_STYLE_BOLD);
    const int x0 = CELL.x + (int)G_ICON_u32GetWidth(&JQ_Sunrise_Sunset_Icon) + 8;
    for (U32 clock : {4u, (U32)F_12HOUR})
    {
        InfoEnv_U32(FCID("SITF"), clock, D_UNKNOWN);
        BITMAP* b = InfoEnv_Page();
        POINT at = CELL;
        IBRF_vRenderSunriseSunsetInfoBox(b, &at, VIBD_DOWN, 0);
        InfoEnv_Save(b, clock == 4 ? "sunrise_box_24" : "sunrise_box_12");
        const char* sample = clock == 4 ? "00:00" : "0:00";
        int wide = (int)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(sample));
        if (clock != 4) wide += (int)G_STRING_u32GetWidth(small, reinterpret_cast<const BYTE*>(" AM"));
        for (int dy : {54, 4})
        {
            const auto span = Span(b, x0, CELL.x + 200, CELL.y + dy, CELL.y + dy + 26, 0xFFFF);
            ASSERT_GE(span.second, 0) << "no time in the row at " << dy << ", clock " << clock;
            EXPECT_NEAR(span.second, CELL.x + 155, 3) << "row " << dy << ", clock " << clock;
            EXPECT_NEAR(span.second - span.first, wide, wide / 4) << "row " << dy << ", clock " << clock;
        }
    }
}

// Every row boundary is a line two pixels high across the box.
TEST_F(DataBoxRows, RowsArePartedByTwoPixelLines)
{
    struct Case
    {
        const char* name;
        void (*draw)(BITMAP*, POINT*);
        std::vector<int> lines; // dy of each line's lower pixel row
    };
    const Case cases[] = {
        {"three rows",
         [](BITMAP* b, POINT* p)
         { IBRF_vRender3RowWaypointInfoBox955(b, p, 0, nullptr, nullptr, FCID("IDTG"), FCID("ITTG"), 0); },
         {30, 62}},
        {"sunrise", [](BITMAP* b, POINT* p) { IBRF_vRenderSunriseSunsetInfoBox(b, p, VIBD_DOWN, 0); }, {48}},
    };
    for (const Case& c : cases)
    {
        BITMAP* b = InfoEnv_Page();
        POINT at = CELL;
        c.draw(b, &at);
        for (int dy : c.lines)
        {
            const int y = CELL.y + dy, x = CELL.x + 100;
            const COLOR line = InfoEnv_At(b, x, y);
            EXPECT_EQ(InfoEnv_At(b, x, y + 1), line) << c.name << ", line at " << dy;
            EXPECT_NE(InfoEnv_At(b, x, y + 2), line) << c.name << ", line at " << dy;
            EXPECT_NE(InfoEnv_At(b, x, y - 1), line) << c.name << ", line at " << dy;
        }
    }
}
} // namespace
