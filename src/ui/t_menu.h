// The menu task: it files the menu registrations of every task, opens and closes the menus,
// takes the keys while one is open and writes edited values back to the store. Its tables and
// state are one record, guarded by RES_MENU: the draw functions read it on the view thread.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/l_timer.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"

struct menu_item
{
    DB_TEXT_TABLE pMenuTitle; // identity within its list
    DB_DATA_TYPE value;       // store units; for an open choice list the highlighted choice
    char value_string[80];
    MENU_CONTROL control;
    CONTROL_PARAMETERS parameters;
    MENU_USER_LEVEL activeLevel;
    MENU_PRIORITY priority;
    menu_item* pNextMenu;
    const ICON* pMenuIcon;
    UNIT_TYPE units;         // display unit in force for the value
    DB_DATA_TYPE unitsValue; // the value in display units; the keys edit this copy
    DATA_TYPE DataType;      // of the bound store item
    DATA_FORMAT dataFormat;
    BOOLEAN bActive; // shown in its info, floating or single-centred menu
};
typedef menu_item MENU_ITEM;

struct MENU_LIST
{
    S16 numMenuItems;
    menu_item* pFirstItem;
    menu_item* pLastItem;
};

struct MENU_TAB
{
    DB_TEXT_TABLE pTabTitle; // null: slot free
    MENU_USER_LEVEL activeLevel;
    const ICON* pTabIcon;
    BOOLEAN bTabActive; // registered and visible at the current user level
    MENU_LIST list;
};

struct HOT_MENU
{
    LAYER_ID view; // 0: slot free
    SPLIT_WINDOW_TYPE type;
    MENU_LIST list;
    S32 lastUsedMenuItem;
};

struct SUB_MENU
{
    DB_TEXT_TABLE pSubMenuName;
    const ICON* pHelperIcon;
    BOOLEAN menuRegistered;
    MENU_LIST list;
    S32 lastUsedMenuItem;
};

struct INFO_MENU_TYPE
{
    DB_TEXT_TABLE pInfoMenuName;
    char aStrAltName[MENU_ALT_NAME_SIZE];
    BOOLEAN bDisplayAltName;
    MENU_LIST list;
};

struct FLOATING_MENU_TYPE
{
    DB_TEXT_TABLE pFloatingMenuName;
    char aStrAltName[MENU_ALT_NAME_SIZE];
    BOOLEAN bDisplayAltName;
    MENU_ACTION_FUNCTION* GoToKeyHandler;
    MENU_ACTION_FUNCTION* ExitKeyHandler;
    MENU_LIST list;
};

struct SINGLE_CENTERED_MENU_TYPE
{
    DB_TEXT_TABLE pSingleCenteredMenuName;
    MENU_LIST list;
    BOOLEAN bLoopSelection; // a selector wraps from its last choice to its first
};

struct MENU_ITEM_RANGE
{
    S32 s32_BottomMenuItem;
    S32 s32_TopMenuItem;
    S32 s32_LastActiveMenuIndex;
};

constexpr int MENU_NUM_HOT_MENUS = 80, MENU_NUM_SUB_MENUS = 100, MENU_NUM_INFO_MENUS = 4,
              MENU_NUM_FLOATING_MENUS = 4, MENU_MAX_SHOWN = 80, MENU_MAX_LEVELS = 4, MENU_ROWS = 7;

struct MENU_TASK_STATE
{
    MENU_TAB s_mainMenuTabs[NUM_TAB_PRIORITIES];
    HOT_MENU s_hotMenus[MENU_NUM_HOT_MENUS];
    MENU_LIST s_savedHotMenuItems; // express items for all views
    SUB_MENU s_subMenus[MENU_NUM_SUB_MENUS];
    INFO_MENU_TYPE s_infoMenus[MENU_NUM_INFO_MENUS];
    FLOATING_MENU_TYPE s_floatingMenus[MENU_NUM_FLOATING_MENUS];
    SINGLE_CENTERED_MENU_TYPE s_singleCenteredMenus;
    MENU_LIST s_quickMenu;
    S32 s_SubMenuIndex;  // highest sub-menu record in use
    S32 s_InfoMenuIndex; // highest info-menu record in use
    S32 s_highestTabIndex;

    ACTIVE_MENU s_activeMenu;
    S32 s_activeMenuItemIndex;
    BOOLEAN s_bMenuItemActive; // main menu: highlight in the list, not on the tab row
    S32 s_activeTab;
    U8 s_activeHotMenu;
    S32 s_activeInfoMenu; // -1: the requested info menu is not registered
    S32 s_activeFloatingMenu;
    S32 s_activeSingleCenteredMenu;
    S32 s_menuLevel;
    ACTIVE_MENU s_callingMenu[MENU_MAX_LEVELS];
    menu_item* s_subMenuCallingItem[MENU_MAX_LEVELS];
    S32 s_activeSubMenu[MENU_MAX_LEVELS];
    S32 s_u32LastMainMenuIndex;
    S32 s_callingRow; // row of the item that opened the sub-menu, for its drawing
    BOOLEAN s_bConfirmActive;
    BOOLEAN s_bShowMenuList;
    BOOLEAN s_bMenuHidden;
    BOOLEAN s_bQuickConfigMenuDisplayed;
    BOOLEAN s_bActivatingMainMenu;
    S32 s_s32MainMenuOffset;
    BOOLEAN s_repeatActive;
    BOOLEAN s_bLeftRightActionStarted;
    U32 s_u32LastCursorDown;
    TIMER_INFO* s_pExitTimer;
    U64 s_timer; // ms of the express menu's opening or the last Up or Down
    BOOLEAN s_bIceModel;
    BOOLEAN bSwitchingLanguage;
    BOOLEAN s_bJumpIntoSubMenuReady;

    // The shown list and its window.
    menu_item* s_activeMenuList[MENU_MAX_SHOWN];
    S16 s_numActiveMenuItems;
    DB_TEXT_TABLE s_pActiveItemTitle;
    S32 s_TopMenuItem, s_TopSubMenuItem, s_TopInfoMenuItem, s_TopFloatingMenuItem,
        s_TopSingleCenteredMenuItem;
    S32 s_BottomMenuItem;
    S32 s_currentTopOffset, s_currentSubMenuTopOffset, s_currentInfoMenuTopOffset,
        s_currentFloatingMenuTopOffset, s_currentSingleCenteredMenuTopOffset;
    S32 s_lastTabIndex; // highest visible tab
    BOOLEAN s_bLoopSelections;
    BOOLEAN s_bReregisterCursorKey;
    MENU_ITEM_RANGE MenuItemRange[MENU_MAX_LEVELS];

    // Layout of the open menu, written by the draw functions.
    U32 s_minMenuWidth;       // body width without the outline
    U32 s_minSelectorWidth;   // focused selector's width
    POINT s_activeItemAnchor; // lower-left corner of the focused row
    BOOLEAN s_bDrawHotMenuWithTitle;
};

// The state record; read or write it only with RES_MENU held.
MENU_TASK_STATE& T_MENU_rState(void);

void T_MENU_vMain(void);

// The view whose express menu is open (0 when none has been opened). Any thread.
U32 T_MENU_u32GetHotMenuView(void);

// Direct calls of other tasks; each takes RES_MENU (recursive).
void T_MENU_vActivateQuickMenu(void);
void T_MENU_vActivateMainMenu(void);
void T_MENU_vRemoveMenus(void);
// Arms (or disarms) the jump; armed, the jump opens the main menu and enters the registered
// sub-menu of that name (bKeyRegister: also the quick set-up keys and the cursor). A name no
// sub-menu has leaves the jump armed.
void T_MENU_vSetJumpReady(BOOLEAN bReady);
void T_MENU_vJumpIntoSubMenu(DB_TEXT_TABLE pMenuName, BOOLEAN bKeyRegister);
void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu);
void T_MENU_vDoRemoveSingleCenteredMenu(void);
U32 T_MENU_u32GetSelection(DB_TEXT_TABLE pMenuTitle, char* pSelection);
S32 T_MENU_s32GetMenuIndex(void);
DB_TEXT_TABLE T_MENU_aGetActiveMenuTitle(void);
MENU_ACTION_FUNCTION* T_MENU_pGetFloatingMenuGoToKeyHandler(void);
void T_MENU_vRemoveHotMenuListIfActive(DB_TEXT_TABLE pMenuTitle);
void T_MENU_vSetSubMenuFocus(DB_TEXT_TABLE pMenuName);
void T_MENU_vRegisterCursorKeyleftRightAction(void);

// The answers to the language-mode warning: flip the language set (which wipes the
// navigation data and restores the defaults), or put the language back on the current set.
void T_MENU_vConfirmLanguageModeChange(void);
void T_MENU_vCancelLanguageModeChange(void);

// One key event of the open menu (RES_MENU held): moves the highlight, edits and writes back
// values, confirms actions and clicks.
void T_MENU_vHandleKeys(const MSG_KEY_CHANGE* pMsg);

// Shown list (under RES_MENU).
void T_MENU_vUpdateActiveMenuList(void);
BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems);
BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems);

// Value stepping of number items: steps the display-unit value, bounds it and converts it
// to store units into *value; TRUE when it moved.
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE maxValue,
                               DB_DATA_TYPE stepValue, U32 u32Count);
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE minValue,
                               DB_DATA_TYPE maxValue, DB_DATA_TYPE stepValue, U32 u32Count);
// The step of a variable-step slider; may reset *increment to 1.
STEP_LEVEL T_MENU_eGetStepLevel(F32 val, F32 lowerStep, F32 upperStep, U32* increment, BOOLEAN bUp);
// Display value, bounds and choice of an item from its store item (bForce: also when unchanged).
void T_MENU_vUpdateDisplayStrings(menu_item* pItem, BOOLEAN bForce);

// ---- menu layout and drawing (view thread; each takes RES_MENU) -------------------------
// Refreshes the display strings of the first numMenuItems shown items and returns the menu
// width (also kept in s_minMenuWidth); sets s_minSelectorWidth.
U32 T_MENU_u32FindMinMenuWidths(S16 numMenuItems);
// Width of a numeric entry's value box: its digit places of "0" in bold 14, plus 6.
U32 T_MENU_u32FindNumericEntryBoxWidth(const M_NUMERIC_ENTRY_PARAMETERS* parameters, DATA_FORMAT dataFormat);
// s_minMenuWidth + 1, for windows aligned with the open menu. Any thread.
U32 T_MENU_u32GetMinMenuWidth(void);
// Left edge of a menu W wide: centred right of the data-box column, else on the screen.
S32 T_MENU_s32MenuLeft(U32 u32Width);
// Layer draw functions; the window record is not used (menus ignore split panes).
void T_MENU_vDrawMainMenuLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MENU_vDrawSubMenuLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MENU_vDrawHotMenuLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MENU_vDrawQuickMenuLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MENU_vDrawConfirmMenuLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MENU_vDrawSubMenuItems(BITMAP* pBitmap);
// The focused row at s_activeItemAnchor, s_minMenuWidth wide (RES_MENU held).
void T_MENU_vDrawMenuActiveItem(BITMAP* pBitmap);
// The dimming mask, only in the self-test, GPS/cartography, accessory and capture-review views.
void T_MENU_vDrawMaskBackground(BITMAP* pBitmap);
// The "more" indicator centred in a 24-pixel band of the given width.
void T_MENU_vDrawMoreDownTab(BITMAP* pBitmap, POINT* pAnchor, U32 width, BOOLEAN bUp, BOOLEAN bDown,
                             BOOLEAN bHotMenu, BOOLEAN bNetworkSetup);
