// TPG files: header checks, the shared-header forms, regions and reductions, damaged files,
// and the metadata section.
#include "imagery/toolkit.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>

namespace
{
// Fixture options with only the tile edge changed.
FixTpg TileEdge(int edge)
{
    FixTpg opt;
    opt.edge = edge;
    return opt;
}

// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor opendir
// itself holds. The number therefore means something only when compared with another call.
int OpenDescriptors()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d && readdir(d))
        ++n;
    if (d) closedir(d);
    return n;
}

// Ties an open file and its decoder state to a scope. The destructor ends the decoder before
// closing the file, and does so after a failed start too, so Tpg_Decompress_End must cope with a
// half-built state.
struct Decomp
{
    TpgDecomp d = {};
    // Stays 1 when the file cannot be opened, which matches neither success (0) nor the negative
    // error codes the tests expect.
    int start = 1;
    explicit Decomp(const std::string& path)
    {
        d.file = fopen(path.c_str(), "rb");
        if (d.file) start = Tpg_Decompress_Start(&d);
    }
    ~Decomp()
    {
        Tpg_Decompress_End(&d);
        if (d.file) fclose(d.file);
    }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void; the path is returned
// even if the write failed.
std::string WriteTpg(const std::string& name, const Bytes& bytes)
{
    std::string path = Toolkit_sPath(name);
    EXPECT_TRUE(Fix_WriteFile(path, bytes));
    return path;
}

// The whole picture at a reduction through the library layer.
Bytes DecodeAll(TpgDecomp* d, int w, int h, int r, int* has)
{
    Bytes out((size_t)(w / r) * (h / r) * 3, 0);
    ItlImage img = {out.data(), w / r, h / r, 3, (unsigned)out.size()};
    // The rectangle must equal the destination size times the reduction, so it is cut to a
    // multiple of r. A width of 173 at r = 2 gives 86 output columns and a rectangle 172 wide.
    ItlRect rect = {0, 0, w / r * r, h / r * r};
    EXPECT_EQ(Tpg_DecodeRegion(d, &rect, &img, r, has), 0);
    return out;
}
} // namespace

TEST(Tpg, VersionsThatOpen)
{
    Bytes base = Fix_Tpg(Fix_Photo(64, 64), 64, 64, TileEdge(64));
    struct
    {
        const char* magic;
        int code;
    } cases[] = {{"TPG099zz", -9}, {"XPG100a0", -9}, {"TPG100a0", 0}, {"TPG101b0", 0}, {"TPG200a0", 0}};
    for (auto& c : cases)
    {
        Bytes b = base;
        memcpy(b.data(), c.magic, 8);
        std::string path = WriteTpg("v.tpg", b);
        Decomp d(path);
        EXPECT_EQ(d.start, c.code) << c.magic;
        // TpgOpen answers 1 for success and 0 for failure, while Tpg_Decompress_Start answers 0 or
        // a negative code, hence the mapping.
        EXPECT_EQ(TpgOpen(path.c_str()), c.code == 0 ? 1 : 0) << c.magic;
        (void)TpgClose();
    }
}

TEST(Tpg, SharedHeaderFormsDecodeAlike)
{
    Bytes rgb = Fix_Photo(300, 200);
    Bytes first;
    for (FixShared s : {FIX_SHARED_BUILTIN, FIX_SHARED_NONE, FIX_SHARED_STORED})
    {
        FixTpg opt;
        opt.edge = 128;
        opt.shared = s;
        Bytes file = Fix_Tpg(rgb, 300, 200, opt);
        // Offset 44 holds the size of the shared header: 10 for the built-in form and 0 for none.
        // The stored form has no fixed size here, so its field is compared with itself.
        EXPECT_EQ(Fix_Get32(file, 44), s == FIX_SHARED_BUILTIN ? 10u
                                       : s == FIX_SHARED_NONE  ? 0u
                                                               : Fix_Get32(file, 44));
        Decomp d(WriteTpg("shared.tpg", file));
        ASSERT_EQ(d.start, 0) << s;
        int has = 0;
        Bytes out = DecodeAll(&d.d, 300, 200, 1, &has);
        EXPECT_EQ(has, 1);
        EXPECT_GT(Fix_Psnr(out, rgb), 35.0) << s;
        // The first form's pixels become the reference. The later forms must match it byte for
        // byte, since only the place of the header differs; the PSNR check above allows for JPEG
        // loss against the original picture.
        if (first.empty()) first = out;
        EXPECT_EQ(out, first) << s;
    }
}

TEST(Tpg, EmptyTilesAndTheHasDataFlag)
{
    FixTpg opt;
    opt.edge = 64;
    // At edge 64 the picture is a 2 by 2 grid, and these two tiles are its whole top row.
    opt.emptyTiles = {{0, 0}, {1, 0}};
    Decomp d(WriteTpg("empty.tpg", Fix_Tpg(Fix_Photo(128, 128), 128, 128, opt)));
    ASSERT_EQ(d.start, 0);
    Bytes out(128 * 64 * 3, 0x77);
    ItlImage img = {out.data(), 128, 64, 3, (unsigned)out.size()};
    ItlRect rect = {0, 0, 128, 64};
    // Starts at 1 so that the 0 expected below proves the call cleared it.
    int has = 1;
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &rect, &img, 1, &has), 0);
    EXPECT_EQ(has, 0);
    for (unsigned char b : out)
        ASSERT_EQ(b, 0x77);
    rect = {0, 32, 128, 64}; // crosses into the stored row
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &rect, &img, 1, &has), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(out[0], 0x77);
    // Output rows 0 to 31 lie in the empty row and keep their fill. Rows 32 to 63 come from the
    // stored tiles, so the comparison starts 32 * 128 * 3 bytes in.
    EXPECT_NE(Bytes(out.begin() + 32 * 128 * 3, out.end()), Bytes(32 * 128 * 3, 0x77));
}

TEST(Tpg, OneTileAtFullSizeAndHalved)
{
    Bytes rgb = Fix_Photo(256, 256);
    Decomp d(WriteTpg("one.tpg", Fix_Tpg(rgb, 256, 256, TileEdge(128))));
    ASSERT_EQ(d.start, 0);
    // The 16 extra bytes are a guard behind the halved tile; the image below is given a size
    // without them, so a write past its end changes the 0x33 fill.
    Bytes full(128 * 128 * 3), half(64 * 64 * 3 + 16, 0x33);
    ItlImage a = {full.data(), 128, 128, 3, (unsigned)full.size()};
    ItlImage b = {half.data(), 64, 64, 3, 64 * 64 * 3};
    // This is exactly tile (1, 1) of the 2 by 2 grid.
    ItlRect r = {128, 128, 128, 128};
    int has = 0;
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &r, &a, 1, &has), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &r, &b, 2, &has), 0);
    EXPECT_EQ(half[64 * 64 * 3], 0x33); // exactly the halved tile
    // The full-size decode, averaged down, is the reference rather than the source picture, so the
    // compression loss is largely shared and the threshold mainly measures the reduction.
    Bytes down = Fix_BoxDown(full, 128, 128, 2);
    EXPECT_GT(Fix_Psnr(Bytes(half.begin(), half.begin() + 64 * 64 * 3), down), 30.0);
}

TEST(Tpg, RectangleMustMatchDestinationTimesReduction)
{
    Decomp d(WriteTpg("r.tpg", Fix_Tpg(Fix_Photo(512, 512), 512, 512, TileEdge(256))));
    ASSERT_EQ(d.start, 0);
    Bytes out(256 * 256 * 3);
    // 255 * 2 is 510, not the 512 of the rectangle, so the call is refused although the buffer is
    // large enough.
    ItlImage img = {out.data(), 255, 256, 3, (unsigned)out.size()};
    ItlRect rect = {0, 0, 512, 512};
    int has;
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &rect, &img, 2, &has), -8);
    // Outside the grid is refused too, never read from past the table.
    img.width = 256;
    // The sizes now agree, but 256 + 512 reaches 768 in a picture of 512, so only the position is
    // at fault.
    rect = {256, 256, 512, 512};
    EXPECT_EQ(Tpg_DecodeRegion(&d.d, &rect, &img, 2, &has), -8);
    ItlRect t;
    EXPECT_EQ(Tpg_GetTileRect(&d.d, -1, 0, &t), -8);
    EXPECT_EQ(Tpg_GetTileRect(&d.d, 2, 0, &t), -8);
    EXPECT_EQ(Tpg_GetTileRect(&d.d, 0, 2, &t), -8);
    // Outside the grid this query answers 0 rather than an error code, so a 0 can mean an empty
    // tile or no tile at all.
    EXPECT_EQ(Tpg_TileContainsData(&d.d, -1, 0), 0);
    EXPECT_EQ(Tpg_TileContainsData(&d.d, 2, 0), 0);
    EXPECT_EQ(Tpg_TileContainsData(&d.d, 0, 2), 0);
    EXPECT_EQ(Tpg_TileContainsData(&d.d, 1, 1), 1);
}

TEST(Tpg, OddTileSizesAtReductionsKeepTheirRows)
{
    // A last column of 45 pixels decodes 23 wide at 1/2: the rows must not shear.
    Bytes rgb = Fix_Photo(173, 110);
    Decomp d(WriteTpg("odd.tpg", Fix_Tpg(rgb, 173, 110, TileEdge(64))));
    ASSERT_EQ(d.start, 0);
    int has;
    // In the 86 output columns the last tile starts at 64 and has room for 22 pixels, one fewer
    // than the 23 it decodes to. The extra pixel must be dropped from each row, not carried into
    // the next.
    Bytes out = DecodeAll(&d.d, 172, 110, 2, &has);
    Bytes ref = Fix_BoxDown(rgb, 173, 110, 2);
    Bytes cut((size_t)86 * 55 * 3);
    for (int y = 0; y < 55; ++y)
        memcpy(&cut[(size_t)y * 86 * 3], &ref[(size_t)y * 86 * 3], 86 * 3);
    EXPECT_GT(Fix_Psnr(out, cut), 28.0);
}

TEST(TpgFaults, DamagedFilesFailTheOpenAndCloseIt)
{
    const Bytes good = Fix_Tpg(Fix_Photo(256, 256), 256, 256, TileEdge(128));
    struct Case
    {
        // Two of these texts also choose the damage done in the loop below, where offset and value
        // go unused, so rewording them means changing the comparisons too.
        const char* what;
        size_t offset;
        uint32_t value;
        // The staging limit is edge * edge * 3: at 128 that is 49152, and the second case asks for
        // one byte more. An edge of 60000 would need 10,800,000,000 bytes, beyond 32 bits, and is
        // expected to fail with -1 instead of -26.
        int code;
    } cases[] = {
        {"table cut short", 0, 0, -26},
        {"shared header beyond the staging buffer", 44, 128 * 128 * 3 + 1, -26},
        {"built-in start with another size", 44, 20, -26},
        {"columns far beyond the file", 28, 0x10000000, -26},
        {"edge too large to allocate", 8, 60000, -1},
        {"edge zero", 8, 0, -26},
        {"tile wider than the edge", 0, 0, -26},
    };
    for (const Case& c : cases)
    {
        Bytes b = good;
        // Offset 36 holds the position of the tile table. Thirty bytes are too few for its four
        // entries; in the other branch, byte 8 of the first entry is the tile's width.
        if (std::string(c.what) == "table cut short")
            b.resize(Fix_Get32(b, 36) + 30);
        else if (std::string(c.what) == "tile wider than the edge")
            Fix_Put32(b, Fix_Get32(b, 36) + 8, 129);
        else
            Fix_Put32(b, c.offset, c.value);
        std::string path = WriteTpg("bad.tpg", b);
        Decomp d(path);
        EXPECT_EQ(d.start, c.code) << c.what;
        EXPECT_EQ(d.d.tiles, nullptr) << c.what;
        // Counted while d still holds its own file, so both counts include it and a difference can
        // only come from TpgOpen.
        int before = OpenDescriptors();
        EXPECT_EQ(TpgOpen(path.c_str()), 0) << c.what;
        EXPECT_EQ(OpenDescriptors(), before) << c.what;
        TpgInfo info;
        // After a failed open there is no current picture to describe, so the query must answer 0.
        EXPECT_EQ(TpgGetInfo(&info), 0);
    }
}

TEST(TpgFaults, TileDataBeyondTheStagingBufferIsRefused)
{
    Bytes b = Fix_Tpg(Fix_Photo(128, 128), 128, 128, TileEdge(64));
    Fix_Put32(b, Fix_Get32(b, 36) + 20, 64 * 64 * 3); // with the 10-byte start: 10 too many
    Decomp d(WriteTpg("stage.tpg", b));
    // The open accepts the oversized entry; the refusal comes when the tile is decoded, so that
    // check has to stay in the decode path.
    ASSERT_EQ(d.start, 0);
    Bytes out(64 * 64 * 3);
    int has;
    EXPECT_EQ(Tpg_DecodeTile(&d.d, 0, 0, out.data(), 1, &has), -26);
}

TEST(TpgMetadata, SectionWrittenReadAndRewritten)
{
    Bytes file = Fix_Tpg(Fix_Photo(64, 64), 64, 64, TileEdge(64));
    std::string path = WriteTpg("meta.tpg", file);
    TpgMetadataSection s;
    TpgMetadata_InitMetadataSection(&s);
    const int32_t one = 0x01020304;
    const char text[] = "aerial photo";
    const uint16_t pairs[3] = {1, 2, 3};
    ASSERT_EQ(TpgMetadata_AddValue(&s, 7, 4, 1, &one), 0);
    // sizeof counts the terminating zero, so 13 bytes are stored and the text read back can be
    // compared as a string.
    ASSERT_EQ(TpgMetadata_AddValue(&s, 8, 1, sizeof text, text), 0);
    ASSERT_EQ(TpgMetadata_AddValue(&s, 9, 2, 3, pairs), 0);
    // Writing also changes the existing header, where offset 48 receives the section's position,
    // so the file needs to be open for update.
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_EQ(TpgMetadata_Write(f, &s), 0);
    fclose(f);
    Bytes after = Fix_ReadFile(path);
    ASSERT_EQ(Fix_Get32(after, 48), file.size());
    EXPECT_EQ(0, memcmp(&after[file.size()], "0100", 4));
    EXPECT_EQ(Fix_Get32(after, file.size() + 4), 3u);
    // Four bytes of version and four of key count, 16 for each of three entries, then 4 + 13 + 6
    // bytes of values with no padding: 79 in all.
    EXPECT_EQ(after.size(), file.size() + 8 + 3 * 16 + 4 + sizeof text + 6);

    TpgMetadataSection r;
    f = fopen(path.c_str(), "r+b");
    ASSERT_EQ(TpgMetadata_Read(f, &r), 0);
    ASSERT_EQ(TpgMetadata_GetKeyCount(&r), 3);
    int32_t got = 0;
    EXPECT_EQ(TpgMetadata_GetValue(&r, 7, 0, 1, &got), 0);
    EXPECT_EQ(got, one);
    char back[sizeof text] = {};
    EXPECT_EQ(TpgMetadata_GetValue(&r, 8, 0, sizeof text, back), 0);
    EXPECT_STREQ(back, text);
    // Key 9 has three elements, so two of them starting at index 2 would reach index 3.
    EXPECT_EQ(TpgMetadata_GetValue(&r, 9, 2, 2, back), -14); // past the elements
    // Rewritten in place: the header stays as it is.
    ASSERT_EQ(TpgMetadata_Write(f, &r), 0);
    fclose(f);
    EXPECT_EQ(Fix_ReadFile(path), after);
    TpgMetadata_ReleaseMetadataSection(&s);
    TpgMetadata_ReleaseMetadataSection(&r);
}

TEST(TpgMetadata, VersionsAndOffsets)
{
    Bytes file = Fix_Tpg(Fix_Photo(64, 64), 64, 64, TileEdge(64));
    struct
    {
        const char* version;
        uint32_t offset; // 0: at the end of the file
        int code;
    } cases[] = {{"0100", 0, 0}, {"0099", 0, -9}, {"0101", 0, 0}, {"0100", 0x7FFFFFF0, -11}};
    for (auto& c : cases)
    {
        Bytes b = file;
        // The far offset is put into the header while the section is still appended, so that case
        // fails on the position alone.
        Fix_Put32(b, 48, c.offset ? c.offset : (uint32_t)b.size());
        b.insert(b.end(), c.version, c.version + 4);
        // Writing at b.size() extends the buffer, so these calls append the section field by
        // field.
        Fix_Put32(b, b.size(), 1);
        Fix_Put32(b, b.size(), 5);  // id
        Fix_Put32(b, b.size(), 1);  // element size
        // Data offsets count from the start of the section: 4 version bytes, 4 of key count and
        // one 16-byte entry make 24.
        Fix_Put32(b, b.size(), 24); // data offset
        Fix_Put32(b, b.size(), 2);  // count
        b.push_back('o');
        b.push_back('k');
        FILE* f = fopen(WriteTpg("mv.tpg", b).c_str(), "rb");
        TpgMetadataSection s;
        // The section is passed in uninitialised, so TpgMetadata_Read has to set it up even when
        // it fails: the key count and the release below rely on that.
        EXPECT_EQ(TpgMetadata_Read(f, &s), c.code) << c.version;
        EXPECT_EQ(TpgMetadata_GetKeyCount(&s), c.code == 0 ? 1 : 0) << c.version;
        TpgMetadata_ReleaseMetadataSection(&s);
        fclose(f);
    }
    FILE* f = fopen(WriteTpg("none.tpg", file).c_str(), "rb");
    TpgMetadataSection s;
    // A file without a section is a success with no keys, not an error.
    EXPECT_EQ(TpgMetadata_Read(f, &s), 0);
    EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 0);
    fclose(f);
}

TEST(TpgMetadata, DamagedSectionsReadAsNothing)
{
    Bytes file = Fix_Tpg(Fix_Photo(64, 64), 64, 64, TileEdge(64));
    struct
    {
        const char* what;
        uint32_t count, size, offset, elements;
        // The last case multiplies 4 by 0x7FFFFFFF, which is 8589934588; in 32 bits it would wrap
        // to 4294967292, or -4 when signed, so the bounds check needs a wider type.
        int code;
    } cases[] = {{"more keys than slots", TPG_METADATA_SLOTS + 1, 1, 8, 1, -14},
                 {"data past the end", 1, 1, 4000, 1, -11},
                 {"huge element count", 1, 4, 24, 0x7FFFFFFF, -11}};
    for (auto& c : cases)
    {
        Bytes b = file;
        Fix_Put32(b, 48, (uint32_t)b.size());
        b.insert(b.end(), {'0', '1', '0', '0'});
        Fix_Put32(b, b.size(), c.count);
        // All the entries announced are really written, even one more than the slots, so that case
        // fails on the limit and not on a short file.
        for (uint32_t i = 0; i < std::min<uint32_t>(c.count, TPG_METADATA_SLOTS + 1); ++i)
        {
            Fix_Put32(b, b.size(), i);
            Fix_Put32(b, b.size(), c.size);
            Fix_Put32(b, b.size(), c.offset);
            Fix_Put32(b, b.size(), c.elements);
        }
        b.resize(b.size() + 16);
        FILE* f = fopen(WriteTpg("md.tpg", b).c_str(), "rb");
        TpgMetadataSection s;
        EXPECT_EQ(TpgMetadata_Read(f, &s), c.code) << c.what;
        EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 0) << c.what;
        fclose(f);
    }
}

TEST(TpgMetadata, KeysInOrderAndTheSlotLimit)
{
    TpgMetadataSection s;
    TpgMetadata_InitMetadataSection(&s);
    const int a = 1, b = 2, c = 3;
    TpgMetadata_AddValue(&s, 10, 4, 1, &a);
    TpgMetadata_AddValue(&s, 20, 4, 1, &b);
    TpgMetadata_AddValue(&s, 30, 4, 1, &c);
    ASSERT_EQ(TpgMetadata_RemoveValue(&s, 20), 0);
    ASSERT_EQ(TpgMetadata_GetKeyCount(&s), 2);
    // Removal closes the gap and keeps the order, so 30 moves from index 2 to index 1.
    EXPECT_EQ(s.keys[0]->id, 10);
    EXPECT_EQ(s.keys[1]->id, 30);
    // A repeated id: the first wins until it is removed.
    TpgMetadata_AddValue(&s, 10, 4, 1, &c);
    int v = 0, size = 0, count = 0;
    TpgMetadata_GetValue(&s, 10, 0, 1, &v);
    EXPECT_EQ(v, 1);
    // Removes only the first match; the later entry with the same id, holding 3, then becomes
    // visible.
    TpgMetadata_RemoveValue(&s, 10);
    EXPECT_EQ(TpgMetadata_GetKeyInfo(&s, 10, &size, &count), 0);
    TpgMetadata_GetValue(&s, 10, 0, 1, &v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(TpgMetadata_RemoveValue(&s, 99), -14);
    // Repeated ids each take a slot, so adding the same key over and over fills the table, and the
    // next add is refused.
    while (TpgMetadata_GetKeyCount(&s) < TPG_METADATA_SLOTS)
        ASSERT_EQ(TpgMetadata_AddValue(&s, 1, 4, 1, &a), 0);
    EXPECT_EQ(TpgMetadata_AddValue(&s, 1, 4, 1, &a), -14);
    TpgMetadata_RemoveAllValues(&s);
    EXPECT_EQ(TpgMetadata_GetKeyCount(&s), 0);
    EXPECT_EQ(TpgMetadata_GetKeyInfo(&s, 1, &size, &count), -14);
}

TEST(TpgMetadata, FailedWriteLeavesTheFileAsItWas)
{
    Bytes file = Fix_Tpg(Fix_Photo(64, 64), 64, 64, TileEdge(64));
    std::string path = WriteTpg("ro.tpg", file);
    TpgMetadataSection s;
    TpgMetadata_InitMetadataSection(&s);
    const int v = 5;
    TpgMetadata_AddValue(&s, 1, 4, 1, &v);
    // A read-only stream makes the writes fail in the C library itself, without relying on file
    // permissions.
    FILE* f = fopen(path.c_str(), "rb"); // every write fails
    EXPECT_EQ(TpgMetadata_Write(f, &s), -1);
    fclose(f);
    EXPECT_EQ(Fix_ReadFile(path), file);
    // A failed write does not take over the section, so it is still released here.
    TpgMetadata_ReleaseMetadataSection(&s);
}
