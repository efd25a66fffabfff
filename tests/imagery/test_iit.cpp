// Image toolkit: interface, caches, scale choice and the three readers on real files.
#include "imagery/toolkit.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Pixels together with the ItlImage that describes them. im.data points into px, so a copy would
// still draw into the first object's pixels. Rgb gives 3-byte pixels for either depth, which lets
// the tests compare both kinds of destination with one reference.
struct Surface
{
    std::vector<unsigned char> px;
    ItlImage im;
    Surface(int w, int h, int d, unsigned char fill = 0) : px((size_t)w * h * d, fill)
    {
        im = {px.data(), w, h, d, (unsigned)px.size()};
    }
    Bytes Rgb() const
    {
        if (im.depth == 3) return Bytes(px.begin(), px.end());
        return Fix_From565(reinterpret_cast<const uint16_t*>(px.data()), (size_t)im.width * im.height);
    }
};

// RGB through RGB565 and back, as a 16-bit destination shows it.
Bytes As565(const Bytes& rgb)
{
    std::vector<uint16_t> px(rgb.size() / 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (uint16_t)((rgb[i * 3] >> 3) << 11 | (rgb[i * 3 + 1] >> 2) << 5 | rgb[i * 3 + 2] >> 3);
    return Fix_From565(px.data(), px.size());
}

// width is the row length of the source picture, not of the piece. The piece must lie inside the
// picture; nothing is checked. The casts to size_t come first so that the products are not worked
// out in int.
Bytes Crop(const Bytes& rgb, int width, int left, int top, int w, int h)
{
    Bytes out((size_t)w * h * 3);
    for (int y = 0; y < h; ++y)
        memcpy(&out[(size_t)y * w * 3], &rgb[(((size_t)(top + y)) * width + left) * 3], (size_t)w * 3);
    return out;
}

// Reports a failed write without stopping, and returns the path either way. An existing file of
// that name is replaced, which some tests use to change a picture behind the cache.
std::string Write(const std::string& name, const Bytes& b)
{
    std::string path = Toolkit_sPath(name);
    EXPECT_TRUE(Fix_WriteFile(path, b));
    return path;
}

// Sets the toolkit up again before each test, so the counts of used slots start at 0 whatever ran
// before.
class Iit : public ::testing::Test
{
  protected:
    void SetUp() override { Toolkit_vSetUp(); }
};
} // namespace

TEST(IitInterface, TypesFromExtensions)
{
    struct
    {
        const char* name;
        // The text after the last dot decides, in either case of letters. A name without a dot
        // gives 0 even if it reads tpg, and so does one that ends in its dot.
        int type;
    } cases[] = {{"PHOTO.JPG", 1}, {"a.b.jp2", 2}, {"x.Tpg", 3}, {"x.", 0},    {"nodot", 0}, {"", 0},
                 {"p.jpeg", 1},    {"p.G1", 1},    {"p.g2", 2},  {"c.png", 0}, {"tpg", 0}};
    for (auto& c : cases)
        EXPECT_EQ(TypeFromExtension(c.name), c.type) << c.name;
    EXPECT_EQ(TypeFromExtension(nullptr), 0);
}

TEST(IitInterface, ResamplingThreshold)
{
    Toolkit_vSetUp();
    // Each call returns the value it replaces, or -1 if it refuses. The next line gets 1.3 back,
    // which shows that the refused 2.5 changed nothing. The order of these calls therefore
    // matters, and the last accepted one puts 1.3 back.
    EXPECT_FLOAT_EQ(iitSetResamplingThreshold(2.5f), -1.0f);
    EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.0f), 1.3f);
    EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.3f), 1.0f);
    // 0 / 0 is not a number, and ordinary range comparisons with it are false.
    EXPECT_FLOAT_EQ(iitSetResamplingThreshold(0.0f / 0.0f), -1.0f);
    EXPECT_EQ(iitSetInterpolationMethod(ITL_BILINEAR), ITL_NEAREST);
    EXPECT_EQ(iitSetInterpolationMethod(ITL_NEAREST), ITL_BILINEAR);
}

TEST(IitInterface, SetUpRefusesBadArguments)
{
    static unsigned char load[64], cache[IitCacheBufferBytes(16, 4)];
    unsigned char* buffers[1] = {cache};
    const int sizes[1] = {16};
    // Both counts are refused, and a refused set-up leaves no cache array behind, so emptying a
    // cache then fails as well.
    for (int count : {0, 1001})
    {
        const int counts[1] = {count};
        EXPECT_EQ(iitInitToolkit(load, sizeof load, 1, sizes, counts, buffers), -8) << count;
        EXPECT_EQ(gTileCacheArr, nullptr);
        EXPECT_EQ(iitEmptyCache(16), -8);
    }
    // A count of 4 is acceptable, so the -1 below comes from the missing load buffer.
    const int counts[1] = {4};
    EXPECT_EQ(iitInitToolkit(nullptr, 0, 1, sizes, counts, buffers), -1);
    EXPECT_EQ(gTileCacheArr, nullptr);
    // The refused set-ups left no caches, so a proper one is needed before caches can be looked up
    // by edge. There is one for 64 and none for 32.
    Toolkit_vSetUp();
    EXPECT_EQ(iitEmptyCache(32), -8);
    EXPECT_EQ(iitEmptyCache(64), 0);
    EXPECT_EQ(iitResizeCache(32, 5, nullptr), -8);
}

TEST(IitInterface, CacheBuffersAreSizedByTheirRecords)
{
    // Buffers sized for records of another size would put the last pixel area past the end.
    Toolkit_vSetUp();
    for (int edge : {256, 128, 64})
    {
        TileCache* c = IitFindCache(edge);
        ASSERT_NE(c, nullptr);
        const unsigned char* start = reinterpret_cast<const unsigned char*>(c->tiles);
        const Tile& last = c->tiles[c->tileCount - 1];
        // The records stand at the front of the buffer and the pixel areas follow. The end of the
        // last area must be exactly the computed size, and its start must not reach back into the
        // records.
        EXPECT_EQ(last.image.data + last.image.imageSize, start + IitCacheBufferBytes(edge, c->tileCount));
        EXPECT_GE(last.image.data, start + sizeof(Tile) * (size_t)c->tileCount);
    }
}

TEST_F(Iit, UnknownTypesDrawNothing)
{
    Surface s(32, 32, 2, 0x5C);
    ItlRect r = {0, 0, 32, 32};
    // No such file is written: the extension alone settles the refusal, before anything is drawn.
    EXPECT_EQ(iitReadImage(Toolkit_sPath("chart.png").c_str(), &s.im, &r, &r), -3);
    for (unsigned char b : s.px)
        ASSERT_EQ(b, 0x5C);
    EXPECT_EQ(iitGetImage(Toolkit_sPath("chart.png").c_str(), &r, 32, 32, 2), nullptr);
    ImageInfo info;
    EXPECT_EQ(iitGetImageInfo("chart.png", &info), -3);
}

namespace
{
// Stands in for a tile decoder. calls rises with each decode, so an unchanged count proves a cache
// hit; result is what the decoder reports, and shade is the byte it fills with.
struct Counting
{
    int calls = 0;
    int result = IIT_TILE_DECODED;
    unsigned char shade = 0;
};
int CountingDecoder(void* ctx, ItlImage* into)
{
    Counting* c = static_cast<Counting*>(ctx);
    ++c->calls;
    // The pixels are written whatever result says, so a reported failure comes with an area that
    // has already been changed.
    memset(into->data, c->shade, (size_t)into->width * into->height * into->depth);
    return c->result;
}
} // namespace

TEST_F(Iit, CacheKeepsTheMostRecentlyUsed)
{
    static unsigned char buffer[IitCacheBufferBytes(8, 3)];
    TileCache cache = {};
    ASSERT_EQ(InitTileCache(&cache, 8, 3, buffer), 0);
    Counting dec;
    ItlImage* img;
    // Captures by reference, so a change to dec.result acts on the next load. The fixed arguments
    // ask for 8 x 8 tiles of depth 3, with room for 1 << 20 bytes.
    auto load = [&](const char* path, int x)
    { return IitLoadCacheTile(&cache, path, x, 0, 8, 8, 3, 1 << 20, CountingDecoder, &dec, &img); };
    // Three decodes for four loads. The second A is a hit and also renews A, which leaves B as the
    // oldest.
    for (const char* p : {"A", "B", "C", "A"})
        ASSERT_EQ(load(p, 0), 0);
    EXPECT_EQ(dec.calls, 3);
    ASSERT_EQ(load("D", 0), 0); // evicts B
    EXPECT_EQ(dec.calls, 4);
    for (const char* p : {"A", "C", "D"})
        ASSERT_EQ(load(p, 0), 0);
    EXPECT_EQ(dec.calls, 4);
    // After the hits on A, C and D the oldest is A, so B takes its slot.
    ASSERT_EQ(load("B", 0), 0);
    EXPECT_EQ(dec.calls, 5);
    // Same position, another path: another slot.
    ASSERT_EQ(load("A", 8), 0);
    EXPECT_EQ(dec.calls, 6);

    // A failed decode returns -11 and the tile in the slot it would have taken stays.
    dec.result = -1;
    EXPECT_EQ(load("E", 0), -11);
    EXPECT_EQ(img, nullptr);
    dec.result = IIT_TILE_DECODED;
    int before = dec.calls;
    ASSERT_EQ(load("A", 8), 0);
    ASSERT_EQ(load("B", 0), 0);
    EXPECT_EQ(dec.calls, before);
    // An empty tile takes no slot; one larger than the room or the slot is -17.
    dec.result = IIT_TILE_EMPTY;
    EXPECT_EQ(load("F", 0), 0);
    EXPECT_EQ(img, nullptr);
    dec.result = IIT_TILE_DECODED;
    // The tile needs 8 * 8 * 3 = 192 bytes and gets room for 100. In the next call there is room,
    // but a width of 9 exceeds the slot's edge of 8.
    EXPECT_EQ(IitLoadCacheTile(&cache, "G", 0, 0, 8, 8, 3, 100, CountingDecoder, &dec, &img), -17);
    EXPECT_EQ(IitLoadCacheTile(&cache, "G", 0, 0, 9, 8, 3, 1 << 20, CountingDecoder, &dec, &img), -17);
    // Taken again because the empty tile F did call the decoder.
    before = dec.calls;
    ASSERT_EQ(load("A", 8), 0);
    ASSERT_EQ(load("B", 0), 0);
    EXPECT_EQ(dec.calls, before);

    // Same-count resize keeps buffer and tiles; emptying forgets them.
    Tile* tiles = cache.tiles;
    // With an unchanged count no new buffer is needed, so null is accepted.
    EXPECT_EQ(ResizeCache(&cache, 3, nullptr), 0);
    EXPECT_EQ(cache.tiles, tiles);
    ASSERT_EQ(load("B", 0), 0);
    EXPECT_EQ(dec.calls, before);
    EXPECT_EQ(ResizeCache(&cache, 1001, buffer), -8);
    EmptyCache(&cache);
    // B was a hit just before; the extra decode shows that emptying dropped it.
    ASSERT_EQ(load("B", 0), 0);
    EXPECT_EQ(dec.calls, before + 1);
}

TEST(IitScale, ReductionChoice)
{
    Toolkit_vSetUp();
    struct
    {
        int sw, sh, dw, dh, factor;
        // The scale left after the reduction, taken on the axis that shrinks less. At 0.7 a
        // reduction by 2 would leave 1.4, above the threshold of 1.3, so the factor stays 1; at
        // 0.6 it leaves 1.2 and is taken. In the third case the 1.2 of the enlarged axis counts as
        // 1.0, and it outweighs the 0.5 of the other.
        float r;
    } cases[] = {{1000, 1000, 700, 700, 1, 0.7f},
                 {1000, 1000, 600, 600, 2, 1.2f},
                 {1000, 1000, 1200, 500, 1, 1.0f},
                 {1024, 1024, 256, 256, 4, 1.0f},
                 {1024, 1024, 100, 100, 8, 0.78125f}};
    for (auto& c : cases)
    {
        ItlRect s = {0, 0, c.sw, c.sh}, d = {0, 0, c.dw, c.dh}, b;
        TileCache* cache;
        IitScaleInfo sc;
        TpgInfo info = {c.sw, c.sh, 3, 256, 4, 4};
        Tpg_GetCacheAndBounds(&info, &s, &d, &cache, &sc, &b);
        EXPECT_EQ(sc.factor, c.factor) << c.dw;
        EXPECT_EQ(1 << sc.shift, c.factor);
        EXPECT_NEAR(std::max(sc.scaleX, sc.scaleY) * sc.factor, c.r, 1e-5) << c.dw;
    }
    // Edge 256 at reduction 8 has no 32-pixel cache: the direct path.
    ItlRect s = {0, 0, 1024, 1024}, d = {0, 0, 128, 128}, b;
    TileCache* cache;
    IitScaleInfo sc;
    TpgInfo info = {1024, 1024, 3, 256, 4, 4};
    Tpg_GetCacheAndBounds(&info, &s, &d, &cache, &sc, &b);
    EXPECT_EQ(sc.factor, 8);
    EXPECT_EQ(cache, nullptr);
    // A 10 x 10 piece at its own size needs no reduction. The bounds widen to the whole tile that
    // holds it: column 300 lies in the tile from 256 to 511, row 10 in the one from 0 to 255.
    s = {300, 10, 10, 10};
    d = {0, 0, 10, 10};
    Tpg_GetCacheAndBounds(&info, &s, &d, &cache, &sc, &b);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(b.left, 256);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.width, 256);
    EXPECT_EQ(b.height, 256);
}

TEST_F(Iit, TpgQuarterFromTheSmallCacheAndAgainWithoutDecoding)
{
    Bytes rgb = Fix_Photo(1024, 1024);
    Bytes file = Fix_Tpg(rgb, 1024, 1024, FixTpg{256});
    std::string path = Write("big.tpg", file);
    Surface a(256, 256, 2), b(256, 256, 2);
    ItlRect s = {0, 0, 1024, 1024}, d = {0, 0, 256, 256};
    ASSERT_EQ(iitReadImage(path.c_str(), &a.im, &s, &d), 0);
    // At a quarter, a 256 tile shrinks to 64, so the 4 x 4 tiles fill 16 slots of the 64 cache and
    // leave the larger caches unused.
    EXPECT_EQ(Toolkit_nUsedSlots(64), 16);
    EXPECT_EQ(Toolkit_nUsedSlots(128), 0);
    EXPECT_EQ(Toolkit_nUsedSlots(256), 0);
    EXPECT_GT(Fix_Psnr(a.Rgb(), As565(Fix_BoxDown(rgb, 1024, 1024, 4))), 30.0);
    // The tiles' data destroyed: a repeat that decoded anything would differ.
    const size_t firstData = Fix_Get32(file, 36) + 16 * 24;
    for (size_t i = firstData; i < file.size(); ++i)
        file[i] = 0;
    // The same name matters, because cached tiles are looked up by path.
    Write("big.tpg", file);
    ASSERT_EQ(iitReadImage(path.c_str(), &b.im, &s, &d), 0);
    EXPECT_EQ(a.px, b.px);
}

TEST_F(Iit, TpgAcrossFourTilesAtHalfSize)
{
    Bytes rgb = Fix_Photo(700, 500, 3);
    FixTpg opt;
    opt.emptyTiles = {{2, 1}};
    std::string path = Write("seven.tpg", Fix_Tpg(rgb, 700, 500, opt));
    Surface out(128, 128, 2);
    // The source runs from 128 to 383 both ways and crosses the tile border at 256 on each axis,
    // so four tiles are needed. Halved, they fit the 128 cache.
    ItlRect s = {128, 128, 256, 256}, d = {0, 0, 128, 128};
    ASSERT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), 0);
    EXPECT_EQ(Toolkit_nUsedSlots(128), 4);
    // The halved picture is 350 wide, and the source corner 128, 128 becomes 64, 64 in it.
    Bytes ref = Crop(Fix_BoxDown(rgb, 700, 500, 2), 350, 64, 64, 128, 128);
    EXPECT_GE(Fix_Psnr(out.Rgb(), ref), 35.0);

    // The empty tile's part of a destination stays as it was; -18 when all of it is empty.
    Surface whole(350, 250, 2, 0xAB);
    s = {0, 0, 700, 500};
    d = {0, 0, 350, 250};
    ASSERT_EQ(iitReadImage(path.c_str(), &whole.im, &s, &d), 0);
    // Pixel (300, 200) of the half-size picture is (600, 400) in the source, which lies in tile
    // column 2, row 1, the empty one. The factor 2 is the bytes per pixel.
    EXPECT_EQ(whole.px[((size_t)200 * 350 + 300) * 2], 0xAB);
    Surface none(40, 40, 2, 0xAB);
    // Columns 520 to 599 and rows 300 to 379 lie wholly inside the empty tile.
    s = {520, 300, 80, 80};
    d = {0, 0, 40, 40};
    EXPECT_EQ(iitReadImage(path.c_str(), &none.im, &s, &d), -18);
    for (unsigned char b : none.px)
        ASSERT_EQ(b, 0xAB);
}

TEST_F(Iit, TpgDirectPathWithoutACacheOfTheReducedEdge)
{
    Bytes rgb = Fix_Photo(1024, 1024, 1);
    std::string path = Write("direct.tpg", Fix_Tpg(rgb, 1024, 1024, FixTpg{256}));
    Surface out(128, 128, 2);
    ItlRect s = {0, 0, 1024, 1024}, d = {0, 0, 128, 128};
    ASSERT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), 0);
    // At an eighth, a 256 tile would need a cache of edge 32. There is none, so the picture is
    // decoded without taking a slot.
    EXPECT_EQ(Toolkit_nUsedSlots(256) + Toolkit_nUsedSlots(128) + Toolkit_nUsedSlots(64), 0);
    EXPECT_GT(Fix_Psnr(out.Rgb(), As565(Fix_BoxDown(rgb, 1024, 1024, 8))), 28.0);
}

TEST_F(Iit, PathTooLongForASlotTakesTheDirectPath)
{
    // The length is split between a directory and a file name, since common file systems refuse a
    // single name of more than 255 bytes.
    std::string dir = Toolkit_sPath(std::string(200, 'd'));
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    std::string path = dir + "/" + std::string(100, 'p') + ".tpg";
    ASSERT_GE(path.size(), 260u);
    ASSERT_TRUE(Fix_WriteFile(path, Fix_Tpg(Fix_Photo(512, 512), 512, 512, FixTpg{256})));
    Surface out(128, 128, 2);
    ItlRect s = {0, 0, 512, 512}, d = {0, 0, 128, 128};
    ASSERT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), 0);
    // At this quarter scale the 64 cache would otherwise be used, so its empty slots show that the
    // cache was passed over.
    EXPECT_EQ(Toolkit_nUsedSlots(64), 0);
    EXPECT_NE(out.px, std::vector<unsigned char>(out.px.size(), 0));
}

TEST_F(Iit, OutsideRectanglesDrawNothing)
{
    Bytes rgb = Fix_Photo(128, 128);
    std::string jpg = Write("o.jpg", Fix_Jpeg(rgb, 128, 128));
    std::string jp2 = Toolkit_sPath("o.jp2");
    ASSERT_TRUE(Fix_WriteJp2(jp2, rgb, 128, 128, 64));
    std::string tpg = Write("o.tpg", Fix_Tpg(rgb, 128, 128, FixTpg{64}));
    Surface out(64, 64, 2, 0x3C);
    // The source lies wholly outside the 128 x 128 pictures. The JPEG and JPEG 2000 readers count
    // that as success with nothing drawn; the TPG reader returns -18.
    ItlRect s = {500, 500, 64, 64}, d = {0, 0, 64, 64};
    EXPECT_EQ(iitReadImage(jpg.c_str(), &out.im, &s, &d), 0);
    EXPECT_EQ(iitReadImage(jp2.c_str(), &out.im, &s, &d), 0);
    EXPECT_EQ(iitReadImage(tpg.c_str(), &out.im, &s, &d), -18);
    s = {0, 0, 64, 64};
    // Now the source is valid and the destination starts at column 100 of a surface 64 wide.
    d = {100, 0, 64, 64};
    EXPECT_EQ(iitReadImage(jpg.c_str(), &out.im, &s, &d), 0);
    for (unsigned char b : out.px)
        ASSERT_EQ(b, 0x3C);
}

TEST_F(Iit, JpegScaledAndTooBigForTheLoadBuffer)
{
    Bytes rgb = Fix_Photo(400, 300);
    std::string path = Write("photo.jpg", Fix_Jpeg(rgb, 400, 300));
    ImageInfo info;
    ASSERT_EQ(iitGetImageInfo(path.c_str(), &info), 0);
    EXPECT_EQ(info.width, 400);
    EXPECT_EQ(info.height, 300);
    EXPECT_EQ(info.depth, 3);
    Surface out(200, 150, 3);
    ItlRect s = {0, 0, 400, 300}, d = {0, 0, 200, 150};
    ASSERT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), 0);
    Bytes ref = Fix_BoxDown(rgb, 400, 300, 2);
    EXPECT_GT(Fix_Psnr(out.Rgb(), ref), 25.0);
    ItlImage* got = iitGetImage(path.c_str(), &s, 100, 75, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, 100);
    // The caller owns both blocks. The pixels go first, because their address is read from the
    // image record.
    H_MEMORY_vFree(got->data);
    H_MEMORY_vFree(got);

    // One byte less than the full picture of 360 000 bytes. The read is refused although the
    // destination needs only half the size each way.
    Toolkit_vSetUp(400 * 300 * 3 - 1);
    Surface untouched(200, 150, 3, 0x66);
    EXPECT_EQ(iitReadImage(path.c_str(), &untouched.im, &s, &d), -17);
    for (unsigned char b : untouched.px)
        ASSERT_EQ(b, 0x66);
    // A missing file gives -20 from the read but -2 from the information call.
    EXPECT_EQ(iitReadImage(Toolkit_sPath("absent.jpg").c_str(), &untouched.im, &s, &d), -20);
    EXPECT_EQ(iitGetImageInfo(Toolkit_sPath("absent.jpg").c_str(), &info), -2);
    // A corrupt JPEG fails, leaves no file open, and the process goes on.
    Toolkit_vSetUp();
    Bytes bad = Fix_Jpeg(rgb, 400, 300);
    bad[4] = 0x00;
    bad[5] = 0x02;
    bad[2] = 0xFF;
    bad[3] = 0xC0;
    std::string badPath = Write("bad.jpg", bad);
    EXPECT_NE(iitReadImage(badPath.c_str(), &untouched.im, &s, &d), 0);
    EXPECT_EQ(gJpgFileStream, nullptr);
}

TEST_F(Iit, Jp2TiledRegionsEqualOpenJpegsOwnDecode)
{
    Bytes rgb = Fix_Photo(512, 512, 2);
    std::string path = Toolkit_sPath("tiled.jp2");
    ASSERT_TRUE(Fix_WriteJp2(path, rgb, 512, 512, 128));
    int w, h;
    Bytes full = Fix_DecodeJp2(path, 0, &w, &h);
    // The lossless round trip must hold first, since the comparisons below are exact.
    ASSERT_EQ(full, rgb); // lossless
    Bytes half = Fix_DecodeJp2(path, 1, &w, &h);
    ASSERT_EQ(w, 256);

    Surface a(300, 200, 2);
    ItlRect s = {64, 64, 300, 200}, d = {0, 0, 300, 200};
    ASSERT_EQ(iitReadImage(path.c_str(), &a.im, &s, &d), 0);
    // Columns 64 to 363 and rows 64 to 263 each touch three tiles of 128, so 9 slots are used.
    EXPECT_EQ(Toolkit_nUsedSlots(128), 9);
    EXPECT_EQ(a.Rgb(), As565(Crop(full, 512, 64, 64, 300, 200)));

    Surface b(256, 256, 2);
    s = {0, 0, 512, 512};
    d = {0, 0, 256, 256};
    ASSERT_EQ(iitReadImage(path.c_str(), &b.im, &s, &d), 0);
    EXPECT_EQ(Toolkit_nUsedSlots(64), 16);
    Bytes want = As565(half), got = b.Rgb();
    size_t diff = 0;
    // Finds the first byte that differs, so that a failure names one pixel instead of printing
    // both pictures. Both hold 256 x 256 x 3 bytes.
    while (diff < want.size() && want[diff] == got[diff])
        ++diff;
    EXPECT_EQ(diff, want.size()) << "first difference at pixel " << diff / 3 % 256 << "," << diff / 3 / 256;

    ImageInfo info;
    ASSERT_EQ(iitGetImageInfo(path.c_str(), &info), 0);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.depth, 3);
}

TEST_F(Iit, Jp2DirectPathAndItsFailures)
{
    Bytes rgb = Fix_Photo(320, 200, 4);
    std::string path = Toolkit_sPath("plain.j2k");
    ASSERT_TRUE(Fix_WriteJp2(path, rgb, 320, 200, 0, 2, true));
    std::string copy = Toolkit_sPath("plain.jp2");
    // The bare codestream is stored under a .jp2 name: the extension picks the reader, which must
    // then accept either form of content.
    ASSERT_TRUE(Fix_WriteFile(copy, Fix_ReadFile(path)));
    Surface out(320, 200, 3);
    ItlRect s = {0, 0, 320, 200}, d = {0, 0, 320, 200};
    ASSERT_EQ(iitReadImage(copy.c_str(), &out.im, &s, &d), 0);
    EXPECT_EQ(out.Rgb(), rgb);
    Surface halved(160, 100, 3);
    d = {0, 0, 160, 100};
    ASSERT_EQ(iitReadImage(copy.c_str(), &halved.im, &s, &d), 0);
    int w, h;
    EXPECT_EQ(halved.Rgb(), Fix_DecodeJp2(path, 1, &w, &h));

    // Two resolutions cannot give a quarter: the decode fails and the read says so.
    Surface quarter(80, 50, 3, 0x42);
    d = {0, 0, 80, 50};
    // A quarter would be 80 x 50, but the file holds just the full and the half size.
    EXPECT_EQ(iitReadImage(copy.c_str(), &quarter.im, &s, &d), -11);
    for (unsigned char b : quarter.px)
        ASSERT_EQ(b, 0x42);
    // Decoded pixels must not reach the file at the end of the load buffer.
    Toolkit_vSetUp((int)(320 * 200 * 3 + Fix_ReadFile(copy).size() - 1));
    d = {0, 0, 320, 200};
    EXPECT_EQ(iitReadImage(copy.c_str(), &out.im, &s, &d), -17);
    std::string junk = Write("junk.jp2", Bytes(1000, 0x42));
    // The contents are no JPEG 2000 at all: the read gives -3 and the information call -2.
    EXPECT_EQ(iitReadImage(junk.c_str(), &out.im, &s, &d), -3);
    ImageInfo info;
    EXPECT_EQ(iitGetImageInfo(junk.c_str(), &info), -2);
}

TEST_F(Iit, SizesFromHeadersAreWorkedOutInSixtyFourBits)
{
    // 65500 x 21859 x 3 bytes is 326 204 in 32 bits: it must not pass for the load buffer.
    Bytes jpg = Fix_Jpeg(Fix_Photo(16, 16), 16, 16);
    size_t sof = 2;
    // Finds the baseline frame header. The height starts 5 bytes after the marker and the width 7
    // bytes after it, high byte first; the picture data stays that of a 16 x 16 image.
    while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0))
        ++sof;
    ASSERT_LT(sof + 9, jpg.size());
    jpg[sof + 5] = 21859 >> 8;
    jpg[sof + 6] = 21859 & 0xFF;
    jpg[sof + 7] = 65500 >> 8;
    jpg[sof + 8] = 65500 & 0xFF;
    std::string path = Write("wide.jpg", jpg);
    Surface out(64, 64, 2, 0x21);
    ItlRect s = {0, 0, 65500, 21859}, d = {0, 0, 64, 64};
    EXPECT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), -17);
    for (unsigned char b : out.px)
        ASSERT_EQ(b, 0x21);
    // A new image larger than any partition block is refused, not fatal.
    EXPECT_EQ(iitGetImage(path.c_str(), &s, 30000, 30000, 3), nullptr);
}

TEST_F(Iit, CutAndCorruptFilesFailCleanly)
{
    Bytes rgb = Fix_Photo(300, 300, 5);
    Bytes tpg = Fix_Tpg(rgb, 300, 300, FixTpg{128});
    Bytes jpg = Fix_Jpeg(rgb, 300, 300);
    const std::string jp2Path = Toolkit_sPath("src.jp2");
    ASSERT_TRUE(Fix_WriteJp2(jp2Path, rgb, 300, 300, 128));
    Bytes jp2 = Fix_ReadFile(jp2Path);
    struct
    {
        const char* ext;
        const Bytes* file;
    } kinds[] = {{"tpg", &tpg}, {"jpg", &jpg}, {"jp2", &jp2}};
    for (auto& k : kinds)
    {
        const size_t n = k.file->size();
        // Four cuts, from an empty file to one that lacks its last 7 bytes, and two files of full
        // length with altered contents.
        std::vector<Bytes> variants = {Fix_Cut(*k.file, 0),          Fix_Cut(*k.file, 40),
                                       Fix_Cut(*k.file, n / 3),      Fix_Cut(*k.file, n - 7),
                                       Fix_Corrupt(*k.file, 60, 97), Fix_Corrupt(*k.file, n / 2, 13)};
        for (size_t v = 0; v < variants.size(); ++v)
        {
            std::string path = Write(std::string("variant.") + k.ext, variants[v]);
            // The sizes call for reductions by 1, 2 and 4, so each damaged file is tried at
            // different scales.
            for (int size : {300, 150, 60})
            {
                Surface out(size, size, 2);
                ItlRect s = {0, 0, 300, 300}, d = {0, 0, size, size};
                int code = iitReadImage(path.c_str(), &out.im, &s, &d);
                // Damaged data may still decode, so 0 is accepted beside the negative error codes.
                // Chiefly, the call has to return.
                EXPECT_LE(code, 0) << k.ext << " variant " << v;
            }
            ImageInfo info;
            (void)iitGetImageInfo(path.c_str(), &info);
        }
    }
    // Checked once after all variants: a file or buffer left behind by any of the three readers
    // would show here.
    EXPECT_EQ(gJpgFileStream, nullptr);
    EXPECT_EQ(LwHeldBytes(), 0);
    TpgInfo info;
    EXPECT_EQ(TpgGetInfo(&info), 0); // no TPG file left open
}

TEST_F(Iit, TiledPicturesAreEnlargedToFill)
{
    Bytes rgb = Fix_Photo(128, 128, 6);
    std::string tpg = Write("small.tpg", Fix_Tpg(rgb, 128, 128, FixTpg{64}));
    std::string jp2 = Toolkit_sPath("small.jp2");
    ASSERT_TRUE(Fix_WriteJp2(jp2, rgb, 128, 128, 64));
    // The reference repeats source pixels: columns double, and row y comes from y * 128 / 200, so
    // row 199 comes from row 127. The two axes grow by different amounts.
    Bytes ref((size_t)256 * 200 * 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 256; ++x)
            memcpy(&ref[((size_t)y * 256 + x) * 3], &rgb[((size_t)(y * 128 / 200) * 128 + x / 2) * 3], 3);
    for (const std::string& path : {tpg, jp2})
    {
        // The fill 0x99 would remain in any part that is not covered and pull the ratio down.
        Surface out(256, 200, 2, 0x99);
        ItlRect s = {0, 0, 128, 128}, d = {0, 0, 256, 200};
        ASSERT_EQ(iitReadImage(path.c_str(), &out.im, &s, &d), 0) << path;
        EXPECT_GT(Fix_Psnr(out.Rgb(), As565(ref)), 28.0) << path;
    }
}
