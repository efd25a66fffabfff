// The orderly shutdown, run on the thread that asks for it: the keyboard task's power-off,
// updates and service cards, the PC link, the in-line test and the control seam.
#include "system/u_shutdown.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/t_nvram.h"
#include <mutex>

constexpr TICKS ACK_WAIT_MS = 500;

static GENERIC_MESSAGE* prvNewMessage(void)
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMallocNoWait(sizeof(GENERIC_MESSAGE)));
    if (!m) ERROR_FATAL("Out of messages in shutdown");
    return m;
}

static bool prvListed(const FOURCHARID* list, FOURCHARID id)
{
    for (; list && *list; ++list)
        if (*list == id) return true;
    return false;
}

enum SEND_RESULT
{
    SENT_REFUSED,  // not a mailbox: the message is still ours
    SENT_ACKED,    // the semaphore fired
    SENT_TIMED_OUT // the task still holds the message
};

// Sends the message with the acknowledgement semaphore made pending first; ticks 0 waits
// without limit.
static SEND_RESULT prvSendAndWait(MBOX box, GENERIC_MESSAGE* m, TICKS ticks)
{
    m->Cmd = CMD_ID_SHUTDOWN;
    (void)L_SEMA_SetPending(SEMA_SHUTDOWN_KEYB);
    if (L_MBOX_Send(box, m, SHUTDOWN_PRIORITY, SEMA_SHUTDOWN_KEYB) != 0) return SENT_REFUSED;
    ERC rc = ticks > 0 ? L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, ticks) : L_SEMA_Wait(SEMA_SHUTDOWN_KEYB);
    return rc == 0 ? SENT_ACKED : SENT_TIMED_OUT;
}

// Shutdowns come one at a time: SEMA_SHUTDOWN_KEYB admits one waiter.
static std::mutex s_shutdownMutex;
static bool s_bShutDown = false;

void U_SHUTDOWN_vShutdown(const FOURCHARID* pfcidNoKillList)
{
    // A second caller waits for the first and then returns: every task has been told, and
    // the settings are saved (or their failure reported) once.
    std::lock_guard<std::mutex> lock(s_shutdownMutex);
    if (s_bShutDown)
    {
        log_me("shutdown: already done");
        return;
    }
    s_bShutDown = true;
    GENERIC_MESSAGE* m = prvNewMessage();
    // After a time-out a late acknowledgement may end a later wait early, so from then on no
    // message is reused: each send takes a fresh one and none can sit in two mailboxes.
    bool bLateAckPossible = false;
    bool bNvram = false;
    MBOX nvramBox = 0;
    MULTI_FETCH_CONTROL_STRUCTURE w{};
    w.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&w))
    {
        if (w.id == FCID("TNVR"))
        {
            bNvram = true;
            nvramBox = (MBOX)w.data.u32Value;
            continue;
        }
        if (w.id == FCID("TKBD") || prvListed(pfcidNoKillList, w.id)) continue;
        log_me("shutdown: %.4s mailbox %d", reinterpret_cast<const char*>(&w.id), (int)w.data.u32Value);
        bool bAcked = prvSendAndWait((MBOX)w.data.u32Value, m, ACK_WAIT_MS) != SENT_TIMED_OUT;
        if (!bAcked) log_me("shutdown: %.4s did not acknowledge", reinterpret_cast<const char*>(&w.id));
        bLateAckPossible = bLateAckPossible || !bAcked;
        if (bLateAckPossible) m = prvNewMessage();
    }
    if (bNvram)
    {
        log_me("shutdown: NVRAM last, mailbox %d", (int)nvramBox);
        U32 u32Saves = T_NVRAM_u32ShutdownSaves();
        SEND_RESULT r = prvSendAndWait(nvramBox, m, 0);
        if (r == SENT_REFUSED)
            H_MEMORY_vFree(m);
        else
        {
            // A late acknowledgement may have ended the wait, and a wait refused (another
            // waiter on the semaphore) leaves the message with the NVRAM task, never ours to
            // free: the settings are saved only once the NVRAM task has counted its save.
            while ((r != SENT_ACKED || bLateAckPossible) && T_NVRAM_u32ShutdownSaves() == u32Saves)
                if (r != SENT_ACKED || L_SEMA_Wait(SEMA_SHUTDOWN_KEYB) != 0) L_CLOCK_Sleep(10);
            if (T_NVRAM_bShutdownSaveOk())
                log_me("shutdown: settings saved");
            else
                log_me("shutdown: settings not saved");
        }
    }
    else
        H_MEMORY_vFree(m);
}
