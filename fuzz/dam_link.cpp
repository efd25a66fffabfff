// A texture-link index file of any content through the engine's open and every entry lookup:
// resolutions and tiles in range and beyond it, entries cut short.
#include "chart3d/ZedAre.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!s_path.empty()) return 0;
    FuzzServicesOnce();
    s_path = "/tmp/lorvat-fuzz-dam-link-" + std::to_string(getpid()) + ".D2T";
    atexit([] { std::remove(s_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    (void)LLVMFuzzerInitialize(nullptr, nullptr);
    FILE* f = std::fopen(s_path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (OpenTextureLinkFile(s_path.c_str()))
    {
        char name[17];
        int left, top, width, height;
        for (int r = -1; r <= 6; ++r)
            for (int t : {-1, 0, 1, 2, 15, 16, 100000})
                (void)GetTextureLink(t, r, name, &left, &top, &width, &height);
    }
    CloseTextureLinkFile();
    return 0;
}
