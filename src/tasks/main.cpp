// Main, on the main thread once the service layer is up: the store, the control seam, the
// platform set-up, the mailbox bindings and the start of the tasks in their order.
#include "tasks/main.h"
#include "chart/u_chart_cache.h"
#include "graphics/color.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_task.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_control.h"
#include "lsvc/u_reset.h"
#include "system/h_database.h"
#include "system/h_nvram.h"
#include "tasks/h_platform.h"
#include "system/u_convert.h"
#include "system/u_shutdown.h"
#include "zuriderev/gp_gl.h"
#include "zuriderev/pl_defs.h"
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <ctime>
#include <unistd.h>

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};
// Main waits here, not in a loop of short sleeps, until the start-up task has come up.
static std::mutex s_startupMutex;
static std::condition_variable s_startupDone;

void MAIN_vSetStartupTaskInitialized(void)
{
    {
        std::lock_guard<std::mutex> lock(s_startupMutex);
        bStartupTaskInitialized = TRUE;
    }
    s_startupDone.notify_all();
}

namespace
{
struct MBOX_BINDING
{
    MBOX mbox;
    SEMA sema;
};

// Mailboxes whose owner waits on a semaphore; messages to the others wake nobody.
constexpr MBOX_BINDING s_aBindings[] = {
    {M_COM1A, SEMA_MBOX_COM1A},
    {M_DUMMY, SEMA_MBOX_DUMMY},
    {M_DISPLAY, SEMA_MBOX_DISPLAY},
    {M_VIEW, SEMA_MBOX_VIEW},
    {M_VIEWKEY, SEMA_MBOX_VIEWKEY},
    {M_KEYB, SEMA_MBOX_KEYB},
    {M_ADC, SEMA_MBOX_ADC},
    {M_SPEED, SEMA_MBOX_SPEED},
    {M_PROCESS, SEMA_MBOX_PROCESS},
    {M_HISTORY, SEMA_MBOX_HISTORY},
    {M_PING, SEMA_MBOX_PING},
    {M_MENU, SEMA_MBOX_MENU},
    {M_INFO, SEMA_MBOX_INFO},
    {M_CHART, SEMA_MBOX_CHART},
    {M_NAV, SEMA_MBOX_NAV},
    {M_NVRAM, SEMA_MBOX_NVRAM},
    {M_STARTUP, SEMA_MBOX_STARTUP},
    {M_TONE, SEMA_MBOX_TONE},
    {M_NMEA, SEMA_MBOX_NMEA},
    {M_ALARM, SEMA_MBOX_ALARM},
    {M_PCCOM, SEMA_MBOX_PCC},
    {M_BAROMETER, SEMA_MBOX_BAR},
    {M_WTEMP, SEMA_MBOX_WTEMP},
    {M_BATTERY, SEMA_MBOX_BATT},
    {M_INLINETEST, SEMA_MBOX_INLINETEST},
    {M_ACCESSORY, SEMA_MBOX_ACC},
    {M_ACC_COMM, SEMA_MBOX_ACC_COMM},
    {M_MMC, SEMA_MBOX_MMC},
    {M_BUTTON, SEMA_MBOX_BUTTON},
    {M_CHART_INFO, SEMA_MBOX_CHART_INFO},
    {M_3D_HISTORY, SEMA_MBOX_3D_HISTORY},
    {M_3D_PROCESS, SEMA_MBOX_3D_PROCESS},
    {M_3D_RENDER, SEMA_MBOX_3D_RENDER},
    {M_DEVELOPMENT, SEMA_MBOX_DEVELOPMENT},
    {M_BATHYMETRY, SEMA_MBOX_BATHYMETRY},
    {M_CHART3D, SEMA_MBOX_CHART3D},
    {M_HTML, SEMA_MBOX_HTML},
    {M_ETHERNET, SEMA_MBOX_ETHERNET},
    {M_FCIDSERVER, SEMA_MBOX_FCIDSERVER},
    {M_SOUND, SEMA_MBOX_SOUND},
    {M_GMSG, SEMA_MBOX_GMSG},
    {M_GMSG_TEST, SEMA_MBOX_GMSG_TEST},
    {M_SUDPIN, SEMA_MBOX_SUDPIN},
    {M_SUDPOUT, SEMA_MBOX_SUDPOUT},
    {M_SYSTIME_EDIT, SEMA_MBOX_SYSTIME_EDIT},
    {M_MESSAGEBOX, SEMA_MBOX_MESSAGEBOX},
    {M_BT_REMOTE, SEMA_MBOX_BTREMOTE},
    {M_BTNC, SEMA_MBOX_BTNC},
    {M_VALTO_NETWORKING, SEMA_MBOX_VALTO_NETWORKING},
    {M_PELLANDORIX, SEMA_MBOX_PELLANDORIX},
    {M_CHART_SELECT, SEMA_MBOX_CHARTSELECT},
};
static_assert(sizeof s_aBindings / sizeof s_aBindings[0] == 51, "mailbox bindings");

// Started once the start-up task has brought up the early tasks.
constexpr TASK s_aLateTasks[] = {
    INLINETESTTASK, PELLANDORIXTASK, CHARTSELECTTASK, TONETASK,         INFOTASK,  ACCTASK,  MESSAGEBOXTASK,
    SPEEDTASK,      MMCTASK,         CHARTTASK,       CHART3DTASK,      HTMLTASK,  NAVTASK,  CHARTINFOTASK,
    NMEATASK,       ALARMTASK,       BATTTASK,        PCCTASK,          WTEMPTASK, PINGTASK, PROCESSTASK,
    HISTORYTASK,    BTREMOTETASK,    BTNCTASK,        VALTONETWORKTASK,
};
static_assert(sizeof s_aLateTasks / sizeof s_aLateTasks[0] == 25, "late start list");

// The chart kit's bitmap fonts, in rack slots 0-5.
FONT s_aKitFonts[6];
SINT(*const s_apfnKitFonts[6])
(FONT*) = {fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,       fnt_INIT_Zuriderev09x15,
           fnt_INIT_Zuriderev12x17_OldEy, fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};
// Control lines of a host root (platform/dd_control.h) for the store and the shutdown.
// A word is shown signed when its item is of a signed kind or its setting's range is signed
// (minutes from UTC, offsets): "SLTZ = -300", not 4294966996.
bool prvSigned(FOURCHARID id)
{
    DB_ATTRIBUTES a{};
    return (H_DATABASE_bFetch(id, nullptr, nullptr, &a) && H_DATABASE_DataType(a.DataType) == DF_SIGNED32) ||
           H_NVRAM_bSignedSetting(id);
}

// The word as the answers show it.
std::string prvWord(FOURCHARID id, U32 u32Value)
{
    return prvSigned(id) ? std::to_string((S32)u32Value) : std::to_string(u32Value);
}

BOOLEAN prvSetLine(const char* line)
{
    char id[5] = {}, number[24] = {};
    if (sscanf(line, "set %4s %23s", id, number) != 2 || strlen(id) != 4) return FALSE;
    // A word is written either way: signed ("-300") or unsigned ("4294967295").
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(number, &end, 10);
    if (errno != 0 || end == number || *end != 0 || value < INT32_MIN || value > (long long)UINT32_MAX)
        return FALSE;
    const FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
    const BOOLEAN kept = H_DATABASE_bUpdateValueU32(fcid, (U32)value, P_NORMAL);
    DD_CONTROL_vAnswer("set %s = %s%s", id, prvWord(fcid, (U32)value).c_str(), kept ? " refused" : "");
    return TRUE;
}

BOOLEAN prvGetLine(const char* line)
{
    char id[5] = {};
    if (sscanf(line, "get %4s", id) != 1 || strlen(id) != 4) return FALSE;
    const FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
    U32 v = 0;
    if (H_DATABASE_bFetchU32(fcid, &v, nullptr, nullptr))
        DD_CONTROL_vAnswer("%s = %s", id, prvWord(fcid, v).c_str());
    else
        DD_CONTROL_vAnswer("%s absent", id);
    return TRUE;
}

BOOLEAN prvShutdownLine(const char* line)
{
    if (strcmp(line, "shutdown") != 0) return FALSE;
    U_SHUTDOWN_vShutdown(nullptr);
    U_RESET_vReset(0, 0);
}
} // namespace

void Main(void)
{
    H_DATABASE_vInit();
    // Test seam of a host root: seeded items are in the store before any task reads them.
    DD_CONTROL_vRegister("set", prvSetLine);
    DD_CONTROL_vRegister("get", prvGetLine);
    DD_CONTROL_vRegister("shutdown", prvShutdownLine);
    DD_CONTROL_vStart();
    srand((unsigned)L_CLOCK_tCalendarTime());
    H_PLATFORM_vSetup();
    U_CHART_CACHE_vInit();
    (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
    for (SINT i = 0; i < 6; ++i)
        if (s_apfnKitFonts[i](&s_aKitFonts[i]) == 0) (void)gr_AddFont(&s_aKitFonts[i], i);
    (void)plt_InstallPatternsAndBitmaps();
    // Before any task runs, so no message can reach an unbound box of a running task.
    for (const MBOX_BINDING& b : s_aBindings)
        (void)L_MBOX_DefineSema(b.mbox, b.sema);
    U_CONVERT_vInitialiseConversionUtility();
    LS_sync_vInit();
    (void)L_TASK_Start(UARTTASK);
    (void)L_TASK_Start(STARTTASK);
    {
        std::unique_lock<std::mutex> lock(s_startupMutex);
        s_startupDone.wait(lock, [] { return bStartupTaskInitialized.load() != FALSE; });
    }
    for (TASK t : s_aLateTasks)
        (void)L_TASK_Start(t);
    for (;;)
        sleep(3600);
}
