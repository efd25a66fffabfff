// Port scan, detection and identification: the 500 ms tick walks every port record through
// its detection state machine.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/state.h"
#include "system/u_uart.h"
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace
{
struct PORT_SCAN_STATUS
{
    // While this is set, T_NMEA_vHandleScanBaudRate leaves the channel's rate alone.
    // T_NMEA_vClearScanStatus is the one place that takes the lock off again.
    BOOLEAN bLocked;
    BOOLEAN bTimedOutLock;
};
PORT_SCAN_STATUS s_aPortStatusArray[3];
// This is the scan order. u8BaudRateIndex steps through it and wraps, so an unlocked port tries
// 38400, 9600, 4800 and then 38400 again.
const int s_BaudRates[3] = {38400, 9600, 4800};
// Counts timer calls up to 40 and then parks at 41, so the check for a silent external port is
// made once: on the 40th call, roughly 20 s in at 500 ms a tick.
S8 s_s8TimerCtr = 1;
// One stamp serves the whole module, not one per port, so the 1000 ms spacing in
// T_NMEA_vInitializeGPS holds across ports.
U32 s_u32LastRequest = 0;
bool s_bRequested = false; // no initialisation asked for yet
// Identification rounds after which a plain talker is taken as it is.
constexpr int kLegacyRounds = 3;

// In these states the line may belong to something other than a receiver, so neither the AIS poll
// nor the rate scan of an external port runs.
bool prvShopOrLink(U32 st)
{
    return st == STATE_POINT_OF_SALE || st == STATE_PC_CONNECT || st == STATE_INLINE_TEST;
}

// The record type alone is not enough: pSerialInfo can be null, and callers dereference it right
// after this test.
bool prvSerial(const NMEA_PORT_INFO* p)
{
    return p->ePortType == NMEA_PORT_TYPE_SERIAL && p->pSerialInfo;
}

void prvPurgeQueues(const NMEA_SERIAL_INFO* s)
{
    (void)L_QUEUE_Purge(T_NMEA_qReceive(s->u8Port));
    (void)L_QUEUE_Purge(T_NMEA_qTransmit(s->u8Port));
}

// Both globals go back to their start values before the record is set up again, so the countdown
// to automatic mode runs anew with 40 ticks.
void prvReinitialise(NMEA_PORT_INFO* p)
{
    g_sNmea.bStartupAutoModeFix = FALSE;
    g_sNmea.u32AcquisitionTimeOut = 40;
    (void)T_NMEA_pInitPortInfo(p->eSourceID);
}

// T_NMEA_bColdStart counts as it answers, so calling this on successive ticks gives two hot starts
// and then, on the third call, a full new initialisation. The count starts over wherever
// nWarmStarts is cleared, for instance when data arrives in T_NMEA_vGPSDetected.
void prvColdStartOrHot(NMEA_PORT_INFO* p)
{
    if (T_NMEA_bColdStart(p))
        prvReinitialise(p);
    else
        T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
}

// Sets the channel's rate through the UART task and waits until it is done.
void prvSetRate(U8 ch, int rate)
{
    MSG_CHANGE_BAUD_RATE* m =
        static_cast<MSG_CHANGE_BAUD_RATE*>(H_MEMORY_pvMalloc(sizeof(MSG_CHANGE_BAUD_RATE)));
    if (!m) return;
    *m = MSG_CHANGE_BAUD_RATE{};
    m->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
    m->baud_rate = (U32)rate;
    m->uart = ch;
    (void)L_MBOX_SendWait(M_COM1A, m, NORMAL_PRIORITY, SEMA_BAUDRATE_CHANGED);
    // The sender keeps ownership, so the block may be freed only after the wait above has ended;
    // the UART task reads it until then.
    H_MEMORY_vFree(m);
}

void prvSendAtEveryRate(U8 ch, const char* pcSentence)
{
    // The device's present rate is unknown, so the same command goes out at each rate in turn; at
    // the one that matches, it can be understood.
    for (int rate : {4800, 9600, 38400})
    {
        prvSetRate(ch, rate);
        T_NMEA_vTransmitConfigString(ch, pcSentence);
        // The sentence has to leave the transmitter before the next pass changes the rate, or its
        // tail would go out at the wrong speed.
        T_NMEA_vDrain(ch);
    }
}

// Runs on each healthy online tick of the internal receiver. Without a fix the counter is held at
// 40; with a fix and SNAM at AUTO_MODE it falls by one a tick, so the mode command goes out after
// 40 such ticks, about 20 s.
void prvAcquisitionCountdown(NMEA_PORT_INFO* p)
{
    U32 pfi = 0, mode = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &pfi, &valid, nullptr) || pfi == 0)
    {
        g_sNmea.u32AcquisitionTimeOut = 40;
        return;
    }
    if (!H_DATABASE_bFetchU32(FCID("SNAM"), &mode, nullptr, nullptr) || mode != AUTO_MODE) return;
    // A counter at zero means the command has been sent. Testing this before the decrement keeps
    // the unsigned value from wrapping and the command from being repeated.
    if (g_sNmea.bStartupAutoModeFix || g_sNmea.u32AcquisitionTimeOut == 0) return;
    if (--g_sNmea.u32AcquisitionTimeOut == 0)
        T_NMEA_vTransmitAcquisitionMode(AUTO_MODE, FALSE, p->pSerialInfo->u8Port);
}

void prvOffline(NMEA_PORT_INFO* p)
{
    // Ports without a serial line have no rate to find and no receiver to question, so one
    // sentence is enough to bring them online.
    if (!prvSerial(p))
    {
        if (p->bSentenceReceived) p->eState = NMEA_STATE_ONLINE;
        return;
    }
    if (p->bSentenceReceived)
    {
        p->nWarmStarts = 0;
        // A port already known as AIS or compass needs no identification round and skips IDENT.
        if (p->bChannelIsAIS || p->eGPSType == GPS_TYPE_COMPASS)
            p->eState = NMEA_STATE_ONLINE;
        else
        {
            T_NMEA_vIdentifyGPS(p);
            p->eState = NMEA_STATE_IDENT;
        }
        return;
    }
    switch (p->eSourceID)
    {
    case ID_EXTERNAL_GPS:
        p->nWarmStarts = 0;
        // Binary SiRF frames came in although no text did, so the rate is already right. It is
        // locked, and the SBAS sequence takes over from here, later switching the receiver back to
        // text.
        if (p->bBinaryMsgReceived)
        {
            p->eGPSType = GPS_TYPE_NAVMAN;
            T_NMEA_vLockBaud(p);
            p->eState = NMEA_STATE_NAVMAN_SBAS_1;
            return;
        }
        T_NMEA_vHandleScanBaudRate(p, 3, 13);
        (void)T_NMEA_bPollForAisReceiver(p);
        p->eState = NMEA_STATE_SCAN;
        break;
    case ID_EXTERNAL_AIS:
        T_NMEA_vHandleScanBaudRate(p, 3, 13);
        p->nWarmStarts = 0;
        if (!g_sNmea.bPortScanTimeOut) (void)T_NMEA_bPollForAisReceiver(p);
        p->eState = NMEA_STATE_SCAN;
        break;
    case ID_INTERNAL_GPS:
        // With both limits at 1 the rate changes on every call, whereas the external ports stay at
        // a rate for several ticks.
        T_NMEA_vHandleScanBaudRate(p, 1, 1);
        p->nWarmStarts = 0;
        p->eState = NMEA_STATE_SCAN;
        break;
    default:
        break;
    }
}

void prvScan(NMEA_PORT_INFO* p)
{
    if (p->bSentenceReceived)
    {
        p->nWarmStarts = 0;
        if (p->bChannelIsAIS)
            p->eState = NMEA_STATE_ONLINE;
        else if (p->eGPSType == GPS_TYPE_COMPASS)
        {
            (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
            p->eState = NMEA_STATE_ONLINE;
        }
        else
        {
            T_NMEA_vIdentifyGPS(p);
            p->eState = NMEA_STATE_IDENT;
        }
        // Sentences arrive at the current rate, so the scan must stop here; a later call of the
        // rate scan would otherwise move the line away.
        T_NMEA_vLockBaud(p);
        return;
    }
    if (!p->pSerialInfo) return;
    if (p->eSourceID == ID_EXTERNAL_GPS || p->eSourceID == ID_EXTERNAL_AIS)
    {
        NMEA_SERIAL_INFO* s = p->pSerialInfo;
        if (!g_sNmea.bPortScanTimeOut)
        {
            p->nWarmStarts = 0;
            T_NMEA_vHandleScanBaudRate(p, 3, 13);
            (void)T_NMEA_bPollForAisReceiver(p);
        }
        else if (g_sNmea.bNmeaOutOn && s->u8Port == 2)
        {
            if (s->nBaudRate != 4800)
            {
                s->nBaudRate = 4800;
                (void)U_UART_bChangeBaudRate(s->u8Port, 4800);
                p->nWarmStarts = 0;
                prvPurgeQueues(s);
            }
            p->eState = NMEA_STATE_OFFLINE;
            T_NMEA_vLockBaud(p);
        }
        else
        {
            T_NMEA_vHandleScanBaudRate(p, 3, 13);
            if (g_sNmea.s8AcquisitionPeriod == 0) (void)T_NMEA_bPollForAisReceiver(p); // first tick after
        }
        return;
    }
    // Internal receiver: prvPortTurn counts before it calls, so turns 1 to 6 each try a rate, two
    // passes over the three, and turn 7 sets the record up again.
    if (p->nStateTimeout <= 6)
        T_NMEA_vHandleScanBaudRate(p, 1, 1);
    else
        prvReinitialise(p);
}

// Waits for the parser to set eGPSType from the replies to T_NMEA_vIdentifyGPS. A type that is
// known gets a hot initialisation and goes online; any other type, GPS_TYPE_LEGACY included, is
// asked again every 11 ticks.
void prvIdent(NMEA_PORT_INFO* p)
{
    if (p->bChannelIsAIS)
    {
        p->nWarmStarts = 0;
        p->eState = NMEA_STATE_ONLINE; // an AIS receiver answers no receiver queries
        return;
    }
    switch (p->eGPSType)
    {
    case GPS_TYPE_UBLOX:
    case GPS_TYPE_NAVMAN:
    case GPS_TYPE_TESEOII:
    case GPS_TYPE_COMPASS:
        p->nWarmStarts = 0;
        T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
        p->eState = NMEA_STATE_ONLINE;
        break;
    default:
        if (p->nStateTimeout <= 10) break;
        // The state stays IDENT, so prvPortTurn will not clear the counter; without this the next
        // query would follow on the very next tick.
        p->nStateTimeout = 0;
        // The query sent on entering IDENT is round 1 when counting from zero. Expiries after 11
        // and 22 ticks send rounds 2 and 3, and the one after 33 ticks, about 16 s, settles on
        // legacy.
        if (p->nIdentRounds >= kLegacyRounds)
        {
            // A talker of plain NMEA: taken as it is, no more receiver frames.
            p->eGPSType = GPS_TYPE_LEGACY;
            p->eState = NMEA_STATE_ONLINE;
            log_me("NMEA: port %u is a plain NMEA talker", (unsigned)p->eSourceID);
            if (p->fcidGPSStatus)
                (void)H_DATABASE_bUpdateEverythingU32(p->fcidGPSStatus, GPS_TYPE_LEGACY, P_NORMAL, D_UNKNOWN,
                                                      nullptr, DB_NEVER_EXPIRES);
        }
        else
            T_NMEA_vIdentifyGPS(p);
        break;
    }
}

// Confirms a rate change begun in prvOnline: a sentence read after the change proves the new rate,
// and only then is it copied to nBaudRate. After more than 10 silent ticks the whole change is
// sent again.
void prvBaudrate(NMEA_PORT_INFO* p)
{
    NMEA_SERIAL_INFO* s = p->pSerialInfo;
    if (!s) return;
    if (p->bSentenceReceived)
    {
        BOOLEAN sitp = TRUE;
        if (H_DATABASE_bFetchBoolean(FCID("SITP"), &sitp, nullptr, nullptr) && !sitp)
            g_sNmea.bIgnoreInput = FALSE;
        s->nBaudRate = s->nNewBaudRate;
        p->eState = NMEA_STATE_ONLINE;
    }
    else if (p->nStateTimeout > 10)
    {
        T_NMEA_vChangeBaudRate(p, s->nNewBaudRate);
        // Cleared after the change, so that a sentence from before it cannot pass as proof of the
        // new rate.
        p->bSentenceReceived = FALSE;
        p->nStateTimeout = 0;
    }
}

// Three steps: wait for binary frames and enable SBAS, switch back to text one tick later, then
// wait for text and set up the sentences. While a wait is unanswered, its switch command is
// repeated every 11 ticks.
void prvSbas(NMEA_PORT_INFO* p)
{
    NMEA_SERIAL_INFO* s = p->pSerialInfo;
    if (!s) return;
    switch (p->eState)
    {
    case NMEA_STATE_NAVMAN_SBAS_1:
        if (p->bBinaryMsgReceived)
        {
            p->nWarmStarts = 0;
            T_NMEA_vNavmanEnableSBAS(s);
            p->eState = NMEA_STATE_NAVMAN_SBAS_2;
        }
        else if (p->nStateTimeout > 10)
        {
            T_NMEA_vNavmanSwitchToBinary(s);
            p->bBinaryMsgReceived = FALSE;
            p->nStateTimeout = 0;
        }
        else if (p->eGPSType == GPS_TYPE_COMPASS && p->nDataTimeout > 10)
            prvColdStartOrHot(p);
        break;
    case NMEA_STATE_NAVMAN_SBAS_2:
        T_NMEA_vNavmanSwitchToNMEA(s);
        p->bSentenceReceived = FALSE;
        p->eState = NMEA_STATE_NAVMAN_SBAS_3;
        break;
    default: // NAVMAN_SBAS_3
        if (p->bSentenceReceived)
        {
            p->nWarmStarts = 0;
            T_NMEA_vSetupNavmanSentences(p->eSentenceRate, s);
            // Set before going online, because prvOnline sends any Navman port without this flag
            // back to the first step.
            p->bConfiguredNavmanSBAS = TRUE;
            p->eState = NMEA_STATE_ONLINE;
            if (g_sNmea.bNmeaOutOn) (void)H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
        }
        else if (p->nStateTimeout > 10)
        {
            // Each silent wait of 11 ticks counts as one warm start: the first two repeat the
            // switch to text, the third starts the port from scratch unless the count was cleared
            // meanwhile.
            if (T_NMEA_bColdStart(p))
                prvReinitialise(p);
            else
            {
                T_NMEA_vNavmanSwitchToNMEA(s);
                p->bSentenceReceived = FALSE;
                p->nStateTimeout = 0;
            }
        }
        break;
    }
}

// The checks are in order of priority and one acts per tick: a pending rate change first, then the
// Navman SBAS set-up, then loss of data, and last the acquisition countdown of the internal port.
void prvOnline(NMEA_PORT_INFO* p)
{
    if (!prvSerial(p)) return;
    NMEA_SERIAL_INFO* s = p->pSerialInfo;
    if (p->bChannelIsAIS)
    {
        // Fallen silent: detection starts over, without receiver frames or rate changes.
        if (p->nDataTimeout > 10 && T_NMEA_bColdStart(p)) prvReinitialise(p);
        return;
    }
    // Another part of the program asks for a rate by writing nNewBaudRate alone; the difference is
    // the request, and it lasts until prvBaudrate makes the two equal.
    if (s->nNewBaudRate != s->nBaudRate)
    {
        T_NMEA_vChangeBaudRate(p, s->nNewBaudRate);
        p->bSentenceReceived = FALSE;
        p->eState = NMEA_STATE_BAUDRATE;
    }
    else if (p->eGPSType == GPS_TYPE_NAVMAN && !p->bConfiguredNavmanSBAS)
    {
        T_NMEA_vNavmanSwitchToBinary(s);
        p->bBinaryMsgReceived = FALSE;
        p->eState = NMEA_STATE_NAVMAN_SBAS_1;
    }
    else if (p->nDataTimeout > 10)
        prvColdStartOrHot(p);
    else if (p->eSourceID == ID_INTERNAL_GPS)
        prvAcquisitionCountdown(p);
}

void prvPortTurn(NMEA_PORT_INFO* p)
{
    // Counted before the state runs, so a handler sees 1 on its first turn and a test for more
    // than 10 comes true on the 11th.
    ++p->nStateTimeout;
    ++p->nDataTimeout;
    const NMEA_STATE old = p->eState;
    switch (p->eState)
    {
    case NMEA_STATE_OFFLINE:
        prvOffline(p);
        break;
    case NMEA_STATE_SCAN:
        prvScan(p);
        break;
    case NMEA_STATE_IDENT:
        prvIdent(p);
        break;
    case NMEA_STATE_BAUDRATE:
        prvBaudrate(p);
        break;
    case NMEA_STATE_NAVMAN_SBAS_1:
    case NMEA_STATE_NAVMAN_SBAS_2:
    case NMEA_STATE_NAVMAN_SBAS_3:
        prvSbas(p);
        break;
    case NMEA_STATE_ONLINE:
        prvOnline(p);
        break;
    default: // DETECT, INIT, RESET: only counted
        break;
    }
    // Handlers need not clear the counter when they change state. Those that stay in their state
    // and want a new wait must clear it themselves.
    if (p->eState != old) p->nStateTimeout = 0;
}

// Drops every entry holding sema and closes the gap.
void prvWaitListRemove(SEMA* list, SEMA sema)
{
    int w = 0;
    // The write index never passes the read index, so the list can be packed in place. It has nine
    // slots and ends early at the first zero: {5, 7, 5, 0} without 5 becomes {7, 0, 0, 0}.
    for (int r = 0; r < 9 && list[r] != 0; ++r)
        if (list[r] != sema) list[w++] = list[r];
    for (; w < 9; ++w)
        list[w] = 0;
}
} // namespace

void T_NMEA_vClearScanStatus(U8 u8Channel)
{
    if (u8Channel < 3) s_aPortStatusArray[u8Channel] = PORT_SCAN_STATUS{};
}

void T_NMEA_vLockChannel(U8 u8Channel)
{
    if (u8Channel < 3) s_aPortStatusArray[u8Channel].bLocked = TRUE;
}

BOOLEAN T_NMEA_bChannelLocked(U8 u8Channel)
{
    return u8Channel < 3 && s_aPortStatusArray[u8Channel].bLocked;
}

void T_NMEA_vLockBaud(NMEA_PORT_INFO* p)
{
    if (p && p->pSerialInfo) T_NMEA_vLockChannel(p->pSerialInfo->u8Port);
}

// Asking has an effect: each call adds a warm start, so call it once per failed attempt. With the
// count at 0 the answers are FALSE, FALSE, TRUE.
BOOLEAN T_NMEA_bColdStart(NMEA_PORT_INFO* p)
{
    if (!p || !prvSerial(p)) return FALSE;
    return ++p->nWarmStarts > 2;
}

BOOLEAN T_NMEA_bPollForAisReceiver(NMEA_PORT_INFO* p)
{
    U32 st = 0;
    if (!p || !p->pSerialInfo) return FALSE;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &st, nullptr, nullptr) && prvShopOrLink(st)) return FALSE;
    // A port that already talks is not polled; TRUE means the query was handed to the transmitter.
    if (p->bSentenceReceived) return FALSE;
    T_NMEA_vTransmitConfigString(p->pSerialInfo->u8Port, "$PSMT,0,0,0,2,appver,0*28\r\n");
    return TRUE;
}

// Called once per tick. It picks a rate when the shift counter is at zero and otherwise just
// counts down, so a counter of 3 keeps the rate for three calls. A locked channel is left
// untouched.
void T_NMEA_vHandleScanBaudRate(NMEA_PORT_INFO* p, int nMinShift, int nMaxShift)
{
    if (!p || !p->pSerialInfo) return;
    if (prvShopOrLink(g_sNmea.u32SystemState) && p->eSourceID != ID_INTERNAL_GPS) return;
    NMEA_SERIAL_INFO* s = p->pSerialInfo;
    if (T_NMEA_bChannelLocked(s->u8Port)) return;
    if (s->u8BaudShiftCounter == 0)
    {
        s->nNewBaudRate = s_BaudRates[s->u8BaudRateIndex % 3];
        s->u8BaudRateIndex = (U8)((s->u8BaudRateIndex + 1) % 3);
        const int d = nMaxShift - nMinShift;
        // With 3 and 13 this gives 3 to 12 calls, 1.5 to 6 s. Equal limits must not reach the
        // modulo, which would divide by zero, so they yield nMinShift.
        s->u8BaudShiftCounter = (U8)(d <= 0 ? nMinShift : nMinShift + std::rand() % d);
        if (s->nNewBaudRate != s->nBaudRate)
        {
            s->nBaudRate = s->nNewBaudRate;
            (void)U_UART_bChangeBaudRate(s->u8Port, (U32)s->nBaudRate);
            prvPurgeQueues(s);
        }
    }
    --s->u8BaudShiftCounter;
}

// Blocks the calling task for at least 200 ms through its two sleeps, and counts a round in
// nIdentRounds, which prvIdent uses to give up. Replies are not read here but arrive through the
// normal receive path.
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO* p)
{
    if (!p || !prvSerial(p) || p->bChannelIsAIS) return;
    ++p->nIdentRounds;
    T_NMEA_vSetupUBloxSentences(p);
    const U8 ch = p->pSerialInfo->u8Port;
    T_NMEA_vSendSentence(ch, "$PUBX,04*", -1);
    T_NMEA_vSleep(100);
    T_NMEA_vSendSentence(ch, "$PSRF101,0,0,0,0,0,0,12,1*", -1);
    T_NMEA_vSleep(100);
}

void T_NMEA_vChangeBaudRate(NMEA_PORT_INFO* p, int nBaudRate)
{
    // An AIS receiver keeps its rate: the receiver sentences would move the line under it.
    if (!p || !prvSerial(p) || p->bChannelIsAIS) return;
    const U32 st = g_sNmea.u32SystemState;
    // In these two states the line is held at 4800, whatever rate was asked for.
    if (st == STATE_BURN_IN || st == STATE_POINT_OF_SALE) nBaudRate = 4800;
    const U8 ch = p->pSerialInfo->u8Port;
    char ubx[48], sirf[48];
    // Four bytes are held back from the limit so that the checksum can be appended in the same
    // buffer.
    std::snprintf(ubx, sizeof ubx - 4, "$PUBX,41,1,0007,0003,%d,0*", nBaudRate);
    std::snprintf(sirf, sizeof sirf - 4, "$PSRF100,1,%d,8,1,0*", nBaudRate);
    T_NMEA_vAppendChecksum(ubx);
    T_NMEA_vAppendChecksum(sirf);
    // An unknown, legacy or compass type gets both dialects: the u-blox command on the first pass,
    // the SiRF one on the second.
    const bool both = p->eGPSType != GPS_TYPE_UBLOX && p->eGPSType != GPS_TYPE_NAVMAN;
    for (int pass = 0; pass < (both ? 2 : 1); ++pass)
    {
        const bool ublox = p->eGPSType == GPS_TYPE_UBLOX || (both && pass == 0);
        prvSendAtEveryRate(ch, ublox ? ubx : sirf);
        // The loop above ends at 38400, so the channel has to be set to the wanted rate
        // explicitly.
        prvSetRate(ch, nBaudRate);
        T_NMEA_vSleep(100);
        (void)L_QUEUE_Purge(T_NMEA_qTransmit(ch));
        (void)L_QUEUE_Purge(T_NMEA_qReceive(ch));
    }
}

// Called for each accepted unit of data: it announces the first detection once, publishes source
// and type, and clears the silence and warm start counters that would otherwise lead prvOnline to
// restart the port.
void T_NMEA_vGPSDetected(NMEA_PORT_INFO* p)
{
    if (!p) return;
    U32 v = 0;
    if (H_DATABASE_bFetchU32(FCID("SGPP"), &v, nullptr, nullptr) && v != g_sNmea.u32SGPP)
        (void)H_DATABASE_bUpdateValueU32(FCID("SGPP"), v, P_NORMAL);
    if (!g_sNmea.bGPSDetected)
    {
        T_NMEA_vFirstDetectionMenus();
        (void)L_SEMA_Signal(SEMA_GPS_DETECTED);
        g_sNmea.bGPSDetected = TRUE;
    }
    // Only a port that delivers a fix indicator speaks for it, with its own value.
    if (p->bReceivedGGA)
        (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), p->u32PFI, p->GPSWritePriority, D_UNKNOWN,
                                              nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), p->eSourceID, p->GPSWritePriority, D_UNKNOWN, nullptr,
                                          4);
    if (p->eGPSType != GPS_TYPE_COMPASS)
    {
        p->nDataTimeout = 0;
        p->nWarmStarts = 0;
        // A port that delivers data cannot stay marked as disconnected; until a reply names the
        // receiver it counts as legacy. prvIdent still keeps asking in that case.
        if (p->eGPSType == GPS_TYPE_DISCONNECTED) p->eGPSType = GPS_TYPE_LEGACY;
    }
    else
    {
        T_NMEA_vCompassConnected();
        p->nDataTimeout = 0;
        p->nWarmStarts = 0;
    }
    if (p->fcidGPSStatus)
        (void)H_DATABASE_bUpdateEverythingU32(p->fcidGPSStatus, p->eGPSType, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    if (p->eSourceID == ID_EXTERNAL_GPS)
    {
        g_sNmea.bExtGPSConnected = TRUE;
        T_NMEA_vLockBaud(p);
    }
    // Closest-approach values come with the AIS pool.
}

void T_NMEA_vInitializeGPS(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* p)
{
    if (!p || p->bChannelIsAIS) return;
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // The flag is needed besides the stamp: without it, a stamp of 0 would block requests during
    // the timer's first second.
    if (s_bRequested && H_TICK_u32ElapsedTime(s_u32LastRequest, now) < 1000) return;
    s_bRequested = true;
    s_u32LastRequest = now;
    if (!prvSerial(p)) return;
    switch (p->eGPSType)
    {
    case GPS_TYPE_NAVMAN:
        T_NMEA_vTransmitNavmanInitialization(eNMEAReset, p);
        break;
    case GPS_TYPE_COMPASS:
        T_NMEA_vTransmitCompassInitialization(p);
        break;
    case GPS_TYPE_LEGACY:
        break; // a plain talker takes no receiver frames
    default:
        T_NMEA_vTransmitUBloxInitialization(eNMEAReset, p);
        break;
    }
}

void T_NMEA_vHandleTimer(SEMA* wait_list)
{
    if (s_s8TimerCtr < 40)
        ++s_s8TimerCtr;
    else if (s_s8TimerCtr == 40)
    {
        s_s8TimerCtr = 41;
        NMEA_PORT_INFO* e = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
        // Either text or binary data is proof of a device, so the channel is released only if
        // neither has come.
        if (e && e->pSerialInfo && !e->bSentenceReceived && !e->bBinaryMsgReceived)
        {
            (void)U_UART_bReleaseChannel(e->pSerialInfo->u8Port, TRUE);
            // The caller's wait list loses the receive semaphore of that channel too, so the task
            // stops waiting on it.
            if (wait_list) prvWaitListRemove(wait_list, SEMA_QUEUE_RX2);
            log_me("NMEA: external port silent, released");
        }
    }
    for (int i = 0; i < PORT_INDEX_MAX; ++i)
        if (NMEA_PORT_INFO* p = T_NMEA_pPortAt(i)) prvPortTurn(p);
    T_NMEA_vTimerTail();
}
