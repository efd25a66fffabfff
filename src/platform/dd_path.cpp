// Case-blind card and data-directory path lookup, on the caller's thread: every task that
// opens card files (charts, lake and fishing cards, pages, relief datasets).
#include "platform/dd_path.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{
struct PREFIX
{
    const char* pcPrefix; // as the system writes it, with the closing '/'
    bool bDataDir;        // replaced by the data directory, else by the host root's form
};
constexpr PREFIX s_aPrefixes[] = {
    {"/mnt/mmc0/", false},
    {"/mnt/mmc1/", false},
    {"/usr/lorvat/", true},
};

// The entry of folder sDir named like sName without regard to case; sName when the exact
// name exists or nothing matches.
std::string prvMatch(const std::string& sDir, const std::string& sName)
{
    struct stat st;
    if (sName == "." || sName == ".." || lstat((sDir + "/" + sName).c_str(), &st) == 0) return sName;
    DIR* pDir = opendir(sDir.c_str());
    if (pDir == nullptr) return sName;
    std::string sFound = sName;
    while (struct dirent* pEnt = readdir(pDir))
    {
        if (strcasecmp(pEnt->d_name, sName.c_str()) == 0)
        {
            sFound = pEnt->d_name;
            break;
        }
    }
    closedir(pDir);
    return sFound;
}
} // namespace

std::string DD_PATH_sResolve(const char* pcPath)
{
    if (pcPath == nullptr) return "";
    for (const PREFIX& p : s_aPrefixes)
    {
        const size_t len = strlen(p.pcPrefix);
        // The prefix itself without its closing '/' names the same folder.
        if (strncmp(pcPath, p.pcPrefix, len) != 0 && !(strncmp(pcPath, p.pcPrefix, len - 1) == 0 && pcPath[len - 1] == 0))
            continue;
        if (pcPath[len - 1] == 0)
            return p.bDataDir ? std::string(L_UTILS_cpGetPathnamePtr())
                              : DD_ROOT_Path(std::string(p.pcPrefix, len - 1).c_str());
        std::string sOut;
        if (p.bDataDir)
            sOut = L_UTILS_cpGetPathnamePtr();
        else
            sOut = DD_ROOT_Path(std::string(p.pcPrefix, len - 1).c_str());
        const char* pc = pcPath + len;
        while (*pc != '\0')
        {
            const char* pcEnd = strchr(pc, '/');
            const size_t n = pcEnd ? (size_t)(pcEnd - pc) : strlen(pc);
            if (n > 0) sOut += "/" + prvMatch(sOut, std::string(pc, n));
            if (pcEnd == nullptr) break;
            pc = pcEnd + 1;
        }
        return sOut;
    }
    return pcPath;
}
