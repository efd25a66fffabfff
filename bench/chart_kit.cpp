// Chart-kit drawing speed on one core, on a 1024 x 768 chart image: polygon fill, solid,
// patterned and brush lines, and bitmap prints.
#include "zuriderev/gp_gl.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
// Draws into an image in plain memory through the chart kit's graphics context and times fills,
// lines and symbol prints. Each benchmark makes its own Image, whose constructor sets palette,
// pattern, zoom, direction and transparency to a common start; a benchmark then changes what its
// argument asks for before the timed loop. The drawing calls take their position from the pen held
// in the context, so the pen is set before each one.
const SINT W = 1024, H = 768;

// Pixels are 16 bits wide, two to a U32, hence W / 2 words a row. Palette values wrap at 16 bits:
// entry 32 is 32 * 0x0841 = 67616, kept as 2080.
struct Image
{
    std::vector<U32> mem = std::vector<U32>((size_t)W / 2 * H, 0);
    GR_CONTEXT gc;
    UINT16 palette[108];
    Image()
    {
        for (int i = 0; i < 108; ++i)
            palette[i] = (UINT16)(i * 0x0841);
        gr_SetColorPalette(palette);
        gr_InitGC(&gc, W, H, (VSCREENPTR)mem.data());
        gr_SetPatternStatus(&gc, FALSE);
        gr_SetBitmapZoom(&gc, 1, 1);
        gr_SetBitmapDirection(&gc, 0);
        gr_SetTranspAttr(&gc, 0, 15);
    }
};

// A star of 64 spokes over the whole image: lines of every slope, some clipped.
void DrawStar(GR_CONTEXT* gc)
{
    // Spokes are 600 pixels long from the centre: spoke 0 ends at x = 1112, beyond the right edge,
    // while spoke 6 ends inside at 1010, 717.
    for (int i = 0; i < 64; ++i)
    {
        const double a = i * 2 * M_PI / 64;
        gr_SetAbsPenPos(gc, W / 2, H / 2);
        const SINT x = W / 2 + (SINT)(600 * std::cos(a)), y = H / 2 + (SINT)(600 * std::sin(a));
        (void)gr_DrawAbsLine(gc, x, y);
    }
}
} // namespace

static void BM_KitPolygonFill(benchmark::State& state)
{
    static GL_POLYFILL pf;
    // One bit a pixel: 1024 / 32 = 32 words a row.
    static std::vector<SINT> mask((size_t)(W / 32) * H), inverse((size_t)(W / 32) * H);
    Image img;
    gr_PolyFillInit(&pf, W, H, mask.data());
    pf.inversefillmask = inverse.data();
    // A ragged coastline ring of 400 vertices over the image, with an island inside.
    std::vector<PIXELPOS> ring, island;
    // Runs to 400 inclusive so that the last vertex comes back round to the first. The island uses
    // -a and is wound the opposite way.
    for (int i = 0; i <= 400; ++i)
    {
        const double a = i * 2 * M_PI / 400, r = 300 + 60 * std::sin(7 * a) + 20 * std::cos(31 * a);
        ring.push_back({W / 2 + (SINT)(r * 1.5 * std::cos(a)), H / 2 + (SINT)(r * std::sin(a))});
        island.push_back({W / 2 + (SINT)(80 * std::cos(-a)), H / 2 + (SINT)(60 * std::sin(-a))});
    }
    for (auto _ : state)
    {
        // The inverse mask outlives a pass, so it is cleared before this pass's fill is added to
        // it and the rest is drawn.
        gr_PolyFillClearInverseMask(&pf);
        gr_PolyFillStart(&pf, nullptr, TRUE);
        gr_PolyFillAddVertices(&pf, ring.data(), (SINT)ring.size());
        gr_PolyFillAddVertices(&pf, island.data(), (SINT)island.size());
        gr_PolyFillProcess(&pf, nullptr);
        gr_PolyFillDraw(&pf, &img.gc, 3, nullptr);
        gr_PolyFillAddToInverseMask(&pf);
        gr_PolyFillDrawInverseMask(&pf, &img.gc, 7, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_KitPolygonFill);

// Lines of the star: 0 solid, 1 patterned, 2 brush of size 3.
static void BM_KitLines(benchmark::State& state)
{
    static const UCHAR dash[8] = {0x0F, 0x3C, 0xFF, 0x00, 0x0F, 0x3C, 0xFF, 0x00};
    Image img;
    gr_InitPattern(dash, 1, 64, 1, 8);
    if (state.range(0) == 1)
    {
        gr_SetPatternType(&img.gc, 1);
        gr_SetPatternStatus(&img.gc, TRUE);
    }
    if (state.range(0) == 2)
    {
        gr_SetDrawingTool(&img.gc, BRUSH);
        gr_SetPixelSize(&img.gc, 3);
    }
    for (auto _ : state)
    {
        DrawStar(&img.gc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_KitLines)->Arg(0)->Arg(1)->Arg(2);

// A 32 x 32 symbol printed 1000 times: 0 fast, 1 zoomed 2 x 2 and turned.
static void BM_KitBitmaps(benchmark::State& state)
{
    // Four symbols of 32 rows, 16 bytes a row, which is 4 bits a pixel; i & 3 below picks among
    // them.
    static std::vector<UCHAR> table(16 * 32 * 4);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (UCHAR)(i * 37);
    Image img;
    gr_InitBitmap(&img.gc, table.data(), 50, 32, 32, 16 * 32, 4);
    gr_SetTranspAttr(&img.gc, 1, 15);
    if (state.range(0) == 1)
    {
        gr_SetBitmapZoom(&img.gc, 2, 2);
        gr_SetBitmapDirection(&img.gc, 1);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            // Leaves 64 pixels free at the right and above, the size of a symbol zoomed 2 x 2: i =
            // 10 gives x = 970 % 960 = 10 and y = 530 + 64 = 594.
            gr_SetAbsPenPos(&img.gc, (i * 97) % (W - 64), (i * 53) % (H - 64) + 64);
            (void)gr_PrintBitmapWithType(&img.gc, 50, (BMAPTABLENDX)(i & 3));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_KitBitmaps)->Arg(0)->Arg(1);
