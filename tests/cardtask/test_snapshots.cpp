// Screenshots, their side files and numbers, the stored ready images, the image and thumbnail
// loads, deletions and the built-in lake-card picture, on the running card task with a card in
// slot 0. Files are checked byte by byte and read back with libpng.
#include "card_env.h"
#include "cards/t_mmc.h"
#include "cards/t_mmc_priv.h"
#include "cards/u_mmc.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <string>
#include <vector>

namespace
{
// Relative to the card's root. CardFile and CardEnv_vPut take it in front of a name, while the
// load and delete calls below get the full /mnt/mmc0 path.
const std::string DIR = "SNAPSHOT/";

// The sum is cut to 16 bits, and both coordinates enter it unevenly, so a shifted, flipped or
// transposed picture does not compare equal. Pattern(1, 0) is 0x35 + 0x80 = 0x00B5, but Pattern(0,
// 1) is 0x1F3 + 0x80 = 0x0273.
COLOR Pattern(U32 x, U32 row)
{
    return (COLOR)(x * 0x35u + row * 0x1F3u + ((x ^ row) << 7));
}

// The caller owns the bitmap and gives it back with G_BUFFERS_vFreeFullScreenBitmap. Rows are
// stepped by the buffer's own pixel width, not by 800.
BITMAP* PatternBitmap(void)
{
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    COLOR* p = reinterpret_cast<COLOR*>(b->pBuffer);
    for (U32 row = 0; row < 480; ++row)
        for (U32 x = 0; x < 800; ++x)
            p[row * b->__u32PixelWidthOfBuffer + x] = Pattern(x, row);
    return b;
}

// Everything sent to the card task before returns handled.
void SyncCardTask(void)
{
    // A position reset serves as the marker: it is queued at the same priority as the messages
    // under test, so its answer comes after they are done. The sender keeps this message and frees
    // it after the wait. On a time-out the ASSERT leaves the helper before the free, so a message
    // the card task may still hold is not pulled away; the calling test runs on.
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = CMD_ID_RESET_POS;
    ASSERT_EQ(L_MBOX_SendWaitTicks(M_MMC, m, NORMAL_PRIORITY, SEMA_USER_TEST, 30000), 0);
    H_MEMORY_vFree(m);
}

// A screenshot of the bitmap through the card task's mailbox, waited for to its end.
void Shoot(BITMAP* b)
{
    auto* m = static_cast<MSG_GET_SCREEN_DUMP*>(H_MEMORY_pvMalloc(sizeof(MSG_GET_SCREEN_DUMP)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_SCREEN_DUMP;
    m->pBitmap = b;
    (void)L_SEMA_SetPending(SEMA_VIEW_RELEASE_BITMAP);
    // The semaphore was made pending before the send. The other way round, a quick card task could
    // release the bitmap first and the wait would then miss it.
    ASSERT_EQ(L_MBOX_Send(M_MMC, m, NORMAL_PRIORITY, 0), 0);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_VIEW_RELEASE_BITMAP, 30000), 0) << "the page was not given back";
    // The semaphore only tells that the bitmap is free again. The files and the save status are
    // looked at after this second wait.
    SyncCardTask();
}

std::string CardFile(const std::string& name)
{
    return HostRoot_sReadFile(g_pRoot->Path(CardEnv_sCard(0) + "/" + name));
}

// Big-endian, as in PNG chunks and the side file's head. Each char goes through U8 first, since a
// signed char of 0x80 or more would spread its sign over the higher bytes. The caller makes sure
// that at + 3 lies inside the string.
U32 Be32(const std::string& s, size_t at)
{
    return (U32)(U8)s[at] << 24 | (U32)(U8)s[at + 1] << 16 | (U32)(U8)s[at + 2] << 8 | (U8)s[at + 3];
}

// One card stays inserted for the whole suite, and each test starts with an empty SNAPSHOT folder.
// Database entries are not reset here, so SFID carries over from one test to the next unless a
// test sets it.
class Snapshots : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CardEnv_bInsert(0)); }
    static void TearDownTestSuite() { EXPECT_TRUE(CardEnv_bRemove(0)); }
    void SetUp() override
    {
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0) + "/SNAPSHOT")).c_str()), 0);
        // The folder was emptied behind the card task's back, so a list built by an earlier test
        // would still name files that are gone.
        T_MMC_vInvalidateThumbNailList();
    }
};

TEST_F(Snapshots, AScreenshotIsAByteExactPngAndSideFile)
{
    // The compressor's fixed arena holds what deflate asks for these settings on this machine.
    EXPECT_LE(T_MMC_u32CompressNeedBytes(), T_MMC_u32CompressArenaBytes());
    (void)H_DATABASE_bUpdateValueU32(FCID("SCSC"), 0, P_NORMAL);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.34f, P_NORMAL, D_DEPTH, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 0x5E0BE100u, P_NORMAL, D_DATETIME, nullptr,
                                          DB_NEVER_EXPIRES);
    BITMAP* b = PatternBitmap();
    Shoot(b);
    EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS);

    const std::string png = CardFile(DIR + "S00001.PNG");
    // 45 bytes are the signature (8), the IHDR chunk (25) and the IEND chunk (12). Anything above
    // that leaves room for data, and the fixed offsets below are then inside the string.
    ASSERT_GT(png.size(), 45u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The explicit length is needed because the literal starts with NUL bytes, which would
    // otherwise end it at once. The four bytes before the type give the header's length, 13.
    EXPECT_EQ(png.substr(8, 8), std::string("\0\0\0\x0dIHDR", 8));
    // The header's CRC, at 8 + 4 + 4 + 13 = 29. It covers the chunk type and all 13 header bytes,
    // so one compare pins size, depth, colour type and interlace together.
    EXPECT_EQ(png.substr(29, 4), "\xD2\x65\x9E\xA2");
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    // IDAT chunks of 16 384 stream bytes but the last, which is not empty.
    std::vector<U32> idat;
    // Chunks start at 33, behind signature and IHDR, and end where the 12 bytes of IEND begin. The
    // guard keeps the length and type reads inside the data.
    for (size_t at = 33; at + 8 <= png.size() - 12;)
    {
        const U32 len = Be32(png, at);
        EXPECT_EQ(png.substr(at + 4, 4), "IDAT");
        idat.push_back(len);
        // Length, type and CRC take 12 bytes besides the data: a full first chunk at 33 is
        // followed by one at 33 + 12 + 16384 = 16429.
        at += 12 + len;
    }
    ASSERT_FALSE(idat.empty());
    for (size_t i = 0; i + 1 < idat.size(); ++i)
        EXPECT_EQ(idat[i], 16384u) << "chunk " << i;
    EXPECT_GT(idat.back(), 0u);
    EXPECT_LE(idat.back(), 16384u);

    // libpng reads each RGB565 pixel widened with its low bits 0.
    png_image img{};
    // The simplified libpng interface wants the structure zeroed and its version set before the
    // first call. The format chosen after the header is read makes it deliver packed 8-bit RGB.
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size())) << img.message;
    img.format = PNG_FORMAT_RGB;
    std::vector<U8> rgb(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) << img.message;
    ASSERT_EQ(img.width * img.height, 800u * 480u);
    int wrong = 0;
    for (U32 row = 0; row < 480; ++row)
        for (U32 x = 0; x < 800; ++x)
        {
            const COLOR p = Pattern(x, row);
            const U8* q = &rgb[(row * 800 + x) * 3];
            // Mismatches are counted rather than expected one by one, so a broken picture gives
            // one failure and not up to 384 000. White, 0xFFFF, must read as F8 FC F8, not FF FF
            // FF.
            wrong +=
                q[0] != ((p >> 8) & 0xF8) || q[1] != (((p >> 5) & 0x3F) << 2) || q[2] != ((p & 0x1F) << 3);
        }
    EXPECT_EQ(wrong, 0);

    // The side file: head, then row j = screen row 479 - 4j, column i = screen column 4i.
    const std::string dat = CardFile(DIR + "S00001.DAT");
    // 32 bytes of head and 200 x 120 pixels of two bytes: 32 + 48000 = 48032.
    ASSERT_EQ(dat.size(), 48032u);
    EXPECT_EQ(dat[1], 0) << "a waypoint though SCSC is 0";
    // The depth is stored in hundredths as a big-endian 16-bit value: 12.34 becomes 1234, bytes 04
    // D2.
    EXPECT_EQ((U8)dat[6] << 8 | (U8)dat[7], 1234);
    EXPECT_EQ(Be32(dat, 8), 0x5E0BE100u);
    wrong = 0;
    for (U32 j = 0; j < 120; ++j)
        for (U32 i = 0; i < 200; ++i)
        {
            const size_t at = 32 + 2 * (j * 200 + i);
            // The rows run bottom up: j = 0 is screen row 479 and j = 119 is row 3. The last
            // column, i = 199, is screen column 796.
            wrong += (COLOR)((U8)dat[at] << 8 | (U8)dat[at + 1]) != Pattern(4 * i, 479 - 4 * j);
        }
    EXPECT_EQ(wrong, 0);

    // A depth beyond the field is held at its largest value; one not valid is 0.
    (void)H_DATABASE_bUpdateValueFloat(FCID("IDEP"), 1000.0f, P_NORMAL);
    // 1000.0 would be 100 000 hundredths, more than 16 bits hold; cut instead of held it would
    // read 34 464. The same bitmap can be shot again because Shoot waits until it is given back.
    Shoot(b);
    const std::string deep = CardFile(DIR + "S00002.DAT");
    ASSERT_EQ(deep.size(), 48032u);
    EXPECT_EQ((U8)deep[6] << 8 | (U8)deep[7], 0xFFFF);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 5.0f, P_NORMAL, D_DEPTH, nullptr, 1);
    L_CLOCK_vTestAdvance(2000); // past its time-out: not valid
    Shoot(b);
    const std::string none = CardFile(DIR + "S00003.DAT");
    ASSERT_EQ(none.size(), 48032u);
    EXPECT_EQ((U8)none[6] << 8 | (U8)none[7], 0);
    G_BUFFERS_vFreeFullScreenBitmap(b);
}

// The search starts at SFID + 1, passes numbers taken under any of the extensions tried here, goes
// from 99999 to 1, and stores the number used back in SFID. With SFID 99998, 99999 is taken by a
// PNG and 1 by a side file alone, so the result is 2.
TEST_F(Snapshots, TheNumberFollowsSfidPastTakenNamesAndWraps)
{
    const struct
    {
        const char* name;
        S32 sfid; // -1: no SFID
        std::vector<std::string> present;
        const char* want;
        S32 sfidAfter;
    } cases[] = {
        {"no SFID yet", -1, {}, "S00001", 1},
        {"41 with S00042 taken", 41, {"S00042.PNG", "S00042.DAT"}, "S00043", 43},
        {"a lower-case name takes its number", 42, {"s00043.jpg"}, "S00044", 44},
        {"99999 wraps to 1", 99999, {}, "S00001", 1},
        {"the wrap skips taken numbers", 99998, {"S99999.PNG", "S00001.DAT"}, "S00002", 2},
    };
    BITMAP* b = PatternBitmap();
    for (const auto& c : cases)
    {
        // SetUp empties the folder once per test, but each case needs its own set of taken names.
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0) + "/SNAPSHOT")).c_str()), 0);
        for (const std::string& f : c.present)
            CardEnv_vPut(0, DIR + f, "taken");
        if (c.sfid < 0)
            H_DATABASE_vDeleteEntry(FCID("SFID"));
        else
            (void)H_DATABASE_bUpdateEverythingS32(FCID("SFID"), c.sfid, P_NORMAL, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
        Shoot(b);
        EXPECT_EQ(CardFile(DIR + c.want + ".DAT").size(), 48032u) << c.name;
        EXPECT_EQ(CardFile(DIR + c.want + ".PNG").substr(0, 4), "\x89PNG") << c.name;
        S32 after = 0;
        // The entry has to exist afterwards even in the first case, where it was deleted before
        // the shot.
        EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("SFID"), &after, nullptr, nullptr)) << c.name;
        EXPECT_EQ(after, c.sfidAfter) << c.name;
    }
    G_BUFFERS_vFreeFullScreenBitmap(b);
}

TEST_F(Snapshots, AReadyImageIsStoredAsItCame)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SFID"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // Bytes that no picture decoder would accept: an equal file shows that the image is neither
    // checked nor encoded again.
    const std::string bytes = "not really a picture, stored as it is\n";
    auto* m = static_cast<MSG_UNAUVO_SCREENSHOT*>(H_MEMORY_pvMalloc(sizeof(MSG_UNAUVO_SCREENSHOT)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_UNAUVO_SCREENSHOT;
    m->u32Length = (U32)bytes.size();
    // The picture is a second allocation that travels with the message. The test frees neither of
    // them, unlike the marker message in SyncCardTask.
    m->pData = static_cast<U8*>(H_MEMORY_pvMalloc((U32)bytes.size()));
    memcpy(m->pData, bytes.data(), bytes.size());
    ASSERT_EQ(L_MBOX_Send(M_MMC, m, NORMAL_PRIORITY, 0), 0);
    // Nothing in this message signals its end, so the marker queued behind it is the wait.
    SyncCardTask();
    EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS);
    // SFID was 6, so the number is 7, counted as for screenshots but in a folder of its own and
    // without a side file.
    EXPECT_EQ(CardFile("UNAUVO/S00007.PNG"), bytes);
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/UNAUVO/S00007.DAT"));
}

// ---- loads -----------------------------------------------------------------------------------

// An 800 x 480 (or other) RGB PNG written by libpng with the given filters and interlace.
std::string LibpngFile(U32 w, U32 h, int filters, int interlace, U32 seed)
{
    std::vector<U8> rgb(w * h * 3);
    // The noise depends on the seed alone. Files made with the same size and seed but other
    // filters hold the same pixels, which lets one decoded picture serve as the expected result
    // for all the filter cases.
    U32 s = seed;
    for (size_t i = 0; i < rgb.size(); ++i)
    {
        s = s * 1103515245u + 12345u;
        // Smooth runs with noise: every filter type wins somewhere.
        rgb[i] = (U8)((i / 3 % w) + (i / (3 * w)) * 3 + ((s >> 16) & 0x1F));
    }
    std::string out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // A lambda without captures can be passed as the C callback; the output string reaches it
    // through libpng's io pointer.
    png_set_write_fn(
        p, &out,
        [](png_structp pp, png_bytep d, png_size_t n)
        { static_cast<std::string*>(png_get_io_ptr(pp))->append(reinterpret_cast<char*>(d), n); },
        nullptr);
    png_set_IHDR(p, info, w, h, 8, PNG_COLOR_TYPE_RGB, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(p, 0, filters);
    png_write_info(p, info);
    std::vector<png_bytep> rows(h);
    for (U32 y = 0; y < h; ++y)
        rows[y] = &rgb[y * w * 3];
    // Writing the image whole lets libpng run the interlace passes itself, so the same code serves
    // Adam7 and plain files.
    png_write_image(p, rows.data());
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

// The PNG with one byte of its header (IHDR) changed and the chunk's CRC made good again.
std::string WithHeaderByte(std::string png, size_t at, U8 value)
{
    // An offset of 8 is the bit depth and 9 the colour type; valid offsets are 0 to 12.
    png[16 + at] = (char)value; // after the signature, the chunk's length and its type
    // The CRC runs over the type and the header data, 4 + 13 = 17 bytes from offset 12, and is
    // stored high byte first. With a stale CRC a reader could refuse the file for that instead of
    // for the changed field.
    const U32 crc = (U32)crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = (char)(crc >> (24 - 8 * i));
    return png;
}

// The RGB565 pixels libpng reads from a PNG, top row first.
std::vector<COLOR> LibpngPixels(const std::string& png)
{
    // An empty result means that libpng refused the file, so callers check the pixel count before
    // they index.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    std::vector<COLOR> px;
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return px;
    img.format = PNG_FORMAT_RGB;
    std::vector<U8> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return px;
    // The low bits are dropped, not rounded: FF FF FF and F8 FC F8 both become 0xFFFF.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        px.push_back((COLOR)((rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | (rgb[i + 2] >> 3)));
    return px;
}

// A 24-bit BMP with cut bytes missing at its end. Beyond the two letters its 54-byte header stays
// zero, so a load that succeeds cannot have taken size or depth from it.
std::string Bmp(U32 w, U32 h, const std::vector<COLOR>& topFirst, size_t cut = 0)
{
    // BMP rows are padded to a multiple of four bytes: 639 pixels need 1917 bytes and take 1920,
    // while 800 pixels fill 2400 without padding.
    const U32 stride = (w * 3 + 3) & ~3u;
    std::string s(54 + h * stride, '\0');
    s[0] = 'B', s[1] = 'M';
    for (U32 r = 0; r < h; ++r) // bottom row first
        for (U32 x = 0; x < w; ++x)
        {
            const COLOR c = topFirst[(h - 1 - r) * w + x];
            char* q = &s[54 + r * stride + 3 * x];
            // The bytes of a pixel are blue, green, red, each with its 5 or 6 bits moved to the
            // top.
            q[0] = (char)((c & 0x1F) << 3), q[1] = (char)(((c >> 5) & 0x3F) << 2),
            q[2] = (char)((c >> 11) << 3);
        }
    return s.substr(0, s.size() - cut);
}

TEST_F(Snapshots, ImagesLoadExactlyOrFailLeavingTheEmptyPicture)
{
    const std::string adaptive = LibpngFile(800, 480, PNG_ALL_FILTERS, PNG_INTERLACE_NONE, 7);
    const std::vector<COLOR> want = LibpngPixels(adaptive);
    ASSERT_EQ(want.size(), 800u * 480u);
    // The colour a picture holds wherever nothing was loaded.
    const COLOR empty = gCOLOR_pcolColorTable[34];
    const struct
    {
        const char* name;
        std::string png, bmp; // empty: no such file
        bool ok, cut;
    } cases[] = {
        {"a libpng PNG with adaptive filters", adaptive, "", true, false},
        {"every row Sub", LibpngFile(800, 480, PNG_FILTER_SUB, PNG_INTERLACE_NONE, 7), "", true, false},
        {"every row Up", LibpngFile(800, 480, PNG_FILTER_UP, PNG_INTERLACE_NONE, 7), "", true, false},
        {"every row Average", LibpngFile(800, 480, PNG_FILTER_AVG, PNG_INTERLACE_NONE, 7), "", true, false},
        {"every row Paeth", LibpngFile(800, 480, PNG_FILTER_PAETH, PNG_INTERLACE_NONE, 7), "", true, false},
        {"the BMP when there is no PNG", "", Bmp(800, 480, want), true, false},
        {"an interlaced PNG", LibpngFile(800, 480, PNG_ALL_FILTERS, PNG_INTERLACE_ADAM7, 7), "", false,
         false},
        {"another size", LibpngFile(640, 480, PNG_FILTER_NONE, PNG_INTERLACE_NONE, 7), "", false, false},
        {"16 bits a sample", WithHeaderByte(adaptive, 8, 16), "", false, false},
        {"RGB with alpha", WithHeaderByte(adaptive, 9, 6), "", false, false},
        {"a PNG cut in its data", adaptive.substr(0, adaptive.size() / 2), "", false, true},
        {"a BMP one byte short", "", Bmp(800, 480, want, 1), false, false},
        {"neither file", "", "", false, false},
    };
    // One bitmap serves all cases, so a failing load that did not clear it first would show the
    // picture of an earlier case and be counted as wrong.
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    for (const auto& c : cases)
    {
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0) + "/SNAPSHOT")).c_str()), 0);
        if (!c.png.empty()) CardEnv_vPut(0, DIR + "S00009.PNG", c.png);
        if (!c.bmp.empty()) CardEnv_vPut(0, DIR + "S00009.BMP", c.bmp);
        U32 latest = 5;
        // The request always names the PNG; the BMP case relies on the loader trying the other
        // extension. Request number 5 equals latest, so the load counts as current.
        T_MMC_vReadBMP16(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00009.PNG"), b, 5, &latest);
        EXPECT_EQ(T_MMC_eSaveStatus(), c.ok ? SUCCESS : FAILURE) << c.name;
        // A file cut short keeps the rows read before the cut; the rest stays empty.
        const COLOR* p = reinterpret_cast<const COLOR*>(b->pBuffer);
        // How many rows come out before the cut depends on the compression, so a cut file is
        // checked in its last row alone, from pixel 383 200.
        const U32 from = c.cut ? 479 * 800 : 0;
        int wrong = 0;
        for (U32 i = from; i < 800 * 480; ++i)
            wrong += p[i] != (c.ok ? want[i] : empty);
        EXPECT_EQ(wrong, 0) << c.name;
    }
    // A request that is no longer the latest touches nothing.
    U32 latest = 6;
    // A marker pixel that neither clearing nor loading may overwrite. The last case left FAILURE
    // behind and no file on the card, so the SUCCESS below comes from the skipped request itself.
    reinterpret_cast<COLOR*>(b->pBuffer)[0] = 0x1234;
    T_MMC_vReadBMP16(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00009.PNG"), b, 5, &latest);
    EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS);
    EXPECT_EQ(reinterpret_cast<COLOR*>(b->pBuffer)[0], 0x1234);
    G_BUFFERS_vFreeFullScreenBitmap(b);
}

// Fixed numbers in place of the host's disk: 2048 blocks of 4 KB give 8192 KB in all, 512 give
// 2048 KB available. f_bfree stays 0, so taking it for the available space would show.
int FakeStatvfs(const char*, struct statvfs* st)
{
    memset(st, 0, sizeof *st);
    st->f_bsize = st->f_frsize = 4096;
    st->f_blocks = 2048;
    st->f_bavail = 512;
    return 0;
}

TEST_F(Snapshots, ThumbnailsLoadWithTheirCardsSizeAndShortOnesAreMarked)
{
    std::string file(48032, '\0');
    file[1] = 1;
    file[6] = 0x04, file[7] = 0xD2; // 1234
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i)
        file[32 + 2 * i] = (char)0xAB, file[33 + 2 * i] = (char)(i & 0xFF);
    CardEnv_vPut(0, DIR + "S00001.DAT", file);
    CardEnv_vPut(0, DIR + "S00002.DAT", file.substr(0, 1000));
    static THUMBNAIL_DATA_FILE data;
    THUMBNAIL_HEADER_TYPE slot{};
    // The loader fills the head and pixels through this pointer, so data has to outlive the calls.
    slot.snapshot = &data;
    T_MMC_vSetStatvfsHook(FakeStatvfs);
    T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.DAT"), &slot);
    EXPECT_FALSE(slot.bWrongSizeThumbnail);
    EXPECT_EQ(data.Header.Image_Waypoint.u16Depth, 1234);
    // Pixels are big-endian in the file: pixel 300 has the low byte 300 & 0xFF = 0x2C and must
    // read as 0xAB2C.
    EXPECT_EQ(data.ImageData[300], 0xAB00 | (300 & 0xFF));
    EXPECT_EQ(slot.u32CardSizeKB, 8192u);
    EXPECT_EQ(slot.u32CardAvailableKB, 2048u);
    T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00002.DAT"), &slot);
    EXPECT_TRUE(slot.bWrongSizeThumbnail);
    // The short file left the mark set. Without clearing it, the check for the missing file would
    // pass whatever the loader did.
    slot.bWrongSizeThumbnail = FALSE;
    T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00003.DAT"), &slot);
    EXPECT_TRUE(slot.bWrongSizeThumbnail) << "a missing side file";
    // The hook outlives the test, so it is taken out for whatever asks for the card's size next.
    T_MMC_vSetStatvfsHook(nullptr);
}

TEST_F(Snapshots, DeletingRemovesTheFilesAndNamesWhatWasRemoved)
{
    CardEnv_vPut(0, DIR + "S00012.DAT", std::string(48032, '\0'));
    CardEnv_vPut(0, DIR + "S00012.BMP", "bmp");
    CardEnv_vPut(0, DIR + "S00013.DAT", std::string(48032, '\0'));
    CardEnv_vPut(0, DIR + "S00013.PNG", "png");
    CardEnv_vPut(0, DIR + "S0001300000000.DAT", std::string(48032, '\0')); // too long a name: not listed
    CardEnv_vPut(0, DIR + "R00001.DAT", std::string(64, '\0'));            // a recording: not listed
    // The files were put on the card after SetUp's invalidation, so the list is dropped again and
    // the search below has to build it from the folder.
    T_MMC_vInvalidateThumbNailList();
    EXPECT_EQ(T_MMC_eFindFirstThumbNail(nullptr, nullptr), THUMBNAIL_IMAGE_TYPE);
    EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 2u);

    // The side file's path stands for the pair: the picture beside it goes too, and the status
    // names the picture, not the path passed in.
    T_MMC_vDeleteImage("/mnt/mmc0/SNAPSHOT/S00012.DAT");
    EXPECT_EQ(T_MMC_eSaveStatus(), DELETED);
    EXPECT_EQ(T_MMC_sStatusFileName(), "S00012.BMP");
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/SNAPSHOT/S00012.DAT"));
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/SNAPSHOT/S00012.BMP"));
    // The list has followed the deletion without being invalidated.
    EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 1u);

    // These words in place of a path delete everything listed. The recording was never in the list
    // and has to survive.
    T_MMC_vDeleteImage("all images");
    EXPECT_EQ(T_MMC_sStatusFileName(), "all images");
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/SNAPSHOT/S00013.DAT"));
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/SNAPSHOT/S00013.PNG"));
    EXPECT_TRUE(g_pRoot->Exists(CardEnv_sCard(0) + "/SNAPSHOT/R00001.DAT"));
    EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 0u);
}

TEST_F(Snapshots, TheBuiltInPictureSitsWhereTheChartImageExpectsIt)
{
    std::vector<U8> bytes(U_MMC_nTarnwoldenImageSize());
    int pos = 0;
    // The position is passed by address and starts at 0; the whole picture is expected from one
    // call.
    ASSERT_EQ(U_MMC_nTarnwoldenImageRead(bytes.data(), (int)bytes.size(), &pos), (int)bytes.size());
    const std::vector<COLOR> want = LibpngPixels(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(want.size(), 800u * 480u);
    // Each U32 holds two 16-bit pixels, hence half as many elements as pixels.
    std::vector<U32> buffer(1024 * 768 / 2);
    BITMAP* b = G_BUFFERS_pCreateBitmap(1024, 768, nullptr, buffer.data());
    T_MMC_vReadTarnwoldenBMP(b);
    EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS);
    const COLOR* p = reinterpret_cast<const COLOR*>(buffer.data());
    const COLOR empty = gCOLOR_pcolColorTable[34];
    int wrong = 0;
    for (S32 y = 0; y < 768; ++y) // logical y, bottom up
        for (S32 x = 0; x < 1024; ++x)
        {
            // The 800 x 480 picture starts at x = 35, y = 144. That leaves 35 columns on the left,
            // 189 on the right, and 144 rows both below and above.
            const bool inside = x >= 35 && x <= 834 && y >= 144 && y <= 623;
            // Logical row 0 is the buffer's last row, 767. Picture row 0 is its top, at y = 623,
            // and row 479 is at y = 144.
            const COLOR c = p[(767 - y) * 1024 + x];
            wrong += c != (inside ? want[(623 - y) * 800 + (x - 35)] : empty);
        }
    EXPECT_EQ(wrong, 0);
    H_MEMORY_vFree(b); // the header only: the buffer is ours
}
} // namespace
