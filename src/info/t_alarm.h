// Alarm task: the one alarm on screen at a time, chosen by priority from the alarms other
// tasks raise (u_alarm.h), with its tones and reminders, its acknowledgement by key, and the
// countdown timer of the "Alarms" menu tab. The task's own thread (mailbox TALR) keeps the
// list; drawing runs on the view task, the menu actions on the menu task and the countdown
// check on the info task, each under the lock of what it touches.
#pragma once
#include "zuriderev/g_types.h"
#include "ui/u_view.h"

// Thread body of ALARMTASK (mailbox M_ALARM, published as TALR); never returns.
void T_ALARM_vMain(void);
// Draw function of ALARM_LAYER: the shown alarm's banner, or its two-choice dialog.
void vDrawCurrentAlarm(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// Countdown timer. Menu actions (menu task): "Timer Setup" opens the set-up dialog; "Start
// Timer" starts the set duration (a duration of 0 is refused with the bad click) and the entry
// becomes "Stop Timer", which stops it.
void T_ALARM_vInitTimer(void);
void T_ALARM_vStartTimer(void);
void T_ALARM_vClearTimer(void);
// Once a second (info task): counts ITAW down and raises TIMER_ALARM at the end; an
// unanswered end is cleared on the 31st call after it.
void T_ALARM_vCheckTimer(void);
// Draw functions of ALARM_TIMER_LAYER (the set-up dialog) and ALARM_TIMER_WARNING_LAYER (the
// "Timer Alarm" confirmation).
void T_ALARM_vDrawTimer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_ALARM_vDrawTimerWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
