// The chart select task: the lists that choose the lake-chart layers. Beside the open menu it
// shows the lakes of the layer list and the layers of the chosen lake; the cursor pad moves,
// right (or Info) picks: a layer becomes the base (CLMB) or the overlay of the main pane
// (CLMO) or of the right pane (CLRO), the chart task renders it. While a list is shown the task
// owns the keys (mailbox M_CHART_SELECT, item TCSM) and draws view layer 288.
//
// Threads: the set-up actions run on the menu task, the drawing on the view task, keys and
// store changes on this task; RES_CHART_SELECT_MENU guards the lake list and the layer array.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_view.h"

// The task body: T_CHART_SELECT_vInit, then waits on its mailbox and serves it for ever.
void T_CHART_SELECT_vMain(void);
// Its start (TCSM published, fatal "Somebody else registered the ChartSelect Mailbox" when the
// item exists; the subscriptions) and one drain of its mailbox, as the main loop runs them.
void T_CHART_SELECT_vInit(void);
void T_CHART_SELECT_vServeMailbox(void);

// Menu actions (menu task): open the lists for the base layer, the overlay of the main pane,
// the overlay of the right pane of the lake-chart split view ("express").
void T_CHART_SELECT_vSetupMenuBase(void);
void T_CHART_SELECT_vSetupMenuOverlayMain(void);
void T_CHART_SELECT_vSetupMenuOverlayExpress(void);
// TRUE while the base or overlay list is open. Any thread.
BOOLEAN T_CHART_SELECT_bIsLayerListUp(void);
// Forgets the lake and layer lists and the selection state; called by the navigation task when
// the cards change, after it took the task's keys and layer away.
void T_CHART_SELECT_vCleanUp(void);

// Draw function of layer 288 (view task): the lake box and the layer box.
void T_CHART_SELECT_vDrawMasterList(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_CHART_SELECT_vDrawLayerList(BITMAP* pBitmap);

// The layer kinds the lists choose.
enum CS_LAYER_TYPE
{
    Base = 0,
    Overlay = 1,
    OverlayR = 2
};
// Whether the user picked that layer kind by hand since the last reset (any other value:
// FALSE), and the reset. The chart task asks before it saves a layer choice. Any thread.
BOOLEAN T_CHART_SELECT_bIsManual(CS_LAYER_TYPE eLayer);
void T_CHART_SELECT_vResetManual(CS_LAYER_TYPE eLayer);
