// The alarm task in a program of its own. Its neighbours are stood in for by their mailboxes:
// the tone task (TTON), the view task (TVUE), the keyboard task (TKBD) and the menu task
// (TMNU) take what it sends, and the tests read it back from there.
#pragma once
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "tasks/t_tone.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <vector>

// What the alarm task sent to the stand-ins since the last Take.
struct AlarmOutput
{
    std::vector<TONE_SEQUENCE> tones;              // standard tone per MSG_PLAY_TONE
    std::vector<std::pair<LAYER_ID, bool>> layers; // layer, registered (else removed)
    std::vector<std::pair<U32, bool>> keys;        // key bits, registered (else released)
};
AlarmOutput AlarmEnv_Take(void);
// Returns once the alarm task has handled every message sent to it before the call.
void AlarmEnv_Sync(void);
// Sends a key event to the alarm task and waits until it is handled.
void AlarmEnv_Key(U32 key, CURSOR_POSITION cursor = (CURSOR_POSITION)0);
// Raises an alarm (command 60 or 61) from a filled message and waits until it is handled.
void AlarmEnv_Raise(const ALARM_SET_MESSAGE& m, CMD_ID cmd = CMD_ID_SET_ALARM);
void AlarmEnv_Clear(ALARM_PRIORITY p);
// Clears every alarm (SEMA_CLEAR_ALARMS) and empties the stand-ins.
void AlarmEnv_Reset(void);
// The key clicks signalled since the last call: 'g' good, 'b' bad, 0 none.
char AlarmEnv_Click(void);
