// Inside the presentation library: the default tables and the symbolisation rules, each a
// function of the attribute values the object reading hands them.
#pragma once
#include "zuriderev/gp2chart.h"
#include "zuriderev/pl_defs.h"

// The object classes the rules tell apart (the reader's class codes map onto these).
typedef enum
{
    PL_CLS_OTHER = 0,
#define PL_CLASS(acronym) PL_CLS_##acronym,
#include "zuriderev/pl_classes.def"
#undef PL_CLASS
} PL_CLASS;

// Returns the status of a call that did not end in plain success.
#define PL_TRY_SUCCESS(call)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        const ERRORCODE e_ = (call);                                                                         \
        if (e_ != PL_SUCCESS) return e_;                                                                     \
    } while (0)

// At most this many values of an attribute list are examined.
#define PL_LIST_VALUES 15

// ---- area rules (pl_area.cpp) ----------------------------------------------------------
typedef struct
{
    SCHAR borderColour; // -1: no border row
    UCHAR borderType, borderWidth;
    BOOL bFill;
    WL_COLOR fillColour;
    PTTRNTYPE fillTable;
    PTTRNTABLENDX fillIndex;
} PL_AREA_ROW;
SINT pl_AreaDefaultStyle(UCHAR layerCode);

// Step 1 of the area rule: both counts cleared, then the default row of the layer id.
void pl_AreaDefaults(UCHAR layerCode, AREA_LAYER_DATA* out);
// Appends a fill or a border; more than the ten a record holds are not appended.
void pl_AddFill(AREA_LAYER_DATA* out, WL_COLOR colour, PTTRNTYPE table, PTTRNTABLENDX index);
void pl_AddBorder(AREA_LAYER_DATA* out, WL_COLOR colour, UCHAR type, UCHAR width);

typedef enum
{
    PL_LIST_RESTRN,
    PL_LIST_CATACH,
    PL_LIST_CATMPA,
    PL_LIST_CATREA
} PL_FILL_LIST;
// One fill per matching value of the first 15, in list order.
void pl_ListFills(AREA_LAYER_DATA* out, PL_FILL_LIST list, const UCHAR* values, int count);
// Depth colouring of a depth area against the safety contour: PL_SUCCESS or PL_ERR_DEPTH_UNIT.
ERRORCODE pl_DepthColouring(const AREA_DRAW_INFO* info, AREA_LAYER_DATA* out);
// Seabed area by its first NATSUR value (present false: none read).
void pl_SeabedAreaRule(AREA_LAYER_DATA* out, bool present, UCHAR natsur, BOOL creekBeds, BOOL natureOfSeabed);
// TRUE when the land-region list asks for the CATVEG list (the single value 9).
bool pl_LandRegionNeedsVegetation(const UCHAR* catlnd, int count);
// catveg: the first CATVEG value, or -1 when none was read.
void pl_LandRegionRule(AREA_LAYER_DATA* out, const UCHAR* catlnd, int count, int catveg);
void pl_VegetationRule(AREA_LAYER_DATA* out, const UCHAR* catveg, int count);
// Steps 3 and 4 of the area rule: the draw style from the counts, the night border.
void pl_FinishAreaData(AREA_LAYER_DATA* out, PL_DISPLAYMODE mode);

// The vectors of one object, as the vector reader hands them: buffer[0] the coordinate count
// 2n (n at most 64), then n (x, y) view pixels. restart goes back to the first vector;
// *done is set with the last one.
#define PL_MAX_VECTOR_POINTS 64
typedef ERRORCODE (*PL_VECTOR_SOURCE)(void* context, bool restart, SINT* buffer, bool* hidden, bool* done);
// Rotates a vector buffer in place (count clamped to 64 points) with the settings' rotation.
ERRORCODE plr_RotateBuffer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, SINT* buffer);
// Counts a vector; every 64th asks the checkpoint: true to stop.
bool pl_PollEvery64(PLTK_WINDOWINFO* wi, int* vectors);
// Strokes every vector of an object once per stroke (prepare, polyline, reset); hidden
// vectors are left out when skipHidden is set.
ERRORCODE pl_StrokeVectors(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const LINE_DATA* strokes,
                           int count, bool skipHidden, PL_VECTOR_SOURCE source, void* context, int* vectors);
// Strokes the object's vectors once per border line, hidden vectors left out.
ERRORCODE pl_DrawAreaBorder(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const AREA_LAYER_DATA* area,
                            PL_VECTOR_SOURCE source, void* context, int* vectors);
// Fills (styles 2 and 4) and strokes (styles 2 and 3) one area object; *vectors counts the
// vectors read across the layer for the checkpoint polled every 64.
ERRORCODE pl_DrawAreaObject(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const AREA_LAYER_DATA* area,
                            PL_VECTOR_SOURCE source, void* context, int* vectors);

// ---- line rules (pl_line.cpp) ----------------------------------------------------------
#define PL_NO_LINE_TYPE 8
typedef struct
{
    UCHAR colour, type, width; // type 8: no line
} PL_LINE_ROW;
bool pl_LineLayerDrawn(UCHAR layerCode);
// The default stroke of the layer id (none for a type-8 row), at night in colour 15 for the
// codes whose black strokes would vanish.
void pl_LineDefaults(UCHAR layerCode, PL_DISPLAYMODE mode, LINE_LAYER_DATA* out);
void pl_AddStroke(LINE_LAYER_DATA* out, WL_COLOR colour, UCHAR type, UCHAR width);
// valdcoRead: VALDCO read with plain success; unit its chart unit code.
ERRORCODE pl_DepthContourRule(bool valdcoRead, double valdco, UCHAR unit, const LINE_DRAW_INFO* info,
                              LINE_LAYER_DATA* out);
void pl_RecommendedTrackRule(bool present, UCHAR cattrk, PL_DISPLAYMODE mode, LINE_LAYER_DATA* out);
void pl_RiverRule(bool firstStatusIs5, LINE_LAYER_DATA* out);
void pl_RoadRule(bool present, UCHAR catroa, SINT zoomLevel, LINE_LAYER_DATA* out);
// Strokes every vector of a line object once per stroke, hidden ones included.
ERRORCODE pl_DrawLineObject(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const LINE_LAYER_DATA* line,
                            PL_VECTOR_SOURCE source, void* context, int* vectors);

// ---- point rules (pl_point.cpp) --------------------------------------------------------
#define PL_NO_SYMBOL 255
typedef struct
{
    BMAPTYPE type;     // bitmap slot
    BMAPTABLENDX cell; // 255 none
} PL_SYMBOL;
// The symbol choice as the public record and its packed word (slot, cell, zoom 1, zoom 1).
bitmapinfo_str pl_BitmapInfo(PL_SYMBOL s);
U32 pl_PackBitmapInfo(bitmapinfo_str b);
bitmapinfo_str pl_UnpackBitmapInfo(U32 packed);
// The default cell of a point layer id (255 none), and whether the id has a rule of its own.
UCHAR pl_PointDefaultCell(UCHAR layerCode);
bool pl_PointLayerHasRule(UCHAR layerCode);
UCHAR pl_PortServiceCell(int catser);
// Large symbols: OldEyesOn on, or the view range at most 0.5.
bool pl_bLarge(PL_TOGGLE oldEyes, double range);
PL_SYMBOL pl_WreckSymbol(bool present, UCHAR catwrk, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range);
PL_SYMBOL pl_RockSymbol(bool present, UCHAR watlev, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range);
// Radio calling-in point by TRAFIC and ORIENT (orient absent: 0).
UCHAR pl_CallingInCell(bool traficPresent, UCHAR trafic, bool orientPresent, double orient);
// Seabed letters of a NATSUR value, or null.
const char* pl_SeabedText(int natsur);

// Point-table symbols of the simpler layer rules (slot 55, or 50 with OldEyesOn).
PL_SYMBOL pl_ControlPointSymbol(PL_PRESENTATION p, PL_CLASS cls, bool present, UCHAR catctr,
                                PL_TOGGLE oldEyes);
PL_SYMBOL pl_AirportSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes);
PL_SYMBOL pl_FishingSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes);
PL_SYMBOL pl_StationSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes);
PL_SYMBOL pl_ShorelineSymbol(PL_CLASS cls, bool present, UCHAR catslc, PL_TOGGLE oldEyes);
PL_SYMBOL pl_ObstructionSymbol(PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range);
// First values of FUNCTN, CATLMK, CATPRA and CATSIL, 0 when absent.
PL_SYMBOL pl_LandmarkSymbol(PL_PRESENTATION p, PL_CLASS cls, UCHAR functn, UCHAR catlmk, UCHAR catpra,
                            UCHAR catsil, PL_TOGGLE oldEyes);
// Seabed point: the symbol and the letters (null: none).
PL_SYMBOL pl_SeabedPointSymbol(PL_CLASS cls, bool present, UCHAR natsur, PL_TOGGLE oldEyes,
                               const char** text);
// Mooring and port points; catmor, boyshp and colour 0 when absent.
PL_SYMBOL pl_PortSymbol(PL_PRESENTATION p, PL_CLASS cls, UCHAR catmor, UCHAR boyshp, UCHAR colour,
                        PL_TOGGLE oldEyes, double range);
// Photo point cell by ORIENT against the chart rotation (radians).
UCHAR pl_PhotoCell(bool present, double orient, double rotation);

// Annotations: the symbol by class, layer category and subcat (0 when absent).
PL_SYMBOL pl_AnnotationSymbol(PL_CLASS cls, U32 category, UCHAR subcat, PL_TOGGLE oldEyes);
WL_COLOR pl_AnnotationTextColour(UCHAR cell, PL_DISPLAYMODE mode);
// Moves the anchor (x, y) by justification j for n characters of a W x H font with descender D.
void pl_JustifyText(int j, int n, SINT W, SINT H, SINT D, SINT* x, SINT* y);

// The symbol choosers of the point layers: each reads its attributes and fills the symbol
// record and hot spot (and the text, PL_TEXT_ROOM bytes, where it has one). PL_SUCCESS or
// the error of an attribute read. The pl_Process ones choose from the values read and return
// the choice packed in a word.
ERRORCODE pl_DrawAnnotation(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                            PIXELPOS* hotSpot, U32 category, const RESOURCECONTEXT2* texts, char* text,
                            PL_TOGGLE oldEyes);
ERRORCODE pl_DrawControlPoint(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                              PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawLandmark(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                          PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawShoreline(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                           PIXELPOS* hotSpot, PL_TOGGLE oldEyes);
U32 pl_ProcessNatureofSeabed(PL_CLASS cls, bool present, UCHAR natsur, PIXELPOS* hotSpot, const char** text,
                             PL_TOGGLE oldEyes);
ERRORCODE pl_DrawNatureofSeabed(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                                PIXELPOS* hotSpot, char* text, PL_TOGGLE oldEyes);
U32 pl_ProcessPortsBitmaps(MAPCONTEXT2* map, PL_CLASS cls, UCHAR catmor, UCHAR boyshp, UCHAR colour,
                           PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawPorts(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                       PL_PRESENTATION presentation, PL_TOGGLE oldEyes);
U32 pl_ProcessWreckBitmaps(MAPCONTEXT2* map, PL_CLASS cls, bool present, UCHAR catwrk, PIXELPOS* hotSpot,
                           PL_DISPLAYMODE mode, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawWrecks(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                        PL_DISPLAYMODE mode, PL_TOGGLE oldEyes);
U32 pl_ProcessRockBitmaps(MAPCONTEXT2* map, bool present, UCHAR watlev, PIXELPOS* hotSpot,
                          PL_DISPLAYMODE mode, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawRocks(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                       PL_DISPLAYMODE mode, PL_TOGGLE oldEyes);
// Traffic points, with the resource text of their communication channel.
ERRORCODE plr_DrawTrackRoute(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                             PIXELPOS* hotSpot, const RESOURCECONTEXT2* texts, char* text, PL_TOGGLE oldEyes);
// Photo points against the chart rotation (radians).
ERRORCODE pl_DrawPP(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                    double rotation, PL_TOGGLE oldEyes);
ERRORCODE pl_DrawPortServices(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                              PIXELPOS* hotSpot, PL_TOGGLE oldEyes);

// ---- lights and navaids (pl_nav.cpp) ---------------------------------------------------

// Appends to a group: PL_SUCCESS, or PL_ERR_GROUP_FULL with the group unchanged.
ERRORCODE pl_AddLightToGroup(LIGHT_GROUPDATA* g, const LIGHT_DATA* light, const SECTOR_DATA* sector);
ERRORCODE pl_AddNavaidToGroup(NAVAID_GROUPDATA* g, PL_CLASS cls, const NAVAID_DATA* aid);
// TRUE when the group already holds an aid a light of it stands on.
bool pl_LightStandsOnAid(const NAVAID_GROUPDATA* g, PL_PRESENTATION presentation);
// Old-eyes table with the large cell when OldEyesOn is on and the range at most 0.5, the
// normal large table when one of the two holds, else the small table with the small cell.
PL_SYMBOL pl_SizeRule(PL_TOGGLE oldEyes, double range, BMAPTYPE oeSlot, BMAPTYPE largeSlot,
                      BMAPTYPE smallSlot, UCHAR largeCell, UCHAR smallCell);
PL_SYMBOL pl_SectorLightSymbol(bool onAid, PL_PRESENTATION presentation, PL_TOGGLE oldEyes, double range);
PL_SYMBOL pl_LightSymbol(PL_CLASS carrier, const LIGHT_DATA* light, PL_PRESENTATION presentation,
                         PL_TOGGLE oldEyes, double range);
PL_SYMBOL pl_NavaidSymbol(PL_CLASS cls, const NAVAID_DATA* aid, PL_PRESENTATION presentation,
                          PL_TOGGLE oldEyes, double range);
// The sectors of every light of the group with a sector present, around (x, y).
ERRORCODE pl_DrawLightSectors(GR_CONTEXT* gc, SINT x, SINT y, double rotation, const LIGHT_GROUPDATA* g);

// ---- chart-detail decision (pl_layer.cpp) ----------------------------------------------
typedef enum
{
    PL_DETAIL_GROUP,  // the flag of `group`
    PL_DETAIL_ALWAYS, // drawn
    PL_DETAIL_NEVER,  // not drawn
    PL_DETAIL_RESTRN, // group 13, or 14 by the RESTRN list (pl_DetailGroupOfRestrn)
    PL_DETAIL_VALDCO, // by VALDCO (pl_DetailOfValdco)
    PL_DETAIL_VALSOU  // group 1 or 20 by VALSOU (pl_DetailGroupOfValsou)
} PL_DETAIL_KIND;

typedef struct
{
    PL_DETAIL_KIND kind;
    int group;
} PL_DETAIL_RULE;

// What decides whether an object of this layer code and class is drawn below the detailed
// chart detail.
PL_DETAIL_RULE pl_ChartDetailRule(UCHAR layerCode, PL_CLASS cls);
int pl_DetailGroupOfRestrn(bool present, const UCHAR* values, int count);
// read: VALDCO read with plain success; real: a real value.
PL_DETAIL_RULE pl_DetailOfValdco(bool read, bool real, double value);
int pl_DetailGroupOfValsou(bool present, double value);

// ---- reading objects (pl_util.cpp) -----------------------------------------------------
// Attribute codes the rules read.
enum : U16
{
    PL_ATT_BCNSHP = 1,
    PL_ATT_BOYSHP = 2,
    PL_ATT_CATACH = 7,
    PL_ATT_CATBUA = 10,
    PL_ATT_CATCAM = 11,
    PL_ATT_CATCTR = 19,
    PL_ATT_CATFIF = 24,
    PL_ATT_CATICE = 32,
    PL_ATT_CATLIT = 35,
    PL_ATT_CATLMK = 36,
    PL_ATT_CATLND = 37,
    PL_ATT_CATMOR = 39,
    PL_ATT_CATMPA = 40,
    PL_ATT_CATOBS = 42,
    PL_ATT_CATPRA = 48,
    PL_ATT_CATRAS = 51,
    PL_ATT_CATREA = 52,
    PL_ATT_CATSIL = 59,
    PL_ATT_CATSLC = 62,
    PL_ATT_CATTRK = 65,
    PL_ATT_CATVEG = 67,
    PL_ATT_CATWRK = 70,
    PL_ATT_COLOUR = 72,
    PL_ATT_COMCHA = 74,
    PL_ATT_FUNCTN = 89,
    PL_ATT_INFORM = 98,
    PL_ATT_JRSDTN = 99,
    PL_ATT_LITVIS = 102,
    PL_ATT_MARSYS = 103,
    PL_ATT_NATSUR = 108,
    PL_ATT_OBJNAM = 109,
    PL_ATT_ORIENT = 110,
    PL_ATT_RESTRN = 120,
    PL_ATT_SECTR1 = 122,
    PL_ATT_SECTR2 = 123,
    PL_ATT_STATUS = 131,
    PL_ATT_TOPSHP = 135,
    PL_ATT_TRAFIC = 136,
    PL_ATT_VALDCO = 138,
    PL_ATT_VALNMR = 142,
    PL_ATT_VALSOU = 143,
    PL_ATT_WATLEV = 151,
    PL_ATT_catroa = 158,
    PL_ATT_dspcnt = 164,
    PL_ATT_subcat = 199,
    PL_ATT_catser = 204
};

// The rule class of a reader class code.
PL_CLASS pl_ClassOf(UCHAR classCode);
PL_CLASS pl_ClassOfObject(const FEATURECONTEXT2* object);
// One attribute of the object: an error of the read is returned; *present tells whether a
// value was read with plain success.
ERRORCODE pl_ReadAttribute(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, ATTRIBUTEINFO2* out,
                           bool* present);
// The values of an enumerated or list attribute (at most 15), count 0 when absent.
ERRORCODE pl_ReadList(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, UCHAR values[PL_LIST_VALUES],
                      int* count);
// The first value of an enumerated or list attribute (0 and present false when absent).
ERRORCODE pl_ReadFirst(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, UCHAR* value, bool* present);
// The resource text of a text id into out (room bytes with the terminator, at most 1023
// characters); without a text id or text resources the text is empty. Returns its length.
int pl_ResourceText(bool present, U16 textId, const RESOURCECONTEXT2* texts, char* out, int room);
// The text of an attribute read: an inline text as it is, a text-resource reference fetched.
int pl_TextOfAttribute(const ATTRIBUTEINFO2* a, bool present, const RESOURCECONTEXT2* texts, char* out,
                       int room);
// A real or integer value as a double.
ERRORCODE pl_ReadReal(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, double* value, bool* present);
// Read flags of the object walk: zoom and view filters, view only when over-zoomed.
SINT pl_ReadFlags(const MAPCONTEXT2* map);
// The next object of the layer: true with one; false at its end (*status success) or on a
// read error (*status that error).
bool pl_NextObject(MAPCONTEXT2* map, LAYERCONTEXT2* layer, FEATURECONTEXT2* object, ERRORCODE* status);
// A PL_VECTOR_SOURCE over the vector reader for one object.
typedef struct
{
    MAPCONTEXT2* map;
    LAYERCONTEXT2* layer;
    FEATURECONTEXT2* object;
    VECTORCONTEXT2 vector;
} PL_VECTOR_READ;
ERRORCODE pl_ReadVectors(void* context, bool restart, SINT* buffer, bool* hidden, bool* done);

// ---- layer drawing ---------------------------------------------------------------------
ERRORCODE pl_ProcessAreaData(MAPCONTEXT2* map, FEATURECONTEXT2* object, const AREA_DRAW_INFO* info,
                             AREA_LAYER_DATA* out);
// texts: the chart's text resources, for the information texts a few rules compare (may be null).
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                             LAYERCONTEXT2* layer, BOOL* dredgedAreaFound,
                             const RESOURCECONTEXT2* texts = nullptr);
ERRORCODE pl_ProcessLineData(MAPCONTEXT2* map, FEATURECONTEXT2* object, const LINE_DRAW_INFO* info,
                             LINE_LAYER_DATA* out);
ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                             LAYERCONTEXT2* layer);
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                              RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer);
