#include "nav/t_nav.h"
#include "cards/t_mmc.h"
#include "cards/u_movinand.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "fishing/sfs.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_circle.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info.h"
#include "imagery/t_html.h"
#include "info/t_nav_infobox.h"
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
#include "navedit/t_nav_edit.h"
#include "navedit/t_nav_targetlist.h"
#include "platform/h_display.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "system/error.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/h_tick.h"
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
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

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
// The stored-route travel shares these with the cursor's route menus (T_NAV_pGetRouteTravel).
NAV_ROUTE_TRAVEL s_Travel = {nullptr, FALSE, FALSE, -1,    1,  0,  -1,      FALSE, 0,
                             FALSE,   FALSE, FALSE, FALSE, {}, -1, nullptr, {},    {}};
BOOLEAN s_bUnifiedTempRoute = FALSE;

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
// Fetched, valid or not unless asked.
bool prvU32(FOURCHARID id, U32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvS32(FOURCHARID id, S32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchS32(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvF(FOURCHARID id, F32* v, bool bNeedValid = false)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchFloat(id, v, &valid, nullptr) && (!bNeedValid || valid);
}
bool prvB(FOURCHARID id, BOOLEAN* v)
{
    return H_DATABASE_bFetchBoolean(id, v, nullptr, nullptr);
}
bool prvValidF(FOURCHARID id, F32* v)
{
    return prvF(id, v, true);
}
bool prvValidU32(FOURCHARID id, U32* v)
{
    return prvU32(id, v, true);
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
// The navigation views: express items of every navigation view go to each row; row 0 is the
// chart view itself.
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
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, Nav, MENU_CURRENT_TRACK, 4, s_aOn,
                                                 s_aOnFn, M_BASIC, 0, s_aNoConfirm);
    else
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, Nav, MENU_CURRENT_TRACK, 2, s_aOff,
                                                 s_aOffFn, M_BASIC, 0, s_aNoConfirm);
}

// The settings menus of the Chart, Setup, Alarms and Nav tabs (once a receiver is known).
const MENU_LIMITS s_aAlarmLimits[] = {
    {U_METRES, 0.0f, 1000.0f, 10.0f}, {U_FEET, 0.0f, 3000.0f, 25.0f}, {U_NONE, 0, 0, 0}};

struct SELECTOR_SETTING
{
    DB_TEXT_TABLE name, tab;
    MENU_PRIORITY priority;
    const char* item;
    U32 n;
    const DB_TEXT_TABLE* choices;
    const U32* values;
    MENU_USER_LEVEL level;
};

template <size_t N> void prvRegisterSelectors(const SELECTOR_SETTING (&rows)[N])
{
    for (const SELECTOR_SETTING& r : rows)
        (void)U_MENU_bRegisterMainSelectorMenu(r.name, r.tab, r.priority,
                                               FOURCHARID(r.item[0], r.item[1], r.item[2], r.item[3]), r.n,
                                               r.choices, r.values, r.level);
}

const DB_TEXT_TABLE s_aSettingOffOn[] = {Off, On};
const DB_TEXT_TABLE s_aSettingHiddenVisible[] = {Hidden, Visible};
const U32 s_aSettingZeroOne[] = {0, 1};
const U32 s_aSettingCounting[] = {0, 1, 2, 3};

// "Local Time Zone": seven zones on domestic models, all of them elsewhere, where the date and
// time formats can be chosen too.
void prvRegisterTimeSettings(void)
{
    static const struct
    {
        DB_TEXT_TABLE text;
        S32 minutes;
        bool bDomestic;
    } s_aZones[] = {
#define X(text, minutes, domestic) {text, minutes, domestic != 0},
#include "nav/time_zones.def"
#undef X
    };
    constexpr U32 ZONES = sizeof s_aZones / sizeof s_aZones[0];
    static DB_TEXT_TABLE s_aZoneTexts[ZONES];
    static U32 s_aZoneMinutes[ZONES]; // the S32 minutes as the selector stores them
    const bool bDomestic = MODEL_bDomesticModel();
    U32 nZones = 0;
    for (const auto& z : s_aZones)
        if (!bDomestic || z.bDomestic)
        {
            s_aZoneTexts[nZones] = z.text;
            s_aZoneMinutes[nZones++] = (U32)z.minutes;
        }
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Local_Time_Zone, Setup, MENU_TIME_ZONE, FCID("SLTZ"), nZones,
                                           s_aZoneTexts, s_aZoneMinutes, M_BASIC);
    if (!bDomestic)
    {
        static const DB_TEXT_TABLE s_aDate[] = {NAV_Date_MDY, NAV_Date_DMY, NAV_Date_YMD};
        static const U32 s_aDateValues[] = {0, 1, 2};
        static const DB_TEXT_TABLE s_aTime[] = {NAV_12_Hour, NAV_24_Hour};
        static const U32 s_aTimeValues[] = {3, 4};
        (void)U_MENU_bRegisterMainSelectorMenu(NAV_Date_Format, Setup, MENU_DATE_FORMAT, FCID("SIDF"), 3,
                                               s_aDate, s_aDateValues, M_ADVANCED);
        (void)U_MENU_bRegisterMainSelectorMenu(NAV_Time_Format, Setup, MENU_TIME_FORMAT, FCID("SITF"), 2,
                                               s_aTime, s_aTimeValues, M_ADVANCED);
    }
    static const DB_TEXT_TABLE s_aPosition[] = {NAV_Degrees, NAV_Degrees_Minutes,
                                                NAV_Degrees_Minutes_Seconds};
    static const U32 s_aPositionValues[] = {5, 6, 7};
    static const SELECTOR_SETTING s_aRows[] = {
        {NAV_Daylight_Saving_Time, Setup, MENU_DST, "SDST", 2, s_aSettingOffOn, s_aSettingZeroOne, M_BASIC},
        {NAV_Position_Format, Setup, MENU_POSITION_FORMAT, "SIPF", 3, s_aPosition, s_aPositionValues,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aRows);
}

// The Nav tab's items from "Saved Tracks Defaults" to "Course Projection Line".
void prvRegisterNavActions(void)
{
    (void)U_MENU_bRegisterMainActionMenu(NAV_Saved_Tracks_Defaults, Nav, MENU_TRACKS, T_NAV_vTrackDefaults,
                                         FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(NAV_Waypoints_Routes_Tracks, Nav, MENU_WAYPOINTS_ROUTES_TRACKS,
                                         T_NAV_GROUP_vSetup, FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(NAV_Waypoint_Settings, Nav, MENU_WAYPOINT_SETTINGS,
                                         T_NAV_GROUP_vWaypointSettings_Setup, FALSE, M_BASIC);
    prvCurrentTrackList(s_bTrackEnable);
    static const DB_TEXT_TABLE s_aProjection[] = {Hidden, NAV_Standard, NAV_Single_Vector, NAV_COG_SOG};
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Course_Projection_Line, Nav, MENU_COURSE_PROJECTION_LINE,
                                           FCID("SCCP"), 4, s_aProjection, s_aSettingCounting, M_ADVANCED);
    // The waypoint manager takes the place of the separate lists.
    (void)U_MENU_bUnregisterMainMenuItem(NAV_Waypoints, Nav);
    (void)U_MENU_bUnregisterMainMenuItem(NAV_Routes, Nav);
}

// In the order of the tabs' registration: Chart, Setup, Alarms, Nav.
void prvRegisterSettingsMenus(void)
{
    static const SELECTOR_SETTING s_aChart[] = {
        {NAV_Auto_Zoom, CUR_Chart, MENU_AUTO_ZOOM, "SAZM", 2, s_aSettingOffOn, s_aSettingZeroOne, M_ADVANCED},
        {NAV_Auto_Range, CUR_Chart, MENU_AUTO_RANGE, "SARS", 2, s_aSettingOffOn, s_aSettingZeroOne,
         M_ADVANCED},
        {NAV_Vessel_Offset, CUR_Chart, MENU_VESSEL_OFFSET, "SVOS", 2, s_aSettingOffOn, s_aSettingZeroOne,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aChart);
    static const MENU_LIMITS s_aOffsetSpeedLimits[] = {{U_KPH, 8.0f, 95.0f, 1.0f},
                                                       {U_MPH, 5.0f, 60.0f, 1.0f},
                                                       {U_KNOTS, 5.0f, 50.0f, 1.0f},
                                                       {U_MPS, 1.0f, 10.0f, 1.0f}, // the other unit
                                                       {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Offset_Speed, CUR_Chart, MENU_OFFSET_SPEED, FCID("SNOS"),
                                         s_aOffsetSpeedLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    prvRegisterTimeSettings();
    T_NAV_vRegisterArrivalAlarms(FALSE);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Drift_Alarm, Alarms, MENU_DRIFT_ALARM, FCID("CNDA"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_ADVANCED);
    prvRegisterNavActions();

    // A rotation in whole degrees, the same whatever the units.
    static const MENU_LIMITS s_aGridRotationLimits[] = {{U_NONE, 0.0f, 89.0f, 1.0f}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Trolling_Grid_Rotation, Nav, MENU_GRID_ROTATION, FCID("SNGA"),
                                         s_aGridRotationLimits, nullptr, nullptr, NAV_Degree_Suffix,
                                         M_ADVANCED);
    static const DB_TEXT_TABLE s_aNorth[] = {NAV_True, NAV_Magnetic};
    static const U32 s_aNorthValues[] = {30, 31};
    static const DB_TEXT_TABLE s_aOrientation[] = {NAV_North_Up, NAV_Head_Up, NAV_Course_Up};
    static const SELECTOR_SETTING s_aNavBefore[] = {
        {NAV_Continuous_Navigation_Mode, Nav, MENU_CONT_NAV_MODE, "SNCM", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavBefore);
    static const MENU_LIMITS s_aRingLimits[] = {
        {U_METRES, 0.0f, 50.0f, 1.0f}, {U_FEET, 0.0f, 150.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Casting_Rings, Nav, MENU_CASTING_RINGS, FCID("SNCR"),
                                         s_aRingLimits, Off, nullptr, nullptr, M_ADVANCED);
    static const DB_TEXT_TABLE s_aIntervals[] = {NAV_1_Second,   NAV_5_Seconds,  NAV_10_Seconds,
                                                 NAV_15_Seconds, NAV_30_Seconds, NAV_60_Seconds};
    static const U32 s_aIntervalValues[] = {1, 5, 10, 15, 30, 60};
    static const SELECTOR_SETTING s_aNavChart[] = {
        {NAV_North_Up_Indicator, CUR_Chart, MENU_NORTH_UP_INDICATOR, "SNUP", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
        {NAV_Chart_Orientation, CUR_Chart, MENU_CHART_ORIENTATION, "SCOR", 3, s_aOrientation,
         s_aSettingCounting, M_BASIC},
        {NAV_North_Reference, CUR_Chart, MENU_NORTH_REFERENCE, "SUHD", 2, s_aNorth, s_aNorthValues,
         M_ADVANCED},
        {NAV_Trackpoint_Interval, Nav, MENU_TRACKPOINT_INTERVAL, "SNTI", 6, s_aIntervals, s_aIntervalValues,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavChart);
    static const MENU_LIMITS s_aTrackLimits[] = {
        {U_METRES, 1.0f, 100.0f, 1.0f}, {U_FEET, 1.0f, 300.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Track_Min_Distance, Nav, MENU_TRACK_MIN_DISTANCE, FCID("SNTD"),
                                         s_aTrackLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    static const SELECTOR_SETTING s_aNavAfter[] = {
        {NAV_Waypoint_Proximity_Flags, Nav, MENU_WAYPOINT_PROXIMITY, "SNWP", 2, s_aSettingHiddenVisible,
         s_aSettingZeroOne, M_ADVANCED},
        {NAV_Waypoint_Decluttering, Nav, MENU_WAYPOINT_DECLUTTERING, "SNWD", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavAfter);

    U32 state = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr) && state != STATE_NORMAL_RUN)
        (void)U_MENU_bRegisterMainActionMenu(NAV_Set_Simulation_Position, CUR_Chart,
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
    T_NAV_EDIT_vReset(prio);
    T_NAV_GROUP_vReset(prio);

    // End any navigation and man overboard; no target or grid overlay.
    s_Travel.pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    // The man-overboard leg's own cancel item goes with it.
    if (s_u16MOBWaypoint != NONE16)
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    s_u16MOBWaypoint = NONE16;
    T_NAV_vRemoveGridNow();
    T_NAV_vRemoveTargetNow();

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
    T_NAV_INFO_vReset(prio);

    if (s_bTrackEnable)
        prvPubB(FCID("CTRE"), TRUE);
    else
        T_NAV_vStartTrack();
}

void T_NAV_vTrackDefaults(void)
{
    T_NAV_EDIT_vTrackDefaultsSetup();
    prvClick(TRUE);
}

void T_NAV_vCurrentTrackAppearance(void)
{
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    prvClick(TRUE);
}

// ==== go-to and route following ===============================================================

namespace
{
void prvResetOutline(void)
{
    s_Travel.nRoutePointTarget = 1;
    s_Travel.nRoutePointUsed = 0;
}

void prvAppendOutline(const POINT& p)
{
    if (s_Travel.nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS)
        s_Travel.ptRoutePoint[s_Travel.nRoutePointUsed++] = p;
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
    s_Travel.nRoutePointTarget = (S32)std::max<U32>(nip, 1);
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
    if (s_Travel.nRoutePointTarget != (S32)NAV_MAX_ROUTE_LEGS && s_Travel.nRoutePointTarget >= 0)
        s_Travel.ptRoutePoint[s_Travel.nRoutePointTarget++] = s_Travel.ptRecalculateOrigin;
}

void prvDeletePartialStart(void)
{
    if (s_Travel.s16RouteStartWPIndex >= 0)
        (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_Travel.s16RouteStartWPIndex);
    s_Travel.s16RouteStartWPIndex = -1;
}
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

NAV_ROUTE_OUTLINE* T_NAV_pGetRouteOutline(void)
{
    return &s_Travel;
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
    if (s_Travel.s16RouteStartWPIndex == -1)
    {
        s_Travel.RouteStartWaypoint = WAYPOINT{};
        s_Travel.RouteStartWaypoint.u8StatusByte = NAV_SLOT_TEMPORARY;
        s_Travel.RouteStartWaypoint.pt = *ptOrigin;
        s_Travel.RouteStartWaypoint.u16Depth = prvDepthCentimetres();
        s_Travel.RouteStartWaypoint.u8Icon = FLAG_ICON;
        prvName(s_Travel.RouteStartWaypoint.sName, 12, NAV_BEGIN);
        s_Travel.s16RouteStartWPIndex = origin == NONE16 ? -1 : (S16)origin;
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
    s_Travel.bCurrentRouteHasChanged = FALSE;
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
    s_Travel.bCurrentRouteHasChanged = TRUE;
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
    const U32 type = ptSelectedIndex ? T_NAV_u32PointType(ptSelectedIndex) : NONE32;
    if (type == TWR_POINT_TYPE_WPT)
        prvClick(T_NAV_bWaypointToCurrentRoute(T_NAV_u16PointIndex(ptSelectedIndex)));
    else if (type == TWR_POINT_TYPE_ROUTE) // from its start; the travel gives its own click
        T_NAV_vTravelSavedRoute(T_NAV_u16PointIndex(ptSelectedIndex), 0,
                                T_NAV_u32PointRouteEnd(ptSelectedIndex) != 2);
    else
        prvClick(false);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vHandleGoTo_NavData(void)
{
    if (s_u16MOBWaypoint != NONE16)
    {
        T_NAV_vSetNavUINoteWithTimeout(NAV_MOB_In_Progress, nullptr, 2, FALSE);
        prvClick(false);
        return;
    }
    if (!T_NAV_bWaypointsExist())
    {
        T_NAV_vSetNavUIError(NAV_No_Saved_Waypoints);
        prvClick(false);
        return;
    }
    const bool bOpened = T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vGoToPoint, nullptr,
                                                         NAV_Select_Point_To_Go_To[nCurrentLanguage()], TRUE,
                                                         TRUE, TRUE) != FALSE;
    prvClick(bOpened);
}

void T_NAV_vOnArrival(NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i >= 1 && i + 1 < prvCount())
    {
        prvPubU32(FCID("INIP"), i + 1);
        ++s_Travel.nRoutePointTarget;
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
        s_Travel.pEndNavigationComplete = pComplete;
        prvFinishRoute();
    }
    s_Travel.bRecalculate = FALSE;
    s_Travel.bStartedRouteInMiddle = FALSE;
}

void T_NAV_vSkipCurrentRouteWaypoint(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    const U32 i = prvU32Or(FCID("INIP"), 0);
    if (i < 1) return;
    if (prvCount() == i + 1)
    {
        s_Travel.pEndNavigationComplete = nullptr;
        prvFinishRoute();
        s_Travel.bRecalculate = FALSE;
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
    ROUTE* pRoute = nullptr;
    bool bReverse = false;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const U32 i = prvU32Or(FCID("INIP"), 0);
        if (i < 1) return;
        if (prvCount() != i + 1)
        {
            prvPassEntry(i, s_CurrentRoute.anWaypoint[i]);
            return;
        }
        pRoute = u16RteNdx == NAV_NONE ? nullptr : T_NAV_pGetRoute(u16RteNdx);
        bReverse = s_Travel.bCurrentRouteIsInReverse != FALSE;
    }
    // At the last entry the boat turns round: the stored route again, the other way, from the
    // boat and past the end it has reached.
    POINT boat{};
    if (!pRoute || U_NAV_TWR_u32RouteCount(pRoute) < 2 || !prvBoat(&boat)) return;
    const U16 count = (U16)std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    T_NAV_vTravelRoute(pRoute, u16RteNdx, bReverse ? 2 : (U16)(count - 1), bReverse ? FALSE : TRUE, &boat);
}

void T_NAV_vRecalculate(void)
{
    const U32 i = prvU32Or(FCID("INIP"), 0);
    POINT boat{}, dest{};
    if (i == 0 || !prvBoat(&boat)) return;
    s_Travel.ptRecalculateOrigin = boat;
    s_Travel.bRecalculate = TRUE;
    if (i < prvCount() && prvWaypoint(s_CurrentRoute.anWaypoint[i], &dest))
        prvPubF(FCID("ITRK"), prvBearing(boat, dest), D_HEADING);
}

void T_NAV_vResetXTE(void)
{
    T_MENU_vRemoveMenus();
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        T_NAV_vRecalculate();
        if (s_Travel.nRoutePointUsed < (S32)NAV_MAX_ROUTE_LEGS && s_Travel.nRoutePointTarget >= 0 &&
            s_Travel.nRoutePointTarget <= s_Travel.nRoutePointUsed)
        {
            std::memmove(&s_Travel.ptRoutePoint[s_Travel.nRoutePointTarget + 1],
                         &s_Travel.ptRoutePoint[s_Travel.nRoutePointTarget],
                         (size_t)(s_Travel.nRoutePointUsed - s_Travel.nRoutePointTarget) * sizeof(POINT));
            s_Travel.ptRoutePoint[s_Travel.nRoutePointTarget] = s_Travel.ptRecalculateOrigin;
            ++s_Travel.nRoutePointUsed;
            ++s_Travel.nRoutePointTarget;
        }
    }
    prvClick(TRUE);
}

// The routes-under-cursor items after the travelled or the last saved route changed (with the
// routes under the cursor).
namespace nav_cursor
{
void prvRefreshRouteSlot(S32 s32Route);
void prvRebuildRouteSlots(void);
} // namespace nav_cursor

void T_NAV_vEndNavigationNow(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    static const char* const* s_pSave = NAV_Save_Current_Route;
    T_MESSAGEBOX_vRemoveAllMatching(s_pSave[nCurrentLanguage()]);
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    prvPubU32(FCID("INIP"), 0);
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    prvPubS32(FCID("CCRT"), -1);
    // Its item under the cursor offers again what a route not being travelled offers.
    if (travelled >= 0) nav_cursor::prvRefreshRouteSlot(travelled);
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
    if (s_Travel.pEndNavigationComplete)
    {
        NAV_ALARM_COMPLETE fn = s_Travel.pEndNavigationComplete;
        s_Travel.pEndNavigationComplete = nullptr;
        fn();
        s_Travel.s32MiddleWPIndex = -1;
        s_Travel.bShortenedRoute = FALSE;
        s_Travel.bInitialTravelBackwards = FALSE;
        prvDeletePartialStart();
    }
    prvClearRoute();
    s_Travel.bCurrentRouteIsInReverse = FALSE;
    s_Travel.bCurrentRouteHasChanged = FALSE;
    prvPubB(FCID("CCNC"), FALSE);
    if (s_Travel.s16UnifiedRouteSave >= 0)
    {
        if (s_bUnifiedTempRoute)
        {
            if (ROUTE* r = T_NAV_pGetRoute((U32)s_Travel.s16UnifiedRouteSave))
                for (U32 i = 0; i < U_NAV_TWR_u32RouteCount(r) && i < NAV_MAX_ROUTE_LEGS; ++i)
                    (void)T_NAV_bDeleteTemporaryWaypoint(r->anWaypoint[i]);
            (void)T_NAV_bDeleteRoute((U32)s_Travel.s16UnifiedRouteSave, TRUE);
        }
        s_Travel.s16UnifiedRouteSave = -1;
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
        s_Travel.pEndNavigationComplete = nullptr;
        prvFinishRoute();
    }
    s_Travel.bRecalculate = FALSE;
    s_Travel.bShortenedRoute = FALSE;
    s_Travel.bInitialTravelBackwards = FALSE;
    s_Travel.s32MiddleWPIndex = -1;
    prvDeletePartialStart();
    prvClick(TRUE);
}

void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_ALARM_COMPLETE pComplete)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_Travel.pEndNavigationComplete = pComplete;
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
    s_Travel.s16UnifiedRouteSave = u16SaveIndex == NONE16 ? -1 : (S16)u16SaveIndex;
    T_NAV_vStopNavigating(bConfirm && s_Travel.bCurrentRouteHasChanged, pComplete);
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
    if (s_Travel.s16UnifiedRouteSave < 0)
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
    if (s_Travel.s16UnifiedRouteSave >= 0)
    {
        (void)T_NAV_bDeleteRoute((U32)s_Travel.s16UnifiedRouteSave, FALSE);
        s_Travel.s16UnifiedRouteSave = -1;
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
    // The same item a target set from the cursor offers, so that its removal takes this one.
    prvHotActionInNavViews(CUR_Remove_Target, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget, FALSE);
    U32 grid = NONE32;
    if (prvU32(FCID("IGWP"), &grid) && grid != NONE32)
        T_NAV_vRemoveGridNow();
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
    s_Travel.pEndNavigationComplete = nullptr;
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
        s_Travel.pEndNavigationComplete = nullptr;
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

void T_NAV_vStopMOB(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    s_Travel.pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    T_NAV_vRemoveTargetNow();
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
    for (int i = 0; i < 2 && x > NV_HALF_WORLD_MM; ++i)
        x -= NV_WORLD_MM;
    for (int i = 0; i < 2 && x < -NV_HALF_WORLD_MM; ++i)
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
            (void)U_VIEW_bRegisterLayer(T_NAV_vTrackMemoryWarning, INFO_TRACKING_MEMORY_WARNING_LAYER,
                                        USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                           REGISTER_VIEW);
            s_bTrackingMemoryWarning = TRUE;
            s_bTrackingMemoryWarningDisplayed = TRUE;
            s_u8TrackingMemoryWarningTime = 0;
        }
        else if (s_bTrackingMemoryWarningDisplayed && ++s_u8TrackingMemoryWarningTime > 10)
        {
            (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
            (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
            s_bTrackingMemoryWarningDisplayed = FALSE;
        }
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

// Any key took the notice away (the key handler released its layer and key).
void T_NAV_vTrackMemoryWarningDismissed(void)
{
    s_bTrackingMemoryWarningDisplayed = FALSE;
}

void T_NAV_vRestartAutoZoom(void)
{
    prvRestartAutoZoom();
}

NAV_ROUTE_TRAVEL* T_NAV_pGetRouteTravel(void)
{
    return &s_Travel;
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

// The Info key's and the Go To key's info menus. The cursor opens them by the same text
// records, which is how the menu task finds a menu and its entries.
void prvRegisterInfoMenus(void)
{
    (void)U_MENU_bRegisterInfoMenu(CUR_Waypoint_Info);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Chart_Info, CUR_Waypoint_Info, MENU_CHART_INFO,
                                         T_NAV_vHandleInfo, FALSE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_View_Snapshot, CUR_Waypoint_Info, MENU_SNAPSHOT_INFO,
                                         T_NAV_vViewSnapshot, FALSE, M_BASIC);

    (void)U_MENU_bRegisterInfoMenu(CUR_GoTo_Menu);
    const struct
    {
        DB_TEXT_TABLE name;
        MENU_PRIORITY priority;
        MENU_ACTION_FUNCTION* pfn;
    } actions[] = {{CUR_GoTo_Position, MENU_GO_TO_WAYPOINT, T_NAV_vGoToWaypointInMenu},
                   // With one route on the cursor waypoint that route is slot 0.
                   {CUR_Forward_From_Point, MENU_FORWARD_FROM_POINT, T_NAV_vForwardFromPoint0},
                   {CUR_Reverse_From_Point, MENU_REVERSE_FROM_POINT, T_NAV_vReverseFromPoint0},
                   {CUR_Travel_Forward, MENU_TRAVEL_FORWARD, T_NAV_vTravelForwardRoute0},
                   {CUR_Travel_Reverse, MENU_TRAVEL_REVERSE, T_NAV_vTravelReverseRoute0},
                   {CUR_Nav_Data, MENU_GOTO_NAV, T_NAV_vHandleGoTo_NavData}};
    for (const auto& a : actions)
        (void)U_MENU_bRegisterInfoActionMenu(a.name, CUR_GoTo_Menu, a.priority, a.pfn, FALSE, M_BASIC);

    static const DB_TEXT_TABLE s_aFour[4] = {CUR_Forward_From_Point, CUR_Reverse_From_Point,
                                             CUR_Travel_Forward, CUR_Travel_Reverse};
    static MENU_ACTION_FUNCTION* const s_aSlotActions[5][4] = {
        {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0, T_NAV_vTravelForwardRoute0,
         T_NAV_vTravelReverseRoute0},
        {T_NAV_vForwardFromPoint1, T_NAV_vReverseFromPoint1, T_NAV_vTravelForwardRoute1,
         T_NAV_vTravelReverseRoute1},
        {T_NAV_vForwardFromPoint2, T_NAV_vReverseFromPoint2, T_NAV_vTravelForwardRoute2,
         T_NAV_vTravelReverseRoute2},
        {T_NAV_vForwardFromPoint3, T_NAV_vReverseFromPoint3, T_NAV_vTravelForwardRoute3,
         T_NAV_vTravelReverseRoute3},
        {T_NAV_vForwardFromPoint4, T_NAV_vReverseFromPoint4, T_NAV_vTravelForwardRoute4,
         T_NAV_vTravelReverseRoute4}};
    static const BOOLEAN s_aNoConfirm[4] = {FALSE, FALSE, FALSE, FALSE};
    static const DB_TEXT_TABLE s_aDisplayed[5] = {CUR_Route0, CUR_Route1, CUR_Route2, CUR_Route3, CUR_Route4};
    static const DB_TEXT_TABLE s_aTravelled[5] = {CUR_Route_Travelled0, CUR_Route_Travelled1,
                                                  CUR_Route_Travelled2, CUR_Route_Travelled3,
                                                  CUR_Route_Travelled4};
    for (U32 n = 0; n < 5; ++n)
    {
        const MENU_PRIORITY prio = (MENU_PRIORITY)(MENU_GOTO_ROUTE0 + n);
        const FOURCHARID item = FOURCHARID('I', 'R', 'T', (char)('0' + n));
        (void)U_MENU_bRegisterInfoActionListMenu(s_aDisplayed[n], CUR_GoTo_Menu, prio, 4, s_aFour,
                                                 s_aSlotActions[n], M_BASIC, item, s_aNoConfirm);
        // While the route is travelled only the two from-point choices.
        (void)U_MENU_bRegisterInfoActionListMenu(s_aTravelled[n], CUR_GoTo_Menu, prio, 2, s_aFour,
                                                 s_aSlotActions[n], M_BASIC, item, s_aNoConfirm);
    }
    (void)U_MENU_bRegisterInfoActionMenu(NAV_Cancel_Navigation, CUR_GoTo_Menu, MENU_GOTO_CANCEL_NAV,
                                         T_NAV_vCancelNavigation, TRUE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Skip_Next_Waypoint, CUR_GoTo_Menu, MENU_GOTO_SKIP_NEXT_WPT,
                                         T_NAV_vSkipNextWaypoint, FALSE, M_BASIC);
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Reset_XTE, CUR_GoTo_Menu, MENU_GOTO_RESET_XTE, T_NAV_vResetXTE,
                                         FALSE, M_BASIC);
}

void prvTick(void)
{
    T_NAV_vHandleUpdateNAVUITimer();
    U32 now = 0;
    (void)prvU32(FCID("IDTM"), &now);
    if (s_u32ZoomKeyDownTime != 0 &&
        H_TICK_u32ElapsedTime(s_u32ZoomKeyDownTime, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) > 1799)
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

bool prvLakeChartSource(void)
{
    U32 source = 0;
    return prvU32(FCID("IPCS"), &source) && source == CSM_TARNWOLDEN;
}

// "Set Map Offset" or, with an offset stored, "Clear Map Offset"; only for the Zuriderev charts.
void prvMapOffsetItems(void)
{
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Set_Map_Offset, CUR_Chart);
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Clear_Map_Offset, CUR_Chart);
    if (T_NAV_eGetCurrentMapSource() != CSM_NORMAL) return;
    S32 north = 0, east = 0;
    const bool bOffset =
        prvS32(FCID("SCOT"), &north) && prvS32(FCID("SCON"), &east) && (north != 0 || east != 0);
    (void)U_MENU_bRegisterMainActionMenu(
        bOffset ? CUR_Clear_Map_Offset : CUR_Set_Map_Offset, CUR_Chart, MENU_MAP_OFFSET,
        bOffset ? T_NAV_vClearMapOffset : T_NAV_vSetMapOffset, TRUE, M_ADVANCED);
}

// The chart view and the chart panes of the split views, with their information layers.
void prvRegisterChartViews(void)
{
    auto full = [](LAYER_ID view, FOURCHARID control, BOOLEAN bShown)
    {
        (void)U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, view, (LAYER_ID)0, 0, control, bShown, Playback,
                                    Simulation, Simulation);
    };
    auto pane = [](DRAW_FUNCTION* pfn, LAYER_ID view, SPLIT_WINDOW_TYPE split, FOURCHARID control,
                   BOOLEAN bShown, FOURCHARID size)
    {
        (void)U_VIEW_bRegisterLayerSplit(pfn, view, (LAYER_ID)0, 0, control, bShown, Playback, Simulation,
                                         Simulation, split, size);
    };
    auto info = [](DRAW_FUNCTION* pfn, LAYER_ID layer, LAYER_ID view, U32 user)
    { (void)U_VIEW_bRegisterLayer(pfn, layer, view, user, 0, TRUE, nullptr, nullptr, nullptr); };

    (void)U_VIEW_bUnRegisterLayer(CHART_ICE_VIEW_PRIORITY);
    full(CHART_VIEW_PRIORITY, FCID("SVNA"), TRUE);
    T_NAV_vRefreshBirdEyesViews();
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    pane(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, FCID("SVCC"), TRUE,
         FCID("SZCC"));
    pane(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FCID("SVCC"), TRUE,
         FCID("SZCC"));
    full(CHART_INSTRUMENT_VIEW_PRIORITY, FCID("SVIC"), FALSE);
    info(T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_INSTRUMENT_LAYER,
         CHART_INSTRUMENT_VIEW_PRIORITY, 0);
    if (prvLakeChartSource())
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    }
    else
    {
        pane(T_CHART_3D_vDrawOrvane, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW,
             FCID("SVI2"), FALSE, FCID("SZI2"));
        pane(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW,
             FCID("SVI2"), FALSE, FCID("SZI2"));
        info(T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView,
             INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0);
    }
    full(NO_INFO_CHART_VIEW_PRIORITY, FCID("SVCN"), TRUE);

    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_LAYER);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_2D_LAYER);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_FLASHER_LAYER);
    DRAW_FUNCTION* const pTrackInfo = T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView;
    info(pTrackInfo, INFO_CHART_LAYER, CHART_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_2D_LAYER, CHART_PLUS_2D_VIEW_PRIORITY, 3355443);
    info(T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews, INFO_BIRDS_EYE_LAYER,
         BIRDS_EYE_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_BIRDS_EYE_LAYER, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_LAYER,
         CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, 3355443);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_CHART_LAYER);
    info(pTrackInfo, INFO_CHART_CHART_LAYER, CHART_PLUS_CHART_VIEW_PRIORITY, 0);
}
// The data-box choices in the order the choice menus offer them: aliases (D_FCID items naming
// the live value), renderers (D_POINTER items holding the draw function), and the live values
// that exist before the first leg; each choice with its label. QDTG is the distance first and
// then its renderer.
void prvPublishDataBoxItems(void)
{
    auto alias = [](FOURCHARID id, FOURCHARID live, DB_TEXT_TABLE pLabel)
    { (void)H_DATABASE_bUpdateEverythingU32(id, live, P_NORMAL, D_FCID, pLabel, DB_NEVER_EXPIRES); };
    auto renderer = [](FOURCHARID id, NAV_INFOBOX_RENDERER* pfn, DB_TEXT_TABLE pLabel)
    {
        (void)H_DATABASE_bUpdateEverythingVoidPointer(id, reinterpret_cast<void*>(pfn), P_NORMAL, D_POINTER,
                                                      pLabel, DB_NEVER_EXPIRES);
    };
    alias(FCID("BHDG"), FCID("IHDG"), NAV_Box_COG);
    renderer(FCID("BPOS"), IBRF_vRenderPositionInfoBox, NAV_Box_Position);
    renderer(FCID("BTIM"), IBRF_vRenderTimeDateInfoBox, NAV_Box_Time_Date);
    renderer(FCID("BSUN"), IBRF_vRenderSunriseSunsetInfoBox, NAV_Box_Sunrise_Sunset);
    renderer(FCID("BMPH"), IBRF_vRenderMoonPhaseInfoBox, NAV_Box_Moon_Phase);
    renderer(FCID("BTMO"), IBRF_vRenderTimeOnlyInfoBox, NAV_Box_Time_Label);
    prvPubS32(FCID("ITAW"), 0, D_TIME);
    alias(FCID("BTAW"), FCID("ITAW"), NAV_Box_Timer);
    prvPubF(FCID("IXTE"), 0.0, D_DISTANCE);
    prvPubF(FCID("IBRG"), 0.0, D_HEADING);
    prvPubF(FCID("IVMG"), 0.0, D_SPEED);
    prvPubS32(FCID("ITTG"), -1, D_TIME);
    alias(FCID("QTTG"), FCID("ITTG"), NAV_Box_TTG);
    alias(FCID("QBRG"), FCID("IBRG"), NAV_Box_Bearing);
    renderer(FCID("QCTD"), IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, NAV_Box_XTE_Distance);
    renderer(FCID("QTSP"), IBRF_vRenderTimeToGoOverSpeedInfoBox, NAV_Box_TTG_Speed);
    alias(FCID("QXTE"), FCID("IXTE"), NAV_Box_XTE);
    alias(FCID("QDTG"), FCID("IDTG"), NAV_Box_DTG);
    renderer(FCID("QDTG"), IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, NAV_Box_WPTnext_TTG_DTG);
    alias(FCID("BSOG"), FCID("ISOG"), NAV_Box_SOG);
    renderer(FCID("QWTG"), IBRF_vRenderWayPointOverTimeToGoInfoBox, NAV_Box_Waypoint_TTG);
    alias(FCID("QVMG"), FCID("IVMG"), NAV_Box_VMG);
    renderer(FCID("QETA"), IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox, NAV_Box_WPTnext_ETA_DTG);
    renderer(FCID("QDTF"), IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox, NAV_Box_WPTend_TTG_DTG);
    renderer(FCID("QETF"), IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
             NAV_Box_WPTend_ETA_DTG);
    renderer(FCID("QCOS"), IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox, NAV_Box_CMG_SMG);
    renderer(FCID("QTOC"), IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox, NAV_Box_TRK_CMG);
}
} // namespace

// The chart-card tab, the lake-chart layer menus and the card slots (with the chart-source
// menus below).
namespace nav_cursor
{
void prvRegisterChartCardTab(void);
void prvLakeChartMenus(void);
void prvFishingSpotMenus(void);
void prvFishingSpotCards(void);
void prvChartSlotsReread(void);
void prvBaseOverlayResetItem(void);
} // namespace nav_cursor

void T_NAV_vHandleGPSDetected(void)
{
    s_b_GPSDetected = TRUE;
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterExpressMenu(v.view, v.split);
    if (s_bTrackEnable) prvTrackHotItems(true);
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    if (!s_bTabsRegistered)
    {
        // The NMEA task files the Nav tab too, by the same record and icon: a tab is found by
        // its record, and registering it again replaces both.
        (void)U_MENU_bRegisterTab(Nav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
        (void)U_MENU_bRegisterTab(CUR_Chart, CHART_TAB_PRIORITY, &ChartTab_icon, M_BASIC);
        T_CHART_vCallRegisterChartSelectMenuItem();
        prvRegisterSettingsMenus();
        s_bTabsRegistered = TRUE;
    }
    nav_cursor::prvRegisterChartCardTab();
    T_NAV_vUpdateChartMenu();
    nav_cursor::prvLakeChartMenus();
    prvMapOffsetItems();
    nav_cursor::prvFishingSpotMenus();
    prvPublishDataBoxItems();
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    prvRegisterChartViews();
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

namespace nav_cursor
{
// Set where the single express items are registered, cleared where the cursor removes them.
extern BOOLEAN s_bLastRouteMenuCreated;
extern BOOLEAN s_bCurrentActiveRouteMenuCreated;
extern BOOLEAN s_bLastWaypointMenuCreated;
// What the card slots last showed, and the chart-card tab's once-flag.
extern BOOLEAN s_bChartCardTabRegistered;
extern BOOLEAN s_bPellandorixKnown;
extern BOOLEAN s_bPellandorixAvailable;
extern BOOLEAN s_bTwoPellandorixCards;
} // namespace nav_cursor

namespace
{
BOOLEAN s_bChartViewKeysRegistered = FALSE;
U32 s_u32TWContourIntervalIndex = 0;

// Zoom, Info and the cursor pad belong to the navigation task only in the views it serves.
void prvChartViewKeys(void)
{
    const bool bMine = T_NAV_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE;
    if (bMine && !s_bChartViewKeysRegistered)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE,
                                       NOT_CURSOR_KEY, REGISTER_VIEW);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_INFO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_VIEW);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_8,
                                       REGISTER_VIEW);
        s_bChartViewKeysRegistered = TRUE;
    }
    else if (!bMine && s_bChartViewKeysRegistered)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV,
                                         KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_INFO | KEY_BIT_CURSOR);
        s_bChartViewKeysRegistered = FALSE;
    }
}

// The express items of the last created waypoint, the last saved route and the route being
// travelled, each registered once.
void prvLastWaypointMenu(void)
{
    if (nav_cursor::s_bLastWaypointMenuCreated) return;
    static const DB_TEXT_TABLE s_aChoices[5] = {CUR_Edit, CUR_Delete, GoTo_, CUR_Target, CUR_Grid};
    static MENU_ACTION_FUNCTION* const s_aActions[5] = {T_NAV_vEditLastWaypoint, T_NAV_vDeleteLastWaypoint,
                                                        T_NAV_vGoToLastWaypoint, T_NAV_vTargetLastWaypoint,
                                                        T_NAV_vGridLastWaypoint};
    const bool bNavigating = prvU32Or(FCID("INIP"), 0) != 0;
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        if (!bNavigating || v.split == SPLIT_FULL_WINDOW)
            bSent |= U_MENU_bRegisterHotActionListMenu(CUR_Waypoint_Last, nullptr, MENU_LAST_CREATED_WYPT,
                                                       s_aChoices, s_aActions, 5, M_BASIC, v.view, v.split,
                                                       FCID("CLWC"), nullptr);
    nav_cursor::s_bLastWaypointMenuCreated = bSent;
}

void prvLastRouteMenu(void)
{
    if (nav_cursor::s_bLastRouteMenuCreated) return;
    static const DB_TEXT_TABLE s_aChoices[4] = {CUR_Travel_Forward, CUR_Travel_Reverse, CUR_Edit, CUR_Delete};
    static MENU_ACTION_FUNCTION* const s_aActions[4] = {
        T_NAV_vTravelForward, T_NAV_vTravelReverse, T_NAV_vEditLastSavedRoute, T_NAV_vDeleteLastSavedRoute};
    static const BOOLEAN s_aConfirm[4] = {FALSE, FALSE, FALSE, TRUE}; // only "Delete" asks
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        bSent |= U_MENU_bRegisterHotActionListMenu(CUR_Route_Last, nullptr, MENU_LAST_SAVED_ROUTE, s_aChoices,
                                                   s_aActions, 4, M_BASIC, v.view, v.split, FCID("CLRT"),
                                                   s_aConfirm);
    nav_cursor::s_bLastRouteMenuCreated = bSent;
}

void prvCurrentRouteMenu(S32 s32Route)
{
    if (nav_cursor::s_bCurrentActiveRouteMenuCreated || s32Route < 0) return;
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        bSent |= U_MENU_bRegisterHotActionMenu(CUR_Reverse, nullptr, MENU_CURRENT_ACTIVE_ROUTE,
                                               T_NAV_vReverseRoute, FALSE, M_BASIC, v.view, v.split);
    nav_cursor::s_bCurrentActiveRouteMenuCreated = bSent;
}
} // namespace

// ---- the chart-card features: the pilot book and the aerial photos ----

BOOLEAN s_bOpenPilotBook = FALSE;

namespace nav_cursor
{
extern const NAV_VIEW s_aCursorToWaypointPanes[15];
} // namespace nav_cursor

namespace
{
// The chart and pilot-book view while the card has pilot-book pages; without them a view
// showing them goes back to the chart first.
void prvPilotBookViews(bool bPresent)
{
    if (bPresent)
    {
        for (SPLIT_WINDOW_TYPE split : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW})
            (void)U_VIEW_bRegisterLayerSplit(
                split == SPLIT_LEFT_WINDOW ? T_CHART_vDrawChartView : T_HTML_vDrawHtmlView,
                CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVCH"), FALSE, Playback,
                Simulation, Simulation, split, FCID("SZCH"));
        (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView,
                                    INFO_CHART_PILOT_BOOK_LAYER, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, 0, 0,
                                    TRUE, nullptr, nullptr, nullptr);
        return;
    }
    if (U_VIEW_eCurrentView() == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY)
        T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PILOT_BOOK_LAYER);
}

// "Overlay Transparency" of the aerial photos in the chart panes, while photos are present
// and shown on the chart.
void prvAerialTransparencySlider(void)
{
    static const MENU_LIMITS s_aLimits[] = {{U_NONE, 0.0f, 100.0f, 10.0f}};
    U32 overlay = 0;
    const bool bShow = prvU32(FCID("SPCO"), &overlay) && overlay != 0 && prvBoolOr(FCID("IPEN"), FALSE);
    for (const NAV_VIEW& v : nav_cursor::s_aCursorToWaypointPanes)
        if (bShow)
            (void)U_MENU_bRegisterHotSliderMenu(NAV_Aerial_Overlay_Transparency, nullptr,
                                                MENU_ORVANE_OVERLAY_TRANSPARENCY, FCID("SPOT"), s_aLimits,
                                                nullptr, nullptr, nullptr, M_BASIC, v.view, v.split);
        else
            (void)U_MENU_bUnregisterHotMenuItem(NAV_Aerial_Overlay_Transparency, v.view, v.split);
}

// The aerial-photo tab and its three settings while the card has photos.
void prvAerialPhotoTab(bool bPresent)
{
    if (!bPresent)
    {
        for (DB_TEXT_TABLE t : {NAV_Chart_Aerial_Overlay, NAV_Rorozire_3D, NAV_3D_Aerial_Overlay})
            (void)U_MENU_bUnregisterMainMenuItem(t, NAV_Rorozire_Tab);
        (void)U_MENU_bUnregisterTab(NAV_Rorozire_Tab);
        return;
    }
    static const DB_TEXT_TABLE s_aOverlay[] = {Hidden, NAV_Land, NAV_Land_Water};
    static const U32 s_aOverlayValues[] = {0, 1, 2};
    static const DB_TEXT_TABLE s_aHiddenVisible[] = {Hidden, Visible};
    static const U32 s_aZeroOne[] = {0, 1};
    (void)U_MENU_bRegisterTab(NAV_Rorozire_Tab, ORVANE_TAB_PRIORITY, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Chart_Aerial_Overlay, NAV_Rorozire_Tab,
                                           MENU_ORVANE_2D_AERIAL_OVERLAY, FCID("SPCO"), 3, s_aOverlay,
                                           s_aOverlayValues, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Rorozire_3D, NAV_Rorozire_Tab, MENU_ORVANE_3D_ENABLED,
                                           FCID("SP3E"), 2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_3D_Aerial_Overlay, NAV_Rorozire_Tab,
                                           MENU_ORVANE_3D_AERIAL_OVERLAY, FCID("SP3O"), 2, s_aHiddenVisible,
                                           s_aZeroOne, M_BASIC);
}
} // namespace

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
    else if (id == FCID("SCCI"))
    {
        s_u32TWContourIntervalIndex = pMsg->dbValue.u32Value;
        log_me("[%d]%s: SCCI = %d\n", __LINE__, __func__, (int)s_u32TWContourIntervalIndex);
    }
    else if (id == FCID("SCSL"))
    {
        T_NAV_vRefreshBirdEyesViews();
        T_NAV_vUpdateChartMenu();
    }
    else if (id == FCID("SCB1"))
    {
        if (pMsg->dbValue.s32Value >= 0) nav_cursor::prvBaseOverlayResetItem();
    }
    else if (id == FCID("CSD0") || id == FCID("CSD1"))
        nav_cursor::prvFishingSpotCards();
    else if (id == FCID("CSLR"))
    {
        if (pMsg->dbValue.u32Value != 0) nav_cursor::prvChartSlotsReread();
    }
    else if (id == FCID("CLWC"))
    {
        prvLastWaypointMenu();
        T_NAV_vUpdateCursorToWaypointMenuRegistration();
        T_NAV_GROUP_vHandleNewData(pMsg);
    }
    else if (id == FCID("CLRT"))
    {
        prvLastRouteMenu();
        nav_cursor::prvRebuildRouteSlots();
    }
    else if (id == FCID("CCRT"))
    {
        prvCurrentRouteMenu(pMsg->dbValue.s32Value);
        nav_cursor::prvRefreshRouteSlot(pMsg->dbValue.s32Value);
    }
    else if (id == FCID("IPPB"))
        prvPilotBookViews(pMsg->bValid && pMsg->dbValue.u32Value != 0);
    else if (id == FCID("IPEN"))
    {
        prvAerialTransparencySlider();
        prvAerialPhotoTab(pMsg->bValid && pMsg->dbValue.u32Value != 0);
    }
    else if (id == FCID("SPCO"))
        prvAerialTransparencySlider();
    else if (id == FCID("CVEW") || id == FCID("CVAS"))
    {
        prvChartViewKeys();
        // Another view or pane: the cursor goes, unless the pilot book opened from a menu
        // made the change (its view's own change only forgets that).
        if (!s_bOpenPilotBook)
            T_NAV_vMakeCursorInactive();
        else if (id == FCID("CVEW"))
            s_bOpenPilotBook = FALSE;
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
            prvRegisterInfoMenus();
            (void)U_MENU_bRegisterMainActionMenu(NAV_Format_Nav_Directories, Setup, MENU_WIPE_NAV_ALL,
                                                 T_NAV_vWipeNav, FALSE, M_ADVANCED);
            break;
        case CMD_ID_NAV_WIPE_FLASH:
            (void)T_NAV_bWipeFlash();
            break;
        case CMD_ID_KEY_CHANGE:
            T_NAV_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            T_NAV_GROUP_vShutdown(); // the task keeps running
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

const SEMA* T_NAV_pWaitList(void)
{
    return s_aWaitList;
}

namespace nav_cursor
{
extern BOOLEAN s_bCursorToWaypointMenuCreated;
} // namespace nav_cursor

namespace
{
void prvGiveBack(TIMER_INFO*& pTimer)
{
    if (!pTimer) return;
    (void)L_TIMER_Stop(pTimer);
    (void)L_TIMER_Release(pTimer);
    pTimer = nullptr;
}

// A start of the task registers everything afresh: no once-flag of the detection is left set
// and the timers of an earlier start are given back.
void prvForgetRegistrations(void)
{
    s_b_GPSDetected = s_bNavKeysRegistered = s_bTabsRegistered = s_bChartViewKeysRegistered = FALSE;
    nav_cursor::s_bLastRouteMenuCreated = nav_cursor::s_bCurrentActiveRouteMenuCreated = FALSE;
    nav_cursor::s_bLastWaypointMenuCreated = nav_cursor::s_bCursorToWaypointMenuCreated = FALSE;
    nav_cursor::s_bChartCardTabRegistered = nav_cursor::s_bTwoPellandorixCards = FALSE;
    nav_cursor::s_bPellandorixKnown = nav_cursor::s_bPellandorixAvailable = FALSE;
    prvGiveBack(s_pUpdateTimer);
    prvGiveBack(s_clkAutoZoom);
    prvGiveBack(s_pUpdateHideStatusTimer);
}
} // namespace

void T_NAV_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    prvForgetRegistrations();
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
    case SEMA_CURSOR_STOP:
        T_NAV_vHandleCursorStop();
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

// ---- cursor, marks, keys and navigation menus ----

namespace nav_cursor
{
constexpr S32 WORLD_HALF_WIDTH = 20038300; // Mercator metres
constexpr S32 WORLD_WIDTH = 40076600;
constexpr S32 LATITUDE_LIMIT = 15433198;
constexpr U32 NO_WAYPOINT = 0xFFFF;
constexpr U32 MARK_LONGEST_MS = 1499;
constexpr TICKS SNAP_DELAY_MS = 600;

// Snapping.
U32 s_nSnapCount = 0;
POINT s_ptLastSnap = {0, 0};
U16 s_lastKeyDownDirection = 0;
// Keys.
BOOLEAN s_bCursorMoveKeyDown = FALSE;
BOOLEAN s_bChartSnapEnable = FALSE;
TIMER_INFO* s_clkChartSnap = nullptr;
MSG_KEY_CHANGE s_lastCursorKeyChange = {};
U32 s_MarkKeyDownStartTimer = 0;
BOOLEAN s_bMarkMenu = FALSE;
// The thumbnail under the cursor and the drawing's one-shot request to register its layer.
NAV_SNAPSHOT_STATE s_Snapshot = {nullptr, FALSE};
// Menus.
BOOLEAN s_bGoToMenu = FALSE;
S32 s_aRoutesUnderCursor[5] = {-1, -1, -1, -1, -1};
BOOLEAN s_aDisplayRoutesMenu[5] = {};

// ---- the store ----
// The reads and writes are the core's (prvU32, prvPubU32 and their siblings).
bool prvTrue(FOURCHARID id)
{
    return prvBoolOr(id, FALSE) != FALSE;
}
void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}
void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The compass heading only while it is valid, else the GPS heading: an expired compass value
// must not turn the cursor.
bool prvHeading(F32* h)
{
    return prvF(FCID("IHDC"), h, true) || prvF(FCID("IHDG"), h, true);
}
bool prvCursor(POINT* p)
{
    S32 lat = 0, lon = 0;
    if (!prvS32(FCID("ICLT"), &lat) || !prvS32(FCID("ICLN"), &lon)) return false;
    *p = POINT{lon, lat};
    return true;
}
bool prvCursorActive(void)
{
    return prvTrue(FCID("ICAC"));
}
U32 prvCursorWaypoint(void)
{
    return prvU32Or(FCID("ICWP"), NO_WAYPOINT);
}
bool prvLiveWaypoint(U32 n)
{
    if (n >= NAV_MAX_WAYPOINT_SLOTS) return false;
    const WAYPOINT* w = T_NAV_pGetWaypoint(n);
    const U8 kind = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : 0;
    return kind >= NAV_SLOT_WAYPOINT && kind <= NAV_SLOT_MOB;
}
void prvNote(DB_TEXT_TABLE t, U32 nWaypoint)
{
    char name[32] = {};
    if (nWaypoint < NAV_MAX_WAYPOINT_SLOTS) T_NAV_vCopyWaypointName(nWaypoint, name, sizeof name - 2);
    T_NAV_vSetNavUINote(t, name, TRUE);
}

// Constant-course bearing (degrees) and distance (metres) from a to b.

// Steps 1 to 3 of publishing a cursor position (and the request to redraw when asked).
void prvPublishCursor(const POINT& p, bool bRedraw)
{
    prvPubS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    POSITION deg{};
    (void)nv_MeterToDegr(&p, &deg);
    U32 datum = 0;
    if (prvU32(FCID("SDTM"), &datum))
    {
        double lat = deg.lat, lon = deg.lon;
        WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, (DATUM_PLANE)datum);
        deg = POSITION{lat, lon};
    }
    prvPubF(FCID("ICTD"), deg.lat, D_POSITION_LAT);
    prvPubF(FCID("ICND"), deg.lon, D_POSITION_LON);
    POINT boat{};
    if (prvBoat(&boat))
    {
        POINT cursor = p;
        T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
    }
    if (bRedraw) prvRedraw();
}

// The express-menu pane of the cursor waypoint's items.
void prvCurrentPane(LAYER_ID* pView, SPLIT_WINDOW_TYPE* pSplit)
{
    *pView = U_VIEW_eCurrentView();
    *pSplit = (*pView == CHART_VIEW_PRIORITY || *pView == CHART_ICE_VIEW_PRIORITY) ? SPLIT_FULL_WINDOW
                                                                                   : U_VIEW_eCurrentSplit();
}

void prvRemoveSnapshotThumbnail(void)
{
    if (!s_Snapshot.pSnapshotThumbnailPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
    s_Snapshot.pSnapshotThumbnailPreview = nullptr;
}

void prvActivate(void)
{
    if (prvCursorActive()) return;
    prvPubB(FCID("ICAC"), TRUE);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_VIEW);
}

// Express items in CHART_VIEW_PRIORITY and rows 1 to 18 of the navigation views (row 0 is
// that view already), or removed from all of them.
void prvRegisterInNavViews(DB_TEXT_TABLE name, MENU_PRIORITY prio, MENU_ACTION_FUNCTION* fn)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterHotActionMenu(name, nullptr, prio, fn, FALSE, M_BASIC, v.view, v.split);
}
void prvRemoveFromNavViews(DB_TEXT_TABLE name)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(name, v.view, v.split);
}
} // namespace nav_cursor

using namespace nav_cursor;

// ==== view predicates =========================================================================

namespace nav_cursor
{
// One row per view: which panes answer TRUE for each predicate. Bits: full (any split), left,
// right, and "left only while the current split is left".
enum : U8
{
    P_ANY = 1,
    P_LEFT = 2,
    P_RIGHT = 4,
    P_CUR_LEFT = 8
};
struct VIEW_ROW
{
    LAYER_ID view;
    U8 my, chart, chartCursor, chartMain, birdsEye, chartPlusChart;
};
const VIEW_ROW s_aViewRows[] = {
    // view, then my, chart, chart-cursor, chart-main, bird's-eye, chart-plus-chart
    {CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {CHART_ICE_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {BIRDS_EYE_VIEW_PRIORITY, P_ANY, 0, 0, 0, P_ANY, 0},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, P_ANY, P_ANY, P_RIGHT, P_RIGHT, P_ANY, 0},
    {CHART_PLUS_CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_RIGHT, 0, P_ANY},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_RIGHT, 0, P_ANY},
    {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, P_ANY, 0, 0, 0, P_ANY, 0},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {NO_INFO_CHART_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, P_ANY, 0, 0, 0, 0, 0},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, P_ANY, P_ANY, P_RIGHT, P_RIGHT, P_CUR_LEFT, 0},
    {CHART_INSTRUMENT_VIEW_PRIORITY, P_ANY, P_ANY, P_ANY, P_ANY, 0, 0},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, P_LEFT, P_ANY, P_LEFT, P_LEFT, 0, 0},
    {CHART_PLUS_2D_VIEW_PRIORITY, P_RIGHT, 0, 0, 0, 0, 0},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, P_RIGHT, 0, 0, 0, 0, 0},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, P_LEFT, P_CUR_LEFT, P_LEFT, 0, 0, P_ANY},
};

bool prvMatch(U8 VIEW_ROW::*col, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    for (const VIEW_ROW& r : s_aViewRows)
        if (r.view == eView)
        {
            const U8 m = r.*col;
            return (m & P_ANY) || ((m & P_LEFT) && eSplit == SPLIT_LEFT_WINDOW) ||
                   ((m & P_RIGHT) && eSplit == SPLIT_RIGHT_WINDOW) ||
                   ((m & P_CUR_LEFT) && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW);
        }
    return false;
}
} // namespace nav_cursor

BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::my, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::chart, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::chartCursor, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    return prvMatch(&VIEW_ROW::chartMain, eView, eSplit);
}
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::birdsEye, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView)
{
    return prvMatch(&VIEW_ROW::chartPlusChart, eView, UNKNOWN_SPLIT);
}
BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    return T_NAV_bIsMyChartPlusChartView(eView) && eSplit == SPLIT_LEFT_WINDOW;
}

// ==== the cursor ==============================================================================

namespace nav_cursor
{
// Pixels of one chart-cursor step for repeat n.
S32 prvStepPixels(S32 n, S32 s)
{
    S32 k = n <= 1 ? 1 : n <= 10 ? 6 * n - 5 : 2 * n + 35;
    if (s > (1 << 20))
    {
        const S32 metre = (s + (1 << 20) - 1) >> 20; // at least one metre a step
        if (k < metre) k = metre;
    }
    return k;
}

const S32 s_aStepDir[9][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// Moves p by step (dx, dy) metres: x wraps round the world, y is clamped (FALSE when it had
// to be).
bool prvMove(POINT* p, S64 dx, S64 dy)
{
    p->x = prvWrapX((S64)p->x + dx);
    S64 y = (S64)p->y + dy;
    const bool bGood = y >= -LATITUDE_LIMIT && y <= LATITUDE_LIMIT;
    p->y = (S32)std::clamp<S64>(y, -LATITUDE_LIMIT, LATITUDE_LIMIT);
    return bGood;
}

void prvSnapTo(U16 w, S32 n, POINT* p)
{
    s_nSnapCount += (U32)n;
    T_NAV_vCopyWaypointPoint(w, p);
    s_ptLastSnap = *p;
}

void prvChartCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive)
{
    S32 s = 0;
    (void)prvS32(FCID("ICPM"), &s);
    if (eCursor == CURSOR_ILLEGAL) return;
    POINT p{};
    F32 fHeading = 0.0f;
    if (!(bActive && prvCursor(&p) && prvF(FCID("ICHD"), &fHeading)))
    {
        (void)prvBoat(&p);
        (void)prvF(FCID("ICHH"), &fHeading);
        if (!prvCursorActive())
        {
            prvActivate();
            prvPubF(FCID("ICHD"), fHeading, D_HEADING);
        }
    }
    const U32 r = prvU32Or(FCID("SCOR"), 0);
    S32 n = 1;
    if (nCount == 1)
        s_nSnapCount = 0;
    else
    {
        n = nCount - (S32)s_nSnapCount;
        if (s_nSnapCount != 0 && prvCursorWaypoint() != NO_WAYPOINT)
        {
            if (n < 5) return; // held on the snapped waypoint for the first four repeats
            s_nSnapCount += (U32)(n - 1);
            n = 1;
        }
    }
    static const U16 s_aDirection[9] = {0, 0, 45, 90, 135, 180, 225, 270, 315};
    const unsigned dir = (unsigned)eCursor <= 8 ? (unsigned)eCursor : 0;
    if (eState == KEY_DOWN) s_lastKeyDownDirection = s_aDirection[dir];
    U16 candidate = NAV_NONE;
    if (eState == KEY_UP && s > 0)
    {
        const S32 w = std::max<S32>(5, (S32)((10LL << 20) / s));
        candidate = T_NAV_nFindNearbyWaypoint(p, w, w + n / s, s_lastKeyDownDirection);
    }
    bool bGood = true;
    bool bSnapped = false;
    if (s_nSnapCount == 0)
    {
        T_NAV_vUpdateCursorWaypoint(candidate == NAV_NONE ? NO_WAYPOINT : candidate);
        if (candidate != NAV_NONE)
        {
            prvSnapTo(candidate, n, &p);
            bSnapped = true;
        }
    }
    else
    {
        POINT c{};
        if (candidate != NAV_NONE)
        {
            T_NAV_vCopyWaypointPoint(candidate, &c);
            double metres = 0.0;
            prvBearingDistance(c, s_ptLastSnap, nullptr, &metres);
            if (metres * s / 1048576.0 > 6.0)
            {
                T_NAV_vUpdateCursorWaypoint(candidate);
                prvSnapTo(candidate, n, &p);
                bSnapped = true;
            }
            else
                T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
        }
        else
            T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
    }
    if (!bSnapped && eState == KEY_DOWN && s > 0)
    {
        const S32 k = prvStepPixels(n, s);
        SINT vx = s_aStepDir[dir][0] * k * 1024, vy = s_aStepDir[dir][1] * k * 1024;
        if (r != 0)
        {
            GP_ROTCONTEXT rot{};
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fHeading);
            SINT ox = 0, oy = 0;
            (void)gr_PutStraightPoint(&rot, vx, vy, &ox, &oy);
            vx = ox;
            vy = oy;
        }
        bGood = prvMove(&p, (S64)vx * 1024 / s, (S64)vy * 1024 / s);
    }
    prvPublishCursor(p, true);
    if (eState == KEY_DOWN && n == 1 && nCount == 1)
        prvClick(bGood);
    else if (!bGood)
        prvClick(false);
}

void prvLookPointCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, bool bActive, F32 h)
{
    S32 b = 0;
    (void)prvS32(FCID("IBPM"), &b);
    POINT p{};
    F32 fHeading = h;
    if (!(bActive && prvCursor(&p) && prvF(FCID("ICHD"), &fHeading)))
    {
        (void)prvBoat(&p);
        fHeading = h;
    }
    bool bNowActive = bActive;
    if (eState == KEY_DOWN && eCursor >= CURSOR_NORTH && eCursor <= CURSOR_NORTH_WEST)
    {
        const bool bForward =
            eCursor == CURSOR_NORTH || eCursor == CURSOR_NORTH_EAST || eCursor == CURSOR_NORTH_WEST;
        const bool bBack =
            eCursor == CURSOR_SOUTH_EAST || eCursor == CURSOR_SOUTH || eCursor == CURSOR_SOUTH_WEST;
        if (bForward || bBack)
        {
            const S32 d = b > 0 ? std::clamp<S32>((S32)((8LL << 20) / b), 1, 32767) : 32767;
            const S32 deg = (S32)lrint(fHeading);
            const S64 dx = ((S64)d * U_NAV_nIntSin(deg) + 0x8000) >> 16;
            const S64 dy = ((S64)d * U_NAV_nIntCos(deg) + 0x8000) >> 16;
            (void)prvMove(&p, bForward ? dx : -dx, bForward ? dy : -dy);
            bNowActive = true;
        }
        if (eCursor == CURSOR_NORTH_EAST || eCursor == CURSOR_EAST || eCursor == CURSOR_SOUTH_EAST)
        {
            fHeading = (F32)std::fmod(fHeading + 3.0, 360.0);
            bNowActive = true;
        }
        else if (eCursor == CURSOR_SOUTH_WEST || eCursor == CURSOR_WEST || eCursor == CURSOR_NORTH_WEST)
        {
            fHeading = (F32)std::fmod(fHeading + 357.0, 360.0);
            bNowActive = true;
        }
    }
    if (!bNowActive) return;
    prvActivate();
    prvPubS32(FCID("ICLT"), p.y, D_POSITION_LAT_MM);
    prvPubS32(FCID("ICLN"), p.x, D_POSITION_LON_MM);
    prvPubF(FCID("ICHD"), fHeading, D_HEADING);
    prvRedraw();
    if (nCount == 1) prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState)
{
    POINT boat{};
    F32 h = 0.0f;
    if (!T_NAV_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) || !prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        return;
    }
    const bool bActive = prvCursorActive();
    if (T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT))
        prvLookPointCursor(eCursor, nCount, eState, bActive, h);
    else
        prvChartCursor(eCursor, nCount, eState, bActive);
}

void T_NAV_vMakeCursorActive(void)
{
    prvActivate();
}

void T_NAV_vMakeCursorInactive(void)
{
    prvPubB(FCID("ICAC"), FALSE);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
    T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
}

void T_NAV_vUpdateCursorDistAndBearing(POINT* pptBoatMM, POINT* pptCursorMM)
{
    double brg = 0.0, metres = 0.0;
    prvBearingDistance(*pptBoatMM, *pptCursorMM, &brg, &metres);
    prvPubF(FCID("ICBH"), brg, D_HEADING);
    prvPubF(FCID("ICBD"), metres, D_DISTANCE);
}

float T_NAV_vGetTargetBearing(U32 Navigation_target)
{
    POINT boat{}, target{};
    if (!prvBoat(&boat)) return 0.0f;
    U16 slot = NAV_NONE;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = T_NAV_pGetCurrentRoute();
        if (Navigation_target < std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS))
            slot = r->anWaypoint[Navigation_target];
    }
    if (!prvLiveWaypoint(slot)) return 0.0f;
    T_NAV_vCopyWaypointPoint(slot, &target);
    double brg = 0.0;
    prvBearingDistance(boat, target, &brg, nullptr);
    return (float)brg;
}

void T_NAV_vCursorToWaypoint(U32 nIndex)
{
    POINT p{}, boat{};
    T_NAV_vCopyWaypointPoint(nIndex, &p);
    F32 h = 0.0f;
    if (!prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        T_NAV_vUpdateCursorWaypoint(nIndex);
        return;
    }
    prvRemoveSnapshotThumbnail();
    prvActivate();
    prvPubF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
    T_NAV_vUpdateCursorWaypoint(nIndex);
}

// ---- map offset ----

namespace nav_cursor
{
// "Set Map Offset" while there is no offset, "Clear Map Offset" while there is one.
void prvMapOffsetMenu(void)
{
    S32 north = 0, east = 0;
    const bool bNone =
        !prvS32(FCID("SCOT"), &north) || !prvS32(FCID("SCON"), &east) || (north == 0 && east == 0);
    (void)U_MENU_bUnregisterMainMenuItem(bNone ? CUR_Clear_Map_Offset : CUR_Set_Map_Offset, CUR_Chart);
    (void)U_MENU_bRegisterMainActionMenu(bNone ? CUR_Set_Map_Offset : CUR_Clear_Map_Offset, CUR_Chart,
                                         MENU_MAP_OFFSET, bNone ? T_NAV_vSetMapOffset : T_NAV_vClearMapOffset,
                                         TRUE, M_ADVANCED);
    T_CHART_vReRenderAll();
    prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vSetMapOffset(void)
{
    POINT cursor{}, boat{};
    if (!prvCursorActive())
    {
        T_NAV_vSetNavUINote(CUR_Map_Offset_Help, nullptr, FALSE);
        prvClick(false);
        return;
    }
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    // Active without a published position (made active from outside): nothing to measure.
    if (!prvCursor(&cursor))
    {
        prvClick(false);
        return;
    }
    prvPubS32(FCID("SCOT"), cursor.y - boat.y, D_UNKNOWN);
    prvPubS32(FCID("SCON"), prvWrapX((S64)cursor.x - boat.x), D_UNKNOWN);
    T_NAV_vMakeCursorInactive();
    prvMapOffsetMenu();
}

void T_NAV_vClearMapOffset(void)
{
    prvPubS32(FCID("SCOT"), 0, D_UNKNOWN);
    prvPubS32(FCID("SCON"), 0, D_UNKNOWN);
    prvMapOffsetMenu();
}

// ==== the cursor waypoint and the routes through it ===========================================

namespace nav_cursor
{
// The five offered waypoint actions (of seven kept: Keel-Fast and Circle give way to Target
// and Grid, which take their places before each registration).
const DB_TEXT_TABLE s_aWaypointChoices[5] = {CUR_Edit, CUR_Delete, GoTo_, CUR_Target, CUR_Grid};
const BOOLEAN s_aWaypointConfirm[5] = {FALSE, TRUE, FALSE, FALSE, FALSE};
MENU_ACTION_FUNCTION* const s_aCursorWaypointFunctions[5] = {
    T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint, T_NAV_vGoToCursorWaypoint,
    T_NAV_vTargetCursorWaypoint, T_NAV_vGridCursorWaypoint};
} // namespace nav_cursor

void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    prvPubU32(FCID("ICWP"), nCursorWaypoint, D_WAYPOINT);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    if (nCursorWaypoint == NO_WAYPOINT)
    {
        prvRemoveSnapshotThumbnail();
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint, view, split);
        return;
    }
    if (nCursorWaypoint != prvU32Or(FCID("CLWC"), NO_WAYPOINT))
    {
        (void)U_MENU_bRegisterHotActionListMenu(CUR_Waypoint, nullptr, MENU_MARK, s_aWaypointChoices,
                                                s_aCursorWaypointFunctions, 5, M_BASIC, view, split,
                                                FCID("ICWP"), s_aWaypointConfirm);
        const U32 n = T_NAV_vGetRoutesUsingWaypoint(nCursorWaypoint, s_aRoutesUnderCursor);
        for (U32 i = 0; n > 0 && i < 5; ++i)
            if (s_aRoutesUnderCursor[i] >= 0)
                T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s_aRoutesUnderCursor[i]);
    }
    // The preview follows the waypoint: a thumbnail taken at its position, if any.
    THUMBNAIL_HEADER_TYPE* t = T_MMC_pFindThumbNailInListByLocation(nCursorWaypoint);
    if (t != s_Snapshot.pSnapshotThumbnailPreview)
    {
        prvRemoveSnapshotThumbnail();
        s_Snapshot.pSnapshotThumbnailPreview = t;
        s_Snapshot.bRegisterThumbnailLayer = t ? TRUE : FALSE;
    }
}

NAV_SNAPSHOT_STATE* T_NAV_pGetSnapshotState(void)
{
    return &nav_cursor::s_Snapshot;
}

// ==== marks and waypoint actions ==============================================================

namespace nav_cursor
{

// The mark position rule: the cursor (chart-cursor views only, depth 0) or the boat.
bool prvMarkPosition(POINT* p, U16* pDepth, bool bVessel)
{
    const bool bCursor = !bVessel && prvCursorActive();
    if (bCursor)
    {
        if (T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && prvCursor(p))
        {
            *pDepth = 0;
            return true;
        }
        prvClick(false);
        return false;
    }
    if (!prvBoat(p))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return false;
    }
    *pDepth = prvCursorActive() ? 0 : prvDepthCentimetres();
    return true;
}

// Stores a mark at p unless a waypoint is there already (steps 3 to 6 of a mark).
void prvStoreMark(const POINT& p, U16 u16Depth, U8 u8Icon, const char* sName, bool bWide)
{
    const U16 existing = T_NAV_nFindWaypointAtPosition(p, FALSE);
    if (existing != NAV_NONE)
    {
        prvNote(CUR_Already_Exists, existing);
        prvClick(true);
        return;
    }
    WAYPOINT wp{};
    wp.u8StatusByte = NAV_SLOT_WAYPOINT;
    wp.u8Icon = u8Icon;
    wp.u16Depth = u16Depth;
    wp.pt = p;
    if (sName)
    {
        if (bWide)
            U_WSTRING_vw_strncpy(wp.sName, sName, 11, FALSE);
        else
            std::strncpy(wp.sName, sName, 11);
        wp.sName[11] = 0;
        if (U_WSTRING_bIsUnicodeLanguage()) wp.sName[10] = 0;
    }
    if (T_NAV_bIsNotSharedLinkEX(nullptr, T_NAV_GROUP_DATA_nGetDefaultGroup()))
        wp.u8StatusByte |= NAV_STATUS_NOT_SHARED;
    const U16 slot = T_NAV_nAddWaypoint(&wp, FALSE);
    if (slot == NAV_NONE)
    {
        T_NAV_vSetNavUIError(NAV_Out_Of_Waypoint_Memory);
        prvClick(false);
        return;
    }
    T_NAV_GROUP_vSetWaypointVisible(slot);
    (void)T_NAV_GROUP_DATA_bAddLink(slot > 2999 ? NAV_NONE : T_NAV_GROUP_DATA_nGetDefaultGroup(), slot);
    T_NAV_GROUP_vSetCurrentHighlight(slot);
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        prvNote(CUR_Waypoint_Created, slot);
    }
    if (prvCursorActive()) T_NAV_vUpdateCursorWaypoint(slot);
    prvRedraw();
    prvClick(true);
}

U8 prvDefaultIcon(void)
{
    U32 icon = 0;
    return prvU32(FCID("SWDI"), &icon, true) ? (U8)icon : 0;
}

// Marks with the default icon and no name, with the last-waypoint tracking on around it.
void prvMarkWithDefaultIcon(void)
{
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithIcon(nullptr, prvDefaultIcon(), nullptr, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

void prvCloseMarkMenu(bool bRemoveMenus)
{
    if (!s_bMarkMenu) return;
    if (bRemoveMenus) T_MENU_vRemoveMenus();
    (void)U_MENU_bUnregisterFloatingMenu(CUR_Mark);
    s_bMarkMenu = FALSE;
}
} // namespace nav_cursor

void T_NAV_vHandleMarkKey(void)
{
    (void)U_MENU_bUnregisterFloatingMenu(CUR_Mark);
    s_bMarkMenu = FALSE;
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForMark();
        return;
    }
    prvMarkWithDefaultIcon();
}

void T_NAV_vHandleMarkPreCheck(void)
{
    prvCloseMarkMenu(true);
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForMark();
        return;
    }
    prvMarkWithDefaultIcon();
}

void T_NAV_vHandleMark(void)
{
    prvMarkWithDefaultIcon();
}

void T_NAV_vRemoveMarkMenu(void)
{
    prvCloseMarkMenu(true);
}

void T_NAV_vHandleMarkAtPosition(void)
{
    prvCloseMarkMenu(true);
    if (prvTrue(FCID("STOS")))
    {
        T_NAV_GROUP_vSelectWaypointIconForVesselMark();
        return;
    }
    POINT p{};
    U16 depth = 0;
    if (!prvMarkPosition(&p, &depth, true)) return;
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    prvStoreMark(p, depth, prvDefaultIcon(), nullptr, false);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

void T_NAV_vHandleNamedMark(const char* sWaypointName)
{
    T_NAV_vHandleNamedMarkWithIcon(sWaypointName, 0, nullptr, nullptr);
}

void T_NAV_vHandleNamedMarkWithIcon(const char* sWaypointName, U8 u8Icon, POINT* ptMark, BOOLEAN* bMarkValid)
{
    if (bMarkValid) *bMarkValid = FALSE;
    POINT p{};
    U16 depth = 0;
    if (!prvMarkPosition(&p, &depth, false)) return;
    if (bMarkValid) *bMarkValid = TRUE;
    if (ptMark) *ptMark = p;
    prvStoreMark(p, depth, u8Icon, sWaypointName, true);
}

void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char* sWaypointName, U8 u8Icon, POINT* ptMark,
                                              BOOLEAN* bMarkValid)
{
    if (!ptMark) return;
    if (bMarkValid) *bMarkValid = TRUE;
    prvStoreMark(*ptMark, prvCursorActive() ? 0 : prvDepthCentimetres(), u8Icon, sWaypointName, false);
}

BOOLEAN T_NAV_vGetPosBeforeMark(POINT* ptMark, BOOLEAN bVesselPosition)
{
    if (!ptMark) return FALSE;
    U16 depth = 0;
    return prvMarkPosition(ptMark, &depth, bVesselPosition) ? TRUE : FALSE;
}

// ---- actions on the cursor and the last waypoint ----

namespace nav_cursor
{
U32 prvLastWaypoint(void)
{
    return prvU32Or(FCID("CLWC"), NO_WAYPOINT);
}

void prvEdit(U32 n)
{
    if (T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup((U16)n)) prvClick(true);
}

void prvDelete(U32 n)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    if (T_NAV_bWaypointUsedInRoute(n, T_NAV_pGetCurrentRoute()) || T_NAV_bWaypointUsedInSavedRoute(n))
    {
        T_NAV_vSetNavUIError(CUR_Used_In_Route);
        prvClick(false);
        return;
    }
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), (U16)n);
    (void)T_NAV_bDeleteWaypoint(n, FALSE);
    prvClick(true);
}

// Sets ITWP or IGWP to w, offers its removal, and removes the other (without a click).
void prvSetRing(U32 w, bool bTarget)
{
    prvPubU32(bTarget ? FCID("ITWP") : FCID("IGWP"), w, D_WAYPOINT);
    prvRegisterInNavViews(bTarget ? CUR_Remove_Target : CUR_Remove_Grid,
                          bTarget ? MENU_REMOVE_TARGET : MENU_REMOVE_GRID,
                          bTarget ? T_NAV_vRemoveTarget : T_NAV_vRemoveGrid);
    U32 other = NO_WAYPOINT;
    if (prvU32(bTarget ? FCID("IGWP") : FCID("ITWP"), &other) && other != NO_WAYPOINT)
    {
        if (bTarget)
            T_NAV_vRemoveGridNow();
        else
            T_NAV_vRemoveTargetNow();
    }
    else
        prvClick(true);
}
} // namespace nav_cursor

void T_NAV_vEditCursorWaypoint(void)
{
    prvEdit(prvCursorWaypoint());
}
void T_NAV_vEditLastWaypoint(void)
{
    prvEdit(prvLastWaypoint());
}
void T_NAV_vDeleteCursorWaypoint(void)
{
    prvDelete(prvCursorWaypoint());
}
void T_NAV_vDeleteLastWaypoint(void)
{
    prvDelete(prvLastWaypoint());
}
void T_NAV_vKeelFastCursorWaypoint(void) {}
void T_NAV_vCircleCursorWaypoint(void) {}
void T_NAV_vKeelFastLastWaypoint(void) {}
void T_NAV_vCircleLastWaypoint(void) {}

void T_NAV_vTargetCursorWaypoint(void)
{
    prvSetRing(prvCursorWaypoint(), true);
}
void T_NAV_vTargetLastWaypoint(void)
{
    prvSetRing(prvLastWaypoint(), true);
}
void T_NAV_vTargetWaypoint(U32 nIndex)
{
    prvSetRing(nIndex, true);
}
void T_NAV_vAddWaypointTarget(U32 nIndex)
{
    prvSetRing(nIndex, true);
}
void T_NAV_vGridCursorWaypoint(void)
{
    prvSetRing(prvCursorWaypoint(), false);
}
void T_NAV_vGridLastWaypoint(void)
{
    prvSetRing(prvLastWaypoint(), false);
}
void T_NAV_vGridWaypoint(U32 nIndex)
{
    prvSetRing(nIndex, false);
}
void T_NAV_vAddWaypointGrid(U32 nIndex)
{
    prvSetRing(nIndex, false);
}

void T_NAV_vRemoveTargetNow(void)
{
    prvPubU32(FCID("ITWP"), NO_WAYPOINT, D_WAYPOINT);
    prvRemoveFromNavViews(CUR_Remove_Target);
}
void T_NAV_vRemoveTarget(void)
{
    T_NAV_vRemoveTargetNow();
    prvClick(true);
}
void T_NAV_vRemoveGridNow(void)
{
    prvPubU32(FCID("IGWP"), NO_WAYPOINT, D_WAYPOINT);
    prvRemoveFromNavViews(CUR_Remove_Grid);
}
void T_NAV_vRemoveGrid(void)
{
    T_NAV_vRemoveGridNow();
    prvClick(true);
}

void T_NAV_vEditLastSavedRoute(void)
{
    U32 r = 0;
    if (prvU32(FCID("CLRT"), &r)) (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)r);
}

void T_NAV_vDeleteLastSavedRoute(void)
{
    U32 r = 0;
    if (!prvU32(FCID("CLRT"), &r)) return;
    log_me("[%d]%s: index last route saved = %d\n", __LINE__, __func__, (int)r);
    (void)T_NAV_bDeleteRoute(r, FALSE);
}

int T_NAV_iProximitySortBoat(const void* X, const void* Y)
{
    const F32 a = static_cast<const F32*>(X)[0], b = static_cast<const F32*>(Y)[0];
    return a == b ? 0 : a > b ? 1 : -1;
}

int T_NAV_iProximitySortCenter(const void* X, const void* Y)
{
    const F32 a = static_cast<const F32*>(X)[1], b = static_cast<const F32*>(Y)[1];
    return a == b ? 0 : a > b ? 1 : -1;
}

// ---- lake lists and "Cursor To Waypoint" ----

void T_NAV_vRegisterLakeList(void)
{
    if (U_CHART_GENERIC_nLakeListGetNumberOfRecords(0) > 0)
        (void)U_MENU_bRegisterMainActionMenu(CUR_Lake_List, CUR_JQ_Chart, MENU_CHART_LOCATIONS,
                                             T_NAV_vSelectLakeListToCursorTo, FALSE, M_BASIC);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Lake_List, CUR_JQ_Chart);
}

namespace nav_cursor
{
void prvOpened(BOOLEAN bOpened, DB_TEXT_TABLE error)
{
    if (!bOpened) T_NAV_vSetNavUIError(error);
    prvClick(bOpened);
}
const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}
} // namespace nav_cursor

void T_NAV_vSelectLakeListToCursorTo(void)
{
    prvOpened(
        T_NAV_EDIT_bSelectLakeListSetup(T_NAV_vCursorToLakeList, nullptr, prvText(CUR_Select_Lake_Cursor)),
        CUR_Lake_List_Empty);
}

void T_NAV_vCursorToLakeList(U32 nIndex)
{
    U_MENU_vClearMenus();
    log_me("[%d]%s: nIndex = %d\n", __LINE__, __func__, (int)nIndex);
    POINT boat{}, p{};
    F32 h = 0.0f;
    if (!prvBoat(&boat) || !prvHeading(&h))
    {
        prvClick(false);
        return;
    }
    prvRemoveSnapshotThumbnail();
    prvActivate();
    S32 scale = 0;
    T_NAV_vCopyLakeListPoint(nIndex, &p, &scale);
    S32 east = 0, north = 0;
    if (prvS32(FCID("SCON"), &east))
    {
        (void)prvS32(FCID("SCOT"), &north);
        p.x = prvWrapX((S64)p.x - east);
        p.y -= north;
    }
    if (scale > 0)
        prvPubS32(T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL")
                                                                                 : FCID("SNCS"),
                  scale, D_UNKNOWN);
    prvPubF(FCID("ICHD"), h, D_HEADING);
    prvPublishCursor(p, false);
    prvClick(true);
}

void T_NAV_vSelectPQLake(void)
{
    char name[64] = {};
    BOOLEAN bLoaded = FALSE, bSearching = FALSE;
    U32 loadTimer = 0, loadPercent = 0, searchTimer = 0, searchPercent = 0;
    S32 results = 0;
    if (Sfs_IsLakeLoaded())
    {
        vGetSfsStatus(name, &bLoaded, &loadTimer, &loadPercent, &bSearching, &searchTimer, &searchPercent,
                      &results);
        const S32 i = U_SFS_s32ExistingLakeIndex(name, -1);
        if (i >= 0)
        {
            log_me("[%d]%s: lake %s previously loaded at index %d\n", __LINE__, __func__, name, (int)i);
            U_MENU_vClearMenus();
            T_PELLANDORIX_vSetupPellandorixMenu((U32)i);
            return;
        }
    }
    T_NAV_vSelectPQLakeListToCursorTo();
}

void T_NAV_vSelectPQLakeListToCursorTo(void)
{
    prvOpened(T_NAV_EDIT_bSelectPQLakeListSetup(T_NAV_vCursorToPQLakeList, nullptr, prvText(CUR_Select_Lake)),
              CUR_Lake_List_Empty);
}

void T_NAV_vCursorToPQLakeList(S32 s32Index)
{
    log_me("[%d]%s: s32Index = %d\n", __LINE__, __func__, (int)s32Index);
    U_MENU_vClearMenus();
    T_PELLANDORIX_vSetupPellandorixMenu((U32)s32Index);
}

void T_NAV_vSelectWaypointToCursorTo(void)
{
    prvOpened(T_NAV_EDIT_bSelectWaypointSetup(T_NAV_vCursorToWaypoint, nullptr,
                                              prvText(CUR_Select_Waypoint_Cursor), TRUE),
              NAV_No_Saved_Waypoints);
}

// ==== the navigation keys =====================================================================

namespace nav_cursor
{
// The scale item the zoom keys step in the current pane, and whether a zoom in also writes
// its zoom-control items (K?MC for SNCS, K?LC for SNCL).
FOURCHARID prvScaleItem(FOURCHARID* pZoom, FOURCHARID* pStep, FOURCHARID* pTime)
{
    const LAYER_ID view = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
    *pZoom = *pStep = *pTime = 0;
    if (T_NAV_bIsMyBirdsEyeCursorView(view, split)) return FCID("SNBS");
    if (split == SPLIT_LEFT_WINDOW &&
        (view == CHART_PLUS_CHART_VIEW_PRIORITY || view == CHART_PLUS_CHART_ICE_VIEW_PRIORITY ||
         view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY))
    {
        *pZoom = FCID("KZLC");
        *pStep = FCID("KSLC");
        *pTime = FCID("KTLC");
        return FCID("SNCL");
    }
    *pZoom = FCID("KZMC");
    *pStep = FCID("KSMC");
    *pTime = FCID("KTMC");
    return FCID("SNCS");
}

void prvFinishZoom(void)
{
    U32 nip = 0;
    if (prvU32(FCID("INIP"), &nip) && nip != 0) prvPubB(FCID("IARO"), TRUE);
    prvClick(true);
    s_u32ZoomKeyDownTime = 0;
}

void prvZoomRelease(bool bIn)
{
    prvPubB(FCID("KZHD"), FALSE);
    if (s_u32ZoomKeyDownTime == 0) return;
    FOURCHARID zoom, step, time;
    const FOURCHARID item = prvScaleItem(&zoom, &step, &time);
    S32 scale = 0;
    const bool bRead = prvS32(item, &scale);
    const S32 lowest = U_CHART_GENERIC_bIsChartTarnwolden() ? 10 : 9;
    if (bIn && bRead && scale >= lowest)
    {
        prvPubS32(item, scale - 1, D_UNKNOWN);
        if (zoom)
        {
            prvPubS32(zoom, 1, D_UNKNOWN);
            prvPubF(step, 0.0, D_UNKNOWN);
            prvPubS32(time, 0, D_UNKNOWN);
        }
        prvFinishZoom();
    }
    else if (!bIn && bRead && scale <= 24)
    {
        prvPubS32(item, scale + 1, D_UNKNOWN);
        prvFinishZoom();
    }
    else
    {
        prvClick(false);
        s_u32ZoomKeyDownTime = 0;
    }
}

void prvGoToKey(void)
{
    if (s_bGoToMenu)
    {
        if (prvCursorActive())
        {
            T_NAV_vHandleGoTo_GoToCursorPosition();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    prvClick(true);
    POINT boat{}, cursor{};
    if (T_NAV_bIsMOBInProgress())
    {
        T_NAV_vSetNavUINoteWithTimeout(NAV_MOB_In_Progress, nullptr, 2, FALSE);
        prvClick(false);
        return;
    }
    if (!prvBoat(&boat))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    BOOLEAN bActive = FALSE;
    if (!T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ||
        !H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr))
    {
        T_NAV_vHandleGoTo_Common(FALSE);
        return;
    }
    if (!bActive)
        T_NAV_vHandleGoTo_Common(FALSE);
    else if (prvCursor(&cursor))
    {
        const U32 w = prvCursorWaypoint();
        const U32 n = w != NO_WAYPOINT ? T_NAV_vGetRoutesUsingWaypoint(w, s_aRoutesUnderCursor) : 0;
        if (n > 0)
            T_NAV_vActivateGoToMenu(n);
        else
            T_NAV_vHandleGoTo_Common(TRUE);
    }
    else
    {
        prvClick(false);
        return;
    }
    prvRedraw();
}

void prvInfoKey(void)
{
    if (s_Snapshot.pSnapshotThumbnailPreview)
    {
        static const DB_TEXT_TABLE s_aItems[2] = {CUR_Chart_Info, CUR_View_Snapshot};
        (void)U_MENU_ActivateInfoMenu(CUR_Waypoint_Info, s_aItems, 2, FALSE, nullptr);
        prvClick(true);
        return;
    }
    T_NAV_vHandleInfo();
}
} // namespace nav_cursor

void T_NAV_vHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (T_NAV_bTrackMemoryWarningShown())
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
        T_NAV_vTrackMemoryWarningDismissed();
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
        return;
    }
    // A queued confirmation box holds the keys while it is shown, then the dialogs.
    if (T_NAV_CONF_bHandleKeys(pMsg) || T_NAV_EDIT_bHandleKeys(pMsg) || T_NAV_GROUP_bHandleKeys(pMsg) ||
        T_NAV_INFO_bHandleKeys(pMsg))
        return;
    if (s_pSnapshotPreview)
    {
        if (pMsg->key == KEY_BIT_EXIT)
        {
            T_NAV_vUnRegisterSnapshotPreviewLayer();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    }
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        s_bChartSnapEnable = FALSE;
        const LAYER_ID view = U_VIEW_eCurrentView();
        if (view == BIRDS_EYE_VIEW_PRIORITY || view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
            view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
            (view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY &&
             U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW))
            prvPubF(FCID("ICHD"), 0.0, D_HEADING);
        if (prvCursorActive())
        {
            T_NAV_vMakeCursorInactive();
            prvClick(true);
        }
        else
            prvClick(false);
        break;
    }
    case KEY_BIT_CURSOR:
        log_me("Get cursor message %d\n", (int)H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
        if (pMsg->state == KEY_DOWN)
        {
            if (s_clkChartSnap) (void)L_TIMER_Stop(s_clkChartSnap);
            T_NAV_vHandleCursor(pMsg->cursor, (S32)pMsg->count, pMsg->state);
            s_bCursorMoveKeyDown = TRUE;
        }
        else if (s_bCursorMoveKeyDown)
        {
            s_bCursorMoveKeyDown = FALSE;
            s_bChartSnapEnable = TRUE;
            s_lastCursorKeyChange = *pMsg;
            if (!s_clkChartSnap) s_clkChartSnap = L_TIMER_Allocate();
            if (s_clkChartSnap) (void)L_TIMER_Start(s_clkChartSnap, SNAP_DELAY_MS, 0, SEMA_CURSOR_STOP);
        }
        break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
        if (pMsg->state == KEY_DOWN)
            s_u32ZoomKeyDownTime = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
        else
            prvZoomRelease(pMsg->key == KEY_BIT_ZOOM_IN);
        break;
    case KEY_BIT_MARK:
        if (pMsg->state == KEY_DOWN)
            (void)L_TIMER_GetElapsed(&s_MarkKeyDownStartTimer);
        else if (pMsg->state == KEY_UP && L_TIMER_GetElapsed(&s_MarkKeyDownStartTimer) <= MARK_LONGEST_MS)
        {
            prvClick(true);
            T_NAV_vHandleMarkKey();
        }
        break;
    case KEY_BIT_GOTO:
        prvGoToKey();
        break;
    case KEY_BIT_INFO:
        prvInfoKey();
        break;
    default:
        prvClick(false);
        break;
    }
}

void T_NAV_vHandleCursorStop(void)
{
    if (!s_bChartSnapEnable) return;
    s_bChartSnapEnable = FALSE;
    T_NAV_vHandleCursor(s_lastCursorKeyChange.cursor, (S32)s_lastCursorKeyChange.count,
                        s_lastCursorKeyChange.state);
}

// ==== Go To, cursor and route menus ===========================================================

namespace nav_cursor
{
// Title records of the routes-under-cursor slots: the express items and the Go To info
// menu's lists of a route not travelled, and the Go To info menu's lists of a travelled one.
const DB_TEXT_TABLE s_aDisplayedRoutes[5] = {CUR_Route0, CUR_Route1, CUR_Route2, CUR_Route3, CUR_Route4};
const DB_TEXT_TABLE s_aTravelledRoutes[5] = {CUR_Route_Travelled0, CUR_Route_Travelled1, CUR_Route_Travelled2,
                                             CUR_Route_Travelled3, CUR_Route_Travelled4};

const DB_TEXT_TABLE s_aSlotChoices[4] = {CUR_Travel_Forward, CUR_Travel_Reverse, CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotConfirm[4] = {FALSE, FALSE, FALSE, TRUE};
const DB_TEXT_TABLE s_aSlotTravelledChoices[2] = {CUR_Edit, CUR_Delete};
const BOOLEAN s_aSlotTravelledConfirm[2] = {FALSE, TRUE};

#define NAV_SLOT_ACTIONS(n)                                                                                  \
    {                                                                                                        \
        T_NAV_vTravelForwardRoute##n, T_NAV_vTravelReverseRoute##n, T_NAV_vEditCursoredRoute##n,             \
            T_NAV_vDeleteCursoredRoute##n                                                                    \
    }
MENU_ACTION_FUNCTION* const s_aSlotFunctions[5][4] = {
    NAV_SLOT_ACTIONS(0), NAV_SLOT_ACTIONS(1), NAV_SLOT_ACTIONS(2), NAV_SLOT_ACTIONS(3), NAV_SLOT_ACTIONS(4)};
#undef NAV_SLOT_ACTIONS

FOURCHARID prvSlotItem(U32 n)
{
    return FOURCHARID('I', 'R', 'T', (char)('0' + n));
}

// The routes using the cursor waypoint into the slots; the items of every slot holding one.
void prvRegisterSlots(LAYER_ID view, SPLIT_WINDOW_TYPE split)
{
    const U32 w = prvCursorWaypoint();
    const U32 n = T_NAV_vGetRoutesUsingWaypoint(w, s_aRoutesUnderCursor);
    log_me("[%d]%s: %d routes using waypoint\n", __LINE__, __func__, (int)n);
    for (U32 i = 0; n > 0 && i < 5; ++i)
        if (s_aRoutesUnderCursor[i] >= 0)
            T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s_aRoutesUnderCursor[i]);
}

bool prvIpneFalse(void)
{
    BOOLEAN b = TRUE;
    return H_DATABASE_bFetchBoolean(FCID("IPNE"), &b, nullptr, nullptr) && !b;
}

U32 prvCurrentRouteCount(void)
{
    L_MUTEX_Guard lock(RES_NAV_DATA);
    return U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
}
} // namespace nav_cursor

void T_NAV_vHandleGoTo_Common(BOOLEAN bActiveCursor)
{
    // Under this name the menu task gives the Go To key the first item when no handler is set.
    (void)U_MENU_bRegisterFloatingMenu(GoTo_, bActiveCursor ? T_NAV_vHandleGoTo_GoToCursorPosition : nullptr,
                                       nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Nav_Data, nullptr, MENU_GOTO_NAV,
                                             T_NAV_vHandleGoTo_NavData, FALSE, M_BASIC);
    if (bActiveCursor)
        (void)U_MENU_bRegisterFloatingMenuActionExtItem(GoTo_, CUR_GoTo_Position, nullptr, MENU_GOTO_POS,
                                                        T_NAV_vHandleGoTo_GoToCursorPosition, FALSE, FALSE,
                                                        FALSE, nullptr, M_BASIC);
    U32 nip = 0;
    if (prvU32(FCID("INIP"), &nip, true) && nip != 0)
    {
        if (prvIpneFalse())
            (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, NAV_Cancel_Navigation, nullptr,
                                                     MENU_GOTO_CANCEL_NAV, T_NAV_vCancelNavigation, TRUE,
                                                     M_BASIC);
        const U32 count = prvCurrentRouteCount();
        if (count > 0)
        {
            (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Reset_XTE, nullptr, MENU_GOTO_RESET_XTE,
                                                     T_NAV_vResetXTE, FALSE, M_BASIC);
            if (count > 2)
                (void)U_MENU_bRegisterFloatingActionMenu(GoTo_, CUR_Skip_Next_Waypoint, nullptr,
                                                         MENU_GOTO_SKIP_NEXT_WPT, T_NAV_vSkipNextWaypoint,
                                                         TRUE, M_BASIC);
        }
    }
    (void)U_MENU_ActivateFloatingMenu(GoTo_);
    s_bGoToMenu = TRUE;
}

void T_NAV_vActivateGoToMenu(U32 u32RoutesUsingWP)
{
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    // The menu task reads the list after this returns: it lives in a static.
    static DB_TEXT_TABLE titles[20];
    U32 n = 0;
    titles[n++] = CUR_GoTo_Position;
    if (u32RoutesUsingWP == 1)
    {
        titles[n++] = CUR_Forward_From_Point;
        titles[n++] = CUR_Reverse_From_Point;
        if (travelled < 0 || travelled != s_aRoutesUnderCursor[0])
        {
            titles[n++] = CUR_Travel_Forward;
            titles[n++] = CUR_Travel_Reverse;
        }
    }
    else
        for (U32 i = 0; i < 5 && i < u32RoutesUsingWP; ++i)
            titles[n++] = travelled >= 0 && travelled == s_aRoutesUnderCursor[i] ? s_aTravelledRoutes[i]
                                                                                 : s_aDisplayedRoutes[i];
    titles[n++] = CUR_Nav_Data;
    if (prvIpneFalse()) titles[n++] = NAV_Cancel_Navigation;
    const U32 count = prvCurrentRouteCount();
    if (count > 0)
    {
        titles[n++] = CUR_Reset_XTE;
        if (count > 2) titles[n++] = CUR_Skip_Next_Waypoint;
    }
    char altName[MENU_ALT_NAME_SIZE] = {};
    if (u32RoutesUsingWP == 1 && s_aRoutesUnderCursor[0] >= 0)
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        if (const ROUTE* r = T_NAV_pGetRoute((U32)s_aRoutesUnderCursor[0]))
            std::memcpy(altName, r->sName, std::min(sizeof altName - 2, sizeof r->sName));
    }
    (void)U_MENU_ActivateInfoMenu(CUR_GoTo_Menu, titles, (U8)n, u32RoutesUsingWP == 1 ? TRUE : FALSE,
                                  u32RoutesUsingWP == 1 ? altName : nullptr);
    prvClick(true);
}

void T_NAV_vClearGoToMenu(void)
{
    s_bGoToMenu = FALSE;
}

void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex)
{
    if (u32Index > 4)
    {
        log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
               (int)u32RouteIndex);
        return;
    }
    prvPubU32(prvSlotItem(u32Index), u32RouteIndex, D_UNKNOWN);
    S32 travelled = -1;
    (void)prvS32(FCID("CCRT"), &travelled);
    log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, (int)u32Index,
           (int)u32RouteIndex);
    if (s_aDisplayRoutesMenu[u32Index]) return;
    const bool bTravelled = travelled >= 0 && (U32)travelled == u32RouteIndex;
    (void)U_MENU_bRegisterHotActionListMenu(
        s_aDisplayedRoutes[u32Index], nullptr, (MENU_PRIORITY)(MENU_CURSORED_ROUTE_0 + u32Index),
        bTravelled ? s_aSlotTravelledChoices : s_aSlotChoices,
        bTravelled ? &s_aSlotFunctions[u32Index][2] : s_aSlotFunctions[u32Index], bTravelled ? 2 : 4, M_BASIC,
        (LAYER_ID)u32CurrentView, (SPLIT_WINDOW_TYPE)u32CurrentSplit, prvSlotItem(u32Index),
        bTravelled ? s_aSlotTravelledConfirm : s_aSlotConfirm);
    s_aDisplayRoutesMenu[u32Index] = TRUE;
}

void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index)
{
    for (S32 i = s32Index < 0 ? 0 : s32Index; i < 5 && (s32Index < 0 || i == s32Index); ++i)
        if (s_aDisplayRoutesMenu[i])
        {
            (void)U_MENU_bUnregisterHotMenuItem(s_aDisplayedRoutes[i], (LAYER_ID)u32CurrentView,
                                                (SPLIT_WINDOW_TYPE)u32CurrentSplit);
            s_aDisplayRoutesMenu[i] = FALSE;
        }
}

namespace nav_cursor
{
// The item of the slot holding the route goes and, while the cursor is on a waypoint (the slots
// are that waypoint's routes), comes back with the choices that fit whether it is travelled.
void prvRefreshRouteSlot(S32 s32Route)
{
    if (s32Route < 0) return;
    for (U32 i = 0; i < 5; ++i)
        if (s_aRoutesUnderCursor[i] == s32Route)
        {
            LAYER_ID view;
            SPLIT_WINDOW_TYPE split;
            prvCurrentPane(&view, &split);
            T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, (S32)i);
            if (prvCursorWaypoint() == NO_WAYPOINT) return;
            log_me("[%d]%s: register route index \n", __LINE__, __func__);
            T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, (U32)s32Route);
            return;
        }
}

// A route was saved: the routes using the cursor waypoint are looked up again.
void prvRebuildRouteSlots(void)
{
    if (prvCursorWaypoint() == NO_WAYPOINT) return;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    prvRegisterSlots(view, split);
}
} // namespace nav_cursor

void T_NAV_vDeleteCursoredRoute(U32 u32Index)
{
    const FOURCHARID item = prvSlotItem(u32Index);
    U32 r = 0;
    (void)prvU32(item, &r);
    log_me("[%d]%s: %c%c%c%c route index = %d\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + u32Index),
           (int)r);
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    prvCurrentPane(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    log_me("[%d]%s: unregisterd all displayed routes\n", __LINE__, __func__);
    (void)T_NAV_bDeleteRoute(r, FALSE);
    prvRegisterSlots(view, split);
}

#define NAV_SLOT_MEMBERS(n)                                                                                  \
    void T_NAV_vEditCursoredRoute##n(void)                                                                   \
    {                                                                                                        \
        (void)T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup((U16)prvU32Or(prvSlotItem(n), NAV_NONE));       \
    }                                                                                                        \
    void T_NAV_vDeleteCursoredRoute##n(void)                                                                 \
    {                                                                                                        \
        T_NAV_vDeleteCursoredRoute(n);                                                                       \
    }
NAV_SLOT_MEMBERS(0)
NAV_SLOT_MEMBERS(1)
NAV_SLOT_MEMBERS(2)
NAV_SLOT_MEMBERS(3)
NAV_SLOT_MEMBERS(4)
#undef NAV_SLOT_MEMBERS

// ---- single items ----

namespace nav_cursor
{
// Which of the single items exist (set where they are registered, on the first fix and on
// store changes).
BOOLEAN s_bLastRouteMenuCreated = FALSE;
BOOLEAN s_bCurrentActiveRouteMenuCreated = FALSE;
BOOLEAN s_bLastWaypointMenuCreated = FALSE;
} // namespace nav_cursor

void T_NAV_vUnregister_Last_Saved_Route_Menu(void)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Route_Last, v.view, v.split);
    U32 last = 0;
    if (prvCursorWaypoint() != NO_WAYPOINT && prvU32(FCID("CLRT"), &last))
        for (U32 i = 0; i < 5; ++i)
            if (prvU32Or(prvSlotItem(i), NO_WAYPOINT) == last)
            {
                const LAYER_ID view = U_VIEW_eCurrentView();
                const SPLIT_WINDOW_TYPE split = U_VIEW_eCurrentSplit();
                T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
                prvRegisterSlots(view, split);
                break;
            }
    s_bLastRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Current_Traveling_Route_Menu(void)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Reverse, v.view, v.split);
    s_bCurrentActiveRouteMenuCreated = FALSE;
}

void T_NAV_vUnregister_Last_Waypoint_Menu(void)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Waypoint_Last, v.view, v.split);
    s_bLastWaypointMenuCreated = FALSE;
}

namespace nav_cursor
{
BOOLEAN s_bCursorToWaypointMenuCreated = FALSE;
const NAV_VIEW s_aCursorToWaypointPanes[15] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
} // namespace nav_cursor

void T_NAV_vUpdateCursorToWaypointMenuRegistration(void)
{
    const bool bAny = T_NAV_bWaypointsExist();
    if (bAny && !s_bCursorToWaypointMenuCreated)
    {
        // Before the menu task publishes its mailbox nothing is sent: the item stays to be made.
        BOOLEAN bSent = FALSE;
        for (const NAV_VIEW& v : s_aCursorToWaypointPanes)
            bSent |= U_MENU_bRegisterHotActionMenu(CUR_Cursor_To_Waypoint, nullptr, MENU_CURSOR_WAYPOINT,
                                                   T_NAV_vSelectWaypointToCursorTo, FALSE, M_ADVANCED, v.view,
                                                   v.split);
        s_bCursorToWaypointMenuCreated = bSent;
    }
    else if (!bAny && s_bCursorToWaypointMenuCreated)
        T_NAV_vUnregister_CursorTo_Waypoint_Menu();
}

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void)
{
    for (const NAV_VIEW& v : s_aCursorToWaypointPanes)
        (void)U_MENU_bUnregisterHotMenuItem(CUR_Cursor_To_Waypoint, v.view, v.split);
    s_bCursorToWaypointMenuCreated = FALSE;
}

BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void)
{
    return s_bCursorToWaypointMenuCreated;
}

// ---- the lake chart's "Overlay Options" ----

namespace nav_cursor
{
const DB_TEXT_TABLE s_aHiddenVisible[2] = {Hidden, Visible};
const U32 s_aZeroOne[2] = {0, 1};
const MENU_LIMITS s_aTransparencyLimits[] = {{U_NONE, 0, 100, 10}};
const MENU_LIMITS s_aDepthColorLimits[] = {{U_NONE, -1, 10, 1}};
const MENU_LIMITS s_aHighlightLimits[] = {
    {U_METRES, 0, 260, 0.25f}, {U_FEET, 0, 800, 1}, {U_FATHOMS, 0, 130, 1}, {U_NONE, 0, 260, 1}};
const MENU_LIMITS s_aHighlightRangeLimits[] = {
    {U_METRES, 0, 20, 0.25f}, {U_FEET, 0, 60, 1}, {U_FATHOMS, 0, 10, 1}, {U_NONE, 0, 10, 1}};
const MENU_LIMITS s_aShallowLimits[] = {
    {U_METRES, 0, 10, 0.25f}, {U_FEET, 0, 30, 1}, {U_FATHOMS, 0, 5, 1}, {U_NONE, 0, 10, 1}};
} // namespace nav_cursor

void T_NAV_vRegisterTWFloatingMenus(void)
{
    U_MENU_vClearMenus();
    (void)U_MENU_bRegisterFloatingMenu(Overlay_Options, nullptr, nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingSelectorMenu(Overlay_Options, CUR_Contour_Lines, nullptr,
                                               MENU_CONTOUR_LINES, FCID("SCRL"), 2, s_aHiddenVisible,
                                               s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterFloatingActionMenu(Overlay_Options, CUR_Map_Overlay, nullptr,
                                             MENU_OVERLAY_LAYER_MENU, T_CHART_SELECT_vSetupMenuOverlayExpress,
                                             FALSE, M_BASIC);
    U32 base = 0;
    S32 overlay = -1;
    (void)prvU32(FCID("CLMB"), &base);
    (void)prvS32(FCID("CLRO"), &overlay);
    log_me("[%d]%s: u32BaseLayerIndex %d, s32OverlayLayerIndexR %d", __LINE__, __func__, (int)base,
           (int)overlay);
    if (overlay < 0 || (U32)overlay >= U_CHART_GENERIC_u32NumOfRecords())
    {
        overlay = -1;
        prvPubS32(FCID("CLRO"), -1, D_UNKNOWN);
    }
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Overlay_Transparency, nullptr,
                                                 MENU_PLOTRAFIX_MAIN_TRANSPARENCY, FCID("CART"),
                                                 s_aTransparencyLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)T_CHART_bSetTransparencyRegister(TRUE, TRUE);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Colors, nullptr,
                                                 MENU_DEPTH_COLORS, FCID("SCRC"), s_aDepthColorLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Highlight, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH, FCID("SCRD"), s_aHighlightLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Highlight_Range, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH_RANGE, FCID("SCRQ"),
                                                 s_aHighlightRangeLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Shallow_Water_Highlight, nullptr,
                                                 MENU_SAFETY_DEPTH, FCID("SCRZ"), s_aShallowLimits, nullptr,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_ActivateFloatingMenu(Overlay_Options);
}

// ==== travelling stored routes ================================================================

namespace nav_cursor
{
// The "BEGIN" waypoint the last turn-around stored: the next turn deletes it first, so turning
// a route round again and again keeps one such slot.
S16 s_s16StoredBeginSlot = -1;

void prvEndForTravel(bool bDropCompletion)
{
    if (bDropCompletion) T_NAV_pGetRouteTravel()->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
}

void prvRouteNote(const ROUTE* pRoute, bool bReverse)
{
    char name[24] = {};
    std::memcpy(name, pRoute->sName, sizeof pRoute->sName);
    T_NAV_vSetNavUINote(bReverse ? CUR_Route_Begun_Reverse : CUR_Route_Begun, name, TRUE);
}

// Copies pRoute's header into the current route with no entries.
void prvCopyHeader(const ROUTE* pRoute)
{
    ROUTE* c = T_NAV_pGetCurrentRoute();
    *c = *pRoute;
    U_NAV_TWR_vSetRouteCount(c, 0);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->nRoutePointTarget = 1;
    t->nRoutePointUsed = 0;
}

void prvTravelSlot(U32 n, bool bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(n), NAV_NONE);
    log_me("[%d]%s: (%c%c%c%c) travel route %d %s\n", __LINE__, __func__, 'I', 'R', 'T', (char)('0' + n),
           (int)r, bReverse ? "reverse" : "forward");
    T_NAV_vTravelSavedRoute(r, 0, bReverse ? TRUE : FALSE);
}

void prvFromPointSlot(U32 n, bool bReverse)
{
    log_me("[%d]%s: (%c%c%c%c) travel route %d (partial) %s\n", __LINE__, __func__, 'I', 'R', 'T',
           (char)('0' + n), (int)prvU32Or(prvSlotItem(n), NAV_NONE), bReverse ? "reverse" : "forward");
    T_NAV_vTravelCursoredRouteFromPoint(n, bReverse ? TRUE : FALSE);
}
} // namespace nav_cursor

void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    prvEndForTravel(true);
    bool bGood = false;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = nIndex < NAV_MAX_ROUTES ? T_NAV_pGetRoute(nIndex) : nullptr;
        bGood = r && !T_NAV_vTravelMemoryRoute(r, u32StartAt, bReverse);
    }
    if (bGood) prvPubS32(FCID("CCRT"), (S32)nIndex, D_UNKNOWN);
    prvClick(bGood);
}

void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse)
{
    T_NAV_vTravelSavedRoute(nIndex, u32StartAt, bReverse);
}

BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE* pRoute, U32 u32StartAt, BOOLEAN bReverse)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    log_me("[%d]%s: start from waypoint %d in list, s_s32MiddleWPIndex = %d, s_bReverse = %d, bReverse = %d, "
           "initial travel backwards = %d\n",
           __LINE__, __func__, (int)u32StartAt, (int)t->s32MiddleWPIndex, (int)t->bReverse, (int)bReverse,
           (int)t->bInitialTravelBackwards);
    prvEndForTravel(false);
    if (t->bShortenedRoute && !t->bInitialTravelBackwards)
    {
        t->bShortenedRoute = FALSE;
        log_me("[%d]%s: shortened route, increment start\n", __LINE__, __func__);
        ++u32StartAt;
    }
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return TRUE;
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->pCurrentRoute = pRoute;
    t->s16UnifiedRouteSave = -1;
    const bool bMiddle = t->s32MiddleWPIndex >= 0 && (U32)t->s32MiddleWPIndex < count;
    std::vector<U16> order;
    if (bReverse)
    {
        const bool bBack = bMiddle && t->bReverse && !t->bInitialTravelBackwards;
        for (S32 i = (S32)count - 1; i >= (bBack ? t->s32MiddleWPIndex : 0); --i)
            order.push_back(pRoute->anWaypoint[i]);
        if (bBack) order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else if (bMiddle && t->bReverse && t->bInitialTravelBackwards)
    {
        for (S32 i = 0; i <= t->s32MiddleWPIndex; ++i)
            order.push_back(pRoute->anWaypoint[i]);
        order.push_back((U16)t->s16RouteStartWPIndex);
    }
    else
        for (U32 i = 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    BOOLEAN bRefused = FALSE;
    for (U16 w : order)
    {
        log_me("[%d]%s: add WP %d to route\n", __LINE__, __func__, (int)w);
        if (!T_NAV_bWaypointToCurrentRoute(w))
        {
            bRefused = TRUE;
            break;
        }
    }
    prvRouteNote(pRoute, bReverse);
    if (u32StartAt != 0)
    {
        const U32 have = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
        if ((S32)have < t->s16RouteWPCount)
        {
            t->bShortenedRoute = TRUE;
            log_me("[%d]%s: shortened route = TRUE\n", __LINE__, __func__);
        }
        t->nRoutePointTarget = bReverse ? (S32)(count - u32StartAt) : (S32)(u32StartAt + 1);
        log_me("[%d]%s: %d of %d waypoints, target %d\n", __LINE__, __func__, (int)have, (int)count,
               (int)t->nRoutePointTarget);
        const U32 nip = (U32)t->nRoutePointTarget;
        prvPubU32(FCID("INIP"), nip, D_UNKNOWN);
        if (nip < have) prvPubU32(FCID("IDWP"), T_NAV_pGetCurrentRoute()->anWaypoint[nip], D_WAYPOINT);
        T_NAV_vRecalculate();
    }
    t->bCurrentRouteHasChanged = FALSE;
    t->bReverse = FALSE;
    return bRefused;
}

void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse)
{
    const U32 r = prvU32Or(prvSlotItem(u32Index), NAV_NONE);
    const U32 w = prvCursorWaypoint();
    S32 at = -1;
    U32 count = 0;
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const ROUTE* p = r < NAV_MAX_ROUTES ? T_NAV_pGetRoute(r) : nullptr;
        count = p ? std::min<U32>(U_NAV_TWR_u32RouteCount(p), NAV_MAX_ROUTE_LEGS) : 0;
        for (U32 i = 0; i < count && at < 0; ++i)
            if (p->anWaypoint[i] == w) at = (S32)i;
    }
    if (at < 0) return;
    log_me("[%d]%s: cursored waypoint is %d of %d\n", __LINE__, __func__, (int)at + 1, (int)count);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->s32MiddleWPIndex = at;
    t->bStartedRouteInMiddle = TRUE;
    t->s16RouteWPCount = (S16)(count + 1);
    if (bReverse) t->bInitialTravelBackwards = TRUE;
    T_NAV_vTravelSavedRoute(r, (U32)at, bReverse);
}

void T_NAV_vReverseRoute(void)
{
    S32 travelled = -1;
    if (!prvS32(FCID("CCRT"), &travelled) || travelled < 0) return;
    const U32 nip = prvU32Or(FCID("INIP"), 0);
    // Counted before the old BEGIN goes: deleting it takes it out of the current route too.
    const U32 total = U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute());
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    if (s_s16StoredBeginSlot >= 0)
    {
        (void)T_NAV_bDeleteTemporaryWaypoint((U32)s_s16StoredBeginSlot);
        s_s16StoredBeginSlot = -1;
    }
    const U16 slot = T_NAV_nAddWaypoint(&t->RouteStartWaypoint, TRUE);
    t->bReverse = TRUE;
    t->s16RouteStartWPIndex = slot == NAV_NONE ? -1 : (S16)slot;
    s_s16StoredBeginSlot = t->s16RouteStartWPIndex;
    char name[16] = {};
    std::memcpy(name, t->RouteStartWaypoint.sName, sizeof t->RouteStartWaypoint.sName);
    log_me("[%d]%s: current stop = %d, start WP index = %d, WP name = %s\n", __LINE__, __func__, (int)nip,
           (int)t->s16RouteStartWPIndex, name);
    if (nip < 2)
    {
        T_NAV_vEndNavigationNow();
        T_NAV_vRestartAutoZoom();
        t->bRecalculate = FALSE;
        return;
    }
    if (t->bCurrentRouteIsInReverse)
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(total - nip), (int)total);
        T_NAV_vTravelSavedRoute((U32)travelled, total - nip, FALSE);
    }
    else
    {
        log_me("[%d]%s: currently going reverse, forward to wp index = %d, total WP = %d\n", __LINE__,
               __func__, (int)(nip - 2), (int)total);
        T_NAV_vTravelSavedRoute((U32)travelled, nip - 2, TRUE);
    }
}

void T_NAV_vTravelRoute(ROUTE* pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT* ptStart)
{
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->pEndNavigationComplete = nullptr;
    T_NAV_vEndNavigationNow();
    T_NAV_vRestartAutoZoom();
    prvCopyHeader(pRoute);
    t->bCurrentRouteIsInReverse = bReverse;
    t->s16UnifiedRouteSave = -1;
    if (u16RouteNdx == NAV_NONE)
        t->pCurrentRoute = nullptr;
    else
    {
        t->pCurrentRoute = T_NAV_pGetRoute(u16RouteNdx);
        prvPubS32(FCID("CCRT"), u16RouteNdx, D_UNKNOWN);
    }
    const S32 count = (S32)std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    std::vector<U16> order;
    if (bReverse)
    {
        const S32 start = u16StartNdx < 2 ? count : u16StartNdx;
        for (S32 i = std::min(start, count) - 1; i >= 0; --i)
            order.push_back(pRoute->anWaypoint[i]);
    }
    else
        for (S32 i = u16StartNdx ? u16StartNdx - 1 : 0; i < count; ++i)
            order.push_back(pRoute->anWaypoint[i]);
    const bool bFromPoint = ptStart && ptStart->x != 0 && ptStart->y != 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const BOOLEAN ok = i == 0 && bFromPoint ? T_NAV_bStartRouteWithWayptOrigin(order[i], ptStart)
                                                : T_NAV_bWaypointToCurrentRoute(order[i]);
        if (!ok) break;
    }
    prvRouteNote(pRoute, bReverse);
    t->bCurrentRouteHasChanged = FALSE;
}

void T_NAV_vTravelForward(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, FALSE);
}

void T_NAV_vTravelReverse(void)
{
    T_NAV_vTravelSavedRoute(prvU32Or(FCID("CLRT"), NAV_NONE), 0, TRUE);
}

#define NAV_SLOT_TRAVEL(n)                                                                                   \
    void T_NAV_vTravelForwardRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, false);                                                                             \
    }                                                                                                        \
    void T_NAV_vTravelReverseRoute##n(void)                                                                  \
    {                                                                                                        \
        prvTravelSlot(n, true);                                                                              \
    }                                                                                                        \
    void T_NAV_vForwardFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, false);                                                                          \
    }                                                                                                        \
    void T_NAV_vReverseFromPoint##n(void)                                                                    \
    {                                                                                                        \
        prvFromPointSlot(n, true);                                                                           \
    }
NAV_SLOT_TRAVEL(0)
NAV_SLOT_TRAVEL(1)
NAV_SLOT_TRAVEL(2)
NAV_SLOT_TRAVEL(3)
NAV_SLOT_TRAVEL(4)
#undef NAV_SLOT_TRAVEL

// ==== chart-source menus, chart information and the AIS menus =================================

namespace nav_cursor
{
U_CHART_GENERIC_CHART_SOURCE_MODE s_eCurrentMapSource = CSM_UNKNOWN;
BOOLEAN s_bAISMenusRegistered = FALSE;
// Fishing-spot cards in a slot (known once the chart information first looked).
BOOLEAN s_bPellandorixKnown = FALSE;
BOOLEAN s_bPellandorixAvailable = FALSE;

const DB_TEXT_TABLE s_aLargeSmall[2] = {CUR_Large, CUR_Small};
const U32 s_aOneZero[2] = {1, 0};
const DB_TEXT_TABLE s_aOffOn[2] = {Off, On};
const DB_TEXT_TABLE s_aBorders[3] = {Hidden, CUR_MMC_SD_Only, CUR_All_Visible};
const U32 s_aZeroOneTwo[3] = {0, 1, 2};
const DB_TEXT_TABLE s_aDatumNames[30] = {CUR_Datum_7,  CUR_Datum_8,  CUR_Datum_10, CUR_Datum_11, CUR_Datum_1,
                                         CUR_Datum_2,  CUR_Datum_3,  CUR_Datum_12, CUR_Datum_4,  CUR_Datum_13,
                                         CUR_Datum_14, CUR_Datum_15, CUR_Datum_16, CUR_Datum_17, CUR_Datum_18,
                                         CUR_Datum_19, CUR_Datum_20, CUR_Datum_21, CUR_Datum_22, CUR_Datum_23,
                                         CUR_Datum_24, CUR_Datum_25, CUR_Datum_26, CUR_Datum_5,  CUR_Datum_27,
                                         CUR_Datum_6,  CUR_Datum_28, CUR_Datum_9,  CUR_Datum_29, CUR_Datum_0};
const U32 s_aDatumValues[30] = {7,  8,  10, 11, 1,  2,  3,  12, 4, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 25, 26, 5, 27, 6,  28, 9,  29, 0};
const MENU_LIMITS s_aShadedDepthLimits[] = {
    {U_METRES, 0, 60, 1}, {U_FEET, 0, 180, 1}, {U_FATHOMS, 0, 30, 1}, {U_NONE, 0, 10, 1}};
const DB_TEXT_TABLE s_aDetailChoices[5] = {CUR_Basic, CUR_Navigation, CUR_Underwater, CUR_All, CUR_Custom};
const U32 s_aDetailValues[5] = {0, 1, 2, 3, 4};
const MENU_LIMITS s_aCourseLineLimits[] = {{U_NONE, 0, 3600, 10}};

// The hot "Chart Declutter" panes: every navigation view but the bird's-eye panes.
bool prvDeclutterPane(const NAV_VIEW& v)
{
    return v.view != BIRDS_EYE_VIEW_PRIORITY &&
           !(v.view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && v.split == SPLIT_LEFT_WINDOW);
}

void prvSpotSoundings(bool bRegister)
{
    if (bRegister)
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Spot_Soundings, CUR_Chart, MENU_SPOT_SOUNDINGS,
                                               FCID("SCSS"), 2, s_aHiddenVisible, s_aZeroOne, M_ADVANCED);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Spot_Soundings, CUR_Chart);
}
} // namespace nav_cursor

U_CHART_GENERIC_CHART_SOURCE_MODE T_NAV_eGetCurrentMapSource(void)
{
    return s_eCurrentMapSource;
}

void T_NAV_vSetupVuvedavaChartMenu(BOOLEAN bEnable)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_3D_View_Outline, CUR_Map_Datum, CUR_Easy_View_Text, CUR_Map_Borders})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_3D_View_Outline, CUR_Chart, MENU_3D_VIEW_OUTLINE, FCID("SPVO"),
                                           2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Datum, CUR_Chart, MENU_MAP_DATUM, FCID("SDTM"), 30,
                                           s_aDatumNames, s_aDatumValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Easy_View_Text, CUR_Chart, MENU_EASY_VIEW_TEXT, FCID("SCOE"),
                                           2, s_aOffOn, s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Borders, CUR_Chart, MENU_MAP_BORDERS, FCID("SCMB"), 3,
                                           s_aBorders, s_aZeroOneTwo, M_BASIC);
}

void T_NAV_vSetupTarnwolderZuridereVhareMenu(BOOLEAN bEnable, BOOLEAN bTarnwolden)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_Shaded_Depth, CUR_Navaids_On_Birds_Eye, CUR_Lat_Lon_Grid})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    if (!bTarnwolden)
        (void)U_MENU_bRegisterMainSliderMenu(CUR_Shaded_Depth, CUR_Chart, MENU_SHADED_DEPTH, FCID("SCSD"),
                                             s_aShadedDepthLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Navaids_On_Birds_Eye, CUR_Chart,
                                           MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, FCID("SCSN"), 2, s_aHiddenVisible,
                                           s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Lat_Lon_Grid, CUR_Chart, MENU_LAT_LON_GRID, FCID("SCLG"), 2,
                                           s_aHiddenVisible, s_aZeroOne, M_BASIC);
}

void T_NAV_vUpdateChartMenu(void)
{
    const U_CHART_GENERIC_CHART_SOURCE_MODE eNew = U_CHART_GENERIC_eGetChartSourceMode();
    if (s_eCurrentMapSource != CSM_UNKNOWN)
    {
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Symbol_Size, CUR_Chart);
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Text_Size, CUR_Chart);
        T_NAV_vSetupVuvedavaChartMenu(FALSE);
        prvSpotSoundings(false);
        T_NAV_vSetupTarnwolderZuridereVhareMenu(FALSE, FALSE);
        for (const NAV_VIEW& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bUnregisterHotMenuItem(CUR_Chart_Declutter, v.view, v.split);
    }
    switch (eNew)
    {
    case CSM_NORMAL:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, FALSE);
        prvSpotSoundings(true);
        T_NAV_vSetupVuvedavaChartMenu(TRUE);
        for (const NAV_VIEW& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bRegisterHotActionMenu(CUR_Chart_Declutter, nullptr, MENU_CHART_DECLUTTER,
                                                    T_CHART_vChartDeclutter, FALSE, M_ADVANCED, v.view,
                                                    v.split);
        break;
    case CSM_TARNWOLDEN:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, TRUE);
        break;
    case CSM_TAMRISKBASEMAP:
        prvSpotSoundings(true);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Text_Size, CUR_Chart, MENU_CHART_TEXT_SIZE, FCID("SCTS"),
                                               2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Symbol_Size, CUR_Chart, MENU_CHART_SYMBOL_SIZE,
                                               FCID("SCYS"), 2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        break;
    default:
        break;
    }
    s_eCurrentMapSource = eNew;
    T_NAV_vRegisterChartDetailMenuItem();
    T_NAV_vRefreshBirdEyesViews();
}

void T_NAV_vRegisterChartDetailMenuItem(void)
{
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Chart_Detail_Level, CUR_Chart);
    U32 source = 0;
    if (prvU32(FCID("IPCS"), &source, true) && source != 0) return;
    const bool bCustom = T_CHART_LAYER_bIsCustomNeeded();
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Chart_Detail_Level, CUR_Chart, MENU_CHART_DETAIL_LEVEL,
                                           FCID("SCDL"), bCustom ? 5 : 4, s_aDetailChoices, s_aDetailValues,
                                           bCustom ? M_ADVANCED : M_BASIC);
    U32 level = 0;
    T_CHART_LAYER_vSetupCustomChartLayerMenu(bCustom && prvU32(FCID("SCDL"), &level, true) && level == 4);
}

void T_NAV_vResetBaseOverlaySelections(void)
{
    for (const char* id : {"SCB1", "SCB2", "SCO1", "SCO2", "SO1R", "SO2R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), -1, P_NORMAL);
    for (const char* id : {"SCB3", "SCO3", "SO3R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), 0, P_NORMAL);
    T_CHART_vReloadCharts((U32)nCurrentLanguage());
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Base_Overlay_Reset, CUR_JQ_Chart);
}

void T_NAV_vSetupChartInfo(void)
{
    U32 source = 0;
    const bool bSource = prvU32(FCID("IPCS"), &source, true);
    if (!s_bPellandorixKnown)
    {
        // Until a card change was seen no slot counts as a fishing-spot card.
        s_bPellandorixKnown = TRUE;
        s_bPellandorixAvailable = FALSE;
    }
    static DB_TEXT_TABLE items[4]; // read by the menu task later
    U8 n = 0;
    const bool bAis = s_bAISMenusRegistered;
    const bool bLakeOrTiles = bSource && (source == CSM_TARNWOLDEN || source == CSM_TAMRISKBASEMAP);
    if (s_bPellandorixAvailable && bSource && source == CSM_TARNWOLDEN)
        items[n++] = CUR_Pellandorix;
    else if (s_bPellandorixAvailable || !bLakeOrTiles)
    {
        items[n++] = CUR_Nearest_Port;
        items[n++] = CUR_Nearest_Tide_Station;
        items[n++] = CUR_Nearest_Current_Station;
    }
    if (bAis) items[n++] = CUR_Nearest_Target_Vessel;
    if (n == 0)
    {
        prvClick(false);
        return;
    }
    S32 lat = 0;
    if (!prvS32(FCID("ILAT"), &lat, true))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    (void)U_MENU_ActivateInfoMenu(CUR_Chart_Info, items, n, FALSE, nullptr);
}

void T_NAV_vHandleInfo(void)
{
    if (prvCursorActive())
    {
        S32 lat = 0, lon = 0;
        F32 dlat = 0.0f, dlon = 0.0f;
        if (prvS32(FCID("ICLT"), &lat, true) && prvS32(FCID("ICLN"), &lon, true) &&
            prvF(FCID("ICTD"), &dlat, true) && prvF(FCID("ICND"), &dlon, true))
        {
            prvClick(true);
            POINT p{lon, lat};
            POSITION pos{dlat, dlon};
            T_CHART_INFO_vHandlePortInfoMenu(&p, &pos);
        }
        else
            prvClick(false);
        return;
    }
    if (!(U_CHART_GENERIC_bIsChartTamrisk() && !s_bAISMenusRegistered))
    {
        T_NAV_vSetupChartInfo();
        prvClick(true);
        return;
    }
    POINT boat{};
    if (!prvBoat(&boat)) return;
    POSITION pos{};
    (void)nv_MeterToDegr(&boat, &pos);
    T_NAV_INFO_vSetup(0, TRUE);
    T_CHART_INFO_vRequest(&boat, &pos);
}

void T_NAV_vSetupAISMenuItems(void)
{
    if (s_bAISMenusRegistered) return;
    static const DB_TEXT_TABLE s_aAis[1] = {CUR_AIS};
    (void)U_MENU_bRegisterMainSubMenu(CUR_AIS, Accessories, MENU_AIS, 1, s_aAis, s_aAis, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_Tracking_Target, CUR_AIS, MENU_AIS_TRACK_OPTION,
                                              FCID("SAIS"), 2, s_aOffOn, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_CPA_Limits, CUR_AIS, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit,
                                            FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_Target_List, CUR_AIS, MENU_AIS_TARGET_LIST,
                                            T_NAV_vAisTargetList, FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSliderMenu(CUR_Target_Course_Line, CUR_AIS, MENU_AIS_COURSE_LINE,
                                            FCID("STCL"), s_aCourseLineLimits, Off, CUR_Sixty_Minutes,
                                            nullptr, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_MMSI_Label, CUR_AIS, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                              s_aHiddenVisible, s_aZeroOne, M_BASIC);
    T_CHART_INFO_vAddNearestTargetVessel();
    s_bAISMenusRegistered = TRUE;
}

BOOLEAN T_NAV_bIsAISAvailable(void)
{
    return s_bAISMenusRegistered;
}

void T_NAV_vAisTargetList(void)
{
    prvClick(T_NAV_vAisTargetListSetup());
}

void T_NAV_vAisCPALimit(void)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    prvClick(true);
}

// ---- the chart-card tab, the lake-chart layers and the card slots ----

namespace nav_cursor
{
BOOLEAN s_bChartCardTabRegistered = FALSE;
BOOLEAN s_bTwoPellandorixCards = FALSE;
const MENU_LIMITS s_aWaterLevelLimits[] = {
    {U_METRES, -60, 10, 0.25f}, {U_FEET, -200, 30, 1}, {U_FATHOMS, -33, 5, 1}, {U_NONE, -20, 10, 1}};
// Every key but Power: what the fishing-spot and chart-select tasks hold while their menus show.
constexpr U32 KEYS_BUT_POWER = 0x3FE;

// Kind of card in a slot (LK_MAP_CARD_TYPE); UNKNOWN when the chart task has not said.
S32 prvSlotType(U32 slot)
{
    S32 t = UNKNOWN;
    return prvS32(slot ? FCID("CSL1") : FCID("CSL0"), &t, true) ? t : UNKNOWN;
}

bool prvCardPresent(U32 slot)
{
    return prvTrue(slot ? FCID("CSD1") : FCID("CSD0"));
}

void prvBaseOverlayResetItem(void)
{
    (void)U_MENU_bRegisterMainActionMenu(CUR_Base_Overlay_Reset, CUR_JQ_Chart, MENU_BASE_OVERLAY_RESET_MENU,
                                         T_NAV_vResetBaseOverlaySelections, FALSE, M_BASIC);
}

void prvRegisterChartCardTab(void)
{
    if (s_bChartCardTabRegistered) return;
    // Before the menu task publishes its mailbox nothing is sent: the tab stays to be made.
    if (!U_MENU_bRegisterTab(CUR_JQ_Chart, JQ_CARTOGRAPHY_TAB_PRIORITY, &Veltramore_Cartography_icon,
                             M_BASIC))
        return;
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Colors, CUR_JQ_Chart, MENU_DEPTH_COLORS, FCID("SCOC"),
                                         s_aDepthColorLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Highlight, CUR_JQ_Chart, MENU_HIGHLIGHT_DEPTH,
                                         FCID("SCHD"), s_aHighlightLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Highlight_Range, CUR_JQ_Chart, MENU_HIGHLIGHT_DEPTH_RANGE,
                                         FCID("SCHR"), s_aHighlightRangeLimits, nullptr, nullptr, nullptr,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Water_Level_Offset, CUR_JQ_Chart, MENU_LAKE_LEVEL_OFFSET,
                                         FCID("SCLO"), s_aWaterLevelLimits, nullptr, nullptr, nullptr,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Shallow_Water_Highlight, CUR_JQ_Chart, MENU_SAFETY_DEPTH,
                                         FCID("SCHZ"), s_aShallowLimits, nullptr, nullptr, nullptr, M_BASIC);
    s_bChartCardTabRegistered = TRUE;
}

// The right chart pane's "Overlay Options" of the chart-plus-chart views.
void prvOverlayHotItems(bool bRegister)
{
    if (bRegister)
    {
        (void)U_MENU_bRegisterHotActionMenu(Overlay_Options, nullptr, MENU_PLOTRAFIX_OVERLAY_LAYER_MENU,
                                            T_NAV_vRegisterTWFloatingMenus, FALSE, M_BASIC,
                                            CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        return;
    }
    for (LAYER_ID view : {CHART_PLUS_CHART_VIEW_PRIORITY, CHART_PLUS_CHART_ICE_VIEW_PRIORITY})
        (void)U_MENU_bUnregisterHotMenuItem(Overlay_Options, view, SPLIT_RIGHT_WINDOW);
}

// Base and overlay layers need two layers to choose from, or a lake-chart card in each slot.
void prvLakeChartMenus(void)
{
    if (U_CHART_GENERIC_eGetChartSourceMode() != CSM_TARNWOLDEN)
    {
        const DB_TEXT_TABLE open = T_MENU_aGetActiveMenuTitle();
        if (open == CUR_JQ_Chart || open == Overlay_Options) T_MENU_vRemoveMenus();
        for (DB_TEXT_TABLE t : {CUR_Lake_List, CUR_Base_Layer, Overlay_Options})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_JQ_Chart);
        prvOverlayHotItems(false);
        return;
    }
    const U32 records = U_CHART_GENERIC_u32NumOfRecords();
    if (records < 2 && (prvSlotType(0) < 1 || prvSlotType(1) < 1))
        prvOverlayHotItems(false);
    else
    {
        static const DB_TEXT_TABLE s_aOverlay[1] = {Overlay_Options};
        (void)U_MENU_bRegisterMainActionMenu(CUR_Base_Layer, CUR_JQ_Chart, MENU_PLOTRAFIX_BASE_LAYER_MENU,
                                             T_CHART_SELECT_vSetupMenuBase, FALSE, M_BASIC);
        (void)U_MENU_bRegisterMainSubMenu(Overlay_Options, CUR_JQ_Chart, MENU_PLOTRAFIX_OVERLAY_LAYER_MENU, 1,
                                          s_aOverlay, s_aOverlay, M_BASIC);
        S32 saved = -1;
        if (prvS32(FCID("SCB1"), &saved) && saved >= 0) prvBaseOverlayResetItem();
        (void)U_MENU_bRegisterSubMenuActionMenu(CUR_Map_Overlay, Overlay_Options, MENU_OVERLAY_LAYER_MENU,
                                                T_CHART_SELECT_vSetupMenuOverlayMain, FALSE, M_BASIC);
        (void)U_MENU_bRegisterSubMenuSliderMenu(CUR_Overlay_Transparency, Overlay_Options,
                                                MENU_PLOTRAFIX_MAIN_TRANSPARENCY, FCID("CALT"),
                                                s_aTransparencyLimits, nullptr, nullptr, nullptr, M_BASIC);
        S32 overlay = -1;
        if (prvS32(FCID("CLMO"), &overlay) && (overlay < -1 || overlay >= (S32)records))
            prvPubS32(FCID("CLMO"), -1, D_UNKNOWN);
        (void)T_CHART_bSetTransparencyRegister(TRUE, FALSE);
        prvOverlayHotItems(true);
    }
    T_NAV_vRegisterLakeList();
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Contour_Lines, CUR_JQ_Chart, MENU_CONTOUR_LINES, FCID("SCCL"),
                                           2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
}

// The fishing-spot task's keys and layer go back (all keys but Power) and its menu counts as closed.
void prvDropFishingSpotMenu(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_PELLANDORIX, KEYS_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_PELLANDORIX_LAYER);
    T_PELLANDORIX_vResetPellandorixMenuStatus(FALSE);
}

void prvDropChartSelect(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_CHART_SELECT, KEYS_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_CHART_SELECT_LAYER);
    T_CHART_SELECT_vCleanUp();
}

bool prvFishingSpotMenuCurrent(void)
{
    U32 menu = NO_MENU;
    return prvU32(FCID("CMNU"), &menu) && menu == INFO_MENU;
}

void prvFishingSpotMenus(void)
{
    if (s_bPellandorixAvailable)
    {
        if (prvFishingSpotMenuCurrent() && U_CHART_GENERIC_nLakeListGetNumberOfRecords(1) > 0)
            T_NAV_vSetupChartInfo();
    }
    else if (!prvFishingSpotMenuCurrent())
        prvDropFishingSpotMenu();
    if (prvSlotType(0) == UNKNOWN || prvSlotType(1) == UNKNOWN) prvDropChartSelect();
    (void)U_CHART_GENERIC_bLoadTWLakeList();
    T_NAV_vRegisterLakeList();
}

// Fishing-spot cards exist only for the 8-bit languages.
void prvFishingSpotCards(void)
{
    if (g_eFontSet[nCurrentLanguage()] >= FONT_SET_3) return;
    const bool b0 = prvCardPresent(0) && U_SFS_bIsPellandorixCard(0);
    const bool b1 = prvCardPresent(1) && U_SFS_bIsPellandorixCard(1);
    // An open lake-list dialog lists the lakes of the cards as they were.
    if ((b0 && b1 && !s_bTwoPellandorixCards) || (!prvCardPresent(0) && !prvCardPresent(1)))
        T_NAV_EDIT_vResetState();
    s_bPellandorixKnown = TRUE;
    s_bTwoPellandorixCards = b0 && b1;
    if (b0 || b1)
    {
        s_bPellandorixAvailable = TRUE;
        (void)U_SFS_bLoadLakeList(b0 && b1 ? BOTH : b0 ? MMC0 : MMC1);
        if (s_bTwoPellandorixCards) prvDropFishingSpotMenu();
    }
    else if (!T_PELLANDORIX_bMenuIsUp())
    {
        s_bPellandorixAvailable = FALSE;
        Sfs_ClearSearchResult();
    }
}

// The chart task probed the slots again: the layer list is built from them (see the chart
// adapter), and the chart task waits for CSLR to drop before it sets the charts up.
void prvChartSlotsReread(void)
{
    prvDropChartSelect();
    S32 type[2] = {prvSlotType(0), prvSlotType(1)};
    BOOLEAN bCS[2] = {FALSE, FALSE}, bPQ[2] = {FALSE, FALSE};
    auto scan = [&type](U32 slot) -> U32
    { return prvCardPresent(slot) && (type[slot] == UNKNOWN || type[slot] == CHARTSELECT) ? 1 : 0; };
    U_CHART_GENERIC_vSetupChartSelect(scan(0), scan(1), &bCS[0], &bCS[1], &bPQ[0], &bPQ[1]);
    for (U32 slot = 0; slot < 2; ++slot)
        if (bCS[slot])
        {
            type[slot] = CHARTSELECT;
            prvPubS32(slot ? FCID("CSL1") : FCID("CSL0"), CHARTSELECT, D_UNKNOWN);
        }
    // Fishing-spot cards: those the chart task knew, and those the scan found.
    const bool b5[2] = {type[0] == PELLANDORIX || bPQ[0], type[1] == PELLANDORIX || bPQ[1]};
    if (b5[0] || b5[1]) (void)U_SFS_bLoadLakeList(b5[0] && b5[1] ? BOTH : b5[0] ? MMC0 : MMC1);
    for (U32 slot = 0; slot < 2; ++slot)
        if (type[slot] > 0 && type[slot] != CHARTSELECT)
            U_CHART_GENERIC_vAddCard((LK_MAP_CARD_TYPE)type[slot], slot);
    prvPubU32(FCID("CSLR"), 0, D_UNKNOWN);
    prvPubB(FCID("CLMR"), TRUE);
    log_me("[%d]%s: CSLR to 0, CLMR to 1", __LINE__, __func__);
    if (type[0] < 1 && type[1] < 1)
        T_CHART_vResetLayerIndices();
    else
    {
        U32 base = 0;
        (void)prvU32(FCID("CLMB"), &base);
        prvPubU32(FCID("CLGB"), U_CHART_GENERIC_u32GetGroupingFromIndex(base), D_UNKNOWN);
    }
}
} // namespace nav_cursor

// ==== the confirmation queue ==================================================================

namespace nav_cursor
{
constexpr U32 CONF_MAX_LINES = 10;
constexpr U16 CONF_LINE_WIDTH = 533;
struct CONF_INFO_TAG
{
    CONF_INFO_TAG* pNext;
    const char* pStatement;
    U32 nLang;
    int nLines;
    LINEOFTEXT lines[CONF_MAX_LINES];
    void (*pYes)(void);
    void (*pNo)(void);
    const char* pTitle;
    const ICON* pTitleIcon;
    const char* pLeftChoice;
    const char* pRightChoice;
};
CONF_INFO_TAG* s_pConf = nullptr;

const FONT_DEF* prvConfFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

// Takes the head off; with the queue empty the keys and the layer go too.
void prvConfRemoveHead(void)
{
    CONF_INFO_TAG* head = s_pConf;
    if (!head) return;
    s_pConf = head->pNext;
    if (!s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
    H_MEMORY_vFree(head);
}

void prvConfAnswer(void (*pAction)(void))
{
    if (pAction)
        pAction();
    else
        prvClick(true);
}
} // namespace nav_cursor

void T_NAV_CONF_vSetup(const char* pStatement, void (*pYes)(void), void (*pNo)(void))
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(pStatement, pNo, pYes, TRUE, 0);
}

void T_NAV_CONF_vShowOptions(const char* pTitle, const ICON* pTitleIcon, const char* pStatement,
                             const char* pLeftChoice, const char* pRightChoice, void (*pfLeftAction)(void),
                             void (*pfRightAction)(void))
{
    auto* c = static_cast<CONF_INFO_TAG*>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_TAG)));
    if (!c) return;
    std::memset(c, 0, sizeof *c);
    c->pTitle = pTitle;
    c->pTitleIcon = pTitleIcon;
    c->pStatement = pStatement;
    c->pLeftChoice = pLeftChoice;
    c->pRightChoice = pRightChoice;
    c->pNo = pfLeftAction;
    c->pYes = pfRightAction;
    c->nLang = (U32)nCurrentLanguage();
    LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
    const U16 n = pStatement ? U_DIALOG_u16ExtractTextIntoLines(pStatement, lines, prvConfFont(),
                                                                CONF_LINE_WIDTH, FALSE)
                             : 0;
    c->nLines = (int)std::min<U32>(n, CONF_MAX_LINES);
    std::memcpy(c->lines, lines, sizeof c->lines);
    L_MUTEX_Guard lock(RES_NAV_CONF);
    CONF_INFO_TAG** tail = &s_pConf;
    while (*tail)
        tail = &(*tail)->pNext;
    const bool bFirst = s_pConf == nullptr;
    *tail = c;
    if (bFirst)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_DIALOG_BOX);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                       REGISTER_DIALOG_BOX);
        (void)U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                    nullptr, nullptr);
    }
}

BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    L_MUTEX_Guard lock(RES_NAV_CONF);
    if (!s_pConf) return FALSE;
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        void (*pNo)(void) = s_pConf->pNo;
        prvConfAnswer(pNo);
        prvConfRemoveHead();
        break;
    }
    case KEY_BIT_CURSOR:
        if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST)
        {
            const CONF_INFO_TAG copy = *s_pConf;
            prvConfRemoveHead();
            prvConfAnswer(pMsg->cursor == CURSOR_EAST ? copy.pYes : copy.pNo);
        }
        else
            prvClick(false);
        break;
    case KEY_BIT_INFO:
    case KEY_BIT_GOTO:
    case KEY_BIT_MARK:
        prvClick(false);
        break;
    default:
        return FALSE;
    }
    prvRedraw();
    return TRUE;
}

void T_NAV_CONF_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (L_MUTEX_LockTime(RES_NAV_CONF, 100) == -22) return;
    const CONF_INFO_TAG* c = s_pConf;
    if (c)
    {
        const FONT_DEF* font = prvConfFont();
        S32 d = 0;
        for (int i = 0; i < c->nLines; ++i)
            d = std::max<S32>(d, c->lines[i].u16WidthOfLine);
        S32 b = 0, h = 24 * c->nLines + 42;
        const bool bTitle = c->pTitle || c->pTitleIcon;
        const S32 iconWidth = c->pTitleIcon ? (S32)G_ICON_u32GetWidth(c->pTitleIcon) : 0;
        if (bTitle)
        {
            b = (c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0) + 2 * iconWidth;
            h = 24 * c->nLines + 78;
        }
        S32 w = d + 4 < b ? b + 16 : d + 20;
        const S32 choices =
            (c->pLeftChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pLeftChoice) : 0) +
            (c->pRightChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice) : 0);
        w = std::max(w, choices);
        const S32 x = (pBitmap->pixels_wide - w - 160) / 2 + 160;
        const S32 y = (pBitmap->pixels_high - h) / 2;
        const COLOR* t = gCOLOR_pcolColorTable;
        POINT p{x, y};
        G_BOX_vDrawRounded(pBitmap, t[35], &p, (U32)w, (U32)h, 5);
        p = POINT{x + 1, y + 1};
        G_BOX_vDrawRounded(pBitmap, t[32], &p, (U32)(w - 2), (U32)(h - 2), 3);
        p = POINT{x + 2, y + 2};
        G_BOX_vDrawRoundedFilled(pBitmap, t[238], &p, (U32)(w - 4), (U32)(h - 4), 3);
        S32 top = y + h;
        if (bTitle)
        {
            POINT a{x + 2, top - 36}, e{x + w - 3, top - 36};
            G_LINE_vDraw(pBitmap, t[35], &a, &e);
            const S32 tw = c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0;
            const S32 tx = x + (w - tw) / 2;
            if (c->pTitleIcon)
            {
                POINT ip{tx - iconWidth - 4, top - 32};
                G_ICON_vPut(pBitmap, c->pTitleIcon, &ip);
            }
            if (c->pTitle)
            {
                POINT tp{tx, top - 28};
                G_STRING_vPut(pBitmap, t[35], &tp, font, (const BYTE*)c->pTitle);
            }
            top -= 36;
        }
        char cBuffer[102];
        for (int i = 0; i < c->nLines; ++i)
        {
            const U32 n = std::min<U32>(c->lines[i].u8NumberOfCharsInLine, 100);
            std::memcpy(cBuffer, c->lines[i].pcStartOfText, n);
            cBuffer[n] = 0;
            cBuffer[n + 1] = 0;
            POINT lp{x + 10, top - 24 * (i + 1)};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)cBuffer);
        }
        U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, t[35]);
        if (c->pLeftChoice)
        {
            POINT lp{x + 30, y + 10};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)c->pLeftChoice);
        }
        U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y + 5}, 26, t[35]);
        if (c->pRightChoice)
        {
            POINT rp{x + w - 28 - (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice), y + 10};
            G_STRING_vPut(pBitmap, t[35], &rp, font, (const BYTE*)c->pRightChoice);
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_CONF);
}

void T_NAV_CONF_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_CONF);
    while (s_pConf)
        prvConfRemoveHead();
}

void T_NAV_CONF_vRemoveAllMatching(const char* pStatement)
{
    const bool bHad = s_pConf != nullptr;
    for (CONF_INFO_TAG** p = &s_pConf; *p;)
        if ((*p)->pStatement == pStatement)
        {
            CONF_INFO_TAG* gone = *p;
            *p = gone->pNext;
            H_MEMORY_vFree(gone);
        }
        else
            p = &(*p)->pNext;
    if (bHad && !s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
}

// ---- navigation drawing ----

namespace
{
constexpr S32 DRAW_WORLD_MM = 40076600;
constexpr S32 DRAW_HALF_WORLD_MM = 20038300;

// The last heading-line setting the boat read.
// Proximity-flag candidates of this draw.
S16 s_ProxTable[NAV_MAX_WAYPOINT_SLOTS];
U32 s_u32WPPCount = 0;
// The view whose bitmap the proximity flags go to.
NAV_VIEW_INFO* s_pFlagView = nullptr;

// Centre-relative offset of p, x taken the short way across the date line.
POINT Offset(const POINT& p, const POINT& centre)
{
    S32 dx = p.x - centre.x;
    if (dx > DRAW_HALF_WORLD_MM)
        dx -= DRAW_WORLD_MM;
    else if (dx < -DRAW_HALF_WORLD_MM)
        dx += DRAW_WORLD_MM;
    return POINT{dx, p.y - centre.y};
}
// Half the side of the clip square: the distance 800 pixels span.
S32 ClipL(const NAV_VIEW_INFO* pNVI)
{
    return pNVI->nPixelsPerMMM > 0 ? 838860800 / pNVI->nPixelsPerMMM : 0x7FFFFFFF;
}
bool StrictlyInside(const POINT& p, S32 L)
{
    return p.x > -L && p.x < L && p.y > -L && p.y < L;
}
bool WithinBounds(const POINT& p, S32 L)
{
    return p.x >= -L && p.x <= L && p.y >= -L && p.y <= L;
}
POINT ToPixel(const NAV_VIEW_INFO* pNVI, POINT p)
{
    U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    return p;
}
// Limit of the saved-route and track tests: the larger bitmap side in Mercator metres.
S32 BitmapLimit(const NAV_VIEW_INFO* pNVI)
{
    const S64 side = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    return pNVI->nPixelsPerMMM > 0 ? (S32)std::min<S64>((side << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF)
                                   : 0x7FFFFFFF;
}
// Metres on the ground at the view centre's latitude in Mercator metres.
S32 GroundToMM(const NAV_VIEW_INFO* pNVI, S64 metres)
{
    return (S32)(metres * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024);
}

S32 RawColour(U32 u32Entry)
{
    return (S32)(0x80000000u | gCOLOR_pcolColorTable[u32Entry]);
}
COLOR Entry(U32 u32Entry)
{
    return gCOLOR_pcolColorTable[u32Entry];
}
// Colour (palette index or raw) and width (1: the plain pen, more: the brush).
void SetPen(NAV_VIEW_INFO* pNVI, S32 colour, S32 width)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, colour);
    if (width > 1)
    {
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, width);
    }
    else
    {
        (void)gr_SetDrawingTool(gc, STD_PEN);
        (void)gr_SetPixelSize(gc, 1);
    }
}
void RestorePen(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternStatus(gc, FALSE);
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
}
void MoveTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_SetAbsPenPos(&pNVI->GrContext, p.x, p.y);
}
void LineTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_DrawAbsLine(&pNVI->GrContext, p.x, p.y);
}
void Segment(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    MoveTo(pNVI, a);
    LineTo(pNVI, b);
}
// Clips a segment of offsets to the clip square and draws it only when both clipped ends
// lie in the square (a segment passing outside a corner draws nothing).
void ClippedSegment(NAV_VIEW_INFO* pNVI, POINT a, POINT b, S32 L)
{
    if (!U_NAV_vClipLineToBox(&a, &b, -L, L)) return;
    if (!WithinBounds(a, L) || !WithinBounds(b, L)) return;
    Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
}

const FONT_DEF* Font14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}
const FONT_DEF* Font17()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}
// A plain 8-bit text as a UI text of the current language.
void Widen(const char* sText, char* sOut, U32 u32Size)
{
    std::snprintf(sOut, u32Size, "%s", sText);
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(sOut, u32Size);
}
void PutText(BITMAP* pBitmap, COLOR colour, POINT at, const FONT_DEF* pFont, const char* sText)
{
    G_STRING_vPut(pBitmap, colour, &at, pFont, (const BYTE*)sText);
}
U32 TextWidth(const FONT_DEF* pFont, const char* sText)
{
    return G_STRING_u32GetWidth(pFont, (const BYTE*)sText);
}
const char* LanguageText(const char* const* pTable)
{
    const int n = nCurrentLanguage();
    return pTable[n >= 0 && n < LANGUAGE_COUNT ? n : 0];
}

// Store reads: TRUE when the item exists and its value is valid.
bool FetchU32(const char (&id)[5], U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(FCID(id), p, &v, nullptr) && v;
}
bool FetchS32(const char (&id)[5], S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(FCID(id), p, &v, nullptr) && v;
}
bool FetchFloat(const char (&id)[5], F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), p, &v, nullptr) && v;
}
bool FetchBool(const char (&id)[5], BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), p, &v, nullptr) && v;
}
bool IsTrue(const char (&id)[5])
{
    BOOLEAN b = FALSE;
    return FetchBool(id, &b) && b;
}
U32 Palette()
{
    U32 u = 0;
    return FetchU32("SPAL", &u) ? u : 0;
}

// The boat and AIS symbols are 32-bit pictures.
IMAGE32 AsImage(const ICON* pIcon)
{
    return IMAGE32{pIcon->pBitmap, nullptr, pIcon->nWidth, pIcon->nHeight, 0};
}
void PutTurned(BITMAP* pBitmap, const ICON* pIcon, POINT at, double dDegrees)
{
    const IMAGE32 image = AsImage(pIcon);
    const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
    G_IMAGE32_vPutRotated(pBitmap, &image, &at, &centre, dDegrees * M_PI / 180.0);
}
// A stored distance in metres as a whole number, 0 for anything not a sane distance.
S64 Metres(double f)
{
    return f > 0 && f < 4.0e7 ? (S64)f : 0;
}
// A stored angle brought into 0 .. 360 (0 for anything not finite).
double Angle360(double f)
{
    return std::isfinite(f) ? std::fmod(std::fmod(f, 360.0) + 360.0, 360.0) : 0.0;
}
// The symbol of a heading in 10-degree steps: turned by (36 - n) x 10 degrees.
double TenDegreeTurn(double heading)
{
    heading = Angle360(heading);
    const S32 n = (S32)(std::fmod(heading + 365.0, 360.0) / 10.0);
    return (36 - n) * 10.0;
}
double ReduceByRotation(double value, S32 nRotation)
{
    return std::fmod(value - nRotation + 360.0, 360.0);
}
// A whole-degree direction in pixels: (sin, cos) x length, 16.16 rounded.
POINT Along(POINT from, S32 degrees, S64 length)
{
    return POINT{(S32)(from.x + ((length * U_NAV_nIntSin(degrees) + 0x8000) >> 16)),
                 (S32)(from.y + ((length * U_NAV_nIntCos(degrees) + 0x8000) >> 16))};
}
// The view's current layer, -3 meaning the current view.
LAYER_ID ViewItem()
{
    S32 v = 0;
    if (!FetchS32("CVEW", &v) || v == -3) return U_VIEW_eCurrentView();
    return (LAYER_ID)v;
}
bool InstrumentView(LAYER_ID v)
{
    return v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY || v == CHART_INSTRUMENT_VIEW_PRIORITY;
}

// Scale-bar tables.
#define ROW(a, b, c, u, m)                                                                                   \
    SCALE_BAR_LENGTHS                                                                                        \
    {                                                                                                        \
        a, b, c, u, m                                                                                        \
    }
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(k1, k2, k3, ku, km),
const SCALE_BAR_LENGTHS s_aScaleBarKM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(m1, m2, m3, mu, mm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_M[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(f1, f2, f3, fu, fm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_FT[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(s1, s2, s3, su, sm_),
const SCALE_BAR_LENGTHS s_aScaleBarSM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#undef ROW

// COG/SOG statute miles per tick by scale index 8 to 25.
const double s_adCogSogTick[18] = {
    15.0 / 5280, 30.0 / 5280, 60.0 / 5280, 160.0 / 5280, 330.0 / 5280, 724.0 / 5280, 1550.0 / 5280, 0.5, 1,
    2,           4,           8,           15,           30,           60,           130,           215, 500};

// Boat.
// Pixel distance between two pixels.
double PixelDistance(const POINT& a, const POINT& b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}
POINT PixelAlong(const POINT& from, double degrees, double length)
{
    const double r = degrees * M_PI / 180.0;
    return POINT{(S32)std::lround(from.x + length * std::sin(r)),
                 (S32)std::lround(from.y + length * std::cos(r))};
}
bool InClip(const BITMAP* b, const POINT& p)
{
    return p.x >= b->s32ClipLeft && p.x <= b->s32ClipRight && p.y >= b->s32ClipBottom && p.y <= b->s32ClipTop;
}

// The off-screen test of the ticked course line: the heading points into the screen's
// Mercator extent around the view centre.
bool HeadingReachesScreen(const NAV_VIEW_INFO* pNVI, double h)
{
    const S64 hx = ((S64)400 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const S64 hy = ((S64)240 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const POINT& c = pNVI->ptCenterMM;
    const POINT corners[4] = {{(S32)(c.x - hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y + hy)},
                              {(S32)(c.x - hx), (S32)(c.y + hy)}};
    // The bearings to the four corners span the screen as seen from the boat.
    double a[4];
    for (int i = 0; i < 4; ++i)
        if (!(nv_RouteAngle(&pNVI->ptBoatMM, &corners[i], &a[i]) & 0xF0000000u)) return false;
    // Smallest arc holding all four bearings: the largest gap between them lies outside.
    std::sort(a, a + 4);
    double gapStart = a[3], gap = a[0] + 360.0 - a[3];
    for (int i = 0; i < 3; ++i)
        if (a[i + 1] - a[i] > gap) gap = a[i + 1] - a[i], gapStart = a[i];
    const double from = std::fmod(gapStart + gap, 360.0), span = 360.0 - gap;
    return std::fmod(h - from + 720.0, 360.0) <= span;
}

void RenderCogSog(NAV_VIEW_INFO* pNVI, const POINT& B, double h, double fSog, COLOR lineColour)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 scale = std::clamp(pNVI->nChartScale, 8, 25);
    const double J = s_adCogSogTick[scale - 8];
    const double heading = Angle360(pNVI->fBoatHeading);
    if ((B.x < 0 || B.x >= 800 || B.y < 0 || B.y >= 480) && !HeadingReachesScreen(pNVI, heading)) return;
    U32 units = 0;
    const bool small = J < 0.5;
    double factor = 1;
    const char* sUnit = "Unknown";
    if (!FetchU32("SUDS", &units)) units = U_STAT_MILES;
    switch (units)
    {
    case U_STAT_MILES:
        factor = small ? 5280 : 1, sUnit = LanguageText(small ? ft : sm);
        break;
    case U_NAUT_MILES:
    case U_NAUT_MILES_FT:
        factor = small ? 5280 : 0.8689763, sUnit = LanguageText(small ? ft : nm);
        break;
    case U_KM:
        factor = small ? 1609.3472 : 1.6093472, sUnit = LanguageText(small ? m : km);
        break;
    case U_NAUT_MILES_M:
        factor = small ? 1609.3472 : 0.8689763, sUnit = LanguageText(small ? m : nm);
        break;
    default:
        break;
    }
    const double rot = pNVI->RotContext.AngleRad * 180.0 / M_PI;
    const double t = heading - 90.0 - rot;
    const double st = 18 * std::sin(t * M_PI / 180.0), ct = 18 * std::cos(t * M_PI / 180.0);
    const POINT bow = PixelAlong(B, h, G_ICON_u32GetHeight(&boat_icon_stationary));
    const FONT_DEF* pFont = Font14();
    S32 nUp = 0;
    (void)FetchS32("SCOR", &nUp);
    const bool swap = nUp == 0 && h > 90 && h < 270;
    for (int i = 0; i < 5; ++i)
    {
        const double R = i * J;
        POINT T = bow;
        char sTime[32], sDist[32];
        if (i == 0)
        {
            std::snprintf(sTime, sizeof sTime, "min");
            std::snprintf(sDist, sizeof sDist, "%s", sUnit);
        }
        else
        {
            POINT ptMM;
            (void)nv_PolarToGeographic(pNVI->ptBoatMM, R * 0.86897624, heading, &ptMM);
            T = ToPixel(pNVI, Offset(ptMM, pNVI->ptCenterMM));
            if (fSog > 0)
            {
                const double minutes = R * 5280 * 0.3048 / fSog / 60;
                if (minutes >= 1400)
                    std::snprintf(sTime, sizeof sTime, ">1 Day");
                else
                    std::snprintf(sTime, sizeof sTime, "%.1f", minutes);
            }
            else
                std::snprintf(sTime, sizeof sTime, "%.1f", 0.0);
            const double d = R * factor;
            std::snprintf(sDist, sizeof sDist, d < 10 ? "%.1f" : "%.0f", d);
            if (i == 1)
            {
                POINT a = bow, e = PixelAlong(B, h, std::min(4 * PixelDistance(T, B), 4000.0));
                if (U_NAV_vClipLineToBox(&a, &e, -800, 1600))
                {
                    SetPen(pNVI, RawColour(39), 2);
                    Segment(pNVI, a, e);
                    RestorePen(pNVI);
                }
            }
            POINT a = {(S32)std::lround(T.x - st), (S32)std::lround(T.y - ct)};
            POINT b = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct)};
            G_LINE_vDraw(bmp, Entry(39), &a, &b);
            POINT a2 = {a.x, a.y - 1}, b2 = {b.x, b.y + 1};
            G_LINE_vDraw(bmp, Entry(39), &a2, &b2);
        }
        char wTime[64], wDist[64];
        Widen(sTime, wTime, sizeof wTime);
        Widen(sDist, wDist, sizeof wDist);
        const S32 dw = (S32)TextWidth(pFont, wDist);
        POINT pTime, pDist;
        if (!swap)
        {
            pTime = {(S32)std::lround(T.x - st + 2), (S32)std::lround(T.y - ct - 9)};
            pDist = {(S32)std::lround(T.x + st - 2) - dw, (S32)std::lround(T.y + ct - 9)};
        }
        else
        {
            pTime = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct - 9)};
            pDist = {(S32)std::lround(T.x - st - 2) - dw, (S32)std::lround(T.y - ct - 9)};
        }
        if (InClip(bmp, pTime)) PutText(bmp, lineColour, pTime, pFont, wTime);
        if (InClip(bmp, pDist)) PutText(bmp, lineColour, pDist, pFont, wDist);
    }
}
} // namespace

const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale)
{
    const S32 row = std::clamp(nChartScale, 8, 25) - 8;
    switch (H_DATABASE_CurrentUnits(D_DISTANCE))
    {
    case U_NAUT_MILES_FT:
        return &s_aScaleBarNM_FT[row];
    case U_NAUT_MILES_M:
        return &s_aScaleBarNM_M[row];
    case U_KM:
        return &s_aScaleBarKM[row];
    default:
        return &s_aScaleBarSM[row];
    }
}

void T_NAV_vRenderBoat(NAV_VIEW_INFO* pNVI)
{
    if (U_CHART_GENERIC_bIsPOSMode()) return;
    BITMAP* bmp = pNVI->pBitmap;
    const S32 lineColour = Palette() == 1 ? 32 : 35;
    const S32 L = ClipL(pNVI);
    const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
    if (!StrictlyInside(boat, L))
    {
        if (pNVI->bCursorActive)
        {
            POINT a = {0, 0}, b = boat;
            if (U_NAV_vClipLineToBox(&a, &b, -L, L))
            {
                POINT pb = ToPixel(pNVI, b), pc = pNVI->CenterOffset;
                G_LINE_vDraw(bmp, Entry(lineColour), &pc, &pb);
            }
        }
        return;
    }
    const POINT B = ToPixel(pNVI, boat);
    if (pNVI->bCursorActive)
    {
        SetPen(pNVI, RawColour(lineColour), 3);
        Segment(pNVI, B, pNVI->CenterOffset);
        RestorePen(pNVI);
    }
    F32 fSog = 0, fCompass = 0;
    U32 gpsType = 0, heading = 0;
    BOOLEAN bCompass = FALSE;
    (void)FetchFloat("ISOG", &fSog);
    (void)FetchU32("GPSC", &gpsType);
    const bool bHdc = FetchFloat("IHDC", &fCompass);
    s_bHeadingLine = FetchU32("SNHL", &heading) ? (BOOLEAN)heading : FALSE;
    (void)FetchBool("IPCD", &bCompass);
    const bool compass = gpsType == 5 || bCompass == TRUE;
    const bool noFix = T_CHART_bGPSNoFix();
    if (fSog < 0.25f && !compass)
    {
        const ICON* pIcon = noFix ? &boat_icon_no_gps : &boat_icon_stationary;
        const POINT at = {B.x - pIcon->nWidth / 2 - 1, B.y - pIcon->nHeight / 2};
        G_ICON_vPut(bmp, pIcon, &at);
        return;
    }
    double h = Angle360(pNVI->fBoatHeading), c = bHdc ? Angle360(fCompass) : 0.0;
    if (pNVI->nChartRotation != 0)
    {
        h = ReduceByRotation(h, pNVI->nChartRotation);
        c = ReduceByRotation(c, pNVI->nChartRotation);
    }
    if (fSog >= 0.25f)
    {
        U32 projection = 0;
        (void)FetchU32("SCCP", &projection);
        if (projection == 1)
        {
            const S32 k = (S32)(std::fmod(h + 365.0, 360.0) / 10.0);
            const POINT end = PixelAlong(B, k * 10.0, 175);
            POINT a = {B.x - 1, B.y}, e = end, b = B, e2 = {end.x + 1, end.y};
            G_LINE_vDraw(bmp, Entry(39), &a, &e);
            G_LINE_vDraw(bmp, Entry(39), &b, &e2);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
        }
        else if (projection == 2)
        {
            const S32 w = bmp->s32ClipLeft == 0 ? pNVI->nWindowWidth - 160 : pNVI->nWindowWidth;
            const S32 len = std::min(w, pNVI->nWindowHeight * 9 / 10) * 10 / 4;
            SetPen(pNVI, RawColour(39), 2);
            Segment(pNVI, B, PixelAlong(B, std::lround(h), len));
            RestorePen(pNVI);
        }
        else if (projection == 3)
            RenderCogSog(pNVI, B, h, fSog, Entry(lineColour));
    }
    static const ICON* const s_apBoat[3] = {&boat_icon_0, &boat_icon_0_medium, &boat_icon_0_small};
    const ICON* pIcon = noFix ? &boat_icon_no_gps
                              : s_apBoat[pNVI->nChartScale <= 13   ? 0
                                         : pNVI->nChartScale <= 21 ? 1
                                                                   : 2];
    PutTurned(bmp, pIcon, B, TenDegreeTurn(compass ? c : h));
    if (s_bHeadingLine == 1 && compass)
    {
        const double cr = std::lround(c);
        const POINT bow = PixelAlong(B, cr, boat_icon_stationary.nHeight / 2);
        const POINT corner = {800, 480};
        const POINT end = PixelAlong(bow, cr, PixelDistance(B, corner));
        POINT a = bow, e = end, a2 = {bow.x, bow.y - 1}, e2 = {end.x, end.y - 1};
        G_LINE_vDraw(bmp, 0x9192, &a, &e);
        G_LINE_vDraw(bmp, 0x9192, &a2, &e2);
    }
}

void T_NAV_vRenderNupArrow(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 bw = NupBox.nWidth, bh = NupBox.nHeight, aw = NupArrow.nWidth, ah = NupArrow.nHeight;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT box = {pNVI->nWindowWidth + left - 10 - bw - aw / 2, bmp->s32ClipBottom + 25};
    if (InstrumentView(view)) box.y += 86;
    G_ICON_vPut(bmp, &NupBox, &box);
    const POINT arrow = {box.x + bw - 4, box.y + bh + 1 - ah / 2 + std::abs(bh - ah) / 2};
    const POINT centre = {aw / 2, ah / 2};
    G_ICON_vPutRotatedAngle(bmp, &NupArrow, &arrow, &centre, pNVI->RotContext.AngleRad);
}

// Waypoints.
namespace
{
// A boxed scale label: box of colour entry 238 with its lower-left corner at
// (P.x + 4 - width / 2, P.y - 3), the text 4 pixels right of and above that corner.
void BoxedLabel(BITMAP* bmp, const POINT& P, const char* sText)
{
    char w[64];
    Widen(sText, w, sizeof w);
    const FONT_DEF* pFont = Font14();
    const S32 tw = (S32)TextWidth(pFont, w);
    const POINT corner = {P.x + 4 - tw / 2, P.y - 3};
    G_BOX_vDrawFilled(bmp, Entry(238), &corner, (U32)(tw + 8), 19);
    PutText(bmp, Entry(35), POINT{corner.x + 4, corner.y + 4}, pFont, w);
}

// The first bytes of a name that drawing shows: 10 bytes (5 characters in the wide languages).
void ShownName(const char* sName, char* sOut /* 20 bytes */)
{
    std::memset(sOut, 0, 20);
    std::memcpy(sOut, sName, 10);
}

// A name drawn four times in the outline colour around the anchor, then in its colour.
void OutlinedName(BITMAP* bmp, POINT anchor, const FONT_DEF* pFont, const char* sName, COLOR text,
                  COLOR outline)
{
    static const S32 s_aOff[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    for (const auto& o : s_aOff)
    {
        char copy[40];
        std::memcpy(copy, sName, sizeof copy);
        POINT p = {anchor.x + o[0], anchor.y + o[1]};
        T_NAV_EDIT_vRenderWyptRteTrkName(bmp, outline, &p, pFont, (const BYTE*)copy);
    }
    char copy[40];
    std::memcpy(copy, sName, sizeof copy);
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, text, &anchor, pFont, (const BYTE*)copy);
}

// The name shortened to a pixel room: leading characters that fit, then "...".
void ShortenName(const char* sShown, S32 pixelRoom, S32 iconWidth, char* sOut /* 40 bytes */)
{
    std::memset(sOut, 0, 40);
    const FONT_DEF* pFont = Font14();
    char ellipsis[16];
    Widen("...", ellipsis, sizeof ellipsis);
    const S32 ew = (S32)TextWidth(pFont, ellipsis);
    if (pixelRoom <= ew + iconWidth) return;
    const S32 R = pixelRoom - iconWidth - ew;
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    S32 taken = 0;
    U32 n = 0;
    while (n < 10)
    {
        S32 w;
        U32 step;
        if (wide)
        {
            const U16 code = (U16)(((U8)sShown[n] << 8) | (U8)sShown[n + 1]);
            if (code == 0) break;
            if (n == 0 && MODEL_bInternationalModel4() && nCurrentLanguage() != LANGUAGE_JAPANESE)
                w = (S32)T_NAV_EDIT_u32GetWidthChineseWypt(pFont, code);
            else
                w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n + 1]);
            step = 2;
        }
        else
        {
            if (sShown[n] == 0) break;
            w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n]);
            step = 1;
        }
        if (taken + w >= R) break;
        taken += w;
        n += step;
    }
    std::memcpy(sOut, sShown, n);
    const U32 ellipsisBytes = wide ? 6 : 3;
    std::memcpy(sOut + n, ellipsis, std::min<U32>(ellipsisBytes, (wide ? 18u : 39u) - n));
}

POINT IconCorner(const ICON* pIcon, const POINT& P)
{
    return POINT{P.x + 1 - pIcon->nWidth / 2, P.y - pIcon->nHeight / 2};
}
} // namespace

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT* pWaypoint, NAV_VIEW_INFO* pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar)
{
    (void)bRadar;
    const U8 kind = U_NAV_TWR_u8Kind(pWaypoint->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pWaypoint->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    U32 declutter = 0;
    (void)FetchU32("SNWD", &declutter);
    const bool hidden = declutter != 0 && s32DeclutterWaypoint == -1;
    const ICON* pIcon = g_NAV_Icons_Large[pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0];
    if (hidden && pWaypoint->u8Icon != MOB_ICON) pIcon = &Waypoint_dctr_icon;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    if (U_NAV_TWR_u32RouteCount(pRoute) != 0 && pRoute->anWaypoint[0] == nIndex) pIcon = &WaypointStart_icon;
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    if (s32DeclutterWaypoint != -1)
    {
        POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
        T_NAV_vDrawCastingRings(pNVI, &centre);
    }
    F32 fWaterSpeed = 0;
    (void)FetchFloat("ISPD", &fWaterSpeed); // no speed sensor: the waypoint is a candidate
    if (IsTrue("SNWP") && pNVI->nChartScale <= 16 && fWaterSpeed <= 15.0f &&
        s_u32WPPCount < NAV_MAX_WAYPOINT_SLOTS)
        s_ProxTable[s_u32WPPCount++] = (S16)nIndex;
    if (hidden) return;
    char shown[20], name[40] = {};
    ShownName(pWaypoint->sName, shown);
    const FONT_DEF* pFont = Font14();
    const S32 pixelRoom = (S32)(((S64)s32DeclutterWaypoint * pNVI->nPixelsPerMMM) >> 20);
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    if (declutter == 0 || pixelRoom <= 0 || pixelRoom >= nameWidth + pIcon->nWidth)
        std::memcpy(name, shown, sizeof shown);
    else
        ShortenName(shown, pixelRoom, pIcon->nWidth, name);
    const bool dark = Palette() == 1;
    OutlinedName(bmp, POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, pFont, name, Entry(dark ? 32 : 35),
                 Entry(dark ? 35 : 32));
}

void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar)
{
    (void)bRadar;
    U32 slot = NAV_NONE;
    if (!FetchU32("ICWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW) return;
    const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pW->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    const ICON* pIcon = g_NAV_Icons_Large[pW->u8Icon < NAV_ICON_COUNT ? pW->u8Icon : 0];
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
    T_NAV_vDrawCastingRings(pNVI, &centre);
    char shown[20];
    ShownName(pW->sName, shown);
    const FONT_DEF* pFont = Font17();
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    const POINT box = {P.x + pIcon->nWidth / 2 - 2, P.y - 12};
    G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(nameWidth + 9), 23);
    POINT at = {P.x + pIcon->nWidth / 2 + 2, P.y - 11};
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(35), &at, pFont, (const BYTE*)shown);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt)
{
    F32 fRadius = 0;
    if (pNVI->nChartScale > 12 || !FetchFloat("SNCR", &fRadius)) return;
    const double scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024.0;
    const U32 D = (U32)std::lround(2.0 * (double)Metres(fRadius) * scaling * pNVI->nPixelsPerMMM / 1048576.0);
    // A ring wider than the screen's diagonal around an icon on it is not seen (a damaged
    // setting could ask for millions of pixels).
    if (D == 0 || D > 2000) return;
    for (U32 i = 0; i < 4; ++i)
        G_CIRCLE_vDraw(pNVI->pBitmap, Entry(37), pt, D + i);
}

void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size)
{
    const double m = WP_Dist;
    switch (eUnits)
    {
    case U_STAT_MILES:
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fsm", dConvertFromInternal(m, D_DISTANCE, U_STAT_MILES));
        break;
    case U_KM:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    case U_NAUT_MILES_M:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES_FT:
        // Feet up to 1000 ft, as in statute miles.
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES:
        std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    default:
        std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    }
}

void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist)
{
    if (!s_pFlagView) return;
    BITMAP* bmp = s_pFlagView->pBitmap;
    U32 units = U_STAT_MILES;
    (void)FetchU32("SUDS", &units);
    char text[32], wide[64];
    T_NAV_vFormatProximityDistance(WP_Dist, (UNIT_TYPE)units, text, sizeof text);
    Widen(text, wide, sizeof wide);
    const FONT_DEF* pFont = Font14();
    const S32 iw = PBox_R.nWidth, h = PBox_R.nHeight, mw = std::max<S32>(PBox_Middle.nWidth, 1);
    const S32 ew = PBox_End_R.nWidth, eh = PBox_End_R.nHeight;
    const S32 sw = (S32)TextWidth(pFont, wide);
    const S32 o = sw - 15;
    const S32 n = o > 0 ? (o + mw - 1) / mw : 0;
    const S32 W = iw + ew + o;
    const S32 B = bmp->s32ClipBottom, Lc = bmp->s32ClipLeft, R = bmp->s32ClipRight;
    const S32 T = IsTrue("ICAC") ? 421 : bmp->s32ClipTop;
    const bool tooHigh = pt->y + h > T, tooWide = pt->x + W > R;
    const COLOR colour = Entry(Palette() == 2 ? 40 : 35);
    auto tiles = [&](S32 x, S32 y)
    {
        for (S32 i = 0; i < n; ++i, x += mw)
        {
            const POINT at = {x, y};
            G_ICON_vPut(bmp, &PBox_Middle, &at);
        }
        return x;
    };
    const POINT origin = {0, 0};
    if (!tooHigh && !tooWide)
    {
        if (pt->y < B || pt->x < Lc || pt->x + h > R) return;
        G_ICON_vPut(bmp, &PBox_R, pt);
        const S32 x0 = pt->x + iw - 1, y0 = pt->y + h - eh;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{x0 - 8, y0 + 13}, pFont, wide);
    }
    else if (tooHigh && !tooWide)
    {
        if (pt->y - h < B || pt->y > T || pt->x + iw < Lc || pt->x + iw + h > R) return;
        const POINT at = {pt->x + iw, pt->y};
        G_ICON_vPutRotatedAngle(bmp, &PBox_L, &at, &origin, M_PI);
        const S32 x0 = pt->x + iw + 1, y0 = pt->y - h + 1;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{pt->x + iw - 6, pt->y - h + 15}, pFont, wide);
    }
    else if (!tooHigh)
    {
        const S32 P = pt->x - iw + 2;
        if (pt->y < B || pt->y + h > T || P - W < Lc || P > R) return;
        const POINT pole = {P, pt->y};
        G_ICON_vPut(bmp, &PBox_L, &pole);
        const POINT cap = {P - o - ew, pt->y + h - eh};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = P - o;
        (void)tiles(x1, pt->y + h - eh);
        PutText(bmp, colour, POINT{x1 - 5, pt->y + h - eh + 13}, pFont, wide);
    }
    else
    {
        if (pt->y - h < B || pt->y > T || pt->x - W < Lc || pt->x > R) return;
        G_ICON_vPutRotatedAngle(bmp, &PBox_R, pt, &origin, M_PI);
        const POINT cap = {pt->x - W + 1, pt->y - h + 1};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = pt->x - W + 1 + ew;
        (void)tiles(x1, pt->y - h + 1);
        PutText(bmp, colour, POINT{x1 - 3, pt->y - h + 12}, pFont, wide);
    }
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    F32 fAngle = 0;
    if (!FetchU32("IGWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW || U_NAV_TWR_u8Kind(pW->u8StatusByte) == NAV_SLOT_FREE || !FetchFloat("SNGA", &fAngle)) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S32 d = GroundToMM(pNVI, row->nMeters);
    GP_ROTCONTEXT rot;
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const S32 L = ClipL(pNVI);
    auto place = [&](S64 x, S64 y)
    {
        POINT before = {(S32)x, (S32)y}, after;
        U_NAV_vRotatePoint(&rot, &before, &after);
        return POINT{after.x + c.x, after.y + c.y};
    };
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    for (S32 k = 3; k >= -3; --k)
    {
        SetPen(pNVI, 23, 2);
        ClippedSegment(pNVI, place(-3LL * d, (S64)k * d), place(3LL * d, (S64)k * d), L);
        ClippedSegment(pNVI, place((S64)k * d, -3LL * d), place((S64)k * d, 3LL * d), L);
        RestorePen(pNVI);
        if (k < 0)
        {
            const POINT p = place(0, (S64)k * d);
            if (WithinBounds(p, L)) BoxedLabel(pNVI->pBitmap, ToPixel(pNVI, p), labels[-k - 1]);
        }
    }
}

// Routes and tracks.
namespace
{
bool BeyondSameSide(const POINT& a, const POINT& b, S32 L)
{
    return (a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L);
}
void Line2(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    POINT pts[2] = {a, b};
    T_NAV_vRenderPolyLineMM(pts, 2, pNVI);
}
const WAYPOINT* StoredWaypoint(U32 slot)
{
    const WAYPOINT* p = T_NAV_pGetWaypoint(slot);
    return p && U_NAV_TWR_u8Kind(p->u8StatusByte) != NAV_SLOT_FREE ? p : nullptr;
}
S32 TrackColour(U32 u32Color)
{
    const U32 pal = Palette();
    if (u32Color == 15 && pal == 1) return 0;
    if (u32Color == 12 && pal == 2) return 15;
    if (u32Color == 0 && pal == 3) return 15;
    return (S32)u32Color;
}
// The chart kit's line pattern 49 and the two 3 x 3 track-point bitmaps, registered once.
const UCHAR s_au8Patterns[3][8] = {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
                                   {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},
                                   {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}};
const UCHAR s_au8CurrentPoint[6] = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
const UCHAR s_au8SavedPoint[6] = {0x77, 0x70, 0x7F, 0x70, 0x77, 0x70};
void RegisterDrawingResources(GR_CONTEXT* gc)
{
    if (PatternInfo[49].ptr != &s_au8Patterns[0][0]) (void)gr_InitPattern(&s_au8Patterns[0][0], 49, 8, 8, 8);
    if (BitmapInfo[4].ptr != s_au8CurrentPoint) (void)gr_InitBitmap(gc, s_au8CurrentPoint, 4, 3, 3, 6, 1);
    if (BitmapInfo[5].ptr != s_au8SavedPoint) (void)gr_InitBitmap(gc, s_au8SavedPoint, 5, 3, 3, 6, 1);
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
}
void DashedOn(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternType(gc, 49);
    (void)gr_SetPatternIndex(gc, 0);
    (void)gr_ResetPattern(gc);
    (void)gr_SetPatternStatus(gc, TRUE);
}
POINT s_aSavedRoutePoints[NAV_MAX_ROUTE_LEGS];

// The legs of the followed stored route that the route being navigated skips: chart palette
// 7, width 2, drawn with the pane's polyline.
void SkippedLegs(NAV_VIEW_INFO* pNVI, const ROUTE* pFollowed,
                 void (*pfnPolyline)(POINT*, S32, NAV_VIEW_INFO*))
{
    const ROUTE* pCur = T_NAV_pGetCurrentRoute();
    const U32 nCur = std::min<U32>(U_NAV_TWR_u32RouteCount(pCur), NAV_MAX_ROUTE_LEGS);
    const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(pFollowed), NAV_MAX_ROUTE_LEGS);
    auto skipped = [&](U32 i)
    {
        return std::find(pCur->anWaypoint, pCur->anWaypoint + nCur, pFollowed->anWaypoint[i]) ==
               pCur->anWaypoint + nCur;
    };
    auto at = [&](U16 slot, POINT* p)
    {
        const WAYPOINT* pW = StoredWaypoint(slot);
        if (pW) *p = Offset(pW->pt, pNVI->ptCenterMM);
        return pW != nullptr;
    };
    SetPen(pNVI, 7, 2);
    POINT leg[2];
    if (n > 0 && nCur > 0 && skipped(0) && at(pCur->anWaypoint[0], &leg[0]) &&
        at(pFollowed->anWaypoint[0], &leg[1]))
        pfnPolyline(leg, 2, pNVI);
    for (U32 i = 1; i < n; ++i)
        if ((skipped(i) || skipped(i - 1)) && at(pFollowed->anWaypoint[i - 1], &leg[0]) &&
            at(pFollowed->anWaypoint[i], &leg[1]))
            pfnPolyline(leg, 2, pNVI);
    RestorePen(pNVI);
}
} // namespace

void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount <= 0) return;
    const S32 L = ClipL(pNVI);
    bool visible = StrictlyInside(pptBuffer[0], L);
    if (visible) MoveTo(pNVI, ToPixel(pNVI, pptBuffer[0]));
    for (S32 i = 1; i < nPointCount; ++i)
    {
        const POINT P = pptBuffer[i - 1], N = pptBuffer[i];
        if (visible && StrictlyInside(N, L))
        {
            LineTo(pNVI, ToPixel(pNVI, N));
            continue;
        }
        if (!visible && BeyondSameSide(P, N, L))
        {
            visible = false;
            continue;
        }
        POINT a = P, b = N;
        const bool any = U_NAV_vClipLineToBox(&a, &b, -L, L);
        visible = b.x == N.x && b.y == N.y && StrictlyInside(N, L);
        if (any && WithinBounds(a, L) && WithinBounds(b, L))
            Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
    }
}

void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return;
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    const POINT& c = pNVI->ptCenterMM;
    const S32 L = ClipL(pNVI);
    S32 legColour = RawColour(Palette() == 1 ? 32 : 35);
    const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
    if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
    {
        if (pLast)
        {
            SetPen(pNVI, 20, 1);
            (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
            POINT a = Offset(pNVI->ptBoatMM, c), b = Offset(pLast->pt, c);
            if (U_NAV_vClipLineToBox(&a, &b, -L, L)) Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
            RestorePen(pNVI);
        }
        legColour = (S32)0x80000000;
    }
    else
    {
        const ROUTE* pFollowed = pOut->pCurrentRoute;
        if (pFollowed) SkippedLegs(pNVI, pFollowed, T_NAV_vRenderPolyLineMM);
        std::vector<POINT> pts((size_t)std::max<S32>(pOut->nRoutePointUsed, 0));
        const S32 used = std::min<S32>(pOut->nRoutePointUsed, NAV_MAX_ROUTE_LEGS);
        for (S32 i = 0; i < used; ++i)
            pts[(size_t)i] = Offset(pOut->ptRoutePoint[i], c);
        const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max<S32>(used - 1, 0));
        if (used > 1 && target >= 1)
        {
            SetPen(pNVI, 7, 2);
            T_NAV_vRenderPolyLineMM(&pts[1], target, pNVI);
            RestorePen(pNVI);
        }
        if (used > 1)
        {
            U32 nip = 0;
            (void)FetchU32("INIP", &nip);
            SetPen(pNVI, legColour, 2);
            if (pOut->bStartedRouteInMiddle && (S32)nip < used)
                Line2(pNVI, pts[0], pts[nip]);
            else if (target >= 1)
                Line2(pNVI, pts[(size_t)target - 1], pts[(size_t)target]);
            RestorePen(pNVI);
            SetPen(pNVI, RawColour(238), 2);
            T_NAV_vRenderPolyLineMM(&pts[(size_t)target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    if (pNVI->bCursorActive && pLast)
    {
        POINT a = Offset(pLast->pt, c), b = {0, 0};
        if (U_NAV_vClipLineToBox(&a, &b, -L, L))
        {
            SetPen(pNVI, legColour, 3);
            DashedOn(pNVI);
            Segment(pNVI, ToPixel(pNVI, a), pNVI->CenterOffset);
            RestorePen(pNVI);
        }
    }
}

void T_NAV_vRenderSavedRoute(ROUTE* pRoute, NAV_VIEW_INFO* pNVI, BOOLEAN bHighlightedRoute, BOOLEAN bRadar)
{
    (void)bRadar;
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0 || U_CHART_GENERIC_bIsPOSMode()) return;
    const S32 M = BitmapLimit(pNVI);
    S32 n = 0;
    S32 minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -0x7FFFFFFF, maxY = -0x7FFFFFFF;
    for (U32 i = 0; i < count; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]);
        if (!pW) continue;
        const POINT o = Offset(pW->pt, pNVI->ptCenterMM);
        s_aSavedRoutePoints[n++] = o;
        minX = std::min(minX, o.x), maxX = std::max(maxX, o.x), minY = std::min(minY, o.y),
        maxY = std::max(maxY, o.y);
    }
    if (n == 0 || maxX < -M || minX > M || maxY < -M || minY > M) return;
    const S32 colour = bHighlightedRoute ? RawColour(36)
                       : Palette() == 1  ? RawColour(32)
                                         : (S32)(0x80000000u | 0xBDD7);
    SetPen(pNVI, colour, 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
    const U32 first = pRoute->anWaypoint[0];
    const WAYPOINT* pFirst = StoredWaypoint(first);
    if (!pFirst) return;
    const POINT o = Offset(pFirst->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(o, ClipL(pNVI))) return;
    char name[48] = {};
    if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(first, name)) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, o);
    const POINT anchor = {P.x + 16, P.y - 39};
    U32 cursorWp = NAV_NONE;
    const bool underCursor = FetchU32("ICWP", &cursorWp) && cursorWp == first;
    const FONT_DEF* pFont = underCursor ? Font17() : Font14();
    COLOR text = Entry(bHighlightedRoute ? 35 : 101);
    if (underCursor)
    {
        const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, name);
        if (bHighlightedRoute)
        {
            const POINT box = {anchor.x - 4, anchor.y - 1};
            G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(w + 9), 23);
        }
        else
            G_BOX_vDrawFilled(bmp, Entry(100), &anchor, (U32)(w + 1), 25);
    }
    const COLOR outline = text == Entry(35) ? Entry(32) : Entry(35);
    OutlinedName(bmp, anchor, pFont, name, text, outline);
}

void T_NAV_vRenderRouteForPopupWindow(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    S32 n = 0;
    for (U32 i = 0; i < count; ++i)
        if (const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]))
            s_aSavedRoutePoints[n++] = Offset(pW->pt, pNVI->ptCenterMM);
    SetPen(pNVI, RawColour(Palette() == 1 ? 32 : 236), 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
}

void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    if (!pTrack || U_CHART_GENERIC_bIsPOSMode()) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    RegisterDrawingResources(&pNVI->GrContext);
    const S32 M = BitmapLimit(pNVI);
    const S32 colour = TrackColour(u32Color);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0}, last = {-1000, -1000};
    bool prevVisible = false, prevNormal = false;
    for (;;)
    {
        const TRACKPOINT_TYPE t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth);
        if (t == TRACKPOINT_INVALID) break;
        const POINT o = Offset(pt, pNVI->ptCenterMM);
        const bool visible = o.x > -M && o.x < M && o.y > -M && o.y < M;
        const bool normal = t == TRACKPOINT_NORMAL;
        if (visible)
        {
            const POINT P = ToPixel(pNVI, o);
            if (u32Style == 0)
            {
                if (!(std::abs(P.x - last.x) <= 3 && std::abs(P.y - last.y) <= 3))
                {
                    last = P;
                    if (normal)
                    {
                        MoveTo(pNVI, POINT{P.x - 1, P.y - 1});
                        (void)gr_PrintBitmapWithType(&pNVI->GrContext, bCurrentTrack ? 4 : 5, 0);
                    }
                }
            }
            else if (prevVisible && prevNormal && normal)
                LineTo(pNVI, P);
            else
                MoveTo(pNVI, P);
        }
        prevVisible = visible;
        prevNormal = normal;
    }
    if (bCurrentTrack && u32Style != 0 && prevVisible && prevNormal)
    {
        const POINT b = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
        if (b.x > -M && b.x < M && b.y > -M && b.y < M) LineTo(pNVI, ToPixel(pNVI, b));
    }
    RestorePen(pNVI);
}

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* pNVI, U16* pTwrItemsSelected)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    for (const U16* p = pTwrItemsSelected; p && *p != 0xFFFF; ++p)
    {
        const U16 id = *p;
        if (U_NAV_TWR_bIsWaypointId(id))
        {
            if (WAYPOINT* pW = T_NAV_pGetWaypoint(id & 0x0FFF))
                if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_FREE)
                    T_NAV_vRenderWaypoint(id & 0x0FFF, pW, pNVI, 0x7FFFFFFF, FALSE);
        }
        else if (U_NAV_TWR_bIsRouteId(id))
        {
            ROUTE* pR = T_NAV_pGetRoute(id & 0x07FF);
            if (pR && U_NAV_TWR_u32RouteCount(pR) != 0) T_NAV_vRenderRouteForPopupWindow(pR, pNVI);
        }
        else if (U_NAV_TWR_bIsTrackIdOf(id, unit))
        {
            const U32 index = id & 0x3F;
            TRACK* pT = T_NAV_NVRAM_pLoadTrack((S32)index);
            if (pT && pT->sHeader.u16Count != 0)
                T_NAV_vRenderTrack(pT, pNVI, FALSE, T_NAV_nGetTrackStyle(index), T_NAV_nGetTrackColor(index));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// AIS targets.
namespace
{
enum AIS_FAMILY
{
    AIS_CARGO,
    AIS_DREDGE,
    AIS_PASSENGER,
    AIS_TUG,
    AIS_LAW,
    AIS_TOW,
    AIS_SAIL,
    AIS_UNKNOWN
};
AIS_FAMILY ShipFamily(U32 t)
{
    if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || (t >= 54 && t <= 59))
        return AIS_DREDGE;
    if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return AIS_CARGO;
    if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return AIS_PASSENGER;
    if (t == 50 || t == 52) return AIS_TUG;
    if (t == 35) return AIS_LAW;
    if (t == 31 || t == 32) return AIS_TOW;
    if (t == 36) return AIS_SAIL;
    return AIS_UNKNOWN;
}
// Symbols by family and variant (normal, stale, alarm).
const ICON* const s_apAisSymbol[8][3] = {
    {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0},
    {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0},
    {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0},
    {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0},
    {&law_boat_0, &law_boat_grey0, &law_boat_red0},
    {&tow_boat_0, &tow_boat_grey0, &tow_boat_red0},
    {&sail_boat_0, &sail_boat_grey0, &sail_boat_red0},
    {&unknown_boat_0, &unknown_boat_grey0, &unknown_boat_red0},
};
const ICON* const s_apAisBirdsEye[8][3] = {
    {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red},
    {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red},
    {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red},
    {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red},
    {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red},
    {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red},
    {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red},
    {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red},
};
// 0 normal, 1 stale (660 s or more since last heard), 2 alarm.
int AisVariant(const ais_DeviceInfo* p)
{
    if (p->bAisAlarmActive) return 2;
    U32 now = 0;
    if (FetchU32("IDTM", &now) && H_TICK_u32ElapsedTime((U32)p->ReceiveLastTime, now) >= 660) return 1;
    return 0;
}
// The target's position in Mercator metres; FALSE when it has none.
bool AisPosition(const ais_DeviceInfo* p, POINT* pt)
{
    if (!p->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) return false;
    const POSITION pos = {p->aisInfo.Latitude, p->aisInfo.Longitude};
    return (nv_DegrToMeter(&pos, pt) & 0xF0000000u) != 0;
}
void AisLabel(const ais_DeviceInfo* p, char* sOut, U32 u32Size)
{
    char s[32];
    if (p->aisInfo.CallSign[0] != 0)
        std::snprintf(s, sizeof s, "%.7s", (const char*)p->aisInfo.CallSign);
    else
        std::snprintf(s, sizeof s, "%ld", (long)p->aisInfo.MMSI);
    Widen(s, sOut, u32Size);
}
char sMMSI[512];

// Metres on the ground as pixels: ((ppm x metres + 512) >> 10) x scaling + 0x80000 >> 20,
// capped at Lmax (a negative or too long result is Lmax).
S64 GroundPixels(const NAV_VIEW_INFO* pNVI, S64 metres, S64 Lmax)
{
    const S64 scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
    const S64 px = ((((S64)pNVI->nPixelsPerMMM * metres + 512) >> 10) * scaling + 0x80000) >> 20;
    return px < 0 || px > Lmax ? Lmax : px;
}
// A pixel line along a whole-degree direction, clipped to [lo, hi]^2, with a marker centred
// on its (clipped) end.
void VectorWithMarker(NAV_VIEW_INFO* pNVI, POINT P, S32 degrees, S64 length, S32 lo, S32 hi, S32 colour,
                      const ICON* pMarker)
{
    POINT a = P, b = Along(P, degrees, length);
    if (!U_NAV_vClipLineToBox(&a, &b, lo, hi)) return;
    SetPen(pNVI, colour, 1);
    Segment(pNVI, a, b);
    RestorePen(pNVI);
    const POINT corner = {b.x - pMarker->nWidth / 2, b.y - pMarker->nHeight / 2};
    G_ICON_vPut(pNVI->pBitmap, pMarker, &corner);
}

void DrawAisTargets(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 L = ClipL(pNVI);
    const S64 Lmax = 2LL * L;
    F32 fOwn = 0;
    (void)FetchFloat("ISOG", &fOwn);
    const double ownKnots = dConvertFromInternal(fOwn, D_SPEED, U_KNOTS);
    U32 courseTime = 0;
    (void)FetchU32("STCL", &courseTime);
    const bool labels = IsTrue("SLBL") && pNVI->nChartScale <= 17;
    ais_DeviceInfo* p = nullptr;
    for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
    {
        const int variant = AisVariant(p);
        POINT mm;
        if (!AisPosition(p, &mm)) continue; // no position: nothing to place
        const POINT off = Offset(mm, pNVI->ptCenterMM);
        if (!StrictlyInside(off, L)) continue;
        const POINT P = ToPixel(pNVI, off);
        const ICON* pIcon = s_apAisSymbol[ShipFamily(p->aisInfo.ShipType)][variant];
        const bool course = p->aisInfo.validityFlag[COG_FLAG_INDEX];
        const bool speed = p->aisInfo.validityFlag[SOG_FLAG_INDEX];
        const bool alarm = p->bAisAlarmActive;
        if (course)
        {
            double a = Angle360(p->aisInfo.Cog);
            if (pNVI->nChartRotation != 0) a = std::fmod(a + 360.0 - pNVI->nChartRotation, 360.0);
            PutTurned(bmp, pIcon, P, TenDegreeTurn(a));
            const S32 deg = (S32)std::lround(a);
            // A course without a speed has no vector: the circle sits on the target.
            S64 len = 0;
            if (courseTime != 0 && speed)
                len = GroundPixels(pNVI, Metres(p->aisInfo.Sog * 0.5144444 * courseTime), Lmax);
            VectorWithMarker(pNVI, P, deg, len, -800, 800, 0, &AIS_circle);
            if (alarm)
            {
                const S64 cpa =
                    p->aisInfo.TCPA > 0 && speed
                        ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * p->aisInfo.Sog * 30.866667), Lmax)
                        : 0;
                VectorWithMarker(pNVI, P, deg, cpa, 0, 1600, 9, &red_x_icon);
            }
        }
        else
        {
            const POINT corner = {P.x - pIcon->nWidth / 2 - 1, P.y - pIcon->nHeight / 2};
            G_ICON_vPut(bmp, pIcon, &corner);
        }
        if (alarm)
        {
            const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
            if (StrictlyInside(boat, L))
            {
                double h = Angle360(pNVI->fBoatHeading);
                if (pNVI->nChartRotation != 0) h = ReduceByRotation(h, pNVI->nChartRotation);
                const S64 len = p->aisInfo.TCPA > 0 && ownKnots >= 0.25
                                    ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * ownKnots * 30.866667), Lmax)
                                    : 0;
                VectorWithMarker(pNVI, ToPixel(pNVI, boat), (S32)std::lround(h), len, 0, 1600, 9,
                                 &red_x_icon);
            }
        }
        if (labels)
        {
            AisLabel(p, sMMSI, sizeof sMMSI);
            PutText(bmp, Entry(101), POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, Font14(), sMMSI);
        }
    }
}
} // namespace

// Chart overlay.
namespace
{
// Candidates' distances, made once (3000 records).
struct PROX_RECORD
{
    float fBoat;
    float fCenter;
    S32 x, y;
};
PROX_RECORD s_aProxRecords[NAV_MAX_WAYPOINT_SLOTS];

float GroundDistance(const POINT& a, const POINT& b)
{
    POSITION pa, pb;
    double course = 0, nm = 0;
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_RouteAngle(&a, &b, &course);
    (void)nv_CalcDistance(&pa, &pb, course, &nm);
    return (float)dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// A circle of radius R Mercator metres around offset c, from angle a0 to a1 in 5-degree
// steps; a point beyond the clip square lifts the pen. TRUE when any point was inside.
bool DrawCircleMM(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 a0 = 0, S32 a1 = 360)
{
    S64 ppm = pNVI->nPixelsPerMMM, cx = c.x, cy = c.y, r = R, L = ClipL(pNVI);
    S32 s = 0;
    if (ppm > 0xFFFF) s = U_NAV_nIntLog2((S32)ppm) - 15;
    ppm >>= s, cx <<= s, cy <<= s, r <<= s, L <<= s;
    bool prev = false, any = false;
    for (S32 a = a0; a <= a1; a += 5)
    {
        const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> 16), y = cy + ((r * U_NAV_nIntCos(a)) >> 16);
        if (x < -L || x > L || y < -L || y > L)
        {
            prev = false;
            continue;
        }
        POINT p = {(S32)x, (S32)y};
        U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, (S32)ppm);
        if (prev)
            LineTo(pNVI, p);
        else
            MoveTo(pNVI, p);
        prev = any = true;
    }
    return any;
}

void TargetRings(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    if (!FetchU32("ITWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = StoredWaypoint(slot);
    if (!pW) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S64 d = GroundToMM(pNVI, row->nMeters);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const POINT C = ToPixel(pNVI, c);
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    BITMAP* bmp = pNVI->pBitmap;
    for (int i = 1; i <= 3; ++i)
    {
        SetPen(pNVI, 23, 2);
        const bool any = DrawCircleMM(pNVI, c, i * d);
        RestorePen(pNVI);
        if (!any) continue;
        const S32 rp = (S32)((i * d * pNVI->nPixelsPerMMM) >> 20);
        const POINT P = {C.x, C.y - rp};
        if (P.x >= -32 && P.x < bmp->pixels_wide + 32 && P.y >= -32 && P.y < bmp->pixels_high + 32)
            BoxedLabel(bmp, P, labels[i - 1]);
    }
}

void ArrivalAndCorridor(NAV_VIEW_INFO* pNVI)
{
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    if (T_NAV_u16GetMOBWaypoint() != NAV_NONE) return;
    if (!FetchFloat("SNAO", &fOff) || !FetchFloat("SNAA", &fArrive) || !FetchU32("INIP", &nip) || nip == 0)
        return;
    if (IsTrue("CCNC")) return;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
    const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
    SetPen(pNVI, 20, 2);
    if (fArrive != 0 && p1)
        (void)DrawCircleMM(pNVI, Offset(p1->pt, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fArrive)));
    if (fOff != 0 && p0 && p1)
    {
        const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
        const POINT P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, pNVI->ptCenterMM);
        const POINT P1 = Offset(p1->pt, pNVI->ptCenterMM);
        F32 fTrack = 0;
        (void)FetchFloat("ITRK", &fTrack);
        const S32 T = (S32)Angle360(fTrack);
        const S64 r = GroundToMM(pNVI, Metres(fOff));
        (void)DrawCircleMM(pNVI, P1, r, T - 90, T + 90);
        (void)DrawCircleMM(pNVI, P0, r, T + 90, T + 270);
        const S32 L = ClipL(pNVI);
        for (S32 a : {T - 90, T + 90})
            ClippedSegment(pNVI, Along(P0, a, r), Along(P1, a, r), L);
    }
    RestorePen(pNVI);
}

void ProximityFlags(NAV_VIEW_INFO* pNVI, bool bCursor)
{
    const U32 n = std::min<U32>(s_u32WPPCount, NAV_MAX_WAYPOINT_SLOTS);
    if (n == 0) return;
    U32 used = 0;
    for (U32 i = 0; i < n; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint((U16)s_ProxTable[i]);
        if (!pW) continue;
        s_aProxRecords[used++] = {GroundDistance(pNVI->ptBoatMM, pW->pt),
                                  GroundDistance(pNVI->ptCenterMM, pW->pt), pW->pt.x, pW->pt.y};
    }
    std::sort(s_aProxRecords, s_aProxRecords + used,
              [bCursor](const PROX_RECORD& a, const PROX_RECORD& b)
              { return bCursor ? a.fCenter < b.fCenter : a.fBoat < b.fBoat; });
    used = std::min<U32>(used, 10);
    s_u32WPPCount = used;
    s_pFlagView = pNVI;
    for (U32 i = used; i-- > 0;)
    {
        const PROX_RECORD& r = s_aProxRecords[i];
        POINT P = ToPixel(pNVI, Offset(POINT{r.x, r.y}, pNVI->ptCenterMM));
        T_NAV_vDrawProximityFlag(&P, bCursor ? r.fCenter : r.fBoat);
    }
}

void NorthArrowAndLabel(NAV_VIEW_INFO* pNVI, BOOLEAN bLeftPane)
{
    const LAYER_ID current = U_VIEW_eCurrentView();
    bool north = IsTrue("SNUP");
    if ((current == CHART_PLUS_CHART_VIEW_PRIORITY || current == CHART_PLUS_CHART_ICE_VIEW_PRIORITY) &&
        bLeftPane)
        north = false;
    if (!north) return;
    T_NAV_vRenderNupArrow(pNVI);
    U32 orientation = 0;
    (void)FetchU32("SCOR", &orientation);
    F32 f = 0;
    const char* label = orientation == 0   ? "N-up"
                        : orientation == 1 ? (FetchFloat("IHDC", &f) ? "H-up" : "COG")
                        : orientation == 2 ? "C-up"
                                           : nullptr;
    if (!label) return;
    BITMAP* bmp = pNVI->pBitmap;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT at = {pNVI->nWindowWidth + left - 10 - NupBox.nWidth - NupArrow.nWidth / 2 + 6,
                bmp->s32ClipBottom + NupBox.nHeight / 2 + 19};
    if (InstrumentView(view)) at.y += 86;
    char w[32];
    Widen(label, w, sizeof w);
    PutText(bmp, Entry(35), at, Font14(), w);
}

NAV_VIEW_INFO s_SnapshotNVI;
void PerspectiveOutline(NAV_VIEW_INFO* pNVI);
} // namespace

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    const bool bCursor = IsTrue("ICAC");
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), (S16)-1);
    s_u32WPPCount = 0;
    RegisterDrawingResources(&pNVI->GrContext);
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        DrawAisTargets(pNVI);
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    TargetRings(pNVI);
    T_NAV_vRenderWaypointGrid(pNVI);
    const LAYER_ID view = U_VIEW_eCurrentView();
    if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
         view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
        IsTrue("SPVO"))
        PerspectiveOutline(pNVI);
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        (void)DrawCircleMM(pNVI, Offset(POINT{dln, dlt}, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fDrift)));
        RestorePen(pNVI);
    }
    ArrivalAndCorridor(pNVI);
    if (!U_CHART_GENERIC_bIsPOSMode())
    {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, ClipL(pNVI), &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                               T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    U32 style = 0, colour = 0;
    (void)FetchU32("SNCP", &style);
    (void)FetchU32("SNCC", &colour);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    U32 followed = 0xFFFFFFFFu;
    if (!FetchU32("CCRT", &followed)) followed = 0xFFFFFFFFu;
    for (U32 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        ROUTE* pR = T_NAV_pGetRoute(i);
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE) && i != followed)
            T_NAV_vRenderSavedRoute(pR, pNVI, FALSE, FALSE);
    }
    U32 cursorWp = NAV_NONE;
    if (FetchU32("ICWP", &cursorWp) && cursorWp != NAV_NONE)
    {
        const S32 r = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt((S32)cursorWp);
        ROUTE* pR = r >= 0 ? T_NAV_pGetRoute((U32)r) : nullptr;
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE))
            T_NAV_vRenderSavedRoute(pR, pNVI, TRUE, FALSE);
    }
    T_NAV_vRenderRoute(pNVI, T_NAV_pGetCurrentRoute());
    S32 index = -1;
    WAYPOINT* pW = nullptr;
    const S32* pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
    {
        if (U_NAV_TWR_bHidden(pW->u8StatusByte)) continue;
        if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index))
            continue;
        T_NAV_vRenderWaypoint(index, pW, pNVI, pDeclutter ? pDeclutter[index] : 0, FALSE);
    }
    ProximityFlags(pNVI, bCursor);
    if (bRenderCursorWaypoint) T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    NorthArrowAndLabel(pNVI, bLeftPane);
    NAV_SNAPSHOT_STATE* pSnap = T_NAV_pGetSnapshotState();
    if (bRenderCursorWaypoint && pSnap->pSnapshotThumbnailPreview)
    {
        s_SnapshotNVI.RotContext = pNVI->RotContext;
        s_SnapshotNVI.CenterOffset = pNVI->CenterOffset;
        s_SnapshotNVI.ptCenterMM = pNVI->ptCenterMM;
        s_SnapshotNVI.nPixelsPerMMM = pNVI->nPixelsPerMMM;
        s_SnapshotNVI.GrContext = pNVI->GrContext;
        s_SnapshotNVI.bOldEyes = FALSE;
        if (pSnap->bRegisterThumbnailLayer)
        {
            pSnap->bRegisterThumbnailLayer = FALSE;
            (void)U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
        }
    }
}

// Notice and snapshot layers.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, LanguageText(TrackMemoryWarning), Font14(), nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (!pThumb || !pThumb->snapshot) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const S32 h = Waypointcursor_icon.nWidth / 2;
    const POINT off = Offset(pThumb->snapshot->Header.Image_Waypoint.pt, s_SnapshotNVI.ptCenterMM);
    POINT P = off;
    U_NAV_vConvertMMToPixel(&P, &s_SnapshotNVI.RotContext, &s_SnapshotNVI.CenterOffset,
                            s_SnapshotNVI.nPixelsPerMMM);
    POINT F, stemFrom;
    const LAYER_ID view = psWindowSpec ? psWindowSpec->currentLayer : U_VIEW_eCurrentView();
    if (view == CHART_PLUS_SI_VIEW_PRIORITY)
    {
        F = {P.x + h, P.y - 67};
        stemFrom = {P.x + h + 1, P.y};
    }
    else
    {
        const S32 centre = P.x + 107 > pBitmap->s32ClipRight ? pBitmap->s32ClipRight - 107 : P.x;
        F = {centre - 107, P.y - h - 134};
        stemFrom = {P.x, P.y + 1 - h};
    }
    G_BOX_vDrawFilled(pBitmap, Entry(128), &F, 214, 134);
    const POINT f1 = {F.x + 1, F.y + 1}, f6 = {F.x + 6, F.y + 6};
    G_BOX_vDrawFilled(pBitmap, Entry(131), &f1, 212, 132);
    G_BOX_vDrawFilled(pBitmap, Entry(128), &f6, 202, 122);
    const COLOR* pImage = pThumb->snapshot->ImageData;
    for (S32 i = 0; i < 120; ++i)
        for (S32 j = 0; j < 200; ++j)
        {
            const POINT q = {F.x + 7 + j, F.y + 7 + i};
            if (InClip(pBitmap, q)) *G_PIXEL_pcolLogical(pBitmap, q.x, q.y) = pImage[i * 200 + j];
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    SetPen(&s_SnapshotNVI, RawColour(131), 2);
    Segment(&s_SnapshotNVI, stemFrom, P);
    RestorePen(&s_SnapshotNVI);
}

// The view task's snapshot image and preview border, and the info task's layer of the
// chart-plus-bird's-eye instrument view.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema);
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap);
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec);

void T_NAV_vViewSnapshot(void)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (pThumb && !pThumb->bWrongSizeThumbnail && !s_pSnapshotPreview)
    {
        BITMAP* pImage = nullptr;
        if (T_VIEW_bRequestSnapshotImage(&pImage, pThumb->sName, 0) && pImage)
        {
            s_pSnapshotPreview = pImage;
            (void)U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            return;
        }
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (BITMAP* pImage = s_pSnapshotPreview) G_BMP_vCopyRegion(pImage, pBitmap, 0, 0, 800);
    T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vRefreshBirdEyesViews(void)
{
    auto removePanes = []
    {
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    };
    U32 source = CSM_UNKNOWN;
    const bool bSource = FetchU32("IPCS", &source);
    if (T_NAV_eGetCurrentMapSource() == CSM_TAMRISKBASEMAP)
    {
        (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
        removePanes();
        return;
    }
    (void)U_VIEW_bRegisterLayer(T_CHART_3D_vDrawOrvane, BIRDS_EYE_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVHI"),
                                TRUE, Playback, Simulation, Simulation);
    if (bSource && source == CSM_TARNWOLDEN)
    {
        removePanes();
        return;
    }
    const struct
    {
        LAYER_ID view;
        FOURCHARID control;
        BOOLEAN bShown;
        FOURCHARID split;
    } panes[2] = {{CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, FCID("SVCB"), TRUE, FCID("SZCB")},
                  {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, FCID("SVI2"), FALSE, FCID("SZI2")}};
    for (const auto& p : panes)
    {
        const FOURCHARID control = p.control, split = p.split;
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_3D_vDrawOrvane, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         Playback, Simulation, Simulation, SPLIT_LEFT_WINDOW, split);
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         Playback, Simulation, Simulation, SPLIT_RIGHT_WINDOW, split);
    }
    (void)U_VIEW_bRegisterLayer(
        T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER,
        CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Perspective panes.
namespace
{
struct VIEW_TESTS
{
    bool right, left, near, far;
    bool All() const { return right && left && near && far; }
};
VIEW_TESTS Tests(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return {T_CHART_3D_bIn3DView(&q, 8, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 4, pNVI) != 0,
                T_CHART_3D_bIn3DView(&q, 18, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 0, pNVI) != 0};
    }
    POINT before = p, r;
    U_NAV_vRotatePoint(&pNVI->RotContext, &before, &r);
    return {2LL * r.x - r.y <= E, 2LL * r.x + r.y >= -E, 2LL * r.y >= -E,
            U_NAV_bDistanceLessThanOrEqual(p, 4 * E) != 0};
}
bool PointInView(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return T_CHART_3D_bIn3DView(&q, 127, pNVI) != 0;
    }
    return Tests(pNVI, p, E).All();
}
POINT Project(NAV_VIEW_INFO* pNVI, POINT p, S32 E, S32 ppm)
{
    if (pNVI->bOrvaneRender)
        T_CHART_3D_vProjectPoint(&p, 0, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin, nullptr);
    else
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &pNVI->RotContext, &pNVI->CenterOffset, ppm, E);
    return p;
}
bool ClipSegment(NAV_VIEW_INFO* pNVI, POINT* a, POINT* b, S32 E)
{
    if (pNVI->bOrvaneRender) return T_CHART_3D_bClipLineTo3DView(a, b, &pNVI->RotContext, pNVI) != 0;
    return U_NAV_bClipLineToHighwayView(a, b, &pNVI->RotContext, E) != 0;
}

// The segment walk over offsets; normal[i] FALSE makes point i a gap (no line into or out
// of it).
void SegmentWalk(NAV_VIEW_INFO* pNVI, const POINT* pts, const U8* normal, S32 n)
{
    const S32 E = pNVI->nEyeOffsetMM, ppm = pNVI->nPixelsPerMMM;
    if (n <= 0) return;
    VIEW_TESTS tp = Tests(pNVI, pts[0], E);
    bool pen = tp.All();
    if (pen) MoveTo(pNVI, Project(pNVI, pts[0], E, ppm));
    for (S32 i = 1; i < n; ++i)
    {
        const POINT P = pts[i - 1], N = pts[i];
        const VIEW_TESTS tn = Tests(pNVI, N, E);
        const bool draw = !normal || (normal[i - 1] && normal[i]);
        if (tn.All() && pen)
        {
            const POINT q = Project(pNVI, N, E, ppm);
            draw ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        }
        else if (!pen && ((!tp.right && !tn.right) || (!tp.left && !tn.left) || (!tp.near && !tn.near) ||
                          (tp.right && tp.left && tn.right && tn.left && !tp.far && !tn.far)))
        {
        }
        else
        {
            POINT a = P, b = N;
            if (ClipSegment(pNVI, &b, &a, E))
            {
                const POINT pa = Project(pNVI, a, E, ppm), pb = Project(pNVI, b, E, ppm);
                if (draw)
                    Segment(pNVI, pa, pb);
                else
                    MoveTo(pNVI, pb);
            }
            else if (tn.All())
                MoveTo(pNVI, Project(pNVI, N, E, ppm));
        }
        pen = tn.All();
        tp = tn;
    }
}

// A ring or circle: 5-degree points with 1-degree refinement where it crosses the edge.
void PerspectiveCircle(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 E, S32 ppm, S32 a0, S32 a1)
{
    S64 r = R;
    S32 shift = 16;
    if (R >= 0x8000)
    {
        const S32 L = U_NAV_nIntLog2((S32)std::min<S64>(R, 0x7FFFFFFF));
        r = R >> (L - 14);
        shift = 30 - L;
    }
    auto at = [&](S32 a)
    {
        return POINT{(S32)(c.x + ((r * U_NAV_nIntSin(a)) >> shift)),
                     (S32)(c.y + ((r * U_NAV_nIntCos(a)) >> shift))};
    };
    bool V = false, pen = false;
    auto visit = [&](S32 a)
    {
        const POINT p = at(a);
        if (!PointInView(pNVI, p, E)) return;
        const POINT q = Project(pNVI, p, E, ppm);
        pen ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        pen = true;
    };
    for (S32 a = a0; a <= a1; a += 5)
    {
        const bool vis = PointInView(pNVI, at(a), E);
        if (vis && !V)
        {
            pen = false;
            for (S32 k = a - 4; k <= a; ++k)
                visit(k);
        }
        else if (vis && V)
            visit(a);
        else if (!vis && V)
            for (S32 k = a - 4; k < a; ++k)
                visit(k);
        V = vis;
        if (!vis) pen = false;
    }
}

// The lowest compass tick row of this pane in this frame (480 when none).
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw);

const ICON* const s_apCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2,  &Wpt_Temp3, &Wpt_Temp4,
                                                    &Wpt_Temp5, &Wpt_Temp6,  &Wpt_Temp7, &Wpt_Temp8,
                                                    &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON* const s_apSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2,  &Wpt_Save3, &Wpt_Save4,
                                                  &Wpt_Save5, &Wpt_Save6,  &Wpt_Save7, &Wpt_Save8,
                                                  &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};
const ICON* const s_apBirdsEyeBoat[36] = {
    &birdseyearrow_0,   &birdseyearrow_10,  &birdseyearrow_20,  &birdseyearrow_30,  &birdseyearrow_40,
    &birdseyearrow_50,  &birdseyearrow_60,  &birdseyearrow_70,  &birdseyearrow_80,  &birdseyearrow_90,
    &birdseyearrow_100, &birdseyearrow_110, &birdseyearrow_120, &birdseyearrow_130, &birdseyearrow_140,
    &birdseyearrow_150, &birdseyearrow_160, &birdseyearrow_170, &birdseyearrow_180, &birdseyearrow_190,
    &birdseyearrow_200, &birdseyearrow_210, &birdseyearrow_220, &birdseyearrow_230, &birdseyearrow_240,
    &birdseyearrow_250, &birdseyearrow_260, &birdseyearrow_270, &birdseyearrow_280, &birdseyearrow_290,
    &birdseyearrow_300, &birdseyearrow_310, &birdseyearrow_320, &birdseyearrow_330, &birdseyearrow_340,
    &birdseyearrow_350};
POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS];
U32 s_u32BirdeyeEdge = 480;
} // namespace

void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount < 2) return;
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, 2);
    SegmentWalk(pNVI, pptBuffer, nullptr, nPointCount);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    SkippedLegs(pNVI, pRoute, T_NAV_vRenderPerspectivePolyLineMM);
}

void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color)
{
    if (!pTrack) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    const S32 E = pNVI->nEyeOffsetMM;
    const S32 colour = TrackColour(u32Color);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0};
    if (u32Style == 0)
    {
        POINT last = {-1000, -1000};
        for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
        {
            const POINT o = Offset(pt, pNVI->ptCenterMM);
            if (!PointInView(pNVI, o, E)) continue;
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            if (std::abs(q.x - last.x) <= 3 && std::abs(q.y - last.y) <= 3) continue;
            last = q;
            if (t != TRACKPOINT_NORMAL) continue;
            const S32 i = std::clamp<S32>(pNVI->CenterOffset.y ? 11 * q.y / pNVI->CenterOffset.y : 0, 0, 10);
            const POINT corner = {q.x - 1, q.y - 1};
            G_ICON_vPut(pNVI->pBitmap,
                        (bCurrentTrack ? s_apCurrentTrackpointIcons : s_apSavedTrackpointIcons)[i], &corner);
        }
        return;
    }
    if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) return;
    RegisterDrawingResources(&pNVI->GrContext);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    std::vector<POINT> pts;
    std::vector<U8> normal;
    pts.reserve(pTrack->sHeader.u16Count + 1u);
    for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
    {
        pts.push_back(Offset(pt, pNVI->ptCenterMM));
        normal.push_back(t == TRACKPOINT_NORMAL);
    }
    if (bCurrentTrack)
    {
        pts.push_back(Offset(pNVI->ptBoatMM, pNVI->ptCenterMM));
        normal.push_back(1);
    }
    SegmentWalk(pNVI, pts.data(), normal.data(), (S32)pts.size());
    RestorePen(pNVI);
}

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const POINT& ctr = pNVI->ptCenterMM;
    const S32 E = pNVI->nEyeOffsetMM;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Scale reduction for the fixed-point products of the circles.
    auto reduce = [&](S32* pPpm)
    {
        S32 s = 0;
        if (*pPpm > 0xFFFF) s = U_NAV_nIntLog2(*pPpm) - 15;
        *pPpm >>= s;
        return s;
    };
    U32 slot = NAV_NONE;
    if (FetchU32("ITWP", &slot) && slot != NAV_NONE)
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            // Rings a step coarser than the chart; scales 8 and 9 take the first row.
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(std::max(pNVI->nChartScale - 2, 8));
            S64 d = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            if (pNVI->bOrvaneRender) d /= 2;
            S32 ppm = pNVI->nPixelsPerMMM;
            const S32 s = reduce(&ppm);
            POINT c = Offset(pW->pt, ctr);
            c.x <<= s, c.y <<= s;
            SetPen(pNVI, 23, 2);
            NAV_VIEW_INFO v = *pNVI;
            v.nEyeOffsetMM = E << s;
            for (int i = 1; i <= 3; ++i)
                PerspectiveCircle(&v, c, (i * d) << s, v.nEyeOffsetMM, ppm, 0, 360);
            pNVI->GrContext = v.GrContext;
            RestorePen(pNVI);
        }
    F32 fAngle = 0;
    if (FetchU32("IGWP", &slot) && slot != NAV_NONE && FetchFloat("SNGA", &fAngle))
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
            const S64 S = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            GP_ROTCONTEXT rot;
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fAngle);
            const POINT c = Offset(pW->pt, ctr);
            auto place = [&](S64 x, S64 y)
            {
                POINT b = {(S32)x, (S32)y}, a;
                U_NAV_vRotatePoint(&rot, &b, &a);
                return POINT{a.x + c.x, a.y + c.y};
            };
            SetPen(pNVI, 23, 2);
            for (S64 u = 3 * S; u >= -3 * S; u -= std::max<S64>(S, 1))
            {
                POINT seg[2][2] = {{place(-3 * S, u), place(3 * S, u)}, {place(u, -3 * S), place(u, 3 * S)}};
                for (auto& sg : seg)
                    if (ClipSegment(pNVI, &sg[0], &sg[1], E))
                        Segment(pNVI, Project(pNVI, sg[0], E, pNVI->nPixelsPerMMM),
                                Project(pNVI, sg[1], E, pNVI->nPixelsPerMMM));
                if (S == 0) break;
            }
        }
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        PerspectiveCircle(pNVI, Offset(POINT{dln, dlt}, ctr), GroundToMM(pNVI, Metres(fDrift)), E,
                          pNVI->nPixelsPerMMM, 0, 360);
        RestorePen(pNVI);
    }
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    (void)FetchU32("INIP", &nip);
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    if (FetchFloat("SNAO", &fOff) && FetchFloat("SNAA", &fArrive) && T_NAV_u16GetMOBWaypoint() == NAV_NONE &&
        nip != 0 && !IsTrue("CCNC"))
    {
        SetPen(pNVI, 20, 2);
        const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
        const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
        if (fArrive != 0 && p1)
            PerspectiveCircle(pNVI, Offset(p1->pt, ctr), GroundToMM(pNVI, Metres(fArrive)), E,
                              pNVI->nPixelsPerMMM, 0, 360);
        if (fOff != 0 && p0 && p1)
        {
            const POINT P1 = Offset(p1->pt, ctr),
                        P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, ctr);
            F32 fTrack = 0;
            (void)FetchFloat("ITRK", &fTrack);
            const S32 T = (S32)Angle360(fTrack);
            const S64 r = GroundToMM(pNVI, Metres(fOff));
            PerspectiveCircle(pNVI, P1, r, E, pNVI->nPixelsPerMMM, T - 90, T + 90);
            PerspectiveCircle(pNVI, P0, r, E, pNVI->nPixelsPerMMM, T + 90, T + 270);
            for (S32 a : {T - 90, T + 90})
            {
                POINT sa = Along(P0, a, r), sb = Along(P1, a, r);
                if (ClipSegment(pNVI, &sa, &sb, E))
                    Segment(pNVI, Project(pNVI, sa, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, sb, E, pNVI->nPixelsPerMMM));
            }
        }
        RestorePen(pNVI);
    }
    if (count != 0)
    {
        const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
        if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
        {
            if (pLast)
            {
                SetPen(pNVI, 20, 1);
                (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
                POINT a = Offset(pNVI->ptBoatMM, ctr), b = Offset(pLast->pt, ctr);
                if (ClipSegment(pNVI, &a, &b, E))
                    Segment(pNVI, Project(pNVI, a, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, b, E, pNVI->nPixelsPerMMM));
                RestorePen(pNVI);
            }
        }
        else
        {
            if (pOut->pCurrentRoute) T_NAV_vRenderPerspectiveSkipedLeg(pOut->pCurrentRoute, pNVI);
            const S32 used = std::clamp<S32>(pOut->nRoutePointUsed, 0, NAV_MAX_ROUTE_LEGS);
            for (S32 i = 0; i < used; ++i)
                ptRoutePoint[i] = Offset(pOut->ptRoutePoint[i], ctr);
            const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max(used - 1, 0));
            (void)gr_SetColor(&pNVI->GrContext, 7);
            T_NAV_vRenderPerspectivePolyLineMM(ptRoutePoint, target, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, Palette() == 1 ? 0 : 24);
            if (target >= 1) T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target - 1], 2, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, RawColour(238));
            T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    {
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        const S32 limit = pNVI->bOrvaneRender ? pNVI->nHorizonMM : 4 * E;
        while (T_NAV_bScanVisibleTracks(&ctr, limit, &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                                          T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        U32 style = 0, colour = 0;
        (void)FetchU32("SNCP", &style);
        (void)FetchU32("SNCC", &colour);
        T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    }
    {
        S32 index = -1;
        WAYPOINT* pW = nullptr;
        const bool dark = Palette() == 1;
        while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
        {
            const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
            if (kind != NAV_SLOT_TEMPORARY && (U_NAV_TWR_bHidden(pW->u8StatusByte) ||
                                               !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index)))
                continue;
            if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) continue;
            const POINT o = Offset(pW->pt, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const bool first = count > 1 && pRoute->anWaypoint[0] == index;
            const bool last = !first && count > 1 && pRoute->anWaypoint[count - 1] == index;
            const ICON* pPin = dark ? (first  ? &Wpt_pin_start_icon
                                       : last ? &Wpt_pin_end_icon
                                              : &Wpt_pin_blk_icon)
                                    : (first  ? &Wpt_pin_end_wht_icon
                                       : last ? &Wpt_pin_start_wht_icon
                                              : &Wpt_pin_icon);
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pPin->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pPin, &corner);
            char shown[20];
            ShownName(pW->sName, shown);
            const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(Font14(), shown);
            POINT at = {q.x + 1 - w / 2, q.y + pPin->nHeight + 1};
            T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(dark ? 32 : 35), &at, Font14(), (const BYTE*)shown);
        }
    }
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
        {
            POINT mm;
            if (!AisPosition(p, &mm)) continue;
            const POINT o = Offset(mm, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const ICON* pIcon = s_apAisBirdsEye[ShipFamily(p->aisInfo.ShipType)][AisVariant(p)];
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pIcon->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pIcon, &corner);
            AisLabel(p, sMMSI, sizeof sMMSI);
            const S32 w = (S32)TextWidth(Font14(), sMMSI);
            PutText(bmp, Entry(101), POINT{q.x + 1 - w / 2, q.y + pIcon->nHeight + 1}, Font14(), sMMSI);
        }
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    // The boat, squashed into the perspective.
    S32 k = 0;
    const LAYER_ID view = U_VIEW_eCurrentView();
    F32 fView = 0;
    if ((view == BIRDS_EYE_VIEW_PRIORITY || view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
         ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
           view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
          U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) &&
        FetchFloat("ICHD", &fView) && fView != 0)
    {
        k = (S32)(0.1 * std::fmod(Angle360((double)pNVI->fBoatHeading - fView) + 365.0, 360.0));
        if (k < 0 || k > 35) k = 0;
    }
    const ICON* pBoat = s_apBirdsEyeBoat[k];
    const S32 w = pBoat->nWidth, h = pBoat->nHeight;
    std::vector<U8> buffer((size_t)w * h * 4, 0);
    POINT q = Project(pNVI, Offset(pNVI->ptBoatMM, ctr), E, pNVI->nPixelsPerMMM);
    q.x -= w / 2;
    q.y -= (S32)((h / 2) * 0.7071067657322372);
    // The edge of this pane's compass in this frame hides the boat above the horizon.
    if ((U32)q.y > CompassTicks(pNVI, false)) return;
    const float f = q.y <= 240 ? 0.70710677f : 0.42261824f;
    const U8* src = (const U8*)pBoat->pBitmap;
    for (S32 Y = 0; Y < h; ++Y)
    {
        const S32 row = (S32)((float)Y * f);
        std::memcpy(&buffer[(size_t)row * w * 4], &src[(size_t)Y * w * 4], (size_t)w * 4);
    }
    const IMAGE32 image = {buffer.data(), nullptr, w, h, 0};
    G_IMAGE32_vPut(bmp, &image, &q);
}

namespace
{
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw)
{
    BITMAP* bmp = pNVI->pBitmap;
    U32 units = 0;
    F32 fVar = 0;
    S32 m = 0;
    if (FetchU32("SUHD", &units) && units == U_DEG_MAGNETIC && FetchFloat("IMGV", &fVar))
        m = (S32)lrintf(std::isfinite(fVar) ? std::fmod(fVar, 360.0f) : 0.0f);
    const S32 b0 = (((S32)lrintf((float)Angle360(pNVI->fHeading)) - m) / 5 * 5 + 320) % 360;
    const S32 scale = std::clamp<S32>(pNVI->nChartScale, 8, 25);
    U32 edge = 480;
    const S32 E = pNVI->nEyeOffsetMM;
    for (S32 i = 0; i < 17; ++i)
    {
        const S32 b = ((b0 + 5 * i) % 360 + 360) % 360;
        S64 x = 4LL * U_NAV_nIntSin(b + m), y = 4LL * U_NAV_nIntCos(b + m);
        if (scale <= 21)
            x >>= 22 - scale, y >>= 22 - scale;
        else
            x <<= scale - 22, y <<= scale - 22;
        const POINT p = {(S32)x, (S32)y};
        const VIEW_TESTS t = Tests(pNVI, p, E);
        if (!t.right || !t.left) continue;
        POINT q = Project(pNVI, p, E, pNVI->nPixelsPerMMM);
        edge = std::min(edge, (U32)q.y);
        if (!bDraw) continue;
        q.y -= pNVI->bOrvaneRender ? 90 : (T_INFO_u32XOrigin() == 0 ? 79 : 0);
        const POINT corner = {q.x - 1, q.y};
        if (b % 15 != 0)
        {
            G_ICON_vPut(bmp, &PostSm_icon, &corner);
            continue;
        }
        G_ICON_vPut(bmp, &PostLrg_icon, &corner);
        char label[32];
        if (b % 90 == 0)
        {
            const char* const* t4[4] = {Direction_N, Direction_E, Direction_S, Direction_W};
            U_WSTRING_vw_strncpy(label, LanguageText(t4[b / 90]), sizeof label, FALSE);
        }
        else
        {
            char s[8];
            std::snprintf(s, sizeof s, "%03d", b);
            U_WSTRING_vAscii2Unicode(label, s, sizeof label, FALSE);
        }
        const U32 w = TextWidth(Font14(), label) / 2;
        PutText(bmp, Entry(35), POINT{q.x + 4 - (S32)w, q.y + 4 + PostLrg_icon.nHeight}, Font14(), label);
    }
    return edge;
}
} // namespace

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI)
{
    s_u32BirdeyeEdge = std::min(s_u32BirdeyeEdge, CompassTicks(pNVI, true));
}

// Perspective-view outline on the chart.
namespace
{
NAV_VIEW_INFO NVI_3D;
tsDisplay Display_3D;

POINT Polar(S64 H, S32 a)
{
    return POINT{(S32)((H * U_NAV_nIntSin(a) + 0x8000) >> 16), (S32)((H * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

void PerspectiveOutline(NAV_VIEW_INFO* pNVI)
{
    NVI_3D.bOldEyes = FALSE;
    S32 rightEdge = 0;
    (void)FetchS32("IBCR", &rightEdge);
    const bool b3D = IsTrue("IBP3");
    NVI_3D.bOrvaneRender = b3D ? TRUE : FALSE;
    POINT centreMM;
    double heading;
    S32 E = 0, ppm = 0;
    S64 H = 0;
    GP_ROTCONTEXT flat;
    (void)gr_ResetRotationContext(&flat);
    if (b3D)
    {
        if (!T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI_3D, &Display_3D)) return;
        centreMM = NVI_3D.ptCenterMM;
        heading = NVI_3D.fHeading;
        H = NVI_3D.nHorizonMM;
    }
    else
    {
        S32 cx = 0, cy = 0;
        (void)FetchS32("IBCX", &cx);
        (void)FetchS32("IBCY", &cy);
        (void)FetchS32("IBEO", &E);
        (void)FetchS32("IBPM", &ppm);
        NVI_3D.CenterOffset = {cx, cy};
        H = 4LL * E;
        const LAYER_ID view = U_VIEW_eCurrentView();
        S32 lat = 0, lon = 0;
        F32 fHdg = 0;
        if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
             view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
            U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW && IsTrue("ICAC") && FetchS32("ICLN", &lon) &&
            FetchS32("ICLT", &lat))
        {
            (void)FetchFloat("ICHD", &fHdg);
            centreMM = {lon, lat};
            heading = fHdg;
        }
        else
        {
            centreMM = pNVI->ptBoatMM;
            heading = pNVI->fBoatHeading;
        }
    }
    const POINT centre = Offset(centreMM, pNVI->ptCenterMM);
    GP_ROTCONTEXT turn;
    (void)gr_ResetRotationContext(&turn);
    (void)gr_SetRotationAngle(&turn, -heading);
    auto project = [&](POINT p)
    {
        if (b3D)
        {
            POINT before = p;
            U_NAV_vRotatePoint(&turn, &before, &p);
            T_CHART_3D_vProjectPoint(&p, 0, &NVI_3D.ptOffsetCenterMM, &NVI_3D.ptDataOrigin, &Display_3D);
        }
        else
            U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &flat, &NVI_3D.CenterOffset, ppm, E);
        return p;
    };
    if (b3D) E = NVI_3D.nEyeOffsetMM;
    // The ground point under the pane's bottom-right corner.
    S32 x = E / 2, y = -E / 2, s = E / 2;
    for (;;)
    {
        const POINT q = project(POINT{x, y});
        if ((q.x == rightEdge && q.y == 0) || s == 0) break;
        s /= 2;
        if (q.y != 0) y += q.y < 0 ? s : -s;
        if (q.x < rightEdge)
            x += s;
        else if (q.x > rightEdge)
            x -= s;
        if (s == 0) break;
    }
    // The bearing at which the horizon meets the right edge.
    S32 a = 32, step = 32;
    for (;;)
    {
        const POINT q = project(Polar(H, a));
        if (q.x == rightEdge) break;
        step /= 2;
        if (step == 0) break;
        a += q.x < rightEdge ? step : -step;
    }
    const S32 k = a / 8;
    std::vector<POINT> pts;
    pts.reserve((size_t)(2 * k + 6));
    pts.push_back({-x, y});
    pts.push_back({x, y});
    pts.push_back(Polar(H, a));
    for (S32 i = k; i >= 0; --i)
        pts.push_back(Polar(H, 8 * i));
    for (S32 i = 1; i <= k; ++i)
    {
        const POINT p = Polar(H, 8 * i);
        pts.push_back({-p.x, p.y});
    }
    const POINT pa = Polar(H, a);
    pts.push_back({-pa.x, pa.y});
    pts.push_back({-x, y});
    for (POINT& p : pts)
    {
        POINT before = p;
        U_NAV_vRotatePoint(&turn, &before, &p);
        p.x += centre.x;
        p.y += centre.y;
    }
    SetPen(pNVI, 32, 2);
    T_NAV_vRenderPolyLineMM(pts.data(), (S32)pts.size(), pNVI);
    RestorePen(pNVI);
}
} // namespace
