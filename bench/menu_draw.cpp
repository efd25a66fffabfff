// Drawing the main menu with its focused row over a composed page, on one core: the page is
// copied in, then the menu layer draws its tab strip, seven rows (widths and display strings
// recomputed, as on every redraw) and the focused slider. Reported as frames per second.
#include "tasks/task_table.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/t_menu.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
// Only the first of the 27 strings is set and the others are null, as in each title below, so the
// drawing has to use entry 0.
const char* const s_aTab[27] = {"Navigation"};
const char* const s_aTitles[10][27] = {
    {"Track Recording"}, {"Waypoint Alarm"}, {"Arrival Radius"}, {"Off Course"}, {"Cursor Lock"},
    {"Trail Colour"},    {"Route Speed"},    {"Map Datum"},      {"North Up"},   {"Grid"}};
const MENU_LIMITS s_aLimits[] = {{U_NONE, 0, 10, 0.5f}};
// The menu state keeps pointers to these items, so they must outlive SetUp.
menu_item s_aItems[10];

void SetUp(void)
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    TASK_TABLE_vInitServices();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)G_TRUETYPE_bInit();
    DB_DATA_TYPE v{};
    v.fValue = 3.5f;
    (void)H_DATABASE_bUpdateEverything(FCID("BMSL"), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // Held until SetUp returns, so the menu state is filled in as a whole, and released before the
    // benchmark starts drawing.
    L_MUTEX_Guard g(RES_MENU);
    MENU_TASK_STATE& s = T_MENU_rState();
    s.s_mainMenuTabs[NAV_TAB_PRIORITY] = {s_aTab, M_BASIC, &Navtab_icon, TRUE, {}};
    s.s_mainMenuTabs[SETUP_TAB_PRIORITY] = {Setup, M_BASIC, &Setup_icon, TRUE, {}};
    s.s_lastTabIndex = SETUP_TAB_PRIORITY;
    s.s_activeTab = NAV_TAB_PRIORITY;
    for (int i = 0; i < 10; ++i)
    {
        menu_item& it = s_aItems[i];
        it.pMenuTitle = s_aTitles[i];
        // Only the third row is a slider. It shows the item BMSL, stored above as 3.5, which lies
        // within the limits of 0 and 10.
        it.control = i == 2 ? M_SLIDER : M_ACTION;
        it.dataFormat = DF_FLOAT;
        it.parameters.slider.FourCharId = FCID("BMSL");
        it.parameters.slider.pLimits = s_aLimits;
        s.s_activeMenuList[i] = &it;
    }
    s.s_numActiveMenuItems = 10;
    s.s_TopMenuItem = 0;
    // Rows 0 to 6 of the ten are in view, which makes the seven rows drawn. The focused index 2
    // must stay inside this range and on the slider.
    s.s_BottomMenuItem = 6;
    s.s_activeMenuItemIndex = 2;
    s.s_bMenuItemActive = TRUE;
    s.s_activeMenu = MAIN_MENU;
}

void BM_MainMenuOverAPage(benchmark::State& state)
{
    SetUp();
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    G_BMP_vSet(page, 0x2A69);
    // A copy of the page before any menu is drawn: 800 x 480 pixels, two to a U32, make 192 000
    // words.
    std::vector<U32> composed(page->pBuffer, page->pBuffer + 800 * 480 / 2);
    for (auto _ : state)
    {
        // Without this each pass would draw over the menu of the pass before. The copy is timed,
        // as part of the frame.
        std::memcpy(page->pBuffer, composed.data(), composed.size() * sizeof(U32));
        T_MENU_vDrawMainMenuLayer(page, nullptr);
        benchmark::DoNotOptimize(page->pBuffer[0]);
    }
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    // The function can be run several times while the library settles the iteration count; each
    // run makes its own page and gives it back here.
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_MainMenuOverAPage)->Unit(benchmark::kMillisecond);
} // namespace
