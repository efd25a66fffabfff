// One host root with the services, the text engine and the keyboard, display and view tasks,
// told to run, over a plain background view; local time is UTC.
#include "graphics/g_box.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "ui/u_view.h"
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
void prvBackground(BITMAP* pBitmap, WINDOW_SPECIFICATION* ps)
{
    const WINDOW_LOCATION& w = ps->drawWindow;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, 0x001F, &at, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                      (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
}

class DateTimeEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        UiEnv_vStartScreenTasks(false);
        if (::testing::Test::HasFatalFailure()) return;
        UiEnv_vRunSystemOnce();
        ASSERT_TRUE(U_VIEW_bRegisterLayer(prvBackground, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                          nullptr, nullptr, nullptr));
        UiEnv_vSyncView();
        (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        ASSERT_TRUE(WaitFor([] { return UiEnv_colAt(UiEnv_vShownPage(), 5, 5) == 0x001F; }));
        UiEnv_vSyncKeyboard();
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new DateTimeEnv);
} // namespace
