// Accessory-bus register requests and the firmware download chain, on the thread of the
// task that asks for them; nothing in this build calls them (the accessory-bus task ends).
#include "accessory/u_accessory.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cstring>

namespace
{
constexpr U8 FN_READ = 3;
constexpr U8 FN_WRITE = 16;
constexpr U8 FN_EXCEPTION = 0x80;
constexpr int HEADER = 7;          // write request bytes before the data
constexpr int READ_REQUEST = 6;    // read request bytes sent
constexpr int REPLY_HEADER = 3;    // read reply bytes before the registers
constexpr int MAX_REGISTERS = 127; // the byte count is one byte
constexpr U16 PROGRAM_MODE_REGISTER = 5;
constexpr U16 PROGRAM_MODE_VALUE = 2;
constexpr U16 IMAGE_REGISTER = 16;
constexpr U32 BLOCK0_BYTES = 60; // after the first word
constexpr U32 BLOCK_BYTES = 64;
constexpr U16 LAST_BLOCK_FLAG = 0x8000;
constexpr U32 LAST_SEQUENCE = 0x7FFF;
constexpr U32 RETRIES = 2; // so three sendings a frame
constexpr TICKS PROGRAM_MODE_PAUSE = 2000;
constexpr TICKS RETRY_PAUSE = 250;
constexpr TICKS TACC_POLL = 8;
constexpr TICKS TACC_LIMIT = 2000;
constexpr TICKS PAUSE_SLICE = 10;

// Waits ms on the system clock (tests move it).
void prvPause(TICKS ms)
{
    const U64 deadline = L_CLOCK_qwGetTimeInMillis() + (U64)ms;
    for (U64 now; (now = L_CLOCK_qwGetTimeInMillis()) < deadline;)
        L_CLOCK_Sleep((TICKS)std::min<U64>(deadline - now, PAUSE_SLICE));
}

void prvPut16(U8* p, U16 v)
{
    p[0] = (U8)(v >> 8);
    p[1] = (U8)v;
}
U16 prvGet16(const U8* p)
{
    return (U16)(p[0] << 8 | p[1]);
}

// A message for a frame, from the partition allocator.
MSG_SEND_2_ACCESSORY* prvWrap(U8* pu8Frame, U32 u32Tx, U32 u32Rx, U32 u32Tag1, U32 u32Tag2, MBOX mboxReply)
{
    auto* m = static_cast<MSG_SEND_2_ACCESSORY*>(H_MEMORY_pvMalloc(sizeof(MSG_SEND_2_ACCESSORY)));
    memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    m->pu8Transmit = m->pu8Receive = pu8Frame;
    m->u32TxCount = u32Tx;
    m->u32RxCount = u32Rx;
    m->error = ERROR_NO_ERROR;
    m->replyMailbox = mboxReply;
    m->private1 = u32Tag1;
    m->private2 = u32Tag2;
    return m;
}

// Sends with priority 3; false (message and frame freed) when the mailbox refuses it.
bool prvSend(MSG_SEND_2_ACCESSORY* m, MBOX mboxDestination)
{
    if (L_MBOX_Send(mboxDestination, m, NORMAL_PRIORITY, 0) == 0) return true;
    log_me("accessory: mailbox %d refused a request", (int)mboxDestination);
    U_ACCESSORY_vFreeReply(m);
    return false;
}

// Sends a download frame as the one in flight.
void prvSendFrame(ACCESSORY_CODE_UPDATE* c, U8* pu8Frame)
{
    const U32 n = (U32)pu8Frame[6] + HEADER;
    MSG_SEND_2_ACCESSORY* m = prvWrap(pu8Frame, n, n, c->u32ResponseCode1, 0, c->mboxHost);
    c->pMsgInFlight = prvSend(m, c->mboxAccComm) ? m : nullptr;
}

void prvSendProgramMode(ACCESSORY_CODE_UPDATE* c)
{
    U8* f = U_ACCESSORY_pu8GetTxMessageBuffer(1, c->u8AccessoryAddress);
    prvPut16(f + 2, PROGRAM_MODE_REGISTER);
    U_ACCESSORY_vInsertRegister(f, 0, PROGRAM_MODE_VALUE);
    prvSendFrame(c, f);
}

// An image block: the sequence, then (block 0) the first word, then the image words.
void prvSendImageBlock(ACCESSORY_CODE_UPDATE* c, U16 u16Sequence, bool bFirstWord, U32 u32Bytes)
{
    const int words = (int)(u32Bytes / 2);
    const int first = bFirstWord ? 3 : 1;
    U8* f = U_ACCESSORY_pu8GetTxMessageBuffer(first + words, c->u8AccessoryAddress);
    prvPut16(f + 2, IMAGE_REGISTER);
    U_ACCESSORY_vInsertRegister(f, 0, u16Sequence);
    if (bFirstWord) U_ACCESSORY_vInsertRegister32(f, 1, c->u32FirstWord);
    U_ACCESSORY_vStuffBuffer(f, c->pu8Current, first, words, c->eEndian);
    prvSendFrame(c, f);
}

void prvAdvance(ACCESSORY_CODE_UPDATE* c)
{
    c->u32BytesLeft -= c->u32LastTransmitSize;
    c->pu8Current += c->u32LastTransmitSize;
    ++c->u16Sequence;
    c->u32RetryCount = RETRIES;
    if (c->u32BytesLeft > BLOCK_BYTES)
    {
        c->u32LastTransmitSize = BLOCK_BYTES;
        U_ACCESSORY_vSendCurrentBlock(c);
    }
    else
    {
        c->u32LastTransmitSize = c->u32BytesLeft;
        U_ACCESSORY_vSendLastBlock(c);
    }
}

// One step of the state machine for a good or failed reply.
E_STATUS prvStep(ACCESSORY_CODE_UPDATE* c, bool bGood)
{
    const I_STATUS s = c->eInternalStatus;
    if (s < SENDING_SWITCH_TO_PROGRAM_MODE || s > SENDING_LAST_RECORD) return DOWNLOAD_FAIL;
    if (bGood)
    {
        switch (s)
        {
        case SENDING_SWITCH_TO_PROGRAM_MODE:
            prvPause(PROGRAM_MODE_PAUSE);
            c->eInternalStatus = SENDING_RECORD_0;
            c->u32RetryCount = RETRIES;
            U_ACCESSORY_vSendBlock0(c);
            return DOWNLOAD_RUNNING;
        case SENDING_RECORD_0:
            c->eInternalStatus = SENDING_DATA;
            prvAdvance(c);
            return DOWNLOAD_RUNNING;
        case SENDING_DATA:
            prvAdvance(c);
            return DOWNLOAD_RUNNING;
        default:
            return DOWNLOAD_SUCCESS;
        }
    }
    if (c->u32RetryCount == 0)
    {
        if (s != SENDING_LAST_RECORD) prvPause(RETRY_PAUSE);
        return DOWNLOAD_FAIL;
    }
    --c->u32RetryCount;
    prvPause(RETRY_PAUSE);
    switch (s)
    {
    case SENDING_SWITCH_TO_PROGRAM_MODE:
        prvSendProgramMode(c);
        break;
    case SENDING_RECORD_0:
        U_ACCESSORY_vSendBlock0(c);
        break;
    case SENDING_DATA:
        U_ACCESSORY_vSendCurrentBlock(c);
        break;
    default:
        U_ACCESSORY_vSendLastBlock(c);
        break;
    }
    return DOWNLOAD_RUNNING;
}

E_STATUS prvFinish(ACCESSORY_CODE_UPDATE* c, E_STATUS e)
{
    if (e != DOWNLOAD_RUNNING)
    {
        log_me("accessory: download to %u %s", (unsigned)c->u8AccessoryAddress,
               e == DOWNLOAD_SUCCESS ? "done" : "failed");
        H_MEMORY_vFree(c);
    }
    return e;
}
} // namespace

void* U_ACCESSORY_pvStartCodeDownload(U8 u8AccessoryAddress, U8* pu8Program, U32 u32CodeSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode1, DESTINATION_ENDIAN_MODE eEndian)
{
    // The image travels as whole registers, and block numbers have 15 bits.
    const U32 u32Last = u32CodeSize < BLOCK0_BYTES
                            ? 0
                            : std::max<U32>(1, (u32CodeSize - BLOCK0_BYTES + BLOCK_BYTES - 1) / BLOCK_BYTES);
    if (!pu8Program || u32CodeSize < BLOCK0_BYTES || (u32CodeSize & 1) || u32Last > LAST_SEQUENCE)
    {
        log_me("accessory: image of %u bytes refused", (unsigned)u32CodeSize);
        return nullptr;
    }
    const MBOX mboxAcc = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
    if (mboxAcc == 0) return nullptr;
    auto* c = static_cast<ACCESSORY_CODE_UPDATE*>(H_MEMORY_pvMalloc(sizeof(ACCESSORY_CODE_UPDATE)));
    memset(c, 0, sizeof *c);
    c->mboxAccComm = mboxAcc;
    c->mboxHost = mboxHost;
    c->pu8CodeStart = c->pu8Current = pu8Program;
    c->u32FirstWord =
        eEndian == DESTINATION_BIG_ENDIAN ? u32FirstWord : (u32FirstWord << 16 | u32FirstWord >> 16);
    c->eInternalStatus = SENDING_SWITCH_TO_PROGRAM_MODE;
    c->u32ImageSize = c->u32BytesLeft = u32CodeSize;
    c->u8AccessoryAddress = u8AccessoryAddress;
    c->u32RetryCount = RETRIES;
    c->u32ResponseCode1 = u32ResponseCode1;
    c->eEndian = eEndian;
    prvSendProgramMode(c);
    return c;
}

E_STATUS U_ACCESSORY_eProcessProgramming(void* psControlIn, MSG_SEND_2_ACCESSORY* pMsg)
{
    auto* c = static_cast<ACCESSORY_CODE_UPDATE*>(psControlIn);
    if (!c || !pMsg) return DOWNLOAD_RUNNING;
    if (pMsg != c->pMsgInFlight)
    {
        log_me("accessory: a late reply to %u dropped", (unsigned)c->u8AccessoryAddress);
        U_ACCESSORY_vFreeReply(pMsg);
        return DOWNLOAD_RUNNING;
    }
    const bool bGood = U_ACCESSORY_bTransmitGood(pMsg) != FALSE;
    c->pMsgInFlight = nullptr;
    U_ACCESSORY_vFreeReply(pMsg);
    return prvFinish(c, prvStep(c, bGood));
}

E_STATUS U_ACCESSORY_eProcessTimeout(void* psControlIn)
{
    auto* c = static_cast<ACCESSORY_CODE_UPDATE*>(psControlIn);
    if (!c) return DOWNLOAD_FAIL;
    log_me("accessory: no reply from %u", (unsigned)c->u8AccessoryAddress);
    c->pMsgInFlight = nullptr; // still the bus task's
    return prvFinish(c, prvStep(c, false));
}

void U_ACCESSORY_vSendBlock0(ACCESSORY_CODE_UPDATE* psControl)
{
    psControl->u16Sequence = 0;
    psControl->pu8Current = psControl->pu8CodeStart;
    psControl->u32BytesLeft = psControl->u32ImageSize;
    psControl->u32LastTransmitSize = BLOCK0_BYTES;
    prvSendImageBlock(psControl, 0, true, BLOCK0_BYTES);
}

void U_ACCESSORY_vSendCurrentBlock(ACCESSORY_CODE_UPDATE* psControl)
{
    prvSendImageBlock(psControl, psControl->u16Sequence, false, psControl->u32LastTransmitSize);
}

void U_ACCESSORY_vSendLastBlock(ACCESSORY_CODE_UPDATE* psControl)
{
    psControl->eInternalStatus = SENDING_LAST_RECORD;
    prvSendImageBlock(psControl, (U16)(psControl->u16Sequence | LAST_BLOCK_FLAG), false,
                      psControl->u32LastTransmitSize);
}

MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void)
{
    const U64 deadline = L_CLOCK_qwGetTimeInMillis() + TACC_LIMIT;
    for (;;)
    {
        U32 v = 0;
        if (H_DATABASE_bFetchU32(FCID("TACC"), &v, nullptr, nullptr)) return (MBOX)v;
        if (L_CLOCK_qwGetTimeInMillis() >= deadline) break;
        L_CLOCK_Sleep(TACC_POLL);
    }
    log_me("accessory: no accessory-bus task (TACC)");
    return 0;
}

U8* U_ACCESSORY_pu8GetTxMessageBuffer(int nWriteRegisterCount, MBOX mboxDestination)
{
    if (nWriteRegisterCount < 0 || nWriteRegisterCount > MAX_REGISTERS) return nullptr;
    const U32 size = 2 * (U32)nWriteRegisterCount + HEADER;
    auto* f = static_cast<U8*>(H_MEMORY_pvMalloc(size));
    memset(f, 0, size);
    f[0] = (U8)mboxDestination;
    f[1] = FN_WRITE;
    prvPut16(f + 4, (U16)nWriteRegisterCount);
    f[6] = (U8)(2 * nWriteRegisterCount);
    return f;
}

void U_ACCESSORY_vInsertRegister(U8* pu8Buffer, int nRegisterIndex, U16 u16Value)
{
    prvPut16(pu8Buffer + HEADER + 2 * nRegisterIndex, u16Value);
}

void U_ACCESSORY_vInsertRegister32(U8* pu8Buffer, int nRegisterIndex, U32 u32Value)
{
    U_ACCESSORY_vInsertRegister(pu8Buffer, nRegisterIndex, (U16)(u32Value >> 16));
    U_ACCESSORY_vInsertRegister(pu8Buffer, nRegisterIndex + 1, (U16)u32Value);
}

void U_ACCESSORY_vInsertRegisterFloat(U8* pu8Buffer, int nRegisterIndex, volatile float* pfValue)
{
    const float f = *pfValue;
    U32 bits;
    memcpy(&bits, &f, sizeof bits);
    U_ACCESSORY_vInsertRegister32(pu8Buffer, nRegisterIndex, bits);
}

void U_ACCESSORY_vStuffBuffer(U8* pu8Dest, const U8* pu8Source, int nStart, int nCount,
                              DESTINATION_ENDIAN_MODE eEndian)
{
    const bool bBig = eEndian == DESTINATION_BIG_ENDIAN;
    for (int j = 0; j < nCount; ++j)
    {
        U8* d = pu8Dest + HEADER + 2 * (nStart + j);
        const U8* s = pu8Source + 2 * j;
        d[0] = bBig ? s[0] : s[1];
        d[1] = bBig ? s[1] : s[0];
    }
}

void U_ACCESSORY_vSendTransmitMessage(U8* pu8Buffer, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply)
{
    if (!pu8Buffer) return;
    const U32 n = (U32)pu8Buffer[6] + HEADER;
    (void)prvSend(prvWrap(pu8Buffer, n, n, u32Response1, u32Response2, mboxReply), mboxDestination);
}

void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, int nReadRegisterCount, U8 u8Destination)
{
    if (nReadRegisterCount < 0 || nReadRegisterCount > MAX_REGISTERS) return;
    const U32 size = 2 * (U32)nReadRegisterCount + HEADER;
    auto* f = static_cast<U8*>(H_MEMORY_pvMalloc(size));
    memset(f, 0, size);
    f[0] = u8Destination;
    f[1] = FN_READ;
    prvPut16(f + 2, u16StartRegister);
    prvPut16(f + 4, (U16)nReadRegisterCount);
    (void)prvSend(prvWrap(f, READ_REQUEST, size, u32Response1, u32Response2, mboxReply), mboxDestination);
}

void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY* pMsg, MBOX mboxDestination, MBOX mboxReply)
{
    if (!pMsg) return;
    pMsg->replyMailbox = mboxReply;
    pMsg->error = ERROR_NO_ERROR;
    pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    (void)prvSend(pMsg, mboxDestination);
}

U16 U_ACCESSORY_vExtractRegister(U8* pu8Buffer, int nRegisterIndex)
{
    return prvGet16(pu8Buffer + REPLY_HEADER + 2 * nRegisterIndex);
}

U32 U_ACCESSORY_vExtractRegister32(U8* pu8Buffer, int nRegisterIndex)
{
    return (U32)U_ACCESSORY_vExtractRegister(pu8Buffer, nRegisterIndex) << 16 |
           U_ACCESSORY_vExtractRegister(pu8Buffer, nRegisterIndex + 1);
}

float U_ACCESSORY_vExtractRegisterFloat(U8* pu8Buffer, int nRegisterIndex)
{
    const U32 bits = U_ACCESSORY_vExtractRegister32(pu8Buffer, nRegisterIndex);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

BOOLEAN U_ACCESSORY_bTransmitGood(MSG_SEND_2_ACCESSORY* pMsg)
{
    return pMsg && pMsg->error == ERROR_NO_ERROR && pMsg->pu8Receive && pMsg->u32RxCount >= 2 &&
                   !(pMsg->pu8Receive[1] & FN_EXCEPTION)
               ? TRUE
               : FALSE;
}

void U_ACCESSORY_vFreeReply(MSG_SEND_2_ACCESSORY* pMsg)
{
    if (!pMsg) return;
    H_MEMORY_vFree(pMsg->pu8Receive);
    H_MEMORY_vFree(pMsg);
}

U32 U_ACCESSORY_u32CalculateLRC(const U8* pu8Data, U32 u32Length)
{
    U32 sum = 0;
    for (U32 i = 0; i < u32Length; ++i)
        sum += pu8Data[i];
    return 0u - sum;
}
