// The chart task's start with a chart card in slot 0: the slot probe, the navigation task's
// hand-over, the chart list and set-up, the chart source, the menu, and the first image.
#include "fixtures/bp_gen.h"
#include "ports/gp_bluep.h"
#include "support.h"

namespace
{
class ChartSetup : public ChartTaskRun
{
};

TEST_F(ChartSetup, AChartCardInSlot0IsSetUpAndItsImageRenderedAtTheBoat)
{
    LandCard();
    Boat(BOAT_X, BOAT_Y, 12);
    (void)MenuCapture_Take();
    RunSystem();
    EXPECT_EQ(ZURIDEREV, GetS32("CSL0"));
    EXPECT_EQ(UNKNOWN, GetS32("CSL1"));
    EXPECT_EQ(0u, StoreFetchU32(FCID("CSLR"))) << "the navigation task answered the probe";
    void* pName = nullptr;
    ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &pName, nullptr, nullptr));
    ASSERT_NE(nullptr, pName);
    EXPECT_STREQ("ABCD1234", static_cast<const char*>(pName));
    EXPECT_EQ(0u, StoreFetchU32(FCID("IPEN"))) << "no photo files";
    EXPECT_TRUE(T_CHART_bChartsAreLoaded());
    EXPECT_EQ(CSM_NORMAL, U_CHART_GENERIC_eGetChartSourceMode());
    // The two files: the chart with its map directory, the port-services file without.
    int nCharts = 0, nPorts = 0;
    for (SINT id = 0; id < 2; ++id)
    {
        MAPDIRECTORY2* pDir = nullptr;
        const bool bDir = T_CHART_bGetMapDirectory(&pDir, id);
        nCharts += U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_NV2 && bDir && pDir->iNumOfMaps == 1;
        nPorts += U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_BP2 && !bDir;
    }
    EXPECT_EQ(1, nCharts);
    EXPECT_EQ(1, nPorts);
    bool bOffered = false;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == CHART_Map_Source)
        {
            const M_SELECTION_BOX_PARAMETERS& s = r.item.descriptor.parameters.selector;
            bOffered = false;
            for (U32 i = 0; i < s.numberSelections; ++i)
                bOffered |=
                    s.pSelectionList[i] == CUR_Chart_Card && s.pSelectionValueArray[i] == CHART_SELECT_CHART;
        }
    EXPECT_TRUE(bOffered) << "\"Map Source\" offers the chart card";

    Tick();
    BOOLEAN bCovered = FALSE;
    CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12, &bCovered);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(bCovered);
    EXPECT_TRUE(p->bRenderComplete);
    EXPECT_EQ(0, p->nSuitability) << "the card map at its own best level";
    PAGE page;
    ASSERT_TRUE(Place(page, {BOAT_X, BOAT_Y}, 12));
    EXPECT_TRUE(page.Png("chart_task_land.png"));
    EXPECT_EQ(0xFFF5, page.at(400, 240)) << "land (kit colour 3) at the boat";
    EXPECT_EQ(0xFFFF, page.at(600, 240)) << "open water (entry 100) beyond the coastline";

    // The chart layer's draw: the image under the navigation overlay (the boat at the centre).
    PAGE shown;
    WINDOW_SPECIFICATION w{};
    w.currentLayer = CHART_VIEW_PRIORITY;
    w.activeWindow = w.drawWindowType = SPLIT_FULL_WINDOW;
    w.drawWindow = {0, 479, 799, 0};
    T_CHART_vDrawChartView(shown.pBitmap, &w);
    EXPECT_TRUE(shown.Png("chart_task_view.png"));
    EXPECT_EQ(0xFFF5, shown.at(200, 100)) << "land west of the boat";
    EXPECT_EQ(0xFFFF, shown.at(700, 100)) << "water east of the coastline";
    EXPECT_NE(0xFFF5, shown.at(400, 240)) << "the boat over the land";
}
} // namespace

namespace
{
// The slot probe, run by the chart task on a card in slot 0 (and one in slot 1).
TEST_F(ChartSetup, TheSlotProbeTellsTheKindOfTheCardInSlot0Only)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // path under mnt/, text ("" a folder)
        LK_MAP_CARD_TYPE eKind;
    } cases[] = {
        {"nothing", {}, UNKNOWN},
        {"charts beside a lake chart",
         {{"mmc0/vuvedava/charts/x.nv2", "x"}, {"mmc0/Tarnwold/setup.bin", "s"}},
         ZURIDEREV},
        {"a lake chart", {{"mmc0/Tarnwold/setup.bin", std::string(24, 'p')}}, TARNWOLDEN},
        {"satellite photos, the prefix written in lower case",
         {{"mmc0/Tarnwold/setup.bin", "01234567AB" + std::string(14, ' ')},
          {"mmc0/Tarnwold/ABminfo.txt", "first\nsklv photos\n"}},
         SKELVAN},
        {"satellite photos named on the sixth line",
         {{"mmc0/Tarnwold/setup.bin", "01234567AB" + std::string(14, ' ')},
          {"mmc0/Tarnwold/ABminfo.txt", "1\n2\n3\n4\n5\nQUORVELINE 2\n"}},
         SKELVAN},
        {"the names on other lines",
         {{"mmc0/Tarnwold/setup.bin", "01234567AB" + std::string(14, ' ')},
          {"mmc0/Tarnwold/ABminfo.txt", "Sklv\n2\n3\n4\n5\n6\nQuorveline\n"}},
         TARNWOLDEN},
        {"a live-mapping card",
         {{"mmc0/Tarnwold/setup.bin", std::string(24, 'p')}, {"mmc0/Tarnwold/qzgrddef.bin", "g"}},
         NILVARDAS},
        {"aerial photos",
         {{"mmc0/Tarnwold/setup.bin", std::string(24, 'p')}, {"mmc0/aer/Tarnwold", ""}},
         TARNWOLDEN_PLUS},
        {"a lake list without its data",
         {{"mmc0/Tarnwold/setup.bin", std::string(24, 'p')}, {"mmc0/lakes/lakelist.txt", "L"}},
         UNKNOWN},
        {"a fishing-spot card",
         {{"mmc0/Tarnwold/setup.bin", std::string(24, 'p')},
          {"mmc0/lakes/lakelist.txt", "L"},
          {"mmc0/lakes/lkjqpq.bin", "b"}},
         PELLANDORIX},
        {"a card in slot 1 alone", {{"mmc1/vuvedava/charts/x.nv2", "x"}}, UNKNOWN},
    };
    for (const CASE& k : cases)
    {
        std::filesystem::remove_all(HostPath("mnt"));
        for (const auto& f : k.files)
            if (f.second.empty())
                HostFolder("mnt/" + f.first);
            else
                HostText("mnt/" + f.first, f.second);
        OnChart([] { T_CHART_vEstablishChartTypesInSlots(FALSE); });
        EXPECT_EQ(k.eKind, GetS32("CSL0")) << k.what;
        EXPECT_EQ(UNKNOWN, GetS32("CSL1")) << k.what << ": slot 1 is never probed";
        EXPECT_EQ(0u, StoreFetchU32(FCID("CSLR"))) << k.what << ": the navigation task answered";
        ChartMail();
    }
}

TEST_F(ChartSetup, BestScaleLevelsOfMapHeaders)
{
    struct CASE
    {
        double fMinField;
        SINT iMaxOvz;
        S32 top;
        S32 nBest;
    } cases[] = {
        {3704.54, 0, 100, 15},                   // one field unit: log2 0 + 15
        {3704.54, 14, 100, 29},                  // the reader's overzoom
        {7409.08, 0, 100, 16},                   // twice the field: one level up
        {-14.0, 14, 100, CHART_BEST_SCALE_NONE}, // the reader's value for a map it cannot place
        {0.0, 14, 100, CHART_BEST_SCALE_NONE},
        {3704.54, 0, 0, CHART_BEST_SCALE_NONE}, // top equal to bottom
    };
    for (const CASE& k : cases)
    {
        MAPHEADER2 h{};
        h.fMinField = k.fMinField;
        h.sEnvLim.iMaxOvz = k.iMaxOvz;
        h.slTopInMercatorMeters = k.top;
        EXPECT_EQ(k.nBest, chart_task::prvBestScale(&h)) << k.fMinField << " " << k.iMaxOvz;
    }
}

TEST_F(ChartSetup, ChartLanguagesAndPortServiceLanguages)
{
    struct CASE
    {
        U32 u32Language;
        const char* pcCode;
        U32 u32Port;
    } cases[] = {{0, "EN", 1},  {1, "DA", 1},  {4, "FR", 3},  {5, "DE", 4},  {8, "IT", 2},
                 {12, "ES", 5}, {14, "CS", 1}, {15, "EN", 1}, {25, "EN", 1}, {200, "EN", 1}};
    for (const CASE& k : cases)
    {
        const char* pc = nullptr;
        U32 port = 0;
        chart_task::prvChartLanguage(k.u32Language, &pc, &port);
        EXPECT_STREQ(k.pcCode, pc) << k.u32Language;
        EXPECT_EQ(k.u32Port, port) << k.u32Language;
    }
}

// A reload asked by another task (here the test's own thread, which may not read charts) only
// asks: the chart task reloads in that language when it next wakes.
TEST_F(ChartSetup, AReloadAskedByAnotherTaskRunsOnTheChartTaskInItsLanguage)
{
    LandCard();
    RunSystem();
    RESOURCECONTEXT2* pRes = nullptr;
    ASSERT_TRUE(T_CHART_bGetResourceContext(&pRes, 0));
    char code[3] = {};
    ASSERT_EQ(CH2_SUCCESS, ch2_GetLanguage(code, pRes));
    EXPECT_STREQ("EN", code);
    T_CHART_vReloadCharts(LANGUAGE_FRENCH);
    EXPECT_TRUE(T_CHART_bGetResourceContext(&pRes, 0)) << "nothing happened on the caller's thread";
    EXPECT_EQ(-5, L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART)) << "the chart task is woken";
    ChartMail();
    ASSERT_TRUE(T_CHART_bGetResourceContext(&pRes, 0));
    ASSERT_EQ(CH2_SUCCESS, ch2_GetLanguage(code, pRes));
    EXPECT_STREQ("FR", code);
}

// The chart list (cards first, then the internal set) with the slot flags and names.
TEST_F(ChartSetup, TheChartListReadsCardsThenTheInternalSet)
{
    static CHARTCONFIG2 s_aList[T_CHART_MAX_CHARTS];
    static MAPDIRECTORY2* s_apDir[T_CHART_MAX_CHARTS];
    auto build = [&]
    {
        S32 n = 0;
        for (auto& p : s_apDir)
            p = nullptr;
        OnChart(
            [&]
            {
                chart_task::prvCloseCharts();
                n = T_CHART_READB_nInitCharts(s_aList, s_apDir);
            });
        return n;
    };
    const std::vector<uint8_t> land = nv2::Build(LandChart());
    HostFile("/usr/lorvat/VUVEDAVA/CHARTS/WI.nv2", land);
    HostFile("/usr/lorvat/VUVEDAVA/CHARTS/world.nv2", land);
    // No card: the internal charts in the order of the built-in list.
    ASSERT_EQ(2, build());
    EXPECT_FALSE(T_CHART_READB_bHasZuriderevChartFromSdCard());
    EXPECT_FALSE(T_CHART_READB_bIsChartCard(0));
    char name[256];
    (void)U_CHART_CACHE_bGetChartFilename(s_aList[0].iChartId, name);
    EXPECT_STREQ("world.nv2", name);
    EXPECT_EQ(CHART_SELECT_INTERNAL, s_aList[1].ucChartSelectFileType);
    EXPECT_FALSE(s_aList[1].bDeviceIsRemovable);

    // A card: a Finmark chart (opened as a chart), an empty file naming the card, and a chart
    // file without a map directory, which keeps a refused entry.
    PutB("CSD0", TRUE);
    HostText("mnt/mmc0/ab.txt", "");
    CardChart("EFGH.NV3", land);
    nv2::Chart bare;
    bare.mapDirectory = false;
    CardChart("NODIR.NV2", nv2::Build(bare));
    ASSERT_EQ(4, build());
    EXPECT_TRUE(T_CHART_READB_bHasZuriderevChartFromSdCard());
    EXPECT_TRUE(T_CHART_READB_bIsFinmarkCard(0));
    EXPECT_TRUE(T_CHART_READB_bIsChartCard(0)) << "NODIR.NV2 is an NV2 chart";
    void* pName = nullptr;
    ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &pName, nullptr, nullptr));
    EXPECT_STREQ("AB", static_cast<const char*>(pName));
    int nFinmark = 0, nRefused = 0;
    for (int i = 0; i < 2; ++i)
    {
        const CHARTCONFIG2& e = s_aList[i];
        if (e.iChartId < 0)
        {
            ++nRefused;
            EXPECT_EQ(CHART_SELECT_CHART, e.ucChartSelectFileType);
            continue;
        }
        ++nFinmark;
        EXPECT_EQ(CHART_SELECT_FINMARK, e.ucChartSelectFileType);
        EXPECT_EQ(CHART_FILETYPE_NV2, U_CHART_CACHE_eGetChartFileType(e.iChartId));
        EXPECT_TRUE(e.bDeviceIsRemovable);
        EXPECT_NE(nullptr, s_apDir[e.iChartId]) << "the directory under its chart id";
    }
    EXPECT_EQ(1, nFinmark);
    EXPECT_EQ(1, nRefused);

    // A card of another chart kind gives the adapter's name and no entries.
    PutS32("CSL0", CHARTSELECT);
    ASSERT_EQ(2, build());
    ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &pName, nullptr, nullptr));
    EXPECT_STREQ("ChartSelect", static_cast<const char*>(pName));
    EXPECT_FALSE(T_CHART_READB_bIsChartCard(0));
}

// The internal chart folder and its files are found whatever their letter case, as the
// card's are, and in the order of the built-in list.
TEST_F(ChartSetup, TheInternalSetIsFoundInAnyLetterCase)
{
    static CHARTCONFIG2 s_aList[T_CHART_MAX_CHARTS];
    static MAPDIRECTORY2* s_apDir[T_CHART_MAX_CHARTS];
    std::filesystem::remove_all(HostPath("/usr/lorvat/VUVEDAVA"));
    const std::vector<uint8_t> land = nv2::Build(LandChart());
    HostFile("/usr/lorvat/vuvedava/Charts/wi.NV2", land);
    HostFile("/usr/lorvat/vuvedava/Charts/ar-al.nv2", land);
    HostFile("/usr/lorvat/vuvedava/Charts/Other.nv2", land); // not in the list
    S32 n = 0;
    OnChart(
        [&]
        {
            chart_task::prvCloseCharts();
            n = T_CHART_READB_nInitCharts(s_aList, s_apDir);
        });
    ASSERT_EQ(2, n);
    char name[256];
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(CHART_SELECT_INTERNAL, s_aList[i].ucChartSelectFileType) << i;
        ASSERT_TRUE(U_CHART_CACHE_bGetChartFilename(s_aList[i].iChartId, name));
        EXPECT_STREQ(i == 0 ? "AR-AL.nv2" : "WI.nv2", name);
    }
    OnChart(chart_task::prvCloseCharts);
    std::filesystem::remove_all(HostPath("/usr/lorvat/vuvedava"));
}

// A damaged chart is refused with a line naming it; the others stay set up, and the set-up
// does not start again for ever over a chart it cannot read.
TEST_F(ChartSetup, AChartWhoseTextsCannotBeReadIsRefusedAndTheOthersStaySetUp)
{
    std::vector<uint8_t> bad = nv2::Build(LandChart());
    // The address of the first language's texts, far beyond the file.
    for (int i = 0; i < 4; ++i)
        bad[27 + i] = 0x7F;
    const nv2::Chart far = []
    {
        nv2::Chart c = LandChart();
        c.maps[0].left = c.maps[0].bottom = 1000000;
        c.maps[0].right = c.maps[0].top = 1065536;
        return c;
    }();
    CardChart("BAD.NV2", bad);
    CardChart("GOOD.NV2", nv2::Build(far));
    PutB("CSD0", TRUE);
    const std::string log = Logged([] { RunSystem(); });
    EXPECT_EQ(1, Occurrences(log, "BAD.NV2 refused: a chart read failed")) << log;
    EXPECT_TRUE(T_CHART_bChartsAreLoaded());
    int nSetUp = 0;
    for (SINT id = 0; id < 2; ++id)
    {
        RESOURCECONTEXT2* pRes = nullptr;
        char name[256];
        (void)U_CHART_CACHE_bGetChartFilename(id, name);
        const bool bRes = T_CHART_bGetResourceContext(&pRes, id);
        EXPECT_EQ(std::string(name) == "GOOD.NV2", bRes) << name;
        nSetUp += bRes;
    }
    EXPECT_EQ(1, nSetUp);
    Boat(1032768, 1032768, 12);
    Tick();
    CHART_IMAGE* p = Cached({1032768, 1032768}, 12);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->bRenderComplete) << "the good chart renders";
    Boat(BOAT_X, BOAT_Y, 12);
    Tick();
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12)) << "the refused chart is never chosen";
}

// A redraw asked before the chart task listened (a lake loaded early at start) is taken at its
// start, so that the next request is a change it hears.
class ChartTaskLateListener : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        PutB("CSMR", TRUE);
        ChartTaskRun::SetUp();
    }
};
TEST_F(ChartTaskLateListener, ARedrawAskedBeforeTheStartIsTakenAndTheNextOneHeard)
{
    ChartMail();
    BOOLEAN b = TRUE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("CSMR"), &b, nullptr, nullptr));
    EXPECT_FALSE(b) << "the request from before the start was not taken";
    PutB("CSMR", TRUE);
    ChartMail();
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("CSMR"), &b, nullptr, nullptr));
    EXPECT_FALSE(b) << "the next request went unheard";
}

// A map directory whose length runs past the end of its file is refused by name and reason
// before anything is allocated for it.
TEST_F(ChartSetup, AMapDirectoryLongerThanItsFileIsRefusedWithItsReason)
{
    std::vector<uint8_t> bad = nv2::Build(LandChart());
    // The map directory's length (it follows the 8-byte mark record): 262 144 entries.
    bad[10] = 0x00, bad[11] = 0x00, bad[12] = 0x10, bad[13] = 0x00;
    CardChart("LONG.NV2", bad);
    PutB("CSD0", TRUE);
    const std::string log = Logged([] { RunSystem(); });
    EXPECT_EQ(1, Occurrences(log, "LONG.NV2 refused: its map directory is longer than the file")) << log;
    RESOURCECONTEXT2* pRes = nullptr;
    EXPECT_FALSE(T_CHART_bGetResourceContext(&pRes, 0));
}

// The tables of a chart are those of its chart-file id, not of its place in the list: a refused
// file first in the list (its file closed, its id taken by the next) leaves the next one whole.
TEST_F(ChartSetup, ARefusedChartAheadInTheListLeavesTheNextChartItsTables)
{
    CardChart("A.NV2", nv2::Build(LandChart()));
    CardChart("B.NV2", nv2::Build(LandChart()));
    const std::vector<std::string> order = CardOrder();
    ASSERT_EQ(2u, order.size());
    nv2::Chart bare;
    bare.mapDirectory = false;
    CardChart(order[0], nv2::Build(bare));
    PutB("CSD0", TRUE);
    Boat(BOAT_X, BOAT_Y, 12);
    RunSystem();
    Tick();
    CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12);
    ASSERT_NE(nullptr, p) << order[1] << " is chosen";
    EXPECT_TRUE(p->bRenderComplete);
    PAGE page;
    ASSERT_TRUE(Place(page, {BOAT_X, BOAT_Y}, 12));
    EXPECT_EQ(0xFFF5, page.at(400, 240));
}
} // namespace

namespace
{
// Port services of a card, read into the chart task's tables: the linked port-services file
// (format 3) and the data inside the chart (format 2), in the port-services language of the
// user's language, English where a table lacks it.
TEST_F(ChartSetup, PortServicesOfTheCardAreSetUpInTheUsersLanguage)
{
    bpgen::Data d;
    d.languages = {{1, "English", {"Water"}}, {3, "Francais", {"Eau"}}};
    d.modes = {{1, 4, {{1, {0, 0}}}}};
    d.groups = {{1, 1, 0}};
    d.items = {{1, 1, 1}};
    bpgen::Site harbour;
    harbour.name = "Harbour";
    harbour.x = BOAT_X;
    harbour.y = BOAT_Y;
    d.sites = {harbour};
    bpgen::Data english = d;
    english.languages.resize(1);
    nv2::Chart c = LandChart();
    c.portServiceData.push_back(bpgen::Build(english));
    CardChart("ABCD1234.NV2", nv2::Build(c));
    CardChart("ABCD1234.BP2", bpgen::Build(d));
    PutB("CSD0", TRUE);
    PutU32("SLNG", LANGUAGE_FRENCH);
    RunSystem();
    SINT nv2Id = -1, bp2Id = -1;
    for (SINT id = 0; id < 2; ++id)
        (U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_NV2 ? nv2Id : bp2Id) = id;
    ASSERT_GE(nv2Id, 0);
    ASSERT_GE(bp2Id, 0);
    BPTABLE* pFile = g_pBluePagesTable2[nv2Id];
    BPTABLE* pInChart = g_pBluePagesTable[nv2Id];
    ASSERT_NE(nullptr, pFile);
    ASSERT_NE(nullptr, pInChart);
    EXPECT_EQ(nullptr, g_pBluePagesTable[bp2Id]);
    EXPECT_EQ(bp2Id, pFile->ChartId);
    EXPECT_EQ(3, bp_GetChartFormat(pFile));
    EXPECT_EQ(nv2Id, pInChart->ChartId);
    EXPECT_EQ(2, bp_GetChartFormat(pInChart));
    EXPECT_EQ(1, pFile->SiteDataTab.nrecords);
    EXPECT_EQ(1, pInChart->SiteDataTab.nrecords);
    // The file's texts are French (port-services language 3), the chart's English (it has no other).
    BPTABLE french = *pFile, inEnglish = *pInChart;
    OnChart(
        [&]
        {
            (void)bp_SetLanguage(&french, 3);
            (void)bp_SetLanguage(&inEnglish, BP_LANGUAGE_ENGLISH);
        });
    EXPECT_EQ(0, memcmp(&french.TokenTab, &pFile->TokenTab, sizeof french.TokenTab));
    EXPECT_EQ(0, memcmp(&inEnglish.TokenTab, &pInChart->TokenTab, sizeof inEnglish.TokenTab));
    OnChart([&] { (void)bp_SetLanguage(&french, BP_LANGUAGE_ENGLISH); });
    EXPECT_NE(0, memcmp(&french.TokenTab, &pFile->TokenTab, sizeof french.TokenTab));
}
} // namespace
