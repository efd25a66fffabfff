// Units as a new unit shows them, in the whole program on an unseeded host root: the depth unit
// has its value from the first start, so that depths and tide heights carry their unit.
#include "support/host_root.h"
#include "system/datadict.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr int STARTED_MS = 30000;

TEST(UnitsE2e, ANewUnitHasADepthUnit)
{
    HostRoot root;
    HostStart how;
    how.seedNormalRunning = false; // a new unit: no seed file at all
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(root.waitForLog("T_INFO_vMain: LWP ID", STARTED_MS)) << root.output();
    // The information task writes its defaults as it starts.
    long unit = -1;
    for (int i = 0; i < 10 && unit == -1; ++i)
        unit = HostRoot_lGet(root, "SUDP");
    // This build's model is an international one (its distances default to kilometres): metres.
    EXPECT_EQ(U_METRES, unit) << root.output();
    EXPECT_EQ(U_KM, HostRoot_lGet(root, "SUDS"));
}
} // namespace
