// Card driver and watcher on the host root: card directories under dev, sysfs files the
// test lays out, mount points as links. Retries run through the driver's test seam.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "platform/dd_sd.h"
#include "support/dev_root.h"
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Runs the card driver against a directory tree that stands in for dev, sysfs and the mount
// points, and checks what it mounts, reports and signals. LayCard writes the sysfs side of a card,
// while the tests create the nodes under dev themselves. The Sd fixture installs a hook table
// whose pause function only counts, so retries cost no time; a test that needs a failing mount or
// unmount puts a fake into the same table before it calls the driver. Counters and the list of
// mount tries are globals that SetUp clears, and the tests share one root, so what one leaves
// there the next one finds.
extern DevRoot* g_pRoot;

namespace
{
// Atomic because the watcher can ask for a pause on its own thread while a test reads the counts.
// Any length other than 2000 is counted as 1000.
std::atomic<int> s_nPause2000{0}, s_nPause1000{0};
void RecordPause(U32 ms)
{
    (ms == 2000 ? s_nPause2000 : s_nPause1000)++;
}

// Taken by the two fakes only. The tests read and clear s_mounts and s_nUmounts without it, once
// the driver call that fills them has returned.
std::mutex s_mutex;
std::vector<std::string> s_mounts; // "rw source" / "ro source"
int s_nUmounts = 0;
// Must be set before FakeMount can run, which calls it without a null check.
int (*s_pfnMountResult)(const char* src, bool ro) = nullptr;

// Logs the try by the last path component, so "<root>/dev/mmcblk2p1" opened for writing becomes
// "rw mmcblk2p1". The source needs a '/' in it. The chosen result function also sets errno, which
// the driver sees as the cause of the failure.
int FakeMount(const char* src, const char*, bool ro)
{
    std::lock_guard<std::mutex> l(s_mutex);
    s_mounts.push_back(std::string(ro ? "ro " : "rw ") + (strrchr(src, '/') + 1));
    return s_pfnMountResult(src, ro);
}
int FakeUmountBusy(const char*)
{
    std::lock_guard<std::mutex> l(s_mutex);
    ++s_nUmounts;
    errno = EBUSY;
    return -1;
}

// The ASSERT here ends only this function, not the calling test. Host and block numbers are
// separate because the directory below block/ is what links a host to its device name.
void LayCard(int host, int blk)
{
    std::string dir =
        "sys/class/mmc_host/mmc" + std::to_string(host) + "/mmc" + std::to_string(host) + ":0001";
    ASSERT_EQ(system(("mkdir -p " + g_pRoot->Path(dir + "/block/mmcblk" + std::to_string(blk))).c_str()), 0);
    g_pRoot->Write(dir + "/cid", "0353445346524730327f24c9a9012e00\n");
    g_pRoot->Write(dir + "/type", "SD\n");
}

bool WatcherArmed()
{
    // The watcher's inotify descriptor shows its watch in fdinfo.
    DIR* d = opendir("/proc/self/fdinfo");
    bool found = false;
    while (struct dirent* e = d ? readdir(d) : nullptr)
    {
        std::ifstream f(std::string("/proc/self/fdinfo/") + e->d_name);
        std::string line;
        // rfind with position 0 is a prefix test. An inotify watch of any descriptor in the
        // process satisfies it.
        while (std::getline(f, line))
            if (line.rfind("inotify wd:", 0) == 0) found = true;
    }
    if (d) closedir(d);
    return found;
}

class Sd : public ::testing::Test
{
  protected:
    // Outlives every test: the card watcher may still hold the pointer after TearDown.
    static DD_SD_HOOKS s_hooks;
    void SetUp() override
    {
        s_hooks.pfnMount = nullptr;
        s_hooks.pfnUmount = nullptr;
        DD_SD_vSetTestHooks(&s_hooks);
        DD_SD_vInit();
        // Cleared after DD_SD_vInit, so pauses taken during the initialisation do not count
        // towards a test's numbers.
        s_nPause1000 = s_nPause2000 = 0;
        s_mounts.clear();
        s_nUmounts = 0;
    }
    void TearDown() override { DD_SD_vSetTestHooks(nullptr); }
};
DD_SD_HOOKS Sd::s_hooks = {nullptr, nullptr, RecordPause};

TEST_F(Sd, InsertedCardIsSignalledOnceMountedAndUnmountedOnRemoval)
{
    // inotify reports only what happens after the watch is added, so a node made earlier would
    // raise no signal.
    ASSERT_TRUE(WaitFor(WatcherArmed));
    (void)L_SEMA_SetPending(SEMA_TIMER_MMC);
    LayCard(0, 0);
    ASSERT_EQ(mkdir(g_pRoot->Path("dev/mmcblk0").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(g_pRoot->Path("dev/mmcblk0p1").c_str(), 0755), 0);
    g_pRoot->Write("dev/mmcblk0p1/CHART.DAT", "x");
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_MMC, 10000), 0);
    TestSleepMs(100); // the partition node's event, if it were reported, would be here by now
    // Two nodes were made, yet only one pause was taken: the partition's node does not count as a
    // second insertion.
    EXPECT_EQ(s_nPause2000.load(), 1);

    ASSERT_TRUE(DD_SD_bIsCardPresent(0));
    ASSERT_TRUE(DD_SD_bInitCard(0));
    // readlink writes no terminator; the zeroed buffer and the length less one supply it.
    char link[512] = {};
    ASSERT_GT(readlink(g_pRoot->Path("mnt/mmc0").c_str(), link, sizeof link - 1), 0);
    EXPECT_EQ(std::string(link), g_pRoot->Path("dev/mmcblk0p1"));
    EXPECT_EQ(g_pRoot->Read("mnt/mmc0/CHART.DAT"), "x");
    EXPECT_EQ(DD_SD_eReadCardType(0), SD_CARD_PRESENT);
    EXPECT_TRUE(DD_SD_bIsHardwareWriteEnabled(0));
    U8 cid[16];
    DD_SD_vGetCID(0, cid);
    // The cid text of LayCard taken two hex digits at a time: "03" gives 0x03, "53" gives 0x53,
    // down to the last "00".
    const U8 want[16] = {0x03, 0x53, 0x44, 0x53, 0x46, 0x52, 0x47, 0x30,
                         0x32, 0x7f, 0x24, 0xc9, 0xa9, 0x01, 0x2e, 0x00};
    EXPECT_EQ(memcmp(cid, want, 16), 0);

    ASSERT_EQ(
        system(("rm -rf " + g_pRoot->Path("dev/mmcblk0p1") + " " + g_pRoot->Path("dev/mmcblk0")).c_str()), 0);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_MMC, 10000), 0);
    EXPECT_FALSE(DD_SD_bIsCardPresent(0)) << "a pulled card (its sysfs entry kept) still counts as present";
    DD_SD_vUmount(0);
    EXPECT_FALSE(g_pRoot->Exists("mnt/mmc0"));
    EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
    EXPECT_FALSE(DD_SD_bIsHardwareWriteEnabled(0));
    // One pause for the insertion and one for the removal, although two nodes went away.
    EXPECT_EQ(s_nPause2000.load(), 2);
    EXPECT_EQ(s_nPause1000.load(), 0);
}

TEST_F(Sd, MountTriesPartitionThenWholeDeviceAndReadOnly)
{
    // Card index 1 is served by host 2 here: the calls below pass 1 and the tries name mmcblk2.
    LayCard(2, 2);
    g_pRoot->Write("dev/mmcblk2", ""); // the card's node: without one nothing is mounted
    s_hooks.pfnMount = FakeMount;
    struct Case
    {
        const char* name;
        int (*result)(const char* src, bool ro);
        bool ok, writable;
        std::vector<std::string> tries;
        // One pause lies between two tries, none after the last: four tries give 3, six give 5.
        // The switch to read-only after EROFS follows at once and gives 0.
        int pauses;
    } cases[] = {
        {"no partition table",
         [](const char* src, bool) -> int
         {
             errno = ENXIO;
             return strstr(src, "p1") ? -1 : 0;
         },
         true,
         true,
         {"rw mmcblk2p1", "rw mmcblk2p1", "rw mmcblk2p1", "rw mmcblk2"},
         3},
        {"write protected",
         [](const char*, bool ro) -> int
         {
             errno = EROFS;
             return ro ? 0 : -1;
         },
         true,
         false,
         {"rw mmcblk2p1", "ro mmcblk2p1"},
         0},
        {"unreadable",
         [](const char*, bool) -> int
         {
             errno = EINVAL;
             return -1;
         },
         false,
         false,
         {"rw mmcblk2p1", "rw mmcblk2p1", "rw mmcblk2p1", "rw mmcblk2", "rw mmcblk2", "rw mmcblk2"},
         5},
    };
    for (const Case& c : cases)
    {
        s_mounts.clear();
        s_nPause1000 = 0;
        s_pfnMountResult = c.result;
        // Starts each case from an unmounted card. The pause count is already cleared, so the
        // expected numbers also require that this unmount does not pause.
        DD_SD_vUmount(1);
        EXPECT_EQ(DD_SD_bInitCard(1), c.ok ? TRUE : FALSE) << c.name;
        EXPECT_EQ(DD_SD_bIsHardwareWriteEnabled(1), c.writable ? TRUE : FALSE) << c.name;
        EXPECT_EQ(s_mounts, c.tries) << c.name;
        EXPECT_EQ(s_nPause1000.load(), c.pauses) << c.name;
        EXPECT_EQ(DD_SD_eReadCardType(1), c.ok ? SD_CARD_PRESENT : NO_CARD_PRESENT) << c.name;
    }
}

TEST_F(Sd, CardDirectoryWithoutWriteBitsMountsReadOnlyOnTheHost)
{
    // The host's own mount, as the program does it, also when the tests run as root.
    LayCard(0, 0);
    const std::string card = g_pRoot->Path("dev/mmcblk0p1");
    ASSERT_EQ(mkdir(card.c_str(), 0755), 0);
    g_pRoot->Write("dev/mmcblk0p1/CHART.DAT", "x");
    // Comes after the file is written, since without write bits a user other than root could not
    // create it.
    ASSERT_EQ(chmod(card.c_str(), 0555), 0);
    DD_SD_vUmount(0);
    ASSERT_TRUE(DD_SD_bInitCard(0));
    EXPECT_FALSE(DD_SD_bIsHardwareWriteEnabled(0));
    EXPECT_EQ(g_pRoot->Read("mnt/mmc0/CHART.DAT"), "x");
    DD_SD_vUmount(0);
    // The write bits are needed for the writable mount that follows, and for a user other than
    // root also to delete the file at the end.
    ASSERT_EQ(chmod(card.c_str(), 0755), 0);
    ASSERT_TRUE(DD_SD_bInitCard(0));
    EXPECT_TRUE(DD_SD_bIsHardwareWriteEnabled(0));
    DD_SD_vUmount(0);
    ASSERT_EQ(system(("rm -rf " + card).c_str()), 0);
}

TEST_F(Sd, BusyUnmountGivesUpAfterFiveTries)
{
    s_hooks.pfnUmount = FakeUmountBusy;
    DD_SD_vUmount(0);
    // Five tries with a pause between them make four pauses. The card then reads as absent
    // although no unmount succeeded.
    EXPECT_EQ(s_nUmounts, 5);
    EXPECT_EQ(s_nPause1000.load(), 4);
    EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
}

TEST_F(Sd, NoDeviceWithoutSysfsEntries)
{
    // The root's entries go aside and come back: the program's other tests share the root.
    const std::string host = g_pRoot->Path("sys/class/mmc_host/mmc0");
    ASSERT_EQ(rename(host.c_str(), (host + ".aside").c_str()), 0);
    ASSERT_EQ(mkdir(host.c_str(), 0755), 0); // the host without a card entry
    EXPECT_FALSE(DD_SD_bIsCardPresent(0));
    EXPECT_FALSE(DD_SD_bInitCard(0));
    // The argument is a card index, not a host number: an mmc2 host left by the mount test does
    // not make index 2 valid.
    EXPECT_FALSE(DD_SD_bInitCard(2));
    // rmdir succeeds only on an empty directory, so this also shows that the driver created
    // nothing in it.
    EXPECT_EQ(rmdir(host.c_str()), 0);
    EXPECT_EQ(rename((host + ".aside").c_str(), host.c_str()), 0);
}
} // namespace
