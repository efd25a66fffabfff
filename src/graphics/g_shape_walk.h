// The midpoint-circle walks at doubled resolution shared by rounded boxes, arcs and circles.
// px and py are in half pixels; the pixel offsets are px >> 1 and py >> 1.
#pragma once
#include "lsvc/l_types.h"

// Outline walk of radius R: visits every step. Start px 0, py 2R, e -2R; after each step
// e += 2px + 1, px += 1; if e > 0: e -= 2py - 1, py -= 1; ends when py < px.
template <typename VISIT> static inline void G_WALK_vOutline(S64 R, VISIT visit)
{
    S64 px = 0, py = 2 * R, e = -2 * R;
    do
    {
        visit(px >> 1, py >> 1);
        const S64 oldPy = py;
        e += 2 * px + 1;
        px += 1;
        if (e > 0)
        {
            e -= 2 * oldPy - 1;
            py -= 1;
        }
    } while (py >= px);
}

// Circle walk of diameter D (outline and filled circles): visits the steps with px even.
// Start px 0, py D, e -D; after each step e += 2px + 1, px += 1; if e >= 0: e -= 2py - 1,
// py -= 1; ends when py < px.
template <typename VISIT> static inline void G_WALK_vCircle(S64 D, VISIT visit)
{
    S64 px = 0, py = D, e = -D;
    while (py >= px)
    {
        if ((px & 1) == 0) visit(px >> 1, py >> 1);
        e += 2 * px + 1;
        px += 1;
        if (e >= 0)
        {
            e -= 2 * py - 1;
            py -= 1;
        }
    }
}

// Rounded fill walk of radius r: visits the steps with px even. Start px 0, py 2r, e -2r;
// after each step e += px, px += 1; if e >= 0: e -= py, py -= 1; ends when py < px.
template <typename VISIT> static inline void G_WALK_vRoundedFill(S64 r, VISIT visit)
{
    S64 px = 0, py = 2 * r, e = -2 * r;
    while (py >= px)
    {
        if ((px & 1) == 0) visit(px >> 1, py >> 1);
        e += px;
        px += 1;
        if (e >= 0)
        {
            e -= py;
            py -= 1;
        }
    }
}
