// Presentation rules fed with values as chart records carry them: soundings, depth limits,
// contour values, orientations and attribute lists of any content must give defined results
// and keep the printing inside its image. The input is a list of 24-byte operations: an
// opcode, four bytes of units and flags, three bytes ignored, a little-endian double and two
// signed 32-bit numbers.
#include "zuriderev/pl_priv.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const SINT W = 64, H = 40;
UINT16 s_aPalette[32];
FONT s_aFonts[6];

SINT Num(const uint8_t* p)
{
    return (SINT)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 24 * 64) return 0;
    static bool once = false;
    if (!once)
    {
        once = true;
        for (int i = 0; i < 32; ++i)
            s_aPalette[i] = (UINT16)(0x2000 + i);
        SINT(*const init[6])
        (FONT*) = {fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,
                   fnt_INIT_Zuriderev09x15,       fnt_INIT_Zuriderev12x17_OldEy,
                   fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};
        for (SINT i = 0; i < 6; ++i)
            if (init[i](&s_aFonts[i]) == 0) gr_AddFont(&s_aFonts[i], i);
    }
    gr_SetColorPalette(s_aPalette);
    std::vector<U32> img((size_t)(W + 1) / 2 * H, 0);
    GR_CONTEXT gc = {};
    gr_InitGC(&gc, W, H, (VSCREENPTR)img.data());
    GP_ROTCONTEXT rot;
    gr_ResetRotationContext(&rot);
    POINT centreRel{32, 20}, centrePixel{32, 20};
    PLTK_WINDOWINFO wi;
    pltr_InitWL(&wi, &gc, &rot, &centreRel, &centrePixel);
    for (size_t at = 0; at + 24 <= size; at += 24)
    {
        const uint8_t* op = data + at;
        double value;
        std::memcpy(&value, op + 8, sizeof value);
        const SINT a = Num(op + 16), b = Num(op + 20);
        switch (op[0] % 7)
        {
        case 0:
        {
            SINT whole, tenths;
            UCHAR flags;
            ConvertSpotSoundings(value, op[1] % 4, op[2] % 4, &whole, &tenths, &flags);
            PrintSpotSoundings(&wi, a % 200, b % 200, (flags & PL_SOUNDING_DRYING) != 0, whole,
                               (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths, (PL_TOGGLE)(op[3] % 4));
            break;
        }
        case 1:
        {
            AREA_DRAW_INFO info{
                38, a, b, op[1], op[2], (PL_DEPTHUNIT)(op[3] % 5), PL_DISPMODE_NIGHT, PL_TOGGLE_ON, nullptr};
            AREA_LAYER_DATA out;
            pl_AreaDefaults((UCHAR)op[4], &out);
            (void)pl_DepthColouring(&info, &out);
            pl_FinishAreaData(&out, PL_DISPMODE_NIGHT);
            break;
        }
        case 2:
        {
            LINE_DRAW_INFO info{37, AP_NONE, op[1], (PL_DEPTHUNIT)(op[2] % 5), PL_DISPMODE_DAY};
            LINE_LAYER_DATA out;
            (void)pl_DepthContourRule(op[4] & 1, value, op[3], &info, &out);
            break;
        }
        case 3:
            (void)pl_CallingInCell(true, op[1], op[2] & 1, value);
            (void)pl_PortServiceCell(a);
            (void)pl_SeabedText(b);
            (void)pl_PhotoCell(op[3] & 1, value, (double)a / 1000.0);
            break;
        case 4:
        {
            // The list values are the operation's own bytes, up to 20 of them.
            AREA_LAYER_DATA out;
            pl_AreaDefaults((UCHAR)op[1], &out);
            for (int list = 0; list < 4; ++list)
                pl_ListFills(&out, (PL_FILL_LIST)list, op + 4, op[2] % 21);
            pl_LandRegionRule(&out, op + 4, op[3] % 21, op[4]);
            pl_VegetationRule(&out, op + 4, op[3] % 21);
            pl_SeabedAreaRule(&out, true, op[5], op[6] & 1, op[6] & 2);
            pl_FinishAreaData(&out, PL_DISPMODE_DAY);
            break;
        }
        case 5:
        {
            SINT v = a;
            (void)pl_ConvertDepthValue(&v, op[1], (PL_DEPTHUNIT)(op[2] % 5));
            break;
        }
        case 6:
        {
            // View pixels of a chart stay far inside the 32-bit range.
            gr_SetRotationAngle(&rot, (double)(a % 720));
            PIXELPOS points[2] = {{a, b}, {b % 5000, a % 5000}};
            (void)plr_RotateVectorialData(&wi, &rot, points, 2, TRUE, op[1] & 1);
            // Lines are drawn clipped; the kit's line walk is kept to a chart's size.
            const SINT buffer[5] = {4, points[0].px % 5000, points[0].py % 5000, points[1].px % 5000,
                                    points[1].py % 5000};
            (void)plur_DrawLineBuffer(&gc, buffer);
            break;
        }
        }
    }
    return 0;
}
