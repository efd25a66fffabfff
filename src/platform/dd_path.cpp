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

// sName when the exact name exists, else as prvReadFolder.
std::string prvMatch(const std::string& sDir, const std::string& sName, bool* pbFound)
{
    struct stat st;
    *pbFound = true;
    if (sName == "." || sName == ".." || lstat((sDir + "/" + sName).c_str(), &st) == 0) return sName;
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
    std::vector<std::string> names;
    while (*pc != '\0')
    {
        const char* pcEnd = strchr(pc, '/');
        const size_t n = pcEnd ? (size_t)(pcEnd - pc) : strlen(pc);
        if (n > 0) names.emplace_back(pc, n);
        if (pcEnd == nullptr) break;
        pc = pcEnd + 1;
    }
    if (names.empty()) return sBase;
    // Most lookups name a path that exists as written, or a missing file in a folder that
    // does: one or two lstat calls answer those.
    std::string sParent = sBase;
    for (size_t i = 0; i + 1 < names.size(); ++i)
        sParent += "/" + names[i];
    const std::string sWhole = sParent + "/" + names.back();
    if (prvExists(sWhole)) return sWhole;
    bool bFound = false;
    if (names.size() == 1 || prvExists(sParent))
        return sParent + "/" + prvReadFolder(sParent, names.back(), &bFound);
    std::string sOut = std::move(sBase);
    for (size_t i = 0; i < names.size(); ++i)
    {
        sOut += "/" + prvMatch(sOut, names[i], &bFound);
        // Nothing lies below a folder that is not there: the rest stays as given.
        if (!bFound)
        {
            for (++i; i < names.size(); ++i)
                sOut += "/" + names[i];
            break;
        }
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
