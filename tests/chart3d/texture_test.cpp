// Tile textures through both codecs at the size asked for, the composite of height colours and
// shading, and the validity map, from tile files the writer makes; the codecs on their own.
#include "chart3d/DamBlock.h"
#include "chart3d/DamTile.h"
#include "chart3d/DamTileTex.h"
#include "chart3d/DatasetMgr.h"
#include "chart3d/Jp2Codec.h"
#include "chart3d/JpegSupport.h"
#include "dam_writer.h"
#include "support/image_fixtures.h"
#include "support/temp_dirs.h"
#include <dirent.h>
#include <gtest/gtest.h>

namespace
{
const std::string kDir = kDamCardDir;

double Plane(double x, double y)
{
    return 10.0 + 0.5 * x + 0.25 * y;
}

int OpenFds()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd"))
    {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Grey pixels: one byte of the photo per pixel.
Bytes Grey(int edge, int seed)
{
    const Bytes rgb = Fix_Photo(edge, edge, seed);
    Bytes g((size_t)edge * edge);
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = rgb[3 * i + 1];
    return g;
}

// A lossless JPEG 2000 codestream of pixels with 1 or 3 components.
Bytes Jp2(const Bytes& px, int edge, int components)
{
    const std::string path = TempDirs_sRoot() + "/tex.j2k";
    EXPECT_TRUE(Fix_WriteJp2(path, px, edge, edge, 0, 5, true, components));
    return Fix_ReadFile(path);
}

DamWriterTileFile::Texture Tex(Bytes stream, int edge, int codec)
{
    DamWriterTileFile::Texture t;
    t.stream = std::move(stream);
    t.dimension = (uint16_t)edge;
    t.codec = (uint16_t)codec;
    return t;
}

class DamTextures : public ::testing::Test
{
  protected:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(64 * 4096);
    void SetUp() override
    {
        ASSERT_EQ(InitBlockCache(64, 4096, m_memory.data()), 64 * 4096);
        ASSERT_EQ(InitLoadBuffer(1 << 20, nullptr), 1);
        DatasetMgr_DatasetMgr(&gDatasetMgr);
        DamWriterDataset d = DamWriter_Grid(1, 80, 0, 0);
        DamWriter_Put("t.DDS", DamWriter_Info(d));
        ASSERT_EQ(DatasetMgr_OpenDataset(&gDatasetMgr, (kDir + "t.DDS").c_str()), 1);
    }
    void TearDown() override
    {
        DatasetMgr_CloseDataset(&gDatasetMgr);
        ReleaseLoadBuffer();
        ReleaseBlockCache();
    }
    // A tile of 9 x 9 samples (8 x 8 cells) with the given textures and validity map.
    static DamWriterTileFile File()
    {
        DamWriterTileFile f;
        DamWriterTree tree;
        tree.z = Plane;
        DamWriter_TreeInto(tree, &f);
        return f;
    }
    DamTile* Load(const std::vector<uint8_t>& bytes)
    {
        DatasetMgr_ReleaseTile(&gDatasetMgr, 0);
        DamWriter_Put("T0000.dam", bytes);
        return DatasetMgr_LoadTile(&gDatasetMgr, 0) ? gDatasetMgr.loadedTiles[0] : nullptr;
    }
};
} // namespace

TEST_F(DamTextures, EachCodecDecodesAtTheSizeAskedFor)
{
    const Bytes photo = Fix_Photo(256, 256, 3);
    const Bytes grey = Grey(128, 5);
    DamWriterTileFile f = File();
    f.rgb = Tex(Fix_Jpeg(photo, 256, 256, 95), 256, 2);
    f.heightMap = Tex(Jp2(grey, 128, 1), 128, 1);
    f.shading = Tex(Fix_Jpeg(grey, 128, 128, 95, 1), 128, 2);
    DamTile* t = Load(DamWriter_TileFile(f));
    ASSERT_NE(t, nullptr);
    DamTextureInfo info;
    ASSERT_EQ(DamTile_GetTextureInfo(t, 0, &info), 1);
    EXPECT_EQ(info.width, 256);
    EXPECT_EQ(info.bytesPerPixel, 3);
    EXPECT_EQ(info.present, 1);
    ASSERT_EQ(DamTile_GetTextureInfo(t, 3, &info), 1);
    EXPECT_EQ(info.width, 128);
    EXPECT_EQ(info.bytesPerPixel, 3);
    EXPECT_EQ(info.present, 1);
    EXPECT_EQ(DamTile_GetTextureInfo(t, 4, &info), 0);

    struct Case
    {
        int type, width, bpp, ok;
        const char* what;
    } cases[] = {
        {0, 64, 3, 1, "JPEG 256 read at 64 (1/4)"},
        {0, 256, 3, 1, "JPEG at its own size"},
        {0, 100, 3, 0, "JPEG at a size no DCT scale gives"},
        {0, 64, 1, 0, "RGB into one byte per pixel"},
        {1, 32, 1, 1, "JPEG 2000 128 reduced by 4"},
        {1, 128, 1, 1, "JPEG 2000 at its own size"},
        {1, 48, 1, 0, "JPEG 2000 128 at 48: not a power of two"},
        {1, 256, 1, 0, "JPEG 2000 larger than stored"},
        {2, 16, 1, 1, "grey JPEG 128 read at 16 (1/8)"},
        {2, 16, 3, 0, "shading into three bytes per pixel"},
        {3, 32, 3, 1, "composite at 32"},
        {3, 32, 1, 0, "composite into one byte per pixel"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> px((size_t)c.width * c.width * c.bpp + 16, 0xAB);
        DamTexture tex{0, (unsigned long)c.width, (unsigned long)c.width, px.data(), (unsigned char)c.bpp};
        EXPECT_EQ(DamTile_ReadTexture(t, c.type, &tex), c.ok) << c.what;
        // Nothing is written past the texture.
        for (size_t i = px.size() - 16; i < px.size(); ++i)
            ASSERT_EQ(px[i], 0xAB) << c.what;
        if (!c.ok) continue;
        if (c.type == 0)
        {
            const Bytes want = Fix_BoxDown(photo, 256, 256, 256 / c.width);
            EXPECT_GT(Fix_Psnr(Bytes(px.begin(), px.end() - 16), want), 24.0) << c.what;
        }
        if (c.type == 1 && c.width == 128)
        {
            EXPECT_EQ(Bytes(px.begin(), px.end() - 16), grey) << c.what; // lossless at full size
        }
    }
}

TEST_F(DamTextures, CompositeColoursHeightsAndDarkensByShading)
{
    // Height values 0..255 along x, shading 0..255 along y, both stored losslessly.
    Bytes heights(256 * 256), shading(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            heights[y * 256 + x] = (uint8_t)x, shading[y * 256 + x] = (uint8_t)y;
    DamWriterTileFile f = File();
    f.heightMap = Tex(Jp2(heights, 256, 1), 256, 1);
    f.shading = Tex(Jp2(shading, 256, 1), 256, 1);
    DamTile* t = Load(DamWriter_TileFile(f));
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 768; ++i)
        gHeightColorMap[i] = (uint8_t)(i * 37 + 11);
    std::vector<uint8_t> px(256 * 256 * 3);
    DamTexture tex{0, 256, 256, px.data(), 3};
    ASSERT_EQ(DamTile_ReadTexture(t, 3, &tex), 1);
    for (int y : {0, 1, 128, 254, 255})
        for (int x = 0; x < 256; ++x)
            for (int k = 0; k < 3; ++k)
            {
                const int c = gHeightColorMap[3 * (255 - x) + k];
                const int want = y == 255 ? c
                                 : y == 0 ? ((c >> 7) + 1) >> 1
                                          : ((((y + 1) * c) >> 7) + 1) >> 1;
                ASSERT_EQ(px[3 * (y * 256 + x) + k], want) << x << "," << y;
            }
    // A load buffer too small for both streams and both decoded images refuses the composite.
    uint8_t small[4096];
    ReleaseLoadBuffer();
    ASSERT_EQ(InitLoadBuffer(sizeof small, small), 1);
    EXPECT_EQ(DamTile_ReadTexture(t, 3, &tex), 0);
}

TEST_F(DamTextures, StoredRangesAreCheckedAndTheFileIsClosed)
{
    DamWriterTileFile f = File();
    f.rgb = Tex(Fix_Jpeg(Fix_Photo(64, 64), 64, 64), 64, 2);
    std::vector<uint8_t> bytes = DamWriter_TileFile(f);
    std::vector<uint8_t> px(64 * 64 * 3);
    DamTexture tex{0, 64, 64, px.data(), 3};
    const int32_t size = (int32_t)Fix_Get32(bytes, 140);
    struct Case
    {
        int32_t offset, size;
        int bufferSize;
        const char* what;
    } cases[] = {
        {(int32_t)Fix_Get32(bytes, 136), size, 1 << 20, "as stored"},
        {(int32_t)Fix_Get32(bytes, 136), size, size - 1, "larger than the load buffer"},
        {(int32_t)bytes.size() - 10, size, 1 << 20, "running past the end of the file"},
        {0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, "offset and size that wrap 32 bits"},
        {(int32_t)Fix_Get32(bytes, 136), -5, 1 << 20, "negative size"},
    };
    std::vector<uint8_t> buffer(1 << 20);
    for (const Case& c : cases)
    {
        Fix_Put32(bytes, 136, (uint32_t)c.offset);
        Fix_Put32(bytes, 140, (uint32_t)c.size);
        DamTile* t = Load(bytes);
        ASSERT_NE(t, nullptr);
        ReleaseLoadBuffer();
        ASSERT_EQ(InitLoadBuffer(std::min<int>(c.bufferSize, (int)buffer.size()), buffer.data()), 1);
        if (c.bufferSize > (int)buffer.size()) gLoadBufferSize = c.bufferSize; // claims more than it has
        const int fds = OpenFds();
        EXPECT_EQ(DamTile_ReadTexture(t, 0, &tex), c.what[0] == 'a' ? 1 : 0) << c.what;
        EXPECT_EQ(OpenFds(), fds) << c.what;
    }
    gLoadBufferSize = (int)buffer.size();
}

TEST_F(DamTextures, ValidityMapExpandsAndItsFaultsAreReported)
{
    // 8 x 8 cells: row y has the cells x < y set.
    std::vector<uint8_t> map(8);
    for (int y = 0; y < 8; ++y)
        map[y] = (uint8_t)(0xFF00 >> y);
    DamWriterTileFile f = File();
    f.validity = map;
    DamTile* t = Load(DamWriter_TileFile(f));
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(DamTile_IsValidPoint(t, x, y), x < y ? 1 : 0) << x << "," << y;
    EXPECT_EQ(DamTile_IsValidPoint(t, 8, 0), 0); // outside the grid
    EXPECT_EQ(DamTile_IsValidPoint(t, -1, 3), 0);
    for (int bpp : {1, 2, 3})
    {
        std::vector<uint8_t> px(64 * bpp + 4, 0x55);
        DamTexture tex{0, 8, 8, px.data(), (unsigned char)bpp};
        ASSERT_EQ(DamTile_GetValidityMap(t, &tex), 1);
        for (int i = 0; i < 64; ++i)
            for (int k = 0; k < bpp; ++k)
                ASSERT_EQ(px[i * bpp + k], (i % 8) < (i / 8) ? 0xFF : 0) << i;
        EXPECT_EQ(px[64 * bpp], 0x55);
    }
    std::vector<uint8_t> px(81);
    DamTexture wrong{0, 9, 9, px.data(), 1}; // the grid size, not the cell count
    EXPECT_EQ(DamTile_GetValidityMap(t, &wrong), 0);

    // A tile without a map: every point valid, no map to expand.
    t = Load(DamWriter_TileFile(File()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(DamTile_IsValidPoint(t, 3, 3), 1);
    DamTexture tex{0, 8, 8, px.data(), 1};
    EXPECT_EQ(DamTile_GetValidityMap(t, &tex), 0);

    struct Case
    {
        std::vector<uint8_t> stored;
        int32_t sizeOverride;
        int code;
        const char* what;
    } cases[] = {
        {std::vector<uint8_t>(32769, 0), -1, DAM_ERR_MAP_SIZE, "stored above 32 768 bytes"},
        {std::vector<uint8_t>(40, 0x5A), -1, DAM_ERR_FORMAT, "not a zlib stream"},
        {std::vector<uint8_t>(40, 0x5A), 32000, DAM_ERR_SHORT, "running past the end of the file"},
    };
    for (const Case& c : cases)
    {
        DamWriterTileFile g = File();
        g.validityStored = c.stored;
        std::vector<uint8_t> bytes = DamWriter_TileFile(g);
        if (c.sizeOverride >= 0) Fix_Put32(bytes, 152, (uint32_t)c.sizeOverride);
        t = Load(bytes);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(DamTile_LoadValidityMap(t), c.code) << c.what;
        EXPECT_EQ(t->validityMap, nullptr) << c.what;
        EXPECT_EQ(DamTile_IsValidPoint(t, 1, 1), 0) << c.what;
    }
    // The file gone: -2.
    std::remove((TempDirs_sRoot() + kDir + "T0000.dam").c_str());
    EXPECT_EQ(DamTile_LoadValidityMap(t), DAM_ERR_OPEN);
}

TEST(DamCodecs, JpegScalesRefusesAndReturns)
{
    const Bytes photo = Fix_Photo(256, 256, 1);
    const Bytes jpg = Fix_Jpeg(photo, 256, 256);
    std::vector<uint8_t> out(64 * 64 * 3);
    TJpegParams p = {};
    p.source = jpg.data(), p.sourceSize = (unsigned)jpg.size();
    ASSERT_EQ(JpegGetInfo(&p), 1);
    EXPECT_EQ(p.width, 256);
    EXPECT_EQ(p.height, 256);
    EXPECT_EQ(p.components, 3);
    p.width = p.height = 64, p.components = 3;
    p.destination = out.data(), p.destinationSize = (unsigned)out.size();
    EXPECT_EQ(JpegDecompress(&p), 1);
    EXPECT_GT(Fix_Psnr(out, Fix_BoxDown(photo, 256, 256, 4)), 24.0);
    p.components = 1;
    EXPECT_EQ(JpegDecompress(&p), 0); // one component asked of an RGB stream
    p.components = 3, p.destinationSize -= 1;
    EXPECT_EQ(JpegDecompress(&p), 0); // the rows do not fit
    p.destinationSize += 1;
    const Bytes broken = Fix_Corrupt(jpg, 200, 7);
    p.source = broken.data(), p.sourceSize = (unsigned)broken.size();
    (void)JpegDecompress(&p); // returns, whatever it makes of it
    const Bytes cut = Fix_Cut(jpg, 100);
    p.source = cut.data(), p.sourceSize = (unsigned)cut.size();
    EXPECT_EQ(JpegDecompress(&p), 0);

    // Encoding into memory, and into a buffer too small for the stream.
    std::vector<uint8_t> enc(64 * 1024);
    TJpegParams e = {};
    e.width = e.height = 64, e.components = 3, e.quality = 90;
    e.source = out.data(), e.sourceSize = (unsigned)out.size();
    e.destination = enc.data(), e.destinationSize = (unsigned)enc.size();
    ASSERT_EQ(JpegCompress(&e), 1);
    EXPECT_GT(e.bytesWritten, 100u);
    e.destinationSize = 200;
    EXPECT_EQ(JpegCompress(&e), 0);
    e.destinationSize = (unsigned)enc.size(), e.width = 0;
    EXPECT_EQ(JpegCompress(&e), 0);
}

TEST(DamCodecs, Jp2ReducesAndChecksWhatIsDelivered)
{
    const Bytes photo = Fix_Photo(256, 256, 2);
    const Bytes j2k = Jp2(photo, 256, 3);
    unsigned w = 0;
    int h = 0;
    ASSERT_EQ(Jp2_DecodeImage(j2k.data(), (int)j2k.size(), &w, &h), 1);
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(Jp2_Components(), 3);
    std::vector<uint8_t> out(64 * 64 * 3 + 1, 0xEE);
    ASSERT_EQ(Jp2_GetImage(out.data(), 4, 64 * 64 * 3), 1);
    EXPECT_EQ(out.back(), 0xEE);
    EXPECT_GT(Fix_Psnr(Bytes(out.begin(), out.end() - 1), Fix_BoxDown(photo, 256, 256, 4)), 24.0);
    EXPECT_EQ(Jp2_Components(), 0); // the decoder has ended
    EXPECT_EQ(Jp2_GetImage(out.data(), 4, out.size()), 0);
    // A destination too small for the reduced picture.
    ASSERT_EQ(Jp2_DecodeImage(j2k.data(), (int)j2k.size(), &w, &h), 1);
    EXPECT_EQ(Jp2_GetImage(out.data(), 2, out.size()), 0);
    // Streams that are not JPEG 2000, or cut short.
    const Bytes cut = Fix_Cut(j2k, j2k.size() / 3);
    EXPECT_EQ(Jp2_DecodeImage(photo.data(), 1000, &w, &h), 0);
    if (Jp2_DecodeImage(cut.data(), (int)cut.size(), &w, &h)) (void)Jp2_GetImage(out.data(), 4, out.size());
}
