// The routes through the cursor waypoint: their express items, the Go To info menu, and
// travelling a stored route forward, in reverse, from a point and turned round.
#include "support.h"

namespace
{
// Five waypoints A to E lie 1000 m apart east of the boat and form the route ALPHA, with the
// cursor on C. C is the third point in both directions, so its place in the route is the same
// forward and in reverse.
class NavRoutes : public NavCursor
{
  protected:
    U16 w[5] = {};
    U16 route = NAV_NONE;
    void SetUp() override
    {
        NavCursor::SetUp();
        const char* names[5] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i)
            w[i] = AddWaypoint(East(1000 * (i + 1)), names[i]);
        route = AddRoute({w[0], w[1], w[2], w[3], w[4]}, "ALPHA");
        ASSERT_NE(NAV_NONE, route);
        // The cursor on C.
        OnNav([this] { T_NAV_vCursorToWaypoint(w[2]); });
        // Drops the messages of the setup, so the tests see only those they cause themselves.
        Drain();
    }
    std::vector<U16> Forward() const { return {w[0], w[1], w[2], w[3], w[4]}; }
    std::vector<U16> Reverse() const { return {w[4], w[3], w[2], w[1], w[0]}; }
};

TEST_F(NavRoutes, TheCursorWaypointsRouteGetsASlotItem)
{
    EXPECT_EQ(route, StoreFetchU32(FCID("IRT0")));
    // B is on ALPHA as well, so slot 0 keeps its route, but its item is withdrawn and made anew
    // because the choices depend on whether the route is being travelled.
    OnNav([this] { T_NAV_vUpdateCursorWaypoint(w[1]); });
    std::vector<MENU_SEEN> m = Menus();
    bool bSlot = false;
    for (const MENU_SEEN& s : m)
        if (s.cmd == CMD_ID_REGISTER_MENU_ITEM && s.name == CUR_Route0)
        {
            bSlot = true;
            EXPECT_EQ(4u, s.choices) << "not travelled: four choices";
        }
    EXPECT_TRUE(bSlot);
    EXPECT_EQ(1, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Route0));
    // Travelled, it offers Edit and Delete only.
    OnNav([] { T_NAV_vTravelForwardRoute0(); });
    OnNav([this] { T_NAV_vUpdateCursorWaypoint(w[1]); });
    for (const MENU_SEEN& s : Menus())
        if (s.cmd == CMD_ID_REGISTER_MENU_ITEM && s.name == CUR_Route0)
        {
            EXPECT_EQ(2u, s.choices);
        }
}

TEST_F(NavRoutes, GoToOnATravelledRouteOffersThePointsAndTheLegControls)
{
    OnNav([] { T_NAV_vTravelForwardRoute0(); });
    ASSERT_EQ((S32)route, GetS32("CCRT"));
    // IPNE tells whether the autopilot is connected; without one, Cancel Navigation is in the
    // list.
    PutB("IPNE", FALSE);
    OnNav([this] { T_NAV_vCursorToWaypoint(w[2]); });
    Drain();
    Key(KEY_BIT_GOTO, KEY_DOWN);
    std::vector<MENU_SEEN> m = Menus();
    const MENU_SEEN* info = nullptr;
    for (const MENU_SEEN& s : m)
        if (s.cmd == CMD_ID_ACTIVATE_INFO_MENU) info = &s;
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(CUR_GoTo_Menu, info->name);
    EXPECT_EQ((std::vector<std::string>{"GoTo Position", "Forward from Point", "Reverse from Point",
                                        "Nav Data", "Cancel Navigation", "Reset XTE", "Skip Next Waypoint"}),
              Texts(info->titles));
    EXPECT_EQ("ALPHA", info->altName);
    // With the autopilot connected nothing offers Cancel Navigation.
    PutB("IPNE", TRUE);
    Key(KEY_BIT_GOTO, KEY_DOWN);
    for (const MENU_SEEN& s : Menus())
        if (s.cmd == CMD_ID_ACTIVATE_INFO_MENU)
        {
            EXPECT_EQ((std::vector<std::string>{"GoTo Position", "Forward from Point", "Reverse from Point",
                                                "Nav Data", "Reset XTE", "Skip Next Waypoint"}),
                      Texts(s.titles));
        }
    // The common form opens the floating menu instead of the info menu. It leaves out the entries
    // for the route's points, and Cancel Navigation is missing here too because IPNE is still
    // TRUE.
    OnNav([] { T_NAV_vHandleGoTo_Common(TRUE); });
    EXPECT_EQ((std::vector<std::string>{"Nav Data", "GoTo Position", "Reset XTE", "Skip Next Waypoint"}),
              FloatingItems(Menus(), GoTo_));
}

TEST_F(NavRoutes, AStoredRouteNotTravelledOffersTravelToo)
{
    Key(KEY_BIT_GOTO, KEY_DOWN);
    for (const MENU_SEEN& s : Menus())
        if (s.cmd == CMD_ID_ACTIVATE_INFO_MENU)
        {
            // Compared with a travelled route, the two Travel entries come in and the leg controls
            // (Cancel Navigation, Reset XTE, Skip Next Waypoint) fall away.
            EXPECT_EQ((std::vector<std::string>{"GoTo Position", "Forward from Point", "Reverse from Point",
                                                "Travel Forward", "Travel Reverse", "Nav Data"}),
                      Texts(s.titles));
        }
}

TEST_F(NavRoutes, FromPointTravelSteersToTheCursorWaypoint)
{
    OnNav([] { T_NAV_vReverseFromPoint0(); });
    EXPECT_EQ(Reverse(), RouteAfterStart());
    // The whole route is loaded, not just the rest from C. Entry 0 is the start, so in E D C B A
    // the waypoint C is entry 3, and steering begins there with E and D passed over. Forward, A B
    // C gives 3 again.
    EXPECT_EQ(3u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w[2], StoreFetchU32(FCID("IDWP")));
    EXPECT_EQ((S32)route, GetS32("CCRT"));
    EXPECT_TRUE(Has("note: Navigation begun along route ALPHA in reverse"));
    *T_NAV_pGetRouteTravel() = NAV_ROUTE_TRAVEL{nullptr, FALSE, FALSE, -1,    1,     0,  -1, FALSE,
                                                0,       FALSE, FALSE, FALSE, FALSE, {}, -1, nullptr, {}, {}};
    OnNav([] { T_NAV_vForwardFromPoint0(); });
    EXPECT_EQ(Forward(), RouteAfterStart());
    EXPECT_EQ(3u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w[2], StoreFetchU32(FCID("IDWP")));
    // A cursor waypoint not on the slot's route: nothing happens.
    const U16 other = AddWaypoint(East(-500), "X");
    // Written straight to the store, so slot 0 still holds ALPHA although X is not on it. The
    // action finds no point to start from and leaves the running navigation alone.
    PutU32("ICWP", other);
    Drain();
    OnNav([] { T_NAV_vForwardFromPoint0(); });
    EXPECT_EQ(3u, StoreFetchU32(FCID("INIP"))) << "the navigation goes on unchanged";
}

TEST_F(NavRoutes, EachSlotActsOnItsOwnRoute)
{
    const U16 other = AddRoute({w[4], w[2]}, "BRAVO");
    ASSERT_NE(NAV_NONE, other);
    // The slots are filled by hand, with different routes in 0 and 3, so that a function acting on
    // the wrong slot would load the wrong waypoints.
    PutU32("IRT0", other);
    PutU32("IRT3", route);
    OnNav([] { T_NAV_vReverseFromPoint3(); });
    EXPECT_EQ(Reverse(), RouteAfterStart());
    EXPECT_EQ((S32)route, GetS32("CCRT"));
    // Starting BRAVO while ALPHA is under way replaces it: both the current route and CCRT change
    // over.
    OnNav([] { T_NAV_vTravelForwardRoute0(); });
    EXPECT_EQ((std::vector<U16>{w[4], w[2]}), RouteAfterStart());
    EXPECT_EQ((S32)other, GetS32("CCRT"));
}

TEST_F(NavRoutes, TurningRoundAtTheThirdWaypointSteersBackToTheSecond)
{
    OnNav([] { T_NAV_vTravelForwardRoute0(); });
    EXPECT_EQ(Forward(), RouteAfterStart());
    // Steering for C, with B already behind. Turned round, C is entry 6 - 3 = 3 of E D C B A, and
    // the next one, B, is entry 4. Turning again from 4 puts B at 6 - 4 = 2 and the target at 3,
    // which is C.
    PutU32("INIP", 3);
    OnNav([] { T_NAV_vReverseRoute(); });
    EXPECT_EQ(Reverse(), RouteAfterStart());
    EXPECT_EQ(4u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w[1], StoreFetchU32(FCID("IDWP")));
    // Round again while heading back for B: forward, on to C.
    OnNav([] { T_NAV_vReverseRoute(); });
    EXPECT_EQ(Forward(), RouteAfterStart());
    EXPECT_EQ(3u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w[2], StoreFetchU32(FCID("IDWP")));
}

TEST_F(NavRoutes, TurningRoundAgainAndAgainKeepsOneBeginWaypoint)
{
    OnNav([] { T_NAV_vTravelForwardRoute0(); });
    for (int i = 0; i < 10; ++i)
    {
        // Puts the target back to the third entry before each turn, so every pass starts from the
        // middle of the route and has a waypoint to go back to.
        PutU32("INIP", 3);
        OnNav([] { T_NAV_vReverseRoute(); });
    }
    int begins = 0;
    // All the slots are searched, as a temporary waypoint may sit in any of them. A slot may give
    // no pointer, and stored waypoints do not count.
    for (U32 n = 0; n < NAV_MAX_WAYPOINT_SLOTS; ++n)
    {
        const WAYPOINT* p = T_NAV_pGetWaypoint(n);
        if (p && U_NAV_TWR_u8Kind(p->u8StatusByte) == NAV_SLOT_TEMPORARY &&
            std::strcmp(p->sName, "BEGIN") == 0)
            ++begins;
    }
    EXPECT_LE(begins, 1) << "the turns leave no pile of BEGIN waypoints";
}

TEST_F(NavRoutes, TravellingAnEmptyRouteIsRefused)
{
    // This function takes its route from CLRT and not from a cursor slot. An empty route is
    // refused before anything is loaded, so INIP and the current route both stay at 0.
    PutU32("CLRT", 7); // a free route slot
    OnNav([] { T_NAV_vTravelForward(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(0u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    PutU32("CLRT", route);
    OnNav([] { T_NAV_vTravelReverse(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(Reverse(), RouteAfterStart());
}

TEST_F(NavRoutes, DeletingTheSlotsRouteRemovesItsItem)
{
    OnNav([] { T_NAV_vDeleteCursoredRoute0(); });
    EXPECT_EQ(0u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(route)));
    std::vector<MENU_SEEN> m = Menus();
    // One withdrawal and no new registration: after the deletion the slot has no route left to
    // offer.
    EXPECT_EQ(1, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Route0));
    EXPECT_EQ(0, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Route0));
}

TEST_F(NavRoutes, CursorToWaypointFollowsTheStore)
{
    // The item exists from the setup, so it is withdrawn first to get a known start. It is sent
    // once for each of 15 panes.
    OnNav([] { T_NAV_vUnregister_CursorTo_Waypoint_Menu(); });
    EXPECT_EQ(15, CountMenus(Menus(), CMD_ID_UNREGISTER_MENU_ITEM, CUR_Cursor_To_Waypoint));
    EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
    // Without the menu task's mailbox nothing can be sent, and the item is still to be made.
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    OnNav([] { T_NAV_vUpdateCursorToWaypointMenuRegistration(); });
    // The flag must stay clear when nothing could be sent. If it were set here, the next update
    // would take the item for made and it would not appear once the mailbox is back.
    EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    OnNav([] { T_NAV_vUpdateCursorToWaypointMenuRegistration(); });
    EXPECT_EQ(15, CountMenus(Menus(), CMD_ID_REGISTER_MENU_ITEM, CUR_Cursor_To_Waypoint));
    EXPECT_TRUE(T_NAV_bCursorToWaypointMenuCreated());
    // With the flag set, a repeated update sends nothing, so it can be called whenever the
    // waypoints change.
    OnNav([] { T_NAV_vUpdateCursorToWaypointMenuRegistration(); });
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_REGISTER_MENU_ITEM, CUR_Cursor_To_Waypoint)) << "once";
    // The last waypoint deleted: gone from all 15 panes.
    OnNav(
        [this]
        {
            (void)T_NAV_bDeleteRoute(route, FALSE);
            for (U16 n : w)
                (void)T_NAV_bDeleteWaypoint(n, FALSE);
        });
    OnNav([] { T_NAV_vUpdateCursorToWaypointMenuRegistration(); });
    EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
    EXPECT_EQ(15, CountMenus(Menus(), CMD_ID_UNREGISTER_MENU_ITEM, CUR_Cursor_To_Waypoint));
}

TEST_F(NavCursor, OverlayOptionsDropAnOverlayIndexPastTheRecords)
{
    // An index with no overlay record behind it is replaced by -1 in the store while the menu is
    // being built. The menu still opens, with its full list of items and a single activation.
    PutS32("CLRO", 7);
    OnNav([] { T_NAV_vRegisterTWFloatingMenus(); });
    EXPECT_EQ(-1, GetS32("CLRO"));
    std::vector<MENU_SEEN> m = Menus();
    EXPECT_EQ((std::vector<std::string>{"Contour Lines", "Map Overlay", "Overlay Transparency",
                                        "Depth Colors", "Depth Highlight", "Depth Highlight Range (+/-)",
                                        "Shallow Water Highlight"}),
              FloatingItems(m, Overlay_Options));
    EXPECT_EQ(1, CountMenus(m, CMD_ID_ACTIVATE_FLOATING_MENU, Overlay_Options));
}
} // namespace
