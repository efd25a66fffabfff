// Polyline resampling, the profile walk over the tiles of a dataset and the contour entry.
#include "chart3d/DamBlock.h"
#include "chart3d/DamProfile.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include "dam_writer.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
double Slope(double x, double y)
{
    return 5.0 + 0.5 * x + 0.25 * y;
}

// n x n tiles of 80 m (9 x 9 samples of 10 m), every tile file the same tilted plane.
class DamProfiles : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(512 * 1024);
    void Open(int n, int blocks = 512)
    {
        ASSERT_EQ(InitBlockCache(blocks, 1024, m_memory.data()), blocks * 1024);
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        DamWriterDataset d = DamWriter_Grid(n, 80, 1000, 2000);
        DamWriter_Put("p.DDS", DamWriter_Info(d));
        DamWriterTileFile f;
        DamWriterTree tree;
        tree.z = Slope;
        DamWriter_TreeInto(tree, &f);
        const std::vector<uint8_t> bytes = DamWriter_TileFile(f);
        for (const DamWriterTile& t : d.tiles)
            DamWriter_Put(t.name + ".dam", bytes);
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (std::string(kDamCardDir) + "p.DDS").c_str()), 1);
    }
    void TearDown() override
    {
        DamTile_sLoadBlockCallback = DoLoadBlock;
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseBlockCache();
    }
};
} // namespace

TEST(DamResample, EvenlySpacedAlongThePolyline)
{
    const float xs[3] = {0, 10, 10}, ys[3] = {0, 0, 10};
    float xo[5] = {-1, -1, -1, -1, -1}, yo[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(InterpPolyLine(xs, ys, 3, xo, yo, 2), 0);
    EXPECT_EQ(xo[0], 0.0f);
    EXPECT_EQ(xo[1], 10.0f);
    EXPECT_EQ(yo[1], 10.0f);
    EXPECT_EQ(xo[2], -1.0f); // only the end points
    EXPECT_EQ(InterpPolyLine(xs, ys, 3, xo, yo, 3), 0);
    EXPECT_FLOAT_EQ(xo[1], 10.0f);
    EXPECT_FLOAT_EQ(yo[1], 0.0f);
    const float lx[2] = {2, 10}, ly[2] = {1, 5};
    ASSERT_EQ(InterpPolyLine(lx, ly, 2, xo, yo, 5), 0);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_NEAR(xo[k], 2 + 8 * k / 4.0, 1e-5);
        EXPECT_NEAR(yo[k], 1 + 4 * k / 4.0, 1e-5);
    }
    // Repeated points (segments of length 0) and a polyline of one point stay finite.
    const float rx[4] = {0, 0, 4, 4}, ry[4] = {0, 0, 0, 0};
    ASSERT_EQ(InterpPolyLine(rx, ry, 4, xo, yo, 5), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(xo[k], k, 1e-5);
    ASSERT_EQ(InterpPolyLine(rx, ry, 1, xo, yo, 4), 0);
    EXPECT_EQ(xo[2], 0.0f);
    EXPECT_EQ(InterpPolyLine(rx, ry, 0, xo, yo, 4), -1);
}

TEST(DamResample, FixedPointTwinTruncatesSymmetrically)
{
    const int32_t xs[3] = {0, 80, 80}, ys[3] = {0, 0, 80};
    int32_t xo[3], yo[3];
    ASSERT_EQ(InterpPolyLine_Fix(xs, ys, 3, xo, yo, 3), 0);
    EXPECT_EQ(xo[1], 80);
    EXPECT_EQ(yo[1], 0);
    // A polyline and its mirror image give mirrored points.
    const int32_t px[3] = {0, 37, 101}, py[3] = {0, 13, -50};
    const int32_t mx[3] = {0, -37, -101};
    int32_t ax[7], ay[7], bx[7], by[7];
    ASSERT_EQ(InterpPolyLine_Fix(px, py, 3, ax, ay, 7), 0);
    ASSERT_EQ(InterpPolyLine_Fix(mx, py, 3, bx, by, 7), 0);
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ(bx[k], -ax[k]) << k;
        EXPECT_EQ(by[k], ay[k]) << k;
    }
    // Segments long enough to overflow 32-bit squares still resample in order.
    const int32_t lx[2] = {-1000000, 1000000}, ly[2] = {0, 0};
    ASSERT_EQ(InterpPolyLine_Fix(lx, ly, 2, ax, ay, 5), 0);
    EXPECT_EQ(ax[2], 0);
}

TEST_F(DamProfiles, WalkAnswersEachPointAndReleasesItsTiles)
{
    Open(2);
    ASSERT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 3), 1); // loaded before: stays loaded
    // Dataset coordinates: tile 0 covers 0..80 x 0..80, tile 1 80..160 x 0..80.
    const float xs[5] = {5, 75, 120, 500, 155}, ys[5] = {5, 40, 10, 10, 155};
    int32_t h[5] = {-1, -1, -1, -1, -1};
    DatasetMgr_GetZProfile(&gDatasetMgr, xs, ys, 5, h);
    EXPECT_NEAR(h[0], Slope(0.5, 0.5) * 8, 1.0);
    EXPECT_NEAR(h[1], Slope(7.5, 4.0) * 8, 1.0);
    EXPECT_NEAR(h[2], Slope(4.0, 1.0) * 8, 1.0); // tile 1 is a copy of the same plane
    EXPECT_EQ(h[3], 0);                          // in no tile
    EXPECT_NEAR(h[4], Slope(7.5, 7.5) * 8, 1.0);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 1);
    EXPECT_NE(gDatasetMgr.loadedTiles[3], nullptr);
}

TEST_F(DamProfiles, TileWithoutAnAnswerGivesNoDataAndTheWalkGoesOn)
{
    Open(2);
    // Tile 0's blocks lie past the end of its file: it loads, but answers no point.
    DamWriterTileFile f;
    DamWriterTree tree;
    tree.z = Slope;
    DamWriter_TreeInto(tree, &f);
    f.storage = DamWriterTileFile::RAW;
    std::vector<uint8_t> bytes = DamWriter_TileFile(f);
    bytes.resize(bytes.size() - f.blocks.back().size() - f.blocks.front().size());
    DamWriter_Put("T0000.dam", bytes);
    const float xs[3] = {5, 10, 100}, ys[3] = {5, 10, 5};
    int32_t h[3] = {-1, -1, -1};
    DatasetMgr_GetZProfile(&gDatasetMgr, xs, ys, 3, h);
    EXPECT_EQ(h[0], DAM_NO_HEIGHT);
    EXPECT_EQ(h[1], DAM_NO_HEIGHT);
    EXPECT_NEAR(h[2], Slope(2.0, 0.5) * 8, 1.0);
    // A tile that cannot be loaded stops the walk: later points keep what they had.
    DamWriter_Put("T0000.dam", std::vector<uint8_t>(10, 0));
    h[0] = h[1] = h[2] = -1;
    const float zs[3] = {100, 5, 100};
    DatasetMgr_GetZProfile(&gDatasetMgr, zs, ys, 3, h);
    EXPECT_NEAR(h[0], Slope(2.0, 0.5) * 8, 1.0);
    EXPECT_EQ(h[1], -1);
    EXPECT_EQ(h[2], -1);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
}

TEST_F(DamProfiles, AtMost64TilesStayLoadedDuringTheWalk)
{
    // One point of each of 81 tiles, each tile holding two blocks (the roots of its halves): a
    // cache of 128 blocks answers them all only if the walk never holds more than 64 tiles.
    for (int blocks : {128, 126})
    {
        Open(9, blocks);
        std::vector<float> xs, ys;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
            {
                xs.push_back(80.0f * c + 20.0f);
                ys.push_back(80.0f * r + 20.0f);
            }
        std::vector<int32_t> h(xs.size(), -1);
        DatasetMgr_GetZProfile(&gDatasetMgr, xs.data(), ys.data(), (int)xs.size(), h.data());
        EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
        const int answered =
            (int)std::count_if(h.begin(), h.end(), [](int32_t v) { return v != DAM_NO_HEIGHT; });
        EXPECT_EQ(answered, blocks == 128 ? 81 : 80) << blocks << " blocks";
        EXPECT_NEAR(h[63], blocks == 128 ? Slope(2, 2) * 8 : DAM_NO_HEIGHT, 1.0);
        EXPECT_NEAR(h[80], Slope(2, 2) * 8, 1.0);
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseBlockCache();
    }
}

TEST_F(DamProfiles, ContourEntryLoadsAndReleasesTheTilesOfTheRectangle)
{
    Open(2);
    DamTexture dest = {};
    const DamRect none{500, 500, 600, 600};
    EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &none, 1, 2, 3, nullptr, 0, nullptr, &dest), 0);
    ASSERT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 0), 1);
    const DamRect two{10, 10, 100, 50}; // tiles 0 and 1
    EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &two, 1, 2, 3, nullptr, 0, nullptr, &dest), 0);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 0); // tile 0, loaded before, is released as well
    DamWriter_Put("T0001.dam", std::vector<uint8_t>(10, 0));
    EXPECT_EQ(DatasetMgr_GetContourLines(&gDatasetMgr, &two, 1, 2, 3, nullptr, 0, nullptr, &dest),
              DAM_ERR_FORMAT);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
}
