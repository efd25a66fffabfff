// The NMEA task's AIS pool and its calls: intake on the NMEA task's thread, scans, time-outs
// and texts on the navigation task's, the overlay drawing's and the info dialogs' threads.
#include "position/ais_nmea.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/u_nav.h"
#include "position/ais.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/h_tick.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "graphics/u_wstring.h"
#include <cmath>

// Keeps the shared pool of AIS targets and works out from own-ship database items how near each
// target will come. A sentence goes through ais_DecodeVDM into the pool, and a successful decode
// refreshes the stored CPA and TCPA, which the alarm test later reads instead of deriving them
// again. The geometry runs on Mercator points with speeds stretched by a latitude scale factor,
// and distances come back in nautical miles. Intake and the MMSI lookup lock RES_AIS_DATA
// themselves; the other functions leave that to the caller.
static AISPOOL s_aAisDB;

static constexpr FOURCHARID IDTM = FCID("IDTM"), ISOG = FCID("ISOG"), IHDG = FCID("IHDG"),
                            ILAT = FCID("ILAT"), ILON = FCID("ILON"), SCPA = FCID("SCPA"),
                            STCP = FCID("STCP");

static constexpr double kStationaryKnots = 0.25;
static constexpr double kMetresPerMinutePerKnot = 30.866666666666667;         // 1852 / 60
static constexpr double kScaledMetresPerMinutePerKnot = 0.030143229166666667; // the same / 1024
static constexpr double kMinRelativeSpeed2 = 0.0001;

AISPOOL* T_NMEA_pAisPool(void)
{
    return &s_aAisDB;
}

ERRORCODE T_NMEA_u32AisDecodeSentence(char* pSentence)
{
    U32 u32Now = 0;
    (void)H_DATABASE_bFetchU32(IDTM, &u32Now, nullptr, nullptr);
    UT_TIMEOFS now = (UT_TIMEOFS)u32Now;
    unsigned total = 0, number = 0;
    (void)L_MUTEX_Lock(RES_AIS_DATA);
    const ERRORCODE r = ais_DecodeVDM(&s_aAisDB, total, number, pSentence, &now);
    // Runs under the same lock as the decode, so a reader holding it does not meet a new position
    // beside the CPA of the previous report.
    if (r == AIS_SUCCESS) T_NMEA_vAisCalculateCollisionValue();
    (void)L_MUTEX_Unlock(RES_AIS_DATA);
    return r;
}

BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo** ppAisInfo)
{
    if (nIndex < 0 || (U32)nIndex >= s_aAisDB.NumOfTargets || (U32)nIndex >= AIS_MAX_TARGETS) return FALSE;
    *ppAisInfo = &s_aAisDB.TargetStruct[nIndex];
    // The pointer leads into the pool itself and is good only while the lock is held, because
    // inserts keep MMSI order and can move entries.
    return TRUE;
}

U32 T_NMEA_u32GetAisNumOfTargets(void)
{
    return s_aAisDB.NumOfTargets;
}

S32 T_NMEA_s32GetAisIndex(ULONG nMMSI)
{
    S32 found = -1;
    (void)L_MUTEX_Lock(RES_AIS_DATA);
    for (U32 i = 0; i < s_aAisDB.NumOfTargets && i < AIS_MAX_TARGETS; ++i)
        if (s_aAisDB.TargetStruct[i].aisInfo.MMSI == nMMSI)
        {
            found = (S32)i;
            break;
        }
    (void)L_MUTEX_Unlock(RES_AIS_DATA);
    // The lock is already released here, so the index can go stale: inserting a smaller MMSI
    // shifts the entry. Callers that go on to use the index should hold the recursive mutex around
    // both steps.
    return found;
}

BOOLEAN T_NMEA_bAisCheckTimeout(ais_DeviceInfo* pAisInfo, UINT index, ULONG* pulRemovedMMSI)
{
    U32 u32Now = 0;
    if (!pAisInfo || !H_DATABASE_bFetchU32(IDTM, &u32Now, nullptr, nullptr)) return FALSE;
    if (H_TICK_u32ElapsedTime((U32)pAisInfo->ReceiveLastTime, u32Now) < AIS_TIMEOUT_SECONDS) return FALSE;
    // Read before the removal, since pAisInfo may point at the very slot being removed. pAisInfo
    // decides whether the entry is too old but index decides which one goes, so both must name the
    // same entry.
    const ULONG mmsi = pAisInfo->aisInfo.MMSI;
    ais_RemoveTarget(&s_aAisDB, index);
    if (pulRemovedMMSI) *pulRemovedMMSI = mmsi;
    return TRUE;
}

void T_NMEA_vCalFuturePos(const POINT* ptCurPointMM, double speed, double cog, double timeMin,
                          POINT* ptFuturePointMM)
{
    // The sine and cosine take whole degrees; 359.6 is passed on as 360.
    const S32 heading = (S32)lrint(cog);
    // Ground metres, cut to a whole number: 10 knots for 6 minutes give 1852. The next line
    // stretches them to Mercator units, where a factor of 1024 means no stretch and 2048 would
    // give 3704.
    const S64 d = (S64)(speed * kMetresPerMinutePerKnot * timeMin);
    const S64 n = d * U_NAV_u16ScalingMMPerKm(ptCurPointMM->y) / 1024;
    // The sine is fixed point with 65536 for 1, hence the shift by 16; the product is formed in 64
    // bits.
    ptFuturePointMM->x = (S32)(ptCurPointMM->x + ((U_NAV_nIntSin(heading) * n) >> 16));
    ptFuturePointMM->y = (S32)(ptCurPointMM->y + ((U_NAV_nIntCos(heading) * n) >> 16));
}

// Constant-course distance between two Mercator points, nautical miles.
static double prvDistance(const POINT& p, const POINT& q)
{
    POSITION a{}, b{};
    (void)nv_MeterToDegr(&p, &a);
    (void)nv_MeterToDegr(&q, &b);
    // The distance calculation needs the course, so nv_RouteAngle must run first.
    double course = 0.0, distance = 0.0;
    (void)nv_RouteAngle(&p, &q, &course);
    (void)nv_CalcDistance(&a, &b, course, &distance);
    return distance;
}

// Own motion: speed in knots (0 when stationary) and heading, from ISOG and IHDG only: the
// compass heading item outlives the fix and must not steer a dead-reckoned boat.
static bool prvOwnMotion(double& knots, F32& heading)
{
    F32 sog = 0.0f;
    heading = 0.0f;
    if (!H_DATABASE_bFetchFloat(ISOG, &sog, nullptr, nullptr) ||
        !H_DATABASE_bFetchFloat(IHDG, &heading, nullptr, nullptr))
        return false;
    knots = dConvertFromInternal(sog, D_SPEED, U_KNOTS);
    // Written as a negated comparison so that a NaN speed also becomes 0.
    if (!(knots > kStationaryKnots)) knots = 0.0;
    return true;
}

// The target's point; false without a position that converts.
static bool prvTargetPoint(const aisTargetINFO& t, POINT& pt)
{
    if (!t.validityFlag[SHIPPOS_FLAG_INDEX]) return false;
    const POSITION pos{t.Latitude, t.Longitude};
    return nv_DegrToMeter(&pos, &pt) == NV_SUCCESS;
}

// Speed (knots) and course of a target; one without both does not move.
static void prvTargetMotion(const aisTargetINFO& t, double& knots, double& course)
{
    // A speed without a course has no direction to move in, so either one missing stops the
    // target.
    const bool bMoving = t.validityFlag[SOG_FLAG_INDEX] && t.validityFlag[COG_FLAG_INDEX];
    knots = bMoving ? t.Sog : 0.0;
    course = bMoving ? t.Cog : 0.0;
}

void T_NMEA_vAisCalculateCollisionValue(void)
{
    double k = 0.0;
    F32 fHeading = 0.0f;
    S32 lat = 0, lon = 0;
    if (!prvOwnMotion(k, fHeading) || !H_DATABASE_bFetchS32(ILAT, &lat, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(ILON, &lon, nullptr, nullptr))
        return;
    // ILAT and ILON already hold Mercator coordinates, so they go into the point unconverted.
    const POINT own{lon, lat};
    const double vO = k * kScaledMetresPerMinutePerKnot * U_NAV_u16ScalingMMPerKm(lat);
    const S32 hO = (S32)lrintf(fHeading);
    const S64 oSin = U_NAV_nIntSin(hO), oCos = U_NAV_nIntCos(hO);
    // Stops at the first invalid entry rather than at NumOfTargets, so valid entries must stay
    // packed at the front.
    for (U32 i = 0; i < AIS_MAX_TARGETS && s_aAisDB.TargetStruct[i].aisInfo.validTarget; ++i)
    {
        aisTargetINFO& t = s_aAisDB.TargetStruct[i].aisInfo;
        POINT T{};
        // A target without a usable position keeps the CPA and TCPA it had.
        if (!prvTargetPoint(t, T)) continue;
        double tk = 0.0, tc = 0.0;
        prvTargetMotion(t, tk, tc);
        const double vT = tk * kScaledMetresPerMinutePerKnot * U_NAV_u16ScalingMMPerKm(T.y);
        const S32 hT = (S32)lrint(tc);
        // Relative velocity, target minus own, in whole Mercator units per minute. Both parts are
        // integers, so the smallest nonzero v2 is 1 and the threshold below in effect catches only
        // equal velocities.
        const S64 dx = ((S64)(vT * U_NAV_nIntSin(hT)) >> 16) - ((S64)(vO * oSin) >> 16);
        const S64 dy = ((S64)(vT * U_NAV_nIntCos(hT)) >> 16) - ((S64)(vO * oCos) >> 16);
        const double v2 = (double)dx * dx + (double)dy * dy;
        // Projects the offset from target to own ship onto the relative velocity. With the target
        // 3000 units north and dy = -300, dx = 0, this is 900000 / 90000 = 10 minutes; a negative
        // result means the closest point has passed.
        const double tcpa =
            v2 <= kMinRelativeSpeed2
                ? 0.0
                : ((double)dy * ((double)own.y - T.y) + (double)dx * ((double)own.x - T.x)) / v2;
        if (!(tcpa > 0.0))
        {
            t.TCPA = 0.0;
            t.CPA = prvDistance(own, T);
            continue;
        }
        t.TCPA = tcpa;
        POINT o2{}, t2{};
        // Uses the rounded headings the TCPA was computed with, so both steps follow the same
        // tracks.
        T_NMEA_vCalFuturePos(&own, k, (double)hO, tcpa, &o2);
        T_NMEA_vCalFuturePos(&T, tk, (double)hT, tcpa, &t2);
        t.CPA = prvDistance(o2, t2);
    }
}

BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo* pAisInfo)
{
    if (!pAisInfo) return FALSE;
    const aisTargetINFO& t = pAisInfo->aisInfo;
    POINT T{};
    if (!prvTargetPoint(t, T)) return FALSE;
    double k = 0.0;
    F32 fHeading = 0.0f, fLimit = 0.0f;
    U32 u32Minutes = 0;
    S32 lat = 0, lon = 0;
    BOOLEAN bLat = FALSE, bLon = FALSE;
    if (!prvOwnMotion(k, fHeading) || !H_DATABASE_bFetchFloat(SCPA, &fLimit, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(STCP, &u32Minutes, nullptr, nullptr))
        return FALSE;
    if (!H_DATABASE_bFetchS32(ILAT, &lat, &bLat, nullptr) ||
        !H_DATABASE_bFetchS32(ILON, &lon, &bLon, nullptr) || !bLat || !bLon)
        return FALSE;
    const POINT own{lon, lat};
    const double limit = fLimit;
    const double r = prvDistance(own, T);
    // A distance of exactly 0, which is also the starting value in prvDistance, does not count as
    // within the limit.
    if (r > 0.0 && r <= limit) return TRUE;
    // These are the values stored by the last T_NMEA_vAisCalculateCollisionValue, not fresh ones
    // for the position just fetched.
    if (t.CPA > limit || t.TCPA <= 0.0) return FALSE;
    // With a limit of 0.5 and 10 minutes, a CPA of 0.3 in 8 minutes alarms here; in 14 minutes it
    // alarms only if the two are within 0.5 after 10 minutes.
    if (t.TCPA <= (double)u32Minutes) return TRUE;
    double tk = 0.0, tc = 0.0;
    prvTargetMotion(t, tk, tc);
    POINT o2{}, t2{};
    T_NMEA_vCalFuturePos(&own, k, fHeading, u32Minutes, &o2);
    T_NMEA_vCalFuturePos(&T, tk, tc, u32Minutes, &t2);
    const double future = prvDistance(o2, t2);
    return future > 0.0 && future <= limit ? TRUE : FALSE;
}

void T_NMEA_vGetShipTypeStr(UINT nShipType, UINT nLang, char* pShipTypeStr)
{
    struct SHIP_TYPE_ROW
    {
        UINT first, last;
        const char* const* text;
    };
    // clang-format off
    static const SHIP_TYPE_ROW s_aRows[] = {
        {20, 29, Wing_In_Ground}, {30, 30, Fishing},         {31, 32, Towing},
        {33, 33, Dredger},        {34, 34, Dive_Vessel},     {35, 35, Millitary},
        {36, 36, Sailing},        {37, 37, Passenger},       {38, 39, Reserved},
        {40, 49, High_Speed_Craft}, {50, 50, Pilot_Vessel},  {52, 52, Tugs},
        {53, 53, Port_Tenders},   {54, 54, Vessel_With_Antipollution}, {55, 55, Law_Enforcement},
        {56, 57, Spare_For_Assignment}, {58, 58, Medical_Transport}, {59, 59, RR_Resolution_N18},
        {60, 69, Passenger},      {70, 79, Cargo},           {80, 89, Tanker},
        {90, 99, Unknown},
    };
    // clang-format on
    if (!pShipTypeStr) return;
    // Must precede the width test and the table lookup, as nLang indexes the text arrays.
    if (nLang >= TEXT_LANGUAGE_COUNT) nLang = 0;
    const BOOLEAN bWide = nLang >= 22 ? TRUE : FALSE;
    // Codes outside every row, such as 0 to 19, 51 or 100 and up, fall through to the blank.
    for (const SHIP_TYPE_ROW& row : s_aRows)
        if (nShipType >= row.first && nShipType <= row.last)
        {
            U_WSTRING_vw_strncpy(pShipTypeStr, row.text[nLang], 0, bWide);
            return;
        }
    if (bWide)
    {
        // One two-byte space, high byte first, then a two-byte terminator.
        static const char s_acWideBlank[4] = {0, ' ', 0, 0};
        U_WSTRING_vw_strncpy(pShipTypeStr, s_acWideBlank, 0, TRUE);
    }
    else
        U_WSTRING_vw_strncpy(pShipTypeStr, " ", 0, FALSE);
}
