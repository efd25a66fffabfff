// Queues between threads, on the caller's thread: the serial channels between the UART task
// and its clients (NMEA, PC link, in-line test, XMODEM).
#include "lsvc/l_queue.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sync.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace
{
// Moves fixed-width records between threads through rings, each guarded by its own mutex. The
// public puts and gets go through prvTransfer, which locks the queue, tries prvPutLocked or
// prvGetLocked, and for the waiting calls sleeps on the queue's condition variable while the ring
// is full or empty, then tries again. A successful transfer wakes those sleepers and signals the
// semaphores attached with L_QUEUE_DefineSema. QUEUE_Init must run first: until then queue ids are
// rejected as invalid. A ring comes from L_QUEUE_Define or is allocated by the first put or get.
struct QUEUE_INFO
{
    QUEUE_PARAM QueueParam;
    U8* ptrQueueBase;
    // One byte past the last element; the put and get pointers go back to the base on reaching it.
    U8* ptrQueueEnd;
    // Tells full from empty, since the put and get pointers are equal in both cases.
    U32 QueueCount;
    U8* ptrQueuePut;
    U8* ptrQueueGet;
    // The buffer allocated here, null while a caller's buffer is in use. L_QUEUE_Define frees this
    // pointer, so a caller's buffer must not be stored in it.
    U8* ptrQueueCreated;
    size_t sizQueueCreated;
    // Indexed by QUEUE_CONDITION; 0 means no semaphore is attached.
    SEMA QueueSemas[QCOND_COUNT];
    pthread_mutex_t QueueMutex;
    pthread_condattr_t QueueCondAttr;
    pthread_cond_t QueueCond;
};
} // namespace

static QUEUE_INFO* s_aQueues = nullptr; // entries 1..13

static bool prvValid(QUEUE q)
{
    return s_aQueues && q >= 1 && q <= nqueues;
}

ERC QUEUE_Init(void)
{
    s_aQueues = new QUEUE_INFO[nqueues + 1]();
    for (int i = 1; i <= nqueues; ++i)
    {
        QUEUE_INFO& q = s_aQueues[i];
        // Table rows count from 0 and queue ids from 1, so queue 1 takes row 0.
        q.QueueParam = QueueParams[i - 1];
        L_SYNC_vInitRecursiveMutex(&q.QueueMutex);
        L_SYNC_vInitMonotonicCond(&q.QueueCond, &q.QueueCondAttr);
    }
    return lsSUCCESS;
}

static void prvSignal(QUEUE_INFO& q, int cond)
{
    // The result is dropped: an overrun just means that an earlier signal has not been consumed
    // yet.
    if (q.QueueSemas[cond]) (void)L_SEMA_Signal(q.QueueSemas[cond]);
}

// Under the queue mutex: make the ring on first use.
static bool prvRing(QUEUE_INFO& q)
{
    if (q.ptrQueueBase) return true;
    size_t size = (size_t)q.QueueParam.QParamWidth * q.QueueParam.QParamDepth;
    // Also the state L_QUEUE_Define leaves after a failed allocation, so such a queue keeps
    // reporting invalid instead of getting a ring here.
    if (size == 0) return false;
    U8* p = static_cast<U8*>(calloc(1, size));
    if (!p) return false;
    q.ptrQueueCreated = p;
    q.sizQueueCreated = size;
    q.ptrQueueBase = q.ptrQueuePut = q.ptrQueueGet = p;
    q.ptrQueueEnd = p + size;
    q.QueueCount = 0;
    return true;
}

static ERC prvPutLocked(QUEUE_INFO& q, const void* e)
{
    if (!prvRing(q)) return -lsQUEUE_INVALID;
    if (q.QueueCount >= q.QueueParam.QParamDepth) return -lsQUEUE_FULL;
    memcpy(q.ptrQueuePut, e, q.QueueParam.QParamWidth);
    q.ptrQueuePut += q.QueueParam.QParamWidth;
    // With width 4 and depth 3 the ring has 12 bytes: the third put moves the pointer to offset
    // 12, the end, and so back to 0.
    if (q.ptrQueuePut >= q.ptrQueueEnd) q.ptrQueuePut = q.ptrQueueBase;
    q.QueueCount++;
    // Signalled on every put, but signals do not add up: three puts before the consumer waits
    // leave one signal. A consumer woken by QNE should therefore get until the queue reports
    // empty.
    prvSignal(q, QNE);
    if (q.QueueCount == q.QueueParam.QParamDepth) prvSignal(q, QF);
    pthread_cond_broadcast(&q.QueueCond);
    return lsSUCCESS;
}

static ERC prvGetLocked(QUEUE_INFO& q, void* e)
{
    if (!prvRing(q)) return -lsQUEUE_INVALID;
    if (q.QueueCount == 0) return -lsQUEUE_EMPTY;
    // Taken before the count drops, so that QNF is signalled on the step from full to not full and
    // not on every get.
    bool wasFull = q.QueueCount == q.QueueParam.QParamDepth;
    memcpy(e, q.ptrQueueGet, q.QueueParam.QParamWidth);
    q.ptrQueueGet += q.QueueParam.QParamWidth;
    if (q.ptrQueueGet >= q.ptrQueueEnd) q.ptrQueueGet = q.ptrQueueBase;
    q.QueueCount--;
    if (wasFull) prvSignal(q, QNF);
    if (q.QueueCount == 0) prvSignal(q, QE);
    pthread_cond_broadcast(&q.QueueCond);
    return lsSUCCESS;
}

// One body for every put and get: wait 0 none, 1 without limit, 2 until the deadline.
static ERC prvTransfer(QUEUE queue, bool put, void* e, int wait, const struct timespec* deadline)
{
    if (!prvValid(queue)) return -lsQUEUE_INVALID;
    QUEUE_INFO& q = s_aQueues[queue];
    // May end the thread and not return, so it has to come before the mutex is taken.
    if (wait) L_TASK_vEndIfTold();
    pthread_mutex_lock(&q.QueueMutex);
    ERC rc;
    bool waited = false, bEnding = false;
    for (;;)
    {
        rc = put ? prvPutLocked(q, e) : prvGetLocked(q, e);
        // Full and empty are the two results worth waiting on; success or an invalid queue leaves
        // at once.
        if (wait == 0 || (rc != -lsQUEUE_FULL && rc != -lsQUEUE_EMPTY)) break;
        // Once per transfer, however often the loop wakes, so that the blocked time is left out of
        // the task's run time and one L_TASK_Activate balances it.
        if (!waited)
        {
            L_TASK_Deactivate();
            waited = true;
        }
        // Releases the queue mutex while asleep. Puts and gets share one condition variable, so a
        // wake-up proves nothing and the loop tries the transfer again. The deadline is absolute,
        // so repeated waits do not extend it.
        int w = L_TASK_nWaitCond(&q.QueueCond, &q.QueueMutex, wait == 1 ? nullptr : deadline);
        if ((bEnding = w == ECANCELED)) break;
        // One last try, since an element or a free place may have turned up just as the deadline
        // passed.
        if (w == ETIMEDOUT)
        {
            rc = put ? prvPutLocked(q, e) : prvGetLocked(q, e);
            break;
        }
    }
    if (waited) L_TASK_Activate();
    pthread_mutex_unlock(&q.QueueMutex);
    // Ends the task after the mutex is released; a thread that exits while holding it would block
    // the queue's other users.
    if (bEnding) L_TASK_vEndIfTold();
    return rc;
}

ERC L_QUEUE_Put(QUEUE queue, const void* e)
{
    // The cast only fits the shared signature; the put path reads from the element and does not
    // write to it.
    return prvTransfer(queue, true, const_cast<void*>(e), 0, nullptr);
}
ERC L_QUEUE_Get(QUEUE queue, void* e)
{
    return prvTransfer(queue, false, e, 0, nullptr);
}
ERC L_QUEUE_PutWait(QUEUE queue, const void* e)
{
    return prvTransfer(queue, true, const_cast<void*>(e), 1, nullptr);
}
ERC L_QUEUE_GetWait(QUEUE queue, void* e)
{
    return prvTransfer(queue, false, e, 1, nullptr);
}

ERC L_QUEUE_PutWaitTicks(QUEUE queue, const void* e, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvTransfer(queue, true, const_cast<void*>(e), 2, &ts);
}
ERC L_QUEUE_PutWaitSeconds(QUEUE queue, const void* e, S32 sSeconds)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
    return prvTransfer(queue, true, const_cast<void*>(e), 2, &ts);
}
ERC L_QUEUE_GetWaitTicks(QUEUE queue, void* e, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvTransfer(queue, false, e, 2, &ts);
}
ERC L_QUEUE_GetWaitSeconds(QUEUE queue, void* e, S32 sSeconds)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
    return prvTransfer(queue, false, e, 2, &ts);
}

ERC L_QUEUE_Purge(QUEUE queue)
{
    if (!prvValid(queue)) return -lsQUEUE_INVALID;
    QUEUE_INFO& q = s_aQueues[queue];
    pthread_mutex_lock(&q.QueueMutex);
    if (q.QueueCount > 0)
    {
        bool wasFull = q.QueueCount == q.QueueParam.QParamDepth;
        q.QueueCount = 0;
        // Moving get up to put drops the contents without touching the bytes; the next put
        // continues from the same place.
        q.ptrQueueGet = q.ptrQueuePut;
        if (wasFull) prvSignal(q, QNF);
        prvSignal(q, QE);
        pthread_cond_broadcast(&q.QueueCond);
    }
    pthread_mutex_unlock(&q.QueueMutex);
    return lsSUCCESS;
}

ERC L_QUEUE_DefineSema(QUEUE queue, SEMA sema, int qcond)
{
    if (!prvValid(queue)) return -lsQUEUE_INVALID;
    if (qcond < 0 || qcond >= QCOND_COUNT) return -lsQCOND_INVALID;
    // 0 is accepted and detaches the semaphore. Attaching one does not signal a condition that
    // already holds; it fires at the next matching put, get or purge.
    if (sema < 0 || sema > nsemas) return -lsSEMA_INVALID;
    pthread_mutex_lock(&s_aQueues[queue].QueueMutex); // puts and gets read it under the same lock
    s_aQueues[queue].QueueSemas[qcond] = sema;
    pthread_mutex_unlock(&s_aQueues[queue].QueueMutex);
    return lsSUCCESS;
}

ERC L_QUEUE_Inquire(QUEUE queue)
{
    if (!prvValid(queue)) return -lsQUEUE_INVALID;
    pthread_mutex_lock(&s_aQueues[queue].QueueMutex);
    // A snapshot: other threads may change the count as soon as the mutex is released.
    ERC n = (ERC)s_aQueues[queue].QueueCount;
    pthread_mutex_unlock(&s_aQueues[queue].QueueMutex);
    return n;
}

ERC L_QUEUE_Define(QUEUE queue, U32 width, U32 depth, void* buffer, U32 count)
{
    if (!prvValid(queue)) return -lsQUEUE_INVALID;
    QUEUE_INFO& q = s_aQueues[queue];
    pthread_mutex_lock(&q.QueueMutex);
    // Frees a ring allocated here, and does nothing for a caller's buffer, where the pointer is
    // null. Elements still held are lost.
    free(q.ptrQueueCreated);
    q.ptrQueueCreated = nullptr;
    q.sizQueueCreated = 0;
    q.QueueParam = {width, depth};
    ERC rc = lsSUCCESS;
    size_t size = (size_t)width * depth;
    U8* base = static_cast<U8*>(buffer);
    if (!base)
    {
        base = static_cast<U8*>(calloc(1, size ? size : 1));
        if (!base) rc = -lsQUEUE_NO_MEMORY;
        q.ptrQueueCreated = base;
        q.sizQueueCreated = base ? size : 0;
        // A fresh ring has no contents, so the caller's count applies only to a caller's buffer.
        count = 0;
    }
    if (count > depth) count = depth;
    q.ptrQueueBase = base;
    q.ptrQueueEnd = base ? base + size : nullptr;
    q.ptrQueueGet = base;
    q.ptrQueuePut = base ? base + (size_t)count * width : nullptr;
    // A buffer handed over full puts the pointer at the end: count 4, depth 4 and width 2 give
    // offset 8 of 8, which wraps to the base.
    if (q.ptrQueuePut && q.ptrQueuePut >= q.ptrQueueEnd) q.ptrQueuePut = base;
    q.QueueCount = base ? count : 0;
    if (!base) q.QueueParam = {0, 0}; // unusable until defined again
    pthread_mutex_unlock(&q.QueueMutex);
    return rc;
}

void L_QUEUE_Debug(void)
{
    if (!s_aQueues) return;
    log_me("queue information (%d total)", nqueues);
    for (int i = 1; i <= nqueues; ++i)
    {
        QUEUE_INFO& q = s_aQueues[i];
        // Read before locking, or it would show this function's own hold on the mutex.
        int lockWord = q.QueueMutex.__data.__lock;
        pthread_mutex_lock(&q.QueueMutex);
        log_me("  %02d %s: width %d depth %d count %d QNE %d QNF %d QF %d QE %d mutex.lock %d", i,
               str_queues[i], (int)q.QueueParam.QParamWidth, (int)q.QueueParam.QParamDepth, (int)q.QueueCount,
               (int)q.QueueSemas[QNE], (int)q.QueueSemas[QNF], (int)q.QueueSemas[QF], (int)q.QueueSemas[QE],
               lockWord);
        pthread_mutex_unlock(&q.QueueMutex);
    }
}

const char* get_queue_name(int id)
{
    return (id >= 0 && id <= nqueues) ? str_queues[id] : "INVALID";
}
