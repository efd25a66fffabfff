// What the view task asks of the menu task's state.
#pragma once
#include "lsvc/l_types.h"

// The view whose express menu is open (0 when none has been opened). Any thread.
U32 T_MENU_u32GetHotMenuView(void);
