// Countdown timer of the alarm task: the duration set in hours, minutes and seconds in its
// set-up dialog, started and stopped from the "Alarms" menu tab, counted down in ITAW once a
// second, and the "Timer Alarm" confirmation at its end. Four threads touch its state (the
// alarm task's keys and reset, the menu actions, the info task's check, the view task's
// drawing), so every access holds RES_ALARM; nothing waits while it is held.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/t_alarm.h"
#include "info/t_alarm_priv.h"
#include "info/t_info.h"
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <algorithm>
#include <cstdio>

namespace
{
constexpr FOURCHARID STAW = FCID("STAW"), ITAW = FCID("ITAW");
// The two masks differ in bit 0x10 alone. T_ALARM_vInitTimer registers DIALOG_KEYS for key-down
// and the cursor pad separately, while the closing paths unregister the wider ALARM_KEYS.
constexpr U32 ALARM_KEYS = 0x3FE, DIALOG_KEYS = 0x3EE;
// The largest duration the three fields can express, 86399 seconds. In milliseconds that is
// 86399000, which fits a U32, so the multiplication in prvStart cannot overflow.
constexpr U32 LONGEST = 23 * 3600 + 59 * 60 + 59;
constexpr U8 CONFIRM_TICKS = 30;

// The order is that of the rows on screen and of s_aLabels in T_ALARM_vDrawTimer. The value rows
// must stay first, because row <= ITEM_SECONDS is the test for a row that holds a value.
enum TIMER_ITEM : U8
{
    ITEM_HOURS = 0,
    ITEM_MINUTES = 1,
    ITEM_SECONDS = 2,
    ITEM_SAVE_AND_START = 3,
    ITEM_SAVE_AND_CLOSE = 4,
    ITEM_NUM_OF_ITEMS = 5
};

struct TIMER_STATE
{
    // The set duration. Counting down does not change it, so Repeat and a stop can go back to it.
    // The three fields below are the same value split up: a change on one side needs prvSplit or
    // prvJoin to keep the other in step.
    U32 s_u32TimerValue = 0; // seconds
    U32 s_u32TimerValueHours = 0, s_u32TimerValueMinutes = 0, s_u32TimerValueSeconds = 0;
    // The duration as it was when the dialog opened: EXIT compares against it and a discard
    // restores it.
    U32 s_u32TimerValueOld = 0;
    U32 s_u32StartTimer = 0, s_u32ExceedTimer = 0; // millisecond clock at start and end
    BOOLEAN s_bTimerLaunched = FALSE;
    BOOLEAN s_bTimerDisplayed = FALSE;
    BOOLEAN s_bTimerToConfirm = FALSE;
    BOOLEAN s_bExitWarning = FALSE;
    U8 s_u8TimerHighlightItem = ITEM_HOURS;
    BOOLEAN s_bCursorPressed = FALSE;
    CURSOR_POSITION s_cpCursorPosition = CURSOR_ILLEGAL;
    U8 u8steps = 0;
    // Calls of T_ALARM_vCheckTimer since the countdown ended without an answer.
    U8 ConfirmTimer = 0;
};
TIMER_STATE s_Timer;

void prvGood(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void prvBad(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// 3725 s gives 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5 seconds. The hours are not reduced
// to a day, so they stay within 23 only while the value is at most LONGEST.
void prvSplit(TIMER_STATE& t)
{
    t.s_u32TimerValueHours = t.s_u32TimerValue / 3600;
    t.s_u32TimerValueMinutes = t.s_u32TimerValue / 60 % 60;
    t.s_u32TimerValueSeconds = t.s_u32TimerValue % 60;
}

void prvJoin(TIMER_STATE& t)
{
    t.s_u32TimerValue =
        t.s_u32TimerValueHours * 3600 + t.s_u32TimerValueMinutes * 60 + t.s_u32TimerValueSeconds;
}

// Finds the field behind a row and its upper limit. The two action rows have no field and give
// nullptr, which prvStep turns into FALSE.
U32* prvField(TIMER_STATE& t, U8 item, U32* pMax)
{
    *pMax = item == ITEM_HOURS ? 23 : 59;
    return item == ITEM_HOURS     ? &t.s_u32TimerValueHours
           : item == ITEM_MINUTES ? &t.s_u32TimerValueMinutes
           : item == ITEM_SECONDS ? &t.s_u32TimerValueSeconds
                                  : nullptr;
}

// One step of the highlighted value; FALSE at its limit.
bool prvStep(TIMER_STATE& t, bool bUp)
{
    U32 max = 0;
    U32* v = prvField(t, t.s_u8TimerHighlightItem, &max);
    // A field stops at its limit and does not carry: 59 minutes stepped up stays 59 and leaves the
    // hours alone. The test for 0 also keeps the unsigned value from wrapping round.
    if (!v || (bUp ? *v >= max : *v == 0)) return false;
    *v = bUp ? *v + 1 : *v - 1;
    prvJoin(t);
    return true;
}

// Start and stop share one menu place, so the entry of the other state is taken out before this
// one goes in. bRunning is the state being entered.
void prvSwapMenu(bool bRunning)
{
    (void)U_MENU_bUnregisterMainMenuItem(bRunning ? ALARM_Start_Timer : ALARM_Stop_Timer, Alarms);
    if (bRunning)
        (void)U_MENU_bRegisterMainActionMenu(ALARM_Stop_Timer, Alarms, MENU_ALARM_TIMER_START,
                                             T_ALARM_vClearTimer, FALSE, M_BASIC);
    else
        (void)U_MENU_bRegisterMainActionMenu(ALARM_Start_Timer, Alarms, MENU_ALARM_TIMER_START,
                                             T_ALARM_vStartTimer, FALSE, M_BASIC);
}

// Starts the countdown of the set duration; the bad click for a duration of 0.
void prvStart(TIMER_STATE& t)
{
    // Tested before anything is changed, so a refused start leaves the menu and the clock values
    // as they were.
    if (t.s_u32TimerValue == 0)
    {
        prvBad();
        return;
    }
    prvGood();
    t.s_u32StartTimer = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // The sum may pass the end of the 32-bit clock. It then comes out smaller than the start,
    // which T_ALARM_vCheckTimer takes as the sign of a run across the wrap.
    t.s_u32ExceedTimer = t.s_u32StartTimer + t.s_u32TimerValue * 1000u;
    prvSwapMenu(true);
    t.s_bTimerLaunched = TRUE;
}

// Puts ITAW back to the full set duration, not the seconds that were left. It gives no click, so
// callers acting for a key add their own. s_bTimerToConfirm is reset only after the two steps that
// depend on it.
void prvClear(TIMER_STATE& t)
{
    (void)H_DATABASE_bUpdateValueS32(ITAW, (S32)t.s_u32TimerValue, P_NORMAL);
    (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
    // The keys are the confirmation's only while it waits; else they may be a shown alarm's.
    if (t.s_bTimerToConfirm) (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
    prvSwapMenu(false);
    if (t.s_bTimerToConfirm) (void)U_ALARM_bClear(TIMER_ALARM);
    t.s_bTimerToConfirm = FALSE;
    t.s_bTimerLaunched = FALSE;
}

void prvCloseDialog(TIMER_STATE& t)
{
    t.s_bTimerDisplayed = FALSE;
    (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
}

// ITAW gets the new duration for display, and STAW keeps it for T_ALARM_vLoadTimer at the next
// start of the task. No countdown is started here.
void prvSaveAndClose(TIMER_STATE& t)
{
    t.s_bExitWarning = FALSE;
    (void)H_DATABASE_bUpdateValueS32(ITAW, (S32)t.s_u32TimerValue, P_NORMAL);
    (void)H_DATABASE_bUpdateEverythingS32(STAW, (S32)t.s_u32TimerValue, P_NORMAL, D_TIME, nullptr,
                                          DB_NEVER_EXPIRES);
    prvCloseDialog(t);
    prvGood();
}

void prvDiscardAndClose(TIMER_STATE& t)
{
    // The steps have already changed s_u32TimerValue itself, so the old value must be put back.
    // Without prvSplit the fields would keep the discarded digits, and the next prvJoin would
    // bring them back.
    t.s_u32TimerValue = t.s_u32TimerValueOld;
    prvSplit(t);
    t.s_bExitWarning = FALSE;
    prvCloseDialog(t);
    prvGood();
}

// Does not go through prvClear, which would swap the menu entry to "Start Timer". The confirmation
// is taken down here and prvStart begins the same duration again, giving the click.
void prvRepeat(TIMER_STATE& t)
{
    (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
    (void)U_ALARM_bClear(TIMER_ALARM);
    prvStart(t);
    t.s_bTimerToConfirm = FALSE;
}

// East or west on the dialog's highlighted row.
void prvSideways(TIMER_STATE& t, bool bEast)
{
    const U8 row = t.s_u8TimerHighlightItem;
    if (row <= ITEM_SECONDS)
    {
        prvStep(t, bEast) ? prvGood() : prvBad();
        return;
    }
    if (!bEast)
        prvBad();
    else if (row == ITEM_SAVE_AND_CLOSE)
        prvSaveAndClose(t);
    else if (t.s_u32TimerValue == 0)
        prvBad();
    else
    {
        // prvStart gives the one good click for the key. The duration was found to be non-zero
        // above, so prvStart cannot refuse after the dialog has gone.
        prvCloseDialog(t);
        prvStart(t);
        (void)H_DATABASE_bUpdateEverythingS32(STAW, (S32)t.s_u32TimerValue, P_NORMAL, D_TIME, nullptr,
                                              DB_NEVER_EXPIRES);
    }
}

void prvCursor(TIMER_STATE& t, CURSOR_POSITION c)
{
    // Letting go of the pad ends the fast steps. There is no click, since the press already gave
    // one.
    if (c == CURSOR_UP)
    {
        t.s_cpCursorPosition = CURSOR_ILLEGAL;
        t.s_bCursorPressed = FALSE;
        return;
    }
    t.s_bCursorPressed = TRUE;
    // One owner at a time gets the pad: the confirmation before the exit question, and that before
    // the dialog's rows.
    const bool confirm = t.s_bTimerToConfirm, warning = !confirm && t.s_bExitWarning;
    const bool dialog = !confirm && !warning && t.s_bTimerDisplayed;
    switch (c)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
    {
        const bool up = c == CURSOR_NORTH;
        // The highlight does not wrap: north on the hours and south on the last row get the bad
        // click. The two questions have no rows, so both directions are refused there too.
        if (!dialog ||
            (up ? t.s_u8TimerHighlightItem == ITEM_HOURS : t.s_u8TimerHighlightItem == ITEM_NUM_OF_ITEMS - 1))
        {
            prvBad();
            return;
        }
        t.s_u8TimerHighlightItem = (U8)(t.s_u8TimerHighlightItem + (up ? -1 : 1));
        t.s_cpCursorPosition = c;
        prvGood();
        return;
    }
    case CURSOR_EAST:
    case CURSOR_WEST:
    {
        const bool east = c == CURSOR_EAST;
        // East accepts in both questions (repeat, save) and west declines (clear, discard).
        // T_ALARM_vClearTimer takes RES_ALARM again on the thread that already holds it, so this
        // path relies on the lock being recursive.
        t.s_cpCursorPosition = c;
        if (confirm)
            east ? prvRepeat(t) : T_ALARM_vClearTimer();
        else if (warning)
            east ? prvSaveAndClose(t) : prvDiscardAndClose(t);
        else if (dialog)
            prvSideways(t, east);
        else
            prvBad();
        return;
    }
    default: // the diagonals and anything else
        t.s_cpCursorPosition = CURSOR_ILLEGAL;
        prvBad();
        return;
    }
}

// The fast steps of a held cursor pad on a value row, once per redraw of the dialog.
void prvFastStep(TIMER_STATE& t)
{
    const bool held = t.s_bCursorPressed &&
                      (t.s_cpCursorPosition == CURSOR_EAST || t.s_cpCursorPosition == CURSOR_WEST) &&
                      t.s_u8TimerHighlightItem <= ITEM_SECONDS && !t.s_bTimerToConfirm && !t.s_bExitWarning;
    if (!held)
    {
        t.u8steps = 0;
        return;
    }
    ++t.u8steps;
    if (t.u8steps < 4) return;
    // The longer the hold, the more steps per redraw: none for the first three, one at the 4th (4
    // / 5 + 1), two from the 5th to the 9th, three from the 10th. Steps past the limit are refused
    // by prvStep and give no click.
    for (S32 n = t.u8steps / 5 + 1; n > 0; --n)
        (void)prvStep(t, t.s_cpCursorPosition == CURSOR_EAST);
}

void prvSendTimerAlarm(void)
{
    ALARM_SET_MESSAGE m{};
    m.Priority = TIMER_ALARM;
    m.InitialToneID = TONE_ALARM_ALERT;
    m.ReminderToneID = TONE_ALARM_ALERT;
    (void)U_ALARM_bSend(&m);
}

// Text of a number in the language's form.
void prvNumber(char* s, U32 size, U32 v)
{
    std::snprintf(s, size, "%u", (unsigned)v);
    U_WSTRING_vReplaceNarrowWithWide(s, size);
}

void prvFrame(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT at = {x, y};
    G_BOX_vDraw(b, gCOLOR_pcolColorTable[colour], &at, (U32)w, (U32)h);
}

void prvFillBox(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT at = {x, y};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[colour], &at, (U32)w, (U32)h);
}

void prvText(BITMAP* b, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT at = {x, y};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[35], &at, f, reinterpret_cast<const BYTE*>(s));
}
} // namespace

void T_ALARM_vLoadTimer(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    U32 v = 0;
    // Cleared first, so a missing STAW and one out of range both end at 0. A value over the limit
    // is not clamped: 86400 gives 0, not 86399.
    s_Timer.s_u32TimerValue = 0;
    if (H_DATABASE_bFetchU32(STAW, &v, nullptr, nullptr))
    {
        if (v > LONGEST)
            log_me("alarm: STAW holds %u s, more than 23:59:59: the timer starts at 0", (unsigned)v);
        else
            s_Timer.s_u32TimerValue = v;
    }
    prvSplit(s_Timer);
}

// The lock covers only the read, so the answer may be out of date by the time the caller acts on
// it.
bool T_ALARM_bTimerDialogOpen(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    return s_Timer.s_bTimerDisplayed != FALSE;
}

bool T_ALARM_bTimerAwaitsConfirmation(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    return s_Timer.s_bTimerToConfirm != FALSE;
}

// The cursor pad is registered apart from the other keys, with KEY_CHANGE instead of KEY_DOWN,
// because prvCursor also needs the release to end the fast steps.
void T_ALARM_vInitTimer(void)
{
    U_MENU_vClearMenus();
    L_MUTEX_Guard lock(RES_ALARM);
    s_Timer.s_u8TimerHighlightItem = ITEM_HOURS;
    s_Timer.s_bTimerDisplayed = TRUE;
    s_Timer.s_u32TimerValueOld = s_Timer.s_u32TimerValue;
    (void)U_VIEW_bRegisterLayer(T_ALARM_vDrawTimer, ALARM_TIMER_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    prvGood();
    (void)U_KEYBOARD_bRegisterKeys(M_ALARM, DIALOG_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
    (void)U_KEYBOARD_bRegisterKeys(M_ALARM, KEY_BIT_CURSOR, KEY_CHANGE, FALSE, FALSE, CURSOR_8,
                                   REGISTER_ALARM);
}

void T_ALARM_vStartTimer(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    prvStart(s_Timer);
}

void T_ALARM_vClearTimer(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    prvGood();
    prvClear(s_Timer);
}

void T_ALARM_vCheckTimer(void)
{
    L_MUTEX_Guard lock(RES_ALARM);
    TIMER_STATE& t = s_Timer;
    // Taken before the end is handled, so the call that ends the countdown does not also count
    // towards the timeout below.
    const bool bWasRunning = t.s_bTimerLaunched != FALSE;
    if (bWasRunning)
    {
        const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
        // Example of a wrap: a start at 0xFFFFF000 plus 10000 ms gives an end of 5904. At
        // 0xFFFFF800 the clock is above the end but not below the start, so the run goes on, and
        // the unsigned end - now is 7952, shown as 7 seconds.
        const U32 start = t.s_u32StartTimer, end = t.s_u32ExceedTimer;
        // A run across the wrap of the clock ends after the wrap, not at it.
        const bool bEnded = end > start ? (now > end || now < start) : (now > end && now < start);
        if (bEnded)
        {
            t.s_bTimerLaunched = FALSE;
            t.ConfirmTimer = 0;
            (void)U_VIEW_bRegisterLayer(T_ALARM_vDrawTimerWarning, ALARM_TIMER_WARNING_LAYER, USED_BY_ALL, 0,
                                        0, TRUE, nullptr, nullptr, nullptr);
            (void)U_KEYBOARD_bRegisterKeys(M_ALARM, ALARM_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8,
                                           REGISTER_ALARM);
            t.s_bTimerToConfirm = TRUE;
            prvSendTimerAlarm();
        }
        else
            (void)H_DATABASE_bUpdateValueS32(ITAW, (S32)((end - now) / 1000u), P_NORMAL);
    }
    if (!bWasRunning && t.s_bTimerToConfirm)
    {
        if (t.ConfirmTimer < CONFIRM_TICKS)
            ++t.ConfirmTimer;
        else
        {
            prvClear(t);
            t.ConfirmTimer = 0;
        }
    }
}

void T_ALARM_vTimerKey(const MSG_KEY_CHANGE* k)
{
    L_MUTEX_Guard lock(RES_ALARM);
    TIMER_STATE& t = s_Timer;
    if (k->key == KEY_BIT_CURSOR)
        prvCursor(t, k->cursor);
    else if (k->key == KEY_BIT_EXIT)
    {
        // EXIT does not answer the confirmation: it is ignored without a click.
        if (t.s_bTimerToConfirm) return;
        if (t.s_bExitWarning || !t.s_bTimerDisplayed)
        {
            prvBad();
            return;
        }
        prvGood();
        // Compares values, not key presses: a step up and back down counts as no change. For a
        // real change only the flag is set; the next redraw shows the question and prvCursor takes
        // its answer.
        if (t.s_u32TimerValue != t.s_u32TimerValueOld)
            t.s_bExitWarning = TRUE;
        else
            prvCloseDialog(t);
    }
    else
        prvBad();
}

void T_ALARM_vResetTimer(void)
{
    (void)H_DATABASE_bUpdateEverythingS32(STAW, 0, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    U32 v = 1;
    // The 0 is read back before the timer is touched. If the fetch fails or another value is still
    // there, the timer stays as it is.
    if (!H_DATABASE_bFetchU32(STAW, &v, nullptr, nullptr) || v != 0) return;
    L_MUTEX_Guard lock(RES_ALARM);
    TIMER_STATE& t = s_Timer;
    prvClear(t);
    t.s_u32TimerValue = t.s_u32TimerValueOld = 0;
    prvSplit(t);
    t.s_u32StartTimer = t.s_u32ExceedTimer = 0;
    t.s_bTimerLaunched = t.s_bTimerToConfirm = FALSE;
}

void T_ALARM_vDrawTimer(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    // Drawing works on a copy, so the lock is held only for the fast steps and the copying. The
    // fast steps come first so that this redraw already shows their result.
    TIMER_STATE t;
    {
        L_MUTEX_Guard lock(RES_ALARM);
        prvFastStep(s_Timer);
        t = s_Timer;
    }
    const int nLang = nCurrentLanguage();
    T_MENU_vDrawMaskBackground(pBitmap);
    const S32 X = (S32)T_INFO_u32XOrigin();
    // Centres the 410-pixel box between X and 800: X = 0 gives 195 to 605, with 195 free on each
    // side, and X = 100 gives 245 to 655, with 145 free.
    const S32 x0 = X + (390 - X) / 2, y0 = 170, W = 410, H = 310, band = 38, row = 54;
    prvFillBox(pBitmap, 237, x0, y0, W, H);
    prvFrame(pBitmap, 32, x0, y0, W, H);
    const S32 top = y0 + H - 1; // inside the frame's top line
    prvFillBox(pBitmap, 238, x0 + 1, top - band, W - 2, band);
    const FONT_DEF *bold = G_TRUETYPE_pFontBySize(17, TTF_STYLE_BOLD),
                   *regular = G_TRUETYPE_pFontBySize(17, TTF_STYLE_REGULAR);
    const char* title = ALARM_Timer_Setup[nLang];
    prvText(pBitmap, x0 + (W - (S32)G_STRING_u32GetWidth(bold, reinterpret_cast<const BYTE*>(title))) / 2,
            top - band + 12, bold, title);
    static const DB_TEXT_TABLE s_aLabels[ITEM_NUM_OF_ITEMS] = {ALARM_Hours, ALARM_Minutes, ALARM_Seconds,
                                                               ALARM_Start, ALARM_Save};
    const U32 values[3] = {t.s_u32TimerValueHours, t.s_u32TimerValueMinutes, t.s_u32TimerValueSeconds};
    // y grows upwards, so rows are placed from the title band down. The last one ends at 479 - 38
    // - 5 * 54 = 171, one line above the frame's bottom line at 170.
    for (S32 i = 0; i < ITEM_NUM_OF_ITEMS; ++i)
    {
        const S32 ry = top - band - row * (i + 1); // the row's bottom line
        const bool lit = i == t.s_u8TimerHighlightItem;
        if (i > 0) prvFillBox(pBitmap, 236, x0 + 1, ry + row - 1, W - 2, 1);
        if (lit)
            for (S32 k = 0; k < 3; ++k)
                prvFrame(pBitmap, k == 1 ? 32 : 241, x0 + 1 + k, ry + k, 408 - 2 * k, 54 - 2 * k);
        prvText(pBitmap, x0 + 12, ry + row - 22, regular, s_aLabels[i][nLang]);
        if (i <= ITEM_SECONDS)
        {
            char s[24];
            prvNumber(s, sizeof s, values[i]);
            const S32 w = (S32)G_STRING_u32GetWidth(bold, reinterpret_cast<const BYTE*>(s));
            const S32 ty = ry + 10;
            if (!lit)
                prvText(pBitmap, x0 + W - 20 - w, ty, bold, s);
            else
            {
                const S32 cx = x0 + 280;
                prvText(pBitmap, cx - w / 2, ty, bold, s);
                // The same limits as in prvField. The two must change together, or an arrow would
                // show where a step is refused.
                const U32 max = i == ITEM_HOURS ? 23 : 59;
                const ICON *left = &JQ_Tavix_Selection_Arrow_Left, *right = &JQ_Tavix_Selection_Arrow_Right;
                if (values[i] > 0)
                {
                    const POINT at = {cx - w / 2 - 8 - left->nWidth, ry + (row - left->nHeight) / 2};
                    G_ICON_vPut(pBitmap, left, &at);
                }
                if (values[i] < max)
                {
                    const POINT at = {cx + w / 2 + 8, ry + (row - right->nHeight) / 2};
                    G_ICON_vPut(pBitmap, right, &at);
                }
            }
        }
        else if (lit)
        {
            const ICON* arrow = &JQ_Tavix_Action_Arrow;
            const POINT at = {x0 + W - 10 - arrow->nWidth, ry + (row - arrow->nHeight) / 2};
            G_ICON_vPut(pBitmap, arrow, &at);
        }
    }
    // Drawn last so that it lies over the dialog.
    if (t.s_bExitWarning)
        U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm[nLang], ALARM_Save_Changes[nLang], regular,
                                        No[nLang], Yes[nLang], JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                        TRUE, TRUE, FALSE, 0);
}

void T_ALARM_vDrawTimerWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    const int nLang = nCurrentLanguage();
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm[nLang], ALARM_Timer_Alarm[nLang],
                                    G_TRUETYPE_pFontBySize(17, TTF_STYLE_REGULAR), ALARM_Clear[nLang],
                                    ALARM_Repeat[nLang], JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE,
                                    TRUE, FALSE, 0);
}
