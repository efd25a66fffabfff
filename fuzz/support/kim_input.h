// The input of the vector-tile fuzz targets: a mutated chart file set written into a folder.
//
// Input: a count byte (low 7 bits: files, at most 6: the main file, then segments 1, 2, ...),
// then each file as a 4-byte little-endian length and its bytes (cut to what is left). Unless
// the count byte's top bit is set, the main file's segment sizes are set to the files' own,
// so that mutated segments reach the feature reader rather than the size check.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kim_input
{
constexpr size_t MAX_FILES = 6;

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    if (!bytes.empty()) (void)fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Writes "<dir>jqbmus.kim" and its segments (dir ending in "/"), the segments of an earlier
// input removed; false when the input holds no file.
inline bool WriteSet(const uint8_t* data, size_t size, const std::string& dir)
{
    if (size < 1) return false;
    const size_t files = std::min<size_t>(data[0] & 0x7F, MAX_FILES);
    const bool bFixSizes = (data[0] & 0x80) == 0;
    std::vector<std::vector<uint8_t>> parts;
    size_t at = 1;
    for (size_t i = 0; i < files && at + 4 <= size; ++i)
    {
        const uint32_t len = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        at += 4;
        const size_t n = std::min<size_t>(len, size - at);
        parts.emplace_back(data + at, data + at + n);
        at += n;
    }
    if (parts.empty()) return false;
    std::vector<uint8_t>& main = parts[0];
    if (bFixSizes && main.size() >= 21)
    {
        const size_t table = 21 + main[20];
        const size_t segments = main[6] | main[7] << 8;
        for (size_t i = 0; i < segments && i + 1 < parts.size() && table + 4 * i + 4 <= main.size(); ++i)
            for (int k = 0; k < 4; ++k)
                main[table + 4 * i + k] = (uint8_t)(parts[i + 1].size() >> (8 * k));
    }
    for (size_t i = 1; i < MAX_FILES; ++i)
        (void)remove((dir + "jqbmus.k0" + std::to_string(i)).c_str());
    WriteAll(dir + "jqbmus.kim", main);
    for (size_t i = 1; i < parts.size(); ++i)
        WriteAll(dir + "jqbmus.k0" + std::to_string(i), parts[i]);
    return true;
}
} // namespace kim_input
