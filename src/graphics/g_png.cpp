// PNG files of RGB565 surfaces (libpng).
#include "graphics/g_png.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>

namespace
{
// Converts RGB565 pixels to 8-bit RGB PNG files and back through libpng. Writing and reading both
// open the file, create libpng's two structures, set a jump target and then move the pixels. From
// there on a libpng error jumps back to the setjmp, where the structures are destroyed and FALSE
// is returned. The FILE is held by a unique_ptr with this closer, so early returns close it too.
struct FILE_CLOSER
{
    // Not called for a null pointer, as after a failed fopen. The result of fclose is lost here,
    // so the writer closes its file itself.
    void operator()(FILE* f) const { fclose(f); }
};
typedef std::unique_ptr<FILE, FILE_CLOSER> FILE_PTR;
} // namespace

static U8 prvWiden5(U32 v)
{
    // The top bits fill the low ones, so 0 gives 0 and 31 gives 255: 21 becomes 168 | 5 = 173, and
    // 173 >> 3 is 21 again.
    return (U8)((v << 3) | (v >> 2));
}
static U8 prvWiden6(U32 v)
{
    return (U8)((v << 2) | (v >> 4));
}

BOOLEAN G_PNG_bWriteRgb565(const char* pcPath, const COLOR* pcolTopRow, U32 u32Width, U32 u32Height,
                           U32 u32Stride)
{
    // Mode "wb" empties an existing file at once, so a later failure does not bring the old
    // content back.
    FILE_PTR f(fopen(pcPath, "wb"));
    if (!f)
    {
        log_me("G_PNG: cannot create %s: %s", pcPath, strerror(errno));
        return FALSE;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return FALSE;
    }
    // Made before setjmp, because a longjmp does not run the destructors of objects created after
    // it.
    std::vector<U8> row((size_t)u32Width * 3);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        log_me("G_PNG: writing %s failed", pcPath);
        return FALSE;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, u32Width, u32Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (U32 y = 0; y < u32Height; ++y)
    {
        const COLOR* src = pcolTopRow + (size_t)y * u32Stride;
        for (U32 x = 0; x < u32Width; ++x)
        {
            row[3 * x] = prvWiden5((src[x] >> 11) & 0x1F);
            row[3 * x + 1] = prvWiden6((src[x] >> 5) & 0x3F);
            row[3 * x + 2] = prvWiden5(src[x] & 0x1F);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    // The release() below takes the FILE from the unique_ptr, so it is not closed a second time.
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the file only here: a full disk shows now.
    if (fclose(f.release()) != 0)
    {
        log_me("G_PNG: writing %s failed: %s", pcPath, strerror(errno));
        return FALSE;
    }
    return TRUE;
}

// Memory row is pixels_high_full_screen - 1 - y: with 480 full-screen and 400 drawable lines, y =
// 399 gives row 80, so 80 rows are skipped.
BOOLEAN G_PNG_bWriteBitmap(const char* pcPath, const BITMAP* pBitmap)
{
    // The top drawable line is logical y = pixels_high - 1.
    const COLOR* top =
        reinterpret_cast<const COLOR*>(pBitmap->pBuffer) +
        (size_t)pBitmap->__u32PixelWidthOfBuffer * (pBitmap->pixels_high_full_screen - pBitmap->pixels_high);
    return G_PNG_bWriteRgb565(pcPath, top, (U32)pBitmap->pixels_wide, (U32)pBitmap->pixels_high,
                              pBitmap->__u32PixelWidthOfBuffer);
}

// A damaged file is one log line (below), not libpng's own lines on standard error.
static void prvPngError(png_structp png, png_const_charp)
{
    // libpng requires that its error function does not return; this lands at the setjmp in
    // G_PNG_bReadRgb565.
    png_longjmp(png, 1);
}
static void prvPngWarning(png_structp, png_const_charp) {}

BOOLEAN G_PNG_bReadRgb565(const char* pcPath, std::vector<COLOR>& pixels, U32* pu32Width, U32* pu32Height)
{
    FILE_PTR f(fopen(pcPath, "rb"));
    if (!f) return FALSE;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, prvPngError, prvPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return FALSE;
    }
    std::vector<U8> image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        log_me("G_PNG: %s is not a readable PNG of at most %u x %u", pcPath, G_PNG_MAX_WIDTH,
               G_PNG_MAX_HEIGHT);
        return FALSE;
    }
    png_init_io(png, f.get());
    // A header claiming more than the system ever draws is refused before any pixel memory.
    png_set_user_limits(png, G_PNG_MAX_WIDTH, G_PNG_MAX_HEIGHT);
    png_set_chunk_malloc_max(png, (png_alloc_size_t)G_PNG_MAX_WIDTH * G_PNG_MAX_HEIGHT * 4);
    png_read_info(png, info);
    const U32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // Palette, grey and 16-bit files are refused without a log line. An RGBA file passes, but its
    // opacity is dropped below.
    if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return FALSE;
    }
    const U32 channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
    // The whole image at once, so that interlaced files come out as their pixels too.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = (size_t)w * channels;
    image.resize(rowBytes * h);
    rows.resize(h);
    for (U32 y = 0; y < h; ++y)
        rows[y] = &image[y * rowBytes];
    png_read_image(png, rows.data());
    // The caller's vector is replaced only after the whole image is decoded, and the two sizes are
    // set only on success.
    pixels.assign((size_t)w * h, 0);
    for (size_t i = 0; i < (size_t)w * h; ++i)
    {
        const U8* p = &image[i * channels];
        pixels[i] = (COLOR)(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    *pu32Width = w;
    *pu32Height = h;
    return TRUE;
}
