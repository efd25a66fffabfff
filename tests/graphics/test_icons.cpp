// Nibble run-length coding and the icon drawers.
#include "canvas.h"
#include "graphics/color.h"
#include "graphics/g_icon.h"
#include "graphics/u_rle_nibble.h"
#include <cstdlib>
#include <gtest/gtest.h>

// Packs nibbles high first into bytes (an odd last nibble gets a 0 beside it).
static std::vector<U8> Pack(const std::vector<U8>& nibbles)
{
    // The size is rounded up, so 1, 2, 3 becomes 0x12, 0x30. Inputs must be below 16, since higher
    // bits would spill into the neighbouring nibble.
    std::vector<U8> b((nibbles.size() + 1) / 2, 0);
    for (size_t i = 0; i < nibbles.size(); ++i)
        b[i / 2] |= (i & 1) ? nibbles[i] : (U8)(nibbles[i] << 4);
    return b;
}

// Values are pulled one nibble at a time. Asking for more than the stream holds sets bTruncated,
// so count must not exceed what the tokens yield. The check is an EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value.
static std::vector<U8> Decode(const std::vector<U8>& stream, size_t count)
{
    NIBBLE_RLE_STATE st;
    U_RLE_NIBBLE_vInitBounded(&st, stream.data(), (U32)stream.size());
    std::vector<U8> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(U_RLE_NIBBLE_u8GetNext(&st));
    EXPECT_FALSE(st.bTruncated);
    return out;
}

TEST(NibbleRle, Tokens)
{
    EXPECT_EQ(Decode({0x1E, 0x00}, 3), (std::vector<U8>{0xE, 0, 0}));
    struct CASE
    {
        // A marker is followed by the run length less one. In the cases with 0 and 2 no value
        // follows, and the run consists of the marker itself. From 3 on a value nibble follows.
        // With the top bit set, the other three bits and the next nibble form the length: F, F is
        // 7 * 16 + 15 = 127, a run of 128.
        std::vector<U8> tokens; // after the marker 1, then a terminating 7
        size_t run;
        U8 value;
    } cases[] = {
        {{1, 0}, 1, 1}, {{1, 2}, 3, 1}, {{1, 3, 9}, 4, 9}, {{1, 0xF, 0xF, 5}, 128, 5}, {{1, 8, 3, 2}, 4, 2},
    };
    for (auto& k : cases)
    {
        std::vector<U8> n = {1};
        n.insert(n.end(), k.tokens.begin(), k.tokens.end());
        // The 7 shows that the decoder left the token at the right nibble; one nibble too many or
        // too few would change it.
        n.push_back(7);
        std::vector<U8> want(k.run, k.value);
        want.push_back(7);
        EXPECT_EQ(Decode(Pack(n), k.run + 1), want) << "run of " << k.run;
    }
}

TEST(NibbleRle, EncoderExamples)
{
    std::vector<U8> zeros(100, 0), out(100, 0xAB);
    // 100 bytes are 200 zero nibbles, split into runs of 128 and 72. The marker and two tokens of
    // four nibbles make nine nibbles, hence five bytes.
    EXPECT_EQ(U_RLE_NIBBLE_nCompress(zeros.data(), out.data(), 100), 5);
    // 1 | 1 F F 0 | 1 C 7 0, the last half byte keeping its old low nibble.
    EXPECT_EQ(std::vector<U8>(out.begin(), out.begin() + 6),
              (std::vector<U8>{0x11, 0xFF, 0x01, 0xC7, 0x0B, 0xAB}));

    std::vector<U8> ramp;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 16; ++i)
            ramp.push_back((U8)i);
    std::vector<U8> out2(ramp.size() + 1, 0xEE);
    // Each nibble value occurs in the ramp, so whichever one is the marker has to be escaped, and
    // no run is longer than three. The code cannot get shorter than the input, which is reported
    // as -1. The extra byte at the end of out2 is a guard.
    EXPECT_EQ(U_RLE_NIBBLE_nCompress(ramp.data(), out2.data(), (int)ramp.size()), -1);
    EXPECT_EQ(out2.back(), 0xEE) << "never writes past the input's length";

    U8 one = 0x5A;
    // Empty input still yields the marker 0, written to the high nibble only: 0x5A becomes 0x0A.
    EXPECT_EQ(U_RLE_NIBBLE_nCompress(nullptr, &one, 0), 1);
    EXPECT_EQ(one, 0x0A);
}

TEST(NibbleRle, RoundTripAndTruncation)
{
    srand(11);
    for (int n = 0; n < 60; ++n)
    {
        std::vector<U8> data(1 + rand() % 300);
        U8 v = 0;
        for (size_t i = 0; i < data.size(); ++i)
        {
            // The held value changes about once in seven bytes and one byte in five is noise,
            // which mixes long runs with literals.
            if (rand() % 7 == 0) v = (U8)(rand() & 0xFF);
            data[i] = (rand() % 5 == 0) ? (U8)(rand() & 0xFF) : v;
        }
        // The output is exactly as large as the input, so the encoder has to give up before it
        // outgrows it.
        std::vector<U8> coded(data.size());
        const int len = U_RLE_NIBBLE_nCompress(data.data(), coded.data(), (int)data.size());
        if (len < 0) continue;
        coded.resize(len);
        std::vector<U8> back(data.size());
        // The length given here is that of the output; the unbounded decoder is not told where the
        // code ends.
        U_RLE_NIBBLE_vDecompress(back.data(), coded.data(), (int)data.size());
        ASSERT_EQ(back, data);
        EXPECT_TRUE(U_RLE_NIBBLE_bVerify(data.data(), coded.data(), (int)data.size()));
        std::vector<U8> other = data;
        // A single flipped bit in the middle is enough to make the comparison fail.
        other[other.size() / 2] ^= 0x10;
        EXPECT_FALSE(U_RLE_NIBBLE_bVerify(other.data(), coded.data(), (int)data.size()));
        // Every shorter prefix, in a block of exactly its size, is refused without reading past.
        for (int cut = 0; cut < len; ++cut)
        {
            std::vector<U8> prefix(coded.begin(), coded.begin() + cut);
            std::vector<U8> sink(data.size());
            ASSERT_FALSE(U_RLE_NIBBLE_bDecompressBounded(sink.data(), prefix.data(), (U32)prefix.size(),
                                                         (int)data.size()))
                << "prefix " << cut << " of " << len;
        }
        ASSERT_TRUE(U_RLE_NIBBLE_bDecompressBounded(back.data(), coded.data(), (U32)len, (int)data.size()));
    }
}

// A 5 x 3 picture (data rows from the top) in every 4-bit kind.
static const U8 PICTURE[3][5] = {{1, 2, 3, 4, 5}, {6, 1, 1, 1, 7}, {8, 9, 10, 11, 12}};

// The icon points into the vectors and headers beside it, so Make fills the structure in place
// through a reference; a copy would still point into the original.
struct ICON_DATA
{
    std::vector<U8> bytes, mask;
    BITMAP header, maskHeader;
    std::vector<U32> words, maskWords;
    ICON icon;
};

static void Make(ICON_DATA& d, ICON_COMPRESSION kind)
{
    std::vector<U8> nib;
    for (auto& row : PICTURE)
        for (U8 v : row)
            nib.push_back(v);
    d.icon = {nullptr, nullptr, 5, 3, kind};
    switch (kind)
    {
    case ICON_PADDED_BITMAPS:
        // Each row is one 32-bit word with the first pixel in the top nibble, so row 0 becomes
        // 0x12345000. The bitmap is therefore 8 pixels wide for an icon of 5.
        d.words.assign(3, 0);
        for (int r = 0; r < 3; ++r)
            for (int x = 0; x < 5; ++x)
                d.words[r] |= (U32)PICTURE[r][x] << (4 * (7 - x));
        G_BUFFERS_pCreateBitmap(8, 3, &d.header, d.words.data());
        d.icon.pBitmap = &d.header;
        break;
    case ICON_UNPADDED_BUFFERS:
    case ICON_TRANSPARENT_COLOR:
        d.bytes = Pack(nib);
        d.icon.pBitmap = d.bytes.data();
        break;
    default:
    {
        // Short pictures do not compress: the stream is marker 0 and literals (no pixel is 0).
        std::vector<U8> stream = {0};
        stream.insert(stream.end(), nib.begin(), nib.end());
        d.bytes = Pack(stream);
        d.icon.pBitmap = d.bytes.data();
    }
    }
    if (kind == ICON_TRANSPARENT_COLOR || kind == ICON_RLE_TRANSPARENT_COLOR)
    {
        // The mask holds the transparent palette index, 1, which occurs four times in the picture.
        d.mask = {0x01};
        d.icon.pMask = d.mask.data();
    }
}

TEST(Icon, EveryKindDrawsTheSamePicture)
{
    const COLOR* pal = gCOLOR_pcolColorTable + 80;
    for (ICON_COMPRESSION kind : {ICON_PADDED_BITMAPS, ICON_UNPADDED_BUFFERS, ICON_TRANSPARENT_COLOR,
                                  ICON_RLE_BUFFERS, ICON_RLE_TRANSPARENT_COLOR})
    {
        ICON_DATA d;
        Make(d, kind);
        Canvas c(10, 10, 0x1234);
        POINT at = {2, 1};
        G_ICON_vPut(&c.bmp, &d.icon, &at);
        const bool keyed = kind == ICON_TRANSPARENT_COLOR || kind == ICON_RLE_TRANSPARENT_COLOR;
        for (int r = 0; r < 3; ++r)
            for (int x = 0; x < 5; ++x)
            {
                const U8 v = PICTURE[r][x];
                const COLOR want = (keyed && v == 1) ? 0x1234 : pal[v];
                // The anchor is the lower left corner and data row 0 is the top, so row 0 lands on
                // y = 3 and row 2 on y = 1.
                EXPECT_EQ(c.at(2 + x, 1 + 2 - r), want) << "kind " << kind << " x " << x << " row " << r;
            }
        EXPECT_EQ(c.drawn(0x1234).size(), keyed ? 11u : 15u);
    }
    ICON_DATA d;
    Make(d, ICON_RLE_TRANSPARENT_COLOR);
    d.icon.pMask = nullptr;
    Canvas c(10, 10, 0x1234);
    POINT at = {0, 0};
    G_ICON_vPut(&c.bmp, &d.icon, &at);
    EXPECT_TRUE(c.drawn(0x1234).empty()) << "no transparent index: nothing drawn";
}

TEST(Icon, NegativeOffsetIsClippedPerPixel)
{
    ICON_DATA d;
    Make(d, ICON_RLE_BUFFERS);
    Canvas c(4, 4, 0x1234);
    // Two columns and one line fall outside. Their pixels must still be taken from the run-length
    // stream, or the visible ones would get the wrong values.
    POINT at = {-2, -1};
    G_ICON_vPut(&c.bmp, &d.icon, &at);
    const COLOR* pal = gCOLOR_pcolColorTable + 80;
    // Visible: icon columns 2..4 and icon lines 1..2 (data rows 1 and 0).
    PIXEL_SET want = Rect(0, 0, 2, 1);
    EXPECT_EQ(c.drawn(0x1234), want);
    EXPECT_EQ(c.at(0, 1), pal[PICTURE[0][2]]);
    EXPECT_EQ(c.at(2, 0), pal[PICTURE[1][4]]);
}

TEST(Icon, QuarterTurns)
{
    ICON_DATA d;
    Make(d, ICON_UNPADDED_BUFFERS);
    const COLOR* pal = gCOLOR_pcolColorTable + 80;
    // Icon-local (4, 0) is the bottom-right pixel, PICTURE[2][4].
    struct CASE
    {
        G_ICON_ROTATION rot;
        // A turn of 90 carries the local +x direction to -y, so four pixels right of the anchor
        // becomes four below it. The value 7 is no known rotation and draws like 0.
        PIXEL x, y; // where local (4, 0) lands with the anchor at (10, 10)
    } cases[] = {{G_ICON_ROTATE_0, 14, 10},
                 {G_ICON_ROTATE_90, 10, 6},
                 {G_ICON_ROTATE_180, 6, 10},
                 {G_ICON_ROTATE_270, 10, 14},
                 {(G_ICON_ROTATION)7, 14, 10}};
    for (auto& k : cases)
    {
        Canvas c(20, 20, 0x1234);
        POINT at = {10, 10};
        G_ICON_vPutRotated(&c.bmp, &d.icon, &at, k.rot);
        EXPECT_EQ(c.at(k.x, k.y), pal[PICTURE[2][4]]) << "rotation " << k.rot;
        // An unchanged pixel count shows that a turn leaves no holes and puts no two pixels on the
        // same spot.
        EXPECT_EQ(c.drawn(0x1234).size(), 15u);
    }
    struct ANGLE
    {
        // The switch to 90 lies between 0.7 and 0.8, around pi / 4 = 0.785, and 2.4 is just past 3
        // * pi / 4 = 2.356. The negative angle -0.8 is drawn unturned.
        double rad;
        G_ICON_ROTATION rot;
    } angles[] = {
        {0.7, G_ICON_ROTATE_0}, {0.8, G_ICON_ROTATE_90}, {2.4, G_ICON_ROTATE_180}, {-0.8, G_ICON_ROTATE_0}};
    for (auto& a : angles)
    {
        Canvas byAngle(20, 20, 0x1234), byRot(20, 20, 0x1234);
        POINT at = {10, 10}, centre = {0, 0};
        G_ICON_vPutRotatedAngle(&byAngle.bmp, &d.icon, &at, &centre, a.rad);
        G_ICON_vPutRotated(&byRot.bmp, &d.icon, &at, a.rot);
        EXPECT_EQ(byAngle.mem, byRot.mem) << a.rad << " rad";
    }
    EXPECT_EQ(G_ICON_u32GetWidth(&d.icon), 5u);
    EXPECT_EQ(G_ICON_u32GetHeight(nullptr), 0u);
}

TEST(Icon, PaletteFollowsThePointer)
{
    ICON_DATA d;
    Make(d, ICON_UNPADDED_BUFFERS);
    COLOR mine[16];
    for (int i = 0; i < 16; ++i)
        mine[i] = (COLOR)(0x1000 + i);
    // The drawers keep the pointer, not a copy, so the change to mine[1] shows in the next draw.
    // The array must outlive its use as the palette.
    G_ICON_vSetIconPalette(mine);
    Canvas c(10, 10);
    POINT at = {0, 0};
    G_ICON_vPut(&c.bmp, &d.icon, &at);
    EXPECT_EQ(c.at(0, 2), 0x1001);
    mine[1] = 0x0BAD;
    G_ICON_vPut(&c.bmp, &d.icon, &at);
    EXPECT_EQ(c.at(0, 2), 0x0BAD);
    // The palette is put back because mine ends with this test, while the other tests compare
    // against the table at offset 80.
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + 80);
}
