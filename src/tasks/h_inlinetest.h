// The factory in-line test's checks: live values against limits, and the devices (cards,
// internal storage, keypad, backlight, chart files). Called by the in-line test task on its
// own thread; each check returns a TEST_RESULT.
#pragma once
#include "system/h_keyboard.h"
#include "ui/u_keyboard.h"

enum TEST_RESULT
{
    PENDING = 1, // no data yet
    PASS = 2,
    FAIL = 3,
    FAIL_READ_BACK = 4, // the card test: opened, read back or compared wrong
};

// The keypad test: state 2k waits for key k of the test order (View, Menu, Exit, Power,
// Go To, Mark, Info, Zoom Out, Zoom In, Cursor North, South, East, West) to be pressed,
// 2k + 1 for its release; TESTING_KEY_ALL_PASSED when every key passed.
enum TESTING_KEY
{
    TESTING_KEY_VIEW_DOWN = 0,
    TESTING_KEY_VIEW_UP,
    TESTING_KEY_MENU_DOWN,
    TESTING_KEY_MENU_UP,
    TESTING_KEY_EXIT_DOWN,
    TESTING_KEY_EXIT_UP,
    TESTING_KEY_POWER_DOWN,
    TESTING_KEY_POWER_UP,
    TESTING_KEY_GOTO_DOWN,
    TESTING_KEY_GOTO_UP,
    TESTING_KEY_MARK_DOWN,
    TESTING_KEY_MARK_UP,
    TESTING_KEY_INFO_DOWN,
    TESTING_KEY_INFO_UP,
    TESTING_KEY_ZOOM_OUT_DOWN,
    TESTING_KEY_ZOOM_OUT_UP,
    TESTING_KEY_ZOOM_IN_DOWN,
    TESTING_KEY_ZOOM_IN_UP,
    TESTING_KEY_CURSOR_NORTH_DOWN,
    TESTING_KEY_CURSOR_NORTH_UP,
    TESTING_KEY_CURSOR_SOUTH_DOWN,
    TESTING_KEY_CURSOR_SOUTH_UP,
    TESTING_KEY_CURSOR_EAST_DOWN,
    TESTING_KEY_CURSOR_EAST_UP,
    TESTING_KEY_CURSOR_WEST_DOWN,
    TESTING_KEY_CURSOR_WEST_UP,
    LAST_KEY = TESTING_KEY_CURSOR_WEST_UP,
    TESTING_KEY_ALL_PASSED,
};

// Size of the two key-action texts the keypad test keeps ("Cursor North Key--Released").
constexpr U32 INLINETEST_KEY_ACTION_SIZE = 40;

// Value checks: the reading rounded to the nearest integer goes to *p_u32DisplayValue (not
// for the accessory port). PENDING when the item cannot be fetched (or is not valid, where
// noted); PASS when min <= value <= max; else FAIL.
TEST_RESULT H_INLINETEST_eTestSpeed(U32* p_u32DisplayValue, S16 s16MinValue, S16 s16MaxValue); // ISTW
TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32* p_u32DisplayValue, U16 u16MinValue,
                                                   U16 u16MaxValue); // ITMS, valid
TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32* p_u32DisplayValue, U16 u16MinValue,
                                                        U16 u16MaxValue);                       // ITMT, valid
TEST_RESULT H_INLINETEST_eBatteryVoltage(U32* p_u32DisplayValue, S16 s32MaxVal, S16 s32MinVal); // IVLT, valid
// The average carrier-to-noise of the satellite from the NMEA task; 996 and above are codes
// for a satellite not tracked (FAIL).
TEST_RESULT H_INLINETEST_eTestGPS(U32* p_u32DisplayValue, S16 s16maxValue, S16 s16minValue, S16 s16satNo);
// AC01 valid: PASS when TRUE, FAIL when FALSE; else PENDING.
TEST_RESULT H_INLINETEST_eAccessoryPort(U32* p_u32DisplayValue);

// Writes SBAK (priority 1) with the next level of the cycle 3, 6, 10 and asks for a redraw.
TEST_RESULT H_INLINETEST_eTestBackLight(void);
// Mounts the card of the slot afresh (PENDING without one), writes "Testing SD write" to
// /mnt/mmcN/testNNNN.txt, reads it back and removes it: PASS, FAIL (the write failed) or
// FAIL_READ_BACK (open, read or comparison failed).
int H_INLINETEST_eTestMMC(U32 u32Channel);
// After a file-system flush: 1 when a card is in the slot, 2 when none.
int H_INLINETEST_eTestMMCCardPresent(U32 u32Channel);
// PASS when both files can be opened for reading (bRequireBoth), or at least one (else);
// a null name counts as missing.
TEST_RESULT H_INLINETEST_eCheckNand(const char* pFile1, const char* pFile2, BOOLEAN bRequireBoth);
// TRUE at once when SNMV is set; else runs "md5sum -c" on the list file (an argument, never a
// shell line) and on exit status 0 sets SNMV (priority 1, never expires), asks for a save
// and returns TRUE; FALSE otherwise.
BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char* md5Name);
// One key event of the keypad test: moves *p_eCurrentKey, gives the good click on an
// awaited press, and writes the key's action into the two texts (INLINETEST_KEY_ACTION_SIZE
// bytes each; the last action moves to the previous one).
void H_INLINETEST_vHandleKeypadTest(MSG_KEY_CHANGE* pMessage, TESTING_KEY* p_eCurrentKey,
                                    char* s_strLastKeyAction, char* s_strPrevKeyAction);
