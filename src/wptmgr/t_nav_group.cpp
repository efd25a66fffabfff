#include "wptmgr/t_nav_group.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include <cstdio>
#include <cstring>

namespace
{
char s_acDefaultWaypointName[32];

S32 NextNumber(void)
{
    S32 n = T_NAV_s32GetMaxWayPointCounter() + 1;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), n, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
    return n;
}
} // namespace

char* T_NAV_GROUP_pGetDefaultWaypointName(void)
{
    BOOLEAN ice = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SICE"), &ice, nullptr, nullptr)) ice = FALSE;
    std::snprintf(s_acDefaultWaypointName, sizeof s_acDefaultWaypointName, ice ? "IC%03d" : "WP%03d",
                  (int)NextNumber());
    return s_acDefaultWaypointName;
}

char* T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", (int)NextNumber());
    std::memset(s_acDefaultWaypointName, 0, sizeof s_acDefaultWaypointName);
    U_WSTRING_vAscii2Unicode(s_acDefaultWaypointName, digits, sizeof s_acDefaultWaypointName - 2, TRUE);
    return s_acDefaultWaypointName;
}

U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT* pWaypoint)
{
    for (U16 i = 0; i < T_NAV_TWR_u16GetMaxUsedWaypoint(); ++i)
    {
        WAYPOINT* w = T_NAV_pGetWaypoint(i);
        U8 k = U_NAV_TWR_u8Kind(w->u8StatusByte);
        if ((k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB) && k == U_NAV_TWR_u8Kind(pWaypoint->u8StatusByte) &&
            U_NAV_TWR_bNotShared(w->u8StatusByte) == U_NAV_TWR_bNotShared(pWaypoint->u8StatusByte) &&
            T_NAV_bWaypointCompare(w, pWaypoint))
            return i;
    }
    return NAV_NONE;
}

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char* pString, U32 nUINoteCountdown)
{
    log_me("NAVGRP: note (%u): %s", (unsigned)nUINoteCountdown, pString ? pString : "");
}

BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void)
{
    return TRUE; // no manager window yet: always the sleep state
}

void T_NAV_GROUP_vRefreshData(void) {}
