// What the alarm task's list and its countdown timer share: the timer's side of the task.
#pragma once
#include "ui/u_keyboard.h"

// The preset duration from STAW (alarm task start).
void T_ALARM_vLoadTimer(void);
// TRUE while the set-up dialog is open, or while the ended countdown awaits its answer.
bool T_ALARM_bTimerDialogOpen(void);
bool T_ALARM_bTimerAwaitsConfirmation(void);
// A key for the set-up dialog or the confirmation (alarm task); gives its own click.
void T_ALARM_vTimerKey(const MSG_KEY_CHANGE* pKey);
// Factory reset: STAW 0, the timer cleared without a click and every value 0.
void T_ALARM_vResetTimer(void);
