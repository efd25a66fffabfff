// The chart info menus in the whole program on a host root: a chart card in slot 0 with the
// coast card's chart and a port-services file of one port 2 km north of the boat, a receiver
// reporting the boat. On the chart view INFO opens the "Chart Info" menu; "Nearest Tide Station"
// finds none and shows its note; "Nearest Port" moves the cursor onto the port and opens the
// info dialog for it (a port with neither pilot-book page nor photo). On a new unit, a port with
// a pilot-book page offers its menu, whose "Pilot Book" shows the page.
#include "fixtures/bp_gen.h"
#include "fixtures/coast_card.h"
#include "position/nv.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/presentation_window.h"
#include "support/screen_picture.h"
#include "system/datadict.h"
#include "ui/u_menu.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr int32_t PORT_NORTH = 2000; // metres

std::string Fix(int second)
{
    return GpsLine_sFix(second, "0030.0000", 'N', "00030.0000", 'E', 0.0);
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(HostRoot_bWriteFile(path, std::string(bytes.begin(), bytes.end()))) << path;
}

void Tap(KeyFifo& keys, DKEY_ID key)
{
    ASSERT_TRUE(keys.tap(key));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The coast card in slot 0: its chart beside the boat and one port PORT_NORTH north of it, the
// port naming the pilot-book page given (if one is). The boat in chart metres.
POINT CoastCard(const HostRoot& root, const std::string& page)
{
    const POSITION boat = {0.5, 0.5};
    POINT b = {0, 0};
    EXPECT_EQ(NV_SUCCESS, nv_DegrToMeter(&boat, &b));
    const std::string charts = root.path("dev/mmcblk0p1") + "/VUVEDAVA/CHARTS/";
    Write(charts + "COAST.NV2", coastcard::Build(b.x + 6400, b.y, PresentationKit_ucClassCode("LNDARE"),
                                                 PresentationKit_ucClassCode("COALNE")));
    Write(charts + "COAST.BP2", bpgen::Build(bpgen::OnePort("Alpha", b.x, b.y + PORT_NORTH, page)));
    return b;
}

TEST(ChartInfoE2e, InfoOpensChartInfoNoTideStationIsNotedNearestPortMovesTheCursorOntoThePort)
{
    HostRoot root;
    const POINT b = CoastCard(root, "");
    const POINT port = {b.x, b.y + PORT_NORTH};

    GpsLine gps(root, Fix);
    gps.start();
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SVOS 0", "set SNCS 17", "set SCOR 0", "set SAIS 0"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The card was in its slot at power-on: the card task mounts it as the unit starts.
    ASSERT_TRUE(HostRoot_bCardMounted(root, 0)) << root.output();
    bool bShown = false;
    for (int i = 0; i < 60 && !bShown; ++i)
    {
        ASSERT_TRUE(root.control("set CVEW 39"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bShown = HostRoot_lGet(root, "CVEW") == 39 && HostRoot_lGet(root, "ILAT") == b.y;
    }
    ASSERT_TRUE(bShown) << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto openChartInfo = [&]
    {
        Tap(keys, DKEY_INFO);
        return HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == INFO_MENU; }, 5000);
    };

    // INFO: the menu of the chart near the boat.
    ASSERT_TRUE(openChartInfo()) << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::vector<COLOR> menu = ScreenPicture_vTake(root, "chart_info_e2e_menu");
    ASSERT_FALSE(menu.empty());

    // Down (past the menu's quiet time), Right: Nearest Tide Station finds none.
    Tap(keys, DKEY_CURSOR_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == NO_MENU; }, 5000))
        << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<COLOR> noTide = ScreenPicture_vTake(root, "chart_info_e2e_no_tide");
    ASSERT_FALSE(noTide.empty());
    // The note's band over the top of the chart (land there under the menu a moment before).
    EXPECT_NE(ScreenPicture_colAt(menu, 20, 470), ScreenPicture_colAt(noTide, 20, 470));
    EXPECT_EQ(ScreenPicture_colAt(menu, 20, 300), ScreenPicture_colAt(noTide, 20, 300));
    EXPECT_NE(1, HostRoot_lGet(root, "ICAC")) << "the cursor stays off";
    Tap(keys, DKEY_EXIT);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // INFO, Right: Nearest Port puts the cursor on the port, 2 km north of the boat.
    ASSERT_TRUE(openChartInfo()) << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(HostRoot_bWaitFor(
        [&] { return HostRoot_lGet(root, "ICLT") == port.y && HostRoot_lGet(root, "ICLN") == port.x; }, 5000))
        << root.output();
    EXPECT_EQ(1, HostRoot_lGet(root, "ICAC"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<COLOR> atPort = ScreenPicture_vTake(root, "chart_info_e2e_nearest_port");
    ASSERT_FALSE(atPort.empty());
}
} // namespace

namespace
{
constexpr long NO_INFO_CHART_VIEW = 48, PILOT_BOOK_VIEW = 49, SNAPSHOT_VIEW = 155;
constexpr COLOR PAGE_TEXT = 0xFFFF;

// A new unit, its chart card's port naming a pilot-book page: INFO, Nearest Port puts the
// cursor on the port and offers the port's menu, whose Pilot Book item turns the chart and
// pilot-book view on and shows the port's page in the pane.
TEST(ChartInfoE2e, ANewUnitOpensThePortsPilotBookPageFromNearestPort)
{
    HostRoot root;
    const POINT b = CoastCard(root, "\\PORTS\\ALPHA.HTM");
    const POINT port = {b.x, b.y + PORT_NORTH};
    const std::string charts = root.path("dev/mmcblk0p1") + "/VUVEDAVA/CHARTS/";
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    Write(charts + "PB/INDEX.PBP", text("<H1>Costa Verde</H1><P>Approaches and harbours.</P>"));
    // The port's page runs down the pane, the home page (which the task shows first) does not.
    std::string alpha =
        "<TITLE>Alpha</TITLE><H1>Alpha</H1><P>Enter from the south on the leading lights.</P>";
    for (int i = 1; i <= 12; ++i)
        alpha += "Berth " + std::to_string(i) + ": 3 m alongside.<BR>";
    Write(charts + "PB/PORTS/ALPHA.PBP", text(alpha));

    GpsLine gps(root, Fix);
    gps.start();
    ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The card task mounts the card of slot 0 at its first scan.
    ASSERT_TRUE(root.waitForLog("CSD0 to TRUE", STARTED_MS)) << root.output();
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "ILAT") == b.y; }, 20000))
        << root.output();
    ASSERT_TRUE(HostRoot_bGet(root, "IPPB", 1, 20000)) << root.output();
    EXPECT_EQ(0, HostRoot_lGet(root, "SVCH")) << "a new unit has the pilot-book view off";
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // A new unit shows the snapshot view first; VIEW steps to the chart without data boxes.
    long view = -1;
    for (int i = 0; i < 60 && view != NO_INFO_CHART_VIEW; ++i)
    {
        Tap(keys, DKEY_VIEW);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        view = HostRoot_lGet(root, "CVEW");
        if (view == SNAPSHOT_VIEW) std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ASSERT_EQ(NO_INFO_CHART_VIEW, view) << root.output();

    // INFO, Right: Nearest Port; the port has a page, so its menu comes (Port Information, Pilot Book).
    bool bMenu = false;
    for (int i = 0; i < 5 && !bMenu; ++i)
    {
        Tap(keys, DKEY_INFO);
        bMenu = HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == INFO_MENU; }, 3000);
    }
    ASSERT_TRUE(bMenu) << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(HostRoot_bWaitFor(
        [&] { return HostRoot_lGet(root, "ICLT") == port.y && HostRoot_lGet(root, "ICLN") == port.x; }, 5000))
        << root.output();
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == INFO_MENU; }, 5000))
        << root.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::vector<COLOR> menu = ScreenPicture_vTake(root, "chart_info_e2e_port_menu");
    ASSERT_FALSE(menu.empty());
    Tap(keys, DKEY_CURSOR_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Tap(keys, DKEY_CURSOR_RIGHT);

    // The port's page in the chart and pilot-book view, the view switched on for it.
    EXPECT_TRUE(root.waitForLog("nav info: pilot book at", 10000)) << root.output();
    EXPECT_TRUE(HostRoot_bGet(root, "CVEW", PILOT_BOOK_VIEW, 10000)) << root.output();
    EXPECT_EQ(1, HostRoot_lGet(root, "SVCH"));
    // The berths' lines in the lower half of the pane: the port's page, not the home page.
    auto berths = [](const std::vector<COLOR>& page)
    {
        for (int y = 100; y < 240; ++y)
            for (int x = 417; x < 500; ++x)
                if (ScreenPicture_colAt(page, x, y) == PAGE_TEXT) return true;
        return false;
    };
    std::vector<COLOR> page;
    for (int i = 0; i < 100 && !berths(page); ++i)
    {
        page = ScreenPicture_vTake(root, "chart_info_e2e_pilot_book");
        if (!berths(page)) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(berths(page)) << root.output();
    EXPECT_EQ(ScreenPicture_colStandard(238), ScreenPicture_colAt(page, 408, 300)) << "the page's background";
}
} // namespace
