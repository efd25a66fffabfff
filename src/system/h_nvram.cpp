// The settings files in the data directory, read and written on the NVRAM task's thread (and
// by the in-line test and PC link tasks for their commands).
#include "system/h_nvram.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "lsvc/dd_util.h"
#include "system/h_database.h"
#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

const FOURCHARID s_4chHeader[NVR_HEADER_SLOTS] = {
    FCID("NVER"),      FCID("CREV"),      FCID("SCFO"),      FCID("SMDL"),      FCID("SENB"),
    FCID("SENU"),      FCID("SEDB"),      FCID("SEDU"),      FCID("SEIB"),      FCID("SEIU"),
    FCID("SETB"),      FCID("SCOM"),      FCID("SSTD"),      FCID("SMAC"),      NVR_UNUSED_HEADER,
    NVR_UNUSED_HEADER, NVR_UNUSED_HEADER, NVR_UNUSED_HEADER, NVR_UNUSED_HEADER, NVR_UNUSED_HEADER,
};

namespace
{
enum
{
    FH_SONAR = 0,
    FH_PERSONAL = 1,
    FH_STATBIT = 2,
    FH_ENTRIES = 3,
    FH_COUNT
};
constexpr U32 S_SLOTS = 46656;
constexpr FOURCHARID special_fcids[3] = {FCID("NVER"), FCID("CREV"), FCID("FFST")};
const char* const lorvat_filenames[FH_COUNT] = {"sonar.dat", "personal.dat", "nvr_statbit.dat",
                                                "nvr_entries.dat"};

struct WALK_STATE
{
    U32 u32Next; // next slot to examine
};
} // namespace

static int lorvat_filehands[FH_COUNT] = {-1, -1, -1, -1};
// The file could be opened for reading only (a medium or directory that cannot be written).
static bool s_abReadOnly[FH_COUNT];
static U32 fcid_statbits[NVR_BITMAP_WORDS];
// The entries file as far as the bitmap reaches, read once when it is opened and kept in step
// with every write: a walk over a full bitmap reads tens of thousands of slots.
static std::vector<U8> s_entries;
static WALK_STATE s_walk;

static std::string prvPath(int slot)
{
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/" + lorvat_filenames[slot];
}

static bool prvReadAll(int fd, void* p, size_t n, off_t off)
{
    return fd >= 0 && pread(fd, p, n, off) == (ssize_t)n;
}
static bool prvWriteAll(int fd, const void* p, size_t n, off_t off)
{
    return fd >= 0 && pwrite(fd, p, n, off) == (ssize_t)n;
}

static void prvLoadBitmap(void)
{
    memset(fcid_statbits, 0, sizeof fcid_statbits); // bytes beyond the end read as 0
    ssize_t n = pread(lorvat_filehands[FH_STATBIT], fcid_statbits, sizeof fcid_statbits, 0);
    (void)n;
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (U32& w : fcid_statbits)
        w = __builtin_bswap32(w); // the file's words are little-endian
#endif
}

static void prvLoadEntries(void)
{
    s_entries.assign(NVR_BITMAP_WORDS * 32 * 4, 0);
    size_t got = 0;
    while (got < s_entries.size())
    {
        const ssize_t n =
            pread(lorvat_filehands[FH_ENTRIES], s_entries.data() + got, s_entries.size() - got, (off_t)got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += (size_t)n;
    }
    s_entries.resize(got); // slots past the end of the file are not there
}

// Moves the file of a handle slot aside (*.bad) with a log line; false when it is still there.
static bool prvMoveAside(int slot, const char* why)
{
    const std::string path = prvPath(slot);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return true;
    if (!FS_bMoveAside(path.c_str()))
    {
        log_me("NVRAM: cannot move %s aside: %s (%d)", path.c_str(), strerror(errno), errno);
        return false;
    }
    log_me("NVRAM: %s%s moved aside to %s.bad", path.c_str(), why, path.c_str());
    return true;
}

static bool prvOpen(int slot)
{
    if (lorvat_filehands[slot] >= 0) return true;
    std::string path = prvPath(slot);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A directory in place of a record would fail at every start (the settings files are
    // judged before they are opened: their damage is handled there).
    if (fd < 0 && errno == EISDIR && (slot == FH_SONAR || slot == FH_PERSONAL) &&
        prvMoveAside(slot, " is a directory,"))
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    {
        // What cannot be written may still be read: the saved values are not lost for it.
        const int saved = errno;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            s_abReadOnly[slot] = true;
        else
            errno = saved;
    }
    if (fd < 0)
    {
        log_me("NVRAM: cannot open %s: %s (%d)", path.c_str(), strerror(errno), errno);
        return false;
    }
    lorvat_filehands[slot] = fd;
    if (slot == FH_STATBIT) prvLoadBitmap();
    if (slot == FH_ENTRIES) prvLoadEntries();
    return true;
}

static bool prvOpenSettings(void)
{
    return prvOpen(FH_STATBIT) && prvOpen(FH_ENTRIES);
}

static long prvSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

static bool prvIsDigit36(U32 c)
{
    c &= 0x7F;
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

U32 H_NVRAM_u32SlotOf(FOURCHARID id)
{
    for (U32 i = 0; i < 3; ++i)
        if (id == special_fcids[i]) return S_SLOTS + i;
    if ((id & 0x7F) != 'S') return NVR_NO_VALUE;
    U32 b1 = (id >> 8) & 0xFF, b2 = (id >> 16) & 0xFF, b3 = id >> 24;
    // A character outside the digits would alias another setting's slot.
    if (!prvIsDigit36(b1) || !prvIsDigit36(b2) || !prvIsDigit36(b3)) return NVR_NO_VALUE;
    return (U32)DD_UTIL_XlatCapNumeric((char)b1) * 1296 + (U32)DD_UTIL_XlatCapNumeric((char)b2) * 36 +
           (U32)DD_UTIL_XlatCapNumeric((char)b3);
}

static FOURCHARID prvIdOfSlot(U32 slot)
{
    if (slot < S_SLOTS)
        return FOURCHARID('S', DD_UTIL_FormCapNumeric(slot / 1296 % 36),
                          DD_UTIL_FormCapNumeric(slot / 36 % 36), DD_UTIL_FormCapNumeric(slot % 36));
    if (slot < S_SLOTS + 3) return special_fcids[slot - S_SLOTS];
    return 0xFFFFFFFFu;
}

static bool prvBit(U32 slot)
{
    return (fcid_statbits[slot / 32] >> (slot % 32)) & 1u;
}

static void prvNoValue(NVR_ENTRY* p)
{
    p->id = NVR_NO_VALUE;
    p->data.u64Raw = NVR_NO_VALUE;
}

static bool prvReadSlot(U32 slot, NVR_ENTRY* p)
{
    U32 v;
    if (lorvat_filehands[FH_ENTRIES] < 0 || ((size_t)slot + 1) * 4 > s_entries.size()) return false;
    memcpy(&v, s_entries.data() + (size_t)slot * 4, sizeof v);
    p->data.u64Raw = 0;
    p->data.u32Value = v;
    return true;
}

NVR_STATE H_NVRAM_eInit(void)
{
    const char* dir = L_UTILS_cpGetPathnamePtr();
    (void)mkdir(dir, 0777);
    (void)mkdir(L_UTILS_cpGetScratchPtr(), 0777);
    struct stat st;
    if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return STATE_HARDWARE_FAILURE;
    if (stat(prvPath(FH_STATBIT).c_str(), &st) != 0 || st.st_size == 0) return STATE_VIRGIN;
    return STATE_ACTIVE;
}

NVR_FILES H_NVRAM_eExamine(U32 u32Version, U32* pu32Found, const char** ppWhy)
{
    const char* why = nullptr;
    U32 found = NVR_NO_VALUE;
    NVR_FILES result = NVR_FILES_DAMAGED;
    const long bitmap = prvSize(prvPath(FH_STATBIT)), entries = prvSize(prvPath(FH_ENTRIES));
    if (bitmap <= 0)
    {
        // A new unit has neither; settings without their bitmap cannot be told from zeros.
        if (entries <= 0)
            result = NVR_FILES_NEW;
        else
            why = bitmap < 0 ? "no bitmap beside the entries" : "empty bitmap beside the entries";
    }
    else if (entries < 0)
        why = "no entries beside the bitmap";
    else if (!prvOpenSettings())
        why = "cannot be opened";
    else
    {
        struct stat st;
        const U32 nver = S_SLOTS;
        U32 highest = 0;
        for (U32 w = NVR_BITMAP_WORDS; w-- > 0 && highest == 0;)
            for (U32 b = 32; b-- > 0;)
                if ((fcid_statbits[w] >> b) & 1u)
                {
                    highest = w * 32 + b + 1;
                    break;
                }
        NVR_ENTRY e = {};
        // Both files have a fixed layout: the bitmap is written whole word by word at its
        // place, the entries are whole slots up to the last special one.
        constexpr long BITMAP_BYTES = NVR_BITMAP_WORDS * 4, ENTRIES_MAX = (S_SLOTS + 3) * 4;
        if (!prvBit(nver))
            why = "no version word";
        else if (fstat(lorvat_filehands[FH_ENTRIES], &st) != 0 || (U64)st.st_size < (U64)highest * 4 ||
                 !prvReadSlot(nver, &e))
            why = "entries cut short";
        else if (bitmap != BITMAP_BYTES)
            why = bitmap < BITMAP_BYTES ? "bitmap cut short" : "bitmap longer than its slots";
        else if (highest > S_SLOTS + 3)
            why = "bitmap marks slots past the last";
        else if (st.st_size % 4 != 0 || st.st_size > ENTRIES_MAX)
            why = st.st_size > ENTRIES_MAX ? "entries longer than their slots" : "entries not whole slots";
        else
        {
            found = e.data.u32Value;
            // Layouts count down from -1: anything else in the version slot is no version.
            if (found == u32Version)
                result = NVR_FILES_CURRENT;
            else if ((found & 0xFFFFFF00u) == 0xFFFFFF00u)
                result = NVR_FILES_OTHER_LAYOUT;
            else
                why = "no layout's version word";
        }
    }
    if (pu32Found) *pu32Found = found;
    if (ppWhy) *ppWhy = why ? why : "";
    return result;
}

BOOLEAN H_NVRAM_bSettingsWritable(void)
{
    return prvOpenSettings() && !s_abReadOnly[FH_STATBIT] && !s_abReadOnly[FH_ENTRIES] ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bWriteFCID(const NVR_ENTRY* pentry)
{
    if (!pentry || !prvOpenSettings()) return FALSE;
    U32 slot = H_NVRAM_u32SlotOf(pentry->id);
    if (slot == NVR_NO_VALUE) return FALSE;
    U32 v = pentry->data.u32Value;
    if (!prvWriteAll(lorvat_filehands[FH_ENTRIES], &v, sizeof v, (off_t)slot * 4)) return FALSE;
    // A slot past the end lengthens the file; the slots skipped over read as zeros there too.
    if (s_entries.size() < ((size_t)slot + 1) * 4) s_entries.resize(((size_t)slot + 1) * 4, 0);
    memcpy(s_entries.data() + (size_t)slot * 4, &v, sizeof v);
    U32 w = slot / 32;
    U32 word = fcid_statbits[w] | 1u << (slot % 32);
    U8 le[4] = {(U8)word, (U8)(word >> 8), (U8)(word >> 16), (U8)(word >> 24)};
    // Without its bit the value is not there at the next start: report the failure, and keep
    // the cached bitmap as the file has it, so that the next save writes the setting again.
    if (!prvWriteAll(lorvat_filehands[FH_STATBIT], le, sizeof le, (off_t)w * 4)) return FALSE;
    fcid_statbits[w] = word;
    return TRUE;
}

static std::atomic<U32> s_au32Forced[FH_COUNT];

BOOLEAN H_NVRAM_bFlashWriteBack(void)
{
    bool ok = true;
    for (int slot : {FH_ENTRIES, FH_STATBIT})
    {
        if (lorvat_filehands[slot] < 0) continue;
        ++s_au32Forced[slot];
        if (fsync(lorvat_filehands[slot]) != 0)
        {
            log_me("NVRAM: cannot force %s to storage: %s (%d)", lorvat_filenames[slot], strerror(errno),
                   errno);
            ok = false;
        }
    }
    return ok ? TRUE : FALSE;
}

U32 H_NVRAM_u32ForcedCount(U32 u32Index)
{
    return u32Index == FH_ENTRIES || u32Index == FH_STATBIT ? s_au32Forced[u32Index].load() : 0;
}

void H_NVRAM_vFlashWriteBack(void)
{
    (void)H_NVRAM_bFlashWriteBack();
}

BOOLEAN H_NVRAM_bMoveSettingsAside(void)
{
    H_NVRAM_vCloseFiles();
    bool ok = true;
    for (int slot : {FH_ENTRIES, FH_STATBIT})
        ok = prvMoveAside(slot, "") && ok;
    return ok ? TRUE : FALSE;
}

static bool prvIsHeaderId(FOURCHARID id)
{
    for (FOURCHARID h : s_4chHeader)
    {
        if (h == NVR_UNUSED_HEADER) break;
        if (h == id) return true;
    }
    return false;
}

BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY* pentry)
{
    if (!pentry) return FALSE;
    char c0 = (char)(pentry->id & 0xFF);
    if (c0 != 'F' && c0 != 'S' && !prvIsHeaderId(pentry->id)) return FALSE;
    U32 slot = H_NVRAM_u32SlotOf(pentry->id);
    if (!prvOpenSettings() || slot == NVR_NO_VALUE || !prvBit(slot) || !prvReadSlot(slot, pentry))
    {
        prvNoValue(pentry);
        return FALSE;
    }
    return TRUE;
}

BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32ItemNumber, NVR_ENTRY* pentry)
{
    if (u32ItemNumber >= NVR_HEADER_SLOTS || !pentry) return FALSE;
    memset(pentry, 0, sizeof *pentry);
    pentry->id = s_4chHeader[u32ItemNumber];
    if (pentry->id == NVR_UNUSED_HEADER)
    {
        pentry->id = NVR_NO_VALUE;
        return FALSE;
    }
    return H_NVRAM_bGetItemByID(pentry);
}

BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Number, NVR_ENTRY* pentry)
{
    if (!pentry || u32Number >= NVR_BITMAP_WORDS * 32 || !prvOpenSettings() || !prvBit(u32Number))
        return FALSE;
    return prvReadSlot(u32Number, pentry) ? TRUE : FALSE;
}

static BOOLEAN prvWalk(U32 index, U32 first, U32 end, NVR_ENTRY* pentry)
{
    if (!pentry || !prvOpenSettings()) return FALSE;
    if (index == 0 || s_walk.u32Next < first || s_walk.u32Next > end) s_walk.u32Next = first;
    // Both walks begin and end on word boundaries.
    while (s_walk.u32Next < end)
    {
        const U32 from = s_walk.u32Next;
        const U32 bits = fcid_statbits[from / 32] >> (from % 32);
        if (bits == 0)
        {
            s_walk.u32Next = (from / 32 + 1) * 32; // the rest of the word is empty
            continue;
        }
        const U32 slot = from + (U32)__builtin_ctz(bits);
        s_walk.u32Next = slot + 1;
        if (prvReadSlot(slot, pentry))
        {
            pentry->id = prvIdOfSlot(slot);
            return TRUE;
        }
        // A slot the entries file cannot give (cut short): neither can any after it.
        s_walk.u32Next = end;
    }
    return FALSE;
}

BOOLEAN H_NVRAM_bReadSEntry(U32 index, NVR_ENTRY* pentry)
{
    return prvWalk(index, 0, S_SLOTS, pentry);
}
BOOLEAN H_NVRAM_bReadFEntry(U32 index, NVR_ENTRY* pentry)
{
    return prvWalk(index, S_SLOTS, NVR_BITMAP_WORDS * 32, pentry);
}

BOOLEAN H_NVRAM_bReadBlock(U32 u32Index, void* pData, U32 u32Size)
{
    if (u32Index >= FH_COUNT || !pData || !prvOpen((int)u32Index)) return FALSE;
    int fd = lorvat_filehands[u32Index];
    return (prvReadAll(fd, pData, u32Size, 0) && fsync(fd) == 0) ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bWriteBlock(U32 u32Index, const void* pData, U32 u32Size)
{
    if (u32Index >= FH_COUNT || !pData || !prvOpen((int)u32Index)) return FALSE;
    int fd = lorvat_filehands[u32Index];
    bool ok = prvWriteAll(fd, pData, u32Size, 0) && fsync(fd) == 0;
    if (u32Index == FH_STATBIT) prvLoadBitmap();
    if (u32Index == FH_ENTRIES) prvLoadEntries();
    return ok ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK* p)
{
    return H_NVRAM_bReadBlock(FH_SONAR, p, sizeof *p);
}
BOOLEAN H_NVRAM_bWriteSonarData(const SONAR_DATA_BLOCK* p)
{
    return H_NVRAM_bWriteBlock(FH_SONAR, p, sizeof *p);
}
BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK* p)
{
    return H_NVRAM_bReadBlock(FH_PERSONAL, p, sizeof *p);
}
BOOLEAN H_NVRAM_bWritePersonalizationData(const PERSONALIZATION_DATA_BLOCK* p)
{
    return H_NVRAM_bWriteBlock(FH_PERSONAL, p, sizeof *p);
}

BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2)
{
    if (u32Code1 != NVR_SCRATCH_CODE1 || u32Code2 != NVR_SCRATCH_CODE2) return FALSE;
    for (int slot = 0; slot < FH_COUNT; ++slot)
        (void)unlink(prvPath(slot).c_str());
    (void)mkdir(L_UTILS_cpGetPathnamePtr(), 0777);
    (void)mkdir(L_UTILS_cpGetScratchPtr(), 0777);
    return TRUE;
}

void H_NVRAM_vCloseFiles(void)
{
    for (int& fd : lorvat_filehands)
        if (fd >= 0)
        {
            close(fd);
            fd = -1;
        }
    memset(s_abReadOnly, 0, sizeof s_abReadOnly);
    memset(fcid_statbits, 0, sizeof fcid_statbits);
    s_entries.clear();
}

void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID fcid)
{
    NVR_ENTRY e = {fcid, {}};
    if (!H_NVRAM_bGetItemByID(&e)) return;
    char why[128];
    U32 loaded = e.data.u32Value;
    const NVR_LOAD eLoad = H_NVRAM_eJudgeStoredValue(fcid, e.data.u32Value, &loaded, why, sizeof why);
    if (eLoad != NVR_LOAD_AS_STORED)
        log_me("NVRAM: setting %.4s holds %s", reinterpret_cast<const char*>(&fcid), why);
    if (eLoad == NVR_LOAD_REFUSED) return;
    e.data.u32Value = loaded;
    (void)H_DATABASE_bUpdateValue(fcid, e.data, P_NORMAL);
}
