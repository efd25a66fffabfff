// The menu task's items and their filing into tabs, express, hot, info and floating menus.
#include "ui/t_menu_priv.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "ui/menu_priority.h"
#include <cstring>

namespace menu_task
{
// ---- items -----------------------------------------------------------------------------
// Reads the bound store item into the item's value and type.
static void prvReadStore(menu_item* it, FOURCHARID id)
{
    DB_DATA_TYPE v{};
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES a{};
    // A failed fetch leaves value and type as the caller set them, which is all zero for an item
    // fresh from T_MENU_pMenuItemInitEntry.
    if (!H_DATABASE_bFetch(id, &v, &bValid, &a)) return;
    it->value = v;
    // The value is taken even when the store marks it invalid, but the type and format are set for
    // a valid one only.
    if (bValid)
    {
        it->DataType = a.DataType;
        it->dataFormat = H_DATABASE_DataType(a.DataType);
    }
}

// The sub-menu records behind a sub-menu item's choices; FALSE when the table is full.
static bool prvSubMenuRecords(menu_item* it)
{
    // Works on the item's own parameter copy, so subMenuID ends up in the item and not in the
    // message.
    M_SUB_MENU_PARAMETERS& p = it->parameters.submenu;
    for (U32 c = 0; c < p.numberChoices; ++c)
    {
        int found = -1;
        for (int i = 0; i < MENU_NUM_SUB_MENUS; ++i)
        {
            SUB_MENU& r = S.s_subMenus[i];
            // Names are compared with ==, not by their text, so a sub-menu has to be named by the
            // same value each time.
            if (r.menuRegistered && r.pSubMenuName == p.pSubMenuNames[c])
            {
                found = i;
                break;
            }
            // The search ends at the first unregistered record, so registered ones must lie at the
            // front without a gap. With A in 0 and B in 1, an item offering B and C finds B at 1,
            // registers C in 2, raises s_SubMenuIndex to 2 and gets subMenuID 1.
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

// Builds a heap item from the message. The caller owns it until it is handed to a list; nullptr
// means a sub-menu item without names or without room for its records, and callers then file
// nothing.
static menu_item* T_MENU_pMenuItemInitEntry(const MSG_ADD_MENU_ITEM* m)
{
    auto* it = static_cast<menu_item*>(H_MEMORY_pvMalloc(sizeof(menu_item)));
    // Whatever the code below doesn't set, such as bActive or the store value, starts as zero.
    memset(it, 0, sizeof *it);
    const MENU_DESCRIPTOR& d = m->descriptor;
    it->pMenuTitle = d.pMenuName;
    it->activeLevel = d.menuUserLevel;
    it->control = d.control;
    it->priority = d.menuPriority;
    it->pMenuIcon = m->pMenuIcon;
    it->parameters = d.parameters;
    CONTROL_PARAMETERS& p = it->parameters;
    // The message is const and stays as sent; each case adjusts the copy in the item, and controls
    // without a case keep their parameters unchanged.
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
        // Only the variable-step slider keeps its level table; the other two have the pointer
        // cleared whatever the message held.
        if (d.control != M_SLIDER_VARIABLE_STEP) p.slider.pLevels = nullptr;
        prvReadStore(it, p.slider.FourCharId);
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        // Run-time state starts cleared here and in the cases below, whatever the sender left in
        // those fields.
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

// The copy is shallow: title, icon and parameter pointers are shared with the source. Only the
// node itself is new.
static menu_item* prvCopy(const menu_item* src)
{
    auto* it = static_cast<menu_item*>(H_MEMORY_pvMalloc(sizeof(menu_item)));
    *it = *src;
    // Without this the copy would still lead into the source's list.
    it->pNextMenu = nullptr;
    return it;
}

// Inserts by priority; a same-titled item takes the new contents in its place (FALSE).
static bool T_MENU_bInsertItem(MENU_LIST* l, menu_item* it)
{
    // The list takes over the item in both outcomes. On a title match the item is freed, so
    // callers must not touch it after the call.
    if (menu_item* old = prvFindTitle(l, it->pMenuTitle))
    {
        // The struct copy overwrites the link too, so it is saved and put back. The old node keeps
        // its address and place, even if the new priority differs, and pLastItem stays right.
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
        // Items without a priority go to the end, in order of arrival.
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
        // The walk stops before the first item that has no priority or one not below the new one.
        // With 10, 20, 30 and a new 20, it stops at 10 and the new item goes ahead of the old 20.
        // An equal item at the head stays first, as the walk starts there.
        menu_item* prev = l->pFirstItem;
        while (prev->pNextMenu && prev->pNextMenu->priority != NO_PRIORITY &&
               prev->pNextMenu->priority < it->priority)
            prev = prev->pNextMenu;
        it->pNextMenu = prev->pNextMenu;
        prev->pNextMenu = it;
        // The tail must follow, because items without a priority are appended through pLastItem.
        if (!it->pNextMenu) l->pLastItem = it;
    }
    return true;
}

static void prvInsertAndCount(MENU_LIST* l, menu_item* it, bool bRebuild = true)
{
    // A replacement adds no node, so the count stays and the active list isn't rebuilt.
    if (!T_MENU_bInsertItem(l, it)) return;
    ++l->numMenuItems;
    if (bRebuild) T_MENU_vUpdateActiveMenuList();
}

static void prvCopyAllViewItems(MENU_LIST* to)
{
    // Each list links its items through pNextMenu, so a node can be in one list only and every
    // record needs its own copies.
    for (const menu_item* p = S.s_savedHotMenuItems.pFirstItem; p; p = p->pNextMenu)
        prvInsertAndCount(to, prvCopy(p), false);
}

// A free express record for the view; -1 when all are taken.
static int prvNewHotMenu(LAYER_ID view, SPLIT_WINDOW_TYPE type)
{
    for (int i = 0; i < MENU_NUM_HOT_MENUS; ++i)
    {
        HOT_MENU& h = S.s_hotMenus[i];
        // View 0 marks a free record; setting the view below is what claims it.
        if (h.view != 0) continue;
        h = HOT_MENU{};
        h.view = view;
        h.type = type;
        // Gives a late record the items that were added earlier for all views.
        prvCopyAllViewItems(&h.list);
        return i;
    }
    return -1;
}

// ---- filing ----------------------------------------------------------------------------
void prvAddTab(const MSG_ADD_MENU_TAB* m)
{
    // The cast turns a negative priority into a huge number, so one comparison checks both ends.
    if ((U32)m->priority >= NUM_TAB_PRIORITIES)
    {
        log_me("T_MENU: tab slot %u dropped", (unsigned)m->priority);
        return;
    }
    // The priority is the table index. A second tab with the same priority replaces title, icon
    // and level, while the items already filed there stay.
    MENU_TAB& t = S.s_mainMenuTabs[m->priority];
    t.pTabTitle = m->pTabName;
    t.pTabIcon = m->pTabIcon;
    t.activeLevel = m->menuUserLevel;
    if (S.s_highestTabIndex < (S32)m->priority) S.s_highestTabIndex = m->priority;
    if (S.s_lastTabIndex < (S32)m->priority) S.s_lastTabIndex = m->priority;
    T_MENU_vUpdateActiveMenuList();
}

static void prvAddExpressItem(const MSG_ADD_MENU_ITEM* m)
{
    // A view without any express record gets one here, so its items may come before prvAddHotMenu.
    // If the table is full, the loop below finds no match and the item is dropped.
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
        // An item for all views goes into every used record, whatever its split type; otherwise
        // both view and split type must match.
        if (!(h.view == m->view || (h.view != 0 && m->view == USED_BY_ALL))) continue;
        if (m->view != USED_BY_ALL && h.type != m->splitType) continue;
        // A fresh item is built for each record, since each list owns its nodes.
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m)) prvInsertAndCount(&h.list, it);
    }
    // Kept for records made later, also while none exists yet.
    if (m->view == USED_BY_ALL)
        if (menu_item* it = T_MENU_pMenuItemInitEntry(m))
            prvInsertAndCount(&S.s_savedHotMenuItems, it, false);
}

// The first name that is set decides, in the order tab, sub-menu, info menu; the split type counts
// only when all three are missing. An item naming an unknown menu is dropped, so the menu has to
// exist first.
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
    // 0 stands for a free record, so it can't be registered as a view.
    if (m->view == 0) return;
    // The same view may hold several records as long as their types differ; an exact repeat is
    // ignored.
    for (int i = 0; i < MENU_NUM_HOT_MENUS && S.s_hotMenus[i].view != 0; ++i)
        if (S.s_hotMenus[i].view == m->view && S.s_hotMenus[i].type == m->type) return;
    (void)prvNewHotMenu(m->view, m->type);
}

void prvAddInfoMenu(const MSG_ADD_INFO_MENU* m)
{
    for (int i = 0; i < MENU_NUM_INFO_MENUS; ++i)
    {
        INFO_MENU_TYPE& r = S.s_infoMenus[i];
        // Takes the first record that is free or already has this name. With A in 0 and B in 1,
        // adding B again stops at 1 and keeps its items, while C goes into 2. When no record fits,
        // the message is ignored.
        if (r.pInfoMenuName && r.pInfoMenuName != m->pInfoMenuName) continue;
        r.pInfoMenuName = m->pInfoMenuName;
        if (i > S.s_InfoMenuIndex) S.s_InfoMenuIndex = i;
        return;
    }
}

void prvCopyAltName(char* to, const char* from)
{
    // Always copies the full size, whatever the text length, so the source must be at least that
    // large. The last byte is then forced to zero, which cuts a name that fills the buffer.
    memcpy(to, from, MENU_ALT_NAME_SIZE);
    to[MENU_ALT_NAME_SIZE - 1] = 0;
}

void prvAddFloatingMenu(const MSG_ADD_FLOATING_MENU* m)
{
    // The table isn't changed while a floating menu is open, as the slot chosen below could be the
    // open one.
    if (S.s_activeMenu == FLOATING_MENU) return;
    int slot = prvFindFloating(m->pFloatingMenuName);
    for (int i = 0; slot < 0 && i < MENU_NUM_FLOATING_MENUS; ++i)
        if (!S.s_floatingMenus[i].pFloatingMenuName) slot = i;
    // The slot is the one with the same name, else the first free one, else the last, whose menu
    // is then replaced.
    if (slot < 0) slot = MENU_NUM_FLOATING_MENUS - 1;
    FLOATING_MENU_TYPE& f = S.s_floatingMenus[slot];
    // The old list is released even when the name is the same, so a menu's items have to be added
    // after the menu.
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
    // The floating menu now open is kept, since its list is in use.
    if (i < 0 || i == S.s_activeFloatingMenu) return;
    prvFreeList(&S.s_floatingMenus[i].list);
    // A null name is what prvAddFloatingMenu takes as a free slot.
    S.s_floatingMenus[i].pFloatingMenuName = nullptr;
}

void prvAddFloatingItem(const MSG_ADD_MENU_ITEM* m)
{
    // For floating items the message's pTabName carries the floating menu's name.
    const int i = prvFindFloating(m->pTabName);
    if (i < 0) return;
    if (menu_item* it = T_MENU_pMenuItemInitEntry(m))
    {
        // Set before the insert, which may free this node after copying it over a same-titled one.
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

static void prvOpenSingleCentered(bool bDisplayMenu)
{
    S.s_activeMenu = SINGLE_CENTERED_MENU;
    prvWriteActive();
    S.s_menuLevel = 0;
    S.s_TopSingleCenteredMenuItem = 0;
    S.s_activeMenuItemIndex = 0;
    S.s_bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    // Without a layer to register, only the item's display strings are brought up to date.
    if (bDisplayMenu)
        prvRegisterLayer(SUB_MENU_LAYER);
    else if (S.s_singleCenteredMenus.list.pFirstItem)
        T_MENU_vUpdateDisplayStrings(S.s_singleCenteredMenus.list.pFirstItem, TRUE);
    prvRedraw();
}

// Replaces the single-centred menu by a copy of the item.
static void prvSetSingleCentered(const menu_item* it, BOOLEAN bLoop)
{
    SINGLE_CENTERED_MENU_TYPE& r = S.s_singleCenteredMenus;
    // The old item goes first, so the source must not be the one in this list. Callers pass a new
    // item or one from a tab, sub-menu or express list.
    prvFreeList(&r.list);
    // The source stays with its own list; later changes to it don't reach this copy.
    menu_item* c = prvCopy(it);
    T_MENU_vUpdateDisplayStrings(c, TRUE);
    c->bActive = TRUE;
    // The list holds exactly one item, so head, tail and count are set directly instead of through
    // an insert.
    r.list.pFirstItem = r.list.pLastItem = c;
    r.list.numMenuItems = 1;
    r.pSingleCenteredMenuName = c->pMenuTitle;
    r.bLoopSelection = bLoop;
}

void prvAddSingleCenteredItem(const MSG_ADD_SINGLE_CENTERED_MENU_ITEM* m)
{
    // The cast needs both message types to agree in layout for what the init function reads,
    // namely descriptor and pMenuIcon.
    menu_item* it = T_MENU_pMenuItemInitEntry(reinterpret_cast<const MSG_ADD_MENU_ITEM*>(m));
    if (!it) return;
    prvSetSingleCentered(it, m->bLoopSelection);
    // prvSetSingleCentered made its own copy, so the temporary item is released here.
    H_MEMORY_vFree(it);
    prvOpenSingleCentered(m->bDisplayMenu);
}

void prvActivateSingleCentered(const MSG_ACTIVATE_SINGLE_CENTERED_MENU* m)
{
    if (S.s_activeMenu == SINGLE_CENTERED_MENU) return;
    const menu_item* found = nullptr;
    // With a location, tabs are searched before sub-menus and the first match wins. Without one,
    // the express records of the current view are searched, whatever their split type.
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
    // Only title and active flag are cleared. The items stay in the slot, and a later prvAddTab
    // with the same priority shows them again.
    S.s_mainMenuTabs[t].pTabTitle = nullptr;
    S.s_mainMenuTabs[t].bTabActive = FALSE;
    if (S.s_activeTab == t)
    {
        // Falls back to the first active tab from SETUP_TAB_PRIORITY upwards, or to 0 if there is
        // none. The removed tab can't be picked, as its flag is already cleared.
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
    // The loop runs on after a hit, because the same title can be filed in several records.
    for (int i = 0; i < MENU_NUM_HOT_MENUS; ++i)
    {
        HOT_MENU& h = S.s_hotMenus[i];
        // SPLIT_FULL_WINDOW matches every split type of the view, and USED_BY_ALL every record in
        // use.
        const bool bMatch =
            (h.view == m->view && (h.type == m->splitType || m->splitType == SPLIT_FULL_WINDOW)) ||
            (h.view != 0 && m->view == USED_BY_ALL);
        if (bMatch && prvRemoveTitle(&h.list, m->pMenuName)) T_MENU_vUpdateActiveMenuList();
    }
    // The saved list must lose the item too, or prvNewHotMenu would copy it into the next record.
    if (m->view == USED_BY_ALL) (void)prvRemoveTitle(&S.s_savedHotMenuItems, m->pMenuName);
}

} // namespace menu_task
