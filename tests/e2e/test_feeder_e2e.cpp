// The README's way in: the unit runs on a fresh host root and tools/nmeafeed, started after
// it, feeds the sample boat stream on the internal receiver's line. The unit opens the line
// when it appears and again when the feeder is restarted, and each time the fixes come in
// (the current track grows).
#include "support/host_root.h"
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
// The scan's rounds: a line is opened again at the next rate the port tries (every 500 ms
// while it scans), and a port that fell silent scans again after about 7 s.
constexpr int FIX_MS = 45000;

// tools/nmeafeed on the root's ttyO1 with the boat stream, its output thrown away.
pid_t StartFeeder(const HostRoot& root)
{
    const std::string tool = std::string(LORVAT_BINARY_DIR) + "/nmeafeed",
                      stream = std::string(LORVAT_SOURCE_DIR) + "/data/nmea/boat.nmea";
    std::vector<std::string> words = {tool, root.root(), stream, "ttyO1", "140", "loop"};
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
