// Navigation records: the status byte and route word bits, and the item ids.
#include "nav/u_nav_twr.h"
#include <cstring>
#include <gtest/gtest.h>

// Pins the memory layout of the navigation records and the way a 16-bit item id is sorted into
// waypoint, group, route and track. The first test fills a waypoint and a route in local variables
// and reads them back as raw bytes and through the bit helpers. The second runs one table of ids
// through the classifiers and then builds three ids the other way round. No store is started, so
// nothing here depends on files or database items.
TEST(NavRecords, StatusByteAndRouteWord)
{
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_MOB | NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED;
    w.u16Depth = 0x1234;
    // A negative x shows sign and byte order together: -2 lies in memory as FE FF FF FF, so byte 8
    // reads 0xFE, and y follows four bytes later.
    w.pt = {-2, 3};
    U8 bytes[28];
    std::memcpy(bytes, &w, sizeof bytes);
    EXPECT_EQ(0xC3, bytes[0]);
    EXPECT_EQ(0x34, bytes[2]);
    EXPECT_EQ(0xFE, bytes[8]);
    EXPECT_EQ(0x03, bytes[12]);
    EXPECT_EQ(NAV_SLOT_MOB, U_NAV_TWR_u8Kind(w.u8StatusByte));
    EXPECT_TRUE(U_NAV_TWR_bHidden(w.u8StatusByte));
    EXPECT_TRUE(U_NAV_TWR_bNotShared(w.u8StatusByte));
    // A freed waypoint keeps only its hide and lock bits.
    EXPECT_EQ(0xC0, U_NAV_TWR_u8WithKind(w.u8StatusByte, NAV_SLOT_FREE));
    // The group kinds are the header, the body and the reserved kind, of every byte value.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY || k == NAV_SLOT_GROUP_RESERVED,
                  U_NAV_TWR_bIsGroupKind((U8)k) != FALSE)
            << k;

    ROUTE r = {};
    r.u32CountWord = ROUTE_NOT_SHARED | ROUTE_HIDE;
    // The count shares its word with the two flags, so setting it must leave them alone:
    // 0xC0000000 with 7 legs becomes 0xC0000007.
    U_NAV_TWR_vSetRouteCount(&r, 7);
    EXPECT_EQ(0xC0000007u, r.u32CountWord);
    EXPECT_EQ(7u, U_NAV_TWR_u32RouteCount(&r));
    U_NAV_TWR_vSetRouteCount(&r, 0);
    r.u32DateTime = 1;
    // Both flags are still set in the count word here; whether a route is free depends on its legs
    // and date, not on its flags.
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(&r)); // no legs but dated: taken
    r.u32DateTime = 0;
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(&r));
}

TEST(NavRecords, ItemIds)
{
    const U16 unit = 0x0140;
    struct
    {
        U16 id;
        bool waypoint, group, route, ownTrack;
        U16 groupSlot, routeIndex;
    } cases[] = {
        {0, true, false, false, false, NAV_NONE, NAV_NONE},
        {2999, true, false, false, false, NAV_NONE, NAV_NONE},
        {3000, false, false, false, false, NAV_NONE, NAV_NONE},
        {0xC000 | 2999, false, true, false, false, 2999, NAV_NONE},
        {0xCFFF, false, false, false, false, 2999, NAV_NONE},     // the alias of slot 2999
        {0xD001, false, false, false, false, NAV_NONE, NAV_NONE}, // bit 12 set
        {0xE001, false, false, false, false, NAV_NONE, NAV_NONE}, // bit 13 set
        {0x8800 | 49, false, false, true, false, NAV_NONE, 49},
        {0x8800 | 50, false, false, false, false, NAV_NONE, NAV_NONE},
        {(U16)(0x8000 | unit | 5), false, false, false, true, NAV_NONE, NAV_NONE},
        {(U16)(0x8000 | 0x0180 | 5), false, false, false, false, NAV_NONE, NAV_NONE}, // another unit
        {(U16)(0x8000 | unit | 50), false, false, false, false, NAV_NONE, NAV_NONE},
        {0xFFFF, false, false, false, false, NAV_NONE, NAV_NONE},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.waypoint, (bool)U_NAV_TWR_bIsWaypointId(c.id)) << std::hex << c.id;
        EXPECT_EQ(c.group, (bool)U_NAV_TWR_bIsGroupId(c.id)) << std::hex << c.id;
        EXPECT_EQ(c.route, (bool)U_NAV_TWR_bIsRouteId(c.id)) << std::hex << c.id;
        EXPECT_EQ(c.ownTrack, (bool)U_NAV_TWR_bIsTrackIdOf(c.id, unit)) << std::hex << c.id;
        // The slot number is not a validity test: 0xCFFF yields slot 2999 although the group test
        // turns it down.
        EXPECT_EQ(c.groupSlot, U_NAV_TWR_u16GroupSlot(c.id)) << std::hex << c.id;
        EXPECT_EQ(c.routeIndex, U_NAV_TWR_u16RouteIndex(c.id)) << std::hex << c.id;
    }
    EXPECT_EQ(0x8805, U_NAV_TWR_u16RouteId(5));
    EXPECT_EQ(0xC00A, U_NAV_TWR_u16GroupId(10));
    EXPECT_EQ(0x8145, U_NAV_TWR_u16TrackId(5, unit));
}
