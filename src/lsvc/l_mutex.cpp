// Named recursive mutexes (the RES_ ids), taken and given on the caller's thread by any task.
#include "lsvc/l_mutex.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <atomic>
#include <cerrno>
#include <pthread.h>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace
{
struct MUTEX_INFO
{
    std::atomic<TASK> OwningTaskID{0};
    std::atomic<pthread_t> OwningThread{0};
    U32 NestLevel = 0;
    pthread_mutex_t MutexStruct;
};
} // namespace

static MUTEX_INFO* s_aMutexes = nullptr; // entries 1..117

static bool prvValid(RESOURCE id)
{
    return s_aMutexes && id >= 1 && id <= nres;
}

static bool prvHeldByMe(const MUTEX_INFO& m)
{
    pthread_t t = m.OwningThread.load();
    return t != 0 && pthread_equal(t, pthread_self());
}

ERC MUTEX_Init(void)
{
    s_aMutexes = new MUTEX_INFO[nres + 1];
    for (int i = 1; i <= nres; ++i)
        pthread_mutex_init(&s_aMutexes[i].MutexStruct, nullptr);
    return lsSUCCESS;
}

static void prvTake(MUTEX_INFO& m)
{
    m.OwningThread = pthread_self();
    m.OwningTaskID = L_TASK_GetID(0);
    m.NestLevel = 1;
}

// ThreadSanitizer's runtime does not know pthread_mutex_clocklock: it is told of the lock by
// hand, as of a try that may fail, or it takes the later unlock for one of a free mutex.
static int prvClockLock(pthread_mutex_t* pm, const struct timespec* deadline)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_pre_lock(pm, __tsan_mutex_try_lock);
    int rc = pthread_mutex_clocklock(pm, CLOCK_MONOTONIC, deadline);
    __tsan_mutex_post_lock(pm, __tsan_mutex_try_lock | (rc != 0 ? __tsan_mutex_try_lock_failed : 0), 0);
    return rc;
#else
    return pthread_mutex_clocklock(pm, CLOCK_MONOTONIC, deadline);
#endif
}

// mode 0 wait, 1 try, 2 until deadline
static ERC prvLock(RESOURCE id, int mode, const struct timespec* deadline)
{
    if (!prvValid(id)) return -lsMUTEX_INVALID;
    MUTEX_INFO& m = s_aMutexes[id];
    if (prvHeldByMe(m))
    {
        m.NestLevel++;
        return -lsMUTEX_NESTED;
    }
    // A free mutex is taken at once; only a real wait leaves the task's accounted run time.
    int rc = pthread_mutex_trylock(&m.MutexStruct);
    if (rc != 0 && mode != 1)
    {
        L_TASK_Deactivate();
        rc = mode == 0 ? pthread_mutex_lock(&m.MutexStruct) : prvClockLock(&m.MutexStruct, deadline);
        L_TASK_Activate();
    }
    if (rc != 0) return -lsMUTEX_BUSY;
    prvTake(m);
    return lsSUCCESS;
}

ERC L_MUTEX_LockWait(RESOURCE id)
{
    return prvLock(id, 0, nullptr);
}
ERC L_MUTEX_Lock(RESOURCE id)
{
    return prvLock(id, 1, nullptr);
}

ERC L_MUTEX_LockTime(RESOURCE id, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvLock(id, 2, &ts);
}

ERC L_MUTEX_Unlock(RESOURCE id)
{
    if (!prvValid(id)) return -lsMUTEX_INVALID;
    MUTEX_INFO& m = s_aMutexes[id];
    if (!prvHeldByMe(m)) return -lsMUTEX_BUSY;
    if (--m.NestLevel > 0) return -lsMUTEX_NESTED;
    m.OwningTaskID = 0;
    m.OwningThread = 0;
    pthread_mutex_unlock(&m.MutexStruct);
    return lsSUCCESS;
}

ERC L_MUTEX_GetOwnerTaskID(RESOURCE id)
{
    if (!prvValid(id)) return -lsMUTEX_INVALID;
    return s_aMutexes[id].OwningTaskID.load();
}

void L_MUTEX_Debug(void)
{
    if (!s_aMutexes) return;
    log_me("mutex information (%d total)", nres);
    for (int i = 1; i <= nres; ++i)
    {
        MUTEX_INFO& m = s_aMutexes[i];
        TASK owner = m.OwningTaskID.load();
        log_me("  %02d %s: task #%d (%s) nest %d mutex.lock %d", i, str_mutexes[i], (int)owner,
               get_task_name(owner), (int)m.NestLevel, m.MutexStruct.__data.__lock);
    }
}

const char* get_mutex_name(int id)
{
    return (id >= 0 && id <= nres) ? str_mutexes[id] : "INVALID";
}
