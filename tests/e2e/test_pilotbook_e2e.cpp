// The pilot book of a chart card in the whole program on a host root, tried as a new user
// would: a card in slot 1 only, brought as the card task brings one (its folder
// ROOT/dev/mmcblk2p1, ROOT/mnt/mmc1 linking to it as the host layer mounts it, then CSD1), the
// chart and pilot-book view shown, the page read with the cursor and Go To keys.
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
// The pane at SZCH 50: screen columns 403 to 799, the page bitmap's column 1 at 403.
constexpr int PANE_LEFT = 403, PANE_RIGHT = 799;
constexpr COLOR PAGE_BACKGROUND = 0x3A08; // entry 238, and the page's 0x80003A08
constexpr COLOR SLIDER = 0xFDC4;          // entry 241
constexpr COLOR TITLE = 0xFFFF;           // entry 35
// The stand-in button icons' frames: normal, focused, unavailable.
constexpr COLOR BUTTON = 0xA514, BUTTON_FOCUSED = 0xFE80, BUTTON_UNAVAILABLE = 0x528A;

void Write(const std::string& path, const std::string& bytes)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') (void)mkdir(path.substr(0, i).c_str(), 0777);
    ASSERT_TRUE(HostRoot_bWriteFile(path, bytes)) << path;
}

std::string Home()
{
    std::string s = "<HTML><HEAD><TITLE>Costa Verde</TITLE></HEAD><BODY>\n<H1>Costa Verde</H1>\n"
                    "<P>The pilot book of this chart card: approaches, harbours and marinas of the coast, "
                    "from north to south.</P>\n<P><A HREF=\"5.HTM\">Porto Grande</A> - page five</P>\n"
                    "<P><A HREF=\"Ports/3.htm\">Ports</A></P>\n";
    for (int i = 1; i <= 30; ++i)
        s += "Harbour note " + std::to_string(i) + ": depths, lights and berths.<BR>\n";
    return s + "</BODY></HTML>\n";
}

// The picture of the pane's buttons: the frame colour at the top-left of each icon (44 x 30,
// centred on y 19 in their thirds of the bar).
COLOR Button(const std::vector<COLOR>& page, int which)
{
    const int L = 1, W = 398;
    const int centres[3] = {L + (W - L + 3) / 6, L + (W - L + 1) / 2, L + (5 * (W - L) + 3) / 6};
    return ScreenPicture_colAt(page, PANE_LEFT - 1 + centres[which] - 22, 19 + 15 - 1);
}

bool Any(const std::vector<COLOR>& page, int x0, int y0, int x1, int y1, COLOR c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (ScreenPicture_colAt(page, x, y) == c) return true;
    return false;
}

TEST(PilotBookE2e, ACardInSlotOneShowsItsPilotBookInThePane)
{
    HostRoot root;
    // A receiver with a fix for the chart pane beside the pilot book: without one the chart
    // layer raises "No GPS Receiver Connected", whose banner comes over the view and takes a key.
    GpsLine gps(root, [](int s) { return GpsLine_sFix(s, "4530.0000", 'N', "01230.0000", 'E', 0.0); });
    gps.start();
    const std::string card = root.path("dev/mmcblk2p1");
    Write(card + "/VUVEDAVA/CHARTS/PB/INDEX.PBP", Home());
    Write(card + "/VUVEDAVA/CHARTS/PB/4.PBP", "<H2>Page four</H2>Porto Piccolo.");
    Write(card + "/VUVEDAVA/CHARTS/PB/5.PBP", "<H2>Page five</H2>Porto Grande: enter from the north.");
    Write(card + "/VUVEDAVA/CHARTS/PB/PORTS/3.PBP", "<H2>Ports</H2><A HREF=EMPTY.PBP>An empty page</A>");
    Write(card + "/VUVEDAVA/CHARTS/PB/PORTS/EMPTY.PBP", "<!-- nothing yet -->");
    HostStart how;
    how.extraSeeds = {"set SVCH 1", "set SZCH 50", "set SDBO 0"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    // The whole-program start lets the late tasks begin after the system runs: the pilot book
    // is announced (IPPB) once the navigation task, which adds the view for it, listens.
    ASSERT_TRUE(root.waitForLog("T_HTML_vMain: LWP ID")) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The receiver's first fix (its date sets the clock) ends the banner the chart pane raised
    // while there was none, which would take the first key.
    ASSERT_TRUE(root.waitForLog("set system date", 20000)) << root.output();
    // The card task mounts the card of slot 1 at its first scan.
    ASSERT_TRUE(root.waitForLog("CBMI to 0, CSD1 to TRUE", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.control("set CVAS 3"));
    bool bShown = false;
    for (int attempt = 0; attempt < 3 && !bShown; ++attempt)
    {
        ASSERT_TRUE(root.control("set CSD1 0"));
        ASSERT_TRUE(root.control("set CSD1 1"));
        for (int i = 0; i < 10 && !bShown; ++i)
        {
            ASSERT_TRUE(root.control("set CVEW 49"));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(root.control("get CVEW"));
            bShown = root.waitForLog("control: CVEW = 49", 300);
        }
    }
    ASSERT_TRUE(bShown) << root.output();
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "IPPB") == 1; }, 20000)) << root.output();

    // The home page: title, text on the page's background, the slider, three unavailable buttons.
    std::vector<COLOR> page =
        ScreenPicture_vWaitFor(root, "pilotbook_home", PANE_LEFT + 5, 300, PAGE_BACKGROUND);
    ASSERT_EQ(PAGE_BACKGROUND, ScreenPicture_colAt(page, PANE_LEFT + 5, 300)) << root.output();
    EXPECT_TRUE(Any(page, PANE_LEFT + 100, 440, PANE_LEFT + 300, 475, TITLE));
    EXPECT_TRUE(Any(page, PANE_LEFT + 14, 380, PANE_LEFT + 300, 427, 0xFFFF)); // the page's text
    EXPECT_TRUE(Any(page, PANE_RIGHT - 5, 42, PANE_RIGHT - 2, 430, SLIDER));
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(BUTTON_UNAVAILABLE, Button(page, b)) << b;

    // Right focuses the link, Go To opens page 5: previous and home work, next does not.
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto tap = [&](DKEY_ID k)
    {
        ASSERT_TRUE(keys.tap(k));
        std::this_thread::sleep_for(std::chrono::milliseconds(370));
    };
    auto waitButtons = [&](const std::string& name, COLOR prev, COLOR home, COLOR next)
    {
        for (int i = 0; i < 100; ++i)
        {
            page = ScreenPicture_vTake(root, name);
            if (Button(page, 0) == prev && Button(page, 1) == home && Button(page, 2) == next) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_GOTO);
    EXPECT_TRUE(waitButtons("pilotbook_page5", BUTTON, BUTTON, BUTTON_UNAVAILABLE)) << root.output();
    // Right goes to previous; Go To opens page 4 (no 3 on the card, a 5 after it).
    tap(DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(waitButtons("pilotbook_page5_previous", BUTTON_FOCUSED, BUTTON, BUTTON_UNAVAILABLE))
        << root.output();
    tap(DKEY_GOTO);
    EXPECT_TRUE(waitButtons("pilotbook_page4", BUTTON_UNAVAILABLE, BUTTON, BUTTON)) << root.output();
    // Page 4 has no link: Right goes past the unavailable previous button to home.
    tap(DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(waitButtons("pilotbook_page4_home", BUTTON_UNAVAILABLE, BUTTON_FOCUSED, BUTTON))
        << root.output();
    tap(DKEY_GOTO);
    EXPECT_TRUE(
        waitButtons("pilotbook_home_again", BUTTON_UNAVAILABLE, BUTTON_UNAVAILABLE, BUTTON_UNAVAILABLE))
        << root.output();
    // The second link opens ports/3; its link to an empty page goes once to the index above.
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_GOTO);
    EXPECT_TRUE(waitButtons("pilotbook_ports3", BUTTON_UNAVAILABLE, BUTTON, BUTTON_UNAVAILABLE))
        << root.output();
    tap(DKEY_CURSOR_RIGHT);
    tap(DKEY_GOTO);
    EXPECT_TRUE(root.waitForLog("is empty, showing /mnt/mmc1/vuvedava/charts/pb/index.pbp")) << root.output();
    EXPECT_TRUE(
        waitButtons("pilotbook_redirected", BUTTON_UNAVAILABLE, BUTTON_UNAVAILABLE, BUTTON_UNAVAILABLE))
        << root.output();

    // Zoom Out to the end of the home page; a line down there is refused with the bad click
    // (its second tone, 650 Hz at the normal pitch).
    for (int i = 0; i < 5; ++i)
        tap(DKEY_ZOOM_OUT);
    page = ScreenPicture_vTake(root, "pilotbook_home_end");
    EXPECT_TRUE(Any(page, PANE_RIGHT - 5, 42, PANE_RIGHT - 2, 44, SLIDER));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t before = HostRoot_sReadFile(root.path("dev/buzzer0")).size();
    tap(DKEY_CURSOR_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string tones = HostRoot_sReadFile(root.path("dev/buzzer0")).substr(before);
    bool bBad = false;
    for (size_t at = 0; at + 4 <= tones.size(); at += 4)
    {
        float hz = 0;
        memcpy(&hz, tones.data() + at, 4);
        bBad = bBad || hz == 650.0f;
    }
    EXPECT_TRUE(bBad) << tones.size() << " bytes of tones";
}
} // namespace
