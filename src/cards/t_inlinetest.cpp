// The in-line test task: its loop, the entry into test mode, the receive machine of the
// factory test protocol and its fifteen commands (the t command's tests are in
// t_inlinetest_run.cpp).
#include "cards/t_inlinetest_priv.h"
#include "cards/u_service_line.h"
#include "chart/u_chart_cache.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "lsvc/dd_cmd.h"
#include "lsvc/dd_root.h"
#include "lsvc/u_reset.h"
#include "position/t_nmea.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/h_shutdown.h"
#include "system/state.h"
#include "system/t_nvram.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "system/u_uart.h"
#include "system/version.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

INLINETEST_TASK_STATE s_inlinetest;

namespace
{
constexpr U8 CHANNEL = 2;
constexpr TICKS SEND_WAIT_MS = 1000, EFUSE_WAIT_MS = 5000, TNME_WAIT_MS = 10000, EXIT_DRAIN_MS = 500;
constexpr FOURCHARID TTST = FCID("TTST"), STTP = FCID("STTP"), CCST = FCID("CCST"), SLNG = FCID("SLNG"),
                     CVEW = FCID("CVEW"), TNME = FCID("TNME");
constexpr char WAITING[] = "Waiting for Test Command";
const char* s_md5_file = "/usr/lorvat/VUVEDAVA/CHARTS/tessivane.md5";
const U8 s_otpPoll[8] = {0xB5, 0x62, 0x06, 0x41, 0x00, 0x00, 0x47, 0xDB};
const U8 s_llcPoll[8] = {0xB5, 0x62, 0x0A, 0x0D, 0x00, 0x00, 0x17, 0x4F};

SEMA s_wait_list[] = {SEMA_MBOX_INLINETEST,
                      SEMA_TEST_CONNECT,
                      SEMA_USER_TEST,
                      SEMA_TIMER_SONAR_TEST,
                      SEMA_QUEUE_MSSBCAST_RX,
                      0 /* SEMA_QUEUE_RX2 */,
                      0};
constexpr int RX_SLOT = 5;

typedef BOOLEAN TEST_FUNCTION(U8* pBuffer);

// ---- line output ------------------------------------------------------------------------------

void prvLine(const char* text)
{
    T_INLINETEST_vSendString(reinterpret_cast<const U8*>(text));
}

void prvReply(U8* buffer, const char* text)
{
    snprintf(reinterpret_cast<char*>(buffer), INLINETEST_DATA_CHARS + 1, "%s", text);
}

void prvStatus(const char* text)
{
    L_MUTEX_Guard g(RES_INLINETEST);
    snprintf(s_inlinetest.s_strStartingTest, sizeof s_inlinetest.s_strStartingTest, "%s", text);
}

// A fresh message per send: one still in another task's box is never sent again.
template <class T> T* prvNew(CMD_ID cmd)
{
    T* m = static_cast<T*>(H_MEMORY_pvMalloc(sizeof(T)));
    memset(m, 0, sizeof *m);
    reinterpret_cast<GENERIC_MESSAGE*>(m)->Cmd = cmd;
    return m;
}

// Sends and waits for the acknowledgement; TRUE when it came (the message is then freed; one
// not answered stays the receiver's).
bool prvSendWait(MBOX box, void* m, PRIORITY prio, SEMA sema, TICKS limit)
{
    const ERC rc = L_MBOX_SendWaitTicks(box, m, prio, sema, limit);
    if (rc == -lsTIMEOUT) return false;
    H_MEMORY_vFree(m);
    return rc == 0;
}

// ---- the commands -------------------------------------------------------------------------------

// The four characters of an id at the start of the data: FALSE when fewer.
bool prvId(const U8* p, FOURCHARID* id)
{
    for (int i = 0; i < 4; ++i)
        if (!isgraph(p[i])) return false;
    *id = FOURCHARID(p[0], p[1], p[2], p[3]);
    return true;
}

BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8* p)
{
    FOURCHARID id = 0;
    const char* value = reinterpret_cast<const char*>(p) + 5;
    char* end = nullptr;
    const bool shaped = strlen(reinterpret_cast<const char*>(p)) > 5 && prvId(p, &id);
    const long v = shaped ? strtol(value, &end, 10) : 0;
    // Task mailboxes are never the test computer's to write.
    if (!shaped || end == value || (id & 0xFF) == 'T')
    {
        prvReply(p, "#NAK");
        return TRUE;
    }
    (void)H_DATABASE_bUpdateValueS32(id, (S32)v, P_TESTMODE);
    S32 back = 0;
    const bool ok = H_DATABASE_bFetchS32(id, &back, nullptr, nullptr) && back == (S32)v;
    if (ok) (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    prvReply(p, ok ? "#ACK" : "#NAK");
    return TRUE;
}

BOOLEAN T_INLINETEST_bReadDatabaseItem(U8* p)
{
    FOURCHARID id = 0;
    S32 v = 0;
    if (!prvId(p, &id) || !H_DATABASE_bFetchS32(id, &v, nullptr, nullptr))
    {
        prvReply(p, "#NAK");
        return TRUE;
    }
    char s[16];
    snprintf(s, sizeof s, "%d", (int)v);
    prvReply(p, s);
    return TRUE;
}

BOOLEAN T_INLINETEST_bClearUserInfo(U8* p)
{
    MBOX box = U_TASKMBOX_mboxFetch(FCID("TNVR"));
    if (box)
    {
        static PERSONALIZATION_DATA_BLOCK s_personalData;
        memset(&s_personalData, 0, sizeof s_personalData);
        auto* m = prvNew<MSG_WRITE_PERSONALIZED>(CMD_ID_WRITE_PERSONALIZED);
        m->pPersonData = &s_personalData;
        (void)prvSendWait(box, m, NORMAL_PRIORITY, SEMA_TEST_CONNECT, EFUSE_WAIT_MS);
    }
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    prvReply(p, "#ACK");
    return TRUE;
}

std::string prvAppVersion(void)
{
    return std::string("app version ") + VERSION_pversion_infoGetCurrentVersion()->version;
}

// The printable runs of at least four characters of the boot store holding "U-Boot 2" and
// "(", one a line, as the shell's "strings | grep" gives them.
bool prvBootVersion(std::string* pOut)
{
    FILE* f = fopen(DD_ROOT_Path("/dev/mtd1").c_str(), "rb");
    if (!f) return false;
    std::string run, out;
    for (int c; (c = fgetc(f)) != EOF;)
    {
        if (c == '\t' || (c >= 32 && c < 127))
        {
            run.push_back((char)c);
            continue;
        }
        if (run.size() >= 4 && run.find("U-Boot 2") != std::string::npos &&
            run.find('(') != std::string::npos)
            out += run + "\n";
        run.clear();
    }
    if (run.size() >= 4 && run.find("U-Boot 2") != std::string::npos && run.find('(') != std::string::npos)
        out += run + "\n";
    fclose(f);
    *pOut = out.substr(0, 60);
    return true;
}

BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8* p)
{
    const char* d = reinterpret_cast<const char*>(p);
    if (!isprint((unsigned char)d[0]) || strcmp(d + 1, "app") == 0)
    {
        prvReply(p, prvAppVersion().c_str());
        return TRUE;
    }
    if (strcmp(d + 1, "fs") == 0)
    {
        std::string out;
        if (DD_CMD_nRunCapture({"uname", "-v"}, &out, 4096) == 0 && !out.empty())
        {
            const std::string line = out.substr(0, std::min(out.find('\n'), (size_t)255));
            prvReply(p, ("root_fs version " + line).c_str());
        }
        return TRUE;
    }
    if (strcmp(d + 1, "spi") == 0)
    {
        std::string v;
        if (prvBootVersion(&v)) prvReply(p, v.c_str());
    }
    return TRUE; // anything else is echoed
}

BOOLEAN T_INLINETEST_bResetGps(U8* p)
{
    T_NMEA_vResetGPS(NMEA_RESET_FACTORY, ID_INTERNAL_GPS);
    L_CLOCK_Sleep(500);
    T_NMEA_vResetGPS(NMEA_RESET_FACTORY, ID_INTERNAL_GPS);
    prvReply(p, "GPS Reset");
    return TRUE;
}

BOOLEAN T_INLINETEST_bHandleScratchNVR(U8* p)
{
    prvStatus("Erasing NVR");
    L_CLOCK_Sleep(10);
    static const FOURCHARID keep[] = {TTST, FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(keep);
    (void)H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    T_NVRAM_vInitHardware();
    H_NVRAM_vFlashWriteBack();
    prvStatus("NVR Erased");
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    p[0] = 0;
    return TRUE;
}

BOOLEAN T_INLINETEST_bStopPing(U8* p)
{
    (void)L_TIMER_Stop(s_inlinetest.s_pUpdateTimer);
    p[0] = 0;
    return TRUE;
}

BOOLEAN T_INLINETEST_bExitTest(U8* p)
{
    p[0] = 0;
    prvLine("#ACK");
    // The answer leaves the line before the power goes.
    for (TICKS waited = 0; L_QUEUE_Inquire(Q_TRANSMIT_UART2) > 0 && waited < EXIT_DRAIN_MS; waited += 5)
        L_CLOCK_Sleep(5);
    L_CLOCK_Sleep(20);
    H_SHUTDOWN_vShutdown();
}

BOOLEAN T_INLINETEST_bDisplayMsg(U8* p)
{
    const char* d = reinterpret_cast<const char*>(p);
    prvStatus(*d ? d : WAITING);
    return TRUE;
}

BOOLEAN T_INLINETEST_bChecksumMaps(U8* p)
{
    (void)H_INLINETEST_bVerifyMapChecksums(s_md5_file);
    p[0] = 0;
    return TRUE;
}

// The data as an argument vector (words split at blanks; no shell), its output captured.
BOOLEAN T_INLINETEST_bLinuxCommand(U8* p)
{
    const std::string line = reinterpret_cast<const char*>(p);
    printf("Trying system command %s\n", line.c_str());
    std::vector<std::string> argv;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string::npos)
    {
        const size_t end = line.find_first_of(" \t", at);
        argv.push_back(line.substr(at, end - at));
        at = end;
    }
    std::string out;
    const int rc = argv.empty() ? -1 : DD_CMD_nRunCapture(argv, &out, 4096);
    if (!out.empty()) log_me("[%d]%s: %zu bytes of output", __LINE__, __func__, out.size());
    if (rc != 0)
    {
        if (rc < 0)
            perror("syscmd failed!");
        else
            fprintf(stderr, "syscmd failed!: exit status %d\n", rc);
        prvReply(p, "Error in system command!");
    }
    else
        prvReply(p, "Command Completed Successfully!");
    return TRUE;
}

BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8* p)
{
    struct stat st;
    prvReply(p, stat(DD_ROOT_Path("/sys/devices/platform/sgx").c_str(), &st) == 0 ? "GPU present" : "No GPU");
    return TRUE;
}

BOOLEAN T_INLINETEST_bCustomScreen(U8*)
{
    return TRUE;
}

BOOLEAN T_INLINETEST_bReadEfuse(U8* p)
{
    const long which = strtol(reinterpret_cast<const char*>(p), nullptr, 10);
    if (which == 1 || which == 2)
    {
        (void)U_UART_bTransmitData(1, which == 1 ? s_otpPoll : s_llcPoll, 8);
        L_CLOCK_Sleep(50);
        char answer[INLINETEST_DATA_CHARS + 1] = {};
        T_NMEA_vGetEfuseData(answer, (U8)which);
        prvReply(p, answer);
    }
    else if (which == 3)
    {
        prvReply(p, "Something went wrong with e-fuse programming\r\n");
        auto* m = prvNew<GENERIC_MESSAGE>(CMD_ID_PROGRAM_EFUSE);
        const ERC rc =
            L_MBOX_SendWaitTicks(M_NMEA, m, EXTREMELY_HIGH_PRIORITY, SEMA_USER_TEST, EFUSE_WAIT_MS);
        const int answer = rc == 0 ? (int)m->Cmd : -1;
        if (rc != -lsTIMEOUT) H_MEMORY_vFree(m); // an unanswered one stays the NMEA task's
        prvReply(p, answer == 2   ? "Programing E-fuse successful, Resetting uBlox\r\n"
                    : answer == 1 ? "Programing E-fuse Failure\r\n"
                    : answer == 0 ? "GPS not ready for E-fuse Programming\r\n"
                                  : "Something went horribly wrong with E-fuse Programming\r\n");
    }
    return TRUE;
}

struct TEST_COMMAND
{
    TEST_FUNCTION* pFunction;
    U8 u8FunctionCode;
    BOOLEAN bHasData;
};
const TEST_COMMAND s_tLookupCommand[] = {
    {T_INLINETEST_bWriteDatabaseItem, 'w', TRUE}, {T_INLINETEST_bReadDatabaseItem, 'r', TRUE},
    {T_INLINETEST_bClearUserInfo, 'c', FALSE},    {T_INLINETEST_bReturnSoftwareVersion, 'v', TRUE},
    {T_INLINETEST_bResetGps, 'g', FALSE},         {T_INLINETEST_bHandleScratchNVR, 'e', FALSE},
    {T_INLINETEST_bStopPing, 'S', FALSE},         {T_INLINETEST_bExitTest, 'x', FALSE},
    {T_INLINETEST_bDisplayMsg, 'd', TRUE},        {T_INLINETEST_bRunTest, 't', TRUE},
    {T_INLINETEST_bChecksumMaps, 'm', FALSE},     {T_INLINETEST_bLinuxCommand, 'l', TRUE},
    {T_INLINETEST_bLinuxGPUCheck, 'p', FALSE},    {T_INLINETEST_bCustomScreen, 'i', TRUE},
    {T_INLINETEST_bReadEfuse, 'f', TRUE},
};
constexpr U8 COMMANDS = sizeof s_tLookupCommand / sizeof s_tLookupCommand[0];
static_assert(COMMANDS == 15, "in-line test command table");

// ---- the receive machine --------------------------------------------------------------------

enum RX_STATE
{
    RX_WAIT_HASH = 1,
    RX_WAIT_LETTER = 2,
    RX_DATA = 3,
    RX_WAIT_END = 4,
};
RX_STATE state = RX_WAIT_HASH;
U8 command = COMMANDS;
U8* pBuffer = nullptr;
U8* pIn = nullptr;

void prvDrop(void)
{
    if (pBuffer) H_MEMORY_vFree(pBuffer);
    pBuffer = pIn = nullptr;
    state = RX_WAIT_HASH;
}

void prvRunCommand(BOOLEAN (*pfnRun)(U8, U8*))
{
    prvLine("Command received--processing");
    {
        L_MUTEX_Guard g(RES_INLINETEST);
        s_inlinetest.s_s32DisplaySplash = 0;
        s_inlinetest.s_s32DisplayColor = -1;
    }
    const TEST_COMMAND& c = s_tLookupCommand[command];
    (void)(pfnRun ? pfnRun(c.u8FunctionCode, pBuffer) : c.pFunction(pBuffer));
    pBuffer[INLINETEST_DATA_CHARS] = 0;
    prvLine(reinterpret_cast<const char*>(pBuffer));
    prvDrop();
    T_INLINETEST_vSendPromptIfNew();
}

// ---- the mode -------------------------------------------------------------------------------

void prvEnterTestMode(void)
{
    U32 started = 0;
    (void)L_TIMER_GetElapsed(&started);
    s_inlinetest.s_bInInlineTest = TRUE;
    prvLine("#ACK");
    (void)H_DATABASE_bUpdateValueU32(CCST, STATE_INLINE_TEST, P_TESTMODE);
    T_NMEA_vResetGPS(NMEA_RESET_FACTORY, ID_INTERNAL_GPS);
    T_NMEA_vResetGPS(NMEA_RESET_FACTORY, ID_INTERNAL_GPS);
    (void)U_KEYBOARD_bRegisterKeys(M_INLINETEST, KEY_MASK_ALL_BUT_POWER, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                   REGISTER_DIAGNOSTIC);
    (void)U_KEYBOARD_bRegisterKeys(M_INLINETEST, KEY_BIT_POWER, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIAGNOSTIC);
    if (U_WSTRING_bIsUnicodeLanguage())
    {
        (void)H_DATABASE_bUpdateValueU32(SLNG, 0, P_TESTMODE);
        U_TASKMBOX_vSendToAllTasks(CMD_ID_RESET_POS, FCID("TKBD"));
    }
    if (!U_VIEW_bRegisterLayer(T_INLINETEST_vDrawTestLayer, IN_LINE_TEST_LAYER, USED_BY_NONE, 0, 0, TRUE,
                               nullptr, nullptr, nullptr))
    {
        ERROR_error(__FILE__, __LINE__, "Unable to register IN_LINE_TEST_LAYER");
        U_RESET_vReset(0, 0);
    }
    (void)H_DATABASE_bUpdateValueU32(CVEW, IN_LINE_TEST_LAYER, P_TESTMODE);
    (void)L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    prvLine("Shutting down Tasks");
    // These three share one acknowledgement, so a late one could pass for the next: each is a
    // message of its own and stays the receiver's.
    for (MBOX box : {(MBOX)M_PLOTRAFIX_LIVE, (MBOX)M_MMC})
        (void)L_MBOX_SendWaitTicks(box, prvNew<GENERIC_MESSAGE>(CMD_ID_SHUTDOWN), NORMAL_PRIORITY,
                                   SEMA_SONAR_SHUTDOWN, SEND_WAIT_MS);
    {
        // The chart task ends holding none of these.
        std::lock_guard<std::recursive_mutex> cache(g_U_CHART_CACHE_mutex);
        const RESOURCE locks[] = {RES_FS_FOP, RES_NAND_HDWR, RES_MMC_HDWR, RES_CHART_IMAGES, RES_DATABASE};
        for (RESOURCE r : locks)
            (void)L_MUTEX_LockWait(r);
        (void)L_TASK_Terminate(CHARTTASK);
        for (int i = 4; i >= 0; --i)
            (void)L_MUTEX_Unlock(locks[i]);
    }
    for (TICKS waited = 0; !H_DATABASE_bFetchU32(TNME, nullptr, nullptr, nullptr); waited += 5)
    {
        if (waited >= TNME_WAIT_MS)
        {
            log_me("[%d]%s: no NMEA task after %d ms", __LINE__, __func__, (int)TNME_WAIT_MS);
            break;
        }
        L_CLOCK_Sleep(5);
    }
    (void)L_MBOX_SendWaitTicks(M_NMEA, prvNew<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM), NORMAL_PRIORITY,
                               SEMA_SONAR_SHUTDOWN, SEND_WAIT_MS);
    (void)L_TASK_SetPriority(NMEATASK, 2);
    auto* view = prvNew<MESSAGE_NEW_DATA>(CMD_ID_NEW_DATA);
    view->FourCharId = CVEW;
    view->dbValue.u32Value = IN_LINE_TEST_LAYER;
    view->bValid = TRUE;
    if (L_MBOX_Send(M_NMEA, view, EXTREMELY_HIGH_PRIORITY, 0) != 0) H_MEMORY_vFree(view);
    prvLine("All Conflicting tasks shut down");
    (void)L_TASK_SetPriority(UARTTASK, 1);
    s_inlinetest.s_eTestControl = PC_DRIVEN_TEST;
    (void)U_UART_bRegisterForChannel(CHANNEL, 0, -1);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    s_wait_list[RX_SLOT] = SEMA_QUEUE_RX2;
    char ready[64];
    snprintf(ready, sizeof ready, "Unit Ready for Test--%f seconds", L_TIMER_GetElapsed(&started) * 0.001);
    prvLine(ready);
}

void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_INLINETEST))
    {
        if (m->Cmd == CMD_ID_KEY_CHANGE)
            T_INLINETEST_vHandleKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
        else if (m->Cmd == CMD_ID_RUN_SYSTEM)
        {
            U32 s = 0;
            if (H_DATABASE_bFetchU32(CCST, &s, nullptr, nullptr) && s == STATE_BURN_IN)
                (void)H_INLINETEST_bVerifyMapChecksums(s_md5_file);
        }
        H_MEMORY_vDumpMail(m);
    }
}

void prvStart(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_INLINETEST_vMain", (long)syscall(SYS_gettid));
    prvStatus(WAITING);
    U_TASKMBOX_vPublish(TTST, M_INLINETEST, "Somebody else registered the Inline Test Task Maibox");
    s_inlinetest.s_eCurrentTest = WAITING_FOR_TEST;
    s_inlinetest.s_bInInlineTest = FALSE;
    {
        L_MUTEX_Guard g(RES_INLINETEST);
        s_inlinetest.s_strLastKeyAction[0] = s_inlinetest.s_strPrevKeyAction[0] = 0;
    }
    (void)U_UART_bRegisterForChannel(CHANNEL, '?', SEMA_TEST_CONNECT);
    s_inlinetest.s_pUpdateTimer = L_TIMER_Allocate();
    if (!s_inlinetest.s_pUpdateTimer)
    {
        ERROR_error(__FILE__, __LINE__, "NO TIMERS");
        U_RESET_vReset(0, 0);
    }
    if (!H_DATABASE_bFetchU32(STTP, &s_inlinetest.s_u32PassedTests, nullptr, nullptr))
    {
        s_inlinetest.s_u32PassedTests = 0;
        (void)H_DATABASE_bUpdateEverythingU32(STTP, 0, P_TESTMODE, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    }
    s_inlinetest.s_s32DisplaySplash = 0;
    s_inlinetest.s_s32DisplayColor = -1;
}
} // namespace

void T_INLINETEST_vSendString(const U8* pu8String)
{
    const char* s = pu8String ? reinterpret_cast<const char*>(pu8String) : "";
    const std::string line = std::string(s) + "\r\n";
    (void)U_UART_bTransmitData(CHANNEL, reinterpret_cast<const U8*>(line.data()), (int)line.size());
}

void T_INLINETEST_vReleaseRecieveQueue(void)
{
    s_wait_list[RX_SLOT] = 0;
}

void T_INLINETEST_vGrabRecieveQueue(void)
{
    s_wait_list[RX_SLOT] = SEMA_QUEUE_RX2;
}

void T_INLINETEST_vMSSTestResults(U32 u32Result, U32 u32Position)
{
    char s[64];
    switch (u32Result)
    {
    case 1:
        prvLine("PASS");
        break;
    case 2:
        prvLine("FAILED - timeout");
        break;
    case 3:
        prvLine("FAILED - not enough parameters");
        break;
    case 4:
        prvLine("FAILED - FAULT or OVERTEMP");
        break;
    case 5:
        snprintf(s, sizeof s, "Encoder Count = %d", (int)u32Position);
        prvLine(s);
        break;
    default:
        break;
    }
}

void T_INLINETEST_vReceiveByte(U8 b, BOOLEAN (*pfnRun)(U8 u8Letter, U8* pBuffer))
{
    switch (state)
    {
    case RX_WAIT_HASH:
        if (b != '#') break;
        pBuffer = pIn = static_cast<U8*>(H_MEMORY_pvMalloc(INLINETEST_DATA_CHARS + 1));
        memset(pBuffer, 0, INLINETEST_DATA_CHARS + 1);
        state = RX_WAIT_LETTER;
        break;
    case RX_WAIT_LETTER:
        command = 0;
        while (command < COMMANDS && s_tLookupCommand[command].u8FunctionCode != b)
            ++command;
        if (command >= COMMANDS)
            prvDrop();
        else
            state = s_tLookupCommand[command].bHasData ? RX_DATA : RX_WAIT_END;
        break;
    case RX_DATA:
        // A line end, or a byte past the 512th (dropped), runs the command.
        if (U_SERVICE_bLineEnd(b) || !U_SERVICE_bAppend(pBuffer, &pIn, INLINETEST_DATA_CHARS, b))
            prvRunCommand(pfnRun);
        break;
    case RX_WAIT_END:
        if (U_SERVICE_bLineEnd(b))
            prvRunCommand(pfnRun);
        else
            prvDrop();
        break;
    default:
        prvDrop();
        break;
    }
}

BOOLEAN T_INLINETEST_bRunCommand(U8 u8Letter, U8* pBuffer)
{
    for (const TEST_COMMAND& c : s_tLookupCommand)
        if (c.u8FunctionCode == u8Letter) return pBuffer ? c.pFunction(pBuffer) : FALSE;
    return FALSE;
}

void T_INLINETEST_vMain(void)
{
    prvStart();
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_wait_list);
        if (fired == SEMA_MBOX_INLINETEST)
            prvMessages();
        else if (fired == SEMA_TIMER_SONAR_TEST)
            T_INLINETEST_vHandleTimer();
        else if (fired == SEMA_TEST_CONNECT && !s_inlinetest.s_bInInlineTest)
            prvEnterTestMode();
        else if (fired == SEMA_QUEUE_RX2)
        {
            U16 e = 0;
            while (L_QUEUE_Get(Q_RECEIVE_UART2, &e) == 0)
                T_INLINETEST_vReceiveByte((U8)(e & 0xFF), nullptr);
        }
    }
}
