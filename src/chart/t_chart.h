// The chart task's services to the navigation drawing: the no-fix test and the 2D chart
// layer's draw function.
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_view.h"

// TRUE when the fix item IPFI is valid but zero, or the position or heading is invalid.
BOOLEAN T_CHART_bGPSNoFix(void);
// Draw function of the 2D chart layer: without chart images it fills the pane with colour
// entry 100, lays the view on the boat (or the active cursor) at scale SNCS (SNCL for the
// left pane) and draws the navigation overlay over it.
void T_CHART_vDrawChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
