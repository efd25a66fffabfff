// Software timers: 75, owned by tasks. A timer never posts a message; each expiry signals
// its semaphore from the timer thread.
#pragma once
#include "lsvc/l_types.h"

struct TIMER_INFO;

ERC TIMER_Init(void);
// The first free timer becomes the caller's; null when all are owned.
TIMER_INFO* L_TIMER_Allocate(void);
// Arms a timer (null allocates one): first expiry after tStart ms, then every tRecur ms
// (0 = once); tStart 0 signals at once. sSemaphore < 0 keeps the stored one.
// Null when none could be allocated or the timer belongs to another task.
TIMER_INFO* L_TIMER_Start(TIMER_INFO* tiptr, TICKS tStart, TICKS tRecur, SEMA sSemaphore);
// 0; -12 none or another task's; -14 idle.
ERC L_TIMER_Stop(TIMER_INFO* tiptr);
// 0; -13 no table; -12 none or another task's.
ERC L_TIMER_Release(TIMER_INFO* tiptr);
// Milliseconds to the next expiry, 0 for none or an idle timer.
TICKS L_TIMER_GetRemaining(TIMER_INFO* tiptr);
// Stopwatch: now minus *ptrTicks; stores now in *ptrTicks.
U32 L_TIMER_GetElapsed(U32* ptrTicks);
// Initialises a caller-supplied entry with its own platform timer. 0, -11.
ERC L_TIMER_InitTimer(TIMER_INFO* tiptr, TASK OwnerTaskID);
void L_TIMER_Debug(void);
