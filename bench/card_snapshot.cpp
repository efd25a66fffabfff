// A screenshot as the card task saves it (800 x 480 page converted row by row, deflate level
// 1 in its fixed arena, 16 KB IDAT chunks, the side file, both through 4 KB buffered writes
// to a card directory on the host's disk) beside zlib's compress2 of the same page's 768 000
// bytes at the same level in the same run. The page is a chart-like picture: bands, lines and
// a text-like speckle.
#include "tasks/task_table.h"
#include "cards/t_mmc.h"
#include "cards/t_mmc_priv.h"
#include "graphics/g_buffers.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{
std::string s_root;

BITMAP* prvPage(void)
{
    static BITMAP* s_page = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static char dir[] = "/tmp/lorvat-bench-snapshot-XXXXXX";
                       if (mkdtemp(dir) == nullptr) std::abort();
                       s_root = dir;
                       (void)mkdir((s_root + "/mnt").c_str(), 0777);
                       (void)mkdir((s_root + "/mnt/mmc0").c_str(), 0777);
                       (void)mkdir((s_root + "/usr").c_str(), 0777);
                       (void)mkdir((s_root + "/usr/lorvat").c_str(), 0777);
                       setenv("LORVAT_ROOT", dir, 1);
                       setenv("LORVAT_CWD", (s_root + "/usr/lorvat").c_str(), 1);
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       (void)H_DATABASE_bUpdateValueU32(FCID("SCSC"), 0, P_NORMAL);
                       // The card of slot 0 as the card task marks a writable one it mounted.
                       prvSetFlags(0, CARD_WRITE_ENABLED | CARD_PRESENT_FLAG,
                                   CARD_HARDWARE_WP | CARD_ZURIDEREV_WP);
                       s_page = G_BUFFERS_pCreateFullScreenBitmap();
                       COLOR* p = reinterpret_cast<COLOR*>(s_page->pBuffer);
                       U32 seed = 1;
                       for (U32 y = 0; y < 480; ++y)
                           for (U32 x = 0; x < 800; ++x)
                           {
                               seed = seed * 1103515245u + 12345u;
                               COLOR c = (COLOR)(0x5ACB + ((x / 37 + y / 23) % 4) * 0x0841);
                               if ((x + 2 * y) % 97 == 0) c = 0x0000;
                               if ((seed >> 24) < 6) c = 0xFFFF;
                               p[y * s_page->__u32PixelWidthOfBuffer + x] = c;
                           }
                   });
    return s_page;
}

void BM_Screenshot(benchmark::State& state)
{
    BITMAP* page = prvPage();
    const std::string dir = s_root + "/mnt/mmc0/SNAPSHOT";
    for (auto _ : state)
    {
        T_MMC_vScreenDump(page);
        state.PauseTiming();
        if (T_MMC_eSaveStatus() != SUCCESS) state.SkipWithError("not saved");
        S32 n = 0;
        (void)H_DATABASE_bFetchS32(FCID("SFID"), &n, nullptr, nullptr);
        char base[16];
        snprintf(base, sizeof base, "/S%05d.", (int)n);
        (void)unlink((dir + base + "PNG").c_str());
        (void)unlink((dir + base + "DAT").c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * 800 * 480 * 2);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Compress2(benchmark::State& state)
{
    BITMAP* page = prvPage();
    const uLong n = 800 * 480 * 2;
    std::vector<Bytef> out(compressBound(n));
    for (auto _ : state)
    {
        uLongf size = (uLongf)out.size();
        if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(page->pBuffer), n, 1) != Z_OK)
            state.SkipWithError("compress2");
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}
BENCHMARK(BM_Compress2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
