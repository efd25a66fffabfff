// Build-time generator of the built-in lake-chart card picture: an 800 x 480 8-bit RGB PNG of
// banded depth contours, every row with filter 0, the image data in IDAT chunks of 16 384
// bytes, padded by a tEXt chunk to exactly the size the card code serves.
// Usage: lakepng OUT.png SIZE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
constexpr int W = 800, H = 480, IDAT_SIZE = 16384;

void put32(std::string& s, unsigned v)
{
    for (int i = 3; i >= 0; --i)
        s.push_back((char)(v >> (8 * i)));
}

void chunk(std::string& png, const char* type, const std::string& data)
{
    put32(png, (unsigned)data.size());
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, (unsigned)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
}

// Depth in metres of a made-up lake: two basins, a shore along the left and bottom edges.
double depth(int x, int y)
{
    double a = std::hypot((x - 520) / 260.0, (y - 250) / 170.0);
    double b = std::hypot((x - 260) / 150.0, (y - 330) / 110.0);
    double d = 24.0 * std::exp(-a * a * 1.6) + 15.0 * std::exp(-b * b * 1.8);
    double shore = std::min(x / 90.0, (H - 1 - y) / 70.0);
    return shore < 1.0 ? d * shore - (1.0 - shore) * 3.0 : d;
}

void pixel(int x, int y, unsigned char* rgb)
{
    static const unsigned char bands[][3] = {{214, 236, 250}, {186, 222, 246}, {156, 204, 238},
                                             {126, 184, 228}, {98, 162, 214},  {72, 140, 198},
                                             {50, 118, 180},  {32, 96, 160}};
    double d = depth(x, y);
    if (d < 0)
    {
        rgb[0] = 226, rgb[1] = 214, rgb[2] = 170; // land
        return;
    }
    int band = std::min(7, (int)(d / 3.0));
    // A contour line where the band changes against the next pixel to the right or below.
    bool edge = std::min(7, (int)(depth(x + 1, y) / 3.0)) != band ||
                std::min(7, (int)(depth(x, y + 1) / 3.0)) != band;
    const unsigned char* c = bands[band];
    // A fixed ripple texture on the water (a small hash of the position, one step of green and blue).
    unsigned h = (unsigned)x * 73856093u ^ (unsigned)y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int g = (int)(h & 1), b = (int)((h >> 1) & 1);
    rgb[0] = edge ? 40 : c[0], rgb[1] = edge ? 70 : (unsigned char)(c[1] - g);
    rgb[2] = edge ? 110 : (unsigned char)(c[2] - b);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const long want = atol(argv[2]);
    std::vector<unsigned char> raw;
    raw.reserve((size_t)H * (1 + 3 * W));
    for (int y = 0; y < H; ++y)
    {
        raw.push_back(0); // filter 0
        for (int x = 0; x < W; ++x)
        {
            unsigned char rgb[3];
            pixel(x, y, rgb);
            raw.insert(raw.end(), rgb, rgb + 3);
        }
    }
    uLongf zlen = compressBound((uLong)raw.size());
    std::vector<unsigned char> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), (uLong)raw.size(), 9) != Z_OK) return 1;

    std::string ihdr;
    put32(ihdr, W);
    put32(ihdr, H);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, filter 0, no interlace
    const long idats = ((long)zlen + IDAT_SIZE - 1) / IDAT_SIZE;
    const long fixed = 8 + (12 + 13) + 12 + (long)zlen + 12 * idats + 12;
    const std::string keyword = std::string("Comment") + '\0';
    const long fill = want - fixed - (long)keyword.size();
    if (fill < 0)
    {
        fprintf(stderr, "lakepng: picture compresses to %lu bytes, too large for %ld\n", zlen, want);
        return 1;
    }
    std::string text = keyword;
    const char* words = "Lake-chart card. ";
    while ((long)text.size() < (long)keyword.size() + fill)
        text.push_back(words[(text.size() - keyword.size()) % strlen(words)]);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "tEXt", text);
    for (long off = 0; off < (long)zlen; off += IDAT_SIZE)
        chunk(png, "IDAT",
              std::string(reinterpret_cast<char*>(z.data()) + off,
                          (size_t)std::min<long>(IDAT_SIZE, (long)zlen - off)));
    chunk(png, "IEND", "");
    if ((long)png.size() != want) return 1;
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(png.data(), 1, png.size(), f) != png.size() || fclose(f) != 0) return 1;
    return 0;
}
