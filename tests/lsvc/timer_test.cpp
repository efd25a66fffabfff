#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "system/h_tick.h"
#include "lsvc_env.h"
#include <cstdio>
#include <sched.h>
#include <thread>
#include <string>
#include <vector>

TEST(Timer, ZeroStartSignalsAtOnce)
{
    TIMER_INFO* t = L_TIMER_Start(nullptr, 0, 0, SEMA_TIMER_BUTTON);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_BUTTON, 0));
    EXPECT_EQ(-lsTIMER_INACTIVE, L_TIMER_Stop(t)); // stayed idle
    EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST(Timer, PeriodicSignalsAtItsPeriod)
{
    TIMER_INFO* t = L_TIMER_Start(nullptr, 0, 20, SEMA_TIMER_DBPOLL);
    ASSERT_NE(nullptr, t);
    TICKS left = L_TIMER_GetRemaining(t); // the next expiry is one period away, not more
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 20);
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_DBPOLL, 0)); // the immediate signal
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_DBPOLL, 5000)) << i;
    left = L_TIMER_GetRemaining(t);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 20);
    // A first expiry of its own, then the period.
    ASSERT_EQ(t, L_TIMER_Start(t, 500, 20, SEMA_TIMER_DBPOLL));
    left = L_TIMER_GetRemaining(t);
    EXPECT_GT(left, 20);
    EXPECT_LE(left, 500);
    EXPECT_EQ(0, L_TIMER_Stop(t));
    EXPECT_EQ(0, L_TIMER_GetRemaining(t));
    EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST(Timer, RestartMovesExpiriesToTheNewSemaphore)
{
    // Armed and periodic, with no second expiry in flight when it is restarted.
    TIMER_INFO* t = L_TIMER_Start(nullptr, 10, 60000, SEMA_TIMER_ALARM);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_ALARM, 5000));
    L_SEMA_Signal(SEMA_TIMER_INFO); // a stale signal the restart must clear
    L_SEMA_SetPending(SEMA_TIMER_ALARM);
    ASSERT_EQ(t, L_TIMER_Start(t, 100, 100, SEMA_TIMER_INFO));
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(SEMA_TIMER_INFO, 0));
    // The restarted timer runs, on the new semaphore only.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_INFO, 5000)) << i;
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(SEMA_TIMER_ALARM, 0));
    EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST(Timer, SeventyFiveThenNone)
{
    std::vector<TIMER_INFO*> all;
    while (TIMER_INFO* t = L_TIMER_Allocate())
        all.push_back(t);
    EXPECT_EQ(75u, all.size());
    EXPECT_EQ(nullptr, L_TIMER_Start(nullptr, 10, 0, SEMA_TIMER_ALARM));
    EXPECT_EQ(0, L_TIMER_Release(all[7]));
    EXPECT_EQ(all[7], L_TIMER_Allocate());
    for (TIMER_INFO* t : all)
        EXPECT_EQ(0, L_TIMER_Release(t));
}

static TIMER_INFO* s_foreign = nullptr;
static std::atomic<int> s_ready{0};
static void OwnerBody()
{
    s_foreign = L_TIMER_Start(nullptr, 50, 50, SEMA_TIMER_SONAR_TEST);
    s_ready = 1;
    for (;;)
        L_CLOCK_Sleep(1000);
}

TEST(Timer, AnotherTasksTimerIsRefused)
{
    RunAsTask(BUTTONTASK, OwnerBody);
    ASSERT_TRUE(Eventually([] { return s_ready.load() == 1; }));
    ASSERT_NE(nullptr, s_foreign);
    EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Stop(s_foreign));
    EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Release(s_foreign));
    EXPECT_EQ(nullptr, L_TIMER_Start(s_foreign, 0, 0, SEMA_TIMER_SONAR_TEST));
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_SONAR_TEST, 5000)); // still running
    EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Stop(nullptr));
}

TEST(Tick, ElapsedAcrossTheWrapAndTheStopwatch)
{
    EXPECT_EQ(32u, H_TICK_u32ElapsedTime(0xFFFFFFF0u, 0x10u));
    U32 mark = 0;
    L_TIMER_GetElapsed(&mark);
    L_CLOCK_Sleep(5);
    EXPECT_GE(L_TIMER_GetElapsed(&mark), 5u);
}

TEST(Clock, TestSeamMovesReadingsNotWaits)
{
    U64 before = L_CLOCK_qwGetTimeInMillis();
    L_CLOCK_vTestAdvance(600000);
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis(), before + 600000);
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(SEMA_USER_TEST, 10)); // still waits its own 10 ms
    L_CLOCK_vTestAdvance(-600000);
    L_CLOCK_vTestFreeze(TRUE);
    U64 frozen = L_CLOCK_qwGetTimeInMillis();
    L_CLOCK_Sleep(20);
    EXPECT_EQ(frozen, L_CLOCK_qwGetTimeInMillis());
    L_CLOCK_vTestAdvance(1000);
    EXPECT_EQ(frozen + 1000, L_CLOCK_qwGetTimeInMillis());
    L_CLOCK_vTestFreeze(FALSE);
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis(), frozen + 1000);
    L_CLOCK_vTestAdvance(-1000);
    struct itimerspec its;
    L_CLOCK_StoreTimerspec(&its, 1500, 250);
    EXPECT_EQ(1, its.it_value.tv_sec);
    EXPECT_EQ(250000000L, its.it_interval.tv_nsec);
    EXPECT_EQ(1500, L_CLOCK_ScanTimerspec(&its));
}

// A fuzz or test build's pauses: each sleep returns at once and moves the readings on by what
// it asked (an hour here), so a pause measured on the readings ends too.
TEST(Clock, InstantSleepsMoveTheReadingsInstead)
{
    L_CLOCK_vTestFreeze(TRUE);
    L_CLOCK_vTestInstantSleeps(TRUE);
    const U64 frozen = L_CLOCK_qwGetTimeInMillis();
    L_CLOCK_Sleep(3600000);
    L_CLOCK_Sleep(0);
    L_CLOCK_Sleep(-5);
    EXPECT_EQ(frozen + 3600000, L_CLOCK_qwGetTimeInMillis());
    L_CLOCK_vTestInstantSleeps(FALSE);
    L_CLOCK_Sleep(5);
    EXPECT_EQ(frozen + 3600000, L_CLOCK_qwGetTimeInMillis()) << "a real sleep again";
    L_CLOCK_vTestFreeze(FALSE);
    L_CLOCK_vTestAdvance(-3600000);
}

namespace
{
// Milliseconds of the clock that tests never move.
U64 RawMillis()
{
    return L_CLOCK_qwGetRawTimeInNans() / 1000000u;
}

// True when the timer dump has the row (state, pipe mark, owner, semaphore, counters).
bool DumpHasTimer(const char* state, bool queued, SEMA sema, int fired)
{
    char row[160];
    snprintf(row, sizeof row,
             ": %s %squeued owner task #72 (MAINTHREAD) semaphore #%d (%s) fired %d queued %d", state,
             queued ? "" : "not ", (int)sema, get_semaphore_name(sema), fired, fired);
    return CaptureDump().find(row) != std::string::npos;
}

std::atomic<int> s_wakes{0};
void WaitForeverOnX()
{
    for (;;)
        if (L_SEMA_Wait(SEMA_TIMER_SIM_MSG) == 0) ++s_wakes;
}
} // namespace

// A restart while an expiry of the old run waits in the pipe: the timer thread is held on
// another timer's expiry (its waiter's task mutex is taken here) while the one-shot fires.
TEST(Timer, RestartWhileAnExpiryWaitsInThePipe)
{
    RunAsTask(RADARCLIENTTASK, WaitForeverOnX);
    ASSERT_TRUE(Eventually([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_SIM_MSG) == RADARCLIENTTASK; }));
    // Held by a helper that takes no other lock meanwhile.
    std::atomic<int> step{0};
    std::thread holder(
        [&]
        {
            L_TASK_LockMutex(RADARCLIENTTASK);
            step = 1;
            while (step.load() != 2)
                sched_yield();
            L_TASK_UnlockMutex(RADARCLIENTTASK);
        });
    ASSERT_TRUE(Eventually([&] { return step.load() == 1; }));
    TIMER_INFO* hold = L_TIMER_Start(nullptr, 1, 0, SEMA_TIMER_SIM_MSG);
    ASSERT_NE(nullptr, hold);
    // The timer thread now waits for the task mutex; the one-shot's expiry queues behind it.
    ASSERT_TRUE(Eventually([] { return DumpHasTimer("idle", false, SEMA_TIMER_SIM_MSG, 1); }));
    TIMER_INFO* t = L_TIMER_Start(nullptr, 1, 0, SEMA_TIMER_ZURIDEREV_MSG);
    ASSERT_NE(nullptr, t);
    ASSERT_TRUE(Eventually([] { return DumpHasTimer("running", true, SEMA_TIMER_ZURIDEREV_MSG, 1); }));
    const U64 restart = RawMillis();
    ASSERT_EQ(t, L_TIMER_Start(t, 300, 0, SEMA_TIMER_ZURIDEREV_MSG));
    step = 2;
    holder.join();
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_ZURIDEREV_MSG, 5000)) << "the new expiry comes";
    EXPECT_GE(RawMillis() - restart, 300u) << "no signal of the old run";
    ASSERT_TRUE(Eventually([] { return s_wakes.load() == 1; }));
    EXPECT_EQ(0, L_TIMER_Release(t));
    EXPECT_EQ(0, L_TIMER_Release(hold));
}

TEST(Timer, RestartedOneShotFiresOnlyAtItsNewTime)
{
    TIMER_INFO* t = L_TIMER_Allocate();
    ASSERT_NE(nullptr, t);
    int early = 0;
    for (int round = 0; round < 300; ++round)
    {
        ASSERT_EQ(t, L_TIMER_Start(t, 1, 0, SEMA_TIMER_ENCRYPT_MSG));
        U64 spin = L_CLOCK_qwGetRawTimeInNans();
        while (L_CLOCK_qwGetRawTimeInNans() - spin < 1000000u + (U64)(round % 5) * 100000u)
        {
        }
        const U64 restart = RawMillis();
        ASSERT_EQ(t, L_TIMER_Start(t, 10, 0, SEMA_TIMER_ENCRYPT_MSG));
        ASSERT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_ENCRYPT_MSG, 5000)) << round;
        early += RawMillis() - restart < 10u ? 1 : 0;
    }
    EXPECT_EQ(0, early);
    EXPECT_EQ(0, L_TIMER_Release(t));
}
