// Power-down through the power driver, on the calling thread: the keyboard task's power-off
// and the in-line test.
#include "system/h_shutdown.h"
#include "lsvc/dd_power.h"
#include <unistd.h>

void H_SHUTDOWN_vShutdown(void)
{
    DD_POWER_vShutdown();
    for (;;)
        pause(); // the driver ends the process; should it ever return, stay here
}
