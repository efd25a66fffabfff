// The runner of outside commands, blocking the calling thread: setting the system date, the
// in-line test, the coprocessor reset script and the time sync of the clock services.
#include "lsvc/dd_cmd.h"
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static std::mutex s_mutex;
static std::function<int(const std::vector<std::string>&)> s_fnRecorder;
static std::function<int(const std::vector<std::string>&, std::string*)> s_fnCaptureRecorder;

static bool prvRecorded(const std::vector<std::string>& argv, int* pStatus)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_fnRecorder) return false;
    *pStatus = s_fnRecorder(argv);
    return true;
}

// nOutFd >= 0: the command's standard output goes there (standard error to /dev/null).
static pid_t prvSpawn(const std::vector<std::string>& argv, bool bQuiet, int nOutFd = -1)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (nOutFd >= 0)
    {
        posix_spawn_file_actions_adddup2(&fa, nOutFd, 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    else if (bQuiet)
    {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

static int prvWait(pid_t pid)
{
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

int DD_CMD_nRun(const std::vector<std::string>& argv, bool bQuiet)
{
    int status = -1;
    if (prvRecorded(argv, &status)) return status;
    pid_t pid = prvSpawn(argv, bQuiet);
    if (pid < 0) return -1;
    return prvWait(pid);
}

int DD_CMD_nRunCapture(const std::vector<std::string>& argv, std::string* psOutput, size_t u32MaxBytes)
{
    std::string out;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_fnCaptureRecorder)
        {
            const int status = s_fnCaptureRecorder(argv, &out);
            if (psOutput) *psOutput = out.substr(0, u32MaxBytes);
            return status;
        }
    }
    if (psOutput) psOutput->clear();
    int status = -1;
    if (prvRecorded(argv, &status)) return status;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = prvSpawn(argv, true, fds[1]);
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return -1;
    }
    char buf[4096];
    for (;;)
    {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out.size() < u32MaxBytes) out.append(buf, std::min((size_t)n, u32MaxBytes - out.size()));
    }
    close(fds[0]);
    if (psOutput) *psOutput = out;
    return prvWait(pid);
}

int DD_CMD_nSpawn(const std::vector<std::string>& argv)
{
    int status = -1;
    if (prvRecorded(argv, &status)) return status == 0 ? 0 : -1;
    return prvSpawn(argv, true);
}

void DD_CMD_vSetCaptureRecorder(std::function<int(const std::vector<std::string>&, std::string*)> fnRecorder)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_fnCaptureRecorder = std::move(fnRecorder);
}

void DD_CMD_vSetRecorder(std::function<int(const std::vector<std::string>&)> fnRecorder)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_fnRecorder = std::move(fnRecorder);
}
