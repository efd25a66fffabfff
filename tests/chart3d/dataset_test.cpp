// Dataset info files on a card: opening, the version test, limits, tile files, point and
// rectangle lookups; path strings and the angle tables; the block pool and the load buffer.
#include "chart3d/DamAngle.h"
#include "chart3d/DamBlock.h"
#include "chart3d/DamFixed.h"
#include "chart3d/DatasetMgr.h"
#include "chart3d/LString.h"
#include "chart3d/Zipper.h"
#include "dam_writer.h"
#include "support/temp_dirs.h"
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace
{
const char* kInfo = "/mnt/mmc0/VUVEDAVA/CHARTS/x.DDS";

// Writes the info file onto the card of slot 0 under the host root.
void Card(const std::vector<uint8_t>& bytes)
{
    DamWriter_PutOn(0, "x.DDS", bytes);
}

// Rewrites x.DDS and runs the constructor again on the one global manager, so a reference returned
// by an earlier call stays usable but shows the newest dataset. A refused open is only an EXPECT
// failure, and the caller carries on.
CDatasetMgr& Open(const DamWriterDataset& d)
{
    Card(DamWriter_Info(d));
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 1);
    return gDatasetMgr;
}

// The list has 64 entries whatever capacity says, so capacity must not exceed 64. A negative
// result becomes an empty list, which hides the difference between an error and no hits.
std::vector<int> InRect(CDatasetMgr& m, DamRect r, int system = 1, int capacity = 64)
{
    std::vector<int> list(64);
    const int n = DatasetMgr_GetTilesInRect(&m, &r, system, list.data(), capacity);
    list.resize(n < 0 ? 0 : n);
    return list;
}
} // namespace

// The cases pin the limit between 199 and 200: a high suffix as in DNV199z9 does not help, a wrong
// first letter or a string cut after one digit is refused, and 300 is still accepted.
TEST(DamDataset, VersionTest)
{
    struct Case
    {
        const char* v;
        int ok;
    } cases[] = {{"DNV200a0", 1}, {"DNV260a0", 1}, {"DNV199z9", 0},
                 {"XNV260a0", 0}, {"DNV2", 0},     {"DNV300a0", 1}};
    for (const Case& c : cases)
    {
        DamWriterDataset d = DamWriter_Grid(2, 100, 1000, 2000);
        d.version = c.v;
        Card(DamWriter_Info(d));
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), c.ok) << c.v;
        uint8_t out[40] = {};
        // Reading the bounds takes the path and applies the same version test as opening, so both
        // must give the same answer for each case.
        EXPECT_EQ(DatasetMgr_ReadDatasetBounds(&gDatasetMgr, kInfo, out), c.ok) << c.v;
        if (c.ok)
        {
            // The west bound is a double at byte 8 of the output; memcpy reads it without aliasing
            // the byte array. 1000 is the grid's origin in x.
            double west;
            memcpy(&west, out + 8, 8);
            EXPECT_EQ(west, 1000.0);
        }
    }
}

TEST(DamDataset, LimitsAndShortFilesAreRefused)
{
    DamWriterDataset d = DamWriter_Grid(1, 100, 0, 0);
    d.tileCountOverride = 16384;
    Card(DamWriter_Info(d));
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);
    // A refused open must leave no trace of the dataset: no tile count and no remembered file
    // name.
    EXPECT_EQ(gDatasetMgr.tileCount, 0);
    EXPECT_EQ(gDatasetFileName[0], 0);

    // 16 383 tiles claimed but the table is short: refused, not read past.
    d.tileCountOverride = 16383;
    Card(DamWriter_Info(d));
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);

    std::vector<uint8_t> header = DamWriter_Info(DamWriter_Grid(2, 100, 0, 0));
    header.resize(100); // shorter than its header
    Card(header);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, "/mnt/mmc0/none.DDS"), 0);

    // Links naming a super-tile that is not there, a super-tile naming tiles past the table.
    DamWriterDataset s = DamWriter_SupertileGrid(4, 100, 0, 0);
    // The 4 x 4 grid has super-tiles 0 to 3, so 4 is the first index out of range.
    s.tiles[3].supertile = 4;
    Card(DamWriter_Info(s));
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);
    s = DamWriter_SupertileGrid(4, 100, 0, 0);
    // 65535 * 65535 is 4294836225; wrapped to 32 bits it would be -131071, which would slip under
    // a plain upper limit.
    s.columns = s.rows = 65535; // far beyond 4 096 super-tiles, and beyond an int product
    Card(DamWriter_Info(s));
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);
    s = DamWriter_SupertileGrid(4, 100, 0, 0);
    s.supertiles[3].tileCount = 5;
    Card(DamWriter_Info(s));
    EXPECT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, kInfo), 0);
    EXPECT_EQ(gDatasetMgr.open, 0);
}

TEST(DamDataset, ManyTilesAreAccepted)
{
    DamWriterDataset d = DamWriter_Grid(1, 100, 0, 0);
    // Copies of tile 0 fill the table up to the claimed count, unlike the short table above, so
    // the largest permitted count is accepted here.
    d.tiles.resize(16383, d.tiles[0]);
    CDatasetMgr& m = Open(d);
    EXPECT_EQ(m.tileCount, 16383);
}

TEST(DamDataset, TileFilesWithAndWithoutSupertiles)
{
    CDatasetMgr& m = Open(DamWriter_Grid(4, 100, 5000, 6000));
    EXPECT_STREQ(m.dataPath, "/mnt/mmc0/VUVEDAVA/CHARTS/");
    EXPECT_STREQ(gDatasetFileName, kInfo);
    char path[260];
    // Starts at -1 so that the expected 0 proves the call wrote the offset.
    int offset = -1;
    DatasetMgr_GetTileFileInfo(&m, 1, path, &offset);
    EXPECT_STREQ(path, "/mnt/mmc0/VUVEDAVA/CHARTS/T0001.dam");
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&m, 1), -1);

    DamWriterDataset s = DamWriter_SupertileGrid(4, 100, 5000, 6000);
    s.supertiles[3].name = "ST000012"; // all eight characters, not terminated
    // The result can be dropped because m already refers to the global manager that is reopened
    // here.
    Open(s);
    DatasetMgr_GetTileFileInfo(&m, 13, path, &offset);
    EXPECT_STREQ(path, "/mnt/mmc0/VUVEDAVA/CHARTS/ST000012.tdm");
    EXPECT_EQ(offset, s.tiles[13].startOffset);
    EXPECT_EQ(DatasetMgr_GetTileSuperTileId(&m, 13), 3);
    DatasetMgr_InitTileInfoFix(&m, 13);
    EXPECT_EQ(m.tileBoxes[13].filled, 1);
    // Boxes are kept in fixed point with eight units to one, so the 800 expected below for maxZ
    // stands for 100.
    EXPECT_EQ(m.tileBoxes[13].west, DamFixed_FromFloat(s.tiles[13].west));
    EXPECT_EQ(m.tileBoxes[13].maxZ, 800);
}

TEST(DamDataset, PointAndRectangleLookups)
{
    // The same lookups run on a flat grid and on one with super-tiles, and both must give the same
    // answers.
    for (bool super : {false, true})
    {
        CDatasetMgr& m =
            Open(super ? DamWriter_SupertileGrid(4, 100, 5000, 6000) : DamWriter_Grid(4, 100, 5000, 6000));
        const int first = DatasetMgr_FindTileByPos(&m, 100, 50); // on the edge of two tiles
        EXPECT_GE(first, 0);
        EXPECT_EQ(m.tiles[first].west, 0.0) << super;
        EXPECT_EQ(DatasetMgr_FindTileByPos(&m, -1, 50), -1);
        EXPECT_EQ(DatasetMgr_FindTileByPos(&m, 399, 399), super ? 15 : 15);
        // An east edge on a tile's west edge does not return it; touching is not overlapping.
        EXPECT_EQ(InRect(m, {0, 0, 100, 100}).size(), 1u);
        EXPECT_EQ(InRect(m, {50, 50, 150, 150}).size(), 4u);
        EXPECT_EQ(InRect(m, {5000, 6000, 5400, 6400}, 0).size(), 16u); // world coordinates
        // With room for three of the sixteen tiles, the return value is the number stored, not the
        // number found.
        EXPECT_EQ(InRect(m, {0, 0, 400, 400}, 1, 3).size(), 3u);
        EXPECT_EQ(InRect(m, {0, 0, 400, 400}, 1, 0).size(), 0u);
        DamRect r{0, 0, 1, 1};
        int list[1];
        // Called directly because InRect would turn the -1 for an unknown coordinate system into
        // an empty list.
        EXPECT_EQ(DatasetMgr_GetTilesInRect(&m, &r, 2, list, 1), -1);
    }
}

TEST(DamStrings, PathsCopiesAndExtensions)
{
    LString path, dir, name, ext;
    LString_LString2(&path, "/mnt/mmc0/VUVEDAVA/CHARTS/x.DDS");
    LString_LString(&dir), LString_LString(&name), LString_LString(&ext);
    LString_SplitFilePath(&path, &dir, &name);
    EXPECT_STREQ(LString_StrPtr(&dir), "/mnt/mmc0/VUVEDAVA/CHARTS/");
    EXPECT_STREQ(LString_StrPtr(&name), "x.DDS");
    // dir still holds the earlier path, so the empty result shows that a name without a slash
    // clears it.
    LString_Set(&path, "x.DDS");
    LString_SplitFilePath(&path, &dir, &name);
    EXPECT_STREQ(LString_StrPtr(&dir), "");
    EXPECT_STREQ(LString_StrPtr(&name), "x.DDS");
    LString_Set(&path, "a.b.tdm");
    LString_GetExtension(&path, &ext);
    EXPECT_STREQ(LString_StrPtr(&ext), "tdm");
    LString_Set(&path, "name.");
    LString_GetExtension(&path, &ext);
    EXPECT_STREQ(LString_StrPtr(&ext), "");
    LString_Set(&path, "abcdef");
    // Positions count from 1 and both ends are included: 2 to 4 of abcdef is bcd.
    LString_CopyChars(&path, 2, 4, &name);
    EXPECT_STREQ(LString_StrPtr(&name), "bcd");
    // Both positions lie past the end and are pulled back to the last character, 6, which leaves
    // f.
    LString_CopyChars(&path, 9, 12, &name);
    EXPECT_STREQ(LString_StrPtr(&name), "f");
    LString_Set(&path, "a/b/c");
    // The last slash has index 3 from zero; the result 4 counts from 1, as CopyChars does.
    EXPECT_EQ(LString_OffsetCharEnd(&path, '/'), 4);
    EXPECT_EQ(LString_IsEqualString(&path, "A/B/C"), 1);
    for (LString* s : {&path, &dir, &name, &ext})
        LString_Destructor(s);
}

TEST(DamAngles, TablesTimes64)
{
    // A full turn is 512 steps, so index 128 is 90 degrees and 64 is 45 degrees, where 64 * 0.7071
    // = 45.25 is stored as 45.
    InitCosSinTables();
    EXPECT_EQ(cosTable[0], 64);
    EXPECT_EQ(sinTable[128], 64);
    EXPECT_EQ(cosTable[256], -64);
    EXPECT_EQ(cosTable[64], 45);
    EXPECT_EQ(sinTable[64], 45);
    EXPECT_EQ(sinTable[384], -64);
}

TEST(DamFixed, FromFloat)
{
    EXPECT_EQ(DamFixed_FromFloat(0.0), 0);
    EXPECT_EQ(DamFixed_FromFloat(1.0), 8);
    EXPECT_EQ(DamFixed_FromFloat(0.0625), 1); // half up
    EXPECT_EQ(DamFixed_FromFloat(100.0), 800);
    EXPECT_EQ(DamFixed_FromFloat(-1.0), -8);
    // A bound from a damaged card saturates instead of overflowing.
    EXPECT_EQ(DamFixed_FromFloat(8.4e14), INT32_MAX >> 1);
    // The limits are half the int range, so even the difference between the two extremes,
    // 1073741823 + 1073741824 = 2147483647, still fits an int.
    EXPECT_EQ(DamFixed_FromFloat(-8.4e14), INT32_MIN >> 1);
    // NaN fails every ordered comparison, so clamping by comparison alone would not catch it.
    EXPECT_EQ(DamFixed_FromFloat(std::nan("")), 0);
}

TEST(DamBlocks, PoolAndLoadBuffer)
{
    std::vector<uint8_t> memory(4096 * 4096);
    EXPECT_EQ(InitBlockCache(4096, 4096, memory.data()), 16777216);
    EXPECT_EQ(gBlockCache.freeStack[0], 0);
    EXPECT_EQ(gBlockCache.freeStack[4095], 4095);
    EXPECT_EQ(gBlockCache.records[7].data, memory.data() + 7 * 4096);
    EXPECT_EQ(gBlockCache.records[7].state, DAM_BLOCK_EMPTY);
    // An empty list is the two sentinels linked to each other.
    EXPECT_EQ(gBlockCache.head.next, &gBlockCache.tail);
    EXPECT_EQ(gBlockCache.tail.prev, &gBlockCache.head);
    ReleaseBlockCache();
    EXPECT_EQ(gBlockCache.memory, nullptr);
    EXPECT_EQ(InitBlockCache(16, 1024, nullptr), 16384); // memory of its own
    EXPECT_EQ(gBlockCache.ownsMemory, 1);
    ReleaseBlockCache();
    EXPECT_EQ(InitBlockCache(0, 4096, nullptr), 0);

    EXPECT_EQ(InitLoadBuffer(1048576, nullptr), 1);
    EXPECT_EQ(gOwnsLoadBuffer, 1);
    EXPECT_EQ(gLoadBufferSize, 1048576);
    ReleaseLoadBuffer();
    EXPECT_EQ(gLoadBuffer, nullptr);
    uint8_t mine[64];
    EXPECT_EQ(InitLoadBuffer(64, mine), 1);
    // The buffer lives on the stack, so release must only forget it; freeing it would corrupt the
    // heap.
    EXPECT_EQ(gOwnsLoadBuffer, 0);
    ReleaseLoadBuffer();
    EXPECT_EQ(gLoadBufferSize, 0);
}

TEST(DamZipper, RoundTripAndStatus)
{
    std::vector<uint8_t> in(5000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (uint8_t)(i / 7);
    std::vector<uint8_t> packed(6000), out(5000);
    // Goes in as the room available and comes back as the packed length, which the decoder then
    // takes as its input size.
    uint32_t cap = (uint32_t)packed.size();
    ASSERT_EQ(Zipper_EncodeData(in.data(), (uint32_t)in.size(), packed.data(), &cap, 6), 0);
    uint32_t outCap = (uint32_t)out.size();
    ASSERT_EQ(Zipper_DecodeData(packed.data(), cap, out.data(), &outCap), 0);
    EXPECT_EQ(outCap, 5000u);
    EXPECT_EQ(out, in);
    outCap = 100; // too small: zlib's buffer error
    EXPECT_NE(Zipper_DecodeData(packed.data(), cap, out.data(), &outCap), 0);
}
