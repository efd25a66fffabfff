// The express items of the routes through the waypoint under the cursor follow the store: the
// route being travelled gets the two-choice list, and when the navigation ends the four-choice
// list comes back.
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "position/nv.h"
#include "support.h"
#include <cstring>

namespace
{
// Fixture that puts the boat at 10 N 10 E, shows the chart in a full window and empties what setup
// produced. A test then changes waypoints, routes or travel on the navigation thread, calls
// NavMail so that mailed changes are handled, and reads the captured menu requests through
// SlotItem.
class NavRouteSlots : public NavRun
{
  protected:
    void SetUp() override
    {
        NavRun::SetUp();
        PutS32("CVEW", CHART_VIEW_PRIORITY);
        PutS32("CVAS", SPLIT_FULL_WINDOW);
        SetBoat(10.0, 10.0);
        NavMail();
        Drain();
    }
    static void SetBoat(double lat, double lon)
    {
        // The metric point keeps longitude in x and latitude in y, so y goes to ILAT and x to
        // ILON.
        POINT p = Mm(lat, lon);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), p.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), p.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                              DB_NEVER_EXPIRES);
    }
    static POINT Mm(double lat, double lon)
    {
        POSITION p{lat, lon};
        POINT m{};
        (void)nv_DegrToMeter(&p, &m);
        return m;
    }
    static U16 Waypoint(double lat, double lon, const char* name)
    {
        WAYPOINT w{};
        w.u8StatusByte = NAV_SLOT_WAYPOINT;
        w.pt = Mm(lat, lon);
        std::strncpy(w.sName, name, sizeof w.sName);
        U16 n = 0xFFFF;
        // The slot number comes back through the reference capture, so the call must have finished
        // before n is returned.
        OnNav([&] { n = T_NAV_nAddWaypoint(&w, FALSE); });
        return n;
    }
    // A saved route through the waypoints; CLRT names it.
    static U16 Route(std::initializer_list<U16> w)
    {
        ROUTE r{};
        r.u32CountWord = (U32)w.size();
        std::strncpy(r.sName, "RIVER", sizeof r.sName);
        U32 i = 0;
        // The given order is kept: {b, a} puts b in entry 0 and a in entry 1.
        for (U16 n : w)
            r.anWaypoint[i++] = n;
        U16 slot = 0xFFFF;
        OnNav([&] { slot = T_NAV_nAddRoute(&r); });
        return slot;
    }
    // The choices of each registration of the first slot's item, in order; 0 for a removal.
    static std::vector<U32> SlotItem(const std::vector<MenuRequest>& m)
    {
        // An item that is removed and then made again with two choices gives {0, 2}; requests for
        // other items leave no trace.
        std::vector<U32> out;
        for (const MenuRequest& r : m)
            if (r.name == CUR_Route0 && r.cmd == CMD_ID_REGISTER_MENU_ITEM)
                out.push_back(r.item.descriptor.parameters.actionList.numberChoices);
            else if (r.name == CUR_Route0 && r.cmd == CMD_ID_UNREGISTER_MENU_ITEM)
                out.push_back(0);
        return out;
    }
};

TEST_F(NavRouteSlots, TheTravelledRoutesItemTurnsBackIntoTheFourChoicesWhenTheNavigationEnds)
{
    const U16 a = Waypoint(10.01, 10.0, "A");
    const U16 b = Waypoint(10.02, 10.0, "B");
    const U16 route = Route({a, b});
    // CLRT must name the slot just returned, because the later checks compare CCRT with this same
    // number.
    ASSERT_EQ(route, StoreFetchU32(FCID("CLRT")));
    NavMail();
    // The capture is read without a NavMail in between, so this call itself has to send the
    // registration.
    OnNav([a] { T_NAV_vUpdateCursorWaypoint(a); });
    EXPECT_EQ((std::vector<U32>{4}), SlotItem(MenuCapture_Take()))
        << "a route not travelled: travel forward, reverse, edit, delete";

    OnNav(T_NAV_vTravelForward);
    ASSERT_EQ((S32)route, GetS32("CCRT"));
    NavMail();
    // The old item has to go before the new one comes, hence the 0 ahead of the 2.
    EXPECT_EQ((std::vector<U32>{0, 2}), SlotItem(MenuCapture_Take())) << "the travelled route: edit, delete";

    OnNav(T_NAV_vEndNavigationNow);
    NavMail();
    EXPECT_EQ((std::vector<U32>{0, 4}), SlotItem(MenuCapture_Take()));
    EXPECT_EQ(-1, GetS32("CCRT"));

    // Without the cursor on a waypoint the item only goes.
    OnNav(T_NAV_vTravelForward);
    NavMail();
    (void)MenuCapture_Take();
    // 0xFFFF stands for no waypoint. The removal it causes is thrown away below, so the last check
    // sees only what ending the navigation sends.
    OnNav([] { T_NAV_vUpdateCursorWaypoint(0xFFFF); });
    (void)MenuCapture_Take();
    OnNav(T_NAV_vEndNavigationNow);
    NavMail();
    EXPECT_TRUE(SlotItem(MenuCapture_Take()).empty()) << "no item left to remove or make again";
}

TEST_F(NavRouteSlots, ASavedRouteThroughTheCursorWaypointGetsItsItem)
{
    const U16 a = Waypoint(10.01, 10.0, "A");
    const U16 b = Waypoint(10.02, 10.0, "B");
    // The cursor is placed before any route exists and is not moved again, so the later
    // registration can come only from saving the route.
    OnNav([a] { T_NAV_vUpdateCursorWaypoint(a); });
    EXPECT_TRUE(SlotItem(MenuCapture_Take()).empty()) << "no route uses it yet";
    (void)Route({b, a});
    NavMail();
    // The waypoint under the cursor is the second entry of {b, a}, so a match must not depend on
    // being the route's start.
    EXPECT_EQ((std::vector<U32>{4}), SlotItem(MenuCapture_Take()));
}
} // namespace
