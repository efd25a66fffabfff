// JPEG 2000 pictures from cards, through the toolkit's info and read calls (the decoder
// reads them from the end of the load buffer).
#include "fuzz/imagery_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzImagery_vInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (64 << 10)) return 0;
    std::string path = FuzzImagery_sFile(data, size, "jp2");
    ImageInfo info;
    // Pictures of up to a megapixel are read: the decoder zeroes buffers of a larger picture's
    // size for each read, which tells nothing more of the toolkit's reader.
    if (iitGetImageInfo(path.c_str(), &info) == 0 && (uint64_t)info.width * info.height <= (1u << 20))
    {
        FuzzImagery_vRead(path, {0, 0, info.width, info.height}, 128, 128, 2);
        FuzzImagery_vRead(path, {info.width / 4, 0, info.width / 2, info.height}, 64, 64, 3);
    }
    return 0;
}
