// The card task's snapshot list and image work: the list of screenshot side files (".DAT")
// in the folders IMAGES, SNAPSHOT and RECORD of the present cards, newest first (its calls
// run on the caller's thread under the list's lock, which also covers the card task's
// deletions); the side-file and screenshot loads (PNG with any row filter, or BMP), the
// deletions, the waypoint lookup and the built-in lake-card picture.
//
// A recording's side file (name beginning "R") is read and then left out of the list.
#include "cards/t_mmc_priv.h"
#include "cards/u_mmc.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_pixel.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav_twr.h"
#include "cards/u_file.h"
#include "platform/dd_path.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_view.h"
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <list>
#include <mutex>
#include <string>
#include <sys/statvfs.h>
#include <vector>
#include <zlib.h>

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
    return prvFlag(slot, CARD_PRESENT_FLAG);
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

// ---- the waypoint lookup -----------------------------------------------------------------

namespace
{
THUMBNAIL_HEADER_TYPE s_u8aThumbNailPreviewBuffer;
THUMBNAIL_DATA_FILE s_u8aThumbNailPreviewData;
} // namespace

THUMBNAIL_HEADER_TYPE* T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint)
{
    const WAYPOINT* w = T_NAV_pGetWaypoint(nWaypoint);
    if (!w) return nullptr;
    const POINT at = w->pt;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> g(s_mutex);
        prvEnsureList();
        for (const THUMBNAIL_FILE_NODE& n : s_tfnThumbNailList)
            if (n.eType == THUMBNAIL_IMAGE_TYPE && n.bDateTimeValid && n.pt.x == at.x && n.pt.y == at.y)
            {
                name = prvFullName(n);
                break;
            }
    }
    if (name.empty()) return nullptr;
    THUMBNAIL_HEADER_TYPE& p = s_u8aThumbNailPreviewBuffer;
    p.bWrongSizeThumbnail = FALSE;
    p.u32CardSizeKB = p.u32CardAvailableKB = 0;
    p.eType = THUMBNAIL_IMAGE_TYPE;
    p.snapshot = &s_u8aThumbNailPreviewData;
    p.recording = nullptr;
    p.snapshot->Header.WaypointValid = FALSE;
    T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup(name.c_str()), &p);
    snprintf(p.sName, sizeof p.sName, "%s", name.c_str());
    return &p;
}

// ---- loading a side file ------------------------------------------------------------------

void T_MMC_vLoad_Snapshot_Thumbnail(char* pFileName, THUMBNAIL_HEADER_TYPE* pFileInfo)
{
    if (!pFileName) return;
    if (!pFileInfo || !pFileInfo->snapshot)
    {
        H_MEMORY_vFree(pFileName);
        return;
    }
    // Read and measured first; the slot, which the view task draws, is filled in one go under
    // the review's lock.
    std::vector<U8> bytes(THUMBNAIL_FILE_BYTES, 0);
    size_t got = 0;
    bool bWrongSize = true;
    if (FILE* f = fopen(U_FILE_sHostPath(pFileName).c_str(), "rb"))
    {
        bWrongSize = FS_GetFileSize(f) != THUMBNAIL_FILE_BYTES;
        got = fread(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    U_FILE_vMarkDeviceName(pFileName);
    struct statvfs st
    {
    };
    U32 u32SizeKB = 0, u32AvailableKB = 0;
    if (T_MMC_nStatvfs(pFileName, &st) == 0 && st.f_bsize != 0)
    {
        const unsigned long long block = st.f_frsize ? st.f_frsize : st.f_bsize;
        u32SizeKB = (U32)(st.f_blocks * block / 1024);
        u32AvailableKB = (U32)(st.f_bavail * block / 1024);
    }
    H_MEMORY_vFree(pFileName);
    std::lock_guard<std::mutex> lock(*T_VIEW_pThumbnailLock());
    THUMBNAIL_DATA_FILE* s = pFileInfo->snapshot;
    if (got >= 32) T_MMC_vGetFileHeader(bytes.data(), &s->Header);
    for (U32 i = 0; i < THUMBNAIL_PIXELS && 32 + 2 * i + 1 < got; ++i)
        s->ImageData[i] = (COLOR)(bytes[32 + 2 * i] << 8 | bytes[32 + 2 * i + 1]);
    if (bWrongSize) pFileInfo->bWrongSizeThumbnail = TRUE;
    pFileInfo->u32CardSizeKB = u32SizeKB;
    pFileInfo->u32CardAvailableKB = u32AvailableKB;
}

// ---- the PNG and BMP readers ----------------------------------------------------------------

namespace
{
constexpr U32 IMG_W = 800, IMG_H = 480, ROW_BYTES = 1 + IMG_W * 3, IN_BYTES = 16384;
constexpr U32 PNG_MAX_CHUNK = 0x7FFFFFFFu;
const U8 s_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool prvReadAll(const MMC_PNG_SOURCE& src, void* p, int n)
{
    return src.pfnRead(src.pCtx, p, n) == n;
}

bool prvRead32(const MMC_PNG_SOURCE& src, U32* v)
{
    U8 b[4];
    if (!prvReadAll(src, b, 4)) return false;
    *v = prvBE32(b);
    return true;
}

// Paeth's predictor without a comparison: masks pick the byte (a branch a byte in this loop
// cost more than the arithmetic). Unsigned, the differences wrap and their top bit is the sign.
U32 prvAbsDiff(U32 x, U32 y)
{
    const U32 d = x - y, s = 0u - (d >> 31);
    return (d ^ s) - s;
}
U32 prvLessEqMask(U32 x, U32 y) // all ones when x <= y
{
    return ((y - x) >> 31) - 1u;
}
[[gnu::always_inline]] inline U32 prvPaeth(U32 a, U32 b, U32 c)
{
    const U32 pa = prvAbsDiff(b, c), pb = prvAbsDiff(a, c), pc = prvAbsDiff(a + b, 2 * c);
    const U32 ma = prvLessEqMask(pa, pb) & prvLessEqMask(pa, pc);
    const U32 mb = ~ma & prvLessEqMask(pb, pc);
    return (a & ma) | (b & mb) | (c & ~(ma | mb));
}

// Bytewise sum and floor average of the bytes of two words, no carry between bytes.
U64 prvAddBytes(U64 a, U64 b)
{
    const U64 low = 0x7F7F7F7F7F7F7F7Full;
    return ((a & low) + (b & low)) ^ ((a ^ b) & ~low);
}
U64 prvAverageBytes(U64 a, U64 b)
{
    return (a & b) + (((a ^ b) & 0xFEFEFEFEFEFEFEFEull) >> 1);
}

// The pixel loop, Sub, Up and Average step eight pixels (24 bytes, three words) at a time: a few loads and
// stores a step, not a checked pointer step a byte.
static_assert((ROW_BYTES - 1) % 24 == 0, "whole steps a row");

U64 prvLoad(const U8* p)
{
    U64 w;
    memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}
void prvStore(U8* p, U64 w)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    memcpy(p, &w, 8);
}

// A step's eight pixels, r | g << 8 | b << 16 each, from and to its three words; forced inline
// so that they stay in registers.
struct EIGHT
{
    U64 v0, v1, v2, v3, v4, v5, v6, v7;
};
[[gnu::always_inline]] inline EIGHT prvUnpack(const U8* p)
{
    const U64 w0 = prvLoad(p), w1 = prvLoad(p + 8), w2 = prvLoad(p + 16), m = 0xFFFFFF;
    return {w0 & m,      w0 >> 24 & m, (w0 >> 48 | w1 << 16) & m, w1 >> 8 & m, w1 >> 32 & m, (w1 >> 56 | w2 << 8) & m,
            w2 >> 16 & m, w2 >> 40};
}
[[gnu::always_inline]] inline void prvPack(U8* p, const EIGHT& e)
{
    prvStore(p, e.v0 | e.v1 << 24 | e.v2 << 48);
    prvStore(p + 8, e.v2 >> 16 | e.v3 << 8 | e.v4 << 32 | e.v5 << 56);
    prvStore(p + 16, e.v5 >> 8 | e.v6 << 16 | e.v7 << 40);
}

// A pixel's bytes r | g << 8 | b << 16 with Paeth's predictions from its left, upper and
// upper-left pixels added.
[[gnu::always_inline]] inline U32 prvPaethByte(U64 raw, U64 a, U64 b, U64 c, unsigned k)
{
    return (U8)((raw >> k) + prvPaeth((U32)(a >> k) & 0xFF, (U32)(b >> k) & 0xFF, (U32)(c >> k) & 0xFF));
}
[[gnu::always_inline]] inline U64 prvPaethPixel(U64 raw, U64 a, U64 b, U64 c)
{
    return (U64)prvPaethByte(raw, a, b, c, 0) | (U64)prvPaethByte(raw, a, b, c, 8) << 8 |
           (U64)prvPaethByte(raw, a, b, c, 16) << 16;
}

// Undoes the row's filter in place (3 bytes a pixel); false for an unknown filter type. Sub,
// Up and Average work on the bytes of one word, with the left neighbours of the first pixel 0,
// so no byte's place is tested.
bool prvUnfilter(U8* row, const U8* prev)
{
    U8* x = row + 1;
    const U8* up = prev + 1;
    U8* const end = row + ROW_BYTES;
    U64 left = 0, upperLeft = 0;
    switch (row[0])
    {
    case 0:
        return true;
    case 1:
        for (U8* p = x; p < end; p += 24)
        {
            EIGHT e = prvUnpack(p);
            e.v0 = prvAddBytes(e.v0, left), e.v1 = prvAddBytes(e.v1, e.v0), e.v2 = prvAddBytes(e.v2, e.v1);
            e.v3 = prvAddBytes(e.v3, e.v2), e.v4 = prvAddBytes(e.v4, e.v3), e.v5 = prvAddBytes(e.v5, e.v4);
            e.v6 = prvAddBytes(e.v6, e.v5), e.v7 = prvAddBytes(e.v7, e.v6);
            left = e.v7;
            prvPack(p, e);
        }
        return true;
    case 2:
        for (U8* p = x; p < end; p += 24, up += 24)
        {
            prvStore(p, prvAddBytes(prvLoad(p), prvLoad(up)));
            prvStore(p + 8, prvAddBytes(prvLoad(p + 8), prvLoad(up + 8)));
            prvStore(p + 16, prvAddBytes(prvLoad(p + 16), prvLoad(up + 16)));
        }
        return true;
    case 3:
        for (U8* p = x; p < end; p += 24, up += 24)
        {
            EIGHT e = prvUnpack(p);
            const EIGHT u = prvUnpack(up);
            e.v0 = prvAddBytes(e.v0, prvAverageBytes(left, u.v0));
            e.v1 = prvAddBytes(e.v1, prvAverageBytes(e.v0, u.v1));
            e.v2 = prvAddBytes(e.v2, prvAverageBytes(e.v1, u.v2));
            e.v3 = prvAddBytes(e.v3, prvAverageBytes(e.v2, u.v3));
            e.v4 = prvAddBytes(e.v4, prvAverageBytes(e.v3, u.v4));
            e.v5 = prvAddBytes(e.v5, prvAverageBytes(e.v4, u.v5));
            e.v6 = prvAddBytes(e.v6, prvAverageBytes(e.v5, u.v6));
            e.v7 = prvAddBytes(e.v7, prvAverageBytes(e.v6, u.v7));
            left = e.v7;
            prvPack(p, e);
        }
        return true;
    case 4:
        // The left and upper-left pixels carried along; 0 left of the first.
        for (U8* p = x; p < end; p += 24, up += 24)
        {
            EIGHT e = prvUnpack(p);
            const EIGHT u = prvUnpack(up);
            e.v0 = prvPaethPixel(e.v0, left, u.v0, upperLeft), e.v1 = prvPaethPixel(e.v1, e.v0, u.v1, u.v0);
            e.v2 = prvPaethPixel(e.v2, e.v1, u.v2, u.v1), e.v3 = prvPaethPixel(e.v3, e.v2, u.v3, u.v2);
            e.v4 = prvPaethPixel(e.v4, e.v3, u.v4, u.v3), e.v5 = prvPaethPixel(e.v5, e.v4, u.v5, u.v4);
            e.v6 = prvPaethPixel(e.v6, e.v5, u.v6, u.v5), e.v7 = prvPaethPixel(e.v7, e.v6, u.v7, u.v6);
            left = e.v7, upperLeft = u.v7;
            prvPack(p, e);
        }
        return true;
    default:
        return false;
    }
}

// The RGB565 colour of a pixel's bytes r | g << 8 | b << 16.
COLOR prvRgb565(U64 v)
{
    return (COLOR)((v & 0xF8) << 8 | (v >> 5 & 0x7E0) | (v >> 19 & 0x1F));
}
COLOR prvRgb565(U8 r, U8 g, U8 b)
{
    return prvRgb565((U64)r | (U64)g << 8 | (U64)b << 16);
}

// The zlib stream's input, chunk by chunk: IDAT data, other chunks skipped, IEND the end.
struct CHUNKS
{
    const MMC_PNG_SOURCE& src;
    U32 left = 0; // IDAT bytes of the current chunk not yet read
    bool bEnd = false;
    bool bError = false;

    // Up to n bytes of stream into p; 0 at the end (or on an error).
    int Next(U8* p, U32 n)
    {
        while (left == 0 && !bEnd && !bError)
        {
            U32 len = 0;
            char type[4];
            if (!prvRead32(src, &len) || !prvReadAll(src, type, 4) || len > PNG_MAX_CHUNK)
            {
                bError = true;
                break;
            }
            if (memcmp(type, "IEND", 4) == 0)
                bEnd = true;
            else if (memcmp(type, "IDAT", 4) == 0)
            {
                left = len;
                if (len == 0 && src.pfnSkip(src.pCtx, 4) != 0) bError = true;
            }
            else if (src.pfnSkip(src.pCtx, (int)len) != 0 || src.pfnSkip(src.pCtx, 4) != 0)
                bError = true;
        }
        if (left == 0) return 0;
        const U32 take = n < left ? n : left;
        if (!prvReadAll(src, p, (int)take))
        {
            bError = true;
            return 0;
        }
        left -= take;
        if (left == 0 && src.pfnSkip(src.pCtx, 4) != 0) bError = true; // the CRC
        return (int)take;
    }
};
} // namespace

BOOLEAN T_MMC_bDecodePng(const MMC_PNG_SOURCE& src, void (*pfnRow)(void* pCtx, int k, const COLOR* pRow),
                         void* pRowCtx)
{
    U8 sig[8], ihdr[17];
    U32 len = 0;
    char type[4];
    if (!prvReadAll(src, sig, 8) || memcmp(sig, s_signature, 8) != 0) return FALSE;
    if (!prvRead32(src, &len) || !prvReadAll(src, type, 4) || len != 13 || memcmp(type, "IHDR", 4) != 0)
        return FALSE;
    if (!prvReadAll(src, ihdr, 17)) return FALSE;
    // An interlaced picture would come out scrambled: only plain 800 x 480 RGB.
    if (prvBE32(ihdr) != IMG_W || prvBE32(ihdr + 4) != IMG_H || ihdr[8] != 8 || ihdr[9] != 2 || ihdr[12] != 0)
        return FALSE;
    z_stream z;
    memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 15) != Z_OK) return FALSE;
    std::vector<U8> in(IN_BYTES), row(ROW_BYTES), prev(ROW_BYTES, 0);
    std::vector<COLOR> pixels(IMG_W);
    CHUNKS chunks{src};
    bool ok = true;
    for (U32 k = 0; k < IMG_H && ok; ++k)
    {
        z.next_out = row.data();
        z.avail_out = ROW_BYTES;
        while (ok && z.avail_out > 0)
        {
            if (z.avail_in == 0 && !chunks.bEnd)
            {
                z.next_in = in.data();
                z.avail_in = (uInt)chunks.Next(in.data(), IN_BYTES);
                if (chunks.bError) ok = false;
            }
            if (!ok) break;
            const uInt outBefore = z.avail_out, inBefore = z.avail_in;
            const int rc = inflate(&z, chunks.bEnd && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
            const bool progress = z.avail_out != outBefore || z.avail_in != inBefore;
            if (rc == Z_STREAM_END)
                ok = z.avail_out == 0 && k == IMG_H - 1;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                ok = false;
            else if (!progress && (chunks.bEnd || z.avail_in != 0))
                ok = false; // the stream ends short of the picture
        }
        if (!ok || !prvUnfilter(row.data(), prev.data())) ok = false;
        if (!ok) break;
        const U8* p = row.data() + 1;
        for (COLOR *c = pixels.data(), *e = c + IMG_W; c < e; c += 8, p += 24)
        {
            const U64 w0 = prvLoad(p), w1 = prvLoad(p + 8), w2 = prvLoad(p + 16);
            const COLOR eight[8] = {prvRgb565(w0),       prvRgb565(w0 >> 24), prvRgb565(w0 >> 48 | w1 << 16),
                                    prvRgb565(w1 >> 8),  prvRgb565(w1 >> 32), prvRgb565(w1 >> 56 | w2 << 8),
                                    prvRgb565(w2 >> 16), prvRgb565(w2 >> 40)};
            memcpy(c, eight, sizeof eight); // one store, not eight checked ones
        }
        pfnRow(pRowCtx, (int)k, pixels.data());
        row.swap(prev);
    }
    (void)inflateEnd(&z);
    return ok ? TRUE : FALSE;
}

BOOLEAN T_MMC_bDecodeBmp(const MMC_PNG_SOURCE& src, U32 u32Size, U32 u32Width, U32 u32Height,
                         void (*pfnRow)(void* pCtx, int k, const COLOR* pRow), void* pRowCtx)
{
    const U32 stride = (u32Width * 3 + 3) & ~3u;
    if (u32Width == 0 || u32Height == 0 || u32Width > 4096 || u32Height > 4096 ||
        u32Size != 54 + u32Height * stride)
        return FALSE;
    U8 head[54];
    if (!prvReadAll(src, head, 54)) return FALSE;
    std::vector<U8> line(stride);
    std::vector<COLOR> pixels(u32Width);
    for (U32 r = 0; r < u32Height; ++r)
    {
        if (!prvReadAll(src, line.data(), (int)stride)) return FALSE;
        for (U32 x = 0; x < u32Width; ++x)
            pixels[x] = prvRgb565(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
        pfnRow(pRowCtx, (int)(u32Height - 1 - r), pixels.data()); // the file's first row is the bottom
    }
    return TRUE;
}

// ---- loading a screenshot ----------------------------------------------------------------

namespace
{
int prvFileRead(void* ctx, void* p, int n)
{
    return U_MMC_nBufferedRead(p, n, static_cast<BUFFERED_IO_CONTROL*>(ctx));
}
int prvFileSkip(void* ctx, int n)
{
    return U_MMC_nBufferedSeek(static_cast<BUFFERED_IO_CONTROL*>(ctx), n, 1);
}

struct PLACEMENT
{
    BITMAP* pBitmap;
    S32 x0, yTop; // logical y of the picture's top row
};

void prvPutRow(void* ctx, int k, const COLOR* row)
{
    const PLACEMENT& p = *static_cast<PLACEMENT*>(ctx);
    for (U32 x = 0; x < IMG_W; ++x)
        G_PIXEL_vPut(p.pBitmap, p.x0 + (S32)x, p.yTop - k, row[x]);
}

void prvPutMemoryRow(void* ctx, int k, const COLOR* row)
{
    BITMAP* b = static_cast<BITMAP*>(ctx);
    memcpy(G_PIXEL_pcolPhysical(b, 0, k), row, (size_t)b->pixels_wide_full_screen * sizeof(COLOR));
}

BOOLEAN prvLoadBmp(const char* pcPngName, BITMAP* b)
{
    std::string name = pcPngName;
    const size_t slash = name.rfind('/');
    const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash);
    if (dot != std::string::npos) name.resize(dot);
    name += ".BMP";
    BUFFERED_IO_CONTROL* c = U_MMC_psBufferedOpen(name.c_str(), "rb", nullptr, U_MMC_DEFAULT_BUFFER);
    if (!c) return FALSE;
    const U32 size = FS_GetFileSize(c->pFile);
    const MMC_PNG_SOURCE src = {prvFileRead, prvFileSkip, c};
    const BOOLEAN ok = T_MMC_bDecodeBmp(src, size, (U32)b->pixels_wide_full_screen,
                                        (U32)b->pixels_high_full_screen, prvPutMemoryRow, b);
    (void)U_MMC_nBufferedClose(c);
    return ok;
}
} // namespace

void T_MMC_vReadBMP16(char* pFileName, BITMAP* pFileBitmap, U32 u32RequestID, const U32* pu32LatestRequestID)
{
    s_mmc.s_eSuccess = BUSY;
    // The view task may free the page meanwhile: it does so under this lock, after making the
    // request outdated.
    std::lock_guard<std::mutex> lock(*T_VIEW_pFullImageLock());
    if (pu32LatestRequestID && u32RequestID != *pu32LatestRequestID)
    {
        s_mmc.s_eSuccess = SUCCESS;
        if (pFileName) H_MEMORY_vFree(pFileName);
        return;
    }
    if (!pFileName || !pFileBitmap)
    {
        s_mmc.s_eSuccess = FAILURE;
        if (pFileName) H_MEMORY_vFree(pFileName);
        return;
    }
    G_BMP_vSet(pFileBitmap, gCOLOR_pcolColorTable[34]);
    BOOLEAN ok = FALSE;
    if (BUFFERED_IO_CONTROL* c = U_MMC_psBufferedOpen(pFileName, "rb", nullptr, U_MMC_DEFAULT_BUFFER))
    {
        PLACEMENT at = {pFileBitmap, 0, (S32)IMG_H - 1};
        const MMC_PNG_SOURCE src = {prvFileRead, prvFileSkip, c};
        ok = T_MMC_bDecodePng(src, prvPutRow, &at);
        (void)U_MMC_nBufferedClose(c);
    }
    else
        ok = prvLoadBmp(pFileName, pFileBitmap);
    if (!ok) log_me("[%d]%s: %s not loaded", __LINE__, __func__, pFileName);
    s_mmc.s_eSuccess = ok ? SUCCESS : FAILURE;
    H_MEMORY_vFree(pFileName);
}

// ---- the built-in picture ---------------------------------------------------------------------

namespace
{
int prvPictureRead(void* ctx, void* p, int n)
{
    return U_MMC_nTarnwoldenImageRead(p, n, static_cast<int*>(ctx));
}
int prvPictureSkip(void* ctx, int n)
{
    int& pos = *static_cast<int*>(ctx);
    if (n < 0 || n > U_MMC_nTarnwoldenImageSize() - pos) return -1;
    pos += n;
    return 0;
}
} // namespace

void T_MMC_vReadTarnwoldenBMP(BITMAP* pImageBitmap)
{
    s_mmc.s_eSuccess = BUSY;
    if (!pImageBitmap) return;
    G_BMP_vSet(pImageBitmap, gCOLOR_pcolColorTable[34]);
    if (U_MMC_nTarnwoldenImageSize() == 0) return;
    const S32 w = pImageBitmap->pixels_wide, h = pImageBitmap->pixels_high;
    PLACEMENT at = {pImageBitmap, w < 835 ? w - (S32)IMG_W : 35,
                    (h >= 624 ? 144 : h - (S32)IMG_H) + (S32)IMG_H - 1};
    int pos = 0;
    const MMC_PNG_SOURCE src = {prvPictureRead, prvPictureSkip, &pos};
    s_mmc.s_eSuccess = T_MMC_bDecodePng(src, prvPutRow, &at) ? SUCCESS : FAILURE;
}

// ---- deleting ---------------------------------------------------------------------------------

namespace
{
// The side file's name with another extension ("/mnt/mmc0/SNAPSHOT/S00012.DAT", "PNG").
std::string prvSibling(const std::string& side, const char* ext)
{
    std::string s = side;
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos && dot > s.rfind('/')) s.resize(dot);
    return s + "." + ext;
}

int prvRemove(const std::string& systemPath)
{
    return FS_Remove(U_FILE_sHostPath(systemPath.c_str()).c_str());
}

void prvRenumber(void)
{
    U32 pos = 0;
    for (THUMBNAIL_FILE_NODE& n : s_tfnThumbNailList)
        n.u32PositionInList = ++pos;
    s_nThumbNailsInList = pos;
}

// The base name with an extension, as the status message names it.
std::string prvShortName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void T_MMC_vDeleteImage(const char* pcFileName)
{
    const std::string what = pcFileName ? pcFileName : "";
    s_mmc.s_eSuccess = DELETING;
    T_MMC_vRegisterStatusLayer();
    std::lock_guard<std::recursive_mutex> g(s_mutex);
    prvEnsureList();
    if (what == "all images" || what == "all recordings")
    {
        T_MMC_vSetStatusFileName(what.c_str());
        if (what == "all images")
            for (auto it = s_tfnThumbNailList.begin(); it != s_tfnThumbNailList.end();)
            {
                if (it->eType != THUMBNAIL_IMAGE_TYPE)
                {
                    ++it;
                    continue;
                }
                const std::string side = prvFullName(*it);
                (void)prvRemove(side);
                (void)prvRemove(prvSibling(side, "PNG"));
                (void)prvRemove(prvSibling(side, "BMP"));
                it = s_tfnThumbNailList.erase(it);
            }
        prvRenumber();
        T_VIEW_vDeleteAllComplete();
    }
    else
    {
        auto it = prvFind(what.c_str());
        if (it != s_tfnThumbNailList.end())
        {
            const std::string side = prvFullName(*it);
            T_MMC_vSetStatusFileName(prvShortName(prvSibling(side, "PNG")).c_str());
            (void)prvRemove(side);
            (void)prvRemove(prvSibling(side, "PNG"));
            if (prvRemove(prvSibling(side, "BMP")) == 0)
                T_MMC_vSetStatusFileName(prvShortName(prvSibling(side, "BMP")).c_str());
            s_tfnThumbNailList.erase(it);
            prvRenumber();
        }
        T_VIEW_vDeleteComplete();
    }
    s_mmc.s_eSuccess = DELETED;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
