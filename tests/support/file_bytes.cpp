/*
 * Reads sizes and single words from files on disk, opening the file anew for each word.
 */
#include "support/file_bytes.h"
#include <cstdio>
#include <sys/stat.h>

long FileBytes_lSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

uint32_t FileBytes_u32At(const std::string& path, long offset, bool* ok)
{
    unsigned char b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    bool good = false;
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        good = fseek(f, offset, SEEK_SET) == 0 && fread(b, 1, 4, f) == 4;
        fclose(f);
    }
    if (ok) *ok = good;
    // Put together byte by byte, so the host's byte order does not matter: 78 56 34 12 gives
    // 0x12345678.
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}
