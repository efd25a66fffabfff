// The British Admiralty method: the parameter record and the mean level by the moon's age, the
// flat curve, the standard port's day, secondary ports' times and heights, and the tidal
// streams: directions along the shorter arc, the spring/neap ratio, the event hours, tables
// without stream and moments no tabulated hour reaches.
#include "tide_card.h"

namespace
{
constexpr S32 DAY = 86400;

// The UNIX time of the first principal phase of a kind at or after a date.
TC_TIME NextPhase(UT_DATE date, SINT kind)
{
    UT_DATETIME when = {date, 0};
    SINT k = -1;
    for (int i = 0; i < 8 && k != kind; ++i)
        EXPECT_EQ(tc_GetNextMoonPhase(0, &when, &k), TC_SUCCESS);
    return TideCard_Unix(when.Date, when.Time);
}

UT_DATETIME At(TC_TIME t)
{
    UT_DATETIME w = {0, 0};
    EXPECT_EQ(ut_time2date(t, &w.Date, &w.Time, 0), UT_OK);
    return w;
}

// A port of the given amplitudes (metres: M2, S2, K1, O1), its levels 4.0, 3.0, 1.5, 0.5 m.
BA_STATION Port(BPTABLE* table, double m2, double s2, double k1, double o1)
{
    BA_STATION s = {};
    s.pBPTable = table;
    const double amplitude[4] = {m2, s2, k1, o1}, phase[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        s.dAmplitude[0][k] = amplitude[k];
        s.dPhase[0][k] = phase[k];
    }
    s.dMeanLevel[0] = 2.0;
    s.dMHWS = 4.0;
    s.dMHWN = 3.0;
    s.dMLWN = 1.5;
    s.dMLWS = 0.5;
    return s;
}

// The tide card's stream table in memory.
BA_CURRENT_DATA Stream(BPTABLE* table)
{
    BA_CURRENT_DATA c = {};
    c.pBPTable = table;
    const bpgen::BaStream r = bpgen::TideCard_Race();
    for (int h = 0; h < 13; ++h)
        c.Hour[h] = {(double)r.hours[h].hour, (double)r.hours[h].direction, r.hours[h].spring, 0,
                     r.hours[h].neap};
    return c;
}
} // namespace

TEST(BaCurve, TheMeanLevelFollowsTheDaysFromTheSprings)
{
    const TC_TIME full = NextPhase(10325, 2);
    double table[10] = {0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0};
    struct Case
    {
        double lag, days; // after the full moon
        double want;
    };
    const Case cases[] = {
        {1, 2.5, 4.0},   // a = 3 - 1, b = 13 + 1: n = 2, entry 4
        {0, 7.5, 1.0},   // a = 8, b = ceil(7.3) = 8: n = 8, entry 1
        {0, 0.5, 3.0},   // a = 1: entry 3
        {-15, 2.5, 2.0}, // b = 13 - 15 < 0: the spring level, entry 2
    };
    for (const Case& c : cases)
    {
        table[0] = c.lag;
        const UT_DATETIME w = At(full + (TC_TIME)(c.days * DAY));
        double level = -1;
        EXPECT_EQ(tc_BA_Mean_Level(0, w.Date, w.Time, table, &level), TC_SUCCESS) << c.lag << " " << c.days;
        EXPECT_EQ(level, c.want) << c.lag << " " << c.days;
    }
    table[0] = 1;
    table[4] = TC_NOT_GIVEN;
    const UT_DATETIME w = At(full + (TC_TIME)(2.5 * DAY));
    double level = -1;
    EXPECT_EQ(tc_BA_Mean_Level(0, w.Date, w.Time, table, &level), TC_WARN_NO_DATA);
}

TEST_F(TideCardTest, TheParameterRecordTakesItsMonthsValues)
{
    ASSERT_EQ(Query([&] { return LoadBa(bpgen::TC_BRAVO_EXTRA); }), TC_SUCCESS);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&ba, 150725, 120000, &p), TC_SUCCESS);
    EXPECT_EQ(ba.pParam, &p);
    EXPECT_EQ(p.pair[BA_M2].amplitude, 1500);
    EXPECT_EQ(p.pair[BA_M2].phase, tc_ToFixed(116 / 360.0)); // July's M2 phase
    EXPECT_EQ(p.pair[BA_S2].phase, tc_ToFixed(150 / 360.0));
    EXPECT_EQ(p.seasonal, 19);     // 0.02 as a single, truncated
    EXPECT_GT(p.mean_level, 2960); // by the moon's age
    // An amplitude of 0 has phase 0; one not given is refused.
    BA_STATION s = Port(&table, 0, 0.5, 0.1, 0.1);
    s.dPhase[0][0] = TC_NOT_GIVEN;
    ASSERT_EQ(tc_GetTideParamByDate(&s, 10325, 0, &p), TC_SUCCESS);
    EXPECT_EQ(p.pair[BA_M2].amplitude, 0);
    EXPECT_EQ(p.pair[BA_M2].phase, 0);
    s.dAmplitude[0][0] = TC_NOT_GIVEN;
    EXPECT_EQ(tc_GetTideParamByDate(&s, 10325, 0, &p), TC_WARN_NO_DATA);
    EXPECT_EQ(tc_GetTideParamByDate(&s, 11325, 0, &p), TC_ERR_DATE); // month 13
}

TEST_F(TideCardTest, AFlatCurveHasNoEventForFortyHours)
{
    BA_STATION s = Port(&table, 0, 0, 0, 0);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&s, 10325, 0, &p), TC_SUCCESS);
    const U32 start = (U32)(TideCard_Unix(10325, 0) - TIDECARD_EPOCH);
    tide_extreme e;
    ba_next_primary_tide(&e, &p, start);
    EXPECT_EQ(e.type, TC_NO_TIDE_EXTREME);
    EXPECT_EQ(e.time, start + 144000);
    EXPECT_EQ(ba_compute_primary_tide(&p, start), 2000);
}

TEST_F(TideCardTest, AnEventOfTheDayBeforeStaysAnEmptyFirstEntry)
{
    ASSERT_EQ(Query([&] { return LoadBa(bpgen::TC_BRAVO); }), TC_SUCCESS);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&ba, 150325, 0, &p), TC_SUCCESS);
    // Among 30 days of events one whose fourth successor follows within 24 h 45 min: placed at
    // 23:10 the day before, the four fill the day.
    const TC_TIME m = TideCard_Unix(150325, 0);
    TIDE events[130];
    ASSERT_EQ(TC_ba_next_primary_tides(&p, m - 15 * DAY, events, 130), TC_SUCCESS);
    int k = -1;
    for (int i = 0; i + 5 < 130 && k < 0; ++i)
        if (events[i + 4].Time - events[i].Time < 24 * 3600 + 45 * 60 &&
            events[i + 1].Time - events[i].Time > 3600)
            k = i;
    ASSERT_GE(k, 0);
    const S32 zone = m - 50 * 60 - events[k].Time; // the event at 23:10 of the day before
    table.HarmonicInfoTable.LocalTimeOffset = zone;
    tag_tides day;
    ASSERT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_BRAVO, 150325, &day); }),
              TC_SUCCESS);
    EXPECT_EQ(day.Tide[0].Type, NOTIDE);
    EXPECT_NEAR(ut_timeofstosecs(day.Tide[0].Time), -50 * 60, 60);
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_EQ(day.Tide[i].Type, events[k + i].Type) << i;
        EXPECT_NEAR(day.Tide[i].Intensity, events[k + i].Intensity, 0.002) << i;
        EXPECT_NEAR(ut_timeofstosecs(day.Tide[i].Time), events[k + i].Time - events[k].Time - 50 * 60, 120)
            << i;
    }
}

TEST_F(TideCardTest, SecondaryTimesInterpolateOverTwelveHourReferences)
{
    BA_STATION s = Port(&table, 1.5, 0.5, 0.1, 0.1);
    s.dRefTime[0] = 0;
    s.dRefTime[1] = 21600;
    s.dTimeDiff[0] = 600;
    s.dTimeDiff[1] = 1800;
    struct Case
    {
        UT_TIMEOFS time, want;
    };
    const Case cases[] = {
        {30000, 32000},   // +0010 at 0000, +0030 at 0600: +20 min at 0300
        {0, 1000},        // on a reference time
        {60000, 63000},   // 0600: +30
        {90000, 92000},   // 0900, back towards 1200's +10
        {180000, 183000}, // 1800 is 0600 + 12 h
        {270000, 272000}, // 0300 of the next day
        {-30000, -24000}, // 2100 of the day before: between 1800 (+30) and 2400 (+10)
    };
    for (const Case& c : cases)
    {
        TIDE e = {HIGH_TIDE, c.time, 3.0};
        ASSERT_EQ(tc_GetBASecWaterTime(&s, &e), TC_SUCCESS) << c.time;
        EXPECT_EQ(e.Time, c.want) << c.time;
    }
    TIDE low = {LOW_TIDE, 30000, 1.0}; // no low-water references: not given
    s.dRefTime[2] = TC_NOT_GIVEN;
    ASSERT_EQ(tc_GetBASecWaterTime(&s, &low), TC_SUCCESS);
    EXPECT_EQ(low.Type, NOTIDE);
}

TEST_F(TideCardTest, PortsWithoutNeapDifferencesInterpolateOnTheSpringLine)
{
    ASSERT_EQ(Query([&] { return LoadBa(bpgen::TC_BRAVO_COVE); }), TC_SUCCESS);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&ba, 150325, 0, &p), TC_SUCCESS);
    // MHWS 5.0, MLWS 0.6; differences +0.3 and 0.0.
    for (UCHAR type : {HIGH_TIDE, LOW_TIDE})
    {
        TIDE e = {type, 60000, type == HIGH_TIDE ? 4.5 : 1.0};
        tc_SetBASecHeight(&ba, &e);
        ASSERT_EQ(e.Type, type);
        ASSERT_EQ(tc_GetBABigSec(&ba, 150325, &e), TC_SUCCESS);
        const double h = type == HIGH_TIDE ? 4.5 : 1.0;
        const double line = h + 0.0 + (h - 0.6) * (0.3 - 0.0) / (5.0 - 0.6);
        EXPECT_NEAR(e.Intensity, line - (-0.03) + 0.0, 1e-6) << (int)type; // March's seasonal change
        EXPECT_EQ(e.Time, type == HIGH_TIDE ? 54000 : 52500);              // -0020 and -0035
    }
    EXPECT_EQ(ba.dMHWN, 0.6f);
    // A day of the secondary: its highs and lows, all on the day.
    tag_tides day;
    ASSERT_EQ(Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_BRAVO_COVE, 150325, &day); }),
              TC_SUCCESS);
    int events = 0;
    for (const TIDE& t : day.Tide)
        if (t.Type != NOTIDE)
        {
            ++events;
            EXPECT_GE(t.Time, 0);
            EXPECT_LT(t.Time, 240000);
        }
    EXPECT_GE(events, 3);
}

TEST_F(TideCardTest, EqualStandardHeightsGiveNoSecondaryRatio)
{
    // M2 and S2 of 1 mm each cancel at neaps: high and low waters of equal millimetres.
    BA_STATION s = Port(&table, 0.001, 0.001, 0, 0);
    s.dTimeDiff[0] = s.dTimeDiff[2] = 600;
    for (double& d : s.dHeightDiff)
        d = 0.1;
    int equal = 0;
    for (int d = 0; d < 16; ++d)
    {
        const UT_DATETIME w = At(TideCard_Unix(10325, 120000) + d * DAY);
        BA_TIDE_PARAM p;
        ASSERT_EQ(tc_GetTideParamByDate(&s, w.Date, w.Time, &p), TC_SUCCESS);
        TIDE t = {99, 0, 0};
        const ERRORCODE st = tc_BASecondaryTide(&s, w.Date, w.Time, &t);
        if (st == TC_ERR_SEARCH)
        {
            ++equal;
            continue;
        }
        ASSERT_EQ(st, TC_SUCCESS) << w.Date;
        EXPECT_TRUE(std::isfinite(t.Intensity));
        TIDE series[20];
        for (TIDE& e : series)
            e = {99, 0, 0};
        ASSERT_EQ(tc_BATides(&s, FALSE, w.Date, w.Time, 3, 3, series), TC_SUCCESS);
        for (const TIDE& e : series)
            EXPECT_TRUE(std::isfinite(e.Intensity));
    }
    EXPECT_GE(equal, 1);
}

TEST_F(TideCardTest, StreamsInterpolateDirectionsAlongTheShorterArc)
{
    ASSERT_EQ(Query([&] { return LoadBa(bpgen::TC_BRAVO_RACE, true); }), TC_SUCCESS);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&ba, 150325, 0, &p), TC_SUCCESS);
    SINT count = 0;
    TC_TIME hw[3] = {0, 0, 0};
    ASSERT_EQ(tc_GetHWTides(&ba, 150325, &count, &hw[0], &hw[1], &hw[2]), TC_SUCCESS);
    ASSERT_GE(count, 1);
    ba.pParam = nullptr;
    struct Case
    {
        double plus3, plus2, hours; // directions at +2 and +3, hours after high water
        double want;
    };
    const Case cases[] = {{60, 40, 2.5, 50}, {10, 350, 2.25, 355}, {10, 350, 2.75, 5}, {350, 10, 2.75, 355}};
    for (const Case& c : cases)
    {
        stream.Hour[8].dDirection = c.plus2;
        stream.Hour[9].dDirection = c.plus3;
        const UT_DATETIME w = At(hw[0] + (TC_TIME)(c.hours * 3600));
        CURRENT cur;
        ASSERT_EQ(tc_BACurrent(&ba, &stream, w.Date, w.Time, &cur), TC_SUCCESS) << c.hours;
        EXPECT_NEAR(cur.Direction, c.want, 1e-6) << c.plus2 << " " << c.plus3 << " " << c.hours;
        EXPECT_EQ(cur.Type, UNDIRECT_CURRENT);
        EXPECT_EQ(cur.Time, (UT_TIMEOFS)w.Time);
    }
    // A stream record on another meridian than its standard port's: the moment and the high
    // waters are still read off the one local clock alike.
    stream.Hour[8].dDirection = 40;
    stream.Hour[9].dDirection = 60;
    const UT_DATETIME w = At(hw[0] + (TC_TIME)(2.5 * 3600));
    CURRENT same, other;
    ASSERT_EQ(tc_BACurrent(&ba, &stream, w.Date, w.Time, &same), TC_SUCCESS);
    stream.nMeridian = 3600;
    ASSERT_EQ(tc_BACurrent(&ba, &stream, w.Date, w.Time, &other), TC_SUCCESS);
    EXPECT_NEAR(other.Direction, same.Direction, 1e-9);
    EXPECT_NEAR(same.Direction, 50, 1e-6);
}

TEST_F(TideCardTest, SpringNeapRatioAndEventHours)
{
    BA_CURRENT_DATA c = Stream(&table);
    // Two days (rounded up) after a new moon, the first quarter six days ahead: r = 0.75.
    const UT_DATETIME w = At(NextPhase(10325, 0) + (TC_TIME)(1.5 * DAY));
    SINT kind = -1;
    FLOAT r = 0;
    ASSERT_EQ(tc_DaySpringNeapRatio(&c, w.Date, w.Time, &kind, &r), TC_SUCCESS);
    EXPECT_EQ(kind, 1);
    EXPECT_DOUBLE_EQ(r, 0.75);
    CURRENT hour;
    ASSERT_EQ(tc_BADayCurrent(&c, 2, kind, r, &hour), TC_SUCCESS);
    EXPECT_DOUBLE_EQ(hour.Intensity, 0.75 * 0.5 + 0.25 * 0.25);
    EXPECT_EQ(hour.Direction, 40);
    EXPECT_EQ(tc_BADayCurrent(&c, 7, kind, r, &hour), TC_WARN_NO_DATA);
    // Least speeds at -3 and +3, greatest at 0 and +6.
    SINT p = 0, q = 0, s1 = 0, s2 = 0;
    EXPECT_EQ(tc_FindBACurrentOffsets(&c, 0, 0.5, &p, &q, &s1, &s2), TC_SUCCESS);
    EXPECT_EQ(p, -3);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(s1, 3);
    EXPECT_EQ(s2, 6);
    // Event types of hourly entries, the shared hour keeping the stronger of two maxima.
    struct Case
    {
        SINT hour;
        UCHAR want;
    };
    const Case cases[] = {
        {-3, SLACK_BEFORE_FLOOD}, {0, MAX_FLOOD}, {3, SLACK_BEFORE_EBB}, {1, UNDIRECT_CURRENT}};
    for (const Case& k : cases)
    {
        CURRENT e = {(UCHAR)(SCHAR)k.hour, 0, 0, 1.0};
        tc_BACurrentType(&e, nullptr, p, q, s1, s2);
        EXPECT_EQ(e.Type, k.want) << k.hour;
    }
    CURRENT before = {MAX_EBB, 0, 0, 1.2}, shared = {(UCHAR)(SCHAR)-6, 0, 0, 1.0};
    tc_BACurrentType(&shared, &before, p, q, s1, s2);
    EXPECT_EQ(shared.Type, UNDIRECT_CURRENT); // the previous, stronger, keeps the maximum
    EXPECT_EQ(before.Type, MAX_EBB);
    // Flat rates: hours coincide.
    for (BA_HOUR& h : c.Hour)
        h.dSpringRate = h.dNeapRate = 1.0;
    c.Hour[0].dSpringRate = 1.1;
    EXPECT_EQ(tc_FindBACurrentOffsets(&c, 0, 0.5, &p, &q, &s1, &s2), TC_WARN_EVENT_HOURS);
}

TEST_F(TideCardTest, TablesWithoutStreamAndMomentsNoHourReaches)
{
    BA_STATION port = Port(&table, 1.2, 0.4, 0.1, 0.1);
    BA_CURRENT_DATA c = Stream(&table);
    tag_currents day;
    ASSERT_EQ(tc_BADailyCurrents(&port, &c, 150325, &day), TC_SUCCESS);
    int events = 0;
    for (const CURRENT& e : day.Curr)
        events += e.Type != NOCURR;
    EXPECT_GE(events, 6);
    // Equal spring rates: no stream; a moment is still given, with the status.
    BA_CURRENT_DATA flat = c;
    for (BA_HOUR& h : flat.Hour)
        h.dSpringRate = 1.5;
    EXPECT_EQ(tc_BADailyCurrents(&port, &flat, 150325, &day), TC_WARN_NO_STREAM);
    for (const CURRENT& e : day.Curr)
        EXPECT_EQ(e.Type, NOCURR);
    CURRENT cur;
    EXPECT_EQ(tc_BACurrent(&port, &flat, 150325, 120000, &cur), TC_WARN_NO_STREAM);
    EXPECT_EQ(cur.Type, UNDIRECT_CURRENT);
    CURRENT series[100];
    EXPECT_EQ(tc_BACurrents(&port, &flat, 150325, 0, 25, 5, series), TC_WARN_NO_STREAM);
    for (const CURRENT& e : series)
        EXPECT_TRUE(e.Type == UNDIRECT_CURRENT || e.Type == NOCURR);
    BA_CURRENT_DATA bad = c;
    bad.Hour[9].dDirection = -1;
    EXPECT_EQ(tc_BACurrent(&port, &bad, 150325, 120000, &cur), TC_WARN_NO_DATA);

    // A diurnal port: high waters about 25 hours apart leave moments over 6 hours from both.
    BA_STATION diurnal = Port(&table, 0, 0, 1.0, 0.8);
    BA_TIDE_PARAM p;
    ASSERT_EQ(tc_GetTideParamByDate(&diurnal, 150325, 0, &p), TC_SUCCESS);
    SINT count = 0;
    TC_TIME hw[3] = {0, 0, 0};
    ASSERT_EQ(tc_GetHWTides(&diurnal, 150325, &count, &hw[0], &hw[1], &hw[2]), TC_SUCCESS);
    diurnal.pParam = nullptr;
    const UT_DATETIME far = At(hw[0] + 9 * 3600);
    cur = {0, 0, 1, 1};
    EXPECT_EQ(tc_BACurrent(&diurnal, &c, far.Date, far.Time, &cur), TC_WARN_NO_DATA);
    EXPECT_EQ(cur.Type, NOCURR);
    EXPECT_EQ(cur.Intensity, 0);
    EXPECT_EQ(cur.Direction, 0);
    const UT_DATETIME near = At(hw[0] + 2 * 3600);
    EXPECT_EQ(tc_BACurrent(&diurnal, &c, near.Date, near.Time, &cur), TC_SUCCESS);
    // A series across it: entries without a tabulated hour are empty, the rest streams.
    for (CURRENT& e : series)
        e = {99, 0, 0, 0};
    ASSERT_EQ(tc_BACurrents(&diurnal, &c, 150325, 0, 25, 5, series), TC_SUCCESS);
    int empty = 0;
    for (const CURRENT& e : series)
    {
        EXPECT_NE(e.Type, 99);
        if (e.Type == NOCURR)
            ++empty;
        else
        {
            EXPECT_TRUE(e.Type == FLOOD_CURRENT || e.Type == EBB_CURRENT) << (int)e.Type;
            EXPECT_GE(e.Direction, 0);
            EXPECT_LT(e.Direction, 360);
        }
    }
    EXPECT_GT(empty, 0);
    EXPECT_LT(empty, 80);
}
