// The vector-tile engine's render of the built-in base map (the set the build made, in
// <build>/basemap) into a 1024 x 768 chart image: the whole world in view (the smallest
// scales' outlines), the busiest view of the closest outlines at their coarsest scale (the
// Aegean at 1 024 m a pixel, 16 279 points by the generator's count), and the closest scale
// level (1/16 m a pixel) on the coast at Bergen; beside a plain fill of the same image.
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "position/nv.h"
#include "tamrisk/kimfile.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
constexpr S32 W = 1024, H = 768;

KimFileH prvSet()
{
    static KimFileH s_h = KimFile_Open(LORVAT_BASEMAP_DIR "/jqbmus.kim");
    if (s_h == nullptr) abort();
    return s_h;
}

struct Image
{
    std::vector<U32> pixels = std::vector<U32>((size_t)W / 2 * (H + 1));
    BITMAP bmp = {};
    Image() { (void)G_BUFFERS_pCreateBitmap(W, H, &bmp, pixels.data()); }
};

void Render(benchmark::State& state, double lat, double lon, S32 ppm)
{
    static Image img;
    TamriskInstance inst = {};
    inst.kimFile = prvSet();
    const POSITION centre = {lat, lon};
    (void)nv_DegrToMeter(&centre, &inst.ptCenterMM);
    inst.CenterOffset = {W / 2, H / 2};
    inst.nPixelsPerMMM = ppm;
    (void)gr_ResetRotationContext(&inst.RotContext);
    inst.Bitmap = {W, H, nullptr};
    for (auto _ : state)
    {
        (void)KimFile_FindBoundaries(&inst);
        (void)KimFile_DrawPolygonsAndLines(&inst, &img.bmp);
        KimFile_FreeLists(&inst);
    }
    state.counters["images/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

static void BM_BaseMapPlainFill(benchmark::State& state)
{
    static Image img;
    COLOR c = 0;
    for (auto _ : state)
    {
        ++c;
        for (S32 y = 0; y < H; ++y)
            std::fill_n(G_PIXEL_pcolLogical(&img.bmp, 0, y), W, c);
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_BaseMapPlainFill)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_BaseMapWholeWorld(benchmark::State& state)
{
    Render(state, 0, 0, 27); // 38 836 m a pixel
}
BENCHMARK(BM_BaseMapWholeWorld)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_BaseMapAegeanAt1024m(benchmark::State& state)
{
    Render(state, 37.66, 23.98, 1 << 10); // scale level 22
}
BENCHMARK(BM_BaseMapAegeanAt1024m)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_BaseMapClosest(benchmark::State& state)
{
    Render(state, 60.3913, 5.3221, 1 << 24); // scale level 8, Bergen harbour
}
BENCHMARK(BM_BaseMapClosest)->UseRealTime()->Unit(benchmark::kMillisecond);
