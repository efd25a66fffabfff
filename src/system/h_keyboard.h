// Key state layer: folds the 13 driver slots into 10 logical keys with repeat and
// acceleration, and hands out one event per change. Used by the keyboard task's 25 ms poll.
#pragma once
#include "lsvc/l_types.h"

enum HKEY_ID
{
    HKEY_POWER = 0,
    HKEY_MENU = 1,
    HKEY_EXIT = 2,
    HKEY_VIEW = 3,
    HKEY_CURSOR = 4,
    HKEY_ZOOM_IN = 5,
    HKEY_ZOOM_OUT = 6,
    HKEY_MARK = 7,
    HKEY_GOTO = 8,
    HKEY_INFO = 9,
    HKEY_NUM_KEYS = 10
};

enum KEY_STATE
{
    KEY_UP = 1,     // released
    KEY_DOWN = 2,   // pressed or repeating
    KEY_CHANGE = 3, // in a registration: both transitions
};

enum CURSOR_POSITION
{
    CURSOR_NORTH = 1,
    CURSOR_NORTH_EAST = 2,
    CURSOR_EAST = 3,
    CURSOR_SOUTH_EAST = 4,
    CURSOR_SOUTH = 5,
    CURSOR_SOUTH_WEST = 6,
    CURSOR_WEST = 7,
    CURSOR_NORTH_WEST = 8,
    CURSOR_UP = 9,      // no direction pressed
    CURSOR_ILLEGAL = 10 // impossible or refused combination
};

enum CURSOR_MODE
{
    CURSOR_4 = 1, // diagonals refused
    CURSOR_8 = 2, // diagonals allowed
    NOT_CURSOR_KEY = 3
};

// Starts the key reader and takes the keys as they are now, so keys held at start give no
// press event.
void H_KEYBOARD_vInit(void);
// One poll: TRUE when at least one event is pending. A change of cursor direction alone
// marks the cursor key but does not make the poll report TRUE.
BOOLEAN H_KEYBOARD_bProcessKeys(void);
// The first pending event in key order (its latest state, repeat count, cursor direction);
// FALSE when none is pending.
BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID* phKey, KEY_STATE* pState, U32* pu32RepeatCount,
                                  CURSOR_POSITION* pCursor);
void H_KEYBOARD_vSetupKey(HKEY_ID key, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE cursor_mode);
// Ends the repeats of the press held now; the next press repeats as the key is set up. No
// effect on a key that is up.
void H_KEYBOARD_vEndRepeat(HKEY_ID hKey);
// Cursor key mode number: 1 while a menu is open, 3 otherwise. Any thread.
void H_KEYBOARD_vSetCursorKeyMode(U32 hKey);
BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey);
// The Power key as the reader sees it now, without the state layer.
BOOLEAN H_KEYBOARD_bIsPowerPressed(void);
