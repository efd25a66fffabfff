// Task start, end, priority and sleep over one thread per task-table row; Main starts the
// tasks on the main thread (the start-up task some later), each task the rest on its own.
#include "lsvc/l_task.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sync.h"
#include "lsvc/l_utils.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace
{
struct TASK_INFO
{
    TASK_PARAM TaskParam;
    std::atomic<pthread_t> ThreadID{0};
    pthread_t JoinThread; // the last thread started, joined before the next start reuses its stack
    std::atomic<bool> bEndRequested{false};
    // Where the task waits in a service (null when it does not), so that an end request can
    // wake it; guarded by WaitMutex.
    pthread_mutex_t WaitMutex;
    pthread_cond_t* pWaitCond;
    pthread_mutex_t* pWaitLock;
    pthread_mutex_t TaskMutex;
    pthread_condattr_t TaskCondAttr;
    pthread_cond_t TaskCond;
    void* TaskStackPtr = nullptr;
    size_t TaskStackSize = 0;
    std::atomic<S32> active_count{0};
    std::atomic<U64> activ_time{0}; // ns of the service clock
    std::atomic<U64> accum_time{0}; // ns
};

struct KICKOFF
{
    TASK id;
    TASK_ENTRY entry;
    bool* pbRunning; // the starter's own flag, set under the handshake mutex
};
} // namespace

bool task_disabled[72];

static TASK_INFO* s_aTasks = nullptr;        // entries 1..72
static const TASK_PARAM* s_pTable = nullptr; // handed down by the program
// The calling thread's own task id (0 for threads the service did not start): an ending task
// still finds its entry after its ThreadID has been cleared.
static thread_local TASK s_tSelf = 0;
static pthread_mutex_t s_handshakeMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t s_handshakeCond;

static U16 prvMapPriority(U16 p)
{
    int max = sched_get_priority_max(SCHED_OTHER);
    if (p >= 100 || max <= 0) return 0;
    int v = 100 - p;
    if (v > max - 1) v = max - 1;
    int min = sched_get_priority_min(SCHED_OTHER);
    if (v < min) v = min;
    return (U16)v;
}

static TASK prvResolve(TASK id)
{
    return id == 0 ? L_TASK_GetID(0) : id;
}
static bool prvValid(TASK id)
{
    return s_aTasks && id >= 1 && id <= ntasks + 1;
}

// SIGUSR2: asks the receiving thread's task to end at its next service wait. Ending it here
// would unwind a thread that may hold a service lock.
static void TASK_Exit(int)
{
    if (s_aTasks && s_tSelf > 0) s_aTasks[s_tSelf].bEndRequested = true;
}

// Ends the calling thread's task: accounting first, while the entry is still found.
[[noreturn]] static void prvEndSelf(void)
{
    TASK_INFO& t = s_aTasks[s_tSelf];
    L_TASK_Deactivate();
    pthread_t me = pthread_self();
    (void)t.ThreadID.compare_exchange_strong(me, 0);
    pthread_exit(nullptr);
}

bool L_TASK_bEnding(void)
{
    return s_aTasks && s_tSelf > 0 && s_aTasks[s_tSelf].bEndRequested.load();
}

void L_TASK_vEndIfTold(void)
{
    if (L_TASK_bEnding()) prvEndSelf();
}

int L_TASK_nWaitCond(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* deadline)
{
    if (!s_aTasks || s_tSelf <= 0)
        return deadline ? pthread_cond_timedwait(cond, mutex, deadline) : pthread_cond_wait(cond, mutex);
    TASK_INFO& t = s_aTasks[s_tSelf];
    pthread_mutex_lock(&t.WaitMutex);
    t.pWaitCond = cond;
    t.pWaitLock = mutex;
    pthread_mutex_unlock(&t.WaitMutex);
    // Tested after publishing where we wait: an end request either sees the place or is seen here.
    int rc = ECANCELED;
    if (!t.bEndRequested.load())
        rc = deadline ? pthread_cond_timedwait(cond, mutex, deadline) : pthread_cond_wait(cond, mutex);
    pthread_mutex_lock(&t.WaitMutex);
    t.pWaitCond = nullptr;
    t.pWaitLock = nullptr;
    pthread_mutex_unlock(&t.WaitMutex);
    if (t.bEndRequested.load()) rc = ECANCELED;
    return rc;
}

// Wakes the task from the service wait it is in, if any.
static void prvWake(TASK_INFO& t)
{
    pthread_mutex_lock(&t.WaitMutex);
    pthread_cond_t* cond = t.pWaitCond;
    pthread_mutex_t* lock = t.pWaitLock;
    pthread_mutex_unlock(&t.WaitMutex);
    if (!cond) return;
    pthread_mutex_lock(lock);
    pthread_cond_broadcast(cond);
    pthread_mutex_unlock(lock);
}

void L_TASK_vSetTable(const TASK_PARAM* pTable)
{
    s_pTable = pTable;
}

ERC TASK_Init(void)
{
    if (!s_pTable) log_me("TASK_Init: no task table handed down, no task can start");
    s_aTasks = new TASK_INFO[ntasks + 2](); // entry 72 has no table row: zero parameters
    for (int id = 1; id <= ntasks + 1; ++id)
    {
        TASK_INFO& t = s_aTasks[id];
        if (id <= ntasks && s_pTable)
        {
            t.TaskParam = s_pTable[id - 1];
            t.TaskParam.TParamPriority = prvMapPriority(s_pTable[id - 1].TParamPriority);
        }
        L_SYNC_vInitRecursiveMutex(&t.TaskMutex);
        L_SYNC_vInitMonotonicCond(&t.TaskCond, &t.TaskCondAttr);
        pthread_mutex_init(&t.WaitMutex, nullptr);
    }
    s_aTasks[ntasks + 1].ThreadID = pthread_self();
    s_tSelf = MAINTHREAD;
    s_aTasks[ntasks + 1].active_count = 1;
    s_aTasks[ntasks + 1].activ_time = L_CLOCK_qwGetTimeInNans();
    pthread_condattr_t ca;
    L_SYNC_vInitMonotonicCond(&s_handshakeCond, &ca);
    pthread_condattr_destroy(&ca);

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = TASK_Exit;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR2, &sa, nullptr);
    return lsSUCCESS;
}

TASK L_TASK_GetID(pthread_t ThreadID)
{
    if (!s_aTasks) return MAINTHREAD;
    if (ThreadID == 0)
    {
        if (s_tSelf > 0) return s_tSelf;
        ThreadID = pthread_self();
    }
    for (int id = 1; id <= ntasks + 1; ++id)
    {
        pthread_t t = s_aTasks[id].ThreadID.load();
        if (t != 0 && pthread_equal(t, ThreadID)) return id;
    }
    return MAINTHREAD;
}

bool L_TASK_bHasThread(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    return prvValid(sTaskID) && s_aTasks[sTaskID].ThreadID.load() != 0;
}

static void prvApplyPolicy(pthread_t th, U16 prio)
{
    struct sched_param sp;
    memset(&sp, 0, sizeof sp);
    sp.sched_priority = prio;
    (void)pthread_setschedparam(th, prio ? SCHED_FIFO : SCHED_OTHER, &sp);
}

static void* TASK_KickOff(void* arg)
{
    KICKOFF k = *static_cast<KICKOFF*>(arg);
    delete static_cast<KICKOFF*>(arg);
    TASK_INFO& t = s_aTasks[k.id];
    s_tSelf = k.id;
    t.ThreadID = pthread_self();
    t.active_count++;
    t.activ_time = L_CLOCK_qwGetTimeInNans();
    // Not detached: the next start of this task joins the thread before reusing its stack.
    prvApplyPolicy(pthread_self(), t.TaskParam.TParamPriority);
    // A new task may start tasks itself before its starter has woken: each starter waits on
    // its own flag, and every waiter is woken to look at its flag.
    pthread_mutex_lock(&s_handshakeMutex);
    *k.pbRunning = true;
    pthread_cond_broadcast(&s_handshakeCond);
    pthread_mutex_unlock(&s_handshakeMutex);
    k.entry();
    // A body that returns ends its task like one that terminates itself.
    L_TASK_Terminate(0);
    return nullptr;
}

ERC L_TASK_Start(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    if (sTaskID > ntasks) return -lsTASK_INVALID; // the main thread has no body
    if (task_disabled[sTaskID]) return lsSUCCESS;
    TASK_INFO& t = s_aTasks[sTaskID];
    // A second thread of a running task would run on the same stack.
    if (t.ThreadID.load() != 0) return -lsTASK_START;
    pthread_mutex_lock(&s_handshakeMutex);
    pthread_t old = t.JoinThread;
    t.JoinThread = 0;
    pthread_mutex_unlock(&s_handshakeMutex);
    if (old != 0)
    {
        // An ended task's thread may still be on its way out (it ends at its next service
        // wait): the new one starts only when it is gone.
        L_TASK_Deactivate();
        pthread_join(old, nullptr);
        L_TASK_Activate();
    }
    if (!t.TaskParam.TParamStartFunction) return -lsTASK_PARAMS; // no table handed down
    t.bEndRequested = false;
    if (!t.TaskStackPtr)
    {
        size_t size = (size_t)t.TaskParam.TParamStackSize + 16384;
        if (size < (size_t)LORVAT_STACK_FLOOR) size = LORVAT_STACK_FLOOR;
        size = (size + 4095) & ~(size_t)4095;
        void* stack = nullptr;
        if (posix_memalign(&stack, 4096, size) != 0) return -lsTASK_MEMORY;
        t.TaskStackPtr = stack;
        t.TaskStackSize = size;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return -lsTASK_PARAMS;
    if (pthread_attr_setstack(&attr, t.TaskStackPtr, t.TaskStackSize) != 0)
    {
        pthread_attr_destroy(&attr);
        return -lsTASK_PARAMS;
    }
    pthread_mutex_lock(&s_handshakeMutex);
    bool bRunning = false;
    pthread_t th;
    KICKOFF* k = new KICKOFF{sTaskID, t.TaskParam.TParamStartFunction, &bRunning};
    int rc = pthread_create(&th, &attr, TASK_KickOff, k);
    pthread_attr_destroy(&attr);
    if (rc == 0)
    {
        t.ThreadID = th;
        t.JoinThread = th;
        (void)pthread_setname_np(th, str_tasks[sTaskID]); // refused for names over 15 characters
        L_TASK_Deactivate();
        while (!bRunning)
            pthread_cond_wait(&s_handshakeCond, &s_handshakeMutex);
        L_TASK_Activate();
    }
    else
        delete k;
    pthread_mutex_unlock(&s_handshakeMutex);
    return rc == 0 ? lsSUCCESS : -lsTASK_START;
}

ERC L_TASK_Terminate(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    if (sTaskID == s_tSelf)
    {
        // Ending oneself: leave directly, not from inside a signal handler.
        s_aTasks[sTaskID].bEndRequested = true;
        prvEndSelf();
    }
    TASK_INFO& t = s_aTasks[sTaskID];
    pthread_t th = t.ThreadID.exchange(0);
    if (th == 0) return lsSUCCESS;
    // Another task ends at its next service wait, through its own exit, holding no service lock.
    t.bEndRequested = true;
    prvWake(t);
    return lsSUCCESS;
}

U16 L_TASK_GetPriority(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return 100;
    return (U16)(100 - s_aTasks[sTaskID].TaskParam.TParamPriority);
}

ERC L_TASK_SetPriority(TASK sTaskID, U16 sPriority)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    TASK_INFO& t = s_aTasks[sTaskID];
    if (sPriority != 0) t.TaskParam.TParamPriority = prvMapPriority(sPriority);
    pthread_t th = t.ThreadID.load();
    if (th != 0)
    {
        struct sched_param sp;
        memset(&sp, 0, sizeof sp);
        sp.sched_priority = t.TaskParam.TParamPriority;
        if (pthread_setschedparam(th, sp.sched_priority ? SCHED_FIFO : SCHED_OTHER, &sp) != 0)
            return -lsTASK_PARAMS;
    }
    return lsSUCCESS;
}

// Always taken, also while the task is ending: a lock and its unlock must pair even when
// the task's ThreadID is cleared between them.
ERC L_TASK_LockMutex(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    pthread_mutex_lock(&s_aTasks[sTaskID].TaskMutex);
    return lsSUCCESS;
}

ERC L_TASK_UnlockMutex(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    pthread_mutex_unlock(&s_aTasks[sTaskID].TaskMutex);
    return lsSUCCESS;
}

ERC L_TASK_SignalConditional(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    TASK_INFO& t = s_aTasks[sTaskID];
    if (t.ThreadID.load() == 0) return lsSUCCESS;
    pthread_mutex_lock(&t.TaskMutex);
    pthread_cond_broadcast(&t.TaskCond);
    pthread_mutex_unlock(&t.TaskMutex);
    return lsSUCCESS;
}

ERC L_TASK_WaitConditional(TASK sTaskID)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    L_TASK_Deactivate();
    (void)L_TASK_nWaitCond(&s_aTasks[sTaskID].TaskCond, &s_aTasks[sTaskID].TaskMutex, nullptr);
    L_TASK_Activate();
    return lsSUCCESS;
}

ERC L_TASK_WaitConditionalTimed(TASK sTaskID, const struct timespec* deadline)
{
    sTaskID = prvResolve(sTaskID);
    if (!prvValid(sTaskID)) return -lsTASK_INVALID;
    L_TASK_Deactivate();
    int rc = L_TASK_nWaitCond(&s_aTasks[sTaskID].TaskCond, &s_aTasks[sTaskID].TaskMutex, deadline);
    L_TASK_Activate();
    return rc == ETIMEDOUT ? -lsTIMEOUT : lsSUCCESS;
}

bool L_TASK_bSleep(TICKS sTicks)
{
    if (!s_aTasks || s_tSelf <= 0 || s_tSelf > ntasks) return false;
    L_TASK_vEndIfTold();
    TASK_INFO& t = s_aTasks[s_tSelf];
    struct timespec deadline;
    L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
    pthread_mutex_lock(&t.TaskMutex);
    int rc = 0;
    while (rc != ETIMEDOUT && rc != ECANCELED) // semaphore signals to this task wake it early
        rc = L_TASK_nWaitCond(&t.TaskCond, &t.TaskMutex, &deadline);
    pthread_mutex_unlock(&t.TaskMutex);
    L_TASK_vEndIfTold();
    return true;
}

void L_TASK_Activate(void)
{
    if (!s_aTasks) return;
    TASK_INFO& t = s_aTasks[L_TASK_GetID(0)];
    t.active_count++;
    t.activ_time = L_CLOCK_qwGetTimeInNans();
}

void L_TASK_Deactivate(void)
{
    if (!s_aTasks) return;
    TASK_INFO& t = s_aTasks[L_TASK_GetID(0)];
    t.accum_time += L_CLOCK_qwGetTimeInNans() - t.activ_time.load();
    t.active_count--;
}

static U64 prvActiveNs(const TASK_INFO& t, U64 now)
{
    U64 ns = t.accum_time.load();
    if (t.active_count.load() > 0) ns += now - t.activ_time.load();
    return ns;
}

void L_TASK_Debug(void)
{
    if (!s_aTasks) return;
    U64 now = L_CLOCK_qwGetTimeInNans();
    U64 total = 0;
    for (int id = 1; id <= ntasks + 1; ++id)
        total += prvActiveNs(s_aTasks[id], now);
    log_me("run time %d.%06d accumulated time %d.%06d", (int)(now / 1000000000u),
           (int)(now / 1000u % 1000000u), (int)(total / 1000000000u), (int)(total / 1000u % 1000000u));
    log_me("task information (%d total)", ntasks + 1);
    for (int id = 1; id <= ntasks + 1; ++id)
    {
        const TASK_INFO& t = s_aTasks[id];
        U64 ns = prvActiveNs(t, now);
        int pct = total ? (int)(ns * 100 / total) : 0;
        log_me("  %02d %s: active %d time (%d%%) %d.%06d priority %d pthread ID #%d mutex.lock %d", id,
               str_tasks[id], (int)t.active_count.load(), pct, (int)(ns / 1000000000u),
               (int)(ns / 1000u % 1000000u), (int)t.TaskParam.TParamPriority, (int)t.ThreadID.load(),
               t.TaskMutex.__data.__lock);
    }
}

const char* get_task_name(int id)
{
    if (id < 0 || id > ntasks + 1) return "INVALID";
    return str_tasks[id];
}

void L_TASK_vSetEntry(TASK sTaskID, TASK_ENTRY pfnEntry)
{
    if (prvValid(sTaskID) && sTaskID <= ntasks) s_aTasks[sTaskID].TaskParam.TParamStartFunction = pfnEntry;
}
