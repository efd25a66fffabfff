// Textures and the validity map of a terrain tile, decoded through the load buffer on the 3D
// chart task's thread; called through the engine (zedare).
#include "chart3d/DamTileTex.h"
#include "chart3d/DamBlock.h"
#include "chart3d/DamFile.h"
#include "chart3d/DamTile.h"
#include "chart3d/DatasetMgr.h"
#include "chart3d/Jp2Codec.h"
#include "chart3d/JpegSupport.h"
#include "chart3d/Zipper.h"
#include <cstring>
#include <new>

// Reads a tile's stored picture streams and its bit map of valid cells from the tile's file and
// turns them into pixels for the caller. For a picture, the compressed bytes go into the shared
// gLoadBuffer and nDecode writes the result into the caller's image; the composite also keeps two
// decoded planes in that buffer and mixes them through gHeightColorMap. The validity map passes
// through sBufferValMap, is loaded at first use and stays with the tile until
// DamTile_ReleaseValidityMap. Because both buffers are shared, two reads must not run at the same
// time.
uint8_t gHeightColorMap[768];
static uint8_t sBufferValMap[DAM_VALMAP_SCRATCH];

namespace
{
// The tile's file, opened at its record; the record's start offset.
DamFile OpenTile(const DamTile* t, int* start)
{
    char path[260];
    DatasetMgr_GetTileFileInfo(&gDatasetMgr, t->tileIndex, path, start);
    // An empty path means the manager found no file name for the tile; the empty DamFile then
    // fails the caller's !f test.
    return path[0] ? DamFile_Open(path) : DamFile();
}

// Reads size bytes at start + offset into dst of capacity bytes: false when the range is empty,
// negative, beyond the buffer or outside the file (all in 64 bits).
bool bReadStored(FILE* f, int start, int32_t offset, int32_t size, uint8_t* dst, uint64_t capacity)
{
    // An offset of 0 is refused too, so a stream can never start at the record's own first byte.
    if (offset <= 0 || size <= 0 || (uint64_t)size > capacity) return false;
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const int64_t fileSize = std::ftell(f);
    const int64_t from = (int64_t)start + offset;
    if (fileSize < 0 || from + size > fileSize) return false;
    return DamFile_bReadAt(f, from, dst, (size_t)size);
}

// One stored stream decoded into dst at d x d pixels of bpp bytes.
int nDecode(int codec, const uint8_t* src, int32_t size, int d, int bpp, uint8_t* dst)
{
    const uint64_t bytes = (uint64_t)d * (uint64_t)d * (uint64_t)bpp;
    // Both codecs take d from the caller's texture, and the JPEG path stores the size in 32 bits.
    // At 3 bytes per pixel a width of 65535 would need 12 884 508 675 bytes and is refused here,
    // while at 1 byte it needs 4 294 836 225 and still passes.
    if (d <= 0 || bytes > 0xFFFFFFFFu) return 0;
    if (codec == DAM_CODEC_JPEG)
    {
        TJpegParams p = {};
        p.width = p.height = d;
        p.components = bpp;
        p.source = src;
        p.sourceSize = (unsigned)size;
        p.destination = dst;
        p.destinationSize = (unsigned)bytes;
        return JpegDecompress(&p);
    }
    if (codec != DAM_CODEC_JP2) return 0;
    unsigned w = 0;
    int h = 0;
    if (!Jp2_DecodeImage(src, size, &w, &h)) return 0;
    // Only a reduction by a power of two that gives exactly d x d pixels of bpp components.
    const int r = (int)w == d ? 1 : (int)(w / (unsigned)d);
    const bool pow2 = r >= 1 && (r & (r - 1)) == 0;
    // For d = 256 an image 1024 wide gives r = 4, and heights from 1021 to 1024 pass because the
    // height is rounded up. A width of 768 gives r = 3, which is no power of two, and a width of
    // 1000 also gives 3.
    if (!pow2 || (int64_t)d * r != (int64_t)w || (h + r - 1) / r != d || Jp2_Components() != bpp)
    {
        (void)Jp2_GetImage(nullptr, 0, 0); // ends the decoder
        return 0;
    }
    return Jp2_GetImage(dst, r, bytes);
}

int nReadSingle(DamTile* t, const DamTexRef& ref, int bpp, DamTexture* tex)
{
    // The texture's own width sets the decoded size, not ref.dimension, so the caller must have
    // sized image for width x width x bpp bytes. The limit of 0xFFFF also keeps the later cast to
    // int in range.
    if (ref.codec == DAM_CODEC_NONE || tex == nullptr || tex->image == nullptr || tex->bytesPerPixel != bpp ||
        tex->width == 0 || tex->width > 0xFFFF || gLoadBuffer == nullptr)
        return 0;
    int start = 0;
    DamFile f = OpenTile(t, &start);
    if (!f) return 0;
    if (!bReadStored(f.get(), start, ref.offset, ref.size, gLoadBuffer, (uint64_t)gLoadBufferSize)) return 0;
    // The compressed bytes are all in gLoadBuffer by now, so the file need not stay open while
    // decoding.
    f.reset();
    return nDecode(ref.codec, gLoadBuffer, ref.size, (int)tex->width, bpp, tex->image);
}
} // namespace

int DamTile_GetTextureInfo(const DamTile* t, int type, DamTextureInfo* info)
{
    *info = DamTextureInfo{};
    // A known type that the tile lacks still returns 1, with the cleared info and present at 0; a
    // return of 0 means the type itself is unknown.
    const DamTexRef* ref = nullptr;
    int bpp = 1;
    switch (type)
    {
    case DAM_TEX_RGB:
        ref = &t->rgb, bpp = 3;
        break;
    case DAM_TEX_HEIGHTMAP:
        ref = &t->heightMap;
        break;
    case DAM_TEX_SHADING:
        ref = &t->shading;
        break;
    case DAM_TEX_COMPOSITE:
        // The composite needs both planes. A missing shading ends here and a missing height map at
        // the common test below; the size reported is that of the height map.
        if (t->shading.codec == DAM_CODEC_NONE) return 1;
        ref = &t->heightMap, bpp = 3;
        break;
    default:
        return 0;
    }
    if (ref->codec == DAM_CODEC_NONE) return 1;
    info->width = info->height = ref->dimension;
    info->bytesPerPixel = bpp;
    info->present = 1;
    return 1;
}

int DamTile_ReadRGBTexture(DamTile* t, DamTexture* tex)
{
    return nReadSingle(t, t->rgb, 3, tex);
}

int DamTile_ReadHeightMap(DamTile* t, DamTexture* tex)
{
    return nReadSingle(t, t->heightMap, 1, tex);
}

int DamTile_ReadShading(DamTile* t, DamTexture* tex)
{
    return nReadSingle(t, t->shading, 1, tex);
}

int DamTile_ReadCompositeTexture(DamTile* t, DamTexture* tex)
{
    const DamTexRef& hm = t->heightMap;
    const DamTexRef& sh = t->shading;
    if (hm.codec == DAM_CODEC_NONE || sh.codec == DAM_CODEC_NONE || tex == nullptr || tex->image == nullptr ||
        tex->bytesPerPixel != 3 || tex->width == 0 || tex->width > 0xFFFF || gLoadBuffer == nullptr ||
        hm.size <= 0 || sh.size <= 0)
        return 0;
    // Both planes are decoded at the texture's width, whatever sizes they were stored in, so that
    // one index addresses the same pixel in each.
    const int d = (int)tex->width;
    const uint64_t pixels = (uint64_t)d * (uint64_t)d;
    // Load buffer: compressed height map, compressed shading, decoded height map, decoded shading.
    if ((uint64_t)hm.size + (uint64_t)sh.size + 2 * pixels > (uint64_t)gLoadBufferSize) return 0;
    int start = 0;
    DamFile f = OpenTile(t, &start);
    if (!f) return 0;
    // The four regions lie back to back without gaps. With streams of 1000 and 600 bytes and d =
    // 256, the shading stream starts at 1000, the height pixels at 1600 and the shading pixels at
    // 67136, ending at 132672.
    uint8_t* hz = gLoadBuffer;
    uint8_t* sz = hz + hm.size;
    uint8_t* hpx = sz + sh.size;
    uint8_t* spx = hpx + pixels;
    if (!bReadStored(f.get(), start, hm.offset, hm.size, hz, (uint64_t)hm.size) ||
        !bReadStored(f.get(), start, sh.offset, sh.size, sz, (uint64_t)sh.size))
        return 0;
    f.reset();
    if (!nDecode(hm.codec, hz, hm.size, d, 1, hpx) || !nDecode(sh.codec, sz, sh.size, d, 1, spx)) return 0;
    uint8_t* out = tex->image;
    for (uint64_t i = 0; i < pixels; ++i)
    {
        // The colour table runs from high to low: height 255 takes the entry at byte 0, height 0
        // the one at byte 765.
        const uint8_t* c = &gHeightColorMap[3 * (255 - hpx[i])];
        // The shade scales the colour by (shade + 1) / 256 with rounding. Shade 255 leaves a
        // colour of 200 unchanged: 256 * 200 >> 7 is 400, and 401 >> 1 is 200. Shade 127 gives
        // 100. The largest result is 255, so the cast to a byte loses nothing.
        const unsigned s = spx[i] + 1u;
        for (int k = 0; k < 3; ++k)
            *out++ = (uint8_t)((((s * c[k]) >> 7) + 1) >> 1);
    }
    return 1;
}

int DamTile_ReadTexture(DamTile* t, int type, DamTexture* tex)
{
    switch (type)
    {
    case DAM_TEX_RGB:
        return DamTile_ReadRGBTexture(t, tex);
    case DAM_TEX_HEIGHTMAP:
        return DamTile_ReadHeightMap(t, tex);
    case DAM_TEX_SHADING:
        return DamTile_ReadShading(t, tex);
    case DAM_TEX_COMPOSITE:
        return DamTile_ReadCompositeTexture(t, tex);
    default:
        return 0;
    }
}

int DamTile_GetHMapMinMax(const DamTile* t, float* min, float* max)
{
    // Equal limits give no range to scale by, so they count as no height map; min and max are then
    // left unwritten.
    if (t->heightMap.codec == DAM_CODEC_NONE || t->heightMapMin == t->heightMapMax) return 0;
    *min = t->heightMapMin;
    *max = t->heightMapMax;
    return 1;
}

// ---- validity map --------------------------------------------------------------------------

// Bytes of the decoded map: one bit per grid cell.
static uint64_t nMapBytes(const DamTile* t)
{
    // The map covers the cells between grid points, one fewer than the points on each side: a grid
    // of 1025 has 1024 x 1024 cells, or 131072 bytes. Sizes 0 and 1 have no cells and give 0.
    const uint64_t cells = t->gridSize > 1 ? (uint64_t)(t->gridSize - 1) * (t->gridSize - 1) : 0;
    return cells / 8;
}

int DamTile_LoadValidityMap(DamTile* t)
{
    // A tile without a stored map also answers DAM_OK, so callers test validityOffset before they
    // use validityMap.
    if (t->validityOffset == 0 || t->validityMap != nullptr) return DAM_OK;
    if (t->validitySize > DAM_VALMAP_SCRATCH) return DAM_ERR_MAP_SIZE;
    // zlib expands at most about 1 032 to 1: a larger map cannot come from 32 768 bytes.
    const uint64_t bytes = nMapBytes(t);
    if (bytes == 0 || bytes > 1032ull * DAM_VALMAP_SCRATCH) return DAM_ERR_FORMAT;
    int start = 0;
    DamFile f = OpenTile(t, &start);
    if (!f) return DAM_ERR_OPEN;
    if (!bReadStored(f.get(), start, t->validityOffset, t->validitySize, sBufferValMap, sizeof sBufferValMap))
        return DAM_ERR_SHORT;
    f.reset();
    // Zero-filled, so bytes the decoder does not write read as invalid cells.
    uint8_t* map = new (std::nothrow) uint8_t[bytes]();
    if (map == nullptr) return DAM_ERR_FORMAT;
    uint32_t cap = (uint32_t)bytes;
    if (Zipper_DecodeData(sBufferValMap, (uint32_t)t->validitySize, map, &cap) != 0)
    {
        delete[] map;
        return DAM_ERR_FORMAT;
    }
    // Ownership passes to the tile only after a successful decode; after a failure the pointer
    // stays null and the next query tries again.
    t->validityMap = map;
    return DAM_OK;
}

void DamTile_ReleaseValidityMap(DamTile* t)
{
    delete[] t->validityMap;
    t->validityMap = nullptr;
}

int DamTile_IsValidPoint(DamTile* t, int gx, int gy)
{
    // Without a stored map every point counts as valid, even one outside the grid, since this test
    // comes before the range check.
    if (t->validityOffset == 0) return 1;
    const int cells = t->gridSize - 1;
    if (gx < 0 || gy < 0 || gx >= cells || gy >= cells) return 0;
    if (t->validityMap == nullptr && DamTile_LoadValidityMap(t) != DAM_OK) return 0;
    // Cells run row by row with the highest bit first. For a grid of 65 there are 64 cells a row,
    // so gx = 10, gy = 2 is cell 138: byte 17, mask 0x80 >> 2.
    const uint64_t i = (uint64_t)gy * (uint64_t)cells + (uint64_t)gx;
    if (i / 8 >= nMapBytes(t)) return 0;
    return (t->validityMap[i / 8] & (0x80 >> (i % 8))) != 0;
}

int DamTile_GetValidityMap(DamTile* t, DamTexture* tex)
{
    if (t->validityOffset == 0 || tex == nullptr || tex->image == nullptr) return 0;
    if (t->validityMap == nullptr && DamTile_LoadValidityMap(t) != DAM_OK) return 0;
    // The image must have exactly one pixel per cell; this also keeps the loop below within the
    // bytes that nMapBytes gave the map.
    if (tex->width + 1 != t->gridSize || tex->height != tex->width) return 0;
    const uint64_t bytes = (uint64_t)tex->width * tex->width / 8;
    const int bpp = tex->bytesPerPixel;
    if (bpp < 1 || bpp > 3) return 1;
    uint8_t* out = tex->image;
    for (uint64_t b = 0; b < bytes; ++b)
        for (int bit = 0; bit < 8; ++bit)
        {
            // Each bit becomes one pixel whose bytes are all 0xFF for valid or all 0x00 for
            // invalid, in the bit order that DamTile_IsValidPoint uses.
            const uint8_t v = (t->validityMap[b] & (0x80 >> bit)) ? 0xFF : 0x00;
            std::memset(out, v, (size_t)bpp);
            out += bpp;
        }
    return 1;
}
