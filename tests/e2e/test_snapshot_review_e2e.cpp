// The capture review on a new unit with a card in slot 0, driven by keys as its owner drives
// it: two screenshots with a held MARK, the newest deleted from the review's express menu; the
// card folder and the list on screen follow.
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
constexpr long SNAPSHOT_VIEW = 155;
constexpr int LONG_MS = 60000; // a loaded machine can take many seconds for a card file
const std::string SNAPSHOTS = "dev/mmcblk0p1/SNAPSHOT/";

// The 200 x 120 thumbnail of a side file (after its 32-byte head, high byte first), bottom
// row first; empty when the file is not whole.
std::vector<COLOR> Thumbnail(const HostRoot& root, const std::string& base)
{
    const std::string bytes = HostRoot_sReadFile(root.path(SNAPSHOTS + base + ".DAT"));
    std::vector<COLOR> pixels;
    if (bytes.size() != 32 + 2 * 24000) return pixels;
    for (size_t i = 32; i < bytes.size(); i += 2)
        pixels.push_back((COLOR)((U8)bytes[i] << 8 | (U8)bytes[i + 1]));
    return pixels;
}

// Whether the slot whose image starts at logical (38, y0) shows the thumbnail.
bool SlotShows(const std::vector<COLOR>& page, int y0, const std::vector<COLOR>& thumb)
{
    if (page.empty() || thumb.size() != 200 * 120) return false;
    for (int j = 0; j < 120; ++j)
        for (int i = 0; i < 200; ++i)
            if (ScreenPicture_colAt(page, 38 + i, y0 + j) != thumb[(size_t)j * 200 + i]) return false;
    return true;
}
// No slot there: the middle of its image has the list column's colour beside it.
bool SlotEmpty(const std::vector<COLOR>& page, int y0)
{
    return !page.empty() &&
           ScreenPicture_colAt(page, 138, y0 + 60) == ScreenPicture_colAt(page, 255, y0 + 60);
}
constexpr int TOP_SLOT = 327, MIDDLE_SLOT = 159;

// The question: a box titled "Confirm:" across the middle of the screen, its title band
// dark grey.
bool Asks(const std::vector<COLOR>& page)
{
    return ScreenPicture_colAt(page, 205, 285) == 0x3A08;
}

class SnapshotReview : public ::testing::Test
{
  protected:
    HostRoot root;

    // A key pressed as a finger presses it, down for a tenth of a second.
    static void push(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.press(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(keys.release(key));
    }

    // MARK held until the card task has written the screenshot's side file whole; a press
    // the view task refuses (the previous capture still being saved) is made again.
    void capture(KeyFifo& keys, const std::string& base)
    {
        bool saved = false;
        for (int attempt = 0; attempt < 5 && !saved; ++attempt)
        {
            ASSERT_TRUE(keys.press(DKEY_MARK));
            saved = HostRoot_bWaitFor([&] { return Thumbnail(root, base).size() == 24000; }, LONG_MS / 5);
            ASSERT_TRUE(keys.release(DKEY_MARK));
        }
        ASSERT_TRUE(saved) << base << " not saved\n" << root.output();
        ASSERT_GT(HostRoot_lFileSize(root.path(SNAPSHOTS + base + ".PNG")), 0);
    }
    // The shown page once ok() holds for it (a minute unless told); the last one taken.
    template <class F> std::vector<COLOR> waitPicture(const std::string& name, F ok, int ms = LONG_MS)
    {
        std::vector<COLOR> page;
        (void)HostRoot_bWaitFor([&] { return ok(page = ScreenPicture_vTake(root, name)); }, ms);
        return page;
    }
};

TEST_F(SnapshotReview, TwoSnapshotsByKeysAndTheNewestDeletedFromTheReview)
{
    ASSERT_EQ(mkdir(root.path("dev/mmcblk0p1").c_str(), 0777), 0);
    ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
    ASSERT_TRUE(root.waitForLog("CSD0 to TRUE", LONG_MS)) << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());

    ASSERT_NO_FATAL_FAILURE(capture(keys, "S00001"));
    // Without a fix the review is the one view a new unit has; otherwise VIEW steps to it.
    long view = HostRoot_lGet(root, "CVEW");
    for (int i = 0; i < 30 && view != SNAPSHOT_VIEW; ++i)
    {
        const long was = view;
        ASSERT_TRUE(keys.tap(DKEY_VIEW));
        (void)HostRoot_bWaitFor([&] { return (view = HostRoot_lGet(root, "CVEW")) != was; }, 10000);
    }
    ASSERT_EQ(view, SNAPSHOT_VIEW) << root.output();
    const std::vector<COLOR> first = Thumbnail(root, "S00001");
    std::vector<COLOR> page = waitPicture("review_new_unit_one", [&](const std::vector<COLOR>& p)
                                          { return SlotShows(p, TOP_SLOT, first); });
    ASSERT_TRUE(SlotShows(page, TOP_SLOT, first)) << "the first snapshot is not listed";

    // The second, of the review itself, becomes the current entry. Without a fix neither has a
    // capture time, so the list runs in name order: the first is before it, and nothing after.
    ASSERT_NO_FATAL_FAILURE(capture(keys, "S00002"));
    const std::vector<COLOR> second = Thumbnail(root, "S00002");
    ASSERT_NE(first, second);
    page = waitPicture("review_new_unit_two", [&](const std::vector<COLOR>& p)
                       { return SlotShows(p, TOP_SLOT, second) && SlotEmpty(p, MIDDLE_SLOT); });
    ASSERT_TRUE(SlotShows(page, TOP_SLOT, second)) << root.output();
    EXPECT_TRUE(SlotEmpty(page, MIDDLE_SLOT));

    // MENU opens the review's express menu ("Delete Image" first); Right asks, Right again
    // deletes the current entry, the newest.
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            const long menu = HostRoot_lGet(root, "CMNU");
            if (menu == EXPRESS_MENU) return true;
            (void)keys.tap(menu == NO_MENU ? DKEY_MENU : DKEY_EXIT);
            return false;
        },
        LONG_MS))
        << root.output();
    // The menu takes no Right in its first half second; the first Right asks, the second
    // answers Yes.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    page.clear();
    for (int i = 0; i < 5 && !Asks(page); ++i)
    {
        ASSERT_NO_FATAL_FAILURE(push(keys, DKEY_CURSOR_RIGHT));
        page = waitPicture("review_new_unit_question", Asks, 5000);
    }
    ASSERT_TRUE(Asks(page)) << root.output();
    ASSERT_NO_FATAL_FAILURE(push(keys, DKEY_CURSOR_RIGHT));

    EXPECT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            return HostRoot_lFileSize(root.path(SNAPSHOTS + "S00002.DAT")) < 0 &&
                   HostRoot_lFileSize(root.path(SNAPSHOTS + "S00002.PNG")) < 0;
        },
        LONG_MS))
        << root.output();
    EXPECT_EQ(Thumbnail(root, "S00001"), first) << "the older snapshot stays";
    EXPECT_GT(HostRoot_lFileSize(root.path(SNAPSHOTS + "S00001.PNG")), 0);
    // EXIT closes the menu (and its dimming); the one before it is current now, alone in the list.
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            if (HostRoot_lGet(root, "CMNU") == NO_MENU) return true;
            push(keys, DKEY_EXIT);
            return false;
        },
        LONG_MS))
        << root.output();
    page = waitPicture("review_new_unit_deleted", [&](const std::vector<COLOR>& p)
                       { return SlotShows(p, TOP_SLOT, first) && SlotEmpty(p, MIDDLE_SLOT); });
    EXPECT_TRUE(SlotShows(page, TOP_SLOT, first)) << root.output();
    EXPECT_TRUE(SlotEmpty(page, MIDDLE_SLOT));
    ASSERT_TRUE(root.control("shutdown"));
    EXPECT_EQ(root.waitExit(20000), 10) << root.output();
}
} // namespace
