// Ending a task from another task: wherever it waits, it leaves through its own exit and
// frees every service lock, so the objects it waited on keep working and it can start again.
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/h_memory.h"
#include "lsvc_env.h"
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr TASK kTask = SLPTESTTASK;
std::atomic<int> s_entered{0};       // bodies begun
std::atomic<bool> s_returned{false}; // a wait came back into a body that was told to end

int ActiveCount(TASK id)
{
    int active = -99;
    long long us = 0;
    EXPECT_TRUE(DumpTaskRow(CaptureDump(), id, &active, &us));
    return active;
}

// Parked in a service wait: the task no longer counts as active.
bool Parked()
{
    return Eventually([] { return ActiveCount(kTask) == 0; });
}

void SemaBody()
{
    ++s_entered;
    (void)L_SEMA_Wait(SEMA_USER_TEST);
    s_returned = true;
}
void MultipleBody()
{
    ++s_entered;
    static const SEMA list[] = {SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_SMALL, 0};
    (void)L_SEMA_WaitMultiple(list);
    s_returned = true;
}
void MailBody()
{
    ++s_entered;
    (void)L_MBOX_ReceiveWait(M_SLPTEST);
    s_returned = true;
}
void QueueBody()
{
    ++s_entered;
    U16 e;
    (void)L_QUEUE_GetWait(Q_SOUND, &e);
    s_returned = true;
}
void PartitionBody()
{
    ++s_entered;
    (void)H_MEMORY_pvMalloc(819896); // every block of the largest partition is taken
    s_returned = true;
}
void SleepBody()
{
    ++s_entered;
    L_CLOCK_Sleep(3600 * 1000);
    s_returned = true;
}

// The objects the ended task waited on still work from other threads.
void UseEverything()
{
    ASSERT_EQ(0, L_SEMA_Signal(SEMA_USER_TEST));
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_USER_TEST, 1000)); // no waiter left on it
    const SEMA list[] = {SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_SMALL, 0};
    ASSERT_EQ(0, L_SEMA_Signal(SEMA_FISH_ALARM_SMALL));
    EXPECT_EQ(SEMA_FISH_ALARM_SMALL, L_SEMA_WaitMultipleTicks(list, 1000));
    GENERIC_MESSAGE m{};
    m.Cmd = CMD_ID_USER_TEST;
    ASSERT_EQ(0, L_MBOX_Send(M_SLPTEST, &m, 3, 0));
    EXPECT_EQ(&m, L_MBOX_ReceiveWaitTicks(M_SLPTEST, 1000));
    U16 in = 7, out = 0;
    ASSERT_EQ(0, L_QUEUE_Put(Q_SOUND, &in));
    EXPECT_EQ(0, L_QUEUE_GetWaitTicks(Q_SOUND, &out, 1000));
    EXPECT_EQ(7, out);
    EXPECT_NE(std::string::npos, CaptureDump().find("memory block information"));
}
} // namespace

TEST(TaskEnd, EndedInEachKindOfWaitFreesItsLocksAndStartsAgain)
{
    std::vector<void*> largest;
    for (int n = L_MEM_GetAvailable(8); n > 0; --n)
        largest.push_back(H_MEMORY_pvMalloc(819896));
    struct Case
    {
        const char* name;
        void (*body)(void);
        bool deactivates; // a sleep counts as running
    } cases[] = {
        {"semaphore", SemaBody, true}, {"multiple wait", MultipleBody, true}, {"mailbox", MailBody, true},
        {"queue", QueueBody, true},    {"partition", PartitionBody, true},    {"sleep", SleepBody, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_entered = 0;
        L_TASK_vSetEntry(kTask, c.body);
        ASSERT_EQ(0, L_TASK_Start(kTask));
        ASSERT_TRUE(Eventually([] { return s_entered.load() == 1; }));
        if (c.deactivates) { ASSERT_TRUE(Parked()); }
        EXPECT_EQ(0, L_TASK_Terminate(kTask));
        EXPECT_FALSE(L_TASK_bHasThread(kTask));
        // The start joins the old thread: it returns only once that has left its wait.
        L_TASK_vSetEntry(kTask, SemaBody);
        ASSERT_EQ(0, L_TASK_Start(kTask));
        ASSERT_TRUE(Parked());
        EXPECT_EQ(0, L_TASK_Terminate(kTask));
        ASSERT_EQ(0, L_TASK_Start(kTask)); // and once more, so that no waiter is left
        ASSERT_TRUE(Parked());
        EXPECT_EQ(0, L_TASK_Terminate(kTask));
        L_TASK_vSetEntry(kTask, [] { ++s_entered; });
        ASSERT_EQ(0, L_TASK_Start(kTask));
        ASSERT_TRUE(Eventually([] { return s_entered.load() == 4; }));
        UseEverything();
        EXPECT_FALSE(s_returned.load()) << "an ended wait must not return into its body";
    }
    // The partition the ended task waited on hands a freed block to the next caller.
    H_MEMORY_vFree(largest.back());
    largest.pop_back();
    void* again = H_MEMORY_pvMallocNoWait(819896);
    EXPECT_EQ(8u, H_MEMORY_u32MapOf(again));
    H_MEMORY_vFree(again);
    for (void* p : largest)
        H_MEMORY_vFree(p);
}

TEST(TaskEnd, EndAndRestartAThousandTimes)
{
    s_entered = 0;
    L_TASK_vSetEntry(kTask, SemaBody);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(0, L_TASK_Start(kTask)) << i;
        ASSERT_EQ(0, L_TASK_Terminate(kTask)) << i;
    }
    EXPECT_TRUE(Eventually([] { return s_entered.load() == 1000; })) << s_entered.load();
    EXPECT_FALSE(s_returned.load());
}

static void LogBody()
{
    for (;;)
    {
        log_me("logging in a loop %d", s_entered.load());
        L_CLOCK_Sleep(1);
    }
}

TEST(TaskEnd, TaskEndedWhileLoggingEndsCleanly)
{
    fflush(stdout);
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    opt_nolog = FALSE;
    L_TASK_vSetEntry(kTask, LogBody);
    for (int i = 0; i < 100; ++i)
    {
        s_entered = i;
        ASSERT_EQ(0, L_TASK_Start(kTask)) << i;
        L_CLOCK_Sleep(i % 3);
        ASSERT_EQ(0, L_TASK_Terminate(kTask)) << i;
    }
    L_TASK_vSetEntry(kTask, [] {});
    ASSERT_EQ(0, L_TASK_Start(kTask)); // joins the last one: nobody logs any more
    opt_nolog = TRUE;
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    log_me("the log still works"); // its lock is free
}

TEST(TaskEnd, AccountingOfEndedTasksAndTheMainThread)
{
    int active = 0;
    long long us = 0, us2 = 0;
    std::string dump = CaptureDump();
    ASSERT_TRUE(DumpTaskRow(dump, MAINTHREAD, &active, &us));
    EXPECT_EQ(1, active);
    EXPECT_NE(std::string::npos, dump.find("  72 MAINTHREAD: active 1 ")) << dump;
    EXPECT_NE(std::string::npos, dump.substr(dump.find("  72 MAINTHREAD")).find(" priority 0 pthread ID #"))
        << "the main thread has no table row: zero parameters";
    // One task ends itself, one is ended from here in its wait.
    ASSERT_EQ(0, L_TASK_Start(SOUNDTASK)); // a stub body
    L_TASK_vSetEntry(kTask, SemaBody);
    ASSERT_EQ(0, L_TASK_Start(kTask));
    ASSERT_TRUE(Parked());
    ASSERT_EQ(0, L_TASK_Terminate(kTask));
    L_TASK_vSetEntry(kTask, [] {});
    ASSERT_EQ(0, L_TASK_Start(kTask)); // joins the ended thread; this body ends at once
    ASSERT_TRUE(Eventually([] { return !L_TASK_bHasThread(kTask) && !L_TASK_bHasThread(SOUNDTASK); }));
    std::string first = CaptureDump();
    L_CLOCK_Sleep(30);
    std::string second = CaptureDump();
    for (TASK id : {(TASK)SOUNDTASK, kTask})
    {
        ASSERT_TRUE(DumpTaskRow(first, id, &active, &us)) << id;
        EXPECT_EQ(0, active) << get_task_name(id);
        ASSERT_TRUE(DumpTaskRow(second, id, &active, &us2)) << id;
        EXPECT_EQ(us, us2) << get_task_name(id) << " gains time after its end";
    }
    ASSERT_TRUE(DumpTaskRow(second, MAINTHREAD, &active, &us));
    EXPECT_EQ(1, active) << "ending tasks must not be charged to the main thread";
}
