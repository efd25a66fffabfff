#include "ui/t_menu.h"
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
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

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

void prvDoRemoveMenus(bool bWillPopNewMenu)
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
    prvDoRemoveMenus(false);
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

menu_item* prvBuild(const MSG_ADD_MENU_ITEM* m)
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
bool prvInsert(MENU_LIST* l, menu_item* it)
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
    if (!prvInsert(l, it)) return;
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
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&h.list, it);
    }
    // Kept for records made later, also while none exists yet.
    if (m->view == USED_BY_ALL)
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&S.s_savedHotMenuItems, it, false);
}

void prvAddItem(const MSG_ADD_MENU_ITEM* m)
{
    if (m->pTabName)
    {
        const int t = prvFindTab(m->pTabName);
        if (t < 0) return;
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&S.s_mainMenuTabs[t].list, it);
    }
    else if (m->pSubMenuName)
    {
        const int s = prvFindSubMenu(m->pSubMenuName);
        if (s < 0) return;
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&S.s_subMenus[s].list, it);
    }
    else if (m->pInfoMenuName)
    {
        const int s = prvFindInfoMenu(m->pInfoMenuName);
        if (s < 0) return;
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&S.s_infoMenus[s].list, it);
    }
    else if (m->splitType == SPLIT_QUICK_WINDOW)
    {
        if (menu_item* it = prvBuild(m)) prvInsertAndCount(&S.s_quickMenu, it, false);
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
    if (menu_item* it = prvBuild(m))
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
    menu_item* it = prvBuild(reinterpret_cast<const MSG_ADD_MENU_ITEM*>(m));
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
const MENU_LIMITS* prvLimits(const MENU_LIMITS* l, UNIT_TYPE u)
{
    if (!l) return nullptr;
    for (const MENU_LIMITS* p = l; p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return l; // a unit-less item, or a unit the table does not name: its first entry
}

const MENU_STEP_LEVELS* prvLevels(const MENU_STEP_LEVELS* l, UNIT_TYPE u)
{
    if (!l) return nullptr;
    for (const MENU_STEP_LEVELS* p = l; p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return l;
}

U8 prvPrecision(F32 step)
{
    U8 n = 0;
    for (double s = step; n < 3 && std::fabs(s - std::nearbyint(s)) > 1e-4; s *= 10)
        ++n;
    return n;
}

void prvNumberString(menu_item* it, U8 precision, DB_TEXT_TABLE suffix)
{
    const int lang = nCurrentLanguage();
    char narrow[40];
    snprintf(narrow, sizeof narrow, "%.*f%s", precision, prvUnitsAsDouble(it->unitsValue, it->dataFormat),
             suffix && suffix[0] && lang < 22 ? suffix[lang] : "");
    U_WSTRING_vAscii2Unicode(it->value_string, narrow, sizeof it->value_string, FALSE);
}

// Bounds and step of a number item in display units, from its limit table.
void prvNumberBounds(menu_item* it, const MENU_LIMITS* pLimits, DB_DATA_TYPE* pMin, DB_DATA_TYPE* pMax,
                     DB_DATA_TYPE* pStep, U8* pPrecision)
{
    it->units = H_DATABASE_CurrentUnits(it->DataType);
    it->unitsValue = prvFromDouble(
        dConvertFromInternal(prvUnitsAsDouble(it->value, it->dataFormat), it->DataType, it->units),
        it->dataFormat);
    const MENU_LIMITS* l = prvLimits(pLimits, it->units);
    if (!l) return;
    *pMin = prvFromDouble(l->fMinimum, it->dataFormat);
    *pMax = prvFromDouble(l->fMaximum, it->dataFormat);
    *pStep = prvFromDouble(l->fIncrement, it->dataFormat);
    *pPrecision = it->dataFormat == DF_FLOAT ? prvPrecision(l->fIncrement) : 0;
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
        if (bForce) (void)H_DATABASE_bFetch(s.FourCharId, &it->value, nullptr, nullptr);
        prvNumberBounds(it, s.pLimits, &s.minValue, &s.maxValue, &s.stepValue, &s.u8precision);
        if (const MENU_STEP_LEVELS* lv = prvLevels(s.pLevels, it->units))
        {
            s.accelStep1 = prvFromDouble(lv->fStep1, it->dataFormat);
            s.accelStep2 = prvFromDouble(lv->fStep2, it->dataFormat);
        }
        prvNumberString(it, s.u8precision, s.valueStrSuffix);
        break;
    }
    case M_PROGRESS_BAR:
    {
        M_PROGRESS_BAR_PARAMETERS& s = p.progress;
        if (bForce) (void)H_DATABASE_bFetch(s.FourCharId, &it->value, nullptr, nullptr);
        prvNumberBounds(it, s.pLimits, &s.lowerValue, &s.upperValue, &s.stepValue, &s.u8precision);
        prvNumberString(it, s.u8precision, s.valueStrSuffix);
        break;
    }
    case M_NUMERIC_ENTRY:
    {
        M_NUMERIC_ENTRY_PARAMETERS& s = p.numEntry;
        if (bForce) (void)H_DATABASE_bFetch(s.FourCharId, &it->value, nullptr, nullptr);
        prvNumberBounds(it, s.pLimits, &s.minValue, &s.maxValue, &s.stepValue, &s.u8precision);
        prvNumberString(it, s.u8precision, s.valueStrSuffix);
        break;
    }
    case M_SELECTION_BOX:
    {
        M_SELECTION_BOX_PARAMETERS& s = p.selector;
        U32 v = 0;
        if (!H_DATABASE_bFetchU32(s.FourCharId, &v, nullptr, nullptr) || !s.pSelectionValueArray) break;
        for (U32 i = 0; i < s.numberSelections; ++i)
            if (s.pSelectionValueArray[i] == v)
            {
                s.CurSelection = (U8)i;
                it->value.u32Value = v;
                if (s.pSelectionList)
                    U_WSTRING_vw_strncpy(it->value_string, s.pSelectionList[i][nCurrentLanguage()],
                                         sizeof it->value_string, FALSE);
                break;
            }
        break;
    }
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
        prvNumberString(it, s.u8precision, s.valueStrSuffix);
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
        prvNumberString(it, bBar ? p.progress.u8precision : p.numEntry.u8precision,
                        bBar ? p.progress.valueStrSuffix : p.numEntry.valueStrSuffix);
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
                U_WSTRING_vw_strncpy(it->value_string, s.pSelectionList[next][nCurrentLanguage()],
                                     sizeof it->value_string, FALSE);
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
            if (S.s_activeMenu == INFO_MENU) prvDoRemoveMenus(false);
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
            if (S.s_activeMenu == INFO_MENU) prvDoRemoveMenus(false);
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
                prvDoRemoveMenus(false);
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

void prvKeyEvent(const MSG_KEY_CHANGE* k)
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
            // Navigation to the cursor waypoint waits for the navigation task.
            log_me("T_MENU: go to from the info menu");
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

void prvKeyChange(const MSG_KEY_CHANGE* k)
{
    if (S.s_pExitTimer)
    {
        if (k->key == KEY_BIT_EXIT) return;
        prvReleaseExitKey();
        prvStopExitTimer();
        (void)L_SEMA_SetPending(SEMA_TIMER_EXIT_KEY);
    }
    prvKeyEvent(k);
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
        T_MENU_vUpdateActiveMenuList();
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

// ---- drawing (plain rows until the menu drawing is built) -------------------------------
constexpr S32 ROW_HEIGHT = 34, MENU_WIDTH = 360;

const FONT_DEF* prvFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

void prvText(BITMAP* b, S32 x, S32 y, const char* s, COLOR c)
{
    POINT p = {x, y};
    G_STRING_vPut(b, c, &p, prvFont(), reinterpret_cast<const BYTE*>(s));
}

void prvFillBox(BITMAP* b, S32 x, S32 y, U32 w, U32 h, U32 colorIndex)
{
    POINT p = {x, y};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[colorIndex], &p, w, h);
}

void prvDrawList(BITMAP* b, const char* title)
{
    L_MUTEX_Guard g(RES_MENU);
    if (S.s_bMenuHidden || S.s_activeMenu == NO_MENU) return;
    S.s_bActivatingMainMenu = FALSE;
    const int lang = nCurrentLanguage();
    const S32 top = *prvTopOfKind();
    S32 rows = S.s_numActiveMenuItems - top;
    if (rows > MENU_ROWS) rows = MENU_ROWS;
    if (rows < 0) rows = 0;
    const S32 x = 20, yTop = b->pixels_high - 20;
    const S32 yBottom = yTop - (rows + 1) * ROW_HEIGHT;
    prvFillBox(b, x, yBottom, MENU_WIDTH, (U32)(yTop - yBottom), 237);
    const bool bTitleSelected = S.s_activeMenu == MAIN_MENU && !S.s_bMenuItemActive;
    if (bTitleSelected) prvFillBox(b, x + 2, yTop - ROW_HEIGHT + 2, MENU_WIDTH - 4, ROW_HEIGHT - 4, 241);
    if (title)
        prvText(b, x + 12, yTop - ROW_HEIGHT + 10, title,
                bTitleSelected ? gCOLOR_pcolColorTable[32] : 0xFFFF);
    for (S32 r = 0; r < rows; ++r)
    {
        const S32 i = top + r;
        const menu_item* it = S.s_activeMenuList[i];
        const bool bSel = i == S.s_activeMenuItemIndex && !bTitleSelected;
        const S32 rowBottom = yTop - (r + 2) * ROW_HEIGHT;
        if (bSel) prvFillBox(b, x + 2, rowBottom + 2, MENU_WIDTH - 4, ROW_HEIGHT - 4, 241);
        const COLOR ink = bSel ? gCOLOR_pcolColorTable[32] : 0xFFFF;
        prvText(b, x + 12, rowBottom + 10, it->pMenuTitle[lang], ink);
        prvText(b, x + MENU_WIDTH - 12 - (S32)G_STRING_u32GetWidth(prvFont(), (const BYTE*)it->value_string),
                rowBottom + 10, it->value_string, ink);
    }
}

void prvDrawMain(BITMAP* b, WINDOW_SPECIFICATION*)
{
    const MENU_TAB& t = S.s_mainMenuTabs[S.s_activeTab];
    prvDrawList(b, t.pTabTitle ? t.pTabTitle[nCurrentLanguage()] : nullptr);
}

void prvDrawOther(BITMAP* b, WINDOW_SPECIFICATION*)
{
    prvDrawList(b, nullptr);
}

void prvDrawConfirm(BITMAP* b, WINDOW_SPECIFICATION*)
{
    prvFillBox(b, 400, 200, 200, 60, 241);
}

DRAW_FUNCTION* prvDrawFunction(LAYER_ID layer)
{
    if (layer == MAIN_MENU_LAYER) return prvDrawMain;
    if (layer == CONFIRM_MENU_LAYER) return prvDrawConfirm;
    return prvDrawOther;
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
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_QUICK, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
}

void T_MENU_vActivateMainMenu(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvOpenMainMenu();
}

void T_MENU_vRemoveMenus(void)
{
    L_MUTEX_Guard g(RES_MENU);
    prvRemoveMenus();
}

void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu)
{
    L_MUTEX_Guard g(RES_MENU);
    if (activeMenu != NO_MENU) prvDoRemoveMenus(true);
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
