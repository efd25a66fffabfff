// Navigation files from flash (or planted by a user): the record scan of "wpts", "routes" and
// "tracks", and the current-track log replay. The first byte picks the reader (low two bits:
// 0-2 a record directory, 3 a log; for a log, bit 2 replays it as the second log after a long
// first one that has filled the track's ring, so that its points drop the oldest; its base is
// then the first log's last point, as on the unit, and the input's first 8 bytes stand for it),
// the rest is the file. A log is read as far as its first 4 096 bytes. The track a log leaves
// is walked point by point (onto the full ring, its oldest 160 points).
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "nav/t_nav_nvram.h"
#include "nav/u_nav.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Longer logs only repeat the steps' work (some thousand points an input); the full ring is
// reached from the first log's track instead.
constexpr size_t LOG_MAX_BYTES = 4096;
// Points walked after a replay onto the full ring: its oldest end, where the drops are, and
// past the ring's wrap (a whole walk is some 16 000 steps).
constexpr U16 FULL_WALK = 160;

std::string s_root;
std::unique_ptr<TRACK> s_full(new TRACK());

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) (void)std::fwrite(data, 1, size, f);
    std::fclose(f);
}
void Put16(std::vector<uint8_t>& v, int16_t x)
{
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)((uint16_t)x >> 8));
}
void PutRecord(std::vector<uint8_t>& v, int16_t dx, int16_t dy, uint16_t depth)
{
    Put16(v, dx);
    Put16(v, dy);
    Put16(v, (int16_t)depth);
}

// The first log: plain steps and gaps, long enough to fill the ring and to drop its oldest
// entries until the oldest lies a few dozen slots before the ring's end.
void MakeFullTrack(void)
{
    std::vector<uint8_t> log;
    for (int16_t v : {1000, 0, 2000, 0})
        Put16(log, v);
    Put16(log, 7);
    U32 entries = 0;
    for (int i = 0; entries < 2u * NAV_TRACK_DELTAS - 48; ++i)
    {
        const bool gap = i % 4 == 3;
        if (gap)
        {
            PutRecord(log, NAV_GAP_MARK_1, NAV_GAP_MARK_1, 0);
            PutRecord(log, NAV_GAP_MARK_2, NAV_GAP_MARK_2, 0);
        }
        PutRecord(log, (int16_t)(i % 50 - 25), (int16_t)(i % 7 - 3), (uint16_t)i);
        entries += gap ? 3 : 1;
    }
    const std::string path = s_root + "/cr_track/track.1";
    Write(path, log.data(), log.size());
    U_NAV_vClearTrack(&s_full->sHeader);
    (void)T_NAV_NVRAM_vScanCurrentTrackFile(s_full.get(), path.c_str());
    std::remove(path.c_str());
    const TRACK_HEADER& h = s_full->sHeader;
    if (h.u16Count + 3 < NAV_TRACK_MAX_POINTS || h.u16FirstDelta + FULL_WALK / 2 < NAV_TRACK_DELTAS)
        std::abort(); // the ring must be full, its oldest entries just before the wrap
}
} // namespace

// A removal syncs the file systems; here that would wait on every disk of the shared machine,
// while the target's files lie in memory.
extern "C" void sync(void) noexcept {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    opt_nolog = TRUE;
    s_root = FuzzRootOnce() + "/navfiles";
    FuzzServicesOnce();
    (void)mkdir(s_root.c_str(), 0700);
    for (const char* d : {"/wpts", "/routes", "/tracks", "/cr_track"})
        (void)mkdir((s_root + d).c_str(), 0700);
    MakeFullTrack();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 140000) return 0;
    static std::vector<WAYPOINT> s_slots(NAV_MAX_WAYPOINT_SLOTS);
    static std::vector<ROUTE> s_routes(NAV_MAX_ROUTES);
    static std::vector<TRACK_HEADER> s_headers(NAV_MAX_TRACKS);
    static std::unique_ptr<TRACK> s_track(new TRACK());
    const uint8_t which = data[0] % 4;
    const bool afterFull = (data[0] & 4) != 0;
    ++data;
    --size;
    if (which == 3)
    {
        const std::string log = s_root + "/cr_track/track.2";
        static std::vector<uint8_t> s_log;
        s_log.assign(data, data + std::min(size, LOG_MAX_BYTES));
        if (afterFull)
        {
            // A base far from the last point would be joined to it by thousands of steps.
            std::memcpy(s_track.get(), s_full.get(), sizeof(TRACK));
            const S32 xy[2] = {s_full->sHeader.ptLast.x, s_full->sHeader.ptLast.y};
            if (s_log.size() >= sizeof xy) std::memcpy(s_log.data(), xy, sizeof xy);
        }
        else
            U_NAV_vClearTrack(&s_track->sHeader);
        Write(log, s_log.data(), s_log.size());
        (void)T_NAV_NVRAM_vScanCurrentTrackFile(s_track.get(), log.c_str());
        U16 it = 0, depth, steps = 0;
        POINT p;
        while (U_NAV_eScanTrack(s_track.get(), &it, &p, &depth) != TRACKPOINT_INVALID)
            if (afterFull && ++steps == FULL_WALK) break;
        std::remove(log.c_str());
        return 0;
    }
    static const char* const dirs[] = {"/wpts", "/routes", "/tracks"};
    const std::string dir = s_root + dirs[which];
    const std::string file = dir + "/1";
    Write(file, data, size);
    S32 used = 0;
    void* table = which == 0   ? (void*)s_slots.data()
                  : which == 1 ? (void*)s_routes.data()
                               : (void*)s_headers.data();
    T_NAV_NVRAM_vScanData(table, dir.c_str(), &used);
    std::remove(file.c_str());
    std::remove((file + ".bad").c_str());
    return 0;
}
