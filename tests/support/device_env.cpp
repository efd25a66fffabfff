/*
 * Prepares the process for device-task tests and hands the caller the root, which nothing here
 * deletes.
 */
#include "support/device_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"

DevRoot* DeviceEnv_pSetUp(void)
{
    // The root comes first: its constructor points the drivers at the new directory before the
    // services start.
    DevRoot* pRoot = new DevRoot();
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
    return pRoot;
}
