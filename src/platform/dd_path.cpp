// Case-blind card and data-directory path lookup, on the caller's thread: every task that
// opens card files (charts, lake and fishing cards, pages, relief datasets).
#include "platform/dd_path.h"
#include "lsvc/l_utils.h"
#include "platform/dd_root.h"
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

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

// The first entry of folder sDir named like sName without regard to case; sName when nothing
// matches. *pbFound tells whether one did.
std::string prvReadFolder(const std::string& sDir, const std::string& sName, bool* pbFound)
{
    *pbFound = false;
    DIR* pDir = opendir(sDir.c_str());
    if (pDir == nullptr) return sName;
    std::string sFound = sName;
    while (struct dirent* pEnt = readdir(pDir))
    {
        if (strcasecmp(pEnt->d_name, sName.c_str()) == 0)
        {
            sFound = pEnt->d_name;
            *pbFound = true;
            break;
        }
    }
    closedir(pDir);
    return sFound;
}

// sName when the exact name exists (known not to when bExactMissing), else as prvReadFolder.
std::string prvMatch(const std::string& sDir, const std::string& sName, bool bExactMissing, bool* pbFound)
{
    struct stat st;
    *pbFound = true;
    if (sName == "." || sName == "..") return sName;
    if (!bExactMissing && lstat((sDir + "/" + sName).c_str(), &st) == 0) return sName;
    return prvReadFolder(sDir, sName, pbFound);
}

bool prvExists(const std::string& sPath)
{
    struct stat st;
    return lstat(sPath.c_str(), &st) == 0;
}

// The components of pc (empty ones dropped) matched one at a time below sBase.
std::string prvResolveBelow(std::string sBase, const char* pc)
{
    // The path as written, built in one buffer: most lookups name a path that exists as
    // written, or a missing file in a folder that does, and one or two lstat calls answer those.
    std::string sWhole = sBase;
    sWhole.reserve(sBase.size() + strlen(pc) + 1);
    size_t lastAt = std::string::npos, count = 0;
    for (const char* p = pc; *p != '\0';)
    {
        const char* pcEnd = strchrnul(p, '/');
        if (pcEnd > p)
        {
            lastAt = sWhole.size();
            sWhole.append("/").append(p, (size_t)(pcEnd - p));
            ++count;
        }
        p = *pcEnd != '\0' ? pcEnd + 1 : pcEnd;
    }
    if (count == 0 || prvExists(sWhole)) return sWhole;
    // The deepest folder of the path that exists as written keeps its components as they are;
    // the component after it is not there under its exact name.
    size_t at = lastAt;
    while (at > sBase.size() && !prvExists(sWhole.substr(0, at)))
        at = sWhole.rfind('/', at - 1);
    std::string sOut = sWhole.substr(0, at);
    bool bFound = true, bExactMissing = true;
    for (const char* p = sWhole.c_str() + at + 1; *p != '\0';)
    {
        const char* pcEnd = strchrnul(p, '/');
        const std::string sName(p, (size_t)(pcEnd - p));
        p = *pcEnd != '\0' ? pcEnd + 1 : pcEnd;
        // Nothing lies below a folder that is not there: the rest stays as given.
        sOut += "/" + (!bFound ? sName : prvMatch(sOut, sName, bExactMissing, &bFound));
        bExactMissing = false;
    }
    return sOut;
}

// The prefix pcPath starts with (the prefix itself without its closing '/' names the same
// folder), or nullptr.
const PREFIX* prvPrefix(const char* pcPath)
{
    for (const PREFIX& p : s_aPrefixes)
    {
        const size_t len = strlen(p.pcPrefix);
        if (strncmp(pcPath, p.pcPrefix, len) == 0 ||
            (strncmp(pcPath, p.pcPrefix, len - 1) == 0 && pcPath[len - 1] == 0))
            return &p;
    }
    return nullptr;
}
} // namespace

std::string DD_PATH_sResolve(const char* pcPath)
{
    if (pcPath == nullptr) return "";
    const PREFIX* p = prvPrefix(pcPath);
    if (p == nullptr) return pcPath;
    const size_t len = strlen(p->pcPrefix);
    const std::string sBase = p->bDataDir ? std::string(L_UTILS_cpGetPathnamePtr())
                                          : DD_ROOT_Path(std::string(p->pcPrefix, len - 1).c_str());
    return pcPath[len - 1] == 0 ? sBase : prvResolveBelow(sBase, pcPath + len);
}

std::vector<std::string> DD_PATH_vResolveIn(const char* pcFolder, const std::vector<std::string>& names)
{
    std::vector<std::string> out(names.size());
    if (pcFolder == nullptr) return out;
    const std::string sFolder = DD_PATH_sResolve(pcFolder);
    DIR* pDir = opendir(sFolder.c_str());
    if (pDir == nullptr) return out;
    std::vector<std::string> entries;
    while (struct dirent* pEnt = readdir(pDir))
        entries.emplace_back(pEnt->d_name);
    closedir(pDir);
    // Other folders than the cards' and the data directory's match exactly only.
    const bool bCaseBlind = prvPrefix(pcFolder) != nullptr;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // The exact name first, then the first entry that matches without regard to case.
        const std::string* pFound = nullptr;
        for (const std::string& e : entries)
            if (e == names[i])
            {
                pFound = &e;
                break;
            }
        for (size_t k = 0; bCaseBlind && pFound == nullptr && k < entries.size(); ++k)
            if (strcasecmp(entries[k].c_str(), names[i].c_str()) == 0) pFound = &entries[k];
        if (pFound != nullptr) out[i] = sFolder + "/" + *pFound;
    }
    return out;
}
