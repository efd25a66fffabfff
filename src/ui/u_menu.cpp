#include "ui/u_menu.h"
#include "lsvc/l_mbox.h"
#include "system/h_memory.h"
#include "system/u_taskmbox.h"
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

void prvSelector(MSG_ADD_MENU_ITEM* m, FOURCHARID id, U32 n, const DB_TEXT_TABLE* list, const U32* values)
{
    M_SELECTION_BOX_PARAMETERS& s = m->descriptor.parameters.selector;
    s.FourCharId = id;
    s.pSelectionList = list;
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

BOOLEAN prvNumberItem(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pTab, DB_TEXT_TABLE pSub, MENU_PRIORITY priority,
                      MENU_CONTROL control, FOURCHARID id, const MENU_LIMITS* pLimits,
                      const MENU_STEP_LEVELS* pLevels, DB_TEXT_TABLE left, DB_TEXT_TABLE right,
                      DB_TEXT_TABLE suffix, MENU_USER_LEVEL level)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvRouted(&box, pMenuName, pTab, pSub, nullptr, priority, level, control);
    if (!m) return FALSE;
    CONTROL_PARAMETERS& p = m->descriptor.parameters;
    if (control == M_PROGRESS_BAR)
        prvNumber(p.progress, id, pLimits, left, right, suffix);
    else if (control == M_NUMERIC_ENTRY)
        prvNumber(p.numEntry, id, pLimits, left, right, suffix);
    else
    {
        prvNumber(p.slider, id, pLimits, left, right, suffix);
        p.slider.pLevels = pLevels;
    }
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
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, pTabName, nullptr, nullptr, menuPriority, userLevel, M_SUB_MENU);
    if (!m) return FALSE;
    prvSubMenu(m, u32numSubMenus, pSumMenuChoices, pSumMenuNames);
    return U_TASKMBOX_bPost(m, box);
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
} // namespace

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
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_ACTION);
    if (!m) return FALSE;
    prvAction(m, p2Function, bConfirm);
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
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(DB_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections,
                                                       const DB_TEXT_TABLE* pSelectionList,
                                                       const U32* pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ADD_SINGLE_CENTERED_MENU_ITEM>(CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM, &box);
    if (!m) return FALSE;
    m->pTabName = pMenuName;
    m->view = USED_BY_ALL;
    m->splitType = SPLIT_FULL_WINDOW;
    m->descriptor.pMenuName = pMenuName;
    m->descriptor.menuPriority = MENU_PRIORITY_0;
    m->descriptor.menuUserLevel = M_BASIC;
    m->descriptor.control = M_SELECTION_BOX;
    M_SELECTION_BOX_PARAMETERS& s = m->descriptor.parameters.selector;
    s.FourCharId = FourCharId;
    s.pSelectionList = pSelectionList;
    s.pSelectionValueArray = pSelectionValues;
    s.numberSelections = u32numSelections;
    m->bDisplayMenu = bDisplayMenu;
    m->bLoopSelection = bLoopValues;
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

BOOLEAN U_MENU_bRegisterHotActionListMenu(DB_TEXT_TABLE pMenuName, const ICON* pMenuIcon,
                                          MENU_PRIORITY menuPriority, const DB_TEXT_TABLE* pActionListChoices,
                                          MENU_ACTION_FUNCTION* const* pt2Function, U32 u32numActionItems,
                                          MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                          const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, pMenuIcon, menuPriority, userLevel, M_ACTION_LIST, view, splitType);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, nullptr);
    return U_TASKMBOX_bPost(m, box);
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
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvHot(&box, pMenuName, nullptr, menuPriority, userLevel, M_SLIDER, USED_BY_ALL, SPLIT_QUICK_WINDOW);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterInfoSliderMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                       const MENU_LIMITS* pLimits, DB_TEXT_TABLE pControlTextLeft,
                                       DB_TEXT_TABLE pControlTextRight, DB_TEXT_TABLE pValueSuffix,
                                       MENU_USER_LEVEL userLevel)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_SLIDER);
    if (!m) return FALSE;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bRegisterInfoActionListMenu(DB_TEXT_TABLE pMenuName, DB_TEXT_TABLE pInfoMenuName,
                                           MENU_PRIORITY menuPriority, U32 u32numActionItems,
                                           const DB_TEXT_TABLE* pActionListChoices,
                                           MENU_ACTION_FUNCTION* const* pt2Function,
                                           MENU_USER_LEVEL userLevel, FOURCHARID FourCharId,
                                           const BOOLEAN* bConfirm)
{
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m =
        prvRouted(&box, pMenuName, nullptr, nullptr, pInfoMenuName, menuPriority, userLevel, M_ACTION_LIST);
    if (!m) return FALSE;
    prvActionList(m, u32numActionItems, pActionListChoices, pt2Function, FourCharId, bConfirm, nullptr);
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
    MBOX box = 0;
    MSG_ADD_MENU_ITEM* m = prvItem(&box, pSliderName, menuPriority, userLevel, M_SLIDER);
    if (!m) return FALSE;
    m->Header.Cmd = CMD_ID_REGISTER_FLOATING_MENU_ITEM;
    m->pTabName = pFloatingMenuName;
    m->pMenuIcon = pFloatingMenuItemIcon;
    prvNumber(m->descriptor.parameters.slider, FourCharId, pLimits, pControlTextLeft, pControlTextRight,
              pValueSuffix);
    return U_TASKMBOX_bPost(m, box);
}
