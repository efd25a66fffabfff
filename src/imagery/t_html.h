// The pilot-book pane: the draw function the navigation task registers for the right pane of
// the chart and pilot-book view. The pilot-book task that loads and draws the pages comes
// later; until it has finished a page the pane shows only its background.
#pragma once
#include "ui/u_view.h"

// View task: copies the finished page into the window, or fills the window with colour-table
// entry 238 while no page is finished.
void T_HTML_vDrawHtmlView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
