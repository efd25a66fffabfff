// Links on the real store: into a group and out of it, bulk links, replacements, the route
// links, copies across the share/lock partition, and the forms over a data space.
#include "wptmgr/group_table.h"
#include <algorithm>
#include <memory>

namespace
{
// A shared group under the root (a locked one with LOCK), linked there.
U16 Folder(U16 slot, U8 flags = 0, const char* name = "F")
{
    Row h = Header(slot, ROOT, NAV_NONE, name, flags);
    *T_NAV_pGetWaypoint(slot) = h.rec;
    T_NAV_NVRAM_vSaveWaypoint(&h.rec, slot, FALSE);
    T_NAV_TWR_vHashWaypoints();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    return T_NAV_GROUP_DATA_bAddLink(ROOT, G(slot)) ? G(slot) : NAV_NONE;
}
std::string Name(U16 slot)
{
    return std::string(T_NAV_pGetWaypoint(slot)->sName, strnlen(T_NAV_pGetWaypoint(slot)->sName, 12));
}
} // namespace

TEST_F(GroupTable, ThirteenthItemMakesASecondBodyAndTheLastRemovalFreesIt)
{
    const U16 f = Folder(10);
    ASSERT_NE(NAV_NONE, f);
    std::vector<U16> w;
    for (int i = 0; i < 13; ++i)
    {
        w.push_back(Add(Wpt(0, ("P" + std::to_string(i)).c_str(), i)));
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(f, w.back())) << i;
    }
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(f, w[3])); // already there
    const U16 first = Head(f).u16FirstBodyIndex, second = Cells(first).u16NextIndex;
    ASSERT_NE(NAV_NONE, second);
    EXPECT_EQ(w[12], Cells(second).u16Item[0]);
    EXPECT_EQ(NAV_NONE, Cells(second).u16NextIndex);
    EXPECT_EQ(0, Cells(second).u8StatusByte & LOCK);

    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(f, w[12]));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(second & 0x3FFF));
    EXPECT_FALSE(FileExists("wpts", second & 0x3FFF));
    EXPECT_EQ(NAV_NONE, Cells(first).u16NextIndex);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(f, w[12]));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(f, w[i]));
    EXPECT_EQ(NAV_NONE, Head(f).u16FirstBodyIndex);
    EXPECT_EQ(NAV_SLOT_FREE, Kind(first & 0x3FFF));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(w[0])); // the items stay for the collection
}

TEST_F(GroupTable, RootKeepsItsLastSharedBodyAndItsLockedBodyWhenEmptied)
{
    const U16 shared = Add(Wpt(0, "S")), locked = Add(Wpt(LOCK, "L"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, shared));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, locked));
    EXPECT_EQ(locked, Cells(LOCKED_BODY).u16Item[0]);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(ROOT, ROOT)); // the root links nowhere
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(ROOT, shared));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(ROOT, locked));
    EXPECT_EQ(0xC001, Head(ROOT).u16FirstBodyIndex);
    EXPECT_EQ(LOCKED_BODY, Cells(0xC001).u16NextIndex);
    EXPECT_EQ(145, T_NAV_pGetWaypoint(2999)->u8StatusByte);

    // A root without a shared body gets one ahead of 0xCFFF.
    GROUP_HEADER h = Head(ROOT);
    h.u16FirstBodyIndex = LOCKED_BODY;
    ASSERT_TRUE(T_NAV_bSetGroupSlot(ROOT, (GROUP_SLOT*)&h));
    T_NAV_vFreeGroupSlot(0xC001);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, shared));
    const U16 body = Head(ROOT).u16FirstBodyIndex;
    EXPECT_NE(LOCKED_BODY, body);
    EXPECT_EQ(LOCKED_BODY, Cells(body).u16NextIndex);
    EXPECT_EQ(shared, Cells(body).u16Item[0]);

    // The same through a bulk link: the shared ids do not go into the locked body.
    h = Head(ROOT);
    h.u16FirstBodyIndex = LOCKED_BODY;
    ASSERT_TRUE(T_NAV_bSetGroupSlot(ROOT, (GROUP_SLOT*)&h));
    T_NAV_vFreeGroupSlot(body);
    U16 list[] = {shared};
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, list, 1));
    EXPECT_EQ(std::vector<U16>{}, Links(LOCKED_BODY));
    EXPECT_EQ(std::vector<U16>{shared}, Links(Head(ROOT).u16FirstBodyIndex, false));
}

TEST_F(GroupTable, BulkLinksFillTheLockedBodyThenAppend)
{
    std::vector<U16> locked, shared;
    for (int i = 0; i < 13; ++i)
        locked.push_back(Add(Wpt(LOCK, "L", i)));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, locked.data(), (U16)locked.size()));
    const GROUP_BODY& top = Cells(LOCKED_BODY);
    EXPECT_EQ(locked[11], top.u16Item[11]);
    ASSERT_NE(NAV_NONE, top.u16NextIndex);
    EXPECT_EQ(locked[12], Cells(top.u16NextIndex).u16Item[0]);
    EXPECT_EQ(145, Cells(top.u16NextIndex).u8StatusByte);
    EXPECT_EQ(NAV_NONE, Cells(top.u16NextIndex).u16NextIndex);

    // Shared ids that fill the last new body exactly: it still ends in 0xCFFF.
    for (int i = 0; i < 24; ++i)
        shared.push_back(Add(Wpt(0, "S", i)));
    std::vector<U16> list = shared;
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, list.data(), (U16)list.size()));
    const U16 second = Cells(0xC001).u16NextIndex;
    EXPECT_EQ(shared[23], Cells(second).u16Item[11]);
    EXPECT_EQ(LOCKED_BODY, Cells(second).u16NextIndex);
    // Again: everything is linked already, the list comes back emptied.
    list = shared;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinks(ROOT, list.data(), (U16)list.size()));
    EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](U16 c) { return c == NAV_NONE; }));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinks(ROOT, list.data(), 0));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLinks(ROOT, list.data(), 1));
}

TEST_F(GroupTable, LinkedGroupsFollowTheirParentAndReplaceKeepsThePlace)
{
    const U16 a = Folder(10, 0, "A"), b = Folder(11, 0, "B");
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(a, b));
    EXPECT_EQ(a, Head(b).u16ParentIndex);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bReplaceLink(a, b, 7));
    EXPECT_EQ(std::vector<U16>{7}, LinksOf(a));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bReplaceLink(a, b, 7));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bReplaceLinkEX(nullptr, a, 7, b)); // the live answer
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(nullptr, a, b));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLinkEX(nullptr, a, b));
    // A waypoint equal in content to a linked one is refused.
    const U16 p = Add(Wpt(0, "Same", 3)), twin = Add(Wpt(0, "Same", 3));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(a, p));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(a, twin));
}

// Outside the root an item of the other partition is copied, in the modes that copy; in the
// others nothing is linked and the answer says so.
TEST_F(GroupTable, OtherPartitionItemsAreCopiedOnlyInTheCopyingModes)
{
    const U16 sharedFolder = Folder(10, 0, "Shared");
    const struct
    {
        GROUP_MGR_MODE mode;
        bool copies;
    } modes[] = {
        {MODE_BROWSE, true},
        {MODE_EDIT_GROUP, true},
        {MODE_EDIT_ROUTE, true},
        {MODE_MULTI_SELECT, false},
        {MODE_SEARCH, false},
        {MODE_PASTE, true},
        {MODE_WAYPOINTSETTINGS, false},
        {MODE_REORDER_WAYPOINT_IN_ROUTE, false},
    };
    for (const auto& m : modes)
    {
        T_NAV_GROUP_vSetMode(m.mode);
        const U16 locked = Add(Wpt(LOCK, "L", (S32)m.mode));
        EXPECT_EQ(m.copies, T_NAV_GROUP_u16CopyContentForAddLink(FALSE, sharedFolder, locked) != locked)
            << m.mode;
        const std::vector<U16> before = LinksOf(sharedFolder);
        EXPECT_EQ(m.copies, T_NAV_GROUP_DATA_bAddLink(sharedFolder, locked) != FALSE) << m.mode;
        const std::vector<U16> after = LinksOf(sharedFolder);
        ASSERT_EQ(before.size() + (m.copies ? 1 : 0), after.size()) << m.mode;
        if (m.copies)
        {
            EXPECT_FALSE(T_NAV_bIsNotSharedLink(after.back()));
            EXPECT_EQ("L", Name(after.back()));
        }
    }
    // Tracks are linked as they are in either kind of group.
    T_NAV_GROUP_vSetMode(MODE_MULTI_SELECT);
    const U16 lockedFolder = Folder(2990, LOCK, "Locked");
    std::unique_ptr<TRACK> track(new TRACK());
    U_NAV_vAddTrackPoint(track.get(), {1, 1}, 0, FALSE);
    const U16 t = U_NAV_TWR_u16TrackId(T_NAV_nAddTrack(track.get(), 9, nullptr, FALSE),
                                       T_NAV_GROUP_DATA_u16Getu7UnitID());
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(lockedFolder, t));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(sharedFolder, t));
}

TEST_F(GroupTable, RouteLinksCopyAcrossRefuseRepeatsAndRemoveTheFirst)
{
    const U16 a = Add(Wpt(0, "A", 1)), b = Add(Wpt(0, "B", 2)), lockedB = Add(Wpt(LOCK, "B", 2));
    SaveRoute(49, Route({lockedB}, true));
    SaveRoute(0, Route({a}));
    // Its equal ends the route already: no copy of it is made.
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(R(49), b));
    EXPECT_EQ(1u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(49)));
    // A shared waypoint into a locked route: a locked copy near the top is appended.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(R(49), a));
    const U16 copy = T_NAV_pGetRoute(49)->anWaypoint[1];
    EXPECT_GT(copy, 2900);
    EXPECT_TRUE(T_NAV_bIsNotSharedLink(copy));
    EXPECT_EQ("A", Name(copy));

    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(R(0), a)); // the same point twice in a row
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(R(0), b));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(R(0), a));
    EXPECT_EQ(3u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(0)));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(R(0), a));
    const ROUTE& r = *T_NAV_pGetRoute(0);
    EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(&r));
    EXPECT_EQ(b, r.anWaypoint[0]);
    EXPECT_EQ(a, r.anWaypoint[1]);
    EXPECT_EQ(0, r.anWaypoint[2]) << "the freed leg, as past the count of a route from a card";
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteRemoveLink(R(0), 2500));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteRemoveLinkEX(nullptr, R(0), a)); // the live answer
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLinkEX(nullptr, R(0), b));   // b is last already
    for (U16 bad : {(U16)3000, (U16)NAV_NONE})
        EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(R(0), bad));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(0x8800 | 50, a));

    // A full route takes no 51st point.
    std::vector<U16> fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back(i % 2 ? a : b);
    SaveRoute(1, Route(fifty));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(R(1), lockedB));
}

// No slot for the copy: the route is kept as it was, no 0xFFFF point is appended.
TEST_F(GroupTable, FailedCopyIntoARouteKeepsTheRoute)
{
    const U16 a = Add(Wpt(0, "A"));
    SaveRoute(49, Route({2998}, true));
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    while (Add(Wpt(LOCK, "T", 0, 100, NAV_SLOT_TEMPORARY)) != NAV_NONE)
    {
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    const ROUTE before = *T_NAV_pGetRoute(49);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(R(49), a));
    EXPECT_EQ(0, std::memcmp(&before, T_NAV_pGetRoute(49), sizeof(ROUTE)));
    U32 index = 1;
    U16 last = 2998;
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLinkOnline(R(49), a, 1, &index, &last));
    EXPECT_EQ(1u, index);
}

TEST_F(GroupTable, OnlineRebuildLeavesOutARepeatedPoint)
{
    const U16 p1 = Add(Wpt(0, "1", 1)), p2 = Add(Wpt(0, "2", 2)), p3 = Add(Wpt(0, "2", 2)),
              p4 = Add(Wpt(0, "4", 4));
    SaveRoute(3, Route({0, 0, 0, 0}));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(3)));
    U32 index = 0;
    U16 last = NAV_NONE;
    const U16 source[] = {p1, p2, p3, p4};
    const bool kept[] = {true, true, false, true};
    for (U32 n = 0; n < 4; ++n)
        EXPECT_EQ(kept[n], T_NAV_GROUP_DATA_bRouteAddLinkOnline(R(3), source[n], n, &index, &last) != FALSE)
            << n;
    EXPECT_EQ(3u, index);
    T_NAV_vInitTracksWaypointsRoutes(); // as stored
    const ROUTE& stored = *T_NAV_pGetRoute(3);
    ASSERT_EQ(3u, U_NAV_TWR_u32RouteCount(&stored));
    EXPECT_EQ(p1, stored.anWaypoint[0]);
    EXPECT_EQ(p2, stored.anWaypoint[1]);
    EXPECT_EQ(p4, stored.anWaypoint[2]);

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLinkOnline(R(3), 3000, 4, &index, &last));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("CANNOT ADD this data!"));
}

TEST_F(GroupTable, GroupCopiesFindTheirWaypointsAndKeepTheirParts)
{
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    std::unique_ptr<TRACK> track(new TRACK());
    U_NAV_vAddTrackPoint(track.get(), {1, 1}, 0, FALSE);
    const U16 t = U_NAV_TWR_u16TrackId(T_NAV_nAddTrack(track.get(), 9, nullptr, FALSE), unit);
    // A locked folder with a waypoint, a man-overboard point, a route (one point not a
    // waypoint id), a track and a sub-folder holding the same waypoint again.
    const U16 w = 2990, mob = 2989;
    Put({Point(w, LOCK, "W"), Point(mob, LOCK, "MOB", 100, NAV_SLOT_MOB),
         Header(2980, ROOT, G(2981), "Src", LOCK), Body(2981, NAV_NONE, {w, mob, R(49), t, G(2982)}, LOCK),
         Header(2982, G(2980), G(2983), "Sub", LOCK), Body(2983, NAV_NONE, {w}, LOCK)});
    SaveRoute(49, Route({w, NAV_NONE, mob}, true));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, G(2980)));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(G(2980)));
    const U16 dest = Folder(10, 0, "Dest");

    const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(G(2980), dest, FALSE);
    ASSERT_TRUE(U_NAV_TWR_bIsGroupId(copy));
    EXPECT_FALSE(T_NAV_bIsNotSharedLink(copy));
    EXPECT_EQ(dest, Head(copy).u16ParentIndex);
    EXPECT_EQ(copy, T_NAV_GROUP_DATA_nGetDefaultGroup());
    const std::vector<U16> links = LinksOf(copy);
    ASSERT_EQ(5u, links.size());
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(links[0]));
    EXPECT_FALSE(T_NAV_bIsNotSharedLink(links[0]));
    EXPECT_EQ(NAV_SLOT_MOB, Kind(links[1]));
    const ROUTE& route = *T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(links[2]));
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(&route));
    EXPECT_EQ(links[0], route.anWaypoint[0]);
    EXPECT_EQ(links[1], route.anWaypoint[1]);
    EXPECT_EQ(0u, route.u32CountWord & ROUTE_NOT_SHARED);
    EXPECT_EQ(t, links[3]);
    EXPECT_EQ(t, LinksOf(G(2980))[3]); // in both
    // The sub-folder's copy found the shared copy of w made first: one new waypoint.
    EXPECT_EQ(std::vector<U16>{links[0]}, LinksOf(links[4]));
    int sharedCopies = 0;
    for (U16 i = 0; i < 2900; ++i)
        sharedCopies += Kind(i) == NAV_SLOT_WAYPOINT && Name(i) == "W";
    EXPECT_EQ(1, sharedCopies);
    EXPECT_EQ(std::vector<U16>({w, mob, R(49), t, G(2982)}), LinksOf(G(2980))); // the source stays

    // The copier hands a group over to the group copy, which links the copy itself.
    const U16 viaAddLink = Folder(11, 0, "Dest2");
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(viaAddLink, G(2982)));
    ASSERT_EQ(1u, LinksOf(viaAddLink).size());
    EXPECT_NE(G(2982), LinksOf(viaAddLink)[0]);
    EXPECT_EQ(viaAddLink, Head(LinksOf(viaAddLink)[0]).u16ParentIndex);
}

TEST_F(GroupTable, GroupCopiesOfLoopsAndIntoTheirOwnSubtreeEnd)
{
    // Three locked folders in a loop, A in B in C in A; the copy of A goes into B.
    Put({Header(2980, ROOT, G(2981), "A", LOCK), Body(2981, NAV_NONE, {G(2982)}, LOCK),
         Header(2982, G(2980), G(2983), "B", LOCK), Body(2983, NAV_NONE, {G(2984)}, LOCK),
         Header(2984, G(2982), G(2985), "C", LOCK), Body(2985, NAV_NONE, {G(2980)}, LOCK)});
    const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(G(2980), G(2982), TRUE);
    ASSERT_TRUE(U_NAV_TWR_bIsGroupId(copy));
    EXPECT_EQ(std::vector<U16>({G(2984), copy}), LinksOf(G(2982)));
    const std::vector<U16> b = LinksOf(copy);
    ASSERT_EQ(1u, b.size());
    const std::vector<U16> c = LinksOf(b[0]);
    ASSERT_EQ(1u, c.size());
    EXPECT_TRUE(LinksOf(c[0]).empty()); // C's copy holds no copy of A, nor of A's copy
    // Into a folder holding an equal group: refused, nothing kept.
    EXPECT_EQ(NAV_NONE, T_NAV_GROUP_u16CopySelectedGroupContent(G(2984), G(2982), TRUE));
    EXPECT_EQ(NAV_NONE, T_NAV_GROUP_u16CopySelectedGroupContent(G(2970), G(2982), TRUE));
}

TEST_F(GroupTable, RouteCopyCarriesThePointsOfTheOtherPartition)
{
    const U16 a = Add(Wpt(0, "A", 1)), b = Add(Wpt(0, "B", 2));
    ROUTE r = Route({a, b, 3000}, true);
    const U16 id = T_NAV_GROUP_u16CopyRouteContent(&r);
    ASSERT_TRUE(U_NAV_TWR_bIsRouteId(id));
    const ROUTE& copy = *T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id));
    EXPECT_NE(0u, copy.u32CountWord & ROUTE_NOT_SHARED);
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(&copy));
    EXPECT_EQ("A", Name(copy.anWaypoint[0]));
    EXPECT_TRUE(T_NAV_bIsNotSharedLink(copy.anWaypoint[1]));
    EXPECT_EQ(0, std::strncmp("R", copy.sName, sizeof copy.sName));
    // Through the copier: the route's copy in the other partition.
    SaveRoute(0, Route({a, b}));
    const U16 viaCopier = T_NAV_GROUP_u16CopyContentForAddLink(TRUE, G(2990), R(0));
    ASSERT_TRUE(U_NAV_TWR_bIsRouteId(viaCopier));
    EXPECT_NE(R(0), viaCopier);
    EXPECT_EQ(NAV_NONE, T_NAV_GROUP_u16CopyContentForAddLink(TRUE, G(2990), R(7))); // no route there
    EXPECT_EQ(NAV_NONE, T_NAV_GROUP_u16CopyContentForAddLink(TRUE, G(2990), 123));  // no waypoint there
}

TEST_F(GroupTable, DataSpaceLinksStoreNothingLive)
{
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE* s = T_NAV_nGetSelectNavDataSpace();
    ASSERT_NE(nullptr, s);
    // The live root copied into the space, with two items behind 0xCFFF.
    for (U16 slot : {0, 1})
        s->pWaypoint[slot] = *T_NAV_pGetWaypoint(slot);
    EXPECT_EQ(&s->pWaypoint[0], (WAYPOINT*)T_NAV_pGetRootGroupSlotEX(s)) << "a root in the space's first slot";
    Row locked = Body(2999, NAV_NONE, {5, 6}, LOCK);
    s->pWaypoint[2999] = locked.rec;
    ROUTE r = Route({5});
    s->pRoute[2] = r;

    EXPECT_TRUE(T_NAV_GROUP_DATA_bReplaceLinkEX(s, ROOT, 6, 7));
    EXPECT_EQ(7, ((GROUP_BODY*)&s->pWaypoint[2999])->u16Item[1]);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(s, ROOT, 5));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(s, ROOT, 7));
    EXPECT_EQ(0, s->pWaypoint[2999].u8StatusByte); // emptied and freed, 0xCFFF or not
    EXPECT_EQ(145, T_NAV_pGetWaypoint(2999)->u8StatusByte);

    EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLinkEX(s, R(2), 5)); // there already
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteAddLinkEX(s, R(2), 8));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(s, R(2), 5));
    EXPECT_EQ(1u, U_NAV_TWR_u32RouteCount(&s->pRoute[2]));
    EXPECT_EQ(8, s->pRoute[2].anWaypoint[0]);
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(2)));

    GROUP_HEADER h = {};
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    const U16 g = T_NAV_GROUP_DATA_nNewGroupEX(s, &h);
    EXPECT_EQ(G(2), g);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroupEX(s, g));
    EXPECT_EQ(0, s->pWaypoint[2].u8StatusByte);
    T_NAV_vFreeNavDataBuffer();
}
