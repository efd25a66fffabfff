// What the fishing-spot task's files share: the menu tree, the module state and the calls
// between the task, its key handling and its drawing.
#pragma once
#include "fishing/ccustomsearchdefinitions.h"
#include "fishing/t_pellandorix.h"
#include "system/datadict.h"
#include "graphics/texts.h"
#include <atomic>

struct MSG_KEY_CHANGE;

enum SFS_Menu_Type
{
    SELECTOR = 0,
    ACTION = 1,
    CHECKBOX = 2,
    POPUP = 3,
    FLYOUT = 4,
    FLYOUT_SUBMENU = 5,
    SLIDER = 6,
    PNG_ACTION = 7
};

constexpr int SFS_MAX_CHOICES = 15;
constexpr int SFS_VISIBLE_ROWS = 7; // rows of a tab and of a popup's scroll window

typedef struct menu_item
{
    DB_TEXT_TABLE pMenuTitle;
    DB_TEXT_TABLE pParentMenuTitle;
    DB_TEXT_TABLE pChoices[SFS_MAX_CHOICES];
    SFS_Menu_Type eMenuType;
    S16 s16NumChoices;
    S16 s16CurrentSelection;
    S16 s16CurrentSubMenuIndex;       // 1-based among the active sub-items; 0 closed
    S16 s16CurrentFlyoutSubMenuIndex; // 1-based; 0 closed
    S16 s16NumSubMenuItems;
    S16 s16NumFlyoutSubMenuItems;
    void (*p2Function)(void);
    struct menu_item* pNextMenu;
    struct menu_item* pSubMenu;
    struct menu_item* pFlyoutSubMenu;
    FOURCHARID fcid;
    BOOLEAN bActive;
} SFS_menu_item;

typedef struct
{
    DB_TEXT_TABLE pTabTitle;
    S16 s16CurrentMenuIndex; // 0 the tab header, 1..n an item
    S16 s16NumMenuItems;
    SFS_menu_item* pFirstItem;
} SFS_TAB;

enum SFS_TabTag
{
    OPTIONS = 0,
    SPECIES = 1,
    ADVANCED = 2,
    SFS_NUM_TABS = 3
};

namespace pellandorix
{
// The fishing-spot menu's state, one record for the task's files. The fishing task writes it
// from its start, its keys, its mail and its searches; the other writers are named per group.
struct PELLANDORIX_STATE
{
    // The menu tree: each tab's item list and its cursor (0 the tab header, 1..n an item).
    SFS_TAB s_SFSMenuTabs[SFS_NUM_TABS] = {
        {PQ_Options, 0, 0, nullptr}, {PQ_Species, 0, 0, nullptr}, {PQ_Advanced, 0, 0, nullptr}};
    // The tab shown; the lake choice's caller resets it through T_PELLANDORIX_vSetupPellandorixMenu.
    std::atomic<S16> s_s16CurrentTab{OPTIONS};

    // The open item and its open sub-list and flyout: the keys open and close them (the first
    // items), the draw function on the view task sets the selected ones to the rows it highlights.
    SFS_menu_item* s_pSelectedMenuItem = nullptr;
    SFS_menu_item* s_pFirstSubmenu = nullptr;
    SFS_menu_item* s_pSelectedSubmenuItem = nullptr;
    SFS_menu_item* s_pFirstFlyoutSubmenu = nullptr;
    SFS_menu_item* s_pSelectedFlyoutSubmenuItem = nullptr;

    // The sub-list's count of active items and the popup's scroll window (rows shown, the scroll
    // marks), counted by the keys and by the draw function; the draw function holds
    // s_bPopupMenuUp while it draws the popup.
    S16 s_s16ActiveSubMenus = 0;
    S16 s_s16TopMenuIndex = 1, s_s16BottomMenuIndex = 1;
    BOOLEAN s_bPopupMenuUp = FALSE;
    BOOLEAN s_bScrollUp = FALSE, s_bScrollDown = FALSE;

    // The lake: loaded, and the menu's own copy of its name (the list may be rebuilt), both
    // written by T_PELLANDORIX_vSetupPellandorixMenu on the lake choice's caller.
    std::atomic<BOOLEAN> s_bSFSLoadingComplete{FALSE};
    char s_cLakeName[128] = "";
    std::atomic<int> s_eCurrentDepthUnit{U_FEET}; // U_METRES or U_FEET, from the store's SUDP

    // A search under way: raised by the task, which then waits; the draw function lowers it when
    // it sees the end, raising s_bNoResults first when nothing was found.
    std::atomic<BOOLEAN> s_bSearching{FALSE};
    std::atomic<BOOLEAN> s_bNoResults{FALSE};
};

// Defined in t_pellandorix.cpp.
extern PELLANDORIX_STATE s_state;

// English text of a text record ("" for none).
const char* prvEnglish(DB_TEXT_TABLE t);
// The item titled t among a list (sub-items skipped), or null.
SFS_menu_item* prvFind(SFS_menu_item* pFirst, DB_TEXT_TABLE t);
// The draw function's end-of-search check hands the end to the waiting task.
void prvSearchEnded(void);
// Counting the active sub-items of the open list and the popup's scroll window.
void T_PELLANDORIX_vSetActiveMenuItems(void);
void T_PELLANDORIX_vFindTopAndBottom(void);
void T_PELLANDORIX_vHandleKeys(const MSG_KEY_CHANGE* pKey);
void T_PELLANDORIX_vCloseMenu(void);
void T_PELLANDORIX_vModifyMenu(DB_TEXT_TABLE pString);
void T_PELLANDORIX_vResetValue(DB_TEXT_TABLE pString, DB_TEXT_TABLE pParent, S16 s16Tab, S16 s16Value);
void T_PELLANDORIX_vDrawProgressBar(BITMAP* pBitmap, U32 u32Percentage, DB_TEXT_TABLE pTitle);
void T_PELLANDORIX_vDrawOpenedTab(BITMAP* pBitmap);
} // namespace pellandorix
