// JPEG 2000 terrain textures on a decoder handle of their own; called by the tile textures
// (damtiletex) on the 3D chart task's thread.
#include "chart3d/Jp2Codec.h"
#include "platform/jp2_decompress.h"

namespace
{
// The output descriptor and the samples the decoder has delivered into it.
struct LuraOutput
{
    LwOutput out;
    uint64_t delivered;
};

// The decoder gets this descriptor's address at start and reads through it after Jp2_DecodeImage
// has returned, so it must outlive that call. It holds the caller's pointer, so the compressed
// bytes must stay in place until the session ends.
LwMemStream gLuraDecompInput = {0, nullptr};
JP2_Decomp_Handle gLuraDecompHandle = nullptr;
LuraOutput gLuraDecompOutput = {};

// Harmless with no session open. The handle is ended before the input descriptor is cleared, so
// the decoder does not outlive its stream.
void prvEnd()
{
    if (gLuraDecompHandle) (void)JP2_Decompress_End(gLuraDecompHandle);
    gLuraDecompHandle = nullptr;
    gLuraDecompInput = {0, nullptr};
}
} // namespace

void* Lura_Malloc(size_t size, void* param)
{
    return Lw_Malloc(size, param);
}

void* Lura_Free(void* ptr, void* param)
{
    return Lw_Free(ptr, param);
}

long Lura_Decomp_Read(unsigned char* dst, long offset, long count, void* stream)
{
    return Lw_Decomp_MemRead(dst, offset, count, stream);
}

// Counts only samples that Lw_Decomp_Write accepted; Jp2_GetImage compares the total with the
// whole image.
int Lura_Decomp_Write(const unsigned char* samples, int component, long row, long column, long count,
                      void* output)
{
    LuraOutput* o = static_cast<LuraOutput*>(output);
    if (o == nullptr) return -3;
    const int r = Lw_Decomp_Write(samples, component, row, column, count, &o->out);
    if (r == 0) o->delivered += (uint64_t)count;
    return r;
}

// Opens the session and reads the image's properties; the pixels come from Jp2_GetImage. On
// failure the session is closed and *width and *height stay untouched.
int Jp2_DecodeImage(const unsigned char* data, int size, unsigned* width, int* height)
{
    prvEnd();
    if (data == nullptr || size <= 0) return 0;
    gLuraDecompInput = {size, data};
    int w = 0, h = 0, c = 0;
    if (JP2_Decompress_Start(&gLuraDecompHandle, Lura_Malloc, nullptr, Lura_Free, nullptr, Lura_Decomp_Read,
                             &gLuraDecompInput) != 0 ||
        JP2_Decompress_GetProp(gLuraDecompHandle, JP2_PROP_COMPONENTS, &c, 0, 0) != 0 ||
        JP2_Decompress_GetProp(gLuraDecompHandle, JP2_PROP_HEIGHT, &h, 0, 0) != 0 ||
        JP2_Decompress_GetProp(gLuraDecompHandle, JP2_PROP_WIDTH, &w, 0, 0) != 0 || w <= 0 || h <= 0 ||
        c <= 0)
    {
        prvEnd();
        return 0;
    }
    gLuraDecompOutput = {};
    gLuraDecompOutput.out.width = w;
    gLuraDecompOutput.out.height = h;
    gLuraDecompOutput.out.depth = c;
    if (width) *width = (unsigned)w;
    if (height) *height = h;
    return 1;
}

// The descriptor keeps its depth after a session ends, so the handle decides: ask between
// Jp2_DecodeImage and Jp2_GetImage.
int Jp2_Components(void)
{
    return gLuraDecompHandle ? gLuraDecompOutput.out.depth : 0;
}

// With a session open, each way out ends it, so a second call returns 0 until Jp2_DecodeImage runs
// again. The descriptor's size can therefore be reduced in place.
int Jp2_GetImage(unsigned char* dst, int reduction, uint64_t capacity)
{
    LuraOutput& o = gLuraDecompOutput;
    if (gLuraDecompHandle == nullptr) return 0;
    if (dst == nullptr || reduction < 1)
    {
        prvEnd();
        return 0;
    }
    // The decoder rounds a reduced size up.
    o.out.width = (o.out.width + reduction - 1) / reduction;
    o.out.height = (o.out.height + reduction - 1) / reduction;
    o.out.data = dst;
    o.delivered = 0;
    // Counted in samples: 1000 x 600 with 3 components at reduction 4 gives 250 x 150 x 3 =
    // 112500.
    const uint64_t want = (uint64_t)o.out.width * (uint64_t)o.out.height * (uint64_t)o.out.depth;
    int ok = want <= capacity;
    if (ok && reduction != 1)
        ok = JP2_Decompress_SetProp(gLuraDecompHandle, JP2_PROP_REDUCTION, reduction) == 0;
    // The write parameter and callback must be in place before decoding starts. A decode that
    // reports success but delivers too few samples still fails.
    ok = ok &&
         JP2_Decompress_SetProp(gLuraDecompHandle, JP2_PROP_WRITE_PARAM,
                                reinterpret_cast<JP2_Property_Value>(&o)) == 0 &&
         JP2_Decompress_SetProp(gLuraDecompHandle, JP2_PROP_WRITE_CALLBACK,
                                reinterpret_cast<JP2_Property_Value>(&Lura_Decomp_Write)) == 0 &&
         JP2_Decompress_Image(gLuraDecompHandle) == 0 && o.delivered == want;
    prvEnd();
    return ok ? 1 : 0;
}
