// The relief engine end to end through its interface, on a card in the host root as the 3D task
// will find it: VUVEDAVA/CHARTS/x.DDS with 16 tiles in 2 x 2 super-tiles stored in 3D/*.tdm,
// the texture links in x.D2T, every tile a piece of one tilted plane with a photo, a height map,
// a shading image and a validity map.
#include "chart3d/DamTileTex.h"
#include "chart3d/ZedAre.h"
#include "dam_writer.h"
#include "support/image_fixtures.h"
#include "support/temp_dirs.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace
{
const double kOX = 612000, kOY = 7300000; // origin, world metres
const double kSide = 80;                  // tile side, metres: 9 x 9 samples of 10 m

// The plane over the whole dataset (dataset metres), and the piece the tile being written holds
// (grid indices of that tile).
double World(double x, double y)
{
    return -12.0 + 0.05 * x + 0.02 * y;
}
double s_west = 0, s_south = 0;
double Piece(double gx, double gy)
{
    return World(s_west + 10 * gx, s_south + 10 * gy);
}

Bytes Grey(int edge, int seed)
{
    const Bytes rgb = Fix_Photo(edge, edge, seed);
    Bytes g((size_t)edge * edge);
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = rgb[3 * i];
    return g;
}

void Le32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    for (int k = 0; k < 4; ++k)
        b[at + k] = (uint8_t)((uint32_t)v >> (8 * k));
}

class ZedAreCard : public ::testing::Test
{
  protected:
    Bytes m_heightMap, m_validity;
    DamWriterDataset m_set;
    std::string m_dir;

    void SetUp() override
    {
        m_dir = kDamCardDir;
        m_set = DamWriter_SupertileGrid(4, kSide, kOX, kOY);
        m_heightMap = Grey(64, 1);
        const std::string j2k = TempDirs_sRoot() + "/hm.j2k";
        ASSERT_TRUE(Fix_WriteJp2(j2k, m_heightMap, 64, 64, 0, 4, true, 1));
        const Bytes photo = Fix_Photo(64, 64, 2);
        for (int y = 0; y < 8; ++y) // 8 x 8 cells: the first y + 1 of row y hold data
            m_validity.push_back((uint8_t)(0xFF00 >> (y + 1)));
        DamWriterTileFile f;
        f.rgb = {Fix_Jpeg(photo, 64, 64), 64, 2};
        f.heightMap = {Fix_ReadFile(j2k), 64, 1};
        f.shading = {Fix_Jpeg(Grey(64, 3), 64, 64, 92, 1), 64, 2};
        f.validity = m_validity;
        f.storage = DamWriterTileFile::ZLIB;
        // Each super-tile file holds its four tile records one after another.
        std::vector<std::vector<uint8_t>> files(4);
        for (DamWriterTile& t : m_set.tiles)
        {
            s_west = t.west, s_south = t.south;
            DamWriterTree tree;
            tree.z = Piece;
            tree.depth = 6;
            tree.externalLevel = 4; // a second block per half, reached by reference
            DamWriter_TreeInto(tree, &f);
            const std::vector<uint8_t> record = DamWriter_TileFile(f);
            std::vector<uint8_t>& file = files[t.supertile];
            t.startOffset = (int32_t)file.size();
            file.insert(file.end(), record.begin(), record.end());
        }
        for (int s = 0; s < 4; ++s)
            DamWriter_Put("3D/" + m_set.supertiles[s].name + ".tdm", files[s]);
        DamWriter_Put("x.DDS", DamWriter_Info(m_set));
        // Texture links: two resolutions of 16 tiles.
        std::vector<uint8_t> link;
        const int32_t head[7] = {2, 16, 28, 28 + 16 * 32, 0, 0, 0};
        for (int k = 0; k < 7; ++k)
            Le32(link, 4 * k, head[k]);
        for (int r = 0; r < 2; ++r)
            for (int t = 0; t < 16; ++t)
            {
                const size_t at = 28 + 32 * (16 * r + t);
                char name[17] = {};
                std::snprintf(name, sizeof name, "PHOTO_R%d_T%02d", r + 1, t);
                link.resize(at + 32, 0);
                std::memcpy(&link[at], name, 16);
                const int32_t rect[4] = {t * 100, r * 10, 256 >> r, 128 >> r};
                for (int k = 0; k < 4; ++k)
                    Le32(link, at + 16 + 4 * k, rect[k]);
            }
        DamWriter_Put("x.D2T", link);
    }
    void TearDown() override
    {
        CloseTextureLinkFile();
        CloseDataset();
        ShutDownZedAre();
    }
};
} // namespace

TEST_F(ZedAreCard, DatasetTilesHeightsMeshTexturesAndProfile)
{
    ASSERT_EQ(InitZedAre(0x100000, nullptr, 4096, 4096, nullptr), 1);
    ASSERT_EQ(OpenDataset((m_dir + "x.DDS").c_str()), 1);
    char path[260];
    GetDataPath(path);
    EXPECT_EQ(std::string(path), m_dir);
    SetDataPath((m_dir + "3D/").c_str());
    ASSERT_EQ(OpenTextureLinkFile((m_dir + "x.D2T").c_str()), 1);
    ASSERT_EQ(GetDatasetTileNum(), 16);
    double ox, oy;
    GetDatasetOrigin(&ox, &oy);
    EXPECT_EQ(ox, kOX);
    DamRect ext;
    ASSERT_EQ(ReadDatasetExtents((m_dir + "x.DDS").c_str(), &ext), 1);
    EXPECT_EQ(ext.east, kOX + 4 * kSide);

    // Tiles in a world rectangle, in super-tile order; touching edges do not count.
    int list[16];
    const DamRect r{kOX + 70, kOY + 70, kOX + 170, kOY + 90};
    ASSERT_EQ(GetTilesInRect(&r, 0, list, 16), 6);
    const int want[6] = {0, 1, 2, 3, 4, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i], want[i]) << i;
    const DamRect edge{kOX + 160, kOY + 90, kOX + 170, kOY + 100}; // west edge on tile 3's east edge
    ASSERT_EQ(GetTilesInRect(&edge, 0, list, 16), 1);
    EXPECT_EQ(list[0], 6);

    // The photo link of a tile at resolution 2.
    char name[17];
    int left, top, width, height;
    ASSERT_EQ(GetTextureLink(5, 2, name, &left, &top, &width, &height), 1);
    EXPECT_STREQ(name, "PHOTO_R2_T05");
    EXPECT_EQ(left, 500);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(GetTextureLink(5, 3, name, &left, &top, &width, &height), 0);

    // Tile 3 (dataset 80..160 x 80..160) from its super-tile file: 100 heights within 1/8 m.
    const int tile = 3;
    ASSERT_EQ(GetTileFileName(tile, path), 1);
    EXPECT_EQ(std::string(path), m_dir + "3D/ST000000.tdm");
    ASSERT_EQ(LoadTile(tile), 1);
    EXPECT_EQ(GetTileBlocks(tile), 4);
    SetVerticalExageration(1.0f);
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(80.0, 160.0);
    for (int i = 0; i < 100; ++i)
    {
        const double x = u(rng), y = u(rng);
        int h = 0, w = -1, at = -1;
        ASSERT_EQ(GetZValue(kOX + x, kOY + y, 0, &h, &w, &at), 1) << x << "," << y;
        EXPECT_EQ(at, tile);
        EXPECT_NEAR(h / 8.0, World(x, y), 0.125) << x << "," << y;
        EXPECT_NEAR(w / 8.0, std::max(0.0, -World(x, y)), 0.125); // below the water level 0
    }
    EXPECT_EQ(GetTileLoadedBlocks(tile), 4); // the referenced blocks came in as well

    // Screen error 0: every finest triangle, 2 x 8 x 8 of them, covering the tile once.
    SetScreenError(0.0f);
    SetCameraPos(120.0f, 40.0f, 300.0f);
    SetCameraViewDirection(0.0f, 1.0f, -1.0f);
    std::vector<IPoint3d> v(1024);
    const int n = RefineTileMesh_Fix(tile, v.data(), nullptr, nullptr, (int)v.size());
    ASSERT_EQ(n, 3 * 128);
    double area = 0;
    for (int i = 0; i < n; i += 3)
    {
        const double ax = v[i + 1].x - v[i].x, ay = v[i + 1].y - v[i].y;
        const double bx = v[i + 2].x - v[i].x, by = v[i + 2].y - v[i].y;
        area += std::fabs(ax * by - ay * bx) / 2 / 64.0;
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(v[i + k].z / 8.0, World(v[i + k].x / 8.0, v[i + k].y / 8.0), 0.125) << i;
    }
    EXPECT_NEAR(area, kSide * kSide, 1e-6);

    // Textures: height map (lossless), shading, composite; the photo at half size.
    std::vector<uint8_t> px(64 * 64 * 3);
    DamTexture hm{0, 64, 64, px.data(), 1};
    ASSERT_EQ(ReadTexture(tile, 1, &hm), 1);
    EXPECT_EQ(Bytes(px.begin(), px.begin() + 64 * 64), m_heightMap);
    DamTexture sh{0, 64, 64, px.data(), 1};
    EXPECT_EQ(ReadTexture(tile, 2, &sh), 1);
    DamTexture comp{0, 32, 32, px.data(), 3};
    EXPECT_EQ(ReadTexture(tile, 3, &comp), 1);
    DamTexture photo{0, 32, 32, px.data(), 3};
    EXPECT_EQ(ReadTexture(tile, 0, &photo), 1);
    DamTextureInfo info;
    ASSERT_EQ(GetTextureInfo(tile, 3, &info), 1);
    EXPECT_EQ(info.present, 1);
    EXPECT_EQ(info.width, 64);

    // Validity map.
    EXPECT_EQ(TileHasInvalidPoints(tile), 1);
    DamTexture val{0, 8, 8, px.data(), 1};
    ASSERT_EQ(GetValidityMap(tile, &val), 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(px[i], (i % 8) <= (i / 8) ? 255 : 0) << i;

    // A profile over tiles 3 and 6 (6 loaded for the call only), in metres.
    const double xs[2] = {kOX + 100, kOX + 220}, ys[2] = {kOY + 120, kOY + 120};
    int hs[13];
    double px2[13], py2[13];
    ASSERT_EQ(GetZProfile(xs, ys, 2, 13, 0, hs, px2, py2), 1);
    for (int k = 0; k < 13; ++k)
    {
        float f;
        std::memcpy(&f, &hs[k], 4);
        EXPECT_NEAR(f, World(100 + 10 * k, 120), 0.125) << k;
        EXPECT_NEAR(px2[k], kOX + 100 + 10 * k, 1e-2);
    }
    EXPECT_EQ(GetTileStatus(6), 0);
    EXPECT_EQ(GetTileStatus(tile), 1);

    // Looking straight down from above tile 10's centre: that tile is seen, the far corner not.
    SetFieldOfViewParams(60.0f, 40.0f, 800);
    SetCameraPos(40.0f, 280.0f, 40.0f);
    SetCameraViewDirection(0.0f, 0.0f, -1.0f);
    const int under = GetTileByPos(40, 280, 1);
    ASSERT_EQ(under, 10);
    const int seen = GetTilesInViewFrustum(0.0f, list, 16);
    ASSERT_GT(seen, 0);
    EXPECT_NE(std::find(list, list + seen, under), list + seen);
    EXPECT_EQ(std::find(list, list + seen, 7), list + seen);
    EXPECT_EQ(TileIsInViewFrustum(under, 0.0f), 1);
    EXPECT_EQ(TileIsInViewFrustum(7, 0.0f), 0);

    ASSERT_EQ(ReleaseTile(tile), 1);
    EXPECT_EQ(GetTileStatus(tile), 0);
}
