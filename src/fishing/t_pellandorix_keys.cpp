// The fishing-spot menu's keys, on the task's thread: LEFT and RIGHT change tabs and values
// and open lists, UP and DOWN move the selection, EXIT closes one level at a time; the count
// of an open list's active rows and the popup's scroll window (at most 7 rows).
#include "fishing/sfs.h"
#include "fishing/t_pellandorix_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>

using namespace pellandorix;

namespace
{
void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// Stores an item's value in its database field; an item with no field keeps its value in the menu
// only. A boolean is stored as TRUE for anything but 0. Other values pass through U16, so a
// negative one would be stored as its 16-bit pattern, -1 as 65535.
void prvWriteValue(const SFS_menu_item* p, bool bBoolean)
{
    if (!p->fcid) return;
    if (bBoolean)
        (void)H_DATABASE_bUpdateValueBoolean(p->fcid, p->s16CurrentSelection ? TRUE : FALSE, P_NORMAL);
    else
        (void)H_DATABASE_bUpdateValueU32(p->fcid, (U32)(U16)p->s16CurrentSelection, P_NORMAL);
}

// Swaps 0 and 1; a value above 1 becomes 0.
void prvToggle(SFS_menu_item* p)
{
    p->s16CurrentSelection = p->s16CurrentSelection > 1 ? 0 : (S16)(1 - p->s16CurrentSelection);
    prvWriteValue(p, true);
}

// A changed top-level selector's followers.
void prvFollowUps(const SFS_menu_item* p)
{
    // Time of Day comes last because it also follows Time of Year. The titles are compared in
    // English, so the rule works in every language.
    const char* t = prvEnglish(p->pMenuTitle);
    if (strcmp(t, "Target Species") == 0)
    {
        T_PELLANDORIX_vModifyMenu(PQ_Time_of_Year);
        T_PELLANDORIX_vModifyMenu(PQ_Time_of_Day);
    }
    else if (strcmp(t, "Time of Year") == 0)
        T_PELLANDORIX_vModifyMenu(PQ_Time_of_Day);
}

// The limit is in the unit now in use, the same one the slider is drawn with.
S16 prvMaxDepth()
{
    return (S16)Sfs_GetMaxDepth((UNIT_TYPE)s_state.s_eCurrentDepthUnit.load());
}

// A slider step: a bad click at its end; repeats of a held key only redraw.
void prvSlider(SFS_menu_item* p, int step, U32 count)
{
    // Keeps the value between 0 and the lake's greatest depth, both ends included.
    const bool bCan = step > 0 ? p->s16CurrentSelection < prvMaxDepth() : p->s16CurrentSelection > 0;
    if (bCan)
    {
        p->s16CurrentSelection = (S16)(p->s16CurrentSelection + step);
        prvWriteValue(p, false);
    }
    else
        prvClick(false);
    if (count <= 1) prvClick(true);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// TRUE when the key's click and redraw are done already.
bool prvRight(SFS_TAB& tab, U32 count)
{
    // The innermost open list takes the key: the second list first, then the popup or side list,
    // and only then the tab's rows. An outer level does not see the key while an inner one is
    // open.
    if (s_state.s_pFirstFlyoutSubmenu)
    {
        if (s_state.s_pSelectedFlyoutSubmenuItem &&
            s_state.s_pSelectedFlyoutSubmenuItem->eMenuType == ACTION &&
            s_state.s_pSelectedFlyoutSubmenuItem->p2Function)
            s_state.s_pSelectedFlyoutSubmenuItem->p2Function();
        return false;
    }
    if (s_state.s_pFirstSubmenu)
    {
        SFS_menu_item* p = s_state.s_pSelectedSubmenuItem;
        // The draw function sets this pointer. A key that arrives after a list is opened but
        // before it is drawn may find it null, and then changes nothing.
        if (!p) return false;
        switch (p->eMenuType)
        {
        case CHECKBOX:
            // RIGHT can only switch this item on, never off, and each press sets the four single
            // regions to 0, as they make no sense beside the whole lake.
            if (strcmp(prvEnglish(p->pMenuTitle), "Entire Lake") == 0)
            {
                if (p->s16CurrentSelection == 0)
                {
                    p->s16CurrentSelection = 1;
                    prvWriteValue(p, true);
                }
                for (DB_TEXT_TABLE t :
                     {PQ_Inlets, PQ_Main_Lake_Channel, PQ_Coves_Bays_with_Inlets, PQ_Coves_Bays_Side_Channel})
                    T_PELLANDORIX_vResetValue(t, PQ_Lake_Region, ADVANCED, 0);
            }
            else
                prvToggle(p);
            break;
        case SELECTOR:
            // Selectors stop at the last choice and do not wrap; the database is written only when
            // the value has changed.
            if (p->s16CurrentSelection < p->s16NumChoices - 1)
            {
                ++p->s16CurrentSelection;
                prvWriteValue(p, false);
            }
            break;
        case SLIDER:
            prvSlider(p, 1, count);
            return true;
        case FLYOUT_SUBMENU:
            // Index 1 selects the new list's first row; the next draw turns the index into a
            // pointer.
            s_state.s_pFirstFlyoutSubmenu = p->pFlyoutSubMenu;
            p->s16CurrentFlyoutSubMenuIndex = 1;
            break;
        default:
            break;
        }
        return false;
    }
    // On the tab title RIGHT moves to the next tab, and from the last one back to the first.
    if (tab.s16CurrentMenuIndex == 0)
    {
        s_state.s_s16CurrentTab = (S16)((s_state.s_s16CurrentTab.load() + 1) % SFS_NUM_TABS);
        return false;
    }
    SFS_menu_item* p = s_state.s_pSelectedMenuItem;
    if (!p) return false;
    switch (p->eMenuType)
    {
    case SELECTOR:
        if (p->s16CurrentSelection < p->s16NumChoices - 1)
        {
            ++p->s16CurrentSelection;
            prvWriteValue(p, false);
            // Must follow the new value, since the items that depend on this one are rebuilt from
            // here.
            prvFollowUps(p);
        }
        break;
    case ACTION:
    case PNG_ACTION:
        if (p->p2Function) p->p2Function();
        break;
    case CHECKBOX:
        prvToggle(p);
        break;
    case POPUP:
    case FLYOUT:
        s_state.s_pFirstSubmenu = p->pSubMenu;
        p->s16CurrentSubMenuIndex = 1;
        break;
    default:
        break;
    }
    return false;
}

bool prvLeft(SFS_TAB& tab, U32 count)
{
    if (s_state.s_pFirstSubmenu && !s_state.s_pFirstFlyoutSubmenu)
    {
        SFS_menu_item* p = s_state.s_pSelectedSubmenuItem;
        if (!p) return false;
        if (p->eMenuType == SLIDER)
        {
            prvSlider(p, -1, count);
            return true;
        }
        // LEFT lowers a value and stops at 0, so it clears a checkbox that is on but leaves one
        // that is off, where RIGHT toggles.
        if (p->s16CurrentSelection > 0)
        {
            --p->s16CurrentSelection;
            prvWriteValue(p, p->eMenuType == CHECKBOX);
        }
        return false;
    }
    // Reached with a submenu only when the second list is open as well; LEFT does nothing there.
    if (s_state.s_pFirstSubmenu) return false;
    if (tab.s16CurrentMenuIndex == 0)
    {
        // Adding SFS_NUM_TABS - 1 steps back by one without a negative remainder: with three tabs,
        // 0 becomes 2.
        s_state.s_s16CurrentTab = (S16)((s_state.s_s16CurrentTab.load() + SFS_NUM_TABS - 1) % SFS_NUM_TABS);
        return false;
    }
    SFS_menu_item* p = s_state.s_pSelectedMenuItem;
    if (p && p->eMenuType == SELECTOR && p->s16CurrentSelection >= 1)
    {
        --p->s16CurrentSelection;
        prvWriteValue(p, false);
        prvFollowUps(p);
    }
    return false;
}

// Steps off one end come back at the other: in the range 1 to 5, 0 gives 5 and 6 gives 1. It needs
// lo <= hi.
S16 prvWrap(S16 v, S16 lo, S16 hi)
{
    return v < lo ? hi : v > hi ? lo : v;
}

// Moves the index of the innermost open list. Lists run from 1, and the limit is kept at 1 or more
// so that an empty one still gives a valid range. The tab's own index runs from 0, which stands
// for the tab title. Only indices change here; the next draw resolves the pointers.
void prvUpDown(SFS_TAB& tab, int step)
{
    if (s_state.s_pFirstFlyoutSubmenu && s_state.s_pSelectedSubmenuItem)
    {
        SFS_menu_item* p = s_state.s_pSelectedSubmenuItem;
        p->s16CurrentFlyoutSubMenuIndex = prvWrap((S16)(p->s16CurrentFlyoutSubMenuIndex + step), 1,
                                                  std::max<S16>(1, p->s16NumFlyoutSubMenuItems));
    }
    else if (s_state.s_pFirstSubmenu && s_state.s_pSelectedMenuItem)
    {
        // Recounts first, because the number of active rows is the limit for the wrap below.
        T_PELLANDORIX_vSetActiveMenuItems();
        SFS_menu_item* p = s_state.s_pSelectedMenuItem;
        p->s16CurrentSubMenuIndex = prvWrap((S16)(p->s16CurrentSubMenuIndex + step), 1,
                                            std::max<S16>(1, s_state.s_s16ActiveSubMenus));
    }
    else
        tab.s16CurrentMenuIndex = prvWrap((S16)(tab.s16CurrentMenuIndex + step), 0, tab.s16NumMenuItems);
}

// Closes one level at a time: the second list, then the popup or side list, then the row
// selection, and with the selection already on the tab title the whole menu.
void T_PELLANDORIX_vHandleExitKey(SFS_TAB& tab)
{
    if (tab.s16CurrentMenuIndex == 0)
        T_PELLANDORIX_vCloseMenu();
    else if (s_state.s_pSelectedFlyoutSubmenuItem || s_state.s_pFirstFlyoutSubmenu)
    {
        // The list and its selected row are cleared together under the mutex, which the draw
        // function also takes when it sets the selected submenu row. The parent's index returns to
        // 0, as nothing in the list is selected any more.
        L_MUTEX_Guard lock(RES_SFS);
        s_state.s_pFirstFlyoutSubmenu = s_state.s_pSelectedFlyoutSubmenuItem = nullptr;
        if (s_state.s_pSelectedSubmenuItem) s_state.s_pSelectedSubmenuItem->s16CurrentFlyoutSubMenuIndex = 0;
    }
    else if (s_state.s_pFirstSubmenu)
    {
        L_MUTEX_Guard lock(RES_SFS);
        s_state.s_pFirstSubmenu = s_state.s_pSelectedSubmenuItem = nullptr;
        if (s_state.s_pSelectedMenuItem) s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex = 0;
    }
    else
        tab.s16CurrentMenuIndex = 0;
    prvClick(true);
}
} // namespace

void pellandorix::T_PELLANDORIX_vHandleKeys(const MSG_KEY_CHANGE* k)
{
    SFS_TAB& tab = s_state.s_SFSMenuTabs[s_state.s_s16CurrentTab.load()];
    if (k->key == KEY_BIT_EXIT)
    {
        T_PELLANDORIX_vHandleExitKey(tab);
        return;
    }
    if (k->key != KEY_BIT_CURSOR)
    {
        log_me("[%d]%s: received %u\n", __LINE__, __func__, (unsigned)k->key);
        // The bad click sounds on the press only, so letting the key go is silent.
        if (k->state == KEY_DOWN) prvClick(false);
        return;
    }
    bool bDone = false;
    switch (k->cursor)
    {
    case CURSOR_NORTH:
        prvUpDown(tab, -1);
        break;
    case CURSOR_SOUTH:
        prvUpDown(tab, 1);
        break;
    case CURSOR_EAST:
        bDone = prvRight(tab, k->count);
        break;
    case CURSOR_WEST:
        bDone = prvLeft(tab, k->count);
        break;
    default:
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    // A slider step has already made its click and asked for the redraw.
    if (bDone) return;
    prvClick(true);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Sets how many rows the open list has for the selection and the drawing. Called by both the UP
// and DOWN handling and the draw, before either uses the count.
void pellandorix::T_PELLANDORIX_vSetActiveMenuItems(void)
{
    s_state.s_s16ActiveSubMenus = 0;
    if (!s_state.s_pFirstSubmenu)
    {
        log_me("[%d]%s: s_pFirstSubmenu = NULL, parent menu %s\n", __LINE__, __func__,
               s_state.s_pSelectedMenuItem ? prvEnglish(s_state.s_pSelectedMenuItem->pMenuTitle) : "");
        return;
    }
    const char* parent = prvEnglish(s_state.s_pFirstSubmenu->pParentMenuTitle);
    // Under these parents only the rows marked active count. Beyond SFS_VISIBLE_ROWS the window's
    // bottom is left alone, so the scroll position survives the recount.
    if (!strcmp(parent, "Proximity") || !strcmp(parent, "Sun and Direction") ||
        !strcmp(parent, "Depth/Slope") || !strcmp(parent, "Structure"))
    {
        L_MUTEX_Guard lock(RES_SFS);
        for (const SFS_menu_item* p = s_state.s_pFirstSubmenu; p; p = p->pNextMenu)
            s_state.s_s16ActiveSubMenus = (S16)(s_state.s_s16ActiveSubMenus + (p->bActive ? 1 : 0));
        if (s_state.s_s16ActiveSubMenus <= SFS_VISIBLE_ROWS)
            s_state.s_s16BottomMenuIndex = s_state.s_s16ActiveSubMenus;
        return;
    }
    // For other parents every row counts, and the window covers the whole list from row 1.
    const S16 n = s_state.s_pSelectedMenuItem ? s_state.s_pSelectedMenuItem->s16NumSubMenuItems : 0;
    s_state.s_s16ActiveSubMenus = s_state.s_s16BottomMenuIndex = n;
    s_state.s_s16TopMenuIndex = 1;
}

// Places the popup's window of visible rows round the selected one, and sets the flags for the
// scroll icon. It needs the count from T_PELLANDORIX_vSetActiveMenuItems and works only while the
// popup is being drawn.
void pellandorix::T_PELLANDORIX_vFindTopAndBottom(void)
{
    if (!s_state.s_bPopupMenuUp) return;
    const S16 n = s_state.s_s16ActiveSubMenus;
    const S16 c = s_state.s_pSelectedMenuItem ? s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex : 1;
    s_state.s_bScrollUp = s_state.s_bScrollDown = FALSE;
    // A short list is shown whole. In a longer one the first and last rows put the window at that
    // end, which also covers the jump when the selection wraps: with 9 rows, row 9 gives 3 to 9.
    if (n <= SFS_VISIBLE_ROWS)
        s_state.s_s16TopMenuIndex = 1, s_state.s_s16BottomMenuIndex = n;
    else if (c == 1)
        s_state.s_s16TopMenuIndex = 1, s_state.s_s16BottomMenuIndex = SFS_VISIBLE_ROWS;
    else if (c == n)
        s_state.s_s16TopMenuIndex = (S16)(n - SFS_VISIBLE_ROWS + 1), s_state.s_s16BottomMenuIndex = n;
    else
    {
        // In between, the window moves by one row and only when the selection has left it: with 9
        // rows and a window of 1 to 7, row 8 gives 2 to 8, and going back to row 7 leaves it
        // there. Top and bottom move together, so the window keeps its height.
        if (c > s_state.s_s16BottomMenuIndex && s_state.s_s16BottomMenuIndex < n)
            ++s_state.s_s16TopMenuIndex, ++s_state.s_s16BottomMenuIndex;
        if (c < s_state.s_s16TopMenuIndex && s_state.s_s16TopMenuIndex > 1)
            --s_state.s_s16TopMenuIndex, --s_state.s_s16BottomMenuIndex;
    }
    // Rows hidden above allow scrolling up, rows hidden below scrolling down; both can be set at
    // once.
    s_state.s_bScrollUp = s_state.s_s16TopMenuIndex > 1 ? TRUE : FALSE;
    s_state.s_bScrollDown = s_state.s_s16BottomMenuIndex < n ? TRUE : FALSE;
    if (s_state.s_s16TopMenuIndex == 0 || s_state.s_s16BottomMenuIndex == 0)
        log_me("[%d]%s: we missed something, active menus %d\n", __LINE__, __func__, (int)n);
}
