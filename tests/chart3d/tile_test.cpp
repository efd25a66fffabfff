// Terrain tiles on a card: the record header and its limits, blocks in the block cache (fixed,
// raw and zlib), stages, corner water levels, and the dataset manager's loaded tiles.
#include "chart3d/DamBlock.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include "dam_writer.h"
#include "support/temp_dirs.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
// Writes small terrain files to the test card, loads them through the global dataset manager and
// compares the tile and block cache fields with numbers worked out by hand. The fixture starts the
// cache, then the manager, then opens a four-tile dataset. A test usually describes a file in a
// DamWriterTileFile, alters it and passes it to Load, which stores it and has the manager read it.
// Blocks are fetched later, on request, into records of the global cache, which a tile refers to
// by slot number. Releasing a tile must give those records back.
const std::string kDir = "/mnt/mmc0/VUVEDAVA/CHARTS/";

void Put(const std::string& rel, const std::vector<uint8_t>& bytes)
{
    DamWriter_PutOn(0, rel, bytes);
}

// Byte i is seed + 3i modulo 256, so Block(2) begins 2, 5, 8. Two different seeds differ at the
// same offset throughout, so a block loaded into the wrong place shows up in a compare. The
// default size equals the fixture's cache record size.
std::vector<uint8_t> Block(uint8_t seed, size_t n = 256)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (uint8_t)(seed + i * 3);
    return b;
}

class DamTiles : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(64 * 256);
    void SetUp() override
    {
        // The cache takes over m_memory as 64 records of 256 bytes and returns the byte count,
        // 16384. The vector must outlive the cache, so it is a member of the fixture.
        ASSERT_EQ(InitBlockCache(64, 256, m_memory.data()), 64 * 256);
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        Put("x.DDS", DamWriter_Info(DamWriter_Grid(2, 640, 0, 0)));
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (kDir + "x.DDS").c_str()), 1);
    }
    void TearDown() override
    {
        // The dataset goes first because loaded tiles still refer to cache records by slot.
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseBlockCache();
    }
    // Writes the file, then loads it. The pointer belongs to the manager and ends with the tile's
    // release; a refused file gives null. A tile that is already loaded is left as it is, so a
    // test that loads the same index twice must release it in between, or the new file goes
    // unread.
    DamTile* Load(const DamWriterTileFile& f, int tile = 0)
    {
        Put(gDatasetMgr.tiles[tile].name + std::string(".dam"), DamWriter_TileFile(f));
        return DatasetMgr_LoadTile(&gDatasetMgr, tile) ? gDatasetMgr.loadedTiles[tile] : nullptr;
    }
};

DamWriterTileFile TwoBlocks(DamWriterTileFile::Storage s)
{
    DamWriterTileFile f;
    f.storage = s;
    f.blocks = {Block(1), Block(2)};
    return f;
}
} // namespace

TEST_F(DamTiles, HeaderFieldsAndRoots)
{
    DamWriterTileFile f = TwoBlocks(DamWriterTileFile::FIXED);
    f.aux = {{1, 20, 40, 60, 80}};
    DamTile* t = Load(f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gridSize, 65);
    EXPECT_EQ(t->treeDepth, 12);
    // Lengths are held in eighths of a metre: 10 m becomes 80.
    EXPECT_EQ(t->gridStep, 80); // 640 m over 64 steps: 10 m
    EXPECT_EQ(t->minZ, -80);
    EXPECT_EQ(t->maxZ, 720);
    // Halfway between the limits: (-80 + 720) / 2 = 320.
    EXPECT_EQ(t->centreZ, 320);
    EXPECT_EQ(t->totalBlocks, 2);
    // Half 0 is (A, B, D), half 1 (C, D, B), apex first, heights fixed.
    const DamNode& r0 = t->half[0]->stack[1];
    // The root of a half's tree sits at stack[1], not stack[0].
    const DamNode& r1 = t->half[1]->stack[1];
    EXPECT_EQ(r0.v0x, 0);
    EXPECT_EQ(r0.v1x, 64);
    EXPECT_EQ(r0.v2y, 64);
    EXPECT_EQ(r0.h2, 32);
    EXPECT_EQ(r1.v0x, 64);
    EXPECT_EQ(r1.v0y, 64);
    EXPECT_EQ(r1.h0, 24);
    EXPECT_EQ(t->half[1]->firstBlock, 1);
    // Corner water levels: each value shifted right by one, in root vertex order.
    EXPECT_EQ(r0.w0, 10);
    // The entry lists corners A, B, C, D after its tag. The third vertex of half 0 is D, so 80 >>
    // 1 = 40; the apex of half 1 is C, so 60 >> 1 = 30.
    EXPECT_EQ(r0.w2, 40);
    EXPECT_EQ(r1.w0, 30);
    for (int l = 2; l <= 12; ++l)
        EXPECT_LT(t->radius[l], t->radius[l - 1]);
    EXPECT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 0), 1); // already loaded: untouched
    EXPECT_EQ(gDatasetMgr.loadedTiles[0], t);
    EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 1);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
    // Releasing a tile that is not loaded still reports success.
    EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 1);
}

TEST_F(DamTiles, EntriesAfterACornerWaterEntryAreReadInTheirPlace)
{
    DamWriterTileFile f = TwoBlocks(DamWriterTileFile::FIXED);
    // Tag 7 has another length and must be stepped over by that length. The last water entry wins:
    // 20 >> 1 = 10, where the first one would have left 2 >> 1 = 1.
    f.aux = {{1, 2, 2, 2, 2}, {7, 99}, {1, 20, 40, 60, 80}};
    DamTile* t = Load(f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->half[0]->stack[1].w0, 10);
}

TEST_F(DamTiles, HeadersBeyondTheLimitsAreRefused)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*edit)(DamWriterTileFile&);
    } cases[] = {
        {"depth 24", [](DamWriterTileFile& f) { f.depth = 24; }},
        {"grid size 1", [](DamWriterTileFile& f) { f.gridSize = 1; }},
        {"grid size 0", [](DamWriterTileFile& f) { f.gridSize = 0; }},
        {"1 024 blocks", [](DamWriterTileFile& f) { f.blockCountOverride = 1023; }},
        {"17 stages", [](DamWriterTileFile& f) { f.stageCountOverride = 17; }},
        {"directory cut short",
         [](DamWriterTileFile& f)
         {
             f.storage = DamWriterTileFile::RAW;
             // The header claims 900 blocks while the file holds two, so the directory runs past
             // the end of the file.
             f.blockCountOverride = 900;
         }},
    };
    for (const Case& c : cases)
    {
        // A fresh description per case keeps one edit from hiding another. No release is needed
        // between cases, since a refused load leaves no tile behind.
        DamWriterTileFile f = TwoBlocks(DamWriterTileFile::FIXED);
        c.edit(f);
        EXPECT_EQ(Load(f), nullptr) << c.what;
        EXPECT_EQ(gDatasetMgr.loadedTileCount, 0) << c.what;
    }
    // A tile file that is not there.
    EXPECT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 3), 0);
    EXPECT_EQ(DatasetMgr_LoadTile(&gDatasetMgr, 4), 0); // out of range
}

TEST_F(DamTiles, BlocksOfEveryStorage)
{
    for (auto s : {DamWriterTileFile::FIXED, DamWriterTileFile::RAW, DamWriterTileFile::ZLIB})
    {
        DamTile* t = Load(TwoBlocks(s));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(DamTile_LoadBlock(t, 1), 0) << s;
        ASSERT_GE(t->blockSlots[1], 0);
        const DamBlock& r = gBlockCache.records[t->blockSlots[1]];
        EXPECT_EQ(r.state, DAM_BLOCK_LOADED);
        EXPECT_EQ(0, memcmp(r.data, Block(2).data(), 256)) << s;
        EXPECT_EQ(t->cachedBlocks, 1);
        // Blocks are numbered from 0, so 2 is the first index past the end. The failed call leaves
        // the loaded count at 1.
        EXPECT_EQ(DamTile_LoadBlock(t, 2), DAM_ERR_RANGE);
        EXPECT_EQ(DatasetMgr_GetTileLoadedBlocks(&gDatasetMgr, 0), 1);
        // Without this release the next pass would get the tile of the previous storage back.
        EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 1);
        EXPECT_EQ(gBlockCache.recordsInUse, 0); // returned to the pool
    }
}

TEST_F(DamTiles, AFailedBlockIsTriedAgain)
{
    DamWriterTileFile f = TwoBlocks(DamWriterTileFile::FIXED);
    std::vector<uint8_t> bytes = DamWriter_TileFile(f);
    DamTile* t = Load(f);
    ASSERT_NE(t, nullptr);
    // Block 1 lies last in the file, so the ten missing bytes are its own. The tile was loaded
    // from the full file; the short read comes from LoadBlock, which goes to the card at the time
    // of the call.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10);
    Put("T0000.dam", cut);
    EXPECT_EQ(DamTile_LoadBlock(t, 1), DAM_ERR_SHORT);
    // The record stays assigned to the block but goes back to empty, which lets the next call try
    // again.
    EXPECT_EQ(gBlockCache.records[t->blockSlots[1]].state, DAM_BLOCK_EMPTY);
    Put("T0000.dam", bytes);
    EXPECT_EQ(DamTile_LoadBlock(t, 1), 0);
    EXPECT_EQ(gBlockCache.records[t->blockSlots[1]].state, DAM_BLOCK_LOADED);
}

TEST_F(DamTiles, AFullCacheGivesNoBlock)
{
    DamWriterTileFile f;
    f.blocksHalf0 = 40, f.blocksHalf1 = 40;
    for (int i = 0; i < 80; ++i)
        f.blocks.push_back(Block((uint8_t)i));
    DamTile* t = Load(f);
    ASSERT_NE(t, nullptr);
    for (int b = 0; b < 64; ++b)
        ASSERT_EQ(DamTile_LoadBlock(t, b), 0) << b;
    // The 64 loaded blocks hold the 64 records. A further load fails instead of pushing out an
    // older block, until the caller discards some.
    EXPECT_EQ(DamTile_LoadBlock(t, 64), DAM_ERR_NO_BLOCK);
    DamTile_DiscardAllBlocks(t);
    EXPECT_EQ(gBlockCache.recordsInUse, 0);
    EXPECT_EQ(DamTile_LoadBlock(t, 64), 0);
}

TEST_F(DamTiles, StagesLoadTheirBlocks)
{
    DamWriterTileFile f;
    f.blocksHalf0 = 2, f.blocksHalf1 = 2;
    f.blocks = {Block(1), Block(2), Block(3), Block(4)};
    f.stages = {{0, 0, 1, 2, 0, 1, 0}, {1, 0, 1, 3, 0, 1, 0}};
    DamTile* t = Load(f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->stageCount, 2);
    EXPECT_EQ(t->stageStates[0], 1);
    // -1 means no stage is loaded; otherwise the result is a stage index, so 0 would mean the
    // first stage.
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(&gDatasetMgr, 0), -1);
    EXPECT_EQ(DatasetMgr_LoadTileStage(&gDatasetMgr, 0, 1), 1);
    EXPECT_GE(t->blockSlots[1], 0);
    EXPECT_GE(t->blockSlots[3], 0);
    EXPECT_EQ(t->blockSlots[0], -1);
    EXPECT_EQ(DoLoadStage(0, 2), DAM_ERR_RANGE);
    // The states are set by hand here: 3 counts as loaded, 1 as not loaded. With both at 3 the
    // result is the last index, 1.
    t->stageStates[0] = t->stageStates[1] = 3;
    EXPECT_EQ(DatasetMgr_GetTileLoadedStages(&gDatasetMgr, 0), 1);
    EXPECT_EQ(DatasetMgr_ReleaseTileStage(&gDatasetMgr, 0, 0), 1);
    // Releasing stage 0 also takes back the later stage 1.
    EXPECT_EQ(t->stageStates[1], 1);
    t->stageStates[0] = 2; // a stage being loaded keeps the tile
    EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 0);
    t->stageStates[0] = 1;
    EXPECT_EQ(DatasetMgr_ReleaseTile(&gDatasetMgr, 0), 1);
}

TEST_F(DamTiles, NormalTableAndHeightMapRange)
{
    DamWriterTileFile f = TwoBlocks(DamWriterTileFile::FIXED);
    f.heightMapCodec = 2, f.heightMapMin = -5, f.heightMapMax = 25;
    ASSERT_NE(Load(f), nullptr);
    float lo = 0, hi = 0;
    EXPECT_EQ(DatasetMgr_GetHMapMinMax(&gDatasetMgr, 0, &lo, &hi), 1);
    EXPECT_EQ(lo, -5.0f);
    EXPECT_EQ(hi, 25.0f);
    EXPECT_EQ(DatasetMgr_GetHMapMinMax(&gDatasetMgr, 1, &lo, &hi), 0);
    ASSERT_TRUE(DamTile_sNormalTableInited);
    EXPECT_FLOAT_EQ(DamTile_sNormTable[0][2], 1.0f);                    // elevation 0: the pole
    // The index holds the turn above seven bits of elevation: (128 << 7) | 64 = 16448. Elevation
    // 64 is 45 degrees from the pole, so after a quarter turn y is sin 45 = 0.7071.
    EXPECT_NEAR(DamTile_sNormTable[(128 << 7) | 64][1], 0.7071f, 1e-4); // a quarter turn round
}
