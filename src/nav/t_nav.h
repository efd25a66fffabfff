// What the screen framework asks of the navigation task.
#pragma once
#include "ui/u_view.h"

// TRUE for the chart-instrument views 40 and 47; UNKNOWN_VIEW means the current view.
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView);
// TRUE for the bird's-eye views 43 and 44, and for the left pane of views 46 and 47; -3 for
// either argument means the current view or split.
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Removes the snapshot preview (layer 314) when it is shown, giving its page back.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);
