// Chart reads through the block cache: words read in order (the loaded-block shortcut), and
// longs read from blocks spread over a file larger than the cache (hash lookups and reuse).
#include "chart/u_chart_cache.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A file of n blocks in /tmp, removed at exit; its chart-file id.
SINT prvOpen(U32 blocks)
{
    char name[] = "/tmp/lorvat-bench-chart-XXXXXX";
    const int fd = mkstemp(name);
    std::vector<uint8_t> block(U_CHART_CACHE_BLOCK_SIZE, 0x5A);
    for (U32 i = 0; i < blocks; ++i)
        if (write(fd, block.data(), block.size()) != (ssize_t)block.size()) abort();
    close(fd);
    static std::vector<std::string> s_names;
    if (s_names.empty())
        atexit(
            []
            {
                for (const std::string& n : s_names)
                    unlink(n.c_str());
            });
    s_names.push_back(name);
    return (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_NV2);
}

void prvInit()
{
    static std::once_flag once;
    std::call_once(once, [] { U_CHART_CACHE_vInit(); });
}
} // namespace

static void BM_ChartSequentialWords(benchmark::State& state)
{
    prvInit();
    static const SINT id = prvOpen(64);
    CHARTCONTEXT2 c = {id, 0, 0};
    for (auto _ : state)
    {
        if (c.Address >= 64 * U_CHART_CACHE_BLOCK_SIZE - 2) c.Address = 0;
        benchmark::DoNotOptimize(ch2_ReadWord(&c));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartSequentialWords);

static void BM_ChartScatteredLongs(benchmark::State& state)
{
    prvInit();
    static const SINT id = prvOpen(U_CHART_CACHE_BLOCKS + 512);
    U32 block = 0;
    for (auto _ : state)
    {
        block = (block * 1103515245u + 12345u) % (U_CHART_CACHE_BLOCKS + 512);
        CHARTCONTEXT2 c = {id, block * U_CHART_CACHE_BLOCK_SIZE + 100, 0};
        benchmark::DoNotOptimize(ch2_ReadLong(&c));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartScatteredLongs);
