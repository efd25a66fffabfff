// zlib for terrain blocks and validity maps: zlib's status (0 success); *pCapacity in, length
// out.
#pragma once
#include <cstdint>

int Zipper_DecodeData(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t* pCapacity);
int Zipper_EncodeData(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t* pCapacity, int level);
