// The engine's flat interface: life cycle, range checks of every tile call, the camera setters,
// heights, profiles, blocks and the refinement marker, height colour bands and contours.
#include "chart3d/DamBlock.h"
#include "chart3d/DamCamera.h"
#include "chart3d/DamProfile.h"
#include "chart3d/DamTileTex.h"
#include "chart3d/DatasetMgr.h"
#include "chart3d/ZedAre.h"
#include "dam_writer.h"
#include "support/temp_dirs.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Drives the engine through its global functions and checks return codes, output arguments and the
// globals behind them. Slope is the reference height: a tilted plane in grid steps, not metres,
// which the fixture writes into four tiles and the height tests evaluate again for their expected
// values. Initialisation must come before opening a dataset, and a tile must be loaded before a
// height query can answer. Heights come back in eighths of a metre unless a profile mode says
// otherwise. Settings such as vertical exaggeration are global and act on later queries.
double Slope(double x, double y)
{
    return 5.0 + 0.5 * x + 0.25 * y;
}

// Functions with a mode argument take either these world coordinates or metres from this origin,
// so an offset this large makes a mix-up land outside the dataset.
const double kOX = 500000, kOY = 6000000; // dataset origin, world metres

class ZedAreApi : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_cache = std::vector<uint8_t>(256 * 1024);
    // A null buffer makes the engine allocate its own 1 MiB load buffer. The cache uses m_cache as
    // 256 blocks of 1024 bytes, which is exactly the vector's size.
    void SetUp() override { ASSERT_EQ(InitZedAre(1 << 20, nullptr, 256, 1024, m_cache.data()), 1); }
    void TearDown() override { ShutDownZedAre(); }
    // 2 x 2 tiles of 80 m, each the same tilted plane.
    void Open()
    {
        DamWriterDataset d = DamWriter_Grid(2, 80, kOX, kOY);
        DamWriter_Put("z.DDS", DamWriter_Info(d));
        DamWriterTileFile f;
        DamWriterTree tree;
        tree.z = Slope;
        DamWriter_TreeInto(tree, &f);
        // The four tiles share the same content, so the plane starts again at each tile's west and
        // south edge instead of running on across the dataset.
        for (const DamWriterTile& t : d.tiles)
            DamWriter_Put(t.name + ".dam", DamWriter_TileFile(f));
        ASSERT_EQ(OpenDataset((std::string(kDamCardDir) + "z.DDS").c_str()), 1);
    }
};
} // namespace

TEST(ZedAreLife, InitRefusesAndTearsDown)
{
    std::vector<uint8_t> cache(32767 * 16);
    // 32766 blocks is the largest count accepted; one more is refused. The memory is sized for the
    // larger count, so size is not the reason.
    EXPECT_EQ(InitZedAre(4096, nullptr, 32767, 16, cache.data()), 0);
    EXPECT_EQ(OpenDataset("/mnt/mmc0/x.DDS"), 0); // not initialised
    // The cache arguments are good and the load buffer size is not. The failed call must leave no
    // cache behind, or the next init would count as a second one.
    EXPECT_EQ(InitZedAre(0, nullptr, 16, 16, cache.data()), 0);
    EXPECT_EQ(gBlockCache.records, nullptr); // torn down again
    ASSERT_EQ(InitZedAre(4096, nullptr, 32766, 16, cache.data()), 1);
    EXPECT_EQ(gOwnsLoadBuffer, 1);
    EXPECT_EQ(gLoadBufferSize, 4096);
    EXPECT_EQ(InitZedAre(4096, nullptr, 16, 16, cache.data()), 0); // a second init
    EXPECT_EQ(gBlockCache.capacity, 32766);                        // changed nothing
    ShutDownZedAre();
    // A second shutdown must be harmless, as the buffers are already gone.
    ShutDownZedAre();
    EXPECT_EQ(gLoadBuffer, nullptr);
    uint8_t own[256];
    ASSERT_EQ(InitZedAre(sizeof own, own, 4096, 4096, nullptr), 1); // the cache allocates 16 MiB
    EXPECT_EQ(gBlockCache.capacity, 4096);
    EXPECT_EQ(gLoadBuffer, own);
    // The buffer belongs to the caller and must outlive the engine's use of it. Here it is on the
    // stack, so shutdown must not free it.
    EXPECT_EQ(gOwnsLoadBuffer, 0);
    ShutDownZedAre();
}

TEST_F(ZedAreApi, EveryTileCallChecksItsRange)
{
    Open();
    ASSERT_EQ(GetDatasetTileNum(), 4);
    ASSERT_EQ(GetTileNum(), 4);
    // The valid indices are 0 to 3, so these lie just outside at either end.
    for (int tile : {-1, 4})
    {
        // Outputs are filled with marker values beforehand, so a refused call that still writes to
        // them is noticed.
        DamRect r{1, 2, 3, 4};
        int fx[4] = {9, 9, 9, 9};
        double a = 7, b = 7;
        int ia = 7, ib = 7;
        char name[260] = "unchanged";
        DamTextureInfo info{};
        uint8_t px[16];
        DamTexture tex{0, 2, 2, px, 3};
        // Failure values differ: calls where 0 is a proper answer, such as a status or a block
        // count, return -1, and the others return 0.
        EXPECT_EQ(GetTileStatus(tile), -1);
        EXPECT_EQ(GetTileExtents(tile, &r), 0);
        EXPECT_EQ(r.west, 1.0);
        EXPECT_EQ(GetTileExtents_Fix(tile, fx), 0);
        EXPECT_EQ(GetTileMinMaxZ(tile, &a, &b), 0);
        EXPECT_EQ(GetTileMinMaxZ_Fix(tile, &ia, &ib), 0);
        EXPECT_EQ(GetTileGridSize(tile), 0);
        EXPECT_EQ(GetTileGridStep(tile), 0.0);
        EXPECT_EQ(GetTileDataSize(tile), 0);
        EXPECT_EQ(GetTileStageNum(tile), -1);
        EXPECT_EQ(GetTileLoadedStages(tile), -1);
        EXPECT_EQ(GetTileFileName(tile, name), 0);
        EXPECT_EQ(GetTileName(tile, name), 0);
        EXPECT_STREQ(name, "unchanged");
        EXPECT_EQ(LoadTile(tile), 0);
        EXPECT_EQ(LoadTileStage(tile, 0), 0);
        EXPECT_EQ(ReleaseTileStage(tile, 0), 0);
        EXPECT_EQ(GetTileLoadedBlocks(tile), -1);
        EXPECT_EQ(GetTileBlocks(tile), -1);
        EXPECT_EQ(DiscardAllTileBlocks(tile), -1);
        EXPECT_EQ(TileIsInViewFrustum(tile, 0), 0);
        EXPECT_EQ(GetTileTexture(tile), 0u);
        EXPECT_EQ(SetTileTexture(tile, 5), 0);
        EXPECT_EQ(GetTextureInfo(tile, 0, &info), 0);
        EXPECT_EQ(ReadTexture(tile, 0, &tex), 0);
        EXPECT_EQ(TileHasInvalidPoints(tile), 0);
        EXPECT_EQ(GetValidityMap(tile, &tex), 0);
        EXPECT_EQ(RefineTileMesh(tile, nullptr, nullptr, nullptr, nullptr, 0), 0);
    }
    // A tile in range but not loaded.
    int fx[4];
    ASSERT_EQ(GetTileExtents_Fix(1, fx), 1);
    // Extents are measured from the dataset origin, not in world coordinates. Tile 1 runs from 80
    // m to 160 m east, or 640 to 1280 in eighths.
    EXPECT_EQ(fx[0], 80 * 8);
    EXPECT_EQ(fx[2], 160 * 8);
    EXPECT_EQ(GetTileStatus(1), 0);
    // A tile that is in range but not loaded has 0 blocks, unlike the -1 of a bad index.
    EXPECT_EQ(GetTileBlocks(1), 0);
    EXPECT_EQ(GetTileStageNum(1), -1);
    DamTextureInfo info;
    EXPECT_EQ(GetTextureInfo(1, 0, &info), 0);
    char path[260];
    ASSERT_EQ(GetTileFileName(1, path), 1);
    EXPECT_EQ(std::string(path), std::string(kDamCardDir) + "T0001.dam");
    ASSERT_EQ(GetTileName(1, path), 1);
    EXPECT_STREQ(path, "T0001");
    ASSERT_EQ(LoadTile(1), 1);
    EXPECT_EQ(GetTileStatus(1), 1);
    EXPECT_EQ(SetTileTexture(1, 0xCAFE), 1);
    EXPECT_EQ(GetTileTexture(1), 0xCAFEu);
    int list[4] = {-1, -1, -1, -1};
    ASSERT_EQ(LoadTile(3), 1);
    // The result is the full number of loaded tiles, even if the list is too short. A caller must
    // therefore not read as many entries as the return value says without comparing it with the
    // list length.
    EXPECT_EQ(GetLoadedTiles(list, 1), 2); // two loaded, one written
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], -1);
    // East from 10 to 90 crosses the tile border at 80, while north stays within the first row,
    // which gives tiles 0 and 1.
    DamRect r{kOX + 10, kOY + 10, kOX + 90, kOY + 20};
    EXPECT_EQ(GetTilesInRect(&r, 2, list, 4), -1);
    // With no room in the list the answer is 0, not the number of matches as in GetLoadedTiles.
    EXPECT_EQ(GetTilesInRect(&r, 0, list, 0), 0);
    ASSERT_EQ(GetTilesInRect(&r, 0, list, 4), 2);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    // Mode 0 takes world coordinates and mode 1 metres from the origin. Both name column 1 of row
    // 1, so tile 1 + 2 * 1 = 3.
    EXPECT_EQ(GetTileByPos(kOX + 100, kOY + 100, 0), 3);
    EXPECT_EQ(GetTileByPos(100, 100, 1), 3);
    EXPECT_EQ(GetTileByPos(100, 100, 2), -1);
    EXPECT_EQ(DatasetIsOpen(), 1);
    CloseDataset();
    EXPECT_EQ(DatasetIsOpen(), 0);
    EXPECT_EQ(GetLoadedTiles(list, 4), 0);
}

TEST_F(ZedAreApi, CameraSettersStoreTheirFixedForms)
{
    // An angle of 170 degrees is refused as a whole, so the defaults checked below remain.
    SetFieldOfViewParams(170.0f, 60.0f, 800); // ignored
    EXPECT_EQ(gDamCamera.halfHAngle, 43);
    EXPECT_EQ(gDamCamera.focalFactor, 4800);
    SetFieldOfViewParams(90.0f, 60.0f, 800);
    // Angles are stored as 512 parts of a full turn. Half of 90 degrees is 45 / 360 * 512 = 64,
    // and half of 60 gives 42.67, rounded to 43.
    EXPECT_EQ(gDamCamera.halfHAngle, 64);
    EXPECT_EQ(gDamCamera.halfVAngle, 43);
    EXPECT_NEAR(gDamCamera.focalFactor, 800 * 8, 1); // 800 / tan(45 degrees)
    struct Case
    {
        float in, stored;
    } ex[] = {{0.05f, 1.0f}, {0.1f, 1.0f}, {-3.0f, 1.0f}, {2.5f, 2.5f}, {0.125f, 0.125f}};
    // Values up to 0.1, negative ones included, fall back to 1; 0.125 is above that limit and
    // kept.
    for (const Case& c : ex)
    {
        SetVerticalExageration(c.in);
        EXPECT_EQ(GetVerticalExageration(), c.stored) << c.in;
    }
    SetScreenError(0.0f);
    EXPECT_EQ(gDamCamera.screenError, 0);
    SetScreenError(2.5f);
    EXPECT_EQ(GetScreenError(), 2.5f);
    SetCameraPos(10.0f, -20.5f, 300.0f);
    int x, y, z;
    GetCameraPos_Fix(&x, &y, &z);
    EXPECT_EQ(x, 80);
    // -20.5 * 8 = -164.
    EXPECT_EQ(y, -164);
    EXPECT_EQ(z, 2400);
    SetCameraViewDirection(0, 0, -1);
    float dx, dy, dz;
    GetCameraViewDirection(&dx, &dy, &dz);
    EXPECT_EQ(dz, -1.0f);
    // The direction is also kept in 64ths for the fixed-point side, so -1 becomes -64.
    EXPECT_EQ(gDamCamera.dirZ, -64);
    // Coordinate conversions are inverses of each other.
    double a = kOX + 12.5, b = kOY - 3.25;
    WorldToW3D(&a, &b);
    W3DToWorld(&a, &b);
    EXPECT_EQ(a, kOX + 12.5);
    EXPECT_EQ(b, kOY - 3.25);
}

TEST_F(ZedAreApi, HeightsAndProfilesThroughTheInterface)
{
    Open();
    int h = 1, w = 1, tile = -5;
    // Outside the tiles the result is -1 and the tile argument keeps its old value.
    EXPECT_EQ(GetZValue(kOX - 1, kOY, 0, &h, &w, &tile), -1); // outside every tile
    EXPECT_EQ(tile, -5);
    EXPECT_EQ(GetZValue(kOX + 20, kOY + 20, 2, &h, &w, &tile), -1);
    // Inside an unloaded tile the result is 0. The tile index is still filled in, so a caller can
    // tell which tile to load.
    EXPECT_EQ(GetZValue(kOX + 20, kOY + 20, 0, &h, &w, &tile), 0); // not loaded
    EXPECT_EQ(h, 0x7FFFFFFF);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(tile, 0);
    ASSERT_EQ(LoadTile(0), 1);
    SetVerticalExageration(2.0f);
    ASSERT_EQ(GetZValue(20, 10, 1, &h, nullptr, nullptr), 1);
    // 20 m and 10 m are grid steps 2 and 1: 5 + 1 + 0.25 = 6.25 m, or 50 in eighths, doubled to
    // 100 by the exaggeration.
    EXPECT_NEAR(h, 2 * Slope(2, 1) * 8, 2.0);
    SetVerticalExageration(1.0f);
    ASSERT_EQ(GetZValue(20, 10, 3, &h, &w, &tile), 1);
    EXPECT_NEAR(h, Slope(2, 1) * 8, 1.0);

    // A profile from outside the dataset across tiles 0 and 1, in every mode.
    const double xs[2] = {kOX - 30, kOX + 150}, ys[2] = {kOY + 10, kOY + 10};
    for (int mode : {0, 1, 2})
    {
        int hs[7];
        double ox[7], oy[7];
        ASSERT_EQ(GetZProfile(xs, ys, 2, 7, mode, hs, ox, oy), 1);
        EXPECT_NEAR(ox[1], kOX, 1e-3);
        EXPECT_EQ(oy[3], kOY + 10);
        EXPECT_EQ(GetTileStatus(1), 0); // loaded for the call only
        EXPECT_EQ(GetTileStatus(0), 1); // loaded before
        for (int k = 0; k < 7; ++k)
        {
            // The position within the tile, in grid steps of 10 m. For k = 4 it is 90 mod 80 = 10
            // m, so gx = 1 and the height is 5.75 m.
            const double gx = std::fmod(-30 + 30.0 * k, 80.0) / 10.0;
            const double want = Slope(gx, 1.0);
            float f;
            // Mode 0 puts the bits of a float into the int array, so they are copied and not
            // converted. For 5.75 m, mode 1 gives 46 in eighths and mode 2 gives 376832 in
            // 65536ths.
            std::memcpy(&f, &hs[k], 4);
            if (k == 0)
            {
                EXPECT_EQ(mode == 0 ? f : (float)hs[k], 0.0f); // in no tile
                continue;
            }
            if (mode == 0) { EXPECT_NEAR(f, want, 0.2) << k; }
            if (mode == 1) { EXPECT_NEAR(hs[k], want * 8, 1.5) << k; }
            if (mode == 2) { EXPECT_NEAR(hs[k], want * 65536, 12000) << k; }
        }
    }
    // A tile that answers nothing: no data, -99999.0 in mode 0.
    DamWriter_Put("T0001.dam", std::vector<uint8_t>(192 + 8, 0));
    DamWriterTileFile f;
    DamWriterTree tree;
    tree.z = Slope;
    DamWriter_TreeInto(tree, &f);
    f.storage = DamWriterTileFile::RAW;
    std::vector<uint8_t> bytes = DamWriter_TileFile(f);
    // Cuts off the data of both blocks and keeps what precedes it, so the tile can load but has no
    // block to answer from.
    bytes.resize(bytes.size() - f.blocks[0].size() - f.blocks[1].size());
    DamWriter_Put("T0001.dam", bytes);
    int hs[3];
    // The single point is the east end of the line, 150 m from the origin and so in tile 1.
    ASSERT_EQ(GetZProfile(xs + 1, ys + 1, 1, 1, 0, hs, nullptr, nullptr), 1);
    float v;
    std::memcpy(&v, &hs[0], 4);
    EXPECT_EQ(v, -99999.0f);
    ASSERT_EQ(GetZProfile(xs + 1, ys + 1, 1, 1, 2, hs, nullptr, nullptr), 1);
    EXPECT_EQ(hs[0], DAM_NO_HEIGHT);
    EXPECT_EQ(GetZProfile(xs, ys, 0, 3, 0, hs, nullptr, nullptr), 0);
}

TEST_F(ZedAreApi, RefinementMarkerSeparatesOldBlocksFromNew)
{
    Open();
    ASSERT_EQ(LoadTile(0), 1);
    ASSERT_EQ(LoadTile(1), 1);
    int h;
    // The query itself brings the needed blocks of tile 0 into the cache, before the marker is
    // set.
    ASSERT_EQ(GetZValue(10, 10, 1, &h, nullptr, nullptr), 1);
    const int old = GetTileLoadedBlocks(0);
    ASSERT_GT(old, 0);
    EXPECT_EQ(GetLoadedBlocks(), old);
    EXPECT_EQ(DiscardUnusedBlocks(10), 0); // no marker yet
    BeginNewRefinement();
    BeginNewRefinement(); // already at the end: nothing changes
    // The marker counts as a loaded block, hence the extra one. The repeated call adds no second
    // marker.
    EXPECT_EQ(GetLoadedBlocks(), old + 1);
    ASSERT_EQ(GetZValue(90, 10, 1, &h, nullptr, nullptr), 1);
    const int fresh = GetTileLoadedBlocks(1);
    ASSERT_GT(fresh, 0);
    // The argument is an upper limit. Blocks older than the marker go, and the newer ones of tile
    // 1 stay although the limit would allow more.
    EXPECT_EQ(DiscardUnusedBlocks(100), old);
    EXPECT_EQ(GetTileLoadedBlocks(0), 0);
    EXPECT_EQ(GetTileLoadedBlocks(1), fresh);
    EXPECT_EQ(GetLoadedBlocks(), fresh + 1);
    // Blocks come back on the next query; discarding a tile's blocks leaves it loaded.
    ASSERT_EQ(GetZValue(10, 10, 1, &h, nullptr, nullptr), 1);
    EXPECT_EQ(DiscardAllTileBlocks(0), 0);
    EXPECT_EQ(GetTileLoadedBlocks(0), 0);
    EXPECT_EQ(GetTileStatus(0), 1);
}

TEST_F(ZedAreApi, HeightColourBandsAndContours)
{
    uint8_t before[768];
    // A uniform fill makes a partly written table visible when a refused call is checked.
    std::memset(gHeightColorMap, 0x11, sizeof gHeightColorMap);
    std::memcpy(before, gHeightColorMap, sizeof before);
    const float bad[3] = {0.0f, 10.0f, 20.0f};
    const uint8_t colours[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    EXPECT_EQ(SetHeightMap(2, bad, colours), 0);
    EXPECT_EQ(std::memcmp(before, gHeightColorMap, sizeof before), 0);
    EXPECT_EQ(SetHeightMap(257, bad, colours), 0);
    // Two bands: -100..0 and 0..100; level of limit 1 (0.0) is 128, of limit 2 (100) 255.
    const float limits[3] = {-100.0f, 0.0f, 100.0f};
    ASSERT_EQ(SetHeightMap(2, limits, colours), 1);
    for (int i = 0; i < 256; ++i)
    {
        const int band = i < 128 ? 0 : 1;
        // The table runs backwards, three bytes per level. Level 0 is at byte 765 and level 128,
        // the first of the upper band, at byte 381.
        EXPECT_EQ(gHeightColorMap[3 * (255 - i)], colours[3 * band]) << i;
    }
    EXPECT_EQ(SetHeightMapBits(nullptr), 0);
    ASSERT_EQ(SetHeightMapBits(before), 1);
    EXPECT_EQ(gHeightColorMap[767], 0x11);
    // A colour file shorter than the table: the rest stays 0xFF.
    DamWriter_Put("colours.bin", std::vector<uint8_t>(10, 0x22));
    ASSERT_EQ(LoadHeightMap((std::string(kDamCardDir) + "colours.bin").c_str()), 1);
    // The ten bytes of the file fill indices 0 to 9, which ends in the middle of a colour.
    EXPECT_EQ(gHeightColorMap[9], 0x22);
    EXPECT_EQ(gHeightColorMap[10], 0xFF);
    EXPECT_EQ(LoadHeightMap("/mnt/mmc0/none.bin"), 0);

    Open();
    std::vector<uint8_t> pixels(16 * 16 * 3, 0x77);
    DamTexture dest{0, 16, 16, pixels.data(), 3};
    // The storage already fits 16 rows, so raising the height below stays within it.
    std::vector<uint8_t> work4(16 * 16 * 4);
    DamTexture work{0, 16, 8, work4.data(), 4};
    const DamRect r{kOX + 10, kOY + 10, kOX + 100, kOY + 20};
    EXPECT_EQ(GetContourLines(&r, &dest, 1, 2, 3, nullptr, 0, &work), 0); // work of another size
    work.height = 16;
    EXPECT_EQ(GetContourLines(&r, &dest, 1, 2, 3, nullptr, 0, &work), 1);
    // The work texture may be left out; if given, its size must match the destination.
    EXPECT_EQ(GetContourLines(&r, &dest, 1, 2, 3, nullptr, 0, nullptr), 1);
    EXPECT_EQ(pixels, std::vector<uint8_t>(16 * 16 * 3, 0x77)); // nothing traced
    // The contour call must not leave tiles loaded that were not loaded before.
    EXPECT_EQ(GetTileStatus(0), 0);
    char name[17];
    int a, b, c, d;
    EXPECT_EQ(GetTextureLink(0, 1, name, &a, &b, &c, &d), 0); // no link file open
}

TEST_F(ZedAreApi, TileCornersOutsideTheGridAreRefused)
{
    Open();
    // The grid has steps 0 to 8, so -1 and 9 are just outside. 0x10000000 times the 80 eighths of
    // a step is a multiple of 2^32 and would wrap to 0, so the grid index itself has to be checked
    // before scaling.
    const int32_t corners[][2] = {{-1, 0}, {9, 0}, {0, 0x10000000}};
    for (const auto& c : corners)
    {
        DamWriterTileFile f;
        DamWriterTree tree;
        tree.z = Slope;
        DamWriter_TreeInto(tree, &f);
        // One corner is altered and the others stay valid, so a check of the first corner alone
        // would miss it.
        f.corners[1][0] = c[0], f.corners[1][1] = c[1];
        DamWriter_Put("T0002.dam", DamWriter_TileFile(f));
        EXPECT_EQ(LoadTile(2), 0) << c[0] << "," << c[1];
        EXPECT_EQ(GetTileStatus(2), 0);
    }
}
