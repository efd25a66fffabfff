// A small drawing surface over test-owned memory, and pixel-set helpers.
#pragma once
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include <set>
#include <utility>
#include <vector>

typedef std::set<std::pair<PIXEL, PIXEL>> PIXEL_SET;

struct Canvas
{
    BITMAP bmp;
    std::vector<U32> mem;
    Canvas(U32 w, U32 h, COLOR background = 0)
        : mem((size_t)((w + 1) & ~1u) * ((h + 1) & ~1u) / 2, (U32)background * 0x10001u)
    {
        G_BUFFERS_pCreateBitmap(w, h, &bmp, mem.data());
    }
    COLOR at(PIXEL x, PIXEL y) const { return *G_PIXEL_pcolLogical(&bmp, x, y); }
    void clip(PIXEL left, PIXEL bottom, PIXEL right, PIXEL top)
    {
        bmp.s32ClipLeft = left, bmp.s32ClipBottom = bottom, bmp.s32ClipRight = right, bmp.s32ClipTop = top;
    }
    // Logical points whose pixel differs from the background.
    PIXEL_SET drawn(COLOR background = 0) const
    {
        PIXEL_SET s;
        for (PIXEL y = 0; y < bmp.pixels_high; ++y)
            for (PIXEL x = 0; x < bmp.pixels_wide; ++x)
                if (at(x, y) != background) s.insert({x, y});
        return s;
    }
};

// Every point of the rectangle [x0, x1] x [y0, y1].
inline PIXEL_SET Rect(PIXEL x0, PIXEL y0, PIXEL x1, PIXEL y1)
{
    PIXEL_SET s;
    for (PIXEL y = y0; y <= y1; ++y)
        for (PIXEL x = x0; x <= x1; ++x)
            s.insert({x, y});
    return s;
}
