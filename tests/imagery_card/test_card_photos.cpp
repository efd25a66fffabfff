// Photos on a card in slot 0 of a host root, mounted by the card driver, read through the
// image toolkit as the platform sets it up into an RGB565 page, and shown through the
// shown-page tool's PNG.
#include "chart3d/t_chart_3d.h"
#include "graphics/g_png.h"
#include "imagery/iit.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "platform/dd_sd.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
constexpr int W = 800, H = 480;

// Returns void because ASSERT_EQ may only be used in such a function. It must run before the
// driver starts, so that the card's entries already exist.
void LayCard()
{
    const std::string dir = "sys/class/mmc_host/mmc0/mmc0:0001";
    ASSERT_EQ(system(("mkdir -p " + g_pRoot->Path(dir + "/block/mmcblk0")).c_str()), 0);
    g_pRoot->Write(dir + "/cid", "0353445346524730327f24c9a9012e00\n");
    g_pRoot->Write(dir + "/type", "SD\n");
    ASSERT_EQ(system(("mkdir -p " + g_pRoot->Path("dev/mmcblk0p1/VUVEDAVA/CHARTS/TOPDOWN")).c_str()), 0);
}

// The source photo scaled into a w x h tile of the page at (x, y), through the toolkit.
int ReadInto(std::vector<uint16_t>& page, const std::string& path, int x, int y, int w, int h)
{
    ImageInfo info;
    // One lock covers both toolkit calls and is released on either return.
    L_MUTEX_Guard lock(RES_IIT);
    int code = iitGetImageInfo(path.c_str(), &info);
    if (code != 0) return code;
    // The image borrows the page's memory, so pixels land there directly; its size is given in
    // bytes, 800 * 480 * 2 = 768000.
    ItlImage img = {reinterpret_cast<unsigned char*>(page.data()), W, H, 2, (unsigned)(page.size() * 2)};
    ItlRect src = {0, 0, info.width, info.height}, dst = {x, y, w, h};
    return iitReadImage(path.c_str(), &img, &src, &dst);
}

Bytes PageRgb(const std::vector<uint16_t>& page, int x, int y, int w, int h)
{
    // The rows of a tile are not adjacent in the page, so they are packed row by row before
    // conversion. The tile at (8, 112) starts at pixel 112 * 800 + 8 = 89608.
    std::vector<uint16_t> part((size_t)w * h);
    for (int r = 0; r < h; ++r)
        memcpy(&part[(size_t)r * w], &page[(size_t)(y + r) * W + x], (size_t)w * 2);
    return Fix_From565(part.data(), part.size());
}
} // namespace

TEST(CardPhotos, ReadFromTheMountedCardAndShown)
{
    LayCard();
    DD_SD_vInit();
    ASSERT_TRUE(DD_SD_bInitCard(0));
    // The folder was made under dev/mmcblk0p1 but is used here through the mount point, so the
    // writes below depend on the mount.
    const std::string card = g_pRoot->Path("mnt/mmc0/VUVEDAVA/CHARTS/TOPDOWN/");

    Bytes a = Fix_Photo(1024, 1024, 1), b = Fix_Photo(700, 500, 2), c = Fix_Photo(512, 512, 3);
    ASSERT_TRUE(Fix_WriteFile(card + "harbour.tpg", Fix_Tpg(a, 1024, 1024)));
    ASSERT_TRUE(Fix_WriteFile(card + "port.jpg", Fix_Jpeg(b, 700, 500)));
    ASSERT_TRUE(Fix_WriteJp2(card + "bay.jp2", c, 512, 512, 128));

    T_CHART_3D_vInitImageToolkit();
    // The fill value stays visible wherever no tile is drawn.
    std::vector<uint16_t> page((size_t)W * H, 0x18E3);
    EXPECT_EQ(ReadInto(page, card + "harbour.tpg", 8, 112, 256, 256), 0);
    EXPECT_EQ(ReadInto(page, card + "port.jpg", 272, 128, 280, 200), 0);
    EXPECT_EQ(ReadInto(page, card + "bay.jp2", 560, 112, 232, 232), 0);
    // 1024 / 256 = 4, so the reference averages blocks of 4 x 4 source pixels.
    EXPECT_GT(Fix_Psnr(PageRgb(page, 8, 112, 256, 256), Fix_BoxDown(a, 1024, 1024, 4)), 30.0);
    // The scale here is 2.5, so the reference picks single source pixels with the division rounded
    // down: row 3, column 3 comes from source row 7, column 7.
    Bytes nearest((size_t)280 * 200 * 3);
    for (int r = 0; r < 200; ++r)
        for (int col = 0; col < 280; ++col)
            memcpy(&nearest[((size_t)r * 280 + col) * 3],
                   &b[((size_t)(r * 500 / 200) * 700 + col * 700 / 280) * 3], 3);
    EXPECT_GT(Fix_Psnr(PageRgb(page, 272, 128, 280, 200), nearest), 28.0);

    // Onto the shown framebuffer page and out through the tool.
    {
        // Opening for both reading and writing keeps the existing file and its length; the inner
        // scope closes the stream, so the pixels are flushed before the tool runs.
        std::fstream fb(g_pRoot->Path("dev/fb0"), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(fb);
        fb.write(reinterpret_cast<const char*>(page.data()), (std::streamsize)(page.size() * 2));
    }
    g_pRoot->Write("dev/fb0.pan", "0\n");
    const std::string png = TestOutputDir() + "/card_photos.png";
    const std::string tool = std::string(LORVAT_BINARY_DIR) + "/fbshot " + png + " " + g_pRoot->Dir();
    ASSERT_EQ(system(tool.c_str()), 0);
    std::vector<COLOR> shot;
    U32 w = 0, h = 0;
    ASSERT_TRUE(G_PNG_bReadRgb565(png.c_str(), shot, &w, &h));
    ASSERT_EQ(w, (U32)W);
    // The match must be exact, unlike the lossy photo checks above. Comparing whole vectors also
    // checks the pixel count, which with the width fixed covers the height.
    EXPECT_EQ(std::vector<uint16_t>(shot.begin(), shot.end()), page);
    T_CHART_3D_vShutdownImageToolkit();
    DD_SD_vUmount(0);
}
