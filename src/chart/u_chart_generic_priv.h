// What only the chart-source adapter's files share: the layer list and lake list records, the
// source kind, the path helpers and the 8-bit image conversion.
#pragma once
#include "chart/u_chart_generic.h"
#include "zuriderev/g_types.h"
#include "graphics/g_fonts.h"
#include "lakechart/chart.h"
#include "system/datadict.h"
#include "tamrisk/kimfile.h"
#include <string>
#include <vector>

namespace chart_generic
{
// ---- the layer list (u_chart_generic_layers.cpp) ------------------------------------------------

// One layer record (LAYERITEM). Records move whole, every field with them.
struct LAYER_RECORD
{
    char cLakeName[64]; // lake name; the card name for card records
    char cCountyName[32];
    char cStateName[32];
    // The lake or layer directory with '/' ("%s/" or "%s/%s/"), the root for card records; wider
    // than the 20 bytes of the card format's record so that sub-layer paths fit (a longer one is
    // skipped by the scan).
    char cPath[128];
    char cLakeDir[128]; // carried; nothing fills it
    char cLayerDescriptor[128];
    char cLayerType[16];
    char cGroupLakeId[20];
    char cCacheID[4]; // "%d%c%c"
    char cLayerId[64];
    char cVersion[64];
    double dLat, dLon; // degrees
    U32 u32Width, u32Height;
    U32 u32Acres;
    U32 u32Grouping; // the group (lake or card), 0 upward
    U32 u32GroupID;
    U32 u32GroupDisplayType;
    S32 s32Priority; // smaller first within a group
    LK_MAP_CARD_TYPE eCardType;
};

struct LAYER_LIST
{
    BOOLEAN bIsLoaded = FALSE;
    U32 u32NumGroups = 0;
    std::vector<LAYER_RECORD> records;
};

struct PARTIAL_RECORD
{
    char cLayerId[64];
    char cPath[160]; // the layer directory with '/'
};
struct DUPLICATE_RECORD
{
    char cLayerId[64];
    char cPath[128];
    char cVersion[64];
};

// The adapter's shared state: the layer list and its companions, read and changed under
// RES_CHART_GENERIC only. The card scan (U_CHART_GENERIC_vSetupChartSelect, ..._vAddCard) builds
// them on the navigation task; the navigation, chart and chart select tasks read them through the
// layer-list accessors.
struct CHART_GENERIC_STATE
{
    LAYER_LIST s_AvailableLayers;                    // the cards' layers, grouped by lake or card
    std::vector<PARTIAL_RECORD> s_PartialLayers;     // layers a partial.txt marks incomplete
    std::vector<DUPLICATE_RECORD> s_DuplicateLayers; // layers met again, with the version met
};
extern CHART_GENERIC_STATE s_state; // u_chart_generic.cpp

// The record at u32Index of a loaded list, or null.
LAYER_RECORD* prvRecord(U32 u32Index);
// TRUE when "<cPath>/tarnwold" of the record is a directory.
bool prvLayerDirectory(const LAYER_RECORD& r);
// Empties the list, its companions and the cache-id counters; the records before stay readable
// until the next call (texts handed out point into them).
void prvResetLayers(void);
// Keeps the live records readable while the list is changed in a way that may move them.
void prvRetireLayers(void);
// FALSE once slot u32Device has handed out its last cache id ("0ZA"/"1ZA").
bool prvCacheIdLeft(U32 u32Device);
// Logs every record (and, with bPartial, every partial record).
void prvLogRecords(bool bPartial);
// snprintf into a fixed field; FALSE when the text was cut.
template <size_t N> bool prvSet(char (&field)[N], const char* pcText)
{
    return snprintf(field, N, "%s", pcText ? pcText : "") < (int)N;
}

// ---- paths --------------------------------------------------------------------------------

// TRUE when the path (system form) is a directory / exists, resolved without regard to case.
bool prvIsDirectory(const std::string& path);
bool prvExists(const std::string& path);

// The lines of a text file's first bytes (DD_PATH_s32ReadHead: once a lookup batch) as fgets
// reads them from the file: at most size - 1 characters up to and including a line end; false,
// the line left as it was, at the end. The head must hold every line read.
struct HEAD_LINES
{
    const char* p;
    size_t n;
    size_t at = 0;
    bool Gets(char* line, size_t size)
    {
        if (size == 1) line[0] = 0;
        if (size <= 1 || at >= n) return size == 1;
        size_t k = 0;
        while (k + 1 < size && at < n)
            if ((line[k++] = p[at++]) == '\n') break;
        line[k] = 0;
        return true;
    }
};

// ---- source kind and lake chart (u_chart_generic.cpp) --------------------------------------------

U_CHART_GENERIC_CHART_SOURCE_MODE prvKind(void);
void prvSetKind(U_CHART_GENERIC_CHART_SOURCE_MODE eKind);
// Publishes the kind in IPCS (priority 2).
void prvPublishKind(void);
// One more zoom step below 9 for a newly opened source (SNCL in the left pane of a
// chart-plus-chart view, else SNCS).
void prvNudgeZoom(void);

// ---- the 8-bit image conversion ----------------------------------------------------------------

// Writes the engine's image into the 16-bit destination: engine row r to buffer row
// (pixels_high_full_screen - 1 - r), iWidth pixels each, RGB565 from the palette entry
// (each entry converted once per image).
void prvConvertImage(const ClBitmap* pSource, const ClPalette* pPalette, BITMAP* pDestination);

// ---- vector-tile chart (u_chart_generic_tamrisk.cpp) ----------------------------------------------

// Renders the built-in vector-tile chart into the view: the engine's background, areas and
// lines, then the labels. 0x80000000 after a render; 0 (nothing drawn) when the file set fails
// the engine's check; 0x8100 while the set is being replaced. Chart task, under
// RES_CHART_GENERIC.
ERRORCODE U_CHART_GENERIC_vRenderChart_TsTestChartData(struct tag_NAV_VIEW_INFO* pNVI);
// The vector-tile instance (its file handle and render target), for tests.
const TamriskInstance* prvTamriskInstance(void);

// ---- vector-tile labels (u_chart_generic_labels.cpp) ----------------------------------------------

// A text style's font and line height (pixels); font NULL for a family that has none.
typedef struct tag_TamriskQuillonTextStyle
{
    const FONT_DEF* font;
    int s32FontHeight;
} TamriskQuillonTextStyle;
// An occupied rectangle of the image (pixels, y up).
typedef struct TamriskLabelRectTag
{
    int s32XMin, s32XMax, s32YMin, s32YMax;
} TamriskLabelRect;

// Places and draws the instance's render items into the view's bitmap: spot soundings
// (reserved first, only with bSpotSoundings), lone icons, icons linked to their texts, then the
// other texts and depth labels (depths in eDepthUnit: feet, fathoms, else metres). Sets the
// items' declutter flags; frees nothing. Under RES_CHART_GENERIC.
void prvDrawRenderItems(TamriskInstance* pInstance, struct tag_NAV_VIEW_INFO* pNVI, UNIT_TYPE eDepthUnit,
                        BOOLEAN bSpotSoundings);
// The rectangles recorded by the last label phase (at most 10 000).
S32 prvLabelRectCount(void);
// Region code of a point against xmin..xmax by ymin..ymax: 1 left, 2 right, plus 4 below, 8 above.
int s32GetSide(int x, int y, int xmin, int xmax, int ymin, int ymax);
// Clips a segment to 0..s32MaxBoundaryX by 0..s32MaxBoundaryY (ends included) in at most two
// steps: 0 to draw it (ends moved onto the boundary), 1 when it lies outside. (-10, -10) to
// (810, 490) in 800 x 480 becomes (6, 0) to (793, 480).
int s32ClipLine(int* pStartX, int* pStartY, int* pEndX, int* pEndY, int s32MaxBoundaryX, int s32MaxBoundaryY);
// A point text, justified and offset, with its background and outline; nothing off the image.
void vDrawTextAtPoint(int startX, int startY, struct tag_NAV_VIEW_INFO* pNVI, char* pText,
                      const TamriskTextStyle& eTextStyle, const TamriskQuillonTextStyle& eFontStyle);
// A text turned along the segment (never upside down), centred on its middle.
void vDrawTextFollowLine(int startX, int startY, int endX, int endY, BITMAP* pBitmap, char* pText,
                         const TamriskTextStyle& eTextStyle, const TamriskQuillonTextStyle& eFontStyle);
} // namespace chart_generic
