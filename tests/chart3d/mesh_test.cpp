// Terrain meshes from a stored bintree: every leaf at screen error 0, coarse meshes far away,
// capacity limits, indexed output and the fixed-point forms.
#include "chart3d/DamAngle.h"
#include "chart3d/DamBlock.h"
#include "chart3d/DamCamera.h"
#include "chart3d/DamMesh.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include "dam_writer.h"
#include "support/temp_dirs.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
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

class DamMesh : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(64 * 4096);
    DamTile* m_tile = nullptr;
    void SetUp() override
    {
        InitCosSinTables();
        DamCamera_DamCamera(&gDamCamera);
        std::memset(gDamCamera.plane, 0, sizeof gDamCamera.plane);
        ASSERT_EQ(InitBlockCache(64, 4096, m_memory.data()), 64 * 4096);
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        DamWriterDataset d = DamWriter_Grid(1, 80, 0, 0);
        d.tiles[0].gridStep = 10, d.resolution = 10;
        Put("m.DDS", DamWriter_Info(d));
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (kDir + "m.DDS").c_str()), 1);
        DamWriterTileFile f;
        f.storage = DamWriterTileFile::ZLIB;
        DamWriterTree tree;
        tree.z = Plane;
        tree.externalLevel = 3;
        DamWriter_TreeInto(tree, &f);
        Put("T0000.dam", DamWriter_TileFile(f));
        ASSERT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 0), 1);
        m_tile = gDatasetMgr.loadedTiles[0];
    }
    void TearDown() override
    {
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseBlockCache();
        DamTile_FreeNormIdxBuffer();
    }
};
} // namespace

TEST_F(DamMesh, ScreenErrorZeroEmitsEveryLeaf)
{
    gDamCamera.screenError = 0;
    std::vector<IPoint3d> v(1000);
    std::vector<int32_t> uv(2000), water(1000);
    // Depth 6: 32 leaves a half, each split once more into two triangles of three vertices.
    const int n = DamTile_RefineTileMesh_Fix(m_tile, v.data(), water.data(), uv.data(), (int)v.size());
    EXPECT_EQ(n, 2 * 32 * 2 * 3);
    for (int i = 0; i < n; ++i)
    {
        // Fixed output in dataset units: on the tilted plane within the tile.
        EXPECT_GE(v[i].x, 0);
        EXPECT_LE(v[i].x, 80 * 8);
        const double z = Plane(v[i].x / 80.0, v[i].y / 80.0) * 8 * 8; // exaggeration 8
        EXPECT_NEAR(v[i].z, z, 8 * 2) << i;
        EXPECT_EQ(water[i], 0);
    }
    // The strip form mirrors v for the same vertex.
    std::vector<IPoint3d> s(1000);
    std::vector<uint32_t> idx(3000);
    int count = 0;
    DamIndexDesc d{idx.data(), (int)idx.size(), &count};
    std::vector<int32_t> suv(2000);
    const int sn = DamTile_RefineTileStrip_Fix(m_tile, s.data(), nullptr, suv.data(), (int)s.size(), &d);
    EXPECT_EQ(count, n); // one index per triangle corner
    EXPECT_LT(sn, n);    // corners shared with the triangle before reuse its vertex
    EXPECT_EQ(s[0].x, v[0].x);
    EXPECT_EQ(suv[0], uv[0]);
    EXPECT_EQ(suv[1], 0x10000 - uv[1]);
    for (int i = 0; i < count; ++i)
        ASSERT_LT(idx[i], (uint32_t)sn);
}

TEST_F(DamMesh, FarEyeAndLimits)
{
    gDamCamera.screenError = 24;
    gDamCamera.eyeX = gDamCamera.eyeY = 1 << 24; // far away: the roots are enough
    gDamCamera.eyeZ = 1 << 20;
    std::vector<IPoint3d> v(1000);
    std::vector<float> normals(3000), uv(2000), water(1000);
    const int n =
        DamTile_RefineTileMesh(m_tile, v.data(), normals.data(), water.data(), uv.data(), (int)v.size());
    EXPECT_EQ(n, 6);
    float f[3];
    std::memcpy(f, &v[0], sizeof f); // floats in place
    EXPECT_GE(f[0], 0.0f);
    EXPECT_LE(f[0], 80.0f);
    EXPECT_GE(uv[0], 0.0f);
    EXPECT_LE(uv[0], 1.0f);
    // A capacity of three vertices or less gives no triangle.
    gDamCamera.screenError = 0;
    EXPECT_EQ(DamTile_RefineTileMesh_Fix(m_tile, v.data(), nullptr, nullptr, 3), 0);
    // Near the tile at a real tolerance the mesh is finer than the roots, coarser than all.
    gDamCamera.screenError = 24;
    gDamCamera.eyeX = 40 * 8, gDamCamera.eyeY = 40 * 8, gDamCamera.eyeZ = 30 * 8;
    const int near = DamTile_RefineTileMesh_Fix(m_tile, v.data(), nullptr, nullptr, (int)v.size());
    EXPECT_GT(near, 6);
    EXPECT_LE(near, 384);
}
