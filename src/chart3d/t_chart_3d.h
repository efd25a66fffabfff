// 3D chart task: so far the image toolkit's set-up and shutdown with the memory it owns
// (the 3 MB load buffer and three decoded-tile caches).
#pragma once

// Sets up the image toolkit under RES_IIT; called once by the platform set-up.
void T_CHART_3D_vInitImageToolkit(void);
// Shuts the toolkit down under RES_IIT.
void T_CHART_3D_vShutdownImageToolkit(void);

// ---- the perspective pane as the navigation drawing sees it ----
// Until the 3D chart view draws panes itself, no pane is drawn by it: IBP3 is never
// published, the geometry copy fails, and the pane tests answer as for an empty view.
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
struct tag_NAV_VIEW_INFO;
struct gp_rotcontext_tag;
// The 3D view's display (projection state); opaque to its callers.
typedef struct tsDisplay
{
    S32 nReserved;
} tsDisplay;
struct WINDOW_SPECIFICATION;
// Draw function of the 3D chart pane: with no 3D picture the pane shows the highway view
// (T_CHART_vDrawHighwayView) and IBP3 is published FALSE.
void T_CHART_3D_vDrawOrvane(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// FALSE: no active 3D view to copy.
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(struct tag_NAV_VIEW_INFO* pNVI, tsDisplay* pDisplay);
// Mask 0: the offset lies within nHorizonMM; other masks: FALSE (no 3D view).
BOOLEAN T_CHART_3D_bIn3DView(const POINT* ppt, U32 u32ClipMask, struct tag_NAV_VIEW_INFO* pNVI);
// Leaves the point unchanged (no 3D view).
void T_CHART_3D_vProjectPoint(POINT* ppt, S32 nAltitude, POINT* pptOffsetCenterMM, POINT* pptDataOrigin,
                              tsDisplay* pDisplay);
// FALSE: nothing is visible (no 3D view).
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT* ppt0, POINT* ppt1, struct gp_rotcontext_tag* pRotContext,
                                     struct tag_NAV_VIEW_INFO* pNVI);
// The bounds of a 3D dataset tile, Mercator metres.
typedef struct BOX_BOUNDS_tag
{
    S32 south, west, north, east;
} BOX_BOUNDS;
// The tiles of the dataset in view: none (no 3D view), *ppBounds NULL and *pnCount 0.
void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS** ppBounds, int* pnCount);
// The colour of the lines drawn into a 3D frame.
void T_CHART_3D_vSetColor(COLOR color);
COLOR T_CHART_3D_colColor(void);
// Draws the segment between two points at their altitudes into the frame: FALSE, nothing
// drawn (no 3D view).
BOOLEAN T_CHART_3D_bDrawClippedLine(POINT* ppt0, S32 nAltitude0, POINT* ppt1, S32 nAltitude1,
                                    struct tag_NAV_VIEW_INFO* pNVI);
