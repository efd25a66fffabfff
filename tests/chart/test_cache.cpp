// Block cache, chart-file ids, linking, read callbacks and the unwinding of failed reads.
#include "chart_files.h"
#include "support/host_root.h"
#include "lsvc/h_memory.h"
#include "platform/dd_path.h"
#include "support/file_bytes.h"
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
constexpr U32 BLOCK = U_CHART_CACHE_BLOCK_SIZE;

// Resets on both sides of each test, so that ids count from 0 again and no open file or cached
// block reaches the next test; several tests assert exact ids.
class ChartCache : public ::testing::Test
{
  protected:
    void SetUp() override { ChartFiles_vReset(); }
    void TearDown() override { ChartFiles_vReset(); }

    // A file of n bytes whose byte i is (i * 7 + i / 251) & 0xFF.
    static std::vector<uint8_t> Pattern(size_t n)
    {
        // i * 7 alone repeats every 256 bytes, so equal offsets in different blocks could look
        // alike. The slow second term prevents that: byte 0 is 0, byte 256 is (1792 + 1) & 0xFF =
        // 1.
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (uint8_t)(i * 7 + i / 251);
        return v;
    }
    // Gives the new id, or U_CHART_CACHE_NO_FILE when the open is refused. By default the file is
    // an NV2 chart on the internal device.
    static U32 Open(const std::string& path, CHART_FILETYPE type = CHART_FILETYPE_NV2,
                    CHART_DEVICE dev = DEVICE_MOVINAND)
    {
        return U_CHART_CACHE_u32OpenChartFile(dev, path.c_str(), type);
    }
    // Rewrites one byte of the file on disk, behind the cache's back.
    static void Poke(const std::string& path, long offset, uint8_t value)
    {
        // Opened without truncation, so the length and all other bytes of the file stay as they
        // were.
        const int fd = open(ChartFiles_sHostPath(path).c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, &value, 1, offset), 1);
        close(fd);
    }
    // Reads through the cache on the chart task. A read that unwinds leaves v at -1 and also fails
    // the expectation, so a test can't mistake it for a byte.
    static SINT ByteAt(U32 id, U32 address)
    {
        SINT v = -1;
        EXPECT_EQ(ChartFiles_nOnChartTask(
                      [&]
                      {
                          // The 0 in the third place asks for plain bytes; the test of failed
                          // reads sets it to 1 to reach the enciphered stretch.
                          CHARTCONTEXT2 c = {(SINT)id, address, 0};
                          v = ch2_ReadByte(&c);
                      }),
                  0);
        return v;
    }
};

const char* const kChart = "/usr/lorvat/VUVEDAVA/CHARTS/CACHE.NV2";
} // namespace

TEST_F(ChartCache, LongAcrossABlockEndIsLittleEndianAndAdvancesFour)
{
    const std::vector<uint8_t> bytes = Pattern(3 * BLOCK);
    ChartFiles_vWrite(kChart, bytes);
    const U32 id = Open(kChart);
    ASSERT_NE(id, U_CHART_CACHE_NO_FILE);
    // The first start takes three bytes from one block and one from the next, the second start one
    // and three; 5 lies within a block, for comparison.
    for (U32 start : {BLOCK - 3, 2 * BLOCK - 1, 5u})
    {
        U32 v = 0;
        CHARTCONTEXT2 c = {(SINT)id, start, 0};
        ASSERT_EQ(ChartFiles_nOnChartTask([&] { v = ch2_ReadLong(&c); }), 0);
        // The top byte is widened to U32 before the shift, since shifting a promoted int by 24
        // could run into its sign bit.
        const U32 want =
            bytes[start] | bytes[start + 1] << 8 | bytes[start + 2] << 16 | (U32)bytes[start + 3] << 24;
        EXPECT_EQ(v, want) << start;
        EXPECT_EQ(c.Address, start + 4);
    }
    // A block copy across two block ends, and words and bytes after it.
    std::vector<uint8_t> got(BLOCK + 10);
    // BLOCK + 10 bytes from BLOCK - 5 take the last 5 bytes of block 0, all of block 1 and the
    // first 5 of block 2. The word then starts at 2 * BLOCK + 5, the byte at + 7, and the address
    // ends at + 8.
    CHARTCONTEXT2 c = {(SINT)id, BLOCK - 5, 0};
    SINT w = 0, b = 0;
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      ch2_ReadBlock(got.data(), (SINT)got.size(), &c);
                      w = ch2_ReadWord(&c);
                      b = ch2_ReadByte(&c);
                  }),
              0);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + BLOCK - 5));
    EXPECT_EQ(w, bytes[2 * BLOCK + 5] | bytes[2 * BLOCK + 6] << 8);
    EXPECT_EQ(b, bytes[2 * BLOCK + 7]);
    EXPECT_EQ(c.Address, 2 * BLOCK + 8);
}

TEST_F(ChartCache, TheBlockAfterAllAreInUseReplacesTheLeastRecentlyUsed)
{
    // A sparse file of 2050 blocks, each starting with its number's low byte.
    const std::string host = ChartFiles_sHostPath(kChart);
    ChartFiles_vWrite(kChart, {});
    {
        const int fd = open(host.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Only the first byte of each block is written; the gaps read as zero and cost hardly any
        // disk space.
        for (U32 i = 0; i < U_CHART_CACHE_BLOCKS + 2; ++i)
        {
            const uint8_t v = (uint8_t)i;
            ASSERT_EQ(pwrite(fd, &v, 1, (off_t)i * BLOCK), 1);
        }
        // The last write covers one byte of its block. Extending the file makes that block whole
        // too.
        ASSERT_EQ(ftruncate(fd, (off_t)(U_CHART_CACHE_BLOCKS + 2) * BLOCK), 0);
        close(fd);
    }
    const U32 id = Open(kChart);
    ASSERT_NE(id, U_CHART_CACHE_NO_FILE);
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      // Fills the cache exactly, block 0 first. Touching block 0 again then leaves
                      // block 1 as the oldest.
                      for (U32 i = 0; i < U_CHART_CACHE_BLOCKS; ++i)
                      {
                          CHARTCONTEXT2 c = {(SINT)id, i * BLOCK, 0};
                          (void)ch2_ReadByte(&c);
                      }
                      CHARTCONTEXT2 c = {(SINT)id, 0, 0}; // block 0 used again
                      (void)ch2_ReadByte(&c);
                      // Block numbers start at 0, so this one lies just beyond the filled set. It
                      // finds no free place and pushes out block 1.
                      c.Address = U_CHART_CACHE_BLOCKS * BLOCK; // the 2049th block
                      (void)ch2_ReadByte(&c);
                  }),
              0);
    // A reload sees the file's new bytes, a cached block its old ones.
    Poke(kChart, 0, 0xA0);
    Poke(kChart, BLOCK, 0xA1);
    Poke(kChart, 2 * BLOCK, 0xA2);
    // The order of these three checks matters. The first two are served from the cache and
    // displace nothing, while reading block 1 loads it and pushes out another block. Read first,
    // it would displace block 2, and the next check would then see 0xA2.
    EXPECT_EQ(ByteAt(id, 0), 0);         // used again: kept
    EXPECT_EQ(ByteAt(id, 2 * BLOCK), 2); // younger than block 1: kept
    EXPECT_EQ(ByteAt(id, BLOCK), 0xA1);  // the least recently used: reloaded
}

TEST_F(ChartCache, ClosingReturnsOnlyThatFilesBlocks)
{
    const char* const other = "/usr/lorvat/VUVEDAVA/CHARTS/OTHER.NV2";
    ChartFiles_vWrite(kChart, Pattern(2 * BLOCK));
    ChartFiles_vWrite(other, Pattern(2 * BLOCK));
    // The lowest free id is given out first, which the two assertions below rely on.
    const U32 a = Open(kChart), b = Open(other);
    ASSERT_EQ(a, 0u);
    ASSERT_EQ(b, 1u);
    (void)ByteAt(a, 0);
    (void)ByteAt(b, BLOCK);
    U_CHART_CACHE_vCloseChartFile(a);
    Poke(other, BLOCK, 0x55);
    // The old byte proves that block 1 of the other file was not dropped with the closed one; a
    // reload would have brought 0x55.
    EXPECT_EQ(ByteAt(b, BLOCK), Pattern(2 * BLOCK)[BLOCK]); // still cached
    // A read through the closed id unwinds.
    EXPECT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      // The id is out of use now. The helper returns 1 for a run that unwound and
                      // 0 for one that reached its end.
                      CHARTCONTEXT2 c = {(SINT)a, 0, 0};
                      (void)ch2_ReadByte(&c);
                  }),
              1);
}

TEST_F(ChartCache, The473rdOpenFailsAndACloseFreesItsId)
{
    // One file is enough to fill the table, because each open takes an id of its own even for the
    // same path.
    ChartFiles_vWrite(kChart, Pattern(16));
    for (U32 i = 0; i < U_CHART_CACHE_FILES; ++i)
        ASSERT_EQ(Open(kChart), i);
    EXPECT_EQ(Open(kChart), U_CHART_CACHE_NO_FILE);
    U_CHART_CACHE_vCloseChartFile(200);
    // 200 is the only free id at this point, so the open must get exactly that one.
    EXPECT_EQ(Open(kChart), 200u);
    // Only card and internal files open, and only existing ones.
    U_CHART_CACHE_vCloseChartFile(7);
    // With id 7 free, this and the next open are refused for their device and their path, not
    // because the table is full.
    EXPECT_EQ(Open(kChart, CHART_FILETYPE_NV2, DEVICE_NAND0), U_CHART_CACHE_NO_FILE);
    EXPECT_EQ(Open("/usr/lorvat/VUVEDAVA/CHARTS/NONE.NV2"), U_CHART_CACHE_NO_FILE);
    // The two refused opens have not used up the free id.
    EXPECT_EQ(Open(kChart), 7u);
}

// Reads near the end of files of 16 383, 16 384 and 16 387 bytes: bytes of the file come
// back, bytes past its end (even inside a partly filled block) unwind.
TEST_F(ChartCache, ReadsEndAtTheEndOfTheFile)
{
    // In every row the read succeeds exactly when address + n does not exceed size. 16383 + 4 =
    // 16387 still fits the largest file although it crosses a block end, while 16380 + 4 = 16384
    // is one byte too many for the smallest. Zero bytes at address 0 succeed as well.
    struct CASE
    {
        U32 size, address;
        int n; // bytes read
        bool ok;
    } const cases[] = {
        {16383, 16382, 1, true},  {16383, 16383, 1, false}, {16383, 16380, 4, false},
        {16384, 16383, 1, true},  {16384, 16384, 1, false}, {16384, 16382, 2, true},
        {16387, 16386, 1, true},  {16387, 16387, 1, false}, {16387, 16383, 4, true},
        {16387, 16385, 4, false}, {16387, 40000, 1, false}, {16387, 0, 0, true},
    };
    for (const CASE& k : cases)
    {
        ChartFiles_vReset();
        // A block that held other bytes before: nothing of them may come back.
        ChartFiles_vWrite("/usr/lorvat/VUVEDAVA/CHARTS/FULL.NV2", std::vector<uint8_t>(2 * BLOCK, 0xCC));
        // Loads a block full of 0xCC and gives it back by closing, so the chart opened next may
        // get memory that still holds those bytes.
        const U32 full = Open("/usr/lorvat/VUVEDAVA/CHARTS/FULL.NV2");
        (void)ByteAt(full, BLOCK);
        U_CHART_CACHE_vCloseChartFile(full);

        const std::vector<uint8_t> bytes = Pattern(k.size);
        ChartFiles_vWrite(kChart, bytes);
        const U32 id = Open(kChart);
        std::vector<uint8_t> got(4, 0);
        CHARTCONTEXT2 c = {(SINT)id, k.address, 0};
        const int failed = ChartFiles_nOnChartTask([&] { ch2_ReadBlock(got.data(), k.n, &c); });
        EXPECT_EQ(failed, k.ok ? 0 : 1) << k.size << " @" << k.address;
        // Nothing is compared after an unwound read or a read of zero bytes; otherwise the first
        // byte is checked.
        if (k.ok && k.n > 0)
        {
            EXPECT_EQ(got[0], bytes[k.address]) << k.size << " @" << k.address;
        }
    }
}

TEST_F(ChartCache, FileWordsAreUnsignedMemoryWordsSigned)
{
    ChartFiles_vWrite(kChart, {0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    const U32 id = Open(kChart);
    SINT word = 0, byte = 0;
    S32 sLong = 0;
    // The ch_ readers take a context of id and address only.
    CHART_CONTEXT c = {(SINT)id, 0};
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      word = ch_ReadWord(&c);
                      // Set by hand to the four 0xFF bytes, and set again below because reading
                      // the byte has moved it to 5.
                      c.Address = 4;
                      byte = ch_ReadByte(&c);
                      c.Address = 4;
                      sLong = ch_GetChSDblWord(&c);
                  }),
              0);
    // From a file 00 80 is 0x8000 = 32768 and 0xFF is 255. The same bytes read from memory below
    // give -32768 and -1, so the two families of readers are not interchangeable.
    EXPECT_EQ(word, 32768);
    EXPECT_EQ(byte, 255);
    EXPECT_EQ(sLong, -1);
    EXPECT_EQ(c.Address, 8u);

    // The first two bytes are read twice: as a word, then after the rewind as the start of the
    // double word 00 80 00 00. From there 4 + 1 + 2 bytes lead to mem + 7.
    U8 mem[] = {0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x80};
    U8* p = mem;
    EXPECT_EQ(ch_ReadWordCache(&p), -32768);
    p = mem;
    EXPECT_EQ(ch_GetChUDblWordCache(&p), 0x8000u);
    EXPECT_EQ(ch_ReadByteCache(&p), -1);
    EXPECT_EQ(ch_ReadWordCache(&p), -32768);
    EXPECT_EQ(p, mem + 7);
}

TEST_F(ChartCache, FloatsFromMemory)
{
    auto bytesOf = [](float f)
    {
        std::vector<U8> b(4);
        memcpy(b.data(), &f, 4); // the host is little-endian, as the files are
        return b;
    };
    // 1.5 and -0.15625 (-5/32) are exact in binary, so plain equality is enough and no tolerance
    // is needed.
    std::vector<U8> b = bytesOf(1.5f);
    U8* p = b.data();
    EXPECT_EQ(ch_ReadFloatCache(&p), 1.5);
    EXPECT_EQ(p, b.data() + 4);
    b = bytesOf(-0.15625f);
    p = b.data();
    EXPECT_EQ(ch_ReadFloatCache(&p), -0.15625);
    b = {0, 0, 0, 0};
    p = b.data();
    EXPECT_EQ(ch_ReadFloatCache(&p), 0.0);
    b = {1, 0, 0, 0x80}; // a negative subnormal
    p = b.data();
    // A value with exponent field 0 is taken as zero, whatever its fraction bits. The comparison
    // would accept -0.0 too, since the two zeros are equal.
    EXPECT_EQ(ch_ReadFloatCache(&p), 0.0);
    b = bytesOf(std::ldexp(1.0f, 40));
    p = b.data();
    // 2^40 is beyond the decoded range and yields a double with all bits set. That is a NaN, which
    // equals nothing, not even itself, so its bits are copied out and compared instead.
    const double nan = ch_ReadFloatCache(&p);
    U64 bits;
    memcpy(&bits, &nan, 8);
    EXPECT_EQ(bits, ~(U64)0);
    b = bytesOf(std::ldexp(1.0f, 31)); // the largest exponent still decoded
    p = b.data();
    EXPECT_EQ(ch_ReadFloatCache(&p), std::ldexp(1.0, 31));
}

TEST_F(ChartCache, FilesOfOneStemOnACardLinkCaseBlind)
{
    const std::string dir = "/mnt/mmc1/VUVEDAVA/CHARTS/";
    // Three files share the stem ABC in mixed case. AB and ABX are there to show that the whole
    // stem must match and not just its beginning.
    for (const char* name : {"ABC.NV2", "abc.bp2", "ABC.PP", "AB.NV2", "ABX.BP2"})
        ChartFiles_vWrite(dir + name, Pattern(8));
    ChartFiles_vWrite(kChart, Pattern(8));
    // Card names are matched case-blind: the lower-case path finds the upper-case file.
    const U32 nv2 = Open("/mnt/mmc1/vuvedava/charts/abc.nv2", CHART_FILETYPE_NV2, DEVICE_MMC);
    const U32 bp2 = Open(dir + "ABC.BP2", CHART_FILETYPE_BP2, DEVICE_MMC);
    const U32 pp = Open(dir + "ABC.PP", CHART_FILETYPE_PP, DEVICE_MMC);
    const U32 ab = Open(dir + "AB.NV2", CHART_FILETYPE_NV2, DEVICE_MMC);
    const U32 abx = Open(dir + "ABX.BP2", CHART_FILETYPE_BP2, DEVICE_MMC);
    const U32 internal = Open(kChart);
    // Ids follow the order of the opens: 0 to 4 for the card files and 5 for the internal one.
    ASSERT_EQ(internal, 5u);
    EXPECT_TRUE(U_CHART_CACHE_bSetupOrvaneCharts());
    for (U32 id : {nv2, bp2, pp})
    {
        // Each member of the group knows all the others and itself, so any of the three ids leads
        // to the whole set. No PSG file was opened, hence -1.
        EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId((S32)id), (S32)nv2);
        EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId((S32)id), (S32)bp2);
        EXPECT_EQ(U_CHART_CACHE_s32GetPPChartId((S32)id), (S32)pp);
        EXPECT_EQ(U_CHART_CACHE_s32GetPSGChartId((S32)id), -1);
        EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice((S32)id), 1);
    }
    EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId((S32)ab), -1); // "AB" is not "ABX"
    EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId((S32)abx), -1);
    // A chart without partners still links to itself under its own type.
    EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId((S32)internal), (S32)internal);
    EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId((S32)internal), -1);
    EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice((S32)internal), 0);
    char name[256];
    EXPECT_TRUE(U_CHART_CACHE_bGetChartFilename((S32)nv2, name));
    EXPECT_STREQ(name, "abc.nv2"); // the name as given
    EXPECT_EQ(U_CHART_CACHE_eGetChartFileType((S32)pp), CHART_FILETYPE_PP);

    U_CHART_CACHE_vCloseChartFile(pp);
    U_CHART_CACHE_vCloseChartFile(abx);
    // Closing PP, id 2, and ABX, id 4, makes 2 the first free id. Below it only ABC.NV2 and
    // ABC.BP2 are left.
    EXPECT_FALSE(U_CHART_CACHE_bSetupOrvaneCharts()); // no PP or AP open below the first free id
}

TEST_F(ChartCache, AerialPhotoNamesLieOnTheEntrysCard)
{
    ChartFiles_vWrite("/mnt/mmc1/VUVEDAVA/CHARTS/ABC.AP", Pattern(8));
    ChartFiles_vWrite("/mnt/mmc1/VUVEDAVA/CHARTS/TOPDOWN/P1.TPG", Pattern(8));
    const U32 ap = Open("/mnt/mmc1/VUVEDAVA/CHARTS/ABC.AP", CHART_FILETYPE_AP, DEVICE_MMC);
    // The name is built from the directory of the open AP file, with TOPDOWN in between. The
    // caller owns the string and gives it back with H_MEMORY_vFree.
    char* pc = U_CHART_CACHE_pComposeAerialPhotoName((S32)ap, "P1.TPG");
    EXPECT_STREQ(pc, "/mnt/mmc1/VUVEDAVA/CHARTS/TOPDOWN/P1.TPG");
    H_MEMORY_vFree(pc);
    // The photo's name is matched case-blind, and a photo that is not on the card gives false.
    EXPECT_TRUE(ap_CheckFile((SINT)ap, "p1.tpg"));
    EXPECT_FALSE(ap_CheckFile((SINT)ap, "P2.TPG"));
}

TEST_F(ChartCache, AFailedReadUnwindsWithTheLockReleased)
{
    ChartFiles_vWrite(kChart, Pattern(100));
    const U32 id = Open(kChart);
    int after = 0;
    const int failed = ChartFiles_nOnChartTask(
        [&]
        {
            // The file has 100 bytes, so block 5 lies far beyond its end.
            CHARTCONTEXT2 c = {(SINT)id, 5 * BLOCK, 0};
            (void)ch2_ReadLong(&c);
            after = 1; // never reached
        });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(after, 0);
    // Unwinding skips everything that follows the read in its caller, so the caller can't release
    // the lock; if it stayed held, later reads could not get it.
    EXPECT_TRUE(ChartFiles_bCacheLockFree());
    // The enciphered stretch is not read; nested arm points catch their own failures.
    int inner = -1;
    // The inner armed call catches its own failure and returns 1. The outer run goes on, reads a
    // byte and ends with 0, so the outer arm point must still be in force after the inner one has
    // fired.
    EXPECT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      inner = U_CHART_CACHE_nArmed(
                          [&]
                          {
                              CHARTCONTEXT2 c = {(SINT)id, 0, 1};
                              (void)ch2_ReadByte(&c);
                          });
                      CHARTCONTEXT2 c = {(SINT)id, 0, 0};
                      (void)ch2_ReadByte(&c);
                  }),
              0);
    // Starting from -1, this also shows that the inner call really ran and returned.
    EXPECT_EQ(inner, 1);
    // The cache still serves the file.
    EXPECT_EQ(ByteAt(id, 99), Pattern(100)[99]);
}

TEST_F(ChartCache, AFailedReadOnAThreadWithoutJumpBufferIsFatal)
{
    ChartFiles_vWrite(kChart, Pattern(100));
    const U32 id = Open(kChart);
    // In this style the test program is started again for the death test, so the child writes and
    // opens the chart itself before it runs the read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto readBeyond = [id]
    {
        CHARTCONTEXT2 c = {(SINT)id, 5 * BLOCK, 0};
        (void)ch2_ReadByte(&c);
    };
    // Called directly on the test's own thread, not through the chart task, so there is no jump
    // buffer to return to and the process ends with code 10.
    EXPECT_EXIT(readBeyond(), ::testing::ExitedWithCode(10), "");
    const std::string log = HostRoot_sReadFile(TempDirs_sData() + "/FATAL.LOG");
    EXPECT_NE(log.find("Unknown task requested jump buffer."), std::string::npos) << log;
}

TEST_F(ChartCache, AFailedReadOutsideAnArmedCallIsFatal)
{
    ChartFiles_vWrite(kChart, Pattern(100));
    const U32 id = Open(kChart);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto readBeyond = [id]
    {
        // Runs on the chart task, but without the arm point that ChartFiles_nOnChartTask supplies.
        // The task is known here, so the log holds a different message from the test above, while
        // the exit code is the same.
        RunAsTask(CHARTTASK,
                  [id]
                  {
                      CHARTCONTEXT2 c = {(SINT)id, 5 * BLOCK, 0};
                      (void)ch2_ReadByte(&c);
                  });
    };
    EXPECT_EXIT(readBeyond(), ::testing::ExitedWithCode(10), "");
    const std::string log = HostRoot_sReadFile(TempDirs_sData() + "/FATAL.LOG");
    EXPECT_NE(log.find("Chart read failed outside an armed call."), std::string::npos) << log;
}

TEST(CardPath, ResolvesCaseBlindUnderTheRootAndTheDataDirectory)
{
    // Directories and file are in mixed case, so both the folders and the file name have to be
    // matched against the disk.
    ChartFiles_vWrite("/mnt/mmc0/VuveDava/Charts/X.nv2", {1});
    ChartFiles_vWrite("/usr/lorvat/VUVEDAVA/CHARTS/Y.NV2", {1});
    // Card paths resolve under the root directory, paths of the internal store under the data
    // directory. Each part of the path is matched on its own, which is why a new name can stay as
    // given below a directory whose spelling was corrected.
    EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc0/VUVEDAVA/CHARTS/x.NV2"),
              TempDirs_sRoot() + "/mnt/mmc0/VuveDava/Charts/X.nv2");
    EXPECT_EQ(DD_PATH_sResolve("/usr/lorvat/vuvedava/charts/y.nv2"),
              TempDirs_sData() + "/VUVEDAVA/CHARTS/Y.NV2");
    // Nothing matches: the name stays as given; other paths are left alone.
    EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc0/vuvedava/NEW"), TempDirs_sRoot() + "/mnt/mmc0/VuveDava/NEW");
    EXPECT_EQ(DD_PATH_sResolve("/tmp/x"), "/tmp/x");
    // A path beginning with /mnt/mmc is not enough: mmc2 gets neither the root in front nor a
    // changed spelling.
    EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc2/x"), "/mnt/mmc2/x");
}
