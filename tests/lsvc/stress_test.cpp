// Many tasks pass messages round a ring while their timers fire; nothing may be lost, not even
// one mailbox signal.
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/h_memory.h"
#include "lsvc_env.h"

namespace
{
constexpr int kWorkers = 8;
// Stub rows whose ids, mailboxes and semaphores the test may borrow.
const TASK kTask[kWorkers] = {GMSGTASK, GMSGSOCKETTASK, GMSGTESTTASK, SLPCLIENTTASK,
                              SUDPIN,   SUDPOUT,        RADARTASK,    RADARDATATASK};
const MBOX kBox[kWorkers] = {M_GMSG,   M_GMSG_TEST, M_SLPCLIENT, M_SLPCLIENT2,
                             M_SUDPIN, M_SUDPOUT,   M_RADAR,     M_RADAR_DATA};
const SEMA kMboxSema[kWorkers] = {SEMA_MBOX_GMSG,  SEMA_MBOX_GMSG_TEST, SEMA_MBOX_SLPCLIENT,
                                  SEMA_MBOX_SLPD,  SEMA_MBOX_SUDPIN,    SEMA_MBOX_SUDPOUT,
                                  SEMA_MBOX_RADAR, SEMA_MBOX_RADAR_DATA};
const SEMA kTimerSema[kWorkers] = {
    SEMA_TIMER_GMSG,       SEMA_SLPCLIENT_POLL,     SEMA_SUDPIN_POLL,           SEMA_SUDPOUT_POLL,
    SEMA_TIMER_RADAR_XMIT, SEMA_TIMER_RADAR_WARMUP, SEMA_TIMER_RADAR_HEARTBEAT, SEMA_TIMER_RADAR_PLAYBACK};
struct HOP
{
    GENERIC_MESSAGE Header;
    U32 u32Hops;
};
std::atomic<bool> s_stop{false};
std::atomic<long> s_hops{0}, s_ticks{0}, s_retired{0};
std::atomic<int> s_next{0};

void WorkerBody()
{
    const int me = s_next++;
    TIMER_INFO* t = L_TIMER_Start(nullptr, 3, 3 + me, kTimerSema[me]);
    const SEMA list[] = {kMboxSema[me], kTimerSema[me], 0};
    for (;;)
    {
        ERC fired = L_SEMA_WaitMultiple(list);
        if (fired == kTimerSema[me]) s_ticks++;
        // Only the mailbox semaphore drains the box: a lost arrival signal strands its messages.
        if (fired != kMboxSema[me]) continue;
        while (GENERIC_MESSAGE* g = L_MBOX_Receive(kBox[me]))
        {
            HOP* h = reinterpret_cast<HOP*>(g);
            s_hops++;
            if (s_stop)
            {
                s_retired++;
                H_MEMORY_vFree(h);
                continue;
            }
            h->u32Hops++;
            L_MBOX_Send(kBox[(me + 1 + (h->u32Hops % 3)) % kWorkers], h, (PRIORITY)(1 + h->u32Hops % 5), 0);
        }
        (void)t;
    }
}
} // namespace

TEST(Stress, RingOfTasksLosesNothing)
{
    // Bound before any worker runs, as Main binds them: a message that arrives in an unbound
    // box wakes nobody.
    for (int i = 0; i < kWorkers; ++i)
        ASSERT_EQ(0, L_MBOX_DefineSema(kBox[i], kMboxSema[i]));
    for (int i = 0; i < kWorkers; ++i)
        RunAsTask(kTask[i], WorkerBody);
    constexpr int kMessages = 400;
    const int freeBefore = L_MEM_GetAvailable(1);
    for (int i = 0; i < kMessages; ++i)
    {
        HOP* h = static_cast<HOP*>(H_MEMORY_pvMalloc(sizeof(HOP)));
        h->Header.Cmd = CMD_ID_USER_TEST;
        h->u32Hops = (U32)i;
        ASSERT_EQ(0, L_MBOX_Send(kBox[i % kWorkers], h, 3, 0));
    }
    L_CLOCK_Sleep(3000);
    s_stop = true;
    // Every message is retired at its next hop.
    ASSERT_TRUE(Eventually([] { return s_retired.load() == kMessages; }, 20000)) << s_retired.load();
    EXPECT_EQ(freeBefore, L_MEM_GetAvailable(1));
    EXPECT_GT(s_hops.load(), 10L * kMessages);
    EXPECT_GT(s_ticks.load(), 100L);
}
