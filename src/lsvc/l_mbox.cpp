// Mailboxes: sends on the sender's thread, receives and waits on the owning task's thread;
// used by every task for its mail.
#include "lsvc/l_mbox.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sync.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <pthread.h>

namespace
{
struct MBOX_INFO
{
    RTXCMSG* MboxHeadPtr;
    SEMA MboxSemaphore;
    pthread_mutex_t MboxMutex;
    pthread_condattr_t MboxCondAttr;
    pthread_cond_t MboxCond;
};
} // namespace

static MBOX_INFO* s_aBoxes = nullptr; // entries 1..81

static bool prvValid(MBOX m)
{
    return s_aBoxes && m >= 1 && m <= nmboxes;
}

ERC MBOX_Init(void)
{
    s_aBoxes = new MBOX_INFO[nmboxes + 1]();
    for (int i = 1; i <= nmboxes; ++i)
    {
        L_SYNC_vInitRecursiveMutex(&s_aBoxes[i].MboxMutex);
        L_SYNC_vInitMonotonicCond(&s_aBoxes[i].MboxCond, &s_aBoxes[i].MboxCondAttr);
    }
    return lsSUCCESS;
}

ERC L_MBOX_DefineSema(MBOX mbox, SEMA sema)
{
    if (!prvValid(mbox)) return -lsMBOX_INVALID;
    if (sema < 0 || sema > nsemas) return -lsSEMA_INVALID;
    pthread_mutex_lock(&s_aBoxes[mbox].MboxMutex); // a send reads it under the same lock
    s_aBoxes[mbox].MboxSemaphore = sema;
    pthread_mutex_unlock(&s_aBoxes[mbox].MboxMutex);
    return lsSUCCESS;
}

ERC L_MBOX_Send(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore)
{
    if (!prvValid(sMbox)) return -lsMBOX_INVALID;
    RTXCMSG* msg = static_cast<RTXCMSG*>(mhptr);
    msg->sema = sSemaphore;
    msg->MsgPriority = sPriority;
    msg->task = L_TASK_GetID(0);
    msg->MsgNext = nullptr;
    MBOX_INFO& b = s_aBoxes[sMbox];
    pthread_mutex_lock(&b.MboxMutex);
    if (!b.MboxHeadPtr)
    {
        b.MboxHeadPtr = msg;
        if (b.MboxSemaphore) (void)L_SEMA_Signal(b.MboxSemaphore);
        pthread_cond_broadcast(&b.MboxCond);
    }
    else if (sPriority < b.MboxHeadPtr->MsgPriority)
    {
        msg->MsgNext = b.MboxHeadPtr;
        b.MboxHeadPtr = msg;
    }
    else
    {
        RTXCMSG* p = b.MboxHeadPtr;
        while (p->MsgNext && p->MsgNext->MsgPriority <= sPriority)
            p = p->MsgNext;
        msg->MsgNext = p->MsgNext;
        p->MsgNext = msg;
    }
    pthread_mutex_unlock(&b.MboxMutex);
    return lsSUCCESS;
}

static ERC prvSendWait(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore, int kind, S32 limit)
{
    // Without a valid acknowledgement semaphore the receiver would free a message the sender
    // still owns: refuse before the message is handed over.
    if (sSemaphore < 1 || sSemaphore > nsemas) return -lsSEMA_INVALID;
    (void)L_SEMA_SetPending(sSemaphore);
    ERC rc = L_MBOX_Send(sMbox, mhptr, sPriority, sSemaphore);
    if (rc != lsSUCCESS) return rc;
    if (kind == 0) return L_SEMA_Wait(sSemaphore);
    if (kind == 1) return L_SEMA_WaitTicks(sSemaphore, limit);
    return L_SEMA_WaitSeconds(sSemaphore, limit);
}

ERC L_MBOX_SendWait(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore)
{
    return prvSendWait(sMbox, mhptr, sPriority, sSemaphore, 0, 0);
}
ERC L_MBOX_SendWaitTicks(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore, TICKS sTicks)
{
    return prvSendWait(sMbox, mhptr, sPriority, sSemaphore, 1, sTicks);
}
ERC L_MBOX_SendWaitSeconds(MBOX sMbox, void* mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sSeconds)
{
    return prvSendWait(sMbox, mhptr, sPriority, sSemaphore, 2, sSeconds);
}

static GENERIC_MESSAGE* prvTake(MBOX_INFO& b)
{
    RTXCMSG* msg = b.MboxHeadPtr;
    if (msg)
    {
        b.MboxHeadPtr = msg->MsgNext;
        msg->MsgNext = nullptr;
    }
    return reinterpret_cast<GENERIC_MESSAGE*>(msg);
}

// deadline null: wait without limit.
static GENERIC_MESSAGE* prvReceive(MBOX sMbox, bool wait, const struct timespec* deadline)
{
    if (!prvValid(sMbox)) return nullptr;
    MBOX_INFO& b = s_aBoxes[sMbox];
    if (wait) L_TASK_vEndIfTold();
    pthread_mutex_lock(&b.MboxMutex);
    bool bEnding = false;
    if (wait && !b.MboxHeadPtr)
    {
        L_TASK_Deactivate();
        while (!b.MboxHeadPtr)
        {
            int rc = L_TASK_nWaitCond(&b.MboxCond, &b.MboxMutex, deadline);
            if ((bEnding = rc == ECANCELED) || rc == ETIMEDOUT) break;
        }
        L_TASK_Activate();
    }
    // An ending task leaves its messages in the box.
    GENERIC_MESSAGE* msg = bEnding ? nullptr : prvTake(b);
    pthread_mutex_unlock(&b.MboxMutex);
    if (bEnding) L_TASK_vEndIfTold();
    return msg;
}

GENERIC_MESSAGE* L_MBOX_Receive(MBOX sMbox)
{
    return prvReceive(sMbox, false, nullptr);
}
GENERIC_MESSAGE* L_MBOX_ReceiveWait(MBOX sMbox)
{
    return prvReceive(sMbox, true, nullptr);
}

GENERIC_MESSAGE* L_MBOX_ReceiveWaitTicks(MBOX sMbox, TICKS sTicks)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
    return prvReceive(sMbox, true, &ts);
}

GENERIC_MESSAGE* L_MBOX_ReceiveWaitSeconds(MBOX sMbox, S32 sSeconds)
{
    struct timespec ts;
    L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
    return prvReceive(sMbox, true, &ts);
}

ERC L_MBOX_AckMessage(void* mhptr)
{
    return L_SEMA_Signal(static_cast<RTXCMSG*>(mhptr)->sema);
}

void L_MBOX_Debug(void)
{
    if (!s_aBoxes) return;
    log_me("mbox information (%d total)", nmboxes);
    for (int i = 1; i <= nmboxes; ++i)
    {
        MBOX_INFO& b = s_aBoxes[i];
        int lockWord = b.MboxMutex.__data.__lock;
        pthread_mutex_lock(&b.MboxMutex);
        log_me("  %02d %s: sema #%d (%s) mutex.lock %d", i, str_mailboxes[i], (int)b.MboxSemaphore,
               get_semaphore_name(b.MboxSemaphore), lockWord);
        int n = 1;
        for (RTXCMSG* p = b.MboxHeadPtr; p; p = p->MsgNext, ++n)
            log_me("    msg #%d: sema %d (%s) priority %d task %d (%s)", n, (int)p->sema,
                   get_semaphore_name(p->sema), (int)p->MsgPriority, (int)p->task, get_task_name(p->task));
        pthread_mutex_unlock(&b.MboxMutex);
    }
}

const char* get_mailbox_name(int id)
{
    return (id >= 0 && id <= nmboxes) ? str_mailboxes[id] : "INVALID";
}
