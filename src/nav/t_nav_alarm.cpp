// Navigation alarms and user notes, sent to the alarm task on the caller's thread: the
// navigation task's tick, the chart tasks, menu actions and the edit dialogs.
#include "nav/t_nav_alarm.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "position/ais_nmea.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
// Limit for a sent text and for filling the note buffer. That buffer is two bytes larger and
// starts zeroed, so a byte-by-byte fill that stops here still ends with a terminator.
constexpr U32 NOTE_BYTES = 255;
constexpr U32 ARRIVAL_TICKS = 5;
constexpr S32 NOTE_TICKS = 5;

const TONE_BURST s_OffCourseBurst = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 150, 50}, {{3600.0f, 2600.0f, 1600.0f}, 400, 150}}, 0};
const TONE_BURST s_OffCourseReminderBurst = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 400, 150}, {{3600.0f, 2600.0f, 1600.0f}, 400, 1500}}, 0};

// Active stays true while the condition lasts, even after a dismissal, so a dismissed alarm is not
// raised again. Cleared only records that dismissal until the condition ends.
std::atomic<bool> s_bOffCourseAlarmActive{false}, s_bOffCourseAlarmCleared{false};
std::atomic<bool> s_bDriftAlarmActive{false}, s_bDriftAlarmCleared{false};
std::atomic<bool> s_bPastWaypointAlarmActive{false}, s_bArrivalAlarmActive{false};
// Latch that the dismissal on the alarm task's thread and the timeout in the update compete for;
// the one that sets it first runs the arrival function.
std::atomic<bool> s_bArrivalFunctionCalled{false};
std::atomic<NAV_ARRIVAL_FUNCTION> s_pArrivalFunction{nullptr};
std::atomic<U32> s_nArrivalExpires{0};
// Counts finished calls of T_NAV_vUpdateAlarms, not clock time, so the arrival timeout stands
// still while no updates come.
std::atomic<U32> s_nTick{0};
std::atomic<bool> s_bUIErrorActive{false};
// Notes share one count and one count-down: a new note restarts the count-down for those still
// open, and a single clear ends them together.
std::atomic<S32> s_nUINoteCount{0};
std::atomic<S32> s_nUINoteCountdown{0};

BOOLEAN prvAlarmTaskPublished(void)
{
    return U_TASKMBOX_mboxFetch(FCID("TALR")) != 0;
}

const char* prvText(DB_TEXT_TABLE t)
{
    return t ? t[nCurrentLanguage()] : "";
}

// The arrival function runs once per raised passing or arrival alarm.
void prvCallArrivalFunction(void)
{
    if (s_bArrivalFunctionCalled.exchange(true)) return;
    // The pointer is copied once, so the null test and the call use the same function even if an
    // update stores another in between.
    NAV_ARRIVAL_FUNCTION fn = s_pArrivalFunction.load();
    if (!fn) return;
    if (s_bPastWaypointAlarmActive)
        fn(T_NAV_vPastWaypointAlarmCancelledComplete);
    else
        fn(T_NAV_vArrivalAlarmCancelledComplete);
}

// Declared ahead because prvLevelAlarm needs the send result, which the public T_NAV_vSetAlarm
// drops.
BOOLEAN prvSetAlarm(ALARM_PRIORITY AlarmPriority, const char* pMessageString);

// Raises or ends a level alarm (off course, drift).
void prvLevelAlarm(BOOLEAN bReported, std::atomic<bool>& active, std::atomic<bool>& cleared,
                   ALARM_PRIORITY ePriority)
{
    // Raised only once the alarm task took it: a raise it never heard is tried again at the
    // next fix rather than leaving the alarm silent while the condition lasts.
    if (bReported && !active)
    {
        if (prvSetAlarm(ePriority, nullptr)) active = true;
    }
    else if (!bReported && active)
    {
        active = false;
        // The exchange also resets the dismissal mark for the next raise. If it was set, the user
        // has already ended the alarm and no clear is sent.
        if (cleared.exchange(false)) return;
        (void)U_ALARM_bClear(ePriority);
    }
}

void prvSendNote(const char* pText, S32 nCountdown, S32 nCountRaise)
{
    ALARM_SET_MESSAGE m{};
    m.Priority = NAV_UI_ALARM;
    m.InitialToneID = TONE_USE_CUSTOM;
    m.ReminderToneID = TONE_USE_CUSTOM;
    m.pFunctionAlarmCancel = T_NAV_vUINoteCancelled;
    (void)U_ALARM_bSendText(&m, pText, NOTE_BYTES);
    // Overwrites a running count-down instead of adding to it: a note sent with 2 ticks left and a
    // count-down of 5 gives all open notes 5 ticks.
    s_nUINoteCountdown = nCountdown;
    s_nUINoteCount += nCountRaise;
}
} // namespace

void T_NAV_ALARM_vInit(void) {}

void T_NAV_vSetAlarm(ALARM_PRIORITY AlarmPriority, const char* pMessageString)
{
    (void)prvSetAlarm(AlarmPriority, pMessageString);
}

namespace
{
BOOLEAN prvSetAlarm(ALARM_PRIORITY AlarmPriority, const char* pMessageString)
{
    ALARM_SET_MESSAGE m{};
    m.Priority = AlarmPriority;
    // Defaults for the waypoint and AIS alarms; the off-course and drift case replaces the initial
    // tone and supplies its own bursts.
    m.InitialToneID = TONE_GENERAL_ALERT;
    m.ReminderToneID = TONE_USE_CUSTOM;
    const char* text = nullptr;
    switch (AlarmPriority)
    {
    case NAV_OFF_COURSE_ALARM:
    case NAV_DRIFT_ALARM:
        text = prvText(AlarmPriority == NAV_OFF_COURSE_ALARM ? NAV_Off_Course_Alarm : NAV_Drift_Alarm);
        m.InitialToneID = TONE_USE_CUSTOM;
        m.pInitialCustomTone = &s_OffCourseBurst;
        m.pReminderCustomTone = &s_OffCourseReminderBurst;
        m.pFunctionAlarmCancel = AlarmPriority == NAV_OFF_COURSE_ALARM ? T_NAV_vOffCourseAlarmCancelled
                                                                       : T_NAV_vDriftAlarmCancelled;
        break;
    case NAV_PAST_WAYPOINT_ALARM:
        text = prvText(NAV_Past_Waypoint);
        m.pFunctionAlarmCancel = T_NAV_vPastWaypointAlarmCancelled;
        break;
    case NAV_ARRIVAL_ALARM:
        text = prvText(NAV_Arrival_Alarm);
        m.pFunctionAlarmCancel = T_NAV_vArrivalAlarmCancelled;
        break;
    case AIS_CPA_ALARM:
        text = pMessageString;
        m.pFunctionAlarmCancel = T_NAV_vAisAlarmCancelled;
        break;
    default:
        // NAV_UI_ALARM ends here too, since notes and errors build their own messages.
        return FALSE;
    }
    return U_ALARM_bSendText(&m, text, NOTE_BYTES);
}
} // namespace

void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION pArrivalFunction)
{
    s_pArrivalFunction = pArrivalFunction;
    prvLevelAlarm(bOffCourse, s_bOffCourseAlarmActive, s_bOffCourseAlarmCleared, NAV_OFF_COURSE_ALARM);
    prvLevelAlarm(bDrift, s_bDriftAlarmActive, s_bDriftAlarmCleared, NAV_DRIFT_ALARM);

    // One gate serves both alarms: while either flag is set neither is raised, so at most one is
    // active. The completion functions open the gate again.
    if ((bPastWaypoint || bArrival) && !s_bPastWaypointAlarmActive && !s_bArrivalAlarmActive)
    {
        if (bPastWaypoint)
            s_bPastWaypointAlarmActive = true;
        else
            s_bArrivalAlarmActive = true;
        // Reset before the message goes out, because a dismissal can arrive on the alarm task's
        // thread right after it and must find the latch open.
        s_bArrivalFunctionCalled = false;
        // Raised while s_nTick is 10, the alarm expires at 15. The counter grows at the end of
        // each update, so the fifth update after this one acts on it.
        s_nArrivalExpires = s_nTick + ARRIVAL_TICKS;
        T_NAV_vSetAlarm(bPastWaypoint ? NAV_PAST_WAYPOINT_ALARM : NAV_ARRIVAL_ALARM, nullptr);
    }
    // A dismissal has set the latch already, so the timeout then does nothing. The clear must come
    // before the arrival function, which may reset the flag that selects the priority.
    if ((s_bPastWaypointAlarmActive || s_bArrivalAlarmActive) && s_nTick >= s_nArrivalExpires &&
        !s_bArrivalFunctionCalled)
    {
        (void)U_ALARM_bClear(s_bPastWaypointAlarmActive ? NAV_PAST_WAYPOINT_ALARM : NAV_ARRIVAL_ALARM);
        prvCallArrivalFunction();
    }
    ++s_nTick;

    // Zero means that no count-down runs. A value of 5 is decremented by five updates, and the
    // fifth sends the clear and forgets the open notes.
    if (s_nUINoteCountdown != 0 && --s_nUINoteCountdown == 0)
    {
        (void)U_ALARM_bClear(NAV_UI_ALARM);
        s_nUINoteCount = 0;
    }
}

void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo* pAisInfo)
{
    if (!pAisInfo) return;
    char* s = pAisInfo->sAlarmString;
    const U32 size = sizeof pAisInfo->sAlarmString;
    if (bAisAlarm && !pAisInfo->bAisAlarmActive)
    {
        char mmsi[24];
        // A nine-digit number gives 12 characters and the terminator, well within the buffer.
        snprintf(mmsi, sizeof mmsi, " <%lu>", (unsigned long)pAisInfo->aisInfo.MMSI);
        std::memset(s, 0, size);
        // Both copies stop two bytes short, so a cut wide text still ends with 0x0000.
        U_WSTRING_vw_strncpy(s, prvText(NAV_AIS_Alarm_for), size - 2, FALSE);
        // The length counts against the field's byte size: with 30 of 64 bytes used, 32 remain for
        // the number and 2 for the wide terminator.
        const U32 used = U_WSTRING_u32w_strlen(s, FALSE);
        if (used + 2 < size) U_WSTRING_vAscii2UnicodeCat(s, mmsi, size - 2 - used);
        s[size - 2] = s[size - 1] = 0;
        pAisInfo->bAisAlarmActive = TRUE;
        T_NAV_vSetAlarm(AIS_CPA_ALARM, s);
    }
    else if (!bAisAlarm && pAisInfo->bAisAlarmActive)
    {
        pAisInfo->bAisAlarmActive = FALSE;
        // A dismissed target uses up its mark instead of sending a clear, so its next alarm starts
        // with the mark unset.
        if (pAisInfo->bAisAlarmCleared)
            pAisInfo->bAisAlarmCleared = FALSE;
        else
            (void)U_ALARM_bClear(AIS_CPA_ALARM);
    }
}

void T_NAV_vSetNavUIError(DB_TEXT_TABLE pMessageText)
{
    // An error still shown is cleared first, so the new one takes its place.
    if (s_bUIErrorActive.exchange(false)) (void)U_ALARM_bClear(NAV_UI_ALARM);
    ALARM_SET_MESSAGE m{};
    m.Priority = NAV_UI_ALARM;
    m.InitialToneID = TONE_USE_CUSTOM;
    m.ReminderToneID = TONE_USE_CUSTOM;
    m.pFunctionAlarmCancel = T_NAV_vUIErrorCancelled;
    (void)U_ALARM_bSendText(&m, prvText(pMessageText), NOTE_BYTES);
    s_bUIErrorActive = true;
}

void T_NAV_vClearNavUIError(void)
{
    (void)U_ALARM_bClear(NAV_UI_ALARM);
    s_bUIErrorActive = false;
}

void T_NAV_vSetNavUINote(DB_TEXT_TABLE pMessageText, const char* sParam, BOOLEAN bParamWyptName)
{
    T_NAV_vSetNavUINoteWithTimeout(pMessageText, sParam, NOTE_TICKS, bParamWyptName);
}

void T_NAV_vSetNavUINoteWithTimeout(DB_TEXT_TABLE pMessageText, const char* sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName)
{
    char out[NOTE_BYTES + 2] = {};
    const char* text = prvText(pMessageText);
    const int lang = nCurrentLanguage();
    char narrowParam[24] = {};
    // Only these languages, with the wide font in use, go through the wide-string helpers; all
    // others are assembled byte by byte below.
    if (lang >= 22 && lang <= 26 && U_WSTRING_bIsUnicodeLanguage())
    {
        if (!sParam)
            U_WSTRING_vw_strncpy(out, text, NOTE_BYTES, FALSE);
        else
        {
            char* args[1] = {const_cast<char*>(sParam)};
            if (bParamWyptName)
                U_WSTRING_vReplaceCrossHatchWithWString(text, out, NOTE_BYTES, args, 1, FALSE, TRUE);
            else
                U_WSTRING_vReplaceCrossHatchWithNString(text, out, NOTE_BYTES, args, 1, FALSE, TRUE);
        }
    }
    else
    {
        if (sParam && bParamWyptName)
        {
            // A wide waypoint name must become 8-bit text before the byte loop copies it; in wide
            // form its zero bytes would end the copy early.
            U_WSTRING_vUnicode2Ascii(narrowParam, sParam, 21, FALSE);
            sParam = narrowParam;
        }
        // One "{...}" placeholder at most takes the parameter.
        U32 n = 0;
        // "Go to {0} now" with "WP7" becomes "Go to WP7 now". A null parameter just removes the
        // placeholder, and each loop stops at the byte limit.
        const char* p = text;
        while (*p && *p != '{' && n < NOTE_BYTES)
            out[n++] = *p++;
        if (*p == '{')
        {
            for (const char* q = sParam ? sParam : ""; *q && n < NOTE_BYTES; ++q)
                out[n++] = *q;
            // Without a closing brace the rest of the text is dropped.
            const char* close = std::strchr(p, '}');
            p = close ? close + 1 : p + std::strlen(p);
            while (*p && n < NOTE_BYTES)
                out[n++] = *p++;
        }
    }
    // The note is still counted and its count-down started, so the update later resets both as for
    // a sent note.
    if (!prvAlarmTaskPublished())
    {
        s_nUINoteCountdown = nUINoteCountdown;
        ++s_nUINoteCount;
        return;
    }
    prvSendNote(out, nUINoteCountdown, 1);
}

void T_NAV_ALARM_vSetNavUIRawNote(const char* pString)
{
    T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(pString, NOTE_TICKS);
}

void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char* pString, S32 nUINoteCountdown)
{
    if (!prvAlarmTaskPublished()) return;
    prvSendNote(pString, nUINoteCountdown, 1);
}

void T_NAV_vOffCourseAlarmCancelled(void)
{
    // A dismissal that arrives after the condition ended is ignored; its mark would otherwise
    // suppress the clear of the next alarm.
    if (s_bOffCourseAlarmActive) s_bOffCourseAlarmCleared = true;
}

void T_NAV_vDriftAlarmCancelled(void)
{
    if (s_bDriftAlarmActive) s_bDriftAlarmCleared = true;
}

void T_NAV_vPastWaypointAlarmCancelled(void)
{
    prvCallArrivalFunction();
}

void T_NAV_vArrivalAlarmCancelled(void)
{
    prvCallArrivalFunction();
}

void T_NAV_vAisAlarmCancelled(void)
{
    // This runs on the alarm task's thread, while T_NAV_vUpdateAisAlarm changes the same target
    // flags under this lock.
    L_MUTEX_Guard lock(RES_AIS_DATA);
    ais_DeviceInfo* p = nullptr;
    // The callback does not say which target was dismissed, so every target with an active alarm
    // is marked.
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i)
        if (p->bAisAlarmActive) p->bAisAlarmCleared = TRUE;
}

void T_NAV_vUIErrorCancelled(void)
{
    s_bUIErrorActive = false;
}

void T_NAV_vUINoteCancelled(void)
{
    // fetch_sub returns the count before the subtraction, so 1 means the last open note. Stopping
    // the count-down then keeps the update from clearing a note already gone.
    if (s_nUINoteCount.fetch_sub(1) == 1) s_nUINoteCountdown = 0;
}

void T_NAV_vPastWaypointAlarmCancelledComplete(void)
{
    s_bPastWaypointAlarmActive = false;
}

void T_NAV_vArrivalAlarmCancelledComplete(void)
{
    s_bArrivalAlarmActive = false;
}

S32 T_NAV_ALARM_s32NoteCount(void)
{
    return s_nUINoteCount;
}

S32 T_NAV_ALARM_s32NoteCountdown(void)
{
    return s_nUINoteCountdown;
}
