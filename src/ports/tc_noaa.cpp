// NOAA station queries on a loaded TC_GLOBALS: a value, a series and the day's events of tide
// and current stations, primary or secondary, as times of day and directions in degrees; a
// secondary station lacking corrections corrects its reference's day itself.
#include "ports/tc_methods.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Seconds by which the daily lists start before midnight. Events are rounded to the minute before
// their date is tested, so one at 23:59:40 of the evening before belongs to the day asked and has
// to be found.
constexpr S32 BEFORE_MIDNIGHT = 900;
constexpr U16 KIND_ROTARY = 0x0008;
// Masks bits 2 and 3 together, so that a test against 0x0004 matches bit 2 alone; a kind with both
// bits set still passes as rotary.
constexpr U16 KIND_BITS = 0x000C;

bool prvAllGiven(std::initializer_list<double> values)
{
    for (double v : values)
        if (!tc_bGiven(v)) return false;
    return true;
}

// The complete secondary prediction needs the time difference, ratio and height difference of both
// kinds. With one of them missing, the single value and the series are refused, while the day's
// list corrects the reference's events itself.
bool prvTideCorrections(const TC_GLOBALS* g)
{
    return prvAllGiven(
        {g->dHighTimeDiff, g->dLowTimeDiff, g->dHighRatio, g->dLowRatio, g->dHighDiff, g->dLowDiff});
}

// Four time differences and two ratios. The high and low fields serve the strongest flood and the
// strongest ebb here, and speed differences are not among the conditions.
bool prvCurrentCorrections(const TC_GLOBALS* g)
{
    return prvAllGiven({g->dSlackFloodTimeDiff, g->dSlackEbbTimeDiff, g->dHighTimeDiff, g->dLowTimeDiff,
                        g->dHighRatio, g->dLowRatio});
}

// Lets a correction that is not given count as no shift when the width of a day's search is worked
// out.
double prvOrZero(double v)
{
    return tc_bGiven(v) ? v : 0.0;
}

// The scratch arrays belong to the station table, not to the query, so two queries on the same
// table must not run at the same time.
HARMONICINFOTABLE& prvScratch(TC_GLOBALS* g)
{
    return g->pBPTable->HarmonicInfoTable;
}

// The date and time read as seconds since 1970 (caller time).
ERRORCODE prvCallerTime(const TC_GLOBALS* g, UT_DATE date, UT_TIME time, TC_TIME* t)
{
    TC_TIME x = 0;
    // The conversion is made with the station's meridian, and nMeridian is then added back in 64
    // bits to return to the local clock. The output is written only on success.
    if (tc_date2time(g->nMeridian, date, time, &x) != UT_OK) return TC_ERR_DATE;
    *t = (TC_TIME)((S64)x + g->nMeridian);
    return TC_SUCCESS;
}

// Rounds to the nearest minute, with exactly half a minute going down: 90 gives 60 and 91 gives
// 120.
TC_TIME prvRoundMinute(TC_TIME t)
{
    // The second modulo keeps the remainder at 0 to 59 for times before 1970 as well. For t = -10
    // it is 50, and the result is 0.
    const TC_TIME r = ((t % 60) + 60) % 60;
    return r <= 30 ? t - r : t - r + 60;
}

// An event's caller time as the time of day of its own date; FALSE when that is not date.
ERRORCODE prvTimeOfDay(TC_TIME t, UT_DATE date, TC_TIME* pTime, bool* pOnDate)
{
    UT_DATE d = 0;
    UT_TIME h = 0;
    // The offset is 0 because t is already caller time. The time of day is handed back even when
    // the date differs, so the caller has to look at the flag.
    if (tc_time2date(t, &d, &h, 0) != UT_OK) return TC_ERR_DATE;
    *pTime = (UT_TIMEOFS)h;
    *pOnDate = d == date;
    return TC_SUCCESS;
}

// Entry i's time: the time asked plus i steps, as times of day past 240000.
template <class R> void prvSeriesTimes(UT_TIME time, S32 stride, S32 n, R* out)
{
    UT_TIMEOFS at = (UT_TIMEOFS)time;
    // The step is turned into the HHMMSS form and added by the ut_ helper, since plain addition of
    // seconds would not carry at 60.
    const UT_TIMEOFS increment = ut_secstotimeofs(stride);
    for (S32 i = 0; i < n; ++i)
    {
        out[i].Time = at;
        at = ut_addtimeofs(at, increment);
    }
}

// Replaces the rising or falling type left by the series functions with the side of zero the level
// lies on; a level of exactly zero counts as UP_TIDE.
void prvSign(TIDE* t)
{
    t->Type = t->Intensity >= 0 ? UP_TIDE : DOWN_TIDE;
}
} // namespace

ERRORCODE tc_NOAATides(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, SINT hours, USHORT step,
                       TIDE* pTides)
{
    // Must come before the count is formed, which divides by step.
    if (step == 0) return TC_ERR_STEP;
    if (!bPrimary && !prvTideCorrections(g)) return TC_WARN_NO_DATA;
    TC_TIME t = 0;
    const ERRORCODE st = prvCallerTime(g, date, time, &t);
    if (st != TC_SUCCESS) return st;
    // A step is three minutes (180 seconds), twenty to the hour. 24 hours at step 5 give 480 / 5 =
    // 96 entries, 900 seconds apart. The division rounds down and the end moment itself is not
    // included; pTides must have room for n entries.
    const S32 n = hours * 20 / step, stride = step * 180;
    // A span shorter than one step is no error: nothing is written.
    if (n <= 0) return TC_SUCCESS;
    HARMONICINFOTABLE& h = prvScratch(g);
    if (bPrimary)
        (void)TC_compute_primary_tide_array(&g->PrimaryTide, t, stride, n, pTides, h.Buffer.Sint,
                                            h.Buffer.Fixed);
    else
        (void)TC_compute_secondary_tide_array(&g->SecondaryTide, t, stride, n, pTides, h.Buffer.Sint,
                                              h.Buffer.Fixed);
    // Overwrites the Time of the entries with the clock reading counted from the time asked, which
    // runs on past midnight.
    prvSeriesTimes(time, stride, n, pTides);
    for (S32 i = 0; i < n; ++i)
        prvSign(&pTides[i]);
    return TC_SUCCESS;
}

ERRORCODE tc_NOAATide(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, TIDE* pTide)
{
    if (!bPrimary && !prvTideCorrections(g)) return TC_WARN_NO_DATA;
    TC_TIME t = 0;
    const ERRORCODE st = prvCallerTime(g, date, time, &t);
    if (st != TC_SUCCESS) return st;
    HARMONICINFOTABLE& h = prvScratch(g);
    // A single value is a series of one entry with step 0, so it takes the same path as
    // tc_NOAATides.
    if (bPrimary)
        (void)TC_compute_primary_tide_array(&g->PrimaryTide, t, 0, 1, pTide, h.Buffer.Sint, h.Buffer.Fixed);
    else
        (void)TC_compute_secondary_tide_array(&g->SecondaryTide, t, 0, 1, pTide, h.Buffer.Sint,
                                              h.Buffer.Fixed);
    pTide->Time = (UT_TIMEOFS)time;
    prvSign(pTide);
    return TC_SUCCESS;
}

// Lists a fixed number of events from shortly before midnight, then marks those outside the date
// NOTIDE instead of removing them. A caller must therefore go through all TC_DAY_TIDES entries and
// skip the marked ones.
ERRORCODE tc_NOAADailyTides(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, tag_tides* pTides)
{
    TC_TIME s0 = 0;
    ERRORCODE st = prvCallerTime(g, date, 0, &s0);
    if (st != TC_SUCCESS) return st;
    HARMONICINFOTABLE& h = prvScratch(g);
    // Corrections are stored in minutes and millimetres.
    const double hwTime = prvOrZero(g->dHighTimeDiff) * 60.0, lwTime = prvOrZero(g->dLowTimeDiff) * 60.0;
    // A late correction can carry an event of the evening before into the day. With +90 minutes
    // the search starts 5400 + 900 seconds before midnight, at 22:15, so that a reference event at
    // 22:45 is still found and becomes 00:15.
    const TC_TIME d = bPrimary ? 0 : tc_DifferenceSeconds(std::max(std::fabs(hwTime), std::fabs(lwTime)));
    const bool bComplete = !bPrimary && prvTideCorrections(g);
    TIDE* out = pTides->Tide;
    // Only a fully corrected secondary station gets its own events here. An incomplete one takes
    // the reference's events from the other branch, and the loop below corrects them one by one.
    if (bComplete)
        (void)TC_next_secondary_tides(&g->SecondaryTide, s0 - BEFORE_MIDNIGHT - d, out, TC_DAY_TIDES,
                                      h.Buffer.Fixed);
    else
        (void)TC_next_primary_tides(&g->PrimaryTide, s0 - BEFORE_MIDNIGHT - d, out, TC_DAY_TIDES,
                                    h.Buffer.Fixed);
    for (S32 i = 0; i < TC_DAY_TIDES; ++i)
    {
        TIDE& e = out[i];
        if (!bPrimary && !bComplete)
        {
            // A null event of the search has neither type and ends the query. Entries before it
            // have already been converted by then.
            if (e.Type != HIGH_TIDE && e.Type != LOW_TIDE) return TC_ERR_SEARCH;
            const bool bHigh = e.Type == HIGH_TIDE;
            const double T = bHigh ? g->dHighTimeDiff : g->dLowTimeDiff,
                         R = bHigh ? g->dHighRatio : g->dLowRatio, D = bHigh ? g->dHighDiff : g->dLowDiff;
            // Missing corrections drop only their own kind: high waters can still be listed when
            // just the low water values are absent.
            if (!prvAllGiven({T, R, D}))
                e.Type = NOTIDE;
            else
            {
                // Intensity is in metres and D in millimetres. A ratio of 1.1 on 2.0 m with D =
                // 150 gives 2.2 + 0.15 = 2.35 m.
                e.Intensity = R * e.Intensity + D * 0.001;
                e.Time += tc_DifferenceSeconds(std::round(T * 60.0));
            }
        }
        bool bOnDate = false;
        // Rounding comes before the date test, so that the printed minute and the date agree. Time
        // changes here from seconds since 1970 to a time of day.
        st = prvTimeOfDay(prvRoundMinute(e.Time), date, &e.Time, &bOnDate);
        if (st != TC_SUCCESS) return st;
        if (!bOnDate) e.Type = NOTIDE;
    }
    return TC_SUCCESS;
}

ERRORCODE tc_NOAACurrents(TC_GLOBALS* g, U32 secondary, U16 kind, UT_DATE date, UT_TIME time, SINT hours,
                          USHORT step, CURRENT* pCurrents)
{
    if (step == 0) return TC_ERR_STEP;
    // Refused before any station record is read, because the branches below choose the record by
    // bit 3 alone.
    if ((kind & KIND_BITS) == 0x0004) return TC_ERR_SEARCH;
    if (secondary && !prvCurrentCorrections(g)) return TC_WARN_NO_DATA;
    TC_TIME t = 0;
    const ERRORCODE st = prvCallerTime(g, date, time, &t);
    if (st != TC_SUCCESS) return st;
    const S32 n = hours * 20 / step, stride = step * 180;
    if (n <= 0) return TC_SUCCESS;
    HARMONICINFOTABLE& h = prvScratch(g);
    // The kind chooses between the rotary and the reversing records, and secondary between the
    // corrected and the plain prediction. The results of the inner calls are dropped, as they
    // return TC_SUCCESS in every case.
    if (kind & KIND_ROTARY)
    {
        if (secondary)
            (void)TC_compute_secondary_rotary_array(&g->SecondaryCurrent, t, stride, n, pCurrents,
                                                    h.Buffer.CurrentData, h.Buffer.Enum, h.Buffer.Fixed);
        else
            (void)TC_compute_primary_rotary_array(&g->Rotary, t, stride, n, pCurrents, h.Buffer.CurrentData,
                                                  h.Buffer.Fixed);
    }
    else if (secondary)
        (void)TC_compute_secondary_current_array(&g->SecondaryCurrent, t, stride, n, pCurrents, h.Buffer.Sint,
                                                 h.Buffer.Fixed);
    else
        (void)TC_compute_primary_current_array(&g->PrimaryCurrent, t, stride, n, pCurrents, h.Buffer.Sint);
    prvSeriesTimes(time, stride, n, pCurrents);
    // The series functions give arc-minutes; the callers of this interface expect degrees.
    for (S32 i = 0; i < n; ++i)
        pCurrents[i].Direction /= 60.0;
    return TC_SUCCESS;
}

// Takes no kind and reads the reversing current records only; a rotary station goes through
// tc_NOAARotaryCurrent.
ERRORCODE tc_NOAACurrent(TC_GLOBALS* g, BOOL bPrimary, UT_DATE date, UT_TIME time, CURRENT* pCurrent)
{
    if (!bPrimary && !prvCurrentCorrections(g)) return TC_WARN_NO_DATA;
    TC_TIME t = 0;
    const ERRORCODE st = prvCallerTime(g, date, time, &t);
    if (st != TC_SUCCESS) return st;
    HARMONICINFOTABLE& h = prvScratch(g);
    if (bPrimary)
        (void)TC_compute_primary_current_array(&g->PrimaryCurrent, t, 0, 1, pCurrent, h.Buffer.Sint);
    else
        (void)TC_compute_secondary_current_array(&g->SecondaryCurrent, t, 0, 1, pCurrent, h.Buffer.Sint,
                                                 h.Buffer.Fixed);
    pCurrent->Time = (UT_TIMEOFS)time;
    pCurrent->Direction /= 60.0;
    return TC_SUCCESS;
}

ERRORCODE tc_NOAARotaryCurrent(TC_GLOBALS* g, BOOL bPrimary, TC_TIME t, CURRENT* pCurrent)
{
    if (!bPrimary && !prvCurrentCorrections(g)) return TC_WARN_NO_DATA;
    HARMONICINFOTABLE& h = prvScratch(g);
    // The caller has already put its own time into the record; it is saved here and restored after
    // the series function has filled the entry.
    const UT_TIMEOFS keep = pCurrent->Time;
    if (bPrimary)
        (void)TC_compute_primary_rotary_array(&g->Rotary, t, 0, 1, pCurrent, h.Buffer.CurrentData,
                                              h.Buffer.Fixed);
    else
        (void)TC_compute_secondary_rotary_array(&g->SecondaryCurrent, t, 0, 1, pCurrent, h.Buffer.CurrentData,
                                                h.Buffer.Enum, h.Buffer.Fixed);
    pCurrent->Time = keep;
    pCurrent->Direction /= 60.0;
    return TC_SUCCESS;
}

// Shows the clock reading of t itself, but computes the flow at t + nMeridian, the same addition
// prvCallerTime makes. The unnamed flag has no effect: the primary record is always used.
ERRORCODE tc_NOAAPrimaryRotaryCurrent(TC_GLOBALS* g, BOOL, TC_TIME t, CURRENT* pCurrent)
{
    UT_DATE d = 0;
    UT_TIME h = 0;
    if (tc_time2date(t, &d, &h, 0) != UT_OK) return TC_ERR_DATE;
    pCurrent->Time = (UT_TIMEOFS)h;
    return tc_NOAARotaryCurrent(g, TRUE, t + g->nMeridian, pCurrent);
}

ERRORCODE tc_NOAADailyCurrents(TC_GLOBALS* g, U32 secondary, U16 kind, UT_DATE date, tag_currents* pCurrents)
{
    // Kind 4 is loaded in the rotary layout (a secondary's reference is then the rotary
    // record), which the ordinary current's day would read as a current: refused, as the
    // series refuses it.
    if ((kind & KIND_BITS) == 0x0004) return TC_ERR_SEARCH;
    TC_TIME s0 = 0;
    ERRORCODE st = prvCallerTime(g, date, 0, &s0);
    if (st != TC_SUCCESS) return st;
    HARMONICINFOTABLE& h = prvScratch(g);
    double c = 0;
    // Finds the given time correction of largest size; its sign does not matter, since only the
    // size moves the start of the search. Current corrections are taken as seconds, unlike the
    // tide ones, which are multiplied by 60.
    if (secondary)
        for (double v : {g->dHighTimeDiff, g->dLowTimeDiff, g->dSlackFloodTimeDiff, g->dSlackEbbTimeDiff})
            if (tc_bGiven(v) && std::fabs(v) >= std::fabs(c)) c = v;
    const TC_TIME from = s0 - tc_DifferenceSeconds(std::fabs(c)) - BEFORE_MIDNIGHT;
    const bool bComplete = secondary && prvCurrentCorrections(g);
    CURRENT* out = pCurrents->Curr;
    const bool bRotary = (kind & KIND_ROTARY) != 0;
    // An incomplete secondary station falls through to the reference's own events, rotary or
    // reversing, which are corrected after the loop.
    if (bComplete && bRotary)
        (void)TC_next_secondary_rotaries(&g->SecondaryCurrent, from, out, TC_DAY_CURRENTS, h.Buffer.Fixed);
    else if (bComplete)
        (void)TC_next_secondary_currents(&g->SecondaryCurrent, from, out, TC_DAY_CURRENTS, h.Buffer.Fixed);
    else if (bRotary)
        (void)TC_next_primary_rotaries(&g->Rotary, from, out, TC_DAY_CURRENTS, h.Buffer.Fixed);
    else
        (void)TC_next_primary_currents(&g->PrimaryCurrent, from, out, TC_DAY_CURRENTS, h.Buffer.Fixed);
    for (CURRENT& e : pCurrents->Curr)
    {
        e.Direction /= 60.0;
        const TC_TIME t = prvRoundMinute(e.Time);
        TC_TIME unused = 0;
        bool bOnDate = false;
        st = prvTimeOfDay(t, date, &unused, &bOnDate);
        if (st != TC_SUCCESS) return st;
        // Time is kept as an offset from the day's midnight, the form
        // tc_NOAADailySecondaryCurrents adds back to its own midnight.
        e.Time = ut_secstotimeofs(t - s0);
        if (!bOnDate) e.Type = NOCURR;
    }
    if (secondary && !bComplete) return tc_NOAADailySecondaryCurrents(g, date, pCurrents);
    return TC_SUCCESS;
}

// Corrects a list of reference events in place. Times must be offsets from midnight of the same
// date and unwanted entries NOCURR already. A second call on the same list would apply the
// corrections twice.
ERRORCODE tc_NOAADailySecondaryCurrents(TC_GLOBALS* g, UT_DATE date, tag_currents* pCurrents)
{
    TC_TIME s0 = 0;
    ERRORCODE st = prvCallerTime(g, date, 0, &s0);
    if (st != TC_SUCCESS) return st;
    for (CURRENT& e : pCurrents->Curr)
    {
        if (e.Type == NOCURR) continue;
        TC_TIME t = s0 + ut_timeofstosecs(e.Time);
        switch (e.Type)
        {
        case MAX_FLOOD:
        case MAX_EBB:
        {
            const bool bFlood = e.Type == MAX_FLOOD;
            const double T = bFlood ? g->dHighTimeDiff : g->dLowTimeDiff,
                         R = bFlood ? g->dHighRatio : g->dLowRatio;
            // Only this kind of event is lost; floods remain when just the ebb values are missing.
            if (!prvAllGiven({T, R}))
            {
                e.Type = NOCURR;
                continue;
            }
            e.Intensity *= R;
            t += tc_DifferenceSeconds(std::round(T));
            // The reference's direction is not carried over: a strongest flow gets the secondary
            // station's own direction, in degrees.
            e.Direction = bFlood ? g->dSecFloodDirection : g->dSecEbbDirection;
            break;
        }
        case SLACK_BEFORE_FLOOD:
        case SLACK_BEFORE_EBB:
        {
            const double T = e.Type == SLACK_BEFORE_FLOOD ? g->dSlackFloodTimeDiff : g->dSlackEbbTimeDiff;
            if (!tc_bGiven(T))
            {
                e.Type = NOCURR;
                continue;
            }
            t += tc_DifferenceSeconds(std::round(T));
            // Marks that a slack has no direction.
            e.Direction = -1;
            break;
        }
        // Any other type, such as a null event that was not marked NOCURR, ends the query with the
        // entries before it already corrected.
        default:
            return TC_ERR_SEARCH;
        }
        bool bOnDate = false;
        // The corrected time may have left the date, so the date is tested again here.
        st = prvTimeOfDay(t, date, &e.Time, &bOnDate);
        if (st != TC_SUCCESS) return st;
        if (!bOnDate) e.Type = NOCURR;
    }
    return TC_SUCCESS;
}

ERRORCODE tc_NOAADailySimpleCurrents(TC_GLOBALS* g, U32 secondary, UT_DATE date, tag_currents* pCurrents)
{
    // A primary station's list is left as the caller filled it; a secondary's is corrected in
    // place.
    return secondary ? tc_NOAADailySecondaryCurrents(g, date, pCurrents) : TC_SUCCESS;
}
