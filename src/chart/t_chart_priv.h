// What only the chart task's own files share: the task's state record (defined in t_chart.cpp),
// the helpers of the set-up (t_chart_setup.cpp), the image cache (t_chart_images.cpp), the view
// choice (t_chart_view.cpp) and the chart layer. Everything here belongs to the chart task's thread
// unless its comment names another.
#pragma once
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include <atomic>

enum ORVANE_OVERLAY_STYLE
{
    ORVANE_OVERLAY_HIDDEN = 0,
    ORVANE_OVERLAY_LAND = 1,
    ORVANE_OVERLAY_LAND_AND_WATER = 2
};

// A map that cannot be placed (no field, or no height): the view choice passes over it.
constexpr S32 CHART_BEST_SCALE_NONE = -0x7FFF;

// One layer set: base and overlay records of the lake-chart layer list, their cache ids, the
// lake-chart layer type and the overlay alpha (255 opaque .. 0 clear).
struct CHART_LAYER_SET
{
    U32 u32BaseLayerIndex;
    S32 s32OverlayLayerIndex; // -1 none
    char cBaseCacheID[8];     // empty: none
    char cOverlayCacheID[8];
    U32 u32SatelliteMapOption;
    U8 u8Alpha;
};

namespace chart_task
{
// ---- the task's state ------------------------------------------------------------------------
// One record for all the chart task's files. The chart task writes it unless a comment names
// another writer.
struct CHART_TASK_STATE
{
    // ---- the task (t_chart.cpp)
    std::atomic<BOOLEAN> s_bChartsAvailable{FALSE};       // read by every task
    std::atomic<BOOLEAN> s_bInvalidateChartImages{FALSE}; // set by any task, consumed after a wake-up
    // Counts the image cache's resets and the chart reloads: a picture drawn from the charts before
    // the count changed may differ from one drawn now (read by the view task).
    std::atomic<U32> s_u32ChartContentChanges{0};
    BOOLEAN s_bAbortDetailedRender = FALSE;
    std::atomic<BOOLEAN> s_bDetailedRenderingInProgress{FALSE};
    BOOLEAN s_bUpdatingBaseMap = FALSE;
    std::atomic<BOOLEAN> s_bUpdateAutoZoomScale{FALSE};  // cleared by the chart layer
    std::atomic<BOOLEAN> s_bChartDeclutterEnable{FALSE}; // read by the render
    // Flags set by the task and the popup's switch, consumed by the chart layer.
    CHART_BITMAP_STATE s_stateMain = {FALSE, SBS_NONE, FALSE}, s_stateLeft = {FALSE, SBS_NONE, FALSE};
    // Store settings the task follows.
    CHART_SELECT_FILE_TYPE s_ChartSelect = CHART_SELECT_AUTO;
    S32 s_eDataBoxOption = 0;
    BOOLEAN s_bLargeText = FALSE, s_bLargeSymbol = FALSE;
    BOOLEAN s_PellandorixOverlayOnOff = FALSE;
    S32 s_eOverlayStyle = ORVANE_OVERLAY_HIDDEN; // ORVANE_OVERLAY_STYLE
    BOOLEAN s_bGrabInstaneousHeading = FALSE;
    float s_fGrabInstaneousHeading = 0.0f;
    BOOLEAN s_bTessivane = FALSE;

    // ---- chart tables and layer sets, written by the set-up
    // Per chart-file id; filled by the set-up, cleared by every reload.
    MAPDIRECTORY2* s_MapDirectory[T_CHART_MAX_CHARTS] = {};
    S32* s_nBestChartScale[T_CHART_MAX_CHARTS] = {}; // one level per map; CHART_BEST_SCALE_NONE
    RESOURCECONTEXT2* s_pResourceContext[T_CHART_MAX_CHARTS] = {};
    BOOLEAN s_bChartDeviceIsRemovable[T_CHART_MAX_CHARTS] = {};
    CHART_SELECT_FILE_TYPE s_eChartSelectFileType[T_CHART_MAX_CHARTS] = {};
    S32 s_nNumCharts = 0;
    LK_MAP_CARD_TYPE s_eSlotType[2] = {UNKNOWN, UNKNOWN};
    // Card charts are the chart source with the automatic chart selection and the built-in base
    // map is there: the base map is drawn in the place of the internal charts (whose maps only
    // place its views) and around a card's map. Read by the view choice on any task.
    std::atomic<BOOLEAN> s_bBaseMapBesideCards{FALSE};
    CHART_LAYER_SET s_LayerSet = {0, -1, "", "", 0, 255};  // first set
    CHART_LAYER_SET s_LayerSetR = {0, -1, "", "", 0, 255}; // second set

    // ---- the render in progress (t_chart_images.cpp): its view and image (the layer
    // callbacks work on them)
    NAV_VIEW_INFO* s_pNVI = nullptr;
    CHART_IMAGE* s_pChartImage = nullptr;
    // The part of a pane hidden by data boxes and frames, pixels (written by the chart layer on
    // the view task).
    S32 s_nBorderPixelsLeft = 0, s_nBorderPixelsRight = 0, s_nBorderPixelsBottom = 0, s_nBorderPixelsTop = 0;

    // ---- the popup chart window (the chart view's popup): while it shows, only its image is
    // rendered. Switched by T_CHART_vEnableChartInPopupWindow (the waypoint manager on the
    // navigation task) and by the chart layer; the centre is written by the popup's drawing on
    // the view task.
    BOOLEAN s_bHasChartInPopupWindow = FALSE;
    POINT s_ChartInPopupWindowCenterMM = {0, 0};

    // ---- the chart layer (view task): the layer of its last call (a change drops both panes'
    // saved pictures)
    LAYER_ID s_eView = NO_VIEW_PRIORITY;
};
extern CHART_TASK_STATE s_state; // t_chart.cpp

// ---- the set-up and the task (t_chart_setup.cpp, t_chart.cpp) ------------------------------
// The best scale level of a map: lrint(log2(fMinField x 0.00026993904776301513)) + iMaxOvz + 15;
// CHART_BEST_SCALE_NONE for a map without a positive field or with top not above bottom.
S32 prvBestScale(const MAPHEADER2* pHeader);
// The chart kit's language code ("EN" for 0, 15 and above) and the port-services language id
// (3 French, 4 German, 2 Italian, 5 Spanish, else 1) of a UI language.
void prvChartLanguage(U32 u32Language, const char** ppcCode, U32* pu32PortLanguage);
// Closes the charts and clears the tables (the reload's first half), keeping the layer sets.
void prvCloseCharts(void);
// The reactions to CLMB, CLMO, CLRO (after the image cache was reset).
void prvLayerChange(FOURCHARID fcid, S32 s32Value);
// Asks for a slot probe (bProbe) and a reload after the current mail; a render in progress is
// aborted first. Chart task.
void prvRequestReload(BOOLEAN bProbe);
// A card went in or out: a layer that cannot be opened may be probed for again.
void prvAllowReprobe(void);
// The alpha of an overlay transparency in percent: (25 500 - 255 x p) / 100, p limited to 0..100.
U8 prvAlphaOfTransparency(U32 u32Percent);
// Whether a card's base map is offered for the installed one: at the system's start a card
// with a software number, the installed part (or 590702 while none is installed) and another
// minor version or software number; on a card change the installed non-zero part, or 590702
// while none is installed, with another minor version or software number.
BOOLEAN prvBaseMapOffered(U32 u32CardPart, U32 u32CardMinor, U32 u32CardSoftware, U32 u32InstalledPart,
                          U32 u32InstalledMinor, U32 u32InstalledSoftware, BOOLEAN bAtStart);

// ---- image cache (t_chart_images.cpp) --------------------------------------------------------
// All images 0 .. count - 1 unused; under RES_CHART_IMAGES.
void prvResetImageCache(void);
// The 20 image bitmaps over the image area; once, at the task's start.
void prvCreateImages(void);
// Gives back everything borrowed from the image area: 20 images again, all unused.
void prvGiveBackImageArea(void);
// The images in use by the cache now (20 less those in borrowed memory).
S32 prvImageCount(void);
// Forgets the view of a render that ended with an error (a new view or the charts changed).
void prvForgetFailedRender(void);
// Composes a 1024 x 768 composite: overlay pixels 0xF81F show the base, others blend
// (b x (256 - a) + o x a) >> 8 per channel.
void prvCompose(const BITMAP* pBase, const BITMAP* pOverlay, BITMAP* pOut, U8 u8Alpha);
// Pixels per 2^20 metres of a map context.
S32 prvPixelsPerMMM(const MAPCONTEXT2* pMapContext);
// The built-in base map is drawn for a view whose chosen map is this one: with the vector-tile
// source, and beside card charts for an internal map (not in the shop demonstration).
bool prvBaseMapServes(const MAPCONTEXT2* pMapContext);

// ---- store items (t_chart_highway.cpp) ------------------------------------------------------
// An item's value when it exists and is valid.
bool prvReadS32(FOURCHARID id, S32* p);
bool prvReadU32(FOURCHARID id, U32* p);
bool prvReadFloat(FOURCHARID id, F32* p);
// The item exists, is valid and TRUE.
bool prvReadTrue(FOURCHARID id);

// ---- grid (t_chart_fastmap.cpp) -------------------------------------------------------------
// The grid step in degrees at a scale level (levels outside 8..25 take the nearest row): a
// chart's spacing with bCartography, else the wider one.
double prvGridStep(S32 nScale, bool bCartography);
// The kit colour of a grid line at v degrees: 16 whole degree, 17 whole minute, 18 other.
SINT prvGridKit(double v);

// ---- view choice (t_chart_view.cpp) ---------------------------------------------------------
// Rotation difference of two angles in degrees, 0..180.
S32 prvRotationDifference(S32 a, S32 b);
// x into -20 038 300 .. 20 038 300 (one world width, 40 076 600 m, either way), y clamped to
// -15 433 198 .. 15 433 198.
POINT prvWrapCentre(S64 x, S64 y);
} // namespace chart_task

// ---- the chart layer (t_chart_draw.cpp, t_chart_popup.cpp; the view task's thread) -----------
namespace chart_task
{
// What the picture of a pane shows beside the chart, kept by each drawing routine.
struct PANE_MARKS
{
    BOOLEAN bOverzoom; // the map is shown beyond its own scale
    BOOLEAN bNoChart;  // no chart serves the view: the grid alone
};

// The fast outline of a pane, as the chart view and the popup draw it.
struct FAST_MAP_PANE
{
    MAPCONTEXT2* pMapContext;
    BOOLEAN* pbChartTaskSleeping; // the routine's own pause of the chart task
    BOOLEAN bOldEyes;             // large symbols (SCOE) double the pixels per 2^20 m
    BOOLEAN bBordersAfterFastMap; // map borders over a finished outline
    S32 nPaneLeft, nPaneBottom;   // the pane's rectangle, filled before the grid alone
    U32 u32PaneWidth, u32PaneHeight;
};

// The pane's own header over the page: the page's with both clip rectangles the window's.
void prvPaneBitmap(const BITMAP* pPage, const WINDOW_LOCATION& w, BITMAP* pPane);
// The chart kit's context on the whole page, clipped to (left, bottom, width, height): pattern
// off, bitmaps 1:1 upright, transparency attribute (0, 15).
void prvPaneContext(GR_CONTEXT* pGc, const BITMAP* pPage, S32 nLeft, S32 nBottom, S32 nWidth, S32 nHeight);
// The window's rectangle of the page into the saved picture, and back; prvSavedPaneWrites
// counts the saves (view task), so that a pane knows whether the picture still holds its own.
void prvSavePane(BITMAP* pPage, const WINDOW_LOCATION& w);
U32 prvSavedPaneWrites(void);
void prvRestorePane(BITMAP* pPage, const WINDOW_LOCATION& w);
// The highway view's chart of a map context chosen for it: land, grid, land lines and (bNavaids)
// aids, as T_CHART_eRenderPerspectiveLand and ...LandLineAndNavaids draw them around the grid.
// What is read is kept (up to 512 KB of steps) and drawn again, without reading the chart, for
// the same map, zoom and context origin while the charts' content count and the aids setting
// stay the same: a moved boat re-projects it (*pbKept TRUE). The first error of either pass
// (view task).
ERRORCODE prvPerspectiveChart(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI, BOOLEAN bNavaids, bool* pbKept);
// The built-in base map in perspective over the ground rows of the view's pane (below the
// sky band), for a view the base map serves (view task).
void prvPerspectiveBaseMap(NAV_VIEW_INFO* pNVI);
// How many times prvPerspectiveChart read the chart afresh.
U32 prvPerspectiveReadings(void);
// Pixels per 2^20 m of a scale level as nominal: 2^(32 - level) (level limited to 3 .. 31).
S32 prvNominalPixelsPerMMM(S32 nScale);
// The map offset SCOT / SCON when readable and not zero (east, north metres).
bool prvMapOffset(POINT* pptOffset);
// The saved view still serves the new one: rotation within 5 degrees, the same level, the
// centre within half a pixel; then the new view takes its centre and rotation.
bool prvSavedViewSurvives(const NAV_VIEW_INFO& saved, NAV_VIEW_INFO* pNVI);
// The pause of the chart task's render while a fast outline reads charts on the view task.
void prvPauseChartTask(BOOLEAN* pbSleeping);
void prvResumeChartTask(BOOLEAN* pbSleeping);
// SBS_FAST_IN_PROGRESS to SBS_FAST_COMPLETE, SBS_PARTIAL_PLUS_FAST_IN_PROGRESS to its complete.
void prvFastMapFinished(CHART_BITMAP_STATE* pState);
// The fast outline of a pane with nothing to show (the grid alone where no chart serves); the
// scale bar is the caller's. pMarks gets the corner texts' flags.
void prvFastMap(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                PANE_MARKS* pMarks);
// The outline of a restored picture continued.
void prvContinueFastMap(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                        PANE_MARKS* pMarks);
// What a chart layer chose for its pane once the cache was asked.
struct PICTURE_CHOICE
{
    bool bRestore; // the saved picture (an outline in progress goes on over it)
    bool bFastMap; // a fast outline
    bool bBar;     // the scale bar is due
};
// The saved picture back into the window, with its view's scale and centre pixel.
void prvRestoreSaved(BITMAP* pPage, const WINDOW_LOCATION& w, const NAV_VIEW_INFO& saved,
                     NAV_VIEW_INFO* pNVI);
// A covering image placed: in a picture that shows the outline over a partial image the saved
// picture stays until the image is complete; else the image is shown (the marks from it, the
// chart task resumed, the state complete, the bar due).
PICTURE_CHOICE prvCoveringChoice(BOOLEAN bOverzoom, BOOLEAN bComplete, const FAST_MAP_PANE& fast,
                                 CHART_BITMAP_STATE* pState, PANE_MARKS* pMarks);
// The choice carried out (eBefore the state before it) and the scale bar drawn where due.
void prvFinishPicture(NAV_VIEW_INFO* pNVI, BITMAP* pPage, const WINDOW_LOCATION& w,
                      const NAV_VIEW_INFO& saved, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                      PANE_MARKS* pMarks, RENDERING_STATE eBefore, PICTURE_CHOICE choice, LAYER_ID eView,
                      S32 nHeight);
// The scale bar at the pane's left, or at its right in views 40 and 47.
void prvPlacedScaleBar(NAV_VIEW_INFO* pNVI, LAYER_ID eView, S32 nClipLeft, S32 nClipRight, S32 nClipBottom,
                       S32 nHeight);
// ICPM: the pixels per 2^20 m of the pane drawn.
void prvPublishPixelsPerMMM(S32 nPixelsPerMMM);
// The chart kit's colour for a colour-table entry (a direct colour).
SINT prvTableColour(U32 u32Entry);
// The port-services symbols of the images (stand-ins) into the kit's bitmap slots 10 to 12.
void prvInstallPortServicesSymbols(void);
} // namespace chart_task
