// Reading the engine's card files: little-endian fields of records read as bytes, and files
// opened under the host root and closed by their owner.
#pragma once
#include "cards/u_file.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

struct DamFileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
typedef std::unique_ptr<FILE, DamFileCloser> DamFile;

inline DamFile DamFile_Open(const char* path)
{
    return DamFile(std::fopen(U_FILE_sHostPath(path).c_str(), "rb"));
}

// n bytes at offset; false for an offset outside the file's range or a short read.
inline bool DamFile_bReadAt(FILE* f, int64_t offset, void* dst, size_t n)
{
    return offset >= 0 && offset <= 0x7FFFFFFF && std::fseek(f, (long)offset, SEEK_SET) == 0 &&
           std::fread(dst, 1, n, f) == n;
}

// Little-endian fields of a record in memory.
struct DamLE
{
    const uint8_t* p;
    uint16_t u16(int o) const { return (uint16_t)(p[o] | (p[o + 1] << 8)); }
    int32_t i32(int o) const
    {
        return (int32_t)((uint32_t)p[o] | ((uint32_t)p[o + 1] << 8) | ((uint32_t)p[o + 2] << 16) |
                         ((uint32_t)p[o + 3] << 24));
    }
    float f32(int o) const
    {
        const uint32_t v = (uint32_t)i32(o);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    double f64(int o) const
    {
        const uint64_t v = (uint64_t)(uint32_t)i32(o) | ((uint64_t)(uint32_t)i32(o + 4) << 32);
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
};

// n little-endian int32 at offset.
inline bool DamFile_bReadI32s(FILE* f, int64_t offset, int32_t* dst, size_t n)
{
    std::vector<uint8_t> raw(n * 4);
    if (!DamFile_bReadAt(f, offset, raw.data(), raw.size())) return false;
    const DamLE le{raw.data()};
    for (size_t i = 0; i < n; ++i)
        dst[i] = le.i32((int)(4 * i));
    return true;
}
