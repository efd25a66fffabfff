#pragma once

// Platform set-up before any task runs.
void H_PLATFORM_vSetup(void);
