// Sites, the two filters and the name walk on the sample harbour, and a card pulled while a
// walk pages through it.
#include "ports_card.h"
#include <cstring>
#include <thread>

namespace
{
class PortSites : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PortsCard_vReset();
        Open(Harbour());
    }
    void TearDown() override { PortsCard_vReset(); }
    void Open(const bpgen::Data& d)
    {
        PortsCard_vReset();
        id = PortsCard_s32Open("HARBOUR.BP2", bpgen::Build(d), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
    }
    ERRORCODE Filters(SITE_QUALIFIER kind, SITE_TYPE rank, WALKINFOTABLE* pWalk = nullptr)
    {
        return PortsCard_eQuery([&] { return bp_SetSiteFilters(&table, kind, rank, pWalk); });
    }
    // One page of the table's walk as site codes.
    std::vector<S32> Page(S32 page, S32 max, ERRORCODE* pSt = nullptr)
    {
        std::vector<S32> list(max + 1, -1);
        const ERRORCODE st =
            PortsCard_eQuery([&] { return bp_GetSiteCodesByNameIdx(&table, page, list.data(), max); });
        if (pSt) *pSt = st;
        return std::vector<S32>(list.begin() + 1, list.begin() + 1 + list[0]);
    }
    S32 id = -1;
    BPTABLE table;
};

TEST(PortKinds, KindBitsConvertToTheTenKinds)
{
    const std::pair<U16, SITE_QUALIFIER> known[] = {{0, PORT},          {1, POINT_OF_INTEREST},
                                                    {2, TOWN},          {9, LAKE_POND},
                                                    {17, TIDE_STATION}, {25, CURRENT_STATION},
                                                    {33, HUT},          {41, STARTING_POINT},
                                                    {49, RESORT},       {57, PARK}};
    for (const auto& k : known)
    {
        SITE_QUALIFIER kind = VOID_QUALIFIER;
        EXPECT_EQ(bp_ConvertSiteQualifier((U16)(k.first << 5 | 0x1F), &kind), BP_SUCCESS) << k.first;
        EXPECT_EQ(kind, k.second);
    }
    for (U16 k : {3, 8, 10, 16, 127})
    {
        SITE_QUALIFIER kind = PORT;
        EXPECT_EQ(bp_ConvertSiteQualifier((U16)(k << 5), &kind), BP_ERR_KIND) << k;
        EXPECT_EQ(kind, VOID_QUALIFIER);
    }
}

TEST_F(PortSites, SiteReadsGiveNamePositionKindAndMainPort)
{
    char name[32];
    S32 x = 0, y = 0, main = -5, count = 0;
    SITE_QUALIFIER kind = VOID_QUALIFIER;
    ASSERT_EQ(Filters(GENERIC_SITE, ALL_SITES), BP_SUCCESS);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortName(&table, S_PORTICCIOLO, name, sizeof name); }),
              BP_SUCCESS);
    EXPECT_STREQ(name, "Porticciolo");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortIconCoord(&table, S_PORTICCIOLO, &x, &y); }),
              BP_SUCCESS);
    EXPECT_EQ(x, 1070000 - 30);
    EXPECT_EQ(y, 4985000 + 45);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSiteQualifier(&table, S_CAGLIARI, &kind); }), BP_SUCCESS);
    EXPECT_EQ(kind, TIDE_STATION);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetMainPort(&table, S_PORTICCIOLO, &main); }), BP_SUCCESS);
    EXPECT_EQ(main, (S32)S_OLBIA);
    main = -5;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetMainPort(&table, S_OLBIA, &main); }), BP_WARN_NO_MAIN_PORT);
    EXPECT_EQ(main, -5);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortsNumber(&table, &count); }), BP_SUCCESS);
    EXPECT_EQ(count, (S32)S_COUNT);
    double range = 0;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetMaxSiteRange(&table, &range, 1); }), BP_SUCCESS);
    EXPECT_EQ(range, 32.0); // class 9: 2^5

    // Under the port filter the reads still fill their outputs.
    ASSERT_EQ(Filters(PORT, ALL_SITES), BP_SUCCESS);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortCoord(&table, S_CAGLIARI, &x, &y); }),
              BP_WARN_FILTERED);
    EXPECT_EQ(x, 1020000);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortName(&table, S_STRAIT, name, 1); }), BP_WARN_FILTERED);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortsNumber(&table, &count); }), BP_SUCCESS);
    EXPECT_EQ(count, (S32)S_COUNT - 3);
}

// The port-flag test knows three kinds only; the qualifier read tests every kind.
TEST_F(PortSites, ThePortFlagTestsThreeKindsOnly)
{
    table.SiteQual = TIDE_STATION;
    U16 flags = 0xFFFF;
    SITE_QUALIFIER kind = VOID_QUALIFIER;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortFlag(&table, S_MALTA, &flags); }), BP_SUCCESS);
    EXPECT_EQ(flags & 0x0FE0, 0);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSiteQualifier(&table, S_MALTA, &kind); }),
              BP_WARN_FILTERED);
    EXPECT_EQ(kind, PORT);
    table.SiteQual = TOWN;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortFlag(&table, S_MALTA, &flags); }), BP_WARN_FILTERED);
}

// A code outside the site table is refused before anything is read.
TEST_F(PortSites, SiteCodesOutsideTheTableAreRefused)
{
    char name[8];
    S32 x = 0, y = 0, main = 0;
    U16 flags = 0;
    for (S32 code : {0, -1, (S32)S_COUNT + 1, 70000})
    {
        EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortName(&table, code, name, sizeof name); }),
                  BP_WARN_BAD_ID);
        EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortCoord(&table, code, &x, &y); }), BP_WARN_BAD_ID);
        EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetMainPort(&table, code, &main); }), BP_WARN_BAD_ID);
        EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortFlag(&table, code, &flags); }), BP_WARN_BAD_ID);
    }
}

// Every kind and rank: all sites in name order, paged forwards, then back.
TEST_F(PortSites, TheNameWalkPagesAllSitesInNameOrder)
{
    const std::vector<S32> all = {S_ALGHERO, S_CAGLIARI, S_GENOVA,      S_MADDALENA, S_MALTA, S_MARINA,
                                  S_NAPOLI,  S_OLBIA,    S_PORTICCIOLO, S_STRAIT,    S_EAST,  S_WEST};
    ASSERT_EQ(Filters(GENERIC_SITE, ALL_SITES), BP_SUCCESS);
    ERRORCODE st = 0;
    EXPECT_EQ(Page(0, 5, &st), std::vector<S32>(all.begin(), all.begin() + 5));
    EXPECT_EQ(Page(2, 5), std::vector<S32>(all.begin() + 5, all.begin() + 10));
    EXPECT_EQ(Page(2, 5), std::vector<S32>(all.begin() + 10, all.end()));
    // The last page reached the end: the next one starts again at the first.
    EXPECT_EQ(Page(2, 5), std::vector<S32>(all.begin(), all.begin() + 5));
    EXPECT_EQ(Page(1, 4), std::vector<S32>(all.end() - 4, all.end()));
    EXPECT_EQ(Page(3, 4), std::vector<S32>(all.end() - 8, all.end() - 4));
    EXPECT_EQ(Page(2, 3), std::vector<S32>(all.end() - 4, all.end() - 1));
    EXPECT_EQ(Page(7, 3, &st), std::vector<S32>{});
    EXPECT_EQ(st, BP_SUCCESS);
}

TEST_F(PortSites, RankFiltersPassPrimaryOrSecondarySites)
{
    ASSERT_EQ(Filters(GENERIC_SITE, SECONDARY_SITES), BP_SUCCESS);
    EXPECT_EQ(Page(0, 10), (std::vector<S32>{S_CAGLIARI, S_PORTICCIOLO}));
    ASSERT_EQ(Filters(GENERIC_SITE, VOID_SITES), BP_SUCCESS);
    EXPECT_EQ(Page(0, 10), (std::vector<S32>{S_CAGLIARI, S_PORTICCIOLO}));
    ASSERT_EQ(Filters(POINT_OF_INTEREST, PRIMARY_SITES), BP_SUCCESS);
    ERRORCODE st = 0;
    EXPECT_EQ(Page(0, 10, &st), std::vector<S32>{});
    EXPECT_EQ(st, BP_WARN_NO_NAME);
    // A backward page of 10 that finds 3 codes gives them first, in name order.
    ASSERT_EQ(Filters(GENERIC_SITE, PRIMARY_SITES), BP_SUCCESS);
    std::vector<S32> list(11, -1);
    ASSERT_EQ(
        PortsCard_eQuery([&] { return bp_ScanNamesBackwardByService(&table, 1, 0, 2, list.data(), 10); }),
        BP_SUCCESS);
    EXPECT_EQ(std::vector<S32>(list.begin(), list.begin() + 4),
              (std::vector<S32>{3, S_MADDALENA, S_MARINA, S_NAPOLI}));
}

// One passing site at name record 0: a walk that is set up fresh has every cursor at 0,
// with or without a walk of the caller's, and whatever the table's walk held before.
TEST_F(PortSites, OnePassingSiteAtTheFirstRecordLeavesEveryCursorAtZero)
{
    bpgen::Data d = Harbour();
    for (bpgen::Site& s : d.sites)
        s.kind = bpgen::K_TOWN;
    d.sites[S_ALGHERO - 1].kind = bpgen::K_HUT;
    Open(d);
    WALKINFOTABLE mine = {7, 7, 7, 7};
    ASSERT_EQ(Filters(HUT, ALL_SITES, &mine), BP_SUCCESS);
    const WALKINFOTABLE zero = {0, 0, 0, 0};
    EXPECT_EQ(memcmp(&mine, &zero, sizeof mine), 0);
    table.WalkNameInd = {5, 9, 6, 8};
    ASSERT_EQ(Filters(HUT, ALL_SITES), BP_SUCCESS);
    EXPECT_EQ(memcmp(&table.WalkNameInd, &zero, sizeof mine), 0);
    table.WalkNameInd = {5, 9, 6, 8};
    ASSERT_EQ(PortsCard_eQuery([&] { return bp_SetFilterQualifier(&table, HUT); }), BP_SUCCESS);
    EXPECT_EQ(memcmp(&table.WalkNameInd, &zero, sizeof mine), 0);
    EXPECT_EQ(Page(0, 3), std::vector<S32>{S_ALGHERO});
}

TEST_F(PortSites, AnUnknownKindStopsAWalk)
{
    bpgen::Data d = Harbour();
    d.sites[S_NAPOLI - 1].flagsOverride = 3 << 5;
    Open(d);
    ASSERT_EQ(Filters(GENERIC_SITE, ALL_SITES), BP_SUCCESS);
    ERRORCODE st = 0;
    Page(0, 12, &st);
    EXPECT_EQ(st, BP_ERR_KIND);
    S32 count = 0;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortsNumber(&table, &count); }), BP_ERR_KIND);
}

// A card pulled between two pages: the next page unwinds to the caller's armed point and
// leaves the cache lock free; later queries see the chart gone.
TEST_F(PortSites, ACardPulledMidWalkUnwinds)
{
    ASSERT_EQ(Filters(GENERIC_SITE, ALL_SITES), BP_SUCCESS);
    ASSERT_EQ(Page(0, 4).size(), 4u);
    U_CHART_CACHE_vCloseChartFile(id);
    S32 list[5];
    EXPECT_EQ(PortsCard_nOnChartTask([&] { bp_GetSiteCodesByNameIdx(&table, 2, list, 4); }), 1);
    bool bLockFree = false;
    std::thread t(
        [&]
        {
            bLockFree = g_U_CHART_CACHE_mutex.try_lock();
            if (bLockFree) g_U_CHART_CACHE_mutex.unlock();
        });
    t.join();
    EXPECT_TRUE(bLockFree);
}

// Bad positions inside the indexes: a status and a log line, no read outside the tables.
TEST_F(PortSites, IndexRecordsPointingOutsideTheirTablesGiveAStatus)
{
    std::vector<uint8_t> bytes = bpgen::Build(Harbour());
    // The site position of name record 0 points past the site table.
    const INFOTABLE names = table.NameIndTab;
    const U32 at = names.BeginOfTabAddr + 12 + 8;
    bytes[at] = 0xFC;
    bytes[at + 1] = 0xFF;
    PortsCard_vReset();
    id = PortsCard_s32Open("BAD.BP2", bytes, CHART_FILETYPE_BP2);
    ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
    EXPECT_EQ(Filters(GENERIC_SITE, ALL_SITES), BP_ERR_PAST_END);
}
} // namespace
