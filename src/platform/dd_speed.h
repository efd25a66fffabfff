// Paddle-wheel pulse counter: /dev/paddlewheel gives a 4-byte running pulse count.
#pragma once
#include "lsvc/l_types.h"

// Opens the device when it is not open yet. Without it the unit runs without the sensor
// (logged): no pulses are ever counted.
void DD_SPEED_vInit(void);
// Pulses since the previous read (unsigned difference, so the counter may wrap); 0 on the
// first successful read, on a short read and without the device.
U32 DD_SPEED_u32GetPulses(void);
