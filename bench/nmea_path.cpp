// NMEA receive and parse end to end in the whole program: the mixed traffic of thirteen
// devices sharing the external line (a u-blox GPS receiver, a multi-system receiver, GLONASS,
// Galileo and BeiDou satellite reports, a second GPS receiver's fix and course, a magnetic
// compass, a gyro, a rate-of-turn sensor, an AIS receiver, a depth sounder, a wind instrument
// and a time source) written into the pseudo-terminal of ROOT/dev/ttyO3 at the port's line
// rate in 16-byte bursts, through the port's reader, the UART task's hand-over to the receive
// queue and the NMEA task's receive machine, parser and store writes. Reported: CPU seconds
// per megabyte of those three threads and of the whole program, and their wake-ups; beside
// them gpsdecode (gpsd-clients, where installed) as a timing baseline on the same bytes, fed
// through a pseudo-terminal of its own in the same bursts ("x_gpsdecode_line") and read from a
// file ("x_gpsdecode"): gpsdecode's CPU time over the path's (above 1: the path is cheaper).
// Figures: bench/figures.md.
#include "support/nmea_sentence.h"
#include "bench_threads.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// The position fields of second s: the boat runs north-east at 6 knots from 45.5 N 122.67 W.
void prvFix(int s, char* t, size_t nt, char* la, size_t nla, char* lo, size_t nlo)
{
    const double metres = 6 * 1852.0 / 3600.0 * s;
    const double lat = 45.5 + metres * std::cos(M_PI / 4) / 111120.0;
    const double alon = 122.67 - metres * std::sin(M_PI / 4) / (111120.0 * std::cos(45.5 * M_PI / 180));
    std::snprintf(t, nt, "%02d%02d%02d.00", 12 + s / 3600 % 12, s / 60 % 60, s % 60);
    std::snprintf(la, nla, "%02d%08.5f,N", (int)lat, (lat - (int)lat) * 60);
    std::snprintf(lo, nlo, "%03d%08.5f,W", (int)alon, (alon - (int)alon) * 60);
}

std::string prvGsv(const char* talker, int first)
{
    std::string out;
    char b[160];
    for (int m = 1; m <= 3; ++m)
    {
        int n = std::snprintf(b, sizeof b, "$%sGSV,3,%d,12", talker, m);
        for (int k = 0; k < 4; ++k)
        {
            const int sv = first + (m - 1) * 4 + k;
            n += std::snprintf(b + n, sizeof b - (size_t)n, ",%02d,%02d,%03d,%02d", sv, 10 + sv * 7 % 70,
                               sv * 29 % 360, 25 + sv * 3 % 20);
        }
        out += NmeaSentence_sChecked(b);
    }
    return out;
}

// One second of the thirteen devices, in turn.
std::string prvSecond(int s)
{
    char t[16], la[32], lo[32], b[200];
    prvFix(s, t, sizeof t, la, sizeof la, lo, sizeof lo);
    std::string out;
    // 1: GPS receiver (u-blox): fix, satellites and its position report.
    std::snprintf(b, sizeof b, "$GPRMC,%s,A,%s,%s,6.0,45.0,150624,15.4,E,A", t, la, lo);
    out += NmeaSentence_sChecked(b);
    std::snprintf(b, sizeof b, "$GPGGA,%s,%s,%s,1,09,0.9,12.5,M,-19.6,M,,", t, la, lo);
    out += NmeaSentence_sChecked(b);
    out += NmeaSentence_sChecked("$GPGSA,A,3,02,05,07,08,09,13,21,30,33,,,,1.5,0.9,1.2");
    out += prvGsv("GP", 1);
    std::snprintf(b, sizeof b, "$PUBX,00,%s,%s,%s,12.5,G3,2.1,2.0,11.1,45.0,0.0,,0.9,1.2,0.8,9,0,0", t, la,
                  lo);
    out += NmeaSentence_sChecked(b);
    // 2: multi-constellation receiver.
    std::snprintf(b, sizeof b, "$GNRMC,%s,A,%s,%s,6.0,45.0,150624,15.4,E,D", t, la, lo);
    out += NmeaSentence_sChecked(b);
    std::snprintf(b, sizeof b, "$GNGGA,%s,%s,%s,2,14,0.7,12.4,M,-19.6,M,1.0,0000", t, la, lo);
    out += NmeaSentence_sChecked(b);
    out += NmeaSentence_sChecked("$GNGSA,A,3,02,05,07,08,09,13,21,30,,,,,1.2,0.7,1.0");
    out += NmeaSentence_sChecked("$GNGSA,A,3,65,66,72,81,,,,,,,,,1.2,0.7,1.0");
    // 3 to 5: GLONASS, Galileo and BeiDou satellites.
    out += prvGsv("GL", 65);
    out += prvGsv("GA", 1);
    out += prvGsv("BD", 1);
    // 6: SiRF-type receiver's fix and course.
    std::snprintf(b, sizeof b, "$GPGGA,%s,%s,%s,1,07,1.1,12.9,M,-19.6,M,,", t, la, lo);
    out += NmeaSentence_sChecked(b);
    out += NmeaSentence_sChecked("$GPVTG,45.0,T,29.6,M,6.0,N,11.1,K,A");
    // 7: magnetic compass.
    out += NmeaSentence_sChecked("$HCHDG,44.5,0.0,E,15.4,E");
    out += NmeaSentence_sChecked("$HCHDM,29.1,M");
    // 8: gyro heading and 9: rate of turn.
    out += NmeaSentence_sChecked("$HEHDT,44.9,T");
    out += NmeaSentence_sChecked("$TIROT,-0.4,A");
    // 10: AIS receiver, a position report and a class B report.
    out += NmeaSentence_sChecked("!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0");
    out += NmeaSentence_sChecked("!AIVDM,1,1,,B,B52K>;h00Fc>jpUlNV@ikwpUoP06,0");
    // 11: depth sounder, 12: wind instrument, 13: a time source.
    out += NmeaSentence_sChecked("$SDDBT,42.6,f,12.98,M,7.10,F");
    out += NmeaSentence_sChecked("$WIMWV,214.8,R,11.4,N,A");
    std::snprintf(b, sizeof b, "$GPZDA,%s,15,06,2024,00,00", t);
    out += NmeaSentence_sChecked(b);
    return out;
}

std::string prvTraffic(size_t bytes, int* pnSeconds)
{
    std::string out;
    int s = *pnSeconds;
    while (out.size() < bytes)
        out += prvSecond(s++);
    *pnSeconds = s;
    return out;
}

double prvMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// gpsdecode's CPU seconds (user and system) on the bytes of path, or -1 where it is missing.
double prvGpsdecode(const std::string& path)
{
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0)
    {
        const int in = open(path.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execlp("gpsdecode", "gpsdecode", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage ru = {};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + (double)ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}

struct Program
{
    std::string root;
    pid_t pid = -1;
    int master = -1, keep = -1;
    pid_t gpsPid = -1; // gpsdecode on a line of its own, fed alike
    int gpsMaster = -1, gpsKeep = -1;
    std::atomic<bool> stop{false};
    std::atomic<size_t> heard{0};
    std::string sent; // what the unit sent on the line (reader thread only until joined)
    std::thread drain;
};

// A pseudo-terminal in raw mode whose slave stays open (keep), so the line stays up.
bool prvRawPty(int* pMaster, int* pKeep, std::string* pSlave)
{
    *pMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (*pMaster < 0 || grantpt(*pMaster) != 0 || unlockpt(*pMaster) != 0) return false;
    *pSlave = ptsname(*pMaster);
    *pKeep = open(pSlave->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios t;
    if (*pKeep < 0 || tcgetattr(*pKeep, &t) != 0) return false;
    cfmakeraw(&t);
    return tcsetattr(*pKeep, TCSANOW, &t) == 0;
}

// A fresh root with a pseudo-terminal as the external line, and the program on it.
bool prvStart(Program& p)
{
    const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string src = std::filesystem::path(LORVAT_DATA_DIR).parent_path();
    char dir[] = "/dev/shm/lorvat-nmea-path-XXXXXX";
    if (!mkdtemp(dir)) return false;
    p.root = dir;
    if (std::system(("bash '" + src + "/scripts/simroot.sh' '" + p.root + "' > /dev/null").c_str()) != 0)
        return false;
    std::string slave;
    if (!prvRawPty(&p.master, &p.keep, &slave)) return false;
    if (symlink(slave.c_str(), (p.root + "/dev/ttyO3").c_str()) != 0) return false;
    std::string gpsSlave;
    if (prvRawPty(&p.gpsMaster, &p.gpsKeep, &gpsSlave))
    {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, gpsSlave.c_str(), O_RDONLY | O_NOCTTY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        char* gargv[] = {const_cast<char*>("gpsdecode"), nullptr};
        if (posix_spawnp(&p.gpsPid, "gpsdecode", &fa, nullptr, gargv, environ) != 0) p.gpsPid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // What the unit sends (identification, set-up) is read, so the line never fills.
    p.drain = std::thread(
        [&p]
        {
            char buf[512];
            while (!p.stop.load())
            {
                struct pollfd f = {p.master, POLLIN, 0};
                if (poll(&f, 1, 50) <= 0) continue;
                const ssize_t n = read(p.master, buf, sizeof buf);
                if (n > 0 && p.sent.size() < 65536) p.sent.append(buf, (size_t)n);
                if (n > 0) p.heard += (size_t)n;
            }
        });
    setenv("LORVAT_ROOT", p.root.c_str(), 1);
    setenv("LORVAT_CWD", (p.root + "/usr/lorvat").c_str(), 1);
    const std::string bin = self + "/lorvat";
    char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("no_log"),
                    const_cast<char*>("nodisclaimer"), nullptr};
    return posix_spawn(&p.pid, bin.c_str(), nullptr, nullptr, argv, environ) == 0;
}

void prvStop(Program& p)
{
    if (p.pid > 0)
    {
        kill(p.pid, SIGTERM);
        waitpid(p.pid, nullptr, 0);
    }
    if (p.gpsPid > 0)
    {
        kill(p.gpsPid, SIGTERM);
        waitpid(p.gpsPid, nullptr, 0);
    }
    p.stop = true;
    if (p.drain.joinable()) p.drain.join();
    for (int fd : {p.keep, p.master, p.gpsKeep, p.gpsMaster})
        if (fd >= 0) close(fd);
    if (!p.root.empty()) std::filesystem::remove_all(p.root);
}

// Writes bytes at the line rate in 16-byte bursts (a UART's receive FIFO).
void prvFeed(const Program& p, const std::string& bytes, int baud)
{
    constexpr size_t kBurst = 16;
    const auto period = std::chrono::nanoseconds((long)(1e9 * 10 * kBurst / baud));
    auto next = std::chrono::steady_clock::now();
    for (size_t off = 0; off < bytes.size(); off += kBurst)
    {
        const size_t n = std::min(kBurst, bytes.size() - off);
        (void)!write(p.master, bytes.data() + off, n);
        if (p.gpsPid > 0) (void)!write(p.gpsMaster, bytes.data() + off, n);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

void BM_NmeaPathThirteenDevices(benchmark::State& state)
{
    const int baud = (int)state.range(0);
    const double seconds = 10.0;
    Program p;
    if (!prvStart(p))
    {
        prvStop(p);
        state.SkipWithError("cannot lay out the root or start lorvat");
        return;
    }
    int s = 0;
    // Start-up (the NMEA task runs after 8 s) and detection: the traffic goes on until the unit
    // has sent on the line (the rate sentences of its start of work) and for 32 s in all, past
    // the scan period's 20 s, so that the port (an AIS port, online at once) has its channel
    // locked before the measurement.
    const auto t0 = std::chrono::steady_clock::now();
    bool identified = false;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
    {
        prvFeed(p, prvTraffic((size_t)baud / 10, &s), baud);
        identified = identified || p.heard.load() > 0;
        if (identified && std::chrono::steady_clock::now() - t0 > std::chrono::seconds(32)) break;
    }
    if (!identified)
    {
        prvStop(p);
        state.SkipWithError("the unit never answered on the line");
        return;
    }
    const std::vector<std::string> path = {"uart", "UARTTASK", "NMEATASK"};
    for (auto _ : state)
    {
        // Three windows of the same program in turn, each set beside gpsdecode on its bytes
        // (the best of three runs): medians, and the spread as the smallest and largest.
        std::vector<double> pathS, progS, gpsS, ratio, lineS, lineRatio, each[3], wakes[3];
        double mb = 0;
        for (int w = 0; w < 3; ++w)
        {
            const std::string bytes = prvTraffic((size_t)(baud / 10 * seconds), &s);
            const double path0 = BenchThreads_dRunMs(p.pid, path), all0 = BenchThreads_dRunMs(p.pid, {});
            const double line0 = p.gpsPid > 0 ? BenchThreads_dRunMs(p.gpsPid) : 0;
            double each0[3];
            long sw0[3];
            for (int i = 0; i < 3; ++i)
                each0[i] = BenchThreads_dRunMs(p.pid, {path[i]}),
                sw0[i] = BenchThreads_lSwitches(p.pid, {path[i]});
            prvFeed(p, bytes, baud);
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last bytes
            const double pathMs = BenchThreads_dRunMs(p.pid, path) - path0,
                         allMs = BenchThreads_dRunMs(p.pid, {}) - all0;
            mb = bytes.size() / 1e6;
            if (p.gpsPid > 0)
            {
                const double lineMs = BenchThreads_dRunMs(p.gpsPid) - line0;
                lineS.push_back(lineMs / 1e3 / mb);
                lineRatio.push_back(pathMs > 0 ? lineMs / pathMs : 0);
            }
            for (int i = 0; i < 3; ++i)
            {
                each[i].push_back(BenchThreads_dRunMs(p.pid, {path[i]}) - each0[i]);
                wakes[i].push_back((double)(BenchThreads_lSwitches(p.pid, {path[i]}) - sw0[i]));
            }
            pathS.push_back(pathMs / 1e3 / mb);
            progS.push_back(allMs / 1e3 / mb);
            const std::string file = p.root + "/traffic.nmea";
            std::ofstream(file, std::ios::binary) << bytes;
            double best = -1;
            for (int i = 0; i < 3; ++i)
            {
                const double c = prvGpsdecode(file);
                if (c >= 0 && (best < 0 || c < best)) best = c;
            }
            if (best > 0)
            {
                gpsS.push_back(best / mb);
                ratio.push_back(pathMs > 0 ? best * 1e3 / pathMs : 0);
            }
        }
        state.counters["MB_per_window"] = mb;
        state.counters["path_cpu_s_per_MB"] = prvMedian(pathS);
        state.counters["path_cpu_s_per_MB_min"] = *std::min_element(pathS.begin(), pathS.end());
        state.counters["path_cpu_s_per_MB_max"] = *std::max_element(pathS.begin(), pathS.end());
        state.counters["program_cpu_s_per_MB"] = prvMedian(progS);
        for (int i = 0; i < 3; ++i)
        {
            state.counters[path[i] + "_ms"] = prvMedian(each[i]);
            state.counters[path[i] + "_wakeups"] = prvMedian(wakes[i]);
        }
        if (!lineRatio.empty())
        {
            state.counters["gpsdecode_line_cpu_s_per_MB"] = prvMedian(lineS);
            state.counters["x_gpsdecode_line"] = prvMedian(lineRatio);
            state.counters["x_gpsdecode_line_min"] = *std::min_element(lineRatio.begin(), lineRatio.end());
            state.counters["x_gpsdecode_line_max"] = *std::max_element(lineRatio.begin(), lineRatio.end());
        }
        if (!ratio.empty())
        {
            state.counters["gpsdecode_cpu_s_per_MB"] = prvMedian(gpsS);
            state.counters["x_gpsdecode"] = prvMedian(ratio);
            state.counters["x_gpsdecode_min"] = *std::min_element(ratio.begin(), ratio.end());
            state.counters["x_gpsdecode_max"] = *std::max_element(ratio.begin(), ratio.end());
        }
    }
    prvStop(p);
}
// The external port's rate (the unit sets its channel to 38 400 baud).
BENCHMARK(BM_NmeaPathThirteenDevices)->Arg(38400)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
