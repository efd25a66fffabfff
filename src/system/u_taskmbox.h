// A task publishes its mailbox number under its T id once; a second publisher is fatal.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include "lsvc/h_memory.h"
#include <cstring>

// Publishes mbox under fcid (priority 2, D_MAILBOX, never expires). When the id already
// holds a value or the write is refused: the fatal error pcFatalText.
void U_TASKMBOX_vPublish(FOURCHARID fcid, MBOX mbox, const char* pcFatalText);
// The mailbox published under fcid, or 0 when it is missing or not valid.
MBOX U_TASKMBOX_mboxFetch(FOURCHARID fcid);
// Waits until the store holds fcid, without polling: mbox is subscribed to fcid and the
// caller sleeps on sema (its mailbox's semaphore) until a message comes; pfnServe drains the
// mailbox each time (it must dispose of every message, and so answers a shutdown meanwhile).
// With bKeep FALSE the subscription is dropped once the item is there. Blocks for ever when
// the item never comes.
void U_TASKMBOX_vAwaitItem(FOURCHARID fcid, MBOX mbox, SEMA sema, void (*pfnServe)(void), BOOLEAN bKeep);

// A zeroed message of type T (beginning with a GENERIC_MESSAGE member Header) with its
// command, for the task whose mailbox is published under fcid; null, with *pBox 0, when that
// task has not published it. Post it with U_TASKMBOX_bPost.
template <class T> T* U_TASKMBOX_pNewMessage(FOURCHARID fcid, CMD_ID cmd, MBOX* pBox)
{
    *pBox = U_TASKMBOX_mboxFetch(fcid);
    if (*pBox == 0) return nullptr;
    T* m = static_cast<T*>(H_MEMORY_pvMalloc(sizeof(T)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = cmd;
    return m;
}
// Sends the message (priority 3, no acknowledgement); TRUE when sent. A null message or a
// refused send gives FALSE, and the message is freed.
BOOLEAN U_TASKMBOX_bPost(void* pMessage, MBOX box);
// Posts a bare message with cmd (priority 3, no acknowledgement) to the mailbox of every valid
// task item (ids beginning with T, kind D_MAILBOX) but fcidExcept (0: none). Any thread.
void U_TASKMBOX_vSendToAllTasks(CMD_ID cmd, FOURCHARID fcidExcept);
