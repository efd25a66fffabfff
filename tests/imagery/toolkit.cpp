/*
 * Restarts the image toolkit over zeroed file-level buffers that outlive the set-up call, and
 * reports how full a cache is afterwards.
 */
#include "imagery/toolkit.h"
#include "support/temp_dirs.h"
#include <vector>

namespace
{
std::vector<unsigned char> s_load;
std::vector<unsigned char> s_cache[3];
} // namespace

void Toolkit_vSetUp(int loadBytes)
{
    static const int sizes[3] = {256, 128, 64}, counts[3] = {64, 128, 256};
    // Shutdown comes first because the assigns below can move the buffers that an earlier set-up
    // passed in.
    iitShutdown();
    s_load.assign((size_t)loadBytes, 0);
    unsigned char* buffers[3];
    for (int i = 0; i < 3; ++i)
    {
        s_cache[i].assign(IitCacheBufferBytes(sizes[i], counts[i]), 0);
        buffers[i] = s_cache[i].data();
    }
    (void)iitSetInterpolationMethod(ITL_NEAREST);
    (void)iitSetResamplingThreshold(1.3f);
    (void)iitInitToolkit(s_load.data(), loadBytes, 3, sizes, counts, buffers);
}

std::string Toolkit_sPath(const std::string& name)
{
    return TempDirs_sData() + "/" + name;
}

int Toolkit_nUsedSlots(int edge)
{
    TileCache* c = IitFindCache(edge);
    int n = 0;
    // With no cache for that edge the loop never runs and the count is 0.
    for (int i = 0; c && i < c->tileCount; ++i)
        n += c->tiles[i].filename[0] != 0;
    return n;
}
