/*
 * Checks that a semaphore keeps at most one signal and lets at most one task wait on it. A signal
 * stays until a wait takes it or it is set back to pending. A wait on several semaphores takes the
 * earliest signal and leaves the rest for later calls. The state is read back through the
 * waiting-task query, which gives a task id, or a negative code for done or pending.
 */
#include "lsvc/l_sema.h"
#include "lsvc_env.h"

TEST(Sema, SignalTwiceIsOneSignal)
{
    const SEMA s = SEMA_USER_TEST;
    EXPECT_EQ(0, L_SEMA_Signal(s));
    EXPECT_EQ(-lsSEMA_OVERRUN, L_SEMA_Signal(s));
    EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(s));
    EXPECT_EQ(0, L_SEMA_WaitTicks(s, 1000));        // returns at once
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(s, 20)); // the second wait blocks
    // After the timeout this thread is no longer entered as the waiter, so the state is pending
    // and not its task id.
    EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(s));
}

// The waits have a bound (the untimed wait is the same wait without one): a signal lost by a
// fault fails the test in seconds instead of hanging it.
TEST(Sema, MultipleWaitReturnsEarliestAndKeepsTheOthers)
{
    const SEMA a = SEMA_FISH_ALARM_LARGE, b = SEMA_FISH_ALARM_MEDIUM;
    const SEMA list[] = {a, b, 0};
    ASSERT_EQ(0, L_SEMA_Signal(b));
    L_CLOCK_Sleep(1);
    ASSERT_EQ(0, L_SEMA_Signal(a));
    // The list names a first, but b was signalled first, so signal order decides and not list
    // order. The signal on a is kept and ends the next wait at once.
    EXPECT_EQ(b, L_SEMA_WaitMultipleTicks(list, 2000));
    EXPECT_EQ(a, L_SEMA_WaitMultipleTicks(list, 2000));
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitMultipleTicks(list, 10));
    // Signal order holds also while a test has frozen the clock.
    L_CLOCK_vTestFreeze(TRUE);
    ASSERT_EQ(0, L_SEMA_Signal(b));
    ASSERT_EQ(0, L_SEMA_Signal(a));
    EXPECT_EQ(b, L_SEMA_WaitMultipleTicks(list, 2000));
    EXPECT_EQ(a, L_SEMA_WaitMultipleTicks(list, 2000));
    L_CLOCK_vTestFreeze(FALSE);
}

TEST(Sema, SetPendingForgetsASignal)
{
    const SEMA s = SEMA_FISH_ALARM_SMALL;
    ASSERT_EQ(0, L_SEMA_Signal(s));
    EXPECT_EQ(0, L_SEMA_SetPending(s));
    // A limit of 0 only looks for a signal, so the timeout shows that the earlier one is gone.
    EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(s, 0));
}

TEST(Sema, BadIdsAndLists)
{
    const SEMA empty[] = {0};
    const SEMA bad[] = {-3, nsemas + 1, 5000, 0};
    // The calls run while this array is being filled, and the loop only compares results. The
    // untimed waits among them have to refuse their arguments at once, or the test would hang
    // here.
    struct Case
    {
        ERC got, want;
    } cases[] = {
        {L_SEMA_Signal(0), -lsSEMA_INVALID},
        {L_SEMA_Signal(nsemas + 1), -lsSEMA_INVALID},
        {L_SEMA_Wait(0), -lsSEMA_INVALID},
        {L_SEMA_SetPending(nsemas + 1), -lsSEMA_INVALID},
        {L_SEMA_WaitMultiple(nullptr), -lsSEMA_INVALID},
        {L_SEMA_WaitMultiple(empty), -lsSEMA_INVALID},
        {L_SEMA_WaitMultiple(bad), -lsSEMA_INVALID},
        {L_SEMA_SignalMultiple(bad), -lsSEMA_INVALID},
        {L_SEMA_GetWaitingTaskID(0), -lsSEMA_INVALID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, c.got);
    EXPECT_STREQ("RC_TIMEOUT", get_semaphore_name(-1));
    EXPECT_STREQ("INVALID", get_semaphore_name(nsemas + 1));
    EXPECT_STREQ("SEMA_VIEW_UPDATE", get_semaphore_name(104));
}

// Starts at 1 because 0 is the result of a successful wait, which the test looks for.
static std::atomic<int> s_waiterResult{1};
static void WaiterBody()
{
    s_waiterResult = L_SEMA_Wait(SEMA_CLEAR_ALARMS);
}

TEST(Sema, SecondWaiterConflictsAndTheFirstIsWoken)
{
    RunAsTask(DUMMYTASK, WaiterBody);
    // The task must be entered as waiter first; otherwise this thread's wait could take the place
    // and the task would get the conflict.
    ASSERT_TRUE(Eventually([] { return L_SEMA_GetWaitingTaskID(SEMA_CLEAR_ALARMS) == DUMMYTASK; }));
    EXPECT_EQ(-lsSEMA_WAIT_CONFLICT, L_SEMA_WaitTicks(SEMA_CLEAR_ALARMS, 10));
    EXPECT_EQ(DUMMYTASK, L_SEMA_GetWaitingTaskID(SEMA_CLEAR_ALARMS)); // first waiter undisturbed
    EXPECT_EQ(0, L_SEMA_Signal(SEMA_CLEAR_ALARMS));
    ASSERT_TRUE(Eventually([] { return s_waiterResult.load() == 0; }));
}
