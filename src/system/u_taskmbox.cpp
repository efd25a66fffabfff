// Publishing a task's mailbox under its T id and posting to it; every task, on its own
// thread.
#include "system/u_taskmbox.h"
#include "lsvc/l_mbox.h"
#include "lsvc/u_reset.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/l_sema.h"

void U_TASKMBOX_vPublish(FOURCHARID fcid, MBOX mbox, const char* pcFatalText)
{
    // The write is tried only when the fetch finds nothing. Validity is not asked for, so even an
    // invalid item under the id counts as already published.
    if (H_DATABASE_bFetchU32(fcid, nullptr, nullptr, nullptr) ||
        H_DATABASE_bUpdateEverythingU32(fcid, (U32)mbox, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES))
    {
        ERROR_error(__FILE__, __LINE__, pcFatalText);
        U_RESET_vReset(0, 0);
    }
}

MBOX U_TASKMBOX_mboxFetch(FOURCHARID fcid)
{
    U32 mbox = 0;
    BOOLEAN bValid = FALSE;
    // A fetch can succeed on an item that is not valid, hence the second test; 0 is what
    // U_TASKMBOX_pNewMessage takes as no mailbox.
    if (!H_DATABASE_bFetchU32(fcid, &mbox, &bValid, nullptr) || !bValid) return 0;
    return (MBOX)mbox;
}

void U_TASKMBOX_vAwaitItem(FOURCHARID fcid, MBOX mbox, SEMA sema, void (*pfnServe)(void), BOOLEAN bKeep)
{
    // Subscribed before the first look: an item created in between still sends its message.
    (void)H_DATABASE_bRegisterForDataWithConditions(fcid, mbox, TRUE, TRUE, TRUE);
    // The store is looked at again after each wake, because the semaphore also fires for unrelated
    // messages. An item already there skips the wait.
    while (!H_DATABASE_bFetchU32(fcid, nullptr, nullptr, nullptr))
    {
        (void)L_SEMA_Wait(sema);
        pfnServe();
    }
    if (!bKeep) H_DATABASE_vUnregisterMailbox(fcid, mbox);
}

// Takes over the message whatever the result, so the caller must not use or free it afterwards.
BOOLEAN U_TASKMBOX_bPost(void* pMessage, MBOX box)
{
    if (!pMessage) return FALSE;
    if (L_MBOX_Send(box, pMessage, NORMAL_PRIORITY, 0) == 0) return TRUE;
    H_MEMORY_vFree(pMessage);
    return FALSE;
}

void U_TASKMBOX_vSendToAllTasks(CMD_ID cmd, FOURCHARID fcidExcept)
{
    MULTI_FETCH_CONTROL_STRUCTURE w{};
    w.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&w))
    {
        if (w.id == fcidExcept || !w.bValid || w.extras.DataType != D_MAILBOX) continue;
        // Each recipient gets its own message, since a send hands it over; a refused one does not
        // stop the walk.
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        memset(m, 0, sizeof *m);
        m->Cmd = cmd;
        (void)U_TASKMBOX_bPost(m, (MBOX)w.data.u32Value);
    }
}
