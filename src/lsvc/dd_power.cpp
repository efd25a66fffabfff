// The power driver: ends the process with status 10, on the thread that powers off (the
// reset and shutdown services).
#include "lsvc/dd_power.h"
#include "lsvc/l_utils.h"

void DD_POWER_vShutdown(void)
{
    lm_exit(__FILE__, __LINE__, 10);
}
void DD_POWER_vSetupPins(void) {}
