// The screen and the keys of the whole program on a host root: stand-in views registered
// through the start-up stand-in's control FIFO, keys through the key FIFO, pictures of the
// shown page taken with tools/fbshot as a person takes them.
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "support/screen_picture.h"
#include "support/key_fifo.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
// Colours of the stand-in views (by view number mod 8) and of a stand-in overlay's band.
constexpr COLOR VIEW_39 = 0x2A69, VIEW_46 = 0xA145, OVERLAY = 0xFFE0;
constexpr COLOR DIALOG_BODY = 0x5ACB;       // colour entry 237 of the standard palette
constexpr COLOR MENU_ROW_SELECTED = 0xFDC4; // entry 241

class Screen : public ::testing::Test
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
    // The shown page through tools/fbshot, saved under the test output as name.png.
    std::vector<COLOR> picture(const std::string& name) { return ScreenPicture_vTake(root, name); }
    static COLOR at(const std::vector<COLOR>& page, int x, int y) { return ScreenPicture_colAt(page, x, y); }
    // Waits for the shown page to have colour c at (x, y); the last picture.
    std::vector<COLOR> waitForPixel(const std::string& name, int x, int y, COLOR c)
    {
        std::vector<COLOR> page;
        for (int i = 0; i < 200; ++i)
        {
            page = picture(name);
            if (at(page, x, y) == c) break;
            usleep(50000);
        }
        EXPECT_EQ(at(page, x, y), c) << name << " at " << x << "," << y;
        return page;
    }
    long logMillis(const std::string& text) { return root.logMillis(text); }
};

TEST_F(Screen, ViewKeyShowsTheNextViewAndHeldPowerCountsDownAndPowersOff)
{
    startAndWait();
    // The capture review is a view of its own; these steps are about the other views.
    control("set SVCR 0", "control: set SVCR = 0");
    control("layer 39 0", "control: layer 39 over 0");
    control("layer 46 0", "control: layer 46 over 0");
    control("layer 240 39", "control: layer 240 over 39");
    control("set CVEW 39", "control: set CVEW = 39");
    std::vector<COLOR> page = waitForPixel("screen_view39", 400, 240, VIEW_39);
    EXPECT_EQ(at(page, 780, 30), OVERLAY) << "overlay 240 over view 39";

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(keys.tap(DKEY_VIEW));
    ASSERT_TRUE(root.waitForLog("update CVEW to 46", 5000)) << root.output();
    page = waitForPixel("screen_view46", 400, 240, VIEW_46);
    EXPECT_EQ(at(page, 780, 30), VIEW_46) << "overlay 240 belongs to view 39 only";

    // EXIT steps back through the same cycle, wrapping from the lowest view to the highest.
    for (int expect : {39, 46})
    {
        ASSERT_TRUE(keys.tap(DKEY_EXIT));
        (void)waitForPixel("screen_exit", 400, 240, expect == 39 ? VIEW_39 : VIEW_46);
    }

    ASSERT_TRUE(keys.press(DKEY_POWER));
    ASSERT_TRUE(root.waitForLog("shutdown countdown 2", 5000)) << root.output();
    const std::vector<COLOR> two = waitForPixel("screen_countdown_2", 400, 200, DIALOG_BODY);
    ASSERT_TRUE(root.waitForLog("shutdown countdown 1", 5000)) << root.output();
    // The digit changes: the text area of the dialog differs from the picture before.
    auto textDiffers = [&two](const std::vector<COLOR>& p)
    {
        for (int y = 225; y < 255 && !p.empty(); ++y)
            for (int x = 250; x < 550; ++x)
                if (at(p, x, y) != at(two, x, y)) return true;
        return false;
    };
    for (int i = 0; i < 100 && !textDiffers(page = picture("screen_countdown_1")); ++i)
        usleep(20000);
    EXPECT_TRUE(textDiffers(page)) << "\"1\" follows \"2\"";
    EXPECT_EQ(at(page, 400, 200), DIALOG_BODY);
    ASSERT_TRUE(root.waitForLog("shutdown countdown 0", 5000)) << root.output();
    ASSERT_TRUE(root.waitForLog("exit from file", 15000)) << root.output();
    EXPECT_EQ(root.waitExit(15000), 10);
    EXPECT_EQ(at(picture("screen_off"), 400, 240), 0) << "the display is blank after the power-off";
    const std::string out = root.output();
    EXPECT_NE(out.find("shutdown: settings saved"), std::string::npos) << out;
    EXPECT_NE(out.find("status 10"), std::string::npos) << out;
    // The countdown cannot run early: a second from one digit to the next.
    EXPECT_GE(logMillis("shutdown countdown 1") - logMillis("shutdown countdown 2"), 950);
    EXPECT_GE(logMillis("shutdown countdown 0") - logMillis("shutdown countdown 1"), 950);

    // The unit comes back in the view it was showing.
    startAndWait();
    EXPECT_TRUE(root.waitForLog("update CVEW to 46", 5000)) << root.output();
    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10);
}

TEST_F(Screen, QuietStartAndThePowerMenuBacklightReachesTheBrightnessFile)
{
    startAndWait();
    EXPECT_EQ(root.output().find("Unmounting"), std::string::npos) << "nothing is mounted on a fresh root";
    const std::string brightness = root.path("sys/class/backlight/pwm-backlight/brightness");
    const std::string before = HostRoot_sReadFile(brightness);

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // The display task takes POWER within 100 ms of its start, which may be after the line
    // above: a press before that gets the refusal click, and the user presses again.
    std::vector<COLOR> page;
    for (int i = 0; i < 5 && at(page, 780, 440) != MENU_ROW_SELECTED; ++i)
    {
        ASSERT_TRUE(keys.tap(DKEY_POWER));
        for (int j = 0; j < 20 && at(page, 780, 440) != MENU_ROW_SELECTED; ++j)
        {
            usleep(50000);
            page = picture("screen_power_menu");
        }
    }
    ASSERT_EQ(at(page, 780, 440), MENU_ROW_SELECTED) << "power menu";
    ASSERT_TRUE(keys.tap(DKEY_CURSOR_LEFT));
    usleep(200000); // a release and a press within one poll would be a change of direction only
    std::string after;
    for (int i = 0; i < 200 && (after = HostRoot_sReadFile(brightness)) == before; ++i)
        usleep(50000);
    EXPECT_NE(after, before);
    EXPECT_LT(atoi(after.c_str()), atoi(before.c_str())) << "one level dimmer";

    // Night mode on, in the row below: the backlight follows it to level 6.
    for (DKEY_ID k : {DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT})
    {
        ASSERT_TRUE(keys.tap(k));
        usleep(200000);
    }
    std::string night;
    for (int i = 0; i < 200 && (night = HostRoot_sReadFile(brightness)) == after; ++i)
        usleep(50000);
    EXPECT_LT(atoi(night.c_str()), atoi(after.c_str())) << "level 6 is dimmer than 9";
    (void)waitForPixel("screen_power_menu_night", 780, 388, MENU_ROW_SELECTED); // the second row's frame

    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10);
}
} // namespace
