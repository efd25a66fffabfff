// The chart cursor: steps and their acceleration, the world's edges, snapping onto waypoints,
// the bird's-eye look point, the cursor waypoint's menus and the map offset.
#include "support.h"

namespace
{
// Up to repeat 10 the expected distance is 1 + 6 * (count - 1) pixels, so count 2 gives 7 and
// count 10 gives 55. Past 10 it grows by 2 a repeat: 11 gives 57 and 20 gives 55 + 2 * 10 = 75.
// One pixel is one metre at the scale the fixture starts with, so the pixels can be added straight
// to boat.x.
TEST_F(NavCursor, StepsGrowWithTheRepeatCount)
{
    struct
    {
        S32 count;
        S32 pixels;
    } const cases[] = {{1, 1}, {2, 7}, {10, 55}, {11, 57}, {20, 75}};
    for (const auto& c : cases)
    {
        // An inactive cursor starts from the boat again at the next key. Without this the
        // distances of the cases would add up and the comparison with boat.x would fail from the
        // second case on.
        OnNav([] { T_NAV_vMakeCursorInactive(); });
        Cursor(CURSOR_EAST, c.count);
        EXPECT_EQ(boat.x + c.pixels, Cursor().x) << "repeat " << c.count;
        EXPECT_EQ(boat.y, Cursor().y);
    }
    EXPECT_TRUE(StoreFetchU32(FCID("ICAC")));
    // At 4 pixels a metre a step is still at least a metre... and at a quarter pixel a metre
    // one pixel is 4 metres.
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    // ICPM is a fixed-point scale with 20 fraction bits: 1 << 18 is a quarter of 1 << 20, so the
    // single pixel of a first press becomes 4 m.
    PutS32("ICPM", 1 << 18);
    Cursor(CURSOR_NORTH, 1);
    EXPECT_EQ(boat.y + 4, Cursor().y);
}

TEST_F(NavCursor, FirstEventClicksAndPublishesPositionBearingAndDistance)
{
    // A lone event with count 10 is enough to bring the cursor out, 55 m from the boat. The first
    // press that follows adds 1 m, which gives the 56 below.
    Cursor(CURSOR_NORTH, 10);
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD)) << "repeats click only when refused";
    Cursor(CURSOR_NORTH, 1);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(boat.y + 56, Cursor().y);
    EXPECT_NEAR(0.0, GetF("ICBH"), 0.01);
    POSITION deg{};
    const POINT c = Cursor();
    (void)nv_MeterToDegr(&c, &deg);
    // The published latitude has to match the cursor's metres converted back to degrees. A move
    // due north leaves the longitude at 10 degrees.
    EXPECT_NEAR(deg.lat, GetF("ICTD"), 1e-5);
    EXPECT_NEAR(10.0, GetF("ICND"), 1e-5);
    // 56 Mercator metres at 10 degrees north are about 56 * cos(10) = 55 m on the ground, so a
    // range is checked and not the plain difference in y.
    EXPECT_GT(GetF("ICBD"), 50.0f);
    EXPECT_LT(GetF("ICBD"), 60.0f);
}

TEST_F(NavCursor, WrapsAtTheDateLineAndStopsAtTheLatitudeLimit)
{
    const POINT edge{20038300 - 10, 0};
    SetBoat(edge);
    Cursor(CURSOR_EAST, 10); // 55 m east
    // 20038290 + 55 = 20038345 passes the edge at 20038300, so one full world width of 40076600
    // comes off and the cursor lands at -20038255.
    EXPECT_EQ(20038300 - 10 + 55 - 40076600, Cursor().x);
    EXPECT_EQ(0, Cursor().y);
    (void)Clicked(SEMA_KEYCLICK_BAD);
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    // Three metres under the limit a 1 m step still fits and is accepted. The 55 m step after it
    // does not: the cursor is set on the limit itself and a bad click reports the cut.
    SetBoat(POINT{0, 15433198 - 3});
    Cursor(CURSOR_NORTH, 1);
    EXPECT_EQ(15433198 - 2, Cursor().y);
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_BAD));
    Cursor(CURSOR_NORTH, 10);
    EXPECT_EQ(15433198, Cursor().y);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavCursor, OutsideItsViewsOrWithoutAFixACursorKeyIsRefused)
{
    View(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    Cursor(CURSOR_EAST, 1);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    // 0x7EADBEEF is what GetS32 gives for an item absent from the store, so the refused key wrote
    // no cursor position.
    EXPECT_EQ(0x7EADBEEF, GetS32("ICLN"));
    View(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    // The view is a valid one again, so the missing heading is what refuses this key. The cursor
    // must not become active either.
    H_DATABASE_vDeleteEntry(FCID("IHDG"));
    Cursor(CURSOR_EAST, 1);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(StoreFetchU32(FCID("ICAC")) == TRUE);
}

TEST_F(NavCursor, ReleaseNearAWaypointSnapsAndHoldsForFourRepeats)
{
    const U16 w = AddWaypoint(East(6), "NEAR");
    Cursor(CURSOR_EAST, 1);
    EXPECT_EQ(boat.x + 1, Cursor().x);
    // Empties the queues so that the menu messages read below come from the release and not from
    // the first step.
    Drain();
    Cursor(CURSOR_EAST, 1, KEY_UP); // 5 pixels short of the waypoint
    EXPECT_EQ(East(6).x, Cursor().x);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
    // Its menu: the five waypoint actions in the chart view.
    std::vector<MENU_SEEN> m = Menus();
    bool bList = false;
    for (const MENU_SEEN& s : m)
        if (s.cmd == CMD_ID_REGISTER_MENU_ITEM && s.name == CUR_Waypoint)
        {
            bList = true;
            EXPECT_EQ(5u, s.choices);
            EXPECT_EQ(CHART_VIEW_PRIORITY, s.view);
        }
    EXPECT_TRUE(bList);
    // The snap holds against repeats 2 to 5, so a key kept down does not pull the cursor straight
    // off the waypoint.
    for (S32 count = 2; count <= 5; ++count)
    {
        Cursor(CURSOR_EAST, count);
        EXPECT_EQ(East(6).x, Cursor().x) << "repeat " << count;
        EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
    }
    // Repeat 6 breaks free, and with a single pixel: East(7), not the 1 + 6 * 5 = 31 pixels that
    // count 6 would give without a snap. Leaving the waypoint also clears ICWP and withdraws its
    // menu.
    Cursor(CURSOR_EAST, 6);
    EXPECT_EQ(East(7).x, Cursor().x);
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ICWP")));
    EXPECT_EQ(1, CountMenus(Menus(), CMD_ID_UNREGISTER_MENU_ITEM, CUR_Waypoint));
}

TEST_F(NavCursor, ReleaseFarFromWaypointsClearsTheCursorWaypoint)
{
    (void)AddWaypoint(East(40), "FAR");
    // After this step the waypoint is still 39 pixels away, too far to snap, while the 5 pixels of
    // the test above are near enough.
    Cursor(CURSOR_EAST, 1);
    Cursor(CURSOR_EAST, 1, KEY_UP);
    EXPECT_EQ(boat.x + 1, Cursor().x);
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ICWP")));
}

TEST_F(NavCursor, DelayedSnapReplaysTheRelease)
{
    const U16 w = AddWaypoint(East(4), "NEAR");
    // Raw key events leave the snap pending after the release. T_NAV_vHandleCursorStop, called by
    // hand here in place of the timer, then carries it out, pulling the cursor the last 3 m to the
    // waypoint.
    Key(KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_EAST);
    Key(KEY_BIT_CURSOR, KEY_UP, 1, CURSOR_EAST);
    EXPECT_EQ(boat.x + 1, Cursor().x) << "nothing snaps before the timer";
    OnNav([] { T_NAV_vHandleCursorStop(); });
    EXPECT_EQ(East(4).x, Cursor().x);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
    // A second stop without a new release does nothing.
    Cursor(CURSOR_WEST, 1);
    OnNav([] { T_NAV_vHandleCursorStop(); });
    EXPECT_EQ(East(3).x, Cursor().x);
}

TEST_F(NavCursor, BirdsEyeEastTurnsWithoutMovingAndNorthEastDoesBoth)
{
    View(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    Cursor(CURSOR_EAST, 1);
    EXPECT_EQ(boat.x, Cursor().x);
    EXPECT_EQ(boat.y, Cursor().y);
    EXPECT_FLOAT_EQ(3.0f, GetF("ICHD"));
    EXPECT_TRUE(StoreFetchU32(FCID("ICAC")));
    // The turn is 3 degrees whatever the repeat count: there is no acceleration as in the chart
    // view. Three turns west from 6 give -3, which is stored as 357.
    Cursor(CURSOR_EAST, 2);
    EXPECT_FLOAT_EQ(6.0f, GetF("ICHD"));
    Cursor(CURSOR_WEST, 3);
    Cursor(CURSOR_WEST, 4);
    Cursor(CURSOR_WEST, 5);
    EXPECT_FLOAT_EQ(357.0f, GetF("ICHD"));
    // North-east at 357 degrees: 8 pixels forward (8 m here), then 3 degrees right.
    Cursor(CURSOR_NORTH_EAST, 1);
    EXPECT_FLOAT_EQ(0.0f, GetF("ICHD"));
    // At 357 degrees, 8 m forward are 7.99 m north and 0.42 m west. In whole metres that rounds to
    // 8 and 0, so x stays on the boat.
    EXPECT_EQ(boat.y + 8, Cursor().y);
    EXPECT_EQ(boat.x, Cursor().x);
    // A release with the cursor inactive changes nothing.
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    // With the item removed first, a release that wrote a position would show up as a value other
    // than the one for an absent item.
    H_DATABASE_vDeleteEntry(FCID("ICLT"));
    Cursor(CURSOR_NORTH, 1, KEY_UP);
    EXPECT_EQ(0x7EADBEEF, GetS32("ICLT"));
}

TEST_F(NavCursor, AnExpiredCompassHeadingDoesNotTurnTheCursor)
{
    View(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    PutF("IHDG", 90.0f);
    PutF("IHDC", 200.0f, 1); // valid for one second
    // 2.5 s is past the one second the compass value lives, so the heading falls back to IHDG.
    // Forward at 90 degrees is east, which is why x changes and y does not.
    L_CLOCK_vTestAdvance(2500);
    Cursor(CURSOR_NORTH, 1);
    EXPECT_FLOAT_EQ(90.0f, GetF("ICHD"));
    EXPECT_EQ(boat.x + 8, Cursor().x);
    EXPECT_EQ(boat.y, Cursor().y);
    // Moving the cursor to a waypoint takes the same heading.
    const U16 w = AddWaypoint(East(300), "W");
    // Overwrites the heading left by the step above, so that the 90 below can only come from the
    // call under test.
    PutF("ICHD", 0.0f);
    OnNav([w] { T_NAV_vCursorToWaypoint(w); });
    EXPECT_FLOAT_EQ(90.0f, GetF("ICHD"));
    // A fresh compass heading is preferred.
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    PutF("IHDC", 180.0f);
    Cursor(CURSOR_NORTH, 1);
    EXPECT_FLOAT_EQ(180.0f, GetF("ICHD"));
    EXPECT_EQ(boat.y - 8, Cursor().y);
}

TEST_F(NavCursor, CursorToWaypointWithAndWithoutAFix)
{
    const U16 w = AddWaypoint(East(500), "GO");
    OnNav([w] { T_NAV_vCursorToWaypoint(w); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(East(500).x, Cursor().x);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
    EXPECT_NEAR(90.0, GetF("ICBH"), 0.01);
    EXPECT_NEAR(500.0 * std::cos(10.0 * M_PI / 180.0), GetF("ICBD"), 2.0); // Mercator metres at 10 N
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    // Without the boat's latitude the request is refused and the cursor stays inactive, but ICWP
    // keeps the waypoint from the first call: neither hiding the cursor nor the refusal clears it.
    OnNav([w] { T_NAV_vCursorToWaypoint(w); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(StoreFetchU32(FCID("ICAC")) == TRUE);
    EXPECT_EQ(w, StoreFetchU32(FCID("ICWP")));
}

TEST_F(NavCursor, MapOffsetFromTheCursorAndItsMenuSwap)
{
    // No cursor is out yet, so there is nothing to take an offset from: a bad click, a help note,
    // and SCOT stays absent.
    OnNav([] { T_NAV_vSetMapOffset(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_EQ(0x7EADBEEF, GetS32("SCOT"));
    ASSERT_FALSE(NavEvents().empty());
    EXPECT_EQ(std::string("note: ") + CUR_Map_Offset_Help[0], NavEvents().back());
    // The cursor 100 m north of the boat.
    Cursor(CURSOR_NORTH, 1);
    // The key press has made the cursor active; writing its latitude directly then gives a round
    // distance that does not depend on the step size.
    PutS32("ICLT", boat.y + 100, D_POSITION_LAT_MM);
    Drain();
    OnNav([] { T_NAV_vSetMapOffset(); });
    EXPECT_EQ(100, GetS32("SCOT"));
    EXPECT_EQ(0, GetS32("SCON"));
    // Setting the offset also puts the cursor away, and the Set item makes room for the Clear
    // item. Clearing swaps them back and stores 0 instead of deleting SCOT.
    EXPECT_FALSE(StoreFetchU32(FCID("ICAC")) == TRUE);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    std::vector<MENU_SEEN> m = Menus();
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Clear_Map_Offset));
    EXPECT_EQ(1, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Set_Map_Offset));
    OnNav([] { T_NAV_vClearMapOffset(); });
    EXPECT_EQ(0, GetS32("SCOT"));
    m = Menus();
    EXPECT_EQ(1, CountMenus(m, CMD_ID_REGISTER_MENU_ITEM, CUR_Set_Map_Offset));
    EXPECT_EQ(1, CountMenus(m, CMD_ID_UNREGISTER_MENU_ITEM, CUR_Clear_Map_Offset));
}

TEST_F(NavCursor, MapOffsetNeedsAFix)
{
    // The cursor is brought out while the fix is still there, so the refusal comes from the
    // missing longitude and brings the GPS error, not the help note for an inactive cursor.
    Cursor(CURSOR_NORTH, 1);
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    Drain();
    OnNav([] { T_NAV_vSetMapOffset(); });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Has(std::string("error: ") + NAV_GPS_Fix_Required[0]));
    EXPECT_EQ(0x7EADBEEF, GetS32("SCOT"));
}

// In each row chartCursor holds exactly when chartMain or chartPlusChartLeft does, and those two
// exclude each other. Bird's-eye and 2D panes belong to the navigation task without having a chart
// cursor. A new view should keep these relations.
TEST(NavViews, PredicatesByViewAndPane)
{
    struct
    {
        LAYER_ID view;
        SPLIT_WINDOW_TYPE split;
        bool my, chartCursor, chartMain, chartPlusChartLeft;
    } const cases[] = {
        {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, true, true, false},
        {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, false, false, false},
        {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, false, false, false},
        {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true, true, false},
        {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, true, false, true},
        {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true, true, false},
        {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false, false, false, false},
        {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, true, true, false},
        {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, false, false, false},
        {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, true, false, true},
        {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.my, (bool)T_NAV_bIsMyView(c.view, c.split)) << c.view << "/" << c.split;
        EXPECT_EQ(c.chartCursor, (bool)T_NAV_bIsMyChartCursorView(c.view, c.split))
            << c.view << "/" << c.split;
        EXPECT_EQ(c.chartMain, (bool)T_NAV_bIsMyChartMainView(c.view, c.split)) << c.view << "/" << c.split;
        EXPECT_EQ(c.chartPlusChartLeft, (bool)T_NAV_bIsMyChartPlusChartLeftView(c.view, c.split))
            << c.view << "/" << c.split;
    }
    // Views that look at the current split.
    PutS32("CVAS", SPLIT_LEFT_WINDOW);
    EXPECT_TRUE(T_NAV_bIsMyBirdsEyeView(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY));
    EXPECT_TRUE(T_NAV_bIsMyChartView(CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY));
    PutS32("CVAS", SPLIT_RIGHT_WINDOW);
    EXPECT_FALSE(T_NAV_bIsMyBirdsEyeView(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY));
    EXPECT_FALSE(T_NAV_bIsMyChartView(CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY));
    EXPECT_TRUE(T_NAV_bIsMyChartPlusChartView(CHART_PLUS_CHART_ICE_VIEW_PRIORITY));
}
} // namespace

namespace
{
// Key registrations sent to the keyboard task, as "+bits/usage" and "-bits".
std::vector<std::string> KeyRequests()
{
    // Reads the mailbox until it is empty, so a second call reports only what was sent since. Each
    // message belongs to the receiver and is freed after its text is taken.
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        // Cleared for each message: commands other than the two below leave it empty, and are then
        // dropped from the result but still freed.
        char s[32] = {};
        if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS)
        {
            auto* r = reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m);
            snprintf(s, sizeof s, "+%x/%d", (unsigned)r->keys, (int)r->usage);
        }
        else if (m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS)
            snprintf(s, sizeof s, "-%x", (unsigned)reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys);
        if (s[0]) out.push_back(s);
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

TEST_F(NavCursor, AnActiveCursorHoldsTheExitKey)
{
    Cursor(CURSOR_EAST, 1);
    Cursor(CURSOR_EAST, 2);
    // The second step finds the key already held and sends no further request; a duplicate would
    // show up as a second entry. Putting the cursor away gives the key back.
    EXPECT_EQ((std::vector<std::string>{"+8/" + std::to_string(REGISTER_VIEW)}), KeyRequests())
        << "taken once";
    OnNav([] { T_NAV_vMakeCursorInactive(); });
    EXPECT_EQ((std::vector<std::string>{"-8"}), KeyRequests());
}

TEST_F(NavCursor, TargetBearingOfTheRouteEntries)
{
    const U16 w = AddWaypoint(East(1000), "EAST");
    EXPECT_EQ(0.0f, T_NAV_vGetTargetBearing(1)) << "no route";
    OnNav([w] { (void)T_NAV_bWaypointToCurrentRoute(w); });
    // Entry 1 is the waypoint just given, due east of the boat. The cases without an answer (no
    // route, an index past the entries, no boat position) return 0, which a caller cannot tell
    // from a bearing due north.
    EXPECT_NEAR(90.0, T_NAV_vGetTargetBearing(1), 0.01);
    EXPECT_EQ(0.0f, T_NAV_vGetTargetBearing(5)) << "past the entries";
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    EXPECT_EQ(0.0f, T_NAV_vGetTargetBearing(1)) << "no boat";
}
} // namespace
