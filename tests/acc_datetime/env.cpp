// One host root with the services, the text engine and the keyboard, display and view tasks,
// told to run, over a plain background view; local time is UTC.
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
        UiEnv_vShowPlainView();
        if (::testing::Test::HasFatalFailure()) return;
        UiEnv_vSyncKeyboard();
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new DateTimeEnv);
} // namespace
