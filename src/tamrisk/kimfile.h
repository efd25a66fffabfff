// The vector-tile chart engine's interface: checking, opening and closing a chart file set
// ("<base>.kim" and its segment files "<base>.k01" .. "<base>.k99"; format at the top of
// kimfile_reader.cpp), its identity numbers, the view of an instance, drawing the background,
// areas and lines of the view, the render items and text styles it hands back for labels, and
// the point query.
//
// The calls never throw and never fail loudly: a damaged or missing file set, a NULL handle or
// instance, or a view that cannot be drawn gives the empty result named at each call, and a
// damaged file set a log line ("KIM: ..."). Paths are the system's ("/usr/lorvat/jqbmus.kim",
// "/mnt/mmc0/jqbmus.kim"): the engine resolves them (data directory, host root, card names
// without regard to case). The calls take no lock: the adapter calls the ones that work on its
// instance under RES_CHART_GENERIC; the check and the identity calls may run on any thread.
//
// Memory: an open file set is held whole from the open to the close (its themes, icons and
// every segment's features: about the size of its files, at most 16 MiB of main file and 99
// segments of 512 MiB, which the check refuses beyond); nothing is kept between renders but
// the last render's items and text styles, which the next render replaces, so zooming and
// panning grow nothing.
#pragma once
#include "graphics/g_icon.h"
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "zuriderev/gp_gl.h"

// An open file set; NULL is no file set.
typedef struct KimFile_tag* KimFileH;

enum TamriskFontFamilyType : S32
{
    TamriskFontFamilyType_MyriadProRegular = 0,
    TamriskFontFamilyType_MyriadProBold = 1
};
enum TamriskTextPositionType : S32
{
    TamriskTextPositionType_Point = 0,
    TamriskTextPositionType_Line = 1,
    TamriskTextPositionType_Splined = 2,
    TamriskTextPositionType_Polygon = 3
};
enum TamriskTextJustificationType : S32
{
    TamriskTextJustificationType_Left = 0,
    TamriskTextJustificationType_Center = 1,
    TamriskTextJustificationType_Right = 2
};

// A text style of the chosen theme, as the file holds it (values are not checked: a family
// other than 0 or 1 is possible, and the engine then gives its items no text style).
typedef struct tag_TamriskTextStyle
{
    TamriskFontFamilyType fontFamily;
    U8 uSize; // size code
    COLOR textColor;
    U8 uOutlineThickness;
    COLOR outlineColor;
    U8 uBackground; // 0 or 1
    COLOR backgroundColor;
    U8 uPixelPadding;
    U8 uTransparency;
    U8 uStrokeThickness;
    COLOR strokeColor;
    TamriskTextPositionType textPosition;
    TamriskTextJustificationType textJustification;
    S8 horizontalOffset; // pixels
    S8 verticalOffset;   // pixels
    S16 tracking;
    U8 upperCase;
} TamriskTextStyle;

// No text style (uTextStyleIndex).
#define TAMRISK_NO_TEXT_STYLE 0xFFFFFFFFu

// A label or icon to place. Kinds: a spot sounding has a depth and one point; a depth label
// along a contour a depth and two points; a text item a text and no depth (one point: at the
// point; two: along the segment from the first to the second); an icon item an icon and one
// point; a point item may carry both an icon and a text. Everything pointed at belongs to the
// instance until KimFile_FreeLists (the icon to the open file set, until KimFile_Close).
typedef struct tag_TamriskRenderItem
{
    U32 uTextStyleIndex;       // into textStyles; TAMRISK_NO_TEXT_STYLE for none
    U32 nPoints;               // 1 or 2
    POINT* ptLocationBitmap;   // image pixels, logical (y up), inside the image
    char* text;                // 8-bit text or NULL; writable (upper-cased in place by the render)
    ICON* icon;                // or NULL
    float* depth;              // metres; NULL unless a sounding or a depth label
    POINT* ptOffsetInPixel;    // icon offset (x right, y up), NULL without an icon
    double dRotationInDegrees; // direction of a two-point item, 0 for one point
    U8 bLinkTextAndIcon;       // the icon is drawn only together with its text
    U8 bRenderThisItem;        // TRUE for every item the engine hands back
    U8 bIconDecluttered;       // the next three belong to the render
    U8 bTextDecluttered;
    U8 bItemRendered;
} TamriskRenderItem;

// Feature kinds of the file, as query results.
enum TamriskQueryResultType : S32
{
    TamriskQueryResultType_Area = 1,
    TamriskQueryResultType_Line = 2,
    TamriskQueryResultType_Point = 3,
    TamriskQueryResultType_Sounding = 4,
    TamriskQueryResultType_Contour = 5,
    TamriskQueryResultType_Icon = 6
};

typedef struct tag_TamriskQueryItemAttribute
{
    char* title;       // 8-bit text, NULL when the attribute has none
    char* description; // 8-bit text, never NULL (may be empty)
} TamriskQueryItemAttribute;

// A feature found by the point query. Owned by the instance until KimFile_FreeChartInfo (the
// icon by the open file set, until KimFile_Close).
typedef struct tag_TamriskQueryItem
{
    TamriskQueryResultType resultType;
    ICON* icon;       // the feature class's icon in the theme drawn last, or NULL
    double latitude;  // degrees: a point feature's own position; on a line or area
    double longitude; // the point of it nearest the query (the query's own when inside an area)
    float* depth;     // metres; NULL unless a sounding or a depth contour
    U32 nAttributeCount;
    TamriskQueryItemAttribute* attributes;
} TamriskQueryItem;

// The render target size the engine works with (the adapter's 16-bit image).
typedef struct tag_TamriskBitmap
{
    int iWidth;
    int iHeight;
    COLOR* pData;
} TamriskBitmap;

// The view in one kind of metres: the box round the (rotated) image, the image's centre and
// the metres one pixel spans.
typedef struct tag_TamriskViewBox
{
    double dLeft, dBottom, dRight, dTop;
    double dCenterX, dCenterY;
    double dMetresPerPixel;
} TamriskViewBox;

// The adapter's vector-tile instance: the adapter fills the file handle, the view fields and
// the render settings; the engine fills the view boxes and the lists.
typedef struct U_CHART_GENERIC_ChartInstance_TBTestChartData_tag
{
    KimFileH kimFile;         // the open file set, or NULL
    GP_ROTCONTEXT RotContext; // the view's rotation (IntCosAngle, IntSinAngle; both 0: none)
    S32 nPixelsPerMMM;        // pixels per 2^20 Mercator metres
    POINT CenterOffset;       // the pixel of ptCenterMM
    POINT ptCenterMM;         // Mercator metres
    TamriskBitmap Bitmap;     // render-target size (1024 x 768)
    char* themeName;          // this render's theme name, or NULL (the file's first theme)
    BOOLEAN bSpotSoundingVisible;
    // Computed by KimFile_FindBoundaries.
    BOOLEAN bViewValid;
    TamriskViewBox viewMM; // the program's Mercator metres (world 40 076 600 m wide; edges may
                           // lie beyond the date line, not wrapped)
    TamriskViewBox viewWM; // the engine's Web Mercator metres (sphere of 6 378 137 m)
    // Filled by KimFile_DrawPolygonsAndLines, emptied by KimFile_FreeLists.
    U32 nTextStyleCount;
    TamriskTextStyle* textStyles;
    U32 nRenderItemCount;
    TamriskRenderItem* renderItems;
    // Appended to by KimFile_ChartInfo, emptied by KimFile_FreeChartInfo.
    U32 nQueryItemCount;
    TamriskQueryItem* queryItems;
    // The engine's own storage behind the lists (NULL when they are empty).
    void* pvEngineLists;
    void* pvEngineQuery;
} U_CHART_GENERIC_ChartInstance_TBTestChartData;
typedef U_CHART_GENERIC_ChartInstance_TBTestChartData TamriskInstance;

// TRUE when the file set at path passes the format check: the main file reads whole (header,
// version 4, segment table, themes) and every segment file 1 .. count exists with the size the
// main file gives and a header that names its number and the set's identity. Keeps nothing
// open; a refusal other than a missing main file is logged (once while it repeats).
BOOLEAN KimFile_Check(const char* path);
// Opens the file set and reads every segment whole; NULL (logged) when it fails the check or a
// segment is damaged. The handle stays valid until KimFile_Close.
KimFileH KimFile_Open(const char* path);
// Frees the handle; NULL is ignored.
void KimFile_Close(KimFileH handle);
// Identity of an open set; 0xFFFFFFFF for a NULL handle.
U32 KimFile_PartNumberMajor(KimFileH handle);
U32 KimFile_PartNumberMinor(KimFileH handle);
U32 KimFile_BuildNumberTimes1000(KimFileH handle);
// The build text (valid until KimFile_Close); NULL for a NULL handle or a set without one.
const char* KimFile_BuildNumber(KimFileH handle);

// Computes bViewValid and both view boxes from ptCenterMM, CenterOffset, nPixelsPerMMM, the
// rotation and the size of Bitmap. FALSE (bViewValid FALSE) for a NULL instance, a scale of 0
// or less, or an empty Bitmap.
BOOLEAN KimFile_FindBoundaries(TamriskInstance* inst);
// Frees the instance's lists, then, for a valid view of an open set, fills pBitmap's clip
// rectangle with the theme's background, fills the areas (scan line, even-odd), draws the
// lines, and leaves the theme's text styles and the render items of what lies in the image,
// each of a class the theme shows at the view's scale (its band of metres a pixel).
// The theme is the one named themeName, else the file's first. FALSE with nothing drawn and
// empty lists when there is no set, no valid view or no bitmap; FALSE with empty lists when
// the work failed on the way (out of memory, logged).
BOOLEAN KimFile_DrawPolygonsAndLines(TamriskInstance* inst, BITMAP* pBitmap);
// Frees the render items (points, texts, depths, offsets) and text styles; both counts 0.
void KimFile_FreeLists(TamriskInstance* inst);
// Appends the features within iRadiusInPixel pixels (at nPixelsPerMMM) of the position
// (degrees) to the query items, in file order: those of classes the theme drawn last shows
// at that scale. FALSE, items unchanged, for no set, a scale of 0 or less, a negative radius
// or a position off the chart's world.
BOOLEAN KimFile_ChartInfo(TamriskInstance* inst, double fLatitude, double fLongitude, int iRadiusInPixel);
// Frees the query items; count 0.
void KimFile_FreeChartInfo(TamriskInstance* inst);
