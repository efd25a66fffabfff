// Circles.
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_shape_walk.h"
#include <algorithm>

// Draws circle outlines and filled circles from the offset pairs that G_WALK_vCircle passes to a
// callback. An outline mirrors each pair into eight points around the centre, a filled circle into
// four horizontal lines. Clipping is left to the pixel and line calls, and no state is kept
// between calls.
static void prvOutline(BITMAP* pDest, COLOR color, const POINT* pCenter, U32 u32Diameter, bool bPin)
{
    const PIXEL cx = pCenter->x, cy = pCenter->y;
    auto put = [&](PIXEL x, PIXEL y)
    {
        if (bPin)
        {
            // Only the upper limits are pinned: on a bitmap 800 wide x 805 becomes 799, while a
            // negative x passes through unchanged.
            x = std::min(x, pDest->pixels_wide - 1);
            y = std::min(y, pDest->pixels_high - 1);
        }
        G_PIXEL_vPut(pDest, x, y, color);
    };
    G_WALK_vCircle(u32Diameter,
                   [&](S64 sa, S64 sb)
                   {
                       const PIXEL a = (PIXEL)sa, b = (PIXEL)sb;
                       // A pair such as (5, 0) reaches only four different pixels, each twice;
                       // with an opaque colour the repeat changes nothing.
                       put(cx + a, cy + b);
                       put(cx + a, cy - b);
                       put(cx - a, cy - b);
                       put(cx - a, cy + b);
                       put(cx + b, cy + a);
                       put(cx + b, cy - a);
                       put(cx - b, cy - a);
                       put(cx - b, cy + a);
                   });
}

void G_CIRCLE_vDraw(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter)
{
    prvOutline(pDest, color, pCenter, u32Diameter, true);
}

void G_CIRCLE_vDrawWithNoBound(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter)
{
    prvOutline(pDest, color, pCenter, u32Diameter, false);
}

void G_CIRCLE_vDrawFilled(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Diameter)
{
    const PIXEL cx = pCenter->x, cy = pCenter->y;
    auto line = [&](PIXEL xa, PIXEL xb, PIXEL y)
    {
        POINT s = {xa, y}, e = {xb, y};
        G_LINE_vDraw(pDest, color, &s, &e);
    };
    G_WALK_vCircle(u32Diameter,
                   [&](S64 sd, S64 sf)
                   {
                       const PIXEL d = (PIXEL)sd, f = (PIXEL)sf;
                       // The pair (3, 4) fills cx - 3 to cx + 3 on lines cy + 4 and cy - 4, and cx
                       // - 4 to cx + 4 on cy + 3 and cy - 3. Lines can repeat, so a blended
                       // version could not use this walk as it is.
                       line(cx - d, cx + d, cy + f);
                       line(cx - f, cx + f, cy + d);
                       line(cx - d, cx + d, cy - f);
                       line(cx - f, cx + f, cy - d);
                   });
}
