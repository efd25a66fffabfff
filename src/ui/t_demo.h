// The shop demo, played by the keyboard task: in the shop demonstration (CCST 6) it plays
// POSDemo.txt from the card in slot 0, else the built-in script of the language, else a fixed
// cycle of four views, and hands the unit to a customer who touches a key (Exit during a
// script) for three minutes.
#pragma once
#include "lsvc/l_types.h"
#include "ui/u_view.h"

struct MESSAGE_NEW_DATA;
struct MSG_KEY_CHANGE;

enum SCRIPT_LINE
{
    BLANK_LINE = 1,
    COMMENT_LINE = 2,
    VALID_LINE = 3,
};

enum POS_COMMAND
{
    BAD_COMMAND = 1,
    CHAPTER = 2,
    END_CHAPTER = 3,
    CHANGE_VIEW = 4,
    CHANGE_KEY = 5,
    WAIT = 6,
    BALLOON = 7,
    END_BALLOON = 8,
    NO_BALLOON = 9,
    MORE_INFO = 10,
    END_MORE_INFO = 11,
    SET_DB_ITEM = 12,
    TARNWOLDENON = 13,
    TARNWOLDENOFF = 14,
    PHOTO = 15,
    SPLASH = 16,
    EXIT_MESSAGE_BOX = 17,
    SELECT_CHAPTER = 18,
    SUB_CHAPTER = 19,
};

// A non-zero code stops the script; its text is shown until the tutorial restarts.
enum ERROR_CODE
{
    NO_ERROR = 0,
    ERR_NO_VIEW = 1,
    ERR_BAD_VIEW = 2,
    ERR_NO_CHAPTER = 3,
    ERR_NO_KEY = 4,
    ERR_BAD_KEY = 5,
    ERR_NO_WAIT = 6,
    ERR_NO_BALLOON = 7,
    ERR_BALLOON_PARAMETERS = 8,
    ERR_NO_FCID = 9,
    ERR_NO_FCID_DATA = 10,
    ERR_POINTER_IN_BALLOON = 11,
    ERR_BAD_ANNOTATION = 12,
    ERR_NO_NAME = 13,
    ERR_NO_PHOTO = 14,
    ERR_BAD_SCRIPT = 15, // a card script too large for a block, unreadable, or without a line
    MAX_ERROR_CODES = 16,
};
// The text shown for a code; null for NO_ERROR and codes out of range.
const char* T_DEMO_pcScriptErrorText(ERROR_CODE eCode);

constexpr U32 POS_LINE_SIZE = 100; // line buffer: lines of up to 99 characters

// The keyboard task's thread, under RES_POS_TUTORIAL (as every call below but the draw).
// Reads the next line of the script into scriptLine (POS_LINE_SIZE bytes; longer lines are
// cut): gotoOffset, when given, first moves the reading offset there; lineOffset, when given,
// receives the offset where a VALID_LINE begins. At the end of the text the offset wraps to 0.
SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char* scriptLine, U32* lineOffset, const U32* gotoOffset);
// The command word of a line, case-insensitive; BAD_COMMAND for anything else.
POS_COMMAND T_KEYBOARD_eGetCommand(const char* scriptLine);
// Cuts psIn at its first "//" and the blanks before it; returns psIn.
char* T_KEYBOARD_psTrim(char* psIn);
// A KEY line: press and release of the named key to its first registrant other than us.
void T_KEYBOARD_vHandlePOSKeyChange(const char* scriptLine);
// One script step (the preamble, or one line).
void T_KEYBOARD_vProcessPOSScript(void);
// Resets the tutorial: the next demo step loads the script afresh.
void T_KEYBOARD_vRestartTutorial(void);
// Draw function of POS_MESSAGE_LAYER, on the view task's thread.
void T_KEYBOARD_vDrawPOSMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// ---- the keyboard task's calls, on its thread ------------------------------------------------
// CMD_ID_RUN_SYSTEM, after the "Restore Defaults" item: the demo set-up when CCST is 6.
void T_DEMO_vRunSystem(void);
// A store change the keyboard task gets: SMDL, CCST, CSD0, CSD1 and SDBV act; others are ignored.
void T_DEMO_vNewData(const MESSAGE_NEW_DATA* m);
// SEMA_TIMER_POS: one demo step.
void T_DEMO_vStep(void);
// Each poll that saw a key change, before its events are routed.
void T_DEMO_vKeyNotice(void);
// CMD_ID_KEY_CHANGE to the keyboard task's own mailbox: a key of the script's registration.
void T_DEMO_vKey(const MSG_KEY_CHANGE* k);
// The reset broadcast: CMD_ID_RESET_POS to every task mailbox but the keyboard task's own.
void T_DEMO_vBroadcastResetPos(void);

// Test seam of a host root: registers the control line "demo step" (platform/dd_control.h),
// which signals the demo timer's semaphore: the task takes its next step now, as at the
// timer's expiry. Before the control seam starts.
void T_DEMO_vRegisterControlLines(void);
// Test seam: runs one demo step on the calling thread, as the demo timer would, and returns
// the delay in ms the step asked for before the next one (-1: none, the script stands still).
// The demo timer itself is not touched.
TICKS T_DEMO_tStepForTest(void);
// Test seam: the script error now set.
ERROR_CODE T_DEMO_eScriptErrorForTest(void);
