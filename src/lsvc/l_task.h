// Tasks: one thread per row of the task table, started one after another with a handshake.
// Ids are 1-based; 72 is the main thread and every thread the service did not start.
#pragma once
#include <pthread.h>
#include <ctime>
#include "lsvc/l_types.h"

struct TASK_PARAM;

// Builds the task array, records the caller as task 72, installs the SIGUSR2 handler.
ERC TASK_Init(void);
// The task table (stack, priority and body of ids 1 to ntasks), handed down by the program
// before TASK_Init: the bodies are tasks, above the service layer.
void L_TASK_vSetTable(const TASK_PARAM* pTable);

// Task id of a thread (0 = the caller); 72 when the thread is no task.
TASK L_TASK_GetID(pthread_t ThreadID);

// Starts a task's thread and returns once it is about to run its body.
// 0 (also for a disabled task), -7 bad id, -9 no stack, -8 attributes refused, -10 no thread.
ERC L_TASK_Start(TASK sTaskID);

// Ends a task (0 = the caller, whose thread then ends here and does not return). 0, -7.
// Another task is marked and woken: it ends at its next service wait (semaphore, mailbox,
// queue, partition, sleep), through its own exit, with no service lock held. A start of it
// waits until that thread has gone.
ERC L_TASK_Terminate(TASK sTaskID);

// For the services: a wait on cond under mutex (held by the caller) until woken or the
// absolute monotonic deadline (null: none). 0, ETIMEDOUT, or ECANCELED when the calling task
// has been told to end: the caller then undoes its wait, releases its locks and calls
// L_TASK_vEndIfTold().
int L_TASK_nWaitCond(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* deadline);
// True when the calling thread's task has been told to end.
bool L_TASK_bEnding(void);
// Ends the calling task here when it has been told to; call with no service lock held.
void L_TASK_vEndIfTold(void);
// A task's sleep, cut short by an end request; false (nothing done) when the caller is no task.
bool L_TASK_bSleep(TICKS sTicks);

U16 L_TASK_GetPriority(TASK sTaskID);                // 100 - platform priority
ERC L_TASK_SetPriority(TASK sTaskID, U16 sPriority); // 0, -8 refused, -7 bad id

ERC L_TASK_LockMutex(TASK sTaskID);
ERC L_TASK_UnlockMutex(TASK sTaskID);
ERC L_TASK_SignalConditional(TASK sTaskID);
// The caller holds the task mutex. Timed form: -1 when the absolute monotonic deadline passed.
ERC L_TASK_WaitConditional(TASK sTaskID);
ERC L_TASK_WaitConditionalTimed(TASK sTaskID, const struct timespec* deadline);

// Accounting around every blocking wait.
void L_TASK_Activate(void);
void L_TASK_Deactivate(void);

void L_TASK_Debug(void);
const char* get_task_name(int id);

// Set by the command line before TASK_Init: tasks never started (index = task id).
extern bool task_disabled[72];

// Replaces a task's body before its start (tests run their own bodies as real tasks).
void L_TASK_vSetEntry(TASK sTaskID, void (*pfnEntry)(void));

// True while the task has a thread.
bool L_TASK_bHasThread(TASK sTaskID);
