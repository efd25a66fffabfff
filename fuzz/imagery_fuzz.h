// Shared by the picture fuzz targets: the services, the image toolkit over buffers of the
// 3D task's sizes, and a scratch file the input is written to (the readers take paths).
#pragma once
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "imagery/iit.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline void FuzzImagery_vInit(void)
{
    (void)FuzzRootOnce();
    FuzzServicesOnce();
    static std::vector<unsigned char> s_load(3145728), s_c0(IitCacheBufferBytes(256, 64)),
        s_c1(IitCacheBufferBytes(128, 128)), s_c2(IitCacheBufferBytes(64, 256));
    static const int sizes[3] = {256, 128, 64}, counts[3] = {64, 128, 256};
    unsigned char* buffers[3] = {s_c0.data(), s_c1.data(), s_c2.data()};
    (void)iitInitToolkit(s_load.data(), (int)s_load.size(), 3, sizes, counts, buffers);
}

// Writes the input to a file of this process named with the extension; its path. The file
// lies in the fuzz root, in memory where the machine has it (the readers take paths).
inline std::string FuzzImagery_sFile(const uint8_t* data, size_t size, const char* ext)
{
    std::string path = FuzzRootOnce() + "/in." + ext;
    FILE* f = fopen(path.c_str(), "wb");
    if (f)
    {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
    return path;
}

// Reads region src of the picture into a destination of w x h x depth.
inline void FuzzImagery_vRead(const std::string& path, ItlRect src, int w, int h, int depth)
{
    std::vector<unsigned char> px((size_t)w * h * depth);
    ItlImage img = {px.data(), w, h, depth, (unsigned)px.size()};
    ItlRect dst = {0, 0, w, h};
    (void)iitReadImage(path.c_str(), &img, &src, &dst);
}
