// Bitmap creation, the colour table, fills and block copies.
#include "tasks/task_table.h"
#include "canvas.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include <gtest/gtest.h>

namespace
{
// A test environment: its SetUp runs once, before the first test of the program, so the services
// are up when the tests create bitmaps and read the colour table.
class Services : public ::testing::Environment
{
  public:
    void SetUp() override { TASK_TABLE_vInitServices(); }
};
// The initialiser runs before main, early enough for the registration to count. GoogleTest owns
// the object and deletes it, so it must not be freed here.
const auto* s_env = ::testing::AddGlobalTestEnvironment(new Services);
} // namespace

TEST(Buffers, OddSizesRoundUpToEven)
{
    // The two null pointers ask for a header and a buffer to be allocated; G_BUFFERS_vFreeBitmap
    // gives them back.
    BITMAP* b = G_BUFFERS_pCreateBitmap(5, 3, nullptr, nullptr);
    ASSERT_NE(b->pBuffer, nullptr);
    EXPECT_EQ(b->__u32PixelWidthOfBuffer, 6u);
    EXPECT_EQ(b->__u32PixelHeightOfBuffer, 4u);
    // Clip limits follow the requested 5 by 3, not the rounded buffer, and are inclusive: 4 and 2.
    EXPECT_EQ(b->s32ClipRight, 4);
    EXPECT_EQ(b->s32ClipTop, 2);
    EXPECT_EQ(b->s32ClipTop_full_screen, 2);
    EXPECT_EQ((uintptr_t)b->pBuffer % 4, 0u);
    // Logical row 0 is the bottom row of the picture, stored last. With 3 rows of 6 it starts at 2
    // * 6 = 12; counting from the rounded height of 4 would give 18.
    EXPECT_EQ(G_PIXEL_pcolLogical(b, 0, 0) - reinterpret_cast<COLOR*>(b->pBuffer), 12);
    // The whole 6 x 4 buffer is usable (the sanitizer sees any overrun).
    G_BMP_vSet(b, 0x1234);
    const COLOR* p = reinterpret_cast<const COLOR*>(b->pBuffer);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(p[i], 0x1234) << i;
    G_BUFFERS_vFreeBitmap(b);
}

TEST(Buffers, CallerHeaderAndBufferAreKept)
{
    BITMAP header;
    // One element more than the 8 by 4 pixels needed, so that the buffer can start two bytes past
    // a 4-byte boundary and still fit. The address must be taken as given. Header and pixels
    // belong to the test, so no free call follows.
    alignas(4) U16 pixels[8 * 4 + 1];
    U32* unaligned = reinterpret_cast<U32*>(pixels + 1);
    EXPECT_EQ(G_BUFFERS_pCreateBitmap(7, 4, &header, unaligned), &header);
    EXPECT_EQ(header.pBuffer, unaligned);
    EXPECT_EQ(header.__u32PixelWidthOfBuffer, 8u);

    BITMAP* screen = G_BUFFERS_pCreateFullScreenBitmapHeader();
    EXPECT_EQ(screen->pBuffer, nullptr);
    EXPECT_EQ(screen->s32ClipRight, 799);
    EXPECT_EQ(screen->s32ClipTop, 479);
    // Each 32-bit word holds two pixels.
    std::vector<U32> page(800 * 480 / 2, 0xABCDABCD);
    screen->pBuffer = page.data();
    // Frees the header alone. The page belongs to the vector, which is read afterwards and
    // releases it itself.
    G_BUFFERS_vFreeFullScreenBitmapHeader(screen);
    EXPECT_EQ(page.front(), 0xABCDABCDu);

    BITMAP* full = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(full->pBuffer, nullptr);
    EXPECT_EQ(full->__u32PixelWidthOfBuffer, 800u);
    G_BMP_vSet(full, 0);
    G_BUFFERS_vFreeFullScreenBitmap(full);
}

TEST(Buffers, TooLargeForAnyBlockLeavesTheBufferNull)
{
    // 8 000 000 bytes are asked for. The header still comes back with its sizes filled in, so
    // failure shows in pBuffer and not in the returned pointer, and the header must still be
    // freed.
    BITMAP* b = G_BUFFERS_pCreateBitmap(2000, 2000, nullptr, nullptr);
    EXPECT_EQ(b->pBuffer, nullptr);
    EXPECT_EQ(b->pixels_wide, 2000);
    G_BUFFERS_vFreeBitmap(b);
    // Sizes whose byte count passes 32 bits must not wrap into a small block.
    for (U32 h : {32768u, 32769u})
    {
        BITMAP* huge = G_BUFFERS_pCreateBitmap(65536, h, nullptr, nullptr);
        EXPECT_EQ(huge->pBuffer, nullptr) << "65536 x " << h;
        G_BUFFERS_vFreeBitmap(huge);
    }
}

TEST(ColorTable, SectionsAndPalettes)
{
    COLOR before[COLOR_TABLE_SIZE];
    // The snapshot is the reference for all checks below and is written back between steps.
    COLOR_vFetchColorTableSection(0, COLOR_TABLE_SIZE, before);
    // The icon palette section starts as the icons' 16 colours.
    const COLOR icon[16] = {0x0000, 0x4208, 0x8410, 0xA510, 0xFFFF, 0xF800, 0xE400, 0xE600,
                            0xE708, 0x0300, 0x07E0, 0x0008, 0x2210, 0x0318, 0x6418, 0x8618};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(before[80 + i], icon[i]) << 80 + i;

    COLOR mine[16];
    for (int i = 0; i < 16; ++i)
        mine[i] = (COLOR)(0x100 + i);
    COLOR_vSetColorTableSection(96, 16, mine);
    // The whole table is checked, so a write spilling into entry 95 or 112 would show.
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i)
        EXPECT_EQ(gCOLOR_pcolColorTable[i], (i >= 96 && i < 112) ? mine[i - 96] : before[i]) << i;

    COLOR_vSetColorTableSection(0, COLOR_TABLE_SIZE, before);
    // Source and target overlap. Copying upwards one entry at a time spreads entry 10 over 11 to
    // 13; a copy that allowed for overlap would put the old entries 11 and 12 in 12 and 13.
    COLOR_vCopyColorTableSection(10, 11, 3);
    for (int i = 11; i <= 13; ++i)
        EXPECT_EQ(gCOLOR_pcolColorTable[i], before[10]);
    EXPECT_EQ(gCOLOR_pcolColorTable[14], before[14]);

    COLOR_vSetColorTableSection(0, COLOR_TABLE_SIZE, before);
    COLOR dest = 0x5555;
    // A count of 0 is valid in all three calls; dest keeps its marker because nothing is fetched.
    COLOR_vSetColorTableSection(5, 0, mine);
    COLOR_vFetchColorTableSection(5, 0, &dest);
    COLOR_vCopyColorTableSection(5, 6, 0);
    EXPECT_EQ(dest, 0x5555);
    COLOR_vSetPOSPalette();
    EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x2308);
    // Brings back every entry of the snapshot, so the test also leaves the table as it found it.
    COLOR_vSetStandardPalette();
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i)
        EXPECT_EQ(gCOLOR_pcolColorTable[i], before[i]) << i;
}

TEST(Bmp, CopyRegionMovesEveryRowOfTheSource)
{
    Canvas src(800, 480), dst(800, 480, 0x1111);
    for (PIXEL y = 0; y < 480; ++y)
        for (PIXEL x = 0; x < 800; ++x)
            *G_PIXEL_pcolLogical(&src.bmp, x, y) = (COLOR)(x ^ (y << 6));
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, 0, 0, 800);
    EXPECT_EQ(src.mem, dst.mem);

    // A band of columns: element offsets, full height.
    Canvas band(800, 480, 0x1111);
    // Columns 100 to 149 go to 300 to 349. Columns 299 and 350 on either side must keep the
    // background, and row 479 shows that the full height is copied.
    G_BMP_vCopyRegion(&src.bmp, &band.bmp, 100, 300, 50);
    EXPECT_EQ(band.at(300, 0), src.at(100, 0));
    EXPECT_EQ(band.at(349, 479), src.at(149, 479));
    EXPECT_EQ(band.at(350, 10), 0x1111);
    EXPECT_EQ(band.at(299, 10), 0x1111);
    Canvas none(800, 480, 0x1111);
    G_BMP_vCopyRegion(&src.bmp, &none.bmp, 0, 0, 0);
    EXPECT_EQ(none.at(0, 0), 0x1111);
}

TEST(Bmp, PlaceLogicalOnLogical)
{
    Canvas src(10, 10), dst(20, 20, 0x1111);
    for (PIXEL y = 0; y < 10; ++y)
        for (PIXEL x = 0; x < 10; ++x)
            *G_PIXEL_pcolLogical(&src.bmp, x, y) = (COLOR)(100 * y + x);
    POINT from = {2, 3}, to = {11, 5};
    G_BMP_vPlaceLogicalOnLogical(&dst.bmp, &to, &src.bmp, &from, 4, 3);
    for (PIXEL y = 0; y < 20; ++y)
        for (PIXEL x = 0; x < 20; ++x)
        {
            const bool in = x >= 11 && x < 15 && y >= 5 && y < 8;
            ASSERT_EQ(dst.at(x, y), in ? (COLOR)(100 * (y - 5 + 3) + (x - 11 + 2)) : 0x1111) << x << "," << y;
        }
    Canvas still(20, 20, 0x1111);
    G_BMP_vPlaceLogicalOnLogical(&still.bmp, &to, &src.bmp, &from, 4, 0);
    EXPECT_TRUE(still.drawn(0x1111).empty());
}

TEST(Bmp, CopyPhysicalToLogicalKeepsOrientationAndKey)
{
    // Source rows from the top: row 0 white, row 1 black, row 2 red.
    Canvas src(3, 3);
    for (PIXEL x = 0; x < 3; ++x)
    {
        G_PIXEL_vPutDirect(&src.bmp, x, 0, 0xFFFF);
        G_PIXEL_vPutDirect(&src.bmp, x, 1, 0x0000);
        G_PIXEL_vPutDirect(&src.bmp, x, 2, 0xF800);
    }
    // from counts rows from the top of the source, while to is the lower left corner in logical
    // rows. The three rows therefore land on y 3, 2 and 1.
    const POINT from = {0, 0}, to = {1, 1};
    Canvas all(6, 6, 0x1111);
    G_BMP_vCopyPhysicalToLogical(&all.bmp, &to, &src.bmp, &from, 3, 3, G_BMP_NO_TRANSPARENCY);
    EXPECT_EQ(all.at(1, 3), 0xFFFF); // the top row stays on top
    EXPECT_EQ(all.at(1, 2), 0x0000);
    EXPECT_EQ(all.at(1, 1), 0xF800);
    Canvas keyed(6, 6, 0x1111);
    // The clip ends at column 2, so the third source column is cut off.
    keyed.clip(0, 0, 2, 5);
    G_BMP_vCopyPhysicalToLogical(&keyed.bmp, &to, &src.bmp, &from, 3, 3, 0x0000);
    EXPECT_EQ(keyed.at(1, 2), 0x1111) << "black is the key";
    EXPECT_EQ(keyed.at(2, 3), 0xFFFF);
    EXPECT_EQ(keyed.at(3, 3), 0x1111) << "clipped";
}
