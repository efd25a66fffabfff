// Little helpers to look into binary files written by the program.
#pragma once
#include <cstdint>
#include <string>

// Size of a file, -1 when absent.
long FileBytes_lSize(const std::string& path);
// The little-endian 32-bit word at offset (0xFFFFFFFF... when outside the file: ok = false).
uint32_t FileBytes_u32At(const std::string& path, long offset, bool* ok = nullptr);
