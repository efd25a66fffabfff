// The fishing-spot task and its menu: a full-screen menu of three tabs (Options, Species,
// Advanced) on its own layer, whose items are the store items CS01 to CS40; a search runs on
// the task's thread and ends when the layer's draw function has seen it finish.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "ui/u_view.h"

// The task body: loads the lake kept on the unit, publishes mailbox 74 (TSMK), builds the
// Options and Advanced tabs and handles its mail for ever.
void T_PELLANDORIX_vMain(void);
// The start and one round of mail, as the task body runs them (tests drive the task so).
void T_PELLANDORIX_vInit(void);
void T_PELLANDORIX_vHandleMail(void);

// Opens the fishing-spot menu for lake u32Index of the card lake list, loading the lake first
// when the engine holds another. The caller's thread (navigation or menu task).
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index);
// TRUE while the fishing-spot menu layer is shown.
BOOLEAN T_PELLANDORIX_bMenuIsUp(void);
// Sets the shown flag; the navigation task clears it after taking the menu's keys and layer
// away. Any thread.
void T_PELLANDORIX_vResetPellandorixMenuStatus(BOOLEAN bUp);

// The layer's draw function (view task).
void T_PELLANDORIX_vDrawPellandorixMenu(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// Menu actions, on the task's thread.
void T_PELLANDORIX_vClearResults(void);
void T_PELLANDORIX_vClearCriteria(void);
void T_PELLANDORIX_vExecSpeciesSearch(void);
void T_PELLANDORIX_vExecAdvancedSearch(void);
