// Drawing speed on an 800 x 480 surface: fills, lines, blits and icon draws.
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/u_rle_nibble.h"
#include <benchmark/benchmark.h>
#include <vector>

namespace
{
// A bitmap over its own pixel memory: 192,000 words of two 16-bit pixels each. bmp is set up on
// mem's buffer, so mem must not be resized, nor a Surface copied, while bmp is in use.
struct Surface
{
    BITMAP bmp;
    std::vector<U32> mem = std::vector<U32>(800 * 480 / 2, 0);
    Surface() { G_BUFFERS_pCreateBitmap(800, 480, &bmp, mem.data()); }
};
} // namespace

static void BM_BmpSet(benchmark::State& state)
{
    Surface s;
    for (auto _ : state)
    {
        G_BMP_vSet(&s.bmp, 0x1234);
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as having
        // no effect.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_BmpSet);

static void BM_BoxFilled(benchmark::State& state)
{
    Surface s;
    POINT at = {0, 0};
    for (auto _ : state)
    {
        G_BOX_vDrawFilled(&s.bmp, 0xF800, &at, 800, 480);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_BoxFilled);

static void BM_BoxFilledAlpha(benchmark::State& state)
{
    Surface s;
    POINT at = {0, 0};
    // The surface is kept between passes, so from the second one on the fill works over what the
    // earlier ones left.
    for (auto _ : state)
    {
        G_BOX_vDrawFilledAlpha(&s.bmp, 0xF800, &at, 800, 480, 128);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_BoxFilledAlpha);

static void BM_RoundedFilledAlpha(benchmark::State& state)
{
    Surface s;
    POINT at = {100, 100};
    for (auto _ : state)
    {
        G_BOX_vDrawRoundedFilledAlpha(&s.bmp, 0x0000, &at, 400, 200, 10, 100);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundedFilledAlpha);

// Lines across the screen: 0 horizontal, 1 vertical, 2 diagonal (per-pixel clip).
static void BM_Lines(benchmark::State& state)
{
    Surface s;
    const int kind = (int)state.range(0);
    for (auto _ : state)
    {
        // Steps of 4 give 120 lines, the number reported below; change both together. Vertical
        // lines use i as the column and so reach only column 476. Diagonals flatten towards the
        // middle: i = 0 runs from (0, 0) to (799, 479), i = 240 from (0, 240) to (799, 239).
        for (PIXEL i = 0; i < 480; i += 4)
        {
            POINT a = kind == 1 ? POINT{i, 0} : POINT{0, i}, b = kind == 0   ? POINT{799, i}
                                                                 : kind == 1 ? POINT{i, 479}
                                                                             : POINT{799, 479 - i};
            G_LINE_vDraw(&s.bmp, 0xFFFF, &a, &b);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_Lines)->Arg(0)->Arg(1)->Arg(2);

static void BM_CopyRegionFullScreen(benchmark::State& state)
{
    Surface a, b;
    for (auto _ : state)
    {
        G_BMP_vCopyRegion(&a.bmp, &b.bmp, 0, 0, 800);
        benchmark::ClobberMemory();
    }
    // Two bytes a pixel, 768,000 bytes a pass.
    state.SetBytesProcessed(state.iterations() * 800 * 480 * 2);
}
BENCHMARK(BM_CopyRegionFullScreen);

static void BM_PlaceBlock(benchmark::State& state)
{
    Surface a, b;
    // The 400 x 300 block placed here ends at column 599 and row 399, inside the surface.
    POINT from = {0, 0}, to = {200, 100};
    for (auto _ : state)
    {
        G_BMP_vPlaceLogicalOnLogical(&b.bmp, &to, &a.bmp, &from, 400, 300);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 400 * 300 * 2);
}
BENCHMARK(BM_PlaceBlock);

// One icon put again and again at one place; pixels counts what each put covers.
static void prvPutIcon(benchmark::State& state, const ICON* icon, POINT at, int pixels)
{
    Surface s;
    for (auto _ : state)
    {
        // The put takes a pointer to a POINT that is not const; a new copy for each pass keeps the
        // place the same whatever the call does with it.
        POINT p = at;
        G_ICON_vPut(&s.bmp, icon, &p);
        benchmark::ClobberMemory();
    }
    // The count comes from the caller and is not checked against the icon, so a wrong one only
    // distorts the reported rate.
    state.SetItemsProcessed(state.iterations() * pixels);
}

static void BM_Icon32(benchmark::State& state)
{
    prvPutIcon(state, &Tavix_9_10_Radio_On, {100, 100}, 54 * 54);
}
BENCHMARK(BM_Icon32);

static void BM_MenuMask(benchmark::State& state)
{
    prvPutIcon(state, &JQ_Tavix_9_Mask, {0, 0}, 800 * 480);
}
BENCHMARK(BM_MenuMask);

static void BM_IconRotated(benchmark::State& state)
{
    Surface s;
    // The centre is half of the 54 pixels that BM_Icon32 counts for the same icon's side.
    POINT at = {300, 200}, centre = {27, 27};
    for (auto _ : state)
    {
        G_ICON_vPutRotatedAngle(&s.bmp, &Tavix_9_10_Radio_On, &at, &centre, 0.6);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IconRotated);

// A 64 x 64 4-bit picture of bands, nibble run-length coded.
static void BM_IconRle(benchmark::State& state)
{
    std::vector<U8> picture(64 * 64 / 2);
    // Each byte holds two pixels, and 0x11 puts the band's value in both. A band is 96 bytes,
    // three rows of 32: bytes 96 to 191 are 0x11, and the last byte, 2047, is in band 21, value 5,
    // so 0x55.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = (U8)(((i / 96) % 16) * 0x11);
    std::vector<U8> coded(picture.size());
    const int n = U_RLE_NIBBLE_nCompress(picture.data(), coded.data(), (int)picture.size());
    // The coded buffer is no larger than the picture. A negative result is reported as an error
    // and the benchmark ends before anything is drawn.
    if (n < 0)
    {
        state.SkipWithError("picture did not compress");
        return;
    }
    // The icon only points into coded, which must therefore live until prvPutIcon returns.
    ICON icon = {coded.data(), nullptr, 64, 64, ICON_RLE_BUFFERS};
    prvPutIcon(state, &icon, {100, 100}, 64 * 64);
}
BENCHMARK(BM_IconRle);
