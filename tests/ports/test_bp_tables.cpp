// The table of tables on generated cards: a chart with port services inside and a linked
// port-services file set up in the chart task's order, presence, the directory's edge cases,
// languages and graphic modes, and bad card data.
#include "ports_card.h"
#include "system/language.h"
#include "zuriderev/gp2chart.h"
#include <cstring>
#include <functional>

namespace
{
// Fixture for the set-up itself. Unlike a fixture that opens the harbour at once, it just clears
// the card state, since the tests here build cards of many shapes, broken ones included.
class PortTables : public ::testing::Test
{
  protected:
    void SetUp() override { PortsCard_vReset(); }
    void TearDown() override { PortsCard_vReset(); }

    // A BP2 file of the data, its table set up.
    ERRORCODE OpenBp2(const bpgen::Data& d, BPTABLE* pTable, const char* name = "HARBOUR.BP2")
    {
        id = PortsCard_s32Open(name, bpgen::Build(d), CHART_FILETYPE_BP2);
        EXPECT_NE(id, (S32)U_CHART_CACHE_NO_FILE);
        // The status is returned, not asserted, because several tests expect the set-up to fail.
        return PortsTable_eSetUp3(pTable, id);
    }
    std::string Token(BPTABLE* pTable, S32 type, S32 svc)
    {
        // Starts empty and the query's status is dropped, so a failed lookup shows up as a
        // mismatch in the text compared by the caller.
        char buf[64] = "";
        PortsCard_eQuery([&] { return bp_GetToken(pTable, type, svc, buf, sizeof buf); });
        return buf;
    }
    // Set by OpenBp2. Tests that call PortsCard_s32Open themselves assign it where they need it.
    S32 id = -1;
    BPTABLE table;
};

// Both tables of a card set up as the chart task sets up a chart: the linked port-services
// file (format 3) and the data inside the chart (format 2, after the chart reader's
// directory), each in the user's language.
TEST_F(PortTables, ACardsChartAndItsPortServicesFileAreBothRead)
{
    nv2::Chart chart;
    // The complete port-services image is embedded in the chart, so the same reader works on both
    // files and only the start address differs.
    chart.portServiceData.push_back(bpgen::Build(Harbour()));
    const S32 nv2Id = PortsCard_s32Open("HARBOUR.NV2", nv2::Build(chart), CHART_FILETYPE_NV2);
    // The separate file gets three sites and another first name, so that a table reading from the
    // wrong file is noticed below.
    bpgen::Data other = Harbour();
    other.sites.resize(3);
    other.sites[0].name = "Bonifacio";
    const S32 bp2Id = PortsCard_s32Open("HARBOUR.BP2", bpgen::Build(other), CHART_FILETYPE_BP2);
    // Runs after both files are open. The check below then expects the chart to lead to its
    // port-services file.
    U_CHART_CACHE_bSetupOrvaneCharts();
    ASSERT_EQ(U_CHART_CACHE_s32GetBP2ChartId(nv2Id), bp2Id);

    BPTABLE inFile, inChart;
    ERRORCODE st2 = 0, st3 = 0, language = 0;
    // The result 0 means the block ran to its end. Statuses are kept in variables and checked
    // outside it.
    ASSERT_EQ(PortsCard_nOnChartTask(
                  [&]
                  {
                      const S32 code = BP_s32LanguageOfSystem(LANGUAGE_ITALIAN);
                      // The order matters: the reset clears the table, the status call sets format
                      // and address, the read finds the tables, and only then is there a language
                      // table for bp_SetLanguage.
                      bp_ResetBPTable(&inFile);
                      bp_SetBluePagesStatus(&inFile, 3, 0);
                      st3 = bp_ReadBPTableAddr(&inFile, U_CHART_CACHE_s32GetBP2ChartId(nv2Id));
                      // Falls back to language 1, English, when the file lacks the user's
                      // language.
                      if (!BP_bSuccess(bp_SetLanguage(&inFile, code))) bp_SetLanguage(&inFile, 1);
                      BLUEPAGESCONTEXT2 bp;
                      U32 address = 0;
                      // A failing ASSERT_EQ leaves this lambda only, not the test. It also needs a
                      // function that returns void, which the lambda is.
                      ASSERT_EQ(ch2_LoadBluePagesDirectory(nv2Id, &bp), CH2_SUCCESS);
                      ASSERT_EQ(ch2_GetBluePagesAddress(&bp, &address, 1), CH2_SUCCESS);
                      bp_ResetBPTable(&inChart);
                      inChart.sAddressBlock = {0xFFFFFFFFu, 0xFFFFFFFFu};
                      // Format 2 starts at the address taken from the chart's directory, where the
                      // format 3 file above starts at 0.
                      bp_SetBluePagesStatus(&inChart, 2, address);
                      st2 = bp_ReadBPTableAddr(&inChart, nv2Id);
                      language = bp_SetLanguage(&inChart, code);
                  }),
              0);
    EXPECT_EQ(st3, BP_SUCCESS);
    EXPECT_EQ(st2, BP_SUCCESS);
    EXPECT_EQ(language, BP_SUCCESS);
    // The differing site counts show that neither set-up disturbed the other table.
    EXPECT_EQ(inFile.SiteDataTab.nrecords, 3);
    EXPECT_EQ(inChart.SiteDataTab.nrecords, (S32)S_COUNT);
    // Set-up leaves the port filter on, so sites of other kinds are filtered until a caller
    // changes it.
    EXPECT_EQ(inChart.SiteQual, PORT);
    char name[32] = "";
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortName(&inFile, 1, name, sizeof name); }), BP_SUCCESS);
    EXPECT_STREQ(name, "Bonifacio");
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetPortName(&inChart, 1, name, sizeof name); }), BP_SUCCESS);
    EXPECT_STREQ(name, "Maddalena");
    EXPECT_EQ(Token(&inChart, 1, 1), "Diesel (it)");
    EXPECT_EQ(Token(&inFile, 0, 3), "Boatyard (it)");
}

TEST_F(PortTables, ASystemLanguageChoosesItsPortServicesLanguage)
{
    // Dutch has no texts of its own here and falls back to 1, English, and the Unicode variant of
    // English maps to the same code.
    const std::pair<S32, S32> cases[] = {
        {LANGUAGE_FRENCH, 3},  {LANGUAGE_GERMAN, 4}, {LANGUAGE_ITALIAN, 2},        {LANGUAGE_SPANISH, 5},
        {LANGUAGE_ENGLISH, 1}, {LANGUAGE_DUTCH, 1},  {LANGUAGE_ENGLISH_UNICODE, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(BP_s32LanguageOfSystem(c.first), c.second) << c.first;
}

// Format 2 without the mark at address 4: every query answers "not present".
TEST_F(PortTables, AChartWithoutTheMarkIsNotPresentToEveryQuery)
{
    nv2::Chart chart;
    chart.portServiceData.push_back(bpgen::Build(Harbour()));
    std::vector<uint8_t> bytes = nv2::Build(chart);
    const S32 nv2Id = PortsCard_s32Open("HARBOUR.NV2", bytes, CHART_FILETYPE_NV2);
    BLUEPAGESCONTEXT2 bp;
    U32 address = 0;
    ASSERT_EQ(PortsCard_eQuery(
                  [&]
                  {
                      ch2_LoadBluePagesDirectory(nv2Id, &bp);
                      return ch2_GetBluePagesAddress(&bp, &address, 1);
                  }),
              CH2_SUCCESS);
    // A full set-up on the intact chart comes first, so the table holds good addresses when the
    // mark is spoilt.
    ASSERT_EQ(PortsCard_eQuery(
                  [&]
                  {
                      bp_ResetBPTable(&table);
                      bp_SetBluePagesStatus(&table, 2, address);
                      return bp_ReadBPTableAddr(&table, nv2Id);
                  }),
              BP_SUCCESS);
    U_CHART_CACHE_vCloseChartFile(nv2Id);
    // Flipping all eight bits guarantees a byte different from the original, whatever it held.
    bytes[4] ^= 0xFF;
    // The reopened chart must get the same id, because the table still refers to the chart by it.
    ASSERT_EQ(PortsCard_s32Open("HARBOUR.NV2", bytes, CHART_FILETYPE_NV2), nv2Id);
    S32 list[11];
    S32 n = 0, x = 0, y = 0;
    char name[16];
    BP_NAMERANGE range;
    PORTSERV nodes[8];
    // Wrapped as functions of one type so that a single loop can run them. They go through the
    // table set up earlier, so the refusal has to come from a fresh look at the chart.
    const std::vector<std::function<ERRORCODE()>> queries = {
        [&] { return bp_ReadBPTableAddr(&table, nv2Id); },
        [&] { return bp_GetPortsNumber(&table, &n); },
        [&] { return bp_GetPortName(&table, 1, name, sizeof name); },
        [&] { return bp_GetPortCoord(&table, 1, &x, &y); },
        [&] { return bp_SetSiteFilters(&table, GENERIC_SITE, ALL_SITES, nullptr); },
        [&] { return bp_GetSiteCodesByNameIdx(&table, 0, list, 10); },
        [&] { return bp_GetClosestPortCodes(&table, 0, 0, list, 10); },
        [&] { return bp_GetPortCodesByName(&table, "Ma", 0, &range, 1, list, 10); },
        [&] { return bp_GetPortBPServices(&table, 1, nodes, 8); },
        [&] { return bp_CheckSitesForService(&table, 1, 1); },
    };
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(PortsCard_eQuery(queries[i]), BP_WARN_NOT_PRESENT) << "query " << i;
}

TEST_F(PortTables, TheDirectoryDecidesWhatIsRead)
{
    // One directory variant: how the data is changed, the status expected from set-up, and whether
    // the site table is found all the same.
    struct Case
    {
        const char* what;
        std::function<void(bpgen::Data&)> change;
        ERRORCODE status;
        bool bSites; // the site table was found
    };
    // The numbers in omit are table types: 10 is the site table and 3 the token tables. Without
    // tokens set-up reports an error although the site table was found, so the status alone does
    // not tell what was read.
    const Case cases[] = {
        {"all tables", [](bpgen::Data&) {}, BP_SUCCESS, true},
        {"no site table", [](bpgen::Data& d) { d.omit = {10}; }, BP_ERR_DIRECTORY, false},
        {"no token tables", [](bpgen::Data& d) { d.omit = {3}; }, BP_ERR_DIRECTORY, true},
        {"a prefix", [](bpgen::Data& d) { d.prefix = 24; }, BP_SUCCESS, true},
        {"a prefix of another mark", [](bpgen::Data& d) { d.prefix = 24, d.prefixMark = 0x12345678; },
         BP_ERR_DIRECTORY, false},
        {"unknown tables", [](bpgen::Data& d) { d.extraEntries = 3; }, BP_SUCCESS, true},
    };
    for (const Case& c : cases)
    {
        bpgen::Data d = Harbour();
        c.change(d);
        // SetUp runs once per test, not once per case, so the card of the previous case has to be
        // cleared here.
        PortsCard_vReset();
        EXPECT_EQ(OpenBp2(d, &table), c.status) << c.what;
        // An address of 0 marks a table that was not found.
        EXPECT_EQ(table.SiteDataTab.BeginOfTabAddr != 0, c.bSites) << c.what;
        // The chart id is recorded even when set-up fails.
        EXPECT_EQ(table.ChartId, id) << c.what;
    }
}

// Eight entries count as an empty directory, whatever they hold.
TEST_F(PortTables, ADirectoryOfEightEntriesIsEmpty)
{
    bpgen::Data d;
    d.languages = {{1, "English", {"a"}}};
    d.omit = {4, 5, 6, 7, 11, 12};
    d.extraEntries = 3; // languages, tokens, geographic and name index, sites and three more
    EXPECT_EQ(OpenBp2(d, &table), BP_ERR_DIRECTORY);
    // The language table is in the file, yet its address stays 0: nothing is taken from a
    // directory of this size.
    EXPECT_EQ(table.LangTab.BeginOfTabAddr, 0u);
}

// The leading block ahead of the directory, and the directory base after it.
TEST_F(PortTables, ALeadingBlockMovesTheDirectoryBase)
{
    bpgen::Data d = Harbour();
    d.leadingBlock.assign(37, 0xEE);
    id = PortsCard_s32Open("LEAD.BP2", bpgen::Build(d), CHART_FILETYPE_BP2);
    EXPECT_EQ(PortsCard_eQuery(
                  [&]
                  {
                      bp_ResetBPTable(&table);
                      // OpenBp2 cannot be used here, because the block has to be set after the
                      // reset and before the read that works out the base.
                      table.sAddressBlock = {0, 100};
                      bp_SetBluePagesStatus(&table, 3, 0);
                      return bp_ReadBPTableAddr(&table, id);
                  }),
              BP_SUCCESS);
    // The base lies two bytes past the 37 of the block: 37 + 2 = 39.
    EXPECT_EQ(table.BPDirTab.BeginOfTabAddr, 39u);
}

TEST_F(PortTables, LanguagesAndGraphicModes)
{
    bpgen::Data d = Harbour();
    // A second record with code 2 and other texts, to show which of two equal codes is taken.
    d.languages.push_back({2, "Second Italian", Harbour_vTexts(" (second)")});
    ASSERT_EQ(OpenBp2(d, &table), BP_SUCCESS);
    // The first record of a code wins; a missing code keeps the texts chosen.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_SetLanguage(&table, 2); }), BP_SUCCESS);
    EXPECT_EQ(Token(&table, 1, 2), "Water (it)");
    // Copies the complete entry, so the comparison after the failed call notices a change in any
    // of its fields.
    const INFOTABLE before = table.TokenTab;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_SetLanguage(&table, 4); }), BP_WARN_NO_LANGUAGE);
    EXPECT_EQ(memcmp(&before, &table.TokenTab, sizeof before), 0);

    std::vector<S32> out(64, -7);
    // The last two arguments are separate limits: at most 2 languages, and room for 64 integers.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSupportedLanguage(&table, out.data(), 2, 64); }),
              BP_WARN_LIST_FULL);
    ASSERT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 1);
    // After the count comes the code, then the name with one character to an integer, then a zero.
    // "English" fills 2 to 8, its zero stands at 9, and the next code is at 10.
    EXPECT_EQ(std::string(out.begin() + 2, out.begin() + 9), "English");
    EXPECT_EQ(out[9], 0);
    EXPECT_EQ(out[10], 2);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSupportedLanguage(&table, out.data(), 3, 64); }),
              BP_SUCCESS);
    // The listing counts records, not distinct codes: both records of code 2 are in it.
    EXPECT_EQ(out[0], 3);

    // A count and up to three modes. The limit passed to the calls below does not include the
    // count.
    S32 modes[4] = {};
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSupportedGrphMode(&table, modes, 1); }), BP_WARN_LIST_FULL);
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetSupportedGrphMode(&table, modes, 3); }), BP_SUCCESS);
    EXPECT_EQ(modes[0], 2);
    EXPECT_EQ(modes[2], 2);
    EXPECT_EQ(table.IconDataTab.BeginOfTabAddr, 0u); // nothing chosen at set-up
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_SetGrphMode(&table, 9); }), BP_WARN_NO_GRAPHIC_MODE);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_SetGrphMode(&table, 2); }), BP_SUCCESS);
    EXPECT_EQ(table.IconDataTab.nrecords, 1);
}

// The listing of languages stops where the caller's integers end, not after them.
TEST_F(PortTables, TheLanguageListingKeepsToItsCapacity)
{
    ASSERT_EQ(OpenBp2(Harbour(), &table), BP_SUCCESS);
    // The count and English take 1 + 1 + 8 = 10 integers. Italiano would need 1 + 9 = 10 more, and
    // 2 are left.
    std::vector<S32> out(12); // count, English (1 + 8), and not enough for Italiano
    EXPECT_EQ(
        PortsCard_eQuery([&] { return bp_GetSupportedLanguage(&table, out.data(), 10, (S32)out.size()); }),
        BP_WARN_LIST_FULL);
    // A language that does not fit is left out whole and not counted, although the limit of 10
    // languages is far from reached.
    EXPECT_EQ(out[0], 1);
}

TEST_F(PortTables, TheTableOfATypeIsFoundByItsDirectory)
{
    ASSERT_EQ(OpenBp2(Harbour(), &table), BP_SUCCESS);
    // Starts at 1 so that the zero expected for the unknown type 42 must have been written by the
    // call.
    U32 address = 1;
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTableAddr(&table, 10, &address, id); }), BP_SUCCESS);
    EXPECT_EQ(address, table.SiteDataTab.BeginOfTabAddr);
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_GetTableAddr(&table, 42, &address, id); }), BP_ERR_NO_TABLE);
    EXPECT_EQ(address, 0u);
}

// Offsets outside the file and counts past a table's length leave that table out (with a log
// line); nothing is read outside the file.
TEST_F(PortTables, BadDirectoryEntriesAreLeftOut)
{
    std::vector<uint8_t> bytes = bpgen::Build(Harbour());
    // The first directory entry keeps its table's offset at byte 12, and the next entry's offset
    // follows eight bytes later.
    const size_t firstOffset = 12;
    // The language table's offset points far past the file; the group table claims more
    // records than its length holds.
    const uint32_t lang = bytes[firstOffset] | bytes[firstOffset + 1] << 8;
    // The low three bytes, lowest first, make the offset at least 0xFFFFF0, about 16 million.
    bytes[firstOffset] = 0xF0;
    bytes[firstOffset + 1] = 0xFF;
    bytes[firstOffset + 2] = 0xFF;
    // Puts the group table's address together from three bytes, lowest first, so that its header
    // can be changed in place.
    const uint32_t groups =
        bytes[firstOffset + 8] | bytes[firstOffset + 9] << 8 | bytes[firstOffset + 10] << 16;
    // Bytes 10 and 11 hold the record count, low byte first: 0x7FFF, or 32767 records.
    bytes[groups + 10] = 0xFF;
    bytes[groups + 11] = 0x7F;
    (void)lang;
    id = PortsCard_s32Open("BAD.BP2", bytes, CHART_FILETYPE_BP2);
    EXPECT_EQ(PortsTable_eSetUp3(&table, id), BP_ERR_DIRECTORY);
    EXPECT_EQ(table.LangTab.BeginOfTabAddr, 0u);
    EXPECT_EQ(table.GroupTab.BeginOfTabAddr, 0u);
    // The two bad entries cost their own tables only; the site table is still found.
    EXPECT_NE(table.SiteDataTab.BeginOfTabAddr, 0u);
    // Later calls that need a table left out get BP_ERR_NO_TABLE, not a read at address 0.
    EXPECT_EQ(PortsCard_eQuery([&] { return bp_SetLanguage(&table, 1); }), BP_ERR_NO_TABLE);
}

// A file shorter than the directory, or than the mark, is read to no byte beyond its end.
TEST_F(PortTables, ShortFilesGiveAStatus)
{
    const std::vector<uint8_t> bytes = bpgen::Build(Harbour());
    // 0 is an empty file, 11 ends before the first table offset at byte 12, and 20 ends just
    // before the second one.
    for (size_t n : {0, 3, 11, 20})
    {
        PortsCard_vReset();
        id = PortsCard_s32Open("SHORT.BP2", std::vector<uint8_t>(bytes.begin(), bytes.begin() + n),
                               CHART_FILETYPE_BP2);
        EXPECT_EQ(PortsTable_eSetUp3(&table, id), BP_ERR_DIRECTORY) << n;
        nv2::Chart chart;
        std::vector<uint8_t> nv2Bytes = nv2::Build(chart);
        // The minimum keeps resize from lengthening the chart, which would pad it with zeros.
        nv2Bytes.resize(std::min<size_t>(n, nv2Bytes.size()));
        const S32 nv2Id = PortsCard_s32Open("SHORT.NV2", nv2Bytes, CHART_FILETYPE_NV2);
        EXPECT_EQ(PortsCard_eQuery(
                      [&]
                      {
                          bp_ResetBPTable(&table);
                          // Lengths below 8 are tried as format 2 and the others as format 1; both
                          // must answer "not present".
                          bp_SetBluePagesStatus(&table, n < 8 ? 2 : 1, 0);
                          return bp_ReadBPTableAddr(&table, nv2Id);
                      }),
                  n < 8 ? BP_WARN_NOT_PRESENT : BP_WARN_NOT_PRESENT)
            << n;
    }
}

TEST_F(PortTables, AResetKeepsTheStationAndFormat3Entries)
{
    // A pattern in the complete table makes fields that the reset skips easy to recognise: an
    // untouched 32-bit count reads 0x5A5A5A5A.
    memset(&table, 0x5A, sizeof table);
    EXPECT_EQ(bp_ResetBPTable(&table), BP_SUCCESS);
    EXPECT_EQ(table.ChartId, -1);
    EXPECT_EQ(table.SiteQual, VOID_QUALIFIER);
    EXPECT_EQ(table.SiteType, ALL_SITES);
    EXPECT_EQ(table.CommonDataTab.nrecords, 0);
    // Code that reuses a table cannot rely on the reset to clear these entries. The pattern is
    // still there, while the common-data count above became 0.
    EXPECT_EQ(table.TideStationDataTab.nrecords, 0x5A5A5A5A);
    EXPECT_EQ(table.FieldDescriptiveTab.nrecords, 0x5A5A5A5A);
    EXPECT_EQ(table.HarmonicInfoTable.LocalTimeOffset, 0);
    EXPECT_EQ(table.HarmonicInfoTable.MagneticVariation, 0.0);
    // A table that has only been reset already reports format 2, before bp_SetBluePagesStatus is
    // called.
    EXPECT_EQ(bp_GetChartFormat(&table), 2);
    EXPECT_EQ(table.sAddressBlock.ulEBSA, table.sAddressBlock.ulEBEA);
}
} // namespace
