// Water speed from the paddle-wheel pulse rate, on the speed task's thread.
#include "system/h_speed.h"
#include "platform/dd_speed.h"
#include "system/h_tick.h"
#include "system/u_convert.h"

// Knots per 10 Hz of pulses, by 10 Hz band of the pulse frequency.
static constexpr F64 SpeedConvFactor[11] = {2.2063894, 2.0027227, 1.7651114, 1.6293337, 1.7007420, 1.8330004,
                                            1.8669449, 1.8669449, 1.9008893, 1.9348012, 1.9188033};
// False until the first call has taken a reference time; a rate needs two readings.
static bool s_bStamped = false;
static U32 s_u32Stamp = 0;
static BOOLEAN s_bFound = FALSE;

void H_SPEED_vInit(void)
{
    DD_SPEED_vInit();
}

BOOLEAN H_SPEED_bGetSpeed(F32* pfData)
{
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (!s_bStamped)
    {
        s_bStamped = true;
        s_u32Stamp = now;
        (void)DD_SPEED_u32GetPulses();
        return s_bFound;
    }
    const U32 ms = H_TICK_u32ElapsedTime(s_u32Stamp, now);
    s_u32Stamp = now;
    const U32 n = DD_SPEED_u32GetPulses();
    if (ms == 0) return FALSE;
    if (n == 0)
    {
        *pfData = 0.0f;
        return s_bFound;
    }
    const F64 f = (F64)n / ((F64)ms * 0.001);
    // Band k covers whole frequencies 10k + 1 to 10k + 10: 25 Hz gives (25 - 1) / 10 = 2, so
    // factor 1.7651114 and about 4.41 knots. From 101 Hz up the last factor applies.
    S64 band = ((S64)f - 1) / 10;
    if (band < 0) band = 0;
    if (band > 10) band = 10;
    const F64 knots = f * SpeedConvFactor[band] * 0.1;
    *pfData = (F32)dConvertToInternal(knots, D_SPEED, U_KNOTS);
    // The verdict is kept for later calls that find no pulses. The speed is already written, even
    // when it is above the limit.
    s_bFound = *pfData <= 50.0f;
    return s_bFound;
}
