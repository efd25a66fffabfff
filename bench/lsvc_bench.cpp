// Message round trips and semaphore wake-ups between two real tasks.
#include "tasks/task_table.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include <benchmark/benchmark.h>
#include <mutex>

// Starts, on the first call, the two tasks that act as partners to the benchmark thread. One
// empties the mailbox M_DUMMY and disposes of what it finds; the other answers each SEMA_USER_TEST
// with a SEMA_TEST_PARAMS. Both loop for ever, so later benchmarks reuse them.
static void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       L_MBOX_DefineSema(M_DUMMY, SEMA_MBOX_DUMMY);
                       L_TASK_vSetEntry(DUMMYTASK,
                                        []
                                        {
                                            for (;;)
                                            {
                                                L_SEMA_Wait(SEMA_MBOX_DUMMY);
                                                // Empties the mailbox on every wake-up, so one
                                                // wake-up can serve several messages, and a wake-up
                                                // that finds none does no harm.
                                                while (GENERIC_MESSAGE* g = L_MBOX_Receive(M_DUMMY))
                                                    H_MEMORY_vDumpMail(g);
                                            }
                                        });
                       L_TASK_Start(DUMMYTASK);
                       L_TASK_vSetEntry(BARTASK,
                                        []
                                        {
                                            for (;;)
                                            {
                                                L_SEMA_Wait(SEMA_USER_TEST);
                                                L_SEMA_Signal(SEMA_TEST_PARAMS);
                                            }
                                        });
                       L_TASK_Start(BARTASK);
                   });
}

static void BM_SynchronousSendRoundTrip(benchmark::State& state)
{
    prvInit();
    // One message on the stack serves every pass, which relies on the send not returning until the
    // receiver has finished with it.
    GENERIC_MESSAGE m{};
    m.Cmd = CMD_ID_USER_TEST;
    for (auto _ : state)
        L_MBOX_SendWait(M_DUMMY, &m, 3, SEMA_SHUTDOWN_KEYB);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SynchronousSendRoundTrip);

static void BM_AllocatedMessageSendAndDispose(benchmark::State& state)
{
    prvInit();
    for (auto _ : state)
    {
        // A new message for each pass, because the receiving task disposes of it; the sender must
        // not touch it after the send.
        GENERIC_MESSAGE* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        m->Cmd = CMD_ID_USER_TEST;
        // Nothing waits for the receiver here, so the figure is the sender's cost, and messages
        // may still be queued when the timing ends.
        L_MBOX_Send(M_DUMMY, m, 3, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocatedMessageSendAndDispose);

static void BM_SemaphoreWakeUpPingPong(benchmark::State& state)
{
    prvInit();
    for (auto _ : state)
    {
        L_SEMA_Signal(SEMA_USER_TEST);
        L_SEMA_Wait(SEMA_TEST_PARAMS);
    }
    // Each pass wakes two tasks, the partner and then this one, so 1 000 passes count as 2 000
    // items.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SemaphoreWakeUpPingPong);
