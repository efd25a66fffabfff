// The UART task (UARTTASK, started first by Main) on its own thread; its clients capture
// channels through u_uart and find their queues here.
#include "system/t_uart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "platform/dd_uart.h"
#include "lsvc/u_reset.h"
#include "system/datadict.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/h_uart.h"
#include "system/u_taskmbox.h"
#include "system/u_uart.h"
#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// A task waiting for a line that starts with its trigger character.
struct CONDITIONAL_CHANNEL_LOCK
{
    U8 cTriggerCharacter;
    SEMA semaNotify; // signalled when the trigger fires
    TASK taskOwner;  // the requester
    CONDITIONAL_CHANNEL_LOCK* pNext;
};

struct CHANNEL_CONTROL
{
    // Atomic, since T_UART_bChannelIsOwned reads it without a lock while the UART task changes it.
    std::atomic<TASK> taskOwner; // 0 = free
    U32 u32CharacterTime;        // microseconds per character
    U32 u32CurrentBaudrate;
    // A lock stays listed after its trigger fires and after a disconnect, so the same request can
    // fire again on a later line; prvFreeLocks empties the list at task start and shutdown.
    CONDITIONAL_CHANNEL_LOCK* pConditionalList; // newest first
    BOOLEAN bFindInitialCR;                     // discard up to the first CR or LF
    BOOLEAN bLastCharCR;                        // the next byte starts a line
    const BOOLEAN bHalfDuplex;
    const U32 u32InitialBaudRate;
    const QUEUE queueTransmit, queueReceive;
    const SEMA semaTransmit, semaReceive;
};
} // namespace

// clang-format off
// owner, char time, rate, locks, find CR, last CR, half duplex, initial rate, queues, semaphores
static CHANNEL_CONTROL s_sControl[3] = {
    {{0}, 0, 0, nullptr, TRUE, FALSE, FALSE, 4800,  Q_TRANSMIT_UART0, Q_RECEIVE_UART0, SEMA_QUEUE_TX0, SEMA_QUEUE_RX0},
    {{0}, 0, 0, nullptr, TRUE, FALSE, FALSE, 38400, Q_TRANSMIT_UART1, Q_RECEIVE_UART1, SEMA_QUEUE_TX1, SEMA_QUEUE_RX1},
    {{0}, 0, 0, nullptr, TRUE, FALSE, FALSE, 38400, Q_TRANSMIT_UART2, Q_RECEIVE_UART2, SEMA_QUEUE_TX2, SEMA_QUEUE_RX2},
};
// clang-format on

static BOOLEAN s_bInitPeriod = TRUE;
static TIMER_INFO* s_pInitTimer = nullptr;
// While TRUE, T_UART_vHandleTransmit drops queued bytes instead of sending them; T_UART_vMain
// clears it at its start.
static BOOLEAN s_bShutdown = FALSE;

static bool prvLineEnd(U8 b)
{
    return b == '\r' || b == '\n';
}

int T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx)
{
    if (u8Channel > 2) return -1;
    return bTxNotRx ? s_sControl[u8Channel].queueTransmit : s_sControl[u8Channel].queueReceive;
}

BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel)
{
    return u8Channel <= 2 && s_sControl[u8Channel].taskOwner.load() != 0;
}

static void prvPurge(CHANNEL_CONTROL& c)
{
    (void)L_QUEUE_Purge(c.queueTransmit);
    (void)L_QUEUE_Purge(c.queueReceive);
}

static void prvFreeLocks(CHANNEL_CONTROL& c)
{
    while (c.pConditionalList)
    {
        // The link is read before the node is freed, since the node must not be touched
        // afterwards.
        CONDITIONAL_CHANNEL_LOCK* next = c.pConditionalList->pNext;
        H_MEMORY_vFree(c.pConditionalList);
        c.pConditionalList = next;
    }
}

// TRUE when queued; a full queue refuses the byte.
static bool prvQueueByte(CHANNEL_CONTROL& c, U8 b)
{
    // The receive queue takes 16-bit elements, so the byte is widened first; passing the address
    // of b itself would make the put read past it.
    U16 e = b;
    return L_QUEUE_Put(c.queueReceive, &e) == 0;
}

// One received byte of a channel past its start: the first line end, triggers, ownership.
// TRUE when it was queued.
static bool prvReceiveByte(CHANNEL_CONTROL& c, U8 b)
{
    bool queued = false;
    if (c.bFindInitialCR)
    {
        // The line end is itself discarded but marks a line start. For "12\r\n$", '1', '2' and
        // '\r' are dropped here, '\n' finds no lock unless one has it as trigger and keeps
        // bLastCharCR set, and '$' is then compared with the triggers.
        if (prvLineEnd(b))
        {
            c.bFindInitialCR = FALSE;
            c.bLastCharCR = TRUE;
        }
        return false;
    }
    if (c.taskOwner.load() != 0)
        queued = prvQueueByte(c, b);
    else if (c.bLastCharCR)
    {
        // The list runs newest first and the search stops at the first match, so of two requests
        // for the same character the later one gets the channel. The trigger byte is queued for
        // the new owner and not lost.
        for (CONDITIONAL_CHANNEL_LOCK* l = c.pConditionalList; l; l = l->pNext)
        {
            if (l->cTriggerCharacter != b) continue;
            // Owner and first byte in place before the requester is woken.
            c.taskOwner.store(l->taskOwner);
            queued = prvQueueByte(c, b);
            (void)L_SEMA_Signal(l->semaNotify);
            break;
        }
    }
    // Kept up to date while the channel is owned as well, so that it always describes the byte
    // just handled.
    c.bLastCharCR = prvLineEnd(b);
    return queued;
}

// The bytes of one read. The receive queue's not-empty semaphore is signalled once after
// them rather than at every byte: the protocol task wakes once per burst, with all of it
// queued, instead of waking at the first byte and taking the queue's lock against each put.
static void prvReceiveBurst(CHANNEL_CONTROL& c, const U8* pu8Bytes, U32 u32Count)
{
    (void)L_QUEUE_DefineSema(c.queueReceive, 0, QNE);
    // Stays TRUE once one byte of the burst was accepted, even if later ones are refused by a full
    // queue.
    bool queued = false;
    for (U32 i = 0; i < u32Count; ++i)
        queued = prvReceiveByte(c, pu8Bytes[i]) || queued;
    (void)L_QUEUE_DefineSema(c.queueReceive, c.semaReceive, QNE);
    // The puts above ran with no semaphore attached, so without this signal the reader would not
    // learn of the bytes already queued. A burst that was wholly discarded wakes nobody.
    if (queued) (void)L_SEMA_Signal(c.semaReceive);
}

static void T_UART_vHandleReceive(U8 ch)
{
    CHANNEL_CONTROL& c = s_sControl[ch];
    U8 burst[256]; // the ring holds at most 255
    // Reads until the ring is empty, so one wake may cover several blocks. During the start period
    // the blocks are still fetched but thrown away, which keeps old bytes from turning up once the
    // period ends.
    for (U32 n; (n = H_UART_u32FetchRxBlock(ch, burst, sizeof burst)) != 0;)
        if (!s_bInitPeriod) prvReceiveBurst(c, burst, n);
}

void T_UART_vApplyReceived(U8 u8Channel, const U8* pu8Bytes, U32 u32Count)
{
    if (u8Channel > 2 || pu8Bytes == nullptr) return;
    prvReceiveBurst(s_sControl[u8Channel], pu8Bytes, u32Count);
}

void T_UART_vHandleTransmit(U8 ch)
{
    if (ch > 2) return;
    CHANNEL_CONTROL& c = s_sControl[ch];
    // After prvShutdown the port is closed, so pending bytes are discarded; prvPurge empties the
    // receive queue along with the transmit queue.
    if (s_bShutdown)
    {
        prvPurge(c);
        return;
    }
    // Tested before the mode switch: a wake with nothing to send must not turn a half-duplex line
    // to transmit.
    if (L_QUEUE_Inquire(c.queueTransmit) <= 0) return;
    if (c.bHalfDuplex) H_UART_vSetMode(ch, UART_HALF_DUPLEX_TRANSMIT);
    U8 b;
    while (L_QUEUE_Get(c.queueTransmit, &b) == 0)
        H_UART_vPutChar(ch, b);
}

// Only a half-duplex channel turns its line around; none is, and no fine timer runs here.
static void T_UART_vHandleLineTurnAround(U8 ch)
{
    CHANNEL_CONTROL& c = s_sControl[ch];
    if (!c.bHalfDuplex) return;
    // Both the driver's count and the queue must be empty, otherwise the line would turn to
    // receive with bytes still to send.
    if (DD_UART_u32FetchTxCount(ch) == 0 && L_QUEUE_Inquire(c.queueTransmit) <= 0)
        H_UART_vSetMode(ch, UART_HALF_DUPLEX_RECEIVE);
}

// Puts a channel back to its initial rate with empty queues, discarding input up to the next line
// end. Owner and conditional locks are left alone; T_UART_vMain clears those itself before
// calling.
static void prvSetupChannel(U8 ch)
{
    CHANNEL_CONTROL& c = s_sControl[ch];
    c.u32CharacterTime = H_UART_u32Setup(ch, c.u32InitialBaudRate, c.bHalfDuplex);
    c.u32CurrentBaudrate = c.u32InitialBaudRate;
    if (!c.bHalfDuplex) H_UART_vSetMode(ch, UART_FULL_DUPLEX);
    prvPurge(c);
    c.bFindInitialCR = TRUE;
}

static void T_UART_vHandleReceiveError(U8 ch)
{
    if (DD_UART_u8GetRxStatus(ch) == 0) return; // never reported on this platform
    // The channel restarts at its initial rate even if its owner had chosen another, and queued
    // bytes are lost, but the owner keeps it.
    prvSetupChannel(ch);
    s_sControl[ch].bLastCharCR = FALSE;
}

// The semaphore field selects the kind of capture: 0 asks for the channel now, -1 takes it whoever
// owns it, and any other value registers a trigger and is signalled when a line starts with that
// character. The outcome goes into the message's flag, FALSE until a request is granted.
static void prvCapture(MSG_CAPTURE_CHANNEL* m)
{
    m->flag = FALSE;
    if (m->uart > 2) return;
    CHANNEL_CONTROL& c = s_sControl[m->uart];
    const TASK sender = m->Header.msghdr.task;
    const TASK owner = c.taskOwner.load();
    if (m->semaphore == 0 || m->semaphore == -1)
    {
        // A plain capture succeeds on a free channel, even with locks waiting, and again for the
        // task that already owns it. It is refused when another task owns the channel, or when the
        // sender owns it while locks are listed.
        if (m->semaphore == 0 && owner != 0 && (owner != sender || c.pConditionalList)) return;
        c.taskOwner.store(sender);
        // A direct owner gets bytes at once, without waiting for a line end.
        c.bFindInitialCR = FALSE;
        m->flag = TRUE;
        return;
    }
    // A free channel accepts a trigger request; an owned one accepts it only if its list already
    // holds a lock.
    if (owner != 0 && !c.pConditionalList) return;
    CONDITIONAL_CHANNEL_LOCK* l =
        static_cast<CONDITIONAL_CHANNEL_LOCK*>(H_MEMORY_pvMalloc(sizeof(CONDITIONAL_CHANNEL_LOCK)));
    *l = {m->byteMatchCharacter, m->semaphore, sender, c.pConditionalList};
    c.pConditionalList = l;
    m->flag = TRUE;
}

// Only the current owner can release a channel. The conditional locks survive, so waiting tasks
// get their chance again after the next line end.
static void prvDisconnect(const MSG_DISCONNECT* m)
{
    if (m->channel > 2) return;
    CHANNEL_CONTROL& c = s_sControl[m->channel];
    if (c.taskOwner.load() != m->Header.msghdr.task) return;
    // With the flag set the channel is left at 4800, otherwise at its initial rate: channel 1 goes
    // to 4800 or 38400, channel 0 to 4800 either way.
    const U32 rate = m->flag ? 4800 : c.u32InitialBaudRate;
    const U32 ct = H_UART_u32SetBaudRate(m->channel, rate);
    // A character time of 0 means the rate was refused; the recorded rate then stays as it was,
    // but the channel is released all the same.
    if (ct != 0)
    {
        c.u32CurrentBaudrate = rate;
        c.u32CharacterTime = ct;
    }
    c.taskOwner.store(0);
    // The rest of a line begun under the old owner must not be taken for a line start, so triggers
    // wait for the next CR or LF.
    c.bFindInitialCR = TRUE;
    c.bLastCharCR = FALSE;
}

static void prvChangeBaudRate(MSG_CHANGE_BAUD_RATE* m)
{
    m->flag = FALSE;
    if (m->uart > 2) return;
    CHANNEL_CONTROL& c = s_sControl[m->uart];
    const TASK owner = c.taskOwner.load();
    // A free channel may be changed by any task, an owned one only by its owner.
    if (owner != 0 && owner != m->Header.msghdr.task) return;
    m->flag = TRUE;
    // The rate already in use counts as success and leaves the hardware untouched.
    if (m->baud_rate == c.u32CurrentBaudrate) return;
    const U32 ct = H_UART_u32SetBaudRate(m->uart, m->baud_rate);
    if (ct == 0)
    {
        m->flag = FALSE; // refused rate: the old one stays
        return;
    }
    c.u32CurrentBaudrate = m->baud_rate;
    c.u32CharacterTime = ct;
}

static void prvShutdown(void)
{
    for (U8 ch = 0; ch < 3; ++ch)
    {
        H_TICK_vSetFineTimer(ch, 0, nullptr); // no turnaround after the port is gone
        H_UART_vShutdown(ch);
        s_sControl[ch].taskOwner.store(0);
        prvFreeLocks(s_sControl[ch]);
    }
    s_bShutdown = TRUE;
}

void T_UART_vApplyMessage(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_CAPTURE_CHANNEL:
        prvCapture(reinterpret_cast<MSG_CAPTURE_CHANNEL*>(m));
        break;
    case CMD_ID_DISCONNECT:
        prvDisconnect(reinterpret_cast<MSG_DISCONNECT*>(m));
        break;
    case CMD_ID_CHANGE_BAUD_RATE:
        prvChangeBaudRate(reinterpret_cast<MSG_CHANGE_BAUD_RATE*>(m));
        break;
    case CMD_ID_SHUTDOWN:
        prvShutdown();
        break;
    default:
        break;
    }
    // The message is disposed of here for each command, known or not, so handlers must copy what
    // they keep, as prvCapture does with trigger, semaphore and sender.
    H_MEMORY_vDumpMail(m);
}

static void prvMessages(void)
{
    // Empties the mailbox on each wake, so several messages behind one signal are all handled.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_COM1A))
        T_UART_vApplyMessage(m);
}

void T_UART_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TURT"), M_COM1A, "Somebody else registered the UART Task Mailbox");
    // Both flags are set again here because an earlier run leaves them changed: a kept s_bShutdown
    // would make each transmit purge its queue.
    s_bShutdown = FALSE;
    s_bInitPeriod = TRUE;
    for (U8 ch = 0; ch < 3; ++ch)
    {
        CHANNEL_CONTROL& c = s_sControl[ch];
        (void)L_QUEUE_DefineSema(c.queueTransmit, c.semaTransmit, QNE);
        (void)L_QUEUE_DefineSema(c.queueReceive, c.semaReceive, QNE);
        c.taskOwner.store(0);
        prvFreeLocks(c);
        c.bLastCharCR = FALSE;
        prvSetupChannel(ch);
    }
    s_pInitTimer = L_TIMER_Start(nullptr, 800, 0, SEMA_TIMER_UART_INIT);
    // Without this timer s_bInitPeriod would never end and received bytes would be thrown away for
    // good, hence the reset.
    if (!s_pInitTimer)
    {
        ERROR_error(__FILE__, __LINE__, "No TImers");
        U_RESET_vReset(0, 0);
    }
    // Ends with 0. A semaphore added here needs a case in the switch below, or its wake falls to
    // the default and does nothing.
    static const SEMA s_aWait[] = {
        SEMA_RECEIVE_RDY_UART0,   SEMA_RECEIVE_RDY_UART1,  SEMA_TRANSMIT_RDY_UART0,
        SEMA_TRANSMIT_RDY_UART1,  SEMA_QUEUE_TX0,          SEMA_QUEUE_TX1,
        SEMA_HDTX0_COMPLETE,      SEMA_HDTX1_COMPLETE,     SEMA_FINE_TIMER0,
        SEMA_FINE_TIMER1,         SEMA_MBOX_COM1A,         SEMA_RECEIVE_ERROR,
        SEMA_RECEIVE_RDY_UART2,   SEMA_TRANSMIT_RDY_UART2, SEMA_QUEUE_TX2,
        SEMA_HDTX2_COMPLETE,      SEMA_FINE_TIMER2,        SEMA_UART1_RECEIVE_ERROR,
        SEMA_UART2_RECEIVE_ERROR, SEMA_TIMER_UART_INIT,    0};
    for (;;)
    {
        const ERC sema = L_SEMA_WaitMultiple(s_aWait);
        switch (sema)
        {
        case SEMA_TIMER_UART_INIT:
            s_bInitPeriod = FALSE;
            (void)L_TIMER_Stop(s_pInitTimer);
            (void)L_TIMER_Release(s_pInitTimer);
            s_pInitTimer = nullptr;
            break;
        case SEMA_RECEIVE_RDY_UART0:
            T_UART_vHandleReceive(0);
            break;
        case SEMA_RECEIVE_RDY_UART1:
            T_UART_vHandleReceive(1);
            break;
        case SEMA_RECEIVE_RDY_UART2:
            T_UART_vHandleReceive(2);
            break;
        // New bytes in the queue and a ready transmitter lead to the same drain; if the queue is
        // empty the handler returns at once.
        case SEMA_TRANSMIT_RDY_UART0:
        case SEMA_QUEUE_TX0:
            T_UART_vHandleTransmit(0);
            break;
        case SEMA_TRANSMIT_RDY_UART1:
        case SEMA_QUEUE_TX1:
            T_UART_vHandleTransmit(1);
            break;
        case SEMA_TRANSMIT_RDY_UART2:
        case SEMA_QUEUE_TX2:
            T_UART_vHandleTransmit(2);
            break;
        case SEMA_FINE_TIMER0:
        case SEMA_HDTX0_COMPLETE:
            T_UART_vHandleLineTurnAround(0);
            break;
        case SEMA_FINE_TIMER1:
        case SEMA_HDTX1_COMPLETE:
            T_UART_vHandleLineTurnAround(1);
            break;
        case SEMA_FINE_TIMER2:
        case SEMA_HDTX2_COMPLETE:
            T_UART_vHandleLineTurnAround(2);
            break;
        case SEMA_RECEIVE_ERROR:
            T_UART_vHandleReceiveError(0);
            break;
        case SEMA_UART1_RECEIVE_ERROR:
            T_UART_vHandleReceiveError(1);
            break;
        case SEMA_UART2_RECEIVE_ERROR:
            T_UART_vHandleReceiveError(2);
            break;
        case SEMA_MBOX_COM1A:
            prvMessages();
            break;
        default:
            break;
        }
    }
}
