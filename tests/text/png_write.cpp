/*
 * Writes a buffer of 565 pixels as an 8-bit RGB PNG, one row at a time; the buffer's first row
 * becomes the top of the picture, and stride counts pixels, not bytes.
 */
#include <png.h>
#include <cstdio>
#include <vector>
#include "surface.h"

bool WritePng565(const std::string& path, const U16* pixels, U32 width, U32 height, U32 stride)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here, where setjmp then gives
    // non-zero.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(3 * width);
    for (U32 y = 0; y < height; y++)
    {
        for (U32 x = 0; x < width; x++)
        {
            U16 p = pixels[y * stride + x];
            // Each channel is stretched to the full byte: 31 gives 255, and a green of 32 gives
            // 8160 / 63 = 129.
            row[3 * x] = static_cast<png_byte>(((p >> 11) & 0x1F) * 255 / 31);
            row[3 * x + 1] = static_cast<png_byte>(((p >> 5) & 0x3F) * 255 / 63);
            row[3 * x + 2] = static_cast<png_byte>((p & 0x1F) * 255 / 31);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a write error can first show here.
    return std::fclose(f) == 0;
}
