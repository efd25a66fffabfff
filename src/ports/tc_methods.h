// The prediction methods behind the tides and currents interface (ports/gp_tc.h): the series
// and event lists in caller time over the harmonic engine (ports/tc_engine.h), the NOAA
// station queries, and the British Admiralty method (the standard-port curve, its tide
// results and secondary ports, and the tidal streams).
//
// Caller time: signed seconds since 1970-01-01 00:00 of the user's local clock (the local date
// and time read as UTC), in 64 bits (TC_TIME) to reach the tables' end in 2050. Engine time =
// caller time - 946 684 800 - the record's shift (LocalTimeOffset minus the station's
// meridian; 32 bits, so a zone ten hours from the station's meridian converts too). British
// Admiralty curve times are seconds since 2000 in the standard port's standard time, its node
// data taken at UTC.
//
// All functions work on caller-owned records and the station table's scratch Buffer; none
// allocates or keeps state. Statuses as in ports/gp_tc.h.
#pragma once
#include "ports/tc_engine.h"

// ---- British Admiralty tide parameters of a date ------------------------------------------
typedef struct tag_ba_pair
{
    fixed phase;   // turns (degrees / 360, rounded half away from zero); 0 when amplitude is 0
    S16 amplitude; // millimetres (f4, f6: x 1000)
} BA_PAIR;

enum
{
    BA_M2 = 0,
    BA_S2 = 1,
    BA_K1 = 2,
    BA_O1 = 3,
    BA_F4 = 4,
    BA_F6 = 5,
};

struct tag_ba_tide_param
{
    S16 mean_level; // Z0 of the date, millimetres
    S16 seasonal;   // seasonal change of the date's month, millimetres
    BA_PAIR pair[6];
    S32 meridian_offset;   // seconds, of the standard port
    S32 local_offset_diff; // LocalTimeOffset - meridian_offset (32 bits)
};

// A derived constituent of the simplified harmonic method: {source pair, constituent row,
// phase offset (turns), amplitude ratio (16.16)}.
typedef struct tag_ba_element
{
    S32 source;
    S32 row;
    fixed offset;
    fixed ratio;
} BA_ELEMENT;
constexpr int BA_M2_ELEMENTS = 7, BA_S2_ELEMENTS = 3, BA_SIMPLE_ELEMENTS = 10;
extern const BA_ELEMENT ba_m2_elements[BA_M2_ELEMENTS];
extern const BA_ELEMENT ba_s2_elements[BA_S2_ELEMENTS];
extern const BA_ELEMENT ba_simple_elements[BA_SIMPLE_ELEMENTS];

// The three groups of a parameter record (M2 with 7 components, S2 with 3, the diurnal group
// of 10 with the mean level plus the seasonal change) and their terms at an instant.
typedef struct tag_ba_groups
{
    tide_component components[BA_M2_ELEMENTS + BA_S2_ELEMENTS + BA_SIMPLE_ELEMENTS];
    PRIMARY_TIDE_DATA group[3];
} BA_GROUPS;
typedef struct tag_ba_terms
{
    local_tide_data terms[3];
} BA_TERMS;

// Builds the parameter record of a date (the time serves the mean level by the moon's age)
// and points pParam at it. TC_SUCCESS; TC_WARN_NO_DATA for a value not given; TC_ERR_DATE;
// the moon phases' TC_WARN_DATE_RANGE.
ERRORCODE tc_GetTideParamByDate(BA_STATION* s, UT_DATE date, UT_TIME time, BA_TIDE_PARAM* p);
// The table's level by the days from the last and to the next spring (new or full moon),
// entry 0 the age lag in days: n = min(|days since - lag|, days to + lag), entry n + 2 for
// n 0 .. 7 (n below 0: entry 2), else entry 1. TC_WARN_NO_DATA for a level not given.
ERRORCODE tc_BA_Mean_Level(SLONG offset, UT_DATE date, UT_TIME time, const double table[10], double* pLevel);
// ceil((time 1 - time 2) / 86 400). TC_SUCCESS; TC_ERR_DATE.
ERRORCODE ddays(SLONG offset, UT_DATE d1, UT_TIME t1, UT_DATE d2, UT_TIME t2, SINT* pDays);
// Moves a date and time back by whole days (forward for negative days). TC_ERR_DATE.
ERRORCODE subtract_days(SLONG offset, UT_DATE* pDate, UT_TIME* pTime, SINT days);

void ba_make_groups(const BA_TIDE_PARAM* p, BA_GROUPS* groups);
void compute_local_ba_tide_data(const BA_GROUPS* groups, BA_TERMS* terms, U32 t);
// The curve at station time t from prepared terms, millimetres in 16.16.
fixed compute_ba_tide(const BA_TIDE_PARAM* p, const BA_GROUPS* groups, const BA_TERMS* terms, U32 t);
S32 ba_compute_primary_tide(const BA_TIDE_PARAM* p, U32 t);
void ba_compute_primary_tide_array(const BA_TIDE_PARAM* p, U32 t0, S32 step, S32 count, S32* heights);
// The next high (0) or low (1) water after start; type 6 at start + 144 000 or the bracket's
// end when none lies within 40 hours.
void ba_next_primary_tide(tide_extreme* result, const BA_TIDE_PARAM* p, U32 start);

// ---- series and event lists in caller time ---------------------------------------------------
// Tide series: Intensity metres, Type RISING (above the previous value) or FALLING; a single
// NOAA value is typed by the next extreme (FALLING before a low water). Current series:
// Intensity signed units, FLOOD_CURRENT with the flood direction or EBB_CURRENT with the ebb
// direction (arc-minutes), no direction below 0.1 unit; rotary series typed by the next event.
// Batches of 256 values in the Buffer's raw arrays. All return TC_SUCCESS.
ERRORCODE TC_compute_primary_tide_array(const PRIMARY_TIDE_DATA* station, TC_TIME t, S32 step, S32 n,
                                        TIDE* out, S32* raw, fixed* ratios);
ERRORCODE TC_compute_secondary_tide_array(const SECONDARY_TIDE_DATA* station, TC_TIME t, S32 step, S32 n,
                                          TIDE* out, S32* raw, fixed* ratios);
ERRORCODE TC_compute_primary_current_array(const PRIMARY_CURRENT_DATA* station, TC_TIME t, S32 step, S32 n,
                                           CURRENT* out, S32* raw);
ERRORCODE TC_compute_secondary_current_array(const SECONDARY_CURRENT_DATA* station, TC_TIME t, S32 step,
                                             S32 n, CURRENT* out, S32* raw, fixed* ratios);
ERRORCODE TC_compute_primary_rotary_array(const ROTARY_CURRENT_DATA* rotary, TC_TIME t, S32 step, S32 n,
                                          CURRENT* out, current_data* raw, fixed* ratios);
ERRORCODE TC_compute_secondary_rotary_array(const SECONDARY_CURRENT_DATA* station, TC_TIME t, S32 step, S32 n,
                                            CURRENT* out, current_data* raw, S32* types, fixed* ratios);
ERRORCODE TC_ba_compute_primary_tide_array(const BA_TIDE_PARAM* p, TC_TIME t, S32 step, S32 n, TIDE* out,
                                           S32* raw);
// The next n events from t (Time caller time, Intensity metres or signed units, Direction
// arc-minutes); null events (6, 8) pass through.
ERRORCODE TC_next_primary_tides(const PRIMARY_TIDE_DATA* station, TC_TIME t, TIDE* out, S32 n, fixed* ratios);
ERRORCODE TC_next_secondary_tides(const SECONDARY_TIDE_DATA* station, TC_TIME t, TIDE* out, S32 n,
                                  fixed* ratios);
ERRORCODE TC_next_primary_currents(const PRIMARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                   fixed* ratios);
ERRORCODE TC_next_secondary_currents(const SECONDARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                     fixed* ratios);
ERRORCODE TC_next_primary_rotaries(const ROTARY_CURRENT_DATA* rotary, TC_TIME t, CURRENT* out, S32 n,
                                   fixed* ratios);
ERRORCODE TC_next_secondary_rotaries(const SECONDARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                     fixed* ratios);
ERRORCODE TC_ba_next_primary_tides(const BA_TIDE_PARAM* p, TC_TIME t, TIDE* out, S32 n);

// ---- NOAA station queries (a loaded TC_GLOBALS) ------------------------------------------------
// Times of day HHMMSS, directions in degrees. A secondary single value or series needs all six
// of its corrections (else TC_WARN_NO_DATA); its day falls back to the reference's events,
// corrected where its kind's corrections are given (others NOTIDE, NOCURR).
ERRORCODE tc_NOAATide(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, TIDE* pTide);
ERRORCODE tc_NOAATides(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                       TIDE* pTides);
ERRORCODE tc_NOAADailyTides(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, tag_tides* pTides);
ERRORCODE tc_NOAACurrent(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, CURRENT* pCurrent);
// kind: the station data type; bit 3 rotary, bit 2 alone TC_ERR_SEARCH.
ERRORCODE tc_NOAACurrents(TC_GLOBALS* g, U32 secondary, U16 kind, UT_DATE date, UT_TIME time, SINT hours,
                          USHORT step, CURRENT* pCurrents);
ERRORCODE tc_NOAADailyCurrents(TC_GLOBALS* g, U32 secondary, U16 kind, UT_DATE date, tag_currents* pCurrents);
ERRORCODE tc_NOAADailySecondaryCurrents(TC_GLOBALS* g, UT_DATE date, tag_currents* pCurrents);
ERRORCODE tc_NOAADailySimpleCurrents(TC_GLOBALS* g, U32 secondary, UT_DATE date, tag_currents* pCurrents);
// One rotary value (primary or secondary) at a caller time.
ERRORCODE tc_NOAARotaryCurrent(TC_GLOBALS* g, BOOL bPrimary, TC_TIME t, CURRENT* pCurrent);
ERRORCODE tc_NOAAPrimaryRotaryCurrent(TC_GLOBALS* g, BOOL ignored, TC_TIME t, CURRENT* pCurrent);

// ---- British Admiralty tide results -------------------------------------------------------------
// The caller built s->pParam for the date (the series builds its own from the start).
ERRORCODE tc_BATide(BA_STATION* s, BOOL bPrimary, UT_DATE date, UT_TIME time, TIDE* pTide);
ERRORCODE tc_BATides(BA_STATION* s, BOOL bPrimary, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                     TIDE* pTides);
ERRORCODE tc_BADailyTides(BA_STATION* s, BOOL bPrimary, UT_DATE date, tag_tides* pTides);
ERRORCODE tc_BASecondaryTide(BA_STATION* s, UT_DATE date, UT_TIME time, TIDE* pTide);
ERRORCODE tc_BASecondaryTides(BA_STATION* s, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                              TIDE* pTides);
// Five standard-port events of the date (Time HHMMSS from its midnight) as secondary events.
ERRORCODE tc_BASecondaryDailyTides(BA_STATION* s, UT_DATE date, tag_tides* pTides);
// The standard port's high waters of the day, 1 to 3, each tc_date2time(nMeridian, date, time).
ERRORCODE tc_GetHWTides(BA_STATION* s, UT_DATE date, SINT* pCount, TC_TIME* pHW1, TC_TIME* pHW2,
                        TC_TIME* pHW3);
// The standard-port events around a moment: the last before it and the first at or after it.
ERRORCODE tc_GetBABigEvents(BA_STATION* s, UT_DATE date, UT_TIME time, TIDE* pPrevious, TIDE* pNext);
// Marks an event NOTIDE when the secondary heights of its kind cannot be formed (first turning
// a port without neap differences onto its spring line).
void tc_SetBASecHeight(BA_STATION* s, TIDE* pEvent);
// The secondary time of day of an event by the interpolated differences. TC_ERR_NO_INTERVAL.
ERRORCODE tc_GetBASecWaterTime(const BA_STATION* s, TIDE* pEvent);
// A standard-port event into the secondary port's. TC_WARN_NO_DATA for a NOTIDE event;
// TC_ERR_SEARCH for equal levels; TC_ERR_NO_INTERVAL.
ERRORCODE tc_GetBABigSec(BA_STATION* s, UT_DATE date, TIDE* pEvent);

// ---- British Admiralty tidal streams ------------------------------------------------------------
ERRORCODE tc_CheckBACurrent(const BA_CURRENT_DATA* c);
ERRORCODE tc_DaySpringNeapRatio(const BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, SINT* pKind,
                                FLOAT* pRatio);
// Slack before flood, strongest flood, slack before ebb, strongest ebb as hours -6 .. +6.
// TC_SUCCESS; TC_WARN_EVENT_HOURS when two coincide (the hours still given).
ERRORCODE tc_FindBACurrentOffsets(const BA_CURRENT_DATA* c, SINT kind, FLOAT ratio, SINT* pSlackFlood,
                                  SINT* pMaxFlood, SINT* pSlackEbb, SINT* pMaxEbb);
// The table value of an hour (-6 .. 6): the hour's direction and blended rate, Type the hour.
ERRORCODE tc_BADayCurrent(const BA_CURRENT_DATA* c, SINT hour, SINT kind, FLOAT ratio, CURRENT* pCurrent);
// Replaces an hourly entry's provisional hour by its event type.
void tc_BACurrentType(CURRENT* pEntry, CURRENT* pPrevious, SINT p, SINT q, SINT s1, SINT s2);
ERRORCODE tc_BACurrent(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, CURRENT* pCurrent);
ERRORCODE tc_BACurrents(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, SINT hours,
                        USHORT step, CURRENT* pCurrents);
ERRORCODE tc_BADailyCurrents(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, tag_currents* pCurrents);
