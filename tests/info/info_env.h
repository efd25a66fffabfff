// The information task in a program of its own, with the text engine for the drawing; the
// menu task is stood in for by its mailbox (support/menu_capture.h).
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include <vector>

// Returns once the info task has handled the semaphores signalled and the messages sent to it
// before the call.
void InfoEnv_Sync(void);
// Sends a command without contents to the info task and waits until it is handled.
void InfoEnv_Command(CMD_ID cmd);
// Sets the system running for the info task (once per program).
void InfoEnv_RunSystemOnce(void);
// A zeroed 800 x 480 page for drawing tests (the same one every time).
BITMAP* InfoEnv_Page(void);
// Pixel (x, y) of the page, logical coordinates.
COLOR InfoEnv_At(const BITMAP* b, int x, int y);
// Writes the page as NAME.png under the test output.
void InfoEnv_Save(const BITMAP* b, const char* name);
// Writes a store item with its kind and no time-out (priority 2).
void InfoEnv_U32(FOURCHARID id, U32 v, DATA_TYPE t);
void InfoEnv_Float(FOURCHARID id, F32 v, DATA_TYPE t);
// Every slot setting (SIS1..5, SC50..54) to 0 and the items the drawing reads cleared.
void InfoEnv_ClearSlots(void);
