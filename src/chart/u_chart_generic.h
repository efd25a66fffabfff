// The chart-source adapter's calls that other subsystems use.
#pragma once
#include "lsvc/l_types.h"

// Sets IPCG (the lake-chart demonstration presentation, priority 2, never expires) to
// bPOSMode while the system state CCST is the shop demonstration (6), else to FALSE.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode);
