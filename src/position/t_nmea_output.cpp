// NMEA 0183 output on the external line: once a second the published position, time, speed,
// heading, depth, water temperature and navigation are gathered from the store and sent, some
// sentences every second, the others every second or fourth call; a sentence whose data are
// not valid goes out in its void form. NMEA task thread only.
#include "graphics/u_wstring.h"
#include "nav/t_nav_twr.h"
#include "position/nv.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
constexpr U8 kOutputChannel = 2;

// One snapshot per call, so the sentences of a pass agree on position, time and speed. The
// position, time and date texts carry their own trailing commas, which is why the formats below
// put no comma after them. Data fields have meaning only while their valid flag is set.
struct NMEA_OUT_DATA
{
    BOOLEAN bNMEAOutEnabled, bGPSOutEnabled, bGPSValid;
    // Exactly the longest text: 12 characters of latitude, 13 of longitude and the terminator.
    char sPosition[26];
    // Six digits, the comma and the terminator; the same holds for the date.
    char sTime[8];
    char sDate[8];
    U32 nFixIndicator;
    F32 fHeading, fMagneticVariation, fSpeed; // fSpeed: speed over ground, m/s
    S32 nLocalTimeZone;
    BOOLEAN bNavOutEnabled, bNavValid, bACE, bPPD;
    char sOrigName[12], sDestName[12];
    char sDestPosition[26];
    F32 fTRK, fBRG, fXTE, fDTG, fDCV;
    BOOLEAN bDepthValid;
    F32 fDepth, fDepthOffset;
    BOOLEAN bTempValid;
    F32 fTemp;
    BOOLEAN bHeadingTrueValid, bMagneticSensorHeadingValid;
    F32 fHeadingTrue, fMagneticSensorHeading;
};

// Runs 0 to 3 and picks the group of sentences sent in the current call.
int s_nState = 0;
const char* const s_aNmeaTalkerId[2] = {"IN", "GP"};

bool prvValid(FOURCHARID id, DB_DATA_TYPE* v)
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetch(id, v, &b, nullptr) && b;
}
// With bValid false, a value whose valid flag is not set is accepted too, but the fetch itself
// must still succeed.
bool prvFloat(FOURCHARID id, F32* f, bool bValid = true)
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchFloat(id, f, &b, nullptr) && (b || !bValid);
}

// "ddmm.mmmm,N," (nDeg 2) or "dddmm.mmmm,E,": the minutes rounded to four places, a
// rounding up to 60 carried into the degrees.
int prvPrintCoord(char* s, size_t n, double v, int nDeg, char cPos, char cNeg)
{
    // The sign is used only for the letter at the end, so exactly 0 prints as N or E.
    const double a = std::fabs(v);
    int deg = (int)a;
    // For 47.9999999 this gives 599999.94, rounded to 600000; the carry below turns it into 48
    // degrees and 0 minutes instead of an impossible 60 minutes.
    long min = std::lround((a - deg) * 60.0 * 10000.0); // ten-thousandths of a minute
    if (min >= 600000)
    {
        ++deg;
        min -= 600000;
    }
    // As they are for any position; the bounds let the compiler see that the text fits.
    deg = std::clamp(deg, 0, 180);
    min = std::clamp(min, 0L, 599999L);
    // Longitude 8.25 has deg 8 and min 150000, which prints as "00815.0000,E,".
    return std::snprintf(s, n, "%0*d%02ld.%04ld,%c,", nDeg, deg, min / 10000, min % 10000,
                         v >= 0.0 ? cPos : cNeg);
}
void T_NMEA_vPrintPosition(char* s, size_t n, const POSITION& pos)
{
    const int k = prvPrintCoord(s, n, pos.lat, 2, 'N', 'S');
    // snprintf returns the length it wanted, not what it wrote, so k is checked against n before
    // it is used as an offset and taken from the remaining room.
    if (k > 0 && (size_t)k < n) (void)prvPrintCoord(s + k, n - (size_t)k, pos.lon, 3, 'E', 'W');
}

// x is the easting and y the northing, so callers pass the longitude entry first.
bool prvDegrees(S32 x, S32 y, POSITION* pos)
{
    const POINT mm{x, y};
    return nv_MeterToDegr(&mm, pos) == NV_SUCCESS;
}

// Works in a fixed order: the switches, the GPS data, then the navigation, whose validity depends
// on the GPS result.
void T_NMEA_vFetchData(NMEA_OUT_DATA* d)
{
    // The fields that stay unfilled below then read as zero or as empty text.
    std::memset(d, 0, sizeof *d);
    // Reused by several fetches; each condition reads it only after its own fetch has succeeded.
    BOOLEAN b = FALSE;
    d->bNMEAOutEnabled = H_DATABASE_bFetchBoolean(FCID("SNOE"), &b, nullptr, nullptr) && b;
    d->bGPSOutEnabled =
        d->bNMEAOutEnabled && H_DATABASE_bFetchBoolean(FCID("SNGE"), &b, nullptr, nullptr) && b;
    // Zeroed because the chain of conditions below stops at the first failure and may leave some
    // of these unfetched.
    DB_DATA_TYPE v{}, lat{}, lon{}, t{}, hdg{}, sog{};
    BOOLEAN bDst = FALSE;
    // In minutes, with 60 added for daylight saving: 120 with it on becomes 180, which ZDA prints
    // as "03,00".
    S32 tz = 0;
    POSITION pos{};
    // The speed is the GPS's own speed over ground: a water speed sensor is not asked.
    d->bGPSValid = H_DATABASE_bFetchBoolean(FCID("SDST"), &bDst, nullptr, nullptr) &&
                   H_DATABASE_bFetchS32(FCID("SLTZ"), &tz, nullptr, nullptr) && prvValid(FCID("IPFI"), &v) &&
                   v.u32Value != 0 && prvValid(FCID("ILAT"), &lat) && prvValid(FCID("ILON"), &lon) &&
                   prvDegrees(lon.s32Value, lat.s32Value, &pos) && prvValid(FCID("IDTM"), &t) &&
                   prvValid(FCID("IHDG"), &hdg) && prvValid(FCID("ISOG"), &sog);
    // Still zero if the chain stopped before IPFI was reached. It may be nonzero although a later
    // condition failed, so bGPSValid has to be tested before it is used.
    d->nFixIndicator = v.u32Value;
    // A zone from a damaged settings file cannot overflow or widen the ZDA fields.
    d->nLocalTimeZone = (S32)std::clamp<S64>((S64)tz + (bDst ? 60 : 0), -5999, 5999);
    if (d->bGPSValid)
    {
        T_NMEA_vPrintPosition(d->sPosition, sizeof d->sPosition, pos);
        const time_t tt = (time_t)t.u32Value;
        struct tm tmv;
        // The sentences carry UTC; the local zone goes out separately in ZDA.
        gmtime_r(&tt, &tmv);
        std::snprintf(d->sTime, sizeof d->sTime, "%02u%02u%02u,", (unsigned)tmv.tm_hour % 100u,
                      (unsigned)tmv.tm_min % 100u, (unsigned)tmv.tm_sec % 100u);
        // Day, month, two-digit year. For 5 March 2024 tm_mon is 2 and tm_year is 124, giving
        // "050324,". The remainders hold each part to two digits so that the text fits.
        std::snprintf(d->sDate, sizeof d->sDate, "%02u%02u%02u,", (unsigned)tmv.tm_mday % 100u,
                      (unsigned)(tmv.tm_mon + 1) % 100u, (unsigned)(tmv.tm_year + 1900 - 2000) % 100u);
        // This heading comes from IHDG and serves VTG and RMC; the compass headings for HDT and
        // HDG are kept apart below.
        d->fHeading = hdg.fValue;
        d->fSpeed = sog.fValue;
    }
    (void)prvFloat(FCID("IMGV"), &d->fMagneticVariation, false);
    // Headings of the compass go void when it has fallen silent.
    d->bHeadingTrueValid = prvFloat(FCID("IHDC"), &d->fHeadingTrue);
    d->bMagneticSensorHeadingValid = prvFloat(FCID("IHDM"), &d->fMagneticSensorHeading);

    U32 inip = 0;
    // Navigation sentences need the master switch, their own switch and a nonzero INIP. If any of
    // these is missing they are not sent at all, not even in the void form.
    d->bNavOutEnabled = d->bNMEAOutEnabled && H_DATABASE_bFetchBoolean(FCID("SNNE"), &b, nullptr, nullptr) &&
                        b && H_DATABASE_bFetchU32(FCID("INIP"), &inip, nullptr, nullptr) && inip != 0;
    U32 orig = 0, dest = 0;
    BOOLEAN ace = FALSE, ppd = FALSE;
    // The navigation values are taken without asking for their valid flags; a valid GPS position
    // and successful fetches are what is required. If the chain stops early, ace and ppd stay
    // FALSE.
    d->bNavValid = d->bGPSValid && H_DATABASE_bFetchU32(FCID("IOWP"), &orig, nullptr, nullptr) &&
                   H_DATABASE_bFetchU32(FCID("IDWP"), &dest, nullptr, nullptr) &&
                   prvFloat(FCID("ITRK"), &d->fTRK, false) && prvFloat(FCID("IXTE"), &d->fXTE, false) &&
                   prvFloat(FCID("IBRG"), &d->fBRG, false) && prvFloat(FCID("IDTG"), &d->fDTG, false) &&
                   prvFloat(FCID("IDCV"), &d->fDCV, false) &&
                   H_DATABASE_bFetchBoolean(FCID("IACE"), &ace, nullptr, nullptr) &&
                   H_DATABASE_bFetchBoolean(FCID("IPPD"), &ppd, nullptr, nullptr);
    d->bACE = ace;
    d->bPPD = ppd;
    if (d->bNavValid)
    {
        if (U_WSTRING_bIsUnicodeLanguage()) // sentences carry 8-bit text only
        {
            std::snprintf(d->sOrigName, sizeof d->sOrigName, "PREV_WPT");
            std::snprintf(d->sDestName, sizeof d->sDestName, "NEXT_WPT");
        }
        else
        {
            T_NAV_vCopyWaypointName(orig, d->sOrigName, sizeof d->sOrigName);
            T_NAV_vCopyWaypointName(dest, d->sDestName, sizeof d->sDestName);
        }
        POINT pt{};
        T_NAV_vCopyWaypointPoint(dest, &pt);
        POSITION dp{};
        // A destination that cannot be converted to degrees voids the whole navigation set, so
        // APB, BWR and RMB all fall back to their void forms.
        if (prvDegrees(pt.x, pt.y, &dp))
            T_NMEA_vPrintPosition(d->sDestPosition, sizeof d->sDestPosition, dp);
        else
            d->bNavValid = FALSE;
    }
    // The depth must be flagged valid, while the offset is a setting and need only be readable.
    d->bDepthValid = prvFloat(FCID("IDEP"), &d->fDepth) && prvFloat(FCID("SDPO"), &d->fDepthOffset, false);
    d->bTempValid = prvFloat(FCID("ITMP"), &d->fTemp);
}

// Completes the "*"-ended text and sends it on the output line.
void T_NMEA_vTransmitString(char* s)
{
    if (!std::strchr(s, '*')) return; // cut short by an absurd value: not sent
    // Adds to the text in place, which is why the callers print into four bytes fewer than their
    // buffers hold.
    T_NMEA_vAppendChecksum(s);
    T_NMEA_vTransmitConfigString(kOutputChannel, s);
}

// Any setting other than GP gives "IN", so an unexpected value cannot index outside the table.
const char* prvTalker(void)
{
    return s_aNmeaTalkerId[g_sNmea.eNmeaTalkerId == NMEA_TALKER_ID_GP ? 1 : 0];
}

// Variation is printed without its sign, followed by this letter: -2.5 goes out as "2.5,W", and
// zero counts as east.
char prvEastWest(F32 f)
{
    return f < 0.0f ? 'W' : 'E';
}

double prvKnots(F32 ms)
{
    return dConvertFromInternal(ms, D_SPEED, U_KNOTS);
}

double prvNm(F32 m)
{
    return dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES);
}

// Brings a difference of two angles back into 0 to 360: 5 - 10 gives -5, then 355. The result
// stays non-negative for inputs down to -360.
F32 prvMod360(F32 f)
{
    return std::fmod(f + 360.0f, 360.0f);
}

// Each sentence below is built in s (room for 100 characters and the checksum) and sent.
constexpr size_t kLen = 112;

// Sends the depth less the offset, then the offset, so a receiver gets the stored depth back by
// adding them. A depth of 5.0 m with an offset of 0.5 m goes out as "4.5,0.5". Needs no GPS fix.
void T_NMEA_vTransmitDPT(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bDepthValid)
    {
        const double off = dConvertFromInternal(d->fDepthOffset, D_DEPTH, U_METRES);
        std::snprintf(s, kLen - 4, "$%sDPT,%3.1f,%3.1f*", prvTalker(),
                      dConvertFromInternal(d->fDepth, D_DEPTH, U_METRES) - off, off);
    }
    else
        std::snprintf(s, kLen - 4, "$%sDPT,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

// Goes void without a GPS fix even when the compass heading itself is valid; HDT follows the same
// rule.
void T_NMEA_vTransmitHDG(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid && d->bMagneticSensorHeadingValid)
    {
        // Still 0 after the call when there is no deviation. The lone comma then put in sDev keeps
        // two empty fields, so the variation stays in its place.
        char dir = 0;
        const F32 dev = T_NMEA_fMagDeviation(&dir);
        char sDev[24] = "";
        if (dir)
            std::snprintf(sDev, sizeof sDev, "%3.1f,%c", dev, dir);
        else
            std::snprintf(sDev, sizeof sDev, ","); // no deviation received yet
        std::snprintf(s, kLen - 4, "$%sHDG,%3.1f,%s,%3.1f,%c*", prvTalker(), d->fMagneticSensorHeading, sDev,
                      std::fabs(d->fMagneticVariation), prvEastWest(d->fMagneticVariation));
    }
    else
        std::snprintf(s, kLen - 4, "$%sHDG,,,V,,V*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitHDT(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid && d->bHeadingTrueValid)
        std::snprintf(s, kLen - 4, "$%sHDT,%3.1f,T*", prvTalker(), d->fHeadingTrue);
    else
        std::snprintf(s, kLen - 4, "$%sHDT,,T*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitGLL(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid)
        std::snprintf(s, kLen - 4, "$%sGLL,%s%sA*", prvTalker(), d->sPosition, d->sTime);
    else
        std::snprintf(s, kLen - 4, "$%sGLL,,,,,,V*", prvTalker());
    T_NMEA_vTransmitString(s);
}

// East variation is positive, so the magnetic course is the true one less the variation. The same
// speed is sent twice, in knots and in km/h.
void T_NMEA_vTransmitVTG(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid)
        std::snprintf(s, kLen - 4, "$%sVTG,%3.1f,T,%3.1f,M,%3.1f,N,%3.1f,K*", prvTalker(), d->fHeading,
                      prvMod360(d->fHeading - d->fMagneticVariation), prvKnots(d->fSpeed),
                      dConvertFromInternal(d->fSpeed, D_SPEED, U_KPH));
    else
        std::snprintf(s, kLen - 4, "$%sVTG,,T,,M,,N,,K*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitRMC(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid)
        std::snprintf(s, kLen - 4, "$%sRMC,%sA,%s%3.1f,%3.1f,%s%3.1f,%c*", prvTalker(), d->sTime,
                      d->sPosition, prvKnots(d->fSpeed), d->fHeading, d->sDate,
                      std::fabs(d->fMagneticVariation), prvEastWest(d->fMagneticVariation));
    else
        std::snprintf(s, kLen - 4, "$%sRMC,,V,,,,,,,,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitGGA(const NMEA_OUT_DATA* d)
{
    // Twice the usual size, since five optional texts join the time and position.
    char s[2 * kLen];
    if (!d->bGPSValid)
    {
        std::snprintf(s, sizeof s - 4, "$%sGGA,,,,,,0,,,,,,,,*", prvTalker());
        T_NMEA_vTransmitString(s);
        return;
    }
    // A text left empty still has its commas in the format, so a missing value gives an empty
    // field and does not shift the later ones.
    char sats[12] = "", hdop[16] = "", alt[24] = "", age[16] = "", station[12] = "";
    DB_DATA_TYPE v{}, w{};
    if (prvValid(FCID("ISAN"), &v)) std::snprintf(sats, sizeof sats, "%02u", v.u32Value % 100u);
    // The bound keeps the printed number within its buffer; a NaN fails the comparison as well and
    // leaves the field empty. The altitude and age are checked in the same way.
    if (prvValid(FCID("IHDP"), &v) && std::fabs(v.fValue) < 1.0e5f)
        std::snprintf(hdop, sizeof hdop, "%3.1f", v.fValue);
    if (prvValid(FCID("IALT"), &v) && std::fabs(v.fValue) < 1.0e7f)
        std::snprintf(alt, sizeof alt, "%3.1f", v.fValue);
    // Age and station belong to a differential fix, indicator 2, and are filled together or not at
    // all.
    if (d->nFixIndicator == 2 && prvValid(FCID("IDGA"), &v) && prvValid(FCID("IDGS"), &w) &&
        std::fabs(v.fValue) < 1.0e7f)
    {
        std::snprintf(age, sizeof age, "%3.1f", v.fValue);
        std::snprintf(station, sizeof station, "%04d", (int)(w.u32Value % 10000u));
    }
    // The lone "," argument yields the two empty fields between the altitude's unit and the age,
    // where the geoid separation and its unit belong.
    std::snprintf(s, sizeof s - 4, "$%sGGA,%s%s%d,%s,%s,%s,M,%s,%s,%s*", prvTalker(), d->sTime, d->sPosition,
                  (int)d->nFixIndicator, sats, hdop, alt, ",", age, station);
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitZDA(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bGPSValid)
    {
        const S32 z = d->nLocalTimeZone;
        // The sign is printed on its own because whole hours can be zero: -30 minutes has to read
        // "-00,30", and dividing the signed value would lose the minus.
        const S32 a = z < 0 ? -z : z;
        // Splits the date text into pairs and puts a fixed century before the year: "050324,"
        // becomes "05,03,2024".
        std::snprintf(s, kLen - 4, "$%sZDA,%s%c%c,%c%c,20%c%c,%s%02d,%02d*", prvTalker(), d->sTime,
                      d->sDate[0], d->sDate[1], d->sDate[2], d->sDate[3], d->sDate[4], d->sDate[5],
                      z < 0 ? "-" : "", (int)(a / 60 % 100), (int)(a % 60));
    }
    else
        std::snprintf(s, kLen - 4, "$%sZDA,,,,,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitMTW(const NMEA_OUT_DATA* d)
{
    char s[kLen];
    if (d->bTempValid)
        std::snprintf(s, kLen - 4, "$%sMTW,%3.1f,C*", prvTalker(),
                      dConvertFromInternal(d->fTemp, D_TEMPERATURE, U_CELSIUS));
    else
        std::snprintf(s, kLen - 4, "$%sMTW,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

// A negative cross-track error means steer right; zero and above mean steer left. The sentences
// send the size of the error separately, without its sign.
char prvSteer(F32 xte)
{
    return xte < 0.0f ? 'R' : 'L';
}

char prvAV(BOOLEAN b)
{
    return b ? 'A' : 'V';
}

// The bearing to the destination is sent twice, the second time as the heading to steer.
void T_NMEA_vTransmitAPB(const NMEA_OUT_DATA* d)
{
    if (!d->bNavOutEnabled) return;
    char s[kLen];
    if (d->bNavValid)
        std::snprintf(s, kLen - 4, "$%sAPB,A,A,%5.3f,%c,N,%c,%c,%3.1f,T,%s,%3.1f,T,%3.1f,T*", prvTalker(),
                      std::fabs(prvNm(d->fXTE)), prvSteer(d->fXTE), prvAV(d->bACE), prvAV(d->bPPD), d->fTRK,
                      d->sDestName, d->fBRG, d->fBRG);
    else
        std::snprintf(s, kLen - 4, "$%sAPB,A,V,,,,V,V,,,,,,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

// The time text can be relied on here because bNavValid is never set without bGPSValid. The
// position is the destination's, not the vessel's.
void T_NMEA_vTransmitBWR(const NMEA_OUT_DATA* d)
{
    if (!d->bNavOutEnabled) return;
    char s[kLen];
    if (d->bNavValid)
        std::snprintf(s, kLen - 4, "$%sBWR,%s%s%3.1f,T,%3.1f,M,%5.3f,N,%s*", prvTalker(), d->sTime,
                      d->sDestPosition, d->fBRG, prvMod360(d->fBRG - d->fMagneticVariation), prvNm(d->fDTG),
                      d->sDestName);
    else
        std::snprintf(s, kLen - 4, "$%sBWR,,,,,,,,,,,,*", prvTalker());
    T_NMEA_vTransmitString(s);
}

void T_NMEA_vTransmitRMB(const NMEA_OUT_DATA* d)
{
    if (!d->bNavOutEnabled) return;
    char s[kLen];
    if (d->bNavValid)
    {
        // RMB caps both distances: an error of 12 nautical miles goes out as 9.990 and a range of
        // 1500 as 999.900. APB and BWR send the uncapped values.
        const double xte = std::fmin(std::fabs(prvNm(d->fXTE)), 9.99);
        const double dtg = std::fmin(prvNm(d->fDTG), 999.9);
        // One arrival letter stands for both flags here, so either one gives A; APB reports them
        // separately.
        std::snprintf(s, kLen - 4, "$%sRMB,A,%5.3f,%c,%s,%s,%s%5.3f,%3.1f,%3.1f,%c*", prvTalker(), xte,
                      prvSteer(d->fXTE), d->sOrigName, d->sDestName, d->sDestPosition, dtg, d->fBRG,
                      prvKnots(d->fDCV), prvAV(d->bACE || d->bPPD));
    }
    else
        std::snprintf(s, kLen - 4, "$%sRMB,V,,,,,,,,,,,,V*", prvTalker());
    T_NMEA_vTransmitString(s);
}

} // namespace

// Calls 0 and 2 of the cycle send APB, BWR and MTW, with GLL and VTG added on 0 and GGA and ZDA on
// 2. Calls 1 and 3 send RMB and RMC. Depth goes out every time, and so do the compass headings
// while GPS output is on.
void T_NMEA_vHandleTransmit(void)
{
    NMEA_OUT_DATA d;
    // Has to come before the test of the master switch, because that switch is read as part of the
    // snapshot.
    T_NMEA_vFetchData(&d);
    const int step = s_nState;
    // Advances before the early return, so the cycle keeps moving while output is off and may
    // resume at any of the four steps.
    s_nState = (s_nState + 1) % 4;
    if (!d.bNMEAOutEnabled) return;
    T_NMEA_vTransmitDPT(&d);
    if (d.bGPSOutEnabled)
    {
        T_NMEA_vTransmitHDG(&d);
        T_NMEA_vTransmitHDT(&d);
    }
    const bool gps = d.bGPSOutEnabled;
    if (step == 0 || step == 2)
    {
        T_NMEA_vTransmitAPB(&d);
        T_NMEA_vTransmitBWR(&d);
        if (gps && step == 0)
        {
            T_NMEA_vTransmitGLL(&d);
            T_NMEA_vTransmitVTG(&d);
        }
        if (gps && step == 2)
        {
            T_NMEA_vTransmitGGA(&d);
            T_NMEA_vTransmitZDA(&d);
        }
        // Outside the GPS conditions, so the water temperature is sent even with GPS output
        // switched off.
        T_NMEA_vTransmitMTW(&d);
    }
    else
    {
        T_NMEA_vTransmitRMB(&d);
        if (gps) T_NMEA_vTransmitRMC(&d);
    }
}
