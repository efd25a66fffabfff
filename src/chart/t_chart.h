// The chart task: the one thread that owns the chart sources and the cache of rendered chart
// images. It probes the card slots, sets the charts up, renders the images the chart panes
// need in the background on a one-second tick and reacts to its mail (settings, cards, the
// base-map update). This header is its face to other tasks: the queries and requests, the
// image cache the chart layers draw from, the view choice, and the chart layer's draw
// function. Chart-kit statuses: 0x80000000 success, 0x1xxxxxxx warnings, smaller values
// errors (0x8100: render aborted or a chart read failed).
#pragma once
#include "chart/u_chart_cache.h"
#include "graphics/g_fonts.h"
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "nav/t_nav.h"
#include "position/datum.h"
#include "ui/u_view.h"
#include "zuriderev/gp2chart.h"
#include <mutex>

struct tag_BPTable;
typedef struct tag_BPTable BPTABLE;

constexpr S32 T_CHART_MAX_CHARTS = 472;           // chart-file ids 0..471
constexpr S32 T_CHART_IMAGES = 20;                // cached chart images
constexpr S32 T_CHART_IMAGE_WIDTH = 1024;         // pixels
constexpr S32 T_CHART_IMAGE_HEIGHT = 768;         // pixels
constexpr U32 T_CHART_IMAGE_BYTES = 1572864;      // 1024 x 768 RGB565
constexpr ERRORCODE T_CHART_ERR_ABORTED = 0x8100; // render aborted, or a chart read failed

// What a chart counts as for the chart selection (SCSL).
enum CHART_SELECT_FILE_TYPE : U32
{
    CHART_SELECT_AUTO = 0,
    CHART_SELECT_INVALID = 0,
    CHART_SELECT_INTERNAL = 1,
    CHART_SELECT_CHART = 2,
    CHART_SELECT_FINMARK = 3,
    CHART_SELECT_TAMRISK_BASEMAP = 4,
    MAX_CHART_SELECTIONS = 5
};

// The pane an image is rendered for; popup requests are stored and matched as main.
enum CHART_TYPE : U8
{
    CHART_TYPE_MAIN = 0,
    CHART_TYPE_LEFT = 1,
    CHART_TYPE_WEATHER = 2, // never rendered
    CHART_TYPE_POPUP = 3
};

// What a pane's saved picture holds (the chart layer's own state).
enum RENDERING_STATE
{
    SBS_NONE = 0,
    SBS_FAST_IN_PROGRESS = 1,
    SBS_FAST_COMPLETE = 2,
    SBS_PARTIAL_PLUS_FAST_IN_PROGRESS = 3,
    SBS_PARTIAL_PLUS_FAST_COMPLETE = 4,
    SBS_COMPLETE = 5
};

// The saved-picture state of one chart pane. The chart task sets the two flags, the chart
// layer consumes them.
typedef struct bitmap_state_tag
{
    BOOLEAN bInvalidateSavedBitmap; // the saved picture must not be reused
    RENDERING_STATE eSavedBitmapState;
    BOOLEAN bBitmapUpdateAvailable; // newer image content since the picture was saved
} CHART_BITMAP_STATE;

// One cached chart image of 1024 x 768 pixels and the view it was rendered with. The lists
// and fields change only under RES_CHART_IMAGES; pixels are drawn and copied without it.
typedef struct chart_image_tag
{
    struct chart_image_tag* pOlder; // next older in use, or next of the unused list
    struct chart_image_tag* pNewer; // next newer in use
    S32 nChartRotation;             // degrees; -5 while the slot is prepared
    S32 nChartScale;                // scale level; 7 while prepared or not yet published
    BITMAP* pBitmap;
    S32 nPixelsPerMMM;        // pixels per 2^20 metres
    POINT ptCenterRel;        // the view centre in the map context's pixel grid
    GP_ROTCONTEXT RotContext; // centre (512, 384)
    MAPCONTEXT2 MapContext;
    S32 nSuitability; // of the chosen map for the scale; larger is better
    BOOLEAN bRenderComplete;
    BOOLEAN bChartView;
    char PathID[8];                // layer cache id, "%s%sO" for a composite, or "INVALID"
    U8 PlotrafixTransparency;      // overlay alpha of a composite, 0 for plain images
    U8 Chart_Type;                 // CHART_TYPE
    S32 s32SfsSequenceNo;          // fishing-spot overlay drawn into it, 0 none
    double dTamrskScaleAdjustment; // vector-tile source: requested / the map's own scale
    BOOLEAN bBaseMap;              // the built-in base map in an internal chart's place, placed as
                                   // the vector-tile source's images
} CHART_IMAGE;

// Port-services tables per chart-file id (null where a chart has none): those inside a chart
// file and those of its linked BP2 file. Written by the chart set-up on the chart task.
extern BPTABLE* g_pBluePagesTable[T_CHART_MAX_CHARTS];
extern BPTABLE* g_pBluePagesTable2[T_CHART_MAX_CHARTS];
// Held while the tables are searched (any task) and while the reload clears or fills them, so
// that no search reads a table the reload is taking away. Taken before g_U_CHART_CACHE_mutex.
extern std::mutex g_T_CHART_PortServicesMutex;

// ---- the task -------------------------------------------------------------------------------

// The task body: T_CHART_vInit, then waits and dispatches for ever.
void T_CHART_vMain(void);
// The task's start (mailbox TCRT, defaults, image cache, subscriptions, palettes) and one
// dispatch of a semaphore of its wait list, as the main loop runs them; the tests drive the
// task through these two on the chart task's thread.
void T_CHART_vInit(void);
void T_CHART_vHandleSemaphore(SEMA sema);
// Drains the chart mailbox; bDetailedRenderInProgress TRUE inside a render's checkpoint, where
// requests that need the charts closed (reloads, slot probes) only abort the render and wait
// for its end.
void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress);
// The checkpoint between the layers of a detailed render: handles waiting mail and the view
// task's pause request (at most 5000 ms); TRUE when the render must stop.
BOOL T_CHART_bCheckpointDetailed(void);
// TRUE while an abort of the detailed render is asked (the lake-chart engine polls it).
BOOL T_CHART_bAbortDetailedRender(void);
BOOLEAN T_CHART_bRendering(void);       // a detailed render runs
BOOLEAN T_CHART_bChartsAreLoaded(void); // charts set up (FALSE during a reload)
// Fix state for the boat symbol: with IPFI valid and not 0 and a valid position, TRUE exactly
// when the heading is invalid; else TRUE when IPFI is valid, FALSE when it is not.
BOOLEAN T_CHART_bGPSNoFix(void);
// Saved pane pictures and cached images are dropped (the cache at the task's next wake-up).
// Any task.
void T_CHART_vReRenderAll(void);
// Asks the chart task to load the charts again in the UI language u32Language; the reload runs
// on the chart task (after a render in progress, which is aborted). Any task; does not wait.
void T_CHART_vReloadCharts(U32 u32Language);
// Menu action: declutters the chart (only the coastline group) for 10 s; a good click. Any task.
void T_CHART_vChartDeclutter(void);
// Ends an active declutter at once. Any task.
void T_CHART_vChartDeclutterHandleZoom(void);
// Remembers whether the overlay-transparency item of the first (bRight FALSE) or second layer
// set is registered. TRUE.
BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight);

// ---- slots and set-up ------------------------------------------------------------------------

// Probes slot 0 (slot 1 is never probed: CSL1 stays UNKNOWN), publishes CSL0 and CSL1, then
// writes CSLR TRUE for the navigation task, which builds the lake-chart layer list and drops
// CSLR. Chart task.
void T_CHART_vEstablishChartTypesInSlots(BOOLEAN bForce);
// Sets the charts up for UI language u32Language (waits while CSLR is TRUE). Chart task.
void T_CHART_vSetupCharts(U32 u32Language);
// Layer indices of both layer sets back to base 0 without overlay: publishes CALT 0, CLMB 0,
// CLMO -1, CLGB 0, CLGO -1, CLRO -1, CLGR -1 and CART 0 (priority 2).
void T_CHART_vResetLayerIndices(void);
// The chart settings' defaults: priority 2 when bForceFactoryDefaults, else 15 (stored values win).
void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// The lake-chart layer type (0, 1 or 2) of the first (bRight FALSE) or second layer set.
void T_CHART_vSetSatelliteLayer(U32 u32Base, S32 s32Overlay, BOOLEAN bRight);
// The "Map Source" selector (SCSL) in the "Chart" tab with the sources the cards offer; a
// chosen chart card that is gone switches the selection to Auto with a note.
void T_CHART_vRegisterChartSelectMenuItem(void);
// The same, for the navigation task.
void T_CHART_vCallRegisterChartSelectMenuItem(void);
// The resource context of chart-file id nChartId: FALSE for a null argument; FALSE with NULL
// stored for -1 or a chart without one. Any task (reads the tables without a lock).
BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2** pResourceContext, SINT nChartId);
// The map directory of chart-file id nChartId (NULL for -1 or none); whether it is not NULL.
BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2** pMapDirectory, int nChartId);

// ---- image cache and background render ----------------------------------------------------------

// Lends nBytes (rounded up to 16) from the top of the image area until the next reload; the
// images it covers leave the cache. Fatal "T_CHART_pvMalloc failed." when the area is
// exhausted. Chart task.
void* T_CHART_pvMalloc(U32 nBytes);
// The same, NULL (nothing lent) instead of the fatal error, for sizes read from outside data.
void* T_CHART_pvTryMalloc(U32 nBytes);
// The start of the image area (20 x 1 572 864 bytes); the flash-store updater uses it whole.
void* T_CHART_vpAlloc(void);
// The best cached image for a view (RES_CHART_IMAGES taken here): a covering one
// (*pbCovered TRUE), else the least overshooting within the margins (*pbCovered FALSE), else
// NULL (*pbCovered TRUE). A found image becomes the most recently used and *pptCenterRel its
// pixel of the view centre. No path: nothing matches.
CHART_IMAGE* T_CHART_pGetChartImage(POINT* pptCenterMM, S32 nChartRotation, S32 nChartScale,
                                    POINT* pptCenterRel, BOOLEAN* pbCovered, BOOLEAN bHasOffset,
                                    char* ChartPathString, U8 ChartTransparency, U8 Chart_Type,
                                    BOOLEAN bOldEyes);
// Moves an image to the unused list.
void T_CHART_vReturnUnusedChartImage(CHART_IMAGE* p);
// Chooses the view for pChartImage and tells whether pExistingChartImage is still good enough.
BOOLEAN T_CHART_bIsChartImageSuitable(NAV_VIEW_INFO* pNVI, CHART_IMAGE* pChartImage,
                                      CHART_IMAGE* pExistingChartImage, S32 nSuitability,
                                      BOOLEAN bCoveredByView, BOOLEAN bCoveredByImage);
// Places the best cached image into the pane of pNVI (lower left at nClipLeft, nClipBottom)
// and takes its rotation, rotation context and pixels per 2^20 m into the view; TRUE when one
// was placed. View task.
BOOLEAN T_CHART_bRenderingAvailable(NAV_VIEW_INFO* pNVI, S32 nClipLeft, S32 nClipBottom, BOOLEAN* pbOverzoom,
                                    BOOLEAN* pbCovered, BOOLEAN* pbComplete, BOOLEAN bHasOffset,
                                    U32 nLeftPane);
// One background render for a pane at scale level nChartScale; FALSE when nothing could be
// rendered for it. Chart task.
BOOLEAN T_CHART_bBackgroundRender(U32 nChartScale, CHART_TYPE eChartType);
// Draws every chart layer into the image of pNVI; 0x80000000, 0x8100 (aborted, or a chart read
// failed) or the chart kit's error. Chart task.
ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2* pMapContext, RESOURCECONTEXT2* pResourceContext,
                                     NAV_VIEW_INFO* pNVI, CHART_TYPE eChartType);

// ---- view choice, scale and orientation -----------------------------------------------------------

// Chooses the map that best serves a view at scale level nChartScale around pptCenterMM and
// sets pMapContext up for it: 0x80000000; 0x10008108 when no map serves the point (also with
// no chart open); 0x8100 when a chart read failed; or the chart kit's error. Suitability
// (larger is better, 0 an exact card map) and covered are written when given. Any reading task.
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT* pptCenterMM,
                              MAPCONTEXT2* pMapContext, POINT* pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32* pnSuitability, BOOLEAN* pbCovered, BOOLEAN bOldEyes);
// Clears header, zoom, map view and chart view, all layers off, video size nSizeX x nSizeY.
void T_CHART_vInitializeMapContext(MAPCONTEXT2* pMapContext, S32 nSizeX, S32 nSizeY);
// The map context of the chart view now shown (1024 x 768, scale SNCS, or SNCL in the left pane
// of a chart-plus-chart view) and the resource context of its chart (NULL when none).
BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, const POINT* pptCenterMM,
                                      MAPCONTEXT2* pMapContext, RESOURCECONTEXT2** ppResourceContext);
// Mercator metres to the map context's pixel grid (wrapping at the date line in x).
void T_CHART_vConvertMMtoRelPixel(const MAPCONTEXT2* pMapContext, const POINT* pptMM, POINT* pptRel);
// The scale level (10 to 25) that shows both points in a xSize x ySize pane.
S32 T_CHART_sGetAutoRangeScale(const POINT* pptBoatMM, const POINT* pptWaypoint, U32 xSize, U32 ySize);
// Chart rotation in degrees for the orientation SCOR (north-up 0, head-up, course-up).
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive);
// Speed range of a speed in mph: below 6 0, 6-20 1, above 20 up to 49 2, above 49 3.
S32 T_CHART_s32GetSpeedRange(float fSpeedOverGroundMPH);
// Auto-zoom level of the speed over ground: 13, 14, 15 for ranges 1-3, 0 for range 0.
S32 T_CHART_s32GetAutoZoomScale(void);
// Once per render tick: TRUE when the speed has stayed three checks in an adjacent range.
BOOLEAN T_CHART_bCrossSpeedRange(void);
// GPS error state shown over a chart; boat position and heading out. FALSE without a fix item.
BOOLEAN T_CHART_bCheckErrorConditions(S32* pnBoatLat, S32* pnBoatLon, float* pfBoatHeading);

// ---- chart view (view task's thread) ---------------------------------------------------------

// What a fast outline returns when a chart read under it failed (the chart went away).
constexpr ERRORCODE T_CHART_ERR_FAST_MAP_READ = 0x8140;

// Draw function of the 2D chart layers (the navigation task registers it in every chart pane):
// the pane's geometry (centre, rotation, scale, vessel and map offset), the best cached image
// or the saved picture, else a fast outline drawn here, else the grid alone; map borders,
// scale bar, corner texts, the navigation overlay. The left pane of the chart-plus-chart views
// (45, 74, 58) keeps its own state and scale (SNCL). Wakes the chart task when nothing cached
// fits. View task.
void T_CHART_vDrawChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Scale bar with its middle at nYPosition, the bar at nXPosition and its label right of it
// (the second: left of it, no shift past the data boxes). Nothing in the demonstration mode.
void T_CHART_vRenderChartScale(NAV_VIEW_INFO* pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF* pFont);
void T_CHART_vRenderChartScaleOnRight(NAV_VIEW_INFO* pNVI, S32 nXPosition, S32 nYPosition,
                                      const FONT_DEF* pFont);
// Up to three texts (27-language tables, each may be NULL) stacked right-aligned from the top
// of the pane; nothing while the popup chart is on.
void T_CHART_vDrawUpperRightStrings(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec, S32 nWindowWidth,
                                    const char* const* pString1, const char* const* pString2,
                                    const char* const* pString3);
// Outlines of the loaded maps (pMapDirectory: the chart task's table by chart-file id) in
// colour-table entry 24; Zuriderev charts only, SCMB 1 card maps only, 0 none.
void T_CHART_vRenderMapBorders(NAV_VIEW_INFO* pNVI, MAPDIRECTORY2** pMapDirectory);
// The direction the vessel offset is held in: FALSE (nothing written) in course-up; else TRUE
// with the held heading while the boat keeps within 15 degrees of it, the boat heading else.
BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float* fVesselOffsetAngle);
// The vessel offset in pixels east and north of the view: the point a third of the pane away
// in the heading's direction on the pane's rectangle; FALSE when it is off (SVOS not 1, below
// the speed SNOS, items unreadable, a pane of no size).
BOOLEAN T_CHART_bGetVesselOffsetPixelDistance(NAV_VIEW_INFO* pNVI, float* fOffsetPixelX, float* fOffsetPixelY,
                                              BOOLEAN bLeftPane);
// The fast outline (land lines, land points, lake areas in kit colour 0) of the map chosen into
// pMapContext, over the view of pNVI; bContinue resumes where the last call stopped. It stops
// after 100 ms, or when the view has changed to one without a chart pane, tested before every
// 64th vector: 0x80000000 finished; T_CHART_ERR_ABORTED (0x8100) stopped, call again;
// T_CHART_ERR_FAST_MAP_READ a chart read failed; or the chart kit's error. Reading task.
ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI, BOOLEAN bContinue);
// The latitude/longitude grid over the view: with bHasCartography the spacing of a chart (6'
// at level 17), else the wider one (2' at level 17); whole degrees in kit colour 16, whole
// minutes 17, others 18; in the user's datum.
void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO* pNVI, BOOLEAN bHasCartography);
// The latitude and the longitude line of one grid position (in datum Datum) within
// nLimitsMM of the centre: TRUE when either was drawn.
BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO* pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum);
// Layer callbacks of the detailed render: aerial photos, fill of unfilled areas, grid, and the
// publishing of a partly rendered image. (void* is the layer drawing's window record.) Chart task.
void T_CHART_vLayerCodeCallbackDrawAerialPhotos(void* pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackFillUnfilledAreas(void* pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackLatLonLines(void* pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackHidden(void* pChartWinInfo, UCHAR ucLayerCode);
// Port-services symbols (ports below level 16, tide and current stations below 19) into the
// image of pNVI: 0x80000000, or 0x8100 when a chart read failed. Chart task.
ERRORCODE T_CHART_eRenderBluePageInfo(NAV_VIEW_INFO* pNVI);

// ---- perspective (highway) view ----------------------------------------------------------------

struct BOX_BOUNDS_tag;
// Draw function of the bird's-eye panes: the chart seen from e = 2^(level SNBS - 6) metres
// behind the boat (or the cursor in its own view, turned to ICHD) and e / 2 above it along the
// heading (IHDC when readable): land, lakes, land lines, navigation aids (SCSN), grid, sky, the
// navigation overlay and compass, and the 3D dataset tiles' outlines (SCMB). An unchanged scene
// is the saved picture again; a picture whose chart read failed, or an expedited one, is not
// kept. View task.
void T_CHART_vDrawHighwayView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// CenterOffset, nEyeOffsetMM and nPixelsPerMMM of a perspective pane from nChartScale, published
// as IBCX, IBCY, IBEO, IBPM and IBCR (the clip right).
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO* pNVI, S32 s32ClipLeft, S32 s32ClipRight,
                                         LAYER_ID eView);
// 2^(level - 6); 0 when level - 6, as an unsigned byte, is 32 or more.
S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale);
// ((859 - the data-box x origin) / 60) << (32 - level): factor 14, or 11 with data boxes; 0 when
// the shift, as an unsigned byte, is 32 or more.
S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale);
// Colour-table entry 179 from the custom palette of SPAL (2 the black background, else white).
void T_CHART_vSetOrvaneHighwayViewCustomColor(U32 u32ColorIndex);
// The sky (0x3B51) over the top 105 rows of the bitmap's clip, around the last perspective
// centre x.
void T_CHART_vDrawHighwaySky(BITMAP* pBitmap);
// The outlines of 3D dataset tiles (south, west, north, east metres) in custom colour 4, cut to
// the visible region.
void T_CHART_vDrawHighwayTileOutlines(NAV_VIEW_INFO* pNVI, const struct BOX_BOUNDS_tag* pTiles, int nTiles);
// Grid, navigation overlay, navigation aids (SCSN), sky and compass over a 3D frame
// (bOrvaneRender TRUE: drawn through the 3D renderer). The 3D view's thread.
void T_CHART_vDrawOrvaneHighwayViewOverlay(NAV_VIEW_INFO* pNVI, LAYER_ID eView);
// Perspective content of a map chosen at level - 2 into a 2048 x 1536 context: filled land and
// lakes (with points), and land lines and points and/or navigation aids. 0x80000000; 0x8100
// when a chart read failed (logged); a chart-kit error stops them and is returned.
ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI);
ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids);
// 17 + 17 grid lines around the centre at the plain grid's step (half of it in a 3D frame).
void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO* pNVI);
// The visible part of the chart line y = nY (x = nX) in metres from the centre: TRUE when not
// empty.
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32* nMinX, S32* nMaxX, GP_ROTCONTEXT* pRotContext,
                                    S32 nEyeOffsetMM);
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32* nMinY, S32* nMaxY, GP_ROTCONTEXT* pRotContext,
                                    S32 nEyeOffsetMM);

// ---- popup chart window ---------------------------------------------------------------------

// Popup mode on or off (the waypoint manager). Off: both panes' saved pictures and the cached
// images are dropped, so the full-size chart is drawn afresh. Any task.
void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable);
// The popup chart in the window of psWindowSpec, centred on *pChartCenterPosition (Mercator
// metres) at scale INCN, with the navigation items of pTwrItemsToShow (ended by 0xFFFF). Only
// in popup mode. View task.
void T_CHART_vDrawChartInPopupWindow(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec,
                                     POINT* pChartCenterPosition, U16* pTwrItemsToShow);
