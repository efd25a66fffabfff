// The information dialog's tide, current and AIS lines in the whole program on a new unit: a
// chart card in slot 0 whose port-services file holds the tide card's stations, a tide
// station 1 km north of the boat and a current station 1 km south, a receiver reporting the
// boat and an AIS line reporting a ship 2 km east. INFO > "Nearest Tide Station" puts the
// cursor on the tide station and opens the dialog: its lines, with the ship's, and the day's
// tide graph with its now marker; "Nearest Current Station" does the same with the current.
#include "fixtures/bp_gen.h"
#include "fixtures/coast_card.h"
#include "position/nv.h"
#include "support/ais_sentence.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/presentation_window.h"
#include "support/pty.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t STATION_OFF = 1000, SHIP_EAST = 2000; // metres

std::string Fix(int second)
{
    return GpsLine_sFix(second, "0030.0000", 'N', "00030.0000", 'E', 0.0);
}

// The longest run of colour c down one column of the page.
int LongestColumnRun(const std::vector<COLOR>& page, COLOR c)
{
    int best = 0;
    for (int x = 0; x < 800; ++x)
        for (int y = 0, run = 0; y < 480; ++y)
        {
            run = ScreenPicture_colAt(page, x, y) == c ? run + 1 : 0;
            best = std::max(best, run);
        }
    return best;
}

// The ship's position report every half second on the AIS line, reading what the unit sends.
class AisFeed
{
  public:
    AisFeed(const HostRoot& root, const std::string& line) : m_pty(root.path("dev/ttyO3")), m_line(line) {}
    ~AisFeed()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    void start()
    {
        m_thread = std::thread(
            [this]
            {
                while (!m_stop)
                {
                    m_pty.Write(m_line);
                    (void)m_pty.Read(1 << 16, 500);
                }
            });
    }

  private:
    Pty m_pty;
    const std::string m_line;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(InfoStationsE2e, NearestTideAndCurrentStationsOpenTheirLinesWithTheShipAndTheirGraphs)
{
    HostRoot root;
    const POSITION boat = {0.5, 0.5};
    POINT b;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&boat, &b));
    const std::string charts = root.path("dev/mmcblk0p1") + "/VUVEDAVA/CHARTS/";
    std::filesystem::create_directories(charts);
    const std::vector<uint8_t> chart = coastcard::Build(
        b.x + 6400, b.y, PresentationKit_ucClassCode("LNDARE"), PresentationKit_ucClassCode("COALNE"));
    ASSERT_TRUE(HostRoot_bWriteFile(charts + "COAST.NV2", std::string(chart.begin(), chart.end())));
    // Alpha (a harmonic tide) north of the boat, Narrows (a reversing current) south; the card's
    // other stations far away, so that each search finds these two.
    bpgen::Data d = bpgen::TideCard();
    for (bpgen::Site& s : d.sites)
        s.x = b.x + 900000, s.y = b.y;
    d.sites[bpgen::TC_ALPHA - 1].x = b.x, d.sites[bpgen::TC_ALPHA - 1].y = b.y + STATION_OFF;
    d.sites[bpgen::TC_NARROWS - 1].x = b.x, d.sites[bpgen::TC_NARROWS - 1].y = b.y - STATION_OFF;
    const std::vector<uint8_t> bp = bpgen::Build(d);
    ASSERT_TRUE(HostRoot_bWriteFile(charts + "COAST.BP2", std::string(bp.begin(), bp.end())));

    GpsLine gps(root, Fix);
    gps.start();
    POINT ship = {b.x + SHIP_EAST, b.y};
    POSITION shipPos{0.0, 0.0};
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&ship, &shipPos));
    // At rest, so that its lines hold still while the dialog is scrolled.
    AisFeed ais(root, AisLine(AisType1(244660000, shipPos.lat, shipPos.lon, 0.0, 270.0)));
    ais.start();
    ASSERT_TRUE(HostRoot_bStartNewUnit(root, {"set SAIS 1"})) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The card was in its slot at power-on: the card task mounts it as the unit starts.
    ASSERT_TRUE(HostRoot_bCardMounted(root, 0)) << root.output();
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            if (HostRoot_lGet(root, "CVEW") != 39) (void)root.control("set CVEW 39");
            return HostRoot_lGet(root, "CVEW") == 39 && HostRoot_lGet(root, "ILAT") == b.y &&
                   HostRoot_lGet(root, "ICPM") > 0;
        },
        90000))
        << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    auto tap = [&](DKEY_ID key, int afterMs)
    {
        ASSERT_TRUE(keys.tap(key));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    };
    const COLOR marker = ScreenPicture_colStandard(241);

    // INFO; Down (past the menu's quiet time) downs times and Right: the nearest station of the entry.
    auto openNearest = [&](int downs, int32_t stationY, const std::string& name)
    {
        std::vector<COLOR> page;
        ASSERT_TRUE(HostRoot_bWaitFor(
            [&]
            {
                tap(DKEY_INFO, 100);
                return HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == INFO_MENU; }, 5000);
            },
            30000))
            << root.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        for (int i = 0; i < downs; ++i)
            tap(DKEY_CURSOR_DOWN, 700);
        tap(DKEY_CURSOR_RIGHT, 100);
        EXPECT_TRUE(HostRoot_bWaitFor(
            [&] { return HostRoot_lGet(root, "ICLT") == stationY && HostRoot_lGet(root, "ICLN") == b.x; },
            10000))
            << root.output();
        EXPECT_EQ(1, HostRoot_lGet(root, "ICAC"));
        // The graph's now marker, a column of the marker colour over the graph's height.
        EXPECT_TRUE(HostRoot_bWaitFor(
            [&]
            {
                page = ScreenPicture_vTake(root, name);
                return LongestColumnRun(page, marker) >= 100;
            },
            60000))
            << "no graph with its now marker; " << root.output();
    };

    openNearest(1, b.y + STATION_OFF, "info_stations_tide");
    // Down scrolls a line at a time until the last shows: the station's name, position and day
    // of events, and the ship's 26 lines below them.
    std::vector<COLOR> before = ScreenPicture_vTake(root, "info_stations_tide_top"), after;
    int scrolled = 0;
    // A Down that changes nothing within 8 s (the view redraws slowly under load) found the end.
    for (int i = 0; i < 60; ++i)
    {
        tap(DKEY_CURSOR_DOWN, 150);
        if (!HostRoot_bWaitFor(
                [&]
                {
                    after = ScreenPicture_vTake(root, "info_stations_tide_scrolled");
                    return !after.empty() && after != before;
                },
                8000))
            break;
        ++scrolled, before = after;
    }
    EXPECT_GE(scrolled, 26) << "the ship's lines are not in the dialog";
    // Exit closes the dialog, a second Exit takes the cursor off: INFO opens the menu again.
    tap(DKEY_EXIT, 500);
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            if (HostRoot_lGet(root, "ICAC") != 1) return true;
            tap(DKEY_EXIT, 500);
            return false;
        },
        30000))
        << root.output();

    openNearest(2, b.y - STATION_OFF, "info_stations_current");
}
} // namespace
