// The reset service: ends the process through the power driver, on the calling thread (any
// task's fatal error, power-off or shutdown).
#include "lsvc/u_reset.h"
#include "lsvc/dd_power.h"
#include <unistd.h>

void U_RESET_vReset(BOOLEAN, BOOLEAN)
{
    DD_POWER_vShutdown();
    for (;;)
        pause(); // the driver ends the process; should it ever return, stay here
}
