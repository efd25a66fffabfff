#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"

// The dialog itself (its list, drawing and keys) comes with the information displays: until
// then it never opens, so no key is its own and closing finds nothing open.

BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}

void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat)
{
    (void)u32Index;
    (void)bAtBoat;
}

void T_NAV_INFO_vResetState(void) {}

void T_NAV_INFO_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_INFO);
    T_NAV_INFO_vResetState();
}
