// Marks, the actions on the cursor waypoint, target and grid, and the navigation keys.
#include "support.h"

namespace
{
int Waypoints()
{
    return T_NAV_TWR_nGetWaypointCount();
}

std::string NameOf(U16 slot)
{
    char s[16] = {};
    // The size of 12 leaves room for eleven characters and the terminator.
    T_NAV_vCopyWaypointName(slot, s, 12);
    return s;
}

TEST_F(NavCursor, MarkAtTheBoatThenTheSameSpotAgain)
{
    PutF("IDEP", 12.345f, DB_NEVER_EXPIRES);
    Key(KEY_BIT_MARK, KEY_DOWN);
    Key(KEY_BIT_MARK, KEY_UP);
    ASSERT_EQ(1, Waypoints());
    const U16 w = T_NAV_nFindWaypointAtPosition(boat, FALSE);
    ASSERT_NE(NAV_NONE, w);
    const WAYPOINT* p = T_NAV_pGetWaypoint(w);
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(p->u8StatusByte));
    EXPECT_EQ(0, p->u8Icon);
    // The depth is stored in hundredths and rounded: 12.345 becomes 1235, where cutting off would
    // give 1234.
    EXPECT_EQ(1235, p->u16Depth);
    EXPECT_TRUE(Has("note: Waypoint " + NameOf(w) + " Created"));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    Drain();
    // A mark on an occupied spot adds no waypoint. The user gets a note naming the existing one,
    // and still a good click.
    OnNav([] { T_NAV_vHandleMark(); });
    EXPECT_EQ(1, Waypoints());
    EXPECT_TRUE(Has("note: Waypoint " + NameOf(w) + " already exists at this location"));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
}

TEST_F(NavCursor, MarkAtTheCursorOnlyInAChartCursorView)
{
    // Repeat 10 puts the cursor 55 m east, so a mark found at East(55) shows that the cursor's
    // position was used and not the boat's.
    Cursor(CURSOR_EAST, 10);
    Drain();
    OnNav([] { T_NAV_vHandleMark(); });
    ASSERT_EQ(1, Waypoints());
    const U16 w = T_NAV_nFindWaypointAtPosition(East(55), FALSE);
    ASSERT_NE(NAV_NONE, w);
    EXPECT_EQ(0, T_NAV_pGetWaypoint(w)->u16Depth);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP"))) << "a mark at the cursor becomes the cursor waypoint";
    // The cursor active in a bird's-eye view: refused, nothing stored.
    View(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    // The cursor is active in this view too, but a bird's-eye view has no chart cursor. The mark
    // is refused outright and does not fall back to the boat, as the unchanged count shows.
    Cursor(CURSOR_NORTH, 1);
    Drain();
    OnNav([] { T_NAV_vHandleMark(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(1, Waypoints());
}

TEST_F(NavCursor, VesselMarkWithTheCursorOutTakesTheBoatAtDepthZero)
{
    // A depth is available, yet the mark is stored with 0 because the cursor is out, although the
    // position is the boat's. The mark becomes the cursor waypoint, even though the cursor itself
    // is 55 m away.
    PutF("IDEP", 20.0f, DB_NEVER_EXPIRES);
    Cursor(CURSOR_EAST, 10);
    OnNav([] { T_NAV_vHandleMarkAtPosition(); });
    const U16 w = T_NAV_nFindWaypointAtPosition(boat, FALSE);
    ASSERT_NE(NAV_NONE, w);
    EXPECT_EQ(0, T_NAV_pGetWaypoint(w)->u16Depth);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
}

TEST_F(NavCursor, MarkWithoutAFixIsAnError)
{
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    OnNav([] { T_NAV_vHandleMark(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Has(std::string("error: ") + NAV_GPS_Fix_Required[0]));
    EXPECT_EQ(0, Waypoints());
}

TEST_F(NavCursor, NamesKeepElevenCharacters)
{
    // Fourteen characters go in and the first eleven are kept.
    OnNav([] { T_NAV_vHandleNamedMark("ABCDEFGHIJKLMN"); });
    const U16 w = T_NAV_nFindWaypointAtPosition(boat, FALSE);
    ASSERT_NE(NAV_NONE, w);
    EXPECT_EQ("ABCDEFGHIJK", NameOf(w));
    POINT at{};
    BOOLEAN valid = FALSE;
    // The boat has to move first: a second mark at the same spot would only find the existing
    // waypoint and its name and icon would not be stored.
    SetBoat(East(100));
    // The call reports where it marked through the last two arguments. They are locals captured by
    // reference, so OnNav must have run the function before it returns.
    OnNav([&] { T_NAV_vHandleNamedMarkWithIcon("SHORT", 7, &at, &valid); });
    EXPECT_TRUE(valid);
    EXPECT_EQ(East(100).x, at.x);
    EXPECT_EQ(7, T_NAV_pGetWaypoint(T_NAV_nFindWaypointAtPosition(at, FALSE))->u8Icon);
}

TEST_F(NavCursor, TargetAndGridExcludeEachOther)
{
    const U16 a = AddWaypoint(East(100), "A"), b = AddWaypoint(East(200), "B");
    OnNav([a] { T_NAV_vTargetWaypoint(a); });
    EXPECT_EQ(a, StoreFetchU32(FCID("ITWP")));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD)) << "no grid to remove: a good click";
    EXPECT_EQ(19, CountMenus(Menus(), CMD_ID_REGISTER_MENU_ITEM, CUR_Remove_Target));
    // Setting the grid takes the target away first, so ITWP goes back to 0xFFFF and its 19 menu
    // items are withdrawn. That removal is silent, while T_NAV_vRemoveGrid called on its own
    // clicks.
    OnNav([b] { T_NAV_vGridWaypoint(b); });
    EXPECT_EQ(b, StoreFetchU32(FCID("IGWP")));
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ITWP")));
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD)) << "the target went without a click";
    std::vector<MENU_SEEN> m = Menus();
    EXPECT_EQ(19, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Remove_Target));
    EXPECT_EQ(19, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Remove_Grid));
    OnNav([] { T_NAV_vRemoveGrid(); });
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("IGWP")));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
}

TEST_F(NavCursor, AWaypointOfARouteIsNotDeleted)
{
    const U16 a = AddWaypoint(East(100), "A"), b = AddWaypoint(East(200), "B"),
              c = AddWaypoint(East(300), "C");
    ASSERT_NE(NAV_NONE, AddRoute({a, b}, "R"));
    // The delete action takes its waypoint from ICWP, so writing the item is enough and no cursor
    // is needed.
    PutU32("ICWP", a);
    OnNav([] { T_NAV_vDeleteCursorWaypoint(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Has("error: Waypoint cannot be deleted because it is used in a route"));
    EXPECT_NE(nullptr, T_NAV_pGetWaypoint(a));
    // The slot's kind is checked as well as the pointer, since the kind is what tells a stored
    // waypoint from other uses of a slot.
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(a)->u8StatusByte));
    // C is in no route, so the same kind of request goes through, this time with the waypoint
    // taken from CLWC.
    PutU32("CLWC", c);
    OnNav([] { T_NAV_vDeleteLastWaypoint(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(NAV_NONE, T_NAV_nFindWaypointAtPosition(East(300), FALSE));
}

// ---- keys ----

TEST_F(NavCursor, ZoomStepsWithinTheScaleLimits)
{
    struct
    {
        U32 key;
        S32 source; // IPCS
        S32 before, after;
        bool good;
    } const cases[] = {
        {KEY_BIT_ZOOM_IN, 0, 9, 8, true},    {KEY_BIT_ZOOM_IN, 0, 8, 8, false},
        {KEY_BIT_ZOOM_IN, 1, 9, 9, false},   {KEY_BIT_ZOOM_IN, 1, 10, 9, true},
        {KEY_BIT_ZOOM_OUT, 0, 24, 25, true}, {KEY_BIT_ZOOM_OUT, 0, 25, 25, false},
    };
    for (const auto& c : cases)
    {
        PutU32("IPCS", (U32)c.source);
        PutS32("SNCS", c.before);
        Drain();
        Key(c.key, KEY_DOWN);
        Key(c.key, KEY_UP);
        EXPECT_EQ(c.after, GetS32("SNCS")) << c.key << " at " << c.before << " source " << c.source;
        EXPECT_EQ(c.good, Clicked(SEMA_KEYCLICK_GOOD));
        EXPECT_EQ(!c.good, Clicked(SEMA_KEYCLICK_BAD));
    }
    // Zoom in writes the zoom-control items of its pane; the left chart of two steps SNCL.
    EXPECT_EQ(1, GetS32("KZMC"));
    // Both charts start at 12, so the check shows which one the key reached: the left goes to 11
    // and the other keeps its 12.
    View(CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    PutS32("SNCL", 12);
    PutS32("SNCS", 12);
    Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
    Key(KEY_BIT_ZOOM_IN, KEY_UP);
    EXPECT_EQ(11, GetS32("SNCL"));
    EXPECT_EQ(12, GetS32("SNCS"));
    EXPECT_EQ(1, GetS32("KZLC"));
    // A release without its press (the held zoom took it over) steps nothing.
    Key(KEY_BIT_ZOOM_IN, KEY_UP);
    EXPECT_EQ(11, GetS32("SNCL"));
}

TEST_F(NavCursor, ALongMarkPressDoesNotMark)
{
    // The press is timed by the clock, so it is frozen and moved by hand: 1600 ms is too long to
    // mark, 1499 ms still marks. Keep to EXPECT in this test, as a failing ASSERT would return
    // before the clock is released again.
    L_CLOCK_vTestFreeze(TRUE);
    Key(KEY_BIT_MARK, KEY_DOWN);
    L_CLOCK_vTestAdvance(1600);
    Key(KEY_BIT_MARK, KEY_UP);
    EXPECT_EQ(0, Waypoints());
    Key(KEY_BIT_MARK, KEY_DOWN);
    L_CLOCK_vTestAdvance(1499);
    Key(KEY_BIT_MARK, KEY_UP);
    EXPECT_EQ(1, Waypoints());
    L_CLOCK_vTestFreeze(FALSE);
}

TEST_F(NavCursor, GoToDuringManOverboardIsRefusedWithANote)
{
    WAYPOINT mob{};
    mob.u8StatusByte = NAV_SLOT_WAYPOINT;
    mob.pt = boat;
    std::strcpy(mob.sName, "MOB");
    OnNav([&mob] { T_NAV_vInitiateMOB(T_NAV_nAddWaypoint(&mob, FALSE)); });
    ASSERT_TRUE(T_NAV_bIsMOBInProgress());
    Drain();
    // Both clicks are expected: the good one for the key itself and the bad one for the refusal.
    // No Go To menu may open.
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Has("note: MOB navigation is in progress"));
    EXPECT_EQ(0, CountMenus(Menus(), CMD_ID_ACTIVATE_FLOATING_MENU, GoTo_));
    // Ends the man-overboard state so that it does not reach a later test.
    OnNav([] { T_NAV_vStopMOB(); });
}

TEST_F(NavCursor, GoToWithoutRoutesOpensTheFloatingMenu)
{
    Key(KEY_BIT_GOTO, KEY_DOWN);
    std::vector<MENU_SEEN> m = Menus();
    EXPECT_EQ(1, CountMenus(m, CMD_ID_ACTIVATE_FLOATING_MENU, GoTo_));
    EXPECT_EQ((std::vector<std::string>{"Nav Data"}), FloatingItems(m, GoTo_));
    // The menu closed; with the cursor out, GoTo Position too; Go To again goes to the cursor.
    OnNav([] { T_NAV_vClearGoToMenu(); });
    Cursor(CURSOR_EAST, 1);
    Drain();
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_EQ((std::vector<std::string>{"Nav Data", "GoTo Position"}), FloatingItems(Menus(), GoTo_));
    // The menu is still open, so this press chooses the cursor directly: INIP becomes 1, the first
    // entry after the start.
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP"))) << "navigating to the cursor";
    OnNav([] { T_NAV_vClearGoToMenu(); });
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    Drain();
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_TRUE(Has(std::string("error: ") + NAV_GPS_Fix_Required[0]));
}

TEST_F(NavCursor, ExitDeactivatesTheCursor)
{
    // With no cursor out Exit has nothing to do here and is refused; the same key with an active
    // cursor puts it away with a good click.
    Key(KEY_BIT_EXIT, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    Cursor(CURSOR_EAST, 1);
    Drain();
    Key(KEY_BIT_EXIT, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_FALSE(StoreFetchU32(FCID("ICAC")) == TRUE);
    Key(KEY_BIT_VIEW, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD)) << "a key that is not the navigation task's";
}
} // namespace
