// Case-blind card and data-directory path lookup, on the caller's thread: every task that
// opens card files (charts, lake and fishing cards, pages, relief datasets).
#include "platform/dd_path.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "lsvc/dd_root.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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
// (their entries in the order readdir gave them, each a type byte and its name, none for a
// folder that could not be opened), whole lookups with their answers, and the first bytes of
// files read.
struct MEMO
{
    enum KIND : uint8_t
    {
        MISSING,
        PRESENT,
        FOLDER,
        LOOKUP,
        HEAD
    };
    struct ENTRY
    {
        uint32_t u32Hash;
        KIND eKind;
        uint32_t u32KeyAt, u32KeyLen;
        uint32_t u32ValueAt, u32ValueLen; // a folder: its entries' offset and count; a name
                                          // found: its lstat mode in u32ValueAt
        uint32_t u32Asked;                // a file's head: the bytes asked for (fewer read: all)
    };
    static constexpr size_t SLOTS = 1024; // a power of two, well above MAX_ENTRIES
    static constexpr size_t MAX_ENTRIES = 640;
    std::string text;
    std::vector<ENTRY> entries;
    std::string aBase[3]; // each prefix's replacement, taken once a batch
    bool abBase[3] = {};
    std::vector<int16_t> slots; // entry numbers by hash, -1 free
    MEMO() : slots(SLOTS, -1)
    {
        text.reserve(TEXT_RESERVE);
        entries.reserve(MAX_ENTRIES);
    }
    static constexpr size_t TEXT_RESERVE = 16384;
    // Empty again for the thread's next batch, its buffers kept (a large text given back).
    void Reset()
    {
        if (text.capacity() > 64 * TEXT_RESERVE) std::string().swap(text), text.reserve(TEXT_RESERVE);
        text.clear();
        entries.clear();
        std::fill(slots.begin(), slots.end(), (int16_t)-1);
        for (bool& b : abBase)
            b = false;
    }
    bool Full() const { return entries.size() >= MAX_ENTRIES; }
    // The existence of a name, a folder, a whole lookup and a file's head are keys of one text.
    static uint32_t Hash(KIND eKind, const char* p, size_t n)
    {
        const uint32_t h = (uint32_t)std::hash<std::string_view>()(std::string_view(p, n));
        return h + (eKind == PRESENT ? (uint32_t)MISSING : (uint32_t)eKind) * 0x9E3779B9u;
    }
    // The entry of that kind for key, or nullptr. eKind: MISSING finds PRESENT as well.
    ENTRY* Find(KIND eKind, const char* pcKey, size_t n, uint32_t u32Hash)
    {
        for (size_t i = u32Hash & (SLOTS - 1); slots[i] >= 0; i = (i + 1) & (SLOTS - 1))
        {
            ENTRY& e = entries[(size_t)slots[i]];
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
    // A folder's entry: its d_type in a byte that is never 0, then its name.
    void AddEntry(const char* pcName, unsigned char u8Type)
    {
        text.push_back((char)(TYPE_TAG | (u8Type & 0x0F)));
        (void)Add(pcName, strlen(pcName));
    }
    static constexpr unsigned char TYPE_TAG = 0x40;
};
thread_local MEMO* t_pMemo = nullptr;
// The thread's last batch's record, emptied, for its next batch: a scan makes several.
thread_local std::unique_ptr<MEMO> t_pSpare;

// Calls fn(name, d_type) for each entry of folder pcDir in the order readdir gives them, until it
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
            if (fn(e->d_name, e->d_type))
            {
                close(fd);
                return true;
            }
        }
    close(fd);
    return true;
}

int prvFromFolder(MEMO& m, const char* pcPath, size_t n, uint32_t* pMode, bool bAbove = true);

// Whether the batch knows that nothing lies below the first n characters of pcPath: not there,
// or there and neither a folder nor a link.
bool prvNothingBelow(MEMO& m, const char* pcPath, size_t n)
{
    uint32_t u32Mode = 0;
    int known = -1;
    if (const MEMO::ENTRY* e = m.Find(MEMO::MISSING, pcPath, n, MEMO::Hash(MEMO::MISSING, pcPath, n)))
        known = e->eKind == MEMO::PRESENT, u32Mode = e->u32ValueAt;
    else
        known = prvFromFolder(m, pcPath, n, &u32Mode, false);
    return known == 0 || (known == 1 && !S_ISDIR(u32Mode) && !S_ISLNK(u32Mode));
}

// The batch's record of folder pcDir (its n characters, a string that ends there; read now if it
// has none), or nullptr outside a batch or when it is full.
const MEMO::ENTRY* prvFolder(const char* pcDir, size_t n)
{
    if (t_pMemo == nullptr || t_pMemo->Full()) return nullptr;
    MEMO& m = *t_pMemo;
    const uint32_t h = MEMO::Hash(MEMO::FOLDER, pcDir, n);
    if (const MEMO::ENTRY* e = m.Find(MEMO::FOLDER, pcDir, n, h)) return e;
    MEMO::ENTRY e = {h, MEMO::FOLDER, m.Add(pcDir, n), (uint32_t)n, 0, 0, 0};
    e.u32ValueAt = (uint32_t)m.text.size();
    // A file or a missing name cannot be opened as a folder.
    if (prvNothingBelow(m, pcDir, n)) return m.Put(e);
    (void)prvEachEntry(pcDir,
                       [&](const char* pcName, unsigned char u8Type)
                       {
                           m.AddEntry(pcName, u8Type);
                           ++e.u32ValueLen;
                           return false;
                       });
    return m.Put(e);
}

// The path's first n characters as a string of their own while it lives (a lookup asks the
// folders above its file in the one buffer it builds).
class CUT
{
public:
    CUT(std::string& s, size_t n) : m_s(s), m_n(n), m_c(n < s.size() ? s[n] : '\0') { m_s[m_n] = '\0'; }
    ~CUT() { m_s[m_n] = m_c; }
    CUT(const CUT&) = delete;
    CUT& operator=(const CUT&) = delete;

private:
    std::string& m_s;
    size_t m_n;
    char m_c;
};

// An entry name equal to the n characters at pcName without regard to case (strcasecmp's test).
bool prvSameBlind(const char* pcEntry, const char* pcName, size_t n)
{
    return strncasecmp(pcEntry, pcName, n) == 0 && pcEntry[n] == '\0';
}

// The component of s at nameAt (nameLen characters, in folder s[0, nameAt - 1)) replaced by the
// first entry of that folder named like it without regard to case; false, s unchanged, when
// nothing matches. A match is as long as the name.
bool prvReadFolder(std::string& s, size_t nameAt, size_t nameLen)
{
    const size_t dirLen = nameAt - 1;
    const char* pcFound = nullptr;
    {
        CUT cut(s, dirLen);
        if (const MEMO::ENTRY* e = prvFolder(s.c_str(), dirLen))
        {
            const char* pc = t_pMemo->text.data() + e->u32ValueAt;
            for (uint32_t i = 0; i < e->u32ValueLen && pcFound == nullptr; ++i, pc += strlen(pc) + 1)
                if (prvSameBlind(pc + 1, s.c_str() + nameAt, nameLen)) pcFound = pc + 1;
        }
        else
        {
            bool bFound = false;
            (void)prvEachEntry(s.c_str(),
                               [&](const char* pcName, unsigned char)
                               {
                                   if (!prvSameBlind(pcName, s.c_str() + nameAt, nameLen)) return false;
                                   memcpy(&s[nameAt], pcName, nameLen);
                                   bFound = true;
                                   return true;
                               });
            return bFound;
        }
    }
    if (pcFound != nullptr) memcpy(&s[nameAt], pcFound, nameLen);
    return pcFound != nullptr;
}

// What the batch's read of the folder of pcPath tells of its last component: 1 there (its type
// in *pMode as lstat gives it), 0 not there (also below a file or a missing name), -1 not known
// (that folder not read, or an entry whose type the read did not give). bAbove: look at what the
// batch knows of the folder itself too. A card and the data directory can be searched wherever
// they can be listed, so the listing answers as lstat of the name would.
int prvFromFolder(MEMO& m, const char* pcPath, size_t n, uint32_t* pMode, bool bAbove)
{
    const char* pcSlash = static_cast<const char*>(memrchr(pcPath, '/', n));
    if (pcSlash == nullptr || pcSlash == pcPath) return -1;
    const std::string_view name(pcSlash + 1, (size_t)(pcPath + n - pcSlash - 1));
    if (name.empty() || name == "." || name == "..") return -1;
    const size_t dirLen = (size_t)(pcSlash - pcPath);
    if (bAbove && prvNothingBelow(m, pcPath, dirLen)) return 0;
    const MEMO::ENTRY* e = m.Find(MEMO::FOLDER, pcPath, dirLen, MEMO::Hash(MEMO::FOLDER, pcPath, dirLen));
    if (e == nullptr || e->u32ValueLen == 0) return -1;
    const char* pc = m.text.data() + e->u32ValueAt;
    for (uint32_t i = 0; i < e->u32ValueLen; ++i, pc += strlen(pc) + 1)
        if (name == pc + 1)
        {
            const unsigned char u8Type = (unsigned char)pc[0] & 0x0F;
            if (u8Type == DT_UNKNOWN) return -1;
            *pMode = DTTOIF(u8Type);
            return 1;
        }
    return 0;
}

bool prvExists(const char* pcPath, size_t n)
{
    struct stat st;
    if (t_pMemo == nullptr || t_pMemo->Full()) return lstat(pcPath, &st) == 0;
    MEMO& m = *t_pMemo;
    const uint32_t h = MEMO::Hash(MEMO::MISSING, pcPath, n);
    if (const MEMO::ENTRY* e = m.Find(MEMO::MISSING, pcPath, n, h)) return e->eKind == MEMO::PRESENT;
    // A name in a folder the batch has read costs no lstat.
    uint32_t u32Mode = 0;
    int known = prvFromFolder(m, pcPath, n, &u32Mode);
    if (known < 0)
    {
        known = lstat(pcPath, &st) == 0;
        u32Mode = known ? (uint32_t)st.st_mode : 0u;
    }
    const bool b = known == 1;
    (void)m.Put({h, b ? MEMO::PRESENT : MEMO::MISSING, m.Add(pcPath, n), (uint32_t)n, u32Mode, 0, 0});
    return b;
}

// Whether the first n characters of s name an entry.
bool prvExistsAt(std::string& s, size_t n)
{
    CUT cut(s, n);
    return prvExists(s.c_str(), n);
}

// The component of s at nameAt as it is when the exact name exists (known not to when
// bExactMissing), else as prvReadFolder; false when nothing matches.
bool prvMatch(std::string& s, size_t nameAt, size_t nameLen, bool bExactMissing)
{
    const char* pc = s.c_str() + nameAt;
    if ((nameLen == 1 && pc[0] == '.') || (nameLen == 2 && pc[0] == '.' && pc[1] == '.')) return true;
    if (!bExactMissing && prvExistsAt(s, nameAt + nameLen)) return true;
    return prvReadFolder(s, nameAt, nameLen);
}

// The components of pc (empty ones dropped) matched one at a time below sBase.
std::string prvResolveBelow(const std::string& sBase, const char* pc)
{
    // The path as written, built in one buffer: most lookups name a path that exists as
    // written, or a missing file in a folder that does, and one or two lstat calls answer those.
    // A name matched case-blind is as long as the one written, so the rest is matched in place.
    std::string sWhole;
    sWhole.reserve(sBase.size() + strlen(pc) + 1);
    sWhole = sBase;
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
    if (count == 0 || prvExistsAt(sWhole, sWhole.size())) return sWhole;
    // The deepest folder of the path that exists as written keeps its components as they are;
    // the component after it is not there under its exact name.
    size_t at = lastAt;
    while (at > sBase.size() && !prvExistsAt(sWhole, at))
        at = sWhole.rfind('/', at - 1);
    bool bExactMissing = true;
    for (size_t nameAt = at + 1; nameAt < sWhole.size();)
    {
        size_t end = sWhole.find('/', nameAt);
        if (end == std::string::npos) end = sWhole.size();
        // Nothing lies below a folder that is not there: the rest stays as given.
        if (!prvMatch(sWhole, nameAt, end - nameAt, bExactMissing)) break;
        bExactMissing = false;
        nameAt = end + 1;
    }
    return sWhole;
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

// Lookup pcPath of prefix p: the batch's entry for it when there is one (made now if new), and
// *pOut the answer when it was worked out now. Outside a batch or when it is full, nullptr.
const MEMO::ENTRY* prvLookup(const char* pcPath, const PREFIX* p, std::string* pOut)
{
    const size_t len = strlen(p->pcPrefix);
    const size_t n = strlen(pcPath);
    MEMO* m = t_pMemo;
    const uint32_t h = m != nullptr ? MEMO::Hash(MEMO::LOOKUP, pcPath, n) : 0;
    if (m != nullptr)
        if (const MEMO::ENTRY* e = m->Find(MEMO::LOOKUP, pcPath, n, h)) return e;
    // The prefix's replacement, once a batch: a batch sees one root, as it sees one tree.
    const size_t k = (size_t)(p - s_aPrefixes);
    std::string sOwn;
    const std::string* pBase = m != nullptr && m->abBase[k] ? &m->aBase[k] : &sOwn;
    if (pBase == &sOwn)
    {
        sOwn = p->bDataDir ? std::string(L_UTILS_cpGetPathnamePtr())
                           : DD_ROOT_Path(std::string(p->pcPrefix, len - 1).c_str());
        if (m != nullptr)
        {
            m->aBase[k] = std::move(sOwn);
            m->abBase[k] = true;
            pBase = &m->aBase[k];
        }
    }
    if (pcPath[len - 1] == 0)
        *pOut = *pBase;
    else
        *pOut = prvResolveBelow(*pBase, pcPath + len);
    if (m == nullptr || m->Full()) return nullptr;
    const uint32_t keyAt = m->Add(pcPath, n);
    return m->Put(
        {h, MEMO::LOOKUP, keyAt, (uint32_t)n, m->Add(pOut->data(), pOut->size()), (uint32_t)pOut->size(), 0});
}
} // namespace

std::string DD_PATH_sResolve(const char* pcPath)
{
    if (pcPath == nullptr) return "";
    const PREFIX* p = prvPrefix(pcPath);
    if (p == nullptr) return pcPath;
    std::string sOut;
    const MEMO::ENTRY* e = prvLookup(pcPath, p, &sOut);
    if (e != nullptr && sOut.empty()) return std::string(t_pMemo->text, e->u32ValueAt, e->u32ValueLen);
    return sOut;
}

unsigned char DD_PATH_u8Attributes(const char* pcPath)
{
    const PREFIX* p = pcPath != nullptr ? prvPrefix(pcPath) : nullptr;
    std::string sPath;
    // In a batch the answer is looked at where the batch keeps it, without a copy.
    const MEMO::ENTRY* l = p != nullptr ? prvLookup(pcPath, p, &sPath) : nullptr;
    if (l == nullptr && p == nullptr) sPath = DD_PATH_sResolve(pcPath);
    const char* pc = l != nullptr ? t_pMemo->text.data() + l->u32ValueAt : sPath.c_str();
    const size_t n = l != nullptr ? l->u32ValueLen : sPath.size();
    // What lstat found answers for stat as well unless the name is a symbolic link (a name it
    // did not find is not there for stat either).
    if (t_pMemo != nullptr)
    {
        const uint32_t h = MEMO::Hash(MEMO::MISSING, pc, n);
        if (const MEMO::ENTRY* e = t_pMemo->Find(MEMO::MISSING, pc, n, h))
        {
            if (e->eKind == MEMO::MISSING) return 255;
            if (!S_ISLNK(e->u32ValueAt)) return S_ISDIR(e->u32ValueAt) ? 16 : 0;
        }
    }
    return FS_GetFileAttributes(pc);
}

namespace
{
// Up to max bytes from the start of file pcFile; the count, or -1 when it cannot be opened (a
// read that fails ends it as the end of the file does).
long prvReadHead(const char* pcFile, void* pBuf, size_t max)
{
    const int fd = open(pcFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    size_t got = 0;
    for (ssize_t n; got < max && (n = read(fd, static_cast<char*>(pBuf) + got, max - got)) > 0;)
        got += (size_t)n;
    close(fd);
    return (long)got;
}
} // namespace

long DD_PATH_s32ReadHead(const char* pcPath, void* pBuf, size_t max)
{
    const PREFIX* p = pcPath != nullptr ? prvPrefix(pcPath) : nullptr;
    std::string sPath;
    const MEMO::ENTRY* l = p != nullptr ? prvLookup(pcPath, p, &sPath) : nullptr;
    if (l == nullptr)
    {
        if (p == nullptr) sPath = DD_PATH_sResolve(pcPath);
        return prvReadHead(sPath.c_str(), pBuf, max);
    }
    MEMO& m = *t_pMemo;
    const uint32_t keyAt = l->u32ValueAt, keyLen = l->u32ValueLen;
    const uint32_t h = MEMO::Hash(MEMO::HEAD, m.text.data() + keyAt, keyLen);
    MEMO::ENTRY* e = m.Find(MEMO::HEAD, m.text.data() + keyAt, keyLen, h);
    // What was read before answers when it holds what is asked or the whole file.
    if (e != nullptr && (max <= e->u32ValueLen || e->u32Asked > e->u32ValueLen))
    {
        const size_t n = std::min<size_t>(max, e->u32ValueLen);
        memcpy(pBuf, m.text.data() + e->u32ValueAt, n);
        return (long)n;
    }
    const long got = prvReadHead(m.text.data() + keyAt, pBuf, max);
    if (got < 0 || (e == nullptr && m.Full())) return got;
    const uint32_t at = m.Add(static_cast<const char*>(pBuf), (size_t)got);
    if (e != nullptr)
        e->u32ValueAt = at, e->u32ValueLen = (uint32_t)got, e->u32Asked = (uint32_t)max;
    else
        (void)m.Put({h, MEMO::HEAD, keyAt, keyLen, at, (uint32_t)got, (uint32_t)max});
    return got;
}

bool DD_PATH_bList(const char* pcPath, std::vector<std::string>* pNames)
{
    const std::string sDir = DD_PATH_sResolve(pcPath);
    std::vector<std::string> names;
    auto keep = [&names](const char* pcName, unsigned char)
    {
        if (strcmp(pcName, ".") != 0 && strcmp(pcName, "..") != 0) names.emplace_back(pcName);
        return false;
    };
    if (const MEMO::ENTRY* e = prvFolder(sDir.c_str(), sDir.size()))
    {
        // A folder that could be read lists "." and ".." at least.
        if (e->u32ValueLen == 0) return false;
        // The batch's names sorted where they lie, then copied once: the same comparisons in
        // the same order give the same order as sorting the copies.
        std::vector<const char*> sorted;
        sorted.reserve(e->u32ValueLen);
        const char* pc = t_pMemo->text.data() + e->u32ValueAt;
        for (uint32_t i = 0; i < e->u32ValueLen; ++i, pc += strlen(pc) + 1)
            if (strcmp(pc + 1, ".") != 0 && strcmp(pc + 1, "..") != 0) sorted.push_back(pc + 1);
        std::sort(sorted.begin(), sorted.end(), [](const char* a, const char* b) { return strcoll(a, b) < 0; });
        pNames->reserve(pNames->size() + sorted.size());
        for (const char* name : sorted)
            pNames->emplace_back(name);
        return true;
    }
    if (!prvEachEntry(sDir.c_str(), keep))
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
                      [&entries](const char* pcName, unsigned char)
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
    if (m_bOwner) t_pMemo = t_pSpare ? t_pSpare.release() : new MEMO;
}

DD_PATH_Batch::~DD_PATH_Batch()
{
    if (!m_bOwner) return;
    t_pMemo->Reset();
    t_pSpare.reset(t_pMemo);
    t_pMemo = nullptr;
}
