// Shallow and deep water alarms from depth readings, raised on the alarm task from the
// caller's thread; nothing in this build feeds it depths yet.
#include "sonar/s_depthalarm.h"
#include "lsvc/l_clock.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_convert.h"

const TONE_BURST g_tDepthAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST g_tDepthAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};

namespace
{
// One alarm of one source.
struct ALARM
{
    DEPTH_ALARM_STATE eState;
    U64 u64LastTriggered; // ms of the last reading at or beyond the set point
};

// [source][kind]; one word each, written without a lock by the comparisons and the cancels.
ALARM s_Alarms[2][3] = {{{DEPTH_ALARM_CLEARED, 0}, {DEPTH_ALARM_CLEARED, 0}, {DEPTH_ALARM_CLEARED, 0}},
                        {{DEPTH_ALARM_CLEARED, 0}, {DEPTH_ALARM_CLEARED, 0}, {DEPTH_ALARM_CLEARED, 0}}};

inline int nSource(DEPTH_SOURCE e)
{
    return e == DEPTH_SOURCE_LOCAL_DEPTH ? 0 : 1;
}

void vCancel(int nSrc, DEPTH_ALARM_KIND eKind)
{
    s_Alarms[nSrc][eKind].eState = DEPTH_ALARM_MANUALLY_CANCELLED;
}
void vCancelLocalShallow(void)
{
    vCancel(0, DEPTH_ALARM_PAIR_SHALLOW);
}
void vCancelRemoteShallow(void)
{
    vCancel(1, DEPTH_ALARM_PAIR_SHALLOW);
}
void vCancelLocalDeep(void)
{
    vCancel(0, DEPTH_ALARM_PAIR_DEEP);
}
void vCancelRemoteDeep(void)
{
    vCancel(1, DEPTH_ALARM_PAIR_DEEP);
}

// The cancel function of each alarm: the Part's two for the single alarm, one each for the pair.
void (*const s_apfCancel[2][3])(void) = {
    {vAlarmCancelledCallback, vCancelLocalShallow, vCancelLocalDeep},
    {vRemoteAlarmCancelledCallback, vCancelRemoteShallow, vCancelRemoteDeep}};

float fAutoClear(void)
{
    return (float)dConvertToInternal(10.0, D_DEPTH, U_FEET);
}

// The set or clear message for the source's alarm slot (priority 3 local, 4 remote).
BOOLEAN bPost(DEPTH_SOURCE eSrc, DEPTH_ALARM_STATE eState, const char* const* pText, void (*pfCancel)(void))
{
    const bool bLocal = nSource(eSrc) == 0;
    const ALARM_PRIORITY ePriority = bLocal ? DEPTH_ALARM : REMOTE_DEPTH_ALARM;
    if (eState != DEPTH_ALARM_ACTIVE) return U_ALARM_bClear(ePriority);
    ALARM_SET_MESSAGE m{};
    m.Priority = ePriority;
    m.pMessageString = (pText != nullptr ? pText
                        : bLocal         ? Depth_Alarm
                                         : Remote_Depth_Alarm)[nCurrentLanguage()];
    m.InitialToneID = TONE_USE_CUSTOM;
    m.pInitialCustomTone = &g_tDepthAlarmTone;
    m.ReminderToneID = TONE_USE_CUSTOM;
    m.pReminderCustomTone = &g_tDepthAlarmReminderTone;
    m.pFunctionAlarmCancel = pfCancel;
    return U_ALARM_bSend(&m);
}

// Moves one alarm to eTo with its message; the state changes only when the message went out.
void vChange(DEPTH_SOURCE eSrc, DEPTH_ALARM_KIND eKind, DEPTH_ALARM_STATE eTo, const char* const* pText)
{
    const int n = nSource(eSrc);
    if (bPost(eSrc, eTo, pText, s_apfCancel[n][eKind])) s_Alarms[n][eKind].eState = eTo;
}

// One alarm: bAlarming when the reading is at or beyond the set point, bFarClear when it is
// clear of it by more than the auto-clear distance. Returns TRUE when it raised the alarm (or tried to).
BOOLEAN bStep(DEPTH_SOURCE eSrc, DEPTH_ALARM_KIND eKind, bool bOff, bool bAlarming, bool bFarClear,
              const char* const* pText)
{
    ALARM& a = s_Alarms[nSource(eSrc)][eKind];
    if (bOff)
    {
        if (a.eState == DEPTH_ALARM_ACTIVE) vChange(eSrc, eKind, DEPTH_ALARM_CLEARED, nullptr);
        return FALSE;
    }
    const U64 now = L_CLOCK_qwGetTimeInMillis();
    if (bAlarming)
    {
        a.u64LastTriggered = now;
        if (a.eState != DEPTH_ALARM_CLEARED) return FALSE;
        vChange(eSrc, eKind, DEPTH_ALARM_ACTIVE, pText);
        return TRUE;
    }
    if (a.eState == DEPTH_ALARM_MANUALLY_CANCELLED)
    {
        a.eState = DEPTH_ALARM_CLEARED; // armed again, silently
        return FALSE;
    }
    if ((bFarClear || now - a.u64LastTriggered > S_DEPTHALARM_HOLD_MS) && a.eState == DEPTH_ALARM_ACTIVE)
        vChange(eSrc, eKind, DEPTH_ALARM_CLEARED, nullptr);
    return FALSE;
}
} // namespace

void S_DEPTHALARM_vInitDepthAlarms(void) {}

BOOLEAN vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_STATE AlarmState,
                               const char* const* pAlarmMsg)
{
    return bPost(eDepthSource, AlarmState, pAlarmMsg, s_apfCancel[nSource(eDepthSource)][DEPTH_ALARM_SINGLE]);
}

void vAlarmCancelledCallback(void)
{
    vCancel(0, DEPTH_ALARM_SINGLE);
}
void vRemoteAlarmCancelledCallback(void)
{
    vCancel(1, DEPTH_ALARM_SINGLE);
}

void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                       float fAlarmSetPoint)
{
    const float P = fAlarmSetPoint;
    (void)bStep(eDepthSource, DEPTH_ALARM_SINGLE, P == 0.0f, fCurrentDepth <= P,
                fCurrentDepth > P + fAutoClear(), nullptr);
}

void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                        float fShallowAlarmSetPoint, float fDeepAlarmSetPoint)
{
    const float S = fShallowAlarmSetPoint, D = fDeepAlarmSetPoint, clear = fAutoClear();
    if (bStep(eDepthSource, DEPTH_ALARM_PAIR_SHALLOW, S == 0.0f, fCurrentDepth <= S,
              fCurrentDepth > S + clear, ShallowWater2))
        return;
    (void)bStep(eDepthSource, DEPTH_ALARM_PAIR_DEEP, D == 0.0f, fCurrentDepth >= D, fCurrentDepth < D - clear,
                Deep_Water);
}

DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_KIND eKind)
{
    return s_Alarms[nSource(eDepthSource)][eKind].eState;
}
