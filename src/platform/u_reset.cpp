#include "platform/u_reset.h"
#include "system/h_shutdown.h"

void U_RESET_vReset(BOOLEAN, BOOLEAN)
{
    H_SHUTDOWN_vShutdown();
}
