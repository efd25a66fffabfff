// The menu client calls, on the calling task's thread; each builds a message for the menu task,
// which files the items on its own thread.
#include "ui/u_menu.h"
#include "ui/u_menu_draw.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_mbox.h"
#include "system/language.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
struct GENERIC_MESSAGE_BOX
{
    GENERIC_MESSAGE Header;
};

template <class T> T* prvNew(CMD_ID cmd, MBOX* pBox)
{
    return U_TASKMBOX_pNewMessage<T>(FCID("TMNU"), cmd, pBox);
}

MSG_ADD_MENU_ITEM* prvItem(MBOX* pBox, DB_TEXT_TABLE pMenuName, MENU_PRIORITY priority, MENU_USER_LEVEL level,
                           MENU_CONTROL control)
{
    auto* m = prvNew<MSG_ADD_MENU_ITEM>(CMD_ID_REGISTER_MENU_ITEM, pBox);
    if (!m) return nullptr;
    m->view = USED_BY_ALL;
    m->splitType = SPLIT_FULL_WINDOW;
    m->descriptor.pMenuName = pMenuName;
    m->descriptor.menuPriority = priority;
    m->descriptor.menuUserLevel = level;
    m->descriptor.control = control;
    return m;
}

// Number parameters shared by sliders, bars and numeric entries.
template <class P>
void prvNumber(P& s, FOURCHARID id, const MENU_LIMITS* pLimits, DB_TEXT_TABLE left, DB_TEXT_TABLE right,
               DB_TEXT_TABLE suffix)
{
    s.FourCharId = id;
    s.pLimits = pLimits;
    s.pCtrlTextLeft = left;
    s.pCtrlTextRight = right;
    s.valueStrSuffix = suffix;
}

void prvSubMenu(MSG_ADD_MENU_ITEM* m, U32 n, const DB_TEXT_TABLE* choices, const DB_TEXT_TABLE* names)
{
    M_SUB_MENU_PARAMETERS& s = m->descriptor.parameters.submenu;
    s.pSubMenuChoices = choices;
    s.pSubMenuNames = names;
    s.numberChoices = n;
}

void prvAction(MSG_ADD_MENU_ITEM* m, MENU_ACTION_FUNCTION* fn, BOOLEAN bConfirm)
{
    m->descriptor.parameters.action.pt2Function = fn;
    m->descriptor.parameters.action.confirm = bConfirm;
}

BOOLEAN prvRemove(CMD_ID cmd, DB_TEXT_TABLE item, DB_TEXT_TABLE tab, DB_TEXT_TABLE sub, LAYER_ID view,
                  SPLIT_WINDOW_TYPE split)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_REMOVE_MENU>(cmd, &box);
    if (!m) return FALSE;
    m->pMenuName = item;
    m->pTabName = tab;
    m->pSubMenuName = sub;
    m->view = view;
    m->splitType = split;
    return U_TASKMBOX_bPost(m, box);
}

// A message naming one menu record by its title.
template <class T> BOOLEAN prvNamed(CMD_ID cmd, DB_TEXT_TABLE T::*field, DB_TEXT_TABLE name)
{
    MBOX box = 0;
    T* m = prvNew<T>(cmd, &box);
    if (!m) return FALSE;
    m->*field = name;
    return U_TASKMBOX_bPost(m, box);
}

void prvBare(CMD_ID cmd)
{
    MBOX box = 0;
    if (auto* m = prvNew<GENERIC_MESSAGE_BOX>(cmd, &box)) (void)U_TASKMBOX_bPost(m, box);
}

void prvAltName(char* to, BOOLEAN* pbShow, const char* from)
{
    if (!from) *pbShow = FALSE;
    if (*pbShow) strncpy(to, from, MENU_ALT_NAME_SIZE - 1);
}

void prvActionList(MSG_ADD_MENU_ITEM* m, U32 n, const DB_TEXT_TABLE* choices,
                   MENU_ACTION_FUNCTION* const* fns, FOURCHARID id, const BOOLEAN* bConfirm,
                   const ICON* pSelectorIcon)
{
    M_ACTION_LIST_PARAMETERS& a = m->descriptor.parameters.actionList;
    a.pActionListChoices = choices;
    a.numberChoices = n;
    a.pt2Function = fns;
    a.FourCharId = id;
    a.bConfirm = bConfirm;
    a.pSelectorIcon = pSelectorIcon;
}

void prvSelector(MSG_ADD_MENU_ITEM* m, FOURCHARID id, U32 n, const DB_TEXT_TABLE* list, const U32* values,
                 const ICON* const* icons = nullptr)
{
    M_SELECTION_BOX_PARAMETERS& s = m->descriptor.parameters.selector;
    s.FourCharId = id;
    s.pSelectionList = list;
    s.pSelectionIcons = icons;
    s.pSelectionValueArray = values;
    s.numberSelections = n;
}
} // namespace

BOOLEAN U_MENU_bRegisterMainSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelections,
                                         const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                         MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    m->pTabName = pTabName;
    prvSelector(m, FourCharId, numSelections, pSelectionList, pSelectionValues);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterMainActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                       MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                       BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_ACTION);
    if (!m) return FALSE;
    m->pTabName = pTabName;
    m->descriptor.parameters.action.pt2Function = p2Function;
    m->descriptor.parameters.action.confirm = bConfirm;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterMainMenuItem(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName)
{
    return prvRemove(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, pTabName, nullptr, USED_BY_ALL,
                     SPLIT_FULL_WINDOW);
}

BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ADD_HOT_MENU>(CMD_ID_REGISTER_HOT_MENU, &box);
    if (!m) return FALSE;
    m->view = view;
    m->type = splitType;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotSelectorMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelections,
                                        const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                        MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    m->view = view;
    m->splitType = splitType;
    m->pMenuIcon = pMenuIcon;
    prvSelector(m, FourCharId, numSelections, pSelectionList, pSelectionValues);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                      MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                      const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                      DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                      MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_SLIDER);
    if (!m) return FALSE;
    m->view = view;
    m->splitType = splitType;
    m->pMenuIcon = pMenuIcon;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterHotMenuItem(DB_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return prvRemove(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, nullptr, nullptr, view, splitType);
}

void U_MENU_vActivateSpecifiedHotMenu(U32 u32View)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ACTIVATE_HOT_MENU>(CMD_ID_ACTIVATE_HOT_MENU, &box);
    if (!m) return;
    m->u32view = u32View;
    (void)U_TASKMBOX_bPost(m, box);
}

// ---- main-menu tabs and items ------------------------------------------------------------
namespace
{
// An item of the main menu, a sub-menu or an info menu (the three routes by name).
MSG_ADD_MENU_ITEM* prvRouted(MBOX* pBox, DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTab, DB_TEXT_TABLE pSub,
                             DB_TEXT_TABLE pInfo, MENU_PRIORITY priority, MENU_USER_LEVEL level,
                             MENU_CONTROL control)
{
    MSG_ADD_MENU_ITEM* m = prvItem(pBox, pMenuName, priority, level, control);
    if (!m) return nullptr;
    m->pTabName = pTab;
    m->pSubMenuName = pSub;
    m->pInfoMenuName = pInfo;
    return m;
}

// Main-menu sub-menu items: an optional icon and a function run before entering.
BOOLEAN prvMainSubMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName, const ICON* pMenuIcon,
                       MENU_PRIORITY menuPriority, U32 n, const DB_TEXT_TABLE* choices,
                       const DB_TEXT_TABLE* names, MENU_USER_LEVEL userLevel, MENU_ACTION_FUNCTION* fn)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, pTabName, nullptr, nullptr, menuPriority, userLevel, M_SUB_MENU);
    if (!m) return FALSE;
    m->pMenuIcon = pMenuIcon;
    prvSubMenu(m, n, choices, names);
    m->descriptor.parameters.submenu.pt2Function = fn;
    return U_TASKMBOX_bPost(m, box);
}

// The parameters of a slider, numeric entry or progress bar.
void prvNumberParameters(CONTROL_PARAMETERS& p, MENU_CONTROL control, FOURCHARID id,
                         const MENU_LIMITS* pLimits, const MENU_STEP_LEVELS* pLevels, DB_TEXT_TABLE left,
                         DB_TEXT_TABLE right, DB_TEXT_TABLE suffix)
{
    if (control == M_PROGRESS_BAR)
        prvNumber(p.progress, id, pLimits, left, right, suffix);
    else if (control == M_NUMERIC_ENTRY)
        prvNumber(p.numEntry, id, pLimits, left, right, suffix);
    else
    {
        prvNumber(p.slider, id, pLimits, left, right, suffix);
        p.slider.pLevels = pLevels;
    }
}

BOOLEAN prvNumberItem(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTab, DB_TEXT_TABLE pSub, MENU_PRIORITY priority,
                      MENU_CONTROL control, FOURCHARID id, const MENU_LIMITS* pLimits,
                      const MENU_STEP_LEVELS* pLevels, DB_TEXT_TABLE left, DB_TEXT_TABLE right,
                      DB_TEXT_TABLE suffix, MENU_USER_LEVEL level)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvRouted(&box, pMenuName, pTab, pSub, nullptr, priority, level, control);
    if (!m) return FALSE;
    prvNumberParameters(m->descriptor.parameters, control, id, pLimits, pLevels, left, right, suffix);
    return U_TASKMBOX_bPost(m, box);
}
} // namespace

BOOLEAN U_MENU_bRegisterTab(DB_TEXT_TABLE pTabName, TAB_PRIORITY priority, const ICON* pTabIcon,
                            MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ADD_MENU_TAB>(CMD_ID_REGISTER_MENU_TAB, &box);
    if (!m) return FALSE;
    m->pTabName = pTabName;
    m->priority = priority;
    m->pTabIcon = pTabIcon;
    m->menuUserLevel = userLevel;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterTab(DB_TEXT_TABLE pTabName)
{
    return prvNamed(CMD_ID_UNREGISTER_MENU_TAB, &MSG_REMOVE_TAB::pTabName, pTabName);
}

BOOLEAN U_MENU_bRegisterMainSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, pTabName, nullptr, menuPriority, M_SLIDER, FourCharId, pLimits, nullptr,
                         pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                              const MENU_LIMITS* pLimits, const MENU_STEP_LEVELS* pLevels,
                                              DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                              DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, pTabName, nullptr, menuPriority, M_SLIDER_VARIABLE_STEP, FourCharId,
                         pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterMainNumEntryMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                         const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                         DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                         MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, pTabName, nullptr, menuPriority, M_NUMERIC_ENTRY, FourCharId, pLimits,
                         nullptr, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterMainProgBarMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                        DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, pTabName, nullptr, menuPriority, M_PROGRESS_BAR, FourCharId, pLimits,
                         nullptr, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterMainActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                           MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                           const DB_TEXT_TABLE* pActionListChoices,
                                           MENU_ACTION_FUNCTION* const* pt2Function,
                                           MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                           const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, pTabName, nullptr, nullptr, menuPriority, userLevel, M_ACTION_LIST);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, nullptr);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterMainSubMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                    MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                    const DB_TEXT_TABLE* pSumMenuChoices, const DB_TEXT_TABLE* pSumMenuNames,
                                    MENU_USER_LEVEL userLevel)
{
    return prvMainSubMenu(pMenuName, pTabName, nullptr, menuPriority, u32numSubMenus, pSumMenuChoices,
                          pSumMenuNames, userLevel, nullptr);
}

BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                            const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                            U32 u32numSubMenus, const DB_TEXT_TABLE* pSumMenuChoices,
                                            const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel)
{
    return prvMainSubMenu(pMenuName, pTabName, pMenuIcon, menuPriority, u32numSubMenus, pSumMenuChoices,
                          pSumMenuNames, userLevel, nullptr);
}

BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                              const DB_TEXT_TABLE* pSumMenuChoices,
                                              const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                              MENU_ACTION_FUNCTION* p2Function)
{
    return prvMainSubMenu(pMenuName, pTabName, nullptr, menuPriority, u32numSubMenus, pSumMenuChoices,
                          pSumMenuNames, userLevel, p2Function);
}

// ---- sub-menus ---------------------------------------------------------------------------
BOOLEAN U_MENU_bRegisterSubMenu(DB_TEXT_TABLE pSubMenuName, TAB_PRIORITY priority, const ICON* pMenuIcon,
                                MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ADD_SUB_MENU>(CMD_ID_REGISTER_SUB_MENU, &box);
    if (!m) return FALSE;
    m->pSubMenuName = pSubMenuName;
    m->priority = priority;
    m->pMenuIcon = pMenuIcon;
    m->menuUserLevel = userLevel;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelections, const DB_TEXT_TABLE* pSelectionList,
                                            const U32* pSelectionValues, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    prvSelector(m, FourCharId, numSelections, pSelectionList, pSelectionValues);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                          MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                          DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                          MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, nullptr, pSubMenuName, menuPriority, M_SLIDER, FourCharId, pLimits,
                         nullptr, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterSubMenuActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                          MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                          BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_ACTION);
    if (!m) return FALSE;
    prvAction(m, p2Function, bConfirm);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuSubMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                       MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                       const DB_TEXT_TABLE* pSumMenuChoices,
                                       const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_SUB_MENU);
    if (!m) return FALSE;
    prvSubMenu(m, u32numSubMenus, pSumMenuChoices, pSumMenuNames);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, U32 u32Context,
                                            GET_CHECK_FUNC* getCheck, SET_CHECK_FUNC* setCheck,
                                            MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_CHECK_BOX);
    if (!m) return FALSE;
    m->descriptor.parameters.checkList = {u32Context, getCheck, setCheck};
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuLeftRightActionMenu(
    DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pLeftOption,
    MENU_ACTION_FUNCTION* pLeftPressFunction, MENU_ACTION_FUNCTION* pLeftReleaseFunction,
    DB_TEXT_TABLE pRightOption, MENU_ACTION_FUNCTION* pRightPressFunction,
    MENU_ACTION_FUNCTION* pRightReleaseFunction, MENU_PRIORITY menuPriority, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel,
                                     M_LEFT_RIGHT_ACTION);
    if (!m) return FALSE;
    M_LEFT_RIGHT_ACTION_PARAMETERS& a = m->descriptor.parameters.leftRightAction;
    a.left = {pLeftOption, TRUE, pLeftPressFunction, pLeftReleaseFunction};
    a.right = {pRightOption, TRUE, pRightPressFunction, pRightReleaseFunction};
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterSubMenuItem(DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pSubMenuItemName)
{
    return prvRemove(CMD_ID_UNREGISTER_MENU_ITEM, pSubMenuItemName, nullptr, pSubMenuName, USED_BY_ALL,
                     SPLIT_FULL_WINDOW);
}

BOOLEAN U_MENU_bUnregisterSubMenuItemWait(DB_TEXT_TABLE pSubMenuName, DB_TEXT_TABLE pSubMenuItemName,
                                          SEMA sema)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_REMOVE_MENU>(CMD_ID_UNREGISTER_MENU_ITEM, &box);
    if (!m) return FALSE;
    m->pMenuName = pSubMenuItemName;
    m->pSubMenuName = pSubMenuName;
    m->view = USED_BY_ALL;
    m->splitType = SPLIT_FULL_WINDOW;
    if (L_MBOX_SendWait(box, m, NORMAL_PRIORITY, sema) != 0)
    {
        H_MEMORY_vFree(m);
        return FALSE;
    }
    H_MEMORY_vFree(m);
    return TRUE;
}

// ---- express items -----------------------------------------------------------------------
namespace
{
MSG_ADD_MENU_ITEM* prvHot(MBOX* pBox, DB_TEXT_TABLE pMenuName, const ICON* pIcon, MENU_PRIORITY priority,
                          MENU_USER_LEVEL level, MENU_CONTROL control, LAYER_ID view, SPLIT_WINDOW_TYPE split)
{
    MSG_ADD_MENU_ITEM* m = prvItem(pBox, pMenuName, priority, level, control);
    if (!m) return nullptr;
    m->pMenuIcon = pIcon;
    m->view = view;
    m->splitType = split;
    return m;
}

BOOLEAN prvHotNumberItem(DB_TEXT_TABLE pMenuName, const ICON* pIcon, MENU_PRIORITY priority,
                         MENU_CONTROL control, FOURCHARID id, const MENU_LIMITS* pLimits, DB_TEXT_TABLE left,
                         DB_TEXT_TABLE right, DB_TEXT_TABLE suffix, MENU_USER_LEVEL level, LAYER_ID view,
                         SPLIT_WINDOW_TYPE split)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvHot(&box, pMenuName, pIcon, priority, level, control, view, split);
    if (!m) return FALSE;
    prvNumberParameters(m->descriptor.parameters, control, id, pLimits, nullptr, left, right, suffix);
    return U_TASKMBOX_bPost(m, box);
}
} // namespace

BOOLEAN U_MENU_bRegisterHotNumEntryMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                        MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                        DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return prvHotNumberItem(pMenuName, pMenuIcon, menuPriority, M_NUMERIC_ENTRY, FourCharId, pLimits,
                            pControlTextLeft, pControlTextRight, pValueSuffix, userLevel, view, splitType);
}

BOOLEAN U_MENU_bRegisterHotProgBarMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return prvHotNumberItem(pMenuName, pMenuIcon, menuPriority, M_PROGRESS_BAR, FourCharId, pLimits,
                            pControlTextLeft, pControlTextRight, pValueSuffix, userLevel, view, splitType);
}

BOOLEAN U_MENU_bRegisterHotActionMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                      MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                      BOOLEAN bConfirm, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_ACTION, view, splitType);
    if (!m) return FALSE;
    prvAction(m, p2Function, bConfirm);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             const MENU_LIMITS* pLimits, const MENU_STEP_LEVELS* pLevels,
                                             DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                             DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel,
                                             LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP, view, splitType);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    m->descriptor.parameters.slider.pLevels = pLevels;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view,
                                               SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_SLIDER_IMMEDIATE, view, splitType);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotSubMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                   U32 u32numSubMenus, const DB_TEXT_TABLE* pSumMenuChoices,
                                   const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_SUB_MENU, view, splitType);
    if (!m) return FALSE;
    prvSubMenu(m, u32numSubMenus, pSumMenuChoices, pSumMenuNames);
    return U_TASKMBOX_bPost(m, box);
}

// ---- quick set-up ------------------------------------------------------------------------
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                          FOURCHARID FourCharId, U32 numSelections,
                                          const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                          MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvHot(&box, pMenuName, nullptr, menuPriority, userLevel, M_SELECTION_BOX,
                                  USED_BY_ALL, SPLIT_QUICK_WINDOW);
    if (!m) return FALSE;
    prvSelector(m, FourCharId, numSelections, pSelectionList, pSelectionValues);
    return U_TASKMBOX_bPost(m, box);
}

// Sent with the quick set-up split type, so that the menu task removes it from that menu
// and leaves the express menus alone.
BOOLEAN U_MENU_bUnregisterQuickMenuItem(DB_TEXT_TABLE pMenuName)
{
    return prvRemove(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, nullptr, nullptr, USED_BY_ALL,
                     SPLIT_QUICK_WINDOW);
}

// ---- info menus --------------------------------------------------------------------------
BOOLEAN U_MENU_bRegisterInfoMenu(DB_TEXT_TABLE pMenuTitle)
{
    return prvNamed(CMD_ID_REGISTER_INFO_MENU, &MSG_ADD_INFO_MENU::pInfoMenuName, pMenuTitle);
}

BOOLEAN U_MENU_bRegisterInfoActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                       BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    return U_MENU_bRegisterInfoActionMenuWithIcon(pMenuName, pInfoMenuName, menuPriority, p2Function,
                                                  bConfirm, nullptr, userLevel);
}

BOOLEAN U_MENU_bRegisterInfoActionMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                               MENU_PRIORITY menuPriority, MENU_ACTION_FUNCTION* p2Function,
                                               BOOLEAN bConfirm, const ICON* pSelectorIcon,
                                               MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_ACTION);
    if (!m) return FALSE;
    prvAction(m, p2Function, bConfirm);
    m->descriptor.parameters.action.pSelectorIcon = pSelectorIcon;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_ActivateInfoMenu(DB_TEXT_TABLE pInfoMenuName, const DB_TEXT_TABLE* pActiveMenus,
                                U8 u8numActiveMenus, BOOLEAN bDisplayAltName, const char* pStrAltName)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ACTIVATE_INFO_MENU>(CMD_ID_ACTIVATE_INFO_MENU, &box);
    if (!m) return FALSE;
    m->pInfoMenuName = pInfoMenuName;
    m->pActiveMenus = pActiveMenus;
    m->u8numActiveMenus = u8numActiveMenus;
    m->bDisplayAltName = bDisplayAltName;
    prvAltName(m->aStrAltName, &m->bDisplayAltName, pStrAltName);
    return U_TASKMBOX_bPost(m, box);
}

// ---- floating menus ----------------------------------------------------------------------
BOOLEAN U_MENU_bRegisterFloatingMenu(DB_TEXT_TABLE pMenuTitle, MENU_ACTION_FUNCTION* fnCbOnGoTo,
                                     MENU_ACTION_FUNCTION* fnCbOnExit, BOOLEAN bDisplayAltName,
                                     const char* pStrAltName)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ADD_FLOATING_MENU>(CMD_ID_REGISTER_FLOATING_MENU, &box);
    if (!m) return FALSE;
    m->pFloatingMenuName = pMenuTitle;
    m->GoToKeyHandler = fnCbOnGoTo;
    m->ExitKeyHandler = fnCbOnExit;
    m->bDisplayAltName = bDisplayAltName;
    prvAltName(m->aStrAltName, &m->bDisplayAltName, pStrAltName);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingActionMenu(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                           const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                           MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                           MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_ACTION);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    prvAction(m, p2Function, bConfirm);
    m->descriptor.parameters.action.pSelectorIcon = pFloatingMenuIcon;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterFloatingMenu(DB_TEXT_TABLE pFloatingMenuName)
{
    return prvNamed(CMD_ID_UNREGISTER_FLOATING_MENU, &MSG_FLOATING_MENU::pFloatingMenuName,
                    pFloatingMenuName);
}

BOOLEAN U_MENU_bUnregisterFloatingMenuItem(DB_TEXT_TABLE pFloatingMenuName,
                                           DB_TEXT_TABLE pFloatingMenuItemName)
{
    return prvRemove(CMD_ID_UNREGISTER_FLOATING_MENU_ITEM, pFloatingMenuItemName, pFloatingMenuName, nullptr,
                     USED_BY_ALL, SPLIT_FULL_WINDOW);
}

BOOLEAN U_MENU_ActivateFloatingMenu(DB_TEXT_TABLE pFloatingMenuName)
{
    return prvNamed(CMD_ID_ACTIVATE_FLOATING_MENU, &MSG_FLOATING_MENU::pFloatingMenuName, pFloatingMenuName);
}

// ---- the single-centred menu -------------------------------------------------------------
namespace
{
// A single-centred item: the menu's name is also the item's title; priority 2, basic level.
MSG_ADD_SINGLE_CENTERED_MENU_ITEM* prvSingleCentered(MBOX* pBox, DB_TEXT_TABLE pMenuName, const ICON* pIcon,
                                                     MENU_CONTROL control, BOOLEAN bDisplayMenu,
                                                     BOOLEAN bLoopValues)
{
    auto* m = prvNew<MSG_ADD_SINGLE_CENTERED_MENU_ITEM>(CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM, pBox);
    if (!m) return nullptr;
    m->pTabName = pMenuName;
    m->view = USED_BY_ALL;
    m->splitType = SPLIT_FULL_WINDOW;
    m->pMenuIcon = pIcon;
    m->descriptor.pMenuName = pMenuName;
    m->descriptor.menuPriority = MENU_PRIORITY_0;
    m->descriptor.menuUserLevel = M_BASIC;
    m->descriptor.control = control;
    m->bDisplayMenu = bDisplayMenu;
    m->bLoopSelection = bLoopValues;
    return m;
}
} // namespace

BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(DB_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections,
                                                       const DB_TEXT_TABLE* pSelectionList,
                                                       const U32* pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues)
{
    MBOX box = 0;
    auto* m = prvSingleCentered(&box, pMenuName, nullptr, M_SELECTION_BOX, bDisplayMenu, bLoopValues);
    if (!m) return FALSE;
    M_SELECTION_BOX_PARAMETERS& s = m->descriptor.parameters.selector;
    s.FourCharId = FourCharId;
    s.pSelectionList = pSelectionList;
    s.pSelectionValueArray = pSelectionValues;
    s.numberSelections = u32numSelections;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(DB_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS* pLimits,
                                                     DB_TEXT_TABLE pControlTextLeft,
                                                     DB_TEXT_TABLE pControlTextRight,
                                                     DB_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu,
                                                     BOOLEAN bLoopValues)
{
    return U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(pMenuName, nullptr, FourCharId, pLimits,
                                                               nullptr, pControlTextLeft, pControlTextRight,
                                                               pValueSuffix, bDisplayMenu, bLoopValues);
}

BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(
    DB_TEXT_TABLE pMenuName, const ICON* pIcon, FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
    const MENU_STEP_LEVELS* pLevels, DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
    DB_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues)
{
    MBOX box = 0;
    auto* m = prvSingleCentered(&box, pMenuName, pIcon, pLevels ? M_SLIDER_VARIABLE_STEP : M_SLIDER,
                                bDisplayMenu, bLoopValues);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    m->descriptor.parameters.slider.pLevels = pLevels;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(DB_TEXT_TABLE pSingleCenteredMenuName)
{
    return prvNamed(CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU,
                    &MSG_REMOVE_SINGLE_CENTERED_MENU::pSingleCenteredMenuName, pSingleCenteredMenuName);
}

void U_MENU_vActivateSingleCenteredMenu(DB_TEXT_TABLE pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                        BOOLEAN bLoopValues, DB_TEXT_TABLE pMenuLocation)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ACTIVATE_SINGLE_CENTERED_MENU>(CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU, &box);
    if (!m) return;
    m->pSingleCenteredMenuName = pMenuName;
    m->eCurrentView = eCurrentView;
    m->bDisplayMenu = bDisplayMenu;
    m->bLoopSelection = bLoopValues;
    m->pMenuLocation = pMenuLocation;
    (void)U_TASKMBOX_bPost(m, box);
}

void U_MENU_vClearMenus(void)
{
    prvBare(CMD_ID_CLEAR_MENU);
}

void U_MENU_vHideMenus(void)
{
    prvBare(CMD_ID_HIDE_MENU);
}

void U_MENU_vRestoreMenus(void)
{
    prvBare(CMD_ID_RESTORE_MENU);
}

// ---- the remaining item kinds ------------------------------------------------------------

namespace
{
BOOLEAN prvHotActionList(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                         MENU_CONTROL control, const DB_TEXT_TABLE* pActionListChoices,
                         MENU_ACTION_FUNCTION* const* pt2Function, U32 u32numActionItems,
                         MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                         FOURCHARID FourCharId, const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, control, view, splitType);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, nullptr);
    return U_TASKMBOX_bPost(m, box);
}
} // namespace

BOOLEAN U_MENU_bRegisterHotActionListMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                          MENU_PRIORITY menuPriority, const DB_TEXT_TABLE* pActionListChoices,
                                          MENU_ACTION_FUNCTION* const* pt2Function, U32 u32numActionItems,
                                          MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                          const BOOLEAN* bConfirm)
{
    return prvHotActionList(pMenuName, pMenuIcon, menuPriority, M_ACTION_LIST, pActionListChoices,
                            pt2Function, u32numActionItems, userLevel, view, splitType, FourCharId, bConfirm);
}

BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                                  MENU_PRIORITY menuPriority,
                                                  const DB_TEXT_TABLE* pActionListChoices,
                                                  MENU_ACTION_FUNCTION* const* pt2Function,
                                                  U32 u32numActionItems, MENU_USER_LEVEL userLevel,
                                                  LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                                                  FOURCHARID FourCharId, const BOOLEAN* bConfirm)
{
    return prvHotActionList(pMenuName, pMenuIcon, menuPriority, M_ACTION_LIST_SHRUNKEN, pActionListChoices,
                            pt2Function, u32numActionItems, userLevel, view, splitType, FourCharId, bConfirm);
}

BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                              MENU_PRIORITY menuPriority, U32 u32numSubMenus,
                                              const DB_TEXT_TABLE* pSumMenuChoices,
                                              const DB_TEXT_TABLE* pSumMenuNames, MENU_USER_LEVEL userLevel,
                                              LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_SUB_MENU_HOT, view, splitType);
    if (!m) return FALSE;
    prvSubMenu(m, u32numSubMenus, pSumMenuChoices, pSumMenuNames);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                             const ICON* pMenuIcon, MENU_PRIORITY menuPriority,
                                             MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                             MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_ACTION_HOT);
    if (!m) return FALSE;
    m->pMenuIcon = pMenuIcon;
    prvAction(m, p2Function, bConfirm);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                              MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                              const DB_TEXT_TABLE* pActionListChoices,
                                              MENU_ACTION_FUNCTION* const* pt2Function,
                                              MENU_USER_LEVEL userLevel, FOURCHARID FourCharId)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_ACTION_LIST);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, nullptr, nullptr);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                             MENU_PRIORITY menuPriority, U32 u32Context,
                                             GET_CHECK_FUNC* getCheck, SET_CHECK_FUNC* setCheck,
                                             MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_CHECK_LIST);
    if (!m) return FALSE;
    m->descriptor.parameters.checkList = {u32Context, getCheck, setCheck};
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterQuickSliderMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                        DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight,
                                        DB_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return U_MENU_bRegisterQuickVarStepSliderMenu(pMenuName, menuPriority, FourCharId, pLimits, nullptr,
                                                  pControlTextLeft, pControlTextRight, pValueSuffix,
                                                  userLevel);
}

BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(DB_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                               const MENU_STEP_LEVELS* pLevels,
                                               DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, nullptr, menuPriority, userLevel, pLevels ? M_SLIDER_VARIABLE_STEP : M_SLIDER,
               USED_BY_ALL, SPLIT_QUICK_WINDOW);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    m->descriptor.parameters.slider.pLevels = pLevels;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterInfoSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel)
{
    return U_MENU_bRegisterInfoSliderMenuWithIcon(pMenuName, pInfoMenuName, menuPriority, FourCharId, pLimits,
                                                  pControlTextLeft, pControlTextRight, pValueSuffix, nullptr,
                                                  userLevel);
}

BOOLEAN U_MENU_bRegisterInfoSliderMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_SLIDER);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    m->descriptor.parameters.slider.pSelectorIcon = pSelectorIcon;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterInfoActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                           MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                           const DB_TEXT_TABLE* pActionListChoices,
                                           MENU_ACTION_FUNCTION* const* pt2Function,
                                           MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                           const BOOLEAN* bConfirm)
{
    return U_MENU_bRegisterInfoActionListMenuWithIcon(pMenuName, pInfoMenuName, menuPriority,
                                                      u32numActionItems, pActionListChoices, pt2Function,
                                                      nullptr, userLevel, FourCharId, bConfirm);
}

BOOLEAN U_MENU_bRegisterInfoActionListMenuWithIcon(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                                   MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                                   const DB_TEXT_TABLE* pActionListChoices,
                                                   MENU_ACTION_FUNCTION* const* pt2Function,
                                                   const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel,
                                                   FOURCHARID FourCharId, const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_ACTION_LIST);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, pSelectorIcon);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingActionListMenu(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                               const ICON* pSelectorIcon, MENU_PRIORITY menuPriority,
                                               U32 u32numActionItems, const DB_TEXT_TABLE* pActionListChoices,
                                               MENU_ACTION_FUNCTION* const* pt2Function,
                                               MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                               const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_ACTION_LIST);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, pSelectorIcon);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pMenuName,
                                                  const ICON* pFloatingMenuItemIcon,
                                                  MENU_PRIORITY menuItemPriority,
                                                  MENU_ACTION_FUNCTION* p2Function, BOOLEAN bConfirm,
                                                  BOOLEAN bDispIconAlways, BOOLEAN bDispIconOnly,
                                                  const ICON* pFloatingMenuItemActiveIcon,
                                                  MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuItemPriority, userLevel, M_ACTION_EXT);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    m->pMenuIcon = pFloatingMenuItemIcon;
    M_ACTION_EXT_PARAMETERS& e = m->descriptor.parameters.actionExt;
    e.pt2Function = p2Function;
    e.confirm = bConfirm;
    e.bDispIconAlways = bDispIconAlways;
    e.bDispIconOnly = bDispIconOnly;
    e.pMenuActiveIcon = pFloatingMenuItemActiveIcon;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingSelectorMenu(DB_TEXT_TABLE pFloatingMenuName,
                                             DB_TEXT_TABLE pFloatingMenuItemName,
                                             const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelections,
                                             const DB_TEXT_TABLE* pSelectionList, const U32* pSelectionValues,
                                             MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pFloatingMenuItemName, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    m->pMenuIcon = pFloatingMenuIcon;
    prvSelector(m, FourCharId, numSelections, pSelectionList, pSelectionValues);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pSliderName,
                                               const ICON* pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
                                               DB_TEXT_TABLE pControlTextLeft,
                                               DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel)
{
    return U_MENU_bRegisterFloatingMenuSliderItemWithIcon(
        pFloatingMenuName, pSliderName, pFloatingMenuItemIcon, menuPriority, FourCharId, pLimits,
        pControlTextLeft, pControlTextRight, pValueSuffix, nullptr, userLevel);
}

BOOLEAN U_MENU_bRegisterFloatingMenuSliderItemWithIcon(
    DB_TEXT_TABLE pFloatingMenuName, DB_TEXT_TABLE pSliderName, const ICON* pFloatingMenuItemIcon,
    MENU_PRIORITY menuPriority, FOURCHARID FourCharId, const MENU_LIMITS* pLimits,
    DB_TEXT_TABLE pControlTextLeft, DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
    const ICON* pSelectorIcon, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pSliderName, menuPriority, userLevel, M_SLIDER);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    m->pMenuIcon = pFloatingMenuItemIcon;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    m->descriptor.parameters.slider.pSelectorIcon = pSelectorIcon;
    return U_TASKMBOX_bPost(m, box);
}

// ---- control drawing -------------------------------------------------------------------
namespace
{
using namespace u_menu_draw;

void prvVLine(BITMAP* b, COLOR c, S32 x, S32 y0, S32 y1)
{
    POINT a = {x, y0}, e = {x, y1};
    G_LINE_vDraw(b, c, &a, &e);
}

void prvHLine(BITMAP* b, COLOR c, S32 x0, S32 x1, S32 y)
{
    POINT a = {x0, y}, e = {x1, y};
    G_LINE_vDraw(b, c, &a, &e);
}

// A text of a 27-language table in the current language, English when that one is missing.
const char* prvText(DB_TEXT_TABLE t)
{
    if (!t) return nullptr;
    const char* s = t[nCurrentLanguage()];
    return s ? s : t[0];
}

double prvAsDouble(DB_DATA_TYPE v, DATA_FORMAT f)
{
    return f == DF_FLOAT ? v.fValue : f == DF_UNSIGNED32 ? (double)v.u32Value : (double)v.s32Value;
}

// A number as the menus print it: floats with their precision, integers "%d".
void prvFormat(char* out, size_t size, DB_DATA_TYPE v, DATA_FORMAT f, U8 precision)
{
    if (f == DF_FLOAT)
        U_MENU_vPrecisionFormat(out, v.fValue, precision);
    else
    {
        char narrow[24];
        snprintf(narrow, sizeof narrow, "%d", f == DF_UNSIGNED32 ? (int)v.u32Value : (int)v.s32Value);
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
    }
}

// A triangle of lines each a pixel shorter at both ends than the one before.
void prvTriangle(BITMAP* b, POINT a, U32 size, COLOR c, int dx, int dy)
{
    const S32 n = (S32)(size % 2 ? size : size - 1);
    for (S32 k = 0; k <= n / 2; ++k)
    {
        if (dx)
            prvVLine(b, c, a.x + dx * k, a.y + k, a.y + n - 1 - k);
        else
            prvHLine(b, c, a.x + k, a.x + n - 1 - k, a.y + dy * k);
    }
}

// The slider and progress bar share their drawing.
void prvBar(BITMAP* b, POINT a, DB_DATA_TYPE v, DB_DATA_TYPE lo, DB_DATA_TYPE hi, DB_TEXT_TABLE left,
            DB_TEXT_TABLE right, const char* minString, const char* maxString, DATA_FORMAT f, U32 width)
{
    const S32 w = (S32)width;
    const char* l = left ? prvText(left) : minString;
    const char* r = right ? prvText(right) : maxString;
    prvPut(b, 35, a.x - prvW(U_MENU_pBold17(), l) - 5, a.y + 8, U_MENU_pRegular17(), l);
    prvPut(b, 35, a.x + w + 5, a.y + 8, U_MENU_pRegular17(), r);
    prvIcon(b, &JQ_Tavix_Slider_Tray, a.x - 3, a.y + 3);
    S32 n = 0;
    if (f == DF_FLOAT)
    {
        if (v.fValue < lo.fValue || lo.fValue == hi.fValue) return;
        n = (S32)(((v.fValue - lo.fValue) * 126.0f / (hi.fValue - lo.fValue)) * (1.0f / 126.0f) *
                  (F32)(w - 6));
    }
    else if (f == DF_UNSIGNED32)
    {
        if (v.u32Value < lo.u32Value || lo.u32Value == hi.u32Value) return;
        n = (S32)((U32)(w - 6) * ((v.u32Value - lo.u32Value) * 126u / (hi.u32Value - lo.u32Value)) / 126u);
    }
    else
    {
        if (v.s32Value < lo.s32Value || lo.s32Value == hi.s32Value) return;
        n = (w - 6) * ((v.s32Value - lo.s32Value) * 126 / (hi.s32Value - lo.s32Value)) / 126;
    }
    for (S32 k = 0; k < n; ++k)
        prvIcon(b, &JQ_Tavix_Slider_Fill, a.x + k, a.y + 11);
}

// Where a flyout of n entries H high (step H - 1) starts: centred on the row, moved by whole
// rows to stay inside the bitmap.
S32 prvFlyoutTop(const BITMAP* b, S32 y, S32 H, S32 n)
{
    S32 top = y + H * n / 2;
    if (top + H >= b->pixels_high)
    {
        while (top + H >= b->pixels_high && top > 0)
            top -= H;
    }
    else
        while (top - (n - 1) * (H - 1) <= 0 && top + H < b->pixels_high)
            top += H;
    return top;
}

void prvFlyout(BITMAP* b, POINT a, U32 value, const M_SUB_MENU_PARAMETERS* p, U32 width, U32 height,
               bool arrow)
{
    const S32 n = (S32)p->numberChoices, H = (S32)height;
    S32 lw = 0;
    for (S32 i = 0; i < n && p->pSubMenuChoices; ++i)
        lw = std::max(lw, prvW(U_MENU_pBold17(), prvText(p->pSubMenuChoices[i])));
    lw += 22;
    S32 lx = a.x + (S32)width - 1;
    if (lx + lw > b->pixels_wide) lx = b->pixels_wide - lw;
    const S32 top = prvFlyoutTop(b, a.y, H, n);
    for (S32 i = 0; i < n; ++i)
    {
        const S32 ey = top - i * (H - 1);
        POINT e = {lx, ey};
        const bool cur = (U32)i == value;
        G_BOX_vDrawRoundedFilled(b, prvCol(cur ? 64 : 65), &e, (U32)lw, (U32)H, 4);
        G_BOX_vDrawRounded(b, prvCol(67), &e, (U32)lw, (U32)H, 4);
        if (p->pSubMenuChoices)
            prvPut(b, 68, lx + 4, ey + 4, U_MENU_pBold17(), prvText(p->pSubMenuChoices[i]));
        if (!cur) continue;
        if (arrow)
            prvIcon(b, &JQ_Tavix_Action_Arrow, lx + lw - 30 - 2, ey);
        else
            for (S32 k = 0; k < 12; ++k)
            {
                const S32 y0 = ey + (H - 23) / 2 + 1 + k;
                prvVLine(b, prvCol(67), lx + lw - H / 2 + k, y0, y0 + 21 - 2 * k);
            }
    }
}
} // namespace

const FONT_DEF* U_MENU_pBold17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

const FONT_DEF* U_MENU_pRegular17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

const FONT_DEF* U_MENU_pBold14(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}

void U_MENU_vPrecisionFormat(char* endString, float value, U8 precision)
{
    sprintf(endString, "%.*f", precision > 2 ? 3 : (int)precision, (double)value);
    U_WSTRING_vReplaceNarrowWithWide(endString, 24);
}

void U_MENU_vDrawControlAction(BITMAP* b, POINT a, U32, U32 u32menuWidth, U32)
{
    prvIcon(b, &JQ_Tavix_Action_Arrow, a.x + (S32)u32menuWidth - 30 - 2, a.y);
}

void U_MENU_vDrawControlCheckList(BITMAP* b, POINT a, U32 u32value, U32 u32menuWidth, U32)
{
    prvIcon(b, u32value ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, a.x + (S32)u32menuWidth - 54 - 5,
            a.y);
}

void U_MENU_vDrawControlCheckBox(BITMAP* b, POINT a, U32 u32value, U32 u32menuWidth, U32 h)
{
    U_MENU_vDrawControlCheckList(b, a, u32value, u32menuWidth, h);
}

void U_MENU_vDrawControlSlider(BITMAP* b, POINT a, DB_DATA_TYPE v, const M_SLIDER_PARAMETERS* p,
                               DATA_FORMAT f, U32 w, U32)
{
    prvBar(b, a, v, p->minValue, p->maxValue, p->pCtrlTextLeft, p->pCtrlTextRight, p->minString, p->maxString,
           f, w);
}

void U_MENU_vDrawControlProgressBar(BITMAP* b, POINT a, DB_DATA_TYPE v, const M_PROGRESS_BAR_PARAMETERS* p,
                                    DATA_FORMAT f, U32 w, U32)
{
    prvBar(b, a, v, p->lowerValue, p->upperValue, p->pCtrlTextLeft, p->pCtrlTextRight, p->minString,
           p->maxString, f, w);
}

void U_MENU_vDrawControlNumericEntry(BITMAP* b, POINT a, DB_DATA_TYPE v, const M_NUMERIC_ENTRY_PARAMETERS* p,
                                     DATA_FORMAT f, U32 u32numboxWidth, U32 u32numboxHeight)
{
    const S32 w = (S32)u32numboxWidth, h = (S32)u32numboxHeight, c = h / 2;
    const FONT_DEF* f17 = U_MENU_pBold17();
    const S32 th = (S32)G_STRING_u32GetHeight(f17), d = (S32)G_FONTS_u32GetDescenderHeight(f17);
    const char* l = p->pCtrlTextLeft ? prvText(p->pCtrlTextLeft) : p->minString;
    const char* r = p->pCtrlTextRight ? prvText(p->pCtrlTextRight) : p->maxString;
    const S32 ly = a.y + (h - 4) / 2 + d - th / 2 + 1;
    prvPut(b, 68, a.x - c - prvW(f17, l) - 8, ly, f17, l);
    prvPut(b, 68, a.x + w + c + 4, ly, f17, r);
    char text[80] = {};
    const double dv = prvAsDouble(v, f);
    const bool atMin = dv == prvAsDouble(p->minValue, f), atMax = dv == prvAsDouble(p->maxValue, f);
    if (atMin && p->pCtrlTextLeft)
        U_WSTRING_vw_strncpy(text, prvText(p->pCtrlTextLeft), sizeof text - 2, FALSE);
    else if (atMax && p->pCtrlTextRight)
        U_WSTRING_vw_strncpy(text, prvText(p->pCtrlTextRight), sizeof text - 2, FALSE);
    else
        prvFormat(text, sizeof text, atMin ? p->minValue : atMax ? p->maxValue : v, f, p->u8precision);
    U_MENU_vDrawArrowRight(b, POINT{a.x + w + 1, a.y}, (U32)h, prvCol(atMax ? 66 : 67));
    U_MENU_vDrawArrowLeft(b, POINT{a.x - 4, a.y}, (U32)h, prvCol(atMin ? 66 : 67));
    prvBox(b, 67, a.x, a.y, w, h, false);
    prvBox(b, 66, a.x + 1, a.y + 1, w - 2, h - 2, true);
    prvPut(b, 68, a.x + 1 + (w - prvW(f17, text) - 4) / 2, a.y + 1 + (h - 4) / 2 + d - th / 2, f17, text);
}

void U_MENU_vDrawControlSelectionBox(BITMAP* b, POINT a, U8 cur, const M_SELECTION_BOX_PARAMETERS* p,
                                     U32 u32selectorWidth, U32, COLOR)
{
    const S32 W = (S32)u32selectorWidth, y0 = a.y - 2;
    S32 t = 0, cx;
    if (p->pSelectionList)
    {
        const char* s = prvText(p->pSelectionList[cur]);
        t = prvW(U_MENU_pBold17(), s);
        cx = t <= W ? a.x + (W - t) / 2 : a.x - (t - W) / 2;
        prvPut(b, 35, cx, y0 + 6, U_MENU_pBold17(), s);
    }
    else
    {
        const ICON* icon = p->pSelectionIcons ? p->pSelectionIcons[cur] : nullptr;
        t = (S32)G_ICON_u32GetWidth(icon);
        cx = t <= W ? a.x + (W - t) / 2 : a.x - (t - W) / 2;
        prvIcon(b, icon, cx, y0 + (p->FourCharId == FCID("CPSM") ? 6 : 0));
    }
    if (cur > 0) prvIcon(b, &JQ_Tavix_Selection_Arrow_Left, cx - 29 - 3, y0);
    if (cur + 1 < (S32)p->numberSelections) prvIcon(b, &JQ_Tavix_Selection_Arrow_Right, cx + t + 3, y0);
}

void U_MENU_vDrawControlSubMenu(BITMAP* b, POINT a, U32 v, const M_SUB_MENU_PARAMETERS* p, U32 w, U32 h)
{
    if (!p->bIsActive || p->numberChoices == 1)
        U_MENU_vDrawControlAction(b, a, v, w, h);
    else
        prvFlyout(b, a, v, p, w, h, true);
}

void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP* b, POINT a, U32 v, const M_SUB_MENU_PARAMETERS* p, U32 w,
                                           U32 h)
{
    if (!p->bIsActive || p->numberChoices == 1)
        U_MENU_vDrawControlAction(b, a, v, w, h);
    else
        prvFlyout(b, a, v, p, w, h, false);
}

void U_MENU_vDrawControlActionList(BITMAP* b, POINT a, U32 v, const M_ACTION_LIST_PARAMETERS* p, U32 width,
                                   U32 h)
{
    if (!p->bIsActive || p->numberChoices == 1)
    {
        U_MENU_vDrawControlAction(b, a, v, width, h);
        return;
    }
    const S32 rows = (S32)std::min<U32>(p->numberChoices, 11), B = 39 * rows;
    S32 widest = 0;
    for (S32 j = 0; j < rows && p->pActionListChoices; ++j)
        if (p->pActionListChoices[j])
            widest = std::max(widest, prvW(U_MENU_pRegular17(), prvText(p->pActionListChoices[j])));
    const S32 t = 30 + widest + 12, iw = t > 177 ? t + 30 : 208, ow = iw + 2;
    const S32 R = a.x + (S32)width;
    const S32 o = R + iw >= 800 ? R - (R + iw - 797) : R;
    const S32 s = a.y + 54 < B + 2 ? B - a.y - 52 : 0;
    const S32 yp = a.y + 53 - B + s;
    prvBox(b, 32, o + 1, yp, ow, B + 2, false);
    prvBox(b, 237, o + 2, yp + 1, iw, B, true);
    prvHLine(b, prvCol(236), o + 2, o + 1 + iw, yp + B);
    for (S32 j = 0; j < rows; ++j)
    {
        const S32 vy = a.y + 15 - 39 * j + s;
        if ((U32)j == v)
        {
            for (S32 k = 0; k < 3; ++k)
                prvBox(b, 241, o + 2 + k, vy + k, iw - 2 * k, 39 - 2 * k, false);
            prvBox(b, 237, o + 5, vy + 3, iw - 6, 33, true);
            prvIcon(b, &JQ_Tavix_Action_Arrow, o + iw - 31, vy + 3);
        }
        else if (j + 1 < rows)
            prvHLine(b, prvCol(236), o + 10, o + iw - 10, vy);
        if (j + 1 == rows) prvHLine(b, prvCol(239), o + 2, o + iw + 1, vy);
        if (p->pActionListChoices && p->pActionListChoices[j])
            prvPut(b, 35, o + 10, vy + 12, U_MENU_pRegular17(), prvText(p->pActionListChoices[j]));
    }
}

void U_MENU_vDrawLeftRightAction(BITMAP* b, POINT a, const M_LEFT_RIGHT_ACTION_PARAMETERS* p, U32 width, U32,
                                 BOOLEAN bContinuousPress, U32 u32LastKeyPressed)
{
    const S32 W = (S32)width;
    if (p->left.pText)
    {
        const bool held = bContinuousPress && u32LastKeyPressed == 7;
        prvIcon(b, held ? &arrow_left_highlight_icon : &JQ_Tavix_Action_Arrow_Left, a.x - 6, a.y - 5);
        prvPut(b, 35, a.x - 6 + 30, a.y + 5, U_MENU_pBold14(), prvText(p->left.pText));
    }
    if (p->right.pText)
    {
        const char* s = prvText(p->right.pText);
        prvPut(b, 35, a.x + W - 30 - prvW(U_MENU_pBold14(), s) - 13, a.y + 5, U_MENU_pBold14(), s);
        const bool held = bContinuousPress && u32LastKeyPressed == 3;
        prvIcon(b, held ? &arrow_right_highlight_icon : &JQ_Tavix_Action_Arrow, a.x + W - 30 - 12, a.y - 5);
    }
}

void U_MENU_vDrawControlComboBox(BITMAP* b, POINT a, DB_DATA_TYPE v, const M_COMBO_BOX_PARAMETERS* p,
                                 DATA_FORMAT, U32 u32BoxWidth, U32 u32BoxHeight, BOOLEAN bActive,
                                 U32 u32LastKey, BOOLEAN bDisabled)
{
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF* r17 = U_MENU_pRegular17();
    const S32 W = (S32)u32BoxWidth, cx = a.x + W / 2, cy = a.y + (S32)u32BoxHeight / 2;
    const U32 ink = bDisabled ? 239 : 35;
    auto icon = [&](const COMBO_BOX_ACTION& arm, U32 key) -> const ICON*
    {
        const bool lit = bActive && u32LastKey == key && arm.bContinuousAction && arm.pActiveIcon;
        return lit ? arm.pActiveIcon : arm.pIcon;
    };
    auto iw = [](const ICON* i) { return (S32)G_ICON_u32GetWidth(i); };
    auto ih = [](const ICON* i) { return (S32)G_ICON_u32GetHeight(i); };
    auto centred = [&](U32 colorIndex, S32 y, const FONT_DEF* f, const char* s)
    { prvPut(b, colorIndex, cx - prvW(f, s) / 2, y, f, s); };

    prvPut(b, ink, a.x + 12, cy - 32, r17, prvText(p->left.pText));
    const ICON* li = icon(p->left, 7);
    prvIcon(b, li, a.x + 5, cy - ih(li) / 2);
    const char* rt = prvText(p->right.pText);
    prvPut(b, ink, a.x + W - prvW(r17, rt) - 12, cy - 32, r17, rt);
    const ICON* ri = icon(p->right, 3);
    prvIcon(b, ri, a.x + W - iw(ri) - 5, cy - ih(ri) / 2);
    const ICON* ti = icon(p->top, 32);
    prvIcon(b, ti, cx - iw(ti) / 2, cy - ih(ti) / 2 + 59);
    const bool topText = p->top.pText && ti == p->top.pIcon;
    if (topText) centred(ink, cy + 28, r17, prvText(p->top.pText));
    const bool lowerText = p->lower.pText != nullptr;
    if (lowerText) centred(ink, cy - 44, r17, prvText(p->lower.pText));
    const ICON* wi = icon(p->lower, 64);
    prvIcon(b, wi, cx - iw(wi) / 2, cy - ih(wi) / 2 - 59);
    if (p->pTitle)
    {
        if (p->pIcon)
            prvIcon(b, p->pIcon, cx - iw(p->pIcon) / 2, cy - ih(p->pIcon) / 2 + 14);
        else if (p->bDisplayNumeric)
        {
            char number[32];
            snprintf(number, sizeof number, "%.1f", (double)v.fValue);
            U_WSTRING_vReplaceNarrowWithWide(number, sizeof number);
            const FONT_DEF* big = wide ? arialuni_size38_font_def_ptr : myriad_pro_bold_size38_font_def_ptr;
            const bool unit = p->eUnitType != U_NONE;
            centred(ink, unit ? cy + 3 : cy, big, number);
            if (unit)
                centred(ink, cy - 11, wide ? arialuni_size9_font_def_ptr : myriad_pro_bold_size9_font_def_ptr,
                        H_DATABASE_pcUnitsString(p->eUnitType, (U32)nCurrentLanguage()));
        }
        if (topText || lowerText)
            centred(ink, cy - 11, wide ? arialuni_size26_font_def_ptr : myriad_pro_size26_font_def_ptr,
                    prvText(p->pTitle));
        else
            centred(ink, cy - 32, r17, prvText(p->pTitle));
    }
    if (!topText && !lowerText)
    {
        prvVLine(b, prvCol(236), cx - 45, cy - 62, cy + 62);
        prvVLine(b, prvCol(236), cx + 45, cy - 62, cy + 62);
    }
}

void U_MENU_vDrawArrowRight(BITMAP* b, POINT a, U32 h, COLOR c)
{
    prvTriangle(b, a, h, c, 1, 0);
}

void U_MENU_vDrawArrowLeft(BITMAP* b, POINT a, U32 h, COLOR c)
{
    prvTriangle(b, a, h, c, -1, 0);
}

void U_MENU_vDrawArrowUp(BITMAP* b, POINT a, U32 w, COLOR c)
{
    prvTriangle(b, a, w, c, 0, 1);
}

void U_MENU_vDrawArrowDown(BITMAP* b, POINT a, U32 w, COLOR c)
{
    prvTriangle(b, a, w, c, 0, -1);
}

// ---- icon selectors and number items outside the main menu ---------------------------------
BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelections, const ICON* const* pSelectionIcons,
                                            const U32* pSelectionValues, MENU_USER_LEVEL userLevel,
                                            LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pMenuName, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    m->view = view;
    m->splitType = splitType;
    m->pMenuIcon = pMenuIcon;
    prvSelector(m, FourCharId, numSelections, nullptr, pSelectionValues, pSelectionIcons);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTabName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             U32 numSelections, const ICON* const* pSelectionIcons,
                                             const U32* pSelectionValues, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, pTabName, nullptr, nullptr, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    prvSelector(m, FourCharId, numSelections, nullptr, pSelectionValues, pSelectionIcons);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                                MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                U32 numSelections, const ICON* const* pSelectionIcons,
                                                const U32* pSelectionValues, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, pSubMenuName, nullptr, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    prvSelector(m, FourCharId, numSelections, nullptr, pSelectionValues, pSelectionIcons);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterFloatingIconSelectorMenu(DB_TEXT_TABLE pFloatingMenuName,
                                                 DB_TEXT_TABLE pFloatingMenuItemName,
                                                 const ICON* pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                                 FOURCHARID FourCharId, U32 numSelections,
                                                 const ICON* const* pSelectionIcons,
                                                 const U32* pSelectionValues, MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pFloatingMenuItemName, menuPriority, userLevel, M_SELECTION_BOX);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    m->pMenuIcon = pFloatingMenuIcon;
    prvSelector(m, FourCharId, numSelections, nullptr, pSelectionValues, pSelectionIcons);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                            DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                            MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, nullptr, pSubMenuName, menuPriority, M_NUMERIC_ENTRY, FourCharId, pLimits,
                         nullptr, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}

BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pSubMenuName,
                                           MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                           DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                           MENU_USER_LEVEL userLevel)
{
    return prvNumberItem(pMenuName, nullptr, pSubMenuName, menuPriority, M_PROGRESS_BAR, FourCharId, pLimits,
                         nullptr, pControlTextLeft, pControlTextRight, pValueSuffix, userLevel);
}
