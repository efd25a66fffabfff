// The lake-chart raster engine, as far as the chart-source adapter and the shoreline reader use
// it: one heap block of its own, instances over a card or lake directory (the engine opens its
// "Tarnwold/" directory there), renders of a view into an 8-bit image with the instance's
// palette, the card name, the nearest scale it has, the texts of objects near a position, and
// UTM conversion. The card files it reads are described at the top of lakechart/tzw_tiles.h.
//
// Calls take no lock and keep state in the engine; the adapter serialises them under
// RES_CHART_GENERIC (one instance in the process). Paths are the system's ("/mnt/mmc0/Alpha/"),
// resolved without regard to case on the host.
#pragma once
#include "lsvc/l_types.h"

typedef int CL_BOOL;
typedef void* ClInstanceHandle;
typedef void* ClEnumTextHandle;

// The engine's 8-bit image: palette indices, row 0 the southernmost (the adapter writes it to
// the last buffer row of its 16-bit destination), rows iWidth bytes apart.
typedef struct ClBitmapTag
{
    int iWidth;
    int iHeight;
    unsigned char* pData;
} ClBitmap;

typedef struct ClColorTag
{
    unsigned char ucRed;
    unsigned char ucGreen;
    unsigned char ucBlue;
} ClColor;

// The instance's palette; entries from nColorCount on are unused (black). Entry 0 is the colour
// of pixels the card has no data for (off the grids, or a tile the card lacks).
typedef struct ClPaletteTag
{
    int nColorCount;
    ClColor colors[256];
} ClPalette;

// The view of a render.
typedef struct ClRenderChartParamsTag
{
    double dblLatitude;  // degrees of the view centre (the image centre)
    double dblLongitude; // degrees
    double dblScale;     // ground metres per image pixel asked for
    CL_BOOL bIsNorthUp;
    int iHeadingRotation; // degrees: the world turns counter-clockwise by it in the image
    int iLakeLevelOffset;
    int iHighLightTWLakes;
    int iSeamless;
    int iWantDepthColors;
    int iWantContourLines;
    int iHighlightDepth;
    int iHighlightDepthRange;
    CL_BOOL bShowSafetyDepths;
    int iSafetyDepth;
} ClRenderChartParams;

// Called between tiles of a render; TRUE stops it (result CL_RENDER_ABORTED).
typedef CL_BOOL (*ClAbortFunction)(ClInstanceHandle hInstance, void* pData);

// Render results.
constexpr int CL_RENDER_OK = 0;
constexpr int CL_RENDER_NO_MEMORY = 2; // the heap cannot hold the render's tile buffers
constexpr int CL_RENDER_ABORTED = 3;
constexpr int CL_RENDER_NO_IMAGE = 13; // no tile of the card lies in the view (also: bad arguments)

// ---- heap ----------------------------------------------------------------------------------

// Gives the engine its one heap block (more than 15 bytes; used in 8-byte units from its first
// 8-byte boundary). FALSE when a heap is set already or the block is null or too small.
CL_BOOL ClSetHeap(void* pHeap, U32 u32Size);
// Hands the block back in *ppHeap (when ppHeap is given) and resets the allocator: whatever
// lived in the heap is gone. 1.
int ClReleaseHeap(void** ppHeap);

// ---- instances -------------------------------------------------------------------------------

// An instance on the card or lake directory pcPath (ending in '/'), from the heap; NULL when
// no heap is set, it is full, or the directory's set-up (UTM zone 1 to 60) or grid definitions
// cannot be read.
ClInstanceHandle ClCreateInstance(const char* pcPath);
// Closes the chart state and frees the instance; NULL is ignored.
void ClDestroyInstance(ClInstanceHandle hInstance);
// Points the instance at another directory: TRUE. When that directory cannot be read the
// instance is freed (the handle is dead) and the result is FALSE.
CL_BOOL ClCreatePath(ClInstanceHandle hInstance, const char* pcPath);

// Renders the view into pBitmap: the grid whose metres per pixel lie nearest dblScale is drawn
// one tile pixel to one image pixel about the image centre, turned by iHeadingRotation.
// CL_RENDER_OK, CL_RENDER_NO_MEMORY, CL_RENDER_ABORTED (pfnAbort said TRUE between two tiles)
// or CL_RENDER_NO_IMAGE. The other view fields are kept for ClGetLastRender.
int ClRenderChart(ClInstanceHandle hInstance, const ClRenderChartParams* pParams, ClBitmap* pBitmap,
                  ClAbortFunction pfnAbort, void* pData);
// The instance's palette (owned by the instance, filled as renders meet colours); 0.
int ClGetChartPalette(ClInstanceHandle hInstance, ClPalette** ppPalette);

// The card name (the 12 characters of the set-up file, at most nLen - 1 of them) of the card
// whose root is pcRoot ("/mnt/mmc0/"); TRUE when the set-up file reads.
CL_BOOL ClChartCardName(const char* pcRoot, char* pcName, int nLen);
// The scale (metres per pixel) of the open instance's grid nearest dblScale; dblScale itself
// without an instance.
double ClAdjustToClosestScale(double dblScale);

// ---- object texts -----------------------------------------------------------------------------

// Starts listing the objects of the instance's text file within dblDistance ground metres of
// the position (dblScale is not used); TRUE when the file opened.
CL_BOOL ClBeginEnumObjectsText(ClInstanceHandle hInstance, double fLatitude, double fLongitude,
                               double dblDistance, double dblScale, ClEnumTextHandle* phEnum);
// The next object's text (its lines separated by tabs), cut to nBufLen - 1 characters; TRUE
// while there was one.
CL_BOOL ClEnumNextObjectText(ClEnumTextHandle hEnum, char* pcBuf, int nBufLen);
// Ends the listing; NULL is ignored.
void ClEndEnumObjectsText(ClEnumTextHandle hEnum);

// Contour following for a trolling-motor link: not part of this engine, NULL.
void* ClTZWPilotInit(ClInstanceHandle hInstance, double fLatitude, double fLongitude, double dblDistance,
                     int maxTrackPoints, double trackPointSpacing, char* pickText, int* pnPickDepth,
                     int* pnazimuthFromStart, int* pndeeperFlag, int* pnuserPicked);

// ---- render options ----------------------------------------------------------------------------

// The layer type of the next render (the satellite option 0, 1 or 2 of the layer set).
void ClSetLayerType(U32 u32Option);
// Whether the overlay layer, not the base layer, is being rendered.
void SetOverlayInProgressTW(BOOLEAN bOverlay);
// TRUE when the card the instance opened last has metric depth data.
BOOLEAN IsPlotrafixMetric(void);

// What the last ClRenderChart was given (parameters, layer type, overlay flag); FALSE before
// the first. For tests.
BOOLEAN ClGetLastRender(ClRenderChartParams* pParams, U32* pu32LayerType, BOOLEAN* pbOverlay);

// ---- UTM ---------------------------------------------------------------------------------------

// Northing and easting on ellipsoid id (23 is WGS 84) in zone ZoneNumber of the hemisphere
// given (1 north: northings from the equator; 0 south: from 10 000 000 m south of it); the
// zone the point really lies in as "%d%c" into cUTMZoneActual (4 bytes, may be null). 0; -1 for
// an unknown ellipsoid, a latitude beyond 90 degrees, a longitude beyond 360 or a zone beyond 60
// (nothing written). UTMtoLL is the one of fishing/latlong_utmconversion.h.
int LLtoUTM(int ReferenceEllipsoid, double Lat, double Long, double* pUTMNorthing, double* pUTMEasting,
            int ZoneNumber, char* cUTMZoneActual, int hemisphere);
