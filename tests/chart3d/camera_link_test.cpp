// The camera's direction, planes and visibility tests; texture-link index files.
#include "chart3d/DamAngle.h"
#include "chart3d/DamCamera.h"
#include "chart3d/DamTxtLink.h"
#include "chart3d/DatasetMgr.h"
#include "dam_writer.h"
#include "support/file_bytes.h"
#include "support/temp_dirs.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
// The cosine and sine tables are filled before the constructor runs. The camera starts zeroed, so
// a field the constructor leaves alone reads 0.
CDamCamera Camera()
{
    InitCosSinTables();
    CDamCamera c{};
    DamCamera_DamCamera(&c);
    return c;
}
} // namespace

TEST(DamCamera, DirectionAndHorizontal)
{
    CDamCamera c = Camera();
    EXPECT_EQ(c.eyeZ, 2000);
    EXPECT_EQ(c.exaggeration, 64);
    DamCamera_SetViewDirection(&c, 0, 0, -1);
    EXPECT_EQ(c.dirX, 0);
    EXPECT_EQ(c.dirY, 0);
    EXPECT_EQ(c.dirZ, -64);
    // Directions are kept as a unit vector times 64: a length of 2 still gives 64, not 128. The
    // zero vector below has no length to divide by and must come out as zero.
    DamCamera_SetViewDirection(&c, 0, 2, 0);
    EXPECT_EQ(c.dirY, 64);
    DamCamera_SetViewDirection(&c, 0, 0, 0);
    EXPECT_EQ(c.dirZ, 0);
    EXPECT_EQ(DamCamera_nDir64(-0.5f), -32);
    // 0.7071 * 64 is 45.25, kept as 45.
    EXPECT_EQ(DamCamera_nDir64(0.7071f), 45);
}

TEST(DamCamera, BoxTests)
{
    CDamCamera c = Camera();
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 100, 100, 0, 0, 10, 0, 0), 0);          // no width
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 1 << 20, 1 << 20, 0, 10, 10, 0, 0), 1); // planes all 0
    // Looking north from (0, 0, 250 m): a box ahead is seen, one behind is not.
    DamCamera_SetViewDirection(&c, 0, 1, -0.3f);
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 0, 8000, 0, 400, 400, 0, 0), 1);
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 0, -8000, 0, 400, 400, 0, 0), 0);
    // A distance limit drops it even inside the planes.
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 0, 8000, 0, 400, 400, 0, 4000), 0);
    // The point (0, 8000, 0) is about 8246 units from the eye at height 2000, so it falls between
    // the limits 4000 and 20000. A limit of 0, as in the calls above, drops nothing for distance.
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 0, 8000, 0, 400, 400, 0, 20000), 1);
    // Huge boxes from a damaged card do not overflow the radius.
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, 0, 8000, 0, 1 << 30, 1 << 30, 1 << 30, 0), 1);
}

TEST(DamCamera, TilesInView)
{
    std::string dir = TempDirs_sRoot();
    // mkdir makes one level at a time, so the parent comes first. A folder that already exists
    // only makes the call fail, and the result is ignored.
    for (const char* part : {"/mnt", "/mnt/mmc0"})
        mkdir((dir + part).c_str(), 0755);
    for (bool super : {false, true})
    {
        DamWriterDataset d = super ? DamWriter_SupertileGrid(4, 1000, 0, 0) : DamWriter_Grid(4, 1000, 0, 0);
        std::vector<uint8_t> bytes = DamWriter_Info(d);
        std::ofstream(dir + "/mnt/mmc0/v.DDS", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, "/mnt/mmc0/v.DDS"), 1);
        CDamCamera c = Camera();
        int list[16];
        EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&c, 0, list, 16), 16); // initial planes: all
        EXPECT_EQ(DamCamera_GetTilesInViewFrustum(&c, 0, list, 0), 0);
        // Straight down over the middle of tile 5 from 250 m: the tiles under the eye.
        c.eyeX = 1500 * 8, c.eyeY = 1500 * 8;
        DamCamera_SetViewDirection(&c, 0, 0, -1);
        const int n = DamCamera_GetTilesInViewFrustum(&c, 0, list, 16);
        ASSERT_GE(n, 1);
        // Tile 5 is found by its south-west corner because its place depends on the layout: the
        // writer puts it at index 5 in the plain grid and at index 3 in the super-tile grid.
        bool found = false;
        for (int i = 0; i < n; ++i)
            found |= gDatasetMgr.tiles[list[i]].west == 1000 && gDatasetMgr.tiles[list[i]].south == 1000;
        EXPECT_TRUE(found);
        EXPECT_LT(n, 16);
        DatasetMgr_CloseDataset(&gDatasetMgr);
    }
}

TEST(DamTxtLink, CreateResizeReadAndUpdate)
{
    const std::string rel = "/mnt/link.D2T";
    mkdir((TempDirs_sRoot() + "/mnt").c_str(), 0755);
    const std::string file = TempDirs_sRoot() + rel;
    ASSERT_EQ(DamTxl_CreateIndexFile(rel.c_str(), 2, 3), 1);
    // 28 header bytes, then 2 resolutions of 3 entries of 32 bytes: 28 + 2 * 96 = 220.
    EXPECT_EQ(FileBytes_lSize(file), 220);
    // The two counts, then five offset slots, one for each resolution. The second block starts at
    // 28 + 96 = 124, and unused slots are 0.
    const uint32_t header[7] = {2, 3, 28, 124, 0, 0, 0};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(FileBytes_u32At(file, 4 * k), header[k]) << k;
    // Six resolutions would not fit the five offset slots.
    EXPECT_EQ(DamTxl_CreateIndexFile(rel.c_str(), 6, 3), 0);

    DamTxtLink m{};
    EXPECT_EQ(DamTxl_OpenTxlMgr(&m, rel.c_str(), 2), 0);
    EXPECT_EQ(m.resolutionCount, 0);
    ASSERT_EQ(DamTxl_OpenTxlMgr(&m, rel.c_str(), 1), 1);
    DamTxlEntry e{};
    // The name fills its field with no terminating zero, so it has to be read back by length.
    memcpy(e.name, "ABCDEFGHIJKLMNOP", 16); // all sixteen characters
    e.left = 5, e.top = 6, e.width = 256, e.height = 128;
    EXPECT_EQ(DamTxl_UpdateEntry(&m, 2, 1, &e), 1);
    DamTxlEntry back{};
    EXPECT_EQ(DamTxl_GetEntry(&m, 2, 1, &back), 1);
    EXPECT_EQ(std::string(back.name, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(back.width, 256);
    // Resolutions count from 1 and tiles from 0: with 2 resolutions and 3 tiles, resolutions 0 and
    // 3 and tiles 3 and -1 are refused.
    EXPECT_EQ(DamTxl_GetEntry(&m, 0, 1, &back), 0);
    EXPECT_EQ(DamTxl_GetEntry(&m, 3, 1, &back), 0);
    EXPECT_EQ(DamTxl_GetEntry(&m, 1, 3, &back), 0); // the tile index is checked
    EXPECT_EQ(DamTxl_GetEntry(&m, 1, -1, &back), 0);
    DamTxl_CloseTxlMgr(&m);

    EXPECT_EQ(DamTxl_ResizeResolutionCount(rel.c_str(), 2), 1);
    EXPECT_EQ(FileBytes_u32At(file, 0), 2u);
    // Growing appends: the blocks at 28 and 124 stay where they are, and the new ones start at the
    // old end, 220, and at 220 + 96 = 316.
    EXPECT_EQ(DamTxl_ResizeResolutionCount(rel.c_str(), 4), 1);
    const uint32_t resized[7] = {4, 3, 28, 124, 220, 316, 0};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(FileBytes_u32At(file, 4 * k), resized[k]) << k;
    EXPECT_EQ(DamTxl_ResizeResolutionCount(rel.c_str(), 6), 0);

    // A header cut short is refused.
    std::ofstream(file, std::ios::binary).write("\x02\x00\x00\x00", 4);
    // The four bytes hold a valid count of 2 but no offsets. The refused open must also leave no
    // file handle in the manager.
    EXPECT_EQ(DamTxl_OpenTxlMgr(&m, rel.c_str(), 0), 0);
    EXPECT_EQ(m.file, nullptr);
}
