/*
 * Seeds the store and defines the mailbox semaphore before starting the task, then waits until
 * TNVR can be fetched; a failed assertion ends only this function, so the caller carries on.
 */
#include "support/nvram_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include "system/state.h"
#include <gtest/gtest.h>

void NvramEnv_vStart(void)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
    (void)L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
    ASSERT_TRUE(
        WaitFor([] { return H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr) != FALSE; }));
}
