// The one opener of provisioned secret files in the data directory, on the caller's thread;
// used by the peer authentication and the link cipher.
#include "accessory/u_secret_file.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

FILE* U_SECRET_FILE_pOpen(const char* pcName, const char* pcTag, const char* pcWhat)
{
    const std::string path = std::string(L_UTILS_cpGetPathnamePtr()) + "/" + pcName;
    // No link is followed, and a FIFO in its place cannot hold the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
    {
        if (errno == ENOENT)
            log_me("%s: no %s %s", pcTag, pcWhat, pcName);
        else if (errno == ELOOP)
            log_me("%s: %s %s is a link, refused", pcTag, pcWhat, pcName);
        else
            log_me("%s: %s %s cannot be read (%s), refused", pcTag, pcWhat, pcName, strerror(errno));
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != geteuid())
    {
        log_me("%s: %s %s is not owner-only, refused", pcTag, pcWhat, pcName);
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "r");
    if (!f)
    {
        log_me("%s: %s %s cannot be read (%s), refused", pcTag, pcWhat, pcName, strerror(errno));
        close(fd);
    }
    return f;
}
