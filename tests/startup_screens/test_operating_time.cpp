// The start-up task's 2 s tick counting the operating time: the real task, started with small
// stand-ins for the tasks it starts, each tick signalled as its timer would signal it.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "tasks/main.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// A task the start-up task waits for: publishes its mailbox, then disposes of every message
// (which releases a waiting sender).
template <FOURCHARID ID, MBOX BOX, SEMA WAKE> void StandIn()
{
    (void)L_MBOX_DefineSema(BOX, WAKE);
    (void)H_DATABASE_bUpdateEverythingU32(ID, BOX, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
    for (;;)
    {
        (void)L_SEMA_Wait(WAKE);
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(BOX))
            H_MEMORY_vDumpMail(m);
    }
}
void Display()
{
    (void)L_SEMA_Signal(SEMA_DISPINIT_COMPLETE);
    StandIn<FCID("TDSP"), M_DISPLAY, SEMA_MBOX_DISPLAY>();
}
void Idle()
{
    for (;;)
        L_CLOCK_Sleep(1000);
}

U32 Item(FOURCHARID id)
{
    U32 v = 0xDEAD;
    EXPECT_TRUE(H_DATABASE_bFetchU32(id, &v, nullptr, nullptr));
    return v;
}

// One tick of the 2 s timer, handled before the call returns.
void Tick()
{
    ASSERT_EQ(L_SEMA_Signal(SEMA_TIMER_DBPOLL), 0) << "the tick before is still pending";
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = CMD_ID_RUN_SYSTEM; // not a command of the start-up task
    ASSERT_EQ(L_MBOX_SendWaitTicks(M_STARTUP, m, NORMAL_PRIORITY, SEMA_USER_TEST, 10000), 0);
    H_MEMORY_vFree(m);
    // A drain of the mailbox that was still running can take the message before the tick: the
    // tick is done once the task waits again (a pending tick would have ended its wait).
    ASSERT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_TIMER_DBPOLL) == STARTTASK; }));
}

// 300 ticks are ten minutes: the 300th adds 600 s to the operating time and its copy.
TEST(OperatingTime, EveryThreeHundredthTickAddsTenMinutes)
{
    H_DATABASE_vInit();
    L_TASK_vSetEntry(DISPTASK, Display);
    L_TASK_vSetEntry(VIEWTASK, StandIn<FCID("TVUE"), M_VIEW, SEMA_MBOX_VIEW>);
    L_TASK_vSetEntry(NVRTASK, StandIn<FCID("TNVR"), M_NVRAM, SEMA_MBOX_NVRAM>);
    L_TASK_vSetEntry(KBDTASK, StandIn<FCID("TKBD"), M_KEYB, SEMA_MBOX_KEYB>);
    L_TASK_vSetEntry(MENUTASK, StandIn<FCID("TMNU"), M_MENU, SEMA_MBOX_MENU>);
    L_TASK_vSetEntry(ADCTASK, Idle);
    L_TASK_vSetEntry(VIEWKEYTASK, Idle);
    (void)L_MBOX_DefineSema(M_STARTUP, SEMA_MBOX_STARTUP);
    ASSERT_EQ(L_TASK_Start(STARTTASK), 0);
    ASSERT_TRUE(WaitFor([] { return bStartupTaskInitialized.load() != FALSE; }));

    const U32 age = Item(FCID("SAGE"));
    EXPECT_EQ(Item(FCID("SAGS")), age);
    for (int i = 0; i < 299; ++i)
        Tick();
    EXPECT_EQ(Item(FCID("SAGE")), age);
    EXPECT_EQ(Item(FCID("SAGS")), age);
    Tick();
    EXPECT_EQ(Item(FCID("SAGE")), age + 600);
    EXPECT_EQ(Item(FCID("SAGS")), age + 600);
}
} // namespace
