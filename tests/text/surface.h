// Test helper: an off-screen bitmap with a plain background, and what text left on it.
#pragma once
#include <algorithm>
#include <string>
#include "graphics/g_buffers.h"
#include "zuriderev/g_types.h"

struct Surface
{
    BITMAP* bmp;
    COLOR background;
    Surface(U32 w, U32 h, COLOR bg = 0xFFFF)
        : bmp(G_BUFFERS_pCreateBitmap(w, h, nullptr, nullptr)), background(bg)
    {
        Clear();
    }
    ~Surface() { G_BUFFERS_vFreeBitmap(bmp); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    U16* Row(S32 y) const
    {
        return reinterpret_cast<U16*>(bmp->pBuffer) +
               bmp->__u32PixelWidthOfBuffer * (bmp->pixels_high_full_screen - 1 - y);
    }
    COLOR At(S32 x, S32 y) const { return Row(y)[x]; }
    void Clear()
    {
        for (S32 y = 0; y < bmp->pixels_high; y++)
            for (S32 x = 0; x < bmp->pixels_wide; x++)
                Row(y)[x] = background;
    }
    // Pixels that are no longer the background, and the columns and lines they span.
    struct Ink
    {
        int count = 0;
        S32 left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    };
    Ink Inked() const
    {
        Ink k;
        for (S32 y = 0; y < bmp->pixels_high; y++)
            for (S32 x = 0; x < bmp->pixels_wide; x++)
                if (At(x, y) != background)
                {
                    k.count++;
                    k.left = std::min(k.left, x);
                    k.right = std::max(k.right, x);
                    k.bottom = std::min(k.bottom, y);
                    k.top = std::max(k.top, y);
                }
        return k;
    }
};
