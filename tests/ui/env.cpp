// One host root, the services, the text engine and the display, view and keyboard tasks for
// the whole screen-and-keys test program. Mailboxes M_NAV and M_CHART stand for two client
// tasks (their tasks are not started here); M_MENU takes the menu requests.
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "system/state.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class UiEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        const struct
        {
            MBOX mbox;
            SEMA sema;
        } binds[] = {{M_DISPLAY, SEMA_MBOX_DISPLAY}, {M_VIEW, SEMA_MBOX_VIEW}, {M_KEYB, SEMA_MBOX_KEYB}};
        for (const auto& b : binds)
            (void)L_MBOX_DefineSema(b.mbox, b.sema);
        ASSERT_TRUE(G_TRUETYPE_bInit());
        U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        // The keyboard task first, so that the display task takes POWER at its start (in the
        // program it retries every 100 ms until the keyboard task is there).
        ASSERT_EQ(L_TASK_Start(KBDTASK), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetch(FCID("TKBD"), nullptr, nullptr, nullptr) != FALSE; }));
        ASSERT_EQ(L_TASK_Start(DISPTASK), 0);
        ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 10000), 0);
        ASSERT_EQ(L_TASK_Start(VIEWTASK), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetch(FCID("TVUE"), nullptr, nullptr, nullptr) != FALSE; }));
        UiEnv_vSyncKeyboard();
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new UiEnv);
} // namespace
