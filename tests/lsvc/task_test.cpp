/*
 * Checks the task table first, then how tasks start and end. Table rows are indexed by id minus
 * one while the name tables are indexed by the id itself, so the loops run from 1 to ntasks. The
 * later tests start and terminate borrowed tasks and look at the return code and at whether a
 * thread exists. Flags and entries changed on the way are put back, because the tests share one
 * process.
 */
#include "lsvc/l_task.h"
#include "tasks/task_table.h"
#include "lsvc_env.h"
#include <set>
#include <string>
#include <thread>

TEST(TaskTable, EveryRowIsWhole)
{
    std::set<std::string> names;
    for (int id = 1; id <= ntasks; ++id)
    {
        EXPECT_NE(nullptr, TaskParams[id - 1].TParamStartFunction) << id;
        EXPECT_GT(TaskParams[id - 1].TParamStackSize, 0) << id;
        EXPECT_TRUE(names.insert(str_tasks[id]).second) << str_tasks[id];
    }
    EXPECT_STREQ("MAINTHREAD", get_task_name(72));
    EXPECT_STREQ("INVALID", get_task_name(73));
    int stubs = 0;
    for (int id = 1; id <= ntasks; ++id)
        stubs += task_is_stub[id];
    EXPECT_EQ(41, stubs);
    EXPECT_STREQ("VALTONETWORKTASK", str_tasks[71]);
    EXPECT_EQ(20480, TaskParams[CHARTTASK - 1].TParamStackSize);
    // Every other id table keeps its names unique too.
    auto unique = [](const char* const* t, int n)
    {
        // Copies slots 1 to n and leaves slot 0 out; a repeated name makes the set smaller than n.
        std::set<std::string> s(t + 1, t + n + 1);
        return (int)s.size() == n;
    };
    EXPECT_TRUE(unique(str_semaphores, nsemas));
    EXPECT_TRUE(unique(str_mailboxes, nmboxes));
    EXPECT_TRUE(unique(str_mutexes, nres));
    EXPECT_TRUE(unique(str_queues, nqueues));
}

TEST(Task, NonTaskThreadsAreTheMainThread)
{
    EXPECT_EQ(MAINTHREAD, L_TASK_GetID(0));
    TASK other = 0;
    // A plain thread was never started as a task, so it must get the main thread's id too.
    std::thread t([&] { other = L_TASK_GetID(0); });
    t.join();
    EXPECT_EQ(MAINTHREAD, other);
    EXPECT_EQ(100, L_TASK_GetPriority(NAVTASK));
}

TEST(Task, DisabledTaskReportsStartedAndHasNoThread)
{
    task_disabled[DEVELOPMENTTASK] = true;
    EXPECT_EQ(0, L_TASK_Start(DEVELOPMENTTASK));
    EXPECT_FALSE(L_TASK_bHasThread(DEVELOPMENTTASK));
    task_disabled[DEVELOPMENTTASK] = false;
}

TEST(Task, StubEndsItselfAndBadIds)
{
    EXPECT_EQ(0, L_TASK_Start(SOUNDTASK)); // a real stub body
    EXPECT_TRUE(Eventually([] { return !L_TASK_bHasThread(SOUNDTASK); }));
    EXPECT_EQ(0, L_TASK_Terminate(SOUNDTASK)); // idle: sends nothing
    // The last valid id is 72, so 73 is the first one past the table.
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_Start(73));
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_Start(-1));
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_Terminate(73));
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_SetPriority(0x7fff, 1));
    // A row without a body (no table handed down) is refused, not jumped to.
    L_TASK_vSetEntry(DEVELOPMENTTASK, nullptr);
    EXPECT_EQ(-lsTASK_PARAMS, L_TASK_Start(DEVELOPMENTTASK));
    EXPECT_FALSE(L_TASK_bHasThread(DEVELOPMENTTASK));
    L_TASK_vSetEntry(DEVELOPMENTTASK, TaskParams[DEVELOPMENTTASK - 1].TParamStartFunction);
}

static std::atomic<TASK> s_selfId{0};
static void SpinBody()
{
    s_selfId = L_TASK_GetID(0);
    // The body never returns, so the thread is still there when Terminate is called.
    for (;;)
        L_CLOCK_Sleep(1000);
}

TEST(Task, StartHandsOverAndTerminateEndsAnotherTask)
{
    RunAsTask(SLPTESTTASK, SpinBody);
    // Start returned with the thread running: it has counted itself active already.
    int active = 0;
    long long us = 0;
    ASSERT_TRUE(DumpTaskRow(CaptureDump(), SLPTESTTASK, &active, &us));
    EXPECT_EQ(1, active);
    EXPECT_TRUE(L_TASK_bHasThread(SLPTESTTASK));
    // Start can return before the body has stored its id, hence the wait.
    ASSERT_TRUE(Eventually([] { return s_selfId.load() == SLPTESTTASK; }));
    EXPECT_EQ(0, L_TASK_Terminate(SLPTESTTASK));
    EXPECT_FALSE(L_TASK_bHasThread(SLPTESTTASK));
}
