// Anchor protocol messages: the wire vocabulary as tables, finding one message in received
// bytes, reading it into a record, writing a record as text, and dispatching a record to its
// handler. Requests, the pending table and the handlers are in u_bluetooth_valto_requests.cpp.
#include "accessory/u_bluetooth_valto.h"
#include "accessory/u_bluetooth_valto_priv.h"
#include "accessory/u_json_decoder.h"
#include "accessory/u_json_encoder.h"
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// {value, wire name}, searched by value when writing and by name, in order, when reading.
struct VALTO_NAME
{
    int nValue;
    const char* pcName;
};
template <size_t N> constexpr int prvRows(const VALTO_NAME (&)[N])
{
    return (int)N;
}

#define VALTO_NAME_ROW(e, v) {v, #e},
const VALTO_NAME s_valtoMsgTable[] = {{-1, "valtoMsgUnknown"}, VALTO_MSG_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoResultCodeTable[] = {{-1, "valtoResultUnknown"}, VALTO_RESULT_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoModeTable[] = {{-1, "valtoModeUnknown"}, VALTO_MODE_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoTargetTable[] = {{-1, "valtoTargetUnknown"}, VALTO_TARGET_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoDesignationTable[] = {{-1, "valtoDesignationUnknown"},
                                              VALTO_DESIGNATION_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoStateTable[] = {{-1, "valtoStateUnknown"}, VALTO_STATE_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoLedTable[] = {{-1, "valtoLedUnknown"}, VALTO_LED_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoIntensityTable[] = {{-1, "valtoIntensityUnknown"},
                                            VALTO_INTENSITY_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoPowerTable[] = {{-1, "valtoPowerUnknown"}, VALTO_POWER_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoPeerTable[] = {{-1, "valtoPeerTypeUnknown"}, VALTO_PEER_LIST(VALTO_NAME_ROW)};
const VALTO_NAME s_valtoPairingEventTable[] = {{-1, "valtoPairingEventUnknown"},
                                               VALTO_PAIRING_LIST(VALTO_NAME_ROW)};
#undef VALTO_NAME_ROW

const VALTO_NAME s_valtoMethodTable[] = {{-1, "valtoMethodUnknown"},
#define VALTO_METHOD_NAME(e, name, cmd, rsp, ntf, kind, once, hc, hn) {valtoMethod##e, name},
                                         VALTO_METHOD_LIST(VALTO_METHOD_NAME)
#undef VALTO_METHOD_NAME
};
static_assert(sizeof s_valtoMethodTable / sizeof s_valtoMethodTable[0] == 28, "method names");

const VALTO_NAME s_valtoHeaderTable[] = {
#define VALTO_HEADER_NAME(e, name, bit) {bit, name},
    VALTO_HEADER_LIST(VALTO_HEADER_NAME)
#undef VALTO_HEADER_NAME
};

// The parameters each method carries, by type (Cmd, Rsp, Notify, Nak).
const int s_valtoExpectedParamMask[valtoMethodCount][valtoMsgCount] = {
#define VALTO_EXPECTED(e, name, cmd, rsp, ntf, kind, once, hc, hn) {(cmd), (rsp), (ntf), 0},
    VALTO_METHOD_LIST(VALTO_EXPECTED)
#undef VALTO_EXPECTED
};

const valtoMethodFunc s_valtoExecuteMethod[valtoMethodCount][valtoMsgCount] = {
#define VALTO_HANDLERS(e, name, cmd, rsp, ntf, kind, once, hc, hn)                                           \
    {U_BLUETOOTH_VALTO_nHandle##e##Cmd, U_BLUETOOTH_VALTO_nHandle##e##Rsp, VALTO_NOTIFY_CELL_##hn(e),        \
     U_BLUETOOTH_VALTO_nHandleNak},
    VALTO_METHOD_LIST(VALTO_HANDLERS)
#undef VALTO_HANDLERS
};

enum VALTO_KIND
{
    VALTO_KIND_BOOL,
    VALTO_KIND_INT,
    VALTO_KIND_INT64,
    VALTO_KIND_ENUM,
    VALTO_KIND_TEXT,
    VALTO_KIND_MAC
};

// One row per parameter: bit, wire name, kind, the name table of an enumerated kind, and
// where its field lies in valtoParams (int-sized for BOOL, INT and ENUM).
struct VALTO_PARAM_ROW
{
    int nBit;
    const char* pcName;
    VALTO_KIND eKind;
    const VALTO_NAME* pTable;
    int nTableRows;
    size_t uOffset;
    size_t uSize;
};
#define VK_BOOL VALTO_KIND_BOOL, nullptr, 0
#define VK_INT VALTO_KIND_INT, nullptr, 0
#define VK_INT64 VALTO_KIND_INT64, nullptr, 0
#define VK_TEXT VALTO_KIND_TEXT, nullptr, 0
#define VK_MAC VALTO_KIND_MAC, nullptr, 0
#define VK_TABLE_POWER s_valtoPowerTable
#define VK_TABLE_MODE s_valtoModeTable
#define VK_TABLE_TARGET s_valtoTargetTable
#define VK_TABLE_DESIGNATION s_valtoDesignationTable
#define VK_TABLE_STATE s_valtoStateTable
#define VK_TABLE_LED s_valtoLedTable
#define VK_TABLE_INTENSITY s_valtoIntensityTable
#define VK_TABLE_PEER s_valtoPeerTable
#define VK_TABLE_PAIRING s_valtoPairingEventTable
#define VK_ENUM(t) VALTO_KIND_ENUM, VK_TABLE_##t, prvRows(VK_TABLE_##t)
const VALTO_PARAM_ROW s_valtoParamTable[valtoParamCount] = {
#define VALTO_PARAM_ROW_OF(e, name, kind, field)                                                             \
    {valtoParamMask##e, name, kind, offsetof(valtoParams, field), sizeof(valtoParams::field)},
    VALTO_PARAM_LIST(VALTO_PARAM_ROW_OF)
#undef VALTO_PARAM_ROW_OF
};
#undef VK_ENUM
#undef VK_BOOL
#undef VK_INT
#undef VK_INT64
#undef VK_TEXT
#undef VK_MAC

// The order in which a composed message carries its parameters (encryptionKey and data
// before connected).
const valtoParamIndex s_aeComposeOrder[valtoParamCount] = {
    valtoParamIndexEnable,
    valtoParamIndexLeftDepth,
    valtoParamIndexRightDepth,
    valtoParamIndexAccessoryPower,
    valtoParamIndexLeftAccessoryPower,
    valtoParamIndexRightAccessoryPower,
    valtoParamIndexMode,
    valtoParamIndexTarget,
    valtoParamIndexDesignation,
    valtoParamIndexLeftState,
    valtoParamIndexRightState,
    valtoParamIndexLedType,
    valtoParamIndexLedIntensity,
    valtoParamIndexPanelIntensity,
    valtoParamIndexMacAddress,
    valtoParamIndexPeerType,
    valtoParamIndexDeviceName,
    valtoParamIndexVersion,
    valtoParamIndexNumBytes,
    valtoParamIndexAuthenticationKey,
    valtoParamIndexAuthenticationData,
    valtoParamIndexConnected,
    valtoParamIndexBattery,
    valtoParamIndexSerialNumber,
    valtoParamIndexPairingEvent,
    valtoParamIndexPort,
};

// The value named exactly pcName, or -1 when the table does not hold it (its own -1 row
// counts as not held).
int prvValueOf(const VALTO_NAME* pTable, int nRows, const char* pcName)
{
    for (int i = 0; i < nRows; ++i)
        if (strcmp(pTable[i].pcName, pcName) == 0) return pTable[i].nValue;
    return -1;
}
// The wire name of a value other than -1, or null.
const char* prvNameOf(const VALTO_NAME* pTable, int nRows, int nValue)
{
    if (nValue < 0) return nullptr;
    for (int i = 0; i < nRows; ++i)
        if (pTable[i].nValue == nValue) return pTable[i].pcName;
    return nullptr;
}

int prvGetInt(const valtoParams& p, const VALTO_PARAM_ROW& r)
{
    int v;
    memcpy(&v, reinterpret_cast<const char*>(&p) + r.uOffset, sizeof v);
    return v;
}
void prvSetInt(valtoParams& p, const VALTO_PARAM_ROW& r, int v)
{
    memcpy(reinterpret_cast<char*>(&p) + r.uOffset, &v, sizeof v);
}
char* prvText(valtoParams& p, const VALTO_PARAM_ROW& r)
{
    return reinterpret_cast<char*>(&p) + r.uOffset;
}

// --- Strings: the codec writes and keeps text as given, so the escapes are done here. ---

// JSON text of s: quote, backslash and control bytes escaped.
std::string prvEscape(const char* s)
{
    std::string out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c)
    {
        if (*c == '"' || *c == '\\')
        {
            out += '\\';
            out += (char)*c;
        }
        else if (*c < 0x20)
        {
            char u[8];
            snprintf(u, sizeof u, "\\u%04X", *c);
            out += u;
        }
        else
            out += (char)*c;
    }
    return out;
}

// The value of a hex digit, or -1.
int prvHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int prvHex4(const char* s)
{
    int v = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int d = prvHexDigit(s[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

void prvPutUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80)
        out += (char)cp;
    else if (cp < 0x800)
    {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
    else
    {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// The text a JSON string stands for (\uXXXX as UTF-8); false for an escape that names no
// character, or NUL.
bool prvUnescape(const char* s, std::string& out)
{
    out.clear();
    while (*s)
    {
        if (*s != '\\')
        {
            out += *s++;
            continue;
        }
        const char e = s[1];
        s += 2;
        switch (e)
        {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
        {
            int cp = prvHex4(s);
            if (cp <= 0) return false;
            s += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF)
            {
                const int lo = s[0] == '\\' && s[1] == 'u' ? prvHex4(s + 2) : -1;
                if (lo < 0xDC00 || lo > 0xDFFF) return false;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                s += 6;
            }
            else if (cp >= 0xDC00 && cp <= 0xDFFF)
                return false;
            prvPutUtf8(out, (unsigned)cp);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// "%02X:%02X:%02X:%02X:%02X:%02X", BD_ADDR5 first: six hex numbers, each read as far as its
// digits go (none reads 0, low 8 bits kept), the character after each skipped. False, with
// the address zero, when the text ends before the sixth number.
bool prvReadMac(const char* s, BD_ADDR_t* pAddr)
{
    U8 b[6];
    for (int i = 0; i < 6; ++i)
    {
        unsigned v = 0;
        for (int d; (d = prvHexDigit(*s)) >= 0; ++s)
            v = (v * 16 + (unsigned)d) & 0xFF;
        b[i] = (U8)v;
        if (i == 5) break;
        if (s[0] == 0 || s[1] == 0)
        {
            memset(pAddr, 0, sizeof *pAddr);
            return false;
        }
        ++s;
    }
    pAddr->BD_ADDR5 = b[0];
    pAddr->BD_ADDR4 = b[1];
    pAddr->BD_ADDR3 = b[2];
    pAddr->BD_ADDR2 = b[3];
    pAddr->BD_ADDR1 = b[4];
    pAddr->BD_ADDR0 = b[5];
    return true;
}

// Every parameter of the node, checked against its row; false at the first that fails.
bool prvReadParams(JSON_decoder node, valtoParams& p)
{
    p.bEnable = p.bConnected = FALSE;
    for (const VALTO_PARAM_ROW& r : s_valtoParamTable)
        if (r.eKind == VALTO_KIND_ENUM) prvSetInt(p, r, -1);
    const int n = JSON_util_get_child_count(node);
    if (n < 1) return false; // no parameters travel as null, never as {}
    for (int i = 0; i < n; ++i)
    {
        JSON_decoder c = JSON_util_get_child(node, i);
        const char* key = JSON_util_get_key(c);
        const VALTO_PARAM_ROW* r = nullptr;
        for (const VALTO_PARAM_ROW& row : s_valtoParamTable)
            if (strcmp(row.pcName, key) == 0)
            {
                r = &row;
                break;
            }
        if (!r) return false;
        const JSON_type_t t = JSON_util_get_type(c);
        switch (r->eKind)
        {
        case VALTO_KIND_BOOL:
            if (t != JSON_TYPE_BOOLEAN_TRUE && t != JSON_TYPE_BOOLEAN_FALSE) return false;
            prvSetInt(p, *r, t == JSON_TYPE_BOOLEAN_TRUE ? TRUE : FALSE);
            break;
        case VALTO_KIND_INT:
            if (t != JSON_TYPE_INT) return false;
            prvSetInt(p, *r, JSON_util_get_int(c));
            break;
        case VALTO_KIND_INT64:
            if (t != JSON_TYPE_INT) return false;
            p.u64AuthData = JSON_util_get_int64(c);
            break;
        case VALTO_KIND_ENUM:
        {
            if (t != JSON_TYPE_STRING) return false;
            const int v = prvValueOf(r->pTable, r->nTableRows, JSON_util_get_string(c));
            if (v < 0) return false;
            prvSetInt(p, *r, v);
            break;
        }
        case VALTO_KIND_TEXT:
        {
            std::string text;
            if (t != JSON_TYPE_STRING || !prvUnescape(JSON_util_get_string(c), text) ||
                text.size() >= r->uSize)
                return false;
            memcpy(prvText(p, *r), text.c_str(), text.size() + 1);
            break;
        }
        case VALTO_KIND_MAC:
        {
            const char* s = JSON_util_get_string(c);
            if (t != JSON_TYPE_STRING || !*s || !prvReadMac(s, &p.tBdMacAddress)) return false;
            break;
        }
        }
        p.eValtoParamMask |= r->nBit;
    }
    return true;
}

// The root's header members into the record; the parameter node (null for none) in *pParams.
bool prvReadHeaders(JSON_decoder root, valtoMessage* m, JSON_decoder* pParams)
{
    *pParams = nullptr;
    for (int i = 0; i < JSON_util_get_child_count(root); ++i)
    {
        JSON_decoder c = JSON_util_get_child(root, i);
        const int bit = prvValueOf(s_valtoHeaderTable, prvRows(s_valtoHeaderTable), JSON_util_get_key(c));
        if (bit < 0) return false;
        const JSON_type_t t = JSON_util_get_type(c);
        switch (bit)
        {
        case valtoHeaderMaskApiver:
            if (t != JSON_TYPE_INT || JSON_util_get_int64(c) != 1) return false;
            m->u32ApiVer = 1;
            break;
        case valtoHeaderMaskId:
            if (t != JSON_TYPE_INT) return false;
            m->u32MsgId = (U32)JSON_util_get_int64(c);
            break;
        case valtoHeaderMaskType:
        case valtoHeaderMaskMethod:
        case valtoHeaderMaskResult:
        {
            if (t != JSON_TYPE_STRING) return false;
            const char* s = JSON_util_get_string(c);
            int v;
            if (bit == valtoHeaderMaskType)
                m->eMsgType = (valtoMsgType)(v = prvValueOf(s_valtoMsgTable, prvRows(s_valtoMsgTable), s));
            else if (bit == valtoHeaderMaskMethod)
                m->eValtoMethod =
                    (valtoMethod)(v = prvValueOf(s_valtoMethodTable, prvRows(s_valtoMethodTable), s));
            else
                m->eValtoResult = (valtoResultCode)(v = prvValueOf(s_valtoResultCodeTable,
                                                                   prvRows(s_valtoResultCodeTable), s));
            if (v < 0) return false;
            break;
        }
        default: // input, output, notify
            if (t == JSON_TYPE_OBJECT)
                *pParams = c;
            else if (t == JSON_TYPE_NULL)
                *pParams = nullptr;
            else
                return false;
            break;
        }
        m->eValtoHeaderMask |= bit;
    }
    return true;
}

int prvRequiredHeaders(valtoMsgType eType)
{
    switch (eType)
    {
    case valtoMsgCmd:
        return valtoHeaderMaskCmd;
    case valtoMsgRsp:
        return valtoHeaderMaskRsp;
    case valtoMsgNotify:
        return valtoHeaderMaskNotification;
    case valtoMsgNak:
        return valtoHeaderMaskNak;
    default:
        return -1;
    }
}

// Writes one parameter; false when it has no wire form or the writer refuses the line.
bool prvWriteParam(JSON_encoder jc, FILE* fp, const valtoParams& p, const VALTO_PARAM_ROW& r)
{
    switch (r.eKind)
    {
    case VALTO_KIND_BOOL:
        return JSON_encode(jc, prvGetInt(p, r) ? JSON_TYPE_BOOLEAN_TRUE : JSON_TYPE_BOOLEAN_FALSE, r.pcName,
                           nullptr, fp) == 0;
    case VALTO_KIND_INT:
    {
        const int v = prvGetInt(p, r);
        return JSON_encode(jc, JSON_TYPE_INT, r.pcName, &v, fp) == 0;
    }
    case VALTO_KIND_INT64:
        return JSON_encode(jc, JSON_TYPE_INT64, r.pcName, &p.u64AuthData, fp) == 0;
    case VALTO_KIND_ENUM:
    {
        const char* name = prvNameOf(r.pTable, r.nTableRows, prvGetInt(p, r));
        return name && JSON_encode(jc, JSON_TYPE_STRING, r.pcName, name, fp) == 0;
    }
    case VALTO_KIND_TEXT:
    {
        // A field without its NUL is not a text.
        const char* s = reinterpret_cast<const char*>(&p) + r.uOffset;
        if (!memchr(s, 0, r.uSize)) return false;
        return JSON_encode(jc, JSON_TYPE_STRING, r.pcName, prvEscape(s).c_str(), fp) == 0;
    }
    case VALTO_KIND_MAC:
    {
        const BD_ADDR_t& a = p.tBdMacAddress;
        char mac[18];
        snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", a.BD_ADDR5, a.BD_ADDR4, a.BD_ADDR3,
                 a.BD_ADDR2, a.BD_ADDR1, a.BD_ADDR0);
        return JSON_encode(jc, JSON_TYPE_STRING, r.pcName, mac, fp) == 0;
    }
    }
    return false;
}

bool prvWriteMessage(const valtoMessage* m, FILE* fp)
{
    const char* type = prvNameOf(s_valtoMsgTable, prvRows(s_valtoMsgTable), m->eMsgType);
    const char* method = prvNameOf(s_valtoMethodTable, prvRows(s_valtoMethodTable), m->eValtoMethod);
    if (!type || !method) return false;
    JSON_encoder jc = new_JSON_encoder(fp, JSON_TYPE_OBJECT);
    if (!jc) return false;
    const int apiver = (int)m->u32ApiVer, id = (int)m->u32MsgId;
    bool ok = JSON_encode(jc, JSON_TYPE_INT, "apiver", &apiver, fp) == 0 &&
              JSON_encode(jc, JSON_TYPE_INT, "id", &id, fp) == 0 &&
              JSON_encode(jc, JSON_TYPE_STRING, "type", type, fp) == 0 &&
              JSON_encode(jc, JSON_TYPE_STRING, "method", method, fp) == 0;
    if (ok && (m->eValtoHeaderMask & valtoHeaderMaskResult))
    {
        const char* result =
            prvNameOf(s_valtoResultCodeTable, prvRows(s_valtoResultCodeTable), m->eValtoResult);
        ok = result && JSON_encode(jc, JSON_TYPE_STRING, "result", result, fp) == 0;
    }
    const int h = m->eValtoHeaderMask;
    if (ok && (h & (valtoHeaderMaskInput | valtoHeaderMaskOutput | valtoHeaderMaskNotify)))
    {
        const char* member = (h & valtoHeaderMaskInput)    ? "input"
                             : (h & valtoHeaderMaskOutput) ? "output"
                                                           : "notify";
        const valtoParams& p = m->sValtoParams;
        if (p.eValtoParamMask == 0)
            ok = JSON_encode(jc, JSON_TYPE_NULL, member, nullptr, fp) == 0;
        else
        {
            ok = JSON_encode(jc, JSON_TYPE_OBJECT, member, nullptr, fp) == 0;
            for (int i = 0; ok && i < valtoParamCount; ++i)
            {
                const VALTO_PARAM_ROW& r = s_valtoParamTable[s_aeComposeOrder[i]];
                if (p.eValtoParamMask & r.nBit) ok = prvWriteParam(jc, fp, p, r);
            }
            ok = ok && JSON_encode(jc, JSON_TYPE_OBJECT_END, nullptr, nullptr, fp) == 0;
        }
    }
    (void)JSON_encoder_done(jc, fp, JSON_TYPE_OBJECT);
    return ok;
}
} // namespace

BOOLEAN U_BLUETOOTH_VALTO_bCompleteValtoMessage(const U8* pu8Data, int nDataSize, int* pnStartIndex,
                                                int* pnMessageSize)
{
    *pnStartIndex = 0;
    *pnMessageSize = 0;
    if (!pu8Data || nDataSize <= 0) return FALSE;
    int start = 0;
    while (start < nDataSize && pu8Data[start] != '{')
        ++start;
    if (start == nDataSize) return FALSE;
    *pnStartIndex = start;
    int depth = 0;
    bool inString = false, escaped = false;
    for (int i = start; i < nDataSize; ++i)
    {
        const U8 c = pu8Data[i];
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
        {
            *pnMessageSize = i - start + 1;
            return TRUE;
        }
    }
    return FALSE;
}

int U_BLUETOOTH_VALTO_nParseValtoMessage(const valtoAddress* pSrcAddress, const U8* pu8Data, int nDataSize,
                                         valtoMessage* pValtoMsg)
{
    if (!pValtoMsg) return -1;
    memset(pValtoMsg, 0, sizeof *pValtoMsg);
    if (pSrcAddress) pValtoMsg->sValtoAddress = *pSrcAddress;
    pValtoMsg->eValtoPeerType = valtoPeerTypeValto;
    if (!pu8Data || nDataSize <= 0) return -1;
    // Only the bytes given, up to a NUL if one comes first.
    const void* nul = memchr(pu8Data, 0, (size_t)nDataSize);
    const size_t len = nul ? (size_t)(static_cast<const U8*>(nul) - pu8Data) : (size_t)nDataSize;
    const std::string text(reinterpret_cast<const char*>(pu8Data), len);
    JSON_decoder root = new_JSON_decoder(text.c_str());
    if (!root) return -1;
    int rc = -1;
    valtoMessage& m = *pValtoMsg;
    m.eMsgType = valtoMsgUnknown;
    m.eValtoMethod = valtoMethodUnknown;
    m.eValtoResult = valtoResultInvalidHeader; // a message without "result"
    JSON_decoder params = nullptr;
    if (JSON_util_get_type(root) == JSON_TYPE_OBJECT && JSON_util_get_child_count(root) >= 4 &&
        prvReadHeaders(root, &m, &params) && (int)m.eValtoHeaderMask == prvRequiredHeaders(m.eMsgType))
    {
        if (!params)
            rc = 0; // no parameters: every field stays 0
        else if (prvReadParams(params, m.sValtoParams))
        {
            const int want = s_valtoExpectedParamMask[m.eValtoMethod][m.eMsgType];
            rc = want != valtoParamMaskError && (int)m.sValtoParams.eValtoParamMask == want ? 0 : -1;
        }
    }
    (void)JSON_decoder_done(root);
    return rc;
}

int U_BLUETOOTH_VALTO_nComposeValtoMessage(const valtoMessage* pValtoMsg, U8* pu8Buffer, int nBufferSize)
{
    if (!pValtoMsg || !pu8Buffer || nBufferSize <= 0) return -1;
    char* text = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&text, &len);
    if (!fp) return -1;
    const bool ok = prvWriteMessage(pValtoMsg, fp);
    const bool closed = fclose(fp) == 0;
    int rc = -1;
    if (ok && closed && len <= (size_t)nBufferSize)
    {
        memcpy(pu8Buffer, text, len);
        rc = (int)len;
    }
    free(text);
    return rc;
}

int U_BLUETOOTH_VALTO_nExecuteValtoMessage(valtoMessage* pValtoMsg)
{
    if (!pValtoMsg) return -1;
    const int method = pValtoMsg->eValtoMethod, type = pValtoMsg->eMsgType;
    if (method < 0 || method >= valtoMethodCount || type < 0 || type >= valtoMsgCount) return -1;
    return s_valtoExecuteMethod[method][type](pValtoMsg);
}
