// NMEA task: the port table of every position, heading and AIS source, the serial receive
// state machine, port scan and detection, receiver configuration and the heading compass.
// Everything here runs on the NMEA task's thread unless a function says otherwise.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "zuriderev/g_types.h"
#include "position/t_btremote.h"
#include "ui/u_view.h"
#include "system/datadict.h"

enum GPS_SOURCE_ID : U32
{
    ID_INVALID = 0,
    ID_NETWORK_GPS = 4,
    ID_GATEWAY_ATTACHED_GPS = 5,
    ID_EXTERNAL_GPS = 6,
    ID_INTERNAL_GPS = 7,
    ID_REMOTE_EXTERNAL_GPS = 8,
    ID_REMOTE_INTERNAL_GPS = 9,
    ID_UNAUVO_GPS = 10,
    ID_NMEA2K_GPS = 11,
    ID_EXTERNAL_AIS = 12,
    ID_EXTERNAL_AIS2 = 13,
    ID_AUTO_SELECT = 14
};

enum PORT_INDEX
{
    PORT_INDEX_INVALID = -1,
    PORT_INDEX_NETWORK_GPS = 0,
    PORT_INDEX_GATEWAY_GPS = 1,
    PORT_INDEX_EXTERNAL_GPS = 2,
    PORT_INDEX_INTERNAL_GPS = 3,
    PORT_INDEX_REMOTE_EXTERNAL_GPS = 4,
    PORT_INDEX_REMOTE_INTERNAL_GPS = 5,
    PORT_INDEX_EXTERNAL_AIS = 6,
    PORT_INDEX_EXTERNAL_AIS2 = 7,
    PORT_INDEX_MAX = 8
};

enum NMEA_PORT_TYPE : U32
{
    NMEA_PORT_TYPE_SERIAL = 0,
    NMEA_PORT_TYPE_NETWORK = 1,
    NMEA_PORT_TYPE_GATEWAY = 2,
    NMEA_PORT_TYPE_NMEA2K = 3
};

enum GPS_TYPE : U32
{
    GPS_TYPE_DISCONNECTED = 0,
    GPS_TYPE_LEGACY = 1, // a talker of plain NMEA
    GPS_TYPE_UBLOX = 2,
    GPS_TYPE_NAVMAN = 3, // SiRF-based
    GPS_TYPE_TESEOII = 4,
    GPS_TYPE_COMPASS = 5
};

enum NMEA_SENTENCE_RATE : U32
{
    NMEA_SENTENCE_RATE_UNKNOWN = 0,
    NMEA_SENTENCE_RATE_DIAG = 1,
    NMEA_SENTENCE_RATE_TEST = 2,
    NMEA_SENTENCE_RATE_CHART = 3
};

enum NMEA_STATE : U32
{
    NMEA_STATE_OFFLINE = 0,
    NMEA_STATE_SCAN = 1,
    NMEA_STATE_DETECT = 2,
    NMEA_STATE_IDENT = 3,
    NMEA_STATE_INIT = 4,
    NMEA_STATE_RESET = 5,
    NMEA_STATE_BAUDRATE = 6,
    NMEA_STATE_NAVMAN_SBAS_1 = 7,
    NMEA_STATE_NAVMAN_SBAS_2 = 8,
    NMEA_STATE_NAVMAN_SBAS_3 = 9,
    NMEA_STATE_ONLINE = 10
};

enum NMEA_RECEIVE_STATE : U32
{
    WAITING_DOLLAR = 0,
    WAITING_STAR = 1,
    WAITING_CHECKSUM1 = 2,
    WAITING_CHECKSUM2 = 3,
    WAITING_SCHAR2 = 4,
    WAITING_CLASS = 5,
    WAITING_ID = 6,
    WAITING_LENGTH1 = 7,
    WAITING_LENGTH2 = 8,
    WAITING_PAYLOAD = 9,
    WAITING_CHECKSUMA = 10,
    WAITING_CHECKSUMB = 11,
    WAITING_NM_SCHAR2 = 12,
    WAITING_NM_LENGTH1 = 13,
    WAITING_NM_LENGTH2 = 14,
    WAITING_NM_PAYLOAD = 15,
    WAITING_NM_CHECKSUM1 = 16,
    WAITING_NM_CHECKSUM2 = 17
};

enum NMEA_RESET : U32
{
    NMEA_RESET_NONE = 0,
    NMEA_RESET_COLD = 1,
    NMEA_RESET_HOT = 2,
    NMEA_RESET_FACTORY = 3
};

enum UBLOX_ACQUISITION_MODE : U32
{
    NORMAL_MODE = 0,
    FAST_MODE = 1,
    HIGH_SENSITIVITY = 2,
    AUTO_MODE = 3
};

enum UBLOX_INTERNAL_GPS_FREQ : U32
{
    UBLOX_INTERNAL_GPS_5HZ = 0,
    UBLOX_INTERNAL_GPS_10HZ = 1
};

enum NMEA_TALKER_ID_TYPE : U32
{
    NMEA_TALKER_ID_IN = 0,
    NMEA_TALKER_ID_GP = 1
};

enum COMPASS_MODE : S32
{
    COMPASS_TEST_MODE = 1,
    COMPASS_NORMAL_MODE = 2,
    COMPASS_DIAG_MODE = 3,
    COMPASS_ALL_MSG_MODE = 4
};

enum COMPASS_MSG_TYPE
{
    HDG_MSG = 1, // heading sentence
    PNR_MSG = 2  // pitch and roll sentence
};

enum COMPASS_BAUD : S32
{
    COMPASS_BAUD_4800 = 4800,
    COMPASS_BAUD_9600 = 9600,
    COMPASS_BAUD_38400 = 38400
};

enum COMPASS_TEST : S32
{
    TEST_SEND_VERSION = 1,
    TEST_RUN_ZERO_TILT_CAL = 2,
    TEST_RUN_HARD_IRON_CAL = 3,
    TEST_STOP_HARD_IRON_CAL = 4,
    TEST_SEND_CAL_DATA = 5
};

// Views named by the sentence-set choice; -3 is the view shown now (the store's CVEW).
constexpr S32 NMEA_VIEW_CURRENT = -3;
constexpr S32 NMEA_VIEW_GPS_DIAGNOSTIC = 152; // DIAGNOSTIC_GPS_CARTOGRAPHY
constexpr S32 NMEA_VIEW_INLINE_TEST = 348;    // IN_LINE_TEST_LAYER

// Receive state of one serial port. For text the start character is not stored; for
// binary frames every byte from the first sync byte on is.
struct RX_PARSE_INFO
{
    NMEA_RECEIVE_STATE eReceiveState;
    int nCharCount;
    char sSentence[150];
    U8 cGivenChecksum, cRunningChecksum; // text
    U32 u32LengthLSW, u32Length;         // UBX payload length
    U8 cGivenChecksumA, cRunningChecksumA, cGivenChecksumB, cRunningChecksumB;
    U16 u16Length, u16RunningChecksum, u16GivenChecksum; // SiRF
};

struct NMEA_SERIAL_INFO
{
    U8 u8Port;             // UART channel
    U8 u8BaudRateIndex;    // next index into the scan rates
    U8 u8BaudShiftCounter; // steps left at the current scan rate
    int nBaudRate;         // rate the UART is set to
    int nNewBaudRate;      // rate wanted
    QUEUE RxDataQueue, TxDataQueue;
};

struct NMEA_PORT_INFO
{
    NMEA_STATE eState;
    GPS_TYPE eGPSType;
    NMEA_PORT_TYPE ePortType;
    NMEA_SENTENCE_RATE eSentenceRate;
    GPS_SOURCE_ID eSourceID;
    U32 GPSWritePriority; // ITEM_PRIORITY of the values from this port
    BOOLEAN bDataReceived, bSentenceReceived, bBinaryMsgReceived;
    BOOLEAN bConfiguredNavmanSBAS;
    BOOLEAN bChannelIsAIS;
    BOOLEAN bCalculateCOG;
    BOOLEAN bReceivedVELNED;
    F32 fLastCOG; // degrees, 0 to below 360
    FOURCHARID fcidGPSStatus;
    int nDataTimeout;  // 500 ms ticks since the last detection
    int nStateTimeout; // 500 ms ticks in the current state
    int nWarmStarts;
    U32 u32PFI;         // position-fix indicator, written by the parser
    F32 fPositionError; // metres
    int* pnSatsInUse;
    NMEA_SERIAL_INFO* pSerialInfo; // serial ports only
    RX_PARSE_INFO* pRxParseInfo;   // serial ports only
    double RMC_Lat, RMC_Lon, RMC_pre_Lat, RMC_pre_Lon;
    BOOLEAN bReceivedGGA; // the parser has taken a fix indicator from this port
    int nIdentRounds;     // identification queries sent since the port was reset
};

// Command payloads (value fields right after the header).
struct GPS_RESET_MSG
{
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_RESET
    GPS_SOURCE_ID eSourceID;
    NMEA_RESET eNMEAReset;
};
struct GPS_DETECT_MSG
{
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_DETECT
    GPS_SOURCE_ID eSourceID;
};
struct GPS_RATE_MSG
{
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_RATE
    S32 eViewId;            // or NMEA_VIEW_CURRENT
};
struct COMPASS_MSG
{
    GENERIC_MESSAGE Header; // the CMD_ID_COMPASS_* commands
    S32 s32CompassCmd;
};
// ---- task (any thread may call the getters and the posting functions) ----------------------
void T_NMEA_vMain(void);
// Creates or resets the record of a source; null without a port index or table row.
NMEA_PORT_INFO* T_NMEA_pInitPortInfo(GPS_SOURCE_ID eSourceID);
// The record of a source, null when it has none.
NMEA_PORT_INFO* T_NMEA_pGetPortInfo(GPS_SOURCE_ID eSourceID);
void T_NMEA_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
U32 T_NMEA_u32GetInternalIPFI(void);
U32 T_NMEA_u32GetExternalIPFI(void);
U32 T_NMEA_u32GetGPSType(BOOLEAN ext_flag);
int T_NMEA_u32GetExternalDataTimeout(void);
// "External GPS", "Internal GPS" or "Auto" in the current language from CGPS; null without it.
const U8* T_NMEA_pGPSSource(void);
// Post to the NMEA task (mailbox 19, priority 3, no acknowledgement).
void T_NMEA_vResetGPS(NMEA_RESET eNMEAReset, GPS_SOURCE_ID eSourceID);
void T_NMEA_vGPSDetectedByID(GPS_SOURCE_ID eSourceID);
void T_NMEA_vConfigureGPS(S32 eViewId);
void T_NMEA_vSetCompassMode(COMPASS_MODE eMode);
void T_NMEA_vSetCompassBaudRate(COMPASS_BAUD baud);
void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eMsg, S8 rateInHz);
void T_NMEA_vRunCompassTest(COMPASS_TEST eTest);
// Menu actions of the calibration item: they post to the NMEA task, which owns the port.
void T_NMEA_vCompassCalibrationStart(void);
void T_NMEA_vCompassCalibrationStop(void);

// ---- the task's steps, for its own thread (tests drive them one by one) ----------------------
// Start of the task up to its loop: mailbox item, defaults, ports, channel requests, timer.
void T_NMEA_vInit(void);
// One mailbox message as the loop handles it; disposed of afterwards.
void T_NMEA_vHandleMessage(GENERIC_MESSAGE* pMsg);
// One wake-up of the loop by sema.
void T_NMEA_vHandleSemaphore(SEMA sema);
// The wait list (zero-terminated, nine entries).
const SEMA* T_NMEA_pWaitList(void);
BOOLEAN T_NMEA_bBridgeOn(void);
// All waits of the task go through here; tests may replace the sleep (null restores).
void T_NMEA_vSleep(TICKS ms);
void T_NMEA_vSetSleepHook(void (*pfnSleep)(TICKS));

// ---- receive (4.104) ----------------------------------------------------------------------
void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO* pNMEAPortInfo);
void T_NMEA_vHandleReceiveEntry(NMEA_PORT_INFO* pPort, U16 u16Entry, int* pnCounted);
// Copies the captured eFuse text: which 1 the OTP text, else the LLC text.
void T_NMEA_vGetEfuseData(char* pBuffer, U8 which);

// ---- ports (4.105) ------------------------------------------------------------------------
void T_NMEA_vHandleTimer(SEMA* wait_list);
void T_NMEA_vHandleScanBaudRate(NMEA_PORT_INFO* pPort, int nMinShift, int nMaxShift);
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO* pPort);
void T_NMEA_vChangeBaudRate(NMEA_PORT_INFO* pPort, int nBaudRate);
void T_NMEA_vGPSDetected(NMEA_PORT_INFO* pPort);
void T_NMEA_vInitializeGPS(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* pPort);
void T_NMEA_vLockBaud(NMEA_PORT_INFO* pPort);
BOOLEAN T_NMEA_bColdStart(NMEA_PORT_INFO* pPort);
BOOLEAN T_NMEA_bPollForAisReceiver(NMEA_PORT_INFO* pPort);
BOOLEAN T_NMEA_bChannelLocked(U8 u8Channel);

// ---- receiver configuration (4.106) --------------------------------------------------------
// Fills the two characters after "*" with the XOR of everything between "$" and "*" and ends
// the text with CR LF. The buffer needs room for them.
void T_NMEA_vAppendChecksum(char* pcSentence);
U8 T_NMEA_u8StringToInt(const char* pcHex); // two hexadecimal digits
void T_NMEA_vAppendUBloxChecksum(U8* pu8Frame, int nLength);
void T_NMEA_vTransmitConfigString(U8 u8Port, const char* pcText);
void T_NMEA_vTransmitConfigBinary(U8 u8Port, const U8* pu8Frame, int nLength);
void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* pPort);
void T_NMEA_vTransmitAcquisitionMode(U32 u32AcquisitionMode, BOOLEAN bStartUp, U8 u8Port);
void T_NMEA_vSetupSentences(NMEA_PORT_INFO* pPort, S32 eView);
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO* pPort);
void T_NMEA_vSetupNavmanSentences(NMEA_SENTENCE_RATE eRate, NMEA_SERIAL_INFO* pSerial);
void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* pPort);
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO* pSerial);
void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO* pSerial);
void T_NMEA_vNavmanEnableSBAS(NMEA_SERIAL_INFO* pSerial);
void T_NMEA_vGlonassOnOff(NMEA_PORT_INFO* pPort, BOOLEAN bOn);
void T_NMEA_vIdentifyUBloxGPS(NMEA_PORT_INFO* pPort);
void T_NMEA_vHandleGPSOutputRate(void); // SGPO change
// CMD_ID_PROGRAM_EFUSE: result in the message's command field (0, 1 or 2).
void T_NMEA_vHandleProgramEfuse(GENERIC_MESSAGE* pMsg);

// ---- heading compass (4.107) ---------------------------------------------------------------
void T_NMEA_vHandleCompassCommand(const COMPASS_MSG* pMsg);
void T_NMEA_vSetDukarHDGRate(S32 s32Rate);
void T_NMEA_vTransmitCompassInitialization(NMEA_PORT_INFO* pPort);
void T_NMEA_vUpdateNavCompassMenus(void);
void T_NMEA_vCompassConnected(void); // a detection of the compass port
void T_NMEA_vCompassIdentified(void);

// ---- sentence parser -----------------------------------------------------------------------
void T_NMEA_vParseSentence(char* sSentence, NMEA_PORT_INFO* pPort);

// ---- GPS diagnostic view (layer 152; view task's thread) -----------------------------------
struct SAT_INFO
{
    U8 nSatNum;
    U8 nElevation; // degrees
    U16 nAzimuth;  // degrees
    U8 nSNR;       // dB-Hz
    BOOLEAN bUsed; // used in the fix
    U16 nAngle;    // where its label sits on the sky chart, degrees
};
void T_NMEA_vDrawDiagnosticView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_NMEA_vDrawDiagnosticLatLon(BITMAP* pBitmap, S32 x0, BOOLEAN bBlinkStateOn, U32 nLang);
// The tracked satellites of the GPS and GLONASS channel items, at most 20, by ascending
// azimuth, each number once; their count. Top 4 and the average signal alongside.
U32 T_NMEA_u32CollectSatellites(SAT_INFO* aSat, U32* pu32Top4, U32* pu32AverageCno);
// Label angles: evenly spread, then (above four satellites) pulled towards their satellites.
void T_NMEA_vPlaceLabels(SAT_INFO* aSat, U32 n);
// The nearest angle at which the label after (bUpper) or before one at u16Angle may sit.
U16 T_NMEA_u16LabelLimit(BOOLEAN bUpper, U16 u16Angle);
// "External GPS", "Internal GPS" or "Auto" for a CGPS value in language nLang.
const U8* T_NMEA_pGetGPSSourceText(U32 u32Source, U32 nLang);

// ---- the maker's sentences: the remote's dongle and the heading compass ---------------------
// "PKVQ" with 100, 101, 102, 103 or 125 before a comma (the sentence without its "$").
BOOLEAN T_NMEA_bIsBluetoothRemoteMessage(const char* sSentence);
// Relays a remote sentence to the remote task (mailbox 71), acknowledging 101 and 102 first on
// the external line; a sentence whose fields are not as expected is dropped.
void T_NMEA_vParseBluetoothRemote(const char* sSentence);
void T_NMEA_vSendRxBluetoothButton(U8 u8Key, U8 u8State);
void T_NMEA_vSendRxBluetoothStatus(U8 u8Type, const char* pcStatus, size_t nLength);
void T_NMEA_vSendRxBluetoothHello(void);
void T_NMEA_vSendRxBluetoothHeartbeat(U8 u8Value);
void T_NMEA_vSendRxBluetoothAck(U8 u8Value);
void T_NMEA_vTxBluetoothAck(const char* pcStar); // pcStar: the received sentence's '*'
// Compass replies 151 and 160 (address without "$", fields after its comma); FALSE for others.
BOOLEAN T_NMEA_bParseDukarProprietary(const char* pcAddress, char* pFields, NMEA_PORT_INFO* pPort);

enum GPSFixType
{
    GPS_FIXTYPE_UNKNOWN = 0,
    GPS_FIXTYPE_NONE = 1,
    GPS_FIXTYPE_2D = 2,
    GPS_FIXTYPE_3D = 3,
    GPS_FIXTYPE_ENHANCED = 4,
    GPS_FIXTYPE_FIX = 5
};
// The fix type from IGSM and IPFI.
GPSFixType T_NMEA_pFixTypeEnum(void);
// The fix-type text for the user: "No Fix", "Enhanced", "2D Fix", "3D Fix" or "Unknown".
DB_TEXT_TABLE T_NMEA_pFixType(void);
// The factory in-line test's answer for one satellite: its average signal over ten reports,
// else 998 no data, 997 no sentence, 996 no satellite, or 1000 + 100 x satellites + the last.
U32 T_NMEA_u32GetAvgCnoValues(U8 satNum);
