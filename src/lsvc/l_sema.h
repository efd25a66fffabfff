// Semaphores: two-state event flags with at most one waiting task. A list is an array of
// ids ended by 0; ids outside 1..317 in a list are skipped.
#pragma once
#include "lsvc/l_types.h"

ERC SEMA_Init(void);

// 0; -2 bad id; -3 already signalled (the signal is lost, the earlier stamp stays).
ERC L_SEMA_Signal(SEMA sSemaphore);
ERC L_SEMA_SignalMultiple(const SEMA* list);
// Forgets an earlier signal unless a task waits on it. 0, -2.
ERC L_SEMA_SetPending(SEMA sSemaphore);
ERC L_SEMA_SetPendingMultiple(const SEMA* list);

// 0 when fired, -2 bad id, -6 another task already waits, -1 time limit passed.
ERC L_SEMA_Wait(SEMA sSemaphore);
ERC L_SEMA_WaitTicks(SEMA sSemaphore, TICKS sTicks);
ERC L_SEMA_WaitSeconds(SEMA sSemaphore, S32 sSeconds);
// The earliest-signalled semaphore of the list (list order on a tie); clears only that one.
// -2 for a list without a valid id, -6 on a conflict.
ERC L_SEMA_WaitMultiple(const SEMA* list);
// The same with a time limit in milliseconds; -1 when it passed.
ERC L_SEMA_WaitMultipleTicks(const SEMA* list, TICKS sTicks);

// Waiting task id, else -5 signalled, -4 not signalled; -2 bad id.
ERC L_SEMA_GetWaitingTaskID(SEMA sSemaphore);

void L_SEMA_Debug(void);
const char* get_semaphore_name(int id);
