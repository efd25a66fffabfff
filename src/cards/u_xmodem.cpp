// XMODEM-CRC and XMODEM-1K transfers on one UART channel, blocking the calling thread; used
// by the PC link task for downloads and uploads.
#include "cards/u_xmodem.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_utils.h"
#include "system/u_crc16.h"
#include <cstring>

namespace
{
struct QUEUE_PAIR
{
    QUEUE tx, rx;
};
// By UART channel: transmit elements one byte, receive elements two (the byte low).
const QUEUE_PAIR s_queues[3] = {{Q_TRANSMIT_UART0, Q_RECEIVE_UART0},
                                {Q_TRANSMIT_UART1, Q_RECEIVE_UART1},
                                {Q_TRANSMIT_UART2, Q_RECEIVE_UART2}};

constexpr TICKS PUT_LIMIT = 1000, BYTE_LIMIT = 1000, HEADER_LIMIT = 5000, START_LIMIT = 120000;
constexpr TICKS RESEND_PAUSE = 100;
constexpr int MAX_MISSES = 10, MAX_ATTEMPTS = 10, MAX_NAKS = 10, ABORT_CANS = 8;
constexpr U32 BLOCK_1K = 1024, BLOCK_128 = 128;
// Longest blocking slice of a wait: the limits are kept on the system clock, so a wait
// looks at it again at least this often.
constexpr TICKS SLICE = 20;

TICKS prvNow(void)
{
    return (TICKS)L_CLOCK_qwGetTimeInTicks();
}

TICKS prvSlice(TICKS deadline)
{
    TICKS left = deadline - prvNow();
    return left < SLICE ? (left < 1 ? 1 : left) : SLICE;
}

BOOLEAN prvQueuePut(U8 port, U8 b, TICKS limit)
{
    if (port > 2) return FALSE;
    const TICKS deadline = prvNow() + limit;
    if (L_QUEUE_Put(s_queues[port].tx, &b) == 0) return TRUE;
    if (limit <= 0) return FALSE;
    while (prvNow() - deadline <= 0)
        if (L_QUEUE_PutWaitTicks(s_queues[port].tx, &b, prvSlice(deadline)) == 0) return TRUE;
    return FALSE;
}

BOOLEAN prvQueueGet(U8 port, U16* e, TICKS limit)
{
    if (port > 2) return FALSE;
    const TICKS deadline = prvNow() + limit;
    if (L_QUEUE_Get(s_queues[port].rx, e) == 0) return TRUE;
    if (limit <= 0) return FALSE;
    while (prvNow() - deadline <= 0)
        if (L_QUEUE_GetWaitTicks(s_queues[port].rx, e, prvSlice(deadline)) == 0) return TRUE;
    return FALSE;
}

void prvQueuePause(TICKS ms)
{
    const TICKS deadline = prvNow() + ms;
    while (prvNow() - deadline < 0)
        L_CLOCK_Sleep(prvSlice(deadline));
}

const XMODEM_PORT_IO s_queueIo = {prvQueuePut, prvQueueGet, prvNow, prvQueuePause};
const XMODEM_PORT_IO* s_pIo = &s_queueIo;

// Transfer state: one transfer at a time (RES_XMODEM).
U8 s_u8Port;
U8* s_pu8Buffer;
S32 s_s32BytesRemainingInBuffer;
TRANSMIT_BLOCK_FUNCTION* s_pfnTransmitBlock;
RECEIVE_BLOCK_FUNCTION* s_pfnReceiveBlock;
void* s_pParam;

bool prvPut(U8 b)
{
    return s_pIo->pfnPut(s_u8Port, b, PUT_LIMIT);
}
bool prvGet(U16* e, TICKS limit)
{
    return s_pIo->pfnGet(s_u8Port, e, limit);
}
// Empties the receive queue; false at a CAN.
bool prvDrain(void)
{
    U16 e;
    while (s_pIo->pfnGet(s_u8Port, &e, 0))
        if (e == XMODEM_CAN) return false;
    return true;
}

U16 prvCrcByte(U16 crc, U8 b)
{
    return U_CRC16_u16CrcByte(b, crc);
}
// The register form needs two zero bytes after the data to give the CRC.
U16 prvCrcEnd(U16 crc)
{
    return prvCrcByte(prvCrcByte(crc, 0), 0);
}

// ---- sender ----

// One attempt of a block: false when a put fails.
bool prvSendBlock(U8 number, const U8* data, U32 count)
{
    if (!prvPut(XMODEM_STX) || !prvPut(number) || !prvPut((U8)(255 - number))) return false;
    U16 crc = 0;
    for (U32 i = 0; i < BLOCK_1K; ++i)
    {
        const U8 b = i < count ? data[i] : XMODEM_FILL;
        crc = prvCrcByte(crc, b);
        if (!prvPut(b)) return false;
    }
    crc = prvCrcEnd(crc);
    return prvPut((U8)(crc >> 8)) && prvPut((U8)crc);
}

enum ANSWER
{
    ANSWER_ACK,
    ANSWER_CAN,
    ANSWER_NONE // ten misses
};
ANSWER prvAwaitAck(void)
{
    for (int misses = 0; misses < MAX_MISSES;)
    {
        U16 e;
        if (!prvGet(&e, BYTE_LIMIT))
        {
            ++misses;
            continue;
        }
        if (e == XMODEM_ACK) return ANSWER_ACK;
        if (e == XMODEM_CAN) return ANSWER_CAN;
        ++misses;
    }
    return ANSWER_NONE;
}

bool prvTransmit(void)
{
    for (;;)
    {
        U16 e;
        if (!prvGet(&e, START_LIMIT)) return false;
        if (e == XMODEM_CRC_REQUEST) break;
    }
    U8 number = 1;
    for (;;)
    {
        U32 count;
        if (s_pfnTransmitBlock)
        {
            count = s_pfnTransmitBlock(s_pu8Buffer, s_pParam);
            if (count == 0) break;
        }
        else
            count = s_s32BytesRemainingInBuffer > 0 ? (U32)s_s32BytesRemainingInBuffer : 0;
        if (count > BLOCK_1K) count = BLOCK_1K;
        bool acked = false;
        for (int attempt = 0; attempt < MAX_ATTEMPTS && !acked; ++attempt)
        {
            if (!prvDrain()) return false;
            if (prvSendBlock(number, s_pu8Buffer, count))
            {
                ANSWER a = prvAwaitAck();
                if (a == ANSWER_CAN) return false;
                acked = a == ANSWER_ACK;
            }
            if (!acked) s_pIo->pfnPause(RESEND_PAUSE);
        }
        if (!acked) return false;
        ++number;
        if (!s_pfnTransmitBlock)
        {
            s_pu8Buffer += BLOCK_1K;
            s_s32BytesRemainingInBuffer -= (S32)BLOCK_1K;
            if (s_s32BytesRemainingInBuffer <= 0) break;
        }
    }
    if (!prvDrain() || !prvPut(XMODEM_EOT)) return false;
    // Receivers may watch the line for a while before they acknowledge the end (lrzsz: about
    // a second), so the answer gets the silence a block answer gets.
    U16 e = 0;
    bool answered = false;
    for (int silences = 0; silences < MAX_MISSES && !answered; ++silences)
        answered = prvGet(&e, BYTE_LIMIT);
    if (!answered)
    {
        log_me("xmodem: no answer to EOT, failed");
        return false;
    }
    if (e == XMODEM_ACK) return true;
    log_me("xmodem: EOT answered 0x%04X", e);
    if (e != XMODEM_NAK || !prvDrain() || !prvPut(XMODEM_EOT)) return false;
    return prvAwaitAck() == ANSWER_ACK;
}

// ---- receiver ----

enum RX_RESULT
{
    RX_FAIL,       // FALSE, no abort sequence
    RX_FAIL_ABORT, // FALSE after the abort sequence
    RX_DONE        // TRUE
};

// After the first EOT: NAK, then a second EOT is acknowledged. Without it (a CAN, or ten
// other bytes or silences) the peer is told to stop; every block was acknowledged already.
RX_RESULT prvEndOfTransfer(void)
{
    (void)prvPut(XMODEM_NAK);
    for (int i = 0; i < MAX_MISSES; ++i)
    {
        U16 e;
        if (!prvGet(&e, BYTE_LIMIT)) continue;
        if (e == XMODEM_EOT)
        {
            (void)prvPut(XMODEM_ACK);
            return RX_DONE;
        }
        if (e == XMODEM_CAN) break;
    }
    U_XMODEM_vAbortReceive();
    return RX_DONE;
}

enum BLOCK_RESULT
{
    BLOCK_GOOD,
    BLOCK_REPEAT, // the last acknowledged block again
    BLOCK_BAD,    // answer NAK
    BLOCK_NO_ROOM // abort
};

// Reads the rest of a block after its header byte into the buffer, which has room for space
// bytes.
BLOCK_RESULT prvReadBlock(U8 expected, U32 size, bool anyAcked, S32 space)
{
    U16 e;
    if (!prvGet(&e, BYTE_LIMIT)) return BLOCK_BAD;
    const U8 number = (U8)e;
    const bool repeat = anyAcked && e == (U8)(expected - 1);
    if (e != expected && !repeat) return BLOCK_BAD;
    if (!prvGet(&e, BYTE_LIMIT) || e != (U8)(255 - number)) return BLOCK_BAD;
    if (!repeat && space <= 0) return BLOCK_NO_ROOM;
    U16 crc = 0;
    for (U32 i = 0; i < size; ++i)
    {
        if (!prvGet(&e, BYTE_LIMIT)) return BLOCK_BAD;
        crc = prvCrcByte(crc, (U8)e);
        if (repeat) continue; // already stored: kept as it is
        s_pu8Buffer[i] = (U8)e;
        if ((S32)(i + 1) == space && i + 1 < size) return BLOCK_NO_ROOM; // nothing past the room
    }
    crc = prvCrcEnd(crc);
    U16 hi, lo;
    if (!prvGet(&hi, BYTE_LIMIT) || !prvGet(&lo, BYTE_LIMIT)) return BLOCK_BAD;
    if (((hi & 0xFF) << 8 | (lo & 0xFF)) != crc || hi > 0xFF || lo > 0xFF) return BLOCK_BAD;
    return repeat ? BLOCK_REPEAT : BLOCK_GOOD;
}

RX_RESULT prvBlocks(U32 size, S32 bufferSize, S32* pReceived)
{
    U8 expected = 1;
    int naks = 0;
    bool anyAcked = false;
    for (;;)
    {
        // With a callback the buffer takes one block at a time.
        const S32 space = s_pfnReceiveBlock ? bufferSize : s_s32BytesRemainingInBuffer;
        BLOCK_RESULT r = prvReadBlock(expected, size, anyAcked, space);
        if (r == BLOCK_NO_ROOM) return RX_FAIL_ABORT;
        if (r == BLOCK_GOOD)
        {
            ++expected;
            anyAcked = true;
            if (s_pfnReceiveBlock)
            {
                s_pfnReceiveBlock(size, s_pu8Buffer, s_pParam);
                *pReceived = (S32)size;
            }
            else
            {
                s_pu8Buffer += size;
                s_s32BytesRemainingInBuffer -= (S32)size;
                *pReceived += (S32)size;
            }
        }
        if (r == BLOCK_GOOD || r == BLOCK_REPEAT)
        {
            (void)prvPut(XMODEM_ACK);
            naks = 0;
        }
        else
        {
            (void)prvPut(XMODEM_NAK);
            if (++naks > MAX_NAKS) return RX_FAIL_ABORT;
        }
        // Header wait; the rest of a rejected block is eaten here. Silence is answered with a
        // NAK and waited out again, within the NAK limit: a sender whose ACK was lost resends
        // only after its own time-out (about 10 s for common ones), and a NAK asks it at once.
        for (size = 0; size == 0;)
        {
            U16 e;
            if (!prvGet(&e, HEADER_LIMIT))
            {
                (void)prvPut(XMODEM_NAK);
                if (++naks > MAX_NAKS) return RX_FAIL_ABORT;
                continue;
            }
            if (e == XMODEM_SOH || e == XMODEM_STX)
                size = e == XMODEM_SOH ? BLOCK_128 : BLOCK_1K;
            else if (e == XMODEM_EOT)
                return prvEndOfTransfer();
            else if (e == XMODEM_CAN && (!prvGet(&e, HEADER_LIMIT) || e == XMODEM_CAN))
                return RX_FAIL;
        }
    }
}

RX_RESULT prvReceive(S32 bufferSize, S32* pReceived)
{
    TICKS elapsed = 0, last = s_pIo->pfnNow();
    for (;;)
    {
        if (!prvPut(XMODEM_CRC_REQUEST)) return RX_FAIL;
        U16 e;
        if (prvGet(&e, BYTE_LIMIT))
        {
            if (e == XMODEM_SOH || e == XMODEM_STX)
                return prvBlocks(e == XMODEM_SOH ? BLOCK_128 : BLOCK_1K, bufferSize, pReceived);
            if (e == XMODEM_EOT) return prvEndOfTransfer();
            if (e == XMODEM_CAN && prvGet(&e, BYTE_LIMIT) && e == XMODEM_CAN) return RX_FAIL;
        }
        const TICKS now = s_pIo->pfnNow();
        elapsed += now - last;
        last = now;
        if (elapsed > START_LIMIT) return RX_FAIL;
    }
}
} // namespace

void U_XMODEM_vSetPortIo(const XMODEM_PORT_IO* pIo)
{
    s_pIo = pIo ? pIo : &s_queueIo;
}

U16 U_XMODEM_u16Crc(const U8* p, U32 n)
{
    U16 crc = 0;
    for (U32 i = 0; i < n; ++i)
        crc = prvCrcByte(crc, p[i]);
    return prvCrcEnd(crc);
}

void U_XMODEM_vAbortReceive(void)
{
    for (int i = 0; i < ABORT_CANS; ++i)
        (void)prvPut(XMODEM_CAN);
}

BOOLEAN U_XMODEM_bTransmit(U8 u8Port, U8* pcBuffer, S32 s32SizeOfBufferBytes,
                           TRANSMIT_BLOCK_FUNCTION* pfnBlock, void* pParam)
{
    L_MUTEX_Guard guard(RES_XMODEM);
    if (!pcBuffer) return FALSE;
    s_u8Port = u8Port;
    s_pu8Buffer = pcBuffer;
    s_s32BytesRemainingInBuffer = s32SizeOfBufferBytes;
    s_pfnTransmitBlock = pfnBlock;
    s_pfnReceiveBlock = nullptr;
    s_pParam = pParam;
    return prvTransmit() ? TRUE : FALSE;
}

BOOLEAN U_XMODEM_bReceive(U8 u8Port, U8* pcBuffer, S32* ps32SizeOfBufferBytes,
                          RECEIVE_BLOCK_FUNCTION* pfnBlock, void* pParam)
{
    L_MUTEX_Guard guard(RES_XMODEM);
    s_u8Port = u8Port;
    s_pu8Buffer = pcBuffer;
    s_pfnTransmitBlock = nullptr;
    s_pfnReceiveBlock = pfnBlock;
    s_pParam = pParam;
    S32 received = 0;
    RX_RESULT r = RX_FAIL;
    if (pcBuffer && ps32SizeOfBufferBytes)
    {
        s_s32BytesRemainingInBuffer = *ps32SizeOfBufferBytes;
        r = prvReceive(*ps32SizeOfBufferBytes, &received);
        if (r == RX_FAIL_ABORT) U_XMODEM_vAbortReceive();
        *ps32SizeOfBufferBytes = received;
    }
    if (pfnBlock) pfnBlock(0, nullptr, pParam);
    return r == RX_DONE ? TRUE : FALSE;
}
