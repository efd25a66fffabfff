// Chart-kit drawing with coordinates from chart data: any positions, sizes, clip areas and
// line styles must stay inside the image and its masks. The input is a list of 20-byte
// operations: an opcode, a style byte and four signed 32-bit little-endian numbers.
#include "zuriderev/u_poly.h"
#include "zuriderev/gp_gl.h"
#include <cstdint>
#include <cstring>

namespace
{
constexpr SINT W = 70, H = 45; // odd rows of words, not a multiple of 32
const UCHAR s_aDash[8] = {0x0F, 0x33, 0xFF, 0x01, 0x80, 0x55, 0x00, 0xF0};
const UCHAR s_aBitmaps[2 * 3 * 4] = {0x12, 0x3F, 0, 0, 0xF4, 0x56, 0, 0, 0xAB, 0xCD, 0, 0,
                                     0x11, 0x22, 0, 0, 0x33, 0x44, 0, 0, 0x55, 0x66, 0, 0};
UINT16 s_aPalette[108];

SINT Num(const uint8_t* p)
{
    return (SINT)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// View pixels of a chart stay far inside the 32-bit range.
SINT Cap(SINT v)
{
    return v % (1 << 28);
}

// Paths the kit walks unclipped (brush, cross and wave lines, arcs) are kept to a chart's size.
SINT Near(SINT v)
{
    return v % 5000;
}

// Vertices straight into the filler: it walks every row between them, so they are kept to a
// few hundred pixels past the mask on each side, which is all its clipping can tell apart.
SINT Around(SINT v)
{
    return v % 512;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20 * 64) return 0;
    static GL_POLYFILL pf;
    static SINT mask[3 * H], inverse[3 * H];
    static FONT font;
    static bool once = false;
    if (!once)
    {
        once = true;
        for (int i = 0; i < 108; ++i)
            s_aPalette[i] = (UINT16)(0x1000 + i);
        fnt_INIT_Zuriderev06x11(&font);
        gr_AddFont(&font, 1);
    }
    gr_SetColorPalette(s_aPalette);
    // On the heap, so that a write either side of the image is caught; made once and zeroed
    // with memset, as making and filling a vector element by element cost more than the drawing
    // in this build.
    constexpr size_t WORDS = (size_t)(W + 1) / 2 * H;
    static U32* const s_pImage = new U32[WORDS];
    std::memset(s_pImage, 0, WORDS * sizeof *s_pImage);
    GR_CONTEXT gc = {};
    gr_InitGC(&gc, W, H, (VSCREENPTR)s_pImage);
    gr_SetPatternStatus(&gc, FALSE);
    gr_InitPattern(s_aDash, 1, 64, 1, 8);
    gr_InitPattern(s_aDash, 2, 8, 8, 8);
    gr_InitBitmap(&gc, s_aBitmaps, 50, 4, 3, 12, 2);
    gr_SetTranspAttr(&gc, 0, 15);
    gr_SetFontType(&gc, 1);
    gr_PolyFillInit(&pf, W, H, mask);
    pf.inversefillmask = inverse;
    gr_PolyFillClearInverseMask(&pf);
    for (size_t at = 0; at + 20 <= size; at += 20)
    {
        const uint8_t* op = data + at;
        const SINT a = Cap(Num(op + 4)), b = Cap(Num(op + 8)), c = Cap(Num(op + 12)), d = Cap(Num(op + 16));
        const UCHAR style = op[1];
        switch (op[0] % 10)
        {
        case 0: // line style, mode, brush
            gr_SetPatternType(&gc, style & 1);
            gr_SetPatternIndex(&gc, (style & 2) ? GR_PATTERN_CROSS_LINE
                                                : ((style & 4) ? GR_PATTERN_WAVE_LINE : 0));
            gr_SetPatternStatus(&gc, (style >> 3) & 1);
            gr_SetGMode(&gc, (UCHAR)((style >> 4) & 3) * 8);
            gr_SetDrawingTool(&gc, (style & 0x40) ? BRUSH : STD_PEN);
            gr_SetPixelSize(&gc, 1 + (a & 7));
            gr_SetPatternZoom(&gc, (ZOOMFACTOR)b, 1);
            break;
        case 1:
            gr_SetClipArea(&gc, a, b, c, d);
            break;
        case 2: // a line from a pen position; unclipped walks stay near the chart
        {
            const bool walked = gc.DrTool == BRUSH || gc.ptrnattrib.index >= GR_PATTERN_CROSS_LINE;
            gr_SetAbsPenPos(&gc, walked ? Near(a) : a, walked ? Near(b) : b);
            gr_DrawAbsLine(&gc, walked ? Near(c) : c, walked ? Near(d) : d);
            break;
        }
        case 3:
            gr_SmartDrawLine(&gc, 1, a, b, c, d);
            break;
        case 4:
            gr_DrawRectangle(&gc, a, b, c, d);
            break;
        case 5:
            gr_SetAbsPenPos(&gc, Near(a), Near(b));
            gr_DrawArc(&gc, Near(c), 0, (DOUBLE)d / 1000, (DOUBLE)(d + c) / 700, (SINT)(style % 64));
            break;
        case 6: // a polygon through the clipper, or straight into the filler without a box
        {
            PIXELPOS v[5] = {{a, b}, {c, b}, {c, d}, {a ^ 17, d}, {a, b}};
            gr_PolyFillStart(&pf, nullptr, style & 1);
            if (style & 2)
                U_POLY_eClipSegment(&pf, v, 5);
            else
            {
                for (PIXELPOS& p : v)
                    p = {Around(p.px), Around(p.py)};
                gr_PolyFillAddVertices(&pf, v, 5);
            }
            gr_PolyFillProcess(&pf, nullptr);
            gr_PolyFillDraw(&pf, &gc, style & 7, nullptr);
            gr_PolyFillAddToInverseMask(&pf);
            break;
        }
        case 7:
            gr_SetAbsPenPos(&gc, a, b);
            gr_SetFontZoom(&gc, (ZOOMFACTOR)(1 + (c & 3)), (ZOOMFACTOR)(1 + ((c >> 2) & 3)));
            gr_SetFontDirection(&gc, (PRINTDIR)(style & 3));
            gr_SetPrintingDirection(&gc, d % 360);
            {
                const char text[] = {(char)op[2], (char)op[3], 'A', '7', 0};
                gr_PrintString(&gc, text);
            }
            break;
        case 8:
            gr_SetAbsPenPos(&gc, a, b);
            gr_SetBitmapZoom(&gc, (ZOOMFACTOR)(c & 3), (ZOOMFACTOR)((c >> 2) & 3));
            gr_SetBitmapDirection(&gc, (PRINTDIR)(style & 3));
            gr_SetTranspAttr(&gc, style & 4, 15);
            gr_PrintBitmapWithType(&gc, 50, (BMAPTABLENDX)d);
            break;
        default:
            gr_SetPixel(&gc, a, b);
            break;
        }
    }
    gr_PolyFillDrawInverseMask(&pf, &gc, 1, nullptr);
    return 0;
}
