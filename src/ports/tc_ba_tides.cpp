// British Admiralty tide results: a standard port's moment, series and day from its curve,
// and secondary ports, whose high and low waters are the standard port's moved by interpolated
// time differences and changed by height differences, their heights between following the
// standard curve mapped onto the secondary times and range. Event times inside are seconds
// from the local midnight of the date asked (HHMMSS in the records, past 240000 or negative on
// the neighbouring days).
#include "ports/tc_methods.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr S32 DAY = 86400;
constexpr S32 HALF_DAY = 43200;
constexpr S32 HOUR = 3600;
constexpr S32 SKIP = 7200;       // a secondary series' next event lies this far on
constexpr S32 SAME_KIND = 21600; // same-kind events closer than this are one entry
constexpr S32 DAY_EVENTS = 5;
constexpr int MAX_PAIRS = 200; // more event pairs than any series of days needs
// With this bit set in nOwnType the time difference is interpolated by clock time in
// tc_GetBASecWaterTime; without it one constant difference serves each kind of water.
constexpr U16 OWN_INTERPOLATED = 0x0008;

// A missing or non-finite correction counts as zero, so it cannot spoil the height it is added to.
double prvOrZero(double v)
{
    return tc_bGiven(v) && std::isfinite(v) ? v : 0.0;
}

bool prvHigh(const TIDE& e)
{
    return e.Type == HIGH_TIDE;
}

// The caller time of the date's local midnight.
ERRORCODE prvMidnight(const BA_STATION* s, UT_DATE date, TC_TIME* pMidnight)
{
    TC_TIME m = 0;
    if (tc_date2time(s->nMeridian, date, 0, &m) != UT_OK) return TC_ERR_DATE;
    *pMidnight = (TC_TIME)((S64)m + s->nMeridian);
    return TC_SUCCESS;
}

// The double remainder keeps r within 0 to 59 for negative times as well. Exactly 30 seconds goes
// down: 90 gives 60, 91 gives 120, and -10 has r = 50 and gives 0.
TC_TIME prvRoundMinute(TC_TIME t)
{
    const TC_TIME r = ((t % 60) + 60) % 60;
    return r <= 30 ? t - r : t - r + 60;
}

// The next standard-port event from caller time t, its Time a caller time.
TIDE prvNextEvent(const BA_STATION* s, TC_TIME t)
{
    // The call's result is ignored, so this preset is what the caller sees if the search stores
    // nothing: no tide, at the time asked.
    TIDE e = {NOTIDE, t, 0};
    (void)TC_ba_next_primary_tides(s->pParam, t, &e, 1);
    return e;
}

// The standard port's seasonal change of a month (1 .. 12), metres.
double prvSeasonal(const BA_STATION* s, ULONG month)
{
    const S32 mi = month >= 1 && month <= 12 ? (S32)month - 1 : 0;
    // Without the seasonal flag the first element serves every month, and a month outside 1 to 12
    // also falls back to it.
    return prvOrZero(s->dSeasonal[(s->nFlags & BA_FLAG_SEASONAL) ? mi : 0]);
}

// A secondary port's time difference of largest magnitude (the first of equals), signed.
S32 prvLargestDifference(const BA_STATION* s)
{
    double c = 0;
    for (double d : s->dTimeDiff)
        if (tc_bGiven(d) && std::fabs(d) > std::fabs(c)) c = d;
    return tc_DifferenceSeconds(c);
}

// One standard-port event as a secondary event (height kept for the mapping).
struct Event
{
    TIDE standard, secondary;
};

// tc_SetBASecHeight has to run first, because it may fill in the neap differences that
// tc_GetBABigSec reads. An event it cannot serve becomes NOTIDE and still returns success, so
// callers must test the type as well as the code.
ERRORCODE prvConvert(BA_STATION* s, UT_DATE date, Event* e)
{
    e->secondary = e->standard;
    tc_SetBASecHeight(s, &e->secondary);
    if (e->secondary.Type == NOTIDE) return TC_SUCCESS;
    return tc_GetBABigSec(s, date, &e->secondary);
}

// The standard-port events around a moment as secondary events, and the date's midnight.
ERRORCODE prvAround(BA_STATION* s, UT_DATE date, UT_TIME time, TC_TIME* pMidnight, Event* pPrevious,
                    Event* pNext)
{
    ERRORCODE st = prvMidnight(s, date, pMidnight);
    if (st == TC_SUCCESS) st = tc_GetBABigEvents(s, date, time, &pPrevious->standard, &pNext->standard);
    if (st == TC_SUCCESS) st = prvConvert(s, date, pPrevious);
    if (st == TC_SUCCESS) st = prvConvert(s, date, pNext);
    return st;
}

// The secondary height at moment x (seconds from the midnight of the standard port's date)
// from the standard curve mapped onto the pair's secondary times and heights.
ERRORCODE prvMapped(const BA_STATION* s, TC_TIME midnight, const Event& previous, const Event& next, S32 x,
                    double* pHeight)
{
    // The mapping needs one high and one low water; two of a kind, or a missing event, leave no
    // range to map onto.
    if (previous.secondary.Type == NOTIDE || next.secondary.Type == NOTIDE) return TC_WARN_NO_DATA;
    if (previous.secondary.Type == next.secondary.Type) return TC_WARN_NO_DATA;
    const Event& hw = prvHigh(previous.secondary) ? previous : next;
    const Event& lw = prvHigh(previous.secondary) ? next : previous;
    const S32 sHW = ut_timeofstosecs(hw.secondary.Time), sLW = ut_timeofstosecs(lw.secondary.Time);
    const S32 pHW = ut_timeofstosecs(hw.standard.Time), pLW = ut_timeofstosecs(lw.standard.Time);
    const double spread = next.standard.Intensity - previous.standard.Intensity;
    // Both values are divisors below: the secondary interval for the time scale, the standard
    // range for the height fraction.
    if (sHW == sLW || spread == 0) return TC_ERR_SEARCH;
    // Time is stretched about high water. With standard waters at 21600 and 43200 and secondary
    // ones at 24000 and 48000, v is 0.9, so x = 36000 lies 12000 after the secondary high water
    // and asks for 10800 after the standard one.
    const double v = std::fabs((double)(pHW - pLW)) / std::fabs((double)(sHW - sLW));
    const S32 mapped = pHW + tc_DifferenceSeconds(std::round(v * (x - sHW)));
    // The standard height found becomes a fraction of the standard range, counted from the next
    // event. Falling from 5.0 to 1.0, a height of 3.0 is 0.5 of the range; with secondary heights
    // 4.0 and 0.8 that gives 0.8 + 0.5 * 3.2 = 2.4.
    TIDE h = {NOTIDE, 0, 0};
    S32 raw = 0;
    (void)TC_ba_compute_primary_tide_array(s->pParam, midnight + mapped, 0, 1, &h, &raw);
    *pHeight = next.secondary.Intensity + std::fabs((h.Intensity - next.standard.Intensity) / spread) *
                                              (previous.secondary.Intensity - next.secondary.Intensity);
    return TC_SUCCESS;
}

// For points on the curve the type tells the sign of the height, zero counting as UP_TIDE, and not
// whether the water is rising.
void prvTyped(TIDE* t, double height, UT_TIMEOFS time)
{
    t->Intensity = height;
    t->Time = time;
    t->Type = height >= 0 ? UP_TIDE : DOWN_TIDE;
}

// The day's events from the standard curve: entries of one kind merged, 5 at most, their
// Time HHMMSS from the midnight; c: the secondary port's largest time difference.
void prvDaySearch(const BA_STATION* s, TC_TIME midnight, S32 c, tag_tides* out)
{
    // The window is shifted so that events the time difference carries into the day are found. For
    // c = 3600 it runs from 3 hours before midnight to 23:00, since a later standard event would
    // fall on the next day; for a negative c it runs past the day's end.
    const TC_TIME start = midnight - 2 * HOUR - std::abs(c);
    const TC_TIME last = midnight + DAY - c, far = midnight + 2 * DAY;
    // Times are rounded to the minute here, so the merging, the end test and the stored entry all
    // work with the same value.
    auto next = [s](TC_TIME from)
    {
        TIDE e = prvNextEvent(s, from);
        e.Time = prvRoundMinute(e.Time);
        return e;
    };
    TIDE e = next(start);
    S32 k = 0;
    while (k < DAY_EVENTS && e.Time < last)
    {
        TIDE entry = e;
        TIDE f = next(entry.Time + HOUR);
        // A stronger event of the same kind replaces the entry however far on it lies; a weaker
        // one is passed over unless it comes at least 6 hours later, when it starts an entry of
        // its own. A high of 5.0 at 10:00 followed by one of 5.1 at 12:00 leaves only the latter.
        for (int guard = 0; guard < 16; ++guard)
        {
            if (f.Time > far || f.Type != entry.Type) break;
            const bool bMore = entry.Type == NOTIDE || (prvHigh(entry) ? f.Intensity > entry.Intensity
                                                                       : f.Intensity < entry.Intensity);
            if (bMore)
                entry = f;
            else if (f.Time - entry.Time >= SAME_KIND)
                break;
            f = next(f.Time + HOUR);
        }
        entry.Time = ut_secstotimeofs(entry.Time - midnight);
        out->Tide[k++] = entry;
        // The event that ended the merging opens the next entry, so it is not searched for again.
        e = f;
    }
}

// Restores the station's parameter pointer when a series built its own.
struct ParamScope
{
    BA_STATION* s;
    BA_TIDE_PARAM* before;
    explicit ParamScope(BA_STATION* station) : s(station), before(station->pParam) {}
    // tc_BATides hands tc_GetTideParamByDate a parameter block on its own stack, so the station
    // must not keep a pointer to it; the destructor puts the old one back on every return path.
    ~ParamScope() { s->pParam = before; }
};
} // namespace

void tc_SetBASecHeight(BA_STATION* s, TIDE* pEvent)
{
    // Elements 0 and 1 are the high water differences at dMHWS and dMHWN, 2 and 3 the low water
    // ones at dMLWN and dMLWS. The filling below changes the station itself, so a second call
    // finds the neap values given and leaves them.
    double* d = s->dHeightDiff;
    if (!tc_bGiven(d[1]) && !tc_bGiven(d[2]) && tc_bGiven(d[0]) && tc_bGiven(d[3]))
    {
        // No neap differences: both kinds interpolate on the spring line.
        d[1] = d[3];
        d[2] = d[0];
        // The levels must move with the differences: both kinds then use the line through dMLWS
        // with d[3] and dMHWS with d[0].
        s->dMHWN = s->dMLWS;
        s->dMLWN = s->dMHWS;
    }
    if (pEvent->Type == HIGH_TIDE ? !(tc_bGiven(d[0]) && tc_bGiven(d[1]))
                                  : !(tc_bGiven(d[2]) && tc_bGiven(d[3])))
        pEvent->Type = NOTIDE;
}

// The difference is interpolated linearly by clock time between two reference times, in a pattern
// repeating every 12 hours. With T0 = 0, T1 = 21600, D0 = 600 and D1 = 1000, an event at 5400 gets
// 700, and one at 32400, on the way back to D0, gets 800.
ERRORCODE tc_GetBASecWaterTime(const BA_STATION* s, TIDE* pEvent)
{
    const int i = prvHigh(*pEvent) ? 0 : 2;
    const double T0 = s->dRefTime[i], T1 = s->dRefTime[i + 1], D0 = s->dTimeDiff[i], D1 = s->dTimeDiff[i + 1];
    if (!tc_bGiven(T0) || !tc_bGiven(T1) || !tc_bGiven(D0) || !tc_bGiven(D1))
    {
        pEvent->Type = NOTIDE;
        return TC_SUCCESS;
    }
    // The clock time is brought into 0 to 86400 for the lookup, and the whole days removed are
    // added back at the end: -7200 becomes 79200 with days = -86400.
    S32 f = ut_timeofstosecs(pEvent->Time), days = 0;
    while (f < 0)
    {
        f += DAY;
        days -= DAY;
    }
    while (f > DAY)
    {
        f -= DAY;
        days += DAY;
    }
    struct Interval
    {
        double a, da, b, db;
        bool bOpen;
    };
    const Interval intervals[] = {
        {T0, D0, T1, D1, true},
        {T1, D1, T0 + HALF_DAY, D0, true},
        {T0 + HALF_DAY, D0, T1 + HALF_DAY, D1, true},
        {T1 + HALF_DAY, D1, T0 + DAY, D0, f <= DAY},
        {T1 - HALF_DAY, D1, T0, D0, true},
    };
    for (const Interval& r : intervals)
    {
        if (!r.bOpen || f < r.a || f > r.b) continue;
        // Equal reference times give an interval of no length, where its first difference is taken
        // instead of dividing by zero.
        const double diff = r.b == r.a ? r.da : r.da + (f - r.a) * (r.db - r.da) / (r.b - r.a);
        pEvent->Time = ut_secstotimeofs(f + tc_DifferenceSeconds(diff) + days);
        return TC_SUCCESS;
    }
    // Reached when the reference times leave a gap, and the event is then unchanged. With T0 =
    // 18000 and T1 = 46800 the earliest interval starts at 3600, so an event at 0 has none.
    return TC_ERR_NO_INTERVAL;
}

// The event is converted in place, time first, because the month of the secondary seasonal change
// depends on the moved time. Missing station values turn it into NOTIDE with success, while an
// event that is NOTIDE already returns a warning.
ERRORCODE tc_GetBABigSec(BA_STATION* s, UT_DATE date, TIDE* pEvent)
{
    if (pEvent->Type == NOTIDE) return TC_WARN_NO_DATA;
    const bool bHigh = prvHigh(*pEvent);
    if (s->nOwnType & OWN_INTERPOLATED)
    {
        const ERRORCODE st = tc_GetBASecWaterTime(s, pEvent);
        if (st != TC_SUCCESS || pEvent->Type == NOTIDE) return st;
    }
    else
    {
        const double D = s->dTimeDiff[bHigh ? 0 : 2];
        if (!tc_bGiven(D))
        {
            pEvent->Type = NOTIDE;
            return TC_SUCCESS;
        }
        pEvent->Time = ut_secstotimeofs(ut_timeofstosecs(pEvent->Time) + tc_DifferenceSeconds(D));
    }
    const double Lhi = bHigh ? s->dMHWS : s->dMLWN, Llo = bHigh ? s->dMHWN : s->dMLWS;
    const double dhi = s->dHeightDiff[bHigh ? 0 : 2], dlo = s->dHeightDiff[bHigh ? 1 : 3];
    if (!tc_bGiven(Lhi) || !tc_bGiven(Llo) || !tc_bGiven(dhi) || !tc_bGiven(dlo))
    {
        pEvent->Type = NOTIDE;
        return TC_SUCCESS;
    }
    if (Lhi == Llo) return TC_ERR_SEARCH;
    const double h = pEvent->Intensity;
    // The height difference follows a straight line through the two levels and goes on beyond
    // them. With levels 5 and 4 and differences -0.5 and -0.3, a height of 4.5 gives 4.5 - 0.3 -
    // 0.1 = 4.1.
    double result = h + dlo + (h - Llo) * (dhi - dlo) / (Lhi - Llo);
    ULONG month = 0;
    (void)ut_getmonth(date, &month);
    result -= prvSeasonal(s, month);
    // The secondary port's own change for the month of the event's own local date.
    TC_TIME midnight = 0;
    // An event at 240500 on 31 January takes the February value. Both conversions use meridian 0,
    // so only the calendar counts, and the date asked stands in if either fails.
    UT_DATE own = date;
    UT_TIME unused = 0;
    if (tc_date2time(0, date, 0, &midnight) == UT_OK)
        (void)tc_time2date((TC_TIME)((S64)midnight + ut_timeofstosecs(pEvent->Time)), &own, &unused, 0);
    (void)ut_getmonth(own, &month);
    result += month >= 1 && month <= 12 ? prvOrZero(s->dSecSeasonal[month - 1]) : 0.0;
    pEvent->Intensity = result;
    return TC_SUCCESS;
}

// Finds the last event before the moment and the first one at or after it. Without an earlier
// event, the previous one stays NOTIDE at the time asked.
ERRORCODE tc_GetBABigEvents(BA_STATION* s, UT_DATE date, UT_TIME time, TIDE* pPrevious, TIDE* pNext)
{
    if (!s->pParam) return TC_WARN_NO_DATA;
    TC_TIME midnight = 0;
    ERRORCODE st = prvMidnight(s, date, &midnight);
    if (st != TC_SUCCESS) return st;
    const TC_TIME t = midnight + ut_timeofstosecs((UT_TIMEOFS)time);
    TIDE previous = {NOTIDE, t, 0};
    // The walk starts half a day back and goes forward; each new search begins an hour after the
    // last event so that it does not return the same one.
    TIDE e = prvNextEvent(s, t - HALF_DAY);
    for (int guard = 0; guard < 16 && e.Type != NOTIDE && e.Time < t; ++guard)
    {
        previous = e;
        e = prvNextEvent(s, e.Time + HOUR);
    }
    previous.Time = ut_secstotimeofs(previous.Time - midnight);
    e.Time = ut_secstotimeofs(e.Time - midnight);
    *pPrevious = previous;
    *pNext = e;
    return TC_SUCCESS;
}

ERRORCODE tc_BATide(BA_STATION* s, BOOL bPrimary, UT_DATE date, UT_TIME time, TIDE* pTide)
{
    if (!bPrimary) return tc_BASecondaryTide(s, date, time, pTide);
    if (!s->pParam) return TC_WARN_NO_DATA;
    TC_TIME t = 0;
    if (tc_date2time(s->nMeridian, date, time, &t) != UT_OK) return TC_ERR_DATE;
    TIDE one = {NOTIDE, 0, 0};
    S32 raw = 0;
    (void)TC_ba_compute_primary_tide_array(s->pParam, (TC_TIME)((S64)t + s->nMeridian), 0, 1, &one, &raw);
    prvTyped(pTide, one.Intensity, (UT_TIMEOFS)time);
    return TC_SUCCESS;
}

// The step counts units of 3 minutes, so 24 hours with step 2 give 24 * 20 / 2 = 240 entries 360
// seconds apart, and pTides must have room for them. The parameters are prepared before the two
// kinds of port part ways, since the secondary series searches through the station's pParam.
ERRORCODE tc_BATides(BA_STATION* s, BOOL bPrimary, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                     TIDE* pTides)
{
    if (step == 0) return TC_ERR_STEP;
    ParamScope scope(s);
    BA_TIDE_PARAM param;
    ERRORCODE st = tc_GetTideParamByDate(s, date, time, &param);
    if (st != TC_SUCCESS) return st;
    if (!bPrimary) return tc_BASecondaryTides(s, date, time, hours, step, pTides);
    TC_TIME t = 0;
    if (tc_date2time(s->nMeridian, date, time, &t) != UT_OK) return TC_ERR_DATE;
    const S32 n = hours * 20 / step;
    if (n <= 0) return TC_SUCCESS;
    (void)TC_ba_compute_primary_tide_array(&param, (TC_TIME)((S64)t + s->nMeridian), step * 180, n, pTides,
                                           s->pBPTable->HarmonicInfoTable.Buffer.Sint);
    // The labels are HHMMSS values and need ut_addtimeofs: adding 3000 to 123000 as plain numbers
    // would give 126000 instead of 130000.
    UT_TIMEOFS at = (UT_TIMEOFS)time;
    const UT_TIMEOFS increment = ut_secstotimeofs(step * 180);
    for (S32 i = 0; i < n; ++i)
    {
        prvTyped(&pTides[i], pTides[i].Intensity, at);
        at = ut_addtimeofs(at, increment);
    }
    return TC_SUCCESS;
}

// The pair is chosen by the standard port's times, so the moment asked can lie outside the
// secondary times of the pair; the mapping then follows the standard curve past the event.
ERRORCODE tc_BASecondaryTide(BA_STATION* s, UT_DATE date, UT_TIME time, TIDE* pTide)
{
    TC_TIME midnight = 0;
    Event previous = {}, next = {};
    ERRORCODE st = prvAround(s, date, time, &midnight, &previous, &next);
    if (st != TC_SUCCESS) return st;
    double h = 0;
    st = prvMapped(s, midnight, previous, next, ut_timeofstosecs((UT_TIMEOFS)time), &h);
    if (st != TC_SUCCESS) return st;
    prvTyped(pTide, h, (UT_TIMEOFS)time);
    return TC_SUCCESS;
}

ERRORCODE tc_BASecondaryTides(BA_STATION* s, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                              TIDE* pTides)
{
    if (step == 0) return TC_ERR_STEP;
    TC_TIME midnight = 0;
    Event previous = {}, next = {};
    ERRORCODE st = prvAround(s, date, time, &midnight, &previous, &next);
    if (st != TC_SUCCESS) return st;
    const S32 n = hours * 20 / step, stride = step * 180;
    const S32 end = ut_timeofstosecs((UT_TIMEOFS)time) + hours * HOUR;
    S32 x = ut_timeofstosecs((UT_TIMEOFS)time), i = 0;
    for (int pairs = 0; pairs < MAX_PAIRS && x < end && i < n; ++pairs)
    {
        if (previous.secondary.Type == NOTIDE || next.secondary.Type == NOTIDE) return TC_WARN_NO_DATA;
        // A pair serves the entries up to its later standard time, after which the walk moves on
        // to the next pair.
        const S32 limit =
            std::max(ut_timeofstosecs(previous.standard.Time), ut_timeofstosecs(next.standard.Time));
        double h = 0;
        // A pair with coinciding secondary times or equal heights gives no entry.
        if (prvMapped(s, midnight, previous, next, x, &h) == TC_SUCCESS)
            for (; x < limit && x < end && i < n; x += stride, ++i)
            {
                st = prvMapped(s, midnight, previous, next, x, &h);
                if (st != TC_SUCCESS) return st;
                prvTyped(&pTides[i], h, ut_secstotimeofs(x));
            }
        previous = next;
        TIDE e = prvNextEvent(s, midnight + x + SKIP);
        // The next event must also lie beyond the one just made previous, because x may still be
        // behind it when a pair gave no entries.
        const TC_TIME after = midnight + ut_timeofstosecs(previous.standard.Time) + SKIP;
        for (int guard = 0; guard < 16 && e.Type != NOTIDE && e.Time < after; ++guard)
            e = prvNextEvent(s, e.Time + SKIP);
        e.Time = ut_secstotimeofs(e.Time - midnight);
        next.standard = e;
        st = prvConvert(s, date, &next);
        if (st != TC_SUCCESS) return st;
    }
    return TC_SUCCESS;
}

ERRORCODE tc_BASecondaryDailyTides(BA_STATION* s, UT_DATE date, tag_tides* pTides)
{
    for (TIDE& e : pTides->Tide)
    {
        if (e.Type == NOTIDE) continue;
        tc_SetBASecHeight(s, &e);
        // Checked again because tc_SetBASecHeight may just have cleared the type, and
        // tc_GetBABigSec would answer that with a warning that ends the whole day.
        if (e.Type == NOTIDE) continue;
        const ERRORCODE st = tc_GetBABigSec(s, date, &e);
        if (st != TC_SUCCESS) return st;
        // Events moved out of the day are blanked where they stand; the list is not closed up, so
        // readers must skip NOTIDE entries between valid ones.
        if (e.Time < 0 || e.Time >= 240000) e.Type = NOTIDE;
    }
    return TC_SUCCESS;
}

ERRORCODE tc_BADailyTides(BA_STATION* s, BOOL bPrimary, UT_DATE date, tag_tides* pTides)
{
    // Cleared before the first check, so an early return leaves an empty day instead of old
    // entries.
    for (TIDE& e : pTides->Tide)
        e = {NOTIDE, 0, 0};
    if (!s->pParam) return TC_WARN_NO_DATA;
    TC_TIME midnight = 0;
    const ERRORCODE st = prvMidnight(s, date, &midnight);
    if (st != TC_SUCCESS) return st;
    prvDaySearch(s, midnight, bPrimary ? 0 : prvLargestDifference(s), pTides);
    if (!bPrimary) return tc_BASecondaryDailyTides(s, date, pTides);
    // The search starts 2 hours before midnight so that extremes on both sides of it can merge;
    // what still lies outside the day is dropped here.
    for (TIDE& e : pTides->Tide)
    {
        const S32 x = ut_timeofstosecs(e.Time);
        if (x < 0 || x >= DAY) e.Type = NOTIDE;
    }
    return TC_SUCCESS;
}

// Works on the standard port's day and stores up to three high waters in order of time. Outputs
// beyond *pCount are not written, so the caller must go by the count.
ERRORCODE tc_GetHWTides(BA_STATION* s, UT_DATE date, SINT* pCount, TC_TIME* pHW1, TC_TIME* pHW2,
                        TC_TIME* pHW3)
{
    *pCount = 0;
    tag_tides day;
    ERRORCODE st = tc_BADailyTides(s, TRUE, date, &day);
    if (st != TC_SUCCESS) return st;
    TC_TIME* out[3] = {pHW1, pHW2, pHW3};
    for (const TIDE& e : day.Tide)
    {
        if (e.Type != HIGH_TIDE || *pCount == 3) continue;
        TC_TIME t = 0;
        if (tc_date2time(s->nMeridian, date, (UT_TIME)e.Time, &t) != UT_OK) return TC_ERR_DATE;
        *out[(*pCount)++] = (TC_TIME)t;
    }
    return *pCount == 0 ? TC_WARN_NO_DATA : TC_SUCCESS;
}
