// The chart-object information dialog, as far as the navigation task uses it.
#pragma once
#include "lsvc/l_types.h"
#include "ui/u_keyboard.h"

// Key handler of the open dialog: TRUE when it used the key.
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Opens the object information dialog.
void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat);
// Closes the dialog; the caller holds RES_NAV_INFO.
void T_NAV_INFO_vResetState(void);
// Closes the dialog under RES_NAV_INFO (the priority has no effect).
void T_NAV_INFO_vReset(U32 u32Priority);
