// Serial receive cost: three ports at 115 200 baud fed through pseudo-terminals into the
// real UART task, every byte taken out of the channels' receive queues as a protocol task
// would. Reported as CPU seconds per received megabyte and as the share of one core at line
// rate, over the program's threads (the feeders' own time is left out).
// Figures: bench/figures.md.
#include "tasks/task_table.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/t_uart.h"
#include "system/u_uart.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kPorts = 3;
constexpr U32 kBaud = 115200;
int s_aMaster[kPorts];

double prvCpu(clockid_t id)
{
    struct timespec ts;
    clock_gettime(id, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       const std::string root = std::filesystem::temp_directory_path() /
                                                ("lorvat-uart-bench-" + std::to_string(getpid()));
                       std::filesystem::create_directories(root + "/dev");
                       setenv("LORVAT_ROOT", root.c_str(), 1);
                       const char* names[kPorts] = {"/dev/ttyO4", "/dev/ttyO1", "/dev/ttyO3"};
                       for (int i = 0; i < kPorts; ++i)
                       {
                           s_aMaster[i] = posix_openpt(O_RDWR | O_NOCTTY);
                           grantpt(s_aMaster[i]);
                           unlockpt(s_aMaster[i]);
                           const char* slave = ptsname(s_aMaster[i]);
                           int keep = open(slave, O_RDWR | O_NOCTTY); // the line stays up
                           struct termios t;
                           tcgetattr(keep, &t);
                           cfmakeraw(&t);
                           tcsetattr(keep, TCSANOW, &t);
                           std::filesystem::remove(root + names[i]);
                           std::filesystem::create_symlink(slave, root + names[i]);
                       }
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       L_MBOX_DefineSema(M_COM1A, SEMA_MBOX_COM1A);
                       L_TASK_Start(UARTTASK);
                       std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // start period
                       for (U8 ch = 0; ch < kPorts; ++ch)
                       {
                           U_UART_bRegisterForChannel(ch, 0, -1); // taken by force
                           U_UART_bChangeBaudRate(ch, kBaud);
                       }
                       std::this_thread::sleep_for(std::chrono::milliseconds(100));
                   });
}

// Feeds every port at line rate in 16-byte bursts (a UART's FIFO) for the given time while
// consumers empty the receive queues; returns the bytes received and the CPU seconds of
// everything but the feeders.
void BM_ThreePortsAtLineRate(benchmark::State& state)
{
    prvInit();
    const double seconds = 3.0;
    // The same program with quiet lines, for comparison.
    const double idle0 = prvCpu(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    state.counters["quiet_core_percent"] = 100.0 * (prvCpu(CLOCK_PROCESS_CPUTIME_ID) - idle0);
    for (auto _ : state)
    {
        std::atomic<bool> stop{false};
        std::atomic<long> received{0};
        std::vector<double> feederCpu(kPorts, 0.0), consumerCpu(kPorts, 0.0);
        const double cpu0 = prvCpu(CLOCK_PROCESS_CPUTIME_ID);
        std::vector<std::thread> threads;
        for (int p = 0; p < kPorts; ++p)
        {
            threads.emplace_back(
                [&, p]
                {
                    const double t0 = prvCpu(CLOCK_THREAD_CPUTIME_ID);
                    const std::string burst = "$GPGGA,12345,*\r\n";
                    const auto period = std::chrono::nanoseconds((long)(1e9 * 10 * burst.size() / kBaud));
                    auto next = std::chrono::steady_clock::now();
                    const auto end = next + std::chrono::milliseconds((long)(seconds * 1000));
                    while (next < end)
                    {
                        (void)!write(s_aMaster[p], burst.data(), burst.size());
                        next += period;
                        std::this_thread::sleep_until(next);
                    }
                    feederCpu[p] = prvCpu(CLOCK_THREAD_CPUTIME_ID) - t0;
                });
            threads.emplace_back(
                [&, p]
                {
                    // As the protocol task does: wake on the queue's not-empty semaphore, empty it.
                    static const SEMA s_aNotEmpty[kPorts] = {SEMA_QUEUE_RX0, SEMA_QUEUE_RX1, SEMA_QUEUE_RX2};
                    const double t0 = prvCpu(CLOCK_THREAD_CPUTIME_ID);
                    U16 e;
                    while (!stop.load())
                    {
                        (void)L_SEMA_WaitTicks(s_aNotEmpty[p], 50);
                        while (L_QUEUE_Get(T_UART_nGetQueue((U8)p, FALSE), &e) == 0)
                            received++;
                    }
                    consumerCpu[p] = prvCpu(CLOCK_THREAD_CPUTIME_ID) - t0;
                });
        }
        for (int p = 0; p < kPorts; ++p)
            threads[2 * p].join();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last bytes
        stop = true;
        for (int p = 0; p < kPorts; ++p)
            threads[2 * p + 1].join();
        double cpu = prvCpu(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        double consumers = 0;
        for (int p = 0; p < kPorts; ++p)
        {
            cpu -= feederCpu[p] + consumerCpu[p];
            consumers += consumerCpu[p];
        }
        // The receive path: reader threads, UART task, timer and the rest of the program.
        const double mb = received.load() / 1e6;
        state.counters["received_MB"] = mb;
        state.counters["cpu_s_per_MB"] = mb > 0 ? cpu / mb : 0;
        state.counters["core_percent"] = 100.0 * cpu / (seconds + 0.2);
        state.counters["consumers_core_percent"] = 100.0 * consumers / (seconds + 0.2);
    }
}
BENCHMARK(BM_ThreePortsAtLineRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
