// The garbage collection on the real store: repairs of the live pass, what it deletes and
// keeps, the pass over a data space and the integrity check; the visibility walk of the
// navigation task's hide-status tick, the group-name counter and the export hand-over.
#include "lsvc/l_clock.h"
#include "navtask/nav_start.h"
#include "wptmgr/group_table.h"
#include "wptmgr/t_nav_group_priv.h"
#include <memory>

namespace
{
// A data space holding a copy of the live table.
struct SpaceCopy
{
    SpaceCopy()
    {
        T_NAV_vInitializeNavDataBuffer();
        s = T_NAV_nGetSelectNavDataSpace();
        for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
            s->pWaypoint[i] = *T_NAV_pGetWaypoint(i);
        for (U16 r = 0; r < NAV_MAX_ROUTES; ++r)
            s->pRoute[r] = *T_NAV_pGetRoute(r);
    }
    ~SpaceCopy() { T_NAV_vFreeNavDataBuffer(); }
    NAV_DATA_SPACE* s;
};
} // namespace

// The probe of issue 37: the collection of a space keeps the root's locked body.
TEST_F(GroupTable, Issue37ProbeSpaceCollectionKeepsTheRootsLockedBody)
{
    const U16 locked = Add(Wpt(LOCK, "Locked"));
    ASSERT_EQ(2998, locked);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, locked));
    SpaceCopy copy;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(copy.s, ROOT);
    EXPECT_EQ(145, copy.s->pWaypoint[2999].u8StatusByte);
    EXPECT_EQ(locked, ((GROUP_BODY*)&copy.s->pWaypoint[2999])->u16Item[0]);
    EXPECT_EQ(NAV_SLOT_WAYPOINT | LOCK, copy.s->pWaypoint[2998].u8StatusByte);
}

TEST_F(GroupTable, SpaceCollectionDropsWhatItsTreeMissesAndEndsOnLoops)
{
    // Two groups linking each other, a temporary waypoint and a route nobody links.
    Put({Header(10, ROOT, G(11)), Body(11, NAV_NONE, {G(12), 20}), Header(12, G(10), G(13)),
         Body(13, NAV_NONE, {G(10), R(4)}), Point(20), Point(21, 0, "T", 100, NAV_SLOT_TEMPORARY), Point(22),
         Header(30, ROOT, NAV_NONE)});
    SaveRoute(4, Route({22}));
    SaveRoute(5, Route({21}));
    GROUP_BODY root = Cells(0xC001);
    root.u16Item[0] = G(10);
    ASSERT_TRUE(T_NAV_bSetGroupSlot(0xC001, (GROUP_SLOT*)&root));
    SpaceCopy copy;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(copy.s, ROOT);
    for (U16 kept : {0, 1, 10, 11, 12, 13, 20, 22, 2999})
        EXPECT_NE(0, copy.s->pWaypoint[kept].u8StatusByte) << kept;
    for (U16 gone : {21, 30})
        EXPECT_EQ(0, copy.s->pWaypoint[gone].u8StatusByte) << gone;
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(&copy.s->pRoute[4]));
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(&copy.s->pRoute[5]));
    EXPECT_EQ(NAV_SLOT_TEMPORARY, Kind(21)); // the live table is not touched
    // A space without the live root's group is left as it is.
    copy.s->pWaypoint[0] = {};
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(copy.s, ROOT);
    EXPECT_NE(0, copy.s->pWaypoint[20].u8StatusByte);
}

TEST_F(GroupTable, LivePassKeepsTheFirstLinkAndDropsLoopsAndDeadLinks)
{
    // Group 12 is linked from 10 and from 14; 14 links its ancestor 10; 10 links a freed slot.
    Put({Header(10, ROOT, G(11)), Body(11, NAV_NONE, {G(12), 40, G(14)}),
         Header(12, G(10), NAV_NONE, "Twice"), Header(14, G(10), G(15)),
         Body(15, NAV_NONE, {G(12), G(10), 41, G(16)}), Point(41), Header(16, G(14), G(17)),
         Body(17, G(18), {}), Body(18, G(17), {42}), Point(42)});
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, G(10)));
    Collect();
    EXPECT_EQ(std::vector<U16>({G(12), G(14)}), LinksOf(G(10)));
    EXPECT_EQ(std::vector<U16>({41, G(16)}), LinksOf(G(14)));
    EXPECT_EQ(NAV_SLOT_GROUP_HEADER, Kind(12));
    // The body chain 17 -> 18 -> 17 was cut after 18 and walked once more.
    ASSERT_EQ(NAV_SLOT_GROUP_BODY, Kind(18));
    EXPECT_EQ(NAV_NONE, Cells(G(18)).u16NextIndex);
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(42));
    // What was stored: a restart's collection finds the same tree.
    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(std::vector<U16>({G(12), G(14)}), LinksOf(G(10)));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(41));
}

// The fix's time lasts 4 s in the store: a waypoint or route made during a gap in the fixes
// is dated by the system clock, so the collection keeps it.
TEST_F(GroupTable, ItemsMadeWhileTheFixTimeIsStaleAreDatedAndKept)
{
    L_CLOCK_vTestFreeze(TRUE);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, 2, D_DATETIME, nullptr, 4);
    L_CLOCK_vTestAdvance(5000);
    L_CLOCK_vTestSetCalendar(1700000100);
    const U32 now = (U32)L_CLOCK_tCalendarTime();
    WAYPOINT w = Wpt(0, "Gap", 1, 0);
    const U16 slot = T_NAV_nAddWaypoint(&w, FALSE);
    ROUTE r = Route({slot}, false, 0);
    const U16 route = T_NAV_nAddRoute(&r);
    L_CLOCK_vTestSetCalendar(0);
    L_CLOCK_vTestAdvance(-5000);
    L_CLOCK_vTestFreeze(FALSE);
    ASSERT_NE(NAV_NONE, slot);
    ASSERT_NE(NAV_NONE, route);
    EXPECT_NE(0u, now);
    EXPECT_EQ(now, T_NAV_pGetWaypoint(slot)->u32DateTime);
    EXPECT_EQ(now, T_NAV_pGetRoute(route)->u32DateTime);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, slot));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(route)));
    Collect();
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(slot));
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(route)));
}

TEST_F(GroupTable, RouteThroughAFreedPointLosesItsLinkThenGoes)
{
    const U16 a = Add(Wpt(0, "A", 1)), b = Add(Wpt(0, "B", 2)),
              temp = Add(Wpt(0, "T", 3, 100, NAV_SLOT_TEMPORARY));
    SaveRoute(0, Route({a, b}));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(0)));
    ASSERT_TRUE(T_NAV_bDeleteWaypoint(b, FALSE)); // freed behind the tree's back
    Collect();
    EXPECT_EQ(std::vector<U16>{}, LinksOf(ROOT));
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(0))); // marked in this pass
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(a));
    Collect();
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(0)));
    EXPECT_FALSE(FileExists("routes", 0));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(a));
    EXPECT_EQ(NAV_SLOT_TEMPORARY, Kind(temp)); // never collected
}

TEST_F(GroupTable, CollectionOfEightHundredGroups)
{
    std::vector<Row> rows;
    std::vector<U16> heads;
    for (U16 i = 0; i < 800; ++i)
    {
        const U16 head = 10 + 3 * i;
        rows.push_back(Header(head, ROOT, G(head + 1)));
        rows.push_back(Body(head + 1, NAV_NONE, {(U16)(head + 2)}));
        rows.push_back(Point(head + 2));
        heads.push_back(G(head));
    }
    Put(rows);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, heads.data(), (U16)heads.size()));
    Collect();
    for (const Row& r : rows)
        ASSERT_NE(NAV_SLOT_FREE, Kind(r.slot)) << r.slot;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(10 + 3 * 799 + 2));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(nullptr, ROOT));
    // Linked a second time: every second link goes.
    std::vector<U16> again = heads;
    GROUP_HEADER h = {};
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    h.u16FirstBodyIndex = NAV_NONE;
    std::strncpy(h.sName, "Again", sizeof h.sName);
    const U16 twice = T_NAV_GROUP_DATA_nNewGroup(&h);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, twice));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(twice, again.data(), (U16)again.size()));
    Collect();
    EXPECT_EQ(std::vector<U16>{}, LinksOf(twice));
    EXPECT_EQ(800u + 1, LinksOf(ROOT).size());
}

TEST_F(GroupTable, IntegrityCheckAnswersEachCallAfresh)
{
    SpaceCopy copy;
    const GROUP_SLOT* root = T_NAV_pGetGroupSlotEX(copy.s, ROOT);
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, ROOT));
    GROUP_BODY& body = *(GROUP_BODY*)&copy.s->pWaypoint[1];
    const GROUP_BODY sound = body;
    copy.s->pWaypoint[7] = Wpt();
    copy.s->pRoute[3] = Route({7});
    copy.s->pWaypoint[8] = Header(8, ROOT, NAV_NONE).rec;
    const struct
    {
        U16 cell;
        bool integral;
    } cases[] = {
        {7, true},    {9, false},    {R(3), true},  {R(4), false},
        {G(8), true}, {G(9), false}, {ROOT, false}, {U_NAV_TWR_u16TrackId(3, 0x40), true},
    };
    for (const auto& c : cases)
    {
        body = sound;
        body.u16Item[0] = c.cell;
        EXPECT_EQ(c.integral, T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, ROOT) != FALSE)
            << std::hex << c.cell;
    }
    // A route through a missing point, a body met twice.
    body = sound;
    body.u16Item[0] = R(3);
    copy.s->pRoute[3].anWaypoint[0] = 9;
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, ROOT));
    copy.s->pRoute[3].anWaypoint[0] = 7;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, ROOT));
    ((GROUP_BODY*)&copy.s->pWaypoint[2999])->u16NextIndex = G(1);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, ROOT));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(copy.s, NAV_NONE) == FALSE);
}

TEST_F(GroupTable, GroupNameCounterAndExportHandOver)
{
    S32 v = 0;
    T_NAV_GROUP_vUpdateGroupNameCounter();
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SGID"), &v, nullptr, nullptr));
    EXPECT_EQ(2, v);
    T_NAV_GROUP_vUpdateGroupNameCounter();
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SGID"), &v, nullptr, nullptr));
    EXPECT_EQ(3, v);

    // More chosen than the record holds: the first 3000, once.
    std::unique_ptr<SELECT_EXPORT_DATA> out(new SELECT_EXPORT_DATA());
    for (U16 i = 0; i < GROUP_SELECTION_MAX; ++i)
        wpm::s_state.s_u16SelectedIDs[i] = i;
    wpm::s_state.s_u16SelectedCount = wpm::s_state.s_u16SelectedForExportCount = GROUP_SELECTION_MAX;
    EXPECT_EQ(out.get(), T_NAV_GROUP_vExportSelectedDataItems(out.get()));
    EXPECT_EQ(3000, out->SelectedExportCount);
    EXPECT_EQ(2999, out->SelectedExportIDs[2999]);
    EXPECT_EQ(out.get(), T_NAV_GROUP_vExportSelectedDataItems(out.get()));
    EXPECT_EQ(0, out->SelectedExportCount);
    wpm::s_state.s_u16SelectedCount = 0;
}

// The navigation task's hide-status tick walks the tree only when a change asked for it.
TEST(HideStatus, TheTickWalksOnlyWhenAsked)
{
    NavStart_vFresh();
    auto tick = [] { RunAsTask(NAVTASK, [] { T_NAV_vHandleSemaphore(SEMA_TIMER_WAYPOINT_TIMER); }); };
    tick(); // the start's own request
    U16 w = NAV_NONE;
    RunAsTask(NAVTASK,
              [&]
              {
                  WAYPOINT x = Wpt(0, "Shown");
                  w = T_NAV_u16WaypointAdd(&x, TRUE, FALSE);
                  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, w));
              });
    ASSERT_NE(NAV_NONE, w);
    tick();
    EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(w));
    T_NAV_vActivateUpdateHideStatus();
    tick();
    EXPECT_TRUE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(w));
}
