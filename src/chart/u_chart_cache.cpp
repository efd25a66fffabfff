// Chart files and the block cache that serves every chart read, under one recursive lock on
// the reading task's thread (chart, chart info, navigation, view, HTML, 3D chart, menu).
#include "chart/u_chart_cache.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include "position/nv.h"
#include "lsvc/error.h"
#include "lsvc/h_memory.h"
#include "zuriderev/zr_io.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

std::recursive_mutex g_U_CHART_CACHE_mutex;

namespace
{
constexpr U32 HASH_BUCKETS = 128;
constexpr U32 NO_CHART = 0xFFFFFFFFu;
constexpr S32 READING_TYPE_ENCIPHERED = 1;
constexpr S32 READING_TYPE_OLD_CURSOR = 5;

struct CACHE_BLOCK
{
    U32 nearestBlock; // file offset of data[0], a multiple of the block size
    U32 u32Valid;     // bytes of data read from the file; the rest is stale
    CACHE_BLOCK* pOlder;
    CACHE_BLOCK* pNewer; // in the free pool: the next free block
    CACHE_BLOCK* pNext;  // next block of the same bucket of the same file
    U32 ownerIndex;
    U8 data[U_CHART_CACHE_BLOCK_SIZE];
};

struct FILE_CONTROL
{
    CHART_DEVICE device;
    int unit;
    FILE* u;
    // Taken at the open: a chart file does not change while it is open, and record walks
    // ask for the size at every record.
    std::atomic<U32> u32Size;
    CACHE_BLOCK* pHashEntry[HASH_BUCKETS];
    char cFileName[256];
    CHART_FILETYPE eChartFileType;
    S32 s32EchartIndex, s32BluePages2Index, s32PanphoIndex, s32PsgIndex, s32ApIndex;
};

struct LOADED_BLOCK
{
    U32 chartIndex;
    U32 nearestBlock;
    CACHE_BLOCK* pCacheBlock;
};

CACHE_BLOCK s_sBlocks[U_CHART_CACHE_BLOCKS];
FILE_CONTROL s_sFileControl[U_CHART_CACHE_FILES];
LOADED_BLOCK s_sLoadedBlock = {NO_CHART, 0, nullptr};
CACHE_BLOCK* s_psBlockPool = nullptr;
CACHE_BLOCK* s_psOldest = nullptr;
CACHE_BLOCK* s_psMostRecentlyUsed = nullptr;

// The tasks that may read chart data, each with its buffer.
CHART_JUMP_BUFFER s_ChartTaskJumpBuffer, s_ChartInfoTaskJumpBuffer, s_NavTaskJumpBuffer, s_ViewTaskJumpBuffer,
    s_HtmlTaskJumpBuffer, s_Chart3DTaskJumpBuffer, s_MenuTaskJumpBuffer;
struct JUMP_OWNER
{
    TASK task;
    CHART_JUMP_BUFFER* pBuffer;
};
const JUMP_OWNER s_aJumpOwners[] = {
    {CHARTTASK, &s_ChartTaskJumpBuffer}, {CHARTINFOTASK, &s_ChartInfoTaskJumpBuffer},
    {NAVTASK, &s_NavTaskJumpBuffer},     {VIEWTASK, &s_ViewTaskJumpBuffer},
    {HTMLTASK, &s_HtmlTaskJumpBuffer},   {CHART3DTASK, &s_Chart3DTaskJumpBuffer},
    {MENUTASK, &s_MenuTaskJumpBuffer},
};

typedef std::lock_guard<std::recursive_mutex> LOCK;

void prvPushFree(CACHE_BLOCK* p)
{
    p->pOlder = nullptr;
    p->pNext = nullptr;
    p->pNewer = s_psBlockPool;
    s_psBlockPool = p;
}

void prvUnlinkRecent(CACHE_BLOCK* p)
{
    if (p->pOlder)
        p->pOlder->pNewer = p->pNewer;
    else
        s_psOldest = p->pNewer;
    if (p->pNewer)
        p->pNewer->pOlder = p->pOlder;
    else
        s_psMostRecentlyUsed = p->pOlder;
    p->pOlder = p->pNewer = nullptr;
}

void prvAppendRecent(CACHE_BLOCK* p)
{
    p->pOlder = s_psMostRecentlyUsed;
    p->pNewer = nullptr;
    if (s_psMostRecentlyUsed)
        s_psMostRecentlyUsed->pNewer = p;
    else
        s_psOldest = p;
    s_psMostRecentlyUsed = p;
}

void prvUnlinkBucket(CACHE_BLOCK* p)
{
    CACHE_BLOCK** pp = &s_sFileControl[p->ownerIndex].pHashEntry[(p->nearestBlock >> 14) & 0x7F];
    while (*pp != nullptr && *pp != p)
        pp = &(*pp)->pNext;
    if (*pp == p) *pp = p->pNext;
    p->pNext = nullptr;
}

bool prvIsOpen(S32 s32Id)
{
    return s32Id >= 0 && (U32)s32Id < U_CHART_CACHE_FILES && s_sFileControl[s32Id].device != DEVICE_NONE;
}

// The size of an open file, or -1 when it cannot be read (or does not fit the 32-bit
// addresses of a chart).
long prvFileSize(FILE* f)
{
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || (U64)st.st_size > 0xFFFFFFFEu) return -1;
    return (long)st.st_size;
}

// Makes the block holding pChart->Address the loaded block, reading it when not cached.
void U_CHART_CACHE_vLoadBlock(CHARTCONTEXT2* pChart)
{
    const U32 id = (U32)pChart->ChartId;
    const U32 base = pChart->Address & ~(U_CHART_CACHE_BLOCK_SIZE - 1);
    FILE_CONTROL& fc = s_sFileControl[id];
    CACHE_BLOCK** ppHead = &fc.pHashEntry[(pChart->Address >> 14) & 0x7F];
    for (CACHE_BLOCK* p = *ppHead; p != nullptr; p = p->pNext)
    {
        if (p->nearestBlock == base)
        {
            prvUnlinkRecent(p);
            prvAppendRecent(p);
            s_sLoadedBlock = {id, base, p};
            return;
        }
    }
    s_sLoadedBlock = {NO_CHART, 0, nullptr};
    CACHE_BLOCK* p = s_psBlockPool;
    if (p != nullptr)
        s_psBlockPool = p->pNewer;
    else
    {
        p = s_psOldest;
        prvUnlinkRecent(p);
        prvUnlinkBucket(p);
    }
    p->ownerIndex = id;
    const U32 size = fc.u32Size.load(std::memory_order_relaxed);
    U32 n = size - base; // unsigned: a block beyond the end asks for a whole block
    if (n > U_CHART_CACHE_BLOCK_SIZE) n = U_CHART_CACHE_BLOCK_SIZE;
    if (fseek(fc.u, (long)base, SEEK_SET) != 0 || fread(p->data, 1, n, fc.u) != n)
    {
        prvPushFree(p);
        U_CHART_CACHE_vFailRead();
    }
    p->nearestBlock = base;
    p->u32Valid = n;
    p->pNext = *ppHead;
    *ppHead = p;
    prvAppendRecent(p);
    s_sLoadedBlock = {id, base, p};
}

// Copies n bytes from the cursor on, block by block, and advances it. The mutex is held.
void prvRead(CHARTCONTEXT2* pChart, U8* pDst, U32 n)
{
    if (!prvIsOpen(pChart->ChartId) || pChart->ReadingType == READING_TYPE_ENCIPHERED)
        U_CHART_CACHE_vFailRead();
    while (n > 0)
    {
        const U32 base = pChart->Address & ~(U_CHART_CACHE_BLOCK_SIZE - 1);
        if (s_sLoadedBlock.chartIndex != (U32)pChart->ChartId || s_sLoadedBlock.nearestBlock != base)
            U_CHART_CACHE_vLoadBlock(pChart);
        const CACHE_BLOCK* p = s_sLoadedBlock.pCacheBlock;
        const U32 off = pChart->Address - base;
        U32 piece = U_CHART_CACHE_BLOCK_SIZE - off;
        if (piece > n) piece = n;
        // Bytes past the end of the file were never read.
        if (off + piece > p->u32Valid) U_CHART_CACHE_vFailRead();
        memcpy(pDst, p->data + off, piece);
        pDst += piece;
        n -= piece;
        pChart->Address += piece;
    }
}

U32 prvLittle(const U8* p, int n)
{
    U32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

U32 prvReadLittle(CHARTCONTEXT2* pChart, int n)
{
    LOCK lock(g_U_CHART_CACHE_mutex);
    U8 b[4];
    prvRead(pChart, b, (U32)n);
    return prvLittle(b, n);
}

// The name's stem: the characters before its first '.'.
size_t prvStemLength(const char* pcName)
{
    const char* pcDot = strchr(pcName, '.');
    return pcDot ? (size_t)(pcDot - pcName) : strlen(pcName);
}

// The reads behind the chart reader's read callbacks (below).
void prvReadBlock(U8* Buffer, SINT NumberOfBytes, CHARTCONTEXT2* pChartContext);
SINT prvReadByte(CHARTCONTEXT2* pChartContext);
SINT prvReadWord(CHARTCONTEXT2* pChartContext);
U32 prvReadLong(CHARTCONTEXT2* pChartContext);

// What the chart reader is handed: this cache's reads and file services and the coordinate
// maths.
const ZR_IO s_sReaderIo = {prvReadBlock,
                           prvReadByte,
                           prvReadWord,
                           prvReadLong,
                           U_CHART_CACHE_u32GetFileSize,
                           U_CHART_CACHE_vFailRead,
                           ap_CheckFile};
const ZR_GEODESY s_sReaderGeodesy = {
    nv_DegrToMeter, nv_MeterToDegr,  nv_MetersToGeographic, nv_GeographicToMeters, nv_AllAround,
    nv_RouteAngle,  nv_CalcDistance, nv_DistCorrection,     nv_FeetMeters,         nv_FathomsMeters};
} // namespace

void U_CHART_CACHE_vInit(void)
{
    // Before any chart read.
    zr_RegisterIo(&s_sReaderIo);
    zr_RegisterGeodesy(&s_sReaderGeodesy);
    LOCK lock(g_U_CHART_CACHE_mutex);
    s_psBlockPool = s_psOldest = s_psMostRecentlyUsed = nullptr;
    for (U32 i = U_CHART_CACHE_BLOCKS; i-- > 0;)
        prvPushFree(&s_sBlocks[i]);
    for (FILE_CONTROL& fc : s_sFileControl)
    {
        fc.device = DEVICE_NONE;
        fc.u = nullptr;
        fc.u32Size.store(0, std::memory_order_relaxed);
    }
    s_sLoadedBlock = {NO_CHART, 0, nullptr};
}

U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char* pbyteFileName,
                                   CHART_FILETYPE eChartFileType)
{
    LOCK lock(g_U_CHART_CACHE_mutex);
    U32 id = 0;
    while (id < U_CHART_CACHE_FILES && s_sFileControl[id].device != DEVICE_NONE)
        ++id;
    if (id == U_CHART_CACHE_FILES || pbyteFileName == nullptr) return U_CHART_CACHE_NO_FILE;
    if (device != DEVICE_MMC && device != DEVICE_MOVINAND) return U_CHART_CACHE_NO_FILE;
    FILE* f = fopen(DD_PATH_sResolve(pbyteFileName).c_str(), "rb");
    if (f == nullptr) return U_CHART_CACHE_NO_FILE;
    const long size = prvFileSize(f);
    if (size < 0)
    {
        fclose(f);
        return U_CHART_CACHE_NO_FILE;
    }
    FILE_CONTROL& fc = s_sFileControl[id];
    fc.u32Size.store((U32)size, std::memory_order_relaxed);
    fc.unit = 0;
    int unit = 0;
    char slash = 0;
    if (device == DEVICE_MMC && sscanf(pbyteFileName, "/mnt/mmc%d%c", &unit, &slash) == 2 && slash == '/')
        fc.unit = unit;
    fc.device = device;
    fc.u = f;
    for (CACHE_BLOCK*& p : fc.pHashEntry)
        p = nullptr;
    fc.eChartFileType = eChartFileType;
    fc.s32EchartIndex = fc.s32BluePages2Index = fc.s32PanphoIndex = fc.s32PsgIndex = fc.s32ApIndex = -1;
    const char* pcName = strrchr(pbyteFileName, '/');
    pcName = pcName ? pcName + 1 : pbyteFileName;
    snprintf(fc.cFileName, sizeof fc.cFileName, "%s", pcName);
    return id;
}

void U_CHART_CACHE_vCloseChartFile(U32 u32ChartIndex)
{
    LOCK lock(g_U_CHART_CACHE_mutex);
    if (u32ChartIndex >= U_CHART_CACHE_FILES) return;
    s_sLoadedBlock = {NO_CHART, 0, nullptr};
    for (CACHE_BLOCK* p = s_psOldest; p != nullptr;)
    {
        CACHE_BLOCK* pNewer = p->pNewer;
        if (p->ownerIndex == u32ChartIndex)
        {
            prvUnlinkRecent(p);
            prvPushFree(p);
        }
        p = pNewer;
    }
    FILE_CONTROL& fc = s_sFileControl[u32ChartIndex];
    for (CACHE_BLOCK*& p : fc.pHashEntry)
        p = nullptr;
    if ((fc.device == DEVICE_MMC || fc.device == DEVICE_MOVINAND) && fc.u != nullptr) fclose(fc.u);
    fc.u = nullptr;
    fc.u32Size.store(0, std::memory_order_relaxed);
    fc.device = DEVICE_NONE;
}

void U_CHART_CACHE_vCloseAllChartFiles(void)
{
    for (U32 i = 0; i < U_CHART_CACHE_FILES; ++i)
        if (s_sFileControl[i].device != DEVICE_NONE) U_CHART_CACHE_vCloseChartFile(i);
}

BOOLEAN U_CHART_CACHE_bSetupOrvaneCharts(void)
{
    LOCK lock(g_U_CHART_CACHE_mutex);
    U32 n = 0;
    while (n < U_CHART_CACHE_FILES && s_sFileControl[n].device != DEVICE_NONE)
        ++n;
    BOOLEAN bPhotos = FALSE;
    for (U32 i = 0; i < n; ++i)
    {
        FILE_CONTROL& fi = s_sFileControl[i];
        if (fi.eChartFileType > CHART_FILETYPE_PSG) bPhotos = TRUE;
        if (fi.device != DEVICE_MMC || strchr(fi.cFileName, '.') == nullptr)
        {
            fi.s32EchartIndex = (S32)i;
            continue;
        }
        const size_t len = prvStemLength(fi.cFileName);
        for (U32 j = 0; j < n; ++j)
        {
            const FILE_CONTROL& fj = s_sFileControl[j];
            if (fj.device != DEVICE_MMC || prvStemLength(fj.cFileName) != len ||
                strncasecmp(fj.cFileName, fi.cFileName, len) != 0)
                continue;
            switch (fj.eChartFileType)
            {
            case CHART_FILETYPE_NV2:
                fi.s32EchartIndex = (S32)j;
                break;
            case CHART_FILETYPE_BP2:
                fi.s32BluePages2Index = (S32)j;
                break;
            case CHART_FILETYPE_PSG:
                fi.s32PsgIndex = (S32)j;
                break;
            case CHART_FILETYPE_PP:
                fi.s32PanphoIndex = (S32)j;
                break;
            case CHART_FILETYPE_AP:
                fi.s32ApIndex = (S32)j;
                break;
            default:
                break;
            }
        }
    }
    return bPhotos;
}

CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32Id)
{
    return s_sFileControl[s32Id].eChartFileType;
}
S32 U_CHART_CACHE_s32GetChartDevice(S32 s32Id)
{
    return s_sFileControl[s32Id].unit;
}
S32 U_CHART_CACHE_s32GetNV2ChartId(S32 s32Id)
{
    return s_sFileControl[s32Id].s32EchartIndex;
}
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 s32Id)
{
    return s_sFileControl[s32Id].s32BluePages2Index;
}
S32 U_CHART_CACHE_s32GetPPChartId(S32 s32Id)
{
    return s_sFileControl[s32Id].s32PanphoIndex;
}
S32 U_CHART_CACHE_s32GetPSGChartId(S32 s32Id)
{
    return s_sFileControl[s32Id].s32PsgIndex;
}
S32 U_CHART_CACHE_s32GetAPChartId(S32 s32Id)
{
    return s_sFileControl[s32Id].s32ApIndex;
}

BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32Id, char* pFileName)
{
    strcpy(pFileName, s_sFileControl[s32Id].cFileName);
    return TRUE;
}

namespace
{
// A name read from a card's photo index stays inside its TOPDOWN folder: no leading '/', no
// ".." component.
bool prvPhotoNameStaysInFolder(const char* pFileName)
{
    if (pFileName[0] == '/') return false;
    for (const char* p = pFileName; *p != 0;)
    {
        const char* pEnd = strchr(p, '/');
        const size_t n = pEnd ? (size_t)(pEnd - p) : strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.') return false;
        p += n;
        if (*p == '/') ++p;
    }
    return true;
}
} // namespace

char* U_CHART_CACHE_pComposeAerialPhotoName(S32 s32Id, const char* pFileName)
{
    if (!prvPhotoNameStaysInFolder(pFileName))
    {
        log_me("chart photos: the photo name \"%s\" leaves the TOPDOWN folder: taken as missing", pFileName);
        return nullptr;
    }
    const int len = snprintf(nullptr, 0, "/mnt/mmc%1c/VUVEDAVA/CHARTS/TOPDOWN/%s", '0', pFileName);
    char* pc = (char*)H_MEMORY_pvMalloc((U32)len + 1);
    snprintf(pc, (size_t)len + 1, "/mnt/mmc%1c/VUVEDAVA/CHARTS/TOPDOWN/%s",
             (char)('0' + s_sFileControl[s32Id].unit), pFileName);
    return pc;
}

U32 U_CHART_CACHE_u32GetFileSize(S32 s32Id)
{
    if (s32Id < 0 || (U32)s32Id >= U_CHART_CACHE_FILES) return 0;
    return s_sFileControl[s32Id].u32Size.load(std::memory_order_relaxed);
}

BOOLEAN ap_CheckFile(SINT iCharID, const char* pFilePath)
{
    char* pc = U_CHART_CACHE_pComposeAerialPhotoName(iCharID, pFilePath);
    if (pc == nullptr) return FALSE;
    FILE* f = fopen(DD_PATH_sResolve(pc).c_str(), "r");
    H_MEMORY_vFree(pc);
    if (f == nullptr) return FALSE;
    fclose(f);
    return TRUE;
}

CHART_JUMP_BUFFER* U_CHART_CACHE_pJumpBuffer(void)
{
    const TASK task = L_TASK_GetID(0);
    for (const JUMP_OWNER& o : s_aJumpOwners)
        if (o.task == task) return o.pBuffer;
    ERROR_FATAL("Unknown task requested jump buffer.");
}

void U_CHART_CACHE_vFailRead(void)
{
    // A reading task outside any armed call has nowhere to return to.
    if (U_CHART_CACHE_pJumpBuffer()->nArmed <= 0) ERROR_FATAL("Chart read failed outside an armed call.");
    throw U_CHART_CACHE_READ_FAILED();
}

// ---- read callbacks ----------------------------------------------------------------------

namespace
{
void prvReadBlock(U8* Buffer, SINT NumberOfBytes, CHARTCONTEXT2* pChartContext)
{
    if (NumberOfBytes <= 0) return;
    LOCK lock(g_U_CHART_CACHE_mutex);
    prvRead(pChartContext, Buffer, (U32)NumberOfBytes);
}

SINT prvReadByte(CHARTCONTEXT2* pChartContext)
{
    return (SINT)prvReadLittle(pChartContext, 1);
}

SINT prvReadWord(CHARTCONTEXT2* pChartContext)
{
    return (SINT)prvReadLittle(pChartContext, 2);
}

U32 prvReadLong(CHARTCONTEXT2* pChartContext)
{
    return prvReadLittle(pChartContext, 4);
}
} // namespace

// The old cursor: the same reads with reading type 5, the advanced address copied back. A
// failing read leaves the caller's cursor where it was.
template <class F> static auto prvOldCursor(CHART_CONTEXT* pOld, F fnRead)
{
    CHARTCONTEXT2 c = {pOld->ChartId, pOld->Address, READING_TYPE_OLD_CURSOR};
    const auto v = fnRead(&c);
    pOld->Address = c.Address;
    return v;
}

void ch_ReadBlock(CHART_CONTEXT* ChartContext, U32 NumberOfBytes, U8* Buffer)
{
    (void)prvOldCursor(ChartContext,
                       [&](CHARTCONTEXT2* c)
                       {
                           prvReadBlock(Buffer, (SINT)NumberOfBytes, c);
                           return 0;
                       });
}

SINT ch_ReadByte(CHART_CONTEXT* ChartContext)
{
    return prvOldCursor(ChartContext, prvReadByte);
}

SINT ch_ReadWord(CHART_CONTEXT* ChartContext)
{
    return prvOldCursor(ChartContext, prvReadWord);
}

U32 ch_GetChUDblWord(CHART_CONTEXT* pChCtx)
{
    return prvOldCursor(pChCtx, prvReadLong);
}

S32 ch_GetChSDblWord(CHART_CONTEXT* pChCtx)
{
    return (S32)ch_GetChUDblWord(pChCtx);
}

// ---- memory readers ----------------------------------------------------------------------

SINT ch_ReadByteCache(U8** ppUChar)
{
    const SINT v = (S8) * *ppUChar;
    *ppUChar += 1;
    return v;
}

SINT ch_ReadWordCache(U8** ppUChar)
{
    const SINT v = (S16)prvLittle(*ppUChar, 2);
    *ppUChar += 2;
    return v;
}

U32 ch_GetChUDblWordCache(U8** ppUChar)
{
    const U32 v = prvLittle(*ppUChar, 4);
    *ppUChar += 4;
    return v;
}

S32 ch_GetChSDblWordCache(U8** ppUChar)
{
    return (S32)ch_GetChUDblWordCache(ppUChar);
}

double ch_ReadFloatCache(U8** ppUChar)
{
    const U32 w = ch_GetChUDblWordCache(ppUChar);
    const int e = (int)((w >> 23) & 0xFF);
    if (e == 0) return 0.0;
    if (e - 127 >= 32 || e - 127 <= -32)
    {
        const U64 all = ~(U64)0;
        double d;
        memcpy(&d, &all, sizeof d);
        return d;
    }
    const double v = ldexp(1.0 + (double)(w & 0x7FFFFF) * ldexp(1.0, -23), e - 127);
    return (w & 0x80000000u) ? -v : v;
}
