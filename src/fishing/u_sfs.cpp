// The fishing-spot card lake list, rebuilt on the navigation task's thread (its chart menus);
// read by the chart adapter, the fishing-spot task and the cursor.
#include "fishing/u_sfs.h"
#include "fishing/sfs.h"
#include "lsvc/linux_fs.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

// A card's lake list, "/mnt/mmc<n>/lakes/lakelist.txt", one lake a line (read 255 characters at
// a time, so a longer line counts as two):
//   name | lon1 | lat1 | lon2 | lat2 | lon3 | lat3 | lon4 | lat4
// The name is everything before the first '|'; corner 1 is the south-west corner of the grid.
// The k-th line belongs to the k-th lake directory of "/mnt/mmc<n>/lakes" in name order,
// unless the corners in the directories' "grid.txt" pair them otherwise.

namespace
{
PQLakeList s_SFSLakeList = {FALSE, 0, nullptr};

constexpr int LINE_BUFFER = 256;
constexpr int NAME_BRACKETS = 40; // '[' and ']' are replaced only this far into a name
constexpr double CORNER_MATCH = 1e-6;

std::string prvSlotPath(U32 slot, const char* rest)
{
    char path[64];
    snprintf(path, sizeof path, "/mnt/mmc%u/lakes%s", (unsigned)slot, rest);
    return DD_PATH_sResolve(path);
}

void prvDiscard(void)
{
    H_MEMORY_vFree(s_SFSLakeList.pRecord);
    s_SFSLakeList = {FALSE, 0, nullptr};
}

// The fields of the line before: one that does not parse keeps its value from there.
struct LINE_FIELDS
{
    char name[128];
    double v[8];
};

void prvReadLine(const char* line, LINE_FIELDS* f, PQLakeListItem* r)
{
    (void)sscanf(line, "%127[^|]| %lf | %lf | %lf | %lf | %lf | %lf | %lf | %lf", f->name, &f->v[0], &f->v[1],
                 &f->v[2], &f->v[3], &f->v[4], &f->v[5], &f->v[6], &f->v[7]);
    r->dLon1 = f->v[0], r->dLat1 = f->v[1], r->dLon2 = f->v[2], r->dLat2 = f->v[3];
    r->dLon3 = f->v[4], r->dLat3 = f->v[5], r->dLon4 = f->v[6], r->dLat4 = f->v[7];
    snprintf(r->cLakeName, sizeof r->cLakeName, "%s", f->name);
    for (int i = 0; i < NAME_BRACKETS && r->cLakeName[i]; ++i)
        if (r->cLakeName[i] == '[' || r->cLakeName[i] == ']') r->cLakeName[i] = '-';
}

U32 prvCountLines(FILE* f)
{
    char line[LINE_BUFFER];
    U32 n = 0;
    while (fgets(line, sizeof line, f))
        ++n;
    rewind(f);
    return n;
}

// The lake directories of a slot in byte order (whatever the locale); false when the folder
// cannot be listed. A name that does not fit a record's cLakeDir is no lake directory. In the
// load's lookup batch the one read of the folder lists it and tells which entries are folders.
bool prvLakeDirectories(U32 slot, std::vector<std::string>* pDirs)
{
    char lakes[32];
    snprintf(lakes, sizeof lakes, "/mnt/mmc%u/lakes", (unsigned)slot);
    std::vector<std::string> names;
    if (!DD_PATH_bList(lakes, &names)) return false;
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& e : names)
        if (DD_PATH_u8Attributes((std::string(lakes) + "/" + e).c_str()) == 16)
        {
            if (e.size() < sizeof(PQLakeListItem::cLakeDir))
                pDirs->push_back(e);
            else
                log_me("[%d]%s: lake directory %s skipped: name too long", __LINE__, __func__, e.c_str());
        }
    return true;
}

// Records for u32Count lines, or null when they do not fit one block (a list that big would
// be the allocator's fatal error).
PQLakeListItem* prvRecords(PQLakeListItem* pOld, U32 u32Count)
{
    const U64 bytes = (U64)u32Count * sizeof(PQLakeListItem);
    if (bytes == 0 || bytes > H_MEMORY_u32LargestBlock())
    {
        log_me("[%d]%s: %u lakes do not fit", __LINE__, __func__, (unsigned)u32Count);
        return nullptr;
    }
    return static_cast<PQLakeListItem*>(pOld ? H_MEMORY_pvRealloc(pOld, (U32)bytes)
                                             : H_MEMORY_pvMalloc((U32)bytes));
}

// One slot's lines and directories into the list (left unloaded).
bool prvLoadSlot(U32 slot)
{
    prvDiscard();
    FILE* f = fopen(prvSlotPath(slot, "/lakelist.txt").c_str(), "r");
    if (!f) return false;
    const U32 n = prvCountLines(f);
    PQLakeListItem* p = n > 0 ? prvRecords(nullptr, n) : nullptr;
    if (n > 0 && !p)
    {
        fclose(f);
        return false;
    }
    LINE_FIELDS fields = {};
    char line[LINE_BUFFER];
    U32 i = 0;
    while (i < n && fgets(line, sizeof line, f))
    {
        std::memset(&p[i], 0, sizeof p[i]);
        prvReadLine(line, &fields, &p[i]);
        snprintf(p[i].cPath, sizeof p[i].cPath, "/mnt/mmc%u/lakes", (unsigned)slot);
        ++i;
    }
    fclose(f);
    s_SFSLakeList.pRecord = p;
    s_SFSLakeList.u32NumRecords = i;
    std::vector<std::string> dirs;
    if (!prvLakeDirectories(slot, &dirs)) return false;
    for (U32 k = 0; k < i && k < dirs.size(); ++k)
        snprintf(p[k].cLakeDir, sizeof p[k].cLakeDir, "%s", dirs[k].c_str());
    return true;
}

// Slot 1's lakes that slot 0 does not hold, appended after slot 0's.
bool prvMergeSlot1(void)
{
    FILE* f = fopen(prvSlotPath(1, "/lakelist.txt").c_str(), "r");
    if (!f) return false;
    const U32 lines = prvCountLines(f);
    std::vector<std::string> dirs;
    if (!prvLakeDirectories(1, &dirs))
    {
        fclose(f);
        return false;
    }
    LINE_FIELDS fields = {};
    char line[LINE_BUFFER];
    S32 p = -1;
    for (U32 i = 0; i < lines && fgets(line, sizeof line, f); ++i)
    {
        PQLakeListItem r = {};
        prvReadLine(line, &fields, &r);
        const S32 j = U_SFS_s32ExistingLakeIndex(r.cLakeName, p);
        if (j >= 0)
        {
            log_me("[%d]%s: found lake %s at index %d", __LINE__, __func__,
                   s_SFSLakeList.pRecord[j].cLakeName, (int)j);
            p = j;
            continue;
        }
        PQLakeListItem* grown = prvRecords(s_SFSLakeList.pRecord, s_SFSLakeList.u32NumRecords + 1);
        if (!grown) break;
        snprintf(r.cPath, sizeof r.cPath, "/mnt/mmc1/lakes");
        if (i < dirs.size()) snprintf(r.cLakeDir, sizeof r.cLakeDir, "%s", dirs[i].c_str());
        s_SFSLakeList.pRecord = grown;
        s_SFSLakeList.pRecord[s_SFSLakeList.u32NumRecords++] = r;
    }
    fclose(f);
    return true;
}

// Corner 1 of a lake from its "grid.txt" (easting on line 3, northing on line 4, the zone after
// the second '=' of line 6); false when the file cannot be opened.
bool prvGridCorner(const char* pcPath, double* pLat, double* pLon)
{
    FILE* f = fopen(DD_PATH_sResolve(pcPath).c_str(), "r");
    if (!f) return false;
    char line[128], tag[16];
    double x = 0.0, y = 0.0;
    int zone = 0;
    for (int n = 1; n <= 6 && fgets(line, sizeof line, f); ++n)
        if (n == 3)
            (void)sscanf(line, "%15[^,],%lf", tag, &x);
        else if (n == 4)
            (void)sscanf(line, "%15[^,],%lf", tag, &y);
        else if (n == 6)
            (void)sscanf(line, "%*[^=]%*c%*[^=]%*c%d", &zone);
    fclose(f);
    *pLat = *pLon = 0.0;
    Sfs_vUTMtoLatLon(x, y, pLat, pLon, zone);
    return true;
}

bool prvNear(double a, double b)
{
    return std::fabs(a - b) <= CORNER_MATCH;
}

// Lists whose line order differs from the directory order: each lake takes the directory whose
// grid starts at its first corner.
void prvGridCheck(void)
{
    struct MISMATCH
    {
        U32 u32Record;
        char cLakeDir[20];
        double dLat, dLon;
        bool bUsed;
    };
    std::vector<MISMATCH> table;
    // Records of the same directory (most often none: "lakes//grid.txt") read its grid once.
    struct CORNER
    {
        bool bRead;
        double dLat, dLon;
    };
    std::unordered_map<std::string, CORNER> corners;
    for (U32 i = 0; i < s_SFSLakeList.u32NumRecords; ++i)
    {
        const PQLakeListItem& r = s_SFSLakeList.pRecord[i];
        char path[64];
        snprintf(path, sizeof path, "%s/%s/grid.txt", r.cPath, r.cLakeDir);
        auto it = corners.find(path);
        if (it == corners.end())
        {
            CORNER c = {false, 0.0, 0.0};
            c.bRead = prvGridCorner(path, &c.dLat, &c.dLon);
            it = corners.emplace(path, c).first;
        }
        if (!it->second.bRead) continue;
        const double lat = it->second.dLat, lon = it->second.dLon;
        if (std::fabs(lat - r.dLat1) > CORNER_MATCH || std::fabs(lon - r.dLon1) > CORNER_MATCH)
        {
            MISMATCH m = {i, {}, lat, lon, false};
            std::memcpy(m.cLakeDir, r.cLakeDir, sizeof m.cLakeDir);
            table.push_back(m);
        }
    }
    printf("[%d]%s: number of mismatches %d\n", __LINE__, __func__, (int)table.size());
    fflush(stdout);
    for (const MISMATCH& e : table)
    {
        PQLakeListItem& r = s_SFSLakeList.pRecord[e.u32Record];
        for (MISMATCH& f : table)
            if (!f.bUsed && prvNear(f.dLat, r.dLat1) && prvNear(f.dLon, r.dLon1))
            {
                f.bUsed = true;
                std::memcpy(r.cLakeDir, f.cLakeDir, sizeof r.cLakeDir);
                break;
            }
    }
}

size_t prvTrimmedLength(const char* s)
{
    size_t n = strlen(s);
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Whole names in byte order, trailing blanks ignored: "Long " is "Long", "Long Lake" is not.
int prvCompareNames(const char* a, const char* b)
{
    const size_t la = prvTrimmedLength(a), lb = prvTrimmedLength(b);
    const int c = memcmp(a, b, la < lb ? la : lb);
    if (c != 0) return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

const PQLakeListItem* prvRecord(U32 u32Index)
{
    return U_SFS_bIsRecordValid(u32Index) ? &s_SFSLakeList.pRecord[u32Index] : nullptr;
}
} // namespace

BOOLEAN U_SFS_bIsPellandorixCard(U32 u32DeviceNum)
{
    return FS_GetFileAttributes(prvSlotPath(u32DeviceNum, "/lakelist.txt").c_str()) != 255 ? TRUE : FALSE;
}

BOOLEAN U_SFS_bLoadLakeList(U32 eCardLocation)
{
    // The load only reads the cards; the grid check asks for the grid file of every listed
    // lake, and most names of a list share the folders that have to be read to match them.
    DD_PATH_Batch batch;
    bool bLoaded = false;
    if (eCardLocation == MMC0 || eCardLocation == MMC1)
        bLoaded = prvLoadSlot(eCardLocation);
    else if (eCardLocation == BOTH)
        bLoaded = prvLoadSlot(0) && prvMergeSlot1();
    if (!bLoaded)
    {
        prvDiscard();
        return FALSE;
    }
    s_SFSLakeList.bIsLoaded = TRUE;
    prvGridCheck();
    return TRUE;
}

S32 U_SFS_s32ExistingLakeIndex(char* cNewLake, S32 s32Index)
{
    if (!cNewLake) return -1;
    for (S32 i = s32Index + 1; i >= 0 && (U32)i < s_SFSLakeList.u32NumRecords; ++i)
    {
        const int c = prvCompareNames(s_SFSLakeList.pRecord[i].cLakeName, cNewLake);
        if (c == 0) return i;
        if (c > 0) return -1;
    }
    return -1;
}

BOOLEAN U_SFS_bIsRecordValid(U32 u32Index)
{
    return s_SFSLakeList.bIsLoaded && u32Index < s_SFSLakeList.u32NumRecords ? TRUE : FALSE;
}

char* U_SFS_pGetPath(U32 u32Index)
{
    const PQLakeListItem* r = prvRecord(u32Index);
    return r ? const_cast<char*>(r->cPath) : nullptr;
}

char* U_SFS_pGetLakeName(U32 u32Index)
{
    const PQLakeListItem* r = prvRecord(u32Index);
    return r ? const_cast<char*>(r->cLakeName) : nullptr;
}

char* U_SFS_pGetLakeDirectory(U32 u32Index)
{
    const PQLakeListItem* r = prvRecord(u32Index);
    return r ? const_cast<char*>(r->cLakeDir) : nullptr;
}

U32 U_SFS_u32NumberOfRecords(void)
{
    return s_SFSLakeList.bIsLoaded ? s_SFSLakeList.u32NumRecords : 0;
}
