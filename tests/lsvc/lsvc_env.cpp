/*
 * Brings the services up once per test program and turns the table dump on standard error into
 * text. Tests capture a dump first and then have one task's numbers read out of it.
 */
#include "tasks/task_table.h"
#include "lsvc_env.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <unistd.h>

void LsvcEnsureInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE; // keep test output readable; the log line has tests of its own
                       TASK_TABLE_vInitServices();
                   });
}

namespace
{
struct Env : ::testing::Environment
{
    void SetUp() override { LsvcEnsureInit(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new Env);
} // namespace

std::string CaptureDump()
{
    char path[] = "/tmp/lorvat-dump-XXXXXX";
    int fd = mkstemp(path);
    fflush(stderr);
    int saved = dup(2);
    // Descriptor 2 itself is redirected, so text written below the stdio layer is caught as well.
    // The flushes on both sides keep earlier output out of the file and get the end of the dump
    // into it.
    dup2(fd, 2);
    L_UTILS_vDumpTables();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(fd);
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    unlink(path);
    return ss.str();
}

bool DumpTaskRow(const std::string& dump, TASK id, int* pActive, long long* pMicros)
{
    char head[64];
    snprintf(head, sizeof head, "  %02d %s: active ", (int)id, get_task_name(id));
    size_t at = dump.find(head);
    if (at == std::string::npos) return false;
    std::smatch m;
    std::string rest = dump.substr(at + strlen(head), 200);
    // The fraction must have six digits, so it counts microseconds directly: 12.000345 becomes 12
    // * 1000000 + 345. On a mismatch both outputs stay untouched.
    if (!std::regex_search(rest, m, std::regex(R"(^(-?\d+) time \(-?\d+%\) (\d+)\.(\d{6}) )"))) return false;
    *pActive = std::stoi(m[1]);
    *pMicros = std::stoll(m[2]) * 1000000 + std::stoll(m[3]);
    return true;
}
