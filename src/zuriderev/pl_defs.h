// The chart presentation library: the per-render window record, the presentation settings,
// the draw flags kept across the layers of one render, the drawing helpers every
// symbolisation module shares, the rotation of vector data and the spot soundings.
//
// The library allocates nothing and takes no lock: every record belongs to its caller and a
// render runs on the caller's thread.
#pragma once
#include "zuriderev/g_types.h"
#include "zuriderev/gp2chart.h"
#include "zuriderev/gp_gl.h"

// ---- statuses --------------------------------------------------------------------------
#define PL_SUCCESS 0x80000000u
#define PL_WARN_END_OF_LAYERS 0x10008110u   // no further layer in the map
#define PL_WARN_END_OF_FEATURES 0x10008111u // no further object in the layer
#define PL_ERR_ABORTED 0x8100u              // the checkpoint callback asked to stop
#define PL_ERR_DEPTH_UNIT 0x8104u           // depth units not convertible

// ---- settings types --------------------------------------------------------------------
typedef enum
{
    BEGIN_PL_DEPTHUNIT = 0,
    PL_METERS = 1,
    PL_FEET = 2,
    PL_FATHOMS = 3,
    END_PL_DEPTHUNIT = 4
} PL_DEPTHUNIT;

typedef enum
{
    PL_TOGGLE_OFF = 1,
    PL_TOGGLE_ON = 2,
    PL_TOGGLE_AUTO = 3
} PL_TOGGLE;

typedef enum
{
    PL_TOGGLE_US = 1,
    PL_TOGGLE_INT = 2
} PL_PRESENTATION;

typedef enum
{
    PL_DISPMODE_DAY = 1,
    PL_DISPMODE_NIGHT = 2,
    PL_DISPMODE_BRIGHT = 3
} PL_DISPLAYMODE;

typedef enum
{
    PL_STANDARD = 1,
    PL_DETAILED = 2,
    PL_USER = 3
} PL_CHARTDETAIL;

typedef enum
{
    AP_NONE = 1,
    AP_LAND_ONLY = 2,
    AP_FULL = 3
} AP_VIEWTYPE;

// Chart unit codes of layer and attribute records.
#define PL_CHART_UNIT_METRES 2
#define PL_CHART_UNIT_FEET 3
#define PL_CHART_UNIT_FATHOMS 4

// Bit 31 set: a direct RGB565 colour in the low half; otherwise a kit palette index.
typedef UINT32 WL_COLOR;
#define PL_DIRECT_COLOUR(rgb) (0x80000000u | (UINT32)(rgb))
// As a pattern index: a solid fill.
#define PL_NO_PATTERN 99

#define PL_GROUPS 33

// ---- records ---------------------------------------------------------------------------
typedef BOOL (*PL_CHECKPOINT_CALLBACK)(void);
typedef void (*PL_LAYERCODE_CALLBACK)(void* windowInfo, UCHAR layerCode);

typedef struct
{
    GP_ROTCONTEXT* pChRotContext; // rotation of the chart
    GL_POLYFILL* pPolyFillDescr;
    VSCREENPTR pPolyFillMem;
    PIXELDIM regularDim, oldEyesDim; // normal and large symbol size
    PL_TOGGLE oldEyesValue;
    PL_TOGGLE chArUpdateReq;
} PL_RE_OE_DATA;

typedef struct
{
    BOOL pltGroupOn[PL_GROUPS]; // one visibility flag per object group
    GR_CONTEXT* ptrGC;
    PL_RE_OE_DATA plReOeData;
    POINT* ptrCenterRel;   // view centre, view pixels
    POINT* ptrCenterPixel; // where it lands on the surface
    PL_CHECKPOINT_CALLBACK pCheckpointFunction;
    PL_LAYERCODE_CALLBACK LayerCodeCallback;
} PLTK_WINDOWINFO;

typedef struct
{
    PL_DEPTHUNIT DepthUnit;
    UCHAR ucDepthContour;  // deepest contour drawn, DepthUnit; 255 all
    UCHAR ucSafetyContour; // DepthUnit; 0 none
    GP_ROTCONTEXT* pRotateInfo;
    GL_POLYFILL* pPolyFillDescr;
    PL_TOGGLE LightSectorsOn, OldEyesOn, PortogueseSeabedAreaOn;
    PL_PRESENTATION PresentationType;
    PL_DISPLAYMODE DispMode;
    PL_CHARTDETAIL ChartDetail;
    AP_VIEWTYPE APViewType;
} PLT_CONSTDBASE;

typedef struct
{
    UCHAR ucLayerType; // 0 point, 1 line, 2 area, 3 none
    BOOL bRequiredRedraw;
    BOOL bDrgAreaFound;
} PL_DRAW_FLAGS;

// One stroke of a line or border: the line type is a pattern index of pattern table 0.
typedef struct
{
    WL_COLOR LineColor;
    UCHAR LineType;
    UCHAR PixelSize;
    UCHAR Mode;
} LINE_DATA;

#define PL_MAX_STROKES 10
#define PL_MAX_FILLS 10

// Area draw styles.
#define PL_AREA_NOTHING 1
#define PL_AREA_FILL_AND_BORDER 2
#define PL_AREA_BORDER_ONLY 3
#define PL_AREA_FILL_ONLY 4

typedef struct
{
    WL_COLOR AreaColor;
    PTTRNTYPE AreaPttrnType;
    PTTRNTABLENDX AreaPttrnNdx; // 99 solid
} AREA_DATA;

typedef struct
{
    SINT DrawStyle;
    UCHAR NumOfLines;
    LINE_DATA BorderData[PL_MAX_STROKES];
    UCHAR NumOfAreas;
    AREA_DATA AreaData[PL_MAX_FILLS];
} AREA_LAYER_DATA;

// Depth limits of a depth-area layer: tenths of the chart unit.
#define PL_DEPTH_UNDEFINED_LOW 0x7FFFFFFE
#define PL_DEPTH_UNDEFINED 0x7FFFFFFF

typedef struct
{
    UCHAR ucLayerCode;
    SLONG slLowerLimit, slUpperLimit; // depth areas (code 38) only
    UCHAR ucChartUnit;
    UCHAR ucSafetyContour;
    PL_DEPTHUNIT DepthUnit;
    PL_DISPLAYMODE DispMode;
    PL_TOGGLE PortogueseSeabedAreaOn;
    const RESOURCECONTEXT2* pTexts; // the chart's texts, for information texts; may be null
} AREA_DRAW_INFO;

typedef struct
{
    UCHAR NumOfLines;
    LINE_DATA LineData[PL_MAX_STROKES];
} LINE_LAYER_DATA;

typedef struct
{
    UCHAR ucLayerCode;
    AP_VIEWTYPE APViewType;
    UCHAR ucDepthContour;
    PL_DEPTHUNIT DepthUnit;
    PL_DISPLAYMODE DispMode;
} LINE_DRAW_INFO;

// ---- light and navaid groups --------------------------------------------------------
#define PL_GROUP_ENTRIES 30
#define PL_ERR_GROUP_FULL 0x8122u // a 31st light or aid at one position
#define PL_SECTOR_NONE -1.0

typedef struct
{
    ULONG ulColour[15], ulCatlit[15], ulLitvis[15]; // 255: none
    double fValnmr;                                 // nautical miles, 0 when absent
} LIGHT_DATA;

typedef struct
{
    double fSectr1, fSectr2; // degrees; -1.0 none
    BOOL bIsSectorPresent;
} SECTOR_DATA;

typedef struct
{
    LIGHT_DATA sLightData[PL_GROUP_ENTRIES];
    SECTOR_DATA sSectorData[PL_GROUP_ENTRIES];
    SINT iIndex; // last light, -1 empty
} LIGHT_GROUPDATA;

typedef struct
{
    ULONG ulColour[15];
    ULONG ulCatras, ulTopshp, ulMarsys, ulBoyshp, ulBcnshp, ulCatcam; // first values; 255 none
    SINT iNoInList;                                                   // COLOUR values held
} NAVAID_DATA;

typedef struct
{
    UCHAR ucObjtype[PL_GROUP_ENTRIES]; // 255 none
    NAVAID_DATA sNavaidData[PL_GROUP_ENTRIES];
    BOOL bIsFloating;
    SINT iIndex; // last aid, -1 empty
} NAVAID_GROUPDATA;

void pl_ClearLightGroupData(LIGHT_GROUPDATA* g);
void pl_ClearNavaidGroupData(NAVAID_GROUPDATA* g);
// Draws one sector limit line from the light at (x, y) at the screen angle *angle (radians).
ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT* gc, SINT x, SINT y, const double* angle);

// The fill colour of a layer code's default area row (asked only for rows with a fill).
WL_COLOR plt_GetAreaLayerColor(UCHAR layerCode);

// ---- window record and switches (pl_layer.cpp) -----------------------------------------
ERRORCODE pltr_InitWL(PLTK_WINDOWINFO* wi, GR_CONTEXT* gc, GP_ROTCONTEXT* rotation, POINT* centreRel,
                      POINT* centrePixel);
void pl_CreekBedsOn(BOOL on);
BOOL pl_AreCreekBedsOn(void);
void pl_NatureOfSeabedOn(BOOL on);
BOOL pl_IsNatureOfSeabedOn(void);
PLTK_WINDOWINFO* pl_SetDryingLinesOn(PLTK_WINDOWINFO* wi);

// ---- helpers (pl_util.cpp) -------------------------------------------------------------
static inline SINT plu_GetIndex(UCHAR layerCode)
{
    return layerCode >> 2;
}
GR_CONTEXT* plur_GetChartAreaGC(PLTK_WINDOWINFO* wi);
ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT* gc, int mode, int width, WL_COLOR colour,
                                  PTTRNTYPE patternTable, PTTRNTABLENDX patternIndex);
ERRORCODE plu_ResetWL(GR_CONTEXT* gc);
ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA* line, GR_CONTEXT* gc);
// buffer[0] the coordinate count 2n, then n (x, y) pairs.
ERRORCODE plur_DrawLineBuffer(GR_CONTEXT* gc, const SINT* buffer);
// Converts in place from the user's unit into the chart unit (2 m, 3 ft, 4 fathoms).
ERRORCODE pl_ConvertDepthValue(SINT* value, UCHAR chartUnit, PL_DEPTHUNIT from);

// ---- rotation (pl_rot.cpp) -------------------------------------------------------------
ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO* wi, const SINT point[2], BOOL rotate, BOOL large,
                                     SINT out[2]);
ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO* wi, const GP_ROTCONTEXT* rotateInfo, PIXELPOS* points,
                                  int count, BOOL rotate, BOOL large);

// ---- spot soundings (spotsdg.cpp) ------------------------------------------------------
// Units 0 metres, 1 feet, 2 fathoms.
#define PL_SOUNDING_NO_TENTHS 0x01
#define PL_SOUNDING_DRYING 0x02
ERRORCODE ConvertSpotSoundings(double value, int fromUnit, int toUnit, SINT* whole, SINT* tenths,
                               UCHAR* flags);
// tenths -1: none.
void PrintSpotSoundings(PLTK_WINDOWINFO* wi, SINT x, SINT y, BOOL drying, SINT whole, SINT tenths,
                        PL_TOGGLE oldEyes);
// The sounding index of a chart unit code and of a presentation depth unit (0 when unknown).
int pl_SoundingUnitOfChartUnit(UCHAR chartUnit);
int pl_SoundingUnitOfDepthUnit(PL_DEPTHUNIT unit);

// ---- layer driver (pl_layer.cpp) -------------------------------------------------------
void plt_SetLayerOnOff(BOOL groupOn[PL_GROUPS], MAPCONTEXT2* map, PL_CHARTDETAIL detail,
                       const UCHAR* const* groupLists, const UCHAR* const* layerLists);
ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO* wi, MAPCONTEXT2* map, RESOURCECONTEXT2* texts,
                         const PLT_CONSTDBASE* settings, int first, PL_DRAW_FLAGS* flags);
ERRORCODE pltr_DrawDrgArea(PLTK_WINDOWINFO* wi, MAPCONTEXT2* map, const PLT_CONSTDBASE* settings, int first,
                           BOOL* endOfLayers);
ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2* map, FEATURECONTEXT2* object, UCHAR layerCode,
                                    PL_CHARTDETAIL detail, PLTK_WINDOWINFO* wi, BOOL* draw);

// ---- symbol and pattern slots (pltk.cpp) -----------------------------------------------
ERRORCODE plt_InstallPatternsAndBitmaps(void);

// ---- single-object symbol choices (pl_point.cpp, pl_nav.cpp) ------------------------------
// A symbol choice: bitmap slot, cell (255 none) and zoom factors (always 1).
typedef struct
{
    BMAPTYPE type;
    BMAPTABLENDX ndx;
    UCHAR zx, zy;
} bitmapinfo_str;

#define PL_TEXT_ROOM 1024 // at most 1023 characters and the terminator

typedef struct
{
    bitmapinfo_str sBitmapInfo;
    char cText[PL_TEXT_ROOM]; // empty: none
    PIXELPOS sHotSpot;        // where the symbol's position lies inside its cell
} POINT_SYMBOL_DATA;

// The symbol and text that the point layer drawing would give one object of a point layer,
// without drawing. objectInfo forces OldEyesOn off in the settings and places point symbols
// by the object-information hot spots. A light or aid joins the given group records (null:
// a group of its own), which are emptied after the group's last object as the drawing does;
// no sector is drawn. text has room for PL_TEXT_ROOM bytes. PL_SUCCESS or an attribute error.
ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO* wi, PLT_CONSTDBASE* settings, BOOL objectInfo,
                                MAPCONTEXT2* map, RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer,
                                FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                                char* text, NAVAID_GROUPDATA* navaids, LIGHT_GROUPDATA* lights);
// The same choice for an object of layer code layerCode (layer may be null: no annotation
// category), returned in out, which starts as no symbol, zoom 1, no text and hot spot (0, 0).
ERRORCODE plr_GetPointData(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, UCHAR layerCode,
                           MAPCONTEXT2* map, RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer,
                           FEATURECONTEXT2* object, POINT_SYMBOL_DATA* out, NAVAID_GROUPDATA* navaids,
                           LIGHT_GROUPDATA* lights);

// Adds a light or aid to the group records of its position and chooses its symbol (slot,
// cell and hot spot for the caller to draw at (x, y)); the group's last object draws the
// sectors around (x, y) into gc (none with a null gc) and empties both records. rotation is
// the chart rotation in radians; fixedRange 1 gives the light choice a view range of 1.5.
// text is emptied when given. PL_ERR_GROUP_FULL for a 31st light or aid.
ERRORCODE pl_DrawNavaids(MAPCONTEXT2* map, FEATURECONTEXT2* object, GR_CONTEXT* gc, bitmapinfo_str* symbol,
                         PIXELPOS* hotSpot, SINT x, SINT y, double rotation, char* text,
                         PL_TOGGLE lightSectors, PL_PRESENTATION presentation, NAVAID_GROUPDATA* navaids,
                         LIGHT_GROUPDATA* lights, PL_TOGGLE oldEyes, int fixedRange);
// The symbol of aid `index` of the group, and of light `index` (its fixed sector-light symbol
// when it has a sector, else its flare, on an aid when the group holds one). Always PL_SUCCESS;
// an index outside the group gives no symbol.
ERRORCODE pl_DrawNavaidGroup(MAPCONTEXT2* map, const NAVAID_GROUPDATA* navaids, SINT index,
                             bitmapinfo_str* symbol, PIXELPOS* hotSpot, PL_PRESENTATION presentation,
                             PL_TOGGLE oldEyes);
ERRORCODE pl_DrawLightGroup(MAPCONTEXT2* map, const LIGHT_GROUPDATA* lights, const NAVAID_GROUPDATA* navaids,
                            SINT index, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                            PL_PRESENTATION presentation, PL_TOGGLE oldEyes, int fixedRange);
// The symbol of one light or aid by its own attributes alone (a light as standing on
// nothing): no group, no sectors. PL_SUCCESS or an attribute error.
ERRORCODE pl_GetNavaidSymbol(MAPCONTEXT2* map, FEATURECONTEXT2* object, PIXELPOS* hotSpot,
                             PL_PRESENTATION presentation, PL_TOGGLE oldEyes, bitmapinfo_str* symbol);
// The aid and light rules: the choice packed in a word (slot in the low byte, cell, zoom 1,
// zoom 1) and its hot spot. objectClass is the class a group record holds for the aid;
// carrier that of what the light stands on. A failing view-range query gives no symbol.
U32 pl_ProcessNavaidBitmaps(MAPCONTEXT2* map, UCHAR objectClass, const NAVAID_DATA* aid, PIXELPOS* hotSpot,
                            PL_PRESENTATION presentation, PL_TOGGLE oldEyes);
U32 pl_ProcessLightBitmaps(MAPCONTEXT2* map, UCHAR carrier, const LIGHT_DATA* light, PIXELPOS* hotSpot,
                           PL_PRESENTATION presentation, PL_TOGGLE oldEyes, int fixedRange);
