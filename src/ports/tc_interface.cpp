// The tides and currents interface: station queries by port code and by name, run through the
// steps of every query (time check, station data, method, load, prediction, directions), and
// sun and moon times of a local day.
#include "ports/tc_methods.h"
#include <climits>
#include <cmath>

namespace
{
constexpr TC_TIME FIRST_DATE = 949363200; // 2000-02-01
// The moon-phase table ends in January 2051: refuse from 2050-12-01.
constexpr TC_TIME LAST_DATE = 2553465600;
constexpr S32 DAY = 86400;
constexpr int MAX_EVENTS = 8; // sun events tried within one day window
constexpr int NAME_CODES = 4;
// Fields of the value word in a station's service data: bits 4 to 7 choose the prediction method
// and bits 2 and 3 the kind of current. KIND_ROTARY is tested as a single bit, so a kind of 0x000C
// counts as rotary too.
constexpr U16 METHOD_BITS = 0x00F0;
constexpr U16 KIND_BITS = 0x000C;
constexpr U16 KIND_ROTARY = 0x0008;

// What is asked for decides which output pointer of Query is used and how many entries prvCount
// gives.
enum class Ask
{
    Moment,
    Series,
    Day,
};

// One request of any form. Only the output pointer that fits bCurrent and ask is set, the other
// three stay null, so code must branch on both before writing. The outputs belong to the caller.
struct Query
{
    BPTABLE* t;
    SINT code;
    bool bCurrent;
    Ask ask;
    UT_DATETIME when; // moment and series start; a day's date in when.Date
    SINT hours;
    USHORT step;
    TIDE* tides;       // moment: one, series: the array
    CURRENT* currents; // the same
    tag_tides* dayTides;
    tag_currents* dayCurrents;
};

// The station's service data as the port-services table gives it.
struct Station
{
    S32 item = 0;
    U32 offset = 0;
    U16 value = 0, length = 0, word = 0;
    U32 along = 0;
    // A nonzero along marks a secondary station, whose records are built with those of its
    // reference.
    bool primary() const { return along == 0; }
};

// A step counts twentieths of an hour, that is 3 minutes: 24 hours with step 2 give 24 * 20 / 2 =
// 240 entries, 6 minutes apart. The division drops any remainder. prvRun refuses a step of 0
// before this can divide by it.
S32 prvCount(const Query& q)
{
    return q.ask == Ask::Series ? q.hours * 20 / q.step : q.ask == Ask::Day ? TC_DAY_CURRENTS : 1;
}

// Fills s from the port-services table. The steps depend on each other: the item number and the
// filter are needed for the port check, and the offset it gives is needed to read the station's
// data.
ERRORCODE prvFind(const Query& q, Station* s)
{
    ERRORCODE st = bp_GetItemId(q.t, q.bCurrent ? TC_CURRENT_TABLE : TC_TIDE_TABLE, &s->item);
    if (st != BP_SUCCESS) return st;
    // The filter is state of the table and isn't put back afterwards. The lookups here therefore
    // set their own filter first instead of relying on the one left by an earlier call.
    st = bp_SetFilterQualifier(q.t, q.bCurrent ? CURRENT_STATION : TIDE_STATION);
    if (st != BP_SUCCESS) return st;
    st = bp_CheckPortDataService(q.t, q.code, s->item, &s->offset);
    if (st != BP_SUCCESS) return st;
    // An offset of 0 means the port has no such service. A day of currents reports this with a
    // code of its own, the other requests with the general warning.
    if (s->offset == 0) return q.bCurrent && q.ask == Ask::Day ? TC_ERR_NO_CURRENTS : TC_WARN_NO_DATA;
    return bp_GetPortServiceDataInfo(q.t, s->item, s->offset, &s->value, &s->length, &s->word, &s->along);
}

ERRORCODE prvNoaa(const Query& q, const Station& s)
{
    TC_GLOBALS g;
    tc_InitGlobalsStruct(&g, q.bCurrent ? 1 : 0, q.t);
    // A copy, because the loader gets its address and may replace the station's kind. The code
    // below must test this copy and not s.value.
    U16 value = s.value;
    const UT_DATE date = q.when.Date;
    const UT_TIME time = q.when.Time;
    if (!q.bCurrent)
    {
        const ERRORCODE st = tc_NOAATideDataLoad(&g, s.item, s.offset, s.along, s.length, &value);
        if (st != TC_SUCCESS) return st;
        switch (q.ask)
        {
        case Ask::Moment:
            return tc_NOAATide(&g, s.primary(), date, time, q.tides);
        case Ask::Series:
            return tc_NOAATides(&g, s.primary(), date, time, q.hours, q.step, q.tides);
        default:
            return tc_NOAADailyTides(&g, s.primary(), date, q.dayTides);
        }
    }
    const ERRORCODE st = tc_NOAACurrentDataLoad(&g, s.item, s.offset, s.word, s.along, s.length, &value);
    if (st != TC_SUCCESS) return st;
    // The kind the loader built the records for (a secondary's reference's).
    switch (q.ask)
    {
    case Ask::Moment:
    {
        // A single moment isn't offered for kind 0x0004. Once that is excluded, the rotary bit
        // alone separates the remaining kinds.
        if ((value & KIND_BITS) == 0x0004) return TC_ERR_METHOD;
        if (!(value & KIND_ROTARY)) return tc_NOAACurrent(&g, s.primary(), date, time, q.currents);
        // The rotary prediction takes a time in seconds instead of a date and time. The conversion
        // uses the meridian and the call adds it again, so the two uses have to be changed
        // together. The entry's time is filled in here with the time as asked.
        TC_TIME x = 0;
        if (tc_date2time(g.nMeridian, date, time, &x) != UT_OK) return TC_ERR_DATE;
        q.currents->Time = (UT_TIMEOFS)time;
        return tc_NOAARotaryCurrent(&g, s.primary(), x + g.nMeridian, q.currents);
    }
    case Ask::Series:
        // Series and days hand over along and the loaded value, so the choice by kind that a
        // moment makes above is left to the called functions.
        return tc_NOAACurrents(&g, s.along, value, date, time, q.hours, q.step, q.currents);
    default:
        return tc_NOAADailyCurrents(&g, s.along, value, date, q.dayCurrents);
    }
}

// The counterpart of prvNoaa for the methods that prvBaMethod accepts. The data load has to
// succeed before any prediction, since the predictions work from the ba and c it was given.
ERRORCODE prvBa(const Query& q, const Station& s)
{
    BA_STATION ba = {};
    ba.pBPTable = q.t;
    BA_TIDE_PARAM param;
    U16 value = s.value;
    const UT_DATE date = q.when.Date;
    const UT_TIME time = q.when.Time;
    if (q.bCurrent)
    {
        BA_CURRENT_DATA c = {};
        c.pBPTable = q.t;
        const ERRORCODE st =
            tc_BACurrentDataLoad(&ba, &c, s.item, s.offset, s.word, s.along, s.length, &value);
        if (st != TC_SUCCESS) return st;
        switch (q.ask)
        {
        case Ask::Moment:
            return tc_BACurrent(&ba, &c, date, time, q.currents);
        case Ask::Series:
            return tc_BACurrents(&ba, &c, date, time, q.hours, q.step, q.currents);
        default:
            return tc_BADailyCurrents(&ba, &c, date, q.dayCurrents);
        }
    }
    ERRORCODE st = tc_BATideDataLoad(&ba, s.item, s.offset, s.along, s.length, &value);
    if (st != TC_SUCCESS) return st;
    // A series leaves before the parameters are fetched for one date, as it can run over several
    // days.
    if (q.ask == Ask::Series) return tc_BATides(&ba, s.primary(), date, time, q.hours, q.step, q.tides);
    // param isn't read again here. What counts is the status, which stops the prediction when
    // there are no parameters for the date, so the call can't be dropped as unused. A day asks for
    // them at time 0.
    st = tc_GetTideParamByDate(&ba, date, q.ask == Ask::Day ? 0 : time, &param);
    if (st != TC_SUCCESS) return st;
    if (q.ask == Ask::Moment) return tc_BATide(&ba, s.primary(), date, time, q.tides);
    return tc_BADailyTides(&ba, s.primary(), date, q.dayTides);
}

// Currents know only method 0x20, tides also 0x80 and 0x90. A current station with 0x80 or 0x90
// fits neither family in prvRun and ends in TC_ERR_METHOD.
bool prvBaMethod(const Query& q, U16 method)
{
    return q.bCurrent ? method == 0x20 : (method == 0x80 || method == 0x90 || method == 0x20);
}

// q is taken by value because its date and time are replaced below by the checked ones; the
// caller's request stays as it was.
ERRORCODE prvRun(Query q)
{
    // Done ahead of every check, so that a caller who ignores an error status still finds the
    // entry marked as holding no current.
    if (q.bCurrent && q.ask == Ask::Moment) q.currents->Type = NOCURR;
    if (q.ask == Ask::Series && q.step == 0) return TC_ERR_STEP;
    UT_DATE date = q.when.Date;
    UT_TIME time = 0;
    // A day has no time of day: the null pointer makes tc_SplitDateTime check the date already
    // held in date.
    ERRORCODE st = tc_SplitDateTime(q.ask == Ask::Day ? nullptr : &q.when, &date, &time, nullptr, nullptr);
    if (st != TC_SUCCESS) return st;
    if (q.ask == Ask::Series)
    {
        TC_TIME start = 0;
        if (tc_date2time(0, date, time, &start) != UT_OK) return TC_ERR_DATE;
        // tc_SplitDateTime has checked only the start, so the end of the series is checked here. A
        // series that ends exactly at LAST_DATE is refused too.
        if (start + (TC_TIME)q.hours * 3600 >= LAST_DATE) return TC_WARN_DATE_RANGE;
    }
    q.when = {date, q.ask == Ask::Day ? 0 : time};
    Station s;
    st = prvFind(q, &s);
    if (st != BP_SUCCESS) return st;
    // The day's entries are cleared only once the station is found. After an earlier error they
    // still hold whatever the caller had in them.
    if (q.ask == Ask::Day)
    {
        if (q.bCurrent)
            for (CURRENT& e : q.dayCurrents->Curr)
                e = {NOCURR, 0, 0, 0};
        else
            for (TIDE& e : q.dayTides->Tide)
                e = {NOTIDE, 0, 0};
    }
    const U16 method = s.value & METHOD_BITS;
    if (prvBaMethod(q, method))
        st = prvBa(q, s);
    else if (method == 0x00 || method == 0x40)
        st = prvNoaa(q, s);
    else
        return TC_ERR_METHOD;
    // Tides are finished here. The rest turns the directions and intensities of currents into
    // their final form, which must not happen to entries left by a failed prediction.
    if (st != TC_SUCCESS || !q.bCurrent) return st;
    CURRENT* out = q.ask == Ask::Day ? q.dayCurrents->Curr : q.currents;
    // Runs over the computed number of entries, not a number reported by the prediction, so the
    // caller's array must have room for all of prvCount.
    for (S32 i = 0; i < prvCount(q); ++i)
    {
        if (out[i].Type == NOCURR) continue;
        out[i].Direction = tc_MagneticVariation(q.t, out[i].Direction);
        // Series and days give the strength without a sign, while a single moment keeps the sign
        // of the prediction.
        if (q.ask != Ask::Moment) out[i].Intensity = std::fabs(out[i].Intensity);
    }
    return st;
}

Query prvQuery(BPTABLE* t, SINT code, bool bCurrent, Ask ask, UT_DATETIME when)
{
    // Starts from all zero, so a caller only has to add its output pointer and, for a series, the
    // hours and step.
    Query q = {};
    q.t = t;
    q.code = code;
    q.bCurrent = bCurrent;
    q.ask = ask;
    q.when = when;
    return q;
}

// The first station of the kind whose name begins with the text.
ERRORCODE prvByName(BPTABLE* t, const char* name, bool bCurrent, SINT* pCode)
{
    // The filter comes before the name search so that the names found belong to stations of the
    // wanted kind.
    ERRORCODE st = bp_SetFilterQualifier(t, bCurrent ? CURRENT_STATION : TIDE_STATION);
    if (st != BP_SUCCESS) return st;
    BP_NAMERANGE range = {0, 0};
    // Element 0 receives the number of codes and the codes follow from element 1, hence the extra
    // place. Up to NAME_CODES are requested, but only the first is used.
    S32 list[NAME_CODES + 1] = {};
    st = bp_GetPortCodesByName(t, name, 1, &range, 1, list, NAME_CODES);
    if (st != BP_SUCCESS) return st;
    if (list[0] < 1) return BP_WARN_NO_NAME;
    *pCode = list[1];
    return TC_SUCCESS;
}

// Local HHMMSS of a UTC moment.
void prvLocal(TC_TIME t, SLONG offset, UT_TIMEOFS* pTime, UT_DATE* pDate = nullptr)
{
    UT_DATE d = 0;
    UT_TIME h = 0;
    // If the conversion fails, both outputs keep their former contents.
    if (tc_time2date(t, &d, &h, offset) != UT_OK) return;
    *pTime = (UT_TIMEOFS)h;
    if (pDate) *pDate = d;
}
} // namespace

// pDate is both input and output: it supplies the date when pWhen is null, and is written only
// after all checks have passed. pTime may be null, and the month and day are given only when both
// pointers are present.
ERRORCODE tc_SplitDateTime(const UT_DATETIME* pWhen, UT_DATE* pDate, UT_TIME* pTime, SINT* pMonth, SINT* pDay)
{
    UT_DATE date = *pDate;
    UT_TIME time = 0;
    if (pWhen)
    {
        (void)ut_getdate(*pWhen, &date);
        (void)ut_gettime(*pWhen, &time);
        if (ut_timeisvalid(time) != UT_OK) return TC_ERR_DATE;
    }
    if (ut_dateisvalid(date) != UT_OK) return TC_ERR_DATE;
    // Years 00 to 69 are 2000 to 2069.
    const ULONG yy = date % 100, month = date / 100 % 100;
    // The date is read as day, month and two-digit year: 51250 is 5 December 2050, with yy = 50
    // and month = 12, and is refused, while 301150 still passes. Years 70 to 99 skip this test and
    // are turned away by the comparison with FIRST_DATE.
    if (yy < 70 && (yy > 50 || (yy == 50 && month == 12))) return TC_WARN_DATE_RANGE;
    TC_TIME midnight = 0;
    if (tc_date2time(0, date, 0, &midnight) != UT_OK) return TC_ERR_DATE;
    // The whole first day is allowed because its midnight is compared, not the time asked for: 1
    // February 2000 passes and 31 January doesn't.
    if (midnight < FIRST_DATE) return TC_WARN_DATE_RANGE;
    *pDate = date;
    if (pTime) *pTime = time;
    if (pMonth && pDay)
    {
        ULONG month = 0, day = 0;
        (void)ut_getmonth(date, &month);
        (void)ut_getday(date, &day);
        *pMonth = (SINT)month;
        *pDay = (SINT)day;
    }
    return TC_SUCCESS;
}

FLOAT tc_MagneticVariation(const BPTABLE* pTable, FLOAT direction)
{
    const double variation = pTable->HarmonicInfoTable.MagneticVariation;
    // A direction of 0 or below is handed back untouched, so the variation can't turn it into a
    // real bearing. With no variation set, the direction isn't brought into range either.
    if (direction <= 0 || variation == 0) return direction;
    double d = direction + variation;
    // Brings the sum into one turn from either side: 350 + 15 = 365 becomes 5, and 5 - 10 = -5
    // becomes 355, because floor gives -1 there. A plain truncation would leave the negative case
    // negative.
    d -= 360.0 * std::floor(d / 360.0);
    return d < 0 ? d + 360.0 : d;
}

ERRORCODE tc_SetLocalTimeOffset(BPTABLE* pTable, UT_TIMEOFS offset)
{
    // Takes the offset in the clock form of UT_TIMEOFS and keeps it in the table as seconds.
    pTable->HarmonicInfoTable.LocalTimeOffset = ut_timeofstosecs(offset);
    return TC_SUCCESS;
}

ERRORCODE tc_SetMagneticVariation(BPTABLE* pTable, FLOAT variation)
{
    // Kept in the table, so it applies to the directions of every later current query on it until
    // it is set again.
    pTable->HarmonicInfoTable.MagneticVariation = variation;
    return TC_SUCCESS;
}

// Gives a station's time meridian in seconds without loading its predictions: only the first four
// bytes of its service data are read.
ERRORCODE tc_GetTimeMeridian(BPTABLE* pTable, SINT portCode, BOOL bCurrent, SLONG* pMeridian)
{
    ERRORCODE st = bp_SetFilterQualifier(pTable, GENERIC_SITE);
    if (st != BP_SUCCESS) return st;
    S32 item = 0;
    st = bp_GetItemId(pTable, bCurrent ? TC_CURRENT_TABLE : TC_TIDE_TABLE, &item);
    if (st != BP_SUCCESS) return st;
    U32 offset = 0;
    st = bp_CheckPortDataService(pTable, portCode, item, &offset);
    // A filtered port is accepted here, unlike in prvFind, because the meridian may be wanted
    // whatever the station type. Whether there is data is then decided by the offset.
    if (st != BP_SUCCESS && st != BP_WARN_FILTERED) return st;
    if (offset == 0) return TC_WARN_NO_DATA;
    U16 value = 0, length = 0, word = 0;
    U32 along = 0;
    st = bp_GetPortServiceDataInfo(pTable, item, offset, &value, &length, &word, &along);
    if (st != BP_SUCCESS) return st;
    // The buffer belongs to the table, as the filter does, so two threads must not query one table
    // at the same time.
    UC_BUFFER* b = &pTable->HarmonicInfoTable.UC_Buffer;
    S32 got = 0;
    st = bp_GetPortServiceData(pTable, item, offset, &got, b, 4);
    if (st != BP_SUCCESS) return st;
    // Bytes 2 and 3 hold the meridian in minutes, low byte first. The cast to S16 restores the
    // sign before the change to seconds: D4 FE is 0xFED4, or -300 minutes, which gives -18000. A
    // shorter record has no meridian to read.
    if (b->Count < 4) return TC_WARN_NO_DATA;
    *pMeridian = (SLONG)(S16)(b->Buff[2] | b->Buff[3] << 8) * 60;
    return TC_SUCCESS;
}

ERRORCODE tc_GetTideByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME when, TIDE* pTide)
{
    Query q = prvQuery(pTable, portCode, false, Ask::Moment, when);
    q.tides = pTide;
    return prvRun(q);
}

ERRORCODE tc_GetCurrentByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME when, CURRENT* pCurrent)
{
    Query q = prvQuery(pTable, portCode, true, Ask::Moment, when);
    q.currents = pCurrent;
    return prvRun(q);
}

// pTides must have room for hours * 20 / step entries, with step in units of 3 minutes;
// tc_GetCurrentsByPortCode needs the same of its array.
ERRORCODE tc_GetTidesByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME start, SINT hours, USHORT step,
                                TIDE* pTides)
{
    Query q = prvQuery(pTable, portCode, false, Ask::Series, start);
    q.hours = hours;
    q.step = step;
    q.tides = pTides;
    return prvRun(q);
}

ERRORCODE tc_GetCurrentsByPortCode(BPTABLE* pTable, SINT portCode, UT_DATETIME start, SINT hours, USHORT step,
                                   CURRENT* pCurrents)
{
    Query q = prvQuery(pTable, portCode, true, Ask::Series, start);
    q.hours = hours;
    q.step = step;
    q.currents = pCurrents;
    return prvRun(q);
}

ERRORCODE tc_DailyTidesByPortCode(BPTABLE* pTable, SINT portCode, UT_DATE date, tag_tides* pTides)
{
    Query q = prvQuery(pTable, portCode, false, Ask::Day, {date, 0});
    q.dayTides = pTides;
    return prvRun(q);
}

ERRORCODE tc_DailyCurrentsByPortCode(BPTABLE* pTable, SINT portCode, UT_DATE date, tag_currents* pCurrents)
{
    Query q = prvQuery(pTable, portCode, true, Ask::Day, {date, 0});
    q.dayCurrents = pCurrents;
    return prvRun(q);
}

// The name functions find a code and pass the rest to their port code counterpart. A failed search
// returns at once with the output untouched.
ERRORCODE tc_GetTideByPortName(BPTABLE* pTable, const char* name, UT_DATETIME when, TIDE* pTide)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, false, &code);
    return st != TC_SUCCESS ? st : tc_GetTideByPortCode(pTable, code, when, pTide);
}

ERRORCODE tc_GetCurrentByPortName(BPTABLE* pTable, const char* name, UT_DATETIME when, CURRENT* pCurrent)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, true, &code);
    // When the name isn't found prvRun never starts, so the Type of pCurrent isn't set to NOCURR
    // as it is for a failure by port code.
    return st != TC_SUCCESS ? st : tc_GetCurrentByPortCode(pTable, code, when, pCurrent);
}

ERRORCODE tc_GetTidesByPortName(BPTABLE* pTable, const char* name, UT_DATETIME start, SINT hours, USHORT step,
                                TIDE* pTides)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, false, &code);
    return st != TC_SUCCESS ? st : tc_GetTidesByPortCode(pTable, code, start, hours, step, pTides);
}

ERRORCODE tc_GetCurrentsByPortName(BPTABLE* pTable, const char* name, UT_DATETIME start, SINT hours,
                                   USHORT step, CURRENT* pCurrents)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, true, &code);
    return st != TC_SUCCESS ? st : tc_GetCurrentsByPortCode(pTable, code, start, hours, step, pCurrents);
}

ERRORCODE tc_DailyTidesByPortName(BPTABLE* pTable, const char* name, UT_DATE date, tag_tides* pTides)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, false, &code);
    return st != TC_SUCCESS ? st : tc_DailyTidesByPortCode(pTable, code, date, pTides);
}

ERRORCODE tc_DailyCurrentsByPortName(BPTABLE* pTable, const char* name, UT_DATE date, tag_currents* pCurrents)
{
    SINT code = 0;
    const ERRORCODE st = prvByName(pTable, name, true, &code);
    return st != TC_SUCCESS ? st : tc_DailyCurrentsByPortCode(pTable, code, date, pCurrents);
}

ERRORCODE tc_GetMoonPhase(SLONG offset, UT_DATETIME when, phase* pPhase)
{
    SINT kind = 0;
    // when is this function's own copy, so handing out its address can't alter the caller's value.
    // pPhase is written only on success.
    const ERRORCODE st = tc_GetPrevMoonPhase(offset, &when, &kind);
    if (st == TC_SUCCESS) *pPhase = kind;
    return st;
}

ERRORCODE tc_GetSunriseSunset(SLONG offset, UT_DATE date, FLOAT latitude, FLOAT longitude, UT_TIMEOFS* pRise,
                              UT_TIMEOFS* pSet)
{
    TC_TIME t0 = 0;
    if (tc_date2time(offset, date, 0, &t0) != UT_OK) return TC_ERR_DATE;
    // The window is one local day from midnight, held in UTC seconds. An event exactly at its end
    // still counts.
    const TC_TIME end = t0 + DAY;
    *pRise = *pSet = 0;
    // The first event of the kind from a time, FALSE when the window ends first.
    auto search = [&](TC_TIME from, bool bRising, UT_TIMEOFS* pOut, TC_TIME* pAt)
    {
        TC_TIME t = from, last = -1;
        for (int i = 0; i < MAX_EVENTS; ++i)
        {
            // e goes in as the starting time and comes back as the time of the event found, which
            // may be of either kind.
            TC_TIME e = t;
            BOOL rising = FALSE;
            if (tc_next_sun_event(&e, latitude, longitude, 1, &rising) != TC_SUCCESS) return false;
            // Written before the kind and the window are tested. After a failed search the output
            // can therefore hold the time of an event that was rejected, and callers must go by
            // the status.
            prvLocal(e, offset, pOut);
            // The second test ends the search when the same event comes back and no progress is
            // made.
            if (e > end || e == last) return false;
            if ((rising != FALSE) == bRising)
            {
                *pAt = e;
                return true;
            }
            last = e;
            t = e;
        }
        return false;
    };
    TC_TIME rise = t0, set = 0;
    const bool bRise = search(t0, true, pRise, &rise);
    // The sunset is sought from the sunrise onwards, so the pair is in order and a sunset earlier
    // in the same local day is passed over. Without a sunrise the search covers the whole window.
    const bool bSet = search(bRise ? rise : t0, false, pSet, &set);
    if (bRise && bSet) return TC_SUCCESS;
    if (bSet) return TC_WARN_NO_SUNRISE;
    return bRise ? TC_WARN_NO_SUNSET : TC_WARN_NO_SUN_EVENT;
}

ERRORCODE tc_GetMoonriseMoonset(SLONG offset, UT_DATE date, FLOAT latitude, FLOAT longitude,
                                UT_TIMEOFS* pRise, UT_TIMEOFS* pSet)
{
    TC_TIME t0 = 0;
    if (tc_date2time(offset, date, 0, &t0) != UT_OK) return TC_ERR_DATE;
    TC_TIME e1 = t0;
    BOOL r1 = FALSE, r2 = FALSE;
    ERRORCODE st = tc_next_moon_event(&e1, latitude, longitude, 1, &r1);
    if (st != TC_SUCCESS) return st;
    // The second search starts at the first event, which gives two successive events from local
    // midnight on.
    TC_TIME e2 = e1;
    st = tc_next_moon_event(&e2, latitude, longitude, 1, &r2);
    if (st != TC_SUCCESS) return st;
    // Moonrise and moonset alternate, so the kind of the second event settles both: if it is a
    // rise, the first was the set.
    const TC_TIME rise = r2 ? e2 : e1, set = r2 ? e1 : e2;
    UT_DATE riseDate = 0, setDate = 0;
    prvLocal(rise, offset, pRise, &riseDate);
    prvLocal(set, offset, pSet, &setDate);
    ULONG day = 0, riseDay = 0, setDay = 0;
    (void)ut_getday(date, &day);
    (void)ut_getday(riseDate, &riseDay);
    (void)ut_getday(setDate, &setDay);
    // Both times are written even when an event falls on another date; the warning tells which of
    // them to disregard. The case of both must come first, or it would be reported as a moonrise
    // problem alone. Only the day of the month is compared.
    if (riseDay != day && setDay != day) return TC_WARN_MOON_DAYS;
    if (riseDay != day) return TC_WARN_MOONRISE_DAY;
    return setDay != day ? TC_WARN_MOONSET_DAY : TC_SUCCESS;
}
