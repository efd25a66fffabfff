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

// stand-in until i14 lands: T_MESSAGEBOX_vSetupConfMessageWithTitle, T_MESSAGEBOX_vRemoveAllMatching
// No box is shown: the question is logged and neither answer runs.
#include "ui/t_messagebox.h"
void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char* pStatement, void (*pNo)(void), void (*pYes)(void),
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    (void)pNo;
    (void)pYes;
    (void)bLeftChoiceAllowed;
    (void)u32Timer;
    log_me("messagebox: confirm \"%.80s\"", pStatement ? pStatement : "");
}
void T_MESSAGEBOX_vRemoveAllMatching(const char* pStatement)
{
    (void)pStatement;
}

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
