// The layer list: the metadata file as the card scan reads it (good, damaged and oversized
// fields), versions, default names, cache ids and their end, the priority order within a lake,
// and the questions' answers without a list.
#include "navedit/t_nav_edit.h"
#include "support.h"
#include "support/services_env.h"

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

class LakeLayers : public LakeCards
{
  protected:
    // One lake directory in slot 0 whose base layer has these metadata fields; the record it
    // gave, or none.
    static bool ScanFields(const std::vector<Field>& fields, const Meta& m = Meta(), size_t cut = 0)
    {
        std::filesystem::remove_all(Root("mnt/mmc0"));
        Write(Root("mnt/mmc0/Alpha/tarnwold/setup.bin"), SetupBin(SetupFile()));
        Bytes b = MetaBytes(fields, m);
        if (cut) b.resize(b.size() - cut);
        Write(Root("mnt/mmc0/Alpha/tarnwold/ABmdata.bin"), b);
        const SCAN s = Scan(1, 0);
        return s.bCS0 && U_CHART_GENERIC_u32NumOfRecords() == 1;
    }
};

TEST_F(LakeLayers, TheMetadataFileFillsTheRecordAndItsVersion)
{
    struct CASE
    {
        const char* version;
        const char* text;
    } cases[] = {{"V15", "1.5"}, {"V0", "1.0"}, {"V23", "2.3"}, {"", "1.5"}, {"x", "1.0"}};
    for (const CASE& c : cases)
    {
        Meta m = Layer("2D", 1);
        m.version = c.version;
        ASSERT_TRUE(ScanFields(MetaFields(m), m)) << c.version;
        EXPECT_EQ(c.text, Str(U_CHART_GENERIC_pGetProductLayerVersion(0))) << c.version;
    }
    EXPECT_EQ("Alpha-2D", Str(U_CHART_GENERIC_pGetProductLayerID(0)));
    EXPECT_EQ("LAKE-Alpha", Str(U_CHART_GENERIC_pGetGroupLakeID(0)));
    EXPECT_EQ("Alpha", Str(U_CHART_GENERIC_pGetChartSelectLakeName(0)));
    EXPECT_EQ("2D", Str(U_CHART_GENERIC_pGetLayerID(0)));
    EXPECT_EQ("/mnt/mmc0/Alpha/", Str(U_CHART_GENERIC_pGetLayerPath(0)));
    EXPECT_EQ(CHARTSELECT, U_CHART_GENERIC_eGetCardTypeFromIndex(0));
    EXPECT_EQ(0, U_CHART_GENERIC_s32GetIndexFromProductLayerID("Alpha-2D"));
    EXPECT_EQ(1, U_CHART_GENERIC_s32GetIndexFromProductLayerID("Beta-2D")) << "the count for none";
    EXPECT_EQ(0u, U_CHART_GENERIC_u32IndexFromCacheID("0AA"));
    LAYERINFONODE nodes[2] = {};
    ASSERT_TRUE(U_CHART_GENERIC_vGetChartSelectLayers(nodes, 0, 2));
    EXPECT_STREQ("Alpha 2D", nodes[0].cLayerDescriptor);
    EXPECT_STREQ("2D", nodes[0].cLayerName);
    EXPECT_EQ(0u, nodes[0].u32Index);

    // Read mode: only the version and the group lake id, and the lake flag stays down.
    char gid[20] = "", ver[64] = "";
    BOOLEAN bLake = TRUE;
    EXPECT_TRUE(
        U_CHART_GENERIC_bReadMetaData("/mnt/mmc0/Alpha/tarnwold/ABmdata.bin", 0, &bLake, FALSE, gid, ver));
    EXPECT_FALSE(bLake);
    EXPECT_STREQ("LAKE-Alpha", gid);
    EXPECT_STREQ("1.0", ver);
}

// Each damaged or oversized field refuses the file: no record, nothing read past its end.
TEST_F(LakeLayers, FieldsOfAnotherTagOrTooLongForTheirRecordFieldRefuseTheFile)
{
    const Meta m = Layer("2D", 1);
    auto with = [&m](int tag, const std::string& text, int wordTag = -1, int length = -1)
    {
        std::vector<Field> f = MetaFields(m);
        f[(size_t)tag - 1] = {(uint32_t)(wordTag < 0 ? tag : wordTag),
                              (uint32_t)(length < 0 ? text.size() : length), text};
        return f;
    };
    struct CASE
    {
        const char* what;
        std::vector<Field> fields;
        size_t cut;
        bool bRead;
    } cases[] = {
        {"as written", MetaFields(m), 0, true},
        {"a layer type of 15 characters", with(4, std::string(15, 'T')), 0, true},
        {"a layer type of 16 characters", with(4, std::string(16, 'T')), 0, false},
        {"a group lake id of 20 characters", with(8, std::string(20, 'G')), 0, false},
        {"a product id of 64 characters", with(7, std::string(64, 'P')), 0, false},
        {"a descriptor of 127 bytes", with(3, std::string(127, 'D')), 0, true},
        {"a descriptor of 128 bytes", with(3, std::string(128, 'D')), 0, false},
        {"an empty layer type", with(4, ""), 0, false},
        {"an empty lake name", with(2, ""), 0, false},
        {"tag 6 in the place of tag 5", with(5, "", 6), 0, false},
        {"an unused field longer than the file", with(9, "", -1, 60000), 0, false},
        {"a file cut in its fixed fields", MetaFields(m), 10, false},
        // past the first KiB the file itself is read
        {"an unused field of 3000 bytes", with(9, std::string(3000, 'U')), 0, true},
        {"an unused field of 3000 bytes, the file cut in its fixed fields", with(9, std::string(3000, 'U')), 10,
         false},
        {"an unused field of 3000 bytes, the file cut in it", with(9, std::string(3000, 'U')), 2000, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.bRead, ScanFields(c.fields, m, c.cut)) << c.what;
    // Every text and fixed field read past a first field of 3000 bytes is as it was written.
    ASSERT_TRUE(ScanFields(with(1, std::string(3000, 'U')), m));
    EXPECT_EQ("Alpha", Str(U_CHART_GENERIC_pGetChartSelectLakeName(0)));
    EXPECT_EQ("Alpha-2D", Str(U_CHART_GENERIC_pGetProductLayerID(0)));
    EXPECT_EQ("LAKE-Alpha", Str(U_CHART_GENERIC_pGetGroupLakeID(0)));
    EXPECT_EQ("1.5", Str(U_CHART_GENERIC_pGetProductLayerVersion(0)));
    // A lake line without commas is the lake name; an empty descriptor takes the default name.
    Meta bare = Layer("aer1999", 5);
    std::vector<Field> f = MetaFields(bare);
    f[1] = {2, 5, "Omega"};
    f[2] = {3, 1, std::string(1, '\0')};
    ASSERT_TRUE(ScanFields(f, bare));
    EXPECT_EQ("Omega", Str(U_CHART_GENERIC_pGetChartSelectLakeName(0)));
    LAYERINFONODE node = {};
    ASSERT_TRUE(U_CHART_GENERIC_vGetChartSelectLayers(&node, 0, 1));
    EXPECT_STREQ("Aerial (1999)", node.cLayerDescriptor);
}

TEST_F(LakeLayers, DefaultNamesAreFoundWithoutRegardToCase)
{
    struct CASE
    {
        const char* type;
        const char* name;
    } cases[] = {{"2d", "2D Map"},          {"Aer1940", "Aerial (1940)"}, {"aer2050", "Aerial (2050)"},
                 {"AER2051", "AER2051"},    {"flankview", "FV Mosaic"},   {"Water Current", "Currents"},
                 {"cust20", "Custom (20)"}, {"MYSTERY", "MYSTERY"},       {"", ""}};
    for (const CASE& c : cases)
        EXPECT_STREQ(c.name, U_CHART_GENERIC_pcFindLayerDescriptor(c.type)) << c.type;
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcFindLayerDescriptor(nullptr));
}

// A lake's layers in priority order, ties in the order the scan met them; another lake's
// records are never passed.
TEST_F(LakeLayers, SubLayersMoveToTheirPriorityPlaceWithinTheirLake)
{
    ScanLayer(Root("mnt/mmc0/Lake1"), Layer("2D", 5, "Lake1"));
    ScanLayer(Root("mnt/mmc0/Lake1/L1"), Layer("L1", 3, "Lake1"));
    ScanLayer(Root("mnt/mmc0/Lake1/L2"), Layer("L2", 2, "Lake1"));
    ScanLayer(Root("mnt/mmc0/Lake1/L3"), Layer("L3", 2, "Lake1"));
    ScanLayer(Root("mnt/mmc0/Lake2"), Layer("2D", 1, "Lake2"));
    ScanLayer(Root("mnt/mmc0/Lake2/S"), Layer("S", 0, "Lake2"));
    (void)Scan(1, 0);
    const char* want[] = {"L2", "L3", "L1", "2D", "S", "2D"};
    ASSERT_EQ(6u, U_CHART_GENERIC_u32NumOfRecords());
    for (U32 i = 0; i < 6; ++i)
        EXPECT_EQ(want[i], Str(U_CHART_GENERIC_pGetLayerID(i))) << i;
    EXPECT_EQ(2u, U_CHART_GENERIC_u32GetChartSelectGroups());
    EXPECT_EQ(4u, U_CHART_GENERIC_u32FirstLayerOfGroup(1));
    EXPECT_EQ(4u, U_CHART_GENERIC_u32NumberLayers(0));
    EXPECT_EQ("Lake1", Str(U_CHART_GENERIC_pGetChartSelectLakeName(0)));
    // The cache ids went with their records: the ids were handed out in scan order.
    EXPECT_EQ("0AC", Str(U_CHART_GENERIC_pGetChartCacheID(0)));
    EXPECT_EQ("0AA", Str(U_CHART_GENERIC_pGetChartCacheID(3)));
}

// 651 ids per slot ("0AA" to "0ZA"); a layer that would repeat one is skipped.
TEST_F(LakeLayers, ASlotThatHandedOutItsLastCacheIdAddsNoFurtherLayer)
{
    for (const char* slot : {"mnt/mmc0", "mnt/mmc1"})
        std::filesystem::create_directories(Root(std::string(slot) + "/Tarnwold"));
    U_CHART_GENERIC_vAddCard(TARNWOLDEN, 0); // record 0: "0AA"
    ASSERT_EQ("0AA", Str(U_CHART_GENERIC_pGetChartCacheID(0)));
    std::vector<std::string> ids;
    for (int i = 0; i < 650; ++i)
    {
        U_CHART_GENERIC_vSetCacheID(0, 0);
        ids.push_back(Str(U_CHART_GENERIC_pGetChartCacheID(0)));
    }
    EXPECT_EQ("0AB", ids[0]);
    EXPECT_EQ("0AZ", ids[24]);
    EXPECT_EQ("0BA", ids[25]);
    EXPECT_EQ("0ZA", ids[649]) << "the 651st";
    U_CHART_GENERIC_vAddCard(SKELVAN, 0);
    EXPECT_EQ(1u, U_CHART_GENERIC_u32NumOfRecords()) << "no id left in slot 0";
    U_CHART_GENERIC_vAddCard(SKELVAN, 1);
    ASSERT_EQ(2u, U_CHART_GENERIC_u32NumOfRecords());
    EXPECT_EQ("1AA", Str(U_CHART_GENERIC_pGetChartCacheID(1)));
    EXPECT_EQ(2u, U_CHART_GENERIC_u32GetChartSelectGroups()) << "each card a group, none for the skipped one";
    // A rescan starts the ids again.
    (void)Scan(0, 0);
    U_CHART_GENERIC_vAddCard(TARNWOLDEN, 0);
    EXPECT_EQ("0AA", Str(U_CHART_GENERIC_pGetChartCacheID(0)));
}

TEST_F(LakeLayers, WithoutAListTheQuestionsGiveTheirNoAnswerValues)
{
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumOfRecords());
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetChartSelectGroups());
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetGroupingFromIndex(0));
    EXPECT_EQ(1u, U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(0));
    EXPECT_EQ(UNKNOWN, U_CHART_GENERIC_eGetCardTypeFromIndex(0));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32FirstLayerOfType(TARNWOLDEN));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32FirstLayerOfGroup(0));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumberLayers(0));
    EXPECT_EQ(0, U_CHART_GENERIC_s32GetIndexFromProductLayerID("x"));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32IndexFromCacheID("0AA"));
    EXPECT_FALSE(U_CHART_GENERIC_bChartValid(0));
    EXPECT_FALSE(U_CHART_GENERIC_bChartValid(-1));
    for (const char* pc :
         {U_CHART_GENERIC_pGetLayerID(0), U_CHART_GENERIC_pGetChartCacheID(0),
          U_CHART_GENERIC_pGetLayerPath(0), U_CHART_GENERIC_pGetProductLayerID(0),
          U_CHART_GENERIC_pGetProductLayerVersion(0), U_CHART_GENERIC_pGetGroupLakeID(0),
          U_CHART_GENERIC_pGetChartSelectLakeName(0), U_CHART_GENERIC_pGetPartialProductLayerID(0),
          U_CHART_GENERIC_pGetPartialLayerPath("x"), U_CHART_GENERIC_pGetDuplicateProductLayerID(0),
          U_CHART_GENERIC_pGetDuplicateProductLayerVersion(0)})
        EXPECT_EQ(nullptr, pc);
    LAYERINFONODE node;
    EXPECT_FALSE(U_CHART_GENERIC_vGetChartSelectLayers(&node, 0, 1));
    // A record whose layer folder went away has no cache id or path any more.
    ScanLayer(Root("mnt/mmc0/Alpha"), Layer("2D", 1));
    (void)Scan(1, 0);
    ASSERT_TRUE(U_CHART_GENERIC_bChartValid(0));
    std::filesystem::remove_all(Root("mnt/mmc0/Alpha/tarnwold"));
    EXPECT_FALSE(U_CHART_GENERIC_bChartValid(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetChartCacheID(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetProductLayerID(0));
    EXPECT_EQ("2D", Str(U_CHART_GENERIC_pGetLayerID(0))) << "the record itself is still there";
}
} // namespace
