// Data-box slot assignment: a newly found sensor asks for its value in a preferred box
// (SIS1..SIS5); it goes there or to the nearest free box, never over the user's choice.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"

// Places the item: FALSE for a box outside 1..5 or when no box is free; TRUE when it is
// shown already (nothing written) or was written (priority 2) into box w, then w+1..5, then
// 1..w-1, whichever is free first. A box whose setting does not exist counts as occupied.
BOOLEAN U_INFO_bSelectBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);
// Records the request (at most five; a sixth is refused with FALSE and not placed) and
// places it.
BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);
// Places every recorded request again, in recording order.
void U_INFO_vReinitializeInfoBoxes(void);
