#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "system/h_tick.h"
#include "lsvc_env.h"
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
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_DBPOLL, 0)); // the immediate signal
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_TIMER_DBPOLL, 5000)) << i;
    EXPECT_GT(L_TIMER_GetRemaining(t), -1);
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
    ASSERT_EQ(t, L_TIMER_Start(t, 1000, 1000, SEMA_TIMER_INFO));
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(SEMA_TIMER_INFO, 0));
    L_SEMA_SetPending(SEMA_TIMER_ALARM);
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(SEMA_TIMER_ALARM, 50));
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
