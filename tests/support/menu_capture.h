// Menu requests of a task under test, caught in place of the menu task: TMNU is published as
// the menu task's own mailbox (no menu task runs) and every request sent there is read back.
#pragma once
#include "ui/u_menu.h"
#include <string>
#include <vector>

struct MenuRequest
{
    CMD_ID cmd;
    DB_TEXT_TABLE name;     // item, tab or menu name
    DB_TEXT_TABLE tab;      // tab, sub-menu or menu it belongs to (null when the request has none)
    MSG_ADD_MENU_ITEM item; // the whole request for CMD_ID_REGISTER_MENU_ITEM (a removal: its pane)
    MSG_ADD_SINGLE_CENTERED_MENU_ITEM centred; // for CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM
    std::vector<DB_TEXT_TABLE> items;          // the items shown, for CMD_ID_ACTIVATE_INFO_MENU
};

// Publishes TMNU as the menu mailbox and empties it.
void MenuCapture_Start(void);
// Every request posted since the last call, in order.
std::vector<MenuRequest> MenuCapture_Take(void);
// The English text of a name (empty for none).
std::string MenuCapture_Text(DB_TEXT_TABLE t);
