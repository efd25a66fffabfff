// Shared set-up of the service tests: the services exist once per test program, and a test
// can run a body as a real task.
#pragma once
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <atomic>
#include <gtest/gtest.h>
#include <string>

void LsvcEnsureInit();

// Starts fn as task id (a stub row: its own body is replaced).
inline void RunAsTask(TASK id, void (*fn)(void))
{
    LsvcEnsureInit();
    L_TASK_vSetEntry(id, fn);
    ASSERT_EQ(0, L_TASK_Start(id));
}

// Waits (bounded) until pred holds; for hand-offs between threads, never for timing.
template <class P> bool Eventually(P pred, int ms = 5000)
{
    for (int i = 0; i < ms / 5; ++i)
    {
        if (pred()) return true;
        L_CLOCK_Sleep(5);
    }
    return pred();
}

// The table dump (written to standard error) as text.
std::string CaptureDump();
// One task's row of a dump: its active count and active time in microseconds; false when absent.
bool DumpTaskRow(const std::string& dump, TASK id, int* pActive, long long* pMicros);
