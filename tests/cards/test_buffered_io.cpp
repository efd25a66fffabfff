// Buffered card file I/O: whole-buffer loads, short writes as failures, seeks inside the held
// block, append mode, and the built-in picture.
#include "cards/u_mmc.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "support/temp_dirs.h"
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{
// A stream that records the size of every write reaching it and can refuse bytes.
struct Recorder
{
    // One entry per call, holding the size offered even when fewer bytes are taken, so a refused
    // load still shows its full length.
    std::vector<size_t> writes;
    std::string data;
    // A budget shared by the following writes, not a limit per write: each write uses part of it
    // up, and once it is 0 nothing more is taken.
    size_t accept = SIZE_MAX; // bytes the next writes take in all
};
ssize_t RecWrite(void* cookie, const char* buf, size_t n)
{
    auto* r = static_cast<Recorder*>(cookie);
    r->writes.push_back(n);
    // With accept at 4000, a load of 4096 gives take 4000 and leaves 0, so stdio sees a short
    // write now and a zero-length one next time.
    size_t take = std::min(n, r->accept);
    r->accept -= take;
    r->data.append(buf, take);
    return (ssize_t)take;
}
FILE* RecFile(Recorder* r)
{
    // The stream keeps only the pointer to the recorder, so the recorder must live as long as the
    // stream is written to.
    cookie_io_functions_t io = {nullptr, RecWrite, nullptr, nullptr};
    FILE* f = fopencookie(r, "w", io);
    setvbuf(f, nullptr, _IONBF, 0); // each fwrite reaches the recorder as one write
    return f;
}
std::string Pattern(size_t n)
{
    std::string s;
    // The bytes repeat only after 251 positions, which divides none of the buffer sizes used here,
    // so a block stored twice or in the wrong place changes the comparison.
    for (size_t i = 0; i < n; ++i)
        s.push_back((char)(i * 7 % 251));
    return s;
}

TEST(BufferedCommand, WritesMoveWholeLoadsAndTheRestAtClose)
{
    Recorder r;
    FILE* f = RecFile(&r);
    BUFFERED_IO_CONTROL c{};
    ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &c, nullptr, 0, f));
    std::string data = Pattern(10000);
    // Ten pieces of 1000 bytes do not line up with the load size: 10000 is 2 * 4096 + 1808, so the
    // last 1808 bytes are still held when the loop ends.
    for (size_t i = 0; i < data.size(); i += 1000)
        ASSERT_TRUE(U_MMC_bBufferedIO(BUFFERED_WRITE, &c, &data[i], 1000, f));
    EXPECT_EQ(r.writes, (std::vector<size_t>{4096, 4096}));
    EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_WRITE, &c, nullptr, 0, f));
    EXPECT_EQ(r.writes, (std::vector<size_t>{4096, 4096, 1808}));
    EXPECT_EQ(r.data, data);
    // CLOSE_WRITE clears the buffer pointer, and the same control block is then initialised again
    // for the next stream.
    EXPECT_EQ(c.pcBuffer, nullptr);

    // Nothing pending: nothing written, TRUE.
    Recorder empty;
    FILE* g = RecFile(&empty);
    char own[512];
    ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &c, own, sizeof own, g));
    EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_WRITE, &c, nullptr, 0, g));
    EXPECT_TRUE(empty.writes.empty());
}

TEST(BufferedCommand, ShortWritesFail)
{
    std::string data = Pattern(5000);
    Recorder r;
    r.accept = 4000; // the first full load is cut short
    FILE* f = RecFile(&r);
    BUFFERED_IO_CONTROL c{};
    ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &c, nullptr, 4096, f));
    // 5000 bytes overfill the 4096-byte buffer, so the cut load is noticed in this call and not
    // first at close.
    EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_WRITE, &c, &data[0], 5000, f));
    // The recorder takes no more bytes by now, so TRUE here means that the close after a failed
    // load found nothing left to write.
    EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_WRITE, &c, nullptr, 0, f));

    // The load goes whole, the 904 bytes at close only in part.
    Recorder p;
    // Of the 5000 bytes, 4096 go out as a load and 904 stay for the close; the budget covers only
    // 500 of those.
    p.accept = 4096 + 500;
    FILE* g = RecFile(&p);
    ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &c, nullptr, 4096, g));
    EXPECT_TRUE(U_MMC_bBufferedIO(BUFFERED_WRITE, &c, &data[0], 5000, g));
    EXPECT_FALSE(U_MMC_bBufferedIO(CLOSE_WRITE, &c, nullptr, 0, g));

    // A caller's buffer without a size is refused, not taken for 4096 bytes.
    BUFFERED_IO_CONTROL sized{};
    char tiny[16];
    EXPECT_FALSE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &sized, tiny, 0, nullptr));
    EXPECT_EQ(sized.pcBuffer, nullptr);
    EXPECT_EQ(U_MMC_psBufferedOpen("/usr/lorvat/t.bin", "wb", tiny, 0), nullptr);

    BUFFERED_IO_CONTROL none{};
    // A zeroed control block that was never initialised has no buffer; both directions answer
    // FALSE before the null stream matters.
    EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_WRITE, &none, &data[0], 1, nullptr));
    EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_READ, &none, &data[0], 1, nullptr));
}

std::string WriteFile(const std::string& name, const std::string& data)
{
    // The data directory is where paths under /usr/lorvat open, so a file written here as a.bin is
    // /usr/lorvat/a.bin to the card code.
    std::string path = TempDirs_sData() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return path;
}

TEST(BufferedCommand, ReadsRefillWholeBuffersUntilTheEnd)
{
    const std::string data = Pattern(3000);
    FILE* f = fopen(WriteFile("r.bin", data).c_str(), "rb");
    BUFFERED_IO_CONTROL c{};
    ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_READ, &c, nullptr, 1024, f));
    // INITIALIZE_READ already loads the first buffer: numCount is 1024 of the file's 3000 bytes
    // before anything is asked for.
    EXPECT_EQ(c.numCount, 1024);
    // Reading 2999 of 3000 bytes needs loads of 1024, 1024 and 952 and leaves one byte, so the
    // two-byte read that follows cannot be met in full and fails.
    std::string got(2999, 0);
    ASSERT_TRUE(U_MMC_bBufferedIO(BUFFERED_READ, &c, &got[0], 2999, f));
    EXPECT_EQ(got, data.substr(0, 2999));
    char two[2];
    EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_READ, &c, two, 2, f));
    EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_READ, &c, nullptr, 0, f));
    EXPECT_EQ(c.pcBuffer, nullptr);

    // An empty file: FALSE, yet the buffer is set up for CLOSE_READ.
    FILE* e = fopen(WriteFile("e.bin", "").c_str(), "rb");
    EXPECT_FALSE(U_MMC_bBufferedIO(INITIALIZE_READ, &c, nullptr, 0, e));
    EXPECT_NE(c.pcBuffer, nullptr);
    EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_READ, &c, nullptr, 0, e));
}

TEST(BufferedFile, WriteReadTellAndSeek)
{
    const std::string data = Pattern(5000);
    BUFFERED_IO_CONTROL* w = U_MMC_psBufferedOpen("/usr/lorvat/s.bin", "wb", nullptr, 1024);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 3000, w), 3000);
    // The position counts accepted bytes, not stored ones: with a 1024-byte buffer, 2048 of the
    // 3000 have gone out and 952 are still held.
    EXPECT_EQ(U_MMC_nBufferedTell(w), 3000);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data() + 3000, 2000, w), 2000);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 0, w), 0);
    // A file opened for writing refuses reads with 0, just as the read handle further down refuses
    // writes.
    EXPECT_EQ(U_MMC_nBufferedRead(nullptr, 1, w), 0);
    EXPECT_EQ(U_MMC_nBufferedClose(w), 0);

    BUFFERED_IO_CONTROL* r = U_MMC_psBufferedOpen("/usr/lorvat/s.bin", "rb", nullptr, 1024);
    ASSERT_NE(r, nullptr);
    char buf[2000];
    // 1500 bytes take the reader into its second load, which leaves the block 1024..2047 held for
    // the seeks below.
    EXPECT_EQ(U_MMC_nBufferedRead(buf, 1500, r), 1500);
    EXPECT_EQ(std::string(buf, 1500), data.substr(0, 1500));
    EXPECT_EQ(U_MMC_nBufferedTell(r), 1500);
    EXPECT_EQ(U_MMC_nBufferedWrite(buf, 1, r), 0);

    // A seek inside the held block (1024..2047) reads nothing: the file changed under it is
    // not seen.
    const std::string path = TempDirs_sData() + "/s.bin";
    FILE* side = fopen(path.c_str(), "r+b");
    fseek(side, 1100, SEEK_SET);
    fputs("XXXX", side);
    fclose(side);
    ASSERT_EQ(U_MMC_nBufferedSeek(r, 1100, 0), 0);
    EXPECT_EQ(U_MMC_nBufferedRead(buf, 4, r), 4);
    EXPECT_EQ(std::string(buf, 4), data.substr(1100, 4));
    ASSERT_EQ(U_MMC_nBufferedSeek(r, -104, 1), 0); // back to 1000: another block, read anew
    // The 104 bytes from 1000 to 1103 cross the block border at 1024, so the block held before
    // must be loaded again, and its last four bytes now show the change made on the side.
    EXPECT_EQ(U_MMC_nBufferedRead(buf, 104, r), 104);
    EXPECT_EQ(std::string(buf + 100, 4), "XXXX");
    ASSERT_EQ(U_MMC_nBufferedSeek(r, -10, 2), 0);
    EXPECT_EQ(U_MMC_nBufferedTell(r), 4990);
    // At the end of the file the count is short, 10 of 100, where the BUFFERED_READ command would
    // answer FALSE.
    EXPECT_EQ(U_MMC_nBufferedRead(buf, 100, r), 10);
    EXPECT_EQ(std::string(buf, 10), data.substr(4990));
    // An unknown origin, a target before the start and one past the 5000 bytes are each refused
    // with -1.
    EXPECT_EQ(U_MMC_nBufferedSeek(r, 0, 3), -1);
    EXPECT_EQ(U_MMC_nBufferedSeek(r, -1, 0), -1);
    EXPECT_EQ(U_MMC_nBufferedSeek(r, 9000, 0), -1);
    EXPECT_EQ(U_MMC_nBufferedFlush(r), 0);
    EXPECT_EQ(U_MMC_nBufferedClose(r), 0);

    EXPECT_EQ(U_MMC_psBufferedOpen("/usr/lorvat/s.bin", "r+", nullptr, 0), nullptr);
    EXPECT_EQ(U_MMC_psBufferedOpen("/usr/lorvat/none/x.bin", "rb", nullptr, 0), nullptr);
}

TEST(BufferedFile, AppendWritesEachByteOnce)
{
    WriteFile("a.bin", Pattern(1500));
    BUFFERED_IO_CONTROL* a = U_MMC_psBufferedOpen("/usr/lorvat/a.bin", "ab", nullptr, 1024);
    ASSERT_NE(a, nullptr);
    const std::string more = "appended";
    // Eight bytes fit in the buffer, so they reach the file only through the close.
    EXPECT_EQ(U_MMC_nBufferedWrite(more.data(), (int)more.size(), a), (int)more.size());
    EXPECT_EQ(U_MMC_nBufferedClose(a), 0);
    FILE* f = fopen((TempDirs_sData() + "/a.bin").c_str(), "rb");
    // The buffer is larger than the expected 1508 bytes, so content written a second time would
    // make the result longer instead of being cut off unseen.
    std::string got(4000, 0);
    got.resize(fread(&got[0], 1, got.size(), f));
    fclose(f);
    EXPECT_EQ(got, Pattern(1500) + more);
}

TEST(BufferedFile, ShortWriteAtCloseFails)
{
    // The card full: a host-root device file standing for it.
    ASSERT_EQ(system(("mkdir -p " + TempDirs_sRoot() + "/dev").c_str()), 0);
    const std::string full = TempDirs_sRoot() + "/dev/full";
    (void)unlink(full.c_str());
    // On Linux a write to /dev/full fails with no space left, and the link makes the system path
    // /dev/full lead there under the host root.
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    BUFFERED_IO_CONTROL* w = U_MMC_psBufferedOpen("/dev/full", "wb", nullptr, 1024);
    ASSERT_NE(w, nullptr);
    const std::string data = Pattern(1500);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 1500, w), -1); // the first full load
    // Ten bytes only go into the buffer, so the call reports success although the device takes
    // nothing; the failure comes out at close.
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 10, w), 10);
    EXPECT_EQ(U_MMC_nBufferedClose(w), -1); // the pending bytes fail too; file left open
}

// The built-in picture as the card code serves it.
std::string Picture()
{
    std::string png(U_MMC_nTarnwoldenImageSize(), 0);
    int pos = 0;
    // The read call moves pos itself. The request stays at 7000 to the last round, where only 1495
    // bytes remain, so the call must stop at the picture's end to stay inside the string.
    while (pos < (int)png.size())
        if (U_MMC_nTarnwoldenImageRead(&png[pos], 7000, &pos) == 0) break;
    return png;
}

TEST(BuiltInPicture, ServedLikeAFile)
{
    EXPECT_EQ(U_MMC_nTarnwoldenImageSize(), 169495);
    char buf[8];
    int pos = 169490;
    EXPECT_EQ(U_MMC_nTarnwoldenImageRead(buf, 8, &pos), 5);
    EXPECT_EQ(pos, 169495);
    EXPECT_EQ(U_MMC_nTarnwoldenImageRead(buf, 8, &pos), 0);
    EXPECT_EQ(pos, 169495);
    pos = -1;
    EXPECT_EQ(U_MMC_nTarnwoldenImageRead(buf, 8, &pos), 0);
}

U32 Be32(const std::string& s, size_t at)
{
    // Each char goes through U8 first; where char is signed, a byte of 0x80 or more would
    // otherwise spread ones over the higher bytes.
    return (U32)(U8)s[at] << 24 | (U32)(U8)s[at + 1] << 16 | (U32)(U8)s[at + 2] << 8 | (U8)s[at + 3];
}

TEST(BuiltInPicture, IsAnRgbPngWithFixedChunks)
{
    const std::string png = Picture();
    ASSERT_EQ(png.size(), 169495u);
    EXPECT_TRUE(HostRoot_bWriteFile(TestOutputDir() + "/lake_picture.png", png)); // for a person to look at
    // Chunks: IDATs of 16 384 bytes but the last, filter 0 on every row.
    std::string idat;
    std::vector<U32> idatSizes;
    // The first 8 bytes are the PNG signature. Each chunk then takes 12 + n bytes: length, type, n
    // data bytes and a checksum.
    for (size_t at = 8; at + 8 <= png.size();)
    {
        U32 n = Be32(png, at);
        std::string type = png.substr(at + 4, 4);
        if (type == "IDAT")
        {
            idatSizes.push_back(n);
            idat += png.substr(at + 8, n);
        }
        // The checksum covers type and data but not the length field, hence the start at at + 4
        // and the length n + 4.
        EXPECT_EQ(Be32(png, at + 8 + n), (U32)crc32(0, (const Bytef*)png.data() + at + 4, n + 4)) << type;
        at += 12 + n;
        if (type == "IEND")
        {
            EXPECT_EQ(at, png.size());
        }
    }
    ASSERT_GE(idatSizes.size(), 2u);
    for (size_t i = 0; i + 1 < idatSizes.size(); ++i)
        EXPECT_EQ(idatSizes[i], 16384u);
    // Each of the 480 rows is one filter byte and 800 * 3 colour bytes, 2401 in all.
    std::vector<U8> raw(480 * 2401);
    uLongf rawLen = raw.size();
    // The IDAT chunks are pieces of a single zlib stream, so they can be unpacked only after being
    // joined in file order.
    ASSERT_EQ(uncompress(raw.data(), &rawLen, (const Bytef*)idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawLen, raw.size());
    for (int y = 0; y < 480; ++y)
        EXPECT_EQ(raw[(size_t)y * 2401], 0) << y;

    // libpng reads it.
    png_image image{};
    // The simplified libpng calls need the version set in an otherwise zeroed structure before
    // reading begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.format, (png_uint_32)PNG_FORMAT_RGB);
    std::vector<U8> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // With filter 0 the stored bytes are the pixels themselves, so the first row can be compared
    // directly once its filter byte is skipped.
    EXPECT_EQ(memcmp(pixels.data(), raw.data() + 1, 2400), 0);
}
} // namespace
