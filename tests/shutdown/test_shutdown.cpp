// The orderly shutdown against real tasks: some acknowledge, one never does, one is spared,
// and the real NVRAM task must come last and have saved when the shutdown returns. Each case
// is a process of its own.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "system/h_database.h"
#include "lsvc/dd_util.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/state.h"
#include "system/t_nvram.h"
#include "system/u_shutdown.h"
#include "support/task_runner.h"
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Receipt
{
    std::string task;
    void* msg;
    U32 nvramSaves; // shutdown saves the NVRAM task had made when this task was told
};
std::mutex s_mutex;
std::vector<Receipt> s_receipts;
std::atomic<int> s_ready{0};

// A task body: publish the item, then log every shutdown message; ack unless told not to.
// ackAfterMs < 0: never acknowledge.
template <MBOX box, SEMA sema, FOURCHARID id, int ackAfterMs> void body()
{
    (void)H_DATABASE_bUpdateEverythingU32(id, box, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
    ++s_ready;
    for (;;)
    {
        (void)L_SEMA_Wait(sema);
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
        {
            {
                FOURCHARID own = id;
                std::lock_guard<std::mutex> l(s_mutex);
                s_receipts.push_back(
                    {std::string(reinterpret_cast<const char*>(&own), 4), m, T_NVRAM_u32ShutdownSaves()});
            }
            if (ackAfterMs < 0) continue;
            L_CLOCK_Sleep(ackAfterMs);
            H_MEMORY_vDumpMail(m);
        }
    }
}

struct Fake
{
    TASK task;
    MBOX box;
    SEMA sema;
    void (*fn)(void);
};

void startAll(const std::vector<Fake>& fakes)
{
    H_DATABASE_vInit();
    for (const Fake& f : fakes)
    {
        (void)L_MBOX_DefineSema(f.box, f.sema);
        L_TASK_vSetEntry(f.task, f.fn);
        ASSERT_EQ(L_TASK_Start(f.task), 0);
    }
    while (s_ready.load() < (int)fakes.size())
        L_CLOCK_Sleep(1);
}

const Fake VIEW = {VIEWTASK, M_VIEW, SEMA_MBOX_VIEW, body<M_VIEW, SEMA_MBOX_VIEW, FCID("TVUE"), 0>};
const Fake MENU = {MENUTASK, M_MENU, SEMA_MBOX_MENU, body<M_MENU, SEMA_MBOX_MENU, FCID("TMNU"), 0>};
const Fake INFO = {INFOTASK, M_INFO, SEMA_MBOX_INFO, body<M_INFO, SEMA_MBOX_INFO, FCID("TINF"), -1>};
const Fake KEYB = {KBDTASK, M_KEYB, SEMA_MBOX_KEYB, body<M_KEYB, SEMA_MBOX_KEYB, FCID("TKBD"), 0>};

// The real NVRAM task with the system running, so that its shutdown save writes settings.
void startNvram()
{
    (void)L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
    for (int i = 0; i < 500 && !H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr); ++i)
        L_CLOCK_Sleep(10);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

bool saved(FOURCHARID id)
{
    NVR_ENTRY e = {id, {}};
    return H_NVRAM_bGetItemByID(&e) == TRUE;
}

std::vector<std::string> order()
{
    std::lock_guard<std::mutex> l(s_mutex);
    std::vector<std::string> o;
    for (const Receipt& r : s_receipts)
        o.push_back(r.task);
    return o;
}

TEST(Shutdown, NoKillListAndKeyboardSparedNvramLast)
{
    startAll({VIEW, MENU, KEYB});
    startNvram();
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    const FOURCHARID noKill[] = {FCID("TMNU"), 0};
    U_SHUTDOWN_vShutdown(noKill);
    EXPECT_EQ(order(), (std::vector<std::string>{"TVUE"}));
    EXPECT_TRUE(saved(FCID("SABC")));
    // The NVRAM task came last: it had not saved when the view task was told.
    std::lock_guard<std::mutex> l(s_mutex);
    EXPECT_EQ(s_receipts[0].nvramSaves, 0u);
    EXPECT_EQ(T_NVRAM_u32ShutdownSaves(), 1u);
}

// Two shutdowns at once (the Power key and an update, say): one runs, the other waits for it;
// the NVRAM task saves once and no message is freed while a task holds it.
TEST(Shutdown, TwoAtOnceGiveOneShutdownAndOneSave)
{
    startAll({VIEW});
    startNvram();
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    std::atomic<int> done{0};
    auto run = [&](TASK as)
    {
        RunAsTask(as, [&] { U_SHUTDOWN_vShutdown(nullptr); });
        ++done;
    };
    std::thread a(run, (TASK)CHARTTASK), b(run, (TASK)NAVTASK);
    a.join();
    b.join();
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(T_NVRAM_u32ShutdownSaves(), 1u);
    EXPECT_TRUE(T_NVRAM_bShutdownSaveOk());
    EXPECT_TRUE(saved(FCID("SABC")));
    EXPECT_EQ(order(), (std::vector<std::string>{"TVUE"}));
}

TEST(Shutdown, SilentTaskCostsItsWaitAndHoldsItsOwnMessage)
{
    startAll({INFO, VIEW, MENU});
    startNvram();
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    U64 t0 = L_CLOCK_qwGetTimeInMillis();
    U_SHUTDOWN_vShutdown(nullptr);
    U64 took = L_CLOCK_qwGetTimeInMillis() - t0;
    EXPECT_GE(took, 500u);
    EXPECT_TRUE(saved(FCID("SABC")));
    ASSERT_EQ(order().size(), 3u);
    // The message the silent task keeps is never handed to another task.
    std::lock_guard<std::mutex> l(s_mutex);
    void* held = nullptr;
    for (const Receipt& r : s_receipts)
        if (r.task == "TINF") held = r.msg;
    for (const Receipt& r : s_receipts)
    {
        if (r.task != "TINF")
        {
            EXPECT_NE(r.msg, held) << r.task;
        }
    }
}

// A late acknowledgement (700 ms) ends the next task's wait while that task (300 ms) still
// holds its message: the task after it must get a message of its own.
const Fake LATE = {ALARMTASK, M_ALARM, SEMA_MBOX_ALARM, body<M_ALARM, SEMA_MBOX_ALARM, FCID("TALR"), 700>};
const Fake SLOW = {INFOTASK, M_INFO, SEMA_MBOX_INFO, body<M_INFO, SEMA_MBOX_INFO, FCID("TINF"), 300>};

TEST(Shutdown, LateAcknowledgementNeverPutsOneMessageInTwoBoxes)
{
    startAll({LATE, SLOW, VIEW, MENU});
    // The walk visits TALR, TINF, TMNU, TVUE in this order (their buckets).
    U_SHUTDOWN_vShutdown(nullptr);
    L_CLOCK_Sleep(800);
    std::lock_guard<std::mutex> l(s_mutex);
    ASSERT_EQ(s_receipts.size(), 4u);
    EXPECT_EQ(s_receipts[1].task, "TINF");
    for (size_t i = 0; i < s_receipts.size(); ++i)
        for (size_t k = i + 1; k < s_receipts.size(); ++k)
        {
            EXPECT_NE(s_receipts[i].msg, s_receipts[k].msg)
                << s_receipts[i].task << " " << s_receipts[k].task;
        }
}

// A late acknowledgement arriving while the NVRAM task is still saving must not end the
// shutdown: every setting is in the files when it returns.
TEST(Shutdown, LateAcknowledgementDoesNotCutTheNvramSaveShort)
{
    const Fake late = {ALARMTASK, M_ALARM, SEMA_MBOX_ALARM,
                       body<M_ALARM, SEMA_MBOX_ALARM, FCID("TALR"), 560>};
    startAll({late});
    startNvram();
    constexpr U32 SETTINGS = 40000; // a save long enough to be under way at the late ack
    auto id = [](U32 n)
    {
        return FOURCHARID('S', DD_UTIL_FormCapNumeric(n / 1296 % 36), DD_UTIL_FormCapNumeric(n / 36 % 36),
                          DD_UTIL_FormCapNumeric(n % 36));
    };
    for (U32 i = 0; i < SETTINGS; ++i)
        (void)H_DATABASE_bUpdateValueU32(id(i), i, P_NORMAL);
    U_SHUTDOWN_vShutdown(nullptr);
    U32 missing = 0;
    for (U32 i = 0; i < SETTINGS; ++i)
        missing += saved(id(i)) ? 0 : 1;
    EXPECT_EQ(missing, 0u);
}

TEST(Shutdown, WithoutNvramItReturnsAfterTheWalk)
{
    startAll({VIEW});
    U_SHUTDOWN_vShutdown(nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"TVUE"}));
}
} // namespace
