// One host root, the services and an empty store for the whole device task test program.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class DevicesEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        // Main binds these for the real program.
        const struct
        {
            MBOX mbox;
            SEMA sema;
        } binds[] = {{M_COM1A, SEMA_MBOX_COM1A}, {M_TONE, SEMA_MBOX_TONE},   {M_BATTERY, SEMA_MBOX_BATT},
                     {M_SPEED, SEMA_MBOX_SPEED}, {M_WTEMP, SEMA_MBOX_WTEMP}, {M_ADC, SEMA_MBOX_ADC}};
        for (const auto& b : binds)
            (void)L_MBOX_DefineSema(b.mbox, b.sema);
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new DevicesEnv);
} // namespace
