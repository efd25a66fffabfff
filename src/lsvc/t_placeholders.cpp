// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_task.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include "system/error.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/main.h"
#include "system/state.h"
#include "system/u_shutdown.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "lsvc/l_sema.h"
#include "graphics/u_fonts.h"
#include "system/language.h"
#include "system/texts.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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
PLACEHOLDER(T_ACC_vMain)
PLACEHOLDER(T_INLINETEST_vMain)
PLACEHOLDER(T_MMC_vMain)
PLACEHOLDER(T_CHART_INFO_vMain)
PLACEHOLDER(T_CHART_3D_vMain)
PLACEHOLDER(T_HTML_vMain)
PLACEHOLDER(T_MESSAGEBOX_vMain)
PLACEHOLDER(T_PELLANDORIX_vMain)
PLACEHOLDER(T_CHART_SELECT_vMain)

// ---- start-up task stand-in ------------------------------------------------------------
// Until the start-up task is built: publishes TTAR, starts the early tasks in their order,
// waits for the NVRAM task, lets Main go on, then runs the system at once (CCST normal
// running) and sweeps expired store items every 2 s.
// Under a host root it also reads lines from the FIFO ROOT/tmp/lorvat/control, which stands
// in for the keys and menus that will change settings and power the unit off:
//   "set ABCD n"   writes setting ABCD = n (unsigned) with priority 2
//   "get ABCD"     logs "control: ABCD = n", or "control: ABCD absent"
//   "shutdown"     the orderly shutdown, then the reset (exit 10)
//   "layer L W"    registers a stand-in layer L over view W (W 0: a background view) for the
//                  tasks that will register views and overlays; "unlayer L" removes it

static const MBOX s_aRunSystemBoxes[29] = {
    M_DISPLAY, M_KEYB,       M_MENU,         M_NVRAM,      M_VIEWKEY,   M_VIEW,  M_COM1A,   M_INLINETEST,
    M_TONE,    M_INFO,       M_ACCESSORY,    M_SPEED,      M_MMC,       M_CHART, M_CHART3D, M_HTML,
    M_NAV,     M_CHART_INFO, M_NMEA,         M_ALARM,      M_PCCOM,     M_WTEMP, M_BATTERY, M_PING,
    M_PROCESS, M_HISTORY,    M_SYSTIME_EDIT, M_MESSAGEBOX, M_BT_REMOTE,
};

// A stand-in view fills its window with a colour of its own; a stand-in overlay draws a
// yellow band at the bottom of its window. Both show their number and name.
static void prvStandInLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* ps)
{
    static const COLOR s_aViewColors[8] = {0x001F, 0x07E0, 0x7BEF, 0x8010, 0x0410, 0x4208, 0xA145, 0x2A69};
    const LAYER_ID layer = (LAYER_ID)ps->u32User;
    const WINDOW_LOCATION& w = ps->drawWindow;
    const bool bView = layer == ps->currentLayer;
    const S32 height = bView ? w.s32ClipTop - w.s32ClipBottom + 1 : 60;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, bView ? s_aViewColors[layer % 8] : 0xFFE0, &at,
                      (U32)(w.s32ClipRight - w.s32ClipLeft + 1), (U32)height);
    char text[96];
    const char* name = U_VIEW_pcLayerName(layer);
    snprintf(text, sizeof text, "%s %d %s", bView ? "view" : "overlay", (int)layer, name ? name : "");
    POINT p = {w.s32ClipLeft + 12, bView ? w.s32ClipTop - 36 : w.s32ClipBottom + 22};
    G_STRING_vPut(pBitmap, bView ? 0xFFFF : 0x0000, &p, myriad_pro_bold_size19_font_def_ptr,
                  reinterpret_cast<const BYTE*>(text));
}

static void prvStandInCommand(char* line)
{
    int layer = 0, where = 0;
    if (sscanf(line, "layer %d %d", &layer, &where) == 2 && layer > 0 && layer <= VIRTUAL_DISPLAY_VIEW_LAYER)
    {
        BOOLEAN sent = U_VIEW_bRegisterLayer(prvStandInLayer, (LAYER_ID)layer, (LAYER_ID)where, (U32)layer, 0,
                                             TRUE, nullptr, nullptr, nullptr);
        log_me("control: layer %d over %d%s", layer, where, sent ? "" : " refused");
        return;
    }
    if (sscanf(line, "unlayer %d", &layer) == 1)
    {
        BOOLEAN sent = U_VIEW_bUnRegisterLayer((LAYER_ID)layer);
        log_me("control: unlayer %d%s", layer, sent ? "" : " refused");
        return;
    }
    char id[5] = {};
    unsigned long value = 0;
    if (sscanf(line, "set %4s %lu", id, &value) == 2 && strlen(id) == 4)
    {
        FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
        BOOLEAN kept = H_DATABASE_bUpdateValueU32(fcid, (U32)value, P_NORMAL);
        log_me("control: set %s = %lu%s", id, value, kept ? " refused" : "");
    }
    else if (sscanf(line, "get %4s", id) == 1 && strlen(id) == 4)
    {
        U32 v = 0;
        if (H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr))
            log_me("control: %s = %u", id, v);
        else
            log_me("control: %s absent", id);
    }
    else if (strcmp(line, "shutdown") == 0)
    {
        static const FOURCHARID noKill[] = {FCID("TTAR"), 0};
        U_SHUTDOWN_vShutdown(noKill);
        U_RESET_vReset(0, 0);
    }
    else
        log_me("control: unknown line \"%.60s\"", line);
}

static int prvOpenControl(void)
{
    if (!DD_ROOT_bHost()) return -1;
    std::string path = DD_ROOT_Path("/tmp/lorvat/control");
    (void)mkdir(DD_ROOT_Path("/tmp/lorvat").c_str(), 0777);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) (void)unlink(path.c_str());
    if (mkfifo(path.c_str(), 0666) != 0 && errno != EEXIST) return -1;
    // Read-write, so the FIFO never reports end of file between writers.
    return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// The main-menu tabs, the "Language" menu and "Demonstration", before any other task is told
// to run (their items would be dropped without their tab).
static void prvRegisterMenus(void)
{
    (void)U_MENU_bRegisterTab(Views, SELECT_VIEWS_TAB_PRIORITY, nullptr, M_BASIC);
    (void)U_MENU_bRegisterTab(Alarms, ALARM_TAB_PRIORITY, nullptr, M_ADVANCED);
    (void)U_MENU_bRegisterTab(Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    (void)U_MENU_bRegisterTab(Accessories, ACCESSORY_TAB_PRIORITY, nullptr, M_BASIC);
    const char* const* const* ppList = nullptr;
    const U32* pNums = nullptr;
    U32 n = 0;
    if (LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n))
        (void)U_MENU_bRegisterMainSelectorMenu(Language, Setup, MENU_SET_LANGUAGE, FCID("SLNG"), n, ppList,
                                               pNums, M_BASIC);
    LANGUAGE_vSelectFontSet();
    static const DB_TEXT_TABLE s_aOffOn[] = {Off, On};
    static const U32 s_aOffOnValues[] = {0, 1};
    (void)U_MENU_bRegisterMainSelectorMenu(Demonstration, Setup, MENU_DEMO_ENABLED, FCID("SDEN"), 2, s_aOffOn,
                                           s_aOffOnValues, M_BASIC);
}

void T_STARTUP_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    if (H_DATABASE_bUpdateEverythingU32(FCID("TTAR"), M_STARTUP, P_NORMAL, D_MAILBOX, nullptr,
                                        DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the Startup Task Mailbox");
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_STARTUP, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)G_TRUETYPE_bInit();
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    // The display task first (the pages), then the view task (its mailbox item).
    (void)L_TASK_Start(DISPTASK);
    (void)L_SEMA_Wait(SEMA_DISPINIT_COMPLETE);
    (void)L_TASK_Start(VIEWTASK);
    while (!H_DATABASE_bFetch(FCID("TVUE"), nullptr, nullptr, nullptr))
        L_CLOCK_Sleep(1);
    for (TASK t : {ADCTASK, VIEWKEYTASK, NVRTASK})
        (void)L_TASK_Start(t);
    int attempt = 0;
    for (;; ++attempt)
    {
        U32 box = 0;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchU32(FCID("TNVR"), &box, &bValid, nullptr) && bValid && box != 0) break;
        if (attempt == 49) ERROR_FATAL("STARTUP: Where's tNVRAM");
        L_CLOCK_Sleep(100);
    }
    for (TASK t : {KBDTASK, MENUTASK})
        (void)L_TASK_Start(t);
    while (!H_DATABASE_bFetch(FCID("TMNU"), nullptr, nullptr, nullptr))
        L_CLOCK_Sleep(1);
    prvRegisterMenus();
    bStartupTaskInitialized = TRUE;

    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    // No quick set-up runs here: it counts as done, so the power menu can open.
    if (!H_DATABASE_bFetch(FCID("SQCD"), nullptr, nullptr, nullptr))
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SQCD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
    for (MBOX box : s_aRunSystemBoxes)
    {
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        memset(m, 0, sizeof *m);
        m->Cmd = CMD_ID_RUN_SYSTEM;
        if (L_MBOX_Send(box, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
    }
    // The FIFO exists before the line that tells a test it may write to it.
    int fd = prvOpenControl();
    log_me("startup: system running");

    std::string pending;
    for (;;)
    {
        struct pollfd p = {fd, POLLIN, 0};
        if (fd < 0 || poll(&p, 1, 2000) <= 0)
        {
            if (fd < 0) L_CLOCK_Sleep(2000);
            H_DATABASE_vSendAllInvalidData();
            while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_STARTUP))
                H_MEMORY_vDumpMail(m);
            continue;
        }
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) continue;
        pending.append(buf, (size_t)n);
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;)
        {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line.size() < 128) prvStandInCommand(&line[0]);
        }
        if (pending.size() > 1024) pending.clear(); // a line without end is dropped
    }
}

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

// stand-in until i14 lands: T_STARTUP_vRegisterSplashScreen, T_STARTUP_vUnRegisterSplashScreen
#include "system/t_startup.h"
void T_STARTUP_vRegisterSplashScreen(void) {}
void T_STARTUP_vUnRegisterSplashScreen(void) {}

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

// stand-in until i14 lands: T_MESSAGEBOX_vSetupConfMessageWithTitle
// No box is shown: the question is recorded and neither answer runs.
void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char* pStatement, void (*pNo)(void), void (*pYes)(void),
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    (void)pNo;
    (void)pYes;
    (void)bLeftChoiceAllowed;
    (void)u32Timer;
    NavStandIn_Events().push_back(std::string("confirm: ") + (pStatement ? pStatement : ""));
}

