#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "cards/u_movinand.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_targetlist.h"
#include "platform/h_display.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "system/error.h"
#include "system/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/t_messagebox.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr U16 NONE16 = 0xFFFF;
constexpr U32 NONE32 = 0xFFFF;
constexpr S32 MAX_TIME_TO_GO = 359939; // seconds; more shows as -1
constexpr TICKS AUTOZOOM_RESTORE_MS = 5000;
constexpr U32 TRACK_RING = NAV_TRACK_DELTAS;

// ---- task state ----
TRACK s_CurrentTrack;
ROUTE s_CurrentRoute;
POINT s_ptOWT;
U32 s_u32TimeOWT = 0;
U32 s_u32NavStartTime = 0;
F32 s_fDistTraveled = -1.0f;
POINT s_ptLastBoat;
U16 s_u16MOBWaypoint = NONE16;
U32 s_u32TrackTicks = 0;
BOOLEAN s_bTrackEnable = TRUE;
BOOLEAN s_bAddPowerOnGapPoint = TRUE;
BOOLEAN s_bTrackingMemoryWarning = FALSE;
BOOLEAN s_bTrackingMemoryWarningDisplayed = FALSE;
U8 s_u8TrackingMemoryWarningTime = 0;
BOOLEAN s_bUpdateHideStatus = TRUE;
U32 s_u32ZoomKeyDownTime = 0;
TIMER_INFO* s_clkAutoZoom = nullptr;
TIMER_INFO* s_pUpdateHideStatusTimer = nullptr;
TIMER_INFO* s_pUpdateTimer = nullptr;
U32 s_u32CurrentLanguage = 0;
BOOLEAN s_b_GPSDetected = FALSE;
BOOLEAN s_bNavKeysRegistered = FALSE;
BOOLEAN s_bTabsRegistered = FALSE;
BOOLEAN s_bHeadingLine = FALSE;
BOOLEAN s_bProcessingData = FALSE;

// ---- route following ----
POINT s_ptRoutePoint[NAV_MAX_ROUTE_LEGS];
S32 s_nRoutePointUsed = 0;
S32 s_nRoutePointTarget = 1;
BOOLEAN s_bCurrentRouteIsInReverse = FALSE;
BOOLEAN s_bCurrentRouteHasChanged = FALSE;
BOOLEAN s_bRecalculate = FALSE;
POINT s_ptRecalculateOrigin;
BOOLEAN s_bStartedRouteInMiddle = FALSE;
S32 s_s32MiddleWPIndex = -1;
BOOLEAN s_bShortenedRoute = FALSE;
BOOLEAN s_bInitialTravelBackwards = FALSE;
WAYPOINT s_RouteStartWaypoint;
S16 s_s16RouteStartWPIndex = -1;
S16 s_s16UnifiedRouteSave = -1;
BOOLEAN s_bUnifiedTempRoute = FALSE;
NAV_ALARM_COMPLETE s_pEndNavigationComplete = nullptr;

// ---- simulator ----
struct BOAT_DESCRIPTOR
{
    double fHeadingDegrees;
    F32 fSpeedMetresPerSecond;
    F32 fSpeedLimitMetresPerSecond;
    F32 fTurnGain;
    F32 fRudderAngle;
    F32 fAccelerationMetresPerSecondPerSecond;
    double x, y; // Mercator metres
};
struct SIMULATION_STEP
{
    F32 fAcceleration; // m/s2
    F32 fSpeedLimit;   // m/s
    POINT ptAimpoint;  // metres from the start
};
const SIMULATION_STEP s_BoatSimulatorAimPoints[4] = {
    {0.1f, 2.5f, {0, 1000}}, {-0.05f, 2.0f, {-1000, 1000}}, {0.1f, 2.5f, {-1000, 0}}, {-0.1f, 2.5f, {0, 0}}};
const S32 s_as32RudderAdjustment[8] = {0, -7, -15, -7, 0, 7, 15, 7};
BOAT_DESCRIPTOR s_BoatDescriptor;
POINT s_ptSimulationStartPoint;
POINT s_ptAbsoluteAimPoint, s_ptSavedAimPoint;
U32 s_u32IndexInAimpointList = 0, s_u32SavedIndexInAimpointList = 0;
BOOLEAN s_bSimulatingSquare = TRUE;
BOOLEAN s_bSteeredMode = FALSE;
BOOLEAN s_bNavigationTookAim = FALSE;
U32 s_u32RudderAdjustmentIndex = 0;
U32 s_TimeStamp = 0;

const SEMA s_aWaitList[] = {SEMA_MBOX_NAV,
                            SEMA_TIMER_NAV,
                            SEMA_TIMER_WAYPOINT_TIMER,
                            SEMA_KEYBOARD_LONG_GOTO,
                            SEMA_GPS_DETECTED,
                            SEMA_NAVI_AUTOZOOM_RESTORE,
                            SEMA_CURSOR_STOP,
                            0};

// ---- store helpers ----
void prvPubU32(FOURCHARID id, U32 v, DATA_TYPE t = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPubS32(FOURCHARID id, S32 v, DATA_TYPE t = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPubF(FOURCHARID id, double v, DATA_TYPE t = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingFloat(id, (F32)v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}
void prvPubB(FOURCHARID id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
// Fetched (valid or not).
bool prvU32(FOURCHARID id, U32* v)
{
    return H_DATABASE_bFetchU32(id, v, nullptr, nullptr);
}
bool prvS32(FOURCHARID id, S32* v)
{
    return H_DATABASE_bFetchS32(id, v, nullptr, nullptr);
}
bool prvF(FOURCHARID id, F32* v)
{
    return H_DATABASE_bFetchFloat(id, v, nullptr, nullptr);
}
bool prvB(FOURCHARID id, BOOLEAN* v)
{
    return H_DATABASE_bFetchBoolean(id, v, nullptr, nullptr);
}
bool prvValidF(FOURCHARID id, F32* v)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchFloat(id, v, &valid, nullptr) && valid;
}
bool prvValidU32(FOURCHARID id, U32* v)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(id, v, &valid, nullptr) && valid;
}
U32 prvU32Or(FOURCHARID id, U32 dflt)
{
    U32 v = dflt;
    return prvU32(id, &v) ? v : dflt;
}
BOOLEAN prvBoolOr(FOURCHARID id, BOOLEAN dflt)
{
    BOOLEAN v = dflt;
    return prvB(id, &v) ? v : dflt;
}

// The boat position: ILAT and ILON fetched and valid.
bool prvBoat(POINT* p)
{
    BOOLEAN vLat = FALSE, vLon = FALSE;
    S32 lat = 0, lon = 0;
    if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &vLat, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &vLon, nullptr) || !vLat || !vLon)
        return false;
    *p = POINT{lon, lat};
    return true;
}

bool prvSimulationState(U32 state)
{
    return state == STATE_SIMULATION || state == STATE_POINT_OF_SALE;
}

void prvClick(BOOLEAN bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void prvRestartAutoZoom(void)
{
    if (s_clkAutoZoom) (void)L_TIMER_Start(s_clkAutoZoom, AUTOZOOM_RESTORE_MS, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
}

// Constant-course bearing (degrees) and distance (metres) from a to b.
void prvBearingDistance(const POINT& a, const POINT& b, double* pBearing, double* pMetres)
{
    double brg = 0.0, nm = 0.0;
    (void)nv_RouteAngle(&a, &b, &brg);
    POSITION pa{}, pb{};
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_CalcDistance(&pa, &pb, brg, &nm);
    if (pBearing) *pBearing = brg;
    if (pMetres) *pMetres = dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

double prvBearing(const POINT& a, const POINT& b)
{
    double brg = 0.0;
    (void)nv_RouteAngle(&a, &b, &brg);
    return brg;
}

// A live waypoint (kinds 1 to 3) in slot n.
bool prvWaypoint(U32 n, POINT* p)
{
    if (n >= NAV_MAX_WAYPOINT_SLOTS) return false;
    const WAYPOINT* w = T_NAV_pGetWaypoint(n);
    if (!w) return false;
    const U8 kind = U_NAV_TWR_u8Kind(w->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return false;
    if (p) *p = w->pt;
    return true;
}

U32 prvCount(void)
{
    return U_NAV_TWR_u32RouteCount(&s_CurrentRoute);
}

U16 prvDepthCentimetres(void)
{
    F32 depth = 0.0f;
    if (!prvValidF(FCID("IDEP"), &depth) || depth <= 0.0f) return 0;
    return (U16)lrint(std::min(depth, 655.35f) * 100.0);
}

// The waypoint's name for a note parameter (a wide name in the wide languages).
void prvWaypointName(U32 n, char* s, U32 size)
{
    std::memset(s, 0, size);
    if (n < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(n, s, size - 2);
}

void prvNote(DB_TEXT_TABLE t, U32 nWaypoint)
{
    char name[32];
    prvWaypointName(nWaypoint, name, sizeof name);
    T_NAV_vSetNavUINote(t, name, TRUE);
}

// A text of the current language into a record name field of nBytes (ended when it fits).
void prvName(char* dst, U32 nBytes, DB_TEXT_TABLE t)
{
    std::memset(dst, 0, nBytes);
    U_WSTRING_vw_strncpy(dst, t[nCurrentLanguage()], nBytes - 1, FALSE);
}
} // namespace

// ==== menus of the navigation views ===========================================================

namespace
{
struct NAV_VIEW
{
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
};
// Row 0 is the chart view itself.
const NAV_VIEW s_aNavViews[19] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

void prvHotActionInNavViews(DB_TEXT_TABLE pName, MENU_PRIORITY ePriority, MENU_ACTION_FUNCTION* pfn,
                            BOOLEAN bConfirm)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterHotActionMenu(pName, nullptr, ePriority, pfn, bConfirm, M_BASIC, v.view,
                                            v.split);
}

void prvHotRemoveFromNavViews(DB_TEXT_TABLE pName)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(pName, v.view, v.split);
}

// "Clear Current Track" and "Save Current Track" while recording.
void prvTrackHotItems(bool bRecording)
{
    if (bRecording)
    {
        prvHotActionInNavViews(NAV_Clear_Current_Track, MENU_CLEAR_CTRACK, T_NAV_vClearCurrentTrack, TRUE);
        prvHotActionInNavViews(NAV_Save_Current_Track, MENU_SAVE_CTRACK, T_NAV_vSaveCurrentTrack, TRUE);
    }
    else
    {
        prvHotRemoveFromNavViews(NAV_Clear_Current_Track);
        prvHotRemoveFromNavViews(NAV_Save_Current_Track);
    }
}

// The Nav tab's "Current Track" list: four choices while recording, two while stopped.
void prvCurrentTrackList(bool bRecording)
{
    static const DB_TEXT_TABLE s_aOn[] = {NAV_Save, NAV_Clear, NAV_Appearance, NAV_Stop_Tracking};
    static MENU_ACTION_FUNCTION* const s_aOnFn[] = {T_NAV_vSaveCurrentTrack, T_NAV_vClearCurrentTrack,
                                                    T_NAV_vCurrentTrackAppearance, T_NAV_vStopTrack};
    static const DB_TEXT_TABLE s_aOff[] = {NAV_Appearance, NAV_Start_Tracking};
    static MENU_ACTION_FUNCTION* const s_aOffFn[] = {T_NAV_vCurrentTrackAppearance, T_NAV_vStartTrack};
    static const BOOLEAN s_aNoConfirm[4] = {FALSE, FALSE, FALSE, FALSE};
    if (bRecording)
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, NAV_Tab, MENU_CURRENT_TRACK, 4, s_aOn,
                                                 s_aOnFn, M_BASIC, 0, s_aNoConfirm);
    else
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, NAV_Tab, MENU_CURRENT_TRACK, 2, s_aOff,
                                                 s_aOffFn, M_BASIC, 0, s_aNoConfirm);
}

// The settings menus of the Alarms, Nav, Setup and Chart tabs (once a receiver is known).
const MENU_LIMITS s_aAlarmLimits[] = {
    {U_METRES, 0.0f, 1000.0f, 10.0f}, {U_FEET, 0.0f, 3000.0f, 25.0f}, {U_NONE, 0, 0, 0}};

void prvRegisterSettingsMenus(void)
{
    static const MENU_LIMITS s_aTrackLimits[] = {
        {U_METRES, 1.0f, 100.0f, 1.0f}, {U_FEET, 1.0f, 300.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    T_NAV_vRegisterArrivalAlarms(FALSE);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Drift_Alarm, Alarms, MENU_DRIFT_ALARM, FCID("CNDA"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_ADVANCED);
    static const DB_TEXT_TABLE s_aIntervals[] = {NAV_1_Second,   NAV_5_Seconds,  NAV_10_Seconds,
                                                 NAV_15_Seconds, NAV_30_Seconds, NAV_60_Seconds};
    static const U32 s_aIntervalValues[] = {1, 5, 10, 15, 30, 60};
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Trackpoint_Interval, NAV_Tab, MENU_TRACKPOINT_INTERVAL,
                                           FCID("SNTI"), 6, s_aIntervals, s_aIntervalValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Track_Min_Distance, NAV_Tab, MENU_TRACK_MIN_DISTANCE,
                                         FCID("SNTD"), s_aTrackLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    static const DB_TEXT_TABLE s_aOffOn[] = {Off, On};
    static const U32 s_aOffOnValues[] = {0, 1};
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Continuous_Navigation_Mode, NAV_Tab, MENU_CONT_NAV_MODE,
                                           FCID("SNCM"), 2, s_aOffOn, s_aOffOnValues, M_ADVANCED);
    prvCurrentTrackList(s_bTrackEnable);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Daylight_Saving_Time, Setup, MENU_DST, FCID("SDST"), 2,
                                           s_aOffOn, s_aOffOnValues, M_BASIC);
    U32 state = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr) && state != STATE_NORMAL_RUN)
        (void)U_MENU_bRegisterMainActionMenu(NAV_Set_Simulation_Position, NAV_Chart_Tab,
                                             MENU_SET_SIMULATION_POSITION,
                                             T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
}
} // namespace

// ==== distance helper of the cursor services ==================================================

F32 T_NAV_fDistanceBetweenPoints(const POINT* pptA, const POINT* pptB)
{
    double d = 0.0;
    prvBearingDistance(*pptA, *pptB, nullptr, &d);
    return (F32)d;
}

// ==== settings and defaults ===================================================================

namespace
{
enum DEFAULT_KIND : U8
{
    K_U32,
    K_S32,
    K_BOOL,
    K_FLOAT,
    K_DIST // float metres, domestic default in feet
};
struct NAV_DEFAULT
{
    FOURCHARID fcid;
    DEFAULT_KIND eKind;
    DATA_TYPE eType;
    double dInternational; // metres for K_DIST
    double dDomestic;      // feet for K_DIST
};

// clang-format off
const NAV_DEFAULT s_aDefaults[] = {
    {FCID("SUHD"), K_U32,   D_UNITS,    U_DEG_TRUE, U_DEG_TRUE},
    {FCID("SCOR"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNTI"), K_S32,   D_TIME,     1, 1},
    {FCID("SNTD"), K_DIST,  D_DISTANCE, 5, 16},
    {FCID("SNCR"), K_DIST,  D_DISTANCE, 0, 0},
    {FCID("SNWP"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SNWD"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SSCW"), K_U32,   D_UNKNOWN,  266, 266},
    {FCID("SSDW"), K_U32,   D_UNKNOWN,  266, 266},
    {FCID("SNAO"), K_DIST,  D_DISTANCE, 100, 300},
    {FCID("SNAA"), K_DIST,  D_DISTANCE, 50, 150},
    {FCID("CNDA"), K_DIST,  D_DISTANCE, 0, 0},
    {FCID("SDTM"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SCCP"), K_U32,   D_UNKNOWN,  1, 1},
    {FCID("SPVO"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SNGA"), K_FLOAT, D_FLOAT,    0, 0},
    {FCID("ITWP"), K_U32,   D_WAYPOINT, NONE32, NONE32},
    {FCID("IGWP"), K_U32,   D_WAYPOINT, NONE32, NONE32},
    {FCID("SNCM"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SNUP"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
};
const NAV_DEFAULT s_aDefaultsAfterSpeed[] = {
    {FCID("SDST"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SLTZ"), K_S32,   D_UNKNOWN,  -300, -300},
    {FCID("SIDF"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SITF"), K_U32,   D_UNKNOWN,  3, 3},
    {FCID("SIPF"), K_U32,   D_UNKNOWN,  6, 6},
    {FCID("SNBS"), K_S32,   D_UNKNOWN,  18, 18},
    {FCID("SNCS"), K_S32,   D_UNKNOWN,  17, 17},
    {FCID("SNCL"), K_S32,   D_UNKNOWN,  17, 17},
};
const NAV_DEFAULT s_aDefaultsAfterPosition[] = {
    {FCID("SNTV"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNV2"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNS1"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS2"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS3"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS4"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS5"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS6"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS7"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS8"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC1"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC2"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC3"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC4"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC5"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC6"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC7"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC8"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNRC"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDC"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDS"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDV"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNCC"), K_U32,   D_UNKNOWN,  9, 9},
    {FCID("SNCP"), K_U32,   D_UNKNOWN,  3, 3},
};
const NAV_DEFAULT s_aDefaultsAfterFeatures[] = {
    {FCID("SPOT"), K_U32,   D_UNKNOWN,  60, 60},
    {FCID("SPVT"), K_U32,   D_UNKNOWN,  1, 1},
    {FCID("SPCO"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SP3E"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SP23"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SP3O"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SPNI"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SPRG"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SPRB"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
};
// clang-format on

void prvWriteDefault(const NAV_DEFAULT& d, U32 prio, bool bDomestic, DB_TEXT_TABLE pText = nullptr)
{
    const double v = bDomestic ? d.dDomestic : d.dInternational;
    switch (d.eKind)
    {
    case K_U32:
        (void)H_DATABASE_bUpdateEverythingU32(d.fcid, (U32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_S32:
        (void)H_DATABASE_bUpdateEverythingS32(d.fcid, (S32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_BOOL:
        (void)H_DATABASE_bUpdateEverythingBoolean(d.fcid, v != 0, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_FLOAT:
        (void)H_DATABASE_bUpdateEverythingFloat(d.fcid, (F32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_DIST:
        (void)H_DATABASE_bUpdateEverythingFloat(
            d.fcid, (F32)dConvertToInternal(v, D_DISTANCE, bDomestic ? U_FEET : U_METRES), prio, d.eType,
            pText, DB_NEVER_EXPIRES);
        break;
    }
}

template <size_t N> void prvWriteDefaults(const NAV_DEFAULT (&table)[N], U32 prio, bool bDomestic)
{
    for (const NAV_DEFAULT& d : table)
        prvWriteDefault(d, prio, bDomestic);
}

// SVOS, SAZM, SARS: overwritten on a factory reset, else written only where no valid value is.
void prvDefaultUnlessStored(FOURCHARID id, bool bU32, bool bForce)
{
    DB_DATA_TYPE v{};
    BOOLEAN valid = FALSE;
    if (!bForce && H_DATABASE_bFetch(id, &v, &valid, nullptr) && valid) return;
    if (bU32)
        prvPubU32(id, 0);
    else
        prvPubB(id, FALSE);
}

struct VIEW_ENABLE
{
    FOURCHARID fcid;
    bool bSize;
    S32 value;
    DB_TEXT_TABLE pName;
};
} // namespace

void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 prio = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const bool bDomestic = MODEL_bDomesticModel();
    if (bForceFactoryDefaults)
    {
        prvPubU32(FCID("SWDI"), MODEL_bIceModel() ? WAYPOINT_ICE_ICON : WAYPOINT1_ICON);
        prvPubB(FCID("STOS"), FALSE);
    }
    prvWriteDefaults(s_aDefaults, prio, bDomestic);

    // SNOS keeps a valid stored value unless the factory defaults are asked for.
    F32 fSpeed = 0.0f;
    constexpr F32 OFFSET_SPEED = 2.2352f; // 5 mph
    if (bForceFactoryDefaults)
        prvPubF(FCID("SNOS"), OFFSET_SPEED, D_SPEED);
    else
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("SNOS"),
                                                prvValidF(FCID("SNOS"), &fSpeed) ? fSpeed : OFFSET_SPEED,
                                                P_DEFAULT_SETTING, D_SPEED, nullptr, DB_NEVER_EXPIRES);
    prvDefaultUnlessStored(FCID("SVOS"), true, bForceFactoryDefaults);
    prvDefaultUnlessStored(FCID("SAZM"), false, bForceFactoryDefaults);
    prvDefaultUnlessStored(FCID("SARS"), false, bForceFactoryDefaults);
    prvWriteDefaults(s_aDefaultsAfterSpeed, prio, bDomestic);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("INCN"), 16, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);

    // The simulation start, Mercator metres.
    U32 state = 0;
    const U32 simPrio = bForceFactoryDefaults && prvU32(FCID("CCST"), &state) && state != STATE_POINT_OF_SALE
                            ? P_NORMAL
                            : P_DEFAULT_SETTING;
    POINT start{-117220, 6532084};
    if (bDomestic)
        start = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_TESSIVANE ? POINT{-9350309, 4030779}
                                                                            : POINT{-8930670, 2944465};
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNLT"), start.y, simPrio, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNLN"), start.x, simPrio, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    prvWriteDefaults(s_aDefaultsAfterPosition, prio, bDomestic);
    for (FOURCHARID id : {FCID("IPEN"), FCID("IPPB")})
        (void)H_DATABASE_bUpdateEverythingBoolean(id, FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
    prvWriteDefaults(s_aDefaultsAfterFeatures, prio, bDomestic);

    // End any navigation and man overboard; no target or grid overlay.
    s_pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    // The man-overboard leg's own cancel item goes with it.
    if (s_u16MOBWaypoint != NONE16)
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    s_u16MOBWaypoint = NONE16;
    prvPubU32(FCID("IGWP"), NONE32, D_WAYPOINT);
    prvPubU32(FCID("ITWP"), NONE32, D_WAYPOINT);
    prvHotRemoveFromNavViews(NAV_Remove_Target);

    // clang-format off
    const VIEW_ENABLE aViews[] = {
        {FCID("SV17"), false, FALSE, NAV_Chart_View},
        {FCID("SVNA"), false, TRUE,  NAV_Chart_View},
        {FCID("SVHI"), false, TRUE,  NAV_Birds_Eye_View},
        {FCID("SVCH"), false, FALSE, NAV_Chart_Pilot_Book_View},
        {FCID("SZCH"), true,  50,    NAV_Chart_Pilot_Book_View},
        {FCID("SVCB"), false, TRUE,  NAV_Chart_Birds_Eye_Combo_View},
        {FCID("SZCB"), true,  50,    NAV_Chart_Birds_Eye_Combo_View},
        {FCID("SVCC"), false, TRUE,  NAV_Chart_Chart_Combo_View},
        {FCID("SV20"), false, FALSE, NAV_Chart_Chart_Combo_View},
        {FCID("SZCC"), true,  50,    NAV_Chart_Chart_Combo_View},
        {FCID("SVCO"), false, TRUE,  NAV_Chart_Sonar_Combo_View},
        {FCID("SV19"), false, FALSE, NAV_Chart_Sonar_Combo_View},
        {FCID("SZCO"), true,  40,    NAV_Chart_2D_Combo_View},
        {FCID("SVIC"), false, FALSE, NAV_Chart_Instrument_View},
        {FCID("SVI2"), false, FALSE, NAV_Chart_BE_Instrument_View},
        {FCID("SZI2"), true,  50,    NAV_Chart_BE_Instrument_View},
        {FCID("SVCN"), false, TRUE,  NAV_Chart_No_Readouts_View},
    };
    // clang-format on
    for (const VIEW_ENABLE& v : aViews)
        if (v.bSize)
            (void)H_DATABASE_bUpdateEverythingS32(v.fcid, v.value, prio, D_UNKNOWN, v.pName,
                                                  DB_NEVER_EXPIRES);
        else
            (void)H_DATABASE_bUpdateEverythingBoolean(v.fcid, v.value, prio, D_UNKNOWN, v.pName,
                                                      DB_NEVER_EXPIRES);

    for (FOURCHARID id : {FCID("OSXS"), FCID("OSYS"), FCID("OSXL"), FCID("OSYL"), FCID("KSMC"), FCID("KSLC")})
        prvPubF(id, 0.0);
    for (FOURCHARID id : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")})
        prvPubS32(id, 0);

    if (s_bTrackEnable)
        prvPubB(FCID("CTRE"), TRUE);
    else
        T_NAV_vStartTrack();
}

void T_NAV_vTrackDefaults(void)
{
    prvClick(TRUE);
}

void T_NAV_vCurrentTrackAppearance(void)
{
    prvClick(TRUE);
}

// ==== go-to and route following ===============================================================

namespace
{
void prvResetOutline(void)
{
    s_nRoutePointTarget = 1;
    s_nRoutePointUsed = 0;
}

void prvAppendOutline(const POINT& p)
{
    if (s_nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS) s_ptRoutePoint[s_nRoutePointUsed++] = p;
}

void prvClearRoute(void)
{
    s_CurrentRoute = ROUTE{};
    s_CurrentRoute.u32CountWord = ROUTE_NOT_SHARED;
}

// Publishes the leg ending at entry i of the current route (origin entry i - 1).
void prvPublishLeg(U32 i)
{
    prvPubU32(FCID("INIP"), i);
    if (i == 0) return;
    const U16 origin = s_CurrentRoute.anWaypoint[i - 1], dest = s_CurrentRoute.anWaypoint[i];
    prvPubU32(FCID("IOWP"), origin, D_WAYPOINT);
    prvPubU32(FCID("IDWP"), dest, D_WAYPOINT);
    POINT a{}, b{};
    if (prvWaypoint(origin, &a) && prvWaypoint(dest, &b)) prvPubF(FCID("ITRK"), prvBearing(a, b), D_HEADING);
}

// The outline again from the route's entries (after entries moved).
void prvRebuildOutline(U32 nip)
{
    prvResetOutline();
    for (U32 i = 0; i < prvCount(); ++i)
    {
        POINT p{};
        if (prvWaypoint(s_CurrentRoute.anWaypoint[i], &p)) prvAppendOutline(p);
    }
    s_nRoutePointTarget = (S32)std::max<U32>(nip, 1);
}

void prvRemoveEntry(U32 i)
{
    const U32 n = prvCount();
    if (i >= n) return;
    std::memmove(&s_CurrentRoute.anWaypoint[i], &s_CurrentRoute.anWaypoint[i + 1], (n - i - 1) * sizeof(U16));
    s_CurrentRoute.anWaypoint[n - 1] = 0;
    U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n - 1);
}

void prvClearCursorWaypointIf(U16 n)
{
    U32 cwp = NONE32;
    if (prvU32(FCID("ICWP"), &cwp) && cwp == n) T_NAV_vUpdateCursorWaypoint(NONE32);
}

// Ends the navigation at the end of a route: a multi-leg route asks whether to save it
// (outside the shop demonstration), a go-to ends at once.
void prvFinishRoute(void)
{
    U32 state = 0;
    if (prvCount() > 2 && prvU32(FCID("CCST"), &state) && state != STATE_POINT_OF_SALE)
    {
        static const char* const* s_pSave = NAV_Save_Current_Route;
        T_MESSAGEBOX_vSetupConfMessageWithTitle(s_pSave[nCurrentLanguage()], T_NAV_vEndNavigationOnly,
                                                T_NAV_vSaveRouteAndEndNavigation, TRUE, 0);
    }
    else
        T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
}

// Leaves out destination entry i: the leg runs from the boat to the next entry.
// (A deleted waypoint has left the route already: the store took it out.)
void prvPassEntry(U32 i, U16 dest)
{
    if (i < prvCount() && s_CurrentRoute.anWaypoint[i] == dest) prvRemoveEntry(i);
    prvPubU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[i], D_WAYPOINT);
    T_NAV_vRecalculate();
    if (s_nRoutePointTarget != (S32)NAV_MAX_ROUTE_LEGS && s_nRoutePointTarget >= 0)
        s_ptRoutePoint[s_nRoutePointTarget++] = s_ptRecalculateOrigin;
}

void prvDeletePartialStart(void)
{
    if (s_s16RouteStartWPIndex >= 0) (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_s16RouteStartWPIndex);
    s_s16RouteStartWPIndex = -1;
}
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

const POINT* T_NAV_pGetRouteOutline(S32* pnUsed, S32* pnTarget)
{
    if (pnUsed) *pnUsed = s_nRoutePointUsed;
    if (pnTarget) *pnTarget = s_nRoutePointTarget;
    return s_ptRoutePoint;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 n = std::min<U32>(prvCount(), NAV_MAX_ROUTE_LEGS);
    U32 hit = 0;
    for (U32 i = 1; i < n && hit == 0; ++i)
        if (s_CurrentRoute.anWaypoint[i] == uCheckWptIndex) hit = i;
    if (hit == 0) return;
    prvRemoveEntry(hit);
    U32 nip = 0;
    if (!prvU32(FCID("INIP"), &nip) || nip == 0) return;
    // The leg stays on the same waypoints: entries after the removed one moved down; a
    // removed destination counts as skipped.
    if (hit < nip) --nip;
    if (nip >= prvCount())
    {
        T_NAV_vEndNavigationNow();
        return;
    }
    if (nip == 0) nip = 1;
    prvPublishLeg(nip);
    prvRebuildOutline(nip);
}

BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId)
{
    ROUTE* r = T_NAV_pGetRoute(u32RteId);
    if (!r || U_NAV_TWR_u32RouteCount(r) == 0) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(r) && i < NAV_MAX_ROUTE_LEGS; ++i)
        if (T_NAV_bWaypointUsedInRoute(r->anWaypoint[i], &s_CurrentRoute)) return TRUE;
    return FALSE;
}

BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT* ptOrigin)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    prvPubB(FCID("IAZR"), !prvBoolOr(FCID("SARS"), FALSE));
    U32 now = 0;
    s_CurrentRoute.u32DateTime = prvValidU32(FCID("IDTM"), &now) ? now : 0;

    U16 origin = T_NAV_nFindWaypointAtPosition(*ptOrigin, TRUE);
    if (origin == NONE16)
    {
        WAYPOINT wp{};
        wp.u8StatusByte = NAV_SLOT_TEMPORARY;
        wp.u16Depth = prvDepthCentimetres();
        wp.pt = *ptOrigin;
        prvName(wp.sName, 12, NAV_START);
        origin = T_NAV_nAddWaypoint(&wp, TRUE);
    }
    if (s_s16RouteStartWPIndex == -1)
    {
        s_RouteStartWaypoint = WAYPOINT{};
        s_RouteStartWaypoint.u8StatusByte = NAV_SLOT_TEMPORARY;
        s_RouteStartWaypoint.pt = *ptOrigin;
        s_RouteStartWaypoint.u16Depth = prvDepthCentimetres();
        s_RouteStartWaypoint.u8Icon = FLAG_ICON;
        prvName(s_RouteStartWaypoint.sName, 12, NAV_BEGIN);
        s_s16RouteStartWPIndex = origin == NONE16 ? -1 : (S16)origin;
    }
    if (origin == NONE16)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        return FALSE;
    }
    prvNote(NAV_Navigation_Started, nIndex);

    POINT originPt = *ptOrigin, dest{};
    (void)prvWaypoint(origin, &originPt);
    (void)prvWaypoint(nIndex, &dest);
    prvResetOutline();
    s_CurrentRoute.anWaypoint[0] = origin;
    s_CurrentRoute.anWaypoint[1] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, 2);
    prvAppendOutline(originPt);
    prvAppendOutline(dest);

    prvPubU32(FCID("INIP"), 1);
    prvPubB(FCID("IARO"), FALSE);
    prvPubB(FCID("IARA"), TRUE);
    prvPubU32(FCID("IOWP"), origin, D_WAYPOINT);
    s_ptOWT = originPt;
    s_u32TimeOWT = s_u32NavStartTime = s_CurrentRoute.u32DateTime;
    s_fDistTraveled = -1.0f;
    prvPubU32(FCID("IDWP"), nIndex, D_WAYPOINT);
    prvPubF(FCID("ITRK"), prvBearing(*ptOrigin, dest), D_HEADING);
    s_bCurrentRouteHasChanged = FALSE;
    if (!s_bTrackEnable) prvTrackHotItems(false);
    (void)U_MENU_bRegisterHotActionMenu(NAV_Cancel_Navigation, nullptr, MENU_CANCEL_NAV,
                                        T_NAV_vCancelNavigation, TRUE, M_BASIC, USED_BY_ALL,
                                        SPLIT_FULL_WINDOW);
    return TRUE;
}

BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex)
{
    POINT boat{};
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        return FALSE;
    }
    return T_NAV_bStartRouteWithWayptOrigin(nIndex, &boat);
}

BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (nIndex == NONE32 || !prvWaypoint(nIndex, nullptr)) return FALSE;
    const U32 n = prvCount();
    if (n == 0) return T_NAV_bStartCurrentRouteWithWaypt(nIndex);
    if (n == 2)
        prvHotActionInNavViews(NAV_Save_Current_Route, MENU_SAVE_CROUTE, T_NAV_vSaveCurrentRoute, TRUE);
    if (s_CurrentRoute.anWaypoint[n - 1] == nIndex)
    {
        prvNote(NAV_Already_In_Route, nIndex);
        return TRUE;
    }
    if (n >= NAV_MAX_ROUTE_LEGS)
    {
        T_NAV_vSetNavUIError(NAV_Route_Full);
        return FALSE;
    }
    s_CurrentRoute.anWaypoint[n] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n + 1);
    POINT p{};
    if (prvWaypoint(nIndex, &p)) prvAppendOutline(p);
    prvNote(NAV_Added_To_Route, nIndex);
    s_bCurrentRouteHasChanged = TRUE;
    return TRUE;
}

void T_NAV_vUpdateCurrentRoute(ROUTE* pRoute)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 n = prvCount();
    if (!pRoute || n != U_NAV_TWR_u32RouteCount(pRoute) + 1) return;
    const ROUTE old = s_CurrentRoute;
    for (U32 i = 1; i < n; ++i)
        (void)T_NAV_bClearTemporaryWaypoint(old.anWaypoint[i]);
    // Clearing may have taken entries out: the edited route's legs follow the start entry.
    s_CurrentRoute.u32DateTime = pRoute->u32DateTime;
    s_CurrentRoute.anWaypoint[0] = old.anWaypoint[0];
    for (U32 i = 1; i < n; ++i)
        s_CurrentRoute.anWaypoint[i] = pRoute->anWaypoint[i - 1];
    U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n);
}

void T_NAV_vDeleteRouteMenuInXPressMenu(ROUTE* pRoute)
{
    if (pRoute && T_NAV_bCompareRoutes1(&s_CurrentRoute, pRoute)) T_NAV_vEndNavigationNow();
}

void T_NAV_vGoToWaypoint(U32 nIndex)
{
    prvClick(T_NAV_bWaypointToCurrentRoute(nIndex));
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vGoToCursorWaypoint(void)
{
    T_NAV_vGoToWaypoint(prvU32Or(FCID("ICWP"), NONE32));
    prvClick(TRUE);
}

void T_NAV_vGoToLastWaypoint(void)
{
    T_NAV_vGoToWaypoint(prvU32Or(FCID("CLWC"), NONE32));
    prvClick(TRUE);
}

void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick)
{
    if (nCursorWaypoint == NONE32)
    {
        S32 lat = 0, lon = 0;
        if (!prvS32(FCID("ICLT"), &lat) || !prvS32(FCID("ICLN"), &lon))
        {
            if (bSignalKeyClick) prvClick(FALSE);
            return;
        }
        WAYPOINT wp{};
        wp.u8StatusByte = NAV_SLOT_TEMPORARY;
        wp.pt = POINT{lon, lat};
        const U16 n = T_NAV_nAddWaypoint(&wp, FALSE);
        if (n == NONE16)
        {
            T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
            if (bSignalKeyClick) prvClick(FALSE);
            return;
        }
        T_NAV_vUpdateCursorWaypoint(n);
        nCursorWaypoint = n;
    }
    const BOOLEAN ok = T_NAV_bWaypointToCurrentRoute(nCursorWaypoint);
    if (bSignalKeyClick) prvClick(ok);
}

void T_NAV_vGoToWaypointInMenu(void)
{
    const U32 n = prvU32Or(FCID("ICWP"), NONE32);
    if (n == NONE32 || !prvWaypoint(n, nullptr)) return;
    T_MENU_vRemoveMenus();
    T_NAV_vHandleGoTo_Waypoint(n, TRUE);
}

void T_NAV_vHandleGoTo_GoToCursorPosition(void)
{
    L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
    U_MENU_vClearMenus();
    const U32 n = prvU32Or(FCID("ICWP"), NONE32);
    T_NAV_vHandleGoTo_Waypoint(prvWaypoint(n, nullptr) ? n : NONE32, TRUE);
}

void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX* ptSelectedIndex)
{
    // Routes are travelled by the stored-route operations, which come later: a bad click.
    const bool bWaypoint = ptSelectedIndex && T_NAV_u32PointType(ptSelectedIndex) == TWR_POINT_TYPE_WPT;
    prvClick(bWaypoint && T_NAV_bWaypointToCurrentRoute(T_NAV_u16PointIndex(ptSelectedIndex)));
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vOnArrival(NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i >= 1 && i + 1 < prvCount())
    {
        prvPubU32(FCID("INIP"), i + 1);
        ++s_nRoutePointTarget;
        prvPubU32(FCID("IOWP"), s_CurrentRoute.anWaypoint[i], D_WAYPOINT);
        POINT boat{};
        if (prvBoat(&boat)) s_ptOWT = boat;
        s_u32TimeOWT = prvU32Or(FCID("IDTM"), 0);
        prvPubU32(FCID("IDWP"), s_CurrentRoute.anWaypoint[i + 1], D_WAYPOINT);
        POINT a{}, b{};
        if (prvWaypoint(s_CurrentRoute.anWaypoint[i], &a) &&
            prvWaypoint(s_CurrentRoute.anWaypoint[i + 1], &b))
            prvPubF(FCID("ITRK"), prvBearing(a, b), D_HEADING);
        if (pComplete) pComplete();
        prvPubB(FCID("IARO"), FALSE);
    }
    else
    {
        s_pEndNavigationComplete = pComplete;
        prvFinishRoute();
    }
    s_bRecalculate = FALSE;
    s_bStartedRouteInMiddle = FALSE;
}

void T_NAV_vSkipCurrentRouteWaypoint(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i < 1) return;
    if (prvCount() == i + 1)
    {
        s_pEndNavigationComplete = nullptr;
        prvFinishRoute();
        s_bRecalculate = FALSE;
        return;
    }
    const U16 dest = s_CurrentRoute.anWaypoint[i];
    if (T_NAV_bDeleteTemporaryWaypoint(dest)) prvClearCursorWaypointIf(dest);
    prvPassEntry(i, dest);
}

void T_NAV_vSkipNextWaypoint(void)
{
    if (prvU32Or(FCID("INIP"), 0) == 0)
    {
        prvClick(FALSE);
        return;
    }
    T_MENU_vRemoveMenus();
    T_NAV_vSkipCurrentRouteWaypoint();
    prvClick(TRUE);
}

void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx)
{
    (void)u16RteNdx; // turning round at the end travels the stored route, which comes later
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i < 1 || prvCount() == i + 1) return;
    prvPassEntry(i, s_CurrentRoute.anWaypoint[i]);
}

void T_NAV_vRecalculate(void)
{
    const U32 i = prvU32Or(FCID("INIP"), 0);
    POINT boat{}, dest{};
    if (i == 0 || !prvBoat(&boat)) return;
    s_ptRecalculateOrigin = boat;
    s_bRecalculate = TRUE;
    if (i < prvCount() && prvWaypoint(s_CurrentRoute.anWaypoint[i], &dest))
        prvPubF(FCID("ITRK"), prvBearing(boat, dest), D_HEADING);
}

void T_NAV_vResetXTE(void)
{
    T_MENU_vRemoveMenus();
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        T_NAV_vRecalculate();
        if (s_nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS && s_nRoutePointTarget >= 0 &&
            s_nRoutePointTarget <= s_nRoutePointUsed)
        {
            std::memmove(&s_ptRoutePoint[s_nRoutePointTarget + 1], &s_ptRoutePoint[s_nRoutePointTarget],
                         (size_t)(s_nRoutePointUsed - s_nRoutePointTarget) * sizeof(POINT));
            s_ptRoutePoint[s_nRoutePointTarget] = s_ptRecalculateOrigin;
            ++s_nRoutePointUsed;
            ++s_nRoutePointTarget;
        }
    }
    prvClick(TRUE);
}

void T_NAV_vEndNavigationNow(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    static const char* const* s_pSave = NAV_Save_Current_Route;
    T_MESSAGEBOX_vRemoveAllMatching(s_pSave[nCurrentLanguage()]);
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    prvPubU32(FCID("INIP"), 0);
    prvPubS32(FCID("CCRT"), -1);
    if (nip != 0)
    {
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
        if (s_u16MOBWaypoint == NONE16) prvHotRemoveFromNavViews(NAV_Save_Current_Route);
        if (s_bTrackEnable) prvTrackHotItems(true);
        // The store takes each deleted waypoint out of the route: walk a copy.
        const ROUTE route = s_CurrentRoute;
        for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(&route) && i < NAV_MAX_ROUTE_LEGS; ++i)
        {
            const U16 w = route.anWaypoint[i];
            if (w == s_u16MOBWaypoint || !T_NAV_bDeleteTemporaryWaypoint(w)) continue;
            prvClearCursorWaypointIf(w);
            if (prvU32Or(FCID("ITWP"), NONE32) == w) prvPubU32(FCID("ITWP"), NONE32, D_WAYPOINT);
            if (prvU32Or(FCID("IGWP"), NONE32) == w) prvPubU32(FCID("IGWP"), NONE32, D_WAYPOINT);
        }
        prvResetOutline();
    }
    if (s_pEndNavigationComplete)
    {
        NAV_ALARM_COMPLETE fn = s_pEndNavigationComplete;
        s_pEndNavigationComplete = nullptr;
        fn();
        s_s32MiddleWPIndex = -1;
        s_bShortenedRoute = FALSE;
        s_bInitialTravelBackwards = FALSE;
        prvDeletePartialStart();
    }
    prvClearRoute();
    s_bCurrentRouteIsInReverse = FALSE;
    s_bCurrentRouteHasChanged = FALSE;
    prvPubB(FCID("CCNC"), FALSE);
    if (s_s16UnifiedRouteSave >= 0)
    {
        if (s_bUnifiedTempRoute)
        {
            if (ROUTE* r = T_NAV_pGetRoute((U32)s_s16UnifiedRouteSave))
                for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(r) && i < NAV_MAX_ROUTE_LEGS; ++i)
                    (void)T_NAV_bDeleteTemporaryWaypoint(r->anWaypoint[i]);
            (void)T_NAV_bDeleteRoute((U32)s_s16UnifiedRouteSave, TRUE);
        }
        s_s16UnifiedRouteSave = -1;
    }
}

void T_NAV_vEndNavigationOnly(void)
{
    T_NAV_vEndNavigationNow();
    prvClick(TRUE);
}

void T_NAV_vSaveRouteAndEndNavigation(void)
{
    T_NAV_vSaveCurrentRoute();
    T_NAV_vEndNavigationNow();
    prvClick(TRUE);
}

void T_NAV_vCancelNavigation(void)
{
    if (prvU32Or(FCID("CMNU"), 0) != 2) T_MENU_vRemoveMenus();
    if (prvCount() <= 2)
    {
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
    }
    else
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        s_pEndNavigationComplete = nullptr;
        prvFinishRoute();
    }
    s_bRecalculate = FALSE;
    s_bShortenedRoute = FALSE;
    s_bInitialTravelBackwards = FALSE;
    s_s32MiddleWPIndex = -1;
    prvDeletePartialStart();
    prvClick(TRUE);
}

void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_pEndNavigationComplete = pComplete;
    if (bStopNavConfirm && prvCount() > 2)
        prvFinishRoute();
    else
    {
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
    }
}

void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_ALARM_COMPLETE pComplete, U16 u16SaveIndex,
                                      BOOLEAN bTempRoute)
{
    s_bUnifiedTempRoute = bTempRoute;
    s_s16UnifiedRouteSave = u16SaveIndex == NONE16 ? -1 : (S16)u16SaveIndex;
    T_NAV_vStopNavigating(bConfirm && s_bCurrentRouteHasChanged, pComplete);
}

void T_NAV_vSaveCurrentRoute(void)
{
    if (prvCount() == 0)
    {
        prvClick(TRUE);
        return;
    }
    L_MUTEX_Guard lock(RES_NAV_DATA);
    ROUTE r{};
    const U32 n = prvCount();
    for (U32 i = 1; i < n; ++i)
    {
        r.anWaypoint[i - 1] = s_CurrentRoute.anWaypoint[i];
        T_NAV_vMakeWaypointPermanent(s_CurrentRoute.anWaypoint[i]);
    }
    U_NAV_TWR_vSetRouteCount(&r, n - 1);
    if (s_s16UnifiedRouteSave < 0)
    {
        const char* name = T_NAV_GROUP_pGetDefaultRouteName();
        if (!name)
        {
            T_NAV_vSetNavUIError(NAV_Out_Of_Route_Memory);
            prvClick(FALSE);
            return;
        }
        U_WSTRING_vAscii2Unicode(r.sName, name, sizeof r.sName, FALSE);
        std::memcpy(s_CurrentRoute.sName, r.sName, sizeof r.sName);
    }
    else
    {
        std::memcpy(r.sName, s_CurrentRoute.sName, sizeof r.sName);
        r.u32DateTime = s_CurrentRoute.u32DateTime;
    }
    const U16 index = T_NAV_nAddRoute(&r);
    s_bUpdateHideStatus = TRUE;
    if (index == NONE16)
    {
        // The stored route a unified save would replace stays when the new one has no room.
        T_NAV_vSetNavUIError(NAV_Out_Of_Route_Memory);
        prvClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(),
                                    index < NAV_MAX_ROUTES ? U_NAV_TWR_u16RouteId(index) : NONE16);
    char name[24] = {};
    std::memcpy(name, r.sName, sizeof r.sName);
    T_NAV_vSetNavUINote(NAV_Route_Saved, name, TRUE);
    prvClick(TRUE);
    if (s_s16UnifiedRouteSave >= 0)
    {
        (void)T_NAV_bDeleteRoute((U32)s_s16UnifiedRouteSave, FALSE);
        s_s16UnifiedRouteSave = -1;
    }
}

// ==== man overboard ===========================================================================

void T_NAV_vStartMOBNavigation(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U32 now = 0;
    s_CurrentRoute.u32DateTime = prvValidU32(FCID("IDTM"), &now) ? now : 0;
    POINT p{};
    const bool bStored = prvWaypoint(s_u16MOBWaypoint, &p);
    prvResetOutline();
    s_CurrentRoute.anWaypoint[0] = s_u16MOBWaypoint;
    s_CurrentRoute.anWaypoint[1] = s_u16MOBWaypoint;
    U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, 2);
    prvAppendOutline(p);
    prvAppendOutline(p);
    prvPubU32(FCID("INIP"), 1);
    prvPubU32(FCID("IOWP"), s_u16MOBWaypoint, D_WAYPOINT);
    if (bStored) s_ptOWT = p;
    s_u32TimeOWT = s_u32NavStartTime = s_CurrentRoute.u32DateTime;
    s_fDistTraveled = -1.0f;
    prvPubU32(FCID("IDWP"), s_u16MOBWaypoint, D_WAYPOINT);
    prvPubF(FCID("ITRK"), 0.0, D_HEADING);
    if (!s_bTrackEnable) prvTrackHotItems(false);
    (void)U_MENU_bRegisterHotActionMenu(NAV_Cancel_MOB_Navigation, nullptr, MENU_CANCEL_NAV, T_NAV_vCancelMOB,
                                        TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
}

namespace
{
void prvPublishMOBPosition(const POINT& p)
{
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    prvPubF(FCID("MOBX"), deg.lat, D_POSITION_LAT);
    prvPubF(FCID("MOBY"), deg.lon, D_POSITION_LON);
}

// The target waypoint becomes the man-overboard point; a grid goes, else a good click.
void prvTargetMOB(U16 slot)
{
    prvPubU32(FCID("ITWP"), slot, D_WAYPOINT);
    prvHotActionInNavViews(NAV_Remove_Target, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget, FALSE);
    U32 grid = NONE32;
    if (prvU32(FCID("IGWP"), &grid) && grid != NONE32)
        prvPubU32(FCID("IGWP"), NONE32, D_WAYPOINT);
    else
        prvClick(TRUE);
}

// The man-overboard point at the boat, named "MOB" and the local month, day, hour and minute.
void prvMOBRequest(void)
{
    if (s_u16MOBWaypoint != NONE16) return;
    POINT boat{};
    if (!prvBoat(&boat)) return;
    L_MUTEX_LockWait(RES_NAV_DATA);
    s_pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();

    WAYPOINT wp{};
    wp.u8StatusByte = NAV_SLOT_MOB;
    wp.u8Icon = MOB_ICON;
    wp.pt = boat;
    wp.u16Depth = prvDepthCentimetres();
    prvName(wp.sName, sizeof wp.sName, NAV_MOB);
    U32 now = 0;
    if (prvValidU32(FCID("IDTM"), &now) && now != 0)
    {
        wp.u32DateTime = now;
        S32 tz = -300;
        (void)prvS32(FCID("SLTZ"), &tz);
        const time_t local = (time_t)now + tz * 60 + (prvBoolOr(FCID("SDST"), FALSE) ? 3600 : 0);
        struct tm t;
        gmtime_r(&local, &t);
        char stamp[48];
        if (U_WSTRING_bIsUnicodeLanguage())
        {
            snprintf(stamp, sizeof stamp, "%02d", t.tm_min);
            U_WSTRING_vAscii2UnicodeCat(wp.sName, stamp,
                                        sizeof wp.sName - U_WSTRING_u32w_strlen(wp.sName, FALSE) - 2);
        }
        else
        {
            snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
            const size_t used = strnlen(wp.sName, sizeof wp.sName);
            std::memcpy(wp.sName + used, stamp, std::min(strlen(stamp), sizeof wp.sName - 1 - used));
        }
    }
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    const U16 slot = T_NAV_u16WaypointAdd(&wp, FALSE, FALSE);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    prvPublishMOBPosition(boat);
    if (slot >= NAV_MAX_WAYPOINT_SLOTS)
    {
        // No room: no leg to a slot that does not exist.
        L_MUTEX_Unlock(RES_NAV_DATA);
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        prvClick(FALSE);
        return;
    }
    s_u16MOBWaypoint = slot;
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), slot);
    prvTargetMOB(slot);
    s_bUpdateHideStatus = TRUE;
    T_NAV_vStartMOBNavigation();
    L_MUTEX_Unlock(RES_NAV_DATA);
    T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    T_NAV_vSetNavUINote(NAV_MOB_Navigation_Started, nullptr, FALSE);
}
} // namespace

void T_NAV_vInitiateMOB(U16 u16MOBIndex)
{
    POINT p{};
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        s_pEndNavigationComplete = nullptr;
        T_NAV_vEndNavigationNow();
        prvRestartAutoZoom();
        s_u16MOBWaypoint = u16MOBIndex;
        prvTargetMOB(u16MOBIndex);
        if (prvWaypoint(u16MOBIndex, &p)) prvPublishMOBPosition(p);
        T_NAV_vStartMOBNavigation();
        const WAYPOINT* w = T_NAV_pGetWaypoint(u16MOBIndex);
        if (w && w->u32DateTime < s_u32TimeOWT)
        {
            s_u32TimeOWT = s_u32NavStartTime = w->u32DateTime;
            s_fDistTraveled = -1.0f;
        }
    }
    T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    T_NAV_vSetNavUINote(NAV_MOB_Navigation_Started, nullptr, FALSE);
}

void T_NAV_vRemoveTarget(void)
{
    prvPubU32(FCID("ITWP"), NONE32, D_WAYPOINT);
    prvHotRemoveFromNavViews(NAV_Remove_Target);
    prvClick(TRUE);
}

void T_NAV_vStopMOB(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    prvPubU32(FCID("ITWP"), NONE32, D_WAYPOINT);
    prvHotRemoveFromNavViews(NAV_Remove_Target);
    s_u16MOBWaypoint = NONE16;
}

void T_NAV_vCancelMOB(void)
{
    if (prvU32Or(FCID("INIP"), 0) != 0)
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    prvPubU32(FCID("INIP"), 0);
    T_NAV_vStopMOB();
    prvClick(TRUE);
}

BOOLEAN T_NAV_bIsMOBInProgress(void)
{
    return s_u16MOBWaypoint != NONE16;
}

U16 T_NAV_u16GetMOBWaypoint(void)
{
    return s_u16MOBWaypoint;
}

BOOLEAN T_NAV_bDoesMyViewShowMOBandWaypoint(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView != DIAGNOSTIC_SELF_TEST && eView != DIAGNOSTIC_ACCESSORY_CATALOG &&
           eView != ACCESSORY_01_VIEW_PRIORITY && eView != DIAGNOSTIC_GPS_CARTOGRAPHY;
}

// ==== current track and the boat simulator ====================================================

namespace
{
void prvEmptyTrack(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
    T_NAV_NVRAM_vEraseCurrentTrack();
}

S32 prvWrapX(S64 x)
{
    while (x > NV_HALF_WORLD_MM)
        x -= NV_WORLD_MM;
    while (x < -NV_HALF_WORLD_MM)
        x += NV_WORLD_MM;
    return (S32)x;
}

// The memory warning: fewer than 600 seconds of points left at the present interval.
void prvCheckTrackMemory(U32 u32Interval)
{
    const U32 left = NAV_TRACK_MAX_POINTS > s_CurrentTrack.sHeader.u16Count
                         ? NAV_TRACK_MAX_POINTS - s_CurrentTrack.sHeader.u16Count
                         : 0;
    if ((U64)u32Interval * left < 600)
    {
        if (!s_bTrackingMemoryWarning)
        {
            s_bTrackingMemoryWarning = TRUE;
            s_bTrackingMemoryWarningDisplayed = TRUE;
            s_u8TrackingMemoryWarningTime = 0;
        }
        else if (s_bTrackingMemoryWarningDisplayed && ++s_u8TrackingMemoryWarningTime > 10)
            s_bTrackingMemoryWarningDisplayed = FALSE;
    }
    else
        s_bTrackingMemoryWarning = FALSE;
}

// Appends the ring entries from index on to the current-track log (RES_NAV_DATA held).
void prvMirrorTrack(int first)
{
    const TRACK_HEADER& h = s_CurrentTrack.sHeader;
    const U16 newest = (U16)(((int)h.u16FirstDelta + (int)h.u16Count - 2) % (int)TRACK_RING);
    const U16 index = (U16)first;
    if (h.u16Count <= 1 || newest >= TRACK_RING || index >= TRACK_RING)
    {
        T_NAV_NVRAM_vAddCurrentTrackPoint(&s_CurrentTrack, index, NONE16, FALSE);
        return;
    }
    U16 i = index;
    for (U32 guard = 0; guard < TRACK_RING; ++guard)
    {
        const BOOLEAN gap = U_NAV_bTrackDeltaIsGapPoint(&s_CurrentTrack, i);
        T_NAV_NVRAM_vAddCurrentTrackPoint(&s_CurrentTrack, i, newest, gap);
        const U32 step = gap ? 3 : 1;
        if ((newest + TRACK_RING - i) % TRACK_RING < step) break;
        i = (U16)((i + step) % TRACK_RING);
    }
}

// One track point at the boat when far enough from the last one; stateAtStart is the CCST of
// the tick's start.
void prvTrackPoint(const POINT& boat, U32 stateAtStart)
{
    ++s_u32TrackTicks;
    S32 interval = 0;
    U32 fix = 0;
    if (!prvS32(FCID("SNTI"), &interval) || s_u32TrackTicks < (U32)std::max<S32>(interval, 0)) return;
    if (!prvValidU32(FCID("IPFI"), &fix) || fix == 0) return;
    prvCheckTrackMemory((U32)std::max<S32>(interval, 1));

    const POINT ref = s_CurrentTrack.sHeader.u16Count ? s_CurrentTrack.sHeader.ptLast : POINT{0, 0};
    const POINT d{prvWrapX((S64)ref.x - boat.x), ref.y - boat.y};
    F32 minDist = 5.0f;
    (void)prvF(FCID("SNTD"), &minDist);
    const S32 threshold =
        (S32)(lrint(dConvertFromInternal(minDist, D_DISTANCE, U_METRES) * U_NAV_u16ScalingMMPerKm(boat.y)) /
              1024);
    if (U_NAV_bDistanceLessThanOrEqual(d, threshold)) return;

    // Wait a little for the lock; a point not taken now is taken at the next tick.
    const ERC locked = L_MUTEX_LockTime(RES_NAV_DATA, 500);
    if (locked != 0 && locked != -23) return;
    const BOOLEAN gap = s_bAddPowerOnGapPoint;
    s_bAddPowerOnGapPoint = FALSE;
    const TRACK_HEADER& h = s_CurrentTrack.sHeader;
    const int index = ((int)h.u16FirstDelta + (int)h.u16Count - 1) % (int)TRACK_RING;
    if (s_bTrackEnable)
    {
        U_NAV_vAddTrackPoint(&s_CurrentTrack, boat, prvDepthCentimetres(), gap);
        U32 state = 0;
        if (stateAtStart != STATE_PLAYBACK && prvU32(FCID("CCST"), &state) && state == STATE_NORMAL_RUN)
            prvMirrorTrack(index);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    s_u32TrackTicks = 0;
}

void prvPublishSimPosition(void)
{
    const POINT p{prvWrapX((S64)lrint(s_BoatDescriptor.x)), (S32)lrint(s_BoatDescriptor.y)};
    prvPubS32(FCID("ILAT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ILON"), p.x, D_POSITION_LON_MM);
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    double lat = deg.lat, lon = deg.lon;
    WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, datum_eCurrentDatum());
    prvPubF(FCID("ILTD"), lat, D_POSITION_LAT);
    prvPubF(FCID("ILND"), lon, D_POSITION_LON);
}

// One step of the simulated boat (SINE steers it by the autopilot items).
void prvSimulationStep(void)
{
    BOOLEAN sine = prvBoolOr(FCID("SINE"), FALSE);
    F32 sog = 0, hdg = 0;
    U32 now = 0;
    if (!prvF(FCID("ISOG"), &sog) || !prvF(FCID("IHDG"), &hdg) || !prvU32(FCID("IDTM"), &now)) return;
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    BOAT_DESCRIPTOR& b = s_BoatDescriptor;
    if (sine)
    {
        if (!s_bSteeredMode) b.fTurnGain = 0.8f;
        s_bSteeredMode = TRUE;
        U32 pct = 0;
        const F32 speed =
            prvBoolOr(FCID("IPRP"), FALSE) && prvU32(FCID("IPPT"), &pct) ? pct * 0.1f * 1.34112f : 0.0f;
        b.fSpeedMetresPerSecond = b.fSpeedLimitMetresPerSecond = speed;
    }
    else
    {
        b.fSpeedMetresPerSecond = b.fSpeedLimitMetresPerSecond = 2.5f;
        if (s_bSteeredMode)
        {
            s_bSteeredMode = FALSE;
            b.fTurnGain = 0.2f;
            s_bSimulatingSquare = TRUE;
            s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList;
            s_ptAbsoluteAimPoint = s_ptSavedAimPoint;
        }
        POINT dest{};
        if (nip != 0 && prvWaypoint(prvU32Or(FCID("IDWP"), NONE32), &dest))
        {
            if (!s_bNavigationTookAim)
            {
                s_ptSavedAimPoint = s_ptAbsoluteAimPoint;
                s_u32SavedIndexInAimpointList = s_u32IndexInAimpointList;
            }
            s_ptAbsoluteAimPoint = dest;
            s_bSimulatingSquare = FALSE;
            s_bNavigationTookAim = TRUE;
        }
        else if (nip == 0 && s_bNavigationTookAim)
        {
            s_bNavigationTookAim = FALSE;
            s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList;
            s_ptAbsoluteAimPoint = s_ptSavedAimPoint;
            s_bSimulatingSquare = TRUE;
        }
    }
    const POINT here{(S32)lrint(b.x), (S32)lrint(b.y)};
    if (s_bSimulatingSquare && T_NAV_fDistanceBetweenPoints(&here, &s_ptAbsoluteAimPoint) < 15.0f)
    {
        s_u32IndexInAimpointList = (s_u32IndexInAimpointList + 1) % 4;
        const SIMULATION_STEP& st = s_BoatSimulatorAimPoints[s_u32IndexInAimpointList];
        b.fAccelerationMetresPerSecondPerSecond = st.fAcceleration;
        b.fSpeedLimitMetresPerSecond = st.fSpeedLimit;
        s_ptAbsoluteAimPoint =
            POINT{s_ptSimulationStartPoint.x + st.ptAimpoint.x, s_ptSimulationStartPoint.y + st.ptAimpoint.y};
        s_ptSavedAimPoint = s_ptAbsoluteAimPoint;
        s_u32SavedIndexInAimpointList = s_u32IndexInAimpointList;
    }
    // Steer for the aim point: the error is the bearing to it less the heading.
    if (b.fSpeedMetresPerSecond == 0.0f)
        b.fRudderAngle = 0.0f;
    else
    {
        double e = prvBearing(here, s_ptAbsoluteAimPoint) - b.fHeadingDegrees;
        e = std::fmod(e + 540.0, 360.0) - 180.0;
        b.fRudderAngle = std::clamp((F32)(e / (b.fSpeedMetresPerSecond * b.fTurnGain)), -20.0f, 20.0f);
    }
    if (nip != 0 && L_CLOCK_qwGetTimeInTicks() % 20000 < 4000)
    {
        s_u32RudderAdjustmentIndex = (s_u32RudderAdjustmentIndex + 1) % 8;
        b.fRudderAngle += (F32)s_as32RudderAdjustment[s_u32RudderAdjustmentIndex];
    }
    const double dt = L_TIMER_GetElapsed(&s_TimeStamp) * 0.001;
    const double d = b.fSpeedMetresPerSecond * dt * U_NAV_u16ScalingMMPerKm((S32)lrint(b.y)) / 1024.0;
    const double rad = b.fHeadingDegrees * M_PI / 180.0;
    b.x += d * std::sin(rad);
    b.y += d * std::cos(rad);
    b.fHeadingDegrees = (F32)std::fmod(
        b.fHeadingDegrees + 360.0 + b.fSpeedMetresPerSecond * b.fTurnGain * b.fRudderAngle, 360.0);
    b.fSpeedMetresPerSecond += (F32)(dt * b.fAccelerationMetresPerSecondPerSecond);
    if (b.fAccelerationMetresPerSecondPerSecond > 0)
        b.fSpeedMetresPerSecond = std::min(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);
    else
        b.fSpeedMetresPerSecond = std::max(b.fSpeedMetresPerSecond, b.fSpeedLimitMetresPerSecond);

    prvPubF(FCID("ISOG"), b.fSpeedMetresPerSecond, D_SPEED);
    prvPubF(FCID("IHDG"), b.fHeadingDegrees, D_HEADING);
    if (sine) prvPubS32(FCID("IPMH"), (S32)(b.fHeadingDegrees * 10));
    prvPublishSimPosition();
    const POINT p{prvWrapX((S64)lrint(b.x)), (S32)lrint(b.y)};
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), (F32)dMagneticVariation(0.0, deg.lat, deg.lon, now),
                                            P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    prvPubU32(FCID("IDTM"), now + 1, D_DATETIME);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
} // namespace

void T_NAV_vClearCurrentTrack(void)
{
    prvEmptyTrack();
    prvClick(TRUE);
}

void T_NAV_vSaveCurrentTrack(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U32 now = 0;
    U16 n = NONE16;
    if (prvValidU32(FCID("IDTM"), &now))
    {
        // Named by its local date and time as the user reads them, cut to the name field.
        char sTime[32], sDate[32], name[72];
        T_INFO_vFormatTimeAscii((time_t)now, FALSE, TRUE, sTime, sDate, nullptr, FALSE);
        snprintf(name, sizeof name, "%s %s", sDate, sTime);
        name[sizeof(TRACK_HEADER::sName) - 1] = 0;
        n = T_NAV_nAddTrack(&s_CurrentTrack, now, name, FALSE);
    }
    else
        n = T_NAV_nAddTrack(&s_CurrentTrack, 0, nullptr, FALSE);
    if (n == NONE16)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Track_Memory);
        prvClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(),
                                    U_NAV_TWR_u16TrackId(n, T_NAV_GROUP_DATA_u16Getu7UnitID()));
    prvEmptyTrack();
    char name[24] = {};
    if (const TRACK_HEADER* h = T_NAV_pGetTrackHeader(n)) std::memcpy(name, h->sName, sizeof h->sName);
    T_NAV_vSetNavUINote(NAV_Track_Saved, name, TRUE);
    prvClick(TRUE);
}

void T_NAV_vStopTrack(void)
{
    prvEmptyTrack();
    prvClick(TRUE);
    prvCurrentTrackList(false);
    prvTrackHotItems(false);
    T_NAV_vSetNavUINote(NAV_Track_Cleared, nullptr, FALSE);
    s_bTrackEnable = FALSE;
    prvPubB(FCID("CTRE"), FALSE);
    prvClick(TRUE);
}

void T_NAV_vStartTrack(void)
{
    prvCurrentTrackList(true);
    prvTrackHotItems(true);
    s_bTrackEnable = TRUE;
    prvPubB(FCID("CTRE"), TRUE);
    prvClick(TRUE);
}

void T_NAV_vSetBoatSimulationStartPosition(void)
{
    S32 lat = 0, lon = 0;
    if (prvBoolOr(FCID("ICAC"), FALSE) && prvS32(FCID("ICLT"), &lat) && prvS32(FCID("ICLN"), &lon))
    {
        prvPubS32(FCID("SNLT"), lat, D_POSITION_LAT_MM);
        prvPubS32(FCID("SNLN"), lon, D_POSITION_LON_MM);
        if (prvSimulationState(prvU32Or(FCID("CCST"), 0))) T_NAV_vInitSimulation();
        prvClick(TRUE);
        return;
    }
    T_NAV_vSetNavUINote(NAV_Set_Simulation_Position_Help, nullptr, FALSE);
    prvClick(FALSE);
}

TRACK* T_NAV_pGetCurrentTrackPtr(void)
{
    return &s_CurrentTrack;
}

BOOLEAN T_NAV_bTrackMemoryWarningShown(void)
{
    return s_bTrackingMemoryWarningDisplayed;
}

void T_NAV_vInitSimulation(void)
{
    U32 now = 0;
    (void)prvU32(FCID("IDTM"), &now);
    S32 lat = 0, lon = 0;
    POINT start{};
    if (prvS32(FCID("SNLN"), &lon) && prvS32(FCID("SNLT"), &lat))
        start = POINT{lon, lat};
    else
    {
        const POSITION p{34.325, -83.958333};
        (void)nv_DegrToMeter(&p, &start);
    }
    s_ptSimulationStartPoint = start;
    s_BoatDescriptor = BOAT_DESCRIPTOR{90.0, 0.0f, 2.5f, 0.2f, 0.0f, 0.1f, (double)start.x, (double)start.y};
    s_ptAbsoluteAimPoint = s_ptSavedAimPoint = POINT{start.x, start.y + 1000};
    s_u32IndexInAimpointList = s_u32SavedIndexInAimpointList = 0;
    s_bSimulatingSquare = TRUE;
    s_bSteeredMode = FALSE;
    s_bNavigationTookAim = FALSE;
    (void)L_TIMER_GetElapsed(&s_TimeStamp);

    prvPubU32(FCID("IPFI"), 2);
    static const U32 s_aSatellites[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                                         0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
    for (int i = 0; i < 9; ++i)
        prvPubU32(FOURCHARID('I', 'S', 'A', (char)('1' + i)), s_aSatellites[i]);
    prvPubU32(FCID("IGSM"), 3);
    prvPubF(FCID("IHDP"), 1.0, D_FLOAT);
    prvPubF(FCID("IEPE"), 5.3, D_DISTANCE);
    prvPubF(FCID("IALT"), 330.0, D_DEPTH);
    prvPubS32(FCID("ILAT"), start.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ILON"), start.x, D_POSITION_LON_MM);
    prvPubU32(FCID("CGPS"), 7);
    POSITION deg{};
    (void)nv_MeterToDegr(&start, &deg);
    double dlat = deg.lat, dlon = deg.lon;
    if (H_DATABASE_bFetch(FCID("SDTM"), nullptr, nullptr, nullptr))
        WGS84_2_Datum(deg.lat, deg.lon, &dlat, &dlon, datum_eCurrentDatum());
    prvPubF(FCID("ILTD"), dlat, D_POSITION_LAT);
    prvPubF(FCID("ILND"), dlon, D_POSITION_LON);
    prvPubS32(FCID("ICLT"), start.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), start.x, D_POSITION_LON_MM);
    prvPubF(FCID("ICTD"), dlat, D_POSITION_LAT);
    prvPubF(FCID("ICND"), dlon, D_POSITION_LON);
    prvPubF(FCID("IHDG"), 0.0, D_HEADING);
    prvPubF(FCID("ISOG"), 0.0, D_SPEED);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), (F32)dMagneticVariation(0.0, deg.lat, deg.lon, now),
                                            P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    prvPubU32(FCID("IDTM"), 1213461000u, D_DATETIME);
}

// ==== the one-second tick =====================================================================

namespace
{
struct NAV_FLAGS
{
    BOOLEAN bOffCourse = FALSE, bDrift = FALSE, bPassing = FALSE, bArrival = FALSE;
};

S32 prvTimeToGo(double dist, double speed)
{
    if (speed <= 0.0) return -1;
    const double t = dist / speed;
    if (!(t <= MAX_TIME_TO_GO)) return -1;
    return (S32)lrint(t);
}

double prvMod360(double a)
{
    return std::fmod(a + 360.0, 360.0);
}

bool prvDrift(const POINT& boat)
{
    F32 limit = 0.0f;
    S32 lat = 0, lon = 0;
    if (!prvF(FCID("CNDA"), &limit) || limit <= 0.0f || !prvS32(FCID("IDLT"), &lat) ||
        !prvS32(FCID("IDLN"), &lon))
        return false;
    double d = 0.0;
    prvBearingDistance(boat, POINT{lon, lat}, nullptr, &d);
    return d > limit;
}

void prvNavigationValues(const POINT& boat, NAV_FLAGS* f)
{
    U32 nip = 0, dwp = 0, now = 0;
    F32 snao = 0, snaa = 0, trk = 0, sog = 0, hdg = 0;
    BOOLEAN sncm = FALSE, ccnc = FALSE;
    if (!prvU32(FCID("INIP"), &nip) || nip == 0 || !prvF(FCID("SNAO"), &snao) || !prvF(FCID("SNAA"), &snaa) ||
        !prvU32(FCID("IDWP"), &dwp) || !prvF(FCID("ITRK"), &trk) || !prvValidF(FCID("ISOG"), &sog) ||
        !prvValidF(FCID("IHDG"), &hdg) || !prvB(FCID("SNCM"), &sncm) || !prvB(FCID("CCNC"), &ccnc))
        return;
    // The route may change under a menu action meanwhile.
    L_MUTEX_Guard lock(RES_NAV_DATA);
    POINT dest{};
    if (!prvWaypoint(dwp, &dest)) return;
    // The course over ground is IHDG: IHDC is a compass heading and may have expired.
    const double cog = hdg;
    double brg = 0.0, dtg = 0.0;
    prvBearingDistance(boat, dest, &brg, &dtg);
    prvPubF(FCID("IBRG"), brg, D_HEADING);
    prvPubF(FCID("IDTG"), dtg, D_DISTANCE);
    const double k = prvMod360(trk - brg);
    const double xte = dtg * std::sin(k * M_PI / 180.0);
    prvPubF(FCID("IXTE"), xte, D_DISTANCE);
    const double vtd = sog * std::cos(prvMod360(cog - brg) * M_PI / 180.0);
    prvPubF(FCID("IDCV"), vtd, D_SPEED);
    const S32 ttg = prvTimeToGo(dtg, vtd);
    prvPubS32(FCID("ITTG"), ttg, D_TIME);

    BOOLEAN a = snaa > dtg;
    BOOLEAN p = k >= 90.0 && k <= 270.0;
    const U32 n = prvCount();
    const bool bContinuousLast = sncm && nip + 1 == n;
    if (bContinuousLast)
    {
        ccnc = ccnc || a || p;
        a = p = FALSE;
    }
    else
    {
        prvPubB(FCID("IACE"), a);
        prvPubB(FCID("IPPD"), p);
    }
    prvPubB(FCID("CCNC"), ccnc);

    double dtf = dtg;
    for (U32 i = nip; i + 1 < n && i + 1 < NAV_MAX_ROUTE_LEGS; ++i)
    {
        POINT a1{}, b1{};
        if (!prvWaypoint(s_CurrentRoute.anWaypoint[i], &a1)) continue;
        if (prvWaypoint(s_CurrentRoute.anWaypoint[i + 1], &b1)) dtf += T_NAV_fDistanceBetweenPoints(&a1, &b1);
    }
    prvPubF(FCID("IDTF"), dtf, D_DISTANCE);
    const S32 ttf = prvTimeToGo(dtf, vtd);
    prvPubS32(FCID("ITTF"), ttf, D_TIME);

    POINT origin{};
    if (nip >= 1 && nip - 1 < n && prvWaypoint(s_CurrentRoute.anWaypoint[nip - 1], &origin))
        prvPubF(FCID("ICMG"), prvBearing(origin, boat), D_HEADING);
    const bool bMOB = s_u16MOBWaypoint != NONE16;
    prvPubF(FCID("IVMG"), bMOB ? 0.0 : sog * std::cos(prvMod360(cog - trk) * M_PI / 180.0), D_SPEED);

    double progress = 0.0;
    if (nip < n && prvWaypoint(s_CurrentRoute.anWaypoint[nip], nullptr))
    {
        double toBoat = 0.0;
        prvBearingDistance(s_ptOWT, boat, nullptr, &toBoat);
        const double angle = (prvBearing(s_ptOWT, dest) - prvBearing(s_ptOWT, boat)) * M_PI / 180.0;
        progress = std::cos(angle) * toBoat;
    }
    (void)prvU32(FCID("IDTM"), &now);
    if (s_u32NavStartTime == 0) s_u32NavStartTime = now;
    prvPubS32(FCID("IETM"), (S32)(now - s_u32NavStartTime));
    const S32 e = (S32)(now - s_u32TimeOWT);
    if (e > 5 && progress > 5)
        prvPubF(FCID("ISMG"), progress / e, D_SPEED);
    else
        H_DATABASE_vDeleteEntry(FCID("ISMG"));
    prvPubU32(FCID("IETA"), ttg == -1 ? 0xFFFFFFFFu : now + (U32)ttg, D_DATETIME);
    prvPubU32(FCID("IETF"), ttf == -1 ? 0xFFFFFFFFu : now + (U32)ttf, D_DATETIME);

    if (bMOB)
    {
        prvPubS32(FCID("MOBT"), e <= MAX_TIME_TO_GO ? e : -1, D_LONG_TIME);
        return;
    }
    f->bArrival = a;
    f->bPassing = p;
    if (snao == 0.0f)
        f->bOffCourse = FALSE;
    else if (xte < -snao || xte > snao)
        f->bOffCourse = TRUE;
    else if (bContinuousLast && k >= 90.0 && k <= 270.0 && snao < dtg)
        f->bOffCourse = TRUE;
    else
    {
        POINT start{};
        U32 owp = NONE32;
        if (prvU32(FCID("IOWP"), &owp) && prvWaypoint(owp, &start))
        {
            const double v = prvMod360(trk - prvBearing(boat, start));
            if (v < 90.0 || v > 270.0)
            {
                double dStart = 0.0;
                prvBearingDistance(boat, start, nullptr, &dStart);
                f->bOffCourse = dStart > snao;
            }
        }
    }
}

void prvAisTargets(void)
{
    if (!prvBoolOr(FCID("SAIS"), FALSE)) return;
    struct REMOVED
    {
        ULONG mmsi;
        S32 index;
    };
    REMOVED removed[AIS_MAX_TARGETS];
    U32 nRemoved = 0;
    {
        L_MUTEX_Guard lock(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p);)
        {
            ULONG mmsi = 0;
            // A target that goes silent takes its raised alarm with it.
            const bool bRaised = p->bAisAlarmActive && !p->bAisAlarmCleared;
            if (T_NMEA_bAisCheckTimeout(p, (UINT)i, &mmsi))
            {
                if (bRaised) (void)U_ALARM_bClear(AIS_CPA_ALARM);
                if (nRemoved < AIS_MAX_TARGETS) removed[nRemoved++] = REMOVED{mmsi, i};
                continue;
            }
            T_NAV_vUpdateAisAlarm(T_NMEA_bAisHasAlarm(p), p);
            ++i;
        }
    }
    // The target list takes its own lock: told after the pool's is released.
    for (U32 i = 0; i < nRemoved; ++i)
        T_NAV_vDeleteTargetListIndex(removed[i].mmsi, removed[i].index);
}

void prvTick(void)
{
    U32 now = 0;
    (void)prvU32(FCID("IDTM"), &now);
    if (s_u32ZoomKeyDownTime != 0 && L_CLOCK_qwGetTimeInTicks() - s_u32ZoomKeyDownTime > 1799)
    {
        prvPubB(FCID("KZHD"), TRUE);
        s_u32ZoomKeyDownTime = 0;
    }
    // Only the validity counts: a boat on the equator or the zero meridian navigates too.
    POINT boat{};
    if (!prvBoat(&boat)) return;
    const U32 state = prvU32Or(FCID("CCST"), 0);
    if (prvSimulationState(state))
    {
        prvSimulationStep();
        (void)prvBoat(&boat);
    }
    prvTrackPoint(boat, state);

    if (prvU32Or(FCID("INIP"), 0) != 0)
    {
        if (s_fDistTraveled < 0.0f)
            s_fDistTraveled = 0.0f;
        else
        {
            s_fDistTraveled += T_NAV_fDistanceBetweenPoints(&s_ptLastBoat, &boat);
            prvPubF(FCID("IDST"), s_fDistTraveled, D_DISTANCE);
        }
        s_ptLastBoat = boat;
    }
    else
        s_fDistTraveled = -1.0f;

    NAV_FLAGS f;
    f.bDrift = prvDrift(boat);
    prvNavigationValues(boat, &f);
    T_NAV_vUpdateAlarms(f.bOffCourse, f.bDrift, f.bPassing, f.bArrival, T_NAV_vOnArrival);
    prvAisTargets();
    S32 clat = 0, clon = 0;
    if (prvBoolOr(FCID("ICAC"), FALSE) && prvS32(FCID("ICLT"), &clat) && prvS32(FCID("ICLN"), &clon))
    {
        double brg = 0.0, d = 0.0;
        prvBearingDistance(boat, POINT{clon, clat}, &brg, &d);
        prvPubF(FCID("ICBH"), brg, D_HEADING);
        prvPubF(FCID("ICBD"), d, D_DISTANCE);
    }
}
} // namespace

// ==== GPS detection and store changes =========================================================

namespace
{
struct INFO_ITEM
{
    FOURCHARID fcid;
    FOURCHARID alias; // D_FCID item naming the live value
    DB_TEXT_TABLE pLabel;
};
} // namespace

void T_NAV_vHandleGPSDetected(void)
{
    s_b_GPSDetected = TRUE;
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterExpressMenu(v.view, v.split);
    if (s_bTrackEnable) prvTrackHotItems(true);
    if (!s_bTabsRegistered)
    {
        (void)U_MENU_bRegisterTab(NAV_Tab, NAV_TAB_PRIORITY, nullptr, M_BASIC);
        (void)U_MENU_bRegisterTab(NAV_Chart_Tab, CHART_TAB_PRIORITY, nullptr, M_BASIC);
        prvRegisterSettingsMenus();
        s_bTabsRegistered = TRUE;
    }
    // The data-box values that exist before the first leg.
    prvPubS32(FCID("ITAW"), 0, D_TIME);
    prvPubF(FCID("IXTE"), 0.0, D_DISTANCE);
    prvPubF(FCID("IBRG"), 0.0, D_HEADING);
    prvPubF(FCID("IVMG"), 0.0, D_SPEED);
    prvPubS32(FCID("ITTG"), -1, D_TIME);
    const INFO_ITEM aAliases[] = {
        {FCID("BHDG"), FCID("IHDG"), nullptr}, {FCID("BTAW"), FCID("ITAW"), nullptr},
        {FCID("QTTG"), FCID("ITTG"), nullptr}, {FCID("QBRG"), FCID("IBRG"), nullptr},
        {FCID("QXTE"), FCID("IXTE"), nullptr}, {FCID("QDTG"), FCID("IDTG"), nullptr},
        {FCID("BSOG"), FCID("ISOG"), nullptr}, {FCID("QVMG"), FCID("IVMG"), nullptr}};
    for (const INFO_ITEM& a : aAliases)
        prvPubU32(a.fcid, a.alias, D_FCID);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    if (!s_bNavKeysRegistered)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_EXCLUSIVE);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_EXCLUSIVE);
        s_bNavKeysRegistered = TRUE;
    }
    if (!s_pUpdateTimer) s_pUpdateTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_NAV);
}

void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove)
{
    if (bRemove)
    {
        (void)U_MENU_bUnregisterMainMenuItem(NAV_Off_Course_Alarm, Alarms);
        (void)U_MENU_bUnregisterMainMenuItem(NAV_Arrival_Alarm, Alarms);
        return;
    }
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Off_Course_Alarm, Alarms, MENU_OFF_COURSE_ALARM, FCID("SNAO"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Arrival_Alarm, Alarms, MENU_ARRIVAL_ALARM, FCID("SNAA"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_ADVANCED);
}

BOOLEAN T_NAV_bGPSDetected(void)
{
    return s_b_GPSDetected;
}

void T_NAV_vActivateUpdateHideStatus(void)
{
    s_bUpdateHideStatus = TRUE;
}

void T_NAV_vHandleNewData(MESSAGE_NEW_DATA* pMsg)
{
    if (!pMsg) return;
    const FOURCHARID id = pMsg->FourCharId;
    if (id == FCID("SNHL"))
        s_bHeadingLine = pMsg->dbValue.u32Value != 0;
    else if (id == FCID("SLNG"))
        s_u32CurrentLanguage = pMsg->dbValue.u32Value;
    else if (id == FCID("CNDA"))
    {
        POINT boat{};
        if (prvBoat(&boat))
        {
            prvPubS32(FCID("IDLT"), boat.y, D_POSITION_LAT_MM);
            prvPubS32(FCID("IDLN"), boat.x, D_POSITION_LON_MM);
        }
        else
            T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
    }
    else if (id == FCID("CMNU"))
        H_KEYBOARD_vSetCursorKeyMode(pMsg->dbValue.u32Value != 0 ? 1 : 3);
    else if (id == FCID("CVEW") || id == FCID("CVAS"))
    {
        // Another view or pane: the cursor goes (the chart-view keys come with the cursor).
        prvPubB(FCID("ICAC"), FALSE);
        T_NAV_vUpdateCursorWaypoint(NONE32);
        if (id == FCID("CVEW"))
        {
            for (FOURCHARID z : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")})
                prvPubS32(z, 0);
            for (FOURCHARID z : {FCID("KSMC"), FCID("KSLC"), FCID("OLPC"), FCID("OMPC")})
                prvPubF(z, 0.0);
            prvPubF(FCID("OMLC"), -380.0);
            prvPubF(FCID("OLLC"), -380.0);
            prvPubS32(FCID("OMCC"), 0);
            prvPubS32(FCID("OLCC"), 0);
        }
    }
}

// ==== data-wide actions and the busy notice ===================================================

namespace
{
void prvResetNameCounters(void)
{
    prvPubS32(FCID("SGID"), 1);
    prvPubS32(FCID("SWCN"), 1);
    prvPubS32(FCID("SRCN"), 1);
    prvPubS32(FCID("SWID"), 0);
}

const char* prvCurrent(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}

// Asks the card task for an export; without one the user is told and nothing is claimed.
void prvExport(CMD_ID cmd)
{
    T_MESSAGEBOX_vRemoveAllMatching(prvCurrent(NAV_Export_Confirm));
    struct EXPORT_REQUEST
    {
        GENERIC_MESSAGE Header;
    };
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<EXPORT_REQUEST>(FCID("TMMC"), cmd, &box);
    if (!m || !U_TASKMBOX_bPost(m, box))
    {
        T_NAV_vSetNavUINote(NAV_Export_Unavailable, nullptr, FALSE);
        prvClick(FALSE);
        return;
    }
    prvClick(TRUE);
}

void prvDrawNotice(BITMAP* pBitmap, DB_TEXT_TABLE t)
{
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, prvCurrent(t), font, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
}
} // namespace

void T_NAV_vExportAllNavData(void)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(prvCurrent(NAV_Export_Confirm), nullptr,
                                            T_NAV_vDoExportAllNavData, TRUE, 0);
    prvClick(TRUE);
}

void T_NAV_vDoExportAllNavData(void)
{
    prvExport(CMD_ID_EXPORT_NAV_DATA);
}

void T_NAV_vExportSelectNavData(void)
{
    prvExport(CMD_ID_EXPORT_SELECTED_NAV_DATA);
}

void T_NAV_vDeleteAllNavData(void)
{
    if (prvU32Or(FCID("INIP"), 0) != 0)
    {
        T_NAV_vSetNavUINote(NAV_Delete_All_Refused, nullptr, FALSE);
        prvClick(FALSE);
        return;
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(prvCurrent(NAV_Delete_All_Confirm), nullptr,
                                            T_NAV_vDoDeleteAllNavData, TRUE, 0);
    prvClick(TRUE);
}

void T_NAV_vDoDeleteAllNavData(void)
{
    T_NAV_vStartBusy();
    T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
    // The names start again only once the items that held them are gone.
    prvResetNameCounters();
    T_NAV_vStopBusy();
    prvClick(TRUE);
}

void T_NAV_vWipeNav(void)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(
        prvCurrent(NAV_Format_Confirm), nullptr, []() { (void)T_NAV_bWipeFlash(); }, TRUE, 0);
    prvClick(TRUE);
}

BOOLEAN T_NAV_bWipeFlash(void)
{
    prvClick(TRUE);
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyFormatNoticeDisplay, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    L_CLOCK_Sleep(1000);
    (void)L_TASK_Terminate(KBDTASK);
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    static const FOURCHARID s_aNoKill[] = {FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(s_aNoKill);
    lm_exit(__FILE__, __LINE__, 5);
}

void T_NAV_vStartBusy(void)
{
    s_bProcessingData = TRUE;
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    L_CLOCK_Sleep(1000);
}

void T_NAV_vStopBusy(void)
{
    s_bProcessingData = FALSE;
    (void)U_VIEW_bUnRegisterLayer(NOTE_LAYER);
}

BOOLEAN T_NAV_bIsBusyNotice(void)
{
    return s_bProcessingData;
}

void T_NAV_vSetBusyNotice(BOOLEAN notice)
{
    s_bProcessingData = notice;
}

void T_NAV_vRefreshBusy(void) {}

void T_NAV_vBusyNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow)
{
    (void)pWindow;
    prvDrawNotice(pBitmap, NAV_Processing);
}

void T_NAV_vBusyFormatNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow)
{
    (void)pWindow;
    prvDrawNotice(pBitmap, NAV_Formatting);
}

// ==== the task ================================================================================

namespace
{
void prvHandleMail(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NAV))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            T_NAV_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_RESET_POS:
            T_NAV_vSetDefaultSettings(TRUE);
            if (prvSimulationState(prvU32Or(FCID("CCST"), 0)))
            {
                {
                    L_MUTEX_Guard lock(RES_NAV_DATA);
                    U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
                    T_NAV_vInitTracksWaypointsRoutes();
                }
                T_NAV_vInitSimulation();
            }
            break;
        case CMD_ID_RUN_SYSTEM:
            if (prvSimulationState(prvU32Or(FCID("CCST"), 0))) T_NAV_vInitSimulation();
            {
                L_MUTEX_Guard lock(RES_NAV_DATA);
                T_NAV_NVRAM_vScanCurrentTrack(&s_CurrentTrack);
                T_NAV_TWR_vInitialScan();
            }
            if (!s_pUpdateHideStatusTimer) s_pUpdateHideStatusTimer = L_TIMER_Allocate();
            (void)L_TIMER_Start(s_pUpdateHideStatusTimer, 500, 5000, SEMA_TIMER_WAYPOINT_TIMER);
            (void)U_MENU_bRegisterInfoMenu(NAV_GoTo_Menu);
            (void)U_MENU_bRegisterInfoActionMenu(NAV_GoTo_Position, NAV_GoTo_Menu, MENU_GO_TO_WAYPOINT,
                                                 T_NAV_vGoToWaypointInMenu, FALSE, M_BASIC);
            (void)U_MENU_bRegisterInfoActionMenu(NAV_Cancel_Navigation, NAV_GoTo_Menu, MENU_GOTO_CANCEL_NAV,
                                                 T_NAV_vCancelNavigation, TRUE, M_BASIC);
            (void)U_MENU_bRegisterInfoActionMenu(NAV_Skip_Next_Waypoint, NAV_GoTo_Menu,
                                                 MENU_GOTO_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint, FALSE,
                                                 M_BASIC);
            (void)U_MENU_bRegisterInfoActionMenu(NAV_Reset_XTE, NAV_GoTo_Menu, MENU_GOTO_RESET_XTE,
                                                 T_NAV_vResetXTE, FALSE, M_BASIC);
            (void)U_MENU_bRegisterMainActionMenu(NAV_Format_Nav_Directories, Setup, MENU_WIPE_NAV_ALL,
                                                 T_NAV_vWipeNav, FALSE, M_ADVANCED);
            break;
        case CMD_ID_NAV_WIPE_FLASH:
            (void)T_NAV_bWipeFlash();
            break;
        default:
            break; // the shutdown and key commands come with the waypoint manager and the keys
        }
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

const SEMA* T_NAV_pWaitList(void)
{
    return s_aWaitList;
}

void T_NAV_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    s_clkAutoZoom = L_TIMER_Allocate();
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the Nav Task Mailbox");
    s_bUpdateHideStatus = TRUE;
    s_u32NavStartTime = 0;
    s_fDistTraveled = -1.0f;
    s_pUpdateHideStatusTimer = L_TIMER_Allocate();
    if (!s_pUpdateHideStatusTimer) ERROR_FATAL("Could allocate waypoint management hide status timer");
    s_u32CurrentLanguage = prvU32Or(FCID("SLNG"), 0);
    T_NAV_vSetDefaultSettings(FALSE);
    T_NAV_ALARM_vInit();
    for (FOURCHARID id : {FCID("CVEW"), FCID("CNDA"), FCID("CVAS"), FCID("SCCP"), FCID("IPEN"), FCID("IPPB"),
                          FCID("SPCO"), FCID("SNHL"), FCID("CSLR"), FCID("SCB1"), FCID("SCSL")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_NAV, TRUE, FALSE, FALSE);
    for (FOURCHARID id :
         {FCID("SLNG"), FCID("CLWC"), FCID("CLRT"), FCID("CCRT"), FCID("IRT0"), FCID("IRT1"), FCID("IRT2"),
          FCID("IRT3"), FCID("IRT4"), FCID("CSD0"), FCID("CSD1"), FCID("CMNU"), FCID("CSL0"), FCID("CSL1")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_NAV, TRUE, FALSE, TRUE);
    prvPubB(FCID("CCNC"), FALSE);
    prvPubB(FCID("SCTV"), TRUE);
    prvPubB(FCID("IARO"), FALSE);
    prvPubB(FCID("IARA"), TRUE);
    prvPubB(FCID("IAZR"), TRUE);
    prvPubB(FCID("KZHD"), FALSE);
    prvPubS32(FCID("CCRT"), -1);
    prvPubS32(FCID("CSDE"), -1);
    prvPubU32(FCID("CSLR"), 0);
    L_MUTEX_Guard lock(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
    prvClearRoute();
    T_NAV_vInitTracksWaypointsRoutes();
}

void T_NAV_vHandleSemaphore(SEMA sema)
{
    switch (sema)
    {
    case SEMA_MBOX_NAV:
        prvHandleMail();
        break;
    case SEMA_TIMER_NAV:
        prvTick();
        break;
    case SEMA_TIMER_WAYPOINT_TIMER:
        if (s_bUpdateHideStatus)
        {
            s_bUpdateHideStatus = FALSE;
            T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        }
        break;
    case SEMA_KEYBOARD_LONG_GOTO:
        prvMOBRequest();
        break;
    case SEMA_GPS_DETECTED:
        T_NAV_vHandleGPSDetected();
        break;
    case SEMA_NAVI_AUTOZOOM_RESTORE:
        if (s_clkAutoZoom) prvPubB(FCID("IAZR"), TRUE);
        break;
    default:
        break;
    }
}

void T_NAV_vMain(void)
{
    T_NAV_vInit();
    for (;;)
    {
        const ERC s = L_SEMA_WaitMultiple(s_aWaitList);
        if (s > 0) T_NAV_vHandleSemaphore(s);
        L_TASK_vEndIfTold();
    }
}

// ==== calls of the store and the screen framework =============================================

// The cursor waypoint (its menus come with the cursor services).
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    prvPubU32(FCID("ICWP"), nCursorWaypoint, D_WAYPOINT);
}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}

// The snapshot preview page and its header, while the navigation task shows one.
static BITMAP* s_pSnapshotPreview = nullptr;

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY) return TRUE;
    return eSplit == SPLIT_LEFT_WINDOW && (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
                                           eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void)
{
    if (!s_pSnapshotPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
    H_DISPLAY_vFreeDisplayBuffer(s_pSnapshotPreview->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pSnapshotPreview);
    s_pSnapshotPreview = nullptr;
}

// ---- navigation drawing ----
