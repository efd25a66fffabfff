// The whole program idling on a fresh host root with nothing attached: its wake-ups per
// second (context switches of all its threads) and its share of one core over 10 s; and the
// wake-ups of the serial threads while the external line is silent after its channel was
// released. Figures: bench/figures.md.
#include "bench_threads.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A fresh host root (removed with the object) and the program started on it with the words
// and seed lines given, its output in ROOT/out.log.
class Unit
{
  public:
    Unit(const std::vector<std::string>& words, const std::string& seed, bool bSilentLine = false)
    {
        const std::string src = std::filesystem::path(LORVAT_DATA_DIR).parent_path();
        m_root = std::filesystem::temp_directory_path() / ("lorvat-idle-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        if (std::system(("bash '" + src + "/scripts/simroot.sh' '" + m_root + "' > /dev/null").c_str()) != 0)
            return;
        std::ofstream(m_root + "/tmp/lorvat/seed") << seed;
        // A line on the external port that nobody talks on: a pseudo-terminal, both sides held.
        if (bSilentLine)
        {
            m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
            m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (symlink(ptsname(m_master), (m_root + "/dev/ttyO3").c_str()) != 0) return;
        }
        setenv("LORVAT_ROOT", m_root.c_str(), 1);
        setenv("LORVAT_CWD", (m_root + "/usr/lorvat").c_str(), 1);
        const std::string bin =
            std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/lorvat";
        std::vector<char*> argv = {const_cast<char*>(bin.c_str())};
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (m_root + "/out.log").c_str(), O_WRONLY | O_CREAT, 0644);
        if (posix_spawn(&m_pid, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Unit()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
        std::filesystem::remove_all(m_root);
    }
    pid_t pid() const { return m_pid; }
    // True once the output holds text, within seconds.
    bool waitForLog(const char* text, int seconds) const
    {
        for (int i = 0; i < seconds * 10; ++i)
        {
            std::ifstream in(m_root + "/out.log");
            const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (s.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

  private:
    std::string m_root;
    pid_t m_pid = -1;
    int m_master = -1, m_slave = -1;
};

void BM_IdleProgram(benchmark::State& state)
{
    Unit unit({"no_log"}, "");
    const pid_t pid = unit.pid();
    if (pid <= 0)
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
}
BENCHMARK(BM_IdleProgram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// In normal running, once the silent external port's channel has been released (20 s after
// run): over 10 s the wake-ups per second of the serial threads (the port readers, the link
// watcher of a host root, the UART task, the NMEA task) and their CPU time. Argument 0:
// nothing on ttyO3 (nor on the other ports); 1: a line that nobody talks on.
void BM_SilentExternalPort(benchmark::State& state)
{
    Unit unit({"nodisclaimer"}, "set SDEN 0\nset SQCD 1\n", state.range(0) == 1);
    if (unit.pid() <= 0 || !unit.waitForLog("NMEA: external port silent, released", 90))
    {
        state.SkipWithError("no release of the external port");
        return;
    }
    const pid_t pid = unit.pid();
    const char* names[] = {"uart", "uartlink", "UARTTASK", "NMEATASK"};
    for (auto _ : state)
    {
        long s0[4];
        for (int i = 0; i < 4; ++i)
            s0[i] = BenchThreads_lSwitches(pid, {names[i]});
        const double r0 = BenchThreads_dRunMs(pid, {names[0], names[1], names[2], names[3]});
        std::this_thread::sleep_for(std::chrono::seconds(10));
        for (int i = 0; i < 4; ++i)
            state.counters[std::string(names[i]) + "_per_s"] =
                (double)(BenchThreads_lSwitches(pid, {names[i]}) - s0[i]) / 10.0;
        state.counters["cpu_ms_per_s"] =
            (BenchThreads_dRunMs(pid, {names[0], names[1], names[2], names[3]}) - r0) / 10.0;
    }
}
BENCHMARK(BM_SilentExternalPort)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
