// JPEG pictures from cards, through the memory calls and the toolkit's info and read calls.
#include "fuzz/imagery_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzImagery_vInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (256 << 10)) return 0;
    TJpegParams p = {};
    p.source = data;
    p.sourceSize = (unsigned)size;
    // The 64-bit product cannot wrap before the comparison, which caps the buffer at 4194304
    // bytes, for example 1024 x 1024 x 4.
    if (TJpegGetInfo(&p) && (uint64_t)p.width * p.height * p.components <= (1 << 22))
    {
        std::vector<unsigned char> out((size_t)p.width * p.height * p.components);
        p.destination = out.data();
        p.destinationSize = (unsigned)out.size();
        (void)TJpegDecompress(&p);
        (void)TJpegDecompressScale(&p, 1, 4);
    }
    // This runs even when the memory calls refuse the data, so both readers see every input within
    // the size limit.
    std::string path = FuzzImagery_sFile(data, size, "jpg");
    ImageInfo info;
    if (iitGetImageInfo(path.c_str(), &info) == 0)
    {
        FuzzImagery_vRead(path, {0, 0, info.width, info.height}, 97, 61, 2);
        // The negative start puts part of the requested area outside the picture.
        FuzzImagery_vRead(path, {-3, 5, info.width, info.height}, 40, 40, 3);
    }
    return 0;
}
