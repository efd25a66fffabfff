// Navigation flash files in the data directory: record files, the scan, saved-track loads
// and the current-track log.
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/u_nav.h"
#include "support/file_bytes.h"
#include "support/host_root.h"
#include "system/h_database.h"
#include "system/state.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Full path of a file in the data directory, so a test can read, plant or remove files there
// without going through the calls under test.
std::string Data(const std::string& rel)
{
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/" + rel;
}
// True for a directory as well as a file, since stat succeeds on both; the scan test relies on
// this when directories stand in place of records.
bool Exists(const std::string& rel)
{
    struct stat st;
    return stat(Data(rel).c_str(), &st) == 0;
}
// The raw memory image of a record, zero bytes included, for comparing with or building a file.
// The records are zero-initialised first so that unset fields have known values.
std::string Bytes(const void* p, size_t n)
{
    return std::string((const char*)p, n);
}
// The 8-byte head in front of a record: version, type, a constant 3 and the record number. A
// waypoint saved as 17 has type 2 and ends in 11 00, low byte first.
std::string Head(U32 version, U8 type, U16 index)
{
    FILE_HEADER h = {version, type, 3, index};
    return Bytes(&h, sizeof h);
}

// Each test gets a new fixture, so the track in memory starts empty along with the files.
class FlashFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The database comes up first because SetState writes its entry there. Erase removes the
        // record directories and Init makes them again, so Init has to be the last step before a
        // test saves anything.
        H_DATABASE_vInit();
        SetState(STATE_NORMAL_RUN);
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
    }
    // Sets the run state that saves, deletes and the current-track calls consult; without this
    // entry an unforced save is refused.
    static void SetState(U32 s) { H_DATABASE_bUpdateValueU32(FCID("CCST"), s, 2); }
    std::unique_ptr<TRACK> track{new TRACK()};
    // Appends a point to the track and logs its new entries as the navigation task does.
    void Record(S32 x, S32 y, U16 depth, BOOLEAN gap = FALSE)
    {
        // The first point is held in the header and has no delta, so n points use n - 1 entries
        // and the write position is first + n - 1 around the ring. With no points or one point the
        // position is the same.
        TRACK_HEADER& h = track->sHeader;
        auto writePos = [&]
        { return (U32)(h.u16FirstDelta + (h.u16Count ? h.u16Count - 1 : 0)) % NAV_TRACK_DELTAS; };
        U32 before = writePos();
        bool hadPoint = h.u16Count > 0;
        U_NAV_vAddTrackPoint(track.get(), {x, y}, depth, gap);
        // The first point adds no entry, so there is nothing to log yet; the log opens with the
        // second point.
        if (!hadPoint) return;
        // One point may write several entries: a long step is split and a gap takes three. Adding
        // the ring size before subtracting keeps the unsigned difference right when the position
        // wraps past the end.
        U32 written = (writePos() + NAV_TRACK_DELTAS - before) % NAV_TRACK_DELTAS;
        // Index of the newest entry, passed with every entry of the batch so that the recorder can
        // tell one that is followed by others.
        U16 last = (U16)((before + written - 1) % NAV_TRACK_DELTAS);
        for (U32 k = 0; k < written;)
        {
            U16 i = (U16)((before + k) % NAV_TRACK_DELTAS);
            BOOLEAN isGap = U_NAV_bTrackDeltaIsGapPoint(track.get(), i);
            T_NAV_NVRAM_vAddCurrentTrackPoint(track.get(), i, last, isGap);
            // A gap point is logged whole by one call, so its other two entries must be stepped
            // over; passing them singly would log them as steps.
            k += isGap ? 3 : 1;
        }
    }
    // Reads the log into a fresh track, never into the fixture's own, and returns its points
    // oldest first. The track is kept in replayed for tests that look at its entries or carry on
    // from it.
    std::vector<POINT> Replay()
    {
        std::unique_ptr<TRACK> t(new TRACK());
        T_NAV_NVRAM_vScanCurrentTrack(t.get());
        std::vector<POINT> pts;
        U16 it = 0, depth;
        POINT p;
        while (U_NAV_eScanTrack(t.get(), &it, &p, &depth) != TRACKPOINT_INVALID)
            pts.push_back(p);
        // The move leaves t empty, so it must come after the walk.
        replayed = std::move(t);
        return pts;
    }
    // The track read by the latest Replay; null until the first call.
    std::unique_ptr<TRACK> replayed;
};
} // namespace

TEST_F(FlashFiles, WaypointFileIsHeadAndRecord)
{
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    w.u8Icon = FISH1_ICON;
    w.pt = {1282080, 6094667};
    std::strcpy(w.sName, "HARBOUR");
    T_NAV_NVRAM_vSaveWaypoint(&w, 17, FALSE);
    const std::string f = HostRoot_sReadFile(Data("wpts/17"));
    // 8 bytes of head and 28 of record.
    ASSERT_EQ(36u, f.size());
    // The length is given because the literal holds zero bytes, which would otherwise end the
    // string early.
    EXPECT_EQ(std::string("\x10\x42\x02\x00\x02\x03\x11\x00", 8), f.substr(0, 8));
    EXPECT_EQ(Bytes(&w, sizeof w), f.substr(8));
    EXPECT_FALSE(Exists("wpts/17.tmp"));

    ROUTE r = {};
    T_NAV_NVRAM_vSaveRoute(&r, 3, FALSE);
    // Again 8 bytes of head: the route record is 128 bytes and the track record 131072.
    EXPECT_EQ(136, FileBytes_lSize(Data("routes/3")));
    T_NAV_NVRAM_vSaveTrack(track.get(), 2, FALSE);
    EXPECT_EQ(131080, FileBytes_lSize(Data("tracks/2")));

    // Numbers out of range write nothing, even with the last argument TRUE, which only gets past
    // the state gate.
    T_NAV_NVRAM_vSaveWaypoint(&w, 3000, TRUE);
    T_NAV_NVRAM_vSaveRoute(&r, 50, TRUE);
    EXPECT_FALSE(Exists("wpts/3000"));
    EXPECT_FALSE(Exists("routes/50"));

    T_NAV_NVRAM_vDeleteWaypoint(17, FALSE);
    EXPECT_FALSE(Exists("wpts/17"));
}

// Outside normal running a save or delete with FALSE does nothing, while TRUE goes through.
TEST_F(FlashFiles, ShopDemonstrationGate)
{
    WAYPOINT w = {};
    SetState(STATE_POINT_OF_SALE);
    T_NAV_NVRAM_vSaveWaypoint(&w, 1, FALSE);
    EXPECT_FALSE(Exists("wpts/1"));
    T_NAV_NVRAM_vSaveWaypoint(&w, 1, TRUE);
    EXPECT_TRUE(Exists("wpts/1"));
    T_NAV_NVRAM_vDeleteWaypoint(1, FALSE);
    EXPECT_TRUE(Exists("wpts/1"));
    H_DATABASE_vDeleteEntry(FCID("CCST")); // state unknown: refused too
    T_NAV_NVRAM_vSaveWaypoint(&w, 2, FALSE);
    EXPECT_FALSE(Exists("wpts/2"));
    T_NAV_NVRAM_vDeleteWaypoint(1, TRUE);
    EXPECT_FALSE(Exists("wpts/1"));
}

TEST_F(FlashFiles, ScanReadsGoodFilesAndSetsBadOnesAside)
{
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    std::strcpy(w.sName, "FIVE");
    T_NAV_NVRAM_vSaveWaypoint(&w, 5, FALSE);
    HostRoot_bWriteFile(Data("wpts/7"), std::string(20, 'x'));                             // short
    HostRoot_bWriteFile(Data("wpts/8"), Head(0x24211, 2, 8) + Bytes(&w, sizeof w));        // version
    HostRoot_bWriteFile(Data("wpts/9"), Head(NAV_FS_VERSION, 7, 9) + Bytes(&w, sizeof w)); // type 7
    HostRoot_bWriteFile(Data("wpts/10"), Head(NAV_FS_VERSION, 2, 3005) + Bytes(&w, sizeof w));
    HostRoot_bWriteFile(Data("wpts/11"), Head(NAV_FS_VERSION, 2, 11) + Bytes(&w, 20)); // cut short
    HostRoot_bWriteFile(Data("wpts/4.tmp"), "left by a cut write");
    ROUTE r = {};
    r.u32DateTime = 77;
    T_NAV_NVRAM_vSaveRoute(&r, 49, FALSE);
    HostRoot_bWriteFile(Data("routes/1"), Head(NAV_FS_VERSION, 2, 1) + Bytes(&w, sizeof w)); // not a route
    // Directories in place of record files would fail every save of that record.
    for (const char* d : {"wpts/12", "routes/3", "tracks/2"})
        ASSERT_EQ(0, mkdir(Data(d).c_str(), 0755)) << d;

    std::vector<WAYPOINT> slots(NAV_MAX_WAYPOINT_SLOTS);
    std::vector<ROUTE> routes(NAV_MAX_ROUTES);
    std::vector<TRACK_HEADER> headers(NAV_MAX_TRACKS);
    S32 used = 0;
    T_NAV_NVRAM_vScan(headers.data(), slots.data(), &used, routes.data());
    EXPECT_STREQ("FIVE", slots[5].sName);
    // The count is one past the highest slot in use, not the number of waypoints: only slot 5 was
    // loaded, which gives 6.
    EXPECT_EQ(6, used);
    // A record cut short leaves its slot empty instead of half filled.
    EXPECT_EQ(0, slots[11].u8StatusByte);
    EXPECT_EQ(77u, routes[49].u32DateTime);
    EXPECT_EQ(0u, routes[1].u32DateTime);

    EXPECT_TRUE(Exists("wpts/7.bad"));
    EXPECT_TRUE(Exists("wpts/8.bad"));
    EXPECT_TRUE(Exists("wpts/11.bad"));
    EXPECT_FALSE(Exists("wpts/7"));
    // A head with the wrong type is skipped but keeps its name, as routes/1 does below; a short
    // file or another version is renamed to .bad.
    EXPECT_TRUE(Exists("wpts/9"));
    EXPECT_FALSE(Exists("wpts/10"));
    EXPECT_FALSE(Exists("wpts/4.tmp"));
    EXPECT_TRUE(Exists("routes/1"));
    for (const char* d : {"wpts/12", "routes/3", "tracks/2"})
    {
        EXPECT_FALSE(Exists(d)) << d;
        EXPECT_TRUE(Exists(std::string(d) + ".bad")) << d;
    }
    // With the directory moved aside, the name is free and the record can be saved again.
    T_NAV_NVRAM_vSaveRoute(&r, 3, FALSE);
    EXPECT_EQ(136, FileBytes_lSize(Data("routes/3")));

    // A second scan leaves the files set aside alone.
    S32 used2 = 0;
    T_NAV_NVRAM_vScan(headers.data(), slots.data(), &used2, routes.data());
    EXPECT_TRUE(Exists("wpts/8.bad"));
    EXPECT_EQ(6, used2);
}

TEST_F(FlashFiles, LoadTrack)
{
    U_NAV_vAddTrackPoint(track.get(), {1, 2}, 0, FALSE);
    U_NAV_vAddTrackPoint(track.get(), {11, 2}, 0, FALSE);
    T_NAV_NVRAM_vSaveTrack(track.get(), 4, FALSE);
    // Each load is paired with a release before the next one. A missing or short file still gives
    // a track that can be read, with no points.
    TRACK* t = T_NAV_NVRAM_pLoadTrack(4);
    EXPECT_EQ(2, t->sHeader.u16Count);
    EXPECT_EQ(11, t->sHeader.ptLast.x);
    T_NAV_NVRAM_vReleaseTrack();
    t = T_NAV_NVRAM_pLoadTrack(5); // missing
    EXPECT_EQ(0, t->sHeader.u16Count);
    T_NAV_NVRAM_vReleaseTrack();
    HostRoot_bWriteFile(Data("tracks/6"), Head(NAV_FS_VERSION, 1, 6) + std::string(100, '\x01'));
    t = T_NAV_NVRAM_pLoadTrack(6); // short: not stale bytes of the last load
    EXPECT_EQ(0, t->sHeader.u16Count);
    T_NAV_NVRAM_vReleaseTrack();
}

TEST_F(FlashFiles, LogBaseThenSteps)
{
    T_NAV_NVRAM_vEraseCurrentTrack();
    Record(1000, 2000, 0);
    Record(1100, 2050, 33);
    // The log opens with a 10-byte base for the second point, and each later step adds 6 bytes, so
    // the third point makes 16.
    EXPECT_EQ(10, FileBytes_lSize(Data("cr_track/track.2")));
    {
        auto pts = Replay();
        EXPECT_TRUE(pts.empty()); // a base alone adds no point
    }
    Record(1200, 2100, 44);
    EXPECT_EQ(16, FileBytes_lSize(Data("cr_track/track.2")));
    auto pts = Replay();
    ASSERT_EQ(2u, pts.size());
    EXPECT_EQ(1100, pts[0].x);
    EXPECT_EQ(1200, pts[1].x);
    EXPECT_EQ(2100, pts[1].y);
    // The base supplies the first replayed point, so the oldest entry is the step to 1200 with its
    // depth of 44.
    EXPECT_EQ(44, replayed->aDelta[replayed->sHeader.u16FirstDelta].u16Depth);

    // A log removed behind the recorder's back starts again with a base.
    std::remove(Data("cr_track/track.2").c_str());
    Record(1300, 2100, 45);
    EXPECT_EQ(10, FileBytes_lSize(Data("cr_track/track.2")));
}

TEST_F(FlashFiles, LogOpenedByGapPoint)
{
    T_NAV_NVRAM_vEraseCurrentTrack();
    Record(0, 0, 0);
    Record(5000, 5000, 7, TRUE);
    // A base of 10 bytes and a gap of three 6-byte entries. Replay gives one point, as the base
    // does not count separately before a gap.
    EXPECT_EQ(28, FileBytes_lSize(Data("cr_track/track.2")));
    auto pts = Replay();
    ASSERT_EQ(1u, pts.size());
    EXPECT_EQ(5000, pts[0].x);
    Record(5100, 5000, 8);
    Record(9000, 9000, 9, TRUE);
    EXPECT_EQ(28 + 6 + 18, FileBytes_lSize(Data("cr_track/track.2")));
    pts = Replay();
    ASSERT_EQ(3u, pts.size());
    EXPECT_EQ(9000, pts[2].y);
}

TEST_F(FlashFiles, NewLogForAnEntryThatIsNotTheNewest)
{
    T_NAV_NVRAM_vEraseCurrentTrack();
    Record(0, 0, 0);
    Record(100, 0, 1);    // log base 100
    Record(100100, 0, 2); // four entries of 25 000
    auto pts = Replay();
    // The base at 100 and four steps of 25 000: 100, 25100, 50100, 75100, 100100.
    ASSERT_EQ(5u, pts.size());
    EXPECT_EQ(100, pts[0].x);
    EXPECT_EQ(25100, pts[1].x);
    EXPECT_EQ(100100, pts.back().x);

    // The roll-over lands in the middle of a split step: the new log's base is the point
    // its first entry reaches, so the replay keeps every point in its place.
    T_NAV_NVRAM_vEraseCurrentTrack();
    // Erasing the log leaves the track in memory untouched; without a new one, the next point
    // would be a step from 100100.
    track.reset(new TRACK());
    Record(0, 0, 0);
    Record(10, 0, 0);
    while (FileBytes_lSize(Data("cr_track/track.2")) <= NAV_CURRENT_TRACK_ROLL_OVER - 6)
        Record(track->sHeader.ptLast.x + 10, 0, 0);
    S32 x = track->sHeader.ptLast.x;
    Record(x + 120003, 0, 5); // four unequal entries of about 30 000; the second opens the new log
    // The second entry becomes the base and the third and fourth follow as two 6-byte steps.
    EXPECT_EQ(10 + 12, FileBytes_lSize(Data("cr_track/track.2")));
    std::vector<POINT> held;
    U16 it = 0, depth;
    POINT p;
    while (U_NAV_eScanTrack(track.get(), &it, &p, &depth) != TRACKPOINT_INVALID)
        held.push_back(p);
    pts = Replay();
    ASSERT_GE(pts.size(), 3u);
    // The last three points are the new log's base and its two steps, compared with the track in
    // memory; the uneven entries make a base shifted by one show up.
    for (size_t k = 1; k <= 3; ++k)
        EXPECT_EQ(held[held.size() - k].x, pts[pts.size() - k].x) << k;
    EXPECT_EQ(x + 120003, pts.back().x);
}

TEST_F(FlashFiles, RollOverAt131020Bytes)
{
    T_NAV_NVRAM_vEraseCurrentTrack();
    std::string log(10, '\0');
    // 21835 steps of one unit in x after a base at zero, so replay gives 21836 points.
    for (int i = 0; i < (131020 - 10) / 6; ++i)
        log += std::string("\x01\x00\x00\x00\x00\x00", 6);
    ASSERT_EQ(131020u, log.size());
    HostRoot_bWriteFile(Data("cr_track/track.2"), log);
    auto pts = Replay();
    EXPECT_EQ((131020u - 10) / 6 + 1, pts.size());
    *track = *replayed;
    // The copied track ends where the log ends, so this step continues it. The full log becomes
    // track.1 unchanged and track.2 restarts with only a base.
    Record(track->sHeader.ptLast.x + 1, 0, 0);
    EXPECT_EQ(131020, FileBytes_lSize(Data("cr_track/track.1")));
    EXPECT_EQ(10, FileBytes_lSize(Data("cr_track/track.2")));
}

TEST_F(FlashFiles, DamagedLogs)
{
    T_NAV_NVRAM_vEraseCurrentTrack();
    // A cut last record is ignored and cut off, so appends stay in step.
    std::string log(10, '\0');
    log += std::string("\x05\x00\x00\x00\x09\x00", 6) + "\x07\x00\x01";
    HostRoot_bWriteFile(Data("cr_track/track.2"), log);
    auto pts = Replay();
    ASSERT_EQ(2u, pts.size());
    EXPECT_EQ(5, pts[1].x);
    // The base and the one whole step remain: 10 + 6 bytes.
    EXPECT_EQ(16, FileBytes_lSize(Data("cr_track/track.2")));

    struct
    {
        const char* why;
        std::string bytes;
    } bad[] = {
        {"gap pair for a base",
         std::string("\xFF\x7F\xFF\x7F\x00\x00\x00\x80\x00\x80", 10) + std::string(6, '\0')},
        {"mark then junk",
         std::string("\xFF\x7F\xFF\x7F\x00\x00\x01\x00\x01\x00", 10) + std::string(6, '\0')},
        {"base off the world",
         std::string("\x00\x00\x00\x7F\x00\x00\x00\x00\x00\x00", 10) + std::string(6, '\0')},
        {"short base", std::string("\x01\x02\x03", 3)},
        {"a directory", ""},
    };
    for (const auto& c : bad)
    {
        if (c.bytes.empty())
            ASSERT_EQ(0, mkdir(Data("cr_track/track.2").c_str(), 0755));
        else
            HostRoot_bWriteFile(Data("cr_track/track.2"), c.bytes);
        EXPECT_TRUE(Replay().empty()) << c.why;
        // The name must be free again, since the next case puts its own file or directory there.
        EXPECT_FALSE(Exists("cr_track/track.2")) << c.why;
        // Kept aside whole, in place of the last copy; the log starts again beside it.
        if (!c.bytes.empty())
        {
            EXPECT_EQ(c.bytes, HostRoot_sReadFile(Data("cr_track/track.2.bad"))) << c.why;
        }
        EXPECT_TRUE(Exists("cr_track/track.2.bad")) << c.why;
    }
    Record(1000, 2000, 0);
    Record(1100, 2050, 33);
    EXPECT_EQ(10, FileBytes_lSize(Data("cr_track/track.2")));
    // Replay and erase only in normal running.
    HostRoot_bWriteFile(Data("cr_track/track.2"), log);
    SetState(STATE_SIMULATION);
    T_NAV_NVRAM_vEraseCurrentTrack();
    EXPECT_TRUE(Exists("cr_track/track.2"));
    SetState(STATE_NORMAL_RUN);
    T_NAV_NVRAM_vEraseCurrentTrack();
    EXPECT_FALSE(Exists("cr_track/track.2"));
}

// Erase removes the directories themselves, not just the records, and Init brings them back empty.
TEST_F(FlashFiles, EraseLeavesEmptyDirectories)
{
    WAYPOINT w = {};
    T_NAV_NVRAM_vSaveWaypoint(&w, 1, FALSE);
    T_NAV_NVRAM_vErase();
    EXPECT_FALSE(Exists("wpts"));
    T_NAV_NVRAM_vInit();
    EXPECT_TRUE(Exists("wpts"));
    EXPECT_FALSE(Exists("wpts/1"));
    EXPECT_TRUE(Exists("cr_track"));
}
