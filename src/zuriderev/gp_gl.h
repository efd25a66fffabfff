// The chart kit's raster graphics library: the graphics context over a caller's RGB565
// buffer, its global font, pattern and bitmap tables, the rotation context, lines, the
// polygon filler, rectangles, arcs, bitmaps and bitmap-font text.
//
// Coordinates: the gr_ calls take logical positions (x right from the left column, y up
// from the bottom row); the context and the gf_ calls work in device positions (column,
// row counted from the top): row = height - 1 - y. The library allocates nothing and takes
// no lock: a context belongs to one thread at a time; the global tables are filled at
// start-up and read-only afterwards.
#pragma once
#include "zuriderev/gp_types.h"

// Status codes of the library.
#define GR_WARN_CLIPPED 0x10000401u        // (partly) outside the clip area; clip area clamped
#define GR_WARN_XOR_WITH_BRUSH 0x10000404u // XOR chosen while the tool is the brush
#define GR_WARN_BRUSH_WITH_XOR 0x10000405u // brush chosen while the mode is XOR
#define GR_WARN_NOTHING_TO_FILL 0x10000407u
#define GR_ERR_STOPPED 0x400u         // the checkpoint callback asked to stop
#define GR_ERR_FONT_SLOT 0x404u       // font slot beyond 69
#define GR_ERR_PIXEL_SIZE 0x419u      // brush size not positive
#define GR_ERR_DIRECTION 0x41Du       // direction not allowed
#define GR_ERR_EDGE_TABLE_FULL 0x41Eu // polygon edge table full

// Drawing modes.
#define GR_MODE_REPLACE 0
#define GR_MODE_AND 8
#define GR_MODE_OR 16
#define GR_MODE_XOR 24

// Table sizes.
#define GR_FONT_SLOTS 70
#define GR_PATTERN_SLOTS 50
#define GR_BITMAP_SLOTS 100
// Pattern slot 0 selects two line styles by index.
#define GR_PATTERN_CROSS_LINE 254
#define GR_PATTERN_WAVE_LINE 255

typedef SINT* VSCREENPTR;
typedef UINT32 GL_COLOUR;
typedef UCHAR BMAPTYPE;
typedef UCHAR BMAPTABLENDX;
typedef UCHAR PTTRNTYPE;
typedef UCHAR PTTRNTABLENDX;
typedef UCHAR ZOOMFACTOR;
typedef UCHAR PRINTDIR;
typedef SINT FONTINDEX;

typedef enum
{
    GC_VIRTUAL = 0,
    GC_PHYSICAL = 1
} GCSTATUS;
typedef enum
{
    STD_PEN = 0,
    BRUSH = 1
} DRAWING_TOOL;

typedef struct
{
    SINT px, py;
} PIXELPOS;
typedef struct
{
    SINT pw, ph;
} PIXELDIM;
typedef struct
{
    SINT rowsize; // 32-bit words a row
    SINT nrows;
} SCREENDIM;

// A bitmap font record (filled by the fnt_INIT_ functions, owned by the caller).
typedef struct font_tag
{
    UCHAR FontDescr[20];   // name, NUL-terminated
    const UCHAR* TablePtr; // glyph table (format in gl_text.cpp)
    SINT PixWidth;         // cell width, the bound of every glyph's width
    SINT PixHeight;        // cell height (glyph rows)
    SINT BlockSize;        // bytes of a glyph block: 1 + PixHeight x RowSize
    SINT RowSize;          // bytes of a glyph row: (PixWidth + 7) / 8
    UCHAR FirstChar;       // code of table entry 0
    UCHAR LastChar;
    SINT Descender; // rows below the baseline
} FONT;

typedef struct
{
    FONTINDEX Ftyp;  // slot in FontsRack
    FONT* Fptr;      // the font record
    PRINTDIR fntdir; // 0 upright right, 1 upright down, 2 turned left going up, 3 turned right going down
    ZOOMFACTOR zx, zy;
    UCHAR dimension;
    SINT dotflag;
} FONTATTRIB;

typedef struct
{
    BMAPTYPE type;      // slot in BitmapInfo
    BMAPTABLENDX index; // bitmap number in it
    const UCHAR* ptr;   // the bitmap last printed
    PRINTDIR bmpdir;    // 0 none, 1 quarter turn clockwise, 2 half turn, 3 quarter turn counter-clockwise
    ZOOMFACTOR zx, zy;
    GL_COLOUR transpcolour; // the 4-bit value left undrawn when transpflag is set
} BITMAPATTRIB;

typedef struct
{
    BOOL status;           // pattern on: lines, pixels and area runs use it
    PTTRNTYPE type;        // slot in PatternInfo
    PTTRNTABLENDX index;   // pattern within the slot
    const UCHAR* ptr;      // bytes of the selected pattern
    UCHAR curbyte, curbit; // walking position of the line pattern
    ZOOMFACTOR zx;         // line positions each pattern bit covers
    ZOOMFACTOR zy;         // kept, drives nothing
    ZOOMFACTOR zycounter, zxcounter;
} PATTERNATTRIB;

typedef struct gr_context_tag
{
    VSCREENPTR vsptr;
    SINT npix;     // pixels a word: 2
    UINT32 nbytes; // 4 x rowsize x nrows
    PIXELPOS cp;   // pen, device
    UCHAR mode;
    GL_COLOUR colour; // RGB565 in the low half
    PIXELDIM pixdim;
    SCREENDIM scrdim;
    PIXELPOS cliporig; // left column, top row (inclusive, device)
    PIXELPOS cliplim;  // right column, bottom row (inclusive, device)
    FONTATTRIB fntattrib;
    BITMAPATTRIB bmpattrib;
    PATTERNATTRIB ptrnattrib;
    GCSTATUS status;
    SINT transpflag;
    SINT PixelSize; // brush size (1 a single pixel)
    DRAWING_TOOL DrTool;
    SINT PrintDir; // text direction, degrees 0-359
} GR_CONTEXT, *GRCONTEXTPTR;

typedef struct
{
    const UCHAR* ptr; // first pattern
    SINT pw, ph;      // pattern size in pixels
    SINT bytes;       // bytes a pattern
} GR_PATTERNINFO;

typedef struct
{
    const UCHAR* ptr; // first bitmap
    SINT pw, ph;
    SINT count; // bitmaps in the table (the spare word); a number beyond it draws nothing
    SINT bytes; // bytes a bitmap
    SINT rowbytes;
} GR_BITMAPINFO;

extern FONT* FontsRack[GR_FONT_SLOTS];
extern GR_PATTERNINFO PatternInfo[GR_PATTERN_SLOTS];
extern GR_BITMAPINFO BitmapInfo[GR_BITMAP_SLOTS];
// The kit palette: kit colour i is entry i (the system points it at colour-table entry 148).
extern const UINT16* gl_pucPalette;

typedef struct gp_rotcontext_tag
{
    DOUBLE AngleRad;  // (-pi, pi]
    DOUBLE AngleNorm; // reduced into [-45, 45) degrees by the quadrant, radians
    SINT Quadrant;    // 1 [-45, 45), 2 [45, 135), 3 from 135 or below -135, 4 [-135, -45)
    SINT CenterX, CenterY;
    SINT CurrX, CurrY, PrevRotX, PrevRotY;
    SINT x, y, xrot, yrot;
    GRCONTEXTPTR pSrcGC;
    PIXELPOS RotAreaSrcOrg, RotAreaDestOrg;
    PIXELDIM RotAreaDim;            // size minus one each way
    SLONG IntSinAngle, IntCosAngle; // x 1024, truncated
    SLONG IntShearX, IntShearY;     // -tan(norm / 2) and sin(norm), x 1024, truncated
} GP_ROTCONTEXT;

// ---- Context and state (every call returns GR_SUCCESS unless said) ----

// Lays the context over a width x height buffer of (width + 1) / 2 words a row; pen (0, 0),
// colour 0xFFFF, mode replace, clip the whole surface, font slot 0 without a record, brush
// 1, pen tool. The bitmap and pattern state are left as they were.
ERRORCODE gr_InitGC(GR_CONTEXT* gc, SINT width, SINT height, VSCREENPTR buffer);
// Clip area of columns x .. x + w - 1 and logical rows y .. y + h - 1, clamped to the
// surface: GR_WARN_CLIPPED when a clamp changed it.
ERRORCODE gr_SetClipArea(GR_CONTEXT* gc, SINT x, SINT y, SINT w, SINT h);
// Pen moves; GR_WARN_CLIPPED when the new position is outside the clip area (moved anyway).
ERRORCODE gr_SetAbsPenPos(GR_CONTEXT* gc, SINT x, SINT y);
ERRORCODE gr_SetRelPenPos(GR_CONTEXT* gc, SINT dx, SINT dy);
ERRORCODE gr_GetLogicPosition(GR_CONTEXT* gc, PIXELPOS* out);
// 0 or more: kit palette entry; negative: the direct colour with bit 31 cleared.
ERRORCODE gr_SetColor(GR_CONTEXT* gc, SINT colour);
GL_COLOUR gr_GetColor(GR_CONTEXT* gc);
// GR_WARN_XOR_WITH_BRUSH for XOR while the tool is the brush (stored anyway).
ERRORCODE gr_SetGMode(GR_CONTEXT* gc, UCHAR mode);
// GR_WARN_BRUSH_WITH_XOR for the brush while the mode is XOR (stored anyway).
ERRORCODE gr_SetDrawingTool(GR_CONTEXT* gc, DRAWING_TOOL tool);
// GR_ERR_PIXEL_SIZE for 0 or less (nothing changes).
ERRORCODE gr_SetPixelSize(GR_CONTEXT* gc, SINT size);
ERRORCODE gr_SetVideoGraphMode(GR_CONTEXT* gc);
ERRORCODE gr_ResetVideoGraphMode(GR_CONTEXT* gc);
ERRORCODE gr_SetTranspAttr(GR_CONTEXT* gc, SINT flag, GL_COLOUR transp);
// GR_ERR_FONT_SLOT beyond 69 (nothing changes).
ERRORCODE gr_SetFontType(GR_CONTEXT* gc, FONTINDEX slot);
ERRORCODE gr_SetFontZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
ERRORCODE gr_SetFontDirection(GR_CONTEXT* gc, PRINTDIR dir);
// GR_ERR_DIRECTION for 360 or more, negatives included (nothing changes).
ERRORCODE gr_SetPrintingDirection(GR_CONTEXT* gc, SINT degrees);
// GR_ERR_FONT_SLOT beyond 69.
ERRORCODE gr_AddFont(FONT* font, FONTINDEX slot);
SINT gr_GetFontWidth(FONTINDEX slot);
SINT gr_GetFontHeight(FONTINDEX slot);
SINT gr_GetFontDescender(FONTINDEX slot);
ERRORCODE gr_SetBitmapZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
ERRORCODE gr_SetBitmapDirection(GR_CONTEXT* gc, PRINTDIR dir);
// Installs a table of count w x h bitmaps of bytes each in slot and selects it (index 0,
// zoom 1 x 1, direction 0).
ERRORCODE gr_InitBitmap(GR_CONTEXT* gc, const UCHAR* table, BMAPTYPE slot, SINT w, SINT h, SINT bytes,
                        SINT count);
ERRORCODE gr_InitPattern(const UCHAR* table, PTTRNTYPE slot, SINT w, SINT h, SINT bytes);
ERRORCODE gr_SetPatternType(GR_CONTEXT* gc, PTTRNTYPE slot);
ERRORCODE gr_SetPatternIndex(GR_CONTEXT* gc, PTTRNTABLENDX index);
ERRORCODE gr_SetPatternStatus(GR_CONTEXT* gc, BOOL on);
ERRORCODE gr_SetPatternZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
ERRORCODE gr_ResetPattern(GR_CONTEXT* gc);
ERRORCODE gr_SetColorPalette(const UINT16* palette);
ERRORCODE gr_SetPaletteEntry(void);

// ---- Rotation context ----
ERRORCODE gr_ResetRotationContext(GP_ROTCONTEXT* rot);
ERRORCODE gr_SetRotationAngle(GP_ROTCONTEXT* rot, DOUBLE degrees);
ERRORCODE gr_StepRotationAngle(GP_ROTCONTEXT* rot, DOUBLE degrees);
ERRORCODE gr_SetCenterOfRotation(GP_ROTCONTEXT* rot, SINT x, SINT y);
ERRORCODE gr_SetRotationAreaSource(GP_ROTCONTEXT* rot, GR_CONTEXT* src);
ERRORCODE gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT* rot, SINT x, SINT y);
ERRORCODE gr_SetRotationAreaDestOrg(GP_ROTCONTEXT* rot, SINT x, SINT y);
ERRORCODE gr_SetRotationAreaDim(GP_ROTCONTEXT* rot, SINT w, SINT h);
// (x, y) turned by the angle: ox = R(x cos - y sin), oy = R(x sin + y cos), R rounding
// v / 1024 half away from zero. gr_PutStraightPoint turns back.
ERRORCODE gr_RotatePoint(GP_ROTCONTEXT* rot, SINT x, SINT y, SINT* ox, SINT* oy);
ERRORCODE gr_PutStraightPoint(GP_ROTCONTEXT* rot, SINT x, SINT y, SINT* ox, SINT* oy);

// ---- Pixels, runs and lines (gl_line.cpp) ----

// Lines from the pen in the context's style (undulated, cross, patterned, brush, solid),
// clipped; the start pixel drawn, the end not. The pen moves to the end except in the
// cross and undulated styles. GR_WARN_CLIPPED when wholly outside.
ERRORCODE gr_DrawAbsLine(GR_CONTEXT* gc, SINT x, SINT y);
ERRORCODE gr_DrawRelLine(GR_CONTEXT* gc, SINT dx, SINT dy);
// As gr_DrawAbsLine, clipped only when clip is non-zero (without clipping the caller keeps
// the line on the surface).
ERRORCODE gr_ClipAndDrawAbsLine(GR_CONTEXT* gc, SINT x, SINT y, SINT clip);
// Pen to (x, y); GR_WARN_CLIPPED outside the clip; pattern bit 0 draws nothing; the brush
// draws its square.
ERRORCODE gr_SetPixel(GR_CONTEXT* gc, SINT x, SINT y);
// Fast solid line, clipped when clip is 1; the pen does not move. Without clipping the
// caller keeps the line on the surface.
ERRORCODE gr_SmartDrawLine(GR_CONTEXT* gc, SINT clip, SINT x1, SINT y1, SINT x2, SINT y2);

// Device-coordinate level; runs do not clip.
void gf_PutPixel(GR_CONTEXT* gc, SINT x, SINT row);
UINT16 gf_GetPixel(GR_CONTEXT* gc, SINT x, SINT row);
void gf_SetBit(SINT* word, SINT offset, GL_COLOUR colour, UCHAR mode);
void gf_HorLine(GR_CONTEXT* gc, SINT x, SINT row, SINT length);
void gf_VertLine(GR_CONTEXT* gc, SINT x, SINT row, SINT length);
void gf_HorLineWithPattern(GR_CONTEXT* gc, SINT x, SINT row, SINT length);
ERRORCODE gf_DrawAbsLine(GR_CONTEXT* gc, SINT x, SINT row);
ERRORCODE gf_DrawRelLine(GR_CONTEXT* gc, SINT dx, SINT drow);
ERRORCODE gf_DrawSolidLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT clip);
ERRORCODE gf_DrawPttrnLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT clip);
ERRORCODE gf_DrawBrushLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2);
ERRORCODE gf_ClipLine(GR_CONTEXT* gc, SINT* x1, SINT* r1, SINT* x2, SINT* r2, BOOL* clipped,
                      BOOL* startMoved);
void gf_PutBrushPixel(GR_CONTEXT* gc, SINT x, SINT row, SINT sx, SINT sy);
SINT gf_CheckPattern(GR_CONTEXT* gc);
void gf_ResetPattern(GR_CONTEXT* gc);
ERRORCODE gf_DrawCrossLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, SINT gap);
// The Bresenham walk from (x1, r1) toward (x2, r2), in closed form so that a line far longer than
// the surface is walked only where it shows: the minor steps among the first i steps of a walk
// of major x minor, and the steps i (0 .. major) whose pixel lies within reach of the clip area
// (widened a step each way; first > last when none).
S64 gf_WalkMinorSteps(S64 major, S64 minor, S64 i);
void gf_WalkStepsNearClip(const GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2, S64 reach, S64* first,
                          S64* last);
// TRUE when the clip area holds no pixel (set wholly beyond the surface, or of no size).
static inline bool gf_bClipEmpty(const GR_CONTEXT* gc)
{
    return gc->cliporig.px > gc->cliplim.px || gc->cliporig.py > gc->cliplim.py;
}
// TRUE when the device position lies in the clip area.
static inline bool gf_bInClip(const GR_CONTEXT* gc, SINT x, SINT row)
{
    return x >= gc->cliporig.px && x <= gc->cliplim.px && row >= gc->cliporig.py && row <= gc->cliplim.py;
}

// ---- Rectangles, arcs, undulated lines, bitmaps (gl_shape.cpp) ----

// Fills the w x h rectangle with logical lower-left corner (x, y), clipped; GR_WARN_CLIPPED
// when wholly outside.
ERRORCODE gr_DrawRectangle(GR_CONTEXT* gc, SINT x, SINT y, SINT w, SINT h);
void gf_DrawRectangle(GR_CONTEXT* gc, SINT x, SINT row, SINT wm1, SINT hm1);
// Arc counter-clockwise from start to end (radians) of radius r around the pen + (dx, dy up),
// in the line style, on the 200-step tables; the pen ends at the last point.
ERRORCODE gr_DrawArc(GR_CONTEXT* gc, SINT dx, SINT dy, DOUBLE start, DOUBLE end, SINT r);
ERRORCODE gf_DrawUndulatedLine(GR_CONTEXT* gc, SINT x1, SINT r1, SINT x2, SINT r2);
// Selects the table slot and prints its bitmap number at the pen (the pen stays).
ERRORCODE gr_PrintBitmapWithType(GR_CONTEXT* gc, BMAPTYPE slot, BMAPTABLENDX n);
ERRORCODE gf_PrintFastBitmap(GR_CONTEXT* gc, BMAPTABLENDX n);
ERRORCODE gf_PrintBitmap(GR_CONTEXT* gc, BMAPTABLENDX n);
extern const DOUBLE gl_cos[200];
extern const DOUBLE gl_sin[200];

// ---- Text (gl_text.cpp) ----

// Prints from the pen, leaving it after the last character; stops at the first error.
ERRORCODE gr_PrintString(GR_CONTEXT* gc, const char* s);
// Width and height in the context's font and zoom; GR_ERR_DIRECTION unless fntdir and
// PrintDir are 0.
ERRORCODE gr_StringPixelDim(GR_CONTEXT* gc, const char* s, PIXELDIM* out);
SINT gr_GetPStrLen(GR_CONTEXT* gc, const char* s, char mode);
// Mode 's'/'S' NUL-terminated, 'l'/'L' length byte first; -1 for any other mode.
SINT gf_GetPStrLen(GR_CONTEXT* gc, const FONT* font, const char* s, char mode);
ERRORCODE gf_PrintChar(GR_CONTEXT* gc, UCHAR code);
ERRORCODE gf_PrintFastChar(GR_CONTEXT* gc, UCHAR code);
void gf_ComputeNewCurPosInHorMode(SINT degrees, SINT glyphWidth, SINT cellHeight, SINT zx, SINT zy, SINT* dx,
                                  SINT* dy);
// The six font records; 1 for a null pointer, else 0.
SINT fnt_INIT_Zuriderev06x09(FONT* f);
SINT fnt_INIT_Zuriderev06x11(FONT* f);
SINT fnt_INIT_Zuriderev09x15(FONT* f);
SINT fnt_INIT_Zuriderev12x17_OldEy(FONT* f);
SINT fnt_INIT_Zuriderev12x21_OldEy(FONT* f);
SINT fnt_INIT_Zuriderev18x29_OldEy(FONT* f);

// ---- Scan-line polygon filler (gl_polyf.cpp) ----
//
// A polygon is rasterised into a 1-bit fill mask (rows top first, (width + 31) / 32 words a
// row, bit x mod 32 of word x / 32 for column x), then drawn into a context as runs. A
// second mask, the inverse mask, keeps the pixels no area has covered during a render.

#define GL_MAX_EDGES 65536

// Inclusive, mask coordinates (column, row from the top); all -1 when empty.
typedef struct gl_boundingbox_tag
{
    SINT xmin, ymin, xmax, ymax;
} GL_BOUNDINGBOX;

typedef struct gl_polyfillctx_tag
{
    VSCREENPTR vsptr; // the fill mask
    SINT npix;        // pixels a word: 32
    UINT32 nbytes;
    PIXELDIM pixdim;
    GL_BOUNDINGBOX scrbox; // (0, 0, width - 1, height - 1)
    SCREENDIM scrdim;
    GL_BOUNDINGBOX clipbox; // what the current polygon may touch or has touched
} GL_POLYFILLCTX;

// One non-horizontal edge per entry: mask rows ymin <= row < ymax; x at the current row
// and its change per row in 22.10 fixed point. The columns also hold the active edges.
typedef struct gl_edgestable_tag
{
    SINT ymin[GL_MAX_EDGES];
    SINT ymax[GL_MAX_EDGES];
    SINT xval[GL_MAX_EDGES];
    SINT invslope[GL_MAX_EDGES];
} GL_EDGESTABLE;

typedef enum
{
    GL_POLYFILL_SKIP = 0,
    GL_POLYFILL_NOCLIP = 1,
    GL_POLYFILL_CLIPPED = 2,
    GL_POLYFILL_USECLIP = 3
} GL_POLYFILL_STATUS;

// Four columns of 65 536 entries: keep descriptors in static storage, never on a stack.
typedef struct gl_polyfill_tag
{
    GL_POLYFILLCTX polyctx;
    GL_EDGESTABLE edgestable;
    SINT gtblnoedges;
    SINT gtblfirstentry;
    SINT atblnoedges;
    GL_POLYFILL_STATUS status;
    VSCREENPTR inversefillmask; // set by the caller after gr_PolyFillInit, or null
} GL_POLYFILL, *GL_POLYFILL_PTR;

// Returns non-zero to stop a long fill.
typedef BOOL (*GL_CHECKPOINT)(void);

// Lays the filler over a width x height mask and clears it; GR_WARN_NOTHING_TO_FILL for a
// zero size (mask untouched).
ERRORCODE gr_PolyFillInit(GL_POLYFILL* pf, SINT width, SINT height, VSCREENPTR mask);
// Begins a polygon: clears the previous region when clear is set, empties the edge table and
// classifies the box (none: the box is built while filling).
ERRORCODE gr_PolyFillStart(GL_POLYFILL* pf, const GL_BOUNDINGBOX* box, BOOL clear);
// Adds the count - 1 edges between consecutive logical vertices (the run is not closed);
// GR_ERR_EDGE_TABLE_FULL, adding nothing, when count + the edges held reach 65 536.
ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL* pf, const PIXELPOS* v, SINT count);
// Rasterises the edges even-odd into the mask; GR_WARN_NOTHING_TO_FILL without edges,
// GR_ERR_STOPPED when the callback stops it.
ERRORCODE gr_PolyFillProcess(GL_POLYFILL* pf, GL_CHECKPOINT cb);
// Draws the mask's set bits inside the clip box and the context's clip area in kit colour
// (or direct colour) k, with the area pattern when it is on.
ERRORCODE gr_PolyFillDraw(GL_POLYFILL* pf, GR_CONTEXT* gc, SINT colour, GL_CHECKPOINT cb);
ERRORCODE gr_PolyFillClearInverseMask(GL_POLYFILL* pf);
ERRORCODE gr_PolyFillAddToInverseMask(GL_POLYFILL* pf);
ERRORCODE gr_PolyFillDrawInverseMask(GL_POLYFILL* pf, GR_CONTEXT* gc, SINT colour, GL_CHECKPOINT cb);
