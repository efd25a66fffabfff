// A chart-kit context over test-owned memory, with a 256-entry colour table whose entry i is
// 0x8000 | i and the kit palette at entry 148 of it (kit colour k reads 0x8000 | (148 + k)).
#pragma once
#include "zuriderev/gp_gl.h"
#include "graphics/canvas.h"
#include <vector>

typedef PIXEL_SET KIT_PIXELS; // logical (x, y)

inline const UINT16* KitColourTable(void)
{
    static UINT16 s_table[256];
    for (int i = 0; i < 256; ++i)
        s_table[i] = (UINT16)(0x8000 | i);
    return s_table;
}

// The RGB565 value kit colour k is drawn in.
inline UINT16 KitColour(SINT k)
{
    return (UINT16)(0x8000 | (148 + k));
}

struct KitSurface
{
    SINT w, h;
    std::vector<U32> mem;
    GR_CONTEXT gc;
    KitSurface(SINT width, SINT height) : w(width), h(height), mem((size_t)((width + 1) / 2) * height, 0)
    {
        gr_SetColorPalette(KitColourTable() + 148);
        gc = GR_CONTEXT();
        gr_InitGC(&gc, w, h, (VSCREENPTR)mem.data());
        gr_SetPatternStatus(&gc, FALSE);
        gr_SetBitmapZoom(&gc, 1, 1);
        gr_SetBitmapDirection(&gc, 0);
        gr_SetTranspAttr(&gc, 0, 15);
    }
    // Selects pattern slot 0's line style index (cross or wave) and switches the pattern on.
    void lineStyle(PTTRNTABLENDX index)
    {
        gr_SetPatternType(&gc, 0);
        gr_SetPatternIndex(&gc, index);
        gr_SetPatternStatus(&gc, TRUE);
    }
    // Logical pixel.
    UINT16 at(SINT x, SINT y) const
    {
        const SINT row = h - 1 - y;
        return (UINT16)(mem[(size_t)row * ((w + 1) / 2) + x / 2] >> ((x & 1) * 16));
    }
    KIT_PIXELS drawn(UINT16 background = 0) const
    {
        KIT_PIXELS s;
        for (SINT y = 0; y < h; ++y)
            for (SINT x = 0; x < w; ++x)
                if (at(x, y) != background) s.insert({x, y});
        return s;
    }
};

// Every point of the rectangle [x0, x1] x [y0, y1].
inline KIT_PIXELS KitRect(SINT x0, SINT y0, SINT x1, SINT y1)
{
    return Rect(x0, y0, x1, y1);
}

inline KIT_PIXELS operator+(KIT_PIXELS a, const KIT_PIXELS& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

inline KIT_PIXELS operator-(KIT_PIXELS a, const KIT_PIXELS& b)
{
    for (auto& p : b)
        a.erase(p);
    return a;
}
