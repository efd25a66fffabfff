// Water-temperature task: the thermistor reading (AD00) through a 1024-entry table into
// degrees Celsius with the user's offset, the temperature data box and the water-temperature
// alarm with hysteresis; a slow sweep in the shop demo.
#pragma once
#include "lsvc/l_types.h"

// The measured sensor is entry 1; entry 0 only follows the settings.
BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex);
// Degrees Celsius of a raw reading (the 16-bit sample shifted left by 4): the table entry
// of raw >> 6, at most the last one.
F32 T_TEMP_fLookup(U32 u32Raw);
void T_TEMP_vMain(void);
