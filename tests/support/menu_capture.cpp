/*
 * Reads the menu mailbox in place of its task and turns each message into a plain record that a
 * test can inspect. Start has to come first, because it publishes the mailbox and throws away what
 * was already waiting. Take then drains the mailbox, copying what it needs out of a message before
 * disposing of it.
 */
#include "support/menu_capture.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <cstring>

void MenuCapture_Start(void)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)MenuCapture_Take();
}

std::vector<MenuRequest> MenuCapture_Take(void)
{
    std::vector<MenuRequest> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        // Zeroed, so fields that a request does not carry read as null.
        MenuRequest r{};
        r.cmd = (CMD_ID)m->Cmd;
        switch (r.cmd)
        {
        case CMD_ID_REGISTER_MENU_ITEM:
        {
            const auto* a = reinterpret_cast<const MSG_ADD_MENU_ITEM*>(m);
            // A byte copy of the whole request, taken while the message still exists. The pointers
            // inside it remain the sender's.
            std::memcpy(static_cast<void*>(&r.item), a, sizeof r.item);
            r.name = a->descriptor.pMenuName;
            // The first parent that is set wins: tab, then sub-menu, then info menu.
            r.tab = a->pTabName ? a->pTabName : a->pSubMenuName ? a->pSubMenuName : a->pInfoMenuName;
            break;
        }
        case CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM:
        {
            const auto* a = reinterpret_cast<const MSG_ADD_SINGLE_CENTERED_MENU_ITEM*>(m);
            std::memcpy(static_cast<void*>(&r.centred), a, sizeof r.centred);
            r.name = a->pTabName;
            break;
        }
        case CMD_ID_UNREGISTER_MENU_ITEM:
        {
            const auto* a = reinterpret_cast<const MSG_REMOVE_MENU*>(m);
            r.name = a->pMenuName;
            r.tab = a->pTabName ? a->pTabName : a->pSubMenuName;
            r.item.view = a->view; // the pane of a hot item
            r.item.splitType = a->splitType;
            break;
        }
        case CMD_ID_REGISTER_MENU_TAB:
            r.name = reinterpret_cast<const MSG_ADD_MENU_TAB*>(m)->pTabName;
            break;
        case CMD_ID_REGISTER_SUB_MENU:
            r.name = reinterpret_cast<const MSG_ADD_SUB_MENU*>(m)->pSubMenuName;
            break;
        case CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU:
            r.name = reinterpret_cast<const MSG_REMOVE_SINGLE_CENTERED_MENU*>(m)->pSingleCenteredMenuName;
            break;
        case CMD_ID_ACTIVATE_INFO_MENU:
        {
            const auto* a = reinterpret_cast<const MSG_ACTIVATE_INFO_MENU*>(m);
            r.name = a->pInfoMenuName;
            // A null list counts as empty whatever the count says.
            for (U8 i = 0; a->pActiveMenus && i < a->u8numActiveMenus; ++i)
                r.items.push_back(a->pActiveMenus[i]);
            break;
        }
        case CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU:
            r.name = reinterpret_cast<const MSG_ACTIVATE_SINGLE_CENTERED_MENU*>(m)->pSingleCenteredMenuName;
            break;
        default:
            // Other commands are still recorded, with cmd alone filled in, so a test also sees
            // unexpected requests.
            break;
        }
        out.push_back(r);
        // Must follow the copying above, which reads from m.
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

std::string MenuCapture_Text(DB_TEXT_TABLE t)
{
    // A null table and a null first entry both give an empty string.
    return t && t[0] ? std::string(t[0]) : std::string();
}
