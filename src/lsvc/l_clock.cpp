// The service clock and its test seam; called on any thread by the services, the timers and
// every task.
#include "lsvc/l_clock.h"
#include "lsvc/l_task.h"
#include <atomic>
#include <cerrno>
#include <mutex>

static std::once_flag s_onceStart;
static struct timespec s_tsStart;
static std::atomic<S64> s_s64TestOffsetNs{0};
static std::atomic<time_t> s_tTestCalendar{0};
static std::atomic<S64> s_s64FrozenNs{-1}; // -1: the readings follow the clock
static std::atomic<bool> s_bInstantSleeps{false};

static void prvStart(void)
{
    std::call_once(s_onceStart, [] { clock_gettime(CLOCK_MONOTONIC, &s_tsStart); });
}

void CLOCK_internalGetTimespec(struct timespec* tsptr)
{
    prvStart();
    clock_gettime(CLOCK_MONOTONIC, tsptr);
}

static S64 prvRawNs(void)
{
    struct timespec ts;
    CLOCK_internalGetTimespec(&ts);
    return (S64)(ts.tv_sec - s_tsStart.tv_sec) * 1000000000LL + (ts.tv_nsec - s_tsStart.tv_nsec);
}

U64 L_CLOCK_qwGetRawTimeInNans(void)
{
    return (U64)prvRawNs();
}

U64 L_CLOCK_qwGetTimeInNans(void)
{
    S64 frozen = s_s64FrozenNs.load();
    S64 ns = frozen >= 0 ? frozen : prvRawNs();
    return (U64)(ns + s_s64TestOffsetNs.load());
}

U64 L_CLOCK_qwGetTimeInMicros(void)
{
    return L_CLOCK_qwGetTimeInNans() / 1000u;
}
U64 L_CLOCK_qwGetTimeInMillis(void)
{
    return L_CLOCK_qwGetTimeInNans() / 1000000u;
}
U64 L_CLOCK_qwGetTimeInTicks(void)
{
    return L_CLOCK_qwGetTimeInMillis();
}

static void prvAddNanos(struct timespec* tsptr, S64 ns)
{
    CLOCK_internalGetTimespec(tsptr);
    S64 total = tsptr->tv_nsec + ns;
    tsptr->tv_sec += total / 1000000000LL;
    tsptr->tv_nsec = total % 1000000000LL;
    if (tsptr->tv_nsec < 0)
    {
        tsptr->tv_nsec += 1000000000LL;
        tsptr->tv_sec -= 1;
    }
}

void L_CLOCK_PrepTimeoutTicks(struct timespec* tsptr, TICKS sTicks)
{
    prvAddNanos(tsptr, (S64)sTicks * 1000000LL);
}

void L_CLOCK_PrepTimeoutSeconds(struct timespec* tsptr, S32 sSecs)
{
    CLOCK_internalGetTimespec(tsptr);
    tsptr->tv_sec += sSecs;
}

void L_CLOCK_StoreTimerspec(struct itimerspec* itptr, TICKS sStart, TICKS sRecur)
{
    itptr->it_value.tv_sec = sStart / 1000;
    itptr->it_value.tv_nsec = (long)(sStart % 1000) * 1000000L;
    itptr->it_interval.tv_sec = sRecur / 1000;
    itptr->it_interval.tv_nsec = (long)(sRecur % 1000) * 1000000L;
}

TICKS L_CLOCK_ScanTimerspec(const struct itimerspec* itptr)
{
    return (TICKS)(itptr->it_value.tv_sec * 1000 + (itptr->it_value.tv_nsec + 500000L) / 1000000L);
}

void L_CLOCK_Sleep(TICKS sTicks)
{
    if (sTicks <= 0) return;
    if (s_bInstantSleeps.load(std::memory_order_relaxed))
    {
        L_CLOCK_vTestAdvance(sTicks);
        return;
    }
    if (L_TASK_bSleep(sTicks)) return; // a task's sleep ends early when the task is ended
    struct timespec ts = {sTicks / 1000, (long)(sTicks % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

time_t L_CLOCK_tCalendarTime(void)
{
    time_t t = s_tTestCalendar.load();
    if (t != 0) return t + (time_t)(s_s64TestOffsetNs.load() / 1000000000LL);
    return time(nullptr);
}

void L_CLOCK_vTestAdvance(S64 s64Millis)
{
    s_s64TestOffsetNs += s64Millis * 1000000LL;
}
void L_CLOCK_vTestSetCalendar(time_t tNow)
{
    s_tTestCalendar = tNow;
}

void L_CLOCK_vTestFreeze(BOOLEAN bFreeze)
{
    if (bFreeze)
        s_s64FrozenNs = prvRawNs();
    else
    {
        // Thaw without a jump back: the time advanced while frozen stays in the offset.
        S64 frozen = s_s64FrozenNs.exchange(-1);
        if (frozen >= 0) s_s64TestOffsetNs += frozen - prvRawNs();
    }
}

void L_CLOCK_vTestInstantSleeps(BOOLEAN bInstant)
{
    s_bInstantSleeps = bInstant != FALSE;
}
