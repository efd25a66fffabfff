// The menu task alone in the test process, on the services, the store and the text engine:
// its keys come as key messages into its mailbox, its requests to the keyboard and view
// tasks go nowhere.
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>

DevRoot* g_pMenuRoot = nullptr;

namespace
{
class MenuEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pMenuRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        (void)L_MBOX_DefineSema(M_MENU, SEMA_MBOX_MENU);
        // The drawing tests measure and draw real text.
        ASSERT_TRUE(G_TRUETYPE_bInit());
        U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        ASSERT_EQ(L_TASK_Start(MENUTASK), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetch(FCID("TMNU"), nullptr, nullptr, nullptr) != FALSE; }));
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new MenuEnv);
} // namespace
