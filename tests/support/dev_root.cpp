#include "tasks/task_table.h"
#include "support/dev_root.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Test programs keep their root to the end (tasks hold its device files open): it goes at exit,
// in the process that made it only (a forked death-test child must not take its parent's).
static std::mutex s_exitMutex;
static std::vector<std::pair<pid_t, std::string>> s_exitRoots;

static void prvRemoveRoots(void)
{
    std::lock_guard<std::mutex> lock(s_exitMutex);
    for (const auto& r : s_exitRoots)
        if (r.first == getpid()) (void)system(("rm -rf '" + r.second + "'").c_str());
}

DevRoot::DevRoot()
{
    {
        std::lock_guard<std::mutex> lock(s_exitMutex);
        if (s_exitRoots.empty()) atexit(prvRemoveRoots);
        s_exitRoots.emplace_back(getpid(), m_root.root());
    }
    setenv("LORVAT_ROOT", m_root.root().c_str(), 1);
    setenv("LORVAT_CWD", m_root.dataDir().c_str(), 1);
    DD_ROOT_vReload();
}

void DevRoot::Write(const std::string& rel, const std::string& data) const
{
    (void)HostRoot_bWriteFile(Path(rel), data);
}

std::string DevRoot::Read(const std::string& rel) const
{
    return HostRoot_sReadFile(Path(rel));
}

bool DevRoot::Exists(const std::string& rel) const
{
    struct stat st;
    return lstat(Path(rel).c_str(), &st) == 0;
}

void TestServicesOnce(void)
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { TASK_TABLE_vInitServices(); });
}

void TestSleepMs(int ms)
{
    // Timer signals interrupt sleeps; sleep the whole time.
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
