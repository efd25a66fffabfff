// The navigation edit and select dialogs, as far as the navigation task uses them: their key
// handler and the select lists that move the cursor. (The dialogs themselves come later.)
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_keyboard.h"

// Key handler of the open edit or select dialog: TRUE when it used the key.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Open a select list that calls pSelect with the chosen entry; FALSE when the list is empty.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), void (*pConfirmation)(void),
                                        const char* pTitle);
BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), void (*pConfirmation)(void),
                                          const char* pTitle);
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints);
// The Mercator position and chart scale index of lake-list record nIndex (zero when unknown).
void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale);
// The AIS closest-approach limits dialog and the AIS target list (FALSE: could not open).
void T_NAV_EDIT_vAisLimitsSetUp(void);
BOOLEAN T_NAV_vAisTargetListSetup(void);
