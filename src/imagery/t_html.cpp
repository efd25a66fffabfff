#include "imagery/t_html.h"
#include "graphics/color.h"
#include "graphics/g_box.h"

namespace
{
constexpr U32 PANE_BACKGROUND = 238;
} // namespace

void T_HTML_vDrawHtmlView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    if (!pBitmap || !psWindowSpec) return;
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    if (w.s32ClipRight < w.s32ClipLeft || w.s32ClipTop < w.s32ClipBottom) return;
    // No page is ever finished before the pilot-book task exists: the background only.
    const POINT corner{w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[PANE_BACKGROUND], &corner,
                      (U32)(w.s32ClipRight - w.s32ClipLeft + 1), (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
}
