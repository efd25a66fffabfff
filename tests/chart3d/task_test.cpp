// The 3D chart task's colour map and view centre.
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d_priv.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(Chart3DTask, ColourMapOfHeightsAndShades)
{
    std::vector<U16> map(65536);
    T_CHART_3D_vCreateColorMap(map.data(), s_ElevationMap);
    const struct
    {
        int height, shade;
        U16 colour;
    } cases[] = {{0, 255, 0x128C},   {128, 255, 0xA714}, {129, 255, 0xFFAB}, {200, 255, 0xFFAB},
                 {255, 255, 0xFFAB}, {0, 0, 0},          {255, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(map[c.height << 8 | c.shade], c.colour) << c.height << "/" << c.shade;
    // Water deepens towards height 0: each blue step is no brighter than the next.
    for (int h = 1; h < 128; ++h)
        EXPECT_LE(map[(h - 1) << 8 | 255] & 0x1F, map[h << 8 | 255] & 0x1F) << h;

    // The map fuses water from itself and land from the photo.
    std::vector<U8> height(512 * 512, 128), shade(512 * 512, 255);
    std::vector<U16> photo(512 * 512, 0xFFFF), out(TS_TEXTURE_TEXELS);
    height[511 * 512 + 1] = 129; // texture row 0, column 1
    tsDisplay_FusePhotoShadeHeight(out.data(), photo.data(), shade.data(), height.data(), map.data(), 0);
    EXPECT_EQ(out[tsDisplay_TexelIndex(0, 0)], 0xA714);
    EXPECT_EQ(out[tsDisplay_TexelIndex(1, 0)], (30 << 11) | (61 << 5) | 30);
}

TEST(Chart3DTask, OffsetCentreWrapsEastAndHoldsNorth)
{
    const struct
    {
        POINT centre;
        S32 east, north;
        POINT expect;
    } cases[] = {{{20038000, 0}, 400, 0, {20038400 - 40076600, 0}},
                 {{-20038000, 0}, -400, 0, {-20038400 + 40076600, 0}},
                 {{20038000, 0}, 300, 0, {20038300, 0}},
                 {{0, 15433000}, 0, 500, {0, 15433198}},
                 {{0, -15433000}, 0, -500, {0, -15433198}}};
    for (const auto& c : cases)
    {
        const POINT p = T_CHART_3D_ptOffsetCentre(c.centre, c.east, c.north);
        EXPECT_EQ(p.x, c.expect.x) << c.centre.x;
        EXPECT_EQ(p.y, c.expect.y) << c.centre.y;
    }
    const BOX_BOUNDS b = {100, 200, 300, 400}; // south, west, north, east
    EXPECT_TRUE(T_CHART_3D_bBoundsContain(&b, {201, 101}));
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {200, 150})); // on the west bound
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {300, 300})); // on the north bound
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {400, 150}));
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {250, 100}));
}
} // namespace
