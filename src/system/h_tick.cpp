// Tick helpers over the service clock; any thread, used by most tasks for ages and time-outs.
#include "system/h_tick.h"
#include "lsvc/l_clock.h"

namespace
{
struct FINE_TIMER
{
    U32 u32Ticks;
    void (*pvfTurnAround)(void);
};
} // namespace

static FINE_TIMER s_aFineTimers[3];

U32 H_TICK_u32ReadFreeRunningTimer(void)
{
    return (U32)L_CLOCK_qwGetTimeInMicros() / 200u;
}
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void)
{
    return (U32)L_CLOCK_qwGetTimeInMillis();
}
U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void)
{
    return (U32)L_CLOCK_qwGetTimeInMillis();
}
U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End)
{
    return u32End - u32Start;
}

void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void))
{
    if (u32Number > 2) return;
    s_aFineTimers[u32Number] = {u32FineTicks, pvfTurnAroundFn};
}

void H_TICK_vHandleTick(void) {}
