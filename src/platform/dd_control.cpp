// The control seam of a host root: the seed applied on Main's thread, then the FIFO read by
// a thread of its own, which runs the commands Main, the view and the keyboard task register.
#include "platform/dd_control.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
struct COMMAND
{
    const char* pcCommand;
    DD_CONTROL_HANDLER pfnHandler;
};
constexpr size_t MAX_COMMANDS = 8;
// Filled before the reader thread starts and only read after.
COMMAND s_aCommands[MAX_COMMANDS];
size_t s_nCommands = 0;

void prvCommand(const char* line)
{
    for (size_t i = 0; i < s_nCommands; ++i)
    {
        const COMMAND& c = s_aCommands[i];
        if (strncmp(line, c.pcCommand, strlen(c.pcCommand)) == 0)
        {
            if (c.pfnHandler(line)) return;
            break;
        }
    }
    DD_CONTROL_vAnswer("unknown line \"%.60s\"", line);
}

// Splits buffered bytes into lines; a line without end past 1 KiB is dropped.
void prvLines(std::string& pending)
{
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;)
    {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line.size() < 128) prvCommand(line.c_str());
    }
    if (pending.size() > 1024) pending.clear();
}

void prvApplySeed(void)
{
    std::ifstream f(DD_ROOT_Path("/tmp/lorvat/seed"));
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!all.empty() && all.back() != '\n') all += '\n';
    prvLines(all);
}

int prvOpenFifo(void)
{
    std::string path = DD_ROOT_Path("/tmp/lorvat/control");
    (void)mkdir(DD_ROOT_Path("/tmp/lorvat").c_str(), 0777);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) (void)unlink(path.c_str());
    if (mkfifo(path.c_str(), 0666) != 0 && errno != EEXIST) return -1;
    // Read-write, so the FIFO never reports end of file between writers.
    return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

void prvReader(int fd)
{
    std::string pending;
    for (;;)
    {
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buf, (size_t)n);
        prvLines(pending);
    }
}
} // namespace

// The answer to a line: logged, and written as "N text" to the file tmp/lorvat/answer (a new
// file renamed over the old, N counting the answers of the run), where tools/control finds it.
void DD_CONTROL_vAnswer(const char* fmt, ...)
{
    static unsigned long s_ulAnswers = 0;
    char text[160];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log_me("control: %s", text);
    const std::string path = DD_ROOT_Path("/tmp/lorvat/answer"), part = path + ".part";
    FILE* f = fopen(part.c_str(), "w");
    if (!f) return;
    const bool bWritten = fprintf(f, "%lu %s\n", ++s_ulAnswers, text) > 0;
    if (fclose(f) == 0 && bWritten) (void)rename(part.c_str(), path.c_str());
}

void DD_CONTROL_vRegister(const char* pcCommand, DD_CONTROL_HANDLER pfnHandler)
{
    if (s_nCommands == MAX_COMMANDS)
    {
        log_me("control: no room for the command \"%s\"", pcCommand);
        return;
    }
    s_aCommands[s_nCommands++] = {pcCommand, pfnHandler};
}

void DD_CONTROL_vStart(void)
{
    if (!DD_ROOT_bHost()) return;
    // A new run counts its answers from 1: an answer of an earlier run must not pass for one.
    (void)unlink(DD_ROOT_Path("/tmp/lorvat/answer").c_str());
    prvApplySeed();
    const int fd = prvOpenFifo();
    if (fd < 0)
    {
        log_me("control: %s cannot be made: %s", DD_ROOT_Path("/tmp/lorvat/control").c_str(),
               strerror(errno));
        return;
    }
    std::thread(prvReader, fd).detach();
}
