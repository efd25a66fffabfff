// One host root with the services, the text engine, the keyboard, display and view tasks
// and the message-box task, told to run, over a plain background view (39).
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "ui/u_view.h"
#include <cstring>
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class MessageBoxEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        UiEnv_vStartScreenTasks(true);
        if (::testing::Test::HasFatalFailure()) return;
        UiEnv_vRunSystemOnce();
        UiEnv_vShowPlainView();
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(L_TASK_Start(MESSAGEBOXTASK), 0);
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        memset(m, 0, sizeof *m);
        m->Cmd = CMD_ID_RUN_SYSTEM;
        ASSERT_EQ(L_MBOX_Send(M_MESSAGEBOX, m, NORMAL_PRIORITY, 0), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetch(FCID("TMBX"), nullptr, nullptr, nullptr) != FALSE; }));
        UiEnv_vSyncKeyboard();
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new MessageBoxEnv);
} // namespace
