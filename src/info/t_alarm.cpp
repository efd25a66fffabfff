// Alarm task: keeps every raised alarm in a list of 35 slots (one per priority), shows the
// most important one on ALARM_LAYER, plays its initial tone once and its reminder tone again
// and again, wakes the display for reminders, and removes it when a key acknowledges it or its
// sender clears it. RES_ALARMLIST guards the list between this thread and the layer's drawing.
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/t_alarm.h"
#include "info/t_alarm_priv.h"
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/u_reset.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_display.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Turns mailbox messages, timer expiries and the clear semaphore into changes of one alarm list,
// all made on the task's own thread. A message's priority is its slot number, and the lowest
// filled slot is the one shown. Storing and removing both end in choosing the shown alarm again,
// which starts its tones and arms the reminder timer. The view thread only draws the chosen alarm
// and records that it did so, and a key acknowledges an alarm only after that record exists.
constexpr FOURCHARID HACH = FCID("HACH"), CCST = FCID("CCST"), CSBM = FCID("CSBM"), TTON = FCID("TTON");
constexpr U32 ALARM_KEYS = 0x3FE; // every key but Power

// A filled slot owns its message until prvRemove or prvShutdown disposes of it; a null slot is
// free.
ALARM_SET_MESSAGE* pAlarmSetMessageList[NUMBER_OF_SUPPORTED_ALARMS];
// Has to match the number of filled slots: the step from 0 registers the layer and keys, and the
// return to 0 unregisters them.
U32 s_u32ActiveAlarmsInList = 0;
ALARM_PRIORITY s_CurrentAlarmMessageBeingDisplayed = NO_ALARM;
// The slot whose banner the view last drew (RES_ALARMLIST): a key acknowledges only an alarm
// the user could see. A plain alarm replaced in its slot by a plain one keeps it.
S32 s_DrawnAlarm = NO_ALARM;
// Shared by all alarms, so it is stopped whenever the shown alarm changes. It is armed for one
// reminder at a time.
TIMER_INFO* s_pReminderToneTimer = nullptr;
MBOX s_ToneMailbox = 0;

// Takes a signed value so that a negative priority fails here and does not wrap into a large
// index. NO_ALARM lies outside the range too.
bool prvInList(S32 p)
{
    return p >= 0 && p < NUMBER_OF_SUPPORTED_ALARMS;
}

// TONE_USE_CUSTOM with a null custom pointer is how a message says it has no tone. An initial tone
// that was already played is marked the same way.
bool prvHasInitial(const ALARM_SET_MESSAGE* m)
{
    return m->InitialToneID != TONE_USE_CUSTOM || m->pInitialCustomTone;
}

bool prvHasReminder(const ALARM_SET_MESSAGE* m)
{
    return m->ReminderToneID != TONE_USE_CUSTOM || m->pReminderCustomTone;
}

// The message carries just the pointer to a custom tone, so the bursts must outlive this call.
// Once the send succeeds the receiver owns the message; if it fails, the message is freed here.
void prvPlayTone(TONE_SEQUENCE eTone, const TONE_BURST* pCustom)
{
    auto* t = static_cast<MSG_PLAY_TONE*>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->Header.Cmd = CMD_ID_PLAY_TONE;
    t->u32Priority = 0;
    t->StandardToneID = eTone;
    t->pCustomTone = pCustom;
    t->bAlarmTone = TRUE;
    if (L_MBOX_Send(s_ToneMailbox, t, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(t);
}

void prvStartReminder(U32 u32Ms)
{
    (void)L_TIMER_Start(s_pReminderToneTimer, (TICKS)u32Ms, 0, SEMA_TIMER_ALARM);
}

// Leaves the list, the count and the reminder timer to its callers. The view is signalled last, so
// that it redraws without the banner.
void prvShowNothing(void)
{
    s_CurrentAlarmMessageBeingDisplayed = NO_ALARM;
    (void)U_VIEW_bUnRegisterLayer(ALARM_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Chooses the shown alarm: the lowest filled slot. RES_ALARMLIST is held.
void vGetHighestPriorityAlarm(void)
{
    S32 candidate = NO_ALARM;
    for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS && candidate == NO_ALARM; ++i)
        if (pAlarmSetMessageList[i]) candidate = i;
    if (candidate == NO_ALARM)
    {
        prvShowNothing();
        s_u32ActiveAlarmsInList = 0;
        (void)L_TIMER_Stop(s_pReminderToneTimer);
        return;
    }
    // A less important alarm that arrives or goes does not restart the tones of the shown one.
    // Slot numbers are all that is compared, so prvStore must remove an old message before it puts
    // a new one in the same slot, or the new one would stay silent.
    if (candidate == s_CurrentAlarmMessageBeingDisplayed) return;
    s_CurrentAlarmMessageBeingDisplayed = (ALARM_PRIORITY)candidate;
    (void)L_TIMER_Stop(s_pReminderToneTimer);
    ALARM_SET_MESSAGE* m = pAlarmSetMessageList[candidate];
    // The first reminder waits for the initial tone plus a second: a 2000 ms tone gives 3000 ms.
    // TIMER_ALARM waits for the length of its reminder tone instead. An alarm without an initial
    // tone, or one coming back after a more important alarm went, gets its reminder after 1000 ms.
    if (prvHasInitial(m))
    {
        prvPlayTone(m->InitialToneID, m->pInitialCustomTone);
        if (prvHasReminder(m))
            prvStartReminder(candidate == TIMER_ALARM
                                 ? T_TONE_u32CalculateToneLength(m->ReminderToneID, m->pReminderCustomTone)
                                 : T_TONE_u32CalculateToneLength(m->InitialToneID, m->pInitialCustomTone) +
                                       1000);
        // Once per message, also when it is shown again later.
        m->InitialToneID = TONE_USE_CUSTOM;
        m->pInitialCustomTone = nullptr;
    }
    else if (prvHasReminder(m))
        prvStartReminder(1000);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Takes the alarm of slot i out of the list (no cancel hook). RES_ALARMLIST is held.
void prvRemove(S32 i)
{
    // Empty slots are accepted, so callers may clear a priority that was not raised or walk
    // through all slots.
    if (!prvInList(i) || !pAlarmSetMessageList[i]) return;
    // Without this, a key could acknowledge the next alarm stored in this slot before its banner
    // was drawn.
    if (i == s_DrawnAlarm) s_DrawnAlarm = NO_ALARM;
    H_MEMORY_vDumpMail(pAlarmSetMessageList[i]);
    pAlarmSetMessageList[i] = nullptr;
    // The timer belongs to the shown alarm, so removing a hidden one leaves it running.
    if (i == s_CurrentAlarmMessageBeingDisplayed) (void)L_TIMER_Stop(s_pReminderToneTimer);
    if (s_u32ActiveAlarmsInList > 0) --s_u32ActiveAlarmsInList;
    // With alarms left, the next one is chosen at once. If a hidden alarm was removed, the choice
    // finds the same slot and changes nothing.
    if (s_u32ActiveAlarmsInList == 0)
        prvShowNothing();
    else
        vGetHighestPriorityAlarm();
    (void)H_DATABASE_bUpdateValueS32(HACH, 0, P_NORMAL);
}

void prvRunHook(void (*pfn)(void))
{
    if (pfn) pfn();
}

// Takes ownership of the message: it ends up in the list or is disposed of here. A second message
// of the same priority replaces the first, whose cancel hook is run.
void prvStore(ALARM_SET_MESSAGE* m)
{
    U32 state = 0;
    if (!H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr))
    {
        H_MEMORY_vDumpMail(m);
        return;
    }
    // In the inline test no alarm is shown. The cancel hook is run right away, before the message
    // that holds its pointer is disposed of.
    if (state == STATE_INLINE_TEST)
    {
        prvRunHook(m->pFunctionAlarmCancel);
        H_MEMORY_vDumpMail(m);
        return;
    }
    const S32 p = m->Priority;
    if (!prvInList(p))
    {
        log_me("alarm: set message of priority %d outside 0 to %d dropped", (int)p,
               NUMBER_OF_SUPPORTED_ALARMS - 1);
        H_MEMORY_vDumpMail(m);
        return;
    }
    L_MUTEX_Guard lock(RES_ALARMLIST);
    bool bKeepDrawn = false;
    if (ALARM_SET_MESSAGE* old = pAlarmSetMessageList[p])
    {
        // Has to be worked out before prvRemove, which clears s_DrawnAlarm and disposes of the old
        // message. If either message is extended, the new banner must be drawn before a key
        // counts, because the user has different choices to read.
        bKeepDrawn = p == s_DrawnAlarm && !old->bExtended && m->Header.Cmd == CMD_ID_SET_ALARM;
        // The hook pointer lives in the old message, so it is run before the removal.
        prvRunHook(old->pFunctionAlarmCancel);
        prvRemove(p);
    }
    // The command, and not the sender's fields, decides the kind. A plain alarm gets its choices
    // and key callbacks cleared, so nothing left in them can be used later.
    if (m->Header.Cmd == CMD_ID_SET_ALARM)
    {
        m->bExtended = FALSE;
        m->pLeftChoice = m->pRightChoice = nullptr;
        m->pFunctionCbLeftKeyAction = m->pFunctionCbRightKeyAction = nullptr;
    }
    else
        m->bExtended = TRUE;
    pAlarmSetMessageList[p] = m;
    if (bKeepDrawn) s_DrawnAlarm = p;
    // Tested before the count goes up, so only the first alarm in an empty list registers the
    // layer and keys. Replacing the only alarm passes through here as well, because prvRemove has
    // just unregistered them.
    if (s_u32ActiveAlarmsInList == 0 && s_CurrentAlarmMessageBeingDisplayed != TIMER_ALARM)
    {
        (void)U_VIEW_bRegisterLayer(vDrawCurrentAlarm, ALARM_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                    nullptr);
        (void)U_KEYBOARD_bRegisterKeys(M_ALARM, ALARM_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
    }
    ++s_u32ActiveAlarmsInList;
    vGetHighestPriorityAlarm();
}

// Does not run the cancel hook, unlike a key or a replacement. NO_ALARM is ignored without a log
// line; any other priority outside the list is logged. The clear message itself stays with
// prvMessages, which disposes of it.
void prvClear(const ALARM_CLEAR_MESSAGE* c)
{
    const S32 p = c->Priority;
    if (!prvInList(p))
    {
        if (p != NO_ALARM)
            log_me("alarm: clear message of priority %d outside 0 to %d dropped", (int)p,
                   NUMBER_OF_SUPPORTED_ALARMS - 1);
        return;
    }
    L_MUTEX_Guard lock(RES_ALARMLIST);
    prvRemove(p);
}

void prvClearAll(void)
{
    L_MUTEX_Guard lock(RES_ALARMLIST);
    for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS; ++i)
        prvRemove(i);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Empties the list without hooks; layer, keys and reminder timer stay as they are.
void prvShutdown(void)
{
    // Disposes directly and not through prvRemove, which would choose and sound the next alarm
    // after each removal.
    L_MUTEX_Guard lock(RES_ALARMLIST);
    for (S32 i = 0; i < NUMBER_OF_SUPPORTED_ALARMS && s_u32ActiveAlarmsInList > 0; ++i)
        if (pAlarmSetMessageList[i])
        {
            if (i == s_DrawnAlarm) s_DrawnAlarm = NO_ALARM;
            H_MEMORY_vDumpMail(pAlarmSetMessageList[i]);
            pAlarmSetMessageList[i] = nullptr;
            --s_u32ActiveAlarmsInList;
        }
}

void prvReminder(void)
{
    L_MUTEX_Guard lock(RES_ALARMLIST);
    // The timer may have expired just before its alarm was removed, so the shown slot is looked up
    // again. Returning here also leaves the timer unarmed, which ends the reminders.
    const S32 shown = s_CurrentAlarmMessageBeingDisplayed;
    const ALARM_SET_MESSAGE* m = prvInList(shown) ? pAlarmSetMessageList[shown] : nullptr;
    if (!m || !prvHasReminder(m)) return;
    // A failed fetch counts as not being in standby; the tone is played either way.
    BOOLEAN bStandby = FALSE;
    if (H_DATABASE_bFetchBoolean(CSBM, &bStandby, nullptr, nullptr) && bStandby)
        T_DISPLAY_vStandbyMode(FALSE);
    prvPlayTone(m->ReminderToneID, m->pReminderCustomTone);
    // The next reminder is due when this tone ends, so a 3000 ms tone is repeated every 3000 ms or
    // so until the alarm goes.
    prvStartReminder(T_TONE_u32CalculateToneLength(m->ReminderToneID, m->pReminderCustomTone));
}

void prvKey(const MSG_KEY_CHANGE* k)
{
    // Read without the lock because only this thread changes it; the view thread just reads it.
    const S32 shown = s_CurrentAlarmMessageBeingDisplayed;
    if (shown == TIMER_ALARM)
    {
        // The timer alarm has its own key handling and is not removed here. With no dialog open
        // and no confirmation awaited, the key is dropped without a click sound.
        if (T_ALARM_bTimerDialogOpen() || T_ALARM_bTimerAwaitsConfirmation()) T_ALARM_vTimerKey(k);
        return;
    }
    if (shown == NO_ALARM)
    {
        // A key that came after its alarm went did nothing: it says so.
        if (T_ALARM_bTimerDialogOpen())
            T_ALARM_vTimerKey(k);
        else
        {
            log_me("alarm: key %#x came after its alarm went", (unsigned)k->key);
            (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        }
        return;
    }
    // s_DrawnAlarm is written by the view thread, so both answers are taken together under the
    // lock and used after it is released.
    bool bExtended = false, bSeen = false;
    {
        L_MUTEX_Guard lock(RES_ALARMLIST);
        const ALARM_SET_MESSAGE* m = prvInList(shown) ? pAlarmSetMessageList[shown] : nullptr;
        bExtended = m && m->bExtended;
        bSeen = m && shown == s_DrawnAlarm;
    }
    // An extended alarm asks a question, so only cursor left or right answers it. A plain alarm
    // accepts whichever registered key arrives.
    const bool bSideways = k->key == KEY_BIT_CURSOR && (k->cursor == CURSOR_EAST || k->cursor == CURSOR_WEST);
    // A key pressed before the banner was on the screen was meant for what the screen showed:
    // it must not silence an alarm nobody saw. The alarm stays and its banner comes.
    if (!bSeen || (bExtended && !bSideways))
    {
        if (!bSeen) log_me("alarm: key %#x came before alarm %d was drawn", (unsigned)k->key, (int)shown);
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    log_me("alarm: key %#x acknowledges alarm %d", (unsigned)k->key, (int)shown);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    L_MUTEX_Guard lock(RES_ALARMLIST);
    // The lock was released in between, so the slot is looked up again before its message is used.
    const S32 now = s_CurrentAlarmMessageBeingDisplayed;
    const ALARM_SET_MESSAGE* m = prvInList(now) ? pAlarmSetMessageList[now] : nullptr;
    if (!m) return;
    // The hook runs while RES_ALARMLIST is held and before prvRemove disposes of the message. For
    // an extended alarm the callback of the chosen side runs in place of the cancel hook: west is
    // the left choice, east the right one.
    if (!m->bExtended)
        prvRunHook(m->pFunctionAlarmCancel);
    else
        prvRunHook(k->cursor == CURSOR_WEST ? m->pFunctionCbLeftKeyAction : m->pFunctionCbRightKeyAction);
    prvRemove(now);
}

// Resets the timer and the stored alarm settings. Alarms already in the list stay there.
void prvFactoryReset(void)
{
    T_ALARM_vResetTimer();
    struct FLOAT_DEFAULT
    {
        FOURCHARID id;
        DATA_TYPE type;
        F32 value;
    };
    static const FLOAT_DEFAULT s_aFloats[] = {{FCID("SDA1"), D_DEPTH, 0.0f},
                                              {FCID("SDA2"), D_DEPTH, 0.0f},
                                              {FCID("SATP"), D_TEMPERATURE, -41.0f},
                                              {FCID("SWTP"), D_TEMPERATURE, 0.0f},
                                              {FCID("SAI1"), D_PERCENT, 0.0f}};
    // Each entry is written with its data type and without an expiry, so the defaults hold until
    // something else writes them.
    for (const FLOAT_DEFAULT& d : s_aFloats)
        (void)H_DATABASE_bUpdateEverythingFloat(d.id, d.value, P_NORMAL, d.type, nullptr, DB_NEVER_EXPIRES);
    static const FOURCHARID s_aCounts[] = {FCID("SAI2"), FCID("SAI4"), FCID("SAI5"),
                                           FCID("SAI6"), FCID("SAI7"), FCID("SAI8"),
                                           FCID("SAI9"), FCID("SAIA"), FCID("SAIC")};
    for (FOURCHARID id : s_aCounts)
        (void)H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_NEVER_EXPIRES);
}

// Drains the mailbox; FALSE once the task has stopped accepting.
bool prvMessages(bool bAccepting)
{
    // Empties the mailbox on one wake-up. Each message leaves by one of two ways: continue when
    // prvStore has taken it over, or break to the disposal at the end.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SET_ALARM:
        case CMD_ID_SET_EXT_ALARM:
            // After a shutdown a new alarm is disposed of like any other message, and its cancel
            // hook is not run.
            if (!bAccepting) break;
            prvStore(reinterpret_cast<ALARM_SET_MESSAGE*>(m));
            continue; // the list owns it now, or it was disposed of
        case CMD_ID_CLEAR_ALARM:
            if (bAccepting) prvClear(reinterpret_cast<const ALARM_CLEAR_MESSAGE*>(m));
            break;
        case CMD_ID_KEY_CHANGE:
            if (bAccepting) prvKey(reinterpret_cast<const MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            prvShutdown();
            // Takes effect for the messages still waiting in this same pass, and the caller keeps
            // it for later passes.
            bAccepting = false;
            break;
        case CMD_ID_RESET_POS:
            prvFactoryReset();
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
    return bAccepting;
}
} // namespace

// Called by the view for ALARM_LAYER. The lock is held for the whole drawing because the texts
// belong to the message, which the alarm task could otherwise dispof halfway through.
void vDrawCurrentAlarm(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard lock(RES_ALARMLIST);
    const S32 shown = s_CurrentAlarmMessageBeingDisplayed;
    const ALARM_SET_MESSAGE* m = prvInList(shown) ? pAlarmSetMessageList[shown] : nullptr;
    s_DrawnAlarm = m ? shown : NO_ALARM; // one without a text counts too: it must not hold the keys
    if (!m || !m->pMessageString) return;
    if (!m->bExtended)
    {
        U_DIALOG_vDrawDialogAlarm(pBitmap, m->pMessageString);
        return;
    }
    const int nLang = nCurrentLanguage();
    U_DIALOG_vDrawDialogWithConfirm(
        pBitmap, Confirm[nLang], m->pMessageString, G_TRUETYPE_pFontBySize(17, TTF_STYLE_REGULAR),
        m->pLeftChoice, m->pRightChoice, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
        m->pFunctionCbLeftKeyAction ? TRUE : FALSE, m->pFunctionCbRightKeyAction ? TRUE : FALSE, FALSE, 0);
}

void T_ALARM_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TALR"), M_ALARM, "Somebody else registered the Alarm Task Maibox");
    (void)H_DATABASE_bUpdateEverythingS32(HACH, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // Waits until the tone mailbox exists, because prvPlayTone sends to it without checking.
    // Messages to this task are not handled until then.
    while ((s_ToneMailbox = U_TASKMBOX_mboxFetch(TTON)) == 0)
        L_CLOCK_Sleep(1);
    (void)U_MENU_bRegisterMainActionMenu(ALARM_Timer_Setup, Alarms, MENU_ALARM_TIMER_SETUP,
                                         T_ALARM_vInitTimer, FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(ALARM_Start_Timer, Alarms, MENU_ALARM_TIMER_START,
                                         T_ALARM_vStartTimer, FALSE, M_BASIC);
    // Storing, removing and reminding all use this timer, so the task resets the unit if it cannot
    // have one.
    s_pReminderToneTimer = L_TIMER_Allocate();
    if (!s_pReminderToneTimer)
    {
        ERROR_error(__FILE__, __LINE__, "Unable to allocate an Alarm Timer");
        U_RESET_vReset(0, 0);
    }
    (void)L_SEMA_SetPending(SEMA_CLEAR_ALARMS);
    T_ALARM_vLoadTimer();

    // The 0 ends the list for the wait.
    static const SEMA s_aWait[] = {SEMA_MBOX_ALARM, SEMA_TIMER_ALARM, SEMA_CLEAR_ALARMS, 0};
    bool bAccepting = true;
    // The loop goes on after a shutdown, so that mail is still received and disposed of.
    for (;;)
    {
        const ERC e = L_SEMA_WaitMultiple(s_aWait);
        if (e == SEMA_MBOX_ALARM)
            bAccepting = prvMessages(bAccepting);
        else if (e == SEMA_TIMER_ALARM)
        {
            // prvShutdown leaves the timer as it is, so an expiry can still arrive afterwards and
            // is ignored here.
            if (bAccepting) prvReminder();
        }
        else if (e == SEMA_CLEAR_ALARMS)
            prvClearAll();
        else
        {
            ERROR_error(__FILE__, __LINE__, "Invalid event");
            U_RESET_vReset(0, 0);
        }
    }
}
