// The whole program on a host root: a fishing-spot card appearing in slot 0 has its lake list
// read by the navigation task, and the chart task's probe of a lake-chart card is answered with
// its layer records.
#include "support/host_root.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace
{
constexpr int STARTED_MS = 20000;
// Waits for what the program answers; generous, as a loaded machine delays every task.
constexpr int ANSWER_MS = 45000;

TEST(NavCardsE2e, AFishingSpotCardInSlot0IsReadAndTheSlotRescanIsAnswered)
{
    HostRoot root;
    std::filesystem::create_directories(root.path("mnt/mmc0/lakes/a_lake"));
    std::ofstream(root.path("mnt/mmc0/lakes/lakelist.txt"))
        << "Alpha| -93.5 | 45.1 | 0 | 0 | 0 | 0 | 0 | 0\n";
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();

    // The navigation task subscribes just after its start line: until it has, a card change
    // goes unseen, so the card is put in again until the task reads it.
    ASSERT_TRUE(root.waitForLog("T_NAV_vInit: LWP ID", STARTED_MS)) << root.output();
    bool bRead = false;
    for (int i = 0; i < 40 && !bRead; ++i)
    {
        ASSERT_TRUE(root.control("set CSD0 0"));
        ASSERT_TRUE(root.control("set CSD0 1"));
        bRead = root.waitForLog("number of mismatches 0", 1500);
    }
    EXPECT_TRUE(bRead) << root.output();

    // The card becomes a lake-chart card with aerial photos: the chart task's probe tells its
    // kind, and the navigation task answers the rescan with two layer records, the menus ready.
    std::filesystem::remove_all(root.path("mnt/mmc0/lakes"));
    std::filesystem::create_directories(root.path("mnt/mmc0/Tarnwold"));
    std::filesystem::create_directories(root.path("mnt/mmc0/aer/Tarnwold"));
    std::ofstream(root.path("mnt/mmc0/Tarnwold/setup.bin")) << std::string(24, 'p');
    ASSERT_TRUE(root.control("set CSD0 0"));
    ASSERT_TRUE(root.control("set CSD0 1"));
    // The card is named by the lake-chart engine from its setup.bin ("+" for its aerial photos).
    EXPECT_TRUE(root.waitForLog("record 1: pppppppppppp++ AER /mnt/mmc0/aer/", ANSWER_MS))
        << "the aerial record after the card's";
    // The slot's kind and the menus' flag are published just after the records are logged.
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CSL0") == 6; }, ANSWER_MS))
        << root.output();
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "CLMR") == 1; }, ANSWER_MS))
        << root.output();
    // The aerial layer has no chart to open: the slots are probed once more, then the layer
    // stays closed rather than the probe and the reload following each other without end.
    EXPECT_TRUE(root.waitForLog("left closed until the cards change", ANSWER_MS)) << root.output();
    auto rereads = [&]
    {
        const std::string out = root.output();
        int n = 0;
        for (size_t at = out.find("CLMR to 1"); at != std::string::npos; at = out.find("CLMR to 1", at + 1))
            ++n;
        return n;
    };
    const int settled = rereads();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(rereads(), settled) << "the slots are still probed again and again";
}
} // namespace
