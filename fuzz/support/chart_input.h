// Chart-file fuzz targets: each input becomes a chart file, opened through the block cache
// and read on the chart task's thread, where a failed read unwinds to the arm point.
#pragma once
#include "chart/u_chart_cache.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "support/task_runner.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Larger inputs only make the walks slower.
constexpr size_t FUZZ_CHART_MAX_BYTES = 64 * 1024;

inline const std::string& FuzzChart_sPath(void)
{
    static const std::string s_path = []
    {
        char name[] = "/tmp/lorvat-fuzz-chart-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        atexit([] { (void)unlink(FuzzChart_sPath().c_str()); });
        return std::string(name);
    }();
    return s_path;
}

inline void FuzzChart_vInitOnce(void)
{
    FuzzServicesOnce();
    static const bool s_done = (U_CHART_CACHE_vInit(), true);
    (void)s_done;
}

// Writes the input as a chart file, opens it and runs fn(chart id) on the chart task.
template <class F> void FuzzChart_vRun(const uint8_t* data, size_t size, F fn)
{
    if (size > FUZZ_CHART_MAX_BYTES) return;
    FILE* f = fopen(FuzzChart_sPath().c_str(), "wb");
    if (f == nullptr) return;
    if (size > 0) (void)fwrite(data, 1, size, f);
    fclose(f);
    const U32 id =
        U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, FuzzChart_sPath().c_str(), CHART_FILETYPE_NV2);
    if (id == U_CHART_CACHE_NO_FILE) return;
    RunAsTask(CHARTTASK, [&] { (void)U_CHART_CACHE_nArmed([&] { fn((SINT)id); }); });
    U_CHART_CACHE_vCloseChartFile(id);
}
