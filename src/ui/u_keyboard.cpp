// Key registration by mail to the keyboard task, on the registering task's thread; every task
// that takes keys calls it.
#include "ui/u_keyboard.h"
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include <cstring>

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat,
                                 BOOLEAN bAccelerate, CURSOR_MODE cursorMode, KEY_USAGE usage)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_REGISTER_FOR_KEYS>(FCID("TKBD"), CMD_ID_REGISTER_FOR_KEYS, &box);
    if (!m) return FALSE;
    m->keys = u32Keys;
    m->mailbox = mboxOwner;
    m->state = state;
    m->usage = usage;
    m->cursor_mode = cursorMode;
    m->repeat = bRepeat;
    m->accelerate = bAccelerate;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_UNREGISTER_FOR_KEYS>(FCID("TKBD"), CMD_ID_UNREGISTER_FOR_KEYS, &box);
    if (!m) return FALSE;
    m->keys = u32Keys;
    m->mailbox = mboxOwner;
    return U_TASKMBOX_bPost(m, box);
}
