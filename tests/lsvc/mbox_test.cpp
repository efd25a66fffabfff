/*
 * Checks mailboxes from both ends: delivery order, the semaphore tied to a box, refusal of bad
 * ids, and sends that wait for disposal of the message. Most tests send and receive on the test
 * thread itself. The synchronous send needs a task as receiver, because the sender is blocked
 * until that task disposes of the message.
 */
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/h_memory.h"
#include "lsvc_env.h"
#include <vector>

namespace
{
// The header has to stay the first member: the receive loop casts a header pointer back to the
// whole message.
struct TEST_MSG
{
    GENERIC_MESSAGE Header;
    int n;
};
} // namespace

TEST(Mbox, PriorityOrderAndOnlyTheFirstSendSignals)
{
    const MBOX box = M_DEVELOPMENT;
    ASSERT_EQ(0, L_MBOX_DefineSema(box, SEMA_MBOX_DEVELOPMENT));
    TEST_MSG m[4];
    const PRIORITY prio[4] = {3, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
    {
        m[i].n = i;
        ASSERT_EQ(0, L_MBOX_Send(box, &m[i], prio[i], 0));
        if (i == 0)
        {
            EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(SEMA_MBOX_DEVELOPMENT));
            // Uses up the first signal; otherwise a signal from a later send could not be told
            // from it.
            ASSERT_EQ(0, L_SEMA_WaitTicks(SEMA_MBOX_DEVELOPMENT, 0));
        }
        else
            EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(SEMA_MBOX_DEVELOPMENT)) << "send " << i;
    }
    std::vector<int> order;
    while (GENERIC_MESSAGE* g = L_MBOX_Receive(box))
        order.push_back(reinterpret_cast<TEST_MSG*>(g)->n);
    // Lower numbers come first and equal ones keep their send order: 1 has priority 1, 3 has 2,
    // then 0 and 2 share priority 3.
    EXPECT_EQ((std::vector<int>{1, 3, 0, 2}), order);
    EXPECT_EQ(MAINTHREAD, m[0].Header.msghdr.task);
}

TEST(Mbox, BadBoxLeavesTheMessageToTheSender)
{
    void* p = H_MEMORY_pvMalloc(sizeof(TEST_MSG));
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(0, p, 3, 0));
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(82, p, 3, 0));
    EXPECT_EQ(nullptr, L_MBOX_Receive(82));
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_DefineSema(0, 1));
    EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_DefineSema(1, nsemas + 1));
    H_MEMORY_vFree(p);
    EXPECT_STREQ("M_MESSAGEBOX", get_mailbox_name(72));
    EXPECT_STREQ("INVALID", get_mailbox_name(82));
}

static std::atomic<int> s_received{0};
static void EchoBody()
{
    for (;;)
    {
        GENERIC_MESSAGE* g = L_MBOX_ReceiveWait(M_BAROMETER);
        // Counted before the disposal, because that releases the sender, which reads the counter
        // at once.
        s_received++;
        H_MEMORY_vDumpMail(g);
    }
}

TEST(Mbox, SynchronousSendReturnsAfterDisposalAndCanBeReused)
{
    RunAsTask(BARTASK, EchoBody);
    TEST_MSG m{};
    m.Header.Cmd = CMD_ID_USER_TEST;
    EXPECT_EQ(0, L_MBOX_SendWaitTicks(M_BAROMETER, &m, 3, SEMA_TEST_PARAMS, 5000));
    EXPECT_EQ(1, s_received.load());
    EXPECT_EQ(0, L_MBOX_SendWaitSeconds(M_BAROMETER, &m, 3, SEMA_TEST_PARAMS, 5));
    EXPECT_EQ(2, s_received.load());
}

TEST(Mbox, ReceiveWaitTicksTimesOutOnAnEmptyBox)
{
    EXPECT_EQ(nullptr, L_MBOX_ReceiveWaitTicks(M_GATEWAY, 10));
}

TEST(Mbox, SynchronousSendWithoutASemaphoreIsRefusedBeforeSending)
{
    TEST_MSG m{};
    m.Header.Cmd = CMD_ID_USER_TEST;
    for (SEMA bad : {0, -1, nsemas + 1})
    {
        EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_SendWait(M_BAROMETER, &m, 3, bad)) << bad;
        EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_SendWaitTicks(M_BAROMETER, &m, 3, bad, 10)) << bad;
    }
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_BAROMETER)) << "the message must still be the sender's";
}
