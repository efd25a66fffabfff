// The chart fuzz targets' seeds are the sample charts as the generator writes them today.
// LORVAT_UPDATE_SEEDS=1 rewrites them (review the change like code).
#include "fixtures/nv2_bytes.h"
#include "fixtures/nv2_samples.h"
#include "support/host_root.h"
#include <cstdlib>
#include <gtest/gtest.h>

// Each of the three targets has its own corpus folder holding the same four seeds, so one changed
// sample makes three files stale.
TEST(ChartFuzzSeeds, AreTheGeneratorsSampleCharts)
{
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"two_maps.nv2", nv2::Build(nv2::TwoMapChart())},
        {"wide.nv2", nv2::Build(nv2::WideChart())},
        {"hand_made.nv2", std::vector<uint8_t>(std::begin(kNv2HandMade), std::end(kNv2HandMade))},
        {"features.nv2", nv2::Build(nv2::FeatureChart())},
    };
    // Only the variable's presence counts: setting it to 0 rewrites the seeds as well.
    const bool bUpdate = getenv("LORVAT_UPDATE_SEEDS") != nullptr;
    for (const char* target : {"chart_records", "chart_directory", "chart_features"})
    {
        for (const auto& seed : seeds)
        {
            const std::string path =
                std::string(LORVAT_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + seed.first;
            const std::string want(seed.second.begin(), seed.second.end());
            if (bUpdate)
            {
                // A failed write ends the test at once, while a mismatch below lets the loop go on
                // to the other files. After a write the same comparison reads the file back.
                ASSERT_TRUE(HostRoot_bWriteFile(path, want)) << path;
            }
            EXPECT_EQ(HostRoot_sReadFile(path), want) << path << " (LORVAT_UPDATE_SEEDS=1 rewrites it)";
        }
    }
}
