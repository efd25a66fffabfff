// The chart-source adapter, as far as the navigation drawing needs it.
#pragma once
#include "lsvc/l_types.h"

// TRUE in the shop demonstration (system state CCST 6 with the item IPCG set).
BOOLEAN U_CHART_GENERIC_bIsPOSMode(void);
