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
