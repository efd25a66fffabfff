/*
 * Checks ownership of mutexes and the behaviour of queues at their limits. Mutex tests use a
 * second task or thread, because a repeated take by the owner nests instead of being busy. The
 * queue tests follow the count through empty, full and the wrap, together with the semaphores tied
 * to those changes. Bad ids must come back as errors from each call tried.
 */
#include "lsvc/l_mutex.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc_env.h"
#include <thread>

TEST(Mutex, NestedTakesAndReleases)
{
    EXPECT_EQ(0, L_MUTEX_LockWait(RES_TRACE));
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_LockWait(RES_TRACE));
    EXPECT_EQ(MAINTHREAD, L_MUTEX_GetOwnerTaskID(RES_TRACE));
    // Takes are counted: the first release only undoes the inner take and reports that the mutex
    // is still held. The second returns 0 and clears the owner.
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_Unlock(RES_TRACE));
    EXPECT_EQ(0, L_MUTEX_Unlock(RES_TRACE));
    EXPECT_EQ(0, L_MUTEX_GetOwnerTaskID(RES_TRACE));
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Unlock(RES_TRACE)); // not held
}

TEST(Mutex, BadIds)
{
    for (RESOURCE id : {0, 118, -1})
    {
        EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_LockWait(id));
        EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_Unlock(id));
        EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_GetOwnerTaskID(id));
    }
    EXPECT_STREQ("RES_TRUETYPE_FONT", get_mutex_name(106));
}

// Steps of the hand-over: 1 means the holder has the mutex, 2 is the test's permission to release
// it, and 3 is set just before the release.
static std::atomic<int> s_stage{0};
static void HolderBody()
{
    L_MUTEX_LockWait(RES_PRINT);
    s_stage = 1;
    while (s_stage.load() != 2)
        L_CLOCK_Sleep(1);
    // Has to precede the unlock: the test reads the stage as soon as it gets the mutex and could
    // otherwise still see 2.
    s_stage = 3;
    L_MUTEX_Unlock(RES_PRINT);
}

TEST(Mutex, AnotherTasksMutexIsBusyUntilReleased)
{
    RunAsTask(ACCCOMM, HolderBody);
    ASSERT_TRUE(Eventually([] { return s_stage.load() == 1; }));
    EXPECT_EQ(ACCCOMM, L_MUTEX_GetOwnerTaskID(RES_PRINT));
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Lock(RES_PRINT));
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_LockTime(RES_PRINT, 10));
    // Only the owner can release: the attempt reports busy and the holder keeps the mutex.
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Unlock(RES_PRINT));
    s_stage = 2;
    EXPECT_EQ(0, L_MUTEX_LockWait(RES_PRINT)); // runs only after the holder's release
    EXPECT_EQ(3, s_stage.load());
    EXPECT_EQ(0, L_MUTEX_Unlock(RES_PRINT));
}

TEST(Mutex, HelperThreadsAreToldApart)
{
    // Helper threads all carry task id 72, like this thread; ownership still belongs to one thread.
    ASSERT_EQ(0, L_MUTEX_LockWait(RES_LOG));
    ERC other = 0;
    std::thread t([&] { other = L_MUTEX_Lock(RES_LOG); });
    t.join();
    // A nested result here would mean that the owner is recognised by task id alone, since both
    // threads carry the same one.
    EXPECT_EQ(-lsMUTEX_BUSY, other);
    EXPECT_EQ(0, L_MUTEX_Unlock(RES_LOG));
}

TEST(Queue, FullEmptyAndTheirSemaphores)
{
    const QUEUE q = Q_PING;
    // Room for two elements, so the second put fills the queue and the second get empties it. Each
    // condition gets a semaphore of its own, so the tests below can tell them apart.
    ASSERT_EQ(0, L_QUEUE_Define(q, 2, 2, nullptr, 0));
    ASSERT_EQ(0, L_QUEUE_DefineSema(q, SEMA_PING_QNE, QNE));
    ASSERT_EQ(0, L_QUEUE_DefineSema(q, SEMA_FINE_TIMER1, QNF));
    ASSERT_EQ(0, L_QUEUE_DefineSema(q, SEMA_FINE_TIMER2, QF));
    ASSERT_EQ(0, L_QUEUE_DefineSema(q, SEMA_FINE_TIMER3, QE));
    U16 v = 1;
    EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(SEMA_PING_QNE));
    EXPECT_EQ(0, L_QUEUE_Put(q, &v));
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_PING_QNE, 0)); // not empty: signalled at the put
    EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER2));
    v = 2;
    EXPECT_EQ(0, L_QUEUE_Put(q, &v));
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_PING_QNE, 0));                   // at every put, not only the first
    EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER2)); // full after the second put
    EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_Put(q, &v));
    // The refused put stored nothing: the count is still 2, and after two gets the queue is empty.
    EXPECT_EQ(2, L_QUEUE_Inquire(q));
    U16 out = 0;
    EXPECT_EQ(0, L_QUEUE_Get(q, &out));
    EXPECT_EQ(1, out);
    EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER1)); // not full after the first get
    EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER3));
    EXPECT_EQ(0, L_QUEUE_Get(q, &out));
    EXPECT_EQ(2, out);
    EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER3)); // empty after the second
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_Get(q, &out));
}

TEST(Queue, OrderAcrossTheWrapAndPurge)
{
    const QUEUE q = Q_RECEIVE_UART3; // 2-byte elements, depth 128
    U16 next = 0, expect = 0;
    // Each round moves 100 elements through 128 places, so the second round already runs past the
    // end. The values count on across rounds, from 1 to 500, so a lost, repeated or stale element
    // breaks the sequence.
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(0, L_QUEUE_Put(q, &++next));
        for (int i = 0; i < 100; ++i)
        {
            U16 v;
            ASSERT_EQ(0, L_QUEUE_Get(q, &v));
            ASSERT_EQ(++expect, v);
        }
    }
    // Leaves one element in the queue, so that the purge has something to remove.
    ASSERT_EQ(0, L_QUEUE_Put(q, &next));
    EXPECT_EQ(0, L_QUEUE_Purge(q));
    EXPECT_EQ(0, L_QUEUE_Inquire(q));
}

TEST(Queue, TimedGetEndsOnAPutOrTheLimit)
{
    const QUEUE q = Q_SOUND;
    U16 v = 0;
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_GetWaitTicks(q, &v, 10));
    std::thread t(
        [&]
        {
            L_CLOCK_Sleep(20);
            U16 w = 77;
            L_QUEUE_Put(q, &w);
        });
    // The limit is far longer than the other thread's delay of 20, so a result of 0 with 77 shows
    // that the put ended the wait.
    EXPECT_EQ(0, L_QUEUE_GetWaitTicks(q, &v, 5000));
    EXPECT_EQ(77, v);
    t.join();
}

TEST(Queue, BadIdsAndConditions)
{
    U16 v = 0;
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Put(0, &v));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Get(14, &v));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Inquire(14));
    // Queue 1 and semaphore 1 are valid ids, so the refusal is due to the condition 4; in the next
    // call it is due to the semaphore.
    EXPECT_EQ(-lsQCOND_INVALID, L_QUEUE_DefineSema(1, 1, 4));
    EXPECT_EQ(-lsSEMA_INVALID, L_QUEUE_DefineSema(1, nsemas + 1, QNE));
    EXPECT_STREQ("Q_JSON_MSG", get_queue_name(13));
}
