#include "platform/u_reset.h"
#include "platform/dd_power.h"
#include <unistd.h>

void U_RESET_vReset(BOOLEAN, BOOLEAN)
{
    DD_POWER_vShutdown();
    for (;;)
        pause(); // the driver ends the process; should it ever return, stay here
}
