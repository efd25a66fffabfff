// Chart-file fuzz targets: each input becomes a chart file, opened through the block cache
// and read on the chart task's thread, where a failed read unwinds to the arm point.
#pragma once
#include "chart/u_chart_cache.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "support/task_runner.h"
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// Larger inputs only make the walks slower.
constexpr size_t FUZZ_CHART_MAX_BYTES = 64 * 1024;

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
    char name[] = "/tmp/lorvat-fuzz-chart-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    const bool bWritten = size == 0 || write(fd, data, size) == (ssize_t)size;
    close(fd);
    const U32 id = bWritten ? U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_NV2)
                            : U_CHART_CACHE_NO_FILE;
    // The open file outlives its name, so nothing is left behind however the run ends.
    (void)unlink(name);
    if (id == U_CHART_CACHE_NO_FILE) return;
    RunAsTask(CHARTTASK, [&] { (void)U_CHART_CACHE_nArmed([&] { fn((SINT)id); }); });
    U_CHART_CACHE_vCloseChartFile(id);
}
