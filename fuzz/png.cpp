// PNG files from outside (cards, references): any bytes through the reader.
#include "graphics/g_png.h"
#include "fuzz/support/fuzz_root.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Each input overwrites one file, whose path is fixed at start-up, because the reader takes a path
// and not bytes.
static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_path = FuzzRootOnce() + "/input.png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    FILE* f = fopen(s_path.c_str(), "wb");
    if (!f) return 0;
    (void)!fwrite(data, 1, size, f);
    fclose(f);
    std::vector<COLOR> pixels;
    U32 w = 0, h = 0;
    // A read may fail freely; one that succeeds must keep both limits and give w * h pixels, 6 for
    // 3 x 2.
    if (G_PNG_bReadRgb565(s_path.c_str(), pixels, &w, &h) &&
        (w > G_PNG_MAX_WIDTH || h > G_PNG_MAX_HEIGHT || pixels.size() != (size_t)w * h))
        __builtin_trap();
    return 0;
}
