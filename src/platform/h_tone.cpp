// The buzzer device, written by the tone task on its own thread.
#include "platform/h_tone.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <fcntl.h>
#include <unistd.h>

static int s_nHandle = -1;

static int prvOpen(const char* pcDevice)
{
    // Appending keeps every tone in a host file; never block on a FIFO without a reader.
    return open(DD_ROOT_Path(pcDevice).c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
}

void H_TONE_vInit(void) {}

void H_TONE_vStartTone(F32 fFrequency)
{
    if (opt_notone) return;
    if (s_nHandle == -1) s_nHandle = prvOpen("/dev/buzzer0");
    if (s_nHandle == -1) s_nHandle = prvOpen("/dev/buzzer");
    if (s_nHandle == -1) return;
    (void)!write(s_nHandle, &fFrequency, sizeof fFrequency);
}

void H_TONE_vStopTone(void)
{
    if (s_nHandle != -1) close(s_nHandle);
    s_nHandle = -1;
}
