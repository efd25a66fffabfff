// The whole program on its own host root: the device tasks start, the start-up beep reaches
// the buzzer file (unless notone), and a card directory wakes the card watcher.
#include "support/host_root.h"
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
TEST(Program, StartBeepAndCardInsertion)
{
    HostRoot root;
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("T_TEMP_vMain: LWP ID"));
    ASSERT_TRUE(root.waitForLog("T_BATTERY_vMain: LWP ID"));
    std::string beep;
    for (int i = 0; i < 500 && beep.size() < 4; ++i, usleep(10000))
        beep = HostRoot_sReadFile(root.path("dev/buzzer0"));
    ASSERT_GE(beep.size(), 4u);
    float f = 0;
    memcpy(&f, beep.data(), 4);
    EXPECT_EQ(f, 1000.0f); // the start burst at medium pitch

    ASSERT_EQ(mkdir(root.path("dev/mmcblk0p1").c_str(), 0755), 0);
    EXPECT_TRUE(root.waitForLog("DD_SD inserting MMC 1"));
    root.signal(SIGTERM);
    EXPECT_EQ(root.waitExit(), 2);
}

TEST(Program, NoToneKeepsTheBuzzerSilent)
{
    HostRoot root;
    ASSERT_TRUE(root.start({"notone"}));
    ASSERT_TRUE(root.waitForLog("T_TEMP_vMain: LWP ID"));
    usleep(300000);
    EXPECT_EQ(HostRoot_sReadFile(root.path("dev/buzzer0")), "");
    root.signal(SIGTERM);
    EXPECT_EQ(root.waitExit(), 2);
}
} // namespace
