// What the screen framework and the store ask of the navigation task: the calls the store makes when an item
// it names goes away, the route being followed, and the point references of the sorted lists.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "nav/t_nav_alarm.h"
#include "nav/u_nav_twr.h"
#include "system/h_database.h"
#include "ui/u_view.h"

// A waypoint or a route (as a whole or one end) in a mixed list, 8 bytes.
typedef struct tag_ST_POINT_TYPE_INDEX
{
    U32 u32Word0; // nIndex bits 0-15, nReserved 16-25, nRouteStartEnd 26-27, nVtrailStartEnd 28-29
    U32 u32Word1; // nType bits 0-3
} ST_POINT_TYPE_INDEX;
enum
{
    TWR_POINT_TYPE_WPT = 0,
    TWR_POINT_TYPE_ROUTE = 1
};
inline U16 T_NAV_u16PointIndex(const ST_POINT_TYPE_INDEX* p)
{
    return (U16)(p->u32Word0 & 0xFFFF);
}
inline U32 T_NAV_u32PointRouteEnd(const ST_POINT_TYPE_INDEX* p)
{
    return (p->u32Word0 >> 26) & 3;
}
inline U32 T_NAV_u32PointType(const ST_POINT_TYPE_INDEX* p)
{
    return p->u32Word1 & 15;
}
inline ST_POINT_TYPE_INDEX T_NAV_sMakePoint(U32 type, U16 index, U32 routeEnd)
{
    return ST_POINT_TYPE_INDEX{(U32)index | ((routeEnd & 3) << 26), type & 15};
}

// Called by the store, on the caller's thread, when the item they show goes away. The
// navigation task's own work behind them comes with the task; until then they do nothing.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);

// The screen framework's questions.
// TRUE for the chart-instrument views 40 and 47; UNKNOWN_VIEW means the current view.
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView);
// TRUE for the bird's-eye views 43 and 44, and for the left pane of views 46 and 47; -3 for
// either argument means the current view or split.
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Removes the snapshot preview (layer 314) when it is shown, giving its page back.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);

// ==== the navigation task ====================================================================
// One thread (task NAVTASK, mailbox M_NAV published as TNAV): it waits on its semaphores,
// drains its mailbox and, once the first fix was detected, runs the one-second tick that
// records the current track, moves the simulated boat, publishes the navigation values
// (IBRG, IDTG, IXTE, ... all with priority 2) and raises the navigation alarms.
// RES_NAV_DATA (recursive) guards the current track, the current route and its outline.

// The task body: T_NAV_vInit, then the semaphore loop; never returns.
void T_NAV_vMain(void);
// The start of the task (TNAV, defaults, subscriptions, initial items, the store), on the
// navigation task's thread. A stronger TNAV of another task or no timer is fatal.
void T_NAV_vInit(void);
// Serves one wake-up of the loop: SEMA_MBOX_NAV drains the mailbox, SEMA_TIMER_NAV runs the
// tick, SEMA_KEYBOARD_LONG_GOTO the man-overboard request, SEMA_GPS_DETECTED the detection,
// SEMA_TIMER_WAYPOINT_TIMER the hide-status update, SEMA_NAVI_AUTOZOOM_RESTORE sets IAZR.
void T_NAV_vHandleSemaphore(SEMA sema);
// The semaphores the loop waits on, ended by 0.
const SEMA* T_NAV_pWaitList(void);

// ---- settings and defaults ----
// Writes every navigation, chart-display and time default with priority 15 (stored values
// win) or, with bForceFactoryDefaults, 2 (defaults overwrite); ends any navigation and
// man-overboard; switches track recording on.
void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_NAV_vTrackDefaults(void);
void T_NAV_vCurrentTrackAppearance(void);

// ---- GPS detection and store changes ----
// First fix: data-box items, keys, and the one-second tick timer (started once).
void T_NAV_vHandleGPSDetected(void);
BOOLEAN T_NAV_bGPSDetected(void);
// Registers the "Off Course Alarm" and "Arrival Alarm" sliders, or removes both.
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove);
// One subscribed item changed (the caller disposes of the message).
void T_NAV_vHandleNewData(MESSAGE_NEW_DATA* pMsg);
// The next hide-status tick re-evaluates which waypoints are visible.
void T_NAV_vActivateUpdateHideStatus(void);

// ---- current track and the boat simulator ----
// Menu actions (menu task); each holds RES_NAV_DATA while it changes the track.
void T_NAV_vClearCurrentTrack(void);
// Saves the current track as a saved track named by IDTM; "No more tracks can be saved. Out
// of track memory." and a bad click when all 50 are used (the track is kept).
void T_NAV_vSaveCurrentTrack(void);
void T_NAV_vStopTrack(void);
void T_NAV_vStartTrack(void);
void T_NAV_vSetBoatSimulationStartPosition(void);
TRACK* T_NAV_pGetCurrentTrackPtr(void);
// (Re)starts the simulator at SNLT/SNLN (else 34.325 N 83.958333 W) and publishes the
// simulated receiver's items.
void T_NAV_vInitSimulation(void);
// TRUE while the track-memory warning is shown (fewer than 600 s of track memory left).
BOOLEAN T_NAV_bTrackMemoryWarningShown(void);

// ---- go-to and route following ----
// The route being followed (never null). Callers hold RES_NAV_DATA.
ROUTE* T_NAV_pGetCurrentRoute(void);
// Removes the first occurrence of slot uCheckWptIndex among entries 1 .. nCount - 1 of the
// route being followed (later entries move down) and keeps the leg on the same waypoints:
// INIP, IOWP, IDWP and the outline move with the entries; a removed destination counts as
// skipped. Takes RES_NAV_DATA.
void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex);
BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId);
// Appends waypoint nIndex, starting a navigation from the boat when the route is empty;
// FALSE (with the error note) for an unknown slot, no fix or a full route (50 entries).
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex);
// A new navigation from ptOrigin (an existing waypoint there, else a temporary "START") to
// waypoint nIndex; FALSE when no waypoint can be stored.
BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT* ptOrigin);
BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex);
void T_NAV_vUpdateCurrentRoute(ROUTE* pRoute);
void T_NAV_vDeleteRouteMenuInXPressMenu(ROUTE* pRoute);
void T_NAV_vGoToWaypoint(U32 nIndex);
void T_NAV_vGoToCursorWaypoint(void);
void T_NAV_vGoToLastWaypoint(void);
void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick);
void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX* ptSelectedIndex);
// Menu actions: to the cursor waypoint (nothing without one); to the cursor waypoint or, with
// none, a temporary waypoint at the cursor.
void T_NAV_vGoToWaypointInMenu(void);
void T_NAV_vHandleGoTo_GoToCursorPosition(void);
// The arrival step: the next leg, or the end of the navigation (a multi-leg route asks
// "Save Current Route" outside the shop demonstration). pComplete runs once.
void T_NAV_vOnArrival(NAV_ALARM_COMPLETE pComplete);
void T_NAV_vSkipCurrentRouteWaypoint(void);
void T_NAV_vSkipNextWaypoint(void);
void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx);
void T_NAV_vRecalculate(void);
void T_NAV_vResetXTE(void);
void T_NAV_vEndNavigationNow(void);
void T_NAV_vEndNavigationOnly(void);
void T_NAV_vSaveRouteAndEndNavigation(void);
void T_NAV_vCancelNavigation(void);
void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_ALARM_COMPLETE pComplete);
void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_ALARM_COMPLETE pComplete, U16 u16SaveIndex,
                                      BOOLEAN bTempRoute);
// Saves the current route (without its start entry) as a stored route; with a pending
// unified save the old stored route is deleted only once the new one is stored.
void T_NAV_vSaveCurrentRoute(void);
// The route outline for the drawing (under RES_NAV_DATA): up to 50 points, the used count and
// the index of the point the boat is heading for.
const POINT* T_NAV_pGetRouteOutline(S32* pnUsed, S32* pnTarget);

// ---- man overboard ----
// Makes the current route the man-overboard leg (caller holds RES_NAV_DATA).
void T_NAV_vStartMOBNavigation(void);
void T_NAV_vInitiateMOB(U16 u16MOBIndex);
void T_NAV_vStopMOB(void);
// The hot action "Remove Target": no target overlay (ITWP 0xFFFF) and no item any more.
void T_NAV_vRemoveTarget(void);
void T_NAV_vCancelMOB(void);
BOOLEAN T_NAV_bIsMOBInProgress(void);
U16 T_NAV_u16GetMOBWaypoint(void);
BOOLEAN T_NAV_bDoesMyViewShowMOBandWaypoint(LAYER_ID eView);

// ---- data-wide actions and the busy notice ----
void T_NAV_vExportAllNavData(void);
void T_NAV_vDoExportAllNavData(void);
void T_NAV_vExportSelectNavData(void);
// Refused with a note while navigating; otherwise asks, and the deletion resets the default
// name counters SGID, SWCN, SRCN (1) and SWID (0) once it is done.
void T_NAV_vDeleteAllNavData(void);
void T_NAV_vDoDeleteAllNavData(void);
void T_NAV_vWipeNav(void);
BOOLEAN T_NAV_bWipeFlash(void);
// The busy notice: registers NOTE_LAYER and delays the caller by one second.
void T_NAV_vStartBusy(void);
void T_NAV_vStopBusy(void);
BOOLEAN T_NAV_bIsBusyNotice(void);
void T_NAV_vSetBusyNotice(BOOLEAN notice);
void T_NAV_vRefreshBusy(void);
void T_NAV_vBusyNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow);
void T_NAV_vBusyFormatNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow);

// Constant-course distance between two Mercator points in metres.
F32 T_NAV_fDistanceBetweenPoints(const POINT* pptA, const POINT* pptB);

// ---- navigation drawing ----
