// Lake files and loading: a card lake decoded onto the unit and loaded from there, the lake
// kept on the unit loaded at start, the grid file, and the lakes the unit refuses.
#include "fishing/sfs.h"
#include "lake_fixture.h"
#include "support/services_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <gtest/gtest.h>

extern unsigned char SfsResult[1024][10240]; // the result map

namespace
{
const bool s_env = ServicesEnv_bRegister();

BOOLEAN Load(const LakeCard& lake, const char* name = "Test Lake")
{
    return Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"), const_cast<char*>(lake.dir.c_str()),
                            const_cast<char*>(name));
}

struct Status
{
    char name[128];
    BOOLEAN bLoaded, bFinished;
    U32 loadMs, loadPct, searchMs, searchPct;
    S32 matches;
};
Status Now()
{
    Status s;
    vGetSfsStatus(s.name, &s.bLoaded, &s.loadMs, &s.loadPct, &s.bFinished, &s.searchMs, &s.searchPct,
                  &s.matches);
    return s;
}

bool Csmr()
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("CSMR"), &b, nullptr, nullptr) && b;
}

class LakeLoad : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Sfs_vResetForTest();
        std::filesystem::remove_all(LakeUnit());
        std::filesystem::remove_all(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes");
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL);
    }
};

TEST_F(LakeLoad, ACardLakeIsDecodedOntoTheUnitWithItsEscapeAndLoadedFromThere)
{
    Status s = Now();
    EXPECT_STREQ("", s.name);
    EXPECT_FALSE(s.bLoaded || s.bFinished || s.loadMs || s.loadPct || s.matches);

    // The first cell lies at 70 000 (0x11170): an escape record carries the step, and its bytes
    // 2-3 (0x1170 = 4464) are no depth.
    LakeCard lake;
    lake.width = 300, lake.height = 300;
    lake.cells = {{70000, LakeCell(20)}, {70001, LakeCell(7)}};
    lake.write();
    EXPECT_TRUE(Load(lake, "Test Lake"));
    EXPECT_TRUE(Csmr());
    const LakeBytes dec = LakeRead(LakeUnit("test_lake/test_lake.dec"));
    ASSERT_EQ(48u, dec.size());
    EXPECT_EQ(0xFF, dec[0]);
    EXPECT_EQ(0xFF, dec[1]);
    U32 step = 0;
    std::memcpy(&step, &dec[2], 4);
    EXPECT_EQ(70000u, step);
    EXPECT_EQ(20, Sfs_GetMaxDepth(U_FEET));
    EXPECT_EQ(3u, Sfs_GetTotalPoints());
    s = Now();
    EXPECT_STREQ("Test Lake", s.name);
    EXPECT_TRUE(s.bLoaded);
    EXPECT_EQ(100u, s.loadPct);
    for (const char* f : {"grid.txt", "fish.xml", "preview.bmp", "preview.png", "lakeinfo.txt"})
        EXPECT_TRUE(std::filesystem::exists(LakeUnit(std::string("test_lake/") + f))) << f;
    const LakeBytes info = LakeRead(LakeUnit("test_lake/lakeinfo.txt"));
    ASSERT_EQ(144u, info.size());
    EXPECT_EQ(300, info[0] | info[1] << 8);
    EXPECT_EQ(3, info[8]);    // records
    EXPECT_EQ('T', info[12]); // the name
    EXPECT_EQ(20, info[140]); // the deepest cell

    // The searches find the cell behind the escape: linear 70 000 is row 233, column 100.
    FISH_INFO_SPECIES_SEARCH_INFO one = {};
    one.s32SearchInfo = 1;
    one.sSearchInfo[0] = {20, 20, 0, 15, 0, 15, 0, 15, 99, 0, 0, 15};
    EXPECT_TRUE(Sfs_SearchLakeBySpieces(&one));
    EXPECT_EQ(1, Sfs_GetTotalSearchResultPoints());
    EXPECT_TRUE(CFishSearch::instance()->bIsMatchPixel(100, 300 - 1 - 233));
}

TEST_F(LakeLoad, TheLakeKeptOnTheUnitLoadsAtStartUp)
{
    LakeCard lake;
    lake.cells = {{0, LakeCell(5)}};
    lake.write();
    ASSERT_TRUE(Load(lake, "Kept"));

    // As after a restart: a stored maximum depth of 0 reads 999, the load takes "101 ms".
    LakeBytes info = LakeRead(LakeUnit("test_lake/lakeinfo.txt"));
    std::memset(&info[140], 0, 4);
    LakeWrite(LakeUnit("test_lake/lakeinfo.txt"), info);
    Sfs_vResetForTest();
    Sfs_LoadLakeDataFromInternal();
    const Status s = Now();
    EXPECT_TRUE(s.bLoaded);
    EXPECT_STREQ("Kept", s.name);
    EXPECT_EQ(101u, s.loadMs);
    EXPECT_EQ(100u, s.loadPct);
    EXPECT_EQ(999, Sfs_GetMaxDepth(U_FEET));

    // The preview files are optional; a record count that is not the file's is a broken lake.
    std::filesystem::remove(LakeUnit("test_lake/preview.png"));
    std::filesystem::remove(LakeUnit("test_lake/preview.bmp"));
    Sfs_LoadLakeDataFromInternal();
    EXPECT_TRUE(Sfs_IsLakeLoaded());
    info[8] = 2;
    LakeWrite(LakeUnit("test_lake/lakeinfo.txt"), info);
    Sfs_LoadLakeDataFromInternal();
    EXPECT_FALSE(Sfs_IsLakeLoaded());
}

TEST_F(LakeLoad, ARefusedLakeIsOneLineUnloadedAndLeavesTheUnitCopy)
{
    LakeCard kept;
    kept.dir = "kept";
    kept.cells = {{0, LakeCell(5)}};
    kept.write();
    ASSERT_TRUE(Load(kept));

    struct CASE
    {
        const char* what;
        int rows, width, height;
        bool bBigXml;
    } cases[] = {
        {"3 grid rows for 4", 3, 4, 4, false},   {"no columns", 4, 0, 4, false},
        {"8193 columns", 4, 8193, 4, false},     {"10 240 rows", 10240, 4, 10240, false},
        {"fish.xml over 10 MiB", 4, 4, 4, true},
    };
    for (const CASE& c : cases)
    {
        LakeCard bad;
        bad.dir = "bad";
        bad.width = c.width, bad.height = c.height;
        bad.cells = {{0, LakeCell(5)}};
        bad.write();
        LakeWrite(bad.folder() / "grid.txt", LakeGrid(c.rows, c.width, 500000, 5000000, 5, 15));
        if (c.bBigXml) LakeWrite(bad.folder() / "fish.xml", std::string(10485761, ' '));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Load(bad)) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("lake bad refused")) << c.what << out;
        EXPECT_FALSE(Sfs_IsLakeLoaded()) << c.what;
        EXPECT_TRUE(std::filesystem::exists(LakeUnit("kept/kept.dec"))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(LakeUnit("bad"))) << c.what;
    }
    // The lake kept on the unit is still the one a restart loads.
    Sfs_LoadLakeDataFromInternal();
    EXPECT_TRUE(Sfs_IsLakeLoaded());
}

// The unit copy's file names are matched without regard to case: a folder the deletion could
// not empty, named like one of them in other case, takes that file's place, so its copy is not
// written and the load refuses the lake rather than writing a second file beside it.
TEST_F(LakeLoad, AFolderLeftInTheUnitCopyUnderAFilesNameInOtherCaseTakesItsPlace)
{
    LakeCard lake;
    lake.cells = {{0, LakeCell(5)}};
    lake.write();
    ASSERT_TRUE(Load(lake));
    LakeWrite(LakeUnit("test_lake/GRID.TXT/keep"), std::string("x"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Load(lake));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("lake test_lake refused: grid.txt")) << out;
    EXPECT_FALSE(Sfs_IsLakeLoaded());
    EXPECT_FALSE(std::filesystem::exists(LakeUnit("test_lake/grid.txt")));
    EXPECT_TRUE(std::filesystem::exists(LakeUnit("test_lake/GRID.TXT/keep")));
    EXPECT_TRUE(std::filesystem::exists(LakeUnit("test_lake/test_lake.dec")));
}

TEST_F(LakeLoad, ABrokenStreamOrAMissingSpeciesFileLoadsNoLake)
{
    LakeCard lake;
    lake.cells = {{0, LakeCell(5)}, {1, LakeCell(6)}};
    lake.write();
    LakeBytes pq = LakeRead(lake.folder() / "data.pq");
    pq.resize(pq.size() - 4); // the stream's end cut off
    LakeWrite(lake.folder() / "data.pq", pq);
    EXPECT_FALSE(Load(lake));
    EXPECT_FALSE(Sfs_IsLakeLoaded());
    EXPECT_FALSE(std::filesystem::exists(LakeUnit("test_lake"))) << "no part of a lake stays on the unit";

    pq[20] ^= 0xFF; // damaged data
    LakeWrite(lake.folder() / "data.pq", pq);
    EXPECT_FALSE(Load(lake));

    // A compressed size of 0 in the header shows no progress and does not divide by it.
    lake.write();
    pq = LakeRead(lake.folder() / "data.pq");
    std::memset(&pq[0], 0, 4);
    LakeWrite(lake.folder() / "data.pq", pq);
    EXPECT_TRUE(Load(lake));

    lake.write();
    std::filesystem::remove(lake.folder() / "fish.xml");
    EXPECT_FALSE(Load(lake)) << "the unit copy lacks fish.xml: the lake does not load, and the load says so";
    EXPECT_FALSE(Sfs_IsLakeLoaded());
}

// The cells marked anywhere in the whole 10 MiB map.
long MarkedInWholeMap()
{
    long n = 0;
    for (const auto& row : SfsResult)
        for (unsigned char b : row)
            n += __builtin_popcount(b);
    return n;
}

// A small lake after a large one: the map holds only the small lake's matches, as on a fresh
// unit; neither the large lake's marks nor the files a load reads through the map stay.
TEST_F(LakeLoad, ASmallLakeAfterALargeOneHoldsOnlyItsOwnMatches)
{
    const std::string xml =
        LakeXml({"0,100,0,15,0,15,0,15,99,0,0,15"}) + "<!--" + std::string(300000, 'x') + "-->";
    LakeCard large;
    large.dir = "large";
    large.width = 3000, large.height = 4000;
    large.cells = {
        {0, LakeCell(5)}, {2999, LakeCell(5)}, {3999 * 3000, LakeCell(5)}, {3000 * 4000 - 1, LakeCell(5)}};
    large.xml = xml;
    LakeCard small;
    small.dir = "small";
    small.cells = {{0, LakeCell(5)}, {6, LakeCell(5)}, {15, LakeCell(5)}};
    small.xml = xml;
    large.write();
    small.write();
    FISH_INFO_SPECIES_SEARCH_INFO all = {};
    all.s32SearchInfo = 1;
    all.sSearchInfo[0] = {0, 100, 0, 15, 0, 15, 0, 15, 99, 0, 0, 15};

    ASSERT_TRUE(Load(large));
    EXPECT_EQ(0, MarkedInWholeMap()) << "a load leaves no file bytes in the map";
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&all));
    EXPECT_EQ(4, Sfs_GetTotalSearchResultPoints());
    EXPECT_EQ(4, MarkedInWholeMap());
    EXPECT_TRUE(CFishSearch::instance()->bIsMatchPixel(2999, 0));

    ASSERT_TRUE(Load(small));
    EXPECT_EQ(0, MarkedInWholeMap());
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&all));
    EXPECT_EQ(3, Sfs_GetTotalSearchResultPoints());
    EXPECT_EQ(3, MarkedInWholeMap());
    for (const auto& cell : {std::make_pair(0, 3), std::make_pair(2, 2), std::make_pair(3, 0)})
        EXPECT_TRUE(CFishSearch::instance()->bIsMatchPixel(cell.first, cell.second))
            << cell.first << " " << cell.second;

    // A load from the unit and a clear leave the map as empty.
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&all));
    Sfs_LoadLakeDataFromInternal();
    ASSERT_TRUE(Sfs_IsLakeLoaded());
    EXPECT_EQ(0, MarkedInWholeMap());
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&all));
    Sfs_ClearSearchResult();
    EXPECT_EQ(0, MarkedInWholeMap());
}

// A file copied onto the unit goes through the 10 MiB map: one of exactly that size is copied,
// a larger one is not (and is not read past the map).
TEST_F(LakeLoad, ACardFileLargerThanTheMapIsNotCopied)
{
    for (const size_t bytes : {(size_t)10485760, (size_t)10485761})
    {
        LakeCard lake;
        lake.cells = {{0, LakeCell(5)}};
        lake.write();
        LakeWrite(lake.folder() / "preview.png", std::string(bytes, 'p'));
        ASSERT_TRUE(Load(lake)) << bytes;
        const std::filesystem::path copy = LakeUnit("test_lake/preview.png");
        if (bytes == 10485760)
            EXPECT_EQ(bytes, std::filesystem::file_size(copy));
        else
            EXPECT_FALSE(std::filesystem::exists(copy)) << bytes;
        EXPECT_EQ(0, MarkedInWholeMap()) << bytes;
    }
}

// A cleared search asks the chart for a redraw, and a listener hears it as a change.
TEST_F(LakeLoad, AClearedSearchAsksTheChartForARedraw)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL); // as the chart task leaves it
    (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("CSMR"), M_CHART, TRUE, FALSE, FALSE);
    Sfs_ClearSearchResult();
    std::vector<U32> values;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART))
    {
        if (m->Cmd == CMD_ID_NEW_DATA)
            values.push_back(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->dbValue.u32Value);
        H_MEMORY_vDumpMail(m);
    }
    H_DATABASE_vUnregisterMailbox(FCID("CSMR"), M_CHART);
    EXPECT_EQ(std::vector<U32>{1u}, values);
    EXPECT_TRUE(Csmr());
}

TEST(LakeGrid, KeysValuesAndTheProjection)
{
    const std::string path = TempDirs_sData() + "/grid_case.txt";
    CReadGridFile reader;
    struct CASE
    {
        const char* what;
        std::string text;
        int rows, cols, cell, zone;
        bool bUtm;
    } cases[] = {
        {"CR LF: 3 characters after the comma", "g_cellSize,5\r\n", 0, 0, 5, 7, false},
        {"a value of 20 characters with its line end", "g_numberRows,1234567890123456789\n", 0, 0, 0, 7,
         false},
        {"a key of 21 characters", "g_numberColsxxxxxxx1,12\n", 0, 0, 0, 7, false},
        {"no value", "g_numberRows,\r\n", 0, 0, 0, 7, false},
        {"a value of 18 characters", "g_numberRows,123456789012345678\r\n", 0, 0, 0, 7, false},
        {"a last line without its line end", "g_numberRows,4", 4, 0, 0, 7, false},
        {"the grid", LakeGrid(3, 4, 1, 2, 10, 15), 3, 4, 10, 15, true},
        {"the grid with LF alone", LakeGrid(3, 4, 1, 2, 5, 15, "\n"), 3, 4, 5, 15, true},
        {"the southern hemisphere", "g_projeciton,+proj=utm +south +zone=33 +ellps=WGS84\n", 0, 0, 0, -33,
         true},
        {"a name too long", "g_projeciton,+projxxxxxxxxxxxxxxxxxxxx=utm +zone=12\n", 0, 0, 0, 12, false},
    };
    for (const CASE& c : cases)
    {
        LakeWrite(path, c.text);
        Lake_Data d = {};
        d.s32UtmZone = 7;
        ASSERT_TRUE(reader.bGetLakeDataFromGrid(path.c_str(), d)) << c.what;
        EXPECT_EQ(c.rows, d.iNumberRows) << c.what;
        EXPECT_EQ(c.cols, d.iNumberCols) << c.what;
        EXPECT_EQ(c.cell, d.s32CellSize) << c.what;
        EXPECT_EQ(c.zone, d.s32UtmZone) << c.what;
        EXPECT_EQ(c.bUtm, d.bUtmProjection) << c.what;
    }
    Lake_Data d = {};
    EXPECT_FALSE(reader.bGetLakeDataFromGrid((TempDirs_sData() + "/none.txt").c_str(), d));
}

TEST_F(LakeLoad, StatusAndTheOverlayProtocol)
{
    EXPECT_FALSE(Sfs_bRenderOverlay(0)) << "before any search";
    LakeCard lake;
    lake.cells = {{0, LakeCell(33)}, {5, LakeCell(10)}};
    lake.write();
    ASSERT_TRUE(Load(lake));
    EXPECT_FALSE(Sfs_bRenderOverlay(0)) << "a load is no finished search";
    EXPECT_EQ(10, Sfs_GetMaxDepth(U_METRES));
    EXPECT_EQ(33, Sfs_GetMaxDepth(U_FEET));
    EXPECT_EQ(33, Sfs_GetMaxDepth(U_FATHOMS));

    FISH_INFO_SPECIES_SEARCH_INFO all = {};
    all.s32SearchInfo = 1;
    all.sSearchInfo[0] = {0, 100, 0, 15, 0, 15, 0, 15, 99, 0, 0, 15};
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL);
    EXPECT_TRUE(Sfs_SearchLakeBySpieces(&all));
    EXPECT_TRUE(Csmr());
    EXPECT_TRUE(Sfs_bRenderOverlay(0));
    const int seq = CFishSearch::instance()->s32GetSequenceNo();
    EXPECT_FALSE(Sfs_bRenderOverlay(seq));
    EXPECT_EQ(2, Sfs_GetTotalSearchResultPoints());
    // The same cells again are not counted again.
    EXPECT_TRUE(Sfs_SearchLakeBySpieces(&all));
    EXPECT_EQ(2, Sfs_GetTotalSearchResultPoints());
    EXPECT_EQ(1, CFishSearch::instance()->s32WriteMatchPixel(3, 3));
    EXPECT_EQ(0, CFishSearch::instance()->s32WriteMatchPixel(3, 3));
    EXPECT_EQ(0, CFishSearch::instance()->s32WriteMatchPixel(8192, 0));

    Sfs_ClearSearchResult();
    EXPECT_EQ(0, Sfs_GetTotalSearchResultPoints());
    EXPECT_FALSE(Sfs_bRenderOverlay(0)) << "cleared: no finished search";
}
} // namespace
