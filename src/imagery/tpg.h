// TPG tiled picture files: a 52-byte header, a tile table and one JPEG stream per square
// tile, completed by a shared JPEG header. The reader keeps the header and table of one open
// file and decodes any rectangle of the picture at full size or reduced by 2, 4 or 8.
//
// File layout (32-bit little-endian, absolute offsets):
//   0  "TPG" + 5 version characters (>= "TPG100a0")   28 columns      40 shared header offset
//   8  tile edge                                      32 rows            (0: the built-in
//  12  reserved, 16 reserved (kept on rewrite)        36 table offset     10-byte JFIF start)
//  20  width, 24 height (pixels)                                      44 shared header size
//                                                                     48 metadata offset (0: none)
//   tile table: columns x rows rows of {x, y, width, height, data offset, data size},
//   row-major; data size 0 is an empty tile.
// Callers of the one-file interface hold RES_IIT.
#pragma once
#include "imagery/itl.h"
#include "imagery/jpeg_interface.h"
#include <cstdio>

constexpr int TPG_HEADER_BYTES = 52;
constexpr int TPG_TILE_ROW_BYTES = 24;

typedef struct _TpgTile
{
    int x, y, width, height;
    int dataOffset, dataSize;
} TpgTile;

typedef struct _TpgDecomp
{
    FILE* file;
    int width, height;
    int columns, rows;
    int tileEdge;
    TpgTile* tiles;         // columns x rows, owned
    unsigned char* staging; // tile edge x tile edge x 3, owned
    int sharedHeaderSize;
    unsigned char* sharedHeader; // owned, null when the size is 0
} TpgDecomp;

typedef struct _TpgInfo
{
    int width, height, depth; // depth always 3
    int tileEdge, columns, rows;
} TpgInfo;

typedef IitMemSource TpgMemSource;

// The built-in shared header: FF D8 FF E0 00 10 "JFIF".
extern const unsigned char gCommonHeader[10];

// One-file interface on gTpgDecomp.
int TpgOpen(const char* path); // 1 or 0 (nothing left open)
int TpgClose(void);            // fclose's result, 0 when nothing was open
int TpgGetInfo(TpgInfo* info); // 1 or 0
// rect in full-size pixels, dst its size / reduction, depth 3; 1 or 0.
int TpgDecompress(ItlImage* dst, ItlRect* rect, int reduction, int* pHasData);

// Library layer on a caller's state whose file is open. Codes: 0, -1 memory, -6 nothing
// loaded, -8 bad rectangle or grid position, -9 not TPG, -20 JPEG refused, -26 short read,
// failed seek or values that do not fit the file.
int Tpg_Decompress_Start(TpgDecomp* d);
void Tpg_Decompress_End(TpgDecomp* d);
int Tpg_DecodeTile(TpgDecomp* d, int column, int row, unsigned char* out, int reduction, int* pHasData);
int Tpg_GetTileRect(TpgDecomp* d, int column, int row, ItlRect* out);
int Tpg_DecodeRegion(TpgDecomp* d, ItlRect* rect, ItlImage* dst, int reduction, int* pHasData);
int Tpg_TileContainsData(TpgDecomp* d, int column, int row);
int Tpg_GetImageInfo(const char* path, int* width, int* height, int* tileEdge);
int TpgMetadata_GetImageInfo(const char* path, int* width, int* height, int* tileEdge);
int iitReadLong(const unsigned char** cursor);

// JPEG memory calls: 1 done, 0 refused.
int TJpegDecompressScale(TJpegParams* p, int scaleNum, int scaleDenom);
int TJpegDecompress(TJpegParams* p);
int TJpegGetInfo(TJpegParams* p);
int TJpegCompress(TJpegParams* p);
void tpg_jpeg_mem_src(j_decompress_ptr cinfo, TpgMemSource* src);

// Metadata section: typed arrays under 32-bit key ids, at the header's metadata offset.
//   0 "0100", 4 key count N, 8 N x {id, element size, data offset (from the section
//   start), element count}, then the data packed in directory order.
constexpr int TPG_METADATA_SLOTS = 64;

typedef struct _TpgKey
{
    int id;
    int elementSize;
    int count;
    union
    {
        unsigned char* block;   // owned, when the value is more than 4 bytes
        unsigned char bytes[8]; // the value itself otherwise
    } data;
} TpgKey;

typedef struct _TpgMetadataSection
{
    unsigned int count;
    TpgKey* keys[TPG_METADATA_SLOTS];
} TpgMetadataSection;

// Codes: 0, -1 memory or a failed write, -9 version below "0100", -11 the section does not
// fit the file, -14 empty section, unknown id, full section or elements out of range.
void TpgMetadata_InitMetadataSection(TpgMetadataSection* s);
void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection* s);
void TpgMetadata_RemoveAllValues(TpgMetadataSection* s);
int TpgMetadata_AddValue(TpgMetadataSection* s, int id, int elementSize, int count, const void* src);
int TpgMetadata_RemoveValue(TpgMetadataSection* s, int id);
int TpgMetadata_GetKeyCount(TpgMetadataSection* s);
int TpgMetadata_GetKeyInfo(TpgMetadataSection* s, int id, int* elementSize, int* count);
int TpgMetadata_GetValue(TpgMetadataSection* s, int id, int first, int n, void* dst);
int TpgMetadata_Write(FILE* file, TpgMetadataSection* s);
int TpgMetadata_Read(FILE* file, TpgMetadataSection* s);
TpgKey* TpgKey_New(int id, int elementSize, int count, const void* src, TpgKey* key);
TpgKey* TpgKey_Load(int id, int elementSize, int count, FILE* file, TpgKey* key);
void TpgKey_Release(TpgKey* key, int flags);

// Size of an open file, -1 when it cannot be found; the position is kept.
long Tpg_lFileSize(FILE* file);
