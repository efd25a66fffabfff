// Name drawing of the navigation edit module that other subsystems use: the width and the
// drawing of waypoint, route and track names with their waypoint type prefix.
#pragma once
#include "graphics/g_fonts.h"
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_keyboard.h"

typedef struct tag_ST_POINT_TYPE_INDEX ST_POINT_TYPE_INDEX; // nav/t_nav.h

// Width of the type text of type id u16WayPointId (0xFDD0..0xFDED) in the current language;
// 2 for an id outside the table.
U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF* pFont, U16 u16WayPointId);
// Width of a name: in Korean and both Chinese languages the first cell is its type slot.
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF* pFont, const char* pString);
// Draws a name 3 pixels above the anchor (the anchor is raised), widened in the wide
// languages; nothing when the anchor lies outside the clip rectangle or the name would pass
// its right edge.
void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                      const BYTE* pString);

// Key handler of the open edit or select dialog: TRUE when it used the key.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Open a select list that calls pSelect with the chosen entry; FALSE when the list is empty.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), void (*pConfirmation)(void),
                                        const char* pTitle);
BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), void (*pConfirmation)(void),
                                          const char* pTitle);
// The mixed list of waypoints and route ends; FALSE when it is empty.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pSelect)(ST_POINT_TYPE_INDEX*), void (*pConfirmation)(void),
                                        const char* pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeVtrailStartEnd, BOOLEAN bAllowFlyoutPositionMenu);
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints);
// The Mercator position and chart scale index of lake-list record nIndex (zero when unknown).
void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale);
// The AIS closest-approach limits dialog and the AIS target list (FALSE: could not open).
void T_NAV_EDIT_vAisLimitsSetUp(void);
BOOLEAN T_NAV_vAisTargetListSetup(void);
