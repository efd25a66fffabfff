// The whole program on a host root: the fishing-spot task loads the lake kept in the data
// directory at start, and a fishing-spot card put into slot 0 is taken by the card task
// (CSD0) and its lakes paired with their folders by the navigation task.
#include "fishing/sfs.h"
#include "lake_fixture.h"
#include "support/host_root.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
constexpr int STARTED_MS = 20000;

TEST(FishingProgram, TheKeptLakeLoadsAtStartAndACardsLakesArePaired)
{
    HostRoot root;
    // The lake kept on the unit: its cells, grid, species and summary.
    const std::string kept = root.dataDir() + "/pqresult/kept";
    const LakeBytes dec = LakeDec({{0, LakeCell(12)}, {70000, LakeCell(30)}});
    LakeWrite(kept + "/kept.dec", dec);
    LakeWrite(kept + "/grid.txt", LakeGrid(300, 300, 500000, 5000000, 5, 15));
    LakeWrite(kept + "/fish.xml", LakeXml({"0,40,0,15,0,15,0,15,99,0,0,15"}));
    LakeBytes info(144, 0);
    info[0] = 300 & 0xFF, info[1] = 300 >> 8, info[4] = 300 & 0xFF, info[5] = 300 >> 8;
    info[8] = (unsigned char)(dec.size() / 16);
    std::memcpy(&info[12], "Kept Lake", 9);
    info[140] = 30;
    LakeWrite(kept + "/lakeinfo.txt", info);
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    EXPECT_TRUE(root.waitForLog("Lake Kept Lake was loaded, total points 3, max depth 30", STARTED_MS))
        << root.output();

    // A fishing-spot card in slot 0, its list naming one lake in folder "lake_a".
    ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", STARTED_MS)) << root.output();
    const std::string card = root.path("dev/mmcblk0p1");
    LakeWrite(card + "/lakes/lake_a/grid.txt", LakeGrid(4, 4, 500000, 5000000, 5, 15));
    double lat = 0, lon = 0;
    Sfs_vUTMtoLatLon(500000, 5000000, &lat, &lon, 15);
    char line[128];
    snprintf(line, sizeof line, "Card Lake| %.9f | %.9f | 0 | 0 | 0 | 0 | 0 | 0\n", lon, lat);
    LakeWrite(card + "/lakes/lakelist.txt", std::string(line));
    EXPECT_TRUE(root.waitForLog("CSD0 to TRUE", STARTED_MS)) << root.output();
    EXPECT_TRUE(root.waitForLog("number of mismatches 0", STARTED_MS)) << root.output();
}
} // namespace
