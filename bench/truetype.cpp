// Glyphs per second through the TrueType engine's caches: measuring and drawing UI text.
#include <benchmark/benchmark.h>
#include <cstring>
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_utils.h"

namespace
{
const char s_acLine[] = "Start-Up Options 12.5 kts WAYPOINT 042";
const U32 s_u32Glyphs = static_cast<U32>(std::strlen(s_acLine)) - 4; // spaces are no glyphs

void s_vSetUp(void)
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        L_UTILS_vInitServices();
        (void)G_TRUETYPE_bInit();
        s_bDone = true;
    }
}

void BM_MeasureGlyphs(benchmark::State& state)
{
    s_vSetUp();
    const FONT_DEF* pFont = &myriad_pro_fonts[0][state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(G_TRUETYPE_M_u32GetWidth(s_acLine, pFont));
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s_u32Glyphs,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasureGlyphs)->Arg(17)->Arg(44);

void BM_DrawGlyphs(benchmark::State& state)
{
    s_vSetUp();
    const FONT_DEF* pFont = &myriad_pro_fonts[0][state.range(0)];
    BITMAP* pBmp = G_BUFFERS_pCreateFullScreenBitmap();
    std::memset(pBmp->pBuffer, 0, 800 * 480 * 2);
    for (auto _ : state)
    {
        POINT pt = {10, 200};
        G_TRUETYPE_M_vPut(pBmp, s_acLine, &pt, 0xFFFF, pFont);
        benchmark::DoNotOptimize(pt.x);
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s_u32Glyphs,
                                                    benchmark::Counter::kIsRate);
    G_BUFFERS_vFreeFullScreenBitmap(pBmp);
}
BENCHMARK(BM_DrawGlyphs)->Arg(17)->Arg(44);
} // namespace
