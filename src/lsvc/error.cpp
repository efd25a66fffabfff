// The fatal-error report and reset, on the thread that meets the fault; called through
// ERROR_FATAL by every task.
#include "lsvc/error.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "lsvc/u_reset.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

void ERROR_error(const char* pFilename, U32 u32LineNumber, const char* pDescription)
{
    // Each line is composed in 128 bytes, so longer texts are cut to 127 characters.
    char acTime[128];
    char acLine[128];
    time_t now = L_CLOCK_tCalendarTime();
    char acCtime[32];
    snprintf(acTime, sizeof acTime, "%s", ctime_r(&now, acCtime));
    snprintf(acLine, sizeof acLine, "error: %s in %s at %d%c", pDescription, pFilename, (int)u32LineNumber,
             '\n');
    std::string path = std::string(L_UTILS_cpGetPathnamePtr()) + "/FATAL.LOG";
    FILE* f = fopen(path.c_str(), "a");
    // A directory in its place would lose every record: it goes aside, once.
    if (!f && errno == EISDIR && FS_bMoveAside(path.c_str()))
    {
        log_me("%s is a directory, moved aside to %s.bad", path.c_str(), path.c_str());
        f = fopen(path.c_str(), "a");
    }
    if (!f)
        log_me(" Error opening %s, Result = %d, error %d, %s", path.c_str(), -1, errno, strerror(errno));
    else
    {
        fputs(acTime, f);
        fputs(acLine, f);
        // A cut line still ends its record, so the next record starts on a line of its own.
        size_t len = strlen(acLine);
        if (len == 0 || acLine[len - 1] != '\n') fputc('\n', f);
        fclose(f);
    }
    size_t n = strlen(acLine);
    if (n && acLine[n - 1] == '\n') acLine[n - 1] = 0;
    log_me("%s", acLine);
}

void __rt_raise(void)
{
    ERROR_error(__FILE__, 514, "rt_raise");
    U_RESET_vReset(0, 0);
}
