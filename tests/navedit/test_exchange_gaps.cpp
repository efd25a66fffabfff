// The exchange where what comes is not what this unit writes: old tracks over the PC link, a
// received track copy that comes back short, a stream written again after a writer gave up,
// a card group whose body chain runs into a slot that is no body, track files the card import
// refuses among as many good ones as the import image holds, and a track of the most points.
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit/card_items.h"
#include "navedit/navedit_env.h"
#include "navedit/t_nav_data_priv.h"
#include "navedit/test_store.h"
#include "support/temp_dirs.h"
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Bytes = std::vector<U8>;

class ExchangeGaps : public NavDataStore
{
  protected:
    void SetUp() override
    {
        NavDataStore::SetUp();
        NavEdit_vFresh();
    }

    // A whole stream of the producer, opened as the PC link opens it.
    static Bytes Produce(U32 (*fill)(U8*, void*), bool bAtWaypoints = false)
    {
        Bytes all;
        T_NAV_DATA_vFillBufferInit();
        if (bAtWaypoints) T_NAV_DATA_vFillBufferStartAtWaypoints();
        for (int guard = 0; guard < 1000; ++guard)
        {
            U8 seg[NAV_SEGMENT_BYTES];
            const U32 n = fill(seg, nullptr);
            if (n == 0) break;
            all.insert(all.end(), seg, seg + n);
        }
        return all;
    }
    // Receives the bytes in 1024-byte blocks (the last one's tail zero); beforeCommit runs
    // once the blocks are in, then the transfer is committed and freed.
    static void Receive(const Bytes& bytes, const std::function<void()>& beforeCommit = {})
    {
        T_NAV_DATA_vSaveBufferInit();
        for (size_t at = 0; at < bytes.size(); at += NAV_SEGMENT_BYTES)
        {
            Bytes block(NAV_SEGMENT_BYTES, 0);
            std::memcpy(block.data(), bytes.data() + at,
                        std::min(bytes.size() - at, (size_t)NAV_SEGMENT_BYTES));
            T_NAV_DATA_vSaveBufferSegment(NAV_SEGMENT_BYTES, block.data(), nullptr);
        }
        if (beforeCommit) beforeCommit();
        testing::internal::CaptureStdout();
        T_NAV_DATA_vSaveBufferCommit();
        (void)testing::internal::GetCapturedStdout();
        T_NAV_DATA_vSaveBufferFree();
    }

    // The import of a card holding the files (written in the order given), as the "Yes" of
    // its question runs it: its notes.
    static std::vector<std::string> Import(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::filesystem::remove_all(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/LORVAT");
        for (const auto& f : files)
            NavEdit_vRootFile("mnt/mmc0/LORVAT/" + f.first, f.second);
        testing::internal::CaptureStdout();
        T_NAV_DATA_vImportFromMMC(0);
        T_NAV_DATA_vDoImportFromMMC();
        (void)testing::internal::GetCapturedStdout();
        return NavEdit_vAlarms();
    }
    using Notes = std::vector<std::string>;
};

void PutBE16(U8* p, U16 v)
{
    p[0] = (U8)(v >> 8), p[1] = (U8)v;
}
void PutBE32(U8* p, U32 v)
{
    PutBE16(p, (U16)(v >> 16)), PutBE16(p + 2, (U16)v);
}

// A track of the old layout in wire order: the count, the first point at x0, deltas of 10 m
// east from byte 24, the name after the 699 (version 1 or less) or 1999 (version 2) deltas.
Bytes OldTrack(U8 version, U16 index, U16 count, S32 x0, const char* name)
{
    const U32 deltas = version <= 1 ? 699 : 1999;
    const U32 bytes = version <= 1 ? NAV_TRACK_V1_SIZE : NAV_TRACK_V2_SIZE;
    Bytes b(8 + bytes, 0);
    b[0] = NAV_DATA_TYPE_TRACK, b[1] = version;
    PutBE16(&b[2], (U16)(8 + bytes));
    PutBE16(&b[4], index);
    U8* rec = &b[8];
    PutBE16(rec, count);
    PutBE32(rec + 4, 4321);
    PutBE32(rec + 8, (U32)x0), PutBE32(rec + 16, (U32)(x0 + 10 * count));
    for (U16 i = 0; i < count; ++i)
        PutBE16(rec + 24 + 4 * i, 10);
    std::memcpy(rec + 24 + 4 * deltas, name, std::strlen(name) + 1);
    return b;
}
} // namespace

// Tracks of every older version a peer sends (versions 0 and 1 in the short layout, 2 in the
// long one) come into the store raised to the current layout.
TEST_F(ExchangeGaps, OldTracksReceivedComeRaised)
{
    for (U8 version : {0, 1, 2})
    {
        Receive(OldTrack(version, 3, 4, 5000, "Old way"));
        const TRACK_HEADER* h = T_NAV_pGetTrackHeader(3);
        ASSERT_EQ(4, h->u16Count) << "version " << (int)version;
        EXPECT_STREQ("Old way", h->sName) << "version " << (int)version;
        EXPECT_EQ(5000, h->ptFirst.x) << "version " << (int)version;
        EXPECT_EQ(5040, h->ptUpperRight.x) << "version " << (int)version << ": the deltas in host order";
    }
}

// A received track kept apart that no longer reads back whole (the unit's storage gave
// out) is not stored from the leftovers of the receive: it is lost, and the rest comes.
TEST_F(ExchangeGaps, AReceivedTrackCopyThatComesBackShortIsNotStored)
{
    const U16 first = AddTrack(3, 100, 700, "First"), second = AddTrack(5, 900, 701, "Second");
    for (U16 t : {first, second})
        Linked(U_NAV_TWR_u16TrackId(t, T_NAV_GROUP_DATA_u16Getu7UnitID()));
    const U16 w = Linked(AddPoint(10, 20, "A"));
    const Bytes sent = Produce(T_NAV_DATA_u32FillBufferSegment);
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);

    Receive(sent,
            [first]
            {
                const std::string copy =
                    std::string(L_UTILS_cpGetPathnamePtr()) + "/navrx/" + std::to_string(first);
                ASSERT_TRUE(std::filesystem::exists(copy));
                std::filesystem::resize_file(copy, 8 + sizeof(TRACK_HEADER) + 100);
            });
    EXPECT_EQ(0, T_NAV_pGetTrackHeader(first)->u16Count);
    EXPECT_EQ(5, T_NAV_pGetTrackHeader(second)->u16Count);
    EXPECT_STREQ("Second", T_NAV_pGetTrackHeader(second)->sName);
    EXPECT_STREQ("A", T_NAV_pGetWaypoint(w)->sName);
}

// The card export gives up in the middle of its stream (a short write); the next stream,
// the export to another card, starts again at the first slot.
TEST_F(ExchangeGaps, AStreamWrittenAgainAfterAWriterGaveUpIsWhole)
{
    for (int i = 0; i < 40; ++i)
        AddPoint(1000 * i, 0, "P");
    const Bytes whole = Produce(T_NAV_DATA_u32FillBufferSegment, true);
    ASSERT_EQ(43u * 36, whole.size()) << "the root, two bodies and 40 points";

    T_NAV_DATA_vFillBufferInit();
    T_NAV_DATA_vFillBufferStartAtWaypoints();
    U8 seg[NAV_SEGMENT_BYTES];
    ASSERT_EQ(NAV_SEGMENT_BYTES, T_NAV_DATA_u32FillBufferSegment(seg, nullptr));
    T_NAV_DATA_vFillBufferEnd();
    EXPECT_EQ(whole, Produce(T_NAV_DATA_u32FillBufferSegment, true));
}

// A card group whose body chain runs into a slot that is no body (a free slot, a waypoint, a
// group header): the walk ends there, what the bodies before it link comes, nothing is taken
// from the slot. The header's date-time would read as a cell naming the stray waypoint 7.
TEST_F(ExchangeGaps, AGroupBodyChainEndsAtASlotThatIsNoBody)
{
    GROUP_HEADER lost = Group("Lost", NAV_NONE);
    lost.u32DateTime = 7;
    const std::string extra = SlotOf(6, lost) + SlotItem(7, CardWaypoint(7, "Stray"));
    const struct
    {
        const char* what;
        U16 next; // of Dock's body
    } cases[] = {{"a free slot", 0xC064}, {"a waypoint", 0xC007}, {"a group header", 0xC006}};
    for (const auto& c : cases)
    {
        NavEdit_vFresh();
        std::string kwr = DockCard() + extra;
        kwr[108 + 8 + 2] = (char)(c.next >> 8), kwr[108 + 8 + 3] = (char)c.next; // Dock's body at 108
        EXPECT_EQ(Notes{"Loaded 0 tracks, 2 waypoints 1 routes and 1 groups."}, Import({{"DATA.KWR", kwr}}))
            << c.what;
        EXPECT_EQ(2, T_NAV_TWR_nGetWaypointCount()) << c.what;
    }
}

// Track files the import refuses (a header counting more points than a track holds) take
// no place in the import image: all 50 good files beside them come.
TEST_F(ExchangeGaps, RefusedTrackFilesLeaveTheImageToTheGoodOnes)
{
    std::string bad = TrackFile(0, 5, 1000, 990, "Bad");
    const size_t at = 8 + offsetof(TRACK, sHeader) + offsetof(TRACK_HEADER, u16Count);
    bad[at] = (char)0xFF, bad[at + 1] = (char)0xFF; // big-endian on the card; first delta 0
    std::vector<std::pair<std::string, std::string>> files;
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        // The refused ones among the good ones in any order the directory gives.
        if (i % 12 == 6) files.push_back({"B" + std::to_string(i) + ".QT", bad});
        files.push_back({std::to_string(100 + i) + ".QT", TrackFile(i, 3, 1000 * (i + 1), 900 + i, "Good")});
    }
    EXPECT_EQ(Notes{"Loaded 50 tracks."}, Import(files));
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        EXPECT_EQ(3, T_NAV_pGetTrackHeader(i)->u16Count) << "track " << i;
}

// A full track (the ring's 21 835 entries after the first point: 21 836 points) comes back
// whole from the stream the PC link sends, and from a card.
TEST_F(ExchangeGaps, AFullTrackComesBackFromTheStreamAndFromACard)
{
    const U16 t = AddTrack(NAV_TRACK_MAX_POINTS, 100, 700, "Full");
    Linked(U_NAV_TWR_u16TrackId(t, T_NAV_GROUP_DATA_u16Getu7UnitID()));
    const Bytes sent = Produce(T_NAV_DATA_u32FillBufferSegment);
    Receive(sent);
    EXPECT_EQ(NAV_TRACK_MAX_POINTS, T_NAV_pGetTrackHeader(t)->u16Count);
    EXPECT_TRUE(sent == Produce(T_NAV_DATA_u32FillBufferSegment)) << "the same store again";

    NavEdit_vFresh();
    EXPECT_EQ(Notes{"Loaded 1 tracks."},
              Import({{"000.QT", TrackFile(0, NAV_TRACK_MAX_POINTS, 1000, 901, "Full")}}));
    EXPECT_EQ(NAV_TRACK_MAX_POINTS, T_NAV_pGetTrackHeader(0)->u16Count);
}
