// Chart-file fuzz targets: each input becomes a chart file, opened through the block cache
// and read on the chart task's thread, where a failed read unwinds to the arm point.
#pragma once
#include "chart/u_chart_cache.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "support/task_runner.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// Larger inputs only make the walks slower.
constexpr size_t FUZZ_CHART_MAX_BYTES = 64 * 1024;

inline void FuzzChart_vInitOnce(void)
{
    FuzzServicesOnce();
    static const bool s_done = (U_CHART_CACHE_vInit(), true);
    (void)s_done;
}

// The input as a chart file in memory, opened through the block cache as the unit opens one,
// with fn(chart id) run on the chart task. One memory file serves the whole run: an input
// costs no file made or removed on a disk.
template <class F> void FuzzChart_vRun(const uint8_t* data, size_t size, F fn)
{
    if (size > FUZZ_CHART_MAX_BYTES) return;
    static const int s_fd = memfd_create("lorvat-fuzz-chart", 0);
    static const std::string s_path = "/proc/self/fd/" + std::to_string(s_fd);
    if (s_fd < 0 || ftruncate(s_fd, 0) != 0 || (size > 0 && pwrite(s_fd, data, size, 0) != (ssize_t)size))
        return;
    const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, s_path.c_str(), CHART_FILETYPE_NV2);
    if (id == U_CHART_CACHE_NO_FILE) return;
    RunAsTask(CHARTTASK, [&] { (void)U_CHART_CACHE_nArmed([&] { fn((SINT)id); }); });
    U_CHART_CACHE_vCloseChartFile(id);
}
