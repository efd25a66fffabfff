// One host root, the services, an empty store and the NVRAM task; the service line is the
// channel's two queues, which the tests fill and empty in the UART task's place.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include "system/state.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class ServiceLineEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
        (void)L_QUEUE_DefineSema(Q_RECEIVE_UART2, SEMA_QUEUE_RX2, QNE);
        (void)L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
        (void)L_MBOX_DefineSema(M_PCCOM, SEMA_MBOX_PCC);
        (void)L_MBOX_DefineSema(M_INLINETEST, SEMA_MBOX_INLINETEST);
        ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr) != FALSE; }));
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new ServiceLineEnv);
} // namespace
