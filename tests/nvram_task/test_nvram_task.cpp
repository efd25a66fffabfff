// The NVRAM task running as a real task on an empty data directory (each case is a process
// of its own).
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/file_bytes.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/state.h"
#include "lsvc/l_utils.h"
#include "system/t_nvram.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace
{
std::string entries()
{
    return TempDirs_sData() + "/nvr_entries.dat";
}

bool stored(FOURCHARID id, U32* pv = nullptr)
{
    U32 slot = H_NVRAM_u32SlotOf(id);
    std::string sb = TempDirs_sData() + "/nvr_statbit.dat";
    if (!((FileBytes_u32At(sb, slot / 32 * 4) >> (slot % 32)) & 1u)) return false;
    if (pv) *pv = FileBytes_u32At(entries(), slot * 4);
    return true;
}

// Sends a request and waits until the task has handled it: everything signalled before is
// handled by then too.
void request(CMD_ID cmd, FOURCHARID id = 0)
{
    auto* m = static_cast<MSG_NVRAM_WRITE_TO_NVR*>(H_MEMORY_pvMalloc(sizeof(MSG_NVRAM_WRITE_TO_NVR)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = cmd;
    m->id = id;
    ASSERT_EQ(L_MBOX_SendWait(M_NVRAM, m, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB), 0);
    H_MEMORY_vFree(m);
}

// What the 10-minute timer does: signal the save semaphore.
void runNormally()
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

void saveNow()
{
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    L_CLOCK_Sleep(20);
    request(CMD_ID_RUN_SYSTEM); // not handled, only waited for
}

// How often the bitmap and the entries file have been forced to storage.
std::vector<U32> forced()
{
    return {H_NVRAM_u32ForcedCount(2), H_NVRAM_u32ForcedCount(3)};
}

timespec mtime(const std::string& p)
{
    struct stat st
    {
    };
    stat(p.c_str(), &st);
    return st.st_mtim;
}

class NvramTask : public ::testing::Test
{
  protected:
    static std::string brightness()
    {
        return TempDirs_sRoot() + "/sys/class/backlight/pwm-backlight/brightness";
    }
    static void SetUpTestSuite()
    {
        // The backlight's brightness file on the host root, as the board has it.
        (void)system(("mkdir -p '" + TempDirs_sRoot() + "/sys/class/backlight/pwm-backlight'").c_str());
        std::ofstream(brightness()).flush();
        H_DATABASE_vInit();
        (void)L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
        ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
        for (int i = 0; i < 200 && !H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr); ++i)
            L_CLOCK_Sleep(10);
    }
};

TEST_F(NvramTask, FirstStartWritesVersionAndPublishesMailbox)
{
    U32 box = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TNVR"), &box, nullptr, nullptr));
    EXPECT_EQ(box, (U32)M_NVRAM);
    BOOLEAN bReady = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CNVR"), &bReady, nullptr, nullptr));
    EXPECT_TRUE(bReady);
    EXPECT_EQ(FileBytes_lSize(entries()), 186628);
    EXPECT_EQ(FileBytes_u32At(entries(), 186624), NVR_VERSION);
}

TEST_F(NvramTask, StartSetsUpTheBacklightForTheDisplayTask)
{
    U32 level = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SBAK"), &level, nullptr, nullptr));
    EXPECT_EQ(level, 10u);
    std::stringstream text;
    text << std::ifstream(brightness()).rdbuf();
    EXPECT_EQ(text.str(), "250");
    // The display task hears of level changes.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_DISPLAY))
        H_MEMORY_vDumpMail(m);
    (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), 6, P_NORMAL);
    GENERIC_MESSAGE* m = L_MBOX_Receive(M_DISPLAY);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId, FCID("SBAK"));
    H_MEMORY_vDumpMail(m);
}

TEST_F(NvramTask, NothingSavedWithoutSystemState)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    request(CMD_ID_RUN_SYSTEM);
    const std::vector<U32> before = forced();
    saveNow();
    EXPECT_FALSE(stored(FCID("SABC")));
    EXPECT_EQ(forced(), before) << "not even forced to storage";
}

TEST_F(NvramTask, SaveWritesChangesOnly)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    runNormally();
    request(CMD_ID_RUN_SYSTEM);
    std::vector<U32> want = forced();
    saveNow();
    U32 v = 0;
    ASSERT_TRUE(stored(FCID("SABC"), &v));
    EXPECT_EQ(v, 1u);
    for (U32& n : want)
        ++n;
    EXPECT_EQ(forced(), want) << "each settings file forced once";
    // Changed and changed back before the next save: the file is not touched.
    timespec before = mtime(entries());
    L_CLOCK_Sleep(20);
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 2, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SABC"), 1, P_NORMAL);
    saveNow();
    timespec after = mtime(entries());
    EXPECT_TRUE(before.tv_sec == after.tv_sec && before.tv_nsec == after.tv_nsec);
}

TEST_F(NvramTask, HeaderItemWrittenAtOnce)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 574, P_NORMAL);
    U32 v = 0;
    for (int i = 0; i < 200 && !(stored(FCID("SMDL"), &v) && v == 574); ++i)
        L_CLOCK_Sleep(10);
    EXPECT_EQ(v, 574u);
}

TEST_F(NvramTask, ShopDemonstrationSavesOnlyTheSaveAlwaysList)
{
    runNormally();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SXYZ"), 5, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 3, P_NORMAL);
    saveNow();
    EXPECT_FALSE(stored(FCID("SXYZ")));
    EXPECT_TRUE(stored(FCID("SLNG")));
}

TEST_F(NvramTask, RequestsWriteAndRecordsTravel)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SQQQ"), 77, P_NORMAL);
    request(CMD_ID_WRITE_TO_NVR, FCID("SQQQ"));
    EXPECT_TRUE(stored(FCID("SQQQ")));
    PERSONALIZATION_DATA_BLOCK rec{};
    rec.data[0] = 0x4142;
    MSG_WRITE_PERSONALIZED msg{};
    msg.Header.Cmd = CMD_ID_WRITE_PERSONALIZED;
    msg.pPersonData = &rec;
    ASSERT_EQ(L_MBOX_SendWait(M_NVRAM, &msg, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB), 0);
    EXPECT_TRUE(msg.bSuccess);
    PERSONALIZATION_DATA_BLOCK back{};
    MSG_READ_PERSONALIZED rd{};
    rd.Header.Cmd = CMD_ID_READ_PERSONALIZED;
    rd.pPersonData = &back;
    ASSERT_EQ(L_MBOX_SendWait(M_NVRAM, &rd, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB), 0);
    EXPECT_TRUE(rd.bSuccess);
    EXPECT_EQ(back.data[0], 0x4142);
}

TEST_F(NvramTask, ShutdownSavesAndTaskKeepsServing)
{
    runNormally();
    (void)H_DATABASE_bUpdateValueU32(FCID("SEND"), 9, P_NORMAL);
    request(CMD_ID_SHUTDOWN);
    EXPECT_TRUE(stored(FCID("SEND")));
    (void)H_DATABASE_bUpdateValueU32(FCID("SEND"), 10, P_NORMAL);
    saveNow();
    U32 v = 0;
    EXPECT_TRUE(stored(FCID("SEND"), &v));
    EXPECT_EQ(v, 10u);
}
} // namespace

namespace
{
TEST_F(NvramTask, ResetBringsBackTheSavedLanguageAndEraseRemovesTheFiles)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 3, P_NORMAL);
    request(CMD_ID_WRITE_TO_NVR, FCID("SLNG"));
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 5, P_NORMAL);
    request(CMD_ID_RESET_POS);
    U32 lang = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SLNG"), &lang, nullptr, nullptr));
    EXPECT_EQ(lang, 3u);
    request(CMD_ID_SCRATCH_NVR);
    EXPECT_EQ(FileBytes_lSize(entries()), -1);
    EXPECT_EQ(FileBytes_lSize(TempDirs_sData() + "/nvr_statbit.dat"), -1);
}
} // namespace

namespace
{
// CREV is written only when it changes: a write that failed is made at the next save.
TEST_F(NvramTask, FailedHeaderWriteIsMadeAtTheNextSave)
{
    runNormally();
    // CREV's slot lies just past the end of the entries file: a size limit there fails it.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = (rlim_t)FileBytes_lSize(entries());
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    (void)H_DATABASE_bUpdateValueU32(FCID("CREV"), 0x0102, P_NORMAL);
    request(CMD_ID_RUN_SYSTEM); // the change notice before it is handled by now
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(stored(FCID("CREV")));
    saveNow();
    U32 v = 0;
    EXPECT_TRUE(stored(FCID("CREV"), &v));
    EXPECT_EQ(v, 0x0102u);
}
} // namespace

namespace
{
TEST_F(NvramTask, SavesEveryTenMinutesOnTheUpdateSemaphore)
{
    TICKS left = 0;
    for (int i = 0; i < 500 && (left = T_NVRAM_tSaveTimerRemaining()) == 0; ++i)
        L_CLOCK_Sleep(10); // the timer is started just after the mailbox is published
    EXPECT_GT(left, 590000);
    EXPECT_LE(left, 600000);
    char row[128];
    snprintf(row, sizeof row, "cycling not queued owner task #%d (NVRTASK) semaphore #%d (SEMA_NVRAM_UPDATE)",
             (int)NVRTASK, (int)SEMA_NVRAM_UPDATE);
    fflush(stderr);
    testing::internal::CaptureStderr();
    L_UTILS_vDumpTables();
    std::string dump = testing::internal::GetCapturedStderr();
    EXPECT_NE(dump.find(row), std::string::npos) << "a periodic timer on SEMA_NVRAM_UPDATE";
}
} // namespace

namespace
{
// NVER is the one header item the task does not subscribe to at start: the request does.
TEST_F(NvramTask, WriteToHeaderSubscribesAndWritesAtOnce)
{
    const FOURCHARID NVER = FCID("NVER");
    U32 v = 0;
    (void)H_DATABASE_bUpdateValueU32(NVER, 0x12345678u, P_NORMAL);
    request(CMD_ID_RUN_SYSTEM);
    ASSERT_TRUE(stored(NVER, &v));
    EXPECT_EQ(v, NVR_VERSION) << "not subscribed before the request";
    request(CMD_ID_WRITE_TO_HEADER, NVER);
    ASSERT_TRUE(stored(NVER, &v));
    EXPECT_EQ(v, 0x12345678u) << "its present value is written at once";
    (void)H_DATABASE_bUpdateValueU32(NVER, NVR_VERSION, P_NORMAL);
    request(CMD_ID_RUN_SYSTEM);
    ASSERT_TRUE(stored(NVER, &v));
    EXPECT_EQ(v, NVR_VERSION) << "and every change after it";
    // An id outside the header list is ignored.
    (void)H_DATABASE_bUpdateValueU32(FCID("SXYZ"), 4, P_NORMAL);
    request(CMD_ID_WRITE_TO_HEADER, FCID("SXYZ"));
    EXPECT_FALSE(stored(FCID("SXYZ")));
}
} // namespace
