// The waypoint slot store: slot choice by the share/lock partitions, default names, searches,
// group slots, routes, declutter tables, sorted lists, the shared-block exchange, delete-all
// and data spaces; each on a store started from the data directory.
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "support/file_bytes.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_crc16.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <dirent.h>

namespace
{
std::string DataDir(const char* d)
{
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/" + d;
}
bool FileExists(const char* dir, U32 n)
{
    // Files are named by their slot number, so waypoint slot 2 is wpts/2. A negative size is taken
    // as no file; an empty file still counts as present.
    return FileBytes_lSize(DataDir(dir) + "/" + std::to_string(n)) >= 0;
}
std::vector<std::string> Files(const char* dir)
{
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, just as an empty one does.
    if (DIR* d = opendir(DataDir(dir).c_str()))
    {
        // The order readdir gives is not defined, so a test that compares whole lists has to sort
        // them first.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Builds a zeroed waypoint with the lock bit beside its kind. The default date of 100 matters: an
// undated waypoint is stamped by an add and takes no part in decluttering, so a test that wants
// either effect passes 0 or clears the date afterwards.
WAYPOINT Wpt(U8 kind, bool locked, S32 x = 0, S32 y = 0, const char* name = "W", U32 dt = 100)
{
    WAYPOINT w = {};
    w.u8StatusByte = (U8)(kind | (locked ? NAV_STATUS_NOT_SHARED : 0));
    w.u8Icon = 3;
    w.u32DateTime = dt;
    w.pt = {x, y};
    // strncpy fills the rest of the field with zeros and writes no end when the name takes up the
    // whole field. It also stops at a zero byte, so wide names, whose first byte can be zero, have
    // to be written into the field byte by byte.
    std::strncpy(w.sName, name, sizeof w.sName);
    return w;
}
// Builds a route whose count comes from the list, with a default date of 500. The date keeps even
// a route without legs from counting as free, so an empty route that is to be free needs dt 0 as
// well. The caller must pass no more legs than anWaypoint holds.
ROUTE Route(std::vector<U16> legs, bool locked = false, U32 dt = 500, const char* name = "R")
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, (U32)legs.size());
    if (locked) r.u32CountWord |= ROUTE_NOT_SHARED;
    r.u32DateTime = dt;
    std::strncpy(r.sName, name, sizeof r.sName);
    for (size_t i = 0; i < legs.size(); ++i)
        r.anWaypoint[i] = legs[i];
    return r;
}
// Reads a database item by its four-character name. The start value 0xDEAD stays when the fetch
// delivers nothing, which lets a test tell an item that was never written from one that holds
// zero.
U32 ItemU32(const char* id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
S32 Swid()
{
    S32 v = -1;
    (void)H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr);
    return v;
}
// The language takes effect in two steps: the item is written first, then the string code is told
// to read it again. With the item alone the cached language would stay as it was.
void SetLanguage(U32 lang)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), lang, 2);
    U_WSTRING_vUpdateCurrentLanguage();
}

// Gives each test a freshly started store without any saved item. The store, the database and the
// switches are global, so SetUp puts back what an earlier test in the same process may have
// changed. The helpers fill the table either with files, through saves, or without them, through
// temporary waypoints.
class NavStore : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
        SetLanguage(0);
        // The files go before the start below reads the directory; otherwise the waypoints, routes
        // and groups of the previous test would be loaded again.
        T_NAV_NVRAM_vErase();
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        // Both switches outlive a test. One that ended early at a failed ASSERT would otherwise
        // hand them on to the next.
        T_NAV_TWR_bDisableShareLockSeperator(FALSE);
        T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
        T_NAV_vInitTracksWaypointsRoutes();
    }
    void TearDown() override { SetLanguage(0); }
    // Shared waypoints in slots 2 up to the locked one "L" at slot locked, each with its file.
    static void SharedBelowLocked(U16 locked)
    {
        // Slots 0 and 1 belong to the root group's header and first body, so the filling begins at
        // 2. Each waypoint gets its slot number as position, which keeps them all different: the
        // collection at a restart merges waypoints of equal content.
        for (U16 i = 2; i < locked; ++i)
        {
            WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, i, i);
            T_NAV_vSaveWaypoint(i, &w, FALSE, FALSE);
        }
        WAYPOINT l = Wpt(NAV_SLOT_WAYPOINT, true, locked, locked, "L");
        T_NAV_vSaveWaypoint(locked, &l, FALSE, FALSE);
    }
    // Temporary waypoints fill the table without files.
    U16 Temp(bool locked, S32 x = 0, S32 y = 0)
    {
        // The import flag is set for the add, so the name stays as given. The result is NAV_NONE
        // once the partition chosen by the lock bit is full, which the tests use to fill a
        // partition to its end.
        WAYPOINT w = Wpt(NAV_SLOT_TEMPORARY, locked, x, y);
        return T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
    }
    // A shared group under the root; 0xFFFF when it could not be made or linked.
    U16 SubGroup(const char* name, bool hidden)
    {
        U16 group = T_NAV_nAllocGroupSlot(FALSE);
        GROUP_HEADER h = {};
        h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | (hidden ? NAV_STATUS_HIDE : 0));
        h.u16ParentIndex = 0xC000;
        h.u16FirstBodyIndex = NAV_NONE;
        // One byte less than the field is copied into a zeroed header, so the name always keeps
        // its end.
        std::strncpy(h.sName, name, sizeof h.sName - 1);
        // The header must be stored before the parent can link it, and the short circuit skips the
        // link when the store refuses the slot. Callers check for NAV_NONE before they use the
        // group.
        if (!T_NAV_bSetGroupSlot(group, (GROUP_SLOT*)&h) || !T_NAV_GROUP_DATA_bAddLink(0xC000, group))
            return NAV_NONE;
        return group;
    }
    // The waypoint is taken by value, so whatever the add writes into its argument, such as a date
    // or a name, stays in this copy. A test has to read the stored slot to see it.
    U16 Add(WAYPOINT w, bool import = true) { return T_NAV_u16WaypointAdd(&w, import ? TRUE : FALSE, FALSE); }
};
} // namespace

// A start without files makes a root of three slots: the header in 0, a shared body in 1 and a
// locked body in 2999. The body chain runs from the header through the shared body to the locked
// one.
TEST_F(NavStore, StartBuildsTheRootGroupAndItsPartitions)
{
    const GROUP_HEADER* root = &T_NAV_pGetGroupSlot(0xC000)->header;
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("Home", root->sName);
    EXPECT_EQ(0xC001, root->u16FirstBodyIndex);
    EXPECT_EQ(NAV_ID_ROOT_LOCKED_BODY, T_NAV_pGetGroupSlot(0xC001)->body.u16NextIndex);
    EXPECT_EQ(145, T_NAV_pGetWaypoint(2999)->u8StatusByte);
    EXPECT_EQ(0xC000u, ItemU32("SNDG"));
    EXPECT_EQ(0xC000, T_NAV_GROUP_DATA_nGetRootGroup());
    EXPECT_EQ(1, T_NAV_s16GetMaxShareWaypointIndex());
    EXPECT_EQ(2999, T_NAV_s16GetMinLockWaypointIndex());
    // The separator lies midway between the highest shared slot and the lowest locked one: (1 +
    // 2999) / 2 = 1500. Shared adds then take the lowest free slot and count upwards, locked adds
    // the highest free one and count downwards.
    EXPECT_EQ(1500, T_NAV_s16GetSeperateWaypointIndex());
    EXPECT_EQ(2, Temp(false));
    EXPECT_EQ(2998, Temp(true));
}

TEST_F(NavStore, PartitionEdgesForWaypointsAndManOverboardPoints)
{
    // In bulk mode the declutter tables are not brought up to date after each add; clearing the
    // flag at the end does it once. Without it this test would pay for a pass on each of some
    // three thousand adds.
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    for (U16 want = 2; want <= 1493; ++want)
    {
        // At this point slots 2 to 1492 are taken and 1493 is still free, so the room test must
        // still say yes. After the add below, the next free slot is 1494 and it must say no,
        // although the slots up to the separator are empty.
        if (want == 1493)
        {
            EXPECT_TRUE(T_NAV_vRoomForWptOrGroup(FALSE));
        }
        ASSERT_EQ(want, Temp(false));
    }
    EXPECT_FALSE(T_NAV_vRoomForWptOrGroup(FALSE)); // the lowest free shared slot is S - 6
    EXPECT_EQ(NAV_NONE, Temp(false));
    // The gap is the same on the locked side: plain adds come down to 1507, seven above the
    // separator, as the shared ones stop at 1493, seven below it.
    for (U16 want = 2998; want >= 1507; --want)
        ASSERT_EQ(want, Temp(true));
    EXPECT_EQ(NAV_NONE, Temp(true));
    // Man-overboard points use no gap: up to 1499 and down to 1501, never the separator.
    for (U16 want = 1494; want <= 1499; ++want)
        ASSERT_EQ(want, Add(Wpt(NAV_SLOT_MOB, false)));
    EXPECT_EQ(NAV_NONE, Add(Wpt(NAV_SLOT_MOB, false)));
    for (U16 want = 1506; want >= 1501; --want)
        ASSERT_EQ(want, Add(Wpt(NAV_SLOT_MOB, true)));
    EXPECT_EQ(NAV_NONE, Add(Wpt(NAV_SLOT_MOB, true)));
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(1500)->u8StatusByte));
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}

TEST_F(NavStore, ManOverboardFindsASlotWhenTheEdgesOverlap)
{
    // A locked waypoint below a shared one: the pass finds the edges overlapping.
    WAYPOINT locked = Wpt(NAV_SLOT_WAYPOINT, true), shared = Wpt(NAV_SLOT_WAYPOINT, false);
    T_NAV_vSaveWaypoint(10, &locked, FALSE, FALSE);
    T_NAV_vSaveWaypoint(20, &shared, FALSE, FALSE);
    // With TRUE the pass only takes the edges as it finds them; with FALSE it also moves items to
    // tidy the partitions. Here the highest shared slot, 20, lies above the lowest locked one, 10,
    // so no midpoint exists and the separator becomes -1.
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    ASSERT_EQ(-1, T_NAV_s16GetSeperateWaypointIndex());
    EXPECT_EQ(NAV_NONE, Temp(false)); // every plain add refused
    // An emergency point must still be stored in this state. The test leaves open which slot it
    // gets and checks only that there is one and that it holds the right kind.
    U16 mob = Add(Wpt(NAV_SLOT_MOB, false));
    EXPECT_NE(NAV_NONE, mob);
    EXPECT_EQ(NAV_SLOT_MOB, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(mob)->u8StatusByte));
}

TEST_F(NavStore, AddStampsNamesAndWritesSavedKindsOnly)
{
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 777, 2);
    // An empty name and a zero date, added as the user's own: the add supplies WP001, raises the
    // counter item SWID to 1 and takes the date from IDTM.
    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1, "", 0), false);
    EXPECT_STREQ("WP001", T_NAV_pGetWaypoint(a)->sName);
    EXPECT_EQ(1, Swid());
    EXPECT_EQ(777u, T_NAV_pGetWaypoint(a)->u32DateTime);
    EXPECT_TRUE(FileExists("wpts", a));
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1, ""), true);
    EXPECT_STREQ("", T_NAV_pGetWaypoint(b)->sName); // imports keep their names
    U16 t = Temp(false);
    EXPECT_FALSE(FileExists("wpts", t));
    // The hash is worked out on a copy, so the stored slot stays exactly as the add left it
    // whatever the call does with its argument.
    WAYPOINT copy = *T_NAV_pGetWaypoint(t);
    EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&copy), T_NAV_TWR_pu16GetWaypointsHash()[t]);
    EXPECT_EQ(NAV_NONE, Add(Wpt(NAV_SLOT_GROUP_HEADER, false)));

    // Saving keeps kind 3 and makes anything else kind 1.
    WAYPOINT mob = Wpt(NAV_SLOT_MOB, false), temp = Wpt(NAV_SLOT_TEMPORARY, false);
    T_NAV_vSaveWaypoint(40, &mob, FALSE, FALSE);
    T_NAV_vSaveWaypoint(41, &temp, FALSE, FALSE);
    EXPECT_EQ(NAV_SLOT_MOB, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(40)->u8StatusByte));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(41)->u8StatusByte));
    // The limit is one past the highest slot in use, so the save to slot 41 makes it 42. The
    // root's locked body in slot 2999 does not raise it.
    EXPECT_EQ(42, T_NAV_TWR_u16GetMaxUsedWaypoint());
}

TEST_F(NavStore, DefaultNameCounter)
{
    struct Case
    {
        const char* name;
        S32 swid;
        S32 expected;
    } cases[] = {
        {"WP123", 7, 123}, {"WP123", 10500, 9999}, {"WP12345", 0, 1}, {"IC042", 3, 42}, {"WPX1", 5, 5}};
    // The new counter is the larger of the stored value and the number in the name, held to 9999.
    // WP123 over 7 gives 123, and a stored 10500 comes down to 9999. WP12345 is too large and
    // counts as 1, which still beats 0. WPX1 is not of the default form and leaves 5 standing.
    for (const Case& c : cases)
    {
        WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, c.name);
        T_NAV_vSaveWaypoint(5, &w, FALSE, FALSE);
        // The item is set after the save, so anything the save did to it cannot influence the
        // case.
        H_DATABASE_bUpdateEverythingS32(FCID("SWID"), c.swid, 2, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
        T_NAV_vUpdateWaypointCounter(5);
        EXPECT_EQ(c.expected, Swid()) << c.name << " from " << c.swid;
    }
    // The last case left the counter at 5, and cancelling takes back one step.
    T_NAV_vCancelWaypointCounterIncrease();
    EXPECT_EQ(4, Swid());
}

// The counter after each kind of change between two scans: a new default name, names and kinds
// written in place (as the group code and the card import write slots), a slot past the end of
// the scan so far, and the language alone.
TEST_F(NavStore, CounterFollowsEveryChangeBetweenScans)
{
    auto setSwid = [](S32 v) { H_DATABASE_bUpdateEverythingS32(FCID("SWID"), v, 2, D_UNKNOWN, nullptr, 0xFFFFFFFFu); };
    // Writes into the slot without any store call, so the store gets no notice of the change and
    // the next scan has to find it by itself. The field is cleared first, or a shorter name would
    // keep the tail of the longer one.
    auto name = [](U16 n, std::vector<U8> bytes)
    {
        WAYPOINT* w = T_NAV_pGetWaypoint(n);
        std::memset(w->sName, 0, sizeof w->sName);
        std::memcpy(w->sName, bytes.data(), bytes.size());
    };
    setSwid(0);
    WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "WP040");
    T_NAV_vSaveWaypoint(5, &w, FALSE, FALSE);
    // The steps share one store and run in order, so each expected counter rests on the ones
    // before. After the item is lowered to 0, for example, 77 still comes from slot 5; once that
    // slot is turned into a group body nothing is left to count, and the result is 0.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        S32 counter;
    } steps[] = {
        {"saved", [] {}, 40},
        {"default name", [] { EXPECT_STREQ("WP041", T_NAV_GROUP_pGetDefaultWaypointName()); }, 41},
        {"name written in place", [&] { name(5, {'W', 'P', '0', '7', '7'}); }, 77},
        {"counter item lowered", [&] { setSwid(0); }, 77},
        {"kind written in place",
         [] { T_NAV_pGetWaypoint(5)->u8StatusByte = NAV_SLOT_GROUP_BODY; }, 0},
        {"kind back", [] { T_NAV_pGetWaypoint(5)->u8StatusByte = NAV_SLOT_WAYPOINT; }, 77},
        {"slot in a later block",
         []
         {
             WAYPOINT far = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "WP300");
             T_NAV_vSaveWaypoint(120, &far, FALSE, FALSE);
         },
         300},
        {"its name in place", [&] { name(120, {'W', 'P', '3', '0', '1'}); }, 301},
        {"the first name in place again", [&] { name(5, {'W', 'P', '4', '0', '0'}); }, 400},
        {"the last slot",
         []
         {
             WAYPOINT last = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "WP900");
             T_NAV_vSaveWaypoint(2999, &last, FALSE, FALSE);
         },
         900},
        {"its name in place", [&] { name(2999, {'W', 'P', '9', '0', '1'}); }, 901},
        {"wide bytes in an 8-bit language", [&] { name(2999, {0, '9', 0, '5', 0, '0', 0, '0'}); }, 400},
        {"the same bytes in the Japanese language", [] { SetLanguage(22); }, 1}, // digits alone count as 1
        {"back to the 8-bit language", [] { SetLanguage(0); }, 400},
        // The scan's end inside a block and out again: the block's best follows what was read.
        {"the scan ending in the block of slot 120",
         [&]
         {
             // The deletion and the hash pass bring the scan's end from the top of the table down
             // into the block of slot 120. The name written next lies before that end and must be
             // read, not answered from a remembered value.
             EXPECT_TRUE(T_NAV_bDeleteWaypoint(2999, FALSE));
             T_NAV_TWR_vHashWaypoints();
             name(120, {'W', 'P', '9', '9', '9'});
         },
         999},
        {"the scan past it again",
         []
         {
             WAYPOINT last = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "WP002");
             T_NAV_vSaveWaypoint(2999, &last, FALSE, FALSE);
         },
         999},
    };
    for (const Step& s : steps)
    {
        s.change();
        // The counter is read right after the change, with no other store call between, so a
        // remembered result that missed the change would show here.
        EXPECT_EQ(s.counter, T_NAV_s32GetMaxWayPointCounter()) << s.what;
    }
}

TEST_F(NavStore, NearbySearchSquareTiesDateLineAndNoGroupSlots)
{
    // The search area is a square, not a circle. The point (99, 99) is about 140 from the centre
    // yet within 100 on each axis, so it is found; (101, 0) is nearer but outside the square.
    U16 in = Add(Wpt(NAV_SLOT_WAYPOINT, false, 99, 99));
    U16 out = Add(Wpt(NAV_SLOT_WAYPOINT, false, 101, 0));
    EXPECT_EQ(in, T_NAV_nFindNearbyWaypoint({0, 0}, 100, 50, 0));
    (void)T_NAV_bDeleteWaypoint(in, FALSE);
    EXPECT_EQ(NAV_NONE, T_NAV_nFindNearbyWaypoint({0, 0}, 100, 50, 0));
    (void)out;

    // This add takes the slot freed by the deletion above, so it lies below the next one. Both
    // points differ from the centre by 5 on each axis, and the tie goes to the lower slot.
    U16 lo = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5000, 10));
    U16 hi = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5010, 0));
    ASSERT_LT(lo, hi);
    EXPECT_EQ(lo, T_NAV_nFindNearbyWaypoint({5005, 5}, 50, 50, 0)); // both 10 away

    U16 west = Add(Wpt(NAV_SLOT_WAYPOINT, false, 20038290, 0));
    // The two x values differ by 40076580, almost the whole way round the earth, but the points
    // are close neighbours across the date line. A plain subtraction would not find this waypoint.
    EXPECT_EQ(west, T_NAV_nFindNearbyWaypoint({-20038290, 0}, 100, 100, 0));

    // The root header's bytes read as a position must not make it a waypoint.
    const WAYPOINT* root = T_NAV_pGetWaypoint(0);
    // Group slots share the table with waypoints, so a search that did not look at the kind would
    // match slot 0 exactly at the position its header bytes happen to form.
    EXPECT_EQ(NAV_NONE, T_NAV_nFindNearbyWaypoint(root->pt, 10, 10, 0));
    EXPECT_EQ(NAV_NONE, T_NAV_nFindWaypointAtPosition(root->pt, FALSE));
    EXPECT_EQ(west, T_NAV_nFindWaypointAtPosition({20038290, 0}, FALSE));
}

// Deleting a waypoint has to reach its slot, its file, its hash entry and the current route. The
// route here starts with NAV_NONE, an entry that names no waypoint and must survive the deletion.
TEST_F(NavStore, DeleteDropsReferencesAndTheCurrentRouteEntry)
{
    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1));
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, false, 2, 2));
    ROUTE* cur = T_NAV_pGetCurrentRoute();
    *cur = Route({NAV_NONE, a, b});
    ASSERT_TRUE(FileExists("wpts", a));
    EXPECT_TRUE(T_NAV_bDeleteWaypoint(a, FALSE));
    EXPECT_FALSE(FileExists("wpts", a));
    EXPECT_EQ(0, T_NAV_TWR_pu16GetWaypointsHash()[a]);
    EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(cur));
    // The gap is closed: after a is gone from index 1, b moves down from index 2 and the count
    // falls from 3 to 2.
    EXPECT_EQ(b, cur->anWaypoint[1]);
    EXPECT_FALSE(T_NAV_bDeleteWaypoint(a, FALSE)); // already free

    // A temporary waypoint: freed, FALSE; cleared: zeroed with its hash entry.
    U16 t = Temp(false);
    *cur = Route({NAV_NONE, t});
    EXPECT_TRUE(T_NAV_bClearTemporaryWaypoint(t));
    EXPECT_EQ(0, T_NAV_TWR_pu16GetWaypointsHash()[t]);
    EXPECT_EQ(1u, U_NAV_TWR_u32RouteCount(cur));
    U16 t2 = Temp(false);
    EXPECT_FALSE(T_NAV_bDeleteWaypoint(t2, FALSE));
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(t2)->u8StatusByte));
}

// The scan limit comes down only when the deleted slot is its last one.
TEST_F(NavStore, DeleteLowersTheScanLimitOnlyFromItsLastSlot)
{
    U16 s[3] = {Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1)), Add(Wpt(NAV_SLOT_WAYPOINT, false, 2, 2)),
                Add(Wpt(NAV_SLOT_WAYPOINT, false, 3, 3))};
    // Sorting frees the test from the order in which the slots were handed out; the asserts below
    // make sure that they differ.
    std::sort(s, s + 3);
    ASSERT_LT(s[0], s[1]);
    ASSERT_LT(s[1], s[2]);
    ASSERT_EQ(s[2] + 1, T_NAV_TWR_u16GetMaxUsedWaypoint());
    EXPECT_TRUE(T_NAV_bDeleteWaypoint(s[2], FALSE));
    EXPECT_EQ(s[2], T_NAV_TWR_u16GetMaxUsedWaypoint());
    EXPECT_TRUE(T_NAV_bDeleteWaypoint(s[0], FALSE));
    // With slots 2, 3 and 4 the limit starts at 5 and falls to 4 when slot 4 goes. Deleting slot 2
    // then leaves a hole below slot 3, which still needs a limit of 4.
    EXPECT_EQ(s[2], T_NAV_TWR_u16GetMaxUsedWaypoint());
}

TEST_F(NavStore, MoveRefreshesBothHashEntries)
{
    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, true, 7, 7));
    U16 moved = T_NAV_u16MoveWaypoint(a);
    ASSERT_NE(NAV_NONE, moved);
    // The locked waypoint starts in slot 2998 and only the root's body lies above it, so any other
    // free slot has a lower number.
    EXPECT_LT(moved, a);
    WAYPOINT w = *T_NAV_pGetWaypoint(moved);
    EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&w), T_NAV_TWR_pu16GetWaypointsHash()[moved]);
    // The old entry must go to zero, the value of a free slot. Left as it was, it would describe a
    // waypoint that is no longer there.
    EXPECT_EQ(0, T_NAV_TWR_pu16GetWaypointsHash()[a]);
    EXPECT_TRUE(FileExists("wpts", moved));
    EXPECT_FALSE(FileExists("wpts", a));

    // While every model's CLWC is kept, a move names the new slot there, as an add does.
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, true, 8, 8));
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    U16 movedB = T_NAV_u16MoveWaypoint(b);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    ASSERT_NE(NAV_NONE, movedB);
    EXPECT_EQ(movedB, ItemU32("CLWC"));
}

// Moving a waypoint changes its number, so everything that holds the number has to follow: saved
// routes and their backups, group bodies, the current route, database items and the files. The
// test plants slot 10 in each of them, compacts once and looks for the new number everywhere.
TEST_F(NavStore, CompactionRenumbersEveryReference)
{
    // Shared waypoints 2..9 and a locked one at 10 close the gap.
    SharedBelowLocked(10);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, 10));
    ROUTE r = Route({2, 10, 3}, true);
    // The route is saved to a chosen slot, which fills the working copy, the backup and the file.
    // All three are checked later, the file by way of the restart.
    ASSERT_TRUE(T_NAV_bSaveRoute(5, &r, FALSE));
    ASSERT_TRUE(
        T_NAV_GROUP_DATA_bAddLink(0xC000, U_NAV_TWR_u16RouteId(5))); // kept by the restart's collection
    // A route of one waypoint is renumbered as well.
    ROUTE one = Route({10}, true, 500, "ONE");
    ASSERT_TRUE(T_NAV_bSaveRoute(6, &one, FALSE));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, U_NAV_TWR_u16RouteId(6)));
    *T_NAV_pGetCurrentRoute() = Route({NAV_NONE, 10});
    for (const char* id : {"ICWP", "CLWC", "ITWP", "IGWP"})
        H_DATABASE_bUpdateValueU32(FOURCHARID(id[0], id[1], id[2], id[3]), 10, 2);

    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    // The root's locked body holds 2999, so the highest free slot for the moved waypoint is 2998.
    const U16 to = 2998;
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(10)->u8StatusByte));
    EXPECT_STREQ("L", T_NAV_pGetWaypoint(to)->sName);
    EXPECT_EQ(to, T_NAV_pGetRoute(5)->anWaypoint[1]);
    EXPECT_EQ(to, T_NAV_pGetOldRoute(5)->anWaypoint[1]);
    EXPECT_EQ(to, T_NAV_pGetRoute(6)->anWaypoint[0]);
    EXPECT_EQ(to, T_NAV_pGetGroupSlot(NAV_ID_ROOT_LOCKED_BODY)->body.u16Item[0]);
    EXPECT_EQ(to, T_NAV_pGetCurrentRoute()->anWaypoint[1]);
    for (const char* id : {"ICWP", "CLWC", "ITWP", "IGWP"})
        EXPECT_EQ(to, ItemU32(id)) << id;
    EXPECT_EQ(to, T_NAV_s16GetMinLockWaypointIndex());
    // The shared waypoints now end at 9 and the locked ones begin at 2998, which puts the
    // separator at 3007 / 2 = 1503, rounded down.
    EXPECT_EQ((9 + 2998) / 2, T_NAV_s16GetSeperateWaypointIndex());

    // The files carry the new numbers: a restart reads the same store.
    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(to, T_NAV_pGetRoute(5)->anWaypoint[1]);
    EXPECT_EQ(to, T_NAV_pGetRoute(6)->anWaypoint[0]);
    EXPECT_EQ(to, T_NAV_pGetGroupSlot(NAV_ID_ROOT_LOCKED_BODY)->body.u16Item[0]);
}

// A route the compaction renumbers is kept (its backup and its file) with its name in the
// language's form: an 8-bit name saved before a change to a wide language is widened.
TEST_F(NavStore, ARenumberedRouteIsKeptWithItsNameInTheWideForm)
{
    SharedBelowLocked(10);
    ROUTE r = Route({10}, true, 500, "ONE");
    ASSERT_TRUE(T_NAV_bSaveRoute(6, &r, FALSE));
    // The switch comes after the save, so the stored name is still in the 8-bit form when the
    // compaction rewrites the route.
    SetLanguage(22);
    char wide[sizeof r.sName] = "ONE";
    U_WSTRING_vReplaceNarrowWithWide(wide, sizeof wide);
    // Makes sure that the two forms differ at all; otherwise the last check would also pass for a
    // name that was never widened.
    ASSERT_NE(0, std::memcmp(wide, r.sName, sizeof wide));
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    const ROUTE* kept = T_NAV_pGetOldRoute(6);
    EXPECT_EQ(2998, kept->anWaypoint[0]);
    EXPECT_EQ(0, std::memcmp(wide, kept->sName, sizeof wide));
}

// The room test takes a separator the shared partition has reached as stale: the table is
// compacted first, and then there is room.
TEST_F(NavStore, RoomCompactsFirstWhenTheSharedPartitionReachedTheSeparator)
{
    // Shared waypoints fill slots 2 to 10 and the locked one sits at 11. The midpoint (10 + 11) /
    // 2 rounds down to 10, the same slot as the highest shared waypoint.
    SharedBelowLocked(11);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    ASSERT_EQ(10, T_NAV_s16GetSeperateWaypointIndex());
    ASSERT_EQ(10, T_NAV_s16GetMaxShareWaypointIndex());
    EXPECT_TRUE(T_NAV_bThereIsMoreRoomForWP(FALSE));
    // The room test has changed the table: the locked waypoint has left slot 11 for 2998. A caller
    // must not rely on slot numbers it read before asking for room.
    EXPECT_EQ(2998, T_NAV_s16GetMinLockWaypointIndex());
    EXPECT_STREQ("L", T_NAV_pGetWaypoint(2998)->sName);
}

// A full table leaves no slot to move to: the pass ends at the first move, every item stays
// where it was and no separator is set; and a full table has no room in either partition.
TEST_F(NavStore, AFullTableMovesNothingSetsNoSeparatorAndHasNoRoom)
{
    // The slots are written directly, so no files are made and the root's locked body in 2999 is
    // overwritten too. Shared waypoints end at 1499 and locked ones begin at 1500, with nothing
    // free on either side.
    for (U16 i = 2; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        *T_NAV_pGetWaypoint(i) = Wpt(NAV_SLOT_WAYPOINT, i >= 1500, i, i);
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    EXPECT_EQ(-1, T_NAV_s16GetSeperateWaypointIndex());
    for (U16 i : {2, 1499, 1500, 2999})
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(i);
        EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(w->u8StatusByte)) << i;
        // Each waypoint carries its slot number as x, so a waypoint that changed places would show
        // a foreign number.
        EXPECT_EQ(i, w->pt.x) << i;
    }

    // Locked waypoints in every slot but the root's: the separator falls between the root and
    // them, and neither partition has room.
    for (U16 i = 2; i < 1500; ++i)
        *T_NAV_pGetWaypoint(i) = Wpt(NAV_SLOT_WAYPOINT, true, i, i);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    // The root's body in slot 1 is the highest shared slot and 2 the lowest locked one, so the
    // separator is (1 + 2) / 2 = 1.
    ASSERT_EQ(1, T_NAV_s16GetSeperateWaypointIndex());
    EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(FALSE));
    EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(TRUE));
    EXPECT_EQ(2, T_NAV_s16GetMinLockWaypointIndex());
}

TEST_F(NavStore, GroupSlotAllocationAndWrites)
{
    T_NAV_vFreeGroupSlot(NAV_ID_ROOT_LOCKED_BODY);
    EXPECT_EQ(nullptr, T_NAV_pGetGroupSlot(NAV_ID_ROOT_LOCKED_BODY));
    // 0xCBB7 is the group id mark 0xC000 with slot 2999. The allocation marks the slot as reserved
    // at once, so no other add can take it before its contents are written.
    EXPECT_EQ(0xCBB7, T_NAV_nAllocGroupSlot(TRUE));
    EXPECT_EQ(NAV_SLOT_GROUP_RESERVED, T_NAV_pGetWaypoint(2999)->u8StatusByte);
    T_NAV_vFreeGroupSlot(0xCBB7);
    T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    EXPECT_EQ(NAV_NONE, T_NAV_nAllocGroupSlot(TRUE)); // 2998 is free, 2999 is not allowed
    T_NAV_TWR_bDisableShareLockSeperator(FALSE);

    U16 shared = T_NAV_nAllocGroupSlot(FALSE);
    EXPECT_EQ(0xC002, shared);
    EXPECT_EQ(3, T_NAV_TWR_u16GetMaxUsedWaypoint()); // covers the new slot
    GROUP_BODY body = {};
    body.u8StatusByte = NAV_SLOT_GROUP_BODY;
    body.u16NextIndex = 0xC005;
    // A body that names itself as the next one would make every walk along the chain endless, so
    // the write is refused and the reason kept as text.
    EXPECT_FALSE(T_NAV_bSetGroupSlot(0xC005, (GROUP_SLOT*)&body));
    EXPECT_STREQ("Set Group Slot ERR: SLOT LINK ITSELF !!!", T_NAV_pcGetGroupSlotError());
    // 0xCBB8 stands for slot 3000, the first one past the table.
    EXPECT_FALSE(T_NAV_bSetGroupSlot(0xCBB8, (GROUP_SLOT*)&body));
    EXPECT_STREQ("Set Group Slot ERR: SLOT INDEX INVALID !!!", T_NAV_pcGetGroupSlotError());
    body.u16NextIndex = NAV_NONE;
    EXPECT_TRUE(T_NAV_bSetGroupSlot(shared, (GROUP_SLOT*)&body));
    EXPECT_TRUE(FileExists("wpts", 2));
    EXPECT_FALSE(T_NAV_bIsNotSharedLink(NAV_ID_ROOT_LOCKED_BODY));
    U16 locked = T_NAV_nAllocGroupSlot(TRUE);
    ASSERT_EQ(0xCBB7, locked);
    body.u8StatusByte = NAV_SLOT_GROUP_BODY | NAV_STATUS_NOT_SHARED;
    // The body is written through the root body's own id and read back through 0xCBB7; both lead
    // to slot 2999.
    ASSERT_TRUE(T_NAV_bSetGroupSlot(NAV_ID_ROOT_LOCKED_BODY, (GROUP_SLOT*)&body));
    EXPECT_TRUE(T_NAV_bIsNotSharedLink(0xCBB7));
}

TEST_F(NavStore, GroupContentSearches)
{
    U16 shared = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 5, "A"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, shared));
    // A locked twin is compared with the root's locked members only.
    U16 locked = Add(Wpt(NAV_SLOT_WAYPOINT, true, 5, 5, "A"));
    // The contents are equal, but the root so far links only the shared one. A shared and a locked
    // item of equal content are not duplicates of each other.
    EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetGroup(0xC000, locked));
    U16 twin = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 5, "A"));
    EXPECT_TRUE(T_NAV_bHasSameContentLinkInTargetGroup(0xC000, twin));
    // The link is refused for equal content, not only for an equal number. That is why tests
    // needing identical waypoints in the tree must link them from different groups.
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(0xC000, twin));
    WAYPOINT probe = Wpt(NAV_SLOT_WAYPOINT, false, 5, 5, "A");
    EXPECT_EQ(shared, T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &probe, 0xC000));

    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1, "B"));
    ROUTE r = Route({a, shared});
    U16 rt = T_NAV_u16RouteAdd(&r);
    EXPECT_TRUE(T_NAV_bHasSameContentLinkInTargetRoute(U_NAV_TWR_u16RouteId(rt), twin));
    // The waypoint a is itself a leg, yet the answer is no: an item is not taken as a duplicate of
    // itself, and no other leg has its content.
    EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetRoute(U_NAV_TWR_u16RouteId(rt), a));
}

TEST_F(NavStore, RouteSlotsAndEdges)
{
    EXPECT_EQ(-1, T_NAV_s16GetMaxShareRouteIndex());
    // Without routes the shared edge is -1, one below the first slot, and the locked edge is 49,
    // the last slot. The separator follows as (-1 + 49) / 2 = 24.
    EXPECT_EQ(49, T_NAV_s16GetMinLockRouteIndex());
    EXPECT_EQ(24, T_NAV_s16GetSeperateRouteIndex());
    ROUTE locked = Route({2}, true);
    EXPECT_EQ(49, T_NAV_u16RouteAdd(&locked));
    // Deleted again so that the locked route does not influence how far the shared adds below can
    // go.
    EXPECT_TRUE(T_NAV_bDeleteRoute(49, FALSE));
    for (U16 want = 0; want <= 46; ++want)
    {
        ROUTE r = Route({2});
        ASSERT_EQ(want, T_NAV_u16RouteAdd(&r));
    }
    ROUTE r = Route({2});
    // Shared routes have gone well past the first separator of 24 and fill slots 0 to 46. The next
    // add is refused although slots 47 to 49 hold nothing.
    EXPECT_EQ(NAV_NONE, T_NAV_u16RouteAdd(&r));
    EXPECT_TRUE(FileExists("routes", 46));
}

// A route without legs and without a date is the form of a free slot, so it cannot be stored as a
// route. The same empty route is kept as soon as a clock value is there to date it.
TEST_F(NavStore, EmptyRoutesStoreNothing)
{
    ROUTE empty = Route({}, false, 0);
    EXPECT_EQ(NAV_NONE, T_NAV_nAddRoute(&empty)); // no IDTM: nothing to keep
    // The fetch left the helper's start value in place, so the refused add did not name a last
    // route.
    EXPECT_EQ(0xDEADu, ItemU32("CLRT"));
    ROUTE r = Route({2, 3});
    U16 slot = T_NAV_nAddRoute(&r);
    EXPECT_EQ(slot, ItemU32("CLRT"));
    ASSERT_TRUE(FileExists("routes", slot));
    // Saving the free form over a stored route works as a deletion: the call succeeds, the file
    // goes and the backup becomes free as well.
    EXPECT_TRUE(T_NAV_bSaveRoute(slot, &empty, FALSE));
    EXPECT_FALSE(FileExists("routes", slot));
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(T_NAV_pGetOldRoute(slot)));
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 9, 2);
    EXPECT_EQ(0, T_NAV_u16RouteAdd(&empty)); // stamped: kept
    EXPECT_EQ(9u, T_NAV_pGetRoute(0)->u32DateTime);
}

TEST_F(NavStore, RouteQueries)
{
    for (U32 i = 0; i < 7; ++i)
    {
        // The factor 37 leaves 2 when divided by 7, so the dates come out as 100, 102, 104, 106,
        // 101, 103 and 105: each one once, and not in slot order. A list in slot order would fail
        // the checks below.
        ROUTE r = Route({2, 12}, false, 100 + (i * 37) % 7);
        ASSERT_NE(NAV_NONE, T_NAV_u16RouteAdd(&r));
    }
    S32 list[5];
    // Seven routes use the waypoint, but the list has five cells; the result counts the cells
    // filled, not the routes found.
    EXPECT_EQ(5u, T_NAV_vGetRoutesUsingWaypoint(12, list));
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(T_NAV_pGetRoute(list[i])->u32DateTime, T_NAV_pGetRoute(list[i + 1])->u32DateTime);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(106u - i, T_NAV_pGetRoute(list[i])->u32DateTime) << i; // the five newest
    // An older route found later does not push a newer one out of the last cell.
    for (U32 dt : {10u, 9u, 8u, 7u, 5u, 1u})
    {
        ROUTE r = Route({3, 13}, false, dt);
        ASSERT_NE(NAV_NONE, T_NAV_u16RouteAdd(&r));
    }
    EXPECT_EQ(5u, T_NAV_vGetRoutesUsingWaypoint(13, list));
    // Of the dates 10, 9, 8, 7, 5 and 1 the first five fill the list. The route dated 1 comes last
    // and must not replace the 5 in the last cell.
    EXPECT_EQ(5u, T_NAV_pGetRoute(list[4])->u32DateTime);

    ROUTE a = Route({2, 3}), b = Route({2, 3});
    b.u32CountWord |= ROUTE_HIDE;
    // The routes differ only in the hide bit of the count word, which the comparison has to
    // ignore.
    EXPECT_TRUE(T_NAV_bCompareRoutes(&a, &b));
    ROUTE shifted = Route({NAV_NONE, 2, 3});
    // The first route has a leading NAV_NONE entry that the second lacks; this comparison passes
    // over it and matches the waypoints that follow.
    EXPECT_TRUE(T_NAV_bCompareRoutes1(&shifted, &a));
}

TEST_F(NavStore, FailedWaypointCopyKeepsTheRoute)
{
    U16 leg = Add(Wpt(NAV_SLOT_WAYPOINT, false, 3, 3));
    // A locked route with a shared waypoint as its leg: processing it calls for a locked copy of
    // that waypoint, and the loop below takes away the room for one.
    ROUTE r = Route({leg}, true);
    ASSERT_TRUE(T_NAV_bSaveRoute(10, &r, FALSE));
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    while (Temp(true) != NAV_NONE)
    {
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    // The failure must leave no half-changed route, so the leg is checked after this call and
    // again after the failed move.
    EXPECT_FALSE(T_NAV_bProcessRouteWaypoints(10, NAV_NONE));
    EXPECT_EQ(leg, T_NAV_pGetRoute(10)->anWaypoint[0]);
    EXPECT_EQ(NAV_NONE, T_NAV_u16MoveRoute(10));
    EXPECT_EQ(leg, T_NAV_pGetRoute(10)->anWaypoint[0]);
}

TEST_F(NavStore, RouteAlignmentPastFiveHundredReplacedWaypoints)
{
    // Eleven locked routes of 50 shared waypoints each: 550 copies in one compaction.
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    std::vector<U16> originals;
    for (U16 r = 0; r < 11; ++r)
    {
        std::vector<U16> legs;
        for (int k = 0; k < 50; ++k)
        {
            // Each position is used once, since r * 1000 + k never repeats with k below 50. No two
            // of the 550 waypoints are alike.
            U16 s = Temp(false, r * 1000 + k, 0);
            legs.push_back(s);
            originals.push_back(s);
        }
        ROUTE route = Route(legs, true, 10 + r);
        ASSERT_TRUE(T_NAV_bSaveRoute(30 + r, &route, FALSE));
    }
    // The pass brings the waypoints in line with their locked routes: each leg gets a locked copy,
    // and the shared original is freed when nothing else uses it.
    T_NAV_TWR_vStatisticRouteStore(FALSE);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    // Every original is checked, so one left behind after the first five hundred replacements is
    // found and named by its slot.
    for (U16 s : originals)
        ASSERT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(s)->u8StatusByte)) << s;
    // Slot 40 holds the last of the eleven routes; its legs too must name locked waypoints.
    const ROUTE* route = T_NAV_pGetRoute(40);
    EXPECT_TRUE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(route->anWaypoint[0])->u8StatusByte));
}

TEST_F(NavStore, DeclutterTables)
{
    H_DATABASE_bUpdateValueU32(FCID("SNCS"), 16, 2);
    H_DATABASE_bUpdateValueU32(FCID("SNCL"), 16, 2);
    // The first two waypoints lie on one spot and overlap. The next two are 1000 apart on one
    // line, and an undated one shares the spot of the western one.
    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, false, 0, 0));
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, false, 0, 0));
    U16 west = Add(Wpt(NAV_SLOT_WAYPOINT, false, 100000, 0));
    U16 east = Add(Wpt(NAV_SLOT_WAYPOINT, false, 101000, 0));
    U16 undated = Add(Wpt(NAV_SLOT_WAYPOINT, false, 100000, 0, "U", 0));
    T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
    for (BOOLEAN left : {FALSE, TRUE})
    {
        const S32* t = T_NAV_TWR_pGetDeclutterWaypointTable(left);
        EXPECT_EQ(NAV_DECLUTTER_OVERLAP, t[a]);
        EXPECT_EQ(NAV_DECLUTTER_OVERLAP, t[b]);
        // Only the western waypoint of the pair gets the distance; the eastern one has nothing
        // beyond it. If the undated waypoint took part, this entry would read as an overlap.
        EXPECT_EQ(1000, t[west]);
        EXPECT_EQ(NAV_DECLUTTER_NONE, t[east]);
        EXPECT_EQ(NAV_DECLUTTER_NONE, t[undated]);
        EXPECT_EQ(NAV_DECLUTTER_NONE, t[0]); // group slots never take part
    }
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    (void)T_NAV_bDeleteWaypoint(a, FALSE);
    T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
    // The partner of b is gone, yet b still reads as overlapping: with the scan disabled the
    // request above left the old table alone. The switch has to be cleared afterwards, or the
    // tables would stay out of date.
    EXPECT_EQ(NAV_DECLUTTER_OVERLAP, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[b]);
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
}

// The full rescan compares every pair of taking-part slots once: the same tables as each such
// slot compared with every slot after it, on a store where they lie scattered among slots that
// take no part (group slots, undated waypoints, free slots) up to the top of the table.
TEST_F(NavStore, TheFullRescanComparesEveryPairOfTakingPartSlotsOnce)
{
    H_DATABASE_bUpdateValueU32(FCID("SNCS"), 18, 2);
    H_DATABASE_bUpdateValueU32(FCID("SNCL"), 14, 2);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    std::vector<U16> slots;
    for (int i = 0; i < 40; ++i)
    {
        // Rows of waypoints 300 m apart, every fifth one undated, a few on the same spot.
        const bool locked = i % 3 == 0;
        const U32 dt = i % 5 == 4 ? 0 : 100;
        // The waypoints form rows of eight with both lock states mixed, so the slots taking part
        // lie at both ends of the table with a long free stretch between them.
        WAYPOINT w =
            Wpt(NAV_SLOT_WAYPOINT, locked, (i % 8) * 300 + (i % 7 == 0 ? 0 : 40), (i / 8) * 120, "W", dt);
        slots.push_back(Add(w));
        if (dt == 0) T_NAV_pGetWaypoint(slots.back())->u32DateTime = 0; // the add stamped it
    }
    ASSERT_NE(NAV_NONE, SubGroup("Between", false));
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    long overlaps = 0, distances = 0;
    for (DCLTR_TABLE pane : {DCLTR_TABLE_RIGHT, DCLTR_TABLE_LEFT})
    {
        T_NAV_TWR_vDeclutterWaypointsScan(pane);
        const bool left = pane == DCLTR_TABLE_LEFT;
        // The expected table is built from nothing by the plain method: each slot that takes part
        // is compared with the slots after it, beginning at s + 1, so no pair is met twice and no
        // slot meets itself.
        std::vector<S32> want(NAV_MAX_WAYPOINT_SLOTS, NAV_DECLUTTER_NONE);
        const U32 scale = left ? 14 : 18;
        for (U16 s = 0; s < T_NAV_TWR_u16GetMaxUsedWaypoint(); ++s)
        {
            const WAYPOINT* w = T_NAV_pGetWaypoint(s);
            const U8 kind = U_NAV_TWR_u8Kind(w->u8StatusByte);
            if (kind != NAV_SLOT_FREE && kind != NAV_SLOT_GROUP_HEADER && kind != NAV_SLOT_GROUP_BODY &&
                w->u32DateTime != 0)
                T_NAV_TWR_vSetDeclutterFlag(s, s + 1u, scale, want.data());
        }
        const S32* got = T_NAV_TWR_pGetDeclutterWaypointTable(left ? TRUE : FALSE);
        EXPECT_EQ(want, std::vector<S32>(got, got + NAV_MAX_WAYPOINT_SLOTS)) << (left ? "left" : "right");
        overlaps += std::count(got, got + NAV_MAX_WAYPOINT_SLOTS, NAV_DECLUTTER_OVERLAP);
        distances +=
            std::count_if(got, got + NAV_MAX_WAYPOINT_SLOTS, [](S32 v) { return v > 0 && v < 1000; });
    }
    // Zoomed in the icons crowd each other; zoomed out each keeps the room to its neighbour.
    EXPECT_GT(overlaps, 0);
    EXPECT_GT(distances, 0);
}

// Both panes' tables come from one pass over the slots, for a rescan and for an add outside a
// bulk: the same tables as each pane alone, also where one pane's scale is out of range.
TEST_F(NavStore, BothPanesInOnePassGiveEachPanesOwnTables)
{
    // Returns both tables as one list, the right pane first. The left pane's part therefore begins
    // at NAV_MAX_WAYPOINT_SLOTS, which the expected values below rely on.
    auto tables = [](void)
    {
        std::vector<S32> both;
        for (BOOLEAN left : {FALSE, TRUE})
        {
            const S32* t = T_NAV_TWR_pGetDeclutterWaypointTable(left);
            both.insert(both.end(), t, t + NAV_MAX_WAYPOINT_SLOTS);
        }
        return both;
    };
    const struct
    {
        U32 right, left;
    } cases[] = {{18, 14}, {16, 33}, {33, 12}};
    for (const auto& c : cases)
    {
        // Each case starts from an emptied store, so the waypoints of the case before cannot crowd
        // the new ones.
        T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
        H_DATABASE_bUpdateValueU32(FCID("SNCS"), c.right, 2);
        H_DATABASE_bUpdateValueU32(FCID("SNCL"), c.left, 2);
        T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
        for (int i = 0; i < 30; ++i)
            (void)Add(Wpt(NAV_SLOT_WAYPOINT, i % 4 == 0, (i % 6) * 250 + (i % 5) * 30, (i / 6) * 90));
        T_NAV_TWR_vSetMultiWaypointFlag(FALSE); // both panes at once
        const std::vector<S32> rescanned = tables();
        // The same tables are now made one pane at a time; they must equal what the common pass
        // left when the bulk flag was cleared.
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
        EXPECT_EQ(tables(), rescanned) << c.right << "/" << c.left;

        // The expected result of a single add is worked out beside the store: take the tables as
        // they are, then compare the new slot with all slots from 0, once for each pane at its own
        // scale.
        std::vector<S32> want = tables();
        const U16 n = Add(Wpt(NAV_SLOT_WAYPOINT, false, 0, 0)); // on the first one
        ASSERT_NE(NAV_NONE, n);
        T_NAV_TWR_vSetDeclutterFlag(n, 0, c.right, want.data());
        T_NAV_TWR_vSetDeclutterFlag(n, 0, c.left, want.data() + NAV_MAX_WAYPOINT_SLOTS);
        EXPECT_EQ(want, tables()) << c.right << "/" << c.left;
        EXPECT_GT(std::count(want.begin(), want.end(), NAV_DECLUTTER_OVERLAP), 0);
    }
}

// The rescan reads the whole table and must not run while another task holds it. The test holds
// the lock itself and lets a second thread ask for the rescan.
TEST_F(NavStore, ChartRescanWaitsForTheStoreLock)
{
    std::atomic<bool> done{false};
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    std::thread chart(
        [&]
        {
            T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
            done = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // This has to stay an EXPECT: an ASSERT would leave the test with the lock still held and the
    // thread not joined, and destroying a running std::thread ends the program.
    EXPECT_FALSE(done.load()); // cannot finish while the store is held
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    // The join must follow the unlock, since the thread cannot end before it gets the lock. It
    // also makes the check after it independent of timing.
    chart.join();
    EXPECT_TRUE(done.load());
}

TEST_F(NavStore, SortedListsPutManOverboardFirst)
{
    U16 z = Add(Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "Aaa", 50));
    // This point has the last name, the oldest date and the greatest distance, so in each of the
    // three orders only its kind can put it first.
    U16 m = Add(Wpt(NAV_SLOT_MOB, false, 9000, 9000, "Zzz", 10));
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, false, 100, 0, "Bbb", 90));
    U16 list[NAV_MAX_WAYPOINT_SLOTS];
    U32 n = 0;
    for (NAV_WPT_SORT_ORDER o : {NAV_WPT_SORT_BY_NAME, NAV_WPT_SORT_BY_TIME, NAV_WPT_SORT_BY_DISTANCE})
    {
        T_NAV_vGetSortedWaypoints(o, &n, list, FALSE, FALSE);
        ASSERT_EQ(3u, n);
        EXPECT_EQ(m, list[0]);
    }
    T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_TIME, &n, list, FALSE, FALSE);
    // Sorting by time puts the newest first: 90 comes before 50.
    EXPECT_EQ(b, list[1]);
    T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_DISTANCE, &n, list, FALSE, FALSE);
    EXPECT_EQ(z, list[1]); // from (0, 0) without a position
    U16 same = z;
    // A comparison function for a sort has to give 0 for equal entries, or the order would
    // contradict itself.
    EXPECT_EQ(0, T_NAV_nCompareWaypointsByDistance(&same, &z));

    ROUTE r = Route({z, b});
    (void)T_NAV_u16RouteAdd(&r);
    ST_POINT_TYPE_INDEX points[NAV_MAX_WAYPOINT_SLOTS + 100];
    T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &n, points, FALSE, FALSE, FALSE, TRUE);
    // Three waypoints and two entries for the one route, its start and its end.
    ASSERT_EQ(5u, n);
    EXPECT_EQ(m, T_NAV_u16PointIndex(&points[0]));
    char name[40];
    // Entry 0 is the man-overboard point, and the bound i + 1 < n keeps points[i + 1] inside the
    // list. The start and the end of the route are expected side by side, with 1 for the start and
    // 2 for the end.
    for (U32 i = 1; i + 1 < n; ++i)
        if (T_NAV_u32PointType(&points[i]) == TWR_POINT_TYPE_ROUTE)
        {
            EXPECT_EQ(1u, T_NAV_u32PointRouteEnd(&points[i]));
            EXPECT_EQ(2u, T_NAV_u32PointRouteEnd(&points[i + 1]));
            T_NAV_vGetTwrPointName(&points[i], name, sizeof name, TRUE);
            EXPECT_STREQ("R to start", name);
            break;
        }
}

TEST_F(NavStore, WideNamesSortAndStayInTheirField)
{
    SetLanguage(22);
    WAYPOINT b = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, ""), a = b;
    // In the wide form each character takes two bytes, high byte first, so the letter goes to
    // index 1 after a zero. Code that treated the name as an 8-bit string would see it as empty.
    b.sName[1] = 'B';
    a.sName[1] = 'A';
    // The later name is added first, so the slot order is the opposite of the name order and the
    // list cannot be right by chance.
    U16 sb = Add(b), sa = Add(a);
    U16 list[NAV_MAX_WAYPOINT_SLOTS];
    U32 n = 0;
    T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &n, list, FALSE, FALSE);
    ASSERT_EQ(2u, n);
    EXPECT_EQ(sa, list[0]);
    EXPECT_EQ(sb, list[1]);

    // An 8-bit name met in a wide language is widened to five characters and the end.
    U16 narrow = Add(Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "ABCDEFGHIJKL"));
    WAYPOINT after = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "next");
    // The neighbour is stored directly behind the narrow name. A widening that ran past the field
    // would damage its first bytes, the status, icon and depth checked below.
    T_NAV_vSaveWaypoint(narrow + 1, &after, FALSE, FALSE);
    const char* name = T_NAV_pGetWaypoint(narrow)->sName;
    // Five characters of two bytes each and a two-byte end fill the 12 bytes; the rest of the
    // 8-bit name is cut off.
    const char want[12] = {0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 0};
    EXPECT_EQ(0, std::memcmp(want, name, 12));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, T_NAV_pGetWaypoint(narrow + 1)->u8StatusByte);
    EXPECT_EQ(3, T_NAV_pGetWaypoint(narrow + 1)->u8Icon);
    EXPECT_EQ(0, T_NAV_pGetWaypoint(narrow + 1)->u16Depth);

    // A space add in languages 23 to 25 writes the marker and stays inside the name.
    SetLanguage(23);
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE* space = T_NAV_nGetSelectNavDataSpace();
    WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "ABCDEFGHIJKL");
    ASSERT_EQ(0, T_NAV_u16WaypointAddEX(space, &w, FALSE));
    const char* sn = space->pWaypoint[0].sName;
    EXPECT_EQ((char)0xFD, sn[0]);
    EXPECT_EQ((char)0xFF, sn[1]);
    // The two marker bytes take the place of one character, so four characters and the end fit: 2
    // + 8 + 2 = 12 bytes.
    EXPECT_EQ(0, sn[10]);
    EXPECT_EQ(0, sn[11]);
    EXPECT_EQ(0, space->pWaypoint[1].u8StatusByte);
    EXPECT_EQ(0, space->pWaypoint[1].u8Icon);
    T_NAV_vFreeNavDataBuffer();
}

TEST_F(NavStore, SyncBufferOfAnEmptyStore)
{
    // Even a fresh store has shared slots, the root's header and its first body. Both are freed
    // here, and the two passes below then take the new edges before the buffer is built.
    T_NAV_vFreeGroupSlot(0xC000);
    T_NAV_vFreeGroupSlot(0xC001);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    // The filler 0xAA makes the zeros below meaningful: they can only come from the call.
    std::vector<U8> buf(NAV_SYNC_BUFFER_MAX, 0xAA);
    U8* end = T_NAV_pBufferSendSyncedGroupNavDataBack(buf.data());
    EXPECT_EQ(12, end - buf.data());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(0, buf[i]) << i;
    EXPECT_EQ(0u, T_NAV_u32HashAllSharedNavData());
}

TEST_F(NavStore, SyncBufferRoundTripAndLockedItemsProtected)
{
    U16 w = Add(Wpt(NAV_SLOT_WAYPOINT, false, 123456, -654321, "S"));
    U16 locked = Add(Wpt(NAV_SLOT_WAYPOINT, true, 1, 1, "L"));
    ROUTE r = Route({w});
    ASSERT_EQ(0, T_NAV_u16RouteAdd(&r));
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    const U32 hash = T_NAV_u32HashAllSharedNavData();
    std::vector<U8> buf(NAV_SYNC_BUFFER_MAX);
    U8* end = T_NAV_pGetGroupNavData(buf.data());
    // A 12-byte header, three waypoint slots of 28 bytes and one route of 128 bytes make 224. The
    // three slots are the root's header, its first body and the waypoint in slot 2; the locked
    // waypoint is left out.
    ASSERT_EQ(12 + 3 * 28 + 128, end - buf.data());
    // The counts are sent high byte first, so the small numbers 3 and 1 show up in the second byte
    // of each.
    EXPECT_EQ(3, buf[5]);
    EXPECT_EQ(1, buf[7]);
    EXPECT_EQ(hash, (U32)buf[0] << 24 | (U32)buf[1] << 16 | (U32)buf[2] << 8 | buf[3]);
    EXPECT_EQ(hash, T_NAV_u32HashAllSharedNavDataInBuffer(buf.data() + 12));

    // The same block received over a changed store puts it back.
    std::vector<U8> copy(buf);
    (void)T_NAV_bDeleteWaypoint(w, FALSE);
    // The receiving call works on a copy, which keeps buf intact as the starting point for the
    // blocks refused below.
    T_NAV_vStoreAllSyncedGroupNavDataReceived((WAYPOINT*)(copy.data() + 12), 3,
                                              (ROUTE*)(copy.data() + 12 + 3 * 28), 1);
    EXPECT_EQ(hash, T_NAV_u32HashAllSharedNavData());
    EXPECT_TRUE(FileExists("wpts", w));

    // A block with a slot of no known kind, or a route of more legs than a route holds, is
    // refused whole.
    std::vector<U8> odd(buf);
    // Offset 12 + 28 is the status byte of the second slot. The first slot is good, so a receiver
    // that stored slot by slot would have begun to write before it met the bad one.
    odd[12 + 28] = 9;
    T_NAV_vStoreAllSyncedGroupNavDataReceived((WAYPOINT*)(odd.data() + 12), 3, nullptr, 0);
    odd = buf;
    odd[12 + 3 * 28 + 3] = 60; // low byte of the big-endian count word
    T_NAV_vStoreAllSyncedGroupNavDataReceived((WAYPOINT*)(odd.data() + 12), 3,
                                              (ROUTE*)(odd.data() + 12 + 3 * 28), 1);
    EXPECT_EQ(hash, T_NAV_u32HashAllSharedNavData());

    // A block that reaches the locked items is refused whole.
    std::vector<WAYPOINT> big(locked + 1);
    for (WAYPOINT& x : big)
        x = Wpt(NAV_SLOT_WAYPOINT, false);
    T_NAV_vStoreAllSyncedGroupNavDataReceived(big.data(), locked, nullptr, 0);
    EXPECT_STREQ("L", T_NAV_pGetWaypoint(locked)->sName);
    // An unchanged hash over all shared items shows that nothing of the refused block was taken
    // over.
    EXPECT_EQ(hash, T_NAV_u32HashAllSharedNavData());
}

TEST_F(NavStore, ReplaceFromASpace)
{
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE* s = T_NAV_nGetSelectNavDataSpace();
    EXPECT_EQ(s, T_NAV_nGetSelectNavDataSpace());
    // Only the descriptor is copied: both point to the same waypoint memory, so the write to slot
    // 3 below lands in the space itself. The memory is released once, by the call that frees the
    // spaces.
    NAV_DATA_SPACE small = *s;
    small.pRoute = nullptr;
    small.u16RouteCount = 0;
    small.u16WaypointCount = 5;
    small.pWaypoint[3] = Wpt(NAV_SLOT_WAYPOINT, false, 1, 2, "X");
    EXPECT_TRUE(T_NAV_bReplaceSharedNavDataSpace(&small));
    EXPECT_STREQ("X", T_NAV_pGetWaypoint(3)->sName);
    // The edge follows the size of the space, not its last used slot: five slots reach up to 4
    // although the waypoint sits in 3.
    EXPECT_EQ(4, T_NAV_s16GetMaxShareWaypointIndex());
    EXPECT_EQ(-1, T_NAV_s16GetMaxShareRouteIndex());
    small.u16WaypointCount = 2999; // reaches the locked body
    EXPECT_FALSE(T_NAV_bReplaceSharedNavDataSpace(&small));
    T_NAV_vFreeNavDataBuffer();
    // After the release the descriptor is still readable and describes an empty space.
    EXPECT_EQ(nullptr, s->pWaypoint);
    EXPECT_EQ(0, s->u16WaypointCount);
}

TEST_F(NavStore, ExportRecordsAreCheckedBeforeTheyAreStored)
{
    // Packs a record as an export carries it: an 8-byte header with type, total size and index,
    // then the record, all turned to big-endian. The buffer has room for the largest record, a
    // track, whatever the type. Type 2 is a waypoint here and 3 a route.
    auto item = [](U8 type, U16 index, const void* rec, size_t size)
    {
        std::vector<U8> b(8 + sizeof(TRACK), 0);
        NAV_DATA_STRUCTURE_HEADER h = {type, 3, (U16)(8 + size), index, 0};
        std::memcpy(b.data(), &h, 8);
        std::memcpy(b.data() + 8, rec, size);
        T_NAV_DATA_vHostToBigEndian(b.data());
        return b;
    };
    WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, 11, 22, "PC");
    auto good = item(2, 7, &w, sizeof w);
    T_NAV_vConvertAndSaveItem(good.data());
    EXPECT_STREQ("PC", T_NAV_pGetWaypoint(7)->sName);
    EXPECT_EQ(22, T_NAV_pGetWaypoint(7)->pt.y);
    EXPECT_TRUE(FileExists("wpts", 7));
    WAYPOINT copy = *T_NAV_pGetWaypoint(7);
    EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&copy), T_NAV_TWR_pu16GetWaypointsHash()[7]);

    // The table ends at slot 2999, so 3000 is the first index that has to be turned away.
    auto past = item(2, 3000, &w, sizeof w);
    T_NAV_vConvertAndSaveItem(past.data());
    EXPECT_FALSE(FileExists("wpts", 3000));

    WAYPOINT bad = Wpt(9, false, 0, 0, "BAD");
    auto odd = item(2, 8, &bad, sizeof bad);
    T_NAV_vConvertAndSaveItem(odd.data());
    EXPECT_EQ(0, T_NAV_pGetWaypoint(8)->u8StatusByte);

    ROUTE r = Route({7});
    // The count is raised after the route was built with one leg, so the record claims 60 legs
    // without 60 ever being written.
    U_NAV_TWR_vSetRouteCount(&r, 60);
    auto longRoute = item(3, 4, &r, sizeof r);
    T_NAV_vConvertAndSaveItem(longRoute.data());
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(4)));
    ROUTE ok = Route({7, 7});
    auto okRoute = item(3, 4, &ok, sizeof ok);
    T_NAV_vConvertAndSaveItem(okRoute.data());
    EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(4)));
    EXPECT_TRUE(FileExists("routes", 4));
}

TEST_F(NavStore, DeleteAllBackupAndRestore)
{
    H_DATABASE_bUpdateValueU32(FCID("SNCS"), 20, 2);
    H_DATABASE_bUpdateValueU32(FCID("SNCL"), 20, 2);
    U16 w = Add(Wpt(NAV_SLOT_WAYPOINT, false, 1, 1), false);
    ROUTE r = Route({w});
    (void)T_NAV_u16RouteAdd(&r);
    // The counter is set to a value of its own so that the reset to 0 shows.
    H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 40, 2, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
    // A group file of a slot that no longer holds anything.
    GROUP_BODY stray = {};
    stray.u8StatusByte = NAV_SLOT_GROUP_BODY;
    // Written straight to the files, so the table knows nothing of slot 700. A delete-all that
    // went by the table alone would leave this file behind.
    T_NAV_NVRAM_vSaveWaypoint((WAYPOINT*)&stray, 700, FALSE);

    T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
    EXPECT_EQ(0, Swid());
    EXPECT_TRUE(Files("routes").empty());
    EXPECT_TRUE(Files("tracks").empty());
    EXPECT_TRUE(Files("cr_track").empty());
    std::vector<std::string> wpts = Files("wpts"); // the new root's three slots only
    std::sort(wpts.begin(), wpts.end());
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2999"}), wpts);
    EXPECT_EQ(0xC000, T_NAV_GROUP_DATA_nGetRootGroup());

    // Declutter rescans run again.
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    U16 a = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 5));
    U16 b = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 5));
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    EXPECT_EQ(NAV_DECLUTTER_OVERLAP, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[a]);
    EXPECT_EQ(NAV_DECLUTTER_OVERLAP, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[b]);

    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    EXPECT_TRUE(T_NAV_bBackupAllWaypointsRoutes());
    // There is one backup at a time: a second is refused while the first exists. Restoring uses it
    // up, so the second restore below has nothing to work with.
    EXPECT_FALSE(T_NAV_bBackupAllWaypointsRoutes());
    (void)T_NAV_bDeleteWaypoint(a, FALSE);
    EXPECT_TRUE(T_NAV_bRestoreAllWaypointsRoutes());
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(a)->u8StatusByte));
    EXPECT_FALSE(T_NAV_bRestoreAllWaypointsRoutes());
}

TEST_F(NavStore, ReloadGivesTheSameSlotsAndHashes)
{
    U16 s = Add(Wpt(NAV_SLOT_WAYPOINT, false, 10, 20, "Keep"), false);
    U16 l = Add(Wpt(NAV_SLOT_WAYPOINT, true, 30, 40, "Lock"), false);
    U16 mob = Add(Wpt(NAV_SLOT_MOB, false, 50, 60, "MOB"), false);
    ROUTE r = Route({s, l});
    U16 rt = T_NAV_u16RouteAdd(&r);
    // Everything is linked to the root because the start also collects: an item that no group
    // reaches would be deleted and not come back.
    for (U16 id : {s, l, mob, U_NAV_TWR_u16RouteId(rt)})
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, id)) << id;
    std::vector<WAYPOINT> slots(NAV_MAX_WAYPOINT_SLOTS);
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        slots[i] = *T_NAV_pGetWaypoint(i);
    std::vector<U16> hashes(T_NAV_TWR_pu16GetWaypointsHash(), T_NAV_TWR_pu16GetWaypointsHash() + 3000);
    ROUTE before = *T_NAV_pGetRoute(rt);

    T_NAV_vInitTracksWaypointsRoutes();
    // Whole slots are compared byte by byte, free and group slots included, so the start may not
    // restamp, rename or move anything.
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
        ASSERT_EQ(0, std::memcmp(&slots[i], T_NAV_pGetWaypoint(i), sizeof(WAYPOINT))) << i;
    EXPECT_EQ(hashes,
              std::vector<U16>(T_NAV_TWR_pu16GetWaypointsHash(), T_NAV_TWR_pu16GetWaypointsHash() + 3000));
    EXPECT_EQ(0, std::memcmp(&before, T_NAV_pGetRoute(rt), sizeof(ROUTE)));
    EXPECT_LT(mob, T_NAV_TWR_u16GetMaxUsedWaypoint());
    EXPECT_EQ(0xC000, T_NAV_GROUP_DATA_nGetRootGroup());
}

TEST_F(NavStore, ImportBufferAndSpaces)
{
    T_NAV_vInitializeImportingBuffer();
    WAYPOINT g = Wpt(NAV_SLOT_GROUP_BODY, false);
    T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(4);
    EXPECT_EQ(4, T_NAV_u16GroupAddFromMMC(&g, TRUE));
    EXPECT_EQ(4, T_NAV_u16GroupAddFromMMC(&g, TRUE));
    WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false);
    // An ordinary waypoint is not a group and cannot become the root; slot 0 of the import buffer
    // must stay empty.
    EXPECT_EQ(NAV_NONE, T_NAV_u16ReplaceRootGroup(&w, TRUE));
    EXPECT_EQ(0, T_NAV_pGetWaypointFromMMC(0)->u8StatusByte);
    std::unique_ptr<TRACK> track(new TRACK());
    TRACK* t = track.get();
    t->sHeader.u16Count = 5;
    EXPECT_EQ(0, T_NAV_nAddTrackFromMMC(t, 77, nullptr, FALSE));
    EXPECT_EQ(1, T_NAV_nAddTrackFromMMC(t, 78, nullptr, FALSE));
    EXPECT_EQ(78u, T_NAV_pGetTrackHeaderFromMMC(1)->u32DateTime);
    // Track indexes of the import buffer end at 49, so 50 gives no header.
    EXPECT_EQ(nullptr, T_NAV_pGetTrackHeaderFromMMC(50));
    T_NAV_vFreeImportingBuffer();
    EXPECT_EQ(nullptr, T_NAV_pGetWaypointFromMMC(0));

    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE* s = T_NAV_nGetSelectNavDataSpace();
    EXPECT_EQ(nullptr, T_NAV_pGetWaypointEX(s, 3000));
    WAYPOINT mob = Wpt(NAV_SLOT_MOB, true);
    // A data space has no root group in its first slots and no lock partition for this add: even a
    // locked waypoint gets slot 0.
    EXPECT_EQ(0, T_NAV_u16WaypointAddEX(s, &mob, TRUE));
    ROUTE r = Route({0});
    EXPECT_EQ(0, T_NAV_u16RouteAddEX(s, &r));
    EXPECT_TRUE(T_NAV_bDeleteRouteEX(s, 0, FALSE));
    T_NAV_vFreeNavDataBuffer();
}

TEST_F(NavStore, DefaultNamesAndVisibilityFlags)
{
    // With SICE set, default names begin with IC. The number still continues from names of either
    // form, so WP041 leads to IC042, while routes count on their own and start at 1.
    H_DATABASE_bUpdateValueBoolean(FCID("SICE"), TRUE, 2);
    WAYPOINT named = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "WP041");
    T_NAV_vSaveWaypoint(20, &named, FALSE, FALSE);
    EXPECT_STREQ("IC042", T_NAV_GROUP_pGetDefaultWaypointName());
    EXPECT_EQ(42, Swid());
    EXPECT_STREQ("RT001", T_NAV_GROUP_pGetDefaultRouteName());

    // A hidden group under the root holds a waypoint; a shown route in the root uses it later.
    U16 group = SubGroup("Hidden", true);
    ASSERT_NE(NAV_NONE, group);
    U16 w = Add(Wpt(NAV_SLOT_WAYPOINT, false, 3, 3, "In"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, w));
    T_NAV_GROUP_vCheckWaypointInVisibleGroup();
    // The answer comes from flags set by the last check pass, not from the tree itself. The pass
    // has to run again after the route is linked before the waypoint counts as visible.
    EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(w));
    ROUTE r = Route({w});
    U16 rt = T_NAV_u16RouteAdd(&r);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, U_NAV_TWR_u16RouteId(rt)));
    T_NAV_GROUP_vCheckWaypointInVisibleGroup();
    EXPECT_TRUE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(w));
    EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(3000));
}

// Builds the files of a store that knows no groups yet and lets a start turn them into a tree.
// Slot 0 is taken by a waypoint here, so the root cannot have its usual place.
TEST_F(NavStore, FirstGroupedStartLinksEverythingIntoANewRoot)
{
    T_NAV_NVRAM_vErase();
    // After the erase the file layer is started alone, so the saves below write files while the
    // tables stay out of it.
    T_NAV_NVRAM_vInit();
    for (U16 i = 0; i < 20; ++i)
    {
        WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, i, i);
        T_NAV_NVRAM_vSaveWaypoint(&w, i, FALSE);
    }
    for (U16 i = 2984; i < 2999; ++i)
    {
        WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, true, i, i);
        T_NAV_NVRAM_vSaveWaypoint(&w, i, FALSE);
    }
    for (U16 r = 0; r < 2; ++r)
    {
        ROUTE route = Route({0, 1});
        T_NAV_NVRAM_vSaveRoute(&route, r, FALSE);
    }
    std::unique_ptr<TRACK> track(new TRACK());
    U_NAV_vAddTrackPoint(track.get(), {1, 1}, 0, FALSE);
    for (U16 t = 0; t < 3; ++t)
        T_NAV_NVRAM_vSaveTrack(track.get(), t, FALSE);

    T_NAV_vInitTracksWaypointsRoutes();
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    // Waypoints fill slots 0 to 19, which makes 20 the first free shared slot and 0xC014 the
    // root's id.
    ASSERT_EQ(0xC000 | 20, root);
    std::vector<U16> shared;
    U16 body = T_NAV_pGetGroupSlot(root)->header.u16FirstBodyIndex;
    int bodies = 0;
    // The shared bodies form a chain that ends where the locked body is named as the next one.
    // Each step first makes sure that the slot exists.
    while (body != NAV_ID_ROOT_LOCKED_BODY)
    {
        ASSERT_NE(nullptr, T_NAV_pGetGroupSlot(body));
        const GROUP_BODY& b = T_NAV_pGetGroupSlot(body)->body;
        ++bodies;
        for (U16 c : b.u16Item)
            if (c != NAV_NONE) shared.push_back(c);
        body = b.u16NextIndex;
    }
    // Twenty waypoints, two routes and three tracks are 25 items; at 12 cells a body that takes
    // three bodies.
    EXPECT_EQ(3, bodies);
    ASSERT_EQ(25u, shared.size());
    for (U16 i = 0; i < 20; ++i)
        EXPECT_EQ(i, shared[i]);
    EXPECT_EQ(U_NAV_TWR_u16RouteId(0), shared[20]);
    EXPECT_EQ(U_NAV_TWR_u16RouteId(1), shared[21]);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    EXPECT_EQ(U_NAV_TWR_u16TrackId(2, unit), shared[24]);

    const GROUP_BODY& lockedBody = T_NAV_pGetGroupSlot(NAV_ID_ROOT_LOCKED_BODY)->body;
    EXPECT_EQ(145, lockedBody.u8StatusByte);
    EXPECT_EQ(2984, lockedBody.u16Item[0]);
    // The 15 locked waypoints are split the same way: 2984 to 2995 fill the first body, 2996 to
    // 2998 go into a second, and the cell after them is empty.
    EXPECT_EQ(2995, lockedBody.u16Item[11]);
    ASSERT_NE(NAV_NONE, lockedBody.u16NextIndex);
    const GROUP_BODY& second = T_NAV_pGetGroupSlot(lockedBody.u16NextIndex)->body;
    EXPECT_EQ(2996, second.u16Item[0]);
    EXPECT_EQ(2998, second.u16Item[2]);
    EXPECT_EQ(NAV_NONE, second.u16Item[3]);
}

// Identical waypoints become the first the pass meets: of three, each in a group of its own,
// the lowest slot stays and the groups and the route name it; one that differs by a
// coordinate, between them in the table, stays.
TEST_F(NavStore, CollectionKeepsOneOfASetOfIdenticalWaypoints)
{
    // One group would not do: a link to content the group already has is refused, so each of the
    // three twins needs its own.
    const U16 groups[3] = {0xC000, SubGroup("A", false), SubGroup("B", false)};
    std::vector<U16> twins;
    for (int k = 0; k < 3; ++k)
        twins.push_back(Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 5, "Trip")));
    const U16 other = Add(Wpt(NAV_SLOT_WAYPOINT, false, 5, 6, "Trip"));
    ROUTE r = Route({twins[1], twins[2], other});
    const U16 rt = T_NAV_u16RouteAdd(&r);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(groups[k], twins[k])) << k;
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, other));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, U_NAV_TWR_u16RouteId(rt)));
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);

    // The collection compares all waypoints it reaches from the root, across groups, and rewrites
    // the references before a twin is freed.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(nullptr, 0xC000);
    auto kind = [](U16 n) { return U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(n)->u8StatusByte); };
    EXPECT_EQ(NAV_SLOT_WAYPOINT, kind(twins[0]));
    EXPECT_EQ(NAV_SLOT_FREE, kind(twins[1]));
    EXPECT_EQ(NAV_SLOT_FREE, kind(twins[2]));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, kind(other));
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(twins[0],
                  T_NAV_pGetGroupSlot(T_NAV_pGetGroupSlot(groups[k])->header.u16FirstBodyIndex)->body.u16Item[0])
            << k;
    const ROUTE* kept = T_NAV_pGetRoute(rt);
    // Both twins in the route turn into the first one, so it now stands there twice in a row; the
    // legs are renumbered but not joined.
    EXPECT_EQ((std::vector<U16>{twins[0], twins[0], other}),
              std::vector<U16>(kept->anWaypoint, kept->anWaypoint + 3));
}

TEST_F(NavStore, CollectionMergesDuplicatesAndDeletesWhatNoGroupReaches)
{
    U16 group = SubGroup("Sub", false);
    ASSERT_NE(NAV_NONE, group);
    // Two identical waypoints linked from different groups, and a route through the second.
    U16 first = Add(Wpt(NAV_SLOT_WAYPOINT, false, 8, 8, "Twin"));
    U16 second = Add(Wpt(NAV_SLOT_WAYPOINT, false, 8, 8, "Twin"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, first));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, second));
    ROUTE r = Route({second});
    U16 rt = T_NAV_u16RouteAdd(&r);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, U_NAV_TWR_u16RouteId(rt)));
    // Linked to no group and used by no route, so the collection must delete it with its file. The
    // temporary waypoint below is not linked either but has to stay.
    U16 lonely = Add(Wpt(NAV_SLOT_WAYPOINT, false, 9, 9, "Lonely"));
    U16 temp = Temp(false);
    // A waypoint freed behind the tree's back.
    U16 gone = Add(Wpt(NAV_SLOT_WAYPOINT, false, 10, 10, "Gone"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, gone));
    (void)T_NAV_bDeleteWaypoint(gone, FALSE);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);

    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(nullptr, 0xC000);
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(second)->u8StatusByte));
    EXPECT_EQ(first, T_NAV_pGetRoute(rt)->anWaypoint[0]);
    EXPECT_EQ(first,
              T_NAV_pGetGroupSlot(T_NAV_pGetGroupSlot(group)->header.u16FirstBodyIndex)->body.u16Item[0]);
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(lonely)->u8StatusByte));
    EXPECT_FALSE(FileExists("wpts", lonely));
    EXPECT_EQ(NAV_SLOT_TEMPORARY, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(temp)->u8StatusByte));
    const GROUP_BODY& rootBody = T_NAV_pGetGroupSlot(0xC001)->body;
    // Deleting a waypoint does not touch the group cells that name it. Clearing the dead number
    // out of the root's body is the collection's work.
    EXPECT_EQ(std::find(rootBody.u16Item, rootBody.u16Item + 12, gone), rootBody.u16Item + 12);
    EXPECT_NE(nullptr, T_NAV_pGetGroupSlot(group));

    // A group nothing links goes with its file.
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(0xC000, group)); // already linked
    GROUP_BODY& cells = T_NAV_pGetGroupSlot(0xC001)->body;
    // The link is taken out in the table, and the write below stores the changed body in its file
    // too. The group itself is still whole; it only can no longer be reached from the root.
    std::replace(cells.u16Item, cells.u16Item + 12, group, NAV_NONE);
    ASSERT_TRUE(T_NAV_bSetGroupSlot(0xC001, (GROUP_SLOT*)&cells));
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(0xC000);
    EXPECT_EQ(nullptr, T_NAV_pGetGroupSlot(group));
    // The low 14 bits of a group id are its slot number, and so the name of its file.
    EXPECT_FALSE(FileExists("wpts", group & 0x3FFF));
}

// The figures other tasks ask of the table (any waypoint at all, how many are kept, the highest
// default-name number, the root) after each kind of change, the waypoint at the top of the
// locked partition included: each is read over the whole table, not kept beside it.
TEST_F(NavStore, FiguresFollowEveryChangeOfTheTable)
{
    U16 locked = NAV_NONE, mob = NAV_NONE, temp = NAV_NONE;
    // The steps build on one another in a single store. Temporary waypoints count as existing but
    // not as kept. The counter does not fall when a waypoint is deleted: 12 outlives the point
    // that brought it, because SWID holds it until the delete-all.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool exists;
        int kept;
        S32 counter;
    } steps[] = {
        {"fresh store", [] {}, false, 0, 0},
        {"temporary waypoint", [&] { temp = Temp(false); }, true, 0,
         1}, // a name not of the WP or IC form counts as 1
        {"temporary waypoint cleared", [&] { EXPECT_TRUE(T_NAV_bClearTemporaryWaypoint(temp)); }, false, 0,
         0},
        {"locked waypoint at the top",
         [&]
         {
             locked = Add(Wpt(NAV_SLOT_WAYPOINT, true, 1, 1, "WP007"));
             EXPECT_EQ(2998, locked);
             EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, locked)); // a restart keeps what the tree links
         },
         true, 1, 7},
        {"man-overboard point",
         [&]
         {
             mob = Add(Wpt(NAV_SLOT_MOB, false, 2, 2, "WP012"));
             EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(0xC000, mob));
         },
         true, 2, 12},
        {"restart from the files", [] { T_NAV_vInitTracksWaypointsRoutes(); }, true, 2, 12},
        {"man-overboard point deleted", [&] { EXPECT_TRUE(T_NAV_bDeleteWaypoint(mob, FALSE)); }, true, 1, 12},
        {"rebuild without a root",
         []
         {
             // With the files of the root's three slots gone, the start has to build a new root
             // and link the waypoint it finds, so the figures stay the same.
             for (U16 slot : {0, 1, 2999})
                 T_NAV_NVRAM_vDeleteWaypoint(slot, FALSE);
             T_NAV_vInitTracksWaypointsRoutes();
         },
         true, 1, 12},
        {"the last waypoint deleted", [&] { EXPECT_TRUE(T_NAV_bDeleteWaypoint(locked, FALSE)); }, false, 0,
         12},
        {"waypoint stored as the import stores it",
         [&] { locked = Add(Wpt(NAV_SLOT_WAYPOINT, false, 3, 3, "WP020")); }, true, 1, 20},
        {"delete-all", [] { T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE); }, false, 0, 0},
    };
    for (const Step& s : steps)
    {
        s.change();
        EXPECT_EQ(s.exists, T_NAV_bWaypointsExist() != FALSE) << s.what;
        EXPECT_EQ(s.kept, T_NAV_TWR_nGetWaypointCount()) << s.what;
        EXPECT_EQ(s.counter, T_NAV_s32GetMaxWayPointCounter()) << s.what;
        EXPECT_NE(NAV_NONE, T_NAV_GROUP_DATA_nGetRootGroup()) << s.what;
    }
}

// The default-name test and the counter it feeds, in an 8-bit, the Japanese and another wide
// language: the counter's scan asks the language once for all slots.
TEST_F(NavStore, DefaultFormNamesInEachKindOfLanguage)
{
    struct Case
    {
        U32 language;
        std::vector<U8> name;
        bool defaultForm;
        const char* text;
        S32 counter; // with SWID 5
    } cases[] = {
        {0, {'W', 'P', '0', '4', '2'}, true, "WP042", 42},
        {0, {'W', 'P', 'X', '1'}, false, "", 5},
        {0, {'I', 'C', '9', '9', '9', '9', '9'}, true, "IC99999", 5}, // above 9999: counts as 1
        {22, {0, '4', 0, '2'}, true, "42", 5},
        {22, {0, '4', 0, 'X'}, false, "", 5},
        {23, {0xFD, 0xFF, 0, '4', 0, '2'}, true, "42", 5},
        {23, {0xFD, 0xFF, 0, 'A'}, false, "", 5},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.language);
        WAYPOINT w = Wpt(NAV_SLOT_WAYPOINT, false, 0, 0, "");
        // The bytes are copied as they are, since a wide name can begin with a zero that would end
        // an ordinary string copy.
        std::memcpy(w.sName, c.name.data(), c.name.size());
        T_NAV_vSaveWaypoint(5, &w, FALSE, FALSE);
        H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 5, 2, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
        char text[40] = {};
        EXPECT_EQ(c.defaultForm, T_NAV_bConvertW2NforWaypointName(text, 5) != FALSE) << c.text;
        if (c.defaultForm)
        {
            // The converted text is defined only for a name of the default form, so it is compared
            // in those cases alone.
            EXPECT_STREQ(c.text, text);
        }
        // Names of digits alone are of the default form in the wide languages, but their number is
        // not used: 42 counts as 1 and the stored 5 remains.
        EXPECT_EQ(c.counter, T_NAV_s32GetMaxWayPointCounter()) << c.language << " " << c.text;
    }
}
