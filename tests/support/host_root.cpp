/*
 * Runs the program in a temporary directory tree and follows it through its standard output. start
 * forks it with a pipe as its output; a reader thread appends what arrives to m_output under
 * m_mutex and wakes waitForLog. Commands go the other way through the control FIFO, so
 * HostRoot_lGet writes a request and then searches the log for the answer. A positive m_pid means
 * a run that waitExit has not yet reaped, even if the process has already ended; until then start
 * refuses a new one.
 */
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

HostRoot::HostRoot()
{
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvat-root-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    m_root = buf.data();
    m_data = m_root + "/usr/lorvat";
    std::string cmd =
        std::string("'") + LORVAT_SOURCE_DIR + "/scripts/simroot.sh' '" + m_root + "' >/dev/null";
    if (system(cmd.c_str()) != 0) throw std::runtime_error("simroot.sh failed");
}

// The order matters: the program is killed and reaped, the reader joined (destroying a joinable
// thread terminates the process), and only then is the tree removed.
HostRoot::~HostRoot()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        waitExit(5000);
    }
    if (m_reader.joinable()) m_reader.join();
    std::string cmd = "rm -rf '" + m_root + "'";
    (void)system(cmd.c_str());
}

bool HostRoot::start(const std::vector<std::string>& args, const HostStart& how)
{
    if (m_pid > 0) return false;
    // The reader of an earlier run must be joined before m_reader is assigned again.
    if (m_reader.joinable()) m_reader.join();
    const char* bin = getenv("LORVAT_BIN");
    if (!bin || !*bin) return false;
    std::string seeds;
    if (how.seedNormalRunning) seeds = "set SDEN 0\nset SQCD 1\n";
    for (const std::string& line : how.extraSeeds)
        seeds += line + "\n";
    const std::string seedFile = path("tmp/lorvat/seed");
    // Without seeds the file is removed, so a second start on the same root does not pick up those
    // of the first.
    if (seeds.empty())
        (void)unlink(seedFile.c_str());
    else if (!HostRoot_bWriteFile(seedFile, seeds))
        return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> words = {bin};
    words.insert(words.end(), args.begin(), args.end());
    if (how.skipDisclaimer && std::find(args.begin(), args.end(), "nodisclaimer") == args.end())
        words.push_back("nodisclaimer");
    // argv and envp hold pointers into words, envRoot and envCwd, so these strings must not change
    // or go before execve. All of it is built before the fork, because the child of a threaded
    // process should not allocate memory.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    std::string envRoot = "LORVAT_ROOT=" + m_root, envCwd = "LORVAT_CWD=" + m_data;
    std::vector<char*> envp;
    // Inherited values of the two variables are left out, so the program finds one entry for each,
    // the one added below.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "LORVAT_ROOT=", 12) != 0 && strncmp(*e, "LORVAT_CWD=", 11) != 0) envp.push_back(*e);
    envp.push_back(&envRoot[0]);
    envp.push_back(&envCwd[0]);
    envp.push_back(nullptr);
    {
        // Reset before the fork, so that waitForLog cannot match text of the previous run and the
        // reader finds the flag already set.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_output.clear();
        m_bQuickStartPending = how.skipStartTimer;
    }
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0)
    {
        dup2(fds[1], 1);
        if (how.mergeStderr) dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // A failed chdir or execve shows up as exit status 126 or 127 from waitExit; start has
        // returned true by then.
        if (chdir(m_root.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent must give up its write end, or the reader would never see end of file after the
    // program exits.
    close(fds[1]);
    m_pid = pid;
    m_reader = std::thread(&HostRoot::readerLoop, this, fds[0]);
    return true;
}

void HostRoot::readerLoop(int fd)
{
    char buf[4096];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The whole output is searched, not just this piece, because the awaited text may be split
        // between two reads. control is called with m_mutex held, which works as long as it does
        // not take that mutex itself.
        m_output.append(buf, (size_t)n);
        // The display task starts after the start-up task subscribed to CCST.
        if (m_bQuickStartPending && m_output.find("T_DISPLAY_vMain: LWP ID") != std::string::npos)
        {
            m_bQuickStartPending = false;
            (void)control("set CCST 3");
        }
        m_cv.notify_all();
    }
    close(fd);
}

bool HostRoot::control(const std::string& line)
{
    // With O_NONBLOCK, opening a FIFO for writing fails at once when no process has it open for
    // reading.
    int fd = open(path("tmp/lorvat/control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = line + "\n";
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    return ok;
}

bool HostRoot::waitForLog(const std::string& text, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return m_output.find(text) != std::string::npos; });
}

std::string HostRoot::output()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
}

long HostRoot::logMillis(const std::string& text)
{
    const std::string out = output();
    const size_t at = out.find(text);
    if (at == std::string::npos) return -1;
    // Goes back to the start of the matching line and takes its second number: a line starting
    // "0.012 3.4567" gives 3457. A line without two leading numbers gives -1.
    const size_t begin = out.rfind('\n', at);
    double since = 0, total = 0;
    if (sscanf(out.c_str() + (begin == std::string::npos ? 0 : begin + 1), "%lf %lf", &since, &total) != 2)
        return -1;
    return (long)(total * 1000 + 0.5);
}

void HostRoot::signal(int sig)
{
    if (m_pid > 0) kill(m_pid, sig);
}

// Polls every 10 ms and tries at least once, even with a timeout of 0. A timeout leaves m_pid set,
// so the call can be repeated; after a successful wait, further calls return -1.
int HostRoot::waitExit(int timeoutMs)
{
    if (m_pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
        {
            m_pid = -1;
            // Joining the reader drains the pipe, so output() is complete once the exit status is
            // returned.
            if (m_reader.joinable()) m_reader.join();
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A program ended by SIGKILL (9) gives 137.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        usleep(10000);
    }
}

std::string HostRoot_sReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

long HostRoot_lFileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

int HostRoot_nMarks(const HostRoot& root)
{
    int n = 0;
    if (DIR* d = opendir((root.dataDir() + "/wpts").c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string bytes = HostRoot_sReadFile(root.dataDir() + "/wpts/" + e->d_name);
            // The size is tested before byte 8 is read. Only the low six bits of that byte count,
            // so 0x41 passes as well as 0x01.
            n += e->d_name[0] != '.' && bytes.size() == 36 && (bytes[8] & 0x3F) == 1;
        }
        closedir(d);
    }
    return n;
}

bool HostRoot_bCardMounted(HostRoot& root, int slot, int ms)
{
    const std::string mount = root.path("mnt/mmc" + std::to_string(slot)), id = "CSD" + std::to_string(slot);
    return HostRoot_bWaitFor(
        [&]
        {
            struct stat st;
            // lstat looks at the link itself, not its target. The program is asked only once the
            // link exists, as each unanswered get costs 3 s.
            return lstat(mount.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && HostRoot_lGet(root, id) == 1;
        },
        ms);
}

bool HostRoot_bWriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << contents;
    return (bool)f;
}

long HostRoot_lGet(HostRoot& root, const std::string& id)
{
    const std::string mark = "control: " + id + " = ";
    // Remembers where the last earlier answer stands; only a match at another position is the
    // reply to this request. This relies on the log only growing during a run.
    const size_t before = root.output().rfind(mark);
    if (!root.control("get " + id)) return -1;
    for (int i = 0; i < 30; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string out = root.output();
        const size_t at = out.rfind(mark);
        if (at != std::string::npos && at != before) return std::atol(out.c_str() + at + mark.size());
    }
    return -1;
}

bool HostRoot_bGet(HostRoot& root, const std::string& id, long value, int ms)
{
    // ms counts just the pauses between tries, and one try can itself take 3 s, so the real wait
    // can be much longer than ms.
    return HostRoot_bWaitFor([&] { return HostRoot_lGet(root, id) == value; }, ms);
}

bool HostRoot_bStartNewUnit(HostRoot& root, const std::vector<std::string>& settings)
{
    HostStart how;
    // With all three off, no seed file is written and no "nodisclaimer" is added, so the start-up
    // screens appear.
    how.seedNormalRunning = how.skipDisclaimer = how.skipStartTimer = false;
    if (!root.start({}, how) || !HostRoot_bGet(root, "CVEW", 3, 60000)) return false;
    KeyFifo keys(root.root());
    if (!keys.ok()) return false;
    // Zoom In ends the disclaimer and means nothing to the quick set-up that follows it.
    if (!HostRoot_bWaitFor(
            [&] { return keys.tap(DKEY_ZOOM_IN) && root.waitForLog("startup: system running", 1000); },
            30000) ||
        !HostRoot_bGet(root, "CMNU", QUICK_SETUP_MENU, 20000) ||
        !HostRoot_bWaitFor([&] { return keys.tap(DKEY_EXIT) && HostRoot_bGet(root, "CMNU", NO_MENU, 1000); },
                           20000))
        return false;
    // Each setting waits for its echo in the log before the next is sent. The value is parsed and
    // printed again, so "set ABCD 007" waits for "= 7".
    for (const std::string& line : settings)
    {
        char id[5] = {};
        long value = 0;
        if (std::sscanf(line.c_str(), "set %4s %ld", id, &value) != 2 || !root.control(line) ||
            !root.waitForLog("control: set " + std::string(id) + " = " + std::to_string(value), 5000))
            return false;
    }
    return true;
}
