// Buzzer: a tone is one 4-byte float frequency written to the device; closing stops it.
#pragma once
#include "lsvc/l_types.h"

void H_TONE_vInit(void);
// Opens /dev/buzzer0 (else /dev/buzzer) if needed and writes the frequency in Hz. Silent
// with the notone option or without a device. Tone task only.
void H_TONE_vStartTone(F32 fFrequency);
void H_TONE_vStopTone(void);
