// The one time base: milliseconds (ticks) of the monotonic clock counted from the first clock
// call. Tests move the readings (never the waits) and may cut sleeps short through the seam
// at the bottom.
#pragma once
#include <ctime>
#include "lsvc/l_types.h"

U64 L_CLOCK_qwGetTimeInNans(void);
U64 L_CLOCK_qwGetTimeInMicros(void);
U64 L_CLOCK_qwGetTimeInMillis(void);
U64 L_CLOCK_qwGetTimeInTicks(void);

// Absolute monotonic deadline now + sTicks ms (or sSecs s) for the timed waits.
void L_CLOCK_PrepTimeoutTicks(struct timespec* tsptr, TICKS sTicks);
void L_CLOCK_PrepTimeoutSeconds(struct timespec* tsptr, S32 sSecs);

// Timer interval: first expiry after sStart ms, then every sRecur ms (0 = once).
void L_CLOCK_StoreTimerspec(struct itimerspec* itptr, TICKS sStart, TICKS sRecur);
// Milliseconds left to the interval's next expiry, rounded.
TICKS L_CLOCK_ScanTimerspec(const struct itimerspec* itptr);

void L_CLOCK_Sleep(TICKS sTicks);

// Nanoseconds since the clock start that the test seam never moves (as the deadlines of waits).
U64 L_CLOCK_qwGetRawTimeInNans(void);

// Raw monotonic time; the first call of any clock function sets the clock start.
void CLOCK_internalGetTimespec(struct timespec* tsptr);

// Calendar time (UTC seconds since 1970) as the system reads it.
time_t L_CLOCK_tCalendarTime(void);

// Test seam: shift every reading above (not the deadlines of waits) by the given amounts.
void L_CLOCK_vTestAdvance(S64 s64Millis);
void L_CLOCK_vTestSetCalendar(time_t tNow); // 0 returns to the real calendar
// Freezes the readings (they then move only by L_CLOCK_vTestAdvance), or lets them run again.
void L_CLOCK_vTestFreeze(BOOLEAN bFreeze);
// Makes L_CLOCK_Sleep return at once, moving the readings on by the time asked instead (so
// pauses measured on the readings end at once too), or sleep for real again.
void L_CLOCK_vTestInstantSleeps(BOOLEAN bInstant);
