// Mailboxes: priority-ordered lists of messages linked through their headers. Sends never
// copy and never block; only an arrival in an empty box signals the box's semaphore, so a
// receiver drains its box completely on each wake-up.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"

ERC MBOX_Init(void);

// Binds the semaphore signalled on arrival. 0; -28 bad box; -2 semaphore outside 0..317.
ERC L_MBOX_DefineSema(MBOX mbox, SEMA sema);

// Gives the message (starting with a GENERIC_MESSAGE) to the box. 0, or -28 for a bad box
// (the message is untouched and still the sender's).
ERC L_MBOX_Send(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore);
// Synchronous: waits until the receiver disposes of the message; the sender keeps it.
ERC L_MBOX_SendWait(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore);
ERC L_MBOX_SendWaitTicks(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore, TICKS sTicks);
ERC L_MBOX_SendWaitSeconds(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sSeconds);

// First message, or null when empty or a bad id. Never blocks.
GENERIC_MESSAGE* L_MBOX_Receive(MBOX sMbox);
GENERIC_MESSAGE* L_MBOX_ReceiveWait(MBOX sMbox);
GENERIC_MESSAGE* L_MBOX_ReceiveWaitTicks(MBOX sMbox, TICKS sTicks);
GENERIC_MESSAGE* L_MBOX_ReceiveWaitSeconds(MBOX sMbox, S32 sSeconds);

// Signals the message's acknowledgement semaphore.
ERC L_MBOX_AckMessage(void* mhptr);

void L_MBOX_Debug(void);
const char* get_mailbox_name(int id);
