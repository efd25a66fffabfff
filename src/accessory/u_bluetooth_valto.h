// The anchor protocol over a Bluetooth link: JSON commands, responses and notifications
// (records and vocabulary in valtotypes.h). The unit is the commander: each request builds a
// command with a fresh id (from 1001), registers its answer callback among 32 pending entries
// and hands the record to the one outlet; parsed answers are dispatched to the handlers,
// which call the registered callbacks; the tick reports answers that did not come in time.
// Nothing in this build installs the outlet, feeds messages or ticks: whoever owns the link
// does, and every call below must run on that one thread (module state without a lock).
//
// Wire form, one JSON object (the codec's layout, one member a line):
//   {"apiver" : 1, "id" : 1001, "type" : "valtoMsgCmd", "method" : "getValtoMode",
//    "input" : null}
// Headers required per type: Cmd apiver id type method input; Rsp ... result output; Notify
// ... notify; Nak apiver id type method only. "input"/"output"/"notify" is null or an object
// of exactly the method's parameters for that type.
#pragma once
#include "accessory/valtotypes.h"

// --- Messages ---------------------------------------------------------------------------

// Finds the first complete object in nDataSize received bytes: start at its first "{",
// length up to the "}" that closes it (braces inside strings do not count). TRUE with both;
// FALSE with length 0 while it is incomplete (the start is still given), or start 0 and
// length 0 without any "{".
BOOLEAN U_BLUETOOTH_VALTO_bCompleteValtoMessage(const U8* pu8Data, int nDataSize, int* pnStartIndex,
                                                int* pnMessageSize);
// Reads one message of at most nDataSize bytes (up to a NUL, if one comes first) into
// *pValtoMsg, the peer address copied in. 0 for a valid message; -1 otherwise (the record
// may then be partly filled and must not be executed). Refused: headers or parameters the
// type or method does not take, names outside the tables, a device name over 32 or a serial
// number over 16 characters (after unescaping).
int U_BLUETOOTH_VALTO_nParseValtoMessage(const valtoAddress* pSrcAddress, const U8* pu8Data, int nDataSize,
                                         valtoMessage* pValtoMsg);
// Writes the record as text into pu8Buffer (no NUL added): headers in the fixed order, the
// parameters whose bits are set (strings escaped). Its length; -1 when it would not fit
// nBufferSize bytes or a type, method, result or enumerated value has no wire name.
int U_BLUETOOTH_VALTO_nComposeValtoMessage(const valtoMessage* pValtoMsg, U8* pu8Buffer, int nBufferSize);
// Hands a parsed record to the handler of its method and type; its result, or -1 for a
// method outside 0..26 or a type outside 0..3.
int U_BLUETOOTH_VALTO_nExecuteValtoMessage(valtoMessage* pValtoMsg);

// --- Requests, pending answers and handlers ---------------------------------------------

// Each request: a command to pDestAddress with the parameters named, its answer (or a NAK,
// or a time-out after 20 ticks) reaching the callback with pParam. Returns the outlet's
// result; -1, nothing sent, without an outlet or when no pending entry is free (an expired
// entry is reused before that).
int U_BLUETOOTH_VALTO_nSetValtoMode(valtoAddress* pDestAddress, valtoModeType eMode, valtoResultCallback pf,
                                    void* pParam);
int U_BLUETOOTH_VALTO_nGetValtoMode(valtoAddress* pDestAddress, valtoModeCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nNotifyValtoMode(valtoAddress* pDestAddress, BOOLEAN bEnable, valtoModeCallback pf,
                                       void* pParam);
int U_BLUETOOTH_VALTO_nDeployValto(valtoAddress* pDestAddress, valtoTargetType eTarget,
                                   valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nRetractValto(valtoAddress* pDestAddress, valtoTargetType eTarget,
                                    valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nPauseValto(valtoAddress* pDestAddress, valtoTargetType eTarget, valtoResultCallback pf,
                                  void* pParam);
int U_BLUETOOTH_VALTO_nGetValtoState(valtoAddress* pDestAddress, valtoStateCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nNotifyValtoState(valtoAddress* pDestAddress, BOOLEAN bEnable, valtoStateCallback pf,
                                        void* pParam);
int U_BLUETOOTH_VALTO_nGetValtoDepth(valtoAddress* pDestAddress, valtoDepthCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nNotifyValtoDepth(valtoAddress* pDestAddress, BOOLEAN bEnable, valtoDepthCallback pf,
                                        void* pParam);
int U_BLUETOOTH_VALTO_nSetValtoLeds(valtoAddress* pDestAddress, valtoLedType eLedType,
                                    valtoIntensityType eLedIntensity, valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nGetValtoLeds(valtoAddress* pDestAddress, valtoLedsCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nNotifyValtoLeds(valtoAddress* pDestAddress, BOOLEAN bEnable, valtoLedsCallback pf,
                                       void* pParam);
int U_BLUETOOTH_VALTO_nCycleValtoLeds(valtoAddress* pDestAddress, valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nSetAccessoryPower(valtoAddress* pDestAddress, valtoTargetType eTarget,
                                         valtoPowerType eAccessoryPower, valtoResultCallback pf,
                                         void* pParam);
int U_BLUETOOTH_VALTO_nGetAccessoryPower(valtoAddress* pDestAddress, valtoAccessoryPowerCallback pf,
                                         void* pParam);
int U_BLUETOOTH_VALTO_nNotifyAccessoryPower(valtoAddress* pDestAddress, BOOLEAN bEnable,
                                            valtoAccessoryPowerCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nPairingEvent(valtoAddress* pDestAddress, valtoPairingEvent ePairingEvent,
                                    valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nSetValtoDesignation(valtoAddress* pDestAddress, valtoDesignationType eValtoDesignation,
                                           valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nReverseValtoDesignation(valtoAddress* pDestAddress, valtoResultCallback pf,
                                               void* pParam);
int U_BLUETOOTH_VALTO_nSetManualMode(valtoAddress* pDestAddress, valtoTargetType eTarget, BOOLEAN bEnable,
                                     valtoResultCallback pf, void* pParam);
int U_BLUETOOTH_VALTO_nForgetDevice(valtoAddress* pDestAddress, const BD_ADDR_t* pBdMacAddress,
                                    valtoResultCallback pf, void* pParam);
// One answer per device; the entry lives (20 ticks renewed per answer) until the answer
// with valtoResultNoMoreDevices.
int U_BLUETOOTH_VALTO_nGetDeviceInfo(valtoAddress* pDestAddress, valtoDeviceInfoCallback pf, void* pParam);
// Answers until valtoResultUpdateComplete; time-outs are not reported.
int U_BLUETOOTH_VALTO_nStartSwUpdate(valtoAddress* pDestAddress, valtoSwUpdateCallback pf, int numBytes,
                                     void* pParam);
int U_BLUETOOTH_VALTO_nQueryPort(valtoAddress* pDestAddress, int nPort, valtoDeviceInfoCallback pf,
                                 void* pParam);
int U_BLUETOOTH_VALTO_nDisconnectPort(valtoAddress* pDestAddress, int nPort, valtoDeviceInfoCallback pf,
                                      void* pParam);
// authChallenge with key set `key` and the challenge; time-outs are not reported.
int U_BLUETOOTH_VALTO_nSendAuthenticationCommand(valtoAddress* pDestAddress, valtoAuthenticationCallback pf,
                                                 int key, U64 challenge, void* pParam);

// The pending table. Add: reuses an entry equal in address, id, method and kind, else the
// first free one, else the first expired one; 0, or -1 when none is left. Lookup: the first
// entry equal in address, id and kind (not the method); 0 with its callback and argument
// (a one-time entry is freed; a DeviceInfo or SwUpdate entry gets 20 ticks again, any other
// none), -1 when none matches. Clear: frees all 32 entries; 0.
int U_BLUETOOTH_VALTO_nAddCallback(const valtoAddress* pValtoAddress, U32 u32MsgId, valtoMethod eValtoMethod,
                                   valtoCallbackType eCallbackType, void* pfCallback, void* pParam,
                                   BOOLEAN bOneTimeCallback);
int U_BLUETOOTH_VALTO_nLookupCallback(const valtoAddress* pValtoAddress, U32 u32MsgId,
                                      valtoCallbackType eCallbackType, void** ppfCallback, void** ppParam);
int U_BLUETOOTH_VALTO_nClearAllCallbacks(const valtoAddress* pValtoAddress);
// One tick of the time-outs: an entry whose 20 ticks run out calls its callback once with
// valtoMsgRsp and valtoResultTimeout (kinds Result to DeviceInfo) and is kept, expired, until
// a late answer or a new request takes its slot. The period is the link owner's choice.
void U_BLUETOOTH_VALTO_vTimerTick(void);

// Installs the outlet (null removes it); 0.
int U_BLUETOOTH_VALTO_nSetValtoControlMsgCallback(valtoControlMsgCallback pfCallback, void* pParam);
// The unit's own device record (battery 0, connected, peripheral); 0, or -1 (unchanged) for
// a name over 32 or a serial number over 16 characters. Null texts count as empty.
int U_BLUETOOTH_VALTO_nSetDeviceInfo(const BD_ADDR_t* pBdMacAddress, valtoPeerType ePeerType,
                                     const char* pcDeviceName, const char* pcSerialNumber,
                                     int nSoftwareVersionX1000);

// Notifications from the unit: not sent by this unit; -1.
int U_BLUETOOTH_VALTO_nSendValtoModeNotification(const valtoAddress* pExceptAddress, valtoModeType eMode);
int U_BLUETOOTH_VALTO_nSendValtoStateNotification(const valtoAddress* pExceptAddress,
                                                  valtoStateType eLeftState, valtoStateType eRightState);
int U_BLUETOOTH_VALTO_nSendValtoDepthNotification(const valtoAddress* pExceptAddress, int nLeftDepth,
                                                  int nRightDepth);
int U_BLUETOOTH_VALTO_nSendValtoLedsNotification(const valtoAddress* pExceptAddress, valtoLedType eLedType,
                                                 valtoIntensityType eLedIntensity,
                                                 valtoIntensityType ePanelIntensity);
int U_BLUETOOTH_VALTO_nSendAccessoryPowerNotification(const valtoAddress* pExceptAddress,
                                                      valtoPowerType eLeftAccessoryPower,
                                                      valtoPowerType eRightAccessoryPower);

// Back to the state at start: no outlet, an empty table, ids from 1001, the default device
// record (tests).
void U_BLUETOOTH_VALTO_vReset(void);
