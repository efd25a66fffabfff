// What the in-line test task's two files share: the test state (under RES_INLINETEST where
// the screen reads it), the limits and the line output.
#pragma once
#include "cards/t_inlinetest.h"
#include "lsvc/l_timer.h"
#include "tasks/h_inlinetest.h"
#include "tasks/u_inlinetest.h"
#include "ui/u_keyboard.h"

enum TEST_CONTROL
{
    USER_TEST = 1,
    PC_DRIVEN_TEST = 2,
};

// The tests with behaviour (test 17 is TESTING_IF_MMC_CARD_PRESENT of dd_sd.h).
enum TEST_TYPE : S32
{
    WAITING_FOR_TEST = 0,
    TESTING_KEYPAD = 1,
    TESTING_DISPLAY = 2,
    TESTING_CONTRAST = 3,
    TESTING_BACK_LIGHT = 5,
    TESTING_BUZZER = 6,
    TESTING_SONAR = 7,
    TESTING_SPEED = 8,
    TESTING_TRANSDUCER_WATER_TEMPERATURE = 9,
    TESTING_SPEED_WATER_TEMPERATURE = 10,
    TESTING_BATTERY_VOLTAGE = 12,
    TESTING_NAND_MAP = 13,
    TESTING_NAND_SIM = 14,
    TESTING_INTERNAL_GPS = 15,
    TESTING_MMC = 16,
    TESTING_EXTERNAL_NMEA = 18,
    TESTING_FINISHED_PASS = 31,
    TESTING_FINISHED_FAIL = 32,
    TESTING_MFI = 46,
    TESTING_BLUETOOTH = 47,
};
constexpr S32 TESTING_MMC_PRESENT = 17;

constexpr U32 INLINETEST_TEXT = 200;
constexpr U32 INLINETEST_DATA_CHARS = 512;

// The in-line test task's state, one record for its two files. The task writes all of it; the
// test layer's draw function reads the running test's part on the view task, so that part is
// written and read under RES_INLINETEST.
struct INLINETEST_TASK_STATE
{
    // Test mode: entered on the test connect, and who drives the tests.
    BOOLEAN s_bInInlineTest = FALSE;
    TEST_CONTROL s_eTestControl = USER_TEST;

    // The running test, its result, its measured value (the slot for the card test) and the
    // status line shown while a command runs.
    S32 s_eCurrentTest = WAITING_FOR_TEST;
    TEST_RESULT s_eTestResult = PENDING;
    U32 s_u32DisplayValue = 0;
    char s_strStartingTest[INLINETEST_TEXT] = "";

    // The keypad test: the key asked for and the last two key actions seen.
    char s_strLastKeyAction[INLINETEST_TEXT] = "";
    char s_strPrevKeyAction[INLINETEST_TEXT] = "";
    TESTING_KEY s_eCurrentKey = TESTING_KEY_VIEW_DOWN;

    // The display and back-light tests: the splash, the fixed colour (-1 none), the cycled
    // colour's step and the back-light steps left; the timer that steps them and ends timed tests.
    S32 s_s32DisplaySplash = 0, s_s32DisplayColor = -1, s_s32DisplayNextColor = 0,
        s_s32backlightLevelCount = 0;
    TIMER_INFO* s_pUpdateTimer = nullptr;

    // The limits the tests were given, kept with the run's record, and the passed-tests word (STTP).
    V3_TEST_PARAMETERS s_testParams = {30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}};
    U32 s_u32PassedTests = 0;
};

// Defined in t_inlinetest.cpp.
extern INLINETEST_TASK_STATE s_inlinetest;

// The keypad prompt of a step ("Press VIEW Key."), null past the last step.
const char* T_INLINETEST_pcKeyPrompt(int nStep);
// Sends the current keypad step's prompt (without its period) once per step.
void T_INLINETEST_vSendPromptIfNew(void);
// Key and timer handling of the running test (task's thread).
void T_INLINETEST_vHandleKey(const MSG_KEY_CHANGE* pKey);
void T_INLINETEST_vHandleTimer(void);
