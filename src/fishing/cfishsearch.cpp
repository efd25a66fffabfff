// The search engine object: creation, status, the result map, the lake corners, and the two
// load paths (a card lake decoded onto the unit, and the lake kept on the unit).
#include "fishing/cfishsearch.h"
#include "fishing/latlong_utmconversion.h"
#include "platform/dd_path.h"
#include "system/h_tick.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

const char* const pcLakePathOnUnit = "/usr/lorvat/pqresult";
const char* const pcLakeTestPath = "/usr/lorvat/pqtest";

// The result map, also the work buffer for copies and "fish.xml" during a load: cell (x, y) is
// bit 7 - x % 8 of byte (x / 8) * 10240 + y.
alignas(64) unsigned char SfsResult[1024][10240];
// The bytes from the start of the map that may be non-zero; past them it is all zero, so a
// clear touches what the last lake and file reads used, not all 10 MiB each time.
static size_t s_uMapUsed = 0;
// These buffers are static, so two decodes must not run at the same time.
static unsigned char in[16384];
static unsigned char out[16384];
alignas(4) unsigned char bitmapBuffer32[SFS_PREVIEW_PIXELS * 4];

CFishSearch* CFishSearch::m_Instance = nullptr;

namespace
{
constexpr long MAX_FILE_BYTES = SFS_WORK_BYTES; // copies and "fish.xml" go through the map

std::string prvResolve(const char* fmt, const char* a, const char* b = "", const char* c = "")
{
    // A format with fewer than three %s ignores the surplus arguments. The text is cut at 511
    // characters before it is resolved.
    char path[512];
    snprintf(path, sizeof path, fmt, a, b, c);
    return DD_PATH_sResolve(path);
}

// At most n - 1 bytes of the name, always ended.
void prvCopyName(char* pDest, size_t n, const char* pSrc)
{
    // With n at 0, n - 1 would wrap to the largest size_t and the copy would have no limit.
    if (n == 0) return;
    // A null name becomes an empty one. strnlen stops after n - 1 bytes, so a source without an
    // end mark is not read further.
    const size_t len = pSrc ? strnlen(pSrc, n - 1) : 0;
    if (len) memcpy(pDest, pSrc, len);
    pDest[len] = '\0';
}

long prvFileSize(const std::string& path)
{
    struct stat st;
    // A missing file gives -1, which passes a "larger than" test, so callers that need the file
    // must check for it separately.
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

bool prvSizeFits(long w, long h)
{
    // The height stops at 10239 although the map has 10240 rows, so a row number equal to the
    // height still indexes inside the map.
    return w >= 1 && w <= SFS_MAX_WIDTH && h >= 1 && h <= SFS_MAX_HEIGHT;
}

S32 prvRead32(const unsigned char* p)
{
    // Each byte is widened to U32 before its shift, because a top byte of 0x80 or more would
    // overflow a signed int at << 24. Bytes 90 01 00 00 (hex) give 0x190, which is 400.
    return (S32)((U32)p[0] | (U32)p[1] << 8 | (U32)p[2] << 16 | (U32)p[3] << 24);
}

void prvWrite32(unsigned char* p, S32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char)((U32)v >> (8 * i));
}
} // namespace

int Sfs_s32DistanceCode(const CSfsData& r, int s32Type)
{
    switch (s32Type)
    {
    case 0:
        return r.shorelineDist;
    case 1:
        return r.boatrampDist;
    case 2:
        return r.vegetationDist;
    case 3:
        return r.shallowDist;
    case 4:
        return r.deepDist;
    case 5:
        return r.dropoffDist;
    case 6:
        return r.pointsDist;
    case 7:
        return r.insidebendsDist;
    case 8:
        return r.ledgesDist;
    case 9:
        return r.inletsDist;
    case 10:
        return r.covesDist;
    case 11:
        return r.mainlakeDist;
    case 12:
        return r.sharpslopeDist;
    default:
        // The distance fields are 4 bits wide and hold 0 to 15, so -1 cannot be mistaken for a
        // stored code.
        return -1;
    }
}

// ---- the object ----

CFishSearch::CFishSearch()
    : m_s32MaxDepth(0), m_u32TotalPoints(0), m_s32MatchCount(0), m_s32SfsSearchSeqNo(0), m_bLakeLoaded(false),
      m_bLakeSearchFinished(false), m_sFishSearchInfo(new SFS_FISH_SEARCH_INFO()), m_LoadingTimeinMs(0),
      m_SearchTimeinMs(0), m_LoadingPercentage(0), m_SearchPercentage(0), m_bitmapWidth(0), m_bitmapHeight(0),
      m_bPreviewBitmapLoaded(false)
{
    // Sets the members the initialiser list leaves out. It writes through m_sFishSearchInfo, so
    // that allocation has to come first, as it does in the list.
    vResetForTest();
}

// The static's initialiser runs once, even when two tasks make the first call together, and leaves
// the same pointer in m_Instance.
CFishSearch* CFishSearch::instance()
{
    // Never destroyed: the chart and view tasks may read it until the process ends.
    static CFishSearch* s_p = (m_Instance = new CFishSearch());
    return s_p;
}

void CFishSearch::vResetForTest()
{
    m_s32SfsSearchSeqNo = 0;
    m_s32TestLoads = 0;
    vInitLakeData();
    vClearAdvancedTables();
    std::memset(m_sFishSearchInfo, 0, sizeof *m_sFishSearchInfo);
    std::memset(&m_singleLakeInfo, 0, sizeof m_singleLakeInfo);
    std::memset(&m_bmpFileHeader, 0, sizeof m_bmpFileHeader);
    std::memset(&m_bmpFileInfo, 0, sizeof m_bmpFileInfo);
    std::memset(m_cPalette, 0, sizeof m_cPalette);
    // The preview pointer refers to a static buffer and is not owned, so it must not be freed. The
    // pixels stay as they are here.
    m_pData = bitmapBuffer32;
    m_bitmapWidth = m_bitmapHeight = 0;
    m_bitPerPixel = m_bytePerPixel = 0;
}

// Returns to the state with no lake. The species table, the sequence number, m_singleLakeInfo and
// the start time of a load are kept, and bLoadLake relies on the start time surviving. The two
// flags drop before the corners and the map are cleared, because the boundary getters test them
// first.
void CFishSearch::vInitLakeData()
{
    m_sFreshUnitLake.clear();
    m_bLakeLoaded = false;
    m_bLakeSearchFinished = false;
    m_dUtmLeftBottomX = m_dUtmLeftBottomY = m_dUtmRightTopX = m_dUtmRightTopY = 0.0;
    m_dLeftBottomLat = m_dLeftBottomLong = m_dRightTopLat = m_dRightTopLong = 0.0;
    m_u32Width = m_u32Height = 0;
    m_s32CellSize = 0;
    m_bUtmProjection = false;
    m_s32UtmZone = 0;
    m_eDatum = DATUM_WGS_84;
    m_s32MaxDepth = 0;
    m_u32TotalPoints = 0;
    m_s32MatchCount = 0;
    m_LoadingPercentage = 0;
    m_LoadingTimeinMs = 0;
    m_SearchTimeinMs = 0;
    m_SearchPercentage = 0;
    m_bPreviewBitmapLoaded = false;
    m_pcCurrentLakePathName[0] = 0;
    m_pcCurrentLakeName[0] = 0;
    vClearMap();
}

// Clearing just the used prefix is correct as long as each write to the map also raises
// s_uMapUsed. A new writer that forgets this leaves old bits behind, and they read as matches.
void CFishSearch::vClearMap()
{
    std::memset(SfsResult, 0, s_uMapUsed);
    s_uMapUsed = 0;
}

size_t CFishSearch::uReadIntoWorkBuffer(FILE* f, bool* pbWhole)
{
    // The buffer holds 10485760 bytes. A file of exactly that size fills it and the fgetc that
    // follows meets the end, so it counts as whole; one byte more and *pbWhole is false.
    const size_t n = fread(SfsResult, 1, (size_t)SFS_WORK_BYTES, f);
    // The mark is never lowered here: after a 5000-byte file, a 200-byte one still leaves bytes
    // 200 to 4999 of the first in the buffer.
    s_uMapUsed = std::max(s_uMapUsed, n);
    *pbWhole = fgetc(f) == EOF;
    return n;
}

// Drops the finished flag before wiping the map, since a finished search is what allows the map to
// be read. The sequence number rises through the call at the end.
void CFishSearch::vClearSearchResult()
{
    m_bLakeSearchFinished = false;
    vClearMap();
    m_s32MatchCount = 0;
    vClearSearchStatusKeepResult();
}

// The marks and the match count stay, so a following search can add to them. The new sequence
// number tells holders of the old one that their result is out of date, once a search finishes.
void CFishSearch::vClearSearchStatusKeepResult()
{
    m_bLakeSearchFinished = false;
    m_SearchTimeinMs = 0;
    m_SearchPercentage = 0;
    ++m_s32SfsSearchSeqNo;
}

// True when a finished result differs from the one the caller holds. With the engine at 5 and
// finished, a caller holding 4 gets true and one holding 5 gets false. Number 0 is the state after
// a reset and never counts as a result.
bool CFishSearch::bCheckSequenceNo(int s32SequenceNo) const
{
    const int n = m_s32SfsSearchSeqNo.load();
    return m_bLakeSearchFinished.load() && n != 0 && n != s32SequenceNo;
}

// Returns 1 for a newly set bit and 0 for a repeat or a cell off the map, so adding up the returns
// counts distinct cells. Cell (10, 3) goes to byte SfsResult[1][3] with bit 0x80 >> 2 = 0x20, and
// the used mark becomes at least 1 * 10240 + 3 + 1 = 10244.
int CFishSearch::s32WriteMatchPixel(int posX, int posY)
{
    if (posX < 0 || posY < 0 || posX >= SFS_MAX_WIDTH || posY >= SFS_MAP_ROWS) return 0;
    unsigned char& b = SfsResult[posX >> 3][posY];
    const unsigned char bit = (unsigned char)(0x80 >> (posX & 7));
    if (b & bit) return 0;
    b |= bit;
    s_uMapUsed = std::max(s_uMapUsed, (size_t)(posX >> 3) * SFS_MAP_ROWS + (size_t)posY + 1);
    return 1;
}

// Cells off the map read as unmarked, so bForEachMatchIn may step past the lake's edge without
// checks of its own.
bool CFishSearch::bIsMatchPixel(int posX, int posY) const
{
    if (posX < 0 || posY < 0 || posX >= SFS_MAX_WIDTH || posY >= SFS_MAP_ROWS) return false;
    return (SfsResult[posX >> 3][posY] & (0x80 >> (posX & 7))) != 0;
}

// A load ends with the finished flag down, so this fails until a search has completed on the lake.
// On false the outputs are not written.
bool CFishSearch::bGetLakeBoundary(double* pdLeftLon, double* pdBottomLat, double* pdRightLon,
                                   double* pdTopLat) const
{
    if (!m_bLakeLoaded.load() || !m_bLakeSearchFinished.load()) return false;
    *pdLeftLon = m_dLeftBottomLong, *pdBottomLat = m_dLeftBottomLat;
    *pdRightLon = m_dRightTopLong, *pdTopLat = m_dRightTopLat;
    return true;
}

bool CFishSearch::bGetLakeBoundaryinUTM(double* pdLeftUtm, double* pdBottomUtm, double* pdRightUtm,
                                        double* pdTopUtm) const
{
    if (!m_bLakeLoaded.load() || !m_bLakeSearchFinished.load()) return false;
    *pdLeftUtm = m_dUtmLeftBottomX, *pdBottomUtm = m_dUtmLeftBottomY;
    *pdRightUtm = m_dUtmRightTopX, *pdTopUtm = m_dUtmRightTopY;
    return true;
}

// The lake's own zone is passed instead of one worked out from the longitude, so the result lies
// in the same coordinates as the lake's corners.
void CFishSearch::vGetUtmPosition(double dLat, double dLong, double* pdUtmX, double* pdUtmY) const
{
    ConvertLatLontoUtmDouble(dLat, dLong, m_s32UtmZone, pdUtmX, pdUtmY);
}

// The callback returns true at once, which ends the walk at the first marked cell: the
// southernmost row that has one, then its westernmost cell. The position given is that cell's
// lower-left corner, and the outputs stay untouched when nothing is found.
bool CFishSearch::bHasFishInBoundary(double dLeftUtm, double dBottomUtm, double dRightUtm, double dTopUtm,
                                     double* pdFindLon, double* pdFindLat) const
{
    return bForEachMatchIn(dLeftUtm, dBottomUtm, dRightUtm, dTopUtm,
                           [&](double x, double y)
                           {
                               ConvertUTMtoLatLonDouble(x, y, pdFindLat, pdFindLon, m_s32UtmZone);
                               return true;
                           });
}

// Each output pointer may be null and is then skipped. pLakeName needs room for 128 bytes, because
// the copy is limited by the size of the member and not by the caller's buffer.
void CFishSearch::vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer,
                                U32* pLoadingPercentage, BOOLEAN* bIsSearching, U32* pSearchingTimer,
                                U32* pSearchPercentage, S32* s32TotalResult) const
{
    if (pLakeName) prvCopyName(pLakeName, sizeof m_pcCurrentLakeName, m_pcCurrentLakeName);
    if (bIsLoaded) *bIsLoaded = m_bLakeLoaded.load() ? TRUE : FALSE;
    if (pLoadingTimer) *pLoadingTimer = (U32)m_LoadingTimeinMs.load();
    if (pLoadingPercentage) *pLoadingPercentage = (U32)m_LoadingPercentage.load();
    if (bIsSearching) *bIsSearching = m_bLakeSearchFinished.load() ? TRUE : FALSE;
    if (pSearchingTimer) *pSearchingTimer = (U32)m_SearchTimeinMs.load();
    if (pSearchPercentage) *pSearchPercentage = (U32)m_SearchPercentage.load();
    if (s32TotalResult) *s32TotalResult = m_s32MatchCount.load();
}

// ---- files of the unit copy ----

bool CFishSearch::bIfFileExist(const char* pFilePath)
{
    struct stat st;
    return stat(pFilePath, &st) == 0;
}

// The decoded file is named after the lake folder. snprintf returns the length it needed, so a
// path that does not fit gives false and must not be opened.
bool CFishSearch::bDecPath(char* pPath, size_t n) const
{
    const std::string p = sUnitLakeFile(m_pcCurrentLakePathName, ".dec");
    return (size_t)snprintf(pPath, n, "%s", p.c_str()) < n;
}

// In a folder that held nothing before the load, a name the load wrote is there as written and
// one it has not written yet matches nothing (no two of those names differ in case alone), so
// the lookup's folder reads are left out.
std::string CFishSearch::sUnitLakeFile(const char* pcName, const char* pcExt) const
{
    if (!m_sFreshUnitLake.empty()) return m_sFreshUnitLake + "/" + pcName + pcExt;
    return prvResolve("%s/%s/%s", pcLakePathOnUnit, m_pcCurrentLakePathName,
                      (std::string(pcName) + pcExt).c_str());
}

void CFishSearch::vCreateLakeDirectory()
{
    (void)mkdir(DD_PATH_sResolve(pcLakePathOnUnit).c_str(), 0777);
    // The mkdir results are ignored because the folders may already exist. The listing below
    // decides whether the folder is empty.
    const std::string lake = prvResolve("%s/%s", pcLakePathOnUnit, m_pcCurrentLakePathName);
    (void)mkdir(lake.c_str(), 0777);
    m_sFreshUnitLake.clear();
    const char* pc = m_pcCurrentLakePathName;
    std::vector<std::string> names;
    // An empty name, ".", ".." or a name with a slash would not be one folder directly below the
    // results directory, so the shortcut stays off and names go through the normal lookup.
    if (pc[0] && !strchr(pc, '/') && strcmp(pc, ".") && strcmp(pc, "..") &&
        DD_PATH_bList(lake.c_str(), &names) && names.empty())
        m_sFreshUnitLake = lake;
}

// Empties the whole results directory, not just the folder of the current lake.
// vLoadLakeFromInternal takes the first folder it meets, so an old one left beside the new lake
// could be loaded instead.
void CFishSearch::vDeleteOldLakeDirectory()
{
    const std::string results = DD_PATH_sResolve(pcLakePathOnUnit);
    DIR* d = opendir(results.c_str());
    if (!d) return;
    while (const struct dirent* e = readdir(d))
    {
        // Without this test ".." would be opened as a lake and the files of the parent directory
        // removed.
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
        const std::string lake = results + "/" + e->d_name;
        // An entry that is a plain file does not open as a directory and goes straight to the
        // remove below. For a folder the files must go first, since remove fails on one that is
        // not empty.
        if (DIR* l = opendir(lake.c_str()))
        {
            while (const struct dirent* f = readdir(l))
            {
                if (!strcmp(f->d_name, ".") || !strcmp(f->d_name, "..")) continue;
                const std::string file = lake + "/" + f->d_name;
                printf("[%d]%s: deleting %s\n", __LINE__, __func__, file.c_str());
                (void)remove(file.c_str());
            }
            closedir(l);
        }
        printf("[%d]%s: deleting %s\n", __LINE__, __func__, lake.c_str());
        (void)remove(lake.c_str());
    }
    closedir(d);
}

// A source that does not open is skipped silently, which is how optional previews may be absent. A
// missing "grid.txt" or "fish.xml" shows up later, when vLoadLakeFromInternal checks for it.
void CFishSearch::vCopyFile(const char* pSourcePath, const char* pTargetPath, const char* pFileName)
{
    const std::string src = prvResolve("%s/%s/%s", pSourcePath, m_pcCurrentLakePathName, pFileName);
    // Compares unresolved paths, so a caller must build the target from pcLakePathOnUnit and the
    // lake name, as bLoadLake does, to get the fresh-folder shortcut.
    const bool bUnitLake =
        pTargetPath && std::string(pTargetPath) == std::string(pcLakePathOnUnit) + "/" + m_pcCurrentLakePathName;
    const std::string dst = bUnitLake ? sUnitLakeFile(pFileName) : prvResolve("%s/%s", pTargetPath, pFileName);
    printf("cOriginalFilePath %s, %s, size %d\n", src.c_str(), dst.c_str(), 0);
    FILE* f = fopen(src.c_str(), "rb");
    if (!f) return;
    bool bWhole = false;
    // This overwrites any marks in the result map, so a copy belongs to a load and not between a
    // search and the use of its result.
    const size_t n = uReadIntoWorkBuffer(f, &bWhole);
    fclose(f);
    if (!bWhole) return; // larger than the work buffer
    if (FILE* o = fopen(dst.c_str(), "wb"))
    {
        (void)fwrite(SfsResult, 1, n, o);
        fclose(o);
    }
}

void CFishSearch::vWriteLakeInfo()
{
    // Written byte by byte at fixed offsets: 0 width, 4 height, 8 points, 12 to 139 name, 140
    // depth. bReadLakeInfo uses the same offsets, so the two must change together.
    unsigned char b[SFS_LAKEINFO_BYTES] = {};
    prvWrite32(b, m_singleLakeInfo.s32Width);
    prvWrite32(b + 4, m_singleLakeInfo.s32Height);
    prvWrite32(b + 8, m_singleLakeInfo.s32TotalPoints);
    std::memcpy(b + 12, m_singleLakeInfo.cLakeName, 128);
    prvWrite32(b + 140, m_singleLakeInfo.s32MaxDepth);
    FILE* f = fopen(sUnitLakeFile("lakeinfo.txt").c_str(), "wb");
    if (!f) return;
    (void)fwrite(b, 1, sizeof b, f);
    fclose(f);
}

bool CFishSearch::bReadLakeInfo()
{
    FILE* f =
        fopen(prvResolve("%s/%s/lakeinfo.txt", pcLakePathOnUnit, m_pcCurrentLakePathName).c_str(), "rb");
    if (!f) return false;
    unsigned char b[SFS_LAKEINFO_BYTES];
    // A short file is rejected before m_singleLakeInfo is touched.
    const bool bWhole = fread(b, 1, sizeof b, f) == sizeof b;
    fclose(f);
    if (!bWhole) return false;
    m_singleLakeInfo.s32Width = prvRead32(b);
    m_singleLakeInfo.s32Height = prvRead32(b + 4);
    m_singleLakeInfo.s32TotalPoints = prvRead32(b + 8);
    std::memcpy(m_singleLakeInfo.cLakeName, b + 12, 128);
    // The 128 name bytes in the file may have no end mark, so one is forced.
    m_singleLakeInfo.cLakeName[127] = 0;
    m_singleLakeInfo.s32MaxDepth = prvRead32(b + 140);
    // bLoadLake writes 0 for a lake where no record has a depth above 0. The load from the unit
    // then takes 999 as its maximum depth.
    if (m_singleLakeInfo.s32MaxDepth == 0) m_singleLakeInfo.s32MaxDepth = 999;
    return true;
}

// ---- decoding ----

int CFishSearch::s32DecodeLakeFile(FILE* source, FILE* dest)
{
    // Expects source to stand at the start of the zlib stream. Returns 0 once the stream's end is
    // reached, a zlib code for bad data, and -1 when reading or writing fails. The zeroed z_stream
    // makes inflateInit use zlib's default memory functions.
    z_stream strm = {};
    int ret = inflateInit(&strm);
    if (ret != Z_OK) return ret;
    // During a decode m_u32TotalPoints holds the compressed size, not a record count. bLoadLake
    // puts it there for the percentage and replaces it afterwards.
    const U32 u32Compressed = m_u32TotalPoints.load();
    unsigned long ulRead = 0;
    // Progress follows the compressed bytes read: 50000 of 200000 gives 25.
    auto progress = [&]
    {
        m_LoadingTimeinMs = (int)H_TICK_u32ElapsedTime(m_LoadingTimeStartinMs,
                                                       H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
        // An empty compressed size would divide by zero: no progress to show.
        m_LoadingPercentage = u32Compressed ? (int)((double)ulRead / u32Compressed * 100.0) : 0;
    };
    progress();
    for (;;)
    {
        strm.avail_in = (uInt)fread(in, 1, sizeof in, source);
        // A short read is normal at the end of the file, so ferror is what tells a failed read
        // from the end.
        if (ferror(source))
        {
            (void)inflateEnd(&strm);
            return -1;
        }
        if (strm.avail_in == 0)
        {
            printf("ret %d\n", ret);
            (void)inflateEnd(&strm);
            return Z_DATA_ERROR; // the stream ends before its end
        }
        ulRead += strm.avail_in;
        progress();
        strm.next_in = in;
        // One input block can expand to many output blocks, so inflate repeats for as long as it
        // fills out completely. Space left over means the current input is used up.
        do
        {
            strm.avail_out = sizeof out;
            strm.next_out = out;
            ret = inflate(&strm, Z_NO_FLUSH);
            // No preset dictionary is supplied, so a stream that asks for one cannot continue. The
            // code is positive and would otherwise pass as progress.
            if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
            // Z_BUF_ERROR is not in this list. It means no progress was possible, as when the pass
            // before filled out exactly and used the last input, and the next read lets the stream
            // go on.
            if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR)
            {
                printf("ret %d\n", ret);
                (void)inflateEnd(&strm);
                return ret;
            }
            // With 4384 bytes still free, 16384 - 4384 = 12000 bytes are written.
            const size_t have = sizeof out - strm.avail_out;
            if (fwrite(out, 1, have, dest) != have || ferror(dest))
            {
                printf("something wrong during write file\n");
                (void)inflateEnd(&strm);
                return -1;
            }
        } while (strm.avail_out == 0);
        if (ret == Z_STREAM_END)
        {
            printf("ret %d\n", ret);
            (void)inflateEnd(&strm);
            return 0;
        }
    }
}

// ---- loading ----

// A lake whose files the unit cannot take is refused before the unit copy is touched.
bool CFishSearch::bLakeFilesFit(const char* path, const char* lake)
{
    const long xml = prvFileSize(prvResolve("%s/%s/%s", path, lake, "fish.xml"));
    // A missing file has size -1 and passes here. vLoadLakeFromInternal is where its absence stops
    // the load.
    if (xml > MAX_FILE_BYTES)
    {
        printf("[%d]%s: lake %s refused: fish.xml of %ld bytes\n", __LINE__, __func__, lake, xml);
        return false;
    }
    return true;
}

// Header, grid and file sizes are checked first, so a refusal there leaves the files on the unit
// alone. Then the old lake is deleted, the cells are decoded to the ".dec" file, the other files
// are copied, and vLoadLakeFromInternal loads the result. That last step sets the loaded flag
// returned here.
bool CFishSearch::bLoadLake(const char* path, const char* lake, const char* pLakeName)
{
    m_LoadingTimeStartinMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    vInitLakeData();
    ++m_s32SfsSearchSeqNo;
    printf("bLoadLake %s, %s, %s\n", path ? path : "", lake ? lake : "", pLakeName ? pLakeName : "");
    if (!path || !lake) return false;
    prvCopyName(m_pcCurrentLakePathName, sizeof m_pcCurrentLakePathName, lake);
    prvCopyName(m_pcCurrentLakeName, sizeof m_pcCurrentLakeName, pLakeName);

    FILE* pq = fopen(prvResolve("%s/%s/data.pq", path, lake).c_str(), "rb");
    if (!pq) return false;
    unsigned char h[12];
    if (fread(h, 1, sizeof h, pq) != sizeof h)
    {
        printf("[%d]%s: lake %s refused: data.pq has no header\n", __LINE__, __func__, lake);
        fclose(pq);
        return false;
    }
    const U32 u32Compressed = (U32)prvRead32(h);
    // Width and height are little-endian 16-bit values: bytes 20 03 (hex) give 0x0320, or 800. The
    // int16_t cast turns 0x8000 and above negative, and prvSizeFits refuses that.
    const S32 w = (int16_t)(h[8] | h[9] << 8), hgt = (int16_t)(h[10] | h[11] << 8);
    Lake_Data grid;
    CReadGridFile reader;
    reader.vInitLakeDataRecord(grid);
    // vInitLakeDataRecord does not set the zone, so a grid without "+zone=" would otherwise leave
    // it undefined.
    grid.s32UtmZone = 0;
    bool bFit = prvSizeFits(w, hgt);
    if (!bFit) printf("[%d]%s: lake %s refused: %d x %d cells\n", __LINE__, __func__, lake, (int)w, (int)hgt);
    if (bFit && !reader.bGetLakeDataFromGrid(prvResolve("%s/%s/%s", path, lake, "grid.txt").c_str(), grid))
        bFit = false;
    else if (bFit && (grid.iNumberRows != hgt || grid.iNumberCols != w))
    {
        printf("[%d]%s: lake %s refused: grid %d x %d, data %d x %d\n", __LINE__, __func__, lake,
               grid.iNumberCols, grid.iNumberRows, (int)w, (int)hgt);
        bFit = false;
    }
    if (!bFit || !bLakeFilesFit(path, lake))
    {
        fclose(pq);
        vInitLakeData();
        return false;
    }
    m_u32Width = (U32)w, m_u32Height = (U32)hgt;
    m_bUtmProjection = grid.bUtmProjection;
    m_s32CellSize = grid.s32CellSize;
    m_s32UtmZone = grid.s32UtmZone;

    // Deleting comes before creating, so that vCreateLakeDirectory finds an empty folder and can
    // turn on the fresh-folder shortcut. From here on, a failure leaves the unit without its
    // earlier lake.
    vDeleteOldLakeDirectory();
    vCreateLakeDirectory();
    char dec[512];
    FILE* pDec = bDecPath(dec, sizeof dec) ? fopen(dec, "wb") : nullptr;
    if (!pDec)
    {
        fclose(pq);
        vInitLakeData();
        return false;
    }
    m_u32TotalPoints = u32Compressed;
    const int ret = fseek(pq, 12, SEEK_SET) == 0 ? s32DecodeLakeFile(pq, pDec) : -1;
    fclose(pq);
    // Buffered data may reach the disk only at fclose, so a full disk can first show up here.
    const bool bWritten = fclose(pDec) == 0;
    if (ret != 0 || !bWritten)
    {
        // A broken stream leaves no lake on the unit rather than a part of one.
        printf("[%d]%s: lake %s refused: data.pq does not decode (%d)\n", __LINE__, __func__, lake, ret);
        vDeleteOldLakeDirectory();
        vInitLakeData();
        return false;
    }
    // Counts 16-byte records, escape records included: 1600000 bytes give 100000. It replaces the
    // compressed size used for progress.
    m_u32TotalPoints = (U32)(prvFileSize(dec) / 16);

    S32 maxDepth = 0;
    if (FILE* f = fopen(dec, "rb"))
    {
        CSfsData r;
        while (fread(&r, sizeof r, 1, f) == 1)
        {
            // An escape record keeps its step in bytes 2 to 5, and the depth field is bytes 2 and
            // 3. Reading it as a cell would give a false depth, so the record after it, which
            // holds the cell, is read instead.
            if (r.delta == SFS_ESCAPE)
            {
                if (fread(&r, sizeof r, 1, f) != 1) break;
            }
            if (r.depth > maxDepth) maxDepth = r.depth;
        }
        fclose(f);
    }
    m_s32MaxDepth = maxDepth;
    printf("max depth of this lake: %d\n", (int)maxDepth);

    const std::string unitLake = std::string(pcLakePathOnUnit) + "/" + m_pcCurrentLakePathName;
    for (const char* name : {"grid.txt", "fish.xml", "preview.bmp", "preview.png"})
        vCopyFile(path, unitLake.c_str(), name);

    // The whole 128-byte name field goes to the file, so it is cleared first to keep the end of an
    // earlier, longer name out of it.
    std::memset(&m_singleLakeInfo, 0, sizeof m_singleLakeInfo);
    m_singleLakeInfo.s32Width = w;
    m_singleLakeInfo.s32Height = hgt;
    m_singleLakeInfo.s32TotalPoints = (S32)m_u32TotalPoints.load();
    prvCopyName(m_singleLakeInfo.cLakeName, sizeof m_singleLakeInfo.cLakeName, m_pcCurrentLakeName);
    m_singleLakeInfo.s32MaxDepth = maxDepth;
    vWriteLakeInfo();

    m_sFreshUnitLake.clear();
    vLoadLakeFromInternal();
    // vLoadLakeFromInternal resets the loading time, so the total is measured again from the start
    // time taken at the top of this method.
    m_LoadingTimeinMs =
        (int)H_TICK_u32ElapsedTime(m_LoadingTimeStartinMs, H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
    printf("decompress finished, used time %d\n", m_LoadingTimeinMs.load());
    return m_bLakeLoaded.load();
}

// Works from the files alone, so it serves both a lake just written by bLoadLake and one kept from
// before. m_bLakeLoaded is set near the end, so each early return leaves no lake loaded.
void CFishSearch::vLoadLakeFromInternal()
{
    const std::string stars(51, '*');
    printf("%s\n%s\nstart loading lake from internal\n%s\n%s\n", stars.c_str(), stars.c_str(), stars.c_str(),
           stars.c_str());
    vInitLakeData();

    // Only reads: one read of the lake's folder answers its file lookups.
    DD_PATH_Batch batch;
    const std::string results = DD_PATH_sResolve(pcLakePathOnUnit);
    DIR* d = opendir(results.c_str());
    if (!d) return;
    bool bFound = false;
    while (const struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
        {
            prvCopyName(m_pcCurrentLakePathName, sizeof m_pcCurrentLakePathName, e->d_name);
            bFound = true;
            break;
        }
    closedir(d);
    if (!bFound) return;

    // This points into the member and is not a copy. vInitLakeData empties that text, so lake has
    // to be used before the call, as the messages below do.
    const char* lake = m_pcCurrentLakePathName;
    // The optional preview first: a missing name reads the folder, which then answers the rest.
    const std::string png = prvResolve("%s/%s/%s", pcLakePathOnUnit, lake, "preview.png");
    const std::string grid = prvResolve("%s/%s/%s", pcLakePathOnUnit, lake, "grid.txt");
    const std::string xml = prvResolve("%s/%s/%s", pcLakePathOnUnit, lake, "fish.xml");
    const std::string bmp = prvResolve("%s/%s/%s", pcLakePathOnUnit, lake, "preview.bmp");
    const std::string info = prvResolve("%s/%s/%s", pcLakePathOnUnit, lake, "lakeinfo.txt");
    const std::string dec = prvResolve("%s/%s/%s.dec", pcLakePathOnUnit, lake, lake);
    // The preview files are optional: a lake without them loads and shows no picture.
    auto exists = [](const std::string& p) { return DD_PATH_u8Attributes(p.c_str()) != 255; };
    if (!exists(grid) || !exists(dec) || !exists(xml) || !exists(info))
    {
        printf("some file is missing\n");
        for (const std::string* p : {&grid, &dec, &xml, &bmp, &png, &info})
            printf("files %s\n", p->c_str());
        m_pcCurrentLakePathName[0] = 0;
        return;
    }
    // The size comes from a file, so it is held to the map's limits before anything relies on it.
    if (!bReadLakeInfo() || !prvSizeFits(m_singleLakeInfo.s32Width, m_singleLakeInfo.s32Height))
    {
        printf("[%d]%s: lake %s refused: lakeinfo.txt\n", __LINE__, __func__, lake);
        vInitLakeData();
        return;
    }
    Lake_Data g;
    CReadGridFile reader;
    reader.vInitLakeDataRecord(g);
    g.s32UtmZone = 0;
    const bool bGrid = reader.bGetLakeDataFromGrid(grid.c_str(), g);
    // The result is only recorded; a preview that does not load does not stop the lake.
    m_bPreviewBitmapLoaded = bLoadBmpFile(bmp.c_str());
    printf("width height %d, %d, %d, %d \n", g.iNumberRows, (int)m_singleLakeInfo.s32Height, g.iNumberCols,
           (int)m_singleLakeInfo.s32Width);
    if (!bGrid || g.iNumberRows != m_singleLakeInfo.s32Height || g.iNumberCols != m_singleLakeInfo.s32Width)
    {
        printf("[%d]%s: lake %s refused: grid.txt\n", __LINE__, __func__, lake);
        vInitLakeData();
        return;
    }
    const long decBytes = prvFileSize(dec);
    m_s32MaxDepth = m_singleLakeInfo.s32MaxDepth;
    m_u32TotalPoints = (U32)m_singleLakeInfo.s32TotalPoints;
    // Catches a ".dec" file cut short or swapped since "lakeinfo.txt" was written. The division
    // drops a remainder, so 1605 bytes still count as 100 records.
    if (decBytes < 0 || m_singleLakeInfo.s32TotalPoints != decBytes / 16)
    {
        printf("%s file might broken\n", dec.c_str());
        vInitLakeData();
        return;
    }
    // The size limit does stop the load, but a failed parse does not, because its result is
    // discarded.
    if (prvFileSize(xml) > MAX_FILE_BYTES)
    {
        printf("[%d]%s: lake %s refused: fish.xml too large\n", __LINE__, __func__, lake);
        vInitLakeData();
        return;
    }
    (void)bParseXmlFile(xml.c_str());

    // vInitLakeData emptied the display name, so it comes back from "lakeinfo.txt", where
    // bLoadLake stored it.
    prvCopyName(m_pcCurrentLakeName, sizeof m_pcCurrentLakeName, m_singleLakeInfo.cLakeName);
    m_u32Width = (U32)g.iNumberCols, m_u32Height = (U32)g.iNumberRows;
    m_s32CellSize = g.s32CellSize;
    m_dUtmLeftBottomX = g.dUtmXCenter, m_dUtmLeftBottomY = g.dUtmYCenter;
    m_bUtmProjection = g.bUtmProjection;
    m_s32UtmZone = g.s32UtmZone;
    // The far corner is the origin plus the grid's extent: 800 columns of 5 m from easting 500000
    // end at 504000.
    m_dUtmRightTopX = g.dUtmXCenter + (U32)(m_u32Width * (U32)m_s32CellSize);
    m_dUtmRightTopY = g.dUtmYCenter + (U32)(m_u32Height * (U32)m_s32CellSize);
    ConvertUTMtoLatLonDouble(m_dUtmLeftBottomX, m_dUtmLeftBottomY, &m_dLeftBottomLat, &m_dLeftBottomLong,
                             m_s32UtmZone);
    ConvertUTMtoLatLonDouble(m_dUtmRightTopX, m_dUtmRightTopY, &m_dRightTopLat, &m_dRightTopLong,
                             m_s32UtmZone);
    // Set after the corners, size and zone, because other tasks test this flag before they read
    // them.
    m_bLakeLoaded = true;
    m_LoadingPercentage = 100;
    // A time still at the zero set by vInitLakeData becomes 101. When bLoadLake made the call, it
    // then stores the measured time over it.
    if (m_LoadingTimeinMs.load() == 0) m_LoadingTimeinMs = 101;
    printf("****************Lake %s was loaded, total points %d, max depth %d!********************\n",
           m_pcCurrentLakeName, (int)m_u32TotalPoints.load(), (int)m_s32MaxDepth.load());
    // "fish.xml" passes through the result map while loading, so the map must be cleared last or
    // the text's bytes would read as matches.
    vClearSearchResult();
}

// ---- the grid file ----

void CReadGridFile::vInitLakeDataRecord(Lake_Data& r)
{
    // The zone and the datum are not touched here, so the caller has to set the zone itself.
    r.iNumberRows = r.iNumberCols = 0;
    r.dUtmXCenter = r.dUtmYCenter = 0.0;
    r.s32CellSize = 0;
    r.bUtmProjection = false;
}

// True means the file could be opened, not that its keys were found. Missing sizes stay 0, and
// callers refuse them by comparing with a width and height of at least 1.
bool CReadGridFile::bGetLakeDataFromGrid(const char* pcLakePath, Lake_Data& r)
{
    FILE* f = fopen(pcLakePath, "r");
    if (!f)
    {
        printf("LakeGridFile file not found\n");
        return false;
    }
    vInitLakeDataRecord(r);
    char line[256];
    while (fgets(line, sizeof line, f))
    {
        const char* comma = strchr(line, ',');
        if (!comma || comma - line + 1 > 20) continue;
        const std::string key(line, (size_t)(comma - line + 1));
        const char* value = comma + 1;
        // The value is counted without its line end, so that LF alone reads as CR LF does: 1 to
        // 17 characters (3 to 19 with CR LF).
        size_t len = strlen(value);
        if (len > 0 && value[len - 1] == '\n') --len;
        if (len > 0 && value[len - 1] == '\r') --len;
        // The key is compared letter for letter, so this spelling has to match the one in the grid
        // files. Changing it would lose the projection and the zone.
        if (key == "g_projeciton,")
        {
            bool bSouth = false;
            // Each '+' starts a token that runs to the next blank. For "+zone=16" the '=' is 5
            // places after the '+', so name is "zone=" and v is "16".
            for (const char* t = strchr(line, '+'); t; t = strchr(t + 1, '+'))
            {
                const char* eq = strchr(t, '=');
                const char* end = t + 1 + strcspn(t + 1, " \t\r\n");
                // The end must fall right after the five letters, so a longer word such as
                // "+southern" does not count.
                if (strncmp(t + 1, "south", 5) == 0 && end == t + 6)
                {
                    bSouth = true;
                    continue;
                }
                // The search for '=' runs to the end of the line, so a token without one finds
                // that of a later token. It then lies beyond end and the token is skipped.
                if (!eq || eq > end || eq - t > 19 || end - eq - 1 > 19) continue;
                const std::string name(t + 1, (size_t)(eq - t));
                const std::string v(eq + 1, (size_t)(end - eq - 1));
                if (name == "proj=" && v == "utm") r.bUtmProjection = true;
                if (name == "zone=") r.s32UtmZone = atoi(v.c_str());
            }
            // The southern hemisphere is the zone's negative.
            if (bSouth && r.s32UtmZone > 0) r.s32UtmZone = -r.s32UtmZone;
            continue;
        }
        if (len < 1 || len > 17) continue;
        // strtol stops at the first character that is not part of a whole number, so "4321.75" is
        // stored as 4321 and plain text as 0.
        const long n = strtol(value, nullptr, 10);
        if (key == "g_numberRows,")
            r.iNumberRows = (int)n;
        else if (key == "g_numberCols,")
            r.iNumberCols = (int)n;
        else if (key == "g_cellSize,")
            r.s32CellSize = (int)n;
        else if (key == "g_xllCenter,")
            r.dUtmXCenter = (double)n;
        else if (key == "g_yllCenter,")
            r.dUtmYCenter = (double)n;
    }
    fclose(f);
    return true;
}
