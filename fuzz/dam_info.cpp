// A relief dataset info file of any content through the dataset manager's open and its
// lookups (point, rectangle, tile files, fixed boxes).
#include "chart3d/DatasetMgr.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// Each input goes to a scratch file, because the manager takes a path. The one global manager is
// set up again before it reads that file. Bounds are read whether or not the open succeeds, while
// the lookups need an open that returned 1.
static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    s_path = "/tmp/lorvat-fuzz-dam-" + std::to_string(getpid()) + ".DDS";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    // An empty path means setup has not run, as under a driver that calls no initializer.
    if (s_path.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    FILE* f = std::fopen(s_path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CDatasetMgr& m = gDatasetMgr;
    DatasetMgr_DatasetMgr(&m);
    uint8_t bounds[40];
    (void)DatasetMgr_ReadDatasetBounds(&m, s_path.c_str(), bounds);
    if (DatasetMgr_OpenDataset(&m, s_path.c_str()) == 1)
    {
        int list[64];
        const DamRect r{-1e9, -1e9, 1e9, 1e9};
        const int n = DatasetMgr_GetTilesInRect(&m, &r, 1, list, 64);
        for (int i = 0; i < n; ++i)
        {
            char path[260];
            int offset;
            DatasetMgr_GetTileFileInfo(&m, list[i], path, &offset);
            DatasetMgr_InitTileInfoFix(&m, list[i]);
            (void)DatasetMgr_GetTileSuperTileId(&m, list[i]);
        }
        // Stops after supertile 63, so a large count cannot stretch the run.
        for (int s = 0; s < m.supertileCount && s < 64; ++s)
            DatasetMgr_InitSupertileInfoFix(&m, s);
        (void)DatasetMgr_FindTileByPos(&m, 0, 0);
        (void)DatasetMgr_GetTilesInRect(&m, &r, 0, list, 64);
        DatasetMgr_CloseDataset(&m);
    }
    std::remove(s_path.c_str());
    return 0;
}
