// The navigation task's Go To menu as the menu task opens it: without a cursor it names no Go
// To handler, so the Go To key takes the menu's first item, "Nav Data".
// The shared helpers include key presses this file does not make.
#pragma GCC diagnostic ignored "-Wunused-function"
#include "menu_support.h"
#include "nav/t_nav.h"
#include "support/task_runner.h"

namespace
{
class NavGoToMenu : public Menu
{
};

TEST_F(NavGoToMenu, TheGoToKeyTakesTheFirstItemOfTheGoToMenu)
{
    RunAsTask(NAVTASK, [] { T_NAV_vHandleGoTo_Common(FALSE); });
    Sync();
    EXPECT_EQ(&T_NAV_vHandleGoTo_NavData, T_MENU_pGetFloatingMenuGoToKeyHandler());
    T_MENU_vRemoveMenus();
    Sync();
}
} // namespace
