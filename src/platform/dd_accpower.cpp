// The accessory power driver: nothing to switch here. Called by the accessory power service
// (h_accpower) on the accessory task's thread.
#include "platform/dd_accpower.h"
void DD_ACCPOWER_vPowerOn(void) {}
void DD_ACCPOWER_vPowerOff(void) {}
