// Navigation data to and from a card: the export's work on a full store (the stream of 500
// waypoints, their group slots and 50 routes, and 50 track files, each written as the export
// writes it), and the import of a card holding 50 tracks into an empty unit; each beside a
// plain copy of the same bytes (every file read and written again, synced as the store syncs
// the files it writes), in the same run.
#include "tasks/task_table.h"
#include "bench_root.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data_priv.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group_data.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string s_root, s_card, s_copy;

void Track(U16 n, S32 x0)
{
    std::unique_ptr<TRACK> t(new TRACK());
    t->sHeader.u16Count = n;
    t->sHeader.ptFirst = t->sHeader.ptLowerLeft = {x0, 0};
    for (U16 i = 0; i + 1 < n; ++i)
        t->aDelta[i] = {10, 3, 7};
    t->sHeader.ptLast = t->sHeader.ptUpperRight = {x0 + 10 * (n - 1), 3 * (n - 1)};
    char name[20] = {};
    std::snprintf(name, sizeof name, "T%d", x0);
    const U16 at = T_NAV_nAddTrack(t.get(), 1000 + (U32)x0, name, TRUE);
    (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(),
                                    U_NAV_TWR_u16TrackId(at, T_NAV_GROUP_DATA_u16Getu7UnitID()));
}

// A full store whose export files lie on the card (slot 0) for the import to read.
void Setup()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       s_root = BenchRoot_sLayOut();
                       // Its 50 tracks three times over in /dev/shm: gone with the program.
                       std::atexit([] { std::filesystem::remove_all(s_root); });
                       s_card = s_root + "/mnt/mmc0/LORVAT";
                       s_copy = s_root + "/usr/lorvat/copy";
                       std::filesystem::create_directories(s_card);
                       std::filesystem::create_directories(s_copy);
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
                       T_NAV_vInitTracksWaypointsRoutes();
                       T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
                       const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
                       for (int i = 0; i < 500; ++i)
                       {
                           WAYPOINT w = {};
                           w.u8StatusByte = NAV_SLOT_WAYPOINT;
                           w.u32DateTime = 1 + (U32)i;
                           w.pt = {i * 100, i * 37};
                           std::snprintf(w.sName, sizeof w.sName, "W%d", i);
                           (void)T_NAV_GROUP_DATA_bAddLink(root, T_NAV_nAddWaypoint(&w, TRUE));
                       }
                       for (U16 r = 0; r < 50; ++r)
                       {
                           ROUTE rt = {};
                           U_NAV_TWR_vSetRouteCount(&rt, 10);
                           rt.u32DateTime = 77 + r;
                           for (U16 k = 0; k < 10; ++k)
                               rt.anWaypoint[k] = (U16)(2 + r * 10 + k);
                           (void)T_NAV_GROUP_DATA_bAddLink(root, U_NAV_TWR_u16RouteId(T_NAV_nAddRoute(&rt)));
                       }
                       for (int i = 0; i < 50; ++i)
                           Track(20000, 1000 * i);
                       T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
                   });
}

// The export's files as it writes them: the stream from the waypoint stage, then one file per
// track (the card choice and the renames are left out: they need the card task).
void Export()
{
    FILE* f = std::fopen((s_card + "/DATA.KWR").c_str(), "wb");
    T_NAV_DATA_vFillBufferInit();
    T_NAV_DATA_vFillBufferStartAtWaypoints(); // the tracks have files of their own
    std::vector<U8> seg(1024);
    for (U32 n; (n = T_NAV_DATA_u32FillBufferSegment(seg.data(), nullptr)) != 0;)
        std::fwrite(seg.data(), 1, n, f);
    std::fclose(f);
    std::vector<U8> block(8 + sizeof(TRACK));
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        const NAV_DATA_STRUCTURE_HEADER h = {1, 3, 0, i, 0};
        std::memcpy(block.data(), &h, 8);
        std::memcpy(block.data() + 8, T_NAV_NVRAM_pLoadTrack(i), sizeof(TRACK));
        T_NAV_NVRAM_vReleaseTrack();
        T_NAV_DATA_vHostToBigEndian(block.data());
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.QT", i);
        FILE* t = std::fopen((s_card + name).c_str(), "wb");
        std::fwrite(block.data(), 1, block.size(), t);
        std::fclose(t);
    }
}

// Every card file read and written again into the data directory, synced.
void PlainCopy(bool bTracksOnly)
{
    std::vector<char> buf(8 + sizeof(TRACK));
    for (const auto& e : std::filesystem::directory_iterator(s_card))
    {
        const std::string name = e.path().filename().string();
        if (bTracksOnly && name.find(".QT") == std::string::npos) continue;
        FILE* in = std::fopen(e.path().c_str(), "rb");
        const size_t n = std::fread(buf.data(), 1, buf.size(), in);
        std::fclose(in);
        FILE* out = std::fopen((s_copy + "/" + name).c_str(), "wb");
        std::fwrite(buf.data(), 1, n, out);
        std::fflush(out);
        (void)fsync(fileno(out));
        std::fclose(out);
    }
}
} // namespace

static void BM_ExportFullStore(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        Export();
}
BENCHMARK(BM_ExportFullStore)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainCopyOfTheExport(benchmark::State& state)
{
    Setup();
    Export();
    for (auto _ : state)
        PlainCopy(false);
}
BENCHMARK(BM_PlainCopyOfTheExport)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Import50Tracks(benchmark::State& state)
{
    Setup();
    Export();
    std::filesystem::remove(s_card + "/DATA.KWR");
    for (auto _ : state)
    {
        state.PauseTiming();
        T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
        state.ResumeTiming();
        T_NAV_DATA_vDoImportFromMMC(); // the confirmed import of slot 0
    }
    // Not timed: what the import brought.
    U32 n = 0;
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        n += T_NAV_pGetTrackHeader(i)->u16Count != 0;
    state.counters["tracks"] = n;
}
BENCHMARK(BM_Import50Tracks)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainCopyOf50Tracks(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        PlainCopy(true);
}
BENCHMARK(BM_PlainCopyOf50Tracks)->Unit(benchmark::kMillisecond)->UseRealTime();
