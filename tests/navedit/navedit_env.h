// The navigation edit dialogs in a test program: the store with the navigation tables (the
// navigation task's start, on its own thread), the text engine, and the keyboard, view and
// alarm mailboxes published without their tasks, so that what the dialogs send there is read
// here. Keys go to T_NAV_EDIT_bHandleKeys on the navigation task's thread, as its key handler
// hands them on; drawing goes to a page of 800 x 480.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/message.h"
#include "navedit/t_nav_edit.h"
#include "navedit/t_nav_targetlist.h"
#include "system/datadict.h"
#include "ui/u_keyboard.h"
#include <functional>
#include <string>
#include <vector>

// A fresh run: every dialog closed, the navigation data deleted, SNWS, SLNG and the mailboxes
// emptied, no click pending, language 0.
void NavEdit_vFresh(void);
void NavEdit_vOnNav(const std::function<void()>& fn);

// One key event through the dialogs (count 1: the first event of a press).
BOOLEAN NavEdit_bKey(U32 u32Key, CURSOR_POSITION eCursor = (CURSOR_POSITION)0, U32 u32Count = 1);
BOOLEAN NavEdit_bCursor(CURSOR_POSITION eCursor, U32 u32Count = 1);
// TRUE once for a semaphore signalled since the last look (the key clicks).
bool NavEdit_bSignalled(SEMA s);
// The click a step gave: 'g' good, 'b' bad, '-' none, '2' both.
char NavEdit_cClick(void);

// Messages the dialogs sent, taken from the mailbox: how many of the command.
int NavEdit_nTake(MBOX box, CMD_ID cmd);
// Texts of the alarms (navigation notes and errors) sent since the last look.
std::vector<std::string> NavEdit_vAlarms(void);

// The page, zeroed.
BITMAP* NavEdit_pPage(void);
COLOR NavEdit_At(const BITMAP* b, int x, int y);
// Draws the open dialog on a zeroed page and writes it as NAME.png under the test output.
BITMAP* NavEdit_pDraw(const char* name);
void NavEdit_vSave(const BITMAP* b, const char* name);

// A waypoint of the kind at the degrees; its slot.
U16 NavEdit_u16Waypoint(const char* name, double lat, double lon, U8 kind = 1, U8 icon = 0,
                        U32 u32DateTime = 1700000000);
void NavEdit_vU32(const char* id, U32 v);
void NavEdit_vS32(const char* id, S32 v);
void NavEdit_vF32(const char* id, F32 v);
void NavEdit_vBool(const char* id, BOOLEAN v);
// The language (SLNG) and its text form.
void NavEdit_vLanguage(U32 nLang);
// A text of the current language's form as 8-bit (wide texts narrowed).
std::string NavEdit_sNarrow(const char* s);
// A file under the test's host root, folders made on the way.
void NavEdit_vRootFile(const std::string& rel, const std::string& text);
