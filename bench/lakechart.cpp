// The lake-chart render path: the engine's render of a 1024 x 768 view of a generated card (its
// tiles cached after the first), and the adapter's conversion of the 8-bit image into the
// RGB565 chart image beside a plain palette lookup over the same pixels, for a rendered image
// (runs of equal indices) and for one of random indices. And the shoreline reader's points of
// one tile whose southern half is shore.
#include "chart/u_chart_generic_priv.h"
#include "chart/u_tzwslwrapper.h"
#include "fishing/latlong_utmconversion.h"
#include "fixtures/lakecard_gen.h"
#include "graphics/g_buffers.h"
#include "lakechart/chart.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int W = 1024, H = 768;

struct SETUP
{
    std::string root;
    std::vector<U8> heap = std::vector<U8>(5505024 + 8);
    ClInstanceHandle h = nullptr;
    std::vector<U8> rendered = std::vector<U8>((size_t)W * H), random = std::vector<U8>((size_t)W * H);
    ClPalette* palette = nullptr;
    ClPalette full{};
};

// A card in a temporary host root (removed at exit), the engine open on it, one render made.
SETUP& prvSetup(void)
{
    static SETUP s;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       char dir[] = "/tmp/lorvat-bench-lake-XXXXXX";
                       s.root = mkdtemp(dir);
                       setenv("LORVAT_ROOT", s.root.c_str(), 1);
                       std::atexit([] { std::filesystem::remove_all(s.root); });
                       lakecard::Chart c;
                       c.grids[0].cols = c.grids[0].rows = 20;
                       lakecard::WriteChart(s.root + "/mnt/mmc0/Alpha", c);
                       if (!ClSetHeap(s.heap.data(), (U32)s.heap.size())) abort();
                       s.h = ClCreateInstance("/mnt/mmc0/Alpha/");
                       if (!s.h) abort();
                       ClRenderChartParams p = {};
                       p.dblLatitude = 45.0;
                       p.dblLongitude = -93.0;
                       p.dblScale = 0.78125;
                       ClBitmap b = {W, H, s.rendered.data()};
                       if (ClRenderChart(s.h, &p, &b, nullptr, nullptr) != CL_RENDER_OK) abort();
                       (void)ClGetChartPalette(s.h, &s.palette);
                       std::mt19937 rng(7);
                       for (U8& v : s.random)
                           v = (U8)rng();
                       s.full.nColorCount = 256;
                       for (int i = 0; i < 256; ++i)
                           s.full.colors[i] = {(U8)(i * 7), (U8)(i * 13), (U8)(i * 29)};
                   });
    return s;
}

struct TARGET
{
    std::vector<U32> pixels = std::vector<U32>((size_t)W * H / 2);
    BITMAP bitmap{};
    TARGET() { G_BUFFERS_pCreateBitmap(W, H, &bitmap, pixels.data()); }
};
} // namespace

static void BM_LakeChartRender(benchmark::State& state)
{
    SETUP& s = prvSetup();
    std::vector<U8> image((size_t)W * H);
    ClBitmap b = {W, H, image.data()};
    ClRenderChartParams p = {};
    p.dblLatitude = 45.0;
    p.dblLongitude = -93.0;
    p.dblScale = 0.78125;
    p.iHeadingRotation = (int)state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClRenderChart(s.h, &p, &b, nullptr, nullptr));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_LakeChartRender)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// Argument 0: the rendered image, 1: random indices.
static void BM_LakeImageConversion(benchmark::State& state)
{
    SETUP& s = prvSetup();
    const bool bRandom = state.range(0) == 1;
    ClBitmap src = {W, H, bRandom ? s.random.data() : s.rendered.data()};
    TARGET t;
    for (auto _ : state)
    {
        chart_generic::prvConvertImage(&src, bRandom ? &s.full : s.palette, &t.bitmap);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_LakeImageConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same pixels through a table of the 256 converted colours made once.
static void BM_PlainPaletteLookup(benchmark::State& state)
{
    SETUP& s = prvSetup();
    const bool bRandom = state.range(0) == 1;
    const U8* src = bRandom ? s.random.data() : s.rendered.data();
    const ClPalette* pal = bRandom ? &s.full : s.palette;
    COLOR lut[256];
    for (int i = 0; i < 256; ++i)
    {
        const ClColor& c = pal->colors[i];
        lut[i] = (COLOR)(((c.ucRed & 0xF8) << 8) | ((c.ucGreen & 0xFC) << 3) | (c.ucBlue >> 3));
    }
    TARGET t;
    COLOR* dst = reinterpret_cast<COLOR*>(t.pixels.data());
    for (auto _ : state)
    {
        for (int r = 0; r < H; ++r)
        {
            const U8* in = src + (size_t)r * W;
            COLOR* out = dst + (size_t)(H - 1 - r) * W;
            for (int x = 0; x < W; ++x)
                out[x] = lut[in[x]];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_PlainPaletteLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A shoreline card of zoom 20 or 80 in the bench root: its grid's middle cell holds a tile whose
// southern half is a shore symbol and northern half water; the points of the box inside that
// cell (one tile read, decoded and classified, every shore pixel and its band a point).
static void BM_ShorelinePoints(benchmark::State& state)
{
    SETUP& s = prvSetup();
    const int zoom = (int)state.range(0);
    const std::string card = "/mnt/mmc1/z" + std::to_string(zoom) + "/", dir = s.root + card + "Tarnwold/";
    std::vector<lakecard::Grid> grids(13);
    grids[10].id = 80, grids[10].cell = 800, grids[10].cols = grids[10].rows = 3;
    grids[12].id = 20;
    const lakecard::Grid& g = grids[zoom == 20 ? 12 : 10];
    const int32_t cell = zoom == 20 ? 55 : 4, x0 = g.minX + g.cell * (cell % g.cols),
                  y0 = g.minY + g.cell * (cell / g.cols);
    lakecard::Tile tile = lakecard::HalvesTile();
    const uint8_t symbol[3] = {5, 128, 254}, water[3] = {0x00, 0x80, 0xFB};
    memcpy(tile.palette[1], symbol, 3);
    memcpy(tile.palette[2], water, 3);
    lakecard::Bytes symbols = {0xFE, 0xFF, 0x09, 0x00}; // codes -2 to 9, code 5 without depths
    for (int i = -2; i <= 9; ++i)
        for (int v : {i == 5 ? 0 : 1, i == 5 ? 0 : 2})
            symbols.push_back((uint8_t)v), symbols.push_back(0);
    lakecard::Write(dir + "setup.bin", lakecard::SetupBin(lakecard::SetupFile()));
    lakecard::Write(dir + "ABgrddef.bin", lakecard::GridDefBin(grids));
    lakecard::Write(dir + "ABsymls2.bin", symbols);
    lakecard::WriteText(dir + "qz" + std::to_string(zoom) + "A.bin", "");
    lakecard::Write(
        dir + "AB" + std::to_string(zoom) + "X.bin",
        lakecard::ExtentsBin({{g.minX, g.minY, g.minX + g.cell * g.cols, g.minY + g.cell * g.rows}}));
    lakecard::Write(dir + "AB" + std::to_string(zoom) + "A.bin",
                    lakecard::TileFileBin({{cell, lakecard::CompressTile(tile)}}, 2));
    if (!U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw(card.c_str())) abort();
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    UTMtoLL(23, y0 + 1, x0 + 1, 15, 1, &lat0, &lon0);
    UTMtoLL(23, y0 + g.cell - 1, x0 + g.cell - 1, 15, 1, &lat1, &lon1);
    const S32 room = 70000;
    std::vector<double> plat(room), plon(room);
    std::vector<float> pd(room), pb(room);
    S32 n = 0;
    for (auto _ : state)
    {
        if (!U_TZWSLWRAPPER_bPrepareSLTiling(lat0, lat1, lon0, lon1)) abort();
        n = U_TZWSLWRAPPER_s32GetSL(plat.data(), plon.data(), pd.data(), pb.data(), 0, room);
        benchmark::DoNotOptimize(n);
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_ShorelinePoints)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);
