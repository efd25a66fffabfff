// The waypoint manager's services to the navigation store: default names, the waypoint
// search, copies across the share/lock partition, the visibility flags, the export hand-over,
// and its note window and lists (the window comes with the manager itself).
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "zuriderev/g_types.h"
#include "ui/u_keyboard.h"

struct MESSAGE_NEW_DATA;

// The manager's mode. Items are copied across the partition only in browse, edit and paste.
enum GROUP_MGR_MODE : U32
{
    MODE_BROWSE = 1,
    MODE_EDIT_GROUP = 2,
    MODE_EDIT_ROUTE = 3,
    MODE_MULTI_SELECT = 4,
    MODE_SEARCH = 5,
    MODE_PASTE = 6,
    MODE_WAYPOINTSETTINGS = 7,
    MODE_REORDER_WAYPOINT_IN_ROUTE = 8
};
GROUP_MGR_MODE T_NAV_GROUP_eGetMode(void);
void T_NAV_GROUP_vSetMode(GROUP_MGR_MODE eMode);

// "WP%03d" ("IC%03d" with SICE on) of the largest default-name number + 1, written to SWID.
char* T_NAV_GROUP_pGetDefaultWaypointName(void);
// The same number as "%03d", big-endian UTF-16, written to SWID.
char* T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void);
// The first live slot of kind 1 or 3 equal in kind, lock bit, icon, depth, date-time,
// position and name; 0xFFFF when none.
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT* pWaypoint);
// ---- copies across the share/lock partition (callers hold nothing; RES_NAV_DATA inside) ----
// A new route of pEditRoute's partition made from its name, date, hide bit and points; the
// points of the other partition are copied across (an equal waypoint there is reused). Its id
// (0x8800 | index), or 0xFFFF when no route slot was free or a point could not be linked.
U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE* pEditRoute);
// Deep-copies a group under ToParentIndexGroup into partition bNotShared and links the copy
// there (the default group's copy becomes the default); waypoints are found or added, routes
// found or made, tracks linked as they are. The copy's id, or 0xFFFF when no copy was made
// or it could not be linked (then nothing is kept of it).
U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared);
// The id to link into a group of partition bDestNotShared: the item itself (same partition,
// tracks, or outside the browse, edit and paste modes), a new copy in that partition (a
// group's copy already linked), or 0xFFFF when the item does not exist or no copy was made.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestNotShared, U16 uToParentGroup, U16 nUidLinkToAdd);

// SGID := SGID + 1 (a missing counter counts as 1), priority 2.
void T_NAV_GROUP_vUpdateGroupNameCounter(void);
// Hands the ids chosen for export (at most 3000) to the card export's record, in choice order,
// and clears the choice; the same pointer.
SELECT_EXPORT_DATA* T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA* ExportNavData);

// Shows a note in the manager's note window (logged while the window does not exist).
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char* pString, U32 nUINoteCountdown);
// One navigation tick of the note window: its count advances (0 after 0xFFFE) and a timed
// note closes when the count reaches it.
void T_NAV_vHandleUpdateNAVUITimer(void);
// TRUE while the manager's input state is its sleep state (nothing open).
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);
// Refreshes the manager window's lists.
void T_NAV_GROUP_vRefreshData(void);
// After an export: browse mode, nothing chosen, no highlight, the window (when up) back at
// its item list and its folder read again.
void T_NAV_GROUP_vReturnToBrowseState(void);
// After the store changed under the window (a card import): a search is left, the window
// (when up) is back at its item list, its lists are read again and a redraw is asked.
void T_NAV_GROUP_vRefreshDirectory(void);
// Closes the manager window or popup without garbage collection, leaving the window flag.
// The menu task calls it when all menus are cleared.
void T_NAV_GROUP_vShutdown(void);
// The default name of the next shared route ("RT%03d", wide "RT%02d" of its slot + 1), or
// null when no shared route slot is free.
char* T_NAV_GROUP_pGetDefaultRouteName(void);

// Per-slot flags: the waypoint is linked (itself, or as a point of a shown route) in a group
// that is not hidden. The walk runs on the navigation task; the drawing reads the flags.
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void);
void T_NAV_GROUP_vSetWaypointVisible(S32 nIndex);
BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index); // FALSE for 3000 and above

// The manager's key handler: TRUE when its window used the key.
BOOLEAN T_NAV_GROUP_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Open the edit popup of a waypoint slot or a stored route; FALSE when none opened.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex);
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index);
// The icon choice before a mark at the cursor or the boat (the vessel variant always the
// boat); the mark follows through T_NAV_vGetPosBeforeMark and
// T_NAV_vHandleNamedMarkWithoutUpdatingPos.
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void);
// The waypoint the manager highlights when it opens next.
void T_NAV_GROUP_vSetCurrentHighlight(U16 nUid);
U16 T_NAV_GROUP_u16GetCurrentHighlight(void);
// Removes every link to itemID from group groupID and its sub-groups.
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupID, U16 itemID);

// ---- the window's state ----
// Menu actions "Waypoints, Routes, Tracks" (the window) and "Waypoint Settings" (its
// standalone popup), each with a good click.
void T_NAV_GROUP_vSetup(void);
void T_NAV_GROUP_vWaypointSettings_Setup(void);
// Closes the window or popup when one is open (garbage collection from the root group, the
// window flag down); nothing the second time. The priority is not used.
void T_NAV_GROUP_vReset(U32 u32Priority);
// Store changes handed on by the navigation task: with the window open, the last created
// waypoint (CLWC) becomes the highlighted item of the item list.
void T_NAV_GROUP_vHandleNewData(MESSAGE_NEW_DATA* pMessage);
// TRUE while the full window is up (a shutdown leaves the flag as it was).
BOOLEAN T_NAV_GROUP_bIsWPMWindowUp(void);
// TRUE while the window or one of its popups is open.
BOOLEAN T_NAV_GROUP_vWindowExist(void);

// ---- the window's operations (navigation task; menu actions; confirmations) ----
struct POPUP_WINDOW;
// Browse mode: the instruction line of the default group's path and the bars' captions.
void T_NAV_GROUP_vSwitchToBrowseMode(void);
// Shows a folder or a route in the list; FALSE when the id is none of them.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 indexGroup, U16 indexChildToHighlight);
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 indexRoute, U16 indexChildToHighlight);
void T_NAV_GROUP_vExitSearch(void);
void T_NAV_GROUP_vComputeChartScale(void);
void T_NAV_GROUP_vHideOneItem(U16 id);
void T_NAV_GROUP_vShowOneItem(U16 id);
void T_NAV_GROUP_vCopySelectedItems(void);
void T_NAV_GROUP_vCutSelectedItems(void);
void T_NAV_GROUP_vSortByOrder(S32 sortByOrder);
void T_NAV_GROUP_vOpenDirectory(U32 arg);
void T_NAV_GROUP_vSelectItem(U32 arg);
void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(char* pString, U32 nUINoteCountdown);
BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void);
void T_NAV_GROUP_vExitDialog(POPUP_WINDOW* pWin);
void T_NAV_GROUP_vNavConfYes(void);
void T_NAV_GROUP_vDiscardChangesConfirm(void);
void T_NAV_GROUP_vRemoveItemConfirm(void);
// Paste and the low selection bar.
void T_NAV_GROUP_vPasteSelectedItems(void);
BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 key, CURSOR_POSITION* pCursorPosition);
// Share, lock, hide and show.
S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared);
void T_NAV_GROUP_vShareSelectedItems(void);
void T_NAV_GROUP_vNoShareSelectedItems(void);
S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, U32 changeMode);
void T_NAV_GROUP_vSelectAllAndHide(U32 arg);
void T_NAV_GROUP_vSelectAllAndShow(U32 arg);
void T_NAV_GROUP_vSelectAllAndLock(U32 arg);
void T_NAV_GROUP_vSelectAllAndShare(U32 arg);
void T_NAV_GROUP_vSelectAllAndDelete(U32 arg);
void T_NAV_GROUP_vSelectAllAndExport(U32 arg);
// Deletes, the default-group check and the refreshes.
void T_NAV_GROUP_vDeleteAllInstancesTrack(U32 arg);
void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void);
void T_NAV_GROUP_vDeleteGroup(void);
void T_NAV_GROUP_vUpdateDefaultGroup(void);
// Header saves of the route and group edit windows (nIndex 0xFFFF: a new item).
void T_NAV_GROUP_vSaveRouteHeader(void* pData, U16 nIndex);
void T_NAV_GROUP_vSaveGroupHeader(void* pData, U16 nIndex);

struct WINDOW_SPECIFICATION;
// Draw functions of NAV_GROUP_MAIN_LAYER: the full window; the standalone popup alone.
void T_NAV_GROUP_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_NAV_GROUP_vWaypointSettingsRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The timed note on screen; null when none.
const char* T_NAV_GROUP_pNoteText(void);
BOOLEAN T_NAV_GROUP_vNavGroup(void);
void T_NAV_vCheckShowItemExist(U16 Item_in);
