#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "platform/h_display.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include <algorithm>
#include <cstring>

namespace
{
ROUTE s_CurrentRoute;
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(&s_CurrentRoute), NAV_MAX_ROUTE_LEGS);
    for (U32 i = 1; i < n; ++i)
        if (s_CurrentRoute.anWaypoint[i] == uCheckWptIndex)
        {
            std::memmove(&s_CurrentRoute.anWaypoint[i], &s_CurrentRoute.anWaypoint[i + 1],
                         (n - i - 1) * sizeof(U16));
            U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n - 1);
            break;
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// Stubs until the navigation task is built.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    (void)nCursorWaypoint;
}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}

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
