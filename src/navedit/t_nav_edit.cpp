#include "navedit/t_nav_edit.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"

// No edit or select dialog exists yet: none is ever open, and a list opens only in the log.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}

// The lake lists are read by the chart adapter and the fishing-spot task, which keep none yet.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)pTitle;
    return FALSE;
}

BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), void (*pConfirmation)(void),
                                          const char* pTitle)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)pTitle;
    return FALSE;
}

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)bDisplayNetworkedWaypoints;
    if (!T_NAV_bWaypointsExist()) return FALSE;
    log_me("select list: %.60s", pTitle ? pTitle : "");
    return TRUE;
}

void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale)
{
    (void)nIndex;
    if (ppt) *ppt = POINT{0, 0};
    if (nChartScale) *nChartScale = 0;
}

void T_NAV_EDIT_vAisLimitsSetUp(void)
{
    log_me("dialog: AIS CPA limits");
}

BOOLEAN T_NAV_vAisTargetListSetup(void)
{
    return FALSE;
}
