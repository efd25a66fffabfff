#include "navedit/t_nav_targetlist.h"

void T_NAV_vDeleteTargetListIndex(ULONG nMMSI, int nIndex)
{
    // The target-list dialog comes with the AIS menus; no list is ever open until then.
    (void)nMMSI;
    (void)nIndex;
}
