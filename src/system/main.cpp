#include "system/main.h"
#include "lsvc/l_clock.h"

// Until the start order exists the process only waits for its signals.
void Main(void)
{
    for (;;)
        L_CLOCK_Sleep(60000);
}
