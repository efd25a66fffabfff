// The lake lists: lakelist.txt of a lake directory and of a whole card, their info lines, the
// chart scale of a lake, the fishing-spot list passed through, and the lake nearest the boat.
#include "fishing/u_sfs.h"
#include "support.h"
#include "support/services_env.h"
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

class LakeLists : public LakeCards
{
  protected:
    // Slot 0's Alpha and, as a second group, a whole card in slot 1 with its own list; the
    // lake chart open on Alpha.
    static void Cards(const std::string& alphaList, const std::string& cardList)
    {
        WriteLayer(Root("mnt/mmc0/Alpha"), Layer("2D", 1));
        if (!alphaList.empty()) WriteText(Root("mnt/mmc0/Alpha/tarnwold/lakelist.txt"), alphaList);
        SetupFile s;
        s.cardName = "Card One";
        Write(Root("mnt/mmc1/Tarnwold/setup.bin"), SetupBin(s));
        if (!cardList.empty()) WriteText(Root("mnt/mmc1/Tarnwold/lakelist.txt"), cardList);
        PutS32("CSL1", TARNWOLDEN);
        (void)Scan(1, 0);
        U_CHART_GENERIC_vAddCard(TARNWOLDEN, 1);
        Open(0);
        (void)U_CHART_GENERIC_bLoadTWLakeList();
    }
};

TEST_F(LakeLists, LakesOfALakeDirectoryAndOfAWholeCard)
{
    Cards("header\n" + LakeLine("Alpha", "Hennepin", 45.0, -93.0, 800, 100, 1235, "TV") +
              LakeLine("Second", "X", 1, 1, 1, 1, 1),
          "header\n" + LakeLine("Beta", "Wright", 45.2, -93.6, 480, 800, 0) + "a line of no fields\n" +
              LakeLine(std::string(300, 'L'), "Long", 45.3, -93.1, 10, 10, 5) +
              LakeLine("Gamma", "Anoka", 45.4, -93.2, 0, 0, 250, "XX"));
    // One lake from the lake directory, every full line of the card (a 300-character name is
    // longer than a line may be: no lake).
    ASSERT_EQ(3u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(0));
    struct CASE
    {
        U32 index;
        const char* name;
        const char* info1;
        const char* info2;
        BOOLEAN bHiDef;
        S32 scale;
    } cases[] = {
        {0, "Alpha", "Hennepin County", "Hi-Def TreVun, 1235 Acres", TRUE, 13},
        {1, "Beta", "Wright", "", FALSE, 13},
        {2, "Gamma", "Anoka County", "250 Acres", FALSE, 8},
    };
    for (const CASE& c : cases)
    {
        EXPECT_TRUE(U_CHART_GENERIC_bLakeListIsRecordValid(c.index, 0));
        EXPECT_EQ(c.name, Str(U_CHART_GENERIC_pcLakeListGetName(c.index, 0)));
        EXPECT_EQ(c.info1, Str(U_CHART_GENERIC_pcLakeListGetInfo1(c.index))) << c.name;
        EXPECT_EQ(c.info2, Str(U_CHART_GENERIC_pcLakeListGetInfo2(c.index))) << c.name;
        EXPECT_EQ(c.bHiDef, U_CHART_GENERIC_bLakeListIsHiDef(c.index)) << c.name;
        EXPECT_EQ(c.scale, U_CHART_GENERIC_s32LakeListGetChartScale(c.index)) << c.name;
    }
    EXPECT_DOUBLE_EQ(45.2, U_CHART_GENERIC_dLakeListGetLatitude(1));
    EXPECT_DOUBLE_EQ(-93.6, U_CHART_GENERIC_dLakeListGetLongitude(1));
    // Past the end: no lake, empty lines, scale 8.
    EXPECT_FALSE(U_CHART_GENERIC_bLakeListIsRecordValid(3, 0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcLakeListGetName(3, 0));
    EXPECT_STREQ("", U_CHART_GENERIC_pcLakeListGetInfo1(3));
    EXPECT_EQ(8, U_CHART_GENERIC_s32LakeListGetChartScale(3));

    // Another source kind answers nothing of the lake-chart list.
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(0u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcLakeListGetName(0, 0));
    EXPECT_EQ(0.0, U_CHART_GENERIC_dLakeListGetLatitude(0));
    EXPECT_EQ(0, U_CHART_GENERIC_s32LakeListGetChartScale(0));
    EXPECT_STREQ("", U_CHART_GENERIC_pcLakeListGetInfo2(0));
}

TEST_F(LakeLists, AHeaderWithoutLakesAddsNoneAndTypeOneIsTheFishingSpotList)
{
    Cards("header only\n", "");
    EXPECT_EQ(0u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(0));
    WriteText(Root("mnt/mmc0/lakes/lakelist.txt"), "Pike| -93.5 | 45.1 | 0 | 0 | 0 | 0 | 0 | 0\n");
    std::filesystem::create_directories(Root("mnt/mmc0/lakes/pike"));
    ASSERT_TRUE(U_SFS_bLoadLakeList(MMC0));
    EXPECT_EQ(1u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(1));
    EXPECT_TRUE(U_CHART_GENERIC_bLakeListIsRecordValid(0, 1));
    EXPECT_EQ("Pike", Str(U_CHART_GENERIC_pcLakeListGetName(0, 1)));
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(1u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(1)) << "whatever the kind";
}

// The layered-card lake nearest the boat; its aerial layer becomes the base, the chart the
// overlay.
TEST_F(LakeLists, TheNearestLakeOpensWithItsAerialLayerAsBase)
{
    auto lake = [](const std::string& name, double lat, bool bAerial)
    {
        Meta m = Layer("2D", 1, name);
        m.lat = lat;
        ScanLayer(Root("mnt/mmc0/" + name), m);
        if (!bAerial) return;
        Meta a = Layer("AER", 5, name);
        a.lat = lat;
        ScanLayer(Root("mnt/mmc0/" + name + "/AER"), a);
    };
    lake("Alpha", 45.0, true);  // records 0 (2D), 1 (AER)
    lake("Beta", 45.1, false);  // record 2
    lake("Delta", 44.9, false); // record 3, as far as Beta
    (void)Scan(1, 0);
    ASSERT_EQ(4u, U_CHART_GENERIC_u32NumOfRecords());
    auto boat = [](double lat)
    {
        const POSITION pos = {lat, -93.0};
        POINT mm;
        (void)nv_DegrToMeter(&pos, &mm);
        PutS32("ILAT", mm.y);
        PutS32("ILON", mm.x);
    };
    struct CASE
    {
        double lat;
        U32 base;
        S32 overlay;
    } cases[] = {{45.01, 1, 0}, {45.09, 2, -1}, {44.96, 1, 0}, {44.91, 3, -1}};
    for (const CASE& c : cases)
    {
        boat(c.lat);
        U32 base = 99;
        S32 overlay = 99;
        U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
        EXPECT_EQ(c.base, base) << c.lat;
        EXPECT_EQ(c.overlay, overlay) << c.lat;
    }
    // Beta and Delta at one place, Alpha far away: the smaller group, Beta.
    lake("Alpha", 46.0, true);
    lake("Delta", 45.1, false);
    (void)Scan(1, 0);
    boat(45.0);
    U32 base = 99;
    S32 overlay = 99;
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    EXPECT_EQ(2u, base);
    // A lake whose metadata gives no place is never the nearest.
    Meta nowhere = Layer("2D", 1, "Alpha");
    nowhere.lat = NAN;
    ScanLayer(Root("mnt/mmc0/Alpha"), nowhere);
    (void)Scan(1, 0);
    boat(46.0);
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    EXPECT_NE(0u, base) << "not Alpha";
    // The first record's lake far off and without an aerial layer: the nearest is still found.
    std::filesystem::remove_all(Root("mnt/mmc0/Alpha/AER"));
    lake("Alpha", 47.0, false);
    (void)Scan(1, 0);
    ASSERT_EQ(3u, U_CHART_GENERIC_u32NumOfRecords());
    boat(45.1);
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    EXPECT_EQ(1u, base) << "Beta";
    EXPECT_EQ(-1, overlay);
    // Without a fix: base 0, no overlay.
    Drop("ILAT");
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    EXPECT_EQ(0u, base);
    EXPECT_EQ(-1, overlay);
}
// The navigation task rebuilds the lists while the chart task and the dialogs read them: every
// reader sees a whole list, and a text it was handed stays readable.
TEST_F(LakeLists, ListsRebuiltWhileOthersReadThemStayWhole)
{
    std::string list = "header\n";
    for (int i = 0; i < 40; ++i)
        list += LakeLine("Lake" + std::to_string(i), "County", 45 + i * 0.01, -93, 100, 100, 10 + i);
    Cards(list, list);
    std::atomic<bool> stop{false};
    std::thread builder(
        [&]
        {
            for (int i = 0; i < 200 && !stop; ++i)
            {
                (void)Scan(1, 0);
                U_CHART_GENERIC_vAddCard(TARNWOLDEN, 1);
                (void)U_CHART_GENERIC_bLoadTWLakeList();
            }
            stop = true;
        });
    size_t seen = 0;
    while (!stop)
        for (U32 i = 0; i < 45; ++i)
        {
            if (const char* pc = U_CHART_GENERIC_pcLakeListGetName(i, 0)) seen += std::string(pc).size();
            if (const char* pc = U_CHART_GENERIC_pGetLayerID(i)) seen += std::string(pc).size();
            seen += std::string(U_CHART_GENERIC_pcLakeListGetInfo2(i)).size();
            const U32 records = U_CHART_GENERIC_u32NumOfRecords();
            EXPECT_LE(records, 2u) << "the lake and the card, or fewer while rebuilt";
        }
    builder.join();
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(41u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(0));
}
} // namespace
