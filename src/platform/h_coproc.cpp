// The analogue inputs and the sonar coprocessor stubs, read by the analogue input task
// (t_adc) on its own thread.
#include "platform/h_coproc.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_cmd.h"
#include "lsvc/dd_root.h"
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Battery, external temperature, transducer temperature.
static const char* const s_apcDevices[3] = {"/dev/ainput0", "/dev/ainput1", "/dev/ainput2"};
static int s_aiAdcFileHandles[3] = {-1, -1, -1};
static bool s_bRead = false;
static U32 s_u32LastRead = 0;
static void (*s_pfnPublish)(U32 u32Input, U32 u32Value) = nullptr;

void H_COPROC_vRegisterPublish(void (*pfnPublish)(U32 u32Input, U32 u32Value))
{
    s_pfnPublish = pfnPublish;
}

void H_COPROC_vInitialize(void)
{
    L_MUTEX_Guard guard(RES_COPROC_INIT);
    for (int i = 0; i < 3; ++i)
    {
        if (s_aiAdcFileHandles[i] == -1)
            s_aiAdcFileHandles[i] = open(DD_ROOT_Path(s_apcDevices[i]).c_str(), O_RDONLY | O_CLOEXEC);
        if (s_aiAdcFileHandles[i] == -1)
        {
            log_me("%s(): Could not open adc input dev files, disabling adc input\n", __func__);
            opt_noadc = TRUE;
        }
    }
}

// One sample from the start of the device; FALSE on a short read.
static bool prvSample(int fd, U16* pu16)
{
    (void)lseek(fd, 0, SEEK_SET); // host files are rewritten in place; devices ignore it
    ssize_t n;
    while ((n = read(fd, pu16, sizeof *pu16)) < 0 && errno == EINTR)
    {
    }
    return n == (ssize_t)sizeof *pu16;
}

void H_COPROC_vReadAdcInputs(void)
{
    if (opt_noadc) return;
    const U32 now = (U32)L_CLOCK_qwGetTimeInMillis();
    if (s_bRead && now - s_u32LastRead < 500) return; // modulo 2^32: a wrap is harmless
    s_bRead = true;
    s_u32LastRead = now;
    for (U32 i = 0; i < 3; ++i)
    {
        U16 sample = 0;
        if (s_aiAdcFileHandles[i] == -1 || !prvSample(s_aiAdcFileHandles[i], &sample)) continue;
        if (s_pfnPublish) s_pfnPublish(i, (U32)sample << 4);
    }
}

void H_COPROC_vRefresh(void)
{
    // Through the one command runner, and from the data directory.
    const std::string script = std::string(L_UTILS_cpGetPathnamePtr()) + "/sbin/cortexMx-reset.sh";
    if (DD_CMD_nRun({script}) == -1) log_me("[%d]%s: Done executing", __LINE__, __func__);
}

void H_COPROC_vSimulate(BOOLEAN) {}
S32 H_COPROC_s32Transfer(U8*, U32, COPROC_DATA_DIRECTION)
{
    return -1;
}
BOOLEAN H_COPROC_bCoprocessorReady(void)
{
    return FALSE;
}
