// One host root, the services, an empty store and the UART task's mailbox binding.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class XmodemLineEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        (void)L_MBOX_DefineSema(M_COM1A, SEMA_MBOX_COM1A); // Main binds it in the program
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new XmodemLineEnv);
} // namespace
