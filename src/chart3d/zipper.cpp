// zlib decoding and encoding of terrain blocks and validity maps; no state, the caller's
// thread (the 3D chart task's).
#include "chart3d/Zipper.h"
#include <zlib.h>

int Zipper_DecodeData(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t* pCapacity)
{
    uLongf cap = *pCapacity;
    const int r = uncompress(dst, &cap, src, srcLen);
    *pCapacity = (uint32_t)cap;
    return r;
}

int Zipper_EncodeData(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t* pCapacity, int level)
{
    uLongf cap = *pCapacity;
    const int r = compress2(dst, &cap, src, srcLen, level);
    *pCapacity = (uint32_t)cap;
    return r;
}
