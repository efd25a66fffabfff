// The menu task's keys.
#include "ui/t_menu_priv.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/h_keyboard.h"
#include "tasks/t_startup.h"
#include "ui/menu_priority.h"
#include "ui/u_keyboard.h"
// ---- keys ------------------------------------------------------------------------------
namespace
{
// Stores the highlighted selector's choice under the id the item carries. The id packs its four
// characters low byte first, so 'S' sits in bits 0 to 7 and the last digit in bits 24 to 31.
void prvWriteSelector(menu_item* it)
{
    const FOURCHARID id = it->parameters.selector.FourCharId;
    const U32 n = id >> 8;
    // SO01..SO14 keep their bits 2 to 4 and take the choice's two low bits.
    if ((id & 0xFFFF) == ('S' | ('O' << 8)) && n != 0)
    {
        // For SO07 d1 is '0' and d2 is '7', which gives k = 7. The range test on both digits
        // matters because other characters could also add up to a number from 1 to 14.
        const char d1 = (char)((id >> 16) & 0xFF), d2 = (char)(id >> 24);
        const int k = (d1 - '0') * 10 + (d2 - '0');
        if (d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9' && k >= 1 && k <= 14)
        {
            // Starts at zero, so the kept bits are zero if the fetch leaves it alone. With 0x16
            // stored and choice 1 the result is 0x14 | 1 = 0x15; writing the bare choice would
            // wipe bits 2 to 4.
            U32 stored = 0;
            (void)H_DATABASE_bFetchU32(id, &stored, nullptr, nullptr);
            (void)H_DATABASE_bUpdateValueU32(id, (stored & 0x1C) | (it->value.u32Value & 0x3), P_MENU);
            return;
        }
    }
    log_me("T_MENU: %c%c%c%c = %u", (char)id, (char)(id >> 8), (char)(id >> 16), (char)(id >> 24),
           (unsigned)it->value.u32Value);
    (void)H_DATABASE_bUpdateValue(id, it->value, P_MENU);
}

// The control decides which parameter member holds the id. A control that is neither a bar nor a
// numeric entry is read as a slider, so call this for numeric items only.
FOURCHARID prvNumberId(const menu_item* it)
{
    if (it->control == M_PROGRESS_BAR) return it->parameters.progress.FourCharId;
    if (it->control == M_NUMERIC_ENTRY) return it->parameters.numEntry.FourCharId;
    return it->parameters.slider.FourCharId;
}

// The three kinds whose value prvCursor writes, instead of prvHorizontal.
bool prvIsSlider(const menu_item* it)
{
    return it->control == M_SLIDER || it->control == M_SLIDER_IMMEDIATE ||
           it->control == M_SLIDER_VARIABLE_STEP;
}

// Sounds the accepting click for the first step of a held key only. Repeats that still move are
// silent, while a refused step calls prvClick(false) directly and so sounds each time.
void prvClickFirst(bool bFirst)
{
    if (bFirst) prvClick(true);
}

// Right (bUp) or Left on the highlighted item.
void prvHorizontal(menu_item* it, bool bUp, U32 count)
{
    // Taken before the variable-step case can set count back to one; otherwise a repeat whose
    // multiplier was reset would click like a new press.
    const bool bFirst = count <= 1;
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_SLIDER_VARIABLE_STEP:
    {
        // The step depends on where the value stands against the two acceleration thresholds.
        // T_MENU_eGetStepLevel gets the multiplier by address and may change it, which the test on
        // m below relies on.
        U32 m = prvMultiplier(count);
        const STEP_LEVEL lv =
            T_MENU_eGetStepLevel((F32)prvUnitsAsDouble(it->unitsValue, it->dataFormat),
                                 (F32)prvUnitsAsDouble(p.slider.accelStep1, it->dataFormat),
                                 (F32)prvUnitsAsDouble(p.slider.accelStep2, it->dataFormat), &m, bUp);
        // Written into the item's own parameters, because the shared slider code that follows
        // takes its step from there.
        p.slider.stepValue = prvFromDouble(lv, it->dataFormat);
        // The reset multiplier stands for a count of one.
        if (m == 1) count = 1;
    }
        [[fallthrough]];
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        // Only the item changes here. The database write waits in prvCursor for the release or a
        // change of direction, so holding an ordinary slider does not write at every step.
        const BOOLEAN bMoved =
            bUp ? T_MENU_bIncrementValue(it->DataType, &it->value, &it->unitsValue, it->dataFormat, it->units,
                                         s.maxValue, s.stepValue, count)
                : T_MENU_bDecrementValue(it->DataType, &it->value, &it->unitsValue, it->dataFormat, it->units,
                                         s.minValue, s.maxValue, s.stepValue, count);
        if (!bMoved)
            prvClick(false);
        else
            prvClickFirst(bFirst);
        // Refreshed even after a refused step, so the text matches the value whichever way the
        // move went.
        prvNumberString(it);
        break;
    }
    case M_PROGRESS_BAR:
    case M_NUMERIC_ENTRY:
    {
        // Unlike sliders, these two kinds write to the database from here as each step succeeds.
        // Their bounds and step come from different members, so they are picked once and the move
        // code is shared.
        const bool bBar = it->control == M_PROGRESS_BAR;
        const DB_DATA_TYPE lo = bBar ? p.progress.lowerValue : p.numEntry.minValue;
        const DB_DATA_TYPE hi = bBar ? p.progress.upperValue : p.numEntry.maxValue;
        const DB_DATA_TYPE st = bBar ? p.progress.stepValue : p.numEntry.stepValue;
        const BOOLEAN bMoved = bUp ? T_MENU_bIncrementValue(it->DataType, &it->value, &it->unitsValue,
                                                            it->dataFormat, it->units, hi, st, count)
                                   : T_MENU_bDecrementValue(it->DataType, &it->value, &it->unitsValue,
                                                            it->dataFormat, it->units, lo, hi, st, count);
        if (!bMoved)
            prvClick(false);
        else
            prvClickFirst(bFirst);
        // A numeric entry stepping up writes at its bound too.
        if (bMoved || (!bBar && bUp)) (void)H_DATABASE_bUpdateValue(prvNumberId(it), it->value, P_MENU);
        prvNumberString(it);
        break;
    }
    case M_SELECTION_BOX:
    case M_SELECTION_BUTTONS:
    {
        M_SELECTION_BOX_PARAMETERS& s = p.selector;
        if (s.FourCharId == CVAS) S.s_bShowMenuList = TRUE;
        // Boxes and buttons keep their counts in different members, but the current position is
        // read through p.selector for both.
        const U32 n = it->control == M_SELECTION_BOX ? s.numberSelections : p.button.numberButtons;
        U32 next = s.CurSelection;
        if (bUp)
        {
            // With three choices and position 2, Right wraps to 0 when looping is on and is
            // refused otherwise. An empty list is refused even with looping, since there is no
            // entry 0 to go to.
            if (s.CurSelection + 1U >= n)
            {
                if (!S.s_bLoopSelections || n == 0)
                {
                    prvClick(false);
                    break;
                }
                next = 0;
            }
            else
                next = s.CurSelection + 1U;
        }
        else
        {
            // Left stops at the first choice whether or not looping is on. The test also keeps the
            // unsigned subtraction below from wrapping.
            if (s.CurSelection == 0)
            {
                prvClick(false);
                break;
            }
            next = s.CurSelection - 1U;
        }
        s.CurSelection = (U8)next;
        if (it->control == M_SELECTION_BOX && s.pSelectionValueArray)
        {
            // Clears the whole 64-bit value first, because only the low 32 bits are set next and
            // prvWriteSelector may store the complete value.
            it->value.u64Raw = 0;
            it->value.u32Value = s.pSelectionValueArray[next];
            if (s.pSelectionList)
                U_WSTRING_vw_strncpy(it->value_string, prvLangText(s.pSelectionList[next]),
                                     sizeof it->value_string - 2, FALSE);
        }
        prvClickFirst(bFirst);
        prvWriteSelector(it);
        break;
    }
    case M_ACTION:
    case M_ACTION_EXT:
    {
        const bool bExt = it->control == M_ACTION_EXT;
        MENU_ACTION_FUNCTION* fn = bExt ? p.actionExt.pt2Function : p.action.pt2Function;
        const bool bConfirm = bExt ? p.actionExt.confirm : p.action.confirm;
        // Left never runs the action. It only takes back a pending confirmation, and is refused
        // when there is none.
        if (!bUp)
        {
            if (S.s_bConfirmActive)
            {
                (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
                S.s_bConfirmActive = FALSE;
                S.s_bShowMenuList = TRUE;
                prvClickFirst(bFirst);
            }
            else
                prvClick(false);
            break;
        }
        S.s_bShowMenuList = TRUE;
        if (!bConfirm)
        {
            // From the info menu the menus go before the action runs. The function pointer was
            // already read into a local, so the call does not need the item after the removal.
            if (S.s_activeMenu == INFO_MENU) T_MENU_vDoRemoveMenus(false);
            if (fn) fn();
        }
        else if (!S.s_bConfirmActive)
        {
            // The first Right only puts up the confirmation layer. The flag makes the next Right
            // run the action, Left or Exit cancel it, and prvVertical refuse to leave the row.
            prvRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = TRUE;
            prvClickFirst(bFirst);
        }
        else
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            // Cleared before the call, so the action starts with no confirmation pending and can
            // open menus of its own.
            S.s_bConfirmActive = FALSE;
            if (fn) fn();
            // prvCursor set this before coming here. With it down again, a release that finds an
            // ordinary slider highlighted, perhaps in a menu the action opened, does not write
            // that slider's value.
            S.s_repeatActive = FALSE;
        }
        break;
    }
    case M_SUB_MENU:
    {
        M_SUB_MENU_PARAMETERS& s = p.submenu;
        S.s_bShowMenuList = TRUE;
        if (bUp)
        {
            // A single choice opens its menu at once. With several, the first Right opens the
            // choice list and the second enters the chosen menu.
            if (s.numberChoices == 1)
            {
                // Noted before prvActivateSubMenu, while the active index still refers to the
                // top-level row.
                if (S.s_menuLevel == 0) S.s_u32LastMainMenuIndex = S.s_activeMenuItemIndex;
                prvClickFirst(bFirst);
                prvActivateSubMenu(s.subMenuID);
            }
            else if (!s.bIsActive)
            {
                s.bIsActive = TRUE;
                // The item's value doubles as the position in the open choice list, so each
                // opening starts at the first choice.
                it->value.u64Raw = 0;
                prvClickFirst(bFirst);
            }
            else
            {
                if (S.s_menuLevel == 0) S.s_u32LastMainMenuIndex = S.s_activeMenuItemIndex;
                // Menus of one choice list have consecutive ids: subMenuID 40 with choice 2 opens
                // 42. The sum is taken before prvCloseChoiceList gets the item, so closing cannot
                // disturb it.
                const S32 id = s.subMenuID + (S32)it->value.u32Value;
                prvCloseChoiceList(it);
                prvActivateSubMenu(id);
            }
        }
        else if (s.numberChoices == 1 || !s.bIsActive)
            prvClick(false);
        else
        {
            prvCloseChoiceList(it);
            prvClickFirst(bFirst);
        }
        break;
    }
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
    {
        M_ACTION_LIST_PARAMETERS& s = p.actionList;
        // The shrunken kind shares this code, but does not force the menu list to show and does
        // not bring the express menu back after a confirmed action.
        const bool bFull = it->control == M_ACTION_LIST;
        if (bFull) S.s_bShowMenuList = TRUE;
        if (!bUp)
        {
            // Left undoes one stage per press: first the confirmation, then the open list. With
            // neither open it is refused.
            if (S.s_bConfirmActive)
            {
                (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
                S.s_bConfirmActive = FALSE;
                prvClickFirst(bFirst);
            }
            else if (s.bIsActive)
            {
                prvCloseChoiceList(it);
                prvClick(true);
            }
            else
                prvClick(false);
            break;
        }
        if (!s.bIsActive)
        {
            // A newly opened list starts with no confirmation pending, so the next Right cannot be
            // taken for a confirming one.
            S.s_bConfirmActive = FALSE;
            s.bIsActive = TRUE;
            it->value.u64Raw = 0;
            prvClickFirst(bFirst);
            break;
        }
        const U32 c = it->value.u32Value;
        // A missing table or a choice past the end gives a null function, so the later steps run
        // without calling anything.
        MENU_ACTION_FUNCTION* fn = (s.pt2Function && c < s.numberChoices) ? s.pt2Function[c] : nullptr;
        // Confirmation is set per choice; without a confirm table no choice asks for it.
        if (!s.bConfirm || !s.bConfirm[c])
        {
            if (S.s_activeMenu == INFO_MENU) T_MENU_vDoRemoveMenus(false);
            if (fn) fn();
        }
        else if (!S.s_bConfirmActive)
        {
            prvRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = TRUE;
            prvClickFirst(bFirst);
        }
        else
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = FALSE;
            if (fn) fn();
            if (bFull && S.s_activeMenu == EXPRESS_MENU)
            {
                // The view is read before the menus are removed, as the removal may change the
                // active hot menu. It is then used to open the same express menu again, so the
                // user returns to it after a confirmed action.
                const LAYER_ID view = S.s_hotMenus[S.s_activeHotMenu].view;
                T_MENU_vDoRemoveMenus(false);
                MSG_ACTIVATE_HOT_MENU again{};
                again.u32view = (U32)view;
                prvActivateHotMenu(&again);
            }
        }
        break;
    }
    // Only Right acts on a check box or check list; Left is ignored without a click. The box adds
    // a click and then shares the list's callback.
    case M_CHECK_BOX:
        if (!bUp) break;
        prvClick(true);
        [[fallthrough]];
    case M_CHECK_LIST:
        if (bUp && p.checkList.setCheck) p.checkList.setCheck(p.checkList.context);
        break;
    case M_LEFT_RIGHT_ACTION:
    {
        MENU_ACTION_FUNCTION* fn =
            bUp ? p.leftRightAction.right.fnSelected : p.leftRightAction.left.fnSelected;
        if (!fn)
        {
            prvClick(false);
            break;
        }
        // Set only when a press handler exists. prvCursor looks for it on release and clears it,
        // so a release handler runs only after a press that really started something.
        S.s_bLeftRightActionStarted = TRUE;
        fn();
        break;
    }
    default:
        break;
    }
}

S32 prvRows(void)
{
    return S.s_activeMenu == QUICK_SETUP_MENU ? prvQuickRows() : MENU_ROWS;
}

// A kind missing here ignores Up and Down in prvVertical once its choice list is ruled out.
// MAIN_MENU is left out because its tab row needs separate handling.
bool prvKindWithList(void)
{
    const ACTIVE_MENU k = S.s_activeMenu;
    return k == QUICK_SETUP_MENU || k == EXPRESS_MENU || prvIsSubMenuKind(k) || k == INFO_MENU ||
           k == FLOATING_MENU;
}

// Gives the focus back to the tabs: no row is active and the window returns to the top of the
// list.
void prvToTabRow(void)
{
    S.s_bMenuItemActive = FALSE;
    S.s_pActiveItemTitle = nullptr;
    S.s_activeMenuItemIndex = 0;
    S.s_TopMenuItem = 0;
    // The bottom is the index of the last visible row, not a count. Three items give 2 if they all
    // fit, and an empty list gives 0 instead of -1.
    S.s_BottomMenuItem = S.s_numActiveMenuItems == 0
                             ? 0
                             : (S.s_numActiveMenuItems < MENU_ROWS ? S.s_numActiveMenuItems : MENU_ROWS) - 1;
}

void prvVertical(bool bNorth)
{
    // Stamped on every Up or Down, even a refused one. prvCursor drops Left and Right until
    // LEFT_RIGHT_QUIET_MS has passed, so a thumb rolling off a vertical press does not change a
    // value.
    S.s_timer = L_CLOCK_qwGetTimeInMillis();
    if (S.s_bConfirmActive)
    {
        prvClick(false);
        return;
    }
    S.s_bShowMenuList = TRUE;
    menu_item* it = prvHighlighted();
    const S32 n = S.s_numActiveMenuItems;
    // An open choice list takes Up and Down for itself, so the highlighted row stays put until the
    // list is closed.
    if (prvChoiceListOpen(it) && (S.s_activeMenu == MAIN_MENU || prvKindWithList()))
    {
        U32& v = it->value.u32Value;
        // The list stops at both ends. With four choices, Down at 3 is refused because 3 + 1
        // reaches the count, and testing for 0 first keeps the unsigned position from wrapping.
        if (bNorth ? v == 0 : v + 1 >= prvChoiceCount(it))
            prvClick(false);
        else
        {
            v = bNorth ? v - 1 : v + 1;
            prvClick(true);
        }
        return;
    }
    if (S.s_activeMenu == MAIN_MENU)
    {
        // From the tab row, Down enters at the first item and Up at the last. With no items there
        // is nothing to enter, so the key is refused.
        if (!S.s_bMenuItemActive)
        {
            if (n == 0)
            {
                prvClick(false);
                return;
            }
            S.s_bMenuItemActive = TRUE;
            if (bNorth)
            {
                S.s_activeMenuItemIndex = n - 1;
                // Puts the last item on the bottom row: if MENU_ROWS were 8, ten items would start
                // at row 2.
                S.s_TopMenuItem = n <= MENU_ROWS ? 0 : n - MENU_ROWS;
            }
            else
                S.s_activeMenuItemIndex = S.s_TopMenuItem = 0;
            prvWindow(&S.s_TopMenuItem, MENU_ROWS);
            prvRecordTitle();
            prvClick(true);
            return;
        }
        if (bNorth)
            prvClick(T_MENU_bMoveUpMenuList(MENU_ROWS) != FALSE);
        else
        {
            // Down past the last row goes back to the tabs and still counts as a good move; Up
            // that cannot move is only refused.
            if (!T_MENU_bMoveDownMenuList(MENU_ROWS)) prvToTabRow();
            prvClick(true);
        }
        return;
    }
    if (!prvKindWithList()) return;
    // These kinds wrap around. With ten items and four visible rows, Up from item 0 gives index 9,
    // top 6 and bottom 9; Down from item 9 gives index 0, top 0 and bottom 3.
    const S32 rows = prvRows();
    S32* top = prvTopOfKind();
    if (bNorth)
    {
        // An empty list goes to the ordinary move as well, because the wrap below would set the
        // index to -1.
        if (S.s_activeMenuItemIndex > 0 || n == 0)
        {
            prvClick(T_MENU_bMoveUpMenuList((U8)MENU_ROWS) != FALSE);
            return;
        }
        S.s_activeMenuItemIndex = n - 1;
        *top = n - rows < 0 ? 0 : n - rows;
        S.s_BottomMenuItem = n - 1;
    }
    else
    {
        if (S.s_activeMenuItemIndex < n - 1)
        {
            prvClick(T_MENU_bMoveDownMenuList((U8)rows) != FALSE);
            return;
        }
        S.s_activeMenuItemIndex = 0;
        *top = 0;
        S.s_BottomMenuItem = (n < rows ? n : rows) - 1;
    }
    // The wrap sets the indexes directly instead of through the move functions, so the title and
    // the cursor rule are brought up to date here.
    prvRecordTitle();
    prvApplyCursorRule();
    prvClick(true);
}

void prvNextTab(bool bRight)
{
    const int last = S.s_lastTabIndex;
    int t = S.s_activeTab;
    // Tries at most last + 1 tabs, which ends on the starting one. If no other tab is active the
    // loop still stops and the current tab stays.
    for (int k = 0; k <= last; ++k)
    {
        t = bRight ? (t >= last ? 0 : t + 1) : (t <= 0 ? last : t - 1);
        if (S.s_mainMenuTabs[t].bTabActive)
        {
            S.s_activeTab = t;
            break;
        }
    }
    prvClick(true);
    // Must follow the change of s_activeTab; the loop below then refreshes the strings of the new
    // tab's items.
    T_MENU_vUpdateActiveMenuList();
    for (menu_item* p = S.s_mainMenuTabs[S.s_activeTab].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
}

void prvCursor(const MSG_KEY_CHANGE* k)
{
    menu_item* it = prvHighlighted();
    const U32 dir = k->cursor;
    const bool bHorizontal = dir == CURSOR_EAST || dir == CURSOR_WEST;
    // Hot items act only on a Right press. They return before the repeat bookkeeping, so these
    // events leave s_repeatActive and the last direction as they were.
    if (it && (it->control == M_ACTION_HOT || it->control == M_SUB_MENU_HOT) && bHorizontal)
    {
        if (dir == CURSOR_WEST || k->state != KEY_DOWN) return;
        if (it->control == M_SUB_MENU_HOT)
        {
            M_SUB_MENU_PARAMETERS& s = it->parameters.submenu;
            if (s.pt2Function) s.pt2Function();
            S.s_bShowMenuList = TRUE;
            if (s.numberChoices == 1)
                prvActivateSubMenu(s.subMenuID);
            else if (!s.bIsActive)
            {
                s.bIsActive = TRUE;
                it->value.u64Raw = 0;
            }
            else
            {
                const S32 id = s.subMenuID + (S32)it->value.u32Value;
                prvCloseChoiceList(it);
                prvActivateSubMenu(id);
            }
            prvClick(true);
        }
        else if (S.s_bShowMenuList && it->parameters.action.pt2Function)
            it->parameters.action.pt2Function();
        return;
    }
    // A different direction arriving while the earlier one was never released. The earlier move
    // has to be finished first, as a release would have done.
    const bool bChanged = S.s_repeatActive && k->state == KEY_DOWN && dir != S.s_u32LastCursorDown;
    // An immediate slider comes through here on every event. The first press steps, the first
    // repeat writes that step and steps again, and the release writes the last one.
    if (k->state == KEY_UP || bChanged || (it && it->control == M_SLIDER_IMMEDIATE))
    {
        // The remembered direction decides what to finish, since the event may already carry the
        // new one.
        const U32 last = S.s_u32LastCursorDown;
        if (it && (last == CURSOR_EAST || last == CURSOR_WEST))
        {
            if (prvIsSlider(it) && (S.s_repeatActive || it->control == M_SLIDER_IMMEDIATE))
                (void)H_DATABASE_bUpdateValue(it->parameters.slider.FourCharId, it->value, P_MENU);
            else if (it->control == M_LEFT_RIGHT_ACTION && S.s_bLeftRightActionStarted)
            {
                // Lowered before the release handler runs, so one started press gets no more than
                // one release call.
                S.s_bLeftRightActionStarted = FALSE;
                MENU_ACTION_FUNCTION* fn = last == CURSOR_EAST
                                               ? it->parameters.leftRightAction.right.fnRelease
                                               : it->parameters.leftRightAction.left.fnRelease;
                if (fn) fn();
            }
        }
        if (k->state == KEY_UP)
        {
            // A release ends here. A changed direction or an immediate slider goes on to make its
            // own move.
            S.s_repeatActive = FALSE;
            S.s_u32LastCursorDown = 0;
            return;
        }
    }
    S.s_repeatActive = TRUE;
    S.s_u32LastCursorDown = dir;
    if (dir == CURSOR_NORTH || dir == CURSOR_SOUTH)
    {
        prvVertical(dir == CURSOR_NORTH);
        return;
    }
    if (!bHorizontal) return;
    if (L_CLOCK_qwGetTimeInMillis() - S.s_timer <= LEFT_RIGHT_QUIET_MS) return;
    if (S.s_activeMenu == MAIN_MENU && !S.s_bMenuItemActive)
    {
        prvNextTab(dir == CURSOR_EAST);
        return;
    }
    // Has to come before prvHorizontal, where several kinds of item set the flag again to keep the
    // list visible.
    if (S.s_activeMenu == EXPRESS_MENU) S.s_bShowMenuList = FALSE;
    if (it) prvHorizontal(it, dir == CURSOR_EAST, k->count);
}

void prvExit(void)
{
    S.s_bMenuHidden = FALSE;
    // Kept from before the quick set-up branch sets NO_MENU, so the rest still handles the menu
    // that was showing when Exit was pressed.
    ACTIVE_MENU kind = S.s_activeMenu;
    if (S.s_bQuickConfigMenuDisplayed)
    {
        // The start-up task takes it down and records the quick set-up as done.
        T_STARTUP_vRemoveQuickConfigMenu();
        S.s_bQuickConfigMenuDisplayed = FALSE;
        prvSetActive(NO_MENU);
    }
    menu_item* it = prvHighlighted();
    if (prvIsSubMenuKind(kind))
    {
        // Each Exit takes back one thing, innermost first: the confirmation, then the choice list,
        // then the menu level.
        if (S.s_bConfirmActive)
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = FALSE;
        }
        else if (prvChoiceListOpen(it))
            prvCloseChoiceList(it);
        else if (S.s_menuLevel > 0)
        {
            // The level drops first because the arrays are indexed by the level being returned to:
            // leaving level 2 restores s_callingMenu[1].
            --S.s_menuLevel;
            S.s_activeMenu = S.s_callingMenu[S.s_menuLevel];
            S.s_callingMenu[S.s_menuLevel] = NO_MENU;
            prvWriteActive();
            // The sub-menu layer stays up while the menu returned to is itself a main sub-menu.
            if (!prvIsMainSubMenu(S.s_activeMenu))
            {
                (void)U_VIEW_bUnRegisterLayer(SUB_MENU_LAYER);
                S.s_activeMenuItemIndex = S.s_u32LastMainMenuIndex;
            }
            // The item that opened the level keeps the highlight.
            S.s_subMenuCallingItem[S.s_menuLevel] = nullptr;
            const S32 back = S.MenuItemRange[S.s_menuLevel].s32_LastActiveMenuIndex;
            // Coming back to the main menu lands on the calling row; without this the focus would
            // be on the tabs.
            if (S.s_activeMenu == MAIN_MENU) S.s_bMenuItemActive = TRUE;
            S.s_activeMenuItemIndex = back;
            T_MENU_vUpdateActiveMenuList();
            // Set a second time below the top level, because rebuilding the list may have moved
            // the index.
            if (S.s_menuLevel > 0) S.s_activeMenuItemIndex = back;
        }
    }
    else if (kind == EXPRESS_MENU || kind == INFO_MENU || kind == FLOATING_MENU ||
             kind == SINGLE_CENTERED_MENU)
    {
        if (S.s_bConfirmActive)
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = FALSE;
        }
        else if (prvChoiceListOpen(it))
            prvCloseChoiceList(it);
        else
        {
            // Looked up before prvRemoveMenus, while the active floating menu is still known, and
            // called afterwards so the handler runs with the menus gone.
            MENU_ACTION_FUNCTION* onExit =
                kind == FLOATING_MENU ? S.s_floatingMenus[S.s_activeFloatingMenu].ExitKeyHandler : nullptr;
            prvRemoveMenus();
            if (onExit) onExit();
        }
    }
    else if (kind == MAIN_MENU)
    {
        if (S.s_bConfirmActive)
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = FALSE;
        }
        else if (!S.s_bMenuItemActive)
            prvRemoveMenus();
        else if (prvChoiceListOpen(it))
            prvCloseChoiceList(it);
        else
            prvToTabRow();
    }
    prvClick(true);
}

} // namespace

void T_MENU_vHandleKeys(const MSG_KEY_CHANGE* k)
{
    // While the menu is hidden, Exit is the only key acted on, and prvExit clears the hidden flag
    // before anything else.
    if (S.s_bMenuHidden)
    {
        if (k->key == KEY_BIT_EXIT && S.s_activeMenu != NO_MENU && k->state == KEY_DOWN) prvExit();
        return;
    }
    const bool bDown = k->state == KEY_DOWN;
    switch (k->key)
    {
    // Handled ahead of the NO_MENU test below, since this key must also work when no menu is open.
    case KEY_BIT_MENU:
        if (!bDown) return;
        if (S.s_activeMenu == NO_MENU)
        {
            prvOpenWithMenuKey();
            prvClick(true);
        }
        else if (S.s_activeMenu == EXPRESS_MENU)
        {
            // Over the express menu this key moves on to the main menu, but with a confirmation
            // pending it removes the menus instead.
            if (!S.s_bConfirmActive)
                prvOpenMainMenu();
            else
                prvRemoveMenus();
            prvClick(true);
        }
        else if (S.s_activeMenu >= MAIN_MENU && S.s_activeMenu <= MAIN_SUB_MENU_3)
        {
            prvRemoveMenus();
            prvClick(true);
        }
        else
            prvClick(false);
        return;
    default:
        break;
    }
    if (S.s_activeMenu == NO_MENU) return;
    switch (k->key)
    {
    case KEY_BIT_MARK:
        if (!bDown) return;
        if (S.s_activeMenu == FLOATING_MENU && S.s_floatingMenus[S.s_activeFloatingMenu].GoToKeyHandler)
            S.s_floatingMenus[S.s_activeFloatingMenu].GoToKeyHandler();
        else
            prvClick(false);
        return;
    case KEY_BIT_EXIT:
        if (bDown) prvExit();
        return;
    // Passed on in every key state, because prvCursor needs the releases to write sliders and to
    // end repeats. The other keys act on the press alone.
    case KEY_BIT_CURSOR:
        prvCursor(k);
        return;
    case KEY_BIT_GOTO:
    {
        if (!bDown) return;
        const menu_item* it = prvHighlighted();
        if (S.s_activeMenu == FLOATING_MENU && S.s_floatingMenus[S.s_activeFloatingMenu].GoToKeyHandler)
            S.s_floatingMenus[S.s_activeFloatingMenu].GoToKeyHandler();
        else if (S.s_activeMenu == INFO_MENU && it && it->priority >= MENU_GO_TO_WAYPOINT &&
                 it->priority <= MENU_GOTO_ROUTE4)
        {
            // Called while the info menu is still up, as the target is the highlighted item;
            // clearing the menus first would lose it.
            T_NAV_vGoToWaypointInMenu();
            U_MENU_vClearMenus();
        }
        else
            prvClick(false);
        return;
    }
    case KEY_BIT_INFO:
        if (!bDown) return;
        if (S.s_activeMenu == INFO_MENU)
        {
            prvClick(true);
            prvRemoveMenus();
        }
        else
            prvClick(false);
        return;
    default:
        if (bDown) prvClick(false);
        return;
    }
}
