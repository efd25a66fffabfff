#include "support/dev_root.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

HostRoot::HostRoot()
{
    char tmpl[] = "/tmp/lorvat-root-XXXXXX";
    m_dir = mkdtemp(tmpl);
    std::string cmd =
        std::string("bash ") + LORVAT_SOURCE_DIR + "/scripts/simroot.sh " + m_dir + " >/dev/null";
    if (system(cmd.c_str()) != 0) abort();
    setenv("LORVAT_ROOT", m_dir.c_str(), 1);
    setenv("LORVAT_CWD", (m_dir + "/usr/lorvat").c_str(), 1);
    DD_ROOT_vReload();
}

HostRoot::~HostRoot()
{
    std::string cmd = "rm -rf " + m_dir;
    (void)system(cmd.c_str());
}

void HostRoot::Write(const std::string& rel, const std::string& data) const
{
    // In place: drivers keep their device files open and read them from offset 0.
    std::ofstream f(Path(rel), std::ios::binary | std::ios::trunc);
    f << data;
}

std::string HostRoot::Read(const std::string& rel) const
{
    std::ifstream f(Path(rel), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool HostRoot::Exists(const std::string& rel) const
{
    struct stat st;
    return lstat(Path(rel).c_str(), &st) == 0;
}

void TestServicesOnce(void)
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { L_UTILS_vInitServices(); });
}

void TestSleepMs(int ms)
{
    usleep((useconds_t)ms * 1000);
}
