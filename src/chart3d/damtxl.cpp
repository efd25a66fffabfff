// The texture-link index file of a relief dataset, opened and read through the engine (zedare)
// on the 3D chart task's thread.
#include "chart3d/DamTxtLink.h"
#include "chart3d/DamFile.h"

// Creates, extends, opens and edits an index file made of a header and one table per resolution,
// each table holding one fixed-size entry per tile. The header carries the resolution count, the
// tile count and the start offset of each table, and entries are found through those offsets.
// DamTxl_OpenTxlMgr must succeed before entries can be read or written, and the manager keeps the
// file open until DamTxl_CloseTxlMgr or the next open. Creating and resizing work on a path with a
// file handle of their own.
DamTxtLink gTxtLinkMgr;

namespace
{
FILE* pfOpen(const char* path, const char* mode)
{
    return std::fopen(U_FILE_sHostPath(path).c_str(), mode);
}

void vPutI32(uint8_t* b, int32_t v)
{
    // Lowest byte first, so the file reads the same whatever the byte order of the machine.
    for (int k = 0; k < 4; ++k)
        b[k] = (uint8_t)((uint32_t)v >> (8 * k));
}

void vEncodeHeader(uint8_t* b, int32_t count, int32_t tiles, const int32_t* offsets)
{
    vPutI32(b, count);
    vPutI32(b + 4, tiles);
    for (int r = 0; r < DAM_TXL_MAX_RESOLUTIONS; ++r)
        vPutI32(b + 8 + 4 * r, offsets[r]);
}

int32_t nTableOffset(int r, int tiles)
{
    // Resolutions count from 1 and their tables follow one another: with 100 tiles, resolution 3
    // starts 200 entries after the header. The int arithmetic holds only for sizes that bSizeOk
    // has passed.
    return DAM_TXL_HEADER + (r - 1) * tiles * DAM_TXL_ENTRY;
}

// A tile table of the given size fits the 32-bit offsets of the header.
bool bSizeOk(int64_t resolutions, int64_t tiles)
{
    return resolutions >= 1 && resolutions <= DAM_TXL_MAX_RESOLUTIONS && tiles >= 0 &&
           DAM_TXL_HEADER + resolutions * tiles * DAM_TXL_ENTRY <= 0x7FFFFFFF;
}

bool bEntryOk(const DamTxtLink* m, int resolution, int tile)
{
    // Resolutions run from 1 to resolutionCount, tiles from 0 to tiles - 1. The null test makes
    // entry calls fail while no index is open.
    return m->file != nullptr && resolution >= 1 && resolution <= m->resolutionCount && tile >= 0 &&
           tile < m->tiles;
}
} // namespace

int DamTxl_CreateIndexFile(const char* path, int resolutions, int tiles)
{
    if (!bSizeOk(resolutions, tiles)) return 0;
    FILE* f = pfOpen(path, "wb");
    if (f == nullptr) return 0;
    // Slots of resolutions that are not in use stay 0 in the header.
    int32_t offsets[DAM_TXL_MAX_RESOLUTIONS] = {};
    for (int r = 1; r <= resolutions; ++r)
        offsets[r - 1] = nTableOffset(r, tiles);
    uint8_t h[DAM_TXL_HEADER];
    vEncodeHeader(h, resolutions, tiles, offsets);
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    const uint8_t zero[DAM_TXL_ENTRY] = {};
    // Every entry is written out as zeros, so any tile can be read or updated in place from the
    // start.
    for (int64_t i = 0; ok && i < (int64_t)resolutions * tiles; ++i)
        ok = std::fwrite(zero, 1, sizeof zero, f) == sizeof zero;
    // The close comes first in the test so that it happens even after a failed write; its result
    // counts because buffered data may only reach the disk then.
    return std::fclose(f) == 0 && ok ? 1 : 0;
}

int DamTxl_ResizeResolutionCount(const char* path, int resolutions)
{
    FILE* f = pfOpen(path, "rb+");
    if (f == nullptr) return 0;
    uint8_t h[DAM_TXL_HEADER];
    if (std::fread(h, 1, sizeof h, f) != sizeof h)
    {
        std::fclose(f);
        return 0;
    }
    const DamLE le{h};
    const int32_t count = le.i32(0), tiles = le.i32(4);
    // The count only ever grows: a file that already has enough resolutions is left as it is and
    // reported as a success.
    if (count >= resolutions)
    {
        std::fclose(f);
        return 1;
    }
    if (!bSizeOk(resolutions, tiles) || std::fseek(f, nTableOffset(resolutions + 1, tiles), SEEK_SET) != 0)
    {
        std::fclose(f);
        return 0;
    }
    int32_t offsets[DAM_TXL_MAX_RESOLUTIONS];
    for (int r = 0; r < DAM_TXL_MAX_RESOLUTIONS; ++r)
        offsets[r] = le.i32(8 + 4 * r);
    // Tables already listed keep the offsets read from the file; only the added resolutions get
    // computed ones.
    for (int r = count + 1; r <= resolutions; ++r)
        offsets[r - 1] = nTableOffset(r, tiles);
    vEncodeHeader(h, resolutions, tiles, offsets);
    const bool ok = std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, f) == sizeof h;
    return std::fclose(f) == 0 && ok ? 1 : 0;
}

void DamTxl_CloseTxlMgr(DamTxtLink* m)
{
    if (m->file != nullptr) std::fclose(m->file);
    m->file = nullptr;
}

int DamTxl_OpenTxlMgr(DamTxtLink* m, const char* path, int mode)
{
    // The previous index is closed before anything can fail, so a refused open leaves the manager
    // empty rather than on the old file.
    DamTxl_CloseTxlMgr(m);
    m->resolutionCount = 0;
    if (mode != 0 && mode != 1) return 0;
    // Mode 0 opens for reading only; DamTxl_UpdateEntry needs mode 1.
    FILE* f = pfOpen(path, mode == 0 ? "rb" : "rb+");
    if (f == nullptr) return 0;
    uint8_t h[DAM_TXL_HEADER];
    const DamLE le{h};
    // A header cut short, or one beyond five resolutions, is no index of this kind.
    if (std::fread(h, 1, sizeof h, f) != sizeof h || !bSizeOk(le.i32(0), le.i32(4)))
    {
        std::fclose(f);
        return 0;
    }
    m->resolutionCount = le.i32(0);
    m->tiles = le.i32(4);
    for (int r = 0; r < DAM_TXL_MAX_RESOLUTIONS; ++r)
        m->offsets[r] = le.i32(8 + 4 * r);
    m->file = f;
    return 1;
}

int DamTxl_GetEntry(DamTxtLink* m, int resolution, int tile, DamTxlEntry* entry)
{
    if (!bEntryOk(m, resolution, tile)) return 0;
    uint8_t b[DAM_TXL_ENTRY];
    const int64_t at = (int64_t)m->offsets[resolution - 1] + (int64_t)tile * DAM_TXL_ENTRY;
    if (!DamFile_bReadAt(m->file, at, b, sizeof b)) return 0;
    const DamLE le{b};
    // The name is 16 raw bytes; no terminator is added.
    std::memcpy(entry->name, b, 16);
    entry->left = le.i32(16), entry->top = le.i32(20), entry->width = le.i32(24), entry->height = le.i32(28);
    return 1;
}

int DamTxl_UpdateEntry(DamTxtLink* m, int resolution, int tile, const DamTxlEntry* entry)
{
    if (!bEntryOk(m, resolution, tile)) return 0;
    uint8_t b[DAM_TXL_ENTRY];
    std::memcpy(b, entry->name, 16);
    vPutI32(b + 16, entry->left), vPutI32(b + 20, entry->top), vPutI32(b + 24, entry->width);
    vPutI32(b + 28, entry->height);
    const int64_t at = (int64_t)m->offsets[resolution - 1] + (int64_t)tile * DAM_TXL_ENTRY;
    // The offset comes from the file's header, hence the range check before the cast to long. The
    // seek is also what C requires between a read and a write on the same update stream.
    return at >= 0 && at <= 0x7FFFFFFF && std::fseek(m->file, (long)at, SEEK_SET) == 0 &&
                   std::fwrite(b, 1, sizeof b, m->file) == sizeof b
               ? 1
               : 0;
}
