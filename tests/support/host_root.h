// A temporary host root for end-to-end tests: lays it out with scripts/simroot.sh, starts
// the real program ($LORVAT_BIN) on it with LORVAT_ROOT and LORVAT_CWD set, collects its
// standard output, and stops it. The folder is removed when the object goes.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// How start() brings the unit up. By default a whole-program test starts straight into
// normal running: the seed file sets SDEN 0 (no shop demonstration) and SQCD 1 (no first-boot
// quick set-up), "nodisclaimer" is added to the command line, and once the start-up task has
// subscribed to CCST (the display task's LWP line) the control FIFO sets CCST 3, as the
// factory test may, instead of waiting out the 8 s start timer. Tests of the start-up itself
// turn these off.
struct HostStart
{
    bool seedNormalRunning = true;
    bool skipDisclaimer = true;
    bool skipStartTimer = true;
    std::vector<std::string> extraSeeds; // further seed lines ("set ABCD n")
    bool mergeStderr = false;            // standard error (the table dumps) into output()
};

class HostRoot
{
  public:
    HostRoot();
    ~HostRoot();
    HostRoot(const HostRoot&) = delete;
    HostRoot& operator=(const HostRoot&) = delete;

    const std::string& root() const { return m_root; }
    // The data directory the program is given (ROOT/usr/lorvat).
    const std::string& dataDir() const { return m_data; }
    // ROOT + "/" + relative.
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // Starts the program with the command-line words; false when it cannot be started or a
    // previous run is still going. The output of a previous run is discarded.
    bool start(const std::vector<std::string>& args = {}, const HostStart& how = HostStart());
    // Writes one line to the control FIFO (never blocks; false when no program reads it).
    bool control(const std::string& line);
    // True once a line of the output contains text (also a line of an earlier start call's
    // run while it is the current one); false after timeoutMs.
    bool waitForLog(const std::string& text, int timeoutMs = 10000);
    // Everything the current run wrote to standard output so far.
    std::string output();
    // The monotonic column (seconds since start) of the first output line containing text,
    // in milliseconds; -1 when there is none.
    long logMillis(const std::string& text);
    // Sends a signal to the running program (no effect when none runs).
    void signal(int sig);
    // The exit status (0..255), 128 + signal number when killed, -1 when it still runs after
    // timeoutMs.
    int waitExit(int timeoutMs = 10000);
    bool running() const { return m_pid > 0; }

  private:
    void readerLoop(int fd);

    std::string m_root, m_data;
    pid_t m_pid = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_output;
    bool m_bQuickStartPending = false;
};

// Whole-file helpers for fixtures.
std::string HostRoot_sReadFile(const std::string& path);
bool HostRoot_bWriteFile(const std::string& path, const std::string& contents);
// The size of a file in bytes, -1 when there is none.
long HostRoot_lFileSize(const std::string& path);

// The marks the unit stored: files of ROOT/usr/lorvat/wpts whose waypoint record is of kind 1.
int HostRoot_nMarks(const HostRoot& root);

// The value the program's "get" logs for an item (waits up to 3 s), or -1 when it logs none.
long HostRoot_lGet(HostRoot& root, const std::string& id);

// A card in slot 0 or 1 at power-on (its directory ROOT/dev/mmcblk0p1 or mmcblk2p1): true once
// the card task has mounted it (ROOT/mnt/mmcN links to it) and announced it (CSDN 1) within ms.
bool HostRoot_bCardMounted(HostRoot& root, int slot, int ms = 30000);

// Asks ok() every 100 ms until it holds or ms pass; its last answer (ok() may ask the
// program, so a yes is never asked again).
template <class F> bool HostRoot_bWaitFor(F ok, int ms)
{
    for (int t = 0; t < ms; t += 100)
    {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ok();
}

// Asks for the item until a fresh answer holds the value, or ms pass.
bool HostRoot_bGet(HostRoot& root, const std::string& id, long value, int ms = 5000);

// Starts the program as a new unit starts, with nothing seeded or skipped: its start timer,
// the chart disclaimer (counting down to the shop demonstration), which a key ends in normal
// running, and the first-boot quick set-up, which EXIT closes. Then each "set ABCD n" line
// goes to the control FIFO (seeded settings would not survive the first boot's factory
// defaults). False when a step does not come within its time (the output tells which).
bool HostRoot_bStartNewUnit(HostRoot& root, const std::vector<std::string>& settings = {});
