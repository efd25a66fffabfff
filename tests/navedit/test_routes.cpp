// The route dialogs driven by their keys: appending up to 50 points, moving and deleting a
// point through its menu, the saves of an incomplete route, the direction row of the route
// list, and magnetic leg bearings of the route information.
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit_env.h"
#include "position/nv.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
class NavEditRoutes : public ::testing::Test
{
  protected:
    void SetUp() override { NavEdit_vFresh(); }
    static NAV_ROUTE_EDIT R() { return T_NAV_EDIT_GetRteEdit(); }
    static void Keys(std::initializer_list<CURSOR_POSITION> keys)
    {
        for (CURSOR_POSITION c : keys)
            (void)NavEdit_bCursor(c);
    }
    static U32 Points()
    {
        const NAV_ROUTE_EDIT r = T_NAV_EDIT_GetRteEdit();
        return U_NAV_TWR_u32RouteCount(&r.Route);
    }
};

TEST_F(NavEditRoutes, PointsAreAppendedMovedAndDeleted)
{
    const U16 a = NavEdit_u16Waypoint("Alpha", 45.0, -122.0), b = NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    T_NAV_EDIT_vEditRouteSetup(0, nullptr, nullptr, CUR_Route0);
    Keys({CURSOR_SOUTH, CURSOR_EAST}); // Waypoints, into the all-waypoints list (the route is empty)
    ASSERT_EQ(RTE_EDIT_WPTS_ALL, R().eState);
    (void)NavEdit_cClick();
    // Alpha, then Alpha again is refused; Alpha and Bravo in turn up to 50, the 51st refused.
    Keys({CURSOR_EAST});
    EXPECT_EQ(RTE_EDIT_WPTS_RTE, R().eState);
    EXPECT_EQ(1u, Points());
    (void)NavEdit_cClick();
    Keys({CURSOR_WEST, CURSOR_EAST});
    EXPECT_EQ('2', NavEdit_cClick()) << "Left a good click, the same point again a bad one";
    EXPECT_EQ(1u, Points());
    Keys({CURSOR_SOUTH, CURSOR_EAST}); // Bravo
    for (U32 i = 2; i < 50; ++i)
        Keys({CURSOR_WEST, i % 2 ? CURSOR_SOUTH : CURSOR_NORTH, CURSOR_EAST});
    ASSERT_EQ(50u, Points());
    EXPECT_EQ(42, R().nRteTop) << "the new last point shown";
    Keys({CURSOR_WEST, CURSOR_NORTH});
    (void)NavEdit_cClick();
    Keys({CURSOR_EAST});
    EXPECT_EQ('b', NavEdit_cClick());
    EXPECT_EQ(50u, Points());
    EXPECT_EQ(RTE_EDIT_WPTS_ALL, R().eState);
    (void)NavEdit_pDraw("navedit_route_full");

    // A route of three: the second point moved up becomes the first, the menu turns to Down;
    // deleting the only point left sends the editor back to the all-waypoints list.
    T_NAV_EDIT_vEditRouteSetup(1, nullptr, nullptr, CUR_Route1);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_WEST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_WEST,
          CURSOR_NORTH, CURSOR_EAST}); // Alpha, Bravo, Alpha
    ASSERT_EQ(3u, Points());
    const U16 second = R().Route.anWaypoint[1];
    Keys({CURSOR_NORTH}); // the second point
    ASSERT_EQ(1, R().nRtePosition);
    Keys({CURSOR_EAST});
    ASSERT_EQ(RTE_EDIT_MENU_UP, R().eState);
    Keys({CURSOR_EAST});
    EXPECT_EQ(second, R().Route.anWaypoint[0]);
    EXPECT_EQ(RTE_EDIT_MENU_DOWN, R().eState);
    (void)NavEdit_pDraw("navedit_route_point_menu");
    // Down to the second-to-last and down again: the menu turns to Up.
    Keys({CURSOR_EAST, CURSOR_EAST});
    EXPECT_EQ(2, R().nRtePosition);
    EXPECT_EQ(RTE_EDIT_MENU_UP, R().eState);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST}); // Delete, twice
    EXPECT_EQ(1u, Points());
    EXPECT_EQ(RTE_EDIT_MENU_DEL, R().eState);
    (void)NavEdit_cClick();
    Keys({CURSOR_NORTH});
    EXPECT_EQ('b', NavEdit_cClick()) << "the only point: no Up or Down entry";
    Keys({CURSOR_EAST});
    EXPECT_EQ(0u, Points());
    EXPECT_EQ(RTE_EDIT_WPTS_ALL, R().eState);
    (void)a;
    (void)b;
}

TEST_F(NavEditRoutes, AnIncompleteRouteIsNotSaved)
{
    NavEdit_u16Waypoint("Alpha", 45.0, -122.0);
    NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    static int s_nSaved = -1;
    s_nSaved = -1;
    T_NAV_EDIT_vEditRouteSetup(
        2, [](U32 n) { s_nSaved = (int)n; }, nullptr, CUR_Route2);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST}); // one point
    Keys({CURSOR_WEST, CURSOR_WEST});               // back to the Waypoints row
    ASSERT_EQ(RTE_EDIT_WPTS, R().eState);
    Keys({CURSOR_SOUTH});
    (void)NavEdit_vAlarms();
    (void)NavEdit_cClick();
    Keys({CURSOR_EAST});
    EXPECT_EQ(std::vector<std::string>{EDIT_Cant_Save_Incomplete_Route[0]}, NavEdit_vAlarms());
    EXPECT_EQ('b', NavEdit_cClick());
    EXPECT_EQ(NAV_EDIT_ROUTE, T_NAV_EDIT_eGetState());
    // Leaving asks to discard it; Yes cancels and closes.
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_ROUTE, T_NAV_EDIT_eGetState());
    T_NAV_vERCancel();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    T_MESSAGEBOX_vResetConfState();
    // Two points save, through the store.
    T_NAV_EDIT_vEditRouteSetup(
        2, [](U32 n) { s_nSaved = (int)n; }, nullptr, CUR_Route2);
    Keys({CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_WEST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_WEST,
          CURSOR_WEST, CURSOR_SOUTH, CURSOR_EAST});
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(2, s_nSaved);
    ASSERT_NE(nullptr, T_NAV_pGetRoute(2));
    EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(2)));
}

TEST_F(NavEditRoutes, TheDirectionRowChoosesReverse)
{
    const U16 a = NavEdit_u16Waypoint("Alpha", 45.0, -122.0), b = NavEdit_u16Waypoint("Bravo", 45.1, -122.0);
    EXPECT_FALSE(T_NAV_EDIT_bSelectRouteSetup(TRUE, nullptr, nullptr, CUR_Route0)) << "no route yet";
    ROUTE r{};
    r.anWaypoint[0] = a;
    r.anWaypoint[1] = b;
    U_NAV_TWR_vSetRouteCount(&r, 2);
    std::strncpy(r.sName, "Home", sizeof r.sName);
    U16 n = 0xFFFF;
    NavEdit_vOnNav([&] { n = T_NAV_u16RouteAdd(&r); });
    ASSERT_NE(0xFFFF, n);
    static std::pair<int, int> s_got{-1, -1};
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(
        TRUE,
        [](U32 i, BOOLEAN bRev) {
            s_got = {(int)i, (int)bRev};
        },
        nullptr, CUR_Route0));
    (void)NavEdit_cClick();
    Keys({CURSOR_NORTH});
    EXPECT_EQ('b', NavEdit_cClick()) << "Up on the direction row";
    Keys({CURSOR_WEST});
    EXPECT_EQ('b', NavEdit_cClick()) << "already Forward";
    Keys({CURSOR_EAST});
    EXPECT_EQ('g', NavEdit_cClick());
    (void)NavEdit_pDraw("navedit_route_select");
    Keys({CURSOR_SOUTH, CURSOR_EAST});
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ(std::make_pair((int)n, 1), s_got);
}

// A leg at 5 degrees true with headings in magnetic degrees and a variation of 10 shows 355.
TEST_F(NavEditRoutes, MagneticLegBearingsLoseTheVariation)
{
    const POINT pa{0, 5000000};
    const POINT pb{(S32)std::lround(std::sin(5.0 * M_PI / 180) * 10000),
                   5000000 + (S32)std::lround(std::cos(5.0 * M_PI / 180) * 10000)};
    POSITION da{}, db{};
    (void)nv_MeterToDegr(&pa, &da);
    (void)nv_MeterToDegr(&pb, &db);
    const U16 a = NavEdit_u16Waypoint("A", da.lat, da.lon), b = NavEdit_u16Waypoint("B", db.lat, db.lon);
    ROUTE r{};
    r.anWaypoint[0] = a;
    r.anWaypoint[1] = b;
    U_NAV_TWR_vSetRouteCount(&r, 2);
    U16 n = 0xFFFF;
    NavEdit_vOnNav([&] { n = T_NAV_u16RouteAdd(&r); });
    ASSERT_NE(0xFFFF, n);
    NavEdit_vU32("SUHD", U_DEG_MAGNETIC);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 10.0f, P_NORMAL, D_FLOAT, nullptr,
                                            DB_NEVER_EXPIRES);
    T_NAV_EDIT_vRouteInfoSetup(n, CUR_Route0);
    EXPECT_NEAR(355.0, T_NAV_EDIT_GetRteInfo().fBRG[0], 0.05);
    EXPECT_NEAR(7546.0f, T_NAV_EDIT_GetRteInfo().fDTG[0], 20.0f) << "10 km of Mercator metres at 41 degrees";
    (void)NavEdit_pDraw("navedit_route_info");
    NavEdit_vU32("SUHD", U_DEG_TRUE);
    T_NAV_EDIT_vRouteInfoSetup(n, CUR_Route0);
    EXPECT_NEAR(5.0, T_NAV_EDIT_GetRteInfo().fBRG[0], 0.05);
}
} // namespace
