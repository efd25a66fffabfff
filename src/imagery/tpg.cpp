// TPG reader: header, tile table and shared header of one open file, tile and region
// decodes, and the memory JPEG calls it runs libjpeg through. Every size, count and offset of
// the header is checked against the file and the allocator before it sizes anything.
#include "imagery/tpg.h"
#include "imagery/iit_limits.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cstring>

// Used as the shared header when the file gives it a size but no offset. Tpg_Decompress_Start then
// accepts no size but 0 or this array's.
const unsigned char gCommonHeader[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

// The one open file behind TpgOpen, TpgClose, TpgGetInfo and TpgDecompress. The functions that
// take a TpgDecomp pointer work on whichever record they are given.
static TpgDecomp gTpgDecomp;

// Little-endian whatever the machine: 10 02 00 00 gives 0x210, which is 528. The caller guarantees
// four bytes at the cursor. A set top bit gives a negative value, which is why the header and tile
// checks test for below zero.
int iitReadLong(const unsigned char** cursor)
{
    const unsigned char* p = *cursor;
    uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    *cursor = p + 4;
    return (int)v;
}

// Puts the read position back where it was; -1 when the size cannot be found.
long Tpg_lFileSize(FILE* file)
{
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

namespace
{
// Zero bytes also gives null, so callers skip the call when a size may properly be 0 and can treat
// null as a failure.
void* prvAlloc(uint64_t bytes)
{
    if (bytes == 0 || bytes > IitMaxBlockBytes()) return nullptr;
    return H_MEMORY_pvMalloc((uint32_t)bytes);
}

// Takes the pointer by reference and clears it, so freeing twice does nothing.
void prvFree(unsigned char*& p)
{
    if (p) H_MEMORY_vFree(p);
    p = nullptr;
}

bool prvReadAt(FILE* f, long offset, void* dst, size_t n)
{
    return fseek(f, offset, SEEK_SET) == 0 && fread(dst, 1, n, f) == n;
}

// One full cell at three bytes a pixel. This one figure sizes the staging buffer, limits shared
// header plus tile data, and is the output size Tpg_DecodeTile assumes.
uint64_t prvStagingBytes(const TpgDecomp* d)
{
    return IitImageBytes(d->tileEdge, d->tileEdge, 3);
}

const TpgTile* prvTile(const TpgDecomp* d, int column, int row)
{
    if (d->tiles == nullptr || column < 0 || row < 0 || column >= d->columns || row >= d->rows)
        return nullptr;
    // The table runs row by row: with 5 columns, column 2 of row 1 is entry 7.
    return &d->tiles[(size_t)row * d->columns + column];
}

// A tile decoded into out, which holds capacity bytes.
int prvDecodeTile(TpgDecomp* d, int column, int row, unsigned char* out, uint64_t capacity, int reduction,
                  int* pHasData)
{
    const TpgTile* t = prvTile(d, column, row);
    if (t == nullptr) return -8;
    // A cell without data is a success, not an error: out stays as it was and only *pHasData tells
    // the caller.
    if (t->dataSize == 0)
    {
        *pHasData = 0;
        return 0;
    }
    // The staging buffer holds the shared header and the tile's bytes, never more.
    if (t->dataSize < 0 || t->dataOffset < 0 ||
        (uint64_t)d->sharedHeaderSize + (uint64_t)t->dataSize > prvStagingBytes(d))
        return -26;
    // The tile's bytes follow the shared header directly, so the decoder reads the two as one
    // continuous stream.
    if (d->sharedHeaderSize) memcpy(d->staging, d->sharedHeader, (size_t)d->sharedHeaderSize);
    if (!prvReadAt(d->file, t->dataOffset, d->staging + d->sharedHeaderSize, (size_t)t->dataSize)) return -26;
    TJpegParams p = {};
    p.components = 3;
    p.source = d->staging;
    p.sourceSize = (unsigned)(d->sharedHeaderSize + t->dataSize);
    p.destination = out;
    p.destinationSize = (unsigned)prvStagingBytes(d);
    // The full tile is checked against a cell, the decoded one against what out really holds.
    int ok = JpegDecodeStream(nullptr, &p, 1, reduction < 1 ? 1 : reduction, JPEG_CHECK_COMPONENTS,
                              JPEG_NO_SMOOTHING, capacity);
    *pHasData = 1;
    // *pHasData is already 1 when the decode fails, so the return code has to be looked at first.
    return ok ? 0 : -20;
}

// Pixels a tile of n pixels has at 1/r: the decoder rounds up.
int prvReduced(int n, int r)
{
    // 257 pixels at 1/2 give (257 + 1) / 2 = 129. The sum is 64-bit so that a large n cannot
    // overflow.
    return (int)(((int64_t)n + r - 1) / r);
}
} // namespace

// Needs a record with file open and its pointers null. Returns 0, -9 for a wrong signature or too
// old a format, -26 for content that cannot be read or does not fit, and -1 for memory. The file
// stays open on failure; closing it is the caller's job.
int Tpg_Decompress_Start(TpgDecomp* d)
{
    unsigned char hdr[TPG_HEADER_BYTES];
    if (!prvReadAt(d->file, 0, hdr, sizeof hdr)) return -26;
    // The format is compared as text and later ones pass: "TPG100b0" is accepted, "TPG099a0" is
    // not.
    if (memcmp(hdr, "TPG", 3) != 0 || strncmp(reinterpret_cast<const char*>(hdr), "TPG100a0", 8) < 0)
        return -9;
    const unsigned char* c = hdr + 8;
    d->tileEdge = iitReadLong(&c);
    // The seven values from here on lie one after another in the file, so the order of the reads
    // is the file's layout.
    c = hdr + 20;
    d->width = iitReadLong(&c);
    d->height = iitReadLong(&c);
    d->columns = iitReadLong(&c);
    d->rows = iitReadLong(&c);
    int tableOffset = iitReadLong(&c);
    int sharedOffset = iitReadLong(&c);
    d->sharedHeaderSize = iitReadLong(&c);

    const long fileSize = Tpg_lFileSize(d->file);
    // What the fail label returns. It is switched between -26 and -1 as the steps below move
    // between file content and memory.
    int code = -26;
    uint64_t cells = 0;
    // Values that cannot belong to a picture in this file fail the open before any allocation.
    if (fileSize < 0 || d->tileEdge <= 0 || d->width < 0 || d->height < 0 || d->sharedHeaderSize < 0 ||
        (uint64_t)d->sharedHeaderSize > prvStagingBytes(d) ||
        (sharedOffset == 0 && d->sharedHeaderSize != 0 && d->sharedHeaderSize != (int)sizeof gCommonHeader) ||
        (sharedOffset != 0 && (sharedOffset < 0 || (int64_t)sharedOffset + d->sharedHeaderSize > fileSize)))
        goto fail;
    // Without columns or rows, cells stays 0 and no table is made. The open still succeeds, but
    // TpgGetInfo then returns 0 and Tpg_DecodeRegion -6.
    if (d->columns > 0 && d->rows > 0)
    {
        // Multiplied in 64 bits: 70000 x 70000 cells is 4,900,000,000, more than 32 bits hold.
        cells = (uint64_t)d->columns * (uint64_t)d->rows;
        if (tableOffset < 0 || (uint64_t)tableOffset + cells * TPG_TILE_ROW_BYTES > (uint64_t)fileSize)
            goto fail;
    }
    code = -1;
    if (prvStagingBytes(d) > IitMaxBlockBytes() || cells * sizeof(TpgTile) > IitMaxBlockBytes()) goto fail;
    if (d->sharedHeaderSize)
    {
        d->sharedHeader = static_cast<unsigned char*>(prvAlloc((uint64_t)d->sharedHeaderSize));
        if (d->sharedHeader == nullptr) goto fail;
        // The size equals that of gCommonHeader here, as the check above let no other non-zero
        // size through without an offset.
        if (sharedOffset == 0)
            memcpy(d->sharedHeader, gCommonHeader, sizeof gCommonHeader);
        else if (!prvReadAt(d->file, sharedOffset, d->sharedHeader, (size_t)d->sharedHeaderSize))
        {
            code = -26;
            goto fail;
        }
    }
    d->staging = static_cast<unsigned char*>(prvAlloc(prvStagingBytes(d)));
    if (d->staging == nullptr) goto fail;
    if (cells)
    {
        d->tiles = static_cast<TpgTile*>(prvAlloc(cells * sizeof(TpgTile)));
        // The rows are read raw and taken apart value by value, so the layout of TpgTile need not
        // match the file's.
        unsigned char* raw = static_cast<unsigned char*>(prvAlloc(cells * TPG_TILE_ROW_BYTES));
        if (d->tiles == nullptr || raw == nullptr)
        {
            // Only raw is freed here; the record's own blocks go at the fail label.
            prvFree(raw);
            goto fail;
        }
        code = -26;
        bool read = prvReadAt(d->file, tableOffset, raw, (size_t)cells * TPG_TILE_ROW_BYTES);
        const unsigned char* cur = raw;
        for (uint64_t i = 0; read && i < cells; ++i)
        {
            TpgTile& t = d->tiles[i];
            t.x = iitReadLong(&cur);
            t.y = iitReadLong(&cur);
            t.width = iitReadLong(&cur);
            t.height = iitReadLong(&cur);
            t.dataOffset = iitReadLong(&cur);
            t.dataSize = iitReadLong(&cur);
            // A tile is at most one cell; its size decides the copies out of the scratch tile.
            if (t.width < 0 || t.height < 0 || t.width > d->tileEdge || t.height > d->tileEdge) read = false;
        }
        // Freed before the result is tested, so the good and the bad path both release it.
        prvFree(raw);
        if (!read) goto fail;
    }
    return 0;
fail:
    // Frees whatever had been allocated so far, which relies on the pointers not yet set being
    // null.
    Tpg_Decompress_End(d);
    return code;
}

// Leaves the file open and may be called again, or on a record that never got its buffers.
void Tpg_Decompress_End(TpgDecomp* d)
{
    unsigned char* tiles = reinterpret_cast<unsigned char*>(d->tiles);
    prvFree(tiles);
    // prvFree cleared only the local copy of this pointer.
    d->tiles = nullptr;
    prvFree(d->staging);
    prvFree(d->sharedHeader);
}

// out must have room for a full cell at three bytes a pixel, even for a reduced decode, since that
// is the capacity passed on.
int Tpg_DecodeTile(TpgDecomp* d, int column, int row, unsigned char* out, int reduction, int* pHasData)
{
    return prvDecodeTile(d, column, row, out, prvStagingBytes(d), reduction, pHasData);
}

int Tpg_GetTileRect(TpgDecomp* d, int column, int row, ItlRect* out)
{
    const TpgTile* t = prvTile(d, column, row);
    if (t == nullptr) return -8;
    itlSetRect(out, t->x, t->y, t->width, t->height);
    return 0;
}

// Answers from the table without reading the file; a cell outside the grid counts as empty.
int Tpg_TileContainsData(TpgDecomp* d, int column, int row)
{
    const TpgTile* t = prvTile(d, column, row);
    return t != nullptr && t->dataSize != 0;
}

// rect is in full-size pixels and dst in reduced ones. Each cell that rect touches is decoded into
// a scratch tile and its overlap copied. Where a cell has no data dst keeps its old pixels, and
// *pHasData becomes 1 if at least one cell had some.
int Tpg_DecodeRegion(TpgDecomp* d, ItlRect* rect, ItlImage* dst, int reduction, int* pHasData)
{
    if (d->file == nullptr || d->tiles == nullptr) return -6;
    const int r = reduction < 1 ? 1 : reduction;
    const int edge = d->tileEdge;
    // The sizes must match exactly: at reduction 2 a rect 512 wide needs a dst 256 wide, and 513
    // is refused.
    if ((int64_t)rect->width != (int64_t)r * dst->width ||
        (int64_t)rect->height != (int64_t)r * dst->height || dst->depth != 3 || dst->data == nullptr ||
        rect->width <= 0 || rect->height <= 0 || rect->left < 0 || rect->top < 0)
        return -8;
    // The last column comes from the last pixel inside: with edge 256, left 200 and width 100 it
    // is 299 / 256 = 1, so columns 0 and 1 are read.
    const int c0 = rect->left / edge, c1 = (int)(((int64_t)rect->left + rect->width - 1) / edge);
    const int r0 = rect->top / edge, r1 = (int)(((int64_t)rect->top + rect->height - 1) / edge);
    if (c1 >= d->columns || r1 >= d->rows) return -8;
    const uint64_t dstBytes = IitImageBytes(dst->width, dst->height, 3);
    // A rect that is exactly one cell is decoded straight into dst, without the scratch tile and
    // the copy.
    if (c0 == c1 && r0 == r1 && rect->width == edge && rect->height == edge)
        return prvDecodeTile(d, c0, r0, dst->data, dstBytes, r, pHasData);

    ItlImage tmp;
    // Sized for a whole reduced cell, so one scratch image serves every tile in turn.
    const int cell = prvReduced(edge, r);
    if (!itlAllocateImage(&tmp, cell, cell, 3, 0)) return -1;
    *pHasData = 0;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col)
        {
            int has = 0;
            int code = prvDecodeTile(d, col, row, tmp.data, tmp.imageSize, r, &has);
            if (code != 0)
            {
                // Tiles copied before the failure stay in dst.
                itlDeallocateImage(&tmp);
                return code;
            }
            *pHasData |= has;
            ItlRect t, in;
            (void)Tpg_GetTileRect(d, col, row, &t);
            // The decoder's rows are the reduced width rounded up.
            tmp.width = prvReduced(t.width, r);
            // Only width and height follow the tile. imageSize keeps the whole cell's bytes, so
            // the next tile still gets the full capacity.
            tmp.height = prvReduced(t.height, r);
            if (!itlRectIntersect(&t, rect, &in) || !has) continue;
            ItlRect s, o;
            if (r == 1)
            {
                itlSetRect(&s, in.left - t.left, in.top - t.top, in.width, in.height);
                itlSetRect(&o, in.left - rect->left, in.top - rect->top, in.width, in.height);
            }
            else
            {
                int w = in.width / r, h = in.height / r;
                // Positions are divided before they are subtracted, to stay on the reduced grid.
                // At r = 2, with rect left 100 and width 400 and a tile at 256, the overlap is 244
                // wide: 122 pixels go to 128 - 50 = 78 and end at 200, the width of dst.
                itlSetRect(&o, in.left / r - rect->left / r, in.top / r - rect->top / r, w, h);
                itlSetRect(&s, in.left / r - t.left / r, in.top / r - t.top / r, w, h);
            }
            // An overlap narrower than r pixels divides to 0 and leaves nothing to copy.
            if (s.width > 0 && s.height > 0) itlCopyImage_24to24(&tmp, dst, &s, &o);
        }
    itlDeallocateImage(&tmp);
    return 0;
}

// Uses its own stream and leaves gTpgDecomp alone, so it can be called while another file is open.
// Returns -2 when the file does not open and -26 when it is shorter than a header; the outputs are
// then untouched.
int TpgMetadata_GetImageInfo(const char* path, int* width, int* height, int* tileEdge)
{
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (f == nullptr) return -2;
    unsigned char hdr[TPG_HEADER_BYTES];
    size_t n = fread(hdr, 1, sizeof hdr, f);
    fclose(f);
    if (n != sizeof hdr) return -26;
    const unsigned char* c = hdr + 8;
    *tileEdge = iitReadLong(&c);
    c = hdr + 20;
    *width = iitReadLong(&c);
    *height = iitReadLong(&c);
    return 0;
}

int Tpg_GetImageInfo(const char* path, int* width, int* height, int* tileEdge)
{
    return TpgMetadata_GetImageInfo(path, width, height, tileEdge);
}

int TpgOpen(const char* path)
{
    // The file open until now is given up first, even if the new one then fails to open.
    if (gTpgDecomp.file) (void)TpgClose();
    gTpgDecomp = TpgDecomp{};
    gTpgDecomp.file = path ? fopen(path, "rb") : nullptr;
    if (gTpgDecomp.file == nullptr) return 0;
    if (Tpg_Decompress_Start(&gTpgDecomp) == 0) return 1;
    (void)TpgClose();
    return 0;
}

int TpgClose(void)
{
    // Runs before the file test; with nothing open the pointers are null and it does nothing.
    Tpg_Decompress_End(&gTpgDecomp);
    if (gTpgDecomp.file == nullptr) return 0;
    int rc = fclose(gTpgDecomp.file);
    gTpgDecomp.file = nullptr;
    return rc;
}

int TpgGetInfo(TpgInfo* info)
{
    if (gTpgDecomp.file == nullptr || gTpgDecomp.tiles == nullptr) return 0;
    info->width = gTpgDecomp.width;
    info->height = gTpgDecomp.height;
    info->depth = 3;
    info->tileEdge = gTpgDecomp.tileEdge;
    info->columns = gTpgDecomp.columns;
    info->rows = gTpgDecomp.rows;
    return 1;
}

// Turns the region decoder's codes into 1 or 0. Unlike there, pHasData may be null here, and it
// receives 0 when the request is refused.
int TpgDecompress(ItlImage* dst, ItlRect* rect, int reduction, int* pHasData)
{
    int has = 0;
    int code = Tpg_DecodeRegion(&gTpgDecomp, rect, dst, reduction, &has);
    if (pHasData) *pHasData = has;
    return code == 0;
}

void tpg_jpeg_mem_src(j_decompress_ptr cinfo, TpgMemSource* src)
{
    iit_jpeg_mem_src(cinfo, src);
}

int TJpegDecompressScale(TJpegParams* p, int scaleNum, int scaleDenom)
{
    return JpegDecodeStream(nullptr, p, scaleNum, scaleDenom, JPEG_CHECK_COMPONENTS, JPEG_NO_SMOOTHING);
}

// Full size only, and with JPEG_CHECK_ALL where the scaled decode asks for JPEG_CHECK_COMPONENTS.
int TJpegDecompress(TJpegParams* p)
{
    return JpegDecodeStream(nullptr, p, 1, 1, JPEG_CHECK_ALL, JPEG_NO_SMOOTHING);
}

int TJpegGetInfo(TJpegParams* p)
{
    return JpegReadStreamInfo(nullptr, p);
}

int TJpegCompress(TJpegParams* p)
{
    return JpegEncodeStream(p);
}
