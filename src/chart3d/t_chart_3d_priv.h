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
// East chart metres wrapped once at the date line (above 20 038 300: -40 076 600; below
// -20 038 300: +40 076 600).
S32 T_CHART_3D_s32WrapEast(S64 s64East);
// Dataset metres of the point ppt (relative to pptCenter), east wrapped at the date line.
POINT T_CHART_3D_ptDatasetMetres(const POINT* ppt, const POINT* pptCenter, const POINT* pptOrigin);
// The display the view services use on the calling thread (the 3D task sets its own while it
// renders a frame; null: the published copy).
void T_CHART_3D_vSetLiveDisplay(const tsDisplay* pDisplay);

// ---- the task's set-up and new-view steps ----
// One step of the elevation colour table: colours between steps are interpolated by height.
typedef struct
{
    U8 r, g, b;
} U8_TRIPLE;
typedef struct tag_ELEVATION_MAP
{
    U8_TRIPLE u8tColor;
    U8 u8Index; // height index 0 to 255
} ELEVATION_MAP;
extern const ELEVATION_MAP s_ElevationMap[7];
// colorMap[(height << 8) | shade] (65 536 entries): the height's colour darkened by shade / 256.
// Water heights 0 to 127 are blues, 128 between, 129 to 255 the land yellow.
void T_CHART_3D_vCreateColorMap(U16* colorMap, const ELEVATION_MAP* elevationMap);
// The view centre moved by the chart offset: east wrapped at the date line, north held within
// the Mercator range (+-15 433 198).
POINT T_CHART_3D_ptOffsetCentre(POINT ptCenterMM, S32 s32OffsetEast, S32 s32OffsetNorth);
// TRUE when the point lies strictly inside the bounds (a point on a bound is outside).
BOOLEAN T_CHART_3D_bBoundsContain(const BOX_BOUNDS* pBounds, POINT pt);
