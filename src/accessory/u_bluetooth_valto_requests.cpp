// Anchor protocol conversations: the unit's requests, the table of pending answers with its
// time-outs, the answer, notification and NAK handlers, and the unit's answers to the two
// commands it serves (getDeviceInfo, authChallenge).
#include "accessory/u_authentication.h"
#include "accessory/u_bluetooth_valto.h"
#include "accessory/u_bluetooth_valto_priv.h"
#include "lsvc/l_utils.h"
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int VALTO_CALLBACK_ENTRIES = 32;
constexpr U32 VALTO_TIMEOUT_TICKS = 20;
constexpr U32 VALTO_FIRST_MSG_ID = 1001;

// A pending answer; free while its address is s_sZeroAddress.
struct valtoCallbackEntry
{
    valtoAddress sValtoAddress;
    U32 u32MsgId;
    valtoMethod eValtoMethod;
    valtoCallbackType eCallbackType;
    void* pfCallback;
    void* pParam;
    BOOLEAN bOneTimeCallback; // freed by its first answer
    U32 u32TimeoutTicks;      // ticks left before a time-out; 0 none pending
    BOOLEAN bExpired;         // its ticks ran out unanswered: a new request may take the slot
};

// Per method: the callback kind its answer reaches, whether that answer is the only one, and
// the parameters its command carries.
struct VALTO_METHOD_ANSWER
{
    valtoCallbackType eKind;
    BOOLEAN bOneTime;
    int nCmdParams;
};
const VALTO_METHOD_ANSWER s_aMethodAnswer[valtoMethodCount] = {
#define VALTO_ANSWER_ROW(e, name, cmd, rsp, ntf, kind, once, hc, hn) {valtoCallbackType##kind, once, (cmd)},
    VALTO_METHOD_LIST(VALTO_ANSWER_ROW)
#undef VALTO_ANSWER_ROW
};

const valtoAddress s_sZeroAddress = {};
valtoCallbackEntry s_valtoCallbackTable[VALTO_CALLBACK_ENTRIES];
valtoControlMsgCallback s_pfValtoControlMsgCallback = nullptr;
void* s_pvValtoControlMsgParam = nullptr;
U32 s_u32NextMsgId = VALTO_FIRST_MSG_ID;

valtoDeviceInfo prvDefaultDeviceInfo(void)
{
    valtoDeviceInfo d = {};
    d.ePeerType = valtoPeerTypeTavix;
    d.bConnected = TRUE;
    d.eDesignation = valtoDesignationPeripheral;
    return d;
}
valtoDeviceInfo s_DeviceInfo = prvDefaultDeviceInfo();

bool prvSameAddress(const valtoAddress& a, const valtoAddress& b)
{
    return memcmp(&a.addr, &b.addr, sizeof a.addr) == 0 && a.nChannel == b.nChannel;
}
bool prvFree(const valtoCallbackEntry& e)
{
    return prvSameAddress(e.sValtoAddress, s_sZeroAddress);
}
void prvRelease(valtoCallbackEntry& e)
{
    e = valtoCallbackEntry{};
}

// The values a time-out reports: -1 for every enumerated value, 0 and empty for the rest.
valtoParams prvTimeoutValues(void)
{
    valtoParams p = {};
    p.eLeftState = p.eRightState = valtoStateUnknown;
    p.eMode = valtoModeUnknown;
    p.eLedType = valtoLedUnknown;
    p.eLedIntensity = p.ePanelIntensity = valtoIntensityUnknown;
    p.eLeftAccessoryPower = p.eRightAccessoryPower = valtoPowerUnknown;
    p.ePeerType = valtoPeerTypeUnknown;
    p.eDesignation = valtoDesignationUnknown;
    return p;
}

// Calls a callback of its kind with the values of p; the MAC address is passed as null when
// bNoAddress. 0 for the kinds that take no call here.
int prvCall(void* pf, valtoCallbackType eKind, valtoAddress* pAddr, U32 u32Id, valtoMsgType eType,
            valtoMethod eMethod, valtoResultCode eResult, valtoParams* p, bool bNoAddress, void* pParam)
{
    switch (eKind)
    {
    case valtoCallbackTypeResult:
        return reinterpret_cast<valtoResultCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult, pParam);
    case valtoCallbackTypeMode:
        return reinterpret_cast<valtoModeCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult, p->eMode,
                                                       pParam);
    case valtoCallbackTypeState:
        return reinterpret_cast<valtoStateCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult, p->eLeftState,
                                                        p->eRightState, pParam);
    case valtoCallbackTypeDepth:
        return reinterpret_cast<valtoDepthCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult, p->nLeftDepth,
                                                        p->nRightDepth, pParam);
    case valtoCallbackTypeLeds:
        return reinterpret_cast<valtoLedsCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult, p->eLedType,
                                                       p->eLedIntensity, p->ePanelIntensity, pParam);
    case valtoCallbackTypeAccessoryPower:
        return reinterpret_cast<valtoAccessoryPowerCallback>(pf)(
            pAddr, u32Id, eType, eMethod, eResult, p->eLeftAccessoryPower, p->eRightAccessoryPower, pParam);
    case valtoCallbackTypeDeviceInfo:
        return reinterpret_cast<valtoDeviceInfoCallback>(pf)(
            pAddr, u32Id, eType, eMethod, eResult, bNoAddress ? nullptr : &p->tBdMacAddress, p->ePeerType,
            p->cDeviceName, p->cSerialNumber, p->nVersion, p->nBattery, p->bConnected, p->eDesignation,
            pParam);
    case valtoCallbackTypeSwUpdate:
        return reinterpret_cast<valtoSwUpdateCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult,
                                                           p->nNumBytes, pParam);
    case valtoCallbackTypeAuthentication:
        return reinterpret_cast<valtoAuthenticationCallback>(pf)(pAddr, u32Id, eType, eMethod, eResult,
                                                                 p->u64AuthData, pParam);
    default:
        return 0;
    }
}

// The answer of a response or notification to its pending entry: -1 when none matches, 0
// when it has no callback, else the callback's result.
int prvAnswer(valtoMessage* m, valtoCallbackType eKind, valtoResultCode eResult)
{
    void* pf = nullptr;
    void* pParam = nullptr;
    if (U_BLUETOOTH_VALTO_nLookupCallback(&m->sValtoAddress, m->u32MsgId, eKind, &pf, &pParam) != 0)
        return -1;
    // The last answer of a device-info or software-update conversation ends it.
    if (m->eMsgType == valtoMsgRsp &&
        ((m->eValtoMethod == valtoMethodGetDeviceInfo && eResult == valtoResultNoMoreDevices) ||
         (m->eValtoMethod == valtoMethodStartSwUpdate && eResult == valtoResultUpdateComplete)))
        for (valtoCallbackEntry& e : s_valtoCallbackTable)
            if (!prvFree(e) && prvSameAddress(e.sValtoAddress, m->sValtoAddress) &&
                e.u32MsgId == m->u32MsgId && e.eCallbackType == eKind)
            {
                prvRelease(e);
                break;
            }
    if (!pf) return 0;
    return prvCall(pf, eKind, &m->sValtoAddress, m->u32MsgId, m->eMsgType, m->eValtoMethod, eResult,
                   &m->sValtoParams, false, pParam);
}

// A command record of the method to the peer, with its callback; the parameters it carries
// are the method's Cmd cell, their values for the caller to set.
valtoMessage prvCommand(const valtoAddress* pDest, valtoMethod eMethod, void* pf, void* pParam)
{
    valtoMessage m = {};
    if (pDest) m.sValtoAddress = *pDest;
    m.eValtoPeerType = valtoPeerTypeValto;
    m.u32ApiVer = 1;
    m.eValtoHeaderMask = valtoHeaderMaskCmd;
    m.eMsgType = valtoMsgCmd;
    m.eValtoMethod = eMethod;
    m.sValtoParams.eValtoParamMask = (valtoParamMask)s_aMethodAnswer[eMethod].nCmdParams;
    m.pfCallback = pf;
    m.pParam = pParam;
    return m;
}

// Takes the next id, registers the answer and hands the command to the outlet.
int prvSend(valtoMessage& m)
{
    m.u32MsgId = s_u32NextMsgId++;
    const VALTO_METHOD_ANSWER& a = s_aMethodAnswer[m.eValtoMethod];
    if (U_BLUETOOTH_VALTO_nAddCallback(&m.sValtoAddress, m.u32MsgId, m.eValtoMethod, a.eKind, m.pfCallback,
                                       m.pParam, a.bOneTime) != 0)
        return -1; // its answer could reach nobody
    if (!s_pfValtoControlMsgCallback) return -1;
    return s_pfValtoControlMsgCallback(&m, s_pvValtoControlMsgParam);
}

// A response record to the command m with the result; no parameters.
valtoMessage prvResponse(const valtoMessage* pCmd, valtoResultCode eResult)
{
    valtoMessage r = {};
    r.sValtoAddress = pCmd->sValtoAddress;
    r.u32MsgId = pCmd->u32MsgId;
    r.eValtoPeerType = valtoPeerTypeValto;
    r.u32ApiVer = 1;
    r.eValtoHeaderMask = valtoHeaderMaskRsp;
    r.eMsgType = valtoMsgRsp;
    r.eValtoMethod = pCmd->eValtoMethod;
    r.eValtoResult = eResult;
    return r;
}

bool prvFits(const char* s, int nSize)
{
    return !s || strlen(s) < (size_t)nSize;
}
void prvCopy(char* dst, const char* s, int nSize)
{
    strncpy(dst, s ? s : "", (size_t)nSize - 1);
    dst[nSize - 1] = 0;
}
} // namespace

// --- Handlers -----------------------------------------------------------------------------

// The unit carries out no anchor command; Rsp and Notify handlers pass their answer on.
#define VALTO_CMD_HANDLER_IGNORE(e)                                                                          \
    int U_BLUETOOTH_VALTO_nHandle##e##Cmd(valtoMessage*)                                                     \
    {                                                                                                        \
        return -1;                                                                                           \
    }
#define VALTO_CMD_HANDLER_ANSWER(e)
#define VALTO_NOTIFY_HANDLER_NOTIFY(e, kind)                                                                 \
    int U_BLUETOOTH_VALTO_nHandle##e##Notify(valtoMessage* pValtoMessage)                                    \
    {                                                                                                        \
        return prvAnswer(pValtoMessage, valtoCallbackType##kind, valtoResultSuccess);                        \
    }
#define VALTO_NOTIFY_HANDLER_ERROR(e, kind)
#define VALTO_DEFINE_HANDLERS(e, name, cmd, rsp, ntf, kind, once, hc, hn)                                    \
    VALTO_CMD_HANDLER_##hc(e) int U_BLUETOOTH_VALTO_nHandle##e##Rsp(valtoMessage* pValtoMessage)             \
    {                                                                                                        \
        return prvAnswer(pValtoMessage, valtoCallbackType##kind, pValtoMessage->eValtoResult);               \
    }                                                                                                        \
    VALTO_NOTIFY_HANDLER_##hn(e, kind)
VALTO_METHOD_LIST(VALTO_DEFINE_HANDLERS)
#undef VALTO_DEFINE_HANDLERS
#undef VALTO_CMD_HANDLER_IGNORE
#undef VALTO_CMD_HANDLER_ANSWER
#undef VALTO_NOTIFY_HANDLER_NOTIFY
#undef VALTO_NOTIFY_HANDLER_ERROR

int U_BLUETOOTH_VALTO_nHandleError(valtoMessage* m)
{
    log_me(
        "U_BLUETOOTH_VALTO_nHandleError: msgid = %d, type = %d, method = %d, header = 0x%08x, param mask = "
        "0x%08x",
        (int)m->u32MsgId, (int)m->eMsgType, (int)m->eValtoMethod, (unsigned)m->eValtoHeaderMask,
        (unsigned)m->sValtoParams.eValtoParamMask);
    return -1;
}

int U_BLUETOOTH_VALTO_nHandleNak(valtoMessage* m)
{
    // authChallenge answers reach nobody on a NAK.
    if (m->eValtoMethod < 0 || m->eValtoMethod >= valtoMethodAuthChallenge) return 0;
    const valtoCallbackType eKind = s_aMethodAnswer[m->eValtoMethod].eKind;
    void* pf = nullptr;
    void* pParam = nullptr;
    if (U_BLUETOOTH_VALTO_nLookupCallback(&m->sValtoAddress, m->u32MsgId, eKind, &pf, &pParam) != 0) return 0;
    if (!pf || eKind > valtoCallbackTypeDeviceInfo) return 0;
    return prvCall(pf, eKind, &m->sValtoAddress, m->u32MsgId, m->eMsgType, m->eValtoMethod, m->eValtoResult,
                   &m->sValtoParams, false, pParam);
}

int U_BLUETOOTH_VALTO_nHandleGetDeviceInfoCmd(valtoMessage* m)
{
    if (!s_pfValtoControlMsgCallback) return 0;
    // One answer, which also ends the peer's device-info conversation.
    valtoMessage r = prvResponse(m, valtoResultNoMoreDevices);
    valtoParams& p = r.sValtoParams;
    p.eValtoParamMask = valtoParamMaskDeviceRecord;
    p.tBdMacAddress = s_DeviceInfo.tBdMacAddress;
    p.ePeerType = s_DeviceInfo.ePeerType;
    memcpy(p.cDeviceName, s_DeviceInfo.cDeviceName, sizeof p.cDeviceName);
    memcpy(p.cSerialNumber, s_DeviceInfo.cSerialNumber, sizeof p.cSerialNumber);
    p.nVersion = s_DeviceInfo.nSoftwareVersion;
    p.nBattery = s_DeviceInfo.nBattery;
    p.bConnected = s_DeviceInfo.bConnected;
    p.eDesignation = s_DeviceInfo.eDesignation;
    (void)s_pfValtoControlMsgCallback(&r, s_pvValtoControlMsgParam);
    return 0;
}

int U_BLUETOOTH_VALTO_nHandleAuthChallengeCmd(valtoMessage* m)
{
    if (!s_pfValtoControlMsgCallback) return -1;
    const int key = m->sValtoParams.nKey;
    valtoMessage r = prvResponse(m, valtoResultSuccess);
    if (key < 0 || key >= U_AUTHENTICATION_KEY_SETS)
        r.eValtoResult = valtoResultInvalidParameter; // there are ten key sets
    else if (U64* plain = U_AUTHENTICATION_ullConvertToPlaintext(key, 1, &m->sValtoParams.u64AuthData))
    {
        r.sValtoParams.eValtoParamMask = valtoParamMaskAuthenticationData;
        r.sValtoParams.u64AuthData = plain[0];
        free(plain);
    }
    else
        r.eValtoResult = valtoResultFailure; // the set is not provisioned
    return s_pfValtoControlMsgCallback(&r, s_pvValtoControlMsgParam);
}

// --- The pending table --------------------------------------------------------------------

int U_BLUETOOTH_VALTO_nAddCallback(const valtoAddress* pValtoAddress, U32 u32MsgId, valtoMethod eValtoMethod,
                                   valtoCallbackType eCallbackType, void* pfCallback, void* pParam,
                                   BOOLEAN bOneTimeCallback)
{
    if (!pValtoAddress || prvSameAddress(*pValtoAddress, s_sZeroAddress)) return -1;
    valtoCallbackEntry* pFree = nullptr;
    valtoCallbackEntry* pExpired = nullptr;
    valtoCallbackEntry* pEntry = nullptr;
    for (valtoCallbackEntry& e : s_valtoCallbackTable)
    {
        if (prvFree(e))
        {
            if (!pFree) pFree = &e;
        }
        else if (prvSameAddress(e.sValtoAddress, *pValtoAddress) && e.u32MsgId == u32MsgId &&
                 e.eValtoMethod == eValtoMethod && e.eCallbackType == eCallbackType)
        {
            pEntry = &e;
            break;
        }
        else if (e.bExpired && !pExpired)
            pExpired = &e;
    }
    if (!pEntry) pEntry = pFree ? pFree : pExpired;
    if (!pEntry) return -1;
    pEntry->sValtoAddress = *pValtoAddress;
    pEntry->u32MsgId = u32MsgId;
    pEntry->eValtoMethod = eValtoMethod;
    pEntry->eCallbackType = eCallbackType;
    pEntry->pfCallback = pfCallback;
    pEntry->pParam = pParam;
    pEntry->bOneTimeCallback = bOneTimeCallback;
    pEntry->u32TimeoutTicks = VALTO_TIMEOUT_TICKS;
    pEntry->bExpired = FALSE;
    return 0;
}

int U_BLUETOOTH_VALTO_nLookupCallback(const valtoAddress* pValtoAddress, U32 u32MsgId,
                                      valtoCallbackType eCallbackType, void** ppfCallback, void** ppParam)
{
    if (!pValtoAddress) return -1;
    for (valtoCallbackEntry& e : s_valtoCallbackTable)
    {
        if (prvFree(e) || !prvSameAddress(e.sValtoAddress, *pValtoAddress) || e.u32MsgId != u32MsgId ||
            e.eCallbackType != eCallbackType)
            continue;
        if (ppfCallback) *ppfCallback = e.pfCallback;
        if (ppParam) *ppParam = e.pParam;
        if (e.bOneTimeCallback)
            prvRelease(e);
        else
        {
            const bool bConversation =
                eCallbackType == valtoCallbackTypeDeviceInfo || eCallbackType == valtoCallbackTypeSwUpdate;
            e.u32TimeoutTicks = bConversation ? VALTO_TIMEOUT_TICKS : 0;
            e.bExpired = FALSE;
        }
        return 0;
    }
    return -1;
}

int U_BLUETOOTH_VALTO_nClearAllCallbacks(const valtoAddress*)
{
    for (valtoCallbackEntry& e : s_valtoCallbackTable)
        prvRelease(e);
    return 0;
}

void U_BLUETOOTH_VALTO_vTimerTick(void)
{
    for (valtoCallbackEntry& e : s_valtoCallbackTable)
    {
        if (prvFree(e) || e.u32TimeoutTicks == 0 || --e.u32TimeoutTicks != 0) continue;
        e.bExpired = TRUE;
        if (!e.pfCallback || e.eCallbackType < valtoCallbackTypeResult ||
            e.eCallbackType > valtoCallbackTypeDeviceInfo)
            continue;
        // The callback may send a request that takes this very slot: report from a copy.
        valtoCallbackEntry c = e;
        valtoParams p = prvTimeoutValues();
        (void)prvCall(c.pfCallback, c.eCallbackType, &c.sValtoAddress, c.u32MsgId, valtoMsgRsp,
                      c.eValtoMethod, valtoResultTimeout, &p, true, c.pParam);
    }
}

int U_BLUETOOTH_VALTO_nSetValtoControlMsgCallback(valtoControlMsgCallback pfCallback, void* pParam)
{
    s_pfValtoControlMsgCallback = pfCallback;
    s_pvValtoControlMsgParam = pParam;
    return 0;
}

int U_BLUETOOTH_VALTO_nSetDeviceInfo(const BD_ADDR_t* pBdMacAddress, valtoPeerType ePeerType,
                                     const char* pcDeviceName, const char* pcSerialNumber,
                                     int nSoftwareVersionX1000)
{
    if (!prvFits(pcDeviceName, VALTO_DEVICE_NAME_SIZE) || !prvFits(pcSerialNumber, VALTO_SERIAL_NUMBER_SIZE))
        return -1;
    valtoDeviceInfo d = prvDefaultDeviceInfo();
    if (pBdMacAddress) d.tBdMacAddress = *pBdMacAddress;
    d.ePeerType = ePeerType;
    prvCopy(d.cDeviceName, pcDeviceName, VALTO_DEVICE_NAME_SIZE);
    prvCopy(d.cSerialNumber, pcSerialNumber, VALTO_SERIAL_NUMBER_SIZE);
    d.nSoftwareVersion = nSoftwareVersionX1000;
    s_DeviceInfo = d;
    return 0;
}

void U_BLUETOOTH_VALTO_vReset(void)
{
    (void)U_BLUETOOTH_VALTO_nClearAllCallbacks(nullptr);
    s_pfValtoControlMsgCallback = nullptr;
    s_pvValtoControlMsgParam = nullptr;
    s_u32NextMsgId = VALTO_FIRST_MSG_ID;
    s_DeviceInfo = prvDefaultDeviceInfo();
}

int U_BLUETOOTH_VALTO_nSendValtoModeNotification(const valtoAddress*, valtoModeType)
{
    return -1;
}
int U_BLUETOOTH_VALTO_nSendValtoStateNotification(const valtoAddress*, valtoStateType, valtoStateType)
{
    return -1;
}
int U_BLUETOOTH_VALTO_nSendValtoDepthNotification(const valtoAddress*, int, int)
{
    return -1;
}
int U_BLUETOOTH_VALTO_nSendValtoLedsNotification(const valtoAddress*, valtoLedType, valtoIntensityType,
                                                 valtoIntensityType)
{
    return -1;
}
int U_BLUETOOTH_VALTO_nSendAccessoryPowerNotification(const valtoAddress*, valtoPowerType, valtoPowerType)
{
    return -1;
}

// --- Requests -----------------------------------------------------------------------------

#define VALTO_CB(pf) reinterpret_cast<void*>(pf)

namespace
{
// One request: the method's command with the parameters fill sets, sent.
template <class FILL> int prvRequest(valtoAddress* d, valtoMethod eMethod, void* pf, void* pParam, FILL fill)
{
    valtoMessage m = prvCommand(d, eMethod, pf, pParam);
    fill(m.sValtoParams);
    return prvSend(m);
}
} // namespace

int U_BLUETOOTH_VALTO_nSetValtoMode(valtoAddress* d, valtoModeType eMode, valtoResultCallback pf,
                                    void* pParam)
{
    return prvRequest(d, valtoMethodSetValtoMode, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.eMode = eMode; });
}
int U_BLUETOOTH_VALTO_nGetValtoMode(valtoAddress* d, valtoModeCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetValtoMode, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nNotifyValtoMode(valtoAddress* d, BOOLEAN bEnable, valtoModeCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodNotifyValtoMode, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.bEnable = bEnable; });
}
int U_BLUETOOTH_VALTO_nDeployValto(valtoAddress* d, valtoTargetType eTarget, valtoResultCallback pf,
                                   void* pParam)
{
    return prvRequest(d, valtoMethodDeployValto, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.eTarget = eTarget; });
}
int U_BLUETOOTH_VALTO_nRetractValto(valtoAddress* d, valtoTargetType eTarget, valtoResultCallback pf,
                                    void* pParam)
{
    return prvRequest(d, valtoMethodRetractValto, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.eTarget = eTarget; });
}
int U_BLUETOOTH_VALTO_nPauseValto(valtoAddress* d, valtoTargetType eTarget, valtoResultCallback pf,
                                  void* pParam)
{
    return prvRequest(d, valtoMethodPauseValto, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.eTarget = eTarget; });
}
int U_BLUETOOTH_VALTO_nGetValtoState(valtoAddress* d, valtoStateCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetValtoState, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nNotifyValtoState(valtoAddress* d, BOOLEAN bEnable, valtoStateCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodNotifyValtoState, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.bEnable = bEnable; });
}
int U_BLUETOOTH_VALTO_nGetValtoDepth(valtoAddress* d, valtoDepthCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetValtoDepth, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nNotifyValtoDepth(valtoAddress* d, BOOLEAN bEnable, valtoDepthCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodNotifyValtoDepth, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.bEnable = bEnable; });
}
int U_BLUETOOTH_VALTO_nSetValtoLeds(valtoAddress* d, valtoLedType eLedType, valtoIntensityType eLedIntensity,
                                    valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodSetValtoLeds, VALTO_CB(pf), pParam,
                      [&](valtoParams& p)
                      {
                          p.eLedType = eLedType;
                          p.eLedIntensity = eLedIntensity;
                      });
}
int U_BLUETOOTH_VALTO_nGetValtoLeds(valtoAddress* d, valtoLedsCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetValtoLeds, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nNotifyValtoLeds(valtoAddress* d, BOOLEAN bEnable, valtoLedsCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodNotifyValtoLeds, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.bEnable = bEnable; });
}
int U_BLUETOOTH_VALTO_nCycleValtoLeds(valtoAddress* d, valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodCycleValtoLeds, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nSetAccessoryPower(valtoAddress* d, valtoTargetType eTarget,
                                         valtoPowerType eAccessoryPower, valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodSetAccessoryPower, VALTO_CB(pf), pParam,
                      [&](valtoParams& p)
                      {
                          p.eTarget = eTarget;
                          p.eAccessoryPower = eAccessoryPower;
                      });
}
int U_BLUETOOTH_VALTO_nGetAccessoryPower(valtoAddress* d, valtoAccessoryPowerCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetAccessoryPower, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nNotifyAccessoryPower(valtoAddress* d, BOOLEAN bEnable, valtoAccessoryPowerCallback pf,
                                            void* pParam)
{
    return prvRequest(d, valtoMethodNotifyAccessoryPower, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.bEnable = bEnable; });
}
int U_BLUETOOTH_VALTO_nPairingEvent(valtoAddress* d, valtoPairingEvent ePairingEvent, valtoResultCallback pf,
                                    void* pParam)
{
    return prvRequest(d, valtoMethodPairingEvent, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.ePairingEvent = ePairingEvent; });
}
int U_BLUETOOTH_VALTO_nSetValtoDesignation(valtoAddress* d, valtoDesignationType eValtoDesignation,
                                           valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodSetValtoDesignation, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.eDesignation = eValtoDesignation; });
}
int U_BLUETOOTH_VALTO_nReverseValtoDesignation(valtoAddress* d, valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodReverseValtoDesignation, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nSetManualMode(valtoAddress* d, valtoTargetType eTarget, BOOLEAN bEnable,
                                     valtoResultCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodSetManualMode, VALTO_CB(pf), pParam,
                      [&](valtoParams& p)
                      {
                          p.eTarget = eTarget;
                          p.bEnable = bEnable;
                      });
}
int U_BLUETOOTH_VALTO_nForgetDevice(valtoAddress* d, const BD_ADDR_t* pBdMacAddress, valtoResultCallback pf,
                                    void* pParam)
{
    return prvRequest(d, valtoMethodForgetDevice, VALTO_CB(pf), pParam,
                      [&](valtoParams& p)
                      {
                          if (pBdMacAddress) p.tBdMacAddress = *pBdMacAddress;
                      });
}
int U_BLUETOOTH_VALTO_nGetDeviceInfo(valtoAddress* d, valtoDeviceInfoCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodGetDeviceInfo, VALTO_CB(pf), pParam, [](valtoParams&) {});
}
int U_BLUETOOTH_VALTO_nStartSwUpdate(valtoAddress* d, valtoSwUpdateCallback pf, int numBytes, void* pParam)
{
    return prvRequest(d, valtoMethodStartSwUpdate, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.nNumBytes = numBytes; });
}
int U_BLUETOOTH_VALTO_nQueryPort(valtoAddress* d, int nPort, valtoDeviceInfoCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodQueryPort, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.nPort = nPort; });
}
int U_BLUETOOTH_VALTO_nDisconnectPort(valtoAddress* d, int nPort, valtoDeviceInfoCallback pf, void* pParam)
{
    return prvRequest(d, valtoMethodDisconnectPort, VALTO_CB(pf), pParam,
                      [&](valtoParams& p) { p.nPort = nPort; });
}
int U_BLUETOOTH_VALTO_nSendAuthenticationCommand(valtoAddress* d, valtoAuthenticationCallback pf, int key,
                                                 U64 challenge, void* pParam)
{
    return prvRequest(d, valtoMethodAuthChallenge, VALTO_CB(pf), pParam,
                      [&](valtoParams& p)
                      {
                          p.nKey = key;
                          p.u64AuthData = challenge;
                      });
}
