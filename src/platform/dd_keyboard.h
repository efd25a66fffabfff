// Key reader: a thread that turns the keypad's input events into 13 key slots.
#pragma once
#include "lsvc/l_types.h"

enum DKEY_ID
{
    DKEY_POWER = 0,
    DKEY_MENU,
    DKEY_EXIT,
    DKEY_VIEW,
    DKEY_ZOOM_IN,
    DKEY_ZOOM_OUT,
    DKEY_MARK,
    DKEY_GOTO,
    DKEY_INFO,
    DKEY_CURSOR_UP,
    DKEY_CURSOR_DOWN,
    DKEY_CURSOR_LEFT,
    DKEY_CURSOR_RIGHT,
    DKEY_NUM_KEYS
};

// Starts the reader thread "keyboard" once (later calls do nothing). The thread opens
// /dev/input/event6; without it all slots stay released.
void DD_KEYBOARD_vInit(void);
// Signalled whenever key records have changed the key state, so the keyboard task can wait
// for a key rather than poll while every key is up; 0 for none.
void DD_KEYBOARD_vSetWakeSemaphore(SEMA sema);
// Applies the whole input event records at the start of the bytes to the slots (key events
// of the 13 keys; other records, and the kernel's repeats, change nothing); the bytes used.
// The reader thread's step, also for tests and fuzzing.
U32 DD_KEYBOARD_u32ApplyRecords(const U8* pu8Bytes, U32 u32Count);
// Copies the 13 slots (TRUE = pressed, or pressed and released since the last call) into
// pbList, after toggling the fake key when the fake_key option is on. Keyboard task only.
void DD_KEYBOARD_vGetState(BOOLEAN* pbList);
void DD_KEYBOARD_vPhasedScan(void);
// The input key code that sets the slot (0 for a slot outside the table).
U16 DD_KEYBOARD_u16KeyCode(DKEY_ID slot);
// The Power slot as the reader left it, without the fake key step.
BOOLEAN DD_KEYBOARD_bPowerSlot(void);
