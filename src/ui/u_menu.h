// Menu client calls: a task builds its menus by message to the menu task, which files the
// items in its tables on its own thread. Menu names are 27-language text records compared by
// address: register, unregister and activate with the same record.
#pragma once
#include "graphics/g_fonts.h"
#include "graphics/g_icon.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include "ui/menu_priority.h"
#include "ui/u_view.h"

// Values start at 1, so a zeroed descriptor holds no valid level. M_EXCLUSIVE_BASIC is 5,
// numerically above M_DIAGNOSTIC, so a plain "at least this level" comparison ranks it highest;
// test for it by name where that is not wanted.
enum MENU_USER_LEVEL
{
    M_BASIC = 1,
    M_ADVANCED = 2,
    M_SUPER_USER = 3,
    M_DIAGNOSTIC = 4,
    M_EXCLUSIVE_BASIC = 5,
};

// The tag kept in MENU_DESCRIPTOR beside the parameter union. M_SLIDER is 0, so a zeroed
// descriptor reads as a slider and the control has to be set explicitly. Several kinds share one
// parameter struct: the union has a single slider member for the plain, variable-step and
// immediate sliders.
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

// Slot and display order of the main-menu tabs, left to right.
enum TAB_PRIORITY : S32
{
    ALARM_TAB_PRIORITY = 0,
    SONAR_TAB_PRIORITY = 1,
    SIDEVIEW_TAB_PRIORITY = 2,
    SONAR_3D_TAB_PRIORITY = 3,
    NAV_TAB_PRIORITY = 4,
    CHART_TAB_PRIORITY = 5,
    JQ_CARTOGRAPHY_TAB_PRIORITY = 6,
    ORVANE_TAB_PRIORITY = 7,
    SETUP_TAB_PRIORITY = 8, // takes the highlight when the highlighted tab goes
    SELECT_VIEWS_TAB_PRIORITY = 9,
    ACCESSORY_TAB_PRIORITY = 10,
    NETWORK_TAB_PRIORITY = 11,
    DATA_TAB_PRIORITY = 12,
    // Slots count from 0, so the fourteenth tab has value 13.
    FOURTEENTH_TAB_PRIORITY = 13,
    // A count, not a slot: valid slots run from 0 to 13. A new tab goes before this line and the
    // count grows with it, since a table sized by it is indexed by the values above.
    NUM_TAB_PRIORITIES = 14
};
// A second name for the same type, so values pass between the two spellings without a cast.
typedef TAB_PRIORITY tag_TAB_PRIORITY;

// What the menu task shows, published in CMNU.
enum ACTIVE_MENU : U32
{
    // Zero stands for no menu, so the published value can be tested directly as a truth value.
    NO_MENU = 0,
    QUICK_SETUP_MENU = 1,
    EXPRESS_MENU = 2,
    MAIN_MENU = 3,
    EXPRESS_SUB_MENU = 4,
    // The main sub-menu states are consecutive, 5 to 8, and a range test can cover them. The
    // express and info sub-menus (4 and 12) lie outside that range and need tests of their own.
    MAIN_SUB_MENU = 5,
    MAIN_SUB_MENU_1 = 6,
    MAIN_SUB_MENU_2 = 7,
    MAIN_SUB_MENU_3 = 8,
    INFO_MENU = 9,
    FLOATING_MENU = 10,
    SINGLE_CENTERED_MENU = 11,
    // Not adjacent to INFO_MENU (9): a range from one to the other would also take in the floating
    // and single-centred menus.
    INFO_SUB_MENU = 12,
    MAIN_GRP_MENU = 13, // set only by other tasks
};

// Step sizes of a variable-step slider, display units.
enum STEP_LEVEL
{
    // The enumerator's value is the step itself, not an index. From 20, one step at each of the
    // three levels gives 21, 25 and 30.
    VAR_STEP_1 = 1,
    VAR_STEP_2 = 5,
    VAR_STEP_3 = 10,
};

// Limits of a number item per display unit; arrays end with an entry whose Units is U_NONE.
struct MENU_LIMITS
{
    // The unit is the key by which an entry is chosen. The registering calls take the array's
    // address without a count, so the U_NONE entry is what stops the search; without it the search
    // would run past the end of the array.
    UNIT_TYPE Units;
    F32 fMinimum;
    F32 fMaximum;
    // The step in the same unit as the bounds. With a minimum of 0, a maximum of 100 and an
    // increment of 5 there are 21 positions, both ends included.
    F32 fIncrement;
};

// Step thresholds of a variable-step slider per display unit, ended like MENU_LIMITS.
struct MENU_STEP_LEVELS
{
    // Looked up by display unit like MENU_LIMITS, so a unit offered in an item's limits table
    // needs an entry in its step table too.
    UNIT_TYPE Units;
    // Two thresholds divide the range into three parts, which matches the three sizes in
    // STEP_LEVEL. They correspond to accelStep1 and accelStep2 of the slider parameters.
    F32 fStep1;
    F32 fStep2;
};

// A function type, not a pointer type, which is why fields and arguments write it with a star. It
// takes no argument, so a callback shared by several items cannot tell which of them ran it.
typedef void MENU_ACTION_FUNCTION(void);
// The context is the number given when the item was registered. One function can therefore serve a
// whole group of check rows, for example with contexts 0, 1 and 2 for three rows.
typedef BOOLEAN GET_CHECK_FUNC(U32 context);
// Receives the context but not the wanted state, so the function itself has to work out the new
// state, for instance by toggling or by making this context the chosen one of its group.
typedef void SET_CHECK_FUNC(U32 context);

// Number parameters are DB_DATA_TYPE values read in the item's data format; bounds, step,
// precision and the limit strings are filled by the menu task from pLimits.
struct M_SLIDER_PARAMETERS
{
    // Identifies the data item behind the slider. The drawing routine does not depend on it for
    // the value: the caller passes that separately as dbValue together with its data format.
    FOURCHARID FourCharId;
    DB_DATA_TYPE minValue, maxValue, stepValue; // display units
    DB_DATA_TYPE accelStep1, accelStep2;        // variable step: the two thresholds
    DB_TEXT_TABLE valueStrSuffix;
    DB_TEXT_TABLE pCtrlTextLeft;
    DB_TEXT_TABLE pCtrlTextRight;
    // Room for 23 characters and the terminator, unit text included if it is formatted into the
    // string. The same size is used in the progress bar and number entry structs.
    char maxString[24];
    char minString[24];
    // The descriptor carries the address of the table, not its entries. The menu task reads it on
    // its own thread after the registering call has returned, so the table must not live on the
    // caller's stack.
    const MENU_LIMITS* pLimits;
    // Needed by the variable-step kind; the registering calls for plain sliders have no argument
    // for it. The lifetime rule of pLimits applies here as well.
    const MENU_STEP_LEVELS* pLevels;
    U8 u8precision;
    // Drawn in the row as part of the control, and distinct from the item's own icon, which
    // travels as pMenuIcon in the message. Of the slider calls, those ending in WithIcon accept
    // one.
    const ICON* pSelectorIcon;
};

// A bar: the first value field is the lower bound, the second the upper.
struct M_PROGRESS_BAR_PARAMETERS
{
    FOURCHARID FourCharId;
    // Lower bound first. M_NUMERIC_ENTRY_PARAMETERS has the same layout but puts the maximum
    // first, so the two structs must not be filled by the same positional code or read through
    // each other.
    DB_DATA_TYPE lowerValue, upperValue, stepValue;
    DB_TEXT_TABLE valueStrSuffix;
    DB_TEXT_TABLE pCtrlTextLeft;
    DB_TEXT_TABLE pCtrlTextRight;
    char maxString[24];
    char minString[24];
    const MENU_LIMITS* pLimits;
    U8 u8precision;
};

// The text or icon array and the value array are parallel and have numberSelections entries each.
// With stored values 0, 5 and 10, an item that holds 5 is at choice 1 and shows entry 1 of the
// list.
struct M_SELECTION_BOX_PARAMETERS
{
    FOURCHARID FourCharId;
    const DB_TEXT_TABLE* pSelectionList; // text per choice, null for an icon selector
    const ICON* const* pSelectionIcons;  // icon per choice, null for a text selector
    const U32* pSelectionValueArray;     // stored value per choice
    // An index into the arrays, not the stored value. It is eight bits wide, as is the argument of
    // the drawing routine, so choices beyond index 255 cannot be reached although the count is 32
    // bits.
    U8 CurSelection;
    // Applies to the value array and to whichever of the two display arrays is set; a shorter
    // array would be read past its end.
    U32 numberSelections;
};

struct M_SELECTION_BUTTONS_PARAMETERS
{
    FOURCHARID FourCharId;
    // Holds numberButtons entries, one text per button in display order.
    const DB_TEXT_TABLE* pButtonText;
    U32 numberButtons;
};

struct M_NUMERIC_ENTRY_PARAMETERS
{
    FOURCHARID FourCharId;
    // The maximum comes first here, the reverse of the slider and the progress bar. Assign these
    // fields by name, because swapped bounds compile without complaint.
    DB_DATA_TYPE maxValue, minValue, stepValue;
    DB_TEXT_TABLE valueStrSuffix;
    DB_TEXT_TABLE pCtrlTextLeft;
    DB_TEXT_TABLE pCtrlTextRight;
    char maxString[24];
    char minString[24];
    const MENU_LIMITS* pLimits;
    U8 u8precision;
};

struct M_ALPHA_NUMERIC_ENTRY_PARAMETERS
{
    U32 maxStringLength;
};

struct M_ACTION_PARAMETERS
{
    // Kept as a bare address, so the function must still be loaded and callable for as long as the
    // item is registered.
    MENU_ACTION_FUNCTION* pt2Function;
    BOOLEAN confirm; // ask for a second Right press first
    // An icon in the row itself, null when the registering call offers no such argument. It does
    // not replace the item's icon in the message.
    const ICON* pSelectorIcon;
};

// Holds both what the caller registered (texts, names, icons, count, callback) and the running
// state of the item (open flag, last choice, record number). None of the registering calls takes
// an argument for the running state.
struct M_SUB_MENU_PARAMETERS
{
    const DB_TEXT_TABLE* pSubMenuChoices; // shown when the choice list is open
    // Parallel to pSubMenuChoices: choice i shows entry i there and leads to the sub-menu named by
    // entry i here. The names are compared by address, so later calls that add items must pass
    // these same records.
    const DB_TEXT_TABLE* pSubMenuNames;   // the sub-menu behind each choice
    const ICON* const* pSubMenuIcons;
    // With a single choice there is nothing to pick from, so the row is drawn with the action
    // arrow instead of a flyout.
    U32 numberChoices;
    MENU_ACTION_FUNCTION* pt2Function; // run before entering (express items without arrow)
    // Decides between the closed and the open drawing of the row, so it must be cleared when the
    // list closes.
    BOOLEAN bIsActive;                 // choice list open
    S32 lastUsedMenuItem;
    // Since choices are reached by addition, their records have to be consecutive. With subMenuID
    // 20 and three choices, the sub-menus are records 20, 21 and 22, and choice 2 enters 22;
    // moving one record alone would break the link.
    S32 subMenuID; // record of the first choice; choice i enters subMenuID + i
};

// The choice texts, the functions and the confirm flags are parallel arrays indexed by choice:
// picking choice 1 shows text 1, consults flag 1 if there are flags, and runs function 1.
struct M_ACTION_LIST_PARAMETERS
{
    const DB_TEXT_TABLE* pActionListChoices;
    // Bounds all three arrays, so adding a choice means extending the texts, the functions and,
    // where given, the confirm flags together.
    U32 numberChoices;
    // A pointer to an array of function pointers. The array is referenced, not embedded, so it has
    // to outlive the registering call just as the text array does.
    MENU_ACTION_FUNCTION* const* pt2Function; // one per choice
    const ICON* pSelectorIcon;
    // Selects the open popup in place of the arrow, in the same way as the flag of the sub-menu
    // parameters.
    BOOLEAN bIsActive; // choice list open
    S32 lastUsedMenuItem;
    FOURCHARID FourCharId;
    const BOOLEAN* bConfirm; // per choice, or null: none confirms
};

// Serves both the check list and the check box, whose registering calls take the same context and
// function pair. No state is stored here: getCheck is asked for it, so the row follows the owner's
// data.
struct M_CHECK_LIST_PARAMETERS
{
    U32 context;
    GET_CHECK_FUNC* getCheck;
    // Takes the same context as getCheck. The two functions have to agree on its meaning, or a
    // press would change one setting while the row shows another.
    SET_CHECK_FUNC* setCheck;
};

// The first two fields are those of M_ACTION_PARAMETERS; the rest control the icon. Keep the two
// structs apart all the same, because the fields after them differ.
struct M_ACTION_EXT_PARAMETERS
{
    MENU_ACTION_FUNCTION* pt2Function;
    BOOLEAN confirm;
    BOOLEAN bDispIconAlways;
    // Separate from bDispIconAlways: one concerns when the icon appears, the other whether it
    // appears without the item's text.
    BOOLEAN bDispIconOnly;
    // The icon for the active state. The ordinary one is given to the registering call as the
    // item's icon and has no field here.
    const ICON* pMenuActiveIcon;
};

// One side of a left/right row. Anything fnSelected starts that must end when the key comes up has
// to be stopped in fnRelease, as these are the two moments at which the side's functions run.
struct CONTINUOUS_ACTION
{
    // Also decides whether the side is drawn: without a text the side is left blank.
    DB_TEXT_TABLE pText;
    BOOLEAN bContinuousAction;
    MENU_ACTION_FUNCTION* fnSelected; // on press
    MENU_ACTION_FUNCTION* fnRelease;  // on release
};

// Each side has its own text and functions, so a row can offer one direction alone by leaving the
// other side's text null.
struct M_LEFT_RIGHT_ACTION_PARAMETERS
{
    CONTINUOUS_ACTION left;
    CONTINUOUS_ACTION right;
};

// One arm of a combo box: its icon (and lit form while its key is held), its text, and the
// functions run on press and release.
struct COMBO_BOX_ACTION
{
    // Shown while the arm is at rest; pActiveIcon takes its place while the arm's key is the one
    // held.
    const ICON* pIcon;
    const ICON* pActiveIcon;
    DB_TEXT_TABLE pText;
    // The same press and release pair as in CONTINUOUS_ACTION, but the fields stand in another
    // order, with the flag last. Initialise by name rather than by carrying over a list of values.
    MENU_ACTION_FUNCTION* fnSelected;
    MENU_ACTION_FUNCTION* fnRelease;
    BOOLEAN bContinuousAction;
};

// A cross of four actions around a centre that shows a title, an icon or a value.
struct M_COMBO_BOX_PARAMETERS
{
    DB_TEXT_TABLE pTitle;
    // The four arms answer to the direction keys the drawing routine tests: left to west (7),
    // right to east (3), top to north (32) and lower to south (64).
    COMBO_BOX_ACTION left, right, top, lower;
    // A complete set of slider parameters, so the centre can use the same limits, precision and
    // suffix fields as an ordinary slider when it shows a number.
    M_SLIDER_PARAMETERS center;
    const ICON* pIcon;
    // Chooses the number for the centre; otherwise the title or icon is what it has to show.
    BOOLEAN bDisplayNumeric;
    UNIT_TYPE eUnitType;
};

// The members share storage, so the one matching MENU_DESCRIPTOR::control is the only one to read;
// another would reinterpret the same bytes. The size is that of the largest member, whatever the
// item. Combo box parameters have no member here and are passed to their drawing routine directly.
union CONTROL_PARAMETERS
{
    M_SLIDER_PARAMETERS slider;
    M_PROGRESS_BAR_PARAMETERS progress;
    M_SELECTION_BOX_PARAMETERS selector;
    M_SELECTION_BUTTONS_PARAMETERS button;
    M_NUMERIC_ENTRY_PARAMETERS numEntry;
    M_ALPHA_NUMERIC_ENTRY_PARAMETERS alphaEntry;
    M_ACTION_PARAMETERS action;
    M_SUB_MENU_PARAMETERS submenu;
    M_ACTION_LIST_PARAMETERS actionList;
    M_CHECK_LIST_PARAMETERS checkList;
    M_ACTION_EXT_PARAMETERS actionExt;
    M_LEFT_RIGHT_ACTION_PARAMETERS leftRightAction;
};

struct MENU_DESCRIPTOR
{
    // The item's title and also its identity: since names are compared by address, a second record
    // with the same text is a different item.
    DB_TEXT_TABLE pMenuName;
    MENU_PRIORITY menuPriority;
    MENU_USER_LEVEL menuUserLevel;
    // Set this together with parameters. Changing one without the other leaves the union read as
    // the wrong struct.
    MENU_CONTROL control;
    CONTROL_PARAMETERS parameters;
};

// One message form for items in different places, told apart by the location fields. Main calls
// supply pTabName, sub-menu calls pSubMenuName, info calls pInfoMenuName, and express calls the
// view and split type, except that an action inside an express sub-menu is placed by pSubMenuName.
struct MSG_ADD_MENU_ITEM
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_MENU_ITEM
    DB_TEXT_TABLE pTabName;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    DB_TEXT_TABLE pSubMenuName;
    DB_TEXT_TABLE pInfoMenuName;
    const ICON* pMenuIcon;
    // Embedded by value, so the descriptor itself travels with the message. The tables, icons and
    // functions it points to do not, and must stay valid after the call.
    MENU_DESCRIPTOR descriptor;
};

// Begins with the same fields in the same order as MSG_ADD_MENU_ITEM and adds two flags at the
// end. A change to the shared fields should be made in both structs to keep them in step.
struct MSG_ADD_SINGLE_CENTERED_MENU_ITEM
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM
    DB_TEXT_TABLE pTabName; // the menu's name, also the item's title
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    DB_TEXT_TABLE pSubMenuName;
    DB_TEXT_TABLE pInfoMenuName;
    const ICON* pMenuIcon;
    MENU_DESCRIPTOR descriptor;
    BOOLEAN bDisplayMenu;
    // Whether stepping past the last choice or value continues at the other end: with three
    // choices, a step forward from choice 2 leads to 0 instead of stopping.
    BOOLEAN bLoopSelection;
};

struct MSG_ADD_MENU_TAB
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_MENU_TAB
    DB_TEXT_TABLE pTabName;
    // TRUE from the registering call does not mean the tab got its slot: the range check takes
    // place in the menu task, after the request has been posted.
    TAB_PRIORITY priority; // slot; 14 or more is dropped
    const ICON* pTabIcon;
    MENU_USER_LEVEL menuUserLevel;
};

// Has the same shape as MSG_ADD_MENU_TAB, including a TAB_PRIORITY, but the name files a sub-menu
// record instead of a tab. The ID in the header is what separates the two.
struct MSG_ADD_SUB_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_SUB_MENU
    DB_TEXT_TABLE pSubMenuName;
    TAB_PRIORITY priority;
    const ICON* pMenuIcon;
    MENU_USER_LEVEL menuUserLevel;
};

// Creates an empty info menu. Its items follow as MSG_ADD_MENU_ITEM messages that give the same
// record in pInfoMenuName, so this one has to be sent first.
struct MSG_ADD_INFO_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_INFO_MENU
    DB_TEXT_TABLE pInfoMenuName;
};

// Counts the terminator, so an alternative name can have 39 characters. Both messages that carry
// such a name use it.
constexpr U32 MENU_ALT_NAME_SIZE = 40;

struct MSG_ADD_FLOATING_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_FLOATING_MENU
    DB_TEXT_TABLE pFloatingMenuName;
    // Receives fnCbOnGoTo of the registering call, and ExitKeyHandler receives fnCbOnExit. Both
    // have the same type, so the compiler will not notice if they are exchanged.
    MENU_ACTION_FUNCTION* GoToKeyHandler;
    MENU_ACTION_FUNCTION* ExitKeyHandler;
    BOOLEAN bDisplayAltName;
    // The characters travel inside the message, unlike the name records, which go by address. The
    // caller's string therefore need not outlive the call.
    char aStrAltName[MENU_ALT_NAME_SIZE];
};

// Activation and removal need nothing but the name, so they share this struct, and the header's ID
// alone tells the receiver which is meant. A wrong ID would remove a menu instead of opening it.
struct MSG_FLOATING_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_ACTIVATE_FLOATING_MENU, CMD_ID_UNREGISTER_FLOATING_MENU
    DB_TEXT_TABLE pFloatingMenuName;
};
// An alias, not a separate type: a field added for activation also appears in the removal message.
typedef MSG_FLOATING_MENU MSG_ACTIVATE_FLOATING_MENU;
typedef MSG_FLOATING_MENU MSG_REMOVE_FLOATING_MENU;

// Carries no descriptor, in contrast to the registering message: it opens an item that is already
// filed, found by its name within the given location or view. The item must therefore have been
// registered beforehand.
struct MSG_ACTIVATE_SINGLE_CENTERED_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU
    DB_TEXT_TABLE pSingleCenteredMenuName;
    LAYER_ID eCurrentView;
    BOOLEAN bDisplayMenu;
    BOOLEAN bLoopSelection;
    DB_TEXT_TABLE pMenuLocation; // tab or sub-menu to look in; null: the view's express menus
};

struct MSG_REMOVE_SINGLE_CENTERED_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU
    DB_TEXT_TABLE pSingleCenteredMenuName;
};

// Shows a chosen subset of the items filed under the info menu. Items not listed in pActiveMenus
// stay registered and can be listed in a later activation.
struct MSG_ACTIVATE_INFO_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_ACTIVATE_INFO_MENU
    DB_TEXT_TABLE pInfoMenuName;
    // Just the address of the list is sent, and the menu task reads it later, so the array must
    // not be a local of the calling function. Its entries must be the same records under which the
    // items were registered.
    const DB_TEXT_TABLE* pActiveMenus; // titles of the items to show
    // Eight bits wide, so at most 255 titles can be given in one activation.
    U8 u8numActiveMenus;
    BOOLEAN bDisplayAltName;
    char aStrAltName[MENU_ALT_NAME_SIZE];
};

struct MSG_REMOVE_TAB
{
    GENERIC_MESSAGE Header; // CMD_ID_UNREGISTER_MENU_TAB
    DB_TEXT_TABLE pTabName;
};

// The view and the split type together are the key. The same view in another split has an express
// menu of its own, which needs a registration of its own.
struct MSG_ADD_HOT_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_HOT_MENU
    LAYER_ID view;
    SPLIT_WINDOW_TYPE type;
};

// Names the view as a plain U32 and carries no split type, unlike the registering message, so the
// caller cannot choose the pane here.
struct MSG_ACTIVATE_HOT_MENU
{
    GENERIC_MESSAGE Header; // CMD_ID_ACTIVATE_HOT_MENU
    U32 u32view;
};

// The counterpart of MSG_ADD_MENU_ITEM. The location must be given as at registration, because the
// same item name may be filed in more than one place. The fields stand in a different order from
// the adding message, so do not fill both with the same positional list.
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
// TRUE means posted, not filed. The function pointer is taken over with the request, and bConfirm
// is the confirm field of M_ACTION_PARAMETERS.
BOOLEAN U_MENU_bRegisterMainActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                       MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                       BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
// Returns before the menu task has handled the request, so for a while the item can still be shown
// or run. Do not unload its callback or free its tables on the strength of the return value.
BOOLEAN U_MENU_bUnregisterMainMenuItem(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName);
// The express menu of a view's pane, and its items.
BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// Both arrays need numSelections entries and must stay in place while the item is registered. The
// view and split type given here are needed again to remove it.
BOOLEAN U_MENU_bRegisterHotSelectorMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelections,
                                        const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                        MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
// The limits table also decides the step and the text at the two ends, so the caller gives no
// bounds of its own. The left, right and suffix texts share one type and are easy to transpose.
BOOLEAN U_MENU_bRegisterHotSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                      MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                      const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                      DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                      MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// The argument list equals that of the slider, but the parameters are filed in a struct whose
// maximum comes before its minimum.
BOOLEAN U_MENU_bRegisterHotNumEntryMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                        DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
// Takes the same limits table as the slider; its bounds become the two ends of the bar.
BOOLEAN U_MENU_bRegisterHotProgBarMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// All three arguments must match the registration. Items of an express sub-menu are filed under
// the sub-menu's name instead and are removed with the sub-menu call.
BOOLEAN U_MENU_bUnregisterHotMenuItem(DB_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// Opens the express menu of the view.
void U_MENU_vActivateSpecifiedHotMenu(U32 u32View);

// Main-menu tabs (slot = TAB_PRIORITY) and their items.
BOOLEAN U_MENU_bRegisterTab(DB_TEXT_TABLE pTabName, TAB_PRIORITY priority, const ICON* pTabIcon,
                            MENU_USER_LEVEL userLevel);
// Give the record the tab was registered with; the slot number is not needed, since the name
// identifies the tab.
BOOLEAN U_MENU_bUnregisterTab(DB_TEXT_TABLE pTabName);
BOOLEAN U_MENU_bRegisterMainSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel);
// Takes two tables, each ended by U_NONE. They are looked up separately by display unit, so a unit
// present in one and absent from the other leaves the slider without bounds or without thresholds.
BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                              const MENU_LIMITS* pLimits, const MENU_STEP_LEVELS* pLevels,
                                              DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                              DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainNumEntryMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                         const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                         DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                         MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainProgBarMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                        DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel);
// The count comes before the arrays here, while the express form takes it after them. Passing null
// for bConfirm makes every choice run at once.
BOOLEAN U_MENU_bRegisterMainActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                           MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                           const DB_TEXT_TABLE* pActionListChoices,
                                           MENU_ACTION_FUNCTION* const* pt2Function,
                                           MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                           const BOOLEAN* bConfirm);
// pSumMenuChoices holds the texts to show and pSumMenuNames the records that identify the
// sub-menus. Register this item before adding items to those sub-menus, as it is what creates
// them.
BOOLEAN U_MENU_bRegisterMainSubMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                    MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                    const DB_TEXT_TABLE* pSumMenuChoices, const DB_TEXT_TABLE* pSumMenuNames,
                                    MENU_USER_LEVEL userLevel);

// Items of a sub-menu (made by the sub-menu item that names it).
BOOLEAN U_MENU_bRegisterSubMenu(DB_TEXT_TABLE pSubMenuName, TAB_PRIORITY priority, const ICON* pMenuIcon,
                                MENU_USER_LEVEL userLevel);
// The item is placed by the sub-menu's name record, which must be the one listed in pSumMenuNames
// of the item that opens the sub-menu.
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelections, const DB_TEXT_TABLE* pSelectionList,
                                            const U32* pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                          MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                          DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                          MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                          BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
// Nests one level deeper: pSubMenuName is the existing parent, and pSumMenuNames lists the new
// sub-menus below it.
BOOLEAN U_MENU_bRegisterSubMenuSubMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                       MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                       const DB_TEXT_TABLE* pSumMenuChoices,
                                       const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel);
// The state is not passed in: the menu asks getCheck with u32Context. Rows that share the two
// functions need different contexts.
BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, U32 u32Context,
                                            GET_CHECK_FUNC* getCheck, SET_CHECK_FUNC* setCheck,
                                            MENU_USER_LEVEL userLevel);
// Each side is given as text, press function and release function, left side first, and the
// priority follows these instead of preceding them as in the other calls. A null text leaves that
// side blank.
BOOLEAN U_MENU_bRegisterSubMenuLeftRightActionMenu(
    DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pLeftOption,
    MENU_ACTION_FUNCTION* pLeftPressFunction, MENU_ACTION_FUNCTION* pLeftReleaseFunction,
    DB_TEXT_TABLE pRightOption, MENU_ACTION_FUNCTION* pRightPressFunction,
    MENU_ACTION_FUNCTION* pRightReleaseFunction, MENU_PRIORITY menuPriority, MENU_USER_LEVEL userLevel);
// The sub-menu comes first and the item second, the reverse of U_MENU_bUnregisterMainMenuItem.
// Both have the same type, so a swap compiles and simply finds nothing. Where tables or callbacks
// are to go away afterwards, use the waiting form below.
BOOLEAN U_MENU_bUnregisterSubMenuItem(DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pSubMenuItemName);
// Returns after the menu task has handled the removal (sema: the caller's own semaphore).
BOOLEAN U_MENU_bUnregisterSubMenuItemWait(DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pSubMenuItemName,
                                          SEMA sema);

// More express items.
BOOLEAN U_MENU_bRegisterHotActionMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                      MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                      BOOLEAN bConfirm, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             const MENU_LIMITS* pLimits, const MENU_STEP_LEVELS* pLevels,
                                             DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                             DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel,
                                             LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// Takes the same arguments as the plain express slider; the choice between them is made by the
// control kind, M_SLIDER_IMMEDIATE against M_SLIDER.
BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view,
                                               SPLIT_WINDOW_TYPE splitType);
// As the main form, with an icon and the view and split type as the location in place of a tab
// name.
BOOLEAN U_MENU_bRegisterHotSubMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                   U32 u32numSubMenus, const DB_TEXT_TABLE* pSumMenuChoices,
                                   const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType);

// The quick set-up menu.
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                          FOURCHARID FourCharId, U32 numSelections,
                                          const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                          MENU_USER_LEVEL userLevel);
// The name alone is enough, because there is a single quick set-up menu and so no location to
// give.
BOOLEAN U_MENU_bUnregisterQuickMenuItem(DB_TEXT_TABLE pMenuName);

// Info menus: registered by name, items by the info menu's name, shown with the given items.
BOOLEAN U_MENU_bRegisterInfoMenu(DB_TEXT_TABLE pMenuTitle);
// The item's name comes first and the info menu's second. Floating items take them the other way
// round.
BOOLEAN U_MENU_bRegisterInfoActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                       BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
// Register the info menu and its items first. The texts in pActiveMenus are matched by address,
// and the array must remain valid after the call, whereas the alternative name is carried in the
// message and limited to 39 characters.
BOOLEAN U_MENU_ActivateInfoMenu(DB_TEXT_TABLE pInfoMenuName, const DB_TEXT_TABLE* pActiveMenus,
                                U8 u8numActiveMenus, BOOLEAN bDisplayAltName, const char* pStrAltName);

// Floating menus.
BOOLEAN U_MENU_bRegisterFloatingMenu(DB_TEXT_TABLE pMenuTitle, MENU_ACTION_FUNCTION* fnCbOnGoTo,
                                     MENU_ACTION_FUNCTION* fnCbOnExit, BOOLEAN bDisplayAltName,
                                     const char* pStrAltName);
// The floating menu's name comes first and the item's second, opposite to the info calls. The menu
// must have been registered by U_MENU_bRegisterFloatingMenu beforehand.
BOOLEAN U_MENU_bRegisterFloatingActionMenu(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                           const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                           MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                           MENU_USER_LEVEL userLevel);
// Removes the menu as a whole; U_MENU_bUnregisterFloatingMenuItem takes a single item out and
// leaves the menu registered.
BOOLEAN U_MENU_bUnregisterFloatingMenu(DB_TEXT_TABLE pFloatingMenuName);
BOOLEAN U_MENU_bUnregisterFloatingMenuItem(DB_TEXT_TABLE pFloatingMenuName,
                                           DB_TEXT_TABLE pFloatingMenuItemName);
// Only asks for the menu to be shown, so TRUE is no proof that it is on the screen; the menu task
// decides that when it handles the request.
BOOLEAN U_MENU_ActivateFloatingMenu(DB_TEXT_TABLE pFloatingMenuName);

// The single-centred menu: one item, opened at once.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(DB_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections,
                                                       const DB_TEXT_TABLE* pSelectionList,
                                                       const U32* pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues);
// The slider forms of the single-centred menu (pLevels set: variable steps) and the quick
// set-up menu's variable-step slider.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(DB_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS* pLimits,
                                                     DB_TEXT_TABLE pControlTextLeft,
                                                     DB_TEXT_TABLE pControlTextRight,
                                                     DB_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu,
                                                     BOOLEAN bLoopValues);
// Differs from the plain form in the icon and the step thresholds, both placed among the first
// arguments, so a call cannot be converted just by appending them.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(
    DB_TEXT_TABLE pMenuName, const ICON* pIcon, FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
    const MENU_STEP_LEVELS* pLevels, DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
    DB_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues);
BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                               const MENU_STEP_LEVELS* pLevels,
                                               DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(DB_TEXT_TABLE pSingleCenteredMenuName);
// Returns nothing, so the caller cannot tell whether a request was posted. The name is that of an
// item already registered elsewhere, and pMenuLocation narrows the search to a tab or sub-menu.
void U_MENU_vActivateSingleCenteredMenu(DB_TEXT_TABLE pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                        BOOLEAN bLoopValues, DB_TEXT_TABLE pMenuLocation);

// The count follows the two arrays instead of preceding them as in the main and sub-menu forms.
// All arrays given, bConfirm included, are indexed by choice and need that many entries.
BOOLEAN U_MENU_bRegisterHotActionListMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                          MENU_PRIORITY menuPriority, const DB_TEXT_TABLE* pActionListChoices,
                                          MENU_ACTION_FUNCTION* const* pt2Function, U32 u32numActionItems,
                                          MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                          const BOOLEAN* bConfirm);
// As the express action list, without showing the list and without reopening the express menu.
BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                                  MENU_PRIORITY menuPriority,
                                                  const DB_TEXT_TABLE* pActionListChoices,
                                                  MENU_ACTION_FUNCTION* const* pt2Function,
                                                  U32 u32numActionItems, MENU_USER_LEVEL userLevel,
                                                  LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                                                  FOURCHARID FourCharId, const BOOLEAN* bConfirm);
// An express item that runs its callback and enters its sub-menu with Right, drawn without arrow.
BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                              MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                              const DB_TEXT_TABLE* pSumMenuChoices,
                                              const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                              LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
// An action of an express sub-menu, run with Right while the list is shown.
BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                             const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                             MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                             MENU_USER_LEVEL userLevel);
// No choice of a sub-menu action list asks for confirmation.
BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                              MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                              const DB_TEXT_TABLE* pActionListChoices,
                                              MENU_ACTION_FUNCTION* const* pt2Function,
                                              MENU_USER_LEVEL userLevel, FOURCHARID FourCharId);
// The same argument list as the check box form. For a group in which one row excludes the others,
// give each row its own context and let setCheck move the choice.
BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                             MENU_PRIORITY menuPriority, U32 u32Context,
                                             GET_CHECK_FUNC* getCheck, SET_CHECK_FUNC* setCheck,
                                             MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickSliderMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                        DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                        DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                           MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                           const DB_TEXT_TABLE* pActionListChoices,
                                           MENU_ACTION_FUNCTION* const* pt2Function,
                                           MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                           const BOOLEAN* bConfirm);
// Menu name before item name, as in the other floating calls.
BOOLEAN U_MENU_bRegisterFloatingSelectorMenu(DB_TEXT_TABLE pFloatingMenuName,
                                             DB_TEXT_TABLE pFloatingMenuItemName,
                                             const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelections,
                                             const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                             MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pSliderName,
                                               const ICON* pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                               DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel);

// Closes the menus (not the quick set-up menu); hides them and shows them again.
// Variants with a selector icon drawn in the row, an item icon, or a function run before a
// sub-menu opens; icon selectors; number items in sub-menus.
BOOLEAN U_MENU_bRegisterInfoActionMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                               MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                               BOOLEAN bConfirm, const ICON* pSelectorIcon,
                                               MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoSliderMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoActionListMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                                   MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                                   const DB_TEXT_TABLE* pActionListChoices,
                                                   MENU_ACTION_FUNCTION* const* pt2Function,
                                                   const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel,
                                                   FOURCHARID FourCharId, const BOOLEAN* bConfirm);
BOOLEAN U_MENU_bRegisterFloatingActionListMenu(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                               const ICON* pSelectorIcon, MENU_PRIORITY menuPriority,
                                               U32 u32numActionItems, const DB_TEXT_TABLE* pActionListChoices,
                                               MENU_ACTION_FUNCTION* const* pt2Function,
                                               MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                               const BOOLEAN* bConfirm);
// Takes two icons: the item's icon for the ordinary state and, near the end, the one for the
// active state. The three flags before it are all BOOLEAN, so check their order: confirm, always,
// icon only.
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                                  const ICON* pFloatingMenuItemIcon,
                                                  MENU_PRIORITY menuItemPriority,
                                                  MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                                  BOOLEAN bDispIconAlways, BOOLEAN bDispIconOnly,
                                                  const ICON* pFloatingMenuItemActiveIcon,
                                                  MENU_USER_LEVEL userLevel);
// Two icons again, but for different places: pFloatingMenuItemIcon belongs to the item and
// pSelectorIcon is drawn with its control.
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItemWithIcon(
    DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pSliderName, const ICON* pFloatingMenuItemIcon,
    MENU_PRIORITY menuPriority, FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
    DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
    const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                            const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                            U32 u32numSubMenus, const DB_TEXT_TABLE* pSumMenuChoices,
                                            const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel);
// The callback runs before the sub-menu is entered, so it can prepare the data the sub-menu's
// items are about to show.
BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                              const DB_TEXT_TABLE* pSumMenuChoices,
                                              const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                              MENU_ACTION_FUNCTION* p2Function);
// Icons stand in for the texts, so the text list of the selector stays null. The icon and value
// arrays must both have numSelections entries.
BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelections, const ICON* const* pSelectionIcons,
                                            const U32* pSelectionValues, MENU_USER_LEVEL userLevel,
                                            LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             U32 numSelections, const ICON* const* pSelectionIcons,
                                             const U32* pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                                MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                U32 numSelections, const ICON* const* pSelectionIcons,
                                                const U32* pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingIconSelectorMenu(DB_TEXT_TABLE pFloatingMenuName,
                                                 DB_TEXT_TABLE pFloatingMenuItemName,
                                                 const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                                 FOURCHARID FourCharId, U32 numSelections,
                                                 const ICON* const* pSelectionIcons,
                                                 const U32* pSelectionValues, MENU_USER_LEVEL userLevel);
// Placed by sub-menu name but otherwise filled as the main form, with the bounds taken from
// pLimits.
BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                            DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                           MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                           DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                           MENU_USER_LEVEL userLevel);

void U_MENU_vClearMenus(void);
// The menus stay registered while hidden. U_MENU_vRestoreMenus is the call that brings them back,
// so a task that hides them has to reach it on every way out.
void U_MENU_vHideMenus(void);
void U_MENU_vRestoreMenus(void);

// ---- control drawing -------------------------------------------------------------------
// The focused row's widgets. Each routine only draws into the bitmap at the lower-left
// anchor (logical, y up) and keeps no state; the caller holds RES_MENU when the parameters
// belong to the menu task. Values are display-unit values read in the item's data format.
void U_MENU_vPrecisionFormat(char* endString, float value, U8 precision);
// The action arrow at the right end of a W-wide row.
void U_MENU_vDrawControlAction(BITMAP* pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                               U32 u32subMenuHeight);
// Closed or single-choice lists show the action arrow; an open one its popup right of the row.
void U_MENU_vDrawControlActionList(BITMAP* pBitmap, POINT anchor, U32 u32value,
                                   const M_ACTION_LIST_PARAMETERS* parameters, U32 u32menuWidth,
                                   U32 u32actionListHeight);
// dbValue and the bounds in the parameters carry no type of their own: dataFormat says how to read
// them, and a format that does not belong to the item would misread all of them alike.
void U_MENU_vDrawControlNumericEntry(BITMAP* pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                     const M_NUMERIC_ENTRY_PARAMETERS* parameters, DATA_FORMAT dataFormat,
                                     U32 u32numboxWidth, U32 u32numboxHeight);
// Measures dbValue against the lower and upper bound in the parameters, so these must have been
// filled from the limits table before the row is drawn.
void U_MENU_vDrawControlProgressBar(BITMAP* pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                    const M_PROGRESS_BAR_PARAMETERS* parameters, DATA_FORMAT dataFormat,
                                    U32 u32barWidth, U32 u32barHeight);
// Labels either side of the 132-wide tray; a full bar is w - 6 fill columns from the anchor.
void U_MENU_vDrawControlSlider(BITMAP* pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                               const M_SLIDER_PARAMETERS* parameters, DATA_FORMAT dataFormat,
                               U32 u32sliderWidth, U32 u32sliderHeight);
// The current choice centred in the width, with an arrow towards each further choice.
void U_MENU_vDrawControlSelectionBox(BITMAP* pBitmap, POINT anchor, U8 u8CurSel,
                                     const M_SELECTION_BOX_PARAMETERS* parameters, U32 u32selectorWidth,
                                     U32 u32selectorHeight, COLOR backgroundColor);
// Gets the check state as u32value and no parameter struct, so it cannot ask getCheck itself; the
// caller does that first and passes the result.
void U_MENU_vDrawControlCheckList(BITMAP* pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                                  U32 u32subMenuHeight);
void U_MENU_vDrawControlCheckBox(BITMAP* pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                                 U32 u32subMenuHeight);
// Closed or single-choice: the action arrow; open: the flyout of choices beside the row, moved
// by whole rows to stay on the screen.
void U_MENU_vDrawControlSubMenu(BITMAP* pBitmap, POINT anchor, U32 u32value,
                                const M_SUB_MENU_PARAMETERS* parameters, U32 u32menuWidth,
                                U32 u32subMenuHeight);
// Takes the same arguments as U_MENU_vDrawControlSubMenu, so the caller can pick either by the
// item's control kind.
void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP* pBitmap, POINT anchor, U32 u32value,
                                           const M_SUB_MENU_PARAMETERS* parameters, U32 u32menuWidth,
                                           U32 u32subMenuHeight);
// A side without text draws nothing; a held side (direction 7 west, 3 east) shows its lit arrow.
void U_MENU_vDrawLeftRightAction(BITMAP* pBitmap, POINT anchor,
                                 const M_LEFT_RIGHT_ACTION_PARAMETERS* parameters, U32 u32controlWidth,
                                 U32 u32controlHeight, BOOLEAN bContinuousPress, U32 u32LastKeyPressed);
// Filled triangles of vertical (left, right) or horizontal (up, down) lines, the flat side at
// the anchor; an even size loses one pixel.
// The four arms around the centre; an arm is lit while bActive and its key (7 west, 3 east,
// 32 north, 64 south) is the last one. The value is read as a float.
void U_MENU_vDrawControlComboBox(BITMAP* pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                 const M_COMBO_BOX_PARAMETERS* parameters, DATA_FORMAT dataFormat,
                                 U32 u32BoxWidth, U32 u32BoxHeight, BOOLEAN bActive, U32 u32LastKey,
                                 BOOLEAN bDisabled);
// Needs a middle row for the tip, hence the odd size: a height of 9 is drawn as 9, a height of 8
// as 7. Callers that centre the arrow should reckon with the smaller size.
void U_MENU_vDrawArrowLeft(BITMAP* pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
void U_MENU_vDrawArrowRight(BITMAP* pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
// For the up and down arrows the size is the width, not the height, and the same rounding applies:
// 12 gives 11.
void U_MENU_vDrawArrowUp(BITMAP* pBitmap, POINT anchor, U32 arrowWidth, COLOR color);
void U_MENU_vDrawArrowDown(BITMAP* pBitmap, POINT anchor, U32 arrowWidth, COLOR color);
// Menu faces: bold and regular 17, bold 14 (Arial Unicode in the wide-text languages).
const FONT_DEF* U_MENU_pBold17(void);
// The face depends on the current language, so ask for it when drawing instead of keeping the
// pointer across a language change.
const FONT_DEF* U_MENU_pRegular17(void);
const FONT_DEF* U_MENU_pBold14(void);
