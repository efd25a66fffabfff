// Helpers for tests that run the view and keyboard tasks in the test process.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "ui/u_keyboard.h"
#include <vector>

// Binds the display, view and keyboard mailboxes (and the message box's when asked) to their
// semaphores, starts the text engine in English, sets normal running and starts the keyboard,
// display and view tasks in that order, each once the one before is up. Fails the test when
// one does not come up.
void UiEnv_vStartScreenTasks(bool bMessageBoxMailbox);
// Returns once the keyboard task has handled every request sent to it before the call.
void UiEnv_vSyncKeyboard(void);
// Returns once the view task has handled every message sent to it before the call.
void UiEnv_vSyncView(void);
// Sends CMD_ID_RUN_SYSTEM to the view task once per test program and waits until it is handled.
void UiEnv_vRunSystemOnce(void);
// Colour of the plain view below.
constexpr COLOR UI_ENV_PLAIN_VIEW = 0x001F;
// Registers a view (CHART_VIEW_PRIORITY) that fills its window with UI_ENV_PLAIN_VIEW, makes it
// current and waits until it is shown. Fails the test when it does not come up.
void UiEnv_vShowPlainView(void);
// Takes every message of the mailbox; the key events among them, in order.
std::vector<MSG_KEY_CHANGE> UiEnv_vTakeKeys(MBOX box);
// Waits (about 10 s at most) for n key events in the mailbox; all taken so far.
std::vector<MSG_KEY_CHANGE> UiEnv_vWaitKeys(MBOX box, size_t n);
// The page on display of this process's host root, top row first.
std::vector<COLOR> UiEnv_vShownPage(void);
// Pixel (x, y) of a shown page in logical coordinates (y up).
COLOR UiEnv_colAt(const std::vector<COLOR>& page, int x, int y);
