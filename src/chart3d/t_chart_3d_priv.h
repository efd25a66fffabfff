// State of the 3D chart task shared by its sections (the view services and the task).
#pragma once
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d.h"
#include "nav/t_nav.h"

// The task's own view and display, and the copies it publishes under RES_CHART3D.
struct T_CHART_3D_STATE
{
    NAV_VIEW_INFO sNVI;    // the view being rendered (entry 0 of the view stack)
    tsDisplay sDisplay;    // the task's rasteriser state
    tsTVertex asTVerts[4]; // the display's vertex-stage results
    tsVertex asSVerts[4];
    S32 nView; // LAYER_ID of the current view
    // Published under RES_CHART3D.
    NAV_VIEW_INFO sActiveNVI;
    tsDisplay sActiveDisplay;
    BOOLEAN bActiveBufferValid;
    // The open dataset's tiles, under RES_DAMTILES.
    S32 nDatasetTileCount;
};
extern T_CHART_3D_STATE g_sChart3D;
extern BOX_BOUNDS g_asChart3DTileBounds[T_CHART_3D_MAX_TILES];

// Binds the task's display to the two frame buffers (each nWidth x nHeight RGB565) and its vertex
// buffers; the view stack starts at entry 0.
void T_CHART_3D_vSetUpDisplay(void* pvFront, void* pvBack, S32 nWidth, S32 nHeight);
// Dataset metres of the point ppt (relative to pptCenter), east wrapped at the date line.
POINT T_CHART_3D_ptDatasetMetres(const POINT* ppt, const POINT* pptCenter, const POINT* pptOrigin);
// The display the view services use on the calling thread (the 3D task sets its own while it
// renders a frame; null: the published copy).
void T_CHART_3D_vSetLiveDisplay(const tsDisplay* pDisplay);
