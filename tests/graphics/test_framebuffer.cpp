// The display pages on a host root: take, draw, flip, and the PNG of the shown page.
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_line.h"
#include "graphics/g_png.h"
#include "platform/dd_lcd.h"
#include "lsvc/dd_root.h"
#include "platform/h_display.h"
#include "support/golden_image.h"
#include "platform/omapfbvideoout.h"
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Builds a fresh root under /tmp, points LORVAT_ROOT at it and reloads the root setting. Call it
// before H_DISPLAY_vInitScreen, so that the display starts on the new tree. The caller removes the
// returned folder. Without a framebuffer, the device file is deleted after the script has run.
static std::string MakeRoot(bool bWithFramebuffer)
{
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/lorvat_fb_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    const std::string cmd = "bash " LORVAT_SOURCE_DIR "/scripts/simroot.sh " + root + " > /dev/null";
    EXPECT_EQ(system(cmd.c_str()), 0);
    if (!bWithFramebuffer) unlink((root + "/dev/fb0").c_str());
    setenv("LORVAT_ROOT", root.c_str(), 1);
    DD_ROOT_vReload();
    return root;
}

// A file that cannot be opened reads as an empty string, so a missing pan file fails a comparison
// with "0\n".
static std::string ReadFile(const std::string& path)
{
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

static bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(FramebufferPages, OnAHostRoot)
{
    // Without a framebuffer no page is ever handed out and flips do nothing.
    const std::string bare = MakeRoot(false);
    H_DISPLAY_vInitScreen(0);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
    U32 word = 0;
    DD_LCD_vDisplayScreen(&word, sizeof word);
    EXPECT_EQ(ReadFile(bare + "/dev/fb0.pan"), "0\n");

    const std::string root = MakeRoot(true);
    H_DISPLAY_vInitScreen(0);
    ASSERT_EQ(DD_LCD_u32PageBytes(), 800u * 480 * 2);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), nullptr) << "nothing shown before the first flip";

    // Four pages, then none; a freed page comes back.
    U32* pages[4];
    // The loop variable is a reference, so each page taken is stored in the array. The pan offsets
    // checked below also need pages[i] to be page i.
    for (U32*& p : pages)
        ASSERT_NE(p = H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
    H_DISPLAY_vFreeDisplayBuffer(pages[2]);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), pages[2]);
    // Freeing an address that is no page must not add one to the pool: with all four taken, the
    // next request still gets null.
    U32 notAPage = 0;
    H_DISPLAY_vFreeDisplayBuffer(&notAPage);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);

    // Draw into page 1 and flip to it.
    BITMAP* screen = G_BUFFERS_pCreateFullScreenBitmapHeader();
    screen->pBuffer = pages[1];
    G_BMP_vSet(screen, 0x0010);
    // The box covers x 100 to 299 and y 50 to 169, with y counted upwards, and the line runs from
    // the bottom-left to the top-right corner.
    POINT box = {100, 50}, a = {0, 0}, b = {799, 479};
    G_BOX_vDrawRoundedFilled(screen, 0xF800, &box, 200, 120, 10);
    G_LINE_vDraw(screen, 0xFFFF, &a, &b);
    H_DISPLAY_vDisplayBitmap(screen);
    // The pan file holds the first row of the shown page: page 1 starts at row 1 * 480.
    EXPECT_EQ(ReadFile(root + "/dev/fb0.pan"), "480\n");
    EXPECT_EQ(DD_LCD_eStatus(1), BUFFER_IS_ON_DISPLAY);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), pages[1]);

    // The shown page through the tool, as a person would look at it.
    const std::string png = TestOutputDir() + "/fbshot_output.png";
    const std::string tool = std::string(LORVAT_BINARY_DIR) + "/fbshot " + png + " " + root;
    ASSERT_EQ(system(tool.c_str()), 0);
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    ASSERT_TRUE(G_PNG_bReadRgb565(png.c_str(), shot, &w, &h));
    ASSERT_EQ(w, 800u);
    ASSERT_EQ(h, 480u);
    EXPECT_EQ(shot[479 * 800 + 0], 0xFFFF) << "logical (0, 0) is the bottom-left of the picture";
    EXPECT_EQ(shot[0 * 800 + 799], 0xFFFF);
    // The PNG rows run from the top, so logical y is row 479 - y. Point (150, 100) is inside the
    // box, while (100, 50) is its corner, cut away by the rounding.
    EXPECT_EQ(shot[(479 - 100) * 800 + 150], 0xF800);
    EXPECT_EQ(shot[(479 - 50) * 800 + 100], 0x0010) << "rounded corner";
    EXPECT_EQ(shot[10 * 800 + 400], 0x0010);
    EXPECT_TRUE(GoldenMatchesPixels(shot.data(), 800, 480, 800, "tests/graphics/ref", "shown_page"));

    // Showing the page on display again pans nothing.
    unlink((root + "/dev/fb0.pan").c_str());
    // With the pan file deleted first, even a repeated write of the same offset would show, as the
    // file would be back.
    H_DISPLAY_vDisplayBitmap(screen);
    EXPECT_FALSE(Exists(root + "/dev/fb0.pan"));

    // Another page flips in; the old one becomes idle.
    screen->pBuffer = pages[3];
    G_BMP_vSet(screen, 0x07E0);
    H_DISPLAY_vDisplayBitmap(screen);
    EXPECT_EQ(ReadFile(root + "/dev/fb0.pan"), "1440\n");
    EXPECT_EQ(DD_LCD_eStatus(1), BUFFER_IS_IDLE);

    // A buffer that is no page is copied into the shown page, as much as it holds.
    U16 small[8] = {1, 2, 3, 4, 5, 6, 7, 8}; // 3 x 2 in a 4 x 2 buffer
    BITMAP tiny;
    // A width of 3 is padded to 4, so the buffer is 4 * 2 = 8 pixels. Values 4 and 8 sit in the
    // padding column and are copied along with the rest.
    G_BUFFERS_pCreateBitmap(3, 2, &tiny, reinterpret_cast<U32*>(small));
    H_DISPLAY_vDisplayBitmap(&tiny);
    const U16* shown = reinterpret_cast<const U16*>(pages[3]);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[3], 4) << "the whole 4 x 2 buffer of the bitmap";
    EXPECT_EQ(shown[7], 8) << "padding of the small bitmap";
    EXPECT_EQ(shown[8], 0x07E0) << "nothing beyond the source";

    // A dump fills at most the buffer it is given.
    std::vector<U16> dump(11, 0xEEEE);
    // The size is in bytes and covers ten of the eleven elements. The last one is a guard that
    // must keep its 0xEEEE.
    H_DISPLAY_vScreenDump(reinterpret_cast<U32*>(dump.data()), 10 * sizeof(U16));
    EXPECT_EQ(dump[0], 1);
    EXPECT_EQ(dump[9], 0x07E0);
    EXPECT_EQ(dump[10], 0xEEEE);

    // Power down: every page black, page 0 shown.
    H_DISPLAY_vPowerDown();
    EXPECT_EQ(ReadFile(root + "/dev/fb0.pan"), "0\n");
    EXPECT_EQ(DD_LCD_eStatus(0), BUFFER_IS_ON_DISPLAY);
    for (U32* p : pages)
    {
        const U16* px = reinterpret_cast<const U16*>(p);
        // Checks a sample of each page. The step of 997 shares no factor with the width of 800, so
        // the samples move across the columns.
        for (size_t i = 0; i < 800 * 480; i += 997)
            ASSERT_EQ(px[i], 0);
    }
    G_BUFFERS_vFreeFullScreenBitmapHeader(screen);
    std::filesystem::remove_all(bare);
    std::filesystem::remove_all(root);
}

// A flip writes its offset without making a file in dev/, where the card watcher waits for
// cards: it would wake the watcher at every page flip.
TEST(FramebufferPages, AFlipMakesNoFileInTheDeviceFolder)
{
    const std::string root = MakeRoot(true);
    H_DISPLAY_vInitScreen(0);
    // Deleting the file before the watch starts means that its presence after the loop proves the
    // flips wrote it. A file renamed into the folder raises IN_MOVED_TO, which this watch does not
    // ask for.
    unlink((root + "/dev/fb0.pan").c_str());
    // Non-blocking, so that the read loop below ends when the queue is empty; a blocking read
    // would hang in the passing case.
    const int fd = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_GE(inotify_add_watch(fd, (root + "/dev").c_str(), IN_CREATE), 0);
    BITMAP* screen = G_BUFFERS_pCreateFullScreenBitmapHeader();
    for (int i = 0; i < 3; ++i)
    {
        screen->pBuffer = H_DISPLAY_pu32GetDisplayBuffer();
        ASSERT_NE(screen->pBuffer, nullptr);
        G_BMP_vSet(screen, 0x0010);
        H_DISPLAY_vDisplayBitmap(screen);
    }
    EXPECT_TRUE(std::filesystem::exists(root + "/dev/fb0.pan")) << "the offset was written";
    alignas(struct inotify_event) char events[1024];
    std::string created;
    for (ssize_t n; (n = read(fd, events, sizeof events)) > 0;)
        for (ssize_t off = 0; off < n;)
        {
            // Records vary in length: a fixed header, then len bytes of padded name. The offset
            // must advance by both to land on the next record.
            const auto* ev = reinterpret_cast<const struct inotify_event*>(events + off);
            created += std::string(ev->len ? ev->name : "?") + " ";
            off += (ssize_t)sizeof(struct inotify_event) + ev->len;
        }
    EXPECT_EQ(created, "") << "made in dev/";
    close(fd);
    G_BUFFERS_vFreeFullScreenBitmapHeader(screen);
    std::filesystem::remove_all(root);
}

TEST(Png, WriteFailureIsReported)
{
    // A small picture fits the stdio buffer, so the full disk shows only when it is flushed.
    const COLOR px[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    EXPECT_FALSE(G_PNG_bWriteRgb565("/dev/full", px, 2, 2, 2));
    // Here the file cannot even be opened, as its folder does not exist.
    EXPECT_FALSE(G_PNG_bWriteRgb565("/nonexistent/dir/x.png", px, 2, 2, 2));
    const std::string path = TestOutputDir() + "/png_roundtrip.png";
    ASSERT_TRUE(G_PNG_bWriteRgb565(path.c_str(), px, 2, 2, 2));
    std::vector<COLOR> back;
    U32 w = 0, h = 0;
    ASSERT_TRUE(G_PNG_bReadRgb565(path.c_str(), back, &w, &h));
    // Full and zero channels survive the trip from 5 or 6 bits to 8 and back, so the colours must
    // match exactly.
    EXPECT_EQ(back, std::vector<COLOR>(px, px + 4));
}

TEST(Png, HeaderClaimingAHugeImageIsRefusedBeforeAllocating)
{
    // 65 bytes that claim 60 000 x 60 000 pixels: refused, no pixel memory is asked for.
    std::vector<COLOR> got;
    U32 w = 0, h = 0;
    EXPECT_FALSE(G_PNG_bReadRgb565(LORVAT_SOURCE_DIR "/tests/fixtures/huge_claim.png", got, &w, &h));
    EXPECT_TRUE(got.empty());
    // The largest image the system draws still reads.
    const std::string path = TestOutputDir() + "/png_largest.png";
    std::vector<COLOR> px((size_t)G_PNG_MAX_WIDTH * G_PNG_MAX_HEIGHT, 0x07E0);
    ASSERT_TRUE(
        G_PNG_bWriteRgb565(path.c_str(), px.data(), G_PNG_MAX_WIDTH, G_PNG_MAX_HEIGHT, G_PNG_MAX_WIDTH));
    EXPECT_TRUE(G_PNG_bReadRgb565(path.c_str(), got, &w, &h));
    EXPECT_EQ(w, G_PNG_MAX_WIDTH);
    // Two rows are enough, since the width alone is over the limit. The writer accepts this size;
    // the reader refuses it.
    px.resize((size_t)(G_PNG_MAX_WIDTH + 1) * 2);
    ASSERT_TRUE(G_PNG_bWriteRgb565(path.c_str(), px.data(), G_PNG_MAX_WIDTH + 1, 2, G_PNG_MAX_WIDTH + 1));
    EXPECT_FALSE(G_PNG_bReadRgb565(path.c_str(), got, &w, &h));
}

TEST(Png, InterlacedReferenceReadsAsItsPixels)
{
    // A reference picture saved interlaced by some other program.
    const std::string path = TestOutputDir() + "/png_interlaced.png";
    // Nine columns and five rows do not fill whole 8 x 8 Adam7 tiles, so the passes differ in
    // size.
    const U32 w = 9, h = 5;
    std::vector<U8> rgb((size_t)w * h * 3);
    // The mask clears the low three bits, so reducing a channel to 5 or 6 bits loses nothing. Byte
    // 1 is 37 & 0xF8 = 32.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (U8)(i * 37 & 0xF8);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // libpng gets pointers into rgb, not a copy, so both vectors must stay alive and unresized
    // until the picture is written.
    std::vector<png_bytep> rows(h);
    for (U32 y = 0; y < h; ++y)
        rows[y] = &rgb[(size_t)y * w * 3];
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);

    std::vector<COLOR> got;
    U32 gw = 0, gh = 0;
    ASSERT_TRUE(G_PNG_bReadRgb565(path.c_str(), got, &gw, &gh));
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    // The first pixel has bytes 0, 32 and 72: green gives 8 << 5 and blue gives 9, so 0x0109 is
    // expected.
    for (size_t i = 0; i < (size_t)w * h; ++i)
        ASSERT_EQ(got[i],
                  (COLOR)(((rgb[3 * i] >> 3) << 11) | ((rgb[3 * i + 1] >> 2) << 5) | (rgb[3 * i + 2] >> 3)))
            << "pixel " << i;
}

static std::mutex s_vsyncMutex;
static std::condition_variable s_vsyncCv;
// Both flags are read and written under s_vsyncMutex while the flip thread runs.
static bool s_bInVsync = false, s_bVsyncRelease = false;

// Runs on the flipping thread in place of the vsync wait: it reports its arrival, then sleeps
// until the test lets it go. The wait gives up the mutex, so the test can take it to set the
// release flag. The predicate covers spurious wakeups.
static void prvHeldVsync(void)
{
    std::unique_lock<std::mutex> lock(s_vsyncMutex);
    s_bInVsync = true;
    s_vsyncCv.notify_all();
    s_vsyncCv.wait(lock, [] { return s_bVsyncRelease; });
}

TEST(FramebufferPages, AFlipWaitingForVsyncLetsOthersTakePages)
{
    const std::string root = MakeRoot(true);
    H_DISPLAY_vInitScreen(0);
    U32* page = H_DISPLAY_pu32GetDisplayBuffer();
    ASSERT_NE(page, nullptr);
    // Reset before the hook is set and the thread starts, so no lock is needed yet and an earlier
    // run leaves no stale release.
    s_bInVsync = s_bVsyncRelease = false;
    omapfb_vSetHostVsyncHook(prvHeldVsync);
    std::thread flip([&] { DD_LCD_vDisplayScreen(page, 0); });
    {
        std::unique_lock<std::mutex> lock(s_vsyncMutex);
        s_vsyncCv.wait(lock, [] { return s_bInVsync; });
    }
    // The flip is inside its vsync wait: another task still gets a page at once.
    auto other = std::async(std::launch::async, [] { return H_DISPLAY_pu32GetDisplayBuffer(); });
    // The limit turns a blocked request into a recorded false. The release below must follow in
    // either case, or join and get would wait forever.
    const bool bServed = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    {
        // Setting the flag under the mutex keeps the wakeup from falling between the hook's check
        // and its sleep.
        std::lock_guard<std::mutex> lock(s_vsyncMutex);
        s_bVsyncRelease = true;
    }
    s_vsyncCv.notify_all();
    flip.join();
    omapfb_vSetHostVsyncHook(nullptr);
    EXPECT_TRUE(bServed);
    U32* got = other.get();
    EXPECT_NE(got, nullptr);
    EXPECT_NE(got, page);
    H_DISPLAY_vFreeDisplayBuffer(got);
    EXPECT_EQ(DD_LCD_pu32GetFrameBufferPointer(), page);
    std::filesystem::remove_all(root);
}

TEST(FramebufferPages, TasksNeverShareAPage)
{
    const std::string root = MakeRoot(true);
    H_DISPLAY_vInitScreen(0);
    ASSERT_EQ(DD_LCD_u32PageBytes(), 800u * 480 * 2);
    // The first page handed out serves as the start of page memory. It must be the lowest page, or
    // the index computed in the tasks would be wrong.
    U8* base = reinterpret_cast<U8*>(H_DISPLAY_pu32GetDisplayBuffer());
    ASSERT_NE(base, nullptr);
    H_DISPLAY_vFreeDisplayBuffer(reinterpret_cast<U32*>(base));
    std::atomic<int> held[4] = {}, shared{0};
    auto task = [&]()
    {
        for (int i = 0; i < 20000; ++i)
        {
            U32* p = H_DISPLAY_pu32GetDisplayBuffer();
            // Six tasks compete for four pages, so null is a normal answer and the round is
            // skipped.
            if (!p) continue;
            const size_t page = (size_t)(reinterpret_cast<U8*>(p) - base) / DD_LCD_u32PageBytes();
            // exchange marks the page and returns the old mark in one step. A 1 coming back means
            // another task holds the same page at this moment.
            if (held[page].exchange(1)) ++shared;
            // The mark is cleared before the page is freed. In the other order the next owner
            // could find the old mark and be counted as sharing.
            held[page] = 0;
            H_DISPLAY_vFreeDisplayBuffer(p);
        }
    };
    std::vector<std::thread> tasks;
    for (int t = 0; t < 6; ++t)
        tasks.emplace_back(task);
    for (std::thread& t : tasks)
        t.join();
    EXPECT_EQ(shared.load(), 0);
    std::filesystem::remove_all(root);
}
