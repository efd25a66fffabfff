#include "platform/dd_power.h"
#include "lsvc/l_utils.h"

void DD_POWER_vShutdown(void)
{
    lm_exit(__FILE__, __LINE__, 10);
}
