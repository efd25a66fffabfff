// The card scan: lake directories of layered cards into groups, the second slot merged into the
// first (duplicates recorded, new layers placed in their lake, new lakes appended), partial
// layers, fishing-spot folders and whole cards.
#include "support.h"
#include "support/services_env.h"

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

class LakeScan : public LakeCards
{
  protected:
    static std::string Records(void)
    {
        std::string s;
        for (U32 i = 0; i < U_CHART_GENERIC_u32NumOfRecords(); ++i)
            s += Str(U_CHART_GENERIC_pGetLayerID(i)) + " " + Str(U_CHART_GENERIC_pGetChartCacheID(i)) + " " +
                 std::to_string(U_CHART_GENERIC_u32GetGroupingFromIndex(i)) + "; ";
        return s;
    }
};

TEST_F(LakeScan, TheSecondSlotsLakeJoinsTheFirstsWithoutDuplicates)
{
    TwoSlotAlpha();
    const SCAN s = Scan(1, 1);
    EXPECT_TRUE(s.bCS0);
    EXPECT_TRUE(s.bCS1);
    EXPECT_FALSE(s.bPQ0 || s.bPQ1);
    // BT (priority 3) from slot 1 lands between slot 0's 2D (1) and AER (5).
    EXPECT_EQ("2D 0AA 0; BT 1AA 0; AER 0AB 0; ", Records());
    EXPECT_EQ(1u, U_CHART_GENERIC_u32GetChartSelectGroups());
    ASSERT_EQ(1u, U_CHART_GENERIC_u32NumOfDuplicateRecords());
    EXPECT_EQ("Alpha-2D", Str(U_CHART_GENERIC_pGetDuplicateProductLayerID(0)));
    EXPECT_EQ("2.0", Str(U_CHART_GENERIC_pGetDuplicateProductLayerVersion(0))) << "the second slot's version";
    EXPECT_EQ("/mnt/mmc1/Alpha/BT/", Str(U_CHART_GENERIC_pGetLayerPath(1)));
    // The rescan of the same cards gives the same ids.
    (void)Scan(1, 1);
    EXPECT_EQ("2D 0AA 0; BT 1AA 0; AER 0AB 0; ", Records());
}

TEST_F(LakeScan, NewLakesOfTheSecondSlotAreGroupsOfTheirOwn)
{
    TwoSlotAlpha();
    ScanLayer(Root("mnt/mmc1/Beta"), Layer("2D", 1, "Beta"), true);
    ScanLayer(Root("mnt/mmc1/Beta/IMG"), Layer("IMG", 0, "Beta"), true);
    ScanLayer(Root("mnt/mmc1/Gamma"), Layer("2D", 1, "Gamma"), true);
    (void)Scan(1, 1);
    EXPECT_EQ("2D 0AA 0; BT 1AA 0; AER 0AB 0; IMG 1AC 1; 2D 1AB 1; 2D 1AD 2; ", Records());
    EXPECT_EQ(3u, U_CHART_GENERIC_u32GetChartSelectGroups());
    EXPECT_EQ("Gamma", Str(U_CHART_GENERIC_pGetChartSelectLakeName(2)));
}

// The merge reads the layer type of the information file's third line without its line end
// only: a one-letter type matches.
TEST_F(LakeScan, TheInformationFilesLineEndIsNotPartOfTheType)
{
    ScanLayer(Root("mnt/mmc0/Alpha"), Layer("2D", 1));
    ScanLayer(Root("mnt/mmc0/Alpha/X"), Layer("X", 2));
    struct CASE
    {
        const char* end;
    } cases[] = {{"\n"}, {"\r\n"}, {""}};
    for (const CASE& c : cases)
    {
        ScanLayer(Root("mnt/mmc1/Alpha/X"), Layer("X", 2), false);
        WriteText(Root("mnt/mmc1/Alpha/X/tarnwold/ABminfo.txt"),
                  std::string("Alpha,Hennepin,MN\nunused\nX") + c.end);
        (void)Scan(1, 1);
        EXPECT_EQ(2u, U_CHART_GENERIC_u32NumOfRecords()) << "ended by " << (int)strlen(c.end);
        EXPECT_EQ(1u, U_CHART_GENERIC_u32NumOfDuplicateRecords());
    }
    // Without its information file a second-slot layer is neither added nor a duplicate.
    std::filesystem::remove(Root("mnt/mmc1/Alpha/X/tarnwold/ABminfo.txt"));
    (void)Scan(1, 1);
    EXPECT_EQ(2u, U_CHART_GENERIC_u32NumOfRecords());
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumOfDuplicateRecords());
}

TEST_F(LakeScan, OneSlotWithoutLayersLeavesTheOtherScannedAlone)
{
    ScanLayer(Root("mnt/mmc1/Alpha"), Layer("2D", 1));
    WriteText(Root("mnt/mmc0/readme.txt"), "a file at the root\n");
    std::filesystem::create_directories(Root("mnt/mmc0/Empty"));
    const SCAN s = Scan(1, 1);
    EXPECT_FALSE(s.bCS0);
    EXPECT_TRUE(s.bCS1);
    EXPECT_EQ("2D 1AA 0; ", Records());
    // Neither slot flagged: nothing scanned.
    (void)Scan(0, 0);
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumOfRecords());
}

// A damaged last layer of a lake does not make the next lake part of its group.
TEST_F(LakeScan, PartialAndDamagedLayersAddNoRecord)
{
    ScanLayer(Root("mnt/mmc0/Alpha"), Layer("2D", 1));
    ScanLayer(Root("mnt/mmc0/Alpha/Z"), Layer("Z", 9));
    WriteText(Root("mnt/mmc0/Alpha/Z/tarnwold/ABmdata.bin"), "damaged");
    std::filesystem::create_directories(Root("mnt/mmc0/Alpha/P1/tarnwold"));
    WriteText(Root("mnt/mmc0/Alpha/P1/tarnwold/partial.txt"), "ALPHA-P1-0042\r\nmore\n");
    std::filesystem::create_directories(Root("mnt/mmc0/Alpha/P2/tarnwold"));
    WriteText(Root("mnt/mmc0/Alpha/P2/tarnwold/partial.txt"), "\n");
    ScanLayer(Root("mnt/mmc0/Beta"), Layer("2D", 1, "Beta"));
    (void)Scan(1, 0);
    EXPECT_EQ("2D 0AA 0; 2D 0AB 1; ", Records());
    ASSERT_EQ(1u, U_CHART_GENERIC_u32NumOfPartialRecords()) << "an empty first line adds none";
    EXPECT_EQ("ALPHA-P1-0042", Str(U_CHART_GENERIC_pGetPartialProductLayerID(0)));
    EXPECT_EQ("/mnt/mmc0/Alpha/P1/tarnwold/", Str(U_CHART_GENERIC_pGetPartialLayerPath("ALPHA-P1")));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetPartialLayerPath("BETA"));
}

TEST_F(LakeScan, AFishingSpotFolderIsReportedAndNotALake)
{
    WriteText(Root("mnt/mmc1/lakes/lakelist.txt"), "header\n");
    std::filesystem::create_directories(Root("mnt/mmc1/lakes/a_lake/tarnwold"));
    const SCAN s = Scan(0, 1);
    EXPECT_TRUE(s.bPQ1);
    EXPECT_FALSE(s.bCS1);
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumOfRecords());
}

TEST_F(LakeScan, WholeCardsAreOneGroupEach)
{
    SetupFile named;
    named.cardName = "Lake Country";
    Write(Root("mnt/mmc0/Tarnwold/setup.bin"), SetupBin(named));
    for (const char* layer : {"IMG1", "BT", "tarnwold", "notes"})
        std::filesystem::create_directories(Root(std::string("mnt/mmc1/") + layer + "/tarnwold"));
    PutS32("CSL0", TARNWOLDEN_PLUS);
    PutS32("CSL1", NILVARDAS);
    (void)Scan(0, 0);
    U_CHART_GENERIC_vAddCard(TARNWOLDEN_PLUS, 0);
    U_CHART_GENERIC_vAddCard(NILVARDAS, 1);
    // The live-mapping card's own record, then its layers by their priority (BT 6, IMG1 9,
    // "notes" 10000), whatever the folder order. The aerial record has no folder yet.
    EXPECT_EQ("2D 0AA 0; AER (null) 0; 2D 1A? 1; BT 1A? 1; IMG1 1A? 1; notes 1A? 1; ",
              [&]
              {
                  std::string s = Records();
                  for (size_t at = s.find(" 1A"); at != std::string::npos; at = s.find(" 1A", at + 1))
                      s[at + 3] = '?';
                  return s;
              }());
    EXPECT_EQ(2u, U_CHART_GENERIC_u32GetChartSelectGroups());
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetLayerPath(1)) << "the card has no aerial folder";
    std::filesystem::create_directories(Root("mnt/mmc0/aer/Tarnwold"));
    EXPECT_EQ("/mnt/mmc0/aer/", Str(U_CHART_GENERIC_pGetLayerPath(1)));
    // The card name of a card with aerial photos ends in "+", its aerial record adds one more.
    EXPECT_EQ("Lake Country++", Str(U_CHART_GENERIC_pGetChartSelectLakeName(0))) << "the last record's name";
    EXPECT_EQ(2u, U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(1));
    EXPECT_EQ(TARNWOLDEN_PLUS, U_CHART_GENERIC_eGetCardTypeFromIndex(1));
    EXPECT_EQ(2u, U_CHART_GENERIC_u32FirstLayerOfType(NILVARDAS));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32FirstLayerOfType(SKELVAN)) << "a type the list does not hold";
    EXPECT_EQ(4u, U_CHART_GENERIC_u32NumberLayers(1));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetProductLayerID(0)) << "no product id for a whole card";
}

// A live-mapping card's layer folders in their order of priority, whatever the folder order:
// quick zones, flank views, bottom, images, auxiliary, contours, each kind before its numbered
// ones (among which the order is the folders').
TEST_F(LakeScan, LiveMappingLayersFollowTheirPriorities)
{
    const char* kinds[] = {"QZ", "FV", "BT", "IMG", "AUX", "CT"};
    std::string expected = "2D";
    for (const char* kind : kinds)
    {
        expected += std::string(" ") + kind + " " + kind + "# " + kind + "# " + kind + "#";
        for (const char* n : {"", "1", "2", "3"})
            std::filesystem::create_directories(Root(std::string("mnt/mmc1/") + kind + n + "/tarnwold"));
    }
    PutS32("CSL1", NILVARDAS);
    (void)Scan(0, 0);
    U_CHART_GENERIC_vAddCard(NILVARDAS, 1);
    std::string got;
    const std::string records = Records();
    for (size_t at = 0; at < records.size();)
    {
        const size_t end = records.find("; ", at);
        std::string type = records.substr(at, end - at);
        type = type.substr(0, type.find(' '));
        if (type.size() > 2 && isdigit((unsigned char)type.back())) type.back() = '#';
        got += (got.empty() ? "" : " ") + type;
        at = end == std::string::npos ? records.size() : end + 2;
    }
    EXPECT_EQ(expected, got);
}
} // namespace
