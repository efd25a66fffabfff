// The waypoint select list and its two lake modes, driven by their keys: the Sort By row and
// the ranges, the ends of the list, scrolling, the choice, the question; the lake ranges of a
// fishing-spot card's list (what falls in no range, the order, the 3000-lake limit).
#include "chart/u_chart_generic.h"
#include "fishing/u_sfs.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "nav/t_nav.h"
#include "navedit_env.h"
#include "support/store_fetch.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class NavEditSelect : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavEdit_vFresh();
        s_vChosen.clear();
    }
    static std::vector<S32> s_vChosen;
    static void Chose(U32 n) { s_vChosen.push_back((S32)n); }
    static void ChoseLake(S32 n) { s_vChosen.push_back(n); }
    static NAV_WPT_SELECT S() { return T_NAV_EDIT_GetWptSel(); }
    // n waypoints named A0, A1, ... created one second apart, the first the newest.
    static std::vector<U16> Waypoints(int n)
    {
        std::vector<U16> v;
        for (int i = 0; i < n; ++i)
            v.push_back(NavEdit_u16Waypoint(("A" + std::to_string(i)).c_str(), 45.0 + i * 0.01, -122.0, 1, 0,
                                            1700000000u - (U32)i));
        return v;
    }
    // A fishing-spot card in slot 0 with these lakes, loaded.
    static void Lakes(const std::vector<std::string>& names)
    {
        std::string list;
        for (const std::string& n : names)
            list += n + "| -93.5 | 45.0 | -93.4 | 45.0 | -93.4 | 45.1 | -93.5 | 45.1\n";
        NavEdit_vRootFile("mnt/mmc0/lakes/lakelist.txt", list);
        ASSERT_TRUE(U_SFS_bLoadLakeList(MMC0));
    }
    static std::vector<std::string> LakeNames(void)
    {
        std::vector<std::string> v;
        const NAV_WPT_SELECT s = S();
        for (U32 i = 0; i < s.nCount; ++i)
            v.push_back(U_CHART_GENERIC_pcLakeListGetName(s.au16SortedIndexes[i], 1));
        return v;
    }
};
std::vector<S32> NavEditSelect::s_vChosen;

TEST_F(NavEditSelect, WithoutWaypointsNothingOpens)
{
    EXPECT_FALSE(T_NAV_EDIT_bSelectWaypointSetup(Chose, nullptr, "List", TRUE));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(0, NavEdit_nTake(M_VIEW, CMD_ID_REGISTER_LAYER));
    // The opener says so and gives a bad click.
    T_NAV_vSelectWaypointToCursorTo();
    EXPECT_EQ(std::vector<std::string>{NAV_No_Saved_Waypoints[0]}, NavEdit_vAlarms());
    EXPECT_EQ('b', NavEdit_cClick());
}

TEST_F(NavEditSelect, SortRowStepsNameTimeDistanceAndTheListStopsAtItsEnds)
{
    const std::vector<U16> w = Waypoints(3);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(Chose, nullptr, CUR_Select_Waypoint_Cursor[0], TRUE));
    EXPECT_EQ(-1, S().nPosition);
    EXPECT_EQ(NAV_WPT_SORT_BY_NAME, S().eSortBy);
    (void)NavEdit_cClick();
    NavEdit_bCursor(CURSOR_NORTH);
    EXPECT_EQ('b', NavEdit_cClick()) << "Up on the Sort By row";
    // Right: time, distance, then a bad click; each order written to SNWS at once.
    std::string clicks;
    std::vector<U32> stored;
    for (int i = 0; i < 3; ++i)
    {
        NavEdit_bCursor(CURSOR_EAST);
        clicks += NavEdit_cClick();
        stored.push_back(StoreFetchU32(FCID("SNWS")));
    }
    EXPECT_EQ("ggb", clicks);
    EXPECT_EQ((std::vector<U32>{1, 2, 2}), stored);
    EXPECT_EQ(-1, S().nPosition) << "the selection stays on the Sort By row";
    clicks.clear();
    for (int i = 0; i < 3; ++i)
    {
        NavEdit_bCursor(CURSOR_WEST);
        clicks += NavEdit_cClick();
    }
    EXPECT_EQ("ggb", clicks) << "Left back to name, then a bad click";
    EXPECT_EQ(NAV_WPT_SORT_BY_NAME, S().eSortBy);
    // Down to the last waypoint, then a bad click; Left on an entry too.
    for (int i = 0; i < 3; ++i)
        NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ(2, S().nPosition);
    (void)NavEdit_cClick();
    NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ('b', NavEdit_cClick());
    NavEdit_bCursor(CURSOR_WEST);
    EXPECT_EQ('b', NavEdit_cClick());
    (void)NavEdit_pDraw("navedit_select_last");
    // Right on an entry closes the list and hands its slot over.
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(std::vector<S32>{w[2]}, s_vChosen);
    // The next opening starts on the stored order; a stored 3 is shown and steps to time.
    NavEdit_vU32("SNWS", 9);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(Chose, nullptr, "List", TRUE));
    EXPECT_EQ(NAV_WPT_SORT_BY_WAYPOINTS, S().eSortBy);
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(NAV_WPT_SORT_BY_TIME, S().eSortBy);
}

// Six entries and the Sort By row are seven rows: the list scrolls (a taller box with the tab);
// five do not.
TEST_F(NavEditSelect, SixEntriesScrollFiveDoNot)
{
    const COLOR edge = gCOLOR_pcolColorTable[32];
    auto bottomEdge = [&](const char* name)
    {
        BITMAP* b = NavEdit_pPage();
        G_BMP_vSet(b, 0x1234);
        WINDOW_SPECIFICATION w{};
        T_NAV_EDIT_vRender(b, &w);
        NavEdit_vSave(b, name);
        for (int y = 0; y < 480; ++y)
            if (NavEdit_At(b, 400, y) == edge) return y;
        return -1;
    };
    Waypoints(5);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(Chose, nullptr, "List", TRUE));
    EXPECT_EQ(185, bottomEdge("navedit_select_five"));
    T_NAV_EDIT_vResetState();
    Waypoints(1);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(Chose, nullptr, "List", TRUE));
    EXPECT_EQ(161, bottomEdge("navedit_select_six"));
    // Scrolled down the Sort By row is hidden: the box begins at 175.
    for (int i = 0; i < 6; ++i)
        NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ(0, S().nTop);
    EXPECT_EQ(175 - 136 + 1, bottomEdge("navedit_select_scrolled")) << "the detail box below the list";
}

TEST_F(NavEditSelect, AConfirmedChoiceAsksAndNoClosesTheWholeList)
{
    Waypoints(2);
    ASSERT_TRUE(T_NAV_EDIT_bSelectWaypointSetup(Chose, Save_Changes, "List", TRUE));
    NavEdit_bCursor(CURSOR_SOUTH);
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(NAV_EDIT_SELECT_WAYPOINT, T_NAV_EDIT_eGetState()) << "the question waits";
    EXPECT_TRUE(s_vChosen.empty());
    T_NAV_vSWCancel();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_TRUE(s_vChosen.empty());
    T_MESSAGEBOX_vResetConfState();
}

TEST_F(NavEditSelect, LakeRangesSkipTheEmptyOnesAndNamesOutsideEveryRange)
{
    // None from A to F: the list opens on M to R, in name order without regard to case.
    Lakes({"Mud", "7 Mile Lake", "moose", "Swan"});
    ASSERT_TRUE(T_NAV_EDIT_bSelectPQLakeListSetup(ChoseLake, nullptr, "Select Lake"));
    EXPECT_EQ(NAV_LAKELIST_SORT_BY_M_R, S().eSortByLakeList);
    EXPECT_EQ((std::vector<std::string>{"moose", "Mud"}), LakeNames());
    // Up on the range row wraps to the last lake, Down on it back to the row.
    NavEdit_bCursor(CURSOR_NORTH);
    EXPECT_EQ(1, S().nPosition);
    NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ(-1, S().nPosition);
    (void)NavEdit_cClick();
    // The fishing-spot list ends at S to Z.
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ((std::vector<std::string>{"Swan"}), LakeNames());
    EXPECT_EQ('g', NavEdit_cClick());
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ('b', NavEdit_cClick());
    (void)NavEdit_pDraw("navedit_lakes_s_z");
    NavEdit_bCursor(CURSOR_SOUTH);
    NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    ASSERT_EQ(1u, s_vChosen.size());
    EXPECT_STREQ("Swan", U_SFS_pGetLakeName((U32)s_vChosen[0]));

    // "alder" before "Birch"; a name beginning with a digit is in no range, not even alone.
    Lakes({"Birch", "alder", "Crane"});
    ASSERT_TRUE(T_NAV_EDIT_bSelectPQLakeListSetup(ChoseLake, nullptr, "Select Lake"));
    EXPECT_EQ((std::vector<std::string>{"alder", "Birch", "Crane"}), LakeNames());
    T_NAV_EDIT_vResetState();
    // A name of any length and bytes is shown cut to 40 characters, " (HD)" only where it fits.
    Lakes({std::string("a") + std::string(126, '\xFE'), "ab"});
    ASSERT_TRUE(T_NAV_EDIT_bSelectPQLakeListSetup(ChoseLake, nullptr, "Select Lake"));
    NavEdit_bCursor(CURSOR_SOUTH);
    (void)NavEdit_pDraw("navedit_lakes_long_name");
    T_NAV_EDIT_vResetState();
    Lakes({"7 Mile Lake"});
    EXPECT_FALSE(T_NAV_EDIT_bSelectPQLakeListSetup(ChoseLake, nullptr, "Select Lake"));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    (void)NavEdit_cClick();
    T_NAV_vSelectPQLakeListToCursorTo();
    EXPECT_EQ(std::vector<std::string>{CUR_Lake_List_Empty[0]}, NavEdit_vAlarms());
    EXPECT_EQ('b', NavEdit_cClick());
}

// A range of more lakes than the index buffer holds stops at 3000 (the buffer's size).
TEST_F(NavEditSelect, ARangeOfMoreThan3000LakesStopsAt3000)
{
    std::vector<std::string> names;
    for (int i = 0; i < 3100; ++i)
        names.push_back("a" + std::to_string(100000 + i));
    Lakes(names);
    ASSERT_EQ(3100u, U_CHART_GENERIC_nLakeListGetNumberOfRecords(1));
    std::vector<U16> buffer(NAV_EDIT_MAX_ENTRIES + 8, 0xBEEF);
    U32 n = 0;
    T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_BY_A_F, buffer.data(), 1, &n);
    EXPECT_EQ(NAV_EDIT_MAX_ENTRIES, n);
    EXPECT_EQ(0xBEEF, buffer[NAV_EDIT_MAX_ENTRIES]) << "nothing past the buffer";
    ASSERT_TRUE(T_NAV_EDIT_bSelectPQLakeListSetup(ChoseLake, nullptr, "Select Lake"));
    EXPECT_EQ(NAV_EDIT_MAX_ENTRIES, S().nCount);
}

// The lake-chart list has no records in this build: nothing opens and the cursor position is
// left as the caller had it.
TEST_F(NavEditSelect, TheLakeChartListIsEmptyAndItsPointIsLeftAlone)
{
    EXPECT_FALSE(T_NAV_EDIT_bSelectLakeListSetup(Chose, nullptr, "Lakes"));
    POINT p{12, 34};
    S32 scale = 7;
    T_NAV_vCopyLakeListPoint(0, &p, &scale);
    EXPECT_EQ(12, p.x);
    EXPECT_EQ(34, p.y);
    EXPECT_EQ(7, scale);
    EXPECT_STREQ("", U_CHART_GENERIC_pcLakeListGetInfo1(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcLakeListGetName(0, 0));
}
} // namespace
