// Drawing helpers shared by the menu task's windows and the menu controls: colours are
// indices of the colour table, positions logical pixels.
#pragma once
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_string.h"

namespace u_menu_draw
{
inline COLOR prvCol(U32 index)
{
    return gCOLOR_pcolColorTable[index];
}

inline S32 prvW(const FONT_DEF* f, const char* s)
{
    return s ? (S32)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s)) : 0;
}

inline void prvPut(BITMAP* b, U32 colorIndex, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    if (!s) return;
    POINT p = {x, y};
    G_STRING_vPut(b, prvCol(colorIndex), &p, f, reinterpret_cast<const BYTE*>(s));
}

inline void prvIcon(BITMAP* b, const ICON* icon, S32 x, S32 y)
{
    if (!icon) return;
    POINT p = {x, y};
    G_ICON_vPut(b, icon, &p);
}

inline void prvBox(BITMAP* b, U32 colorIndex, S32 x, S32 y, S32 w, S32 h, bool filled = false)
{
    if (w <= 0 || h <= 0) return;
    POINT p = {x, y};
    if (filled)
        G_BOX_vDrawFilled(b, prvCol(colorIndex), &p, (U32)w, (U32)h);
    else
        G_BOX_vDraw(b, prvCol(colorIndex), &p, (U32)w, (U32)h);
}
} // namespace u_menu_draw
