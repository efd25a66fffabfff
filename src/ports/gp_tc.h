// Tides and currents: the station records of the port-services data, the working records they
// load into, sun and moon times and the principal moon phases. The harmonic engine that
// predicts from the working records is ports/tc_engine.h.
//
// Stations are port-services sites whose service entry for the tide-station table (type 13)
// or the current-station table (type 14) points at a service-data record (ports/gp_bluep.h):
// its 16-bit value is the station data type, its block word the table type of the reference
// station, its block long the reference's service-data offset (0: a primary station), and its
// data the station record.
//
// Station data type (service value):
//   bits 0-1  tide records: 1 heights in feet, else metres; current records: 2 hydraulic
//             (speeds in hundredths, the sum predicts the signed square), else ordinary
//   bits 2-3  current kind: 0 reversing, 8 rotary (north and east components), 12 rotary
//             (flood direction as reference), 4 not supported
//   bits 4-7  method: 0x00, 0x40 NOAA harmonic; 0x80 British Admiralty simplified; 0x90,
//             0x20 British Admiralty with extra data (tides) or tidal streams (currents)
//
// Station records (little-endian; byte signed 8-bit, word signed 16-bit, number an IEEE
// single read by ch_ReadFloatCache: exponent field 0 is 0.0, an exponent 32 or more from the
// bias is "not given", the all-0xFF double TC_NOT_GIVEN):
//   NOAA tide        +2 meridian (minutes to add to UTC), +16 four levels, +32 Z0, +36 n x
//                    {amplitude, phase degrees}, n = (length - 36) / 8, the row k of each
//   NOAA secondary   +2 meridian, +4 high-water time difference (min), +8 ratio, +12 height
//   tide             difference (m), +16 low-water time difference, +20 ratio, +24 difference
//   NOAA current     +2 meridian, +20 flood direction, +36 ebb direction (degrees, not given:
//                    0), +40 Z0, +44 n x {amplitude, phase} (n = (length - 44) / 8); rotary
//                    (kind bits set): n = (length - 48) / 16, +44 + 8n Z0 and +48 + 8n n pairs
//                    of the second axis
//   NOAA secondary   +2 meridian, +4 slack before flood, +8 maximum flood, +12 slack before
//   current          ebb, +16 maximum ebb (minutes), +20 flood ratio, +24 ebb ratio; past 28
//                    bytes +44 flood and +60 ebb direction (degrees; not given: 0)
//   BA simplified    +2 meridian, +16 MHWS MHWN MLWN MLWS, +32 Z0, +36 {phase, amplitude} of
//                    M2 S2 K1 O1, +68 F4 phase, f4, F6 phase, f6 (not given: 0), past 88
//                    bytes +84 twelve monthly seasonal changes of the mean level
//   BA extra data    the first 32 bytes as above, then 14 sections {count c, c numbers}:
//                    1 mean-level table (at most 10), 2-9 phase and amplitude of M2, S2, K1,
//                    O1, 10-13 F4 phase, f4, F6 phase, f6, 14 seasonal change (present only
//                    when its count byte lies within the length); at most 12 monthly values;
//                    c > 1 sets the section's flag (0x0001 << (section - 1))
//   BA secondary     +16 four pairs {standard-port time, time difference} (minutes: high
//                    water 1, 2, low water 1, 2), +48 four height differences, +64 twelve
//                    seasonal changes while bytes remain
//   BA stream        +2 meridian, +8 13 hourly blocks (-6 .. +6 h from high water at the
//                    standard port) {hour byte, direction word >= 0, spring rate, second
//                    direction word, neap rate}; the rates must be given
// Only the bytes copied into the table's UC_Buffer (1 536 at most) are read: a field beyond
// them is not given (numbers) or 0 (words).
//
// Every call works on caller-owned records and the caller's BPTABLE (whose HarmonicInfoTable
// it overwrites); reads of the chart file unwind to the calling task's armed point when the
// file went away (ports/gp_bluep.h). One query per table at a time.
#pragma once
#include "ports/gp_bluep.h"
#include "ports/tc_fixed.h"
#include "zuriderev/gp_util.h"

// ---- statuses --------------------------------------------------------------------------
constexpr ERRORCODE TC_SUCCESS = 0x80000000u;
constexpr ERRORCODE TC_ERR_CROSSING = 0x1001Cu;       // no altitude crossing near the guess
constexpr ERRORCODE TC_ERR_SEARCH = 0x1001Du;         // bad search direction, or no rise or set
constexpr ERRORCODE TC_ERR_TOO_MANY = 0x1001Eu;       // more than 150 constituents
constexpr ERRORCODE TC_ERR_METHOD = 0x1001Fu;         // unsupported method or current kind
constexpr ERRORCODE TC_ERR_DATE = 0x10021u;           // a date or time conversion failed
constexpr ERRORCODE TC_ERR_REFERENCE = 0x10023u;      // reference station of another method
constexpr ERRORCODE TC_WARN_NO_DATA = 0x10010017u;    // missing or refused station data
constexpr ERRORCODE TC_WARN_DATE_RANGE = 0x1001001Eu; // before 2000-02-01, or past the tables

constexpr ERRORCODE TC_ERR_NO_INTERVAL = 0x10018u;    // no interval for a secondary time difference
constexpr ERRORCODE TC_ERR_STEP = 0x10024u;           // series step 0
constexpr ERRORCODE TC_ERR_NO_CURRENTS = 0x10011u;    // daily currents: the station has no current data
constexpr ERRORCODE TC_WARN_NO_SUNRISE = 0x10010018u; // sunset found
constexpr ERRORCODE TC_WARN_NO_SUNSET = 0x10010019u;  // sunrise found
constexpr ERRORCODE TC_WARN_NO_SUN_EVENT = 0x1001001Au;
constexpr ERRORCODE TC_WARN_MOONRISE_DAY = 0x1001001Bu; // moonrise not on the day asked
constexpr ERRORCODE TC_WARN_MOONSET_DAY = 0x1001001Cu;  // moonset not on the day asked
constexpr ERRORCODE TC_WARN_MOON_DAYS = 0x1001001Du;    // neither on the day asked
constexpr ERRORCODE TC_WARN_EVENT_HOURS = 0x1001001Fu;  // two tidal-stream event hours coincide
constexpr ERRORCODE TC_WARN_NO_STREAM = 0x10010021u;    // a tidal stream table without stream

constexpr S32 TC_TIDE_TABLE = 13;
constexpr S32 TC_CURRENT_TABLE = 14;

// ---- numbers as read ----------------------------------------------------------------------
// The not-given marker: a double whose 8 bytes are all 0xFF.
extern const double TC_NOT_GIVEN;
BOOL IsNaF(const double* p);
// True when a value read from a record is given (not the marker).
inline bool tc_bGiven(double v)
{
    return !IsNaF(&v);
}
// Reads a number at the cursor into *p (advancing 4 bytes); TRUE when it is not given.
BOOL IsNaN(U8** ppCursor, double* p);
// x 65 536 rounded half away from zero, then truncated (saturated outside 16.16).
fixed tc_ToFixed(double x);
double tc_ToFLOAT(fixed v);

// A time difference of a station record (seconds, as a double) in whole seconds: truncated,
// and kept within two days, which no real difference approaches, so that the sums of times a
// query forms stay inside 32 bits; a value that is no number counts as 0.
inline S32 tc_DifferenceSeconds(double seconds)
{
    constexpr double LIMIT = 2 * 86400;
    if (!(seconds == seconds)) return 0;
    return (S32)(seconds > LIMIT ? LIMIT : seconds < -LIMIT ? -LIMIT : seconds);
}

// ---- engine records -----------------------------------------------------------------------
// A harmonic (primary) station: the constituents of one axis.
typedef struct tag_primary_tide_data
{
    S16 mean_level;             // Z0: millimetres, or thousandths of the speed unit
    S32 count;                  // stored constituents (amplitude not 0)
    tide_component* components; // into the table's HarmonicComponentA (or B)
    S32 meridian_offset;        // seconds to add to UTC for the station's standard time
    S32 local_offset_diff;      // LocalTimeOffset - meridian_offset, seconds (32 bits)
} PRIMARY_TIDE_DATA;

// A harmonic current axis: the tide fields, then its directions.
typedef struct tag_primary_current_data : tag_primary_tide_data
{
    U16 flood_direction; // arc-minutes, 21 600 a turn
    U16 ebb_direction;
    S32 hydraulic; // 1: the sum predicts the signed square of the speed
} PRIMARY_CURRENT_DATA;

typedef struct tag_secondary_tide_data
{
    const PRIMARY_TIDE_DATA* primary;
    S32 hw_time_diff;   // seconds
    S16 hw_height_diff; // millimetres
    fixed hw_height_ratio;
    S32 lw_time_diff;
    S16 lw_height_diff;
    fixed lw_height_ratio;
    S32 meridian_offset; // seconds, of the secondary station
    S32 local_offset_diff;
} SECONDARY_TIDE_DATA;

typedef struct tag_rotary_current_data
{
    const PRIMARY_CURRENT_DATA* first_axis;
    const PRIMARY_CURRENT_DATA* second_axis; // 90 degrees clockwise of the reference direction
    U16 reference_direction;                 // arc-minutes: 0, or the flood direction
    U16 flood_direction;
    U16 ebb_direction;
} ROTARY_CURRENT_DATA;

typedef struct tag_secondary_current_data
{
    const void* reference; // PRIMARY_CURRENT_DATA, or ROTARY_CURRENT_DATA for a rotary station
    S32 flood_time_diff;   // seconds, maximum flood
    S16 flood_speed_diff;  // 0
    fixed flood_speed_ratio;
    S32 slack_flood_time_diff;
    S32 ebb_time_diff;
    S16 ebb_speed_diff; // 0
    fixed ebb_speed_ratio;
    S32 slack_ebb_time_diff;
    U16 flood_direction; // arc-minutes
    U16 ebb_direction;
    S32 meridian_offset;
    S32 local_offset_diff;
} SECONDARY_CURRENT_DATA;

// ---- working records ------------------------------------------------------------------------
typedef struct tag_tc_globals
{
    BPTABLE* pBPTable;
    S32 nRefMeridian;   // seconds, of the record holding the constituents
    S32 nMeridian;      // seconds, of the station itself
    S32 nMeridianShift; // LocalTimeOffset - nMeridian
    double dZ0, dSecondZ0;
    // As read (TC_NOT_GIVEN kept): tides minutes and millimetres, currents seconds and ratios.
    double dSlackFloodTimeDiff, dSlackEbbTimeDiff, dHighTimeDiff, dLowTimeDiff;
    double dHighRatio, dLowRatio, dHighDiff, dLowDiff;
    double dFloodDirection, dEbbDirection, dSecFloodDirection, dSecEbbDirection;
    double dLevel[4];
    PRIMARY_TIDE_DATA PrimaryTide;
    SECONDARY_TIDE_DATA SecondaryTide;
    PRIMARY_CURRENT_DATA PrimaryCurrent;
    PRIMARY_CURRENT_DATA SecondAxis;
    SECONDARY_CURRENT_DATA SecondaryCurrent;
    ROTARY_CURRENT_DATA Rotary;
} TC_GLOBALS;

// The British Admiralty tide parameters of a date (the standard-port tide curve).
struct tag_ba_tide_param;
typedef struct tag_ba_tide_param BA_TIDE_PARAM;

constexpr U16 BA_FLAG_SEASONAL = 0x2000;

typedef struct tag_ba_station
{
    BPTABLE* pBPTable;
    BA_TIDE_PARAM* pParam;
    U16 nFlags;                              // 0x0001 << (section - 1) for each section given month by month
    S32 nMeridian;                           // seconds, of the standard port
    double dPhase[12][4], dAmplitude[12][4]; // months x M2, S2, K1, O1; January the single value
    double dF4Phase[12], dF4[12], dF6Phase[12], dF6[12];
    double dMeanLevel[10]; // [0] Z0 while flag 0x0001 is clear
    double dSeasonal[12];
    double dMHWS, dMHWN, dMLWN, dMLWS;
    U16 nRefType; // service value of the standard port
    U16 nOwnType; // service value of a secondary port
    double dRefTime[4], dTimeDiff[4], dHeightDiff[4], dSecSeasonal[12];
} BA_STATION;

typedef struct tag_ba_hour
{
    double dHour, dDirection, dSpringRate, dSecondDirection, dNeapRate;
} BA_HOUR;

typedef struct tag_ba_current_data
{
    BPTABLE* pBPTable;
    S32 nMeridian;
    BA_HOUR Hour[13]; // Hour[0] is 6 hours before high water
} BA_CURRENT_DATA;

// ---- loaders ----------------------------------------------------------------------------------
// Prepares a fresh record for one query (kind 0 tides, 1 currents; no difference): everything
// zero, the table pointer set.
void tc_InitGlobalsStruct(TC_GLOBALS* p, SINT kind, BPTABLE* pTable);

// A NOAA tide station (and its reference when refOffset is not 0) into g; *pServiceValue
// becomes the reference's value. TC_SUCCESS; TC_ERR_TOO_MANY; TC_ERR_REFERENCE; the
// port-services call's status. A refused record (logged) leaves g as it was.
ERRORCODE tc_NOAATideDataLoad(TC_GLOBALS* g, S32 item, U32 offset, U32 refOffset, U16 length,
                              U16* pServiceValue);
// A NOAA current station; a secondary's reference lies in the table of refTableType.
ERRORCODE tc_NOAACurrentDataLoad(TC_GLOBALS* g, S32 item, U32 offset, S32 refTableType, U32 refOffset,
                                 U16 length, U16* pServiceValue);
// The record of a secondary current station (64 bytes at most) into g.
ERRORCODE tc_SecondaryCurrentDataLoad(TC_GLOBALS* g, S32 item, U32 offset, UC_BUFFER* pBuffer);
// A British Admiralty port (its standard port when refOffset is not 0).
ERRORCODE tc_BATideDataLoad(BA_STATION* s, S32 item, U32 offset, U32 refOffset, U16 length,
                            U16* pServiceValue);
// The 14 sections of a record with extra data, already in *pBuffer: TC_SUCCESS;
// TC_WARN_NO_DATA (logged) for a count above 12 (10 for section 1), s left as it was.
ERRORCODE tc_BAExtraTideDataLoad(BA_STATION* s, UC_BUFFER* pBuffer, U16 length);
// A tidal stream and, when refOffset is not 0, its standard port into s. TC_WARN_NO_DATA for
// a negative direction or a missing rate.
ERRORCODE tc_BACurrentDataLoad(BA_STATION* s, BA_CURRENT_DATA* c, S32 item, U32 offset, S32 refTableType,
                               U32 refOffset, U16 length, U16* pServiceValue);
// Common data item 0 into first_year, num_epochs, max_cst.
ERRORCODE tc_GetGlobalCommonConstituents(BPTABLE* pTable);

// ---- sun, moon and time ----------------------------------------------------------------------
// UNIX seconds are seconds since 1970-01-01 00:00 UTC, carried in 64 bits: the node and moon
// tables serve to 2050, past the 32-bit count (19 January 2038). Julian days doubles;
// longitudes positive to the west; right ascension, sidereal time and longitude in hours.
typedef S64 TC_TIME;
// ut_date2time and ut_time2date on 64-bit seconds, with their statuses: UT_OK; UT_NO_SUCH for
// a date that does not exist (30 February, minutes or seconds past 59) or a count below 0;
// UT_NEGATIVE for a moment before 1970 or after 2069 (the last year DDMMYY can name). Hours
// above 23 add their seconds, as in ut_date2time.
SINT tc_date2time(SLONG offset, UT_DATE date, UT_TIME time, TC_TIME* pSecs);
SINT tc_time2date(TC_TIME secs, UT_DATE* pDate, UT_TIME* pTime, SLONG offset);
ERRORCODE tc_julian2time_t(double jd, TC_TIME* t);
ERRORCODE tc_time_t2julian(TC_TIME t, double* jd);
SINT tc_sign(double x);
// atan(y / x) in 0 .. 2 pi.
double tc_atan_circ(double x, double y);
ERRORCODE tc_altit(double dec, double ha, double lat, double* alt);
ERRORCODE tc_lst(double jd, double longitude, double* lst);
ERRORCODE tc_lpsun(double jd, double* ra, double* dec);
// Topocentric moon for a latitude and local sidereal time.
ERRORCODE tc_lpmoon(double jd, double lat, double lst, double* ra, double* dec);
// body 1 sun, others the moon.
ERRORCODE tc_body_altitude(double jd, double lat, double longitude, SINT body, double* alt);
// The next (direction 1) or previous (-1) rising or setting to -0.83 degrees, searched in
// 4-hour steps, at most 200 of them: TC_SUCCESS with *jd and *pRising; TC_ERR_SEARCH with *jd
// -1e10 for a bad direction or no event within the steps (polar day or night).
ERRORCODE tc_find_next_body_event(double* jd, double lat, double longitude, BOOL* pRising, SINT direction,
                                  SINT body);
// The same on UNIX seconds, longitude in degrees: TC_SUCCESS; TC_ERR_SEARCH (*t unchanged).
ERRORCODE tc_next_sun_event(TC_TIME* t, FLOAT lat, FLOAT lon, SINT direction, BOOL* pRising);
ERRORCODE tc_next_moon_event(TC_TIME* t, FLOAT lat, FLOAT lon, SINT direction, BOOL* pRising);
// The time the body reaches alt near a guess: TC_SUCCESS; TC_ERR_CROSSING with *jd -1e10.
ERRORCODE tc_jd_sun_alt(double alt, double jdGuess, double lat, double longitude, BOOL* pRising, SINT body,
                        double* jd);
// JD of phase kind (0 new, 1 first quarter, 2 full, 3 last quarter) of lunation n since 1900.
ERRORCODE tc_flmoon(SINT n, SINT kind, double* jd);

// Principal phases from the table, in seconds since 2000-01-01 00:00 UTC: quarter k is at
// moon_approximated_phase(k) + moon_phase_correction[k], k = 0 (new moon of 6 January 2000)
// .. 2523 (January 2051), of kind k mod 4.
constexpr S32 TC_MOON_QUARTERS = 2524;
extern const S16 moon_phase_correction[TC_MOON_QUARTERS];
S32 moon_approximated_phase(SINT k);
// The first phase strictly after (before) t: TC_SUCCESS; TC_WARN_DATE_RANGE past the table.
ERRORCODE next_moon_phase(ULONG t2000, ULONG* pTime, SINT* pKind);
ERRORCODE previous_moon_phase(ULONG t2000, ULONG* pTime, SINT* pKind);
// Lunations since the new moon of 6 January 2000 in 16.16 (its fraction the moon's age):
// TC_SUCCESS; TC_WARN_DATE_RANGE within the first two quarters or past the table.
ERRORCODE moon_phase_fraction(ULONG t2000, fixed* pFraction);
// The same on UNIX seconds.
ERRORCODE TC_next_moon_phase(TC_TIME t, TC_TIME* pTime, SINT* pKind);
ERRORCODE TC_previous_moon_phase(TC_TIME t, TC_TIME* pTime, SINT* pKind);
ERRORCODE TC_moon_phase_fraction(TC_TIME t, fixed* pFraction);
// The phase after (direction 1) or before (-1) a local date and time (offset seconds from
// UTC); *pWhen becomes the phase's local date and time. TC_SUCCESS; TC_WARN_DATE_RANGE before
// 1 February 2000 or past the table; TC_ERR_DATE; TC_ERR_SEARCH for another direction.
ERRORCODE tc_GetNextPrevMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind, SINT direction);
ERRORCODE tc_GetPrevMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind);
ERRORCODE tc_GetNextMoonPhase(SLONG offset, UT_DATETIME* pWhen, SINT* pKind);

// ---- results -------------------------------------------------------------------------------
// Tide codes.
enum
{
    HIGH_TIDE = 0,
    LOW_TIDE = 1,
    UP_TIDE = 2,   // a height of 0 or more
    DOWN_TIDE = 3, // a height below 0
    RISING = 4,
    FALLING = 5,
    NOTIDE = 6, // an empty entry, or an event not on the day asked
};
// Current codes.
enum
{
    MAX_FLOOD = 0,
    MAX_EBB = 1,
    SLACK_BEFORE_FLOOD = 2,
    SLACK_BEFORE_EBB = 3,
    FLOOD_CURRENT = 4,
    EBB_CURRENT = 5,
    UNDIRECT_CURRENT = 6,
    SLACK = 7,
    NOCURR = 8, // an empty entry, or an event not on the day asked
};

typedef struct tag_tide
{
    UCHAR Type;
    TC_TIME Time;    // HHMMSS of the user's local clock; past 240000 or negative on the next or
                     // previous day (the methods carry a caller time in it: 64 bits)
    FLOAT Intensity; // height, metres
} TIDE;

typedef struct tag_current
{
    UCHAR Type;
    TC_TIME Time;    // as in TIDE
    FLOAT Direction; // degrees from north 0 .. 360; 0 or less: no direction
    FLOAT Intensity; // speed, knots (or the station's unit)
} CURRENT;

constexpr int TC_DAY_TIDES = 5;
constexpr int TC_DAY_CURRENTS = 11;
struct tag_tides
{
    TIDE Tide[TC_DAY_TIDES];
};
struct tag_currents
{
    CURRENT Curr[TC_DAY_CURRENTS];
};

typedef U16 USHORT; // a series step, in 3-minute units

// Phase kinds of tc_GetMoonPhase: 0 new moon, 1 first quarter, 2 full moon, 3 last quarter.
typedef SINT phase;

// ---- the tides and currents interface --------------------------------------------------------
// Questions about the tide and current stations of a port-services table: a value at a local
// moment, a series at a regular step, the day's events; sun and moon times and moon phases.
// Dates and times are the user's local clock (DDMMYY, HHMMSS); the table's LocalTimeOffset
// (seconds added to UTC) and MagneticVariation (degrees) are this interface's two settings,
// which bp_ResetBPTable sets to 0. Each station query reloads the station into the table's
// scratch areas and works in its own frame: one query per table at a time, on the thread
// that armed the chart-file unwind point (ports/gp_bluep.h); nothing is allocated.
//
// The method follows bits 4-7 of the station data type: tide stations 0x00, 0x40 NOAA, 0x80,
// 0x90, 0x20 British Admiralty; current stations 0x00, 0x40 NOAA, 0x20 British Admiralty
// tidal streams; others TC_ERR_METHOD.
//
// Statuses of every station query, besides those of the port-services calls and of the loaders
// (returned unchanged):
//   TC_SUCCESS
//   TC_ERR_STEP           a series step of 0 (the array untouched)
//   TC_WARN_DATE_RANGE    a date before 1 February 2000, or a date (series end) from
//                         1 December 2050, which the node and moon tables cannot serve
//   TC_ERR_DATE           a date or time that cannot be converted
//   TC_ERR_METHOD         unsupported method bits or current kind
//   TC_WARN_NO_DATA       the station has no data (offset 0), or a needed value is missing
//   TC_ERR_NO_CURRENTS    daily currents of a station without current data
//   TC_ERR_SEARCH         degenerate event heights or times; a rotary kind a series cannot take
//   TC_ERR_NO_INTERVAL    a secondary port time with no reference interval
//   TC_WARN_NO_STREAM     a tidal stream table without stream (a moment or series still filled)
//   TC_WARN_EVENT_HOURS   tidal-stream event hours coincide (a series still filled, all
//                         UNDIRECT_CURRENT)
// Daily results are emptied (NOTIDE, NOCURR) once the station is found; they always hold 5 or
// 11 entries, events off the day marked empty. Current directions are given the magnetic
// variation and series and daily speeds are magnitudes.

// LocalTimeOffset := ut_timeofstosecs(offset) (a signed HHMMSS such as -50000), 0 outside
// +-9999:59:59. TC_SUCCESS.
ERRORCODE tc_SetLocalTimeOffset(BPTABLE* pTable, UT_TIMEOFS offset);
ERRORCODE tc_SetMagneticVariation(BPTABLE* pTable, FLOAT variation);
// The standard-time offset of a station's own tables, seconds (its record's meridian x 60).
// TC_WARN_NO_DATA for a site without station data.
ERRORCODE tc_GetTimeMeridian(BPTABLE* pTable, SINT portCode, BOOL bCurrent, SLONG* pMeridian);

// One value: Intensity, Type UP_TIDE / DOWN_TIDE (British Admiralty and NOAA), Time the time asked.
ERRORCODE tc_GetTideByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME when, TIDE* pTide);
// Type UNDIRECT_CURRENT (tidal streams), FLOOD_CURRENT / EBB_CURRENT (NOAA), or NOCURR when
// the moment has no value (a stream more than 6 hours from both high waters: TC_WARN_NO_DATA).
ERRORCODE tc_GetCurrentByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME when, CURRENT* pCurrent);
// hours x 20 / step entries (integer division), one every step x 3 minutes from start; Time
// runs on with ut_addtimeofs past 240000. 25 hours at step 5: 100 entries. The caller's array
// holds that many.
ERRORCODE tc_GetTidesByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME start, SINT hours, USHORT step,
                                TIDE* pTides);
ERRORCODE tc_GetCurrentsByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME start, SINT hours, USHORT step,
                                   CURRENT* pCurrents);
// The high and low waters of a local day in time order, at most 5; NOTIDE entries stay where
// an event falls off the day (the result is not compacted).
ERRORCODE tc_DailyTidesByPortCode(BPTABLE* pTable, SINT portCode, UT_DATE date, tag_tides* pTides);
// Strongest flood and ebb and the slacks of a local day, at most 11, then NOCURR.
ERRORCODE tc_DailyCurrentsByPortCode(BPTABLE* pTable, SINT portCode, UT_DATE date, tag_currents* pCurrents);
// The same by name: the first tide (current) station whose name begins with the text; the name
// search's status (such as BP_WARN_NO_NAME) is returned unchanged.
ERRORCODE tc_GetTideByPortName(BPTABLE* pTable, const char* name, UT_DATETIME when, TIDE* pTide);
ERRORCODE tc_GetCurrentByPortName(BPTABLE* pTable, const char* name, UT_DATETIME when, CURRENT* pCurrent);
ERRORCODE tc_GetTidesByPortName(BPTABLE* pTable, const char* name, UT_DATETIME start, SINT hours, USHORT step,
                                TIDE* pTides);
ERRORCODE tc_GetCurrentsByPortName(BPTABLE* pTable, const char* name, UT_DATETIME start, SINT hours,
                                   USHORT step, CURRENT* pCurrents);
ERRORCODE tc_DailyTidesByPortName(BPTABLE* pTable, const char* name, UT_DATE date, tag_tides* pTides);
ERRORCODE tc_DailyCurrentsByPortName(BPTABLE* pTable, const char* name, UT_DATE date,
                                     tag_currents* pCurrents);

// The kind of the latest principal moon phase at or before a local moment (offset seconds
// from UTC). TC_SUCCESS; TC_WARN_DATE_RANGE; TC_ERR_DATE.
ERRORCODE tc_GetMoonPhase(SLONG offset, UT_DATETIME when, phase* pPhase);
// Sunrise and sunset of a local day (offset seconds from UTC) at a position in degrees
// (latitude north positive, longitude positive to the west), as local HHMMSS. TC_SUCCESS;
// TC_WARN_NO_SUNRISE (a sunset found), TC_WARN_NO_SUNSET (a sunrise found),
// TC_WARN_NO_SUN_EVENT (neither, as in polar day or night); TC_ERR_DATE.
ERRORCODE tc_GetSunriseSunset(SLONG offset, UT_DATE date, FLOAT latitude, FLOAT longitude, UT_TIMEOFS* pRise,
                              UT_TIMEOFS* pSet);
// The first moonrise and moonset from the local midnight, written in every case; TC_SUCCESS
// when both fall on the day, TC_WARN_MOONRISE_DAY, TC_WARN_MOONSET_DAY or TC_WARN_MOON_DAYS
// when one or both fall on another; TC_ERR_SEARCH when no event was found; TC_ERR_DATE.
ERRORCODE tc_GetMoonriseMoonset(SLONG offset, UT_DATE date, FLOAT latitude, FLOAT longitude,
                                UT_TIMEOFS* pRise, UT_TIMEOFS* pSet);

// Date and time of a date-time (or the date alone when pWhen is null), with the month and day
// when both are asked. TC_SUCCESS; TC_WARN_DATE_RANGE before 1 February 2000 or from
// 1 December 2050; TC_ERR_DATE for an invalid date or time.
ERRORCODE tc_SplitDateTime(const UT_DATETIME* pWhen, UT_DATE* pDate, UT_TIME* pTime, SINT* pMonth,
                           SINT* pDay);
// A direction (degrees) turned by the table's variation into 0 .. 360; 0 or less, or any
// direction while the variation is 0, unchanged. 358 + 5: 3; 10 - 15: 355.
FLOAT tc_MagneticVariation(const BPTABLE* pTable, FLOAT direction);
