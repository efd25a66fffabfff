// The bird's-eye view of the whole program on a host root: a card in slot 0 (ROOT/dev/mmcblk0p1,
// ROOT/mnt/mmc0 linking to it as the host layer mounts it, then CSD0) holding a relief dataset
// of 3 x 3 tiles of 2 km round the boat, each tile water in its west half and land in its east,
// with a checkered aerial photo in TopDown/ linked to every tile, and a chart (the bird's-eye
// views come with card charts). View 43 at SNBS 18: the run
// loads a tile a second until the picture is whole, the pane shows it (IBP3 TRUE) with the
// photo on the land, and so does the left pane of the chart-and-3D view; the boat sailing off the
// dataset brings the highway view back (IBP3 FALSE).
#include "dam_writer.h"
#include "fixtures/coast_card.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/image_fixtures.h"
#include "support/presentation_window.h"
#include "support/screen_picture.h"
#include "support/temp_dirs.h"
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;
constexpr int TILE_SIDE = 2000;
constexpr int PHOTO = 256;

double Slope(double x, double y)
{
    return 5.0 + 0.01 * x + 0.02 * y;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') (void)mkdir(path.substr(0, i).c_str(), 0777);
    ASSERT_TRUE(HostRoot_bWriteFile(path, std::string(bytes.begin(), bytes.end()))) << path;
}

void Le32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = (uint8_t)((uint32_t)v >> (8 * k));
}

// Texture links of two resolutions for n tiles: resolution 2 names the photo (its whole
// 256 x 256 picture) for every tile, resolution 1 nothing.
std::vector<uint8_t> Links(int n)
{
    std::vector<uint8_t> b(28 + 2 * n * 32, 0);
    const int32_t head[7] = {2, n, 28, 28 + n * 32, 0, 0, 0};
    for (int k = 0; k < 7; ++k)
        Le32(b, 4 * k, head[k]);
    for (int t = 0; t < n; ++t)
    {
        const size_t at = 28 + n * 32 + 32 * t;
        std::memcpy(&b[at], "CHECKS", 6);
        const int32_t rect[4] = {0, 0, PHOTO, PHOTO};
        for (int k = 0; k < 4; ++k)
            Le32(b, at + 16 + 4 * k, rect[k]);
    }
    return b;
}

// The relief card under root: the dataset's south-west corner 3 km south-west of the boat.
void WriteCard(HostRoot& root, const POINT& boat)
{
    const std::string charts = root.path("dev/mmcblk0p1/VUVEDAVA/CHARTS/");
    const DamWriterDataset set =
        DamWriter_Grid(3, TILE_SIDE, boat.x - 3 * TILE_SIDE / 2, boat.y - 3 * TILE_SIDE / 2);
    Bytes height(512 * 512), shade(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            height[y * 512 + x] = (uint8_t)(x < 256 ? x / 4 : 129 + (x - 256) / 4);
            shade[y * 512 + x] = (uint8_t)(160 + ((x + 2 * y) >> 4) % 96);
        }
    const std::vector<uint8_t> record =
        DamWriter_ReliefTile(height, shade, TempDirs_sRoot() + "/program_hm.j2k", Slope);
    ASSERT_FALSE(record.empty());
    for (const DamWriterTile& t : set.tiles)
        Write(charts + "3D/" + t.name + ".dam", record);
    Write(charts + "R3D.DDS", DamWriter_Info(set));
    // A chart card: the bird's-eye views are offered over card charts, not the base map.
    Write(charts + "COAST.NV2",
          coastcard::Build(boat.x + 60000, boat.y, PresentationKit_ucClassCode("LNDARE"),
                           PresentationKit_ucClassCode("COALNE")));
    Write(charts + "R3D.D2T", Links((int)set.tiles.size()));
    Bytes rgb((size_t)PHOTO * PHOTO * 3);
    for (int y = 0; y < PHOTO; ++y)
        for (int x = 0; x < PHOTO; ++x)
        {
            const bool dark = ((x >> 5) + (y >> 5)) & 1;
            uint8_t* p = &rgb[3 * ((size_t)y * PHOTO + x)];
            p[0] = dark ? 30 : 200, p[1] = dark ? 110 : 60, p[2] = dark ? 40 : 50;
        }
    Write(charts + "TopDown/CHECKS.tpg", Fix_Tpg(rgb, PHOTO, PHOTO));
}

class BirdsEyeProgram : public ::testing::Test
{
  protected:
    HostRoot root;
    std::atomic<bool> bOnDataset{true};

    bool get(const std::string& id, const std::string& value, int ms = 5000)
    {
        const std::string want = "control: " + id + " = " + value;
        return HostRoot_bWaitFor([&] { return root.control("get " + id) && root.waitForLog(want, 150); }, ms);
    }
};

TEST_F(BirdsEyeProgram, TheReliefRunCompletesOnTheCardAndTheHighwayViewReturnsOffIt)
{
    const POSITION at = {0.5, 0.5};
    POINT boat;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&at, &boat));
    WriteCard(root, boat);
    GpsLine gps(root,
                [this](int s)
                {
                    // 0 deg 30' N 0 deg 30' E, then 9 km north, off the dataset.
                    return GpsLine_sFix(s, bOnDataset ? "0030.0000" : "0035.0000", 'N', "00030.0000", 'E',
                                        0.0);
                });
    HostStart how;
    how.extraSeeds = {"set SDBO 0", "set SNBS 18"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_CHART_3D_vMain: LWP ID")) << root.output();
    gps.start();
    ASSERT_TRUE(get("IPFI", "1", 40000)) << root.output();
    // The card task may have mounted the card already.
    struct stat st;
    if (lstat(root.path("mnt/mmc0").c_str(), &st) != 0)
    {
        ASSERT_EQ(0, symlink(root.path("dev/mmcblk0p1").c_str(), root.path("mnt/mmc0").c_str()));
    }
    ASSERT_TRUE(root.control("set CSD0 1"));
    ASSERT_TRUE(root.control("set CVEW 43"));
    ASSERT_TRUE(get("CVEW", "43")) << root.output();
    ASSERT_TRUE(get("IBP3", "1", 20000)) << root.output();

    // A tile a second: the picture stops changing once the run is complete.
    std::vector<COLOR> page, last;
    auto settle = [&](const char* name)
    {
        int same = 0;
        for (int i = 0; i < 60 && same < 3; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            page = ScreenPicture_vTake(root, name);
            same = !page.empty() && page == last ? same + 1 : 0;
            last = page;
        }
        return same == 3;
    };
    ASSERT_TRUE(settle("birdseye_relief")) << root.output();
    EXPECT_TRUE(get("IBP3", "1")) << root.output();
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), 800, 480, 800, "tests/chart3d/ref", "birdseye_relief"));

    // The chart beside it (view 46): a frame of the left pane's width, the chart on the right.
    ASSERT_TRUE(root.control("set CVEW 46"));
    ASSERT_TRUE(get("CVEW", "46")) << root.output();
    ASSERT_TRUE(settle("birdseye_split")) << root.output();
    EXPECT_TRUE(get("IBP3", "1")) << root.output();
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), 800, 480, 800, "tests/chart3d/ref", "birdseye_split"));

    // Off the dataset: the highway view, not the 3D picture.
    bOnDataset = false;
    EXPECT_TRUE(get("IBP3", "0", 20000)) << root.output();
    EXPECT_TRUE(HostRoot_bWaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "birdseye_off_dataset");
            return !page.empty() && page != last;
        },
        10000))
        << root.output();
}
} // namespace
