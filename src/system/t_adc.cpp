// ADC task: reads the analogue inputs once a second, or at once when any message arrives
// (the 500 ms rule of the reading keeps readings apart).
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "platform/h_coproc.h"
#include "system/h_memory.h"
#include <sys/syscall.h>
#include <unistd.h>

void T_ADC_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    H_COPROC_vInitialize();
    for (;;)
    {
        if (GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_ADC, 1000)) H_MEMORY_vDumpMail(m);
        H_COPROC_vReadAdcInputs();
    }
}
