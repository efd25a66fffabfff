// NMEA task: port table and records, settings, mailbox commands, store changes, source
// selection, output mode, remote-control sentences, the bridge and the loop.
#include "position/t_nmea.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/u_reset.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "position/t_nmea_state.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/state.h"
#include "system/t_uart.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "system/u_uart.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

NMEA_TASK_STATE g_sNmea = []
{
    NMEA_TASK_STATE s{};
    s.u32SystemState = STATE_STARTUP;
    s.bIgnoreInput = TRUE;
    s.u32SGPP = ID_AUTO_SELECT;
    s.u32AcquisitionTimeOut = 40;
    s.balready_disconnected = TRUE;
    return s;
}();

namespace
{
struct NMEA_PORT_INITIALIZATION_DATA
{
    GPS_SOURCE_ID eSourceID;
    NMEA_PORT_TYPE ePortType;
    U8 u8PortNumber; // UART channel
    int nBaudRate;
    QUEUE RxDataQueue, TxDataQueue; // 0: none
    U32 GPSWritePriority;
    FOURCHARID fcidGPSStatus; // 0: none
};

// clang-format off
const NMEA_PORT_INITIALIZATION_DATA s_aInitializationData[8] = {
    // source                   type                     UART baud   receive          transmit          prio status
    {ID_NMEA2K_GPS,           NMEA_PORT_TYPE_NMEA2K,   0, 0,     0,               0,                11, 0},
    {ID_INTERNAL_GPS,         NMEA_PORT_TYPE_SERIAL,   1, 38400, Q_RECEIVE_UART1, Q_TRANSMIT_UART1, 7,  FCID("GPSI")},
    {ID_EXTERNAL_GPS,         NMEA_PORT_TYPE_SERIAL,   2, 38400, Q_RECEIVE_UART2, Q_TRANSMIT_UART2, 6,  FCID("GPSE")},
    {ID_NETWORK_GPS,          NMEA_PORT_TYPE_NETWORK,  0, 0,     0,               0,                4,  0},
    {ID_GATEWAY_ATTACHED_GPS, NMEA_PORT_TYPE_GATEWAY,  0, 0,     0,               0,                5,  FCID("GPSG")},
    {ID_REMOTE_EXTERNAL_GPS,  NMEA_PORT_TYPE_GATEWAY,  0, 0,     0,               0,                8,  FCID("GPSX")},
    {ID_REMOTE_INTERNAL_GPS,  NMEA_PORT_TYPE_GATEWAY,  0, 0,     0,               0,                9,  FCID("GPSR")},
    {ID_EXTERNAL_AIS,         NMEA_PORT_TYPE_SERIAL,   3, 4800,  Q_RECEIVE_UART3, 0,                0,  0},
};
// clang-format on

NMEA_PORT_INFO* s_apPortInfo[PORT_INDEX_MAX];

// Zero-terminated; entries are appended after the last used one.
SEMA s_aWaitList[9] = {
    SEMA_MBOX_NMEA, SEMA_OPEN_GPS_CHANNEL, SEMA_TIMER_NMEA, SEMA_QUEUE_RX1, SEMA_NMEA_DETECTED, 0, 0, 0, 0};

TIMER_INFO* s_pTimer = nullptr;
BOOLEAN s_bDiagnosticEntered = FALSE;
BOOLEAN s_bSavedSVGD = FALSE;
U8 s_u8TransmitDivider = 2;

void prvRealSleep(TICKS ms)
{
    L_CLOCK_Sleep(ms);
}
void (*s_pfnSleep)(TICKS) = prvRealSleep;

// Bridge filter of the external-to-internal direction: the eFuse program frame (UBX 06 41)
// never reaches the receiver from outside.
struct BRIDGE_FILTER
{
    U8 au8Held[6];
    int nHeld;
    int nSkip; // bytes of a refused frame still to drop
};
BRIDGE_FILTER s_sFilter;
} // namespace

// ---- port table ---------------------------------------------------------------------------

static PORT_INDEX prvIndex(GPS_SOURCE_ID id)
{
    if (id >= ID_NETWORK_GPS && id <= ID_REMOTE_INTERNAL_GPS) return (PORT_INDEX)(id - ID_NETWORK_GPS);
    if (id == ID_EXTERNAL_AIS) return PORT_INDEX_EXTERNAL_AIS;
    if (id == ID_EXTERNAL_AIS2) return PORT_INDEX_EXTERNAL_AIS2;
    return PORT_INDEX_INVALID;
}

NMEA_PORT_INFO* T_NMEA_pGetPortInfo(GPS_SOURCE_ID eSourceID)
{
    const PORT_INDEX i = prvIndex(eSourceID);
    return i == PORT_INDEX_INVALID ? nullptr : s_apPortInfo[i];
}

NMEA_PORT_INFO* T_NMEA_pPortAt(int nIndex)
{
    return nIndex >= 0 && nIndex < PORT_INDEX_MAX ? s_apPortInfo[nIndex] : nullptr;
}

NMEA_PORT_INFO* T_NMEA_pInitPortInfo(GPS_SOURCE_ID eSourceID)
{
    const PORT_INDEX i = prvIndex(eSourceID);
    const NMEA_PORT_INITIALIZATION_DATA* row = nullptr;
    for (const auto& r : s_aInitializationData)
        if (r.eSourceID == eSourceID) row = &r;
    if (i == PORT_INDEX_INVALID || !row) return nullptr;
    BOOLEAN bSCCG = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCCG"), &bSCCG, nullptr, nullptr);
    NMEA_PORT_INFO*& p = s_apPortInfo[i];
    if (!p)
    {
        p = static_cast<NMEA_PORT_INFO*>(H_MEMORY_pvCalloc(1, sizeof(NMEA_PORT_INFO)));
        if (!p) return nullptr;
    }
    const bool serial = row->ePortType == NMEA_PORT_TYPE_SERIAL;
    if (serial && !p->pSerialInfo)
        p->pSerialInfo = static_cast<NMEA_SERIAL_INFO*>(H_MEMORY_pvCalloc(1, sizeof(NMEA_SERIAL_INFO)));
    if (serial && !p->pRxParseInfo)
        p->pRxParseInfo = static_cast<RX_PARSE_INFO*>(H_MEMORY_pvCalloc(1, sizeof(RX_PARSE_INFO)));
    NMEA_SERIAL_INFO* s = p->pSerialInfo;
    RX_PARSE_INFO* rx = p->pRxParseInfo;
    // The satellites-in-use list is kept (emptied) like the serial records: a port set up
    // again must not leave its old block behind.
    int* sats = p->pnSatsInUse;
    if (sats) memset(sats, 0, 24 * sizeof(int));
    *p = NMEA_PORT_INFO{};
    p->pnSatsInUse = sats;
    p->eState = NMEA_STATE_OFFLINE;
    p->eGPSType = GPS_TYPE_DISCONNECTED;
    p->ePortType = row->ePortType;
    p->GPSWritePriority = row->GPSWritePriority;
    p->fcidGPSStatus = row->fcidGPSStatus;
    p->eSentenceRate = NMEA_SENTENCE_RATE_UNKNOWN;
    p->eSourceID = eSourceID;
    p->bCalculateCOG = bSCCG;
    p->pSerialInfo = s;
    p->pRxParseInfo = rx;
    if (s)
    {
        s->u8Port = row->u8PortNumber;
        s->nBaudRate = s->nNewBaudRate = row->nBaudRate;
        s->RxDataQueue = row->RxDataQueue;
        s->TxDataQueue = row->TxDataQueue;
        s->u8BaudRateIndex = s->u8BaudShiftCounter = 0;
    }
    if (rx) rx->eReceiveState = WAITING_DOLLAR;
    if (s) T_NMEA_vClearScanStatus(s->u8Port);
    return p;
}

U32 T_NMEA_u32GetInternalIPFI(void)
{
    const NMEA_PORT_INFO* p = s_apPortInfo[PORT_INDEX_INTERNAL_GPS];
    return p ? p->u32PFI : 0;
}

U32 T_NMEA_u32GetExternalIPFI(void)
{
    const NMEA_PORT_INFO* p = s_apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    return p ? p->u32PFI : 0;
}

U32 T_NMEA_u32GetGPSType(BOOLEAN ext_flag)
{
    const NMEA_PORT_INFO* p = s_apPortInfo[ext_flag ? PORT_INDEX_EXTERNAL_GPS : PORT_INDEX_INTERNAL_GPS];
    return p ? (U32)p->eGPSType : 0;
}

int T_NMEA_u32GetExternalDataTimeout(void)
{
    const NMEA_PORT_INFO* p = s_apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    return p ? p->nDataTimeout : 0;
}

const U8* T_NMEA_pGPSSource(void)
{
    U32 c = 0;
    if (!H_DATABASE_bFetchU32(FCID("CGPS"), &c, nullptr, nullptr)) return nullptr;
    return T_NMEA_pGetGPSSourceText(c, (U32)nCurrentLanguage());
}

QUEUE T_NMEA_qTransmit(U8 u8Channel)
{
    return (QUEUE)T_UART_nGetQueue(u8Channel, TRUE);
}

QUEUE T_NMEA_qReceive(U8 u8Channel)
{
    return (QUEUE)T_UART_nGetQueue(u8Channel, FALSE);
}

void T_NMEA_vSleep(TICKS ms)
{
    s_pfnSleep(ms);
}

void T_NMEA_vSetSleepHook(void (*pfnSleep)(TICKS))
{
    s_pfnSleep = pfnSleep ? pfnSleep : prvRealSleep;
}

const SEMA* T_NMEA_pWaitList(void)
{
    return s_aWaitList;
}

BOOLEAN T_NMEA_bBridgeOn(void)
{
    return g_sNmea.bEchoReceivedData;
}

// Appends sema after the last used entry unless it is there already.
static void prvWaitFor(SEMA sema)
{
    int n = 0;
    while (n < 8 && s_aWaitList[n] != 0)
    {
        if (s_aWaitList[n] == sema) return;
        ++n;
    }
    if (n < 8) s_aWaitList[n] = sema;
}

// ---- messages -----------------------------------------------------------------------------

void T_NMEA_vPostValue(CMD_ID eCmd, S32 s32Value)
{
    COMPASS_MSG* m = T_NMEA_pNewMessage<COMPASS_MSG>(eCmd);
    if (!m) return;
    m->s32CompassCmd = s32Value;
    T_NMEA_vPost(M_NMEA, m);
}

void T_NMEA_vResetGPS(NMEA_RESET eNMEAReset, GPS_SOURCE_ID eSourceID)
{
    GPS_RESET_MSG* m = T_NMEA_pNewMessage<GPS_RESET_MSG>(CMD_ID_NMEA_GPS_RESET);
    if (!m) return;
    m->eSourceID = eSourceID;
    m->eNMEAReset = eNMEAReset;
    T_NMEA_vPost(M_NMEA, m);
}

void T_NMEA_vGPSDetectedByID(GPS_SOURCE_ID eSourceID)
{
    T_NMEA_vPostValue(CMD_ID_NMEA_GPS_DETECT, (S32)eSourceID);
}

void T_NMEA_vConfigureGPS(S32 eViewId)
{
    T_NMEA_vPostValue(CMD_ID_NMEA_GPS_RATE, eViewId);
}

// ---- settings -----------------------------------------------------------------------------

namespace
{
struct NMEA_DEFAULT
{
    FOURCHARID fcid;
    char cKind; // 'b' boolean, 'u' U32, 's' S32, 'f' float (f32Value)
    DATA_TYPE eType;
    S32 s32Value;
    DB_TEXT_TABLE pText;
    F32 f32Value = 0.0f;
};
} // namespace

void T_NMEA_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 prio = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    // clang-format off
    const NMEA_DEFAULT aDefaults[] = {
        {FCID("SNOE"), 'b', D_UNKNOWN, FALSE, nullptr},
        {FCID("SNGE"), 'b', D_UNKNOWN, TRUE, nullptr},
        {FCID("SNNE"), 'b', D_UNKNOWN, TRUE, nullptr},
        {FCID("SNTP"), 'u', D_UNKNOWN, 0, nullptr},
        {FCID("SVGD"), 'b', D_UNKNOWN, FALSE, NMEA_GPS_Diagnostic_View},
        {FCID("SGPP"), 'u', D_UNKNOWN, 14, nullptr},
        {FCID("SNAM"), 'u', D_UNKNOWN, 3, nullptr},
        {FCID("SLBL"), 'b', D_UNKNOWN, TRUE, nullptr},
        {FCID("SAIS"), 'b', D_UNKNOWN, FALSE, nullptr},
        {FCID("STCL"), 's', D_TIME, 300, nullptr},
        {FCID("SCHO"), 's', D_SIGNED32, 0, nullptr},
        {FCID("SNHL"), 'b', D_UNKNOWN, FALSE, nullptr},
        {FCID("GPSC"), 'u', D_UNKNOWN, 6, nullptr},
        {FCID("SGPO"), 'u', D_UNKNOWN, 0, nullptr},
        {FCID("SGSC"), 'b', D_UNKNOWN, FALSE, nullptr},
        // The AIS alarm limits (nautical miles as the alarm rule compares them, minutes):
        // without them no target could ever raise the alarm.
        {FCID("SCPA"), 'f', D_UNKNOWN, 0, nullptr, 0.5f},
        {FCID("STCP"), 'u', D_UNKNOWN, 10, nullptr},
    };
    // clang-format on
    for (const NMEA_DEFAULT& d : aDefaults)
    {
        if (d.cKind == 'b')
            (void)H_DATABASE_bUpdateEverythingBoolean(d.fcid, (BOOLEAN)d.s32Value, prio, D_UNKNOWN, d.pText,
                                                      DB_NEVER_EXPIRES);
        else if (d.cKind == 'f')
            (void)H_DATABASE_bUpdateEverythingFloat(d.fcid, d.f32Value, prio, d.eType, d.pText,
                                                    DB_NEVER_EXPIRES);
        else if (d.cKind == 's')
            (void)H_DATABASE_bUpdateEverythingS32(d.fcid, d.s32Value, prio, d.eType, d.pText,
                                                  DB_NEVER_EXPIRES);
        else
            (void)H_DATABASE_bUpdateEverythingU32(d.fcid, (U32)d.s32Value, prio, D_UNKNOWN, d.pText,
                                                  DB_NEVER_EXPIRES);
        if (d.fcid == FCID("SNTP"))
        {
            U32 v = 0;
            if (H_DATABASE_bFetchU32(FCID("SNTP"), &v, nullptr, nullptr))
                g_sNmea.eNmeaTalkerId = (NMEA_TALKER_ID_TYPE)v;
        }
        if (d.fcid == FCID("GPSC"))
        {
            g_sNmea.balready_disconnected = TRUE;
            g_sNmea.bcompassIdentified = FALSE;
            g_sNmea.bCompassMenusOn = FALSE;
        }
    }
    BOOLEAN b = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SNOE"), &b, nullptr, nullptr)) g_sNmea.bNmeaOutOn = b;
}

// ---- store changes ------------------------------------------------------------------------

static void prvApplySourceSelection(void)
{
    U32 v = 0;
    if (H_DATABASE_bFetchU32(FCID("SGPP"), &v, nullptr, nullptr)) g_sNmea.u32SGPP = v;
    if (NMEA_PORT_INFO* e = s_apPortInfo[PORT_INDEX_EXTERNAL_GPS]) e->GPSWritePriority = P_EXTERNAL_GPS;
    if (NMEA_PORT_INFO* i = s_apPortInfo[PORT_INDEX_INTERNAL_GPS]) i->GPSWritePriority = P_INTERNAL_GPS;
    NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo((GPS_SOURCE_ID)g_sNmea.u32SGPP);
    if (!p) return;
    p->GPSWritePriority = P_SELECTED_GPS_OVERRIDE;
    U32 st = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &st, nullptr, nullptr)) g_sNmea.u32SystemState = st;
    const bool forever =
        g_sNmea.u32SystemState == STATE_SIMULATION || g_sNmea.u32SystemState == STATE_POINT_OF_SALE;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), p->eSourceID, P_SELECTED_GPS_OVERRIDE, D_UNKNOWN,
                                          nullptr, forever ? DB_NEVER_EXPIRES : 4);
}

static void prvOutputMode(BOOLEAN bOn)
{
    g_sNmea.bNmeaOutOn = bOn;
    if (g_sNmea.u32SystemState == STATE_INLINE_TEST) return;
    NMEA_PORT_INFO* p = s_apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    if (!p || !p->pSerialInfo || p->pSerialInfo->u8Port != 2 || p->eGPSType == GPS_TYPE_COMPASS) return;
    if (bOn)
    {
        T_NMEA_vConfigureGPS(NMEA_VIEW_CURRENT);
        T_NMEA_vChangeBaudRate(p, 4800);
    }
    else
    {
        T_NMEA_vChangeBaudRate(p, 38400);
        p->eSentenceRate = NMEA_SENTENCE_RATE_CHART;
        T_NMEA_vConfigureGPS(NMEA_VIEW_CURRENT);
    }
}

static void prvHandleNewData(const MESSAGE_NEW_DATA* m)
{
    const FOURCHARID id = m->FourCharId;
    if (id == FCID("SDBO"))
        g_sNmea.u32DataBoxOption = m->dbValue.u32Value;
    else if (id == FCID("GPSE") || id == FCID("GPSI"))
    {
        T_NMEA_vRegenerateGPSSourcePriorityMenu();
    }
    else if (id == FCID("SGSC"))
    {
        for (int i : {PORT_INDEX_INTERNAL_GPS, PORT_INDEX_EXTERNAL_GPS})
            if (s_apPortInfo[i] && s_apPortInfo[i]->eGPSType == GPS_TYPE_UBLOX)
            {
                T_NMEA_vGlonassOnOff(s_apPortInfo[i], m->dbValue.u32Value != 0);
                T_NMEA_vSleep(10);
            }
    }
    else if (id == FCID("SNOE"))
        prvOutputMode(m->dbValue.u32Value != 0);
    else if (id == FCID("SCCG"))
        T_NMEA_vConfigureGPS(NMEA_VIEW_CURRENT);
    else if (id == FCID("SNTP"))
        g_sNmea.eNmeaTalkerId = (NMEA_TALKER_ID_TYPE)m->dbValue.u32Value;
    else if (id == FCID("SGPO"))
        T_NMEA_vHandleGPSOutputRate();
    else if (id == FCID("SGPP"))
        prvApplySourceSelection();
    else if (id == FCID("CCST"))
    {
        const U32 old = g_sNmea.u32SystemState;
        g_sNmea.u32SystemState = m->dbValue.u32Value;
        if (old != STATE_INLINE_TEST && m->dbValue.u32Value == STATE_INLINE_TEST)
            T_NMEA_vInitializeGPS(NMEA_RESET_FACTORY, s_apPortInfo[PORT_INDEX_INTERNAL_GPS]);
    }
    else if (id == FCID("CVEW"))
        T_NMEA_vConfigureGPS((S32)m->dbValue.u32Value);
    else if (id == FCID("CHDR"))
        T_NMEA_vSetDukarHDGRate((S32)m->dbValue.u32Value);
}

// ---- remote-control sentences ---------------------------------------------------------------

static void prvRemoteTx(const MSG_BLUETOOTH_REMOTE_GENERIC* m)
{
    NMEA_PORT_INFO* p = s_apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    if (!p || !p->pSerialInfo) return;
    const char* fmt = nullptr;
    switch (m->eMsgtype)
    {
    case BLUETOOTH_TYPE_STATUS:
        fmt = "$PKVQ127,%02x*";
        break;
    case BLUETOOTH_TYPE_SET_MODE:
        fmt = "$PKVQ126,%02x*";
        break;
    case BLUETOOTH_TYPE_BAUDRATE:
        fmt = "$PKVQ128,%02x*";
        break;
    case BLUETOOTH_TYPE_POLLINGRATE:
        fmt = "$PKVQ129,%02x*";
        break;
    default:
        return; // no sentence of that kind
    }
    char s[32];
    std::snprintf(s, sizeof s - 4, fmt, m->u8Value);
    T_NMEA_vAppendChecksum(s);
    T_NMEA_vTransmitConfigString(p->pSerialInfo->u8Port, s);
    MSG_BLUETOOTH_REMOTE_GENERIC* a =
        T_NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_GENERIC>(CMD_ID_BLUETOOTH_REMOTE_RX);
    if (!a) return;
    a->eMsgtype = BLUETOOTH_TYPE_CHECKSUM;
    a->u8Value = T_NMEA_u8StringToInt(std::strchr(s, '*') + 1);
    T_NMEA_vPost(M_BT_REMOTE, a);
}

// ---- run ----------------------------------------------------------------------------------

static void prvFixBaudRate(NMEA_PORT_INFO* p)
{
    if (!p || !p->pSerialInfo) return;
    if (g_sNmea.u32SystemState != STATE_BURN_IN && g_sNmea.u32SystemState != STATE_POINT_OF_SALE)
    {
        (void)U_UART_bChangeBaudRate(p->pSerialInfo->u8Port, 38400);
        T_NMEA_vNavmanSwitchToNMEA(p->pSerialInfo);
    }
    T_NMEA_vChangeBaudRate(p, p->pSerialInfo->nBaudRate);
}

static void prvRun(void)
{
    U32 st = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &st, nullptr, nullptr)) g_sNmea.u32SystemState = st;
    const U32 state = g_sNmea.u32SystemState;
    prvFixBaudRate(s_apPortInfo[PORT_INDEX_INTERNAL_GPS]);
    if (state != STATE_POINT_OF_SALE && state != STATE_PC_CONNECT && state != STATE_INLINE_TEST)
    {
        (void)U_UART_bRegisterForChannel(2, 0, -1);
        (void)L_SEMA_Signal(SEMA_NMEA_DETECTED);
        prvFixBaudRate(s_apPortInfo[PORT_INDEX_EXTERNAL_GPS]);
    }
    s_pTimer = L_TIMER_Start(s_pTimer, 500, 500, SEMA_TIMER_NMEA);
    g_sNmea.s8AcquisitionPeriod = 40;
    if (state == STATE_BURN_IN || state == STATE_POINT_OF_SALE)
        for (U8 ch = 0; ch < 3; ++ch)
        {
            (void)U_UART_bChangeBaudRate(ch, 4800);
            T_NMEA_vLockChannel(ch);
        }
    T_NMEA_vCreateMenus();
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SGSC"), M_NMEA, TRUE, FALSE, FALSE);
    if (state == STATE_SIMULATION || state == STATE_POINT_OF_SALE)
    {
        T_NMEA_vRegisterDiagnosticLayers(NMEA_Playback, NMEA_Simulation, NMEA_Simulation);
        (void)L_SEMA_Signal(SEMA_GPS_DETECTED); // navigation starts without a receiver
    }
    else
        g_sNmea.bIgnoreInput = FALSE;
    if (state == STATE_DIAGNOSTIC)
    {
        s_bDiagnosticEntered = TRUE;
        (void)H_DATABASE_bFetchBoolean(FCID("SVGD"), &s_bSavedSVGD, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SVGD"), TRUE, P_NORMAL);
    }
}

void T_NMEA_vHandleMessage(GENERIC_MESSAGE* m)
{
    // The value of the one-value commands (GPS_DETECT_MSG, GPS_RATE_MSG, COMPASS_MSG).
    auto value = [m] { return reinterpret_cast<const COMPASS_MSG*>(m)->s32CompassCmd; };
    switch (m->Cmd)
    {
    case CMD_ID_SHUTDOWN:
        if (s_bDiagnosticEntered) (void)H_DATABASE_bUpdateValueBoolean(FCID("SVGD"), s_bSavedSVGD, P_NORMAL);
        break;
    case CMD_ID_NEW_DATA:
        prvHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
        break;
    case CMD_ID_RESET_POS:
        T_NMEA_vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        prvRun();
        break;
    case CMD_ID_NMEA_GPS_DETECT:
        if (NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo((GPS_SOURCE_ID)value()))
        {
            p->bSentenceReceived = TRUE;
            T_NMEA_vGPSDetected(p);
        }
        break;
    case CMD_ID_NMEA_GPS_RATE:
        for (NMEA_PORT_INFO* p : s_apPortInfo)
            if (p && p->ePortType == NMEA_PORT_TYPE_SERIAL && p->eGPSType != GPS_TYPE_DISCONNECTED)
                T_NMEA_vSetupSentences(p, value());
        break;
    case CMD_ID_NMEA_GPS_RESET:
    {
        const GPS_RESET_MSG* r = reinterpret_cast<GPS_RESET_MSG*>(m);
        NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(r->eSourceID);
        if (p && p->ePortType == NMEA_PORT_TYPE_SERIAL) T_NMEA_vInitializeGPS(r->eNMEAReset, p);
        break;
    }
    case CMD_ID_PROGRAM_EFUSE:
        T_NMEA_vHandleProgramEfuse(m);
        break;
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_BAUD_RATE:
    case CMD_ID_COMPASS_PNR_RATE:
    case CMD_ID_COMPASS_TEST_CMD:
    case CMD_ID_COMPASS_MODE_CMD:
        T_NMEA_vHandleCompassCommand(reinterpret_cast<COMPASS_MSG*>(m));
        break;
    case CMD_ID_BLUETOOTH_REMOTE_TX:
        prvRemoteTx(reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(m));
        break;
    default:
        break;
    }
    H_MEMORY_vDumpMail(m);
}

// ---- bridge -------------------------------------------------------------------------------

static bool prvBridgeAllowed(void)
{
    const U32 st = g_sNmea.u32SystemState;
    return st == STATE_DIAGNOSTIC || st == STATE_PC_CONNECT || st == STATE_INLINE_TEST;
}

// One byte from the external line towards the internal receiver.
static void prvBridgeOut(U8 b)
{
    static const U8 s_aRefused[4] = {0xB5, 0x62, 0x06, 0x41};
    BRIDGE_FILTER& f = s_sFilter;
    if (f.nSkip > 0)
    {
        --f.nSkip;
        return;
    }
    f.au8Held[f.nHeld++] = b;
    for (int i = 0; i < f.nHeld && i < 4; ++i)
        if (f.au8Held[i] != s_aRefused[i])
        {
            // Not the refused frame: pass the first held byte, look again at the rest.
            const U8 first = f.au8Held[0];
            (void)L_QUEUE_Put(Q_TRANSMIT_UART1, &first);
            const int rest = f.nHeld - 1;
            U8 tmp[6];
            std::memcpy(tmp, f.au8Held + 1, (size_t)rest);
            f.nHeld = 0;
            for (int k = 0; k < rest; ++k)
                prvBridgeOut(tmp[k]);
            return;
        }
    if (f.nHeld == 6)
    {
        f.nSkip = f.au8Held[4] + 256 * f.au8Held[5] + 2; // payload and checksums
        f.nHeld = 0;
        log_me("NMEA: bridge dropped an eFuse program frame");
    }
}

static void prvBridgeStart(void)
{
    U16 e;
    (void)L_QUEUE_Get(Q_RECEIVE_UART2, &e); // the "="
    prvWaitFor(SEMA_QUEUE_RX2);
    if (!prvBridgeAllowed())
    {
        log_me("NMEA: bridge refused in system state %u", (unsigned)g_sNmea.u32SystemState);
        return;
    }
    g_sNmea.bEchoReceivedData = TRUE;
    g_sNmea.u32BridgeLastByte = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s_sFilter = BRIDGE_FILTER{};
    log_me("NMEA: bridge on");
}

void T_NMEA_vBridgeCheck(void)
{
    if (!g_sNmea.bEchoReceivedData) return;
    const U32 idle =
        H_TICK_u32ElapsedTime(g_sNmea.u32BridgeLastByte, H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
    if (idle < NMEA_BRIDGE_IDLE_MS && prvBridgeAllowed()) return;
    g_sNmea.bEchoReceivedData = FALSE;
    log_me("NMEA: bridge off");
}

void T_NMEA_vBridgeTouch(void)
{
    g_sNmea.u32BridgeLastByte = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

void T_NMEA_vHandleSemaphore(SEMA sema)
{
    switch (sema)
    {
    case SEMA_MBOX_NMEA:
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NMEA))
            T_NMEA_vHandleMessage(m);
        break;
    case SEMA_OPEN_GPS_CHANNEL:
        prvBridgeStart();
        break;
    case SEMA_TIMER_NMEA:
        T_NMEA_vHandleTimer(s_aWaitList);
        break;
    case SEMA_QUEUE_RX1:
        T_NMEA_vHandleReceive(g_sNmea.bIgnoreInput, s_apPortInfo[PORT_INDEX_INTERNAL_GPS]);
        break;
    case SEMA_QUEUE_RX2:
        if (!g_sNmea.bEchoReceivedData)
            T_NMEA_vHandleReceive(g_sNmea.bIgnoreInput, s_apPortInfo[PORT_INDEX_EXTERNAL_GPS]);
        else
        {
            U16 e;
            bool any = false;
            while (L_QUEUE_Get(Q_RECEIVE_UART2, &e) == 0)
            {
                prvBridgeOut((U8)(e & 0xFF));
                any = true;
            }
            if (any) T_NMEA_vBridgeTouch();
        }
        break;
    case SEMA_QUEUE_RX3:
        T_NMEA_vHandleReceive(g_sNmea.bIgnoreInput, s_apPortInfo[PORT_INDEX_EXTERNAL_AIS]);
        break;
    case SEMA_NMEA_DETECTED:
        prvWaitFor(SEMA_QUEUE_RX2);
        prvWaitFor(SEMA_QUEUE_RX3);
        break;
    default:
        break;
    }
}

// ---- timer tail ---------------------------------------------------------------------------

void T_NMEA_vTimerTail(void)
{
    T_NMEA_vBridgeCheck();
    const U32 st = g_sNmea.u32SystemState;
    if (st == STATE_POINT_OF_SALE || st == STATE_PC_CONNECT || st == STATE_INLINE_TEST) return;
    if (g_sNmea.s8AcquisitionPeriod >= 0)
    {
        if (--g_sNmea.s8AcquisitionPeriod == 0)
        {
            if (g_sNmea.bNmeaOutOn) (void)H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
            for (U8 ch = 0; ch < 3; ++ch)
                T_NMEA_vLockChannel(ch);
            g_sNmea.bPortScanTimeOut = TRUE;
        }
        return;
    }
    if (--s_u8TransmitDivider == 0)
    {
        T_NMEA_vHandleTransmit();
        s_u8TransmitDivider = 2;
    }
}

// ---- start and loop -----------------------------------------------------------------------

void T_NMEA_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TNME"), M_NMEA, "Somebody else registered the NMEA Task Mailbox");
    (void)ais_InitStruct(T_NMEA_pAisPool()); // the AIS target pool starts empty
    T_NMEA_vSetDefaultSettings(FALSE);
    for (const char* id : {"SGPP", "SNOE", "SNTP"})
    {
        const char s[5] = {id[0], id[1], id[2], id[3], 0};
        (void)H_DATABASE_bRegisterForDataWithConditions(FCID(s), M_NMEA, TRUE, FALSE, TRUE);
    }
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_NMEA, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("CVEW"), M_NMEA, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCCG"), TRUE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SCCG"), M_NMEA, TRUE, FALSE, FALSE);

    (void)T_NMEA_pInitPortInfo(ID_INTERNAL_GPS);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSI"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)U_UART_bAllocateChannel(1);
    (void)U_UART_bRegisterForChannel(2, '=', SEMA_OPEN_GPS_CHANNEL);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("GPSI"), M_NMEA, TRUE, TRUE, FALSE);

    (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSE"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)U_UART_bRegisterForChannel(2, '$', SEMA_NMEA_DETECTED);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("GPSE"), M_NMEA, TRUE, TRUE, FALSE);

    (void)T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SITP"), FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)U_UART_bRegisterForChannel(2, '!', SEMA_NMEA_DETECTED);
    (void)U_UART_bRegisterForChannel(3, '!', SEMA_NMEA_DETECTED); // refused: no channel 3
    // The AIS pool comes with the AIS intake.

    for (U8 ch = 0; ch < 3; ++ch)
        T_NMEA_vClearScanStatus(ch);
    g_sNmea.bPortScanTimeOut = FALSE;
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("GPSC"), M_NMEA, TRUE, TRUE, FALSE);

    U32 v = 0;
    BOOLEAN valid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("SGPO"), &v, &valid, nullptr) && valid) g_sNmea.u32UbloxGPSFreq = v;
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SGPO"), M_NMEA, TRUE, FALSE, TRUE);

    g_sNmea.cEfuseOtpString[0] = 0;
    g_sNmea.cEfuseLlcString[0] = 0;
    if (H_DATABASE_bFetchU32(FCID("SDBO"), &v, nullptr, nullptr)) g_sNmea.u32DataBoxOption = v;
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SDBO"), M_NMEA, TRUE, FALSE, FALSE);

    s_pTimer = L_TIMER_Allocate();
    if (!s_pTimer)
    {
        ERROR_error(__FILE__, __LINE__, "NO TIMER");
        U_RESET_vReset(0, 0);
    }
}

void T_NMEA_vMain(void)
{
    T_NMEA_vInit();
    for (;;)
        T_NMEA_vHandleSemaphore((SEMA)L_SEMA_WaitMultiple(s_aWaitList));
}
