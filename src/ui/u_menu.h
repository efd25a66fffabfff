// Menu client calls: a task builds its menus by message to the menu task, which files the
// items in its tables on its own thread. Menu names are 27-language text records compared by
// address: register, unregister and activate with the same record.
#pragma once
#include "graphics/g_icon.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include "ui/menu_priority.h"
#include "ui/u_view.h"

enum MENU_USER_LEVEL
{
    M_BASIC = 1,
    M_ADVANCED = 2,
    M_SUPER_USER = 3,
    M_DIAGNOSTIC = 4,
    M_EXCLUSIVE_BASIC = 5,
};

enum MENU_CONTROL
{
    M_SLIDER = 0,
    M_PROGRESS_BAR = 1,
    M_SELECTION_BOX = 2,
    M_SELECTION_BUTTONS = 3,
    M_NUMERIC_ENTRY = 4,
    M_ALPHA_NUMERIC_ENTRY = 5,
    M_ACTION = 6,
    M_SUB_MENU = 7,
    M_ACTION_LIST = 8,
    M_ACTION_LIST_SHRUNKEN = 9,
    M_CHECK_LIST = 10,
    M_CHECK_BOX = 11,
    M_ACTION_HOT = 12,
    M_SUB_MENU_HOT = 13,
    M_SLIDER_VARIABLE_STEP = 14,
    M_SLIDER_IMMEDIATE = 15,
    M_ACTION_EXT = 16,
    M_LEFT_RIGHT_ACTION = 17,
    M_COMBO_BOX = 18,
};

// Limits of a number item per display unit; arrays end with an entry whose Units is U_NONE.
struct MENU_LIMITS
{
    UNIT_TYPE Units;
    F32 fMinimum;
    F32 fMaximum;
    F32 fIncrement;
};

typedef void MENU_ACTION_FUNCTION(void);

struct M_SLIDER_PARAMETERS
{
    FOURCHARID FourCharId;
    DB_DATA_TYPE minValue, maxValue, stepValue; // display units, filled by the menu task
    DB_DATA_TYPE accelStep1, accelStep2;
    DB_TEXT_TABLE valueStrSuffix;
    DB_TEXT_TABLE pCtrlTextLeft;
    DB_TEXT_TABLE pCtrlTextRight;
    char maxString[24];
    char minString[24];
    const MENU_LIMITS* pLimits;
    const void* pLevels;
    U8 u8precision;
    const ICON* pSelectorIcon;
};

struct M_SELECTION_BOX_PARAMETERS
{
    FOURCHARID FourCharId;
    const DB_TEXT_TABLE* pSelectionList; // text per choice, null for an icon selector
    const ICON* const* pSelectionIcons;  // icon per choice, null for a text selector
    const U32* pSelectionValueArray;     // stored value per choice
    U8 CurSelection;
    U32 numberSelections;
};

struct M_ACTION_PARAMETERS
{
    MENU_ACTION_FUNCTION* pt2Function;
    BOOLEAN confirm; // ask for a second Right press first
    const ICON* pSelectorIcon;
};

union CONTROL_PARAMETERS
{
    M_SLIDER_PARAMETERS slider;
    M_SELECTION_BOX_PARAMETERS selector;
    M_ACTION_PARAMETERS action;
};

struct MENU_DESCRIPTOR
{
    DB_TEXT_TABLE pMenuName;
    MENU_PRIORITY menuPriority;
    MENU_USER_LEVEL menuUserLevel;
    MENU_CONTROL control;
    CONTROL_PARAMETERS parameters;
};

struct MSG_ADD_MENU_ITEM
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_MENU_ITEM
    DB_TEXT_TABLE pTabName;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    DB_TEXT_TABLE pSubMenuName;
    DB_TEXT_TABLE pInfoMenuName;
    const ICON* pMenuIcon;
    MENU_DESCRIPTOR descriptor;
};

struct MSG_ADD_HOT_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_HOT_MENU
    LAYER_ID view;
    SPLIT_WINDOW_TYPE type;
};

struct MSG_ACTIVATE_HOT_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_ACTIVATE_HOT_MENU
    U32 u32view;
};

struct MSG_REMOVE_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_UNREGISTER_MENU_ITEM
    DB_TEXT_TABLE pMenuName;
    DB_TEXT_TABLE pTabName;
    DB_TEXT_TABLE pInfoMenuName;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    DB_TEXT_TABLE pSubMenuName;
};

// Every call: FALSE (sending nothing) when TMNU is not published; otherwise the request is
// posted (priority 3) and TRUE returned; the menu task may still drop it.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelections,
                                         const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                         MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                       MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                       BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bUnregisterMainMenuItem(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName);
// The express menu of a view's pane, and its items.
BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSelectorMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelections,
                                        const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                        MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                      MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                      const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                      DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                      MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bUnregisterHotMenuItem(DB_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// Opens the express menu of the view.
void U_MENU_vActivateSpecifiedHotMenu(U32 u32View);
