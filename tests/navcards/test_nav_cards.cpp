// Card slots seen by the navigation task: fishing-spot cards (their lake list on the host root's
// slot folders) and the lake-chart source's layer menus, from the first fix and the slot rescan.
#include "chart/u_chart_generic.h"
#include "fishing/sfs.h"
#include "navedit/t_nav_edit.h"
#include "support.h"
#include <clocale>
#include <cstdio>

namespace
{
class NavCards : public NavRun
{
};

// A grid file whose first corner lies at easting x, northing y of UTM zone 15.
std::string Grid(double x, double y)
{
    char s[256];
    snprintf(s, sizeof s, "ncols,10\nnrows,10\nxllcorner,%.3f\nyllcorner,%.3f\ncellsize,5\nunits=m,zone=15\n",
             x, y);
    return s;
}

// A lake-list line with the first corner at the point of the grid.
std::string Line(const char* name, double x, double y)
{
    double lat = 0.0, lon = 0.0;
    Sfs_vUTMtoLatLon(x, y, &lat, &lon, 15);
    char s[256];
    snprintf(s, sizeof s, "%s| %.9f | %.9f | 0 | 0 | 0 | 0 | 0 | 0\n", name, lon, lat);
    return s;
}

void Card(const char* id, BOOLEAN bPresent)
{
    PutB(id, bPresent);
    NavMail();
}

// Whether the Info key's chart information opens on the lake chart: without AIS only a
// fishing-spot card gives it a choice.
bool ChartInfoOffered()
{
    PutU32("IPCS", CSM_TARNWOLDEN);
    PutS32("ILAT", 1000000);
    (void)MenuCapture_Take();
    OnNav(T_NAV_vSetupChartInfo);
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_ACTIVATE_INFO_MENU) return true;
    return false;
}

TEST_F(NavCards, AFishingSpotCardInASlotIsSeenAndItsLakesPairWithTheirGrids)
{
    // The lines are in name order, the folders too, but each line's corner is the other
    // folder's grid: the grid check swaps them.
    RootFile("mnt/mmc0/lakes/lakelist.txt",
             Line("Alpha [North]", 400000, 5000000) + Line("Beta", 410000, 5010000));
    RootFile("mnt/mmc0/lakes/a_lake/grid.txt", Grid(410000, 5010000));
    RootFile("mnt/mmc0/lakes/b_lake/grid.txt", Grid(400000, 5000000));
    RootFile("mnt/mmc0/lakes/0readme.txt", "a file among the lake folders\n");
    EXPECT_FALSE(ChartInfoOffered()) << "no fishing-spot card yet: the lake chart has nothing to offer";
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));

    Card("CSD0", TRUE);
    ASSERT_EQ(2u, U_SFS_u32NumberOfRecords());
    EXPECT_STREQ("Alpha -North-", U_SFS_pGetLakeName(0));
    EXPECT_STREQ("b_lake", U_SFS_pGetLakeDirectory(0));
    EXPECT_STREQ("a_lake", U_SFS_pGetLakeDirectory(1));
    EXPECT_STREQ("/mnt/mmc0/lakes", U_SFS_pGetPath(1));
    EXPECT_EQ(2u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(1));
    EXPECT_TRUE(ChartInfoOffered()) << "the fishing-spot choice";

    // The card goes: no fishing-spot choice, and the results are cleared for the chart.
    // The last card out also closes an open dialog, which may list its lakes.
    PutB("CSMR", FALSE);
    T_NAV_vTrackDefaults();
    ASSERT_NE(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    std::filesystem::remove_all(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes");
    Card("CSD0", FALSE);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_FALSE(ChartInfoOffered());
    BOOLEAN b = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CSMR"), &b, nullptr, nullptr) && b);
}

TEST_F(NavCards, TwoFishingSpotCardsListALakeOnBothOnce)
{
    RootFile("mnt/mmc0/lakes/lakelist.txt", Line("Alpha", 1, 1) + Line("Gamma", 2, 2));
    RootFolder("mnt/mmc0/lakes/alpha");
    RootFolder("mnt/mmc0/lakes/gamma");
    // "Alpha " is slot 0's "Alpha" (trailing blanks do not count); "Delta" is new, in slot 1's
    // third folder.
    RootFile("mnt/mmc1/lakes/lakelist.txt", Line("Alpha ", 1, 1) + Line("Beta", 3, 3) + Line("Delta", 4, 4));
    for (const char* d : {"a", "b", "d"})
        RootFolder(std::string("mnt/mmc1/lakes/") + d);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    T_PELLANDORIX_vResetPellandorixMenuStatus(TRUE);
    Card("CSD0", TRUE);
    T_NAV_vTrackDefaults();
    ASSERT_NE(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    Card("CSD1", TRUE);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState()) << "a second card closes an open dialog";
    ASSERT_EQ(4u, U_SFS_u32NumberOfRecords());
    EXPECT_STREQ("Beta", U_SFS_pGetLakeName(2));
    EXPECT_STREQ("b", U_SFS_pGetLakeDirectory(2));
    EXPECT_STREQ("Delta", U_SFS_pGetLakeName(3));
    EXPECT_STREQ("d", U_SFS_pGetLakeDirectory(3));
    EXPECT_STREQ("/mnt/mmc1/lakes", U_SFS_pGetPath(3));
    // A second card takes the fishing-spot menu down: its keys but Power go.
    EXPECT_FALSE(T_PELLANDORIX_bMenuIsUp());
    bool bReleased = false;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        bReleased |= m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS;
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_TRUE(bReleased);
}

// Names are whole names (a prefix is another lake), directories are paired in byte order in
// any locale, and a directory name too long for a record is no lake directory; nor is a file,
// while a link to a folder is one.
TEST_F(NavCards, LakeNamesAreWholeAndDirectoriesPairInByteOrder)
{
    RootFile("mnt/mmc0/lakes/lakelist.txt", Line("Long Lake", 1, 1));
    RootFolder("mnt/mmc0/lakes/long_lake");
    const std::string tooLong(20, 'x');
    RootFile("mnt/mmc1/lakes/lakelist.txt",
             Line("Long", 2, 2) + Line("Mid", 3, 3) + Line("Zed", 4, 4) + Line("Zz", 5, 5));
    for (const std::string& d : {std::string("b"), std::string("B"), std::string("a"), tooLong})
        RootFolder("mnt/mmc1/lakes/" + d);
    RootFile("mnt/mmc1/lakes/a.txt", "");
    const std::filesystem::path lakes1 = std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc1/lakes";
    std::filesystem::create_directory_symlink(lakes1 / "a", lakes1 / "c");
    std::filesystem::create_symlink(lakes1 / "a.txt", lakes1 / "cb");
    (void)setlocale(LC_COLLATE, "en_US.UTF-8"); // where present: alphasort would give a, b, B
    testing::internal::CaptureStdout();
    Card("CSD0", TRUE);
    Card("CSD1", TRUE);
    const std::string log = testing::internal::GetCapturedStdout();
    (void)setlocale(LC_COLLATE, "C");
    EXPECT_NE(std::string::npos, log.find("lake directory " + tooLong + " skipped")) << log;
    ASSERT_EQ(5u, U_SFS_u32NumberOfRecords());
    EXPECT_STREQ("Long Lake", U_SFS_pGetLakeName(0));
    const char* names[] = {"Long", "Mid", "Zed", "Zz"};
    const char* dirs[] = {"B", "a", "b", "c"};
    for (U32 i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(names[i], U_SFS_pGetLakeName(i + 1));
        EXPECT_STREQ(dirs[i], U_SFS_pGetLakeDirectory(i + 1));
        EXPECT_STREQ("/mnt/mmc1/lakes", U_SFS_pGetPath(i + 1));
    }
    EXPECT_EQ(1, U_SFS_s32ExistingLakeIndex(const_cast<char*>("Long "), 0));
    EXPECT_EQ(0, U_SFS_s32ExistingLakeIndex(const_cast<char*>("Long Lake"), -1));
    EXPECT_EQ(-1, U_SFS_s32ExistingLakeIndex(const_cast<char*>("Lon"), -1));
}

TEST_F(NavCards, ABadLakeListLoadsNothingWithoutFailing)
{
    std::string many;
    for (int i = 0; i < 4000; ++i)
        many += "x\n";
    struct CASE
    {
        const char* what;
        bool bListFile;
        std::string list;
        bool bLoaded;
        U32 u32Lakes;
    } cases[] = {
        {"no list", false, "", false, 0},
        {"an empty list", true, "", true, 0},
        {"a line without numbers", true, "Lonely\n", true, 1},
        {"a line of 300 characters counts twice", true, std::string(300, 'x') + "\n", true, 2},
        {"more lakes than one memory block holds", true, many, false, 0},
    };
    for (const CASE& c : cases)
    {
        std::filesystem::remove_all(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes");
        RootFolder("mnt/mmc0/lakes");
        if (c.bListFile) RootFile("mnt/mmc0/lakes/lakelist.txt", c.list);
        EXPECT_EQ(c.bLoaded, U_SFS_bLoadLakeList(MMC0) != FALSE) << c.what;
        EXPECT_EQ(c.u32Lakes, U_SFS_u32NumberOfRecords()) << c.what;
    }
    EXPECT_EQ(nullptr, U_SFS_pGetLakeName(2));
    EXPECT_EQ(-1, U_SFS_s32ExistingLakeIndex(const_cast<char*>("zzz"), -1));
}

// ---- the lake-chart source ----

// The first fix with the lake chart as chart source.
std::vector<MenuRequest> FirstFixOnTheLakeChart()
{
    PutU32("IPCS", CSM_TARNWOLDEN);
    (void)MenuCapture_Take();
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    return MenuCapture_Take();
}

TEST_F(NavCards, TheChartCardTabAndTheMapSourceComeOnceWithTheFirstFix)
{
    std::vector<MenuRequest> m = FirstFixOnTheLakeChart();
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_TAB, CUR_JQ_Chart));
    for (DB_TEXT_TABLE t : {CUR_Depth_Colors, CUR_Depth_Highlight, CUR_Depth_Highlight_Range,
                            CUR_Water_Level_Offset, CUR_Shallow_Water_Highlight})
        EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, t, CUR_JQ_Chart)) << t[0];
    for (const MenuRequest& r : m)
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == CUR_Water_Level_Offset)
        {
            const MENU_LIMITS& metres = r.item.descriptor.parameters.slider.pLimits[0];
            EXPECT_EQ(U_METRES, metres.Units);
            EXPECT_EQ(-60.0f, metres.fMinimum);
            EXPECT_EQ(0.25f, metres.fIncrement);
            EXPECT_EQ(FCID("SCLO"), r.item.descriptor.parameters.slider.FourCharId);
        }
        else if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == CHART_Map_Source)
        {
            EXPECT_EQ(CUR_Chart, r.tab);
            const M_SELECTION_BOX_PARAMETERS& s = r.item.descriptor.parameters.selector;
            ASSERT_EQ(3u, s.numberSelections) << "no chart card in slot 0";
            EXPECT_EQ("Auto", MenuCapture_Text(s.pSelectionList[0]));
            EXPECT_EQ("YasTel", MenuCapture_Text(s.pSelectionList[1]));
            EXPECT_EQ(4u, s.pSelectionValueArray[2]);
        }
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, CHART_Map_Source));
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    m = MenuCapture_Take();
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_TAB, CUR_JQ_Chart));
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Depth_Colors));
}

TEST_F(NavCards, AChosenChartCardThatIsGoneFallsBackToAuto)
{
    PutU32("SCSL", 2);
    (void)FirstFixOnTheLakeChart();
    EXPECT_EQ(0u, StoreFetchU32(FCID("SCSL")));
}

TEST_F(NavCards, OneLayerOffersNoOverlays)
{
    const std::vector<MenuRequest> m = FirstFixOnTheLakeChart();
    EXPECT_EQ(1, CountPane(m, CMD_ID_UNREGISTER_MENU_ITEM, Overlay_Options, CHART_PLUS_CHART_VIEW_PRIORITY,
                           SPLIT_RIGHT_WINDOW));
    EXPECT_EQ(1, CountPane(m, CMD_ID_UNREGISTER_MENU_ITEM, Overlay_Options,
                           CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Base_Layer));
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, Overlay_Options));
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Contour_Lines, CUR_JQ_Chart));
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Lake_List)) << "the lake-chart list is empty";
}

TEST_F(NavCards, ACardWithAerialPhotosOffersBaseAndOverlayLayers)
{
    // The chart task found a lake-chart card with aerial photos in slot 0 and asks for the
    // layer list.
    PutB("CSD0", TRUE);
    PutS32("CSL0", TARNWOLDEN_PLUS);
    PutU32("CLMB", 1);
    PutS32("CLMO", 7);
    PutS32("SCB1", 0);
    PutU32("CSLR", 1);
    NavMail();
    EXPECT_EQ(0u, StoreFetchU32(FCID("CSLR")));
    BOOLEAN bReady = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CLMR"), &bReady, nullptr, nullptr) && bReady);
    EXPECT_EQ(2u, U_CHART_GENERIC_u32NumOfRecords()) << "the card and its aerial photos";
    EXPECT_EQ(0u, StoreFetchU32(FCID("CLGB"))) << "both records are the card's group";

    std::vector<MenuRequest> m = FirstFixOnTheLakeChart();
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Base_Layer, CUR_JQ_Chart));
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, Overlay_Options, CUR_JQ_Chart));
    EXPECT_GE(Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Base_Overlay_Reset, CUR_JQ_Chart), 1);
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Map_Overlay, Overlay_Options));
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Overlay_Transparency, Overlay_Options));
    EXPECT_EQ(1, CountPane(m, CMD_ID_REGISTER_MENU_ITEM, Overlay_Options, CHART_PLUS_CHART_VIEW_PRIORITY,
                           SPLIT_RIGHT_WINDOW));
    EXPECT_EQ(0, Count(m, CMD_ID_UNREGISTER_MENU_ITEM, Overlay_Options));
    EXPECT_EQ(-1, GetS32("CLMO")) << "an overlay beyond the two records";

    // The reset takes its item from the tab it was put in.
    OnNav(T_NAV_vResetBaseOverlaySelections);
    EXPECT_EQ(1,
              Count(MenuCapture_Take(), CMD_ID_UNREGISTER_MENU_ITEM, CUR_Base_Overlay_Reset, CUR_JQ_Chart));

    // Zuriderev charts: the lake-chart layer items go.
    PutU32("IPCS", CSM_NORMAL);
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    m = MenuCapture_Take();
    for (DB_TEXT_TABLE t : {CUR_Lake_List, CUR_Base_Layer, Overlay_Options})
        EXPECT_GE(Count(m, CMD_ID_UNREGISTER_MENU_ITEM, t, CUR_JQ_Chart), 1) << t[0];
    EXPECT_EQ(1, CountPane(m, CMD_ID_UNREGISTER_MENU_ITEM, Overlay_Options,
                           CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Base_Layer));
}

TEST_F(NavCards, ASlotRescanWithoutLakeChartCardsResetsTheLayers)
{
    PutS32("CSL0", UNKNOWN);
    PutS32("CSL1", UNKNOWN);
    PutU32("CLMB", 3);
    PutU32("CSLR", 1);
    NavMail();
    EXPECT_EQ(0u, StoreFetchU32(FCID("CSLR")));
    EXPECT_EQ(0u, StoreFetchU32(FCID("CLMB")));
    EXPECT_EQ(-1, GetS32("CLMO"));
    EXPECT_EQ(-1, GetS32("CLRO"));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32NumOfRecords());
}
} // namespace

namespace
{
// Each slot rescan builds the layer list anew from the whole cards the chart task found. A layer
// folder whose path is longer than a record holds is left out (cut, it would name another).
TEST_F(NavCards, WholeLakeChartCardsBecomeLayerRecords)
{
    for (const std::string& layer : {std::string("QZ"), std::string("BT"), std::string(130, 'L')})
        RootFolder("mnt/mmc1/" + layer + "/tarnwold");
    RootFolder("mnt/mmc1/photos");
    struct CASE
    {
        S32 slot0, slot1;
        U32 u32Records;
    } cases[] = {
        {TARNWOLDEN, UNKNOWN, 1},        {SKELVAN, UNKNOWN, 1},
        {TARNWOLDEN_PLUS, UNKNOWN, 2},   {UNKNOWN, NILVARDAS, 3}, // the card and its two layer folders
        {TARNWOLDEN_PLUS, NILVARDAS, 5}, {ZURIDEREV, UNKNOWN, 0},
    };
    PutB("CSD0", TRUE);
    PutB("CSD1", TRUE);
    for (const CASE& c : cases)
    {
        PutS32("CSL0", c.slot0);
        PutS32("CSL1", c.slot1);
        PutU32("CSLR", 1);
        NavMail();
        EXPECT_EQ(c.u32Records, U_CHART_GENERIC_u32NumOfRecords()) << c.slot0 << " " << c.slot1;
        EXPECT_EQ(0u, StoreFetchU32(FCID("CSLR")));
    }
}

// The name is the sixth line of the card's information file, cut at its line end and to 13
// characters.
TEST_F(NavCards, ALakeChartCardIsNamedByItsInformationFile)
{
    std::string setup(24, '\0');
    setup[8] = 'A', setup[9] = 'B';
    RootFile("mnt/mmc0/Tarnwold/setup.bin", setup);
    RootFile("mnt/mmc0/Tarnwold/ABminfo.txt", "1\n2\n3\n4\n5\nNorth Shore\r\n");
    struct CASE
    {
        S32 type;
        const char* name;
    } cases[] = {{UNKNOWN, ""}, {ZURIDEREV, ""}, {CHARTSELECT, "ChartSelect"}, {SKELVAN, "North Shore"}};
    for (const CASE& c : cases)
    {
        PutS32("CSL0", c.type);
        EXPECT_STREQ(c.name, U_CHART_GENERIC_pcChartCardName(0)) << c.type;
    }
    RootFile("mnt/mmc0/Tarnwold/ABminfo.txt", "1\n2\n3\n4\n5\nA much longer card name\n");
    EXPECT_STREQ("A much longer", U_CHART_GENERIC_pcChartCardName(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcChartCardName(2));
}
} // namespace
