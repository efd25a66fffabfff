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

inline std::string FileName(const std::string& dir, size_t n)
{
    return n == 0 ? dir + "jqbmus.kim" : dir + "jqbmus.k0" + std::to_string(n);
}

// The input's files, the main file first; none when the input holds no file.
inline std::vector<std::vector<uint8_t>> Files(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint8_t>> parts;
    if (size < 1) return parts;
    const size_t files = std::min<size_t>(data[0] & 0x7F, MAX_FILES);
    const bool bFixSizes = (data[0] & 0x80) == 0;
    size_t at = 1;
    for (size_t i = 0; i < files && at + 4 <= size; ++i)
    {
        const uint32_t len = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        at += 4;
        const size_t n = std::min<size_t>(len, size - at);
        parts.emplace_back(data + at, data + at + n);
        at += n;
    }
    if (parts.empty()) return parts;
    std::vector<uint8_t>& main = parts[0];
    if (bFixSizes && main.size() >= 21)
    {
        const size_t table = 21 + main[20];
        const size_t segments = main[6] | main[7] << 8;
        for (size_t i = 0; i < segments && i + 1 < parts.size() && table + 4 * i + 4 <= main.size(); ++i)
            for (int k = 0; k < 4; ++k)
                main[table + 4 * i + k] = (uint8_t)(parts[i + 1].size() >> (8 * k));
    }
    return parts;
}

// Writes "<dir>jqbmus.kim" and its segments (dir ending in "/"), the segments of an earlier
// input removed; false when the input holds no file.
inline bool WriteSet(const uint8_t* data, size_t size, const std::string& dir)
{
    const std::vector<std::vector<uint8_t>> parts = Files(data, size);
    if (parts.empty()) return false;
    for (size_t i = 1; i < MAX_FILES; ++i)
        (void)remove(FileName(dir, i).c_str());
    for (size_t i = 0; i < parts.size(); ++i)
        WriteAll(FileName(dir, i), parts[i]);
    return true;
}

// A folder of the set as last written: a set writes only the files that differ from the last
// one and removes those it lacks (most mutations change one file).
class Folder
{
  public:
    explicit Folder(std::string dir = "") : m_dir(std::move(dir)) {}
    void Write(const std::vector<std::vector<uint8_t>>& files)
    {
        for (size_t i = 0; i < MAX_FILES; ++i)
        {
            const bool bHad = !m_bKnown || i < m_files.size();
            if (i < files.size())
            {
                if (!m_bKnown || i >= m_files.size() || m_files[i] != files[i])
                    WriteAll(FileName(m_dir, i), files[i]);
            }
            else if (bHad)
                (void)remove(FileName(m_dir, i).c_str());
        }
        m_files = files;
        m_bKnown = true;
    }
    // Something else changed the folder: the next set is written whole.
    void Forget() { m_bKnown = false; }

  private:
    std::string m_dir;
    std::vector<std::vector<uint8_t>> m_files;
    bool m_bKnown = false;
};
} // namespace kim_input
