/*
 * Hands a function to a task's own thread through one slot per task id. The caller stores the job
 * and sets pending; the task runs it, clears pending and wakes the caller.
 */
#include "support/task_runner.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_task.h"
#include <condition_variable>
#include <mutex>

namespace
{
struct Slot
{
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> job;
    bool started = false, pending = false;
};
// Never destroyed: the serving threads still wait on them at exit.
Slot* const s_aSlots = new Slot[ntasks + 1];

void prvServe(void)
{
    Slot& s = s_aSlots[L_TASK_GetID(0)];
    std::unique_lock<std::mutex> l(s.m);
    for (;;)
    {
        s.cv.wait(l, [&] { return s.pending; });
        // The slot's mutex is held while the job runs, so a job must not call RunAsTask with its
        // own id.
        s.job();
        s.pending = false;
        s.cv.notify_all();
    }
}
} // namespace

void RunAsTask(TASK id, const std::function<void()>& fn)
{
    Slot& s = s_aSlots[id];
    {
        std::lock_guard<std::mutex> l(s.m);
        if (!s.started)
        {
            // The entry is replaced before the start, so that the task begins in prvServe.
            L_TASK_vSetEntry(id, prvServe);
            (void)L_TASK_Start(id);
            s.started = true;
        }
    }
    std::unique_lock<std::mutex> l(s.m);
    s.job = fn;
    s.pending = true;
    s.cv.notify_all();
    s.cv.wait(l, [&] { return !s.pending; });
}
