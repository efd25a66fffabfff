#pragma once
#include "lsvc/l_types.h"

// Makes the chart-layer group items JL00..JL27 agree with the layer bit set SLAY. When SLAY
// has no valid value, or bForce, SLAY is first written as all layers on (0xFFFFFFFF on
// domestic models, 0xFFFCFFFF on the others).
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce);

// TRUE when the charts need the "Custom" detail level (a layer set by hand).
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void);
// Adds (bAdd) or removes the custom chart-layer menu.
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAdd);
