// The 3D view's rasteriser: a frame of 128 cached relief tiles (a 16 x 8 grid of 1 km tiles
// ahead of a camera 1 km up looking 23 degrees down, one 512 x 512 texture each, all in one
// block as in the task's texture cache) beside a flat-colour fill of the same spans; and a
// fusion of one tile texture with a photo beside a plain per-texel colour-map loop over the
// same maps.
#include "chart3d/TsDisplay.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{
constexpr int W = 800, H = 480, TILES = 128;

// The textures in one aligned block, as the task's texture cache holds them.
alignas(64) uint16_t s_cache[TILES][TS_TEXTURE_TEXELS];

struct Frame
{
    std::vector<uint16_t> front = std::vector<uint16_t>(W * H), back = std::vector<uint16_t>(W * H);
    const uint16_t* Texture(int t) const { return s_cache[t]; }
    std::unique_ptr<tsDisplay> d = std::make_unique<tsDisplay>();
    tsTVertex tv[4];
    tsVertex sv[4];
    int32_t corners[TILES][12];
    const int32_t tex[8] = {0, 0, 65535, 0, 0, 65535, 65535, 65535};
    const int32_t idx[4] = {0, 1, 3, 2};
    // Per tile: the rows it covers and each row's first and one-past-last column.
    std::vector<std::vector<int32_t>> spans = std::vector<std::vector<int32_t>>(TILES);

    Frame()
    {
        tsDisplay_Init(d.get(), W, H, front.data(), back.data(), nullptr);
        tsDisplay_SetVertexBuffers(d.get(), tv, sv, 4);
        tsDisplay_MatrixMode(d.get(), 1);
        tsDisplay_LoadIdentity(d.get());
        tsDisplay_Perspective(d.get(), 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
        const int32_t centre[3] = {0, 1000 * 256, 500 * 256};
        tsMatrix cam;
        tsMatrix_Set(&cam, 0, 245396, 0, centre);
        tsDisplay_MatrixMode(d.get(), 0);
        tsDisplay_LoadMatrixx(d.get(), &cam);
        tsDisplay_CombineMatrices(d.get());
        for (int t = 0; t < TILES; ++t)
        {
            uint16_t* tx = s_cache[t];
            for (uint32_t i = 0; i < (uint32_t)TS_TEXTURE_TEXELS; ++i)
                tx[i] = (uint16_t)(i * 2654435761u >> 16) | (uint16_t)t;
            const int32_t w = (t % 16 - 8) * 1000, s = (t / 16) * 1000; // metres
            const int32_t c[12] = {w * 8, s * 8,          0, (w + 1000) * 8, s * 8,          0,
                                   w * 8, (s + 1000) * 8, 0, (w + 1000) * 8, (s + 1000) * 8, 0};
            std::copy(c, c + 12, corners[t]);
        }
        // The spans of each tile, from the tile drawn alone in one colour.
        std::vector<uint16_t> one(TS_TEXTURE_TEXELS, 1);
        for (int t = 0; t < TILES; ++t)
        {
            std::fill(back.begin(), back.end(), 0);
            Draw(t, one.data());
            for (int y = 0; y < H; ++y)
            {
                int x0 = -1, x1 = -1;
                for (int x = 0; x < W; ++x)
                    if (back[y * W + x])
                    {
                        if (x0 < 0) x0 = x;
                        x1 = x + 1;
                    }
                if (x0 >= 0) spans[t].insert(spans[t].end(), {y, x0, x1});
            }
        }
    }
    void Draw(int t, const uint16_t* texture)
    {
        tsDisplay_VertexPointer(d.get(), 3, 5, 12, corners[t]);
        tsDisplay_TexCoordPointer(d.get(), 2, 5, 8, (void*)tex);
        if (tsDisplay_ProcessVertices(d.get(), 0, 4))
        {
            d->CurTexturePtr = const_cast<uint16_t*>(texture);
            tsDisplay_DrawTextureQuad(d.get(), 4, idx);
        }
    }
};

void BM_FrameOf128CachedTiles(benchmark::State& state)
{
    Frame f;
    for (auto _ : state)
    {
        tsDisplay_ClearColorx(f.d.get(), 0x4208, 0xFFFF);
        for (int t = 0; t < TILES; ++t)
            f.Draw(t, f.Texture(t));
        benchmark::DoNotOptimize(f.back.data());
    }
}
BENCHMARK(BM_FrameOf128CachedTiles)->Unit(benchmark::kMillisecond);

void BM_FlatFillOfTheSameSpans(benchmark::State& state)
{
    Frame f;
    for (auto _ : state)
    {
        tsDisplay_ClearColorx(f.d.get(), 0x4208, 0xFFFF);
        for (int t = 0; t < TILES; ++t)
        {
            const std::vector<int32_t>& s = f.spans[t];
            for (size_t i = 0; i < s.size(); i += 3)
            {
                uint16_t* row = f.back.data() + s[i] * W;
                for (int32_t x = s[i + 1]; x < s[i + 2]; ++x)
                    row[x] = (uint16_t)t;
            }
        }
        benchmark::DoNotOptimize(f.back.data());
    }
}
BENCHMARK(BM_FlatFillOfTheSameSpans)->Unit(benchmark::kMillisecond);

// The same frame with one texture for every tile (512 KiB, near the processor): what the
// per-pixel work costs without the memory traffic of 128 full-size textures.
void BM_FrameOf128TilesOneTexture(benchmark::State& state)
{
    Frame f;
    for (auto _ : state)
    {
        tsDisplay_ClearColorx(f.d.get(), 0x4208, 0xFFFF);
        for (int t = 0; t < TILES; ++t)
            f.Draw(t, f.Texture(0));
        benchmark::DoNotOptimize(f.back.data());
    }
}
BENCHMARK(BM_FrameOf128TilesOneTexture)->Unit(benchmark::kMillisecond);

struct Maps
{
    std::vector<uint8_t> height = std::vector<uint8_t>(512 * 512), shade = std::vector<uint8_t>(512 * 512);
    std::vector<uint16_t> photo = std::vector<uint16_t>(512 * 512), colours = std::vector<uint16_t>(65536);
    std::vector<uint16_t> out = std::vector<uint16_t>(TS_TEXTURE_TEXELS);
    Maps()
    {
        for (int i = 0; i < 512 * 512; ++i)
        {
            height[i] = (uint8_t)((i * 7 / 512 + i % 512) & 255); // half land, half water
            shade[i] = (uint8_t)(i * 13);
            photo[i] = (uint16_t)(i * 2654435761u >> 8);
        }
        for (int i = 0; i < 65536; ++i)
            colours[i] = (uint16_t)(i * 40503u);
    }
};

void BM_FusePhotoShadeHeight(benchmark::State& state)
{
    Maps m;
    for (auto _ : state)
    {
        tsDisplay_FusePhotoShadeHeight(m.out.data(), m.photo.data(), m.shade.data(), m.height.data(),
                                       m.colours.data(), 0);
        benchmark::DoNotOptimize(m.out.data());
    }
}
BENCHMARK(BM_FusePhotoShadeHeight)->Unit(benchmark::kMicrosecond);

void BM_PlainColourMapLoop(benchmark::State& state)
{
    Maps m;
    for (auto _ : state)
    {
        for (int i = 0; i < 512 * 512; ++i)
            m.out[i] = m.colours[(uint32_t)m.height[i] << 8 | m.shade[i]];
        benchmark::DoNotOptimize(m.out.data());
    }
}
BENCHMARK(BM_PlainColourMapLoop)->Unit(benchmark::kMicrosecond);
} // namespace
