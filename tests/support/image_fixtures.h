// Picture fixtures for the image toolkit's tests, written with libjpeg and OpenJPEG's encoder
// directly (not through the toolkit): synthetic RGB photos, JPEG files, TPG files in each
// shared-header form, JPEG 2000 files tiled or not, and helpers to cut or patch them.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A smooth synthetic photo (gradients, rings and a few hard edges), RGB, row by row.
Bytes Fix_Photo(int width, int height, int seed = 0);
// One JPEG stream of the RGB pixels (grey ones with components 1).
Bytes Fix_Jpeg(const Bytes& rgb, int width, int height, int quality = 92, int components = 3);
bool Fix_WriteFile(const std::string& path, const Bytes& bytes);
Bytes Fix_ReadFile(const std::string& path);

enum FixShared
{
    FIX_SHARED_BUILTIN, // offset 0, size 10: tiles continue a JFIF stream from its 11th byte
    FIX_SHARED_NONE,    // size 0: each tile holds its whole stream
    FIX_SHARED_STORED,  // the tiles' common start stored in the file
};
struct FixTpg
{
    int edge = 256;
    FixShared shared = FIX_SHARED_BUILTIN;
    std::set<std::pair<int, int>> emptyTiles = {}; // (column, row) stored without data
    std::string magic = "TPG100a0";
    int quality = 92;
};
// A TPG file of the RGB picture; returns its bytes.
Bytes Fix_Tpg(const Bytes& rgb, int width, int height, const FixTpg& opt = FixTpg());

// Cut and corrupt variants: the first n bytes; every stride-th byte from start flipped.
Bytes Fix_Cut(const Bytes& b, size_t n);
Bytes Fix_Corrupt(const Bytes& b, size_t start, size_t stride);

// The 32-bit little-endian word at offset, and its replacement.
uint32_t Fix_Get32(const Bytes& b, size_t offset);
void Fix_Put32(Bytes& b, size_t offset, uint32_t v);

// A JPEG 2000 file (JP2 box format, or a bare codestream when codestream is set), lossless,
// in tiles of tile x tile (0: one tile), with resolutions levels; grey pixels with components 1.
bool Fix_WriteJp2(const std::string& path, const Bytes& rgb, int width, int height, int tile,
                  int resolutions = 5, bool codestream = false, int components = 3);
// OpenJPEG's own decode of a file at reduce levels, as RGB rows; empty on failure.
Bytes Fix_DecodeJp2(const std::string& path, int reduce, int* width, int* height);

// Box downscale of RGB by factor (averages of factor x factor blocks).
Bytes Fix_BoxDown(const Bytes& rgb, int width, int height, int factor);
// PSNR in dB of two pictures of equal size (RGB bytes).
double Fix_Psnr(const Bytes& a, const Bytes& b);
// RGB565 pixels widened back to RGB bytes (top bits repeated).
Bytes Fix_From565(const uint16_t* px, size_t n);
