// The whole program idling on a fresh host root with nothing attached: its wake-ups per
// second (context switches of all its threads) and its share of one core over 10 s.
// Figures: bench/figures.md.
#include "bench_threads.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// CPU seconds (user + system) of pid.
double prvCpu(pid_t pid)
{
    std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
    size_t p = s.rfind(')');
    if (p == std::string::npos) return 0;
    // Fields after the name: state is field 3; utime 14 and stime 15.
    std::istringstream in(s.substr(p + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; i <= 15 && in >> f; ++i)
        if (i >= 14) ticks += atof(f.c_str());
    return ticks / (double)sysconf(_SC_CLK_TCK);
}

void BM_IdleProgram(benchmark::State& state)
{
    const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string src = std::filesystem::path(LORVAT_DATA_DIR).parent_path();
    const std::string root =
        std::filesystem::temp_directory_path() / ("lorvat-idle-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    if (std::system(("bash '" + src + "/scripts/simroot.sh' '" + root + "' > /dev/null").c_str()) != 0)
    {
        state.SkipWithError("simroot.sh failed");
        return;
    }
    setenv("LORVAT_ROOT", root.c_str(), 1);
    setenv("LORVAT_CWD", (root + "/usr/lorvat").c_str(), 1);
    const std::string bin = self + "/lorvat";
    char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("no_log"), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ) != 0)
    {
        state.SkipWithError("cannot start lorvat");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5)); // start-up done
    for (auto _ : state)
    {
        const long s0 = BenchThreads_lSwitches(pid);
        const double c0 = prvCpu(pid);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["wakeups_per_s"] = (double)(BenchThreads_lSwitches(pid) - s0) / 10.0;
        state.counters["core_percent"] = 100.0 * (prvCpu(pid) - c0) / 10.0;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_IdleProgram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
