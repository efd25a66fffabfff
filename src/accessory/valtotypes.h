// Records and wire vocabulary of the anchor protocol: the peer address, the message record,
// every enumerated value with its wire name, the parameter bits and the method table. Each
// family is one list below; its enum, its name table and its count derive from it.
#pragma once
#include "lsvc/l_types.h"

// Six address bytes; the text form "%02X:..." names BD_ADDR5 first.
struct BD_ADDR_t
{
    U8 BD_ADDR0;
    U8 BD_ADDR1;
    U8 BD_ADDR2;
    U8 BD_ADDR3;
    U8 BD_ADDR4;
    U8 BD_ADDR5;
};

// A peer: equal when all six bytes and the channel are equal. All zero with channel 0 is
// "no address" (and marks a free pending entry).
struct valtoAddress
{
    BD_ADDR_t addr;
    int nChannel;
};

// X(enumerator, value): the wire name of a value is its enumerator's name. Every table also
// has the row -1 "<family>Unknown", which reading refuses.
#define VALTO_MSG_LIST(X) X(valtoMsgCmd, 0) X(valtoMsgRsp, 1) X(valtoMsgNotify, 2) X(valtoMsgNak, 3)
#define VALTO_RESULT_LIST(X)                                                                                 \
    X(valtoResultSuccess, 0)                                                                                 \
    X(valtoResultNoMoreDevices, 1)                                                                           \
    X(valtoResultUpdateComplete, 2)                                                                          \
    X(valtoResultFailure, 3)                                                                                 \
    X(valtoResultInvalidHeader, 4)                                                                           \
    X(valtoResultInvalidMethod, 5)                                                                           \
    X(valtoResultInvalidParameter, 6)                                                                        \
    X(valtoResultTimeout, 7)
#define VALTO_MODE_LIST(X) X(valtoModeStandard, 0) X(valtoModeRoughWater, 1) X(valtoModeSoftBottom, 2)
#define VALTO_TARGET_LIST(X) X(valtoTargetLeft, 0) X(valtoTargetRight, 1) X(valtoTargetAll, 2)
#define VALTO_DESIGNATION_LIST(X)                                                                            \
    X(valtoDesignationLeft, 0) X(valtoDesignationRight, 1) X(valtoDesignationPeripheral, 2)
#define VALTO_STATE_LIST(X)                                                                                  \
    X(valtoStateHome, 0)                                                                                     \
    X(valtoStateDeploying, 1)                                                                                \
    X(valtoStatePausedDeploying, 2)                                                                          \
    X(valtoStateDeployed, 3)                                                                                 \
    X(valtoStateRetracting, 4)                                                                               \
    X(valtoStatePausedRetracting, 5)                                                                         \
    X(valtoStateStop, 6)                                                                                     \
    X(valtoStateManual, 7)                                                                                   \
    X(valtoStateNotAvailable, 8)
#define VALTO_LED_LIST(X) X(valtoLedOff, 0) X(valtoLedWork, 1) X(valtoLedAccent, 2) X(valtoLedPanel, 3)
#define VALTO_INTENSITY_LIST(X)                                                                              \
    X(valtoIntensityOff, 0) X(valtoIntensityLow, 1) X(valtoIntensityMedium, 2) X(valtoIntensityHigh, 3)
#define VALTO_POWER_LIST(X) X(valtoPowerOff, 0) X(valtoPowerOn, 1)
#define VALTO_PEER_LIST(X)                                                                                   \
    X(valtoPeerTypeClassic, 0)                                                                               \
    X(valtoPeerTypeTavix, 1)                                                                                 \
    X(valtoPeerTypeKorvane, 2)                                                                               \
    X(valtoPeerTypeIphone, 3)                                                                                \
    X(valtoPeerTypeAndroid, 4)                                                                               \
    X(valtoPeerTypeUnauvo, 5)                                                                                \
    X(valtoPeerTypeRemote, 6)                                                                                \
    X(valtoPeerTypeFootswitch, 7)                                                                            \
    X(valtoPeerTypeHandheld, 8)                                                                              \
    X(valtoPeerTypeValto, 9)                                                                                 \
    X(valtoPeerTypeFactoryTest, 10)
#define VALTO_PAIRING_LIST(X)                                                                                \
    X(valtoPairingEventEnter, 0)                                                                             \
    X(valtoPairingEventPairedClassic, 1)                                                                     \
    X(valtoPairingEventPairedLowEnergy, 2)                                                                   \
    X(valtoPairingEventTimeout, 3)

#define VALTO_ENUMERATOR(e, v) e = v,
enum valtoMsgType : int
{
    valtoMsgUnknown = -1,
    VALTO_MSG_LIST(VALTO_ENUMERATOR) valtoMsgCount
};
enum valtoResultCode : int
{
    valtoResultUnknown = -1,
    VALTO_RESULT_LIST(VALTO_ENUMERATOR) valtoResultCount
};
enum valtoModeType : int
{
    valtoModeUnknown = -1,
    VALTO_MODE_LIST(VALTO_ENUMERATOR) valtoModeCount
};
enum valtoTargetType : int
{
    valtoTargetUnknown = -1,
    VALTO_TARGET_LIST(VALTO_ENUMERATOR) valtoTargetCount
};
enum valtoDesignationType : int
{
    valtoDesignationUnknown = -1,
    VALTO_DESIGNATION_LIST(VALTO_ENUMERATOR) valtoDesignationCount
};
enum valtoStateType : int
{
    valtoStateUnknown = -1,
    VALTO_STATE_LIST(VALTO_ENUMERATOR) valtoStateCount
};
enum valtoLedType : int
{
    valtoLedUnknown = -1,
    VALTO_LED_LIST(VALTO_ENUMERATOR) valtoLedCount
};
enum valtoIntensityType : int
{
    valtoIntensityUnknown = -1,
    VALTO_INTENSITY_LIST(VALTO_ENUMERATOR) valtoIntensityCount
};
enum valtoPowerType : int
{
    valtoPowerUnknown = -1,
    VALTO_POWER_LIST(VALTO_ENUMERATOR) valtoPowerCount
};
enum valtoPeerType : int
{
    valtoPeerTypeUnknown = -1,
    VALTO_PEER_LIST(VALTO_ENUMERATOR) valtoPeerTypeCount
};
enum valtoPairingEvent : int
{
    valtoPairingEventUnknown = -1,
    VALTO_PAIRING_LIST(VALTO_ENUMERATOR) valtoPairingEventCount
};
#undef VALTO_ENUMERATOR
static_assert(valtoMsgCount == 4 && valtoResultCount == 8 && valtoModeCount == 3 && valtoTargetCount == 3 &&
                  valtoStateCount == 9 && valtoPowerCount == 2 && valtoPeerTypeCount == 11,
              "wire vocabulary");

// Header members, one bit each, in the order of their table.
#define VALTO_HEADER_LIST(X)                                                                                 \
    X(Apiver, "apiver", 1)                                                                                   \
    X(Id, "id", 2) X(Type, "type", 4) X(Method, "method", 8) X(Result, "result", 16) X(Input, "input", 32)   \
        X(Output, "output", 64) X(Notify, "notify", 128)
enum valtoHeaderMask : int
{
#define VALTO_HEADER_BIT(e, name, bit) valtoHeaderMask##e = bit,
    VALTO_HEADER_LIST(VALTO_HEADER_BIT)
#undef VALTO_HEADER_BIT
        valtoHeaderMaskCommon = 15, // apiver, id, type, method
    valtoHeaderMaskCmd = 47,        // common and input
    valtoHeaderMaskRsp = 95,        // common, result and output
    valtoHeaderMaskNotification = 143,
    valtoHeaderMaskNak = 15,
};

// Parameters: X(enumerator suffix, wire name, JSON kind, field), bits 1 << row in this order
// (also the order in which a message is searched). Kinds: VK_BOOL true/false, VK_INT integer
// (low 32 bits), VK_INT64, VK_ENUM(list) a name of that list, VK_TEXT a string, VK_MAC the
// "%02X:%02X:%02X:%02X:%02X:%02X" text.
#define VALTO_PARAM_LIST(X)                                                                                  \
    X(Enable, "enable", VK_BOOL, bEnable)                                                                    \
    X(LeftDepth, "leftDepth", VK_INT, nLeftDepth)                                                            \
    X(RightDepth, "rightDepth", VK_INT, nRightDepth)                                                         \
    X(AccessoryPower, "accessoryPower", VK_ENUM(POWER), eAccessoryPower)                                     \
    X(LeftAccessoryPower, "leftAccessoryPower", VK_ENUM(POWER), eLeftAccessoryPower)                         \
    X(RightAccessoryPower, "rightAccessoryPower", VK_ENUM(POWER), eRightAccessoryPower)                      \
    X(Mode, "mode", VK_ENUM(MODE), eMode)                                                                    \
    X(Target, "target", VK_ENUM(TARGET), eTarget)                                                            \
    X(Designation, "designation", VK_ENUM(DESIGNATION), eDesignation)                                        \
    X(LeftState, "leftState", VK_ENUM(STATE), eLeftState)                                                    \
    X(RightState, "rightState", VK_ENUM(STATE), eRightState)                                                 \
    X(LedType, "ledType", VK_ENUM(LED), eLedType)                                                            \
    X(LedIntensity, "ledIntensity", VK_ENUM(INTENSITY), eLedIntensity)                                       \
    X(PanelIntensity, "panelIntensity", VK_ENUM(INTENSITY), ePanelIntensity)                                 \
    X(MacAddress, "macAddress", VK_MAC, tBdMacAddress)                                                       \
    X(PeerType, "peerType", VK_ENUM(PEER), ePeerType)                                                        \
    X(DeviceName, "deviceName", VK_TEXT, cDeviceName)                                                        \
    X(Version, "version", VK_INT, nVersion)                                                                  \
    X(NumBytes, "numBytes", VK_INT, nNumBytes)                                                               \
    X(Connected, "connected", VK_BOOL, bConnected)                                                           \
    X(Battery, "battery", VK_INT, nBattery)                                                                  \
    X(SerialNumber, "serialNumber", VK_TEXT, cSerialNumber)                                                  \
    X(PairingEvent, "pairingEvent", VK_ENUM(PAIRING), ePairingEvent)                                         \
    X(Port, "port", VK_INT, nPort)                                                                           \
    X(AuthenticationKey, "encryptionKey", VK_INT, nKey)                                                      \
    X(AuthenticationData, "data", VK_INT64, u64AuthData)

enum valtoParamIndex : int
{
#define VALTO_PARAM_INDEX(e, name, kind, field) valtoParamIndex##e,
    VALTO_PARAM_LIST(VALTO_PARAM_INDEX)
#undef VALTO_PARAM_INDEX
        valtoParamCount
};
static_assert(valtoParamCount == 26, "parameter table");

// Methods: X(enumerator suffix, wire name, Cmd, Rsp and Notify parameters, answer kind,
// one-time answer, Cmd handler, Notify handler). Parameter cells: NONE 0, NEVER -1 (no
// message matches), else the bits. The Cmd cell is also what the unit's request sends; the
// answer kind names the callback its answer reaches. Cmd handler ANSWER: the unit answers it;
// IGNORE: -1. Notify handler NOTIFY: the method's own; ERROR: U_BLUETOOTH_VALTO_nHandleError.
#define VP(e) valtoParamMask##e
#define VALTO_DEVICE_RECORD                                                                                  \
    (VP(Designation) | VP(MacAddress) | VP(PeerType) | VP(DeviceName) | VP(Version) | VP(Connected) |        \
     VP(Battery) | VP(SerialNumber))
#define VALTO_METHOD_LIST(X)                                                                                 \
    X(SetValtoMode, "setValtoMode", VP(Mode), 0, -1, Result, TRUE, IGNORE, ERROR)                            \
    X(GetValtoMode, "getValtoMode", 0, VP(Mode), -1, Mode, TRUE, IGNORE, ERROR)                              \
    X(NotifyValtoMode, "notifyValtoMode", VP(Enable), VP(Mode), VP(Mode), Mode, FALSE, IGNORE, NOTIFY)       \
    X(DeployValto, "deployValto", VP(Target), 0, -1, Result, TRUE, IGNORE, ERROR)                            \
    X(RetractValto, "retractValto", VP(Target), 0, -1, Result, TRUE, IGNORE, ERROR)                          \
    X(PauseValto, "pauseValto", VP(Target), 0, -1, Result, TRUE, IGNORE, ERROR)                              \
    X(GetValtoState, "getValtoState", 0, VP(LeftState) | VP(RightState), -1, State, TRUE, IGNORE, ERROR)     \
    X(NotifyValtoState, "notifyValtoState", VP(Enable), VP(LeftState) | VP(RightState),                      \
      VP(LeftState) | VP(RightState), State, FALSE, IGNORE, NOTIFY)                                          \
    X(GetValtoDepth, "getValtoDepth", 0, VP(LeftDepth) | VP(RightDepth), -1, Depth, TRUE, IGNORE, ERROR)     \
    X(NotifyValtoDepth, "notifyValtoDepth", VP(Enable), VP(LeftDepth) | VP(RightDepth),                      \
      VP(LeftDepth) | VP(RightDepth), Depth, FALSE, IGNORE, NOTIFY)                                          \
    X(SetValtoLeds, "setValtoLeds", VP(LedType) | VP(LedIntensity), 0, -1, Result, TRUE, IGNORE, ERROR)      \
    X(GetValtoLeds, "getValtoLeds", 0, VP(LedType) | VP(LedIntensity) | VP(PanelIntensity), -1, Leds, TRUE,  \
      IGNORE, ERROR)                                                                                         \
    X(NotifyValtoLeds, "notifyValtoLeds", VP(Enable), VP(LedType) | VP(LedIntensity) | VP(PanelIntensity),   \
      VP(LedType) | VP(LedIntensity) | VP(PanelIntensity), Leds, FALSE, IGNORE, NOTIFY)                      \
    X(CycleValtoLeds, "cycleValtoLeds", 0, 0, -1, Result, TRUE, IGNORE, ERROR)                               \
    X(SetAccessoryPower, "setAccessoryPower", VP(AccessoryPower) | VP(Target), 0, -1, Result, TRUE, IGNORE,  \
      ERROR)                                                                                                 \
    X(GetAccessoryPower, "getAccessoryPower", 0, VP(LeftAccessoryPower) | VP(RightAccessoryPower), -1,       \
      AccessoryPower, TRUE, IGNORE, ERROR)                                                                   \
    X(NotifyAccessoryPower, "notifyAccessoryPower", VP(Enable),                                              \
      VP(LeftAccessoryPower) | VP(RightAccessoryPower), VP(LeftAccessoryPower) | VP(RightAccessoryPower),    \
      AccessoryPower, FALSE, IGNORE, NOTIFY)                                                                 \
    X(PairingEvent, "pairingEvent", VP(PairingEvent), 0, -1, Result, TRUE, IGNORE, ERROR)                    \
    X(SetValtoDesignation, "setValtoDesignation", VP(Designation), 0, -1, Result, TRUE, IGNORE, ERROR)       \
    X(ReverseValtoDesignation, "reverseValtoDesignation", 0, 0, -1, Result, TRUE, IGNORE, ERROR)             \
    X(SetManualMode, "setManualMode", VP(Enable) | VP(Target), 0, -1, Result, TRUE, IGNORE, ERROR)           \
    X(ForgetDevice, "forgetDevice", VP(MacAddress), 0, -1, Result, TRUE, IGNORE, ERROR)                      \
    X(GetDeviceInfo, "getDeviceInfo", 0, VALTO_DEVICE_RECORD, -1, DeviceInfo, FALSE, ANSWER, ERROR)          \
    X(StartSwUpdate, "startSwUpdate", VP(NumBytes), VP(NumBytes), -1, SwUpdate, FALSE, IGNORE, ERROR)        \
    X(QueryPort, "queryPort", VP(Port), VALTO_DEVICE_RECORD, -1, DeviceInfo, TRUE, IGNORE, ERROR)            \
    X(DisconnectPort, "disconnectPort", VP(Port), VALTO_DEVICE_RECORD, -1, DeviceInfo, TRUE, IGNORE, ERROR)  \
    X(AuthChallenge, "authChallenge", VP(AuthenticationKey) | VP(AuthenticationData),                        \
      VP(AuthenticationData), -1, Authentication, FALSE, ANSWER, ERROR)

enum valtoMethod : int
{
    valtoMethodUnknown = -1,
#define VALTO_METHOD_ENUMERATOR(e, name, cmd, rsp, ntf, kind, once, hc, hn) valtoMethod##e,
    VALTO_METHOD_LIST(VALTO_METHOD_ENUMERATOR)
#undef VALTO_METHOD_ENUMERATOR
        valtoMethodCount
};
static_assert(valtoMethodCount == 27, "method table");

enum valtoParamMask : int
{
    valtoParamMaskError = -1,
    valtoParamMaskNone = 0,
#define VALTO_PARAM_BIT(e, name, kind, field) valtoParamMask##e = 1 << valtoParamIndex##e,
    VALTO_PARAM_LIST(VALTO_PARAM_BIT)
#undef VALTO_PARAM_BIT
        valtoParamMaskDeviceRecord = VALTO_DEVICE_RECORD,
#define VALTO_PARAM_CELLS(e, name, cmd, rsp, ntf, kind, once, hc, hn)                                        \
    valtoParamMask##e##Cmd = (cmd), valtoParamMask##e##Rsp = (rsp), valtoParamMask##e##Notify = (ntf),
    VALTO_METHOD_LIST(VALTO_PARAM_CELLS)
#undef VALTO_PARAM_CELLS
        valtoParamMaskNak = 0,
};
static_assert(valtoParamMaskDeviceRecord == 3916032 && valtoParamMaskAuthenticationData == 33554432,
              "parameter bits");

inline valtoParamMask& operator|=(valtoParamMask& a, int b)
{
    return a = (valtoParamMask)((int)a | b);
}
inline valtoHeaderMask& operator|=(valtoHeaderMask& a, int b)
{
    return a = (valtoHeaderMask)((int)a | b);
}

constexpr int VALTO_DEVICE_NAME_SIZE = 33;   // 32 characters and the NUL
constexpr int VALTO_SERIAL_NUMBER_SIZE = 17; // 16 characters and the NUL

// The parameters of one message; a field counts only when its bit is in eValtoParamMask.
struct valtoParams
{
    valtoParamMask eValtoParamMask;
    int nLeftDepth;
    int nRightDepth;
    int nNumBytes;
    int nVersion;
    int nBattery;
    int nPort;
    int nKey; // key set index of an authChallenge, 0..9
    U64 u64AuthData;
    valtoPowerType eAccessoryPower;
    valtoPowerType eLeftAccessoryPower;
    valtoPowerType eRightAccessoryPower;
    valtoModeType eMode;
    valtoTargetType eTarget;
    valtoDesignationType eDesignation;
    valtoStateType eLeftState;
    valtoStateType eRightState;
    valtoLedType eLedType;
    valtoIntensityType eLedIntensity;
    valtoIntensityType ePanelIntensity;
    BD_ADDR_t tBdMacAddress;
    valtoPeerType ePeerType;
    valtoPairingEvent ePairingEvent;
    char cDeviceName[VALTO_DEVICE_NAME_SIZE];
    char cSerialNumber[VALTO_SERIAL_NUMBER_SIZE];
    BOOLEAN bEnable;
    BOOLEAN bConnected;
};

// One message in decoded form.
struct valtoMessage
{
    valtoAddress sValtoAddress;   // the peer it comes from or goes to
    valtoPeerType eValtoPeerType; // valtoPeerTypeValto on parsed and requested messages
    valtoHeaderMask eValtoHeaderMask;
    U32 u32ApiVer; // always 1
    U32 u32MsgId;  // a request's id, repeated in its response
    valtoMsgType eMsgType;
    valtoMethod eValtoMethod;
    valtoResultCode eValtoResult;
    valtoParams sValtoParams;
    void* pfCallback; // a request's answer callback and its argument (not on the wire)
    void* pParam;
};

// The unit's own device record, the answer to a peer's getDeviceInfo.
struct valtoDeviceInfo
{
    BD_ADDR_t tBdMacAddress;
    valtoPeerType ePeerType;
    char cDeviceName[VALTO_DEVICE_NAME_SIZE];
    char cSerialNumber[VALTO_SERIAL_NUMBER_SIZE];
    int nSoftwareVersion; // software version x 1000
    int nBattery;
    BOOLEAN bConnected;
    valtoDesignationType eDesignation;
};

enum valtoCallbackType : int
{
    valtoCallbackTypeUnknown = -1,
    valtoCallbackTypeResult = 0,
    valtoCallbackTypeMode = 1,
    valtoCallbackTypeState = 2,
    valtoCallbackTypeDepth = 3,
    valtoCallbackTypeLeds = 4,
    valtoCallbackTypeAccessoryPower = 5,
    valtoCallbackTypeDeviceInfo = 6,
    valtoCallbackTypeSwUpdate = 7,
    valtoCallbackTypeAuthentication = 8
};

// Answer callbacks: peer, message id, message type, method, result, the kind's values, the
// caller's argument.
#define VALTO_CALLBACK_HEAD valtoAddress*, U32, valtoMsgType, valtoMethod, valtoResultCode
typedef int (*valtoResultCallback)(VALTO_CALLBACK_HEAD, void*);
typedef int (*valtoModeCallback)(VALTO_CALLBACK_HEAD, valtoModeType, void*);
typedef int (*valtoStateCallback)(VALTO_CALLBACK_HEAD, valtoStateType, valtoStateType, void*);
typedef int (*valtoDepthCallback)(VALTO_CALLBACK_HEAD, int, int, void*);
typedef int (*valtoLedsCallback)(VALTO_CALLBACK_HEAD, valtoLedType, valtoIntensityType, valtoIntensityType,
                                 void*);
typedef int (*valtoAccessoryPowerCallback)(VALTO_CALLBACK_HEAD, valtoPowerType, valtoPowerType, void*);
// MAC address (null on a time-out), peer type, device name, serial number, version,
// battery, connected, designation.
typedef int (*valtoDeviceInfoCallback)(VALTO_CALLBACK_HEAD, BD_ADDR_t*, valtoPeerType, char*, char*, int, int,
                                       BOOLEAN, valtoDesignationType, void*);
typedef int (*valtoSwUpdateCallback)(VALTO_CALLBACK_HEAD, int, void*);
typedef int (*valtoAuthenticationCallback)(VALTO_CALLBACK_HEAD, U64, void*);
#undef VALTO_CALLBACK_HEAD

// The outlet: receives every record the unit sends, for the duration of the call.
typedef int (*valtoControlMsgCallback)(valtoMessage*, void*);
