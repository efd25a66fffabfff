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

// ---- the dialog frame's state and the track dialogs ----
// Which edit dialog is open (one at most).
enum NAV_EDIT_STATE : U32
{
    NAV_EDIT_NONE = 0,
    NAV_EDIT_SELECT_TRACK = 1,
    NAV_EDIT_CURRENT_TRACK_APPEARANCE = 2,
    NAV_EDIT_TRACK = 3,
    NAV_EDIT_TRACK_DEFAULT = 4,
    NAV_EDIT_SELECT_WAYPOINT = 5,
    NAV_EDIT_WAYPOINT = 6,
    NAV_EDIT_SELECT_ROUTE = 7,
    NAV_EDIT_ROUTE = 8,
    NAV_EDIT_ROUTE_INFO = 9,
    NAV_EDIT_AIS_CPA_LIMIT = 10,
    NAV_AIS_LIST = 11,
    NAV_EDIT_SELECT_TWR_POINT = 12,
    NAV_EDIT_SELECT_TWR_POINT_ACTION = 13,
};
enum TRK_EDIT_STATE : U32
{
    TRK_EDIT_NONE = 0,
    TRK_EDIT_NAME = 1,
    TRK_EDIT_NAME_VALUE = 2,
    TRK_EDIT_VISIBILITY = 3,
    TRK_EDIT_VISIBILITY_VALUE = 4,
    TRK_EDIT_STYLE = 5,
    TRK_EDIT_STYLE_VALUE = 6,
    TRK_EDIT_COLOR = 7,
    TRK_EDIT_COLOR_VALUE = 8,
    TRK_EDIT_SAVE = 9,
};
// The record of the track dialogs (current track, saved-track defaults, one saved track).
struct NAV_TRACK_EDIT
{
    TRK_EDIT_STATE eState;
    S32 nPosition;
    U32 nLang;
    void (*pSave)(U32);
    void (*pCancel)(U32);
    BOOLEAN bDirty;
    BOOLEAN bVisible;
    U32 u32Style;
    U32 u32ActualColor;
    U32 u32ColorSetting; // defaults dialog: 0..15, or 16 for "Random"
    BOOLEAN bVisibleDirty, bColorDirty, bStyleDirty;
    BOOLEAN bUseRandomColor;
};

// Case-blind compares of 8-bit strings: A to Z fold to a to z (no other byte changes), bytes
// compare unsigned; 1 when s1 sorts after s2, -1 before, 0 equal ("abc", "ABD" -> -1). The
// bounded form compares at most u32Length characters and always the first (0 or 1: one).
S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char* s1, const char* s2);
S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char* s1, const char* s2, U32 u32Length);

// Closes an open dialog without its callbacks; the caller holds RES_NAV_EDIT or needs none.
void T_NAV_EDIT_vResetState(void);
// Closes an open dialog and writes the waypoint sort setting SNWS = 0 with u32Priority.
void T_NAV_EDIT_vReset(U32 u32Priority);
// Open the current-track appearance and the saved-track defaults dialogs on the stored values.
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
// The open dialog and a copy of the track dialogs' record (under RES_NAV_EDIT).
NAV_EDIT_STATE T_NAV_EDIT_eGetState(void);
NAV_TRACK_EDIT T_NAV_EDIT_GetTrackEdit(void);
