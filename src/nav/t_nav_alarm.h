// Navigation alarms and user notes. The tick's findings (off course, drift, passing or
// arriving at a waypoint, an AIS closest approach) become set and clear messages to the
// alarm task (mailbox item TALR), each raised once and cleared once; notes and errors go the
// same way with priority NAV_UI_ALARM. Every message carries its own copy of its text.
// Without a published TALR nothing is sent, but the flags still change.
//
// Threads: the update and the notes run on the navigation task's thread or a menu action's;
// the dismiss callbacks run on the alarm task's thread (flags are atomic bytes).
#pragma once
#include "info/u_alarm.h"
#include "lsvc/l_types.h"
#include "position/ais_types.h"
#include "system/datadict.h"

// A completion function the arrival step runs once the route has advanced.
typedef void (*NAV_ALARM_COMPLETE)(void);
// The arrival step (T_NAV_vOnArrival): advances the route and calls the completion function.
typedef void (*NAV_ARRIVAL_FUNCTION)(NAV_ALARM_COMPLETE pComplete);

// Called at task start; nothing to do.
void T_NAV_ALARM_vInit(void);
// Once per tick with a valid position. Level alarms: off course (7) and drift (12) are raised
// on the first tick with their condition and cleared on the first without it (no clear once
// the user dismissed them). Passing (9, preferred when both come) or arrival (10) is raised
// once per waypoint; the arrival function runs at the dismissal or on the fifth tick after
// the raise, whichever comes first, and only once. A running note count-down ends here.
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION pArrivalFunction);
// A set message by the alarm table (7, 9, 10, 12; pMessageString only for 15); other
// priorities send nothing.
void T_NAV_vSetAlarm(ALARM_PRIORITY AlarmPriority, const char* pMessageString);
// Per AIS target per tick; the caller holds RES_AIS_DATA. The alarm text "AIS Alarm for <mmsi>"
// is cut to the target's 64-byte field.
void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo* pAisInfo);

// A user error (one at a time; a new one replaces the shown one).
void T_NAV_vSetNavUIError(DB_TEXT_TABLE pMessageText);
void T_NAV_vClearNavUIError(void);
// A note: the text of the current language with its one "{...}" placeholder replaced by
// sParam (a wide waypoint name when bParamWyptName, else 8-bit text; null for none). It is
// cleared after 5 ticks (or nUINoteCountdown) unless dismissed first.
void T_NAV_vSetNavUINote(DB_TEXT_TABLE pMessageText, const char* sParam, BOOLEAN bParamWyptName);
void T_NAV_vSetNavUINoteWithTimeout(DB_TEXT_TABLE pMessageText, const char* sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName);
// A note from a text formatted already (at most 255 bytes are sent).
void T_NAV_ALARM_vSetNavUIRawNote(const char* pString);
void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char* pString, S32 nUINoteCountdown);

// Dismiss callbacks (alarm task) and the completion functions of the arrival step.
void T_NAV_vOffCourseAlarmCancelled(void);
void T_NAV_vDriftAlarmCancelled(void);
void T_NAV_vPastWaypointAlarmCancelled(void);
void T_NAV_vArrivalAlarmCancelled(void);
void T_NAV_vAisAlarmCancelled(void);
void T_NAV_vUIErrorCancelled(void);
void T_NAV_vUINoteCancelled(void);
void T_NAV_vPastWaypointAlarmCancelledComplete(void);
void T_NAV_vArrivalAlarmCancelledComplete(void);

// Open notes and the ticks left until they are cleared (0: no count-down).
S32 T_NAV_ALARM_s32NoteCount(void);
S32 T_NAV_ALARM_s32NoteCountdown(void);
