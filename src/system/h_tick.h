// Tick helpers over the service clock.
#pragma once
#include "lsvc/l_types.h"

// 200-microsecond units since the clock start (the low 32 bits of the microseconds / 200).
U32 H_TICK_u32ReadFreeRunningTimer(void);
// Milliseconds since the clock start (wraps after about 49.7 days).
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void);
U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void);
// u32End - u32Start modulo 2^32: a wrap between the readings is harmless.
U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End);
// Records a fine timer's tick count and turnaround function (timers 0..2; no fine timer runs).
void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void));
void H_TICK_vHandleTick(void);
