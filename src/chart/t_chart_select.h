// Chart selection menus.
#pragma once

// Menu action: opens the chart overlay selection menu.
void T_CHART_SELECT_vSetupMenuOverlayExpress(void);
