// The display task (DISPTASK, the first the start-up task starts) on its own thread; the power
// menu is drawn on the view task's thread, and the alarm task calls its standby switch.
#include "ui/t_display.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "system/h_backlight.h"
#include "platform/h_display.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_palette.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_menu.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// The values name the actions in s_aMenuItemList. The row index picks a list entry and the entry
// picks the action, so rows can be reordered in the list alone. PwrMnu_Last_Item is the count, not
// a row.
enum POWER_KEY_MENU_ITEMS
{
    PwrMnu_Backlight_Adj = 0,
    PwrMnu_Contrast_Adj = 1, // night mode
    PwrMnu_Standby = 2,
    PwrMnu_Last_Item = 3,
};

constexpr FOURCHARID TDSP = FCID("TDSP"), DSFB = FCID("DSFB"), SPAL = FCID("SPAL"), SBAK = FCID("SBAK"),
                     CSBM = FCID("CSBM"), CCST = FCID("CCST"), SQCD = FCID("SQCD"), CKCK = FCID("CKCK"),
                     CREV = FCID("CREV");
// The three masks share no bit and together make 0xFFFE, so a key gets one registration per call
// of prvTakeAllKeys. The keyboard task keeps the low ten bits (0x3FF) of a request.
constexpr U32 MENU_KEYS_PLAIN = 0xFF8E, MENU_KEYS_ZOOM = 0x60, MENU_KEYS_CURSOR = 0x10;
constexpr U32 ROW_HEIGHT = 54, ROWS_SHOWN = 6;
// PALETTE_NONE_SEEN is no palette: it marks that the menu has not been drawn yet, and must differ
// from the two real values.
constexpr U32 PALETTE_NORMAL = 1, PALETTE_NIGHT = 3, PALETTE_NONE_SEEN = 100;

// The last CCST value applied. It is read and written on the display task's thread, hence no
// atomic.
U32 s_eCurrentState = STATE_STARTUP;
// Atomic because T_DISPLAY_vStandbyMode can close the menu from another task's thread.
std::atomic<BOOLEAN> s_bContrastMenuDisplayed{FALSE};
const U32 s_aMenuItemList[PwrMnu_Last_Item] = {PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj, PwrMnu_Standby};
const U32 s_u32MenuItemCount = PwrMnu_Last_Item;
std::atomic<U32> s_u32ActiveMenuIndex{0}, s_u32TopMenuIndex{0};
U32 s_u32BottomMenuIndex = PwrMnu_Last_Item - 1;
std::atomic<BOOLEAN> s_bBacklightChanged{FALSE}; // also set by the draw function (night mode)
// Runs parallel to s_aBackgroundColorValues: index 0 is Off with the normal palette, index 1 is On
// with the night palette. Change both arrays together, as prvPaletteIndex and prvStep use one
// index for both.
const DB_TEXT_TABLE s_paBackgroundColorChoices[2] = {Off, On};
const U32 s_aBackgroundColorValues[2] = {PALETTE_NORMAL, PALETTE_NIGHT};
// The palette seen by the last draw. It is kept when the menu closes, so the next opening compares
// against it.
U32 u32PaletteSaved = PALETTE_NONE_SEEN;
// Set while the start steps are being retried, null before and after.
TIMER_INFO* s_pA2DTimer = nullptr;
// Each start step has its own flag, so a retry repeats just the step that has not succeeded yet.
bool s_bPowerRegistered = false, s_bStateSubscribed = false;

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// The menu keys: every key but POWER, the zoom and cursor keys repeating.
void prvTakeAllKeys(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_DISPLAY, MENU_KEYS_PLAIN, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                   REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_DISPLAY, MENU_KEYS_ZOOM, KEY_CHANGE, TRUE, FALSE, CURSOR_4,
                                   REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_DISPLAY, MENU_KEYS_CURSOR, KEY_CHANGE, TRUE, FALSE, CURSOR_4,
                                   REGISTER_CONTRAST);
}

// Leaves POWER registered, since its next press must still open the menu or end standby. The
// keyboard task removes one registration per key and mailbox for each request, so each
// prvTakeAllKeys needs one matching release.
void prvReleaseKeys(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_DISPLAY, KEY_MASK_ALL_BUT_POWER);
}

// Takes the menu off the screen and gives the keys back. It does not touch the backlight: whether
// the old level returns is decided in prvMenuKey.
void prvCloseMenu(void)
{
    // A closed menu must release nothing. In standby the menu is closed but the keys are held, and
    // a reset message arriving then would otherwise hand them back to the other tasks.
    if (!s_bContrastMenuDisplayed) return;
    s_bContrastMenuDisplayed = FALSE;
    prvReleaseKeys();
    (void)U_VIEW_bUnRegisterLayer(CONTRAST_LAYER);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Selects a row and moves the six-row window just far enough to show it. With top 0, row 6 lies
// beyond 0 + 5, so top becomes 6 - 5 = 1. The three present rows all fit, so top stays 0.
void prvSelectRow(U32 row)
{
    s_u32ActiveMenuIndex = row;
    if (row < s_u32TopMenuIndex) s_u32TopMenuIndex = row;
    if (row > s_u32TopMenuIndex + ROWS_SHOWN - 1) s_u32TopMenuIndex = row - (ROWS_SHOWN - 1);
    const U32 bottom = s_u32TopMenuIndex + ROWS_SHOWN - 1;
    // Clamped to the last item: with three items and top 0 the window would end at 5, and the
    // result is 2.
    s_u32BottomMenuIndex = bottom < s_u32MenuItemCount - 1 ? bottom : s_u32MenuItemCount - 1;
}

U32 prvPalette(void)
{
    // The fallback when SPAL cannot be fetched, as before the task has stored its default.
    U32 v = PALETTE_NORMAL;
    (void)H_DATABASE_bFetchU32(SPAL, &v, nullptr, nullptr);
    return v;
}

// Any palette other than night counts as index 0, so an unexpected SPAL value shows as Off and not
// as an index outside the arrays.
int prvPaletteIndex(void)
{
    return prvPalette() == PALETTE_NIGHT ? 1 : 0;
}

// Applies the display rules of a system state. The demo and the two test states write full
// backlight and the normal palette to the store, so they start from a known look whatever the user
// had set.
void prvApplyState(U32 state)
{
    s_eCurrentState = state;
    switch (state)
    {
    case STATE_POINT_OF_SALE:
        (void)H_DATABASE_bUpdateValueU32(SBAK, DISPLAY_BACKLIGHT_MAX, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(SPAL, PALETTE_NORMAL, P_NORMAL);
        COLOR_vSetPOSPalette();
        break;
    case STATE_INLINE_TEST:
    case STATE_BURN_IN:
        (void)H_DATABASE_bUpdateValueU32(SBAK, DISPLAY_BACKLIGHT_MAX, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(SPAL, PALETTE_NORMAL, P_NORMAL);
        COLOR_vSetStandardPalette();
        break;
    // Other states leave SBAK and SPAL alone, which keeps the user's brightness and night mode.
    default:
        COLOR_vSetStandardPalette();
        break;
    }
}

// The start steps that need the keyboard task and the store; TRUE once both are done.
bool prvTryStartSteps(void)
{
    // POWER needs a request of its own: the keyboard task files it only when it is the sole key in
    // the message. With KEY_DOWN asked for, its release is not delivered here.
    if (!s_bPowerRegistered)
        s_bPowerRegistered = U_KEYBOARD_bRegisterKeys(M_DISPLAY, KEY_BIT_POWER, KEY_DOWN, FALSE, FALSE,
                                                      NOT_CURSOR_KEY, REGISTER_CONTRAST) != FALSE;
    if (!s_bStateSubscribed)
    {
        U32 state = 0;
        BOOLEAN bValid = FALSE;
        // CCST must exist and be valid before the subscription is made; until then the step stays
        // open and the timer tries again. The fetched value is applied at once, without waiting
        // for a change message.
        if (H_DATABASE_bFetchU32(CCST, &state, &bValid, nullptr) && bValid)
        {
            (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_DISPLAY, TRUE, FALSE, FALSE);
            s_bStateSubscribed = true;
            prvApplyState(state);
        }
    }
    return s_bPowerRegistered && s_bStateSubscribed;
}

// Runs every 100 ms until both start steps are done, then removes the layer and the timer.
void prvRetryTimer(void)
{
    if (!prvTryStartSteps()) return;
    (void)U_VIEW_bUnRegisterLayer(PRESS_POWER_LAYER);
    (void)L_TIMER_Release(s_pA2DTimer);
    // The main loop tests this pointer, so a timer signal still pending after the release is
    // ignored.
    s_pA2DTimer = nullptr;
}

// Right (+1) or left (-1) on the selected row; TRUE when something changed.
bool prvStep(int dir)
{
    // The result decides the sound and the redraw in prvMenuKey: false gives the bad click and
    // leaves the screen as it is.
    switch (s_aMenuItemList[s_u32ActiveMenuIndex])
    {
    case PwrMnu_Backlight_Adj:
        if (!H_BACKLIGHT_bChange(dir)) return false;
        // Tells prvMenuKey to keep the new level when the menu closes.
        s_bBacklightChanged = TRUE;
        return true;
    case PwrMnu_Contrast_Adj:
    {
        // The choice does not wrap. From Off (0), right gives 1 and stores the night palette; a
        // second right gives 2 and is refused, as is left from 0.
        const int i = prvPaletteIndex() + dir;
        if (i < 0 || i > 1) return false;
        (void)H_DATABASE_bUpdateValueU32(SPAL, s_aBackgroundColorValues[i], P_NORMAL);
        return true;
    }
    case PwrMnu_Standby:
        // Standby is an action, not a value, so left has no meaning. The call below closes the
        // menu itself.
        if (dir < 0) return false;
        T_DISPLAY_vStandbyMode(TRUE);
        return true;
    default:
        return false;
    }
}

// Handles a key while the menu is open. POWER and Exit step back, the cursor moves or changes a
// value, and other keys get the bad click, so nothing reaches the screens below.
void prvMenuKey(const MSG_KEY_CHANGE* k)
{
    const bool press = k->state == KEY_DOWN;
    if (k->key == KEY_BIT_POWER || k->key == KEY_BIT_EXIT)
    {
        if (!press) return;
        prvClick(true);
        // Leaving takes two stages: from row 2 the first press returns to row 0, and the second
        // closes the menu.
        if (s_u32ActiveMenuIndex != 0)
        {
            s_u32TopMenuIndex = 0;
            prvSelectRow(0);
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            return;
        }
        prvCloseMenu();
        // With no brightness change, the level saved at opening comes back; a changed level stays.
        if (!s_bBacklightChanged) H_BACKLIGHT_vRestore();
        return;
    }
    bool changed = false;
    if (k->key == KEY_BIT_CURSOR)
    {
        if (!press) return;
        const U32 n = s_u32MenuItemCount, row = s_u32ActiveMenuIndex;
        switch (k->cursor)
        {
        case CURSOR_NORTH:
            if (row == 0)
            {
                // Shows the last six rows. The test also guards the unsigned subtraction, since 3
                // - 6 would wrap to a huge index. The 6 and 7 follow ROWS_SHOWN and must change
                // with it.
                s_u32TopMenuIndex = n < 7 ? 0 : n - 6;
                prvSelectRow(n - 1);
            }
            else
                prvSelectRow(row - 1);
            changed = true;
            break;
        case CURSOR_SOUTH:
            // Written as row + 1 so that nothing is subtracted from the unsigned count: with three
            // rows, 2 + 1 >= 3 wraps to row 0.
            if (row + 1 >= n)
            {
                s_u32TopMenuIndex = 0;
                prvSelectRow(0);
            }
            else
                prvSelectRow(row + 1);
            changed = true;
            break;
        case CURSOR_EAST:
            changed = prvStep(+1);
            break;
        case CURSOR_WEST:
            changed = prvStep(-1);
            break;
        default:
            break;
        }
    }
    // Releases of the zoom keys get this far and must stay silent.
    if (!press) return;
    prvClick(changed);
    if (changed) (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Sorts a key by mode: standby first, then the open menu, then POWER to open it.
void prvKey(const MSG_KEY_CHANGE* k)
{
    // Must come before the release filter below, or CKCK would not return to FALSE when most keys
    // are let go.
    if (s_eCurrentState == STATE_POINT_OF_SALE)
        (void)H_DATABASE_bUpdateValueBoolean(CKCK, k->state == KEY_DOWN ? TRUE : FALSE, P_NORMAL);
    if (k->state == KEY_UP && k->key != KEY_BIT_ZOOM_IN && k->key != KEY_BIT_ZOOM_OUT &&
        k->key != KEY_BIT_CURSOR)
        return;
    BOOLEAN bStandby = FALSE;
    // The store is asked, not a local flag, because another task may have switched standby. A
    // failed fetch counts as not in standby.
    if (H_DATABASE_bFetchBoolean(CSBM, &bStandby, nullptr, nullptr) && bStandby)
    {
        if (k->key != KEY_BIT_POWER) return; // swallowed
        T_DISPLAY_vStandbyMode(FALSE);
        if (k->state == KEY_DOWN) prvClick(true);
        // The press that wakes the unit ends here, so it does not open the menu as well.
        return;
    }
    if (s_bContrastMenuDisplayed)
    {
        prvMenuKey(k);
        return;
    }
    if (k->key != KEY_BIT_POWER || k->state != KEY_DOWN) return;
    prvClick(true);
    // Saving the level and clearing the flag belong together: they are what prvMenuKey relies on
    // when it closes the menu.
    H_BACKLIGHT_vSave();
    s_bBacklightChanged = FALSE;
    BOOLEAN bQuickSetUpDone = FALSE;
    (void)H_DATABASE_bFetchBoolean(SQCD, &bQuickSetUpDone, nullptr, nullptr);
    // Outside the demo the menu stays shut until the quick set-up is done; a missing SQCD counts
    // as not done. The press has already clicked by then.
    if (s_eCurrentState != STATE_POINT_OF_SALE && !bQuickSetUpDone) return;
    prvTakeAllKeys();
    (void)U_VIEW_bRegisterLayer(T_DISPLAY_vDrawLayer, CONTRAST_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    s_u32TopMenuIndex = 0;
    prvSelectRow(0);
    // From here on prvKey sends keys to the menu and prvCloseMenu has something to close.
    s_bContrastMenuDisplayed = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvNewData(const MESSAGE_NEW_DATA* m)
{
    // An invalid value changes nothing: the last applied state and level stay in force.
    if (!m->bValid) return;
    if (m->FourCharId == CCST)
        prvApplyState(m->dbValue.u32Value);
    else if (m->FourCharId == CREV)
    {
        H_BACKLIGHT_vProcessRevisionBits((int)m->dbValue.u32Value);
        // Sets the light itself to full without writing SBAK, so the stored level is unchanged.
        H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_MAX);
    }
    else if (m->FourCharId == SBAK)
        H_BACKLIGHT_vChangeIntensity(m->dbValue.u32Value);
}

void prvMessages(void)
{
    // Empties the mailbox in one go, so several messages behind one signal are all handled.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_DISPLAY))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SHUTDOWN:
            H_DISPLAY_vPowerDown();
            break;
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_RESET_POS:
            // Full backlight is forced in the demo alone, while the menu is closed and the normal
            // palette restored in every state.
            if (s_eCurrentState == STATE_POINT_OF_SALE)
                (void)H_DATABASE_bUpdateValueU32(SBAK, DISPLAY_BACKLIGHT_MAX, P_NORMAL);
            prvCloseMenu();
            (void)H_DATABASE_bUpdateValueU32(SPAL, PALETTE_NORMAL, P_NORMAL);
            break;
        case CMD_ID_DISPLAY_SCREEN:
        {
            BITMAP* b = reinterpret_cast<MSG_DISPLAY_SCREEN*>(m)->pBitmap;
            // The header belongs to this task once the message arrives, and is freed after the
            // page is shown. A message without a bitmap is ignored.
            if (b)
            {
                H_DISPLAY_vDisplayBitmap(b);
                G_BUFFERS_vFreeFullScreenBitmapHeader(b);
            }
            break;
        }
        case CMD_ID_KEY_CHANGE:
            prvKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_RUN_SYSTEM:
            U_PALETTE_vRegisterMenuItem();
            break;
        default:
            break;
        }
        // The one place where a message is released, so the cases above must neither free it nor
        // keep a pointer into it. It also answers a waiting sender: the keyboard task's shutdown
        // sequence gives the display 500 ms, and gets its answer after the power-down call has
        // returned.
        H_MEMORY_vDumpMail(m);
    }
}

// ---- drawing ----------------------------------------------------------------------------

constexpr S32 BOX_RIGHT_GAP = 16, BOX_TOP_GAP = 10, MORE_BAND = 24, BAR_W = 132;

U32 prvWidth(const FONT_DEF* f, const char* s)
{
    return G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s));
}

void prvText(BITMAP* b, U32 colorIndex, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT p = {x, y};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[colorIndex], &p, f, reinterpret_cast<const BYTE*>(s));
}

void prvBox(BITMAP* b, U32 colorIndex, S32 x, S32 y, S32 w, S32 h, bool filled)
{
    // Sizes are signed here but unsigned in the drawing calls, where a negative width would turn
    // into a huge one.
    if (w <= 0 || h <= 0) return;
    POINT p = {x, y};
    if (filled)
        G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[colorIndex], &p, (U32)w, (U32)h);
    else
        G_BOX_vDraw(b, gCOLOR_pcolColorTable[colorIndex], &p, (U32)w, (U32)h);
}

// UI-string form of a number (widened in the wide-text languages).
void prvNumber(char* out, size_t n, const char* fmt, int v)
{
    char narrow[16];
    snprintf(narrow, sizeof narrow, fmt, v);
    U_WSTRING_vAscii2Unicode(out, narrow, (U32)n, FALSE);
}

// The night-mode selector: SPAL's two palettes.
M_SELECTION_BOX_PARAMETERS prvNightModeSelector(void)
{
    // Returned by value: the pointers inside refer to arrays that outlive the call, and the
    // selection is the palette at this moment.
    M_SELECTION_BOX_PARAMETERS box = {};
    box.FourCharId = SPAL;
    box.pSelectionList = s_paBackgroundColorChoices;
    box.pSelectionValueArray = s_aBackgroundColorValues;
    box.CurSelection = (U8)prvPaletteIndex();
    box.numberSelections = 2;
    return box;
}

// The backlight bar: 0 to 10, or 1 to 11 in the wide-text languages, whose scale counts from 1.
M_PROGRESS_BAR_PARAMETERS prvBacklightBar(bool wide)
{
    M_PROGRESS_BAR_PARAMETERS bar = {};
    bar.FourCharId = SBAK;
    // Bounds and displayed level shift together: in the wide-text languages the draw function adds
    // 1 to the level, so a stored 10 is drawn as 11 on a scale of 1 to 11.
    bar.lowerValue.u32Value = wide ? 1 : 0;
    bar.upperValue.u32Value = wide ? DISPLAY_BACKLIGHT_MAX + 1 : DISPLAY_BACKLIGHT_MAX;
    bar.stepValue.u32Value = 1;
    prvNumber(bar.minString, sizeof bar.minString, "%d", (int)bar.lowerValue.u32Value);
    prvNumber(bar.maxString, sizeof bar.maxString, "%d", (int)bar.upperValue.u32Value);
    return bar;
}
} // namespace

void T_DISPLAY_vStandbyMode(BOOLEAN bOn)
{
    // Must come first. Closing the menu releases the same keys, so done later it would give up
    // those just taken for standby.
    prvCloseMenu();
    if (bOn)
    {
        H_BACKLIGHT_vSave();
        H_BACKLIGHT_vEnableDisableBacklight(FALSE);
        // Holding the keys brings the presses to prvKey, which drops them while CSBM is set;
        // otherwise they would go to the screens below.
        prvTakeAllKeys();
    }
    else
    {
        H_BACKLIGHT_vEnableDisableBacklight(TRUE);
        prvReleaseKeys();
    }
    (void)H_DATABASE_bUpdateValueBoolean(CSBM, bOn, P_NORMAL);
}

// Measures all texts first, then draws the box and its rows from the top down, with y growing
// upwards. It runs beside the display task, which may move the selection meanwhile.
void T_DISPLAY_vDrawLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    const int lang = nCurrentLanguage();
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // Night mode switched while the menu is open: the backlight follows the palette.
    const U32 palette = prvPalette();
    // The first draw just records the palette, so opening the menu for the first time does not
    // alter the light.
    if (u32PaletteSaved == PALETTE_NONE_SEEN)
        u32PaletteSaved = palette;
    else if (palette != u32PaletteSaved)
    {
        // Recorded before the change, so one switch adjusts the light once and not on every
        // redraw. From level 10, a switch to night goes down 10 and up 6, ending at 6.
        u32PaletteSaved = palette;
        (void)H_BACKLIGHT_bChange(-10);
        (void)H_BACKLIGHT_bChange(palette == PALETTE_NORMAL ? 10 : 6);
        s_bBacklightChanged = TRUE;
    }
    T_MENU_vDrawMaskBackground(b);

    const FONT_DEF *r17 = U_MENU_pRegular17(), *b17 = U_MENU_pBold17();
    DB_ATTRIBUTES a = {};
    U32 level = 0;
    (void)H_DATABASE_bFetchU32(SBAK, &level, nullptr, &a);
    // The attributes start zeroed, so the built-in label is used when the store supplies no text.
    const char* lightLabel = a.ppcText ? a.ppcText[lang] : Light[lang];
    char value[32];
    // Level 0 reads as a word in the plain languages; the wide-text ones show 1 instead, as their
    // scale has no 0.
    if (level == 0 && !wide)
        U_WSTRING_vw_strncpy(value, Dim[lang], sizeof value, FALSE);
    else
        prvNumber(value, sizeof value, "%2d", (int)(wide ? level + 1 : level));

    U32 labelW = prvWidth(r17, lightLabel);
    // All labels count, shown or not, so the box keeps its width when the selection moves.
    for (const char* s : {Light[lang], Background[lang], Night_Mode[lang], Standby[lang]})
        labelW = std::max(labelW, prvWidth(r17, s));
    U32 valueW = prvWidth(b17, value);
    for (const DB_TEXT_TABLE t : s_paBackgroundColorChoices)
        valueW = std::max(valueW, prvWidth(b17, t[lang]));
    char ten[8];
    // The widest plain level is measured too, so the box does not grow when the level goes from 9
    // to 10.
    prvNumber(ten, sizeof ten, "%d", DISPLAY_BACKLIGHT_MAX);
    valueW = std::max(valueW, prvWidth(b17, ten));
    // The selector needs its arrows either side of the widest choice, the bar its end labels.
    const S32 selectorW = (S32)std::max(prvWidth(b17, Off[lang]), prvWidth(b17, On[lang]));
    const M_PROGRESS_BAR_PARAMETERS bar = prvBacklightBar(wide);
    const S32 barRoom =
        BAR_W + 2 * (S32)std::max(prvWidth(r17, bar.minString), prvWidth(r17, bar.maxString)) + 30;
    // The widest need wins, with 266 as the floor. With end labels 20 wide the bar asks for 132 +
    // 40 + 30 = 202, so the floor applies.
    const S32 W = std::max({266, (S32)(labelW + 14 + valueW + 12), selectorW + 2 * 32 + 22, barRoom});

    const S32 top = (S32)b->pixels_high - BOX_TOP_GAP; // above the window's upper outline
    const U32 shownEnd = std::min(s_u32MenuItemCount, s_u32TopMenuIndex + ROWS_SHOWN);
    // The comparison guards the unsigned subtraction when the top index lies at or beyond the end;
    // no rows then leads to the notice below.
    const S32 rows = s_u32TopMenuIndex < shownEnd ? (S32)(shownEnd - s_u32TopMenuIndex) : 0;
    if (rows == 0)
    {
        U_DIALOG_vDrawDialogGenericNotification(b, Press_Power_Off[lang]);
        return;
    }
    const bool up = s_u32TopMenuIndex > 0, down = shownEnd < s_u32MenuItemCount;
    const S32 band = up || down ? MORE_BAND : 0;
    const S32 x = (S32)b->pixels_wide - BOX_RIGHT_GAP - (W + 2);
    // The lower edge of the outline. Three rows without the band give top - 1 - 162 - 0 - 1 = top
    // - 164, matching the outline height of 162 + 2.
    const S32 yb = top - 1 - (S32)ROW_HEIGHT * rows - band - 1;
    prvBox(b, 32, x, yb, W + 2, (S32)ROW_HEIGHT * rows + band + 2, false);
    prvBox(b, 237, x + 1, yb + 1, W, (S32)ROW_HEIGHT * rows + band, true);
    if (band)
    {
        POINT anchor = {x + 1, yb + 1};
        T_MENU_vDrawMoreDownTab(b, &anchor, (U32)W, up, down, FALSE, FALSE);
    }

    // Read once for the whole loop: the display task may change it during the draw, and two rows
    // could otherwise appear selected.
    const U32 active = s_u32ActiveMenuIndex;
    for (S32 r = 0; r < rows; ++r)
    {
        const U32 index = s_u32TopMenuIndex + (U32)r;
        // Row 0 starts at top - 55 and row 2 at top - 163, just inside the outline.
        const S32 y = top - 1 - (S32)ROW_HEIGHT * (r + 1); // lower edge of the row
        if (index != active)
        {
            // A separator below each unselected row, left out under the last one unless the scroll
            // band follows.
            if (r + 1 < rows || band) prvBox(b, 236, x + 11, y, W - 21, 1, true);
            // These defaults serve the Standby row, which has no value to show on the right.
            const char* label = Standby[lang];
            const char* shown = nullptr;
            if (s_aMenuItemList[index] == PwrMnu_Backlight_Adj)
                label = lightLabel, shown = value;
            else if (s_aMenuItemList[index] == PwrMnu_Contrast_Adj)
                label = Night_Mode[lang], shown = s_paBackgroundColorChoices[prvPaletteIndex()][lang];
            prvText(b, 35, x + 11, y + 20, r17, label);
            if (shown) prvText(b, 241, x + W - 9 - (S32)prvWidth(b17, shown), y + 20, b17, shown);
            continue;
        }
        // The selected row: highlighted, its label at the top and its control below.
        prvBox(b, 241, x + 1, y, W, 54, false);
        // Each outline is inset by one pixel and 2 smaller (54, 52, 50), which together make a
        // frame three pixels thick.
        prvBox(b, 241, x + 2, y + 1, W - 2, 52, false);
        prvBox(b, 241, x + 3, y + 2, W - 4, 50, false);
        switch (s_aMenuItemList[index])
        {
        case PwrMnu_Backlight_Adj:
        {
            prvText(b, 35, x + 11, y + 32, r17, lightLabel);
            prvText(b, 241, x + W - 10 - (S32)prvWidth(b17, value), y + 32, b17, value);
            DB_DATA_TYPE v = {};
            // Shifted like the bar's bounds; an unshifted 0 would lie below the lower bound of 1
            // in the wide-text languages.
            v.u32Value = wide ? level + 1 : level;
            U_MENU_vDrawControlProgressBar(b, POINT{x + (W - BAR_W) / 2, y}, v, &bar, DF_UNSIGNED32, BAR_W,
                                           54);
            break;
        }
        case PwrMnu_Contrast_Adj:
        {
            prvText(b, 35, x + 11, y + 32, r17, Night_Mode[lang]);
            const M_SELECTION_BOX_PARAMETERS box = prvNightModeSelector();
            U_MENU_vDrawControlSelectionBox(b, POINT{x + (W - selectorW) / 2, y + 4}, box.CurSelection, &box,
                                            (U32)selectorW, 17, gCOLOR_pcolColorTable[237]);
            break;
        }
        case PwrMnu_Standby:
            prvText(b, 35, x + 11, y + 20, r17, Standby[lang]);
            U_MENU_vDrawControlAction(b, POINT{x, y + 1}, 0, (U32)W, 27);
            break;
        default:
            break;
        }
    }
}

// Sets up the screen, the mailbox and the store entries, then serves messages for good.
// SEMA_DISPINIT_COMPLETE is signalled after DSFB, SPAL and CSBM are written, so a task waiting for
// it finds them; keep that order.
void T_DISPLAY_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    H_DISPLAY_vInitScreen(M_DISPLAY);
    U_TASKMBOX_vPublish(TDSP, M_DISPLAY, "Somebody else registered the Display Task Maibox");
    // The keyboard task or CCST may not be ready this early, so the steps are retried from the
    // main loop instead of blocking here.
    if (!prvTryStartSteps())
    {
        s_pA2DTimer = L_TIMER_Allocate();
        (void)L_TIMER_Start(s_pA2DTimer, 100, 100, SEMA_TIMER_DISPLAY1);
    }
    // The fetch is expected to fail: an existing entry means another owner, and this is fatal. The
    // update runs only when no entry was found, and a non-zero result from it is fatal too.
    if (H_DATABASE_bFetch(DSFB, nullptr, nullptr, nullptr) ||
        H_DATABASE_bUpdateEverythingVoidPointer(DSFB, H_DISPLAY_psbGetFrameBufferPointer(), P_NORMAL,
                                                D_POINTER, nullptr, DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the Screen Frame Buffer Pointer");
    (void)H_DATABASE_bUpdateEverythingU32(SPAL, PALETTE_NORMAL, P_DEFAULT_SETTING, D_UNKNOWN, Color_Palette,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(CSBM, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)L_SEMA_Signal(SEMA_DISPINIT_COMPLETE);

    static const SEMA s_aWaitList[] = {SEMA_MBOX_DISPLAY, SEMA_TIMER_DISPLAY1, SEMA_TIMER_DISPLAY2, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_DISPLAY)
            prvMessages();
        else if (fired == SEMA_TIMER_DISPLAY1 && s_pA2DTimer)
            prvRetryTimer();
    }
}
