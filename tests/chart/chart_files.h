// Chart files for the chart tests: written into the test's data directory or card folders,
// opened through the cache, read on the chart task's thread (the reads' arm point).
#pragma once
#include "chart/u_chart_cache.h"
#include "lsvc/gen/lsvc.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Where the system's path lies under the test's host root or data directory.
inline std::string ChartFiles_sHostPath(const std::string& systemPath)
{
    const std::string data = "/usr/lorvat/";
    if (systemPath.compare(0, data.size(), data) == 0)
        return TempDirs_sData() + "/" + systemPath.substr(data.size());
    return TempDirs_sRoot() + systemPath;
}

// Writes bytes at the system path (creating its folders).
inline void ChartFiles_vWrite(const std::string& systemPath, const std::vector<uint8_t>& bytes)
{
    const std::string host = ChartFiles_sHostPath(systemPath);
    for (size_t at = host.find('/', 1); at != std::string::npos; at = host.find('/', at + 1))
        mkdir(host.substr(0, at).c_str(), 0755);
    std::ofstream f(host, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// Runs fn as the chart task inside an armed call: 0 when it ran through, 1 when a chart
// read below it failed.
template <class F> int ChartFiles_nOnChartTask(F fn)
{
    int n = -1;
    RunAsTask(CHARTTASK, [&] { n = U_CHART_CACHE_nArmed(fn); });
    return n;
}

// A fresh cache with nothing open.
inline void ChartFiles_vReset(void)
{
    U_CHART_CACHE_vCloseAllChartFiles();
    U_CHART_CACHE_vInit();
}

// True when another thread can take the cache lock now.
inline bool ChartFiles_bCacheLockFree(void)
{
    bool bTaken = false;
    std::thread t(
        [&]
        {
            bTaken = g_U_CHART_CACHE_mutex.try_lock();
            if (bTaken) g_U_CHART_CACHE_mutex.unlock();
        });
    t.join();
    return bTaken;
}
