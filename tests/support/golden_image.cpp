// Golden image comparison.
#include "support/golden_image.h"
#include "graphics/g_png.h"
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <vector>

// The mkdir result is ignored because the directory normally exists already after the first call.
std::string TestOutputDir(void)
{
    const std::string dir = std::string(LORVAT_BINARY_DIR) + "/test-output";
    mkdir(dir.c_str(), 0755);
    return dir;
}

::testing::AssertionResult GoldenMatchesPixels(const COLOR* pcolTopRow, U32 u32Width, U32 u32Height,
                                               U32 u32Stride, const std::string& refDir,
                                               const std::string& name)
{
    const std::string ref = std::string(LORVAT_SOURCE_DIR) + "/" + refDir + "/" + name + ".png";
    const std::string out = TestOutputDir() + "/" + name + ".png";
    const char* update = getenv("LORVAT_UPDATE_GOLDEN");
    // Unset, empty and "0" all mean compare. Any other value overwrites the reference and succeeds
    // without comparing.
    if (update && *update && std::string(update) != "0")
    {
        if (!G_PNG_bWriteRgb565(ref.c_str(), pcolTopRow, u32Width, u32Height, u32Stride))
            return ::testing::AssertionFailure() << "cannot write reference " << ref;
        return ::testing::AssertionSuccess() << "reference written";
    }
    // Written before the comparison, so the drawn image is there to look at when the reference is
    // missing or differs in size, and also after a match.
    G_PNG_bWriteRgb565(out.c_str(), pcolTopRow, u32Width, u32Height, u32Stride);
    std::vector<COLOR> expected;
    U32 w = 0, h = 0;
    if (!G_PNG_bReadRgb565(ref.c_str(), expected, &w, &h))
        return ::testing::AssertionFailure()
               << "missing reference " << ref << " (LORVAT_UPDATE_GOLDEN=1 writes it; drawn: " << out << ")";
    // The sizes must agree before the loop, which takes its bounds from the reference and indexes
    // the drawn pixels with them.
    if (w != u32Width || h != u32Height)
        return ::testing::AssertionFailure()
               << "size " << u32Width << "x" << u32Height << ", reference " << w << "x" << h;
    for (U32 y = 0; y < h; ++y)
        for (U32 x = 0; x < w; ++x)
        {
            // The drawn rows lie u32Stride pixels apart, the reference rows are packed at w. With
            // width 480 and stride 512, row 2 starts at 1024 in the drawing and at 960 in the
            // reference.
            const COLOR got = pcolTopRow[(size_t)y * u32Stride + x], want = expected[(size_t)y * w + x];
            if (got != want)
            {
                std::ostringstream s;
                s << std::hex << "first difference at column " << std::dec << x << ", row from top " << y
                  << std::hex << ": expected 0x" << want << ", drawn 0x" << got << " (drawn image " << out
                  << ")";
                return ::testing::AssertionFailure() << s.str();
            }
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GoldenMatches(const BITMAP* pBitmap, const std::string& refDir,
                                         const std::string& name)
{
    // The picture fills the last pixels_high rows of a buffer that is pixels_high_full_screen rows
    // tall. With 272 full rows and 240 used, the top row starts 32 buffer rows in.
    const COLOR* top =
        reinterpret_cast<const COLOR*>(pBitmap->pBuffer) +
        (size_t)pBitmap->__u32PixelWidthOfBuffer * (pBitmap->pixels_high_full_screen - pBitmap->pixels_high);
    return GoldenMatchesPixels(top, (U32)pBitmap->pixels_wide, (U32)pBitmap->pixels_high,
                               pBitmap->__u32PixelWidthOfBuffer, refDir, name);
}
