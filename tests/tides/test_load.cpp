// Station records on a card of a host root: a port-services file (BP2) with NOAA tide,
// secondary, current and rotary stations, British Admiralty ports and tidal streams, each
// loaded through the chart block cache on the chart task and checked field by field against
// what the fixture writer wrote; the refusals and what they leave behind.
#include "ports/gp_tc.h"
#include "ports/ports_card.h"
#include <cmath>
#include <cstring>

namespace
{
using namespace bpgen;

// Station indexes in their tables.
enum TideIndex
{
    // The order is the layout of the card: each value is an index into the stations of type 13,
    // and StationOffset turns it into the offset a query or a reference uses. A new entry also
    // needs the resize(16) in Card() raised.
    T_PRIMARY,
    T_FEET,
    T_SECONDARY,
    T_150,
    T_151,
    T_BA_88,
    T_BA_132_FEET,
    T_BA_EXTRA,
    T_BA_EXTRA_NO_SEASONAL,
    T_BA_EXTRA_TOO_MANY,
    T_BA_SECONDARY,
    T_SECONDARY_OF_BA,
    T_SHORT,
    T_BA_LONG,
    T_BA_EXTRA_TEN,
    T_BA_EXTRA_ELEVEN,
};
// Indexes into the stations of type 14, bound in the same way to the resize(8) in Card().
enum CurrentIndex
{
    C_PRIMARY,
    C_ROTARY,
    C_SECONDARY,
    C_HYDRAULIC,
    C_STREAM,
    C_STREAM_BAD,
    C_SECONDARY_ROTARY,
    C_STREAM_NO_RATE,
};

// Phases are held as fractions of a turn with 65 536 to the full circle, so 90 degrees is 16 384.
// Angles above 360 are not reduced: 378 degrees gives 68 813.
fixed Turns(double degrees)
{
    return (fixed)std::lround(degrees / 360.0 * 65536.0);
}

// A station of 37 rows whose values show how each field is treated. Row 5 has amplitude 0 and is
// to be dropped, levels[1] stays unset and is to read as not given, and the amplitudes are
// multiples of 1/64, which floating point holds exactly.
NoaaTide Primary37()
{
    NoaaTide r;
    r.meridian = -300;
    r.levels[0] = 2.5;
    r.levels[2] = -0.25;
    r.z0 = 1.5;
    for (int k = 0; k < 37; ++k)
        r.constituents.push_back({k == 5 ? 0.0 : 0.015625 * (k + 1), 10.5 * k});
    return r;
}

// A port in the form with counted sections, where a section holds one value for the year or
// several, month by month. The counts decide the flags the loader sets, so changing the length of
// a section here changes the expected nFlags in the tests.
BaExtra Extra(int extraCount = 0)
{
    BaExtra r;
    r.meridian = 60;
    r.levels[0] = 5.5;
    r.levels[3] = 0.5;
    r.sections[0] = {1.0, 2.5, 2.25, 2.0, 1.75, 1.5, 1.25, 1.0, 0.75, 0.5}; // 10: the mean-level table
    for (int m = 0; m < 12; ++m)
        r.sections[1].push_back(100 + m); // M2 phase month by month
    r.sections[2] = {1.75};               // M2 amplitude once
    r.sections[9] = {NOT_GIVEN, 45.0};    // F4 phase: January not given
    r.sections[13] = {0.125, 0.25};       // seasonal, two months
    // Section 3 is filled only on request. Thirteen values are one more than the twelve months and
    // make the loader refuse the record.
    if (extraCount) r.sections[3].assign(extraCount, 7.0);
    return r;
}

Data Card()
{
    Data d = Harbour_Mini();
    d.items = {{1, 1, 1}, {1, 1, 1}};
    // Ties the station types to the items: 13, the tides, is item 1 and 14, the currents, is item
    // 2. Load() goes through this step before it can look up a station.
    d.itemMap = {{13, 1}, {14, 2}};
    d.common = {{0, {0xD0, 0x07, 0, 0, 3, 0, 0, 0, 37, 0, 0, 0}}};
    Site site;
    site.name = "Cagliari";
    site.kind = K_TIDE;
    site.services = {{1, {13, 0}}};
    d.sites = {site};
    auto& tides = d.stations[13];
    tides.resize(16);
    // Each station is given as its type word, the type and offset of the station it refers to, and
    // the record's bytes. Two zeros in the middle mean that it refers to none.
    tides[T_PRIMARY] = {0x0000, 0, 0, Record(Primary37())};
    NoaaTide feet;
    feet.meridian = 480;
    feet.z0 = 4.5;
    feet.constituents = {{1.5, 90}, {0, 0}, {0.25, 270.5}};
    tides[T_FEET] = {0x0001, 0, 0, Record(feet)};
    NoaaSecondaryTide sec;
    sec.meridian = -240;
    sec.hwTime = 30;
    sec.hwRatio = 1.25;
    sec.hwDiff = 0.5;
    sec.lwTime = -15.5;
    // The station's own type word is 0, but its reference is in feet. The height difference of 0.5
    // therefore has to be converted by the reference's unit, which only a reference with another
    // type word can show.
    tides[T_SECONDARY] = {0x0000, 13, StationOffset(T_FEET), Record(sec)};
    NoaaTide big;
    big.constituents.assign(150, {0.5, 1});
    tides[T_150] = {0x0000, 0, 0, Record(big)};
    // The record of 150 rows has already been built, so this one more row goes into T_151 only and
    // puts it just over the limit.
    big.constituents.push_back({0.5, 1});
    tides[T_151] = {0x0000, 0, 0, Record(big)};
    BaSimple ba;
    ba.meridian = -60;
    ba.levels[0] = 4.5;
    ba.levels[1] = 3.5;
    ba.levels[2] = 1.5;
    ba.levels[3] = 0.5;
    ba.z0 = 2.5;
    for (int c = 0; c < 4; ++c)
    {
        ba.phase[c] = 30.0 * (c + 1);
        ba.amplitude[c] = 1.0 / (c + 1);
    }
    // Only the second of the two shallow-water values is set. The first, the F4 phase, stays not
    // given and is expected to load as 0.
    ba.shallow[1] = 0.125;
    // The record is built before the seasonal values are added below, so this port has none and
    // its nFlags stay 0.
    tides[T_BA_88] = {0x0080, 0, 0, Record(ba)};
    for (int m = 0; m < 12; ++m)
        ba.seasonal.push_back(0.0625 * (m - 6));
    // The same port with twelve seasonal values, from -0.375 in January to 0.3125 in December, and
    // with the feet bit in its type word.
    tides[T_BA_132_FEET] = {0x0081, 0, 0, Record(ba)};
    tides[T_BA_EXTRA] = {0x0090, 0, 0, Record(Extra())};
    BaExtra noSeasonal = Extra();
    noSeasonal.bSeasonalSection = false;
    tides[T_BA_EXTRA_NO_SEASONAL] = {0x0090, 0, 0, Record(noSeasonal)};
    tides[T_BA_EXTRA_TOO_MANY] = {0x0090, 0, 0, Record(Extra(13))};
    BaSecondary bs;
    for (int i = 0; i < 4; ++i)
    {
        bs.refTime[i] = 120.0 * i;
        // Times are in minutes. The second difference is left not given to show that a gap in the
        // middle does not shift the later ones: the fourth is still -30 minutes.
        bs.timeDiff[i] = i == 1 ? NOT_GIVEN : -10.0 * i;
        bs.heightDiff[i] = 0.5 * (i + 1);
    }
    bs.seasonal.assign(12, 0.25);
    tides[T_BA_SECONDARY] = {0x0080, 13, StationOffset(T_BA_132_FEET), Record(bs)};
    // A NOAA secondary station that refers to a British Admiralty port, a pairing the loader has
    // to refuse.
    tides[T_SECONDARY_OF_BA] = {0x0000, 13, StationOffset(T_BA_88), Record(sec)};
    std::vector<uint8_t> shortRecord = Record(Primary37());
    // Twenty bytes still hold the meridian and the first level, but neither Z0 nor a constituent.
    shortRecord.resize(20);
    tides[T_SHORT] = {0x0000, 0, 0, shortRecord};
    std::vector<uint8_t> longBa = Record(ba);
    // The padding takes the record past the 1 536 bytes of the buffer. The port's real fields all
    // lie in front of it, so they must load as usual.
    longBa.resize(2000, 0xEE);
    tides[T_BA_LONG] = {0x0080, 0, 0, longBa};
    BaExtra ten = Extra(), eleven = Extra();
    // Section 0 has room for ten mean levels, so ten is the largest count that loads and eleven
    // the smallest that is refused.
    ten.sections[0].assign(10, 1.0);
    eleven.sections[0].assign(11, 1.0);
    tides[T_BA_EXTRA_TEN] = {0x0090, 0, 0, Record(ten)};
    tides[T_BA_EXTRA_ELEVEN] = {0x0090, 0, 0, Record(eleven)};

    auto& currents = d.stations[14];
    currents.resize(8);
    NoaaCurrent cur;
    cur.meridian = 60;
    cur.flood = 45.5;
    cur.ebb = 225;
    cur.z0 = 0.125;
    // The third row has amplitude 0. The second axis of the rotary station has its zero in the
    // fourth row instead, so the test can see that each axis drops its own rows.
    cur.constituents = {{1.5, 10}, {0.5, 20}, {0, 0}, {0.25, 40}};
    currents[C_PRIMARY] = {0x0000, 0, 0, Record(cur)};
    NoaaCurrent rot = cur;
    rot.flood = 30;
    rot.secondZ0 = -0.0625;
    rot.second = {{0.75, 110}, {0.125, 120}, {0.0625, 130}, {0, 0}};
    currents[C_ROTARY] = {0x000C, 0, 0, Record(rot)};
    NoaaSecondaryCurrent sc;
    sc.meridian = 120;
    sc.slackFlood = -20;
    sc.maxFlood = 15;
    sc.maxEbb = 30;
    sc.floodRatio = 0.75;
    sc.ebbRatio = 1.5;
    sc.bDirections = true;
    sc.flood = 10;
    currents[C_SECONDARY] = {0x0000, 14, StationOffset(C_PRIMARY), Record(sc)};
    currents[C_HYDRAULIC] = {0x0002, 0, 0, Record(cur)};
    BaStream stream;
    stream.meridian = 0;
    for (int h = 0; h < 13; ++h)
        stream.hours[h] = {(int8_t)(h - 6), (int16_t)(20 * h), 0.25 * h, 0, 0.125 * h};
    // A stream of type 14 refers to a port of type 13, so the type of the reference cannot be
    // taken from the station's own table.
    currents[C_STREAM] = {0x0020, 13, StationOffset(T_BA_88), Record(stream)};
    BaStream bad = stream;
    // One hour without a valid direction is enough to refuse the whole stream; the record below
    // does the same with a missing neap rate.
    bad.hours[9].direction = -1; // 3 hours after high water
    currents[C_STREAM_BAD] = {0x0020, 0, 0, Record(bad)};
    // Without the directions the record is written in its shorter form, and the loader has to
    // leave both directions at 0.
    sc.bDirections = false;
    currents[C_SECONDARY_ROTARY] = {0x0000, 14, StationOffset(C_ROTARY), Record(sc)};
    BaStream noRate = stream;
    noRate.hours[0].neap = NOT_GIVEN;
    currents[C_STREAM_NO_RATE] = {0x0020, 0, 0, Record(noRate)};
    return d;
}

class TideStations : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The card is reset before and after each test, so no file or block of one test is left
        // for the next.
        PortsCard_vReset();
        const S32 id = PortsCard_s32Open("TIDES.BP2", Build(Card()), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
        // The zone is one hour in seconds. The meridian shifts expected below are this value minus
        // the station's meridian.
        table.HarmonicInfoTable.LocalTimeOffset = 3600;
    }
    void TearDown() override { PortsCard_vReset(); }

    // The station's service record as the query layer reads it, then the loader.
    template <class F> ERRORCODE Load(S32 type, int index, F loader)
    {
        // The lookup and the loader run inside one query on the card. The service type gives the
        // item, the item and offset give the type word, the length and the reference, and a
        // failure in either lookup is returned before the loader is called.
        return PortsCard_eQuery(
            [&]
            {
                S32 item = 0;
                ERRORCODE st = bp_GetItemId(&table, type, &item);
                if (!BP_bSuccess(st)) return st;
                U16 length = 0, word = 0;
                U32 along = 0;
                value = 0;
                // This puts the station's own type word into value. The loaders get the same
                // variable and replace it with the reference's word, so after a secondary station
                // value no longer describes the station asked for.
                st = bp_GetPortServiceDataInfo(&table, item, StationOffset(index), &value, &length, &word,
                                               &along);
                if (!BP_bSuccess(st)) return st;
                return loader(item, StationOffset(index), (S32)word, along, length);
            });
    }
    ERRORCODE Tide(int index)
    {
        // The working records start afresh on each call. Tests that check what a refusal leaves
        // behind must therefore call Load() directly, or there would be nothing left to compare.
        // The second argument is 0 for tides and 1 for currents.
        tc_InitGlobalsStruct(&g, 0, &table);
        return Load(13, index,
                    [&](S32 item, U32 offset, S32, U32 ref, U16 length)
                    { return tc_NOAATideDataLoad(&g, item, offset, ref, length, &value); });
    }
    ERRORCODE Current(int index)
    {
        tc_InitGlobalsStruct(&g, 1, &table);
        return Load(14, index,
                    [&](S32 item, U32 offset, S32 word, U32 ref, U16 length)
                    { return tc_NOAACurrentDataLoad(&g, item, offset, word, ref, length, &value); });
    }
    ERRORCODE Ba(int index)
    {
        // Clearing the record also clears its table pointer, which has to be set again before the
        // loader runs.
        ba = BA_STATION{};
        ba.pBPTable = &table;
        return Load(13, index,
                    [&](S32 item, U32 offset, S32, U32 ref, U16 length)
                    { return tc_BATideDataLoad(&ba, item, offset, ref, length, &value); });
    }
    ERRORCODE Stream(int index)
    {
        // A stream loads its standard port along with its own hours, so both records are cleared
        // and both are given the table.
        ba = BA_STATION{};
        ba.pBPTable = &table;
        stream = BA_CURRENT_DATA{};
        stream.pBPTable = &table;
        return Load(14, index,
                    [&](S32 item, U32 offset, S32 word, U32 ref, U16 length)
                    { return tc_BACurrentDataLoad(&ba, &stream, item, offset, word, ref, length, &value); });
    }

    BPTABLE table;
    TC_GLOBALS g;
    BA_STATION ba;
    BA_CURRENT_DATA stream;
    U16 value = 0;
};
} // namespace

TEST_F(TideStations, ANoaaTideStationLoadsFieldByField)
{
    ASSERT_EQ(Tide(T_PRIMARY), TC_SUCCESS);
    // Meridians are minutes in the record and seconds once loaded: -300 * 60 = -18000. The shift
    // is the zone minus the meridian, 3600 + 18000 = 21600.
    EXPECT_EQ(g.nMeridian, -18000);
    EXPECT_EQ(g.nRefMeridian, -18000);
    EXPECT_EQ(g.nMeridianShift, 3600 + 18000);
    EXPECT_EQ(g.PrimaryTide.meridian_offset, -18000);
    EXPECT_EQ(g.PrimaryTide.local_offset_diff, 21600);
    // Heights are scaled by 1000, so a level of 2.5 metres becomes 2500. The doubles keep the
    // marker for a value not given, as the next level shows.
    EXPECT_EQ(g.dLevel[0], 2500.0);
    EXPECT_TRUE(IsNaF(&g.dLevel[1]));
    EXPECT_EQ(g.dLevel[2], -250.0);
    EXPECT_EQ(g.dZ0, 1500.0);
    EXPECT_EQ(g.PrimaryTide.mean_level, 1500);
    EXPECT_EQ(table.HarmonicInfoTable.num_cst, 37);
    // Row 5 had amplitude 0: dropped, the others keep their rows.
    ASSERT_EQ(g.PrimaryTide.count, 36);
    EXPECT_EQ(g.PrimaryTide.components, table.HarmonicInfoTable.HarmonicComponentA);
    for (S32 i = 0; i < 36; ++i)
    {
        // Steps over the dropped row: entry 4 is row 4, entry 5 is row 6, entry 35 is row 36. The
        // index stored with an entry is what ties it to its constituent once the rows have closed
        // up.
        const int k = i < 5 ? i : i + 1;
        const tide_component& c = g.PrimaryTide.components[i];
        EXPECT_EQ(c.index, k);
        // Amplitudes are cut to whole thousandths and not rounded: row 1 is 31.25 and is stored as
        // 31.
        EXPECT_EQ(c.amplitude, (U16)(15.625 * (k + 1)));
        EXPECT_EQ(c.phase, Turns(10.5 * k)) << k;
    }
    // A zone ten hours from the station's meridian: the shift needs more than 16 bits.
    table.HarmonicInfoTable.LocalTimeOffset = 36000;
    ASSERT_EQ(Tide(T_PRIMARY), TC_SUCCESS);
    // 36000 + 18000 = 54000 is above 32 767; a signed 16-bit field would hold -11 536.
    EXPECT_EQ(g.PrimaryTide.local_offset_diff, 54000);
    EXPECT_EQ(g.nMeridianShift, 54000);
    table.HarmonicInfoTable.LocalTimeOffset = 3600;
    // Feet: heights times 304.8.
    ASSERT_EQ(Tide(T_FEET), TC_SUCCESS);
    EXPECT_EQ(g.nMeridian, 28800);
    EXPECT_NEAR(g.dZ0, 4.5 * 304.8, 1e-9);
    // 4.5 * 304.8 = 1371.6 is cut to 1371, while dZ0 keeps the fraction. The first amplitude goes
    // the same way, from 457.2 to 457.
    EXPECT_EQ(g.PrimaryTide.mean_level, 1371);
    ASSERT_EQ(g.PrimaryTide.count, 2);
    EXPECT_EQ(g.PrimaryTide.components[0].amplitude, 457);
    EXPECT_EQ(g.PrimaryTide.components[1].index, 2);
    EXPECT_EQ(g.PrimaryTide.components[1].phase, Turns(270.5));
}

TEST_F(TideStations, ASecondaryTideStationTakesItsReferencesConstituents)
{
    ASSERT_EQ(Tide(T_SECONDARY), TC_SUCCESS);
    EXPECT_EQ(value, 0x0001); // the reference's
    EXPECT_EQ(g.nMeridian, -14400);
    // Both meridians are kept, but the shift is worked out from the secondary station's own: 3600
    // + 14400 = 18000.
    EXPECT_EQ(g.nRefMeridian, 28800);
    EXPECT_EQ(g.nMeridianShift, 3600 + 14400);
    EXPECT_EQ(g.SecondaryTide.meridian_offset, -14400);
    EXPECT_EQ(g.SecondaryTide.local_offset_diff, 18000);
    EXPECT_EQ(g.SecondaryTide.primary, &g.PrimaryTide);
    EXPECT_EQ(g.dHighTimeDiff, 30.0);
    EXPECT_EQ(g.SecondaryTide.hw_time_diff, 1800);
    EXPECT_EQ(g.dHighRatio, 1.25);
    // Ratios are fixed point with 16 fraction bits: 1.25 * 65 536 = 81 920, which is 0x14000.
    EXPECT_EQ(g.SecondaryTide.hw_height_ratio, 0x14000);
    EXPECT_NEAR(g.dHighDiff, 0.5 * 304.8, 1e-9); // the reference is in feet
    EXPECT_EQ(g.SecondaryTide.hw_height_diff, 152);
    EXPECT_EQ(g.SecondaryTide.lw_time_diff, -930);
    EXPECT_TRUE(IsNaF(&g.dLowRatio));
    // The whole-number field has no marker for a value not given and holds 0. Only the double
    // beside it tells a missing ratio from a ratio of 0.
    EXPECT_EQ(g.SecondaryTide.lw_height_ratio, 0);
    EXPECT_TRUE(IsNaF(&g.dLowDiff));
    EXPECT_EQ(g.PrimaryTide.count, 2);
    EXPECT_EQ(g.PrimaryTide.mean_level, 1371);
}

TEST_F(TideStations, ConstituentsAboveHundredFiftyAndWrongReferencesAreRefused)
{
    ASSERT_EQ(Tide(T_150), TC_SUCCESS);
    EXPECT_EQ(g.PrimaryTide.count, 133); // rows the table lacks are dropped
    EXPECT_EQ(table.HarmonicInfoTable.num_cst, 150);
    ASSERT_EQ(Tide(T_PRIMARY), TC_SUCCESS);
    const TC_GLOBALS before = g;
    // The constituents lie in the table and g only points to them. A copy of g would not notice
    // them being overwritten, so they are saved separately.
    tide_component components[BP_MAX_CONSTITUENTS];
    memcpy(components, table.HarmonicInfoTable.HarmonicComponentA, sizeof components);
    U16 v = 0;
    // The refusals leave the working records as they were.
    EXPECT_EQ(Load(13, T_151,
                   [&](S32 item, U32 offset, S32, U32 ref, U16 length)
                   { return tc_NOAATideDataLoad(&g, item, offset, ref, length, &v); }),
              TC_ERR_TOO_MANY);
    EXPECT_EQ(Load(13, T_SECONDARY_OF_BA,
                   [&](S32 item, U32 offset, S32, U32 ref, U16 length)
                   { return tc_NOAATideDataLoad(&g, item, offset, ref, length, &v); }),
              TC_ERR_REFERENCE);
    // The lookup in Load() writes to value and not to v, so this word comes from the loader
    // itself: it reports the reference's type even when it refuses the station.
    EXPECT_EQ(v, 0x0080);
    EXPECT_EQ(memcmp(&g, &before, sizeof g), 0);
    EXPECT_EQ(memcmp(components, table.HarmonicInfoTable.HarmonicComponentA, sizeof components), 0);
    EXPECT_EQ(table.HarmonicInfoTable.num_cst, 37);
}

TEST_F(TideStations, FieldsBeyondTheRecordAreNotGiven)
{
    ASSERT_EQ(Tide(T_SHORT), TC_SUCCESS);
    EXPECT_EQ(g.nMeridian, -18000);
    EXPECT_EQ(g.dLevel[0], 2500.0);
    EXPECT_TRUE(IsNaF(&g.dLevel[1]));
    EXPECT_TRUE(IsNaF(&g.dZ0));
    EXPECT_EQ(g.PrimaryTide.mean_level, 0);
    // Running out of record is not an error: the load succeeds with no constituents, and the mean
    // level is 0 in whole numbers although dZ0 is not given.
    EXPECT_EQ(g.PrimaryTide.count, 0);
    // A record longer than the buffer: only its first 1 536 bytes are copied and read.
    ASSERT_EQ(Ba(T_BA_LONG), TC_SUCCESS);
    EXPECT_EQ(table.HarmonicInfoTable.UC_Buffer.Count, BP_UC_BUFFER_SIZE);
    EXPECT_EQ(ba.nFlags, BA_FLAG_SEASONAL);
    EXPECT_EQ(ba.dSeasonal[11], 0.3125);
}

TEST_F(TideStations, NoaaCurrentsLoadBothAxes)
{
    ASSERT_EQ(Current(C_PRIMARY), TC_SUCCESS);
    EXPECT_EQ(g.nMeridian, 3600);
    EXPECT_EQ(g.dFloodDirection, 45.5);
    // Directions are held in minutes of arc: 45.5 * 60 = 2730 and 225 * 60 = 13500.
    EXPECT_EQ(g.PrimaryCurrent.flood_direction, 2730);
    EXPECT_EQ(g.PrimaryCurrent.ebb_direction, 13500);
    EXPECT_EQ(g.dZ0, 125.0);
    EXPECT_EQ(g.PrimaryCurrent.mean_level, 125);
    EXPECT_EQ(g.PrimaryCurrent.hydraulic, 0);
    ASSERT_EQ(g.PrimaryCurrent.count, 3);
    EXPECT_EQ(g.PrimaryCurrent.components[2].index, 3);
    EXPECT_EQ(g.PrimaryCurrent.components[0].amplitude, 1500);
    EXPECT_EQ(g.PrimaryCurrent.local_offset_diff, 0);
    ASSERT_EQ(Current(C_HYDRAULIC), TC_SUCCESS);
    EXPECT_EQ(g.PrimaryCurrent.hydraulic, 1);
    // A hydraulic station is scaled by 100 and not by 1000, so the same record gives 0.125 as 12
    // and the amplitude 1.5 as 150.
    EXPECT_EQ(g.PrimaryCurrent.mean_level, 12); // hundredths
    EXPECT_EQ(g.PrimaryCurrent.components[0].amplitude, 150);

    ASSERT_EQ(Current(C_ROTARY), TC_SUCCESS);
    EXPECT_EQ(table.HarmonicInfoTable.num_cst, 4);
    EXPECT_EQ(g.PrimaryCurrent.count, 3);
    ASSERT_EQ(g.SecondAxis.count, 3);
    EXPECT_EQ(g.SecondAxis.components, table.HarmonicInfoTable.HarmonicComponentB);
    EXPECT_EQ(g.SecondAxis.components[0].amplitude, 750);
    // Here entry 2 is row 2, as this axis drops row 3. On the first axis entry 2 is row 3, so the
    // entries of the two axes must be paired by index and not by position.
    EXPECT_EQ(g.SecondAxis.components[2].phase, Turns(130));
    EXPECT_EQ(g.dSecondZ0, -62.5);
    // The fraction is cut towards zero: -62.5 becomes -62 and not -63.
    EXPECT_EQ(g.SecondAxis.mean_level, -62);
    EXPECT_EQ(g.SecondAxis.meridian_offset, 3600);
    EXPECT_EQ(g.Rotary.first_axis, &g.PrimaryCurrent);
    EXPECT_EQ(g.Rotary.second_axis, &g.SecondAxis);
    EXPECT_EQ(g.Rotary.reference_direction, 1800); // bits 2-3 are 12: the flood direction
    EXPECT_EQ(g.Rotary.ebb_direction, 13500);
    EXPECT_EQ(g.SecondaryCurrent.reference, &g.Rotary);
}

TEST_F(TideStations, SecondaryCurrentsReadTheirCorrections)
{
    ASSERT_EQ(Current(C_SECONDARY), TC_SUCCESS);
    EXPECT_EQ(g.nMeridian, 7200);
    EXPECT_EQ(g.nRefMeridian, 3600);
    // The zone lies one hour west of the station's meridian, so the difference is negative. The
    // reference's meridian of 3600 would have given 0.
    EXPECT_EQ(g.SecondaryCurrent.local_offset_diff, 3600 - 7200);
    EXPECT_EQ(g.dSlackFloodTimeDiff, -1200.0);
    EXPECT_EQ(g.SecondaryCurrent.slack_flood_time_diff, -1200);
    EXPECT_EQ(g.SecondaryCurrent.flood_time_diff, 900);
    EXPECT_EQ(g.SecondaryCurrent.ebb_time_diff, 1800);
    EXPECT_EQ(g.SecondaryCurrent.slack_ebb_time_diff, 0);
    EXPECT_TRUE(IsNaF(&g.dSlackEbbTimeDiff));
    EXPECT_EQ(g.SecondaryCurrent.flood_speed_ratio, 0xC000);
    EXPECT_EQ(g.SecondaryCurrent.ebb_speed_ratio, 0x18000);
    EXPECT_EQ(g.dHighDiff, 0.0);
    EXPECT_EQ(g.dSecFloodDirection, 10.0);
    EXPECT_EQ(g.SecondaryCurrent.flood_direction, 600);
    EXPECT_EQ(g.SecondaryCurrent.ebb_direction, 0); // not given
    EXPECT_EQ(g.SecondaryCurrent.reference, &g.PrimaryCurrent);
    EXPECT_EQ(g.PrimaryCurrent.count, 3);
    ASSERT_EQ(Current(C_SECONDARY_ROTARY), TC_SUCCESS);
    // The reference is the rotary record, which leads to both axes, and not the first axis alone
    // as for the station above.
    EXPECT_EQ(g.SecondaryCurrent.reference, &g.Rotary);
    EXPECT_EQ(g.SecondaryCurrent.flood_direction, 0); // the 28-byte form has none
}

TEST_F(TideStations, BritishAdmiraltyPortsLoadTheirMethodsFields)
{
    ASSERT_EQ(Ba(T_BA_88), TC_SUCCESS);
    EXPECT_EQ(ba.nMeridian, -3600);
    EXPECT_EQ(ba.nRefType, 0x0080);
    EXPECT_EQ(ba.dMHWS, 4.5);
    EXPECT_EQ(ba.dMLWS, 0.5);
    EXPECT_EQ(ba.dMeanLevel[0], 2.5);
    // The first index is the month and the second the constituent. A port of this form gives one
    // value for the year, stored under month 0: phase 30 * 3 = 90 for the third constituent.
    EXPECT_EQ(ba.dPhase[0][2], 90.0);
    EXPECT_EQ(ba.dAmplitude[0][1], 0.5);
    EXPECT_EQ(ba.dF4Phase[0], 0.0); // not given
    EXPECT_EQ(ba.dF4[0], 0.125);
    EXPECT_EQ(ba.nFlags, 0);
    for (double s : ba.dSeasonal)
        EXPECT_EQ(s, 0.0);
    // In feet the four levels are converted, Z0 and the amplitudes are not.
    ASSERT_EQ(Ba(T_BA_132_FEET), TC_SUCCESS);
    EXPECT_EQ(ba.nFlags, BA_FLAG_SEASONAL);
    EXPECT_NEAR(ba.dMHWS, 4.5 * 0.3048, 1e-12);
    EXPECT_EQ(ba.dMeanLevel[0], 2.5);
    EXPECT_EQ(ba.dAmplitude[0][0], 1.0);
    EXPECT_EQ(ba.dSeasonal[0], -0.375);

    ASSERT_EQ(Ba(T_BA_EXTRA), TC_SUCCESS);
    EXPECT_EQ(ba.nMeridian, 3600);
    // Bit n is set when section n holds more than one value: sections 0, 1, 9 and 13 here. Section
    // 2 has a single M2 amplitude, so its bit stays clear and only month 0 is filled.
    EXPECT_EQ(ba.nFlags, 0x0001 | 0x0002 | 0x0200 | 0x2000);
    EXPECT_EQ(ba.dMeanLevel[0], 1.0);
    EXPECT_EQ(ba.dMeanLevel[9], 0.5);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(ba.dPhase[m][0], 100.0 + m);
    EXPECT_EQ(ba.dAmplitude[0][0], 1.75);
    EXPECT_EQ(ba.dAmplitude[1][0], 0.0); // count 1: January only
    EXPECT_EQ(ba.dF4Phase[0], 0.0);      // not given in sections 10 to 13 is 0
    EXPECT_EQ(ba.dF4Phase[1], 45.0);
    EXPECT_EQ(ba.dSeasonal[1], 0.25);
    ASSERT_EQ(Ba(T_BA_EXTRA_NO_SEASONAL), TC_SUCCESS);
    EXPECT_EQ(ba.nFlags, 0x0001 | 0x0002 | 0x0200);
    EXPECT_EQ(ba.dSeasonal[0], 0.0);
}

TEST_F(TideStations, ExtraDataCountsBeyondTheArraysAreRefused)
{
    // The ten levels are loaded first to show that the limit itself is accepted. T_BA_EXTRA then
    // fills ba with varied values, against which a partial write by a refused record would show.
    ASSERT_EQ(Ba(T_BA_EXTRA_TEN), TC_SUCCESS);
    ASSERT_EQ(Ba(T_BA_EXTRA), TC_SUCCESS);
    const BA_STATION before = ba;
    for (int index : {T_BA_EXTRA_TOO_MANY, T_BA_EXTRA_ELEVEN})
    {
        EXPECT_EQ(Load(13, index,
                       [&](S32 item, U32 offset, S32, U32 ref, U16 length)
                       { return tc_BATideDataLoad(&ba, item, offset, ref, length, &value); }),
                  TC_WARN_NO_DATA)
            << index;
        EXPECT_EQ(memcmp(&ba, &before, sizeof ba), 0) << index;
    }
}

TEST_F(TideStations, ABritishAdmiraltySecondaryPortTakesItsStandardPort)
{
    ASSERT_EQ(Ba(T_BA_SECONDARY), TC_SUCCESS);
    // The two type words are kept apart, since the port itself is in metres and its standard port
    // in feet.
    EXPECT_EQ(ba.nOwnType, 0x0080);
    EXPECT_EQ(ba.nRefType, 0x0081);
    EXPECT_EQ(value, 0x0081);
    EXPECT_EQ(ba.dRefTime[2], 14400.0);
    EXPECT_EQ(ba.dTimeDiff[3], -1800.0);
    EXPECT_TRUE(IsNaF(&ba.dTimeDiff[1]));
    EXPECT_NEAR(ba.dHeightDiff[3], 2.0 * 0.3048, 1e-12); // the standard port is in feet
    // The port's own seasonal values go to dSecSeasonal. The flags and mean level checked next are
    // those of the standard port.
    EXPECT_EQ(ba.dSecSeasonal[11], 0.25);
    EXPECT_EQ(ba.nFlags, BA_FLAG_SEASONAL);
    EXPECT_EQ(ba.dMeanLevel[0], 2.5);
}

TEST_F(TideStations, TidalStreamsAndTheirStandardPort)
{
    ASSERT_EQ(Stream(C_STREAM), TC_SUCCESS);
    EXPECT_EQ(table.HarmonicInfoTable.first_year, 2000);
    EXPECT_EQ(table.HarmonicInfoTable.max_cst, 37);
    EXPECT_EQ(stream.nMeridian, 0);
    // Unlike the time differences of a port, the hours of a stream stay in hours, from -6 to 6
    // around high water.
    EXPECT_EQ(stream.Hour[0].dHour, -6.0);
    EXPECT_EQ(stream.Hour[12].dDirection, 240.0);
    EXPECT_EQ(stream.Hour[4].dSpringRate, 1.0);
    EXPECT_EQ(stream.Hour[4].dNeapRate, 0.5);
    EXPECT_EQ(value, 0x0080);
    EXPECT_EQ(ba.dMHWS, 4.5); // the standard port
    const BA_CURRENT_DATA before = stream;
    const BA_STATION port = ba;
    for (int index : {C_STREAM_BAD, C_STREAM_NO_RATE})
    {
        EXPECT_EQ(Load(14, index,
                       [&](S32 item, U32 offset, S32 word, U32 ref, U16 length) {
                           return tc_BACurrentDataLoad(&ba, &stream, item, offset, word, ref, length, &value);
                       }),
                  TC_WARN_NO_DATA)
            << index;
        EXPECT_EQ(memcmp(&stream, &before, sizeof stream), 0);
        // The refused streams name no standard port, and the one loaded before them has to stay in
        // place unchanged.
        EXPECT_EQ(memcmp(&ba, &port, sizeof ba), 0);
    }
}
