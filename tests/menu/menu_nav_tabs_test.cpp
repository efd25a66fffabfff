// The Nav and Chart tabs as the menu task files them: the NMEA task and the navigation task
// both register the Nav tab at the first fix, and the NMEA task keeps filing items into it
// afterwards; both tabs show their icons.
// The shared helpers include key presses this file does not make.
#pragma GCC diagnostic ignored "-Wunused-function"
#include "graphics/g_icons.h"
#include "menu_support.h"
#include "nav/t_nav.h"
#include "support/task_runner.h"

namespace
{
class NavTabsMenu : public Menu
{
};

bool InTab(int tab, DB_TEXT_TABLE name)
{
    L_MUTEX_Guard g(RES_MENU);
    for (menu_item* p = T_MENU_rState().s_mainMenuTabs[tab].list.pFirstItem; p; p = p->pNextMenu)
        if (p->pMenuTitle == name) return true;
    return false;
}

TEST_F(NavTabsMenu, ItemsFiledIntoTheNavTabAfterTheFirstFixFindIt)
{
    // The NMEA task's first detection comes first, then the navigation task's.
    (void)U_MENU_bRegisterTab(Nav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
    RunAsTask(NAVTASK, T_NAV_vHandleGPSDetected);
    Sync();
    static const DB_TEXT_TABLE s_aOffOn[] = {Off, On};
    static const U32 s_aValues[] = {0, 1};
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_Heading_Line, Nav, MENU_HEADING_LINE, FCID("SNHL"), 2, s_aOffOn,
                                           s_aValues, M_ADVANCED);
    Sync();
    EXPECT_TRUE(InTab(NAV_TAB_PRIORITY, NMEA_Heading_Line));
    EXPECT_TRUE(InTab(NAV_TAB_PRIORITY, NAV_Trolling_Grid_Rotation));
    L_MUTEX_Guard g(RES_MENU);
    EXPECT_EQ(&Navtab_icon, T_MENU_rState().s_mainMenuTabs[NAV_TAB_PRIORITY].pTabIcon);
    EXPECT_EQ(&ChartTab_icon, T_MENU_rState().s_mainMenuTabs[CHART_TAB_PRIORITY].pTabIcon);
}
} // namespace
