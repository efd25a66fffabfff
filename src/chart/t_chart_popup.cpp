// The popup chart window: while it shows, the chart task renders only its image. The popup
// itself (its mode, drawing and saved view) comes with the chart view; this file holds its
// state the render tick reads.
#include "chart/t_chart_priv.h"

BOOLEAN s_bHasChartInPopupWindow = FALSE;
POINT s_ChartInPopupWindowCenterMM = {0, 0};
