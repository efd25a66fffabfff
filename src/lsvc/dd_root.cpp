// Host-root path building (LORVAT_ROOT); any thread, used by every driver and the few
// modules that name device or scratch paths.
#include "lsvc/dd_root.h"
#include <cstdlib>
#include <mutex>

static std::mutex s_mutex;
// Never destroyed: helper threads still build paths while the process exits.
static std::string& s_root = *new std::string;
static bool s_bLoaded = false;

// A copy, taken under the lock: a reload may replace the root at any time.
static std::string prvRoot()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_bLoaded)
    {
        const char* r = getenv("LORVAT_ROOT");
        s_root = r ? r : "";
        while (!s_root.empty() && s_root.back() == '/')
            s_root.pop_back();
        s_bLoaded = true;
    }
    return s_root;
}

std::string DD_ROOT_Path(const char* pcAbsolute)
{
    if (!pcAbsolute || pcAbsolute[0] != '/') return pcAbsolute ? pcAbsolute : "";
    return prvRoot() + pcAbsolute;
}

bool DD_ROOT_bHost(void)
{
    return !prvRoot().empty();
}

void DD_ROOT_vReload(void)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_bLoaded = false;
}
