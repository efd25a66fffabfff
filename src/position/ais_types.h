// Types of the AIS target pool, shared by every module that touches AIS targets. Widths: BOOL,
// UINT, ULONG and the enumerations 32 bits, UCHAR 8 bits, double 64 bits.
#pragma once
#include "zuriderev/gp_types.h"
#include "zuriderev/gp_util.h"

// Module statuses (the chart kit's convention; callers test for AIS_SUCCESS exactly).
constexpr ERRORCODE AIS_SUCCESS = 0x80000000u;
constexpr ERRORCODE AIS_NO_SENTENCE = 0x00000801u;  // a NULL sentence
constexpr ERRORCODE AIS_NOT_MERGED = 0x10000801u;   // type or part the merge does not handle
constexpr ERRORCODE AIS_MALFORMED = 0x10000804u;    // bad sentence, formatter or message type
constexpr ERRORCODE AIS_BAD_CHECKSUM = 0x10000805u; // mismatch, or digits not hexadecimal
constexpr ERRORCODE AIS_NO_CHECKSUM = 0x10000806u;  // sentence without checksum (accepted)
constexpr ERRORCODE AIS_BAD_HEADER = 0x10000830u;   // bad header field of a VDM sentence

constexpr UINT AIS_MAX_TARGETS = 150;
constexpr ULONG AIS_TIMEOUT_SECONDS = 960;

typedef struct
{
    double Value; // degrees per minute
    BOOL Right;   // TRUE for a turn to starboard or no turn
} strRot;

typedef struct
{
    UINT DimBow_A; // metres from the reference point
    UINT DimStern_B;
    UINT DimPort_C;
    UINT DimStarboard_D;
} strDimRefPos;

enum enNavStatus : int32_t
{
    UNDER_WAY_USING_ENGINE = 0,
    AT_ANCHOR = 1,
    NOT_UNDER_COMMAND = 2,
    RESTRICTED_MAN = 3,
    CONSTRAINED_BY_DRAUGHT = 4,
    MOORED = 5,
    AGROUND = 6,
    ENGAGED_IN_FISHING = 7,
    UNDER_WAY_SAILING = 8,
    FOR_FUTURE_HSC = 9,
    FOR_FUTURE_WIG = 10,
    FOR_FUTURE_11 = 11,
    FOR_FUTURE_12 = 12,
    FOR_FUTURE_13 = 13,
    FOR_FUTURE_14 = 14,
    NAV_STATUS_NOT_DEFINED = 15
};

enum enPosAccuracy : int32_t
{
    GREATER_TEN_METERS = 0,
    LOWER_TEN_METERS = 1
};

enum enValFlagIndex : int32_t
{
    MMSI_FLAG_INDEX = 0,
    LASTMSG_FLAG_INDEX,
    NAVSTATUS_FLAG_INDEX,
    ROT_FLAG_INDEX,
    SOG_FLAG_INDEX,
    COG_FLAG_INDEX,
    POSACC_FLAG_INDEX,
    SHIPPOS_FLAG_INDEX,
    SHIPTYPE_FLAG_INDEX,
    SHIPDIM_FLAG_INDEX,
    TRUEHEAD_FLAG_INDEX,
    UTCSEC_FLAG_INDEX,
    ALTITUDE_FLAG_INDEX,
    NAME_FLAG_INDEX,
    IMO_FLAG_INDEX,
    DEST_FLAG_INDEX,
    ETA_FLAG_INDEX,
    CALLSIGN_FLAG_INDEX,
    DRAUGHT_FLAG_INDEX,
    LAST_VALFLAG_INDEX
};
static_assert(LAST_VALFLAG_INDEX == 19, "validity flags");

typedef UCHAR enShipType;

// One target as decoded; a field means something only while its validity flag is TRUE.
typedef struct
{
    BOOL validTarget; // the last decode of this record succeeded
    ULONG MMSI;
    UCHAR LastMsg; // message type that last updated the record
    enNavStatus NavStatus;
    strRot Rot;
    double Sog; // knots
    enPosAccuracy PosAccuracy;
    double Latitude;  // degrees, north positive
    double Longitude; // degrees, east positive
    double Cog;       // degrees
    UINT TrueHeading; // degrees 0..359
    UCHAR TimeStamp_UTCsec;
    UINT Altitude; // metres (search-and-rescue aircraft)
    UCHAR Name[21];
    UCHAR ShipType; // 1..99
    strDimRefPos ShipDimension;
    ULONG IMO;
    UCHAR CallSign[8];
    UT_DATETIME Eta; // Date = day x 10000 + month x 100, Time = hour x 10000 + minute x 100
    UCHAR Destination[21];
    double Draught; // metres
    DOUBLE CPA;     // closest-approach distance, nautical miles
    DOUBLE TCPA;    // minutes to it; 0 when the target does not close
    BOOL validityFlag[LAST_VALFLAG_INDEX];
} aisTargetINFO;

// One pool entry.
typedef struct
{
    aisTargetINFO aisInfo;
    UT_TIMEOFS ReceiveLastTime; // IDTM (seconds since 1970) when last heard
    BOOL bAisAlarmActive;
    BOOL bAisAlarmCleared; // acknowledged while raised
    char sAlarmString[64];
} ais_DeviceInfo;

// Entries 0..NumOfTargets-1 in use, in ascending unsigned MMSI; while the pool is not full
// the entry at NumOfTargets has validTarget FALSE.
typedef struct
{
    ais_DeviceInfo TargetStruct[AIS_MAX_TARGETS];
    UINT NumOfTargets;
} AISPOOL;

enum enCode_ais : int32_t
{
    AIS_CODE_NONE = 0,
    AIS_CODE_ABM = 1,
    AIS_CODE_BBM = 2,
    AIS_CODE_VDM = 3,
    AIS_CODE_VDO = 4
};

class AISMessage;

// Header of one VDM sentence.
typedef struct
{
    UINT Total;       // sentences of the message, 1..9
    UINT Number;      // this sentence, 1..9
    UINT SeqId;       // sequential message id, 0..9 (0 when empty)
    AISMessage* pMsg; // decoded message, NULL until complete
    UINT FillBits;    // 0..5
    ERRORCODE Status;
    char Channel; // 'A', 'B', '1', '2' or NUL
} aisDataVDM;
