// The tides and currents interface on the tide card of a host root: series lengths and times,
// the dates the tables serve, methods by the data type, magnetic variation, queries by name,
// the time meridian, empty days and the steps' failures.
#include "tide_card.h"

namespace
{
// Dates pack day, month and two-digit year into one decimal number, and a leading zero of the day
// drops out: 01-03-25 is 10325, while 31 January 2000 is 310100.
constexpr UT_DATE MARCH_2025 = 10325; // 1 March 2025
const UT_DATETIME MIDNIGHT_2025 = {MARCH_2025, 0};
const UT_DATETIME MIDNIGHT = MIDNIGHT_2025;
} // namespace

TEST_F(TideCardTest, SeriesCountTheirEntriesAndRunTheirTimesPastMidnight)
{
    for (SINT code : {bpgen::TC_ALPHA, bpgen::TC_ALPHA_CREEK, bpgen::TC_BRAVO, bpgen::TC_BRAVO_QUAY})
    {
        // 25 hours at step 5 give one entry per 15 minutes: 90 000 / 900 = 100 entries. The array
        // has two to spare, and every entry is marked with Type 99 beforehand so that a write past
        // the hundredth shows.
        TIDE tides[102];
        for (TIDE& t : tides)
            t = {99, -1, -1};
        ASSERT_EQ(Query([&] { return tc_GetTidesByPortCode(&table, code, MIDNIGHT_2025, 25, 5, tides); }),
                  TC_SUCCESS)
            << code;
        for (int i = 0; i < 100; ++i)
        {
            // Times are packed hours, minutes and seconds that count on from the start and do not
            // wrap at midnight. Entry 97 lies 97 * 900 = 87 300 seconds on, which is 24 h 15 min
            // and reads 241500.
            EXPECT_EQ(tides[i].Time, ut_secstotimeofs(900 * i)) << code << " " << i;
            // In a series the type only repeats the sign of the height, and a height of exactly 0
            // counts as UP_TIDE.
            EXPECT_EQ(tides[i].Type, tides[i].Intensity >= 0 ? UP_TIDE : DOWN_TIDE);
            EXPECT_GT(tides[i].Intensity, -2.0);
            EXPECT_LT(tides[i].Intensity, 8.0);
        }
        EXPECT_EQ(tides[97].Time, 241500);
        EXPECT_EQ(tides[99].Time, 244500);
        EXPECT_EQ(tides[100].Type, 99) << code; // the 101st entry untouched
        // 25 hours at step 7: 71 entries, 21 minutes apart.
        for (TIDE& t : tides)
            t = {99, -1, -1};
        ASSERT_EQ(Query([&] { return tc_GetTidesByPortCode(&table, code, MIDNIGHT_2025, 25, 7, tides); }),
                  TC_SUCCESS);
        // The count is rounded down: 90 000 / 1260 is 71.4, so entry 70 at 24:30 is the last.
        // Entry 71 would fall at 24:51, still inside the 25 hours, but it is not written.
        EXPECT_EQ(tides[70].Time, ut_secstotimeofs(70 * 1260));
        EXPECT_EQ(tides[71].Type, 99);
        // Step 0: refused, the array untouched.
        const TIDE first = tides[0];
        // The entries of the step 7 run serve as the reference here, so the refusal has to come
        // before the first write.
        EXPECT_EQ(Query([&] { return tc_GetTidesByPortCode(&table, code, MIDNIGHT_2025, 25, 0, tides); }),
                  TC_ERR_STEP);
        EXPECT_EQ(tides[0].Time, first.Time);
        EXPECT_EQ(tides[0].Intensity, first.Intensity);
        EXPECT_EQ(tides[71].Type, 99);
    }
    CURRENT currents[101];
    // Marked once, ahead of the station loop, so the check of entry 100 covers the runs of the
    // four stations together.
    for (CURRENT& c : currents)
        c = {99, -1, -1, -1};
    for (SINT code : {bpgen::TC_NARROWS, bpgen::TC_NARROWS_BEND, bpgen::TC_OUTER_BANK, bpgen::TC_BRAVO_RACE})
    {
        ASSERT_EQ(
            Query([&] { return tc_GetCurrentsByPortCode(&table, code, MIDNIGHT_2025, 25, 5, currents); }),
            TC_SUCCESS)
            << code;
        for (int i = 0; i < 100; ++i)
        {
            EXPECT_GE(currents[i].Intensity, 0) << code << " " << i; // magnitudes
            EXPECT_LE(currents[i].Direction, 360.0);
            // With the speed given as a magnitude, Type is what tells the two directions of flow
            // apart.
            EXPECT_TRUE(currents[i].Type == FLOOD_CURRENT || currents[i].Type == EBB_CURRENT)
                << code << " " << i;
        }
        EXPECT_EQ(currents[100].Type, 99);
    }
}

TEST_F(TideCardTest, DatesTheTablesCannotServeAreRefused)
{
    struct Case
    {
        UT_DATE date;
        ERRORCODE want;
    };
    // Both ends of the range are tried on either side: the last day refused and the first served
    // in 2000, the last served and the first refused in 2050. An impossible day gets TC_ERR_DATE,
    // a real day outside the range the warning.
    const Case cases[] = {
        {310100, TC_WARN_DATE_RANGE}, // 31 January 2000
        {10200, TC_SUCCESS},          // 1 February 2000
        {40138, TC_SUCCESS},          // 4 January 2038: its searches pass the 32-bit seconds
        {190138, TC_SUCCESS},         // 19 January 2038, when they end
        {291240, TC_SUCCESS},         // 29 December 2040
        {301150, TC_SUCCESS},         // 30 November 2050, the last day served
        {11250, TC_WARN_DATE_RANGE},  // 1 December 2050
        {10169, TC_WARN_DATE_RANGE},  // 2069
        {300200, TC_ERR_DATE},        // 30 February
    };
    for (const Case& c : cases)
        for (SINT code : {bpgen::TC_ALPHA, bpgen::TC_BRAVO, bpgen::TC_NARROWS, bpgen::TC_BRAVO_RACE})
        {
            // This relies on the order of the station codes: those from TC_NARROWS up are taken as
            // current stations. A tide station numbered above it would be sent to the wrong call.
            const bool bCurrent = code >= bpgen::TC_NARROWS;
            tag_tides tides;
            tag_currents currents;
            const ERRORCODE st = Query(
                [&]
                {
                    return bCurrent ? tc_DailyCurrentsByPortCode(&table, code, c.date, &currents)
                                    : tc_DailyTidesByPortCode(&table, code, c.date, &tides);
                });
            EXPECT_EQ(st, c.want) << c.date << " " << code;
        }
    // A series may not run into December 2050; one across the 32-bit seconds' end is served.
    TIDE tides[100];
    // Signed 32-bit seconds end at 03:14:07 UTC on 19 January 2038, so a series over that whole
    // day needs times on both sides of the limit.
    EXPECT_EQ(Query(
                  [&] {
                      return tc_GetTidesByPortCode(&table, bpgen::TC_ALPHA, {190138, 0}, 24, 5, tides);
                  }),
              TC_SUCCESS);
    EXPECT_EQ(Query(
                  [&] {
                      return tc_GetTidesByPortCode(&table, bpgen::TC_ALPHA, {301150, 0}, 23, 5, tides);
                  }),
              TC_SUCCESS);
    // One second past midnight plus 24 hours ends at 00:00:01 on 1 December 2050, just outside the
    // range. The start date alone would be accepted, so the end of the series is checked as well.
    EXPECT_EQ(Query(
                  [&] {
                      return tc_GetTidesByPortCode(&table, bpgen::TC_ALPHA, {301150, 1}, 24, 5, tides);
                  }),
              TC_WARN_DATE_RANGE);
    // 226 000 hours are about 9 417 days and end in December 2050. At four entries an hour that is
    // 904 000 entries for an array of 100, so the range has to be checked before the entries are
    // written.
    EXPECT_EQ(
        Query([&] { return tc_GetTidesByPortCode(&table, bpgen::TC_ALPHA, MIDNIGHT, 226000, 5, tides); }),
        TC_WARN_DATE_RANGE);
    // Times past 24 hours occur in the results of a series, but as the time asked for 25:00:00 is
    // refused as a bad date.
    EXPECT_EQ(Query(
                  [&] {
                      return tc_GetTideByPortCode(&table, bpgen::TC_ALPHA, {10325, 250000}, tides);
                  }),
              TC_ERR_DATE);
}

TEST_F(TideCardTest, MethodsFollowTheDataTypeBits)
{
    TIDE tide;
    CURRENT current;
    EXPECT_EQ(Query([&] { return tc_GetTideByPortCode(&table, bpgen::TC_ODD_TIDE, MIDNIGHT_2025, &tide); }),
              TC_ERR_METHOD);
    current.Type = 0;
    EXPECT_EQ(
        Query([&]
              { return tc_GetCurrentByPortCode(&table, bpgen::TC_ODD_CURRENT, MIDNIGHT_2025, &current); }),
        TC_ERR_METHOD);
    EXPECT_EQ(current.Type, NOCURR); // emptied before anything else
    // A tide query of a current station: the site fails the kind filter.
    EXPECT_EQ(Query([&] { return tc_GetTideByPortCode(&table, bpgen::TC_NARROWS, MIDNIGHT_2025, &tide); }),
              BP_WARN_FILTERED);
    // Nothing on the card has code 99. The status of the port lookup comes through unchanged
    // instead of being turned into a TC code.
    tag_currents day;
    EXPECT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, 99, MARCH_2025, &day); }),
              BP_WARN_BAD_ID);
    // A port whose M2 amplitude is not given: the day stays empty, the method's status.
    tag_tides tides;
    // Every entry is filled with a plausible high water first, so NOTIDE afterwards shows that the
    // call itself cleared the day although it ends in a warning.
    for (TIDE& t : tides.Tide)
        t = {HIGH_TIDE, 1, 1};
    EXPECT_EQ(
        Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_BRAVO_BROKEN, MARCH_2025, &tides); }),
        TC_WARN_NO_DATA);
    for (const TIDE& t : tides.Tide)
        EXPECT_EQ(t.Type, NOTIDE);
    for (SINT code : {bpgen::TC_ALPHA, bpgen::TC_BRAVO, bpgen::TC_BRAVO_QUAY})
    {
        ASSERT_EQ(Query(
                      [&] {
                          return tc_GetTideByPortCode(&table, code, {MARCH_2025, 123000}, &tide);
                      }),
                  TC_SUCCESS);
        // The entry carries the time asked for, 12:30:00, and is not moved to a step of the
        // series.
        EXPECT_EQ(tide.Time, 123000);
        EXPECT_EQ(tide.Type, tide.Intensity >= 0 ? UP_TIDE : DOWN_TIDE);
    }
}

TEST_F(TideCardTest, DirectionsTakeTheMagneticVariation)
{
    struct Case
    {
        double variation, direction, want;
    };
    // The sum is brought back into one turn: 358 + 5 = 363 gives 3, 10 - 15 = -5 gives 355, and 10
    // + 725 = 735 gives 15 after two turns. Directions of 0 and -1 come back as they are, since
    // they stand for no direction.
    const Case cases[] = {{5, 358, 3}, {-15, 10, 355},    {5, 0, 0},
                          {5, -1, -1}, {0, 123.5, 123.5}, {725, 10, 15}};
    for (const Case& c : cases)
    {
        tc_SetMagneticVariation(&table, c.variation);
        EXPECT_NEAR(tc_MagneticVariation(&table, c.direction), c.want, 1e-9)
            << c.variation << " " << c.direction;
    }
    // A day of currents turned by 5 degrees, its speeds magnitudes.
    tag_currents plain, turned;
    // The variation is kept in the table and applies to later queries. The last case above left
    // 725 there, which would turn the plain day too.
    tc_SetMagneticVariation(&table, 0);
    ASSERT_EQ(
        Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS, MARCH_2025, &plain); }),
        TC_SUCCESS);
    tc_SetMagneticVariation(&table, 5);
    ASSERT_EQ(
        Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS, MARCH_2025, &turned); }),
        TC_SUCCESS);
    int maxima = 0;
    for (int i = 0; i < TC_DAY_CURRENTS; ++i)
    {
        EXPECT_EQ(turned.Curr[i].Type, plain.Curr[i].Type);
        if (plain.Curr[i].Type == NOCURR) continue;
        EXPECT_GE(turned.Curr[i].Intensity, 0);
        if (plain.Curr[i].Direction > 0)
        {
            // The expected value is not wrapped at 360, so this holds only while the station's own
            // directions stay below 355.
            EXPECT_NEAR(turned.Curr[i].Direction, plain.Curr[i].Direction + 5, 1e-9);
            ++maxima;
        }
        else
            EXPECT_EQ(turned.Curr[i].Direction, 0); // slack: no direction
    }
    // A day of nothing but NOCURR or slacks would pass the loop without one direction being
    // compared; this count rules that out.
    EXPECT_GE(maxima, 3);
}

TEST_F(TideCardTest, NameTwinsFindTheFirstStationByPrefix)
{
    tag_tides byName, byCode;
    ASSERT_EQ(Query([&] { return tc_DailyTidesByPortName(&table, "alpha c", MARCH_2025, &byName); }),
              TC_SUCCESS);
    ASSERT_EQ(
        Query([&] { return tc_DailyTidesByPortCode(&table, bpgen::TC_ALPHA_CREEK, MARCH_2025, &byCode); }),
        TC_SUCCESS);
    // Success alone would not tell which station the prefix found. Equal types and times in each
    // slot tie the name to the station of TC_ALPHA_CREEK.
    for (int i = 0; i < TC_DAY_TIDES; ++i)
    {
        EXPECT_EQ(byName.Tide[i].Type, byCode.Tide[i].Type);
        EXPECT_EQ(byName.Tide[i].Time, byCode.Tide[i].Time);
    }
    // "Bravo R" is a current station: the tide query's kind filter refuses it.
    EXPECT_EQ(Query([&] { return tc_DailyTidesByPortName(&table, "Bravo R", MARCH_2025, &byName); }),
              BP_WARN_FILTERED);
    tag_currents currents;
    // The same prefix succeeds here, so the refusal above was due to the kind of station and not
    // to the name.
    EXPECT_EQ(Query([&] { return tc_DailyCurrentsByPortName(&table, "Bravo R", MARCH_2025, &currents); }),
              TC_SUCCESS);
    // One hour at step 5 is 3600 / 900 = 4 entries, which fills these arrays exactly.
    TIDE tide, series[4];
    CURRENT current, flows[4];
    EXPECT_EQ(Query([&] { return tc_GetTideByPortName(&table, "Kilo", MIDNIGHT_2025, &tide); }), TC_SUCCESS);
    EXPECT_EQ(Query([&] { return tc_GetTidesByPortName(&table, "Bravo Q", MIDNIGHT_2025, 1, 5, series); }),
              TC_SUCCESS);
    EXPECT_EQ(Query([&] { return tc_GetCurrentByPortName(&table, "Outer", MIDNIGHT_2025, &current); }),
              TC_SUCCESS);
    EXPECT_EQ(
        Query([&] { return tc_GetCurrentsByPortName(&table, "Narrows B", MIDNIGHT_2025, 1, 5, flows); }),
        TC_SUCCESS);
    EXPECT_EQ(Query([&] { return tc_GetTideByPortName(&table, "Zulu", MIDNIGHT_2025, &tide); }),
              BP_WARN_NO_NAME);
}

TEST_F(TideCardTest, TheTimeMeridianIsTheStationRecordsOwn)
{
    // The start value 1 is none of the expected results, so each meridian read below was written
    // by the call. Meridians are in seconds: -36000 is ten hours west.
    SLONG meridian = 1;
    EXPECT_EQ(Query([&] { return tc_GetTimeMeridian(&table, bpgen::TC_KILO, FALSE, &meridian); }),
              TC_SUCCESS);
    EXPECT_EQ(meridian, -36000);
    EXPECT_EQ(Query([&] { return tc_GetTimeMeridian(&table, bpgen::TC_ALPHA, FALSE, &meridian); }),
              TC_SUCCESS);
    EXPECT_EQ(meridian, 0);
    // Any kind of site; a site without that table's data has none.
    EXPECT_EQ(Query([&] { return tc_GetTimeMeridian(&table, bpgen::TC_NARROWS, FALSE, &meridian); }),
              TC_WARN_NO_DATA);
    // The offset is given as signed packed time, not as seconds: -53000 means minus 5 hours 30
    // minutes and is stored as -19 800 seconds.
    EXPECT_EQ(tc_SetLocalTimeOffset(&table, -53000), TC_SUCCESS);
    EXPECT_EQ(table.HarmonicInfoTable.LocalTimeOffset, -(5 * 3600 + 30 * 60));
    // Read as packed time this would be 10 000 hours. It is stored as 0 and does not leave the
    // earlier -19 800 in force.
    tc_SetLocalTimeOffset(&table, 100000000);
    EXPECT_EQ(table.HarmonicInfoTable.LocalTimeOffset, 0);
}
