// Case-blind card and data-directory path lookup, on the caller's thread: every task that
// opens card files (charts, lake and fishing cards, pages, relief datasets).
#include "platform/dd_path.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_root.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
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

// What a batch has seen, kept in one text buffer and one table (the allocator's own work was
// more than the file calls a map of strings saved): names tested for existence, folders read
// (their entries in the order readdir gave them, none for a folder that could not be opened)
// and whole lookups with their answers.
struct MEMO
{
    enum KIND : uint8_t
    {
        MISSING,
        PRESENT,
        FOLDER,
        LOOKUP
    };
    struct ENTRY
    {
        uint32_t u32Hash;
        KIND eKind;
        uint32_t u32KeyAt, u32KeyLen;
        uint32_t u32ValueAt, u32ValueLen; // a folder: its entries' offset and count; a name
                                          // found: its lstat mode in u32ValueAt
    };
    static constexpr size_t SLOTS = 1024; // a power of two, well above MAX_ENTRIES
    static constexpr size_t MAX_ENTRIES = 640;
    std::string text;
    std::vector<ENTRY> entries;
    std::vector<int16_t> slots; // entry numbers by hash, -1 free
    MEMO() : slots(SLOTS, -1)
    {
        text.reserve(16384);
        entries.reserve(MAX_ENTRIES);
    }
    bool Full() const { return entries.size() >= MAX_ENTRIES; }
    // The existence of a name, a folder and a whole lookup are three keys of the same text.
    static uint32_t Hash(KIND eKind, const char* p, size_t n)
    {
        const uint32_t h = (uint32_t)std::hash<std::string_view>()(std::string_view(p, n));
        return h + (eKind == PRESENT ? (uint32_t)MISSING : (uint32_t)eKind) * 0x9E3779B9u;
    }
    // The entry of that kind for key, or nullptr. eKind: MISSING finds PRESENT as well.
    const ENTRY* Find(KIND eKind, const char* pcKey, size_t n, uint32_t u32Hash) const
    {
        for (size_t i = u32Hash & (SLOTS - 1); slots[i] >= 0; i = (i + 1) & (SLOTS - 1))
        {
            const ENTRY& e = entries[(size_t)slots[i]];
            if (e.u32Hash == u32Hash && e.u32KeyLen == n &&
                (e.eKind == eKind || (eKind == MISSING && e.eKind == PRESENT)) &&
                memcmp(text.data() + e.u32KeyAt, pcKey, n) == 0)
                return &e;
        }
        return nullptr;
    }
    const ENTRY* Put(const ENTRY& e)
    {
        size_t i = e.u32Hash & (SLOTS - 1);
        while (slots[i] >= 0)
            i = (i + 1) & (SLOTS - 1);
        slots[i] = (int16_t)entries.size();
        entries.push_back(e);
        return &entries.back();
    }
    uint32_t Add(const char* p, size_t n)
    {
        const uint32_t at = (uint32_t)text.size();
        text.append(p, n).push_back('\0');
        return at;
    }
};
thread_local MEMO* t_pMemo = nullptr;

// Calls fn(name) for each entry of folder pcDir in the order readdir gives them, until it
// returns true; false when the folder cannot be opened. Read with getdents64 into a buffer on
// the stack: opendir's own 32 KiB buffer, allocated and freed for each folder, cost more than
// the read.
template <typename FN> bool prvEachEntry(const char* pcDir, FN fn)
{
    const int fd = open(pcDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(8) char buf[4096];
    for (ssize_t n; (n = getdents64(fd, buf, sizeof buf)) > 0;)
        for (ssize_t at = 0; at < n;)
        {
            const struct dirent64* e = reinterpret_cast<const struct dirent64*>(buf + at);
            at += e->d_reclen;
            if (fn(e->d_name))
            {
                close(fd);
                return true;
            }
        }
    close(fd);
    return true;
}

// The batch's record of folder sDir (read now if it has none), or nullptr outside a batch or
// when it is full.
const MEMO::ENTRY* prvFolder(const std::string& sDir)
{
    if (t_pMemo == nullptr || t_pMemo->Full()) return nullptr;
    MEMO& m = *t_pMemo;
    const uint32_t h = MEMO::Hash(MEMO::FOLDER, sDir.data(), sDir.size());
    if (const MEMO::ENTRY* e = m.Find(MEMO::FOLDER, sDir.data(), sDir.size(), h)) return e;
    MEMO::ENTRY n = {h, MEMO::FOLDER, m.Add(sDir.data(), sDir.size()), (uint32_t)sDir.size(), 0, 0};
    n.u32ValueAt = (uint32_t)m.text.size();
    (void)prvEachEntry(sDir.c_str(),
                       [&](const char* pcName)
                       {
                           (void)m.Add(pcName, strlen(pcName));
                           ++n.u32ValueLen;
                           return false;
                       });
    return m.Put(n);
}

// The first entry of folder sDir named like sName without regard to case; sName when nothing
// matches. *pbFound tells whether one did.
std::string prvReadFolder(const std::string& sDir, const std::string& sName, bool* pbFound)
{
    *pbFound = false;
    if (const MEMO::ENTRY* e = prvFolder(sDir))
    {
        const MEMO& m = *t_pMemo;
        const char* pc = m.text.data() + e->u32ValueAt;
        for (uint32_t i = 0; i < e->u32ValueLen; ++i, pc += strlen(pc) + 1)
            if (strcasecmp(pc, sName.c_str()) == 0)
            {
                *pbFound = true;
                return pc;
            }
        return sName;
    }
    std::string sFound = sName;
    (void)prvEachEntry(sDir.c_str(),
                       [&](const char* pcName)
                       {
                           if (strcasecmp(pcName, sName.c_str()) != 0) return false;
                           sFound = pcName;
                           *pbFound = true;
                           return true;
                       });
    return sFound;
}

bool prvExists(const char* pcPath, size_t n)
{
    struct stat st;
    if (t_pMemo == nullptr || t_pMemo->Full()) return lstat(pcPath, &st) == 0;
    MEMO& m = *t_pMemo;
    const uint32_t h = MEMO::Hash(MEMO::MISSING, pcPath, n);
    if (const MEMO::ENTRY* e = m.Find(MEMO::MISSING, pcPath, n, h)) return e->eKind == MEMO::PRESENT;
    const bool b = lstat(pcPath, &st) == 0;
    (void)m.Put({h, b ? MEMO::PRESENT : MEMO::MISSING, m.Add(pcPath, n), (uint32_t)n,
                 b ? (uint32_t)st.st_mode : 0u, 0});
    return b;
}

bool prvExists(const std::string& sPath)
{
    return prvExists(sPath.c_str(), sPath.size());
}

// sName when the exact name exists (known not to when bExactMissing), else as prvReadFolder.
std::string prvMatch(const std::string& sDir, const std::string& sName, bool bExactMissing, bool* pbFound)
{
    *pbFound = true;
    if (sName == "." || sName == "..") return sName;
    if (!bExactMissing && prvExists(sDir + "/" + sName)) return sName;
    return prvReadFolder(sDir, sName, pbFound);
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
    const size_t n = strlen(pcPath);
    const uint32_t h = t_pMemo != nullptr ? MEMO::Hash(MEMO::LOOKUP, pcPath, n) : 0;
    if (t_pMemo != nullptr)
        if (const MEMO::ENTRY* e = t_pMemo->Find(MEMO::LOOKUP, pcPath, n, h))
            return std::string(t_pMemo->text, e->u32ValueAt, e->u32ValueLen);
    const std::string sBase = p->bDataDir ? std::string(L_UTILS_cpGetPathnamePtr())
                                          : DD_ROOT_Path(std::string(p->pcPrefix, len - 1).c_str());
    std::string sOut = pcPath[len - 1] == 0 ? sBase : prvResolveBelow(sBase, pcPath + len);
    if (t_pMemo != nullptr && !t_pMemo->Full())
    {
        MEMO& m = *t_pMemo;
        const uint32_t keyAt = m.Add(pcPath, n);
        (void)m.Put(
            {h, MEMO::LOOKUP, keyAt, (uint32_t)n, m.Add(sOut.data(), sOut.size()), (uint32_t)sOut.size()});
    }
    return sOut;
}

unsigned char DD_PATH_u8Attributes(const char* pcPath)
{
    const std::string sPath = DD_PATH_sResolve(pcPath);
    // What lstat found answers for stat as well unless the name is a symbolic link (a name it
    // did not find is not there for stat either).
    if (t_pMemo != nullptr)
    {
        const uint32_t h = MEMO::Hash(MEMO::MISSING, sPath.data(), sPath.size());
        if (const MEMO::ENTRY* e = t_pMemo->Find(MEMO::MISSING, sPath.data(), sPath.size(), h))
        {
            if (e->eKind == MEMO::MISSING) return 255;
            if (!S_ISLNK(e->u32ValueAt)) return S_ISDIR(e->u32ValueAt) ? 16 : 0;
        }
    }
    return FS_GetFileAttributes(sPath.c_str());
}

bool DD_PATH_bList(const char* pcPath, std::vector<std::string>* pNames)
{
    const std::string sDir = DD_PATH_sResolve(pcPath);
    std::vector<std::string> names;
    auto keep = [&names](const char* pcName)
    {
        if (strcmp(pcName, ".") != 0 && strcmp(pcName, "..") != 0) names.emplace_back(pcName);
        return false;
    };
    if (const MEMO::ENTRY* e = prvFolder(sDir))
    {
        // A folder that could be read lists "." and ".." at least.
        if (e->u32ValueLen == 0) return false;
        const char* pc = t_pMemo->text.data() + e->u32ValueAt;
        for (uint32_t i = 0; i < e->u32ValueLen; ++i, pc += strlen(pc) + 1)
            (void)keep(pc);
    }
    else if (!prvEachEntry(sDir.c_str(), keep))
        return false;
    // alphasort's order
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcoll(a.c_str(), b.c_str()) < 0; });
    for (std::string& n : names)
        pNames->push_back(std::move(n));
    return true;
}

std::vector<std::string> DD_PATH_vResolveIn(const char* pcFolder, const std::vector<std::string>& names)
{
    std::vector<std::string> out(names.size());
    if (pcFolder == nullptr) return out;
    const std::string sFolder = DD_PATH_sResolve(pcFolder);
    std::vector<std::string> entries;
    if (!prvEachEntry(sFolder.c_str(),
                      [&entries](const char* pcName)
                      {
                          entries.emplace_back(pcName);
                          return false;
                      }))
        return out;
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

DD_PATH_Batch::DD_PATH_Batch() : m_bOwner(t_pMemo == nullptr)
{
    if (m_bOwner) t_pMemo = new MEMO;
}

DD_PATH_Batch::~DD_PATH_Batch()
{
    if (!m_bOwner) return;
    delete t_pMemo;
    t_pMemo = nullptr;
}
