// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "lsvc/l_task.h"
#include "ui/u_view.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <cstdio>
#include <string>
#include <vector>

#define PLACEHOLDER(fn)                                                                                      \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }

PLACEHOLDER(T_INFO_vMain)
PLACEHOLDER(T_CHART_vMain)
PLACEHOLDER(T_NAV_vMain)
PLACEHOLDER(T_ALARM_vMain)
PLACEHOLDER(T_PCC_vMain)
PLACEHOLDER(T_INLINETEST_vMain)
PLACEHOLDER(T_MMC_vMain)
PLACEHOLDER(T_CHART_INFO_vMain)
PLACEHOLDER(T_CHART_3D_vMain)
PLACEHOLDER(T_HTML_vMain)
PLACEHOLDER(T_PELLANDORIX_vMain)
PLACEHOLDER(T_CHART_SELECT_vMain)

// stand-in until i21 lands: T_NAV_vGoToWaypointInMenu, T_NAV_bGPSDetected
// The navigation task's go-to from an info menu and its receiver flag.
void T_NAV_vGoToWaypointInMenu(void) {}
BOOLEAN T_NAV_bGPSDetected(void)
{
    return FALSE;
}

// stand-in until i21 lands: T_NAV_pGetRouteOutline, T_NAV_u16GetMOBWaypoint, T_NAV_pGetCurrentTrackPtr,
// T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView
#include "nav/t_nav.h"
NAV_ROUTE_OUTLINE* T_NAV_pGetRouteOutline(void)
{
    static NAV_ROUTE_OUTLINE s_Outline;
    return &s_Outline;
}
U16 T_NAV_u16GetMOBWaypoint(void)
{
    return 0xFFFF;
}
TRACK* T_NAV_pGetCurrentTrackPtr(void)
{
    static TRACK s_Track;
    return &s_Track;
}
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)pBitmap;
    (void)psWindowSpec;
}

// stand-in until i21 lands: T_INFO_vFormatTime, T_INFO_vFormatDistance,
// T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, T_INFO_vGetData
#include "position/t_nmea_state.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn)
{
    if (pbBlinkStateOn) *pbBlinkStateOn = FALSE;
    struct tm t;
    const time_t when = nTime;
    gmtime_r(&when, &t);
    if (sTime)
        std::snprintf(sTime, 16, bIncludeSeconds ? "%02u:%02u:%02u" : "%02u:%02u", (unsigned)t.tm_hour % 100u,
                      (unsigned)t.tm_min % 100u, (unsigned)t.tm_sec % 100u);
    if (sDate)
        std::snprintf(sDate, 16, "%02u/%02u/%02u", (unsigned)(t.tm_mon + 1) % 100u,
                      (unsigned)t.tm_mday % 100u, (unsigned)t.tm_year % 100u);
}
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue)
{
    std::snprintf(sValue, 16, "%.1f", dConvertFromInternal(dDistance, D_DISTANCE, *punits));
}
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP*, WINDOW_SPECIFICATION*) {}
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits, const FONT_DEF*,
                     const FONT_DEF*, U32)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    BOOLEAN b = FALSE;
    const BOOLEAN bHave = H_DATABASE_bFetch(fcid, &v, &b, &a);
    if (pbDataValid) *pbDataValid = bHave && b;
    if (psValue) psValue[0] = 0;
    if (psUnits) std::snprintf(psUnits, 3, "  ");
    if (bHave && psValue) std::snprintf(psValue, 16, "%.1f", (double)v.fValue);
}

// stand-in until i21 lands: T_NAV_vSetNavUIError, T_NAV_vSetNavUINote, T_NAV_vSetNavUINoteWithTimeout,
// T_NAV_bIsMOBInProgress, T_NAV_bWaypointToCurrentRoute, T_NAV_bStartRouteWithWayptOrigin,
// T_NAV_vGoToCursorWaypoint, T_NAV_vGoToLastWaypoint, T_NAV_vHandleGoTo_GoToCursorPosition,
// T_NAV_vHandleGoTo_NavData, T_NAV_vCancelNavigation, T_NAV_vResetXTE, T_NAV_vSkipNextWaypoint,
// T_NAV_vEndNavigationNow, T_NAV_vRecalculate, T_NAV_bTrackMemoryWarningShown,
// T_NAV_vTrackMemoryWarningDismissed, T_NAV_pGetRouteTravel, T_NAV_vRestartAutoZoom, T_NAV_INFO_bHandleKeys,
// T_NAV_INFO_vSetup Notes, errors and actions are recorded as text lines ("note: ...", "error: ...", "call:
// name") for the tests; the current route grows from a temporary "START" at the boat as a go-to would.
#include "info/t_nav_info.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include <vector>
std::vector<std::string>& NavStandIn_Events(void)
{
    static std::vector<std::string> s_events;
    return s_events;
}
BOOLEAN g_bNavStandInMOB = FALSE;
BOOLEAN g_bNavStandInTrackWarning = FALSE;
static void prvStandInText(const char* kind, DB_TEXT_TABLE t, const char* sParam)
{
    std::string s = t ? t[0] : "";
    const size_t a = s.find('{'), b = s.find('}');
    if (a != std::string::npos && b != std::string::npos && b > a)
        s.replace(a, b - a + 1, sParam ? sParam : "");
    log_me("nav stand-in %s: %s", kind, s.c_str());
    NavStandIn_Events().push_back(std::string(kind) + ": " + s);
}
static void prvStandInCall(const char* name)
{
    NavStandIn_Events().push_back(std::string("call: ") + name);
}
void T_NAV_vSetNavUIError(DB_TEXT_TABLE pMessageText)
{
    prvStandInText("error", pMessageText, nullptr);
}
void T_NAV_vSetNavUINote(DB_TEXT_TABLE pMessageText, const char* sParam, BOOLEAN bParamWyptName)
{
    (void)bParamWyptName;
    prvStandInText("note", pMessageText, sParam);
}
void T_NAV_vSetNavUINoteWithTimeout(DB_TEXT_TABLE pMessageText, const char* sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName)
{
    (void)nUINoteCountdown;
    (void)bParamWyptName;
    prvStandInText("note", pMessageText, sParam);
}
BOOLEAN T_NAV_bIsMOBInProgress(void)
{
    return g_bNavStandInMOB;
}
NAV_ROUTE_TRAVEL* T_NAV_pGetRouteTravel(void)
{
    static NAV_ROUTE_TRAVEL s_travel = {nullptr, FALSE, FALSE, -1,    1,     0,  -1, FALSE,
                                        0,       FALSE, FALSE, FALSE, FALSE, {}, -1, nullptr};
    return &s_travel;
}
static void prvStandInLeg(U32 nip)
{
    ROUTE* r = T_NAV_pGetCurrentRoute();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("INIP"), nip, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDWP"), r->anWaypoint[nip], P_NORMAL, D_WAYPOINT, nullptr,
                                          DB_NEVER_EXPIRES);
}
BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT* ptOrigin)
{
    if (nIndex >= NAV_MAX_WAYPOINT_SLOTS || !T_NAV_pGetWaypoint(nIndex)) return FALSE;
    U16 origin = T_NAV_nFindWaypointAtPosition(*ptOrigin, TRUE);
    if (origin == 0xFFFF)
    {
        WAYPOINT w{};
        w.u8StatusByte = NAV_SLOT_TEMPORARY;
        w.pt = *ptOrigin;
        std::strcpy(w.sName, "START");
        origin = T_NAV_nAddWaypoint(&w, TRUE);
        if (origin == 0xFFFF) return FALSE;
    }
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    if (t->s16RouteStartWPIndex == -1)
    {
        t->RouteStartWaypoint = WAYPOINT{};
        t->RouteStartWaypoint.u8StatusByte = NAV_SLOT_TEMPORARY;
        t->RouteStartWaypoint.u8Icon = 23;
        t->RouteStartWaypoint.pt = *ptOrigin;
        std::strcpy(t->RouteStartWaypoint.sName, "BEGIN");
        t->s16RouteStartWPIndex = (S16)origin;
    }
    L_MUTEX_Guard lock(RES_NAV_DATA);
    ROUTE* r = T_NAV_pGetCurrentRoute();
    r->anWaypoint[0] = origin;
    r->anWaypoint[1] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(r, 2);
    prvStandInLeg(1);
    return TRUE;
}
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex)
{
    if (nIndex >= NAV_MAX_WAYPOINT_SLOTS || !T_NAV_pGetWaypoint(nIndex)) return FALSE;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    ROUTE* r = T_NAV_pGetCurrentRoute();
    const U32 n = U_NAV_TWR_u32RouteCount(r);
    if (n == 0)
    {
        S32 lat = 0, lon = 0;
        BOOLEAN v1 = FALSE, v2 = FALSE;
        if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &v1, nullptr) ||
            !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &v2, nullptr) || !v1 || !v2)
            return FALSE;
        POINT boat{lon, lat};
        return T_NAV_bStartRouteWithWayptOrigin(nIndex, &boat);
    }
    if (n >= NAV_MAX_ROUTE_LEGS) return FALSE;
    r->anWaypoint[n] = (U16)nIndex;
    U_NAV_TWR_vSetRouteCount(r, n + 1);
    return TRUE;
}
void T_NAV_vEndNavigationNow(void)
{
    prvStandInCall("T_NAV_vEndNavigationNow");
    {
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ROUTE* r = T_NAV_pGetCurrentRoute();
        *r = ROUTE{};
        r->u32CountWord = ROUTE_NOT_SHARED;
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    NAV_ROUTE_TRAVEL* t = T_NAV_pGetRouteTravel();
    t->pCurrentRoute = nullptr;
    if (t->pEndNavigationComplete)
    {
        NAV_ALARM_COMPLETE done = t->pEndNavigationComplete;
        t->pEndNavigationComplete = nullptr;
        t->s32MiddleWPIndex = -1;
        t->s16RouteStartWPIndex = -1;
        done();
    }
}
#define NAV_STAND_IN_CALL(fn)                                                                                \
    void fn(void)                                                                                            \
    {                                                                                                        \
        prvStandInCall(#fn);                                                                                 \
    }
NAV_STAND_IN_CALL(T_NAV_vGoToCursorWaypoint)
NAV_STAND_IN_CALL(T_NAV_vGoToLastWaypoint)
NAV_STAND_IN_CALL(T_NAV_vHandleGoTo_GoToCursorPosition)
NAV_STAND_IN_CALL(T_NAV_vHandleGoTo_NavData)
NAV_STAND_IN_CALL(T_NAV_vCancelNavigation)
NAV_STAND_IN_CALL(T_NAV_vResetXTE)
NAV_STAND_IN_CALL(T_NAV_vSkipNextWaypoint)
NAV_STAND_IN_CALL(T_NAV_vRecalculate)
NAV_STAND_IN_CALL(T_NAV_vRestartAutoZoom)
#undef NAV_STAND_IN_CALL
BOOLEAN T_NAV_bTrackMemoryWarningShown(void)
{
    return g_bNavStandInTrackWarning;
}
void T_NAV_vTrackMemoryWarningDismissed(void)
{
    g_bNavStandInTrackWarning = FALSE;
    prvStandInCall("T_NAV_vTrackMemoryWarningDismissed");
}
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}
void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat)
{
    (void)u32Index;
    (void)bAtBoat;
    prvStandInCall("T_NAV_INFO_vSetup");
}

