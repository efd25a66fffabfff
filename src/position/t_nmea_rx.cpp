// Serial receive state machine: queue entries of one port into checked units.
//
//   text   "$" or "!", body (0x20..0x7E), then CR, or "*" and two hexadecimal digits (XOR of
//          the body); the start character is not kept.
//   UBX    B5 62 class id len(16, LE) payload ckA ckB (Fletcher over class..payload)
//   SiRF   A0 A2 len(16, BE) payload (id first) sum(15 bits, BE) B0 B3
//
// Every unit fits the 150-byte buffer or is dropped; a bad byte returns to WAITING_DOLLAR.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Limits the work of one call. Text with checksum digits and SiRF frames are counted, whether or
// not their sum matches.
constexpr int kMaxUnitsPerCall = 12;
constexpr int kBuffer = (int)sizeof(RX_PARSE_INFO::sSentence); // 150
// 146 characters, the star, two digits and the NUL make exactly 150.
constexpr int kMaxTextBody = 146; // with checksum: "*", two digits and the NUL follow

// Smallest payloads of the frames read here (the fields used end there).
constexpr U32 kPosLlhMin = 28;
constexpr U32 kVelNedMin = 36;
// The error field read from message 41 starts at payload byte 46 and has four bytes.
constexpr U16 kSirf41Min = 50;

bool prvStore(RX_PARSE_INFO* r, U8 b)
{
    if (r->nCharCount >= kBuffer) return false;
    r->sSentence[r->nCharCount++] = (char)b;
    return true;
}

// The second sum adds up the first, which makes it sensitive to byte order: bytes 01 02 give A = 3
// and B = 4, while 02 01 give A = 3 and B = 5.
void prvUbxSum(RX_PARSE_INFO* r, U8 b)
{
    r->cRunningChecksumA = (U8)(r->cRunningChecksumA + b);
    r->cRunningChecksumB = (U8)(r->cRunningChecksumB + r->cRunningChecksumA);
}

int prvHex(U8 b)
{
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

U32 prvLe32(const char* p)
{
    // Read as unsigned bytes, since char may be signed and a byte such as 0x90 would then fill the
    // upper bits with ones.
    const U8* u = reinterpret_cast<const U8*>(p);
    return (U32)u[0] | (U32)u[1] << 8 | (U32)u[2] << 16 | (U32)u[3] << 24;
}

U32 prvBe32(const char* p)
{
    const U8* u = reinterpret_cast<const U8*>(p);
    return (U32)u[0] << 24 | (U32)u[1] << 16 | (U32)u[2] << 8 | (U32)u[3];
}

bool prvSimulation(void)
{
    return g_sNmea.u32SystemState == STATE_SIMULATION;
}

void prvPublishEPE(NMEA_PORT_INFO* p, F32 fMetres)
{
    p->fPositionError = fMetres;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IEPE"), fMetres, p->GPSWritePriority, D_DISTANCE, nullptr,
                                            4);
}

// Returns the divisor of the course filter, or 0 for no filtering. The first argument is the
// square of the speed, so the limits stand for 0.1 and 1 m/s: the slower the movement, the
// stronger the smoothing.
int prvTimeConstant(F32 s, F32 fCourseAccuracy)
{
    if (s < 0.01f) return 32;
    if (s < 1.0f) return 16;
    if (fCourseAccuracy > 360.0f) return 8;
    return 0;
}

void prvVelNed(NMEA_PORT_INFO* p, const char* payload)
{
    // The velocities come in cm/s and may be negative, hence the cast to S32 before the scaling to
    // m/s.
    const F32 north = (F32)(S32)prvLe32(payload + 4) * 0.01f;
    const F32 east = (F32)(S32)prvLe32(payload + 8) * 0.01f;
    const F32 acc = (F32)prvLe32(payload + 32) * 1e-5f;
    const F32 s = north * north + east * east;
    // Below 0.01 m/s the direction is mere noise, so the last course is kept.
    if (s >= 0.0001f)
    {
        F32 c = (F32)(std::atan2(east, north) * 57.29577951308232);
        if (c < 0) c += 360.0f;
        const int w = prvTimeConstant(s, acc);
        if (w == 0)
            p->fLastCOG = c;
        else
        {
            const F32 prev = p->fLastCOG;
            // The new course is moved to within 180 degrees of the old one, so the filter takes
            // the short way round through north.
            if (prev - c > 180.0f)
                c += 360.0f;
            else if (prev - c < -180.0f)
                c -= 360.0f;
            // This equals prev + (c - prev) / w. With prev 350, c 10 and w 16, c has become 370
            // and the result is 351.25 rather than a swing back through south.
            F32 f = (c + (F32)w * prev - prev) / (F32)w;
            if (f >= 360.0f)
                f -= 360.0f;
            else if (f < 0.0f)
                f += 360.0f;
            p->fLastCOG = f;
        }
    }
    F32 hdg = p->fLastCOG;
    F32 cur = 0;
    // Below 0.25 m/s the heading already in the database, if there is one, is written again in
    // place of the course, so it does not turn with a drifting position.
    if (s < 0.0625f && H_DATABASE_bFetchFloat(FCID("IHDG"), &cur, nullptr, nullptr)) hdg = cur;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), hdg, p->eSourceID, D_HEADING, nullptr, 4);
    p->bReceivedVELNED = TRUE;
}

void prvEfuseDump(const RX_PARSE_INFO* r, char* out, size_t size)
{
    size_t n = 0;
    out[0] = 0;
    // Each byte takes three characters and the NUL one more, so the loop stops while there is
    // still room. The dump covers the frame from its first sync byte, not just the payload.
    for (int i = 0; i < r->nCharCount && n + 3 < size; ++i)
        n += (size_t)std::snprintf(out + n, size - n, "%02x ", (U8)r->sSentence[i]);
}

void prvHandleUbx(NMEA_PORT_INFO* p)
{
    if (prvSimulation())
    {
        p->bSentenceReceived = TRUE;
        return;
    }
    const RX_PARSE_INFO* r = p->pRxParseInfo;
    // The buffer holds the frame from B5 on: class at 2, id at 3, the length at 4 and 5, the
    // payload from 6.
    const U8 cls = (U8)r->sSentence[2], id = (U8)r->sSentence[3];
    const char* payload = r->sSentence + 6;
    if (cls == 0x01 && id == 0x02 && r->u32Length >= kPosLlhMin)
        prvPublishEPE(p, (F32)prvLe32(payload + 20) * 0.001f);
    else if (cls == 0x01 && id == 0x12 && r->u32Length >= kVelNedMin && p->bCalculateCOG)
        prvVelNed(p, payload);
    else if (cls == 0x06 && id == 0x41)
        prvEfuseDump(r, g_sNmea.cEfuseOtpString, sizeof g_sNmea.cEfuseOtpString);
    else if (cls == 0x0A && id == 0x0D)
        prvEfuseDump(r, g_sNmea.cEfuseLlcString, sizeof g_sNmea.cEfuseLlcString);
    // Any frame with a good checksum proves a receiver, even one whose contents are not used.
    T_NMEA_vGPSDetected(p);
}

void prvHandleSirf(NMEA_PORT_INFO* p)
{
    const RX_PARSE_INFO* r = p->pRxParseInfo;
    p->bBinaryMsgReceived = TRUE;
    if ((U8)r->sSentence[4] == 41)
    {
        // The payload starts at byte 4 of the buffer, after the two sync and two length bytes. The
        // value is big-endian in units of 0.01 m.
        if (r->u16Length >= kSirf41Min) prvPublishEPE(p, (F32)prvBe32(r->sSentence + 4 + 46) * 0.01f);
    }
    else if (p->eState != NMEA_STATE_NAVMAN_SBAS_1 && p->eState != NMEA_STATE_NAVMAN_SBAS_2 && p->pSerialInfo)
        T_NMEA_vNavmanSwitchToNMEA(p->pSerialInfo); // binary output nobody asked for
    T_NMEA_vGPSDetected(p);
}

void prvDeliverText(NMEA_PORT_INFO* p, bool bChecked)
{
    const U32 st = g_sNmea.u32SystemState;
    // Here the sentence only shows that the port is alive; its contents are not used.
    if (st == STATE_SIMULATION || (!bChecked && st == STATE_POINT_OF_SALE))
        p->bSentenceReceived = TRUE;
    else
        T_NMEA_vParseSentence(p->pRxParseInfo->sSentence, p);
}

void prvStartText(RX_PARSE_INFO* r)
{
    r->cRunningChecksum = 0;
    r->nCharCount = 0;
    r->eReceiveState = WAITING_STAR;
}

// Looks for the start of a unit. The binary sync bytes are stored because later offsets count from
// them, while '$' and '!' are left out, so stored text begins with its address.
void prvWaitingDollar(RX_PARSE_INFO* r, U8 b)
{
    if (b == '$' || b == '!')
        prvStartText(r);
    else if (b == 0xB5)
    {
        r->nCharCount = 0;
        (void)prvStore(r, b);
        r->cRunningChecksumA = r->cRunningChecksumB = 0;
        r->eReceiveState = WAITING_SCHAR2;
    }
    else if (b == 0xA0)
    {
        r->nCharCount = 0;
        (void)prvStore(r, b);
        r->u16Length = r->u16RunningChecksum = r->u16GivenChecksum = 0;
        r->eReceiveState = WAITING_NM_SCHAR2;
    }
}
} // namespace

// Takes one queue entry. The progress is kept in pRxParseInfo, allocated once on the port's first
// entry, so a unit may be spread over several calls.
void T_NMEA_vHandleReceiveEntry(NMEA_PORT_INFO* p, U16 e, int* pnCounted)
{
    if (!p) return;
    if (!p->pRxParseInfo)
    {
        p->pRxParseInfo = static_cast<RX_PARSE_INFO*>(H_MEMORY_pvCalloc(1, sizeof(RX_PARSE_INFO)));
        if (!p->pRxParseInfo) return;
    }
    RX_PARSE_INFO* r = p->pRxParseInfo;
    const U8 b = (U8)(e & 0xFF);
    if (g_sNmea.bEchoReceivedData && p->eSourceID == ID_INTERNAL_GPS) (void)L_QUEUE_Put(Q_TRANSMIT_UART2, &b);
    // Bits 8 to 11 of an entry carry flags beside the data byte. If one is set, the byte and the
    // unfinished unit are dropped: 0x0124 does not start a sentence although its low byte is '$'.
    if (e & 0x0F00)
    {
        r->eReceiveState = WAITING_DOLLAR;
        return;
    }
    // A full buffer ends the unit before the byte is handled, so this byte can itself start a new
    // one.
    if (r->nCharCount > kBuffer - 1) r->eReceiveState = WAITING_DOLLAR;
    switch (r->eReceiveState)
    {
    case WAITING_DOLLAR:
        prvWaitingDollar(r, b);
        break;
    case WAITING_STAR:
        if (b == '\r')
        {
            // A line ended by CR without a star carries no checksum and is delivered as unchecked.
            r->sSentence[r->nCharCount < kBuffer ? r->nCharCount : kBuffer - 1] = 0;
            r->eReceiveState = WAITING_DOLLAR;
            prvDeliverText(p, false);
        }
        else if (b == '*')
        {
            if (r->nCharCount <= kMaxTextBody && prvStore(r, b))
                r->eReceiveState = WAITING_CHECKSUM1;
            else
                r->eReceiveState = WAITING_DOLLAR; // body too long for its checksum
        }
        else if (b == '$' || b == '!')
            prvStartText(r);
        else if (b >= 0x20 && b <= 0x7E && r->nCharCount < kBuffer - 1)
        {
            (void)prvStore(r, b);
            r->cRunningChecksum ^= b;
        }
        else
            r->eReceiveState = WAITING_DOLLAR;
        break;
    case WAITING_CHECKSUM1:
        if (prvHex(b) >= 0 && prvStore(r, b))
        {
            r->cGivenChecksum = (U8)(prvHex(b) * 16);
            r->eReceiveState = WAITING_CHECKSUM2;
        }
        else
            r->eReceiveState = WAITING_DOLLAR;
        break;
    case WAITING_CHECKSUM2:
        // Set first, so that a bad digit also leads back to the search for a start.
        r->eReceiveState = WAITING_DOLLAR;
        if (prvHex(b) >= 0 && r->nCharCount < kBuffer - 1)
        {
            (void)prvStore(r, b);
            r->sSentence[r->nCharCount] = 0;
            r->cGivenChecksum = (U8)(r->cGivenChecksum + prvHex(b));
            if (r->cGivenChecksum == r->cRunningChecksum) prvDeliverText(p, true);
            ++*pnCounted;
        }
        break;
    case WAITING_SCHAR2:
        if (b == 0x62 && prvStore(r, b))
        {
            r->cRunningChecksumA = r->cRunningChecksumB = 0;
            r->eReceiveState = WAITING_CLASS;
        }
        else
            r->eReceiveState = WAITING_DOLLAR;
        break;
    case WAITING_CLASS:
        // Only the classes and ids that prvHandleUbx can use get through, so frames of no interest
        // are dropped before their payload.
        if ((b == 0x01 || b == 0x0A || b == 0x06) && prvStore(r, b))
        {
            prvUbxSum(r, b);
            r->eReceiveState = WAITING_ID;
        }
        else
            r->eReceiveState = WAITING_DOLLAR;
        break;
    case WAITING_ID:
        if ((b == 0x02 || b == 0x12 || b == 0x0D || b == 0x41) && prvStore(r, b))
        {
            prvUbxSum(r, b);
            r->u32Length = 0;
            r->eReceiveState = WAITING_LENGTH1;
        }
        else
            r->eReceiveState = WAITING_DOLLAR;
        break;
    case WAITING_LENGTH1:
        (void)prvStore(r, b);
        r->u32LengthLSW = b;
        prvUbxSum(r, b);
        r->eReceiveState = WAITING_LENGTH2;
        break;
    case WAITING_LENGTH2:
        (void)prvStore(r, b);
        // Low byte first: 1C 00 gives 28.
        r->u32Length = r->u32LengthLSW + 256u * b;
        prvUbxSum(r, b);
        // An empty payload goes straight to its checksums.
        r->eReceiveState = r->u32Length == 0 ? WAITING_CHECKSUMA : WAITING_PAYLOAD;
        break;
    case WAITING_PAYLOAD:
        // The length is not checked on arrival; a frame too long for the buffer is dropped when
        // the buffer fills up.
        if ((U32)r->nCharCount > r->u32Length + 5 || !prvStore(r, b))
            r->eReceiveState = WAITING_DOLLAR;
        else
        {
            prvUbxSum(r, b);
            // Six header bytes precede the payload, so a length of 28 is complete at 34 stored
            // bytes.
            if ((U32)r->nCharCount == r->u32Length + 6) r->eReceiveState = WAITING_CHECKSUMA;
        }
        break;
    case WAITING_CHECKSUMA:
        (void)prvStore(r, b);
        r->cGivenChecksumA = b;
        r->eReceiveState = b == r->cRunningChecksumA ? WAITING_CHECKSUMB : WAITING_DOLLAR;
        break;
    case WAITING_CHECKSUMB:
        (void)prvStore(r, b);
        r->cGivenChecksumB = b;
        r->eReceiveState = WAITING_DOLLAR;
        if (b == r->cRunningChecksumB) prvHandleUbx(p);
        break;
    case WAITING_NM_SCHAR2:
        r->eReceiveState = b == 0xA2 && prvStore(r, b) ? WAITING_NM_LENGTH1 : WAITING_DOLLAR;
        break;
    case WAITING_NM_LENGTH1:
        (void)prvStore(r, b);
        r->u16Length = (U16)(b * 256);
        r->eReceiveState = WAITING_NM_LENGTH2;
        break;
    case WAITING_NM_LENGTH2:
        (void)prvStore(r, b);
        r->u16Length = (U16)(r->u16Length + b);
        r->eReceiveState = WAITING_NM_PAYLOAD;
        break;
    case WAITING_NM_PAYLOAD:
        // With a length of 0 the four header bytes already exceed the limit, so an empty SiRF
        // frame is dropped.
        if (r->nCharCount > r->u16Length + 3 || !prvStore(r, b))
            r->eReceiveState = WAITING_DOLLAR;
        else
        {
            r->u16RunningChecksum = (U16)(r->u16RunningChecksum + b);
            if (r->nCharCount == r->u16Length + 4)
            {
                // The sum is defined on 15 bits, so 0x8005 becomes 0x0005 before it is compared.
                r->u16RunningChecksum &= 0x7FFF;
                r->eReceiveState = WAITING_NM_CHECKSUM1;
            }
        }
        break;
    case WAITING_NM_CHECKSUM1:
        (void)prvStore(r, b);
        r->u16GivenChecksum = (U16)(b * 256);
        r->eReceiveState = WAITING_NM_CHECKSUM2;
        break;
    case WAITING_NM_CHECKSUM2:
        (void)prvStore(r, b);
        r->u16GivenChecksum = (U16)(r->u16GivenChecksum + b);
        // The frame is judged without its end bytes B0 B3; the search for a start skips them.
        r->eReceiveState = WAITING_DOLLAR;
        if (r->u16GivenChecksum == r->u16RunningChecksum) prvHandleSirf(p);
        ++*pnCounted;
        break;
    default:
        r->eReceiveState = WAITING_DOLLAR;
        break;
    }
}

void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO* p)
{
    if (!p || !p->pSerialInfo) return;
    const QUEUE q = p->pSerialInfo->RxDataQueue;
    // Ignored input is thrown away, not left to be parsed later. Simulation goes on reading,
    // because there units only mark the port as alive.
    if (bIgnoreInput && g_sNmea.u32SystemState != STATE_SIMULATION)
    {
        (void)L_QUEUE_Purge(q);
        return;
    }
    p->bDataReceived = TRUE;
    int counted = 0;
    U16 e;
    // The limit is tested before an entry is taken, so none is lost; what remains in the queue
    // waits for the next call.
    while (counted < kMaxUnitsPerCall && L_QUEUE_Get(q, &e) == 0)
        T_NMEA_vHandleReceiveEntry(p, e, &counted);
}

// The caller's buffer must be at least as large as the matching array in g_sNmea, because that
// size is the limit used. Any value of which other than 1 selects the second dump.
void T_NMEA_vGetEfuseData(char* pBuffer, U8 which)
{
    if (!pBuffer) return;
    if (which == 1)
        std::snprintf(pBuffer, sizeof g_sNmea.cEfuseOtpString, "%s", g_sNmea.cEfuseOtpString);
    else
        std::snprintf(pBuffer, sizeof g_sNmea.cEfuseLlcString, "%s", g_sNmea.cEfuseLlcString);
}
