// The start-up task's calls used by other tasks.
#pragma once

// Shows the splash layer (the start-up picture) again, as the shop demo wants it.
void T_STARTUP_vRegisterSplashScreen(void);
// Removes it.
void T_STARTUP_vUnRegisterSplashScreen(void);
