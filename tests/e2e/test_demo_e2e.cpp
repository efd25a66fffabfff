// The shop demo of the whole program on a host root: a card script in slot 0 plays once the
// unit is put into the shop demonstration, stops at its first error and restarts with Exit;
// a card script too large to load is refused and the unit runs on.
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
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr COLOR DIALOG_BODY = 0x5ACB; // colour entry 237 of the standard palette

class Demo : public ::testing::Test
{
  protected:
    HostRoot root;

    // A card in slot 0 holding the script.
    void insertCard(const std::string& script)
    {
        ASSERT_EQ(mkdir(root.path("dev/mmcblk0p1").c_str(), 0755), 0);
        ASSERT_TRUE(HostRoot_bWriteFile(root.path("dev/mmcblk0p1/POSDemo.txt"), script));
    }
    // Starts the unit, waits for its first view and for the card task to have mounted the card, then puts the
    // unit into the shop demonstration.
    void startInDemo()
    {
        ASSERT_TRUE(root.start());
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
        // The review, the one background view of a host root, is shown first: until the view
        // task has registered it the page is the centred "No GPS Receiver Connected" box, which
        // the demo's own boxes would hide all but the edges of.
        ASSERT_TRUE(root.waitForLog("update CVEW to 155", 10000)) << root.output();
        ASSERT_TRUE(root.waitForLog("CBMI to 0, CSD0 to TRUE", 20000)) << root.output();
        control("set CCST 6", "control: set CCST = 6");
    }
    // The View presses 10 s apart before the script's first line, each taken at once through
    // the control seam (a step at a time: signals before the keyboard task waits count as
    // one), until the script reaches its first line.
    void skipPreamble(const std::string& firstLine)
    {
        for (int i = 0; i < 10 && count(firstLine) == 0; ++i)
        {
            const int steps = count("POS script: ");
            ASSERT_TRUE(root.control("demo step"));
            for (int t = 0; t < 100 && count("POS script: ") == steps; ++t)
                usleep(50000);
        }
        ASSERT_TRUE(root.waitForLog(firstLine, 5000)) << root.output();
    }
    // Pixels of the exit box's text (colour entry 35) along the bottom of the screen.
    int exitBoxPixels(const std::vector<COLOR>& page)
    {
        const COLOR text = ScreenPicture_colStandard(35);
        int n = 0;
        for (size_t y = 440; y < 480 && !page.empty(); ++y)
            for (size_t x = 200; x < 600; ++x)
                n += page[y * 800 + x] == text;
        return n;
    }
    void control(const std::string& line, const std::string& expectLog)
    {
        {
            std::ofstream f(root.path("tmp/lorvat/control"));
            f << line << "\n";
        }
        ASSERT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
    }
    int count(const std::string& text)
    {
        const std::string out = root.output();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    }
    std::vector<COLOR> picture(const std::string& name) { return ScreenPicture_vTake(root, name); }
    // Pixels of the dialog body in the middle of the screen.
    int dialogPixels(const std::vector<COLOR>& page)
    {
        int n = 0;
        for (size_t y = 200; y < 280 && !page.empty(); ++y)
            for (size_t x = 300; x < 500; ++x)
                n += page[y * 800 + x] == DIALOG_BODY;
        return n;
    }
};

TEST_F(Demo, CardScriptPlaysStopsAtABadViewAndExitRestartsIt)
{
    insertCard("VIEW Screen Snapshot View\nSET SDBO 1\nWAIT 2.55\nVIEW Nowhere\n");
    startInDemo();
    ASSERT_TRUE(root.waitForLog("POSDemo.txt loaded", 10000)) << root.output();
    skipPreamble("POS script: VIEW Screen Snapshot View (next step in 100 ms)");
    control("get CVEW", "control: CVEW = 155");
    ASSERT_TRUE(root.waitForLog("POS script: SET SDBO 1 (next step in 300 ms)", 5000)) << root.output();
    control("get SDBO", "control: SDBO = 1");
    ASSERT_TRUE(root.waitForLog("POS script: WAIT 2.55 (next step in 2500 ms)", 5000)) << root.output();
    ASSERT_TRUE(root.waitForLog("POS script stopped: Bad view name in POS script", 10000)) << root.output();
    std::vector<COLOR> page;
    for (int i = 0; i < 100 && dialogPixels(page) < 1000; ++i)
    {
        page = picture("demo_bad_view");
        usleep(50000);
    }
    EXPECT_GE(dialogPixels(page), 1000) << "the error is not shown";
    EXPECT_GE(exitBoxPixels(page), 100) << "the exit box is not shown";

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // The customer has the unit now: the error is gone, and the script starts again from its
    // beginning once three minutes pass without a key. Both boxes go with the redraw the
    // restart asks for, while Exit is still held (its release would ask for one as well).
    ASSERT_TRUE(keys.press(DKEY_EXIT));
    ASSERT_TRUE(root.waitForLog("POS tutorial restarted", 5000)) << root.output();
    for (int i = 0; i < 15 && (dialogPixels(page) >= 1000 || exitBoxPixels(page) > 0); ++i)
    {
        page = picture("demo_after_exit");
        usleep(50000);
    }
    ASSERT_TRUE(keys.release(DKEY_EXIT));
    EXPECT_LT(dialogPixels(page), 1000) << "the error still shows after Exit";
    EXPECT_EQ(exitBoxPixels(page), 0) << "the exit box still shows after Exit";
    EXPECT_EQ(count("POSDemo.txt loaded"), 1);
}

TEST_F(Demo, OversizedCardScriptIsReportedAndTheUnitRunsOn)
{
    insertCard("");
    ASSERT_EQ(truncate(root.path("dev/mmcblk0p1/POSDemo.txt").c_str(), 4 << 20), 0);
    startInDemo();
    ASSERT_TRUE(root.waitForLog("POSDemo.txt refused (4194304 bytes)", 10000)) << root.output();
    // One box: outward from its own gold edge on the middle row no further box edge shows.
    // A frame drawn while the view task moves on from a view that is not there shows its
    // "No GPS Receiver Connected" page behind the box; the frame after it must not.
    constexpr COLOR LIGHT_GOLD = 0xFF12, GOLD = 0xFDC4; // colour entries 240 and 241
    std::vector<COLOR> page;
    auto gold = [&](int x)
    { return !page.empty() && (page[240 * 800 + x] == LIGHT_GOLD || page[240 * 800 + x] == GOLD); };
    auto secondFrame = [&]()
    {
        int left = 399, right = 400;
        while (left > 0 && !gold(left))
            --left;
        while (right < 799 && !gold(right))
            ++right;
        for (int x = left - 8; x > left - 80 && x >= 0; --x)
            if (gold(x)) return true;
        for (int x = right + 8; x < right + 80 && x < 800; ++x)
            if (gold(x)) return true;
        return left <= 100 || right >= 700; // no box edge at all
    };
    for (int i = 0; i < 100 && (dialogPixels(page) < 1000 || secondFrame()); ++i)
    {
        page = picture("demo_oversized");
        usleep(50000);
    }
    EXPECT_GE(dialogPixels(page), 1000) << "the refusal is not shown";
    EXPECT_FALSE(secondFrame()) << "a second box frame shows beside the refusal";
    control("get CCST", "control: CCST = 6");
}
} // namespace
