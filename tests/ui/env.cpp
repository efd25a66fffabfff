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
        UiEnv_vStartScreenTasks(false);
        if (::testing::Test::HasFatalFailure()) return;
        UiEnv_vSyncKeyboard();
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new UiEnv);
} // namespace
