// The files of a lake-chart directory ("<card or lake directory>/Tarnwold"), as the lake-chart
// engine and the shoreline reader read them. All numbers are little-endian; p0 p1 are the two
// map-prefix characters of setup.bin.
//
//   setup.bin        24 bytes: iUTMZone int32, iMaxDepthLayer int32, cMapPrefix char[4] (p0 p1
//                    and a level letter), cCardName char[12]. Then, optionally, a trailer:
//                    4 bytes, the hemisphere int32 (1 north, 0 south); or 5 bytes, a metric
//                    flag byte (1: depths in metres) and the hemisphere. Without one the
//                    hemisphere is 1 and the depths are not metric.
//   p0p1grddef.bin   int32 count (1 to 18), then per grid nine int32 (GridID, GridMinX,
//                    GridMinY, GridMaxX, GridMaxY in UTM metres, GridWidth, GridHeight: the
//                    metres of one cell, nGridCol, nGridRow) and the double MetersPerPixel.
//                    Cell c lies in column c mod nGridCol, row c / nGridCol (rows from the south).
//   p0p1<N>X.bin     the tile files of the grid whose GridID is N: 16-byte extents (xmn, ymn,
//                    xmx, ymx int32, UTM metres) until the end of the file, one per tile file;
//                    extents past the twentieth are not read.
//   p0p1<N><L>.bin   tile file L ('A' + its extent's number): records (ID int32 = cell, Length
//                    int32, Length bytes of compressed tile); an index of levels, each
//                    NumPerIndexRec + 1 pairs (GridCellID int32, loc int32: a file offset, -1
//                    for none), from FirstIndexLoc; and the 24-byte header (TileWidth,
//                    TileHeight, NumPerIndexRec, NumIndexLevs, FirstIndexLoc, NumRecs, int32)
//                    as the file's last 24 bytes, or just before a closing 268-byte block whose
//                    last 12 bytes are "TZWTRAILER01".
//
// A compressed tile is LZO1X data whose output is a run-length stream: a signed count byte n,
// then for n > 0 n bytes to copy, for n < 1 one byte to repeat -n times. The stream gives the
// 66 614-byte tile: a 54-byte bitmap header, 256 palette entries (blue, green, red, 0) and
// 256 x 256 palette indices, rows from the south.
#pragma once
#include "lsvc/l_types.h"
#include <cstdio>

constexpr S32 TZW_MAX_GRIDS = 18;
constexpr S32 TZW_MAX_EXTENTS = 20;
constexpr S32 TZW_TILE_SIDE = 256;
constexpr S32 TZW_TILE_HEADER = 54;
constexpr S32 TZW_TILE_PALETTE = TZW_TILE_HEADER;           // offset of the palette
constexpr S32 TZW_TILE_PIXELS = TZW_TILE_HEADER + 256 * 4;  // offset of the indices
constexpr S32 TZW_TILE_BYTES = TZW_TILE_PIXELS + 256 * 256; // 66 614
constexpr S32 TZW_TILE_COMPRESSED_MAX = 67638;              // a longer tile is absent
constexpr S32 TZW_MAX_INDEX_LEVELS = 8;                     // a deeper index is absent
constexpr S32 TZW_MAX_INDEX_RECORDS = 4096;                 // pairs per level, likewise

typedef struct tag_SETUPDATA
{
    int UTMZone;
    int MaxDepthLayer;
    char MapPrefix_SufFile_dek[4];
    char CardName[12];
} SETUPDATA;

typedef struct tag_GRIDDEF
{
    S32 GridID;
    S32 GridMinX, GridMinY, GridMaxX, GridMaxY;
    S32 GridWidth, GridHeight;
    S32 nGridCol, nGridRow;
    double MetersPerPixel;
} GRIDDEF;

typedef struct tag_MNMXCORL
{
    S32 xmn, ymn, xmx, ymx;
} MNMXCORL;

// Reads "<dir>/setup.bin" (dir without a trailing '/'): TRUE with its record, hemisphere and
// metric flag (each may be null); FALSE (logged) when it is missing or shorter than 24 bytes.
BOOLEAN TZW_bReadSetup(const char* pcDir, SETUPDATA* pSetup, S32* pHemisphere, BOOLEAN* pbMetric);
// The grid definitions of "<dir>/p0p1grddef.bin" into pGrids (room for TZW_MAX_GRIDS): their
// number; -1 (logged) when the file is missing, short, announces more than 18 grids or none,
// or holds a grid of no cell size, no columns or rows, or a cell or pixel size below 1 m / 256.
S32 TZW_s32ReadGridDefs(const char* pcDir, char p0, char p1, GRIDDEF* pGrids);
// The extents of grid gridId's tile files into pExtents (room for TZW_MAX_EXTENTS): their
// number, 0 when the file is missing.
S32 TZW_s32ReadExtents(const char* pcDir, char p0, char p1, S32 gridId, MNMXCORL* pExtents);
// The compressed tile of cell nCellID from tile file u32File of grid gridId into pBuffer (room
// for TZW_TILE_COMPRESSED_MAX): its length; 0 when the file or the cell is absent, the file's
// header or index does not hold together (logged), or the tile is longer than the room.
S32 TZW_s32ReadTile(const char* pcDir, char p0, char p1, S32 gridId, U32 u32File, S32 nCellID, U8* pBuffer);
// The UTM box of a cell of a grid; FALSE for a cell outside it.
BOOLEAN TZW_bCellBox(const GRIDDEF* pGrid, S32 nCellID, MNMXCORL* pBox);
// The compressed tile of a cell from the first tile file whose extent overlaps the cell: its
// length, 0 when none holds it.
S32 TZW_s32FindTile(const char* pcDir, char p0, char p1, const GRIDDEF* pGrid, const MNMXCORL* pExtents,
                    S32 nExtents, S32 nCellID, U8* pBuffer);
// The tile files of one grid for a run of reads (a render's cells): each file is opened, its size
// and header read, at its first read and kept until the set goes, instead of at every cell.
// For files nothing changes meanwhile.
struct TZW_GRIDFILEHEADER
{
    S32 TileWidth, TileHeight, NumPerIndexRec, NumIndexLevs, FirstIndexLoc, NumRecs;
};
class TZW_TileFiles
{
  public:
    TZW_TileFiles(const char* pcDir, char p0, char p1, S32 gridId); // pcDir must outlive the set
    ~TZW_TileFiles();
    TZW_TileFiles(const TZW_TileFiles&) = delete;
    TZW_TileFiles& operator=(const TZW_TileFiles&) = delete;
    // As TZW_s32ReadTile and TZW_s32FindTile of this set's directory and grid.
    S32 s32Read(U32 u32File, S32 nCellID, U8* pBuffer);
    S32 s32Find(const GRIDDEF* pGrid, const MNMXCORL* pExtents, S32 nExtents, S32 nCellID, U8* pBuffer);

  private:
    struct FILE_STATE
    {
        bool bOpened, bHeader;
        FILE* pFile;
        TZW_GRIDFILEHEADER header;
        long dataEnd;
    };
    const char* m_pcDir;
    char m_p0, m_p1;
    S32 m_gridId;
    FILE_STATE m_aFiles[TZW_MAX_EXTENTS];
};
// Decompresses (LZO into pTemp, TZW_TILE_COMPRESSED_MAX bytes of room) and run-length decodes a
// tile into pTile (TZW_TILE_BYTES): TRUE when the result is exactly TZW_TILE_BYTES long.
BOOLEAN TZW_bDecodeTile(const U8* pCompressed, S32 nLength, U8* pTemp, U8* pTile);
