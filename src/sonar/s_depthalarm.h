// Depth alarms: each new depth reading against the user's alarm depths, raised and cleared on
// the alarm task. The single shallow-water alarm and the pair of a shallow-water and a
// deep-water alarm keep a state and a time stamp per alarm and per depth source (the unit's own
// and a remote depth). Depths and set points are in the store's internal depth unit; a set
// point of 0 turns its alarm off. Comparisons run on the thread that owns the reading; the
// cancel functions on the alarm task's thread.
#pragma once
#include "info/u_alarm.h"
#include "lsvc/l_types.h"

enum DEPTH_SOURCE
{
    DEPTH_SOURCE_LOCAL_DEPTH = 0,
    DEPTH_SOURCE_REMOTE_DEPTH = 1 // any non-zero value counts as remote
};

enum DEPTH_ALARM_STATE
{
    DEPTH_ALARM_ACTIVE = 0,             // raised and shown
    DEPTH_ALARM_MANUALLY_CANCELLED = 1, // dismissed while the depth still alarmed
    DEPTH_ALARM_CLEARED = 2             // armed, nothing shown
};

// Hold time after the last alarming reading before a reading on the safe side clears.
constexpr U32 S_DEPTHALARM_HOLD_MS = 5000;

extern const TONE_BURST g_tDepthAlarmTone;
extern const TONE_BURST g_tDepthAlarmReminderTone;

void S_DEPTHALARM_vInitDepthAlarms(void); // nothing to do: the states start cleared

// One reading against the shallow-water alarm: at or shallower than the set point raises it
// ("Depth Alarm", or "Remote Depth Alarm" for the remote source); deeper by more than 10 ft, or
// more than 5 s after the last alarming reading, clears it. A dismissed alarm stays silent
// until a reading on the safe side arms it again. Without the alarm task's mailbox nothing is
// sent and the state stays, so the next reading sends it.
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                       float fAlarmSetPoint);

// One reading against the shallow-water ("Shallow Water2") and deep-water ("Deep Water")
// alarms, each with its own state; a reading that raises the shallow alarm is not applied to
// the deep one.
void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                        float fShallowAlarmSetPoint,
                                                        float fDeepAlarmSetPoint);

// The set (with the given 27-language text, or the default of the source) or clear message for
// the source's alarm slot; FALSE when it could not be sent.
BOOLEAN vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_STATE AlarmState,
                               const char* const* pAlarmMsg);

// Called by the alarm task when the user dismisses the single alarm (or a newer alarm takes
// its slot): the source's state becomes DEPTH_ALARM_MANUALLY_CANCELLED.
void vAlarmCancelledCallback(void);
void vRemoteAlarmCancelledCallback(void);

// The state of an alarm, for the views and the tests.
enum DEPTH_ALARM_KIND
{
    DEPTH_ALARM_SINGLE = 0,
    DEPTH_ALARM_PAIR_SHALLOW = 1,
    DEPTH_ALARM_PAIR_DEEP = 2
};
DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_KIND eKind);
