// 32-bit images (opacity, repeat records, parts, rotation) and 16-bit run images.
#include "canvas.h"
#include "graphics/g_icon.h"
#include "graphics/g_image.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

struct Rgba
{
    U8 r, g, b, a;
};

// img points into px, so an Image must not be copied and used after the first one is gone. px is
// declared first and is therefore filled before img takes its address.
struct Image
{
    std::vector<Rgba> px;
    IMAGE32 img;
    Image(S32 w, S32 h, Rgba fill) : px((size_t)w * h, fill) { img = {px.data(), nullptr, w, h, 0}; }
    ICON icon() const { return {px.data(), nullptr, img.s32Width, img.s32Height, ICON_PNG_IMAGE32}; }
};

static const Rgba OPAQUE_RED = {255, 0, 0, 255}, HALF_RED = {255, 0, 0, 128};

TEST(Image32, WholeImageConditionAgainstPerPixelClip)
{
    Image im(10, 10, OPAQUE_RED);
    Canvas c(20, 20), old(20, 20);
    c.clip(0, 0, 19, 13);
    old.clip(0, 0, 19, 13);
    POINT at = {2, 5}; // top row at 14, one above the clip
    // The image covers rows 5 to 14 and the clip ends at 13. This drawer then leaves out the whole
    // image, while the old one below drops just row 14.
    G_IMAGE32_vPut(&c.bmp, &im.img, &at);
    EXPECT_TRUE(c.drawn().empty());
    ICON icon = im.icon();
    G_IMAGE32_vPutOld(&old.bmp, &icon, &at);
    EXPECT_EQ(old.drawn(), Rect(2, 5, 11, 13));
    EXPECT_EQ(old.at(2, 5), 0xF800);
}

TEST(Image32, OpacityForms)
{
    Image im(1, 1, HALF_RED);
    ICON icon = im.icon();
    Canvas shift(2, 2), divide(2, 2);
    POINT at = {0, 0};
    G_IMAGE32_vPut(&shift.bmp, &im.img, &at);
    G_IMAGE32_vPutOld(&divide.bmp, &icon, &at);
    // Over black, 128 * 31 = 3968; shifted right by 8 or divided by 255 it gives 15 either way.
    EXPECT_EQ(shift.at(0, 0), 15 << 11);
    EXPECT_EQ(divide.at(0, 0), 15 << 11);
    // Over white the forms differ: (128*31 + 127*31) >> 8 = 30, / 255 = 31.
    Canvas ws(2, 2, 0xFFFF), wd(2, 2, 0xFFFF);
    G_IMAGE32_vPut(&ws.bmp, &im.img, &at);
    G_IMAGE32_vPutOld(&wd.bmp, &icon, &at);
    EXPECT_EQ(ws.at(0, 0) >> 11, 30);
    EXPECT_EQ(wd.at(0, 0) >> 11, 31);
}

TEST(Image32, RepeatRecordsStopAtTheRowEnd)
{
    // Row 0: a red pixel, then a repeat of 259 (3 + 256 x 1); the image is 300 wide.
    std::vector<Rgba> data = {OPAQUE_RED, {90, 3, 1, 0}, {0, 0, 255, 255}};
    // Records and pixels differ in number: one red, 259 repeats and one blue fill x = 0 to 260,
    // and green starts at 261.
    data.resize(data.size() + 40, {0, 255, 0, 255});
    IMAGE32 img = {data.data(), nullptr, 300, 1, 0};
    Canvas c(300, 1);
    POINT at = {0, 0};
    G_IMAGE32_vPut(&c.bmp, &img, &at);
    EXPECT_EQ(c.at(259, 0), 0xF800);
    EXPECT_EQ(c.at(260, 0), 0x001F);
    EXPECT_EQ(c.at(261, 0), 0x07E0);

    // In a 100-wide image the run is cut at the row's end and the next row starts afresh.
    std::vector<Rgba> two = {OPAQUE_RED, {90, 3, 1, 0}, {0, 0, 255, 255}};
    // The first row uses up the red pixel and 99 of the 259 repeats; the rest are dropped. Blue
    // and 99 green records then fill the second row exactly.
    two.resize(two.size() + 99, {0, 255, 0, 255});
    IMAGE32 img2 = {two.data(), nullptr, 100, 2, 0};
    Canvas d(100, 2);
    G_IMAGE32_vPut(&d.bmp, &img2, &at);
    EXPECT_EQ(d.at(99, 0), 0xF800);
    EXPECT_EQ(d.at(0, 1), 0x001F);
    EXPECT_EQ(d.at(1, 1), 0x07E0);
}

TEST(Image32, HalvesShareTheMiddleRow)
{
    Image im(32, 32, HALF_RED);
    Canvas c(40, 40);
    POINT at = {4, 4};
    G_IMAGE32_vPut_Half(&c.bmp, &im.img, &at, 1, 0);
    G_IMAGE32_vPut_Half(&c.bmp, &im.img, &at, 2, 0);
    const COLOR once = c.at(4, 4);
    EXPECT_EQ(once, 15 << 11);
    EXPECT_EQ(c.at(4, 19), once);
    EXPECT_EQ(c.at(4, 21), once);
    EXPECT_EQ(c.at(4, 35), once);
    // Row 16 of the image lies at y = 20. Its second blend starts from 15 instead of 0: (128 * 31
    // + 127 * 15) >> 8 = 22.
    EXPECT_GT(c.at(10, 20) >> 11, once >> 11) << "row 16 is blended twice";
    EXPECT_EQ(c.drawn(), Rect(4, 4, 35, 35));
}

TEST(Image32, PartsFromTheLowerLeft)
{
    Image im(10, 4, OPAQUE_RED);
    Canvas c(20, 20);
    POINT at = {1, 1};
    // Half of 10 x 4 is 5 x 2, counted from the anchor at (1, 1).
    G_IMAGE32_PART_vPutNew(&c.bmp, &im.img, &at, 0.5f, 0.5f);
    EXPECT_EQ(c.drawn(), Rect(1, 1, 5, 2));
    Canvas d(20, 20);
    G_IMAGE32_PART_vPutNew(&d.bmp, &im.img, &at, 7.0f, -1.0f);
    EXPECT_TRUE(d.drawn().empty());
}

TEST(Image32, RotatedByZeroIsExact)
{
    Image im(4, 3, {200, 100, 50, 255});
    im.px[5] = {255, 255, 255, 255};
    Canvas c(20, 20, 0x1234);
    POINT at = {5, 6}, centre = {0, 0};
    G_IMAGE32_vPutRotated(&c.bmp, &im.img, &at, &centre, 0.0);
    // Even an opaque pixel is multiplied by its alpha of 255 and shifted, so red 200 becomes 51000
    // >> 11 = 24, where a plain 200 >> 3 would be 25. White still reaches the full 31 and 63.
    const COLOR body = (COLOR)((((255 * 200) >> 11) << 11) | (((255 * 100) >> 10) << 5) | ((255 * 50) >> 11));
    EXPECT_EQ(c.drawn(0x1234), Rect(5, 6, 8, 8));
    EXPECT_EQ(c.at(5, 6), body);
    EXPECT_EQ(c.at(6, 7), 0xFFFF) << "record 5 is (1, 1); white stays white";
}

TEST(Image32, QuarterTurnMakesABarVertical)
{
    Image bar(5, 1, OPAQUE_RED);
    Canvas c(20, 20);
    POINT at = {10, 3}, centre = {0, 0};
    G_IMAGE32_vPutRotated(&c.bmp, &bar.img, &at, &centre, M_PI / 2);
    // Here a positive angle turns the bar towards +y, whereas G_ICON_ROTATE_90 takes a 4-bit
    // icon's +x towards -y.
    EXPECT_EQ(c.drawn(), Rect(10, 3, 10, 7));
    EXPECT_EQ(c.at(10, 7), (COLOR)(((255 * 255) >> 11) << 11));

    ICON icon = bar.icon();
    Canvas old(20, 20);
    G_IMAGE32_vPutRotatedOld(&old.bmp, &icon, &at, &centre, M_PI / 2);
    EXPECT_EQ(old.drawn(), Rect(10, 3, 10, 7));
    EXPECT_EQ(old.at(10, 5), 0xF800);
    // The same picture through the icon call.
    Canvas viaIcon(20, 20);
    G_ICON_vPutRotatedAngle(&viaIcon.bmp, &icon, &at, &centre, M_PI / 2);
    EXPECT_EQ(viaIcon.mem, old.mem);
}

TEST(Image16, RunsRepeatTheRowsLastColour)
{
    // Row 0: red, run of 3, blue; row 1: a run first (colour 0), then green.
    const U16 words[] = {0xF800, 0xFFFF, 3, 0x001F, 0xFFFF, 2, 0x07E0, 0x07E0, 0x07E0};
    // Row 0 takes four words and row 1 five. 0xFFFF announces a run and the next word is its
    // length.
    IMAGE img = {words, nullptr, 5, 2, 0};
    Canvas c(6, 3, 0x1234);
    POINT at = {0, 0};
    G_IMAGE_vPut(&c.bmp, &img, &at);
    for (PIXEL x = 0; x < 4; ++x)
        EXPECT_EQ(c.at(x, 0), 0xF800);
    EXPECT_EQ(c.at(4, 0), 0x001F);
    // The repeated colour does not carry over from the row before: a run at the start of a row has
    // colour 0, not the blue that ended row 0.
    EXPECT_EQ(c.at(0, 1), 0x0000);
    EXPECT_EQ(c.at(1, 1), 0x0000);
    EXPECT_EQ(c.at(2, 1), 0x07E0);
    EXPECT_EQ(c.at(5, 0), 0x1234);

    Canvas part(6, 3, 0x1234);
    // 0.4 of 5 columns is 2, and both rows are kept.
    G_IMAGE_PART_vPutNew(&part.bmp, &img, &at, 0.4f, 1.0f);
    EXPECT_EQ(part.drawn(0x1234), Rect(0, 0, 1, 1));

    // Run data from outside: the whole image, or as much as its words hold, never more.
    Canvas bounded(6, 3, 0x1234);
    EXPECT_TRUE(G_IMAGE_bPutBounded(&bounded.bmp, &img, &at, 9));
    EXPECT_EQ(bounded.mem, c.mem);
    // Five words end on the run mark of row 1 with its length missing; eight lack just the last
    // green pixel. Either way the call returns false.
    for (U32 n : {0u, 1u, 5u, 8u})
    {
        std::vector<U16> cut(words, words + n); // exactly n words: a read past them is reported
        IMAGE shortImg = {cut.data(), nullptr, 5, 2, 0};
        Canvas k(6, 3, 0x1234);
        EXPECT_FALSE(G_IMAGE_bPutBounded(&k.bmp, &shortImg, &at, n)) << n;
    }
}
