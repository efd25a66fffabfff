// Byte order of the exchanged records and their conversion to the current version.
#include "navedit/t_nav_data.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
std::vector<U8> Item(U8 type, U8 version, const void* rec, size_t size)
{
    std::vector<U8> b(8 + sizeof(TRACK), 0x5A);
    NAV_DATA_STRUCTURE_HEADER h = {type, version, (U16)(8 + size), 7, 0x1234};
    std::memcpy(b.data(), &h, 8);
    std::memcpy(b.data() + 8, rec, size);
    return b;
}
U16 BE16(const U8* p)
{
    return (U16)(p[0] << 8 | p[1]);
}
} // namespace

TEST(StreamRecords, VersionThreeRecordsGoToTheWireAndBack)
{
    WAYPOINT w = {1, 3, 0x0102, 0x03040506, {-7, 8}, "WP001"};
    GROUP_BODY body = {};
    body.u8StatusByte = NAV_SLOT_GROUP_BODY;
    body.u16NextIndex = 0xCFFF;
    for (U16 i = 0; i < 12; ++i)
        body.u16Item[i] = (U16)(0xC000 + i);
    ROUTE r = {};
    r.u32CountWord = 3 | ROUTE_HIDE;
    r.u32DateTime = 99;
    r.anWaypoint[0] = 0x0102;
    std::unique_ptr<TRACK> t(new TRACK());
    t->sHeader.u16Count = 2;
    t->aDelta[0] = {1, -2, 3};
    struct Case
    {
        U8 type;
        const void* rec;
        size_t size;
    } cases[] = {{2, &w, sizeof w}, {2, &body, sizeof body}, {3, &r, sizeof r}, {1, t.get(), sizeof(TRACK)}};
    for (const Case& c : cases)
    {
        std::vector<U8> item = Item(c.type, 3, c.rec, c.size), wire = item;
        T_NAV_DATA_vHostToBigEndian(wire.data());
        EXPECT_EQ(7, BE16(wire.data() + 4));
        EXPECT_EQ(0x34, wire[6]); // the reserved word passes as stored
        NAV_DATA_STRUCTURE_HEADER h;
        std::memcpy(&h, wire.data(), 8);
        T_NAV_DATA_vBigEndianToHost(&h, wire.data() + 8);
        std::memcpy(wire.data(), &h, 8);
        EXPECT_EQ(item, wire) << "type " << (int)c.type;
    }
    std::vector<U8> item = Item(2, 3, &w, sizeof w);
    T_NAV_DATA_vHostToBigEndian(item.data());
    EXPECT_EQ(0x0102, BE16(item.data() + 8 + 2));
    EXPECT_EQ(0x0302, item[0] | item[1] << 8);
}

TEST(StreamRecords, CountsBoundTheConversionAndUnknownRecordsAreRefused)
{
    ROUTE r = {};
    r.u32CountWord = 60;
    for (U16 i = 0; i < 50; ++i)
        r.anWaypoint[i] = (U16)(0x0100 + i);
    std::vector<U8> item = Item(3, 3, &r, sizeof r);
    T_NAV_DATA_vHostToBigEndian(item.data());
    EXPECT_EQ(0x0131, BE16(item.data() + 8 + 28 + 2 * 49)); // all 50 points swapped

    WAYPOINT w = {1, 3, 5, 6, {7, 8}, "X"};
    for (U8 type : {2, 4, 9})
    {
        std::vector<U8> b = Item(type, type == 2 ? 4 : 1, &w, sizeof w), before = b;
        NAV_DATA_STRUCTURE_HEADER h;
        std::memcpy(&h, b.data(), 8);
        T_NAV_DATA_vBigEndianToHost(&h, b.data() + 8);
        EXPECT_EQ(0, h.u8Type) << (int)type;
        EXPECT_EQ(0, std::memcmp(before.data() + 8, b.data() + 8, sizeof w));
    }
}

TEST(StreamRecords, OldRoutesAndTracksAreRaised)
{
    // A version-1 route over a slot whose hide bit is set keeps the bit.
    std::vector<U8> v1(8 + NAV_ROUTE_V1_SIZE, 0);
    NAV_DATA_STRUCTURE_HEADER h = {3, 1, 8 + NAV_ROUTE_V1_SIZE, 4, 0};
    std::memcpy(v1.data(), &h, 8);
    U32 word = 5;
    std::memcpy(v1.data() + 8, &word, 4);
    for (U16 i = 0; i < 20; ++i)
        std::memcpy(v1.data() + 16 + 2 * i, &i, 2);
    std::memcpy(v1.data() + 8 + 48, "OLD", 4);
    ROUTE dest = {};
    dest.u32CountWord = ROUTE_HIDE;
    dest.anWaypoint[30] = 77;
    EXPECT_EQ(136, T_NAV_DATA_nConvertRecord(nullptr, &dest, v1.data()));
    EXPECT_EQ(ROUTE_HIDE | 5u, dest.u32CountWord);
    EXPECT_STREQ("OLD", dest.sName);
    EXPECT_EQ(19, dest.anWaypoint[19]);
    EXPECT_EQ(0, dest.anWaypoint[30]);

    // A version-2 track from its ring position 1998 across the date line.
    std::vector<U8> v2(8 + NAV_TRACK_V2_SIZE, 0);
    h = {1, 2, 8 + NAV_TRACK_V2_SIZE, 0, 0};
    std::memcpy(v2.data(), &h, 8);
    U8* rec = v2.data() + 8;
    U16 count = 3, first = 1998;
    S32 x0 = 20038000, y0 = 15433100;
    std::memcpy(rec, &count, 2);
    std::memcpy(rec + 2, &first, 2);
    std::memcpy(rec + 8, &x0, 4);
    std::memcpy(rec + 12, &y0, 4);
    S16 step = 500;
    for (U16 s : {1998, 0, 1})
    {
        std::memcpy(rec + 24 + 4 * s, &step, 2);
        std::memcpy(rec + 26 + 4 * s, &step, 2);
    }
    std::unique_ptr<TRACK> t(new TRACK());
    EXPECT_EQ(0, T_NAV_DATA_nConvertRecord(nullptr, t.get(), v2.data()));
    EXPECT_EQ(0, t->sHeader.u16FirstDelta);
    EXPECT_EQ(500, t->aDelta[2].x);
    EXPECT_LT(t->sHeader.ptLowerLeft.x, -20000000); // the box wraps, the deltas do not
    EXPECT_EQ(15433198, t->sHeader.ptUpperRight.y);
}
