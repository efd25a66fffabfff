// The species definitions of "fish.xml", the species and advanced searches over a lake's cells,
// the preview picture and the match overlay drawn into a chart image.
#include "fishing/sfs.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "lake_fixture.h"
#include "nav/t_nav.h"
#include "position/nv.h"
#include "support/services_env.h"
#include "zuriderev/gp_gl.h"
#include <gtest/gtest.h>

namespace
{
// Drives the lake loader, both searches and their two drawings with real files: a LakeCard writes
// a small lake, Sfs_LoadLakeData reads it, and a search leaves its marks in the CFishSearch
// singleton. The tests then read those marks pixel by pixel, through the total, or as pixels of a
// bitmap that Canvas owns and View projects. Lake, species table, marks and preview picture are
// shared by the whole process, so loading must follow a reset where a case depends on a fresh
// start, and a search must come before the overlay. Expected positions are worked out from cell
// indexes and UTM coordinates.
const bool s_env = ServicesEnv_bRegister();

class Search : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The reset clears what the module holds in memory, the removal what an earlier case wrote
        // to the card. Both are needed: the test that searches without a lake relies on finding
        // neither.
        Sfs_vResetForTest();
        std::filesystem::remove_all(LakeUnit());
    }
    // A lake of the cells given (linear index row x W + column) loaded from the card.
    static void LoadLake(LakeCard lake)
    {
        lake.write();
        // A failing ASSERT leaves only this helper. The calling test goes on after it, with the
        // failure recorded. The casts are there because the loader takes non-const strings.
        ASSERT_TRUE(Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"),
                                     const_cast<char*>(lake.dir.c_str()), const_cast<char*>("Lake")));
    }
    // Turns a lake row counted from the north into a map row counted from the south: in a lake 4
    // high, row 0 is map row 3 and row 3 is map row 0. A lake of another height must pass its own.
    static bool Marked(int col, int row, int height = 4)
    {
        return CFishSearch::instance()->bIsMatchPixel(col, height - 1 - row);
    }
};

// The index is not checked here, so a test asserts s32MaxFishInfo before it reads an entry.
const SINGLE_FISH_INFO& Species(int i)
{
    return pGetSearchCondition()->sFishInfo[i];
}

TEST_F(Search, SpeciesDefinitionsDropPlaceholdersEmptyEntriesAndWhatDoesNotFit)
{
    LakeCard lake;
    lake.cells = {{0, LakeCell(5)}};
    std::string strs;
    // Nine strs for a list that holds eight. The first number of each is its position, so the
    // entry kept last tells which one was left out.
    for (int i = 0; i < 9; ++i)
        strs += "<str name=\"c\">" + std::to_string(i) + ",2,3,4,5,6,7,8,9,10,11,12</str>";
    // Under the condition "none" the strs are search entries, except those named "message". Under
    // another name a condition is an adjustment, and it counts only with a changeInDepth. "Windy"
    // has one beside its message, "Calm" has a message alone.
    lake.xml =
        "<fish>"
        "<species name=\"walleye3\"><season name=\"Fall\"><time_of_day name=\"Dusk\"/></season></species>"
        "<species name=\"Walleye\"><season name=\"Spring\"><time_of_day name=\"Morning\">"
        "<condition name=\"none\"><str name=\"a\">1,2,3,4,5,6,7,8,9,10,11,12</str>"
        "<str name=\"message\">99,99</str><str name=\"b\">21,22,23,24,25,26,27,28,29,30</str></condition>"
        "<condition name=\"Windy\"><str name=\"message\">x</str><str name=\"changeInDepth\">-3</str>"
        "</condition><condition name=\"Calm\"><str name=\"message\">no change</str></condition>"
        "</time_of_day><time_of_day name=\"Midday\"/></season>"
        "<season name=\"Winter\"/></species>"
        "<species name=\"Crappie\"><season name=\"Summer\"><time_of_day name=\"Night\">"
        "<condition name=\"none\">" +
        strs +
        "</condition></time_of_day></season></species>"
        "<species name=\"Bluegill\"/>"
        "<species><season name=\"Lost\"><time_of_day name=\"Lost\"/></season></species>"
        "</fish>";
    LoadLake(lake);
    const SFS_FISH_SEARCH_INFO& t = *pGetSearchCondition();
    // Five species elements go in and Walleye and Crappie come out. Besides the two named in the
    // message, the species without a name goes too, although it has a season with a time of day.
    ASSERT_EQ(2, t.s32MaxFishInfo) << "the placeholder and the species without a season go";
    EXPECT_STREQ("Walleye", Species(0).cFishSpeciesName);
    ASSERT_EQ(1, Species(0).s32FishSeason) << "only its own season; a season without times of day goes";
    const FISH_INFO_SEASON& spring = Species(0).sFishSeason[0];
    EXPECT_STREQ("Spring", spring.cFishInfoSeasonName);
    ASSERT_EQ(2, spring.s32FishTimeofDay) << "a time of day without conditions stays";
    const FISH_INFO_SPECIES_CONDITION& c = spring.sFishTimeofDay[0].sSpeciesCondition;
    ASSERT_EQ(2, c.sFishSpeciesSearchInfo.s32SearchInfo);
    // Entry 1 is the str "b", because the "message" between "a" and "b" takes no slot. Its ten
    // numbers run from 21 to 30, so the tenth, m_maxProximityValue, is 30.
    const FISH_INFO_SPECIES_SINGLE_SEARCH_INFO& ten = c.sFishSpeciesSearchInfo.sSearchInfo[1];
    EXPECT_EQ(21, ten.m_minDepth);
    EXPECT_EQ(30, ten.m_maxProximityValue);
    // The numbers 11 and 12 come from "a". Clearing the working values between two strs would
    // change this result.
    EXPECT_EQ(11, ten.m_minRegion) << "ten numbers keep the last two of the str before";
    EXPECT_EQ(12, ten.m_maxRegion);
    ASSERT_EQ(1, c.s32SearchInfoOthers) << "an adjustment without changeInDepth is none";
    EXPECT_STREQ("Windy", c.sOtherInfo[0].cSearchInfoName);
    EXPECT_EQ(-3, c.sOtherInfo[0].s32ChangeInDepth);
    const FISH_INFO_SPECIES_SEARCH_INFO& nine =
        Species(1).sFishSeason[0].sFishTimeofDay[0].sSpeciesCondition.sFishSpeciesSearchInfo;
    ASSERT_EQ(8, nine.s32SearchInfo) << "a ninth str is not stored";
    // Slots fill in file order, so slot 7 holds the eighth str, whose first number is 7.
    EXPECT_EQ(7, nine.sSearchInfo[7].m_minDepth);

    // A file that does not parse leaves the table empty; the lake still loads.
    lake.xml = "<fish><species name=";
    LoadLake(lake);
    // This load follows the lake of two species with no reset between them, so the zero also shows
    // that a failed parse does not leave the former count standing.
    EXPECT_EQ(0, pGetSearchCondition()->s32MaxFishInfo);
}

// The table after a lake of many species is the one a fresh unit parses for the next lake,
// to the last byte: nothing of the earlier species stays behind the counts.
TEST_F(Search, ASpeciesFileAfterALargerOneGivesTheTableOfAFreshUnit)
{
    std::string many = "<fish>";
    // Three species of three seasons, each with a search entry and an adjustment, fill parts of
    // the table that the single species loaded afterwards does not reach.
    for (const char* name : {"Walleye", "Crappie", "Bluegill"})
    {
        many += std::string("<species name=\"") + name + "\">";
        for (const char* season : {"Spring", "Summer", "Fall"})
            many += std::string("<season name=\"") + season +
                    "\"><time_of_day name=\"Morning\"><condition name=\"none\"><str name=\"c\">"
                    "1,2,3,4,5,6,7,8,9,10,11,12</str></condition><condition name=\"Windy\">"
                    "<str name=\"changeInDepth\">-3</str></condition></time_of_day></season>";
        many += "</species>";
    }
    many += "</fish>";
    const std::string one = LakeXml({"4,12,1,5,1,5,1,5,6,1,3,4"}, "Perch");
    // Returns a copy of the whole table as bytes, unused slots included, because the comparison is
    // with tables loaded later. Comparing the counted entries alone would miss remains behind the
    // counts.
    const auto table = [](const std::string& xml)
    {
        LakeCard lake;
        lake.cells = {{0, LakeCell(5)}};
        lake.xml = xml;
        LoadLake(lake);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pGetSearchCondition());
        return std::vector<unsigned char>(p, p + sizeof(SFS_FISH_SEARCH_INFO));
    };
    // The declarators run from left to right: fresh is taken straight after the reset in SetUp,
    // and empty is loaded last, which is why the table then counts no species.
    const std::vector<unsigned char> fresh = table(one), empty = table("<fish/>");
    ASSERT_EQ(0, pGetSearchCondition()->s32MaxFishInfo);
    // Back to the start before the large file. From here on no reset comes between the loads, as
    // that would clear the remains being looked for.
    Sfs_vResetForTest();
    (void)table(many);
    // Makes sure the large table really was filled. Otherwise the comparisons below would pass
    // without having tested anything.
    ASSERT_EQ(3, pGetSearchCondition()->s32MaxFishInfo);
    ASSERT_EQ(3, pGetSearchCondition()->sFishInfo[2].s32FishSeason);
    EXPECT_TRUE(table(one) == fresh) << "one species after three";
    (void)table(many);
    EXPECT_TRUE(table("<fish/>") == empty) << "no species after three";
}

TEST_F(Search, SpeciesConditionsMatchAnyOneAndMarkTheirRow)
{
    // Row 0 is the northernmost: its cells are marked in the top map row (H - 1).
    LakeCard lake;
    CSfsData near = LakeCell(8), far = LakeCell(8);
    // Cells 0 and 1 are alike but for this distance, so only the upper limit of 2 in the first
    // condition can tell them apart.
    near.sharpslopeDist = 2, far.sharpslopeDist = 3;
    // The lake is 4 cells wide: index 5 is row 1, column 1, and index 15 is row 3, column 3.
    lake.cells = {{0, near}, {1, far}, {5, LakeCell(30)}, {15, LakeCell(2)}};
    LoadLake(lake);
    FISH_INFO_SPECIES_SEARCH_INFO info = {};
    EXPECT_TRUE(Sfs_SearchLakeBySpieces(&info)) << "no condition: nothing marked, the search finishes";
    EXPECT_EQ(0, Sfs_GetTotalSearchResultPoints());
    BOOLEAN bFinished = FALSE;
    vGetSfsStatus(nullptr, nullptr, nullptr, nullptr, &bFinished, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bFinished);

    info.s32SearchInfo = 2;
    info.sSearchInfo[0] = {0, 10, 0, 15, 0, 15, 0, 15, 12, 2, 0, 15};  // shallow, near a sharp slope
    info.sSearchInfo[1] = {25, 40, 0, 15, 0, 15, 0, 15, 99, 0, 0, 15}; // deep, any distance
    EXPECT_TRUE(Sfs_SearchLakeBySpieces(&info));
    // Cells 0 and 15 pass the first condition and cell 5 the second with its 30 ft. Cell 1 fails
    // both: its distance 3 is over 2, and its 8 ft is short of 25. One condition met in full is
    // enough; the parts of two do not add up.
    EXPECT_EQ(3, Sfs_GetTotalSearchResultPoints());
    EXPECT_TRUE(Marked(0, 0));
    EXPECT_FALSE(Marked(1, 0)) << "sharp slope too far";
    EXPECT_TRUE(Marked(1, 1));
    EXPECT_TRUE(Marked(3, 3)) << "the southern row is map row 0";
    EXPECT_TRUE(CFishSearch::instance()->bIsMatchPixel(3, 0));
    // The map rows of this lake are 0 to 3, so row 4 also tests a query outside the marks.
    EXPECT_FALSE(CFishSearch::instance()->bIsMatchPixel(0, 4)) << "nothing north of the lake";
}

TEST_F(Search, ASearchThatCannotRunStillFinishes)
{
    FISH_INFO_SPECIES_SEARCH_INFO info = {};
    EXPECT_FALSE(Sfs_SearchLakeBySpieces(&info)) << "no lake";
    LakeCard lake;
    lake.cells = {{0, LakeCell(5)}};
    LoadLake(lake);
    // Removed only after the load, so that the load succeeds and the search is the step that
    // fails.
    std::filesystem::remove(LakeUnit("test_lake/test_lake.dec"));
    CAdvancedSearchData all;
    Sfs_InitAdvanceSearch(&all);
    EXPECT_FALSE(Sfs_SearchLakeAdvanceSearch(&all));
    // A null pointer must be accepted; that the call returns is the whole check.
    Sfs_InitAdvanceSearch(nullptr);
    BOOLEAN bFinished = FALSE;
    // Starts at a value no count can have, so the 0 below must have been written by the call.
    S32 matches = -1;
    vGetSfsStatus(nullptr, nullptr, nullptr, nullptr, &bFinished, nullptr, nullptr, &matches);
    EXPECT_TRUE(bFinished) << "whoever waits for the search learns its end";
    EXPECT_EQ(0, matches);
}

// The advanced criteria, one case a row: which of the lake's cells match.
TEST_F(Search, AdvancedCriteria)
{
    auto prox = [](int code)
    {
        // Cells made here differ in the ledge distance alone, and the mask keeps the code within
        // four bits.
        CSfsData r = LakeCell(5);
        r.ledgesDist = code & 15;
        return r;
    };
    auto shape = [](int plan, int prof) { return LakeCell(5, plan, prof); };
    auto sun = [](int depth, int morning)
    {
        CSfsData r = LakeCell(depth);
        r.springMorning = morning & 3;
        return r;
    };
    struct CASE
    {
        const char* what;
        // Cell i goes to column i of a lake 8 wide and one row high, so a case can hold at most
        // eight.
        std::vector<CSfsData> cells; // cells 0, 1, 2, ...
        void (*criteria)(CAdvancedSearchData*);
        // Columns, not codes, in ascending order, as the loop below collects them.
        std::vector<int> matched;
    } cases[] = {
        {"nothing chosen: every code 0 to 9 passes",
         {LakeCell(5, 0, 0, 0, 0, 0), LakeCell(5, 9, 9, 9, 9, 9), LakeCell(5, 10, 10),
          LakeCell(5, 1, 1, 1, 10)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1; },
         {0, 1}},
        {"closer than 100 m: codes 1-3",
         {prox(0), prox(1), prox(2), prox(3), prox(4), prox(9)},
         [](CAdvancedSearchData* c)
         {
             c->bEntireLake = 1, c->s32ProximityEnum = 1, c->s32ProximityDistance = 100;
             // Search type 8 goes with the ledge distance that prox sets. Codes 1, 2 and 3 are the
             // bands up to 25, 50 and 100 m. Code 0 means no ledge and must not pass as a distance
             // of zero.
             c->s32ProximitySearchType = 8;
         },
         {1, 2, 3}},
        {"farther than 100 m: codes 4-6 and 9",
         {prox(3), prox(4), prox(5), prox(6), prox(7), prox(9)},
         [](CAdvancedSearchData* c)
         {
             // The cells carry the codes 3, 4, 5, 6, 7 and 9, so the columns 1, 2, 3 and 5 are
             // codes 4, 5, 6 and 9. Code 7 does not pass, although it lies between two that do.
             c->bEntireLake = 1, c->s32ProximityEnum = 2, c->s32ProximityDistance = 100;
             c->s32ProximitySearchType = 8;
         },
         {1, 2, 3, 5}},
        {"points, spots on spots",
         {shape(2, 1), shape(2, 4), shape(3, 1), shape(6, 3)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1, c->bPointsHumps = 1, c->bSpotsOnSpots = 1; },
         {1, 2}},
        {"points, not spots on spots: plan or profile",
         {shape(2, 1), shape(6, 3), shape(1, 1)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1, c->bPointsHumps = 1; },
         {0}},
        {"deeper than 10 ft",
         {LakeCell(10), LakeCell(11)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1, c->s32DepthEnum = 2, c->s32DepthLower = 10; },
         {1}},
        {"10 to 10 ft",
         {LakeCell(9), LakeCell(10), LakeCell(11)},
         [](CAdvancedSearchData* c)
         { c->bEntireLake = 1, c->s32DepthEnum = 3, c->s32DepthLower = 10, c->s32DepthHigher = 10; },
         {1}},
        {"only very sharp slopes",
         {LakeCell(5, 1, 1, 0), LakeCell(5, 1, 1, 5), LakeCell(5, 1, 1, 4)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1, c->bVerySharp = 1; },
         {1}},
        {"sunniest spring mornings",
         {sun(1, 1), sun(5, 1), sun(5, 2), sun(25, 0)},
         [](CAdvancedSearchData* c)
         { c->bEntireLake = 1, c->s32SunExposure = 1, c->s32Season = 1, c->s32TimeOfDay = 1; },
         {1, 3}},
        // 21 ft and deeper counts as sunny whatever the cell's own code says (here shady).
        {"sunniest spring mornings at the deep-water edge",
         {sun(20, 2), sun(21, 2), sun(22, 2)},
         [](CAdvancedSearchData* c)
         { c->bEntireLake = 1, c->s32SunExposure = 1, c->s32Season = 1, c->s32TimeOfDay = 1; },
         {1, 2}},
        {"shadiest spring mornings at the deep-water edge",
         {sun(20, 2), sun(21, 2), sun(22, 2)},
         [](CAdvancedSearchData* c)
         { c->bEntireLake = 1, c->s32SunExposure = 2, c->s32Season = 1, c->s32TimeOfDay = 1; },
         {0}},
        {"inlets and coves with inlets",
         {LakeCell(5, 1, 1, 1, 1), LakeCell(5, 1, 1, 1, 2), LakeCell(5, 1, 1, 1, 3)},
         [](CAdvancedSearchData* c) { c->bInlets = 1, c->bCovesBaysWithInlets = 1; },
         {1, 2}},
        {"facing south-west: aspect 0 always passes",
         {LakeCell(5, 1, 1, 1, 1, 0), LakeCell(5, 1, 1, 1, 1, 6), LakeCell(5, 1, 1, 1, 1, 5)},
         [](CAdvancedSearchData* c) { c->bEntireLake = 1, c->bSouthwest = 1; },
         {0, 1}},
    };
    for (const CASE& c : cases)
    {
        // SetUp runs once for the whole test, so each row of the table has to clear the lake and
        // marks of the row before.
        Sfs_vResetForTest();
        LakeCard lake;
        // With a single row the linear index is the column, and the northernmost row is also map
        // row 0, so the marks can be read without turning the row round.
        lake.width = 8, lake.height = 1;
        for (size_t i = 0; i < c.cells.size(); ++i)
            lake.cells.push_back({(U32)i, c.cells[i]});
        LoadLake(lake);
        CAdvancedSearchData crit;
        // The defaults must come first: a case sets only the members it is about, and a later call
        // would wipe them.
        Sfs_InitAdvanceSearch(&crit);
        c.criteria(&crit);
        // The advanced search is expected to return TRUE just when it marks something. The species
        // search differs: it returns TRUE without a match as well.
        EXPECT_EQ(!c.matched.empty(), Sfs_SearchLakeAdvanceSearch(&crit) != FALSE) << c.what;
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            if (CFishSearch::instance()->bIsMatchPixel(i, 0)) got.push_back(i);
        EXPECT_EQ(c.matched, got) << c.what;
        // The total must agree with the marks read, which also catches a cell counted twice or a
        // mark outside the columns looked at.
        EXPECT_EQ((S32)c.matched.size(), Sfs_GetTotalSearchResultPoints()) << c.what;
    }
}

// ---- the preview ----

struct Canvas
{
    // Owned, and freed by the destructor. A copied Canvas would free it a second time, so a
    // Canvas, or a View that holds one, is passed by reference or pointer.
    BITMAP* b;
    Canvas(int w, int h) : b(G_BUFFERS_pCreateBitmap((U32)w, (U32)h, nullptr, nullptr))
    {
        // Black means untouched to box and blank, so the bitmap has to start black throughout.
        G_BMP_vSet(b, 0x0000);
    }
    ~Canvas() { G_BUFFERS_vFreeBitmap(b); }
    COLOR at(int x, int y) const { return *G_PIXEL_pcolLogical(b, x, y); }
    bool blank() const
    {
        int x0, y0, w, h;
        box(&x0, &y0, &w, &h);
        return w <= 0;
    }
    // The lower-left corner and size of the pixels not black.
    void box(int* x0, int* y0, int* w, int* h) const
    {
        // With no pixel drawn these starting values stay, and the width becomes -1 - 2^30 + 1,
        // which is negative. That is what blank looks for. Something drawn in black goes
        // unnoticed.
        int minx = 1 << 30, miny = 1 << 30, maxx = -1, maxy = -1;
        for (int y = 0; y < b->pixels_high; ++y)
            for (int x = 0; x < b->pixels_wide; ++x)
                if (at(x, y) != 0)
                    minx = std::min(minx, x), miny = std::min(miny, y), maxx = std::max(maxx, x),
                    maxy = std::max(maxy, y);
        *x0 = minx, *y0 = miny, *w = maxx - minx + 1, *h = maxy - miny + 1;
    }
};

TEST_F(Search, ThePreviewIsCentredInItsBoxUnlessLarger)
{
    const std::string path = TempDirs_sData() + "/preview_case.bmp";
    struct CASE
    {
        int w, h, bits;
        bool bRead;
        // The offsets follow from a box of 150 x 150 and the width padded to a multiple of four:
        // 101 becomes 104, and (150 - 104) / 2 is 23. A width of 150 becomes 152, which is larger
        // than the box, so that picture starts at the corner in both directions.
        int dx, dy, drawnW;
    } cases[] = {
        {148, 148, 8, true, 1, 1, 148},  {100, 80, 8, true, 25, 35, 100}, {150, 10, 24, true, 0, 0, 150},
        {101, 20, 4, true, 23, 65, 101}, {0, 10, 8, false, 0, 0, 0},      {10, -10, 8, false, 0, 0, 0},
    };
    for (const CASE& c : cases)
    {
        LakeWrite(path, LakeBmp(c.w, c.h, c.bits));
        ASSERT_EQ(c.bRead, CFishSearch::instance()->bLoadBmpFile(path.c_str())) << c.w << "x" << c.h;
        if (!c.bRead) continue;
        int w = 0, h = 0;
        unsigned char* data = nullptr;
        EXPECT_TRUE(CFishSearch::instance()->bGetPreViewIcon(&w, &h, &data));
        // The width reported is that of the padded row, 104 for a picture 101 wide, and data has
        // to be stepped through with it.
        EXPECT_EQ((c.w + 3) & ~3, w);
        Canvas cv(400, 300);
        Sfs_vRenderPreview(cv.b, POINT{50, 60});
        int x0, y0, bw, bh;
        cv.box(&x0, &y0, &bw, &bh);
        EXPECT_EQ(50 + c.dx, x0) << c.w << "x" << c.h;
        EXPECT_EQ(60 + c.dy, y0) << c.w << "x" << c.h;
        EXPECT_EQ(c.drawnW, bw) << c.w << "x" << c.h << ": columns past the picture's width are clear";
        EXPECT_EQ(c.h, bh);
    }
    // A 4-bit picture's index 0 is clear; a refused picture leaves the one before.
    LakeWrite(path, LakeBmp(8, 8, 4, 0));
    ASSERT_TRUE(CFishSearch::instance()->bLoadBmpFile(path.c_str()));
    LakeWrite(path, LakeBmp(-3, 8, 8));
    EXPECT_FALSE(CFishSearch::instance()->bLoadBmpFile(path.c_str()));
    Canvas cv(200, 200);
    Sfs_vRenderPreview(cv.b, POINT{0, 0});
    EXPECT_TRUE(cv.blank());
}

// ---- the overlay ----

struct View
{
    NAV_VIEW_INFO nvi{};
    Canvas cv{800, 480};
    POINT centre{0, 0};
    // The edges of the view in Mercator units, as the overlay takes them. They must move together
    // with centre, from which pixelOf measures.
    int left, bottom, right, top;
    // A view of 1 pixel a metre centred on the Mercator point of a UTM position.
    View(double e, double n, int zone, int scale, int ppm = 1 << 20)
    {
        double lat, lon;
        Sfs_vUTMtoLatLon(e, n, &lat, &lon, zone);
        const POSITION p = {lat, lon};
        (void)nv_DegrToMeter(&p, &centre);
        (void)gr_ResetRotationContext(&nvi.RotContext);
        nvi.nChartScale = scale;
        nvi.nPixelsPerMMM = ppm;
        // nPixelsPerMMM counts the pixels for 2^20 units: 1 << 20 gives one unit a pixel, 1 << 18
        // gives four, and 25 << 20 gives 0.04, so that half the canvas width is then only 16
        // units.
        const double mpp = (double)(1 << 20) / ppm;
        left = centre.x - (int)(400 * mpp), right = centre.x + (int)(400 * mpp);
        bottom = centre.y - (int)(240 * mpp), top = centre.y + (int)(240 * mpp);
    }
    // Without a match the result is 0 and *seq keeps its value. The canvas is not cleared here, so
    // a test takes a new View for each picture it measures.
    int draw(int* seq)
    {
        return T_Sfs_vRenderSfsOverlay(&nvi, cv.b, centre.x, centre.y, left, bottom, right, top, seq);
    }
    // Finds the expected pixel by the steps of the projection: UTM to degrees, degrees to
    // Mercator, the offset from the centre, then rotation and scale about the middle of the canvas
    // at (400, 240).
    POINT pixelOf(double e, double n, int zone) const
    {
        double lat, lon;
        Sfs_vUTMtoLatLon(e, n, &lat, &lon, zone);
        const POSITION p = {lat, lon};
        POINT mm;
        (void)nv_DegrToMeter(&p, &mm);
        POINT px = {mm.x - centre.x, mm.y - centre.y};
        U_NAV_vConvertMMToPixelSfsRotation(&px, &nvi.RotContext, nvi.nPixelsPerMMM, 400, 240);
        return px;
    }
};

TEST_F(Search, MatchesAreDrawnAsSquaresZoomedInAndIconsZoomedOut)
{
    // 5 m cells; the match is the cell of row 2, column 3 of a 10 x 10 lake (grid lower-left
    // at 500 000, 5 000 000): its lower-left corner lies 35 m north of the grid's.
    LakeCard lake;
    lake.width = 10, lake.height = 10;
    // The other cell, at 5 ft, stays below the depth range of both searches, so that a single
    // match is drawn.
    lake.cells = {{2 * 10 + 3, LakeCell(30)}, {50, LakeCell(5)}};
    LoadLake(lake);
    View none(500025, 5000025, 15, 12);
    int seq = -7;
    FISH_INFO_SPECIES_SEARCH_INFO deep = {};
    deep.s32SearchInfo = 1;
    // From 100 ft on, deeper than both cells: the search finishes and marks nothing.
    deep.sSearchInfo[0] = {100, 200, 0, 15, 0, 15, 0, 15, 99, 0, 0, 15};
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&deep));
    EXPECT_EQ(0, none.draw(&seq)) << "no match";
    EXPECT_EQ(-7, seq);

    deep.sSearchInfo[0].m_minDepth = 30;
    ASSERT_TRUE(Sfs_SearchLakeBySpieces(&deep));
    View in(500025, 5000025, 15, 12);
    EXPECT_EQ(1, in.draw(&seq));
    // The drawing hands back the number of the search whose marks it drew.
    EXPECT_EQ(CFishSearch::instance()->s32GetSequenceNo(), seq);
    const POINT p = in.pixelOf(500000 + 15, 5000000 + 35, 15);
    int x0, y0, w, h;
    in.cv.box(&x0, &y0, &w, &h);
    EXPECT_EQ(20, w);
    EXPECT_EQ(20, h);
    // The square's corner is 2 pixels below and left of the cell's lower-left corner (within the
    // cell, whose far corner is at pe).
    const POINT pe = in.pixelOf(500000 + 20, 5000000 + 40, 15);
    EXPECT_LE(p.x - 2, x0);
    EXPECT_GT(pe.x - 2, x0);
    EXPECT_LE(p.y - 2, y0);
    EXPECT_GT(pe.y - 2, y0);
    EXPECT_EQ(0xF81F, in.cv.at(x0, y0));
    EXPECT_EQ(0xF81F, in.cv.at(x0 + 19, y0 + 19));
    // The square stands on the cell's own corner, also when the chart's lower edge cuts the
    // lake inside its first row (2.5 m above the grid's lower-left corner).
    View cut(500025, 5000025, 15, 12);
    {
        double lat, lon;
        Sfs_vUTMtoLatLon(500025, 5000002.5, &lat, &lon, 15);
        const POSITION at = {lat, lon};
        POINT mm;
        (void)nv_DegrToMeter(&at, &mm);
        // Centre, lower and upper edge shift as one, and at one unit a pixel the view stays 480
        // units high. Moving the edges alone would leave pixelOf measuring from the old centre.
        cut.centre.y = mm.y + 240, cut.bottom = mm.y, cut.top = mm.y + 480;
    }
    EXPECT_EQ(1, cut.draw(&seq));
    for (const View* v : {&in, &cut})
    {
        const POINT c = v->pixelOf(500000 + 15, 5000000 + 35, 15);
        v->cv.box(&x0, &y0, &w, &h);
        // One pixel is left for rounding. Counting rows from the visible edge instead of the
        // grid's corner would shift the square by 2.5 m, some 3.5 pixels at this latitude, and
        // fail.
        EXPECT_NEAR(c.x - 2, x0, 1) << (v == &cut ? "cut" : "whole");
        EXPECT_NEAR(c.y - 2, y0, 1) << (v == &cut ? "cut" : "whole");
        EXPECT_EQ(20, h);
    }

    // Cells of more than 99 pixels: nothing drawn, yet done.
    View close(500025, 5000025, 15, 12, 25 << 20);
    EXPECT_EQ(1, close.draw(&seq));
    EXPECT_TRUE(close.cv.blank());

    // Zoomed out one icon marks the lake smaller than a block, centred on the match.
    View out(500025, 5000025, 15, 13, 1 << 18);
    EXPECT_EQ(1, out.draw(&seq));
    out.cv.box(&x0, &y0, &w, &h);
    const POINT q = out.pixelOf(500000 + 15, 5000000 + 35, 15);
    // The icon is up to 32 pixels wide, hence the 16. The tolerance covers the distance from the
    // cell's corner to its middle and the clear pixels at the icon's edge, which box does not see.
    EXPECT_NEAR(q.x - 16, x0, 3);
    EXPECT_NEAR(q.y - 16, y0, 3);
    EXPECT_LE(w, 32);

    // A view wholly beside the lake draws nothing.
    View away(520000, 5000025, 15, 12);
    EXPECT_EQ(0, away.draw(&seq));
}
} // namespace
