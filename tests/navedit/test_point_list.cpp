// The Go To point list: it opens also when empty, its sort row offers name to routes, a
// choice hands the entry over and closes the list, and a full store with its routes fits.
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit_env.h"
#include "support/store_fetch.h"
#include "graphics/texts.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
class NavEditPoints : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavEdit_vFresh();
        s_vChosen.clear();
    }
    static std::vector<ST_POINT_TYPE_INDEX> s_vChosen;
    static void Chose(ST_POINT_TYPE_INDEX* p)
    {
        s_vChosen.push_back(*p);
        EXPECT_EQ(NAV_EDIT_SELECT_TWR_POINT, T_NAV_EDIT_eGetState()) << "the callback comes first";
    }
    static NAV_TWR_POINT_SELECT P() { return T_NAV_EDIT_GetTwrPointSel(); }
    static U16 Route(U16 a, U16 b, const char* name, bool bLocked = false)
    {
        ROUTE r{};
        if (bLocked) r.u32CountWord = ROUTE_NOT_SHARED;
        r.anWaypoint[0] = a;
        r.anWaypoint[1] = b;
        U_NAV_TWR_vSetRouteCount(&r, 2);
        std::strncpy(r.sName, name, sizeof r.sName);
        U16 n = 0xFFFF;
        NavEdit_vOnNav([&] { n = T_NAV_u16RouteAdd(&r); });
        return n;
    }
};
std::vector<ST_POINT_TYPE_INDEX> NavEditPoints::s_vChosen;

TEST_F(NavEditPoints, AnEmptyListOpensWithItsSortRowOnly)
{
    EXPECT_FALSE(T_NAV_EDIT_bSelectTWRPointSetup(Chose, nullptr, "Select Point to Go To", TRUE, TRUE, TRUE));
    EXPECT_EQ(NAV_EDIT_SELECT_TWR_POINT, T_NAV_EDIT_eGetState());
    EXPECT_EQ(0u, P().nCount);
    (void)NavEdit_cClick();
    NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ('b', NavEdit_cClick());
    (void)NavEdit_pDraw("navedit_points_empty");
}

TEST_F(NavEditPoints, SortRowOffersNameToRoutesAndAChoiceGoesToTheCallback)
{
    const U16 a = NavEdit_u16Waypoint("Bravo", 45.0, -122.0), b = NavEdit_u16Waypoint("Alpha", 45.1, -122.0);
    (void)Route(a, b, "Charlie");
    ASSERT_TRUE(
        T_NAV_EDIT_bSelectTWRPointSetup(Chose, nullptr, NAV_Select_Point_To_Go_To[0], TRUE, TRUE, TRUE));
    EXPECT_EQ(3u, P().nCount);
    (void)NavEdit_cClick();
    NavEdit_bCursor(CURSOR_WEST);
    EXPECT_EQ('b', NavEdit_cClick()) << "Left at Name";
    std::string clicks;
    for (int i = 0; i < 6; ++i)
    {
        NavEdit_bCursor(CURSOR_EAST);
        clicks += NavEdit_cClick();
    }
    EXPECT_EQ("gggggb", clicks) << "Right up to Routes, then a bad click";
    EXPECT_EQ(5u, StoreFetchU32(FCID("SNWS")));
    EXPECT_EQ(1u, P().nCount) << "the routes alone";
    for (int i = 0; i < 5; ++i)
        NavEdit_bCursor(CURSOR_WEST);
    EXPECT_EQ(0u, StoreFetchU32(FCID("SNWS")));
    // By name: Alpha, Bravo, Charlie; the second goes to the callback, then the list closes.
    NavEdit_bCursor(CURSOR_SOUTH);
    NavEdit_bCursor(CURSOR_SOUTH);
    (void)NavEdit_pDraw("navedit_points_bravo");
    NavEdit_bCursor(CURSOR_EAST);
    ASSERT_EQ(1u, s_vChosen.size());
    EXPECT_EQ((U32)TWR_POINT_TYPE_WPT, T_NAV_u32PointType(&s_vChosen[0]));
    EXPECT_EQ(a, T_NAV_u16PointIndex(&s_vChosen[0]));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
}

// Every waypoint slot the store gives and a route for each of the 50 route slots make more
// entries than there are slots: the list holds them all.
TEST_F(NavEditPoints, AFullStoreAndAllItsRoutesFitTheList)
{
    std::vector<U16> slots;
    for (int i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        // Shared ones fill from the bottom, locked ones from the top.
        const U8 kind = (U8)(NAV_SLOT_WAYPOINT | (i % 2 ? NAV_STATUS_NOT_SHARED : 0));
        const U16 s = NavEdit_u16Waypoint(("A" + std::to_string(i)).c_str(), 40.0 + i * 1e-4, -120.0, kind);
        if (s == 0xFFFF) break;
        slots.push_back(s);
    }
    ASSERT_GT(slots.size(), 2900u);
    // Shared routes of shared waypoints, locked ones of locked waypoints; without the
    // separator between the partitions every route slot takes one.
    (void)T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    for (int r = 0; r < NAV_MAX_ROUTES; ++r)
    {
        const int k = 4 * (r / 2) + r % 2;
        ASSERT_NE(0xFFFF, Route(slots[k], slots[k + 2], ("R" + std::to_string(r)).c_str(), r % 2 == 1))
            << r << " " << slots.size();
    }
    (void)T_NAV_TWR_bDisableShareLockSeperator(FALSE);
    (void)T_NAV_EDIT_bSelectTWRPointSetup(Chose, nullptr, "Go", TRUE, TRUE, TRUE);
    const NAV_TWR_POINT_SELECT p = P();
    ASSERT_EQ(slots.size() + NAV_MAX_ROUTES, p.nCount);
    EXPECT_GT(p.nCount, NAV_EDIT_MAX_ENTRIES);
    EXPECT_EQ((U32)TWR_POINT_TYPE_ROUTE, T_NAV_u32PointType(&p.atSortedList[p.nCount - 1]))
        << "the routes last, by name";
}
} // namespace
