// The sun and moon data boxes, each redraw computing the almanac again for the position and
// date of the store, beside a plain box of the same texts (background, separator and the same
// strings in the same fonts, without the almanac) in the same run. Reported as time per box.
#include "tasks/task_table.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "info/t_nav_infobox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <benchmark/benchmark.h>

namespace
{
BITMAP* s_pPage = nullptr;

void SetUp(void)
{
    if (s_pPage) return;
    TASK_TABLE_vInitServices();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)G_TRUETYPE_bInit();
    s_pPage = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), 51.5f, P_NORMAL, D_POSITION_LAT, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), -0.13f, P_NORMAL, D_POSITION_LON, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1734775200u, P_NORMAL, D_DATETIME, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SDST"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void Box(benchmark::State& state, NAV_INFOBOX_RENDERER* pfn)
{
    SetUp();
    for (auto _ : state)
    {
        POINT at{0, 100};
        pfn(s_pPage, &at, VIBD_DOWN, 0);
        benchmark::ClobberMemory();
    }
}

void Put(const char* s, const FONT_DEF* f, S32 x, S32 y)
{
    POINT at{x, y};
    G_STRING_vPut(s_pPage, gCOLOR_pcolColorTable[35], &at, f, (const BYTE*)s);
}

// The sun box's strings: two times in 26 pt, two suffixes in 16 pt (with the sun icon when
// the state's argument is 1, to show what the picture costs).
void PlainSunTexts(benchmark::State& state)
{
    const bool bIcon = state.range(0) != 0;
    SetUp();
    const FONT_DEF* f26 = G_TRUETYPE_pFontBySize(26, TTF_STYLE_BOLD);
    const FONT_DEF* f16 = G_TRUETYPE_pFontBySize(16, TTF_STYLE_BOLD);
    for (auto _ : state)
    {
        T_INFO_vDrawInfoBar(s_pPage, 158, 94, 0, 100, IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR);
        const POINT bar{48, 148};
        G_BOX_vDrawFilled(s_pPage, gCOLOR_pcolColorTable[236], &bar, 108, 2);
        if (bIcon)
        {
            const POINT icon{4, 127};
            G_ICON_vPut(s_pPage, &JQ_Sunrise_Sunset_Icon, &icon);
        }
        Put("8:04", f26, 70, 154);
        Put("AM", f16, 130, 154);
        Put("3:53", f26, 70, 104);
        Put("PM", f16, 130, 104);
        benchmark::ClobberMemory();
    }
}

// The moon box's strings: four dates in 16 pt (with the four phase icons when the state's
// argument is 1).
void PlainMoonTexts(benchmark::State& state)
{
    const bool bIcons = state.range(0) != 0;
    SetUp();
    const FONT_DEF* f16 = G_TRUETYPE_pFontBySize(16, TTF_STYLE_BOLD);
    for (auto _ : state)
    {
        T_INFO_vDrawInfoBar(s_pPage, 158, 94, 0, 100, IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR);
        const POINT bar{4, 146}, col{78, 102};
        G_BOX_vDrawFilled(s_pPage, gCOLOR_pcolColorTable[236], &bar, 152, 2);
        G_BOX_vDrawFilled(s_pPage, gCOLOR_pcolColorTable[236], &col, 2, 89);
        if (bIcons)
        {
            // Top-left new moon, top-right first quarter, bottom-left full, bottom-right last.
            const ICON* const icons[4] = {&JQ_Moon_New_Icon, &JQ_Moon_First_Quarter_Icon, &JQ_Moon_Full_Icon,
                                          &JQ_Moon_Last_Quarter_Icon};
            for (S32 cell = 0; cell < 4; ++cell)
            {
                const POINT at{(cell % 2) * 79 + 27, cell < 2 ? 167 : 119};
                G_ICON_vPut(s_pPage, icons[cell], &at);
            }
        }
        Put("12/30", f16, 18, 151);
        Put("01/06", f16, 97, 151);
        Put("01/13", f16, 18, 102);
        Put("12/22", f16, 97, 102);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK_CAPTURE(Box, SunriseSunset, IBRF_vRenderSunriseSunsetInfoBox);
BENCHMARK(PlainSunTexts)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Box, MoonPhase, IBRF_vRenderMoonPhaseInfoBox);
BENCHMARK(PlainMoonTexts)->Arg(0)->Arg(1);
