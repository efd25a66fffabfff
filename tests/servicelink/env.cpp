// One host root, the services, an empty store and the NVRAM task; the service line is the
// channel's two queues, which the tests fill and empty in the UART task's place.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "support/dev_root.h"
#include "support/nvram_env.h"
#include "system/h_database.h"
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
        NvramEnv_vStart();
        if (::testing::Test::HasFatalFailure()) return;
        (void)L_QUEUE_DefineSema(Q_RECEIVE_UART2, SEMA_QUEUE_RX2, QNE);
        (void)L_MBOX_DefineSema(M_PCCOM, SEMA_MBOX_PCC);
        (void)L_MBOX_DefineSema(M_INLINETEST, SEMA_MBOX_INLINETEST);
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new ServiceLineEnv);
} // namespace
