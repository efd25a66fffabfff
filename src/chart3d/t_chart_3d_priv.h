// State of the 3D chart task shared by its sections (the view services and the task).
#pragma once
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d.h"
#include "nav/t_nav.h"
#include <atomic>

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

// ---- the frame's texture cache and tile order ----
#include "chart3d/DamTypes.h"
constexpr int T_CHART_3D_CACHE_NODES = 128;
constexpr int T_CHART_3D_MAX_VIEW_TILES = 128;
typedef struct tag_TEXTURE_CACHE_NODE
{
    struct tag_TEXTURE_CACHE_NODE* pNextNode;
    struct tag_TEXTURE_CACHE_NODE* pPrevNode;
    void* pData;                     // 512 x 512 RGB565 texels in 16 x 16 blocks
    S32 s32TileIdx;                  // -1: none
    DF_Point3d tileFixedVertices[4]; // corners in dataset metres x 8: SW, SE, NW, NE
} TEXTURE_CACHE_NODE;
// Most recently used first; the marker is the first node not yet drawn in the current frame.
typedef struct tag_TEXTURE_CACHE_LIST
{
    TEXTURE_CACHE_NODE* pHeadNode;
    TEXTURE_CACHE_NODE* pMarkerNode;
    TEXTURE_CACHE_NODE* pTailNode;
} TEXTURE_CACHE_LIST;
// Empties the cache: nodes linked in index order, none holding a tile, the marker at the head.
void T_CHART_3D_vInitTextureCache(void);
// Start of a frame: nothing drawn yet.
void T_CHART_3D_vResetTextureCache(void);
// The node's texture when the tile is cached among the nodes not yet drawn this frame (the node
// becomes the most recent), else null. *pbLoaded tells which; *ppVertices gets its corners.
void* T_CHART_3D_pvCheckTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices);
// After a tile is loaded: the least recently used node, now holding the tile at the head.
void* T_CHART_3D_pvGetTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices);

// A tile of the view with its extent in dataset metres (truncated).
typedef struct
{
    S32 s32TileIdx;
    S32 s32West, s32South, s32East, s32North;
} T_CHART_3D_TILE_EXTENT;
// Orders the tiles nearest first by distance class (in units of 2048 m: the larger of the
// nearer east/west and the nearer south/north edge distance), query order within a class, every
// class kept. Returns the count written to pu32Order, or 0 when no tile lies within 2048 m of
// the camera on all four sides (no centre tile: the view has no tiles).
int T_CHART_3D_nOrderTiles(const T_CHART_3D_TILE_EXTENT* psTiles, int nCount, S32 s32Lon, S32 s32Lat,
                           U32* pu32Order);

// Engine camera and tile order of a new view; sets pNVI->nNumTiles (0: no tiles near the camera).
void T_CHART_3D_vUpdateDamView(NAV_VIEW_INFO* pNVI);
// One frame into the display's back buffer, published under RES_CHART3D: every cached tile of the
// view drawn and at most one more loaded (none while the cursor moves). Ends the run when the
// last tile was processed.
void T_CHART_3D_vRenderFrame(NAV_VIEW_INFO* pNVI);

// ---- the dataset directory ----
constexpr int T_CHART_3D_MAX_CHARTS = 64;
typedef struct tag_CHART_3D_DIR_ENTRY
{
    BOX_BOUNDS sChartBounds; // chart metres
    POINT ptOrigin;          // chart metres, filled when the dataset is opened
    char* filename;          // full path of the info file (partition block owned by the entry)
    int nDevice;             // card slot 0 or 1
} CHART_3D_DIR_ENTRY;
// Rebuilds the directory from the "*.DDS" files of the cards present (CSD0, CSD1), slot 0 first,
// in directory order, at most 64; closes the open dataset and empties the texture cache. Names
// longer than 126 bytes are left out.
void T_CHART_3D_vBuildDirectory(void);
// Closes the dataset and its texture links, empties the tile list and the texture cache.
void T_CHART_3D_vCloseDataset(void);
// Opens the entry's dataset and its texture links (the name ending "D2T"); the data path becomes
// the dataset's + "3D/". FALSE (everything closed again) when either cannot be opened.
BOOLEAN T_CHART_3D_bLoadDataset(CHART_3D_DIR_ENTRY* pChart);
// The open dataset's tiles and bounds in chart metres, under RES_DAMTILES; cleared by Clear.
void T_CHART_3D_vLoadDatasetTileExtents(CHART_3D_DIR_ENTRY* pChart);
void T_CHART_3D_vClearDatasetTileExtents(void);
// The open entry while its bounds strictly contain the view centre, else the first entry that
// does, else null.
CHART_3D_DIR_ENTRY* T_CHART_3D_pGetCurrentChart(const NAV_VIEW_INFO* pNVI);

// ---- the task's state ----
// One record for all the 3D task's files (t_chart_3d.cpp): the task's own view and display, the
// copies it publishes under RES_CHART3D, the texture cache and the dataset directory. The 3D task
// writes it unless a comment names another writer. No member has an initialiser: the record is
// zero at start, before any initialiser of another file runs.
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
    // The front buffer holds a finished frame; read by the view task.
    std::atomic<BOOLEAN> bActiveBufferValid;
    // A 3D view is being rendered (else the pane shows the highway view); read by the view task.
    std::atomic<BOOLEAN> b3DDataAvailable;
    // The open dataset's tiles, under RES_DAMTILES.
    S32 nDatasetTileCount;
    // Rendering run.
    BOOLEAN bRenderInProgress; // cleared to end the run
    BOOLEAN bGuiActivity;      // the cursor is moving: no tile loading
    U32 u32IterTile;           // tile position within the frame
    BOOLEAN bShutdown;         // the engines are shut: no more rendering
    U16 au16ColorMap[65536];   // (height << 8) | shade
    // The texture cache's order, rebuilt with the directory and kept by the frame.
    TEXTURE_CACHE_LIST s_CacheList;
    // The datasets of the cards present (entries in use), and the one open (null: none).
    CHART_3D_DIR_ENTRY s_Chart3dDirectory[T_CHART_3D_MAX_CHARTS];
    U32 s_u32Num3dCharts;
    CHART_3D_DIR_ENTRY* s_pChart3DCurrentChart;
};
extern T_CHART_3D_STATE g_sChart3D;
// The open dataset's tile bounds in chart metres (nDatasetTileCount of them), under RES_DAMTILES.
extern BOX_BOUNDS g_asChart3DTileBounds[T_CHART_3D_MAX_TILES];

// ---- the task ----
struct MESSAGE_NEW_DATA;
// The view the task works on: the top of the view stack.
NAV_VIEW_INFO* T_CHART_3D_pTop3DView(void);
// Waits for the chart task's set-up (SEMA_CHART3D_SETUP), then rebuilds the directory.
void T_CHART_3D_vSetup3dCharts(void);
// One store change: runs end, frames turn invalid, the directory or the texture cache is rebuilt;
// cursor changes in a bird's-eye cursor view stop tile loading until 2000 ms of quiet.
void T_CHART_3D_vHandleNewData(const MESSAGE_NEW_DATA* pMessage);
// Drains the task's mailbox.
void T_CHART_3D_vHandleMail(void);
// Prepares the view of the current position and view for a run: FALSE (idle) when there is no
// dataset under the centre, 3D is off, the view is not bird's-eye, an item is missing, SNBS is
// outside 16..21 or no tile lies near the camera.
BOOLEAN T_CHART_3D_bNewOrvaneRender(NAV_VIEW_INFO* pNVI);
// The task's start: its mailbox item, subscriptions, timers, the relief engine, the display
// and the colour map.
void T_CHART_3D_vInit(void);
// "Loading Charts" in the window, over the pane's background.
void T_CHART_3D_vChartLoading(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
