// The navigation task's "Trolling Grid Rotation" as the menu task files it: a unit-less
// limits table of one row gives the slider 0..89 in steps of one degree whatever the units.
// The shared helpers include key presses this file does not make.
#pragma GCC diagnostic ignored "-Wunused-function"
#include "menu_support.h"
#include "nav/t_nav.h"
#include "support/task_runner.h"

namespace
{
class NavSettingsMenu : public Menu
{
};

TEST_F(NavSettingsMenu, TrollingGridRotationSlidesFromZeroTo89WholeDegrees)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SNGA"), 88.0f, P_DEFAULT_SETTING, D_FLOAT, nullptr,
                                            DB_NEVER_EXPIRES);
    RunAsTask(NAVTASK, T_NAV_vHandleGPSDetected);
    Sync();
    L_MUTEX_Guard g(RES_MENU);
    menu_item* it = nullptr;
    for (menu_item* p = T_MENU_rState().s_mainMenuTabs[NAV_TAB_PRIORITY].list.pFirstItem; p; p = p->pNextMenu)
        if (p->pMenuTitle == NAV_Trolling_Grid_Rotation) it = p;
    ASSERT_NE(nullptr, it);
    ASSERT_EQ(M_SLIDER, it->control);
    T_MENU_vUpdateDisplayStrings(it, TRUE);
    M_SLIDER_PARAMETERS& s = it->parameters.slider;
    EXPECT_EQ(FCID("SNGA"), s.FourCharId);
    EXPECT_FLOAT_EQ(0.0f, s.minValue.fValue);
    EXPECT_FLOAT_EQ(89.0f, s.maxValue.fValue);
    EXPECT_FLOAT_EQ(1.0f, s.stepValue.fValue);
    EXPECT_EQ(NAV_Degree_Suffix, s.valueStrSuffix);
    EXPECT_STREQ("\xBA", s.valueStrSuffix[0]); // the degree sign in the 8-bit text form

    // Two steps up from 88 stop at 89; ninety steps down stop at 0.
    DB_DATA_TYPE v = it->value, u = it->unitsValue;
    EXPECT_FLOAT_EQ(88.0f, u.fValue);
    for (int i = 0; i < 2; ++i)
        (void)T_MENU_bIncrementValue(it->DataType, &v, &u, it->dataFormat, it->units, s.maxValue, s.stepValue,
                                     1);
    EXPECT_FLOAT_EQ(89.0f, v.fValue);
    for (int i = 0; i < 90; ++i)
        (void)T_MENU_bDecrementValue(it->DataType, &v, &u, it->dataFormat, it->units, s.minValue, s.maxValue,
                                     s.stepValue, 1);
    EXPECT_FLOAT_EQ(0.0f, v.fValue);
}
} // namespace
