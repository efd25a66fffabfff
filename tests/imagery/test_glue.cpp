// Decoder glue: the JPEG memory source and error handling, the JPEG 2000 callbacks, checks
// and the one open picture.
#include "imagery/toolkit.h"
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

TEST(LwCallbacks, MemReadAtTheEnd)
{
    std::vector<unsigned char> data(300);
    // Setting the low bit makes each byte odd and so never 0; zeros found in out must then come
    // from the padding.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (unsigned char)(i | 1);
    LwMemStream s = {300, data.data()};
    std::vector<unsigned char> out(100, 0xEE);
    // Of the 100 bytes asked for at offset 290, ten exist. The count returned is 10 and the rest
    // of the buffer is cleared, not left at 0xEE.
    EXPECT_EQ(Lw_Decomp_MemRead(out.data(), 290, 100, &s), 10);
    EXPECT_EQ(0, memcmp(out.data(), &data[290], 10));
    for (int i = 10; i < 100; ++i)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(Lw_Decomp_MemRead(out.data(), 300, 100, &s), 0);
    // A missing stream reads as nothing.
    EXPECT_EQ(Lw_Decomp_MemRead(out.data(), 0, 100, nullptr), 0);
}

TEST(LwCallbacks, WriteInterleavesOneComponent)
{
    std::vector<unsigned char> px(100 * 10 * 3, 0);
    LwOutput o = {100, 10, 3, px.data()};
    const unsigned char samples[3] = {7, 8, 9};
    // Component 1, row 2, column 5, three samples. The first goes to (2 * 100 + 5) * 3 + 1 = 616
    // and the next ones three bytes further each, leaving the other components alone.
    EXPECT_EQ(Lw_Decomp_Write(samples, 1, 2, 5, 3, &o), 0);
    for (size_t i = 0; i < px.size(); ++i)
    {
        unsigned char want = i == 616 ? 7 : i == 619 ? 8 : i == 622 ? 9 : 0;
        ASSERT_EQ(px[i], want) << i;
    }
    EXPECT_EQ(Lw_Decomp_Write(samples, 1, 2, 5, 3, nullptr), -3);
    // Samples that would land outside the image are refused, not written.
    EXPECT_EQ(Lw_Decomp_Write(samples, 1, 10, 0, 3, &o), -3);
    EXPECT_EQ(Lw_Decomp_Write(samples, 3, 0, 0, 3, &o), -3);
    EXPECT_EQ(Lw_Decomp_Write(samples, 0, 0, 98, 3, &o), -3);
}

TEST(LwCompatible, AcceptsOnlyEightBitsAndKnownFormats)
{
    struct
    {
        // The refused cases each change one value of an accepted one: 16 bits, a prop5 that is not
        // 0, or a prop20 other than 10 and 20.
        int bits, prop5, prop20, ok;
    } cases[] = {{8, 0, 10, 1}, {8, 0, 20, 1}, {16, 0, 10, 0}, {8, 1, 10, 0}, {8, 0, 30, 0}};
    for (auto& c : cases)
    {
        LwImageInfo i = {10, 10, 3, c.bits, c.prop5, c.prop20, 1, 10, 10};
        EXPECT_EQ(LwCompatible(&i), c.ok) << c.bits << " " << c.prop5 << " " << c.prop20;
    }
}

TEST(JpegGlue, SkipPastTheEndThenReadGivesEndOfImage)
{
    const unsigned char bytes[4] = {1, 2, 3, 4};
    // Not passed through jpeg_create_decompress, so the source functions have nothing to rely on
    // but what iit_jpeg_mem_src sets.
    jpeg_decompress_struct cinfo;
    IitMemSource src;
    src.start = bytes;
    src.size = sizeof bytes;
    iit_jpeg_mem_src(&cinfo, &src);
    // Skips 10 of 4 bytes. The count left is unsigned, so a plain subtraction would wrap to a huge
    // number; it must stop at 0.
    iit_mem_src_skip(&cinfo, 10);
    EXPECT_EQ(cinfo.src->bytes_in_buffer, 0u);
    // With the data used up, the fill supplies the two bytes of an end-of-image marker, so the
    // decoder can finish instead of waiting for more.
    ASSERT_TRUE(iit_mem_src_fill(&cinfo));
    ASSERT_EQ(cinfo.src->bytes_in_buffer, 2u);
    EXPECT_EQ(cinfo.src->next_input_byte[0], 0xFF);
    EXPECT_EQ(cinfo.src->next_input_byte[1], 0xD9);
}

TEST(JpegGlue, RecordThatDiffersIsRefusedAndFileClosed)
{
    Bytes rgb = Fix_Photo(64, 48);
    std::string path = Toolkit_sPath("glue.jpg");
    ASSERT_TRUE(Fix_WriteFile(path, Fix_Jpeg(rgb, 64, 48)));
    std::vector<unsigned char> out(64 * 48 * 3);
    // The record must describe the picture in the file: 63 is one column short of the real width.
    // The source fields stay empty because the data comes from the path.
    TJpegParams p = {63, 48, 3, 0, nullptr, 0, out.data(), (unsigned)out.size(), 0};
    EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), 0);
    // The open file is held in a global, so the refusal must also close and clear it.
    EXPECT_EQ(gJpgFileStream, nullptr);
    p.width = 64;
    EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), 1);
    p.destinationSize -= 1; // one byte short of the picture
    EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), 0);
}

TEST(JpegGlue, ScaledDecodesOnlyByEighthsAndWithinTheDestination)
{
    Bytes jpg = Fix_Jpeg(Fix_Photo(100, 60), 100, 60);
    // The 64 bytes beyond the full picture let the check below read safely past the part that is
    // used.
    std::vector<unsigned char> out(100 * 60 * 3 + 64, 0x5A);
    // Width and height are left at 0; the scaled call accepts that and takes the size from the
    // stream.
    TJpegParams p = {0, 0, 3, 0, jpg.data(), (unsigned)jpg.size(), out.data(), 100 * 60 * 3, 0};
    for (int denom : {2, 4, 8})
    {
        std::fill(out.begin(), out.end(), 0x5A);
        ASSERT_EQ(TJpegDecompressScale(&p, 1, denom), 1) << denom;
        // Scaled sizes round up: at 1/8, 100 x 60 becomes 13 x 8, which is 312 bytes. The byte
        // after them must still hold the fill, renewed for each scale.
        size_t used = (size_t)((100 + denom - 1) / denom) * ((60 + denom - 1) / denom) * 3;
        EXPECT_EQ(out[used], 0x5A) << denom; // nothing past the scaled picture
    }
    EXPECT_EQ(TJpegDecompressScale(&p, 3, 8), 0);
    EXPECT_EQ(TJpegDecompressScale(&p, 1, 3), 0);
}

TEST(JpegGlue, CorruptStreamsFailWithoutEndingTheProcess)
{
    Bytes good = Fix_Jpeg(Fix_Photo(64, 64), 64, 64);
    // Later lines use these by index: 0 is empty, 1 has the start marker alone, 2 lacks its last
    // 100 bytes, 3 gets 40 altered bytes, and 4, added below, has a broken frame header.
    std::vector<Bytes> bad = {Bytes(), Bytes{0xFF, 0xD8}, Bytes(good.begin(), good.end() - 100), good};
    for (size_t i = 300; i < 340; ++i)
        bad.back()[i] ^= 0xA5;
    bad.push_back(good);
    bad.back()[2] = 0xFF; // a frame header of impossible length: fatal inside libjpeg
    bad.back()[3] = 0xC0;
    // A segment length counts its own two bytes, so a length of 2 leaves no room for the frame's
    // fields.
    bad.back()[4] = 0x00;
    bad.back()[5] = 0x02;
    std::vector<unsigned char> out(64 * 64 * 3);
    std::string path = Toolkit_sPath("corrupt.jpg");
    for (const Bytes& b : bad)
    {
        TJpegParams p = {64, 64, 3, 0, b.data(), (unsigned)b.size(), out.data(), (unsigned)out.size(), 0};
        (void)TJpegDecompress(&p); // a damaged body may still decode: the call returns
        ASSERT_TRUE(Fix_WriteFile(path, b));
        (void)JpegFileDecompress(path.c_str(), &p);
        // Checked after each variant, because a failure deep in the decoder must still pass
        // through the code that closes the file.
        EXPECT_EQ(gJpgFileStream, nullptr);
    }
    TJpegParams p = {64, 64, 3, 0, bad[1].data(), 2, out.data(), (unsigned)out.size(), 0};
    EXPECT_EQ(TJpegDecompress(&p), 0);
    ASSERT_TRUE(Fix_WriteFile(path, bad[2]));
    EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), 1); // cut short: ends at the supplied end marker
    ASSERT_TRUE(Fix_WriteFile(path, bad[4]));
    EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), 0);
    EXPECT_EQ(gJpgFileStream, nullptr);
}

// Read calls this thread has made so far.
long ReadCalls()
{
    FILE* f = fopen("/proc/thread-self/io", "r");
    long n = -1;
    char line[64];
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "syscr: %ld", &n) == 1) break;
    if (f) fclose(f);
    return n;
}

TEST(JpegGlue, ACutFileDecodesAsItsBytesInMemoryWithoutReadingOnPastItsEnd)
{
    const Bytes good = Fix_Jpeg(Fix_Photo(320, 480), 320, 480);
    const std::string path = Toolkit_sPath("cut.jpg");
    // Cut inside the first segment's length (its skip runs past the end), in the body and just
    // before the end marker.
    for (size_t keep : {(size_t)4, (size_t)700, good.size() / 2, good.size() - 2})
    {
        const Bytes cut(good.begin(), good.begin() + (long)keep);
        ASSERT_TRUE(Fix_WriteFile(path, cut));
        // The different fills matter: the buffers can be equal only where both decodes have
        // written.
        std::vector<unsigned char> fromFile(320 * 480 * 3, 1), fromMemory(fromFile.size(), 2);
        TJpegParams p = {
            320, 480, 3, 0, cut.data(), (unsigned)cut.size(), fromMemory.data(), (unsigned)fromMemory.size(),
            0};
        const int memoryResult = TJpegDecompress(&p);
        // The same record serves both decodes; the file call takes its data from the path, so only
        // the destination changes.
        p.destination = fromFile.data();
        const long before = ReadCalls();
        EXPECT_EQ(JpegFileDecompress(path.c_str(), &p), memoryResult) << keep;
        EXPECT_LT(ReadCalls() - before, 20) << keep; // the file is a few 4 KB blocks
        EXPECT_EQ(gJpgFileStream, nullptr);
        // Compared only when the decode succeeds; after a failure the buffers may still hold their
        // different fills.
        EXPECT_TRUE(!memoryResult || fromFile == fromMemory) << keep;
    }
}

TEST(JpegGlue, CompressIntoTooSmallABufferFails)
{
    Bytes rgb = Fix_Photo(64, 64);
    std::vector<unsigned char> out(200);
    TJpegParams p = {64, 64, 3, 90, rgb.data(), (unsigned)rgb.size(), out.data(), (unsigned)out.size(), 0};
    EXPECT_EQ(TJpegCompress(&p), 0);
    out.resize(64 * 64 * 3);
    // resize may move the storage, so both the pointer and the size in the record have to be
    // renewed.
    p.destination = out.data();
    p.destinationSize = (unsigned)out.size();
    ASSERT_EQ(TJpegCompress(&p), 1);
    std::vector<unsigned char> back(64 * 64 * 3);
    // The source size is the number of bytes the compressor wrote, not the size of the buffer.
    TJpegParams d = {64, 64, 3, 0, out.data(), p.bytesWritten, back.data(), (unsigned)back.size(), 0};
    EXPECT_EQ(TJpegDecompress(&d), 1);
    // JPEG loses detail, so the round trip is judged by its signal-to-noise ratio and not byte by
    // byte.
    EXPECT_GT(Fix_Psnr(rgb, Bytes(back.begin(), back.end())), 30.0);
}

TEST(LwMemOpen, FileLargerThanTheLoadBufferIsRefused)
{
    // Sets up a load buffer of 4 096 bytes, too small for this file. The later call without an
    // argument returns to the default size, and the same file then opens.
    Toolkit_vSetUp(4096);
    std::string path = Toolkit_sPath("big.jp2");
    ASSERT_TRUE(Fix_WriteJp2(path, Fix_Photo(200, 200), 200, 200, 0));
    EXPECT_EQ(LwMemOpen(path.c_str()), 0);
    // A refused open must not keep any memory.
    EXPECT_EQ(LwHeldBytes(), 0);
    Toolkit_vSetUp();
    ASSERT_EQ(LwMemOpen(path.c_str()), 1);
    LwImageInfo info;
    ASSERT_EQ(LwGetInfo(&info), 1);
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.components, 3);
    EXPECT_EQ(info.prop20, 10);
    EXPECT_EQ(info.tiled, 1); // untiled: one tile of the picture's size
    EXPECT_EQ(info.tileWidth, 200);
    LwMemClose();
}

// A picture whose size segment declares more tiles than its file could hold is damaged: it is
// refused at the open, in a bare codestream and in a JP2 file alike, while the same file with
// its own tile size opens.
TEST(LwMemOpen, APictureDeclaringMoreTilesThanItsFileHoldsIsRefused)
{
    Toolkit_vSetUp();
    for (bool bCodestream : {true, false})
    {
        SCOPED_TRACE(bCodestream ? "codestream" : "JP2 file");
        const std::string path = Toolkit_sPath(bCodestream ? "tiles.j2k" : "tiles.jp2");
        ASSERT_TRUE(Fix_WriteJp2(path, Fix_Photo(64, 64), 64, 64, 32, 3, bCodestream));
        // The untouched file has to open first; otherwise the refusal below could have some other
        // cause.
        ASSERT_EQ(LwMemOpen(path.c_str()), 1);
        LwMemClose();
        Bytes b = Fix_ReadFile(path);
        size_t siz = 0;
        // Looks for the marker FF 51 of the size segment, whose place differs between a bare
        // codestream and a JP2 file.
        while (siz + 1 < b.size() && !(b[siz] == 0xFF && b[siz + 1] == 0x51))
            ++siz;
        ASSERT_LT(siz + 30, b.size());
        // The offsets count from the marker: three 2-byte fields and four 4-byte ones come first,
        // 22 bytes. Values are stored high byte first, so 0, 0, 0, 1 is a tile edge of 1.
        for (size_t at : {siz + 22, siz + 26}) // XTsiz, YTsiz: one-pixel tiles, 4 096 of them
        {
            b[at] = b[at + 1] = b[at + 2] = 0;
            b[at + 3] = 1;
        }
        ASSERT_TRUE(Fix_WriteFile(path, b));
        EXPECT_EQ(LwMemOpen(path.c_str()), 0);
        EXPECT_EQ(LwHeldBytes(), 0);
    }
}
