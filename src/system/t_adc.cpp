// ADC task: reads the analogue inputs once a second, or at once when any message arrives
// (the 500 ms rule of the reading keeps readings apart).
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "platform/h_coproc.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <sys/syscall.h>
#include <unistd.h>

// The analogue driver's samples, in its input order, become the store items.
static void prvPublish(U32 u32Input, U32 u32Value)
{
    static const FOURCHARID s_aIds[3] = {FCID("AD05"), FCID("AD00"), FCID("AD02")};
    if (u32Input < 3)
        (void)H_DATABASE_bUpdateEverythingU32(s_aIds[u32Input], u32Value, P_NORMAL, D_UNKNOWN, nullptr, 4000);
}

void T_ADC_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    H_COPROC_vRegisterPublish(prvPublish);
    H_COPROC_vInitialize();
    for (;;)
    {
        if (GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_ADC, 1000)) H_MEMORY_vDumpMail(m);
        H_COPROC_vReadAdcInputs();
    }
}
