// The group tree on the real store: the root and its restart, the start-up's rebuild, unit
// ids, group slots and their deletion, the membership and validity queries, the default group.
#include "lsvc/gen/lsvc.h"
#include "support/task_runner.h"
#include "lsvc/h_memory.h"
#include "wptmgr/group_table.h"
#include <memory>

TEST_F(GroupTable, RestartKeepsTheFreshRootAndItsLockedPart)
{
    for (U16 slot : {0, 1, 2999})
        EXPECT_TRUE(FileExists("wpts", slot)) << slot;
    const U16 locked = Add(Wpt(LOCK, "Locked"));
    ASSERT_EQ(2998, locked);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, locked));

    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(0xC001, Head(ROOT).u16FirstBodyIndex);
    EXPECT_EQ(LOCKED_BODY, Cells(0xC001).u16NextIndex);
    EXPECT_EQ(145, T_NAV_pGetWaypoint(2999)->u8StatusByte);
    EXPECT_EQ(0xC000u, ItemU32("SNDG"));
    EXPECT_EQ(locked, Cells(LOCKED_BODY).u16Item[0]);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(locked));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(locked));
}

// A full partition: the root is not half built; every slot reserved for it is given back.
TEST_F(GroupTable, FullLockedPartitionBuildsNoRootAndKeepsNothing)
{
    // Both partitions full, then two shared slots free again.
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    for (U8 flags : {(U8)0, LOCK})
        while (Add(Wpt(flags, "T", 0, 100, NAV_SLOT_TEMPORARY)) != NAV_NONE)
        {
        }
    while (T_NAV_nAllocGroupSlot(TRUE) != NAV_NONE)
    {
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    ASSERT_TRUE(T_NAV_bDeleteTemporaryWaypoint(5));
    ASSERT_TRUE(T_NAV_bDeleteTemporaryWaypoint(6));
    std::vector<U8> before(3000);
    for (U16 i = 0; i < 3000; ++i)
        before[i] = T_NAV_pGetWaypoint(i)->u8StatusByte;

    EXPECT_FALSE(T_NAV_GROUP_DATA_bBuildRootGroup());
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddShareLockBody(ROOT));
    for (U16 i = 0; i < 3000; ++i)
        ASSERT_EQ(before[i], T_NAV_pGetWaypoint(i)->u8StatusByte) << i;
    EXPECT_FALSE(FileExists("wpts", 5));
    EXPECT_FALSE(FileExists("wpts", 6));
    EXPECT_EQ(0xC001, Head(ROOT).u16FirstBodyIndex);
    EXPECT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(0xC000u, ItemU32("SNDG"));
}

// The link-all needs no memory block: with every large block taken, the first grouped start
// still links each item, and the next start's collection keeps them.
TEST_F(GroupTable, FirstGroupedStartLinksEverythingWithoutAMemoryBlock)
{
    std::vector<Row> rows;
    for (U16 i = 0; i < 30; ++i)
        rows.push_back(Point(i));
    for (U16 i = 2990; i < 2999; ++i)
        rows.push_back(Point(i, LOCK));
    std::vector<void*> taken;
    for (void* p; (p = H_MEMORY_pvMallocNoWait(6200)) != nullptr;)
        taken.push_back(p);
    ASSERT_FALSE(taken.empty());
    Load(rows, {{0, Route({0, 1})}, {49, Route({2990}, true)}});
    for (void* p : taken)
        H_MEMORY_vFree(p);

    T_NAV_vInitTracksWaypointsRoutes(); // collects
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    ASSERT_NE(NAV_NONE, root);
    for (const Row& r : rows)
    {
        EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(r.slot)) << r.slot;
        EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(r.slot)) << r.slot;
    }
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(R(0)));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(R(49)));
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(49)));
}

TEST_F(GroupTable, StartFindsARootAwayFromSlotZeroAndSettlesTheDefault)
{
    const std::vector<Row> tree = {
        Point(0),
        Header(1, NAV_NONE, G(2), "Home"),
        Body(2, LOCKED_BODY, {0, G(3)}),
        Header(3, G(1), NAV_NONE, "Sub"),
        Body(2999, NAV_NONE, {}, LOCK),
    };
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), G(3), 2);
    Load(tree);
    EXPECT_EQ(G(1), T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(G(3), T_NAV_GROUP_DATA_nGetDefaultGroup());
    for (const Row& r : tree)
        EXPECT_EQ(0, std::memcmp(&r.rec, T_NAV_pGetWaypoint(r.slot), sizeof(WAYPOINT))) << r.slot;

    // A default that names a freed slot gives way to the root, and SNDG follows.
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), G(7), 2);
    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(G(1), T_NAV_GROUP_DATA_nGetDefaultGroup());
    EXPECT_EQ(G(1), ItemU32("SNDG"));
}

TEST_F(GroupTable, RebuildWithoutARootLogsAndKeepsEveryItem)
{
    // An orphaned body and a header that has a parent: no root.
    ::testing::internal::CaptureStdout();
    Load({Point(0), Point(5, HIDE), Body(6, NAV_NONE, {0}), Header(7, G(9), G(6)), Point(2998, LOCK)},
         {{3, Route({0, 5})}});
    EXPECT_NE(std::string::npos,
              ::testing::internal::GetCapturedStdout().find("no root group, the tree is rebuilt"));
    EXPECT_EQ(G(1), T_NAV_GROUP_DATA_nGetRootGroup()); // slot 0 stays the waypoint's
    EXPECT_EQ(NAV_SLOT_FREE, Kind(6));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(7));
    for (U16 id : {0, 5, 2998, (int)R(3)})
        EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(id)) << id;
}

// Every waypoint must be linked into a group; the count of the locked ones.
static U16 LinkedLockedWaypoints(void)
{
    U16 locked = 0;
    for (U16 i = 0; i < 3000; ++i)
        if (U_NAV_TWR_bIsWaypointId(i) && Kind(i) == NAV_SLOT_WAYPOINT)
        {
            EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(i)) << i;
            locked += U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(i)->u8StatusByte) != FALSE;
        }
    return locked;
}

// The rebuild's compaction moves 13 locked waypoints to the top, past two shared ones high up:
// the locked part needs a second body, and the compaction must leave the partitions room for
// it, or the first waypoint moved (100 to 2998) is linked nowhere.
TEST_F(GroupTable, RebuildLinksALockedWaypointTheCompactionMoved)
{
    std::vector<Row> rows = {Point(2984), Point(2990)};
    for (U16 i = 100; i < 113; ++i)
        rows.push_back(Point(i, LOCK));
    Load(rows);
    ASSERT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    ASSERT_EQ(NAV_SLOT_WAYPOINT, Kind(2998));
    const U16 locked = LinkedLockedWaypoints();
    EXPECT_EQ(13, locked);
    // The gap left between the partitions takes further locked bodies.
    EXPECT_GT(T_NAV_s16GetMinLockWaypointIndex(), T_NAV_s16GetMaxShareWaypointIndex() + 9);
}

// Locked waypoints already at the top stay there while the low ones move up below them, close
// to a shared one: the locked edge is the lowest moved one, and the gap must still be widened.
// The edge was taken from the next unmoved item (2990) and the shared one stayed 8 slots below
// the real edge, where every further locked slot is refused (a fuzzed table lost the links of
// its locked part's third body that way).
TEST_F(GroupTable, RebuildWidensTheGapBelowLockedWaypointsMovedUnderOnesAtTheTop)
{
    std::vector<Row> rows = {Point(2966)};
    for (U16 i = 100; i < 116; ++i)
        rows.push_back(Point(i, LOCK));
    for (U16 i = 2990; i < 2999; ++i)
        rows.push_back(Point(i, LOCK));
    Load(rows);
    ASSERT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    const U16 locked = LinkedLockedWaypoints();
    EXPECT_EQ(25, locked);
    for (U16 i = 2990; i < 2999; ++i)
        EXPECT_TRUE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(i)->u8StatusByte)) << "stays at " << i;
    EXPECT_GT(T_NAV_s16GetMinLockWaypointIndex(), T_NAV_s16GetMaxShareWaypointIndex() + 9);
}

// Shared waypoints above every locked one: no free slot lies above the shared top yet, so the
// locked ones must wait for the shared ones to move down, not stay where they are. They stayed,
// the shared ones filled every slot below the lowest locked one, and the root's second shared
// body found no slot: 16 of the shared waypoints were linked nowhere (a fuzzed table).
TEST_F(GroupTable, RebuildMovesLockedWaypointsUpOnceSharedOnesAboveThemMoveDown)
{
    std::vector<Row> rows;
    for (U16 i = 2972; i < 3000; ++i)
        rows.push_back(Point(i));
    for (U16 i : {31, 256, 1280, 2959})
        rows.push_back(Point(i, LOCK));
    Load(rows);
    ASSERT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(4, LinkedLockedWaypoints());
    EXPECT_GT(T_NAV_s16GetMinLockWaypointIndex(), T_NAV_s16GetMaxShareWaypointIndex() + 9);
}

TEST_F(GroupTable, UnitIdRewriteStoresTheBodiesThenTheBits)
{
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    const U16 other = unit == 0x80 ? 0xC0 : 0x80;
    std::unique_ptr<TRACK> track(new TRACK());
    U_NAV_vAddTrackPoint(track.get(), {1, 1}, 0, FALSE);
    const U16 t = T_NAV_nAddTrack(track.get(), 77, nullptr, FALSE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, U_NAV_TWR_u16TrackId(t, unit)));

    for (U16 bad : {0, 0x41, 0x1000})
        EXPECT_FALSE(T_NAV_GROUP_DATA_bChangeu7UnitID(bad)) << bad;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bChangeu7UnitID(other));
    EXPECT_EQ(other, T_NAV_GROUP_DATA_u16Getu7UnitID());
    // A restart takes the new bits from SUID and finds the track under them.
    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(other, ItemU32("SUID"));
    EXPECT_NE(0, T_NAV_pGetTrackHeader(t)->u16Count);
    EXPECT_EQ(U_NAV_TWR_u16TrackId(t, other), Cells(0xC001).u16Item[0]);

    // A chain of bodies that loops spends the walk's budget: nothing changes.
    Put({Header(5, ROOT, G(6)), Body(6, G(7), {U_NAV_TWR_u16TrackId(t, other)}), Body(7, G(6), {})});
    GROUP_BODY cells = Cells(0xC001);
    cells.u16Item[1] = G(5);
    ASSERT_TRUE(T_NAV_bSetGroupSlot(0xC001, (GROUP_SLOT*)&cells));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bChangeu7UnitID(unit));
    EXPECT_EQ(other, T_NAV_GROUP_DATA_u16Getu7UnitID());
    EXPECT_EQ(other, ItemU32("SUID"));
    EXPECT_EQ(U_NAV_TWR_u16TrackId(t, other), Cells(G(6)).u16Item[0]);
}

TEST_F(GroupTable, ReloadLinksEveryItemIntoTheLoadedRoot)
{
    const U16 a = Add(Wpt(0, "A")), b = Add(Wpt(LOCK, "B"));
    T_NAV_GROUP_DATA_vReloadGroups();
    EXPECT_EQ(ROOT, T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(ROOT, T_NAV_GROUP_DATA_nGetDefaultGroup());
    EXPECT_EQ(ROOT, ItemU32("SNDG"));
    Collect();
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(a));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(b));

    // Slot 0 holding no root: nothing changes.
    Load({Point(0), Header(1, NAV_NONE, G(2), "Home"), Body(2, LOCKED_BODY, {0}),
          Body(2999, NAV_NONE, {}, LOCK)});
    EXPECT_FALSE(T_NAV_GROUP_DATA_bLoadRootGroup());
    EXPECT_EQ(G(1), T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_TRUE(T_NAV_GROUP_DATA_bCreateRootGroupForLoading());
    EXPECT_EQ(NAV_NONE, Head(T_NAV_GROUP_DATA_nGetRootGroup()).u16FirstBodyIndex);
}

TEST_F(GroupTable, NewGroupsTakeTheirPartitionAndDeletionFreesOnlyHeaders)
{
    GROUP_HEADER h = {};
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER | LOCK;
    h.u16FirstBodyIndex = NAV_NONE;
    EXPECT_EQ(G(2998), T_NAV_GROUP_DATA_nNewGroup(&h));
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    EXPECT_EQ(G(2), T_NAV_GROUP_DATA_nNewGroup(&h));
    h.u16Depth = G(2); // the store refuses a slot naming itself
    EXPECT_FALSE(T_NAV_GROUP_DATA_bModifyGroup(G(2), &h));

    // Two levels below group 10, and a link back to it from the deepest.
    const U16 w = Add(Wpt());
    Put({Header(10, ROOT, G(11)), Body(11, NAV_NONE, {G(12), w}), Header(12, G(10), G(13)),
         Body(13, G(15), {G(14)}), Header(14, G(12), G(15)), Body(15, NAV_NONE, {G(10)})});
    EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(G(10)));
    for (U16 s : {10, 12, 14})
        EXPECT_EQ(NAV_SLOT_FREE, Kind(s)) << s;
    for (U16 s : {11, 13, 15})
        EXPECT_EQ(NAV_SLOT_GROUP_BODY, Kind(s)) << s;
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(w));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bDeleteGroup(G(10)));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bDeleteGroupEX(nullptr, G(10)));
}

TEST_F(GroupTable, ValidityOfEveryKindOfId)
{
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    std::unique_ptr<TRACK> track(new TRACK());
    U_NAV_vAddTrackPoint(track.get(), {1, 1}, 0, FALSE);
    char name[] = "T";
    const U16 dated = T_NAV_nAddTrack(track.get(), 5, name, FALSE);
    const U16 undated = T_NAV_nAddTrack(track.get(), 0, name, FALSE);
    Put({Point(10), Point(11, 0, "T", 100, NAV_SLOT_TEMPORARY), Point(12, 0, "0", 0),
         Point(13, 0, "M", 9, NAV_SLOT_MOB), Body(14, NAV_NONE, {})});
    const U16 reserved = T_NAV_nAllocGroupSlot(FALSE);
    SaveRoute(0, Route({10}));
    SaveRoute(1, Route({10}, false, 0));
    ROUTE over = Route({10});
    U_NAV_TWR_vSetRouteCount(&over, 51);
    SaveRoute(2, over);
    const struct
    {
        U16 id;
        bool valid;
    } cases[] = {
        {NAV_NONE, false},
        {LOCKED_BODY, false},
        {ROOT, true},
        {G(14), true},
        {G(15), false},
        {reserved, false},
        {0xCBB8, false},
        {10, true},
        {11, true},
        {12, false},
        {13, true},
        {20, false},
        {3000, false},
        {R(0), true},
        {R(1), false},
        {R(2), false},
        {R(3), false},
        {0x8800 | 50, false},
        {U_NAV_TWR_u16TrackId(dated, unit), true},
        {U_NAV_TWR_u16TrackId(undated, unit), false},
        {U_NAV_TWR_u16TrackId(9, unit), false},
        {U_NAV_TWR_u16TrackId(9, unit ^ 0x40), true},
        {U_NAV_TWR_u16TrackId(50, unit ^ 0x40), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, T_NAV_GROUP_DATA_bIsValidGroupNavData(c.id) != FALSE) << std::hex << c.id;
}

TEST_F(GroupTable, DefaultGroupOnlyForAGroupSlot)
{
    Put({Header(5, ROOT, NAV_NONE)});
    for (U16 id : {R(0), LOCKED_BODY, G(6), (U16)7})
    {
        EXPECT_FALSE(T_NAV_GROUP_DATA_bSetDefaultGroup(id)) << id;
        EXPECT_EQ(ROOT, ItemU32("SNDG"));
    }
    EXPECT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(G(5)));
    EXPECT_EQ(G(5), ItemU32("SNDG"));
    EXPECT_EQ(G(5), T_NAV_GROUP_DATA_nGetDefaultGroup());
}

TEST_F(GroupTable, MembershipThroughHiddenGroupsRoutesAndLoops)
{
    const U16 inHidden = 20, viaRoute = 21, viaHiddenRoute = 22, nowhere = 23;
    Put({Point(inHidden), Point(viaRoute), Point(viaHiddenRoute), Point(nowhere),
         Header(10, ROOT, G(11), "Hidden", HIDE), Body(11, NAV_NONE, {inHidden}),
         // A group linking itself and two linking each other.
         Header(12, ROOT, G(13)), Body(13, NAV_NONE, {G(12), G(14)}), Header(14, G(12), G(15)),
         Body(15, NAV_NONE, {G(12)})});
    SaveRoute(0, Route({viaRoute}));
    SaveRoute(1, Route({viaHiddenRoute}));
    T_NAV_pGetRoute(1)->u32CountWord |= ROUTE_HIDE;
    U16 cells[] = {G(10), G(12), R(0), R(1)};
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, cells, 4));
    const struct
    {
        U16 id;
        bool any, visible;
    } cases[] = {
        {inHidden, true, false}, {viaRoute, true, true}, {viaHiddenRoute, true, false},
        {nowhere, false, false}, {R(0), true, true},     {G(14), true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.any, T_NAV_GROUP_DATA_bIsInAnyGroup(c.id) != FALSE) << c.id;
        EXPECT_EQ(c.visible, T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(c.id) != FALSE) << c.id;
    }
    // Only the loop, from inside it: the walk ends.
    U32 budget = 0;
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInGroup(G(12), nowhere, &budget));
    EXPECT_LT(budget, 100u);
}

// The budget bounds the work: an item met only after 99 999 steps is not found.
TEST_F(GroupTable, MembershipGivesUpAfterItsStepBudget)
{
    std::vector<U16> legs(50, 30);
    Put({Point(30), Point(31)});
    SaveRoute(0, Route(legs, false, 500, "Long"));
    std::vector<Row> rows = {Header(100, ROOT, G(101))};
    const U16 bodies = 180; // 12 cells x 50 points each: 108 000 steps
    for (U16 b = 0; b < bodies; ++b)
        rows.push_back(Body(101 + b, b + 1 < bodies ? G(102 + b) : NAV_NONE, std::vector<U16>(12, R(0))));
    rows.push_back(Body(101 + bodies, NAV_NONE, {31}));
    GROUP_BODY last = {};
    std::memcpy(&last, &rows[bodies].rec, sizeof last);
    last.u16NextIndex = G(101 + bodies);
    std::memcpy(&rows[bodies].rec, &last, sizeof last);
    Put(rows);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, G(100)));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(30));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(31));
    U32 budget = 0;
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInGroup(G(100), 31, &budget));
    EXPECT_EQ(99999u + 1, budget);
}

// More groups than the 750 a fixed visited list held, nested as deep as the table allows, on
// the navigation task's own stack.
TEST_F(GroupTable, DeepAndWideTreesOnATaskStack)
{
    std::vector<Row> rows;
    const U16 depth = 1400;
    for (U16 i = 0; i < depth; ++i)
    {
        const U16 head = 10 + 2 * i, body = head + 1;
        rows.push_back(Header(head, i == 0 ? ROOT : G(head - 2), G(body)));
        rows.push_back(Body(body, NAV_NONE, {i + 1 < depth ? G(head + 2) : (U16)2900}));
    }
    rows.push_back(Point(2900));
    Put(rows);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, G(10)));
    BOOLEAN found = FALSE;
    RunAsTask(NAVTASK,
              [&]
              {
                  found = T_NAV_GROUP_DATA_bIsInAnyGroup(2900);
                  Collect();
              });
    EXPECT_TRUE(found);
    for (const Row& r : rows)
        ASSERT_NE(NAV_SLOT_FREE, Kind(r.slot)) << r.slot;
    RunAsTask(NAVTASK, [] { EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(G(10))); });
    EXPECT_EQ(NAV_SLOT_FREE, Kind(10 + 2 * (depth - 1)));
}
