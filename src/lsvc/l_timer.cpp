// Software timers: started and stopped on the owning task's thread, expiries signalled from
// the timer thread.
#include "lsvc/l_timer.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <atomic>
#include <cerrno>
#include <new>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

enum : U8
{
    TIMER_IDLE = 0,
    TIMER_RUNNING = 1,
    TIMER_CYCLING = 2
};

struct TIMER_INFO
{
    std::atomic<U8> u8TimerState;
    std::atomic<U8> u8TimerSignal; // nonzero while an expiry waits in the pipe
    // Each start, stop and release begins a new run; an expiry in the pipe from an earlier
    // run is stale and signals nothing.
    std::atomic<U32> u32Run;
    std::atomic<U32> u32QueuedRun; // run of the expiry waiting in the pipe
    std::atomic<bool> bSignalling; // the timer thread is signalling an expiry of the current run
    std::atomic<TASK> OwningTaskID;
    std::atomic<SEMA> Semaphore;
    timer_t TimerID;
    bool bHasTimer;
    std::atomic<U32> timer_fired_count;
    std::atomic<U32> timer_queue_count;
};

static const char* const s_apcStateNames[3] = {"idle", "running", "cycling"};
static TIMER_INFO* s_aTimers = nullptr;
static int s_aPipe[2] = {-1, -1};
static pthread_mutex_t s_TimerMutex = PTHREAD_MUTEX_INITIALIZER; // allocation and run changes
// The kernel id of the signal thread: expiry signals go to it alone, so no task, not the main
// thread and not the timer thread is interrupted by them.
static std::atomic<pid_t> s_signalTid{0};

// What the handler passes to the timer thread: the entry, whole, and the run it expired in.
struct TIMER_EXPIRY
{
    TIMER_INFO* t;
    U32 u32Run;
};
static std::atomic<U32> timer_fired_count{0};
static std::atomic<U32> timer_queue_count{0};

static void prvHandler(int, siginfo_t* si, void*)
{
    if (si->si_code != SI_TIMER) return;
    TIMER_INFO* t = static_cast<TIMER_INFO*>(si->si_value.sival_ptr);
    if (!t) return;
    timer_fired_count++;
    t->timer_fired_count++;
    U32 run = t->u32Run.load();
    // Expiries of one run merge while one waits in the pipe; one of a new run is passed on.
    if (t->u8TimerSignal++ != 0 && t->u32QueuedRun.load() == run) return;
    t->u32QueuedRun = run;
    timer_queue_count++;
    t->timer_queue_count++;
    int saved = errno;
    TIMER_EXPIRY e = {t, run};
    // Less than PIPE_BUF: one piece. The pipe does not block (in the fallback the handler may
    // run on the reading thread itself); should it ever be full, the next expiry tries again.
    ssize_t n = write(s_aPipe[1], &e, sizeof e);
    if (n != (ssize_t)sizeof e) t->u8TimerSignal = 0;
    errno = saved;
}

static bool prvArmed(TIMER_INFO* t)
{
    struct itimerspec its;
    return t->bHasTimer && timer_gettime(t->TimerID, &its) == 0 &&
           (its.it_value.tv_sec != 0 || its.it_value.tv_nsec != 0);
}

// Takes the expiry signals: the handler runs here, inside sigsuspend and nowhere else. A
// thread that only waits is never held where a runtime that defers handlers to the end of
// the interrupted call (ThreadSanitizer's) would keep an expiry waiting, while the timer
// thread may be held on a task's lock as it signals.
static void* prvSignalThread(void*)
{
    sigset_t timerSignal, others;
    sigemptyset(&timerSignal);
    sigaddset(&timerSignal, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &timerSignal, &others);
    sigdelset(&others, SIGUSR1);
    L_UTILS_vRealtime();
    s_signalTid = (pid_t)syscall(SYS_gettid);
    for (;;)
        (void)sigsuspend(&others);
    return nullptr;
}

static void* prvTimerThread(void*)
{
    L_UTILS_vRealtime();
    for (;;)
    {
        TIMER_EXPIRY e;
        ssize_t n = read(s_aPipe[0], &e, sizeof e);
        if (n < 0 && errno == EINTR) continue;
        if (n != (ssize_t)sizeof e) break;
        TIMER_INFO* t = e.t;
        t->u8TimerSignal = 0;
        SEMA s = 0;
        pthread_mutex_lock(&s_TimerMutex);
        if (e.u32Run == t->u32Run.load())
        {
            U8 state = t->u8TimerState.load();
            // A one-shot still armed was restarted after its expiry reached the handler.
            if (state == TIMER_RUNNING && !prvArmed(t))
            {
                t->u8TimerState = TIMER_IDLE;
                s = t->Semaphore;
            }
            else if (state == TIMER_CYCLING)
                s = t->Semaphore;
        }
        t->bSignalling = s != 0;
        pthread_mutex_unlock(&s_TimerMutex);
        if (s)
        {
            (void)L_SEMA_Signal(s);
            t->bSignalling = false;
        }
    }
    return nullptr;
}

static bool prvCreatePlatformTimer(TIMER_INFO* t)
{
    struct sigevent sev;
    memset(&sev, 0, sizeof sev);
    const pid_t tid = s_signalTid.load();
    sev.sigev_notify = tid != 0 ? SIGEV_THREAD_ID : SIGEV_SIGNAL;
    if (tid != 0) sev._sigev_un._tid = tid; // the C library names no field for it
    sev.sigev_signo = SIGUSR1;
    sev.sigev_value.sival_ptr = t;
    t->bHasTimer = timer_create(CLOCK_MONOTONIC, &sev, &t->TimerID) == 0;
    return t->bHasTimer;
}

ERC TIMER_Init(void)
{
    TIMER_INFO* table = new (std::nothrow) TIMER_INFO[ntmrs]();
    if (!table) return -lsNO_TIMER;
    if (pipe(s_aPipe) != 0)
    {
        delete[] table;
        return -lsNO_TIMER;
    }
    (void)fcntl(s_aPipe[1], F_SETFL, fcntl(s_aPipe[1], F_GETFL) | O_NONBLOCK);
    s_aTimers = table;
    if (!L_UTILS_threadCreateSimpleThread("timer", prvTimerThread, nullptr))
    {
        s_aTimers = nullptr;
        delete[] table;
        close(s_aPipe[0]);
        close(s_aPipe[1]);
        return -lsNO_TIMER;
    }
    // The timers are made for the signal thread once it is known (a process-wide signal as
    // the fallback).
    if (L_UTILS_threadCreateSimpleThread("timersig", prvSignalThread, nullptr))
        for (int i = 0; i < 5000 && s_signalTid.load() == 0; ++i)
            usleep(1000);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = prvHandler;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
    for (int i = 0; i < ntmrs; ++i)
        (void)prvCreatePlatformTimer(&s_aTimers[i]);
    return lsSUCCESS;
}

TIMER_INFO* L_TIMER_Allocate(void)
{
    if (!s_aTimers) return nullptr;
    TIMER_INFO* found = nullptr;
    pthread_mutex_lock(&s_TimerMutex);
    for (int i = 0; i < ntmrs && !found; ++i)
        if (s_aTimers[i].OwningTaskID == 0)
        {
            found = &s_aTimers[i];
            found->OwningTaskID = L_TASK_GetID(0);
            found->u8TimerState = TIMER_IDLE;
            found->Semaphore = 0;
        }
    pthread_mutex_unlock(&s_TimerMutex);
    return found;
}

// Disarms the timer and begins a new run: expiries of the old one are stale from here on, and
// one the timer thread is signalling right now is over when this returns.
static void prvDisarm(TIMER_INFO* t)
{
    pthread_mutex_lock(&s_TimerMutex);
    if (t->bHasTimer)
    {
        struct itimerspec its;
        memset(&its, 0, sizeof its);
        timer_settime(t->TimerID, 0, &its, nullptr);
    }
    t->u8TimerState = TIMER_IDLE;
    t->u32Run++;
    pthread_mutex_unlock(&s_TimerMutex);
    while (t->bSignalling.load())
        sched_yield();
}

static bool prvMine(const TIMER_INFO* t)
{
    return t && t->OwningTaskID.load() == L_TASK_GetID(0);
}

TIMER_INFO* L_TIMER_Start(TIMER_INFO* t, TICKS tStart, TICKS tRecur, SEMA sSemaphore)
{
    if (!t) t = L_TIMER_Allocate();
    if (!t || !prvMine(t)) return nullptr;
    prvDisarm(t); // also when idle: an expiry of the last run may still wait in the pipe
    if (sSemaphore >= 0) t->Semaphore = sSemaphore;
    SEMA s = t->Semaphore;
    if (s) (void)L_SEMA_SetPending(s);
    if (tStart == 0)
    {
        if (s) (void)L_SEMA_Signal(s);
        if (tRecur == 0) return t;
        tStart = tRecur;
    }
    pthread_mutex_lock(&s_TimerMutex);
    t->u8TimerState = tRecur ? TIMER_CYCLING : TIMER_RUNNING;
    if (t->bHasTimer)
    {
        struct itimerspec its;
        L_CLOCK_StoreTimerspec(&its, tStart, tRecur);
        if (timer_settime(t->TimerID, 0, &its, nullptr) != 0) t->u8TimerState = TIMER_IDLE;
    }
    pthread_mutex_unlock(&s_TimerMutex);
    return t;
}

ERC L_TIMER_Stop(TIMER_INFO* t)
{
    if (!prvMine(t)) return -lsTIMER_ILLEGAL;
    if (t->u8TimerState == TIMER_IDLE) return -lsTIMER_INACTIVE;
    prvDisarm(t);
    return lsSUCCESS;
}

ERC L_TIMER_Release(TIMER_INFO* t)
{
    if (!s_aTimers) return -lsTIMER_UNINIT;
    if (!prvMine(t)) return -lsTIMER_ILLEGAL;
    prvDisarm(t);
    pthread_mutex_lock(&s_TimerMutex);
    t->OwningTaskID = 0;
    pthread_mutex_unlock(&s_TimerMutex);
    return lsSUCCESS;
}

TICKS L_TIMER_GetRemaining(TIMER_INFO* t)
{
    if (!t || t->u8TimerState == TIMER_IDLE || !t->bHasTimer) return 0;
    struct itimerspec its;
    if (timer_gettime(t->TimerID, &its) != 0) return 0;
    return L_CLOCK_ScanTimerspec(&its);
}

U32 L_TIMER_GetElapsed(U32* ptrTicks)
{
    U32 now = (U32)L_CLOCK_qwGetTimeInTicks();
    U32 elapsed = now - *ptrTicks;
    *ptrTicks = now;
    return elapsed;
}

ERC L_TIMER_InitTimer(TIMER_INFO* t, TASK OwnerTaskID)
{
    t->u8TimerState = TIMER_IDLE;
    t->u8TimerSignal = 0;
    t->OwningTaskID = OwnerTaskID;
    t->Semaphore = 0;
    t->timer_fired_count = 0;
    t->timer_queue_count = 0;
    t->u32Run = 0;
    t->u32QueuedRun = 0;
    t->bSignalling = false;
    return prvCreatePlatformTimer(t) ? lsSUCCESS : -lsNO_TIMER;
}

void L_TIMER_Debug(void)
{
    if (!s_aTimers) return;
    log_me("timer information (%d total %d fired %d queued)", ntmrs, (int)timer_fired_count.load(),
           (int)timer_queue_count.load());
    for (int i = 0; i < ntmrs; ++i)
    {
        TIMER_INFO& t = s_aTimers[i];
        TASK owner = t.OwningTaskID.load();
        SEMA s = t.Semaphore.load();
        log_me("  %02d: %s %squeued owner task #%d (%s) semaphore #%d (%s) fired %d queued %d", i + 1,
               s_apcStateNames[t.u8TimerState.load() % 3], t.u8TimerSignal.load() ? "" : "not ", (int)owner,
               get_task_name(owner), (int)s, get_semaphore_name(s), (int)t.timer_fired_count.load(),
               (int)t.timer_queue_count.load());
    }
}
