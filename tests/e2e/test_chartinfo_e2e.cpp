// The chart info menus in the whole program on a host root: a chart card in slot 0 with the
// coast card's chart and a port-services file of one port 2 km north of the boat, a receiver
// reporting the boat. On the chart view INFO opens the "Chart Info" menu; "Nearest Tide Station"
// finds none and shows its note; "Nearest Port" moves the cursor onto the port and opens the
// info dialog for it (a port with neither pilot-book page nor photo).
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

TEST(ChartInfoE2e, InfoOpensChartInfoNoTideStationIsNotedNearestPortMovesTheCursorOntoThePort)
{
    HostRoot root;
    const POSITION boat = {0.5, 0.5};
    POINT b;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&boat, &b));
    const std::string charts = root.path("dev/mmcblk0p1") + "/VUVEDAVA/CHARTS/";
    Write(charts + "COAST.NV2", coastcard::Build(b.x + 6400, b.y, PresentationKit_ucClassCode("LNDARE"),
                                                 PresentationKit_ucClassCode("COALNE")));
    bpgen::Data d;
    d.languages = {{1, "English", {"Water"}}};
    d.modes = {{1, 4, {{1, {0, 0}}}}};
    d.groups = {{1, 1, 0}};
    d.items = {{1, 1, 1}};
    bpgen::Site port;
    port.name = "Alpha", port.x = b.x, port.y = b.y + PORT_NORTH;
    d.sites = {port};
    Write(charts + "COAST.BP2", bpgen::Build(d));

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
