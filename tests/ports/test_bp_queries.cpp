// Site queries on the sample harbour: nearest sites both ways, by service, in an area
// (across 180 degrees too), by name prefix, and the secondary sites of a main port.
#include "ports_card.h"
#include "position/nv.h"
#include <algorithm>

namespace
{
class PortQueries : public ::testing::Test
{
  protected:
    void SetUp() override { Open(Harbour()); }
    void TearDown() override { PortsCard_vReset(); }
    void Open(const bpgen::Data& d)
    {
        PortsCard_vReset();
        id = PortsCard_s32Open("HARBOUR.BP2", bpgen::Build(d), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
        ASSERT_EQ(
            PortsCard_eQuery([&] { return bp_SetSiteFilters(&table, GENERIC_SITE, ALL_SITES, nullptr); }),
            BP_SUCCESS);
    }
    // Runs a list query; the codes it gave.
    template <class F> std::vector<S32> Codes(S32 max, ERRORCODE* pSt, F query)
    {
        std::vector<S32> list(max + 1, -1); // exactly the room the call may use
        *pSt = PortsCard_eQuery([&] { return query(list.data()); });
        return std::vector<S32>(list.begin() + 1, list.begin() + 1 + std::max(0, list[0]));
    }
    S32 id = -1;
    BPTABLE table;
    ERRORCODE st = 0;
};

// Five nearest to a point off Olbia: the constant-course and the planar measure agree here.
TEST_F(PortQueries, TheFiveNearestSitesBothWays)
{
    const std::vector<S32> nearest = {S_OLBIA, S_PORTICCIOLO, S_MADDALENA, S_ALGHERO, S_CAGLIARI};
    EXPECT_EQ(Codes(5, &st, [&](S32* l) { return bp_GetClosestPortCodes(&table, 1050000, 4970000, l, 5); }),
              nearest);
    EXPECT_EQ(st, BP_SUCCESS);
    EXPECT_EQ(
        Codes(5, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 1050000, 4970000, l, 5); }),
        nearest);
    EXPECT_EQ(st, BP_SUCCESS);
    EXPECT_EQ(Codes(1, &st, [&](S32* l) { return bp_GetClosestPortCodes(&table, 1050000, 4970000, l, 1); }),
              std::vector<S32>{S_OLBIA});
    // The rank filter applies: the secondary Porticciolo drops out.
    table.SiteType = PRIMARY_SITES;
    EXPECT_EQ(
        Codes(2, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 1050000, 4970000, l, 2); }),
        (std::vector<S32>{S_OLBIA, S_MADDALENA}));
    table.SiteType = ALL_SITES;
    table.SiteQual = TOWN;
    EXPECT_EQ(Codes(5, &st, [&](S32* l) { return bp_GetClosestPortCodes(&table, 1050000, 4970000, l, 5); }),
              std::vector<S32>{});
    EXPECT_EQ(st, BP_WARN_NONE_QUALIFIES);
}

// The nearest sites by constant course are those a full sort of every distance gives, far
// sites passed over unmeasured included.
TEST_F(PortQueries, TheNearestSitesAreThoseOfAFullSort)
{
    bpgen::Data d = Harbour_Mini();
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (int32_t)(seed >> 8); };
    std::vector<POINT> at;
    for (int i = 0; i < 400; ++i)
    {
        bpgen::Site s;
        s.name = "S" + std::to_string(i);
        s.x = 500000 + next() % 3000000;
        s.y = 3000000 + next() % 4000000;
        d.sites.push_back(s);
        at.push_back({s.x, s.y});
    }
    Open(d);
    for (const POINT from : {POINT{1200000, 4900000}, POINT{600000, 6900000}, POINT{3400000, 3100000}})
    {
        std::vector<std::pair<double, S32>> all;
        for (size_t i = 0; i < at.size(); ++i)
        {
            double miles = 0;
            ASSERT_TRUE(NV_OK(bp_LinearDistance(&from, &at[i], &miles)));
            all.push_back({miles, (S32)i + 1});
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<S32> want;
        for (int i = 0; i < 7; ++i)
            want.push_back(all[i].second);
        std::vector<S32> got =
            Codes(7, &st, [&](S32* l) { return bp_GetClosestPortCodes(&table, from.x, from.y, l, 7); });
        // Equal distances keep index order in the query, code order in the sort: compare sets.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

// More than 50 wanted: at most 50 are kept, in a list of exactly the caller's room.
TEST_F(PortQueries, MoreThanFiftyNearestAreCutToFifty)
{
    bpgen::Data d = Harbour();
    for (int i = 0; i < 60; ++i)
    {
        bpgen::Site s;
        s.name = "Buoy " + std::to_string(100 + i);
        s.x = 500000 + 1000 * i;
        s.y = 4000000;
        d.sites.push_back(s);
    }
    Open(d);
    const std::vector<S32> codes =
        Codes(70, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 500000, 4000000, l, 70); });
    EXPECT_EQ(st, BP_SUCCESS);
    ASSERT_EQ(codes.size(), 50u);
    EXPECT_EQ(codes[0], (S32)S_COUNT + 1);
    EXPECT_EQ(codes[49], (S32)S_COUNT + 50);
}

// Equal distances keep index order; a missing position has no distance.
TEST_F(PortQueries, TiesKeepIndexOrderAndTheStartDistanceIsExclusive)
{
    bpgen::Data d = Harbour_Mini();
    for (int i = 0; i < 3; ++i)
    {
        bpgen::Site s;
        s.name = std::string(1, (char)('a' + i));
        s.x = i == 1 ? 1000 : -1000; // two sites 1 000 m east and west of 0
        d.sites.push_back(s);
    }
    d.sites[2].x = 3000;
    Open(d);
    EXPECT_EQ(Codes(3, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 0, 0, l, 3); }),
              (std::vector<S32>{1, 2, 3}));
    double miles = 1;
    const POINT origin = {0, 0};
    EXPECT_EQ(bp_LinearDistance(nullptr, &origin, &miles), BP_ERR_NO_POSITION);
    EXPECT_EQ(miles, 0.0);
}

// Across the 180-degree meridian the planar measure takes the short way.
TEST_F(PortQueries, ThePlanarMeasureCrossesTheDateLine)
{
    EXPECT_EQ(
        Codes(1, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 20000000, -2000000, l, 1); }),
        std::vector<S32>{S_EAST});
    bpgen::Data d = Harbour_Mini();
    bpgen::Site far, near;
    far.name = "far";
    far.x = -20000000; // 76 600 m away across the meridian
    near.name = "near";
    near.x = 20000000 - 76601;
    d.sites = {far, near};
    Open(d);
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, 20000000, 0, l, 2); }),
              (std::vector<S32>{1, 2}));
    d.sites[0].x = 20000000;
    d.sites[1].x = -20000000 + 76601;
    Open(d);
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_SmartGetClosestPortCodes(&table, -20000000, 0, l, 2); }),
              (std::vector<S32>{1, 2}));
}

TEST_F(PortQueries, NearestSitesOfferingAService)
{
    // Item 1 (Diesel) at Maddalena, Marina and Napoli; group 3 (Boatyard) at Malta only.
    EXPECT_EQ(
        Codes(5, &st, [&](S32* l) { return bp_GetPortCodesByService(&table, 1580000, 4990000, 1, 1, l, 5); }),
        (std::vector<S32>{S_NAPOLI, S_MADDALENA, S_MARINA}));
    EXPECT_EQ(Codes(5, &st,
                    [&](S32* l)
                    { return bp_SmartGetPortCodesByService(&table, 1580000, 4990000, 0, 3, l, 5); }),
              std::vector<S32>{S_MALTA});
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_CheckSitesForService(&table, 1, 7); }), BP_SUCCESS);
    table.SiteQual = HUT;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_CheckSitesForService(&table, 1, 1); }),
              BP_WARN_NONE_QUALIFIES);
}

TEST_F(PortQueries, SitesInAnArea)
{
    BP_AREA area = {1000000, 4900000, 1100000, 5100000};
    BP_AREARANGE range;
    EXPECT_EQ(Codes(10, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &area, 1, &range, l, 10); }),
              (std::vector<S32>{S_MADDALENA, S_OLBIA, S_PORTICCIOLO}));
    EXPECT_EQ(st, BP_SUCCESS);
    // Two at a time: the range goes on from where the list filled up.
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &area, 1, &range, l, 2); }),
              (std::vector<S32>{S_MADDALENA, S_OLBIA}));
    EXPECT_EQ(st, BP_WARN_LIST_FULL);
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &area, 0, &range, l, 2); }),
              std::vector<S32>{S_PORTICCIOLO});
    EXPECT_EQ(st, BP_SUCCESS);
    BP_AREA south = {1000000, 0, 1100000, 100};
    Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &south, 1, &range, l, 2); });
    EXPECT_EQ(st, BP_WARN_NO_AREA_SITE);
    BP_AREA empty = {3000000, 0, 4000000, 100};
    Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &empty, 1, &range, l, 2); });
    EXPECT_EQ(st, BP_WARN_NO_X_RANGE);
}

// An area whose west edge lies east of its east edge crosses the 180-degree meridian: the
// caller's edges are folded into 0 .. 40 076 600 and the search runs on folded eastings.
TEST_F(PortQueries, AnAreaAcrossTheDateLineIsFolded)
{
    BP_AREA area = {20000000, -3000000, -20000000, -1000000};
    BP_AREARANGE range;
    EXPECT_EQ(Codes(4, &st, [&](S32* l) { return bp_GetPortCodesByArea(&table, &area, 1, &range, l, 4); }),
              std::vector<S32>{S_EAST});
    EXPECT_EQ(st, BP_SUCCESS);
    EXPECT_EQ(area.x1, 20000000);
    EXPECT_EQ(area.x2, 20076600);
}

// "ma" and "MA" both find the three names written alike in their first two letters.
TEST_F(PortQueries, ATwoLetterPrefixFindsItsNamesInEitherCase)
{
    BP_NAMERANGE range;
    for (const char* text : {"ma", "MA", "Ma"})
    {
        EXPECT_EQ(
            Codes(10, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, text, 0, &range, 1, l, 10); }),
            (std::vector<S32>{S_MADDALENA, S_MALTA, S_MARINA}))
            << text;
        EXPECT_EQ(st, BP_SUCCESS);
    }
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, "ma", 0, &range, 1, l, 2); }),
              (std::vector<S32>{S_MADDALENA, S_MALTA}));
    EXPECT_EQ(st, BP_WARN_LIST_FULL);
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, "ma", 0, &range, 0, l, 2); }),
              std::vector<S32>{S_MARINA});
    Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, "mz", 0, &range, 1, l, 2); });
    EXPECT_EQ(st, BP_WARN_NO_NAME);
    Codes(2, &st,
          [&](S32* l)
          { return bp_GetPortCodesByName(&table, std::string(51, 'a').c_str(), 0, &range, 1, l, 2); });
    EXPECT_EQ(st, BP_WARN_NO_NAME);
    // Mode 1 looks at the first match only: a port under the tide filter passes nothing.
    table.SiteQual = TIDE_STATION;
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, "ma", 1, &range, 1, l, 2); }),
              std::vector<S32>{});
    EXPECT_EQ(st, BP_WARN_FILTERED);
}

// The step back stops at a name written in other capitals, which the forward walk would
// have taken: "MAGGIORE" before "Malta" is left out.
TEST_F(PortQueries, TheStepBackStopsAtANameOfOtherCapitals)
{
    bpgen::Data d = Harbour_Mini();
    for (const char* n : {"Alba", "MAGGIORE", "Malta", "Mare", "Zurich"})
    {
        bpgen::Site s;
        s.name = n;
        d.sites.push_back(s);
    }
    Open(d);
    BP_NAMERANGE range;
    EXPECT_EQ(Codes(5, &st, [&](S32* l) { return bp_GetPortCodesByName(&table, "ma", 0, &range, 1, l, 5); }),
              (std::vector<S32>{3, 4}));
}

TEST_F(PortQueries, NameSearchesPageOnAWalk)
{
    WALKINFOTABLE walk;
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_SetSiteFilters(&table, GENERIC_SITE, ALL_SITES, &walk); }),
              BP_SUCCESS);
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetSiteCodesByName(&table, "ma", 0, &walk, 0, l, 2); }),
              (std::vector<S32>{S_MADDALENA, S_MALTA}));
    EXPECT_EQ(walk.NextIdx, 5); // Marina di Ragusa
    EXPECT_EQ(Codes(2, &st, [&](S32* l) { return bp_GetSiteCodesByName(&table, "ma", 0, &walk, 2, l, 2); }),
              std::vector<S32>{S_MARINA});
}

TEST_F(PortQueries, SecondarySitesOfAMainPort)
{
    BP_NAMERANGE range;
    EXPECT_EQ(Codes(5, &st,
                    [&](S32* l)
                    { return bp_GetSecondaryPortCodesByMainPortCode(&table, S_OLBIA, &range, 1, l, 5); }),
              (std::vector<S32>{S_CAGLIARI, S_PORTICCIOLO}));
    EXPECT_EQ(st, BP_SUCCESS);
    EXPECT_EQ(Codes(1, &st,
                    [&](S32* l)
                    { return bp_GetSecondaryPortCodesByMainPortCode(&table, S_OLBIA, &range, 1, l, 1); }),
              std::vector<S32>{S_CAGLIARI});
    EXPECT_EQ(st, BP_WARN_LIST_FULL);
    EXPECT_EQ(Codes(1, &st,
                    [&](S32* l)
                    { return bp_GetSecondaryPortCodesByMainPortCode(&table, S_OLBIA, &range, 0, l, 1); }),
              std::vector<S32>{S_PORTICCIOLO});
    Codes(1, &st,
          [&](S32* l) { return bp_GetSecondaryPortCodesByMainPortCode(&table, S_GENOVA, &range, 1, l, 1); });
    EXPECT_EQ(st, BP_WARN_NONE_QUALIFIES);
}
} // namespace
