// The menus of the whole program on a host root: the MENU key opens the main menu, EXIT
// closes it, and a value chosen in it is saved at shutdown and back after a restart.
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "support/screen_picture.h"
#include "support/key_fifo.h"
#include "ui/u_menu.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr COLOR MENU_BODY = 0x5ACB;     // colour entry 237 of the standard palette
constexpr COLOR MENU_SELECTED = 0xFDC4; // entry 241
// A point on the lower edge of the current tab's header frame (the cursor on the tab strip),
// one in the first row's body and one on the lower edge of the focus frame of the first row
// (lower edge at y 385). The menu is centred: these hold for any width from 200 to 560.
constexpr int TITLE_X = 300, TITLE_Y = 441, BODY_X = 300, BODY_Y = 390, FIRST_ITEM_Y = 385;

class MenuProgram : public ::testing::Test
{
  protected:
    HostRoot root;

    void startAndWait()
    {
        ASSERT_TRUE(root.start());
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    }
    void control(const std::string& line, const std::string& expectLog)
    {
        {
            std::ofstream f(root.path("tmp/lorvat/control"));
            f << line << "\n";
        }
        ASSERT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
    }
    int shutdown()
    {
        std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
        int status = root.waitExit(10000);
        if (status != 10) ADD_FAILURE() << "shutdown ended with " << status << "\n" << root.output();
        return status;
    }
    std::vector<COLOR> picture(const std::string& name) { return ScreenPicture_vTake(root, name); }
    static COLOR at(const std::vector<COLOR>& page, int x, int y) { return ScreenPicture_colAt(page, x, y); }
    // Waits for the shown page to have (or, with bIs FALSE, not to have) colour c at (x, y).
    std::vector<COLOR> waitForPixel(const std::string& name, int x, int y, COLOR c, bool bIs = true)
    {
        // Up to a minute: on a loaded machine each picture can take seconds.
        std::vector<COLOR> page;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do
        {
            page = picture(name);
            if (!page.empty() && (at(page, x, y) == c) == bIs) break;
            usleep(50000);
        } while (std::chrono::steady_clock::now() < end);
        EXPECT_EQ(at(page, x, y) == c, bIs) << name << " at " << x << "," << y << "\n" << root.output();
        return page;
    }
    // CMNU as the menu task last published it.
    U32 menuState()
    {
        const std::string key = "control: CMNU = ";
        auto count = [&](const std::string& out)
        {
            size_t n = 0;
            for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
                ++n;
            return n;
        };
        const size_t before = count(root.output());
        EXPECT_TRUE(root.control("get CMNU"));
        std::string out;
        for (int i = 0; i < 200 && count(out = root.output()) == before; ++i)
            usleep(20000);
        const size_t at = out.rfind(key);
        return at == std::string::npos ? 9999u : (U32)strtoul(out.c_str() + at + key.size(), nullptr, 10);
    }
    // Waits for the menu task to publish the state; a state other than NO_MENU is taken once
    // CMNU has left NO_MENU, so the caller sees which menu opened.
    bool waitForMenu(U32 want)
    {
        for (int i = 0; i < 100; ++i)
        {
            const U32 now = menuState();
            if (now == want) return true;
            if (want != NO_MENU && now != NO_MENU) return false;
            usleep(20000);
        }
        return false;
    }
    // The capture review is a view of its own, with an express menu: with no view shown
    // (CVEW -2) MENU opens the main menu.
    void startWithNoView()
    {
        startAndWait();
        control("set SVCR 0", "control: set SVCR = 0");
        control("set CVEW 4294967294", "control: set CVEW = 4294967294");
    }
    static void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        usleep(100000);
    }
};

TEST_F(MenuProgram, MenuKeyOpensTheMainMenuExitClosesItAndAChosenValueSurvivesARestart)
{
    startWithNoView();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_MENU);
    std::vector<COLOR> page = waitForPixel("menu_open", TITLE_X, TITLE_Y, MENU_SELECTED);
    EXPECT_EQ(at(page, BODY_X, BODY_Y), MENU_BODY);
    tap(keys, DKEY_EXIT);
    (void)waitForPixel("menu_closed", TITLE_X, TITLE_Y, MENU_SELECTED, false);

    // MENU, Down to the Setup tab's first item, Right: its next choice, written by the menu
    // task (which logs the write) and saved at shutdown.
    tap(keys, DKEY_MENU);
    (void)waitForPixel("menu_again", TITLE_X, TITLE_Y, MENU_SELECTED);
    tap(keys, DKEY_CURSOR_DOWN);
    (void)waitForPixel("menu_first_item", BODY_X, FIRST_ITEM_Y, MENU_SELECTED);
    usleep(700000); // Left and Right wait half a second after Up and Down
    tap(keys, DKEY_CURSOR_RIGHT);
    // The first "T_MENU: ABCD = n" line.
    std::string id, value;
    for (int i = 0; i < 100 && id.empty(); ++i)
    {
        const std::string out = root.output();
        for (size_t at = out.find("T_MENU: "); at != std::string::npos; at = out.find("T_MENU: ", at + 1))
            if (out.compare(at + 12, 3, " = ") == 0)
            {
                id = out.substr(at + 8, 4);
                value = out.substr(at + 15, out.find('\n', at) - (at + 15));
                break;
            }
        if (id.empty()) usleep(50000);
    }
    ASSERT_FALSE(id.empty()) << root.output();
    control("get " + id, "control: " + id + " = " + value);
    EXPECT_EQ(shutdown(), 10);

    startAndWait();
    control("get " + id, "control: " + id + " = " + value);
    EXPECT_EQ(shutdown(), 10);
}
TEST_F(MenuProgram, AConfirmingActionShowsTheConfirmationBoxOverTheMenuAndExitTakesItAway)
{
    startWithNoView();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    tap(keys, DKEY_MENU);
    (void)waitForPixel("confirm_menu", TITLE_X, TITLE_Y, MENU_SELECTED);
    // Setup: the units of depth and of temperature, the user mode, the language, then
    // "Restore Defaults".
    for (int i = 0; i < 5; ++i)
    {
        tap(keys, DKEY_CURSOR_DOWN);
        (void)waitForPixel("confirm_row", BODY_X, FIRST_ITEM_Y - i * 54, MENU_SELECTED);
    }
    usleep(700000);
    tap(keys, DKEY_CURSOR_RIGHT);
    // "Confirm:" with one line and both choices: 420 x 135, centred, its gold edge inside
    // the black outline.
    constexpr int BOX_X = (800 - 420) / 2, BOX_Y = (480 - 135) / 2;
    constexpr COLOR LIGHT_GOLD = 0xFF12; // colour entry 240
    std::vector<COLOR> page = waitForPixel("confirm_box", BOX_X + 1, BOX_Y + 60, LIGHT_GOLD);
    EXPECT_EQ(at(page, BOX_X, BOX_Y + 60), 0x0000);
    EXPECT_EQ(at(page, BOX_X + 10, BOX_Y + 135 - 40), 0x3A08) << "title bar";
    tap(keys, DKEY_EXIT);
    (void)waitForPixel("confirm_gone", BOX_X + 1, BOX_Y + 60, LIGHT_GOLD, false);
    EXPECT_EQ(shutdown(), 10);
}
// The review registers its express items when the view task takes the start command; keys
// reach the menu task ahead of registrations still queued for it, so a MENU pressed that
// early finds no items and opens the main menu. Here the main menu is closed again and MENU
// pressed once more until the express menu opens.
TEST_F(MenuProgram, MenuOverTheSnapshotReviewOpensItsExpressMenuAndExitClosesIt)
{
    startAndWait();
    control("set CVEW 155", "control: set CVEW = 155");
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    U32 state = NO_MENU;
    for (int i = 0; i < 50 && state != EXPRESS_MENU; ++i)
    {
        if (state != NO_MENU)
        {
            tap(keys, DKEY_EXIT);
            ASSERT_TRUE(waitForMenu(NO_MENU));
        }
        tap(keys, DKEY_MENU);
        state = waitForMenu(EXPRESS_MENU) ? EXPRESS_MENU : menuState();
    }
    ASSERT_EQ(state, (U32)EXPRESS_MENU) << root.output();
    // One row ("Delete All Images", with no card), no title bar: the window from the top
    // edge down to 478 - 54, centred and 378 wide; the focus frame's lower edge on the row's
    // lower edge at 425.
    constexpr int ROW_X = 400, ROW_Y = 450, ROW_BOTTOM = 425;
    std::vector<COLOR> page = waitForPixel("review_express", ROW_X, ROW_Y, MENU_BODY);
    EXPECT_EQ(at(page, ROW_X, ROW_BOTTOM), MENU_SELECTED);
    EXPECT_NE(at(page, ROW_X, ROW_BOTTOM - 3), MENU_BODY) << "nothing below the one row";
    tap(keys, DKEY_EXIT);
    ASSERT_TRUE(waitForMenu(NO_MENU));
    (void)waitForPixel("review_express_closed", ROW_X, ROW_BOTTOM, MENU_SELECTED, false);
    EXPECT_EQ(shutdown(), 10);
}
} // namespace
