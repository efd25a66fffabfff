// Screen capture on the running view task, with this test standing in for the card task:
// a held MARK freezes the page until the card task releases it; without a card task nothing
// freezes.
#include "cards/t_mmc.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/key_fifo.h"
#include "support/key_message.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <cstring>
#include <atomic>
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
constexpr LAYER_ID VIEW = (LAYER_ID)39;
std::atomic<COLOR> s_viewColor{0x001F};
std::atomic<int> s_cardNoticeDraws{0};

void DrawView(BITMAP* b, WINDOW_SPECIFICATION*)
{
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, s_viewColor.load(), &at, (U32)b->pixels_wide, (U32)b->pixels_high);
}

// The card task's notice: a small white square at the bottom left.
void DrawCardNotice(BITMAP* b, WINDOW_SPECIFICATION*)
{
    ++s_cardNoticeDraws;
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, 0xFFFF, &at, 20, 20);
}

bool Shows(COLOR c)
{
    return WaitFor([c] { return UiEnv_colAt(UiEnv_vShownPage(), 400, 240) == c; });
}

void ShowColor(COLOR c)
{
    s_viewColor = c;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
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
};

// The card task's mailbox, published as it would publish it.
void PublishCardTaskDouble(void)
{
    (void)L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), M_MMC, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
}

GENERIC_MESSAGE* WaitCardMessage(void)
{
    GENERIC_MESSAGE* m = nullptr;
    (void)WaitFor([&m] { return (m = L_MBOX_Receive(M_MMC)) != nullptr; });
    return m;
}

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

TEST_F(Capture, HeldMarkFreezesThePageUntilTheCardTaskReleasesIt)
{
    PublishCardTaskDouble();
    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawCardNotice, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                      nullptr, nullptr));
    UiEnv_vSyncView();
    ShowColor(0x001F);
    ASSERT_TRUE(Shows(0x001F));

    KeyFifo keys(g_pRoot->Dir());
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(keys.press(DKEY_MARK));
    GENERIC_MESSAGE* m = WaitCardMessage();
    ASSERT_TRUE(keys.release(DKEY_MARK));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Cmd, CMD_ID_SCREEN_DUMP);
    const BITMAP* frozen = reinterpret_cast<MSG_GET_SCREEN_DUMP*>(m)->pBitmap;
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(UiEnv_colAt(std::vector<COLOR>(reinterpret_cast<const COLOR*>(frozen->pBuffer),
                                             reinterpret_cast<const COLOR*>(frozen->pBuffer) + 800 * 480),
                          400, 240),
              0x001F)
        << "the card task was not given the picture on screen";
    H_MEMORY_vDumpMail(m);

    // Redraw requests change nothing; the card notice is still drawn over the frozen page.
    ShowColor(0xF800);
    const int before = s_cardNoticeDraws;
    ASSERT_TRUE(WaitFor([before] { return s_cardNoticeDraws >= before + 2; }));
    const std::vector<COLOR> page = UiEnv_vShownPage();
    EXPECT_EQ(UiEnv_colAt(page, 400, 240), 0x001F);
    EXPECT_EQ(UiEnv_colAt(page, 5, 5), 0xFFFF);

    // A second capture while the first is being saved sends nothing.
    T_VIEW_vScreenCapture();
    UiEnv_vSyncView();
    EXPECT_EQ(L_MBOX_Receive(M_MMC), nullptr);

    T_VIEW_vSnapshotSaveComplete();
    (void)L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
    EXPECT_TRUE(Shows(0xF800)) << "normal refresh did not resume";

    // Saved: captures are taken again.
    T_VIEW_vScreenCapture();
    m = WaitCardMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Cmd, CMD_ID_SCREEN_DUMP);
    H_MEMORY_vDumpMail(m);
    T_VIEW_vSnapshotSaveComplete();
    (void)L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
    ShowColor(0x07E0);
    EXPECT_TRUE(Shows(0x07E0));
    (void)U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
}
} // namespace

namespace
{
TEST_F(Capture, ReviewViewWithoutSnapshotsSaysSoAndHasNothingToDelete)
{
    PublishCardTaskDouble();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
    // The frame of the empty list's panel, and the list column beside it.
    ASSERT_TRUE(
        WaitFor([] { return UiEnv_colAt(UiEnv_vShownPage(), 35, 324) == gCOLOR_pcolColorTable[241]; }))
        << "no empty-list panel";
    const std::vector<COLOR> page = UiEnv_vShownPage();
    EXPECT_EQ(UiEnv_colAt(page, 20, 240), gCOLOR_pcolColorTable[237]);
    if (const char* out = getenv("LORVAT_TEST_PNG_DIR"))
        (void)G_PNG_bWriteRgb565((std::string(out) + "/review_empty.png").c_str(), page.data(), 800, 480,
                                 800);

    T_VIEW_vDeleteCurrentImage();
    T_VIEW_vDeleteAllImages();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    UiEnv_vSyncView();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    UiEnv_vSyncView();
    EXPECT_EQ(L_MBOX_Receive(M_MMC), nullptr) << "a deletion was asked for an empty list";
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), VIEW, P_NORMAL);
}
} // namespace

namespace
{
// A snapshot side file: the 32-byte head (big-endian) with its capture time.
void PutSnapshot(const std::string& name, U32 time)
{
    std::string head(32, '\0');
    head[1] = 1; // waypoint (and so the time) valid
    for (int i = 0; i < 4; ++i)
        head[8 + i] = (char)(time >> (24 - 8 * i));
    ASSERT_TRUE(
        HostRoot_bWriteFile(g_pRoot->Path("mnt/mmc0/SNAPSHOT/" + name), head + std::string(48000, '\0')));
}

// The names the view asks the card task for, in order (thumbnail loads or deletions).
std::vector<std::string> TakeCardRequests(CMD_ID cmd)
{
    std::vector<std::string> names;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MMC))
    {
        if (m->Cmd == cmd && cmd == CMD_ID_LOAD_THUMBNAIL)
            names.push_back(reinterpret_cast<MSG_LOAD_THUMBNAIL*>(m)->pFilename);
        if (m->Cmd == cmd && cmd == CMD_ID_DELETE_IMAGE)
            names.push_back(reinterpret_cast<MSG_DELETE_IMAGE*>(m)->FileName);
        if (m->Cmd == CMD_ID_LOAD_THUMBNAIL)
            H_MEMORY_vFree(reinterpret_cast<MSG_LOAD_THUMBNAIL*>(m)->pFilename);
        H_MEMORY_vDumpMail(m);
    }
    return names;
}

std::vector<std::string> WaitCardRequests(CMD_ID cmd, size_t n)
{
    std::vector<std::string> names;
    (void)WaitFor(
        [&]
        {
            for (const std::string& s : TakeCardRequests(cmd))
                names.push_back(s);
            return names.size() >= n;
        });
    return names;
}

void Cursor(CURSOR_POSITION c)
{
    ASSERT_TRUE(KeyMessage_bSend(M_VIEW, KEY_BIT_CURSOR, KEY_DOWN, c));
    UiEnv_vSyncView();
}

TEST_F(Capture, ReviewListsNewestFirstAndScrollingWrapsAtBothEnds)
{
    ASSERT_EQ(system(("mkdir -p " + g_pRoot->Path("mnt/mmc0/SNAPSHOT")).c_str()), 0);
    PutSnapshot("S00001.DAT", 100);
    PutSnapshot("S00002.DAT", 300);
    PutSnapshot("S00003.DAT", 200);
    T_MMC_vInvalidateThumbNailList();
    PublishCardTaskDouble();
    (void)TakeCardRequests(CMD_ID_LOAD_THUMBNAIL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
    const std::string dir = "/mnt/mmc0/SNAPSHOT/";
    EXPECT_EQ(WaitCardRequests(CMD_ID_LOAD_THUMBNAIL, 3),
              (std::vector<std::string>{dir + "S00002.DAT", dir + "S00003.DAT", dir + "S00001.DAT"}));

    if (const char* out = getenv("LORVAT_TEST_PNG_DIR"))
    {
        UiEnv_vSyncView();
        const std::vector<COLOR> page = UiEnv_vShownPage();
        (void)G_PNG_bWriteRgb565((std::string(out) + "/review_three.png").c_str(), page.data(), 800, 480,
                                 800);
    }
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_SOUTH); // the third and last entry is current now
    (void)TakeCardRequests(CMD_ID_LOAD_THUMBNAIL);
    Cursor(CURSOR_SOUTH); // wraps: the list is read again from its first entry
    std::vector<std::string> again = WaitCardRequests(CMD_ID_LOAD_THUMBNAIL, 3);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], dir + "S00002.DAT");

    Cursor(CURSOR_NORTH); // up from the first wraps to the last
    std::vector<std::string> last = WaitCardRequests(CMD_ID_LOAD_THUMBNAIL, 1);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0], dir + "S00001.DAT");

    // Right opens the full image: its PNG beside the side file.
    Cursor(CURSOR_EAST);
    GENERIC_MESSAGE* m = WaitCardMessage();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Cmd, CMD_ID_LOAD_BMP);
    auto* load = reinterpret_cast<MSG_LOAD_BITMAP*>(m);
    EXPECT_STREQ(load->pFileName, (dir + "S00001.PNG").c_str());
    EXPECT_EQ(load->u32RequestID, *load->pu32LatestRequestID);
    H_MEMORY_vFree(load->pFileName);
    H_MEMORY_vDumpMail(m);

    // Deleting from the full image goes back to the list and asks for the deletion.
    T_VIEW_vDeleteCurrentImage();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    EXPECT_EQ(WaitCardRequests(CMD_ID_DELETE_IMAGE, 1), (std::vector<std::string>{dir + "S00001.DAT"}));
    T_VIEW_vReleaseCaptureImage();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), VIEW, P_NORMAL);
}
} // namespace
