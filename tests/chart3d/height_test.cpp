// Heights at points of a tile from its stored bintree, its faces and profiles through it.
#include "chart3d/DamBlock.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include "dam_writer.h"
#include "support/temp_dirs.h"
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace
{
const std::string kDir = "/mnt/mmc0/VUVEDAVA/CHARTS/";

double Plane(double x, double y)
{
    return 10.0 + 0.5 * x + 0.25 * y;
}

void Put(const std::string& rel, const std::vector<uint8_t>& bytes)
{
    DamWriter_PutOn(0, rel, bytes);
}

class DamHeights : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(64 * 4096);
    void SetUp() override
    {
        ASSERT_EQ(InitBlockCache(64, 4096, m_memory.data()), 64 * 4096);
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        // One tile of 8 x 8 grid steps of 10 m.
        DamWriterDataset d = DamWriter_Grid(1, 80, 0, 0);
        d.tiles[0].gridStep = 10, d.resolution = 10;
        Put("h.DDS", DamWriter_Info(d));
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (kDir + "h.DDS").c_str()), 1);
    }
    void TearDown() override
    {
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseBlockCache();
    }
    DamTile* Load(DamWriterTileFile::Storage s, int externalLevel)
    {
        DamWriterTileFile f;
        f.storage = s;
        DamWriterTree tree;
        tree.z = Plane;
        tree.externalLevel = externalLevel;
        DamWriter_TreeInto(tree, &f);
        Put("T0000.dam", DamWriter_TileFile(f));
        return DatasetMgr_LoadTile(&gDatasetMgr, 0) ? gDatasetMgr.loadedTiles[0] : nullptr;
    }
};
} // namespace

TEST_F(DamHeights, TiltedPlaneFromEveryStorage)
{
    struct Case
    {
        DamWriterTileFile::Storage s;
        int external;
    } cases[] = {{DamWriterTileFile::FIXED, 0}, {DamWriterTileFile::RAW, 3}, {DamWriterTileFile::ZLIB, 4}};
    for (const Case& c : cases)
    {
        DamTile* t = Load(c.s, c.external);
        ASSERT_NE(t, nullptr);
        if (c.external)
        {
            EXPECT_EQ(t->totalBlocks, 4);
        }
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> u(0, 64);
        for (int i = 0; i < 100; ++i)
        {
            const int gx = u(rng), gy = u(rng); // grid x8
            int32_t h = -1, water = -1;
            ASSERT_EQ(DamTile_GetMeshValue(t, gx, gy, 3, &h, &water, nullptr), 1) << gx << "," << gy;
            const double want = Plane(gx / 8.0, gy / 8.0) * 8.0;
            EXPECT_NEAR(h, want, 1.0) << gx << "," << gy << " storage " << c.s;
            EXPECT_EQ(water, 0);
        }
        // Dataset coordinates (mode 1): 40 m, 20 m is grid (4, 2).
        int32_t h = 0;
        ASSERT_EQ(DamTile_GetMeshValue(t, 40 * 8, 20 * 8, 1, &h, nullptr, nullptr), 1);
        EXPECT_NEAR(h, Plane(4, 2) * 8, 1.0);
        EXPECT_EQ(DamTile_GetMeshValue(t, 0, 0, 4, &h, nullptr, nullptr), 0);
        EXPECT_EQ(DamTile_GetMeshValue(t, 100, 0, 3, &h, nullptr, nullptr), 0); // outside
        EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 1);
    }
}

TEST_F(DamHeights, FacesAndProfiles)
{
    DamTile* t = Load(DamWriterTileFile::FIXED, 0);
    ASSERT_NE(t, nullptr);
    float face[16];
    ASSERT_EQ(DamTile_GetFace2D(t, 9, 3, face), 1);
    for (int k = 0; k < 3; ++k) // the finest triangles are a grid step across
    {
        EXPECT_GE(face[2 * k], 0.0f);
        EXPECT_LE(face[2 * k], 2.0f);
    }
    EXPECT_LE(face[14] - face[12], 2.0f);
    // The diagonal between the halves belongs to half 0.
    int32_t f9[9];
    EXPECT_EQ(DamTree_GetMeshValue(t->half[0], 32, 32, nullptr, nullptr, nullptr, f9), 1);
    const float xs[4] = {5, 40, 75, 200}, ys[4] = {5, 40, 10, 200};
    int32_t heights[4] = {};
    int position = 0;
    DamTile_GetZProfile(t, xs, ys, 4, heights, &position);
    EXPECT_EQ(position, 3); // the fourth point is outside the tile
    EXPECT_NEAR(heights[0], Plane(0.5, 0.5) * 8, 1.0);
    EXPECT_NEAR(heights[2], Plane(7.5, 1.0) * 8, 1.0);
}

TEST_F(DamHeights, RecordsOutsideTheirBlockAreAbsent)
{
    DamWriterTileFile f;
    DamWriterTree tree;
    tree.z = Plane;
    DamWriter_TreeInto(tree, &f);
    // A root that claims a left subtree longer than its block: the left child is absent, the
    // height comes from the root's own face.
    f.blocks[0].resize(8);
    f.blocks[0][0] = 3;
    f.blocks[0][5] = 0xFF, f.blocks[0][6] = 0x7F;
    Put("T0000.dam", DamWriter_TileFile(f));
    ASSERT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 0), 1);
    DamTile* t = gDatasetMgr.loadedTiles[0];
    int32_t h = 0;
    EXPECT_EQ(DamTile_GetMeshValue(t, 8, 8, 3, &h, nullptr, nullptr), 1);
}

TEST(DamNodes, RecordsDecodeAsStored)
{
    DamTile* t = DamTile_New(0);
    ASSERT_NE(t, nullptr);
    t->gridStep = 80;
    DamNode* n = &t->half[0]->stack[1];
    n->v0x = 0, n->v0y = 0, n->v1x = 8, n->v1y = 0, n->v2x = 0, n->v2y = 8;
    n->h0 = 0, n->h1 = 100, n->h2 = 200;
    // Water escape, an 8-bit delta, a 16-bit error, then the left child inline; values halved.
    const uint8_t water[] = {0x71, 20, 0, (uint8_t)-6, 40, 0, 0x00, 0, 0, 0, 0};
    n->blockEnd = water + sizeof water;
    ASSERT_EQ(DamNode_InitBlockNode(n, nullptr, 0, water), 1);
    EXPECT_EQ(n->newWater, 10);
    EXPECT_EQ(n->height, 150 - 3);
    EXPECT_EQ(n->error, 20);
    EXPECT_EQ(n->flags, 0x11); // bits 5 and 6 cleared after the escape
    EXPECT_EQ(n->leftData, water + 6);
    EXPECT_EQ(n->rightData, nullptr);
    // A left child in another block: three bytes 05 C0 00 name block 3, offset 5.
    const uint8_t ref[] = {0x05, 0, 0, 0, 0, 0x05, 0xC0, 0x00};
    n->blockEnd = ref + sizeof ref;
    ASSERT_EQ(DamNode_InitBlockNode(n, nullptr, 0, ref), 1);
    EXPECT_EQ(n->leftBlock, 3);
    EXPECT_EQ(n->leftOffset, 5);
    EXPECT_EQ(n->leftData, nullptr);
    // A record cut short by the end of its block is absent.
    n->blockEnd = ref + 6;
    EXPECT_EQ(DamNode_InitBlockNode(n, nullptr, 0, ref), 0);
    DamTile_Delete(t);
}
