// Shell command lines for the tests of the project's scripts.
#include "support/shell_run.h"
#include <cstdio>
#include <sys/wait.h>

ShellRun_Result ShellRun_tRun(const std::string& cmd)
{
    ShellRun_Result r{-1, ""};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr)
        r.out += buf;
    int st = pclose(p);
    // A shell ended by a signal has no exit status and gives -1, like a failed popen.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string ShellRun_sQuote(const std::string& s)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
