// The snapshot list of the SD card task: the side files (".DAT") of the screenshots in the
// folders IMAGES, SNAPSHOT and RECORD of the cards in slots 0 and 1, newest first. The list
// calls run on the caller's thread; one lock keeps the list whole between the view task that
// reads it and the card task that marks it stale.
//
// Side-file head (32 bytes, big-endian): 0 Version, 1 WaypointValid, 2 Priority, 3 unused,
// 4 the waypoint: 4 status, 5 icon, 6 u16Depth, 8 u32DateTime, 12 pt.x, 16 pt.y, 20 name[12].
// A recording's side file (name beginning "R") is read and then left out of the list.
#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "platform/dd_path.h"
#include "system/h_memory.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/texts.h"
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <list>
#include <mutex>
#include <string>
#include <sys/statvfs.h>

namespace
{
struct THUMBNAIL_FILE_NODE
{
    BOOLEAN bDateTimeValid;
    U32 u32DateTime; // 0 when not valid
    THUMBNAIL_TYPE eType;
    POINT pt; // Mercator metres, meaningful with bDateTimeValid
    char cFileName[14];
    char cFilePath[28]; // the folder with a trailing "/"
    U32 u32PositionInList;
};

constexpr size_t FILE_HEAD_BYTES = 32, RECORDING_HEAD_BYTES = 64;
const char* const pcDirectoryNameList[] = {"IMAGES", "SNAPSHOT", "RECORD"};

std::recursive_mutex s_mutex;
std::list<THUMBNAIL_FILE_NODE> s_tfnThumbNailList;
U32 s_nThumbNailsInList = 0;
bool s_bThumbNailListValid = false;

U32 prvBE32(const U8* p)
{
    return (U32)p[0] << 24 | (U32)p[1] << 16 | (U32)p[2] << 8 | (U32)p[3];
}

bool prvCardPresent(int slot)
{
    char mount[16];
    snprintf(mount, sizeof mount, "/mnt/mmc%d", slot);
    DIR* d = opendir(U_FILE_sHostPath(mount).c_str());
    if (d) closedir(d);
    return d != nullptr;
}

// Newest first; undated entries after the dated ones, in name order.
void prvInsert(const THUMBNAIL_FILE_NODE& n)
{
    auto it = s_tfnThumbNailList.begin();
    while (it != s_tfnThumbNailList.end() && it->u32DateTime > n.u32DateTime)
        ++it;
    if (it != s_tfnThumbNailList.end() && !it->bDateTimeValid)
        while (it != s_tfnThumbNailList.end() && strcmp(n.cFileName, it->cFileName) > 0)
            ++it;
    s_tfnThumbNailList.insert(it, n);
}

void prvReadFolder(int slot, const char* folder)
{
    char path[sizeof THUMBNAIL_FILE_NODE::cFilePath];
    if (snprintf(path, sizeof path, "/mnt/mmc%d/%s/", slot, folder) >= (int)sizeof path) return;
    DIR* d = opendir(U_FILE_sHostPath(path).c_str());
    if (!d) return;
    while (dirent* e = readdir(d))
    {
        if (!U_FILE_bCheckExtension(e->d_name, "DAT")) continue;
        THUMBNAIL_FILE_NODE n = {};
        if (strlen(e->d_name) >= sizeof n.cFileName)
        {
            log_me("[%d]%s: %s%s: name too long, not listed", __LINE__, __func__, path, e->d_name);
            continue;
        }
        memcpy(n.cFileName, e->d_name, strlen(e->d_name) + 1);
        memcpy(n.cFilePath, path, strlen(path) + 1);
        FILE* f = fopen(U_FILE_sHostPath((std::string(path) + e->d_name).c_str()).c_str(), "rb");
        if (!f) continue;
        U8 head[RECORDING_HEAD_BYTES] = {};
        const bool bRecording = n.cFileName[0] == 'R' || n.cFileName[0] == 'r';
        const size_t want = bRecording ? RECORDING_HEAD_BYTES : FILE_HEAD_BYTES;
        const size_t got = fread(head, 1, want, f);
        fclose(f);
        if (bRecording) continue; // recordings are read, then left out
        if (got < FILE_HEAD_BYTES) continue;
        if (head[1])
        {
            n.bDateTimeValid = TRUE;
            n.u32DateTime = prvBE32(head + 8);
            n.pt = {(S32)prvBE32(head + 12), (S32)prvBE32(head + 16)};
        }
        n.eType = THUMBNAIL_IMAGE_TYPE;
        prvInsert(n);
    }
    closedir(d);
}

void prvBuild(void)
{
    s_tfnThumbNailList.clear();
    for (int slot = 0; slot < 2; ++slot)
        if (prvCardPresent(slot))
            for (const char* folder : pcDirectoryNameList)
                prvReadFolder(slot, folder);
    U32 pos = 0;
    for (THUMBNAIL_FILE_NODE& n : s_tfnThumbNailList)
        n.u32PositionInList = ++pos;
    s_nThumbNailsInList = pos;
    s_bThumbNailListValid = true;
}

void prvEnsureList(void)
{
    if (!s_bThumbNailListValid) prvBuild();
}

std::string prvFullName(const THUMBNAIL_FILE_NODE& n)
{
    return std::string(n.cFilePath) + n.cFileName;
}

// The entry's full name and position into the caller's buffers, or "None" and 0 when there
// is no entry; its type.
THUMBNAIL_TYPE prvAnswer(const THUMBNAIL_FILE_NODE* n, char* pName, U32* pPosition)
{
    if (!n)
    {
        if (pName) snprintf(pName, THUMBNAIL_NAME_SIZE, "%s", Snapshot_None[nCurrentLanguage()]);
        return THUMBNAIL_NONE;
    }
    if (pName)
    {
        snprintf(pName, THUMBNAIL_NAME_SIZE, "%s", prvFullName(*n).c_str());
        if (pPosition) *pPosition = n->u32PositionInList;
    }
    return n->eType;
}

std::list<THUMBNAIL_FILE_NODE>::iterator prvFind(const char* pcFullName)
{
    auto it = s_tfnThumbNailList.begin();
    for (; it != s_tfnThumbNailList.end(); ++it)
        if (pcFullName && prvFullName(*it) == pcFullName) break;
    return it;
}

// The entry after (or before) the named one, of any type or images only.
THUMBNAIL_TYPE prvNeighbour(const char* pCurrent, char* pName, U32* pPosition, bool bNext, bool bImagesOnly)
{
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    prvEnsureList();
    auto it = prvFind(pCurrent);
    const THUMBNAIL_FILE_NODE* found = nullptr;
    if (it != s_tfnThumbNailList.end())
    {
        if (bNext)
        {
            for (++it; it != s_tfnThumbNailList.end() && !found; ++it)
                if (!bImagesOnly || it->eType == THUMBNAIL_IMAGE_TYPE) found = &*it;
        }
        else
            while (it != s_tfnThumbNailList.begin() && !found)
            {
                --it;
                if (!bImagesOnly || it->eType == THUMBNAIL_IMAGE_TYPE) found = &*it;
            }
    }
    return prvAnswer(found, pName, pPosition);
}

THUMBNAIL_TYPE prvEnd(char* pName, U32* pPosition, bool bFirst, bool bImagesOnly)
{
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    prvEnsureList();
    const THUMBNAIL_FILE_NODE* found = nullptr;
    if (bFirst)
    {
        for (const THUMBNAIL_FILE_NODE& n : s_tfnThumbNailList)
            if (!bImagesOnly || n.eType == THUMBNAIL_IMAGE_TYPE)
            {
                found = &n;
                break;
            }
    }
    else
        for (auto it = s_tfnThumbNailList.rbegin(); it != s_tfnThumbNailList.rend(); ++it)
            if (!bImagesOnly || it->eType == THUMBNAIL_IMAGE_TYPE)
            {
                found = &*it;
                break;
            }
    return prvAnswer(found, pName, pPosition);
}
} // namespace

void T_MMC_vInvalidateThumbNailList(void)
{
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    s_bThumbNailListValid = false;
}

U32 T_MMC_u32ThumbNailsInList(void)
{
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    return s_nThumbNailsInList;
}

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char* pFirstThumbNailName, U32* u32PositionInList)
{
    return prvEnd(pFirstThumbNailName, u32PositionInList, true, false);
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char* pLastThumbNailName, U32* u32PositionInList)
{
    return prvEnd(pLastThumbNailName, u32PositionInList, false, false);
}

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char* pFirstThumbNailName, U32* u32PositionInList)
{
    return prvEnd(pFirstThumbNailName, u32PositionInList, true, true);
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char* pLastThumbNailName, U32* u32PositionInList)
{
    return prvEnd(pLastThumbNailName, u32PositionInList, false, true);
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char* pCurrentThumbNailName, char* pNextThumbNailName,
                                        U32* u32PositionInList)
{
    if (u32PositionInList) *u32PositionInList = 0;
    return prvNeighbour(pCurrentThumbNailName, pNextThumbNailName, u32PositionInList, true, false);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char* pCurrentThumbNailName, char* pPreviousThumbNailName,
                                            U32* u32PositionInList)
{
    return prvNeighbour(pCurrentThumbNailName, pPreviousThumbNailName, u32PositionInList, false, false);
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char* pCurrentThumbNailName, char* pNextThumbNailName,
                                             U32* u32PositionInList)
{
    if (u32PositionInList) *u32PositionInList = 0;
    return prvNeighbour(pCurrentThumbNailName, pNextThumbNailName, u32PositionInList, true, true);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char* pCurrentThumbNailName,
                                                 char* pPreviousThumbNailName, U32* u32PositionInList)
{
    if (u32PositionInList) *u32PositionInList = 0;
    return prvNeighbour(pCurrentThumbNailName, pPreviousThumbNailName, u32PositionInList, false, true);
}

THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char* pCurrentThumbNailName, THUMBNAIL_TYPE eThumbNailType,
                                          U32* u32PositionInList)
{
    const bool bImage = eThumbNailType == THUMBNAIL_IMAGE_TYPE;
    if (!bImage && eThumbNailType != THUMBNAIL_RECORDING_TYPE) return THUMBNAIL_NONE;
    S32 number = 0;
    if (!H_DATABASE_bFetchS32(FCID(bImage ? "SFID" : "SFSR"), &number, nullptr, nullptr))
        return THUMBNAIL_NONE;
    char name[16];
    snprintf(name, sizeof name, "%c%05d.DAT", bImage ? 'S' : 'R', (int)number);
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    prvEnsureList();
    for (const THUMBNAIL_FILE_NODE& n : s_tfnThumbNailList)
        if (strcmp(n.cFileName, name) == 0) return prvAnswer(&n, pCurrentThumbNailName, u32PositionInList);
    return THUMBNAIL_NONE;
}

// Thumbnails are not yet read into a preview buffer: no waypoint shows one.
THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint)
{
    (void)nWaypoint;
    return nullptr;
}

// ---- card queries ----

int T_MMC_vFindMMCSlot(int nDeviceIndex)
{
    return nDeviceIndex;
}

CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex)
{
    return DD_SD_eReadCardType((U32)nDeviceIndex);
}

BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr)
{
    if (!viptr) return FALSE;
    *viptr = VOL_INFO{};
    char* root = U_FILE_psCreateDeviceName("mmc", nDeviceIndex);
    if (!root) return FALSE;
    struct statvfs st
    {
    };
    const int rc = statvfs(DD_PATH_sResolve(root).c_str(), &st);
    H_MEMORY_vFree(root);
    if (rc != 0 || st.f_bsize == 0) return FALSE;
    const unsigned long long unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    viptr->u32BytesPerBlock = (U32)st.f_bsize;
    viptr->u32TotalKB = (U32)((unsigned long long)st.f_blocks * unit / 1024u);
    viptr->u32FreeKB = (U32)((unsigned long long)st.f_bavail * unit / 1024u);
    return TRUE;
}
