// Navigation files from flash (or planted by a user): the record scan of "wpts", "routes" and
// "tracks", and the current-track log replay. The first byte picks the reader (0-2 a record
// directory, 3 a log), the rest is the file.
#include "fuzz/support/fuzz_services.h"
#include "nav/t_nav_nvram.h"
#include "nav/u_nav.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string s_root;

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) (void)std::fwrite(data, 1, size, f);
    std::fclose(f);
}
void RemoveRoot(void)
{
    for (const char* d : {"/wpts", "/routes", "/tracks", "/cr_track"})
    {
        const std::string dir = s_root + d;
        for (const char* f : {"/1", "/1.bad", "/1.tmp", "/track.2"})
            std::remove((dir + f).c_str());
        rmdir(dir.c_str());
    }
    rmdir(s_root.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    char dir[] = "/tmp/lorvat-fuzz-navfiles-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    s_root = dir;
    for (const char* d : {"/wpts", "/routes", "/tracks", "/cr_track"})
        mkdir((s_root + d).c_str(), 0700);
    std::atexit(RemoveRoot);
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
    ++data;
    --size;
    if (which == 3)
    {
        const std::string log = s_root + "/cr_track/track.2";
        Write(log, data, size);
        U_NAV_vClearTrack(&s_track->sHeader);
        (void)T_NAV_NVRAM_vScanCurrentTrackFile(s_track.get(), log.c_str());
        U16 it = 0, depth;
        POINT p;
        while (U_NAV_eScanTrack(s_track.get(), &it, &p, &depth) != TRACKPOINT_INVALID)
        {
        }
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
