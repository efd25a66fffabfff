// The AIS module: VDM checks and assembly and the target pool, on the NMEA task's thread for
// intake and on the callers' threads (navigation, overlay, target list) under RES_AIS_DATA.
#include "position/ais.h"
#include "system/h_tick.h"
#include <cmath>
#include <cstring>

// A VDM sentence as this module receives it (from the talker on):
//   AIVDM,total,number,seqid,channel,payload,fillbits*hh
// total and number 1..9; seqid empty (0) or 0..9 and the same for every part of a message;
// channel A, B, 1, 2 or empty; payload six-bit armoured text; fill bits 0..5.

using ais_manager::AISManager;

namespace
{
struct AIS_STRING_ROW
{
    enCode_ais code;
    const char* pcFormatter;
};
constexpr AIS_STRING_ROW aisString[4] = {
    {AIS_CODE_ABM, "ABM"},
    {AIS_CODE_BBM, "BBM"},
    {AIS_CODE_VDM, "VDM"},
    {AIS_CODE_VDO, "VDO"},
};

// One row of the table that GetRegInfoFromMMSI searches. The arrays bound the texts at 9 and 29
// characters plus the NUL, and a longer literal in the .def file does not compile.
struct REG_ROW
{
    S32 mid;
    char code[10];
    char name[30];
};
// The last row doubles as the answer for a number that is not in the table, so a new entry must go
// in before it and the count in the assertion below must follow.
const REG_ROW regTable[] = {
#define X(mid, code, name) {mid, code, name},
#include "position/ais_mid.def"
#undef X
};
static_assert(sizeof regTable / sizeof regTable[0] == 274, "MID table");

// Bits of the error mask in ais_DecodeSentence, one per kind of field. The mask stays inside that
// method: its caller sees just AIS_BAD_HEADER.
constexpr U32 kErrTotal = 1, kErrNumber = 2, kErrSeqId = 4, kErrChannel = 8, kErrPayload = 16;

bool prvIsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Needs a character that prvIsHex accepted. The OR with 0x20 folds upper case to lower, so 'B' and
// 'b' both give 11.
int prvHexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Text fields: cleared, then up to n characters until NUL, CR or LF; TRUE when one of them
// is not the '@' padding.
BOOL prvCopyText(UCHAR* dst, const char* src, unsigned n)
{
    // Clears n + 1 bytes, so dst must have room for the text and its NUL. Text made of '@' alone
    // is copied as well, but the FALSE result keeps the merge from putting it over a known name.
    memset(dst, 0, n + 1);
    BOOL bMeaningful = FALSE;
    for (unsigned i = 0; i < n && src[i] && src[i] != '\r' && src[i] != '\n'; ++i)
    {
        dst[i] = (UCHAR)src[i];
        if (src[i] != '@') bMeaningful = TRUE;
    }
    return bMeaningful;
}

// ---- field setters: each writes its fields and flags of the record being built ----------

void clearValidityFlag(aisTargetINFO& info)
{
    for (BOOL& f : info.validityFlag)
        f = FALSE;
}

// Fails for a type outside the list, and DecodeData passes that result on. A new message type
// needs its case here, one in DecodeData and a row in s_aGroups.
ERRORCODE setMMSI_LastMsg(aisTargetINFO& info, long mmsi, int type)
{
    info.MMSI = (ULONG)mmsi;
    info.validityFlag[MMSI_FLAG_INDEX] = TRUE;
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 5:
    case 9:
    case 18:
    case 19:
    case 24:
        info.LastMsg = (UCHAR)type;
        info.validityFlag[LASTMSG_FLAG_INDEX] = TRUE;
        return AIS_SUCCESS;
    default:
        info.validityFlag[LASTMSG_FLAG_INDEX] = FALSE;
        return AIS_MALFORMED;
    }
}

// Rate of turn: the raw value is signed, ROT = (raw / 4.733)^2 degrees per minute with the
// sign giving the side; +-127 is "more than 5 degrees per 30 s", -128 not available.
void setNavStatus_Rot(aisTargetINFO& info, enNavStatus status, int rot)
{
    const bool bStatus = (int)status >= 0 && (int)status <= 15;
    // A status outside 0 to 15 is stored as not defined and its flag stays FALSE, so the merge
    // does not carry it over.
    info.NavStatus = bStatus ? status : NAV_STATUS_NOT_DEFINED;
    info.validityFlag[NAVSTATUS_FLAG_INDEX] = bStatus ? TRUE : FALSE;
    if (rot <= -128 || rot > 127)
    {
        info.validityFlag[ROT_FLAG_INDEX] = FALSE;
        return;
    }
    if (rot == 127 || rot == -127)
        info.Rot.Value = 5.0;
    else
    {
        // Squaring loses the sign, which is why the side is kept apart in Right. Raw -47 gives
        // 9.93 squared, about 98.6 degrees per minute, with Right FALSE; raw 0 counts as right.
        const double r = rot / 4.733;
        info.Rot.Value = r * r;
    }
    info.Rot.Right = rot >= 0 ? TRUE : FALSE;
    info.validityFlag[ROT_FLAG_INDEX] = TRUE;
}

// Speed comes in tenths of a knot, so 123 is 12.3; type 9 passes a scale of 1.0 because aircraft
// send whole knots. 1023 is "not available" and leaves the flag FALSE. The accuracy has no such
// value and is flagged valid each time.
void setSog_PosAccuracy_Cog(aisTargetINFO& info, long sog, enPosAccuracy acc, long cog, double sogScale = 0.1)
{
    if (sog != 1023)
    {
        info.Sog = sog * sogScale;
        info.validityFlag[SOG_FLAG_INDEX] = TRUE;
    }
    info.PosAccuracy = acc;
    info.validityFlag[POSACC_FLAG_INDEX] = TRUE;
    // 3600 is "not available"; the values above it are not used by the standard either.
    if (cog >= 0 && cog < 3600)
    {
        info.Cog = cog * 0.1;
        info.validityFlag[COG_FLAG_INDEX] = TRUE;
    }
}

// The raw value counts 1/10000 minutes. Raw 30300000 is 3030 minutes: 50 whole degrees and 30
// minutes left, so 50.5. The work is done on the magnitude and the sign put on last, so truncation
// acts alike on both sides of zero.
double prvDegrees(long raw, bool bNegative)
{
    const double m = (raw < 0 ? -raw : raw) * 0.0001;
    const double d = std::trunc(m / 60.0);
    const double v = d + (m - 60.0 * d) / 60.0;
    return bNegative ? -v : v;
}

void setShipPosition(aisTargetINFO& info, long lon, long lat)
{
    if (lat == 54600000 || lon == 108600000) return; // 91 / 181 degrees: no position
    info.Latitude = prvDegrees(lat, lat < 1);
    info.Longitude = prvDegrees(lon, lon <= 0);
    // The values are stored first and judged afterwards. Out of range they stay in the new record
    // with the flag FALSE, so the merge keeps the target's last good position.
    info.validityFlag[SHIPPOS_FLAG_INDEX] = info.Latitude >= -90.0 && info.Latitude <= 90.0 &&
                                            info.Longitude >= -180.0 && info.Longitude <= 180.0;
}

void setTrueHeading(aisTargetINFO& info, long heading)
{
    // The range also drops 511, the standard's "not available".
    if (heading >= 0 && heading < 360)
    {
        info.TrueHeading = (UINT)heading;
        info.validityFlag[TRUEHEAD_FLAG_INDEX] = TRUE;
    }
}

void setUTCSec(aisTargetINFO& info, int second)
{
    // 60 to 63 are not seconds but special states of the position system, so they leave the flag
    // FALSE.
    if (second >= 0 && second < 60)
    {
        info.TimeStamp_UTCsec = (UCHAR)second;
        info.validityFlag[UTCSEC_FLAG_INDEX] = TRUE;
    }
}

void setAltitude(aisTargetINFO& info, int altitude)
{
    // 4095 means "not available"; 4094 stands for that many metres or more and is kept.
    if (altitude >= 0 && altitude <= 4094)
    {
        info.Altitude = (UINT)altitude;
        info.validityFlag[ALTITUDE_FLAG_INDEX] = TRUE;
    }
}

void setName(aisTargetINFO& info, const char* name)
{
    info.validityFlag[NAME_FLAG_INDEX] = prvCopyText(info.Name, name, 20);
}

void setCallSign(aisTargetINFO& info, const char* call)
{
    info.validityFlag[CALLSIGN_FLAG_INDEX] = prvCopyText(info.CallSign, call, 7);
}

void setCallSign_Destination(aisTargetINFO& info, const char* call, const char* dest)
{
    setCallSign(info, call);
    info.validityFlag[DEST_FLAG_INDEX] = prvCopyText(info.Destination, dest, 20);
}

void setType_Dimension(aisTargetINFO& info, int type, long dimension)
{
    // Type 0 is "not available" and leaves the flag FALSE.
    if (type >= 1 && type <= 99)
    {
        info.ShipType = (UCHAR)type;
        info.validityFlag[SHIPTYPE_FLAG_INDEX] = TRUE;
    }
    PosDimDecoder d;
    d.Init(dimension);
    // Each pair needs at least one non-zero distance: A and B give the length, C and D the beam.
    // A=0, B=120, C=0, D=20 passes, while A=0 and B=0 is refused whatever the beam.
    if (d.A <= 511 && d.B <= 511 && d.C <= 63 && d.D <= 63 && (d.A || d.B) && (d.C || d.D))
    {
        info.ShipDimension = {d.A, d.B, d.C, d.D};
        info.validityFlag[SHIPDIM_FLAG_INDEX] = TRUE;
    }
}

void setImo_Eta_Draught(aisTargetINFO& info, long imo, long eta, int draught)
{
    if (imo >= 1 && imo <= 999999999)
    {
        info.IMO = (ULONG)imo;
        info.validityFlag[IMO_FLAG_INDEX] = TRUE;
    }
    ETADecoder e;
    e.Init(eta);
    // The standard's "not available" values, month 0, day 0, hour 24 and minute 60, all fall
    // outside these ranges.
    const bool bDate = e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day <= 31;
    const bool bTime = e.hour <= 23 && e.minute <= 59;
    // Packed as DDMM00 and HHMM00: 15 March 18:30 becomes 150300 and 183000. One usable half is
    // enough for the flag, and the other half is then 0.
    info.Eta.Date = bDate ? e.day * 10000 + e.month * 100 : 0;
    info.Eta.Time = bTime ? e.hour * 10000 + e.minute * 100 : 0;
    info.validityFlag[ETA_FLAG_INDEX] = bDate || bTime;
    // Draught is in tenths of a metre, so 85 is 8.5; 0 means "not available".
    if (draught != 0)
    {
        info.Draught = draught * 0.1;
        info.validityFlag[DRAUGHT_FLAG_INDEX] = TRUE;
    }
}

// ---- merge ---------------------------------------------------------------------------

// One field group of the merge, named by its flag: a TRUE flag in the new record brings its
// value(s); a FALSE one only clears the target's flag, the old value stays.
void prvMergeField(enValFlagIndex f, const aisTargetINFO& n, aisTargetINFO& t)
{
    if (!n.validityFlag[f])
    {
        t.validityFlag[f] = FALSE;
        return;
    }
    // The flag goes up before the value is looked for, so an index with no case below would mark
    // the old value as fresh. A new flag therefore needs its own case.
    t.validityFlag[f] = TRUE;
    switch (f)
    {
    case MMSI_FLAG_INDEX:
        t.MMSI = n.MMSI;
        break;
    case LASTMSG_FLAG_INDEX:
        t.LastMsg = n.LastMsg;
        break;
    case NAVSTATUS_FLAG_INDEX:
        t.NavStatus = n.NavStatus;
        break;
    case ROT_FLAG_INDEX:
        t.Rot = n.Rot;
        break;
    case SOG_FLAG_INDEX:
        t.Sog = n.Sog;
        break;
    case COG_FLAG_INDEX:
        t.Cog = n.Cog;
        break;
    case POSACC_FLAG_INDEX:
        t.PosAccuracy = n.PosAccuracy;
        break;
    case SHIPPOS_FLAG_INDEX:
        t.Latitude = n.Latitude;
        t.Longitude = n.Longitude;
        break;
    case SHIPTYPE_FLAG_INDEX:
        t.ShipType = n.ShipType;
        break;
    case SHIPDIM_FLAG_INDEX:
        t.ShipDimension = n.ShipDimension;
        break;
    case TRUEHEAD_FLAG_INDEX:
        t.TrueHeading = n.TrueHeading;
        break;
    case UTCSEC_FLAG_INDEX:
        t.TimeStamp_UTCsec = n.TimeStamp_UTCsec;
        break;
    case ALTITUDE_FLAG_INDEX:
        t.Altitude = n.Altitude;
        break;
    case NAME_FLAG_INDEX:
        memcpy(t.Name, n.Name, sizeof t.Name);
        break;
    case IMO_FLAG_INDEX:
        t.IMO = n.IMO;
        break;
    case DEST_FLAG_INDEX:
        memcpy(t.Destination, n.Destination, sizeof t.Destination);
        break;
    case ETA_FLAG_INDEX:
        t.Eta = n.Eta;
        break;
    case CALLSIGN_FLAG_INDEX:
        memcpy(t.CallSign, n.CallSign, sizeof t.CallSign);
        break;
    case DRAUGHT_FLAG_INDEX:
        t.Draught = n.Draught;
        break;
    default:
        break;
    }
}

// The field groups each message group carries (and so merges).
struct MSG_GROUP
{
    int type;
    int part; // -1 any
    enValFlagIndex fields[14];
    unsigned count;
};
// clang-format off
const MSG_GROUP s_aGroups[] = {
    {1, -1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, NAVSTATUS_FLAG_INDEX, ROT_FLAG_INDEX, SOG_FLAG_INDEX,
             POSACC_FLAG_INDEX, COG_FLAG_INDEX, SHIPPOS_FLAG_INDEX, TRUEHEAD_FLAG_INDEX, UTCSEC_FLAG_INDEX}, 10},
    {5, -1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, NAME_FLAG_INDEX, SHIPTYPE_FLAG_INDEX, SHIPDIM_FLAG_INDEX,
             CALLSIGN_FLAG_INDEX, DEST_FLAG_INDEX, IMO_FLAG_INDEX, ETA_FLAG_INDEX, DRAUGHT_FLAG_INDEX}, 10},
    {9, -1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, SOG_FLAG_INDEX, POSACC_FLAG_INDEX, COG_FLAG_INDEX,
             SHIPPOS_FLAG_INDEX, UTCSEC_FLAG_INDEX, ALTITUDE_FLAG_INDEX}, 8},
    {18, -1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, SOG_FLAG_INDEX, POSACC_FLAG_INDEX, COG_FLAG_INDEX,
              SHIPPOS_FLAG_INDEX, TRUEHEAD_FLAG_INDEX, UTCSEC_FLAG_INDEX}, 8},
    {19, -1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, SOG_FLAG_INDEX, POSACC_FLAG_INDEX, COG_FLAG_INDEX,
              SHIPPOS_FLAG_INDEX, TRUEHEAD_FLAG_INDEX, UTCSEC_FLAG_INDEX, NAME_FLAG_INDEX, SHIPTYPE_FLAG_INDEX,
              SHIPDIM_FLAG_INDEX}, 11},
    {24, 0, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, NAME_FLAG_INDEX}, 3},
    {24, 1, {MMSI_FLAG_INDEX, LASTMSG_FLAG_INDEX, CALLSIGN_FLAG_INDEX, SHIPTYPE_FLAG_INDEX, SHIPDIM_FLAG_INDEX}, 5},
};
// clang-format on

const MSG_GROUP* prvGroup(int type, int part)
{
    if (type == 2 || type == 3) type = 1;
    for (const MSG_GROUP& g : s_aGroups)
        if (g.type == type && (g.part < 0 || (type == 24 && (part == 0) == (g.part == 0)))) return &g;
    return nullptr;
}

void prvMove(ais_DeviceInfo& dst, const ais_DeviceInfo& src)
{
    (void)ais_CopyTarget(&dst.aisInfo, &src.aisInfo);
    dst.ReceiveLastTime = src.ReceiveLastTime;
    dst.bAisAlarmActive = src.bAisAlarmActive;
    dst.bAisAlarmCleared = src.bAisAlarmCleared;
}

void prvClearEntry(ais_DeviceInfo& e)
{
    memset(&e, 0, sizeof e);
    // These two are set by name because zero is itself a value in the accepted range of navigation
    // status and would read as a real one.
    e.aisInfo.NavStatus = NAV_STATUS_NOT_DEFINED;
    e.aisInfo.PosAccuracy = LOWER_TEN_METERS;
}
} // namespace

// ---- AISManager --------------------------------------------------------------------------

ERRORCODE AISManager::ais_ApprovedSentence(char* s)
{
    int start = -1;
    for (int i = 0; i < 4 && s[i]; ++i)
        if (s[i] == '!')
        {
            start = i;
            break;
        }
    if (start < 0) return AIS_MALFORMED;
    unsigned sum = 0;
    int i = start + 1;
    for (; s[i] && s[i] != '*' && s[i] != '\r'; ++i)
        sum ^= (unsigned char)s[i];
    const int dist = i - start;
    if (s[i] == '*' && dist <= 79)
    {
        const char* p = s + i + 1;
        if (!p[0] || !p[1] || p[2] != '\r' || p[3] != '\n') return AIS_MALFORMED;
        // Characters that are not hex count as a bad checksum, not as a malformed sentence, so the
        // repair in the C entry point ais_MsgCheck is tried for them too.
        if (!prvIsHex(p[0]) || !prvIsHex(p[1])) return AIS_BAD_CHECKSUM;
        const unsigned given = (unsigned)(prvHexValue(p[0]) * 16 + prvHexValue(p[1]));
        return given == sum ? AIS_SUCCESS : AIS_BAD_CHECKSUM;
    }
    if (s[i] == '\r' && dist <= 82) return s[i + 1] == '\n' ? AIS_NO_CHECKSUM : AIS_MALFORMED;
    return AIS_MALFORMED;
}

// Accepts a sentence with a good checksum or with none, and returns AIS_SUCCESS for both. The code
// stays AIS_CODE_NONE on every failure.
ERRORCODE AISManager::ais_MsgCheck(char* s, enCode_ais& code)
{
    code = AIS_CODE_NONE;
    const ERRORCODE r = ais_ApprovedSentence(s);
    if (r != AIS_SUCCESS && r != AIS_NO_CHECKSUM) return r;
    // With '!' at index 0 and a two-letter talker, the formatter sits at 3 to 5: "!AIVDM" gives
    // "VDM".
    char formatter[4] = {};
    for (int i = 0; i < 3 && s[3 + i] && s[3 + i] != '\r' && s[3 + i] != ','; ++i)
        formatter[i] = s[3 + i];
    for (const AIS_STRING_ROW& row : aisString)
        if (ut_strcmp(formatter, row.pcFormatter) == 0)
        {
            code = row.code;
            return AIS_SUCCESS;
        }
    return AIS_MALFORMED;
}

// Splits at commas into up to eight fields, ending at CR, '*' or the length limit. All fields are
// emptied first, so one that is missing reads as an empty string.
void AISManager::ais_MsgBreak(char* s, char (*fields)[64])
{
    for (int f = 0; f < 8; ++f)
        fields[f][0] = '\0';
    const size_t len = strlen(s);
    int f = 0, n = 0;
    // The sentence begins at the talker here, without '!': "AIVDM," takes 0 to 5 and the total
    // starts at 6.
    for (size_t i = 6; i < len && i <= 83 && f < 8; ++i)
    {
        const char c = s[i];
        if (c == '\r' || c == '*') break;
        if (c == ',')
        {
            fields[f][n] = '\0';
            ++f;
            n = 0;
            continue;
        }
        fields[f][n++] = c;
        fields[f][n] = '\0';
        // A field holds 63 characters and its NUL. For a payload of exactly 63 the dropped
        // character is its comma, so the fill bits still land in the next field.
        if (n == 63)
        {
            ++f; // the character that follows is dropped
            n = 0;
            ++i;
        }
    }
}

// Takes an optional '-', at least one digit and an optional fraction, to the end of the text. An
// empty string fails, and so does a leading '+'.
bool AISManager::ut_NMEAValidNum(const char* s)
{
    if (*s == '-') ++s;
    if (*s < '0' || *s > '9') return false;
    while (*s >= '0' && *s <= '9')
        ++s;
    if (*s == '.')
    {
        ++s;
        while (*s >= '0' && *s <= '9')
            ++s;
    }
    return *s == '\0';
}

bool AISManager::ut_NMEAValidChannel(const char* s)
{
    return (s[0] == 'A' || s[0] == 'B') && s[1] == '\0';
}

// A character that is not a digit makes the whole result 0, so "12x" gives 0 and not 12; callers
// that must tell this from a real 0 check with ut_NMEAValidNum first.
int AISManager::ut_atoi(const char* s)
{
    bool bNeg = false;
    if (*s == '-')
    {
        bNeg = true;
        ++s;
    }
    if (*s == '+') ++s;
    long v = 0;
    for (; *s; ++s)
    {
        if (*s < '0' || *s > '9') return 0;
        // No digit is taken in once the value has nine, so it stays at or below 999999999 and fits
        // an int: "1234567890" gives 123456789.
        if (v < 100000000) v = v * 10 + (*s - '0');
    }
    return (int)(bNeg ? -v : v);
}

int AISManager::ut_strcmp(const char* a, const char* b)
{
    return strcmp(a, b);
}

void AISManager::ais_CopyPartialSentence(char* dst, const char* src)
{
    int i = 0;
    for (; i < 63 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = '\0';
}

// Finds the formatter from the position of '!' without looking at the checksum. The repair needs
// this, since the member ais_MsgCheck reports no code for a sentence with a bad checksum.
bool AISManager::findStringCode(const char* s, enCode_ais& code)
{
    code = AIS_CODE_NONE;
    for (int i = 0; i < 3 && s[i]; ++i)
        if (s[i] == '!')
        {
            char formatter[4] = {};
            for (int k = 0; k < 3 && s[i + 3 + k]; ++k)
                formatter[k] = s[i + 3 + k];
            for (const AIS_STRING_ROW& row : aisString)
                if (strcmp(formatter, row.pcFormatter) == 0)
                {
                    code = row.code;
                    return true;
                }
            return false;
        }
    return false;
}

// Points field at the payload inside s itself, so writing through it changes the sentence. It does
// not end the payload: the caller has to look for the ',' or '*' after it.
bool AISManager::ais_GetEncaplsulatedString(char* s, char*& field)
{
    enCode_ais code;
    field = nullptr;
    if (!findStringCode(s, code)) return false;
    // Counted after the comma that ends the address field.
    const int commas = 1 + (code == AIS_CODE_ABM ? 6 : code == AIS_CODE_BBM ? 5 : 4);
    int seen = 0;
    for (char* p = s; *p; ++p)
        if (*p == ',' && ++seen == commas)
        {
            field = p + 1;
            return true;
        }
    return false;
}

// Checks the header fields and yields a message from a single sentence or from the last part of a
// joined one. An earlier part that fits returns AIS_SUCCESS with pMsg still null. total and number
// are written only when the header fields pass.
ERRORCODE AISManager::ais_DecodeSentence(char* s, unsigned& total, unsigned& number, aisDataVDM& vdm)
{
    char fields[8][64];
    ais_MsgBreak(s, fields);
    vdm.Status = AIS_SUCCESS;
    U32 mask = 0;
    const auto digit = [](const char* f, int lo, int hi, int& out)
    {
        if (!ut_NMEAValidNum(f)) return false;
        out = ut_atoi(f);
        // The test for '.' is needed because ut_NMEAValidNum lets "2." pass while ut_atoi turns it
        // into 0, which would be in range for the sequential id and the fill bits.
        return out >= lo && out <= hi && strchr(f, '.') == nullptr;
    };
    int nTotal = 0, nNumber = 0, nSeq = 0, nFill = 0;
    if (!digit(fields[0], 1, 9, nTotal)) mask |= kErrTotal;
    if (!digit(fields[1], 1, 9, nNumber)) mask |= kErrNumber;
    if (fields[2][0] == '\0')
        nSeq = 0;
    else if (!digit(fields[2], 0, 9, nSeq))
        mask |= kErrSeqId;
    char channel = 0;
    if (ut_NMEAValidChannel(fields[3]))
        channel = fields[3][0];
    else if (strcmp(fields[3], "1") == 0 || strcmp(fields[3], "2") == 0)
        channel = fields[3][0];
    else if (fields[3][0] != '\0')
        mask |= kErrChannel;

    if (mask == 0)
    {
        total = vdm.Total = (UINT)nTotal;
        number = vdm.Number = (UINT)nNumber;
        vdm.SeqId = (UINT)nSeq;
        vdm.Channel = channel;
        // A single sentence does not touch the assembly members, so it may arrive between two
        // parts of a longer message without breaking it.
        if (nTotal == 1)
            vdm.pMsg = AISReader::ReadAISBlob(fields[4]);
        else
        {
            // A message is joined only from its parts in order, all of one sequential id
            // and channel: anything else would splice two ships together.
            if (nNumber == 1)
            {
                // Part 1 always starts afresh and throws away whatever an unfinished message had
                // left.
                memset(m_acBuffer, 0, 127);
                m_u32Count = 0;
                m_uTotal = (unsigned)nTotal;
                m_uSeqId = (unsigned)nSeq;
                m_cChannel = channel;
                m_uNext = 1;
            }
            // The limit on m_u32Count keeps the join inside the buffer: 63 characters held, 63
            // more and the NUL make exactly the 127 bytes cleared at part 1.
            if ((unsigned)nNumber != m_uNext || (unsigned)nTotal != m_uTotal || (unsigned)nSeq != m_uSeqId ||
                channel != m_cChannel || m_u32Count > 63)
            {
                mask |= kErrPayload;
                // No part has number 0, so after a mismatch every further part is refused until a
                // new part 1 comes.
                m_uNext = 0;
            }
            else
            {
                char part[64];
                ais_CopyPartialSentence(part, fields[4]);
                const size_t n = strlen(part);
                memcpy(m_acBuffer + m_u32Count, part, n + 1);
                m_u32Count += (U32)n;
                ++m_uNext;
                if (nNumber == nTotal)
                {
                    vdm.pMsg = AISReader::ReadAISBlob(m_acBuffer);
                    if (!vdm.pMsg) mask |= kErrPayload;
                    m_uNext = 0;
                }
            }
        }
    }
    // Checked last, when the payload may already be decoded, so vdm can carry a message even with
    // AIS_BAD_HEADER. The caller must dispose of pMsg on either result.
    const bool bFill = digit(fields[5], 0, 5, nFill);
    if (bFill) vdm.FillBits = (UINT)nFill;
    if (bFill && mask == 0) return AIS_SUCCESS;
    vdm.Status = AIS_BAD_HEADER;
    return AIS_BAD_HEADER;
}

// Turns a decoded message into a fresh record with its validity flags. It clears the flags first
// and each setter raises only its own, so a field the message lacks stays invalid. A null message
// or a type not listed gives AIS_MALFORMED.
ERRORCODE AISManager::DecodeData(AISMessage* pMsg, aisTargetINFO& info)
{
    if (!pMsg) return AIS_MALFORMED;
    clearValidityFlag(info);
    const int type = pMsg->type;
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 9:
    case 18:
    case 19:
    {
        // The cast relies on the reader having built an object of the class that belongs to this
        // type number.
        const AISPositionReport& m = *static_cast<AISPositionReport*>(pMsg);
        const ERRORCODE r = setMMSI_LastMsg(info, m.mmsi, type);
        if (type <= 3) setNavStatus_Rot(info, (enNavStatus)m.navStatus, m.rot);
        setSog_PosAccuracy_Cog(info, m.sog, (enPosAccuracy)m.posAccuracy, m.cog, type == 9 ? 1.0 : 0.1);
        setShipPosition(info, m.longitude, m.latitude);
        if (type != 9) setTrueHeading(info, m.trueHeading);
        setUTCSec(info, m.timeStamp);
        if (type == 9) setAltitude(info, m.altitude);
        if (type == 19)
        {
            setName(info, m.name);
            setType_Dimension(info, m.shipType, m.dimension);
        }
        return r;
    }
    case 5:
    case 24:
    {
        const AISStaticReport& m = *static_cast<AISStaticReport*>(pMsg);
        const ERRORCODE r = setMMSI_LastMsg(info, m.mmsi, type);
        if (type == 5)
        {
            setName(info, m.name);
            setType_Dimension(info, m.shipType, m.dimension);
            setCallSign_Destination(info, m.callSign, m.destination);
            setImo_Eta_Draught(info, m.imo, m.eta, m.draught);
        }
        else if (m.part == 0)
            setName(info, m.name);
        else
        {
            setCallSign(info, m.callSign);
            setType_Dimension(info, m.shipType, m.dimension);
        }
        return r;
    }
    default:
        return AIS_MALFORMED;
    }
}

// Merges only the groups this message type carries: a type 1 report refreshes position and speed
// and leaves the name from an earlier type 5 alone. AIS_NOT_MERGED means there is no row for the
// type, or no valid field left in the target.
ERRORCODE AISManager::UpdateData(int type, int part, aisTargetINFO newInfo, aisTargetINFO& target)
{
    const MSG_GROUP* g = prvGroup(type, part);
    if (!g) return AIS_NOT_MERGED;
    for (unsigned i = 0; i < g->count; ++i)
        prvMergeField(g->fields[i], newInfo, target);
    for (BOOL f : target.validityFlag)
        if (f) return AIS_SUCCESS;
    return AIS_NOT_MERGED;
}

// ---- C entry points ----------------------------------------------------------------------

ERRORCODE ais_InitStruct(AISPOOL* pPool)
{
    pPool->NumOfTargets = 0;
    for (ais_DeviceInfo& e : pPool->TargetStruct)
        prvClearEntry(e);
    return AIS_SUCCESS;
}

ERRORCODE ais_ResetABM(AISPOOL* pPool, unsigned*, unsigned*, char*)
{
    return ais_InitStruct(pPool);
}

// One manager for all callers, built on first use. It holds the half-joined message and takes no
// lock, so the parts have to be decoded one call at a time.
static AISManager& prvManager()
{
    static AISManager s_manager;
    return s_manager;
}

// Takes a sentence from the talker on, with no '!'. AIS_SUCCESS means the sentence was accepted,
// not that the pool changed: a first part of two returns it as well.
ERRORCODE ais_DecodeVDM(AISPOOL* pPool, unsigned& total, unsigned& number, char* pSentence, UT_TIMEOFS* pNow)
{
    if (!pSentence || !pPool || !pNow) return AIS_NO_SENTENCE;
    AISManager& mgr = prvManager();
    ais_DeviceInfo nt;
    memset(&nt, 0, sizeof nt);
    aisDataVDM vdm;
    memset(&vdm, 0, sizeof vdm);
    ERRORCODE r = mgr.ais_DecodeSentence(pSentence, total, number, vdm);
    // A part that is not the last ends here with no message. The result is tested first because
    // total and number are not set when the header was refused.
    if (r != AIS_SUCCESS || !vdm.pMsg || total != number)
    {
        AIS_vDisposeMessage(vdm.pMsg);
        return r;
    }
    AISMessage* m = vdm.pMsg;
    r = mgr.DecodeData(m, nt.aisInfo);
    nt.aisInfo.validTarget = r == AIS_SUCCESS ? TRUE : FALSE;
    nt.ReceiveLastTime = *pNow;
    if (nt.aisInfo.validTarget)
    {
        ais_DeviceInfo* pFound = nullptr;
        for (UINT i = 0; i < pPool->NumOfTargets && i < AIS_MAX_TARGETS; ++i)
        {
            ais_DeviceInfo& e = pPool->TargetStruct[i];
            if (e.aisInfo.validityFlag[MMSI_FLAG_INDEX] && e.aisInfo.MMSI == nt.aisInfo.MMSI)
            {
                pFound = &e;
                break;
            }
        }
        // A known MMSI is merged in place. Its key does not change, so the pool stays sorted
        // without a move.
        if (pFound)
        {
            (void)mgr.UpdateData(m->type, m->part, nt.aisInfo, pFound->aisInfo);
            pFound->ReceiveLastTime = *pNow;
        }
        else
            r = ais_InsertTarget(pPool, &nt.aisInfo, (unsigned long)(U32)*pNow);
    }
    // Disposed of only now, as the merge still reads the type and part from it.
    AIS_vDisposeMessage(m);
    return r;
}

static ERRORCODE prvSplitOnly(char* pSentence)
{
    if (!pSentence) return AIS_NO_SENTENCE;
    char fields[8][64];
    prvManager().ais_MsgBreak(pSentence, fields);
    return AIS_SUCCESS;
}

ERRORCODE ais_DecodeABM(AISPOOL*, unsigned&, unsigned&, char* pSentence, UT_TIMEOFS*)
{
    return prvSplitOnly(pSentence);
}

ERRORCODE ais_DecodeBBM(AISPOOL*, unsigned&, unsigned&, char* pSentence, UT_TIMEOFS*)
{
    return prvSplitOnly(pSentence);
}

// Keeps the pool sorted by rising MMSI. It does not look for an existing entry with the same MMSI;
// ais_DecodeVDM has done that before calling.
ERRORCODE ais_InsertTarget(AISPOOL* pPool, aisTargetINFO* pTarget, unsigned long time)
{
    if (!pTarget->validTarget) return AIS_MALFORMED;
    if (pPool->NumOfTargets >= AIS_MAX_TARGETS)
    {
        // Full: the newcomer takes the place of the target silent longest.
        pPool->NumOfTargets = AIS_MAX_TARGETS;
        unsigned oldest = 0;
        U32 longest = 0;
        for (unsigned i = 0; i < AIS_MAX_TARGETS; ++i)
        {
            const U32 silent = H_TICK_u32ElapsedTime((U32)pPool->TargetStruct[i].ReceiveLastTime, (U32)time);
            // The strict comparison keeps the lowest index on a tie; if no target has been silent
            // at all, slot 0 goes.
            if (silent > longest)
            {
                longest = silent;
                oldest = i;
            }
        }
        ais_RemoveTarget(pPool, oldest);
    }
    const UINT n = pPool->NumOfTargets;
    UINT i = 0;
    while (i < n && pPool->TargetStruct[i].aisInfo.MMSI < pTarget->MMSI)
        ++i;
    // Moves from the top down so that no entry is overwritten before it is copied. Putting 300
    // into 100, 200, 400 stops at i = 2: 400 goes to slot 3 and 300 takes slot 2.
    for (UINT k = n; k > i; --k)
        prvMove(pPool->TargetStruct[k], pPool->TargetStruct[k - 1]);
    ais_DeviceInfo& e = pPool->TargetStruct[i];
    (void)ais_CopyTarget(&e.aisInfo, pTarget);
    e.ReceiveLastTime = (UT_TIMEOFS)time;
    // The slot may still hold the alarm state of its former occupant, which must not pass to the
    // newcomer.
    e.bAisAlarmActive = FALSE;
    e.bAisAlarmCleared = FALSE;
    e.sAlarmString[0] = '\0';
    pPool->NumOfTargets = n + 1;
    return AIS_SUCCESS;
}

// Closes the gap by moving the later entries down one slot, lowest first, which keeps the order by
// MMSI. An index past the end is ignored, and so is any index on an empty pool, so n - 1 cannot
// wrap.
void ais_RemoveTarget(AISPOOL* pPool, unsigned index)
{
    const UINT n = pPool->NumOfTargets;
    if (index >= n || n > AIS_MAX_TARGETS) return;
    for (UINT k = index + 1; k < n; ++k)
        prvMove(pPool->TargetStruct[k - 1], pPool->TargetStruct[k]);
    // The freed slot is marked invalid because ais_Calculate_CollisionValue finds the end of the
    // list by this flag and not by the count.
    pPool->TargetStruct[n - 1].aisInfo.validTarget = FALSE;
    pPool->NumOfTargets = n - 1;
}

// From an invalid source only the FALSE flag is taken over; the other fields of the destination
// keep their old values. A valid copy gets its three texts terminated again, whatever the source
// held.
ERRORCODE ais_CopyTarget(aisTargetINFO* pDst, const aisTargetINFO* pSrc)
{
    if (!pSrc->validTarget)
    {
        pDst->validTarget = FALSE;
        return AIS_SUCCESS;
    }
    *pDst = *pSrc;
    pDst->validTarget = TRUE;
    pDst->Name[sizeof pDst->Name - 1] = 0;
    pDst->CallSign[sizeof pDst->CallSign - 1] = 0;
    pDst->Destination[sizeof pDst->Destination - 1] = 0;
    return AIS_SUCCESS;
}

// Copies the whole pool, unused slots included. It takes no lock itself, so the caller must hold
// RES_AIS_DATA to get a consistent copy, and the two pools must not overlap.
ERRORCODE ais_CopyData(const AISPOOL* pSrc, AISPOOL* pDst)
{
    memcpy(pDst, pSrc, sizeof *pDst);
    return AIS_SUCCESS;
}

// Checks a sentence that still has its '!' and may repair the payload in the caller's buffer.
// After a repair the text to decode is that same buffer, not an earlier copy of it.
ERRORCODE ais_MsgCheck(char* pSentence, enCode_ais* pCode)
{
    if (!pSentence || !pCode) return AIS_NO_SENTENCE;
    AISManager& mgr = prvManager();
    ERRORCODE r = mgr.ais_MsgCheck(pSentence, *pCode);
    if (r != AIS_BAD_CHECKSUM) return r;
    // Some transmitters send '?' where the checksum was formed over '<'.
    char* field = nullptr;
    if (!AISManager::ais_GetEncaplsulatedString(pSentence, field)) return r;
    char* pEnd = field;
    while (*pEnd && *pEnd != ',' && *pEnd != '*' && *pEnd != '\r')
        ++pEnd;
    bool bReplaced = false;
    // '?' is 0x3F and '<' is 0x3C, so each replacement flips the running XOR by 3 and two of them
    // cancel out. The second check can therefore pass only for an odd number of replacements and a
    // checksum that was off by exactly 3.
    for (char* p = field; p < pEnd; ++p)
        if (*p == '?')
        {
            *p = '<';
            bReplaced = true;
        }
    if (!bReplaced) return r;
    const ERRORCODE r2 = mgr.ais_MsgCheck(pSentence, *pCode);
    if (r2 == AIS_SUCCESS || r2 == AIS_NO_CHECKSUM) return AIS_SUCCESS;
    for (char* p = field; p < pEnd; ++p) // not the repair: the sentence as it came
        if (*p == '<') *p = '?';
    return r2;
}

// Writes value in radix 10, 2 or 16; another radix returns null and leaves out as it was. The
// caller provides the room: radix 2 can need 32 digits and the NUL.
unsigned char* ut_ltoa(long value, unsigned char* out, int radix)
{
    if (radix != 10 && radix != 2 && radix != 16) return nullptr;
    char tmp[40];
    int n = 0;
    unsigned long u;
    bool bNeg = false;
    if (radix == 10 && value < 0)
    {
        bNeg = true;
        // Negated as unsigned, since the smallest long has no positive counterpart and plain
        // negation would overflow.
        u = 0ul - (unsigned long)value;
    }
    else
        u = radix == 10 ? (unsigned long)value : (unsigned long)(U32)value;
    // Digits come out lowest first and are reversed below. The loop runs at least once, so 0 gives
    // "0".
    do
    {
        const unsigned d = (unsigned)(u % (unsigned)radix);
        tmp[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        u /= (unsigned)radix;
    } while (u && n < 39);
    int k = 0;
    if (bNeg) out[k++] = '-';
    while (n)
        out[k++] = (unsigned char)tmp[--n];
    out[k] = 0;
    return out;
}

int ut_atoi(const unsigned char* text)
{
    return AISManager::ut_atoi((const char*)text);
}

// Looks up the first three decimal digits: 244660000 is cut to "244". The result points into the
// static table and must not be freed; an unknown number gets the name in the last row.
const char* GetRegInfoFromMMSI(long MMSI)
{
    unsigned char text[40];
    (void)ut_ltoa(MMSI, text, 10);
    text[3] = 0;
    const int mid = ut_atoi(text);
    for (const REG_ROW& row : regTable)
        if (row.mid == mid) return row.name;
    return regTable[sizeof regTable / sizeof regTable[0] - 1].name;
}

// Writes CPA and TCPA into each target, stopping at nMax or at the first invalid entry, so the
// valid targets must stand together at the front.
void ais_Calculate_CollisionValue(double dOwnCourse, double dOwnSpeed, const POSITION* pOwn,
                                  ais_DeviceInfo* pTargets, unsigned nMax)
{
    if (!pOwn || !pTargets) return;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    for (unsigned i = 0; i < nMax && pTargets[i].aisInfo.validTarget == 1; ++i)
    {
        aisTargetINFO& t = pTargets[i].aisInfo;
        // The own motion relative to the target's: own velocity and the target's reversed.
        double relSpeed = 0.0, relAngle = 0.0, relCourse = 0.0;
        (void)nv_CalcAppWind(nv_RoundTo360(t.Cog + 180.0 - dOwnCourse), t.Sog, dOwnCourse, dOwnSpeed,
                             &relSpeed, &relAngle, &relCourse);
        const POSITION to{t.Latitude, t.Longitude};
        double bearing = 0.0, dist = 0.0;
        // A result with none of its four top bits set counts as a failure. The bearing has to be
        // found first because the distance call takes it as input.
        if (!(nv_GeoRouteAngle(pOwn, &to, &bearing) & 0xF0000000u) ||
            !(nv_CalcDistance(pOwn, &to, bearing, &dist) & 0xF0000000u))
            continue; // no way to the target from here: its values stay
        const double a = (relCourse - bearing) * kRad, c = std::cos(a);
        // With the relative course pointing away from the target, the closest approach is now. A
        // relative speed under 0.1 is treated the same way, which also keeps the division below
        // away from zero.
        if (c < 0.0 || relSpeed < 0.1)
        {
            t.CPA = dist;
            t.TCPA = 0.0;
        }
        else
        {
            // Own ship is taken to run along the relative course past a fixed target. At distance
            // 10, relative speed 20 and 30 degrees between course and bearing, CPA is 5 and TCPA
            // is 8.66 / 20 * 60, about 26 minutes when the units are miles and knots.
            t.CPA = std::fabs(std::sin(a)) * dist;
            t.TCPA = c * dist / relSpeed * 60.0;
        }
    }
}
