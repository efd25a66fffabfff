// The chart task's services to other tasks (the task itself comes later): the no-fix test,
// the 2D chart layer's draw function and the requests the navigation task makes.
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

// Renders every chart again (saved pane bitmaps and cached chart images invalidated).
void T_CHART_vReRenderAll(void);
// The overlay-transparency setting was registered or removed for the main or right pane (only
// logged until the chart task keeps its images).
BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight);
// Menu action: declutters the chart for 10 seconds; a good click.
void T_CHART_vChartDeclutter(void);
// Loads the charts again in the given language.
void T_CHART_vReloadCharts(U32 language);

// Layer indices of both layer sets back to base 0 without overlay: publishes CALT 0, CLMB 0,
// CLMO -1, CLGB 0, CLGO -1, CLRO -1, CLGR -1 and CART 0 (priority 2).
void T_CHART_vResetLayerIndices(void);
// The "Map Source" selector (SCSL) in the "Chart" tab with the sources the cards offer; a
// chosen chart card that is gone switches the selection to Auto with a note.
void T_CHART_vRegisterChartSelectMenuItem(void);
// The same, for the navigation task.
void T_CHART_vCallRegisterChartSelectMenuItem(void);
