// Accessory power: no switch on this platform; callers still call.
#pragma once
void DD_ACCPOWER_vPowerOn(void);
void DD_ACCPOWER_vPowerOff(void);
