#include "ui/t_menu.h"
#include "ui/u_menu_draw.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_taskmbox.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "nav/t_nav_twr.h"
#include "wptmgr/t_nav_group.h"
#include "system/error.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

// navigation core calls
extern void T_NAV_vClearGoToMenu(void);
extern void T_NAV_vGoToWaypointInMenu(void);
extern BOOLEAN T_NAV_bGPSDetected(void);

namespace
{
constexpr FOURCHARID TMNU = FCID("TMNU"), CMNU = FCID("CMNU"), CUSR = FCID("CUSR"), SUSR = FCID("SUSR"),
                     CCST = FCID("CCST"), CVEW = FCID("CVEW"), CVAS = FCID("CVAS"), SLNG = FCID("SLNG"),
                     SDBO = FCID("SDBO"), IPCS = FCID("IPCS"), SLNS = FCID("SLNS"), SDBV = FCID("SDBV"),
                     SRDF = FCID("SRDF"), SSRD = FCID("SSRD"), TNAV = FCID("TNAV");
constexpr U32 P_MENU = 2;
constexpr U32 KEYS_MENU = 0xFB8A, KEYS_QUICK = 0xFFEE, KEYS_CLOSE = 0xFB92, KEYS_SINGLE_CLOSE = 0xFB9A;
constexpr TICKS EXIT_HOLD_MS = 400;
constexpr U64 LEFT_RIGHT_QUIET_MS = 500;
constexpr U32 DATA_BOXES_ON = 2;

struct MSG_HEADER_ONLY
{
    GENERIC_MESSAGE Header;
};

MENU_TASK_STATE s_state;
MENU_TASK_STATE& S = s_state;
std::atomic<U32> s_u32HotMenuView{0};

// ---- small helpers ---------------------------------------------------------------------
U32 prvUserLevel(void)
{
    U32 u = M_BASIC;
    (void)H_DATABASE_bFetchU32(CUSR, &u, nullptr, nullptr);
    return u;
}

bool prvVisible(U32 level, U32 cusr)
{
    if (level == 0) return true;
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

void prvSetActive(ACTIVE_MENU m)
{
    if (m != S.s_activeMenu) log_me("T_MENU: menu %u", (unsigned)m);
    S.s_activeMenu = m;
    prvWriteActive();
}

bool prvIsSubMenuKind(ACTIVE_MENU m)
{
    return m == EXPRESS_SUB_MENU || (m >= MAIN_SUB_MENU && m <= MAIN_SUB_MENU_3) || m == INFO_SUB_MENU;
}

bool prvIsMainSubMenu(ACTIVE_MENU m)
{
    return m >= MAIN_SUB_MENU && m <= MAIN_SUB_MENU_3;
}

menu_item* prvHighlighted(void)
{
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return nullptr;
    if (S.s_activeMenu == MAIN_MENU && !S.s_bMenuItemActive) return nullptr;
    return S.s_activeMenuList[S.s_activeMenuItemIndex];
}

void prvFreeList(MENU_LIST* l)
{
    for (menu_item* p = l->pFirstItem; p;)
    {
        menu_item* next = p->pNextMenu;
        H_MEMORY_vFree(p);
        p = next;
    }
    *l = MENU_LIST{};
}

bool prvInList(const MENU_LIST* l, const menu_item* it)
{
    for (const menu_item* p = l->pFirstItem; p; p = p->pNextMenu)
        if (p == it) return true;
    return false;
}

menu_item* prvFindTitle(const MENU_LIST* l, DB_TEXT_TABLE title)
{
    for (menu_item* p = l->pFirstItem; p; p = p->pNextMenu)
        if (p->pMenuTitle == title) return p;
    return nullptr;
}

// Unlinks and frees the item with that title; TRUE when there was one.
bool prvRemoveTitle(MENU_LIST* l, DB_TEXT_TABLE title)
{
    menu_item* prev = nullptr;
    for (menu_item* p = l->pFirstItem; p; prev = p, p = p->pNextMenu)
    {
        if (p->pMenuTitle != title) continue;
        (prev ? prev->pNextMenu : l->pFirstItem) = p->pNextMenu;
        if (l->pLastItem == p) l->pLastItem = prev;
        H_MEMORY_vFree(p);
        --l->numMenuItems;
        return true;
    }
    return false;
}

int prvFindTab(DB_TEXT_TABLE name)
{
    if (!name) return -1;
    for (int i = 0; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].pTabTitle == name) return i;
    return -1;
}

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

int prvFindFloating(DB_TEXT_TABLE name)
{
    for (int i = 0; i < MENU_NUM_FLOATING_MENUS; ++i)
        if (name && S.s_floatingMenus[i].pFloatingMenuName == name) return i;
    return -1;
}

// The first express record of the view whose split type is one of the two.
int prvFindHotMenu(S32 view, S32 type1, S32 type2)
{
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

void prvRemoveLayers(void)
{
    for (LAYER_ID l : {CONFIRM_MENU_LAYER, SUB_MENU_LAYER, MAIN_MENU_LAYER, EXPRESS_MENU_LAYER})
        (void)U_VIEW_bUnRegisterLayer(l);
}

DRAW_FUNCTION* prvDrawFunction(LAYER_ID layer);

void prvRegisterLayer(LAYER_ID layer)
{
    (void)U_VIEW_bRegisterLayer(prvDrawFunction(layer), layer, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
}

void prvReleaseExitKey(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
}

void prvStopExitTimer(void)
{
    if (!S.s_pExitTimer) return;
    (void)L_TIMER_Stop(S.s_pExitTimer);
    (void)L_TIMER_Release(S.s_pExitTimer);
    S.s_pExitTimer = nullptr;
}

void prvCloseChoiceList(menu_item* it)
{
    if (!it) return;
    if (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT)
        it->parameters.submenu.bIsActive = FALSE;
    else if (it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN)
        it->parameters.actionList.bIsActive = FALSE;
    else
        return;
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

U32 prvChoiceCount(const menu_item* it)
{
    return (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT)
               ? it->parameters.submenu.numberChoices
               : it->parameters.actionList.numberChoices;
}

void T_MENU_vDoRemoveMenus(bool bWillPopNewMenu)
{
    prvRemoveLayers();
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_CLOSE);
    if (!S.s_pExitTimer)
    {
        S.s_pExitTimer = L_TIMER_Allocate();
        if (S.s_pExitTimer)
            (void)L_TIMER_Start(S.s_pExitTimer, EXIT_HOLD_MS, 0, SEMA_TIMER_EXIT_KEY);
        else
            prvReleaseExitKey();
    }
    else
        prvReleaseExitKey();
    if (S.s_activeMenu == EXPRESS_MENU && S.s_activeHotMenu < MENU_NUM_HOT_MENUS)
        S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem = S.s_activeMenuItemIndex;
    prvCloseChoiceList(prvHighlighted());
    S.s_repeatActive = FALSE;
    S.s_bConfirmActive = FALSE;
    memset(S.s_subMenuCallingItem, 0, sizeof S.s_subMenuCallingItem);
    S.s_menuLevel = 0;
    if (!bWillPopNewMenu) prvSetActive(NO_MENU);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvRemoveMenus(void)
{
    if (S.s_activeMenu == QUICK_SETUP_MENU) return;
    if (S.s_activeMenu == FLOATING_MENU) T_NAV_vClearGoToMenu();
    T_MENU_vDoRemoveMenus(false);
}

// The keys the quick set-up menu takes, and the cursor.
void prvRegisterQuickKeys(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_QUICK, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
}

void prvRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- items -----------------------------------------------------------------------------
// Reads the bound store item into the item's value and type.
void prvReadStore(menu_item* it, FOURCHARID id)
{
    DB_DATA_TYPE v{};
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES a{};
    if (!H_DATABASE_bFetch(id, &v, &bValid, &a)) return;
    it->value = v;
    if (bValid)
    {
        it->DataType = a.DataType;
        it->dataFormat = H_DATABASE_DataType(a.DataType);
    }
}

// The sub-menu records behind a sub-menu item's choices; FALSE when the table is full.
bool prvSubMenuRecords(menu_item* it)
{
    M_SUB_MENU_PARAMETERS& p = it->parameters.submenu;
    for (U32 c = 0; c < p.numberChoices; ++c)
    {
        int found = -1;
        for (int i = 0; i < MENU_NUM_SUB_MENUS; ++i)
        {
            SUB_MENU& r = S.s_subMenus[i];
            if (r.menuRegistered && r.pSubMenuName == p.pSubMenuNames[c])
            {
                found = i;
                break;
            }
            if (!r.menuRegistered)
            {
                r = SUB_MENU{};
                r.pSubMenuName = p.pSubMenuNames[c];
                r.pHelperIcon = p.pSubMenuIcons ? p.pSubMenuIcons[c] : nullptr;
                r.menuRegistered = TRUE;
                if (i > S.s_SubMenuIndex) S.s_SubMenuIndex = i;
                found = i;
                break;
            }
        }
        if (found < 0) return false;
        if (c == 0) p.subMenuID = found;
    }
    return true;
}

menu_item* T_MENU_pMenuItemInitEntry(const MSG_ADD_MENU_ITEM* m)
{
    auto* it = static_cast<menu_item*>(H_MEMORY_pvMalloc(sizeof(menu_item)));
    memset(it, 0, sizeof *it);
    const MENU_DESCRIPTOR& d = m->descriptor;
    it->pMenuTitle = d.pMenuName;
    it->activeLevel = d.menuUserLevel;
    it->control = d.control;
    it->priority = d.menuPriority;
    it->pMenuIcon = m->pMenuIcon;
    it->parameters = d.parameters;
    CONTROL_PARAMETERS& p = it->parameters;
    switch (d.control)
    {
    case M_PROGRESS_BAR:
        prvReadStore(it, p.progress.FourCharId);
        break;
    case M_NUMERIC_ENTRY:
        prvReadStore(it, p.numEntry.FourCharId);
        break;
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        if (d.control != M_SLIDER_VARIABLE_STEP) p.slider.pLevels = nullptr;
        prvReadStore(it, p.slider.FourCharId);
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        p.actionList.bIsActive = FALSE;
        if (d.control == M_ACTION_LIST_SHRUNKEN) p.actionList.pSelectorIcon = nullptr;
        break;
    case M_LEFT_RIGHT_ACTION:
        p.leftRightAction.left.bContinuousAction = FALSE;
        p.leftRightAction.right.bContinuousAction = FALSE;
        break;
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        p.submenu.bIsActive = FALSE;
        p.submenu.lastUsedMenuItem = 0;
        if (!p.submenu.pSubMenuNames || !prvSubMenuRecords(it))
        {
            H_MEMORY_vFree(it);
            return nullptr;
        }
        break;
    default:
        break;
    }
    return it;
}

menu_item* prvCopy(const menu_item* src)
{
    auto* it = static_cast<menu_item*>(H_MEMORY_pvMalloc(sizeof(menu_item)));
    *it = *src;
    it->pNextMenu = nullptr;
    return it;
}

// Inserts by priority; a same-titled item takes the new contents in its place (FALSE).
bool T_MENU_bInsertItem(MENU_LIST* l, menu_item* it)
{
    if (menu_item* old = prvFindTitle(l, it->pMenuTitle))
    {
        menu_item* next = old->pNextMenu;
        *old = *it;
        old->pNextMenu = next;
        H_MEMORY_vFree(it);
        T_MENU_vUpdateDisplayStrings(old, FALSE);
        return false;
    }
    it->pNextMenu = nullptr;
    if (!l->pFirstItem)
        l->pFirstItem = l->pLastItem = it;
    else if (it->priority == NO_PRIORITY)
    {
        l->pLastItem->pNextMenu = it;
        l->pLastItem = it;
    }
    else if (it->priority < l->pFirstItem->priority || l->pFirstItem->priority == NO_PRIORITY)
    {
        it->pNextMenu = l->pFirstItem;
        l->pFirstItem = it;
    }
    else
    {
        menu_item* prev = l->pFirstItem;
        while (prev->pNextMenu && prev->pNextMenu->priority != NO_PRIORITY &&
               prev->pNextMenu->priority < it->priority)
            prev = prev->pNextMenu;
        it->pNextMenu = prev->pNextMenu;
        prev->pNextMenu = it;
        if (!it->pNextMenu) l->pLastItem = it;
    }
    return true;
}

void prvInsertAndCount(MENU_LIST* l, menu_item* it, bool bRebuild = true)
{
    if (!T_MENU_bInsertItem(l, it)) return;
    ++l->numMenuItems;
    if (bRebuild) T_MENU_vUpdateActiveMenuList();
}

void prvCopyAllViewItems(MENU_LIST* to)
{
    for (const menu_item* p = S.s_savedHotMenuItems.pFirstItem; p; p = p->pNextMenu)
        prvInsertAndCount(to, prvCopy(p), false);
}

// A free express record for the view; -1 when all are taken.
int prvNewHotMenu(LAYER_ID view, SPLIT_WINDOW_TYPE type)
{
    for (int i = 0; i < MENU_NUM_HOT_MENUS; ++i)
    {
        HOT_MENU& h = S.s_hotMenus[i];
        if (h.view != 0) continue;
        h = HOT_MENU{};
        h.view = view;
        h.type = type;
        prvCopyAllViewItems(&h.list);
        return i;
    }
    return -1;
}

// ---- filing ----------------------------------------------------------------------------
void prvAddTab(const MSG_ADD_MENU_TAB* m)
{
    if ((U32)m->priority >= NUM_TAB_PRIORITIES)
    {
        log_me("T_MENU: tab slot %u dropped", (unsigned)m->priority);
        return;
    }
    MENU_TAB& t = S.s_mainMenuTabs[m->priority];
    t.pTabTitle = m->pTabName;
    t.pTabIcon = m->pTabIcon;
    t.activeLevel = m->menuUserLevel;
    if (S.s_highestTabIndex < (S32)m->priority) S.s_highestTabIndex = m->priority;
    if (S.s_lastTabIndex < (S32)m->priority) S.s_lastTabIndex = m->priority;
    T_MENU_vUpdateActiveMenuList();
}

void prvAddExpressItem(const MSG_ADD_MENU_ITEM* m)
{
    if (m->view != USED_BY_ALL && prvFindHotMenu(m->view, m->splitType, m->splitType) < 0)
    {
        bool bAny = false;
        for (int i = 0; i < MENU_NUM_HOT_MENUS && S.s_hotMenus[i].view != 0 && !bAny; ++i)
            bAny = S.s_hotMenus[i].view == m->view;
        if (!bAny) (void)prvNewHotMenu(m->view, m->splitType);
    }
    for (int i = 0; i < MENU_NUM_HOT_MENUS; ++i)
    {
        HOT_MENU& h = S.s_hotMenus[i];
        if (!(h.view == m->view || (h.view != 0 && m->view == USED_BY_ALL))) continue;
        if (m->view != USED_BY_ALL && h.type != m->splitType) continue;
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&h.list, it);
    }
    // Kept for records made later, also while none exists yet.
    if (m->view == USED_BY_ALL)
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m))
            prvInsertAndCount(&S.s_savedHotMenuItems, it, false);
}

void prvAddItem(const MSG_ADD_MENU_ITEM* m)
{
    if (m->pTabName)
    {
        const int t = prvFindTab(m->pTabName);
        if (t < 0) return;
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&S.s_mainMenuTabs[t].list, it);
    }
    else if (m->pSubMenuName)
    {
        const int s = prvFindSubMenu(m->pSubMenuName);
        if (s < 0) return;
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&S.s_subMenus[s].list, it);
    }
    else if (m->pInfoMenuName)
    {
        const int s = prvFindInfoMenu(m->pInfoMenuName);
        if (s < 0) return;
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&S.s_infoMenus[s].list, it);
    }
    else if (m->splitType == SPLIT_QUICK_WINDOW)
    {
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&S.s_quickMenu, it, false);
    }
    else
        prvAddExpressItem(m);
}

void prvAddHotMenu(const MSG_ADD_HOT_MENU* m)
{
    if (m->view == 0) return;
    for (int i = 0; i < MENU_NUM_HOT_MENUS && S.s_hotMenus[i].view != 0; ++i)
        if (S.s_hotMenus[i].view == m->view && S.s_hotMenus[i].type == m->type) return;
    (void)prvNewHotMenu(m->view, m->type);
}

void prvAddInfoMenu(const MSG_ADD_INFO_MENU* m)
{
    for (int i = 0; i < MENU_NUM_INFO_MENUS; ++i)
    {
        INFO_MENU_TYPE& r = S.s_infoMenus[i];
        if (r.pInfoMenuName && r.pInfoMenuName != m->pInfoMenuName) continue;
        r.pInfoMenuName = m->pInfoMenuName;
        if (i > S.s_InfoMenuIndex) S.s_InfoMenuIndex = i;
        return;
    }
}

void prvCopyAltName(char* to, const char* from)
{
    memcpy(to, from, MENU_ALT_NAME_SIZE);
    to[MENU_ALT_NAME_SIZE - 1] = 0;
}

void prvAddFloatingMenu(const MSG_ADD_FLOATING_MENU* m)
{
    if (S.s_activeMenu == FLOATING_MENU) return;
    int slot = prvFindFloating(m->pFloatingMenuName);
    for (int i = 0; slot < 0 && i < MENU_NUM_FLOATING_MENUS; ++i)
        if (!S.s_floatingMenus[i].pFloatingMenuName) slot = i;
    if (slot < 0) slot = MENU_NUM_FLOATING_MENUS - 1;
    FLOATING_MENU_TYPE& f = S.s_floatingMenus[slot];
    prvFreeList(&f.list);
    f.pFloatingMenuName = m->pFloatingMenuName;
    f.GoToKeyHandler = m->GoToKeyHandler;
    f.ExitKeyHandler = m->ExitKeyHandler;
    f.bDisplayAltName = m->bDisplayAltName;
    if (m->bDisplayAltName) prvCopyAltName(f.aStrAltName, m->aStrAltName);
}

void prvRemoveFloatingMenu(const MSG_FLOATING_MENU* m)
{
    if (S.s_activeMenu != FLOATING_MENU) return;
    const int i = prvFindFloating(m->pFloatingMenuName);
    if (i < 0 || i == S.s_activeFloatingMenu) return;
    prvFreeList(&S.s_floatingMenus[i].list);
    S.s_floatingMenus[i].pFloatingMenuName = nullptr;
}

void prvAddFloatingItem(const MSG_ADD_MENU_ITEM* m)
{
    const int i = prvFindFloating(m->pTabName);
    if (i < 0) return;
    if (menu_item* it = T_MENU_pMenuItemInitEntry(m))
    {
        it->bActive = TRUE;
        prvInsertAndCount(&S.s_floatingMenus[i].list, it);
    }
}

void prvRemoveFloatingItem(const MSG_REMOVE_MENU* m)
{
    if (S.s_activeMenu != FLOATING_MENU) return;
    const int i = prvFindFloating(m->pTabName);
    if (i < 0) return;
    if (prvRemoveTitle(&S.s_floatingMenus[i].list, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
}

void prvOpenSingleCentered(bool bDisplayMenu)
{
    S.s_activeMenu = SINGLE_CENTERED_MENU;
    prvWriteActive();
    S.s_menuLevel = 0;
    S.s_TopSingleCenteredMenuItem = 0;
    S.s_activeMenuItemIndex = 0;
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    if (bDisplayMenu)
        prvRegisterLayer(SUB_MENU_LAYER);
    else if (S.s_singleCenteredMenus.list.pFirstItem)
        T_MENU_vUpdateDisplayStrings(S.s_singleCenteredMenus.list.pFirstItem, TRUE);
    prvRedraw();
}

// Replaces the single-centred menu by a copy of the item.
void prvSetSingleCentered(const menu_item* it, BOOLEAN bLoop)
{
    SINGLE_CENTERED_MENU_TYPE& r = S.s_singleCenteredMenus;
    prvFreeList(&r.list);
    menu_item* c = prvCopy(it);
    T_MENU_vUpdateDisplayStrings(c, TRUE);
    c->bActive = TRUE;
    r.list.pFirstItem = r.list.pLastItem = c;
    r.list.numMenuItems = 1;
    r.pSingleCenteredMenuName = c->pMenuTitle;
    r.bLoopSelection = bLoop;
}

void prvAddSingleCenteredItem(const MSG_ADD_SINGLE_CENTERED_MENU_ITEM* m)
{
    menu_item* it = T_MENU_pMenuItemInitEntry(reinterpret_cast<const MSG_ADD_MENU_ITEM*>(m));
    if (!it) return;
    prvSetSingleCentered(it, m->bLoopSelection);
    H_MEMORY_vFree(it);
    prvOpenSingleCentered(m->bDisplayMenu);
}

void prvActivateSingleCentered(const MSG_ACTIVATE_SINGLE_CENTERED_MENU* m)
{
    if (S.s_activeMenu == SINGLE_CENTERED_MENU) return;
    const menu_item* found = nullptr;
    if (m->pMenuLocation)
    {
        for (int t = 0; t < NUM_TAB_PRIORITIES && !found; ++t)
            if (S.s_mainMenuTabs[t].pTabTitle == m->pMenuLocation)
                found = prvFindTitle(&S.s_mainMenuTabs[t].list, m->pSingleCenteredMenuName);
        for (int s = 0; s <= S.s_SubMenuIndex && s < MENU_NUM_SUB_MENUS && !found; ++s)
            if (S.s_subMenus[s].menuRegistered && S.s_subMenus[s].pSubMenuName == m->pMenuLocation)
                found = prvFindTitle(&S.s_subMenus[s].list, m->pSingleCenteredMenuName);
    }
    else
        for (int h = 0; h < MENU_NUM_HOT_MENUS && S.s_hotMenus[h].view != 0 && !found; ++h)
            if (S.s_hotMenus[h].view == m->eCurrentView)
                found = prvFindTitle(&S.s_hotMenus[h].list, m->pSingleCenteredMenuName);
    if (found)
    {
        prvSetSingleCentered(found, m->bLoopSelection);
        prvOpenSingleCentered(m->bDisplayMenu);
    }
    prvRedraw();
}

void prvRemoveTab(const MSG_REMOVE_TAB* m)
{
    const int t = prvFindTab(m->pTabName);
    if (t < 0) return;
    S.s_mainMenuTabs[t].pTabTitle = nullptr;
    S.s_mainMenuTabs[t].bTabActive = FALSE;
    if (S.s_activeTab == t)
    {
        S.s_activeTab = 0;
        for (int i = SETUP_TAB_PRIORITY; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
            if (S.s_mainMenuTabs[i].bTabActive)
            {
                S.s_activeTab = i;
                break;
            }
    }
    T_MENU_vUpdateActiveMenuList();
}

void prvRemoveItem(const MSG_REMOVE_MENU* m)
{
    if (m->pTabName)
    {
        const int t = prvFindTab(m->pTabName);
        if (t >= 0 && prvRemoveTitle(&S.s_mainMenuTabs[t].list, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
        return;
    }
    if (m->pSubMenuName)
    {
        const int s = prvFindSubMenu(m->pSubMenuName);
        if (s >= 0 && prvRemoveTitle(&S.s_subMenus[s].list, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
        return;
    }
    // The quick set-up menu's removals come with its own split type.
    if (m->splitType == SPLIT_QUICK_WINDOW)
    {
        if (prvRemoveTitle(&S.s_quickMenu, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
        return;
    }
    for (int i = 0; i < MENU_NUM_HOT_MENUS; ++i)
    {
        HOT_MENU& h = S.s_hotMenus[i];
        const bool bMatch =
            (h.view == m->view && (h.type == m->splitType || m->splitType == SPLIT_FULL_WINDOW)) ||
            (h.view != 0 && m->view == USED_BY_ALL);
        if (bMatch && prvRemoveTitle(&h.list, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
    }
    if (m->view == USED_BY_ALL) (void)prvRemoveTitle(&S.s_savedHotMenuItems, m->pMenuName);
}

// ---- activation ------------------------------------------------------------------------
void prvOpenMainMenu(void)
{
    S.s_TopMenuItem = 0;
    prvSetActive(MAIN_MENU);
    S.s_menuLevel = 0;
    S.s_bActivatingMainMenu = TRUE;
    if (S.s_activeHotMenu < MENU_NUM_HOT_MENUS)
        S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem = S.s_activeMenuItemIndex;
    S.s_activeMenuItemIndex = 0;
    (void)U_VIEW_bUnRegisterLayer(EXPRESS_MENU_LAYER);
    S.s_bMenuItemActive = FALSE;
    S.s_pActiveItemTitle = nullptr;
    // The list is built here already so that the keys find it before the first draw.
    T_MENU_vUpdateActiveMenuList();
    for (menu_item* p = S.s_mainMenuTabs[S.s_activeTab].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
    prvRegisterLayer(MAIN_MENU_LAYER);
}

void prvOpenHotRecord(int h)
{
    S.s_activeHotMenu = (U8)h;
    s_u32HotMenuView = (U32)S.s_hotMenus[h].view;
    S.s_activeMenuItemIndex = S.s_hotMenus[h].lastUsedMenuItem;
    if (S.s_hotMenus[h].list.numMenuItems == 0) return;
    prvSetActive(EXPRESS_MENU);
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    for (menu_item* p = S.s_hotMenus[h].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
    prvRegisterLayer(EXPRESS_MENU_LAYER);
}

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

void prvActivateHotMenu(const MSG_ACTIVATE_HOT_MENU* m)
{
    S.s_timer = L_CLOCK_qwGetTimeInMillis();
    const S32 pane = U_VIEW_eCurrentSplit();
    if (S.s_activeMenu != NO_MENU) (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_VIEW | KEY_BIT_EXIT);
    prvRemoveLayers();
    S.s_repeatActive = FALSE;
    S.s_bConfirmActive = FALSE;
    S.s_menuLevel = 0;
    memset(S.s_subMenuCallingItem, 0, sizeof S.s_subMenuCallingItem);
    S.s_activeHotMenu = 0;
    S.s_TopMenuItem = 0;
    S.s_bShowMenuList = TRUE;
    const int h = prvFindHotMenu((S32)m->u32view, pane, SPLIT_FULL_WINDOW);
    prvRegisterMenuKeys();
    if (h >= 0) prvOpenHotRecord(h);
    prvRedraw();
}

void prvActivateFloating(const MSG_FLOATING_MENU* m)
{
    if (S.s_activeMenu != FLOATING_MENU)
    {
        prvStopExitTimer();
        prvReleaseExitKey();
        const int i = prvFindFloating(m->pFloatingMenuName);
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

void prvActivateInfo(const MSG_ACTIVATE_INFO_MENU* m)
{
    if (S.s_activeMenu == INFO_MENU) return;
    S.s_activeInfoMenu = prvFindInfoMenu(m->pInfoMenuName);
    if (S.s_activeInfoMenu >= 0)
    {
        INFO_MENU_TYPE& r = S.s_infoMenus[S.s_activeInfoMenu];
        r.bDisplayAltName = m->bDisplayAltName;
        if (m->bDisplayAltName) prvCopyAltName(r.aStrAltName, m->aStrAltName);
        for (menu_item* p = r.list.pFirstItem; p; p = p->pNextMenu)
        {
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
        S.s_activeMenu = (ACTIVE_MENU)(from + 1);
        break;
    case INFO_MENU:
        S.s_activeMenu = INFO_SUB_MENU;
        break;
    default:
        break;
    }
    prvWriteActive();
    S.s_callingRow = S.s_activeMenuItemIndex - S.s_TopMenuItem;
    S.MenuItemRange[S.s_menuLevel - 1].s32_LastActiveMenuIndex = S.s_activeMenuItemIndex;
    S.s_activeSubMenu[S.s_menuLevel - 1] = id;
    S.s_subMenuCallingItem[S.s_menuLevel - 1] = prvHighlighted();
    S.s_TopSubMenuItem = 0;
    S.s_activeMenuItemIndex = 0;
    T_MENU_vUpdateActiveMenuList();
    if (from == EXPRESS_MENU || from == MAIN_MENU || from == INFO_MENU) prvRegisterLayer(SUB_MENU_LAYER);
}

// ---- shown list ------------------------------------------------------------------------
void prvWindow(S32* pTop, S32 rows)
{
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

void prvTake(const MENU_LIST* l, U32 cusr, bool bOnlyActive)
{
    for (menu_item* p = l->pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN; p = p->pNextMenu)
        if (prvVisible(p->activeLevel, cusr) && (!bOnlyActive || p->bActive))
            S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
}

S32 prvPosition(const menu_item* it)
{
    for (S32 i = 0; i < S.s_numActiveMenuItems; ++i)
        if (S.s_activeMenuList[i] == it) return i;
    return -1;
}

bool prvEntryInRecord(const menu_item* it, const MENU_LIST* l)
{
    return it && prvInList(l, it);
}

// Sub-menu, info and floating lists: the highlighted item keeps its row.
void prvKeepRow(const MENU_LIST* l, U32 cusr, bool bOnlyActive, S32* pTop, S32* pOffset)
{
    *pOffset = S.s_activeMenuItemIndex - *pTop;
    menu_item* old = (S.s_activeMenuItemIndex >= 0 && S.s_activeMenuItemIndex < S.s_numActiveMenuItems)
                         ? S.s_activeMenuList[S.s_activeMenuItemIndex]
                         : nullptr;
    const bool bKeep = prvEntryInRecord(old, l);
    S.s_numActiveMenuItems = 0;
    prvTake(l, cusr, bOnlyActive);
    const S32 pos = bKeep ? prvPosition(old) : -1;
    S.s_activeMenuItemIndex = pos >= 0 ? pos : 0;
    *pTop = (S.s_activeMenuItemIndex > *pOffset) ? S.s_activeMenuItemIndex - *pOffset : 0;
    if (S.s_numActiveMenuItems == 0) *pTop = S.s_activeMenuItemIndex = 0;
    prvWindow(pTop, MENU_ROWS);
}

void prvBuildMain(U32 cusr)
{
    S.s_lastTabIndex = 0;
    for (int i = 0; i < NUM_TAB_PRIORITIES; ++i)
    {
        MENU_TAB& t = S.s_mainMenuTabs[i];
        t.bTabActive = t.pTabTitle && prvVisible(t.activeLevel, cusr);
        if (t.bTabActive) S.s_lastTabIndex = i;
    }
    if (!S.s_mainMenuTabs[S.s_activeTab].bTabActive) S.s_activeTab = SETUP_TAB_PRIORITY;
    const MENU_LIST& l = S.s_mainMenuTabs[S.s_activeTab].list;
    // The highlighted title, or the item before it when the level hides it.
    S32 titled = -1;
    for (menu_item* p = l.pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN; p = p->pNextMenu)
    {
        const bool bShown = prvVisible(p->activeLevel, cusr);
        if (bShown) S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
        if (S.s_pActiveItemTitle && p->pMenuTitle == S.s_pActiveItemTitle)
            titled = bShown ? S.s_numActiveMenuItems - 1
                            : (S.s_numActiveMenuItems > 0 ? S.s_numActiveMenuItems - 1 : 0);
    }
    if (titled >= 0)
    {
        S.s_activeMenuItemIndex = titled;
        if (titled < S.s_TopMenuItem) S.s_TopMenuItem = titled;
        if (titled > S.s_TopMenuItem + MENU_ROWS - 1) S.s_TopMenuItem = titled - MENU_ROWS + 1;
    }
    const menu_item* look = nullptr;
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
        S.s_TopMenuItem =
            (S.s_activeMenuItemIndex > S.s_currentTopOffset && S.s_numActiveMenuItems > MENU_ROWS)
                ? S.s_activeMenuItemIndex - S.s_currentTopOffset
                : 0;
    }
    prvWindow(&S.s_TopMenuItem, MENU_ROWS);
}

void prvBuildExpress(U32 cusr)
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

S32* prvTopOfKind(void)
{
    if (S.s_activeMenu >= EXPRESS_SUB_MENU && S.s_activeMenu <= MAIN_SUB_MENU_3) return &S.s_TopSubMenuItem;
    if (S.s_activeMenu == INFO_SUB_MENU) return &S.s_TopSubMenuItem;
    if (S.s_activeMenu == FLOATING_MENU) return &S.s_TopFloatingMenuItem;
    if (S.s_activeMenu == SINGLE_CENTERED_MENU) return &S.s_TopSingleCenteredMenuItem;
    return &S.s_TopMenuItem;
}

void prvRecordTitle(void)
{
    const menu_item* it = prvHighlighted();
    S.s_pActiveItemTitle = it ? it->pMenuTitle : nullptr;
}
} // namespace

// ---- shown list (public) ---------------------------------------------------------------
void T_MENU_vUpdateActiveMenuList(void)
{
    L_MUTEX_Guard g(RES_MENU);
    const S16 oldCount = S.s_numActiveMenuItems;
    S.s_bLoopSelections = FALSE;
    const U32 cusr = prvUserLevel();
    const ACTIVE_MENU k = S.s_activeMenu;
    if (k < QUICK_SETUP_MENU || k > INFO_SUB_MENU)
    {
        S.s_numActiveMenuItems = 0;
        return;
    }
    switch (k)
    {
    case QUICK_SETUP_MENU:
        S.s_numActiveMenuItems = 0;
        for (menu_item* p = S.s_quickMenu.pFirstItem; p && S.s_numActiveMenuItems < MENU_MAX_SHOWN;
             p = p->pNextMenu)
            S.s_activeMenuList[S.s_numActiveMenuItems++] = p;
        S.s_TopMenuItem = 0;
        prvWindow(&S.s_TopMenuItem, prvQuickRows());
        break;
    case EXPRESS_MENU:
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
        S.s_activeMenuItemIndex = 0;
        S.s_TopSingleCenteredMenuItem = 0;
        S.s_bLoopSelections = S.s_singleCenteredMenus.bLoopSelection;
        S.s_numActiveMenuItems = 0;
        prvTake(&S.s_singleCenteredMenus.list, cusr, true);
        prvWindow(&S.s_TopSingleCenteredMenuItem, MENU_ROWS);
        break;
    default: // sub-menu kinds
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
    if (S.s_activeMenuItemIndex == 0)
    {
        if (S.s_activeMenu != MAIN_MENU) return FALSE;
        S.s_bMenuItemActive = FALSE;
        *top = 0;
        S.s_pActiveItemTitle = nullptr;
        return TRUE;
    }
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

// ---- value stepping --------------------------------------------------------------------
namespace
{
U32 prvMultiplier(U32 count)
{
    return count > 19 ? count - 19 : 1;
}

double prvUnitsAsDouble(DB_DATA_TYPE v, DATA_FORMAT f)
{
    if (f == DF_FLOAT) return v.fValue;
    if (f == DF_UNSIGNED32) return v.u32Value;
    return v.s32Value;
}

DB_DATA_TYPE prvFromDouble(double d, DATA_FORMAT f)
{
    DB_DATA_TYPE v{};
    if (f == DF_FLOAT)
        v.fValue = (F32)d;
    else if (f == DF_UNSIGNED32)
        v.u32Value = (U32)(d < 0 ? 0 : std::trunc(d));
    else
        v.s32Value = (S32)std::trunc(d);
    return v;
}

void prvToStore(DATA_TYPE t, DB_DATA_TYPE* value, DB_DATA_TYPE units, DATA_FORMAT f, UNIT_TYPE u)
{
    *value = prvFromDouble(dConvertToInternal(prvUnitsAsDouble(units, f), t, u), f);
}
} // namespace

BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE maxValue,
                               DB_DATA_TYPE stepValue, U32 u32Count)
{
    const U32 m = prvMultiplier(u32Count);
    BOOLEAN bMoved = FALSE;
    if (dataFormat == DF_FLOAT)
    {
        const float step = stepValue.fValue, u = unitsValue->fValue, max = maxValue.fValue;
        if (u < max && step > 0)
        {
            float n = (float)((std::nearbyint(u / step) + m) * step);
            unitsValue->fValue = n > max ? max : n;
            bMoved = TRUE;
        }
        else
            unitsValue->fValue = max;
    }
    else if (dataFormat == DF_UNSIGNED32)
    {
        const U32 u = unitsValue->u32Value, max = maxValue.u32Value;
        if (u < max)
        {
            const U64 n = (U64)u + (U64)stepValue.u32Value * m;
            unitsValue->u32Value = n > max ? max : (U32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->u32Value = max;
    }
    else
    {
        const S32 u = unitsValue->s32Value, max = maxValue.s32Value;
        if (u < max)
        {
            const S64 n = (S64)u + (S64)stepValue.s32Value * m;
            unitsValue->s32Value = n > max ? max : (S32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->s32Value = max;
    }
    prvToStore(dataType, value, *unitsValue, dataFormat, currentUnits);
    return bMoved;
}

BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE minValue,
                               DB_DATA_TYPE maxValue, DB_DATA_TYPE stepValue, U32 u32Count)
{
    const U32 m = prvMultiplier(u32Count);
    BOOLEAN bMoved = FALSE;
    if (dataFormat == DF_FLOAT)
    {
        const float step = stepValue.fValue, u = unitsValue->fValue, min = minValue.fValue;
        if (u > min && step > 0)
        {
            float n = (float)((std::nearbyint(u / step) - m) * step);
            unitsValue->fValue = n < min ? min : n;
            bMoved = TRUE;
        }
        else
            unitsValue->fValue = min;
    }
    else if (dataFormat == DF_UNSIGNED32)
    {
        const U32 u = unitsValue->u32Value, min = minValue.u32Value;
        if (u > min)
        {
            // A difference below the lower bound, or one that wraps past the upper, is the bound.
            const U32 n = u - stepValue.u32Value * m;
            unitsValue->u32Value = (n < min || n > maxValue.u32Value || n > u) ? min : n;
            bMoved = TRUE;
        }
        else
            unitsValue->u32Value = min;
    }
    else
    {
        const S32 u = unitsValue->s32Value, min = minValue.s32Value;
        if (u > min)
        {
            const S64 n = (S64)u - (S64)stepValue.s32Value * m;
            unitsValue->s32Value = n < min ? min : (S32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->s32Value = min;
    }
    prvToStore(dataType, value, *unitsValue, dataFormat, currentUnits);
    return bMoved;
}

STEP_LEVEL T_MENU_eGetStepLevel(F32 v, F32 lower, F32 upper, U32* m, BOOLEAN bUp)
{
    const float fm = (float)*m;
    if (bUp)
    {
        if (v <= lower)
        {
            if (v > lower - fm)
            {
                *m = 1;
                return VAR_STEP_2;
            }
            return VAR_STEP_1;
        }
        if (v <= upper)
        {
            if (v >= upper - 5 * fm)
            {
                *m = 1;
                return VAR_STEP_3;
            }
            return VAR_STEP_2;
        }
        return VAR_STEP_3;
    }
    if (v > upper)
    {
        if (v < upper + 10 * fm)
        {
            *m = 1;
            return VAR_STEP_2;
        }
        return VAR_STEP_3;
    }
    if (v > lower)
    {
        if (v < lower + 5 * fm)
        {
            *m = 1;
            return VAR_STEP_2;
        }
        return VAR_STEP_2;
    }
    return VAR_STEP_1;
}

// ---- display values --------------------------------------------------------------------
namespace
{
// The number parameters of sliders, bars and numeric entries, seen through one record.
struct NUMBER_VIEW
{
    FOURCHARID id;
    DB_DATA_TYPE *lo, *hi, *step;
    DB_TEXT_TABLE suffix, left, right;
    char *minString, *maxString;
    const MENU_LIMITS* limits;
    U8* precision;
    bool slider;
};

NUMBER_VIEW prvNumberView(menu_item* it)
{
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_PROGRESS_BAR:
    {
        M_PROGRESS_BAR_PARAMETERS& s = p.progress;
        return {s.FourCharId,     &s.lowerValue,   &s.upperValue,    &s.stepValue,
                s.valueStrSuffix, s.pCtrlTextLeft, s.pCtrlTextRight, s.minString,
                s.maxString,      s.pLimits,       &s.u8precision,   false};
    }
    case M_NUMERIC_ENTRY:
    {
        M_NUMERIC_ENTRY_PARAMETERS& s = p.numEntry;
        return {s.FourCharId,     &s.minValue, &s.maxValue, &s.stepValue, s.valueStrSuffix, s.pCtrlTextLeft,
                s.pCtrlTextRight, s.minString, s.maxString, s.pLimits,    &s.u8precision,   false};
    }
    default:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        return {s.FourCharId,     &s.minValue, &s.maxValue, &s.stepValue, s.valueStrSuffix, s.pCtrlTextLeft,
                s.pCtrlTextRight, s.minString, s.maxString, s.pLimits,    &s.u8precision,   true};
    }
    }
}

// The entry of a limits table for the unit; null when the table has none for it.
const MENU_LIMITS* prvLimitsFor(const MENU_LIMITS* l, UNIT_TYPE u)
{
    for (const MENU_LIMITS* p = l; p && p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return nullptr;
}

const MENU_STEP_LEVELS* prvLevels(const MENU_STEP_LEVELS* l, UNIT_TYPE u)
{
    if (!l) return nullptr;
    for (const MENU_STEP_LEVELS* p = l; p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return l;
}

// Decimals shown for a step: 0.5 gives 1, 0.25 2, 1.0 none, 0.125 three.
U8 prvPrecision(F32 step)
{
    const int n = (int)(step * 1000);
    return n % 1000 == 0 ? 0 : n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
}

const char* prvLangText(DB_TEXT_TABLE t)
{
    if (!t) return nullptr;
    const char* s = t[nCurrentLanguage()];
    return s ? s : t[0];
}

void prvPrintNumber(char* out, size_t size, DB_DATA_TYPE v, DATA_FORMAT f, U8 precision)
{
    if (f == DF_FLOAT)
    {
        U_MENU_vPrecisionFormat(out, v.fValue, precision);
        return;
    }
    char narrow[24];
    snprintf(narrow, sizeof narrow, "%d", f == DF_UNSIGNED32 ? (int)v.u32Value : (int)v.s32Value);
    U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
}

// The value text of a number item from its display value, bounds and texts.
void prvNumberString(menu_item* it)
{
    const NUMBER_VIEW n = prvNumberView(it);
    const int lang = nCurrentLanguage();
    const DATA_FORMAT f = it->dataFormat;
    char* out = it->value_string;
    const size_t size = sizeof it->value_string;
    memset(out, 0, size);
    const double v = prvUnitsAsDouble(it->unitsValue, f);
    const double lo = prvUnitsAsDouble(*n.lo, f), hi = prvUnitsAsDouble(*n.hi, f);
    DB_TEXT_TABLE endText = nullptr;
    if (v <= lo)
        it->unitsValue = *n.lo, endText = n.left;
    else if (v >= hi)
        it->unitsValue = *n.hi, endText = n.right;
    const bool slider = n.slider;
    if (slider && it->DataType == D_FREQUENCY)
    {
        char narrow[24];
        snprintf(narrow, sizeof narrow, "%d ", (int)it->unitsValue.u32Value);
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
        U_WSTRING_vw_strncat(out, prvLangText(Freq_kHz), (U32)(size - 2 - U_WSTRING_u32w_strlen(out, FALSE)),
                             FALSE);
    }
    else if (slider && it->DataType == D_FREQUENCY_MHZ)
    {
        char narrow[24];
        snprintf(narrow, sizeof narrow, "%.3f ", (double)it->unitsValue.fValue);
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
        U_WSTRING_vw_strncat(out, prvLangText(Freq_MHz), (U32)(size - 2 - U_WSTRING_u32w_strlen(out, FALSE)),
                             FALSE);
    }
    else if (endText)
    {
        // An end text stands alone: no suffix, no unit.
        U_WSTRING_vw_strncpy(out, prvLangText(endText), (U32)(size - 2), FALSE);
        if (slider && n.suffix == Hidden) memset(out, 0, size);
        return;
    }
    else if (slider && it->DataType == D_TIME && v > lo && v < hi)
    {
        char narrow[24];
        const U32 t = it->unitsValue.u32Value;
        snprintf(narrow, sizeof narrow, "%u:%02u", (unsigned)(t / 60), (unsigned)(t % 60));
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
    }
    else
        prvPrintNumber(out, size, it->unitsValue, f, *n.precision);
    const char* tail = n.suffix && n.suffix[lang] ? n.suffix[lang] : nullptr;
    if (!tail || U_WSTRING_bIsStringNull(tail)) tail = H_DATABASE_pcUnitsString(it->units, (U32)lang);
    const U32 used = U_WSTRING_u32w_strlen(out, FALSE);
    if (tail && used + 2 < size) U_WSTRING_vw_strncat(out, tail, (U32)(size - 2 - used), FALSE);
    if (slider && n.suffix == Hidden) memset(out, 0, size);
}

// Bounds, step, precision and end strings of a number item in its display unit.
void prvNumberBounds(menu_item* it)
{
    const NUMBER_VIEW n = prvNumberView(it);
    const DATA_FORMAT f = it->dataFormat;
    it->units = H_DATABASE_CurrentUnits(it->DataType);
    const MENU_LIMITS* l = prvLimitsFor(n.limits, it->units);
    if (!l && n.slider && it->DataType == D_DISTANCE)
    {
        // Short distances: metres for kilometres and metric nautical miles, else feet.
        it->units = it->units == U_KM || it->units == U_NAUT_MILES_M ? U_METRES : U_FEET;
        l = prvLimitsFor(n.limits, it->units);
    }
    // A unit the table does not name takes its first entry (a unit-less item's only one).
    if (!l) l = n.limits;
    it->unitsValue =
        prvFromDouble(dConvertFromInternal(prvUnitsAsDouble(it->value, f), it->DataType, it->units), f);
    if (!l) return;
    *n.lo = prvFromDouble(l->fMinimum, f);
    *n.hi = prvFromDouble(l->fMaximum, f);
    *n.step = prvFromDouble(l->fIncrement, f);
    *n.precision = f == DF_FLOAT ? prvPrecision(l->fIncrement) : 0;
    prvPrintNumber(n.minString, sizeof it->parameters.slider.minString, *n.lo, f, *n.precision);
    prvPrintNumber(n.maxString, sizeof it->parameters.slider.maxString, *n.hi, f, *n.precision);
}
} // namespace

void T_MENU_vUpdateDisplayStrings(menu_item* it, BOOLEAN bForce)
{
    if (!it) return;
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        // While a held key steps the value, the store keeps the old one until the release.
        if (!S.s_repeatActive || bForce) (void)H_DATABASE_bFetch(s.FourCharId, &it->value, nullptr, nullptr);
        prvNumberBounds(it);
        if (const MENU_STEP_LEVELS* lv = prvLevels(s.pLevels, it->units))
        {
            s.accelStep1 = prvFromDouble(lv->fStep1, it->dataFormat);
            s.accelStep2 = prvFromDouble(lv->fStep2, it->dataFormat);
        }
        prvNumberString(it);
        break;
    }
    case M_PROGRESS_BAR:
    case M_NUMERIC_ENTRY:
    {
        BOOLEAN bValid = FALSE;
        DB_DATA_TYPE v{};
        if (!H_DATABASE_bFetch(prvNumberView(it).id, &v, &bValid, nullptr) || !bValid) break;
        it->value = v;
        prvNumberBounds(it);
        prvNumberString(it);
        break;
    }
    case M_SELECTION_BOX:
    {
        M_SELECTION_BOX_PARAMETERS& s = p.selector;
        U32 v = 0;
        BOOLEAN bValid = FALSE;
        if (!H_DATABASE_bFetchU32(s.FourCharId, &v, &bValid, nullptr) || !bValid) break;
        it->value.u32Value = v;
        s.CurSelection = 0;
        for (U32 i = 0; s.pSelectionValueArray && i < s.numberSelections; ++i)
            if (s.pSelectionValueArray[i] == v)
            {
                s.CurSelection = (U8)i;
                break;
            }
        if (s.pSelectionList && s.numberSelections > 0)
            U_WSTRING_vw_strncpy(it->value_string, prvLangText(s.pSelectionList[s.CurSelection]),
                                 sizeof it->value_string - 2, FALSE);
        else
            memset(it->value_string, 0, sizeof it->value_string);
        break;
    }
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        memset(it->value_string, 0, sizeof it->value_string);
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        it->unitsValue.u64Raw = 0;
        if (p.checkList.getCheck) it->unitsValue.u32Value = p.checkList.getCheck(p.checkList.context);
        break;
    default:
        break;
    }
}

// ---- keys ------------------------------------------------------------------------------
namespace
{
void prvWriteSelector(menu_item* it)
{
    const FOURCHARID id = it->parameters.selector.FourCharId;
    const U32 n = id >> 8;
    // SO01..SO14 keep their bits 2 to 4 and take the choice's two low bits.
    if ((id & 0xFFFF) == ('S' | ('O' << 8)) && n != 0)
    {
        const char d1 = (char)((id >> 16) & 0xFF), d2 = (char)(id >> 24);
        const int k = (d1 - '0') * 10 + (d2 - '0');
        if (d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9' && k >= 1 && k <= 14)
        {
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

FOURCHARID prvNumberId(const menu_item* it)
{
    if (it->control == M_PROGRESS_BAR) return it->parameters.progress.FourCharId;
    if (it->control == M_NUMERIC_ENTRY) return it->parameters.numEntry.FourCharId;
    return it->parameters.slider.FourCharId;
}

bool prvIsSlider(const menu_item* it)
{
    return it->control == M_SLIDER || it->control == M_SLIDER_IMMEDIATE ||
           it->control == M_SLIDER_VARIABLE_STEP;
}

void prvClickFirst(bool bFirst)
{
    if (bFirst) prvClick(true);
}

// Right (bUp) or Left on the highlighted item.
void prvHorizontal(menu_item* it, bool bUp, U32 count)
{
    const bool bFirst = count <= 1;
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_SLIDER_VARIABLE_STEP:
    {
        U32 m = prvMultiplier(count);
        const STEP_LEVEL lv =
            T_MENU_eGetStepLevel((F32)prvUnitsAsDouble(it->unitsValue, it->dataFormat),
                                 (F32)prvUnitsAsDouble(p.slider.accelStep1, it->dataFormat),
                                 (F32)prvUnitsAsDouble(p.slider.accelStep2, it->dataFormat), &m, bUp);
        p.slider.stepValue = prvFromDouble(lv, it->dataFormat);
        // The reset multiplier stands for a count of one.
        if (m == 1) count = 1;
    }
        [[fallthrough]];
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        const BOOLEAN bMoved =
            bUp ? T_MENU_bIncrementValue(it->DataType, &it->value, &it->unitsValue, it->dataFormat, it->units,
                                         s.maxValue, s.stepValue, count)
                : T_MENU_bDecrementValue(it->DataType, &it->value, &it->unitsValue, it->dataFormat, it->units,
                                         s.minValue, s.maxValue, s.stepValue, count);
        if (!bMoved)
            prvClick(false);
        else
            prvClickFirst(bFirst);
        prvNumberString(it);
        break;
    }
    case M_PROGRESS_BAR:
    case M_NUMERIC_ENTRY:
    {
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
        const U32 n = it->control == M_SELECTION_BOX ? s.numberSelections : p.button.numberButtons;
        U32 next = s.CurSelection;
        if (bUp)
        {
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
            if (s.numberChoices == 1)
            {
                if (S.s_menuLevel == 0) S.s_u32LastMainMenuIndex = S.s_activeMenuItemIndex;
                prvClickFirst(bFirst);
                prvActivateSubMenu(s.subMenuID);
            }
            else if (!s.bIsActive)
            {
                s.bIsActive = TRUE;
                it->value.u64Raw = 0;
                prvClickFirst(bFirst);
            }
            else
            {
                if (S.s_menuLevel == 0) S.s_u32LastMainMenuIndex = S.s_activeMenuItemIndex;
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
        const bool bFull = it->control == M_ACTION_LIST;
        if (bFull) S.s_bShowMenuList = TRUE;
        if (!bUp)
        {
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
            S.s_bConfirmActive = FALSE;
            s.bIsActive = TRUE;
            it->value.u64Raw = 0;
            prvClickFirst(bFirst);
            break;
        }
        const U32 c = it->value.u32Value;
        MENU_ACTION_FUNCTION* fn = (s.pt2Function && c < s.numberChoices) ? s.pt2Function[c] : nullptr;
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
                const LAYER_ID view = S.s_hotMenus[S.s_activeHotMenu].view;
                T_MENU_vDoRemoveMenus(false);
                MSG_ACTIVATE_HOT_MENU again{};
                again.u32view = (U32)view;
                prvActivateHotMenu(&again);
            }
        }
        break;
    }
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

bool prvKindWithList(void)
{
    const ACTIVE_MENU k = S.s_activeMenu;
    return k == QUICK_SETUP_MENU || k == EXPRESS_MENU || prvIsSubMenuKind(k) || k == INFO_MENU ||
           k == FLOATING_MENU;
}

void prvToTabRow(void)
{
    S.s_bMenuItemActive = FALSE;
    S.s_pActiveItemTitle = nullptr;
    S.s_activeMenuItemIndex = 0;
    S.s_TopMenuItem = 0;
    S.s_BottomMenuItem = S.s_numActiveMenuItems == 0
                             ? 0
                             : (S.s_numActiveMenuItems < MENU_ROWS ? S.s_numActiveMenuItems : MENU_ROWS) - 1;
}

void prvVertical(bool bNorth)
{
    S.s_timer = L_CLOCK_qwGetTimeInMillis();
    if (S.s_bConfirmActive)
    {
        prvClick(false);
        return;
    }
    S.s_bShowMenuList = TRUE;
    menu_item* it = prvHighlighted();
    const S32 n = S.s_numActiveMenuItems;
    if (prvChoiceListOpen(it) && (S.s_activeMenu == MAIN_MENU || prvKindWithList()))
    {
        U32& v = it->value.u32Value;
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
            if (!T_MENU_bMoveDownMenuList(MENU_ROWS)) prvToTabRow();
            prvClick(true);
        }
        return;
    }
    if (!prvKindWithList()) return;
    const S32 rows = prvRows();
    S32* top = prvTopOfKind();
    if (bNorth)
    {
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
    prvRecordTitle();
    prvApplyCursorRule();
    prvClick(true);
}

void prvNextTab(bool bRight)
{
    const int last = S.s_lastTabIndex;
    int t = S.s_activeTab;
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
    T_MENU_vUpdateActiveMenuList();
    for (menu_item* p = S.s_mainMenuTabs[S.s_activeTab].list.pFirstItem; p; p = p->pNextMenu)
        T_MENU_vUpdateDisplayStrings(p, TRUE);
}

void prvCursor(const MSG_KEY_CHANGE* k)
{
    menu_item* it = prvHighlighted();
    const U32 dir = k->cursor;
    const bool bHorizontal = dir == CURSOR_EAST || dir == CURSOR_WEST;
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
    const bool bChanged = S.s_repeatActive && k->state == KEY_DOWN && dir != S.s_u32LastCursorDown;
    if (k->state == KEY_UP || bChanged || (it && it->control == M_SLIDER_IMMEDIATE))
    {
        const U32 last = S.s_u32LastCursorDown;
        if (it && (last == CURSOR_EAST || last == CURSOR_WEST))
        {
            if (prvIsSlider(it) && (S.s_repeatActive || it->control == M_SLIDER_IMMEDIATE))
                (void)H_DATABASE_bUpdateValue(it->parameters.slider.FourCharId, it->value, P_MENU);
            else if (it->control == M_LEFT_RIGHT_ACTION && S.s_bLeftRightActionStarted)
            {
                S.s_bLeftRightActionStarted = FALSE;
                MENU_ACTION_FUNCTION* fn = last == CURSOR_EAST
                                               ? it->parameters.leftRightAction.right.fnRelease
                                               : it->parameters.leftRightAction.left.fnRelease;
                if (fn) fn();
            }
        }
        if (k->state == KEY_UP)
        {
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
    if (S.s_activeMenu == EXPRESS_MENU) S.s_bShowMenuList = FALSE;
    if (it) prvHorizontal(it, dir == CURSOR_EAST, k->count);
}

void prvExit(void)
{
    S.s_bMenuHidden = FALSE;
    ACTIVE_MENU kind = S.s_activeMenu;
    if (S.s_bQuickConfigMenuDisplayed)
    {
        (void)U_VIEW_bUnRegisterLayer(QUICK_CONFIGURE_LAYER);
        (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_QUICK | KEY_BIT_CURSOR);
        S.s_bQuickConfigMenuDisplayed = FALSE;
        prvSetActive(NO_MENU);
    }
    menu_item* it = prvHighlighted();
    if (prvIsSubMenuKind(kind))
    {
        if (S.s_bConfirmActive)
        {
            (void)U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
            S.s_bConfirmActive = FALSE;
        }
        else if (prvChoiceListOpen(it))
            prvCloseChoiceList(it);
        else if (S.s_menuLevel > 0)
        {
            --S.s_menuLevel;
            S.s_activeMenu = S.s_callingMenu[S.s_menuLevel];
            S.s_callingMenu[S.s_menuLevel] = NO_MENU;
            prvWriteActive();
            if (!prvIsMainSubMenu(S.s_activeMenu))
            {
                (void)U_VIEW_bUnRegisterLayer(SUB_MENU_LAYER);
                S.s_activeMenuItemIndex = S.s_u32LastMainMenuIndex;
            }
            // The item that opened the level keeps the highlight.
            S.s_subMenuCallingItem[S.s_menuLevel] = nullptr;
            const S32 back = S.MenuItemRange[S.s_menuLevel].s32_LastActiveMenuIndex;
            if (S.s_activeMenu == MAIN_MENU) S.s_bMenuItemActive = TRUE;
            S.s_activeMenuItemIndex = back;
            T_MENU_vUpdateActiveMenuList();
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
    if (S.s_bMenuHidden)
    {
        if (k->key == KEY_BIT_EXIT && S.s_activeMenu != NO_MENU && k->state == KEY_DOWN) prvExit();
        return;
    }
    const bool bDown = k->state == KEY_DOWN;
    switch (k->key)
    {
    case KEY_BIT_MENU:
        if (!bDown) return;
        if (S.s_activeMenu == NO_MENU)
        {
            prvOpenWithMenuKey();
            prvClick(true);
        }
        else if (S.s_activeMenu == EXPRESS_MENU)
        {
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

namespace
{
void prvKeyChange(const MSG_KEY_CHANGE* k)
{
    if (S.s_pExitTimer)
    {
        if (k->key == KEY_BIT_EXIT) return;
        prvReleaseExitKey();
        prvStopExitTimer();
        (void)L_SEMA_SetPending(SEMA_TIMER_EXIT_KEY);
    }
    T_MENU_vHandleKeys(k);
    const menu_item* it = prvHighlighted();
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
void prvChooseHotRecord(void)
{
    const int h = prvFindHotMenu(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit(), U_VIEW_eCurrentSplit());
    S.s_activeHotMenu = (U8)(h < 0 ? 0 : h);
    s_u32HotMenuView = (U32)S.s_hotMenus[S.s_activeHotMenu].view;
}

void prvLanguageChanged(U32 lang)
{
    LANGUAGE_vSelectFontSet();
    U_WSTRING_vUpdateCurrentLanguage();
    T_MENU_vUpdateActiveMenuList();
    U32 set = LANGUAGE_SET_INTERNATIONAL;
    (void)H_DATABASE_bFetchU32(SLNS, &set, nullptr, nullptr);
    if (S.bSwitchingLanguage) return;
    if ((lang == LANGUAGE_ENGLISH_UNICODE && set == LANGUAGE_SET_INTERNATIONAL) ||
        (lang == LANGUAGE_ENGLISH && set == LANGUAGE_SET_ASIAN))
    {
        // The change deletes the navigation data and restores the defaults: it waits for the
        // user's yes, which needs the message-box task; until then it is refused.
        log_me("T_MENU: language mode change to set %u needs a confirmation", (unsigned)(1 - set));
        T_MENU_vCancelLanguageModeChange();
    }
}

void prvNewData(const MESSAGE_NEW_DATA* m)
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
        const int t = prvFindTab(Setup);
        if (t < 0) return;
        for (DB_TEXT_TABLE title : {Select_Readouts, Select_CNavigating_Readouts})
            if (menu_item* it = prvFindTitle(&S.s_mainMenuTabs[t].list, title))
            {
                it->activeLevel = m->dbValue.u32Value == DATA_BOXES_ON ? M_ADVANCED : M_SUPER_USER;
                T_MENU_vUpdateActiveMenuList();
            }
    }
    else if (id == SLNG)
        prvLanguageChanged(m->dbValue.u32Value);
    else if (id == CVEW || id == CVAS)
    {
        if (S.s_activeMenu == EXPRESS_MENU)
        {
            prvChooseHotRecord();
            if (id == CVEW)
            {
                S.s_activeMenuItemIndex = S.s_hotMenus[S.s_activeHotMenu].lastUsedMenuItem;
                S.s_bShowMenuList = TRUE;
                S.s_numActiveMenuItems = 0;
                T_MENU_vUpdateActiveMenuList();
            }
        }
        if (id == CVEW)
        {
            const S32 v = m->dbValue.s32Value;
            S.s_s32MainMenuOffset =
                (v == BIRDS_EYE_VIEW_PRIORITY || v == CHART_BIG_DIGITS_VIEW_PRIORITY)              ? 34
                : (v == CHART_INSTRUMENT_VIEW_PRIORITY || v == BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) ? 130
                                                                                                   : 0;
        }
    }
}

void prvSetupTabFirst(void)
{
    S.s_activeTab = 0;
    for (int i = SETUP_TAB_PRIORITY; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            S.s_activeTab = i;
            break;
        }
}

void prvRunSystem(void)
{
    U32 state = 0, saved = M_BASIC;
    const bool bState = H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr);
    const bool bSaved = H_DATABASE_bFetchU32(SUSR, &saved, nullptr, nullptr);
    const U32 level = ((bState && state == STATE_POINT_OF_SALE) || !bSaved) ? (U32)M_BASIC : saved;
    (void)H_DATABASE_bUpdateValueU32(CUSR, level, P_MENU);
    (void)H_DATABASE_bRegisterForDataWithConditions(CUSR, M_MENU, TRUE, FALSE, FALSE);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_EXCLUSIVE);
    static const DB_TEXT_TABLE s_modes[] = {Angler, Custom};
    static const U32 s_modeValues[] = {M_BASIC, M_ADVANCED};
    (void)U_MENU_bRegisterMainSelectorMenu(User_Mode, Setup, MENU_USER_MODE, CUSR, 2, s_modes, s_modeValues,
                                           M_BASIC);
}

void prvShutdown(void)
{
    (void)H_DATABASE_bUpdateValueU32(SUSR, prvUserLevel() == M_ADVANCED ? M_ADVANCED : M_BASIC, P_MENU);
    prvRemoveMenus();
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_MENU);
}

void prvDispatch(GENERIC_MESSAGE* m)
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
    case CMD_ID_HIDE_MENU:
        S.s_bMenuHidden = TRUE;
        break;
    case CMD_ID_RESTORE_MENU:
        S.s_bMenuHidden = FALSE;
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

DRAW_FUNCTION* prvDrawFunction(LAYER_ID layer)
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
    default:
        return T_MENU_vDrawSubMenuLayer;
    }
}

void prvStart(void)
{
    U_TASKMBOX_vPublish(TMNU, M_MENU, "Somebody else registered the Menu Task Maibox");
    L_MUTEX_Guard g(RES_MENU);
    for (int i = 0; i < MENU_NUM_FLOATING_MENUS; ++i)
        prvFreeList(&S.s_floatingMenus[i].list);
    prvFreeList(&S.s_singleCenteredMenus.list);
    prvFreeList(&S.s_quickMenu);
    prvFreeList(&S.s_savedHotMenuItems);
    S = MENU_TASK_STATE{};
    S.s_bIceModel = MODEL_bIceModel();
    S.s_activeInfoMenu = -1;
    S.s_bShowMenuList = TRUE;
    U_WSTRING_vUpdateCurrentLanguage();
    for (FOURCHARID id : {SLNG, CVEW, CVAS, IPCS, SDBO})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_MENU, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bUpdateEverythingU32(CMNU, NO_MENU, 15, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
} // namespace

MENU_TASK_STATE& T_MENU_rState(void)
{
    return s_state;
}

U32 T_MENU_u32GetHotMenuView(void)
{
    return s_u32HotMenuView.load();
}

void T_MENU_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    prvStart();
    static const SEMA s_aWaitList[] = {SEMA_TIMER_EXIT_KEY, SEMA_MBOX_MENU, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_TIMER_EXIT_KEY)
        {
            L_MUTEX_Guard g(RES_MENU);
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
    for (int i = 0; i <= S.s_SubMenuIndex && i < MENU_NUM_SUB_MENUS; ++i)
        if (S.s_subMenus[i].menuRegistered && S.s_subMenus[i].pSubMenuName == pMenuName) id = i;
    if (id < 0) return; // stays armed for a sub-menu registered later
    prvOpenMainMenu();
    S.s_bActivatingMainMenu = FALSE;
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
    if (activeMenu != NO_MENU) T_MENU_vDoRemoveMenus(true);
    prvSetActive(activeMenu);
}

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

U32 T_MENU_u32GetSelection(DB_TEXT_TABLE pMenuTitle, char* pSelection)
{
    L_MUTEX_Guard g(RES_MENU);
    menu_item* it = S.s_singleCenteredMenus.list.pFirstItem;
    if (S.s_activeMenu != SINGLE_CENTERED_MENU || !it || it->pMenuTitle != pMenuTitle) return 0xFFFFFFFFu;
    if (it->control == M_SELECTION_BOX && it->parameters.selector.pSelectionIcons)
        return it->parameters.selector.CurSelection;
    T_MENU_vUpdateDisplayStrings(it, TRUE);
    if (pSelection) memcpy(pSelection, it->value_string, sizeof it->value_string);
    return 0xFFFFFFFFu;
}

S32 T_MENU_s32GetMenuIndex(void)
{
    L_MUTEX_Guard g(RES_MENU);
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
    if (S.s_activeMenu == EXPRESS_MENU && !S.s_bShowMenuList && it && it->pMenuTitle == pMenuTitle)
        prvRemoveMenus();
}

void T_MENU_vSetSubMenuFocus(DB_TEXT_TABLE pMenuName)
{
    L_MUTEX_Guard g(RES_MENU);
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
    const U32 next = set == LANGUAGE_SET_INTERNATIONAL ? LANGUAGE_SET_ASIAN : LANGUAGE_SET_INTERNATIONAL;
    if (next == LANGUAGE_SET_ASIAN) log_me("T_MENU: language set from Western to Asian");
    (void)H_DATABASE_bUpdateValueU32(SLNS, next, P_MENU);
    (void)H_DATABASE_bUpdateEverythingBoolean(SDBV, TRUE, P_MENU, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueBoolean(SRDF, TRUE, P_MENU);
    (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_MENU);
    MBOX box = 0;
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
    L_MUTEX_Guard g(RES_MENU);
    S.bSwitchingLanguage = FALSE;
}

// ---- menu layout -----------------------------------------------------------------------

namespace
{
constexpr S32 ROW_H = 54, STRIP_Y = 440, TAB_W = 54, MORE_H = 24, SCREEN_W = 800;
constexpr FOURCHARID IRT0 = FCID("IRT0"), IRT4 = FCID("IRT4"), CLRT = FCID("CLRT"), CLWC = FCID("CLWC"),
                     ICWP = FCID("ICWP"), CCRT = FCID("CCRT"), ICIT = FCID("ICIT"), CPSM = FCID("CPSM"),
                     SBT1 = FCID("SBT1"), SBT2 = FCID("SBT2"), IBTV = FCID("IBTV");

// Route and waypoint names shown in rows, copied at each width computation so that drawing
// never holds the navigation store's lock (guarded by RES_MENU like the state record).
ROUTE s_CursoredRouteList[5];
ROUTE s_LastSavedRoute, s_CurrentTravelingRoute;
WAYPOINT s_LastCreatedWaypoint, s_CursorWaypoint;

using namespace u_menu_draw;

void prvLine(BITMAP* b, U32 colorIndex, S32 x0, S32 y0, S32 x1, S32 y1)
{
    POINT a = {x0, y0}, e = {x1, y1};
    G_LINE_vDraw(b, prvCol(colorIndex), &a, &e);
}

// A row title: the current language's text, else the English one in the current text form.
const char* prvTitle(DB_TEXT_TABLE t, char* buf, size_t size)
{
    if (!t) return "";
    if (const char* s = t[nCurrentLanguage()]) return s;
    if (!t[0]) return "";
    U_WSTRING_vNarrow2Unicode(buf, t[0], (U32)size);
    return buf;
}

struct ROW_TEXT
{
    char buf[80];
    const char* s;
};

ROW_TEXT prvItemTitle(const menu_item* it)
{
    ROW_TEXT t;
    t.s = prvTitle(it->pMenuTitle, t.buf, sizeof t.buf);
    return t;
}

bool prvIsRouteId(FOURCHARID id)
{
    return id == CLRT || (id >= IRT0 && id <= IRT4 && (id & 0x00FFFFFF) == (IRT0 & 0x00FFFFFF));
}

// The route or waypoint an action list bound to a store id shows; its name and icon.
const char* prvBoundName(const menu_item* it, const ICON** ppIcon)
{
    const FOURCHARID id = it->parameters.actionList.FourCharId;
    if (ppIcon) *ppIcon = nullptr;
    if (id == CLRT || prvIsRouteId(id))
    {
        if (ppIcon) *ppIcon = &route_icon_menu;
        return id == CLRT ? s_LastSavedRoute.sName : s_CursoredRouteList[(id >> 24) - '0'].sName;
    }
    if (id == CLWC || id == ICWP)
    {
        const WAYPOINT& w = id == CLWC ? s_LastCreatedWaypoint : s_CursorWaypoint;
        if (ppIcon && w.u8Icon < NAV_ICON_COUNT) *ppIcon = g_NAV_Icons_Large[w.u8Icon];
        return w.sName;
    }
    return nullptr;
}

// Copies the record an action list's store id names (a fault for any other id).
void prvCopyBound(menu_item* it)
{
    const FOURCHARID id = it->parameters.actionList.FourCharId;
    U32 v = 0xFFFF;
    (void)H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    if (prvIsRouteId(id) && id != CLRT)
        T_NAV_vCopyRoute(v, &s_CursoredRouteList[(id >> 24) - '0']);
    else if (id == CLRT)
        T_NAV_vCopyRoute(v, &s_LastSavedRoute);
    else if (id == CLWC || id == ICWP)
    {
        WAYPOINT& w = id == CLWC ? s_LastCreatedWaypoint : s_CursorWaypoint;
        T_NAV_vCopyWaypoint(v, &w);
        if (w.u8Icon < NAV_ICON_COUNT) it->pMenuIcon = g_NAV_Icons_Large[w.u8Icon];
    }
    else if (id == ICIT)
    {
        // Express rows bound to the cursor item carry its mark; there is no record to copy.
    }
    else
    {
        ERROR_error("t_menu", __LINE__, "FCID Not in menu list");
        U_RESET_vReset(0, 0);
    }
}

S32 prvOdd(S32 v)
{
    return v % 2 == 0 ? v - 1 : v;
}

// Width of the arrows either side of a focused selector.
S32 prvSelectorArrow(const M_SELECTION_BOX_PARAMETERS& s)
{
    S32 h = (S32)G_STRING_u32GetHeight(U_MENU_pBold14());
    if (!s.pSelectionList && s.pSelectionIcons && s.numberSelections > 0)
        h = (S32)G_ICON_u32GetHeight(s.pSelectionIcons[s.numberSelections - 1]);
    return prvOdd(h / 2) + 1;
}

S32 prvSelectorChoices(const M_SELECTION_BOX_PARAMETERS& s)
{
    S32 c = 0;
    for (U32 i = 0; i < s.numberSelections; ++i)
    {
        if (s.pSelectionList)
        {
            S32 w = prvW(U_MENU_pBold14(), prvLangText(s.pSelectionList[i]));
            c = std::max(c, (w + 1) / 2 * 2 + 4);
        }
        else if (s.pSelectionIcons)
            c = std::max(c, (S32)G_ICON_u32GetWidth(s.pSelectionIcons[i]) + 2);
    }
    return c;
}

struct LABELS
{
    const char *left, *right;
    bool leftIsText;
};

LABELS prvLabels(DB_TEXT_TABLE l, DB_TEXT_TABLE r, const char* minString, const char* maxString)
{
    return {l ? prvLangText(l) : minString, r ? prvLangText(r) : maxString, l != nullptr};
}

const char* prvSuffix(DB_TEXT_TABLE t)
{
    const char* s = prvLangText(t);
    return s && !U_WSTRING_bIsStringNull(s) ? s : nullptr;
}

// Top-row and bottom-row widths of one item.
void prvItemWidths(menu_item* it, bool focused, S32* T, S32* B)
{
    const FONT_DEF *r17 = U_MENU_pRegular17(), *b17 = U_MENU_pBold17();
    const S32 t = prvW(r17, prvItemTitle(it).s);
    const int lang = nCurrentLanguage();
    CONTROL_PARAMETERS& p = it->parameters;
    *T = t + 20;
    *B = 0;
    switch (it->control)
    {
    case M_ACTION_EXT:
        *T = p.actionExt.bDispIconOnly ? prvW(b17, it->value_string) : *T + prvW(b17, it->value_string);
        break;
    case M_SELECTION_BOX:
        if (!focused)
            *B = prvW(r17, it->value_string) + 20;
        else
        {
            const S32 L = std::max<S32>(0, T_MENU_s32MenuLeft(S.s_minMenuWidth));
            S.s_minSelectorWidth =
                (U32)std::min<S32>(std::max<S32>(148, prvSelectorChoices(p.selector)), 750 - L);
            *B = (S32)S.s_minSelectorWidth + 2 * prvSelectorArrow(p.selector) + 28;
        }
        *T += prvW(b17, it->value_string);
        break;
    case M_PROGRESS_BAR:
    {
        const M_PROGRESS_BAR_PARAMETERS& s = p.progress;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *T = t + prvW(r17, H_DATABASE_pcUnitsString(it->units, (U32)lang)) +
             std::max(prvW(r17, l.left), prvW(r17, l.right)) + 30 + prvW(r17, prvSuffix(s.valueStrSuffix));
        *B = prvW(b17, l.left) + prvW(b17, l.right) + 164;
        break;
    }
    case M_NUMERIC_ENTRY:
    {
        const M_NUMERIC_ENTRY_PARAMETERS& s = p.numEntry;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *T = t + prvW(b17, H_DATABASE_pcUnitsString(it->units, (U32)lang)) +
             std::max(prvW(b17, l.left), prvW(b17, l.right)) + 36 + prvW(b17, prvSuffix(s.valueStrSuffix));
        *B = prvW(b17, l.left) + prvW(b17, l.right) +
             (S32)T_MENU_u32FindNumericEntryBoxWidth(&s, it->dataFormat) + 64;
        break;
    }
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
    {
        const M_SLIDER_PARAMETERS& s = p.slider;
        const LABELS l = prvLabels(s.pCtrlTextLeft, s.pCtrlTextRight, s.minString, s.maxString);
        *B = prvW(b17, l.left) + (l.leftIsText ? 4 : 0) + prvW(b17, l.right) + 162;
        char fours[80];
        memcpy(fours, it->value_string, sizeof fours);
        // Every digit position as wide as the widest digit, so the menu does not jitter.
        if (!U_WSTRING_bIsUnicodeLanguage())
            for (char* c = fours; *c; ++c)
                *c = '4';
        *T = t + 20 + prvW(b17, fours) + prvW(b17, prvSuffix(s.valueStrSuffix));
        break;
    }
    case M_LEFT_RIGHT_ACTION:
    {
        const M_LEFT_RIGHT_ACTION_PARAMETERS& s = p.leftRightAction;
        *B = prvW(r17, prvLangText(s.right.pText)) + 30 +
             (s.left.pText ? prvW(r17, prvLangText(s.left.pText)) + 20 : 20) + 30;
        break;
    }
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        *T = t + 54 + 22;
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        if (p.actionList.FourCharId)
        {
            prvCopyBound(it);
            *T += prvW(r17, "-") + prvW(r17, prvBoundName(it, nullptr));
        }
        else
            *T += prvW(b17, it->value_string);
        break;
    case M_ACTION:
        *T += prvW(b17, it->value_string);
        if (it->priority == MENU_CURRENT_ACTIVE_ROUTE)
        {
            S32 r = -1;
            if (H_DATABASE_bFetchS32(CCRT, &r, nullptr, nullptr) && r >= 0)
                T_NAV_vCopyRoute((U32)r, &s_CurrentTravelingRoute);
        }
        break;
    default:
        *T += prvW(b17, it->value_string);
        break;
    }
}

// Unsigned digit places of a range end; an end of 0 or below has one.
S32 prvDigits(double m, S32 extra)
{
    const double l = std::log10(m);
    return (std::isfinite(l) ? (S32)std::floor(l) : 0) + extra;
}
} // namespace

S32 T_MENU_s32MenuLeft(U32 u32Width)
{
    const S32 X = (S32)T_INFO_u32XOrigin(), W = (S32)u32Width;
    const S32 L = X < SCREEN_W - W ? X - 1 + (SCREEN_W - X - W) / 2 : (SCREEN_W - W) / 2 - 1;
    return L < 0 ? 0 : L;
}

U32 T_MENU_u32FindNumericEntryBoxWidth(const M_NUMERIC_ENTRY_PARAMETERS* p, DATA_FORMAT f)
{
    S32 d;
    if (f == DF_FLOAT)
        d = p->u8precision + std::max(prvDigits(std::max(0.0, std::trunc((double)p->maxValue.fValue)), 1),
                                      prvDigits(std::max(0.0, std::trunc((double)p->minValue.fValue)), 1));
    else if (f == DF_UNSIGNED32)
        d = std::max(prvDigits(p->maxValue.u32Value, 1), prvDigits(p->minValue.u32Value, 1));
    else
        d = std::max(prvDigits(p->maxValue.s32Value, 2), prvDigits(p->minValue.s32Value, 2));
    char sample[12] = {};
    const S32 narrowMax = 11, wideMax = 5;
    d = std::max<S32>(1, std::min(d, U_WSTRING_bIsUnicodeLanguage() ? wideMax : narrowMax));
    for (S32 i = 0; i < d; ++i)
        sample[i] = '0';
    U_WSTRING_vReplaceNarrowWithWide(sample, sizeof sample);
    return (U32)prvW(U_MENU_pBold14(), sample) + 6;
}

U32 T_MENU_u32FindMinMenuWidths(S16 numMenuItems)
{
    L_MUTEX_Guard g(RES_MENU);
    S.s_minSelectorWidth = 0;
    S32 W = 0;
    for (S16 i = 0; i < numMenuItems && i < S.s_numActiveMenuItems; ++i)
    {
        menu_item* it = S.s_activeMenuList[i];
        T_MENU_vUpdateDisplayStrings(it, FALSE);
        S32 T, B;
        prvItemWidths(it, i == S.s_activeMenuItemIndex, &T, &B);
        W = std::max(W, std::max(T, B));
    }
    if (numMenuItems <= 0 || S.s_numActiveMenuItems == 0)
        W = prvW(U_MENU_pRegular17(), prvLangText(No_Menus_Available)) + 12;
    const S32 L = T_MENU_s32MenuLeft((U32)W);
    if (SCREEN_W - L < W + 2) W = 797 - L;
    S.s_minMenuWidth = (U32)W;
    return (U32)W;
}

U32 T_MENU_u32GetMinMenuWidth(void)
{
    L_MUTEX_Guard g(RES_MENU);
    return S.s_minMenuWidth + 1;
}

// ---- menu drawing ----------------------------------------------------------------------
namespace
{
bool prvMaskView(void)
{
    const LAYER_ID v = U_VIEW_eCurrentView();
    return v == DIAGNOSTIC_SELF_TEST || v == DIAGNOSTIC_GPS_CARTOGRAPHY ||
           v == DIAGNOSTIC_ACCESSORY_CATALOG || v == CAPTURE_REVIEW_VIEW_PRIORITY;
}

const ICON* prvFooter(bool up, bool down)
{
    return up && down ? &JQ_Tavix_Footer_Both
           : up       ? &JQ_Tavix_Footer_Up
           : down     ? &JQ_Tavix_Footer_Down
                      : nullptr;
}

void prvSaveRange(void)
{
    if (S.s_menuLevel < 0 || S.s_menuLevel >= MENU_MAX_LEVELS) return;
    S.MenuItemRange[S.s_menuLevel] = {S.s_BottomMenuItem, S.s_TopMenuItem, S.s_activeMenuItemIndex};
}

// The current choice's icon of an icon selector, or null.
const ICON* prvSelectorIcon(const menu_item* it)
{
    if (it->control != M_SELECTION_BOX || it->value_string[0] || it->value_string[1]) return nullptr;
    const M_SELECTION_BOX_PARAMETERS& s = it->parameters.selector;
    return s.pSelectionIcons && s.CurSelection < s.numberSelections ? s.pSelectionIcons[s.CurSelection]
                                                                    : nullptr;
}

// A plain row of a list W wide at (x, y): title, value ending `gap` before the right end.
void prvPlainRow(BITMAP* b, menu_item* it, S32 x, S32 y, S32 W, S32 gap, S32 iconGap)
{
    prvPut(b, 35, x + 11, y + 32, U_MENU_pRegular17(), prvItemTitle(it).s);
    if (const ICON* icon = prvSelectorIcon(it))
        prvIcon(b, icon, x + W - iconGap - (S32)G_ICON_u32GetWidth(icon), y);
    else
        prvPut(b, 241, x + W - gap - prvW(U_MENU_pBold17(), it->value_string), y + 8, U_MENU_pBold17(),
               it->value_string);
}

const ICON* prvOverIcon(const ICON* icon)
{
    static const struct
    {
        const ICON* plain;
        const ICON* over;
    } pairs[] = {{&acc_icon, &acc_icon_over},
                 {&Alarm_icon, &Alarm_icon_over},
                 {&ChartTab_icon, &ChartTab_icon_over},
                 {&Veltramore_Cartography_icon, &Veltramore_Cartography_icon_over},
                 {&Navtab_icon, &Navtab_icon_over},
                 {&NetworkTab_icon, &NetworkTab_icon_over},
                 {&PlatTab_icon, &PlatTab_icon_over},
                 {&Setup_icon, &Setup_icon_over},
                 {&SonarTab_icon, &SonarTab_icon_over},
                 {&ViewTab_icon, &ViewTab_icon_over}};
    for (const auto& p : pairs)
        if (p.plain == icon) return p.over;
    return icon;
}

// One tab cell of the strip; icons sit dx right of the cell's left and dy above 440.
void prvTabCell(BITMAP* b, const MENU_TAB& t, S32 x, S32 dx, S32 dy)
{
    prvBox(b, 236, x, 441, 53, 38);
    prvLine(b, 32, x + 53, 441, x + 53, 479);
    prvLine(b, 239, x + 52, 441, x + 52, 478);
    prvBox(b, 238, x + 1, 441, 51, 37, true);
    const S32 iw = (S32)G_ICON_u32GetWidth(t.pTabIcon), ih = (S32)G_ICON_u32GetHeight(t.pTabIcon);
    prvIcon(b, t.pTabIcon, x + dx + (TAB_W - iw) / 2, STRIP_Y + dy + (40 - ih) / 2);
}

// Baseline of a 40-high bar's text in regular 17.
S32 prvBarBaseline(void)
{
    const FONT_DEF* r17 = U_MENU_pRegular17();
    return 438 + (40 - (S32)G_STRING_u32GetHeight(r17)) / 2 + (S32)G_FONTS_u32GetDescenderHeight(r17);
}

void prvDrawTabs(BITMAP* b, S32 L, S32 W, S32 Wh, S32 hw)
{
    prvBox(b, 32, L, STRIP_Y, W + 2, 40);
    prvLine(b, 236, L + 1, 439, L + 1 + W, 439);
    S32 x = L + 1;
    for (S32 i = 0; i < S.s_activeTab; ++i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            prvTabCell(b, S.s_mainMenuTabs[i], x, -1, 0);
            x += TAB_W;
        }
    S32 xr = L + W - 52;
    for (S32 i = S.s_lastTabIndex; i > S.s_activeTab; --i)
        if (S.s_mainMenuTabs[i].bTabActive)
        {
            prvTabCell(b, S.s_mainMenuTabs[i], xr, 0, -1);
            xr -= TAB_W;
        }
    const S32 hx = x;
    if (!S.s_bMenuItemActive)
    {
        prvBox(b, 237, hx, 439, Wh - 1, 39, true);
        prvBox(b, 241, hx, 439, Wh, 40);
        prvBox(b, 241, hx + 1, 440, hw, 38);
        prvBox(b, 241, hx + 2, 441, Wh - 4, 36);
        prvLine(b, 32, hx + Wh, 440, hx + Wh, 478);
    }
    else
    {
        prvBox(b, 236, hx, 440, Wh, 39);
        prvLine(b, 32, hx + Wh, 440, hx + Wh, 478);
        prvLine(b, 239, hx + Wh - 1, 440, hx + Wh - 1, 478);
        prvBox(b, 237, hx + 1, 439, hw, 39, true);
    }
    const MENU_TAB& t = S.s_mainMenuTabs[S.s_activeTab];
    const ICON* icon = prvOverIcon(t.pTabIcon);
    const FONT_DEF* r17 = U_MENU_pRegular17();
    const S32 h = (S32)G_STRING_u32GetHeight(r17), d = (S32)G_FONTS_u32GetDescenderHeight(r17),
              a = (S32)G_FONTS_u32GetAscenderHeight(r17);
    const S32 yt = prvBarBaseline(), iw = (S32)G_ICON_u32GetWidth(icon), ih = (S32)G_ICON_u32GetHeight(icon);
    prvIcon(b, icon, hx + 9, yt + 2 + (h - d - a) / 2 - ih / 2);
    char buf[80];
    prvPut(b, 35, hx + 16 + iw, yt, U_MENU_pBold17(), prvTitle(t.pTabTitle, buf, sizeof buf));
}

void prvMoreBand(BITMAP* b, S32 x, S32 W, S32 yb, bool up, bool down)
{
    if (const ICON* f = prvFooter(up, down)) prvIcon(b, f, x + (W - 56) / 2, yb + 2 + (MORE_H - 21) / 2);
}
} // namespace

void T_MENU_vDrawMaskBackground(BITMAP* b)
{
    if (prvMaskView()) prvIcon(b, &JQ_Tavix_9_Mask, 0, 0);
}

void T_MENU_vDrawMoreDownTab(BITMAP* b, POINT* pAnchor, U32 width, BOOLEAN bUp, BOOLEAN bDown, BOOLEAN,
                             BOOLEAN)
{
    if (const ICON* f = prvFooter(bUp, bDown))
        prvIcon(b, f, pAnchor->x + ((S32)width - 56) / 2, pAnchor->y + (MORE_H - 21) / 2);
}

void T_MENU_vDrawMainMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_bMenuHidden) return;
    if (S.s_bActivatingMainMenu)
    {
        T_MENU_vUpdateActiveMenuList();
        S.s_bActivatingMainMenu = FALSE;
    }
    if (prvIsMainSubMenu(S.s_activeMenu) || S.s_activeMenu != MAIN_MENU) return;
    T_MENU_vDrawMaskBackground(b);
    S32 k = 0;
    for (S32 i = 0; i <= S.s_lastTabIndex && i < NUM_TAB_PRIORITIES; ++i)
        if (S.s_mainMenuTabs[i].bTabActive) ++k;
    if (S.s_activeTab < 0 || S.s_activeTab >= NUM_TAB_PRIORITIES ||
        !S.s_mainMenuTabs[S.s_activeTab].bTabActive)
        S.s_activeTab = SETUP_TAB_PRIORITY;
    const S32 e = TAB_W * (k - 1);
    const MENU_TAB& tab = S.s_mainMenuTabs[S.s_activeTab];
    char buf[80];
    S32 Wh = prvW(U_MENU_pRegular17(), prvTitle(tab.pTabTitle, buf, sizeof buf)) +
             (S32)G_ICON_u32GetWidth(tab.pTabIcon) + 36;
    S32 hw = Wh - 2;
    if (Wh < 185) Wh = 185, hw = 183;
    const S32 W = std::max<S32>((S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems), Wh + e);
    S.s_minMenuWidth = (U32)W;
    const S32 L = T_MENU_s32MenuLeft((U32)W);
    prvDrawTabs(b, L, W, Wh, hw);

    const S32 n = S.s_numActiveMenuItems;
    const S32 r = n > 0 ? S.s_BottomMenuItem - S.s_TopMenuItem + 1 : 1;
    const bool up = S.s_TopMenuItem > 0, down = S.s_BottomMenuItem < n - 1;
    const S32 m = n > 0 && (up || down) ? MORE_H : 0;
    const S32 yb = 438 - ROW_H * r - m;
    prvLine(b, 32, L, 441, L, yb);
    prvLine(b, 32, L + W + 1, 441, L + W + 1, yb);
    prvLine(b, 32, L, yb, L + W + 1, yb);
    prvBox(b, 237, L + 1, yb + 1, W, ROW_H * r + m, true);
    if (n == 0)
    {
        prvPut(b, 35, L + 11, 417, U_MENU_pRegular17(), prvLangText(No_Menus_Available));
        return;
    }
    prvSaveRange();
    for (S32 i = S.s_TopMenuItem; i <= S.s_BottomMenuItem && i < n; ++i)
    {
        const S32 y = 385 - ROW_H * (i - S.s_TopMenuItem);
        if (i == S.s_activeMenuItemIndex) S.s_activeItemAnchor = {L, y};
        if (i < S.s_BottomMenuItem || m) prvLine(b, 236, L + 11, y, L + W - 10, y);
        prvPlainRow(b, S.s_activeMenuList[i], L, y, W, 10, 11);
    }
    if (m)
    {
        prvMoreBand(b, L, W, yb, up, down);
        prvLine(b, 239, L + 1, yb + 1, L + W, yb + 1);
    }
    if (S.s_bMenuItemActive) T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawMenuActiveItem(BITMAP* b)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return;
    menu_item* it = S.s_activeMenuList[S.s_activeMenuItemIndex];
    const S32 x = S.s_activeItemAnchor.x, y = S.s_activeItemAnchor.y, W = (S32)S.s_minMenuWidth;
    CONTROL_PARAMETERS& p = it->parameters;
    const FONT_DEF *r17 = U_MENU_pRegular17(), *b17 = U_MENU_pBold17(), *b14 = U_MENU_pBold14();
    prvBox(b, 237, x + 2, y + 2, W - 4, 49, true);

    // Title, with the icon of a bound route or waypoint before it.
    ROW_TEXT title = prvItemTitle(it);
    const char* text = title.s;
    const ICON* lead = nullptr;
    S32 shift = 0;
    if (it->control == M_ACTION_EXT && p.actionExt.bDispIconOnly)
        text = "";
    else if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) &&
             p.actionList.FourCharId)
    {
        if (const char* name = prvBoundName(it, &lead)) text = name;
    }
    else if (it->control == M_ACTION && it->priority == MENU_CURRENT_ACTIVE_ROUTE)
    {
        text = s_CurrentTravelingRoute.sName;
        lead = &route_icon_menu;
    }
    if (lead)
    {
        prvIcon(b, lead, x + 3, y + 55 - (S32)G_ICON_u32GetHeight(lead));
        shift += (S32)G_ICON_u32GetWidth(lead);
    }
    if (it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways && p.actionExt.pMenuActiveIcon)
        shift += (S32)G_ICON_u32GetWidth(p.actionExt.pMenuActiveIcon) + 10;
    prvPut(b, 35, x + 11 + shift, y + 32, r17, text);
    if (it->control != M_SELECTION_BOX && it->control != M_LEFT_RIGHT_ACTION)
        prvPut(b, 241, x + W - 10 - prvW(r17, it->value_string), y + 32, b17, it->value_string);

    // The control's area.
    S32 cx = x, cy = y, cw = W, ch = 27;
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
        cx = x + 4 + (W - 132) / 2, cw = 132, ch = 54;
        break;
    case M_SLIDER_VARIABLE_STEP:
    case M_SELECTION_BUTTONS:
    case M_ALPHA_NUMERIC_ENTRY:
    case M_PROGRESS_BAR:
        cx = x + (W - 132) / 2, cw = 132, ch = 54;
        break;
    case M_NUMERIC_ENTRY:
        cw = (S32)T_MENU_u32FindNumericEntryBoxWidth(&p.numEntry, it->dataFormat);
        cx = x + (W - cw) / 2, ch = 54;
        break;
    case M_SELECTION_BOX:
    {
        cw = (S32)S.s_minSelectorWidth, cx = x + (W - cw) / 2, cy = y + 4;
        ch = (S32)G_STRING_u32GetHeight(b14);
        if (!p.selector.pSelectionList && p.selector.pSelectionIcons)
        {
            ch = 0;
            for (U32 i = 0; i < p.selector.numberSelections; ++i)
                ch = std::max(ch, (S32)G_ICON_u32GetHeight(p.selector.pSelectionIcons[i]));
            ch += 2;
        }
        break;
    }
    case M_LEFT_RIGHT_ACTION:
        cx = x + 11, cy = y + 4, ch = (S32)G_STRING_u32GetHeight(b14);
        break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        cy = y + 1;
        break;
    case M_CHECK_BOX:
        ch = 30;
        break;
    default:
        break;
    }
    if (it->control == M_SUB_MENU || it->control == M_SUB_MENU_HOT || it->control == M_ACTION_LIST ||
        it->control == M_ACTION_LIST_SHRUNKEN)
        it->unitsValue = it->value;

    // Icons before the control.
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        prvIcon(b, p.slider.pSelectorIcon, x + 10, cy);
        break;
    case M_ACTION:
        if (p.action.pSelectorIcon)
            prvIcon(b, p.action.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.action.pSelectorIcon) / 2, cy);
        break;
    case M_ACTION_LIST:
        if (p.actionList.pSelectorIcon)
            prvIcon(b, p.actionList.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.actionList.pSelectorIcon) / 2, cy);
        break;
    case M_ACTION_EXT:
        if (p.actionExt.bDispIconAlways && p.actionExt.pMenuActiveIcon)
        {
            if (p.actionExt.bDispIconOnly)
                prvIcon(b, p.actionExt.pMenuActiveIcon, cx + 18, cy + 12);
            else
                prvIcon(b, p.actionExt.pMenuActiveIcon, cx + 10, cy + 23);
        }
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        prvIcon(b, it->unitsValue.u32Value ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, x + W - 54 - 5, y);
        break;
    default:
        break;
    }

    auto frame = [&]
    {
        prvBox(b, 241, x + 1, y, W, 54);
        prvBox(b, 241, x + 2, y + 1, W - 2, 52);
        prvBox(b, 241, x + 3, y + 2, W - 4, 50);
    };
    const POINT c = {cx, cy};
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        U_MENU_vDrawControlSlider(b, c, it->unitsValue, &p.slider, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_PROGRESS_BAR:
        U_MENU_vDrawControlProgressBar(b, c, it->unitsValue, &p.progress, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_NUMERIC_ENTRY:
        U_MENU_vDrawControlNumericEntry(b, c, it->unitsValue, &p.numEntry, it->dataFormat, (U32)cw, (U32)ch);
        break;
    case M_SELECTION_BOX:
        U_MENU_vDrawControlSelectionBox(b, c, p.selector.CurSelection, &p.selector, (U32)cw, (U32)ch,
                                        prvCol(65));
        break;
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
        U_MENU_vDrawControlAction(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_SUB_MENU:
        U_MENU_vDrawControlSubMenu(b, c, it->unitsValue.u32Value, &p.submenu, (U32)W, (U32)ch);
        break;
    case M_SUB_MENU_HOT:
        U_MENU_vDrawControlSubMenuWithNoArrow(b, c, it->unitsValue.u32Value, &p.submenu, (U32)W, (U32)ch);
        break;
    case M_CHECK_LIST:
        U_MENU_vDrawControlCheckList(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_CHECK_BOX:
        U_MENU_vDrawControlCheckBox(b, c, it->unitsValue.u32Value, (U32)W, (U32)ch);
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        // The frame goes first so that an open popup covers it.
        frame();
        U_MENU_vDrawControlActionList(b, c, it->unitsValue.u32Value, &p.actionList, (U32)W, (U32)ch);
        return;
    case M_LEFT_RIGHT_ACTION:
        U_MENU_vDrawLeftRightAction(b, c, &p.leftRightAction, (U32)cw, (U32)ch, S.s_bLeftRightActionStarted,
                                    S.s_u32LastCursorDown);
        break;
    default: // selection buttons and text entry have no control drawing
        break;
    }
    frame();
}

namespace
{
// The express and quick set-up title bar over the top 40 pixels of a window W wide.
void prvTitleBar(BITMAP* b, S32 x, S32 W, const ICON* icon, DB_TEXT_TABLE text)
{
    prvBox(b, 238, x + 2, 441, W - 2, 37, true);
    prvLine(b, 236, x + 1, 440, x + 1, 477);
    prvLine(b, 236, x + 2, 478, x + W, 478);
    prvLine(b, 32, x + 1, 440, x + 1 + W, 440);
    prvLine(b, 239, x + 2, 441, x + W, 441);
    prvLine(b, 239, x + W, 477, x + W, 441);
    S32 tx = x + 11;
    if (icon)
    {
        prvIcon(b, icon, x + 11, 439 + (40 - (S32)G_ICON_u32GetHeight(icon)) / 2);
        tx += (S32)G_ICON_u32GetWidth(icon) + 12;
    }
    prvPut(b, 35, tx, prvBarBaseline(), U_MENU_pBold17(), prvLangText(text));
}

// An express or quick set-up row: names of bound records with their icons and marks.
void prvExpressRow(BITMAP* b, menu_item* it, S32 x, S32 y, S32 W)
{
    CONTROL_PARAMETERS& p = it->parameters;
    ROW_TEXT title = prvItemTitle(it);
    const char* text = title.s;
    const ICON* lead = nullptr;
    S32 shift = 0;
    const bool bound =
        (it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) && p.actionList.FourCharId;
    if (bound)
    {
        if (const char* name = prvBoundName(it, &lead)) text = name;
        const FOURCHARID id = p.actionList.FourCharId;
        const ICON* mark = id == CLWC || id == CLRT                       ? &JQ_Tavix_Last_Saved_Wpt
                           : id == ICWP || id == ICIT || prvIsRouteId(id) ? &JQ_Tavix_Cursor_Wpt
                                                                          : nullptr;
        prvIcon(b, mark, x + W - 32 - 2, y + 1);
    }
    else if (it->control == M_ACTION && it->priority == MENU_CURRENT_ACTIVE_ROUTE)
        text = s_CurrentTravelingRoute.sName;
    if (lead)
    {
        prvIcon(b, lead, x + 3, y + 55 - (S32)G_ICON_u32GetHeight(lead));
        shift = (S32)G_ICON_u32GetWidth(lead);
    }
    prvPut(b, 35, x + 11 + shift, y + 32, U_MENU_pRegular17(), text);
    if (const ICON* icon = prvSelectorIcon(it))
        prvIcon(b, icon, x + W - (S32)G_ICON_u32GetWidth(icon) - 11,
                y + (p.selector.FourCharId == CPSM ? 6 : 0));
    else
        prvPut(b, 241, x + W - 9 - prvW(U_MENU_pBold17(), it->value_string), y + 8, U_MENU_pBold17(),
               it->value_string);
}

// The rows first..last of an express-style list, lower edges from yTop down.
void prvExpressRows(BITMAP* b, S32 first, S32 last, S32 x, S32 yTop, S32 W, bool band)
{
    for (S32 i = first; i <= last && i < S.s_numActiveMenuItems; ++i)
    {
        const S32 y = yTop - ROW_H * (i - first);
        if (i == S.s_activeMenuItemIndex) S.s_activeItemAnchor = {x, y};
        prvExpressRow(b, S.s_activeMenuList[i], x, y, W);
        if (i < last || band) prvLine(b, 236, x + 10, y, x + W - 11, y);
    }
}

// Keeps the focused index inside a window of `rows` rows.
void prvFollowFocus(S32 rows)
{
    const S32 n = S.s_numActiveMenuItems, i = S.s_activeMenuItemIndex;
    if (n <= rows)
        S.s_TopMenuItem = 0, S.s_BottomMenuItem = n - 1;
    else if (i == 0)
        S.s_TopMenuItem = 0, S.s_BottomMenuItem = rows - 1;
    else if (i > S.s_BottomMenuItem)
        S.s_BottomMenuItem = i, S.s_TopMenuItem = i - (rows - 1);
    else if (i < S.s_TopMenuItem)
        S.s_TopMenuItem = i, S.s_BottomMenuItem = i + rows - 1;
}

bool prvSubMenuKindShown(void)
{
    const ACTIVE_MENU m = S.s_activeMenu;
    return m == EXPRESS_SUB_MENU || prvIsMainSubMenu(m) || m == INFO_MENU || m == FLOATING_MENU ||
           m == SINGLE_CENTERED_MENU || m == INFO_SUB_MENU;
}

bool prvNamedIn(DB_TEXT_TABLE name, std::initializer_list<DB_TEXT_TABLE> names)
{
    return name && std::find(names.begin(), names.end(), name) != names.end();
}

// The anchor's paired-device mark: shown once a device is paired (SBT1, SBT2 valid and not
// both 0), lit while it is connected.
const ICON* prvPairedDeviceIcon(void)
{
    U32 a = 0, c = 0;
    BOOLEAN va = FALSE, vc = FALSE, connected = FALSE;
    if (!H_DATABASE_bFetchU32(SBT1, &a, &va, nullptr) || !H_DATABASE_bFetchU32(SBT2, &c, &vc, nullptr) ||
        !va || !vc || (a == 0 && c == 0))
        return nullptr;
    (void)H_DATABASE_bFetchBoolean(IBTV, &connected, nullptr, nullptr);
    return connected ? &paired_device_connected_icon : &paired_device_disconnected_icon;
}

const ICON* prvExpressHeaderIcon(DB_TEXT_TABLE name)
{
    if (name == View_Sonar) return &SonarTab_icon_over;
    if (name == View_Radar) return &Radar_icon_over;
    if (name == View_Chart) return &ChartTab_icon_over;
    if (name == View_System) return &System_icon_over;
    if (name && name[0] && strncmp(name[0], "NMEA 2000", 9) == 0) return &NMEA2K_icon_over;
    return nullptr;
}
} // namespace

void T_MENU_vDrawSubMenuItems(BITMAP* b)
{
    L_MUTEX_Guard g(RES_MENU);
    const ACTIVE_MENU kind = S.s_activeMenu;
    const S32 first = kind == INFO_MENU              ? S.s_TopMenuItem
                      : kind == FLOATING_MENU        ? S.s_TopFloatingMenuItem
                      : kind == SINGLE_CENTERED_MENU ? S.s_TopSingleCenteredMenuItem
                                                     : S.s_TopSubMenuItem;
    prvSaveRange();
    const S32 last = S.s_BottomMenuItem, n = S.s_numActiveMenuItems;
    S32 W = std::max<S32>(410, (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems));
    S32 x = T_MENU_s32MenuLeft((U32)W);

    // Header text.
    const SUB_MENU* sub = S.s_menuLevel > 0 && S.s_activeSubMenu[S.s_menuLevel - 1] >= 0 &&
                                  S.s_activeSubMenu[S.s_menuLevel - 1] < MENU_NUM_SUB_MENUS
                              ? &S.s_subMenus[S.s_activeSubMenu[S.s_menuLevel - 1]]
                              : nullptr;
    char buf[80];
    const char* header = nullptr;
    DB_TEXT_TABLE headerName = nullptr;
    if (kind == INFO_MENU && S.s_activeInfoMenu >= 0)
    {
        const INFO_MENU_TYPE& m = S.s_infoMenus[S.s_activeInfoMenu];
        header = m.bDisplayAltName ? m.aStrAltName : prvTitle(m.pInfoMenuName, buf, sizeof buf);
    }
    else if (kind == FLOATING_MENU)
    {
        const FLOATING_MENU_TYPE& m = S.s_floatingMenus[S.s_activeFloatingMenu];
        header = m.bDisplayAltName ? m.aStrAltName : prvTitle(m.pFloatingMenuName, buf, sizeof buf);
    }
    else if (kind == SINGLE_CENTERED_MENU)
        header = prvTitle(S.s_singleCenteredMenus.pSingleCenteredMenuName, buf, sizeof buf);
    else if (sub)
    {
        headerName = sub->pSubMenuName;
        header = prvTitle(sub->pSubMenuName, buf, sizeof buf);
    }
    const bool regular = kind == INFO_MENU || kind == FLOATING_MENU;
    const FONT_DEF* hf = regular ? U_MENU_pRegular17() : U_MENU_pBold17();
    const S32 hw = header && !U_WSTRING_bIsStringNull(header) ? prvW(U_MENU_pBold17(), header) : 0;
    // Windows that sit at the left edge whatever the data-box column: the chart and trail
    // floating menus at a fixed width, and the overlay and sonar set-up sub-menus.
    if (kind == FLOATING_MENU)
    {
        const DB_TEXT_TABLE name = S.s_floatingMenus[S.s_activeFloatingMenu].pFloatingMenuName;
        if (prvNamedIn(name, {Copy_vTrail, Move_vTrail, Presentation, Harbor, Coastal, Offshore, Weather}))
            W = 378, x = 0;
        else if (prvNamedIn(name, {Plotrafix, Overlay_Options, Plotrafix_Options, Hardness_Options,
                                   Vegetation_Options}))
            W = 410, x = 0;
    }
    if (hw > W - 25)
    {
        W = hw + 25;
        if (kind == MAIN_SUB_MENU_2) x = 775 - hw;
    }
    if ((kind == MAIN_SUB_MENU || kind == MAIN_SUB_MENU_1 || kind == MAIN_SUB_MENU_2) &&
        prvNamedIn(headerName,
                   {Plotrafix, Overlay_Options, Plotrafix_Options, Hardness_Options, Vegetation_Options,
                    CHIRP_Config, Chirp_Frequencies, CHIRP_Imaging_SI_Spectrum, CHIRP_Imaging_DI_Spectrum,
                    CHIRP_Imaging_Spectrum}))
        x = 0;
    // Data-box menus of the NMEA 2000 set-up open at the left.
    if (S.s_activeMenuItemIndex >= 0 && S.s_activeMenuItemIndex < n)
    {
        const MENU_PRIORITY pr = S.s_activeMenuList[S.s_activeMenuItemIndex]->priority;
        if (pr >= MENU_NMEA2K_DATA_BOX1 && pr <= MENU_NMEA2K_DATA_BOX18) x = 10;
    }
    S.s_minMenuWidth = (U32)W;

    if (kind != SINGLE_CENTERED_MENU && hw != 0)
    {
        prvBox(b, 32, x, 440, W + 2, 40);
        prvBox(b, 236, x + 1, 441, W, 38);
        prvBox(b, 239, x + 2, 441, W - 1, 37);
        prvBox(b, 238, x + 2, 442, W - 2, 36, true);
        S32 tx = x + 9;
        if (kind == EXPRESS_SUB_MENU)
            if (const ICON* icon = prvExpressHeaderIcon(headerName))
            {
                prvIcon(b, icon, x + 9, 441 + (40 - (S32)G_ICON_u32GetHeight(icon)) / 2);
                tx += (S32)G_ICON_u32GetWidth(icon) + 12;
            }
        prvPut(b, 35, tx, 452, hf, header);
        if (kind == MAIN_SUB_MENU && headerName == Valto)
            if (const ICON* paired = prvPairedDeviceIcon())
                prvIcon(b, paired, x + W - 13 - 12, 441 + (40 - 27) / 2);
    }
    const ICON* helper = !regular && sub ? sub->pHelperIcon : nullptr;
    if (helper) prvIcon(b, helper, x + W + 8, 440 - (S32)G_ICON_u32GetHeight(helper));

    // Body.
    const S32 d = std::max<S32>(0, last - first);
    const bool up = first > 0, down = last < n - 1, band = up || down;
    const S32 m = band ? MORE_H : 0;
    const S32 yb = (band ? 361 : 385) - ROW_H * d;
    prvBox(b, 32, x, yb, W + 2, ROW_H * d + 56 + m);
    prvBox(b, 237, x + 1, yb + 1, W, ROW_H * d + 54 + m, true);
    if (band)
        if (const ICON* f = prvFooter(up, down))
            prvIcon(b, f, x + (W - 56 + 2) / 2, yb + 2 + (MORE_H - 21) / 2);
    prvLine(b, 238, x + 1, yb + 1, x + W, yb + 1);
    prvLine(b, 236, x + 1, yb + ROW_H * d + 54 + m, x + W, yb + ROW_H * d + 54 + m);

    for (S32 i = first; i <= last && i < n; ++i)
    {
        menu_item* it = S.s_activeMenuList[i];
        const CONTROL_PARAMETERS& p = it->parameters;
        const S32 y = 386 - ROW_H * (i - first);
        if (it->control == M_CHECK_LIST || it->control == M_CHECK_BOX)
            prvIcon(b, it->unitsValue.u32Value ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, x + W - 54 - 5,
                    y);
        S32 shift = 0;
        if (it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways && it->pMenuIcon)
        {
            const S32 iw = (S32)G_ICON_u32GetWidth(it->pMenuIcon),
                      ih = (S32)G_ICON_u32GetHeight(it->pMenuIcon);
            const S32 q = ih > 24 ? 2 * ih - 25 : ih;
            if (p.actionExt.bDispIconOnly)
                prvIcon(b, it->pMenuIcon, x + 18, y + 13);
            else if (it->pMenuTitle == Navigate_To_Start || it->pMenuTitle == Navigate_To_End)
                prvIcon(b, it->pMenuIcon, x + 10, y + 39 - q / 2);
            else
                prvIcon(b, it->pMenuIcon, x + 11, y + 45 - q / 2);
            shift = iw + 10;
        }
        ROW_TEXT title = prvItemTitle(it);
        char line[120] = {};
        const char* text = title.s;
        if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) &&
            prvIsRouteId(p.actionList.FourCharId) && p.actionList.FourCharId != CLRT)
        {
            U_WSTRING_vw_strncpy(line, title.s, 78, FALSE);
            U_WSTRING_vAscii2UnicodeCat(line, " ", 80);
            U_WSTRING_vw_strncat(line, prvBoundName(it, nullptr), 38, FALSE);
            text = line;
        }
        prvPut(b, 35, x + 11 + shift, y + 32, U_MENU_pRegular17(), text);
        if (const ICON* icon = prvSelectorIcon(it))
            prvIcon(b, icon, x + W - (S32)G_ICON_u32GetWidth(icon) - 4, y);
        else
            prvPut(b, 241, x + W - prvW(U_MENU_pBold17(), it->value_string) - 9, y + 8, U_MENU_pBold17(),
                   it->value_string);
        const ICON* trailing = it->control == M_ACTION        ? p.action.pSelectorIcon
                               : it->control == M_ACTION_LIST ? p.actionList.pSelectorIcon
                                                              : nullptr;
        if (trailing) prvIcon(b, trailing, x + W - (S32)G_ICON_u32GetWidth(trailing) - 10, y);
        if ((it->control == M_SLIDER || it->control == M_SLIDER_VARIABLE_STEP ||
             it->control == M_SLIDER_IMMEDIATE) &&
            p.slider.pSelectorIcon)
            prvIcon(b, p.slider.pSelectorIcon,
                    x + W / 2 - (S32)G_ICON_u32GetWidth(p.slider.pSelectorIcon) / 2 - 10, y);
        if (i < last || band) prvLine(b, 236, x + 11, y, x + W - 10, y);
        if (i == S.s_activeMenuItemIndex)
        {
            S.s_activeItemAnchor = {x, y};
            if (it->pMenuIcon && !(it->control == M_ACTION_EXT && p.actionExt.bDispIconAlways))
            {
                if (helper)
                    prvIcon(b, it->pMenuIcon, x + W + 8, 440 - (S32)G_ICON_u32GetHeight(helper));
                else
                    prvIcon(b, it->pMenuIcon, 0, 0);
            }
        }
    }
}

void T_MENU_vDrawSubMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_bMenuHidden || !prvSubMenuKindShown() || S.s_numActiveMenuItems == 0) return;
    T_MENU_vDrawMaskBackground(b);
    T_MENU_vDrawSubMenuItems(b);
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawHotMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    // The state is read under the menu task's mutex only.
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_activeMenu != EXPRESS_MENU || S.s_bMenuHidden || S.s_activeHotMenu >= MENU_NUM_HOT_MENUS) return;
    T_MENU_vDrawMaskBackground(b);
    const HOT_MENU& hot = S.s_hotMenus[S.s_activeHotMenu];
    if (hot.list.numMenuItems == 0 || S.s_numActiveMenuItems == 0)
    {
        prvRemoveMenus();
        return;
    }
    S.s_bDrawHotMenuWithTitle = hot.view == VIRTUAL_DISPLAY_VIEW_LAYER;
    const bool titled = S.s_bDrawHotMenuWithTitle != FALSE;
    const S32 n = S.s_numActiveMenuItems;
    if (!S.s_bShowMenuList)
    {
        // One row with the bands of its neighbours, where the last list drawing left it.
        menu_item* it = S.s_activeMenuList[std::min<S32>(std::max<S32>(S.s_activeMenuItemIndex, 0), n - 1)];
        T_MENU_vUpdateDisplayStrings(it, FALSE);
        const S32 ax = S.s_activeItemAnchor.x, ay = S.s_activeItemAnchor.y, W = (S32)S.s_minMenuWidth;
        const bool before = S.s_activeMenuItemIndex > 0, after = S.s_activeMenuItemIndex < n - 1;
        if (before && after)
            prvBox(b, 32, ax, ay - 24, W + 2, 102);
        else if (after)
            prvBox(b, 32, ax, ay - 24, W + 2, 79);
        else
            prvBox(b, 32, ax, ay - 1, W + 2, 79);
        if (before || n == 1)
        {
            prvBox(b, 237, ax + 1, ay + 54, W, 23, true);
            prvLine(b, 236, ax + 1, ay + 76, ax + W, ay + 76);
        }
        if (after)
        {
            prvBox(b, 237, ax + 1, ay - 23, W, 23, true);
            prvLine(b, 239, ax + 1, ay - 23, ax + W, ay - 23);
        }
        if (before) prvIcon(b, &JQ_Tavix_Footer_Up, ax + (W - 56) / 2, ay + 55);
        if (after) prvIcon(b, &JQ_Tavix_Footer_Down, ax + (W - 56) / 2, ay - 22);
        T_MENU_vDrawMenuActiveItem(b);
        return;
    }
    prvFollowFocus(MENU_ROWS);
    S32 W = std::max<S32>(378, (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems));
    if (titled) W = std::max<S32>(W, 410);
    S.s_minMenuWidth = (U32)W;
    const S32 x = T_MENU_s32MenuLeft((U32)W);
    const S32 r = S.s_BottomMenuItem - S.s_TopMenuItem + 1, t = titled ? 40 : 0;
    const bool up = S.s_TopMenuItem > 0, down = S.s_BottomMenuItem < n - 1;
    const S32 m = up || down ? MORE_H : 0;
    const S32 yb = 478 - ROW_H * r - t - m;
    prvBox(b, 237, x, yb, W + 2, t + ROW_H * r + m + 1, true);
    prvBox(b, 32, x, yb, W + 2, t + ROW_H * r + m + 2);
    prvLine(b, 239, x + 1, yb + 1, x + W, yb + 1);
    if (titled) prvTitleBar(b, x, W, &ViewTab_icon_over, Views);
    if (m)
        if (const ICON* f = prvFooter(up, down)) prvIcon(b, f, x + (W - 56) / 2, yb + (MORE_H - 21) / 2);
    const S32 top = titled ? 439 : 478;
    prvLine(b, 236, x + 1, top, x + W, top);
    prvExpressRows(b, S.s_TopMenuItem, S.s_BottomMenuItem, x, titled ? 386 : 425, W, m != 0);
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawQuickMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_quickMenu.numMenuItems == 0 || S.s_activeMenu != QUICK_SETUP_MENU || S.s_numActiveMenuItems == 0)
        return;
    T_MENU_vDrawMaskBackground(b);
    const S32 computed = (S32)T_MENU_u32FindMinMenuWidths(S.s_numActiveMenuItems);
    const S32 W = computed >= 419 ? computed : 418;
    S.s_minMenuWidth = (U32)W;
    const S32 x = T_MENU_s32MenuLeft((U32)W), n = S.s_numActiveMenuItems;
    const S32 yb = 438 - ROW_H * n;
    prvBox(b, 237, x, yb, W + 2, ROW_H * n + 41, true);
    prvBox(b, 32, x, yb, W + 2, ROW_H * n + 42);
    prvLine(b, 239, x + 1, yb + 1, x + W, yb + 1);
    prvTitleBar(b, x, W, nullptr, Quick_Setup);
    U_DIALOG_vDrawDialogGenericNotification(b, prvLangText(Choose_Settings));
    prvFollowFocus(S.s_bIceModel ? 6 : 4);
    prvExpressRows(b, S.s_TopMenuItem, S.s_BottomMenuItem, x, 386, W, false);
    T_MENU_vDrawMenuActiveItem(b);
}

void T_MENU_vDrawConfirmMenuLayer(BITMAP* b, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_activeMenuItemIndex < 0 || S.s_activeMenuItemIndex >= S.s_numActiveMenuItems) return;
    const menu_item* it = S.s_activeMenuList[S.s_activeMenuItemIndex];
    ROW_TEXT title = prvItemTitle(it);
    char question[160] = {};
    const M_ACTION_LIST_PARAMETERS& l = it->parameters.actionList;
    if ((it->control == M_ACTION_LIST || it->control == M_ACTION_LIST_SHRUNKEN) && l.pActionListChoices &&
        it->value.u32Value < l.numberChoices)
    {
        U_WSTRING_vw_strncpy(question, prvLangText(l.pActionListChoices[it->value.u32Value]), 78, FALSE);
        U_WSTRING_vAscii2UnicodeCat(question, " ", 80);
        U_WSTRING_vw_strncat(question, title.s, 78, FALSE);
    }
    else
        U_WSTRING_vw_strncpy(question, title.s, 78, FALSE);
    U_DIALOG_vDrawDialogWithConfirm(b, prvLangText(Confirm), question, U_MENU_pRegular17(), prvLangText(No),
                                    prvLangText(Yes), JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE,
                                    FALSE, 0);
}
