// The navigation data boxes' module; so far only the information layer of the bird's-eye view.
#pragma once
#include "ui/u_view.h"

// The bird's-eye view's information layer: the same data-box column as the chart views.
void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP* pBitmap,
                                                                 WINDOW_SPECIFICATION* psWindowSpec);
