// The navigation flash files (waypoint, route and track records, the current-track log), on
// the thread of the task that changes the navigation store; the store (t_nav_twr) calls it.
#include "nav/t_nav_nvram.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "navedit/t_nav_data.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "system/state.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Stores waypoints, routes and saved tracks as one file each, and the track being recorded as a
// log that grows by appending. A save builds a head and goes through WriteWhole; a scan reads a
// directory back into the caller's array and puts each record in the slot its head names, whatever
// the file is called. Appending and replaying the log share s_currentTrackOffset: zero makes the
// next append open the log with a base point, so replay, erase and roll-over all set it. A saved
// track is loaded into one static buffer, guarded by RES_STATIC_TRACK from load to release.
const char* const DIR_WPTS = "wpts";
const char* const DIR_ROUTES = "routes";
const char* const DIR_TRACKS = "tracks";
const char* const DIR_CR_TRACK = "cr_track";
constexpr U32 REPLAY_CAP = 4u << 20; // a log is never near this; more is not read

// Length of track.2 after the last append or replay. Zero makes the next append write a base
// first; a value above NAV_CURRENT_TRACK_ROLL_OVER makes it roll the logs over.
S32 s_currentTrackOffset = 0;
TRACK s_sTrack;

std::string DataPath(const char* dir)
{
    return std::string(L_UTILS_cpGetPathnamePtr()) + "/" + dir;
}
std::string RecordPath(const char* dir, U32 index)
{
    return DataPath(dir) + "/" + std::to_string(index);
}
std::string LogPath(int n)
{
    return DataPath(DIR_CR_TRACK) + "/track." + std::to_string(n);
}

// A failed fetch gives false whichever state is asked for, so a caller that must tell "another
// state" from "unknown" has to pass pbKnown.
bool StateIs(SYSTEM_STATE state, bool* pbKnown)
{
    U32 v = 0;
    bool known = H_DATABASE_bFetchU32(FCID("CCST"), &v, nullptr, nullptr) != FALSE;
    if (pbKnown) *pbKnown = known;
    return known && v == (U32)state;
}
// Writes are refused in the shop demonstration and while the state is unknown.
bool WriteAllowed(BOOLEAN bOverridePointOfSale)
{
    if (bOverridePointOfSale) return true;
    bool known = false;
    bool pos = StateIs(STATE_POINT_OF_SALE, &known);
    return known && !pos;
}

// Whole-file write: temporary file, data synced, renamed over the old file.
bool WriteWhole(const std::string& path, const void* a, size_t na, const void* b, size_t nb)
{
    // The temporary lies in the same directory because rename replaces a file in one step only
    // within one file system. The dot in its name keeps a scan from taking it for a record.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
    {
        log_me("NAVFS: cannot create %s: %s (%d)", tmp.c_str(), std::strerror(errno), errno);
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name on a file with missing content.
    bool ok = std::fwrite(a, 1, na, f) == na && std::fwrite(b, 1, nb, f) == nb && std::fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    // The file is closed whatever happened before, and a failed close counts as a failed write, so
    // the old record then stays in place.
    ok = (LS_fclose(f) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok)
    {
        log_me("NAVFS: writing %s failed: %s (%d)", path.c_str(), std::strerror(errno), errno);
        std::remove(tmp.c_str());
    }
    return ok;
}

void SaveRecord(const char* dir, U8 type, U32 limit, U16 index, const void* rec, size_t size,
                BOOLEAN bOverride)
{
    // An index from the limit up is dropped silently; ScanFile would delete such a file at the
    // next scan anyway.
    if (index >= limit || !WriteAllowed(bOverride)) return;
    FILE_HEADER head = {NAV_FS_VERSION, type, NAV_RECORD_VERSION, index};
    (void)WriteWhole(RecordPath(dir, index), &head, sizeof head, rec, size);
}

void DeleteRecord(const char* dir, U16 index, BOOLEAN bOverride)
{
    if (!WriteAllowed(bOverride)) return;
    std::string path = RecordPath(dir, index);
    // Deleting a slot that has no file is a normal case and does nothing.
    if (access(path.c_str(), F_OK) == 0) (void)FS_Remove(path.c_str());
}

// When the file cannot be moved it is removed instead, so that the next scan does not meet it
// again.
void MoveAside(const std::string& path, const char* why)
{
    log_me("NAVFS: %s %s, moved aside", path.c_str(), why);
    if (!FS_bMoveAside(path.c_str())) (void)FS_Remove(path.c_str());
}

// A directory in place of a record file is skipped by every read and fails every write.
bool MovedAsideIfDirectory(const std::string& path)
{
    if (FS_GetFileAttributes(path.c_str()) != 16) return false;
    MoveAside(path, "is a directory");
    return true;
}

// Turns the failure value 0xFFFFFFFF into -1, which fails the size check of each caller.
long FileSize(FILE* f)
{
    U32 size = FS_GetFileSize(f);
    return size == 0xFFFFFFFFu ? -1 : (long)size;
}

// Only the last part of the path counts, so "wpts" and a full path ending in "/wpts" both give
// NAV_FILE_WAYPOINT. The 0 for other names equals no record type, so ScanFile loads nothing from
// such a directory.
U8 TypeOfDir(const char* pDirName)
{
    const char* base = std::strrchr(pDirName, '/');
    base = base ? base + 1 : pDirName;
    if (std::strcmp(base, DIR_WPTS) == 0) return NAV_FILE_WAYPOINT;
    if (std::strcmp(base, DIR_ROUTES) == 0) return NAV_FILE_ROUTE;
    if (std::strcmp(base, DIR_TRACKS) == 0) return NAV_FILE_TRACK;
    return 0;
}

// The outputs are set only when the result is true, so the result must be tested before they are
// used.
bool RecordShape(U8 type, U32* pu32Size, U32* pu32Limit)
{
    switch (type)
    {
    case NAV_FILE_WAYPOINT:
        *pu32Size = sizeof(WAYPOINT);
        *pu32Limit = NAV_MAX_WAYPOINT_SLOTS;
        return true;
    case NAV_FILE_ROUTE:
        *pu32Size = sizeof(ROUTE);
        *pu32Limit = NAV_MAX_ROUTES;
        return true;
    case NAV_FILE_TRACK:
        *pu32Size = sizeof(TRACK);
        *pu32Limit = NAV_MAX_TRACKS;
        return true;
    default:
        return false;
    }
}

// One record file of a scan.
void ScanFile(void* pNavData, U8 dirType, const std::string& path, S32* s32Out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    long size = FileSize(f);
    FILE_HEADER head = {};
    if (size < (long)sizeof head || std::fread(&head, sizeof head, 1, f) != 1)
    {
        std::fclose(f);
        MoveAside(path, "has no whole head");
        return;
    }
    if (head.U32FSVersion != NAV_FS_VERSION)
    {
        std::fclose(f);
        MoveAside(path, "has another file-system version");
        return;
    }
    U32 recSize, limit;
    // RecordShape has to run first because it fills recSize and limit for the checks below. A
    // record of another type, such as a route file in "wpts", must stop here: pNavData is an array
    // of the directory's own type.
    if (!RecordShape(head.u8Type, &recSize, &limit) || head.u8Type != dirType)
    {
        std::fclose(f); // not ours here: left in place
        return;
    }
    // The length must match exactly: a waypoint file has 8 + 28 = 36 bytes, so 35 and 37 are both
    // refused.
    if ((U32)size != sizeof head + recSize)
    {
        std::fclose(f);
        MoveAside(path, "has the wrong size");
        return;
    }
    // The index comes from the file and selects the array element written below, so this check
    // keeps that write inside the caller's array.
    if (head.u16Index >= limit)
    {
        std::fclose(f);
        log_me("NAVFS: %s names index %u, deleted", path.c_str(), head.u16Index);
        (void)FS_Remove(path.c_str());
        return;
    }
    U16 i = head.u16Index;
    bool ok = false;
    switch (head.u8Type)
    {
    case NAV_FILE_WAYPOINT:
    {
        WAYPOINT* slot = (WAYPOINT*)pNavData + i;
        WAYPOINT w;
        // Read into a local copy, so a failed read leaves the slot as the caller had it.
        ok = std::fread(&w, sizeof w, 1, f) == 1;
        if (ok)
        {
            *slot = w;
            // Ends as the highest index plus one in whatever order the directory lists the files:
            // indexes 7, 2 and 9 take a starting 0 to 8, leave it at 8, then make it 10.
            if (s32Out && *s32Out < i + 1) *s32Out = i + 1;
            T_NAV_DATA_vFixBadKeelfastIcon(i, head.u8Version, slot);
        }
        break;
    }
    case NAV_FILE_ROUTE:
    {
        ROUTE r;
        ok = std::fread(&r, sizeof r, 1, f) == 1;
        if (ok) ((ROUTE*)pNavData)[i] = r;
        break;
    }
    default:
    {
        // Only the header at the front of the track record is read; the points stay on flash until
        // T_NAV_NVRAM_pLoadTrack fetches them.
        TRACK_HEADER h;
        ok = std::fread(&h, sizeof h, 1, f) == 1;
        if (ok) ((TRACK_HEADER*)pNavData)[i] = h;
        break;
    }
    }
    std::fclose(f);
    if (!ok) log_me("NAVFS: %s could not be read", path.c_str());
}

void WriteRecord(FILE* f, S16 x, S16 y, U16 depth)
{
    TRACK_DELTA_DEPTH_TRIPLE r = {x, y, depth};
    (void)std::fwrite(&r, sizeof r, 1, f);
}

bool IsMark(const TRACK_DELTA_DEPTH_TRIPLE& d, S16 v)
{
    return d.x == v && d.y == v;
}

// The deltas form a ring: the slot before 0 is the last one, and Next leads from the last one back
// to 0.
U16 Prev(U16 slot)
{
    return slot == 0 ? (U16)(NAV_TRACK_DELTAS - 1) : (U16)(slot - 1);
}
U16 Next(U16 slot, U16 n = 1)
{
    return (U16)((slot + n) % NAV_TRACK_DELTAS);
}
} // namespace

void T_NAV_NVRAM_vInit(void)
{
    for (const char* d : {DIR_WPTS, DIR_ROUTES, DIR_TRACKS, DIR_CR_TRACK})
    {
        std::string path = DataPath(d);
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            log_me("NAVFS: cannot create %s: %s (%d)", path.c_str(), std::strerror(errno), errno);
    }
}

void T_NAV_NVRAM_vRemoveDir(char* pFullDirName)
{
    LORVAT_DIR* dir = FS_OpenDir(pFullDirName);
    if (dir)
    {
        // All names are collected before the first removal, because POSIX does not say what
        // reading a directory returns for entries removed meanwhile.
        std::vector<std::string> names;
        while (LORVAT_DIRENT* e = FS_ReadDir(dir))
            names.push_back((const char*)e->full_name);
        FS_CloseDir(dir);
        for (const std::string& n : names)
            std::remove(n.c_str());
    }
    // rmdir succeeds only on an empty directory, so an entry that could not be removed keeps the
    // directory too.
    rmdir(pFullDirName);
    LS_sync();
}

void T_NAV_NVRAM_vErase(void)
{
    for (const char* d : {DIR_WPTS, DIR_ROUTES, DIR_TRACKS, DIR_CR_TRACK})
    {
        std::string path = DataPath(d);
        T_NAV_NVRAM_vRemoveDir(&path[0]);
    }
    s_currentTrackOffset = 0;
}

void T_NAV_NVRAM_vScanData(void* pNavData, const char* pDirName, S32* s32Out)
{
    std::string dirPath = pDirName[0] == '/' ? std::string(pDirName) : DataPath(pDirName);
    U8 dirType = TypeOfDir(dirPath.c_str());
    LORVAT_DIR* dir = FS_OpenDir(dirPath.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (LORVAT_DIRENT* e = FS_ReadDir(dir))
        names.push_back(e->pDirent->d_name);
    FS_CloseDir(dir);
    for (const std::string& name : names)
    {
        std::string path = dirPath + "/" + name;
        // Record files are named by bare numbers, so this one test passes over ".", "..",
        // temporaries and files moved aside.
        if (name.find('.') != std::string::npos)
        {
            // A temporary left by a cut write: the record it was to replace is still there.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) std::remove(path.c_str());
            continue;
        }
        if (!MovedAsideIfDirectory(path)) ScanFile(pNavData, dirType, path, s32Out);
    }
}

void T_NAV_NVRAM_vScan(TRACK_HEADER* pTrackHeader, WAYPOINT* pWaypoint, S32* pnWaypointsUsed, ROUTE* pRoute)
{
    T_NAV_NVRAM_vScanData(pWaypoint, DIR_WPTS, pnWaypointsUsed);
    T_NAV_NVRAM_vScanData(pRoute, DIR_ROUTES, nullptr);
    T_NAV_NVRAM_vScanData(pTrackHeader, DIR_TRACKS, nullptr);
}

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT* pWaypoint, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    SaveRecord(DIR_WPTS, NAV_FILE_WAYPOINT, NAV_MAX_WAYPOINT_SLOTS, u16Index, pWaypoint, sizeof *pWaypoint,
               bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveRoute(const ROUTE* pRoute, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    SaveRecord(DIR_ROUTES, NAV_FILE_ROUTE, NAV_MAX_ROUTES, u16Index, pRoute, sizeof *pRoute,
               bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveTrack(const TRACK* pTrack, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    SaveRecord(DIR_TRACKS, NAV_FILE_TRACK, NAV_MAX_TRACKS, u16Index, pTrack, sizeof *pTrack,
               bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteWaypoint(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    DeleteRecord(DIR_WPTS, u16Index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteRoute(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    DeleteRecord(DIR_ROUTES, u16Index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteTrack(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    DeleteRecord(DIR_TRACKS, u16Index, bOverridePointOfSale);
}

// The mutex is taken before the index is checked and stays locked on every path, so the caller
// must release it even when the track comes back empty.
TRACK* T_NAV_NVRAM_pLoadTrack(S32 nIndex)
{
    (void)L_MUTEX_LockWait(RES_STATIC_TRACK);
    bool ok = false;
    if (nIndex >= 0 && nIndex < NAV_MAX_TRACKS)
    {
        std::string path = RecordPath(DIR_TRACKS, (U32)nIndex);
        if (FILE* f = std::fopen(path.c_str(), "rb"))
        {
            FILE_HEADER head = {};
            ok = FileSize(f) == (long)(sizeof head + sizeof(TRACK)) &&
                 std::fread(&head, sizeof head, 1, f) == 1 && head.U32FSVersion == NAV_FS_VERSION &&
                 head.u8Type == NAV_FILE_TRACK && std::fread(&s_sTrack, sizeof s_sTrack, 1, f) == 1;
            std::fclose(f);
            if (!ok) log_me("NAVFS: %s is damaged, loaded as an empty track", path.c_str());
        }
    }
    // A failed last read may have left part of a track in the buffer; the zero count makes it an
    // empty track all the same.
    if (!ok) s_sTrack.sHeader.u16Count = 0;
    return &s_sTrack;
}

void T_NAV_NVRAM_vReleaseTrack(void)
{
    (void)L_MUTEX_Unlock(RES_STATIC_TRACK);
}

void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK* pTrack, U16 nDeltaIndex, const U16 nLastDeltaIndex,
                                       BOOLEAN bGapPoint)
{
    if (nDeltaIndex >= NAV_TRACK_DELTAS) return;
    const std::string two = LogPath(2);
    // A log of whole records is 10 + 6k bytes long, so at 131014 bytes it still grows and at
    // 131020 it rolls over. The full track.2 then replaces track.1, whose older points are
    // dropped.
    if (s_currentTrackOffset > NAV_CURRENT_TRACK_ROLL_OVER)
    {
        const std::string one = LogPath(1);
        std::remove(one.c_str());
        std::rename(two.c_str(), one.c_str());
        s_currentTrackOffset = 0;
    }
    FILE* f = std::fopen(two.c_str(), "ab");
    if (!f) return;
    // A log that has gone (or was never written) starts again with a base.
    if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == 0) s_currentTrackOffset = 0;
    const TRACK_DELTA_DEPTH_TRIPLE* d = pTrack->aDelta;
    if (s_currentTrackOffset != 0)
    {
        U16 i = nDeltaIndex;
        // A gap point takes three ring entries, two marks and then the step. For nDeltaIndex 8
        // these are slots 8, 9 and 10, written in the order in which replay looks for them.
        if (bGapPoint)
        {
            WriteRecord(f, d[i].x, d[i].y, d[i].u16Depth);
            WriteRecord(f, d[Next(i)].x, d[Next(i)].y, d[Next(i)].u16Depth);
            i = Next(i, 2);
        }
        WriteRecord(f, d[i].x, d[i].y, d[i].u16Depth);
    }
    else
    {
        // The base is the point the new entry leads to: the newest point less the entries
        // after it (gap pairs met on the way move nothing).
        U16 target = bGapPoint ? Next(nDeltaIndex, 2) : nDeltaIndex;
        POINT base = pTrack->sHeader.ptLast;
        U16 depth = d[target].u16Depth;
        if (nLastDeltaIndex < NAV_TRACK_DELTAS)
        {
            // Counts the entries after the target, also across the end of the ring: a target in
            // the last slot and the newest entry in slot 1 give 2.
            U32 steps = ((U32)nLastDeltaIndex + NAV_TRACK_DELTAS - target) % NAV_TRACK_DELTAS;
            U16 s = nLastDeltaIndex;
            while (steps > 0)
            {
                // Takes one step back from the newest point. The 64-bit subtraction cannot
                // overflow before U_NAV_ptNormalise gets the result.
                base = U_NAV_ptNormalise((S64)base.x - d[s].x, (S64)base.y - d[s].y);
                --steps;
                s = Prev(s);
                // Subtracting marks would shift the base. With target 5, newest entry 9 and marks
                // in 6 and 7, the steps in 9 and 8 are taken back, then 7 and 6 are skipped, so
                // steps runs 4, 3, 2, 0. Requiring two remaining entries keeps the walk from
                // passing the target.
                if (steps >= 2 && IsMark(d[s], NAV_GAP_MARK_2) && IsMark(d[Prev(s)], NAV_GAP_MARK_1))
                {
                    s = Prev(Prev(s));
                    steps -= 2;
                }
            }
        }
        S32 xy[2] = {base.x, base.y};
        (void)std::fwrite(xy, sizeof xy, 1, f);
        (void)std::fwrite(&depth, sizeof depth, 1, f);
        // The base is synced at once, while later records are only flushed: replay gives up a log
        // without a whole base, but a cut record at the end costs only that record.
        std::fflush(f);
        (void)fsync(fileno(f));
        // The base already is the point the gap leads to, so there is no real step left to write.
        // The (1, 1) fills its place, and replay answers it by adding the base itself as the gap
        // point.
        if (bGapPoint)
        {
            WriteRecord(f, NAV_GAP_MARK_1, NAV_GAP_MARK_1, depth);
            WriteRecord(f, NAV_GAP_MARK_2, NAV_GAP_MARK_2, depth);
            WriteRecord(f, 1, 1, depth);
        }
    }
    std::fflush(f);
    long end = std::ftell(f);
    std::fclose(f);
    s_currentTrackOffset = end > 0 ? (S32)end : s_currentTrackOffset;
}

S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK* pTrack, const char* pFullFileName)
{
    if (MovedAsideIfDirectory(pFullFileName)) return 0;
    FILE* f = std::fopen(pFullFileName, "rb");
    if (!f) return 0;
    long size = FileSize(f);
    std::vector<U8> bytes(size > 0 ? std::min<size_t>((size_t)size, REPLAY_CAP) : 0);
    size_t n = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n == 0) return 0;
    // Values are put together from single bytes, so neither alignment nor the processor's byte
    // order matters.
    auto s16At = [&](size_t off) { return (S16)(bytes[off] | (bytes[off + 1] << 8)); };
    auto u16At = [&](size_t off) { return (U16)(bytes[off] | (bytes[off + 1] << 8)); };
    auto s32At = [&](size_t off) { return (S32)((U32)u16At(off) | ((U32)u16At(off + 2) << 16)); };
    bool startsWithMark = n >= 4 && s16At(0) == NAV_GAP_MARK_1 && s16At(2) == NAV_GAP_MARK_1;
    // A file without a whole base, or whose base is a gap mark or lies off the world, is
    // damaged: it holds no point that can be placed.
    if (n < 10 || startsWithMark || s32At(0) < -NV_HALF_WORLD_MM || s32At(0) > NV_HALF_WORLD_MM ||
        s32At(4) < -NV_Y_LIMIT_MM || s32At(4) > NV_Y_LIMIT_MM)
    {
        MoveAside(pFullFileName, "has no usable base");
        return 0;
    }
    const POINT base = {s32At(0), s32At(4)};
    size_t pos = 10;
    // The base is held back until the first record, because only that record tells whether the
    // base starts a segment.
    bool baseAdded = false;
    TRACK_HEADER& h = pTrack->sHeader;
    auto add = [&](S64 x, S64 y, U16 depth, bool gap)
    { U_NAV_vAddTrackPoint(pTrack, U_NAV_ptNormalise(x, y), depth, gap ? TRUE : FALSE); };
    auto addBase = [&](U16 depth, bool gap)
    {
        add(base.x, base.y, depth, gap);
        baseAdded = true;
    };
    // pos cannot pass n: it starts at 10 with n at least 10, and moves on only while 6 bytes are
    // left. A 30-byte file has records at 10, 16 and 22; the loop ends at 28 with 2 bytes over.
    while (n - pos >= 6)
    {
        S16 dx = s16At(pos), dy = s16At(pos + 2);
        U16 depth = u16At(pos + 4);
        pos += 6;
        bool afterGap = false;
        // The first mark alone proves nothing, since an ordinary step can have the same value; the
        // second mark must follow directly.
        if (dx == NAV_GAP_MARK_1 && dy == NAV_GAP_MARK_1 && n - pos >= 6)
        {
            S16 dx2 = s16At(pos), dy2 = s16At(pos + 2);
            U16 depth2 = u16At(pos + 4);
            pos += 6;
            if (dx2 == NAV_GAP_MARK_2 && dy2 == NAV_GAP_MARK_2 && n - pos >= 6)
            {
                dx = s16At(pos);
                dy = s16At(pos + 2);
                depth = u16At(pos + 4);
                pos += 6;
                afterGap = true;
            }
            else
            {
                // The first mark was an ordinary step.
                if (!baseAdded) addBase(0, false);
                // Each step starts from ptLast, which the call before has moved, so the order of
                // these two calls matters. The second record is already consumed and therefore has
                // to be added here.
                add((S64)h.ptLast.x + 32767, (S64)h.ptLast.y + 32767, 0, false);
                add((S64)h.ptLast.x + dx2, (S64)h.ptLast.y + dy2, depth2, false);
                continue;
            }
        }
        if (baseAdded)
            add((S64)h.ptLast.x + dx, (S64)h.ptLast.y + dy, depth, afterGap);
        else if (!afterGap)
        {
            addBase(depth, false);
            add((S64)h.ptLast.x + dx, (S64)h.ptLast.y + dy, depth, false);
        }
        else if (dx == 1 && dy == 1)
            addBase(depth, true);
        else
        {
            addBase(depth, false);
            add((S64)h.ptLast.x + dx, (S64)h.ptLast.y + dy, depth, true);
        }
    }
    if (n > pos)
        log_me("NAVFS: %s ends in %u bytes of a cut record, ignored", pFullFileName, (unsigned)(n - pos));
    // The end of the last whole record, 28 in the 30-byte example, which is where the caller cuts
    // the file.
    return (S32)pos;
}

void T_NAV_NVRAM_vScanCurrentTrack(TRACK* pTrack)
{
    if (!StateIs(STATE_NORMAL_RUN, nullptr)) return;
    U_NAV_vClearTrack(&pTrack->sHeader);
    // track.1 holds the older points and must be replayed first. Each log has its own base, so
    // track.2 can be replayed even when track.1 is missing.
    const std::string one = LogPath(1), two = LogPath(2);
    (void)T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, one.c_str());
    S32 consumed = T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, two.c_str());
    // Appends go on after the last whole record.
    if (consumed > 0 && truncate(two.c_str(), consumed) != 0)
        log_me("NAVFS: cannot cut %s: %s (%d)", two.c_str(), std::strerror(errno), errno);
    // After a replay the log already has its base, so appending goes on with plain steps; 0 makes
    // the next append write a new base.
    s_currentTrackOffset = consumed;
}

void T_NAV_NVRAM_vEraseCurrentTrack(void)
{
    if (!StateIs(STATE_NORMAL_RUN, nullptr)) return;
    for (int n : {1, 2})
    {
        const std::string p = LogPath(n);
        (void)FS_Remove(p.c_str());
    }
    s_currentTrackOffset = 0;
}
