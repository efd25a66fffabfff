// What the menu task's files share and nobody else sees: the task's state record, the small
// helpers, the filing, activation and value calls the dispatch makes, and the row layout.
#pragma once
#include "ui/t_menu.h"
#include "graphics/g_icon.h"
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "nav/u_nav_twr.h"
#include "system/datadict.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include "zuriderev/g_types.h"
#include <atomic>
#include <initializer_list>

// navigation core calls
extern void T_NAV_vClearGoToMenu(void);
extern void T_NAV_vGoToWaypointInMenu(void);
extern BOOLEAN T_NAV_bGPSDetected(void);

namespace menu_task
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

extern MENU_TASK_STATE s_state;
inline MENU_TASK_STATE& S = s_state;

// What the task's files share besides the state record: the start resets that record by
// assignment, which an atomic cannot take, and the row copies' types are the navigation core's,
// which the public header does not include.
struct MENU_SHARED_STATE
{
    // The view whose express menu is open (0 when none has been opened), set by the task when it
    // chooses or opens one; read on any thread through T_MENU_u32GetHotMenuView.
    std::atomic<U32> s_u32HotMenuView{0};

    // Route and waypoint names shown in rows, copied at each width computation so that drawing
    // never holds the navigation store's lock (guarded by RES_MENU like the state record).
    ROUTE s_CursoredRouteList[5]{};
    ROUTE s_LastSavedRoute{}, s_CurrentTravelingRoute{};
    WAYPOINT s_LastCreatedWaypoint{}, s_CursorWaypoint{};
};

// Defined in t_menu.cpp.
extern MENU_SHARED_STATE s_shared;

// ---- small helpers, keys and layers (t_menu.cpp) ----
U32 prvUserLevel(void);
bool prvVisible(U32 level, U32 cusr);
void prvClick(bool bGood);
void prvWriteActive(void);
void prvSetActive(ACTIVE_MENU m);
bool prvIsSubMenuKind(ACTIVE_MENU m);
bool prvIsMainSubMenu(ACTIVE_MENU m);
menu_item* prvHighlighted(void);
void prvFreeList(MENU_LIST* l);
bool prvInList(const MENU_LIST* l, const menu_item* it);
menu_item* prvFindTitle(const MENU_LIST* l, DB_TEXT_TABLE title);
// Unlinks and frees the item with that title; TRUE when there was one.
bool prvRemoveTitle(MENU_LIST* l, DB_TEXT_TABLE title);
int prvFindTab(DB_TEXT_TABLE name);
int prvFindSubMenu(DB_TEXT_TABLE name);
int prvFindInfoMenu(DB_TEXT_TABLE name);
int prvFindFloating(DB_TEXT_TABLE name);
// The first express record of the view whose split type is one of the two.
int prvFindHotMenu(S32 view, S32 type1, S32 type2);
void prvRegisterMenuKeys(void);
void prvRemoveLayers(void);
void prvRegisterLayer(LAYER_ID layer);
void prvReleaseExitKey(void);
void prvStopExitTimer(void);
void prvCloseChoiceList(menu_item* it);
bool prvChoiceListOpen(const menu_item* it);
U32 prvChoiceCount(const menu_item* it);
void T_MENU_vDoRemoveMenus(bool bWillPopNewMenu);
void prvRemoveMenus(void);
void prvRedraw(void);

// ---- items and filing (t_menu_items.cpp) ----
void prvAddTab(const MSG_ADD_MENU_TAB* m);
void prvAddItem(const MSG_ADD_MENU_ITEM* m);
void prvAddHotMenu(const MSG_ADD_HOT_MENU* m);
void prvAddInfoMenu(const MSG_ADD_INFO_MENU* m);
void prvCopyAltName(char* to, const char* from);
void prvAddFloatingMenu(const MSG_ADD_FLOATING_MENU* m);
void prvRemoveFloatingMenu(const MSG_FLOATING_MENU* m);
void prvAddFloatingItem(const MSG_ADD_MENU_ITEM* m);
void prvRemoveFloatingItem(const MSG_REMOVE_MENU* m);
void prvAddSingleCenteredItem(const MSG_ADD_SINGLE_CENTERED_MENU_ITEM* m);
void prvActivateSingleCentered(const MSG_ACTIVATE_SINGLE_CENTERED_MENU* m);
void prvRemoveTab(const MSG_REMOVE_TAB* m);
void prvRemoveItem(const MSG_REMOVE_MENU* m);

// ---- activation and the shown list (t_menu_list.cpp) ----
void prvOpenMainMenu(void);
void prvOpenWithMenuKey(void);
void prvActivateHotMenu(const MSG_ACTIVATE_HOT_MENU* m);
void prvActivateFloating(const MSG_FLOATING_MENU* m);
void prvActivateInfo(const MSG_ACTIVATE_INFO_MENU* m);
void prvActivateSubMenu(S32 id);
void prvWindow(S32* pTop, S32 rows);
S32 prvQuickRows(void);
void prvApplyCursorRule(void);
S32* prvTopOfKind(void);
void prvRecordTitle(void);

// ---- values (t_menu_values.cpp) ----
U32 prvMultiplier(U32 count);
double prvUnitsAsDouble(DB_DATA_TYPE v, DATA_FORMAT f);
DB_DATA_TYPE prvFromDouble(double d, DATA_FORMAT f);
const char* prvLangText(DB_TEXT_TABLE t);
// The value text of a number item from its display value, bounds and texts.
void prvNumberString(menu_item* it);

// ---- menu layout (t_menu_layout.cpp) ----
constexpr S32 ROW_H = 54, STRIP_Y = 440, TAB_W = 54, MORE_H = 24, SCREEN_W = 800;
constexpr FOURCHARID IRT0 = FCID("IRT0"), IRT4 = FCID("IRT4"), CLRT = FCID("CLRT"), CLWC = FCID("CLWC"),
                     ICWP = FCID("ICWP"), CCRT = FCID("CCRT"), ICIT = FCID("ICIT"), CPSM = FCID("CPSM"),
                     SBT1 = FCID("SBT1"), SBT2 = FCID("SBT2"), IBTV = FCID("IBTV");

struct ROW_TEXT
{
    char buf[80];
    const char* s;
};
void prvLine(BITMAP* b, U32 colorIndex, S32 x0, S32 y0, S32 x1, S32 y1);
// A row title: the current language's text, else the English one in the current text form.
const char* prvTitle(DB_TEXT_TABLE t, char* buf, size_t size);
ROW_TEXT prvItemTitle(const menu_item* it);
bool prvIsRouteId(FOURCHARID id);
// The route or waypoint an action list bound to a store id shows; its name and icon.
const char* prvBoundName(const menu_item* it, const ICON** ppIcon);
} // namespace menu_task

// The module's files use these names as their own.
using namespace menu_task;
