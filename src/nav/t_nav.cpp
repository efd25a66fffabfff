#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "platform/h_display.h"

// The snapshot preview page and its header, while the navigation task shows one.
static BITMAP* s_pSnapshotPreview = nullptr;

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY) return TRUE;
    return eSplit == SPLIT_LEFT_WINDOW && (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
                                           eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void)
{
    if (!s_pSnapshotPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
    H_DISPLAY_vFreeDisplayBuffer(s_pSnapshotPreview->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pSnapshotPreview);
    s_pSnapshotPreview = nullptr;
}
