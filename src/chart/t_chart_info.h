// Chart information at a position, as far as the navigation task asks for it.
#pragma once
#include "graphics/g_types.h"
#include "position/nv.h"

// Opens the port information at a position (pptMM Mercator metres, pPos degrees).
void T_CHART_INFO_vHandlePortInfoMenu(POINT* pptMM, POSITION* pPos);
// Requests the chart-object information at a position.
void T_CHART_INFO_vRequest(POINT* pptMM, POSITION* pPos);
// Adds "Nearest Target Vessel" to the chart information choices.
void T_CHART_INFO_vAddNearestTargetVessel(void);
