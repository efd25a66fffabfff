// One key event sent straight to a task's mailbox, as the keyboard task sends it.
#pragma once
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include "ui/u_keyboard.h"
#include <cstring>

// True when the mailbox took the event (the event is freed otherwise).
inline bool KeyMessage_bSend(MBOX box, U32 key, KEY_STATE state, CURSOR_POSITION cursor = (CURSOR_POSITION)0,
                             U32 count = 0)
{
    auto* e = static_cast<MSG_KEY_CHANGE*>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    std::memset(e, 0, sizeof *e);
    e->Header.Cmd = CMD_ID_KEY_CHANGE;
    e->key = key;
    e->state = state;
    e->cursor = cursor;
    e->count = count;
    if (L_MBOX_Send(box, e, EXTREMELY_HIGH_PRIORITY, 0) == 0) return true;
    H_MEMORY_vFree(e);
    return false;
}
