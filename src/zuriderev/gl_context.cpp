// The graphics context, its setters, the global tables and the rotation context.
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>

// Keeps the drawing state that the line and pixel code reads, and prepares the factors for
// rotation. Callers give y growing up from the bottom, but the pen and the clip area are stored as
// memory rows growing down, so the setters convert with height - 1 - y. Fonts, patterns, bitmaps
// and the palette sit in global tables shared by all contexts. Selecting a font or pattern copies
// its pointer into the context, so a slot has to be filled before it is selected. The rotation
// functions reduce an angle to integers scaled by 1024, which the point functions then apply.
FONT* FontsRack[GR_FONT_SLOTS];
GR_PATTERNINFO PatternInfo[GR_PATTERN_SLOTS];
GR_BITMAPINFO BitmapInfo[GR_BITMAP_SLOTS];
const UINT16* gl_pucPalette;

// Runs after the pen has moved: the warning reports a pen outside the clip area and undoes
// nothing.
static ERRORCODE prvPenResult(const GR_CONTEXT* gc)
{
    return gf_bInClip(gc, gc->cp.px, gc->cp.py) ? GR_SUCCESS : GR_WARN_CLIPPED;
}

// Leaves the pattern and most bitmap attributes untouched; their own setters fill them.
ERRORCODE gr_InitGC(GR_CONTEXT* gc, SINT width, SINT height, VSCREENPTR buffer)
{
    gc->vsptr = buffer;
    gc->npix = 2;
    gc->pixdim = {width, height};
    // Counted in 32-bit words of two pixels, rounded up: 801 pixels need 401 words a row, so 480
    // rows make 769920 bytes.
    gc->scrdim = {(width + 1) / 2, height};
    gc->nbytes = (UINT32)(4 * gc->scrdim.rowsize * gc->scrdim.nrows);
    gc->cp = {0, 0};
    gc->mode = GR_MODE_REPLACE;
    gc->colour = 0xFFFF;
    gc->cliporig = {0, 0};
    gc->cliplim = {width - 1, height - 1};
    gc->fntattrib = {0, nullptr, 0, 1, 1, 0, 0};
    gc->status = GC_VIRTUAL;
    gc->transpflag = 0;
    gc->PixelSize = 1;
    gc->DrTool = STD_PEN;
    gc->PrintDir = 0;
    return GR_SUCCESS;
}

ERRORCODE gr_SetClipArea(GR_CONTEXT* gc, SINT x, SINT y, SINT w, SINT h)
{
    const SINT width = gc->pixdim.pw, height = gc->pixdim.ph;
    // Inclusive edges, in 64 bits so that extreme arguments cannot overflow. With height 480, y =
    // 10 and h = 20, bottom is row 469 and top is row 450. A negative size puts the edges in
    // reverse order, which the min and max below sort out.
    const S64 bottom = (S64)height - 1 - y, top = bottom - h + 1, right = (S64)x + w - 1;
    S64 l = std::min<S64>(x, right), r = std::max<S64>(x, right);
    S64 t = std::min(top, bottom), b = std::max(top, bottom);
    bool bClamped = false;
    // Each edge is clamped only against its own side of the surface. On a width of 800, x = 900
    // with w = 10 ends as 900 .. 799, which no pixel can satisfy.
    if (r > width - 1) r = width - 1, bClamped = true;
    if (l < 0) l = 0, bClamped = true;
    if (t < 0) t = 0, bClamped = true;
    if (b >= height) b = height - 1, bClamped = true;
    // What stays beyond the surface after the clamps leaves an empty area.
    gc->cliporig = {(SINT)std::min<S64>(l, INT32_MAX), (SINT)std::min<S64>(t, INT32_MAX)};
    gc->cliplim = {(SINT)std::max<S64>(r, INT32_MIN), (SINT)std::max<S64>(b, INT32_MIN)};
    return bClamped ? GR_WARN_CLIPPED : GR_SUCCESS;
}

ERRORCODE gr_SetAbsPenPos(GR_CONTEXT* gc, SINT x, SINT y)
{
    gc->cp = {x, gc->pixdim.ph - 1 - y};
    return prvPenResult(gc);
}

ERRORCODE gr_SetRelPenPos(GR_CONTEXT* gc, SINT dx, SINT dy)
{
    gc->cp.px += dx;
    // Subtracted because dy grows upwards while rows grow downwards.
    gc->cp.py -= dy;
    return prvPenResult(gc);
}

ERRORCODE gr_GetLogicPosition(GR_CONTEXT* gc, PIXELPOS* out)
{
    *out = {gc->cp.px, gc->pixdim.ph - 1 - gc->cp.py};
    return GR_SUCCESS;
}

ERRORCODE gr_SetColor(GR_CONTEXT* gc, SINT colour)
{
    // Zero and above is a palette index, so a palette covering it must be set first; a negative
    // value carries the colour itself, with the top bit as a marker that is masked off. The index
    // is resolved now, so a later palette change leaves this colour as it is.
    if (colour >= 0)
        gc->colour = gl_pucPalette[colour];
    else
        gc->colour = (GL_COLOUR)colour & 0x7FFFFFFFu;
    return GR_SUCCESS;
}

GL_COLOUR gr_GetColor(GR_CONTEXT* gc)
{
    return gc->colour;
}

ERRORCODE gr_SetGMode(GR_CONTEXT* gc, UCHAR mode)
{
    // The mode is stored even when the warning is returned. gr_SetDrawingTool tests the same pair,
    // so the clash is reported whichever is set last.
    gc->mode = mode;
    return (mode == GR_MODE_XOR && gc->DrTool == BRUSH) ? GR_WARN_XOR_WITH_BRUSH : GR_SUCCESS;
}

ERRORCODE gr_SetDrawingTool(GR_CONTEXT* gc, DRAWING_TOOL tool)
{
    gc->DrTool = tool;
    return (tool == BRUSH && gc->mode == GR_MODE_XOR) ? GR_WARN_BRUSH_WITH_XOR : GR_SUCCESS;
}

ERRORCODE gr_SetPixelSize(GR_CONTEXT* gc, SINT size)
{
    if (size <= 0) return GR_ERR_PIXEL_SIZE;
    gc->PixelSize = size;
    return GR_SUCCESS;
}

ERRORCODE gr_SetVideoGraphMode(GR_CONTEXT* gc)
{
    gc->status = GC_PHYSICAL;
    return GR_SUCCESS;
}

ERRORCODE gr_ResetVideoGraphMode(GR_CONTEXT* gc)
{
    gc->status = GC_VIRTUAL;
    return GR_SUCCESS;
}

ERRORCODE gr_SetTranspAttr(GR_CONTEXT* gc, SINT flag, GL_COLOUR transp)
{
    gc->transpflag = flag;
    gc->bmpattrib.transpcolour = transp;
    return GR_SUCCESS;
}

ERRORCODE gr_SetFontType(GR_CONTEXT* gc, FONTINDEX slot)
{
    if (slot >= GR_FONT_SLOTS) return GR_ERR_FONT_SLOT;
    gc->fntattrib.Ftyp = slot;
    // A font added to this slot later is not seen until the type is set again. An empty slot
    // stores null and still reports success.
    gc->fntattrib.Fptr = FontsRack[slot];
    return GR_SUCCESS;
}

ERRORCODE gr_SetFontZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy)
{
    gc->fntattrib.zx = zx;
    gc->fntattrib.zy = zy;
    return GR_SUCCESS;
}

ERRORCODE gr_SetFontDirection(GR_CONTEXT* gc, PRINTDIR dir)
{
    gc->fntattrib.fntdir = dir;
    return GR_SUCCESS;
}

ERRORCODE gr_SetPrintingDirection(GR_CONTEXT* gc, SINT degrees)
{
    // The unsigned cast lets one comparison reject negatives too, as -1 becomes a huge value.
    if ((UINT32)degrees >= 360) return GR_ERR_DIRECTION;
    gc->PrintDir = degrees;
    return GR_SUCCESS;
}

ERRORCODE gr_AddFont(FONT* font, FONTINDEX slot)
{
    if (slot >= GR_FONT_SLOTS) return GR_ERR_FONT_SLOT;
    // Only the pointer is kept, so the record must outlive its use in the rack.
    FontsRack[slot] = font;
    return GR_SUCCESS;
}

SINT gr_GetFontWidth(FONTINDEX slot)
{
    // The slot must already hold a font, here and in the two getters below.
    return FontsRack[slot]->PixWidth;
}

SINT gr_GetFontHeight(FONTINDEX slot)
{
    return FontsRack[slot]->PixHeight;
}

SINT gr_GetFontDescender(FONTINDEX slot)
{
    return FontsRack[slot]->Descender;
}

ERRORCODE gr_SetBitmapZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy)
{
    gc->bmpattrib.zx = zx;
    gc->bmpattrib.zy = zy;
    return GR_SUCCESS;
}

ERRORCODE gr_SetBitmapDirection(GR_CONTEXT* gc, PRINTDIR dir)
{
    gc->bmpattrib.bmpdir = dir;
    return GR_SUCCESS;
}

ERRORCODE gr_InitBitmap(GR_CONTEXT* gc, const UCHAR* table, BMAPTYPE slot, SINT w, SINT h, SINT bytes,
                        SINT count)
{
    // The last value is the bytes per row, 128 / 32 = 4 for instance; a height of zero gives 0
    // instead of a division by zero.
    BitmapInfo[slot] = {table, w, h, count, bytes, h > 0 ? bytes / h : 0};
    BITMAPATTRIB& b = gc->bmpattrib;
    b.type = slot;
    b.index = 0;
    // Zoom and direction go back to their defaults, so set them after this call.
    b.zx = b.zy = 1;
    b.bmpdir = 0;
    return GR_SUCCESS;
}

ERRORCODE gr_InitPattern(const UCHAR* table, PTTRNTYPE slot, SINT w, SINT h, SINT bytes)
{
    PatternInfo[slot] = {table, w, h, bytes};
    return GR_SUCCESS;
}

// Pattern n of a slot; an empty slot gives no bytes (the line styles then draw solid).
static const UCHAR* prvPattern(PTTRNTYPE slot, SINT n)
{
    const GR_PATTERNINFO& p = PatternInfo[slot];
    // Pattern 3 of a slot with 8 bytes each starts at byte 24.
    return p.ptr ? p.ptr + (size_t)n * (size_t)p.bytes : nullptr;
}

// Needed whenever the pattern changes: a byte position left from a longer pattern could lie beyond
// the end of a shorter one.
static void prvRestart(PATTERNATTRIB& p)
{
    p.curbyte = p.curbit = 0;
    p.zxcounter = p.zycounter = 0;
}

ERRORCODE gr_SetPatternType(GR_CONTEXT* gc, PTTRNTYPE slot)
{
    PATTERNATTRIB& p = gc->ptrnattrib;
    p.type = slot;
    p.index = 0;
    p.ptr = prvPattern(slot, 0);
    prvRestart(p);
    p.zx = p.zy = 1;
    return GR_SUCCESS;
}

ERRORCODE gr_SetPatternIndex(GR_CONTEXT* gc, PTTRNTABLENDX index)
{
    PATTERNATTRIB& p = gc->ptrnattrib;
    p.index = index;
    p.ptr = prvPattern(p.type, index);
    prvRestart(p);
    // Choosing an index also drops the zoom, so gr_SetPatternZoom has to follow it.
    p.zx = p.zy = 1;
    return GR_SUCCESS;
}

ERRORCODE gr_SetPatternStatus(GR_CONTEXT* gc, BOOL on)
{
    gc->ptrnattrib.status = on;
    prvRestart(gc->ptrnattrib);
    return GR_SUCCESS;
}

ERRORCODE gr_SetPatternZoom(GR_CONTEXT* gc, ZOOMFACTOR zx, ZOOMFACTOR zy)
{
    PATTERNATTRIB& p = gc->ptrnattrib;
    p.zx = zx;
    p.zy = zy;
    // The counters run modulo the zoom and restart with it; the place in the pattern is kept.
    p.zxcounter = p.zycounter = 0;
    return GR_SUCCESS;
}

ERRORCODE gr_ResetPattern(GR_CONTEXT* gc)
{
    prvRestart(gc->ptrnattrib);
    return GR_SUCCESS;
}

ERRORCODE gr_SetColorPalette(const UINT16* palette)
{
    gl_pucPalette = palette;
    return GR_SUCCESS;
}

ERRORCODE gr_SetPaletteEntry(void)
{
    return GR_SUCCESS;
}

// ---- Rotation ----

ERRORCODE gr_ResetRotationContext(GP_ROTCONTEXT* rot)
{
    (void)gr_SetRotationAngle(rot, 0.0);
    rot->CenterX = rot->CenterY = 0;
    rot->CurrX = rot->CurrY = rot->PrevRotX = rot->PrevRotY = 0;
    rot->x = rot->y = rot->xrot = rot->yrot = 0;
    rot->pSrcGC = nullptr;
    rot->RotAreaSrcOrg = {0, 0};
    rot->RotAreaDestOrg = {0, 0};
    rot->RotAreaDim = {0, 0};
    return GR_SUCCESS;
}

ERRORCODE gr_SetRotationAngle(GP_ROTCONTEXT* rot, DOUBLE a)
{
    // Together with the last subtraction this brings the angle into the range above -180 up to
    // 180: 725 becomes 5, -200 becomes 160 and 270 becomes -90.
    if (a > 360)
        a = a - std::trunc(a / 360) * 360;
    else if (a <= -180)
        a = a + 360 + std::trunc(-a / 360) * 360;
    if (a > 180) a -= 360;
    rot->AngleRad = a * 0.017453292520882225;
    DOUBLE norm;
    // Splits the angle into quarter turns and a remainder from -45 to 45 degrees: 120 gives
    // quadrant 2 with 30, and -170 gives quadrant 3 with 10.
    if (a >= -45 && a < 45)
        rot->Quadrant = 1, norm = a;
    else if (a >= 45 && a < 135)
        rot->Quadrant = 2, norm = a - 90;
    else if (a >= -135 && a < -45)
        rot->Quadrant = 4, norm = a + 90;
    else
        rot->Quadrant = 3, norm = a > 0 ? a - 180 : a + 180;
    rot->AngleNorm = norm * 0.017453292520882225;
    rot->IntSinAngle = (SLONG)std::trunc(std::sin(rot->AngleRad) * 1024);
    rot->IntCosAngle = (SLONG)std::trunc(std::cos(rot->AngleRad) * 1024);
    // Factors for rotating by shears, taken from the remainder so that they stay small: 30 degrees
    // gives -274 and 512.
    rot->IntShearX = (SLONG)std::trunc(-std::tan(rot->AngleNorm / 2) * 1024);
    rot->IntShearY = (SLONG)std::trunc(std::sin(rot->AngleNorm) * 1024);
    // A zero angle discards the destination origin, so set that origin after the angle.
    if (rot->AngleRad == 0) rot->RotAreaDestOrg = {0, 0};
    return GR_SUCCESS;
}

ERRORCODE gr_StepRotationAngle(GP_ROTCONTEXT* rot, DOUBLE degrees)
{
    // The stored angle is already reduced, so repeated steps wrap: 170 plus 20 becomes -170.
    return gr_SetRotationAngle(rot, rot->AngleRad * 57.29577951 + degrees);
}

ERRORCODE gr_SetCenterOfRotation(GP_ROTCONTEXT* rot, SINT x, SINT y)
{
    rot->CenterX = x;
    rot->CenterY = y;
    return GR_SUCCESS;
}

ERRORCODE gr_SetRotationAreaSource(GP_ROTCONTEXT* rot, GR_CONTEXT* src)
{
    rot->pSrcGC = src;
    return GR_SUCCESS;
}

ERRORCODE gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT* rot, SINT x, SINT y)
{
    rot->RotAreaSrcOrg = {x, y};
    return GR_SUCCESS;
}

ERRORCODE gr_SetRotationAreaDestOrg(GP_ROTCONTEXT* rot, SINT x, SINT y)
{
    rot->RotAreaDestOrg = {x, y};
    return GR_SUCCESS;
}

ERRORCODE gr_SetRotationAreaDim(GP_ROTCONTEXT* rot, SINT w, SINT h)
{
    // Stored as the offset of the last column and row, so a width of 100 is kept as 99.
    rot->RotAreaDim = {w - 1, h - 1};
    return GR_SUCCESS;
}

// v / 1024 rounded half away from zero; 64 bits so chart-wide products do not overflow.
static SINT prvR(S64 v)
{
    return (SINT)((v >= 0 ? v + 512 : v - 512) / 1024);
}

// Turns about (0, 0) without applying CenterX and CenterY, so pass offsets from the centre. At 90
// degrees (10, 0) becomes (0, 10).
ERRORCODE gr_RotatePoint(GP_ROTCONTEXT* rot, SINT x, SINT y, SINT* ox, SINT* oy)
{
    const S64 c = rot->IntCosAngle, s = rot->IntSinAngle;
    *ox = prvR(x * c - y * s);
    *oy = prvR(x * s + y * c);
    return GR_SUCCESS;
}

// The inverse turn, with the sine's sign swapped: at 90 degrees (0, 10) goes back to (10, 0). Both
// directions round, so a round trip at other angles may not return the exact point.
ERRORCODE gr_PutStraightPoint(GP_ROTCONTEXT* rot, SINT x, SINT y, SINT* ox, SINT* oy)
{
    const S64 c = rot->IntCosAngle, s = rot->IntSinAngle;
    *ox = prvR(x * c + y * s);
    *oy = prvR(y * c - x * s);
    return GR_SUCCESS;
}
