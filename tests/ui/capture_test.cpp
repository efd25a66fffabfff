// Screen capture and the capture review on the running view task with the real SD card task
// and a card directory in slot 0: a held MARK freezes the page until the card task has saved
// it as a snapshot; the review lists the card's snapshots newest first, shows their
// thumbnails and full images, and a deletion removes the files. Without a card task nothing
// freezes.
#include "cards/t_mmc.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "platform/dd_sd.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/key_fifo.h"
#include "support/key_message.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

extern DevRoot* g_pRoot;

namespace
{
constexpr LAYER_ID VIEW = (LAYER_ID)39;

// WaitFor with a minute's limit: the card task loads thumbnails and images from files, which a
// loaded machine can delay for many seconds.
template <class F> bool WaitLong(F fn)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end)
        if (WaitFor(fn)) return true;
    return fn();
}
std::atomic<COLOR> s_viewColor{0x001F};

void DrawView(BITMAP* b, WINDOW_SPECIFICATION*)
{
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, s_viewColor.load(), &at, (U32)b->pixels_wide, (U32)b->pixels_high);
}

// The view's colour at (x, y); the card task's status message stays centred over the page
// until a redraw 3 s after it was first shown.
bool Shows(COLOR c, int x = 400, int y = 240)
{
    return WaitLong([=] { return UiEnv_colAt(UiEnv_vShownPage(), x, y) == c; });
}

void ShowColor(COLOR c)
{
    s_viewColor = c;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void KeepPicture(const std::string& name, const std::vector<COLOR>& page)
{
    if (const char* out = getenv("LORVAT_TEST_PNG_DIR"))
        (void)G_PNG_bWriteRgb565((std::string(out) + "/" + name + ".png").c_str(), page.data(), 800, 480,
                                 800);
}

BOOLEAN CardIn(void)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("CSD0"), &v, nullptr, nullptr) && v;
}

// The card task of the program, started once (its mailbox bound as Main binds it).
void StartCardTask(void)
{
    static bool s_bStarted = false;
    if (s_bStarted) return;
    s_bStarted = true;
    DD_SD_vInit();
    (void)L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
    ASSERT_EQ(L_TASK_Start(MMCTASK), 0);
    ASSERT_TRUE(
        WaitFor([] { return H_DATABASE_bFetchU32(FCID("TMMC"), nullptr, nullptr, nullptr) != FALSE; }));
}

// A card directory in slot 0, mounted by the card task at the card event.
void InsertCard(void)
{
    (void)mkdir(g_pRoot->Path("dev/mmcblk0p1").c_str(), 0777);
    (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    ASSERT_TRUE(WaitFor(CardIn)) << "the card task did not take the card";
}

class Capture : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        UiEnv_vRunSystemOnce();
        ASSERT_TRUE(
            U_VIEW_bRegisterLayer(DrawView, VIEW, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr, nullptr));
        UiEnv_vSyncView();
        (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), VIEW, P_NORMAL);
    }
    // The card goes; later suites find the slot's mount point free.
    static void TearDownTestSuite()
    {
        if (!CardIn()) return;
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path("dev/mmcblk0p1")).c_str()), 0);
        (void)L_SEMA_Signal(SEMA_TIMER_MMC);
        EXPECT_TRUE(WaitFor([] { return !g_pRoot->Exists("mnt/mmc0"); }));
    }
};

// Runs first, before the double publishes TMMC.
TEST_F(Capture, WithoutACardTaskNothingFreezesAndNoImageLoadIsPromised)
{
    ShowColor(0x07E0);
    ASSERT_TRUE(Shows(0x07E0));
    T_VIEW_vScreenCapture();
    UiEnv_vSyncView();
    ShowColor(0xF800);
    EXPECT_TRUE(Shows(0xF800)) << "a capture without a card task froze the screen";

    BITMAP* photo = nullptr;
    EXPECT_FALSE(T_VIEW_bRequestSnapshotImage(&photo, "/mnt/mmc0/PHOTO1.PNG", SEMA_SERIAL_KEYBOARD_DISABLE));
    EXPECT_EQ(photo, nullptr) << "the page taken for the image was kept";
}

TEST_F(Capture, ReviewViewWithoutSnapshotsSaysSoAndHasNothingToDelete)
{
    StartCardTask();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
    // The frame of the empty list's panel, and the list column beside it.
    ASSERT_TRUE(
        WaitFor([] { return UiEnv_colAt(UiEnv_vShownPage(), 35, 324) == gCOLOR_pcolColorTable[241]; }))
        << "no empty-list panel";
    const std::vector<COLOR> page = UiEnv_vShownPage();
    EXPECT_EQ(UiEnv_colAt(page, 20, 240), gCOLOR_pcolColorTable[237]);
    KeepPicture("review_empty", page);

    const SAVE_STATUS before = T_MMC_eSaveStatus();
    T_VIEW_vDeleteCurrentImage();
    T_VIEW_vDeleteAllImages();
    for (int i = 0; i < 2; ++i)
    {
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        UiEnv_vSyncView();
    }
    TestSleepMs(200);
    EXPECT_EQ(T_MMC_eSaveStatus(), before) << "a deletion was carried out for an empty list";
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), VIEW, P_NORMAL);
}

TEST_F(Capture, HeldMarkSavesTheFrozenPageOnTheCard)
{
    StartCardTask();
    InsertCard();
    ShowColor(0x07E0);
    ASSERT_TRUE(Shows(0x07E0));

    KeyFifo keys(g_pRoot->Dir());
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(keys.press(DKEY_MARK));
    ASSERT_TRUE(WaitFor([] { return g_pRoot->Exists("dev/mmcblk0p1/SNAPSHOT/S00001.DAT"); }))
        << "no snapshot on the card";
    ASSERT_TRUE(keys.release(DKEY_MARK));
    // Saved and given back: the page follows the view again, the status names the file.
    ShowColor(0xF800);
    ASSERT_TRUE(Shows(0xF800, 20, 400)) << "normal refresh did not resume";
    EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS);
    std::vector<COLOR> png;
    U32 w = 0, h = 0;
    ASSERT_TRUE(G_PNG_bReadRgb565(g_pRoot->Path("dev/mmcblk0p1/SNAPSHOT/S00001.PNG").c_str(), png, &w, &h));
    ASSERT_EQ(w * h, 800u * 480u);
    EXPECT_EQ(UiEnv_colAt(png, 400, 240), 0x07E0) << "the snapshot is not the page shown at the press";
    S32 sfid = 0;
    EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("SFID"), &sfid, nullptr, nullptr));
    EXPECT_EQ(sfid, 1);
    KeepPicture("capture_saved", UiEnv_vShownPage());

    // The next capture takes the next number.
    ASSERT_TRUE(keys.press(DKEY_MARK));
    ASSERT_TRUE(WaitFor([] { return g_pRoot->Exists("dev/mmcblk0p1/SNAPSHOT/S00002.DAT"); }));
    ASSERT_TRUE(keys.release(DKEY_MARK));
    ShowColor(0x001F);
    EXPECT_TRUE(Shows(0x001F, 20, 400));
    // The status message goes at a redraw 3 s after it first showed the result.
    bool gone = false;
    for (int i = 0; i < 80 && !gone; ++i)
    {
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        TestSleepMs(100);
        gone = UiEnv_colAt(UiEnv_vShownPage(), 400, 240) == 0x001F;
    }
    EXPECT_TRUE(gone) << "the status message stayed";
}
} // namespace

namespace
{
// A snapshot on the card: the side file with its capture time and a thumbnail of one colour,
// and its full image of the same colour.
void PutSnapshot(const std::string& base, U32 time, COLOR c)
{
    std::string head(32, '\0');
    head[1] = 1; // waypoint (and so the time) valid
    for (int i = 0; i < 4; ++i)
        head[8 + i] = (char)(time >> (24 - 8 * i));
    std::string pixels;
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i)
        pixels += std::string{(char)(c >> 8), (char)(c & 0xFF)};
    const std::string dir = "dev/mmcblk0p1/SNAPSHOT/";
    ASSERT_TRUE(HostRoot_bWriteFile(g_pRoot->Path(dir + base + ".DAT"), head + pixels));
    const std::vector<COLOR> full(800 * 480, c);
    ASSERT_TRUE(G_PNG_bWriteRgb565(g_pRoot->Path(dir + base + ".PNG").c_str(), full.data(), 800, 480, 800));
}

void Cursor(CURSOR_POSITION c)
{
    ASSERT_TRUE(KeyMessage_bSend(M_VIEW, KEY_BIT_CURSOR, KEY_DOWN, c));
    UiEnv_vSyncView();
}

// The three thumbnail slots (current, middle, bottom) show these colours.
bool SlotsShow(COLOR a, COLOR b, COLOR c)
{
    return WaitLong(
        [&]
        {
            const std::vector<COLOR> page = UiEnv_vShownPage();
            return UiEnv_colAt(page, 138, 387) == a && UiEnv_colAt(page, 138, 219) == b &&
                   UiEnv_colAt(page, 138, 75) == c;
        });
}

constexpr COLOR RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F;

TEST_F(Capture, ReviewListsNewestFirstAndScrollingWrapsAtBothEnds)
{
    StartCardTask();
    InsertCard();
    ASSERT_EQ(system(("rm -rf " + g_pRoot->Path("dev/mmcblk0p1/SNAPSHOT") + " && mkdir -p " +
                      g_pRoot->Path("dev/mmcblk0p1/SNAPSHOT"))
                         .c_str()),
              0);
    PutSnapshot("S00001", 100, RED);
    PutSnapshot("S00002", 300, GREEN);
    PutSnapshot("S00003", 200, BLUE);
    T_MMC_vInvalidateThumbNailList();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
    ASSERT_TRUE(SlotsShow(GREEN, BLUE, RED)) << "not newest first, or the thumbnails were not loaded";
    KeepPicture("review_three", UiEnv_vShownPage());

    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_SOUTH); // the third and last entry is current now
    EXPECT_TRUE(WaitLong([] { return UiEnv_colAt(UiEnv_vShownPage(), 138, 387) == RED; }));
    Cursor(CURSOR_SOUTH); // wraps: the list is read again from its first entry
    EXPECT_TRUE(SlotsShow(GREEN, BLUE, RED));
    Cursor(CURSOR_NORTH); // up from the first wraps to the last
    EXPECT_TRUE(WaitLong([] { return UiEnv_colAt(UiEnv_vShownPage(), 138, 387) == RED; }));

    // Right opens the full image: the PNG beside the side file, read by the card task.
    Cursor(CURSOR_EAST);
    EXPECT_TRUE(Shows(RED)) << "the full image was not loaded";
    KeepPicture("review_full_image", UiEnv_vShownPage());

    // Deleting from the full image goes back to the list; the card task removes both files.
    T_VIEW_vDeleteCurrentImage();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    EXPECT_TRUE(WaitLong([] { return !g_pRoot->Exists("dev/mmcblk0p1/SNAPSHOT/S00001.DAT"); }));
    EXPECT_TRUE(WaitLong([] { return !g_pRoot->Exists("dev/mmcblk0p1/SNAPSHOT/S00001.PNG"); }));
    EXPECT_TRUE(g_pRoot->Exists("dev/mmcblk0p1/SNAPSHOT/S00002.PNG"));
    EXPECT_TRUE(WaitLong([] { return T_MMC_u32ThumbNailsInList() == 2; }));
    // The entry before the deleted last one is current now, not "No Images Found".
    EXPECT_TRUE(WaitLong([] { return UiEnv_colAt(UiEnv_vShownPage(), 138, 387) == BLUE; }));
    T_VIEW_vReleaseCaptureImage();
    KeepPicture("review_deleted", UiEnv_vShownPage());

    // Delete all empties the folder of snapshots.
    T_VIEW_vDeleteAllImages();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    for (const char* f : {"S00002.DAT", "S00002.PNG", "S00003.DAT", "S00003.PNG"})
        EXPECT_TRUE(WaitLong([f] { return !g_pRoot->Exists(std::string("dev/mmcblk0p1/SNAPSHOT/") + f); }))
            << f;
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), VIEW, P_NORMAL);
}
} // namespace
