#include "ui/u_menu.h"
#include "lsvc/l_mbox.h"
#include "system/h_memory.h"
#include "system/u_taskmbox.h"
#include <cstring>

namespace
{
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
    MBOX box = 0;
    auto* m = prvNew<MSG_REMOVE_MENU>(CMD_ID_UNREGISTER_MENU_ITEM, &box);
    if (!m) return FALSE;
    m->pMenuName = pMenuName;
    m->pTabName = pTabName;
    m->view = USED_BY_ALL;
    m->splitType = SPLIT_FULL_WINDOW;
    return U_TASKMBOX_bPost(m, box);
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
    M_SLIDER_PARAMETERS& s = m->descriptor.parameters.slider;
    s.FourCharId = FourCharId;
    s.pLimits = pLimits;
    s.pCtrlTextLeft = pControlTextLeft;
    s.pCtrlTextRight = pControlTextRight;
    s.valueStrSuffix = pValueSuffix;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_MENU_bUnregisterHotMenuItem(DB_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_REMOVE_MENU>(CMD_ID_UNREGISTER_MENU_ITEM, &box);
    if (!m) return FALSE;
    m->pMenuName = pMenuName;
    m->view = view;
    m->splitType = splitType;
    return U_TASKMBOX_bPost(m, box);
}

void U_MENU_vActivateSpecifiedHotMenu(U32 u32View)
{
    MBOX box = 0;
    auto* m = prvNew<MSG_ACTIVATE_HOT_MENU>(CMD_ID_ACTIVATE_HOT_MENU, &box);
    if (!m) return;
    m->u32view = u32View;
    (void)U_TASKMBOX_bPost(m, box);
}
