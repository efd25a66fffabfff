// The 3D chart task's colour map and view centre.
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d_priv.h"
#include <gtest/gtest.h>
#include <algorithm>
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

namespace
{
TEST(Chart3DFrame, TextureCacheKeepsRecentTilesAndSearchesOnlyUndrawnNodes)
{
    T_CHART_3D_vInitTextureCache();
    BOOLEAN loaded = TRUE;
    DF_Point3d* corners = nullptr;
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(7, &loaded, &corners), nullptr);
    EXPECT_FALSE(loaded);
    // 128 loads fill every node once; the 129th reuses the least recently used.
    void* first = T_CHART_3D_pvGetTextureCache(0, &loaded, &corners);
    ASSERT_NE(first, nullptr);
    std::vector<void*> buffers = {first};
    for (int t = 1; t < 128; ++t)
        buffers.push_back(T_CHART_3D_pvGetTextureCache(t, &loaded, &corners));
    std::sort(buffers.begin(), buffers.end());
    EXPECT_EQ(std::unique(buffers.begin(), buffers.end()), buffers.end()); // 128 distinct textures
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), first);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(s_CacheList.pHeadNode->s32TileIdx, 0);
    // Drawn this frame: not found again until the next frame.
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), nullptr);
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), first);
    // Tile 1 is now the least recently used: a new tile takes its texture.
    void* reused = T_CHART_3D_pvGetTextureCache(500, &loaded, &corners);
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(1, &loaded, &corners), nullptr);
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(500, &loaded, &corners), reused);
    T_CHART_3D_vInitTextureCache();
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(500, &loaded, &corners), nullptr);
}

TEST(Chart3DFrame, TilesNearestFirstEveryClassKept)
{
    // 2048 m tiles on a row east of the camera at (1000, 1000); tile k spans k x 4096 ... + 2048.
    std::vector<T_CHART_3D_TILE_EXTENT> tiles;
    for (int k : {5, 0, 12, 1, 9})
        tiles.push_back({100 + k, k * 4096, 0, k * 4096 + 2048, 2048});
    std::vector<U32> order(tiles.size());
    ASSERT_EQ(T_CHART_3D_nOrderTiles(tiles.data(), (int)tiles.size(), 1000, 1000, order.data()), 5);
    EXPECT_EQ(order, (std::vector<U32>{100, 101, 105, 109, 112})); // classes 0, 1, 9, 17, 23
    // No tile around the camera: no tiles at all.
    EXPECT_EQ(T_CHART_3D_nOrderTiles(tiles.data(), (int)tiles.size(), 100000, 1000, order.data()), 0);
    // East distances wrap at the date line.
    const T_CHART_3D_TILE_EXTENT wrapped = {7, 20037000, 0, 20039000 - 40076600, 2048};
    U32 one = 0;
    EXPECT_EQ(T_CHART_3D_nOrderTiles(&wrapped, 1, 20038000, 1000, &one), 1);
}
} // namespace
