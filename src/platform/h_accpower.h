// Accessory power switch (nothing to switch on this platform).
#pragma once
void H_ACCPOWER_vPowerOn(void);
void H_ACCPOWER_vPowerOff(void);
