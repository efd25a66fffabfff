// Water speed from the paddle-wheel pulse rate with a frequency-dependent calibration.
#pragma once
#include "lsvc/l_types.h"

void H_SPEED_vInit(void);
// Writes the speed in metres per second and returns whether it is plausible (at most
// 50 m/s). The first call only takes a reference (FALSE, nothing written); no time since
// the last call: FALSE, nothing written; no pulses: 0 written and the previous verdict.
BOOLEAN H_SPEED_bGetSpeed(F32* pfData);
