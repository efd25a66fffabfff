// What the in-line test task's two files share: the test state (under RES_INLINETEST where
// the screen reads it), the limits and the line output.
#pragma once
#include "cards/t_inlinetest.h"
#include "lsvc/l_timer.h"
#include "system/h_inlinetest.h"
#include "system/u_inlinetest.h"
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

extern BOOLEAN s_bInInlineTest;
extern TEST_CONTROL s_eTestControl;
extern S32 s_eCurrentTest;
extern TEST_RESULT s_eTestResult;
extern U32 s_u32DisplayValue;
extern char s_strStartingTest[INLINETEST_TEXT];
extern char s_strLastKeyAction[INLINETEST_TEXT];
extern char s_strPrevKeyAction[INLINETEST_TEXT];
extern TESTING_KEY s_eCurrentKey;
extern S32 s_s32DisplaySplash, s_s32DisplayColor, s_s32DisplayNextColor, s_s32backlightLevelCount;
extern TIMER_INFO* s_pUpdateTimer;
extern V3_TEST_PARAMETERS s_testParams;
extern U32 s_u32PassedTests;

// The keypad prompt of a step ("Press VIEW Key."), null past the last step.
const char* T_INLINETEST_pcKeyPrompt(int nStep);
// Sends the current keypad step's prompt (without its period) once per step.
void T_INLINETEST_vSendPromptIfNew(void);
// Key and timer handling of the running test (task's thread).
void T_INLINETEST_vHandleKey(const MSG_KEY_CHANGE* pKey);
void T_INLINETEST_vHandleTimer(void);
