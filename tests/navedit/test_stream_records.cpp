// Byte order of the exchanged records and their conversion to the current version.
#include "navedit/t_nav_data.h"
#include "lsvc/h_memory.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// The size argument goes into the header, but the buffer is always as long as a whole TRACK item,
// so the same helper serves each record type. The 0x5A filler behind shorter records shows up any
// write past a record's end when whole buffers are compared. The 16-bit size field cannot hold a
// track's length: 131080 is stored as 8.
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

// Each record goes to wire order and back and must match byte for byte, filler included. The two
// directions take different arguments: vHostToBigEndian converts header and record together in one
// buffer, while vBigEndianToHost wants the header apart from the record.
TEST(StreamRecords, VersionThreeRecordsGoToTheWireAndBack)
{
    WAYPOINT w = {1, 3, 0x0102, 0x03040506, {-7, 8}, "WP001"};
    GROUP_BODY body = {};
    // A waypoint and a group body both travel as type 2 with equal lengths, so only this status
    // byte, the record's first, tells the converter which fields to swap.
    body.u8StatusByte = NAV_SLOT_GROUP_BODY;
    body.u16NextIndex = 0xCFFF;
    for (U16 i = 0; i < 12; ++i)
        body.u16Item[i] = (U16)(0xC000 + i);
    ROUTE r = {};
    // The count shares its word with the hide flag, so the flag has to be masked off before the
    // word can bound the points.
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
        // The converted header is put back first, because the comparison covers the header bytes
        // too.
        std::memcpy(wire.data(), &h, 8);
        EXPECT_EQ(item, wire) << "type " << (int)c.type;
    }
    std::vector<U8> item = Item(2, 3, &w, sizeof w);
    T_NAV_DATA_vHostToBigEndian(item.data());
    EXPECT_EQ(0x0102, BE16(item.data() + 8 + 2));
    // Type and version are single bytes and must keep their places: 2 and 3 read as 0x0302 both
    // before and after conversion.
    EXPECT_EQ(0x0302, item[0] | item[1] << 8);
}

TEST(StreamRecords, CountsBoundTheConversionAndUnknownRecordsAreRefused)
{
    ROUTE r = {};
    // The count of 60 is more than the 50 points a route has room for, so the conversion must stop
    // at the array's end, not at the count. The last point, 0x0100 + 49 = 0x0131, lies at record
    // byte 28 + 2 * 49.
    r.u32CountWord = 60;
    for (U16 i = 0; i < 50; ++i)
        r.anWaypoint[i] = (U16)(0x0100 + i);
    std::vector<U8> item = Item(3, 3, &r, sizeof r);
    T_NAV_DATA_vHostToBigEndian(item.data());
    EXPECT_EQ(0x0131, BE16(item.data() + 8 + 28 + 2 * 49)); // all 50 points swapped

    WAYPOINT w = {1, 3, 5, 6, {7, 8}, "X"};
    // Refusal is reported only by a header type of 0, with the record's bytes left as they came.
    // Type 4 counts as refused here, although T_NAV_DATA_pvReadItem does load it from a file.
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
    // The target is not blank: its hide bit must survive the conversion, while its stale point 30,
    // beyond the 20 an old route has, must be cleared.
    dest.u32CountWord = ROUTE_HIDE;
    dest.anWaypoint[30] = 77;
    // The answer is the item size in the current layout, 8 + 128 bytes, not the 76 of the old item
    // that was read.
    EXPECT_EQ(136, T_NAV_DATA_nConvertRecord(nullptr, &dest, v1.data()));
    EXPECT_EQ(ROUTE_HIDE | 5u, dest.u32CountWord);
    EXPECT_STREQ("OLD", dest.sName);
    // All 20 old points are copied, even those past the count of 5.
    EXPECT_EQ(19, dest.anWaypoint[19]);
    EXPECT_EQ(0, dest.anWaypoint[30]);

    // A version-2 track from its ring position 1998 across the date line.
    std::vector<U8> v2(8 + NAV_TRACK_V2_SIZE, 0);
    h = {1, 2, 8 + NAV_TRACK_V2_SIZE, 0, 0};
    std::memcpy(v2.data(), &h, 8);
    U8* rec = v2.data() + 8;
    // The old ring has 1999 deltas, so index 1998 is its last and the three used are 1998, 0 and
    // 1. The conversion unrolls them to 0, 1 and 2, which lets the first delta become 0.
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
    // One step of 500 from 15433100 would already reach 15433600, so the box's top is held at the
    // limit 15433198.
    EXPECT_EQ(15433198, t->sHeader.ptUpperRight.y);
}

namespace
{
// A file holding the bytes, positioned after its 8-byte header, which is returned.
struct ItemFile
{
    // The temporary file vanishes when it is closed. The header is kept in wire order as read;
    // T_NAV_DATA_pvReadItem converts it in place.
    FILE* f = std::tmpfile();
    NAV_DATA_STRUCTURE_HEADER h = {};
    explicit ItemFile(const std::vector<U8>& bytes)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        EXPECT_EQ(8u, std::fread(&h, 1, 8, f));
    }
    ~ItemFile() { std::fclose(f); }
    long pos() { return std::ftell(f); }
};
// The size written into the header and the bytes that really follow are separate arguments, so a
// case can make them disagree. Size and index are written big-endian, and the index is 17.
std::vector<U8> Wire(U8 type, U8 version, U16 size, size_t recBytes)
{
    std::vector<U8> b(8 + recBytes, 0);
    b[0] = type;
    b[1] = version;
    b[2] = (U8)(size >> 8);
    b[3] = (U8)size;
    b[5] = 17;
    return b;
}
} // namespace

TEST(StreamRecords, TheReaderTakesOnlyTheListedTypesAndLengths)
{
    // A current track passes with size 0 because its length does not fit the field. An old track
    // is known either by a size of 8048, whatever follows it in the file, or, with size 0, by
    // exactly 8040 bytes remaining.
    struct Case
    {
        const char* name;
        U8 type, version;
        U16 size;
        size_t rec; // bytes in the file after the header
        bool read;
    } cases[] = {
        {"current track, size 0", 1, 3, 0, sizeof(TRACK), true},
        {"current track, size 8", 1, 3, 8, sizeof(TRACK), false},
        {"current track, one byte short", 1, 3, 0, sizeof(TRACK) - 1, false},
        {"old track by its size", 1, 2, 8 + 8040, 9000, true},
        {"old track by the file", 1, 2, 0, 8040, true},
        {"old track of another length", 1, 2, 0, 8000, false},
        {"version-1 track", 1, 1, 8 + 2840, 2840, false},
        {"slot", 2, 3, 36, 28, true},
        {"old slot", 2, 2, 36, 28, true},
        {"slot of 30 bytes", 2, 3, 38, 30, false},
        {"slot cut", 2, 3, 36, 20, false},
        {"route", 3, 3, 136, 128, true},
        {"version-1 route", 3, 1, 76, 68, false},
        {"vTrail", 4, 1, 3080, 3072, true},
        {"size below the header", 2, 3, 4, 28, false},
        {"unknown type", 9, 3, 36, 28, false},
    };
    for (const Case& c : cases)
    {
        ItemFile file(Wire(c.type, c.version, c.size, c.rec));
        void* p = T_NAV_DATA_pvReadItem(file.f, &file.h);
        EXPECT_EQ(c.read, p != nullptr) << c.name;
        // A refusal must leave the file just behind the header, even for a track one byte short,
        // so the length is judged without moving the position. The cut slot, with only 20 bytes,
        // is exempt from this check.
        if (!c.read && c.rec >= 28)
        {
            EXPECT_EQ(8, file.pos()) << c.name << ": nothing more read";
        }
        if (p)
        {
            EXPECT_EQ(17, file.h.u16Index) << c.name;
            // A vTrail is returned with its header type set to 0, so success must be judged by the
            // pointer, not by the type.
            EXPECT_EQ(c.type == 4 ? 0 : c.type, file.h.u8Type) << c.name;
            // The returned record belongs to the caller, who frees it with H_MEMORY_vFree.
            H_MEMORY_vFree(p);
        }
    }
}

TEST(StreamRecords, TheReaderRaisesOldTracksAndSlots)
{
    // An old track from ring index 1998: source deltas 1998, 0, 1 become 0, 1, 2.
    std::vector<U8> v2 = Wire(1, 2, 0, 8040);
    U8* rec = v2.data() + 8;
    rec[1] = 3;                   // count 3, big-endian
    rec[2] = 0x07, rec[3] = 0xCE; // first delta 1998
    // x of each: 9, 1, 2; only deltas 0 to count - 1 are big-endian on the wire
    rec[24 + 4 * 1998] = 9;
    // Indices 0 and 1 are below the count of 3, so their low byte comes second. Index 1998 is not,
    // so its low byte comes first; swapping it as well would turn 9 into 2304.
    rec[24 + 4 * 0 + 1] = 1;
    rec[24 + 4 * 1 + 1] = 2;
    ItemFile file(v2);
    TRACK* t = (TRACK*)T_NAV_DATA_pvReadItem(file.f, &file.h);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(3, t->sHeader.u16Count);
    EXPECT_EQ(9, t->aDelta[0].x);
    EXPECT_EQ(1, t->aDelta[1].x);
    EXPECT_EQ(2, t->aDelta[2].x);
    EXPECT_EQ(0, t->aDelta[3].x);
    H_MEMORY_vFree(t);

    // An old slot with icon 31 named "KF..." becomes the keel-fast icon; another name keeps it.
    for (const char* name : {"KF12", "KX12"})
    {
        std::vector<U8> w = Wire(2, 2, 36, 28);
        w[8] = NAV_SLOT_WAYPOINT;
        w[9] = BAD_ICE_HOLE_ICON;
        std::memcpy(w.data() + 8 + 16, name, 4);
        ItemFile f2(w);
        WAYPOINT* p = (WAYPOINT*)T_NAV_DATA_pvReadItem(f2.f, &f2.h);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(name[1] == 'F' ? UNAUVO_KEELFAST_ICON : BAD_ICE_HOLE_ICON, p->u8Icon) << name;
        // The version is raised to 3 whether or not the icon was changed.
        EXPECT_EQ(3, f2.h.u8Version);
        H_MEMORY_vFree(p);
    }
}

// Current tracks and routes with too large a count are refused whole, whereas old tracks are cut
// to the deltas their layout holds: 1999 in version 2, 699 in version 1. A first delta outside the
// ring is refused in either case.
TEST(StreamRecords, RecordsNoStoreCanHoldAreRefused)
{
    std::unique_ptr<TRACK> dest(new TRACK());
    struct Case
    {
        const char* name;
        U8 type, version;
        U32 count; // the record's count (routes: the whole first word)
        U16 first; // tracks: the first delta
        S32 size;  // nConvertRecord's answer
        U32 kept;  // the count written, when converted
    } cases[] = {
        {"current track at the limit", 1, 3, 21836, 21834, 0, 21836}, // a full ring and its first point
        {"current track over it", 1, 3, 21837, 0, -1, 0},
        {"current track, first delta past the ring", 1, 3, 5, 21835, -1, 0},
        {"old track over its deltas", 1, 2, 2500, 0, 0, 1999},
        {"old track, first delta past its ring", 1, 2, 3, 1999, -1, 0},
        {"version-1 track over its deltas", 1, 1, 800, 10, 0, 699},
        {"route of 50 points", 3, 3, 50 | ROUTE_HIDE, 0, 136, 50},
        {"route of 51", 3, 3, 51, 0, -1, 0},
        {"version-1 route of 20", 3, 1, 20, 0, 136, 20},
        {"version-1 route of 21", 3, 1, 0x3FFFFFFF, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<U8> item(8 + sizeof(TRACK), 0);
        // The size stays 0 throughout, as the conversion picks the layout from type and version
        // alone.
        NAV_DATA_STRUCTURE_HEADER h = {c.type, c.version, 0, 3, 0};
        std::memcpy(item.data(), &h, 8);
        if (c.type == 1)
        {
            U16 n = (U16)c.count;
            std::memcpy(item.data() + 8, &n, 2);
            std::memcpy(item.data() + 10, &c.first, 2);
            // every old delta a step of 1, so the ones past the count show up
            for (U32 i = 0; c.version < 3 && i < 1999; ++i)
                item[8 + 24 + 4 * i] = 1;
        }
        else
            std::memcpy(item.data() + 8, &c.count, 4);
        // The 0x77 fill makes both outcomes visible: a refused record must leave it standing, and
        // a converted old track must overwrite it with zeros past its last delta.
        std::memset(dest.get(), 0x77, sizeof(TRACK));
        NAV_DATA_STRUCTURE_HEADER out = {};
        EXPECT_EQ(c.size, T_NAV_DATA_nConvertRecord(&out, dest.get(), item.data())) << c.name;
        if (c.size < 0)
        {
            EXPECT_EQ(0, out.u8Type) << c.name;
            EXPECT_EQ(0x77, ((U8*)dest.get())[0]) << c.name << ": nothing written";
            continue;
        }
        if (c.type == 1)
        {
            EXPECT_EQ(c.kept, dest->sHeader.u16Count) << c.name;
            if (c.version < 3)
            {
                EXPECT_EQ(1, dest->aDelta[c.kept - 1].x) << c.name;
                EXPECT_EQ(0, dest->aDelta[c.kept].x) << c.name << ": the rest is zero";
                EXPECT_EQ(0, dest->u16Reserved) << c.name;
            }
        }
        else
            EXPECT_EQ(c.kept, ((ROUTE*)dest.get())->u32CountWord & ROUTE_COUNT_MASK) << c.name;
    }
}

TEST(StreamRecords, VersionFourSlotsAreRefusedButGroupSlotsConvert)
{
    for (U8 kind : {NAV_SLOT_WAYPOINT, NAV_SLOT_GROUP_HEADER, NAV_SLOT_GROUP_BODY})
    {
        std::vector<U8> w = Wire(2, 4, 36, 28);
        w[8] = kind;
        w[8 + 2] = 0x12;
        NAV_DATA_STRUCTURE_HEADER h;
        std::memcpy(&h, w.data(), 8);
        T_NAV_DATA_vBigEndianToHost(&h, w.data() + 8);
        EXPECT_EQ(kind == NAV_SLOT_WAYPOINT ? 0 : 2, h.u8Type) << (int)kind;
        // A converted group slot has the 16-bit field at byte 2 swapped, which moves 0x12 to the
        // next byte and leaves 0 here. The refused waypoint keeps 0x12 in place.
        EXPECT_EQ(kind == NAV_SLOT_WAYPOINT ? 0x12 : 0, w[8 + 2]) << (int)kind;
    }
}

// The text is cut in place, each mark becoming a terminator and the pieces pointing into the
// buffer, so it must be a writable array that outlives them. When the pieces run out, the last one
// keeps its remaining marks.
TEST(StreamRecords, TemplatesAreCutAtTheirMarks)
{
    char text[] = "Loaded # tracks.";
    char* pieces[4] = {};
    EXPECT_EQ(2, T_NAV_DATA_nSplitString(text, pieces, 254, 2));
    EXPECT_STREQ("Loaded ", pieces[0]);
    EXPECT_STREQ(" tracks.", pieces[1]);
    char plain[] = "No marks";
    EXPECT_EQ(1, T_NAV_DATA_nSplitString(plain, pieces, 254, 4));
    EXPECT_STREQ("No marks", pieces[0]);
    char many[] = "a#b#c#d";
    EXPECT_EQ(3, T_NAV_DATA_nSplitString(many, pieces, 254, 3));
    EXPECT_STREQ("c#d", pieces[2]);
    char far[] = "abc#d";
    EXPECT_EQ(1, T_NAV_DATA_nSplitString(far, pieces, 4, 3)); // the mark lies beyond the limit
}

TEST(StreamRecords, TrackComparesByHeaderOrByEveryDelta)
{
    std::unique_ptr<TRACK> a(new TRACK()), b(new TRACK());
    a->sHeader.u16Count = b->sHeader.u16Count = 2;
    std::memcpy(a->sHeader.sName, "Name that is twenty+A", 20);
    std::memcpy(b->sHeader.sName, "Name that is twenty+B", 20); // equal over 20 bytes
    b->sHeader.u32DateTime = 5;
    // The differing time is enough for the header comparison to fail, while the comparison by
    // deltas ignores it.
    EXPECT_FALSE(T_NAV_DATA_bTrackCompareEX(a.get(), b.get()));
    EXPECT_TRUE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
    // With a count of 2, deltas 0 and 1 are compared, so this one matters and delta 2 does not.
    b->aDelta[1].u16Depth = 4;
    EXPECT_FALSE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
    b->aDelta[1].u16Depth = 0;
    b->aDelta[2].x = 9; // past the count
    EXPECT_TRUE(T_NAV_DATA_bTrackCompare(a.get(), b.get()));
}
