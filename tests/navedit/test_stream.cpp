// The segmented stream: what the producers put into 1024-byte segments, and the receiver that
// collects a transfer apart from the store and replaces the store only when it is committed.
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "navedit/test_store.h"
#include "system/h_database.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
using Stream = std::vector<std::vector<U8>>;
// Every segment of a stream opened at its start.
Stream Produce(U32 (*fill)(U8*, void*))
{
    Stream out;
    T_NAV_DATA_vFillBufferInit();
    for (int guard = 0; guard < 1000; ++guard)
    {
        std::vector<U8> seg(1024, 0xEE);
        U32 n = fill(seg.data(), nullptr);
        if (n == 0) break;
        seg.resize(n);
        out.push_back(seg);
    }
    return out;
}
std::vector<U8> Joined(const Stream& s)
{
    std::vector<U8> all;
    for (const auto& seg : s)
        all.insert(all.end(), seg.begin(), seg.end());
    return all;
}
// Receives bytes in 1024-byte blocks (the last one's tail zero), committed or not.
void Receive(const std::vector<U8>& bytes, bool commit)
{
    T_NAV_DATA_vSaveBufferInit();
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t n = std::min(bytes.size() - at, (size_t)1024);
        std::vector<U8> block(1024, 0);
        std::memcpy(block.data(), bytes.data() + at, n);
        T_NAV_DATA_vSaveBufferSegment(1024, block.data(), nullptr);
        at += n;
    }
    if (commit) T_NAV_DATA_vSaveBufferCommit();
    T_NAV_DATA_vSaveBufferFree();
}
U16 Points(void)
{
    return (U16)T_NAV_TWR_nGetWaypointCount();
}
} // namespace

TEST_F(NavDataStore, AFreshStoreStreamsItsRootAndBothBodies)
{
    const std::vector<U8> all = Joined(Produce(T_NAV_DATA_u32FillBufferSegment));
    ASSERT_EQ(108u, all.size()); // slots 0, 1 and 2999
    const U8 root[] = {2, 3, 0,    36,   0, 0, 0,    0, 0x10, 1, 0,   0,   0,   0,
                       0, 0, 0xFF, 0xFF, 0, 0, 0xC0, 1, 0,    0, 'H', 'o', 'm', 'e'};
    EXPECT_EQ(0, std::memcmp(root, all.data(), sizeof root));
    EXPECT_EQ(1, all[36 + 5]);
    EXPECT_EQ(0x0B, all[72 + 4]); // 2999
    EXPECT_EQ(0xB7, all[72 + 5]);
    EXPECT_EQ(0u, T_NAV_DATA_u32FillBufferSegment(std::vector<U8>(1024).data(), nullptr)) << "stays over";

    EXPECT_TRUE(Produce(T_NAV_DATA_u32FillNoGroupBufferSegment).empty()) << "no points: no bytes";
}

TEST_F(NavDataStore, ItemsRunAcrossSegmentsAndTracksComeFirst)
{
    for (int i = 0; i < 29; ++i)
        AddPoint(1000 * i, 0, "P");
    Stream s = Produce(T_NAV_DATA_u32FillNoGroupBufferSegment);
    ASSERT_EQ(2u, s.size());
    EXPECT_EQ(1024u, s[0].size());
    EXPECT_EQ(20u, s[1].size()); // the 29th item: 16 bytes in the first segment, 20 here
    EXPECT_EQ(2, s[0][1008]);
    const std::vector<U8> all = Joined(s);
    // The slot-17 item among them.
    bool seen = false;
    for (size_t at = 0; at + 8 <= all.size(); at += 36)
        if (all[at + 5] == 17)
        {
            const U8 head[] = {2, 3, 0, 0x24, 0, 0x11, 0, 0};
            EXPECT_EQ(0, std::memcmp(head, &all[at], 8));
            seen = true;
        }
    EXPECT_TRUE(seen);

    AddTrack(5);
    s = Produce(T_NAV_DATA_u32FillBufferSegment);
    ASSERT_GE(s.size(), 129u);
    for (size_t i = 0; i < 128; ++i)
        ASSERT_EQ(1024u, s[i].size());
    EXPECT_EQ(1, s[0][0]);
    EXPECT_EQ(2, s[128][8]) << "the first slot follows the track's 131 080 bytes directly";
}

TEST_F(NavDataStore, TheStreamWithoutGroupsShowsPointsAndOldIcons)
{
    U16 w = AddPoint(5, 6, "ICE", 45, true);
    U16 r = AddRoute({w});
    ASSERT_NE(NAV_NONE, r);
    const std::vector<U8> all = Joined(Produce(T_NAV_DATA_u32FillNoGroupBufferSegment));
    ASSERT_EQ(36u + 136u, all.size()) << "no group slots";
    EXPECT_EQ(NAV_SLOT_WAYPOINT, all[8]) << "hide bit clear";
    EXPECT_EQ(0, all[9]) << "icon 45 sent as 0";
    EXPECT_EQ(3, all[36]);
    EXPECT_EQ(45, T_NAV_pGetWaypoint(w)->u8Icon) << "the store keeps its own";
}

TEST_F(NavDataStore, ReceivedStreamsReplaceTheStoreOnlyWhenCommitted)
{
    // A track, 13 slots (the root, its two shared bodies and the locked one, 9 points) and 4
    // routes fill 8 + 13 x 36 + 4 x 136 = 1020 bytes past the track's 128 blocks: the fifth
    // route's header is cut after 4 bytes.
    Linked(U_NAV_TWR_u16TrackId(AddTrack(3), T_NAV_GROUP_DATA_u16Getu7UnitID()));
    U16 a = Linked(AddPoint(10, 20, "A"));
    for (int i = 1; i < 9; ++i)
        Linked(AddPoint(30 * i, 40, "B"));
    for (int i = 0; i < 5; ++i)
        Linked(U_NAV_TWR_u16RouteId(AddRoute({a}, "R", 500 + i)));
    const std::vector<U8> sent = Joined(Produce(T_NAV_DATA_u32FillBufferSegment));
    ASSERT_EQ(3u, sent[128 * 1024 + 1020]) << "a route header at the block's end";
    const U16 before = Points();

    // A transfer that breaks off leaves the store as it was.
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    AddPoint(99, 99, "KEEP");
    Receive(sent, false);
    EXPECT_EQ(1, Points());
    EXPECT_STREQ("KEEP", T_NAV_pGetWaypoint(T_NAV_nFindWaypointAtPosition({99, 99}, TRUE))->sName);

    // Committed: every record stored once.
    Receive(sent, true);
    EXPECT_EQ(before, Points());
    EXPECT_EQ(NAV_NONE, T_NAV_nFindWaypointAtPosition({99, 99}, TRUE));
    EXPECT_EQ(3, T_NAV_pGetTrackHeader(0)->u16Count);
    EXPECT_EQ(1u, U_NAV_TWR_u32RouteCount(T_NAV_pGetRoute(4)));
    EXPECT_EQ(sent, Joined(Produce(T_NAV_DATA_u32FillBufferSegment))) << "the same store again";
}

TEST_F(NavDataStore, TheReceiverTakesOnlyItemsOfTheRecordTable)
{
    struct Case
    {
        const char* name;
        std::vector<U8> head;
    } cases[] = {
        {"zero block", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"size below the header", {2, 3, 0, 4, 0, 9, 0, 0}},
        {"a current track saying 36 bytes", {1, 3, 0, 36, 0, 1, 0, 0}},
        {"a slot of 40 bytes", {2, 3, 0, 40, 0, 9, 0, 0}},
        {"a route of version 4", {3, 4, 0, 136, 0, 1, 0, 0}},
    };
    const U8 good[] = {2, 3, 0, 36, 0, 4, 0, 0, NAV_SLOT_WAYPOINT, 0, 0, 0, 0, 0, 0, 7};
    for (const Case& c : cases)
    {
        // The bad header, a good item behind it in the same block (dropped with the block's
        // rest), and the same good item at the start of the next block (stored).
        std::vector<U8> bytes = c.head;
        bytes.resize(1024 + 36, 0);
        bytes[8] = NAV_SLOT_WAYPOINT;
        bytes[8 + 7] = 7;
        std::memcpy(&bytes[36], good, sizeof good);
        bytes[36 + 5] = 5;
        std::memcpy(&bytes[1024], good, sizeof good);
        Receive(bytes, true);
        EXPECT_EQ(1, Points()) << c.name;
        EXPECT_EQ(NAV_SLOT_WAYPOINT, T_NAV_pGetWaypoint(4)->u8StatusByte) << c.name;
        EXPECT_EQ(0, T_NAV_pGetTrackHeader(0)->u16Count) << c.name;
    }
}

TEST_F(NavDataStore, OnlySlotsSeenInAnOlderFileAloneAreWrittenAgain)
{
    std::vector<WAYPOINT> table(NAV_MAX_WAYPOINT_SLOTS);
    table[5] = Point(5, 5, "BOTH");
    table[6] = Point(6, 6, "TEMP");
    table[6].u8StatusByte = NAV_SLOT_TEMPORARY;
    table[7] = Point(7, 7, "OLD");
    T_NAV_DATA_vFixBadKeelfastIcon(5, 2, nullptr);
    T_NAV_DATA_vFixBadKeelfastIcon(5, 3, nullptr); // a version-3 file of slot 5 as well
    T_NAV_DATA_vFixBadKeelfastIcon(6, 2, nullptr);
    T_NAV_DATA_vFixBadKeelfastIcon(7, 2, nullptr);
    T_NAV_DATA_vFixBadKeelfastIcon(3000, 2, nullptr); // no such slot
    T_NAV_DATA_vRewriteFlaggedWaypoints(table.data());
    EXPECT_FALSE(FileExists("wpts", 5));
    EXPECT_FALSE(FileExists("wpts", 6));
    EXPECT_TRUE(FileExists("wpts", 7));
    T_NAV_NVRAM_vDeleteWaypoint(7, TRUE);
    T_NAV_DATA_vRewriteFlaggedWaypoints(table.data()); // the flags are gone
    EXPECT_FALSE(FileExists("wpts", 7));
}
