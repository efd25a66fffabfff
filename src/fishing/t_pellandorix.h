// The fishing-spot task and its menu, as the other tasks call them.
#pragma once
#include "lsvc/l_types.h"

// Opens the fishing-spot menu for lake u32Index of the card lake list, loading the lake first
// when the engine holds another. The caller's thread (navigation or menu task).
void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index);
// TRUE while the fishing-spot menu layer is shown.
BOOLEAN T_PELLANDORIX_bMenuIsUp(void);
// Sets the shown flag; the navigation task clears it after taking the menu's keys and layer
// away. Any thread.
void T_PELLANDORIX_vResetPellandorixMenuStatus(BOOLEAN bUp);
