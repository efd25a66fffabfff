// The AIS target list's services to the navigation task.
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp_types.h"

// Called after the AIS time-out removed target nMMSI from pool index nIndex (RES_AIS_DATA no
// longer held by the caller): the open list moves its selection off the removed target.
void T_NAV_vDeleteTargetListIndex(ULONG nMMSI, int nIndex);
