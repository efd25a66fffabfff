// The paddle-wheel pulse counter driver, read by the speed service (h_speed) on the speed
// task's thread.
#include "platform/dd_speed.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

static int s_nHandle = -1;
static U32 s_u32LastCount = 0;
static bool s_bFirstRead = false; // a first count was taken

void DD_SPEED_vInit(void)
{
    if (s_nHandle != -1) return;
    s_nHandle = open(DD_ROOT_Path("/dev/paddlewheel").c_str(), O_RDONLY | O_CLOEXEC);
    if (s_nHandle == -1)
        log_me("DD_SPEED_vInit open? %d, %s: running without the speed sensor", errno, strerror(errno));
}

U32 DD_SPEED_u32GetPulses(void)
{
    if (s_nHandle == -1) return 0;
    U32 count = 0;
    (void)lseek(s_nHandle, 0, SEEK_SET); // host files are rewritten in place; devices ignore it
    ssize_t n;
    while ((n = read(s_nHandle, &count, sizeof count)) < 0 && errno == EINTR)
    {
    }
    if (n != (ssize_t)sizeof count) return 0;
    U32 pulses = s_bFirstRead ? count - s_u32LastCount : 0;
    s_u32LastCount = count;
    s_bFirstRead = true;
    return pulses;
}
