// The chart task's calls that the navigation task makes (the task itself comes later).
#pragma once
#include "lsvc/l_types.h"

// Renders every chart again (saved pane bitmaps and cached chart images invalidated).
void T_CHART_vReRenderAll(void);
// Records that the overlay-transparency setting is registered for the main or right pane.
BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight);
// Menu action: declutters the chart for 10 seconds; a good click.
void T_CHART_vChartDeclutter(void);
// Loads the charts again in the given language.
void T_CHART_vReloadCharts(U32 language);
