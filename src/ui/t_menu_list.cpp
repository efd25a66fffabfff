// The menu task's activation of menus and the shown list.
#include "ui/t_menu_priv.h"
#include "graphics/texts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "system/h_keyboard.h"
#include "system/language.h"
#include "ui/u_keyboard.h"
#include <cstring>

namespace menu_task
{
// ---- activation ------------------------------------------------------------------------
void prvOpenMainMenu(void)
{
    S.s_TopMenuItem = 0;
    prvSetActive(MAIN_MENU);
    S.s_menuLevel = 0;
    S.s_bActivatingMainMenu = TRUE;
    // The highlighted row is saved into the open express record before the index is cleared below,
    // so that prvOpenHotRecord can start from it next time. An s_activeHotMenu outside the table
    // is skipped.
    if (S.s_activeHotMenu < MENU_NUM_HOT_MENUS)
        S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem = S.s_activeMenuItemIndex;
    S.s_activeMenuItemIndex = 0;
    (void)U_VIEW_bUnRegisterLayer(EXPRESS_MENU_LAYER);
    S.s_bMenuItemActive = FALSE;
    // Without a recorded title, prvBuildMain does not search for an item to highlight in the tab.
    S.s_pActiveItemTitle = nullptr;
    // The list is built here already so that the keys find it before the first draw.
    T_MENU_vUpdateActiveMenuList();
    // This must follow the list build, which can switch s_activeTab to SETUP_TAB_PRIORITY when the
    // current tab is not visible. Looping earlier could refresh the texts of the wrong tab.
    for (menu_item* p = S.s_mainMenuTabs[S.s_activeTab].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
    prvRegisterLayer(MAIN_MENU_LAYER);
}

// Opens the express record h, which must be a valid index into s_hotMenus. The view and the
// remembered row are set even for a record without items, but then no menu is activated and no
// layer registered, and prvOpenWithMenuKey repeats the count test to fall back to the main menu.
static void prvOpenHotRecord(int h)
{
    S.s_activeHotMenu = (U8)h;
    s_shared.s_u32HotMenuView = (U32)S.s_hotMenus[h].view;
    S.s_activeMenuItemIndex = S.s_hotMenus[h].lastUsedMenuItem;
    if (S.s_hotMenus[h].list.numMenuItems == 0) return;
    prvSetActive(EXPRESS_MENU);
    S.s_bMenuItemActive = TRUE;
    // The build uses the index restored above to find the item to highlight, so the index has to
    // be set first.
    T_MENU_vUpdateActiveMenuList();
    for (menu_item* p = S.s_hotMenus[h].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
    prvRegisterLayer(EXPRESS_MENU_LAYER);
}

// Opens the express menu of the current view and pane, or the main menu when the view has no
// record or its record is empty.
void prvOpenWithMenuKey(void)
{
    S.s_timer = L_CLOCK_qwGetTimeInMillis();
    const S32 view = U_VIEW_eCurrentView(), pane = U_VIEW_eCurrentSplit();
    S.s_activeHotMenu = 0;
    S.s_bShowMenuList = TRUE;
    S.s_menuLevel = 0;
    S.s_TopMenuItem = 0;
    const int h = prvFindHotMenu(view, pane, SPLIT_FULL_WINDOW);
    prvRegisterMenuKeys();
    if (h >= 0) prvOpenHotRecord(h);
    if (h < 0 || S.s_hotMenus[h].list.numMenuItems == 0) prvOpenMainMenu();
}

// Switches straight to the express menu of the view in the message, whatever menu was open. Unlike
// the menu key it has no fallback: an unknown view or an empty record opens no express menu, and
// the call just ends in a redraw.
void prvActivateHotMenu(const MSG_ACTIVATE_HOT_MENU* m)
{
    S.s_timer = L_CLOCK_qwGetTimeInMillis();
    const S32 pane = U_VIEW_eCurrentSplit();
    // An open menu already holds these keys, so they are released before prvRegisterMenuKeys below
    // asks for its set again.
    if (S.s_activeMenu != NO_MENU) (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_VIEW | KEY_BIT_EXIT);
    prvRemoveLayers();
    S.s_repeatActive = FALSE;
    S.s_bConfirmActive = FALSE;
    S.s_menuLevel = 0;
    // The list builders take an entry of this array as the item to highlight again, so entries
    // from the menu being replaced must not survive.
    memset(S.s_subMenuCallingItem, 0, sizeof S.s_subMenuCallingItem);
    S.s_activeHotMenu = 0;
    S.s_TopMenuItem = 0;
    S.s_bShowMenuList = TRUE;
    const int h = prvFindHotMenu((S32)m->u32view, pane, SPLIT_FULL_WINDOW);
    prvRegisterMenuKeys();
    if (h >= 0) prvOpenHotRecord(h);
    prvRedraw();
}

// Opens a floating menu by name. If a floating menu is already active, the message changes nothing
// and only redraws, even when it names a different one.
void prvActivateFloating(const MSG_FLOATING_MENU* m)
{
    if (S.s_activeMenu != FLOATING_MENU)
    {
        prvStopExitTimer();
        prvReleaseExitKey();
        const int i = prvFindFloating(m->pFloatingMenuName);
        // The exit timer and exit key are given up before this test, so they are gone even when
        // the name is unknown or the menu is empty. The count test also ensures that there is a
        // first item to read below.
        if (i >= 0 && S.s_floatingMenus[i].list.numMenuItems > 0)
        {
            FLOATING_MENU_TYPE& f = S.s_floatingMenus[i];
            prvSetActive(FLOATING_MENU);
            S.s_menuLevel = 0;
            S.s_TopFloatingMenuItem = 0;
            S.s_activeFloatingMenu = i;
            S.s_activeMenuItemIndex = 0;
            S.s_bMenuItemActive = TRUE;
            T_MENU_vUpdateActiveMenuList();
            const menu_item* first = f.list.pFirstItem;
            // The GoTo_ menu without a key handler borrows the function of its first item,
            // provided that item is an action. A handler that is already set is kept.
            if (f.pFloatingMenuName == GoTo_ && !f.GoToKeyHandler &&
                (first->control == M_ACTION || first->control == M_ACTION_EXT))
                f.GoToKeyHandler = first->control == M_ACTION ? first->parameters.action.pt2Function
                                                              : first->parameters.actionExt.pt2Function;
            prvRegisterMenuKeys();
            prvRegisterLayer(SUB_MENU_LAYER);
        }
    }
    prvRedraw();
}

// Opens an info menu showing just the items whose titles the message lists. While an info menu is
// active a further message is ignored entirely, without a redraw.
void prvActivateInfo(const MSG_ACTIVATE_INFO_MENU* m)
{
    if (S.s_activeMenu == INFO_MENU) return;
    // A name that is not found leaves a negative index. The menu still opens, and
    // T_MENU_vUpdateActiveMenuList then gives it an empty list.
    S.s_activeInfoMenu = prvFindInfoMenu(m->pInfoMenuName);
    if (S.s_activeInfoMenu >= 0)
    {
        INFO_MENU_TYPE& r = S.s_infoMenus[S.s_activeInfoMenu];
        r.bDisplayAltName = m->bDisplayAltName;
        if (m->bDisplayAltName) prvCopyAltName(r.aStrAltName, m->aStrAltName);
        for (menu_item* p = r.list.pFirstItem; p; p = p->pNextMenu)
        {
            // Each item is switched off first and back on only if its title pointer is in the
            // message, so flags from an earlier activation do not linger. A null pActiveMenus
            // leaves them all off. The list build below filters on these flags, so it has to come
            // later.
            p->bActive = FALSE;
            for (U8 k = 0; k < m->u8numActiveMenus && m->pActiveMenus; ++k)
                if (m->pActiveMenus[k] == p->pMenuTitle) p->bActive = TRUE;
        }
    }
    S.s_menuLevel = 0;
    prvSetActive(INFO_MENU);
    S.s_TopMenuItem = S.s_TopInfoMenuItem = 0;
    S.s_activeMenuItemIndex = 0;
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    prvRegisterMenuKeys();
    prvRegisterLayer(SUB_MENU_LAYER);
    prvRedraw();
}

// Descends one level into sub-menu id, remembering the calling menu, index and item for the way
// back. A bad id, an empty sub-menu or a full level stack gets the negative click and leaves the
// state as it was.
void prvActivateSubMenu(S32 id)
{
    if (id < 0 || id >= MENU_NUM_SUB_MENUS || S.s_subMenus[id].list.numMenuItems == 0 ||
        S.s_menuLevel >= MENU_MAX_LEVELS)
    {
        prvClick(false);
        return;
    }
    for (menu_item* p = S.s_subMenus[id].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
    const ACTIVE_MENU from = S.s_activeMenu;
    // The slot is written before the level goes up, so the data of the open sub-menu sits at
    // s_menuLevel - 1 from here on. Opening from the main menu fills slot 0 and makes the level 1;
    // a sub-menu opened from there fills slot 1.
    S.s_callingMenu[S.s_menuLevel] = from;
    ++S.s_menuLevel;
    switch (from)
    {
    case EXPRESS_MENU:
        S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem = S.s_activeMenuItemIndex;
        S.s_activeMenu = EXPRESS_SUB_MENU;
        break;
    case MAIN_MENU:
        S.s_activeMenu = MAIN_SUB_MENU;
        break;
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
        // Each deeper main sub-menu has its own kind, and adding 1 relies on MAIN_SUB_MENU to
        // MAIN_SUB_MENU_3 being consecutive in the enum. From MAIN_SUB_MENU_1 the next kind is
        // MAIN_SUB_MENU_2.
        S.s_activeMenu = (ACTIVE_MENU)(from + 1);
        break;
    case INFO_MENU:
        S.s_activeMenu = INFO_SUB_MENU;
        break;
    default:
        // Kinds not listed, such as EXPRESS_SUB_MENU and INFO_SUB_MENU, stay the same when nested;
        // just the level and the sub-menu id tell the depths apart.
        break;
    }
    prvWriteActive();
    S.s_callingRow = S.s_activeMenuItemIndex - S.s_TopMenuItem;
    S.MenuItemRange[S.s_menuLevel - 1].s32_LastActiveMenuIndex = S.s_activeMenuItemIndex;
    S.s_activeSubMenu[S.s_menuLevel - 1] = id;
    // The calling item has to be read here, while the index and the shown list still belong to the
    // calling menu. The lines below overwrite both.
    S.s_subMenuCallingItem[S.s_menuLevel - 1] = prvHighlighted();
    S.s_TopSubMenuItem = 0;
    S.s_activeMenuItemIndex = 0;
    T_MENU_vUpdateActiveMenuList();
    // Deeper sub-menus reuse the layer registered on the first descent, so it is requested only
    // when coming from a top-level menu.
    if (from == EXPRESS_MENU || from == MAIN_MENU || from == INFO_MENU) prvRegisterLayer(SUB_MENU_LAYER);
}

// ---- shown list ------------------------------------------------------------------------
void prvWindow(S32* pTop, S32 rows)
{
    // Sets s_BottomMenuItem, the inclusive index of the last visible row, and pulls the top back
    // when the window would run past the end. With 10 items, 7 rows and top 5, the bottom would be
    // 11, so it becomes 9 and the top 3. An empty list gets bottom equal to top.
    const S32 n = S.s_numActiveMenuItems;
    if (n == 0)
        S.s_BottomMenuItem = *pTop;
    else if (n < rows)
        S.s_BottomMenuItem = *pTop + n - 1;
    else
    {
        S.s_BottomMenuItem = *pTop + rows - 1;
        if (S.s_BottomMenuItem >= n)
        {
            S.s_BottomMenuItem = n - 1;
            *pTop = n - rows;
        }
    }
}

S32 prvQuickRows(void)
{
    return S.s_bIceModel ? 6 : 4;
}

// Appends the visible items of l to the shown list. It adds at the current count, so callers that
// want a fresh list set the count to zero first. Items beyond MENU_MAX_SHOWN are left out.
static void prvTake(const MENU_LIST* l, U32 cusr, bool bOnlyActive)
{
    for (menu_item* p = l->pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN; p = p->pNextMenu)
        if (prvVisible(p->activeLevel, cusr) && (!bOnlyActive || p->bActive))
            S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
}

// Index of an item in the shown list, or -1 when it was filtered out or did not fit.
static S32 prvPosition(const menu_item* it)
{
    for (S32 i = 0; i < S.s_numActiveMenuItems; ++i)
        if (S.s_activeMenuList[i] == it) return i;
    return -1;
}

static bool prvEntryInRecord(const menu_item* it, const MENU_LIST* l)
{
    return it && prvInList(l, it);
}

// Sub-menu, info and floating lists: the highlighted item keeps its row.
static void prvKeepRow(const MENU_LIST* l, U32 cusr, bool bOnlyActive, S32* pTop, S32* pOffset)
{
    *pOffset = S.s_activeMenuItemIndex - *pTop;
    // The old item must be fetched before the count is cleared, since the rebuild overwrites the
    // same array. An index outside the old list counts as no item.
    menu_item* old = (S.s_activeMenuItemIndex >= 0 && S.s_activeMenuItemIndex < S.s_numActiveMenuItems)
                         ? S.s_activeMenuList[S.s_activeMenuItemIndex]
                         : nullptr;
    // The previous list may belong to another menu, for instance the caller of a sub-menu just
    // opened. Its item is then not in l, and the highlight starts at the first row.
    const bool bKeep = prvEntryInRecord(old, l);
    S.s_numActiveMenuItems = 0;
    prvTake(l, cusr, bOnlyActive);
    const S32 pos = bKeep ? prvPosition(old) : -1;
    // With top 4 and index 6 the offset is 2. If the item is now at 5, the top becomes 3 and the
    // row is unchanged; if it is at 1, the top becomes 0. An item no longer shown puts the
    // highlight on 0.
    S.s_activeMenuItemIndex = pos >= 0 ? pos : 0;
    *pTop = (S.s_activeMenuItemIndex > *pOffset) ? S.s_activeMenuItemIndex - *pOffset : 0;
    if (S.s_numActiveMenuItems == 0) *pTop = S.s_activeMenuItemIndex = 0;
    prvWindow(pTop, MENU_ROWS);
}

// Rebuilds tabs and list of the main menu. The caller has already cleared the count, so the
// highlight is carried over by title or by the stored calling item, not by the previous list.
static void prvBuildMain(U32 cusr)
{
    S.s_lastTabIndex = 0;
    for (int i = 0; i < NUM_TAB_PRIORITIES; ++i)
    {
        MENU_TAB& t = S.s_mainMenuTabs[i];
        t.bTabActive = t.pTabTitle && prvVisible(t.activeLevel, cusr);
        if (t.bTabActive) S.s_lastTabIndex = i;
    }
    // The fallback must come before the list reference below is taken, or the items of a hidden
    // tab would be shown.
    if (!S.s_mainMenuTabs[S.s_activeTab].bTabActive) S.s_activeTab = SETUP_TAB_PRIORITY;
    const MENU_LIST& l = S.s_mainMenuTabs[S.s_activeTab].list;
    // The highlighted title, or the item before it when the level hides it.
    S32 titled = -1;
    for (menu_item* p = l.pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN; p = p->pNextMenu)
    {
        const bool bShown = prvVisible(p->activeLevel, cusr);
        if (bShown) S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
        // If A and B are shown at 0 and 1 and the highlighted C is now hidden, titled is 1, which
        // is B. A hidden item with nothing shown before it gives 0.
        if (S.s_pActiveItemTitle && p->pMenuTitle == S.s_pActiveItemTitle)
            titled = bShown ? S.s_numActiveMenuItems - 1
                            : (S.s_numActiveMenuItems > 0 ? S.s_numActiveMenuItems - 1 : 0);
    }
    if (titled >= 0)
    {
        S.s_activeMenuItemIndex = titled;
        if (titled < S.s_TopMenuItem) S.s_TopMenuItem = titled;
        // Scrolls just far enough to put the titled item on the last row: with 7 rows, top 0 and
        // titled 9, the top becomes 3.
        if (titled > S.s_TopMenuItem + MENU_ROWS - 1) S.s_TopMenuItem = titled - MENU_ROWS + 1;
    }
    const menu_item* look = nullptr;
    // The calling item of a sub-menu is used once and then cleared. On this path
    // s_currentTopOffset keeps the value from the last ordinary build, so the item returns to the
    // row it had before the sub-menu opened.
    if (S.s_menuLevel > 0 && S.s_subMenuCallingItem[S.s_menuLevel - 1])
    {
        look = S.s_subMenuCallingItem[S.s_menuLevel - 1];
        S.s_subMenuCallingItem[S.s_menuLevel - 1] = nullptr;
    }
    else
    {
        S.s_currentTopOffset = S.s_activeMenuItemIndex - S.s_TopMenuItem;
        look = S.s_activeMenuItemIndex < S.s_numActiveMenuItems ? S.s_activeMenuList[S.s_activeMenuItemIndex]
                                                                : nullptr;
    }
    // Covers an empty tab as well as an item from another tab: nothing stays highlighted and the
    // list starts at the top.
    if (!prvEntryInRecord(look, &l))
    {
        S.s_bMenuItemActive = FALSE;
        S.s_activeMenuItemIndex = 0;
        S.s_TopMenuItem = 0;
        S.s_pActiveItemTitle = nullptr;
    }
    else
    {
        const S32 pos = prvPosition(look);
        S.s_activeMenuItemIndex = pos >= 0 ? pos : 0;
        // With 12 items, 7 rows, index 9 and offset 3, the top becomes 6, and prvWindow then pulls
        // it back to 5 so that the last row is filled.
        S.s_TopMenuItem =
            (S.s_activeMenuItemIndex > S.s_currentTopOffset && S.s_numActiveMenuItems > MENU_ROWS)
                ? S.s_activeMenuItemIndex - S.s_currentTopOffset
                : 0;
    }
    prvWindow(&S.s_TopMenuItem, MENU_ROWS);
}

// Rebuilds the express list around the item to keep. The count is not cleared until that item is
// known, because it is looked up in the previous list.
static void prvBuildExpress(U32 cusr)
{
    if (S.s_activeHotMenu >= MENU_NUM_HOT_MENUS) return;
    const HOT_MENU& h = S.s_hotMenus[S.s_activeHotMenu];
    const menu_item* keep = nullptr;
    if (S.s_menuLevel > 0 && S.s_subMenuCallingItem[S.s_menuLevel - 1])
    {
        keep = S.s_subMenuCallingItem[S.s_menuLevel - 1];
        S.s_subMenuCallingItem[S.s_menuLevel - 1] = nullptr;
    }
    else
    {
        const S32 i = S.s_activeMenuItemIndex;
        const menu_item* old =
            (i >= 0 && i < MENU_MAX_SHOWN && i < S.s_numActiveMenuItems) ? S.s_activeMenuList[i] : nullptr;
        // The list is not built yet when the menu opens: find the item at that place.
        if (!old)
        {
            S32 k = 0;
            // The index counts visible items only, as k advances just for those: with i at 2 this
            // finds the third visible item, however many hidden ones lie between.
            for (const menu_item* p = h.list.pFirstItem; p && !old; p = p->pNextMenu)
                if (prvVisible(p->activeLevel, cusr) && k++ == i) old = p;
        }
        keep = prvEntryInRecord(old, &h.list) ? old : nullptr;
    }
    S.s_numActiveMenuItems = 0;
    const int lang = nCurrentLanguage();
    for (menu_item* p = h.list.pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN; p = p->pNextMenu)
    {
        if (!prvVisible(p->activeLevel, cusr)) continue;
        // In this view an item stays only if its title is one of the four tables, compared by
        // pointer, or if its text in the current language begins with "NMEA 2000".
        if (h.view == VIRTUAL_DISPLAY_VIEW_LAYER && p->pMenuTitle != View_Sonar &&
            p->pMenuTitle != View_Radar && p->pMenuTitle != View_Chart && p->pMenuTitle != View_System &&
            strncmp(p->pMenuTitle[lang], "NMEA 2000", 9) != 0)
            continue;
        S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
    }
    const S32 pos = keep ? prvPosition(keep) : -1;
    S.s_activeMenuItemIndex = pos >= 0 ? pos : 0;
    if (S.s_activeMenuItemIndex < S.s_TopMenuItem) S.s_TopMenuItem = S.s_activeMenuItemIndex;
    prvWindow(&S.s_TopMenuItem, MENU_ROWS);
}

// Gives the cursor keys a different registration while a left/right action is highlighted, and the
// usual one otherwise. s_bReregisterCursorKey remembers which is in force, so repeated calls on
// the same kind of item do not register again. It has to run after each change of the highlight.
void prvApplyCursorRule(void)
{
    const menu_item* it = prvHighlighted();
    if (it && it->control == M_LEFT_RIGHT_ACTION && !S.s_bReregisterCursorKey)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_CURSOR);
        (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                       REGISTER_MENU);
        S.s_bReregisterCursorKey = TRUE;
    }
    else if ((!it || it->control != M_LEFT_RIGHT_ACTION) && S.s_bReregisterCursorKey)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4,
                                       REGISTER_MENU);
        S.s_bReregisterCursorKey = FALSE;
    }
}

// Returns the scroll position that belongs to the active kind of menu, as a pointer so that
// callers can move it. Sub-menus of every depth share one. The first test relies on the enum order
// from EXPRESS_SUB_MENU to MAIN_SUB_MENU_3.
S32* prvTopOfKind(void)
{
    if (S.s_activeMenu >= EXPRESS_SUB_MENU && S.s_activeMenu <= MAIN_SUB_MENU_3) return &S.s_TopSubMenuItem;
    if (S.s_activeMenu == INFO_SUB_MENU) return &S.s_TopSubMenuItem;
    if (S.s_activeMenu == FLOATING_MENU) return &S.s_TopFloatingMenuItem;
    if (S.s_activeMenu == SINGLE_CENTERED_MENU) return &S.s_TopSingleCenteredMenuItem;
    return &S.s_TopMenuItem;
}

// Keeps the title instead of the index, so that prvBuildMain can find the highlighted item again
// after items appear or disappear.
void prvRecordTitle(void)
{
    const menu_item* it = prvHighlighted();
    S.s_pActiveItemTitle = it ? it->pMenuTitle : nullptr;
}
} // namespace menu_task

// ---- shown list (public) ---------------------------------------------------------------
void T_MENU_vUpdateActiveMenuList(void)
{
    L_MUTEX_Guard g(RES_MENU);
    const S16 oldCount = S.s_numActiveMenuItems;
    S.s_bLoopSelections = FALSE;
    const U32 cusr = prvUserLevel();
    const ACTIVE_MENU k = S.s_activeMenu;
    // The comparison relies on the enum order. With a kind outside this range, such as no menu at
    // all, the shown list is simply emptied.
    if (k < QUICK_SETUP_MENU || k > INFO_SUB_MENU)
    {
        S.s_numActiveMenuItems = 0;
        return;
    }
    switch (k)
    {
    case QUICK_SETUP_MENU:
        // The quick menu takes its items without a level or active test and starts at the top on
        // each build.
        S.s_numActiveMenuItems = 0;
        for (menu_item* p = S.s_quickMenu.pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN;
             p = p->pNextMenu)
            S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
        S.s_TopMenuItem = 0;
        prvWindow(&S.s_TopMenuItem, prvQuickRows());
        break;
    case EXPRESS_MENU:
        // The count is deliberately left alone here: prvBuildExpress still needs the previous list
        // and clears it itself.
        prvBuildExpress(cusr);
        break;
    case MAIN_MENU:
        S.s_numActiveMenuItems = 0;
        prvBuildMain(cusr);
        break;
    case INFO_MENU:
        if (S.s_activeInfoMenu < 0)
        {
            S.s_numActiveMenuItems = 0;
            S.s_activeMenuItemIndex = S.s_TopMenuItem = 0;
            prvWindow(&S.s_TopMenuItem, MENU_ROWS);
        }
        else
            prvKeepRow(&S.s_infoMenus[S.s_activeInfoMenu].list, cusr, true, &S.s_TopMenuItem,
                       &S.s_currentInfoMenuTopOffset);
        break;
    case FLOATING_MENU:
        prvKeepRow(&S.s_floatingMenus[S.s_activeFloatingMenu].list, cusr, true, &S.s_TopFloatingMenuItem,
                   &S.s_currentFloatingMenuTopOffset);
        break;
    case SINGLE_CENTERED_MENU:
        // This menu does not keep its highlight: each rebuild returns to the first item.
        S.s_activeMenuItemIndex = 0;
        S.s_TopSingleCenteredMenuItem = 0;
        S.s_bLoopSelections = S.s_singleCenteredMenus.bLoopSelection;
        S.s_numActiveMenuItems = 0;
        prvTake(&S.s_singleCenteredMenus.list, cusr, true);
        prvWindow(&S.s_TopSingleCenteredMenuItem, MENU_ROWS);
        break;
    default: // sub-menu kinds
        // Slot s_menuLevel - 1 holds the open sub-menu, so level 0 has none to read and the list
        // is emptied.
        if (S.s_menuLevel > 0)
        {
            prvKeepRow(&S.s_subMenus[S.s_activeSubMenu[S.s_menuLevel - 1]].list, cusr, false,
                       &S.s_TopSubMenuItem, &S.s_currentSubMenuTopOffset);
            prvApplyCursorRule();
        }
        else
            S.s_numActiveMenuItems = 0;
        break;
    }
    (void)oldCount;
}

BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems)
{
    L_MUTEX_Guard g(RES_MENU);
    S32* top = prvTopOfKind();
    // Moving up from the first item is possible only in the main menu, where it takes the
    // highlight off the list and still reports a move. Elsewhere FALSE tells the caller that
    // nothing changed.
    if (S.s_activeMenuItemIndex == 0)
    {
        if (S.s_activeMenu != MAIN_MENU) return FALSE;
        S.s_bMenuItemActive = FALSE;
        *top = 0;
        S.s_pActiveItemTitle = nullptr;
        return TRUE;
    }
    // On the top row the window scrolls along with the highlight: top 4 and index 4 both become 3.
    // On lower rows only the highlight moves.
    if (S.s_activeMenuItemIndex == *top) --*top;
    --S.s_activeMenuItemIndex;
    prvRecordTitle();
    prvWindow(top, u8MaxMenuItems);
    prvApplyCursorRule();
    return TRUE;
}

BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems)
{
    L_MUTEX_Guard g(RES_MENU);
    S32* top = prvTopOfKind();
    // On the bottom row the list scrolls unless this is the last item. With 10 items, 7 rows, top
    // 0 and index 6, the top becomes 1 and the index 7, and prvWindow sets the bottom to 7.
    if (S.s_activeMenuItemIndex == S.s_BottomMenuItem)
    {
        if (S.s_activeMenuItemIndex >= S.s_numActiveMenuItems - 1) return FALSE;
        ++*top;
        ++S.s_activeMenuItemIndex;
    }
    else
    {
        if (S.s_numActiveMenuItems == 0) return FALSE;
        ++S.s_activeMenuItemIndex;
    }
    prvRecordTitle();
    prvWindow(top, u8MaxMenuItems);
    prvApplyCursorRule();
    return TRUE;
}

void T_MENU_vRegisterCursorKeyleftRightAction(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvApplyCursorRule();
}
