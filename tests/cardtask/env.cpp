// One host root, the services, an empty store, the NVRAM task and the SD card task for the
// whole program; the unit runs normally (CCST 3) with model 575.
#include "card_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "platform/dd_sd.h"
#include "support/nvram_env.h"
#include "support/nvram_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

// Brings up the services, the NVRAM task and the card task once for the whole program, and gives
// the tests helpers that put a card directory into a slot or take it out. Insertion and removal
// change the host directory first, then signal SEMA_TIMER_MMC and poll until the card task's
// result shows in the database or on the root. The pointer stays null until the environment's
// SetUp has made the root, so the helpers cannot be used before that.
DevRoot* g_pRoot = nullptr;

namespace
{
class CardTaskEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pRoot = new DevRoot();
        TestServicesOnce();
        H_DATABASE_vInit();
        NvramEnv_vStart();
        // A fatal assertion returns only from the function it stands in, so a failure inside
        // NvramEnv_vStart has to be looked for here.
        if (::testing::Test::HasFatalFailure()) return;
        DD_SD_vInit();
        (void)L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
        ASSERT_EQ(L_TASK_Start(MMCTASK), 0);
        ASSERT_TRUE(
            WaitFor([] { return H_DATABASE_bFetchU32(FCID("TMMC"), nullptr, nullptr, nullptr) != FALSE; }));
        // The unit runs: the start-up's broadcast.
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        std::memset(m, 0, sizeof *m);
        m->Cmd = CMD_ID_RUN_SYSTEM;
        ASSERT_EQ(L_MBOX_Send(M_MMC, m, NORMAL_PRIORITY, 0), 0);
    }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new CardTaskEnv);
} // namespace

std::string CardEnv_sCard(int slot)
{
    return slot == 0 ? "dev/mmcblk0p1" : "dev/mmcblk2p1";
}

bool CardEnv_bPresent(int slot)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &v, nullptr, nullptr) && v;
}

void CardEnv_vPut(int slot, const std::string& name, const std::string& bytes)
{
    const std::string path = g_pRoot->Path(CardEnv_sCard(slot) + "/" + name);
    (void)system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    (void)HostRoot_bWriteFile(path, bytes);
}

bool CardEnv_bInsert(int slot, bool bReadOnly)
{
    const std::string dir = g_pRoot->Path(CardEnv_sCard(slot));
    (void)mkdir(dir.c_str(), 0777);
    if (bReadOnly) (void)chmod(dir.c_str(), 0555);
    (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    return WaitFor([slot] { return CardEnv_bPresent(slot); });
}

bool CardEnv_bRemove(int slot)
{
    // Write permission comes back first, because rm cannot delete the entries of a directory with
    // mode 0555.
    const std::string dir = g_pRoot->Path(CardEnv_sCard(slot));
    (void)chmod(dir.c_str(), 0777);
    if (system(("rm -rf '" + dir + "'").c_str()) != 0) return false;
    (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    const std::string mount = slot == 0 ? "mnt/mmc0" : "mnt/mmc1";
    // CSD0/CSD1 goes FALSE before the unmount, so the flag alone would let the next insertion
    // start while the old mount still exists.
    return WaitFor([slot, mount] { return !CardEnv_bPresent(slot) && !g_pRoot->Exists(mount); });
}
