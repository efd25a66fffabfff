// The shop demonstration on the running keyboard task with its real demo timer: a unit whose
// language has no built-in script plays the four-view cycle, a key hands it to the customer,
// and leaving the demonstration state ends the mode.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include "support/dev_root.h"
#include "support/key_fifo.h"
#include "support/store_fetch.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/state.h"
#include "ui/t_view.h"
#include "ui/u_view.h"
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
S32 CurrentView(void)
{
    S32 v = 0;
    (void)H_DATABASE_bFetchS32(FCID("CVEW"), &v, nullptr, nullptr);
    return v;
}

void DrawNothing(BITMAP*, WINDOW_SPECIFICATION*) {}

TEST(DemoMode, OtherLanguagesPlayTheViewCycleUntilACustomerTouchesAKey)
{
    UiEnv_vRunSystemOnce();
    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawNothing, CHART_PLUS_2D_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                      nullptr, nullptr, nullptr));
    // The keyboard task's demo set-up (it subscribes to CCST).
    auto* run = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(run, 0, sizeof *run);
    run->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_KEYB, run, NORMAL_PRIORITY, 0), 0);
    UiEnv_vSyncKeyboard();
    UiEnv_vSyncView();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_GERMAN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SCPP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
    // The first step of the cycle: the chart view, with the demo layer and no key clicks.
    ASSERT_TRUE(WaitFor([] { return CurrentView() == CHART_PLUS_2D_VIEW_PRIORITY; }));
    ASSERT_TRUE(WaitFor([] { return T_VIEW_bIsLayerActive(POS_MESSAGE_LAYER) != FALSE; }));
    EXPECT_EQ(StoreFetchU32(FCID("CKCK")), (U32)FALSE);

    KeyFifo keys(g_pRoot->Dir());
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(keys.press(DKEY_ZOOM_IN));
    ASSERT_TRUE(WaitFor([] { return StoreFetchU32(FCID("SCPP")) == 0; })) << "the customer did not take over";
    ASSERT_TRUE(keys.release(DKEY_ZOOM_IN));
    EXPECT_EQ(StoreFetchU32(FCID("CKCK")), (U32)TRUE);
    EXPECT_TRUE(WaitFor([] { return T_VIEW_bIsLayerActive(POS_MESSAGE_LAYER) == FALSE; }));

    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    UiEnv_vSyncKeyboard();
    EXPECT_EQ(StoreFetchU32(FCID("CKCK")), (U32)TRUE);
    EXPECT_FALSE(T_VIEW_bIsLayerActive(POS_MESSAGE_LAYER));
}
} // namespace

namespace
{
TEST(DemoMode, ACardWithAScriptInsertedDuringTheCycleStartsTheScript)
{
    UiEnv_vRunSystemOnce();
    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawNothing, CHART_PLUS_2D_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                      nullptr, nullptr, nullptr));
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_GERMAN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    // In the demonstration from the start: the set-up watches the card slots.
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
    auto* run = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(run, 0, sizeof *run);
    run->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_KEYB, run, NORMAL_PRIORITY, 0), 0);
    ASSERT_TRUE(WaitFor([] { return CurrentView() == CHART_PLUS_2D_VIEW_PRIORITY; })) << "no view cycle";
    EXPECT_EQ(StoreFetchU32(FCID("CDSM")), (U32)FALSE);

    ASSERT_EQ(system(("mkdir -p " + g_pRoot->Path("mnt/mmc0")).c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(g_pRoot->Path("mnt/mmc0/POSDemo.txt"), "CHAPTER MAIN\nWAIT 60\n"));
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
    // The script's first step lets its balloons show (CDSM), which the cycle never does.
    EXPECT_TRUE(WaitFor([] { return StoreFetchU32(FCID("CDSM")) == (U32)TRUE; }))
        << "the card script did not start";
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    UiEnv_vSyncKeyboard();
}
} // namespace
