// The chart view in the whole program on a host root, with a chart card in slot 0 (its folder
// ROOT/dev/mmcblk0p1 at power-on, mounted by the card task, ROOT/mnt/mmc0 linking to it): the
// coast card's chart, an aerial-photo index of 12 photos on its land and their pictures in
// TOPDOWN/, a receiver reporting a boat still on that land. At level 17 an empty cache shows the
// fast outline, the next render tick the cached image with the scale bar and, with the grid on,
// lines every 6'; level 7 shows the grid alone and "No Chart"; with the photo overlay on land at
// transparency 60 the twelve photos are blended into the land.
#include "fixtures/ap_gen.h"
#include "fixtures/coast_card.h"
#include "position/nv.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/image_fixtures.h"
#include "support/presentation_window.h"
#include "support/pty.h"
#include "support/screen_picture.h"
#include "system/datadict.h"
#include <atomic>
#include <chrono>
#include <cstdio>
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
constexpr int MPP = 32;              // metres a pixel at level 17
constexpr int32_t COAST_EAST = 6400; // the coastline's middle, east of the boat
const uint8_t kPhotoRgb[3] = {40, 120, 200};

// RMC and GGA of a boat lying still at 0 deg 30' N, 0 deg 30' E.
std::string Fix(int second)
{
    return GpsLine_sFix(second, "0030.0000", 'N', "00030.0000", 'E', 0.0);
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') (void)mkdir(path.substr(0, i).c_str(), 0777);
    ASSERT_TRUE(HostRoot_bWriteFile(path, std::string(bytes.begin(), bytes.end()))) << path;
}

template <class F> bool WaitFor(F ok, int ms)
{
    for (int t = 0; t < ms; t += 100)
    {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ok();
}

// Within one step of (alpha x chart + (256 - alpha) x photo) >> 8 in every RGB565 channel (the
// photo's own colour comes out of its JPEG within a step).
bool Blended(COLOR got, COLOR chart, const uint8_t rgb[3], U32 a)
{
    const int photo[3] = {rgb[0] >> 3, rgb[1] >> 2, rgb[2] >> 3};
    const int chan[3] = {(chart >> 11) & 0x1F, (chart >> 5) & 0x3F, chart & 0x1F};
    const int have[3] = {(got >> 11) & 0x1F, (got >> 5) & 0x3F, got & 0x1F};
    for (int i = 0; i < 3; ++i)
    {
        const int want = (int)((chan[i] * a + photo[i] * (256 - a)) >> 8);
        if (std::abs(have[i] - want) > 1) return false;
    }
    return true;
}

TEST(ChartViewE2e, OutlineThenImageWithBarAndGridTheGridAloneAtLevel7AndPhotosOnTheLand)
{
    HostRoot root;
    const POSITION boat = {0.5, 0.5};
    POINT b;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&boat, &b));
    const std::string card = root.path("dev/mmcblk0p1");
    const std::string charts = card + "/VUVEDAVA/CHARTS/";
    Write(charts + "COAST.NV2", coastcard::Build(b.x + COAST_EAST, b.y, PresentationKit_ucClassCode("LNDARE"),
                                                 PresentationKit_ucClassCode("COALNE")));
    apgen::File index;
    std::vector<POINT> centres; // photo middles, metres from the boat
    Bytes rgb((size_t)64 * 64 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = kPhotoRgb[i % 3];
    const Bytes jpeg = Fix_Jpeg(rgb, 64, 64, 100);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
        {
            apgen::Photo p;
            p.x1 = b.x - 11000 + 2400 * i, p.y1 = b.y - 6000 + 3000 * j;
            p.x2 = p.x1 + 1600, p.y2 = p.y1 + 1600;
            p.xres = p.yres = 64;
            p.name = "P" + std::to_string(centres.size()) + ".JPG";
            index.index.push_back(apgen::PhotoEntry(p));
            centres.push_back({p.x1 + 800 - b.x, p.y1 + 800 - b.y});
            Write(charts + "TOPDOWN/" + p.name, jpeg);
        }
    Write(charts + "COAST.AP", apgen::Build(index));

    GpsLine gps(root, Fix);
    gps.start();
    HostStart how;
    char units[32];
    std::snprintf(units, sizeof units, "set SUDS %d", (int)U_KM);
    how.extraSeeds = {"set SDBO 0", "set SVOS 0", "set SNCS 17", units,
                      "set SCOR 0", "set SCLG 0", "set SPCO 0",  "set SPOT 60"};
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID")) << root.output();
    // The card was in its slot at power-on: the card task mounts it as the unit starts, and
    // its photos are announced (IPEN).
    ASSERT_TRUE(HostRoot_bCardMounted(root, 0)) << root.output();
    EXPECT_TRUE(WaitFor([&] { return HostRoot_lGet(root, "IPEN") == 1; }, 20000)) << root.output();
    // The chart view exists from the first fix on. Asked for before it is registered, the view
    // task falls back from it a moment later: it must still be shown a second on.
    bool bShown = false;
    for (int i = 0; i < 60 && !bShown; ++i)
    {
        ASSERT_TRUE(root.control("set CVEW 39"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bShown = HostRoot_lGet(root, "CVEW") == 39;
        if (!bShown) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        bShown = HostRoot_lGet(root, "CVEW") == 39;
    }
    ASSERT_TRUE(bShown) << root.output();

    const COLOR white = ScreenPicture_colStandard(100), black = 0x0000, land = 0xFFF5;
    // The outline: the coastline (2 000 vertices, 40 pixels either side of x 600) in kit colour
    // 0 over the pane's fill, before the render tick fills the land. A setting that drops the
    // images brings it back, should a picture have missed it.
    auto outline = [&](const std::vector<COLOR>& page)
    {
        return !page.empty() && ScreenPicture_colAt(page, 200, 300) == white &&
               ScreenPicture_nCount(page, black, 555, 300, 645, 300) > 0;
    };
    std::vector<COLOR> page;
    bool bOutline = false;
    for (int attempt = 0; attempt < 4 && !bOutline; ++attempt)
    {
        if (attempt > 0)
        {
            ASSERT_TRUE(root.control(attempt % 2 ? "set SCLG 1" : "set SCLG 0"));
        }
        for (int i = 0; i < 40 && !bOutline; ++i)
        {
            page = ScreenPicture_vTake(root, "chart_e2e_outline");
            bOutline = outline(page);
        }
    }
    EXPECT_TRUE(bOutline) << root.output();

    // The grid on: the next tick's image has the land, the bar in entries 104 and 105 at the
    // left, and the longitude lines of 6' (0.1 degrees, 348 pixels) at x 52, 400 and 748.
    ASSERT_TRUE(root.control("set SCLG 1"));
    const COLOR grid = 0x4C95;
    auto imaged = [&](const std::vector<COLOR>& p) {
        return !p.empty() && ScreenPicture_colAt(p, 200, 300) == land &&
               ScreenPicture_colAt(p, 52, 100) == grid;
    };
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "chart_e2e_image_grid");
            return imaged(page);
        },
        15000))
        << root.output();
    // Entries 104 and 105 of the chart task's navigation colours on a white background.
    EXPECT_EQ(0x0000, ScreenPicture_colAt(page, 2, 240)) << "the scale bar";
    EXPECT_EQ(0x4A4A, ScreenPicture_colAt(page, 3, 240));
    for (int x : {52, 748})
    {
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            n += ScreenPicture_colAt(page, x + dx, 100) == grid &&
                 ScreenPicture_colAt(page, x + dx, 400) == grid;
        EXPECT_GE(n, 1) << "a longitude line at x " << x;
    }
    EXPECT_EQ(0, ScreenPicture_nCount(page, grid, 100, 100, 300, 100)) << "none between them";
    EXPECT_GE(ScreenPicture_nCount(page, grid, 100, 239, 300, 241), 150)
        << "the latitude line of 0 deg 30' through the boat";

    // Level 7: the grid alone, and "No Chart" in its box at the upper right.
    ASSERT_TRUE(root.control("set SNCS 7"));
    const COLOR box = ScreenPicture_colStandard(238);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "chart_e2e_level7");
            return !page.empty() && ScreenPicture_nCount(page, land, 0, 0, 799, 479) == 0 &&
                   ScreenPicture_nCount(page, box, 690, 461, 799, 479) >= 200;
        },
        10000))
        << root.output();

    // Back at 17 with the photo overlay on land: all twelve photos, the second page of the
    // index too, blended into the land at alpha 153.
    ASSERT_TRUE(root.control("set SNCS 17"));
    ASSERT_TRUE(root.control("set SPCO 1"));
    auto blendedAll = [&](const std::vector<COLOR>& p)
    {
        if (p.empty()) return false;
        for (const POINT& c : centres)
            if (!Blended(ScreenPicture_colAt(p, 400 + c.x / MPP, 240 + c.y / MPP), land, kPhotoRgb, 153))
                return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(
        [&]
        {
            page = ScreenPicture_vTake(root, "chart_e2e_photos");
            return blendedAll(page);
        },
        15000))
        << root.output();
    for (size_t k = 0; k < centres.size(); ++k)
        EXPECT_TRUE(Blended(ScreenPicture_colAt(page, 400 + centres[k].x / MPP, 240 + centres[k].y / MPP),
                            land, kPhotoRgb, 153))
            << "photo " << k;
    EXPECT_EQ(land, ScreenPicture_colAt(page, 400 - 12000 / MPP, 240 + 7000 / MPP)) << "land beside them";
}
} // namespace
