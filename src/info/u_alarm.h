// The two messages by which tasks raise and clear alarms in the alarm task (mailbox TALR).
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "system/t_tone.h"

// The alarm's identity (values used so far).
enum ALARM_PRIORITY
{
    DEPTH_ALARM = 3,
    REMOTE_DEPTH_ALARM = 4,
    LOW_BATTERY_ALARM = 5,
    NAV_OFF_COURSE_ALARM = 7,
    NAV_PAST_WAYPOINT_ALARM = 9,
    NAV_ARRIVAL_ALARM = 10,
    NAV_DRIFT_ALARM = 12,
    NAV_UI_ALARM = 13, // notes and errors of the navigation core
    AIS_CPA_ALARM = 15,
    AUX_WATER_TEMPERATURE_ALARM = 24,
    WATER_TEMPERATURE_ALARM = 25,
    VOLTAGE_HIGH_WARNING = 33
};

// Cmd CMD_ID_SET_ALARM, priority 3; allocated by the sender, disposed of by the alarm task.
struct ALARM_SET_MESSAGE
{
    GENERIC_MESSAGE Header;
    ALARM_PRIORITY Priority;
    BOOLEAN bExtended;
    const void* pLeftIcon;
    const void* pRightIcon;
    const char* pMessageString; // text of the current language
    const char* pLeftChoice;
    const char* pRightChoice;
    void (*pFunctionCbLeftKeyAction)(void);
    void (*pFunctionCbRightKeyAction)(void);
    TONE_SEQUENCE InitialToneID;
    const TONE_BURST* pInitialCustomTone;
    TONE_SEQUENCE ReminderToneID;
    const TONE_BURST* pReminderCustomTone;
    void (*pFunctionAlarmCancel)(void);
};

// Cmd CMD_ID_CLEAR_ALARM: the alarm of that priority goes if it is active.
struct ALARM_CLEAR_MESSAGE
{
    GENERIC_MESSAGE Header;
    ALARM_PRIORITY Priority;
};

// Sends a set message (fields not given are zero) or a clear message to the mailbox
// published as TALR; FALSE when it is not published.
BOOLEAN U_ALARM_bSet(ALARM_PRIORITY ePriority, const char* pMessageString, TONE_SEQUENCE eInitialTone);
BOOLEAN U_ALARM_bClear(ALARM_PRIORITY ePriority);
// Sends a copy of a filled set message (its command is set here); FALSE as above.
BOOLEAN U_ALARM_bSend(const ALARM_SET_MESSAGE* pTemplate);
// The same, the message carrying its own copy of pText (a UI string of the current language,
// at most u32MaxBytes bytes, ended by two 0 bytes so that a wide text ends too) as pMessageString: the text
// stays valid until the alarm task disposes of the message, whatever the sender does with its buffer.
BOOLEAN U_ALARM_bSendText(const ALARM_SET_MESSAGE* pTemplate, const char* pText, U32 u32MaxBytes);
