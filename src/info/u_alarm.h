// The alarm task's vocabulary: the alarm identities (rank and list slot at once), the two
// messages by which tasks raise and clear alarms in the alarm task (mailbox TALR), and the
// senders every task uses. Any thread; a sender never waits for the alarm task.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "tasks/t_tone.h"

// The alarm's identity: its rank and its slot in the alarm list; a smaller value is more
// important. NO_ALARM stands for no alarm wherever a priority is held or passed.
enum ALARM_PRIORITY : S32
{
    NO_ALARM = -1,
    MOST_SERIOUS_ALARM = 0,
    HARDWARE_FAULT_ALARM = 1,
    SOFTWARE_FAULT_ALARM = 2,
    DEPTH_ALARM = 3,
    REMOTE_DEPTH_ALARM = 4,
    LOW_BATTERY_ALARM = 5,
    DOWNRIGGER_DEPTH_ALARM = 6,
    NAV_OFF_COURSE_ALARM = 7,
    NAV_IP_OFFCOURSE_ALARM = 8,
    NAV_PAST_WAYPOINT_ALARM = 9,
    NAV_ARRIVAL_ALARM = 10,
    NAV_IP_ARRIVAL_ALARM = 11,
    NAV_DRIFT_ALARM = 12,
    NAV_UI_ALARM = 13, // notes and errors of the navigation core and the waypoint manager
    GATEWAY_UI_ALARM = 14,
    AIS_CPA_ALARM = 15,
    BAROMETER_FAILURE_ALARM = 16,
    ATMOSPHERIC_PRESSURE_RISING_ALARM = 17,
    ATMOSPHERIC_PRESSURE_FALLING_ALARM = 18,
    WEATHER_LINK_ALARM_HARDWARE_FAILURE = 19,
    WEATHER_LINK_ALARM_CHECK_ANTENNA = 20,
    WEATHER_LINK_ALARM_NVN_CLEAR_SUCCESS = 21,
    WEATHER_LINK_ALARM_NVN_CLEAR_FAILURE = 22,
    BAROMETER_BATTERY_LOW_ALARM = 23,
    AUX_WATER_TEMPERATURE_ALARM = 24,
    WATER_TEMPERATURE_ALARM = 25,
    REMOTE_AUX_WATER_TEMPERATURE_ALARM = 26,
    REMOTE_WATER_TEMPERATURE_ALARM = 27,
    HEADING_LOST_ALARM = 28,
    WATER_TEMP_LOST = 29,
    ACCESSORY_LOST_ALARM = 30,
    TIMER_ALARM = 31,
    VOLTAGE_LOW_WARNING = 32,
    VOLTAGE_HIGH_WARNING = 33,
    LEAST_IMPORTANT_ALARM = 34,
    NUMBER_OF_SUPPORTED_ALARMS = 35 // the list size, not an alarm
};

// Cmd CMD_ID_SET_ALARM (plain: any key acknowledges it) or CMD_ID_SET_EXT_ALARM (two choices,
// answered with the cursor pushed west or east); message priority 3, allocated by the sender,
// owned by the alarm task from then on. Everything it points to (text, captions, bursts,
// functions) stays valid while the alarm is in the list: language tables, constant bursts,
// the message's own copy (U_ALARM_bSendText).
struct ALARM_SET_MESSAGE
{
    GENERIC_MESSAGE Header;
    ALARM_PRIORITY Priority;                 // the alarm's slot, 0 to 34
    BOOLEAN bExtended;                       // set by the alarm task on receipt
    const void* pLeftIcon;                   // carried, never drawn
    const void* pRightIcon;                  // carried, never drawn
    const char* pMessageString;              // text of the current language; NULL draws nothing
    const char* pLeftChoice;                 // caption of the left choice (extended alarms)
    const char* pRightChoice;                // caption of the right choice (extended alarms)
    void (*pFunctionCbLeftKeyAction)(void);  // run on west (extended alarms)
    void (*pFunctionCbRightKeyAction)(void); // run on east (extended alarms)
    TONE_SEQUENCE InitialToneID;             // played once at the first showing; 0 with no burst: none
    const TONE_BURST* pInitialCustomTone;
    TONE_SEQUENCE ReminderToneID; // repeated while shown; 0 with no burst: none
    const TONE_BURST* pReminderCustomTone;
    // Run on the alarm task when the user acknowledges a plain alarm, when a newer message
    // takes the slot, and when the alarm is refused in the in-line test state.
    void (*pFunctionAlarmCancel)(void);
};

// Cmd CMD_ID_CLEAR_ALARM: the alarm in that slot goes (no cancel hook); NO_ALARM changes nothing.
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
