// The two run-length decoders and the 16-bit run images on coded data from outside: the
// first byte picks the decoder, the rest is the coded block.
#include "graphics/g_buffers.h"
#include "graphics/g_image.h"
#include "graphics/u_rle.h"
#include "graphics/u_rle_nibble.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 8192) return 0;
    const U8 kind = data[0] % 3, shape = data[1];
    std::vector<U8> in(data + 2, data + size);
    switch (kind)
    {
    case 0: // byte runs into a bounded output
    {
        std::vector<U8> out(4096 + (size_t)shape * 64);
        (void)U_RLE_s32UncompressBounded(in.data(), (U32)in.size(), out.data(), (U32)out.size());
        // What was decoded codes back and decodes to itself.
        std::vector<U8> coded(out.size() * 257 / 256 + 2), again(out.size());
        const int n = U_RLE_Compress(out.data(), coded.data(), (unsigned)out.size());
        if (U_RLE_s32UncompressBounded(coded.data(), (U32)n, again.data(), (U32)again.size()) !=
                (S32)out.size() ||
            again != out)
            __builtin_trap();
        break;
    }
    case 1: // nibble runs (icons)
    {
        std::vector<U8> out((size_t)shape * 16 + 1);
        (void)U_RLE_NIBBLE_bDecompressBounded(out.data(), in.data(), (U32)in.size(), (int)out.size());
        NIBBLE_RLE_STATE st;
        U_RLE_NIBBLE_vInitBounded(&st, in.data(), (U32)in.size());
        for (int i = 0; i < 4096 && !st.bTruncated; ++i)
            (void)U_RLE_NIBBLE_u8GetNext(&st);
        break;
    }
    default: // a 16-bit run image of the given shape over a small bitmap
    {
        std::vector<U16> words(in.size() / 2);
        if (!words.empty()) std::memcpy(words.data(), in.data(), words.size() * 2);
        IMAGE img = {words.data(), nullptr, (S32)(shape % 64) + 1, (S32)(shape / 64) * 16 + 1, 0};
        BITMAP* bmp = G_BUFFERS_pCreateBitmap(48, 40, nullptr, nullptr);
        const POINT at = {(S32)(data[1] & 7) - 4, (S32)(data[1] >> 5) - 2};
        (void)G_IMAGE_bPutBounded(bmp, &img, &at, (U32)words.size());
        G_BUFFERS_vFreeBitmap(bmp);
        break;
    }
    }
    return 0;
}
