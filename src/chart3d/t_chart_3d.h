// The 3D chart task: its body, the image toolkit it sets up for the system, the bird's-eye
// pane's draw function and the projection services of its picture.
#pragma once

// The 3D chart task's body (task CHART3DTASK, mailbox M_CHART3D published as TC3D): finds the
// relief datasets on the cards, renders the bird's-eye view of the boat or cursor frame by frame
// and publishes each frame for T_CHART_3D_vDrawOrvane. Never returns.
void T_CHART_3D_vMain(void);
// Sets up the image toolkit under RES_IIT; called once by the platform set-up.
void T_CHART_3D_vInitImageToolkit(void);
// Shuts the toolkit down under RES_IIT.
void T_CHART_3D_vShutdownImageToolkit(void);

// ---- the perspective pane: view stack, projection and the published copies ----
#include "chart3d/TsDisplay.h"
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
struct tag_NAV_VIEW_INFO;
struct gp_rotcontext_tag;
struct WINDOW_SPECIFICATION;

// A dataset tile's extent in chart metres (Mercator metres), each bound truncated toward zero.
typedef struct BOX_BOUNDS_tag
{
    S32 s32South, s32West, s32North, s32East;
} BOX_BOUNDS;
constexpr int T_CHART_3D_MAX_TILES = 16384;

// Draw function of the 3D chart pane: with no 3D picture the pane shows the highway view
// (T_CHART_vDrawHighwayView) and IBP3 is published FALSE.
void T_CHART_3D_vDrawOrvane(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// View stack (3D chart task only). Push: a copy of the top, with the rasteriser's matrices
// pushed; a fourth push is fatal ("3D View Stack Overflow"). Pop: back to the previous entry and
// its matrices and clip factors; a pop at entry 0 is fatal ("3D View Stack Underflow").
struct tag_NAV_VIEW_INFO* T_CHART_3D_pPush3DView(void);
struct tag_NAV_VIEW_INFO* T_CHART_3D_pPop3DView(void);
// Loads the projection and camera of the view into the task's display, then its clip factors.
void T_CHART_3D_vUpdate3DView(struct tag_NAV_VIEW_INFO* pNVI);
// Fills the view's ground trapezoid (nHorizonMM, nClip*) when its width or eye offset changed.
void T_CHART_3D_vCalculateClipFactors(struct tag_NAV_VIEW_INFO* pNVI);
// Mask 0: the point (chart metres from the view centre) lies within nHorizonMM. Other masks: the
// point passes the clip planes of the mask (1 below, 2 above, 4 left, 8 right, 0x10 near, 0x20
// far; 127 all and also within nHorizonMM). On the 3D task while it renders this uses its live
// display; on other tasks the published copy (FALSE when none is published).
BOOLEAN T_CHART_3D_bIn3DView(const POINT* ppt, U32 u32ClipMask, struct tag_NAV_VIEW_INFO* pNVI);
// *ppt (chart metres from *pptOffsetCenterMM) becomes its pixel in the system's rows (479 - row).
// Points outside land on the view's edge; a point the projection cannot place (w = 0) becomes
// (-32768, -32768), outside every window. pDisplay null: the display being rendered on the 3D
// task, the published copy on other tasks (none published: unplaced).
void T_CHART_3D_vProjectPoint(POINT* ppt, S32 nAltitude, POINT* pptOffsetCenterMM, POINT* pptDataOrigin,
                              tsDisplay* pDisplay);
// Colour of the following 3D lines, and the colour set.
void T_CHART_3D_vSetColor(COLOR nColor);
COLOR T_CHART_3D_colColor(void);
// Draws a 3D segment (chart metres from the view centre, altitudes in metres) into the frame being
// rendered; TRUE when it is not wholly outside one clip plane.
BOOLEAN T_CHART_3D_bDrawClippedLine(POINT* ppt1, S32 nAlt1, POINT* ppt2, S32 nAlt2,
                                    struct tag_NAV_VIEW_INFO* pNVI);
// Cuts the segment (chart metres from the view centre) to the view's ground trapezoid and its
// horizon; FALSE when nothing remains (points unchanged).
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT* ppt0, POINT* ppt1, struct gp_rotcontext_tag* pRotContext,
                                     struct tag_NAV_VIEW_INFO* pNVI);
// Copies of the last published view and display (taken under RES_CHART3D); TRUE when a frame is
// published. The display copy's buffers are the task's: project with it, never draw through it.
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(struct tag_NAV_VIEW_INFO* pNVI, tsDisplay* pDisplay);
// The open dataset's tile bounds and count. The array changes when another dataset opens: call
// with RES_DAMTILES held and use the array only while holding it (or copy it). *ppBounds is left
// untouched when the count is 0.
void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS** ppBounds, int* pnCount);
