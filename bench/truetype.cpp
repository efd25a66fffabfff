// Glyphs per second through the TrueType engine's caches: measuring and drawing UI text.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include "tasks/task_table.h"
#include "graphics/g_buffers.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_utils.h"

namespace
{
const char s_acLine[] = "Start-Up Options 12.5 kts WAYPOINT 042";
const U32 s_u32Glyphs = static_cast<U32>(std::strlen(s_acLine)) - 4; // spaces are no glyphs

// Google Benchmark calls a benchmark function several times while it settles on an iteration
// count, and again for each argument, so the flag keeps the services from being initialised twice.
// A plain bool is enough because none of these benchmarks asks for several threads.
void s_vSetUp(void)
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        TASK_TABLE_vInitServices();
        (void)G_TRUETYPE_bInit();
        s_bDone = true;
    }
}

void BM_MeasureGlyphs(benchmark::State& state)
{
    s_vSetUp();
    // The argument is an index into the first row of the font table, so each value registered with
    // Arg must lie within that row.
    const FONT_DEF* pFont = &myriad_pro_fonts[0][state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(G_TRUETYPE_M_u32GetWidth(s_acLine, pFont));
    // kIsRate divides this total by the measured time, which is CPU time here because UseRealTime
    // is not set.
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s_u32Glyphs,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasureGlyphs)->Arg(17)->Arg(44);

void BM_DrawGlyphs(benchmark::State& state)
{
    s_vSetUp();
    const FONT_DEF* pFont = &myriad_pro_fonts[0][state.range(0)];
    BITMAP* pBmp = G_BUFFERS_pCreateFullScreenBitmap();
    // 800 by 480 pixels of two bytes make 768 000 bytes, which the bitmap's buffer must hold.
    std::memset(pBmp->pBuffer, 0, 800 * 480 * 2);
    for (auto _ : state)
    {
        // Set afresh on each pass because the call gets a pointer through which it can move the
        // point; every pass thus starts at the same place.
        POINT pt = {10, 200};
        G_TRUETYPE_M_vPut(pBmp, s_acLine, &pt, 0xFFFF, pFont);
        benchmark::DoNotOptimize(pt.x);
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s_u32Glyphs,
                                                    benchmark::Counter::kIsRate);
    G_BUFFERS_vFreeFullScreenBitmap(pBmp);
}
BENCHMARK(BM_DrawGlyphs)->Arg(17)->Arg(44);

// A chart label along a line, turned by 0.3 radians, with its outline and its background.
void BM_RotatedLabel(benchmark::State& state)
{
    s_vSetUp();
    const FONT_DEF* pFont = &myriad_pro_fonts[0][state.range(0)];
    BITMAP* pBmp = G_BUFFERS_pCreateFullScreenBitmap();
    std::memset(pBmp->pBuffer, 0, 800 * 480 * 2);
    const POINT at = {100, 200}, centre = {0, 0};
    for (auto _ : state)
        vDrawRotateText(pBmp, "Harbour Entrance 12", &at, 0x0000, pFont, &centre, 0.3, 1, 0xFFFF, TRUE,
                        0xFFE0);
    G_BUFFERS_vFreeFullScreenBitmap(pBmp);
}
BENCHMARK(BM_RotatedLabel)->Arg(17)->Arg(44);

// Where a long word is cut for a line: the widths of its first 1 .. 100 characters, each
// measured alone (range 0) or all from one layout (range 1).
void BM_PrefixWidths(benchmark::State& state)
{
    s_vSetUp();
    const FONT_DEF* pFont = &myriad_pro_fonts[0][17];
    constexpr U32 CHARS = 100;
    const std::string word(CHARS, 'W');
    // Entry k is the width of the first k characters, hence the extra element; the one-by-one
    // branch leaves entry 0 unset.
    U32 au32Widths[CHARS + 1];
    for (auto _ : state)
    {
        if (state.range(0) == 1)
            G_STRING_vGetPrefixWidths(pFont, reinterpret_cast<const BYTE*>(word.c_str()), CHARS, au32Widths);
        else
            for (U32 k = 1; k <= CHARS; k++)
            {
                // The zero fill ends every prefix: for k = 3 the buffer reads WWW and then zeros,
                // and for k = 100 the last element is still zero. One pass measures 1 + 2 + ... +
                // 100 = 5050 characters this way.
                char acPrefix[CHARS + 1] = {};
                std::memcpy(acPrefix, word.data(), k);
                au32Widths[k] = G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE*>(acPrefix));
            }
        benchmark::DoNotOptimize(au32Widths);
    }
}
BENCHMARK(BM_PrefixWidths)->Arg(0)->Arg(1);
} // namespace
