// Transform library: weights, clipping, copies, rotation and the depths without a worker.
#include "imagery/itl.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Img
{
    std::vector<unsigned char> px;
    ItlImage im;
    Img(int w, int h, int d, unsigned char fill = 0) : px((size_t)w * h * d, fill)
    {
        im = {px.data(), w, h, d, (unsigned)px.size()};
    }
    uint16_t At16(int x, int y) const
    {
        uint16_t v;
        memcpy(&v, &px[((size_t)y * im.width + x) * 2], 2);
        return v;
    }
};
} // namespace

TEST(Itl, WeightRowOneAndSums)
{
    itlInit();
    const int row1[8][4] = {{28, 0, 4, 0},  {25, 3, 3, 1},  {21, 7, 3, 1}, {18, 10, 2, 2},
                            {14, 14, 2, 2}, {11, 17, 1, 3}, {7, 21, 1, 3}, {4, 24, 0, 4}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(gLT[1][i], row1[i][0]) << i;
        EXPECT_EQ(gRT[1][i], row1[i][1]) << i;
        EXPECT_EQ(gLB[1][i], row1[i][2]) << i;
        EXPECT_EQ(gRB[1][i], row1[i][3]) << i;
    }
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(gLT[j][i] + gRT[j][i] + gLB[j][i] + gRB[j][i], 32);
            EXPECT_EQ(gBiLin[j][i],
                      (uint32_t)gLT[j][i] | gRT[j][i] << 8 | gLB[j][i] << 16 | (uint32_t)gRB[j][i] << 24);
        }
}

TEST(Itl, CheckRectsClipsAndKeepsScale)
{
    Img src(100, 100, 3), dst(40, 40, 3);
    ItlRect s = {-5, 0, 20, 10}, d = {0, 0, 40, 20};
    ASSERT_EQ(itlCheckRects(&src.im, &dst.im, &s, &d), 1);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.width, 15);
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.width, 30);

    // A destination wholly outside, or a rectangle of no size, leaves nothing.
    ItlRect s2 = {0, 0, 10, 10}, d2 = {50, 0, 10, 10};
    EXPECT_EQ(itlCheckRects(&src.im, &dst.im, &s2, &d2), 0);
    ItlRect s3 = {0, 0, 0, 10}, d3 = {0, 0, 10, 10};
    EXPECT_EQ(itlCheckRects(&src.im, &dst.im, &s3, &d3), 0);
    // The source's clip scales a one-pixel destination down to nothing: no copy, and the next
    // clip does not divide by the side it left at zero.
    ItlRect s4 = {0, 0, 1000, 10}, d4 = {0, 0, 1, 10};
    EXPECT_EQ(itlCheckRects(&src.im, &dst.im, &s4, &d4), 0);
}

TEST(Itl, CheckRectsOfHugeValuesDoNotWrap)
{
    // Products of these in 32 bits would wrap and let a copy run past the images.
    Img src(64, 64, 3), dst(64, 64, 3);
    ItlRect s = {-2000000000, 0, 2000000064, 64}, d = {0, 0, 40000, 64};
    if (itlCheckRects(&src.im, &dst.im, &s, &d))
    {
        EXPECT_GE(s.left, 0);
        EXPECT_LE((int64_t)s.left + s.width, 64);
        EXPECT_GE(d.left, 0);
        EXPECT_LE((int64_t)d.left + d.width, 64);
    }
    itlCopyImage(&src.im, &dst.im, &s, &d, ITL_BILINEAR); // under the sanitizers: no overrun
}

TEST(Itl, SameSizeCopyWhateverTheMethod)
{
    Img src(10, 10, 3), dst(10, 10, 3);
    for (size_t i = 0; i < src.px.size(); ++i)
        src.px[i] = (unsigned char)(i * 7);
    for (int method : {ITL_NEAREST, ITL_BILINEAR})
    {
        std::fill(dst.px.begin(), dst.px.end(), 0);
        itlCopyImage(&src.im, &dst.im, nullptr, nullptr, method);
        EXPECT_EQ(src.px, dst.px) << method;
    }
}

TEST(Itl, BilinearRampFromBlackToWhite)
{
    itlInit();
    Img src(2, 1, 3), dst(16, 1, 3);
    memset(&src.px[3], 255, 3);
    itlCopyImage(&src.im, &dst.im, nullptr, nullptr, ITL_BILINEAR);
    EXPECT_EQ(dst.px[0], 0);
    for (int x = 1; x < 8; ++x)
        EXPECT_GT(dst.px[x * 3], dst.px[(x - 1) * 3]) << x;
    // The last source column uses only its own weight.
    for (int x = 8; x < 16; ++x)
        EXPECT_EQ(dst.px[x * 3], 255) << x;
}

TEST(Itl, TwentyFourToSixteenNearest)
{
    Img src(1, 1, 3), dst(1, 1, 2);
    src.px = {0xF8, 0xFC, 0xF8};
    src.im.data = src.px.data();
    itlCopyImage(&src.im, &dst.im, nullptr, nullptr, ITL_NEAREST);
    EXPECT_EQ(dst.At16(0, 0), 0xFFFF);
}

TEST(Itl, SixteenToTwentyFourWritesNothing)
{
    Img src(8, 8, 2, 0x55), dst(8, 8, 3, 0xAA);
    itlCopyImage(&src.im, &dst.im, nullptr, nullptr, ITL_NEAREST);
    itlRotateImage(&src.im, &dst.im, 4, 4, 4, 4, 30.0f, ITL_NEAREST);
    const float m[4] = {1, 0, 0, 1};
    itlTransformImage(&src.im, &dst.im, 4, 4, 4, 4, m, ITL_BILINEAR);
    for (unsigned char b : dst.px)
        ASSERT_EQ(b, 0xAA);
}

TEST(Itl, RotationByZeroAndNinety)
{
    Img src(9, 9, 2), dst(9, 9, 2);
    for (int i = 0; i < 81; ++i)
    {
        uint16_t v = (uint16_t)(i * 811);
        memcpy(&src.px[(size_t)i * 2], &v, 2);
    }
    itlRotateImage(&src.im, &dst.im, 4, 4, 4, 4, 0.0f, ITL_NEAREST);
    EXPECT_EQ(src.px, dst.px);
    itlRotateImage(&src.im, &dst.im, 4, 4, 4, 4, 90.0f, ITL_NEAREST);
    // Destination (x, y) from the centre shows source (-y, x) from the centre.
    for (int y = -4; y <= 4; ++y)
        for (int x = -4; x <= 4; ++x)
            EXPECT_EQ(dst.At16(4 + x, 4 + y), src.At16(4 - y, 4 + x)) << x << "," << y;
}

TEST(Itl, TransformIdentityInsideKeepsOutsidePixels)
{
    Img src(6, 6, 3), dst(8, 8, 3, 0x11);
    for (size_t i = 0; i < src.px.size(); ++i)
        src.px[i] = (unsigned char)(i + 1);
    const float m[4] = {1, 0, 0, 1};
    itlTransformImage(&src.im, &dst.im, 0, 0, 0, 0, m, ITL_NEAREST);
    // Written only where the source pixel has a right and lower neighbour.
    EXPECT_EQ(0, memcmp(&dst.px[0], &src.px[0], 5 * 3));
    EXPECT_EQ(dst.px[(5 * 8 + 0) * 3], 0x11);
    EXPECT_EQ(dst.px[(0 * 8 + 5) * 3], 0x11);
}
