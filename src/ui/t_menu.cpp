// The menu task: its state, the small helpers, keys and layers, the store changes and the system,
// the task's loop and the direct calls.
#include "ui/t_menu_priv.h"
#include "graphics/texts.h"
#include "graphics/u_unicode.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/h_keyboard.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "system/u_taskmbox.h"
#include "ui/menu_priority.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include "wptmgr/t_nav_group.h"
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace menu_task
{
// The task loop and the direct calls below change the menu state with RES_MENU held. The prv
// helpers take no lock themselves, so whoever calls them must already hold it.
MENU_TASK_STATE s_state;
// Kept apart from the menu state because s_u32HotMenuView is read through load() without RES_MENU.
MENU_SHARED_STATE s_shared;

// ---- small helpers ---------------------------------------------------------------------
U32 prvUserLevel(void)
{
    // The preset decides the result when the fetch writes nothing: the user then counts as
    // M_BASIC.
    U32 u = M_BASIC;
    (void)H_DATABASE_bFetchU32(CUSR, &u, nullptr, nullptr);
    return u;
}

// Level 0 is visible to everybody and M_EXCLUSIVE_BASIC to M_BASIC users alone. Any other level is
// a minimum: an M_ADVANCED item shows once cusr is at least M_ADVANCED.
bool prvVisible(U32 level, U32 cusr)
{
    if (level == 0) return true;
    // Has to come before the comparison below, because this level asks for equality and not for a
    // minimum.
    if (level == M_EXCLUSIVE_BASIC) return cusr == M_BASIC;
    return level <= cusr;
}

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void prvWriteActive(void)
{
    (void)H_DATABASE_bUpdateValueU32(CMNU, S.s_activeMenu, P_MENU);
}

// The log line appears on a change only, but CMNU is written on every call, even when the menu
// stays the same.
void prvSetActive(ACTIVE_MENU m)
{
    if (m != S.s_activeMenu) log_me("T_MENU: menu %u", (unsigned)m);
    S.s_activeMenu = m;
    prvWriteActive();
}

// The range test relies on MAIN_SUB_MENU to MAIN_SUB_MENU_3 being consecutive values; a value
// inserted between them would count as a main sub-menu here and in prvIsMainSubMenu.
bool prvIsSubMenuKind(ACTIVE_MENU m)
{
    return m == EXPRESS_SUB_MENU || (m >= MAIN_SUB_MENU && m <= MAIN_SUB_MENU_3) || m == INFO_SUB_MENU;
}

bool prvIsMainSubMenu(ACTIVE_MENU m)
{
    return m >= MAIN_SUB_MENU && m <= MAIN_SUB_MENU_3;
}

// Callers must expect null: an empty list gives it (index 0 >= count 0), and so does the main menu
// while s_bMenuItemActive is FALSE, even with a valid index.
menu_item* prvHighlighted(void)
{
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return nullptr;
    if (S.s_activeMenu == MAIN_MENU && !S.s_bMenuItemActive) return nullptr;
    return S.s_activeMenuList[S.s_activeMenuItemIndex];
}

// Frees every item and resets the list to its empty state, so a second call does nothing. Pointers
// to these items held elsewhere, as in s_activeMenuList, are not touched and must not be used
// afterwards.
void prvFreeList(MENU_LIST* l)
{
    for (menu_item* p = l->pFirstItem; p;)
    {
        // The link lives inside the item, so it has to be read before the item is freed.
        menu_item* next = p->pNextMenu;
        H_MEMORY_vFree(p);
        p = next;
    }
    *l = MENU_LIST{};
}

// Compares addresses and never reads through the pointer it is asked about, so it can also be
// asked about an item that may already be gone.
bool prvInList(const MENU_LIST* l, const menu_item* it)
{
    for (const menu_item* p = l->pFirstItem; p; p = p->pNextMenu)
        if (p == it) return true;
    return false;
}

// Titles match by the identity of the text table, not by their wording. With duplicates the first
// in list order wins; null means no match.
menu_item* prvFindTitle(const MENU_LIST* l, DB_TEXT_TABLE title)
{
    for (menu_item* p = l->pFirstItem; p; p = p->pNextMenu)
        if (p->pMenuTitle == title) return p;
    return nullptr;
}

// Unlinks and frees the item with that title; TRUE when there was one.
bool prvRemoveTitle(MENU_LIST* l, DB_TEXT_TABLE title)
{
    // prev trails one item behind p. While it is null, p is the first item and the list head is
    // relinked instead of a predecessor.
    menu_item* prev = nullptr;
    for (menu_item* p = l->pFirstItem; p; prev = p, p = p->pNextMenu)
    {
        // continue still runs the loop step, so prev moves on together with p.
        if (p->pMenuTitle != title) continue;
        (prev ? prev->pNextMenu : l->pFirstItem) = p->pNextMenu;
        // Removing the tail makes its predecessor the tail. For a list of one item, prev is null,
        // and both ends become null.
        if (l->pLastItem == p) l->pLastItem = prev;
        H_MEMORY_vFree(p);
        --l->numMenuItems;
        // Must leave at once: another loop step would read the link of the item just freed. A
        // second item with the same title therefore stays.
        return true;
    }
    return false;
}

// s_lastTabIndex is the highest index to search, not a count, hence the <=. The second bound keeps
// the search inside the array.
int prvFindTab(DB_TEXT_TABLE name)
{
    // Without this check a null name would match a slot whose title is null.
    if (!name) return -1;
    for (int i = 0; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].pTabTitle == name) return i;
    return -1;
}

// A matching name is not enough: the slot must also be marked as registered. Returns -1 when there
// is none.
int prvFindSubMenu(DB_TEXT_TABLE name)
{
    for (int i = 0; i <= S.s_SubMenuIndex && i < MENU_NUM_SUB_MENUS; ++i)
        if (S.s_subMenus[i].menuRegistered && S.s_subMenus[i].pSubMenuName == name) return i;
    return -1;
}

int prvFindInfoMenu(DB_TEXT_TABLE name)
{
    for (int i = 0; i <= S.s_InfoMenuIndex && i < MENU_NUM_INFO_MENUS; ++i)
        if (name && S.s_infoMenus[i].pInfoMenuName == name) return i;
    return -1;
}

// Scans the whole array, as there is no highest index to stop at, so free slots between used ones
// do no harm. A null name gives -1.
int prvFindFloating(DB_TEXT_TABLE name)
{
    for (int i = 0; i < MENU_NUM_FLOATING_MENUS; ++i)
        if (name && S.s_floatingMenus[i].pFloatingMenuName == name) return i;
    return -1;
}

// The first express record of the view whose split type is one of the two.
int prvFindHotMenu(S32 view, S32 type1, S32 type2)
{
    // The first record with view 0 ends the search, so used records must lie without gaps from
    // index 0; one behind a gap would never be found.
    for (int i = 0; i < MENU_NUM_HOT_MENUS && S.s_hotMenus[i].view != 0; ++i)
        if (S.s_hotMenus[i].view == view && (S.s_hotMenus[i].type == type1 || S.s_hotMenus[i].type == type2))
            return i;
    return -1;
}

// ---- keys and layers -------------------------------------------------------------------
void prvRegisterMenuKeys(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_MENU);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
    S.s_bReregisterCursorKey = FALSE;
}

// Removes all four layers whichever menu is open, so callers need not know what is shown.
// QUICK_CONFIGURE_LAYER is not among them.
void prvRemoveLayers(void)
{
    for (LAYER_ID l : {CONFIRM_MENU_LAYER, SUB_MENU_LAYER, MAIN_MENU_LAYER, EXPRESS_MENU_LAYER})
        (void)U_VIEW_bUnRegisterLayer(l);
}

static DRAW_FUNCTION* prvDrawFunction(LAYER_ID layer);

void prvRegisterLayer(LAYER_ID layer)
{
    (void)U_VIEW_bRegisterLayer(prvDrawFunction(layer), layer, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
}

// Exit is given up separately from the other closing keys, because T_MENU_vDoRemoveMenus normally
// keeps it until the hold timer expires or another key arrives.
void prvReleaseExitKey(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
}

// A non-null s_pExitTimer means that the Exit hold is running, so the pointer must be cleared
// along with the timer; otherwise prvKeyChange would go on swallowing Exit.
void prvStopExitTimer(void)
{
    if (!S.s_pExitTimer) return;
    (void)L_TIMER_Stop(S.s_pExitTimer);
    (void)L_TIMER_Release(S.s_pExitTimer);
    S.s_pExitTimer = nullptr;
}

// The control kind tells which part of parameters is in use. Null and all other kinds are left
// untouched.
void prvCloseChoiceList(menu_item* it)
{
    if (!it) return;
    if (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT)
        it->parameters.submenu.bIsActive = FALSE;
    else if (it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN)
        it->parameters.actionList.bIsActive = FALSE;
    else
        return;
    // Reached for the list kinds alone; for the others the early return above preserves the value.
    it->value.u64Raw = 0;
}

bool prvChoiceListOpen(const menu_item* it)
{
    if (!it) return false;
    if (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT) return it->parameters.submenu.bIsActive;
    if (it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN)
        return it->parameters.actionList.bIsActive;
    return false;
}

// The item must not be null and must be one of the four list kinds: anything that is not a
// sub-menu kind is read as an action list.
U32 prvChoiceCount(const menu_item* it)
{
    return (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT)
               ? it->parameters.submenu.numberChoices
               : it->parameters.actionList.numberChoices;
}

// Tears down whatever menu is open. With bWillPopNewMenu the active menu is left as it was, and
// the caller has to set the next one, as T_MENU_vUpdateActivateMenu does.
void T_MENU_vDoRemoveMenus(bool bWillPopNewMenu)
{
    prvRemoveLayers();
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_CLOSE);
    // The first close keeps Exit registered for EXIT_HOLD_MS, so that prvKeyChange can swallow
    // further events of that key. A close while the hold is already running releases the key at
    // once and leaves the timer to expire.
    if (!S.s_pExitTimer)
    {
        S.s_pExitTimer = L_TIMER_Allocate();
        // On expiry the semaphore wakes the task loop, which releases the key and the timer. If no
        // timer can be had, the key is released now, since nothing would do it later.
        if (S.s_pExitTimer)
            (void)L_TIMER_Start(S.s_pExitTimer, EXIT_HOLD_MS, 0, SEMA_TIMER_EXIT_KEY);
        else
            prvReleaseExitKey();
    }
    else
        prvReleaseExitKey();
    // Remembers the position in the express menu for the next view change. It has to run while
    // s_activeMenu still names the menu being closed.
    if (S.s_activeMenu == EXPRESS_MENU && S.s_activeHotMenu < MENU_NUM_HOT_MENUS)
        S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem = S.s_activeMenuItemIndex;
    // prvHighlighted depends on the active menu, so an open choice list must be closed before
    // prvSetActive changes that below.
    prvCloseChoiceList(prvHighlighted());
    S.s_repeatActive = FALSE;
    S.s_bConfirmActive = FALSE;
    memset(S.s_subMenuCallingItem, 0, sizeof S.s_subMenuCallingItem);
    S.s_menuLevel = 0;
    if (!bWillPopNewMenu) prvSetActive(NO_MENU);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The quick set-up menu ignores this request and stays open. T_MENU_vDoRemoveMenus has no such
// check.
void prvRemoveMenus(void)
{
    if (S.s_activeMenu == QUICK_SETUP_MENU) return;
    // Has to precede the removal, which sets the active menu to NO_MENU and would make this test
    // fail.
    if (S.s_activeMenu == FLOATING_MENU) T_NAV_vClearGoToMenu();
    T_MENU_vDoRemoveMenus(false);
}

// The keys the quick set-up menu takes, and the cursor.
static void prvRegisterQuickKeys(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_QUICK, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
}

void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

} // namespace menu_task
namespace menu_task
{
// While the Exit hold runs, events of Exit are dropped. Any other key ends the hold early and is
// then handled as usual.
static void prvKeyChange(const MSG_KEY_CHANGE* k)
{
    if (S.s_pExitTimer)
    {
        if (k->key == KEY_BIT_EXIT) return;
        prvReleaseExitKey();
        prvStopExitTimer();
        (void)L_SEMA_SetPending(SEMA_TIMER_EXIT_KEY);
    }
    T_MENU_vHandleKeys(k);
    // Looked up after the key was handled, because the key may have changed the menu, the list or
    // the highlighted item.
    const menu_item* it = prvHighlighted();
    // Only a press asks for a redraw. Sliders use the ordinary view signal and everything else the
    // expedited update; M_SLIDER_VARIABLE_STEP counts as a slider only when the cursor moves east
    // or west.
    if (k->state != KEY_DOWN) return;
    // Also without a highlighted item: the menu just opened or closed must be shown.
    if (!it)
        T_VIEW_vRequestExpeditedViewUpdate();
    else if (it->control == M_SLIDER || it->control == M_SLIDER_IMMEDIATE ||
             (it->control == M_SLIDER_VARIABLE_STEP &&
              (k->cursor == CURSOR_EAST || k->cursor == CURSOR_WEST)))
        prvRedraw();
    else
        T_VIEW_vRequestExpeditedViewUpdate();
}

// ---- store changes and the system ------------------------------------------------------
static void prvChooseHotRecord(void)
{
    // The search accepts two split types; passing the current one twice asks for an exact match.
    const int h = prvFindHotMenu(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit(), U_VIEW_eCurrentSplit());
    // Without a matching record, -1 becomes 0, so the first record serves as the fallback and the
    // index stays valid.
    S.s_activeHotMenu = (U8)(h < 0 ? 0 : h);
    s_shared.s_u32HotMenuView = (U32)S.s_hotMenus[S.s_activeHotMenu].view;
}

// Runs with RES_MENU held. Fonts and strings are switched before the list is rebuilt, so that the
// rebuild works with the new language.
static void prvLanguageChanged(U32 lang)
{
    LANGUAGE_vSelectFontSet();
    U_WSTRING_vUpdateCurrentLanguage();
    T_MENU_vUpdateActiveMenuList();
    U32 set = LANGUAGE_SET_INTERNATIONAL;
    (void)H_DATABASE_bFetchU32(SLNS, &set, nullptr, nullptr);
    // While a switch is under way, the fonts and the list still follow the language, but no
    // further mode change is considered.
    if (S.bSwitchingLanguage) return;
    // These two languages act as requests for the other set: LANGUAGE_ENGLISH_UNICODE while the
    // international set is in use, LANGUAGE_ENGLISH while the Asian one is. Any other language is
    // simply accepted.
    if ((lang == LANGUAGE_ENGLISH_UNICODE && set == LANGUAGE_SET_INTERNATIONAL) ||
        (lang == LANGUAGE_ENGLISH && set == LANGUAGE_SET_ASIAN))
    {
        // The change deletes the navigation data and restores the defaults: it waits for the
        // user's yes, which needs the message-box task; until then it is refused.
        log_me("T_MENU: language mode change to set %u needs a confirmation", (unsigned)(1 - set));
        // Takes RES_MENU again on this same thread, so the mutex must allow nested locking. The
        // language it writes back matches neither case above, so the refusal cannot trigger itself
        // again.
        T_MENU_vCancelLanguageModeChange();
    }
}

static void prvNewData(const MESSAGE_NEW_DATA* m)
{
    const FOURCHARID id = m->FourCharId;
    if (id == CUSR || id == IPCS)
    {
        // A receiver seen on a port: the navigation task starts its tick.
        if (id == IPCS && T_NAV_bGPSDetected()) (void)L_SEMA_Signal(SEMA_GPS_DETECTED);
        T_MENU_vUpdateActiveMenuList();
    }
    else if (id == SDBO)
    {
        // The Setup tab may be absent; there is then nothing to adjust.
        const int t = prvFindTab(Setup);
        if (t < 0) return;
        for (DB_TEXT_TABLE title : {Select_Readouts, Select_CNavigating_Readouts})
            if (menu_item* it = prvFindTitle(&S.s_mainMenuTabs[t].list, title))
            {
                // The readout items are switched through their level instead of being removed, so
                // they keep their place in the list and return when the data boxes are turned on
                // again.
                it->activeLevel = m->dbValue.u32Value == DATA_BOXES_ON ? M_ADVANCED : M_SUPER_USER;
                T_MENU_vUpdateActiveMenuList();
            }
    }
    else if (id == SLNG)
        prvLanguageChanged(m->dbValue.u32Value);
    else if (id == CVEW || id == CVAS)
    {
        // A change of view or split selects another express record. Only a change of view also
        // restores the item last used in that record; a change of split keeps the current index.
        if (S.s_activeMenu == EXPRESS_MENU)
        {
            // Must come first: the line that restores the index reads the record chosen here.
            prvChooseHotRecord();
            if (id == CVEW)
            {
                S.s_activeMenuItemIndex = S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem;
                S.s_bShowMenuList = TRUE;
                // With a count of 0, prvHighlighted returns null until the rebuild has filled the
                // list for the new record.
                S.s_numActiveMenuItems = 0;
                T_MENU_vUpdateActiveMenuList();
            }
        }
        if (id == CVEW)
        {
            const S32 v = m->dbValue.s32Value;
            // Set on each view change, whether or not a menu is open, so that the offset already
            // fits when the main menu is next shown.
            S.s_s32MainMenuOffset =
                (v == BIRDS_EYE_VIEW_PRIORITY || v == CHART_BIG_DIGITS_VIEW_PRIORITY)              ? 34
                : (v == CHART_INSTRUMENT_VIEW_PRIORITY || v == BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) ? 130
                                                                                                   : 0;
        }
    }
}

// Takes the first active tab from SETUP_TAB_PRIORITY upwards: if that slot is inactive and the
// next one active, the next one is chosen. Tab 0 is the fallback when none is.
static void prvSetupTabFirst(void)
{
    S.s_activeTab = 0;
    for (int i = SETUP_TAB_PRIORITY; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            S.s_activeTab = i;
            break;
        }
}

static void prvRunSystem(void)
{
    U32 state = 0, saved = M_BASIC;
    const bool bState = H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr);
    const bool bSaved = H_DATABASE_bFetchU32(SUSR, &saved, nullptr, nullptr);
    // The saved level applies only when it could be read and the unit is not in the point-of-sale
    // state. A saved M_ADVANCED thus gives M_BASIC at the point of sale and M_ADVANCED otherwise.
    // If CCST cannot be read, the saved level decides.
    const U32 level = ((bState && state == STATE_POINT_OF_SALE) || !bSaved) ? (U32)M_BASIC : saved;
    (void)H_DATABASE_bUpdateValueU32(CUSR, level, P_MENU);
    (void)H_DATABASE_bRegisterForDataWithConditions(CUSR, M_MENU, TRUE, FALSE, FALSE);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_EXCLUSIVE);
    // The two arrays are paired by index: Angler sets M_BASIC, Custom sets M_ADVANCED. They are
    // static so that pointers to them stay valid after this function returns.
    static const DB_TEXT_TABLE s_modes[] = {Angler, Custom};
    static const U32 s_modeValues[] = {M_BASIC, M_ADVANCED};
    (void)U_MENU_bRegisterMainSelectorMenu(User_Mode, Setup, MENU_USER_MODE, CUSR, 2, s_modes, s_modeValues,
                                           M_BASIC);
}

// Saves the user level that prvRunSystem reads at the next start. Anything other than M_ADVANCED
// is saved as M_BASIC, so M_SUPER_USER does not survive a shutdown.
static void prvShutdown(void)
{
    (void)H_DATABASE_bUpdateValueU32(SUSR, prvUserLevel() == M_ADVANCED ? M_ADVANCED : M_BASIC, P_MENU);
    prvRemoveMenus();
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_MENU);
}

// Called with RES_MENU held. Cmd alone decides which structure the message is cast to, so a sender
// must pair the two correctly. The task loop frees the message afterwards, so handlers must not
// keep pointers into it.
static void prvDispatch(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_SHUTDOWN:
        prvShutdown();
        break;
    case CMD_ID_NEW_DATA:
        prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
        break;
    case CMD_ID_RESET_POS:
        prvSetupTabFirst();
        (void)H_DATABASE_bUpdateValueU32(CUSR, M_BASIC, P_MENU);
        prvRemoveMenus();
        break;
    case CMD_ID_REGISTER_MENU_TAB:
        prvAddTab(reinterpret_cast<MSG_ADD_MENU_TAB*>(m));
        break;
    case CMD_ID_REGISTER_MENU_ITEM:
        prvAddItem(reinterpret_cast<MSG_ADD_MENU_ITEM*>(m));
        break;
    case CMD_ID_REGISTER_HOT_MENU:
        prvAddHotMenu(reinterpret_cast<MSG_ADD_HOT_MENU*>(m));
        break;
    case CMD_ID_REGISTER_INFO_MENU:
        prvAddInfoMenu(reinterpret_cast<MSG_ADD_INFO_MENU*>(m));
        break;
    case CMD_ID_REGISTER_FLOATING_MENU:
        prvAddFloatingMenu(reinterpret_cast<MSG_ADD_FLOATING_MENU*>(m));
        break;
    case CMD_ID_UNREGISTER_FLOATING_MENU:
        prvRemoveFloatingMenu(reinterpret_cast<MSG_FLOATING_MENU*>(m));
        break;
    case CMD_ID_REGISTER_FLOATING_MENU_ITEM:
        prvAddFloatingItem(reinterpret_cast<MSG_ADD_MENU_ITEM*>(m));
        break;
    case CMD_ID_UNREGISTER_FLOATING_MENU_ITEM:
        prvRemoveFloatingItem(reinterpret_cast<MSG_REMOVE_MENU*>(m));
        break;
    case CMD_ID_ACTIVATE_FLOATING_MENU:
        prvActivateFloating(reinterpret_cast<MSG_FLOATING_MENU*>(m));
        break;
    case CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM:
        prvAddSingleCenteredItem(reinterpret_cast<MSG_ADD_SINGLE_CENTERED_MENU_ITEM*>(m));
        break;
    case CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU:
        prvActivateSingleCentered(reinterpret_cast<MSG_ACTIVATE_SINGLE_CENTERED_MENU*>(m));
        break;
    case CMD_ID_UNREGISTER_MENU_TAB:
        prvRemoveTab(reinterpret_cast<MSG_REMOVE_TAB*>(m));
        break;
    case CMD_ID_UNREGISTER_MENU_ITEM:
        prvRemoveItem(reinterpret_cast<MSG_REMOVE_MENU*>(m));
        break;
    case CMD_ID_ACTIVATE_INFO_MENU:
        prvActivateInfo(reinterpret_cast<MSG_ACTIVATE_INFO_MENU*>(m));
        break;
    case CMD_ID_ACTIVATE_HOT_MENU:
        prvActivateHotMenu(reinterpret_cast<MSG_ACTIVATE_HOT_MENU*>(m));
        break;
    case CMD_ID_CLEAR_MENU:
        prvRemoveMenus();
        T_NAV_GROUP_vShutdown();
        break;
    // What is shown changes: redrawn at once, not at the next key or tick.
    case CMD_ID_HIDE_MENU:
        // Hiding changes this flag and nothing else: the active menu and its keys stay, so
        // restoring brings back the same menu.
        S.s_bMenuHidden = TRUE;
        prvRedraw();
        break;
    case CMD_ID_RESTORE_MENU:
        S.s_bMenuHidden = FALSE;
        prvRedraw();
        break;
    case CMD_ID_KEY_CHANGE:
        prvKeyChange(reinterpret_cast<MSG_KEY_CHANGE*>(m));
        break;
    case CMD_ID_RUN_SYSTEM:
        prvRunSystem();
        break;
    default: // 19 (sub-menu headings) and anything else
        break;
    }
}

static DRAW_FUNCTION* prvDrawFunction(LAYER_ID layer)
{
    switch (layer)
    {
    case MAIN_MENU_LAYER:
        return T_MENU_vDrawMainMenuLayer;
    case EXPRESS_MENU_LAYER:
        return T_MENU_vDrawHotMenuLayer;
    case QUICK_CONFIGURE_LAYER:
        return T_MENU_vDrawQuickMenuLayer;
    case CONFIRM_MENU_LAYER:
        return T_MENU_vDrawConfirmMenuLayer;
    // SUB_MENU_LAYER has no case of its own and lands here, as does any layer added without one.
    default:
        return T_MENU_vDrawSubMenuLayer;
    }
}

static void prvStart(void)
{
    U_TASKMBOX_vPublish(TMNU, M_MENU, "Somebody else registered the Menu Task Maibox");
    L_MUTEX_Guard g(RES_MENU);
    // The lists must be freed before the state is overwritten below, which would lose the pointers
    // to their items.
    for (int i = 0; i < MENU_NUM_FLOATING_MENUS; ++i)
        prvFreeList(&S.s_floatingMenus[i].list);
    prvFreeList(&S.s_singleCenteredMenus.list);
    prvFreeList(&S.s_quickMenu);
    prvFreeList(&S.s_savedHotMenuItems);
    S = MENU_TASK_STATE{};
    S.s_bIceModel = MODEL_bIceModel();
    // 0 is a valid info menu index, so "none" has to be set explicitly after the reset to
    // defaults.
    S.s_activeInfoMenu = -1;
    S.s_bShowMenuList = TRUE;
    U_WSTRING_vUpdateCurrentLanguage();
    // CUSR is missing here on purpose of order: prvRunSystem registers for it after writing the
    // starting level.
    for (FOURCHARID id : {SLNG, CVEW, CVAS, IPCS, SDBO})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_MENU, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bUpdateEverythingU32(CMNU, NO_MENU, 15, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
} // namespace menu_task

// Hands out the state without locking; the caller has to hold RES_MENU for as long as it uses the
// reference.
MENU_TASK_STATE& T_MENU_rState(void)
{
    return s_state;
}

// Needs no RES_MENU, so a caller never waits for a menu operation in progress. The value is the
// one last stored by prvChooseHotRecord or other code that updates it.
U32 T_MENU_u32GetHotMenuView(void)
{
    return s_shared.s_u32HotMenuView.load();
}

void T_MENU_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    prvStart();
    // The 0 ends the list of semaphores.
    static const SEMA s_aWaitList[] = {SEMA_TIMER_EXIT_KEY, SEMA_MBOX_MENU, 0};
    for (;;)
    {
        // A mailbox wake drains the mailbox completely, so messages that arrive during handling
        // are taken in the same pass.
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_TIMER_EXIT_KEY)
        {
            L_MUTEX_Guard g(RES_MENU);
            // The signal may stem from a timer that a key press has stopped in the meantime; then
            // there is nothing left to release.
            if (S.s_pExitTimer)
            {
                prvReleaseExitKey();
                prvStopExitTimer();
            }
        }
        else if (fired == SEMA_MBOX_MENU)
            while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
            {
                {
                    // Locked for each message separately, so that direct calls from other threads
                    // can get in between two messages.
                    L_MUTEX_Guard g(RES_MENU);
                    prvDispatch(m);
                }
                H_MEMORY_vDumpMail(m);
            }
    }
}

// ---- direct calls ----------------------------------------------------------------------
void T_MENU_vActivateQuickMenu(void)
{
    L_MUTEX_Guard g(RES_MENU);
    S.s_menuLevel = 0;
    S.s_activeMenuItemIndex = 0;
    // The menu is made active before its list is rebuilt, and the layer is registered last, so
    // that drawing finds a filled list.
    prvSetActive(QUICK_SETUP_MENU);
    S.s_bShowMenuList = TRUE;
    S.s_bQuickConfigMenuDisplayed = TRUE;
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    prvRegisterLayer(QUICK_CONFIGURE_LAYER);
    prvRegisterQuickKeys();
}

void T_MENU_vActivateMainMenu(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvOpenMainMenu();
}

// Arms or disarms T_MENU_vJumpIntoSubMenu, which does nothing unless armed and disarms itself
// after a successful jump.
void T_MENU_vSetJumpReady(BOOLEAN bReady)
{
    L_MUTEX_Guard g(RES_MENU);
    S.s_bJumpIntoSubMenuReady = bReady;
}

void T_MENU_vJumpIntoSubMenu(DB_TEXT_TABLE pMenuName, BOOLEAN bKeyRegister)
{
    L_MUTEX_Guard g(RES_MENU);
    if (!S.s_bJumpIntoSubMenuReady) return;
    int id = -1;
    // The loop does not stop at a match, so with duplicate names the highest index wins, unlike in
    // prvFindSubMenu.
    for (int i = 0; i <= S.s_SubMenuIndex && i < MENU_NUM_SUB_MENUS; ++i)
        if (S.s_subMenus[i].menuRegistered && S.s_subMenus[i].pSubMenuName == pMenuName) id = i;
    if (id < 0) return; // stays armed for a sub-menu registered later
    prvOpenMainMenu();
    S.s_bActivatingMainMenu = FALSE;
    // Without this flag prvHighlighted would return null in the main menu, whatever the index.
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    if (bKeyRegister)
        prvRegisterQuickKeys();
    else
        prvRegisterMenuKeys();
    prvActivateSubMenu(id);
    S.s_bJumpIntoSubMenuReady = FALSE;
    prvRedraw();
}

void T_MENU_vRemoveMenus(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvRemoveMenus();
}

void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu)
{
    L_MUTEX_Guard g(RES_MENU);
    // For another menu, the old one is torn down without passing through NO_MENU, so CMNU goes
    // straight to the new value. NO_MENU itself merely updates the state; layers and keys stay as
    // they are.
    if (activeMenu != NO_MENU) T_MENU_vDoRemoveMenus(true);
    prvSetActive(activeMenu);
}

// Unlike T_MENU_vDoRemoveMenus, this starts no Exit hold and gives up KEYS_SINGLE_CLOSE instead of
// KEYS_CLOSE.
void T_MENU_vDoRemoveSingleCenteredMenu(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvRemoveLayers();
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_SINGLE_CLOSE);
    prvCloseChoiceList(prvHighlighted());
    S.s_bConfirmActive = FALSE;
    S.s_menuLevel = 0;
    memset(S.s_subMenuCallingItem, 0, sizeof S.s_subMenuCallingItem);
    prvSetActive(NO_MENU);
}

// Returns the index for a selection box with icons. For other controls the answer is the text in
// pSelection, and the result is 0xFFFFFFFF. The same result comes back when that menu is not open,
// but pSelection is then left unwritten.
U32 T_MENU_u32GetSelection(DB_TEXT_TABLE pMenuTitle, char* pSelection)
{
    L_MUTEX_Guard g(RES_MENU);
    menu_item* it = S.s_singleCenteredMenus.list.pFirstItem;
    if (S.s_activeMenu != SINGLE_CENTERED_MENU || !it || it->pMenuTitle != pMenuTitle) return 0xFFFFFFFFu;
    if (it->control == M_SELECTION_BOX && it->parameters.selector.pSelectionIcons)
        return it->parameters.selector.CurSelection;
    T_MENU_vUpdateDisplayStrings(it, TRUE);
    // Copies the whole value_string array, not just up to its end mark, so the caller's buffer
    // must be at least that large.
    if (pSelection) memcpy(pSelection, it->value_string, sizeof it->value_string);
    return 0xFFFFFFFFu;
}

S32 T_MENU_s32GetMenuIndex(void)
{
    L_MUTEX_Guard g(RES_MENU);
    // The row relative to the top item shown: index 7 with top item 5 gives 2.
    return S.s_activeMenuItemIndex - S.s_TopMenuItem;
}

DB_TEXT_TABLE T_MENU_aGetActiveMenuTitle(void)
{
    L_MUTEX_Guard g(RES_MENU);
    switch (S.s_activeMenu)
    {
    case MAIN_MENU:
        return S.s_mainMenuTabs[S.s_activeTab].pTabTitle;
    case INFO_MENU:
        return S.s_activeInfoMenu >= 0 ? S.s_infoMenus[S.s_activeInfoMenu].pInfoMenuName : nullptr;
    case FLOATING_MENU:
        return S.s_floatingMenus[S.s_activeFloatingMenu].pFloatingMenuName;
    case SINGLE_CENTERED_MENU:
        return S.s_singleCenteredMenus.pSingleCenteredMenuName;
    default:
        // s_menuLevel counts the open sub-menus, so the innermost is one below it: level 1 reads
        // entry 0. At level 0 there is no entry to read.
        if (prvIsSubMenuKind(S.s_activeMenu) && S.s_menuLevel > 0)
            return S.s_subMenus[S.s_activeSubMenu[S.s_menuLevel - 1]].pSubMenuName;
        return nullptr;
    }
}

MENU_ACTION_FUNCTION* T_MENU_pGetFloatingMenuGoToKeyHandler(void)
{
    L_MUTEX_Guard g(RES_MENU);
    return S.s_activeMenu == FLOATING_MENU ? S.s_floatingMenus[S.s_activeFloatingMenu].GoToKeyHandler
                                           : nullptr;
}

void T_MENU_vRemoveHotMenuListIfActive(DB_TEXT_TABLE pMenuTitle)
{
    L_MUTEX_Guard g(RES_MENU);
    const menu_item* it = prvHighlighted();
    // Acts only when the express menu no longer shows its list and the given item is the
    // highlighted one; otherwise the menu stays.
    if (S.s_activeMenu == EXPRESS_MENU && !S.s_bShowMenuList && it && it->pMenuTitle == pMenuTitle)
        prvRemoveMenus();
}

void T_MENU_vSetSubMenuFocus(DB_TEXT_TABLE pMenuName)
{
    L_MUTEX_Guard g(RES_MENU);
    // The first item with that title gets the focus; without a match the focus stays where it was.
    for (S32 i = 0; i < S.s_numActiveMenuItems; ++i)
        if (S.s_activeMenuList[i]->pMenuTitle == pMenuName)
        {
            S.s_activeMenuItemIndex = i;
            log_me("T_MENU: focus on item %d", (int)i);
            return;
        }
}

// ---- the language-mode change (message-box thread) ---------------------------------------
void T_MENU_vConfirmLanguageModeChange(void)
{
    U32 set = LANGUAGE_SET_INTERNATIONAL;
    (void)H_DATABASE_bFetchU32(SLNS, &set, nullptr, nullptr);
    // Toggles between the two sets; any value other than the international one leads back to it.
    const U32 next = set == LANGUAGE_SET_INTERNATIONAL ? LANGUAGE_SET_ASIAN : LANGUAGE_SET_INTERNATIONAL;
    if (next == LANGUAGE_SET_ASIAN) log_me("T_MENU: language set from Western to Asian");
    (void)H_DATABASE_bUpdateValueU32(SLNS, next, P_MENU);
    (void)H_DATABASE_bUpdateEverythingBoolean(SDBV, TRUE, P_MENU, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueBoolean(SRDF, TRUE, P_MENU);
    (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_MENU);
    MBOX box = 0;
    // The new set and the flags are stored before the navigation task is told to wipe. If no
    // message can be created, the stored values remain and nothing is sent.
    if (auto* m = U_TASKMBOX_pNewMessage<MSG_HEADER_ONLY>(TNAV, CMD_ID_NAV_WIPE_FLASH, &box))
        (void)U_TASKMBOX_bPost(m, box);
}

void T_MENU_vCancelLanguageModeChange(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    U32 set = LANGUAGE_SET_INTERNATIONAL;
    (void)H_DATABASE_bFetchU32(SLNS, &set, nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueU32(
        SLNG, set == LANGUAGE_SET_ASIAN ? LANGUAGE_CHINESE_TRADITIONAL : LANGUAGE_TURKISH, P_MENU);
    // Locked only now because the database calls above touch no menu state. The flag is cleared
    // after SLNG has been written back, so the switch counts as under way until then.
    L_MUTEX_Guard g(RES_MENU);
    S.bSwitchingLanguage = FALSE;
}
