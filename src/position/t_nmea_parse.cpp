// Sentence parser: dispatch of every framed and checked text sentence, the position, fix,
// speed, course, date and time sentences (GGA, RMC), the publication of a fix, the sentences
// by which a receiver makes itself known (TXT, PEMT, PUBX, PSRF) and the hand-over of AIS
// sentences to the decoder. NMEA task thread only; the text is tokenised in place.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "position/t_nmea.h"
#include "nav/t_nav.h"
#include "position/t_nmea_state.h"
#include "lsvc/l_sema.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace
{
constexpr U32 kValid = 4;          // seconds a published value stays valid
constexpr U32 kStdb = 1213461000u; // 14 June 2008 16:30:00 UTC
constexpr int kMaxFields = 24;

// One sentence as its handler gets it: the address, the field text after the address's comma,
// split in place into its fields for the handlers that read them, and the port. The handler
// leaves in u32SetClock the time to set the system clock to (0: none), and sets bStop when the
// sentence ends without the detection step.
struct SENTENCE
{
    const char* pcAddress;
    char* pFields;             // the text as it came, for the handlers that read no fields
    char* apField[kMaxFields]; // apField[0] is field 1 of the sentence
    int nFields;
    NMEA_PORT_INFO* pPort;
    U32 u32SetClock;
    bool bStop;
};

// Speed ring of one source class (internal, external, network).
struct SOG_RING
{
    F32 afSamples[10];
    U32 u32Count;
    F32 fPrevCourse;
};
SOG_RING s_aRing[3];
POSITION s_CurPos; // last accepted fix in the user's datum; written under RES_NMEA
U32 s_PriorityUsed = 0;
BOOLEAN s_bAisMenuSetup = FALSE;

// The last variation and where and when it was computed. It is computed again when a fix
// leaves its cell of 0.01 degree of latitude and longitude (about 1 km) or the UTC day
// changes: within a cell and a day the model's field moves far less than the model's own
// uncertainty (tenths of a degree), so a fix a second does not pay for the synthesis.
struct MAGVAR_CELL
{
    bool bValid;
    S32 s32Lat, s32Lon; // floor(degrees x 100)
    U32 u32Day;         // days since 1970
    F32 fVariation;
};
MAGVAR_CELL s_MagVar = {};

F32 prvVariation(const POSITION& pos, U32 u32TimeOfPos)
{
    const S32 lat = (S32)std::floor(pos.lat * 100.0), lon = (S32)std::floor(pos.lon * 100.0);
    const U32 day = u32TimeOfPos / 86400u;
    if (!s_MagVar.bValid || s_MagVar.s32Lat != lat || s_MagVar.s32Lon != lon || s_MagVar.u32Day != day)
        s_MagVar = {true, lat, lon, day, (F32)dMagneticVariation(0.0, pos.lat, pos.lon, u32TimeOfPos)};
    return s_MagVar.fVariation;
}

bool prvStarts(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Splits the field text (after the address) at its commas, up to '*' or the end.
int prvSplit(char* s, char** apField)
{
    if (char* star = std::strchr(s, '*')) *star = '\0';
    int n = 0;
    apField[n++] = s;
    for (char* p = s; *p && n < kMaxFields; ++p)
        if (*p == ',')
        {
            *p = '\0';
            apField[n++] = p + 1;
        }
    return n;
}

bool prvAllDigits(const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A decimal number "ddd" or "ddd.ddd" (no sign unless bSigned); false for anything else.
// Field values as whole numbers; what lies outside the range (or is no number) from a
// damaged sentence becomes the nearest end, never an undefined conversion.
U32 prvToU32(double d)
{
    if (!(d > 0.0)) return 0;
    return d >= 4294967295.0 ? 0xFFFFFFFFu : (U32)d;
}

int prvToInt(double d)
{
    if (!(d > -2147483648.0)) return d < 0 ? INT32_MIN : 0;
    return d >= 2147483647.0 ? INT32_MAX : (int)d;
}

bool prvNumber(const char* s, double* pd, bool bSigned = false)
{
    const char* p = s;
    const bool bNegative = bSigned && *p == '-';
    if (bSigned && (*p == '-' || *p == '+')) ++p;
    bool digits = false, dot = false;
    U64 u64Mantissa = 0;
    int nDigits = 0, nDecimals = 0;
    for (; *p; ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            digits = true;
            if (nDigits > 0 || *p != '0') ++nDigits;
            u64Mantissa = u64Mantissa * 10 + (U64)(*p - '0');
            if (dot) ++nDecimals;
        }
        else if (*p == '.' && !dot)
            dot = true;
        else
            return false;
    }
    if (!digits) return false;
    // Up to 15 digits and 22 decimals the mantissa and the power of ten are exact doubles,
    // so one division rounds as strtod does; longer fields go to strtod.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (nDigits > 15 || nDecimals > 22)
        *pd = std::strtod(s, nullptr);
    else
    {
        const double d = (double)u64Mantissa / kPow10[nDecimals];
        *pd = bNegative ? -d : d;
    }
    return true;
}

// Degrees from "ddmm.mmmm" (nDeg 2) or "dddmm.mmmm" (nDeg 3): digits only, minutes below 60.
bool prvDegrees(const char* s, int nDeg, double dMax, double* pdDeg)
{
    double dMin = 0.0;
    if (std::strlen(s) < (size_t)nDeg + 2 || !prvAllDigits(s, (size_t)nDeg + 2) ||
        !prvNumber(s + nDeg, &dMin) || dMin >= 60.0)
        return false;
    int nWhole = 0;
    for (int i = 0; i < nDeg; ++i)
        nWhole = nWhole * 10 + (s[i] - '0');
    const double deg = nWhole + dMin / 60.0;
    if (deg > dMax) return false;
    *pdDeg = deg;
    return true;
}

int prvClass(GPS_SOURCE_ID id)
{
    return id == ID_INTERNAL_GPS ? 0 : id == ID_EXTERNAL_GPS ? 1 : id == ID_NETWORK_GPS ? 2 : -1;
}

bool prvFetchU32(FOURCHARID id, U32* pv)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(id, pv, &bValid, nullptr) && bValid;
}

void prvPublishU32(FOURCHARID id, U32 v, U32 prio)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, v, prio, D_UNKNOWN, nullptr, kValid);
}

void prvPublishFloat(FOURCHARID id, F32 v, DATA_TYPE t, U32 prio)
{
    (void)H_DATABASE_bUpdateEverythingFloat(id, v, prio, t, nullptr, kValid);
}

// Hours, minutes and seconds of "hhmmss[.sss]"; false when short or impossible.
bool prvTime(const char* s, int* pnSecs)
{
    double dFrac = 0.0;
    if (std::strlen(s) < 6 || !prvAllDigits(s, 6) || (s[6] && (s[6] != '.' || !prvNumber(s + 6, &dFrac))))
        return false;
    const int h = (s[0] - '0') * 10 + s[1] - '0', m = (s[2] - '0') * 10 + s[3] - '0',
              sec = (s[4] - '0') * 10 + s[5] - '0';
    if (h > 23 || m > 59 || sec > 59) return false;
    *pnSecs = h * 3600 + m * 60 + sec;
    return true;
}

// Days since 1970-01-01 of "ddmmyy" (year 2000 + yy); false when impossible.
bool prvDate(const char* s, long* plDays)
{
    if (std::strlen(s) != 6 || !prvAllDigits(s, 6)) return false;
    const int d = (s[0] - '0') * 10 + s[1] - '0', m = (s[2] - '0') * 10 + s[3] - '0',
              y = 2000 + (s[4] - '0') * 10 + s[5] - '0';
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    // Days from civil (proleptic Gregorian).
    const int yy = m <= 2 ? y - 1 : y;
    const int era = yy / 400, yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    *plDays = (long)era * 146097 + doe - 719468;
    return true;
}

// Publishes a fix in WGS 84 degrees; *pbAccepted tells whether the store took this source's
// position (a stronger unexpired source keeps its own).
BOOLEAN T_NMEA_bUpdateLatLon(const POSITION& pos, U32 u32TimeOfPos, U32 prio, bool* pbAccepted)
{
    POINT mm;
    *pbAccepted = false;
    if (nv_DegrToMeter(&pos, &mm) != NV_SUCCESS) return FALSE;
    const bool bRefused =
        H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), mm.y, prio, D_POSITION_LAT_MM, nullptr, kValid);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), mm.x, prio, D_POSITION_LON_MM, nullptr, kValid);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLAT"), mm.y, prio, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLON"), mm.x, prio, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    prvPublishFloat(FCID("IMGV"), prvVariation(pos, u32TimeOfPos), D_UNKNOWN, prio);
    double lat = 0.0, lon = 0.0;
    WGS84_2_Datum(pos.lat, pos.lon, &lat, &lon, datum_eCurrentDatum());
    prvPublishFloat(FCID("ILTD"), (F32)lat, D_POSITION_LAT, prio);
    prvPublishFloat(FCID("ILND"), (F32)lon, D_POSITION_LON, prio);
    if (!bRefused)
    {
        *pbAccepted = true;
        {
            L_MUTEX_Guard g(RES_NMEA);
            s_CurPos.lat = lat;
            s_CurPos.lon = lon;
            s_PriorityUsed = prio;
        }
        (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("IPOS"), &s_CurPos, prio, D_POINTER, nullptr,
                                                      kValid);
    }
    return TRUE;
}

// Four fields from apF[0]: latitude, N/S, longitude, E/W. False (logged when not simply
// empty) for anything else.
bool T_NMEA_bParseLatLon(char** apF, POSITION* pPos)
{
    if (!*apF[0] && !*apF[1] && !*apF[2] && !*apF[3]) return false; // no fix
    double lat = 0.0, lon = 0.0;
    const bool ok = prvDegrees(apF[0], 2, 90.0, &lat) && prvDegrees(apF[2], 3, 180.0, &lon) &&
                    (apF[1][0] == 'N' || apF[1][0] == 'S') && !apF[1][1] &&
                    (apF[3][0] == 'E' || apF[3][0] == 'W') && !apF[3][1];
    if (!ok)
    {
        log_me("NMEA: position %s,%s,%s,%s dropped", apF[0], apF[1], apF[2], apF[3]);
        return false;
    }
    pPos->lat = apF[1][0] == 'S' ? -lat : lat;
    pPos->lon = apF[3][0] == 'W' ? -lon : lon;
    return true;
}

U32 prvTimeOfPos(void)
{
    U32 t = 0;
    return prvFetchU32(FCID("IDTM"), &t) ? t : kStdb;
}

void T_NMEA_vParseGGA(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    char** f = s.apField;
    const int n = s.nFields; // at least 7
    const U32 prio = p->GPSWritePriority;
    double d = 0.0;
    U32 q = 0;
    if (*f[5] && !prvNumber(f[5], &d))
    {
        log_me("NMEA: GGA fix quality %s dropped", f[5]);
        return;
    }
    q = prvToU32(d);
    POSITION pos;
    bool bAccepted = false;
    p->bReceivedGGA = TRUE;
    if (q == 0 || !T_NMEA_bParseLatLon(&f[1], &pos) ||
        !T_NMEA_bUpdateLatLon(pos, prvTimeOfPos(), prio, &bAccepted))
    {
        if (p->u32PFI != 0)
            (void)H_DATABASE_bUpdateEverythingU32(FCID("UGPS"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0);
        p->u32PFI = 0;
        prvPublishU32(FCID("IPFI"), 0, prio);
        S32 slat = 0, slon = 0, ilat = 0, ilon = 0;
        if (H_DATABASE_bFetchS32(FCID("SLAT"), &slat, nullptr, nullptr) &&
            H_DATABASE_bFetchS32(FCID("SLON"), &slon, nullptr, nullptr))
        {
            (void)H_DATABASE_bFetchS32(FCID("ILAT"), &ilat, nullptr, nullptr);
            (void)H_DATABASE_bFetchS32(FCID("ILON"), &ilon, nullptr, nullptr);
            if (slat != ilat || slon != ilon)
            {
                (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), slat, prio, D_POSITION_LAT_MM, nullptr,
                                                      kValid);
                (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), slon, prio, D_POSITION_LON_MM, nullptr,
                                                      kValid);
            }
        }
        return;
    }
    if (q != p->u32PFI)
    {
        p->u32PFI = q;
        (void)H_DATABASE_bUpdateEverythingU32(FCID("UGPS"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0);
    }
    prvPublishU32(FCID("IPFI"), q, prio);
    if (n < 8) return;
    d = 0.0;
    (void)prvNumber(f[6], &d);
    prvPublishU32(FCID("ISAN"), prvToU32(d) == 0 ? 12u : prvToU32(d), prio);
    if (n < 9) return;
    d = 0.0;
    (void)prvNumber(f[7], &d);
    prvPublishFloat(FCID("IHDP"), (F32)d, D_FLOAT, prio);
    if (p->eGPSType == GPS_TYPE_LEGACY || p->eSourceID == ID_NMEA2K_GPS)
    {
        p->fPositionError = (F32)(d * 5.3);
        prvPublishFloat(FCID("IEPE"), p->fPositionError, D_DISTANCE, prio);
    }
    if (n < 10) return;
    d = 0.0;
    (void)prvNumber(f[8], &d, true);
    prvPublishFloat(FCID("IALT"), (F32)dConvertToInternal(d, D_DEPTH, U_METRES), D_DEPTH, prio);
    if (n < 14) return;
    d = 0.0;
    (void)prvNumber(f[12], &d);
    prvPublishFloat(FCID("IDGA"), (F32)d, D_FLOAT, prio);
    d = 0.0;
    if (n > 13) (void)prvNumber(f[13], &d);
    prvPublishU32(FCID("IDGS"), prvToU32(d), prio);
}

// The smoothed speed of a source class: a still boat's crawl becomes 0 and keeps the
// previous course; the result is the mean of the last ten samples (unwritten slots count 0).
F32 T_NMEA_vCalulateMovingAvgSOGAndCOG(NMEA_PORT_INFO* p, SOG_RING& r, F32 fSpeed, F32* pfCourse)
{
    if (p->RMC_Lat == p->RMC_pre_Lat && p->RMC_Lon == p->RMC_pre_Lon && fSpeed <= 0.09f)
    {
        fSpeed = 0.0f;
        *pfCourse = r.fPrevCourse;
    }
    r.afSamples[r.u32Count % 10] = fSpeed;
    ++r.u32Count;
    p->RMC_pre_Lat = p->RMC_Lat;
    p->RMC_pre_Lon = p->RMC_Lon;
    r.fPrevCourse = *pfCourse;
    F32 sum = 0.0f;
    for (F32 s : r.afSamples)
        sum += s;
    return sum * 0.1f;
}

void T_NMEA_fUpdateHeading_RMC(NMEA_PORT_INFO* p, bool bCourse, F32 fCourse, F32 fSpeed)
{
    const F32 thr = p->eSourceID == ID_EXTERNAL_GPS ? 0.09f : 0.12f;
    F32 h = fCourse;
    if (!(bCourse && fSpeed >= thr))
    {
        F32 cur = 0.0f;
        if (H_DATABASE_bFetchFloat(FCID("IHDG"), &cur, nullptr, nullptr)) h = cur;
    }
    prvPublishFloat(FCID("IHDG"), h, D_HEADING, p->GPSWritePriority);
}

// Whether the speed of this RMC reaches ISOG (every second sentence of a smoothed class).
bool prvPublishSpeed(NMEA_PORT_INFO* p)
{
    if (p->eGPSType == GPS_TYPE_UBLOX) return true;
    U32 sgpp = 14, cgps = 0;
    (void)H_DATABASE_bFetchU32(FCID("SGPP"), &sgpp, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("CGPS"), &cgps, nullptr, nullptr);
    if (cgps == 7 && sgpp != 14 && p->GPSWritePriority > 3) return true;
    const int c = cgps == 7 ? 0 : cgps == 6 ? 1 : cgps == 4 ? 2 : -1;
    return c < 0 || s_aRing[c].u32Count % 2 == 0;
}

void T_NMEA_vParseRMC(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    char** f = s.apField;
    const int n = s.nFields; // at least 2
    int nSecs = 0;
    if (std::strlen(f[0]) < 6) return;
    if (!prvTime(f[0], &nSecs))
    {
        log_me("NMEA: RMC time %s dropped", f[0]);
        return;
    }
    if (n < 7 || f[1][0] != 'A') return;
    long lDays = 0;
    const bool bDate = n > 9 && std::strlen(f[8]) >= 6;
    if (bDate && !prvDate(f[8], &lDays))
    {
        log_me("NMEA: RMC date %s dropped", f[8]);
        return;
    }
    const U32 u32Time = (U32)(lDays * 86400L + nSecs);
    POSITION pos;
    bool bAccepted = false;
    if (!T_NMEA_bParseLatLon(&f[2], &pos)) return;
    p->RMC_Lat = pos.lat;
    p->RMC_Lon = pos.lon;
    if (!T_NMEA_bUpdateLatLon(pos, bDate ? u32Time : prvTimeOfPos(), p->GPSWritePriority, &bAccepted)) return;
    if (n < 8) return;
    double d = 0.0;
    if (*f[6] && !prvNumber(f[6], &d))
    {
        log_me("NMEA: RMC speed %s dropped", f[6]);
        return;
    }
    F32 fSpeed = (F32)dConvertToInternal((F32)d, D_SPEED, U_KNOTS);
    if (n < 9) return;
    double dc = 0.0;
    const bool bCourse = prvNumber(f[7], &dc);
    F32 fCourse = (F32)dc;
    const U32 prio = p->GPSWritePriority;
    const int c = prvClass(p->eSourceID);
    if (bCourse)
    {
        if (c >= 0 && p->eGPSType != GPS_TYPE_UBLOX)
            fSpeed = T_NMEA_vCalulateMovingAvgSOGAndCOG(p, s_aRing[c], fSpeed, &fCourse);
        else
        {
            prvPublishFloat(FCID("ISOG"), fSpeed, D_SPEED, prio);
            T_NMEA_fUpdateHeading_RMC(p, true, fCourse, fSpeed);
        }
    }
    else
    {
        prvPublishFloat(FCID("ISOG"), fSpeed, D_SPEED, prio);
        if (p->eSourceID == ID_INTERNAL_GPS && fSpeed > 0.25f)
        {
            p->bCalculateCOG = TRUE;
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCCG"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0);
        }
    }
    if (!(p->eSourceID == ID_INTERNAL_GPS && p->bCalculateCOG && p->bReceivedVELNED))
    {
        if (prvPublishSpeed(p)) prvPublishFloat(FCID("ISOG"), fSpeed, D_SPEED, prio);
        T_NMEA_fUpdateHeading_RMC(p, bCourse, fCourse, fSpeed);
    }
    if (!bDate) return;
    const bool bTimeRefused =
        H_DATABASE_bUpdateEverythingU32(FCID("ITME"), u32Time, prio, D_DATETIME, nullptr, kValid);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Time, prio, D_DATETIME, nullptr, kValid);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STDB"), kStdb, prio, D_DATETIME, nullptr, kValid);
    // Only the source whose fix and time the store took sets the clock (the service layer
    // sets it on the first call and after a jump of an hour).
    if (bAccepted && !bTimeRefused) s.u32SetClock = u32Time;
    // The boat moved: the chart and bird's-eye views are drawn again now.
    if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW))
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NMEA_vParseNavmanEPE(char* pFields, NMEA_PORT_INFO* p)
{
    char* f[kMaxFields];
    const int n = prvSplit(pFields, f);
    double d = 0.0;
    if (n < 5 || f[1][0] != 'A' || !prvNumber(f[3], &d)) return;
    p->fPositionError = (F32)d;
    prvPublishFloat(FCID("IEPE"), (F32)d, D_DISTANCE, p->GPSWritePriority);
}

bool prvIsAis(const char* s)
{
    if (prvStarts(s, "PSMT")) return true;
    if (std::strlen(s) < 5) return false;
    for (const char* k : {"VDM", "VDO", "BBM", "ABM"})
        if (std::strncmp(s + 2, k, 3) == 0) return true;
    return false;
}

// ---- heading, rate of turn and satellites ----------------------------------------------------
F32 s_fMagDeviation = 0.0f;
char s_cMagDevDirection = '\0'; // none until an HDG sentence gives one
F32 s_afTrueHeading5[5];
U32 s_u32SampleIndex5 = 0;
F32 s_fPreIncomingTrueHeading = 0.0f;
struct SAT_OWNER
{
    U32 prSat = 15;
    U32 u32SatLastUpdate = 0;
    bool bStarted = false;
};
SAT_OWNER s_aSatOwner[2]; // GPS, GLONASS
bool s_bFirstGngsa = true;
struct GPS_TEST_DATA
{
    U8 satNum, nextSatIndex, satData[10];
};
GPS_TEST_DATA s_satelliteTestData[20];

F32 prvWrap360(F32 h)
{
    if (h >= 360.0f)
        h -= 360.0f;
    else if (h < 0.0f)
        h += 360.0f;
    return h;
}

double prvNum(const char* s)
{
    double d = 0.0;
    (void)prvNumber(s, &d, true);
    return d;
}

// The mean of the last five true headings, continuous across north.
F32 T_NMEA_vCalulateMovingAvgHeading(F32 t)
{
    const U32 c = s_u32SampleIndex5;
    F32 result = t;
    if (!std::isfinite(t)) return t; // a damaged field joins no average
    if (c < 5)
        s_afTrueHeading5[c] = t;
    else
    {
        const U32 slot = c % 5;
        const F32 last = s_afTrueHeading5[slot == 0 ? 4 : slot - 1];
        // The turn nearest the last sample, in one step whatever the size of the value.
        const F32 v = last + std::remainder(t - last, 360.0f);
        s_afTrueHeading5[slot] = v;
        // Keep the stored turn bounded: re-base all samples by a whole turn when they drift.
        if (v >= 720.0f || v < -360.0f)
            for (F32& x : s_afTrueHeading5)
                x += v >= 720.0f ? -360.0f : 360.0f;
        F32 sum = 0.0f;
        for (F32 x : s_afTrueHeading5)
            sum += x;
        result = sum * 0.2f;
    }
    ++s_u32SampleIndex5;
    s_fPreIncomingTrueHeading = t;
    result = std::fmod(result, 360.0f);
    if (result < 0.0f) result += 360.0f;
    return result;
}

} // namespace

F32 T_NMEA_fMagDeviation(char* pcDirection)
{
    *pcDirection = s_cMagDevDirection;
    return s_fMagDeviation;
}

namespace
{
void T_NMEA_vParseHDG(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    char** f = s.apField;
    const int n = s.nFields; // at least 2
    F32 h = (F32)prvNum(f[0]);
    S32 off = 0;
    if (H_DATABASE_bFetchS32(FCID("SCHO"), &off, nullptr, nullptr)) h = prvWrap360(h + (F32)off);
    prvPublishFloat(FCID("IHDM"), h, D_HEADING, p->GPSWritePriority);
    if (n < 4) return;
    s_fMagDeviation = (F32)prvNum(f[1]);
    if ((f[2][0] != 'W' && f[2][0] != 'E') || f[2][1]) return;
    s_cMagDevDirection = f[2][0];
    if (n < 5) return;
    const F32 v = (F32)prvNum(f[3]);
    if ((f[4][0] != 'W' && f[4][0] != 'E') || f[4][1]) return;
    const F32 t = prvWrap360(f[4][0] == 'W' ? h - v : h + v);
    const F32 avg = T_NMEA_vCalulateMovingAvgHeading(t);
    if (s_u32SampleIndex5 % 2 == 1) prvPublishFloat(FCID("IHDC"), avg, D_HEADING, p->GPSWritePriority);
}

void prvParseOneHeading(SENTENCE& s, FOURCHARID id)
{
    prvPublishFloat(id, (F32)prvNum(s.apField[0]), D_HEADING, s.pPort->GPSWritePriority);
}

void prvParseHDT(SENTENCE& s)
{
    prvParseOneHeading(s, FCID("IHDT"));
}

void prvParseHDM(SENTENCE& s)
{
    prvParseOneHeading(s, FCID("IHDM"));
}

void T_NMEA_vParseROT(SENTENCE& s)
{
    char** f = s.apField; // at least 2
    if (f[1][0] != 'A') return;
    prvPublishFloat(FCID("IROT"), (F32)prvNum(f[0]), D_FLOAT, s.pPort->GPSWritePriority);
}

bool prvSatList(NMEA_PORT_INFO* p)
{
    if (!p->pnSatsInUse) p->pnSatsInUse = (int*)H_MEMORY_pvCalloc(24, 4);
    return p->pnSatsInUse != nullptr;
}

// GSA, and GNGSA: a receiver of several systems sends one GNGSA per system in a row; the
// first GNGSA after any other sentence starts a new list, the next ones append to it.
void T_NMEA_vParseGSA(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    const bool bGn = std::strcmp(s.pcAddress, "GNGSA") == 0;
    char** f = s.apField;
    const int n = s.nFields; // at least 3
    const bool bFirst = !bGn || s_bFirstGngsa;
    if (bFirst) prvPublishU32(FCID("IGSM"), prvToU32(prvNum(f[1])) & 0xFFFFu, p->GPSWritePriority);
    if (bGn) s_bFirstGngsa = false;
    if (!prvSatList(p)) return;
    int start = 0;
    if (!bFirst)
    {
        while (start < 12 && p->pnSatsInUse[start] != 0)
            ++start;
        if (start == 12) return;
    }
    for (int i = 0; start + i < 12 && 2 + i < n; ++i)
        p->pnSatsInUse[start + i] = *f[2 + i] ? prvToInt(prvNum(f[2 + i])) : 0;
    if (bFirst)
        for (int i = n - 2; i < 12; ++i)
            if (i >= 0) p->pnSatsInUse[i] = 0;
}

void T_NMEA_vParseSatelliteDetails(char** f, int nChannel, bool bGlonass, NMEA_PORT_INFO* p)
{
    const double num = prvNum(f[0]), el = prvNum(f[1]), az = prvNum(f[2]), snr = prvNum(f[3]);
    const bool valid =
        num >= 0 && num <= 99 && el >= 0 && el <= 90 && az >= 0 && az <= 359 && snr >= 0 && snr <= 99;
    U32 v = 0;
    if (valid)
    {
        v = (U32)num | ((U32)el << 8) | ((U32)az << 15) | ((U32)snr << 24);
        for (int i = 0; p->pnSatsInUse && i < 24 && p->pnSatsInUse[i] != 0; ++i)
            if (p->pnSatsInUse[i] == (int)num) v |= 0x80000000u;
    }
    (void)H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatellite(nChannel, bGlonass), v, (U32)p->eSourceID,
                                          D_SAT_DATA, nullptr, kValid);
    if (!bGlonass && p->eSourceID == ID_INTERNAL_GPS && g_sNmea.u32SystemState == STATE_INLINE_TEST)
    {
        GPS_TEST_DATA& r = s_satelliteTestData[nChannel - 1];
        r.satNum = valid ? (U8)num : 0;
        r.satData[r.nextSatIndex] = valid ? (U8)snr : 0;
        if (++r.nextSatIndex >= 10)
        {
            r.nextSatIndex = 0;
            (void)L_SEMA_Signal(SEMA_USER_TEST);
        }
    }
}

void T_NMEA_vParseGSV(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    const bool bGlonass = std::strcmp(s.pcAddress, "GLGSV") == 0;
    SAT_OWNER& o = s_aSatOwner[bGlonass ? 1 : 0];
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (!o.bStarted || o.u32SatLastUpdate + 3000u < now)
    {
        o.bStarted = true;
        o.prSat = 15;
    }
    if (p->GPSWritePriority > o.prSat) return;
    o.prSat = p->GPSWritePriority;
    o.u32SatLastUpdate = now;
    char** f = s.apField;
    const int n = s.nFields;
    if (n < 2) return;
    const int total = prvToInt(prvNum(f[0])), m = prvToInt(prvNum(f[1]));
    if (m < 1) return;
    if (m <= 5 && n >= 3 && prvSatList(p))
        for (int k = 0; k < 4 && 3 + 4 * k + 3 < n; ++k)
            T_NMEA_vParseSatelliteDetails(&f[3 + 4 * k], (m - 1) * 4 + k + 1, bGlonass, p);
    if (m == total)
        for (long ch = (long)total * 4 + 1; ch <= 20; ++ch)
            (void)H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatellite((int)ch, bGlonass), 0,
                                                  p->GPSWritePriority, D_SAT_DATA, nullptr, kValid);
}
} // namespace

GPSFixType T_NMEA_pFixTypeEnum(void)
{
    U32 mode = 0, pfi = 0;
    if (!prvFetchU32(FCID("IGSM"), &mode) || mode == 1 || !prvFetchU32(FCID("IPFI"), &pfi) || pfi == 0)
        return GPS_FIXTYPE_NONE;
    if (pfi != 1) return GPS_FIXTYPE_ENHANCED;
    return mode == 2 ? GPS_FIXTYPE_2D : mode == 3 ? GPS_FIXTYPE_3D : GPS_FIXTYPE_UNKNOWN;
}

DB_TEXT_TABLE T_NMEA_pFixType(void)
{
    U32 mode = 0, pfi = 0, gpsc = 0;
    BOOLEAN bMode = FALSE, bPfi = FALSE, bGpsc = FALSE;
    const bool hasMode = H_DATABASE_bFetchU32(FCID("IGSM"), &mode, &bMode, nullptr) && bMode;
    const bool hasPfi = H_DATABASE_bFetchU32(FCID("IPFI"), &pfi, &bPfi, nullptr) && bPfi;
    const bool hasGpsc = H_DATABASE_bFetchU32(FCID("GPSC"), &gpsc, &bGpsc, nullptr) && bGpsc;
    if (!hasPfi || !(hasMode || hasGpsc) || pfi == 0) return NMEA_No_Fix;
    if (pfi != 1) return NMEA_Enhanced;
    return mode == 2 ? NMEA_2D_Fix : mode == 3 ? NMEA_3D_Fix : NMEA_Unknown;
}

U32 T_NMEA_u32GetAvgCnoValues(U8 satNum)
{
    for (const GPS_TEST_DATA& r : s_satelliteTestData)
        if (r.satNum == satNum && satNum != 0)
        {
            U32 sum = 0;
            for (U8 x : r.satData)
                sum += x;
            return sum / 10;
        }
    const NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
    if (!p || !p->bDataReceived) return 998;
    if (!p->bSentenceReceived) return 997;
    U32 count = 0, last = 0;
    for (const GPS_TEST_DATA& r : s_satelliteTestData)
        if (r.satNum != 0)
        {
            ++count;
            last = r.satNum;
        }
    return count == 0 ? 996 : 1000 + 100 * count + last;
}

namespace
{
enum SENTENCE_MATCH
{
    MATCH_FORMATTER, // the last three of a five-character address, after any talker
    MATCH_ADDRESS,   // the whole address
    MATCH_PREFIX,    // the start of the address
};

constexpr U8 PORTS_SERIAL = 1u << NMEA_PORT_TYPE_SERIAL;
constexpr U8 PORTS_ALL =
    PORTS_SERIAL | 1u << NMEA_PORT_TYPE_NETWORK | 1u << NMEA_PORT_TYPE_GATEWAY | 1u << NMEA_PORT_TYPE_NMEA2K;

// One sentence the parser knows. A sentence with fewer fields than the row asks for, or on a
// port the row does not take, is handled by nobody; the detection step still runs for it.
// A row with a least count of 0 gets the field text unsplit.
struct SENTENCE_ROW
{
    const char* pcName;
    SENTENCE_MATCH eMatch;
    void (*pfnParse)(SENTENCE& s);
    U8 u8LeastFields; // fields after the address, up to '*', that the handler reads
    U8 u8Ports;       // bits (1 << NMEA_PORT_TYPE) of the ports that take it
    bool bSends;      // its handling sends to the receiver or other tasks: no store hold around it
};

// TXT and PEMT: only an answer to the identification query re-initialises the receiver.
void prvParseIdent(SENTENCE& s)
{
    if (s.pPort->eState == NMEA_STATE_IDENT) T_NMEA_vInitializeGPS(NMEA_RESET_HOT, s.pPort);
}

void prvParsePUBX(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    p->eGPSType = GPS_TYPE_UBLOX;
    if (p->eSourceID == ID_INTERNAL_GPS && p->pSerialInfo) p->pSerialInfo->nNewBaudRate = 38400;
}

void prvParsePSRF(SENTENCE& s)
{
    NMEA_PORT_INFO* p = s.pPort;
    if (!(p->eGPSType == GPS_TYPE_COMPASS && p->eState == NMEA_STATE_ONLINE)) p->eGPSType = GPS_TYPE_NAVMAN;
    if ((p->eSourceID == ID_INTERNAL_GPS || p->eSourceID == ID_EXTERNAL_GPS) && p->pSerialInfo)
        p->pSerialInfo->nNewBaudRate = 38400;
    if (prvStarts(s.pcAddress, "PSRFEPE")) T_NMEA_vParseNavmanEPE(s.pFields, p);
}

// The compass replies; any other number stops.
void prvParsePKVQ(SENTENCE& s)
{
    s.bStop = !T_NMEA_bParseDukarProprietary(s.pcAddress, s.pFields, s.pPort);
}

// First match wins. GSV checks its count itself, after taking the satellite channels.
constexpr SENTENCE_ROW s_aSentences[] = {
    // name, match, handler, least fields, ports, sends
    {"GGA", MATCH_FORMATTER, T_NMEA_vParseGGA, 7, PORTS_ALL, false},
    {"RMC", MATCH_FORMATTER, T_NMEA_vParseRMC, 2, PORTS_ALL, false},
    {"HDG", MATCH_FORMATTER, T_NMEA_vParseHDG, 2, PORTS_ALL, false},
    {"HDT", MATCH_FORMATTER, prvParseHDT, 2, PORTS_ALL, false},
    {"HDM", MATCH_FORMATTER, prvParseHDM, 2, PORTS_ALL, false},
    {"ROT", MATCH_FORMATTER, T_NMEA_vParseROT, 2, PORTS_ALL, false},
    {"GSA", MATCH_FORMATTER, T_NMEA_vParseGSA, 3, PORTS_ALL, false},
    {"GSV", MATCH_FORMATTER, T_NMEA_vParseGSV, 1, PORTS_ALL, false},
    {"TXT", MATCH_FORMATTER, prvParseIdent, 0, PORTS_SERIAL, true},
    {"PEMT", MATCH_ADDRESS, prvParseIdent, 0, PORTS_SERIAL, true},
    {"PUBX", MATCH_PREFIX, prvParsePUBX, 0, PORTS_ALL, false},
    {"PSRF", MATCH_PREFIX, prvParsePSRF, 0, PORTS_ALL, false},
    {"PKVQ", MATCH_PREFIX, prvParsePKVQ, 0, PORTS_ALL, true},
};

const SENTENCE_ROW* prvFindSentence(const char* a, size_t len)
{
    for (const SENTENCE_ROW& r : s_aSentences)
    {
        const bool bMatch = r.eMatch == MATCH_FORMATTER ? len == 5 && std::strcmp(a + 2, r.pcName) == 0
                            : r.eMatch == MATCH_ADDRESS ? std::strcmp(a, r.pcName) == 0
                                                        : prvStarts(a, r.pcName);
        if (bMatch) return &r;
    }
    return nullptr;
}

bool prvTakes(const SENTENCE_ROW& r, const NMEA_PORT_INFO* p)
{
    return p->ePortType <= NMEA_PORT_TYPE_NMEA2K && (r.u8Ports >> p->ePortType & 1u) != 0;
}
} // namespace

void T_NMEA_vParseSentence(char* sSentence, NMEA_PORT_INFO* pPort)
{
    if (!sSentence || !pPort) return;
    if (T_NMEA_bIsBluetoothRemoteMessage(sSentence))
    {
        pPort->bSentenceReceived = TRUE; // a remote-only port is not silent
        T_NMEA_vParseBluetoothRemote(sSentence);
        return;
    }
    pPort->bSentenceReceived = TRUE;
    if (prvIsAis(sSentence))
    {
        const bool bVdm = std::strlen(sSentence) >= 5 && std::strncmp(sSentence + 2, "VDM", 3) == 0;
        // Every AIS sentence marks its port (a port set up again forgets it) and counts as
        // its data: an AIS receiver is never taken for a silent GPS receiver.
        if (!s_bAisMenuSetup)
        {
            // The AIS menus and the chart info's nearest-vessel item exist only once AIS is heard.
            T_NAV_vSetupAISMenuItems();
            s_bAisMenuSetup = TRUE;
        }
        if (!pPort->bChannelIsAIS) log_me("NMEA: port %u carries AIS", (unsigned)pPort->eSourceID);
        pPort->bChannelIsAIS = TRUE;
        pPort->nDataTimeout = 0;
        pPort->nWarmStarts = 0;
        BOOLEAN bAis = FALSE;
        if (bVdm && H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) && bAis)
            (void)T_NMEA_u32AisDecodeSentence(sSentence);
        return; // AIS feeds the decoder only; the other sentences of the port are still read
    }
    if (g_sNmea.u32SystemState == STATE_SIMULATION) return;
    char* comma = std::strchr(sSentence, ',');
    if (!comma) return;
    *comma = '\0';
    char* pFields = comma + 1;
    const char* a = sSentence;
    const SENTENCE_ROW* row = prvFindSentence(a, std::strlen(a));
    // One store lock and one clock reading for the sentence's values. Not for the sentences
    // whose handling sends to the receiver or to other tasks, nor for the first detection,
    // which registers menus and layers.
    std::optional<H_DATABASE_Hold> hold;
    if (!row || !row->bSends) hold.emplace();
    if (std::strcmp(a, "GNGSA") != 0) s_bFirstGngsa = true; // the next GNGSA starts a new list
    SENTENCE s;
    s.pcAddress = a;
    s.pFields = pFields;
    s.nFields = 0;
    s.pPort = pPort;
    s.u32SetClock = 0;
    s.bStop = false;
    if (row && prvTakes(*row, pPort))
    {
        if (row->u8LeastFields > 0) s.nFields = prvSplit(pFields, s.apField);
        if (s.nFields >= row->u8LeastFields) row->pfnParse(s);
    }
    if (s.bStop) return;
    if (!g_sNmea.bGPSDetected) hold.reset();
    T_NMEA_vGPSDetected(pPort);
    hold.reset();
    if (s.u32SetClock != 0) L_UTILS_vSetSysDate(s.u32SetClock);
}
