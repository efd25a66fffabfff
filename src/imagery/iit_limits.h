// Size arithmetic of the image toolkit, in 64 bits so that no product of header or caller
// values wraps, and the largest block the partition allocator can give (a larger request
// would end the process).
#pragma once
#include <cstdint>

// width x height x depth, 0 when any of them is not positive.
inline uint64_t IitImageBytes(int64_t width, int64_t height, int64_t depth)
{
    if (width <= 0 || height <= 0 || depth <= 0) return 0;
    unsigned __int128 n = (unsigned __int128)width * (uint64_t)height * (uint64_t)depth;
    return n > UINT64_MAX ? UINT64_MAX : (uint64_t)n;
}

// Usable bytes of the largest partition block.
uint64_t IitMaxBlockBytes(void);
