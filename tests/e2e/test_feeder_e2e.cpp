// The README's way in: the unit runs on a fresh host root and tools/nmeafeed, started after
// it, feeds the sample boat stream on the internal receiver's line. The unit opens the line
// when it appears and again when the feeder is restarted, and each time the fixes come in
// (the current track grows). A talker switched on a minute after a new unit, on the external
// line whose silent channel the unit has released by then, is read too: an AIS receiver's
// vessels show, a GPS receiver gives a fix.
#include "support/host_root.h"
#include "support/screen_picture.h"
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int STARTED_MS = 20000;
// A line is opened once its link is made; then the internal port's scan finds the receiver's
// rate (a port that fell silent scans again after about 7 s) and the track takes its points.
constexpr int FIX_MS = 45000;

// tools/nmeafeed on a line of the root with a sample stream, its output thrown away.
pid_t StartFeeder(const HostRoot& root, const char* stream = "boat.nmea", const char* port = "ttyO1",
                  const char* intervalMs = "140")
{
    const std::string tool = std::string(LORVAT_BINARY_DIR) + "/nmeafeed",
                      file = std::string(LORVAT_SOURCE_DIR) + "/data/nmea/" + stream;
    std::vector<std::string> words = {tool, root.root(), file, port, intervalMs, "loop"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

void StopFeeder(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The feeder stops with the test, however it ends.
struct Feeder
{
    explicit Feeder(pid_t p) : pid(p) {}
    ~Feeder() { StopFeeder(pid); }
    const pid_t pid;
};

// A new unit (nothing seeded) runs a minute with nothing on the external line ttyO3, whose
// silent channel it releases on the way; then a talker is switched on there.
constexpr auto ALONE = std::chrono::seconds(60);
constexpr int TALKER_MS = 30000;

void RunAloneOnTheExternalLine(HostRoot& root, const std::vector<std::string>& settings)
{
    ASSERT_TRUE(HostRoot_bStartNewUnit(root, settings)) << root.output();
    const auto running = std::chrono::steady_clock::now();
    ASSERT_TRUE(root.waitForLog("NMEA: external port silent, released", 60000)) << root.output();
    std::this_thread::sleep_until(running + ALONE);
}

// The ring at the end of an AIS target's course line (cyan): drawn for every vessel that
// reports a course, whatever its symbol's colour (an alarm turns symbols red); about 30 pixels.
constexpr COLOR AIS_RING = 0x07FF;

int Count(const std::vector<COLOR>& page, COLOR c)
{
    int n = 0;
    for (COLOR p : page)
        n += p == c;
    return n;
}

// Milliseconds left until the deadline, at least 0.
int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return (int)std::max<long long>(0, left.count());
}

} // namespace

TEST(FeederE2e, AFeederStartedAfterTheUnitAndRestartedGivesFixesEachTime)
{
    HostRoot root;
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    const std::string track = root.dataDir() + "/cr_track/track.2";
    pid_t feeder = StartFeeder(root);
    ASSERT_GT(feeder, 0);
    EXPECT_TRUE(root.waitForLog("DD_UART: port 1 (/dev/ttyO1) opened again", FIX_MS)) << root.output();
    // A 10-byte base, then one 6-byte record a point.
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lFileSize(track) >= 10 + 2 * 6; }, FIX_MS))
        << root.output();

    // The feeder restarts: a new pseudo-terminal behind the same link.
    StopFeeder(feeder);
    feeder = StartFeeder(root);
    ASSERT_GT(feeder, 0);
    const auto reopened = [&]
    {
        const std::string out = root.output(), line = "DD_UART: port 1 (/dev/ttyO1) opened again";
        const size_t first = out.find(line);
        return first != std::string::npos && out.find(line, first + 1) != std::string::npos;
    };
    EXPECT_TRUE(HostRoot_bWaitFor(reopened, FIX_MS)) << root.output();
    const long before = HostRoot_lFileSize(track);
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lFileSize(track) >= before + 2 * 6; }, FIX_MS))
        << root.output();
    StopFeeder(feeder);
}

// The boat on the internal line from the start; the AIS receiver of the README on the
// external line a minute later: the unit hears AIS there and the chart view shows vessels.
TEST(FeederE2e, AnAisReceiverSwitchedOnAMinuteAfterANewUnitShowsItsVessels)
{
    HostRoot root;
    Feeder gps(StartFeeder(root));
    ASSERT_GT(gps.pid, 0);
    RunAloneOnTheExternalLine(root, {"set SAIS 1"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(std::string::npos, root.output().find("carries AIS")) << root.output();
    ASSERT_TRUE(root.control("set CVEW 39"));

    Feeder ais(StartFeeder(root, "ais.nmea", "ttyO3", "500"));
    ASSERT_GT(ais.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TALKER_MS);
    EXPECT_TRUE(root.waitForLog("NMEA: port 6 carries AIS", MsLeft(deadline))) << root.output();
    // The course-line rings of more than one vessel around the boat.
    std::vector<COLOR> page;
    EXPECT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "feeder_late_ais_vessels");
            return Count(page, AIS_RING) > 40;
        },
        MsLeft(deadline)))
        << Count(page, AIS_RING) << " ring pixels; " << root.output();
}

// A GPS receiver switched on a minute after a new unit, on the external line: a fix from it.
TEST(FeederE2e, AGpsReceiverSwitchedOnAMinuteAfterANewUnitOnTheExternalLineGivesAFix)
{
    HostRoot root;
    RunAloneOnTheExternalLine(root, {});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(1, HostRoot_lGet(root, "IPFI"));

    Feeder gps(StartFeeder(root, "boat.nmea", "ttyO3"));
    ASSERT_GT(gps.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TALKER_MS);
    // The external port's type (a plain NMEA talker) and its fix.
    EXPECT_TRUE(HostRoot_bGet(root, "GPSE", 1, MsLeft(deadline))) << root.output();
    EXPECT_TRUE(HostRoot_bGet(root, "IPFI", 1, MsLeft(deadline))) << root.output();
}
