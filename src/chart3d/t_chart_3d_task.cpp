// The 3D chart task's set-up steps: the colour map of heights and shades, and the view centre.
#include "chart3d/t_chart_3d_priv.h"

const ELEVATION_MAP s_ElevationMap[7] = {
    {{17, 82, 97}, 0},     {{46, 115, 135}, 42},  {{76, 169, 196}, 84},   {{78, 203, 236}, 127},
    {{255, 244, 89}, 129}, {{255, 244, 89}, 255}, {{255, 255, 255}, 255},
};

namespace
{
constexpr S32 MERCATOR_NORTH = 15433198;

int Interpolate(int base, int next, int num, int den)
{
    return base + (num * (next - base) + (den >> 1)) / den;
}
} // namespace

void T_CHART_3D_vCreateColorMap(U16* colorMap, const ELEVATION_MAP* elevationMap)
{
    int base = 0, next = 1;
    for (int height = 0; height < 256; ++height)
    {
        // One step a height: at 255 the last land step becomes the base and the white entry
        // serves only as its "next".
        if (height == elevationMap[next].u8Index && next < 6) base = next++;
        const ELEVATION_MAP& b = elevationMap[base];
        const ELEVATION_MAP& n = elevationMap[next];
        const int den = n.u8Index - b.u8Index, num = height - b.u8Index;
        int r = b.u8tColor.r, g = b.u8tColor.g, bl = b.u8tColor.b;
        if (den != 0)
        {
            r = Interpolate(r, n.u8tColor.r, num, den);
            g = Interpolate(g, n.u8tColor.g, num, den);
            bl = Interpolate(bl, n.u8tColor.b, num, den);
        }
        for (int shade = 0; shade < 256; ++shade)
            colorMap[height << 8 | shade] =
                (U16)(((255 + r * shade) >> 11) << 11 | ((255 + g * shade) >> 10) << 5 |
                      ((255 + bl * shade) >> 11));
    }
}

POINT T_CHART_3D_ptOffsetCentre(POINT ptCenterMM, S32 s32OffsetEast, S32 s32OffsetNorth)
{
    S64 y = (S64)ptCenterMM.y + s32OffsetNorth;
    if (y > MERCATOR_NORTH) y = MERCATOR_NORTH;
    if (y < -MERCATOR_NORTH) y = -MERCATOR_NORTH;
    return {T_CHART_3D_s32WrapEast((S64)ptCenterMM.x + s32OffsetEast), (S32)y};
}

BOOLEAN T_CHART_3D_bBoundsContain(const BOX_BOUNDS* pBounds, POINT pt)
{
    return pBounds->s32West < pt.x && pt.x < pBounds->s32East && pBounds->s32South < pt.y &&
                   pt.y < pBounds->s32North
               ? TRUE
               : FALSE;
}
