// Image toolkit reads of 1024 x 1024 pictures (JPEG, tiled JPEG 2000, TPG) into 256 x 256
// and full size RGB565, cold (caches emptied before every read) and warm (tiles cached).
#include "tasks/task_table.h"
#include "imagery/iit.h"
#include "lsvc/l_utils.h"
#include "support/image_fixtures.cpp" // the fixture writers, compiled into this program
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace
{
// Set once by prvInit and read again by the exit handler, whose lambda captures nothing and so
// needs a name at namespace scope.
std::string s_dir;
// prvInit gives the toolkit raw pointers into these vectors, so they live as long as the program
// and must not be resized afterwards.
std::vector<unsigned char> s_load(3145728), s_c0(IitCacheBufferBytes(256, 64)),
    s_c1(IitCacheBufferBytes(128, 128)), s_c2(IitCacheBufferBytes(64, 256));

void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       // The three arrays run in parallel: entry i pairs a tile edge with a tile
                       // count and with the buffer sized for just that pair above. Changing an
                       // edge or a count here means changing the matching IitCacheBufferBytes call
                       // too.
                       static const int sizes[3] = {256, 128, 64}, counts[3] = {64, 128, 256};
                       unsigned char* buffers[3] = {s_c0.data(), s_c1.data(), s_c2.data()};
                       (void)iitInitToolkit(s_load.data(), (int)s_load.size(), 3, sizes, counts, buffers);
                       // mkdtemp replaces the X characters in place, so the template has to be a
                       // writable array and not a string literal.
                       char tmpl[] = "/tmp/lorvat-iit-bench-XXXXXX";
                       s_dir = mkdtemp(tmpl);
                       Bytes rgb = Fix_Photo(1024, 1024);
                       Fix_WriteFile(s_dir + "/p.jpg", Fix_Jpeg(rgb, 1024, 1024));
                       Fix_WriteFile(s_dir + "/p.tpg", Fix_Tpg(rgb, 1024, 1024));
                       Fix_WriteJp2(s_dir + "/p.jp2", rgb, 1024, 1024, 256);
                       // rmdir removes only an empty directory, so the three pictures are unlinked
                       // first. A picture added above must be added to that list as well, or the
                       // directory stays behind.
                       atexit(
                           []
                           {
                               for (const char* n : {"/p.jpg", "/p.tpg", "/p.jp2"})
                                   unlink((s_dir + n).c_str());
                               rmdir(s_dir.c_str());
                           });
                   });
}

// The source rectangle is the whole picture in every case; size alone sets the scale, so 256
// reduces four to one in each direction and 1024 reads one to one.
void prvRead(benchmark::State& state, const char* name, int size, bool warm)
{
    prvInit();
    const std::string path = s_dir + "/" + name;
    std::vector<unsigned char> px((size_t)size * size * 2);
    ItlImage img = {px.data(), size, size, 2, (unsigned)px.size()};
    ItlRect src = {0, 0, 1024, 1024}, dst = {0, 0, size, size};
    // Every run starts with empty caches, whatever the benchmark before it left there. A warm run
    // therefore fills them in its first pass and finds its tiles in the later ones.
    for (int edge : {256, 128, 64})
        (void)iitEmptyCache(edge);
    for (auto _ : state)
    {
        // The timer keeps running here, so a cold figure includes the cost of emptying the three
        // caches.
        if (!warm)
            for (int edge : {256, 128, 64})
                (void)iitEmptyCache(edge);
        if (iitReadImage(path.c_str(), &img, &src, &dst) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(px.data());
    }
}
} // namespace

BENCHMARK_CAPTURE(prvRead, jpeg_256, "p.jpg", 256, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, jpeg_full, "p.jpg", 1024, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, jp2_256_cold, "p.jp2", 256, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, jp2_256_warm, "p.jp2", 256, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, jp2_full_cold, "p.jp2", 1024, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, jp2_full_warm, "p.jp2", 1024, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, tpg_256_cold, "p.tpg", 256, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, tpg_256_warm, "p.tpg", 256, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, tpg_full_cold, "p.tpg", 1024, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prvRead, tpg_full_warm, "p.tpg", 1024, true)->Unit(benchmark::kMillisecond);
