#pragma once

// Ends the process with status 10; whatever powers the unit off takes it from there.
void DD_POWER_vShutdown(void);
// No power pins to set up on this platform.
void DD_POWER_vSetupPins(void);
