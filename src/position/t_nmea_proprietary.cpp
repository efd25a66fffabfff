// The maker's own sentences: the Bluetooth remote's dongle (100 to 103 and 125), relayed to
// the remote task and partly acknowledged on the line, and the heading compass's replies (151
// test answers, 160 pitch and roll), whose first one sets the compass up. NMEA task thread.
#include "lsvc/gen/lsvc.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "system/h_tick.h"
#include "graphics/texts.h"
#include "ui/u_menu.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kCopy = 150; // the remote test looks at this much of a sentence

int prvHexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// Two hexadecimal digits at s; anything else is no pair.
bool prvHexPair(const char* s, U8* pu8)
{
    // The second character is read only after the first proved to be a digit, so a string that
    // ends early is never read past its NUL.
    const int hi = prvHexDigit(s[0]), lo = hi < 0 ? -1 : prvHexDigit(s[1]);
    if (lo < 0) return false;
    *pu8 = (U8)(hi * 16 + lo);
    return true;
}

// A field that is exactly a pair and ends in cEnd; the text after cEnd in *ppNext.
bool prvPairField(const char* s, char cEnd, U8* pu8, const char** ppNext)
{
    // For "3A,01*" with cEnd ',' this stores 0x3A and leaves *ppNext at "01*". A longer field such
    // as "3A0," fails, because its third character is not cEnd.
    if (!prvHexPair(s, pu8) || s[2] != cEnd) return false;
    *ppNext = s + 3;
    return true;
}

// Acknowledgements to the dongle go out on the external GPS port's line; null when that port has
// no record or no serial line.
NMEA_SERIAL_INFO* prvExternalLine(void)
{
    NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
    return p ? p->pSerialInfo : nullptr;
}

// Shared by hello, heartbeat and acknowledgement, which differ only in type and one byte. With no
// message to be had, the event is dropped; after posting, the message is not touched again.
void prvSendGeneric(REMOTE_MSG_TYPE eType, U8 u8Value)
{
    auto* m = T_NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_GENERIC>(CMD_ID_BLUETOOTH_REMOTE_RX);
    if (!m) return;
    m->eMsgtype = eType;
    m->u8Value = u8Value;
    T_NMEA_vPost(M_BT_REMOTE, m);
}
} // namespace

BOOLEAN T_NMEA_bIsBluetoothRemoteMessage(const char* s)
{
    char copy[kCopy + 1];
    std::strncpy(copy, s, kCopy);
    // strncpy writes no NUL when the sentence has 150 characters or more, so the end is set by
    // hand.
    copy[kCopy] = '\0';
    if (std::strncmp(copy, "PKVQ", 4) != 0 || !std::strchr(copy, ',')) return FALSE;
    // Compared before any arithmetic: a huge number must not overflow.
    const long v = std::strtol(copy + 4, nullptr, 10);
    // strtol stops at the comma, so "PKVQ101,3A" gives 101. It saturates on overlong digits
    // instead of wrapping, so such a number matches none of these.
    return v == 100 || v == 101 || v == 102 || v == 103 || v == 125;
}

void T_NMEA_vSendRxBluetoothButton(U8 u8Key, U8 u8State)
{
    auto* m = T_NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_BUTTON>(CMD_ID_BLUETOOTH_REMOTE_RX);
    if (!m) return;
    m->eMsgtype = BLUETOOTH_TYPE_BUTTON;
    // Key codes on the line start at 0x3A: 0x3C becomes key 2. The cast to U8 keeps the result in
    // one byte, so a code below the base wraps, 0x39 giving 255.
    m->eRemoteKey = (REMOTE_KEY)(U8)(u8Key - 0x3A);
    m->eRemoteKeyState = (REMOTE_KEY_STATE)u8State;
    m->u32Timestamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    T_NMEA_vPost(M_BT_REMOTE, m);
}

void T_NMEA_vSendRxBluetoothStatus(U8 u8Type, const char* pcStatus, size_t nLength)
{
    auto* m = T_NMEA_pNewMessage<MSG_BLUETOOTH_REMOTE_STATUS>(CMD_ID_BLUETOOTH_REMOTE_RX);
    if (!m) return;
    m->eMsgtype = BLUETOOTH_TYPE_STATUS;
    m->eStatusType = (REMOTE_STATUS_TYPE)u8Type;
    // Longer text is cut to the size of the array. No NUL is written here, so a status that fills
    // the array has no terminator.
    std::memcpy(m->au8Status, pcStatus, nLength < sizeof m->au8Status ? nLength : sizeof m->au8Status);
    T_NMEA_vPost(M_BT_REMOTE, m);
}

void T_NMEA_vSendRxBluetoothHello(void)
{
    prvSendGeneric(BLUETOOTH_TYPE_HELLO, 0);
}

void T_NMEA_vSendRxBluetoothHeartbeat(U8 u8Value)
{
    prvSendGeneric(BLUETOOTH_TYPE_HB, u8Value);
}

void T_NMEA_vSendRxBluetoothAck(U8 u8Value)
{
    prvSendGeneric(BLUETOOTH_TYPE_ACK, u8Value);
}

// "$PKVQ125,hh*" with the received sentence's own checksum characters hh.
void T_NMEA_vTxBluetoothAck(const char* pcStar)
{
    NMEA_SERIAL_INFO* line = prvExternalLine();
    // Both checksum characters must be present; the test on the first guards the read of the
    // second.
    if (!line || !pcStar[1] || !pcStar[2]) return;
    char s[24];
    std::snprintf(s, sizeof s - 4, "$PKVQ125,%c%c*", pcStar[1], pcStar[2]);
    T_NMEA_vAppendChecksum(s);
    T_NMEA_vTransmitConfigString(line->u8Port, s);
}

// Expects the sentence without its start character, as the receiver stores it, and one that
// T_NMEA_bIsBluetoothRemoteMessage accepted, since the number is read at s + 4. Types 101 and 102
// are acknowledged on the line before they are relayed; the others are only relayed.
void T_NMEA_vParseBluetoothRemote(const char* s)
{
    const char* star = std::strchr(s, '*');
    const char* f = std::strchr(s, ',');
    // A comma after the star belongs to no field, so there must be one before it.
    if (!star || !f || star < f) return;
    ++f;
    const long n = std::strtol(s + 4, nullptr, 10);
    U8 a = 0, b = 0;
    const char* next = nullptr;
    switch (n)
    {
    case 100:
        // Key and state each have to be a pair followed by a comma: "3C,01,...*" passes, while
        // "3C,01*" does not, as its second pair ends at the star.
        if (prvPairField(f, ',', &a, &next) && prvPairField(next, ',', &b, &next) && std::strchr(next, '*'))
            T_NMEA_vSendRxBluetoothButton(a, b);
        break;
    case 101:
    {
        if (!prvPairField(f, ',', &a, &next)) break;
        const char* comma = std::strchr(next, ',');
        if (comma && comma < star) break; // field 2 must end at '*'

        T_NMEA_vTxBluetoothAck(star);
        // The length cannot be negative: the pair and its comma contain no star, so the first star
        // lies at or after next. An empty status is sent with length 0.
        T_NMEA_vSendRxBluetoothStatus(a, next, (size_t)(star - next));
        break;
    }
    case 102:
        T_NMEA_vTxBluetoothAck(star);
        T_NMEA_vSendRxBluetoothHello();
        break;
    case 103:
        // Only the first two characters are checked here and in type 125; whatever follows the
        // pair is ignored.
        if (prvHexPair(f, &a)) T_NMEA_vSendRxBluetoothHeartbeat(a);
        break;
    case 125:
        if (prvHexPair(f, &a)) T_NMEA_vSendRxBluetoothAck(a);
        break;
    default:
        break;
    }
}

// ---- heading compass replies ---------------------------------------------------------------
namespace
{
// Fields of the text after the address up to '*'; a field counts only when a comma ends it.
struct COMPASS_FIELDS
{
    // These point into the caller's sentence buffer, so they live no longer than it does. Entries
    // from nComplete on are not set.
    char* apField[10];
    int nComplete = 0; // fields followed by a comma
};

// Cuts the text in place, turning commas into NULs. "1,20,30*" gives the two fields "1" and "20";
// the 30 has no comma after it and is left out. Splitting stops at ten fields.
void prvSplitCompass(char* pFields, COMPASS_FIELDS* c)
{
    if (char* star = std::strchr(pFields, '*')) *star = '\0';
    char* p = pFields;
    while (c->nComplete < 10)
    {
        char* comma = std::strchr(p, ',');
        if (!comma) break;
        *comma = '\0';
        c->apField[c->nComplete++] = p;
        p = comma + 1;
    }
}

// Accepts a field only if it is a number to its last character and fits 32 bits. The range test
// matters where long has 64 bits; where it has 32, errno catches the overflow. *pl is written even
// on failure.
bool prvLong(const char* s, long* pl)
{
    char* end = nullptr;
    errno = 0;
    *pl = std::strtol(s, &end, 10);
    return *s && end && !*end && errno == 0 && *pl >= INT32_MIN && *pl <= INT32_MAX;
}

bool prvFloat(const char* s, F32* pf)
{
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    // d == d is false only for NaN, and the limits also shut out infinity, so the cast to F32
    // stays in range.
    if (!*s || !end || *end || !(d == d) || d > 3.0e38 || d < -3.0e38) return false;
    *pf = (F32)d;
    return true;
}

// Field 0 selects a table, and the following fields go to its entries in order, so the order of
// the tables is the order on the line. For the fields 1, 20, 30 it stores JCSV = 20 and JCHV = 30
// and leaves JCCB alone. Other test numbers store nothing.
void T_NMEA_vParseDukarTestCmd(const COMPASS_FIELDS& c, U32 prio)
{
    long test = 0;
    if (c.nComplete < 1 || !prvLong(c.apField[0], &test)) return;
    struct OUT
    {
        FOURCHARID id;
        char kind; // 's' S32, 'u' U32, 'f' float
    };
    static const OUT kTest1[] = {{FCID("JCSV"), 's'}, {FCID("JCHV"), 's'}, {FCID("JCCB"), 'u'}};
    static const OUT kTest5[] = {{FCID("JCZX"), 's'}, {FCID("JCZY"), 's'}, {FCID("JCZZ"), 's'},
                                 {FCID("JCHX"), 's'}, {FCID("JCHY"), 's'}, {FCID("JCSX"), 'f'},
                                 {FCID("JCSY"), 'f'}};
    const OUT* t = test == 1 ? kTest1 : test == 5 ? kTest5 : nullptr;
    const int n = test == 1 ? 3 : test == 5 ? 7 : 0;
    for (int i = 0; i < n && i + 1 < c.nComplete; ++i)
    {
        const char* v = c.apField[i + 1];
        const FOURCHARID id = t[i].id;
        long l = 0;
        F32 f = 0.0f;
        // The values stored before the bad field remain; those after it keep their old contents.
        if (t[i].kind == 'f' ? !prvFloat(v, &f) : !prvLong(v, &l)) return; // a gap ends the list
        if (t[i].kind == 'f')
            (void)H_DATABASE_bUpdateEverythingFloat(id, f, prio, D_UNKNOWN, nullptr, 0);
        else if (t[i].kind == 'u')
            (void)H_DATABASE_bUpdateEverythingU32(id, (U32)l, prio, D_UNKNOWN, nullptr, 0);
        else
            (void)H_DATABASE_bUpdateEverythingS32(id, (S32)l, prio, D_UNKNOWN, nullptr, 0);
    }
}

// Pitch comes first and must be valid, or roll is not looked at; a bad roll still leaves the new
// pitch stored.
void T_NMEA_vParseDukarPnR(const COMPASS_FIELDS& c, U32 prio)
{
    long v = 0;
    if (c.nComplete >= 1 && prvLong(c.apField[0], &v))
        (void)H_DATABASE_bUpdateEverythingS32(FCID("IPTH"), (S32)v, prio, D_ELEVATION_ANGLE, nullptr, 4);
    else
        return;
    if (c.nComplete >= 2 && prvLong(c.apField[1], &v))
        (void)H_DATABASE_bUpdateEverythingS32(FCID("IROL"), (S32)v, prio, D_ELEVATION_ANGLE, nullptr, 4);
}

const MENU_LIMITS s_aHdgRateLimits[] = {{U_NONE, 1.0f, 10.0f, 1.0f}, {U_NONE, 0, 0, 0}};

void T_NMEA_vCreateCompassCalibrationMenu(void)
{
    BOOLEAN bMenus = FALSE;
    // Without SMSU set, neither the CHDR value nor the menus are created.
    if (!H_DATABASE_bFetchBoolean(FCID("SMSU"), &bMenus, nullptr, nullptr) || !bMenus) return;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CHDR"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("CHDR"), M_NMEA, TRUE, FALSE, FALSE);
    (void)U_MENU_bRegisterMainSliderMenu(NMEA_HDG_Frequency, Setup, NO_PRIORITY, FCID("CHDR"),
                                         s_aHdgRateLimits, nullptr, nullptr, nullptr, M_BASIC);
    T_NMEA_vCalibrationMenu(FALSE);
}
} // namespace

// Returns FALSE for any other address and has then changed nothing, so the caller can try another
// parser. On TRUE the text at pFields has been cut up and can no longer be parsed as a sentence.
BOOLEAN T_NMEA_bParseDukarProprietary(const char* pcAddress, char* pFields, NMEA_PORT_INFO* p)
{
    const bool b151 = std::strcmp(pcAddress, "PKVQ151") == 0;
    if (!b151 && std::strcmp(pcAddress, "PKVQ160") != 0) return FALSE;
    p->eGPSType = GPS_TYPE_COMPASS;
    // A compass reply was readable, so the present rate is right and the scan must not move it.
    if (p->ePortType == NMEA_PORT_TYPE_SERIAL) T_NMEA_vLockBaud(p);
    COMPASS_FIELDS c;
    prvSplitCompass(pFields, &c);
    if (b151)
        T_NMEA_vParseDukarTestCmd(c, p->GPSWritePriority);
    else
        T_NMEA_vParseDukarPnR(c, p->GPSWritePriority);
    // The set-up happens on the first reply only. The rate of 5 sent here matches the start value
    // that the menu function gives CHDR.
    if (!g_sNmea.bcompassIdentified)
    {
        T_NMEA_vCompassIdentified(); // sets the flag and adds the compass menus
        T_NMEA_vSetDukarHDGRate(5);
        T_NMEA_vCreateCompassCalibrationMenu();
    }
    return TRUE;
}
