// The toolkit's JPEG 2000 picture: open, properties, region decodes, and the callbacks the
// decoder reads, writes and allocates through.
#include "imagery/lw_interface.h"
#include "imagery/iit.h"
#include "platform/jp2_decompress.h"
#include "lsvc/h_memory.h"
#include <cstring>

namespace
{
// Holds one open JPEG 2000 picture for the platform decoder. An open call starts the decoder with
// the allocation and read callbacks, LwGetInfo and LwDecompress then work through gLwHandle, and
// pixels arrive through Lw_Decomp_Write. The memory and file calls share that handle, so close one
// picture, with the close that matches its open, before opening the next.
JP2_Decomp_Handle gLwHandle = nullptr;
FILE* gDecompInput = nullptr;
LwMemStream gDecompMemInput = {0, nullptr};

void prvEnd()
{
    if (gLwHandle) (void)JP2_Decompress_End(gLwHandle);
    gLwHandle = nullptr;
}

// A failure ends the decoder and forgets the stream.
int prvFail()
{
    // Leaves gDecompInput open: a picture opened from its file still needs LwFileClose after a
    // failure.
    prvEnd();
    gDecompMemInput = {0, nullptr};
    return 0;
}
} // namespace

void* Lw_Malloc(size_t size, void*)
{
    // The allocator takes 32 bits; a request of 0x100000010 would otherwise shrink to 16 bytes.
    if (size > 0xFFFFFFFFu) return nullptr;
    return H_MEMORY_pvMalloc((uint32_t)size);
}

void* Lw_Free(void* ptr, void*)
{
    H_MEMORY_vFree(ptr);
    return nullptr;
}

long Lw_Decomp_MemRead(unsigned char* dst, long offset, long count, void* stream)
{
    const LwMemStream* s = static_cast<const LwMemStream*>(stream);
    if (s == nullptr || s->data == nullptr || offset < 0 || count <= 0) return 0;
    if (offset >= s->size) return 0;
    // Written as a subtraction so that offset + count cannot overflow.
    if (count <= s->size - offset)
    {
        memcpy(dst, s->data + offset, (size_t)count);
        return count;
    }
    long have = s->size - offset;
    // A read across the end is padded with zeros: size 1000, offset 990 and count 32 copy 10
    // bytes, clear the other 22 and return 10.
    memset(dst, 0, (size_t)count);
    memcpy(dst, s->data + offset, (size_t)have);
    return have;
}

long Lw_Decomp_Read(unsigned char* dst, long offset, long count, void* file)
{
    FILE* f = static_cast<FILE*>(file);
    if (f == nullptr || offset < 0 || count <= 0 || fseek(f, offset, SEEK_SET) != 0) return 0;
    return (long)fread(dst, 1, (size_t)count, f);
}

int Lw_Decomp_Write(const unsigned char* samples, int component, long row, long column, long count,
                    void* output)
{
    const LwOutput* o = static_cast<const LwOutput*>(output);
    if (o == nullptr) return -3;
    // Samples outside the image are the decoder's mistake: stop rather than write them.
    if (component < 0 || component >= o->depth || row < 0 || row >= o->height || column < 0 || count < 0 ||
        column + count > o->width)
        return -3;
    // Components are interleaved: with depth 3 and width 100, component 1 at row 2, column 5
    // starts at 3 * 205 + 1 = 616 and steps by 3.
    unsigned char* p = o->data + (size_t)o->depth * ((size_t)row * o->width + column) + component;
    for (long i = 0; i < count; ++i, p += o->depth)
        *p = samples[i];
    return 0;
}

int LwHeldBytes(void)
{
    // A picture opened with LwFileOpen takes no load buffer, so it is not counted.
    return gDecompMemInput.data ? gDecompMemInput.size : 0;
}

int LwMemOpen(const char* path)
{
    gDecompMemInput = {0, nullptr};
    gLwHandle = nullptr;
    unsigned char* buffer = iitLoadBufferStart();
    const int bufferSize = iitLoadBufferSize();
    FILE* f = path && buffer ? fopen(path, "rb") : nullptr;
    if (f == nullptr) return 0;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    bool ok = size > 0 && size <= bufferSize && fseek(f, 0, SEEK_SET) == 0;
    // Placed against the end so that the front stays free: a file of 200000 bytes in a buffer of
    // 1000000 starts at 800000.
    unsigned char* at = ok ? buffer + bufferSize - size : nullptr;
    ok = ok && fread(at, 1, (size_t)size, f) == (size_t)size;
    fclose(f);
    if (!ok) return 0;
    // Set before the start, which is given this record's address and may read through it.
    gDecompMemInput = {(int)size, at};
    if (JP2_Decompress_Start(&gLwHandle, Lw_Malloc, nullptr, Lw_Free, nullptr, Lw_Decomp_MemRead,
                             &gDecompMemInput) == 0)
        return 1;
    return prvFail();
}

void LwMemClose(void)
{
    prvEnd();
    gDecompMemInput = {0, nullptr};
}

int LwFileOpen(const char* path)
{
    gLwHandle = nullptr;
    gDecompInput = path ? fopen(path, "rb") : nullptr;
    if (gDecompInput == nullptr) return 0;
    if (JP2_Decompress_Start(&gLwHandle, Lw_Malloc, nullptr, Lw_Free, nullptr, Lw_Decomp_Read,
                             gDecompInput) == 0)
        return 1;
    prvEnd();
    return 0;
}

void LwFileClose(void)
{
    // The decoder reads through the file, so it has to end first.
    prvEnd();
    if (gDecompInput) fclose(gDecompInput);
    gDecompInput = nullptr;
}

int LwGetInfo(LwImageInfo* info)
{
    if (gLwHandle == nullptr) return prvFail();
    int* fields[] = {&info->width,  &info->height, &info->components, &info->bitsPerComponent, &info->prop5,
                     &info->prop20, &info->tiled,  &info->tileWidth,  &info->tileHeight};
    // Must stay in the order of fields: the loop pairs the two arrays by index.
    const int ids[] = {JP2_PROP_WIDTH, JP2_PROP_HEIGHT,     JP2_PROP_COMPONENTS,
                       JP2_PROP_BITS,  JP2_PROP_SUBSAMPLED, JP2_PROP_FORMAT,
                       JP2_PROP_TILED, JP2_PROP_TILE_WIDTH, JP2_PROP_TILE_HEIGHT};
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
        if (JP2_Decompress_GetProp(gLwHandle, ids[i], fields[i], 0, 0) != 0) return prvFail();
    if (info->tiled == 0)
    {
        info->tiled = 1;
        info->tileWidth = info->width;
        info->tileHeight = info->height;
    }
    return 1;
}

int LwCompatible(const LwImageInfo* info)
{
    // prop5 and prop20 hold JP2_PROP_SUBSAMPLED and JP2_PROP_FORMAT, as paired in LwGetInfo.
    return info->bitsPerComponent == 8 && info->prop5 != 1 && (info->prop20 == 10 || info->prop20 == 20);
}

int LwDecompress(ItlImage* dst, const ItlRect* region, int reduction)
{
    if (gLwHandle == nullptr) return prvFail();
    // Lives in this stack frame, so the decoder is given its address on each call and must not use
    // it after the return.
    LwOutput out = {dst->width, dst->height, dst->depth, dst->data};
    if (JP2_Decompress_SetProp(gLwHandle, JP2_PROP_WRITE_PARAM, reinterpret_cast<JP2_Property_Value>(&out)) !=
            0 ||
        JP2_Decompress_SetProp(gLwHandle, JP2_PROP_WRITE_CALLBACK,
                               reinterpret_cast<JP2_Property_Value>(&Lw_Decomp_Write)) != 0 ||
        JP2_Decompress_SetProp(gLwHandle, JP2_PROP_REDUCTION, reduction) != 0 ||
        JP2_Decompress_Region(gLwHandle, region->left, (long)region->left + region->width, region->top,
                              (long)region->top + region->height) != 0)
        return prvFail();
    return 1;
}
