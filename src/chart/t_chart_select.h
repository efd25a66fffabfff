// Chart selection menus.
#pragma once
#include "lsvc/l_types.h"

// Menu action: opens the chart overlay selection menu.
void T_CHART_SELECT_vSetupMenuOverlayExpress(void);
// Menu actions: open the base layer and the overlay selection lists.
void T_CHART_SELECT_vSetupMenuBase(void);
void T_CHART_SELECT_vSetupMenuOverlayMain(void);
// TRUE while the base or overlay list is open.
BOOLEAN T_CHART_SELECT_bIsLayerListUp(void);
// Forgets the lake and layer lists and the selection state; called by the navigation task when
// the cards change, after it took the chart select's keys and layer away.
void T_CHART_SELECT_vCleanUp(void);

// The layer kinds the chart-select lists choose.
enum CS_LAYER_TYPE
{
    Base = 0,
    Overlay = 1,
    OverlayR = 2
};
// Whether the user picked that layer kind by hand since the last reset (any other value:
// FALSE), and the reset. The chart task asks before it saves a layer choice.
BOOLEAN T_CHART_SELECT_bIsManual(CS_LAYER_TYPE eLayer);
void T_CHART_SELECT_vResetManual(CS_LAYER_TYPE eLayer);
