// British Admiralty tidal streams: a table of directions and spring and neap rates for each
// hour from 6 hours before to 6 hours after high water at a standard port, placed on that
// port's high waters and blended between spring and neap rates by the moon's phases. Times
// inside are seconds on the standard port's scale (tc_date2time with its meridian): the
// moment and its high waters read the one local clock the same way.
#include "ports/tc_methods.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr S32 DAY = 86400;
constexpr S32 HOUR = 3600;
constexpr S32 ALONE = 18000;     // a moment this near a high water hangs on it alone
constexpr S32 REFERENCE = 21600; // the walk's reference: the first high water within 6 hours
constexpr S32 SAME_HW = 3599;    // neighbouring days' searches find one high water twice
constexpr int DAY_ENTRIES = 27;
constexpr int MAX_HOURS = 400; // more hourly points than any series or day needs

struct Blend
{
    SINT kind;
    FLOAT ratio;
};

double prvRate(const BA_CURRENT_DATA* c, SINT hour, const Blend& b)
{
    const BA_HOUR& h = c->Hour[hour + 6];
    // Kinds 1 and 3 are quarters, so a quarter ahead means springs lie behind and ratio weighs the
    // spring rate. With ratio 0.75, spring 2.0 and neap 1.0 the rate is 1.75.
    if (b.kind == 1 || b.kind == 3) return b.ratio * h.dSpringRate + (1 - b.ratio) * h.dNeapRate;
    return b.ratio * h.dNeapRate + (1 - b.ratio) * h.dSpringRate;
}

bool prvHour(SINT h)
{
    return h >= -6 && h <= 6;
}

SINT prvFloorHours(S64 dt)
{
    // Flooring keeps moments before high water in the right hour: -1800 seconds give -1, where
    // integer division would give 0.
    return (SINT)std::floor((double)dt / HOUR);
}

// A direction a fraction w of the way from a to b along the shorter arc, 0 .. 360.
double prvBlendDirection(double a, double b, double w)
{
    // From 350 to 10 the raw difference -340 becomes 20, and halfway gives 0 rather than 180.
    // Exactly opposite directions turn through +180.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    double r = std::fmod(a + w * d, 360.0);
    if (r < 0) r += 360;
    return r;
}

// The standard port's high waters of one day, with the parameter record of that day.
struct Day
{
    UT_DATE date = 0;
    SINT count = 0;
    TC_TIME hw[3] = {0, 0, 0};
    TC_TIME first() const { return hw[0]; }
    TC_TIME last() const { return hw[count - 1]; }
};

ERRORCODE prvHighWaters(BA_STATION* s, UT_DATE date, Day* d)
{
    // The record lives on this stack frame, and the station points at it only during the search
    // for high waters. The old pointer is put back on failure too, so the station never keeps a
    // pointer to a dead record.
    BA_TIDE_PARAM param;
    BA_TIDE_PARAM* before = s->pParam;
    d->date = date;
    ERRORCODE st = tc_GetTideParamByDate(s, date, 0, &param);
    if (st == TC_SUCCESS) st = tc_GetHWTides(s, date, &d->count, &d->hw[0], &d->hw[1], &d->hw[2]);
    s->pParam = before;
    return st;
}

ERRORCODE prvShifted(BA_STATION* s, UT_DATE date, SINT days, Day* d)
{
    UT_TIME time = 0;
    const ERRORCODE st = subtract_days(s->nMeridian, &date, &time, days);
    return st != TC_SUCCESS ? st : prvHighWaters(s, date, d);
}

ERRORCODE prvMoment(const BA_STATION* s, UT_DATE date, UT_TIME time, TC_TIME* t)
{
    return tc_date2time(s->nMeridian, date, time, t) != UT_OK ? TC_ERR_DATE : TC_SUCCESS;
}

void prvNoStream(CURRENT* e)
{
    e->Type = NOCURR;
    e->Direction = 0;
    e->Intensity = 0;
}

// The high waters around a day: the day's, the last of the day before and the first of the day
// after; the walk's reference of a time.
struct Days
{
    TC_TIME before = 0, after = 0;
    Day day;
    TC_TIME reference(TC_TIME x) const
    {
        if (x < day.first() - (REFERENCE - 1)) return before;
        // With high waters at 03:00 and 15:30, 09:00 still belongs to the first and 09:01 to the
        // second, though that is more than 6 hours ahead; callers must cope with hours below -6.
        for (SINT i = 0; i < day.count; ++i)
            if (x <= day.hw[i] + REFERENCE) return day.hw[i];
        return after;
    }
};

// The three days; with bOneHour the neighbours skip a high water found on both days.
ERRORCODE prvDays(BA_STATION* s, UT_DATE date, bool bOneHour, Days* d, Day* pNext)
{
    Day before, after;
    ERRORCODE st = prvHighWaters(s, date, &d->day);
    if (st == TC_SUCCESS) st = prvShifted(s, date, 1, &before);
    if (st == TC_SUCCESS) st = prvShifted(s, date, -1, &after);
    if (st != TC_SUCCESS) return st;
    d->before = before.last();
    // Two times less than an hour apart, such as 23:50 and 00:05, are taken as one high water, and
    // the one before it is used. With a single entry there is nothing to step back to, and it
    // stays.
    if (bOneHour && before.count > 1 && std::abs(d->day.first() - d->before) <= SAME_HW)
        d->before = before.hw[before.count - 2];
    d->after = after.first();
    if (bOneHour && after.count > 1 && std::abs(after.first() - d->day.last()) <= SAME_HW)
        d->after = after.hw[1];
    if (pNext) *pNext = after;
    return TC_SUCCESS;
}

// Restores the station's parameter pointer on leaving.
struct ParamScope
{
    BA_STATION* s;
    BA_TIDE_PARAM* before;
    explicit ParamScope(BA_STATION* station) : s(station), before(station->pParam) {}
    ~ParamScope() { s->pParam = before; }
};

// An hourly point of a series: its time and entry, the value and type.
struct Point
{
    TC_TIME time;
    S32 entry;
    CURRENT value;
};

SCHAR prvHourOf(const CURRENT& e)
{
    // Until tc_BACurrentType runs, Type carries the table hour as a signed byte: -3 is stored as
    // 253 and comes back as -3.
    return (SCHAR)e.Type;
}

bool prvSlack(UCHAR type)
{
    return type == SLACK_BEFORE_FLOOD || type == SLACK_BEFORE_EBB;
}

// Entry j of a fill between two values with weight w for the later.
void prvFill(CURRENT* e, const CURRENT& earlier, const CURRENT& later, double w, UT_TIMEOFS time, UCHAR type)
{
    e->Time = time;
    // A gap beside a missing value becomes no stream, rather than a blend with its zero rate and
    // direction.
    if (earlier.Type == NOCURR || later.Type == NOCURR)
    {
        prvNoStream(e);
        return;
    }
    e->Direction = prvBlendDirection(earlier.Direction, later.Direction, w);
    e->Intensity = (1 - w) * earlier.Intensity + w * later.Intensity;
    e->Type = type;
}

S32 prvEntryOf(TC_TIME time, TC_TIME start, S32 stride)
{
    return (S32)std::floor((double)(time - start) / stride);
}
} // namespace

ERRORCODE tc_CheckBACurrent(const BA_CURRENT_DATA* c)
{
    bool bEqual = true;
    for (const BA_HOUR& h : c->Hour)
    {
        if (!(h.dDirection >= 0)) return TC_WARN_NO_DATA;
        // Equal spring rates at all hours leave no slack or maximum to find. Neap rates are not
        // looked at.
        bEqual = bEqual && h.dSpringRate == c->Hour[0].dSpringRate;
    }
    return bEqual ? TC_WARN_NO_STREAM : TC_SUCCESS;
}

ERRORCODE tc_DaySpringNeapRatio(const BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, SINT* pKind,
                                FLOAT* pRatio)
{
    UT_DATETIME last = {date, time}, next = {date, time};
    SINT kind = 0;
    ERRORCODE st = tc_GetPrevMoonPhase(c->nMeridian, &last, &kind);
    if (st == TC_SUCCESS) st = tc_GetNextMoonPhase(c->nMeridian, &next, &kind);
    if (st != TC_SUCCESS) return st;
    SINT a = 0, b = 0;
    // With 3 days since the last phase and 4 to the next, the ratio is 4 / 7; if both counts are 0
    // it is 0.5. The outputs are written only on success, so a caller that ignores a failure keeps
    // its earlier blend.
    st = ddays(c->nMeridian, date, time, last.Date, last.Time, &a);
    if (st == TC_SUCCESS) st = ddays(c->nMeridian, next.Date, next.Time, date, time, &b);
    if (st != TC_SUCCESS) return st;
    *pKind = kind;
    *pRatio = a + b > 0 ? (FLOAT)b / (a + b) : 0.5;
    return TC_SUCCESS;
}

// The table is searched as a cycle in the order slack, flood, slack, ebb, each event sought after
// the one before. The four hours are returned even with the warning that two of them coincide.
ERRORCODE tc_FindBACurrentOffsets(const BA_CURRENT_DATA* c, SINT kind, FLOAT ratio, SINT* pSlackFlood,
                                  SINT* pMaxFlood, SINT* pSlackEbb, SINT* pMaxEbb)
{
    const Blend b = {kind, ratio};
    auto S = [&](SINT h) { return prvRate(c, h, b); };
    // Slack before flood: the least speed, late hours first.
    SINT p = 4;
    if (S(5) < S(4))
    {
        p = 5;
        if (S(6) < S(5)) p = 6;
    }
    // With <= an early hour wins a tie against a late one, and among the early hours the later
    // wins. p ends as -6 to -1 or 4 to 6, never 0, which the sign tests below rely on.
    for (SINT h = -6; h <= -2; ++h)
        if (S(h) <= S(p)) p = h;
    if (p >= -5 && p <= -2 && S(-1) <= S(p)) p = -1;
    // Strongest flood within the hours after it.
    SINT q = p < 0 ? p : -6;
    // After a late slack the flood is sought at the start of the table, as in the next cycle: p =
    // 5 searches -6 to -2, while p = -4 searches -4 to 2.
    const SINT qEnd = p < 0 ? std::min(p + 6, 3) : p - 7;
    for (SINT h = q + 1; h <= qEnd; ++h)
        if (S(h) > S(q)) q = h;
    // A maximum at the edge of its window may still be growing, so q climbs on until the rate
    // drops or hour 6 is reached.
    if (q == qEnd)
        while (q < 6 && S(q + 1) >= S(q))
            ++q;
    // With p = 4 the two searches for the ebb end at hour 4 at the latest, so they do not run past
    // the slack that opens the next flood.
    const SINT shorten = p > 0 ? 6 - p : 0;
    SINT s1 = q;
    for (SINT h = q + 1; h <= std::min(q + 6, 6) - shorten; ++h)
        if (S(h) < S(s1)) s1 = h;
    SINT s2 = s1;
    for (SINT h = s1 + 1; h <= std::min(s1 + 6, 6) - shorten; ++h)
        if (S(h) > S(s2)) s2 = h;
    if (p < 0)
    {
        // With an early slack, the hours before it belong to the end of the ebb: p = -3 also tries
        // -6 to -4. If s2 is then negative, the slack before it may lie earlier still, and s1 is
        // tried again.
        for (SINT h = -6; h <= p - 1; ++h)
            if (S(h) > S(s2)) s2 = h;
        if (s2 < 0)
            for (SINT h = -6; h <= s2 - 1; ++h)
                if (S(h) < S(s1)) s1 = h;
    }
    *pSlackFlood = p;
    *pMaxFlood = q;
    *pSlackEbb = s1;
    *pMaxEbb = s2;
    return (q == p || q == s1 || s1 == s2 || s2 == p) ? TC_WARN_EVENT_HOURS : TC_SUCCESS;
}

// Fills direction and rate but not Time, and leaves the hour in Type, so tc_BACurrentType has to
// follow before the entry is given out.
ERRORCODE tc_BADayCurrent(const BA_CURRENT_DATA* c, SINT hour, SINT kind, FLOAT ratio, CURRENT* pCurrent)
{
    if (!prvHour(hour))
    {
        prvNoStream(pCurrent);
        return TC_WARN_NO_DATA;
    }
    pCurrent->Direction = c->Hour[hour + 6].dDirection;
    pCurrent->Intensity = prvRate(c, hour, {kind, ratio});
    pCurrent->Type = (UCHAR)(SCHAR)hour;
    return TC_SUCCESS;
}

void tc_BACurrentType(CURRENT* pEntry, CURRENT* pPrevious, SINT p, SINT q, SINT s1, SINT s2)
{
    const SINT e = prvHourOf(*pEntry);
    if (std::abs(e) != 6)
    {
        pEntry->Type = e == p    ? SLACK_BEFORE_FLOOD
                       : e == q  ? MAX_FLOOD
                       : e == s1 ? SLACK_BEFORE_EBB
                       : e == s2 ? MAX_EBB
                                 : UNDIRECT_CURRENT;
        return;
    }
    // The hour shared with the neighbouring high water.
    pEntry->Type = std::abs(p) == 6    ? SLACK_BEFORE_FLOOD
                   : std::abs(q) == 6  ? MAX_FLOOD
                   : std::abs(s1) == 6 ? SLACK_BEFORE_EBB
                   : std::abs(s2) == 6 ? MAX_EBB
                                       : UNDIRECT_CURRENT;
    if (!pPrevious || pPrevious->Type != pEntry->Type) return;
    // Hour 6 of one high water and hour -6 of the next can both claim one event. The weaker slack
    // or the stronger maximum stays, and a tie goes to the new entry: maxima of 1.2 then 1.5 leave
    // the first undirected.
    const bool bKeepEntry = prvSlack(pEntry->Type) ? pEntry->Intensity <= pPrevious->Intensity
                                                   : pEntry->Intensity >= pPrevious->Intensity;
    (bKeepEntry ? pPrevious : pEntry)->Type = UNDIRECT_CURRENT;
}

ERRORCODE tc_BACurrent(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, CURRENT* pCurrent)
{
    ParamScope scope(s);
    prvNoStream(pCurrent);
    const ERRORCODE check = tc_CheckBACurrent(c);
    // Equal rates do not stop the work here: the blend is still made, and check is returned with
    // it as a warning.
    if (check == TC_WARN_NO_DATA) return check;
    Blend b = {0, 0};
    ERRORCODE st = tc_DaySpringNeapRatio(c, date, time, &b.kind, &b.ratio);
    TC_TIME t = 0;
    if (st == TC_SUCCESS) st = prvMoment(s, date, time, &t);
    Day day;
    if (st == TC_SUCCESS) st = prvHighWaters(s, date, &day);
    if (st != TC_SUCCESS) return st;
    TC_TIME A = day.first(), B = 0;
    bool bPair = false;
    Day other;
    if (t < day.first() - ALONE)
    {
        st = prvShifted(s, date, 1, &other);
        if (st != TC_SUCCESS) return st;
        A = other.last();
        B = day.first();
        bPair = true;
    }
    else if (t > day.last() + ALONE)
    {
        st = prvShifted(s, date, -1, &other);
        if (st != TC_SUCCESS) return st;
        A = day.last();
        B = other.first();
        bPair = true;
    }
    else if (day.count > 1)
    {
        // Between the day's high waters: alone near each, a pair between.
        const TC_TIME* hw = day.hw;
        // With high waters at 03:00 and 15:30, a moment before 08:00 hangs on the first, one after
        // 10:30 on the second, and those between take both.
        if (t <= hw[0] + ALONE - 1)
            A = hw[0];
        else if (t < hw[1] - (ALONE - 1))
        {
            A = hw[0];
            B = hw[1];
            bPair = true;
        }
        else if (t <= hw[1] + ALONE || day.count == 2)
            A = hw[1];
        else if (t < hw[2] - (ALONE - 1))
        {
            A = hw[1];
            B = hw[2];
            bPair = true;
        }
        else
            A = hw[2];
    }
    // E and D are the tabulated hours on either side of the moment and x the share of D: 2 h 15
    // min after A alone gives 2, 3 and 0.25.
    SINT E = 0, D = 0;
    double x = 0;
    if (!bPair)
    {
        const double F = (double)(t - A) / HOUR;
        E = (SINT)std::floor(F);
        D = E + 1;
        x = F - E;
    }
    else if (prvFloorHours(t - A) >= 7)
    {
        // Seven hours or more after A its table has run out, so both hours count from B: 4.5 hours
        // before it gives -5, -4 and 0.5.
        const double F = (double)(t - B) / HOUR;
        E = (SINT)std::floor(F);
        D = E + 1;
        x = F - E;
    }
    else
    {
        const double F = (double)(t - A) / HOUR;
        E = (SINT)std::floor(F);
        x = F - E;
        // Past hour 6 of A the second hour comes from B. At 6.5 hours after A and 5.7 before B, E
        // is 6 and D is -6 + 1 = -5.
        D = E + 1 > 6 ? prvFloorHours(t - B) + 1 : E + 1;
    }
    // More than 6 hours from both high waters: no tabulated hour.
    if (!prvHour(E) || !prvHour(D)) return TC_WARN_NO_DATA;
    const BA_HOUR &h0 = c->Hour[E + 6], &h1 = c->Hour[D + 6];
    pCurrent->Direction = prvBlendDirection(h0.dDirection, h1.dDirection, x);
    pCurrent->Intensity = (1 - x) * prvRate(c, E, b) + x * prvRate(c, D, b);
    pCurrent->Type = UNDIRECT_CURRENT;
    pCurrent->Time = (UT_TIMEOFS)time;
    return check;
}

ERRORCODE tc_BADailyCurrents(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, tag_currents* pCurrents)
{
    ParamScope scope(s);
    for (CURRENT& e : pCurrents->Curr)
        prvNoStream(&e);
    ERRORCODE st = tc_CheckBACurrent(c);
    if (st != TC_SUCCESS) return st;
    Blend b = {0, 0};
    st = tc_DaySpringNeapRatio(c, date, 0, &b.kind, &b.ratio);
    if (st != TC_SUCCESS) return st;
    SINT p = 0, q = 0, s1 = 0, s2 = 0;
    const ERRORCODE hours = tc_FindBACurrentOffsets(c, b.kind, b.ratio, &p, &q, &s1, &s2);
    Days days;
    TC_TIME m = 0;
    st = prvDays(s, date, true, &days, nullptr);
    if (st == TC_SUCCESS) st = prvMoment(s, date, 0, &m);
    if (st != TC_SUCCESS) return st;
    auto onDate = [m](TC_TIME x) { return x >= m && x < m + DAY; };
    CURRENT entries[DAY_ENTRIES];
    S32 count = 0;
    TC_TIME t = m;
    for (int guard = 0; guard < MAX_HOURS && count < DAY_ENTRIES; ++guard)
    {
        const TC_TIME ref = days.reference(t);
        // The walk snaps back to the whole hour of its reference, which may lie before midnight.
        // With high water at 03:20 it starts at 23:20, makes no entry, and moves on to 00:20.
        SINT E = prvFloorHours(t - ref);
        t = ref + E * HOUR;
        const S32 made = count;
        while (onDate(t) && std::abs(E) <= 6 && count < DAY_ENTRIES)
        {
            CURRENT& e = entries[count];
            (void)tc_BADayCurrent(c, E, b.kind, b.ratio, &e);
            e.Time = ut_secstotimeofs((SINT)(t - m));
            tc_BACurrentType(&e, count > 0 ? &entries[count - 1] : nullptr, p, q, s1, s2);
            ++count;
            t += HOUR;
            ++E;
        }
        if (count > 0 && !onDate(t)) break;
        if (count == made) t += HOUR;
        if (count == 0 && t >= m + DAY) break;
    }
    S32 k = 0;
    for (S32 i = 0; i < count && k < TC_DAY_CURRENTS; ++i)
    {
        const CURRENT& e = entries[i];
        if (e.Type == UNDIRECT_CURRENT || (k > 0 && pCurrents->Curr[k - 1].Type == e.Type)) continue;
        // When event hours coincide, only the strongest flood and the slack before it are given,
        // and the ebb events are left out.
        if (hours == TC_WARN_EVENT_HOURS && e.Type != MAX_FLOOD && e.Type != SLACK_BEFORE_FLOOD) continue;
        pCurrents->Curr[k++] = e;
    }
    return TC_SUCCESS;
}

ERRORCODE tc_BACurrents(BA_STATION* s, BA_CURRENT_DATA* c, UT_DATE date, UT_TIME time, SINT hours,
                        USHORT step, CURRENT* pCurrents)
{
    if (step == 0) return TC_ERR_STEP;
    ParamScope scope(s);
    // step counts units of 180 seconds, and 0 is turned away above because stride is a divisor.
    // Step 10 over 24 hours gives 1800 seconds and 48 entries, which pCurrents must have room for.
    const S32 stride = step * 180, n = hours * HOUR / stride;
    for (S32 i = 0; i < n; ++i)
        prvNoStream(&pCurrents[i]);
    const ERRORCODE check = tc_CheckBACurrent(c);
    if (check == TC_WARN_NO_DATA) return check;
    ERRORCODE final = check;
    Blend b = {0, 0};
    ERRORCODE st = tc_DaySpringNeapRatio(c, date, time, &b.kind, &b.ratio);
    if (st != TC_SUCCESS) return st;
    SINT p = 0, q = 0, s1 = 0, s2 = 0;
    if (tc_FindBACurrentOffsets(c, b.kind, b.ratio, &p, &q, &s1, &s2) == TC_WARN_EVENT_HOURS &&
        final == TC_SUCCESS)
        final = TC_WARN_EVENT_HOURS;
    TC_TIME M = 0, t = 0;
    st = prvMoment(s, date, 0, &M);
    if (st == TC_SUCCESS) st = prvMoment(s, date, time, &t);
    Days days;
    Day next;
    if (st == TC_SUCCESS) st = prvDays(s, date, false, &days, &next);
    if (st != TC_SUCCESS) return st;
    const TC_TIME end = t + (TC_TIME)hours * HOUR;
    TC_TIME dayEnd = M + DAY;

    // The value of hour h of its reference at a time, typed against the previous point.
    auto point = [&](TC_TIME at, SINT h, const CURRENT* previous)
    {
        Point pt = {at, prvEntryOf(at, t, stride), {}};
        if (tc_BADayCurrent(c, h, b.kind, b.ratio, &pt.value) == TC_SUCCESS)
            tc_BACurrentType(&pt.value, const_cast<CURRENT*>(previous), p, q, s1, s2);
        pt.value.Time = ut_secstotimeofs((SINT)(at - M));
        return pt;
    };
    TC_TIME R = days.reference(t);
    SINT V = std::min(prvFloorHours(t - R), 6);
    // The hourly point at or before the start is kept out of points; it is there to fill from and
    // to set the first phase.
    const Point before = point(R + V * HOUR, V, nullptr);
    std::vector<Point> points;
    TC_TIME at = R + (V + 1) * HOUR;
    SINT hour = V + 1;
    for (int guard = 0; guard < MAX_HOURS; ++guard)
    {
        if (prvEntryOf(at, t, stride) >= n || at >= end) break;
        if (hour <= 6)
        {
            points.push_back(point(at, hour, points.empty() ? nullptr : &points.back().value));
            at += HOUR;
            ++hour;
            continue;
        }
        if (at >= dayEnd)
        {
            // The high waters move on by a day.
            days.before = days.day.last();
            days.day = next;
            UT_DATE nextDate = next.date;
            st = prvShifted(s, nextDate, -1, &next);
            if (st != TC_SUCCESS) return st;
            days.after = next.first();
            dayEnd += DAY;
            UT_DATE d = 0;
            UT_TIME unused = 0;
            // The blend is renewed from the new day's midnight; on failure the old one stays. The
            // event hours p, q, s1 and s2 are not found again.
            if (tc_time2date(at, &d, &unused, s->nMeridian) == UT_OK)
                (void)tc_DaySpringNeapRatio(c, d, 0, &b.kind, &b.ratio);
        }
        R = days.reference(at);
        V = prvFloorHours(at - R);
        at = R + (TC_TIME)V * HOUR;
        // The new reference is more than 6 hours ahead, so the walk jumps to its hour -6: V = -8
        // moves the time on by 2 hours.
        if (V < -6)
        {
            at += (TC_TIME)(-6 - V) * HOUR;
            V = -6;
        }
        // The new high water enters the table between the slack and the strongest flood, so the
        // slack hour itself was skipped; the point before stands in for it.
        if (p < V && V < q && !points.empty()) points.back().value.Type = SLACK_BEFORE_FLOOD;
        if (V > 6)
        {
            // More than 6 hours after its reference with no other near: no stream.
            Point none = {at, prvEntryOf(at, t, stride), {}};
            prvNoStream(&none.value);
            none.value.Time = ut_secstotimeofs((SINT)(at - M));
            points.push_back(none);
            at += HOUR;
        }
        hour = V;
    }
    R = days.reference(at);
    const SINT last = std::max(prvFloorHours(at - R), -6);
    Point after = point(at, last, points.empty() ? &before.value : &points.back().value);
    if (!prvHour(last)) prvNoStream(&after.value);

    // Phase types: each point takes the kind of the last slack before it.
    auto kindOf = [](UCHAR type) -> UCHAR
    {
        if (type == MAX_FLOOD || type == SLACK_BEFORE_FLOOD) return FLOOD_CURRENT;
        if (type == MAX_EBB || type == SLACK_BEFORE_EBB) return EBB_CURRENT;
        return UNDIRECT_CURRENT;
    };
    Point first = before;
    if (final == TC_SUCCESS)
    {
        UCHAR firstSlack = NOCURR;
        for (const Point& pt : points)
            if (prvSlack(pt.value.Type))
            {
                firstSlack = pt.value.Type;
                break;
            }
        UCHAR kind = kindOf(before.value.Type);
        // Before a slack that opens the flood the stream must be ebbing, and the other way round,
        // so the first slack settles the stretch ahead of it.
        if (kind == UNDIRECT_CURRENT && firstSlack != NOCURR)
            kind = firstSlack == SLACK_BEFORE_FLOOD ? EBB_CURRENT : FLOOD_CURRENT;
        if (before.value.Type != NOCURR) first.value.Type = kind;
        for (Point& pt : points)
        {
            if (prvSlack(pt.value.Type)) kind = kindOf(pt.value.Type);
            if (pt.value.Type != NOCURR) pt.value.Type = kind;
        }
        if (after.value.Type != NOCURR) after.value.Type = firstSlack == NOCURR ? first.value.Type : kind;
    }
    else
        for (Point* pt : {&first, &after})
            if (pt->value.Type != NOCURR) pt->value.Type = UNDIRECT_CURRENT;
    if (final != TC_SUCCESS)
        for (Point& pt : points)
            if (pt.value.Type != NOCURR) pt.value.Type = UNDIRECT_CURRENT;

    // Entries: the points inside the series (a later one at the same entry wins), the rest filled.
    std::vector<Point> inside;
    for (const Point& pt : points)
    {
        if (pt.entry < 0 || pt.entry >= n) continue;
        // Hourly points of two references can fall into one entry. Dropping the earlier keeps
        // entries strictly rising, so the difference between neighbours, a divisor below, is never
        // 0.
        while (!inside.empty() && inside.back().entry >= pt.entry)
            inside.pop_back();
        inside.push_back(pt);
    }
    const UT_TIMEOFS increment = ut_secstotimeofs(stride);
    auto grid = [&](S32 j) { return ut_secstotimeofs((SINT)(t + j * stride - M)); };
    if (inside.empty())
    {
        const S32 a0 = first.entry, a1 = std::max(after.entry, a0 + 1);
        for (S32 j = 0; j < n; ++j)
            prvFill(&pCurrents[j], first.value, after.value, (double)(j - a0) / (a1 - a0), grid(j),
                    first.value.Type);
        return final;
    }
    for (size_t k = 0; k < inside.size(); ++k)
    {
        const Point& a = inside[k];
        // A tabulated point keeps its own time, not the grid's, and the filled entries after it
        // step from that: 10:20 in the 10:00 entry is followed by 10:50 at a 30-minute stride.
        pCurrents[a.entry] = a.value;
        if (k + 1 == inside.size()) break;
        const Point& z = inside[k + 1];
        UT_TIMEOFS time = a.value.Time;
        for (S32 j = 1; j < z.entry - a.entry; ++j)
        {
            time = ut_addtimeofs(time, increment);
            prvFill(&pCurrents[a.entry + j], a.value, z.value, (double)j / (z.entry - a.entry), time,
                    a.value.Type);
        }
    }
    const Point& head = inside.front();
    if (first.entry != head.entry)
        for (S32 j = 0; j < head.entry; ++j)
        {
            // The blend runs backward from the head: with head at entry 2 and first at -1, entry 0
            // takes 2/3 of first.
            const double w = (double)(head.entry - j) / (head.entry - first.entry);
            prvFill(&pCurrents[j], head.value, first.value, w, grid(j), first.value.Type);
        }
    const Point& tail = inside.back();
    // If both points fell in one entry the weight would divide by 0, so the entries after it then
    // keep the no stream set at the start.
    if (after.entry != tail.entry)
    {
        UT_TIMEOFS time = tail.value.Time;
        for (S32 j = 1; tail.entry + j < n; ++j)
        {
            time = ut_addtimeofs(time, increment);
            prvFill(&pCurrents[tail.entry + j], tail.value, after.value,
                    (double)j / (after.entry - tail.entry), time, after.value.Type);
        }
    }
    return final;
}
