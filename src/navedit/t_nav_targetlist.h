// The AIS target list of the navigation edit dialogs (NAV_AIS_LIST on NAV_EDIT_LAYER): the
// targets of the pool in pool order, eight rows, the selection following its MMSI; and the
// cursor move to a target that it and the chart-information AIS menu share.
//
// Locks: RES_NAV_EDIT before RES_AIS_DATA, also in the time-out notification.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "position/ais_types.h"
#include "ui/u_view.h"
#include "zuriderev/gp_types.h"

struct NAV_AIS_LIST_RECORD
{
    S32 nSelIndex; // pool index of the selected target
    ULONG nMMSI;   // the followed target; 0 follows nothing
    U32 nLang;
    S32 nStartIndex; // pool index of the first row
};

// Opens the list when SAIS is TRUE and the pool holds a target; FALSE, opening nothing,
// otherwise. Any thread.
BOOLEAN T_NAV_vAisTargetListSetup(void);
// Its layer draw function. View task.
void T_NAV_vAisRenderTargetList(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Called after the AIS time-out removed target nMMSI from pool index nIndex, with
// RES_AIS_DATA no longer held by the caller: an open list following that target passes the
// selection to the target that took its place, or to the previous one after the last.
// Takes RES_NAV_EDIT, then RES_AIS_DATA.
void T_NAV_vDeleteTargetListIndex(ULONG nMMSI, int nIndex);
// Moves the chart cursor onto the target (activating it), with a good click; a bad click
// without boat position and heading or without a valid target position. Takes RES_AIS_DATA
// (the caller may hold it) and releases it before writing the store.
void T_NAV_vCursorToAisPoint(ais_DeviceInfo* pAisInfo);
NAV_AIS_LIST_RECORD T_NAV_EDIT_GetAisList(void);
