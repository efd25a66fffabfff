// The in-line test's runner (the t command), the keys and the timer of the tests the
// operator confirms on the unit, and the test screen.
//
// t data: the test id, then its parameters, separated by commas (at most 16 tokens). Integer
// parameters are read as decimal numbers, a token beginning with F counts as 1.
#include "cards/t_inlinetest_priv.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "platform/dd_factory.h"
#include "system/h_database.h"
#include "system/h_nvram.h"
#include "tasks/t_startup.h"
#include "ui/u_dialog.h"
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>

namespace
{
constexpr int TOKENS = 16;
constexpr U32 RESULT_CHARS = 200;
constexpr TICKS KEYPAD_DEFAULT_MS = 2000, CYCLE_MS = 500, ECHO_FIRST_MS = 250, ECHO_NEXT_MS = 250,
                BT_ECHO_WAIT_MS = 1000;
constexpr U32 PASSED_BIT = 0x40000000u;
constexpr int RSSI_READINGS = 100, NO_RSSI = 9999;
constexpr U8 MFI_ADDRESS = 0x11;
constexpr int MFI_TRIES = 1000;
const char* const s_whichSlot[2] = {"Left ", "Right "};
const COLOR s_cycle[4] = {0x001F, 0x07E0, 0xF800, 0x0000};
constexpr char ECHO_TEXT[] = "%TEST PASSED\n";
constexpr size_t ECHO_BYTES = 14; // the text and its terminator
constexpr char testStr[] = "Hello World";

const char* const s_prompts[26] = {
    "Press VIEW Key.",           "Release VIEW Key.",         "Press MENU Key.",
    "Release MENU Key.",         "Press EXIT Key.",           "Release EXIT Key.",
    "Press POWER Key.",          "Release POWER Key.",        "Press GO TO Key.",
    "Release GO TO Key.",        "Press MARK Key.",           "Release MARK Key.",
    "Press INFO Key.",           "Release INFO To Key.",      "Press Zoom Out (-) Key.",
    "Release Zoom Out (-) Key.", "Press Zoom In (+) Key.",    "Release Zoom In (+) Key.",
    "Press Cursor North Key.",   "Release Cursor North Key.", "Press Cursor South Key.",
    "Release Cursor South Key.", "Press Cursor East Key.",    "Release Cursor East Key.",
    "Press Cursor West Key.",    "Release Cursor West Key.",
};
int s_nPromptSent = -1; // the keypad step whose prompt went out last
int s_nMmcOutcome = 0;  // the last card test's outcome, for the screen

struct PARAMS
{
    S32 ints[TOKENS];
    const char* strs[TOKENS];
    int count;
};

PARAMS prvSplit(char* data)
{
    PARAMS p{};
    char* save = nullptr;
    for (char* t = strtok_r(data, ",", &save); t && p.count < TOKENS; t = strtok_r(nullptr, ",", &save))
    {
        p.strs[p.count] = t;
        p.ints[p.count] = t[0] == 'F' ? 1 : (S32)strtol(t, nullptr, 10);
        ++p.count;
    }
    return p;
}

void prvReply(U8* buffer, const std::string& text)
{
    snprintf(reinterpret_cast<char*>(buffer), INLINETEST_DATA_CHARS + 1, "%s", text.c_str());
}

std::string prvWithValue(const char* name, TEST_RESULT r)
{
    char s[RESULT_CHARS];
    snprintf(s, sizeof s, "%s%s, %d", name, r == PASS ? "Pass " : "Fail ",
             (int)s_inlinetest.s_u32DisplayValue);
    return s;
}

void prvStopTimer(void)
{
    (void)L_TIMER_Stop(s_inlinetest.s_pUpdateTimer);
}

void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Repeats the measurement until it passes or the timeout, cut to a multiple of 10 ms, has
// passed; 0 measures once, a timeout below 10 ms not at all.
template <class F> TEST_RESULT prvTimed(S32 timeout, F measure)
{
    if (timeout == 0) return measure();
    const U32 limit = (U32)(timeout < 0 ? 0 : timeout) / 10 * 10;
    TEST_RESULT r = PENDING;
    U32 mark = 0, elapsed = 0;
    (void)L_TIMER_GetElapsed(&mark);
    while (elapsed < limit)
    {
        r = measure();
        if (r == PASS) break;
        sched_yield();
        elapsed += L_TIMER_GetElapsed(&mark);
    }
    return r;
}

void prvSetCurrent(S32 test)
{
    L_MUTEX_Guard g(RES_INLINETEST);
    s_inlinetest.s_eCurrentTest = test;
}

void prvSetResult(TEST_RESULT r)
{
    L_MUTEX_Guard g(RES_INLINETEST);
    s_inlinetest.s_eTestResult = r;
}

std::string prvSlotLine(const char* outcome, U32 slot)
{
    return std::string("MMC Test ") + outcome + " in " + s_whichSlot[slot] + "slot";
}

// The echo of "%TEST PASSED\n" on the test line: bytes until an LF or 14 of them, each
// awaited at most 250 ms.
std::string prvEchoTest(bool* pbPass)
{
    for (const char* c = ECHO_TEXT; *c; ++c)
        (void)L_QUEUE_PutWait(Q_TRANSMIT_UART2, c);
    char echo[ECHO_BYTES + 1] = {};
    size_t n = 0;
    U16 e = 0;
    while (n < ECHO_BYTES &&
           L_QUEUE_GetWaitTicks(Q_RECEIVE_UART2, &e, n == 0 ? ECHO_FIRST_MS : ECHO_NEXT_MS) == 0)
    {
        echo[n++] = (char)(e & 0xFF);
        if ((e & 0xFF) == '\n') break;
    }
    *pbPass = memcmp(echo, ECHO_TEXT, ECHO_BYTES) == 0;
    return std::string(echo, strnlen(echo, ECHO_BYTES));
}

// The authentication chip: its eight identity registers.
std::string prvMfiTest(void)
{
    const int h = DD_FACTORY_nI2cOpen();
    if (h < 0)
    {
        log_me("can't open %s\r\n", "/dev/i2c-1");
        prvSetResult(FAIL);
        return "MFI Chip--FAIL--cant open i2c bus";
    }
    bool selected = false;
    for (int i = 0; i < MFI_TRIES && !selected; ++i)
    {
        selected = DD_FACTORY_bI2cSelect(h, MFI_ADDRESS) != FALSE;
        if (!selected)
        {
            log_me("Select Chip error");
            perror("Select Chip");
            L_CLOCK_Sleep(1); // 500 us is below the clock's step
        }
    }
    U8 r[8] = {};
    bool wrote = false, read = false;
    for (int i = 0; selected && i < MFI_TRIES && !wrote; ++i)
    {
        L_CLOCK_Sleep(1);
        wrote = DD_FACTORY_bI2cWriteRegister(h, MFI_ADDRESS, 0) != FALSE;
    }
    for (int i = 0; wrote && i < MFI_TRIES && !read; ++i)
    {
        L_CLOCK_Sleep(1);
        read = DD_FACTORY_nI2cRead(h, r, 8) == 8;
    }
    DD_FACTORY_vI2cClose(h);
    if (!read)
    {
        log_me("Timeout %x, %x\r\n", (unsigned)selected, (unsigned)wrote);
        log_me("Failure");
        prvSetResult(FAIL);
        return "MFI Chip--FAIL--cant read MFI chip";
    }
    char regs[64] = {};
    for (int i = 0; i < 8; ++i)
        snprintf(regs + 5 * i, sizeof regs - 5 * (size_t)i, "0x%.2x ", r[i]);
    log_me("Registers: %s\r\n", regs);
    const U32 id = (U32)r[4] << 24 | (U32)r[5] << 16 | (U32)r[6] << 8 | r[7];
    const U32 code = (r[0] != 5 ? 1u : 0) | (r[1] != 1 ? 2u : 0) | (r[2] != 2 ? 4u : 0) |
                     (r[3] != 0 ? 8u : 0) | (id != 0x200 ? 16u : 0);
    if (code == 0)
    {
        log_me("Success");
        prvSetResult(PASS);
        return "MFI Chip--PASS";
    }
    log_me("Failure--error 0x%.2x", (unsigned)code);
    prvSetResult(FAIL);
    char s[40];
    snprintf(s, sizeof s, "FAIL--error code 0x%.2x", (unsigned)code);
    return s;
}

// The link to the test station's peer: a connection, its signal strength and an echo, which
// alone decides. No adapter (or a failing one) is a failure, never the end of the program.
std::string prvBluetoothTest(const char* token)
{
    char dest[19] = "00:11:22:33:44:55";
    if (token) snprintf(dest, sizeof dest, "%s", token);
    log_me("dest = %s", dest);
    log_me("Connecting to %s ...", dest);
    int rssi = NO_RSSI;
    bool pass = false;
    const int s = DD_FACTORY_nBtConnect(dest);
    if (s >= 0)
    {
        bool linkUp = true;
        for (int i = 0; i < RSSI_READINGS; ++i)
        {
            S32 v = 0;
            const char* why = "";
            if (!DD_FACTORY_bBtRssi(dest, &v, &why))
            {
                fprintf(stderr, "%s\n", why);
                linkUp = false;
                break;
            }
            rssi = (int)v;
            if (v < 0) break;
        }
        if (linkUp)
        {
            const int n = (int)strlen(testStr);
            if (DD_FACTORY_nBtWrite(s, reinterpret_cast<const U8*>(testStr), n) != n)
                perror("Write failed:");
            else
            {
                L_CLOCK_Sleep(BT_ECHO_WAIT_MS);
                U8 back[16] = {};
                const int got = DD_FACTORY_nBtRead(s, back, n);
                if (got < 0) perror("Read failed:");
                pass = got == n && memcmp(back, testStr, (size_t)n) == 0;
            }
        }
        DD_FACTORY_vBtClose(s);
    }
    log_me("RSSI value: %d\r\n", rssi);
    prvSetResult(pass ? PASS : FAIL);
    return std::string("Bluetooth Test--") + (pass ? "Pass--" : "Fail--") +
           "RSSI value: " + std::to_string(rssi);
}

// The run recorded for the test station: STTP's bit 30 on a pass, and the limits written.
void prvRecordRun(bool passed)
{
    if (passed)
    {
        (void)H_DATABASE_bFetchU32(FCID("STTP"), &s_inlinetest.s_u32PassedTests, nullptr, nullptr);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("STTP"), s_inlinetest.s_u32PassedTests | PASSED_BIT,
                                              P_TESTMODE, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    }
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    SONAR_DATA_BLOCK block;
    memset(&block, 0, sizeof block);
    memcpy(&block, &s_inlinetest.s_testParams, V3_TEST_PARAMETERS_BYTES);
    (void)U_INLINETEST_bWriteSonarData(&block);
}

void prvKeypadMessage(BITMAP* b, int step)
{
    const char* prompt = T_INLINETEST_pcKeyPrompt(step);
    if (prompt)
        U_INLINETEST_vDrawKeyMessage(b, prompt, s_inlinetest.s_strLastKeyAction,
                                     s_inlinetest.s_strPrevKeyAction);
}

const char* prvWord(void)
{
    return s_inlinetest.s_eTestResult == PENDING ? "PENDING"
           : s_inlinetest.s_eTestResult == PASS  ? "PASS"
                                                 : "FAIL";
}

void prvBlock(BITMAP* b, const std::string& text)
{
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    POINT at = {5, 240};
    U_DIALOG_vDrawMessageBlockOutlined(b, text.c_str(), font, 3, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                       &at, 790, gCOLOR_pcolColorTable[35], gCOLOR_pcolColorTable[32],
                                       gCOLOR_pcolColorTable[130]);
}

std::string prvMeasured(const char* label)
{
    char s[RESULT_CHARS];
    if (s_inlinetest.s_eTestResult == PENDING)
        snprintf(s, sizeof s, "%sMissing", label);
    else
        snprintf(s, sizeof s, "%s%d--%s", label, (int)s_inlinetest.s_u32DisplayValue, prvWord());
    return s;
}
} // namespace

const char* T_INLINETEST_pcKeyPrompt(int nStep)
{
    return nStep >= 0 && nStep < 26 ? s_prompts[nStep] : nullptr;
}

void T_INLINETEST_vSendPromptIfNew(void)
{
    int step = -1;
    {
        L_MUTEX_Guard g(RES_INLINETEST);
        if (s_inlinetest.s_eCurrentTest == TESTING_KEYPAD && (int)s_inlinetest.s_eCurrentKey <= (int)LAST_KEY)
            step = (int)s_inlinetest.s_eCurrentKey;
    }
    if (step < 0)
    {
        s_nPromptSent = -1;
        return;
    }
    if (step == s_nPromptSent) return;
    s_nPromptSent = step;
    std::string line = s_prompts[step];
    if (line == "Release INFO To Key.") line = "Release INFO Key.";
    line.pop_back(); // without its period
    T_INLINETEST_vSendString(reinterpret_cast<const U8*>(line.c_str()));
}

BOOLEAN T_INLINETEST_bRunTest(U8* pU8Buffer)
{
    char data[INLINETEST_DATA_CHARS + 1];
    snprintf(data, sizeof data, "%s", reinterpret_cast<const char*>(pU8Buffer));
    const std::string id = std::string(data).substr(0, std::string(data).find(','));
    PARAMS p = prvSplit(data);
    const S32 test = p.count > 0 ? p.ints[0] : 0;
    auto start = [&](bool bCurrent)
    {
        prvSetResult(PENDING);
        if (bCurrent) prvSetCurrent(test);
    };
    std::string reply;
    switch (test)
    {
    case TESTING_KEYPAD:
    {
        start(true);
        prvStopTimer();
        {
            L_MUTEX_Guard g(RES_INLINETEST);
            s_inlinetest.s_eCurrentKey = TESTING_KEY_VIEW_DOWN;
            s_inlinetest.s_strLastKeyAction[0] = s_inlinetest.s_strPrevKeyAction[0] = 0;
        }
        const S32 t = p.ints[1] == 0 ? KEYPAD_DEFAULT_MS : p.ints[1] / 10 * 10;
        (void)L_TIMER_Start(s_inlinetest.s_pUpdateTimer, t > 0 ? t : 0, 0, SEMA_TIMER_SONAR_TEST);
        s_nPromptSent = -1; // the first step's prompt follows the answer
        prvRedraw();
        break;
    }
    case TESTING_DISPLAY:
    {
        start(true);
        prvStopTimer();
        L_MUTEX_Guard g(RES_INLINETEST);
        s_inlinetest.s_s32DisplayNextColor = 5;
        if (p.ints[1] == 0)
            (void)L_TIMER_Start(s_inlinetest.s_pUpdateTimer, CYCLE_MS, CYCLE_MS, SEMA_TIMER_SONAR_TEST);
        else if (p.ints[1] == 1)
            s_inlinetest.s_s32DisplaySplash = 1;
        else if (p.ints[1] == 2)
            s_inlinetest.s_s32DisplayColor =
                ((p.ints[2] & 0xFF) >> 3) << 11 | ((p.ints[3] & 0xFF) >> 2) << 5 | ((p.ints[4] & 0xFF) >> 3);
        prvRedraw();
        break;
    }
    case TESTING_CONTRAST:
        prvRedraw();
        break;
    case TESTING_BACK_LIGHT:
    case TESTING_BUZZER:
        start(true);
        prvStopTimer();
        if (test == TESTING_BACK_LIGHT)
        {
            L_MUTEX_Guard g(RES_INLINETEST);
            s_inlinetest.s_s32backlightLevelCount = p.ints[1] ? 3 : 0;
        }
        (void)L_TIMER_Start(s_inlinetest.s_pUpdateTimer, CYCLE_MS, CYCLE_MS, SEMA_TIMER_SONAR_TEST);
        reply = id;
        prvRedraw();
        break;
    case TESTING_SONAR:
        break;
    case TESTING_SPEED:
    {
        start(true);
        s_inlinetest.s_testParams.s16MaxSpeed = (S16)p.ints[1];
        s_inlinetest.s_testParams.s16MinSpeed = (S16)p.ints[2];
        const TEST_RESULT r = prvTimed(p.ints[3],
                                       [&] {
                                           return H_INLINETEST_eTestSpeed(&s_inlinetest.s_u32DisplayValue,
                                                                          (S16)p.ints[2], (S16)p.ints[1]);
                                       });
        prvSetResult(r);
        reply = r == PENDING ? std::string("Paddle Wheel Test --No speed detected")
                             : prvWithValue("Paddle Wheel Test ", r);
        break;
    }
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE:
    {
        start(true);
        const bool bTransducer = test == TESTING_TRANSDUCER_WATER_TEMPERATURE;
        const TEST_RESULT r =
            prvTimed(p.ints[3],
                     [&]
                     {
                         return bTransducer
                                    ? H_INLINETEST_eTestTransducerWaterTemperatue(
                                          &s_inlinetest.s_u32DisplayValue, (U16)p.ints[2], (U16)p.ints[1])
                                    : H_INLINETEST_eTestSpeedWaterTemperatue(&s_inlinetest.s_u32DisplayValue,
                                                                             (U16)p.ints[2], (U16)p.ints[1]);
                     });
        prvSetResult(r);
        if (r == PASS)
        {
            (bTransducer ? s_inlinetest.s_testParams.s16MaxTransducerTemp
                         : s_inlinetest.s_testParams.s16MaxPaddleWheelTemp) = (S16)p.ints[1];
            (bTransducer ? s_inlinetest.s_testParams.s16MinTransducerTemp
                         : s_inlinetest.s_testParams.s16MinPaddleWheelTemp) = (S16)p.ints[2];
        }
        reply = r == PENDING ? std::string("#NAK")
                             : prvWithValue(bTransducer ? "Transducer Water Test " : "Speed Water Test ", r);
        break;
    }
    case TESTING_BATTERY_VOLTAGE:
    {
        start(true);
        s_inlinetest.s_testParams.s16MaxVoltage = (S16)p.ints[1];
        s_inlinetest.s_testParams.s16MinVoltage = (S16)p.ints[2];
        const TEST_RESULT r =
            prvTimed(p.ints[3],
                     [&] {
                         return H_INLINETEST_eBatteryVoltage(&s_inlinetest.s_u32DisplayValue, (S16)p.ints[1],
                                                             (S16)p.ints[2]);
                     });
        prvSetResult(r);
        reply = prvWithValue("Battery Test ", r);
        break;
    }
    case TESTING_NAND_MAP:
    case TESTING_NAND_SIM:
    {
        start(true);
        const TEST_RESULT r =
            H_INLINETEST_eCheckNand(p.count > 1 ? p.strs[1] : nullptr, p.count > 2 ? p.strs[2] : nullptr,
                                    p.count > 3 && p.strs[3][0] == '1' ? TRUE : FALSE);
        prvSetResult(r);
        if (r == PASS) prvSetCurrent(WAITING_FOR_TEST);
        reply = std::string(test == TESTING_NAND_MAP ? "NAND Map Test " : "NAND Simulator Test ") +
                (r == PASS ? "Pass " : "Fail ");
        break;
    }
    case TESTING_INTERNAL_GPS:
    {
        start(true);
        s_inlinetest.s_testParams.s16SatelliteNo = (S16)p.ints[1];
        s_inlinetest.s_testParams.s16MinCNOvalue = (S16)p.ints[2];
        s_inlinetest.s_testParams.s16MaxCNOvalue = (S16)p.ints[3];
        const TEST_RESULT r = H_INLINETEST_eTestGPS(&s_inlinetest.s_u32DisplayValue, (S16)p.ints[3],
                                                    (S16)p.ints[2], (S16)p.ints[1]);
        prvSetResult(r);
        if (r == PASS) prvSetCurrent(WAITING_FOR_TEST);
        reply = prvWithValue("GPS Test ", r);
        break;
    }
    case TESTING_MMC:
    case TESTING_MMC_PRESENT:
    {
        if (p.count < 2 || (p.ints[1] != 0 && p.ints[1] != 1))
        {
            reply = "#NAK"; // only the two slots
            break;
        }
        start(true);
        const U32 slot = (U32)p.ints[1];
        s_inlinetest.s_u32DisplayValue = slot;
        if (test == TESTING_MMC)
        {
            const int r = H_INLINETEST_eTestMMC(slot);
            prvSetResult(r == PASS ? PASS : r == PENDING ? PENDING : FAIL);
            if (r == PASS) prvSetCurrent(WAITING_FOR_TEST);
            s_nMmcOutcome = r;
            reply = prvSlotLine(r == PENDING ? "Fail Card not Found"
                                : r == PASS  ? "Pass"
                                : r == FAIL  ? "Fail on write"
                                             : "Fail on read",
                                slot);
        }
        else
        {
            const int r = H_INLINETEST_eTestMMCCardPresent(slot);
            prvSetResult(r == 2 ? PASS : FAIL);
            s_nMmcOutcome = r;
            reply = prvSlotLine(r == 2 ? "Pass" : r == 1 ? "Fail Card Still in Unit" : "Fail", slot);
        }
        break;
    }
    case TESTING_EXTERNAL_NMEA:
    {
        start(true);
        bool pass = false;
        const std::string echo = prvEchoTest(&pass);
        prvSetResult(pass ? PASS : FAIL);
        if (pass) prvSetCurrent(WAITING_FOR_TEST);
        reply = std::string("External NMEA Test ") + (pass ? "Pass " : "Fail") + echo;
        break;
    }
    case TESTING_FINISHED_PASS:
    case TESTING_FINISHED_FAIL:
        if (s_inlinetest.s_eTestControl != PC_DRIVEN_TEST) break;
        prvRecordRun(test == TESTING_FINISHED_PASS);
        reply = test == TESTING_FINISHED_PASS ? "#ACK" : "#NAK";
        prvSetCurrent(test);
        break;
    case TESTING_MFI:
        prvSetResult(PENDING);
        reply = prvMfiTest();
        prvSetCurrent(WAITING_FOR_TEST);
        break;
    case TESTING_BLUETOOTH:
        start(true);
        reply = prvBluetoothTest(p.count > 1 ? p.strs[1] : nullptr);
        prvSetCurrent(WAITING_FOR_TEST);
        break;
    default:
        return TRUE; // the data stay: the echo
    }
    prvReply(pU8Buffer, reply);
    prvRedraw();
    return TRUE;
}

// ---- keys and timer ---------------------------------------------------------------------------

void T_INLINETEST_vHandleKey(const MSG_KEY_CHANGE* k)
{
    const bool down = k->state == KEY_DOWN;
    const char* line = nullptr;
    std::string action; // sent once the lock is given back
    bool bKeypad = false;
    {
        L_MUTEX_Guard g(RES_INLINETEST);
        switch (s_inlinetest.s_eCurrentTest)
        {
        case TESTING_KEYPAD:
        {
            MSG_KEY_CHANGE copy = *k;
            H_INLINETEST_vHandleKeypadTest(&copy, &s_inlinetest.s_eCurrentKey,
                                           s_inlinetest.s_strLastKeyAction, s_inlinetest.s_strPrevKeyAction);
            action = s_inlinetest.s_strLastKeyAction;
            bKeypad = true;
            if ((int)s_inlinetest.s_eCurrentKey > (int)LAST_KEY)
            {
                s_inlinetest.s_strLastKeyAction[0] = s_inlinetest.s_strPrevKeyAction[0] = 0;
                s_inlinetest.s_eCurrentTest = WAITING_FOR_TEST;
                line = "Pass";
            }
            break;
        }
        case TESTING_DISPLAY:
        case TESTING_BUZZER:
            if (!down) break;
            if ((k->key == KEY_BIT_MENU &&
                 (s_inlinetest.s_eCurrentTest == TESTING_BUZZER || s_inlinetest.s_s32DisplayNextColor > 4)) ||
                k->key == KEY_BIT_EXIT)
            {
                line = k->key == KEY_BIT_EXIT ? "Fail" : "Pass";
                if (s_inlinetest.s_eCurrentTest == TESTING_DISPLAY)
                {
                    s_inlinetest.s_s32DisplaySplash = 0;
                    s_inlinetest.s_s32DisplayColor = -1;
                }
                s_inlinetest.s_eCurrentTest = WAITING_FOR_TEST;
                (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            }
            else
                (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
            break;
        case TESTING_BACK_LIGHT:
            if (!down) break;
            if (k->key == KEY_BIT_MENU && s_inlinetest.s_s32backlightLevelCount <= 0)
                line = "Pass";
            else if (k->key == KEY_BIT_EXIT)
                line = "Fail";
            if (line)
            {
                s_inlinetest.s_eCurrentTest = WAITING_FOR_TEST;
                (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            }
            else
                (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
            break;
        default:
            if (down && k->key == KEY_BIT_MENU) (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
            break;
        }
    }
    if (bKeypad) T_INLINETEST_vSendString(reinterpret_cast<const U8*>(action.c_str()));
    if (line) T_INLINETEST_vSendString(reinterpret_cast<const U8*>(line));
    T_INLINETEST_vSendPromptIfNew();
    prvRedraw();
}

void T_INLINETEST_vHandleTimer(void)
{
    bool timeout = false;
    {
        L_MUTEX_Guard g(RES_INLINETEST);
        switch (s_inlinetest.s_eCurrentTest)
        {
        case TESTING_KEYPAD:
            timeout = true;
            break;
        case TESTING_DISPLAY:
            ++s_inlinetest.s_s32DisplayNextColor;
            break;
        case TESTING_BACK_LIGHT:
            (void)H_INLINETEST_eTestBackLight();
            --s_inlinetest.s_s32backlightLevelCount;
            break;
        case TESTING_BUZZER:
            (void)L_SEMA_Signal(SEMA_FISH_ALARM_LARGE);
            break;
        default:
            break;
        }
    }
    if (timeout) T_INLINETEST_vSendString(reinterpret_cast<const U8*>("Fail--Timeout occured"));
    prvRedraw();
}

// ---- the screen -----------------------------------------------------------------------------

void T_INLINETEST_vDisplayMMC_TestResults(BITMAP* pBitmap)
{
    const U32 slot = s_inlinetest.s_u32DisplayValue & 1;
    const int outcome = s_nMmcOutcome;
    std::string text = std::string(s_whichSlot[slot]) + "MMC Test ";
    if (s_inlinetest.s_eCurrentTest == TESTING_MMC)
        text += outcome == PENDING ? "-- Card Not Found!"
                : outcome == PASS  ? "-- PASS"
                : outcome == FAIL  ? "-- FAIL on write"
                                   : "-- FAIL on read";
    else
        text += outcome == 1 ? "-- Card in Unit!" : "-- PASS!";
    prvBlock(pBitmap, text);
}

void T_INLINETEST_vDrawTestLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    L_MUTEX_Guard g(RES_INLINETEST);
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[35]);
    auto status = [&](const std::string& s) { U_INLINETEST_vDrawStatusMessage(pBitmap, s.c_str()); };
    switch (s_inlinetest.s_eCurrentTest)
    {
    case TESTING_KEYPAD:
        prvKeypadMessage(pBitmap, (int)s_inlinetest.s_eCurrentKey);
        break;
    case TESTING_DISPLAY:
        if (s_inlinetest.s_s32DisplaySplash)
            T_STARTUP_vDisplaySplashScreen(pBitmap, psWindowSpec);
        else
        {
            POINT at = {0, 0};
            const COLOR c = s_inlinetest.s_s32DisplayColor >= 0
                                ? (COLOR)s_inlinetest.s_s32DisplayColor
                                : s_cycle[s_inlinetest.s_s32DisplayNextColor % 4];
            G_BOX_vDrawFilled(pBitmap, c, &at, 800, 480);
        }
        break;
    case TESTING_BACK_LIGHT:
        status("Testing Back Light ");
        break;
    case TESTING_BUZZER:
        status("Testing Audio Press MENU if Good");
        break;
    case TESTING_SONAR:
        break;
    case TESTING_SPEED:
        status(prvMeasured("Speed = "));
        break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
        prvBlock(pBitmap, prvMeasured("Water Temp. from Transducer = "));
        break;
    case TESTING_SPEED_WATER_TEMPERATURE:
        prvBlock(pBitmap, prvMeasured("Water Temp. from Speed Port = "));
        break;
    case TESTING_BATTERY_VOLTAGE:
        status(s_inlinetest.s_eTestResult == PENDING ? std::string("Battery Voltage = ")
                                                     : prvMeasured("Battery Voltage = "));
        break;
    case TESTING_NAND_MAP:
        status(std::string("NAND Map Test ") + prvWord());
        break;
    case TESTING_NAND_SIM:
        status(std::string("NAND Simulator Test ") + prvWord());
        break;
    case TESTING_EXTERNAL_NMEA:
        status(std::string("External NMEA Test ") + prvWord());
        break;
    case TESTING_BLUETOOTH:
        status(std::string("Bluetooth Test ") + prvWord());
        break;
    case TESTING_INTERNAL_GPS:
        status(prvMeasured("GPS CNO Average = "));
        break;
    case TESTING_MMC:
    case TESTING_MMC_PRESENT:
        T_INLINETEST_vDisplayMMC_TestResults(pBitmap);
        break;
    case TESTING_FINISHED_PASS:
        status("Testing Passed");
        break;
    case TESTING_FINISHED_FAIL:
        status("Testing Failed");
        break;
    default:
        status(s_inlinetest.s_strStartingTest);
        break;
    }
}
