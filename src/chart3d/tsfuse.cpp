// Texture fusion and the image operations of the rasteriser. RGB565 channels are spread apart
// in one 32-bit word ((p | p << 16) & 0x07E0F81F) so that a pixel is scaled or averaged in one
// operation.
#include "chart3d/TsDisplay.h"

namespace
{
constexpr uint32_t SPREAD_MASK = 0x07E0F81F;
constexpr int TEX_SIDE = 512;

uint32_t Spread(uint16_t p)
{
    return ((uint32_t)p | (uint32_t)p << 16) & SPREAD_MASK;
}

uint16_t Fold(uint32_t w)
{
    return (uint16_t)(w | w >> 16);
}

// The pixel scaled by f / 32 (f 0 to 32).
uint16_t Scale(uint16_t p, uint32_t f)
{
    return Fold(((Spread(p) * f) >> 5) & SPREAD_MASK);
}

uint16_t Mean(uint32_t sum, int shift)
{
    return Fold((sum >> shift) & SPREAD_MASK);
}

uint16_t From24(const uint8_t* p)
{
    return (uint16_t)((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
}

void DownScale24Rows(uint16_t* dst, int32_t width, int32_t height, const void* pixels, bool flip)
{
    const uint8_t* src = (const uint8_t*)pixels;
    const int32_t sx = width / TEX_SIDE, sy = height / TEX_SIDE;
    for (int32_t r = 0; r < TEX_SIDE; ++r)
    {
        uint16_t* out = dst + (flip ? TEX_SIDE - 1 - r : r) * TEX_SIDE;
        const uint8_t* row = src + (int64_t)r * sy * width * 3;
        for (int32_t c = 0; c < TEX_SIDE; ++c)
            out[c] = From24(row + (int64_t)c * sx * 3);
    }
}
} // namespace

// Texture rows run in 16-texel pieces, contiguous within a block: row y, column x lies at
// block row (y >> 4), block (x >> 4), piece (y & 15).
void tsDisplay_FuseShadeHeight(uint16_t* dst, const uint8_t* shadeMap, const uint8_t* heightMap,
                               const uint16_t* colorMap)
{
    for (uint32_t y = 0; y < TEX_SIDE; ++y)
    {
        const uint32_t row = (TEX_SIDE - 1 - y) * TEX_SIDE;
        const uint8_t* h = heightMap + row;
        const uint8_t* s = shadeMap + row;
        uint16_t* piece = dst + tsDisplay_TexelIndex(0, y);
        for (uint32_t x = 0; x < TEX_SIDE; x += 16, piece += 256)
            for (uint32_t i = 0; i < 16; ++i)
                piece[i] = colorMap[(uint32_t)h[x + i] << 8 | s[x + i]];
    }
}

namespace
{
// The photo's pixel scaled by the shade's factor (min(shade + 16, 255) >> 3) / 32, channel by
// channel in 16-bit lanes, as Scale does (no channel reaches the next one there either), so that
// the compiler works on several texels at once.
inline uint16_t ShadedPhoto(uint16_t p, uint8_t shade)
{
    const uint16_t f = (uint16_t)((shade > 239 ? 255 : shade + 16) >> 3);
    const uint16_t r = (uint16_t)((p >> 11) * f >> 5), g = (uint16_t)(((p >> 5) & 63) * f >> 5);
    const uint16_t b = (uint16_t)((p & 31) * f >> 5);
    return (uint16_t)(r << 11 | g << 5 | b);
}

template <bool ENLARGED>
void FusePhotoRows(uint16_t* dst, const uint16_t* photo, const uint8_t* shadeMap, const uint8_t* heightMap,
                   const uint16_t* colorMap)
{
    for (uint32_t y = 0; y < TEX_SIDE; ++y)
    {
        const uint32_t row = (TEX_SIDE - 1 - y) * TEX_SIDE;
        const uint8_t* h = heightMap + row;
        const uint8_t* s = shadeMap + row;
        uint16_t* piece = dst + tsDisplay_TexelIndex(0, y);
        for (uint32_t x = 0; x < TEX_SIDE; x += 16, piece += 256)
        {
            // Every texel's land value first (no loads but the maps'), then the water texels'
            // colour-map reads and one select each: land and water alternate too often to branch.
            uint16_t land[16];
            for (uint32_t i = 0; i < 16; ++i)
                land[i] = ShadedPhoto(ENLARGED ? photo[(x + i) >> 1] : photo[x + i], s[x + i]);
            for (uint32_t i = 0; i < 16; ++i)
            {
                const uint32_t hx = h[x + i];
                const uint16_t water = colorMap[hx << 8 | s[x + i]];
                piece[i] = hx <= 128 ? water : land[i];
            }
        }
        // Without enlargement the photo advances a row every row; enlarged, every second row.
        if (!ENLARGED)
            photo += TEX_SIDE;
        else if (y & 1)
            photo += 256;
    }
}
} // namespace

void tsDisplay_FusePhotoShadeHeight(uint16_t* dst, const uint16_t* photoMap, const uint8_t* shadeMap,
                                    const uint8_t* heightMap, const uint16_t* colorMap, int32_t enlarge)
{
    if (enlarge)
        FusePhotoRows<true>(dst, photoMap, shadeMap, heightMap, colorMap);
    else
        FusePhotoRows<false>(dst, photoMap, shadeMap, heightMap, colorMap);
}

void tsDisplay_Shade(uint16_t* land, const uint8_t* shade)
{
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
        {
            const uint32_t s = shade[2 * y * TEX_SIDE + 2 * x] + 33u;
            uint16_t& p = land[y * 256 + x];
            p = Scale(p, (s > 256 ? 256 : s) >> 3);
        }
}

void tsDisplay_DownScale(uint16_t* dst, int32_t width, int32_t height, const void* pixels)
{
    const uint16_t* src = (const uint16_t*)pixels;
    const int32_t w2 = width / 2, h2 = height / 2;
    if (w2 <= 0 || h2 <= 0) return;
    for (int32_t r = 0; r < h2; ++r)
    {
        const uint16_t* top = src + (int64_t)2 * r * width;
        const uint16_t* bottom = top + width;
        uint16_t* out = dst + (int64_t)r * w2;
        const bool lastRow = r == h2 - 1;
        for (int32_t c = 0; c < w2 - 1; ++c)
        {
            const uint32_t pair = Spread(top[2 * c]) + Spread(top[2 * c + 1]);
            out[c] =
                lastRow ? Mean(pair, 1) : Mean(pair + Spread(bottom[2 * c]) + Spread(bottom[2 * c + 1]), 2);
        }
        out[w2 - 1] = top[2 * (w2 - 1)];
    }
}

void tsDisplay_CreateMipMap(uint16_t* dst, int32_t width, int32_t height, const void* pixels, int32_t levels)
{
    (void)pixels;
    uint16_t* level = dst;
    for (int32_t l = 0; l < levels && width > 1 && height > 1; ++l)
    {
        uint16_t* next = level + (int64_t)width * height;
        tsDisplay_DownScale(next, width, height, level);
        level = next;
        width /= 2;
        height /= 2;
    }
}

void tsDisplay_DownScale24(uint16_t* dst, int32_t width, int32_t height, const void* pixels)
{
    DownScale24Rows(dst, width, height, pixels, false);
}

void tsDisplay_FlipDownScale24(uint16_t* final, int32_t width, int32_t height, const void* pixels)
{
    DownScale24Rows(final, width, height, pixels, true);
}

void tsDisplay_UpScale24(uint8_t* dst, int32_t width, int32_t height, const void* pixels)
{
    const uint16_t* src = (const uint16_t*)pixels;
    for (int64_t i = 0; i < (int64_t)width * height; ++i)
    {
        const uint16_t p = src[i];
        *dst++ = (uint8_t)((p >> 8) & 0xF8);
        *dst++ = (uint8_t)((p >> 3) & 0xFC);
        *dst++ = (uint8_t)((p << 3) & 0xF8);
    }
}
