// A root laid out by scripts/simroot.sh serves the card slots as it is: a card directory put
// into its dev folder is found through the script's sysfs entries and mounted, with no sysfs
// laid out by the test.
#include "platform/dd_sd.h"
#include "support/dev_root.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

extern DevRoot* g_pRoot;

namespace
{
TEST(SimrootCards, CardDirectoryInEitherSlotIsFoundAndMounted)
{
    DD_SD_vInit();
    const struct
    {
        U32 slot;
        const char* card;
        const char* mountPoint;
    } cases[] = {{0, "dev/mmcblk0p1", "mnt/mmc0"}, {1, "dev/mmcblk2p1", "mnt/mmc1"}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(mkdir(g_pRoot->Path(c.card).c_str(), 0755), 0) << c.card;
        g_pRoot->Write(std::string(c.card) + "/CHART.DAT", c.card);
        EXPECT_TRUE(DD_SD_bInitCard(c.slot)) << c.card;
        EXPECT_EQ(g_pRoot->Read(std::string(c.mountPoint) + "/CHART.DAT"), c.card);
        EXPECT_EQ(DD_SD_eReadCardType(c.slot), SD_CARD_PRESENT);
        DD_SD_vUmount(c.slot);
        EXPECT_FALSE(g_pRoot->Exists(c.mountPoint));
        ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(c.card)).c_str()), 0);
    }
}
} // namespace
