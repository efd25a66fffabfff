// AIS targets over the chart view of the whole program, across a restart: the boat stream on
// the internal receiver's line and a cargo ship's reports on the external line. A ship is
// drawn in its family's colour once its static report (type 5, with its ship type) is in; the
// pool is not kept over a restart, so after one the ship is drawn with the unknown-type symbol
// until its static report comes again (a transponder sends it every six minutes), and then in
// its colour once more. Hearing AIS sets up the AIS menus: INFO on the base map then offers
// "Nearest Target Vessel", which puts the cursor on the ship.
#include "support/ais_sentence.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/pty.h"
#include "support/screen_picture.h"
#include "ui/u_menu.h"
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000, FIX_MS = 40000;
// The stand-in symbols' colours: the cargo family, and the unknown type (turned symbols come
// out a step off in a channel).
constexpr COLOR CARGO = 0x4508, UNKNOWN = 0xFC1F;

std::vector<std::string> Lines(const std::string& file, char first)
{
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/data/nmea/" + file);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);)
        if (!l.empty() && l[0] == first) out.push_back(l + "\r\n");
    return out;
}

// Writes lines on a line over and over, one every periodMs, reading what the unit sends.
class Feeder
{
  public:
    Feeder(const Pty& pty, int periodMs) : m_pty(pty), m_period(periodMs) {}
    ~Feeder() { stop(); }
    void set(const std::vector<std::string>& lines)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_lines = lines;
    }
    void start()
    {
        m_thread = std::thread(
            [this]
            {
                for (size_t i = 0; !m_stop; ++i)
                {
                    std::string line;
                    {
                        std::lock_guard<std::mutex> g(m_mutex);
                        if (!m_lines.empty()) line = m_lines[i % m_lines.size()];
                    }
                    if (!line.empty()) m_pty.Write(line);
                    (void)m_pty.Read(1 << 16, m_period);
                }
            });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    const Pty& m_pty;
    const int m_period;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

int Count(const std::vector<COLOR>& page, COLOR c)
{
    auto near = [](int a, int b, int d) { return a - b <= d && b - a <= d; };
    int n = 0;
    for (COLOR p : page)
        n += near(p >> 11, c >> 11, 1) && near((p >> 5) & 63, (c >> 5) & 63, 2) && near(p & 31, c & 31, 1);
    return n;
}
} // namespace

TEST(AisE2e, AShipIsDrawnInItsColourOnceItsStaticReportIsInAlsoAfterARestart)
{
    HostRoot root;
    Pty gpsLine(root.path("dev/ttyO1")), aisLine(root.path("dev/ttyO3"));
    Feeder gps(gpsLine, 140), ais(aisLine, 500);
    gps.set(Lines("boat.nmea", '$'));
    // The cargo ship of the sample stream: its position reports, and its static report.
    std::vector<std::string> positions, all;
    for (const std::string& l : Lines("ais.nmea", '!'))
    {
        if (l.compare(0, 15, "!AIVDM,1,1,,A,1") == 0 && positions.size() < 30 &&
            (positions.empty() || l.compare(14, 7, positions[0].substr(14, 7)) == 0))
            positions.push_back(l);
        if (all.size() < 2 && l.compare(0, 9, "!AIVDM,2,") == 0) all.push_back(l);
    }
    ASSERT_EQ(2u, all.size());
    all.insert(all.end(), positions.begin(), positions.end());
    ais.set(all);
    gps.start();
    ais.start();

    const std::string track = root.dataDir() + "/cr_track/track.2";
    std::vector<COLOR> page;
    auto showChart = [&](const char* name, COLOR wanted)
    {
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
        ASSERT_TRUE(root.control("set SAIS 1"));
        const long base = HostRoot_lFileSize(track);
        ASSERT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lFileSize(track) >= base + 6; }, FIX_MS))
            << root.output();
        ASSERT_TRUE(root.control("set CVEW 39"));
        (void)HostRoot_bWaitFor(
            [&]
            {
                page = ScreenPicture_vTake(root, name);
                return Count(page, wanted) > 20;
            },
            20000);
    };
    ASSERT_TRUE(root.start());
    showChart("ais_before_restart", CARGO);
    EXPECT_GT(Count(page, CARGO), 20) << "the ship in the cargo colour";
    EXPECT_EQ(0, Count(page, UNKNOWN));

    // INFO, Right: the chart info's only item on the base map, the nearest target vessel.
    {
        KeyFifo keys(root.root());
        ASSERT_TRUE(keys.ok());
        ASSERT_TRUE(keys.tap(DKEY_INFO));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CMNU") == INFO_MENU; }, 10000))
            << root.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        (void)ScreenPicture_vTake(root, "ais_chart_info_menu");
        ASSERT_TRUE(keys.tap(DKEY_CURSOR_RIGHT));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "ICAC") == 1; }, 10000))
            << root.output();
        EXPECT_NE(HostRoot_lGet(root, "ILAT"), HostRoot_lGet(root, "ICLT"))
            << "the cursor on the ship, not the boat";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        (void)ScreenPicture_vTake(root, "ais_nearest_vessel");
        ASSERT_TRUE(keys.tap(DKEY_EXIT));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Restarted, the unit hears only the ship's position reports: the unknown-type symbol.
    ais.set(positions);
    ASSERT_TRUE(root.control("shutdown"));
    ASSERT_EQ(10, root.waitExit(20000));
    ASSERT_TRUE(root.start());
    showChart("ais_after_restart", UNKNOWN);
    EXPECT_GT(Count(page, UNKNOWN), 20) << "the ship with the unknown-type symbol";
    EXPECT_EQ(0, Count(page, CARGO));

    // Its static report comes again: the cargo colour.
    ais.set(all);
    (void)HostRoot_bWaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "ais_after_restart_static");
            return Count(page, CARGO) > 20;
        },
        20000);
    EXPECT_GT(Count(page, CARGO), 20) << "the ship in the cargo colour again";
    EXPECT_EQ(0, Count(page, UNKNOWN));
}
