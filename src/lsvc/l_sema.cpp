// Semaphores and semaphore lists: signalled from any thread, waited on by the owning task's
// thread.
#include "lsvc/l_sema.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <vector>

namespace
{
// Keeps a two-bit state per semaphore and lets one task at a time wait on one or several of them.
// L_SEMA_Signal sets the signalled bit and a timestamp, then wakes the recorded waiter through
// that task's condition variable. The waiting calls end up in prvWait, which marks the semaphores
// as waited on, sleeps until one is signalled, and consumes the earliest signal. A signal without
// a waiter stays set until a wait consumes it or L_SEMA_SetPending clears it. SEMA_Init must run
// before ids are accepted.
enum : U8
{
    SEMA_WAITING = 1,
    SEMA_SIGNALLED = 2
};
struct SEMA_INFO
{
    std::atomic<U8> u8SemaState; // changed under SemaMutex; the waiter tests it under its task mutex
    // Meaningful while SEMA_WAITING is set; 0 otherwise.
    TASK WaitingTaskID;
    U64 u64FireTimestamp; // ns of the service clock at the latest signal
    pthread_mutex_t SemaMutex;
};
// Indexed by the two state bits: 0 neither, 1 waiting, 2 signalled, 3 signalled with the waiter
// not yet gone.
const char* const s_apcStateNames[4] = {"pending", "waiting", "done", "reset"};
} // namespace

static SEMA_INFO* s_aSemas = nullptr; // entries 1..317

static bool prvValid(SEMA s)
{
    return s_aSemas && s >= 1 && s <= nsemas;
}

ERC SEMA_Init(void)
{
    s_aSemas = new SEMA_INFO[nsemas + 1]();
    for (int i = 1; i <= nsemas; ++i)
        pthread_mutex_init(&s_aSemas[i].SemaMutex, nullptr);
    return lsSUCCESS;
}

ERC L_SEMA_Signal(SEMA s)
{
    if (!prvValid(s)) return -lsSEMA_INVALID;
    SEMA_INFO& e = s_aSemas[s];
    pthread_mutex_lock(&e.SemaMutex);
    if (e.u8SemaState & SEMA_SIGNALLED)
    {
        pthread_mutex_unlock(&e.SemaMutex);
        // Returning before the stamp is written keeps the time of the first signal, by which
        // prvWait orders them.
        return -lsSEMA_OVERRUN;
    }
    e.u8SemaState |= SEMA_SIGNALLED;
    // The clock of the deadlines, not the one tests freeze: signal order must survive a frozen clock.
    e.u64FireTimestamp = L_CLOCK_qwGetRawTimeInNans();
    // Copied under the mutex, because the waiter may clear its id as soon as the mutex is free.
    TASK waiter = (e.u8SemaState & SEMA_WAITING) ? e.WaitingTaskID : 0;
    pthread_mutex_unlock(&e.SemaMutex);
    // The waiter tests the bits under its task mutex, so signalling through it loses no wake-up.
    if (waiter > 0) L_TASK_SignalConditional(waiter);
    return lsSUCCESS;
}

// Valid ids of a list, in ascending order (the one lock order of every wait), duplicates dropped.
static std::vector<SEMA> prvListIds(const SEMA* list)
{
    // The ids stay in list order with duplicates kept; prvWait needs that order for ties and sorts
    // its own copy for locking.
    std::vector<SEMA> ids;
    if (!list) return ids;
    for (const SEMA* p = list; *p != 0; ++p)
        if (prvValid(*p)) ids.push_back(*p);
    return ids;
}

ERC L_SEMA_SignalMultiple(const SEMA* list)
{
    std::vector<SEMA> ids = prvListIds(list);
    if (ids.empty()) return -lsSEMA_INVALID;
    // Each semaphore is signalled on its own, so a waiter may wake before the rest are done.
    // Overruns are not reported.
    for (SEMA s : ids)
        (void)L_SEMA_Signal(s);
    return lsSUCCESS;
}

ERC L_SEMA_SetPending(SEMA s)
{
    if (!prvValid(s)) return -lsSEMA_INVALID;
    SEMA_INFO& e = s_aSemas[s];
    pthread_mutex_lock(&e.SemaMutex);
    // With a waiter present the signal stays, since that task may already have been woken for it.
    // The call still returns success.
    if (!(e.u8SemaState & SEMA_WAITING)) e.u8SemaState &= (U8)~SEMA_SIGNALLED;
    pthread_mutex_unlock(&e.SemaMutex);
    return lsSUCCESS;
}

ERC L_SEMA_SetPendingMultiple(const SEMA* list)
{
    std::vector<SEMA> ids = prvListIds(list);
    if (ids.empty()) return -lsSEMA_INVALID;
    for (SEMA s : ids)
        (void)L_SEMA_SetPending(s);
    return lsSUCCESS;
}

static ERC prvWait(const SEMA* list, const struct timespec* deadline)
{
    std::vector<SEMA> order = prvListIds(list); // list order, for ties
    if (order.empty()) return -lsSEMA_INVALID;
    std::vector<SEMA> locks = order;
    // Ascending order keeps two tasks with overlapping lists from deadlocking. Duplicates must go
    // because these mutexes are not recursive: the list 9, 4, 9 is locked as 4, 9.
    std::sort(locks.begin(), locks.end());
    locks.erase(std::unique(locks.begin(), locks.end()), locks.end());

    TASK me = L_TASK_GetID(0);
    if (me <= 0) return me;
    // Done before any mutex is held, because it may end the thread.
    L_TASK_vEndIfTold();
    for (SEMA s : locks)
        pthread_mutex_lock(&s_aSemas[s].SemaMutex);
    // All are checked before any is marked, so a conflict leaves no semaphore changed.
    for (SEMA s : locks)
        if (s_aSemas[s].u8SemaState & SEMA_WAITING)
        {
            for (SEMA u : locks)
                pthread_mutex_unlock(&s_aSemas[u].SemaMutex);
            return -lsSEMA_WAIT_CONFLICT;
        }
    for (SEMA s : locks)
    {
        s_aSemas[s].u8SemaState |= SEMA_WAITING;
        s_aSemas[s].WaitingTaskID = me;
    }
    // Taken before the semaphore mutexes are released. A signaller that sees the waiting bit then
    // needs this mutex to broadcast, and gets it only once the waiter is asleep or has finished
    // testing, so the wake-up cannot fall in between.
    L_TASK_LockMutex(me);
    for (SEMA s : locks)
        pthread_mutex_unlock(&s_aSemas[s].SemaMutex);

    ERC rc = lsSUCCESS;
    bool bEnding = false;
    for (;;)
    {
        if ((bEnding = L_TASK_bEnding())) break; // leaves below, once the semaphores are free again
        bool any = false;
        // Also catches signals from before the call, in which case the task does not sleep at all.
        for (SEMA s : locks)
            if (s_aSemas[s].u8SemaState.load() & SEMA_SIGNALLED) any = true;
        if (any) break;
        // The task's condition variable can wake for other reasons, so the result is ignored and
        // the bits are tested again.
        if (!deadline)
            L_TASK_WaitConditional(me);
        else if (L_TASK_WaitConditionalTimed(me, deadline) == -lsTIMEOUT)
        {
            rc = -lsTIMEOUT;
            break;
        }
    }
    // Released before the semaphore mutexes are retaken, keeping the order of semaphore first,
    // task second.
    L_TASK_UnlockMutex(me);

    for (SEMA s : locks)
        pthread_mutex_lock(&s_aSemas[s].SemaMutex);
    // After a timeout no signal is consumed; one that arrives late stays set for the next wait.
    if (rc == lsSUCCESS && !bEnding)
    {
        SEMA best = 0;
        // The strict comparison keeps the earlier list entry on a tie. For the list 9, 4 with
        // stamps 700 and 500 the result is 4, and 9 stays signalled for the next wait; with equal
        // stamps it is 9.
        for (SEMA s : order)
            if ((s_aSemas[s].u8SemaState & SEMA_SIGNALLED) &&
                (best == 0 || s_aSemas[s].u64FireTimestamp < s_aSemas[best].u64FireTimestamp))
                best = s;
        if (best == 0)
            rc = -lsTIMEOUT; // the deadline passed as the signal was withdrawn
        else
        {
            s_aSemas[best].u8SemaState &= (U8)~SEMA_SIGNALLED;
            rc = best;
        }
    }
    // Runs on success, timeout and ending alike; a bit left set would make every later wait on
    // that semaphore fail with a conflict.
    for (SEMA s : locks)
    {
        s_aSemas[s].u8SemaState &= (U8)~SEMA_WAITING;
        s_aSemas[s].WaitingTaskID = 0;
    }
    for (SEMA s : locks)
        pthread_mutex_unlock(&s_aSemas[s].SemaMutex);
    if (bEnding) L_TASK_vEndIfTold();
    return rc;
}

static ERC prvWaitOne(SEMA s, const struct timespec* deadline)
{
    if (!prvValid(s)) return -lsSEMA_INVALID;
    SEMA list[2] = {s, 0};
    ERC rc = prvWait(list, deadline);
    // prvWait returns the id that fired, which a single wait turns into plain success; errors are
    // negative and pass through.
    return rc > 0 ? lsSUCCESS : rc;
}

ERC L_SEMA_Wait(SEMA s)
{
    return prvWaitOne(s, nullptr);
}

ERC L_SEMA_WaitTicks(SEMA s, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvWaitOne(s, &ts);
}

ERC L_SEMA_WaitSeconds(SEMA s, S32 sSeconds)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
    return prvWaitOne(s, &ts);
}

ERC L_SEMA_WaitMultiple(const SEMA* list)
{
    return prvWait(list, nullptr);
}

ERC L_SEMA_WaitMultipleTicks(const SEMA* list, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvWait(list, &ts);
}

ERC L_SEMA_GetWaitingTaskID(SEMA s)
{
    if (!prvValid(s)) return -lsSEMA_INVALID;
    SEMA_INFO& e = s_aSemas[s];
    pthread_mutex_lock(&e.SemaMutex);
    ERC rc;
    // The waiting bit goes first, so a semaphore signalled but not yet left by its waiter still
    // reports the task id.
    if (e.u8SemaState & SEMA_WAITING)
        rc = e.WaitingTaskID;
    else
        rc = (e.u8SemaState & SEMA_SIGNALLED) ? -lsSEMA_DONE : -lsSEMA_PENDING;
    pthread_mutex_unlock(&e.SemaMutex);
    return rc;
}

void L_SEMA_Debug(void)
{
    if (!s_aSemas) return;
    log_me("semaphore information (%d total)", nsemas);
    for (int i = 1; i <= nsemas; ++i)
    {
        SEMA_INFO& e = s_aSemas[i];
        int lockWord = e.SemaMutex.__data.__lock;
        pthread_mutex_lock(&e.SemaMutex);
        U8 state = e.u8SemaState.load();
        TASK waiter = e.WaitingTaskID;
        U64 stamp = e.u64FireTimestamp;
        // The values are copied so that the logging runs without the mutex and does not hold up
        // signallers.
        pthread_mutex_unlock(&e.SemaMutex);
        log_me("  %02d %s: %s task #%d (%s) fired at %lld mutex.lock %d", i, str_semaphores[i],
               s_apcStateNames[state & 3], (int)waiter, get_task_name(waiter), (long long)stamp, lockWord);
    }
}

const char* get_semaphore_name(int id)
{
    if (id >= 0 && id <= nsemas) return str_semaphores[id];
    // Matches the timeout result of the waits, so a result of L_SEMA_WaitMultipleTicks can be
    // passed in directly.
    if (id == -1) return "RC_TIMEOUT";
    return "INVALID";
}
