// What the screen framework and the store ask of the navigation task: the calls the store makes when an item
// it names goes away, the route being followed, and the point references of the sorted lists.
#pragma once
#include "graphics/g_icon.h"
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "nav/t_nav_alarm.h"
#include "nav/u_nav_twr.h"
#include "system/h_database.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include "zuriderev/gp_gl.h"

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

// Called by the store, on the caller's thread, when the item they show goes away (also
// T_NAV_vUpdateCursorWaypoint, below).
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

// ---- cursor, marks, keys and navigation menus ----

// The cursor: ICAC (active), ICLT/ICLN (Mercator metres), ICHD (heading), ICTD/ICND (degrees
// in the map datum SDTM), ICBH/ICBD (bearing and distance from the boat), ICWP (the waypoint
// under it, 0xFFFF none). All written with priority 2 on the caller's thread (the navigation
// task, or a menu callback on the menu task).
// One cursor-pad event: eCursor CURSOR_NORTH .. CURSOR_NORTH_WEST, nCount 1 for the press and
// then the repeat count, eState KEY_DOWN (move) or KEY_UP (snap onto a waypoint nearby).
// Outside the navigation views or without a fix and heading: a bad click, nothing else.
void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState);
void T_NAV_vMakeCursorActive(void);   // ICAC TRUE and the Exit key taken, once
void T_NAV_vMakeCursorInactive(void); // ICAC FALSE, Exit released, no cursor waypoint
// ICWP = nCursorWaypoint, and the "Waypoint" and routes-under-cursor express items of the
// current pane follow it; 0xFFFF removes them.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
void T_NAV_vCursorToWaypoint(U32 nIndex);
void T_NAV_vUpdateCursorDistAndBearing(POINT* pptBoatMM, POINT* pptCursorMM);
// Bearing in degrees from the boat to entry Navigation_target of the current route; 0 without
// a valid boat, with an empty route or an unknown waypoint.
float T_NAV_vGetTargetBearing(U32 Navigation_target);
// Main-menu actions of the "Chart" tab: SCOT/SCON = cursor minus boat, or 0.
void T_NAV_vSetMapOffset(void);
void T_NAV_vClearMapOffset(void);

// Which views the navigation task serves; -3 (UNKNOWN_VIEW, UNKNOWN_SPLIT) means the current
// view or split.
BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);

// Marks: a waypoint at the cursor (active cursor, chart-cursor views only, depth 0) or at the
// boat (valid fix, depth IDEP). A waypoint already at that exact spot is named in a note and
// nothing is stored. Names keep 11 characters.
void T_NAV_vHandleMarkKey(void);
void T_NAV_vHandleMark(void);
void T_NAV_vHandleMarkPreCheck(void);
void T_NAV_vHandleMarkAtPosition(void);
void T_NAV_vRemoveMarkMenu(void);
void T_NAV_vHandleNamedMark(const char* sWaypointName);
void T_NAV_vHandleNamedMarkWithIcon(const char* sWaypointName, U8 u8Icon, POINT* ptMark, BOOLEAN* bMarkValid);
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char* sWaypointName, U8 u8Icon, POINT* ptMark,
                                              BOOLEAN* bMarkValid);
// The position a mark would take now; FALSE (bad click) when there is none.
BOOLEAN T_NAV_vGetPosBeforeMark(POINT* ptMark, BOOLEAN bVesselPosition);

// Actions on the cursor waypoint (ICWP) and the last created one (CLWC).
void T_NAV_vEditCursorWaypoint(void);
void T_NAV_vEditLastWaypoint(void);
// Refused with "Waypoint cannot be deleted because it is used in a route" for a waypoint of
// the current route or of a saved route.
void T_NAV_vDeleteCursorWaypoint(void);
void T_NAV_vDeleteLastWaypoint(void);
void T_NAV_vKeelFastCursorWaypoint(void);
void T_NAV_vCircleCursorWaypoint(void);
void T_NAV_vKeelFastLastWaypoint(void);
void T_NAV_vCircleLastWaypoint(void);
// Target (ITWP) and grid (IGWP) waypoints; setting one removes the other.
void T_NAV_vTargetCursorWaypoint(void);
void T_NAV_vTargetLastWaypoint(void);
void T_NAV_vTargetWaypoint(U32 nIndex);
void T_NAV_vAddWaypointTarget(U32 nIndex);
void T_NAV_vGridCursorWaypoint(void);
void T_NAV_vGridLastWaypoint(void);
void T_NAV_vGridWaypoint(U32 nIndex);
void T_NAV_vAddWaypointGrid(U32 nIndex);
void T_NAV_vRemoveGrid(void);
void T_NAV_vEditLastSavedRoute(void);
void T_NAV_vDeleteLastSavedRoute(void);
// qsort comparators of records that begin with two floats (distance from the boat, from the
// view centre): ascending.
int T_NAV_iProximitySortBoat(const void* X, const void* Y);
int T_NAV_iProximitySortCenter(const void* X, const void* Y);
// Lake lists and "Cursor To Waypoint".
void T_NAV_vRegisterLakeList(void);
void T_NAV_vSelectLakeListToCursorTo(void);
void T_NAV_vCursorToLakeList(U32 nIndex);
void T_NAV_vSelectPQLake(void);
void T_NAV_vSelectPQLakeListToCursorTo(void);
void T_NAV_vCursorToPQLakeList(S32 s32Index);
void T_NAV_vSelectWaypointToCursorTo(void);

// The navigation keys (navigation task's thread): dialogs first, then the key's function.
void T_NAV_vHandleKeys(MSG_KEY_CHANGE* pMsg);
// The delayed snap after a cursor release (SEMA_CURSOR_STOP): replays the release.
void T_NAV_vHandleCursorStop(void);

// The services of the navigation task's loop and route following that the above call.
typedef void (*NAV_ALARM_COMPLETE)(void);
void T_NAV_vSetNavUIError(DB_TEXT_TABLE pMessageText);
void T_NAV_vSetNavUINote(DB_TEXT_TABLE pMessageText, const char* sParam, BOOLEAN bParamWyptName);
void T_NAV_vSetNavUINoteWithTimeout(DB_TEXT_TABLE pMessageText, const char* sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName);
void T_NAV_vHandleGoTo_NavData(void);

// Menus of the cursor and of routes.
void T_NAV_vHandleGoTo_Common(BOOLEAN bActiveCursor);
void T_NAV_vActivateGoToMenu(U32 u32RoutesUsingWP);
void T_NAV_vClearGoToMenu(void);
void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex);
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index);
void T_NAV_vDeleteCursoredRoute(U32 u32Index);
void T_NAV_vUnregister_Current_Traveling_Route_Menu(void);
void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void);
BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void);
void T_NAV_vRegisterTWFloatingMenus(void);
// The routes-under-cursor slot family, n = 0 to 4 (the route index is item IRTn).
#define T_NAV_ROUTE_SLOT_FAMILY(n)                                                                           \
    void T_NAV_vEditCursoredRoute##n(void);                                                                  \
    void T_NAV_vDeleteCursoredRoute##n(void);                                                                \
    void T_NAV_vTravelForwardRoute##n(void);                                                                 \
    void T_NAV_vTravelReverseRoute##n(void);                                                                 \
    void T_NAV_vForwardFromPoint##n(void);                                                                   \
    void T_NAV_vReverseFromPoint##n(void);
T_NAV_ROUTE_SLOT_FAMILY(0)
T_NAV_ROUTE_SLOT_FAMILY(1)
T_NAV_ROUTE_SLOT_FAMILY(2)
T_NAV_ROUTE_SLOT_FAMILY(3)
T_NAV_ROUTE_SLOT_FAMILY(4)
#undef T_NAV_ROUTE_SLOT_FAMILY

// Travelling stored routes.
void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
// TRUE when a waypoint could not be appended (invalid data).
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE* pRoute, U32 u32StartAt, BOOLEAN bReverse);
void T_NAV_vTravelRoute(ROUTE* pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT* ptStart);
void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse);
void T_NAV_vReverseRoute(void);
void T_NAV_vTravelForward(void);
void T_NAV_vTravelReverse(void);

// Chart-source menus, chart information and the AIS menus.
void T_NAV_vUpdateChartMenu(void);
void T_NAV_vSetupVuvedavaChartMenu(BOOLEAN bEnable);
void T_NAV_vSetupTarnwolderZuridereVhareMenu(BOOLEAN bEnable, BOOLEAN bTarnwolden);
void T_NAV_vRegisterChartDetailMenuItem(void);
void T_NAV_vResetBaseOverlaySelections(void);
void T_NAV_vSetupChartInfo(void);
void T_NAV_vHandleInfo(void);
void T_NAV_vSetupAISMenuItems(void);
BOOLEAN T_NAV_bIsAISAvailable(void);
void T_NAV_vAisTargetList(void);
void T_NAV_vAisCPALimit(void);

// The track-memory warning of the tick: shown, and dismissed by any key.
void T_NAV_vTrackMemoryWarningDismissed(void);

// The route-following state that travelling a stored route sets up (the navigation task's,
// under RES_NAV_DATA; never null).
typedef struct tag_NAV_ROUTE_TRAVEL
{
    ROUTE* pCurrentRoute; // the stored route being travelled, or null for a go-to
    BOOLEAN bCurrentRouteIsInReverse;
    BOOLEAN bCurrentRouteHasChanged;
    S16 s16UnifiedRouteSave;
    S32 nRoutePointTarget;
    S32 nRoutePointUsed;
    S32 s32MiddleWPIndex; // -1 unused
    BOOLEAN bStartedRouteInMiddle;
    S16 s16RouteWPCount;
    BOOLEAN bReverse;
    BOOLEAN bShortenedRoute;
    BOOLEAN bInitialTravelBackwards;
    BOOLEAN bRecalculate;
    WAYPOINT RouteStartWaypoint; // "BEGIN"
    S16 s16RouteStartWPIndex;    // -1 none
    NAV_ALARM_COMPLETE pEndNavigationComplete;
    POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS]; // route points in travelling order
    POINT ptRecalculateOrigin;              // the leg's start while bRecalculate
} NAV_ROUTE_TRAVEL;
NAV_ROUTE_TRAVEL* T_NAV_pGetRouteTravel(void);
// Restarts the auto-zoom restore timer.
void T_NAV_vRestartAutoZoom(void);
// The chart source for which the chart menus are registered (CSM_UNKNOWN before the first).
enum U_CHART_GENERIC_CHART_SOURCE_MODE : S32;
U_CHART_GENERIC_CHART_SOURCE_MODE T_NAV_eGetCurrentMapSource(void);
// Registers or removes the bird's-eye views by the chart source.
void T_NAV_vRefreshBirdEyesViews(void);

// The navigation confirmation queue: yes/no questions, shown one at a time as the layer
// NAV_CONF_LAYER (306) with the keys taken at REGISTER_DIALOG_BOX while any is queued.
// T_NAV_CONF_vSetup hands the question to the message-box task instead ("Yes" runs pYes).
void T_NAV_CONF_vSetup(const char* pStatement, void (*pYes)(void), void (*pNo)(void));
void T_NAV_CONF_vShowOptions(const char* pTitle, const ICON* pTitleIcon, const char* pStatement,
                             const char* pLeftChoice, const char* pRightChoice, void (*pfLeftAction)(void),
                             void (*pfRightAction)(void));
// TRUE when the shown box used the key: Exit and west run the left action, east the right one
// (each after the box is taken off); Info, Go To, Mark and other directions click bad.
BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE* pMsg);
void T_NAV_CONF_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_NAV_CONF_vReset(U32 u32Priority);
// Drops every queued box with this very statement pointer; the caller holds RES_NAV_CONF when
// the queue can change meanwhile.
void T_NAV_CONF_vRemoveAllMatching(const char* pStatement);

// ---- navigation drawing ----

// The geometry of one chart or perspective pane, filled by the chart task and valid during
// one draw call.
typedef struct tag_NAV_VIEW_INFO
{
    BITMAP* pBitmap;          // destination
    GR_CONTEXT GrContext;     // chart graphics context over pBitmap's pixels
    POINT ptBoatMM;           // boat, Mercator metres
    float fBoatHeading;       // degrees
    POINT ptCenterMM;         // position at the pane's centre (the cursor while it is active)
    POINT CenterOffset;       // the centre's pixel
    POINT ptOffsetCenterMM;   // ptCenterMM moved by the map offset (3D pane: its projection's centre)
    POINT ptCenterRel;        // the centre's pixel in the chart kit's map pixel grid
    float fHeading;           // direction of view, degrees
    S32 nChartRotation;       // degrees, 0 in north-up
    GP_ROTCONTEXT RotContext; // rotation by the chart rotation or the direction of view
    S32 nWindowWidth;
    S32 nWindowHeight;
    S32 nChartScale;    // scale index 8 to 25
    S32 nPixelsPerMMM;  // pixels per 2^20 Mercator metres
    S32 nEyeOffsetMM;   // highway view: eye to centre, 2^(nChartScale - 6)
    S32 nHorizonMM;     // 3D pane: visible distance
    POINT ptDataOrigin; // 3D pane
    S32 nNumTiles;      // 3D pane: dataset tiles
    // Clip limits of a perspective pane.
    S32 nClipBottom, nClipLeftBottom, nClipRightBottom, nClipLeftHorizon, nClipRightHorizon;
    U32 u32VerticalExaggeration; // 3D pane
    BOOLEAN bOrvaneRender;       // drawn by the 3D chart view
    BOOLEAN bCursorActive;       // turned to the cursor heading
    BOOLEAN bOldEyes;            // large chart symbols (SCOE)
} NAV_VIEW_INFO;

// One row of a scale-bar table: the three division labels, the unit text and the length
// of one division in metres.
typedef struct tag_SCALE_BAR_LENGTHS
{
    const char* sNumber;
    const char* sNumber2;
    const char* sNumber3;
    const char* const* sUnits;
    S32 nMeters;
} SCALE_BAR_LENGTHS;

// The row for nChartScale (8 to 25; clamped) of the table of the distance units.
const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale);

// The route-following state the drawing reads: the travel record, with the route points
// (the navigation task writes it under RES_NAV_DATA; the pointer is never null).
typedef NAV_ROUTE_TRAVEL NAV_ROUTE_OUTLINE;
NAV_ROUTE_OUTLINE* T_NAV_pGetRouteOutline(void);

// The cursor's screenshot state the drawing reads: the thumbnail at the waypoint under the
// cursor (null when none) and the one-shot request to register its layer (set together with
// the thumbnail; the first overlay draw of the cursor pane clears it). Never null.
struct THUMBNAIL_HEADER_TYPE;
typedef struct tag_NAV_SNAPSHOT_STATE
{
    struct THUMBNAIL_HEADER_TYPE* pSnapshotThumbnailPreview;
    BOOLEAN bRegisterThumbnailLayer;
} NAV_SNAPSHOT_STATE;
NAV_SNAPSHOT_STATE* T_NAV_pGetSnapshotState(void);

// The 2D overlay of one chart pane (view task's thread, inside the chart layer's draw).
void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The popup chart: the boat and the items of a list of ids ended by 0xFFFF.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* pNVI, U16* pTwrItemsSelected);

// Renderers (RES_NAV_DATA held by the caller).
void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute);
void T_NAV_vRenderSavedRoute(ROUTE* pRoute, NAV_VIEW_INFO* pNVI, BOOLEAN bHighlightedRoute, BOOLEAN bRadar);
void T_NAV_vRenderRouteForPopupWindow(ROUTE* pRoute, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                        U32 u32Color);
// The chart kit's resources of the track styles: line pattern 49 (the dashed line) and the
// point bitmaps 4 (current track) and 5 (saved track). Once is enough; view task.
void T_NAV_vRegisterTrackDrawingResources(GR_CONTEXT* gc);
void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT* pWaypoint, NAV_VIEW_INFO* pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar);
void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar);
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt);
void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist);
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderBoat(NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO* pNVI);
// The proximity-flag text of a distance in metres in the distance units eUnits.
void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size);

// Layers of the navigation task.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// "View Snapshot": opens the full screenshot of the thumbnail under the cursor (menu task).
void T_NAV_vViewSnapshot(void);
void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Perspective panes.
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI);
void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI);
// Offsets from the view centre in a perspective pane (the highway view, or a 3D frame when
// bOrvaneRender): whether one is visible, its pixel, and a polyline walked segment by segment
// and cut to the view (in the pen the caller set).
BOOLEAN T_NAV_bPerspectivePointVisible(NAV_VIEW_INFO* pNVI, POINT ptOffset);
POINT T_NAV_ptPerspectivePixel(NAV_VIEW_INFO* pNVI, POINT ptOffset);
void T_NAV_vPerspectivePolyline(NAV_VIEW_INFO* pNVI, const POINT* pptOffsets, S32 nPoints);
void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI);
void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color);
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI);

// ---- the chart-card features ----
// Set by the object information dialog when it opens the pilot book and switches to the chart
// and pilot-book view: the view change that follows keeps the cursor.
extern BOOLEAN s_bOpenPilotBook;
