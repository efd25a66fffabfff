// Reading the set-up, grid, extent and tile files of a lake-chart directory (formats in
// tzw_tiles.h). Every count and offset read from a file is checked against the file and the
// fixed room before it is used: what does not fit is absent.
#include "lakechart/tzw_tiles.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <lzo/lzo1x.h>
#include <memory>
#include <mutex>

namespace
{
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FILE_CLOSER
{
    void operator()(FILE* f) const { fclose(f); }
};
typedef std::unique_ptr<FILE, FILE_CLOSER> FILE_PTR;

FILE_PTR prvOpen(const char* pcPath)
{
    return FILE_PTR(fopen(DD_PATH_sResolve(pcPath).c_str(), "rb"));
}

// Assembles four little-endian bytes whatever the host's order: 10 01 00 00 (hex) gives 272. The
// bytes are widened to U32 first so that a top byte of 80 or more is not shifted into a signed
// value's sign bit. FF FF FF FF gives -1, which is why callers test counts and offsets for
// negative values.
S32 prvLE32(const U8* p)
{
    return (S32)((U32)p[0] | (U32)p[1] << 8 | (U32)p[2] << 16 | (U32)p[3] << 24);
}

// Leaves the position at the file's start; -1 when seeking or ftell fails.
long prvSize(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    const long n = ftell(f);
    return fseek(f, 0, SEEK_SET) == 0 ? n : -1;
}

// A short read counts as a failure, though p may then be partly overwritten.
bool prvReadAt(FILE* f, long at, void* p, size_t n)
{
    return at >= 0 && fseek(f, at, SEEK_SET) == 0 && fread(p, 1, n, f) == n;
}

const char TRAILER_MARK[12] = {'T', 'Z', 'W', 'T', 'R', 'A', 'I', 'L', 'E', 'R', '0', '1'};
constexpr long TRAILER_BYTES = 268, HEADER_BYTES = 24;

// The tile file's header and where the data before it ends.
bool prvHeader(FILE* f, long size, TZW_GRIDFILEHEADER* h, long* pDataEnd)
{
    // Without a trailer the header is the file's last 24 bytes; with one, recognised by the mark
    // in the last 12 bytes, it lies just before the trailer. In a file of 1000 bytes that is
    // offset 976 or 708. This offset also becomes the data end, so later bounds checks keep index
    // and tile reads out of the header and trailer.
    long at = size - HEADER_BYTES;
    if (size >= TRAILER_BYTES + HEADER_BYTES)
    {
        char mark[12];
        if (prvReadAt(f, size - 12, mark, sizeof mark) && memcmp(mark, TRAILER_MARK, sizeof mark) == 0)
            at = size - TRAILER_BYTES - HEADER_BYTES;
    }
    U8 b[HEADER_BYTES];
    if (at < 0 || !prvReadAt(f, at, b, sizeof b)) return false;
    *h = {prvLE32(b), prvLE32(b + 4), prvLE32(b + 8), prvLE32(b + 12), prvLE32(b + 16), prvLE32(b + 20)};
    *pDataEnd = at;
    return true;
}

// Prefix characters 'a' and 'b', grid 3 and letter 'X' give "<dir>/ab3X.bin". 'X' names the
// extents file; tile files take 'A' plus their index.
void prvPath(char* out, size_t n, const char* pcDir, char p0, char p1, S32 gridId, char letter)
{
    snprintf(out, n, "%s/%c%c%d%c.bin", pcDir, p0, p1, (int)gridId, letter);
}
} // namespace

BOOLEAN TZW_bReadSetup(const char* pcDir, SETUPDATA* pSetup, S32* pHemisphere, BOOLEAN* pbMetric)
{
    char path[320];
    snprintf(path, sizeof path, "%s/setup.bin", pcDir);
    FILE_PTR f = prvOpen(path);
    U8 b[29] = {};
    // A length of 24 to 29 bytes is accepted, and the length decides below which optional fields
    // exist. A missing file fails silently, while a short one is logged.
    const size_t n = f ? fread(b, 1, sizeof b, f.get()) : 0;
    if (n < 24)
    {
        if (f) log_me("[%d]%s: %s holds %d bytes, not 24", __LINE__, __func__, path, (int)n);
        return FALSE;
    }
    if (pSetup)
    {
        pSetup->UTMZone = prvLE32(b);
        pSetup->MaxDepthLayer = prvLE32(b + 4);
        memcpy(pSetup->MapPrefix_SufFile_dek, b + 8, 4);
        // Copies exactly 12 characters and adds no terminator.
        memcpy(pSetup->CardName, b + 12, 12);
    }
    // The 29-byte form has the metric flag at byte 24, which pushes the hemisphere to byte 25; the
    // 28-byte form has the hemisphere at 24 and no flag. Other accepted lengths mean 1, north, and
    // not metric.
    const S32 hemisphere = n == 29 ? prvLE32(b + 25) : n == 28 ? prvLE32(b + 24) : 1;
    if (pHemisphere) *pHemisphere = hemisphere;
    if (pbMetric) *pbMetric = n == 29 && b[24] == 1 ? TRUE : FALSE;
    return TRUE;
}

// Returns the number of grids, or -1. pGrids needs room for the count announced, up to
// TZW_MAX_GRIDS, and entries before a bad one are already overwritten when -1 comes back.
S32 TZW_s32ReadGridDefs(const char* pcDir, char p0, char p1, GRIDDEF* pGrids)
{
    char path[320];
    snprintf(path, sizeof path, "%s/%c%cgrddef.bin", pcDir, p0, p1);
    FILE_PTR f = prvOpen(path);
    if (!f) return -1;
    U8 b[44];
    if (fread(b, 1, 4, f.get()) != 4) return -1;
    const S32 count = prvLE32(b);
    if (count < 1 || count > TZW_MAX_GRIDS)
    {
        log_me("[%d]%s: %s announces %d grids (1 to %d): refused", __LINE__, __func__, path, (int)count,
               (int)TZW_MAX_GRIDS);
        return -1;
    }
    for (S32 i = 0; i < count; ++i)
    {
        if (fread(b, 1, sizeof b, f.get()) != sizeof b)
        {
            log_me("[%d]%s: %s ends in grid %d of %d: refused", __LINE__, __func__, path, (int)i, (int)count);
            return -1;
        }
        GRIDDEF& g = pGrids[i];
        g = {prvLE32(b),      prvLE32(b + 4),  prvLE32(b + 8),  prvLE32(b + 12), prvLE32(b + 16),
             prvLE32(b + 20), prvLE32(b + 24), prvLE32(b + 28), prvLE32(b + 32), 0.0};
        memcpy(&g.MetersPerPixel, b + 36, 8);
        const double mpp = g.MetersPerPixel;
        // Columns of at least 1 keep TZW_bCellBox from dividing by zero, and the product limit
        // keeps cell numbers within S32. NaN would pass both range comparisons, hence isfinite.
        if (g.GridWidth < 1 || g.GridHeight < 1 || g.nGridCol < 1 || g.nGridRow < 1 || !std::isfinite(mpp) ||
            mpp < 1.0 / 256 || mpp > 1e6 || (S64)g.nGridCol * g.nGridRow > 0x7FFFFFFF)
        {
            log_me("[%d]%s: %s grid %d has no usable size: refused", __LINE__, __func__, path, (int)i);
            return -1;
        }
    }
    return count;
}

// An entry's position matters: s32Find reads entry i's tiles from file 'A' + i. A missing file
// gives 0, and an incomplete last record is dropped.
S32 TZW_s32ReadExtents(const char* pcDir, char p0, char p1, S32 gridId, MNMXCORL* pExtents)
{
    char path[320];
    prvPath(path, sizeof path, pcDir, p0, p1, gridId, 'X');
    FILE_PTR f = prvOpen(path);
    S32 n = 0;
    U8 b[16];
    while (f && n < TZW_MAX_EXTENTS && fread(b, 1, sizeof b, f.get()) == sizeof b)
        pExtents[n++] = {prvLE32(b), prvLE32(b + 4), prvLE32(b + 8), prvLE32(b + 12)};
    return n;
}

// Keeps the pointer to the directory, not a copy, so the string must outlive the object. Files are
// opened only when s32Read first needs them.
TZW_TileFiles::TZW_TileFiles(const char* pcDir, char p0, char p1, S32 gridId)
    : m_pcDir(pcDir), m_p0(p0), m_p1(p1), m_gridId(gridId)
{
    for (FILE_STATE& s : m_aFiles)
        s = {};
}

TZW_TileFiles::~TZW_TileFiles()
{
    for (FILE_STATE& s : m_aFiles)
        if (s.pFile) fclose(s.pFile);
}

// Returns the tile's compressed length, or 0 when it is absent or unreadable. pBuffer must hold
// TZW_TILE_COMPRESSED_MAX bytes.
S32 TZW_TileFiles::s32Read(U32 u32File, S32 nCellID, U8* pBuffer)
{
    if (u32File >= (U32)TZW_MAX_EXTENTS || nCellID < 0) return 0;
    char path[320];
    prvPath(path, sizeof path, m_pcDir, m_p0, m_p1, m_gridId, (char)('A' + u32File));
    FILE_STATE& s = m_aFiles[u32File];
    if (!s.bOpened)
    {
        // Set before the attempt, so a missing or bad file is not opened again for each tile.
        s.bOpened = true;
        s.pFile = fopen(DD_PATH_sResolve(path).c_str(), "rb");
        const long size = s.pFile ? prvSize(s.pFile) : -1;
        s.bHeader = size >= HEADER_BYTES && prvHeader(s.pFile, size, &s.header, &s.dataEnd);
    }
    if (!s.pFile || !s.bHeader) return 0;
    FILE* const f = s.pFile;
    const TZW_GRIDFILEHEADER& h = s.header;
    const long dataEnd = s.dataEnd;
    if (h.NumIndexLevs < 0 || h.NumIndexLevs > TZW_MAX_INDEX_LEVELS || h.NumPerIndexRec < 0 ||
        h.NumPerIndexRec >= TZW_MAX_INDEX_RECORDS || h.FirstIndexLoc < 0 || h.FirstIndexLoc > dataEnd)
    {
        log_me("[%d]%s: %s: index of %d levels of %d at %d: refused", __LINE__, "TZW_s32ReadTile", path,
               (int)h.NumIndexLevs, (int)h.NumPerIndexRec, (int)h.FirstIndexLoc);
        return 0;
    }
    // With no index levels the record walk starts at the beginning of the file.
    long loc = 0;
    long at = h.FirstIndexLoc;
    for (S32 level = 0; level < h.NumIndexLevs; ++level)
    {
        const long bytes = 8L * (h.NumPerIndexRec + 1);
        U8 rec[8];
        if (at + bytes > dataEnd) return 0;
        long chosen = -1;
        // Finds the last entry whose first cell is not above nCellID: with entries for 0, 50 and
        // 120, cell 75 takes the one for 50. A cell below the first entry is absent, and a
        // negative location ends the list early.
        for (S32 j = 0; j <= h.NumPerIndexRec; ++j)
        {
            if (!prvReadAt(f, at + 8L * j, rec, 8)) return 0;
            const S32 id = prvLE32(rec), l = prvLE32(rec + 4);
            if (j == 0 && nCellID < id) return 0;
            if (l < 0 || id > nCellID) break;
            chosen = l;
        }
        if (chosen < 0 || chosen >= dataEnd) return 0;
        // The chosen location is the next level's index record or, after the last level, the first
        // tile record to walk.
        loc = at = chosen;
    }
    // The records from there, each at most once: a walk ends at the data's end.
    while (loc + 8 <= dataEnd)
    {
        U8 rec[8];
        if (!prvReadAt(f, loc, rec, 8)) return 0;
        const S32 id = prvLE32(rec), length = prvLE32(rec + 4);
        if (id < 0 || length < 0 || loc + 8 + (long)length > dataEnd) return 0;
        if (id == nCellID)
        {
            if (length > TZW_TILE_COMPRESSED_MAX)
            {
                log_me("[%d]%s: %s: tile %d of %d bytes (at most %d): absent", __LINE__, "TZW_s32ReadTile",
                       path, (int)nCellID, (int)length, (int)TZW_TILE_COMPRESSED_MAX);
                return 0;
            }
            return prvReadAt(f, loc + 8, pBuffer, (size_t)length) ? length : 0;
        }
        loc += 8 + (long)length;
    }
    return 0;
}

// Tries the files whose extent overlaps the cell, in order, and the first one holding the tile
// wins. Boxes that only share an edge do not overlap: a cell ending at x 100 skips an extent
// starting at 100.
S32 TZW_TileFiles::s32Find(const GRIDDEF* pGrid, const MNMXCORL* pExtents, S32 nExtents, S32 nCellID,
                           U8* pBuffer)
{
    MNMXCORL cell;
    if (!TZW_bCellBox(pGrid, nCellID, &cell)) return 0;
    for (S32 i = 0; i < nExtents && i < TZW_MAX_EXTENTS; ++i)
    {
        const MNMXCORL& e = pExtents[i];
        if (cell.xmn >= e.xmx || e.xmn >= cell.xmx || cell.ymn >= e.ymx || e.ymn >= cell.ymx) continue;
        const S32 n = s32Read((U32)i, nCellID, pBuffer);
        if (n > 0) return n;
    }
    return 0;
}

// Opens and closes the file on every call; a TZW_TileFiles kept across reads avoids that.
S32 TZW_s32ReadTile(const char* pcDir, char p0, char p1, S32 gridId, U32 u32File, S32 nCellID, U8* pBuffer)
{
    return TZW_TileFiles(pcDir, p0, p1, gridId).s32Read(u32File, nCellID, pBuffer);
}

BOOLEAN TZW_bCellBox(const GRIDDEF* g, S32 nCellID, MNMXCORL* pBox)
{
    if (nCellID < 0 || (S64)nCellID >= (S64)g->nGridCol * g->nGridRow) return FALSE;
    // Cells are numbered along rows from the grid's minimum corner. With 10 columns, cell 23 is
    // column 3, row 2; from GridMinX 1000 and width 256 it spans x 1768 to 2024. The sums are made
    // in S64 so that a box beyond S32 is refused instead of wrapping.
    const S64 col = nCellID % g->nGridCol, row = nCellID / g->nGridCol;
    const S64 x = g->GridMinX + col * g->GridWidth, y = g->GridMinY + row * g->GridHeight;
    if (x + g->GridWidth > 0x7FFFFFFF || y + g->GridHeight > 0x7FFFFFFF) return FALSE;
    *pBox = {(S32)x, (S32)y, (S32)(x + g->GridWidth), (S32)(y + g->GridHeight)};
    return TRUE;
}

S32 TZW_s32FindTile(const char* pcDir, char p0, char p1, const GRIDDEF* pGrid, const MNMXCORL* pExtents,
                    S32 nExtents, S32 nCellID, U8* pBuffer)
{
    return TZW_TileFiles(pcDir, p0, p1, pGrid->GridID).s32Find(pGrid, pExtents, nExtents, nCellID, pBuffer);
}

// Undoes two layers: LZO into pTemp, then run lengths into pTile. pTemp needs
// TZW_TILE_COMPRESSED_MAX bytes and pTile TZW_TILE_BYTES; pTile may be partly written when the
// result is FALSE.
BOOLEAN TZW_bDecodeTile(const U8* pCompressed, S32 nLength, U8* pTemp, U8* pTile)
{
    static std::once_flag s_once;
    static bool s_bLzo = false;
    std::call_once(s_once, [] { s_bLzo = lzo_init() == LZO_E_OK; });
    if (!s_bLzo || nLength < 1 || nLength > TZW_TILE_COMPRESSED_MAX) return FALSE;
    lzo_uint n = TZW_TILE_COMPRESSED_MAX;
    if (lzo1x_decompress_safe(pCompressed, (lzo_uint)nLength, pTemp, &n, nullptr) != LZO_E_OK) return FALSE;
    size_t in = 0, out = 0;
    while (in < n)
    {
        // A positive count is followed by that many literal bytes, a negative one by a single byte
        // to repeat: FD 07 02 05 06 (hex) gives 7 7 7 5 6. Zero consumes its value byte and writes
        // nothing.
        const S8 c = (S8)pTemp[in++];
        if (c < 1)
        {
            if (in >= n) return FALSE;
            const size_t run = (size_t)(-(S32)c);
            if (out + run > (size_t)TZW_TILE_BYTES) return FALSE;
            memset(pTile + out, pTemp[in++], run);
            out += run;
        }
        else
        {
            if (in + (size_t)c > n || out + (size_t)c > (size_t)TZW_TILE_BYTES) return FALSE;
            memcpy(pTile + out, pTemp + in, (size_t)c);
            in += (size_t)c;
            out += (size_t)c;
        }
    }
    // Data that ends early is refused too, so TRUE means every byte of the tile was written.
    return out == (size_t)TZW_TILE_BYTES ? TRUE : FALSE;
}
